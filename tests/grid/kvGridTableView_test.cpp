// The table view and its columns: registered as "Table" and readable by
// class name, the option objects' defaults, clamps and change kinds, the
// cell multi-selection coupling and what the selection options write, the
// grouping and sort order of columns read back from a form whatever the
// reading order, the stored "GroupFooters" value, the preview column, the
// column summary in the data controller and grouping with hiding, the
// column a summary item names in a stored layout, the group summary cells'
// custom drawing, and the events and options another view's settings copy.
#include "grid/kvGridTableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

#include "editors/kvTextEdit.h"
#include "foundation/qzOffice11.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

TkvGridColumn* ColumnOfItem(TkvCustomDataSummaryItem* AItem) { return dynamic_cast<TkvGridColumn*>(AItem->GetItemLink()); }

// A table view that notes the kinds of change it reports.
class TKindView : public TkvGridTableView {
  DECLARE_CLASS(TKindView, TkvGridTableView)
 public:
  using TkvGridTableView::TkvGridTableView;
  std::vector<int> changes;
  void AfterChange(int AKind) override {
    changes.push_back(AKind);
    TkvGridTableView::AfterChange(AKind);
  }
};
IMPLEMENT_CLASS(TKindView)

struct TableFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TKindView* view = NewView();

  TKindView* NewView() { return NewComponent<TKindView>(static_cast<TkvControl*>(grid.get()), false); }
};

// Which properties a persistent writes, by name.
struct TRecordingFiler : TFiler {
  TRecordingFiler() : TFiler(nullptr) {}
  void DefineProperty(const String& AName, const TReaderProc&, const TWriterProc& AWrite, bool AHasData) override {
    if (AWrite && AHasData) written.push_back(AName);
  }
  void DefineBinaryProperty(const String& AName, const TStreamProc&, const TStreamProc& AWrite,
                            bool AHasData) override {
    if (AWrite && AHasData) written.push_back(AName);
  }
  std::vector<String> written;
};

// Reaches the protected DefineProperties of any persistent.
struct TDefiner : TPersistent {
  static void Define(TPersistent* AInstance, TFiler* AFiler) {
    (AInstance->*(&TDefiner::DefineProperties))(AFiler);
  }
};

std::vector<String> WrittenBy(TPersistent* AInstance) {
  TRecordingFiler filer;
  TDefiner::Define(AInstance, &filer);
  return filer.written;
}

TEST(TableViewRegistration, TheViewIsTableAndColumnsAndSheetsAreReadByClassName) {
  TkvGridRegisteredViews* views = GridRegisteredViews();
  const int index = views->IndexOf(TkvGridTableView::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(views->GetDescription(index), "Table");
  EXPECT_EQ(GetClass("TkvGridTableView"), TkvGridTableView::StaticClass());
  EXPECT_EQ(GetClass("TkvGridColumn"), TkvGridColumn::StaticClass());
  EXPECT_EQ(GetClass("TkvGridTableViewStyleSheet"), TkvGridTableViewStyleSheet::StaticClass());
  EXPECT_EQ(GetClass("TkvGridItemDataBinding"), TkvGridItemDataBinding::StaticClass());
}

TEST_F(TableFixture, ANewViewHasItsDefaults) {
  TkvGridTableOptionsView* o = view->OptionsView();
  EXPECT_TRUE(o->GroupByBox());
  EXPECT_TRUE(o->Header());
  EXPECT_FALSE(o->Footer());
  EXPECT_FALSE(o->Indicator());
  EXPECT_EQ(o->IndicatorWidth(), 12);
  EXPECT_EQ(o->GridLines(), glBoth);
  EXPECT_EQ(o->GroupFooters(), gfInvisible);
  EXPECT_EQ(o->PrevGroupFooters(), gfVisibleWhenExpanded);
  EXPECT_EQ(o->GroupRowStyle(), grsStandard);
  EXPECT_EQ(o->GridLineColor(), clDefault);
  EXPECT_TRUE(o->ExpandButtonsForEmptyDetails());
  EXPECT_FALSE(view->FilterRow()->Visible());
  EXPECT_FALSE(view->NewItemRow()->Visible());
  EXPECT_EQ(view->NewItemRow()->SeparatorWidth(), 6);
  EXPECT_EQ(view->NewItemRow()->InfoText(), "Click here to add a new row");
  EXPECT_EQ(view->FilterRow()->InfoText(), "Click here to define a filter");
  EXPECT_EQ(view->FilterRow()->ApplyChanges(), fracOnCellExit);
  TkvGridPreview* p = view->Preview();
  EXPECT_EQ(p->LeftIndent(), 20);
  EXPECT_EQ(p->RightIndent(), 5);
  EXPECT_EQ(p->MaxLineCount(), 3);
  EXPECT_TRUE(p->AutoHeight());
  EXPECT_EQ(p->Place(), ppBottom);
  EXPECT_FALSE(p->Active());
  EXPECT_EQ(view->Filtering()->ColumnMRUItemsListCount(), 5);
  EXPECT_TRUE(view->OptionsCustomize()->ColumnHidingOnGrouping());
  EXPECT_TRUE(view->OptionsCustomize()->ColumnHorzSizing());
  EXPECT_FALSE(view->OptionsCustomize()->GroupBySorting());
  EXPECT_TRUE(view->OptionsCustomize()->ColumnFiltering());
  EXPECT_FALSE(view->OptionsCustomize()->ColumnHiding());
  EXPECT_TRUE(view->OptionsBehavior()->ColumnHeaderHints());
  EXPECT_TRUE(view->OptionsBehavior()->CopyPreviewToClipboard());
  EXPECT_TRUE(view->OptionsBehavior()->ExpandMasterRowOnDblClick());
  EXPECT_EQ(view->OptionsBehavior()->BestFitMaxRecordCount(), 0);
  EXPECT_FALSE(view->OptionsData()->Appending());
  EXPECT_TRUE(view->OptionsData()->Inserting());
  EXPECT_TRUE(view->OptionsData()->Deleting());
  EXPECT_TRUE(view->OptionsData()->Editing());
  EXPECT_TRUE(view->OptionsData()->CancelOnExit());
  EXPECT_TRUE(view->OptionsSelection()->CellSelect());
  EXPECT_TRUE(view->OptionsSelection()->InvertSelect());
  EXPECT_FALSE(view->OptionsSelection()->MultiSelect());
  EXPECT_FALSE(view->OptionsSelection()->CellMultiSelect());
  EXPECT_EQ(view->DateTimeHandling()->Grouping(), dtgByDateAndTime);
  String caption;
  view->GetCustomizationCaption(caption);
  EXPECT_EQ(caption, "Columns customization");
}

TEST_F(TableFixture, OutOfRangeValuesAreCorrectedAndEachSetterReportsItsKind) {
  TkvGridTableOptionsView* o = view->OptionsView();
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<int()> read;
    int want;
  };
  const Case clamps[] = {
      {"IndicatorWidth", [&] { o->SetIndicatorWidth(-5); }, [&] { return o->IndicatorWidth(); }, 0},
      {"HeaderHeight", [&] { o->SetHeaderHeight(-1); }, [&] { return o->HeaderHeight(); }, 0},
      {"RowSeparatorWidth", [&] { o->SetRowSeparatorWidth(-3); }, [&] { return o->RowSeparatorWidth(); }, 0},
      {"DataRowHeight", [&] { o->SetDataRowHeight(-1); }, [&] { return o->DataRowHeight(); }, 0},
      {"GroupRowHeight", [&] { o->SetGroupRowHeight(-1); }, [&] { return o->GroupRowHeight(); }, 0},
      {"SeparatorWidth", [&] { view->NewItemRow()->SetSeparatorWidth(1); },
       [&] { return view->NewItemRow()->SeparatorWidth(); }, 2},
      {"LeftIndent", [&] { view->Preview()->SetLeftIndent(-2); }, [&] { return view->Preview()->LeftIndent(); }, 0},
      {"RightIndent", [&] { view->Preview()->SetRightIndent(-2); }, [&] { return view->Preview()->RightIndent(); }, 0},
      {"MaxLineCount", [&] { view->Preview()->SetMaxLineCount(-2); }, [&] { return view->Preview()->MaxLineCount(); },
       0},
      {"BestFitMaxRecordCount", [&] { view->OptionsBehavior()->SetBestFitMaxRecordCount(-4); },
       [&] { return view->OptionsBehavior()->BestFitMaxRecordCount(); }, 0},
      {"CellTextMaxLineCount", [&] { o->SetCellTextMaxLineCount(-4); }, [&] { return o->CellTextMaxLineCount(); }, 0},
  };
  for (const Case& c : clamps) {
    c.set();
    EXPECT_EQ(c.read(), c.want) << c.what;
  }

  struct KindCase {
    const char* what;
    std::function<void()> set;
    int kind;
  };
  const KindCase kinds[] = {
      {"GridLineColor", [&] { o->SetGridLineColor(clRed); }, 1},
      {"ExpandButtonsForEmptyDetails", [&] { o->SetExpandButtonsForEmptyDetails(false); }, 1},
      {"ColumnHorzSizing", [&] { view->OptionsCustomize()->SetColumnHorzSizing(false); }, 1},
      {"InfoText", [&] { view->FilterRow()->SetInfoText("Filter hier"); }, 1},
      {"Footer", [&] { o->SetFooter(true); }, 2},
      {"GroupFooters", [&] { o->SetGroupFooters(gfAlwaysVisible); }, 2},
      {"ColumnAutoWidth", [&] { o->SetColumnAutoWidth(true); }, 2},
      {"Preview.Visible", [&] { view->Preview()->SetVisible(true); }, 2},
      {"Preview.LeftIndent while shown", [&] { view->Preview()->SetLeftIndent(7); }, 2},
      {"FilterRow.Visible", [&] { view->FilterRow()->SetVisible(true); }, 2},
      {"ColumnHeaderHints", [&] { view->OptionsBehavior()->SetColumnHeaderHints(false); }, 0},
      {"DataRowSizing", [&] { view->OptionsCustomize()->SetDataRowSizing(true); }, 0},
  };
  for (const KindCase& k : kinds) {
    view->changes.clear();
    k.set();
    EXPECT_EQ(view->changes, std::vector<int>{k.kind}) << k.what;
  }
  EXPECT_EQ(o->PrevGroupFooters(), gfInvisible);
  EXPECT_EQ(view->FilterRow()->InfoText(), "Filter hier");
  view->FilterRow()->SetInfoText("Click here to define a filter");
  EXPECT_FALSE(view->FilterRow()->IsInfoTextStored());
}

TEST_F(TableFixture, ExpandButtonsForEmptyDetailsFollowTheLevelsTabs) {
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  level->Options()->SetTabsForEmptyDetails(false);
  EXPECT_FALSE(view->OptionsView()->ExpandButtonsForEmptyDetails());
  EXPECT_TRUE(view->HideExpandButtonsForEmptyDetails());
  level->Options()->SetTabsForEmptyDetails(true);
  EXPECT_TRUE(view->OptionsView()->ExpandButtonsForEmptyDetails());
}

TEST_F(TableFixture, CellMultiSelectCouplesTheOtherSelectionSettings) {
  TkvGridTableOptionsSelection* s = view->OptionsSelection();
  s->SetCellSelect(false);
  s->SetCellMultiSelect(true);
  EXPECT_TRUE(s->CellSelect());
  EXPECT_TRUE(s->MultiSelect());
  EXPECT_FALSE(s->InvertSelect());
  // Refused while it is on.
  s->SetMultiSelect(false);
  s->SetCellSelect(false);
  s->SetInvertSelect(true);
  EXPECT_TRUE(s->MultiSelect());
  EXPECT_TRUE(s->CellSelect());
  EXPECT_FALSE(s->InvertSelect());
  EXPECT_EQ(WrittenBy(s), std::vector<String>{"CellMultiSelect"});

  s->SetCellMultiSelect(false);
  EXPECT_TRUE(s->InvertSelect());
  EXPECT_FALSE(s->MultiSelect());
  s->SetMultiSelect(true);
  EXPECT_TRUE(s->MultiSelect());
}

TEST_F(TableFixture, TheSelectionOptionsWriteOnlyWhatDiffersFromTheirDefaults) {
  TkvGridTableOptionsSelection* s = view->OptionsSelection();
  struct Case {
    std::function<void()> set;
    std::vector<String> written;
  };
  const Case cases[] = {
      {[] {}, {}},
      {[&] { s->SetInvertSelect(false); }, {"InvertSelect"}},
      {[&] { s->SetMultiSelect(true); }, {"InvertSelect", "MultiSelect"}},
      {[&] { s->SetHideFocusRect(false); }, {"HideFocusRectOnExit", "InvertSelect", "MultiSelect"}},
      {[&] { s->SetCellSelect(false); }, {"CellSelect", "HideFocusRectOnExit", "InvertSelect", "MultiSelect"}},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(WrittenBy(s), c.written);
  }
}

// A form that owns the view and its columns.
class TTestForm : public TComponent {
  DECLARE_CLASS(TTestForm, TComponent)
 public:
  using TComponent::TComponent;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
    (void)Root;
  }
};
IMPLEMENT_CLASS(TTestForm)

TEST(TableViewForm, GroupAndSortIndexesReadBackWhateverTheReadingOrder) {
  RegisterClass(TTestForm::StaticClass());
  TMemoryStream stream;
  {
    TTestForm form(nullptr);
    auto* view = NewComponent<TkvGridTableView>(&form);
    view->SetName("Table");
    const int groupIndexes[3] = {2, 0, 1};
    const int sortIndexes[3] = {-1, 1, 0};
    for (int i = 0; i < 3; ++i) view->CreateColumn()->SetName("Col" + IntToStr(i));
    for (int level = 0; level < 3; ++level)
      for (int i = 0; i < 3; ++i)
        if (groupIndexes[i] == level) view->Columns(i)->SetGroupIndex(level);
    view->Columns(2)->SetSortIndex(0);
    view->Columns(1)->SetSortIndex(1);
    view->Columns(1)->SetSortOrder(soDescending);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(view->Columns(i)->GroupIndex(), groupIndexes[i]);
      ASSERT_EQ(view->Columns(i)->SortIndex(), sortIndexes[i]);
    }
    view->Columns(0)->SetCaption("Name");
    view->Columns(2)->SetWidth(140);
    TWriter(&stream).WriteRootComponent(&form);
  }
  stream.SetPosition(0);
  TTestForm form(nullptr);
  TReader(&stream).ReadRootComponent(&form);
  auto* view = dynamic_cast<TkvGridTableView*>(form.FindComponent("Table"));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ColumnCount(), 3);
  const int groupIndexes[3] = {2, 0, 1};
  const int sortIndexes[3] = {-1, 1, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(view->Columns(i)->Name(), "Col" + IntToStr(i));
    EXPECT_EQ(view->Columns(i)->GroupIndex(), groupIndexes[i]) << i;
    EXPECT_EQ(view->Columns(i)->SortIndex(), sortIndexes[i]) << i;
  }
  EXPECT_EQ(view->GroupedColumns(0), view->Columns(1));
  EXPECT_EQ(view->Columns(1)->SortOrder(), soDescending);
  EXPECT_EQ(view->Columns(0)->Caption(), "Name");
  EXPECT_EQ(view->Columns(2)->Width(), 140);
  EXPECT_FALSE(view->Columns(1)->IsWidthAssigned());
}

