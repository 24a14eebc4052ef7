// The painter-drawn scroll bar: its range rules, the thumb's layout, and the
// mouse driving it on the test clock (arrows with auto-repeat, track areas,
// thumb drags with snap-back, a lost capture), with what each step paints.
#include "foundation/kvScrollBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/kvControls.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/UxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Records what the bar asks the painter to draw.
class TRecordingPainter : public TkvStandardLookAndFeelPainter {
 public:
  struct TPart {
    TRect R;
    TkvScrollBarArea Part;
    TkvButtonState State;
  };
  bool HotTracks = false;
  mutable std::vector<TPart> Parts;
  bool ButtonHotTracks() const override { return HotTracks; }
  void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                          TkvButtonState AState) const override {
    Parts.push_back({R, APart, AState});
    TkvStandardLookAndFeelPainter::PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  }
  TkvButtonState StateOf(TkvScrollBarArea APart) const {
    for (auto it = Parts.rbegin(); it != Parts.rend(); ++it)
      if (it->Part == APart) return it->State;
    return kvbsDefault;
  }
};

class TTestScrollBar : public TkvScrollBar {
 public:
  using TkvScrollBar::TkvScrollBar;
  TRecordingPainter Recorder;
  std::vector<TScrollCode> Codes;
  std::vector<Integer> Positions;
  int Changes = 0;
  // Set to change what a scroll code moves to.
  std::function<void(TScrollCode, Integer&)> Adjust;
  void PaintNow() {
    Recorder.Parts.clear();
    Repaint();
  }

 protected:
  TkvLookAndFeelPainterClass Painter() override { return &Recorder; }
  void Scroll(TScrollCode AScrollCode, Integer& AScrollPos) override {
    if (Adjust) Adjust(AScrollCode, AScrollPos);
    Codes.push_back(AScrollCode);
    Positions.push_back(AScrollPos);
    TkvScrollBar::Scroll(AScrollCode, AScrollPos);
  }
  void Change() override {
    ++Changes;
    TkvScrollBar::Change();
  }
};

TEST(kvScrollBar, TheEditorsFormSetsRangeSmallChangePageAndPosition) {
  TTestScrollBar bar(nullptr);
  bar.SetScrollParams(0, 100, 7, 10, 50);
  EXPECT_EQ(bar.Position(), 50);
  EXPECT_EQ(bar.SmallChange(), 7);
  EXPECT_EQ(bar.PageSize(), 10);
  EXPECT_EQ(bar.Max(), 100);
  bar.SetScrollParams(0, 100, 1, 10, 500);
  EXPECT_EQ(bar.Position(), 100) << "clamped into the range";
  bar.SetScrollParams(0, 100, 40, 10, true);
  EXPECT_EQ(bar.Position(), 40) << "the Boolean form: position, page, redraw";
  EXPECT_EQ(bar.SmallChange(), 1);
}

TEST(kvScrollBar, RangesOutsideTheRulesRaiseAndChangeNothing) {
  TTestScrollBar bar(nullptr);
  bar.SetScrollParams(0, 50, 10, 5);
  const struct {
    Integer Min, Max, Position, Page;
  } bad[] = {{10, 5, 7, 0}, {0, 50, 10, 60}, {-1, -2, 0, 0}};
  for (const auto& b : bad) {
    try {
      bar.SetScrollParams(b.Min, b.Max, b.Position, b.Page);
      ADD_FAILURE() << "no exception for " << b.Min << ".." << b.Max << " page " << b.Page;
    } catch (const EInvalidOperation& e) {
      EXPECT_STREQ(e.what(), "Eigenschaft Scrollbar außerhalb des zulässigen Bereichs");
    }
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 50);
    EXPECT_EQ(bar.Position(), 10);
    EXPECT_EQ(bar.PageSize(), 5);
  }
  EXPECT_THROW(bar.SetMax(2), EInvalidOperation) << "below the page size";
  bar.SetPosition(80);
  EXPECT_EQ(bar.Position(), 50);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.Position(), 0);

  const int changes = bar.Changes;
  bar.SetEnabled(false);
  bar.SetPosition(0);
  EXPECT_FALSE(bar.Enabled()) << "an unchanged position leaves the bar disabled";
  bar.SetPosition(3);
  EXPECT_TRUE(bar.Enabled()) << "a new position enables the bar";
  EXPECT_EQ(bar.Changes, changes + 1);
}

