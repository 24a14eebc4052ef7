// The data-aware grid's report link over an in-memory data set: the record
// rows with check, graphic and memo columns, previews, the summary footer,
// group rows and their row footers, checked through the report cells; the
// bracket around the build (a grid loading part of its records prints them
// all and is given back as it was) and a switch to full loading that fails
// midway, after which everything the bracket took is restored; and the
// application's result grid over a live Firebird query printed whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "classic/dbgrid/qzDBGrid.h"
#include "memdata/qzmdaset.h"
#include "platform/gui/Forms.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "printing/links/qzPSqzDBGrLnk.h"
#include "tests/app/AppDbFixture.h"
#include "tests/printing/links/LinkFixture.h"
#include "tests/support/DataSetFields.h"
#include "tests/support/ExactFooterTable.h"
#include "tests/support/TempDir.h"

namespace {

TqzDBGrid* gWatched = nullptr;
bool gSeenLocked = false, gSeenDisabled = false;
void WatchingInitializer(TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                         TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode, TqzTreeListColumn* AColumn,
                         TqzTreeListColumn* AActualColumn) {
  gSeenLocked = gWatched->RecordFollowingLocked();
  gSeenDisabled = gWatched->DataSet()->ControlsDisabled();
  InitializeDBTreeListDataItem(ALink, AItem, AControl, ANode, AColumn, AActualColumn);
}

class DBGridLink : public ::testing::Test {
 protected:
  DBGridLink() {
    SetFormatSettings(TFormatSettings::German());
    form = new TForm(Application);
    form->SetBounds(0, 0, 800, 400);
    source = new TDataSource(form);
    ds = new TqzMemData(form);
    AddField<TIntegerField>(ds, form, "Id");
    AddField<TStringField>(ds, form, "City", 20);
    AddField<TStringField>(ds, form, "Aktiv", 1);
    picture = AddField<TGraphicField>(ds, form, "Bild");
    note = AddField<TMemoField>(ds, form, "Note");
    AddField<TFloatField>(ds, form, "Amount");
    ds->Open();
    TBitmap bmp;
    bmp.SetSize(5, 3);
    pictureBytes = bmp.SaveToBytes();
    const char* cities[] = {"Berlin", "Köln", "Berlin"};
    for (int i = 1; i <= 3; ++i) Add(i, cities[i - 1], i % 2 ? "1" : "0", "Notiz " + IntToStr(i), i * 2.5);
    ds->First();
    source->SetDataSet(ds);
    grid = new TqzDBGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 760, 300);
    Column(TqzDBTreeListColumn::StaticClass(), "Id");
    Column(TqzDBTreeListColumn::StaticClass(), "City");
    auto* check = static_cast<TqzDBTreeListCheckColumn*>(Column(TqzDBGridCheckColumn::StaticClass(), "Aktiv"));
    check->SetValueChecked("1");
    check->SetValueUnchecked("0");
    Column(TqzDBTreeListGraphicColumn::StaticClass(), "Bild");
    Column(TqzDBTreeListMemoColumn::StaticClass(), "Note");
    amount = Column(TqzDBTreeListColumn::StaticClass(), "Amount");
    amount->SetSummaryFooterType(cstSum);
    amount->SetSummaryFooterFormat("0.00");
    grid->SetShowSummaryFooter(true);
    grid->SetShowRowFooter(true);
    grid->SetPreviewFieldName("Note");
    grid->SetOptionsView(grid->GetOptionsView() + TqzDBGridOptionsView{edgoPreview});
    grid->SetDataSource(source);
    link = new TqzDBGridReportLink(form);
    link->SetComponent(grid);
  }
  ~DBGridLink() override {
    cells.reset();
    delete form;
  }

