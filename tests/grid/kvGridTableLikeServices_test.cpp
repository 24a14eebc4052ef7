// What a table-like view offers the outside: the clipboard text of its rows
// (captions, selection, group rows, quoted cells, the copy keys), its stored
// layout (the names it lists, their values, the history restored in order,
// a damaged stored filter changing nothing) and the navigator's buttons.
#include <gtest/gtest.h>

#include <map>

#include "foundation/kvStorage.h"
#include "platform/gui/Clipbrd.h"
#include "tests/grid/GridTestTableLayout.h"

namespace {

using gridtest::TableLayoutFixture;

struct ServicesFixture : TableLayoutFixture<> {
  void SetUp() override {
    TableLayoutFixture<>::SetUp();
    name->SetCaption("Name");
    note->SetCaption("Note");
  }
  TkvCustomDataController* Data() const { return view->DataController(); }
  TkvDataFilterCriteria* Filter() const { return Data()->Filter(); }
  TkvGridFilterMRUItems* History() const { return view->Filtering()->MRUItems(); }

  // Records of (Name, Note).
  void Rows(std::initializer_list<std::pair<const char*, const char*>> ARows) {
    Data()->BeginUpdate();
    Data()->SetRecordCount(static_cast<int>(ARows.size()));
    int r = 0;
    for (const auto& [n, v] : ARows) {
      Data()->SetValue(r, 0, Variant(String(n)));
      Data()->SetValue(r++, 1, Variant(String(v)));
    }
    Data()->EndUpdate();
  }
  String Copy(bool ACopyAll) {
    Clipboard()->SetAsText("untouched");
    view->CopyToClipboard(ACopyAll);
    return Clipboard()->AsText();
  }
  // The current filter: Name = AValue.
  void SetFilter(const String& AValue) {
    Filter()->Clear();
    Filter()->AddItem(nullptr, name, coEqual, Variant(AValue), AValue);
  }
  String FilterBytes(const TkvFilterCriteria* ACriteria) const {
    TMemoryStream stream;
    ACriteria->SaveToStream(&stream);
    return StreamToHexString(&stream);
  }
  std::vector<String> HistoryCaptions() const {
    std::vector<String> captions;
    for (int i = 0; i < History()->Count(); ++i) {
      String caption;
      History()->Items(i)->GetCaption(caption);
      captions.push_back(caption);
    }
    return captions;
  }
  // The names the table-like view lists, in order, and the base's last one
  // (the table view lists its parts' names before them).
  std::vector<String> StoredNames() {
    TStringList names;
    view->GetStoredProperties(&names);
    std::vector<String> result;
    for (int i = 0; i < names.Count(); ++i)
      if (names.Strings(i).rfind("Filter", 0) == 0 || names.Strings(i) == "Version") result.push_back(names.Strings(i));
    return result;
  }
};

using Strings = std::vector<String>;

TEST_F(ServicesFixture, TheClipboardJoinsCellsByTabAndLinesByCrLfWithNoneAfterTheLast) {
  struct Case {
    const char* what;
    bool captions, copyAll;
    int items;  // the columns shown: none, Name, or Name and Note
    bool select;
    std::initializer_list<std::pair<const char*, const char*>> rows;
    String expected;
  };
  const Case cases[] = {
      {"captions on", true, true, 2, false, {{"A", "x"}, {"B", "y"}}, "Name\tNote\r\nA\tx\r\nB\ty"},
      {"captions off", false, true, 2, false, {{"A", "x"}, {"B", "y"}}, "A\tx\r\nB\ty"},
      {"no items, captions on", true, true, 0, false, {{"A", "x"}, {"B", "y"}}, "\r\n"},
      {"no items, captions off", false, true, 0, false, {{"A", "x"}}, ""},
      {"no selection", true, false, 2, false, {{"A", "x"}, {"B", "y"}}, "Name\tNote\r\n"},
      {"the selected row only", false, false, 2, true, {{"A", "x"}, {"B", "y"}}, "B\ty"},
      {"a one-character cell", false, true, 1, false, {{"a", ""}, {"b", ""}}, "a\r\nb"},
      {"empty cells stay lines", false, true, 1, false, {{"", ""}, {"", ""}, {"c", ""}}, "\r\n\r\nc"},
      {"empty cells under captions", true, true, 1, false, {{"", ""}, {"c", ""}}, "Name\r\n\r\nc"},
      {"a cell holding TAB", false, true, 2, false, {{"a\tb", "x"}}, "\"a\tb\"\tx"},
      {"a cell ending in CR LF", false, true, 2, false, {{"x\r\n", "1"}, {"y", "2"}}, "\"x\r\n\"\t1\r\ny\t2"},
      {"a cell holding LF and quotes", false, true, 2, false, {{"say \"hi\"\nnow", "x"}},
       "\"say \"\"hi\"\"\nnow\"\tx"},
      {"a quote alone is kept as it is", false, true, 2, false, {{"5\" disk", "x"}}, "5\" disk\tx"},
      {"a cell starting with a quote", false, true, 2, false, {{"\"Zitat\" folgt", "x"}},
       "\"\"\"Zitat\"\" folgt\"\tx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows(c.rows);
    view->OptionsBehavior()->SetCopyCaptionsToClipboard(c.captions);
    view->OptionsSelection()->SetMultiSelect(true);
    name->SetVisible(c.items >= 1);
    note->SetVisible(c.items >= 2);
    Data()->ClearSelection();
    if (c.select) Data()->SelectRow(1, true);
    EXPECT_EQ(Copy(c.copyAll), c.expected);
  }
}

TEST_F(ServicesFixture, AGroupRowGivesItsGroupingValueAlone) {
  Rows({{"A", "x"}, {"A", "y"}, {"B", "z"}});
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  name->SetGroupIndex(0);
  EXPECT_EQ(Copy(true), "A\r\nB") << "collapsed: the group rows";
  Data()->Groups()->FullExpand();
  EXPECT_EQ(Copy(true), "A\r\nA\tx\r\nA\ty\r\nB\r\nB\tz") << "the data rows give every cell";
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(true);
  EXPECT_EQ(Copy(true), "Name\tNote\r\nA\r\nA\tx\r\nA\ty\r\nB\r\nB\tz");
}

TEST_F(ServicesFixture, CtrlCAndCtrlInsertCopyTheSelectedRowsUnlessACellIsEdited) {
  Rows({{"A", "x"}, {"B", "y"}});
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  Data()->ClearSelection();
  Data()->SelectRow(0, true);
  for (Word key : {Word('C'), Word(VK_INSERT)}) {
    SCOPED_TRACE(key);
    Clipboard()->SetAsText("untouched");
    Word k = key;
    view->Controller()->KeyDown(k, TShiftState{ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "A\tx");
    EXPECT_EQ(Data()->GetRecordCount(), 2) << "Ctrl+Insert inserts nothing";
  }

  view->TableController()->SetFocusedRecordIndex(0);
  view->SetFocusedItem(name);
  view->SetEditingItem(name);
  ASSERT_TRUE(view->EditingController()->IsEditing());
  Clipboard()->SetAsText("untouched");
  Word k = 'C';
  view->Controller()->KeyDown(k, TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "untouched");
}

TEST_F(ServicesFixture, TheStoredNamesFollowTheStorageOptionsAndListTheHistoryOldestFirst) {
  Rows({{"A", "x"}});
  for (const char* value : {"A", "B", "C"}) {
    SetFilter(value);
    view->Filtering()->AddFilterToHistory(nullptr);
  }
  EXPECT_EQ(StoredNames(), (Strings{"Version"})) << "without the filter option";
  view->SetStorageOptions(gsoUseSummary);
  EXPECT_EQ(StoredNames(), (Strings{"Version"}));
  view->SetStorageOptions(gsoUseFilter);
  EXPECT_EQ(StoredNames(),
            (Strings{"FilterActive", "Filter", "FilterMRUItem2", "FilterMRUItem1", "FilterMRUItem0", "Version"}));
  view->Filtering()->SetMRUItemsList(false);
  EXPECT_EQ(StoredNames(), (Strings{"FilterActive", "Filter", "Version"}));
}

TEST_F(ServicesFixture, StoredValuesAreReadAndWrittenOnlyWithTheFilterOption) {
  Rows({{"A", "x"}});
  SetFilter("A");
  Filter()->SetActive(true);
  view->Filtering()->AddFilterToHistory(nullptr);
  Variant value = Variant("none");
  view->GetStoredPropertyValue("Filter", value);
  EXPECT_EQ(VarToStr(value), "none") << "not written without the option";
  const String before = FilterBytes(Filter());
  view->SetStoredPropertyValue("FilterActive", Variant("FALSE"));
  EXPECT_TRUE(Filter()->Active()) << "not read without the option";

  view->SetStorageOptions(gsoUseFilter);
  view->GetStoredPropertyValue("FilterActive", value);
  EXPECT_EQ(value.AsBoolean(), true);
  view->GetStoredPropertyValue("Filter", value);
  EXPECT_EQ(VarToStr(value), before);
  view->GetStoredPropertyValue("FilterMRUItem0", value);
  EXPECT_EQ(VarToStr(value), before);
  EXPECT_THROW(view->GetStoredPropertyValue("FilterMRUItemX", value), EConvertError);
  EXPECT_THROW(view->GetStoredPropertyValue("FilterMRUItem1", value), EListError);

  for (const char* text : {"false", "TRUE", "False"}) {
    view->SetStoredPropertyValue("FilterActive", Variant(String(text)));
    EXPECT_EQ(Filter()->Active(), UpperCase(text) == "TRUE") << text;
  }
  EXPECT_THROW(view->SetStoredPropertyValue("FilterActive", Variant("yes")), EPropertyConvertError);

  Filter()->Clear();
  view->SetStoredPropertyValue("Filter", Variant(before));
  EXPECT_EQ(FilterBytes(Filter()), before);
}

TEST_F(ServicesFixture, RestoringTheHistoryInTheListedOrderRebuildsItsOrder) {
  Rows({{"A", "x"}});
  view->SetStorageOptions(gsoUseFilter);
  for (const char* value : {"A", "B", "C", "D", "E"}) {
    SetFilter(value);
    view->Filtering()->AddFilterToHistory(nullptr);
  }
  const Strings stored = HistoryCaptions();
  ASSERT_EQ(stored.size(), 5u);
  std::vector<std::pair<String, Variant>> layout;
  for (const String& n : StoredNames()) {
    Variant value;
    view->GetStoredPropertyValue(n, value);
    layout.emplace_back(n, value);
  }
  ASSERT_EQ(layout[2].first, "FilterMRUItem4");
  ASSERT_EQ(layout[6].first, "FilterMRUItem0");

  History()->Clear();
  Filter()->Clear();
  for (const auto& [n, value] : layout) view->SetStoredPropertyValue(n, value);
  EXPECT_EQ(HistoryCaptions(), stored);
  EXPECT_FALSE(Filter()->IsEmpty());

  // An empty stored filter makes no entry.
  Filter()->Clear();
  Variant empty;
  view->GetStoredPropertyValue("Filter", empty);
  view->SetStoredPropertyValue("FilterMRUItem0", empty);
  EXPECT_EQ(HistoryCaptions(), stored);
}

TEST_F(ServicesFixture, ADamagedStoredFilterChangesNeitherTheFilterNorTheHistory) {
  Rows({{"A", "x"}});
  view->SetStorageOptions(gsoUseFilter);
  for (const char* value : {"A", "B"}) {
    SetFilter(value);
    view->Filtering()->AddFilterToHistory(nullptr);
  }
  Filter()->SetActive(true);
  const String good = FilterBytes(Filter());
  const Strings history = HistoryCaptions();
  const String damaged[] = {
      "Hex:ZZ00",                                 // no hexadecimal digits
      good.substr(0, good.size() - 1),            // half a byte at the end
      good.substr(0, good.size() - 6),            // the stream cut short
      "",                                         // nothing at all
      "Hex:FFFFFFFF00000000",                     // a stream of no filter
      "Hex:" + good.substr(4) + "00",             // a byte too many
  };
  for (const char* property : {"Filter", "FilterMRUItem0"}) {
    for (const String& text : damaged) {
      SCOPED_TRACE(String(property) + " = " + text);
      try {
        view->SetStoredPropertyValue(property, Variant(text));
        if (text != "Hex:" + good.substr(4) + "00") ADD_FAILURE() << "no error";
      } catch (const EConvertError& E) {
        EXPECT_NE(E.Message().find(property), String::npos) << E.Message();
        EXPECT_NE(E.Message().find(view->Name()), String::npos) << E.Message();
      }
      EXPECT_EQ(FilterBytes(Filter()), good);
      EXPECT_TRUE(Filter()->Active());
      EXPECT_EQ(HistoryCaptions(), history);
    }
  }
}

TEST_F(ServicesFixture, TheSummaryObjectsAreStoredChildrenOnlyWithTheSummaryOption) {
  Rows({{"A", "x"}});
  TkvDataSummary* summary = Data()->Summary();
  summary->FooterSummaryItems()->Add();
  summary->DefaultGroupSummaryItems()->Add();
  TkvDataSummaryGroup* group = summary->SummaryGroups()->Add();
  group->SummaryItems()->Add();
  group->SummaryItems()->Add();
  group->GetLinks()->Add();
  TStringList children;
  view->GetStoredChildren(&children);
  ASSERT_EQ(children.Count(), 2) << "the items alone";
  EXPECT_EQ(children.Objects(0), name);
  EXPECT_EQ(children.Strings(1), "");

  view->SetStorageOptions(gsoUseSummary);
  children.Clear();
  view->GetStoredChildren(&children);
  Strings names;
  for (int i = 2; i < children.Count(); ++i) names.push_back(children.Strings(i));
  EXPECT_EQ(names, (Strings{"FooterSummaryItem0", "DefaultGroupSummaryItem0", "SummaryGroup0", "SummaryGroup0_Item0",
                            "SummaryGroup0_Item1", "SummaryGroup0_Link0"}));

  struct Case {
    const char* name;
    bool made;
  };
  const Case cases[] = {{"FooterSummaryItem1", true}, {"DefaultGroupSummaryItem0", true}, {"SummaryGroup5", true},
                        {"SummaryGroup0_Item1", true}, {"SummaryGroup0_Link0", true}, {"SummaryGroup9_Item0", false},
                        {"SummaryGroupX_Item0", false}, {"SummaryGroup-1_Link0", false}, {"Other", false}};
  for (const Case& c : cases) EXPECT_EQ(view->CreateStoredObject(c.name, "TkvDataSummaryItem") != nullptr, c.made) << c.name;
  EXPECT_EQ(summary->FooterSummaryItems()->Count(), 2);
  EXPECT_EQ(summary->SummaryGroups()->Count(), 2);
  EXPECT_EQ(summary->SummaryGroups()->GetItem(0)->SummaryItems()->Count(), 3);
  EXPECT_EQ(summary->SummaryGroups()->GetItem(0)->GetLinks()->Count(), 2);
  EXPECT_EQ(summary->DefaultGroupSummaryItems()->Count(), 2);
  TObject* item = view->CreateStoredObject("Any", view->GetItemClass()->ClassName());
  EXPECT_EQ(item, view->Items(2));
}

TEST_F(ServicesFixture, TheNavigatorButtonsActOnTheFocusAndTheRecords) {
  view->OptionsData()->SetDeletingConfirmation(false);
  bool filterDialogAsked = false;
  view->SetOnFilterDialogShow(TkvGridFilterDialogShowEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem* AItem, bool& ADone) {
        filterDialogAsked = !AItem;
        ADone = true;
      },
      &filterDialogAsked));
  IkvNavigator* navigator = view->GetNavigatorInterface();
  struct Case {
    int button;
    bool editFirst;
    int focused, records;
    bool editing;
  };
  // From the focused row 2 of 5 (all shown), row 1 bookmarked.
  const Case cases[] = {
      {kvnbFirst, false, 0, 5, false},      {kvnbPriorPage, false, 0, 5, false}, {kvnbPrior, false, 1, 5, false},
      {kvnbNext, false, 3, 5, false},       {kvnbNextPage, false, 4, 5, false},  {kvnbLast, false, 4, 5, false},
      {kvnbInsert, false, 2, 6, true},      {kvnbDelete, false, 2, 4, false},    {kvnbEdit, false, 2, 5, true},
      {kvnbPost, true, 2, 5, false},        {kvnbCancel, true, 2, 5, false},     {kvnbRefresh, false, 2, 5, false},
      {kvnbGotoBookmark, false, 1, 5, false}, {kvnbFilter, false, 2, 5, false},  {15, false, 2, 5, false},
      {-1, false, 2, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (Data()->IsEditing()) Data()->Cancel();
    Rows({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}});
    Layout();
    view->TableController()->SetFocusedRecordIndex(1);
    navigator->PerformButton(kvnbSaveBookmark);
    EXPECT_TRUE(navigator->BookmarkSaved());
    view->TableController()->SetFocusedRecordIndex(2);
    view->SetFocusedItem(name);
    if (c.editFirst) navigator->PerformButton(kvnbEdit);
    filterDialogAsked = false;
    navigator->PerformButton(c.button);
    EXPECT_EQ(Data()->GetFocusedRowIndex(), c.focused);
    EXPECT_EQ(Data()->GetRecordCount(), c.records);
    EXPECT_EQ(navigator->InEditMode(), c.editing);
    EXPECT_EQ(filterDialogAsked, c.button == kvnbFilter);
    if (c.button == kvnbEdit) {
      EXPECT_EQ(view->EditingItem(), name);
    }
  }
  navigator->DropBookmark();
  EXPECT_FALSE(navigator->BookmarkSaved());
  view->TableController()->SetFocusedRecordIndex(4);
  navigator->PerformButton(kvnbGotoBookmark);
  EXPECT_EQ(Data()->GetFocusedRowIndex(), 4) << "no bookmark to go to";

  // Post writes what the editor holds before the record is posted.
  view->TableController()->SetFocusedRecordIndex(2);
  view->SetFocusedItem(name);
  navigator->PerformButton(kvnbEdit);
  auto* edit = dynamic_cast<TkvCustomTextEdit*>(view->EditingController()->Edit());
  ASSERT_NE(edit, nullptr);
  edit->SetEditingText("Neu");
  navigator->PerformButton(kvnbPost);
  EXPECT_FALSE(navigator->InEditMode());
  EXPECT_EQ(VarToStr(Data()->GetValue(2, name->Index())), "Neu");
}

// A navigator attached to the view enables its buttons anew when the
// bookmark is saved or dropped, not when the same record is saved again.
TEST_F(ServicesFixture, SavingOrDroppingABookmarkTellsTheAttachedNavigators) {
  struct Counter : IkvNavigatorControl {
    int refreshed = 0;
    void RefreshNavigatorButtons() override { ++refreshed; }
  } counter;
  Rows({{"A", "1"}, {"B", "2"}});
  Layout();
  IkvNavigator* navigator = view->GetNavigatorInterface();
  view->NavigatorNotifier()->AddNavigator(&counter);
  view->TableController()->SetFocusedRecordIndex(1);
  struct Step {
    int button;
    int refreshed;
  };
  for (const Step s : {Step{kvnbSaveBookmark, 1}, Step{kvnbSaveBookmark, 0}, Step{-1, 1}, Step{-1, 0}}) {
    counter.refreshed = 0;
    if (s.button < 0)
      navigator->DropBookmark();
    else
      navigator->PerformButton(s.button);
    EXPECT_EQ(counter.refreshed, s.refreshed) << s.button;
  }
  view->NavigatorNotifier()->RemoveNavigator(&counter);
}

TEST_F(ServicesFixture, TheNavigatorIsToldWhatTheViewAllows) {
  Rows({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  Layout();
  IkvNavigator* navigator = view->GetNavigatorInterface();
  view->TableController()->SetFocusedRecordIndex(0);
  view->SetFocusedItem(name);
  EXPECT_TRUE(navigator->DataActive());
  EXPECT_TRUE(navigator->AtFirstRecord());
  EXPECT_FALSE(navigator->AtLastRecord());
  view->TableController()->SetFocusedRecordIndex(2);
  EXPECT_FALSE(navigator->AtFirstRecord());
  EXPECT_TRUE(navigator->AtLastRecord());
  EXPECT_TRUE(navigator->DeleteAllowed());
  EXPECT_TRUE(navigator->InsertAllowed());
  EXPECT_TRUE(navigator->EditAllowed());
  view->OptionsData()->SetDeleting(false);
  view->OptionsData()->SetInserting(false);
  view->OptionsData()->SetEditing(false);
  EXPECT_FALSE(navigator->DeleteAllowed());
  EXPECT_FALSE(navigator->InsertAllowed());
  EXPECT_FALSE(navigator->EditAllowed());
  EXPECT_TRUE(navigator->IsActionSupported(99));
  EXPECT_EQ(navigator->ControlNotifier(), view->NavigatorNotifier());
}

TEST_F(ServicesFixture, TheFilterBuilderListsTheFilterableItemsByNameWithoutAFieldName) {
  IkvFilterControl* link = view;
  ASSERT_EQ(link->ItemCount(), 2);
  note->SetAlternateCaption("Bemerkung");
  String text = "x";
  link->ItemCaption(1, text);
  EXPECT_EQ(text, "Bemerkung");
  link->ItemStreamName(1, text);
  EXPECT_EQ(text, "Note");
  link->ItemFieldName(1, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(link->ItemLinkAt(0), name);
  EXPECT_EQ(link->FilterCriteria(), Filter());
  EXPECT_EQ(link->ItemProperties(0), name->CurrentProperties());
  EXPECT_EQ(link->ItemValueType(0), TkvStringValueType::StaticClass());

  // Only items that may be filtered are listed, by their place in that list.
  note->DataBinding()->SetValueTypeClass(TkvFloatValueType::StaticClass());
  name->Options()->SetFiltering(false);
  ASSERT_EQ(link->ItemCount(), 1);
  EXPECT_EQ(link->ItemLinkAt(0), note);
  link->ItemStreamName(0, text);
  EXPECT_EQ(text, "Note");
  EXPECT_EQ(link->ItemValueType(0), TkvFloatValueType::StaticClass());
  EXPECT_EQ(link->ItemProperties(0), note->CurrentProperties());
}

}  // namespace
