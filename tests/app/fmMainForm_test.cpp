// The main window built headless: its layout, the enabled states from the
// connection, result and history, the accelerators of the visible page, the
// grid options that follow the result's editability, and the SQL editor's paste;
// then the three forms as the program's start-up makes them.
#include "app/fmMain.h"

#include "app/fFieldInspector.h"
#include "app/fParams.h"
#include "app/fSearchReplace.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Graphics.h"
#include "tests/app/MainWindowDbFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

class MainFormTest : public MainWindowTest {
 protected:
  // Opens the window's own connection on a fresh embedded database with one table.
  void Connect() {
    MainWindowTest::Connect(
        "INTRBASE",
        CreateDatabase("main.fdb",
                       {"create table KUNDEN (ID integer not null primary key, NAME varchar(20))",
                        "insert into KUNDEN values (1, 'Meier')", "insert into KUNDEN values (2, 'Huber')",
                        "create table ARTEN (ID integer not null primary key, TAG date, ZEIT time, STEMPEL "
                        "timestamp, NOTIZ blob sub_type text, BILD blob, NAME varchar(10))"}));
    form->quSQL->SetDatabaseName("_DataBase_");
  }
  void OpenResult(bool live) {
    form->quSQL->SetRequestLive(live);
    form->quSQL->SQL()->SetText("select * from KUNDEN");
    form->quSQL->Open();
    form->UpdateControls();
  }

 public:
  // An AfterOpen that hides the ID field before the window's own handler.
  void HideId(TDataSet* DataSet) {
    DataSet->FieldByName("ID")->SetVisible(false);
    form->quSQLAfterOpen(DataSet);
  }
};

TEST_F(MainFormTest, LayoutAndMenus) {
  EXPECT_EQ(form->Caption(), "Halvenor Korvada");
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  ASSERT_EQ(form->PageControl->PageCount(), 4);
  std::vector<String> pages;
  for (int i = 0; i < 4; ++i) pages.push_back(form->PageControl->Pages(i)->Caption());
  EXPECT_EQ(pages, (std::vector<String>{"SQL ausführen", "Tabellenübersicht", "Eingabemaske", "Generatoren "}));
  EXPECT_EQ(form->PageControl->ActivePage(), form->tsSQL);
  EXPECT_FALSE(form->tsGenerator->TabVisible());
  EXPECT_FALSE(form->paSelTabs->Visible());
  EXPECT_TRUE(form->sbSqlPrint->Visible());

  std::vector<String> file;
  for (int i = 0; i < form->mDatei->Count(); ++i) file.push_back(form->mDatei->Items(i)->Caption());
  file.resize(9);
  EXPECT_EQ(file, (std::vector<String>{"&Alias öffnen", "Interbase &Datenbank öffnen",
                                       "&Remote Interbase Datenbank öffnen", "-", "&Datenbank schliessen", "-",
                                       "&Metadaten erstellen", "-", "&Ende"}));
  EXPECT_EQ(form->mDatei->Count(), 10 + RecentAliasCount);
  EXPECT_EQ(form->Info1->Caption(), "&Info");

  tMyMemo* editor = form->SQLEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Parent(), form->paSQLTop);
  EXPECT_EQ(editor->Font()->Name(), "Courier New");
  EXPECT_TRUE(editor->WordWrap());
  EXPECT_EQ(form->qzgSql->DataSource(), form->dsSQL);
  EXPECT_FALSE(form->qzgSql->OptionsDB().Contains(edgoLoadAllRecords));
  EXPECT_TRUE(form->qzgSql->OptionsDB().Contains(edgoCanNavigation));
  EXPECT_EQ(form->sbSQLCount->Caption(), "&Zählen") << "the page handler replaced the resource caption";
}

// What the shown window's client area holds, copied from the screen into a
// bitmap first filled with a colour the program never paints.
TBitmap* ShownClient(TForm* Form, TColor Unpainted) {
  auto* shot = new TBitmap();
  shot->SetSize(Form->ClientWidth(), Form->ClientHeight());
  shot->Canvas()->Brush()->SetColor(Unpainted);
  shot->Canvas()->FillRect(TRect(0, 0, shot->Width(), shot->Height()));
  EXPECT_TRUE(PrintWindow(Form->Handle(), shot->Canvas()->Handle(), PW_CLIENTONLY));
  return shot;
}