TEST_F(TableFixture, StoredGroupFootersTakeOldBooleansAndIgnoreUnknownModes) {
  struct Case {
    Variant value;
    TkvGridGroupFootersMode want;
  };
  const Case cases[] = {
      {Variant("True"), gfVisibleWhenExpanded}, {Variant(2), gfAlwaysVisible},  {Variant("False"), gfInvisible},
      {Variant(1), gfVisibleWhenExpanded},      {Variant(7), gfVisibleWhenExpanded}, {Variant(-1), gfVisibleWhenExpanded},
  };
  for (const Case& c : cases) {
    view->SetStoredPropertyValue("GroupFooters", c.value);
    EXPECT_EQ(view->OptionsView()->GroupFooters(), c.want);
  }
  Variant value;
  view->GetStoredPropertyValue("GroupFooters", value);
  EXPECT_EQ(value.AsInteger(), 1);
  TStringList names;
  view->GetStoredProperties(&names);
  ASSERT_GE(names.Count(), 4);
  EXPECT_EQ(names.Strings(0), "Footer");
  EXPECT_EQ(names.Strings(3), "NewItemRow");
}

TEST_F(TableFixture, ThePreviewColumnLeavesTheVisibleColumns) {
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();
  TkvGridTableView* other = NewView();
  TkvGridColumn* foreign = other->CreateColumn();

  view->Preview()->SetColumn(foreign);
  EXPECT_EQ(view->Preview()->Column(), nullptr);

  view->Preview()->SetColumn(b);
  EXPECT_EQ(view->VisibleColumnCount(), 1);
  EXPECT_EQ(b->VisibleIndex(), -1);
  EXPECT_FALSE(b->GetVisible());
  EXPECT_TRUE(b->Visible());
  EXPECT_FALSE(b->IsVisibleStored());
  EXPECT_FALSE(b->VisibleForCustomization());
  EXPECT_FALSE(view->Preview()->Active());
  view->Preview()->SetVisible(true);
  EXPECT_TRUE(view->Preview()->Active());
  EXPECT_FALSE(view->IsEqualHeightRecords());

  std::vector<TkvCustomGridTableItem*> copied;
  view->GetItemsForClipboard(copied, false);
  EXPECT_EQ(copied, (std::vector<TkvCustomGridTableItem*>{a, b}));

  // A preview sizing itself to its text makes each row's height its own.
  EXPECT_TRUE(view->IsRecordHeightDependsOnData());
  view->Preview()->SetAutoHeight(false);
  EXPECT_FALSE(view->IsRecordHeightDependsOnData());
  view->Preview()->SetAutoHeight(true);

  view->Preview()->SetColumn(nullptr);
  EXPECT_FALSE(view->IsRecordHeightDependsOnData());
  EXPECT_EQ(view->VisibleColumnCount(), 2);
  EXPECT_EQ(b->VisibleIndex(), 1);
  view->Preview()->SetColumn(b);
  delete b;
  EXPECT_EQ(view->Preview()->Column(), nullptr);
}

TEST_F(TableFixture, TheColumnSummaryLivesInTheDataController) {
  TkvGridColumn* column = view->CreateColumn();
  TkvDataSummary* summary = view->DataController()->Summary();
  EXPECT_EQ(column->Summary()->FooterKind(), skNone);
  EXPECT_EQ(column->Summary()->FooterFormat(), "");

  column->Summary()->SetFooterKind(skSum);
  ASSERT_EQ(summary->FooterSummaryItems()->Count(), 1);
  auto* item = dynamic_cast<TkvGridTableSummaryItem*>(summary->FooterSummaryItems()->GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Column(), column);
  EXPECT_EQ(column->Summary()->FooterKind(), skSum);

  column->Summary()->SetGroupKind(skCount);
  column->Summary()->SetGroupFooterKind(skMax);
  EXPECT_EQ(summary->DefaultGroupSummaryItems()->Count(), 2);
  EXPECT_EQ(column->Summary()->GroupKind(), skCount);
  EXPECT_EQ(column->Summary()->GroupFooterKind(), skMax);

  column->Summary()->SetFooterKind(skNone);
  EXPECT_EQ(summary->FooterSummaryItems()->Count(), 0);
  column->Summary()->SetGroupKind(skNone);
  EXPECT_EQ(summary->DefaultGroupSummaryItems()->Count(), 1);
}

TEST_F(TableFixture, SummaryItemsAndGroupLinksNameTheirColumnInAStoredLayout) {
  TkvGridColumn* first = view->CreateColumn();
  TkvGridColumn* second = view->CreateColumn();
  first->SetName("colFirst");
  second->SetName("colSecond");
  second->Summary()->SetFooterKind(skSum);
  auto* item = static_cast<TkvGridTableSummaryItem*>(view->DataController()->Summary()->FooterSummaryItems()->GetItem(0));
  auto* link = static_cast<TkvGridTableSummaryGroupItemLink*>(
      view->DataController()->Summary()->SummaryGroups()->Add()->GetLinks()->Add());
  ASSERT_NE(dynamic_cast<TkvGridTableSummaryItem*>(item), nullptr);
  ASSERT_NE(dynamic_cast<TkvGridTableSummaryGroupItemLink*>(link), nullptr);
  link->SetColumn(second);

  TStringList names;
  EXPECT_FALSE(item->GetStoredProperties(&names)) << "the item has nothing beyond its column";
  EXPECT_TRUE(link->GetStoredProperties(&names));
  EXPECT_EQ(names.Text(), "Column\r\nColumn\r\n");
  String name = "x";
  item->GetStoredObjectName(name);
  EXPECT_EQ(name, "");

  struct Case {
    const char* storingName;  // the view's; empty: the columns go by their names
    const char* written;
    const char* read;
    TkvGridColumn* linked;
  };
  const Case cases[] = {
      {"", "colSecond", "colFirst", first},
      {"", "colFirst", "colNone", nullptr},
      {"View", "", "1", second},  // by ID under a storing name
      {"View", "1", "", nullptr},
  };
  for (const Case& c : cases) {
    view->SetStoringName(c.storingName);
    for (TkvCustomDataSummaryItem* each : {static_cast<TkvCustomDataSummaryItem*>(item),
                                           static_cast<TkvCustomDataSummaryItem*>(link)}) {
      Variant value;
      auto get = [&](const String& AName) {
        if (each == item) item->GetStoredPropertyValue(AName, value);
        else link->GetStoredPropertyValue(AName, value);
      };
      get("Column");
      EXPECT_EQ(value.AsString(), c.written) << c.storingName << " " << c.read;
      if (each == item) item->SetStoredPropertyValue("Column", Variant(c.read));
      else link->SetStoredPropertyValue("Column", Variant(c.read));
      EXPECT_EQ(ColumnOfItem(each), c.linked) << c.storingName << " " << c.read;
      value = Variant(7);
      get("Other");
      EXPECT_EQ(value.AsInteger(), 7) << "other names are not the item's";
    }
  }
  // A stored name that is no ID, under a storing name.
  view->SetStoringName("View");
  EXPECT_THROW(item->SetStoredPropertyValue("Column", Variant("colFirst")), EConvertError);
}

TEST_F(TableFixture, GroupSummaryCellsDrawThroughTheColumnAndTheViewEvents) {
  TkvGridColumn* grouped = view->CreateColumn();
  TkvGridColumn* summed = view->CreateColumn();
  NewLevel(grid->RootLevel(), view);
  TkvCustomDataController* data = view->DataController();
  data->SetRecordCount(2);
  grouped->SetGroupIndex(0);
  summed->Summary()->SetGroupKind(skCount);
  TkvDataSummaryItem* summaryItem = data->Summary()->DefaultGroupSummaryItems()->GetItem(0);
  TkvCustomGridRecord* groupRow = view->GetRecordByIndex(0);
  ASSERT_NE(dynamic_cast<TkvGridGroupRow*>(groupRow), nullptr);
  TkvCustomGridRecordViewInfo rowInfo(view->ViewInfo(), groupRow);
  TkvGridTableCellViewInfo cell(&rowInfo);

  std::vector<String> calls;
  EXPECT_FALSE(TkvGridColumnAccess::HasCustomDrawGroupSummaryCell(summed));
  EXPECT_FALSE(TkvGridTableViewAccess::HasCustomDrawGroupSummaryCell(view));
  EXPECT_FALSE(TkvGridTableViewAccess::HasCustomDrawGroupCell(view));
  const TkvGridGroupSummaryCellCustomDrawEvent draw = TkvGridGroupSummaryCellCustomDrawEvent::Function(
      [&](TObject* Sender, TkvCanvas*, TkvGridGroupRow* ARow, TkvGridColumn* AColumn, TkvDataSummaryItem* AItem,
          TkvCustomGridViewCellViewInfo* AViewInfo, bool& ADone) {
        calls.push_back(String(Sender == summed ? "column" : Sender == view ? "view" : "?") +
                        (ARow == groupRow ? " row" : "") + (AColumn == summed ? " column" : "") +
                        (AItem == summaryItem ? " item" : "") + (AViewInfo == &cell ? " cell" : ""));
        ADone = true;
      },
      &calls);
  summed->SetOnCustomDrawGroupSummaryCell(draw);
  view->SetOnCustomDrawGroupSummaryCell(draw);
  view->SetOnCustomDrawGroupCell(TkvGridTableCellCustomDrawEvent::Function(
      [&](TkvCustomGridTableView* Sender, TkvCanvas*, TkvGridTableCellViewInfo* AViewInfo, bool&) {
        calls.push_back(String(Sender == view ? "view" : "?") + (AViewInfo == &cell ? " group cell" : ""));
      },
      &calls));
  EXPECT_TRUE(TkvGridColumnAccess::HasCustomDrawGroupSummaryCell(summed));
  EXPECT_TRUE(TkvGridTableViewAccess::HasCustomDrawGroupSummaryCell(view));
  EXPECT_TRUE(TkvGridTableViewAccess::HasCustomDrawGroupCell(view));
  bool done = false;
  TkvGridColumnAccess::DoCustomDrawGroupSummaryCell(summed, nullptr, &cell, summaryItem, done);
  EXPECT_TRUE(done);
  done = false;
  TkvGridTableViewAccess::DoCustomDrawGroupSummaryCell(view, nullptr, &cell, summaryItem, done);
  TkvGridTableViewAccess::DoCustomDrawGroupCell(view, nullptr, &cell, done);
  EXPECT_EQ(calls, (std::vector<String>{"column row column item cell", "view row column item cell", "view group cell"}));
  EXPECT_TRUE(TkvGridColumnAccess::CanShowGroupFooters(summed));
  EXPECT_FALSE(TkvGridColumnAccess::CanCellMerging(summed));
}

// A handler per event, told apart by the event's name.
#define EVENT_CASE(Name)                                                                                  \
  EventCase {                                                                                             \
    #Name, [&] {                                                                                          \
      using E = std::decay_t<decltype(source->On##Name())>;                                               \
      source->SetOn##Name(E::Function([](auto&&...) {}, #Name));                                          \
    },                                                                                                    \
        [&] { return static_cast<bool>(target->On##Name()) && target->On##Name() == source->On##Name(); } \
  }

TEST_F(TableFixture, SettingsFromAnotherViewCopyEveryEventAndThePreviewByColumnID) {
  TKindView* source = view;
  TKindView* target = NewView();
  struct EventCase {
    const char* name;
    std::function<void()> set;
    std::function<bool()> copied;
  };
  const EventCase cases[] = {
      // The table-like view's, in the order they are copied.
      EVENT_CASE(CanFocusRecord), EVENT_CASE(CanSelectRecord), EVENT_CASE(CellClick), EVENT_CASE(CellDblClick),
      EVENT_CASE(CustomDrawCell), EVENT_CASE(CustomDrawPartBackground), EVENT_CASE(Editing),
      EVENT_CASE(EditChanged), EVENT_CASE(EditKeyDown), EVENT_CASE(EditKeyPress), EVENT_CASE(EditKeyUp),
      EVENT_CASE(EditValueChanged), EVENT_CASE(FilterControlDialogShow), EVENT_CASE(FilterCustomization),
      EVENT_CASE(FilterDialogShow), EVENT_CASE(FocusedItemChanged), EVENT_CASE(FocusedRecordChanged),
      EVENT_CASE(GetCellHeight), EVENT_CASE(GetDragDropText), EVENT_CASE(InitFilteringDateRanges),
      EVENT_CASE(InitGroupingDateRanges), EVENT_CASE(InitEdit), EVENT_CASE(SelectionChanged),
      EVENT_CASE(TopRecordIndexChanged),
      // The table view's, copied before them.
      EVENT_CASE(ColumnHeaderClick), EVENT_CASE(ColumnPosChanged), EVENT_CASE(ColumnSizeChanged),
      EVENT_CASE(CustomDrawColumnHeader), EVENT_CASE(CustomDrawFooterCell), EVENT_CASE(CustomDrawGroupCell),
      EVENT_CASE(CustomDrawGroupSummaryCell), EVENT_CASE(CustomDrawIndicatorCell), EVENT_CASE(LeftPosChanged),
  };
  for (const EventCase& c : cases) c.set();
  source->CreateColumn();
  TkvGridColumn* previewed = source->CreateColumn();
  source->Preview()->SetColumn(previewed);
  source->Preview()->SetVisible(true);
  source->FilterRow()->SetApplyChanges(fracImmediately);
  source->NewItemRow()->SetSeparatorWidth(9);

  target->AssignSettings(source);
  for (const EventCase& c : cases) EXPECT_TRUE(c.copied()) << c.name;
  ASSERT_EQ(target->ColumnCount(), 2);
  // The preview comes after the columns: it names the target's own column.
  ASSERT_NE(target->Preview()->Column(), nullptr);
  EXPECT_EQ(target->Preview()->Column(), target->FindItemByID(previewed->ID()));
  EXPECT_NE(target->Preview()->Column(), previewed);
  EXPECT_TRUE(target->Preview()->Active());
  EXPECT_EQ(target->FilterRow()->ApplyChanges(), fracImmediately);
  EXPECT_EQ(target->NewItemRow()->SeparatorWidth(), 9);
}
#undef EVENT_CASE

// Column widths of a laid-out view: a header or footer part answers the
// widths its test sets, an editor measures seven pixels a character with a
// fixed part of 10 and a least content of 5, and a column measures texts as
// six pixels a character.
class TFitViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TFitViewData, TkvCustomEditViewData)
 public:
  using TkvCustomEditViewData::TkvCustomEditViewData;
  TSize GetEditContentSizeCorrection(TkvCanvas*, const Variant& AValue, const TkvEditSizeRequest&) override {
    return TSize(static_cast<int>(AValue.AsString().size()) * 7, 16);
  }
  void CalculateEditConstantPartSize(TkvCanvas*, TkvCustomEditViewInfo*, TSize& AConstantSize, TSize& AMinContentSize,
                                     const TkvEditSizeRequest&) override {
    AConstantSize = TSize(10, 4);
    AMinContentSize = TSize(5, 0);
  }
};
IMPLEMENT_CLASS(TFitViewData)