TEST(kvScrollBar, TheThumbFollowsRangePageAndPosition) {
  // Horizontal bars 16 high; arrows 16 wide unless the bar is shorter than 32.
  const struct {
    Integer Width, Min, Max, Page, Position;
    TRect Thumb, First, Second;
  } cases[] = {
      // 200-pixel track, a page of 10 in 0..100: MulDiv(10, 200, 101) = 20.
      {232, 0, 100, 10, 0, TRect(16, 0, 36, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      {232, 0, 100, 10, 91, TRect(196, 0, 216, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      {232, 0, 100, 10, 100, TRect(196, 0, 216, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      // Never shorter than the minimum thumb length.
      {232, 0, 10000, 1, 0, TRect(16, 0, 24, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      // A page covering the whole range: the thumb fills the track from its start.
      {232, 1, 10, 10, 1, TRect(16, 0, 216, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      {232, 1, 10, 10, 10, TRect(16, 0, 216, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      // Without a page the thumb has the system's length (16).
      {232, 0, 100, 0, 50, TRect(108, 0, 124, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      {232, 5, 5, 0, 5, TRect(16, 0, 32, 16), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      // Min = Max with a page: no thumb.
      {232, 5, 5, 1, 5, TRect(), TRect(0, 0, 16, 16), TRect(216, 0, 232, 16)},
      // A track shorter than the minimum thumb length: no thumb.
      {39, 0, 100, 10, 0, TRect(), TRect(0, 0, 16, 16), TRect(23, 0, 39, 16)},
      // Shorter than two arrows: each arrow half the bar, no track.
      {20, 0, 100, 10, 0, TRect(), TRect(0, 0, 10, 16), TRect(10, 0, 20, 16)},
  };
  for (const auto& c : cases) {
    TTestScrollBar bar(nullptr);
    bar.SetWidth(c.Width);
    bar.SetScrollParams(c.Min, c.Max, c.Position, c.Page);
    const String label = IntToStr(c.Width) + " " + IntToStr(c.Min) + ".." + IntToStr(c.Max) + " page " +
                         IntToStr(c.Page) + " at " + IntToStr(c.Position);
    EXPECT_EQ(bar.ThumbRect(), c.Thumb) << label;
    EXPECT_EQ(bar.FirstArrowRect(), c.First) << label;
    EXPECT_EQ(bar.SecondArrowRect(), c.Second) << label;
    if (c.Thumb.IsEmpty()) {
      EXPECT_TRUE(bar.PageUpRect().IsEmpty()) << label;
      EXPECT_TRUE(bar.PageDownRect().IsEmpty()) << label;
    } else {
      EXPECT_EQ(bar.PageUpRect(), TRect(c.First.Right, 0, c.Thumb.Left, 16)) << label;
      EXPECT_EQ(bar.PageDownRect(), TRect(c.Thumb.Right, 0, c.Second.Left, 16)) << label;
    }
  }

  TTestScrollBar vertical(nullptr);
  vertical.SetKind(sbVertical);
  EXPECT_EQ(vertical.Width(), 16);
  EXPECT_EQ(vertical.Height(), 121);
  vertical.SetHeight(232);
  vertical.SetScrollParams(0, 100, 0, 10);
  EXPECT_EQ(vertical.ThumbRect(), TRect(0, 16, 16, 36));
  EXPECT_EQ(vertical.HitTest(TPoint(5, 20)), sbaThumb);
  EXPECT_EQ(vertical.HitTest(TPoint(5, 100)), sbaPageDown);
  EXPECT_EQ(vertical.HitTest(TPoint(5, 220)), sbaLineDown);
  EXPECT_EQ(vertical.HitTest(TPoint(20, 20)), sbaNone);
}

TEST(kvScrollBar, ScrollCodesMoveWithinTheRangeAndTheHandlerIsClamped) {
  TTestScrollBar bar(nullptr);
  bar.SetScrollParams(0, 100, 50, 10);
  bar.SetSmallChange(2);
  bar.SetLargeChange(10);
  const struct {
    UINT Code;
    Integer Expected;
  } steps[] = {{SB_LINEDOWN, 52}, {SB_LINEUP, 50}, {SB_PAGEDOWN, 60}, {SB_PAGEUP, 50},
               {SB_BOTTOM, 100}, {SB_LINEDOWN, 100}, {SB_TOP, 0},      {SB_PAGEUP, 0}};
  for (const auto& s : steps) {
    bar.Perform(CN_VSCROLL, s.Code);
    EXPECT_EQ(bar.Position(), s.Expected) << s.Code;
  }
  bar.Adjust = [](TScrollCode code, Integer& pos) {
    if (code == scLineDown) pos = 500;
  };
  bar.Perform(CN_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(bar.Position(), 100) << "a handler's value is clamped too";
  const int changes = bar.Changes;
  bar.Adjust = nullptr;
  bar.Perform(CN_HSCROLL, SB_THUMBTRACK);
  bar.Perform(CN_HSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(bar.Changes, changes);
}

class kvScrollBarMouseTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock_);
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(50, 50, 400, 200);
    bar_ = new TTestScrollBar(form_.get());
    bar_->SetParent(form_.get());
    bar_->SetBounds(10, 10, 232, 16);  // arrows 0..16 and 216..232, a 200-pixel track
    bar_->SetScrollParams(0, 100, 50, 10);
    form_->Show();
    Application->ProcessMessages();
    bar_->Codes.clear();
    bar_->Positions.clear();
  }
  void TearDown() override {
    form_.reset();
    SetClock(nullptr);
  }
  // The cursor goes there as well: the repeat timer looks at it.
  void Send(UINT msg, TPoint p) {
    const TPoint screen = bar_->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
    bar_->Perform(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  }
  void Press(TPoint p) { Send(WM_LBUTTONDOWN, p); }
  void MoveTo(TPoint p) {
    const TPoint screen = bar_->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
    bar_->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  }
  void Release(TPoint p) {
    const TPoint screen = bar_->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
    bar_->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  }
  void Tick(UInt64 ms) {
    clock_.Advance(ms);
    ProcessTimers();
  }
  TManualClock clock_{45000.0, 1000000};
  std::unique_ptr<TForm> form_;
  TTestScrollBar* bar_ = nullptr;
};

TEST_F(kvScrollBarMouseTest, AnArrowHeldScrollsAtOnceAfter400msThenEvery60msAndPausesOffIt) {
  const TPoint arrow(5, 8), off(5, 40);
  Press(arrow);
  EXPECT_TRUE(bar_->MouseCapture());
  EXPECT_EQ(bar_->Position(), 49);
  EXPECT_EQ(bar_->PressedArea(), sbaLineUp);
  bar_->PaintNow();
  EXPECT_EQ(bar_->Recorder.StateOf(sbaLineUp), kvbsPressed);
  EXPECT_EQ(bar_->Recorder.StateOf(sbaLineDown), kvbsNormal);
  Tick(399);
  EXPECT_EQ(bar_->Position(), 49);
  Tick(1);
  EXPECT_EQ(bar_->Position(), 48);
  Tick(59);
  EXPECT_EQ(bar_->Position(), 48);
  Tick(1);
  EXPECT_EQ(bar_->Position(), 47);
  Tick(60);
  EXPECT_EQ(bar_->Position(), 46);

  MoveTo(off);
  Tick(300);
  EXPECT_EQ(bar_->Position(), 46) << "off the arrow the repeat pauses";
  EXPECT_EQ(bar_->PressedArea(), sbaLineUp) << "without ending";
  MoveTo(arrow);
  Tick(60);
  EXPECT_EQ(bar_->Position(), 45) << "back on the arrow it resumes";

  bar_->Codes.clear();
  Release(arrow);
  EXPECT_EQ(bar_->PressedArea(), sbaNone);
  EXPECT_EQ(bar_->Codes, std::vector<TScrollCode>{scEndScroll});
  Tick(500);
  EXPECT_EQ(bar_->Position(), 45);
}

TEST_F(kvScrollBarMouseTest, TheTrackPagesUntilTheThumbReachesTheCursor) {
  bar_->SetLargeChange(10);
  bar_->SetPosition(0);  // thumb 16..36
  const TPoint track(120, 8);
  Press(track);
  EXPECT_EQ(bar_->PressedArea(), sbaPageDown);
  EXPECT_EQ(bar_->Position(), 10);
  Tick(400);
  Tick(60);
  Tick(60);
  EXPECT_EQ(bar_->Position(), 40);
  Tick(60);  // the thumb is now at 115..135, under the cursor: the repeat stops
  EXPECT_EQ(bar_->Position(), 50);
  EXPECT_EQ(bar_->HitTest(track), sbaThumb);
  Tick(600);
  EXPECT_EQ(bar_->Position(), 50);
  Release(track);
  EXPECT_EQ(bar_->Codes.back(), scEndScroll);
}

TEST_F(kvScrollBarMouseTest, AThumbDragTracksSnapsBackWhenFarAndEndsWithPositionAndEndScroll) {
  bar_->SetPosition(0);  // thumb 16..36
  const int changes = bar_->Changes;
  Press(TPoint(20, 8));
  EXPECT_EQ(bar_->PressedArea(), sbaThumb);
  MoveTo(TPoint(120, 8));  // 100 pixels of a 180-pixel room: MulDiv(91, 100, 180) = 51
  EXPECT_EQ(bar_->ThumbRect(), TRect(116, 0, 136, 16));
  EXPECT_EQ(bar_->Position(), 51);
  MoveTo(TPoint(120, 16 + 135));  // within 136 pixels across
  EXPECT_EQ(bar_->Position(), 51);
  MoveTo(TPoint(120, 16 + 136));  // beyond: back to where the drag started
  EXPECT_EQ(bar_->Position(), 0);
  EXPECT_EQ(bar_->ThumbRect(), TRect(16, 0, 36, 16));
  MoveTo(TPoint(232 + 33, 8));  // 34 along beyond the end is still inside; the thumb stops at the arrow
  EXPECT_EQ(bar_->ThumbRect(), TRect(196, 0, 216, 16));
  EXPECT_EQ(bar_->Position(), 91);
  bar_->Codes.clear();
  Release(TPoint(232 + 33, 8));
  EXPECT_EQ(bar_->Codes, (std::vector<TScrollCode>{scPosition, scEndScroll}));
  EXPECT_EQ(bar_->Position(), 91);

  // Every step of a drag is scTrack; only the snap-back sets the position with a change.
  EXPECT_EQ(bar_->Changes, changes + 1) << "only the snap-back changes the position through the setter";
  bar_->Codes.clear();
  bar_->SetUnlimitedTracking(true);
  Press(TPoint(200, 8));
  MoveTo(TPoint(100, 500));
  EXPECT_EQ(bar_->ThumbRect(), TRect(96, 0, 116, 16)) << "unlimited tracking follows anywhere";
  Release(TPoint(100, 500));
  for (size_t i = 0; i + 2 < bar_->Codes.size(); ++i) EXPECT_EQ(bar_->Codes[i], scTrack);
}

TEST_F(kvScrollBarMouseTest, AThumbFillingTheTrackAnswersMin) {
  bar_->SetScrollParams(1, 10, 5, 10);  // the page covers the whole range
  ASSERT_EQ(bar_->ThumbRect(), TRect(16, 0, 216, 16));
  Press(TPoint(100, 8));
  MoveTo(TPoint(130, 8));
  Release(TPoint(130, 8));
  EXPECT_EQ(bar_->Position(), 1);
  EXPECT_EQ(bar_->ThumbRect(), TRect(16, 0, 216, 16));
}

TEST_F(kvScrollBarMouseTest, LosingTheCaptureEndsTrackingAndTheRepeat) {
  Press(TPoint(5, 8));
  ASSERT_EQ(bar_->PressedArea(), sbaLineUp);
  bar_->Codes.clear();
  ReleaseCapture();
  EXPECT_EQ(bar_->PressedArea(), sbaNone);
  EXPECT_EQ(bar_->Codes, std::vector<TScrollCode>{scEndScroll});
  const Integer pos = bar_->Position();
  Tick(1000);
  EXPECT_EQ(bar_->Position(), pos);

  Press(TPoint(bar_->ThumbRect().Left + 2, 8));
  MoveTo(TPoint(bar_->ThumbRect().Left + 32, 8));
  bar_->Codes.clear();
  bar_->Perform(WM_CANCELMODE);
  EXPECT_EQ(bar_->Codes, (std::vector<TScrollCode>{scPosition, scEndScroll}));
  EXPECT_EQ(bar_->PressedArea(), sbaNone);
}

TEST_F(kvScrollBarMouseTest, PartsArePaintedInTheirStates) {
  bar_->Recorder.HotTracks = true;
  MoveTo(TPoint(224, 8));
  EXPECT_EQ(bar_->HotArea(), sbaLineDown);
  bar_->PaintNow();
  EXPECT_EQ(bar_->Recorder.StateOf(sbaLineDown), kvbsHot);
  EXPECT_EQ(bar_->Recorder.StateOf(sbaThumb), kvbsNormal);

  const TPoint thumb(bar_->ThumbRect().Left + 5, 8);
  Press(thumb);
  bar_->PaintNow();
  EXPECT_EQ(bar_->Recorder.StateOf(sbaThumb), kvbsPressed);
  bar_->Recorder.HotTracks = false;
  bar_->PaintNow();
  EXPECT_EQ(bar_->Recorder.StateOf(sbaThumb), kvbsNormal) << "a painter without hot tracking: a normal thumb";
  Release(thumb);

  bar_->SetEnabled(false);
  bar_->PaintNow();
  ASSERT_FALSE(bar_->Recorder.Parts.empty());
  EXPECT_TRUE(bar_->ThumbRect().IsEmpty());
  const auto& track = bar_->Recorder.Parts.front();
  EXPECT_EQ(track.R, TRect(0, 0, 232, 16)) << "the whole bar as one track area";
  EXPECT_EQ(track.Part, sbaPageUp);
  for (const auto& p : bar_->Recorder.Parts) EXPECT_EQ(p.State, kvbsDisabled);
  EXPECT_EQ(bar_->Recorder.Parts.size(), 3u) << "track and the two arrows";
}

// The native look keeps room on the thumb for the theme's gripper.
class kvScrollBarNativeTest : public testing::Test {
 protected:
  void SetUp() override {
    AcquireSchemeColors();
    qzThemeManagerFinalization();
    SetThemeService(&themes_);
    TOSVersionInfo v;
    v.dwMajorVersion = 5;
    v.dwMinorVersion = 1;
    BindUxTheme(v);
    qzThemeManagerInitialization();
    ReloadSchemeColors();
  }
  void TearDown() override {
    qzThemeManagerFinalization();
    SetThemeService(nullptr);
    qzUxThemeInitialization();
    qzThemeManagerInitialization();
    ReloadSchemeColors();
    ReleaseSchemeColors();
  }
  TRecordingThemeService themes_;
};

TEST_F(kvScrollBarNativeTest, TheMinimumThumbLengthComesFromTheGripper) {
  const struct {
    TSize Part;
    Integer Expected;
  } cases[] = {{{13, 13}, 17}, {{5, 5}, 9}, {{3, 3}, 8}, {{30, 30}, 34}};
  for (const auto& c : cases) {
    themes_.SetPartSize(c.Part);
    TkvScrollBar bar(nullptr);
    EXPECT_EQ(bar.MinThumbLength(), 8) << "the ultra-flat look: the fixed minimum";
    bar.LookAndFeel()->SetNativeStyle(true);
    ASSERT_EQ(bar.LookAndFeel()->ChoosePainter(totScrollBar), TkvWinXPLookAndFeelPainter::Painter());
    EXPECT_EQ(bar.MinThumbLength(), c.Expected) << c.Part.cx;
    bar.SetWidth(232);
    bar.SetScrollParams(0, 10000, 0, 1);
    EXPECT_EQ(bar.ThumbRect().Width(), c.Expected) << c.Part.cx;
  }
  {
    themes_.SetPartSize({13, 13});
    TkvScrollBar bar(nullptr);
    bar.LookAndFeel()->SetNativeStyle(true);
    ASSERT_EQ(bar.MinThumbLength(), 17);
    themes_.SetPartSize({5, 5});
    themes_.SetThemeActive(false);  // each switch is broadcast as a theme change
    themes_.SetThemeActive(true);
    EXPECT_EQ(bar.MinThumbLength(), 9) << "a theme change measures the gripper again";
  }
  themes_.RefuseClass("ScrollBar");
  CloseThemeOfClass(totScrollBar);
  TkvScrollBar bar(nullptr);
  bar.LookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(bar.MinThumbLength(), 8) << "without the scroll-bar theme";
}

}  // namespace

namespace {

TEST_F(kvScrollBarMouseTest, ANewPositionRepaintsOnlyWhenTheThumbMoves) {
  bar_->SetScrollParams(0, 1000000, 500000, 40);
  const TRect thumb = bar_->ThumbRect();
  bar_->Recorder.Parts.clear();
  bar_->SetScrollParams(0, 1000000, 500001, 40);
  EXPECT_EQ(bar_->Position(), 500001);
  EXPECT_EQ(bar_->ThumbRect(), thumb);
  EXPECT_TRUE(bar_->Recorder.Parts.empty()) << "a line of a long range leaves the picture as it was";
  bar_->SetScrollParams(0, 1000000, 900000, 40);
  EXPECT_NE(bar_->ThumbRect(), thumb);
  EXPECT_FALSE(bar_->Recorder.Parts.empty());
  bar_->Recorder.Parts.clear();
  bar_->SetEnabled(false);
  Application->ProcessMessages();
  bar_->Recorder.Parts.clear();
  bar_->SetScrollParams(0, 1000000, 900000, 40);
  EXPECT_FALSE(bar_->Enabled()) << "an unchanged position leaves it disabled";
  bar_->SetScrollParams(0, 1000000, 900001, 40);
  EXPECT_TRUE(bar_->Enabled()) << "a new position enables the bar";
  EXPECT_FALSE(bar_->Recorder.Parts.empty()) << "and shows its thumb again";
}

}  // namespace