  void Add(int Id, const String& City, const String& Check, const String& Note, double Amount) {
    ds->Append();
    ds->FieldByName("Id")->SetAsInteger(Id);
    ds->FieldByName("City")->SetAsString(City);
    ds->FieldByName("Aktiv")->SetAsString(Check);
    picture->SetAsBytes(pictureBytes);
    note->SetAsString(Note);
    ds->FieldByName("Amount")->SetAsFloat(Amount);
    ds->Post();
  }
  TqzDBTreeListColumn* Column(TClass Class, const String& Field) {
    TqzDBTreeListColumn* c = grid->CreateColumnOfClass(static_cast<TqzDBTreeListColumnClass>(Class));
    c->SetFieldName(Field);
    return c;
  }
  void Build() {
    cells = std::make_unique<TqzReportCells>(link);
    link->ConstructReport(cells.get());
  }
  // Many records, and a grid that loads only the ones its window shows.
  void PartialGrid(int Records) {
    for (int i = 4; i <= Records; ++i) Add(i, "Bonn", "1", "", 1);
    grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
    ds->First();
  }
  int CurrentId() { return ds->FieldByName("Id")->AsInteger(); }

  TForm* form = nullptr;
  TDataSource* source = nullptr;
  TqzMemData* ds = nullptr;
  TGraphicField* picture = nullptr;
  TMemoField* note = nullptr;
  TBytes pictureBytes;
  TqzDBGrid* grid = nullptr;
  TqzDBTreeListColumn* amount = nullptr;
  TqzDBGridReportLink* link = nullptr;
  std::unique_ptr<TqzReportCells> cells;
};

TEST_F(DBGridLink, TheGridLinkHasItsOwnDefaultsAndIsRegisteredForTheGrid) {
  EXPECT_EQ(link->Options().Bits(), 0x260FFu) << "no node images, no state images, no tree lines";
  link->SetAutoNodesExpand(true);
  link->SetExpandLevel(2);
  EXPECT_EQ(link->ExpandLevel(), -1) << "the grid link reads -1 whatever was stored";
  link->SetOptions(TqzTreeListPaintOptions{});
  link->RestoreDefaults();
  EXPECT_EQ(link->Options(), qzDBGridLinkDefaultOptions);
  EXPECT_EQ(FindReportLinkClass(TqzDBGrid::StaticClass()), TqzDBGridReportLink::StaticClass());
}

TEST_F(DBGridLink, RecordRowsPrintTheDataAwareColumnKinds) {
  Build();
  TqzReportCell* root = cells->Cells();
  // Header row and band row repeat on every page: the root holds the three
  // records and the footer.
  ASSERT_EQ(root->GetCellCount(), 4);
  TqzReportCell* first = root->GetCell(0);
  EXPECT_EQ(TextOf(ItemOfColumn(first, 0)), "1");
  EXPECT_EQ(TextOf(ItemOfColumn(first, 1)), "Berlin");
  auto* check = dynamic_cast<TqzReportCellCheckImage*>(ItemOfColumn(first, 2));
  ASSERT_TRUE(check);
  EXPECT_TRUE(check->Checked());
  EXPECT_FALSE(dynamic_cast<TqzReportCellCheckImage*>(ItemOfColumn(root->GetCell(1), 2))->Checked());
  auto* graphic = dynamic_cast<TqzReportCellGraphic*>(ItemOfColumn(first, 3));
  ASSERT_TRUE(graphic);
  ASSERT_TRUE(graphic->Image()) << "the picture field's value";
  EXPECT_EQ(graphic->Image()->Width(), 5);
  auto* memo = dynamic_cast<TqzReportCellString*>(ItemOfColumn(first, 4));
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->GetText(), "Notiz 1");
  EXPECT_TRUE(memo->GetMultiline());
  EXPECT_EQ(TextOf(ItemOfColumn(first, 5)), "2,5");
  EXPECT_EQ(TextOf(first->GetDataItem(first->GetDataItemCount() - 1)), "Notiz 1") << "the preview";
  for (int i = 0; i < first->GetDataItemCount(); ++i)
    EXPECT_FALSE(dynamic_cast<TqzReportCellExpandButton*>(first->GetDataItem(i)) &&
                 dynamic_cast<TqzReportCellExpandButton*>(first->GetDataItem(i))->ShowButton());
  TqzReportCell* footer = root->GetCell(3);
  ASSERT_EQ(footer->GetDataItemCount(), 1);
  EXPECT_EQ(TextOf(footer->GetDataItem(0)), "15,00");
  ASSERT_TRUE(cells->HasHeader());
  TqzReportCell* headers = cells->GetHeaderCell()->GetCell(cells->GetHeaderCell()->GetCellCount() - 1);
  EXPECT_EQ(TextOf(headers->GetDataItem(1)), "City");
}

