// The preview control: layout as tables of zoom modes and page counts, zoom
// and selection rules, margins with their clamps dragged by mouse, painting
// at named pixels, keys and the wheel (a touchpad's small deltas).
#include "printing/preview/qzPreVw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/pagecontrol/RecordingThemes.h"
#include "tests/support/MouseMessages.h"
#include "tests/support/TempDir.h"

namespace {

TColorRef Rgb(TColor c) { return ColorToRGB(c); }

class TTestPreview : public TqzPreview {
 public:
  using TqzPreview::TqzPreview;
  void Key(Word Key, TShiftState Shift = {}) { KeyDown(Key, Shift); }
};

class qzPreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 820, 640);
    Preview = new TTestPreview(Form);
    Preview->SetParent(Form);
    Preview->SetBorderStyle(bsNone);
    Preview->SetScrollBars(ssNone);
    Preview->SetBounds(0, 0, 800, 600);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete Form; }
  void Shoot() {
    Shot.SetPixelFormat(pf32bit);
    Shot.SetSize(Preview->Width(), Preview->Height());
    Shot.Canvas()->Brush()->SetColor(clFuchsia);
    Shot.Canvas()->FillRect(TRect(0, 0, Preview->Width(), Preview->Height()));
    Preview->PaintTo(Shot.Canvas()->Handle(), 0, 0);
  }
  TColorRef At(int X, int Y) { return Rgb(Shot.Canvas()->Pixels(X, Y)); }
  TRect Page(int Index) { return Preview->Pages(Index)->Bounds(); }
  TqzPreviewPageMargins* M() { return Preview->Margins(); }

  TForm* Form = nullptr;
  TTestPreview* Preview = nullptr;
  TBitmap Shot;
};

// A4 at 96 pixels per inch is 794 x 1123 pixels at 100 %.
TEST_F(qzPreviewTest, LayoutFollowsTheZoomModeAndThePageCounts) {
  struct TCase {
    TqzPreviewZoomMode Mode;
    int Zoom, XCount, YCount, Pages;
    int ExpectZoom, ExpectCols, ExpectRows, ExpectVisibleRows;
  } cases[] = {
      {pzmNone, 100, 1, 1, 3, 100, 1, 3, 1},
      {pzmNone, 25, 1, 1, 10, 25, 3, 4, 2},
      {pzmPageWidth, 0, 1, 1, 3, 98, 1, 3, 1},
      {pzmPages, 0, 2, 1, 4, 49, 2, 2, 1},
      // More columns wanted than fit at the smallest zoom: the largest count that still fits.
      {pzmPages, 0, 20, 1, 30, 5, 19, 2, 1},
      // No pages: one column, no rows.
      {pzmNone, 100, 1, 1, 0, 100, 1, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " pages " << c.Pages << " x " << c.XCount);
    Preview->SetZoomMode(pzmNone);
    Preview->SetZoomFactor(100);
    Preview->SetPageCount(c.Pages);
    if (c.Mode == pzmNone) Preview->SetZoomFactor(c.Zoom);
    if (c.Mode == pzmPageWidth) Preview->SetZoomMode(pzmPageWidth);
    if (c.Mode == pzmPages) Preview->SetPageXYCount(c.XCount, c.YCount);
    EXPECT_EQ(c.Mode, Preview->ZoomMode());
    EXPECT_EQ(c.ExpectZoom, Preview->ZoomFactor());
    EXPECT_EQ(c.ExpectCols, Preview->ColCount());
    EXPECT_EQ(c.ExpectRows, Preview->RowCount());
    EXPECT_EQ(c.ExpectVisibleRows, Preview->GetVisibleRowCount());
  }
}

TEST_F(qzPreviewTest, TheAskedPagesFitAcrossAndDownWhereTheRoundedFactorWouldNot) {
  // At 780 pixels the rounded fit for two pages across (48 %) leaves room for one column only.
  const struct {
    int Width, Height, XCount, YCount;
    int ExpectZoom;
  } cases[] = {{780, 600, 2, 1, 47}, {800, 600, 2, 1, 49}, {800, 1138, 1, 2, 49}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " " << c.XCount << "x" << c.YCount);
    Preview->SetBounds(0, 0, c.Width, c.Height);
    Preview->SetPageCount(4);
    Preview->SetPageXYCount(c.XCount, c.YCount);
    EXPECT_EQ(c.ExpectZoom, Preview->ZoomFactor());
    EXPECT_EQ(c.XCount, Preview->ColCount());
    EXPECT_EQ(c.YCount, Preview->GetVisibleRowCount());
  }
}

TEST_F(qzPreviewTest, PagesAreCentredAndScrolledIntoView) {
  Preview->SetPageCount(10);
  Preview->SetZoomFactor(25);  // 199 x 281, indent 6, three columns, four rows
  Preview->SetTopPos(0);
  Preview->LayoutPages(Preview->TopPos(), Preview->ContentWidth(), Preview->ContentHeight());
  const int contentW = (199 + 6) * 3 + 6;
  EXPECT_EQ(contentW, Preview->ContentWidth());
  const int x0 = (800 - (contentW - 12)) / 2;
  EXPECT_EQ(TRect(x0, 6, x0 + 199, 6 + 281), Page(0));
  EXPECT_EQ(TRect(x0 + 205, 6, x0 + 205 + 199, 6 + 281), Page(1));
  EXPECT_EQ(6 + 287, Page(3).Top);
  // Page 9 lies below the client area; selecting it scrolls down to its site's bottom.
  Preview->SetSelPageIndex(9);
  EXPECT_EQ(Preview->ContentHeight() - 600 - 2, Preview->TopPos());
  EXPECT_TRUE(Preview->Pages(9)->FullVisible());
  EXPECT_FALSE(Preview->Pages(0)->PartVisible());
  int first = 0, last = 0;
  Preview->GetPartVisiblePageRange(first, last);
  EXPECT_EQ(3, first);
  EXPECT_EQ(9, last);
  // Scroll positions are clamped to the content.
  Preview->SetTopPos(-50);
  EXPECT_EQ(0, Preview->TopPos());
  Preview->SetTopPos(100000);
  EXPECT_EQ(Preview->ContentHeight() - 600, Preview->TopPos());
  Preview->SetLeftPos(10);
  EXPECT_EQ(0, Preview->LeftPos());  // the pages fit across
  EXPECT_FALSE(Preview->CanScrollHorz());
  EXPECT_TRUE(Preview->CanScrollVert());
  // In page-width mode nothing scrolls sideways.
  Preview->SetZoomMode(pzmPageWidth);
  EXPECT_FALSE(Preview->CanScroll(0));
  EXPECT_EQ(1, Preview->ColCount());
}

