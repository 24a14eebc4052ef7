// The recording driver of the tests: connections, transactions and statements
// that write what they are asked into the driver's record list and answer from
// its scripts.
#include "platform/db/RecordingDriver.h"

#include <algorithm>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsText(const String& text, const String& pattern) {
  auto it = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                        [](char a, char b) { return Lower(a) == Lower(b); });
  return it != text.end();
}

String FirstWord(const String& sql) {
  size_t b = sql.find_first_not_of(" \t\r\n(");
  if (b == String::npos) return {};
  size_t e = sql.find_first_of(" \t\r\n(", b);
  String word = sql.substr(b, e == String::npos ? String::npos : e - b);
  for (char& c : word) c = Lower(c);
  return word;
}

TDbStatementType TypeOf(const String& sql) {
  String w = FirstWord(sql);
  if (w == "select" || w == "with") return TDbStatementType::Select;
  if (w == "insert") return TDbStatementType::Insert;
  if (w == "update") return TDbStatementType::Update;
  if (w == "delete") return TDbStatementType::Delete;
  if (w == "create" || w == "alter" || w == "drop" || w == "recreate" || w == "grant" || w == "revoke")
    return TDbStatementType::Ddl;
  if (w == "execute") return TDbStatementType::ExecProcedure;
  return TDbStatementType::Other;
}

// Question marks outside quotes and comments.
int CountMarkers(const String& sql) {
  int n = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t end = sql.find(c, i + 1);
      i = end == String::npos ? sql.size() : end;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t end = sql.find('\n', i);
      i = end == String::npos ? sql.size() : end;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      i = end == String::npos ? sql.size() : end + 1;
    } else if (c == '?') {
      ++n;
    }
  }
  return n;
}

String ValuesText(const std::vector<TDbValue>& values) {
  String s = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) s += ", ";
    s += values[i].DebugText();
  }
  return s + "]";
}

}  // namespace

// ---------------------------------------------------------------------------

class TRecordingTransaction final : public TDbTransaction {
 public:
  explicit TRecordingTransaction(TRecordingDriver* driver) : fDriver(driver) {}
  ~TRecordingTransaction() override {
    if (fActive) fDriver->Record({TRecordingDriver::TCall::Rollback, {}, {}, {}, {}, {}});
  }
  bool Active() const override { return fActive; }
  void Commit() override { End(TRecordingDriver::TCall::Commit); }
  void Rollback() override { End(TRecordingDriver::TCall::Rollback); }

 private:
  void End(TRecordingDriver::TCall call) {
    if (!fActive) throw EDbError("Die Transaktion ist nicht aktiv", -902);
    fActive = false;
    fDriver->Record({call, {}, {}, {}, {}, {}});
  }
  TRecordingDriver* fDriver;
  bool fActive = true;
};

class TRecordingCursor final : public TDbCursor {
 public:
  TRecordingCursor(TRecordingDriver* driver, const TRecordingDriver::TResultSet& result)
      : fDriver(driver), fResult(result) {}
  bool Fetch() override {
    if (fRow + 1 >= static_cast<Int64>(fResult.Rows.size())) {
      fRow = static_cast<Int64>(fResult.Rows.size());
      return false;
    }
    ++fRow;
    ++fDriver->fRowsFetched;
    return true;
  }
  bool Eof() const override { return fRow >= static_cast<Int64>(fResult.Rows.size()); }
  int ColumnCount() const override { return static_cast<int>(fResult.Columns.size()); }
  const TDbColumn& Column(int index) const override { return fResult.Columns.at(index); }
  bool IsNull(int index) const override { return Current(index).IsNull(); }
  Int64 AsInt64(int index) const override {
    const TDbValue& v = Current(index);
    return v.Kind() == TDbValueKind::Float ? static_cast<Int64>(v.AsFloat()) : v.AsInt();
  }
  double AsDouble(int index) const override {
    const TDbValue& v = Current(index);
    return v.Kind() == TDbValueKind::Int ? static_cast<double>(v.AsInt()) : v.ToDouble();
  }
  std::string_view AsText(int index) const override { return Current(index).AsText(); }
  TDbValue Value(int index) const override { return Current(index); }
  void Close() override { fRow = static_cast<Int64>(fResult.Rows.size()); }