class TFitProperties : public TkvTextEditProperties {
  DECLARE_CLASS(TFitProperties, TkvTextEditProperties)
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
  TkvCustomEditViewDataClass GetViewDataClass() const override { return TFitViewData::StaticClass(); }
};
IMPLEMENT_CLASS(TFitProperties)

struct TPartWidths {
  std::map<TkvGridColumn*, int> real, fit;
};

class TWidthsPart : public TkvCustomGridPartViewInfo, public IkvGridColumnWidths {
  DECLARE_CLASS(TWidthsPart, TkvCustomGridPartViewInfo)
 public:
  using TkvCustomGridPartViewInfo::TkvCustomGridPartViewInfo;
  virtual TPartWidths& Widths() = 0;
  TClass GetHitTestClass() override { return TkvGridViewNoneHitTest::StaticClass(); }
  TkvGridPartAlignment GetPartAlignment() override { return gpaTop; }
  bool IsFullWidth() override { return true; }
  bool IsHorzScrollable() override { return false; }
  bool GetColumnRealWidth(TkvGridColumn* AColumn, int& AWidth) override { return Find(Widths().real, AColumn, AWidth); }
  bool GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) override {
    return Find(Widths().fit, AColumn, AWidth);
  }

 private:
  static bool Find(const std::map<TkvGridColumn*, int>& AMap, TkvGridColumn* AColumn, int& AWidth) {
    auto it = AMap.find(AColumn);
    if (it == AMap.end()) return false;
    AWidth = it->second;
    return true;
  }
};
IMPLEMENT_CLASS(TWidthsPart)

TPartWidths gHeaderWidths, gFooterWidths;

class THeaderPart : public TWidthsPart {
  DECLARE_CLASS(THeaderPart, TWidthsPart)
 public:
  using TWidthsPart::TWidthsPart;
  TPartWidths& Widths() override { return gHeaderWidths; }
};
IMPLEMENT_CLASS(THeaderPart)

class TFooterPart : public TWidthsPart {
  DECLARE_CLASS(TFooterPart, TWidthsPart)
 public:
  using TWidthsPart::TWidthsPart;
  TPartWidths& Widths() override { return gFooterWidths; }
};
IMPLEMENT_CLASS(TFooterPart)

class TFitViewInfo : public TkvGridTableViewInfo {
  DECLARE_CLASS(TFitViewInfo, TkvGridTableViewInfo)
 public:
  using TkvGridTableViewInfo::TkvGridTableViewInfo;
  TkvCustomGridPartViewInfoClass GetHeaderViewInfoClass() override { return THeaderPart::StaticClass(); }
  TkvCustomGridPartViewInfoClass GetFooterViewInfoClass() override { return TFooterPart::StaticClass(); }
};
IMPLEMENT_CLASS(TFitViewInfo)

class TFitColumn : public TkvGridColumn {
  DECLARE_CLASS(TFitColumn, TkvGridColumn)
 public:
  using TkvGridColumn::TkvGridColumn;
  int MeasureTextWidth(const String& AText, TFont*) override { return static_cast<int>(AText.size()) * 6; }
};
IMPLEMENT_CLASS(TFitColumn)

class TFitView : public TkvGridTableView {
  DECLARE_CLASS(TFitView, TkvGridTableView)
 public:
  using TkvGridTableView::TkvGridTableView;
  TkvGridViewHandlerClass GetViewInfoClass() const override { return TFitViewInfo::StaticClass(); }
  TkvCustomGridTableItemClass GetItemClass() const override { return TFitColumn::StaticClass(); }
};
IMPLEMENT_CLASS(TFitView)

struct FitFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TFitView* view = NewComponent<TFitView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();

  void SetUp() override {
    view->CreateViewInfo();  // of the view's own class, which its construction could not ask for
    NewLevel(grid->RootLevel(), view);
    gHeaderWidths = gFooterWidths = TPartWidths();
    for (TkvGridColumn* c : {a, b}) c->SetPropertiesClass(TFitProperties::StaticClass());
    a->SetCaption("Name");
  }
};

TEST_F(FitFixture, AColumnFitsItsCellsWithTheirGridLinesAndItsHeaderAndFooter) {
  ASSERT_NE(dynamic_cast<TFitViewInfo*>(view->ViewInfo()), nullptr);
  ASSERT_TRUE(view->IsVisible());
  TkvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  const int headerText = 4 * 6 + 4 + 2 * painter->HeaderBorderWidth();
  const int cells = 5 + 10 + 2;
  struct Case {
    const char* what;
    TkvGridLines lines;
    bool header, footer, hidden;
    int headerFit, footerFit;  // -1: the part does not answer
    TkvGridColumn* column;
    int want;
  };
  const Case cases[] = {
      {"the cells and a right grid line", glBoth, false, false, false, -1, -1, a, cells + 1},
      {"no grid lines", glNone, false, false, false, -1, -1, a, cells},
      {"horizontal lines leave the inner right open", glHorizontal, false, false, false, -1, -1, a, cells},
      {"and close the last column", glHorizontal, false, false, false, -1, -1, b, cells + 1},
      {"a wide header wins", glNone, true, false, false, 80, -1, a, 80},
      {"a narrow header does not", glNone, true, false, false, 3, -1, a, cells},
      {"the caption when the header does not answer", glNone, true, false, false, -1, -1, a, headerText},
      {"a wide footer cell wins", glNone, false, true, false, -1, 95, a, 95},
      {"the header only while it shows", glNone, false, true, false, 80, 30, a, 30},
      {"a hidden column fits its cells alone", glVertical, true, true, true, 80, 95, a, cells + 1},
  };
  for (const Case& c : cases) {
    view->OptionsView()->SetGridLines(c.lines);
    view->OptionsView()->SetHeader(c.header);
    view->OptionsView()->SetFooter(c.footer);
    c.column->SetVisible(!c.hidden);
    gHeaderWidths.fit.clear();
    gFooterWidths.fit.clear();
    if (c.headerFit >= 0) gHeaderWidths.fit[c.column] = c.headerFit;
    if (c.footerFit >= 0) gFooterWidths.fit[c.column] = c.footerFit;
    EXPECT_EQ(c.column->GetBestFitWidth(), c.want) << c.what;
    c.column->SetVisible(true);
  }
}

TEST_F(FitFixture, AForcedWidthStoresTheAutomaticWidthsBeforeAndAfter) {
  a->SetWidth(100);
  b->SetWidth(100);
  gHeaderWidths.real[b] = 250;
  std::vector<TkvGridColumn*> sized;
  view->SetOnColumnSizeChanged(TkvGridColumnEvent::Function(
      [&](TkvGridTableView*, TkvGridColumn* AColumn) { sized.push_back(AColumn); }, &sized));

  // Without automatic widths the stored ones stay.
  a->StoreAutoWidths();
  EXPECT_EQ(b->Width(), 100);
  view->OptionsView()->SetColumnAutoWidth(true);
  a->ForceWidth(99);
  EXPECT_EQ(a->Width(), 99);
  EXPECT_EQ(b->Width(), 250) << "what the header showed";
  EXPECT_TRUE(sized.empty()) << "forcing alone tells no one";

  // A fit the user asked for fires the view's event; one of code does not.
  gHeaderWidths.real.clear();
  a->ApplyBestFit(true, true);
  EXPECT_EQ(a->Width(), 4 * 6 + 4 + 2 * view->GetLookAndFeelPainter()->HeaderBorderWidth()) << "its caption";
  EXPECT_EQ(sized, std::vector<TkvGridColumn*>{a});
  a->ApplyBestFit(true, false);
  EXPECT_EQ(sized.size(), 1u);
}

TEST_F(TableFixture, AMastersRowsAreNotMovedByWholeRecords) {
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  view->DataController()->SetRecordCount(3);
  ASSERT_TRUE(view->IsVisible());
  EXPECT_TRUE(view->CanOffsetRecords(1));
  NewLevel(level, NewView());
  ASSERT_TRUE(view->IsMaster());
  EXPECT_FALSE(view->CanOffsetRecords(1));
}

