// Bytes per second through the socket library's IO handler on the loopback
// address, against the floors in the same run: reading, a plain POSIX recv
// loop over the same stream from the same sender; writing with a write
// time-out, a plain send loop of the same chunks to the same reader. Prints
// the rates and the ratios.
#include "logclient/QsTCPClient.h"
#include "tests/logclient/LoopbackServer.h"

#include <chrono>
#include <cstdio>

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

double Seconds(const std::function<size_t()>& work, size_t& bytes) {
  const auto t0 = std::chrono::steady_clock::now();
  bytes = work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  TLoopbackServer server(SendAll);
  size_t ours = 0, plain = 0;

  const double tOurs = Seconds(
      [&] {
        TQsTCPClient client(nullptr);
        client.SetHost("127.0.0.1");
        client.SetPort(server.Port());
        client.OpenConnection();
        size_t got = 0;
        TQsBytes bytes;
        while (got < kTotal) {
          bytes.clear();
          client.IOHandler()->ReadBytes(bytes, -1, false);
          got += bytes.size();
        }
        client.CloseConnection();
        return got;
      },
      ours);

  const double tPlain = Seconds(
      [&] {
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
      },
      plain);

  // Writing: the same chunks through the IO handler with a write time-out,
  // and through a plain blocking send loop, each to a reader that drops them.
  TLoopbackServer sink(ReadAllOf);
  const TQsBytes chunk(kChunk, 'y');
  size_t written = 0, sentPlain = 0;
  const double tWrite = Seconds(
      [&] {
        TQsTCPClient client(nullptr);
        client.SetHost("127.0.0.1");
        client.SetPort(sink.Port());
        client.SetWriteTimeout(60000);
        client.OpenConnection();
        size_t n = 0;
        for (; n < kTotal; n += kChunk) client.IOHandler()->WriteBytes(chunk);
        client.CloseConnection();
        return n;
      },
      written);
  const double tSend = Seconds(
      [&] {
        const int fd = ConnectPlain(sink.Port());
        size_t n = 0;
        while (n < kTotal) {
          const ssize_t s = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
          if (s <= 0) break;
          n += static_cast<size_t>(s);
        }
        ::close(fd);
        return n;
      },
      sentPlain);

  std::printf("%zu MB over the loopback each way\n", kTotal >> 20);
  std::printf("IO handler read:        %8.0f MB/s (%zu bytes)\n", static_cast<double>(ours) / tOurs / 1e6, ours);
  std::printf("plain recv loop:        %8.0f MB/s (%zu bytes)\n", static_cast<double>(plain) / tPlain / 1e6, plain);
  std::printf("IO handler write:       %8.0f MB/s (%zu bytes)\n", static_cast<double>(written) / tWrite / 1e6, written);
  std::printf("plain send loop:        %8.0f MB/s (%zu bytes)\n", static_cast<double>(sentPlain) / tSend / 1e6, sentPlain);
  std::printf("reading through the IO handler / plain recv loop: ratio %.2f (goal: at most 1.0)\n", tOurs / tPlain);
  std::printf("writing with a write time-out / plain send loop: ratio %.2f (goal: at most 1.1)\n", tWrite / tSend);
  return ours >= kTotal && plain >= kTotal && written >= kTotal && sentPlain >= kTotal ? 0 : 1;
}
