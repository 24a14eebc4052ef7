// The data-aware grid over an in-memory dataset and a live Firebird query:
// columns per field, values shown exactly, focus following the dataset and
// back, sorting in load-all mode, summaries, option changes and their
// reloads, freed columns, and reading the nodes of the record window.
#include <gtest/gtest.h>

#include <filesystem>

#include "classic/dbgrid/qzDBGrid.h"
#include "memdata/qzmdaset.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "tests/app/AppDbFixture.h"
#include "tests/support/DataSetFields.h"
#include "tests/support/ExactFooterTable.h"
#include "tests/support/MouseMessages.h"

namespace {

// A form with a grid on a data source.
class GridHost {
 public:
  GridHost() {
    form = new TForm(Application);
    form->SetBounds(100, 100, 600, 400);
    source = new TDataSource(form);
    grid = new TqzDBGrid(form);
    grid->SetName("qzgTest");
    grid->SetBounds(0, 0, 560, 300);
    grid->SetParent(form);
    form->Show();
  }
  ~GridHost() { delete form; }

  // One column per field of the dataset, in field order, or per named field.
  void AddColumns(std::vector<String> Names = {}) {
    TDataSet* ds = source->DataSet();
    if (Names.empty())
      for (int i = 0; i < ds->FieldCount(); ++i) Names.push_back(ds->Fields()->Fields(i)->FieldName());
    for (const String& n : Names)
      grid->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass())->SetFieldName(n);
  }
  // The texts of a column top to bottom, joined by "|".
  String ColumnTexts(int Column) {
    String out;
    for (int i = 0; i < grid->GetAbsoluteCount(); ++i) {
      String t;
      grid->GetNodeString(grid->GetAbsoluteNode(i), Column, t);
      out += (i ? "|" : "") + t;
    }
    return out;
  }

  TForm* form = nullptr;
  TDataSource* source = nullptr;
  TqzDBGrid* grid = nullptr;
};

class MemGrid : public ::testing::Test, public GridHost {
 protected:
  MemGrid() {
    SetFormatSettings(TFormatSettings::German());
    ds = new TqzMemData(form);
    id = AddField<TIntegerField>(ds, form, "Id");
    name = AddField<TStringField>(ds, form, "Name", 30);
    amount = AddField<TFloatField>(ds, form, "Amount");
    ds->Open();
    Add(3, "Größe", 2.5);
    Add(1, "", 10);  // a null name
    Add(2, "Äpfel", -1.25);
    ds->First();
    source->SetDataSet(ds);
    AddColumns({"Id", "Name", "Amount"});  // the record number field stays hidden
    grid->SetDataSource(source);
  }
  void Add(int Id, const String& Name, double Amount) {
    ds->Append();
    id->SetAsInteger(Id);
    if (!Name.empty()) name->SetAsString(Name);
    amount->SetAsFloat(Amount);
    ds->Post();
  }

  TqzMemData* ds = nullptr;
  TIntegerField* id = nullptr;
  TStringField* name = nullptr;
  TFloatField* amount = nullptr;
};

// A grid just made has a grid's look: lines between the cells, the indicator,
// neither buttons, tree lines nor a root.
TEST(DBGridLook, ANewGridHasTheGridsLook) {
  TqzDBGrid grid(nullptr);
  EXPECT_TRUE(grid.ShowGrid());
  EXPECT_TRUE(grid.ShowIndicator());
  EXPECT_FALSE(grid.ShowButtons());
  EXPECT_FALSE(grid.ShowLines());
  EXPECT_FALSE(grid.ShowRoot());
  EXPECT_EQ(grid.LoadAllRecords(), grid.OptionsDB().Contains(edgoLoadAllRecords));
}

TEST_F(MemGrid, LoadsEveryRecordAsANodeWithTheFieldsTexts) {
  ASSERT_EQ(grid->GetAbsoluteCount(), 3);
  EXPECT_EQ(ColumnTexts(0), "3|1|2");
  EXPECT_EQ(ColumnTexts(1), "Größe||Äpfel");
  EXPECT_EQ(ColumnTexts(2), "2,5|10|-1,25");
  EXPECT_TRUE(VarIsNull(grid->GetNodeVariant(grid->GetAbsoluteNode(1), 1)));
  String caption;
  grid->GetHeaderCaption(1, caption);
  EXPECT_EQ(caption, "Name");
  EXPECT_EQ(grid->GetColumn(2)->Field(), amount);
  EXPECT_EQ(grid->GetDataSource(), source);
}

TEST_F(MemGrid, FocusFollowsTheDataSetAndMovesIt) {
  EXPECT_EQ(grid->FocusedNode(), grid->GetAbsoluteNode(0));
  ds->Last();
  EXPECT_EQ(grid->FocusedNode(), grid->GetAbsoluteNode(2));
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 0, false);
  EXPECT_EQ(id->AsInteger(), 1) << "focusing a node makes its record current";
  grid->SetRecordFollowingLocked(true);
  ds->First();
  EXPECT_EQ(grid->FocusedNode(), grid->GetAbsoluteNode(1)) << "the lock keeps the focus";
  grid->SetRecordFollowingLocked(false);
}

TEST_F(MemGrid, ChangedRecordIsShownAndAppendedRecordReloads) {
  ds->First();
  ds->Edit();
  name->SetAsString("Birne");
  ds->Post();
  EXPECT_EQ(ColumnTexts(1), "Birne||Äpfel");
  Add(4, "Zitrone", 0);
  EXPECT_EQ(ColumnTexts(0), "3|1|2|4");
  EXPECT_EQ(grid->FocusedNode(), grid->GetAbsoluteNode(3));
  ds->Close();
  EXPECT_EQ(grid->GetAbsoluteCount(), 0);
}

// Records changed while the dataset's controls are disabled: the change the
// dataset reports when they come back may concern any record, so every row
// and the footer show the new values, whichever record is current then.
TEST_F(MemGrid, EditsWhileTheControlsAreDisabledReachEveryRowAndTheFooter) {
  grid->SetShowSummaryFooter(true);
  grid->GetColumn(2)->SetSummaryFooterType(cstSum);
  grid->GetColumn(2)->SetSummaryFooterFormat("0.00");
  for (const bool loadAll : {true, false}) {
    SCOPED_TRACE(loadAll ? "load-all" : "grid mode");
    grid->SetOptionsDB(loadAll ? grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoLoadAllRecords}
                               : grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
    ds->Last();
    String text;
    grid->GetFooterCellText(nullptr, 2, -1, text);  // the sum is cached now
    TBookmark back = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
      ds->Edit();
      amount->SetAsFloat(amount->AsFloat() + 1);
      name->SetAsString(name->AsString() + "!");
      ds->Post();
    }
    ds->GotoBookmark(back);
    ds->FreeBookmark(back);
    ds->EnableControls();
    EXPECT_EQ(ColumnTexts(1), loadAll ? "Größe!|!|Äpfel!" : "Größe!!|!!|Äpfel!!");
    EXPECT_EQ(ColumnTexts(2), loadAll ? "3,5|11|-0,25" : "4,5|12|0,75");
    grid->GetFooterCellText(nullptr, 2, -1, text);
    EXPECT_EQ(text, loadAll ? "14,25" : "17,25");
    EXPECT_EQ(grid->FocusedNode(), grid->GetAbsoluteNode(2));
  }
}

TEST_F(MemGrid, SortsByAColumnAndBackToTheRecordOrder) {
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoAutoSort});
  grid->GetColumn(2)->SetSorted(csUp);
  EXPECT_EQ(ColumnTexts(0), "2|3|1");
  grid->GetColumn(1)->SetSorted(csDown);
  EXPECT_EQ(grid->GetColumn(2)->Sorted(), csNone) << "one sorted column at a time";
  EXPECT_EQ(ColumnTexts(1), "Größe|Äpfel|") << "null sorts first, so last descending";
  grid->GetColumn(1)->SetSorted(csNone);
  EXPECT_EQ(ColumnTexts(0), "3|1|2");
  grid->GetColumn(0)->SetSorted(csUp);
  ds->Append();
  id->SetAsInteger(0);
  ds->Post();
  EXPECT_EQ(ColumnTexts(0), "0|1|2|3") << "a reload keeps the sort";
}

TEST_F(MemGrid, SummariesOverAllRecordsWithTheirFormats) {
  struct Case {
    int Column;
    TqzSummaryType Type;
    const char* Format;
    const char* Text;
  } cases[] = {
      {0, cstCount, "Anzahl: 0", "Anzahl: 3"}, {1, cstCount, "Anzahl: 0", "Anzahl: 2"},
      {2, cstSum, "0.00", "11,25"},            {2, cstAvg, "0.00", "3,75"},
      {2, cstMin, "", "-1,25"},                {2, cstMax, "", "10"},
  };
  grid->SetShowSummaryFooter(true);
  String text;
  for (const Case& c : cases) {
    TqzDBTreeListColumn* column = grid->GetColumn(c.Column);
    column->SetSummaryFooterType(c.Type);
    column->SetSummaryFooterFormat(c.Format);
    grid->GetFooterCellText(nullptr, c.Column, -1, text);
    EXPECT_EQ(text, c.Text) << c.Column << " " << c.Type;
    EXPECT_TRUE(grid->IsExistFooterCell(c.Column));
    column->SetSummaryFooterType(cstNone);
  }
  // Kept until the records change; in grid mode too.
  grid->GetColumn(2)->SetSummaryFooterType(cstSum);
  grid->GetColumn(2)->SetSummaryFooterFormat("0.00");
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
  Add(5, "Zitrone", 0.75);
  grid->GetFooterCellText(nullptr, 2, -1, text);
  EXPECT_EQ(text, "12,00") << "grid mode sums every record of the dataset";
  ds->Last();
  ds->Edit();
  amount->SetAsFloat(1.75);
  ds->Post();
  grid->GetFooterCellText(nullptr, 2, -1, text);
  EXPECT_EQ(text, "13,00") << "a posted change is summed again";
  grid->GetColumn(2)->SetSummaryFooterType(cstNone);
  ds->Close();
  ds->Open();
  grid->GetColumn(0)->SetSummaryFooterType(cstCount);
  grid->GetColumn(0)->SetSummaryFooterFormat("Anzahl: 0");
  grid->GetFooterCellText(nullptr, 0, -1, text);
  EXPECT_EQ(text, "Anzahl: 0") << "an empty dataset counts nothing";
}

TEST_F(MemGrid, OptionChangesApplyAtOnceAndReloadOnlyForLoadingFlags) {
  TqzTreeListNode* first = grid->GetAbsoluteNode(0);
  TqzDBGridOptionsDB o = grid->GetOptionsDB();
  o.Exclude(edgoCanDelete);
  o.Exclude(edgoCanAppend);
  grid->SetOptionsDB(o);
  EXPECT_EQ(grid->ReloadCount(), 0);
  EXPECT_FALSE(grid->GetOptions().Contains(egoCanDelete));
  EXPECT_EQ(grid->GetAbsoluteNode(0), first) << "no reload for editing flags";
  o.Exclude(edgoLoadAllRecords);
  grid->SetOptionsDB(o);
  EXPECT_EQ(grid->ReloadCount(), 1);
  EXPECT_FALSE(grid->LoadAllRecords());
  o.Include(edgoLoadAllRecords);
  grid->SetOptionsDB(o);
  EXPECT_TRUE(grid->LoadAllRecords());
  EXPECT_EQ(ColumnTexts(0), "3|1|2");

  TqzDBGridOptionsView v = grid->GetOptionsView();
  v.Include(edgoRowSelect);
  v.Exclude(edgoIndicator);
  grid->SetOptionsView(v);
  EXPECT_TRUE(grid->HasOption(aoRowSelect));
  EXPECT_FALSE(grid->ShowIndicator());
  EXPECT_EQ(grid->GetOptionsView(), v);
  TqzDBGridOptions old = grid->GetOptions();
  old.Include(egoAutoWidth);
  grid->SetOptions(old);
  EXPECT_TRUE(grid->IsAutoWidth());
  EXPECT_EQ(grid->GetOptions(), old);
  TqzDBGridOptionsBehavior b = grid->GetOptionsBehavior();
  b.Include(edgoCollapsedReload);
  b.Include(edgoMultiSort);
  b.Include(edgoMouseScroll);
  grid->SetOptionsBehavior(b);
  EXPECT_EQ(grid->GetOptionsBehavior(), b);
  EXPECT_TRUE(grid->HasOptionEx(aoMouseScroll));
}

