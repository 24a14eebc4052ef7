// The demo database's creator against a temporary data folder and alias file:
// made once and registered as "DEMO" beside the user's other aliases, kept on
// the next run, made anew after an interrupted run, opened by its alias.
#include "app/demo/DemoDatabase.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DemoDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    home = MakeTestDir("demo");
    places.DataFolder = home + "data/korvada";
    places.AliasFile = home + "config/korvada/aliases.ini";
    saved = Session().AliasFiles();
    Session().SetAliasFiles({places.AliasFile});
  }
  void TearDown() override {
    Session().SetAliasFiles(saved);
    std::error_code ignore;
    std::filesystem::remove_all(home, ignore);
  }
  std::string Database() const { return places.DataFolder + "/demo.fdb"; }

  // The database opened through the alias "DEMO" of the alias file.
  std::unique_ptr<TDatabase> OpenDemo() {
    auto db = std::make_unique<TDatabase>(nullptr);
    db->SetDatabaseName("DemoTest");
    db->SetAliasName("DEMO");
    db->SetLoginPrompt(false);
    db->Open();
    return db;
  }
  String Value(const String& sql) {
    TQuery q(nullptr);
    q.SetDatabaseName("DemoTest");
    q.SQL()->SetText(sql);
    q.Open();
    return q.Fields()->Fields(0)->IsNull() ? String("NULL") : q.Fields()->Fields(0)->AsString();
  }
  void Execute(const String& sql) {
    TQuery q(nullptr);
    q.SetDatabaseName("DemoTest");
    q.SQL()->SetText(sql);
    q.ExecSQL();
  }

  std::string home;
  TDemoPlaces places;
  std::vector<String> saved;
};

