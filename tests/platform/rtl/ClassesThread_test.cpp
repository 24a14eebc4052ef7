// TThread: starting, terminating, waiting, results and failures of Execute.
#include "platform/rtl/Classes.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class TCountingThread : public TThread {
 public:
  ~TCountingThread() override {
    Terminate();
    WaitFor();
  }
  std::atomic<int> Rounds{0};
  std::atomic<Cardinal> SeenId{0};
  TSimpleEvent Running;

 protected:
  void Execute() override {
    SeenId = GetCurrentThreadId();
    // Running is announced after the first round, so a terminate that follows
    // at once still finds one round done, however busy the machine is.
    do {
      if (++Rounds == 1) Running.SetEvent();
      Sleep(1);
    } while (!Terminated());
    SetReturnValue(Rounds > 0 ? 7 : -1);
  }
};

class TFailingThread : public TThread {
 protected:
  void Execute() override { throw EConvertError("bad value"); }
};

TEST(Thread, RunsExecuteInItsOwnThreadUntilTerminated) {
  TCountingThread thread;
  EXPECT_FALSE(thread.Started());
  EXPECT_EQ(thread.ThreadID(), 0u);
  EXPECT_EQ(thread.WaitFor(), 0) << "an unstarted thread answers at once";
  thread.Start();
  ASSERT_EQ(thread.Running.WaitFor(5000), wrSignaled);
  EXPECT_EQ(thread.ThreadID(), thread.SeenId.load());
  EXPECT_NE(thread.ThreadID(), GetCurrentThreadId());
  EXPECT_FALSE(thread.Finished());
  thread.Terminate();
  EXPECT_EQ(thread.WaitFor(), 7);
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(thread.FatalException(), nullptr);
  EXPECT_THROW(thread.Start(), EThread);
}

TEST(Thread, FreeingARunningThreadEndsItFirst) {
  auto* thread = new TCountingThread;
  thread->Start();
  ASSERT_EQ(thread->Running.WaitFor(5000), wrSignaled);
  delete thread;  // terminates and waits; nothing runs on afterwards
}

TEST(Thread, AnExceptionEndsExecuteAndIsKept) {
  TFailingThread thread;
  thread.Start();
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  ASSERT_NE(thread.FatalException(), nullptr);
  try {
    std::rethrow_exception(thread.FatalException());
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "bad value");
  }
}

}  // namespace