// The main window made on the pixel memory a window of its size left behind
// shows only pixels it painted, to its outermost rows and columns, and the
// same ones each time it is copied from the screen.
TEST_F(MainFormTest, TheShownWindowHoldsOnlyItsOwnPixelsToItsEdges) {
  const TColor leftover = clFuchsia, unpainted = TColor(0x030201);
  const TRect bounds = form->BoundsRect();
  delete form;
  form = nullptr;
  {
    TForm earlier(nullptr);
    earlier.SetBoundsRect(bounds);
    earlier.SetColor(leftover);
    earlier.Show();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> shot(ShownClient(&earlier, unpainted));
    ASSERT_EQ(shot->Canvas()->Pixels(0, 0), leftover);
  }
  Application->ProcessMessages();
  form = new TfmMainForm(nullptr);
  form->AfterConstruction();
  form->Show();
  Application->ProcessMessages();

  std::unique_ptr<TBitmap> first(ShownClient(form, unpainted)), second(ShownClient(form, unpainted));
  const int w = first->Width(), h = first->Height();
  ASSERT_GT(w, 4);
  ASSERT_GT(h, 4);
  int foreign = 0, changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = first->Canvas()->Pixels(x, y);
      if (c == leftover || c == unpainted) ++foreign;
      const bool edge = x < 2 || x >= w - 2 || y < 4 || y >= h - 4;
      if (edge && c != second->Canvas()->Pixels(x, y)) ++changed;
    }
  EXPECT_EQ(foreign, 0) << "pixels the window never painted";
  EXPECT_EQ(changed, 0) << "edge pixels that differ between two copies";
}

// The shown main window, after each change of its pages, panels, result and
// size, holds exactly what it holds when every window is painted anew. With
// KORVADA_PAINT_SCENES naming a folder, each picture is written there too
// (raw 32-bit rows after a line "width height") for comparing two builds.
TEST_F(MainFormTest, AfterEachChangeTheWindowShowsWhatItShowsPaintedAnew) {
  const TColor unpainted = TColor(0x030201);
  auto write = [](TBitmap* shot, const std::string& name) {
    const char* folder = std::getenv("KORVADA_PAINT_SCENES");
    if (!folder || !*folder) return;
    std::ofstream out(std::string(folder) + "/main-" + name + ".raw", std::ios::binary);
    out << shot->Width() << " " << shot->Height() << "\n";
    for (int y = 0; y < shot->Height(); ++y) {
      const Cardinal* row = GetBitmapScanLine(shot->Handle(), y);
      for (int x = 0; x < shot->Width(); ++x) {
        const Cardinal p = row[x] & 0xFFFFFF;
        out.write(reinterpret_cast<const char*>(&p), sizeof p);
      }
    }
  };
  auto scene = [&](const std::string& name, const std::function<void()>& change) {
    change();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> shown(ShownClient(form, unpainted));
    shown->SetPixelFormat(pf32bit);
    write(shown.get(), name);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> anew(ShownClient(form, unpainted));
    anew->SetPixelFormat(pf32bit);
    int differing = 0;
    TPoint first;
    for (int y = 0; y < shown->Height(); ++y) {
      const Cardinal* a = GetBitmapScanLine(shown->Handle(), y);
      const Cardinal* b = GetBitmapScanLine(anew->Handle(), y);
      for (int x = 0; x < shown->Width(); ++x)
        if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) && differing++ == 0) first = TPoint(x, y);
    }
    EXPECT_EQ(differing, 0) << name << ": first differing pixel at " << first.X << "," << first.Y;
  };
  form->Show();
  scene("shown", [] {});
  scene("result", [&] {
    Connect();
    OpenResult(true);
  });
  for (int i : {1, 2, 3, 0})
    scene("page" + std::to_string(i), [&] {
      form->PageControl->SetActivePage(form->PageControl->Pages(i));
      form->PageControlChange(form->PageControl);
    });
  scene("side-panel", [&] { form->sbSQLTabClick(form->sbSQLTab); });
  scene("side-panel-closed", [&] { form->sbSQLTabClick(form->sbSQLTab); });
  scene("word-wrap-off", [&] {
    form->cbZeilenumbruch->SetChecked(false);
    form->cbZeilenumbruchClick(form->cbZeilenumbruch);
  });
  scene("smaller", [&] { form->SetBounds(form->Left(), form->Top(), 640, 480); });
  scene("larger", [&] { form->SetBounds(form->Left(), form->Top(), 820, 640); });
}