TEST_F(DBGridLink, GroupRowsPrintTheGroupedValueAndRowFootersCloseTheGroups) {
  grid->GetColumn(1)->SetGroupIndex(0);
  grid->FullExpand();
  Build();
  TqzReportCell* root = cells->Cells();
  // Berlin (1, 3) + its footer, Köln (2) + its footer, the footer.
  ASSERT_EQ(root->GetCellCount(), 8);
  TqzTreeListNode* berlin = grid->GetItem(0);
  ASSERT_TRUE(grid->IsGroupNode(berlin));
  TqzReportCell* groupRow = root->GetCell(0);
  ASSERT_EQ(groupRow->GetDataItemCount(), 2) << "its expand button and the group text";
  String expected;
  grid->GetNodeString(berlin, grid->GetColumn(1)->GetIndex(), expected);
  EXPECT_EQ(TextOf(groupRow->GetDataItem(1)), expected);
  EXPECT_NE(expected.find("Berlin"), String::npos);
  auto* button = dynamic_cast<TqzReportCellExpandButton*>(groupRow->GetDataItem(0));
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->ShowButton());
  EXPECT_TRUE(button->ButtonExpanded());
  EXPECT_EQ(groupRow->GetDataItem(1)->Left(), grid->LevelIndent());
  TqzReportCell* record = root->GetCell(1);
  EXPECT_EQ(TextOf(ItemOfColumn(record, 0)), "1");
  EXPECT_EQ(ItemOfColumn(record, 0)->Left(), grid->LevelIndent()) << "indented under its group";
  TqzReportCell* groupFooter = root->GetCell(3);
  ASSERT_EQ(groupFooter->GetCellCount(), 1);
  TqzReportCell* content = groupFooter->GetCell(0);
  ASSERT_EQ(content->GetDataItemCount(), 1) << "the summary column's cell";
  EXPECT_EQ(TextOf(content->GetDataItem(0)), "10,00") << "Berlin: 2,5 + 7,5";
}

TEST_F(DBGridLink, APartlyLoadedGridPrintsEveryRecordAndIsGivenBackAsItWas) {
  PartialGrid(60);
  const TqzDBGridOptionsDB before = grid->GetOptionsDB();
  ASSERT_LT(grid->GetAbsoluteCount(), 60) << "the grid loads its window only";
  ds->MoveBy(20);
  const int current = CurrentId();
  const int top = grid->GetTopIndex();
  // Watch the bracket from inside the build, through the item hook.
  gWatched = grid;
  gSeenLocked = gSeenDisabled = false;
  DBTreeListDataItemInitializer = WatchingInitializer;
  Build();
  DBTreeListDataItemInitializer = InitializeDBTreeListDataItem;
  EXPECT_TRUE(gSeenLocked) << "the grid did not follow the record moves of the build";
  EXPECT_TRUE(gSeenDisabled);
  EXPECT_EQ(link->PrintedNodes().size(), 60u) << "every record was printed";
  EXPECT_EQ(grid->GetOptionsDB(), before) << "the loading options are given back";
  EXPECT_EQ(CurrentId(), current) << "the data set is on the record it was on";
  EXPECT_EQ(grid->GetTopIndex(), top);
  EXPECT_FALSE(grid->RecordFollowingLocked());
  EXPECT_FALSE(ds->ControlsDisabled());
}

TEST_F(DBGridLink, AGridLoadingAllRecordsIsNotSwitched) {
  const int reloads = grid->ReloadCount();
  const TqzDBGridOptionsDB before = grid->GetOptionsDB();
  ds->Last();
  Build();
  EXPECT_EQ(grid->ReloadCount(), reloads);
  EXPECT_EQ(grid->GetOptionsDB(), before);
  EXPECT_EQ(CurrentId(), 3);
}

