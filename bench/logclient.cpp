// Messages per second from eight threads through the logging client into a
// dispatcher on the private local endpoint, against the floor: the same
// packed blocks written by eight threads through one locked channel to the same
// dispatcher, answer read back each time. The two run in turn, a few rounds,
// and the fastest round of each counts, so that a load that comes and goes on
// the machine falls on both sides. Prints both rates and the ratio.
#include "logclient/SelvaneLogging.h"
#include "platform/rtl/LocalIpc.h"
#include "tests/logclient/FakeDispatcher.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 20000;
constexpr int kRounds = 3;

double Seconds(const std::function<void(int)>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (auto& th : threads) th.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  char folder[] = "/tmp/korvada-bench-logclient-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  ::setenv("XDG_RUNTIME_DIR", folder, 1);
  const String path = SelvaneDispatcherEndpointPath();
  TEndpointDispatcher dispatcher(path);
  SelvaneLoggingInitialize();

  // The floor: blocks of the same size, packed once, through one locked channel.
  TSelvaneMessage sample;
  sample.Msg = "Faden 7 meldet Nr. 12345";
  sample.DispatchCode = Selvane->DispatchCode();
  sample.ThreadName = "12345";
  sample.AppName = "logclient";
  const std::vector<std::uint8_t> block = PackCopyData(sample);
  std::uint8_t head[SelvaneFrameHeadSize];
  PutFrameWord(head, 0, SelvaneCopyDataId);
  PutFrameWord(head, 4, static_cast<std::uint32_t>(block.size()));
  auto channel = ConnectLocalEndpoint(path);
  std::mutex lock;
  std::uint32_t sequence = 0x40000000;  // apart from the client's own frames

  std::atomic<long> delivered{0}, floorDelivered{0};
  double ours = 1e300, floor = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    ours = std::min(ours, Seconds([&](int t) {
                      for (int i = 0; i < kPerThread; ++i)
                        if (Selvane->SendFmtMsg(lmtInfo, "Faden %d meldet Nr. %d", {t, i})) ++delivered;
                    }));
    floor = std::min(floor, Seconds([&](int) {
                       for (int i = 0; i < kPerThread; ++i) {
                         std::lock_guard<std::mutex> g(lock);
                         PutFrameWord(head, 8, ++sequence);
                         std::uint8_t answer[SelvaneAnswerSize];
                         if (channel->Write(head, sizeof(head), 5000) &&
                             channel->Write(block.data(), block.size(), 5000) &&
                             channel->Read(answer, sizeof(answer), 5000) && FrameWord(answer, 0) == sequence)
                           ++floorDelivered;
                       }
                     }));
  }

  const double total = kThreads * kPerThread;
  std::printf("%d threads x %d messages through the logging client, the fastest of %d rounds\n", kThreads,
              kPerThread, kRounds);
  std::printf("logging client: %10.0f messages/s (%ld delivered)\n", total / ours, delivered.load());
  std::printf("plain channel:  %10.0f messages/s (%ld delivered)\n", total / floor, floorDelivered.load());
  std::printf("eight threads through the logging client / plain locked channel: ratio %.2f (goal: at most 1.2)\n",
              ours / floor);
  SelvaneLoggingFinalize();
  dispatcher.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return delivered.load() == static_cast<long>(kRounds * total) ? 0 : 1;
}
