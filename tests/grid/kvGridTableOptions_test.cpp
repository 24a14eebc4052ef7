// The option objects of a table-like view and of its items: defaults, the
// counts that cannot go below 0, what a form is given of each (only what
// differs from the defaults, InvertSelect only when False, MultiSelect only
// when True, HideFocusRect never) and reads back, the change kinds the
// setters report and the settings that reach other parts of the view.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

#include "grid/kvGridTableView.h"

#include <functional>

#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

struct OptionsFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  TTestItem* item = view->AddTestItem("Item");

  // The option objects by the names a form knows them by.
  TPersistent* Options(const String& AName, TTestTableView* AView, TTestItem* AItem) const {
    if (AName == "Behavior") return AView->OptionsBehavior();
    if (AName == "Customize") return AView->OptionsCustomize();
    if (AName == "Data") return AView->OptionsData();
    if (AName == "Selection") return AView->OptionsSelection();
    if (AName == "View") return AView->OptionsView();
    if (AName == "DateTime") return AView->DateTimeHandling();
    return AItem->Options();
  }
};

String Written(TPersistent* AOptions) {
  TMemoryStream stream;
  TWriter writer(&stream);
  writer.WriteProperties(AOptions);
  return String(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void ReadInto(const String& ABytes, TPersistent* AOptions) {
  TReadOnlyMemoryStream stream(ABytes.data(), Int64(ABytes.size()));
  TReader reader(&stream);
  reader.ReadProperties(AOptions);
}

// The name as the writer puts it: its length, then the name.
bool Names(const String& AWritten, const String& AName) {
  return AWritten.find(String(1, char(AName.size())) + AName) != String::npos;
}

}  // namespace

TEST_F(OptionsFixture, ANewViewAndItemHaveTheDefaults) {
  auto* b = view->OptionsBehavior();
  auto* c = view->OptionsCustomize();
  auto* d = view->OptionsData();
  auto* s = view->OptionsSelection();
  auto* v = view->OptionsView();
  auto* t = view->DateTimeHandling();
  auto* i = item->Options();
  struct Case {
    const char* name;
    Int64 value, expected;
  };
  const Case cases[] = {
      {"AlwaysShowEditor", b->AlwaysShowEditor(), false},
      {"BestFitMaxRecordCount", b->BestFitMaxRecordCount(), 0},
      {"CellHints", b->CellHints(), false},
      {"CopyCaptionsToClipboard", b->CopyCaptionsToClipboard(), true},
      {"DragDropText", b->DragDropText(), false},
      {"DragFocusing", b->DragFocusing(), dfNone},
      {"DragHighlighting", b->DragHighlighting(), true},
      {"DragOpening", b->DragOpening(), true},
      {"DragScrolling", b->DragScrolling(), true},
      {"FocusCellOnCycle", b->FocusCellOnCycle(), false},
      {"FocusCellOnTab", b->FocusCellOnTab(), false},
      {"FocusFirstCellOnNewRecord", b->FocusFirstCellOnNewRecord(), false},
      {"GoToNextCellOnEnter", b->GoToNextCellOnEnter(), false},
      {"ImmediateEditor", b->ImmediateEditor(), true},
      {"IncSearch", b->IncSearch(), false},
      {"NavigatorHints", b->NavigatorHints(), false},
      {"PullFocusing", b->PullFocusing(), false},
      {"ItemFiltering", c->ItemFiltering(), true},
      {"ItemGrouping", c->ItemGrouping(), true},
      {"ItemHiding", c->ItemHiding(), false},
      {"ItemMoving", c->ItemMoving(), true},
      {"ItemSorting", c->ItemSorting(), true},
      {"ItemsQuickCustomization", c->ItemsQuickCustomization(), false},
      {"ItemsQuickCustomizationMaxDropDownCount", c->ItemsQuickCustomizationMaxDropDownCount(), 0},
      {"ItemsQuickCustomizationReordering", c->ItemsQuickCustomizationReordering(), qcrDefault},
      {"Appending", d->Appending(), false},
      {"CancelOnExit", d->CancelOnExit(), true},
      {"Deleting", d->Deleting(), true},
      {"DeletingConfirmation", d->DeletingConfirmation(), true},
      {"Editing", d->Editing(), true},
      {"Inserting", d->Inserting(), true},
      {"CellSelect", s->CellSelect(), true},
      {"HideFocusRect", s->HideFocusRect(), true},
      {"HideSelection", s->HideSelection(), false},
      {"InvertSelect", s->InvertSelect(), true},
      {"MultiSelect", s->MultiSelect(), false},
      {"UnselectFocusedRecordOnExit", s->UnselectFocusedRecordOnExit(), true},
      {"CellAutoHeight", v->CellAutoHeight(), false},
      {"CellEndEllipsis", v->CellEndEllipsis(), false},
      {"CellTextMaxLineCount", v->CellTextMaxLineCount(), 0},
      {"FocusRect", v->FocusRect(), true},
      {"ItemCaptionAutoHeight", v->ItemCaptionAutoHeight(), false},
      {"ItemCaptionEndEllipsis", v->ItemCaptionEndEllipsis(), false},
      {"Navigator", v->Navigator(), false},
      {"NavigatorOffset", v->NavigatorOffset(), 50},
      {"ShowEditButtons", v->ShowEditButtons(), gsebNever},
      {"ShowItemFilterButtons", v->ShowItemFilterButtons(), sfbWhenSelected},
      {"ScrollBars", v->ScrollBars(), ssBoth},
      {"Grouping", t->Grouping(), dtgByDateAndTime},
      {"IgnoreTimeForFiltering (view)", t->IgnoreTimeForFiltering(), false},
      {"UseLongDateFormat", t->UseLongDateFormat(), true},
      {"UseShortTimeFormat", t->UseShortTimeFormat(), true},
      {"item Editing", i->Editing(), true},
      {"item Filtering", i->Filtering(), true},
      {"item FilteringFilteredItemsList", i->FilteringFilteredItemsList(), true},
      {"item FilteringMRUItemsList", i->FilteringMRUItemsList(), true},
      {"item FilteringPopup", i->FilteringPopup(), true},
      {"item FilteringPopupMultiSelect", i->FilteringPopupMultiSelect(), true},
      {"item Focusing", i->Focusing(), true},
      {"item Grouping", i->Grouping(), true},
      {"item IgnoreTimeForFiltering", i->IgnoreTimeForFiltering(), true},
      {"item IncSearch", i->IncSearch(), true},
      {"item Moving", i->Moving(), true},
      {"item ShowCaption", i->ShowCaption(), true},
      {"item ShowEditButtons", i->ShowEditButtons(), isebDefault},
      {"item SortByDisplayText", i->SortByDisplayText(), isbtDefault},
      {"item Sorting", i->Sorting(), true},
  };
  for (const Case& k : cases) EXPECT_EQ(k.value, k.expected) << k.name;
  EXPECT_EQ(v->NoDataToDisplayInfoText(), "<No data to display>");
  EXPECT_EQ(v->GetNoDataToDisplayText(), "<No data to display>");
  EXPECT_TRUE(t->Filters().Empty());
  EXPECT_EQ(t->DateFormat(), "");
}

TEST_F(OptionsFixture, NegativeCountsBecomeZero) {
  auto* b = view->OptionsBehavior();
  auto* c = view->OptionsCustomize();
  auto* v = view->OptionsView();
  struct Case {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Case cases[] = {
      {"BestFitMaxRecordCount", [&](int n) { b->SetBestFitMaxRecordCount(n); }, [&] { return b->BestFitMaxRecordCount(); }},
      {"ItemsQuickCustomizationMaxDropDownCount", [&](int n) { c->SetItemsQuickCustomizationMaxDropDownCount(n); },
       [&] { return c->ItemsQuickCustomizationMaxDropDownCount(); }},
      {"CellTextMaxLineCount", [&](int n) { v->SetCellTextMaxLineCount(n); }, [&] { return v->CellTextMaxLineCount(); }},
      {"NavigatorOffset", [&](int n) { v->SetNavigatorOffset(n); }, [&] { return v->NavigatorOffset(); }},
  };
  for (const Case& k : cases) {
    k.set(7);
    EXPECT_EQ(k.get(), 7) << k.name;
    k.set(-3);
    EXPECT_EQ(k.get(), 0) << k.name;
  }
}

TEST_F(OptionsFixture, AFormGetsWhatDiffersFromTheDefaultsAndReadsItBack) {
  // Each object of a new view writes nothing.
  for (const char* object : {"Behavior", "Customize", "Data", "Selection", "View", "DateTime", "Item"})
    EXPECT_EQ(Written(Options(object, view, item)), String(1, '\0')) << object;

  struct Case {
    const char* object;
    const char* name;  // written; nullptr: nothing written
    std::function<void(TTestTableView*, TTestItem*)> set;
    std::function<Int64(TTestTableView*, TTestItem*)> get;
  };
  using V = TTestTableView;
  using I = TTestItem;
  const Case cases[] = {
      {"Behavior", "AlwaysShowEditor", [](V* v, I*) { v->OptionsBehavior()->SetAlwaysShowEditor(true); },
       [](V* v, I*) { return v->OptionsBehavior()->AlwaysShowEditor(); }},
      {"Behavior", "CopyCaptionsToClipboard", [](V* v, I*) { v->OptionsBehavior()->SetCopyCaptionsToClipboard(false); },
       [](V* v, I*) { return v->OptionsBehavior()->CopyCaptionsToClipboard(); }},
      {"Behavior", "DragFocusing", [](V* v, I*) { v->OptionsBehavior()->SetDragFocusing(dfDragDrop); },
       [](V* v, I*) { return v->OptionsBehavior()->DragFocusing(); }},
      {"Behavior", "IncSearch", [](V* v, I*) { v->OptionsBehavior()->SetIncSearch(true); },
       [](V* v, I*) { return v->OptionsBehavior()->IncSearch(); }},
      {"Behavior", nullptr, [](V* v, I*) { v->OptionsBehavior()->SetPullFocusing(true); },
       [](V*, I*) { return Int64(false); }},  // the table view shows it, not the base
      {"Data", "Appending", [](V* v, I*) { v->OptionsData()->SetAppending(true); },
       [](V* v, I*) { return v->OptionsData()->Appending(); }},
      {"Data", "DeletingConfirmation", [](V* v, I*) { v->OptionsData()->SetDeletingConfirmation(false); },
       [](V* v, I*) { return v->OptionsData()->DeletingConfirmation(); }},
      {"Selection", "InvertSelect", [](V* v, I*) { v->OptionsSelection()->SetInvertSelect(false); },
       [](V* v, I*) { return v->OptionsSelection()->InvertSelect(); }},
      {"Selection", "MultiSelect", [](V* v, I*) { v->OptionsSelection()->SetMultiSelect(true); },
       [](V* v, I*) { return v->OptionsSelection()->MultiSelect(); }},
      {"Selection", "HideFocusRectOnExit", [](V* v, I*) { v->OptionsSelection()->SetHideFocusRect(false); },
       [](V* v, I*) { return v->OptionsSelection()->HideFocusRect(); }},
      {"View", "FocusRect", [](V* v, I*) { v->OptionsView()->SetFocusRect(false); },
       [](V* v, I*) { return v->OptionsView()->FocusRect(); }},
      {"View", "NavigatorOffset", [](V* v, I*) { v->OptionsView()->SetNavigatorOffset(12); },
       [](V* v, I*) { return v->OptionsView()->NavigatorOffset(); }},
      {"View", "ShowEditButtons", [](V* v, I*) { v->OptionsView()->SetShowEditButtons(gsebAlways); },
       [](V* v, I*) { return v->OptionsView()->ShowEditButtons(); }},
      {"View", "NoDataToDisplayInfoText", [](V* v, I*) { v->OptionsView()->SetNoDataToDisplayInfoText("Leer"); },
       [](V* v, I*) { return Int64(v->OptionsView()->NoDataToDisplayInfoText() == "Leer"); }},
      {"View", nullptr, [](V* v, I*) { v->OptionsView()->SetNoDataToDisplayInfoText("<No data to display>"); },
       [](V*, I*) { return Int64(false); }},
      {"DateTime", "Filters", [](V* v, I*) { v->DateTimeHandling()->SetFilters({dtfMonths, dtfYears}); },
       [](V* v, I*) { return Int64(v->DateTimeHandling()->Filters().Bits()); }},
      {"DateTime", "YearFormat", [](V* v, I*) { v->DateTimeHandling()->SetYearFormat("yy"); },
       [](V* v, I*) { return Int64(v->DateTimeHandling()->YearFormat() == "yy"); }},
      {"Item", "Focusing", [](V*, I* i) { i->Options()->SetFocusing(false); },
       [](V*, I* i) { return i->Options()->Focusing(); }},
      {"Item", "ShowEditButtons", [](V*, I* i) { i->Options()->SetShowEditButtons(isebAlways); },
       [](V*, I* i) { return i->Options()->ShowEditButtons(); }},
      {"Item", nullptr, [](V*, I* i) { i->Options()->SetSorting(false); }, [](V*, I*) { return Int64(false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(String(k.object) + " " + (k.name ? k.name : "(nothing)"));
    auto grid2 = NewGrid("Source");
    TTestTableView* source = NewTableView(grid2.get());
    TTestItem* sourceItem = source->AddTestItem();
    k.set(source, sourceItem);
    const String written = Written(Options(k.object, source, sourceItem));
    if (!k.name) {
      EXPECT_EQ(written, String(1, '\0'));
      continue;
    }
    EXPECT_TRUE(Names(written, k.name)) << "what differs is written";
    auto grid3 = NewGrid("Target");
    TTestTableView* target = NewTableView(grid3.get());
    TTestItem* targetItem = target->AddTestItem();
    ReadInto(written, Options(k.object, target, targetItem));
    EXPECT_EQ(k.get(target, targetItem), k.get(source, sourceItem)) << "and read back";
  }
  // HideFocusRect is never written, only read from older forms.
  view->OptionsSelection()->SetHideFocusRect(false);
  const String selection = Written(view->OptionsSelection());
  EXPECT_FALSE(Names(selection, "HideFocusRect"));
  view->OptionsSelection()->SetHideFocusRect(true);
  TMemoryStream old;
  TWriter writer(&old);
  writer.DefineProperty("HideFocusRect", {}, [](TWriter* w) { w->WriteBoolean(false); }, true);
  writer.WriteListEnd();
  ReadInto(String(static_cast<const char*>(old.Memory()), size_t(old.Size())), view->OptionsSelection());
  EXPECT_FALSE(view->OptionsSelection()->HideFocusRectOnExit());
  // A stored enumerator out of range is ignored.
  TMemoryStream bad;
  TWriter badWriter(&bad);
  badWriter.DefineProperty("ShowEditButtons", {}, [](TWriter* w) { w->WriteInteger(7); }, true);
  badWriter.WriteListEnd();
  view->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
  ReadInto(String(static_cast<const char*>(bad.Memory()), size_t(bad.Size())), view->OptionsView());
  EXPECT_EQ(view->OptionsView()->ShowEditButtons(), gsebForFocusedRecord);
}

TEST_F(OptionsFixture, SettersReportTheirChangeKindOnceAndOnlyForAChange) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int> kinds;
  };
  auto* b = view->OptionsBehavior();
  auto* c = view->OptionsCustomize();
  auto* v = view->OptionsView();
  auto* t = view->DateTimeHandling();
  const Case cases[] = {
      {"CellHints", [&] { b->SetCellHints(true); }, {0}},
      {"DragScrolling unchanged", [&] { b->SetDragScrolling(true); }, {}},
      {"ItemFiltering", [&] { c->SetItemFiltering(false); }, {2}},
      {"ItemsQuickCustomization", [&] { c->SetItemsQuickCustomization(true); }, {2}},
      {"ItemHiding", [&] { c->SetItemHiding(true); }, {0}},
      {"CellEndEllipsis", [&] { v->SetCellEndEllipsis(true); }, {1}},
      {"ItemCaptionAutoHeight", [&] { v->SetItemCaptionAutoHeight(true); }, {2}},
      {"Navigator", [&] { v->SetNavigator(true); }, {2}},
      {"NoDataToDisplayInfoText", [&] { v->SetNoDataToDisplayInfoText("-"); }, {1}},
      {"ShowItemFilterButtons", [&] { v->SetShowItemFilterButtons(sfbAlways); }, {2}},
      {"DateFormat", [&] { t->SetDateFormat("dd.mm."); }, {2}},
      {"Grouping without items is a property change", [&] { t->SetGrouping(dtgByMonth); }, {0}},
      {"Grouping dtgDefault is dtgByDateAndTime", [&] { t->SetGrouping(dtgDefault); }, {0}},
      {"IgnoreTimeForFiltering refreshes, reports nothing", [&] { t->SetIgnoreTimeForFiltering(true); }, {}},
  };
  view->ClearItems();
  for (const Case& k : cases) {
    view->changes.clear();
    k.set();
    EXPECT_EQ(view->changes, k.kinds) << k.name;
  }
  EXPECT_EQ(t->Grouping(), dtgByDateAndTime);
}

TEST_F(OptionsFixture, TheEffectiveFormatsAndQuickReordering) {
  auto* t = view->DateTimeHandling();
  EXPECT_EQ(t->GetDateFormat(), FormatSettings().LongDateFormat);
  EXPECT_EQ(t->GetHourFormat(), FormatSettings().ShortTimeFormat);
  EXPECT_EQ(t->GetMonthFormat(), "mmmm yyyy");
  EXPECT_EQ(t->GetYearFormat(), "yyyy");
  t->SetUseLongDateFormat(false);
  t->SetUseShortTimeFormat(false);
  EXPECT_EQ(t->GetDateFormat(), "");
  EXPECT_EQ(t->GetHourFormat(), "");
  t->SetDateFormat("d.m.yy");
  t->SetMonthFormat("mm/yy");
  EXPECT_EQ(t->GetDateFormat(), "d.m.yy");
  EXPECT_EQ(t->GetMonthFormat(), "mm/yy");

  auto* c = view->OptionsCustomize();
  struct Case {
    TkvGridQuickCustomizationReordering reordering;
    bool moving, allowed;
  };
  const Case cases[] = {{qcrDefault, true, true},   {qcrDefault, false, false}, {qcrEnabled, false, true},
                        {qcrDisabled, true, false}, {qcrEnabled, true, true},   {qcrDisabled, false, false}};
  for (const Case& k : cases) {
    c->SetItemsQuickCustomizationReordering(k.reordering);
    c->SetItemMoving(k.moving);
    EXPECT_EQ(c->AllowsQuickReordering(), k.allowed) << int(k.reordering) << " " << k.moving;
  }
}

TEST_F(OptionsFixture, SwitchingIncrementalSearchOffEndsARunningSearch) {
  TTestItem* other = view->AddTestItem("Other");
  NewLevel(grid->RootLevel(), view);
  TkvCustomDataController* controller = view->DataController();
  controller->Refresh();
  controller->SetRecordCount(2);
  controller->SetValue(0, item->Index(), Variant("Anna"));
  controller->SetValue(1, item->Index(), Variant("Bert"));
  view->OptionsBehavior()->SetIncSearch(true);
  ASSERT_TRUE(controller->Search()->Locate(item->Index(), "B"));
  ASSERT_TRUE(controller->Search()->IsSearching());
  other->Options()->SetIncSearch(false);
  EXPECT_TRUE(controller->Search()->IsSearching()) << "another item's search option leaves it";
  item->Options()->SetIncSearch(false);
  EXPECT_FALSE(controller->Search()->IsSearching());
  item->Options()->SetIncSearch(true);
  ASSERT_TRUE(controller->Search()->Locate(item->Index(), "A"));
  view->OptionsBehavior()->SetIncSearch(false);
  EXPECT_FALSE(controller->Search()->IsSearching()) << "the view's option ends any";
}

TEST_F(OptionsFixture, SettingsThatReachTheSiteTheFocusAndTheBitmaps) {
  TkvGridSite* site = view->GetSite();
  ASSERT_NE(site, nullptr);
  view->OptionsBehavior()->SetFocusCellOnTab(true);
  EXPECT_TRUE(site->Keys().Contains(kTab));
  EXPECT_TRUE(site->Keys().Contains(kArrows)) << "the other keys stay";
  view->OptionsBehavior()->SetFocusCellOnTab(false);
  EXPECT_FALSE(site->Keys().Contains(kTab));

  // Cell selection focuses the first focusable item; without it none is focused.
  TTestItem* second = view->AddTestItem("Second");
  item->Options()->SetFocusing(false);
  view->OptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(view->FocusedItem(), nullptr);
  view->OptionsSelection()->SetCellSelect(true);
  EXPECT_EQ(view->FocusedItem(), second);

  auto* bitmaps = static_cast<TkvCustomGridTableBackgroundBitmaps*>(view->BackgroundBitmaps());
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(TkvCustomGridBackgroundBitmaps::IndexBackground), 0);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(TkvCustomGridTableBackgroundBitmaps::IndexContent), 1);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(TkvCustomGridTableBackgroundBitmaps::IndexFilterBox), 4);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(3), -1);
}