TEST_F(MainFormTest, RecentAliasesAreReadAndWrittenBack) {
  delete form;
  WriteRecentAliases(GetWindowsUserName(), TRecentAliases{"DEMO", "", "LAGER"});
  form = new TfmMainForm(nullptr);
  form->AfterConstruction();
  EXPECT_EQ(form->mDAlias[0]->Caption(), "&1 DEMO");
  EXPECT_TRUE(form->mDAlias[0]->Visible());
  EXPECT_FALSE(form->mDAlias[1]->Visible());
  EXPECT_EQ(form->mDAlias[2]->Caption(), "&3 LAGER");
  form->UpdateRecentMenu("LAGER");
  delete form;
  form = nullptr;
  EXPECT_EQ(ReadRecentAliases(GetWindowsUserName())[0], "LAGER");

  // A window whose creation never ran leaves the stored list alone.
  delete new TfmMainForm(nullptr);
  EXPECT_EQ(ReadRecentAliases(GetWindowsUserName())[1], "DEMO");
  form = new TfmMainForm(nullptr);
}

TEST_F(MainFormTest, WithoutADatabaseEveryCommandThatNeedsOneIsDisabled) {
  for (TSpeedButton* b : {form->sbSQLRun, form->sbreplace, form->sbSQLTab, form->sbSqlPrint, form->sbSQLCount,
                          form->sbSQLExport, form->sbSQLPrev, form->spSQLNext})
    EXPECT_FALSE(b->Enabled()) << b->Name();
  EXPECT_FALSE(form->mDCloseDB->Enabled());
  EXPECT_FALSE(form->mDMetadaten->Enabled());
  EXPECT_EQ(form->laSQLDatenMenge->Caption(), "");
  form->sbSQLCountClick(form->sbSQLCount);
  EXPECT_TRUE(presenter.Requests().empty());
}

TEST_F(MainFormTest, HistoryButtonsFollowThePosition) {
  String text;
  form->History().Add("select 1 from rdb$database");
  form->History().Add("select 2 from rdb$database");
  form->UpdateControls();
  EXPECT_TRUE(form->sbSQLPrev->Enabled());
  EXPECT_FALSE(form->spSQLNext->Enabled());
  form->History().Back(text);
  form->UpdateControls();
  EXPECT_TRUE(form->sbSQLPrev->Enabled());
  EXPECT_TRUE(form->spSQLNext->Enabled());
  form->History().Back(text);
  form->UpdateControls();
  EXPECT_FALSE(form->sbSQLPrev->Enabled());
  EXPECT_TRUE(form->spSQLNext->Enabled());
}