TEST_F(qzPreviewTest, ZoomSettersClampAndSwitchTheMode) {
  int modeEvents = 0, zoomEvents = 0;
  struct TSink {
    int* Modes;
    int* Zooms;
    void Mode(TObject*) { ++*Modes; }
    void Zoom(TObject*) { ++*Zooms; }
  } sink{&modeEvents, &zoomEvents};
  Preview->SetOnZoomModeChanged(TNotifyEvent(&sink, &TSink::Mode));
  Preview->SetOnZoomFactorChanged(TNotifyEvent(&sink, &TSink::Zoom));
  Preview->SetPageCount(2);
  EXPECT_EQ(13, Preview->PageIndent());
  Preview->SetZoomFactor(3);
  EXPECT_EQ(5, Preview->ZoomFactor());
  EXPECT_EQ(4, Preview->PageIndent());
  Preview->SetZoomFactor(900);
  EXPECT_EQ(500, Preview->ZoomFactor());
  EXPECT_EQ(49, Preview->PageIndent());
  Preview->SetPageXCount(3);
  Preview->SetZoomMode(pzmNone);
  Preview->SetPageXCount(0);
  EXPECT_EQ(1, Preview->PageXCount());
  EXPECT_EQ(pzmPages, Preview->ZoomMode());
  modeEvents = 0;
  Preview->SetZoomFactor(77);
  EXPECT_EQ(pzmNone, Preview->ZoomMode());
  EXPECT_EQ(0, modeEvents);  // switched without the mode event
  Preview->SetMinZoomFactor(1);
  EXPECT_EQ(5, Preview->MinZoomFactor());
  Preview->SetMaxZoomFactor(2);
  EXPECT_EQ(5, Preview->MaxZoomFactor());
  EXPECT_EQ(5, Preview->ZoomFactor());
  Preview->SetMaxZoomFactor(500);
  Preview->SetZoomStep(0);
  EXPECT_EQ(1, Preview->ZoomStep());
  // The click zoom toggles between 100 % and the remembered factor.
  Preview->SetZoomFactor(40);
  EXPECT_FALSE(Preview->Zoomed());
  Preview->SetZoomed(true);
  EXPECT_EQ(100, Preview->ZoomFactor());
  Preview->SetZoomed(false);
  EXPECT_EQ(40, Preview->ZoomFactor());
}

struct TRefuser {
  std::vector<int> Refused;
  std::vector<String> Log;
  void Selecting(TObject*, int Index, bool& Can) {
    for (int r : Refused)
      if (r == Index) Can = false;
  }
  void Changed(TObject*, int Index) { Log.push_back("changed " + IntToStr(Index)); }
};

TEST_F(qzPreviewTest, SelectionStaysOnAnExistingPageWhenThePageCountShrinks) {
  struct TCase {
    int Before, Selected, After;
    std::vector<int> Refused;
    int Expect;
  } cases[] = {
      {10, 7, 5, {}, 4},
      {10, 7, 5, {4}, 3},
      {10, 2, 5, {}, 2},
      // Every page refuses: none is selected, never an index past the last page.
      {10, 7, 5, {0, 1, 2, 3, 4}, -1},
      {10, 7, 0, {}, -1},
      {3, 1, -4, {}, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Before << "/" << c.Selected << " -> " << c.After);
    TRefuser refuser;
    Preview->SetOnSelectingPage(TqzSelectingPageEvent(&refuser, &TRefuser::Selecting));
    Preview->SetPageCount(0);
    Preview->SetPageCount(c.Before);
    Preview->SetSelPageIndex(c.Selected);
    ASSERT_EQ(c.Selected, Preview->SelPageIndex());
    refuser.Refused = c.Refused;
    Preview->SetPageCount(c.After);
    EXPECT_EQ(c.Expect, Preview->SelPageIndex());
    EXPECT_LT(Preview->SelPageIndex(), Preview->PageCount());
    Preview->SetOnSelectingPage(TqzSelectingPageEvent());
  }
}

TEST_F(qzPreviewTest, SelectFirstLastNextPrevStopAtTheEnds) {
  TRefuser refuser;
  Preview->SetOnSelectedPageChanged(TqzPreviewPageEvent(&refuser, &TRefuser::Changed));
  Preview->SetPageCount(4);
  ASSERT_EQ(0, Preview->SelPageIndex());
  refuser.Log.clear();
  Preview->SelectFirstPage();  // Home on page 0
  Preview->SelectPrevPage();
  EXPECT_EQ(0, Preview->SelPageIndex());
  EXPECT_TRUE(refuser.Log.empty());
  Preview->SelectLastPage();
  EXPECT_EQ(3, Preview->SelPageIndex());
  Preview->SelectLastPage();
  Preview->SelectNextPage();
  EXPECT_EQ(3, Preview->SelPageIndex());
  EXPECT_EQ(1u, refuser.Log.size());
  // A refusing page is skipped.
  Preview->SetOnSelectingPage(TqzSelectingPageEvent(&refuser, &TRefuser::Selecting));
  refuser.Refused = {2};
  Preview->SelectPrevPage();
  EXPECT_EQ(1, Preview->SelPageIndex());
  Preview->SetSelPageIndex(2);
  EXPECT_EQ(1, Preview->SelPageIndex());
  Preview->SetSelPageIndex(-1);
  EXPECT_EQ(-1, Preview->SelPageIndex());
}

TEST_F(qzPreviewTest, MarginsLimitEachOtherAndNeverGoBelowZero) {
  Preview->SetPageCount(1);
  M()->RestoreDefaults();
  // A4 portrait, printable extent 500, right margin 254: the left margin stops at 1346.
  M()->Left()->SetValue(5000);
  EXPECT_EQ(1346, M()->Left()->Value());
  M()->Left()->SetValue(-20);
  EXPECT_EQ(0, M()->Left()->Value());
  // The bottom margin keeps the footer distance plus MinFooterSize from the edge.
  M()->Bottom()->SetValue(10);
  EXPECT_EQ(127 + 127, M()->Bottom()->Value());
  Preview->SetMinFooterSize(300);
  EXPECT_EQ(300, Preview->MinFooterSize());
  EXPECT_EQ(427, M()->Bottom()->Value());
  Preview->SetMinFooterSize(100000);
  EXPECT_LE(Preview->MinFooterSize(), 2970);
  Preview->SetMinFooterSize(127);
  // A page too small for the margins: every bound stays at 0 or above.
  Preview->OriginalPageSize()->SetPoint(TPoint(100, 100));
  EXPECT_EQ(TPoint(500, 500), Preview->OriginalPageSize()->Point());
  for (int i = 0; i < M()->Count(); ++i) {
    SCOPED_TRACE(M()->Margins(i)->Caption());
    EXPECT_GE(M()->Margins(i)->Value(), 0);
    EXPECT_GE(M()->Margins(i)->ActualMaxValue(), 0);
  }
}

TEST_F(qzPreviewTest, OrientationRotatesThePageMarginsAndBack) {
  Preview->SetPageCount(1);
  M()->RestoreDefaults();
  // Top and bottom keep header or footer plus 127 free, so every value is 254 or more.
  M()->Left()->SetValue(260);
  M()->Top()->SetValue(300);
  M()->Right()->SetValue(280);
  M()->Bottom()->SetValue(400);
  Preview->SetOrientation(ppoLandscape);
  EXPECT_EQ(TPoint(2970, 2100), Preview->PageSize());
  EXPECT_EQ(400, M()->Left()->Value());
  EXPECT_EQ(260, M()->Top()->Value());
  EXPECT_EQ(300, M()->Right()->Value());
  EXPECT_EQ(280, M()->Bottom()->Value());
  Preview->SetOrientation(ppoPortrait);
  EXPECT_EQ(260, M()->Left()->Value());
  EXPECT_EQ(300, M()->Top()->Value());
  EXPECT_EQ(280, M()->Right()->Value());
  EXPECT_EQ(400, M()->Bottom()->Value());
  EXPECT_EQ(127, M()->Header()->Value());
}

TEST_F(qzPreviewTest, MarginTextsFollowTheUnits) {
  struct TCase {
    TqzPreviewMeasurementUnits Units;
    int Value;
    const char* Expect;
  } cases[] = {
      {pmuMillimeters, 254, "25.4 mm"}, {pmuInches, 254, "1 \""},   {pmuCentimeters, 254, "2.54 cm"},
      {pmuPoints, 254, "72 pt"},        {pmuPicas, 127, "3 pi"},    {pmuMillimeters, 0, "0 mm"},
  };
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = '.';
  for (const TCase& c : cases) {
    Preview->SetMeasurementUnits(c.Units);
    EXPECT_EQ(String(c.Expect), Preview->MarginValueToString(c.Value));
  }
  Preview->SetMeasurementUnits(pmuMillimeters);
  M()->RestoreDefaults();
  EXPECT_EQ("Left Margin: 25.4 mm", M()->Left()->GetHintText());
  String size;
  Preview->PageSizeToString(size);
  EXPECT_EQ("210 mm x 297 mm", size);
  FormatSettings() = saved;
}

