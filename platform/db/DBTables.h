// Sessions, databases, queries and tables: the platform's database classes over
// the driver interface of DbDriver.h. A session knows the aliases (from alias
// files of our own) and the named databases; a database holds one connection
// with auto-commit per statement unless a transaction is open; queries and
// tables are datasets that fetch their rows on demand into a row cache, which
// makes them bidirectional, and that edit single tables through generated,
// parameterised statements by primary key (or RDB$DB_KEY).
//
// Alias files are INI-style text: one section per alias, the line
// "DRIVER=<driver name>" and the alias's parameter lines, e.g.
//   [DEMO]
//   DRIVER=INTRBASE
//   SERVER NAME=demo/demo.fdb
//   USER NAME=SYSDBA
// A relative local SERVER NAME counts from the alias file's folder.
#pragma once

#include "platform/db/DB.h"
#include "platform/db/DBFilter.h"
#include "platform/db/DbDriver.h"

#include <memory>
#include <vector>

class TDatabase;
class TDBDataSet;
class TSession;

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

// One condition reported by the server.
struct TDBError {
  String Message;
  Int64 ErrorCode = 0;  // the engine's code of the condition
  int NativeError = 0;  // the SQL code
};

// A failure of the database engine: the server's text as the message.
class EDBEngineError : public EDatabaseError {
 public:
  explicit EDBEngineError(const String& message, int nativeError = 0, Int64 errorCode = 0);
  const char* ClassName() const override { return "EDBEngineError"; }
  int ErrorCount() const { return static_cast<int>(fErrors.size()); }
  const TDBError& Errors(int Index) const { return fErrors.at(static_cast<size_t>(Index)); }

 private:
  std::vector<TDBError> fErrors;
};

// Quoting for generated SQL: a plain identifier (letters, digits, "_" and "$",
// starting with a letter) is upper-cased, as the server folds it; a name
// already in double quotes (inner quotes doubled) stands as it is, so that a
// table named in any letter case can be reached; anything else is enclosed in
// double quotes with inner quotes doubled.
String QuoteIdentifier(const String& Name);
// A text as an SQL string literal ('...' with inner quotes doubled).
String QuoteLiteral(const String& Text);

// ---------------------------------------------------------------------------
// TSession
// ---------------------------------------------------------------------------

class TSession : public TComponent {
  DECLARE_CLASS(TSession, TComponent)
 public:
  explicit TSession(TComponent* AOwner);
  ~TSession() override;

  const String& SessionName() const { return fSessionName; }
  void SetSessionName(const String& Value) { fSessionName = Value; }

  // The alias files, read in order; an alias of an earlier file wins. The
  // default list is the user's ~/.config/korvada/aliases.ini (or under
  // $XDG_CONFIG_HOME) and aliases.ini next to the executable. Setting the
  // list re-reads the aliases on next use.
  const std::vector<String>& AliasFiles() const { return fAliasFiles; }
  void SetAliasFiles(const std::vector<String>& Files);
  static std::vector<String> DefaultAliasFiles();

  void GetAliasNames(TStrings* List);
  bool IsAlias(const String& Name);
  // Raise EDatabaseError for an unknown alias.
  String GetAliasDriverName(const String& AliasName);
  void GetAliasParams(const String& AliasName, TStrings* List);
  // The aliases and the named databases of the session, sorted, each once.
  void GetDatabaseNames(TStrings* List);
  // The tables (and views) of the database, sorted. Pattern: "" or "*" for all,
  // else "*" and "?" wildcards ignoring case. System tables (RDB$, MON$, SEC$
  // and those the server flags) only when asked. Extensions are for file
  // databases and ignored here.
  void GetTableNames(const String& DatabaseName, const String& Pattern, bool Extensions, bool SystemTables,
                     TStrings* List);
  // The columns of the table in their order.
  void GetFieldNames(const String& DatabaseName, const String& TableName, TStrings* List);

  // Databases by name, ignoring case ("_DataBase_" and "_Database_" are one).
  TDatabase* FindDatabase(const String& DatabaseName) const;
  // The named database, or a temporary one for the alias, opened.
  TDatabase* OpenDatabase(const String& DatabaseName);
  // Closes a temporary database (and frees it) unless datasets still use it.
  // Its KeepConnection (on by default) keeps it for its datasets: it goes
  // with the last of them only when that is off.
  void CloseDatabase(TDatabase* Database);
  int DatabaseCount() const { return static_cast<int>(fDatabases.size()); }
  TDatabase* Databases(int Index) const { return fDatabases.at(static_cast<size_t>(Index)); }

