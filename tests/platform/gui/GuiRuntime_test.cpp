// How a program of the window layer ends: leaving the main block without the
// unit finalization, or with an exception escaping it. Each case runs the probe
// program as a child process and looks at its status and what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct TProgramEnd {
  bool exited = false;  // ended through exit, not by a signal
  int status = -1;
  std::string output;
};

TProgramEnd RunProbe(const char* mode) {
  const std::string command =
      std::string("QT_QPA_PLATFORM=offscreen '") + KORVADA_EXIT_PROBE + "' " + mode + " 2>&1";
  TProgramEnd end;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return end;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) end.output.append(buffer, n);
  const int status = pclose(pipe);
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  return end;
}

}  // namespace

TEST(ProgramEnd, MainLeftWithOrWithoutTheFinalizationEndsCleanly) {
  for (const char* mode : {"leave", "finish"}) {
    const TProgramEnd end = RunProbe(mode);
    EXPECT_TRUE(end.exited) << mode << ": " << end.output;
    EXPECT_EQ(end.status, 0) << mode << ": " << end.output;
  }
}

// What lives as long as the window system (the probe draws on the screen, whose
// drawing layer is such a window) is freed while the application object stands.
TEST(ProgramEnd, EndRoutinesRunWhileTheWindowSystemStillStands) {
  const TProgramEnd end = RunProbe("finish");
  EXPECT_EQ(end.status, 0) << end.output;
  EXPECT_NE(end.output.find("end routine: window system up"), std::string::npos) << end.output;
}

TEST(ProgramEnd, AnExceptionEscapingTheMainBlockIsShownAndEndsTheProgram) {
  const TProgramEnd end = RunProbe("throw");
  EXPECT_TRUE(end.exited) << "no abort: " << end.output;
  EXPECT_EQ(end.status, 1) << end.output;
  EXPECT_NE(end.output.find("MessageBox: Die Datei fehlt."), std::string::npos) << end.output;
  EXPECT_NE(end.output.find("gui_exit_probe: Die Datei fehlt"), std::string::npos) << end.output;
}
