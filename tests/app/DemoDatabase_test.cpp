// The demo database that the run command makes on first use: created in the
// user's data folder, registered as the alias "DEMO" beside the user's other
// aliases, opened through that alias, and left alone on the next run.
#include "platform/db/DBTables.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const std::string Script = std::string(KORVADA_TEST_DATA) + "/../../../scripts/run.d/demo-database";

class DemoDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    home = MakeTestDir("demo");
    saved = Session().AliasFiles();
  }
  void TearDown() override { Session().SetAliasFiles(saved); }
  int Run() {
    const std::string command = "XDG_DATA_HOME='" + home + "data' XDG_CONFIG_HOME='" + home + "config' '" + Script +
                                "' > '" + home + "out.txt' 2> '" + home + "err.txt'";
    return std::system(command.c_str());
  }
  std::string Read(const std::string& name) {
    std::ifstream in(home + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  String Value(TDatabase& db, const String& sql) {
    TQuery q(nullptr);
    q.SetDatabaseName(db.DatabaseName());
    q.SQL()->SetText(sql);
    q.Open();
    return q.Fields()->Fields(0)->AsString();
  }
  std::string home;
  std::vector<String> saved;
};

TEST_F(DemoDatabaseTest, IsMadeOnceRegisteredAsDemoAndOpensThroughTheAlias) {
  ForceDirectories(home + "config/korvada");
  std::ofstream(home + "config/korvada/aliases.ini") << "[Lager]\nDRIVER=INTRBASE\nSERVER NAME=/lager.fdb\n\n[Demo]\nDRIVER=ALT\n";
  ASSERT_EQ(Run(), 0) << Read("err.txt");
  const std::string database = home + "data/korvada/demo.fdb";
  EXPECT_EQ(Read("out.txt"), database + "\n");

  Session().SetAliasFiles({home + "config/korvada/aliases.ini"});
  EXPECT_EQ(Session().GetAliasDriverName("DEMO"), "INTRBASE") << "an older DEMO was replaced";
  EXPECT_EQ(Session().GetAliasDriverName("Lager"), "INTRBASE") << "the user's other aliases stay";
  {
    TDatabase db(nullptr);
    db.SetDatabaseName("DemoTest");
    db.SetAliasName("DEMO");
    db.SetLoginPrompt(false);
    db.Open();
    EXPECT_EQ(Value(db, "select count(*) from MESSWERTE"), "100000");
    EXPECT_EQ(Value(db, "select NAME from KUNDEN where KUNDEN_NR = 1"), "Müller Bau GmbH");
    EXPECT_EQ(Value(db, "select count(*) from BESTELLUEBERSICHT"), "4");
    EXPECT_EQ(Value(db, "select BESTELLUNGEN from KUNDEN_UMSATZ(1)"), "2");
    EXPECT_EQ(Value(db, "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'BESTELLUNGEN_BI'"), "1");
    EXPECT_EQ(Value(db, "select gen_id(GEN_BESTELL_NR, 0) from RDB$DATABASE"), "1004") << "the trigger numbered the orders";
    EXPECT_EQ(Value(db, "select count(distinct RDB$FIELD_TYPE) from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
                        "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$SYSTEM_FLAG = 0"),
              "12")
        << "values of every common type: small, normal and big integers, float, double, date, time, time stamp, "
           "char, varchar, blob and boolean";
    TQuery change(nullptr);
    change.SetDatabaseName("DemoTest");
    change.SQL()->SetText("insert into KUNDEN (KUNDEN_NR, NAME) values (99, 'Neu')");
    change.ExecSQL();
  }

  ASSERT_EQ(Run(), 0) << Read("err.txt");
  EXPECT_EQ(Read("err.txt"), "") << "no second creation";
  const std::string aliases = Read("config/korvada/aliases.ini");
  EXPECT_EQ(aliases.find("[DEMO]"), aliases.rfind("[DEMO]")) << "registered once";
  TDatabase db(nullptr);
  db.SetDatabaseName("DemoTest2");
  db.SetAliasName("DEMO");
  db.SetLoginPrompt(false);
  db.Open();
  EXPECT_EQ(Value(db, "select NAME from KUNDEN where KUNDEN_NR = 99"), "Neu") << "an existing database is kept";
}

}  // namespace
