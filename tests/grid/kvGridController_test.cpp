// The view controller's mouse dispatch to the cells, the platform drag that
// the site hands on to it, cell hints on the fake clock with the hint
// window's place and size in pixels and an MDI frame's hints, and the moving
// object: its picture and arrows as overlay windows, the bands a move
// uncovers, the arrows' places and polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/kvControls.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/WinUser.h"
#include "tests/support/MouseMessages.h"

namespace {

// The size a test gives every hint text on one line; none: the window measures.
TSize gMeasuredTextSize;

// A hint window that counts how often it was shown and notes the width it
// measured a text at; with a size set for the texts it wraps them at that
// width into as many lines as they need.
class TCountingHintWindow : public THintWindow {
  DECLARE_CLASS(TCountingHintWindow, THintWindow)
 public:
  explicit TCountingHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  void ActivateHint(TRect Rect, const String& AHint) override {
    ++activations;
    THintWindow::ActivateHint(Rect, AHint);
  }
  TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override {
    maxWidth = MaxWidth;
    if (gMeasuredTextSize.cx <= 0) return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
    const int width = std::min<int>(MaxWidth, gMeasuredTextSize.cx);
    const int lines = (gMeasuredTextSize.cx + width - 1) / width;
    return TRect(0, 0, width + 6, lines * gMeasuredTextSize.cy + 6);
  }
  int activations = 0;
  int maxWidth = 0;
};
IMPLEMENT_CLASS(TCountingHintWindow)

class TDispatchHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TDispatchHitTest, TkvCustomGridViewHitTest)
 public:
  TDispatchHitTest() = default;
  int GetHitTestCode() const override { return 1001; }
};
IMPLEMENT_CLASS(TDispatchHitTest)

// A cell that counts what reaches it.
class TDispatchCell : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TDispatchCell, TkvCustomGridViewCellViewInfo)
 public:
  using TkvCustomGridViewCellViewInfo::TkvCustomGridViewCellViewInfo;
  ~TDispatchCell() override { ReleaseBeforeDestruction(); }
  TClass GetHitTestClass() override { return TDispatchHitTest::StaticClass(); }
  bool CaptureMouseOnPress() override { return true; }
  bool GetHotTrack() override { return true; }
  void Click() override { ++clicks; }
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override {
    ++downs;
    return TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  }
  bool MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) override {
    ++moves;
    return TkvCustomGridViewCellViewInfo::MouseMove(AHitTest, AShift);
  }
  int clicks = 0, downs = 0, moves = 0;
};
IMPLEMENT_CLASS(TDispatchCell)

// A view info with two cells side by side.
class TDispatchViewInfo : public TkvCustomGridViewInfo {
  DECLARE_CLASS(TDispatchViewInfo, TkvCustomGridViewInfo)
 public:
  explicit TDispatchViewInfo(TkvCustomGridView* AView) : TkvCustomGridViewInfo(AView) { CreateViewInfos(); }
  ~TDispatchViewInfo() override { BeforeDestruction(); }
  void CreateViewInfos() override {
    for (auto& cell : cells) cell = std::make_unique<TDispatchCell>(this);
  }
  void DestroyViewInfos(bool) override {
    for (auto& cell : cells) cell.reset();
  }
  void CalculateContent() override {
    cells[0]->CalculateInRect(TRect(0, 0, 50, 20));
    cells[1]->CalculateInRect(TRect(50, 0, 100, 20));
  }
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override {
    for (auto& cell : cells)
      if (cell && cell->Calculated())
        if (TkvCustomGridHitTest* hitTest = cell->GetHitTest(P)) return hitTest;
    return TkvCustomGridViewInfo::GetHitTest(P);
  }
  std::unique_ptr<TDispatchCell> cells[2];
};
IMPLEMENT_CLASS(TDispatchViewInfo)