TEST_F(TableFixture, OnlyRowsOfOneHeightTakeTheLayoutsPageSize) {
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();
  view->DataController()->SetRecordCount(3);
  struct Case {
    const char* what;
    std::function<void()> set, reset;
    bool uniform, dependsOnData;
  };
  TkvGridLevel* detail = nullptr;
  const Case cases[] = {
      {"plain rows", [] {}, [] {}, true, false},
      {"an active preview",
       [&] {
         view->Preview()->SetColumn(b);
         view->Preview()->SetAutoHeight(false);  // one that follows its text follows the data
         view->Preview()->SetVisible(true);
       },
       [&] { view->Preview()->SetVisible(false); }, false, false},
      {"group rows", [&] { a->SetGroupIndex(0); }, [&] { a->SetGroupIndex(-1); }, false, false},
      {"master rows", [&] { detail = NewLevel(level, NewView()); }, [&] { detail->SetVisible(false); }, false, false},
      {"cells of their own heights", [&] { view->OptionsView()->SetCellAutoHeight(true); },
       [&] { view->OptionsView()->SetCellAutoHeight(false); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(view->IsRecordHeightUniform(), c.uniform);
    EXPECT_EQ(view->IsRecordHeightDependsOnData(), c.dependsOnData) << "a row kind's height is no data's";
    c.reset();
    EXPECT_TRUE(view->IsRecordHeightUniform());
  }
}

TEST_F(TableFixture, AnItemsPreviewIsMadeEditableAndItsItemsAreCopiedBackByTheirLinks) {
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();
  a->SetTag(7);
  TKindView* preview = NewView();
  preview->OptionsData()->SetDeleting(false);
  preview->OptionsData()->SetEditing(false);
  preview->OptionsData()->SetInserting(false);
  preview->OptionsSelection()->SetCellSelect(false);
  TkvGridColumn* first = preview->CreateColumn();
  TkvGridColumn* second = preview->CreateColumn();
  view->PrepareItemsPreview(preview);
  EXPECT_TRUE(preview->OptionsData()->Appending());
  EXPECT_TRUE(preview->OptionsData()->Deleting());
  EXPECT_TRUE(preview->OptionsData()->Editing());
  EXPECT_TRUE(preview->OptionsData()->Inserting());
  EXPECT_TRUE(preview->OptionsSelection()->CellSelect());
  EXPECT_TRUE(preview->OptionsView()->Navigator());
  EXPECT_EQ(first->DataBinding()->Data(), a);
  EXPECT_EQ(second->DataBinding()->Data(), b);

  // What was changed in the preview goes back to the items it stands for.
  first->SetCaption("Erste");
  first->SetTag(99);
  second->SetWidth(120);
  second->SetIndex(0);
  preview->OptionsView()->SetFooter(true);
  preview->OptionsView()->SetGroupByBox(false);
  preview->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  preview->OptionsView()->SetGroupRowHeight(60);
  preview->OptionsView()->SetDataRowHeight(50);
  preview->OptionsView()->SetIndicator(true);
  view->CopyItemsFrom(preview);
  EXPECT_EQ(a->Caption(), "Erste");
  EXPECT_EQ(a->Tag(), 7) << "an item keeps its own tag";
  EXPECT_EQ(b->Width(), 120);
  EXPECT_EQ(view->Columns(0), b) << "and takes the preview item's place";
  EXPECT_EQ(view->Columns(1), a);
  EXPECT_TRUE(view->OptionsView()->Footer());
  EXPECT_FALSE(view->OptionsView()->GroupByBox());
  EXPECT_EQ(view->OptionsView()->GroupFooters(), gfAlwaysVisible);
  EXPECT_EQ(view->OptionsView()->GroupRowHeight(), preview->OptionsView()->GroupRowHeight());
  EXPECT_EQ(view->OptionsView()->DataRowHeight(), preview->OptionsView()->DataRowHeight());
  EXPECT_FALSE(view->OptionsView()->Indicator()) << "nothing else of the preview's options";
}

TEST_F(TableFixture, ContentScrollsInPlaceAndResizesRelayOutAsTheViewsPartsNeed) {
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();
  view->DataController()->SetRecordCount(2);
  TkvGridLevel* detail = nullptr;
  struct Case {
    const char* what;
    std::function<void()> set, reset;
    bool inPlace, sizeOnResize;
  };
  const Case cases[] = {
      {"plain rows", [] {}, [] {}, true, false},
      {"the grid in an update", [&] { grid->BeginUpdate(); }, [&] { grid->EndUpdate(); }, false, false},
      {"grouped rows", [&] { a->SetGroupIndex(0); }, [&] { a->SetGroupIndex(-1); }, true, false},
      {"a master", [&] { detail = NewLevel(level, NewView()); }, [&] { detail->SetVisible(false); }, true, true},
      {"a grouped master",
       [&] {
         detail = NewLevel(level, NewView());
         a->SetGroupIndex(0);
       },
       [&] {
         a->SetGroupIndex(-1);
         detail->SetVisible(false);
       },
       false, true},
      {"columns of automatic width", [&] { view->OptionsView()->SetColumnAutoWidth(true); },
       [&] { view->OptionsView()->SetColumnAutoWidth(false); }, true, true},
      {"an active preview",
       [&] {
         view->Preview()->SetColumn(b);
         view->Preview()->SetVisible(true);
       },
       [&] { view->Preview()->SetVisible(false); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(view->CanScrollContentInPlace(), c.inPlace);
    EXPECT_EQ(view->NeedsSizeChangeOnResize(), c.sizeOnResize);
    c.reset();
  }
}

// A grid filling its form, built between the form's BeginLoading and
// EndLoading as a form reader builds it: its columns of automatic width fill
// its new width whatever resizes it, before its window exists (the hidden
// form resized, the form's frame taking its part as the form shows) or after.
TEST(TableViewAutoWidth, AClientAlignedGridsColumnsFillItsNewWidthWhateverResizesIt) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(0, 0, 393, 396);
  auto* grid = new TkvGrid(form.get());
  auto* view = NewComponent<TkvGridTableView>(form.get());
  TkvGridColumn* columns[2] = {NewComponent<TkvGridColumn>(form.get()), NewComponent<TkvGridColumn>(form.get())};
  auto* level = new TkvGridLevel(form.get());
  form->BeginLoading();
  grid->SetParent(form.get());
  grid->SetAlign(alClient);
  view->SetParentComponent(grid);
  view->OptionsView()->SetColumnAutoWidth(true);
  view->OptionsView()->SetGroupByBox(false);
  columns[0]->SetParentComponent(view);
  columns[0]->SetWidth(183);
  columns[1]->SetParentComponent(view);
  columns[1]->SetWidth(200);
  level->SetParentComponent(grid);
  level->SetGridView(view);
  form->EndLoading();
  struct Case {
    const char* what;
    std::function<void()> resize;
  };
  const Case cases[] = {
      {"as loaded", [] {}},
      {"the hidden form narrowed", [&] { form->SetWidth(300); }},
      {"the hidden form widened again", [&] { form->SetWidth(393); }},
      {"the form shown in its frame", [&] { form->Show(); }},
      {"the shown form widened", [&] { form->SetWidth(520); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.resize();
    Application->ProcessMessages();
    TRect client;
    grid->GetClientBounds(client);
    TkvGridHeaderViewInfo* header = static_cast<TkvGridTableViewInfo*>(view->ViewInfo())->GetHeaderPart();
    ASSERT_EQ(header->Count(), 2);
    EXPECT_EQ(view->GetSite()->BoundsRect(), client) << "the view fills the grid";
    EXPECT_EQ(header->Bounds().Width(), client.Width()) << "the columns fill the view";
    EXPECT_EQ(header->GetItem(1)->Bounds().Right, header->Bounds().Right);
    EXPECT_NEAR(header->GetItem(0)->Bounds().Width() * 383.0 / client.Width(), 183, 1.5) << "in their proportion";
  }
}

TEST_F(TableFixture, AColumnsFooterGroupSummaryAndHeaderStylesStandBeforeTheViews) {
  TComponent owner{nullptr};
  auto newStyle = [&](TColor AColor) {
    auto* style = new TkvStyle(&owner);
    style->SetColor(AColor);
    return style;
  };
  TkvGridColumn* column = view->CreateColumn();
  NewLevel(grid->RootLevel(), view);
  view->DataController()->SetRecordCount(2);
  column->SetGroupIndex(0);
  column->Summary()->SetFooterKind(skSum);
  TkvDataSummaryItem* summaryItem = view->DataController()->Summary()->FooterSummaryItems()->GetItem(0);
  auto* group = dynamic_cast<TkvGridGroupRow*>(view->GetRecordByIndex(0));
  ASSERT_NE(group, nullptr);
  auto* own = static_cast<TkvGridColumnStyles*>(column->Styles());
  TkvGridTableViewStyles* styles = view->Styles();

  // What the column's events heard while asked here (a layout asks too).
  std::vector<String> heard;
  bool asking = false;
  auto named = [&](TColor AColor) { return newStyle(AColor); };
  TkvStyle* byEvent = named(clYellow);
  struct Chain {
    const char* what;
    std::function<TColor()> color;
    std::function<void()> viewStyle, columnStyle, columnEvent;
  };
  const Chain chains[] = {
      {"footer",
       [&] {
         TkvViewParams params;
         own->GetFooterParams(group, 0, summaryItem, params);
         return params.Color;
       },
       [&] { styles->SetStyle(TkvGridTableViewStyles::IndexFooter, named(clRed)); }, [&] { own->SetFooter(named(clBlue)); },
       [&] {
         own->SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent::Function(
             [&](TkvGridTableView* AView, TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int ALevel, TkvStyle*&) {
               if (asking) heard.push_back(String("ex") + (AView == view && ARow == group && AColumn == column && ALevel == 0 ? " ok" : ""));
             },
             &heard));
         own->SetOnGetFooterSummaryStyle(TkvGridGetFooterSummaryStyleEvent::Function(
             [&](TkvGridTableView*, TkvCustomGridRow*, TkvGridColumn*, int, TkvDataSummaryItem* AItem, TkvStyle*& AStyle) {
               if (asking) heard.push_back(AItem == summaryItem ? "summary ok" : "summary");
               AStyle = byEvent;
             },
             &heard));
       }},
      {"header",
       [&] {
         TkvViewParams params;
         own->GetHeaderParams(params);
         return params.Color;
       },
       [&] { styles->SetStyle(TkvGridTableViewStyles::IndexHeader, named(clRed)); }, [&] { own->SetHeader(named(clBlue)); },
       [&] {
         own->SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent::Function(
             [&](TkvGridTableView* AView, TkvGridColumn* AColumn, TkvStyle*& AStyle) {
               if (asking) heard.push_back(AView == view && AColumn == column ? "header ok" : "header");
               AStyle = byEvent;
             },
             &heard));
       }},
      {"group summary",
       [&] {
         TkvViewParams params;
         own->GetGroupSummaryParams(group, summaryItem, params);
         return params.Color;
       },
       [&] { styles->SetStyle(TkvGridTableViewStyles::IndexGroupSummary, named(clRed)); }, [&] { own->SetGroupSummary(named(clBlue)); },
       [&] {
         own->SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent::Function(
             [&](TkvGridTableView*, TkvGridGroupRow* ARow, TkvGridColumn* AColumn, TkvDataSummaryItem*, TkvStyle*& AStyle) {
               if (asking) heard.push_back(ARow == group && AColumn == column ? "group ok" : "group");
               AStyle = byEvent;
             },
             &heard));
       }},
  };
  auto color = [&](const Chain& c) {
    asking = true;
    const TColor result = c.color();
    asking = false;
    return result;
  };
  for (const Chain& c : chains) {
    c.viewStyle();
    EXPECT_EQ(color(c), clRed) << c.what << ": the view's style";
    c.columnStyle();
    EXPECT_EQ(color(c), clBlue) << c.what << ": the column's style";
    c.columnEvent();
    EXPECT_EQ(color(c), clYellow) << c.what << ": the column's event";
  }
  EXPECT_EQ(heard, (std::vector<String>{"ex ok", "summary ok", "header ok", "group ok"}));
  // Without a row the group summary event is not asked.
  heard.clear();
  TkvViewParams params;
  asking = true;
  own->GetGroupSummaryParams(nullptr, summaryItem, params);
  asking = false;
  EXPECT_TRUE(heard.empty());

  // Assigning copies the three styles and the events.
  TkvGridColumn* copy = view->CreateColumn();
  auto* copied = static_cast<TkvGridColumnStyles*>(copy->Styles());
  copied->Assign(own);
  EXPECT_EQ(copied->Footer(), own->Footer());
  EXPECT_EQ(copied->GroupSummary(), own->GroupSummary());
  EXPECT_EQ(copied->Header(), own->Header());
  EXPECT_EQ(copied->OnGetHeaderStyle(), own->OnGetHeaderStyle());
  EXPECT_EQ(copied->OnGetFooterStyleEx(), own->OnGetFooterStyleEx());
  EXPECT_EQ(copied->OnGetFooterSummaryStyle(), own->OnGetFooterSummaryStyle());
  EXPECT_EQ(copied->OnGetGroupSummaryStyle(), own->OnGetGroupSummaryStyle());
  view->changes.clear();
  copied->SetOnGetHeaderStyle(own->OnGetHeaderStyle());
  EXPECT_TRUE(view->changes.empty()) << "the same handler again";
  copied->SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent());
  EXPECT_EQ(view->changes, std::vector<int>{0});
  // The handlers go before what they name.
  for (TkvGridColumnStyles* s : {own, copied}) {
    s->SetOnGetFooterStyleEx({});
    s->SetOnGetFooterSummaryStyle({});
    s->SetOnGetGroupSummaryStyle({});
    s->SetOnGetHeaderStyle({});
  }
}

TEST_F(TableFixture, ANewColumnHasItsDefaults) {
  TkvGridColumn* c = view->CreateColumn();
  EXPECT_EQ(c->MinWidth(), 20);
  EXPECT_EQ(c->Width(), 64);
  EXPECT_EQ(c->GroupIndex(), -1);
  EXPECT_EQ(c->SortIndex(), -1);
  EXPECT_EQ(c->SortOrder(), soNone);
  EXPECT_EQ(c->HeaderGlyphAlignmentHorz(), taLeftJustify);
  EXPECT_EQ(c->HeaderGlyphAlignmentVert(), vaCenter);
  EXPECT_EQ(c->HeaderAlignmentHorz(), taLeftJustify);
  EXPECT_EQ(c->HeaderAlignmentVert(), vaTop);
  EXPECT_FALSE(c->Options()->CellMerging());
  EXPECT_TRUE(c->Options()->GroupFooters());
  EXPECT_TRUE(c->Options()->HorzSizing());
  EXPECT_TRUE(c->Options()->Filtering());
  EXPECT_TRUE(c->Options()->Sorting());
  EXPECT_EQ(c->Options()->ShowEditButtons(), isebDefault);
  EXPECT_TRUE(c->VisibleForCustomization());
  EXPECT_EQ(c->BestFitMaxWidth(), 0);

  TStringList names;
  c->GetStoredProperties(&names);
  ASSERT_GE(names.Count(), 2);
  EXPECT_EQ(names.Strings(0), "GroupIndex");
  EXPECT_EQ(names.Strings(1), "Width");
  // A new column writes nothing but its visibility.
  EXPECT_EQ(WrittenBy(c), std::vector<String>{"Visible"});
}

TEST_F(TableFixture, ColumnWidthsAndCellMerging) {
  TkvGridColumn* c = view->CreateColumn();
  c->SetWidth(5);
  EXPECT_EQ(c->Width(), 20);
  c->SetMinWidth(-3);
  EXPECT_EQ(c->MinWidth(), 0);
  c->SetMinWidth(50);
  EXPECT_EQ(c->Width(), 50);
  c->SetBestFitMaxWidth(-1);
  EXPECT_EQ(c->BestFitMaxWidth(), 0);
  // Without horizontal sizing the width is fixed and is its own minimum.
  c->Options()->SetHorzSizing(false);
  c->SetWidth(7);
  EXPECT_EQ(c->Width(), 7);
  EXPECT_EQ(c->MinWidth(), 7);
  EXPECT_FALSE(c->CanHorzSize());

  c->Options()->SetCellMerging(true);
  EXPECT_TRUE(c->CanCellMerging());
  view->OptionsView()->SetRowSeparatorWidth(2);
  EXPECT_FALSE(c->CanCellMerging());
}

TEST_F(TableFixture, CellsMergeWhenTheSamePropertiesShowThemAlikeUnlessAHandlerDecides) {
  TkvGridColumn* c = view->CreateColumn();
  NewLevel(grid->RootLevel(), view);
  view->DataController()->SetRecordCount(2);
  auto* row1 = dynamic_cast<TkvGridDataRow*>(view->GetRecordByIndex(0));
  auto* row2 = dynamic_cast<TkvGridDataRow*>(view->GetRecordByIndex(1));
  ASSERT_NE(row1, nullptr);
  TkvCustomEditProperties* text = c->CurrentProperties();
  TkvTextEditProperties other(nullptr);
  struct Case {
    const char* what;
    TkvCustomEditProperties* second;
    const char* value2;
    int valuesHandler, rowsHandler;  // -1 none, else the answer it gives
    bool merged;
  };
  const Case cases[] = {
      {"equal texts", text, "a", -1, -1, true},
      {"different texts", text, "b", -1, -1, false},
      {"other properties", &other, "a", -1, -1, false},
      {"the values handler says no", text, "a", 0, -1, false},
      {"the rows handler has the last word", text, "b", 0, 1, true},
  };
  std::vector<String> calls;
  for (const Case& cs : cases) {
    calls.clear();
    c->SetOnCompareValuesForCellMerging(
        cs.valuesHandler < 0 ? TkvGridColumnCompareValuesEvent()
                             : TkvGridColumnCompareValuesEvent::Function(
                                   [&, answer = cs.valuesHandler == 1](TkvGridColumn*, TkvCustomEditProperties*,
                                                                        const Variant&, TkvCustomEditProperties*,
                                                                        const Variant&, bool& AAreEqual) {
                                     calls.push_back("values");
                                     AAreEqual = answer;
                                   },
                                   &calls, &cs));
    c->SetOnCompareRowValuesForCellMerging(
        cs.rowsHandler < 0 ? TkvGridColumnCompareRowValuesEvent()
                           : TkvGridColumnCompareRowValuesEvent::Function(
                                 [&, answer = cs.rowsHandler == 1](TkvGridColumn*, TkvGridDataRow* ARow1,
                                                                    TkvCustomEditProperties*, const Variant&,
                                                                    TkvGridDataRow* ARow2, TkvCustomEditProperties*,
                                                                    const Variant&, bool& AAreEqual) {
                                   calls.push_back(ARow1 == row1 && ARow2 == row2 ? "rows" : "?");
                                   AAreEqual = answer;
                                 },
                                 &calls, &cs));
    EXPECT_EQ(c->CompareValuesForCellMerging(row1, text, Variant("a"), row2, cs.second, Variant(cs.value2)), cs.merged)
        << cs.what;
    if (cs.rowsHandler >= 0) {
      EXPECT_EQ(calls, (std::vector<String>{"values", "rows"})) << cs.what;
    }
  }
}

// The table view's controller, told that the filter row has the focus.
class TFilterRowController : public TkvGridTableController {
  DECLARE_CLASS(TFilterRowController, TkvGridTableController)
 public:
  using TkvGridTableController::TkvGridTableController;
  bool onFilterRow = false;
  TkvCustomGridRecord* GetFocusedRecord() override {
    if (onFilterRow) return static_cast<TkvGridViewData*>(TableViewData())->FilterRow();
    return TkvGridTableController::GetFocusedRecord();
  }
};
IMPLEMENT_CLASS(TFilterRowController)

TkvGridViewClasses FilterRowViewClasses() {
  TkvGridViewClasses classes = TkvGridTableView::DefaultClasses();
  classes.Controller = TFilterRowController::StaticClass();
  return classes;
}

class TFilterRowView : public TkvGridTableView {
  DECLARE_CLASS(TFilterRowView, TkvGridTableView)
 public:
  TFilterRowView(TkvControl* AGrid, bool AAssignOwner) : TkvGridTableView(AGrid, AAssignOwner, FilterRowViewClasses()) {}
  TFilterRowController* Focus() const { return static_cast<TFilterRowController*>(Controller()); }
};
IMPLEMENT_CLASS(TFilterRowView)

TEST(ColumnFilterRow, TheFilterRowEditsTheFilterWhateverTheEditingOptionsSay) {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  auto* view = NewComponent<TFilterRowView>(static_cast<TkvControl*>(grid.get()), false);
  NewLevel(grid->RootLevel(), view);
  TkvGridColumn* column = view->CreateColumn();
  column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
  view->DataController()->SetRecordCount(2);
  view->FilterRow()->SetVisible(true);
  TkvGridFilterRow* filterRow = static_cast<TkvGridViewData*>(view->ViewData())->FilterRow();
  ASSERT_NE(filterRow, nullptr);
  view->Focus()->onFilterRow = true;
  TkvCustomGridRecordViewInfo rowInfo(view->ViewInfo(), filterRow);
  TkvGridTableDataCellViewInfo cell(&rowInfo, column);

  view->OptionsData()->SetEditing(false);
  column->Options()->SetEditing(false);
  column->Options()->SetCellMerging(true);
  EXPECT_TRUE(column->CanFocus(filterRow));
  EXPECT_TRUE(column->CanEdit()) << "editing options and merging do not count here";
  column->Options()->SetFiltering(false);
  EXPECT_FALSE(column->CanFocus(filterRow));
  EXPECT_FALSE(column->CanEdit());
  column->Options()->SetFiltering(true);
  ASSERT_TRUE(column->IsFilterRowLikeApplicable()) << "the text editor's filters offer like";

  struct Case {
    TkvGridFilterRowApplyChangesMode mode;
    const char* typed;
    const char* condition;  // the filter row's value
    const char* shown;      // what the editor gets back
  };
  const Case cases[] = {
      {fracOnCellExit, "ab", "ab", "ab"},
      {fracImmediately, "ab", "ab%", "ab"},
      {fracImmediately, "ab%", "ab%", "ab"},
      {fracOnCellExit, "ab%", "ab%", "ab%"},
  };
  for (const Case& c : cases) {
    view->FilterRow()->SetApplyChanges(c.mode);
    column->SetEditValue(Variant(c.typed));
    Variant value;
    filterRow->GetValue(column->Index(), value);
    EXPECT_EQ(value.AsString(), c.condition) << c.typed << " " << c.mode;
    column->GetEditValue(value);
    EXPECT_EQ(value.AsString(), c.shown) << c.typed << " " << c.mode;
  }
  EXPECT_GT(view->Filtering()->MRUItems()->Count(), 0) << "what was typed enters the filter history";
  column->SetEditValue(Variant(""));
  EXPECT_FALSE(column->IsFiltered()) << "an empty text removes the condition";

  // Outside the filter row a merging column is not edited.
  view->Focus()->onFilterRow = false;
  view->DataController()->ChangeFocusedRowIndex(0);
  view->OptionsData()->SetEditing(true);
  column->Options()->SetEditing(true);
  ASSERT_NE(view->GetRecordByIndex(0), nullptr);
  TkvCustomGridRecordViewInfo dataRowInfo(view->ViewInfo(), view->GetRecordByIndex(0));
  TkvGridTableDataCellViewInfo dataCell(&dataRowInfo, column);
  EXPECT_FALSE(column->CanEdit());
  column->Options()->SetCellMerging(false);
  EXPECT_TRUE(column->CanEdit());
}

TEST_F(TableFixture, GroupingAColumnFromTheGroupByBoxHidesItAndUngroupingShowsIt) {
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();
  ASSERT_TRUE(a->CanGroup());
  a->ChangeGroupIndex(0, true);
  EXPECT_EQ(a->GroupIndex(), 0);
  EXPECT_FALSE(a->Visible());
  EXPECT_TRUE(a->WasVisibleBeforeGrouping());
  a->ChangeGroupIndex(-1, true);
  EXPECT_TRUE(a->Visible());
  // The only visible column stays visible when grouped.
  a->SetVisible(false);
  b->ChangeGroupIndex(0, true);
  EXPECT_TRUE(b->Visible());
  // GroupBySorting removes grouping and sorting.
  a->SetVisible(true);
  a->ChangeGroupIndex(1, true);
  b->SetSortIndex(0);
  view->OptionsCustomize()->SetGroupBySorting(true);
  EXPECT_EQ(view->GroupedColumnCount(), 0);
  EXPECT_EQ(view->SortedItemCount(), 0);
  EXPECT_TRUE(a->Visible());
}

TEST_F(TableFixture, TheHeaderClickReachesTheColumnBeforeTheView) {
  TkvGridColumn* c = view->CreateColumn();
  std::vector<String> order;
  c->SetOnHeaderClick(TNotifyEvent::Function([&](TObject*) { order.push_back("column"); }, &order));
  view->SetOnColumnHeaderClick(TkvGridColumnEvent::Function(
      [&](TkvGridTableView*, TkvGridColumn* AColumn) { order.push_back(AColumn == c ? "view" : "?"); }, &order));
  c->DoHeaderClick();
  EXPECT_EQ(order, (std::vector<String>{"column", "view"}));
}

TEST_F(TableFixture, CellMultiSelectionCopiesTheSelectedColumnsAndThePreview) {
  TkvGridColumn* a = view->CreateColumn();
  TkvGridColumn* b = view->CreateColumn();
  TkvGridColumn* c = view->CreateColumn();
  TkvGridColumn* note = view->CreateColumn();
  view->OptionsSelection()->SetCellMultiSelect(true);
  c->SetSelected(true);
  a->SetSelected(true);
  std::vector<TkvCustomGridTableItem*> copied;
  view->GetItemsForClipboard(copied, false);
  EXPECT_EQ(copied, (std::vector<TkvCustomGridTableItem*>{a, c}));
  view->Preview()->SetColumn(note);
  view->Preview()->SetVisible(true);
  view->GetItemsForClipboard(copied, false);
  EXPECT_EQ(copied, (std::vector<TkvCustomGridTableItem*>{a, c, note}));
  view->GetItemsForClipboard(copied, true);
  EXPECT_EQ(copied, (std::vector<TkvCustomGridTableItem*>{a, b, c, note}));
  EXPECT_EQ(view->SelectedColumns(), (std::vector<TkvGridColumn*>{c, a}));
  delete c;
  EXPECT_EQ(view->SelectedColumns(), std::vector<TkvGridColumn*>{a});
}

TEST_F(TableFixture, AnOptionsObjectOfAForeignClassIsNotTaken) {
  TStringList foreign;
  EXPECT_THROW(view->OptionsView()->Assign(&foreign), EConvertError);
  EXPECT_THROW(view->CreateColumn()->Options()->Assign(&foreign), EConvertError);
  EXPECT_THROW(view->CreateColumn()->Assign(&foreign), EConvertError);
}

// The form of a view and its columns as written, and a reader that notes the
// properties nobody defines.
TBytes WrittenForm(TTestForm& AForm) {
  TBytesStream stream;
  TWriter(&stream).WriteRootComponent(&AForm);
  return stream.Bytes();
}

TkvGridTableView* ReadForm(const TBytes& ABytes, TTestForm& AForm, std::vector<String>* AUnknown = nullptr) {
  TReadOnlyMemoryStream stream(ABytes);
  TReader reader(&stream);
  if (AUnknown)
    reader.SetOnPropertyNotFound(TReader::TPropertyNotFoundEvent::Function(
        [AUnknown](TReader*, TPersistent*, const String& AName) { AUnknown->push_back(AName); }, AUnknown));
  reader.ReadRootComponent(&AForm);
  return dynamic_cast<TkvGridTableView*>(AForm.FindComponent("Table"));
}

bool Contains(const TBytes& ABytes, const String& AName) {
  const String name = String(1, char(AName.size())) + AName;
  return std::search(ABytes.begin(), ABytes.end(), name.begin(), name.end()) != ABytes.end();
}

TkvGridTableView* NewFormView(TTestForm& AForm) {
  RegisterClass(TTestForm::StaticClass());
  auto* view = NewComponent<TkvGridTableView>(&AForm);
  view->SetName("Table");
  for (int i = 0; i < 3; ++i) view->CreateColumn()->SetName("Col" + IntToStr(i));
  return view;
}

// One setting of each option object away from its default: the name the form
// gives it, how a test sets it and what it reads back.
struct TSettingCase {
  const char* name;
  std::function<void(TkvGridTableView*)> set;
  std::function<Int64(TkvGridTableView*)> get;
};

std::vector<TSettingCase> SettingCases() {
  return {
      {"OptionsView.GroupByBox", [](auto* v) { v->OptionsView()->SetGroupByBox(false); },
       [](auto* v) { return v->OptionsView()->GroupByBox(); }},
      {"OptionsView.ColumnAutoWidth", [](auto* v) { v->OptionsView()->SetColumnAutoWidth(true); },
       [](auto* v) { return v->OptionsView()->ColumnAutoWidth(); }},
      {"OptionsView.DataRowHeight", [](auto* v) { v->OptionsView()->SetDataRowHeight(30); },
       [](auto* v) { return v->OptionsView()->DataRowHeight(); }},
      {"OptionsView.HeaderHeight", [](auto* v) { v->OptionsView()->SetHeaderHeight(22); },
       [](auto* v) { return v->OptionsView()->HeaderHeight(); }},
      {"OptionsView.IndicatorWidth", [](auto* v) { v->OptionsView()->SetIndicatorWidth(18); },
       [](auto* v) { return v->OptionsView()->IndicatorWidth(); }},
      {"OptionsView.GridLines", [](auto* v) { v->OptionsView()->SetGridLines(glVertical); },
       [](auto* v) { return v->OptionsView()->GridLines(); }},
      {"OptionsView.GroupFooters", [](auto* v) { v->OptionsView()->SetGroupFooters(gfAlwaysVisible); },
       [](auto* v) { return v->OptionsView()->GroupFooters(); }},
      {"OptionsView.GridLineColor", [](auto* v) { v->OptionsView()->SetGridLineColor(clRed); },
       [](auto* v) { return v->OptionsView()->GridLineColor(); }},
      {"OptionsView.RowSeparatorColor", [](auto* v) { v->OptionsView()->SetRowSeparatorColor(0x123456); },
       [](auto* v) { return v->OptionsView()->RowSeparatorColor(); }},
      {"OptionsView.ExpandButtonsForEmptyDetails",
       [](auto* v) { v->OptionsView()->SetExpandButtonsForEmptyDetails(false); },
       [](auto* v) { return v->OptionsView()->ExpandButtonsForEmptyDetails(); }},
      {"OptionsView.HeaderEndEllipsis", [](auto* v) { v->OptionsView()->SetItemCaptionEndEllipsis(true); },
       [](auto* v) { return v->OptionsView()->ItemCaptionEndEllipsis(); }},
      {"OptionsView.NavigatorOffset", [](auto* v) { v->OptionsView()->SetNavigatorOffset(30); },
       [](auto* v) { return v->OptionsView()->NavigatorOffset(); }},
      {"OptionsBehavior.ColumnHeaderHints", [](auto* v) { v->OptionsBehavior()->SetColumnHeaderHints(false); },
       [](auto* v) { return v->OptionsBehavior()->ColumnHeaderHints(); }},
      {"OptionsBehavior.BestFitMaxRecordCount", [](auto* v) { v->OptionsBehavior()->SetBestFitMaxRecordCount(7); },
       [](auto* v) { return v->OptionsBehavior()->BestFitMaxRecordCount(); }},
      {"OptionsBehavior.PostponedSynchronization",
       [](auto* v) { v->OptionsBehavior()->SetPostponedSynchronization(false); },
       [](auto* v) { return v->OptionsBehavior()->PostponedSynchronization(); }},
      {"OptionsBehavior.IncSearchItem", [](auto* v) { v->OptionsBehavior()->SetIncSearchItem(v->Columns(1)); },
       [](auto* v) { return v->IndexOfItem(v->OptionsBehavior()->IncSearchItem()); }},
      {"OptionsCustomize.ColumnHiding", [](auto* v) { v->OptionsCustomize()->SetColumnHiding(true); },
       [](auto* v) { return v->OptionsCustomize()->ColumnHiding(); }},
      {"OptionsCustomize.GroupRowSizing", [](auto* v) { v->OptionsCustomize()->SetGroupRowSizing(true); },
       [](auto* v) { return v->OptionsCustomize()->GroupRowSizing(); }},
      {"OptionsData.Appending", [](auto* v) { v->OptionsData()->SetAppending(true); },
       [](auto* v) { return v->OptionsData()->Appending(); }},
      {"OptionsSelection.HideSelection", [](auto* v) { v->OptionsSelection()->SetHideSelection(true); },
       [](auto* v) { return v->OptionsSelection()->HideSelection(); }},
      {"OptionsSelection.UnselectFocusedRecordOnExit",
       [](auto* v) { v->OptionsSelection()->SetUnselectFocusedRecordOnExit(false); },
       [](auto* v) { return v->OptionsSelection()->UnselectFocusedRecordOnExit(); }},
      {"Filtering.ColumnMRUItemsListCount", [](auto* v) { v->Filtering()->SetColumnMRUItemsListCount(2); },
       [](auto* v) { return v->Filtering()->ColumnMRUItemsListCount(); }},
      {"Filtering.MRUItemsListCount", [](auto* v) { v->Filtering()->SetMRUItemsListCount(3); },
       [](auto* v) { return v->Filtering()->MRUItemsListCount(); }},
      {"Filtering.ColumnPopup.MaxDropDownItemCount",
       [](auto* v) { v->Filtering()->ColumnPopup()->SetMaxDropDownItemCount(8); },
       [](auto* v) { return v->Filtering()->ColumnPopup()->MaxDropDownItemCount(); }},
      {"FilterBox.Position", [](auto* v) { v->FilterBox()->SetPosition(fpTop); },
       [](auto* v) { return v->FilterBox()->Position(); }},
      {"DateTimeHandling.Grouping", [](auto* v) { v->DateTimeHandling()->SetGrouping(dtgByMonth); },
       [](auto* v) { return v->DateTimeHandling()->Grouping(); }},
      {"FilterRow.ApplyChanges", [](auto* v) { v->FilterRow()->SetApplyChanges(fracImmediately); },
       [](auto* v) { return v->FilterRow()->ApplyChanges(); }},
      {"NewItemRow.SeparatorWidth", [](auto* v) { v->NewItemRow()->SetSeparatorWidth(4); },
       [](auto* v) { return v->NewItemRow()->SeparatorWidth(); }},
      {"NewItemRow.SeparatorColor", [](auto* v) { v->NewItemRow()->SetSeparatorColor(clBlue); },
       [](auto* v) { return v->NewItemRow()->SeparatorColor(); }},
      {"Preview.Column", [](auto* v) { v->Preview()->SetColumn(v->Columns(2)); },
       [](auto* v) { return v->IndexOfItem(v->Preview()->Column()); }},
      {"Preview.Place", [](auto* v) { v->Preview()->SetPlace(ppTop); },
       [](auto* v) { return v->Preview()->Place(); }},
      {"BackgroundBitmaps.Header",
       [](auto* v) {
         TBitmap bitmap(2, 3);
         v->BackgroundBitmaps()->SetValue(TkvGridTableBackgroundBitmaps::IndexHeader, &bitmap);
       },
       [](auto* v) { return v->BackgroundBitmaps()->GetValue(TkvGridTableBackgroundBitmaps::IndexHeader)->Height(); }},
      {"Options.Sorting", [](auto* v) { v->Columns(0)->Options()->SetSorting(false); },
       [](auto* v) { return v->Columns(0)->Options()->Sorting(); }},
      {"Options.HorzSizing", [](auto* v) { v->Columns(0)->Options()->SetHorzSizing(false); },
       [](auto* v) { return v->Columns(0)->Options()->HorzSizing(); }},
  };
}

TEST(TableViewForm, TheOptionObjectsAreWrittenByTheirSubPropertiesAndReadBack) {
  TTestForm plain(nullptr);
  NewFormView(plain);
  const TBytes defaults = WrittenForm(plain);
  for (const char* prefix : {"OptionsView.", "OptionsBehavior.", "Filtering.", "Preview.", "Options."})
    EXPECT_EQ(std::search(defaults.begin(), defaults.end(), prefix, prefix + std::strlen(prefix)), defaults.end())
        << prefix << " written at its defaults";

  TTestForm form(nullptr);
  TkvGridTableView* source = NewFormView(form);
  const std::vector<TSettingCase> cases = SettingCases();
  std::vector<Int64> before;
  for (const TSettingCase& c : cases) {
    before.push_back(c.get(source));
    c.set(source);
    EXPECT_NE(c.get(source), before.back()) << c.name << " is no change";
  }
  source->NewItemRow()->SetInfoText("Neue Zeile");
  const TBytes bytes = WrittenForm(form);
  for (const TSettingCase& c : cases) EXPECT_TRUE(Contains(bytes, c.name)) << c.name;
  EXPECT_TRUE(Contains(bytes, "NewItemRow.InfoText"));
  EXPECT_FALSE(Contains(bytes, "FilterRow.InfoText"));

  TTestForm again(nullptr);
  std::vector<String> unknown;
  TkvGridTableView* read = ReadForm(bytes, again, &unknown);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(unknown, std::vector<String>{});
  for (const TSettingCase& c : cases) EXPECT_EQ(c.get(read), c.get(source)) << c.name;
  EXPECT_EQ(read->NewItemRow()->InfoText(), "Neue Zeile");
  EXPECT_EQ(WrittenForm(again), bytes);
}

TEST(TableViewForm, AssignCopiesEverySettingAFormStores) {
  TTestForm form(nullptr), copy(nullptr);
  TkvGridTableView* source = NewFormView(form);
  TkvGridTableView* target = NewFormView(copy);
  for (const TSettingCase& c : SettingCases()) c.set(source);
  source->NewItemRow()->SetInfoText("Neue Zeile");
  std::vector<std::pair<TPersistent*, TPersistent*>> objects = {
      {target->OptionsBehavior(), source->OptionsBehavior()},
      {target->OptionsCustomize(), source->OptionsCustomize()},
      {target->OptionsData(), source->OptionsData()},
      {target->OptionsSelection(), source->OptionsSelection()},
      {target->OptionsView(), source->OptionsView()},
      {target->DateTimeHandling(), source->DateTimeHandling()},
      {target->Filtering(), source->Filtering()},
      {target->FilterBox(), source->FilterBox()},
      {target->FilterRow(), source->FilterRow()},
      {target->NewItemRow(), source->NewItemRow()},
      {target->Preview(), source->Preview()},
      {target->BackgroundBitmaps(), source->BackgroundBitmaps()},
      {target->Columns(0)->Options(), source->Columns(0)->Options()},
  };
  for (auto [to, from] : objects) to->Assign(from);
  // The copy names the target's own columns, so both forms read the same.
  EXPECT_EQ(target->Preview()->Column(), target->Columns(2));
  EXPECT_EQ(target->OptionsBehavior()->IncSearchItem(), target->Columns(1));
  EXPECT_EQ(WrittenForm(copy), WrittenForm(form));
}

TEST(TableViewForm, AnUnboundViewsRecordsGoWithTheFormUnderItsDataController) {
  TTestForm form(nullptr);
  TkvGridTableView* source = NewFormView(form);
  source->Columns(0)->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
  source->Columns(1)->DataBinding()->SetValueTypeClass(TkvIntegerValueType::StaticClass());
  TkvCustomDataController* data = source->DataController();
  data->SetRecordCount(2);
  for (int r = 0; r < 2; ++r) {
    data->SetValue(r, 0, Variant("Zeile " + IntToStr(r)));
    data->SetValue(r, 1, Variant(r * 10 + 5));
  }
  const TBytes bytes = WrittenForm(form);
  EXPECT_TRUE(Contains(bytes, "DataController.Data"));
  // Only the Integer column stores its value type; String is every column's default.
  const String valueType = String(1, char(21)) + "DataBinding.ValueType";
  size_t valueTypes = 0;
  for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), valueType.begin(), valueType.end())) != bytes.end(); ++at)
    ++valueTypes;
  EXPECT_EQ(valueTypes, 1u);

  TTestForm again(nullptr);
  TkvGridTableView* read = ReadForm(bytes, again);
  ASSERT_NE(read, nullptr);
  TkvCustomDataController* readData = read->DataController();
  ASSERT_EQ(readData->GetRecordCount(), 2);
  EXPECT_EQ(readData->GetValue(1, 0).AsString(), "Zeile 1");
  EXPECT_EQ(readData->GetValue(1, 1).AsInteger(), 15);
  EXPECT_EQ(read->Columns(0)->DataBinding()->GetValueTypeClass(), TkvStringValueType::StaticClass());
  EXPECT_EQ(read->Columns(1)->DataBinding()->GetValueTypeClass(), TkvIntegerValueType::StaticClass());

  // Without records nothing is written, and the view read back stays empty.
  data->SetRecordCount(0);
  const TBytes empty = WrittenForm(form);
  EXPECT_FALSE(Contains(empty, "DataController.Data"));
  TTestForm third(nullptr);
  TkvGridTableView* none = ReadForm(empty, third);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->DataController()->GetRecordCount(), 0);
}