  // Alias lookup for the databases of the session.
  struct TAlias {
    String Name;
    String DriverName;
    std::vector<String> Params;
  };
  const TAlias* FindAlias(const String& Name);

 private:
  friend class TDatabase;
  void AddDatabase(TDatabase* Database);
  void RemoveDatabase(TDatabase* Database);
  void LoadAliases();

  String fSessionName = "Default";
  std::vector<String> fAliasFiles;
  bool fAliasesLoaded = false;
  std::vector<TAlias> fAliases;
  std::vector<TDatabase*> fDatabases;
};

// The default session ("Default"), created on first use.
TSession& Session();

// ---------------------------------------------------------------------------
// TDatabase
// ---------------------------------------------------------------------------

class TDatabase : public TComponent {
  DECLARE_CLASS(TDatabase, TComponent)
 public:
  explicit TDatabase(TComponent* AOwner);
  ~TDatabase() override;

  const String& DatabaseName() const { return fDatabaseName; }
  void SetDatabaseName(const String& Value);
  // Setting one of the two clears the other.
  const String& AliasName() const { return fAliasName; }
  void SetAliasName(const String& Value);
  const String& DriverName() const { return fDriverName; }
  void SetDriverName(const String& Value);
  // Parameter lines NAME=VALUE: "SERVER NAME" (a path, "host:path" or
  // "host/port:path"), "USER NAME", "PASSWORD", "ROLE NAME"; the other lines
  // of the platform's drivers are accepted and ignored. The connection's
  // character set is always UTF8.
  TStrings* Params() const { return fParams.get(); }
  // With LoginPrompt a refused login asks the login prompt and tries again;
  // Cancel raises EDatabaseError.
  bool LoginPrompt() const { return fLoginPrompt; }
  void SetLoginPrompt(bool Value) { fLoginPrompt = Value; }
  bool KeepConnection() const { return fKeepConnection; }
  void SetKeepConnection(bool Value) { fKeepConnection = Value; }
  // tiDirtyRead and tiReadCommitted read committed data, tiRepeatableRead a snapshot.
  TTransIsolation TransIsolation() const { return fTransIsolation; }
  void SetTransIsolation(TTransIsolation Value) { fTransIsolation = Value; }
  // A database the session made for an alias; freed when its last dataset closes.
  bool Temporary() const { return fTemporary; }
  void SetTemporary(bool Value) { fTemporary = Value; }
  TSession* DBSession() const { return fSession; }

  bool Connected() const;
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  // Closes the datasets first.
  void Close() { SetConnected(false); }
  bool IsSQLBased() const;

  // Runs one statement (":name" parameters from Params, values bound) and
  // answers the rows it affected. Auto-commits unless a transaction is open.
  int Execute(const String& SQL, TParams* Params = nullptr);

  bool InTransaction() const;
  void StartTransaction();
  // Datasets reading through the transaction fetch their remaining rows first.
  void Commit();
  void Rollback();

  // The datasets that use the database: open ones and prepared queries.
  int DataSetCount() const { return static_cast<int>(fDataSets.size()); }
  TDBDataSet* DataSets(int Index) const { return fDataSets.at(static_cast<size_t>(Index)); }
  void CloseDataSets();

  // For the datasets of the layer: the connection (raises when closed) and the
  // transaction a statement runs in. Without an open transaction Begin starts
  // one of its own; End commits it (or rolls it back when ok is false) and
  // leaves the database's own transaction alone.
  TDbConnection& Connection() const;
  TDbTransaction& BeginStatement(bool readOnly);
  void EndStatement(TDbTransaction& Transaction, bool Ok);

 private:
  friend class TDBDataSet;
  friend class TSession;
  void AddDataSet(TDBDataSet* DataSet);
  void RemoveDataSet(TDBDataSet* DataSet);
  void DoConnect();
  void DoDisconnect();
  void FetchAllOnTransaction();
  TDbIsolation Isolation() const;

