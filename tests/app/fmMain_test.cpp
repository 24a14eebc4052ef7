// The main window's stand-alone rules: names, kinds, caption, recent aliases,
// the parameter lines of a path, splitting scripts, elapsed time and history.
#include "app/fmMain.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::vector<String> Split(const String& text) {
  TStringList list;
  list.Add("left over");
  SplitStatements(text, &list);
  std::vector<String> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list[i]);
  return result;
}

TEST(MainRules, CapitalizeNameAndDatabaseKind) {
  for (auto [in, out] : std::vector<std::pair<String, String>>{
           {"EMP", "Emp"}, {"kunden", "Kunden"}, {"", ""}, {"x", "X"}, {"_ARTIKEL", "_artikel"},
           {"ÄRZTE", "Ärzte"}, {"MÜLLER_2", "MÜller_2"}, {"rdb$pages", "Rdb$pages"}})
    EXPECT_EQ(CapitalizeName(in), out) << in;
  for (auto [driver, kind] : std::vector<std::pair<String, Byte>>{
           {"Oracle", dkOracle}, {"ORACLE", dkOracle}, {"oracle", dkOracle}, {"INTRBASE", dkInterBase},
           {"Intrbase", dkInterBase}, {"PARADOX", dkOther}, {"", dkOther}, {"Oracle8", dkOther}})
    EXPECT_EQ(DatabaseKindOf(driver), kind) << driver;
}

TEST(MainRules, CaptionNamesTheAliasOrElseThePath) {
  EXPECT_EQ(DatabaseCaption(true, "", "/daten/lager.fdb", true), "Halvenor Korvada - /daten/lager.fdb (SQL)");
  EXPECT_EQ(DatabaseCaption(true, "DEMO", "", true), "Halvenor Korvada - DEMO (SQL)");
  EXPECT_EQ(DatabaseCaption(true, "PDX", "", false), "Halvenor Korvada - PDX (File)");
  EXPECT_EQ(DatabaseCaption(false, "DEMO", "", true), "Halvenor Korvada (SQL)");
}

