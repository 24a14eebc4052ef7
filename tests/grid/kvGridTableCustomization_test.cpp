// The item moving object of a table-like view with its customization form:
// the destination worked out at each move (the form, or nothing), the form
// refusing an item that may not be removed unless it came from the form,
// zones replaced only by unequal ones, the controller's moving item and
// scroll check; the form's items page and its list of hidden items.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

class TTestItemsList : public TkvCustomGridTableItemsListBox {
  DECLARE_CLASS(TTestItemsList, TkvCustomGridTableItemsListBox)
 public:
  using TkvCustomGridTableItemsListBox::TkvCustomGridTableItemsListBox;
  int CalcItemHeight() override { return itemHeight; }
  static inline int itemHeight = 16;
  TkvCustomGridHitTest* GetDragHitTest() override { return nullptr; }
  void DrawItem(TkvCanvas* ACanvas, const TRect& R, int, bool) override { ACanvas->FillRect(R); }
};

class TTestTableForm : public TkvCustomGridTableCustomizationForm {
  DECLARE_CLASS(TTestTableForm, TkvCustomGridTableCustomizationForm)
 public:
  using TkvCustomGridTableCustomizationForm::TkvCustomGridTableCustomizationForm;
  TComponentClass GetItemsListBoxClass() const override { return TTestItemsList::StaticClass(); }
  void GetItemsPageCaption(String& ACaption) override { ACaption = "Items"; }
};

// Opens the test form and writes down the scroll checks.
class TMovingController : public TkvCustomGridTableController {
  DECLARE_CLASS(TMovingController, TkvCustomGridTableController)
 public:
  using TkvCustomGridTableController::TkvCustomGridTableController;
  TkvCustomGridCustomizationFormClass GetCustomizationFormClass() const override {
    return TTestTableForm::StaticClass();
  }
  void CheckMovingScroll(const TPoint& P) override { scrolls.push_back(P); }
  std::vector<TPoint> scrolls;
};

TkvGridViewClasses MovingViewClasses() {
  TkvGridViewClasses classes = TestTableViewClasses();
  classes.Controller = TMovingController::StaticClass();
  return classes;
}

class TMovingView : public TkvCustomGridTableView {
  DECLARE_CLASS(TMovingView, TkvCustomGridTableView)
 public:
  explicit TMovingView(TComponent* AOwner) : TkvCustomGridTableView(AOwner, MovingViewClasses()) {}
  TMovingView(TkvControl* AGrid, bool AAssignOwner) : TkvCustomGridTableView(AGrid, AAssignOwner, MovingViewClasses()) {}
  TkvCustomGridTableItemClass GetItemClass() const override { return TTestItem::StaticClass(); }
  TTestItem* AddItem(const String& ACaption) {
    auto* item = static_cast<TTestItem*>(CreateItem());
    item->SetCaption(ACaption);
    return item;
  }
};

class TTestItemMoving : public TkvCustomGridTableItemMovingObject {
  DECLARE_CLASS(TTestItemMoving, TkvCustomGridTableItemMovingObject)
 public:
  using TkvCustomGridTableItemMovingObject::TkvCustomGridTableItemMovingObject;
  bool CanRemove() override { return canRemove; }
  void GetArrowAreaBounds(int, TRect& R) override { R = TRect(10, 10, 11, 30); }
  bool CanDropHere() override { return DestArea() != kvgiaNone; }
  bool canRemove = false;
};

IMPLEMENT_CLASS(TTestItemsList)
IMPLEMENT_CLASS(TTestTableForm)
IMPLEMENT_CLASS(TMovingController)
IMPLEMENT_CLASS(TMovingView)
IMPLEMENT_CLASS(TTestItemMoving)