  TSession* fSession;
  String fDatabaseName, fAliasName, fDriverName;
  std::unique_ptr<TStringList> fParams;
  bool fLoginPrompt = true;
  bool fKeepConnection = true;
  bool fTemporary = false;
  TTransIsolation fTransIsolation = tiReadCommitted;
  TDbDriver* fDriver = nullptr;
  std::unique_ptr<TDbConnection> fConnection;
  std::unique_ptr<TDbTransaction> fTransaction;
  std::vector<std::unique_ptr<TDbTransaction>> fStatementTransactions;
  std::vector<TDBDataSet*> fDataSets;
};

// ---------------------------------------------------------------------------
// TDBDataSet: the row cache over a driver cursor, shared by queries and tables
// ---------------------------------------------------------------------------

class TDBDataSet : public TDataSet {
  DECLARE_CLASS(TDBDataSet, TDataSet)
 public:
  explicit TDBDataSet(TComponent* AOwner);
  ~TDBDataSet() override;

  const String& DatabaseName() const { return fDatabaseName; }
  void SetDatabaseName(const String& Value);
  // The database in use, found (or made for an alias) when the dataset opens
  // or prepares; nullptr before.
  TDatabase* Database() const { return fDatabase; }
  TSession* DBSession() const { return &Session(); }
  // Edits always find their row by its key (as upWhereKeyOnly does); the
  // setting is kept for the forms that name it.
  TUpdateMode UpdateMode() const { return fUpdateMode; }
  void SetUpdateMode(TUpdateMode Value) { fUpdateMode = Value; }
  // Unidirectional: rows already passed leave the cache (in batches), and
  // moving back to them is refused.
  bool UniDirectional() const { return fUniDirectional; }
  void SetUniDirectional(bool Value);

  // Reads the rest of the cursor into the cache (before a commit ends it, and
  // before an insert or an edit of a key or order column posts, which the
  // cursor would otherwise bring back as a row of its own).
  void FetchAll();

  bool GetFieldData(TField* Field, void* Buffer) override;
  bool GetFieldData(TField* Field, void* Buffer, bool NativeFormat) override;
  void SetFieldData(TField* Field, const void* Buffer) override;
  void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  bool BookmarkValid(const TBookmark& Bookmark) override;
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  bool IsSequenced() const override;
  // Re-runs the statement ordered by the fields' result columns; the ORDER BY
  // names columns by position only. A statement that picks its rows by their
  // order (FIRST, SKIP, ROWS, …), a blob key, a unidirectional or closed
  // dataset take no order. The current record is found again among as many
  // rows as were fetched before.
  int SetControlOrder(const std::vector<TControlOrderField>& Fields) override;

 protected:
  // What a descendant tells the cache: the statement text (with "?" markers),
  // its values, whether the result is to be live, and its prepared statement.
  struct TSelect {
    String Sql;
    std::vector<TDbValue> Values;
    bool Live = false;
    TDbStatement* Prepared = nullptr;  // nullptr: the cache prepares Sql itself
  };
  // Without values only the statement is asked for (to describe its columns).
  virtual TSelect BuildSelect(bool WithValues) = 0;
  // The one table a live SELECT edits, from its text and its result's
  // columns; raises when the statement cannot be live.
  String LiveTableOf(const String& Sql, const TDbStatement& Statement);
  // The table a live opening will edit, as far as the text alone tells it
  // before the statement is prepared ("" when it does not or when the
  // statement is prepared already). Its catalogue entries are then read
  // ahead of the prepare, which finds what it needs of the catalogue read:
  // the two take about what the prepare alone would.
  virtual String LiveTableHint() { return {}; }
  // Rows passing the descendant's own filter (TTable.Filter).
  virtual bool AcceptRecord(TRecordBuffer Buffer);
  // The database closes: the dataset closes and lets go of what it prepared.
  virtual void ConnectionClosing();
  // A data field's value in a record buffer (Null for other fields).
  Variant RecordValue(TRecordBuffer Buffer, const TField* Field) const;
  bool Live() const;
  TDatabase& OpenDatabaseOf();

  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& Buffer) override;
  int GetRecordSize() override;
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override;
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const void* Bookmark) override;
  void InternalRefresh() override;
  int GetRecordCount() override;
  int GetRecNo() override;
  void SetRecNoValue(int Value) override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  void ClearCalcFields(TRecordBuffer Buffer) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
  bool GetCanModify() override;
  void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;

 private:
  friend class TDatabase;
  friend struct TRowCache;
  void DetachDatabase();
  bool UsesTransaction(const TDbTransaction* Transaction) const;
  void TransactionEnded(const TDbTransaction* Transaction);
  const struct TSlot* SlotOf(const TField* Field) const;
  // A field's value in its native form from the state's record.
  bool ReadFieldData(TField* Field, void* Buffer);
  // Validates with the native value, then stores the record buffer's own form.
  void CheckWritable(const TField* Field) const;
  void StoreFieldData(TField* Field, const TSlot& Slot, const void* Native, const void* Value, const void* Given);
  static TDateTime NativeToDateTimeValue(TFieldType Type, const void* Source);
  static void DateTimeToNativeValue(TFieldType Type, TDateTime Value, void* Dest);
  String fDatabaseName;
  TDatabase* fDatabase = nullptr;
  TUpdateMode fUpdateMode = upWhereAll;
  bool fUniDirectional = false;
  std::unique_ptr<struct TRowCache> fCache;
};

