// Bytes per second through the socket library's IO handler on the loopback
// address, against the floors in the same run: reading, a plain POSIX recv
// loop over the same stream from the same sender; writing with a write
// time-out, a plain send loop of the same chunks to the same reader. Each of
// the four runs in turn, a few rounds, and the fastest round of each counts,
// so that a load that comes and goes on the machine falls on both sides.
// Prints the rates and the ratios.
#include "logclient/QsTCPClient.h"
#include "tests/logclient/LoopbackServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr size_t kTotal = size_t{512} << 20;  // 512 MB per run
constexpr size_t kChunk = 64 * 1024;

void SendAll(int fd) {
  std::string block(kChunk, 'x');
  for (size_t sent = 0; sent < kTotal; sent += kChunk) TLoopbackServer::Send(fd, block);
}

void ReadAllOf(int fd) {
  std::vector<char> buf(1 << 20);
  while (::recv(fd, buf.data(), buf.size(), 0) > 0) {
  }
}

int ConnectPlain(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  return fd;
}

constexpr int kRounds = 3;

// The fastest of the rounds so far, and the bytes the work moved in the last.
struct TBest {
  double seconds = 1e300;
  size_t bytes = 0;
  void Run(const std::function<size_t()>& work) {
    const auto t0 = std::chrono::steady_clock::now();
    bytes = work();
    seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  double Rate() const { return static_cast<double>(bytes) / seconds / 1e6; }
};

}  // namespace

int main() {
  TLoopbackServer server(SendAll);
  TLoopbackServer sink(ReadAllOf);
  const TQsBytes chunk(kChunk, 'y');
  TBest ours, plain, written, sentPlain;
  for (int round = 0; round < kRounds; ++round) {
    ours.Run([&] {
      std::unique_ptr<TQsTCPClient> client(NewComponent<TQsTCPClient>(nullptr));
      client->SetHost("127.0.0.1");
      client->SetPort(server.Port());
      client->OpenConnection();
      size_t got = 0;
      TQsBytes bytes;
      while (got < kTotal) {
        bytes.clear();
        client->IOHandler()->ReadBytes(bytes, -1, false);
        got += bytes.size();
      }
      client->CloseConnection();
      return got;
    });
    plain.Run([&] {
      const int fd = ConnectPlain(server.Port());
      std::vector<char> buf(32768);
      size_t got = 0;
      while (got < kTotal) {
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      ::close(fd);
      return got;
    });
    // Writing: the same chunks through the IO handler with a write time-out,
    // and through a plain blocking send loop, each to a reader that drops them.
    written.Run([&] {
      std::unique_ptr<TQsTCPClient> client(NewComponent<TQsTCPClient>(nullptr));
      client->SetHost("127.0.0.1");
      client->SetPort(sink.Port());
      client->SetWriteTimeout(60000);
      client->OpenConnection();
      size_t n = 0;
      for (; n < kTotal; n += kChunk) client->IOHandler()->WriteBytes(chunk);
      client->CloseConnection();
      return n;
    });
    sentPlain.Run([&] {
      const int fd = ConnectPlain(sink.Port());
      size_t n = 0;
      while (n < kTotal) {
        const ssize_t s = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (s <= 0) break;
        n += static_cast<size_t>(s);
      }
      ::close(fd);
      return n;
    });
  }

  std::printf("%zu MB over the loopback each way, the fastest of %d rounds\n", kTotal >> 20, kRounds);
  std::printf("IO handler read:        %8.0f MB/s (%zu bytes)\n", ours.Rate(), ours.bytes);
  std::printf("plain recv loop:        %8.0f MB/s (%zu bytes)\n", plain.Rate(), plain.bytes);
  std::printf("IO handler write:       %8.0f MB/s (%zu bytes)\n", written.Rate(), written.bytes);
  std::printf("plain send loop:        %8.0f MB/s (%zu bytes)\n", sentPlain.Rate(), sentPlain.bytes);
  std::printf("reading through the IO handler / plain recv loop: ratio %.2f (goal: at most 1.0)\n",
              ours.seconds / plain.seconds);
  std::printf("writing with a write time-out / plain send loop: ratio %.2f (goal: at most 1.1)\n",
              written.seconds / sentPlain.seconds);
  return ours.bytes >= kTotal && plain.bytes >= kTotal && written.bytes >= kTotal && sentPlain.bytes >= kTotal ? 0
                                                                                                               : 1;
}