TEST(TableViewForm, OlderFormsAreReadIntoTodaysOptionsAndUnknownSubPropertiesReported) {
  TTestForm form(nullptr);
  NewFormView(form);
  TBytesStream stream;
  {
    TWriter w(&stream);
    w.WriteString("TTestForm");
    w.WriteString("");
    w.WriteListEnd();
    w.WriteString("TkvGridTableView");
    w.WriteString("Table");
    w.DefineProperty("OptionsView.NewItemRow", {}, [](TWriter* v) { v->WriteBoolean(true); }, true);
    w.DefineProperty("OptionsView.NewItemRowInfoText", {}, [](TWriter* v) { v->WriteString("Hier"); }, true);
    w.DefineProperty("OptionsView.NewItemRowSeparatorColor", {}, [](TWriter* v) { v->WriteIdent("clRed"); }, true);
    w.DefineProperty("OptionsView.NewItemRowSeparatorWidth", {}, [](TWriter* v) { v->WriteInteger(9); }, true);
    w.DefineProperty("Filtering.ColumnPopupMaxDropDownItemCount", {}, [](TWriter* v) { v->WriteInteger(4); }, true);
    w.DefineProperty("OptionsView.Bogus", {}, [](TWriter* v) { v->WriteInteger(1); }, true);
    w.DefineProperty("OptionsView.GroupByBox", {}, [](TWriter* v) { v->WriteBoolean(false); }, true);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
  }
  TTestForm again(nullptr);
  std::vector<String> unknown;
  TkvGridTableView* view = ReadForm(stream.Bytes(), again, &unknown);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->NewItemRow()->Visible());
  EXPECT_EQ(view->NewItemRow()->InfoText(), "Hier");
  EXPECT_EQ(view->NewItemRow()->SeparatorColor(), clRed);
  EXPECT_EQ(view->NewItemRow()->SeparatorWidth(), 9);
  EXPECT_EQ(view->Filtering()->ColumnPopup()->MaxDropDownItemCount(), 4);
  EXPECT_FALSE(view->OptionsView()->GroupByBox());
  EXPECT_EQ(unknown, std::vector<String>{"OptionsView.Bogus"});
  // Written again, they go under today's names.
  const TBytes bytes = WrittenForm(again);
  EXPECT_TRUE(Contains(bytes, "NewItemRow.Visible"));
  EXPECT_TRUE(Contains(bytes, "NewItemRow.SeparatorWidth"));
  EXPECT_FALSE(Contains(bytes, "OptionsView.NewItemRow"));
}

