// Cell view infos: calculation and the params guard, content and border
// geometry, text flags and aligned text, the mouse state machine with and
// without a popup, leaving and scrolling, the shared hit test, and hints only
// for a text that does not fit. Text is measured on the recording device
// context: 8 pixels a character, 16 a line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

class TTestHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TTestHitTest, TkvCustomGridViewHitTest)
 public:
  TTestHitTest() = default;
  int GetHitTestCode() const override { return 1000; }
};
IMPLEMENT_CLASS(TTestHitTest)

class TTestPopup : public TkvCustomGridPopup {
  DECLARE_CLASS(TTestPopup, TkvCustomGridPopup)
 public:
  explicit TTestPopup(TkvCustomGridView* AGridView) : TkvCustomGridPopup(AGridView) {}
  int shown = 0;
  // Runs inside the popup's modal loop.
  std::function<void()> whileShown;
  void Popup() override {
    ++shown;
    if (whileShown) whileShown();
  }
};
IMPLEMENT_CLASS(TTestPopup)

// A cell whose answers a case sets.
class TTestCell : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TTestCell, TkvCustomGridViewCellViewInfo)
 public:
  using TkvCustomGridViewCellViewInfo::TkvCustomGridViewCellViewInfo;
  String text = "Text";
  TkvBorders borders;
  int borderWidth = 1;
  bool hotTrack = true;
  bool capture = true;
  bool multiLine = false;
  bool hint = false;
  bool measureInParams = false;
  bool failParams = false;
  bool endEllipsis = false;
  int multiLinePainting = -1;  // -1: as measured
  bool handsOverPopup = false;
  bool hotAfterCalculate = false;
  TRect clip;
  TAlignment alignment = taLeftJustify;
  TkvAlignmentVert alignmentVert = vaTop;
  TkvCustomGridPopup* popup = nullptr;
  TkvCanvas* canvas = nullptr;
  TFont font;
  int clicks = 0;
  int paramsCalculations = 0;

  TClass GetHitTestClass() override { return TTestHitTest::StaticClass(); }
  void GetText(String& AText) override { AText = text; }
  TkvBorders GetBorders() override { return borders; }
  int GetBorderWidth(TkvBorder) override { return borderWidth; }
  bool GetHotTrack() override { return hotTrack; }
  bool CaptureMouseOnPress() override { return capture; }
  bool GetMultiLine() override { return multiLine; }
  TAlignment GetAlignmentHorz() override { return alignment; }
  TkvAlignmentVert GetAlignmentVert() override { return alignmentVert; }
  TkvCustomGridPopup* GetPopup() override { return popup; }
  bool GetShowEndEllipsis() override { return endEllipsis; }
  bool GetMultiLinePainting() override {
    return multiLinePainting < 0 ? TkvCustomGridViewCellViewInfo::GetMultiLinePainting() : multiLinePainting != 0;
  }
  bool HandsOverPopup() override { return handsOverPopup; }
  bool ClosePopupWhenNilOwner() override { return !handsOverPopup; }
  bool NeedsHotTrackAfterCalculate() override { return hotAfterCalculate; }
  void GetClipBounds(TRect& R) override { R = clip; }
  bool HasHint() override { return hint; }
  void Click() override { ++clicks; }
  TkvCanvas* GetCanvas() override { return canvas ? canvas : TkvCustomGridViewCellViewInfo::GetCanvas(); }
  void CalculateParams() override {
    ++paramsCalculations;
    TkvCustomGridViewCellViewInfo::CalculateParams();
  }
  void GetViewParams(TkvViewParams& AParams) override {
    AParams.Color = clWhite;
    AParams.TextColor = clBlack;
    AParams.Font = &font;
    if (measureInParams) (void)TextWidth();
    if (failParams) {
      failParams = false;
      throw EInvalidOperation("no look");
    }
  }
};
IMPLEMENT_CLASS(TTestCell)

// A view shown on a grid, a recording canvas and a cell on it.
struct CellSetup {
  std::unique_ptr<TForm> form{NewComponent<TForm>(nullptr)};
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestView* view = NewView(grid.get());
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  TFakeTextMetrics metrics;
  HDC dc = CreateRecordingDC(400, 300, &metrics);
  TCanvas platformCanvas;
  TkvCanvas canvas{&platformCanvas};
  std::unique_ptr<TTestCell> cell{new TTestCell(view->ViewInfo())};