TEST_F(MainFormTest, ConnectedAndResultStates) {
  Connect();
  form->UpdateControls();
  for (TSpeedButton* b : {form->sbSQLRun, form->sbreplace, form->sbSQLTab}) EXPECT_TRUE(b->Enabled()) << b->Name();
  for (TSpeedButton* b : {form->sbSqlPrint, form->sbSQLCount, form->sbSQLExport})
    EXPECT_FALSE(b->Enabled()) << b->Name();
  EXPECT_TRUE(form->mDCloseDB->Enabled());
  EXPECT_TRUE(form->mDMetadaten->Enabled());

  OpenResult(false);
  EXPECT_EQ(form->laSQLDatenMenge->Caption(), "R");
  for (TSpeedButton* b : {form->sbSqlPrint, form->sbSQLCount, form->sbSQLExport})
    EXPECT_TRUE(b->Enabled()) << b->Name();
  EXPECT_TRUE(form->qzgSql->OptionsView().Contains(edgoRowSelect));
  EXPECT_FALSE(form->qzgSql->OptionsView().Contains(edgoIndicator));
  for (auto o : {edgoCanAppend, edgoCanDelete, edgoCanInsert}) EXPECT_FALSE(form->qzgSql->OptionsDB().Contains(o));

  presenter.Answer(mrOk);
  form->sbSQLCountClick(form->sbSQLCount);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Text, "Die Ergebnismenge umfasst 2 Records");

  form->quSQL->Close();
  OpenResult(true);
  EXPECT_EQ(form->laSQLDatenMenge->Caption(), "R/W");
  EXPECT_FALSE(form->qzgSql->OptionsView().Contains(edgoRowSelect));
  EXPECT_TRUE(form->qzgSql->OptionsView().Contains(edgoIndicator));
  for (auto o : {edgoCanAppend, edgoCanDelete, edgoCanInsert}) EXPECT_TRUE(form->qzgSql->OptionsDB().Contains(o));

  form->quSQL->Close();
  form->Database->Close();
  form->UpdateControls();
  EXPECT_EQ(form->laSQLDatenMenge->Caption(), "");
  EXPECT_FALSE(form->sbSQLRun->Enabled());
}

TEST_F(MainFormTest, OnlyTheVisiblePagesButtonsCarryAccelerators) {
  struct Case {
    TTabSheet* TfmMainForm::*page;
    std::vector<String> captions;
  };
  for (const Case& c : std::vector<Case>{
           {&TfmMainForm::tsSQL, {"&Starten", "&Tabellen", "&Drucken", "&Zählen", "&vorh. Sql", "&nachf. Sql"}},
           {&TfmMainForm::tsTabRecords, {"Starten", "Tabellen", "Drucken", "Zählen", "vorh. Sql", "nachf. Sql"}},
           {&TfmMainForm::tsTabEdit, {"Starten", "Tabellen", "Drucken", "Zählen", "vorh. Sql", "nachf. Sql"}},
       }) {
    form->PageControl->SetActivePage(form->*c.page);
    form->PageControlChange(form->PageControl);
    EXPECT_EQ((std::vector<String>{form->sbSQLRun->Caption(), form->sbSQLTab->Caption(), form->sbSqlPrint->Caption(),
                                   form->sbSQLCount->Caption(), form->sbSQLPrev->Caption(),
                                   form->spSQLNext->Caption()}),
              c.captions)
        << (form->*c.page)->Name();
  }
  // The generator page leaves the captions as they were.
  form->tsGenerator->SetTabVisible(true);
  form->PageControl->SetActivePage(form->tsGenerator);
  form->PageControlChange(form->PageControl);
  EXPECT_EQ(form->sbSQLRun->Caption(), "Starten");
}

TEST_F(MainFormTest, WordWrapAndSidePanelToggle) {
  form->cbZeilenumbruch->SetChecked(false);
  form->cbZeilenumbruchClick(form->cbZeilenumbruch);
  EXPECT_FALSE(form->SQLEditor()->WordWrap());
  EXPECT_EQ(form->SQLEditor()->ScrollBars(), ssBoth);
  form->cbZeilenumbruch->SetChecked(true);
  form->cbZeilenumbruchClick(form->cbZeilenumbruch);
  EXPECT_TRUE(form->SQLEditor()->WordWrap());
  EXPECT_EQ(form->SQLEditor()->ScrollBars(), ssNone);
  form->sbSQLTabClick(form->sbSQLTab);
  EXPECT_TRUE(form->paSelTabs->Visible());
  form->sbSQLTabClick(form->sbSQLTab);
  EXPECT_FALSE(form->paSelTabs->Visible());
}

// The class names of the result grid's columns and their field names.
std::vector<String> GridColumns(TfmMainForm* form) {
  std::vector<String> columns;
  for (int i = 0; i < form->qzgSql->GetColumnCount(); ++i) {
    TqzDBTreeListColumn* column = form->qzgSql->GetColumn(i);
    columns.push_back(String(column->ClassType()->ClassName()) + " " + column->FieldName());
  }
  return columns;
}

