// TCriticalSection and TSimpleEvent over the standard library's mutexes.
#include "platform/rtl/SyncObjs.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

IMPLEMENT_CLASS(TCriticalSection)
IMPLEMENT_CLASS(TSimpleEvent)

struct TCriticalSection::Impl {
  std::recursive_mutex mutex;
};

TCriticalSection::TCriticalSection() : fImpl(std::make_unique<Impl>()) {}
TCriticalSection::~TCriticalSection() = default;
void TCriticalSection::Enter() { fImpl->mutex.lock(); }
void TCriticalSection::Leave() { fImpl->mutex.unlock(); }
bool TCriticalSection::TryEnter() { return fImpl->mutex.try_lock(); }

struct TSimpleEvent::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  bool manualReset;
  bool signalled;
};

TSimpleEvent::TSimpleEvent(bool ManualReset, bool InitialState) : fImpl(std::make_unique<Impl>()) {
  fImpl->manualReset = ManualReset;
  fImpl->signalled = InitialState;
}

TSimpleEvent::~TSimpleEvent() = default;

void TSimpleEvent::SetEvent() {
  {
    std::lock_guard lock(fImpl->mutex);
    fImpl->signalled = true;
  }
  if (fImpl->manualReset) fImpl->changed.notify_all();
  else fImpl->changed.notify_one();
}

void TSimpleEvent::ResetEvent() {
  std::lock_guard lock(fImpl->mutex);
  fImpl->signalled = false;
}

TWaitResult TSimpleEvent::WaitFor(Cardinal Timeout) {
  std::unique_lock lock(fImpl->mutex);
  auto isSet = [this] { return fImpl->signalled; };
  if (Timeout == INFINITE) fImpl->changed.wait(lock, isSet);
  else if (!fImpl->changed.wait_for(lock, std::chrono::milliseconds(Timeout), isSet)) return wrTimeout;
  if (!fImpl->manualReset) fImpl->signalled = false;
  return wrSignaled;
}
