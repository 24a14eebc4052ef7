// The recording driver: what it records and how its scripts answer.
#include "platform/db/RecordingDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingDriver, RecordsCallsAndAnswersFromScripts) {
  TRecordingDriver driver("ORACLE");
  RegisterDbDriver(&driver);
  EXPECT_EQ(FindDbDriver("oracle"), &driver);
  driver.SetLogin("scott", "kez");
  driver.AddResult("from emp", {{TRecordingDriver::Column("ENAME", TDbType::VarChar, 10)},
                                {{TDbValue::Text("KING")}, {TDbValue::Text("FORD")}}});
  driver.AddResult("update emp", {{}, {}, 7});
  driver.AddFailure("drop table", "ORA-00942: table or view does not exist", -942, false, 1);

  TDbConnectParams p;
  p.Database = "ORCL";
  p.UserName = "scott";
  p.Password = "wrong";
  try {
    driver.Connect(p);
    FAIL();
  } catch (const EDbError& e) {
    EXPECT_TRUE(e.LoginFailure());
  }
  p.Password = "kez";
  auto c = driver.Connect(p);
  auto tr = c->StartTransaction(TDbIsolation::Snapshot, true);
  auto sel = c->Prepare(*tr, "select ENAME from EMP where DEPTNO = ? and JOB <> '?'");
  EXPECT_EQ(sel->Type(), TDbStatementType::Select);
  EXPECT_EQ(sel->ParamCount(), 1) << "a marker inside quotes is text";
  ASSERT_EQ(sel->ColumnCount(), 1);
  auto cursor = sel->Open(*tr, {TDbValue::Int(10)});
  std::vector<std::string> names;
  while (cursor->Fetch()) names.emplace_back(cursor->AsText(0));
  EXPECT_EQ(names, (std::vector<std::string>{"KING", "FORD"}));

  auto upd = c->Prepare(*tr, "UPDATE EMP set SAL = SAL * ?");
  upd->Execute(*tr, {TDbValue::Int(11, -1)});
  EXPECT_EQ(upd->RowsAffected(), 7);
  EXPECT_THROW(upd->Execute(*tr, {}), EDbError) << "wrong parameter count";
  EXPECT_THROW(c->ExecuteImmediate(*tr, "drop table X"), EDbError);
  c->ExecuteImmediate(*tr, "drop table X");  // the scripted failure was used up
  tr->Commit();
  c->Close();

  EXPECT_EQ(driver.Log(), (std::vector<String>{
                              "CONNECT ORCL scott",
                              "CONNECT ORCL scott",
                              "START SNAPSHOT READ ONLY",
                              "PREPARE select ENAME from EMP where DEPTNO = ? and JOB <> '?'",
                              "OPEN select ENAME from EMP where DEPTNO = ? and JOB <> '?' [10]",
                              "PREPARE UPDATE EMP set SAL = SAL * ?",
                              "EXECUTE UPDATE EMP set SAL = SAL * ? [1.1]",
                              "EXECUTE UPDATE EMP set SAL = SAL * ? []",
                              "IMMEDIATE drop table X",
                              "IMMEDIATE drop table X",
                              "COMMIT",
                              "DISCONNECT",
                          }));
  UnregisterDbDriver(&driver);
  EXPECT_EQ(FindDbDriver("ORACLE"), nullptr);
}

}  // namespace
