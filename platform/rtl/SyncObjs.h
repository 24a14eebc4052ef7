// Locks and waitable events shared between threads: TCriticalSection and
// TSimpleEvent with the platform's wait results. Waits are measured on the
// system's monotonic clock, not on the injectable one, since another thread or
// process ends them.
#pragma once

#include "platform/rtl/System.h"

#include <memory>

// Waits "without limit" take this as their time-out.
constexpr Cardinal INFINITE = 0xFFFFFFFF;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A lock that the thread holding it may enter again (as the platform's
// critical sections allow); each Enter needs its Leave.
class TCriticalSection : public TObject {
  DECLARE_CLASS(TCriticalSection, TObject)
 public:
  TCriticalSection();
  ~TCriticalSection() override;

  void Enter();
  void Leave();
  bool TryEnter();
  void Acquire() { Enter(); }
  void Release() { Leave(); }

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

// Holds a critical section for the lifetime of a block.
class TCriticalSectionGuard {
 public:
  explicit TCriticalSectionGuard(TCriticalSection& Lock) : fLock(Lock) { fLock.Enter(); }
  ~TCriticalSectionGuard() { fLock.Leave(); }
  TCriticalSectionGuard(const TCriticalSectionGuard&) = delete;
  TCriticalSectionGuard& operator=(const TCriticalSectionGuard&) = delete;

 private:
  TCriticalSection& fLock;
};

// An event object threads wait for. A manual-reset event stays signalled until
// ResetEvent and releases every waiter; an auto-reset one releases a single
// waiter and falls back to unsignalled with it.
class TSimpleEvent : public TObject {
  DECLARE_CLASS(TSimpleEvent, TObject)
 public:
  explicit TSimpleEvent(bool ManualReset = true, bool InitialState = false);
  ~TSimpleEvent() override;

  void SetEvent();
  void ResetEvent();
  // wrSignaled when the event was (or became) signalled within Timeout
  // milliseconds, wrTimeout otherwise; INFINITE waits without limit.
  TWaitResult WaitFor(Cardinal Timeout = INFINITE);

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};