TEST_F(MemGrid, AFreedColumnLeavesTheGrid) {
  TqzDBTreeListColumn* name = grid->GetColumn(1);
  name->SetSorted(csUp);
  delete name;
  ASSERT_EQ(grid->GetColumnCount(), 2);
  EXPECT_EQ(grid->GetColumn(1)->FieldName(), "Amount");
  EXPECT_EQ(grid->GetSortedColumnCount(), 0);
  EXPECT_EQ(ColumnTexts(1), "2,5|10|-1,25");
  grid->Repaint();
  EXPECT_THROW(grid->CreateColumnOfClass(TqzTreeListColumn::StaticClass()), EInvalidqzTreeListOperation);
}

// Pixels of a colour inside a cell of the grid painted on a bitmap.
class PaintedGrid {
 public:
  explicit PaintedGrid(TqzDBGrid* Grid) : grid(Grid) {
    Application->ProcessMessages();
    bmp = std::make_unique<TBitmap>(grid->ClientWidth(), grid->ClientHeight());
    TCanvasPaintScope scope(*grid->Canvas(), bmp->Canvas()->Handle());
    grid->Paint();
  }
  int Count(int Row, int Column, COLORREF Color) const {
    const TRect r = grid->GetCellRect(grid->GetAbsoluteNode(Row), Column);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += GetPixel(bmp->Canvas()->Handle(), x, y) == Color;
    return n;
  }
  TqzDBGrid* grid;
  std::unique_ptr<TBitmap> bmp;
};

TEST_F(MemGrid, CheckColumnPaintsACheckBoxInsteadOfItsText) {
  auto* check = static_cast<TqzDBGridCheckColumn*>(grid->CreateColumnOfClass(TqzDBGridCheckColumn::StaticClass()));
  check->SetFieldName("Id");
  check->SetValueChecked("1");
  check->SetValueUnchecked("2");
  const int c = check->GetIndex();
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 0, false);
  PaintedGrid painted(grid);
  const COLORREF ink = ColorToRGB(clWindowText);
  // Ids 3, 1, 2: only the record with "1" shows the mark; "2" and the text
  // that is neither value both show the same empty box, not their digits.
  EXPECT_GT(painted.Count(1, c, ink), painted.Count(2, c, ink) + 5);
  EXPECT_EQ(painted.Count(0, c, ink), painted.Count(2, c, ink));
  EXPECT_GT(painted.Count(2, 0, ink), 0) << "the plain column still shows its digit";
}

// A grid over orders whose city is a lookup field into a list of cities.
class LookupGrid : public ::testing::Test, public GridHost {
 protected:
  LookupGrid() {
    cities = new TqzMemData(form);
    AddField<TIntegerField>(cities, form, "Id");
    AddField<TStringField>(cities, form, "Name", 20);
    cities->Open();
    int n = 1;
    for (const char* c : {"Aachen", "Bonn", "Köln"}) {
      cities->Append();
      cities->FieldByName("Id")->SetAsInteger(n++);
      cities->FieldByName("Name")->SetAsString(c);
      cities->Post();
    }
    orders = new TqzMemData(form);
    AddField<TIntegerField>(orders, form, "Nr");
    cityId = AddField<TIntegerField>(orders, form, "CityId");
    city = AddField<TStringField>(orders, form, "City", 20);
    city->SetFieldKind(fkLookup);
    city->SetLookupDataSet(cities);
    city->SetLookupKeyFields("Id");
    city->SetLookupResultField("Name");
    city->SetKeyFields("CityId");
    orders->Open();
    for (int i : {2, 3}) {
      orders->Append();
      orders->FieldByName("Nr")->SetAsInteger(10 * i);
      cityId->SetAsInteger(i);
      orders->Post();
    }
    orders->Refresh();  // the in-memory dataset stores lookup values on a refresh
    orders->First();
    source->SetDataSet(orders);
    AddColumns({"Nr"});
    column = static_cast<TqzDBGridLookupColumn*>(grid->CreateColumnOfClass(TqzDBGridLookupColumn::StaticClass()));
    column->SetFieldName("City");
    grid->SetDataSource(source);
    grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
    grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
    grid->SetFocus();
  }
  TqzInplaceLookupEdit* OpenEditor(int Row) {
    grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(Row), 1, false);
    grid->ShowEditor();
    return dynamic_cast<TqzInplaceLookupEdit*>(grid->InplaceEditor());
  }
  void Type(char32_t C) { grid->InplaceEditor()->Perform(WM_CHAR, WPARAM(C), 0); }

  TqzMemData* cities = nullptr;
  TqzMemData* orders = nullptr;
  TIntegerField* cityId = nullptr;
  TStringField* city = nullptr;
  TqzDBGridLookupColumn* column = nullptr;
};

TEST_F(LookupGrid, APickedCityStoresItsKeyInTheRecord) {
  EXPECT_EQ(ColumnTexts(1), "Bonn|Köln");
  EXPECT_FALSE(column->GetDefaultReadOnly());
  TqzInplaceLookupEdit* edit = OpenEditor(1);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), "Köln");
  EXPECT_FALSE(edit->GetModified()) << "opening the editor changes nothing";
  Type(U'a');  // finds the first city by its text
  EXPECT_EQ(edit->Text(), "Aachen");
  EXPECT_EQ(edit->KeyValue().AsInteger(), 1);
  EXPECT_EQ(orders->State(), dsBrowse) << "the editor writes no field while choosing";
  grid->CloseEditor();
  orders->Last();
  EXPECT_EQ(cityId->AsInteger(), 1);
  orders->Refresh();
  EXPECT_EQ(ColumnTexts(1), "Bonn|Aachen");

  // Stepping through the list picks the next city.
  edit = OpenEditor(0);
  ASSERT_NE(edit, nullptr);
  edit->SelectPopupItem(1, false);
  EXPECT_EQ(edit->Text(), "Köln");
  grid->CloseEditor();
  orders->First();
  EXPECT_EQ(cityId->AsInteger(), 3);
  orders->Refresh();
  EXPECT_EQ(ColumnTexts(1), "Köln|Aachen");
}

TEST_F(LookupGrid, ALookupColumnIsReadOnlyWithoutWritableKeys) {
  cityId->SetReadOnly(true);
  EXPECT_TRUE(column->GetDefaultReadOnly());
  cityId->SetReadOnly(false);
  column->SetFieldName("Nr");  // not a lookup field
  EXPECT_TRUE(column->GetDefaultReadOnly());
}

TEST_F(MemGrid, FilterKeepsTheMatchingRecordsAndMarksItsColumns) {
  EXPECT_FALSE(grid->IsFilterActive());
  EXPECT_EQ(grid->GetHeaderButtonState(1), 0);
  grid->Filter()->Criteria()->Add("Name", Variant(String("Äpfel")));
  EXPECT_TRUE(grid->IsFilterActive());
  EXPECT_EQ(ColumnTexts(0), "2");
  String text;
  grid->GetFilterText(text);
  EXPECT_EQ(text, "Name = 'Äpfel'");
  grid->GetFilterCloseHint(text);
  EXPECT_EQ(text, "Clear Filter");
  EXPECT_EQ(grid->GetHeaderButtonState(1), 1 | 8) << "the filtered column";
  EXPECT_EQ(grid->GetHeaderButtonState(0), 1);
  grid->GetColumn(0)->SetSummaryFooterType(cstCount);
  grid->GetFooterCellText(nullptr, 0, -1, text);
  EXPECT_EQ(text, "1") << "summaries count the records shown";
  ds->First();
  EXPECT_EQ(ColumnTexts(0), "2") << "a move of the cursor keeps the filter";
  grid->Filter()->Criteria()->Add("Name", Variant::Null());
  EXPECT_EQ(ColumnTexts(0), "1") << "a second condition on a field replaces the first";
  grid->Filter()->SetActive(false);
  EXPECT_EQ(ColumnTexts(0), "3|1|2");
  grid->Filter()->SetActive(true);
  grid->ClearFilter();
  EXPECT_FALSE(grid->IsFilterActive());
  EXPECT_EQ(ColumnTexts(0), "3|1|2");
}

TEST_F(MemGrid, HeaderDropDownListsTheColumnsValuesAndFiltersByTheChosenOne) {
  auto entries = [&] {
    String out;
    TStrings* items = grid->FilterDropDown()->Items();
    for (int i = 0; i < items->Count(); ++i) out += (i ? "|" : "") + items->Strings(i);
    return out;
  };
  ds->Last();
  const int at = ds->RecNo();
  grid->DropDownHeaderButton(2);
  ASSERT_NE(grid->FilterDropDown(), nullptr);
  EXPECT_TRUE(grid->FilterDropDown()->Visible());
  EXPECT_EQ(entries(), "(All)|-1,25|2,5|10") << "numbers in their order, not by their text";
  EXPECT_EQ(ds->RecNo(), at) << "walking the records keeps the cursor";
  grid->FilterDropDown()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(grid->FilterDropDown()->Visible());
  EXPECT_FALSE(grid->IsFilterActive()) << "escape chooses nothing";

  grid->DropDownHeaderButton(1);
  const String names = entries();
  EXPECT_EQ(names.substr(0, 6), "(All)|");
  EXPECT_EQ(names.substr(names.size() - 9), "|(Blanks)") << "the null name comes last";
  EXPECT_EQ(grid->FilterDropDown()->ItemIndex(), 0);
  const int apples = grid->FilterDropDown()->Items()->IndexOf("Äpfel");
  ASSERT_GT(apples, 0);
  grid->SelectFilterValue(apples);
  EXPECT_FALSE(grid->FilterDropDown()->Visible());
  EXPECT_TRUE(grid->IsFilterActive());
  EXPECT_EQ(ColumnTexts(1), "Äpfel");

  // The list shows the column's condition as chosen; the blanks entry keeps
  // the record without a name, and "(All)" removes the condition.
  grid->DropDownHeaderButton(1);
  EXPECT_EQ(grid->FilterDropDown()->ItemIndex(), apples);
  grid->SelectFilterValue(grid->FilterDropDown()->Items()->Count() - 1);
  EXPECT_EQ(ColumnTexts(0), "1");
  grid->DropDownHeaderButton(1);
  grid->FilterDropDown()->SetItemIndex(0);
  grid->FilterDropDown()->Perform(WM_KEYDOWN, VK_RETURN, 0);  // Enter takes the entry
  EXPECT_FALSE(grid->IsFilterActive());
  EXPECT_EQ(ColumnTexts(0), "3|1|2");
}