 private:
  const TDbValue& Current(int index) const {
    if (fRow < 0 || Eof()) throw EDbError("Kein aktueller Datensatz", -902);
    const auto& row = fResult.Rows[static_cast<size_t>(fRow)];
    static const TDbValue null;
    return index < static_cast<int>(row.size()) ? row.at(index) : null;
  }
  TRecordingDriver* fDriver;
  TRecordingDriver::TResultSet fResult;  // a copy: scripts may change while the cursor lives
  Int64 fRow = -1;
};

class TRecordingStatement final : public TDbStatement {
 public:
  TRecordingStatement(TRecordingDriver* driver, String sql) : fDriver(driver), fSql(std::move(sql)) {
    fDriver->Record({TRecordingDriver::TCall::Prepare, fSql, {}, {}, {}, {}});
    fDriver->CheckFailure(fSql, true);
    fType = TypeOf(fSql);
    if (const auto* r = fDriver->FindResult(fSql)) fColumns = r->Columns;
    fParams.resize(static_cast<size_t>(CountMarkers(fSql)));
  }
  TDbStatementType Type() const override { return fType; }
  int ParamCount() const override { return static_cast<int>(fParams.size()); }
  const TDbColumn& Param(int index) const override { return fParams.at(index); }
  int ColumnCount() const override { return static_cast<int>(fColumns.size()); }
  const TDbColumn& Column(int index) const override { return fColumns.at(index); }
  void Execute(TDbTransaction& transaction, const std::vector<TDbValue>& params) override {
    Run(transaction, params, TRecordingDriver::TCall::Execute);
    const auto* r = fDriver->FindResult(fSql);
    fRowsAffected = r ? r->RowsAffected : 0;
    fOutput = r && !r->Rows.empty() && fType != TDbStatementType::Select ? r->Rows.front() : std::vector<TDbValue>{};
  }
  std::unique_ptr<TDbCursor> Open(TDbTransaction& transaction, const std::vector<TDbValue>& params) override {
    if (fType != TDbStatementType::Select) throw EDbError("Die Anweisung liefert keine Datenmenge", -902);
    Run(transaction, params, TRecordingDriver::TCall::Open);
    fRowsAffected = 0;
    const auto* r = fDriver->FindResult(fSql);
    static const TRecordingDriver::TResultSet empty;
    return std::make_unique<TRecordingCursor>(fDriver, r ? *r : empty);
  }
  Int64 RowsAffected() const override { return fRowsAffected; }
  const std::vector<TDbValue>& Output() const override { return fOutput; }

 private:
  void Run(TDbTransaction& transaction, const std::vector<TDbValue>& params, TRecordingDriver::TCall call) {
    if (!transaction.Active()) throw EDbError("Die Transaktion ist nicht aktiv", -902);
    fDriver->Record({call, fSql, params, {}, {}, {}});
    if (params.size() != fParams.size())
      throw EDbError("Die Anweisung erwartet " + std::to_string(fParams.size()) + " Parameter, erhalten " +
                         std::to_string(params.size()),
                     -902);
    fDriver->CheckFailure(fSql, false);
  }

  TRecordingDriver* fDriver;
  String fSql;
  TDbStatementType fType;
  std::vector<TDbColumn> fColumns, fParams;
  std::vector<TDbValue> fOutput;
  Int64 fRowsAffected = 0;
};

class TRecordingConnection final : public TDbConnection {
 public:
  explicit TRecordingConnection(TRecordingDriver* driver) : fDriver(driver) {}
  ~TRecordingConnection() override { Close(); }
  bool Connected() const override { return fConnected; }
  int Dialect() const override { return 3; }
  bool IsSQLBased() const override { return fDriver->fSQLBased; }
  std::unique_ptr<TDbTransaction> StartTransaction(TDbIsolation isolation, bool readOnly) override {
    CheckOpen();
    fDriver->Record({TRecordingDriver::TCall::StartTransaction, {}, {}, isolation, readOnly, {}});
    return std::make_unique<TRecordingTransaction>(fDriver);
  }
  std::unique_ptr<TDbStatement> Prepare(TDbTransaction&, const String& sql) override {
    CheckOpen();
    return std::make_unique<TRecordingStatement>(fDriver, sql);
  }
  void ExecuteImmediate(TDbTransaction&, const String& sql) override {
    CheckOpen();
    fDriver->Record({TRecordingDriver::TCall::ExecuteImmediate, sql, {}, {}, {}, {}});
    fDriver->CheckFailure(sql, false);
  }
  String ReadBlob(TDbTransaction&, std::string_view blobId) override { return String(blobId); }
  void Close() override {
    if (!fConnected) return;
    fConnected = false;
    fDriver->Record({TRecordingDriver::TCall::Disconnect, {}, {}, {}, {}, {}});
  }
  void Drop() override { Close(); }

