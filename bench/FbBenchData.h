// Shared by the database benchmarks: the client library's error check for the
// plain fetch loops, and the test table of four columns (integer, varchar(40),
// double, timestamp) filled on the server side.
#pragma once

#include "platform/db/DbDriver.h"

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