TEST_F(MemGrid, InsertedRecordGetsARowThatPostsWhenLeft) {
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 0, false);
  Word key = VK_INSERT;
  ASSERT_TRUE(grid->HandleRecordKey(key, TShiftState{}));
  EXPECT_EQ(ds->State(), dsInsert);
  ASSERT_NE(grid->InsertNode(), nullptr);
  EXPECT_EQ(grid->GetAbsoluteCount(), 4);
  EXPECT_EQ(grid->FocusedNode(), grid->InsertNode());
  EXPECT_EQ(grid->GetAbsoluteNode(1), grid->InsertNode()) << "before the focused row";
  for (auto [column, text] : {std::pair{0, "7"}, std::pair{1, "Kiwi"}}) {
    grid->SetFocusedColumn(column);
    grid->ShowEditor();
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    grid->InplaceEditor()->SetEditText(text);
    grid->InplaceEditor()->SetModified(true);
    grid->CloseEditor();
    EXPECT_EQ(ds->State(), dsInsert) << "typed, not yet posted";
  }
  EXPECT_EQ(ColumnTexts(1), "Größe|Kiwi||Äpfel");
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 0, false);
  EXPECT_EQ(ds->State(), dsBrowse) << "leaving the row posts it";
  EXPECT_EQ(grid->InsertNode(), nullptr);
  EXPECT_EQ(ds->RecordCount(), 4);
  EXPECT_EQ(grid->GetAbsoluteCount(), 4);
  EXPECT_NE(ColumnTexts(1).find("Kiwi"), String::npos);

  // Cancelled, the row goes; Down on the last row appends only when allowed.
  key = VK_INSERT;
  grid->HandleRecordKey(key, TShiftState{});
  ds->Cancel();
  EXPECT_EQ(grid->InsertNode(), nullptr);
  EXPECT_EQ(grid->GetAbsoluteCount(), 4);
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(3), 0, false);
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoCanAppend});
  key = VK_DOWN;
  EXPECT_FALSE(grid->HandleRecordKey(key, TShiftState{}));
  grid->SetOptionsDB(grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoCanAppend});
  EXPECT_TRUE(grid->HandleRecordKey(key, TShiftState{}));
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_EQ(grid->GetAbsoluteNode(4), grid->InsertNode()) << "after the last row";
  ds->Cancel();
  EXPECT_EQ(grid->GetAbsoluteCount(), 4);
}

// A new row posts when it is left, and the post reloads the grid, which frees
// every node: the node the road was heading for and the new row itself. Each
// road that leaves it ends on the record it was heading for, and a handler of
// the focus change reads only living nodes: the record's node found again, or
// none for the new row that is gone.
TEST_F(MemGrid, LeavingAPostedNewRowEndsOnItsTargetAndHandlersSeeOnlyLivingNodes) {
  struct Road {
    const char* name;
    bool multiSelect;
    int target;  // the absolute index of the row left for, with the new row among them
    std::function<void(MemGrid&, TqzTreeListNode*)> leave;
  };
  auto click = [](MemGrid& g, TqzTreeListNode* n, WPARAM keys) {
    const TRect r = g.grid->GetCellRect(n, 0);
    const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    TMouseOn mouse(g.grid);
    mouse.Press(p, keys);
    mouse.Release(p);
  };
  const std::vector<Road> roads = {
      {"the Down key", false, 3, [](MemGrid& g, TqzTreeListNode*) { g.grid->Perform(WM_KEYDOWN, VK_DOWN, 0); }},
      {"the Up key", false, 1, [](MemGrid& g, TqzTreeListNode*) { g.grid->Perform(WM_KEYDOWN, VK_UP, 0); }},
      {"the Down key, multiple selection", true, 3,
       [](MemGrid& g, TqzTreeListNode*) { g.grid->Perform(WM_KEYDOWN, VK_DOWN, 0); }},
      {"a click, single selection", false, 3, [&](MemGrid& g, TqzTreeListNode* n) { click(g, n, 0); }},
      {"a click, multiple selection", true, 3, [&](MemGrid& g, TqzTreeListNode* n) { click(g, n, 0); }},
      {"a Ctrl click, multiple selection", true, 3,
       [&](MemGrid& g, TqzTreeListNode* n) { click(g, n, MK_CONTROL); }},
      {"the program", false, 3,
       [](MemGrid& g, TqzTreeListNode* n) { g.grid->SetFocusedNodeColumn(n, 0, true); }},
  };
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetFocus();
  // What a handler of the focus change reads of the nodes it is given ("-"
  // for none), and whether the node is the focused one.
  struct Seen {
    String oldId, id;
    bool focused;
  };
  std::vector<Seen> seen;
  grid->SetOnChangeNode(TTLChangeNodeEvent::Function(
      [&](TObject*, TqzTreeListNode* OldNode, TqzTreeListNode* Node) {
        Seen s{"-", "-", Node == grid->FocusedNode()};
        if (OldNode) grid->GetNodeString(OldNode, 0, s.oldId);
        if (Node) grid->GetNodeString(Node, 0, s.id);
        seen.push_back(s);
      },
      &seen));
  for (const String& keyField : {String(), String("Id")}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(String(road.name) + (keyField.empty() ? ", by bookmark" : ", by key"));
      grid->SetKeyField(keyField);
      auto behaviour = grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing};
      if (road.multiSelect)
        behaviour += TqzDBGridOptionsBehavior{edgoMultiSelect};
      else
        behaviour -= TqzDBGridOptionsBehavior{edgoMultiSelect};
      grid->SetOptionsBehavior(behaviour);
      // Rows: Größe (3), "" (1), Äpfel (2), and the new row before Äpfel.
      ASSERT_TRUE(ds->Locate("Id", Variant(2), {}));
      ASSERT_EQ(grid->FocusedNode(), grid->GetAbsoluteNode(2));
      Word key = VK_INSERT;
      ASSERT_TRUE(grid->HandleRecordKey(key, TShiftState{}));
      ASSERT_EQ(grid->FocusedNode(), grid->InsertNode());
      grid->SetFocusedColumn(0);
      grid->ShowEditor();
      ASSERT_NE(grid->InplaceEditor(), nullptr);
      grid->InplaceEditor()->SetEditText("7");
      grid->InplaceEditor()->SetModified(true);
      grid->CloseEditor();
      ASSERT_EQ(ds->State(), dsInsert);
      String targetId;
      grid->GetNodeString(grid->GetAbsoluteNode(road.target), 0, targetId);
      seen.clear();
      road.leave(*this, grid->GetAbsoluteNode(road.target));
      EXPECT_EQ(ds->State(), dsBrowse) << "leaving the row posts it";
      EXPECT_EQ(ds->RecordCount(), 4);
      EXPECT_EQ(grid->InsertNode(), nullptr);
      EXPECT_EQ(id->AsString(), targetId) << "the dataset stands on the record left for";
      ASSERT_NE(grid->FocusedNode(), nullptr);
      String focused;
      grid->GetNodeString(grid->FocusedNode(), 0, focused);
      EXPECT_EQ(focused, targetId) << "the focus is on the record left for";
      ASSERT_EQ(seen.size(), 1u) << "one change, from the new row to the record";
      EXPECT_EQ(seen[0].oldId, "-") << "the new row is gone";
      EXPECT_EQ(seen[0].id, targetId) << "the handler is given the record's node";
      EXPECT_TRUE(seen[0].focused);
      if (road.multiSelect) {
        EXPECT_EQ(grid->GetSelectedCount(), 1);
        EXPECT_TRUE(grid->IsNodeSelected(grid->FocusedNode()));
      }
      // The posted record goes for the next road.
      ASSERT_TRUE(ds->Locate("Id", Variant(7), {}));
      ds->Delete();
    }
  }
}
// The new-item row: typing into it appends a record that has no row of its
// own, leaving the row posts it, Escape cancels it, and the options say
// whether a record may be made there at all.
TEST_F(MemGrid, NewItemRowAppendsTheTypedRecordAndPostsItWhenLeft) {
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetShowNewItemRow(true);
  grid->SetFocus();
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "load-all mode");
    if (gridMode) grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
    const int records = ds->RecordCount();
    grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 0, false);
    grid->SetNewItemRowActive(true);
    ASSERT_TRUE(grid->IsNewItemRowActive());
    EXPECT_FALSE(grid->NewItemRowHasValues()) << "nothing typed yet";
    const int id0 = 100 + records;
    for (auto [column, text] : {std::pair{0, IntToStr(id0)}, std::pair{1, String("Kiwi")}}) {
      grid->SetFocusedColumn(column);
      grid->ShowEditor();
      ASSERT_NE(grid->InplaceEditor(), nullptr);
      EXPECT_EQ(grid->InplaceEditor()->Text(), "") << "the new record's empty field, not the focused row's";
      const TRect editor = grid->GetEditorRect(grid->FocusedNode(), column);
      TTreeListViewInfo vi;
      grid->CalcViewInfo(vi);
      EXPECT_EQ(editor.Top, vi.NewItemRow.Top) << "the editor sits in the new-item row";
      grid->FreeViewInfo(vi);
      grid->InplaceEditor()->SetEditText(text);
      grid->InplaceEditor()->SetModified(true);
      grid->CloseEditor();
      EXPECT_EQ(ds->State(), dsInsert) << "typed, not yet posted";
      EXPECT_TRUE(grid->IsNewItemRowActive());
    }
    EXPECT_EQ(grid->InsertNode(), nullptr) << "no row of its own";
    EXPECT_EQ(grid->GetAbsoluteCount(), records);
    String shown;
    grid->GetNewItemRowText(1, shown);
    EXPECT_EQ(shown, "Kiwi");
    grid->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_FALSE(grid->IsNewItemRowActive());
    EXPECT_EQ(ds->State(), dsBrowse) << "leaving the row posts the record";
    EXPECT_EQ(ds->RecordCount(), records + 1);
    EXPECT_TRUE(ds->Locate("Name", Variant(String("Kiwi")), {}));
    EXPECT_EQ(id->AsInteger(), id0);
    ds->Delete();

    // Escape cancels; a row left untouched leaves no record.
    grid->SetNewItemRowActive(true);
    grid->ShowEditor();
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    grid->InplaceEditor()->SetEditText("9");
    grid->InplaceEditor()->SetModified(true);
    grid->CloseEditor();
    grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), records);
    grid->ShowEditor();
    grid->HideEditor();
    grid->SetNewItemRowActive(false);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), records);
  }
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoCanAppend, edgoCanInsert});
  grid->SetNewItemRowActive(true);
  grid->ShowEditor();
  EXPECT_EQ(ds->State(), dsBrowse) << "without appending or inserting nothing is typed";
  EXPECT_EQ(grid->State(), stIdle);
  grid->SetNewItemRowActive(false);

  // Without records there is no row to type beside: a click on the new-item
  // row gives the new record a row of its own.
  grid->SetOptionsDB(grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoCanInsert, edgoLoadAllRecords});
  while (!ds->IsEmpty()) ds->Delete();
  ASSERT_EQ(grid->FocusedNode(), nullptr);
  TTreeListViewInfo vi;
  grid->CalcViewInfo(vi);
  const TPoint at((vi.NewItemRow.Left + vi.NewItemRow.Right) / 2, (vi.NewItemRow.Top + vi.NewItemRow.Bottom) / 2);
  grid->FreeViewInfo(vi);
  grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
  grid->Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
  EXPECT_EQ(ds->State(), dsInsert) << "inserted, as only inserting is allowed";
  ASSERT_NE(grid->InsertNode(), nullptr);
  EXPECT_EQ(grid->FocusedNode(), grid->InsertNode());
  ds->Cancel();
}

TEST_F(MemGrid, GridModeScrollsByMovingTheDataSet) {
  for (int i = 10; i < 60; ++i) Add(i, "Zeile " + IntToStr(i), i);
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
  ds->First();
  const int window = grid->GetCount();
  ASSERT_GT(window, 3);
  ASSERT_LT(window, 53) << "a window, not every record";
  EXPECT_EQ(window, grid->WindowRecordCount());
  EXPECT_EQ(grid->FocusedNode(), grid->GetItem(0));
  int min = 0, max = 0, pos = 0, page = 0;
  UINT mask = SIF_ALL;
  grid->GetVertScrollInfo(min, max, pos, page, mask);
  EXPECT_EQ(max, 52);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(page, window);
  grid->Perform(WM_VSCROLL, static_cast<WPARAM>(SB_BOTTOM | (0 << 16)), 0);
  EXPECT_EQ(id->AsInteger(), 59);
  EXPECT_EQ(grid->FocusedNode(), grid->GetItem(grid->GetCount() - 1)) << "the focus follows the record";
  String last;
  grid->GetNodeString(grid->FocusedNode(), 0, last);
  EXPECT_EQ(last, "59");
  grid->GetVertScrollInfo(min, max, pos, page, mask);
  EXPECT_EQ(pos, 53 - window);
  grid->Perform(WM_VSCROLL, static_cast<WPARAM>(SB_TOP | (0 << 16)), 0);
  EXPECT_EQ(id->AsInteger(), 3);
  grid->Perform(WM_VSCROLL, static_cast<WPARAM>(SB_PAGEDOWN | (0 << 16)), 0);
  EXPECT_EQ(ds->RecNo(), window);
  grid->Perform(WM_VSCROLL, static_cast<WPARAM>(SB_THUMBPOSITION | (20 << 16)), 0);
  EXPECT_EQ(ds->RecNo(), 21);
  grid->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(ds->RecNo(), 20);
}

