// Opening and closing a database from the main window: by alias, by file and
// by remote path, the second try with the login prompt, the database kinds and
// the caption, the Oracle session, the table lists, the recent aliases, and
// what a script and the result grid then do on the opened database.
#include "app/fOpenRemoteDB.h"
#include "app/fSelAlias.h"
#include "app/fmMain.h"
#include "platform/db/DbLogin.h"
#include "platform/db/DBLogDlg.h"
#include "platform/db/RecordingDriver.h"
#include "tests/app/MainWindowDbFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const String SqlCaption = " (SQL)";

class OpenDatabaseTest : public MainWindowTest {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    database = CreateDatabase("kasse.fdb", {"create table KUNDEN (ID integer not null primary key, NAME varchar(20))",
                                            "insert into KUNDEN values (1, 'Meier')",
                                            "insert into KUNDEN values (2, 'Huber')",
                                            "create table ZAHLUNGEN (NR integer)",
                                            "create table artikel_Liste (NR integer)",
                                            "create view KUNDENNAMEN as select NAME from KUNDEN"});
    std::ofstream aliases(folder.File("aliases.ini"));
    aliases << "[KASSE]\nDRIVER=INTRBASE\nSERVER NAME=" << database << "\n";
    for (int i = 1; i <= 10; ++i) aliases << "[A" << i << "]\nDRIVER=INTRBASE\nSERVER NAME=" << database << "\n";
    aliases << "[ORA]\nDRIVER=oRaCle\nSERVER NAME=orcl\n"
            << "[DBF]\nDRIVER=PARADOX\nPATH=/tmp\n"
            << "[FEHLT]\nDRIVER=INTRBASE\nSERVER NAME=" << folder.File("fehlt.fdb") << "\n";
    aliases.close();
    savedAliasFiles = Session().AliasFiles();
    Session().SetAliasFiles({folder.File("aliases.ini")});
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    Session().SetAliasFiles(savedAliasFiles);
    MainWindowTest::TearDown();
  }

  // The table list's records as "Checked|TableName|RecordCount".
  std::vector<String> TableList() const {
    std::vector<String> rows;
    TDataSet* list = form->qzMTableList;
    for (list->First(); !list->Eof(); list->Next()) {
      String row;
      for (const char* name : {"Checked", "TableName", "RecordCount"}) {
        TField* field = list->FieldByName(name);
        row += (row.empty() ? "" : "|") + (field->IsNull() ? String("<null>") : field->AsString());
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<String> Recent() const {
    const TRecentAliases& a = form->RecentAliases();
    return {a.begin(), a.end()};
  }
  void ExpectNoDatabaseShown() {
    EXPECT_FALSE(form->Database->Connected());
    EXPECT_EQ(form->Caption(), "Halvenor Korvada");
    EXPECT_FALSE(form->mDCloseDB->Enabled());
    EXPECT_FALSE(form->sbSQLRun->Enabled());
    EXPECT_FALSE(form->cbTableNames->Enabled());
    EXPECT_EQ(form->cbTableNames->Items()->Count(), 0);
    EXPECT_TRUE(TableList().empty());
  }

  String database;
  std::vector<String> savedAliasFiles;
};

const std::vector<String> KasseTables{"Artikel_liste", "Kunden", "Kundennamen", "Zahlungen"};

TEST_F(OpenDatabaseTest, AnAliasOpensWithTheStoredLoginAndFillsEveryTableList) {
  WriteSetting("Login", "UserName", "kassierer");
  form->OpenDatabase("KASSE", "");
  ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(form->Database->DatabaseName(), "_DataBase_");
  EXPECT_EQ(form->Database->AliasName(), "KASSE");
  EXPECT_EQ(form->Database->Params()->Values("USER NAME"), "kassierer") << "the login comes from the settings";
  EXPECT_EQ(form->Database->Params()->Values("PASSWORD"), "plumbvane");
  EXPECT_FALSE(form->Database->LoginPrompt());
  EXPECT_EQ(form->Database->TransIsolation(), tiDirtyRead);
  EXPECT_EQ(form->DatabaseKind(), dkInterBase);
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - KASSE" + SqlCaption);

  EXPECT_EQ(Lines(form->cbTableNames->Items()), KasseTables) << "capitalized and sorted, views included";
  EXPECT_EQ(form->cbTableNames->ItemIndex(), -1);
  EXPECT_EQ(Lines(form->lbTabls->Items()), KasseTables);
  EXPECT_EQ(TableList(), (std::vector<String>{"0|Artikel_liste|<null>", "0|Kunden|<null>", "0|Kundennamen|<null>",
                                              "0|Zahlungen|<null>"}));
  form->qzMTableList->Last();
  form->qzMTableList->First();
  EXPECT_EQ(form->qzMTableList->FieldByName("TableName")->AsString(), "Artikel_liste");

  EXPECT_TRUE(form->mDCloseDB->Enabled());
  EXPECT_TRUE(form->sbSQLRun->Enabled());
  EXPECT_TRUE(form->cbTableNames->Enabled());
  EXPECT_EQ(Recent()[0], "KASSE");
  EXPECT_EQ(form->mDAlias[0]->Caption(), "&1 KASSE");
  EXPECT_TRUE(form->mDAlias[0]->Visible());
}

TEST_F(OpenDatabaseTest, TheAliasDialogOpensTheChosenAlias) {
  presenter.SetOnModalForm([](TCustomForm* Form) { Form->SetModalResult(mrCancel); });
  form->mAliasOpen->Click();
  EXPECT_FALSE(form->Database->Connected());
  EXPECT_EQ(Recent()[0], "");

  std::vector<String> offered;
  presenter.SetOnModalForm([&](TCustomForm* Form) {
    auto* dialog = dynamic_cast<TfmSelAlias*>(Form);
    ASSERT_NE(dialog, nullptr);
    offered = Lines(dialog->liAlias->Items());
    dialog->liAlias->SetItemIndex(dialog->liAlias->Items()->IndexOf("KASSE"));
    dialog->sbOK->Click();
  });
  form->mAliasOpen->Click();
  presenter.SetOnModalForm(nullptr);
  EXPECT_EQ(offered.size(), 14u);
  EXPECT_TRUE(form->Database->Connected());
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - KASSE" + SqlCaption);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "_DataBase_"), 0)
      << "the window's own connection is not offered";
}

TEST_F(OpenDatabaseTest, AFileOpensThroughTheOpenDialogWithTheFixedParameterLines) {
  presenter.Answer(mrCancel);
  form->mDIBDBOpen->Click();
  EXPECT_FALSE(form->Database->Connected());

  presenter.Answer(1, database);
  form->mDIBDBOpen->Click();
  ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
  const auto& request = presenter.Requests().back();
  EXPECT_EQ(request.Kind, "OpenDialog");
  EXPECT_EQ(form->OpenDialogDB->Title(), "Interbase Datenbank öffnen");
  EXPECT_EQ(form->OpenDialogDB->DefaultExt(), ".gdb");
  EXPECT_EQ(form->OpenDialogDB->Filter(), "Interbase Datenbanken (*.gdb)|*.gdb|Alle Dateien (*.*)|*.*");

  EXPECT_EQ(form->Database->AliasName(), "");
  EXPECT_EQ(form->Database->DriverName(), "INTRBASE");
  EXPECT_EQ(Lines(form->Database->Params()),
            (std::vector<String>{"SERVER NAME=" + database, "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8",
                                 "LANGDRIVER=DBWINWE0", "SQLQRYMODE=", "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
                                 "SCHEMA CACHE TIME=-1", "MAX ROWS=-1", "BATCH COUNT=200",
                                 "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
                                 "BLOBS TO CACHE=64", "BLOB SIZE=32", "USER NAME=sysdba", "PASSWORD=plumbvane"}));
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - " + database + SqlCaption);
  EXPECT_EQ(form->DatabaseKind(), dkInterBase);
  EXPECT_EQ(Lines(form->cbTableNames->Items()), KasseTables);
  EXPECT_EQ(Recent()[0], "") << "a path is no alias";
}

TEST_F(OpenDatabaseTest, APathWithControlCharactersIsRefusedAndTheOpenDatabaseStays) {
  form->OpenDatabase("KASSE", "");
  ASSERT_TRUE(form->Database->Connected());
  for (const String& path : {database + "\r\nSERVER NAME=/etc/passwd", String("/tmp/a\tb.fdb"), String("x\x7f")}) {
    presenter.ClearRequests();
    form->OpenDatabase("", path);
    EXPECT_EQ(Messages(), std::vector<String>{ControlCharacterPathMessage});
    EXPECT_TRUE(form->Database->Connected());
    EXPECT_EQ(form->Database->AliasName(), "KASSE");
    EXPECT_EQ(form->Caption(), "Halvenor Korvada - KASSE" + SqlCaption);
    EXPECT_EQ(Lines(form->cbTableNames->Items()), KasseTables);
  }
}

TEST_F(OpenDatabaseTest, ASecondFailureIsShownAndTheWindowLooksClosed) {
  form->OpenDatabase("KASSE", "");
  form->tsGenerator->SetTabVisible(true);  // as after a generator list
  form->OpenDatabase("FEHLT", "");
  ASSERT_EQ(Messages().size(), 1u);
  const String expected = "Die Datenbank konnte nicht geöffnet werden. Der interne Fehler lautet: \r\n";
  EXPECT_EQ(Messages()[0].rfind(expected, 0), 0u) << Messages()[0];
  EXPECT_GT(Messages()[0].size(), expected.size()) << "the engine's text follows";
  EXPECT_EQ(presenter.Requests()[0].Kind, "MessageDlg");
  ExpectNoDatabaseShown();
  EXPECT_FALSE(form->tsGenerator->TabVisible());
  EXPECT_EQ(form->DatabaseKind(), dkInterBase);
  EXPECT_EQ(Recent()[0], "FEHLT") << "the list moved before the open";
  EXPECT_EQ(Recent()[1], "KASSE");

  // An alias nobody knows and a driver nobody has fail the same way.
  for (const char* alias : {"UNBEKANNT", "DBF"}) {
    presenter.ClearRequests();
    form->OpenDatabase(alias, "");
    ASSERT_EQ(Messages().size(), 1u) << alias;
    EXPECT_EQ(Messages()[0].rfind(expected, 0), 0u) << Messages()[0];
    ExpectNoDatabaseShown();
    EXPECT_EQ(form->DatabaseKind(), dkOther) << alias;
  }
  // The default password is never part of what is shown.
  for (const auto& r : presenter.Requests()) EXPECT_EQ(r.Text.find("plumbvane"), String::npos);
}

TEST_F(OpenDatabaseTest, CloseEmptiesTheListsButKeepsTheSidePanelAndTheKind) {
  form->OpenDatabase("KASSE", "");
  ASSERT_TRUE(form->Database->Connected());
  String result;
  ASSERT_TRUE(form->ExecuteStatement("select * from KUNDEN", result)) << result;
  form->mDCloseDB->Click();
  ExpectNoDatabaseShown();
  EXPECT_FALSE(form->quSQL->Active());
  EXPECT_EQ(Lines(form->lbTabls->Items()), KasseTables);
  EXPECT_EQ(form->DatabaseKind(), dkInterBase);
  EXPECT_TRUE(Messages().empty());
  form->mDCloseDB->Click();  // twice does no harm
  ExpectNoDatabaseShown();
}

TEST_F(OpenDatabaseTest, RecentAliasesMoveThroughRealOpens) {
  for (int i = 1; i <= 9; ++i) form->OpenDatabase("A" + std::to_string(i), "");
  EXPECT_EQ(Recent(), (std::vector<String>{"A9", "A8", "A7", "A6", "A5", "A4", "A3", "A2", "A1"}));
  // The third entry comes first, the others keep their order.
  form->OpenDatabase("A7", "");
  EXPECT_EQ(Recent(), (std::vector<String>{"A7", "A9", "A8", "A6", "A5", "A4", "A3", "A2", "A1"}));
  // A tenth alias drops the oldest.
  form->OpenDatabase("A10", "");
  EXPECT_EQ(Recent(), (std::vector<String>{"A10", "A7", "A9", "A8", "A6", "A5", "A4", "A3", "A2"}));
  EXPECT_TRUE(Messages().empty());

  // A menu entry opens its alias and moves it to the front.
  form->mDAlias[3]->Click();
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - A8" + SqlCaption);
  EXPECT_EQ(Recent(), (std::vector<String>{"A8", "A10", "A7", "A9", "A6", "A5", "A4", "A3", "A2"}));
  for (int i = 0; i < RecentAliasCount; ++i)
    EXPECT_EQ(form->mDAlias[i]->Caption(), "&" + std::to_string(i + 1) + " " + Recent()[i]);
  delete form;
  form = nullptr;
  EXPECT_EQ(ReadRecentAliases(GetWindowsUserName())[0], "A8") << "kept when the window goes";
  form = new TfmMainForm(nullptr);
  form->AfterConstruction();
  EXPECT_EQ(form->mDAlias[0]->Caption(), "&1 A8");
}

// ---------------------------------------------------------------------------
// The second try with the login prompt
// ---------------------------------------------------------------------------

// The login prompt answered in its form: the fields it showed, then what is typed.
struct TLoginAnswer {
  explicit TLoginAnswer(bool AOk, String AUser = {}, String APassword = {})
      : Ok(AOk), User(std::move(AUser)), Password(std::move(APassword)) {}
  bool Ok;
  String User, Password;
  int Shown = 0;
  String ShownUser, ShownPassword;

  void Attach(TScriptedPresenter& Presenter) {
    Presenter.SetOnModalForm([this](TCustomForm* Form) {
      auto* user = dynamic_cast<TEdit*>(Form->FindComponent("edUserName"));
      auto* password = dynamic_cast<TEdit*>(Form->FindComponent("edPassword"));
      ASSERT_TRUE(user && password) << "the login prompt";
      ++Shown;
      ShownUser = user->Text();
      ShownPassword = password->Text();
      user->SetText(User);
      password->SetText(Password);
      Form->SetModalResult(Ok ? mrOk : mrCancel);
    });
  }
};

class LoginPromptTest : public OpenDatabaseTest {
 protected:
  void SetUp() override {
    OpenDatabaseTest::SetUp();
    std::ofstream(folder.File("aliases.ini"), std::ios::app) << "[LAGER]\nDRIVER=LAGERDRV\nSERVER NAME=lager\n";
    Session().SetAliasFiles({folder.File("aliases.ini")});
    driver.SetLogin("anna", "geheim");
    RegisterDbDriver(&driver);
    SetLoginDialogProc(LoginDialogForm);
  }
  void TearDown() override {
    UnregisterDbDriver(&driver);
    presenter.SetOnModalForm(nullptr);
    OpenDatabaseTest::TearDown();
  }
  TRecordingDriver driver{"LAGERDRV"};
};

TEST_F(LoginPromptTest, ARefusedStoredLoginAsksTheUserWithNothingFilledIn) {
  TLoginAnswer answer{true, "anna", "geheim"};
  answer.Attach(presenter);
  form->OpenDatabase("LAGER", "");
  ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_EQ(answer.ShownUser, "") << "the stored login was taken away before the prompt";
  EXPECT_EQ(answer.ShownPassword, "") << "a password is never filled in";
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(form->Database->Params()->Values("PASSWORD"), "");
  EXPECT_EQ(form->DatabaseKind(), dkOther);
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - LAGER" + SqlCaption);
  std::vector<String> connects;
  for (const auto& r : driver.Records())
    if (r.Call == TRecordingDriver::TCall::Connect) connects.push_back(r.Connection.UserName);
  EXPECT_EQ(connects, (std::vector<String>{"sysdba", "", "anna"}))
      << "the stored login, then without one, then what the user typed";
}

TEST_F(LoginPromptTest, CancelledPromptIsTheSecondFailure) {
  form->OpenDatabase("KASSE", "");
  TLoginAnswer answer{false};
  answer.Attach(presenter);
  form->OpenDatabase("LAGER", "");
  EXPECT_EQ(answer.Shown, 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Die Datenbank konnte nicht geöffnet werden. Der interne Fehler lautet: \r\n", 0),
            0u);
  ExpectNoDatabaseShown();
  EXPECT_EQ(Recent()[0], "LAGER");
}

TEST_F(LoginPromptTest, ANonSqlDriverIsShownAsFile) {
  driver.SetLogin("sysdba", "plumbvane");
  driver.SetSQLBased(false);
  form->OpenDatabase("LAGER", "");
  ASSERT_TRUE(form->Database->Connected());
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - LAGER (File)");
  EXPECT_TRUE(form->cbTableNames->Items()->Count() == 0) << "the driver answered no names";
  EXPECT_TRUE(Messages().empty()) << "a failed table query is not reported";
}

// ---------------------------------------------------------------------------
// The Oracle branch
// ---------------------------------------------------------------------------

class OracleOpenTest : public OpenDatabaseTest {
 protected:
  void SetUp() override {
    OpenDatabaseTest::SetUp();
    RegisterDbDriver(&driver);
    driver.AddResult("RDB$RELATIONS", {{TRecordingDriver::Column("RDB$RELATION_NAME", TDbType::VarChar, 31),
                                        TRecordingDriver::Column("RDB$SYSTEM_FLAG", TDbType::Integer)},
                                       {{TDbValue::Text("SCOTT.EMP"), TDbValue::Int(0)},
                                        {TDbValue::Text("EMP"), TDbValue::Int(0)},
                                        {TDbValue::Text("dept"), TDbValue::Int(0)},
                                        {TDbValue::Text("A.B.C"), TDbValue::Int(0)},
                                        {TDbValue::Text("BONUS"), TDbValue::Int(0)}}});
  }
  void TearDown() override {
    UnregisterDbDriver(&driver);
    OpenDatabaseTest::TearDown();
  }
  std::vector<String> SessionStatements() const {
    std::vector<String> statements;
    for (const String& s : driver.Statements())
      // The generator page reads the sequence names after the session statements.
      if (s.find("RDB$") == String::npos && s.find("user_sequences") == String::npos) statements.push_back(s);
    return statements;
  }
  TRecordingDriver driver{"Oracle"};
};

const std::vector<String> OracleSession{
    "alter session set nls_date_format = \"DD-MM-YYYY HH24:MI:SS\"",
    "alter session set nls_language = german",
    "ALTER SESSION  set NLS_NUMERIC_CHARACTERS = \".,\"",
};

TEST_F(OracleOpenTest, TheSessionIsToldItsFormatsAndSchemaNamesAreDropped) {
  WriteSetting("Login", "OraclePassword", "tiger");
  form->OpenDatabase("ORA", "");
  ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(form->DatabaseKind(), dkOracle) << "the driver name in any letter case";
  ASSERT_FALSE(driver.Records().empty());
  EXPECT_EQ(driver.Records()[0].Call, TRecordingDriver::TCall::Connect);
  EXPECT_EQ(driver.Records()[0].Connection.UserName, "") << "an Oracle login is the password alone";
  EXPECT_EQ(driver.Records()[0].Connection.Password, "tiger");
  EXPECT_EQ(SessionStatements(), OracleSession);
  EXPECT_EQ(Lines(form->cbTableNames->Items()), (std::vector<String>{"Bonus", "Dept", "Emp"}));
  EXPECT_EQ(Lines(form->lbTabls->Items()), (std::vector<String>{"Bonus", "Dept", "Emp"}));
  EXPECT_EQ(TableList().size(), 3u);
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - ORA" + SqlCaption);
}

TEST_F(OracleOpenTest, ARefusedSessionStatementIsToldAndTheOpenGoesOn) {
  driver.AddFailure("nls_language", "ORA-12705: invalid NLS parameter", -104);
  form->OpenDatabase("ORA", "");
  ASSERT_TRUE(form->Database->Connected());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("alter session set nls_language = german"), String::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("ORA-12705"), String::npos) << Messages()[0];
  EXPECT_EQ(SessionStatements(), OracleSession) << "the statement after the refused one still runs";
  EXPECT_EQ(Lines(form->cbTableNames->Items()), (std::vector<String>{"Bonus", "Dept", "Emp"}));
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - ORA" + SqlCaption);
  EXPECT_TRUE(form->sbSQLRun->Enabled());
}

// ---------------------------------------------------------------------------
// A remote path through the test server
// ---------------------------------------------------------------------------

class RemoteOpenTest : public OpenDatabaseTest {
 protected:
  void SetUp() override {
    if (RemotePrefix().empty()) GTEST_SKIP() << "no test server (scripts/test starts one)";
    OpenDatabaseTest::SetUp();
  }
  void TearDown() override {
    if (form) OpenDatabaseTest::TearDown();
  }
  // Opens the remote dialog and types the path into it.
  void OpenRemote(const String& Path) {
    presenter.SetOnModalForm([Path](TCustomForm* Form) {
      auto* dialog = dynamic_cast<TfmOpenRemoteDB*>(Form);
      if (!dialog) {
        Form->SetModalResult(mrCancel);  // the login prompt
        return;
      }
      dialog->edDBPath->SetText(Path);
      dialog->sbOK->Click();
    });
    form->mDIBDBOpenRemote->Click();
    presenter.SetOnModalForm(nullptr);
  }
};

TEST_F(RemoteOpenTest, ARemotePathOpensWithTheStoredLogin) {
  WriteSetting("Login", "UserName", RemoteUser());
  WriteSetting("Login", "Password", RemotePassword());
  const String remote = RemotePrefix() + database;
  OpenRemote(remote);
  ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - " + remote + SqlCaption);
  EXPECT_EQ(Lines(form->cbTableNames->Items()), KasseTables);
  TStringList paths;
  ReadRemotePaths(GetWindowsUserName(), &paths);
  EXPECT_EQ(Lines(&paths), std::vector<String>{remote});
  EXPECT_EQ(Rows("select NAME from KUNDEN order by ID"), (std::vector<String>{"Meier", "Huber"}));
}

TEST_F(RemoteOpenTest, AWrongStoredPasswordAsksTheUser) {
  WriteSetting("Login", "UserName", RemoteUser());
  const String remote = RemotePrefix() + database;
  OpenRemote(remote);  // the default password is not this server's
  ASSERT_EQ(Messages().size(), 1u) << "without a prompt to answer, the second try fails too";
  ExpectNoDatabaseShown();

  presenter.ClearRequests();
  TLoginAnswer answer{true, RemoteUser(), RemotePassword()};
  answer.Attach(presenter);
  form->OpenDatabase("", remote);
  presenter.SetOnModalForm(nullptr);
  ASSERT_TRUE(form->Database->Connected()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_EQ(answer.ShownPassword, "");
  EXPECT_EQ(form->Caption(), "Halvenor Korvada - " + remote + SqlCaption);
}

// ---------------------------------------------------------------------------
// Work on the opened database
// ---------------------------------------------------------------------------

TEST_F(OpenDatabaseTest, AScriptWithAFailingThirdStatementRunsOnWhenAsked) {
  form->OpenDatabase("KASSE", "");
  ASSERT_TRUE(form->Database->Connected());
  form->SQLEditor()->SetText(
      "insert into KUNDEN values (3, 'Kurz');\r\n"
      "update KUNDEN set NAME = 'Maier' where ID = 1;\r\n"
      "insert into KUNDEN values (1, 'Doppelt');\r\n"
      "insert into KUNDEN values (4, 'Lang')");
  presenter.Answer(mrYes);
  presenter.Answer(mrOk);
  form->sbSQLRun->Click();
  const auto& requests = presenter.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Text.rfind("Im Sql Nr. 3 ist ein folgender Fehler aufgetreten:\r\r"
                                   "Das SQL konnte nicht ausgeführt werden:",
                                   0),
            0u)
      << requests[0].Text;
  EXPECT_EQ(requests[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(requests[1].Text.rfind("Es wurden 3 Sql's ausgeführt:\rSQL erfolgreich: 1 Records in ", 0), 0u)
      << requests[1].Text;
  EXPECT_NE(requests[1].Text.find("\rFehler bei der Ausführung\r"), String::npos);
  EXPECT_EQ(Rows("select ID, NAME from KUNDEN order by ID"),
            (std::vector<String>{"1|Maier", "2|Huber", "3|Kurz", "4|Lang"}));
}

TEST_F(OpenDatabaseTest, ALiveResultEditedInTheGridReachesTheDatabase) {
  form->OpenDatabase("KASSE", "");
  ASSERT_TRUE(form->Database->Connected());
  form->Show();  // a cell is edited only in a shown, focused grid
  Application->ProcessMessages();
  EXPECT_GT(form->qzgSql->Height(), 300) << "the result grid fills the page below the editor";
  form->SQLEditor()->SetText("select * from KUNDEN order by ID");
  form->sbSQLRun->Click();
  ASSERT_TRUE(form->quSQL->Active()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(form->laSQLDatenMenge->Caption(), "R/W");
  TqzDBGrid* grid = form->qzgSql;
  ASSERT_EQ(grid->GetColumnCount(), 2);
  grid->SetFocus();
  ASSERT_EQ(grid->GetCount(), 2) << "both rows on the screen";
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(1), 1, false);
  grid->ShowEditor();
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->Text(), "Huber");
  grid->InplaceEditor()->SetEditText("Hübner");
  grid->InplaceEditor()->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(form->quSQL->State(), dsBrowse);
  EXPECT_EQ(Rows("select NAME from KUNDEN where ID = 2"), std::vector<String>{"Hübner"});
  EXPECT_EQ(Rows("select NAME from KUNDEN where ID = 1"), std::vector<String>{"Meier"});

  // varchar(20) takes 20 characters, though umlauts need more than 20 bytes.
  const String full = "ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü";
  ASSERT_EQ(full.size(), 40u) << "20 characters of two bytes each";
  grid->SetFocusedNodeColumn(grid->GetAbsoluteNode(0), 1, false);
  grid->ShowEditor();
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  grid->InplaceEditor()->SetEditText(full);
  grid->InplaceEditor()->SetModified(true);
  grid->CloseEditor();
  EXPECT_EQ(form->quSQL->State(), dsBrowse);
  EXPECT_EQ(form->quSQL->FieldByName("NAME")->AsString(), full);
  EXPECT_EQ(Rows("select NAME from KUNDEN where ID = 1"), std::vector<String>{full});
  form->Hide();
}

}  // namespace