  CellSetup() {
    // A popup drops from a control on a form.
    grid->SetParent(form.get());
    platformCanvas.SetHandle(dc);
    cell->canvas = &canvas;
  }
  ~CellSetup() {
    cell.reset();
    platformCanvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  TkvCustomGridHitTest* Own(const TPoint& P = TPoint(5, 5)) {
    TkvCustomGridHitTest* hitTest = cell->GetHitTest(P);
    EXPECT_NE(hitTest, nullptr);
    return hitTest;
  }
  // The form shown, the mouse resting over the view's site at P.
  void ShowWithMouseAt(const TPoint& P) {
    form->SetBounds(0, 0, 400, 300);
    grid->SetBounds(0, 0, 300, 200);
    form->Show();
    grid->LayoutChanged();
    Application->ProcessMessages();
    const TPoint over = view->GetSite()->ClientToScreen(P);
    SetCursorPos(over.X, over.Y);
  }
  TkvCustomGridHitTest* Elsewhere() { return GetSharedHitTest<TkvGridViewNoneHitTest>(TPoint(300, 300)); }
};

TEST(GridCell, CalculatingPlacesTheCellAndComputesItsLookOnce) {
  CellSetup s;
  s.cell->Calculate(10, 20);
  EXPECT_EQ(s.cell->Bounds(), TRect(10, 20, 10, 20));
  EXPECT_TRUE(s.cell->Calculated());
  s.cell->Calculate(10, 20, 50, 30);
  EXPECT_EQ(s.cell->Bounds(), TRect(10, 20, 60, 50));
  s.cell->Calculate(0, 0);
  EXPECT_EQ(s.cell->Bounds(), TRect(0, 0, 50, 30));
  s.cell->CalculateInRect(TRect(40, 40, 10, 10));
  EXPECT_EQ(s.cell->Bounds(), TRect(40, 40, 40, 40));
  EXPECT_EQ(s.cell->paramsCalculations, 1);
  EXPECT_EQ(s.cell->Text(), "Text");

  // A look that measures the text asks for no second calculation.
  s.cell->measureInParams = true;
  s.cell->Recalculate();
  EXPECT_EQ(s.cell->paramsCalculations, 2);

  // A look that fails is not computed again until it is reset.
  s.cell->measureInParams = false;
  s.cell->failParams = true;
  s.cell->ResetParams();
  EXPECT_THROW(s.cell->EnsureParams(), EInvalidOperation);
  s.cell->EnsureParams();
  EXPECT_EQ(s.cell->paramsCalculations, 3);
  s.cell->ResetParams();
  s.cell->EnsureParams();
  EXPECT_EQ(s.cell->paramsCalculations, 4);

  // One line of text: the view's font height and the padding.
  EXPECT_EQ(s.cell->GetTextCellHeight(s.view->ViewInfo(), nullptr),
            s.view->ViewInfo()->GetFontHeight(&s.cell->font) + 4);
}

TEST(GridCell, BordersTakeTheirWidthFromTheContentOnTheirSides) {
  CellSetup s;
  s.cell->borders = {bLeft, bTop};
  s.cell->CalculateInRect(TRect(10, 10, 110, 40));
  TRect content;
  s.cell->GetContentBounds(content);
  EXPECT_EQ(content, TRect(11, 11, 110, 40));
  struct Case {
    TkvBorder border;
    TRect band;
  };
  const Case cases[] = {
      {bLeft, TRect(10, 10, 11, 40)},
      {bTop, TRect(11, 10, 110, 11)},
  };
  for (const Case& c : cases) {
    TRect band;
    s.cell->GetBorderBounds(c.border, band);
    EXPECT_EQ(band, c.band) << int(c.border);
  }
  TRect text;
  s.cell->GetTextBounds(text);
  EXPECT_EQ(text, TRect(13, 13, 108, 38));
  EXPECT_EQ(s.cell->GetBestFitWidth(), 1 + 32 + 4);

  s.cell->OffsetAndResetState(5, -5);
  s.cell->GetContentBounds(content);
  EXPECT_EQ(content, TRect(16, 6, 115, 35));

  // All four sides, 2 wide: the left and right bands take the corners.
  s.cell->borders = {bLeft, bTop, bRight, bBottom};
  s.cell->borderWidth = 2;
  s.cell->Recalculate();
  s.cell->CalculateInRect(TRect(10, 10, 110, 40));
  s.cell->GetContentBounds(content);
  EXPECT_EQ(content, TRect(12, 12, 108, 38));
  const Case all[] = {
      {bLeft, TRect(10, 10, 12, 40)},
      {bTop, TRect(12, 10, 108, 12)},
      {bRight, TRect(108, 10, 110, 40)},
      {bBottom, TRect(12, 38, 108, 40)},
  };
  for (const Case& c : all) {
    TRect band;
    s.cell->GetBorderBounds(c.border, band);
    EXPECT_EQ(band, c.band) << int(c.border);
  }
}

TEST(GridCell, TextFlagsFollowAlignmentAndLines) {
  CellSetup s;
  struct Case {
    TAlignment horz;
    TkvAlignmentVert vert;
    bool multiLine;
    int multiLinePainting;
    bool endEllipsis;
    Cardinal measuring;
    Cardinal painting;
  };
  const Case cases[] = {
      {taLeftJustify, vaTop, false, -1, false, 1 + 8 + 64, 1 + 8 + 64},
      {taRightJustify, vaBottom, false, -1, false, 2 + 16 + 64, 2 + 16 + 64},
      {taCenter, vaCenter, true, -1, false, 4 + 32 + 1024, 4 + 32 + 1024},
      {taLeftJustify, vaTop, false, 1, true, 1 + 8 + 64 + 2048, 1 + 8 + 1024 + 2048},
      {taLeftJustify, vaCenter, true, 0, false, 1 + 32 + 1024, 1 + 32 + 64},
  };
  for (const Case& c : cases) {
    s.cell->alignment = c.horz;
    s.cell->alignmentVert = c.vert;
    s.cell->multiLine = c.multiLine;
    s.cell->multiLinePainting = c.multiLinePainting;
    s.cell->endEllipsis = c.endEllipsis;
    s.cell->Recalculate();
    EXPECT_EQ(s.cell->GetTextAttributes(false), c.measuring) << c.measuring;
    EXPECT_EQ(s.cell->GetTextAttributes(true), c.painting) << c.painting;
  }
  EXPECT_EQ(Cardinal(kvtLeft + kvtTop + kvtSingleLine + kvtEndEllipsis + kvtWordBreak), 1u + 8 + 64 + 2048 + 1024);
}

TEST(GridCell, AlignedTextKeepsItsWidthOrTakesTheBoundsWhenWrapped) {
  CellSetup s;
  s.cell->text = "A longer text";  // 104 pixels
  s.cell->CalculateInRect(TRect(0, 0, 44, 30));
  TRect r;
  s.cell->GetAlignedTextRect(r);
  EXPECT_EQ(r, TRect(2, 2, 2 + 104, 2 + 16));

  s.cell->alignment = taRightJustify;
  s.cell->alignmentVert = vaBottom;
  s.cell->text = "Ab";
  s.cell->Recalculate();
  s.cell->GetAlignedTextRect(r);
  EXPECT_EQ(r, TRect(42 - 16, 28 - 16, 42, 28));

  // Centred both ways: (2 + 42 - 16) div 2 and (2 + 28 - 16) div 2; one way only keeps the other.
  s.cell->alignment = taCenter;
  s.cell->alignmentVert = vaCenter;
  s.cell->Recalculate();
  s.cell->GetAlignedTextRect(r);
  EXPECT_EQ(r, TRect(14, 7, 30, 23));
  s.cell->AlignTextRect(true, false, r);
  EXPECT_EQ(r, TRect(14, 2, 30, 28));
  s.cell->AlignTextRect(false, true, r);
  EXPECT_EQ(r, TRect(2, 7, 42, 23));

  s.cell->multiLine = true;
  s.cell->text = "A longer text";
  s.cell->Recalculate();
  s.cell->GetAlignedTextRect(r);
  EXPECT_EQ(r, TRect(2, 2, 42, 28));
}

TEST(GridCell, MouseSequencesMoveTheStateAsTheCellKindAsks) {
  enum Step { Own, Off, Down, DownOff, Up, Leave };
  struct Case {
    const char* what;
    bool capture;
    bool popup;
    std::vector<Step> steps;
    std::vector<TkvGridCellState> states;
    int clicks;
    int popups;
  };
  const Case cases[] = {
      {"press, drag off and back, release",
       true, false, {Own, Down, Off, Own, Up}, {gcsHot, gcsPressed, gcsHot, gcsPressed, gcsNormal}, 1, 0},
      {"released off the cell", true, false, {Own, Down, Off, Up}, {gcsHot, gcsPressed, gcsHot, gcsNormal}, 0, 0},
      {"without capturing, off is normal", false, false, {Own, Down, Off, Own, Up},
       {gcsHot, gcsPressed, gcsNormal, gcsHot, gcsNormal}, 0, 0},
      {"a press elsewhere changes nothing", true, false, {DownOff}, {gcsNormal}, 0, 0},
      {"leaving ends hot", true, false, {Own, Leave}, {gcsHot, gcsNormal}, 0, 0},
      {"a popup cell opens on a press while hot and stays pressed",
       true, true, {Own, Down, Off, Leave}, {gcsHot, gcsPressed, gcsPressed, gcsPressed}, 0, 1},
      {"a second press on a pressed popup cell makes it hot",
       true, true, {Own, Down, Down}, {gcsHot, gcsPressed, gcsHot}, 0, 1},
      {"a press on a normal popup cell changes nothing", true, true, {Down}, {gcsNormal}, 0, 0},
      {"a popup cell gives no click", true, true, {Own, Down, Up}, {gcsHot, gcsPressed, gcsPressed}, 0, 1},
  };
  for (const Case& c : cases) {
    CellSetup s;
    TTestPopup* shownPopup = c.popup ? NewComponent<TTestPopup>(s.view) : nullptr;
    s.cell->capture = c.capture;
    s.cell->popup = shownPopup;
    s.cell->CalculateInRect(TRect(0, 0, 50, 20));
    std::vector<TkvGridCellState> states;
    for (Step step : c.steps) {
      switch (step) {
        case Own:
          s.cell->MouseMove(s.Own(), TShiftState());
          break;
        case Off:
          s.cell->MouseMove(s.Elsewhere(), TShiftState());
          break;
        case Down:
          s.cell->MouseDown(s.Own(), mbLeft, TShiftState());
          break;
        case DownOff:
          s.cell->MouseDown(s.Elsewhere(), mbLeft, TShiftState());
          break;
        case Up:
          s.cell->MouseUp(s.Own(), mbLeft, TShiftState());
          break;
        case Leave:
          s.cell->MouseLeave();
          break;
      }
      states.push_back(s.cell->State());
    }
    EXPECT_EQ(states, c.states) << c.what;
    EXPECT_EQ(s.cell->clicks, c.clicks) << c.what;
    if (shownPopup) {
      EXPECT_EQ(shownPopup->shown, c.popups) << c.what;
      EXPECT_EQ(shownPopup->PopupOwner(), c.popups ? s.cell.get() : nullptr) << c.what;
    }
    // A cell that goes takes the capture and the popup's ownership with it.
    s.cell.reset();
    EXPECT_EQ(s.view->GetSite()->MouseCaptureObject(), nullptr) << c.what;
    if (shownPopup) {
      EXPECT_EQ(shownPopup->PopupOwner(), nullptr) << c.what;
    }
  }
}

TEST(GridCell, AHotCellScrolledAwayIsNormalAndUntracked) {
  CellSetup s;
  s.cell->CalculateInRect(TRect(0, 0, 50, 20));
  s.cell->MouseMove(s.Own(), TShiftState());
  ASSERT_EQ(s.cell->State(), gcsHot);
  EXPECT_TRUE(IsMouseTracking(s.cell.get()));
  s.cell->OffsetAndResetState(0, 40);
  EXPECT_EQ(s.cell->State(), gcsNormal);
  EXPECT_FALSE(IsMouseTracking(s.cell.get()));
  EXPECT_EQ(s.cell->Bounds(), TRect(0, 40, 50, 60));
}

TEST(GridCell, TheSharedHitTestPointsAtTheCellUntilTheCellGoes) {
  CellSetup s;
  s.cell->CalculateInRect(TRect(10, 10, 60, 30));
  EXPECT_EQ(s.cell->GetHitTest(TPoint(5, 5)), nullptr);
  s.cell->SetVisible(false);
  EXPECT_EQ(s.cell->GetHitTest(TPoint(20, 20)), nullptr) << "a hidden cell answers none";
  s.cell->SetVisible(true);
  TkvCustomGridHitTest* hitTest = s.cell->GetHitTest(TPoint(20, 20));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest, s.cell->GetHitTest(TPoint(30, 25)));
  EXPECT_EQ(hitTest->HitTestPos, TPoint(30, 25));
  EXPECT_EQ(hitTest->HitViewInfo(), s.cell.get());
  EXPECT_EQ(static_cast<TkvCustomGridViewHitTest*>(hitTest)->HitGridView, s.view);
  EXPECT_TRUE(s.cell->IsOwnHitTest(hitTest));

