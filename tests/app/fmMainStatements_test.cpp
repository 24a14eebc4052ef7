// Building statements from the lists beside the SQL editor on a real
// database: the field list of a clicked table with its type texts, double
// clicks and drops into empty and non-empty editors, table names quoted only
// where the catalogue needs it, and a real drag from the field list.
#include "MainWindowDbFixture.h"

namespace {

class StatementListsTest : public MainWindowDbTest {
 protected:
  void SetUp() override {
    MainWindowDbTest::SetUp();
    Open({"create table KUNDE (ID integer not null primary key, NAME varchar(20), ORT varchar(30))",
          "create table TYPEN (I integer, S smallint, V varchar(12), C char(5), D double precision, "
          "DA date, T time, TS timestamp, M blob sub_type text, B blob, N numeric(9,2), G bigint)",
          "create table \"Order Items\" (NR integer)", "create table \"kunde\" (NR integer)",
          "create table \"A\"\"; drop table KUNDE; --\" (NR integer)",
          "create table POSTEN (\"Order Date\" date, \"kleinfeld\" integer, NAME varchar(10))"});
    editor = form->SQLEditor();
  }
  void SelectTable(const String& Name) {
    form->lbTabls->SetItemIndex(form->lbTabls->Items()->IndexOf(Name));
    form->lbTablsClick(form->lbTabls);
  }
  void SelectFields(std::initializer_list<int> Indexes) {
    form->lbFields->ClearSelection();
    for (int i : Indexes) form->lbFields->SetSelected(i, true);
  }
  // The item of that text, or of a field of that name.
  static int IndexOf(const TListBox* List, const String& Item) {
    for (int i = 0; i < List->Items()->Count(); ++i)
      if (List->Items()->Strings(i) == Item || List->Items()->Strings(i).starts_with(Item + " ")) return i;
    return -1;
  }
  void DoubleClick(TListBox* List, const String& Item) {
    List->SetItemIndex(IndexOf(List, Item));
    form->lbSQL_DblClick(List);
  }
  void Drop(TListBox* List) {
    bool accept = false;
    form->meSqlDragOver(editor, List, 0, 0, dsDragMove, accept);
    ASSERT_TRUE(accept);
    form->meSQLDragDrop(editor, List, 0, 0);
  }

  tMyMemo* editor = nullptr;
};

TEST_F(StatementListsTest, PanelLayoutAndFixedWords) {
  EXPECT_EQ(form->paSelTabs->Width(), 187);
  EXPECT_EQ(form->paSelTabs->BorderWidth(), 4);
  EXPECT_FALSE(form->paSelTabs->Visible());
  EXPECT_EQ(Lines(form->lbSqlComands->Items()),
            (std::vector<String>{"select", "delete", "insert into", "update", "from", "inner join", "left outer join",
                                 "where ", "group by", "order by"}));
  EXPECT_EQ(form->lbSqlComands->Columns(), 2);
  EXPECT_EQ(form->lbSqlComands->Height(), 71);
  EXPECT_EQ(form->lbTabls->Height(), 160);
  EXPECT_TRUE(form->lbFields->MultiSelect());
  EXPECT_EQ(form->lbFields->Align(), alClient);
  for (TListBox* list : {form->lbSqlComands, form->lbTabls, form->lbFields}) {
    EXPECT_EQ(list->Parent(), form->paSelTabs);
    EXPECT_EQ(list->DragMode(), dmAutomatic);
  }
  EXPECT_FALSE(form->cbSort->Checked());
  EXPECT_EQ(form->cbSort->Caption(), "Sortieren");
  EXPECT_TRUE(form->cbUseTabNames->Checked());
  EXPECT_EQ(form->cbUseTabNames->Caption(), "Mit TabName");
  EXPECT_EQ(form->tbGefFields->DatabaseName(), "_DataBase_");
  EXPECT_NE(form->lbTabls->Items()->IndexOf("Kunde"), -1) << "filled by the open";
}

TEST_F(StatementListsTest, FieldItemsNameTheTypeAndASizeOtherThanNought) {
  SelectTable("Typen");
  // Text sizes are the declared lengths in characters, whatever bytes the connection needs.
  EXPECT_EQ(Lines(form->lbFields->Items()),
            (std::vector<String>{"*", "I Integer", "S SmallInt", "V String (12)", "C String (5)", "D Float",
                                 "Da Date", "T Time", "Ts DateTime", "M Memo", "B BLOB", "N BCD (2)",
                                 "G Unbekannt"}));
  EXPECT_FALSE(form->tbGefFields->Active()) << "opened only to read the fields";

  // The platform's kinds that no Firebird column gives.
  struct Case {
    TFieldType type;
    const char* text;
  } cases[] = {{ftWord, "Word"},          {ftBoolean, "Boolean"},       {ftCurrency, "Currency"},
               {ftBytes, "Bytes"},        {ftVarBytes, "VarBytes"},     {ftAutoInc, "AutoInc"},
               {ftGraphic, "Graphic"},    {ftFmtMemo, "FmtMeno"},       {ftParadoxOle, "ParadoxOLE"},
               {ftDBaseOle, "dBASEOLE"},  {ftTypedBinary, "TypedBinary"}, {ftWideString, "Unbekannt"}};
  for (const auto& c : cases) EXPECT_EQ(TfmMainForm::FieldTypeText(c.type), c.text);
}

TEST_F(StatementListsTest, ATableThatCannotBeOpenedKeepsTheFieldsBefore) {
  SelectTable("Kunde");
  const std::vector<String> kunde{"*", "Id Integer", "Name String (20)", "Ort String (30)"};
  EXPECT_EQ(Lines(form->lbFields->Items()), kunde);
  form->lbTabls->Items()->Add("Fehlt");
  SelectTable("Fehlt");
  EXPECT_EQ(Lines(form->lbFields->Items()), kunde);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(StatementListsTest, SortingKeepsTheStarFirst) {
  SelectTable("Kunde");
  form->cbSort->SetChecked(true);
  SelectTable("Typen");
  const std::vector<String> items = Lines(form->lbFields->Items());
  EXPECT_EQ(items.front(), "*");
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }));
}