TEST_F(MainFormTest, ASelectIsOpenedLiveWithOneColumnPerFieldOfItsKind) {
  Connect();
  String text;
  ASSERT_TRUE(form->ExecuteStatement("  select * from ARTEN  ", text)) << text;
  EXPECT_TRUE(form->LastWasSelect());
  EXPECT_EQ(text.rfind("Das letzte SQL-Statement wurden in ", 0), 0u) << text;
  EXPECT_TRUE(text.ends_with(" Ticks geöffnet.") || text.ends_with(" Sekunden geöffnet.")) << text;
  EXPECT_TRUE(form->quSQL->RequestLive());
  EXPECT_TRUE(form->quSQL->CanModify());
  EXPECT_EQ(form->qzgSql->OptionsView().Contains(edgoIndicator), true);
  EXPECT_EQ(GridColumns(form),
            (std::vector<String>{"TqzDBGridMaskColumn ID", "TqzDBGridDateColumn TAG", "TqzDBGridMaskColumn ZEIT",
                                 "TqzDBGridDateColumn STEMPEL", "TqzDBGridButtonColumn NOTIZ",
                                 "TqzDBGridButtonColumn BILD", "TqzDBGridMaskColumn NAME"}));

  // The next statement replaces the columns; a hidden field gets none.
  form->quSQL->SetAfterOpen(TDataSetNotifyEvent(this, &MainFormTest::HideId));
  ASSERT_TRUE(form->ExecuteStatement("SeLeCt ID, NAME from KUNDEN", text)) << text;
  EXPECT_EQ(GridColumns(form), (std::vector<String>{"TqzDBGridMaskColumn NAME"}));
}

TEST_F(MainFormTest, AResultTheServerCannotEditIsOpenedReadOnly) {
  Connect();
  String text;
  ASSERT_TRUE(form->ExecuteStatement("select count(*) as ANZAHL from KUNDEN k join ARTEN a on a.ID = k.ID", text))
      << text;
  EXPECT_FALSE(form->quSQL->CanModify());
  EXPECT_TRUE(form->qzgSql->OptionsView().Contains(edgoRowSelect));
  EXPECT_EQ(GridColumns(form), (std::vector<String>{"TqzDBGridMaskColumn ANZAHL"}));
}

TEST_F(MainFormTest, OtherStatementsAreExecutedAndFailuresLeaveNoColumns) {
  Connect();
  String text;
  ASSERT_TRUE(form->ExecuteStatement("select * from KUNDEN", text));
  ASSERT_TRUE(form->ExecuteStatement("update KUNDEN set NAME = 'X;Y' where ID > 0", text)) << text;
  EXPECT_FALSE(form->LastWasSelect());
  EXPECT_EQ(text.rfind("SQL erfolgreich: 2 Records in ", 0), 0u) << text;
  EXPECT_FALSE(form->quSQL->Active());
  EXPECT_TRUE(GridColumns(form).empty());
  EXPECT_FALSE(form->quSQL->RequestLive());

  ASSERT_TRUE(form->ExecuteStatement("select NAME from KUNDEN", text));
  EXPECT_EQ(form->quSQL->FieldByName("NAME")->AsString(), "X;Y");
  EXPECT_FALSE(form->ExecuteStatement("select * from FEHLT", text));
  EXPECT_EQ(text.rfind("Das SQL konnte nicht geöffnet werden:\r", 0), 0u) << text;
  EXPECT_GT(text.size(), String("Das SQL konnte nicht geöffnet werden:\r").size());
  EXPECT_TRUE(GridColumns(form).empty());
  EXPECT_FALSE(form->quSQL->Active());

  ASSERT_TRUE(form->ExecuteStatement("select NAME from KUNDEN", text));
  EXPECT_FALSE(form->ExecuteStatement("(select 1 from rdb$database)", text)) << "not a SELECT, so executed";
  EXPECT_EQ(text.rfind("Das SQL konnte nicht ausgeführt werden:", 0), 0u) << text;
  EXPECT_NE(text.rfind("Das SQL konnte nicht ausgeführt werden:\r", 0), 0u) << "no separator";
  EXPECT_TRUE(GridColumns(form).empty());

  // An empty run closes the last result and clears the grid.
  ASSERT_TRUE(form->ExecuteStatement("select NAME from KUNDEN", text));
  form->ExecuteStatement("", text);
  EXPECT_FALSE(form->quSQL->Active());
  EXPECT_TRUE(GridColumns(form).empty());
}

