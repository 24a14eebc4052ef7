// The progress and wait windows: the remaining-time label on an injected clock,
// the at-most-once rule, and the windows' geometry on the offscreen platform.
#include "app/uCommonLib.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock); }
  void TearDown() override {
    HideProgress();
    HideWaitMessage();
    Application->ProcessMessages();
    SetClock(nullptr);
  }
  String TimeText() const { return ProgressTimeLabel()->Caption(); }

  TManualClock clock{45000.0, 1'000'000};
};

}  // namespace

TEST_F(ProgressTest, MaximumZeroShowsNothingAndStepsDoNothing) {
  ShowProgress("Export", 0);
  EXPECT_EQ(ProgressWindow(), nullptr);
  StepProgress(5);
  EXPECT_EQ(ProgressWindow(), nullptr);
  ShowProgress("Export", -3);
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProgressTest, RemainingTimeFromElapsedSecondsAndPosition) {
  struct Case {
    int maximum, steps;
    UInt64 elapsedMs;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {100, 50, 999, "Verbleibende Zeit: ?"},  // less than a whole second
      {100, 50, 30000, "Verbleibende Zeit: 30 Sekunden"},
      {100, 25, 30000, "Verbleibende Zeit: 1 Minuten und 30 Sekunden"},
      {100, 50, 60500, "Verbleibende Zeit: 60 Sekunden"},
      {100, 50, 61000, "Verbleibende Zeit: 1 Minuten und 1 Sekunden"},
      {100, 100, 5000, "Verbleibende Zeit: 0 Sekunden"},
      {3, 1, 10000, "Verbleibende Zeit: 20 Sekunden"},  // below 50: every step updates
      {1000, 30, 3000, "Verbleibende Zeit: 1 Minuten und 37 Sekunden"},
  };
  for (const auto& c : cases) {
    ShowProgress("Export", c.maximum);
    ASSERT_NE(ProgressWindow(), nullptr);
    clock.Advance(c.elapsedMs);
    StepProgress(c.steps);
    EXPECT_EQ(TimeText(), c.expected) << c.maximum << "/" << c.steps << "/" << c.elapsedMs;
    HideProgress();
  }
}

TEST_F(ProgressTest, LabelFollowsAboutFiftyTimesPerRun) {
  ShowProgress("Import", 1000);
  EXPECT_EQ(TimeText(), "Verbleibende Zeit: unbekannt");
  clock.Advance(2000);
  for (int i = 0; i < 19; ++i) StepProgress(1);
  EXPECT_EQ(TimeText(), "Verbleibende Zeit: unbekannt");
  EXPECT_EQ(ProgressBar()->Position(), 19);
  StepProgress(1);
  EXPECT_EQ(TimeText(), "Verbleibende Zeit: 1 Minuten und 38 Sekunden");
  EXPECT_EQ(ProgressBar()->Tag(), 0);
  // Past the maximum the bar stays full.
  StepProgress(5000);
  EXPECT_EQ(ProgressBar()->Position(), 1000);
}

TEST_F(ProgressTest, ItalianFirstTextThenGerman) {
  ShowProgress("Export", 10, "ITA");
  EXPECT_EQ(TimeText(), "Tempo rimanente: sconosciuto");
  StepProgress(1);
  EXPECT_EQ(TimeText(), "Verbleibende Zeit: ?");
}

TEST_F(ProgressTest, ASecondShowChangesNothing) {
  ShowProgress("first", 10, "", 3);
  TForm* window = ProgressWindow();
  ShowProgress("second", 99);
  EXPECT_EQ(ProgressWindow(), window);
  EXPECT_EQ(ProgressMessageLabel()->Caption(), "first");
  EXPECT_EQ(ProgressBar()->Max(), 10);
  EXPECT_EQ(ProgressBar()->Position(), 3);
  HideProgress();
  EXPECT_EQ(ProgressWindow(), nullptr);
  StepProgress(1);  // nothing to step
  ShowProgress("third", 5);
  EXPECT_EQ(ProgressMessageLabel()->Caption(), "third");
}

TEST_F(ProgressTest, ProgressWindowGeometry) {
  ShowProgress("Export KUNDE.csv", 100);
  TForm* f = ProgressWindow();
  EXPECT_EQ(f->Caption(), "Fortschritt");
  EXPECT_EQ(f->BorderStyle(), bsDialog);
  EXPECT_TRUE(f->BorderIcons().Empty());
  EXPECT_EQ(f->FormStyle(), fsStayOnTop);
  EXPECT_EQ(f->Owner(), nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->ClientWidth(), 247);
  EXPECT_EQ(f->ClientHeight(), 74);
  const TRect area = Screen->WorkAreaRect();
  EXPECT_EQ(f->Left(), area.Left + (area.Width() - f->Width()) / 2);
  EXPECT_EQ(f->Top(), area.Top + (area.Height() - f->Height()) / 2);
  TLabel* msg = ProgressMessageLabel();
  EXPECT_EQ(msg->Name(), "laMSG");
  EXPECT_EQ(msg->Caption(), "Export KUNDE.csv");
  // Auto-sized: the text's extent in the form's font.
  EXPECT_EQ(msg->Left(), 4);
  EXPECT_EQ(msg->Top(), 4);
  EXPECT_GT(msg->Width(), 0);
  EXPECT_GT(msg->Height(), 0);
  EXPECT_TRUE(msg->AutoSize());
  EXPECT_EQ(ProgressTimeLabel()->Top(), 24);
  EXPECT_EQ(ProgressTimeLabel()->Left(), 4);
  EXPECT_EQ(ProgressTimeLabel()->Height(), msg->Height());
  EXPECT_EQ(ProgressBar()->BoundsRect(), TRect(4, 44, 241, 65));
  EXPECT_EQ(ProgressBar()->Min(), 0);
  EXPECT_EQ(ProgressBar()->Max(), 100);
}

TEST_F(ProgressTest, WaitWindowGeometryAndOnce) {
  ShowWaitMessage("Metadaten erstellen", "Die Metadaten werden gelesen. Bitte warten");
  TForm* f = WaitWindow();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Metadaten erstellen");
  EXPECT_EQ(f->BorderStyle(), bsDialog);
  EXPECT_EQ(f->FormStyle(), fsNormal);
  EXPECT_EQ(f->ClientWidth(), 247);
  EXPECT_EQ(f->ClientHeight(), 34);
  const TRect area = Screen->WorkAreaRect();
  EXPECT_EQ(f->Left(), area.Left + (area.Width() - f->Width()) / 2);
  EXPECT_EQ(f->Top(), area.Top + (area.Height() - f->Height()) / 2);
  TLabel* label = WaitMessageLabel();
  EXPECT_EQ(label->Name(), "laMSG");
  EXPECT_EQ(label->BoundsRect(), TRect(4, 4, 243, 30));
  EXPECT_EQ(label->Alignment(), taCenter);
  EXPECT_FALSE(label->AutoSize());
  EXPECT_TRUE(label->WordWrap());
  EXPECT_EQ(label->Caption(), "Die Metadaten werden gelesen. Bitte warten");
  ShowWaitMessage("other", "other");
  EXPECT_EQ(WaitWindow(), f);
  EXPECT_EQ(f->Caption(), "Metadaten erstellen");
  HideWaitMessage();
  EXPECT_EQ(WaitWindow(), nullptr);
  HideWaitMessage();
}