// Grid mode sorts and filters through the dataset: the window stays a
// window, the record under the focus stays current, and marks the dataset
// could not follow go.
TEST_F(MemGrid, GridModeSortsAndFiltersThroughTheDataSet) {
  for (int i = 10; i < 60; ++i) Add(i, "Zeile " + IntToStr(i), i);
  Add(60, "O'Brien*", 0);
  Add(61, "O'Brien*x", 0);
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoAutoSort});
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
  ASSERT_TRUE(ds->Locate("Id", Variant(12), {}));
  const int window = grid->GetCount();
  ASSERT_LT(window, 50);
  grid->GetColumn(0)->SetSorted(csDown);
  EXPECT_EQ(ds->SortedField(), "Id");
  EXPECT_EQ(grid->GetCount(), window) << "no record loaded beyond the window";
  EXPECT_EQ(id->AsInteger(), 12) << "the focused record stays current";
  String text;
  grid->GetNodeString(grid->FocusedNode(), 0, text);
  EXPECT_EQ(text, "12");
  ds->First();
  grid->GetNodeString(grid->GetItem(0), 0, text);
  EXPECT_EQ(text, "61");

  grid->Filter()->Criteria()->Add("Name", Variant(String("O'Brien*")));
  EXPECT_EQ(ds->RecordCount(), 1) << "a value is matched whole, quotes and all";
  EXPECT_EQ(grid->GetCount(), 1);
  grid->GetNodeString(grid->GetItem(0), 0, text);
  EXPECT_EQ(text, "60");
  std::vector<Variant> values;
  std::vector<String> texts;
  grid->GetFilterValues(name, values, texts);
  EXPECT_EQ(texts.size(), 55u) << "the drop-down lists the values of every record";
  EXPECT_EQ(ds->RecordCount(), 1) << "and the filter holds again";
  grid->Filter()->Criteria()->Add("Name", Variant::Null());
  grid->Filter()->Criteria()->Add("Amount", Variant(10.0));
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(id->AsInteger(), 1);
  grid->Filter()->Criteria()->Add("Amount", Variant(String("zehn")));
  EXPECT_TRUE(ds->IsEmpty()) << "a value the field cannot hold matches nothing";
  grid->ClearFilter();
  EXPECT_EQ(ds->RecordCount(), 55);
  EXPECT_EQ(ds->ControlFilter(), "");

  grid->Filter()->Criteria()->Add("Id", Variant(3));
  grid->SetOptionsDB(grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoLoadAllRecords});
  EXPECT_EQ(ds->ControlFilter(), "") << "load-all mode filters its nodes itself";
  EXPECT_EQ(ColumnTexts(0), "3");
  EXPECT_EQ(ds->SetControlOrder({{"Name"}, {"Id"}}), 1) << "the dataset sorts on one field only";
}

TEST_F(MemGrid, BehaviourOptionsCopyWithCtrlCAndShowTheWaitCursorWhileSortingAndLoading) {
  grid->SetOptionsBehavior(TqzDBGridOptionsBehavior{edgoAutoCopySelectedToClipboard, edgoShowHourGlass});
  EXPECT_TRUE(grid->HasOptionEx(aoAutoCopySelectedToClipboard));
  EXPECT_TRUE(grid->IsShowHourGlass());
  EXPECT_EQ(grid->GetOptionsBehavior(), (TqzDBGridOptionsBehavior{edgoAutoCopySelectedToClipboard, edgoShowHourGlass}));
  Clipboard()->SetAsText("vorher");
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(2), 0, false);
  grid->SelectNode(grid->GetAbsoluteNode(2), true);
  grid->Perform(WM_CHAR, 3, 0);
  EXPECT_NE(Clipboard()->AsText(), "vorher");
  EXPECT_NE(Clipboard()->AsText().find("Äpfel"), String::npos) << Clipboard()->AsText();
  grid->SetOptionsBehavior(TqzDBGridOptionsBehavior{});
  Clipboard()->SetAsText("vorher");
  grid->Perform(WM_CHAR, 3, 0);
  EXPECT_EQ(Clipboard()->AsText(), "vorher");

  // The dataset sorting for grid mode runs under the wait cursor, which
  // comes back afterwards.
  for (bool wait : {true, false}) {
    grid->SetOptionsBehavior(wait ? TqzDBGridOptionsBehavior{edgoShowHourGlass} : TqzDBGridOptionsBehavior{});
    grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
    TCursor during = crDefault;
    source->SetOnDataChange(TDataChangeEvent::Function([&](TObject*, TField*) { during = Screen->Cursor(); }, this));
    grid->GetColumn(1)->SetSorted(wait ? csUp : csDown);
    source->SetOnDataChange(TDataChangeEvent());
    EXPECT_EQ(during, wait ? crHourGlass : crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // So does loading every record.
    grid->SetOptionsDB(grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoLoadAllRecords});
    during = crDefault;
    ds->SetAfterScroll(TDataSetNotifyEvent::Function([&](TDataSet*) { during = Screen->Cursor(); }, this));
    grid->ReloadData();
    ds->SetAfterScroll(TDataSetNotifyEvent());
    EXPECT_EQ(during, wait ? crHourGlass : crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
}

TEST_F(MemGrid, BeginReadNodeNestsAndRestoresTheActiveRecord) {
  TqzDBGridOptionsDB o = grid->GetOptionsDB();
  o.Exclude(edgoLoadAllRecords);
  grid->SetOptionsDB(o);
  ds->First();
  ASSERT_GE(grid->GetCount(), 3);
  const int active = grid->DataLink()->ActiveRecord();
  grid->BeginReadNode(grid->GetItem(2));
  EXPECT_EQ(id->AsInteger(), 2);
  grid->BeginReadNode(grid->GetItem(1));
  EXPECT_EQ(id->AsInteger(), 1);
  grid->EndReadNode(grid->GetItem(1));
  EXPECT_EQ(grid->DataLink()->ActiveRecord(), 1) << "an inner end keeps the outer's record";
  grid->EndReadNode(grid->GetItem(2));
  EXPECT_EQ(grid->DataLink()->ActiveRecord(), active);
  EXPECT_EQ(id->AsInteger(), 3);
  EXPECT_EQ(ColumnTexts(1), "Größe||Äpfel");
}

// A live query of a real database.
class FbGrid : public AppDbTest, public GridHost {
 protected:
  void SetUp() override {
    OpenDatabase({"create table T (ID integer not null primary key, AMOUNT numeric(18,4), BIG bigint, "
                  "D date, NAME varchar(30), FLAG char(1))",
                  "insert into T values (1, 1234567890123.4567, 9007199254740993, '2024-02-29', 'Müller', '1')",
                  "insert into T values (2, -0.0001, -9223372036854775808, null, null, '0')",
                  "insert into T values (3, null, 0, '1999-12-31', 'Straße', null)"});
    q = NewQuery("select * from T order by ID");
    q->SetRequestLive(true);
    q->Open();
    source->SetDataSet(q.get());
    AddColumns();
    grid->SetKeyField("ID");
    grid->SetDataSource(source);
  }
  void TearDown() override {
    grid->SetDataSource(nullptr);
    q.reset();
    AppDbTest::TearDown();
  }
  std::unique_ptr<TQuery> q;
};

TEST_F(FbGrid, ShowsExactNumericBigintDateNullAndUmlauts) {
  ASSERT_EQ(grid->GetAbsoluteCount(), 3);
  EXPECT_EQ(ColumnTexts(1), "1234567890123,4567|-0,0001|");
  EXPECT_EQ(ColumnTexts(2), "9007199254740993|-9223372036854775808|0");
  EXPECT_EQ(ColumnTexts(3), "29.02.2024||31.12.1999");
  EXPECT_EQ(ColumnTexts(4), "Müller||Straße");
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(2), 0, false);
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
  grid->GetColumn(1)->SetSummaryFooterType(cstCount);
  grid->GetColumn(1)->SetSummaryFooterFormat("Anzahl: 0");
  String text;
  grid->GetFooterCellText(nullptr, 1, -1, text);
  EXPECT_EQ(text, "Anzahl: 2");
}

TEST_F(FbGrid, ATypedValueIsPostedIntoTheDatabase) {
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 4, false);
  grid->ShowEditor();
  ASSERT_EQ(grid->State(), stEditing);
  TqzInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), "Müller");
  editor->SetEditText("Größer");
  editor->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(Rows("select NAME from T where ID = 1"), std::vector<String>{"Größer"});
  EXPECT_EQ(ColumnTexts(4), "Größer||Straße");

  // A value the field refuses keeps the editor and the typed text.
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 2, false);
  grid->ShowEditor();
  editor = grid->InplaceEditor();
  editor->SetEditText("zwölf");
  editor->SetModified(true);
  EXPECT_ANY_THROW(grid->CloseEditor());
  EXPECT_EQ(grid->State(), stEditing);
  EXPECT_EQ(editor->Text(), "zwölf");
  q->Cancel();
  editor->SetModified(false);
  grid->CloseEditor();
  EXPECT_EQ(Rows("select BIG from T where ID = 2"), std::vector<String>{"-9223372036854775808"});

  // A post the database refuses (a key taken) keeps the record being edited.
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 0, false);
  grid->ShowEditor();
  editor = grid->InplaceEditor();
  editor->SetEditText("3");
  editor->SetModified(true);
  EXPECT_THROW(grid->CloseEditor(), EDatabaseError);
  EXPECT_EQ(grid->State(), stEditing);
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(q->FieldByName("ID")->AsString(), "3");
  EXPECT_EQ(editor->Text(), "3");
  q->Cancel();
  EXPECT_EQ(Rows("select ID from T"), (std::vector<String>{"1", "2", "3"}));
}

TEST_F(FbGrid, AnInsertedRowReachesTheDatabase) {
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(2), 0, false);
  Word key = VK_DOWN;
  ASSERT_TRUE(grid->HandleRecordKey(key, TShiftState{}));
  ASSERT_EQ(q->State(), dsInsert);
  for (auto [column, text] : {std::pair{0, "4"}, std::pair{4, "Größe"}}) {
    grid->SetFocusedColumn(column);
    grid->ShowEditor();
    grid->InplaceEditor()->SetEditText(text);
    grid->InplaceEditor()->SetModified(true);
    grid->CloseEditor();
  }
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 0, false);
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(Rows("select ID, NAME from T where ID = 4"), std::vector<String>{"4|Größe"});
  EXPECT_EQ(ColumnTexts(0), "1|2|3|4");
}

TEST_F(FbGrid, GridModeOfAQueryTellsOnlyTheEndsOfTheScrollRange) {
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
  int min = 0, max = 0, pos = 0, page = 0;
  UINT mask = SIF_ALL;
  grid->GetVertScrollInfo(min, max, pos, page, mask);
  EXPECT_EQ(max, 4);
  EXPECT_EQ(pos, 0);
  q->Next();
  grid->GetVertScrollInfo(min, max, pos, page, mask);
  EXPECT_EQ(pos, 2);
  grid->Perform(WM_VSCROLL, static_cast<WPARAM>(SB_THUMBPOSITION | (4 << 16)), 0);
  grid->GetVertScrollInfo(min, max, pos, page, mask);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
  EXPECT_EQ(ColumnTexts(4), "Müller||Straße");
}