// ---------------------------------------------------------------------------
// Styles of cells
// ---------------------------------------------------------------------------

namespace {

struct CellStylesFixture : OptionsFixture {
  TComponent owner{nullptr};
  TkvStyle* NewStyle(TColor AColor, TColor ATextColor = clDefault) {
    auto* style = new TkvStyle(&owner);
    style->SetColor(AColor);
    style->SetTextColor(ATextColor);
    return style;
  }
  void SetUp() override {
    NewLevel(grid->RootLevel(), view);
    view->DataController()->Refresh();
    view->DataController()->SetRecordCount(3);
  }
  TkvViewParams Content(int ARow, TkvCustomGridTableItem* AItem) {
    TkvViewParams params;
    view->Styles()->GetCellContentParams(view->GetRecordByIndex(ARow), AItem, params);
    return params;
  }
};

}  // namespace

TEST_F(CellStylesFixture, TheContentChainFromTheItemsEventDownToTheDefaults) {
  TkvCustomGridTableViewStyles* styles = view->Styles();
  TkvStyle* content = NewStyle(clAqua);
  TkvStyle* even = NewStyle(clLime);
  TkvStyle* odd = NewStyle(clYellow);
  TkvStyle* column = NewStyle(clRed);
  TkvStyle* textOnly = NewStyle(clDefault, clGreen);
  TkvStyle* viewEvent = NewStyle(clBlue);
  TkvStyle* itemEvent = NewStyle(clMaroon);
  TkvStyle* viewEventStyle = nullptr;
  TkvStyle* itemEventStyle = nullptr;
  styles->SetOnGetContentStyle(TkvGridGetCellStyleEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridTableItem*, TkvStyle*& AStyle) {
        AStyle = viewEventStyle;
      },
      &viewEventStyle));
  item->Styles()->SetOnGetContentStyle(TkvGridGetCellStyleEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridTableItem*, TkvStyle*& AStyle) {
        AStyle = itemEventStyle;
      },
      &itemEventStyle));
  const TColor window = view->GetLookAndFeelPainter()->DefaultColor05();
  const TColor windowText = view->GetLookAndFeelPainter()->DefaultColor06();
  struct Case {
    const char* what;
    TkvStyle *content, *even, *odd, *column, *viewEvent, *itemEvent;
    int row;
    TColor color, textColor;
  };
  const Case cases[] = {
      {"defaults", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, window, windowText},
      {"view Content", content, nullptr, nullptr, nullptr, nullptr, nullptr, 0, clAqua, windowText},
      {"only ContentOdd: an odd row", content, nullptr, odd, nullptr, nullptr, nullptr, 1, clYellow, windowText},
      {"only ContentOdd: an even row takes Content", content, nullptr, odd, nullptr, nullptr, nullptr, 2, clAqua,
       windowText},
      {"ContentEven on the first row", content, even, odd, nullptr, nullptr, nullptr, 0, clLime, windowText},
      {"the view's event over even and odd", content, even, odd, nullptr, viewEvent, nullptr, 0, clBlue, windowText},
      {"the column's style over the view's", content, even, odd, column, viewEvent, nullptr, 0, clRed, windowText},
      {"a column style of a text colour only", content, even, odd, textOnly, nullptr, nullptr, 1, clYellow, clGreen},
      {"the item's event over all", content, even, odd, column, viewEvent, itemEvent, 0, clMaroon, windowText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    styles->SetContent(c.content);
    styles->SetContentEven(c.even);
    styles->SetContentOdd(c.odd);
    item->Styles()->SetContent(c.column);
    viewEventStyle = c.viewEvent;
    itemEventStyle = c.itemEvent;
    const TkvViewParams params = Content(c.row, item);
    EXPECT_EQ(params.Color, c.color);
    EXPECT_EQ(params.TextColor, c.textColor);
    EXPECT_EQ(params.Font, grid->Font());
  }
  // Without an item, the view's part alone.
  item->Styles()->SetContent(column);
  viewEventStyle = nullptr;
  EXPECT_EQ(Content(0, nullptr).Color, clLime);
}