TEST(TableViewForm, StylesSheetsAndSummariesGoWithTheFormByNameWhateverTheReadingOrder) {
  TTestForm form(nullptr);
  // The view comes first: every style, sheet and column it names is read after it.
  TkvGridTableView* view = NewFormView(form);
  auto* repository = NewComponent<TkvStyleRepository>(&form);
  repository->SetName("Repository");
  auto newStyle = [&](const char* AName, TColor AColor) {
    auto* style = static_cast<TkvStyle*>(repository->CreateStyleEx(TkvStyle::StaticClass(), &form));
    style->SetName(AName);
    style->SetColor(AColor);
    return style;
  };
  TkvStyle* red = newStyle("Red", clRed);
  TkvStyle* blue = newStyle("Blue", clBlue);
  auto* sheet = static_cast<TkvGridTableViewStyleSheet*>(
      repository->CreateStyleSheetEx(TkvGridTableViewStyleSheet::StaticClass(), &form));
  sheet->SetName("Sheet");
  sheet->Styles()->SetContent(red);
  sheet->Styles()->SetIndicator(blue);
  view->Styles()->AssignStyleSheet(sheet);
  view->Styles()->SetHeader(blue);
  view->Styles()->SetGroupSortedSummary(red);
  view->Columns(1)->Styles()->SetContent(blue);
  static_cast<TkvGridColumnStyles*>(view->Columns(1)->Styles())->SetFooter(red);

  view->Columns(2)->SetGroupIndex(0);
  view->Columns(0)->Summary()->SetFooterKind(skSum);
  view->Columns(0)->Summary()->SetFooterFormat("Summe 0");
  view->Columns(1)->Summary()->SetGroupKind(skCount);
  TkvDataSummary* summary = view->DataController()->Summary();
  auto* footer = static_cast<TkvGridTableSummaryItem*>(summary->FooterSummaryItems()->GetItem(0));
  footer->SetDisplayText("Gesamt");
  footer->SetVisibleForCustomization(false);
  summary->DefaultGroupSummaryItems()->SetSeparator(";");
  summary->DefaultGroupSummaryItems()->GetItem(0)->SetSorted(true);
  TkvDataSummaryGroup* group = summary->SummaryGroups()->Add();
  static_cast<TkvGridTableSummaryGroupItemLink*>(group->GetLinks()->Add())->SetColumn(view->Columns(2));
  auto* groupItem = static_cast<TkvGridTableSummaryItem*>(group->SummaryItems()->Add());
  groupItem->SetColumn(view->Columns(0));
  groupItem->SetKind(skMax);
  groupItem->SetPosition(spFooter);
  group->SummaryItems()->SetBeginText("[");
  summary->SetOptions({soNullIgnore, soMultipleSelectedRecords});
  EXPECT_FALSE(Contains(WrittenForm(form), "DataController.Options")) << "the default options are not stored";
  view->DataController()->SetOptions({dcoCaseInsensitive, dcoSaveExpanding, dcoImmediatePost});
  EXPECT_FALSE(Contains(WrittenForm(form), "DataController.Filter")) << "no filter, nothing written";
  view->DataController()->Filter()->AddItem(nullptr, view->Columns(1), coEqual, Variant("b"), "b");
  view->DataController()->Filter()->SetActive(true);

  const TBytes bytes = WrittenForm(form);
  for (const char* name : {"Styles.Header", "Styles.StyleSheet", "Styles.Content", "Styles.Footer",
                           "DataController.Summary.FooterSummaryItems", "DataController.Summary.Options",
                           "DataController.Options", "DataController.Filter.Active",
                           "DataController.Filter.Criteria",
                           "DataController.Summary.DefaultGroupSummaryItems.Separator"})
    EXPECT_TRUE(Contains(bytes, name)) << name;
  const String indicator = String(1, char(16)) + "Styles.Indicator";
  int indicators = 0;
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), indicator.begin(), indicator.end())) != bytes.end();
       ++it)
    ++indicators;
  EXPECT_EQ(indicators, 1) << "the sheet's own, not again the view's that it only takes from the sheet";

  TTestForm again(nullptr);
  std::vector<String> unknown;
  TkvGridTableView* read = ReadForm(bytes, again, &unknown);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(unknown, std::vector<String>{});
  auto* readRed = dynamic_cast<TkvStyle*>(again.FindComponent("Red"));
  auto* readBlue = dynamic_cast<TkvStyle*>(again.FindComponent("Blue"));
  auto* readSheet = dynamic_cast<TkvGridTableViewStyleSheet*>(again.FindComponent("Sheet"));
  ASSERT_TRUE(readRed && readBlue && readSheet);
  EXPECT_EQ(readRed->Color(), clRed);
  EXPECT_EQ(readSheet->Styles()->Content(), readRed);
  EXPECT_EQ(read->Styles()->StyleSheet(), readSheet);
  EXPECT_EQ(read->Styles()->Header(), readBlue);
  EXPECT_EQ(read->Styles()->GroupSortedSummary(), readRed);
  EXPECT_EQ(read->Styles()->Indicator(), readBlue) << "through the sheet";
  EXPECT_EQ(read->Columns(1)->Styles()->Content(), readBlue);
  EXPECT_EQ(static_cast<TkvGridColumnStyles*>(read->Columns(1)->Styles())->Footer(), readRed);

  TkvDataSummary* readSummary = read->DataController()->Summary();
  ASSERT_EQ(readSummary->FooterSummaryItems()->Count(), 1);
  auto* readFooter = static_cast<TkvGridTableSummaryItem*>(readSummary->FooterSummaryItems()->GetItem(0));
  EXPECT_EQ(readFooter->Column(), read->Columns(0));
  EXPECT_EQ(readFooter->Kind(), skSum);
  EXPECT_EQ(readFooter->Format(), "Summe 0");
  EXPECT_EQ(readFooter->DisplayText(), "Gesamt");
  EXPECT_FALSE(readFooter->VisibleForCustomization());
  EXPECT_EQ(read->Columns(0)->Summary()->FooterKind(), skSum) << "the column's summary is the controller's";
  EXPECT_EQ(read->Columns(1)->Summary()->GroupKind(), skCount);
  EXPECT_EQ(readSummary->DefaultGroupSummaryItems()->Separator(), ";");
  EXPECT_TRUE(readSummary->DefaultGroupSummaryItems()->GetItem(0)->Sorted());
  ASSERT_EQ(readSummary->SummaryGroups()->Count(), 1);
  TkvDataSummaryGroup* readGroup = readSummary->SummaryGroups()->GetItem(0);
  ASSERT_EQ(readGroup->GetLinks()->Count(), 1);
  EXPECT_EQ(readGroup->GetLinks()->GetItem(0)->GetItemLink(), read->Columns(2));
  ASSERT_EQ(readGroup->SummaryItems()->Count(), 1);
  EXPECT_EQ(readGroup->SummaryItems()->GetItem(0)->GetItemLink(), read->Columns(0));
  EXPECT_EQ(readGroup->SummaryItems()->GetItem(0)->Kind(), skMax);
  EXPECT_EQ(readGroup->SummaryItems()->GetItem(0)->Position(), spFooter);
  EXPECT_EQ(readGroup->SummaryItems()->BeginText(), "[");
  EXPECT_EQ(readSummary->Options(), (TkvSummaryOptions{soNullIgnore, soMultipleSelectedRecords}));
  EXPECT_EQ(read->DataController()->Options(),
            (TkvDataControllerOptions{dcoCaseInsensitive, dcoSaveExpanding, dcoImmediatePost}));
  String filterText, readFilterText;
  view->DataController()->Filter()->GetFilterText(filterText);
  read->DataController()->Filter()->GetFilterText(readFilterText);
  EXPECT_FALSE(filterText.empty());
  EXPECT_EQ(readFilterText, filterText) << "its condition names the column read after the controller";
  EXPECT_TRUE(read->DataController()->Filter()->Active());
  ASSERT_EQ(read->DataController()->Filter()->Root()->GetCount(), 1);
  EXPECT_EQ(WrittenForm(again), bytes) << "a form read back writes the same bytes";
}