class THintController : public TkvCustomGridController {
  DECLARE_CLASS(THintController, TkvCustomGridController)
 public:
  using TkvCustomGridController::TkvCustomGridController;
  TComponentClass GetHintWindowClass() const override { return TCountingHintWindow::StaticClass(); }
};
IMPLEMENT_CLASS(THintController)

class TDispatchView : public TkvCustomGridView {
  DECLARE_CLASS(TDispatchView, TkvCustomGridView)
 public:
  explicit TDispatchView(TComponent* AOwner) : TkvCustomGridView(AOwner, Classes()) {}
  TDispatchView(TComponent* AOwner, const TkvGridViewClasses& AClasses) : TkvCustomGridView(AOwner, AClasses) {}
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes;
    classes.Controller = THintController::StaticClass();
    classes.ViewInfo = TDispatchViewInfo::StaticClass();
    return classes;
  }
  TDispatchViewInfo* Info() const { return static_cast<TDispatchViewInfo*>(ViewInfo()); }
};
IMPLEMENT_CLASS(TDispatchView)

struct ControllerFixture : ::testing::Test {
  TManualClock clock{45000.0, 1000000};
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TDispatchView* view = nullptr;

  void SetUp() override {
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 400, 300);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(kvcbsNone);
    grid->SetBounds(0, 0, 300, 200);
    view = MakeView();
    view->SetParentComponent(grid);
    auto* level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    form->Show();
    Application->ProcessMessages();
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    SetClock(nullptr);
  }
  virtual TDispatchView* MakeView() { return new TDispatchView(form); }
  TkvGridSite* Site() const { return view->GetSite(); }
  void CursorAt(const TPoint& P) {
    const TPoint s = Site()->ClientToScreen(P);
    SetCursorPos(s.X, s.Y);
  }
  void Tick(UInt64 ms) {
    for (UInt64 done = 0; done < ms; done += 10) {
      clock.Advance(10);
      ProcessTimers();
    }
  }
};

TEST_F(ControllerFixture, TheCellsTakeTheMouseFromTheSite) {
  ASSERT_EQ(Site()->Parent(), grid);
  TDispatchCell* first = view->Info()->cells[0].get();
  TDispatchCell* second = view->Info()->cells[1].get();
  TMouseOn mouse(Site());
  mouse.Press(TPoint(10, 10));
  EXPECT_EQ(first->downs, 1);
  EXPECT_EQ(first->State(), gcsPressed);
  EXPECT_EQ(view->Controller()->MouseCaptureCell(), first) << "the pressed cell holds the capture";
  mouse.Move(TPoint(60, 10));
  EXPECT_EQ(second->moves, 0) << "a captured cell takes the moves wherever they are";
  EXPECT_GT(first->moves, 0);
  mouse.Move(TPoint(20, 10));
  mouse.Release(TPoint(20, 10));
  EXPECT_EQ(first->clicks, 1) << "released where it was pressed";
  EXPECT_EQ(view->Controller()->MouseCaptureCell(), nullptr);

  Site()->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(70, 10));
  EXPECT_EQ(second->State(), gcsHot) << "without a capture the cell under the mouse takes the move";
  Site()->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(70, 10));
  EXPECT_TRUE(view->Controller()->IsDoubleClick());
}

