// The customization form and the controller's switch: 180 x 300 at the
// site's corner, placed anew at every opening, freed on closing, by its own
// close button and with its view, closed by its view going out of sight and
// hidden while the application is minimised (shown again without taking the
// activation), never for a detail pattern; its controls offset by a sixth
// of a line. The items list of its pages: sorted, owner-drawn, starting the
// view's drag of an entry's item once the mouse leaves the drag threshold
// or reaches another entry, Esc cancelling that drag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "tests/grid/GridTestViews.h"
#include "tests/pagecontrol/RecordingThemes.h"

namespace {

using namespace gridtest;

std::vector<std::string> gDragLog;

// The item an entry of the test list carries.
class TListedItem : public TObject {
 public:
  explicit TListedItem(std::string AName) : name(std::move(AName)) {}
  const std::string name;
};

// The spot of a dragged entry, naming its item.
class TItemHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TItemHitTest, TkvCustomGridViewHitTest)
 public:
  TItemHitTest() = default;
  TkvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
  TListedItem* item = nullptr;
};

// The view's drag of an item, logging how it starts and ends.
class TItemDrag : public TkvCustomGridDragAndDropObject {
  DECLARE_CLASS(TItemDrag, TkvCustomGridDragAndDropObject)
 public:
  using TkvCustomGridDragAndDropObject::TkvCustomGridDragAndDropObject;
  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override {
    TkvCustomGridDragAndDropObject::InitFromHitTest(P, AHitTest);
    TListedItem* item = static_cast<TItemHitTest*>(AHitTest)->item;
    gDragLog.push_back("init " + std::to_string(P.X) + "," + std::to_string(P.Y) + " " +
                       (item ? item->name : std::string("none")));
  }

 protected:
  void StartOperation() override {
    gDragLog.push_back("start");
    TkvCustomGridDragAndDropObject::StartOperation();
  }
  void FinishOperation(bool Accepted) override {
    gDragLog.push_back(Accepted ? "finish accepted" : "finish cancelled");
    TkvCustomGridDragAndDropObject::FinishOperation(Accepted);
  }
};

TkvDragAndDropObjectClass TItemHitTest::GetDragAndDropObjectClass() const { return TItemDrag::StaticClass(); }

class TItemsList : public TkvCustomGridItemsListBox {
  DECLARE_CLASS(TItemsList, TkvCustomGridItemsListBox)
 public:
  using TkvCustomGridItemsListBox::TkvCustomGridItemsListBox;
  std::vector<std::pair<int, bool>> drawn;  // index, focused
  int itemHeight = 16;
  int CalcItemHeight() override { return itemHeight; }
  TkvCustomGridHitTest* GetDragHitTest() override {
    auto* hitTest = GetSharedHitTest<TItemHitTest>(TPoint());
    hitTest->item = static_cast<TListedItem*>(GetDraggedItem());
    return hitTest;
  }
  void DrawItem(TkvCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) override {
    drawn.emplace_back(AIndex, AFocused);
    ACanvas->FillRect(R);
  }
};

// A form with one page listing items.
class TItemsForm : public TkvCustomGridCustomizationForm {
  DECLARE_CLASS(TItemsForm, TkvCustomGridCustomizationForm)
 public:
  explicit TItemsForm(TkvCustomGridController* AController) : TkvCustomGridCustomizationForm(AController) {}
  TkvTabSheet* page = nullptr;
  TItemsList* list = nullptr;
  void CreatePages() override { page = CreatePage("Items", true); }
  void RefreshItemsLayout() override {
    TkvCustomGridCustomizationForm::RefreshItemsLayout();
    if (list) list->RefreshItemHeight();
  }
  void CreateControls() override {
    TkvCustomGridCustomizationForm::CreateControls();
    list = new TItemsList(this);
    list->SetAlign(alClient);
    list->SetParent(page);
    list->RefreshItemHeight();
  }
};

class TItemsController : public TTestController {
  DECLARE_CLASS(TItemsController, TTestController)
 public:
  using TTestController::TTestController;
  TkvCustomGridCustomizationFormClass GetCustomizationFormClass() const override { return TItemsForm::StaticClass(); }
};