  // Another cell refilling it takes it over; the first one leaves it alone then.
  std::unique_ptr<TTestCell> other(new TTestCell(s.view->ViewInfo()));
  other->canvas = &s.canvas;
  other->CalculateInRect(TRect(100, 10, 150, 30));
  ASSERT_EQ(other->GetHitTest(TPoint(120, 20)), hitTest);
  s.cell.reset();
  EXPECT_EQ(hitTest->HitViewInfo(), other.get());
  EXPECT_EQ(other->HitTest(), hitTest);

  // A producer pointing the hit test at nothing unlinks the cell as well.
  hitTest->SetHitViewInfo(nullptr);
  EXPECT_EQ(other->HitTest(), nullptr);
  // A hit test that goes before its cell leaves the cell pointing at nothing.
  {
    TTestHitTest own;
    own.SetHitViewInfo(other.get());
    EXPECT_EQ(other->HitTest(), &own);
  }
  EXPECT_EQ(other->HitTest(), nullptr);
  ASSERT_EQ(other->GetHitTest(TPoint(120, 20)), hitTest);
  other.reset();
  EXPECT_EQ(hitTest->HitViewInfo(), nullptr);
}

TEST(GridCell, AHintShowsOnlyForATextThatDoesNotFitAndGoesWithItsCell) {
  CellSetup s;
  s.cell->hint = true;
  TkvCustomGridController* controller = s.view->Controller();
  // A hint shows only on the active form with the mouse over the view's site.
  s.ShowWithMouseAt(TPoint(10, 10));
  ASSERT_TRUE(controller->CanShowHint());
  struct Case {
    const char* what;
    String text;
    bool shown;
  };
  const Case cases[] = {
      {"fits", "Text", false},
      {"too wide", "A much longer text", true},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    s.cell->text = c.text;
    s.cell->Recalculate();
    s.cell->CalculateInRect(TRect(0, 0, 60, 20));
    s.cell->MouseMove(s.Own(TPoint(10, 10)), TShiftState());
    EXPECT_EQ(controller->HintCellViewInfo() == s.cell.get(), c.shown) << c.what;
    if (c.shown) {
      EXPECT_EQ(controller->HintText(), c.text) << c.what;
    }
  }
  s.cell->text = "A much longer text";
  s.cell->Recalculate();
  s.cell->MouseMove(s.Own(TPoint(10, 10)), TShiftState());
  ASSERT_EQ(controller->HintCellViewInfo(), s.cell.get());
  s.cell.reset();
  EXPECT_EQ(controller->HintCellViewInfo(), nullptr);
}