TEST_F(ControllerFixture, AHintShowsOnceHidesWithinAHundredMillisecondsAndLeavesNothingBehind) {
  TkvCustomGridController* controller = view->Controller();
  TDispatchCell* cell = view->Info()->cells[0].get();
  CursorAt(TPoint(10, 10));
  ASSERT_TRUE(controller->CanShowHint());
  const TRect area(0, 0, 50, 20), text(2, 2, 48, 18);
  controller->ShowHint(area, text, cell, nullptr, false, "Ein langer Text");
  auto* window = dynamic_cast<TCountingHintWindow*>(controller->HintWindow());
  ASSERT_NE(window, nullptr) << "a window of the controller's hint window class";
  EXPECT_TRUE(window->IsHintShowing());
  EXPECT_EQ(window->activations, 1);
  ASSERT_NE(controller->HintCheckTimer(), nullptr);
  const TRect bounds = window->BoundsRect();
  const TPoint origin = Site()->ClientToScreen(text.TopLeft());
  EXPECT_LE(bounds.Left, origin.X);
  EXPECT_LE(bounds.Top, origin.Y);

  controller->ShowHint(area, text, cell, nullptr, false, "Ein langer Text");
  EXPECT_EQ(window->activations, 1) << "the same text at the same place is not shown again";
  // The tracked area: the hint cell's own test.
  EXPECT_TRUE(controller->PointInTrackedArea(TPoint(40, 10)));
  EXPECT_FALSE(controller->PointInTrackedArea(TPoint(60, 10)));
  controller->ShowHint(area, TRect(3, 2, 48, 18), cell, nullptr, false, "Ein langer Text");
  EXPECT_EQ(window->activations, 2) << "another place shows it again";

  // Another form becomes the active one: the check hides the hint on its next tick.
  auto* other = new TForm(nullptr);
  other->SetBounds(600, 100, 100, 100);
  other->Show();
  Application->ProcessMessages();
  ASSERT_EQ(Screen->ActiveForm(), other);
  Tick(100);
  EXPECT_FALSE(window->IsHintShowing()) << "hidden within 100 ms";
  EXPECT_EQ(controller->HintCheckTimer(), nullptr) << "the timer freed itself in its own tick";
  EXPECT_EQ(controller->HintCellViewInfo(), nullptr);
  delete other;
  form->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(Screen->ActiveForm(), form);

  // The mouse leaves the hint's area: the tracking hides it.
  CursorAt(TPoint(10, 10));
  ASSERT_TRUE(controller->CanShowHint());
  controller->ShowHint(area, text, cell, nullptr, false, "Ein langer Text");
  ASSERT_TRUE(window->IsHintShowing());
  CursorAt(TPoint(150, 100));
  Tick(100);
  EXPECT_FALSE(window->IsHintShowing()) << "leaving the area hides it";
  EXPECT_EQ(controller->HintCheckTimer(), nullptr);
  EXPECT_EQ(controller->HintWindow(), window) << "the window is kept for the next hint";

  // Without a cell the hint's area is tracked, without one the site's client area.
  CursorAt(TPoint(10, 10));
  controller->ShowHint(TRect(0, 0, 30, 20), text, nullptr, nullptr, false, "Ein anderer Text");
  EXPECT_TRUE(controller->PointInTrackedArea(TPoint(20, 10)));
  EXPECT_FALSE(controller->PointInTrackedArea(TPoint(40, 10)));
  controller->HideHint();
  EXPECT_TRUE(controller->PointInTrackedArea(TPoint(40, 10)));
  EXPECT_FALSE(controller->PointInTrackedArea(TPoint(-1, 10)));
}

