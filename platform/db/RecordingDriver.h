// A driver for tests: it records every connection, transaction, statement and
// parameter value the layer sends, and answers from scripted result sets and
// scripted failures. Servers that do not exist here (the application's other
// server branch) are exercised through it: register it under their driver name.
#pragma once

#include "platform/db/DbDriver.h"

#include <memory>

class TRecordingDriver final : public TDbDriver {
 public:
  enum class TCall : Byte { Connect, Disconnect, StartTransaction, Commit, Rollback, Prepare, Execute, Open, ExecuteImmediate };

  struct TRecord {
    TCall Call;
    String Sql;                   // Prepare, Execute, Open, ExecuteImmediate
    std::vector<TDbValue> Params;  // Execute, Open
    TDbIsolation Isolation = TDbIsolation::ReadCommitted;  // StartTransaction
    bool ReadOnly = false;                                 // StartTransaction
    TDbConnectParams Connection;                           // Connect
  };

  struct TResultSet {
    std::vector<TDbColumn> Columns;
    std::vector<std::vector<TDbValue>> Rows;
    Int64 RowsAffected = 0;  // what an Execute of the statement reports
  };

  explicit TRecordingDriver(String name = "RECORDING");
  ~TRecordingDriver() override;

  String Name() const override { return fName; }
  std::unique_ptr<TDbConnection> Connect(const TDbConnectParams& params) override;
  std::unique_ptr<TDbConnection> CreateDatabase(const TDbConnectParams& params) override;

  // A statement whose text contains the pattern (ignoring case) answers with
  // the result; the first matching script wins; scripts stay until cleared.
  void AddResult(const String& sqlPattern, TResultSet result);
  // A statement whose text contains the pattern fails at Execute/Open (or
  // already at Prepare) with the message and SQL code; times < 0 means always.
  void AddFailure(const String& sqlPattern, const String& message, int sqlCode = -104, bool atPrepare = false,
                  int times = -1);
  // Connecting then succeeds only with this user name and password; any
  // other pair fails as a refused login.
  void SetLogin(const String& userName, const String& password);
  void SetSQLBased(bool value) { fSQLBased = value; }
  void ClearScripts();

  const std::vector<TRecord>& Records() const { return fRecords; }
  // The SQL of every Execute, Open and ExecuteImmediate, in order.
  std::vector<String> Statements() const;
  // One line per record: "CONNECT <database> <user>", "START READ COMMITTED",
  // "START SNAPSHOT READ ONLY", "PREPARE <sql>", "EXECUTE <sql> [<values>]",
  // "OPEN <sql> [<values>]", "IMMEDIATE <sql>", "COMMIT", "ROLLBACK", "DISCONNECT".
  std::vector<String> Log() const;
  void ClearRecords() { fRecords.clear(); }
  // Rows handed out by the cursors so far (to see that rows come on demand).
  Int64 RowsFetched() const { return fRowsFetched; }

  // A column descriptor for scripted results.
  static TDbColumn Column(const String& name, TDbType type, int size = 0, int scale = 0);

 private:
  friend class TRecordingConnection;
  friend class TRecordingStatement;
  friend class TRecordingTransaction;
  friend class TRecordingCursor;
  struct TFailure {
    String Pattern, Message;
    int SqlCode;
    bool AtPrepare;
    int Times;
  };
  const TResultSet* FindResult(const String& sql) const;
  void CheckFailure(const String& sql, bool atPrepare);
  void Record(TRecord record) { fRecords.push_back(std::move(record)); }

  String fName;
  bool fSQLBased = true;
  bool fCheckLogin = false;
  String fUser, fPassword;
  std::vector<std::pair<String, TResultSet>> fResults;
  std::vector<TFailure> fFailures;
  std::vector<TRecord> fRecords;
  Int64 fRowsFetched = 0;
};
