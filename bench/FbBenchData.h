// Shared by the database benchmarks: the client library's error check for the
// plain fetch loops, and the test table of four columns (integer, varchar(40),
// double, timestamp) filled on the server side.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/db/DbDriver.h"

#include <ibase.h>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

// Ends the benchmark with the client library's message when rc is an error.
inline void CheckStatus(const char* program, ISC_STATUS rc, ISC_STATUS* status) {
  if (!rc) return;
  char buf[512];
  const ISC_STATUS* p = status;
  fb_interpret(buf, sizeof buf, &p);
  std::fprintf(stderr, "%s: %s\n", program, buf);
  std::exit(1);
}

// Creates the database at path with table B holding rows rows; keyed adds a
// primary key on I, and each name in emptyCopies gets an empty table of the same shape.
inline void CreateBenchDatabase(const std::string& path, long rows, bool keyed,
                                std::initializer_list<const char*> emptyCopies = {}) {
  TDbConnectParams p;
  p.Database = path;
  p.UserName = "SYSDBA";
  auto c = FirebirdDriver().CreateDatabase(p);
  const std::string columns = std::string(" (I integer") + (keyed ? " not null primary key" : "") +
                              ", S varchar(40), D double precision, T timestamp)";
  auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
  c->ExecuteImmediate(*tr, "create table B" + columns);
  for (const char* name : emptyCopies) c->ExecuteImmediate(*tr, "create table " + std::string(name) + columns);
  tr->Commit();
  tr = c->StartTransaction(TDbIsolation::ReadCommitted);
  c->ExecuteImmediate(*tr, "execute block as declare i integer = 0; begin while (i < " + std::to_string(rows) +
                               ") do begin insert into B values (:i, 'Zeile Nummer ' || :i, :i * 0.5, "
                               "dateadd(:i second to timestamp '2020-01-01 00:00:00')); i = i + 1; end end");
  tr->Commit();
}

// The plain client-library loop: "select I, S, D, T from B" read straight into
// one row buffer, the floor the dataset layer is measured against.
class TPlainCursor {
 public:
  TPlainCursor(const char* program, const std::string& path, const char* sql = "select I, S, D, T from B")
      : fProgram(program), fDa(XSQLDA_LENGTH(4)) {
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                  isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
    CheckStatus(fProgram, isc_attach_database(fStatus, 0, path.c_str(), &fDb, sizeof dpb, dpb), fStatus);
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    CheckStatus(fProgram, isc_start_transaction(fStatus, &fTr, 1, &fDb, sizeof tpb, tpb), fStatus);
    XSQLDA* da = Da();
    da->version = SQLDA_VERSION1;
    da->sqln = 4;
    CheckStatus(fProgram, isc_dsql_allocate_statement(fStatus, &fDb, &fStmt), fStatus);
    CheckStatus(fProgram, isc_dsql_prepare(fStatus, &fTr, &fStmt, 0, sql, 3, da), fStatus);
    size_t offset = 0;
    for (int i = 0; i < 4; ++i) {
      da->sqlvar[i].sqldata = fRow.data() + offset;
      da->sqlvar[i].sqlind = &fNulls[static_cast<size_t>(i)];
      offset += (static_cast<size_t>(da->sqlvar[i].sqllen) + 2 + 7) & ~size_t{7};
    }
    CheckStatus(fProgram, isc_dsql_execute(fStatus, &fTr, &fStmt, 3, nullptr), fStatus);
  }
  ~TPlainCursor() {
    isc_dsql_free_statement(fStatus, &fStmt, DSQL_drop);
    isc_commit_transaction(fStatus, &fTr);
    isc_detach_database(fStatus, &fDb);
  }
  TPlainCursor(const TPlainCursor&) = delete;
  TPlainCursor& operator=(const TPlainCursor&) = delete;

  bool Fetch() { return isc_dsql_fetch(fStatus, &fStmt, 3, Da()) == 0; }
  template <class T>
  const T& Column(int i) {
    return *reinterpret_cast<const T*>(Da()->sqlvar[i].sqldata);
  }

 private:
  XSQLDA* Da() { return reinterpret_cast<XSQLDA*>(fDa.data()); }
  const char* fProgram;
  ISC_STATUS_ARRAY fStatus{};
  isc_db_handle fDb = 0;
  isc_tr_handle fTr = 0;
  isc_stmt_handle fStmt = 0;
  std::vector<char> fDa;
  std::vector<char> fRow = std::vector<char>(512);
  std::vector<short> fNulls = std::vector<short>(4);
};

// The benchmark database opened as the application's connection "_DataBase_".
inline std::unique_ptr<TDatabase> OpenBenchDatabase(const std::string& path) {
  auto db = std::make_unique<TDatabase>(nullptr);
  db->SetDatabaseName("_DataBase_");
  db->SetDriverName("INTRBASE");
  db->Params()->Add("SERVER NAME=" + path);
  db->Params()->Add("USER NAME=SYSDBA");
  db->SetLoginPrompt(false);
  db->Open();
  return db;
}