TEST_F(StatementListsTest, DoubleClicksBuildStatements) {
  struct Case {
    const char* before;  // the editor's text, the caret at its end
    const char* list;    // "t" tables, "f" fields, "s" SQL words
    const char* item;
    bool useTabNames;
    const char* after;
  } cases[] = {
      {"", "t", "Kunde", true, "select * from Kunde "},
      {"select * from ", "t", "Kunde", true, "select * from Kunde "},
      {"", "f", "Name", true, "Select Kunde.Name "},
      {"", "f", "Name", false, "Select Name "},
      {"select Kunde.Id,", "f", "Ort", true, "select Kunde.Id,Kunde.Ort "},
      {"select ", "f", "*", true, "select Kunde.* "},
      {"select * from Kunde ", "s", "where ", true, "select * from Kunde where  "},
      {"", "s", "select", true, "select "},
      {"", "t", "Order items", true, "select * from \"Order Items\" "},
      {"", "t", "A\"; drop table kunde; --", true, "select * from \"A\"\"; drop table KUNDE; --\" "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + c.item);
    SelectTable("Kunde");
    form->cbUseTabNames->SetChecked(c.useTabNames);
    editor->SetText(c.before);
    editor->SetSelStart(static_cast<int>(editor->Text().size()));
    TListBox* list = *c.list == 't' ? form->lbTabls : *c.list == 'f' ? form->lbFields : form->lbSqlComands;
    DoubleClick(list, c.item);
    EXPECT_EQ(editor->Text(), c.after);
  }
  // The text goes over the editor's selection.
  editor->SetText("select X from Kunde");
  editor->SetSelStart(7);
  editor->SetSelLength(1);
  SelectTable("Kunde");
  DoubleClick(form->lbFields, "Ort");
  EXPECT_EQ(editor->Text(), "select Kunde.Ort  from Kunde");
}

TEST_F(StatementListsTest, AListNameReachesItsTableWhateverItsCase) {
  // Both "KUNDE" and "kunde" are listed as Kunde: the first one found wins.
  EXPECT_EQ(form->SqlTableName("Kunde"), "Kunde");
  EXPECT_EQ(form->SqlTableName("Order items"), "\"Order Items\"");
  EXPECT_EQ(form->SqlTableName("Typen"), "Typen");
  EXPECT_EQ(form->SqlTableName("Unbekannt"), "Unbekannt") << "not in the catalogue: as typed";
  EXPECT_EQ(form->SqlTableName("Weg mit \"x\""), "\"Weg mit \"\"x\"\"\"");
  EXPECT_EQ(form->SqlTableName(""), "");
}