TkvGridViewClasses ItemsViewClasses() {
  TkvGridViewClasses classes = TestViewClasses();
  classes.Controller = TItemsController::StaticClass();
  return classes;
}

class TItemsView : public TkvCustomGridView {
  DECLARE_CLASS(TItemsView, TkvCustomGridView)
 public:
  explicit TItemsView(TComponent* AOwner) : TkvCustomGridView(AOwner, ItemsViewClasses()) {}
  TItemsView(TkvControl* AGrid, bool AAssignOwner) : TkvCustomGridView(AGrid, AAssignOwner, ItemsViewClasses()) {}
};

IMPLEMENT_CLASS(TItemHitTest)
IMPLEMENT_CLASS(TItemDrag)
IMPLEMENT_CLASS(TItemsList)
IMPLEMENT_CLASS(TItemsForm)
IMPLEMENT_CLASS(TItemsController)
IMPLEMENT_CLASS(TItemsView)

// The application minimised as a test says.
struct TMinimizedAnswer : TAppMinimizedService {
  bool minimized = false;
  bool IsAppMinimized() const override { return minimized; }
};

struct CustomizationFixture : ::testing::Test {
  TManualClock clock{45000.0, 1000000};
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TkvCustomGridView* view = nullptr;
  TkvGridLevel* level = nullptr;
  int events = 0;

  virtual TkvCustomGridView* MakeView() { return NewView(grid, "View"); }
  void SetUp() override {
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 400);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(kvcbsNone);
    grid->SetBounds(0, 0, 300, 250);
    view = MakeView();
    level = NewLevel(grid->RootLevel(), view);
    view->SetOnCustomization(TNotifyEvent::Function([this](TObject*) { ++events; }, this));
    form->Show();
    SetActiveWindow(form->Handle());
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    SetClock(nullptr);
  }
  TkvCustomGridController* Controller() const { return view->Controller(); }
  void Tick(UInt64 ms) {
    clock.Advance(ms);
    ProcessTimers();
  }
};