TEST_F(FbGrid, GridModeSortsAQueryByReRunningItAndFiltersInTheDataSet) {
  db->Execute("insert into T (ID, NAME) values (4, 'O''Neil')");
  q->Close();
  q->Open();
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoAutoSort});
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
  const String sql = q->SQL()->Text();
  ASSERT_TRUE(q->Locate("ID", Variant(3), {}));
  grid->GetColumn(4)->SetSorted(csDown);
  EXPECT_EQ(q->SQL()->Text(), sql);
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3) << "the focused record stays current";
  EXPECT_EQ(ColumnTexts(4), "Straße|O'Neil|Müller|");
  grid->SetFocusedNodeColumn(grid->GetItem(1), 4, false);
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 4);
  grid->PostFieldText(grid->FocusedNode(), q->FieldByName("NAME"), "Zander");
  EXPECT_EQ(Rows("select NAME from T where ID = 4"), std::vector<String>{"Zander"}) << "still live";

  grid->Filter()->Criteria()->Add("NAME", Variant(String("Müller")));
  EXPECT_EQ(ColumnTexts(0), "1");
  grid->Filter()->Criteria()->Add("NAME", Variant::Null());
  grid->Filter()->Criteria()->Add("D", q->FieldByName("D")->Value());
  EXPECT_EQ(ColumnTexts(0), "2");
  grid->ClearFilter();
  grid->Filter()->Criteria()->Add("AMOUNT", Variant(-0.0001));
  EXPECT_EQ(ColumnTexts(0), "2");
  grid->ClearFilter();
  EXPECT_EQ(ColumnTexts(0), "3|4|1|2") << "an edited record keeps its place until the next sort";

  grid->GetColumn(4)->SetSorted(csNone);
  EXPECT_EQ(ColumnTexts(0), "1|2|3|4") << "back to the statement's own order";

  // A statement without the filtered field opens with every row; the
  // condition holds again when the field comes back.
  grid->Filter()->Criteria()->Add("NAME", Variant(String("Müller")));
  q->Close();
  q->SQL()->SetText("select ID from T order by ID");
  EXPECT_NO_THROW(q->Open());
  EXPECT_EQ(ColumnTexts(0), "1|2|3|4");
  q->Close();
  q->SQL()->SetText("select * from T order by ID");
  q->Open();
  EXPECT_EQ(ColumnTexts(0), "1");
  grid->ClearFilter();
  q->Close();
  q->SQL()->SetText("select first 2 * from T order by ID");
  q->Open();
  grid->GetColumn(4)->SetSorted(csUp);
  EXPECT_EQ(grid->GetColumn(4)->Sorted(), csNone) << "a new order would pick other rows";
  EXPECT_EQ(ColumnTexts(0), "1|2");
}

TEST_F(FbGrid, CtrlDelDeletesTheFocusedRecordOnlyWhenAllowedAndAsksFirst) {
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 0, false);
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoCanDelete});
  Word key = VK_DELETE;
  EXPECT_FALSE(grid->HandleRecordKey(key, TShiftState{ssCtrl}));
  EXPECT_EQ(Rows("select ID from T").size(), 3u);
  grid->SetOptionsDB(grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoCanDelete});
  ASSERT_TRUE(grid->GetOptionsDB().Contains(edgoConfirmDelete)) << "asking is the default";

  // Refused: the record stays.
  presenter.Answer(mrCancel);
  EXPECT_TRUE(grid->HandleRecordKey(key, TShiftState{ssCtrl}));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Messages(), std::vector<String>{"Datensatz löschen?"});
  EXPECT_EQ(Rows("select ID from T").size(), 3u);
  // Agreed: it goes.
  key = VK_DELETE;
  presenter.Answer(mrOk);
  EXPECT_TRUE(grid->HandleRecordKey(key, TShiftState{ssCtrl}));
  EXPECT_EQ(Rows("select ID from T"), (std::vector<String>{"1", "3"}));
  EXPECT_EQ(ColumnTexts(0), "1|3");
  // Without edgoConfirmDelete nothing is asked.
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoConfirmDelete});
  presenter.ClearRequests();
  key = VK_DELETE;
  EXPECT_TRUE(grid->HandleRecordKey(key, TShiftState{ssCtrl}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Rows("select ID from T"), (std::vector<String>{"1"}));
}

TEST_F(FbGrid, CheckAndDateColumnsEditThroughTheirEditors) {
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  auto* check = static_cast<TqzDBGridCheckColumn*>(grid->CreateColumnOfClass(TqzDBGridCheckColumn::StaticClass()));
  check->SetFieldName("FLAG");
  check->SetValueChecked("1");
  check->SetValueUnchecked("0");
  auto* date = grid->CreateColumnOfClass(TqzDBGridDateColumn::StaticClass());
  date->SetFieldName("D");
  EXPECT_EQ(grid->GetColumn(6), check);
  EXPECT_EQ(check->StateOfText("1"), cbsChecked);
  EXPECT_EQ(check->StateOfText(""), cbsUnchecked) << "null shows unchecked by default";
  check->SetShowNullFieldStyle(nsGrayedChecked);
  EXPECT_EQ(check->StateOfText(""), cbsGrayed);
  grid->SetFocus();

  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 6, false);
  grid->ShowEditor();
  auto* box = dynamic_cast<TqzInplaceCheckEdit*>(grid->InplaceEditor());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->State(), cbsChecked);
  box->SetState(cbsUnchecked);
  box->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(Rows("select FLAG from T where ID = 1"), std::vector<String>{"0"});

  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 7, false);
  grid->ShowEditor();
  ASSERT_NE(dynamic_cast<TqzInplaceDateEdit*>(grid->InplaceEditor()), nullptr);
  grid->InplaceEditor()->SetEditText("01.03.2024");
  grid->InplaceEditor()->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(Rows("select extract(month from D) from T where ID = 2"), std::vector<String>{"3"});
  EXPECT_EQ(ColumnTexts(7), "29.02.2024|01.03.2024|31.12.1999");
}

// Footer sums of exact columns at their limits, in both modes: integers and
// scaled values are added exactly, doubles as doubles, and a kind that does
// not fit the values (a sum of texts) leaves the footer empty.
// A grid over a live query of a table keyed by ID, with the summary footer.
class FbFooterGrid : public AppDbTest, public GridHost {
 protected:
  void ShowQuery(const String& Sql) {
    q = NewQuery(Sql);
    q->Open();
    source->SetDataSet(q.get());
    AddColumns();
    grid->SetKeyField("ID");
    grid->SetDataSource(source);
    grid->SetShowSummaryFooter(true);
  }
  void TearDown() override {
    grid->SetDataSource(nullptr);
    q.reset();
    AppDbTest::TearDown();
  }
  struct FooterCase {
    int Column;
    TqzSummaryType Type;
    const char* Format;
    const char* Text;
  };
  // Each case's footer text, one summary at a time, in load-all and grid mode;
  // Between runs after each mode's cases.
  void ExpectFooters(std::initializer_list<FooterCase> Cases, const std::function<void()>& Between = {}) {
    for (bool loadAll : {true, false}) {
      SCOPED_TRACE(loadAll ? "load all" : "grid mode");
      if (!loadAll) grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
      for (const FooterCase& c : Cases) {
        TqzDBTreeListColumn* column = grid->GetColumn(c.Column);
        column->SetSummaryFooterType(c.Type);
        column->SetSummaryFooterFormat(c.Format);
        String text;
        EXPECT_NO_THROW(grid->GetFooterCellText(nullptr, c.Column, -1, text));
        EXPECT_EQ(text, c.Text) << column->FieldName() << " " << c.Type << " \"" << c.Format << "\"";
        column->SetSummaryFooterType(cstNone);
      }
      if (Between) Between();
    }
  }
  std::unique_ptr<TQuery> q;
};

class FbSummaryGrid : public FbFooterGrid {
 protected:
  void SetUp() override {
    OpenDatabase({"create table S (ID integer not null primary key, AMOUNT numeric(18,4), BIG bigint, "
                  "F double precision, NAME varchar(10))",
                  "insert into S values (1, 99999999999999.9999, 9223372036854775807, 0.1, 'b')",
                  "insert into S values (2, 99999999999999.9999, 1, 0.2, 'a')",
                  "insert into S values (3, -0.0001, 9007199254740993, null, 'c')"});
    ShowQuery("select * from S order by ID");
  }
};

TEST_F(FbSummaryGrid, SumsOfExactColumnsAreExactAndUnfitKindsLeaveTheFooterEmpty) {
  ExpectFooters(
      {
      {1, cstSum, "", "199999999999999,9997"},
      {1, cstSum, "#,##0.00", "200.000.000.000.000,00"},
      {1, cstSum, "0.0000", "199999999999999,9997"},
      {1, cstMin, "", "-0,0001"},
      {1, cstMax, "", "99999999999999,9999"},
      {2, cstSum, "", "9232379236109516801"},  // beyond 64 bits
      {2, cstSum, "0", "9232379236109516801"},
      {2, cstMax, "", "9223372036854775807"},
      {2, cstMin, "", "1"},
      {2, cstCount, "Anzahl: 0", "Anzahl: 3"},
      {3, cstSum, "0.00", "0,30"},
      {3, cstSum, "", "0,3"},
      {4, cstSum, "", ""},
      {4, cstAvg, "0.00", ""},
      {4, cstMin, "", ""},
      {4, cstMax, "", ""},
      {4, cstCount, "", "3"},
      },
      [this] {
        // An average of a text column never blocks the edits that follow.
        grid->GetColumn(4)->SetSummaryFooterType(cstAvg);
        EXPECT_NO_THROW(grid->Invalidate());
        grid->GetColumn(4)->SetSummaryFooterType(cstNone);
      });
}

// The footers of exact columns over the rows of ExactFooterTable.h against the
// values worked out by hand: sums past the 64-bit range keep every digit, an
// average without a format keeps the column's own places and four more, with a
// format the format rounds the whole quotient. The DECIMAL(18,2) column mixes
// kinds: its values past the currency range come as BCD, 0,01 as currency.
class FbExactFooterGrid : public FbFooterGrid {
 protected:
  void SetUp() override {
    OpenDatabase({kExactFooterTable});
    for (int i = 0; i < 3; ++i) NewQuery(ExactFooterInsert(i))->ExecSQL();
    ShowQuery("select * from E order by ID");
  }
};

TEST_F(FbExactFooterGrid, SumsAveragesMinimaAndMaximaOfExactColumnsKeepEveryDigit) {
  // Columns 1 BIG, 2 N4, 3 D2, 4 F.
  ExpectFooters({
      // 2 * 9223372036854775807 - 5; its third.
      {1, cstSum, "", "18446744073709551609"},
      {1, cstSum, "#,##0", "18.446.744.073.709.551.609"},
      {1, cstAvg, "", "6148914691236517203,0000"},
      {1, cstAvg, "0.00", "6148914691236517203,00"},
      {1, cstMin, "", "-5"},
      {1, cstMax, "", "9223372036854775807"},
      {1, cstCount, "Anzahl: 0", "Anzahl: 3"},
      // 2 * 922337203685477,5807 - 0,0001; its third, 614891469123651,72043333…
      {2, cstSum, "", "1844674407370955,1613"},
      {2, cstSum, "#,##0.00", "1.844.674.407.370.955,16"},
      {2, cstAvg, "", "614891469123651,72043333"},
      {2, cstAvg, "0.0000000000", "614891469123651,7204333333"},
      {2, cstMin, "", "-0,0001"},
      {2, cstMax, "", "922337203685477,5807"},
      {2, cstCount, "", "3"},
      // 2 * 92233720368547758,07 + 0,01; its third.
      {3, cstSum, "", "184467440737095516,15"},
      {3, cstAvg, "", "61489146912365172,050000"},
      {3, cstAvg, "#,##0.00", "61.489.146.912.365.172,05"},
      {3, cstMin, "", "0,01"},
      {3, cstMax, "", "92233720368547758,07"},
      // Doubles, the Null left out.
      {4, cstSum, "", "0,3"},
      {4, cstSum, "0.00", "0,30"},
      {4, cstAvg, "", "0,15"},
      {4, cstAvg, "0.000", "0,150"},
      {4, cstMin, "", "0,1"},
      {4, cstMax, "", "0,2"},
      {4, cstCount, "", "2"},
  });
}