struct TableCustomizationFixture : ::testing::Test {
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TMovingView* view = nullptr;

  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 400);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    view = NewComponent<TMovingView>(static_cast<TkvControl*>(grid), false);
    view->SetName("View");
    NewLevel(grid->RootLevel(), view);
    form->Show();
    SetActiveWindow(form->Handle());
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    Application->ProcessMessages();
  }
  TMovingController* Controller() const { return static_cast<TMovingController*>(view->Controller()); }
  TTestTableForm* OpenForm() {
    Controller()->SetCustomization(true);
    Application->ProcessMessages();
    return static_cast<TTestTableForm*>(Controller()->CustomizationForm());
  }
  // A point of the site's client area that lies under the customization form.
  TPoint UnderTheForm() const {
    const TRect r = Controller()->CustomizationForm()->BoundsRect();
    return view->GetSite()->ScreenToClient(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
};

TEST_F(TableCustomizationFixture, TheDestinationIsTheFormOnlyForAnItemThatMayGoThere) {
  TTestItem* shown = view->AddItem("Shown");
  TTestItem* hidden = view->AddItem("Hidden");
  hidden->SetVisible(false);
  TTestTableForm* customization = OpenForm();
  ASSERT_NE(customization, nullptr);
  const TPoint overForm = UnderTheForm(), outside(5, 5);

  struct Case {
    const char* name;
    int source;
    bool canRemove;
    bool overTheForm;
    int area;
  } cases[] = {
      {"from the view, removable, over the form", kvgiaNone, true, true, kvgiaCustomizationForm},
      {"from the view, not removable, over the form", kvgiaNone, false, true, kvgiaNone},
      {"from the view, a container of its own, not removable", 2, false, true, kvgiaNone},
      {"from the form, not removable, back onto the form", kvgiaCustomizationForm, false, true,
       kvgiaCustomizationForm},
      {"removable, beside the form", kvgiaNone, true, false, kvgiaNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestItemMoving moving(view->GetSite());
    moving.SetDraggedItem(c.source == kvgiaCustomizationForm ? hidden : shown);
    moving.SetSourceArea(c.source);
    moving.canRemove = c.canRemove;
    moving.Init();
    EXPECT_EQ(Controller()->MovingItem(), moving.DraggedItem()) << "from the start of the drag";
    Controller()->scrolls.clear();
    const TPoint p = c.overTheForm ? overForm : outside;
    bool accepted = !c.area;
    moving.Move(p, accepted);
    EXPECT_EQ(moving.DestArea(), c.area);
    EXPECT_EQ(accepted, c.area != kvgiaNone);
    EXPECT_EQ(moving.DestZone(), nullptr);
    EXPECT_EQ(Controller()->scrolls, std::vector<TPoint>{p}) << "every move lets the controller scroll";
    moving.Finish(false);
    EXPECT_EQ(Controller()->MovingItem(), nullptr) << "cleared before the drop is applied";
  }
}

TEST_F(TableCustomizationFixture, OnlyAChangedAreaOrAnUnequalZoneMarksTheMoveDirty) {
  TTestItemMoving moving(view->GetSite());
  moving.SetDirty(false);
  moving.SetDestArea(kvgiaNone);
  EXPECT_FALSE(moving.Dirty()) << "unchanged";
  moving.SetDestArea(3);
  EXPECT_TRUE(moving.Dirty());

  moving.SetDirty(false);
  auto* first = new TkvGridItemContainerZone(2);
  moving.SetDestZone(first);
  EXPECT_TRUE(moving.Dirty()) << "a zone where there was none";
  moving.SetDirty(false);
  moving.SetDestZone(new TkvGridItemContainerZone(2));
  EXPECT_EQ(moving.DestZone(), first) << "an equal zone is freed, the current one stays";
  EXPECT_FALSE(moving.Dirty());
  moving.SetDestZone(first);
  EXPECT_EQ(moving.DestZone(), first) << "the current zone itself";
  moving.SetDestZone(new TkvGridItemContainerZone(3));
  EXPECT_EQ(moving.DestZone()->ItemIndex, 3);
  EXPECT_TRUE(moving.Dirty());
  moving.SetDirty(false);
  moving.SetDestZone(nullptr);
  EXPECT_EQ(moving.DestZone(), nullptr);
  EXPECT_TRUE(moving.Dirty());
}

TEST_F(TableCustomizationFixture, TheItemsPageListsTheHiddenItemsThatMayBeMovedSorted) {
  TTestItem* shown = view->AddItem("Shown");
  TTestItem* zeta = view->AddItem("Zeta");
  TTestItem* alpha = view->AddItem("Alpha");
  TTestItem* fixed = view->AddItem("Fixed");
  TTestItem* notOffered = view->AddItem("Not offered");
  for (TTestItem* item : {zeta, alpha, fixed, notOffered}) item->SetVisible(false);
  fixed->Options()->SetMoving(false);
  notOffered->SetVisibleForCustomization(false);
  (void)shown;

  TTestTableForm* customization = OpenForm();
  ASSERT_NE(customization, nullptr);
  EXPECT_EQ(customization->ItemsPage()->Caption(), "Items");
  EXPECT_TRUE(customization->ItemsPage()->TabVisible()) << "items may be moved";
  TkvCustomGridTableItemsListBox* list = customization->ItemsListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Parent(), customization->ItemsPage());
  EXPECT_EQ(list->Align(), alClient);
  EXPECT_EQ(list->GetGridView(), view);
  list->RefreshItems();
  ASSERT_EQ(list->GetItems()->Count(), 2);
  EXPECT_EQ(list->GetItems()->Strings(0), "Alpha");
  EXPECT_EQ(list->GetItems()->Objects(0), alpha);
  EXPECT_EQ(list->GetItems()->Objects(1), zeta);

  Controller()->SetCustomization(false);
  view->OptionsCustomize()->SetItemMoving(false);
  customization = OpenForm();
  EXPECT_FALSE(customization->ItemsPage()->TabVisible()) << "no items page while items may not be moved";
}

TEST_F(TableCustomizationFixture, AChangeOfTheViewsItemsLaysTheOpenFormsListOutAnew) {
  view->AddItem("Hidden")->SetVisible(false);
  TTestTableForm* customization = OpenForm();
  ASSERT_NE(customization, nullptr);
  TkvCustomGridItemsInnerListBox* inner = customization->ItemsListBox()->ItemsInnerListBox();
  EXPECT_EQ(inner->ItemHeight(), 16);
  TTestItemsList::itemHeight = 21;
  view->AddItem("Another")->SetVisible(false);
  TTestItemsList::itemHeight = 16;
  EXPECT_EQ(inner->ItemHeight(), 21) << "the entries' height is asked again";
}

TEST_F(TableCustomizationFixture, AFormThatNamesNoItemsPageRaisesTheAbstractError) {
  TTestTableForm* customization = OpenForm();
  ASSERT_NE(customization, nullptr);
  String caption;
  EXPECT_THROW(customization->TkvCustomGridTableCustomizationForm::GetItemsPageCaption(caption), EAbstractError);
}

}  // namespace
