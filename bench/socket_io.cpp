// Bytes per second through the socket library's IO handler on the loopback
// address, against the floor: a plain POSIX recv loop over the same stream from
// the same sender, in one run. Prints both rates and the ratio.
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
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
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

  std::printf("%zu MB over the loopback\n", kTotal >> 20);
  std::printf("IO handler:      %8.0f MB/s (%zu bytes)\n", static_cast<double>(ours) / tOurs / 1e6, ours);
  std::printf("plain recv loop: %8.0f MB/s (%zu bytes)\n", static_cast<double>(plain) / tPlain / 1e6, plain);
  std::printf("ratio (time, IO handler / plain): %.2f\n", tOurs / tPlain);
  return ours >= kTotal && plain >= kTotal ? 0 : 1;
}