TEST_F(MainFormTest, RunningOneStatementKeepsItInTheHistory) {
  Connect();
  tMyMemo* editor = form->SQLEditor();
  editor->SetText("insert into KUNDEN values (3, 'A;B');");
  form->sbSQLRunClick(form->sbSQLRun);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Text.rfind("SQL erfolgreich: 1 Records in ", 0), 0u) << presenter.Requests()[0].Text;
  EXPECT_EQ(form->sb->SimpleText(), presenter.Requests()[0].Text);
  EXPECT_EQ(editor->Text(), "");
  EXPECT_EQ(form->History().Count(), 1);
  EXPECT_EQ(form->History().Entries(0), "insert into KUNDEN values (3, 'A;B')");

  // A SELECT reports in the status bar only; the same text in other letters is not kept twice.
  editor->SetText("select * from KUNDEN");
  form->sbSQLRunClick(form->sbSQLRun);
  editor->SetText("SELECT * FROM kunden");
  form->sbSQLRunClick(form->sbSQLRun);
  EXPECT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(form->sb->SimpleText().rfind("Das letzte SQL-Statement wurden in ", 0), 0u);
  EXPECT_EQ(form->History().Count(), 2);
  EXPECT_EQ(form->quSQL->RecordCount(), 3);
  EXPECT_TRUE(form->sbSQLCount->Enabled());

  // The history buttons walk back and forth; past the end the editor is empty.
  form->sbSQLPrevClick(form->sbSQLPrev);
  EXPECT_EQ(editor->Text(), "select * from KUNDEN");
  form->sbSQLPrevClick(form->sbSQLPrev);
  EXPECT_EQ(editor->Text(), "insert into KUNDEN values (3, 'A;B')");
  EXPECT_FALSE(form->sbSQLPrev->Enabled());
  form->sbSQLPrevClick(form->sbSQLPrev);
  EXPECT_EQ(editor->Text(), "insert into KUNDEN values (3, 'A;B')");
  form->spSQLNextClick(form->spSQLNext);
  form->spSQLNextClick(form->spSQLNext);
  EXPECT_EQ(editor->Text(), "");
  EXPECT_FALSE(form->spSQLNext->Enabled());

  // A failure is shown as an error and the editor keeps the statement.
  presenter.ClearRequests();
  editor->SetText("delete from FEHLT");
  form->sbSQLRunClick(form->sbSQLRun);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Text.rfind("Das SQL konnte nicht ausgeführt werden:", 0), 0u);
  EXPECT_EQ(editor->Text(), "delete from FEHLT");
  EXPECT_EQ(form->History().Count(), 2);

  // An empty editor closes the result without a word.
  presenter.ClearRequests();
  editor->SetText(" ;; ");
  form->sbSQLRunClick(form->sbSQLRun);
  EXPECT_TRUE(presenter.Requests().empty());
  EXPECT_FALSE(form->quSQL->Active());
  EXPECT_FALSE(form->sbSQLCount->Enabled());
}

TEST_F(MainFormTest, AScriptRunsEveryStatementAndReportsASummary) {
  Connect();
  tMyMemo* editor = form->SQLEditor();
  const String script = "select * from ARTEN;\r\nselect NAME from KUNDEN";
  editor->SetText(script);
  form->sbSQLRunClick(form->sbSQLRun);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  const String summary = presenter.Requests()[0].Text;
  EXPECT_EQ(summary.rfind("Es wurden 2 Sql's ausgeführt:\rDas letzte SQL-Statement wurden in ", 0), 0u) << summary;
  EXPECT_EQ(std::count(summary.begin(), summary.end(), '\r'), 2);
  EXPECT_EQ(GridColumns(form), (std::vector<String>{"TqzDBGridMaskColumn NAME"}));
  EXPECT_EQ(form->sb->SimpleText().rfind("2: ", 0), 0u);
  EXPECT_EQ(form->History().Count(), 0);
  EXPECT_EQ(editor->Text(), script);
}