TEST(MainRules, RecentAliases) {
  TRecentAliases list{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  UpdateRecentAliases(list, "c");
  EXPECT_EQ(list, (TRecentAliases{"c", "a", "b", "d", "e", "f", "g", "h", "i"})) << "third becomes first";
  UpdateRecentAliases(list, "j");
  EXPECT_EQ(list, (TRecentAliases{"j", "c", "a", "b", "d", "e", "f", "g", "h"})) << "a tenth drops the oldest";
  UpdateRecentAliases(list, "h");
  EXPECT_EQ(list, (TRecentAliases{"h", "j", "c", "a", "b", "d", "e", "f", "g"})) << "the last one moves up";
  UpdateRecentAliases(list, "H");
  EXPECT_EQ(list[0], "H") << "compared in exact case";
  EXPECT_EQ(list[1], "h");
  UpdateRecentAliases(list, "");
  EXPECT_EQ(list[0], "H") << "an empty name changes nothing";

  TRecentAliases sparse{"x", "", "y"};
  UpdateRecentAliases(sparse, "y");
  EXPECT_EQ(sparse, (TRecentAliases{"y", "x", "", "", "", "", "", "", ""}));
  EXPECT_EQ(RecentMenuCaption(0, "DEMO"), "&1 DEMO");
  EXPECT_EQ(RecentMenuCaption(8, ""), "&9 ");
  EXPECT_TRUE(RecentMenuVisible("DEMO"));
  EXPECT_FALSE(RecentMenuVisible(""));
}

TEST(MainRules, PathParametersAndRefusedPaths) {
  TStringList params;
  params.Add("ALT=1");
  ASSERT_TRUE(AddDatabasePathParams("host:/daten/lager.fdb", &params));
  ASSERT_EQ(params.Count(), 14);
  EXPECT_EQ(params[0], "SERVER NAME=host:/daten/lager.fdb");
  EXPECT_EQ(params[1], "OPEN MODE=READ/WRITE");
  EXPECT_EQ(params[4], "SQLQRYMODE=");
  EXPECT_EQ(params[5], "SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
  EXPECT_EQ(params[13], "BLOB SIZE=32");
  for (const String& bad : {String("/x.fdb\nUSER NAME=gast"), String("/x.fdb\r"), String("a\tb"),
                            String("a\x7f"), String("a\0b", 3)}) {
    TStringList kept;
    kept.Add("ALT=1");
    EXPECT_TRUE(PathHasControlCharacters(bad));
    EXPECT_FALSE(AddDatabasePathParams(bad, &kept));
    EXPECT_EQ(kept.Text(), "ALT=1\r\n") << "refused before any line is written";
  }
  EXPECT_FALSE(PathHasControlCharacters("C:/Program Files/Dätenbank (alt).fdb"));
}

TEST(MainRules, DefaultLoginsComeFromTheSettings) {
  const std::string dir = MakeTestDir("logins");
  SetSettingsFileName(dir + "korvada.ini");
  TStringList params;
  SetDefaultLogin(dkInterBase, &params);
  EXPECT_EQ(params.Values("USER NAME"), "sysdba");
  EXPECT_EQ(params.Values("PASSWORD"), "plumbvane");
  ClearLogin(&params);
  EXPECT_EQ(params.Count(), 0);
  ASSERT_TRUE(WriteSetting("Login", "OraclePassword", "orakel"));
  SetDefaultLogin(dkOracle, &params);
  EXPECT_EQ(params.Text(), "PASSWORD=orakel\r\n") << "Oracle gets only the password";
  SetSettingsFileName("");
}

TEST(SplitStatements, Cases) {
  using V = std::vector<String>;
  struct Case {
    const char* text;
    V statements;
  };
  const Case cases[] = {
      {"", {}},
      {" ;; ; \r\n", {}},
      {"select 1 from rdb$database", {"select 1 from rdb$database"}},
      {"select 1;select 2;", {"select 1", "select 2"}},
      {"  insert into t values (1);;\r\n;; insert into t values (2)  ", {"insert into t values (1)", "insert into t values (2)"}},
      {"insert into t values ('a;b'); select 1", {"insert into t values ('a;b')", "select 1"}},
      {"insert into t values ('it''s; fine');x", {"insert into t values ('it''s; fine')", "x"}},
      {"select \"a;b\" from t; y", {"select \"a;b\" from t", "y"}},
      {"select 'a\"b;c' from t; z", {"select 'a\"b;c' from t", "z"}},
      {"-- eins; zwei\nselect 1", {"-- eins", "zwei\nselect 1"}},
      {"/* a; b */ select 1", {"/* a", "b */ select 1"}},
      // The unbalanced quote flips the flags for the second scan, which splits
      // at the first ";" after the quote.
      {"select 1; insert into t values ('abc; select 2; select 3", {"select 1", "insert into t values ('abc", "select 2", "select 3"}},
      {"select 'x", {"select 'x"}},
      {"\"", {"\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.statements) << c.text;
}

TEST(SplitStatements, SelectDetection) {
  for (auto [text, select] : std::vector<std::pair<String, bool>>{
           {"SELECT 1", true}, {"select *", true}, {"SeLeCt", true}, {"  select 1", true}, {"selectx", true},
           {"(select 1)", false}, {"/* x */ select 1", false}, {"-- x\nselect", false}, {"insert", false}, {"", false}})
    EXPECT_EQ(IsSelectStatement(text), select) << text;
}

TEST(ElapsedText, OnTheInjectedClock) {
  TManualClock clock(0, 4294967000ull);  // just before the 32-bit tick count wraps
  SetClock(&clock);
  struct Case {
    UInt64 ms;
    const char* text;
  };
  for (const Case& c : {Case{0, "0 Ticks"}, Case{999, "999 Ticks"}, Case{1000, "1 Sekunden"}, Case{59999, "59 Sekunden"},
                        Case{60000, "1 Minunten und 0 Sekunden"}, Case{61500, "1 Minunten und 1 Sekunden"},
                        Case{3725000, "62 Minunten und 5 Sekunden"}}) {
    const Cardinal start = GetTickCount();
    clock.Advance(c.ms);
    EXPECT_EQ(ElapsedText(start), c.text) << c.ms;
  }
  SetClock(nullptr);
}

TEST(SqlHistory, AddingAndWalking) {
  TSqlHistory history;
  String editor = "unchanged";
  EXPECT_FALSE(history.Back(editor));
  EXPECT_FALSE(history.Forward(editor));
  EXPECT_EQ(editor, "unchanged");

  history.Add("select 1");
  history.Add("SELECT 1");
  EXPECT_EQ(history.Count(), 1) << "the same statement in other case once";
  history.Add("select 2");
  history.Add("select 1");
  EXPECT_EQ(history.Count(), 3) << "only the last entry is compared";
  EXPECT_EQ(history.Position(), 3);
  EXPECT_FALSE(history.CanGoForward());

  ASSERT_TRUE(history.Back(editor));
  EXPECT_EQ(editor, "select 1");
  ASSERT_TRUE(history.Back(editor));
  EXPECT_EQ(editor, "select 2");
  ASSERT_TRUE(history.Back(editor));
  EXPECT_EQ(editor, "select 1");
  EXPECT_EQ(history.Position(), 0);
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.Back(editor));

  ASSERT_TRUE(history.Forward(editor));
  EXPECT_EQ(editor, "select 2");
  ASSERT_TRUE(history.Forward(editor));
  ASSERT_TRUE(history.Forward(editor));
  EXPECT_EQ(editor, "") << "after the last entry the editor is cleared";
  EXPECT_FALSE(history.Forward(editor));

  history.Back(editor);
  history.Add("select 3");
  EXPECT_EQ(history.Position(), history.Count()) << "adding moves after the last entry";
}

}  // namespace

namespace {

class ScriptTest : public testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(&presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  // Runs the statements; those named "bad..." fail with the text "Fehler <name>".
  String Run(std::vector<String> statements) {
    TStringList list;
    for (const String& s : statements) list.Add(s);
    executed.clear();
    status.clear();
    return RunScript(
        &list,
        [&](const String& statement, String& result) {
          executed.push_back(statement);
          const bool ok = statement.rfind("bad", 0) != 0;
          result = ok ? "ok " + statement : "Fehler " + statement;
          return ok;
        },
        [&](const String& text) { status.push_back(text); });
  }
  std::vector<String> Questions() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests()) texts.push_back(r.Text);
    return texts;
  }
  TScriptedPresenter presenter;
  std::vector<String> executed, status;
};

TEST_F(ScriptTest, TheThirdStatementFailsAfterTwoSuccesses) {
  presenter.Answer(mrYes);
  EXPECT_EQ(Run({"a", "b", "bad1", "c"}),
            "Es wurden 3 Sql's ausgeführt:\rok a\rok b\rFehler bei der Ausführung\rok c");
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0],
            "Im Sql Nr. 3 ist ein folgender Fehler aufgetreten:\r\rFehler bad1\r\rMöchten Sie die Ausführung trotzdem "
            "fortsätzen?");
  EXPECT_EQ(presenter.Requests()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(status, (std::vector<String>{"1: ok a", "2: ok b", "3: ok c"}));
}

TEST_F(ScriptTest, NoEndsTheLoop) {
  presenter.Answer(mrNo);
  EXPECT_EQ(Run({"bad1", "a"}), "Es wurden 0 Sql's ausgeführt:");
  EXPECT_EQ(executed, (std::vector<String>{"bad1"}));
}

TEST_F(ScriptTest, TheSummaryStopsAtNineteenLines) {
  std::vector<String> statements;
  for (int i = 1; i <= 19; ++i) statements.push_back("s" + std::to_string(i));
  String expected = "Es wurden 19 Sql's ausgeführt:";
  for (const String& s : statements) expected += "\rok " + s;
  EXPECT_EQ(Run(statements), expected) << "nineteen successes: all listed, no mark";

  statements.push_back("s20");
  statements.push_back("bad");
  statements.push_back("s21");
  presenter.Answer(mrYes);
  String capped = "Es wurden 21 Sql's ausgeführt:";
  for (int i = 1; i <= 19; ++i) capped += "\rok s" + std::to_string(i);
  EXPECT_EQ(Run(statements), capped + "\r...") << "the error after 20 successes is not listed either";
  EXPECT_EQ(status.back(), "21: ok s21");
}

// Stands for the application's activation while a test runs, whatever window
// an earlier test left active.
class TFixedActivation final : public TAppActiveService {
 public:
  explicit TFixedActivation(bool Active) : fActive(Active) { SetAppActiveService(this); }
  ~TFixedActivation() override { SetAppActiveService(nullptr); }
  TFixedActivation(const TFixedActivation&) = delete;
  TFixedActivation& operator=(const TFixedActivation&) = delete;
  bool IsAppActive() const override { return fActive; }

 private:
  bool fActive;
};

TEST_F(ScriptTest, ResultMessagesBeepWhileTheApplicationIsInactive) {
  TFixedActivation inactive(false);
  ASSERT_FALSE(Application->Active());
  TBeepSink beeps;
  SetBeepSink(&beeps);
  for (auto [kind, beep] : std::vector<std::pair<TMsgDlgType, UINT>>{{mtWarning, MB_ICONEXCLAMATION},
                                                                     {mtError, MB_ICONHAND},
                                                                     {mtInformation, MB_ICONASTERISK},
                                                                     {mtConfirmation, MB_ICONQUESTION}}) {
    beeps.Clear();
    presenter.ClearRequests();
    ShowResultMessage("Text", kind);
    EXPECT_EQ(beeps.Beeps(), (std::vector<UINT>{beep, beep})) << "ours first, then the message dialog's own";
    ASSERT_EQ(presenter.Requests().size(), 1u);
    EXPECT_EQ(presenter.Requests()[0].Text, "Text");
    EXPECT_EQ(presenter.Requests()[0].Buttons, TMsgDlgButtons{mbOK});
  }
  SetBeepSink(nullptr);
}

TEST_F(ScriptTest, WhileTheApplicationIsActiveOnlyTheMessageDialogBeeps) {
  TFixedActivation active(true);
  TBeepSink beeps;
  SetBeepSink(&beeps);
  ShowResultMessage("Text", mtError);
  EXPECT_EQ(beeps.Beeps(), (std::vector<UINT>{MB_ICONHAND}));
  SetBeepSink(nullptr);
}

TEST(SearchReplace, EveryOccurrenceIgnoringCaseAndAnEmptySearchChangesNothing) {
  EXPECT_EQ(ReplaceAllIgnoringCase("select * from KUNDEN where kunden.nr = 1", "kunden", "K"),
            "select * from K where K.nr = 1");
  EXPECT_EQ(ReplaceAllIgnoringCase("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllIgnoringCase("aaa", "a", "aa"), "aaaaaa") << "replacements are not searched again";
}

}  // namespace
