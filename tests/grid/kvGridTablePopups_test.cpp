// The filter popup of a table view's item on a shown offscreen form: its
// list made from the item's values, single choice closing and filtering,
// both multi-selection modes with the history entries they leave, the
// "Apply Filter" button applying what was checked before the list closed,
// and separators drawn as two lines without a check box.
#include "grid/kvGridTablePopups.h"

#include <gtest/gtest.h>

#include "editors/more/kvButtons.h"
#include "foundation/kvGraphics.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// The filter button the popup drops from.
struct TTestFilterOwner : IkvCustomGridPopupOwner, IkvGridFilterPopupOwner {
  TkvCustomGridTableItem* item = nullptr;
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(TRect& R) override { R = TRect(10, 10, 110, 30); }
  void PopupClosed() override {}
  TkvCustomGridTableItem* GetFilterPopupItem() override { return item; }
};

struct FilterPopupFixture : ::testing::Test {
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TTestTableView* view = nullptr;
  TTestItem* item = nullptr;
  TkvGridFilterPopup* popup = nullptr;
  TTestFilterOwner owner;

  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 400);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    view = NewTableView(grid, "View");
    item = view->AddTestItem("Name");
    NewLevel(grid->RootLevel(), view);
    TkvCustomDataController* controller = view->DataController();
    const char* names[] = {"b", "a", "c", "a"};
    controller->SetRecordCount(4);
    for (int r = 0; r < 4; ++r) controller->SetValue(r, 0, Variant(String(names[r])));
    form->Show();
    Application->ProcessMessages();
    owner.item = item;
    popup = new TkvGridFilterPopup(view);
    popup->SetModalMode(false);
  }
  void TearDown() override {
    while (OpenPopupCount() > 0) OpenPopup(0)->ClosePopup();
    delete form;
    Application->ProcessMessages();
  }
  void MultiSelect(bool AValue, TkvGridItemFilterPopupApplyChangesMode AMode) {
    view->Filtering()->ItemPopup()->SetMultiSelect(AValue);
    view->Filtering()->ItemPopup()->SetApplyMultiSelectChanges(AMode);
  }
  void Open() {
    popup->SetPopupOwner(&owner);
    popup->Popup();
    Application->ProcessMessages();
  }
  int IndexOf(const String& AText) const { return popup->ListBox()->GetItems()->IndexOf(AText); }
  // The item's conditions' values, in filter order.
  std::vector<String> Conditions() const {
    std::vector<String> values;
    Collect(view->DataController()->Filter()->Root(), values);
    return values;
  }
  static void Collect(TkvFilterCriteriaItemList* AList, std::vector<String>& AValues) {
    for (int i = 0; i < AList->Count(); ++i) {
      TkvCustomFilterCriteriaItem* entry = AList->Items(i);
      if (auto* list = dynamic_cast<TkvFilterCriteriaItemList*>(entry))
        Collect(list, AValues);
      else
        AValues.push_back(static_cast<TkvFilterCriteriaItem*>(entry)->Value().AsString());
    }
  }
  int History() const { return view->Filtering()->MRUItems()->Count(); }
};

TEST_F(FilterPopupFixture, ASingleChoiceClosesFiltersAndEntersTheHistoryExceptTheDialog) {
  MultiSelect(false, fpacImmediately);
  Open();
  ASSERT_TRUE(popup->Visible());
  EXPECT_FALSE(popup->ListBox()->ShowChecks());
  EXPECT_EQ(popup->ApplyButton()->Parent(), nullptr) << "no button without multi-selection";
  const int b = IndexOf("b");
  ASSERT_GE(b, 0);
  EXPECT_EQ(popup->ListBox()->GetItemIndex(), IndexOf("(All)")) << "unfiltered";
  popup->ListBox()->DoAction(b);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(popup->ListBox()->GetItems()->Count(), 0) << "closing clears the list";
  EXPECT_EQ(Conditions(), std::vector<String>{"b"});
  EXPECT_EQ(History(), 1);

  Open();
  const int current = popup->ListBox()->GetItemIndex();
  ASSERT_GE(current, 0);
  EXPECT_EQ(popup->ListBox()->GetItems()->Strings(current), "b") << "the current condition's entry is current";

  // "(Custom...)" opens the dialog and enters nothing.
  int dialogs = 0;
  view->SetOnFilterDialogShow(TkvGridFilterDialogShowEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem* AItem, bool& ADone) {
        EXPECT_EQ(AItem, item);
        ++dialogs;
        ADone = true;
      },
      &dialogs));
  popup->ListBox()->DoAction(IndexOf("(Custom...)"));
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(History(), 1);
}

