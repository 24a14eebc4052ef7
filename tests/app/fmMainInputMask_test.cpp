// The input mask page on a real database: the delayed opening of the chosen
// table, its columns by field kind, the filter of the database layer (and a
// bad one reported without leaving the page unusable), editing through the
// navigator, and the automatic column width.
#include "MainWindowDbFixture.h"

namespace {

class InputMaskTest : public MainWindowDbTest {
 protected:
  void SetUp() override {
    MainWindowDbTest::SetUp();
    Open({"create table KUNDEN (ID integer not null primary key, NAME varchar(20), ORT varchar(20))",
          "insert into KUNDEN values (1, 'Meier', 'Bern')", "insert into KUNDEN values (2, 'Huber', 'Chur')",
          "insert into KUNDEN values (3, 'Keller', 'Bern')",
          "create table ARTEN (ID integer not null primary key, TAG date, ZEIT time, STEMPEL timestamp, "
          "NOTIZ blob sub_type text, BILD blob, NAME varchar(10))",
          "create table AA (N integer)", "create table BB (N integer)", "create table CC (N integer)",
          "create table \"kleinschrift\" (ID integer not null primary key, TXT varchar(5))",
          "insert into \"kleinschrift\" values (1, 'x')"});
    form->tbMaster->SetAfterOpen(TDataSetNotifyEvent::Function([this](TDataSet*) { ++opens; }, this));
  }
  // Chooses a table as the user does and lets the delay run out.
  void Choose(const String& Name) {
    form->cbTableNames->SetItemIndex(form->cbTableNames->Items()->IndexOf(Name));
    form->cbTableNamesChange(form->cbTableNames);
    clock.Advance(300);
    Pump();
  }
  std::vector<String> ColumnFields() const {
    std::vector<String> names;
    for (int i = 0; i < form->qzDBGrid->GetColumnCount(); ++i) names.push_back(form->qzDBGrid->GetColumn(i)->FieldName());
    return names;
  }
  std::vector<String> Names() {
    std::vector<String> names;
    TTable* t = form->tbMaster;
    for (t->First(); !t->Eof(); t->Next()) names.push_back(t->FieldByName("NAME")->AsString());
    return names;
  }

