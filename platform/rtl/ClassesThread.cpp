// TThread over std::thread.
#include "platform/rtl/Classes.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

#include <atomic>
#include <thread>

IMPLEMENT_CLASS(TThread)

struct TThread::Impl {
  std::thread thread;
  std::atomic<bool> started{false};
  std::atomic<bool> terminated{false};
  std::atomic<bool> finished{false};
  std::atomic<Cardinal> threadId{0};
  std::atomic<Integer> returnValue{0};
  std::exception_ptr fatal;  // written by the thread before finished is set
  TSimpleEvent running;      // set once the thread knows its id
};

TThread::TThread() : fImpl(std::make_unique<Impl>()) {}

TThread::~TThread() {
  if (!fImpl->thread.joinable()) return;
  Terminate();
  fImpl->thread.join();
}

void TThread::Start() {
  if (fImpl->started.exchange(true)) throw EThread("Cannot call Start on a running or terminated thread");
  fImpl->thread = std::thread([this] {
    fImpl->threadId = GetCurrentThreadId();
    fImpl->running.SetEvent();
    try {
      Execute();
    } catch (...) {
      fImpl->fatal = std::current_exception();
    }
    fImpl->finished = true;
  });
  fImpl->running.WaitFor();
}

void TThread::Terminate() { fImpl->terminated = true; }

Integer TThread::WaitFor() {
  if (fImpl->thread.joinable()) {
    if (fImpl->thread.get_id() == std::this_thread::get_id())
      throw EThread("A thread cannot wait for itself");
    fImpl->thread.join();
  }
  return fImpl->returnValue;
}

bool TThread::Started() const { return fImpl->started; }
bool TThread::Finished() const { return fImpl->finished; }
Cardinal TThread::ThreadID() const { return fImpl->threadId; }
Integer TThread::ReturnValue() const { return fImpl->returnValue; }

std::exception_ptr TThread::FatalException() const {
  return fImpl->finished ? fImpl->fatal : std::exception_ptr();
}

bool TThread::Terminated() const { return fImpl->terminated; }
void TThread::SetReturnValue(Integer Value) { fImpl->returnValue = Value; }