TEST_F(DBGridLink, AnInactiveDataSetKeepsNoRecordAndPrintsNothing) {
  ds->Close();
  EXPECT_NO_THROW(Build());
  EXPECT_EQ(link->PrintedNodes().size(), 0u);
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_FALSE(grid->RecordFollowingLocked());
}

// A failure while the grid switches to loading every record: the data set
// refuses to move on midway through the load.
TEST_F(DBGridLink, AFailedSwitchToFullLoadingRestoresEverythingTheBracketTook) {
  PartialGrid(40);
  const TqzDBGridOptionsDB before = grid->GetOptionsDB();
  ds->MoveBy(2);
  const int current = CurrentId();
  int calls = 0;
  bool armed = false;
  ds->SetAfterScroll(TDataSetNotifyEvent::Function(
      [&](TDataSet*) {
        if (armed && ++calls == 20) {
          armed = false;
          throw Exception("Der Datensatz kann nicht gelesen werden");
        }
      },
      this));
  armed = true;
  String failure;
  try {
    Build();
  } catch (const Exception& e) {
    failure = e.Message();
  }
  EXPECT_EQ(failure, "Der Datensatz kann nicht gelesen werden") << "the failure reaches the caller";
  EXPECT_FALSE(armed) << "the load failed midway (" << calls << " records read)";
  EXPECT_EQ(grid->GetOptionsDB(), before) << "the loading mode";
  EXPECT_FALSE(ds->ControlsDisabled()) << "the data set's controls";
  EXPECT_FALSE(grid->RecordFollowingLocked()) << "the record-following lock";
  EXPECT_EQ(CurrentId(), current) << "the kept record";
  EXPECT_FALSE(link->InBuildBracket());
  // The grid follows its records again.
  ds->Next();
  TqzDBTreeListNode* focused = dynamic_cast<TqzDBTreeListNode*>(grid->FocusedNode());
  ASSERT_TRUE(focused);
  EXPECT_EQ(VarToStr(grid->GetNodeVariant(focused, 0)), IntToStr(CurrentId()));
}

// A switch that fails after the kept record has gone: the stale bookmark is
// not gone to, and the switch's own failure is what the caller hears.
class DeletingGridLink : public TqzDBGridReportLink {
 public:
  using TqzDBGridReportLink::TqzDBGridReportLink;
  void SetFullLoadMode() override {
    TqzDBGridReportLink::SetFullLoadMode();
    DBGrid()->DataSource()->DataSet()->Delete();
    throw Exception("Umschalten fehlgeschlagen");
  }
};

TEST_F(DBGridLink, AKeptRecordThatIsGoneIsNotGoneTo) {
  PartialGrid(10);
  const TqzDBGridOptionsDB before = grid->GetOptionsDB();
  ds->MoveBy(3);
  auto* deleting = new DeletingGridLink(form);
  deleting->SetComponent(grid);
  cells = std::make_unique<TqzReportCells>(deleting);
  String failure;
  try {
    deleting->ConstructReport(cells.get());
  } catch (const Exception& e) {
    failure = e.Message();
  }
  EXPECT_EQ(failure, "Umschalten fehlgeschlagen") << "the switch's own failure reaches the caller";
  EXPECT_EQ(ds->RecordCount(), 9);
  EXPECT_EQ(grid->GetOptionsDB(), before);
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_FALSE(grid->RecordFollowingLocked());
}

}  // namespace

// --- over a live query --------------------------------------------------------------------

