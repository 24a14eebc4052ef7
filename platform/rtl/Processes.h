// Helper programs the system starts (the logging client's dispatcher): started
// by absolute path with the arguments as a list, never through a shell, so no
// argument is ever read as a command, and waited for with a bound.
#pragma once

#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/System.h"

#include <functional>
#include <vector>

class THelperProcess : public TObject {
  DECLARE_CLASS(THelperProcess, TObject)
 public:
  THelperProcess() = default;
  // A helper that still runs is left running (it outlives its starter); one that
  // has ended is cleaned up here, a later one by the next start of any helper.
  ~THelperProcess() override;

  // Starts Program, which must be an absolute path, with Arguments (not
  // counting the program itself); its input reads from /dev/null, it inherits
  // the environment, no other open file and no blocked or ignored signal.
  // False when the path is relative, the program cannot be run or a helper of
  // this object is still running; LastError then holds the system's error
  // number.
  bool Start(const String& Program, const std::vector<String>& Arguments);

  // Waits at most Timeout milliseconds (INFINITE: without limit) until Ready
  // answers true, asking it every few milliseconds: wrSignaled when it did,
  // wrAbandoned when the helper ended before, wrTimeout when the time ran out,
  // wrError when no helper was started.
  TWaitResult WaitForReady(const std::function<bool()>& Ready, Cardinal Timeout);

  // Whether the started helper still runs; notes its exit code when it ended.
  bool Running();
  // Asks the helper to end (SIGTERM), waits at most Timeout milliseconds and
  // then ends it for good (SIGKILL); true when it has ended.
  bool Terminate(Cardinal Timeout = 2000);

  Integer ProcessId() const { return fPid; }  // 0 before a start
  // The exit code once the helper ended by itself, 128 + the signal number when
  // a signal ended it, -1 while it runs or before a start.
  Integer ExitCode() const { return fExitCode; }
  Integer LastError() const { return fLastError; }

 private:
  bool Reap(bool wait);

  Integer fPid = 0;
  Integer fExitCode = -1;
  Integer fLastError = 0;
  bool fEnded = false;
};