 private:
  void CheckOpen() const {
    if (!fConnected) throw EDbError("Die Verbindung zur Datenbank ist geschlossen", -902);
  }
  TRecordingDriver* fDriver;
  bool fConnected = true;
};

// ---------------------------------------------------------------------------

TRecordingDriver::TRecordingDriver(String name) : fName(std::move(name)) {}

TRecordingDriver::~TRecordingDriver() { UnregisterDbDriver(this); }

std::unique_ptr<TDbConnection> TRecordingDriver::Connect(const TDbConnectParams& params) {
  Record({TCall::Connect, {}, {}, {}, {}, params});
  if (fCheckLogin && (params.UserName != fUser || params.Password != fPassword))
    throw EDbError("Your user name and password are not defined. Ask your database administrator to set up a login.",
                   -902, 335544472, true);
  return std::make_unique<TRecordingConnection>(this);
}

std::unique_ptr<TDbConnection> TRecordingDriver::CreateDatabase(const TDbConnectParams& params) {
  return Connect(params);
}

void TRecordingDriver::AddResult(const String& sqlPattern, TResultSet result) {
  fResults.emplace_back(sqlPattern, std::move(result));
}

void TRecordingDriver::AddFailure(const String& sqlPattern, const String& message, int sqlCode, bool atPrepare,
                                  int times) {
  fFailures.push_back({sqlPattern, message, sqlCode, atPrepare, times});
}

void TRecordingDriver::SetLogin(const String& userName, const String& password) {
  fCheckLogin = true;
  fUser = userName;
  fPassword = password;
}

void TRecordingDriver::ClearScripts() {
  fResults.clear();
  fFailures.clear();
  fCheckLogin = false;
}

const TRecordingDriver::TResultSet* TRecordingDriver::FindResult(const String& sql) const {
  for (const auto& [pattern, result] : fResults)
    if (ContainsText(sql, pattern)) return &result;
  return nullptr;
}

void TRecordingDriver::CheckFailure(const String& sql, bool atPrepare) {
  for (TFailure& f : fFailures) {
    if (f.AtPrepare != atPrepare || f.Times == 0 || !ContainsText(sql, f.Pattern)) continue;
    if (f.Times > 0) --f.Times;
    throw EDbError(f.Message, f.SqlCode);
  }
}

std::vector<String> TRecordingDriver::Statements() const {
  std::vector<String> out;
  for (const TRecord& r : fRecords)
    if (r.Call == TCall::Execute || r.Call == TCall::Open || r.Call == TCall::ExecuteImmediate) out.push_back(r.Sql);
  return out;
}

std::vector<String> TRecordingDriver::Log() const {
  std::vector<String> out;
  for (const TRecord& r : fRecords) {
    switch (r.Call) {
      case TCall::Connect:
        out.push_back("CONNECT " + r.Connection.Database + " " + r.Connection.UserName);
        break;
      case TCall::Disconnect: out.push_back("DISCONNECT"); break;
      case TCall::StartTransaction:
        out.push_back(String("START ") + (r.Isolation == TDbIsolation::Snapshot ? "SNAPSHOT" : "READ COMMITTED") +
                      (r.ReadOnly ? " READ ONLY" : ""));
        break;
      case TCall::Commit: out.push_back("COMMIT"); break;
      case TCall::Rollback: out.push_back("ROLLBACK"); break;
      case TCall::Prepare: out.push_back("PREPARE " + r.Sql); break;
      case TCall::Execute: out.push_back("EXECUTE " + r.Sql + " " + ValuesText(r.Params)); break;
      case TCall::Open: out.push_back("OPEN " + r.Sql + " " + ValuesText(r.Params)); break;
      case TCall::ExecuteImmediate: out.push_back("IMMEDIATE " + r.Sql); break;
    }
  }
  return out;
}

TDbColumn TRecordingDriver::Column(const String& name, TDbType type, int size, int scale) {
  TDbColumn c;
  c.Name = c.Alias = name;
  c.Type = type;
  c.Size = size;
  c.ByteSize = size;
  c.Scale = scale;
  return c;
}
