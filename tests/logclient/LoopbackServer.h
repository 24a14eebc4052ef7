// A TCP server of the tests' own on the loopback address: each accepted
// connection is served by the given handler on a thread of its own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class TLoopbackServer {
 public:
  using THandler = std::function<void(int fd)>;
  explicit TLoopbackServer(THandler handler, int backlog = 16) : fHandler(std::move(handler)) {
    fListen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fListen, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(fListen, backlog);
    socklen_t len = sizeof(a);
    ::getsockname(fListen, reinterpret_cast<sockaddr*>(&a), &len);
    fPort = ntohs(a.sin_port);
    if (fHandler) fThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackServer() {
    fRun = false;
    if (fThread.joinable()) fThread.join();
    for (auto& t : fPeers) t.join();
    ::close(fListen);
  }
  int Port() const { return fPort; }

  // Helpers for handlers.
  static void Send(int fd, const std::string& s) { (void)!::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
  static std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (::recv(fd, &c, 1, 0) == 1) {
      line += c;
      if (c == '\n') break;
    }
    return line;
  }
  static std::string ReadExactly(int fd, size_t n) {
    std::string s(n, '\0');
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::recv(fd, s.data() + got, n - got, 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    s.resize(got);
    return s;
  }

 private:
  void Serve() {
    while (fRun) {
      pollfd p{fListen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(fListen, nullptr, nullptr);
      if (fd < 0) continue;
      fPeers.emplace_back([this, fd] {
        fHandler(fd);
        ::close(fd);
      });
    }
  }
  THandler fHandler;
  int fListen = -1;
  int fPort = 0;
  std::atomic<bool> fRun{true};
  std::thread fThread;
  std::vector<std::thread> fPeers;
};