  int opens = 0;
};

TEST_F(InputMaskTest, PageLayoutNavigatorAndGridOptions) {
  EXPECT_EQ(form->cbTableNames->Parent(), form->paTabEditTop);
  EXPECT_EQ(form->paTabEditTop->Parent(), form->tsTabEdit);
  EXPECT_EQ(form->cbTableNames->Style(), csDropDownList);
  EXPECT_EQ(form->cbTableNames->DropDownCount(), 30);
  EXPECT_TRUE(form->cbTableNames->Enabled()) << "enabled while connected";
  EXPECT_EQ(form->sbFilter->Caption(), "Go!");
  EXPECT_EQ(form->cbAutoWidth->Caption(), "Autom. Spaltenbreite");
  EXPECT_EQ(form->DBNavigator1->DataSource(), form->dsMaster);
  EXPECT_EQ(Lines(form->DBNavigator1->Hints()),
            (std::vector<String>{"First (erster Record)", "Prior (vorhergehender Record)", "Next (nächster Record)",
                                 "Last (letzter Record)", "Insert (neuer Record)", "Delete ", "Edit", "Save",
                                 "Cancel", "Refresh"}));
  EXPECT_EQ(form->DBNavigator1->Buttons(nbNext)->Hint(), "Next (nächster Record)");
  EXPECT_EQ(form->dsMaster->DataSet(), form->tbMaster);
  EXPECT_EQ(form->tbMaster->DatabaseName(), "_DataBase_");
  EXPECT_EQ(form->qzDBGrid->DataSource(), form->dsMaster);
  EXPECT_EQ(form->qzDBGrid->Align(), alClient);
  EXPECT_EQ(form->qzDBGrid->GetOptionsDB(),
            (TqzDBGridOptionsDB{edgoCanAppend, edgoCancelOnExit, edgoCanDelete, edgoCanInsert, edgoCanNavigation,
                                edgoConfirmDelete, edgoUseBookmarks}));
  EXPECT_EQ(form->qzDBGrid->GetOptionsView(), (TqzDBGridOptionsView{edgoBandHeaderWidth, edgoIndicator, edgoUseBitmap}));
  EXPECT_EQ(form->qzDBGrid->GetOptionsBehavior(),
            (TqzDBGridOptionsBehavior{edgoAutoSort, edgoDragScroll, edgoEditing, edgoEnterShowEditor,
                                      edgoImmediateEditor, edgoMouseScroll, edgoTabs, edgoTabThrough,
                                      edgoVertThrough}));
  EXPECT_EQ(form->tiTableSelect->Interval(), 300u);
  EXPECT_FALSE(form->tiTableSelect->Enabled());
  EXPECT_FALSE(form->tbMaster->Active());
  EXPECT_EQ(form->qzDBGrid->GetColumnCount(), 0);

  form->mDCloseDB->Click();
  EXPECT_FALSE(form->cbTableNames->Enabled());
}

TEST_F(InputMaskTest, KeysThroughFiveNamesWithinTheDelayOpenOnlyTheLast) {
  ShowPage(form->tsTabEdit);
  form->cbTableNames->SetFocus();
  Pump();
  ASSERT_TRUE(form->cbTableNames->Focused());
  for (int i = 0; i < 5; ++i) {
    Key(VK_DOWN);
    clock.Advance(50);
    Pump();
  }
  EXPECT_EQ(form->cbTableNames->ItemIndex(), 4);  // Aa, Arten, Bb, Cc, Kleinschrift
  EXPECT_EQ(opens, 0);
  clock.Advance(249);
  Pump();
  EXPECT_EQ(opens, 0) << "300 ms after the last change, not the first";
  clock.Advance(1);
  Pump();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(form->tbMaster->TableName(), "\"kleinschrift\"");
  EXPECT_EQ(ColumnFields(), (std::vector<String>{"ID", "TXT"}));
  clock.Advance(1000);
  Pump();
  EXPECT_EQ(opens, 1) << "one shot";
  EXPECT_FALSE(form->tiTableSelect->Enabled());
}

TEST_F(InputMaskTest, ColumnsFollowTheFieldKindsAndNoSelectionLeavesNone) {
  Choose("Arten");
  ASSERT_TRUE(form->tbMaster->Active());
  ASSERT_EQ(ColumnFields(), (std::vector<String>{"ID", "TAG", "ZEIT", "STEMPEL", "NOTIZ", "BILD", "NAME"}));
  const TqzDBGrid* grid = form->qzDBGrid;
  EXPECT_TRUE(grid->GetColumn(1)->InheritsFrom(TqzDBGridDateColumn::StaticClass()));
  EXPECT_TRUE(grid->GetColumn(2)->InheritsFrom(TqzDBGridMaskColumn::StaticClass())) << "a time is text";
  EXPECT_TRUE(grid->GetColumn(3)->InheritsFrom(TqzDBGridDateColumn::StaticClass()));
  EXPECT_TRUE(grid->GetColumn(4)->InheritsFrom(TqzDBGridButtonColumn::StaticClass())) << "memo";
  EXPECT_TRUE(grid->GetColumn(5)->InheritsFrom(TqzDBGridButtonColumn::StaticClass())) << "blob";

  form->cbTableNames->SetItemIndex(-1);
  form->cbTableNamesChange(form->cbTableNames);
  clock.Advance(300);
  Pump();
  EXPECT_FALSE(form->tbMaster->Active());
  EXPECT_EQ(form->qzDBGrid->GetColumnCount(), 0);
}

TEST_F(InputMaskTest, FilterRestrictsTheRowsAndANewTableOpensUnfiltered) {
  Choose("Kunden");
  EXPECT_EQ(Names(), (std::vector<String>{"Meier", "Huber", "Keller"}));
  form->edFilter->SetText("ORT = 'Bern'");
  form->sbFilter->Click();
  EXPECT_TRUE(form->tbMaster->Filtered());
  EXPECT_EQ(form->tbMaster->Filter(), "ORT = 'Bern'");
  EXPECT_EQ(Names(), (std::vector<String>{"Meier", "Keller"}));

  // Enter in the edit acts as the button and is swallowed.
  form->edFilter->SetText("NAME = 'Huber'");
  WideChar enter = '\r';
  form->edFilterKeyPress(form->edFilter, enter);
  EXPECT_EQ(enter, 0);
  EXPECT_EQ(Names(), (std::vector<String>{"Huber"}));
  WideChar other = 'x';
  form->edFilterKeyPress(form->edFilter, other);
  EXPECT_EQ(other, 'x');

  // An empty expression shows every row.
  form->edFilter->SetText("");
  form->sbFilter->Click();
  EXPECT_TRUE(form->tbMaster->Filtered());
  EXPECT_EQ(Names().size(), 3u);

  form->edFilter->SetText("ORT = 'Chur'");
  form->sbFilter->Click();
  Choose("Arten");
  Choose("Kunden");
  EXPECT_FALSE(form->tbMaster->Filtered());
  EXPECT_EQ(form->tbMaster->Filter(), "");
  EXPECT_EQ(form->edFilter->Text(), "ORT = 'Chur'") << "the text stays for the next Go!";
  EXPECT_EQ(Names().size(), 3u);
}

TEST_F(InputMaskTest, ABadFilterIsReportedAndShowsEveryRowAgain) {
  Choose("Kunden");
  form->edFilter->SetText("ORT = 'Bern'");
  form->sbFilter->Click();
  ASSERT_EQ(Names().size(), 2u);
  for (const char* bad : {"ORT = ", "ORT = 'Bern", "(ORT = 'Bern'", "NICHTDA = 1",
                          "ORT = 'x'; delete from KUNDEN", "ID = 'zwei'"}) {
    SCOPED_TRACE(bad);
    presenter.ClearRequests();
    form->edFilter->SetText(bad);
    form->sbFilter->Click();
    EXPECT_EQ(Messages(), std::vector<String>{"Der Filter konnte nicht gesetzt werden."});
    EXPECT_FALSE(form->tbMaster->Filtered());
    EXPECT_EQ(form->tbMaster->Filter(), "");
    EXPECT_TRUE(form->tbMaster->Active());
    EXPECT_EQ(Names(), (std::vector<String>{"Meier", "Huber", "Keller"}));
  }
  EXPECT_EQ(Rows("select count(*) from KUNDEN"), std::vector<String>{"3"}) << "never run as SQL";
  // The page is as usable as before.
  presenter.ClearRequests();
  form->edFilter->SetText("ORT = 'Chur'");
  form->sbFilter->Click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Names(), std::vector<String>{"Huber"});
}