// A stored filter that does not read back changes nothing: the view read
// from the form keeps its empty, inactive filter and its empty filter
// history, and the reading fails with the stream read error naming the
// view. Damaged are the count of conditions, their join and the stream's end.
TEST(TableViewForm, ADamagedStoredFilterChangesNothing) {
  TTestForm form(nullptr);
  TkvGridTableView* view = NewFormView(form);
  view->DataController()->Filter()->AddItem(nullptr, view->Columns(1), coEqual, Variant("b"), "b");
  view->DataController()->Filter()->SetActive(true);
  const TBytes bytes = WrittenForm(form);
  const String name = "DataController.Filter.Criteria";
  const String prefixed = String(1, char(name.size())) + name;
  const auto found = std::search(bytes.begin(), bytes.end(), prefixed.begin(), prefixed.end());
  ASSERT_NE(found, bytes.end());
  // The value: its kind, a 32-bit size, then the criteria's bytes: the
  // version, the join and the count of conditions first.
  const size_t sizeAt = size_t(found - bytes.begin()) + prefixed.size() + 1, dataAt = sizeAt + 4;
  ASSERT_EQ(bytes[sizeAt - 1], Byte(vaBinary));
  const auto setSize = [&](TBytes& ABytes, uint32_t ASize) {
    for (int i = 0; i < 4; ++i) ABytes[sizeAt + size_t(i)] = Byte(ASize >> (8 * i));
  };
  const uint32_t size = uint32_t(bytes[sizeAt]) | uint32_t(bytes[sizeAt + 1]) << 8 | uint32_t(bytes[sizeAt + 2]) << 16 |
                      uint32_t(bytes[sizeAt + 3]) << 24;
  ASSERT_GT(size, 9u);
  struct Case {
    const char* what;
    std::function<void(TBytes&)> damage;
  } cases[] = {
      {"a count beyond the bytes", [&](TBytes& B) { B[dataAt + 8] = 0x7F; }},
      {"an unknown join", [&](TBytes& B) { B[dataAt + 4] = 9; }},
      {"cut short",
       [&](TBytes& B) {
         B.erase(B.begin() + std::ptrdiff_t(dataAt + size - 3), B.begin() + std::ptrdiff_t(dataAt + size));
         setSize(B, size - 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBytes changed = bytes;
    c.damage(changed);
    TTestForm again(nullptr);
    String error;
    try {
      ReadForm(changed, again);
    } catch (const EReadError& e) {
      error = e.Message();
    }
    EXPECT_NE(error.find("Stream read error"), String::npos) << error;
    EXPECT_NE(error.find("Table"), String::npos) << "the view is named: " << error;
    auto* read = dynamic_cast<TkvGridTableView*>(again.FindComponent("Table"));
    ASSERT_NE(read, nullptr);
    TkvDataFilterCriteria* filter = read->DataController()->Filter();
    EXPECT_EQ(filter->Root()->GetCount(), 0) << "no condition";
    EXPECT_FALSE(filter->Active()) << "the stored Active waits for the conditions";
    EXPECT_EQ(read->Filtering()->MRUItems()->GetCount(), 0) << "the history as it was";
  }
  TTestForm sound(nullptr);
  TkvGridTableView* read = ReadForm(bytes, sound);
  EXPECT_EQ(read->DataController()->Filter()->Root()->GetCount(), 1) << "undamaged, the filter reads back";
}

TEST(TableViewForm, ASummaryNamingAColumnOfAnotherViewOrOfNoneLinksNothing) {
  TTestForm form(nullptr);
  TkvGridTableView* view = NewFormView(form);
  auto* stranger = NewComponent<TkvGridTableView>(&form);
  stranger->SetName("Stranger");
  stranger->CreateColumn()->SetName("Frgn");
  view->Columns(0)->Summary()->SetFooterKind(skCount);
  const TBytes bytes = WrittenForm(form);
  auto ident = [](const String& AName) {
    TBytesStream stream;
    TWriter(&stream).WriteIdent(AName);
    return stream.Bytes();
  };
  for (const char* name : {"Frgn", "Gone"}) {
    SCOPED_TRACE(name);
    TBytes changed = bytes;
    const TBytes from = ident("Col0"), into = ident(name);
    auto it = std::search(changed.begin(), changed.end(), from.begin(), from.end());
    ASSERT_NE(it, changed.end());
    std::copy(into.begin(), into.end(), it);
    TTestForm again(nullptr);
    TkvGridTableView* read = ReadForm(changed, again);
    ASSERT_NE(read, nullptr);
    TkvDataSummaryItems* items = read->DataController()->Summary()->FooterSummaryItems();
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->GetItem(0)->GetItemLink(), nullptr);
    EXPECT_EQ(items->GetItem(0)->Kind(), skCount);
  }
}

struct TableStylesFixture : TableFixture {
  TComponent owner{nullptr};
  TkvGridColumn* column = view->CreateColumn();
  TkvGridTableViewStyles* styles = view->Styles();
  TkvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  TkvStyle* NewStyle(TColor AColor) {
    auto* style = new TkvStyle(&owner);
    style->SetColor(AColor);
    return style;
  }
  void SetUp() override {
    NewLevel(grid->RootLevel(), view);
    view->DataController()->SetRecordCount(2);
  }
  TkvCustomGridRecord* Record(int AIndex) { return view->GetRecordByIndex(AIndex); }
  TkvViewParams Params(int AIndex, TObject* AData = nullptr) {
    TkvViewParams params;
    styles->GetViewParams(AIndex, AData, nullptr, params);
    return params;
  }
};

TEST_F(TableStylesFixture, TheViewPartsDefaultToTheLookAndFeelAndTheContent) {
  using S = TkvGridTableViewStyles;
  ASSERT_NE(Record(1), nullptr);
  const TColor window = painter->DefaultColor05(), windowText = painter->DefaultColor06();
  struct Case {
    const char* what;
    int index;
    int record;  // -1: none
    TColor color, textColor;
  };
  const Case cases[] = {
      {"FilterRowInfoText", S::IndexFilterRowInfoText, -1, window, clGrayText},
      {"NewItemRowInfoText", S::IndexNewItemRowInfoText, 0, window, clGrayText},
      {"Footer", S::IndexFooter, -1, painter->DefaultColor10(), painter->DefaultColor11()},
      {"Group", S::IndexGroup, 0, painter->DefaultColor13(), painter->DefaultColor14()},
      {"GroupByBox", S::IndexGroupByBox, -1, painter->DefaultColor15(), painter->DefaultColor16()},
      {"GroupFooterSortedSummary without data", S::IndexGroupFooterSortedSummary, -1, painter->DefaultColor10(),
       painter->DefaultColor11()},
      {"GroupSummary", S::IndexGroupSummary, 1, window, windowText},
      {"Header", S::IndexHeader, -1, painter->DefaultColor17(), painter->DefaultColor18()},
      {"Indicator", S::IndexIndicator, -1, painter->DefaultColor17(), painter->DefaultColor18()},
      {"Preview without a preview column", S::IndexPreview, 0, window, painter->DefaultColor24()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TkvViewParams params = Params(c.index, c.record < 0 ? nullptr : Record(c.record));
    EXPECT_EQ(params.Color, c.color);
    EXPECT_EQ(params.TextColor, c.textColor);
    EXPECT_EQ(params.Font, grid->Font());
  }

  // The info texts and the group summary follow the record's content, odd rows included.
  styles->SetContentOdd(NewStyle(clYellow));
  EXPECT_EQ(Params(S::IndexFilterRowInfoText, Record(1)).Color, clYellow);
  EXPECT_EQ(Params(S::IndexFilterRowInfoText, Record(1)).TextColor, clGrayText);
  EXPECT_EQ(Params(S::IndexGroupSummary, Record(1)).Color, clYellow);
  EXPECT_EQ(Params(S::IndexGroupSummary, Record(0)).Color, window);

  // The preview column's content is the preview's, in its text colour.
  view->Preview()->SetColumn(column);
  column->Styles()->SetContent(NewStyle(clAqua));
  TkvViewParams preview;
  styles->GetContentParams(Record(0), column, preview);
  EXPECT_EQ(preview.Color, clAqua);
  EXPECT_EQ(preview.TextColor, painter->DefaultColor24());
  styles->SetPreview(NewStyle(clLime));
  styles->GetContentParams(Record(0), column, preview);
  EXPECT_EQ(preview.Color, clLime);
}

TEST_F(TableStylesFixture, GroupRowsOfTheOfficeStyleAndTheEventsThatNameAStyle) {
  using S = TkvGridTableViewStyles;
  view->OptionsView()->SetGroupRowStyle(grsOffice11);
  EXPECT_EQ(Params(S::IndexGroup, Record(0)).Color, clWindow);
  EXPECT_EQ(Params(S::IndexGroup, Record(0)).TextColor, Office11SchemeGroupLine());
  EXPECT_EQ(Params(S::IndexGroup).Color, Office11SchemeGroupBackground());
  EXPECT_EQ(Params(S::IndexGroup).TextColor, painter->DefaultColor06());

  TkvStyle* named = NewStyle(clMaroon);
  std::vector<String> heard;
  styles->SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent::Function(
      [&](TkvGridTableView* AView, TkvGridColumn* AColumn, TkvStyle*& AStyle) {
        EXPECT_EQ(AView, view);
        heard.push_back(AColumn == column ? "header of the column" : "header");
        AStyle = named;
      },
      &heard));
  styles->SetOnGetGroupStyle(TkvGridGetGroupStyleEvent::Function(
      [&](TkvGridTableView*, TkvCustomGridRecord* ARecord, int ALevel, TkvStyle*& AStyle) {
        heard.push_back(String(ARecord ? "group of a record, level " : "group, level ") + IntToStr(ALevel));
        AStyle = named;
      },
      &heard));
  styles->SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent::Function(
      [&](TkvGridTableView*, TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int ALevel, TkvStyle*& AStyle) {
        heard.push_back(String("footer ") + IntToStr(ALevel) + (ARow || AColumn ? " of a cell" : ""));
        AStyle = named;
      },
      &heard));
  styles->SetHeader(NewStyle(clYellow));
  heard.clear();  // what the layout asked
  TkvViewParams params;
  styles->GetHeaderParams(column, params);
  EXPECT_EQ(params.Color, clMaroon);
  styles->GetGroupParams(Record(1), 3, params);
  EXPECT_EQ(params.Color, clMaroon);
  styles->GetGroupParams(nullptr, 2, params);
  EXPECT_EQ(Params(S::IndexGroupFooterSortedSummary).Color, clMaroon);
  EXPECT_EQ(heard, (std::vector<String>{"header of the column", "group of a record, level 0", "group, level 2",
                                        "footer -1"}));

  // A footer cell's events in turn, each seeing the style the one before left.
  TkvStyle* summaryStyle = NewStyle(clNavy);
  styles->SetOnGetFooterSummaryStyle(TkvGridGetFooterSummaryStyleEvent::Function(
      [&](TkvGridTableView*, TkvCustomGridRow*, TkvGridColumn* AColumn, int ALevel, TkvDataSummaryItem*,
          TkvStyle*& AStyle) {
        heard.push_back(String("summary ") + IntToStr(ALevel) + (AStyle == named ? " after the footer's" : ""));
        if (AColumn == column) AStyle = summaryStyle;
      },
      &summaryStyle));
  view->DataController()->Summary()->FooterSummaryItems()->Add();
  TkvDataSummaryItem* footerItem = view->DataController()->Summary()->FooterSummaryItems()->GetItem(0);
  heard.clear();  // the layout the new item asked for heard the header's
  styles->GetFooterParams(nullptr, column, 1, footerItem, params);
  EXPECT_EQ(params.Color, clNavy);
  styles->GetFooterParams(nullptr, column, 1, nullptr, params);
  EXPECT_EQ(params.Color, clMaroon);
  EXPECT_EQ(heard, (std::vector<String>{"footer 1 of a cell", "summary 1 after the footer's", "footer 1 of a cell"}));

  // Each event setter reports a property change, once per new handler.
  view->changes.clear();
  styles->SetOnGetHeaderStyle(styles->OnGetHeaderStyle());
  styles->SetOnGetPreviewStyle(TkvGridGetCellStyleEvent::Function(
      [](TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridTableItem*, TkvStyle*&) {}, &named));
  EXPECT_EQ(view->changes, std::vector<int>{0});

  // A copy takes the styles of 8 to 18 and the events.
  TKindView* other = NewView();
  other->Styles()->Assign(styles);
  EXPECT_EQ(other->Styles()->Header(), styles->Header());
  EXPECT_TRUE(other->Styles()->OnGetHeaderStyle() == styles->OnGetHeaderStyle());
  EXPECT_TRUE(other->Styles()->OnGetPreviewStyle() == styles->OnGetPreviewStyle());
  // The handlers go before what they name.
  for (TkvGridTableViewStyles* s : {styles, other->Styles()}) {
    s->SetOnGetHeaderStyle({});
    s->SetOnGetGroupStyle({});
    s->SetOnGetFooterStyleEx({});
    s->SetOnGetFooterSummaryStyle({});
  }
}

TEST_F(TableStylesFixture, AGroupRowsContentIsItsGroupsAndItsSummariesHearTheirColumn) {
  using S = TkvGridTableViewStyles;
  TkvGridColumn* grouped = view->CreateColumn();
  grouped->SetGroupIndex(0);
  column->Summary()->SetGroupKind(skCount);
  auto* group = dynamic_cast<TkvGridGroupRow*>(Record(0));
  ASSERT_NE(group, nullptr);
  styles->SetContent(NewStyle(clAqua));
  TkvViewParams params;
  styles->GetContentParams(group, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultColor13());
  EXPECT_EQ(params.TextColor, painter->DefaultColor14());
  EXPECT_EQ(Params(S::IndexGroupSummary, group).Color, painter->DefaultColor13());
  styles->SetGroup(NewStyle(clLime));
  EXPECT_EQ(Params(S::IndexGroupSummary, group).Color, clLime);

  TkvDataSummaryItem* item = view->DataController()->Summary()->DefaultGroupSummaryItems()->GetItem(0);
  // The view's group rows ask too while they are laid out: only the calls
  // made here count.
  std::vector<std::pair<TkvGridGroupRow*, TkvGridColumn*>> heard;
  TkvStyle* named = NewStyle(clMaroon);
  styles->SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent::Function(
      [&](TkvGridTableView*, TkvGridGroupRow* ARow, TkvGridColumn* AColumn, TkvDataSummaryItem*, TkvStyle*& AStyle) {
        heard.emplace_back(ARow, AColumn);
        AStyle = named;
      },
      &heard));
  heard.clear();
  styles->GetGroupSummaryParams(group, item, params);
  EXPECT_EQ(params.Color, clMaroon);
  styles->GetGroupSummaryParams(nullptr, item, params);
  EXPECT_EQ(params.Color, clAqua) << "without a row no event and the view's content";
  EXPECT_EQ(heard, (std::vector<std::pair<TkvGridGroupRow*, TkvGridColumn*>>{{group, column}}));
  styles->SetOnGetGroupSummaryStyle(nullptr);
}