// ---------------------------------------------------------------------------
// TQuery
// ---------------------------------------------------------------------------

class TQuery : public TDBDataSet {
  DECLARE_CLASS(TQuery, TDBDataSet)
 public:
  explicit TQuery(TComponent* AOwner);
  ~TQuery() override;

  // Changing the text closes the query, unprepares it and parses its ":name"
  // parameters (values of names that stay are kept).
  TStrings* SQL() const { return fSQL.get(); }
  TParams* Params() const { return fParams.get(); }
  int ParamCount() const { return fParams->Count(); }
  TParam* ParamByName(const String& Value) const { return fParams->ParamByName(Value); }
  // The statement as the driver gets it ("?" for each parameter).
  const String& Text() const { return fText; }

  bool RequestLive() const { return fRequestLive; }
  void SetRequestLive(bool Value);
  bool Prepared() const { return static_cast<bool>(fStatement); }
  void SetPrepared(bool Value);
  void Prepare() { SetPrepared(true); }
  void UnPrepare() { SetPrepared(false); }
  // Runs a statement that returns no rows (a SELECT is run and its rows dropped).
  void ExecSQL();
  // Rows affected by the last ExecSQL (-1 before any, 0 after a failed one).
  int RowsAffected() const;

 protected:
  TSelect BuildSelect(bool WithValues) override;
  String LiveTableHint() override;
  void InternalClose() override;
  void ConnectionClosing() override;

 private:
  void SQLChanged(TObject* Sender);
  std::vector<TDbValue> ParamValues() const;
  void CheckSQL() const;
  void SettleRowsAffected() const;

  std::unique_ptr<TStringList> fSQL;
  std::unique_ptr<TParams> fParams;
  std::vector<String> fOccurrences;
  String fText;
  bool fRequestLive = false;
  // The rows of the last ExecSQL, counted from the statement when first asked.
  mutable int fRowsAffected = -1;
  mutable bool fRowsPending = false;
  std::unique_ptr<TDbStatement> fStatement;
};

// ---------------------------------------------------------------------------
// TTable
// ---------------------------------------------------------------------------

class TTable : public TDBDataSet {
  DECLARE_CLASS(TTable, TDBDataSet)
 public:
  explicit TTable(TComponent* AOwner);
  ~TTable() override;

  const String& TableName() const { return fTableName; }
  void SetTableName(const String& Value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  // Deletes every row of the table.
  void EmptyTable();
  bool Exists();

  // Filter holds an expression of the platform's filter language, evaluated
  // by the layer on each row while Filtered is set; a malformed expression
  // raises when filtering is switched on or the text is set while it is.
  void SetFiltered(bool Value) override;
  void SetFilterText(const String& Value) override;
  void SetFilterOptions(TFilterOptions Value) override;

 protected:
  TSelect BuildSelect(bool WithValues) override;
  bool AcceptRecord(TRecordBuffer Buffer) override;
  bool GetCanModify() override;

 private:
  String fTableName;
  bool fReadOnly = false;
  std::unique_ptr<TFilterExpression> fExpression;  // while Filtered
};
