// THelperProcess over posix_spawn.
#include "platform/rtl/Processes.h"

#include "platform/rtl/SysUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <mutex>

extern char** environ;

IMPLEMENT_CLASS(THelperProcess)

namespace {

constexpr Cardinal PollInterval = 10;  // milliseconds between two looks at a helper

// Helpers whose object went while they still ran: reaped once they end, so
// that no ended helper lingers in the process table for the program's life.
std::mutex& ReaperLock() {
  static std::mutex lock;
  return lock;
}
std::vector<pid_t>& Unreaped() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapLeftHelpers() {
  std::lock_guard lock(ReaperLock());
  auto& pids = Unreaped();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
             pids.end());
}

class TSpawnSettings {
 public:
  TSpawnSettings() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~TSpawnSettings() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  TSpawnSettings(const TSpawnSettings&) = delete;
  TSpawnSettings& operator=(const TSpawnSettings&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

}  // namespace

THelperProcess::~THelperProcess() {
  if (fPid == 0 || fEnded || Reap(false)) return;
  std::lock_guard lock(ReaperLock());
  Unreaped().push_back(fPid);
}

bool THelperProcess::Start(const String& Program, const std::vector<String>& Arguments) {
  ReapLeftHelpers();
  if (fPid != 0 && Running()) {
    fLastError = EBUSY;
    return false;
  }
  if (Program.empty() || Program.front() != '/') {
    fLastError = EINVAL;
    return false;
  }
  TSpawnSettings spawn;
  ::posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);
  sigset_t signals;
  ::sigemptyset(&signals);
  ::posix_spawnattr_setsigmask(&spawn.attributes, &signals);
  ::sigfillset(&signals);
  ::sigdelset(&signals, SIGKILL);
  ::sigdelset(&signals, SIGSTOP);
  ::posix_spawnattr_setsigdefault(&spawn.attributes, &signals);
  ::posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(Program.c_str()));
  for (const String& argument : Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  int error = ::posix_spawn(&pid, Program.c_str(), &spawn.actions, &spawn.attributes, argv.data(), environ);
  if (error != 0) {
    fLastError = error;
    return false;
  }
  fPid = pid;
  fEnded = false;
  fExitCode = -1;
  fLastError = 0;
  return true;
}

bool THelperProcess::Reap(bool wait) {
  if (fEnded) return true;
  int status = 0;
  pid_t done;
  do done = ::waitpid(fPid, &status, wait ? 0 : WNOHANG);
  while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  fEnded = true;
  if (done < 0) return true;  // reaped elsewhere: gone all the same
  if (WIFEXITED(status)) fExitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) fExitCode = 128 + WTERMSIG(status);
  return true;
}

bool THelperProcess::Running() { return fPid != 0 && !Reap(false); }

TWaitResult THelperProcess::WaitForReady(const std::function<bool()>& Ready, Cardinal Timeout) {
  if (fPid == 0) return wrError;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(Timeout);
  for (;;) {
    if (Ready()) return wrSignaled;
    if (!Running()) return Ready() ? wrSignaled : wrAbandoned;
    if (Timeout != INFINITE && Clock::now() >= deadline) return wrTimeout;
    Sleep(PollInterval);
  }
}

bool THelperProcess::Terminate(Cardinal Timeout) {
  if (!Running()) return fPid != 0;
  ::kill(fPid, SIGTERM);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(Timeout);
  while (Running() && Clock::now() < deadline) Sleep(PollInterval);
  if (Running()) {
    ::kill(fPid, SIGKILL);
    Reap(true);
  }
  return true;
}