class qzPreviewDragTest : public qzPreviewTest {
 protected:
  void SetUp() override {
    qzPreviewTest::SetUp();
    Preview->SetPageCount(1);
    Preview->SetZoomFactor(50);
    M()->RestoreDefaults();
    Preview->SetMeasurementUnits(pmuMillimeters);
    Preview->SetOnBeforeDragMargin(TqzMarginEvent(this, &qzPreviewDragTest::Before));
    Preview->SetOnDragMargin(TqzMarginEvent(this, &qzPreviewDragTest::Drag));
    Preview->SetOnAfterDragMargin(TqzMarginEvent(this, &qzPreviewDragTest::After));
    Application->ProcessMessages();
    LeftX = M()->Left()->ValueToScreen(M()->Left()->Value());
    MidY = (Page(0).Top + Page(0).Bottom) / 2;
  }
  void Before(TObject*, TqzPreviewPageMargin*) { Log += "before "; }
  void Drag(TObject*, TqzPreviewPageMargin*) { ++Drags; }
  void After(TObject*, TqzPreviewPageMargin*) { Log += "after"; }
  String Log;
  int Drags = 0;
  int LeftX = 0, MidY = 0;
};

TEST_F(qzPreviewDragTest, ADraggedLineStoresItsValueOnRelease) {
  TMouseOn mouse(Preview);
  EXPECT_EQ(Page(0).Left + 48, LeftX);  // 254 = 96 pixels at 100 %, 48 at 50 %
  EXPECT_TRUE(Preview->HitTestAt(LeftX, MidY).Contains(phtMarginLeft));
  EXPECT_TRUE(Preview->HitTestAt(LeftX - 3, MidY).Contains(phtMarginLeft));
  EXPECT_FALSE(Preview->HitTestAt(LeftX + 3, MidY).Contains(phtMarginLeft));
  mouse.Press(TPoint(LeftX + 1, MidY));
  ASSERT_EQ(M()->Left(), Preview->DraggingMargin());
  mouse.Move(TPoint(LeftX + 21, MidY));
  EXPECT_EQ(LeftX + 20, M()->Left()->DraggingPos());
  mouse.Release(TPoint(LeftX + 21, MidY));
  EXPECT_EQ(nullptr, Preview->DraggingMargin());
  // 68 pixels at 50 % are 136 at 100 %: 136 * 254 / 96 = 360.
  EXPECT_EQ(360, M()->Left()->Value());
  EXPECT_EQ("before after", Log);
  EXPECT_GE(Drags, 1);
}

TEST_F(qzPreviewDragTest, BeyondItsLimitALineStopsAndStoresExactlyTheLimit) {
  TMouseOn mouse(Preview);
  mouse.Press(TPoint(LeftX, MidY));
  mouse.Move(TPoint(Page(0).Right + 50, MidY));
  EXPECT_EQ(M()->Left()->MaxPosition(), M()->Left()->DraggingPos());
  mouse.Release(TPoint(Page(0).Right + 50, MidY));
  EXPECT_EQ(2100 - 500 - 254, M()->Left()->Value());
  const int leftX = M()->Left()->ValueToScreen(M()->Left()->Value());
  mouse.Press(TPoint(leftX, MidY));
  mouse.Move(TPoint(0, MidY));
  mouse.Release(TPoint(0, MidY));
  EXPECT_EQ(0, M()->Left()->Value());
}

TEST_F(qzPreviewDragTest, EscAReleaseAtTheStartAndAnotherButtonLeaveTheValue) {
  TMouseOn mouse(Preview);
  mouse.Press(TPoint(LeftX, MidY));
  mouse.Move(TPoint(LeftX + 30, MidY));
  mouse.Release(TPoint(LeftX, MidY));
  EXPECT_EQ(254, M()->Left()->Value());
  mouse.Press(TPoint(LeftX, MidY));
  mouse.Move(TPoint(LeftX + 30, MidY));
  Preview->Key(VK_ESCAPE);
  EXPECT_EQ(nullptr, Preview->DraggingMargin());
  EXPECT_EQ(254, M()->Left()->Value());
  mouse.Press(TPoint(LeftX, MidY));
  mouse.Move(TPoint(LeftX + 30, MidY));
  Preview->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(LeftX + 30, MidY));
  EXPECT_EQ(nullptr, Preview->DraggingMargin());
  EXPECT_EQ(254, M()->Left()->Value());
  // A double click on a line starts no drag.
  Preview->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(LeftX, MidY));
  EXPECT_EQ(nullptr, Preview->DraggingMargin());
}

TEST_F(qzPreviewDragTest, TheWheelEndsADragAtTheMousePositionNotShiftedByTheScreenPosition) {
  Form->SetBounds(200, 150, 820, 640);
  Application->ProcessMessages();
  TMouseOn mouse(Preview);
  mouse.Press(TPoint(LeftX, MidY));
  mouse.Move(TPoint(LeftX + 20, MidY));
  const TPoint screen = Preview->ClientToScreen(TPoint(LeftX + 20, MidY));
  Preview->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-120)), MAKELPARAM(screen.X, screen.Y));
  EXPECT_EQ(nullptr, Preview->DraggingMargin());
  // 68 pixels at 50 %, as for a release at that client point.
  EXPECT_EQ(360, M()->Left()->Value());
}

TEST_F(qzPreviewDragTest, APressOnALineOfAnotherPageOnlySelectsIt) {
  Preview->SetPageCount(2);
  Preview->SetZoomFactor(25);  // both pages side by side
  Preview->SetSelPageIndex(0);
  Application->ProcessMessages();
  const TRect second = Page(1);
  const TPoint onLine(second.Left + 24, (second.Top + second.Bottom) / 2);
  TMouseOn mouse(Preview);
  mouse.Press(onLine);
  EXPECT_EQ(1, Preview->SelPageIndex());
  EXPECT_EQ(nullptr, Preview->DraggingMargin());
  mouse.Release(onLine);
  const TPoint line(M()->Left()->ValueToScreen(M()->Left()->Value()), onLine.Y);
  EXPECT_EQ(M()->Left(), Preview->MarginFromPoint(line));
  // A hidden or disabled line is never hit.
  M()->Left()->SetVisible(false);
  EXPECT_EQ(nullptr, Preview->MarginFromPoint(line));
  M()->Left()->SetVisible(true);
  M()->Left()->SetEnabled(false);
  EXPECT_EQ(nullptr, Preview->MarginFromPoint(line));
}

// The fake clock of a test, the system's again afterwards.
class TClockScope {
 public:
  TClockScope() { SetClock(&Clock); }
  ~TClockScope() { SetClock(nullptr); }
  // Lets the timers run for AMs milliseconds, in steps of 100.
  void Wait(UInt64 AMs) {
    for (UInt64 t = 0; t < AMs; t += 100) {
      Clock.Advance(std::min<UInt64>(100, AMs - t));
      ProcessTimers();
    }
  }
  TManualClock Clock{0, 1000};
};

TRect WindowRectOf(TWinControl* AControl) {
  TRect r;
  GetWindowRect(AControl->Handle(), r);
  return r;
}