namespace {

// The application's result grid over a Firebird query in grid mode: the
// query fetches on demand and the grid loads only its window of records.
class FbDBGridLink : public AppDbTest {
 protected:
  void SetUp() override {
    OpenDatabase({"create table T (ID integer not null primary key, NAME varchar(30))",
                  "insert into T (ID, NAME) with recursive r (n) as (select 1 from rdb$database union all "
                  "select n + 1 from r where n < 200) select n, 'Zeile ' || n from r"});
    form = new TForm(Application);
    form->SetBounds(0, 0, 600, 300);
    source = new TDataSource(form);
    q = NewQuery("select ID, NAME from T order by ID");
    q->Open();
    source->SetDataSet(q.get());
    grid = new TqzDBGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 560, 250);
    for (const char* f : {"ID", "NAME"}) grid->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass())->SetFieldName(f);
    grid->SetOptionsDB(grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
    grid->SetDataSource(source);
    link = new TqzDBGridReportLink(form);
    link->SetComponent(grid);
  }
  void TearDown() override {
    cells.reset();
    delete form;
    q.reset();
    AppDbTest::TearDown();
  }
  TForm* form = nullptr;
  TDataSource* source = nullptr;
  std::unique_ptr<TQuery> q;
  TqzDBGrid* grid = nullptr;
  TqzDBGridReportLink* link = nullptr;
  std::unique_ptr<TqzReportCells> cells;
};

TEST_F(FbDBGridLink, TheWholeResultIsPrintedAndTheGridStaysInGridMode) {
  ASSERT_LT(grid->GetAbsoluteCount(), 200);
  q->MoveBy(50);
  ASSERT_EQ(q->FieldByName("ID")->AsInteger(), 51);
  const TqzDBGridOptionsDB before = grid->GetOptionsDB();
  cells = std::make_unique<TqzReportCells>(link);
  link->ConstructReport(cells.get());
  ASSERT_EQ(link->PrintedNodes().size(), 200u);
  EXPECT_EQ(TextOf(ItemOfColumn(cells->Cells()->GetCell(199), 1)), "Zeile 200");
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 51) << "the query is on its record again";
  EXPECT_EQ(grid->GetOptionsDB(), before);
  EXPECT_LT(grid->GetAbsoluteCount(), 200) << "back in grid mode";
  q->Next();
  EXPECT_EQ(VarToStr(grid->GetNodeVariant(grid->FocusedNode(), 0)), "52") << "the grid follows the query again";
}

}  // namespace

namespace {

// The footer of the exact columns of ExactFooterTable.h, printed to a file and
// read back as text: the printed texts are the grid's, every digit of sums
// past the 64-bit range, an average at its column's places and four more, and
// a display format's rounding.
class FbExactFooterLink : public AppDbTest {
 protected:
  void SetUp() override {
    OpenDatabase({kExactFooterTable});
    for (int i = 0; i < 3; ++i) NewQuery(ExactFooterInsert(i))->ExecSQL();
    SetPrinterBackend(&fake);
    fake.AddPrinter("Laser", true);
    delete SetPrinter(nullptr);
    form = new TForm(Application);
    form->SetBounds(0, 0, 1000, 300);
    source = new TDataSource(form);
    q = NewQuery("select * from E order by ID");
    q->Open();
    source->SetDataSet(q.get());
    grid = new TqzDBGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 960, 250);
    const struct {
      const char* field;
      TqzSummaryType type;
      const char* format;
    } columns[] = {{"BIG", cstSum, ""}, {"N4", cstAvg, ""}, {"D2", cstSum, "#,##0.00"}, {"F", cstAvg, "0.000"}};
    for (const auto& c : columns) {
      TqzDBTreeListColumn* column = grid->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass());
      column->SetFieldName(c.field);
      column->SetWidth(230);
      column->SetSummaryFooterType(c.type);
      column->SetSummaryFooterFormat(c.format);
    }
    grid->SetShowSummaryFooter(true);
    grid->SetDataSource(source);
    link = new TqzDBGridReportLink(form);
    link->SetComponent(grid);
    printer.AddLink(link);
  }
  void TearDown() override {
    printer.RemoveLink(link);
    delete form;
    q.reset();
    delete SetPrinter(nullptr);
    SetPrinterBackend(nullptr);
    AppDbTest::TearDown();
  }
  TFakePrinterBackend fake;
  TqzComponentPrinter printer;
  TForm* form = nullptr;
  TDataSource* source = nullptr;
  std::unique_ptr<TQuery> q;
  TqzDBGrid* grid = nullptr;
  TqzDBGridReportLink* link = nullptr;
};