TEST_F(CellStylesFixture, ASelectedCellTakesSelectionOrInactiveWithoutABitmap) {
  TkvCustomGridTableViewStyles* styles = view->Styles();
  view->DataController()->ChangeFocusedRowIndex(0);
  view->OptionsSelection()->SetCellSelect(false);
  grid->SetFocusedView(view);
  TkvStyle* content = NewStyle(clAqua);
  TBitmap bitmap(2, 2);
  content->SetBitmap(&bitmap);
  styles->SetContent(content);
  const TkvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  struct Case {
    const char* what;
    int row;
    bool focused;
    TkvStyle* selection;
    TColor color, textColor;
    bool bitmap;
  };
  TkvStyle* own = NewStyle(clFuchsia, clWhite);
  const Case cases[] = {
      {"a cell of another row: its content", 1, true, nullptr, clAqua, painter->DefaultColor06(), true},
      {"selected in a focused view", 0, true, nullptr, painter->DefaultColor35(), painter->DefaultColor36(), false},
      {"selected without the focus", 0, false, nullptr, painter->DefaultColor22(), painter->DefaultColor23(), false},
      {"an assigned Selection style", 0, true, own, clFuchsia, clWhite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->controlFocused = c.focused;
    styles->SetSelection(c.selection);
    TkvViewParams params;
    styles->GetDataCellParams(view->GetRecordByIndex(c.row), item, nullptr, false, params);
    EXPECT_EQ(params.Color, c.color);
    EXPECT_EQ(params.TextColor, c.textColor);
    EXPECT_EQ(params.Bitmap != nullptr, c.bitmap);
  }
  // The other parts' defaults.
  TkvViewParams params;
  styles->GetViewParams(TkvCustomGridTableViewStyles::IndexFilterBox, nullptr, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultColor07());
  EXPECT_EQ(params.TextColor, painter->DefaultColor08());
  styles->GetViewParams(TkvCustomGridTableViewStyles::IndexIncSearch, nullptr, nullptr, params);
  EXPECT_EQ(params.Color, clDefault) << "the painter picks the incremental search colours";
  EXPECT_EQ(params.TextColor, clDefault);
}

// ---------------------------------------------------------------------------
// The table view's names for the settings of the base
// ---------------------------------------------------------------------------

TEST(TableViewOptionsForm, TheTableViewAndItsColumnsWriteTheSettingsTheyShow) {
  auto grid = NewGrid();
  auto* view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  auto* column = static_cast<TkvGridColumn*>(view->CreateItem());
  struct Case {
    TPersistent* options;
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {view->OptionsBehavior(), "PullFocusing", [&] { view->OptionsBehavior()->SetPullFocusing(true); }},
      {view->OptionsBehavior(), "BestFitMaxRecordCount", [&] { view->OptionsBehavior()->SetBestFitMaxRecordCount(5); }},
      {view->OptionsCustomize(), "ColumnHiding", [&] { view->OptionsCustomize()->SetItemHiding(true); }},
      {view->OptionsCustomize(), "ColumnsQuickCustomizationMaxDropDownCount",
       [&] { view->OptionsCustomize()->SetItemsQuickCustomizationMaxDropDownCount(9); }},
      {view->OptionsView(), "HeaderAutoHeight", [&] { view->OptionsView()->SetItemCaptionAutoHeight(true); }},
      {view->OptionsView(), "ShowColumnFilterButtons",
       [&] { view->OptionsView()->SetShowItemFilterButtons(sfbAlways); }},
      {view->DateTimeHandling(), "Grouping", [&] { view->DateTimeHandling()->SetGrouping(dtgByMonth); }},
      {view->DateTimeHandling(), "UseLongDateFormat", [&] { view->DateTimeHandling()->SetUseLongDateFormat(false); }},
      {column->Options(), "ShowCaption", [&] { column->Options()->SetShowCaption(false); }},
      {column->Options(), "SortByDisplayText", [&] { column->Options()->SetSortByDisplayText(isbtOn); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Names(Written(c.options), c.name)) << c.name << ": not while it is the default";
    c.set();
    EXPECT_TRUE(Names(Written(c.options), c.name)) << c.name;
  }
  auto* other = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  auto* otherColumn = static_cast<TkvGridColumn*>(other->CreateItem());
  ReadInto(Written(view->OptionsCustomize()), other->OptionsCustomize());
  ReadInto(Written(view->DateTimeHandling()), other->DateTimeHandling());
  ReadInto(Written(column->Options()), otherColumn->Options());
  EXPECT_TRUE(other->OptionsCustomize()->ColumnHiding());
  EXPECT_EQ(other->OptionsCustomize()->ItemsQuickCustomizationMaxDropDownCount(), 9);
  EXPECT_EQ(other->DateTimeHandling()->Grouping(), dtgByMonth);
  EXPECT_FALSE(other->DateTimeHandling()->UseLongDateFormat());
  EXPECT_FALSE(otherColumn->Options()->ShowCaption());
  EXPECT_EQ(otherColumn->Options()->SortByDisplayText(), isbtOn);
}