TEST_F(StatementListsTest, FieldNamesAreQuotedWhereTheCatalogueNeedsIt) {
  SelectTable("Posten");
  ASSERT_EQ(Lines(form->lbFields->Items()),
            (std::vector<String>{"*", "Order date Date", "Kleinfeld Integer", "Name String (10)"}));
  editor->SetText("");
  DoubleClick(form->lbFields, "Order date");
  EXPECT_EQ(editor->Text(), "Select Posten.\"Order Date\" ");
  form->cbUseTabNames->SetChecked(false);
  SelectFields({2, 3});
  editor->SetText("");
  Drop(form->lbFields);
  EXPECT_EQ(editor->Text(), "Select \"kleinfeld\", Name ");
}

TEST_F(StatementListsTest, DropsBuildSelectListsAndInsertAtTheCaret) {
  SelectTable("Kunde");  // *, Id, Name, Ort
  SelectFields({2, 3});
  editor->SetText("");
  Drop(form->lbFields);
  EXPECT_EQ(editor->Text(), "Select Kunde.Name, Kunde.Ort ");

  form->cbUseTabNames->SetChecked(false);
  editor->SetText("");
  Drop(form->lbFields);
  EXPECT_EQ(editor->Text(), "Select Name, Ort ");

  form->cbUseTabNames->SetChecked(true);
  SelectFields({0});
  editor->SetText("select");
  editor->SetSelStart(6);
  Drop(form->lbFields);
  EXPECT_EQ(editor->Text(), "select Kunde.* ");

  // Another list gives its selected item as it stands; a table is quoted where needed.
  editor->SetText("x ");
  editor->SetSelStart(2);
  form->lbSqlComands->SetItemIndex(form->lbSqlComands->Items()->IndexOf("from"));
  Drop(form->lbSqlComands);
  form->lbTabls->SetItemIndex(form->lbTabls->Items()->IndexOf("Order items"));
  Drop(form->lbTabls);
  EXPECT_EQ(editor->Text(), "x from \"Order Items\" ");

  // The caret decides, not the drop point; nothing from elsewhere is accepted.
  editor->SetText("select  from Kunde");
  editor->SetSelStart(7);
  form->lbSqlComands->SetItemIndex(-1);
  Drop(form->lbSqlComands);
  EXPECT_EQ(editor->Text(), "select   from Kunde");
  bool accept = true;
  form->meSqlDragOver(editor, form->cbSort, 0, 0, dsDragMove, accept);
  EXPECT_FALSE(accept);
}

TEST_F(StatementListsTest, FieldsDraggedWithTheMouseLandInTheEditor) {
  ShowPage(form->tsSQL);
  form->sbSQLTab->Click();
  ASSERT_TRUE(form->paSelTabs->Visible());
  Pump();
  auto itemPoint = [](TListBox* list, int i) { return ScreenOf(list, 5, list->ItemRect(i).Top + 3); };
  Click(itemPoint(form->lbTabls, form->lbTabls->Items()->IndexOf("Kunde")));
  ASSERT_EQ(Lines(form->lbFields->Items()).size(), 4u) << "the click listed the fields";
  clock.Advance(1000);
  Click(itemPoint(form->lbFields, 1));
  clock.Advance(1000);
  InputKey(VK_CONTROL, true);
  Click(itemPoint(form->lbFields, 3));
  InputKey(VK_CONTROL, false);
  Pump();
  ASSERT_EQ(form->lbFields->SelCount(), 2);
  clock.Advance(1000);
  Drag(itemPoint(form->lbFields, 3), ScreenOf(editor, 20, 20));
  EXPECT_EQ(editor->Text(), "Select Kunde.Id, Kunde.Ort ");
  EXPECT_TRUE(editor->Focused());

  // A double click on a table of an empty editor.
  editor->SetText("");
  clock.Advance(1000);
  const TPoint table = itemPoint(form->lbTabls, form->lbTabls->Items()->IndexOf("Typen"));
  Click(table);
  Click(table);
  EXPECT_EQ(editor->Text(), "select * from Typen ");
}

}  // namespace
