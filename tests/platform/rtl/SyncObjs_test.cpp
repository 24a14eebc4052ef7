// Critical sections and event objects between threads.
#include "platform/rtl/SyncObjs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(CriticalSection, TheHolderMayEnterAgainAndOtherThreadsWait) {
  TCriticalSection lock;
  lock.Enter();
  ASSERT_TRUE(lock.TryEnter());  // the same thread again
  bool otherGotIt = true;
  std::thread([&] { otherGotIt = lock.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIt);
  lock.Leave();
  std::thread([&] { otherGotIt = lock.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIt) << "still held once";
  lock.Leave();
  std::thread([&] {
    otherGotIt = lock.TryEnter();
    if (otherGotIt) lock.Leave();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

TEST(CriticalSection, GuardsASharedCounter) {
  TCriticalSection lock;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        TCriticalSectionGuard guard(lock);
        long seen = counter;
        counter = seen + 1;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 80000);
}

TEST(SimpleEvent, WaitTimesOutUntilSetAndAManualEventStaysSet) {
  TSimpleEvent event;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(event.WaitFor(50), wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);

  std::thread setter([&] {
    std::this_thread::sleep_for(20ms);
    event.SetEvent();
  });
  EXPECT_EQ(event.WaitFor(INFINITE), wrSignaled);
  setter.join();
  EXPECT_EQ(event.WaitFor(0), wrSignaled) << "manual reset: still set";
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  EXPECT_EQ(TSimpleEvent(true, true).WaitFor(0), wrSignaled);
}

TEST(SimpleEvent, ManualResetReleasesEveryWaiterAutoResetOne) {
  for (bool manual : {true, false}) {
    TSimpleEvent event(manual);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([&] {
        if (event.WaitFor(200) == wrSignaled) ++released;
      });
    std::this_thread::sleep_for(30ms);
    event.SetEvent();
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(released, manual ? 3 : 1) << (manual ? "manual" : "auto");
    EXPECT_EQ(event.WaitFor(0), manual ? wrSignaled : wrTimeout);
  }
}

}  // namespace