TEST_F(FbExactFooterLink, ThePrintedFooterKeepsEveryDigitOfTheGrids) {
  const std::vector<String> footer = {"18446744073709551609", "614891469123651,72043333", "184.467.440.737.095.516,15",
                                      "0,150"};
  for (int c = 0; c < 4; ++c) {
    String text;
    grid->GetFooterCellText(nullptr, c, -1, text);
    EXPECT_EQ(text, footer[static_cast<size_t>(c)]) << "the grid's own footer";
  }
  const String pdf = MakeTestDir("exactfooter") + "/summen.pdf";
  TqzPrintDlgData d;
  printer.InitializePrintDlgData(link, d);
  d.DialogData.PrintToFile = true;
  d.DialogData.FileName = pdf;
  ASSERT_TRUE(printer.Print(false, &d, link));
  printer.FinalizePrintDlgData(link, d);
  const String txt = pdf + ".txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::ifstream in(txt);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const String& t : footer) EXPECT_NE(text.find(t), std::string::npos) << t << " in:\n" << text;
}

}  // namespace

namespace {

// The data-aware tree list's own link: the tree list link's defaults, no
// loading switch, and never node images.
TEST_F(DBGridLink, TheDataAwareTreeListLinkPrintsNoNodeImagesAndSwitchesNothing) {
  auto* own = new TqzDBTreeListControlReportLink(form);
  own->SetComponent(grid);
  EXPECT_EQ(own->Options(), qzTLLinkDefaultOptions);
  EXPECT_FALSE(own->NeedsFullLoad());
  TImageList images(form, 16, 16);
  TBitmap b;
  b.SetSize(16, 16);
  images.Add(&b, nullptr);
  grid->SetImages(&images);
  const int reloads = grid->ReloadCount();
  cells = std::make_unique<TqzReportCells>(own);
  own->ConstructReport(cells.get());
  EXPECT_EQ(grid->ReloadCount(), reloads);
  TqzReportCell* first = cells->Cells()->GetCell(0);
  for (int i = 0; i < first->GetDataItemCount(); ++i) {
    auto* g = dynamic_cast<TqzReportCellGraphic*>(first->GetDataItem(i));
    EXPECT_FALSE(g && g->ImageList() == &images) << "item " << i;
  }
  EXPECT_EQ(TextOf(ItemOfColumn(first, 0)), "1") << "the first cell right after the buttons";
  grid->SetImages(nullptr);
}

}  // namespace

namespace {

TEST_F(DBGridLink, ADataAwareImageColumnPrintsItsPicturesAlsoFromAReportFile) {
  auto* symbol = static_cast<TqzDBTreeListImageColumn*>(Column(TqzDBTreeListImageColumn::StaticClass(), "City"));
  TImageList* red = SolidImageList(form, TColor(0x0000FF));
  symbol->SetImages(red);
  symbol->Values()->Add("Berlin");
  symbol->ImageIndexes()->Add("1");
  symbol->SetShowDescription(true);  // the picture beside the city's name
  link->SetShrinkToPageWidth(true);  // as the application prints: every column on the page
  link->Rebuild();
  const int berlin = RedPixelsOnFirstPage(link);
  EXPECT_GT(berlin, 0);
  symbol->Values()->Add("Köln");
  symbol->ImageIndexes()->Add("0");
  link->Rebuild();
  EXPECT_GT(RedPixelsOnFirstPage(link), berlin) << "the Köln row too";
  const int all = RedPixelsOnFirstPage(link);
  const TBytes bytes = link->SaveReportData();
  TqzDBGridReportLink loaded(nullptr);
  loaded.LoadReportData(bytes.data(), bytes.size());
  symbol->SetImages(nullptr);
  delete red;
  EXPECT_EQ(RedPixelsOnFirstPage(&loaded), all);
}

}  // namespace