TEST_F(InputMaskTest, TheNavigatorMovesEditsAndPostsIntoTheDatabase) {
  Choose("Kunden");
  form->edFilter->SetText("ORT = 'Bern'");
  form->sbFilter->Click();
  TDBNavigator* nav = form->DBNavigator1;
  nav->BtnClick(nbFirst);
  nav->BtnClick(nbNext);
  EXPECT_EQ(form->tbMaster->FieldByName("NAME")->AsString(), "Keller");
  nav->BtnClick(nbEdit);
  ASSERT_EQ(form->tbMaster->State(), dsEdit);
  form->tbMaster->FieldByName("NAME")->SetAsString("Kellerhals");
  nav->BtnClick(nbPost);
  EXPECT_EQ(form->tbMaster->State(), dsBrowse);
  EXPECT_EQ(Rows("select NAME from KUNDEN where ID = 3"), std::vector<String>{"Kellerhals"});

  nav->BtnClick(nbInsert);
  form->tbMaster->FieldByName("ID")->SetAsInteger(4);
  form->tbMaster->FieldByName("NAME")->SetAsString("Vogt");
  form->tbMaster->FieldByName("ORT")->SetAsString("Bern");
  nav->BtnClick(nbPost);
  EXPECT_EQ(Rows("select NAME from KUNDEN where ID = 4"), std::vector<String>{"Vogt"});

  presenter.Answer(mrOk);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(Rows("select count(*) from KUNDEN"), std::vector<String>{"3"});
}

TEST_F(InputMaskTest, ATableOpensWhateverTheCaseOfItsName) {
  ASSERT_NE(form->cbTableNames->Items()->IndexOf("Kleinschrift"), -1);
  Choose("Kleinschrift");
  ASSERT_TRUE(form->tbMaster->Active());
  EXPECT_EQ(form->tbMaster->FieldByName("TXT")->AsString(), "x");
  form->tbMaster->Edit();
  form->tbMaster->FieldByName("TXT")->SetAsString("y");
  form->tbMaster->Post();
  EXPECT_EQ(Rows("select TXT from \"kleinschrift\""), std::vector<String>{"y"});
}

TEST_F(InputMaskTest, ATableThatCannotBeOpenedIsReportedAndLeavesNoColumns) {
  Choose("Kunden");
  ASSERT_EQ(form->qzDBGrid->GetColumnCount(), 3);
  form->cbTableNames->Items()->Add("Weg");  // listed, but gone from the database
  Choose("Weg");
  EXPECT_FALSE(form->tbMaster->Active());
  EXPECT_EQ(form->qzDBGrid->GetColumnCount(), 0);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_NE(presenter.Requests()[0].Text.find("WEG"), String::npos) << presenter.Requests()[0].Text;
  Choose("Kunden");
  EXPECT_EQ(form->qzDBGrid->GetColumnCount(), 3);
}

TEST_F(InputMaskTest, AutoWidthFollowsTheCheckBox) {
  form->cbAutoWidth->SetChecked(true);
  EXPECT_TRUE(form->qzDBGrid->GetOptions().Contains(egoAutoWidth));
  EXPECT_TRUE(form->qzDBGrid->IsAutoWidth());
  form->cbAutoWidth->SetChecked(false);
  EXPECT_FALSE(form->qzDBGrid->GetOptions().Contains(egoAutoWidth));
}

}  // namespace