// Memo, blob and byte cells show a placeholder; typing into them never
// replaces the stored value with that text.
class FbBlobGrid : public AppDbTest, public GridHost {
 protected:
  void SetUp() override {
    OpenDatabase({"create table B (ID integer not null primary key, NOTE blob sub_type text, "
                  "DATA blob sub_type binary, RAW char(4) character set octets)",
                  "insert into B values (1, 'Zeile 1' || ascii_char(13) || ascii_char(10) || 'Zeile 2', "
                  "x'00FF4142', x'00FF4142')"});
    q = NewQuery("select * from B order by ID");
    q->SetRequestLive(true);
    q->Open();
    source->SetDataSet(q.get());
    grid->CreateColumnOfClass(TqzDBGridMaskColumn::StaticClass())->SetFieldName("ID");
    for (const char* name : {"NOTE", "DATA", "RAW"})
      grid->CreateColumnOfClass(TqzDBGridButtonColumn::StaticClass())->SetFieldName(name);
    grid->SetKeyField("ID");
    grid->SetDataSource(source);
    grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
    grid->SetOptionsBehavior(grid->GetOptionsBehavior() +
                             TqzDBGridOptionsBehavior{edgoEditing, edgoEnterShowEditor, edgoImmediateEditor});
    grid->SetFocus();
  }
  void TearDown() override {
    grid->SetDataSource(nullptr);
    q.reset();
    AppDbTest::TearDown();
  }
  std::unique_ptr<TQuery> q;
};

TEST_F(FbBlobGrid, TypingIntoAMemoBlobOrByteCellKeepsTheStoredValue) {
  const std::vector<String> stored{String("1|Zeile 1\r\nZeile 2|") + String("\x00\xFF" "AB", 4) + "|" +
                                   String("\x00\xFF" "AB", 4)};
  ASSERT_EQ(Rows("select * from B"), stored);
  for (int column : {1, 2, 3}) {
    SCOPED_TRACE(column);
    grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), column, false);
    // A key typed into the cell, then Enter, as a user would.
    grid->Perform(WM_CHAR, 'x', 0);
    if (TqzInplaceEdit* editor = grid->InplaceEditor()) {
      editor->Perform(WM_CHAR, 'y', 0);
      EXPECT_EQ(editor->Text().find('y'), String::npos) << "the placeholder is no editable text";
      // Even text put into the editor by other means is not posted.
      editor->SetEditText(editor->Text() + "x");
      editor->SetModified(true);
    }
    grid->CloseEditor();
    EXPECT_NE(q->State(), dsEdit);
    EXPECT_EQ(Rows("select * from B"), stored);
  }
}

TEST_F(FbGrid, ColumnClassesChooseTheirEditors) {
  struct Case {
    TqzDBTreeListColumnClass Class;
    TqzInplaceEditClass Editor;
  } cases[] = {
      {TqzDBGridMaskColumn::StaticClass(), TqzInplaceMaskEdit::StaticClass()},
      {TqzDBGridDateColumn::StaticClass(), TqzInplaceTreeListDateEdit::StaticClass()},
      {TqzDBGridButtonColumn::StaticClass(), TqzInplaceTreeListButtonEdit::StaticClass()},
      {TqzDBGridLookupColumn::StaticClass(), TqzInplaceLookupEdit::StaticClass()},
      {TqzDBGridCheckColumn::StaticClass(), TqzInplaceTreeListCheckEdit::StaticClass()},
      {TqzDBTreeListGraphicColumn::StaticClass(), TqzInplaceTreeListGraphicEdit::StaticClass()},
      {TqzDBTreeListImageColumn::StaticClass(), TqzInplaceTreeListImageEdit::StaticClass()},
  };
  for (const Case& c : cases) {
    TqzDBTreeListColumn* column = grid->CreateColumnOfClass(c.Class);
    column->SetFieldName("NAME");
    EXPECT_EQ(column->GetEditorClass(), c.Editor) << c.Class->ClassName();
    EXPECT_EQ(column->Field(), q->FieldByName("NAME"));
    delete column;
  }
  auto* image = static_cast<TqzDBTreeListImageColumn*>(grid->CreateColumnOfClass(TqzDBTreeListImageColumn::StaticClass()));
  image->Values()->SetText("A\nB\nC");
  image->ImageIndexes()->SetText("5\n7");
  image->Descriptions()->SetText("Alpha");
  EXPECT_EQ(image->GetImageIndexOfText("B"), 7);
  EXPECT_EQ(image->GetImageIndexOfText("C"), 2) << "past the index list: the value's position";
  EXPECT_EQ(image->GetImageIndexOfText("D"), -1);
  EXPECT_EQ(image->GetDescriptionOfText("A"), "Alpha");
  EXPECT_EQ(image->GetDescriptionOfText("B"), "B");
  delete image;
  auto* wrapper = grid->CreateColumnOfClass(TqzDBTreeListWrapperColumn::StaticClass());
  EXPECT_EQ(static_cast<TqzDBTreeListWrapperColumn*>(wrapper)->GetReferenceColumn(grid->GetAbsoluteNode(0)), nullptr);
  delete wrapper;
  auto* mask = static_cast<TqzDBGridMaskColumn*>(grid->CreateColumnOfClass(TqzDBGridMaskColumn::StaticClass()));
  mask->SetFieldName("NAME");
  mask->SetEditMask(">L<llll;0;_");
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), mask->GetIndex(), false);
  grid->ShowEditor();
  auto* editor = dynamic_cast<TqzInplaceMaskEdit*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditMask(), ">L<llll;0;_");
}

}  // namespace

// ---------------------------------------------------------------------------
// Grouping
// ---------------------------------------------------------------------------

namespace {

// The tree of a grid as text: a group row's text with its children in
// brackets, a record by its first column's text.
String TreeOf(TqzDBGrid* Grid, TqzTreeListNode* First) {
  String out;
  for (TqzTreeListNode* n = First; n; n = n->GetNextSibling()) {
    if (!out.empty()) out += ",";
    String text;
    Grid->GetNodeString(n, 0, text);
    out += text;
    if (n->GetCount() > 0) out += "[" + TreeOf(Grid, n->GetFirstChild()) + "]";
  }
  return out;
}

}  // namespace

// Orders of cities of two kinds, one without a city.
class GroupGrid : public ::testing::Test, public GridHost {
 protected:
  GroupGrid() {
    SetFormatSettings(TFormatSettings::German());
    ResetKeyState();
    ds = new TqzMemData(form);
    AddField<TIntegerField>(ds, form, "Id");
    AddField<TStringField>(ds, form, "City", 20);
    AddField<TStringField>(ds, form, "Kind", 5);
    AddField<TFloatField>(ds, form, "Amount");
    ds->Open();
    const struct {
      int id;
      const char* city;
      const char* kind;
      double amount;
    } rows[] = {{1, "Berlin", "A", 10}, {2, "Köln", "B", 5}, {3, "Berlin", "B", 7},
                {4, "Köln", "A", 1},    {5, "", "A", 2},     {6, "Berlin", "A", 3}};
    for (const auto& r : rows) {
      ds->Append();
      ds->FieldByName("Id")->SetAsInteger(r.id);
      if (*r.city) ds->FieldByName("City")->SetAsString(r.city);
      ds->FieldByName("Kind")->SetAsString(r.kind);
      ds->FieldByName("Amount")->SetAsFloat(r.amount);
      ds->Post();
    }
    ds->First();
    source->SetDataSet(ds);
    AddColumns({"Id", "City", "Kind", "Amount"});
    grid->SetDataSource(source);
    city = grid->GetColumn(1);
    kind = grid->GetColumn(2);
    amount = grid->GetColumn(3);
  }
  ~GroupGrid() override { ResetKeyState(); }
  String Tree() { return TreeOf(grid, grid->GetFirstNode()); }
  // The node of the record with an id.
  TqzTreeListNode* RecordNode(int Id) {
    std::vector<TqzDBTreeListNode*> records;
    grid->GetRecordNodes(records);
    for (TqzDBTreeListNode* r : records)
      if (VarToStr(grid->GetNodeVariant(r, 0)) == IntToStr(Id)) return r;
    return nullptr;
  }

  TqzMemData* ds = nullptr;
  TqzDBTreeListColumn* city = nullptr;
  TqzDBTreeListColumn* kind = nullptr;
  TqzDBTreeListColumn* amount = nullptr;
};

TEST_F(GroupGrid, GroupsByOneAndTwoColumnsSortsInsideAndUngroupsToTheFlatList) {
  const int indent = grid->LevelIndent();
  city->SetGroupIndex(0);
  EXPECT_EQ(Tree(), "City : [5],City : Berlin[1,3,6],City : Köln[2,4]")
      << "one group row per value in value order, null first, the records in the dataset's order";
  EXPECT_EQ(grid->GetGroupColumn(0), city);
  EXPECT_EQ(grid->GetGroupColumn(1), nullptr);
  EXPECT_FALSE(city->Visible()) << "the grouped column leaves the header";
  EXPECT_EQ(grid->GetGroupIndent(), indent);
  EXPECT_TRUE(grid->IsGroupNode(grid->GetFirstNode()));
  EXPECT_EQ(grid->GetFirstNode()->GetNextSibling()->GetString(city->GetIndex()), "Berlin")
      << "at its grouped column a group row holds the value alone";
  EXPECT_FALSE(grid->IsGroupNode(RecordNode(1)));
  EXPECT_EQ(grid->PaintStyle(), psOutlook);
  EXPECT_TRUE(grid->ShowButtons());

  kind->SetGroupIndex(1);
  EXPECT_EQ(Tree(),
            "City : [Kind : A[5]],City : Berlin[Kind : A[1,6],Kind : B[3]],City : Köln[Kind : A[4],Kind : B[2]]");
  EXPECT_EQ(grid->GetGroupIndent(), 2 * indent);
  EXPECT_EQ(RecordNode(6)->GetLevel(), 2);

  // Sorting orders the records inside their groups.
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoAutoSort});
  amount->SetSorted(csUp);
  EXPECT_EQ(Tree(),
            "City : [Kind : A[5]],City : Berlin[Kind : A[6,1],Kind : B[3]],City : Köln[Kind : A[4],Kind : B[2]]");
  // Levels swap; a grouped column sorted down orders its groups down.
  kind->SetGroupIndex(0);
  EXPECT_EQ(city->GroupIndex(), 1);
  kind->SetSorted(csDown);
  EXPECT_EQ(Tree(), "Kind : B[City : Berlin[3],City : Köln[2]],Kind : A[City : [5],City : Berlin[1,6],City : Köln[4]]");

  // Collapsed groups hide no record from the footer.
  grid->GetColumn(3)->SetSummaryFooterType(cstSum);
  String text;
  grid->GetFooterCellText(nullptr, 3, -1, text);
  EXPECT_EQ(text, "28");

  // A grouped column bound to another field groups by that field's values.
  city->SetFieldName("Id");
  EXPECT_EQ(Tree(), "Kind : B[Id : 2[2],Id : 3[3]],Kind : A[Id : 1[1],Id : 4[4],Id : 5[5],Id : 6[6]]");
  city->SetFieldName("City");

  grid->ClearGrouping();
  EXPECT_EQ(ColumnTexts(0), "2|3|1|4|5|6") << "the flat list keeps the sort by Kind";
  EXPECT_EQ(grid->GetAbsoluteCount(), 6);
  EXPECT_EQ(grid->GetCount(), 6);
  EXPECT_TRUE(city->Visible() && kind->Visible()) << "ungrouped columns come back";
  EXPECT_EQ(grid->GetGroupIndent(), 0);
  EXPECT_EQ(grid->PaintStyle(), psStandard);
  EXPECT_FALSE(grid->ShowButtons());

  // The last header shown stays in the header when its column is grouped.
  for (TqzDBTreeListColumn* c : {grid->GetColumn(0), kind, amount}) c->SetVisible(false);
  city->SetGroupIndex(0);
  EXPECT_TRUE(city->Visible());
  EXPECT_EQ(grid->GetCount(), 3);
}

