// The driver interface of the database layer: connections, transactions,
// prepared statements with typed column descriptors, parameter values, forward
// cursors and blobs, with failures in an exception of our own. The sessions,
// databases and datasets of DBTables.h speak only to this interface; a driver
// (the Firebird one, the recording one of the tests) implements it. No engine
// header is visible here: every type below is the layer's own.
#pragma once

#include "platform/rtl/System.h"

#include <memory>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

enum class TDbType : Byte {
  Unknown,
  Smallint,   // 16 bit; with a scale below 0 a fixed-point number
  Integer,    // 32 bit; as above
  Largeint,   // 64 bit; as above
  Float,      // 32-bit floating point
  Double,     // 64-bit floating point
  Char,       // fixed-length text, blank-padded by the server
  VarChar,    // variable-length text
  Bytes,      // fixed-length binary (octets), RDB$DB_KEY among them
  VarBytes,   // variable-length binary
  Date,
  Time,
  TimeStamp,
  Boolean,
  Blob,       // binary blob
  Memo,       // text blob
  Array,      // an array column: its elements are read as one text
};

enum class TDbValueKind : Byte { Null, Int, Float, Text, Bytes, Date, Time, DateTime, Boolean };

// A value passed to or read from a driver. Integers may carry a decimal scale
// (value = AsInt * 10^Scale, Scale <= 0) so that fixed-point numbers travel
// exactly. Dates and times are TDateTime values (days since 30 Dec 1899; for
// Time only the fraction counts). Text is UTF-8; Bytes are never transcoded.
class TDbValue {
 public:
  TDbValue() = default;  // Null

  static TDbValue Null() { return {}; }
  static TDbValue Int(Int64 value, int scale = 0);
  static TDbValue Float(double value);
  static TDbValue Text(String value);
  static TDbValue Bytes(String bytes);
  static TDbValue Date(TDateTime value);
  static TDbValue Time(TDateTime value);
  static TDbValue DateTime(TDateTime value);
  static TDbValue Boolean(bool value);

  TDbValueKind Kind() const { return fKind; }
  bool IsNull() const { return fKind == TDbValueKind::Null; }
  int Scale() const { return fScale; }

  // The stored representation; no conversion between kinds.
  Int64 AsInt() const { return fInt; }
  double AsFloat() const { return fFloat; }
  const String& AsText() const { return fText; }  // Text and Bytes
  TDateTime AsDateTime() const { return fFloat; }
  bool AsBoolean() const { return fInt != 0; }

  // A scaled integer as a double, a float, a date as its number, a Boolean as 0/1.
  double ToDouble() const;
  // For logs and test expectations: "NULL", 42, -1.50 (scale kept), 'text', x'0A0B', ...
  String DebugText() const;

  friend bool operator==(const TDbValue&, const TDbValue&) = default;

 private:
  TDbValueKind fKind = TDbValueKind::Null;
  Byte fScale = 0;  // stored negated: 0..18
  Int64 fInt = 0;
  double fFloat = 0;
  String fText;
};

// ---------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------

// One column of a result, or one parameter of a statement.
struct TDbColumn {
  String Name;      // the column's own name ("" for expressions)
  String Alias;     // the name the result gives it (AS alias, or Name)
  String Relation;  // the table the column comes from ("" for expressions)
  TDbType Type = TDbType::Unknown;
  int Size = 0;      // text: characters; binary: bytes; else the storage bytes
  int ByteSize = 0;  // bytes the driver reserves for a value
  int Scale = 0;     // 0 or negative: decimal places of fixed-point numbers
  int SubType = 0;   // blob subtype, or the text's character set id
  bool Nullable = true;
};

enum class TDbStatementType : Byte {
  Unknown, Select, SelectForUpdate, Insert, Update, Delete, Ddl, ExecProcedure,
  StartTransaction, Commit, Rollback, SetGenerator, SavePoint, Other
};

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

// A failure reported by the server or the client library: the server's text as
// it stands, the SQL code, and the engine's error code of the first condition.
class EDbError : public Exception {
 public:
  EDbError(String message, int sqlCode = 0, Int64 errorCode = 0, bool loginFailure = false)
      : Exception(std::move(message)), fSqlCode(sqlCode), fErrorCode(errorCode), fLoginFailure(loginFailure) {}
  const char* ClassName() const override { return "EDbError"; }
  int SqlCode() const { return fSqlCode; }
  Int64 ErrorCode() const { return fErrorCode; }
  // The server refused the user name or password.
  bool LoginFailure() const { return fLoginFailure; }

 private:
  int fSqlCode;
  Int64 fErrorCode;
  bool fLoginFailure;
};

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

enum class TDbIsolation : Byte { ReadCommitted, Snapshot };

struct TDbConnectParams {
  String Database;  // a local path, "host:path" or "host/port:path"
  String UserName;
  String Password;
  String Role;
  String CharSet = "UTF8";
  int Dialect = 3;    // for creating; an attachment takes the database's own
  int PageSize = 0;   // for creating; 0 = the server's default
};

