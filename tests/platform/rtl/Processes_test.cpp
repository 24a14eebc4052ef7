// Helper programs: started by absolute path with a list of arguments, waited
// for with a bound, ended by their own id.
#include "platform/rtl/Processes.h"

#include "platform/rtl/SysUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The helper writes its arguments to a file and then renames it into place,
// which is its sign of being ready.
TEST(HelperProcess, StartedHelperGetsItsArgumentsVerbatimAndIsWaitedFor) {
  const std::string dir = MakeTestDir("helper");
  const std::string ready = dir + "ready";
  const std::vector<String> arguments = {
      "-c", "sleep 0.1; printf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0\"", ready,
      "two words", "$(touch " + dir + "injected)", "; touch " + dir + "injected2", "*", "\"quoted\""};
  THelperProcess helper;
  ASSERT_TRUE(helper.Start("/bin/sh", arguments)) << helper.LastError();
  EXPECT_GT(helper.ProcessId(), 0);
  EXPECT_EQ(helper.WaitForReady([&] { return FileExists(ready); }, 10000), wrSignaled);
  EXPECT_EQ(ReadFile(ready), "two words\n$(touch " + dir + "injected)\n; touch " + dir + "injected2\n*\n\"quoted\"\n");
  EXPECT_FALSE(FileExists(dir + "injected"));
  EXPECT_FALSE(FileExists(dir + "injected2"));
  auto start = std::chrono::steady_clock::now();
  while (helper.Running() && std::chrono::steady_clock::now() - start < 10s) Sleep(5);
  EXPECT_EQ(helper.ExitCode(), 0);
}

TEST(HelperProcess, AHelperThatNeverGetsReadyIsGivenUpAfterTheBound) {
  THelperProcess helper;
  ASSERT_TRUE(helper.Start("/bin/sleep", {"30"}));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(helper.WaitForReady([] { return false; }, 200), wrTimeout);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 200ms);
  EXPECT_LT(waited, 5s);
  EXPECT_TRUE(helper.Running());
  EXPECT_TRUE(helper.Terminate());
  EXPECT_FALSE(helper.Running());
  EXPECT_EQ(helper.ExitCode(), 128 + SIGTERM);
}

TEST(HelperProcess, AHelperThatEndsBeforeBeingReadyIsAbandoned) {
  THelperProcess helper;
  ASSERT_TRUE(helper.Start("/bin/sh", {"-c", "exit 3"}));
  EXPECT_EQ(helper.WaitForReady([] { return false; }, 10000), wrAbandoned);
  EXPECT_EQ(helper.ExitCode(), 3);
  EXPECT_EQ(THelperProcess().WaitForReady([] { return true; }, 0), wrError) << "nothing started";
}

// A file of commands without a "#!" line is refused, not handed to a shell.
TEST(HelperProcess, OnlyAbsolutePathsOfRunnableProgramsStart) {
  const std::string dir = MakeTestDir("helperpath");
  const std::string plain = dir + "plain", script = dir + "script";
  std::ofstream(plain) << "touch " << dir << "ran\n";
  std::ofstream(script) << "touch " << dir << "ran\n";
  ::chmod(plain.c_str(), 0644);
  ::chmod(script.c_str(), 0755);
  struct Case {
    std::string program;
    int error;
  };
  for (const Case& c : {Case{"sh", EINVAL}, Case{"", EINVAL}, Case{"./sh", EINVAL},
                        Case{"/nonexistent/helper", ENOENT}, Case{plain, EACCES}, Case{script, ENOEXEC}}) {
    THelperProcess helper;
    EXPECT_FALSE(helper.Start(c.program, {})) << c.program;
    EXPECT_EQ(helper.LastError(), c.error) << c.program;
    EXPECT_EQ(helper.ProcessId(), 0) << c.program;
  }
  Sleep(50);
  EXPECT_FALSE(FileExists(dir + "ran"));
}

// The helper runs on after its starter; it must not hold the starter's open
// files (database files, sockets) nor read its input.
TEST(HelperProcess, InheritsNoOpenFileAndReadsNothing) {
  const std::string dir = MakeTestDir("helperfd");
  int fd = ::open((dir + "held").c_str(), O_CREAT | O_WRONLY, 0600);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 3);
  const std::string out = dir + "out";
  THelperProcess helper;
  ASSERT_TRUE(helper.Start("/bin/sh", {"-c",
                                       "if [ -e /proc/self/fd/" + std::to_string(fd) +
                                           " ]; then r=open; else r=closed; fi; read line; echo \"$r:$line\" > \"$0\"",
                                       out}));
  EXPECT_EQ(helper.WaitForReady([] { return false; }, 10000), wrAbandoned);
  EXPECT_EQ(ReadFile(out), "closed:\n");
  ::close(fd);
}

}  // namespace