TEST_F(GroupGrid, GroupRowsExpandHoldNoEditorAndStayOpenAcrossAReload) {
  city->SetGroupIndex(0);
  TqzTreeListNode* berlin = grid->GetFirstNode()->GetNextSibling();
  EXPECT_TRUE(berlin->Expanded()) << "the current record's group opens for the focus";
  TqzTreeListNode* koeln = berlin->GetNextSibling();
  EXPECT_FALSE(koeln->Expanded());
  koeln->SetExpanded(true);
  EXPECT_EQ(grid->GetAbsoluteCount(), 3 + 3 + 2);

  // A group row takes the focus but no editor and no delete key.
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  grid->SetFocusedNodeColumn(koeln, 0, false);
  grid->ShowEditor();
  EXPECT_NE(grid->State(), stEditing);
  Word key = VK_DELETE;
  EXPECT_FALSE(grid->HandleRecordKey(key, TShiftState{ssCtrl}));
  EXPECT_EQ(ds->RecordCount(), 6);

  // A record moved to another group by its new value; the open groups stay open.
  ds->Locate("Id", Variant(3), {});
  ds->Edit();
  ds->FieldByName("City")->SetAsString("Köln");
  ds->Post();
  EXPECT_EQ(Tree(), "City : [5],City : Berlin[1,6],City : Köln[2,3,4]");
  EXPECT_TRUE(grid->GetFirstNode()->GetNextSibling()->GetNextSibling()->Expanded());
}

// A layout stored while columns are grouped holds them as they show
// ungrouped: restored into a grid of the same columns, every column that was
// shown before grouping is shown again; restored into a grouped grid, a
// grouped column stays in its group and takes the stored visibility back when
// it leaves it.
TEST_F(GroupGrid, AStoredLayoutKeepsTheGroupedColumnsItWillShowAgain) {
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("qzdbgrid_layout_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".ini"))
          .string();
  std::filesystem::remove(file);
  TMemIniFile ini(file);
  TqzRegIniWrapper wrapper;
  wrapper.SetRegIniObject(&ini);
  const char* const names[] = {"colId", "colCity", "colKind", "colAmount"};
  for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetName(names[i]);
  // The columns' visibility in column order as "1" and "0".
  const auto shown = [](TqzDBGrid* g) {
    String out;
    for (int i = 0; i < g->GetColumnCount(); ++i) out += g->GetColumn(i)->Visible() ? "1" : "0";
    return out;
  };

  amount->SetVisible(false);  // hidden by the user, not by a group
  city->SetGroupIndex(0);
  kind->SetGroupIndex(1);
  ASSERT_EQ(shown(grid), "1000");
  grid->SaveLayout(&wrapper, "Grid");
  EXPECT_TRUE(ini.ReadBool("\\Grid\\Columns\\colCity", "Visible", false));
  EXPECT_TRUE(ini.ReadBool("\\Grid\\Columns\\colKind", "Visible", false));
  EXPECT_FALSE(ini.ReadBool("\\Grid\\Columns\\colAmount", "Visible", true));

  // A grid of the same columns, not grouped.
  auto* other = new TqzDBGrid(form);
  other->SetName("qzgOther");
  other->SetParent(form);
  other->SetDataSource(source);
  for (int i = 0; i < 4; ++i) {
    TqzDBTreeListColumn* c = other->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass());
    c->SetFieldName(grid->GetColumn(i)->FieldName());
    c->SetName(names[i]);
  }
  other->LoadLayout(&wrapper, "Grid");
  EXPECT_EQ(shown(other), "1110");
  EXPECT_EQ(other->GetGroupColumnCount(), 0);

  // Restored into the grouped grid: the groups stay; leaving them, each
  // column shows as stored.
  ini.WriteBool("\\Grid\\Columns\\colKind", "Visible", false);  // hidden meanwhile
  grid->LoadLayout(&wrapper, "Grid");
  EXPECT_EQ(shown(grid), "1000");
  EXPECT_EQ(grid->GetGroupColumn(0), city);
  EXPECT_EQ(grid->GetGroupColumn(1), kind);
  grid->ClearGrouping();
  EXPECT_EQ(shown(grid), "1100");
  std::filesystem::remove(file);
}

TEST_F(GroupGrid, ARecordInsideAGroupIsEditedThroughItsCell) {
  city->SetGroupIndex(0);
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  TqzTreeListNode* node = RecordNode(4);
  grid->SetFocusedNodeColumn(node, grid->GetVisibleColumnIndex(3), true);
  EXPECT_EQ(ds->FieldByName("Id")->AsInteger(), 4) << "focusing a record inside a group makes it current";
  grid->ShowEditor();
  ASSERT_EQ(grid->State(), stEditing);
  TqzInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), "1");
  editor->SetEditText("12,5");
  editor->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_DOUBLE_EQ(ds->FieldByName("Amount")->AsFloat(), 12.5);
  EXPECT_EQ(RecordNode(4)->GetString(3), "12,5");
  EXPECT_EQ(Tree(), "City : [5],City : Berlin[1,3,6],City : Köln[2,4]") << "the groups are unchanged";

  // A new record waits in a row of its own below the groups until it is posted.
  ds->Append();
  EXPECT_EQ(grid->GetCount(), 4);
  EXPECT_EQ(grid->InsertNode(), grid->GetItem(3));
  ds->FieldByName("Id")->SetAsInteger(7);
  ds->FieldByName("City")->SetAsString("Köln");
  ds->Post();
  EXPECT_EQ(Tree(), "City : [5],City : Berlin[1,3,6],City : Köln[2,4,7]");
  EXPECT_EQ(grid->FocusedNode(), RecordNode(7));
}

// Header drags through mouse messages on a shown grid with its group panel.
class GroupPanelGrid : public GroupGrid {
 protected:
  GroupPanelGrid() {
    grid->SetShowGroupPanel(true);
    grid->SetOptions(grid->TCustomqzDBTreeListControl::Options() + TqzTreeListOptions{aoColumnMoving});
    grid->SetFocus();
    Application->ProcessMessages();
  }
  void Press(TPoint p) { TMouseOn(grid).Press(p); }
  void Move(TPoint p) { TMouseOn(grid).Move(p); }
  void Release(TPoint p) { TMouseOn(grid).Release(p); }
  void Drag(TPoint from, TPoint to) {
    Press(from);
    Move(TPoint(from.X + 8, from.Y));
    ASSERT_EQ(grid->State(), stHeaderDragging);
    Move(to);
    Release(to);
    EXPECT_EQ(grid->State(), stIdle);
  }
  TPoint HeaderMiddle(TqzDBTreeListColumn* c) {
    TTreeListViewInfo vi;
    grid->CalcViewInfo(vi);
    for (const TTreeListHeaderInfo& h : vi.Headers)
      if (h.AbsoluteIndex == c->GetIndex()) return CenterPoint(h.HeaderRect);
    return TPoint(-1, -1);
  }
  TPoint PanelBox(int Level, int dx = 0) {
    const TRect r = grid->GetGroupPanelHeaderRect(Level);
    return TPoint((r.Left + r.Right) / 2 + dx, (r.Top + r.Bottom) / 2);
  }
  String Headers() {
    String s;
    TTreeListViewInfo vi;
    grid->CalcViewInfo(vi);
    for (const TTreeListHeaderInfo& h : vi.Headers) s += (s.empty() ? "" : ",") + grid->GetColumn(h.AbsoluteIndex)->Caption();
    return s;
  }
  String Groups() {
    String s;
    for (int i = 0; i < grid->GetGroupColumnCount(); ++i) s += (s.empty() ? "" : ",") + grid->GetGroupColumn(i)->Caption();
    return s;
  }
};

TEST_F(GroupPanelGrid, HeadersDraggedIntoThePanelGroupAndDraggedOutUngroup) {
  const int emptyHeight = grid->GroupPanelSize();
  ASSERT_GT(emptyHeight, 0);
  const TPoint panelEnd(grid->ClientWidth() - 20, emptyHeight / 2);

  // Into the empty panel: grouped, out of the header.
  Press(HeaderMiddle(city));
  Move(TPoint(HeaderMiddle(city).X + 8, HeaderMiddle(city).Y));
  Move(panelEnd);
  EXPECT_EQ(grid->DragShownCursor(), grid->Cursor()) << "the panel takes the header";
  EXPECT_TRUE(grid->ArrowsShown() && grid->ArrowsOrigin() != TPoint(-100, -100));
  EXPECT_FALSE(grid->CanHideDraggedHeader()) << "the header came from the header panel";
  Release(panelEnd);
  EXPECT_EQ(Groups(), "City");
  EXPECT_EQ(Headers(), "Id,Kind,Amount");
  EXPECT_EQ(Tree(), "City : [5],City : Berlin[1,3,6],City : Köln[2,4]");

  // Right of the grouped header: the next level; the panel steps down.
  Drag(HeaderMiddle(kind), panelEnd);
  EXPECT_EQ(Groups(), "City,Kind");
  EXPECT_GT(grid->GroupPanelSize(), emptyHeight);
  EXPECT_GT(grid->GetGroupPanelHeaderRect(1).Top, grid->GetGroupPanelHeaderRect(0).Top);

  // Reordered inside the panel: City after Kind. Onto its own place: nothing.
  Drag(PanelBox(0), PanelBox(0, 4));
  EXPECT_EQ(Groups(), "City,Kind");
  Drag(PanelBox(0), PanelBox(1, 10));
  EXPECT_EQ(Groups(), "Kind,City");
  EXPECT_EQ(Tree(), "Kind : A[City : [5],City : Berlin[1,6],City : Köln[4]],Kind : B[City : Berlin[3],City : Köln[2]]");

  // From the panel into the headers: ungrouped and shown where it was dropped.
  Press(PanelBox(1));
  Move(TPoint(PanelBox(1).X + 8, PanelBox(1).Y));
  EXPECT_TRUE(grid->CanHideDraggedHeader()) << "the header came from the group panel";
  const TPoint beforeId(HeaderMiddle(grid->GetColumn(0)).X - 20, HeaderMiddle(grid->GetColumn(0)).Y);
  Move(beforeId);
  Release(beforeId);
  EXPECT_EQ(Groups(), "Kind");
  EXPECT_EQ(Headers(), "City,Id,Amount");

  // Esc ends a drag out of the panel with nothing changed.
  const TPoint rows(200, grid->GetRowsAreaRect().Top + 30);
  Press(PanelBox(0));
  Move(TPoint(PanelBox(0).X + 8, PanelBox(0).Y));
  Move(rows);
  grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(grid->State(), stIdle);
  Release(rows);
  EXPECT_EQ(Groups(), "Kind");

  // Off the grid's panels into the rows: ungrouped, back in the header.
  Press(PanelBox(0));
  Move(TPoint(PanelBox(0).X + 8, PanelBox(0).Y));
  Move(rows);
  EXPECT_NE(grid->DragShownCursor(), grid->Cursor()) << "the rows show the cursor of taking away";
  Release(rows);
  EXPECT_EQ(Groups(), "");
  EXPECT_TRUE(kind->Visible());
  EXPECT_EQ(grid->GetCount(), 6) << "the flat list is back";
  EXPECT_EQ(grid->GroupPanelSize(), emptyHeight);
  EXPECT_EQ(grid->DragImages(), nullptr);
}