class TDbTransaction {
 public:
  TDbTransaction() = default;
  virtual ~TDbTransaction() = default;  // rolls back what is still active
  TDbTransaction(const TDbTransaction&) = delete;
  TDbTransaction& operator=(const TDbTransaction&) = delete;

  virtual bool Active() const = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// The rows of an executed SELECT, fetched one at a time on demand. Values are
// valid until the next Fetch. Blob values are read through the cursor's
// transaction when they are asked for.
class TDbCursor {
 public:
  TDbCursor() = default;
  virtual ~TDbCursor() = default;
  TDbCursor(const TDbCursor&) = delete;
  TDbCursor& operator=(const TDbCursor&) = delete;

  // False at the end (and on every call after it).
  virtual bool Fetch() = 0;
  virtual bool Eof() const = 0;
  virtual int ColumnCount() const = 0;
  virtual const TDbColumn& Column(int index) const = 0;
  virtual bool IsNull(int index) const = 0;
  // Fast access for the common kinds; the value must not be null.
  virtual Int64 AsInt64(int index) const = 0;  // unscaled
  virtual double AsDouble(int index) const = 0;  // numbers, dates and times
  // Text and binary columns: the bytes as sent (CHAR still padded); blob
  // columns: the blob id for TDbConnection::ReadBlob.
  virtual std::string_view AsText(int index) const = 0;
  // The value in its kind (blobs are read here; an array gives its elements
  // as one text, "[1; 2; 3]", one bracket pair per dimension).
  virtual TDbValue Value(int index) const = 0;
  virtual void Close() = 0;
};

class TDbStatement {
 public:
  TDbStatement() = default;
  virtual ~TDbStatement() = default;
  TDbStatement(const TDbStatement&) = delete;
  TDbStatement& operator=(const TDbStatement&) = delete;

  virtual TDbStatementType Type() const = 0;
  virtual int ParamCount() const = 0;
  virtual const TDbColumn& Param(int index) const = 0;
  virtual int ColumnCount() const = 0;
  virtual const TDbColumn& Column(int index) const = 0;

  // Runs the statement with one value per parameter (converted by the server
  // to the parameter's type; a text or bytes value for a blob parameter is
  // written as a blob first). Statements that return one row (EXECUTE
  // PROCEDURE, ... RETURNING) leave it in Output.
  virtual void Execute(TDbTransaction& transaction, const std::vector<TDbValue>& params) = 0;
  // Opens the rows of a SELECT; the statement stays prepared after the cursor
  // closes. One cursor per statement at a time.
  virtual std::unique_ptr<TDbCursor> Open(TDbTransaction& transaction, const std::vector<TDbValue>& params) = 0;
  // Rows inserted, updated or deleted by the last Execute.
  virtual Int64 RowsAffected() const = 0;
  virtual const std::vector<TDbValue>& Output() const = 0;
};

class TDbConnection {
 public:
  TDbConnection() = default;
  virtual ~TDbConnection() = default;  // detaches
  TDbConnection(const TDbConnection&) = delete;
  TDbConnection& operator=(const TDbConnection&) = delete;

  virtual bool Connected() const = 0;
  virtual int Dialect() const = 0;
  // A SQL server (as opposed to a file-based driver).
  virtual bool IsSQLBased() const = 0;
  virtual std::unique_ptr<TDbTransaction> StartTransaction(TDbIsolation isolation, bool readOnly = false) = 0;
  virtual std::unique_ptr<TDbStatement> Prepare(TDbTransaction& transaction, const String& sql) = 0;
  // Prepare, execute and drop at once; for statements without parameters.
  virtual void ExecuteImmediate(TDbTransaction& transaction, const String& sql) = 0;
  virtual String ReadBlob(TDbTransaction& transaction, std::string_view blobId) = 0;
  virtual void Close() = 0;
  // Deletes the database file and closes the connection.
  virtual void Drop() = 0;
};

class TDbDriver {
 public:
  TDbDriver() = default;
  virtual ~TDbDriver() = default;
  TDbDriver(const TDbDriver&) = delete;
  TDbDriver& operator=(const TDbDriver&) = delete;

  virtual String Name() const = 0;
  virtual std::unique_ptr<TDbConnection> Connect(const TDbConnectParams& params) = 0;
  virtual std::unique_ptr<TDbConnection> CreateDatabase(const TDbConnectParams& params) = 0;
};

// Drivers by name, compared ignoring case. The Firebird driver ("INTRBASE") is
// always there; tests register others (and remove them again). Registering a
// name that exists replaces it; the registry does not own the drivers.
void RegisterDbDriver(TDbDriver* driver);
void UnregisterDbDriver(TDbDriver* driver);
TDbDriver* FindDbDriver(const String& name);  // nullptr when unknown
TDbDriver& FirebirdDriver();