// A group row of `column`'s summaries, grouped by a second column.
struct SummaryStylesFixture : TableStylesFixture {
  TkvGridColumn* grouped = view->CreateColumn();
  TkvGridGroupRow* group = nullptr;
  TkvDataSummaryItem* groupItem = nullptr;
  TkvDataSummaryItem* footerItem = nullptr;
  TkvGridColumnStyles* own = static_cast<TkvGridColumnStyles*>(column->Styles());
  void SetUp() override {
    TableStylesFixture::SetUp();
    grouped->SetGroupIndex(0);
    column->Summary()->SetGroupKind(skCount);
    column->Summary()->SetFooterKind(skSum);
    TkvDataSummary* summary = view->DataController()->Summary();
    groupItem = summary->DefaultGroupSummaryItems()->GetItem(0);
    footerItem = summary->FooterSummaryItems()->GetItem(0);
    group = dynamic_cast<TkvGridGroupRow*>(Record(0));
  }
  void TearDown() override {
    // The handlers go before what they name.
    styles->SetOnGetFooterStyleEx({});
    styles->SetOnGetGroupSummaryStyle({});
    styles->SetOnGetHeaderStyle({});
    own->SetOnGetFooterStyleEx({});
    own->SetOnGetGroupSummaryStyle({});
    own->SetOnGetHeaderStyle({});
  }
};

TEST_F(SummaryStylesFixture, AColumnsLookupsAskTheColumnThenTheViewEventsThenTheViewStyles) {
  using S = TkvGridTableViewStyles;
  ASSERT_NE(group, nullptr);
  // Each step of the chain is set in turn, from the defaults up; the later
  // step wins.
  std::vector<String> heard;
  struct Link {
    const char* what;
    TColor defaults;
    std::function<void(TkvViewParams&)> lookup;
    int viewIndex, columnIndex;
    std::function<void(TkvStyle*)> viewEvent, columnEvent;
  };
  const Link links[] = {
      {"footer", painter->DefaultColor10(), [&](TkvViewParams& P) { own->GetFooterParams(group, 0, footerItem, P); },
       S::IndexFooter, TkvGridColumnStyles::IndexFooter,
       [&](TkvStyle* AStyle) {
         styles->SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent::Function(
             [&, AStyle](TkvGridTableView*, TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int ALevel, TkvStyle*& A) {
               heard.push_back(String("view footer") + (ARow == group && AColumn == column && ALevel == 0 ? " ok" : ""));
               A = AStyle;
             },
             &heard));
       },
       [&](TkvStyle* AStyle) {
         own->SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent::Function(
             [AStyle](TkvGridTableView*, TkvCustomGridRow*, TkvGridColumn*, int, TkvStyle*& A) { A = AStyle; }, &heard));
       }},
      {"group summary", painter->DefaultColor13(),
       [&](TkvViewParams& P) { own->GetGroupSummaryParams(group, groupItem, P); }, S::IndexGroupSummary,
       TkvGridColumnStyles::IndexGroupSummary,
       [&](TkvStyle* AStyle) {
         styles->SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent::Function(
             [&, AStyle](TkvGridTableView*, TkvGridGroupRow* ARow, TkvGridColumn* AColumn, TkvDataSummaryItem* AItem,
                         TkvStyle*& A) {
               heard.push_back(String("view group summary") +
                               (ARow == group && AColumn == column && AItem == groupItem ? " ok" : ""));
               A = AStyle;
             },
             &heard));
       },
       [&](TkvStyle* AStyle) {
         own->SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent::Function(
             [AStyle](TkvGridTableView*, TkvGridGroupRow*, TkvGridColumn*, TkvDataSummaryItem*, TkvStyle*& A) {
               A = AStyle;
             },
             &heard));
       }},
      {"header", painter->DefaultColor17(), [&](TkvViewParams& P) { own->GetHeaderParams(P); }, S::IndexHeader,
       TkvGridColumnStyles::IndexHeader,
       [&](TkvStyle* AStyle) {
         styles->SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent::Function(
             [&, AStyle](TkvGridTableView*, TkvGridColumn* AColumn, TkvStyle*& A) {
               heard.push_back(String("view header") + (AColumn == column ? " ok" : ""));
               A = AStyle;
             },
             &heard));
       },
       [&](TkvStyle* AStyle) {
         own->SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent::Function(
             [AStyle](TkvGridTableView*, TkvGridColumn*, TkvStyle*& A) { A = AStyle; }, &heard));
       }},
  };
  for (const Link& l : links) {
    SCOPED_TRACE(l.what);
    auto color = [&] {
      TkvViewParams params;
      heard.clear();
      l.lookup(params);
      return params.Color;
    };
    EXPECT_EQ(color(), l.defaults) << "the defaults";
    styles->SetStyle(l.viewIndex, NewStyle(clRed));
    EXPECT_EQ(color(), clRed) << "the view's style";
    l.viewEvent(NewStyle(clGreen));
    EXPECT_EQ(color(), clGreen) << "the view's event";
    EXPECT_EQ(heard, std::vector<String>{String("view ") + l.what + " ok"});
    own->SetStyle(l.columnIndex, NewStyle(clBlue));
    EXPECT_EQ(color(), clBlue) << "the column's style";
    l.columnEvent(NewStyle(clYellow));
    EXPECT_EQ(color(), clYellow) << "the column's event";
  }
}

TEST_F(SummaryStylesFixture, FooterAndGroupSummaryCellsTakeTheSortedSummaryStylesAndTheirColumns) {
  ASSERT_NE(group, nullptr);
  TkvDataSummaryItem* unlinked = view->DataController()->Summary()->DefaultGroupSummaryItems()->Add();
  styles->SetFooter(NewStyle(clRed));
  styles->SetGroupSummary(NewStyle(clMaroon));
  own->SetFooter(NewStyle(clBlue));
  own->SetGroupSummary(NewStyle(clNavy));
  TkvStyle* sortedFooter = NewStyle(clLime);
  TkvStyle* sortedGroup = NewStyle(clAqua);
  struct Case {
    const char* what;
    bool sorted;
    TkvStyle *sortedFooterStyle, *sortedGroupStyle;
    std::function<void(TkvViewParams&)> lookup;
    TColor want;
  };
  const Case cases[] = {
      {"the view's footer cell of a column", false, nullptr, nullptr,
       [&](TkvViewParams& P) { styles->GetFooterCellParams(nullptr, column, -1, footerItem, P); }, clBlue},
      {"a footer cell without a column", false, nullptr, nullptr,
       [&](TkvViewParams& P) { styles->GetFooterCellParams(nullptr, nullptr, -1, footerItem, P); }, clRed},
      {"a group footer's unsorted summary", false, sortedFooter, nullptr,
       [&](TkvViewParams& P) { styles->GetFooterCellParams(group, column, 0, groupItem, P); }, clBlue},
      {"a group footer's sorted summary", true, sortedFooter, nullptr,
       [&](TkvViewParams& P) { styles->GetFooterCellParams(group, column, 0, groupItem, P); }, clLime},
      {"a sorted summary without its style: the column's footer", true, nullptr, nullptr,
       [&](TkvViewParams& P) { styles->GetFooterCellParams(group, column, 0, groupItem, P); }, clBlue},
      {"the view's footer never takes the sorted style", true, sortedFooter, nullptr,
       [&](TkvViewParams& P) { styles->GetFooterCellParams(nullptr, column, -1, groupItem, P); }, clBlue},
      {"an unsorted group summary: its column's", false, nullptr, sortedGroup,
       [&](TkvViewParams& P) { styles->GetGroupSummaryCellParams(group, groupItem, P); }, clNavy},
      {"the sorted group summary", true, nullptr, sortedGroup,
       [&](TkvViewParams& P) { styles->GetGroupSummaryCellParams(group, groupItem, P); }, clAqua},
      {"the sorted one without its style: its column's", true, nullptr, nullptr,
       [&](TkvViewParams& P) { styles->GetGroupSummaryCellParams(group, groupItem, P); }, clNavy},
      {"a summary of no column: the view's", false, nullptr, sortedGroup,
       [&](TkvViewParams& P) { styles->GetGroupSummaryCellParams(group, unlinked, P); }, clMaroon},
      {"the content of a summary item is its cell's", true, nullptr, sortedGroup,
       [&](TkvViewParams& P) { styles->GetContentParams(group, groupItem, P); }, clAqua},
      {"the content of the summary items is the view's group summary", true, nullptr, sortedGroup,
       [&](TkvViewParams& P) { styles->GetContentParams(group, group->GetGroupSummaryItems(), P); }, clMaroon},
      {"an unselected row's summary cell content", false, nullptr, nullptr,
       [&](TkvViewParams& P) { styles->GetGroupSummaryCellContentParams(group, groupItem, P); }, clNavy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    groupItem->SetSorted(c.sorted);
    styles->SetGroupFooterSortedSummary(c.sortedFooterStyle);
    styles->SetGroupSortedSummary(c.sortedGroupStyle);
    // A new or changed summary item builds the rows anew: take the group row again.
    group = dynamic_cast<TkvGridGroupRow*>(Record(0));
    ASSERT_NE(group, nullptr);
    TkvViewParams params;
    c.lookup(params);
    EXPECT_EQ(params.Color, c.want);
  }

  // A row drawn selected shows its summary cells in the selection's colours
  // with the cell's font.
  TFont font;
  font.SetName("Summed");
  TkvStyle* withFont = NewStyle(clNavy);
  withFont->SetFont(&font);
  own->SetGroupSummary(withFont);
  groupItem->SetSorted(false);
  group = dynamic_cast<TkvGridGroupRow*>(Record(0));
  ASSERT_NE(group, nullptr);
  view->TableController()->SetDragHighlightedRecord(group);
  for (TkvDataSummaryItem* item : {groupItem, static_cast<TkvDataSummaryItem*>(nullptr)}) {
    TkvViewParams params;
    styles->GetGroupSummaryCellContentParams(group, item, params);
    EXPECT_EQ(params.Color, painter->DefaultColor35());
    EXPECT_EQ(params.TextColor, painter->DefaultColor36());
    ASSERT_NE(params.Font, nullptr);
    EXPECT_EQ(params.Font->Name(), item ? "Summed" : grid->Font()->Name()) << "the item's cell, or the row's summaries";
  }
  view->TableController()->SetDragHighlightedRecord(nullptr);
}

}  // namespace

// A view a form holds before it is put on a grid takes its row heights and its
// columns' editor settings as a form reader sets them.
TEST(TableViewForm, AViewWithoutAGridTakesRowHeightsAndEditorSettings) {
  TTestForm form(nullptr);
  TkvGridTableView* view = NewFormView(form);
  view->OptionsView()->SetGroupRowHeight(30);
  view->OptionsView()->SetDataRowHeight(25);
  EXPECT_EQ(view->OptionsView()->GroupRowHeight(), 30);
  EXPECT_EQ(view->OptionsView()->DataRowHeight(), 25);
  view->Columns(0)->SetPropertiesClassName("TkvTextEditProperties");
  ASSERT_NE(view->Columns(0)->Properties(), nullptr);
  view->Columns(0)->Properties()->SetReadOnly(true);
  EXPECT_TRUE(view->Columns(0)->Properties()->ReadOnly());
}