TEST_F(DemoDatabaseTest, FirstRunMakesTheDatabaseAndRegistersItBesideTheOtherAliases) {
  ForceDirectories(home + "config/korvada");
  const std::string others =
      "; meine Datenbanken\r\n[Lager]\r\nDRIVER=INTRBASE\r\nSERVER NAME=/srv/lager.fdb\r\n\r\n"
      "[Demo]\r\nDRIVER=INTRBASE\r\nSERVER NAME=/alt/demo.fdb\r\n\r\n[Buchhaltung]\r\nDRIVER=INTRBASE\r\n"
      "SERVER NAME=buchhaltung.fdb\r\n";
  std::ofstream(places.AliasFile, std::ios::binary) << others;

  const TDemoResult result = EnsureDemoDatabase(places);
  EXPECT_TRUE(result.Created);
  EXPECT_TRUE(result.AliasWritten);
  EXPECT_EQ(result.Database, Database());
  EXPECT_FALSE(FileExists(Database() + ".part"));

  const std::string aliases = ReadFile(places.AliasFile);
  EXPECT_EQ(aliases.rfind("; meine Datenbanken\r\n[Lager]\r\nDRIVER=INTRBASE\r\nSERVER NAME=/srv/lager.fdb\r\n", 0), 0u)
      << aliases;
  EXPECT_NE(aliases.find("[Buchhaltung]\r\nDRIVER=INTRBASE\r\nSERVER NAME=buchhaltung.fdb"), std::string::npos);
  EXPECT_EQ(aliases.find("/alt/demo.fdb"), std::string::npos) << "the older DEMO entry is replaced";
  EXPECT_EQ(Session().GetAliasDriverName("Lager"), "INTRBASE");
  TStringList params;
  Session().GetAliasParams("DEMO", &params);
  EXPECT_EQ(params.Values("SERVER NAME"), Database());
  EXPECT_EQ(params.Values("USER NAME"), "SYSDBA");
  EXPECT_EQ(params.IndexOfName("PASSWORD"), -1) << "no password is stored";

  auto db = OpenDemo();
  struct {
    const char* sql;
    const char* expected;
  } const cases[] = {
      {"select count(*) from MESSWERTE", "100000"},
      {"select count(distinct SENSOR) from MESSWERTE", "50"},
      {"select count(*) from MESSWERTE where GUELTIG = FALSE", "100"},
      {"select max(MESS_NR) from MESSWERTE", "100000"},
      {"select count(*) from KUNDEN", "5"},
      {"select count(*) from ARTIKEL", "6"},
      {"select count(*) from BESTELLPOSITIONEN", "7"},
      {"select NAME || ' / ' || ORT from KUNDEN where KUNDEN_NR = 1", "Müller Bau GmbH / München"},
      {"select ORT from KUNDEN where KUNDEN_NR = 5", "Straßburg"},
      {"select PLZ from KUNDEN where KUNDEN_NR = 5", "NULL"},
      {"select BEMERKUNG from KUNDEN where KUNDEN_NR = 1", "Stammkunde seit 1998; zahlt pünktlich."},
      {"select cast(EINKAUFSPREIS as varchar(30)) from ARTIKEL where ARTIKEL_NR = 200", "81.3377"},
      {"select octet_length(BILD) from ARTIKEL where ARTIKEL_NR = 200", "16"},
      {"select EINHEIT from MESSWERTE where MESS_NR = 1", "°C"},
      {"select gen_id(GEN_BESTELL_NR, 0) from RDB$DATABASE", "1004"},
      {"select count(*) from BESTELLUEBERSICHT", "4"},
      {"select KUNDE || ':' || POSITIONEN from BESTELLUEBERSICHT where BESTELL_NR = 1001", "Müller Bau GmbH:3"},
      {"select BESTELLUNGEN || ' ' || UMSATZ from KUNDEN_UMSATZ(1)", "2 344.75"},
      {"select BESTELLUNGEN || ' ' || UMSATZ from KUNDEN_UMSATZ(4)", "0 0.00"},
      // Small, normal and big integers, float, double, date, time, time stamp,
      // char, varchar, blob and boolean.
      {"select count(distinct f.RDB$FIELD_TYPE) from RDB$RELATION_FIELDS r join RDB$FIELDS f "
       "on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$SYSTEM_FLAG = 0",
       "12"},
      {"select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.sql), c.expected) << c.sql;

  // The trigger numbers a new order from the generator.
  Execute("insert into BESTELLUNGEN (KUNDEN_NR, BESTELLT_AM) values (2, '2025-01-02 03:04:05')");
  EXPECT_EQ(Value("select max(BESTELL_NR) from BESTELLUNGEN"), "1005");
  EXPECT_EQ(Value("select BESTELLUNGEN from KUNDEN_UMSATZ(2)"), "2");
  // Umlauts go in and out unchanged, and the keys hold.
  Execute("insert into KUNDEN (KUNDEN_NR, NAME, ORT) values (6, 'Jürgen Öztürk', 'Gießen')");
  EXPECT_EQ(Value("select NAME || ', ' || ORT from KUNDEN where KUNDEN_NR = 6"), "Jürgen Öztürk, Gießen");
  EXPECT_THROW(Execute("insert into KUNDEN (KUNDEN_NR, NAME) values (6, 'Doppelt')"), EDatabaseError);
  EXPECT_THROW(Execute("insert into BESTELLUNGEN (KUNDEN_NR, BESTELLT_AM) values (99, CURRENT_TIMESTAMP)"),
               EDatabaseError);
}

TEST_F(DemoDatabaseTest, ASecondRunKeepsTheDataAndTheAliasFile) {
  EnsureDemoDatabase(places);
  {
    auto db = OpenDemo();
    Execute("insert into KUNDEN (KUNDEN_NR, NAME) values (99, 'Neu')");
    Execute("delete from MESSWERTE where MESS_NR > 10");
  }
  const std::string aliases = ReadFile(places.AliasFile);

  const TDemoResult again = EnsureDemoDatabase(places);
  EXPECT_FALSE(again.Created);
  EXPECT_FALSE(again.AliasWritten);
  EXPECT_EQ(ReadFile(places.AliasFile), aliases);
  auto db = OpenDemo();
  EXPECT_EQ(Value("select NAME from KUNDEN where KUNDEN_NR = 99"), "Neu");
  EXPECT_EQ(Value("select count(*) from MESSWERTE"), "10");
}

TEST_F(DemoDatabaseTest, AnExistingDatabaseIsKeptWhenOnlyTheAliasIsMissing) {
  EnsureDemoDatabase(places);
  {
    auto db = OpenDemo();
    Execute("delete from MESSWERTE");
  }
  DeleteFile(places.AliasFile);
  const TDemoResult again = EnsureDemoDatabase(places);
  EXPECT_FALSE(again.Created);
  EXPECT_TRUE(again.AliasWritten);
  auto db = OpenDemo();
  EXPECT_EQ(Value("select count(*) from MESSWERTE"), "0");
}

TEST_F(DemoDatabaseTest, AHalfMadeDatabaseOfAnInterruptedRunIsMadeAnew) {
  const std::string partial = Database() + ".part";
  const bool realDatabase[] = {true, false};  // an engine file with one table; a few torn bytes
  for (bool real : realDatabase) {
    SCOPED_TRACE(real ? "half-made database" : "torn file");
    std::filesystem::remove_all(places.DataFolder);
    ForceDirectories(places.DataFolder);
    if (real) {
      TDbConnectParams p;
      p.Database = partial;
      p.UserName = "SYSDBA";
      auto c = FirebirdDriver().CreateDatabase(p);
      auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
      c->ExecuteImmediate(*tr, "create table KUNDEN (KUNDEN_NR integer)");
      tr->Commit();
      c->Close();
    } else {
      std::ofstream(partial, std::ios::binary) << "\x01\x02unvollst";
    }

    const TDemoResult result = EnsureDemoDatabase(places);
    EXPECT_TRUE(result.Created);
    EXPECT_FALSE(FileExists(partial));
    auto db = OpenDemo();
    EXPECT_EQ(Value("select count(*) from MESSWERTE"), "100000");
    EXPECT_EQ(Value("select count(*) from KUNDEN"), "5");
  }
}

TEST_F(DemoDatabaseTest, APathWithControlCharactersIsRefusedBeforeAnythingIsMade) {
  TDemoPlaces bad = places;
  bad.DataFolder = home + "da\nta";
  EXPECT_THROW(EnsureDemoDatabase(bad), Exception);
  bad = places;
  bad.AliasFile = home + "config/x\r.ini";
  EXPECT_THROW(EnsureDemoDatabase(bad), Exception);
  EXPECT_FALSE(std::filesystem::exists(home + "da\nta"));
  EXPECT_FALSE(FileExists(Database()));
}

TEST(DemoPlacesTest, FollowTheXdgFoldersAndFallBackToTheHomeFolder) {
  struct {
    const char* data;
    const char* config;
    const char* expectedData;
    const char* expectedAliases;
  } const cases[] = {
      {"/x/daten", "/x/konf/", "/x/daten/korvada", "/x/konf/korvada/aliases.ini"},
      {nullptr, nullptr, "/home/anna/.local/share/korvada", "/home/anna/.config/korvada/aliases.ini"},
      {"", "", "/home/anna/.local/share/korvada", "/home/anna/.config/korvada/aliases.ini"},
      // The alias file is where the session looks for it.
      {"relativ/daten", "konf", "/home/anna/.local/share/korvada", "konf/korvada/aliases.ini"},
  };
  for (const auto& c : cases) {
    EnvironmentScope env;
    env.Set("HOME", "/home/anna");
    env.Set("XDG_DATA_HOME", c.data);
    env.Set("XDG_CONFIG_HOME", c.config);
    const TDemoPlaces places = DefaultDemoPlaces();
    EXPECT_EQ(places.DataFolder, c.expectedData) << (c.data ? c.data : "(unset)");
    EXPECT_EQ(places.AliasFile, c.expectedAliases) << (c.config ? c.config : "(unset)");
  }
  EnvironmentScope env;
  env.Set("HOME", nullptr);
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("XDG_CONFIG_HOME", nullptr);
  EXPECT_THROW(DefaultDemoPlaces(), Exception);
}

}  // namespace
