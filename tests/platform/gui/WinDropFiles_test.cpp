// Files dropped from the desktop: one local regular file reaches the window
// under the point, or its nearest ancestor that takes files, as WM_DROPFILES.
#include <gtest/gtest.h>

#include <fstream>

#include "WinTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Reads every drop it gets and frees it.
class TDropProbe : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<String> Files;
  std::vector<TPoint> Points;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_DROPFILES) {
      auto drop = reinterpret_cast<HDROP>(Message.WParam);
      const UINT count = DragQueryFile(drop, 0xFFFFFFFF);
      for (UINT i = 0; i < count; ++i) {
        String name;
        const UINT length = DragQueryFile(drop, i, &name);
        EXPECT_EQ(length, name.size());
        Files.push_back(name);
      }
      TPoint pt;
      EXPECT_TRUE(DragQueryPoint(drop, pt));
      Points.push_back(pt);
      DragFinish(drop);
      DragFinish(drop);  // a second finish is ignored
      return;
    }
    TProbe::WndProc(Message);
  }
};

class DropFilesTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Dir = MakeTestDir("drop");
    File = Dir + "report.rps";
    std::ofstream(File) << "x";
    Other = Dir + "other.rps";
    std::ofstream(Other) << "y";
    Target = new TDropProbe(Form);
    Target->SetBounds(10, 10, 120, 80);
    Target->SetParent(Form);
    Plain = AddProbe(Target, "Plain", 10, 10, 40, 20);
    ShowForm();
  }
  std::string Dir, File, Other;
  TDropProbe* Target = nullptr;
  TProbe* Plain = nullptr;
};

TEST_F(DropFilesTest, OneLocalFileReachesTheWindowThatTakesFiles) {
  const TPoint at = ScreenOf(Target, 70, 50);
  EXPECT_EQ(FileDropTargetAt(at, {File}), nullptr) << "not taking files yet";
  EXPECT_FALSE(InputFileDrop(at, {File}));
  DragAcceptFiles(Target->Handle(), true);
  EXPECT_TRUE(GetWindowLongPtr(Target->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_EQ(FileDropTargetAt(at, {File}), Target->Handle());
  ASSERT_TRUE(InputFileDrop(at, {File}));
  Pump();
  EXPECT_EQ(Target->Files, (std::vector<String>{File}));
  EXPECT_EQ(Target->Points, (std::vector<TPoint>{TPoint(70, 50)}));

  // Over a child that takes no files the drop goes to the ancestor that does.
  ASSERT_TRUE(InputFileDrop(ScreenOf(Plain, 5, 5), {Other}));
  Pump();
  EXPECT_EQ(Target->Files.back(), Other);
  EXPECT_EQ(Target->Points.back(), TPoint(15, 15));

  DragAcceptFiles(Target->Handle(), false);
  EXPECT_FALSE(InputFileDrop(at, {File}));
}

TEST_F(DropFilesTest, OnlyOneLocalRegularFileByAbsolutePathIsTaken) {
  DragAcceptFiles(Target->Handle(), true);
  const TPoint at = ScreenOf(Target, 70, 50);
  struct Case {
    const char* name;
    std::vector<String> files;
  };
  const Case refused[] = {
      {"two files", {File, Other}},
      {"no file", {}},
      {"a folder", {Dir}},
      {"a missing file", {Dir + "missing.rps"}},
      {"a relative path", {"report.rps"}},
      {"not a local file", {""}},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(FileDropTargetAt(at, c.files), nullptr) << c.name;
    EXPECT_FALSE(InputFileDrop(at, c.files)) << c.name;
  }
  Pump();
  EXPECT_TRUE(Target->Files.empty());
}

TEST_F(DropFilesTest, ADropNobodyReadsIsFreedByTheDefaultHandling) {
  DragAcceptFiles(Plain->Handle(), true);
  ASSERT_TRUE(InputFileDrop(ScreenOf(Plain, 5, 5), {File}));
  Pump();  // the probe leaves WM_DROPFILES to the default handling, which frees it
  EXPECT_TRUE(Target->Files.empty());
}

}  // namespace