TEST_F(qzPreviewDragTest, TheCursorShowsWhatAPressWouldDoThere) {
  ASSERT_TRUE(Form->Active());
  const TqzPreviewCursors& c = qzPreviewCursors();
  const int topY = M()->Top()->ValueToScreen(M()->Top()->Value());
  const int midX = (Page(0).Left + Page(0).Right) / 2;
  auto cursorAt = [&](TPoint p) {
    TMouseOn(Preview).At(p);
    ::SetCursor(Screen->Cursors(crDefault));
    Preview->Perform(WM_SETCURSOR, WPARAM(Preview->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(Screen->Cursors(c.MarginsMoveHorz), cursorAt(TPoint(LeftX, MidY))) << "a left margin line";
  EXPECT_EQ(Screen->Cursors(c.MarginsMoveVert), cursorAt(TPoint(midX, topY))) << "the top margin line";
  EXPECT_EQ(Screen->Cursors(c.ZoomIn), cursorAt(TPoint(midX, MidY))) << "a click would zoom in";
  Preview->SetZoomed(true);
  Application->ProcessMessages();
  EXPECT_EQ(Screen->Cursors(c.ZoomOut), cursorAt(TPoint(Preview->ClientWidth() / 2, Preview->ClientHeight() / 2)))
      << "a click would zoom out";
  Preview->SetZoomed(false);
  Application->ProcessMessages();
  // A disabled line, or a press that would not zoom: the platform's cursor.
  M()->Left()->SetEnabled(false);
  EXPECT_NE(Screen->Cursors(c.MarginsMoveHorz), cursorAt(TPoint(LeftX, MidY)));
  Preview->SetOptionsZoom({});
  EXPECT_NE(Screen->Cursors(c.ZoomIn), cursorAt(TPoint(midX, MidY)));
}

TEST_F(qzPreviewDragTest, TheMarginHintComesAfterHalfASecondAtRestAndGoesAfterTenSeconds) {
  TClockScope clock;
  ASSERT_TRUE(Form->Active());
  // A new control runs neither hint timer: with the mouse already on a line no hint comes by itself.
  TTestPreview fresh(Form);
  fresh.SetParent(Form);
  fresh.SetBounds(Preview->Left(), Preview->Top(), Preview->Width(), Preview->Height());
  fresh.SetPageCount(1);
  fresh.SetZoomFactor(50);
  TMouseOn(Preview).At(TPoint(LeftX, MidY));
  clock.Wait(1000);
  EXPECT_EQ(nullptr, fresh.MarginHintWindow());
  EXPECT_EQ(-1, NextTimerDue()) << "no timer waits";
  fresh.SetParent(nullptr);
  TMouseOn mouse(Preview);
  mouse.Move(TPoint(LeftX, MidY));
  clock.Wait(499);
  EXPECT_EQ(nullptr, Preview->MarginHintWindow()) << "not before the delay";
  // Moving along the line starts the delay anew.
  mouse.Move(TPoint(LeftX, MidY + 10));
  clock.Wait(499);
  EXPECT_EQ(nullptr, Preview->MarginHintWindow());
  clock.Wait(1);
  TqzPreviewHintWindow* hint = Preview->MarginHintWindow();
  ASSERT_NE(nullptr, hint);
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_EQ(M()->Left()->GetHintText(), hint->Text());
  // Left of the left margin's line, 5 pixels below the mouse.
  const TRect r = WindowRectOf(hint);
  const TPoint line = Preview->ClientToScreen(TPoint(LeftX, MidY + 10));
  EXPECT_EQ(line.X - 5, r.Right);
  EXPECT_EQ(line.Y + 5, r.Top);
  // The check timer lets it stand for ten seconds, then frees it.
  clock.Wait(10000);
  EXPECT_EQ(hint, Preview->MarginHintWindow());
  clock.Wait(500);
  EXPECT_EQ(nullptr, Preview->MarginHintWindow()) << "gone more than ten seconds after it came";
  // Off the line nothing starts; losing the focus hides a waiting hint too.
  mouse.Move(TPoint(LeftX + 40, MidY));
  clock.Wait(1000);
  EXPECT_EQ(nullptr, Preview->MarginHintWindow());
  mouse.Move(TPoint(LeftX, MidY));
  Preview->Perform(WM_KILLFOCUS, 0, 0);
  clock.Wait(1000);
  EXPECT_EQ(nullptr, Preview->MarginHintWindow());
  // Without pohShowForMargins no hint.
  Preview->SetOptionsHint({pohShowOnScroll});
  mouse.Move(TPoint(LeftX, MidY + 20));
  clock.Wait(1000);
  EXPECT_EQ(nullptr, Preview->MarginHintWindow());
}

TEST_F(qzPreviewDragTest, AMarginHintStaysOnTheOuterSideOfItsLineAndOnTheScreen) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const TPoint p(400, 300);
  const struct {
    const char* What;
    TqzPreviewPageMargin* Margin;
    TPoint At;
    char Place;  // L left-below, A above-right, B right-below, S left of the scroll bar (no margin)
  } cases[] = {{"left", M()->Left(), p, 'L'},        {"top", M()->Top(), p, 'A'},
               {"header", M()->Header(), p, 'A'},    {"right", M()->Right(), p, 'B'},
               {"bottom", M()->Bottom(), p, 'B'},    {"footer", M()->Footer(), p, 'B'},
               {"page number", nullptr, p, 'S'},     {"right at the corner", M()->Right(), TPoint(sw - 2, sh - 2), 'B'},
               {"left at the origin", M()->Left(), TPoint(2, 2), 'L'}, {"top at the origin", M()->Top(), TPoint(2, 2), 'A'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TqzPreviewHintWindow hint(nullptr);
    hint.ActivateHint(c.At, "Left Margin: 25.4 mm", c.Margin);
    const TRect r = WindowRectOf(&hint);
    const int w = r.Width(), h = r.Height();
    TPoint want = c.At;
    switch (c.Place) {
      case 'L': want = TPoint(c.At.X - w - 5, c.At.Y + 5); break;
      case 'A': want = TPoint(c.At.X + 5, c.At.Y - h - 5); break;
      case 'B': want = TPoint(c.At.X + 5, c.At.Y + 5); break;
      case 'S': want = TPoint(c.At.X - w - GetSystemMetrics(SM_CXVSCROLL), c.At.Y); break;
    }
    want.X = std::max(0, std::min(want.X, sw - w));
    want.Y = std::max(0, std::min(want.Y, sh - h));
    EXPECT_EQ(want, r.TopLeft());
    EXPECT_GT(w, 6);
    EXPECT_GT(h, 6);
  }
  // Shown again with a shorter text elsewhere: the window keeps its anchor and never shrinks.
  TqzPreviewHintWindow hint(nullptr);
  hint.ActivateHint(p, "Left Margin: 25.4 mm", M()->Right());
  const TRect first = WindowRectOf(&hint);
  hint.ActivateHint(TPoint(100, 100), "1", M()->Right());
  EXPECT_EQ(first, WindowRectOf(&hint));
  EXPECT_EQ("1", hint.Text());
}

TEST_F(qzPreviewTest, DraggingTheThumbShowsThePagesInViewThereUntilTheScrollEnds) {
  Preview->SetScrollBars(ssVertical);
  Preview->SetPageCount(10);
  Preview->SetZoomFactor(25);  // three columns, rows 287 pixels apart from y = 6, 281 high
  Preview->SetTopPos(0);
  TqzPreviewOptionsBehavior behavior = Preview->OptionsBehavior();
  behavior.Exclude(pobThumbTracking);
  Preview->SetOptionsBehavior(behavior);
  Application->ProcessMessages();
  // A real drag of the thumb from the top of the track.
  const HWND h = Preview->Handle();
  const TRect bar = ScrollBarRect(h, SB_VERT);
  TRect wr;
  GetWindowRect(h, wr);
  const TPoint grab(wr.Left + bar.Left + 8, wr.Top + bar.Top + GetSystemMetrics(SM_CYVSCROLL) + 4);
  InputMouseMove(grab);
  InputMouseButton(grab, TInputButton::Left, true);
  Application->ProcessMessages();
  for (int step : {120, 300}) {
    const TPoint to(grab.X, grab.Y + step);
    InputMouseMove(to);
    Application->ProcessMessages();
    TScrollInfo track;
    track.fMask = SIF_TRACKPOS;
    ASSERT_TRUE(GetScrollInfo(h, SB_VERT, track));
    const int pos = track.nTrackPos;
    ASSERT_GT(pos, 0) << step;
    // The rows partly inside the client area at the thumb's position.
    int firstRow = -1, lastRow = -1;
    for (int r = 0; r < 4; ++r)
      if (6 + 287 * r - pos < 600 && 6 + 287 * r + 281 - pos > 0) {
        if (firstRow < 0) firstRow = r;
        lastRow = r;
      }
    const String expected =
        "Page:  " + IntToStr(firstRow * 3 + 1) + " - " + IntToStr(std::min(lastRow * 3 + 3, 10));
    TqzPreviewHintWindow* hint = Preview->PageNumberHintWindow();
    ASSERT_NE(nullptr, hint) << step;
    EXPECT_EQ(expected, hint->Text()) << pos;
    EXPECT_EQ(0, Preview->TopPos()) << "without thumb tracking the view stays";
    // Left of the cursor and the scroll bar's width, level with the place the hint first came.
    const TRect r = WindowRectOf(hint);
    EXPECT_EQ(grab.X - GetSystemMetrics(SM_CXVSCROLL), r.Right);
  }
  InputMouseButton(TPoint(grab.X, grab.Y + 300), TInputButton::Left, false);
  Application->ProcessMessages();
  EXPECT_GT(Preview->TopPos(), 0) << "the view jumps when the thumb is let go";
  EXPECT_EQ(nullptr, Preview->PageNumberHintWindow()) << "gone with the end of the scroll";
  Preview->SetScrollBars(ssNone);
  Preview->SetTopPos(0);
  Application->ProcessMessages();
  // Only the first page in view: its number alone.
  Preview->SetZoomFactor(100);
  Preview->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  ASSERT_NE(nullptr, Preview->PageNumberHintWindow());
  EXPECT_EQ("Page:  1", Preview->PageNumberHintWindow()->Text());
  Preview->Perform(WM_VSCROLL, SB_ENDSCROLL, 0);
  // One row of pages, or no pohShowOnScroll: no hint.
  Preview->SetPageCount(3);
  Preview->SetZoomFactor(25);
  ASSERT_EQ(1, Preview->RowCount());
  Preview->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  EXPECT_EQ(nullptr, Preview->PageNumberHintWindow());
  Preview->SetPageCount(10);
  Preview->SetOptionsHint({pohShowForMargins});
  Preview->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  EXPECT_EQ(nullptr, Preview->PageNumberHintWindow());
}

TEST_F(qzPreviewTest, AClickOnAPageOfAFormWithoutFocusOnlyActivatesIt) {
  Preview->SetPageCount(1);
  Preview->SetZoomFactor(25);
  Application->ProcessMessages();
  TEdit* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(0, 610, 100, 20);
  const TRect page = Page(0);
  const struct {
    const char* What;
    bool EditFocused;
    TPoint At;
    LRESULT Result;
  } cases[] = {{"over a page, nothing focused", false, TPoint(page.Left + 20, page.Top + 20), MA_ACTIVATEANDEAT},
               {"beside the pages", false, TPoint(page.Left - 20, page.Top + 20), MA_ACTIVATE},
               {"over a page, another control focused", true, TPoint(page.Left + 20, page.Top + 20), MA_ACTIVATE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Form->SetActiveControl(nullptr);
    if (c.EditFocused) Form->SetActiveControl(edit);
    TMouseOn(Preview).At(c.At);
    const LRESULT result =
        Preview->Perform(WM_MOUSEACTIVATE, WPARAM(Form->Handle()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(c.Result, result);
    EXPECT_TRUE(Preview->Focused()) << "the preview takes the focus in every case";
  }
}

class qzPreviewPaintTest : public qzPreviewTest {
 protected:
  void SetUp() override {
    qzPreviewTest::SetUp();
    Preview->SetPageCount(2);
    Preview->SetZoomFactor(25);
    Preview->SetSelPageIndex(0);
    M()->RestoreDefaults();
    Application->ProcessMessages();
  }

 public:
  void Content(TObject*, TCanvas* Canvas, TRect R, int Index) {
    Painted.push_back(Index);
    Canvas->Brush()->SetColor(Index == 0 ? clRed : clLime);
    Canvas->FillRect(R);
  }
  std::vector<int> Painted;
};

TEST_F(qzPreviewPaintTest, WithVisualStylesTheParentsBackgroundShowsAroundThePages) {
  Form->SetColor(clTeal);
  const TRect b = Page(1);
  struct Case {
    bool Themes, ParentBackground;
    TColor Expected;
  };
  for (const Case& c : {Case{false, true, clBtnShadow}, Case{true, false, clBtnShadow}, Case{true, true, clTeal}}) {
    TRecordingThemes themes;
    if (!c.Themes) themes.Remove();
    TControlStyle style = Preview->ControlStyle();
    if (c.ParentBackground) style.Include(csParentBackground);
    else style.Exclude(csParentBackground);
    Preview->SetControlStyle(style);
    Shoot();
    SCOPED_TRACE(testing::Message() << "themes " << c.Themes << ", parent background " << c.ParentBackground);
    EXPECT_EQ(Rgb(c.Expected), At(2, 2)) << "outside every page";
    EXPECT_EQ(Rgb(c.Expected), At(b.Left - 2, b.Top + 20)) << "left of the frame";
    EXPECT_EQ(Rgb(c.Expected), At(b.Left + 20, b.Top - 3)) << "above the frame";
    // The frame, the shadow and the page stay as they are.
    EXPECT_EQ(Rgb(clWindowText), At(b.Left - 1, b.Top + 20));
    EXPECT_EQ(Rgb(clWindowText), At(b.Right + 1, b.Top + 20));
    EXPECT_EQ(Rgb(clWindow), At(b.Left + 20, b.Top + 20));
  }
}

TEST_F(qzPreviewDragTest, WithVisualStylesTheHintWindowAsksTheWindowClassForItsRaisedEdge) {
  TqzPreviewHintWindow hint(nullptr);
  hint.ActivateHint(TPoint(100, 100), "Left Margin: 25.4 mm", M()->Right());
  TBitmap shot;
  shot.SetPixelFormat(pf32bit);
  shot.SetSize(hint.Width(), hint.Height());
  {
    TRecordingThemes themes;
    hint.PaintTo(shot.Canvas()->Handle(), 0, 0);
    std::vector<TRecordingThemeService::TCall> edges;
    for (const auto& call : themes.Service.Calls())
      if (call.Name == "DrawThemeEdge") edges.push_back(call);
    ASSERT_EQ(1u, edges.size());
    EXPECT_EQ("Window", edges[0].ClassList);
    EXPECT_EQ(hint.ClientRect(), edges[0].Rect);
  }
  // Without themes: the raised outer edge itself, the tooltip colours inside.
  hint.PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), Rgb(shot.Canvas()->Pixels(0, 5)));
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), Rgb(shot.Canvas()->Pixels(hint.Width() - 1, 5)));
  EXPECT_EQ(Rgb(clInfoBk), Rgb(shot.Canvas()->Pixels(1, hint.Height() - 2)));
}

TEST_F(qzPreviewPaintTest, PagesFramesShadowsAndTheSelectionRingSitAtTheirPixels) {
  Shoot();
  const TRect a = Page(0), b = Page(1);
  // Without a content handler the default background is the window colour.
  EXPECT_EQ(Rgb(clWindow), At(a.Left + 20, a.Top + 20));
  // The selected page: two highlight rings outside it; the other a window-text frame.
  EXPECT_EQ(Rgb(clHighlight), At(a.Left - 1, a.Top + 20));
  EXPECT_EQ(Rgb(clHighlight), At(a.Left - 2, a.Top + 20));
  EXPECT_EQ(Rgb(clWindowText), At(b.Left - 1, b.Top + 20));
  EXPECT_EQ(Rgb(clBtnShadow), At(b.Left - 2, b.Top + 20));
  // The shadow: two pixels right of and below the frame, starting two pixels down and in.
  EXPECT_EQ(Rgb(clWindowText), At(b.Right + 1, b.Top + 20));
  EXPECT_EQ(Rgb(clWindowText), At(b.Right + 2, b.Top + 20));
  EXPECT_EQ(Rgb(clBtnShadow), At(b.Right + 3, b.Top + 20));
  EXPECT_EQ(Rgb(clBtnShadow), At(b.Right + 1, b.Top - 1));
  EXPECT_EQ(Rgb(clWindowText), At(b.Left + 20, b.Bottom + 2));
  EXPECT_EQ(Rgb(clBtnShadow), At(b.Left - 1, b.Bottom + 1));
  // The space around the pages is the control's colour.
  EXPECT_EQ(Rgb(clBtnShadow), At(2, 2));
  EXPECT_EQ(Rgb(clBtnShadow), At(799, 599));
}

TEST_F(qzPreviewPaintTest, ContentAndMarginLinesAreDrawnOnThePagesInTheClipBox) {
  Preview->SetOnDrawPageContent(TqzDrawPageContentEvent(this, &qzPreviewPaintTest::Content));
  Shoot();
  EXPECT_EQ((std::vector<int>{0, 1}), Painted);
  const TRect a = Page(0);
  EXPECT_EQ(Rgb(clRed), At(a.Left + 5, a.Top + 5));
  EXPECT_EQ(Rgb(clLime), At(Page(1).Left + 5, Page(1).Top + 5));
  // The dotted left margin line of the selected page crosses the red content.
  const int x = M()->Left()->ValueToScreen(M()->Left()->Value());
  int dots = 0;
  for (int y = a.Top; y < a.Bottom; ++y) dots += At(x, y) == Rgb(clWindowText);
  EXPECT_GT(dots, a.Height() / 4);
  EXPECT_LT(dots, a.Height());
  // A clip box that holds only page 1 asks only page 1 for content.
  Painted.clear();
  Shot.SetSize(Preview->Width(), Preview->Height());
  HDC dc = Shot.Canvas()->Handle();
  IntersectClipRect(dc, Page(1).Left, Page(1).Top, Page(1).Right, Page(1).Bottom);
  Preview->PaintTo(dc, 0, 0);
  EXPECT_EQ((std::vector<int>{1}), Painted);
}

TEST_F(qzPreviewPaintTest, AWideSelectionFrameLiesOneRingOutsideAndTheRestInside) {
  Preview->SetSelectionFrameWidth(4);
  Shoot();
  const TRect a = Page(0);
  for (int dx : {-1, 0, 1, 2}) EXPECT_EQ(Rgb(clHighlight), At(a.Left + dx, a.Top + 30)) << dx;
  EXPECT_EQ(Rgb(clWindow), At(a.Left + 3, a.Top + 30));
  EXPECT_NE(Rgb(clHighlight), At(a.Left - 2, a.Top + 30));
}

TEST_F(qzPreviewPaintTest, NoPagesShowTheTextAndUltraFlatIsLighter) {
  Preview->SetPageCount(0);
  Shoot();
  int white = 0;
  for (int y = 250; y < 350; ++y)
    for (int x = 200; x < 600; ++x) white += At(x, y) == Rgb(clWindow);
  EXPECT_GT(white, 20);
  EXPECT_EQ(Rgb(clBtnShadow), At(5, 5));
  Preview->SetLookAndFeel(plfUltraFlat);
  const TColorRef shadow = Rgb(clBtnShadow), light = Rgb(Preview->GetDefaultColor());
  EXPECT_EQ(GetRValue(shadow) + (255 - GetRValue(shadow)) / 3, GetRValue(light));
  EXPECT_EQ(GetBValue(shadow) + (255 - GetBValue(shadow)) / 3, GetBValue(light));
}

TEST_F(qzPreviewPaintTest, TheNoPagesTextTravelsInFormStreamsEvenWhenEmpty) {
  auto roundTrip = [](TCustomqzPreview* ASource, TCustomqzPreview* ATarget) {
    TMemoryStream stream;
    {
      TWriter writer(&stream);
      writer.WriteProperties(ASource);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperties(ATarget);
  };
  const struct {
    bool Assign;
    const char* Text;
    const char* Expect;
  } cases[] = {{false, "", "There are no pages to display"}, {true, "Keine Seiten", "Keine Seiten"}, {true, "", ""}};
  for (const auto& c : cases) {
    TTestPreview source(nullptr), target(nullptr);
    if (c.Assign) source.SetNoPagesText(c.Text);
    roundTrip(&source, &target);
    EXPECT_EQ(target.NoPagesText(), c.Expect) << c.Text;
    EXPECT_EQ(target.IsNoPagesTextAssigned(), c.Assign) << c.Text;
  }
  // A control read with the flag alone shows no text over its empty client area.
  TTestPreview empty(nullptr);
  empty.SetNoPagesText("");
  roundTrip(&empty, Preview);
  Preview->SetPageCount(0);
  Shoot();
  int white = 0;
  for (int y = 250; y < 350; ++y)
    for (int x = 200; x < 600; ++x) white += At(x, y) == Rgb(clWindow);
  EXPECT_EQ(white, 0);
}

TEST_F(qzPreviewTest, FlatLooksFrameTheControlWithOneSunkenRingOfTheirOwn) {
  Preview->SetBorderStyle(bsSingle);
  Preview->SetPageCount(3);
  const struct {
    TqzPreviewLookAndFeel Look;
    TColor BottomRight;
  } cases[] = {{plfFlat, clBtnHighlight}, {plfUltraFlat, clBtnShadow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Look);
    Preview->SetLookAndFeel(c.Look);
    Preview->SetScrollBars(ssNone);
    Application->ProcessMessages();
    EXPECT_EQ(2, Preview->Width() - Preview->ClientWidth()) << "one pixel on every side";
    EXPECT_EQ(2, Preview->Height() - Preview->ClientHeight());
    SendMessage(Preview->Handle(), WM_NCPAINT, 1, 0);
    HDC dc = GetWindowDC(Preview->Handle());
    const int w = Preview->Width(), h = Preview->Height();
    EXPECT_EQ(GetPixel(dc, 0, h / 2), ColorToRGB(clBtnShadow)) << "left";
    EXPECT_EQ(GetPixel(dc, w / 2, 0), ColorToRGB(clBtnShadow)) << "top";
    EXPECT_EQ(GetPixel(dc, w - 1, h / 2), ColorToRGB(c.BottomRight)) << "right";
    EXPECT_EQ(GetPixel(dc, w / 2, h - 1), ColorToRGB(c.BottomRight)) << "bottom";
    ReleaseDC(Preview->Handle(), dc);
    // With both scroll bars the corner between them in the face colour.
    Preview->SetScrollBars(ssBoth);
    Application->ProcessMessages();
    SendMessage(Preview->Handle(), WM_NCPAINT, 1, 0);
    dc = GetWindowDC(Preview->Handle());
    const int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(GetPixel(dc, w - 1 - sx / 2, h - 1 - sy / 2), ColorToRGB(clBtnFace));
    ReleaseDC(Preview->Handle(), dc);
  }
  // Without a border the flat looks draw no frame.
  Preview->SetBorderStyle(bsNone);
  Preview->SetScrollBars(ssNone);
  Application->ProcessMessages();
  EXPECT_EQ(Preview->Width(), Preview->ClientWidth());
}

TEST_F(qzPreviewTest, KeysSelectPagesScrollAndZoom) {
  Preview->SetPageCount(7);
  Preview->SetZoomFactor(25);  // three columns
  ASSERT_EQ(3, Preview->ColCount());
  Preview->Key(VK_DOWN);
  EXPECT_EQ(3, Preview->SelPageIndex());
  Preview->Key(VK_RIGHT);
  EXPECT_EQ(4, Preview->SelPageIndex());
  Preview->Key(VK_DOWN);  // row 2 holds page 6 only: 4 + 3 = 7 does not exist
  EXPECT_EQ(6, Preview->SelPageIndex());
  Preview->Key(VK_DOWN);
  EXPECT_EQ(6, Preview->SelPageIndex());
  Preview->Key(VK_HOME);
  EXPECT_EQ(0, Preview->SelPageIndex());
  Preview->Key(VK_HOME);
  EXPECT_EQ(0, Preview->SelPageIndex());
  Preview->Key(VK_LEFT);
  EXPECT_EQ(0, Preview->SelPageIndex());
  Preview->Key(VK_END);
  EXPECT_EQ(6, Preview->SelPageIndex());
  Preview->Key(VK_NEXT);
  EXPECT_EQ(6, Preview->SelPageIndex());
  Preview->Key(VK_PRIOR);
  EXPECT_EQ(5, Preview->SelPageIndex());
  Preview->Key(VK_UP, {ssAlt});
  EXPECT_EQ(35, Preview->ZoomFactor());
  Preview->Key(VK_DOWN, {ssAlt});
  EXPECT_EQ(25, Preview->ZoomFactor());
  Preview->Key(VK_ADD, {ssCtrl});
  EXPECT_EQ(35, Preview->ZoomFactor());
  Preview->Key(VK_RETURN);
  EXPECT_EQ(100, Preview->ZoomFactor());
  Preview->Key(VK_RETURN);
  EXPECT_EQ(35, Preview->ZoomFactor());
}

TEST_F(qzPreviewTest, ATouchpadsSmallWheelDeltasAddUpToOneStep) {
  Preview->SetPageCount(3);  // at 100 % the pages reach far below
  Preview->SetTopPos(0);
  const TPoint screen = Preview->ClientToScreen(TPoint(100, 100));
  auto wheel = [&](int delta, Word keys = 0) {
    Preview->Perform(WM_MOUSEWHEEL, MAKEWPARAM(keys, Word(short(delta))), MAKELPARAM(screen.X, screen.Y));
  };
  for (int i = 0; i < 3; ++i) wheel(-30);
  EXPECT_EQ(0, Preview->TopPos());
  wheel(-30);
  EXPECT_EQ(30, Preview->TopPos());
  wheel(-240);
  EXPECT_EQ(90, Preview->TopPos());
  wheel(120);
  EXPECT_EQ(60, Preview->TopPos());
  // With Ctrl the wheel zooms by the zoom step.
  wheel(120, MK_CONTROL);
  EXPECT_EQ(110, Preview->ZoomFactor());
  // Without pages the wheel does nothing.
  Preview->SetPageCount(0);
  wheel(120, MK_CONTROL);
  EXPECT_EQ(110, Preview->ZoomFactor());
}

TEST_F(qzPreviewTest, ScrollBarMessagesMoveByLinesPagesAndThumb) {
  Preview->SetPageCount(3);
  Preview->SetTopPos(0);
  Preview->SetLeftPos(0);
  Preview->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(30, Preview->TopPos());
  Preview->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(630, Preview->TopPos());
  Preview->Perform(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(600, Preview->TopPos());
  // Thumb tracking follows the thumb; the final position message is ignored then.
  Preview->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(0, Preview->LeftPos());
}

TEST_F(qzPreviewTest, StoredOptionsComeBackAndReadingCreatesNoKey) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("hive") + "user");
  const String key = "Software\\Korvada\\Test\\Preview";
  Preview->LoadFromRegistry(key + "\\Missing");
  {
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(key + "\\Missing"));
  }
  Preview->SetPageCount(4);
  Preview->SetZoomStep(7);
  Preview->SetMarginColor(clRed);
  Preview->SetMeasurementUnits(pmuCentimeters);
  Preview->SetOrientation(ppoLandscape);
  Preview->SetOptionsHint({pohShowOnScroll});
  Preview->SetPageXYCount(2, 1);
  Preview->SaveToRegistry(key);
  auto* other = new TTestPreview(Form);
  other->SetParent(Form);
  other->SetBounds(0, 0, 800, 600);
  other->SetPageCount(4);
  other->LoadFromRegistry(key);
  EXPECT_EQ(7, other->ZoomStep());
  EXPECT_EQ(clRed, other->MarginColor());
  EXPECT_EQ(pmuCentimeters, other->MeasurementUnits());
  EXPECT_EQ(ppoLandscape, other->Orientation());
  EXPECT_EQ(TqzPreviewOptionsHint{pohShowOnScroll}, other->OptionsHint());
  EXPECT_EQ(pzmPages, other->ZoomMode());
  EXPECT_EQ(2, other->PageXCount());
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
}

TEST(qzAnchorScrollTest, DirectionAndSpeedFollowTheMouseAroundTheAnchor) {
  const TPoint anchor(500, 500);
  const TRect screen(0, 0, 1000, 1000);
  struct TCase {
    int X, Y;
    bool H, V;
    int Direction, Speed;
  } cases[] = {
      {500, 500, true, true, 0, 0},   {510, 505, true, true, 0, 0},  // inside the dead zone
      {530, 500, true, true, 3, 4},   {600, 500, true, true, 3, 12},  {500, 400, true, true, 2, 12},
      {400, 500, true, true, 1, 12},  {500, 530, true, true, 4, 4},   {600, 400, true, true, 6, 12},
      {400, 400, true, true, 5, 12},  {600, 600, true, true, 7, 12},  {400, 600, true, true, 8, 12},
      // Only one way can scroll: the dead zone spans the screen the other way, a diagonal keeps its part.
      {505, 100, true, false, 0, 0},  {600, 400, true, false, 3, 12}, {400, 600, true, false, 1, 12},
      {100, 505, false, true, 0, 0},  {600, 400, false, true, 2, 12}, {400, 600, false, true, 4, 12},
  };
  for (const TCase& c : cases) {
    const TqzAnchorScrollStep step = qzAnchorScrollDirection(TPoint(c.X, c.Y), anchor, 28, c.H, c.V, screen);
    EXPECT_EQ(c.Direction, step.Direction) << c.X << "," << c.Y << " " << c.H << c.V;
    EXPECT_EQ(c.Speed, step.Speed) << c.X << "," << c.Y << " " << c.H << c.V;
  }
}

class TCountingPreview : public TqzPreview {
 public:
  using TqzPreview::TqzPreview;
  int LinesDown = 0, EndAfter = 2;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_VSCROLL && LOWORD(Message.WParam) == SB_LINEDOWN && ++LinesDown == EndAfter)
      PostMessage(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    TqzPreview::WndProc(Message);
  }
};