TEST_F(MainFormTest, AStatementWithParametersAsksForThemFirst) {
  Connect();
  int shown = 0;
  presenter.SetOnModalForm([&](TCustomForm* Form) {
    ++shown;
    EXPECT_NE(dynamic_cast<TfmParams*>(Form), nullptr);
    form->quSQL->Params()->ParamByName("NR")->SetAsInteger(2);
    Form->SetModalResult(mrOk);
  });
  String text;
  ASSERT_TRUE(form->ExecuteStatement("select NAME from KUNDEN where ID = :NR", text)) << text;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(form->quSQL->FieldByName("NAME")->AsString(), "Huber");
  ASSERT_TRUE(form->ExecuteStatement("select NAME from KUNDEN", text)) << text;
  EXPECT_EQ(shown, 1) << "no parameters, no dialog";
  presenter.SetOnModalForm(nullptr);
}

TEST_F(MainFormTest, ReplaceWorksOnTheWholeEditorText) {
  form->SQLEditor()->SetText("select * from kunden where KUNDEN.ID = 1");
  presenter.SetOnModalForm([](TCustomForm* Form) {
    auto* dialog = static_cast<TfmSearchReplace*>(Form);
    dialog->edOld->SetText("Kunden");
    dialog->ednew->SetText("K");
    dialog->SetModalResult(mrOk);
  });
  form->sbreplaceClick(form->sbreplace);
  EXPECT_EQ(form->SQLEditor()->Text(), "select * from K where K.ID = 1");
  presenter.SetOnModalForm([](TCustomForm* Form) { Form->SetModalResult(mrCancel); });
  form->sbreplaceClick(form->sbreplace);
  EXPECT_EQ(form->SQLEditor()->Text(), "select * from K where K.ID = 1");
  presenter.SetOnModalForm(nullptr);
}

TEST(ColumnClassForField, ALookupFieldGetsTheLookupColumn) {
  TStringField field(nullptr);
  EXPECT_EQ(ColumnClassForField(&field), TqzDBGridMaskColumn::StaticClass());
  field.SetFieldKind(fkLookup);
  EXPECT_EQ(ColumnClassForField(&field), TqzDBGridLookupColumn::StaticClass());
}

TEST(PastedSql, Cases) {
  for (auto [in, out] : std::vector<std::pair<String, String>>{
           {"select * from KUNDEN", "select * from KUNDEN"},
           {"'select *'#$D#$A'from KUNDEN'", "'select *\r\nfrom KUNDEN'"},
           {"a#$d#$aB", "a#$d#$aB"},
           {"a#$D#$Ab#$d#$aC", "a\r\nb\r\nC"},
           {"'x'#$D#$A", "'x\r\n"},
           {"#$D#$A'y", "\r\ny"},
           {"Query.SQL.Text:= 'select 1'", "'select 1'"},
           {"Query.SQL.Text := 'select 1'", "Query.SQL.Text := 'select 1'"},
           {"sql.TEXT:", ""},
           {"q.Sql.Text:= 'select a,'#$D#$A'b from T';", "'select a,\r\nb from T';"},
           {"where NAME = 'O''Hara'", "where NAME = 'O''Hara'"},
       })
    EXPECT_EQ(CleanPastedSql(in), out) << in;
}

TEST_F(MainFormTest, PastingIntoTheEditorCleansTheWholeText) {
  tMyMemo* editor = form->SQLEditor();
  Clipboard()->SetAsText("'select *'#$D#$A'from KUNDEN'");
  editor->PasteFromClipboard();
  EXPECT_EQ(editor->Text(), "'select *\r\nfrom KUNDEN'");
  EXPECT_EQ(editor->Lines()->Count(), 2);

  editor->SetText("");
  Clipboard()->SetAsText("select 'a;b' from T");
  editor->PasteFromClipboard();
  EXPECT_EQ(editor->Text(), "select 'a;b' from T");
}

}  // namespace

