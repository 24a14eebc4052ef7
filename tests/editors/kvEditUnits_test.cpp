// A program started by the editor units alone leaves nothing behind: what
// their units make on first use is freed by their shut-down.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

TEST(EditorUnits, AProgramStartedByTheEditorUnitsAloneLeavesNothingBehind) {
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen '") + KORVADA_EDITOR_UNITS_PROBE + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a leak report under the sanitizers ends it so: " << output;
  EXPECT_NE(output.find("format controller freed"), std::string::npos) << output;
  EXPECT_NE(output.find("filter edits registry freed"), std::string::npos) << output;
}