TEST(GridCell, CellStatesMapToButtonStates) {
  const std::pair<int, TkvButtonState> cases[] = {
      {gcsNormal, kvbsNormal}, {gcsHot, kvbsHot}, {gcsPressed, kvbsPressed}, {128 + gcsHot, kvbsHot}};
  for (const auto& [state, button] : cases) EXPECT_EQ(CellStateToButtonState(state), button) << state;
  int height = 13;
  CellHeightPadding(height);
  EXPECT_EQ(height, 17);
}

TEST(GridCell, PopupsCaptureAndAHotStartFollowTheCellsKind) {
  // A popup's modal loop runs inside the press: a cell it frees is not touched afterwards.
  {
    CellSetup s;
    auto* popup = NewComponent<TTestPopup>(s.view);
    s.cell->popup = popup;
    s.cell->CalculateInRect(TRect(0, 0, 50, 20));
    TTestCell* cell = s.cell.get();
    cell->MouseMove(s.Own(), TShiftState());
    popup->whileShown = [&] { s.cell.reset(); };
    EXPECT_TRUE(cell->MouseDown(s.Own(), mbLeft, TShiftState()));
    EXPECT_EQ(popup->shown, 1);
    EXPECT_EQ(popup->PopupOwner(), nullptr);
  }
  // Another object taking the capture ends the press.
  {
    CellSetup s;
    s.cell->CalculateInRect(TRect(0, 0, 50, 20));
    s.cell->MouseDown(s.Own(), mbLeft, TShiftState());
    ASSERT_EQ(s.cell->State(), gcsPressed);
    ASSERT_TRUE(s.cell->HasMouseCapture());
    s.view->GetSite()->SetMouseCaptureObject(nullptr);
    EXPECT_EQ(s.cell->State(), gcsNormal);
  }
  // A cell that hands its open popup over: its successor owns it and starts pressed.
  {
    CellSetup s;
    auto* popup = NewComponent<TTestPopup>(s.view);
    s.cell->popup = popup;
    s.cell->handsOverPopup = true;
    s.cell->CalculateInRect(TRect(0, 0, 50, 20));
    s.cell->MouseMove(s.Own(), TShiftState());
    s.cell->MouseDown(s.Own(), mbLeft, TShiftState());
    ASSERT_EQ(popup->PopupOwner(), s.cell.get());
    popup->SetVisible(true);
    s.cell.reset();
    EXPECT_TRUE(popup->Visible()) << "kept open while the cells are made anew";
    EXPECT_EQ(popup->PopupOwner(), nullptr);
    std::unique_ptr<TTestCell> next(new TTestCell(s.view->ViewInfo()));
    next->canvas = &s.canvas;
    next->popup = popup;
    next->handsOverPopup = true;
    next->CalculateInRect(TRect(0, 0, 50, 20));
    EXPECT_EQ(popup->PopupOwner(), next.get());
    EXPECT_EQ(next->State(), gcsPressed);
    EXPECT_EQ(popup->shown, 1) << "not shown again";
    next.reset();
    popup->SetVisible(false);
  }
}