// The hint window's place and size, in pixels: the text's own rectangle as
// the window measures it, less the six and two pixels of its margins, put at
// the text bounds' top-left corner on the screen, grown by the window's
// border and two pixels on every side, four pixels off its bottom, and kept
// on the desktop. A single line is measured without a width limit, several
// lines at the width of the text bounds.
TEST_F(ControllerFixture, TheHintWindowSitsOnTheTextWithTheSizeOfItsText) {
  TkvCustomGridController* controller = view->Controller();
  TDispatchCell* cell = view->Info()->cells[0].get();
  CursorAt(TPoint(10, 10));
  ASSERT_TRUE(controller->CanShowHint());
  const TRect area(0, 0, 50, 20), text(2, 2, 48, 18);
  ASSERT_EQ(Site()->ClientToScreen(text.TopLeft()), TPoint(102, 102));
  struct Case {
    const char* what;
    TRect textBounds;
    bool multiLine;
    int maxWidth;  // what the window is asked to measure with
    TRect bounds;  // where the window shows
  } cases[] = {
      {"one line", text, false, 107374182, TRect(99, 99, 205, 121)},
      {"the same again", text, false, 107374182, TRect(99, 99, 205, 121)},
      {"several lines, three of them", text, true, 46, TRect(99, 99, 151, 153)},
      {"elsewhere", TRect(20, 40, 60, 56), false, 107374182, TRect(117, 137, 223, 159)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller->HideHint();
    gMeasuredTextSize = TSize(100, 16);
    controller->ShowHint(area, c.textBounds, cell, nullptr, c.multiLine, "Ein langer Text");
    auto* window = dynamic_cast<TCountingHintWindow*>(controller->HintWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->maxWidth, c.maxWidth);
    EXPECT_EQ(window->BoundsRect(), c.bounds);
  }
  // Near the desktop's right edge the window moves left, keeping its size.
  TRect work;
  GetMonitorWorkArea(TPoint(102, 102), work);
  const int left = work.Right - 50 - Site()->ClientOrigin().X;
  controller->HideHint();
  controller->ShowHint(area, TRect(left, 2, left + 40, 18), cell, nullptr, false, "Ein langer Text");
  EXPECT_EQ(controller->HintWindow()->BoundsRect(), TRect(work.Right - 106, 99, work.Right, 121));
  controller->HideHint();
  gMeasuredTextSize = TSize();
}

// The hint of a grid on an MDI frame shows while the application is active,
// though the frame is not the active form; on another form it does not.
TEST_F(ControllerFixture, AnMdiFrameShowsHintsWhileTheApplicationIsActive) {
  TkvCustomGridController* controller = view->Controller();
  CursorAt(TPoint(10, 10));
  ASSERT_TRUE(controller->CanShowHint()) << "the grid's form is active";
  auto* other = new TForm(nullptr);
  other->SetBounds(600, 100, 100, 100);
  other->Show();
  Application->ProcessMessages();
  ASSERT_EQ(Screen->ActiveForm(), other);
  EXPECT_FALSE(controller->CanShowHint()) << "another form is active";
  form->SetFormStyle(fsMDIForm);
  EXPECT_TRUE(controller->CanShowHint()) << "an MDI frame while the application is active";
  struct TInactive : TAppActiveService {
    bool IsAppActive() const override { return false; }
  } inactive;
  SetAppActiveService(&inactive);
  EXPECT_FALSE(controller->CanShowHint()) << "not while the application is inactive";
  SetAppActiveService(nullptr);
  form->SetFormStyle(fsNormal);
  delete other;
}

// ---------------------------------------------------------------------------
// The moving object
// ---------------------------------------------------------------------------

class TTestMovingObject : public TkvCustomGridMovingObject {
  DECLARE_CLASS(TTestMovingObject, TkvCustomGridMovingObject)
 public:
  explicit TTestMovingObject(TkvControl* AControl) : TkvCustomGridMovingObject(AControl) {}
  bool CanRemove() override { return canRemove; }
  void GetArrowAreaBounds(int, TRect& R) override { R = area; }
  TCustomListBox* GetSourceListBox() override { return nullptr; }
  bool IsSourceListBox() override { return false; }
  bool CanDropHere() override { return canDrop; }
  TkvCustomGridCellViewInfo* GetSourceCellViewInfo() override { return source; }
  TCursor Cursor(bool Accepted) { return CursorFor(Accepted); }
  bool canRemove = false;
  bool canDrop = true;
  TRect area{40, 30, 90, 60};
  TkvCustomGridCellViewInfo* source = nullptr;
};
IMPLEMENT_CLASS(TTestMovingObject)

TEST_F(ControllerFixture, TheMovingPictureAndTheArrowsAreOverlayWindows) {
  TTestMovingObject moving(Site());
  moving.source = view->Info()->cells[1].get();
  moving.InitFromHitTest(TPoint(75, 10), nullptr);
  CursorAt(TPoint(75, 10));
  moving.Init();
  ASSERT_NE(moving.DragImage(), nullptr);
  EXPECT_EQ(moving.DragImage()->Width(), 50) << "the picture has the source cell's size";
  EXPECT_EQ(moving.DragImage()->Height(), 20);
  EXPECT_EQ(moving.HotSpot(), TPoint(25, 10)) << "held where the press was";

  bool accepted = true;
  moving.Move(TPoint(75, 10), accepted);
  const TOverlayWindow* image = moving.DragImageWindow();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Visible());
  EXPECT_EQ(image->Alpha(), 180);
  EXPECT_EQ(image->Position(), Site()->ClientToScreen(TPoint(50, 0)));

  ASSERT_TRUE(moving.ArrowsVisible());
  for (int i = 0; i < 2; ++i) {
    const TOverlayWindow* arrow = moving.ArrowWindow(i);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->Visible());
    EXPECT_EQ(arrow->Alpha(), 255);
    TRect r;
    moving.GetArrowBounds(1 + 2 * i, r);
    EXPECT_EQ(arrow->BoundsRect(), r);
    TBitmap picture;
    arrow->GetBitmap(&picture);
    // Lime inside the black outline; the corners are see-through.
    const int inside = i == 0 ? 1 : 7, edge = i == 0 ? 0 : 8;
    EXPECT_EQ(picture.ScanLine(inside)[5], 0xFF00FF00u) << "inside arrow " << i;
    EXPECT_EQ(picture.ScanLine(edge)[3], 0xFF000000u) << "outline of arrow " << i;
    EXPECT_EQ(picture.ScanLine(edge)[0] >> 24, 0u) << "corner of arrow " << i;
  }
  EXPECT_EQ(WindowFromPoint(Site()->ClientToScreen(TPoint(75, 10))), Site()->Handle()) << "the overlays take no input";

  // One pixel further: the picture moves by one pixel.
  CursorAt(TPoint(76, 10));
  moving.Move(TPoint(76, 10), accepted);
  EXPECT_EQ(image->Position(), Site()->ClientToScreen(TPoint(51, 0)));

  moving.SetDirty(true);
  EXPECT_FALSE(image->Visible()) << "a paint of the view takes both off first";
  EXPECT_FALSE(moving.ArrowWindow(0)->Visible());
  moving.SetDirty(false);
  EXPECT_TRUE(image->Visible());

  moving.canDrop = false;
  moving.HideBeforeScroll();
  moving.ShowAfterScroll();
  EXPECT_FALSE(moving.ArrowsVisible()) << "no arrows where nothing may be dropped";
  EXPECT_TRUE(moving.ImageVisible());

  EXPECT_EQ(moving.Cursor(true), crArrow);
  EXPECT_EQ(moving.Cursor(false), crkvGridNoDrop);
  moving.canRemove = true;
  EXPECT_EQ(moving.Cursor(false), crkvGridRemove);

  moving.Finish(true);
  EXPECT_EQ(moving.DragImageWindow(), nullptr) << "the picture goes with the operation";
  EXPECT_EQ(moving.DragImage(), nullptr);
}