TEST(qzAnchorScrollTest, ScrollsTowardsTheMouseUntilEscAndThenLetsTheCaptureGo) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 820, 640);
  auto* preview = new TCountingPreview(&form);
  preview->SetParent(&form);
  preview->SetBounds(0, 0, 800, 600);
  preview->SetPageCount(3);
  form.Show();
  Application->ProcessMessages();
  preview->SetTopPos(0);
  ASSERT_TRUE(preview->CanScrollVert());
  const TPoint centre = preview->ClientToScreen(TPoint(400, 300));
  SetCursorPos(centre.X, centre.Y);
  // Esc at once: the mode ends without a step.
  PostMessage(preview->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  preview->StartAnchorScrolling();
  EXPECT_EQ(0, preview->TopPos());
  EXPECT_NE(preview->Handle(), GetCapture());
  // Down moves the cursor 10 pixels each: 50 pixels below the anchor scroll down.
  for (int i = 0; i < 5; ++i) PostMessage(preview->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  preview->StartAnchorScrolling();
  EXPECT_EQ(2, preview->LinesDown);
  EXPECT_EQ(60, preview->TopPos());
  EXPECT_NE(preview->Handle(), GetCapture());
}

}  // namespace

namespace {

TEST(qzPreviewResources, TheStartUpPutsFifteenDrawnCursorsIntoTheScreensTable) {
  const TqzPreviewCursors& c = qzPreviewCursors();
  const struct {
    TCursor Id;
    DWORD X, Y;
  } cases[] = {{c.MarginsMoveHorz, 15, 15}, {c.MarginsMoveVert, 15, 15}, {c.ZoomIn, 11, 11}, {c.ZoomOut, 11, 11},
               {c.ScrollFull, 15, 15},      {c.ScrollHorz, 15, 15},      {c.ScrollVert, 15, 15}, {c.Wheel[0], 15, 15},
               {c.Wheel[1], 15, 15},        {c.Wheel[2], 15, 15},        {c.Wheel[3], 15, 15}, {c.Wheel[4], 15, 15},
               {c.Wheel[5], 15, 15},        {c.Wheel[6], 15, 15},        {c.Wheel[7], 15, 15}};
  std::set<TCursor> ids;
  for (const auto& k : cases) {
    EXPECT_GE(k.Id, 100) << "from slot 100 upward";
    ids.insert(k.Id);
    HCURSOR cursor = Screen->Cursors(k.Id);
    ASSERT_NE(cursor, Screen->Cursors(crDefault)) << k.Id;
    TIconInfo info;
    ASSERT_TRUE(GetIconInfo(cursor, info)) << k.Id << " is a drawn cursor";
    EXPECT_EQ(info.xHotspot, k.X) << k.Id;
    EXPECT_EQ(info.yHotspot, k.Y) << k.Id;
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  EXPECT_EQ(ids.size(), 15u) << "each its own slot";
}

TEST(qzPreviewResources, TheAnchorBitmapsAreRoundMarksWithTheirArrows) {
  const struct {
    const char* Name;
    bool Horizontal, Vertical;
  } cases[] = {{"IDB_QZPSPREVIEW_ANCHORSCROLLFULL", true, true},
               {"IDB_QZPSPREVIEW_ANCHORSCROLLHORZ", true, false},
               {"IDB_QZPSPREVIEW_ANCHORSCROLLVERT", false, true}};
  for (const auto& k : cases) {
    TBitmap b;
    b.LoadFromResourceName(k.Name);
    ASSERT_EQ(b.Width(), 31) << k.Name;
    ASSERT_EQ(b.Height(), 31) << k.Name;
    const TColorRef face = Rgb(b.Canvas()->Pixels(0, 0));
    // An arrow head 8 pixels out from the centre where scrolling can go, none elsewhere.
    EXPECT_EQ(Rgb(b.Canvas()->Pixels(7, 15)) != face, k.Horizontal) << k.Name;
    EXPECT_EQ(Rgb(b.Canvas()->Pixels(23, 15)) != face, k.Horizontal) << k.Name;
    EXPECT_EQ(Rgb(b.Canvas()->Pixels(15, 7)) != face, k.Vertical) << k.Name;
    EXPECT_EQ(Rgb(b.Canvas()->Pixels(15, 23)) != face, k.Vertical) << k.Name;
    EXPECT_NE(Rgb(b.Canvas()->Pixels(15, 15)), face) << "the anchor's centre";
  }
}

TEST_F(qzPreviewDragTest, TheControlsOwnHintWaitsWhileALineIsDraggedAndOnlyAnAutomaticMenuHidesTheHints) {
  THintInfo info{};
  auto hintAllowed = [&] { return Preview->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0; };
  EXPECT_TRUE(hintAllowed());
  TMouseOn mouse(Preview);
  mouse.Press(TPoint(LeftX, MidY));
  ASSERT_EQ(M()->Left(), Preview->DraggingMargin());
  EXPECT_FALSE(hintAllowed()) << "while the line is dragged";
  mouse.Release(TPoint(LeftX, MidY));
  EXPECT_TRUE(hintAllowed());
  // A right-button release hides the margin hint only where a menu pops up by itself.
  TScriptedMenuService menus;
  SetMenuService(&menus);
  TPopupMenu menu(nullptr);
  menu.Items()->Add(NewItem("Eintrag", 0, false, true, TNotifyEvent()));
  Preview->SetPopupMenu(&menu);
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    menu.SetAutoPopup(automatic);
    TClockScope clock;
    mouse.Move(TPoint(LeftX, MidY + 5 + int(automatic)));
    clock.Wait(500);
    ASSERT_NE(nullptr, Preview->MarginHintWindow());
    menus.Close();
    Preview->Perform(WM_RBUTTONUP, 0, MAKELPARAM(LeftX, MidY));
    EXPECT_EQ(Preview->MarginHintWindow() == nullptr, automatic);
    Preview->HideHints();
  }
  Preview->SetPopupMenu(nullptr);
  SetMenuService(nullptr);
}

TEST_F(qzPreviewTest, MarginCaptionsTravelInFormStreamsAndASideTakesAnotherMarginsContents) {
  TTestPreview source(nullptr), target(nullptr);
  source.Margins()->Left()->SetCaption("Linker Rand");
  source.Margins()->Header()->SetCaption("");
  source.Margins()->Footer()->SetCaption(source.Margins()->Footer()->GetDefaultCaption());  // the default: no change
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(&source);
  }
  stream.SetPosition(0);
  TReader reader(&stream);
  reader.ReadProperties(&target);
  TqzPreviewPageMargins* m = target.Margins();
  EXPECT_TRUE(m->Left()->IsCaptionAssigned());
  EXPECT_EQ(m->Left()->GetCaption(), "Linker Rand");
  EXPECT_TRUE(m->Header()->IsCaptionAssigned()) << "an assigned empty caption";
  EXPECT_EQ(m->Header()->GetCaption(), "");
  for (TqzPreviewPageMargin* side : {m->Top(), m->Right(), m->Bottom(), m->Footer()}) {
    EXPECT_FALSE(side->IsCaptionAssigned()) << side->GetDefaultCaption();
    EXPECT_EQ(side->GetCaption(), side->GetDefaultCaption());
  }
  // Assigning a side copies enabled state, limits, value and visibility, not the caption.
  TqzPreviewPageMargins* own = Preview->Margins();
  own->Right()->SetMaxValue(400);
  own->Right()->SetValue(321);
  own->Right()->SetVisible(false);
  own->SetLeft(own->Right());
  EXPECT_EQ(own->Left()->Value(), 321);
  EXPECT_EQ(own->Left()->MaxValue(), 400);
  EXPECT_FALSE(own->Left()->Visible());
  EXPECT_EQ(own->Left()->GetCaption(), own->Left()->GetDefaultCaption());
  own->SetFooter(nullptr);  // nothing to take
}

}  // namespace