TEST(GridCell, ACellMadeUnderTheRestingMouseIsHotAndItsHintStaysInItsClip) {
  CellSetup s;
  s.ShowWithMouseAt(TPoint(10, 10));
  s.view->ViewInfo()->UpdateMousePos();
  s.cell->hotAfterCalculate = true;
  s.cell->CalculateInRect(TRect(0, 0, 60, 20));
  EXPECT_EQ(s.cell->State(), gcsHot) << "hot at once";
  std::unique_ptr<TTestCell> away(new TTestCell(s.view->ViewInfo()));
  away->canvas = &s.canvas;
  away->hotAfterCalculate = true;
  away->CalculateInRect(TRect(100, 0, 160, 20));
  EXPECT_EQ(away->State(), gcsNormal) << "the mouse rests elsewhere";

  // The hint's area and text keep inside the cell's clip.
  s.cell->hint = true;
  s.cell->hotAfterCalculate = false;
  s.cell->text = "A much longer text";
  s.cell->clip = TRect(0, 0, 30, 20);
  s.cell->Recalculate();
  s.cell->MouseMove(s.Own(TPoint(10, 10)), TShiftState());
  TkvCustomGridController* controller = s.view->Controller();
  ASSERT_EQ(controller->HintCellViewInfo(), s.cell.get());
  EXPECT_EQ(controller->HintAreaBounds(), TRect(2, 2, 30, 18));
  s.cell->MouseMove(s.Elsewhere(), TShiftState());
  EXPECT_EQ(controller->HintCellViewInfo(), nullptr) << "the mouse elsewhere: no hint";
}

}  // namespace