TEST_F(GroupPanelGrid, AGroupRowOpensAndClosesByItsButtonAndByKeys) {
  city->SetGroupIndex(0);
  TqzTreeListNode* koeln = grid->GetItem(2);
  ASSERT_FALSE(koeln->Expanded());
  const TRect row = grid->GetNodeRect(koeln);
  const TPoint button(grid->GetRowsAreaRect().Left + grid->LevelIndent() / 2, (row.Top + row.Bottom) / 2);
  TTreeListHitData hit;
  grid->GetHitInfo(button, hit);
  ASSERT_EQ(static_cast<int>(hit.Kind), static_cast<int>(hkTreeButton));
  Press(button);
  Release(button);
  EXPECT_TRUE(koeln->Expanded());
  EXPECT_EQ(grid->GetAbsoluteCount(), 3 + 3 + 2);
  grid->SetFocusedNodeColumn(koeln, 0, false);
  grid->Perform(WM_CHAR, '-', 0);
  EXPECT_FALSE(koeln->Expanded());
  grid->Perform(WM_CHAR, '+', 0);
  EXPECT_TRUE(koeln->Expanded());
}

TEST_F(GroupPanelGrid, APanelHeaderClickSortsTheGroupsAndGridModeTakesNoGroups) {
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoAutoSort});
  city->SetGroupIndex(0);
  Press(PanelBox(0));
  Release(PanelBox(0));
  EXPECT_EQ(city->Sorted(), csUp);
  Press(PanelBox(0));
  Release(PanelBox(0));
  EXPECT_EQ(city->Sorted(), csDown);
  EXPECT_EQ(Tree(), "City : Köln[2,4],City : Berlin[1,3,6],City : [5]");

  // A window of records is shown flat: the groups go, the panel refuses a header.
  grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
  EXPECT_EQ(Groups(), "");
  EXPECT_TRUE(city->Visible());
  EXPECT_EQ(grid->GetGroupIndent(), 0);
  EXPECT_FALSE(grid->IsGroupNode(grid->GetFirstNode()));
  const TPoint panelEnd(grid->ClientWidth() - 20, 10);
  Drag(HeaderMiddle(kind), panelEnd);
  EXPECT_EQ(Groups(), "");
  EXPECT_TRUE(kind->Visible());
  kind->SetGroupIndex(0);
  EXPECT_EQ(Groups(), "");
}

TEST_F(GroupPanelGrid, ThePanelIsPaintedWithItsHintAndTheGroupedHeaders) {
  auto panelPixels = [&](const TRect& r, COLORREF color) {
    PaintedGrid painted(grid);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += GetPixel(painted.bmp->Canvas()->Handle(), x, y) == color;
    return n;
  };
  const COLORREF dark = ColorToRGB(clBtnShadow), face = ColorToRGB(grid->HeaderColor());
  const TRect panel(0, 0, grid->ClientWidth(), grid->GroupPanelSize());
  const TRect hint(0, 0, 300, grid->GroupPanelSize());
  EXPECT_GT(panelPixels(panel, dark), panel.Width() * panel.Height() / 2) << "the panel's ground";
  EXPECT_GT(panelPixels(hint, face), 20) << "the hint's letters";
  city->SetGroupIndex(0);
  kind->SetGroupIndex(1);
  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE(level);
    const TRect box = grid->GetGroupPanelHeaderRect(level);
    EXPECT_GT(panelPixels(box, face), box.Width() * box.Height() / 2) << "a header stands there";
  }
  const TRect between(grid->GetGroupPanelHeaderRect(0).Left, grid->GetGroupPanelHeaderRect(0).Bottom,
                      grid->GetGroupPanelHeaderRect(1).Left, grid->GetGroupPanelHeaderRect(1).Bottom);
  EXPECT_GT(panelPixels(between, ColorToRGB(clBlack)), 3) << "the line that links the levels";
  // The group rows are drawn in the group colour across the row.
  PaintedGrid painted(grid);
  const TRect row = grid->GetNodeRect(grid->GetFirstNode());
  ASSERT_FALSE(row.IsEmpty()) << "the rows start at the first group";
  int group = 0;
  for (int x = row.Left; x < row.Left + 200; ++x)
    group += GetPixel(painted.bmp->Canvas()->Handle(), x, row.Top + 2) == ColorToRGB(grid->GroupNodeColor());
  EXPECT_GT(group, 150);
  if (const char* dir = std::getenv("KORVADA_PAINT_DUMP")) {
    RecordNode(3)->MakeVisible();
    RecordNode(2)->MakeVisible();
    PaintedGrid shot(grid);
    shot.bmp->SaveToFile(String(dir) + "/grouped-grid.bmp");
  }
}

TEST_F(FbGrid, GroupsAQueryAndPostsAnEditInsideAGroup) {
  grid->GetColumn(5)->SetGroupIndex(0);  // FLAG
  EXPECT_EQ(TreeOf(grid, grid->GetFirstNode()), "FLAG : [3],FLAG : 0[2],FLAG : 1[1]");
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  TqzTreeListNode* node = grid->GetFirstNode()->GetNextSibling()->GetFirstChild();  // ID 2
  grid->SetFocusedNodeColumn(node, grid->GetVisibleColumnIndex(4), true);
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 2);
  grid->ShowEditor();
  ASSERT_EQ(grid->State(), stEditing);
  grid->InplaceEditor()->SetEditText("Zweiter");
  grid->InplaceEditor()->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(Rows("select NAME from T where ID = 2"), std::vector<String>{"Zweiter"});
  EXPECT_EQ(TreeOf(grid, grid->GetFirstNode()), "FLAG : [3],FLAG : 0[2],FLAG : 1[1]");
  grid->GetColumn(5)->SetGroupIndex(-1);
  EXPECT_EQ(ColumnTexts(0), "1|2|3");
}

// Records with a memo note: the memo column shows and edits the note's text,
// and the note is the preview under each record.
class MemoGrid : public ::testing::Test, public GridHost {
 protected:
  MemoGrid() {
    SetFormatSettings(TFormatSettings::German());
    ds = new TqzMemData(form);
    AddField<TIntegerField>(ds, form, "Id");
    note = AddField<TMemoField>(ds, form, "Note");
    ds->Open();
    for (const char* text : {"Zeile eins\r\nZeile zwei", "", "kurz"}) {
      ds->Append();
      ds->FieldByName("Id")->SetAsInteger(ds->RecordCount() + 1);
      if (*text) note->SetAsString(text);
      ds->Post();
    }
    ds->First();
    source->SetDataSet(ds);
    AddColumns({"Id", "Note"});  // a plain column on the memo
    grid->SetDataSource(source);
    memo = static_cast<TqzDBTreeListMemoColumn*>(grid->CreateColumnOfClass(TqzDBTreeListMemoColumn::StaticClass()));
    memo->SetFieldName("Note");
  }
  TqzMemData* ds = nullptr;
  TMemoField* note = nullptr;
  TqzDBTreeListMemoColumn* memo = nullptr;
};

TEST_F(MemoGrid, TheMemoColumnShowsTheNoteWhereAPlainColumnShowsItsPlaceholder) {
  EXPECT_EQ(ColumnTexts(2), "Zeile eins\r\nZeile zwei||kurz") << "bound after the load, the records are read again";
  EXPECT_EQ(ColumnTexts(1), "(MEMO)|(Memo)|(MEMO)") << "an empty memo shows the lower-case placeholder";
  EXPECT_TRUE(memo->IsMultiLine());
  EXPECT_EQ(memo->HeaderMaxLineCount(), 0);
  EXPECT_EQ(memo->GetEditorClass(), TqzInplaceTreeListMemoEdit::StaticClass());

  // A window of records reads the note from the dataset.
  grid->SetLoadAllRecords(false);
  EXPECT_EQ(ColumnTexts(2), "Zeile eins\r\nZeile zwei||kurz");
}

TEST_F(MemoGrid, TheMemoEditorTakesTheSettingsAndPostsTheTypedNote) {
  memo->SetWantTabs(true);
  memo->SetScrollBars(ssVertical);
  grid->SetOptionsView(grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
  grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoEditing});
  grid->SetFocus();
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(2), memo->GetIndex(), false);
  grid->ShowEditor();
  auto* e = dynamic_cast<TqzInplaceTreeListMemoEdit*>(grid->InplaceEditor());
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->WantTabs());
  EXPECT_EQ(e->ScrollBars(), ssVertical);
  EXPECT_EQ(e->Text(), "kurz");
  e->SetText("neu\r\nzweizeilig");
  e->SetModified(true);
  grid->CloseEditor();
  ds->Last();
  EXPECT_EQ(note->AsString(), "neu\r\nzweizeilig");
  EXPECT_EQ(ColumnTexts(2), "Zeile eins\r\nZeile zwei||neu\r\nzweizeilig");
}

TEST_F(MemoGrid, ThePreviewIsTheTextOfThePreviewField) {
  String text;
  grid->GetPreviewText(grid->GetAbsoluteNode(0), text);
  EXPECT_EQ(text, "") << "no preview field: no preview";
  for (bool loadAll : {true, false}) {
    SCOPED_TRACE(loadAll ? "load-all" : "window");
    grid->SetLoadAllRecords(loadAll);
    grid->SetPreviewFieldName("Note");
    grid->GetPreviewText(grid->GetAbsoluteNode(0), text);
    EXPECT_EQ(text, "Zeile eins\r\nZeile zwei");
    grid->GetPreviewText(grid->GetAbsoluteNode(1), text);
    EXPECT_EQ(text, "");
    grid->SetPreviewFieldName("Id");
    grid->GetPreviewText(grid->GetAbsoluteNode(2), text);
    EXPECT_EQ(text, "3");
    grid->SetPreviewFieldName("Fehlt");
    grid->GetPreviewText(grid->GetAbsoluteNode(2), text);
    EXPECT_EQ(text, "");
  }
  // A preview on a memo field alone (no memo column) shows the note too.
  delete memo;
  grid->SetLoadAllRecords(true);
  grid->SetPreviewFieldName("Note");
  grid->GetPreviewText(grid->GetAbsoluteNode(2), text);
  EXPECT_EQ(text, "kurz");
}

TEST_F(GroupGrid, RowFootersCloseTheGroupsWithTheirSummaries) {
  grid->SetShowRowFooter(true);
  city->SetGroupIndex(0);
  EXPECT_FALSE(grid->IsLevelFooter(0)) << "no column sums: no row footer";
  amount->SetSummaryFooterType(cstSum);
  kind->SetSummaryFooterType(cstCount);
  EXPECT_TRUE(grid->IsLevelFooter(0));
  EXPECT_FALSE(grid->IsLevelFooter(1)) << "the records' own level has no footer";
  EXPECT_FALSE(grid->IsLevelFooter(-1));
  EXPECT_TRUE(grid->IsExistRowFooterCell(RecordNode(6), amount->GetIndex(), 0));
  EXPECT_FALSE(grid->IsExistRowFooterCell(RecordNode(6), 0, 0)) << "the id column sums nothing";

  // Berlin's last record closes its group: 10 + 7 + 3 over three records.
  TqzTreeListNode* last = RecordNode(6);
  ASSERT_EQ(grid->GetRowFooterCount(last), 1);
  EXPECT_EQ(grid->GetRowFooterCount(RecordNode(1)), 0) << "only the last record of a group has the footer";
  String text;
  grid->GetFooterCellText(last, amount->GetIndex(), 0, text);
  EXPECT_EQ(text, "20");
  grid->GetFooterCellText(last, kind->GetIndex(), 0, text);
  EXPECT_EQ(text, "3");
  grid->GetFooterCellText(last, amount->GetIndex(), -1, text);
  EXPECT_EQ(text, "28") << "the footer panel still sums every record";

  // Two levels: Köln's last kind group closes both its own and Köln's group.
  kind->SetSummaryFooterType(cstNone);
  kind->SetGroupIndex(1);
  EXPECT_TRUE(grid->IsLevelFooter(1));
  TqzTreeListNode* koelnB = RecordNode(2);
  ASSERT_EQ(grid->GetRowFooterCount(koelnB), 2);
  grid->GetFooterCellText(koelnB, amount->GetIndex(), 0, text);
  EXPECT_EQ(text, "5") << "the inner group: Köln, B";
  grid->GetFooterCellText(koelnB, amount->GetIndex(), 1, text);
  EXPECT_EQ(text, "6") << "the outer group: all of Köln";
}