// A controller that writes down the platform drag as the site hands it on.
class TDragController : public THintController {
  DECLARE_CLASS(TDragController, THintController)
 public:
  using THintController::THintController;
  // What the site made for the drag: the foundation's drag object of the site.
  bool IsSiteDrag(TObject* Source) const {
    auto* drag = dynamic_cast<TkvDragControlObject*>(Source);
    return drag && drag->Control() == Site();
  }
  void BeforeStartDrag() override { log.push_back("before"); }
  void StartDrag(TDragObject*& DragObject) override { log.push_back(DragObject ? "start" : "start nil"); }
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override {
    const char* state = State == dsDragEnter ? "enter" : State == dsDragLeave ? "leave" : "move";
    log.push_back(String("over ") + state + (IsSiteDrag(Source) ? "" : " ?") + " " + IntToStr(X) + "," + IntToStr(Y));
    Accept = accept;
  }
  void DragDrop(TObject* Source, Integer X, Integer Y) override {
    log.push_back(String("drop") + (IsSiteDrag(Source) ? "" : " ?") + " " + IntToStr(X) + "," + IntToStr(Y));
  }
  void EndDrag(TObject* Target, Integer X, Integer Y) override {
    log.push_back(String("end ") + (Target == Site() ? "site" : Target ? "?" : "nil") + " " + IntToStr(X) + "," +
                  IntToStr(Y));
  }
  bool StartDragAllowed(Integer X, Integer Y) override {
    askedAt = TPoint(X, Y);
    return allowDrag;
  }
  bool SuppliesDragImage() override { return true; }
  void GetDragImageSize(TPoint& P) override { P = imageSize; }
  void PaintDragImageOf(TkvCanvas*, const TRect& R) override { painted.push_back(R); }
  std::vector<String> log;
  std::vector<TRect> painted;
  bool accept = false;
  bool allowDrag = true;
  TPoint askedAt{-1, -1};
  TPoint imageSize;
};
IMPLEMENT_CLASS(TDragController)