// The three forms as the program's start-up makes them, on a database opened
// through the main window's own command.
class ProgramFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFileName(folder.File("korvada.ini"));
    SetDialogPresenter(&presenter);
    auto c = CreateEmbeddedDatabase(folder.File("demo.fdb"));
    ExecuteScript(*c, {"create table NOTIZEN (NR integer not null primary key, TITEL varchar(20), TEXT blob sub_type "
                       "text)",
                       "insert into NOTIZEN values (1, 'Eins', 'erste Zeile')",
                       "insert into NOTIZEN values (2, 'Zwei', 'zweite')"});
    c->Close();
    CreateProgramForms();
  }
  void TearDown() override {
    delete fmParams;
    delete fmFieldInspector;
    delete fmMainForm;
    fmParams = nullptr;
    fmFieldInspector = nullptr;
    fmMainForm = nullptr;
    Application->ProcessMessages();
    SetDialogPresenter(nullptr);
    SetSettingsFileName("");
  }
  std::vector<String> Listed() const {
    std::vector<String> names;
    TStrings* items = fmFieldInspector->cbFields->Items();
    for (int i = 0; i < items->Count(); ++i) names.push_back((*items)[i]);
    return names;
  }

  TTempFolder folder;
  TScriptedPresenter presenter;
};

TEST_F(ProgramFormsTest, TheInspectorListsTheFieldsOfASelectRunFromTheEditor) {
  ASSERT_NE(fmMainForm, nullptr);
  EXPECT_EQ(Application->MainForm(), fmMainForm);
  EXPECT_EQ(Application->Title(), "Halvenor Korvada");
  ASSERT_NE(fmFieldInspector, nullptr);
  ASSERT_NE(fmParams, nullptr);
  EXPECT_FALSE(fmFieldInspector->Visible()) << "hidden until the Inspector button shows it";

  fmMainForm->OpenDatabase("", folder.File("demo.fdb"));
  ASSERT_TRUE(fmMainForm->Database->Connected());
  fmMainForm->SQLEditor()->SetText("select * from NOTIZEN order by NR");
  fmMainForm->sbSQLRunClick(fmMainForm->sbSQLRun);
  ASSERT_TRUE(fmMainForm->quSQL->Active());
  EXPECT_EQ(Listed(), (std::vector<String>{"NR", "TITEL", "TEXT"}));

  fmMainForm->sbInspectorClick(fmMainForm->sbInspector);
  EXPECT_TRUE(fmFieldInspector->Visible());
  fmFieldInspector->cbFields->SetItemIndex(2);
  fmFieldInspector->cbFieldsChange(fmFieldInspector->cbFields);
  EXPECT_EQ(fmFieldInspector->DBM->Text(), "erste Zeile");
  fmMainForm->quSQL->Next();
  EXPECT_EQ(fmFieldInspector->DBM->Text(), "zweite") << "the memo follows the result's row";

  fmMainForm->SQLEditor()->SetText("update NOTIZEN set TITEL = 'Drei' where NR = 2");
  fmMainForm->sbSQLRunClick(fmMainForm->sbSQLRun);
  EXPECT_TRUE(Listed().empty()) << "a statement that is not a SELECT empties the list";
}

TEST_F(ProgramFormsTest, TheResultGridCopiesItsSelectionAndShowsTheWaitCursor) {
  TqzDBGrid* grid = fmMainForm->qzgSql;
  EXPECT_TRUE(grid->IsShowHourGlass());
  fmMainForm->OpenDatabase("", folder.File("demo.fdb"));
  fmMainForm->SQLEditor()->SetText("select NR, TITEL from NOTIZEN order by NR");
  fmMainForm->sbSQLRunClick(fmMainForm->sbSQLRun);
  ASSERT_TRUE(fmMainForm->quSQL->Active());
  Clipboard()->SetAsText("vorher");
  grid->Perform(WM_CHAR, 3, 0);
  EXPECT_NE(Clipboard()->AsText().find("Eins"), String::npos) << "Ctrl+C copies the focused row: "
                                                              << Clipboard()->AsText();
}