TEST_F(FilterPopupFixture, ImmediateChecksFilterAtOnceAndCloseWithOneHistoryEntry) {
  MultiSelect(true, fpacImmediately);
  Open();
  EXPECT_TRUE(popup->ListBox()->ShowChecks());
  EXPECT_EQ(popup->ApplyButton()->Parent(), nullptr);
  popup->ListBox()->DoAction(IndexOf("a"));
  popup->ListBox()->DoAction(IndexOf("c"));
  EXPECT_TRUE(popup->Visible()) << "checks keep the popup open";
  EXPECT_EQ(Conditions(), (std::vector<String>{"a", "c"}));
  EXPECT_EQ(History(), 0) << "nothing enters while the popup is open";
  popup->ClosePopup();
  EXPECT_EQ(History(), 1);

  // Reopened: the conditions are checked, no entry current; closing unchanged adds nothing.
  Open();
  EXPECT_FALSE(popup->Modified());
  EXPECT_TRUE(popup->ListBox()->IsChecked(IndexOf("a")));
  EXPECT_TRUE(popup->ListBox()->IsChecked(IndexOf("c")));
  EXPECT_EQ(popup->ListBox()->GetItemIndex(), -1);
  popup->ClosePopup();
  EXPECT_EQ(History(), 1);
}

TEST_F(FilterPopupFixture, TheApplyButtonAppliesTheChecksMadeBeforeTheListCloses) {
  MultiSelect(true, fpacOnButtonClick);
  Open();
  TkvButton* button = popup->ApplyButton();
  ASSERT_EQ(button->Parent(), popup);
  EXPECT_EQ(button->Caption(), "Apply Filter");
  EXPECT_EQ(button->Width(), popup->ListBox()->Width());
  EXPECT_EQ(button->Top(), popup->ListBox()->Top() + popup->ListBox()->Height());
  EXPECT_FALSE(button->Enabled()) << "disabled until a check changes";
  popup->ListBox()->DoAction(IndexOf("a"));
  popup->ListBox()->DoAction(IndexOf("b"));
  EXPECT_TRUE(button->Enabled());
  EXPECT_TRUE(Conditions().empty()) << "checks wait for the button";
  popup->ApplyButtonClick(button);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(Conditions(), (std::vector<String>{"a", "b"}));
  EXPECT_EQ(History(), 1);
  TkvGridIndexes left;
  popup->ListBox()->GetCheckedIndexes(left);
  EXPECT_TRUE(left.empty()) << "closing clears the checks with the entries";
}

TEST_F(FilterPopupFixture, CheckBoxesOnlyOnBlanksValuesAndDateRanges) {
  MultiSelect(true, fpacImmediately);
  Open();
  TkvGridFilterValueList* values = popup->ValueList();
  ASSERT_GT(values->GetCount(), 0);
  for (int i = 0; i < values->GetCount(); ++i) {
    const TkvValueListEntryKind kind = values->GetItem(i).Kind;
    const bool check = kind == vlkBlanks || kind == vlkValue || kind == vlkDateRange;
    EXPECT_EQ(popup->ListBox()->ItemHasCheck(i), check) << "entry " << i << " of kind " << int(kind);
  }
}

TEST_F(FilterPopupFixture, ASeparatorIsTwoShadowLinesInTheMiddleOfItsRow) {
  // A recent value puts a separator below it; checks show on the entries
  // that carry one.
  item->DataBinding()->FilterMRUValueItems()->AddValue(Variant(String("a")), "a");
  MultiSelect(false, fpacImmediately);
  Open();
  popup->ListBox()->SetShowChecks(true);
  const int separator = popup->ValueList()->FindFirstOfKind(vlkRecentSeparator);
  ASSERT_GE(separator, 0);
  EXPECT_FALSE(popup->ListBox()->GetShowChecks(separator));
  EXPECT_FALSE(popup->ListBox()->ItemHasCheck(separator));

  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(40, 16);
  TkvCanvas canvas(bitmap->Canvas());
  canvas.SetBrushColor(clWindow);
  popup->ListBox()->DrawItemText(&canvas, separator, TOwnerDrawState(), TRect(0, 0, 40, 16));
  // y = (0 + 16 - 3) div 2 = 6, and 8.
  const TColor shadow = ColorToRGB(clBtnShadow), window = ColorToRGB(clWindow);
  for (int y = 0; y < 16; ++y) {
    const TColor expected = (y == 6 || y == 8) ? shadow : window;
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, y), expected) << "y " << y;
    EXPECT_EQ(bitmap->Canvas()->Pixels(39, y), expected) << "y " << y;
  }
}

}  // namespace