struct DragFixture : ControllerFixture {
  TDispatchView* MakeView() override {
    TkvGridViewClasses classes = TDispatchView::Classes();
    classes.Controller = TDragController::StaticClass();
    return new TDispatchView(form, classes);
  }
  TDragController* Controller() const { return static_cast<TDragController*>(view->Controller()); }
  // The drag manager holds the capture: the mouse goes to it in screen coordinates.
  static void ToCapture(UINT Msg, const TPoint& Screen) {
    SetCursorPos(Screen.X, Screen.Y);
    SendMessage(GetCapture(), Msg, 0, MAKELPARAM(Screen.X, Screen.Y));
  }
};

TEST_F(DragFixture, ThePlatformDragReachesTheControllerInOrderWithItsAnswers) {
  EXPECT_TRUE(Site()->ControlStyle().Contains(csDisplayDragImage)) << "the controller supplies a picture";
  struct Case {
    const char* name;
    bool accept;
    bool cancel;  // CancelDrag instead of a release
    TPoint imageSize;
    std::vector<String> end;  // after the moves
    TPoint image;             // (0, 0): no picture
  };
  const std::vector<String> moves = {"before",          "start",           "over enter 5,5", "over move 5,5",
                                     "over move 30,12", "over move 40,15", "over leave 40,15"};
  const Case cases[] = {
      {"accepted over the site", true, false, {24, 10}, {"drop 40,15", "end site 40,15"}, {24, 10}},
      {"refused over the site", false, false, {0, 10}, {"end nil 0,0"}, {}},
      {"cancelled while accepted", true, true, {3, 2}, {"end nil 0,0"}, {3, 2}},
      {"a picture of no width", true, false, {-1, 5}, {"drop 40,15", "end site 40,15"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDragController* controller = Controller();
    controller->log.clear();
    controller->painted.clear();
    controller->accept = c.accept;
    controller->imageSize = c.imageSize;
    CursorAt(TPoint(5, 5));
    Site()->BeginDrag(true);
    ASSERT_TRUE(Site()->Dragging());
    TDragImageList* images = Site()->GetDragImages();
    if (c.image == TPoint()) {
      EXPECT_EQ(images, nullptr);
      EXPECT_TRUE(controller->painted.empty());
    } else {
      ASSERT_NE(images, nullptr);
      EXPECT_EQ(images->Width(), c.image.X);
      EXPECT_EQ(images->Height(), c.image.Y);
      ASSERT_EQ(controller->painted.size(), 1u) << "painted once per drag";
      EXPECT_EQ(controller->painted[0], TRect(0, 0, c.image.X, c.image.Y));
    }
    ToCapture(WM_MOUSEMOVE, Site()->ClientToScreen(TPoint(30, 12)));
    ToCapture(WM_MOUSEMOVE, Site()->ClientToScreen(TPoint(40, 15)));
    if (c.cancel)
      CancelDrag();
    else
      ToCapture(WM_LBUTTONUP, Site()->ClientToScreen(TPoint(40, 15)));
    EXPECT_FALSE(Site()->Dragging());
    std::vector<String> expected = moves;
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(controller->log, expected);
  }
}

TEST_F(DragFixture, TheControllerCanRefuseAnAutomaticDragAtThePress) {
  TDragController* controller = Controller();
  controller->allowDrag = false;
  Site()->SetDragMode(dmAutomatic);
  TMouseOn mouse(Site());
  // Should the wait for a drag run all the same, this release ends it at once.
  PostMessage(Site()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(70, 12));
  mouse.Press(TPoint(70, 12));
  Application->ProcessMessages();
  EXPECT_EQ(controller->askedAt, TPoint(70, 12)) << "asked with the pressed point";
  EXPECT_FALSE(Site()->Dragging());
  mouse.Release(TPoint(70, 12));
  EXPECT_TRUE(controller->log.empty());
}

TEST(GridMovingObject, AMoveUncoversTheBandsOfTheOldPlaceOutsideTheNew) {
  const TRect old(100, 100, 150, 120);
  struct Case {
    const char* what;
    TPoint delta;
    std::vector<TRect> bands;
  };
  const Case cases[] = {
      {"one pixel right", {1, 0}, {TRect(100, 100, 101, 120)}},
      {"one pixel up", {0, -1}, {TRect(100, 119, 150, 120)}},
      {"partly over, right and down", {10, 5}, {TRect(100, 100, 110, 120), TRect(110, 100, 150, 105)}},
      {"partly over, left and up", {-10, -5}, {TRect(140, 100, 150, 120), TRect(100, 115, 140, 120)}},
      {"beyond its size", {60, 0}, {old}},
      {"not moved", {0, 0}, {}},
  };
  for (const Case& c : cases) {
    TRect moved = old;
    OffsetRect(moved, c.delta.X, c.delta.Y);
    TRect bands[4];
    const int count = TkvCustomGridMovingObject::UncoveredBands(old, moved, bands);
    ASSERT_EQ(count, static_cast<int>(c.bands.size())) << c.what;
    for (int i = 0; i < count; ++i) EXPECT_EQ(bands[i], c.bands[static_cast<std::size_t>(i)]) << c.what << " " << i;
  }
}

TEST(GridMovingObject, ArrowsSitBesideTheAreaInsideTheViewAndPointAtIt) {
  const TRect clip(0, 0, 200, 100);
  const struct {
    int place;
    TRect area;
    TRect arrow;
  } places[] = {
      {1, TRect(40, 30, 90, 60), TRect(35, 21, 46, 30)},
      {3, TRect(40, 30, 90, 60), TRect(35, 60, 46, 69)},
      {0, TRect(40, 30, 90, 60), TRect(31, 25, 40, 36)},
      {2, TRect(40, 30, 90, 60), TRect(90, 25, 99, 36)},
      {1, TRect(-20, -5, 90, 300), TRect(-5, -9, 6, 0)},        // clamped into the view
      {3, TRect(-20, -5, 90, 300), TRect(-5, 99, 6, 108)},
      {2, TRect(150, 10, 250, 60), TRect(199, 5, 208, 16)},
  };
  for (const auto& p : places) {
    TRect r;
    TkvCustomGridMovingObject::PlaceArrow(p.place, p.area, clip, r);
    EXPECT_EQ(r, p.arrow) << p.place;
  }
  const struct {
    int place;
    TPoint tip;
  } tips[] = {{0, {8, 5}}, {1, {5, 8}}, {2, {0, 5}}, {3, {5, 0}}};
  for (const auto& t : tips) {
    const TRect r = t.place % 2 ? TRect(0, 0, 11, 9) : TRect(0, 0, 9, 11);
    TPoint points[7];
    TkvCustomGridMovingObject::GetArrowPolygon(t.place, r, points);
    bool found = false;
    for (const TPoint& p : points) found = found || p == t.tip;
    EXPECT_TRUE(found) << "arrow " << t.place << " points at the destination";
  }
}

}  // namespace