TEST_F(CustomizationFixture, TheFormOpensAtTheSitesCornerAndIsFreedOnClosing) {
  view->ShowCustomizationForm();
  TkvCustomGridCustomizationForm* customization = Controller()->CustomizationForm();
  ASSERT_NE(customization, nullptr);
  EXPECT_TRUE(Controller()->Customization());
  EXPECT_TRUE(customization->Visible());
  EXPECT_EQ(events, 1) << "the view's customization event";
  const TPoint corner = view->GetSite()->ClientToScreen(view->GetSite()->ClientRect().BottomRight());
  const TRect expected(corner.X - 180, corner.Y - 300, corner.X, corner.Y);
  EXPECT_EQ(customization->BoundsRect(), expected);
  EXPECT_EQ(customization->Caption(), "Customization");
  EXPECT_EQ(customization->BorderStyle(), bsSizeToolWin);
  EXPECT_EQ(customization->Owner(), nullptr);
  EXPECT_NE(GetWindowLongPtr(customization->Handle(), GWL_STYLE) & WS_POPUP, 0);
  EXPECT_EQ(GetWindow(customization->Handle(), GW_OWNER), view->GetSite()->Handle()) << "owned by the site's window";
  customization->Canvas()->Font()->Assign(customization->Font());
  EXPECT_EQ(customization->ControlsOffset(), customization->Canvas()->TextHeight("Qq") / 6);
  ASSERT_NE(customization->PageControl(), nullptr);
  TRect content;
  customization->GetContentBounds(content);
  TkvPageControl* pages = customization->PageControl();
  EXPECT_EQ(pages->BoundsRect(), content);
  EXPECT_EQ(pages->Owner(), customization);
  EXPECT_EQ(pages->Parent(), customization);
  EXPECT_EQ(pages->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_FALSE(pages->Focusable());
  EXPECT_TRUE(pages->HotTrack());
  EXPECT_EQ(pages->LookAndFeel()->Master(), view->GetLookAndFeel());
  ASSERT_NE(customization->VisibilityTimer(), nullptr) << "the check runs while the form shows";
  EXPECT_EQ(customization->VisibilityTimer()->Interval(), 100u);

  view->ShowCustomizationForm();
  EXPECT_EQ(Controller()->CustomizationForm(), customization) << "a second opening does nothing";
  EXPECT_EQ(events, 1);

  customization->SetBounds(0, 0, 250, 250);
  TWeakRef<TkvCustomGridCustomizationForm> alive(customization);
  Controller()->SetCustomization(false);
  EXPECT_FALSE(alive) << "closing frees the form";
  EXPECT_EQ(events, 2);
  view->ShowCustomizationForm();
  EXPECT_EQ(Controller()->CustomizationForm()->BoundsRect(), expected) << "every opening places it anew";

  // The user closes it: it frees itself, and the controller forgets it.
  TWeakRef<TkvCustomGridCustomizationForm> again(Controller()->CustomizationForm());
  Controller()->CustomizationForm()->Close();
  Application->ProcessMessages();
  EXPECT_FALSE(again);
  EXPECT_FALSE(Controller()->Customization());
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
}

// A point of the site under the open form hits the form, whatever lies below;
// elsewhere, and once the form is closed, the view's content answers.
TEST_F(CustomizationFixture, APointUnderTheFormHitsTheFormNotTheView) {
  TkvCustomGridViewInfo* info = view->ViewInfo();
  const TPoint under(250, 200), beside(10, 10);
  EXPECT_NE(info->GetHitTest(under)->GetHitTestCode(), kvghtCustomizationForm);
  view->ShowCustomizationForm();
  ASSERT_NE(Controller()->CustomizationForm(), nullptr);
  ASSERT_TRUE(PtInRect(Controller()->CustomizationForm()->BoundsRect(), view->GetSite()->ClientToScreen(under)));
  TkvCustomGridHitTest* hitTest = info->GetHitTest(under);
  EXPECT_EQ(hitTest->GetHitTestCode(), kvghtCustomizationForm);
  EXPECT_EQ(hitTest->HitTestPos, under);
  EXPECT_NE(info->GetHitTest(beside)->GetHitTestCode(), kvghtCustomizationForm);
  Controller()->SetCustomization(false);
  EXPECT_NE(info->GetHitTest(under)->GetHitTestCode(), kvghtCustomizationForm);
}

TEST_F(CustomizationFixture, NoFormForADetailPatternOrASiteWithoutWindow) {
  TTestView* detail = NewView(grid, "Detail");
  NewLevel(level, detail);
  ASSERT_TRUE(detail->IsPattern());
  detail->ShowCustomizationForm();
  EXPECT_FALSE(detail->Controller()->Customization());
  EXPECT_EQ(detail->Controller()->CustomizationForm(), nullptr);

  std::unique_ptr<TkvGrid> loose = NewGrid("Loose");
  TTestView* looseView = NewView(loose.get());
  NewLevel(loose->RootLevel(), looseView);
  looseView->ShowCustomizationForm();
  EXPECT_FALSE(looseView->Controller()->Customization()) << "a site without a window opens nothing";
}

TEST_F(CustomizationFixture, TheCheckHidesItWhileMinimisedAndClosesItWhenTheViewGoes) {
  TCustomForm* savedMain = Application->MainForm();
  Application->SetMainForm(form);
  view->ShowCustomizationForm();
  TkvCustomGridCustomizationForm* customization = Controller()->CustomizationForm();
  ASSERT_NE(customization, nullptr);
  SetActiveWindow(form->Handle());
  ASSERT_EQ(GetActiveWindow(), form->Handle());

  form->SetWindowState(wsMinimized);
  Tick(100);
  EXPECT_FALSE(customization->Visible()) << "hidden while the application is minimised";
  EXPECT_TRUE(Controller()->Customization());
  form->SetWindowState(wsNormal);
  SetActiveWindow(form->Handle());
  Application->ProcessMessages();
  Tick(100);
  EXPECT_TRUE(customization->Visible()) << "shown again";
  EXPECT_TRUE(IsWindowVisible(customization->Handle()));
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "without taking the activation";

  // Whatever the main form is, the platform's answer decides.
  TMinimizedAnswer answer;
  SetAppMinimizedService(&answer);
  answer.minimized = true;
  Tick(100);
  EXPECT_FALSE(customization->Visible());
  answer.minimized = false;
  Tick(99);
  EXPECT_FALSE(customization->Visible()) << "the check runs every 100 ms";
  Tick(1);
  EXPECT_TRUE(customization->Visible());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  SetAppMinimizedService(nullptr);

  // The view's level goes out of sight: the next check closes the form,
  // which is freed once the tick is over.
  TTestView* other = NewView(grid, "Other");
  TkvGridLevel* otherLevel = NewLevel(grid->RootLevel(), other);
  grid->SetActiveLevel(otherLevel);
  Application->ProcessMessages();
  TWeakRef<TkvCustomGridCustomizationForm> alive(customization);
  Tick(100);
  EXPECT_FALSE(Controller()->Customization());
  ASSERT_TRUE(alive) << "not freed inside its own tick";
  EXPECT_FALSE(customization->Visible());
  EXPECT_FALSE(customization->VisibilityTimer()->Enabled()) << "no tick while it waits to go";
  Application->ProcessMessages();
  EXPECT_FALSE(alive) << "freed after its own tick";
  Application->SetMainForm(savedMain);
}

// The site going out of sight closes the form at the next check, and the
// view hears that its customization ended.
TEST_F(CustomizationFixture, HidingTheSiteClosesTheFormAndTellsTheView) {
  view->ShowCustomizationForm();
  ASSERT_EQ(events, 1);
  TWeakRef<TkvCustomGridCustomizationForm> alive(Controller()->CustomizationForm());
  Tick(100);
  EXPECT_TRUE(alive) << "nothing happens while the view shows";
  grid->SetVisible(false);
  Application->ProcessMessages();
  Tick(100);
  EXPECT_FALSE(Controller()->Customization());
  EXPECT_EQ(events, 2);
  Application->ProcessMessages();
  EXPECT_FALSE(alive);
  grid->SetVisible(true);
}

// Pages are the page control's, with their captions and tabs; only a page
// with a visible tab is activated.
TEST_F(CustomizationFixture, PagesAreMadeOnThePageControlAndOnlyVisibleOnesActivate) {
  view->ShowCustomizationForm();
  TkvCustomGridCustomizationForm* customization = Controller()->CustomizationForm();
  ASSERT_NE(customization, nullptr);
  TkvPageControl* pages = customization->PageControl();
  TkvTabSheet* one = customization->CreatePage("One", true);
  TkvTabSheet* two = customization->CreatePage("Two", false);
  TkvTabSheet* three = customization->CreatePage("Three", true);
  for (TkvTabSheet* page : {one, two, three}) {
    EXPECT_EQ(page->PageControl(), pages);
    EXPECT_EQ(page->Owner(), pages);
  }
  EXPECT_EQ(two->Caption(), "Two");
  EXPECT_TRUE(one->TabVisible());
  EXPECT_FALSE(two->TabVisible());
  customization->ActivatePage(three);
  EXPECT_EQ(pages->ActivePage(), three);
  customization->ActivatePage(two);
  EXPECT_EQ(pages->ActivePage(), three) << "a hidden tab is not activated";
  customization->ActivatePage(one);
  EXPECT_EQ(pages->ActivePage(), one);
}

// The form goes with its view, and its close button and the controller's
// switch never free it twice, in either order.
TEST_F(CustomizationFixture, TheFormGoesWithItsViewAndIsFreedOnceHoweverItCloses) {
  view->ShowCustomizationForm();
  TWeakRef<TkvCustomGridCustomizationForm> alive(Controller()->CustomizationForm());
  ASSERT_TRUE(alive);
  delete view;
  view = nullptr;
  EXPECT_FALSE(alive) << "freed with its view";

  view = MakeView();
  level->SetGridView(view);
  grid->LayoutChanged();
  Application->ProcessMessages();
  view->ShowCustomizationForm();
  alive.Reset(Controller()->CustomizationForm());
  ASSERT_TRUE(alive);
  alive->Close();  // the close button: freed once its close is handled
  Controller()->SetCustomization(false);
  EXPECT_FALSE(alive) << "the switch frees a form waiting to go";
  Application->ProcessMessages();
  EXPECT_FALSE(Controller()->Customization());

  view->ShowCustomizationForm();
  alive.Reset(Controller()->CustomizationForm());
  Controller()->CustomizationForm()->CheckVisibility();  // the view shows: nothing happens
  EXPECT_TRUE(alive);
  alive->Close();
  Application->ProcessMessages();
  EXPECT_FALSE(alive);
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
}

// The controls lie a sixth of the height of "Qq" inside the form, the
// division cut off: 13 and 17 high are 2 (rounded 17 would be 3).
TEST_F(CustomizationFixture, TheControlsOffsetIsASixthOfTheTextHeight) {
  TBitmap probe;
  probe.SetSize(10, 10);
  probe.Canvas()->Font()->Assign(grid->Font());
  // The grid's face, then the faces the set-up installs: no height of the
  // grid's face gives a "Qq" 13 high.
  const String faces[] = {grid->Font()->Name(), "DejaVu Sans", "Liberation Serif", "Liberation Mono"};
  struct {
    int qqHeight;
    int offset;
  } const cases[] = {{11, 1}, {12, 2}, {13, 2}, {17, 2}, {20, 3}};
  for (const auto& c : cases) {
    // The first face and pixel height whose "Qq" is that high.
    String face;
    int fontHeight = 0;
    for (const String& each : faces) {
      probe.Canvas()->Font()->SetName(each);
      for (int height = 4; height <= 30 && !fontHeight; ++height) {
        probe.Canvas()->Font()->SetHeight(-height);
        if (probe.Canvas()->TextHeight("Qq") == c.qqHeight) fontHeight = -height;
      }
      if (fontHeight) {
        face = each;
        break;
      }
    }
    ASSERT_NE(fontHeight, 0) << "a font whose Qq is " << c.qqHeight << " high";
    grid->Font()->SetName(face);
    grid->Font()->SetHeight(fontHeight);
    view->ShowCustomizationForm();
    TkvCustomGridCustomizationForm* customization = Controller()->CustomizationForm();
    ASSERT_NE(customization, nullptr);
    EXPECT_EQ(customization->ControlsOffset(), c.offset) << c.qqHeight;
    EXPECT_EQ(customization->Font()->Height(), fontHeight) << "the grid's font";
    EXPECT_EQ(customization->Font()->Name(), face) << "the grid's face";
    TRect content = customization->ClientRect();
    InflateRect(content, -c.offset, -c.offset);
    EXPECT_EQ(customization->PageControl()->BoundsRect(), content) << c.qqHeight;
    Controller()->SetCustomization(false);
  }
}

// ---------------------------------------------------------------------------
// The items list
// ---------------------------------------------------------------------------

struct ItemsListFixture : CustomizationFixture {
  std::vector<std::unique_ptr<TListedItem>> items;
  TItemsForm* customization = nullptr;
  TItemsList* list = nullptr;
  TkvCustomGridItemsInnerListBox* inner = nullptr;

  TkvCustomGridView* MakeView() override {
    auto* itemsView = NewComponent<TItemsView>(static_cast<TkvControl*>(grid), false);
    itemsView->SetName("Items");
    return itemsView;
  }
  void SetUp() override {
    CustomizationFixture::SetUp();
    gDragLog.clear();
    view->ShowCustomizationForm();
    customization = static_cast<TItemsForm*>(Controller()->CustomizationForm());
    ASSERT_NE(customization, nullptr);
    list = customization->list;
    inner = list->ItemsInnerListBox();
    for (const char* name : {"Gamma", "Alpha", "Beta"}) {
      items.push_back(std::make_unique<TListedItem>(name));
      list->GetItems()->AddObject(name, items.back().get());
    }
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (view) Controller()->SetCustomization(false);
    CustomizationFixture::TearDown();
  }
  TPoint ScreenOf(int AIndex, int ADX = 0, int ADY = 0) {
    const TRect r = inner->ItemRect(AIndex);
    return inner->ClientToScreen(TPoint(r.Left + 20 + ADX, (r.Top + r.Bottom) / 2 + ADY));
  }
  void Button(TPoint AScreen, bool ADown) {
    InputMouseButton(AScreen, TInputButton::Left, ADown);
    Application->ProcessMessages();
  }
  void MoveTo(TPoint AScreen) {
    InputMouseMove(AScreen);
    Application->ProcessMessages();
  }
  std::string InitAt(TPoint AScreen, const char* AName) {
    const TPoint p = view->GetSite()->ScreenToClient(AScreen);
    return "init " + std::to_string(p.X) + "," + std::to_string(p.Y) + " " + AName;
  }
};

TEST_F(ItemsListFixture, TheListIsSortedOwnerDrawnAndFramedByItself) {
  EXPECT_TRUE(inner->Sorted());
  EXPECT_EQ(inner->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(inner->ItemHeight(), 16) << "the list's own row height, once its window exists";
  EXPECT_EQ(list->GetItems()->Strings(0), "Alpha");
  EXPECT_EQ(list->IndexOfItem(items[0].get()), 2) << "Gamma";
  EXPECT_EQ(list->IndexOfItem(nullptr), -1);
  EXPECT_EQ(list->GridView(), view);
  EXPECT_EQ(list->GetStyle()->BorderStyle(), TkvContainerBorderStyle::cbsNone);
  EXPECT_EQ(list->GetStyleFocused()->BorderStyle(), TkvContainerBorderStyle::cbsNone);
  EXPECT_EQ(list->GetStyleHot()->BorderStyle(), TkvContainerBorderStyle::cbsNone);
  EXPECT_FALSE(list->GetStyle()->HotTrack());
  EXPECT_FALSE(list->GetStyle()->TransparentBorder());
  EXPECT_EQ(list->GetStyle()->LookAndFeel()->Master(), view->GetLookAndFeel());
  EXPECT_TRUE(list->ParentFont());
  // Not a native look: the list's frame is its own one-pixel edge.
  EXPECT_EQ(inner->BorderStyle(), bsNone);
  EXPECT_EQ(inner->ClientWidth(), inner->Width() - 2);
  EXPECT_EQ(inner->ClientHeight(), inner->Height() - 2);

  list->drawn.clear();
  UpdateWindow(inner->Handle());
  inner->Repaint();
  ASSERT_FALSE(list->drawn.empty()) << "the entries are the list's own drawing";
  TBitmap image;
  image.SetSize(100, 16);
  TkvCanvas canvas(image.Canvas());
  list->drawn.clear();
  list->PaintItem(&canvas, TRect(0, 0, 100, 16), items[1].get());
  EXPECT_EQ(list->drawn, (std::vector<std::pair<int, bool>>{{0, false}})) << "the drag picture of an entry";

  EXPECT_THROW(new TItemsList(form), EInvalidCast) << "owned by a form that is no customization form";
}

// A press on an entry and moves that stay inside the drag threshold over the
// same entry start nothing; leaving the threshold, or reaching another entry
// inside it, starts the view's drag of the pressed entry's item, from the
// press point on the site.
TEST_F(ItemsListFixture, DraggingAnEntryStartsOnceTheMouseLeavesItsSpot) {
  const int threshold = Mouse ? Mouse->DragThreshold() : 5;
  ASSERT_GT(threshold, 2);
  struct {
    const char* what;
    int pressDY;  // from the entry's middle
    int moveDX, moveDY;
    bool starts;
  } const cases[] = {
      {"inside the threshold over the same entry", 0, 1, 1, false},
      {"out of the threshold", 0, threshold + 1, 0, true},
      {"onto the next entry inside the threshold", 7, 0, 2, true},
  };
  for (const auto& c : cases) {
    gDragLog.clear();
    const TPoint press = ScreenOf(0, 0, c.pressDY);
    MoveTo(press);
    Button(press, true);
    EXPECT_EQ(inner->DragItemIndex(), 0) << c.what;
    EXPECT_EQ(list->GetDraggedItem(), items[1].get()) << c.what;
    MoveTo(TPoint(press.X + c.moveDX, press.Y + c.moveDY));
    if (c.starts) {
      EXPECT_EQ(gDragLog, (std::vector<std::string>{InitAt(press, "Alpha"), "start"})) << c.what;
      EXPECT_EQ(view->GetSite()->DragAndDropState(), ddsInProcess) << c.what;
      EXPECT_EQ(inner->DragItemIndex(), -1) << c.what;
      EXPECT_EQ(inner->ItemIndex(), 0) << "the dragged entry is selected: " << c.what;
    } else {
      EXPECT_TRUE(gDragLog.empty()) << c.what;
      EXPECT_EQ(inner->DragItemIndex(), 0) << c.what;
    }
    Button(TPoint(press.X + c.moveDX, press.Y + c.moveDY), false);
    EXPECT_EQ(inner->DragItemIndex(), -1) << "a release forgets the press: " << c.what;
    EXPECT_EQ(view->GetSite()->DragAndDropState(), ddsNone) << c.what;
    inner->SetItemIndex(-1);
  }
  // The platform's cancel-mode message forgets a press.
  const TPoint press = ScreenOf(1);
  MoveTo(press);
  Button(press, true);
  ASSERT_EQ(inner->DragItemIndex(), 1);
  inner->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(inner->DragItemIndex(), -1);
  Button(press, false);
  // A press below the entries holds nothing.
  gDragLog.clear();
  const TPoint below = inner->ClientToScreen(TPoint(20, inner->ClientHeight() - 3));
  Button(below, true);
  EXPECT_EQ(inner->DragItemIndex(), -1);
  MoveTo(TPoint(below.X + 20, below.Y));
  Button(TPoint(below.X + 20, below.Y), false);
  EXPECT_TRUE(gDragLog.empty());
}

// A new look and feel of the grid lets the form measure its entries anew.
TEST_F(ItemsListFixture, ALookAndFeelChangeRefreshesTheItemHeight) {
  ASSERT_EQ(inner->ItemHeight(), 16);
  list->itemHeight = 21;
  grid->LookAndFeel()->SetKind(grid->LookAndFeel()->Kind() == lfFlat ? lfStandard : lfFlat);
  EXPECT_EQ(inner->ItemHeight(), 21);
}

// A native look whose header border is wider than a pixel leaves the list's
// frame to the platform; in a plain look the list draws its own again.
TEST_F(ItemsListFixture, ANativeLookFramesTheListByThePlatform) {
  TRecordingThemes themes;
  themes.Service.SetContentMargin(3);
  grid->LookAndFeel()->SetNativeStyle(true);
  ASSERT_GT(inner->LookAndFeel()->Painter()->HeaderBorderWidth(), 1);
  EXPECT_EQ(inner->BorderStyle(), bsSingle);
  grid->LookAndFeel()->SetNativeStyle(false);
  EXPECT_EQ(inner->BorderStyle(), bsNone);
  EXPECT_EQ(inner->ClientWidth(), inner->Width() - 2);
}

TEST_F(ItemsListFixture, EscInTheListCancelsTheDrag) {
  inner->SetFocus();
  const TPoint press = ScreenOf(1);
  MoveTo(press);
  Button(press, true);
  MoveTo(TPoint(press.X + 20, press.Y));
  ASSERT_EQ(view->GetSite()->DragAndDropState(), ddsInProcess);
  ASSERT_EQ(gDragLog, (std::vector<std::string>{InitAt(press, "Beta"), "start"}));
  ASSERT_EQ(GetFocus(), inner->Handle());
  InputKey(VK_ESCAPE, true);
  InputKey(VK_ESCAPE, false);
  Application->ProcessMessages();
  EXPECT_EQ(view->GetSite()->DragAndDropState(), ddsNone);
  EXPECT_EQ(gDragLog.back(), "finish cancelled");
  Button(TPoint(press.X + 20, press.Y), false);
  EXPECT_EQ(gDragLog.back(), "finish cancelled") << "nothing is dropped afterwards";
}

}  // namespace
