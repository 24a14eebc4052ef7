// Sessions, databases, and the row cache with its live editing under queries
// and tables. The layer speaks to the server only through DbDriver.h.
#include "platform/db/DBTables.h"

#include "platform/db/DBConsts.h"
#include "platform/db/DbLogin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

constexpr const char* SUnknownAlias = "Unknown alias: %s";
constexpr const char* SNoDriver = "Database '%s' names neither an alias nor a driver";
constexpr const char* SUnknownDriver = "Unknown database driver: %s";
constexpr const char* SLoginError = "Cannot connect to database '%s'";
constexpr const char* SDatabaseClosed = "Cannot perform this operation on a closed database";
constexpr const char* SDatabaseOpen = "Cannot perform this operation on an open database";
constexpr const char* SNoTransaction = "No transaction is active";
constexpr const char* SInTransaction = "A transaction is already active";
constexpr const char* SEmptySQL = "No SQL statement available";
constexpr const char* SNotLive = "The result of this statement cannot be edited (only single-table SELECTs with a key are live)";
constexpr const char* SNoResultSet = "The statement returns no result set";
constexpr const char* SRecordChanged = "Couldn't perform the edit because another user changed the record";
constexpr const char* SRecordDeleted = "Couldn't delete the record because another user changed or deleted it";
constexpr const char* SNoTableName = "Table name missing";
constexpr const char* SUniDirectional = "Operation not allowed on a unidirectional dataset";
constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
constexpr const char* SInvalidText = "Field '%s' holds characters that are no valid text of the connection";
constexpr const char* SFieldTypeMismatch = "Field '%s' is not of its column's type";
constexpr const char* SArrayReadOnly = "Field '%s' shows the elements of an array column and cannot be written";
constexpr const char* SScaledRange = "%s is not a valid value for field '%s': it needs more digits than the column holds";

// ---------------------------------------------------------------------------
// Names and SQL text
// ---------------------------------------------------------------------------

bool IsPlainIdentifier(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
  });
}

// The name as the catalogue stores it: plain names folded to upper case,
// quoted names without their quotes.
String CatalogName(const String& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    String inner;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
      inner += name[i];
      if (name[i] == '"' && i + 2 < name.size() && name[i + 1] == '"') ++i;
    }
    return inner;
  }
  return IsPlainIdentifier(name) ? UpperCase(name) : name;
}

// A catalogue name (exact spelling) in generated SQL.
String QuoteExact(const String& name, int dialect) {
  if (dialect < 3) return name;
  String out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

String TrimBlanks(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? String() : String(s.substr(0, e + 1));
}

// Upper-cased words of the text at parenthesis depth 0, with their positions;
// literals, quoted names and comments are skipped.
struct TToken {
  String Word;  // upper-cased; "," and "*" as themselves; a quoted name with its quotes
  size_t Pos;
  size_t End;
};

std::vector<TToken> TopLevelTokens(const String& sql) {
  std::vector<TToken> tokens;
  int depth = 0;
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t e = sql.find('\n', i);
      i = e == String::npos ? sql.size() : e + 1;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      i = e == String::npos ? sql.size() : e + 2;
    } else if (c == '\'' || c == '"') {
      size_t e = i + 1;
      for (;;) {
        e = sql.find(c, e);
        if (e == String::npos) { e = sql.size(); break; }
        if (e + 1 < sql.size() && sql[e + 1] == c) { e += 2; continue; }
        ++e;
        break;
      }
      if (depth == 0) tokens.push_back({sql.substr(i, e - i), i, e});
      i = e;
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      --depth;
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
      size_t e = i;
      while (e < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[e])) || sql[e] == '_' || sql[e] == '$' ||
                                sql[e] == '.'))
        ++e;
      if (depth == 0) tokens.push_back({UpperCase(sql.substr(i, e - i)), i, e});
      i = e;
    } else {
      if (depth == 0 && (c == ',' || c == '*' || c == '.')) tokens.push_back({String(1, c), i, i + 1});
      ++i;
    }
  }
  return tokens;
}

// The statement ordered by result columns (1-based positions, descending
// where the flag is set) in place of its own top-level ORDER BY; empty when a
// new order would change which rows it gives (FIRST, SKIP, ROWS, OFFSET,
// FETCH). Positions keep every name out of the text.
String OrderedSql(const String& sql, const std::vector<std::pair<int, bool>>& order) {
  std::vector<TToken> tokens = TopLevelTokens(sql);
  size_t orderAt = String::npos, forAt = String::npos;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const String& w = tokens[i].Word;
    const bool nulls = i > 0 && tokens[i - 1].Word == "NULLS";
    if ((w == "FIRST" && !nulls) || w == "SKIP" || w == "ROWS" || w == "OFFSET" || w == "FETCH") return {};
    const bool next = i + 1 < tokens.size();
    if (w == "ORDER" && next && tokens[i + 1].Word == "BY" && orderAt == String::npos) orderAt = tokens[i].Pos;
    if (w == "FOR" && next && tokens[i + 1].Word == "UPDATE" && forAt == String::npos) forAt = tokens[i].Pos;
  }
  String clause;
  for (const auto& [position, descending] : order)
    clause += (clause.empty() ? "order by " : ", ") + std::to_string(position) + (descending ? " desc" : "");
  size_t end = sql.size();
  while (end > 0 && (std::isspace(static_cast<unsigned char>(sql[end - 1])) || sql[end - 1] == ';')) --end;
  const size_t from = orderAt != String::npos ? orderAt : forAt != String::npos ? forAt : end;
  const size_t to = forAt != String::npos && forAt >= from ? forAt : end;
  // A line comment before the clause ends with its line.
  return sql.substr(0, from) + "\n" + clause + (to < end ? " " : "") + sql.substr(to, end - to);
}

bool WildcardMatch(std::string_view text, std::string_view pattern) {
  // Iterative "*" / "?" matching, ASCII case-insensitive.
  size_t t = 0, p = 0, star = String::npos, mark = 0;
  auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || up(pattern[p]) == up(text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != String::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

// A decimal travels as the integer of its places while it fits 64 bits and
// 18 places, else as its text with a point, which the server reads exactly.
TDbValue BcdToValue(const TBcd& bcd) {
  Int64 raw;
  const int places = BcdScale(bcd);
  if (places <= 18 && BcdToScaled(bcd, places, raw)) return TDbValue::Int(raw, -places);
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  return TDbValue::Text(BcdToStr(bcd, fs));
}

TDbValue ParamToValue(const TParam* p) {
  const Variant& v = p->Value();
  if (VarIsNull(v) || VarIsEmpty(v)) return TDbValue::Null();
  switch (p->DataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
      return TDbValue::Text(v.AsString());
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      return TDbValue::Int(v.AsInt64());
    case ftCurrency:
      return TDbValue::Int(v.AsCurrency().Value, -4);
    case ftFloat:
      return TDbValue::Float(v.AsDouble());
    case ftBCD: case ftFMTBcd:
      return BcdToValue(v.AsBcd());
    case ftDate: return TDbValue::Date(v.AsDateTime());
    case ftTime: return TDbValue::Time(v.AsDateTime());
    case ftDateTime: case ftTimeStamp: return TDbValue::DateTime(v.AsDateTime());
    case ftBoolean: return TDbValue::Boolean(v.AsBoolean());
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: case ftTypedBinary: {
      TBytes b = v.AsBytes();
      return TDbValue::Bytes(String(b.begin(), b.end()));
    }
    default: break;
  }
  switch (VarType(v) & varTypeMask) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return TDbValue::Int(v.AsInt64());
    case varSingle: case varDouble: return TDbValue::Float(v.AsDouble());
    case varCurrency: return TDbValue::Int(v.AsCurrency().Value, -4);
    case varDate: return TDbValue::DateTime(v.AsDateTime());
    case varBoolean: return TDbValue::Boolean(v.AsBoolean());
    case varBytes: {
      TBytes b = v.AsBytes();
      return TDbValue::Bytes(String(b.begin(), b.end()));
    }
    default:
      if (VarIsFMTBcd(v)) return BcdToValue(v.AsBcd());
      return TDbValue::Text(v.AsString());
  }
}

// The digits a scaled number's storage holds, as its declarations allow them.
int StoragePrecision(TDbType type) {
  switch (type) {
    case TDbType::Smallint: return 4;
    case TDbType::Integer: return 9;
    default: return 18;
  }
}

// A scaled number is a TBCDField while a currency holds each of its values
// exactly (at most four places and fourteen digits before the point), a
// TFMTBCDField beyond; both keep every digit.
TFieldType ScaledTypeOf(const TDbColumn& c) {
  const int places = -c.Scale;
  return places <= 4 && StoragePrecision(c.Type) - places <= 14 ? ftBCD : ftFMTBcd;
}

TFieldType FieldTypeOf(const TDbColumn& c) {
  switch (c.Type) {
    case TDbType::Smallint: return c.Scale < 0 ? ScaledTypeOf(c) : ftSmallint;
    case TDbType::Integer: return c.Scale < 0 ? ScaledTypeOf(c) : ftInteger;
    case TDbType::Largeint: return c.Scale < 0 ? ScaledTypeOf(c) : ftLargeint;
    case TDbType::Float: case TDbType::Double: return ftFloat;
    case TDbType::Char: case TDbType::VarChar: return ftString;
    case TDbType::Bytes: return ftBytes;
    case TDbType::VarBytes: return ftVarBytes;
    case TDbType::Date: return ftDate;
    case TDbType::Time: return ftTime;
    case TDbType::TimeStamp: return ftDateTime;
    case TDbType::Boolean: return ftBoolean;
    case TDbType::Blob: return ftBlob;
    case TDbType::Memo: return ftMemo;
    case TDbType::Array: return ftString;  // the elements as text, read-only
    default: return ftUnknown;
  }
}

// Bytes of the native value in a record buffer (without the null flag).
int NativeSize(TFieldType type, int size) {
  switch (type) {
    case ftSmallint: case ftBoolean: return 2;
    case ftInteger: case ftDate: case ftTime: return 4;
    case ftLargeint: case ftFloat: case ftDateTime: case ftBCD: case ftFMTBcd: return 8;
    case ftString: return size + 1;
    case ftBytes: return size;
    case ftVarBytes: return size + 2;
    default: return 0;  // blobs live beside the buffer
  }
}

bool IsBlobType(TFieldType t) { return t == ftBlob || t == ftMemo; }
bool IsVariableType(TFieldType t) { return t == ftString || t == ftBytes || t == ftVarBytes || IsBlobType(t); }

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  // Plain ASCII, eight bytes at a time.
  for (UInt64 word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Copies a native value; the common sizes as single moves, for it runs per field and row.
void CopyFixed(void* dst, const void* src, int n) {
  switch (n) {
    case 2: std::memcpy(dst, src, 2); break;
    case 4: std::memcpy(dst, src, 4); break;
    case 8: std::memcpy(dst, src, 8); break;
    default: std::memcpy(dst, src, static_cast<size_t>(n)); break;
  }
}

// The UTF-8 text cut to at most max bytes, at a character boundary.
size_t CutAtCharacter(std::string_view s, size_t max) {
  if (s.size() <= max) return s.size();
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Errors and quoting
// ---------------------------------------------------------------------------

EDBEngineError::EDBEngineError(const String& message, int nativeError, Int64 errorCode) : EDatabaseError(message) {
  fErrors.push_back({message, errorCode, nativeError});
}

namespace {

// "..." around a name whose inner quotes are all doubled.
bool IsQuotedIdentifier(std::string_view name) {
  if (name.size() < 3 || name.front() != '"' || name.back() != '"') return false;
  for (size_t i = 1; i + 1 < name.size(); ++i)
    if (name[i] == '"' && name[++i] != '"') return false;
  return true;
}

}  // namespace

String QuoteIdentifier(const String& Name) {
  if (IsPlainIdentifier(Name)) return UpperCase(Name);
  if (IsQuotedIdentifier(Name)) return Name;
  String out = "\"";
  for (char c : Name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

String QuoteLiteral(const String& Text) {
  String out = "'";
  for (char c : Text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

[[noreturn]] static void RaiseEngineError(const EDbError& e) {
  throw EDBEngineError(e.Message(), e.SqlCode(), e.ErrorCode());
}

// ---------------------------------------------------------------------------
// Catalogue helper
// ---------------------------------------------------------------------------

namespace {

std::vector<std::vector<TDbValue>> QueryRows(TDatabase& db, const String& sql, const std::vector<TDbValue>& params) {
  std::vector<std::vector<TDbValue>> rows;
  TDbTransaction& tr = db.BeginStatement(true);
  try {
    auto st = db.Connection().Prepare(tr, sql);
    auto cursor = st->Open(tr, params);
    while (cursor->Fetch()) {
      rows.emplace_back();
      for (int i = 0; i < cursor->ColumnCount(); ++i) rows.back().push_back(cursor->Value(i));
    }
  } catch (const EDbError& e) {
    db.EndStatement(tr, false);
    RaiseEngineError(e);
  }
  db.EndStatement(tr, true);
  return rows;
}

// What a live result needs to know of its table.
struct TTableCatalogue {
  std::vector<String> Keys;       // the primary key's columns, in key order
  std::set<String> Computed;      // COMPUTED BY columns
  std::set<String> ServerFilled;  // computed, with a default or an identity, or set by a BEFORE INSERT trigger
};

// One statement reads all of it. Columns the server fills need no value:
// those with a default or an identity, and those an active BEFORE INSERT
// trigger of the table refers to (a key set from a generator). The trigger
// type holds "before" in its lowest bit of type + 1 and up to three actions
// in the two-bit slots above it (1 = insert); types from 8192 on are not
// triggers of a table.
TTableCatalogue ReadTableCatalogue(TDatabase& db, const String& table) {
  auto rows = QueryRows(
      db,
      "select 1, s.RDB$FIELD_NAME, s.RDB$FIELD_POSITION, 0, 0 from RDB$RELATION_CONSTRAINTS c "
      "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
      "where c.RDB$RELATION_NAME = ? and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
      "union all select 2, rf.RDB$FIELD_NAME, iif(f.RDB$COMPUTED_BLR is null, 0, 1), "
      "iif(rf.RDB$DEFAULT_SOURCE is null and f.RDB$DEFAULT_SOURCE is null and rf.RDB$IDENTITY_TYPE is null, 0, 1), 0 "
      "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
      "where rf.RDB$RELATION_NAME = ? "
      "union all select 3, d.RDB$FIELD_NAME, t.RDB$TRIGGER_TYPE, t.RDB$TRIGGER_INACTIVE, t.RDB$SYSTEM_FLAG "
      "from RDB$TRIGGERS t join RDB$DEPENDENCIES d on d.RDB$DEPENDENT_NAME = t.RDB$TRIGGER_NAME "
      "where t.RDB$RELATION_NAME = ? and d.RDB$DEPENDED_ON_NAME = ? and d.RDB$DEPENDENT_TYPE = 2 "
      "and d.RDB$DEPENDED_ON_TYPE = 0",
      {TDbValue::Text(table), TDbValue::Text(table), TDbValue::Text(table), TDbValue::Text(table)});
  TTableCatalogue cat;
  std::vector<std::pair<Int64, String>> keys;
  auto number = [](const TDbValue& v) { return v.IsNull() ? Int64(0) : v.AsInt(); };
  for (const auto& row : rows) {
    if (row.size() < 5 || row[1].IsNull()) continue;
    const String name = TrimBlanks(row[1].AsText());
    switch (number(row[0])) {
      case 1: keys.emplace_back(number(row[2]), name); break;
      case 2:
        if (number(row[2]) != 0) cat.Computed.insert(name);
        if (number(row[2]) != 0 || number(row[3]) != 0) cat.ServerFilled.insert(name);
        break;
      case 3: {
        const Int64 type = number(row[2]), t = type + 1;
        const bool insert = ((t >> 1) & 3) == 1 || ((t >> 3) & 3) == 1 || ((t >> 5) & 3) == 1;
        if (type < 8192 && (t & 1) == 0 && insert && number(row[3]) == 0 && number(row[4]) == 0)
          cat.ServerFilled.insert(name);
        break;
      }
      default: break;
    }
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& k : keys) cat.Keys.push_back(std::move(k.second));
  return cat;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSession
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TSession)

TSession::TSession(TComponent* AOwner) : TComponent(AOwner), fAliasFiles(DefaultAliasFiles()) {}

TSession::~TSession() {
  // Databases the session made for aliases go with it; the others are owned elsewhere.
  std::vector<TDatabase*> dbs = fDatabases;
  for (TDatabase* db : dbs) {
    if (db->Temporary())
      delete db;
    else
      db->fSession = nullptr;
  }
}

TSession& Session() {
  static TSession session(nullptr);
  return session;
}

std::vector<String> TSession::DefaultAliasFiles() {
  std::vector<String> files;
  String config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.empty()) {
    String home = GetEnvironmentVariable("HOME");
    if (!home.empty()) config = IncludeTrailingPathDelimiter(home) + ".config";
  }
  if (!config.empty()) files.push_back(IncludeTrailingPathDelimiter(config) + "korvada/aliases.ini");
  String exe = ParamStr0();
  if (!exe.empty()) files.push_back(ExtractFilePath(exe) + "aliases.ini");
  return files;
}

void TSession::SetAliasFiles(const std::vector<String>& Files) {
  fAliasFiles = Files;
  fAliasesLoaded = false;
}

void TSession::LoadAliases() {
  if (fAliasesLoaded) return;
  fAliasesLoaded = true;
  fAliases.clear();
  for (const String& file : fAliasFiles) {
    std::ifstream in(file);
    if (!in) continue;
    String folder = ExtractFilePath(file);
    TAlias* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
      String t = Trim(line);
      if (t.empty() || t[0] == ';' || t[0] == '#') continue;
      if (t.front() == '[' && t.back() == ']') {
        String name = Trim(t.substr(1, t.size() - 2));
        current = nullptr;
        bool known = std::any_of(fAliases.begin(), fAliases.end(), [&](const TAlias& a) { return SameText(a.Name, name); });
        if (!name.empty() && !known) {
          fAliases.push_back({name, {}, {}});
          current = &fAliases.back();
        }
        continue;
      }
      if (!current) continue;
      size_t eq = t.find('=');
      if (eq == String::npos) continue;
      String key = Trim(t.substr(0, eq));
      String value = Trim(t.substr(eq + 1));
      if (SameText(key, "DRIVER") || SameText(key, "TYPE")) {
        current->DriverName = value;
        continue;
      }
      if (SameText(key, "SERVER NAME") && !value.empty() && value[0] != '/') {
        // A local path counts from the alias file; "host:path" and "host/port:path" stay.
        size_t colon = value.find(':');
        if (colon == String::npos) value = folder + value;
      }
      current->Params.push_back(key + "=" + value);
    }
  }
}

const TSession::TAlias* TSession::FindAlias(const String& Name) {
  LoadAliases();
  for (const TAlias& a : fAliases)
    if (SameText(a.Name, Name)) return &a;
  return nullptr;
}

void TSession::GetAliasNames(TStrings* List) {
  LoadAliases();
  List->BeginUpdate();
  List->Clear();
  for (const TAlias& a : fAliases) List->Add(a.Name);
  List->EndUpdate();
}

bool TSession::IsAlias(const String& Name) { return FindAlias(Name) != nullptr; }

String TSession::GetAliasDriverName(const String& AliasName) {
  const TAlias* a = FindAlias(AliasName);
  if (!a) DatabaseErrorFmt(SUnknownAlias, {AliasName});
  return a->DriverName;
}

void TSession::GetAliasParams(const String& AliasName, TStrings* List) {
  const TAlias* a = FindAlias(AliasName);
  if (!a) DatabaseErrorFmt(SUnknownAlias, {AliasName});
  List->BeginUpdate();
  List->Clear();
  for (const String& p : a->Params) List->Add(p);
  List->EndUpdate();
}

void TSession::GetDatabaseNames(TStrings* List) {
  LoadAliases();
  TStringList names;
  names.SetSorted(true);
  names.SetDuplicates(dupIgnore);
  for (const TAlias& a : fAliases) names.Add(a.Name);
  for (TDatabase* db : fDatabases)
    if (!db->DatabaseName().empty()) names.Add(db->DatabaseName());
  List->Assign(&names);
}

void TSession::GetTableNames(const String& DatabaseName, const String& Pattern, bool, bool SystemTables,
                             TStrings* List) {
  TDatabase* db = OpenDatabase(DatabaseName);
  List->BeginUpdate();
  List->Clear();
  try {
    auto rows = QueryRows(*db, "select RDB$RELATION_NAME, RDB$SYSTEM_FLAG from RDB$RELATIONS order by RDB$RELATION_NAME", {});
    for (const auto& row : rows) {
      String name = TrimBlanks(row[0].AsText());
      bool system = (!row[1].IsNull() && row[1].AsInt() != 0) || name.starts_with("RDB$") ||
                    name.starts_with("MON$") || name.starts_with("SEC$");
      if (system && !SystemTables) continue;
      if (!Pattern.empty() && Pattern != "*" && !WildcardMatch(name, Pattern)) continue;
      List->Add(name);
    }
  } catch (...) {
    List->EndUpdate();
    CloseDatabase(db);
    throw;
  }
  List->EndUpdate();
  CloseDatabase(db);
}

void TSession::GetFieldNames(const String& DatabaseName, const String& TableName, TStrings* List) {
  TDatabase* db = OpenDatabase(DatabaseName);
  List->BeginUpdate();
  List->Clear();
  try {
    auto rows = QueryRows(*db,
                          "select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? "
                          "order by RDB$FIELD_POSITION",
                          {TDbValue::Text(CatalogName(TableName))});
    for (const auto& row : rows) List->Add(TrimBlanks(row[0].AsText()));
  } catch (...) {
    List->EndUpdate();
    CloseDatabase(db);
    throw;
  }
  List->EndUpdate();
  CloseDatabase(db);
}

TDatabase* TSession::FindDatabase(const String& DatabaseName) const {
  for (TDatabase* db : fDatabases)
    if (AnsiSameText(db->DatabaseName(), DatabaseName)) return db;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(const String& DatabaseName) {
  TDatabase* db = FindDatabase(DatabaseName);
  bool made = false;
  if (!db) {
    if (!IsAlias(DatabaseName)) DatabaseErrorFmt(SUnknownAlias, {DatabaseName});
    db = new TDatabase(nullptr);
    db->SetDatabaseName(DatabaseName);
    db->SetAliasName(DatabaseName);
    db->SetTemporary(true);
    made = true;
  }
  try {
    db->Open();
  } catch (...) {
    if (made) delete db;
    throw;
  }
  return db;
}

void TSession::CloseDatabase(TDatabase* Database) {
  if (!Database || !Database->Temporary() || Database->DataSetCount() > 0) return;
  delete Database;
}

void TSession::AddDatabase(TDatabase* Database) { fDatabases.push_back(Database); }

void TSession::RemoveDatabase(TDatabase* Database) { std::erase(fDatabases, Database); }

// ---------------------------------------------------------------------------
// TDatabase
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TDatabase)

TDatabase::TDatabase(TComponent* AOwner)
    : TComponent(AOwner), fSession(&Session()), fParams(std::make_unique<TStringList>()) {
  fSession->AddDatabase(this);
}

TDatabase::~TDatabase() {
  Destroying();
  try {
    DoDisconnect();
  } catch (...) {
    // A failing detach while the object goes away leaves nothing to report to.
  }
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(fDataSets)) ds->DetachDatabase();
  if (fSession) fSession->RemoveDatabase(this);
}

void TDatabase::SetDatabaseName(const String& Value) {
  if (Value == fDatabaseName) return;
  if (Connected()) DatabaseError(SDatabaseOpen, this);
  fDatabaseName = Value;
}

void TDatabase::SetAliasName(const String& Value) {
  if (Connected()) DatabaseError(SDatabaseOpen, this);
  fAliasName = Value;
  if (!Value.empty()) fDriverName.clear();
}

void TDatabase::SetDriverName(const String& Value) {
  if (Connected()) DatabaseError(SDatabaseOpen, this);
  fDriverName = Value;
  if (!Value.empty()) fAliasName.clear();
}

bool TDatabase::Connected() const { return fConnection && fConnection->Connected(); }

void TDatabase::SetConnected(bool Value) {
  if (Value == Connected()) return;
  if (Value)
    DoConnect();
  else
    DoDisconnect();
}

bool TDatabase::IsSQLBased() const {
  if (Connected()) return fConnection->IsSQLBased();
  String driver = fDriverName;
  if (driver.empty() && !fAliasName.empty() && fSession)
    if (const auto* a = fSession->FindAlias(fAliasName)) driver = a->DriverName;
  return !(SameText(driver, "STANDARD") || SameText(driver, "PARADOX") || SameText(driver, "DBASE"));
}

void TDatabase::DoConnect() {
  String driverName = fDriverName;
  std::vector<String> lines;
  String alias = fAliasName;
  if (alias.empty() && driverName.empty() && fSession && fSession->IsAlias(fDatabaseName)) alias = fDatabaseName;
  if (!alias.empty()) {
    const TSession::TAlias* a = fSession ? fSession->FindAlias(alias) : nullptr;
    if (!a) DatabaseErrorFmt(SUnknownAlias, {alias}, this);
    driverName = a->DriverName;
    lines = a->Params;
  }
  if (driverName.empty()) DatabaseErrorFmt(SNoDriver, {fDatabaseName}, this);
  fDriver = FindDbDriver(driverName);
  if (!fDriver) DatabaseErrorFmt(SUnknownDriver, {driverName}, this);
  // The database's own lines override the alias's.
  for (int i = 0; i < fParams->Count(); ++i) lines.push_back(fParams->Strings(i));
  TDbConnectParams p;
  for (const String& line : lines) {
    size_t eq = line.find('=');
    if (eq == String::npos) continue;
    String key = Trim(line.substr(0, eq));
    String value = line.substr(eq + 1);
    if (SameText(key, "SERVER NAME"))
      p.Database = Trim(value);
    else if (SameText(key, "USER NAME"))
      p.UserName = Trim(value);
    else if (SameText(key, "PASSWORD"))
      p.Password = value;
    else if (SameText(key, "ROLE NAME"))
      p.Role = Trim(value);
  }
  // A refused login asks the prompt again, a bounded number of times.
  for (int attempt = 0;; ++attempt) {
    try {
      fConnection = fDriver->Connect(p);
      return;
    } catch (const EDbError& e) {
      // Without a prompt to ask, the server's refusal is the answer.
      if (!e.LoginFailure() || !fLoginPrompt || attempt >= 3 || !GetLoginDialogProc()) RaiseEngineError(e);
    }
    String user = p.UserName, password;
    if (!LoginDialog(fDatabaseName, user, password)) DatabaseErrorFmt(SLoginError, {fDatabaseName});
    p.UserName = user;
    p.Password = password;
  }
}

void TDatabase::DoDisconnect() {
  if (!fConnection) return;
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(fDataSets)) ds->ConnectionClosing();
  fStatementTransactions.clear();
  fTransaction.reset();
  std::unique_ptr<TDbConnection> connection = std::move(fConnection);
  try {
    connection->Close();
  } catch (const EDbError& e) {
    RaiseEngineError(e);
  }
}

void TDatabase::CloseDataSets() {
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(fDataSets)) ds->Close();
}

TDbConnection& TDatabase::Connection() const {
  if (!Connected()) DatabaseError(SDatabaseClosed, this);
  return *fConnection;
}

TDbIsolation TDatabase::Isolation() const {
  return fTransIsolation == tiRepeatableRead ? TDbIsolation::Snapshot : TDbIsolation::ReadCommitted;
}

TDbTransaction& TDatabase::BeginStatement(bool readOnly) {
  if (InTransaction()) return *fTransaction;
  try {
    // A cursor reading in a transaction of its own sees what the isolation promises.
    fStatementTransactions.push_back(Connection().StartTransaction(Isolation(), readOnly));
  } catch (const EDbError& e) {
    RaiseEngineError(e);
  }
  return *fStatementTransactions.back();
}

void TDatabase::EndStatement(TDbTransaction& Transaction, bool Ok) {
  if (&Transaction == fTransaction.get()) return;
  auto it = std::find_if(fStatementTransactions.begin(), fStatementTransactions.end(),
                         [&](const auto& t) { return t.get() == &Transaction; });
  if (it == fStatementTransactions.end()) return;
  std::unique_ptr<TDbTransaction> tr = std::move(*it);
  fStatementTransactions.erase(it);
  if (!tr->Active()) return;
  try {
    if (Ok)
      tr->Commit();
    else
      tr->Rollback();
  } catch (const EDbError& e) {
    if (Ok) RaiseEngineError(e);
  }
}

namespace {

// A transaction statement in the SQL text steers the database's transaction
// instead of reaching the server, where it would end the layer's own.
bool HandleTransactionStatement(TDatabase& db, TDbStatementType type) {
  switch (type) {
    case TDbStatementType::StartTransaction:
      if (!db.InTransaction()) db.StartTransaction();
      return true;
    case TDbStatementType::Commit:
      if (db.InTransaction()) db.Commit();
      return true;
    case TDbStatementType::Rollback:
      if (db.InTransaction()) db.Rollback();
      return true;
    default:
      return false;
  }
}

// Runs a prepared statement in auto-commit (or the open transaction) and
// answers the rows affected (0 without CountRows: the caller asks the prepared
// statement when it needs them); a failure rolls its own transaction back.
Int64 RunStatement(TDatabase& db, const String& sql, TDbStatement* prepared, const std::vector<TDbValue>& values,
                   bool CountRows = true) {
  TDbTransaction& tr = db.BeginStatement(false);
  Int64 rows = 0;
  try {
    std::unique_ptr<TDbStatement> own;
    if (!prepared) {
      own = db.Connection().Prepare(tr, sql);
      prepared = own.get();
    }
    if (HandleTransactionStatement(db, prepared->Type())) {
      db.EndStatement(tr, true);
      return 0;
    }
    prepared->Execute(tr, values);
    if (CountRows) rows = prepared->RowsAffected();
  } catch (const EDbError& e) {
    db.EndStatement(tr, false);
    RaiseEngineError(e);
  } catch (...) {
    db.EndStatement(tr, false);
    throw;
  }
  db.EndStatement(tr, true);
  return rows;
}

std::vector<TDbValue> BindValues(const TParams& params, const std::vector<String>& occurrences,
                                 const TComponent* component) {
  std::vector<TDbValue> values;
  values.reserve(occurrences.size());
  for (size_t i = 0; i < occurrences.size(); ++i) {
    const String& name = occurrences[i];
    // Most statements name each parameter once, in order: the parameter at the
    // same place spares a search by name for every row of a loop.
    const TParam* p = static_cast<int>(i) < params.Count() && params.Items(static_cast<int>(i))->Name() == name
                          ? params.Items(static_cast<int>(i))
                          : params.FindParam(name);
    if (!p || !p->Bound()) DatabaseErrorFmt(DBConsts::SNoParameterValue, {name}, component);
    values.push_back(ParamToValue(p));
  }
  return values;
}

}  // namespace

int TDatabase::Execute(const String& SQL, TParams* Params) {
  if (Trim(SQL).empty()) DatabaseError(SEmptySQL, this);
  Open();
  String sql = SQL;
  std::vector<TDbValue> values;
  if (Params) {
    TParams parsed;
    std::vector<String> occurrences;
    sql = parsed.ParseSQL(SQL, true, &occurrences);
    parsed.AssignValues(Params);
    values = BindValues(parsed, occurrences, this);
  }
  return static_cast<int>(RunStatement(*this, sql, nullptr, values));
}

bool TDatabase::InTransaction() const { return fTransaction && fTransaction->Active(); }

void TDatabase::StartTransaction() {
  Open();
  if (InTransaction()) DatabaseError(SInTransaction, this);
  try {
    fTransaction = Connection().StartTransaction(Isolation(), false);
  } catch (const EDbError& e) {
    RaiseEngineError(e);
  }
}

void TDatabase::FetchAllOnTransaction() {
  for (TDBDataSet* ds : fDataSets)
    if (ds->Active() && ds->UsesTransaction(fTransaction.get())) ds->FetchAll();
}

void TDatabase::Commit() {
  if (!InTransaction()) DatabaseError(SNoTransaction, this);
  FetchAllOnTransaction();
  std::unique_ptr<TDbTransaction> tr = std::move(fTransaction);
  for (TDBDataSet* ds : fDataSets) ds->TransactionEnded(tr.get());
  try {
    tr->Commit();
  } catch (const EDbError& e) {
    RaiseEngineError(e);
  }
}

void TDatabase::Rollback() {
  if (!InTransaction()) DatabaseError(SNoTransaction, this);
  FetchAllOnTransaction();
  std::unique_ptr<TDbTransaction> tr = std::move(fTransaction);
  for (TDBDataSet* ds : fDataSets) ds->TransactionEnded(tr.get());
  try {
    tr->Rollback();
  } catch (const EDbError& e) {
    RaiseEngineError(e);
  }
}

void TDatabase::AddDataSet(TDBDataSet* DataSet) {
  if (std::find(fDataSets.begin(), fDataSets.end(), DataSet) == fDataSets.end()) fDataSets.push_back(DataSet);
}

void TDatabase::RemoveDataSet(TDBDataSet* DataSet) { std::erase(fDataSets, DataSet); }

// ---------------------------------------------------------------------------
// The row cache
// ---------------------------------------------------------------------------

// Rows are kept encoded in an arena: the row's id (a varint, see IdCode), the
// row key when rows are found by RDB$DB_KEY (a length byte and the bytes), a
// bitmap of the fields that have a value, and then the values that are there:
// fixed-size values as their bytes, text, binary and blob values as a varint
// (length * 2, plus 1 for text that is no valid UTF-8) and the bytes. A record
// buffer holds the header below, then per field its flag byte (0 null, 1 a
// value, 2 text that is no valid UTF-8) and value; blob values of a buffer live
// in a vector beside it.
//
// The values of a record buffer are the engine's where the platform's native
// forms would lose digits: scaled numbers as the 64-bit integer of their
// places, times as 1/10000 s since midnight (Integer), time stamps as the
// TDateTime rounded to 1/10000 s. GetFieldData and SetFieldData convert.
struct TRecHeader {
  UInt64 Id;
  Integer Flag;
  Integer CalcOffset;  // where the calculated area begins, as the buffer was laid out; -1 without one
  std::vector<String>* Blobs;
};

// The buffer's blob value of that index; buffers made before the layout was
// known grow their list on first use.
String& BlobOf(TRecordBuffer buffer, int index) {
  std::vector<String>& blobs = *reinterpret_cast<TRecHeader*>(buffer)->Blobs;
  if (blobs.size() <= static_cast<size_t>(index)) blobs.resize(static_cast<size_t>(index) + 1);
  return blobs[static_cast<size_t>(index)];
}

enum class TSlotKind : Byte { Plain, Scaled, Time, TimeStamp, Array };

struct TSlot {
  int Column;         // in the cursor
  TFieldType Type;
  TDbType DbType;
  TSlotKind Kind = TSlotKind::Plain;
  int Places = 0;     // decimal places of a scaled number
  int Size;           // the field's Size
  int Offset;         // of the flag byte in a record buffer
  int Native;         // bytes of the value in a record buffer and a row
  int Blob = -1;      // index among the buffer's blob values
  bool Trim = false;  // CHAR values lose their trailing blanks
  bool Check = false;  // text the server hands over unconverted (character set NONE) may be no UTF-8
  bool Editable = false;
  bool Computed = false;  // a COMPUTED BY column of the live table: read back after every post
  String ColumnName;  // the table's column, for generated SQL
};

namespace {

constexpr double kTicksPerDay = 864000000.0;  // the engine's 1/10000 s
constexpr Integer kLastTick = 863999999;

// std::trunc and, for values not below 0, std::round; the magnitudes of days and
// ticks without a call, for every time stamp of every row passes here.
double TruncDays(double value) {
  return std::fabs(value) < 1e15 ? static_cast<double>(static_cast<Int64>(value)) : std::trunc(value);
}

double RoundTicks(double ticks) {
  if (!(ticks < 1e15)) return std::round(ticks);
  return ticks < 0.5 ? 0.0 : static_cast<double>(static_cast<Int64>(ticks + 0.5));
}

// The time of day in ticks; a moment of a day never rounds into the next one.
Integer TicksOfDay(TDateTime value) {
  double days = TruncDays(value);
  return static_cast<Integer>(std::min<double>(RoundTicks(std::fabs(value - days) * kTicksPerDay), kLastTick));
}

// The value with its time of day on the nearest tick of the same day.
TDateTime RoundToTick(TDateTime value) {
  double days = TruncDays(value);
  double fraction = TicksOfDay(value) / kTicksPerDay;
  return value < 0 ? days - fraction : days + fraction;
}

Byte* PutVarint(Byte* p, UInt64 v) {
  while (v >= 0x80) {
    *p++ = static_cast<Byte>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<Byte>(v);
  return p;
}

const Byte* GetVarint(const Byte* p, UInt64& v) {
  v = 0;
  for (int shift = 0;; shift += 7) {
    Byte b = *p++;
    v |= static_cast<UInt64>(b & 0x7F) << shift;
    if (!(b & 0x80)) return p;
  }
}

void AppendVarint(String& s, UInt64 v) {
  Byte buf[10];
  s.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(PutVarint(buf, v) - buf));
}

}  // namespace

struct TRowCache {
  TDatabase* Db = nullptr;
  TDbTransaction* Transaction = nullptr;  // the one the cursor reads in
  bool OwnTransaction = false;
  std::unique_ptr<TDbStatement> OwnStatement;
  TDbStatement* Statement = nullptr;
  std::unique_ptr<TDbCursor> Cursor;
  std::vector<TSlot> Slots;
  int BlobCount = 0;
  int RecordSize = 0;
  int BitmapBytes = 0;
  size_t RowBound = 0;  // bytes a row needs at most besides its variable values
  std::deque<const Byte*> Rows;  // grows without moving what it holds, and drops from the front cheaply
  Int64 Current = -1;  // -1 = before the first row; Rows.size() = after the last
  String Sql;          // the text prepared at open, the base of a new order
  bool Reordered = false;
  // Ids leave room between fetched rows, so that inserted rows keep them sorted.
  static constexpr int kIdShift = 20;
  static constexpr UInt64 kIdStep = UInt64{1} << kIdShift;
  UInt64 NextId = kIdStep;
  bool IdsSorted = true;
  // Live editing
  bool Live = false;
  String Table;                // quoted for generated SQL
  std::vector<int> KeySlots;   // primary key slots, or empty with DbKeyColumn
  // The slots the statement's top-level ORDER BY names; with OrderUnknown the
  // order may follow any column (an expression, an alias, a PLAN).
  std::vector<bool> InOrder;
  bool OrderUnknown = false;
  std::set<String> Computed;      // columns of the table that are COMPUTED BY
  std::set<String> ServerFilled;  // computed, with a default or an identity, or set by a BEFORE INSERT trigger
  int DbKeyColumn = -1;        // the cursor column of RDB$DB_KEY
  int Dialect = 3;
  bool Returning = false;
  // Arena
  struct TChunk {
    std::unique_ptr<Byte[]> Memory;
    UInt64 MaxId = 0;  // the newest row stored in it
  };
  std::deque<TChunk> Chunks;
  Byte* Free = nullptr;  // the next unused byte of the newest chunk
  Byte* End = nullptr;   // behind the newest chunk
  String Scratch;

  // A fetched row's id is a multiple of kIdStep and takes the varint of its
  // step count (three bytes for a million rows); any other id follows in full.
  static UInt64 IdCode(UInt64 id) {
    return (id & (kIdStep - 1)) == 0 ? (id >> kIdShift) << 1 : (id << 1) | 1;
  }
  static UInt64 RowId(const Byte* row) {
    UInt64 code;
    GetVarint(row, code);
    return code & 1 ? code >> 1 : (code >> 1) << kIdShift;
  }
  // Behind the id and the row key: the bitmap.
  const Byte* BitmapOf(const Byte* row) const {
    UInt64 code;
    const Byte* p = GetVarint(row, code);
    if (DbKeyColumn >= 0) p += 1 + p[0];
    return p;
  }

  // Learns which slots the statement's order names.
  void LearnOrder(const String& sql) {
    InOrder.assign(Slots.size(), false);
    OrderUnknown = false;
    const std::vector<TToken> tokens = TopLevelTokens(sql);
    size_t i = 0;
    for (; i < tokens.size(); ++i) {
      if (tokens[i].Word == "PLAN") OrderUnknown = true;
      if (tokens[i].Word == "ORDER" && i + 1 < tokens.size() && tokens[i + 1].Word == "BY") break;
    }
    const auto ends = [](const String& w) { return w == "ROWS" || w == "OFFSET" || w == "FETCH" || w == "FOR"; };
    for (i += 2; i < tokens.size() && !ends(tokens[i].Word); ++i) {
      const String& w = tokens[i].Word;
      if (w == "," || w == "." || w == "ASC" || w == "ASCENDING" || w == "DESC" || w == "DESCENDING" ||
          w == "NULLS" || w == "FIRST" || w == "LAST")
        continue;
      if (w == "COLLATE") {
        ++i;
        continue;
      }
      if (w.back() == '.' || (i + 1 < tokens.size() && tokens[i + 1].Word == ".")) continue;  // a qualifier
      int found = -1;
      if (std::all_of(w.begin(), w.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
        const int column = std::atoi(w.c_str()) - 1;
        for (size_t s = 0; s < Slots.size(); ++s)
          if (Slots[s].Column == column) found = static_cast<int>(s);
      } else {
        String name = w;
        if (name.size() >= 2 && name.front() == '"') {
          name = name.substr(1, name.size() - 2);
          for (size_t q = name.find("\"\""); q != String::npos; q = name.find("\"\"", q + 1)) name.erase(q, 1);
        } else if (size_t dot = name.rfind('.'); dot != String::npos) {
          name = name.substr(dot + 1);
        }
        for (size_t s = 0; s < Slots.size(); ++s)
          if (Slots[s].ColumnName == name && Statement->Column(Slots[s].Column).Alias == name)
            found = static_cast<int>(s);
      }
      if (found < 0) {
        OrderUnknown = true;
        return;
      }
      InOrder[static_cast<size_t>(found)] = true;
    }
  }

  // Reads the rest of the rows before a post whose record the cursor would
  // otherwise give once more: an insert, or an edit that changes a key or a
  // column of the order. The cursor is gone once every row is here.
  void FetchAllBeforePost(TRecordBuffer rec, TRecordBuffer old) {
    if (!Cursor) return;
    bool moves = !old;
    for (size_t s = 0; s < Slots.size() && !moves; ++s) {
      const TSlot& slot = Slots[s];
      if (!slot.Editable || SameValue(slot, rec, old)) continue;
      moves = OrderUnknown || InOrder[s] ||
              std::find(KeySlots.begin(), KeySlots.end(), static_cast<int>(s)) != KeySlots.end();
    }
    if (moves) FetchAll();
  }

  // Forgets every fetched row, for a cursor opened anew.
  void ClearRows() {
    Rows.clear();
    Chunks.clear();
    Free = End = nullptr;
    NextId = kIdStep;
    IdsSorted = true;
  }

  const Byte* Store(const String& bytes, UInt64 id) {
    Byte* start = Free;
    Byte* p = Room(start, Free, bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    Chunks.back().MaxId = std::max(Chunks.back().MaxId, id);
    Free = p + bytes.size();
    return p;
  }

  Int64 IndexOfId(UInt64 id) const {
    if (IdsSorted) {
      auto it = std::lower_bound(Rows.begin(), Rows.end(), id, [](const Byte* r, UInt64 v) { return RowId(r) < v; });
      return it != Rows.end() && RowId(*it) == id ? it - Rows.begin() : -1;
    }
    for (size_t i = 0; i < Rows.size(); ++i)
      if (RowId(Rows[i]) == id) return static_cast<Int64>(i);
    return -1;
  }

  String DbKeyOf(const Byte* row) const {
    if (DbKeyColumn < 0) return {};
    UInt64 code;
    const Byte* p = GetVarint(row, code);
    return String(reinterpret_cast<const char*>(p + 1), p[0]);
  }

  void ReleaseCursor() {
    if (Cursor) {
      Cursor->Close();
      Cursor.reset();
    }
    if (OwnTransaction && Transaction) {
      TDbTransaction* tr = Transaction;
      Transaction = nullptr;
      OwnTransaction = false;
      Db->EndStatement(*tr, true);
    }
  }

  // A unidirectional dataset forgets the rows before keep, in batches, with
  // the memory of the chunks that hold nothing newer.
  void DropBefore(Int64 keep) {
    if (keep < 4096) return;
    Rows.erase(Rows.begin(), Rows.begin() + keep);
    Current -= keep;
    UInt64 oldest = Rows.empty() ? NextId : RowId(Rows.front());
    while (Chunks.size() > 1 && Chunks.front().MaxId < oldest) Chunks.pop_front();
  }

  // Room for more bytes behind p, the end of the row being written from start
  // on; a row that outgrows its chunk moves on to a new one.
  Byte* Room(Byte*& start, Byte* p, size_t more) {
    if (p && static_cast<size_t>(End - p) >= more) return p;
    return NewChunk(start, p, more);
  }

  [[gnu::noinline]] Byte* NewChunk(Byte*& start, Byte* p, size_t more) {
    const size_t written = p ? static_cast<size_t>(p - start) : 0;
    const size_t size = std::max<size_t>(written + more, 1 << 20);
    auto memory = std::unique_ptr<Byte[]>(new Byte[size]);
    if (written) std::memcpy(memory.get(), start, written);
    start = memory.get();
    Free = start;
    End = start + size;
    Chunks.push_back({std::move(memory), 0});
    return start + written;
  }

  // Lays out the row bound once the slots are known.
  void LayOutRows() {
    BitmapBytes = static_cast<int>((Slots.size() + 7) / 8);
    RowBound = 10 + (DbKeyColumn >= 0 ? 256 : 0) + static_cast<size_t>(BitmapBytes);
    for (const TSlot& slot : Slots) RowBound += IsVariableType(slot.Type) ? 5 : static_cast<size_t>(slot.Native);
  }

  // Encodes the cursor's current row straight into the arena and appends it.
  void AppendFromCursor() {
    Byte* start = Free;
    Byte* p = Room(start, start, RowBound);
    const UInt64 id = NextId;
    p = PutVarint(p, IdCode(id));
    if (DbKeyColumn >= 0) {
      std::string_view key = Cursor->AsText(DbKeyColumn).substr(0, 255);
      *p++ = static_cast<Byte>(key.size());
      std::memcpy(p, key.data(), key.size());
      p += key.size();
    }
    const size_t bitmap = static_cast<size_t>(p - start);
    std::memset(p, 0, static_cast<size_t>(BitmapBytes));
    p += BitmapBytes;
    const auto putVariable = [&](std::string_view data, bool valid) {
      p = Room(start, p, data.size() + RowBound);
      p = PutVarint(p, (static_cast<UInt64>(data.size()) << 1) | (valid ? 0 : 1));
      std::memcpy(p, data.data(), data.size());
      p += data.size();
    };
    for (size_t i = 0; i < Slots.size(); ++i) {
      const TSlot& slot = Slots[i];
      if (Cursor->IsNull(slot.Column)) continue;
      start[bitmap + (i >> 3)] |= static_cast<Byte>(1u << (i & 7));
      switch (slot.Type) {
        case ftSmallint: { Smallint v = static_cast<Smallint>(Cursor->AsInt64(slot.Column)); std::memcpy(p, &v, 2); p += 2; break; }
        case ftInteger: { Integer v = static_cast<Integer>(Cursor->AsInt64(slot.Column)); std::memcpy(p, &v, 4); p += 4; break; }
        case ftLargeint: case ftBCD: case ftFMTBcd: { Int64 v = Cursor->AsInt64(slot.Column); std::memcpy(p, &v, 8); p += 8; break; }
        case ftBoolean: { Word v = Cursor->AsInt64(slot.Column) ? 1 : 0; std::memcpy(p, &v, 2); p += 2; break; }
        case ftFloat: { double v = Cursor->AsDouble(slot.Column); std::memcpy(p, &v, 8); p += 8; break; }
        case ftDate: TDBDataSet::DateTimeToNativeValue(ftDate, Cursor->AsDouble(slot.Column), p); p += 4; break;
        case ftTime: { Integer v = TicksOfDay(Cursor->AsDouble(slot.Column)); std::memcpy(p, &v, 4); p += 4; break; }
        case ftDateTime: { double v = RoundToTick(Cursor->AsDouble(slot.Column)); std::memcpy(p, &v, 8); p += 8; break; }
        case ftBlob: case ftMemo: {
          const TDbValue value = Cursor->Value(slot.Column);
          putVariable(value.AsText(), slot.Type != ftMemo || IsValidUtf8(value.AsText()));
          break;
        }
        default: {
          if (slot.Kind == TSlotKind::Array) {
            const TDbValue value = Cursor->Value(slot.Column);
            std::string_view text = value.AsText();
            putVariable(text.substr(0, CutAtCharacter(text, static_cast<size_t>(slot.Size))), true);
            break;
          }
          std::string_view text = Cursor->AsText(slot.Column);
          if (slot.Trim) text = text.substr(0, text.find_last_not_of(' ') + 1);
          const bool valid = !slot.Check || IsValidUtf8(text);
          size_t len = slot.Type == ftString ? CutAtCharacter(text, static_cast<size_t>(slot.Size))
                                             : std::min(text.size(), static_cast<size_t>(slot.Size));
          putVariable(text.substr(0, len), valid);
          break;
        }
      }
    }
    NextId += kIdStep;
    Chunks.back().MaxId = std::max(Chunks.back().MaxId, id);
    Free = p;
    Rows.push_back(start);
  }

  // Fetches one more row; false at the end of the cursor.
  bool FetchOne() {
    if (!Cursor) return false;
    bool got;
    try {
      got = Cursor->Fetch();
    } catch (const EDbError& e) {
      ReleaseCursor();
      RaiseEngineError(e);
    }
    if (!got) {
      // The rows are all here: the reading transaction has done its work.
      ReleaseCursor();
      return false;
    }
    AppendFromCursor();
    return true;
  }

  void FetchAll() {
    while (FetchOne()) {
    }
  }

  // Decodes a row into a record buffer.
  void Decode(const Byte* row, TRecordBuffer buffer) const {
    auto* h = reinterpret_cast<TRecHeader*>(buffer);
    h->Id = RowId(row);
    h->Flag = bfCurrent;
    const Byte* bitmap = BitmapOf(row);
    const Byte* p = bitmap + BitmapBytes;
    for (size_t i = 0; i < Slots.size(); ++i) {
      const TSlot& slot = Slots[i];
      Byte* dst = buffer + slot.Offset;
      const bool has = (bitmap[i >> 3] >> (i & 7)) & 1;
      dst[0] = has ? 1 : 0;
      if (slot.Blob >= 0) BlobOf(buffer, slot.Blob).clear();
      if (!has) continue;
      if (!IsVariableType(slot.Type)) {
        CopyFixed(dst + 1, p, slot.Native);
        p += slot.Native;
        continue;
      }
      UInt64 code;
      p = GetVarint(p, code);
      const auto n = static_cast<size_t>(code >> 1);
      if (code & 1) dst[0] = 2;
      switch (slot.Type) {
        case ftString:
          std::memcpy(dst + 1, p, n);
          dst[1 + n] = 0;
          break;
        case ftBytes:
          std::memset(dst + 1, 0, static_cast<size_t>(slot.Size));
          std::memcpy(dst + 1, p, n);
          break;
        case ftVarBytes: {
          Word len = static_cast<Word>(n);
          std::memcpy(dst + 1, &len, 2);
          std::memcpy(dst + 3, p, n);
          break;
        }
        default:
          BlobOf(buffer, slot.Blob).assign(reinterpret_cast<const char*>(p), n);
          break;
      }
      p += n;
    }
  }

  // Encodes a record buffer as a row.
  const Byte* Encode(TRecordBuffer buffer, std::string_view dbKey) {
    auto* h = reinterpret_cast<TRecHeader*>(buffer);
    UInt64 id = h->Id;
    String& s = Scratch;
    s.clear();
    AppendVarint(s, IdCode(id));
    if (DbKeyColumn >= 0) {
      s += static_cast<char>(std::min<size_t>(dbKey.size(), 255));
      s.append(dbKey.substr(0, 255));
    }
    const size_t bitmap = s.size();
    s.append(static_cast<size_t>(BitmapBytes), '\0');
    for (size_t i = 0; i < Slots.size(); ++i) {
      const TSlot& slot = Slots[i];
      const Byte* src = buffer + slot.Offset;
      if (!src[0]) continue;
      s[bitmap + (i >> 3)] = static_cast<char>(s[bitmap + (i >> 3)] | (1 << (i & 7)));
      if (!IsVariableType(slot.Type)) {
        s.append(reinterpret_cast<const char*>(src + 1), static_cast<size_t>(slot.Native));
        continue;
      }
      std::string_view value;
      switch (slot.Type) {
        case ftString: value = reinterpret_cast<const char*>(src + 1); break;
        case ftBytes: value = {reinterpret_cast<const char*>(src + 1), static_cast<size_t>(slot.Size)}; break;
        case ftVarBytes: {
          Word len;
          std::memcpy(&len, src + 1, 2);
          value = {reinterpret_cast<const char*>(src + 3), len};
          break;
        }
        default: value = BlobOf(buffer, slot.Blob); break;
      }
      AppendVarint(s, (static_cast<UInt64>(value.size()) << 1) | (src[0] == 2 ? 1 : 0));
      s.append(value);
    }
    return Store(s, id);
  }

  // The value of a slot in a record buffer, as the driver takes it.
  TDbValue ValueOf(const TSlot& slot, TRecordBuffer buffer) const {
    const Byte* src = buffer + slot.Offset;
    if (!src[0]) return TDbValue::Null();
    const Byte* d = src + 1;
    switch (slot.Type) {
      case ftSmallint: { Smallint v; std::memcpy(&v, d, 2); return TDbValue::Int(v); }
      case ftInteger: { Integer v; std::memcpy(&v, d, 4); return TDbValue::Int(v); }
      case ftLargeint: { Int64 v; std::memcpy(&v, d, 8); return TDbValue::Int(v); }
      case ftBCD: case ftFMTBcd: { Int64 v; std::memcpy(&v, d, 8); return TDbValue::Int(v, -slot.Places); }
      case ftBoolean: { Word v; std::memcpy(&v, d, 2); return TDbValue::Boolean(v != 0); }
      case ftFloat: {
        double v;
        std::memcpy(&v, d, 8);
        return TDbValue::Float(v);
      }
      case ftDate: return TDbValue::Date(TDBDataSet::NativeToDateTimeValue(slot.Type, d));
      case ftTime: { Integer v; std::memcpy(&v, d, 4); return TDbValue::Time(v / kTicksPerDay); }
      case ftDateTime: { double v; std::memcpy(&v, d, 8); return TDbValue::DateTime(v); }
      case ftString: return TDbValue::Text(reinterpret_cast<const char*>(d));
      case ftBytes: return TDbValue::Bytes(String(reinterpret_cast<const char*>(d), static_cast<size_t>(slot.Size)));
      case ftVarBytes: {
        Word len;
        std::memcpy(&len, d, 2);
        return TDbValue::Bytes(String(reinterpret_cast<const char*>(d + 2), len));
      }
      case ftMemo: return TDbValue::Text(BlobOf(buffer, slot.Blob));
      default: return TDbValue::Bytes(BlobOf(buffer, slot.Blob));
    }
  }

  bool SameValue(const TSlot& slot, TRecordBuffer a, TRecordBuffer b) const { return ValueOf(slot, a) == ValueOf(slot, b); }
};

// ---------------------------------------------------------------------------
// TDBDataSet
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TDBDataSet)

TDBDataSet::TDBDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TDBDataSet::~TDBDataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // Closing while the dataset goes away: the cursor is dropped either way.
  }
  fCache.reset();
  if (fDatabase) fDatabase->RemoveDataSet(this);
}

TDateTime TDBDataSet::NativeToDateTimeValue(TFieldType Type, const void* Source) {
  return NativeToDateTime(Type, Source);
}

void TDBDataSet::DateTimeToNativeValue(TFieldType Type, TDateTime Value, void* Dest) {
  DateTimeToNative(Type, Value, Dest);
}

void TDBDataSet::SetDatabaseName(const String& Value) {
  if (Value == fDatabaseName) return;
  CheckInactive();
  fDatabaseName = Value;
  if (fDatabase) {
    // What was prepared on the old database goes with it.
    ConnectionClosing();
    fDatabase->RemoveDataSet(this);
    fDatabase = nullptr;
  }
}

void TDBDataSet::SetUniDirectional(bool Value) {
  CheckInactive();
  fUniDirectional = Value;
}

bool TDBDataSet::Live() const { return fCache && fCache->Live; }

bool TDBDataSet::UsesTransaction(const TDbTransaction* Transaction) const {
  return fCache && fCache->Transaction == Transaction && fCache->Cursor;
}

void TDBDataSet::TransactionEnded(const TDbTransaction* Transaction) {
  if (fCache && fCache->Transaction == Transaction) {
    fCache->Cursor.reset();
    fCache->Transaction = nullptr;
  }
}

void TDBDataSet::FetchAll() {
  if (fCache) fCache->FetchAll();
}

void TDBDataSet::ConnectionClosing() {
  Close();
  fCache.reset();
}

void TDBDataSet::DetachDatabase() {
  fCache.reset();
  fDatabase = nullptr;
}

TDatabase& TDBDataSet::OpenDatabaseOf() {
  if (!fDatabase) {
    fDatabase = Session().OpenDatabase(fDatabaseName);
    fDatabase->AddDataSet(this);
  }
  fDatabase->Open();
  return *fDatabase;
}

namespace {

// The one relation a SELECT's text reads from (FROM <name> [[AS] alias], then
// WHERE/ORDER/ROWS/FOR/PLAN or the end), or "" when it reads from more or
// groups its rows.
String SingleTableOf(const String& Sql) {
  std::vector<TToken> tokens = TopLevelTokens(Sql);
  size_t from = String::npos;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const String& w = tokens[i].Word;
    if (w == "UNION" || w == "GROUP" || w == "HAVING" || w == "DISTINCT" || w == "JOIN") return {};
    if (w == "FROM") {
      if (from != String::npos) return {};
      from = i;
    }
  }
  if (from == String::npos || from + 1 >= tokens.size()) return {};
  for (size_t i = from + 1; i < tokens.size(); ++i) {
    const String& w = tokens[i].Word;
    if (w == "WHERE" || w == "ORDER" || w == "ROWS" || w == "FOR" || w == "PLAN" || w == "FIRST") break;
    if (w == ",") return {};
  }
  return CatalogName(tokens[from + 1].Word[0] == '"' ? tokens[from + 1].Word
                                                     : Sql.substr(tokens[from + 1].Pos, tokens[from + 1].End - tokens[from + 1].Pos));
}

}  // namespace

String TDBDataSet::LiveTableOf(const String& Sql, const TDbStatement& Statement) {
  auto refuse = [&]() -> String { DatabaseError(SNotLive, this); };
  if (Statement.Type() != TDbStatementType::Select) return refuse();
  const String relation = SingleTableOf(Sql);
  if (relation.empty()) return refuse();
  int fromTable = 0;
  for (int i = 0; i < Statement.ColumnCount(); ++i) {
    const TDbColumn& c = Statement.Column(i);
    if (c.Relation.empty()) continue;
    if (c.Relation != relation) return refuse();
    ++fromTable;
  }
  if (fromTable == 0) return refuse();
  return relation;
}

Variant TDBDataSet::RecordValue(TRecordBuffer Buffer, const TField* Field) const {
  if (!fCache || Field->FieldKind() != fkData || Field->FieldNo() < 1) return Null();
  const TSlot& slot = fCache->Slots.at(static_cast<size_t>(Field->FieldNo() - 1));
  const Byte* src = Buffer + slot.Offset;
  if (!src[0]) return Null();
  if (src[0] == 2) DatabaseErrorFmt(SInvalidText, {Field->FieldName()}, this);
  TDbValue v = fCache->ValueOf(slot, Buffer);
  switch (v.Kind()) {
    case TDbValueKind::Int:
      if (v.Scale() != 0) return VarFMTBcdCreate(ScaledToBcd(v.AsInt(), v.Scale()));
      return v.AsInt() >= INT32_MIN && v.AsInt() <= INT32_MAX ? Variant(static_cast<int>(v.AsInt())) : Variant(v.AsInt());
    case TDbValueKind::Float: return Variant(v.AsFloat());
    case TDbValueKind::Boolean: return Variant(v.AsBoolean());
    case TDbValueKind::Date: case TDbValueKind::Time: case TDbValueKind::DateTime: return VarFromDateTime(v.AsDateTime());
    case TDbValueKind::Text: return Variant(v.AsText());
    case TDbValueKind::Bytes: return VarFromBytes(std::string_view(v.AsText()));
    default: return Null();
  }
}

bool TDBDataSet::AcceptRecord(TRecordBuffer Buffer) { return !FilterActive() || FilterRecordBuffer(Buffer); }

TRecordBuffer TDBDataSet::AllocRecordBuffer() {
  size_t size = static_cast<size_t>(GetRecordSize() + CalcFieldsSize());
  auto* buffer = new Byte[std::max<size_t>(size, sizeof(TRecHeader))]();
  auto* h = reinterpret_cast<TRecHeader*>(buffer);
  h->CalcOffset = CalcFieldsSize() > 0 ? GetRecordSize() : -1;
  h->Blobs = new std::vector<String>(fCache ? static_cast<size_t>(fCache->BlobCount) : 0);
  return buffer;
}

void TDBDataSet::FreeRecordBuffer(TRecordBuffer& Buffer) {
  if (!Buffer) return;
  auto* h = reinterpret_cast<TRecHeader*>(Buffer);
  if (h->CalcOffset >= 0) ClearCalcArea(Buffer + h->CalcOffset);
  delete h->Blobs;
  delete[] Buffer;
  Buffer = nullptr;
}

int TDBDataSet::GetRecordSize() { return fCache ? fCache->RecordSize : static_cast<int>(sizeof(TRecHeader)); }

bool TDBDataSet::IsCursorOpen() const { return static_cast<bool>(fCache); }

// The number of rows is known only once all are fetched.
bool TDBDataSet::IsSequenced() const { return false; }

void TDBDataSet::InternalInitFieldDefs() {
  std::unique_ptr<TDbStatement> own;
  const TDbStatement* st = fCache ? fCache->Statement : nullptr;
  if (!st) {
    TDatabase& db = OpenDatabaseOf();
    TSelect sel = BuildSelect(false);
    st = sel.Prepared;
    if (!st) {
      TDbTransaction& tr = db.BeginStatement(true);
      try {
        own = db.Connection().Prepare(tr, sel.Sql);
      } catch (const EDbError& e) {
        db.EndStatement(tr, false);
        RaiseEngineError(e);
      }
      db.EndStatement(tr, true);
      st = own.get();
    }
  }
  FieldDefs()->Clear();
  std::vector<String> names;
  for (int i = 0; i < st->ColumnCount(); ++i) {
    const TDbColumn& c = st->Column(i);
    TFieldType type = FieldTypeOf(c);
    if (type == ftUnknown || (fCache && i == fCache->DbKeyColumn)) continue;
    String name = c.Alias.empty() ? "COLUMN" + std::to_string(i + 1) : c.Alias;
    // A repeated result name (a join's two ID columns) gets a number, as the platform does.
    String unique = name;
    for (int n = 1; std::any_of(names.begin(), names.end(), [&](const String& x) { return SameText(x, unique); }); ++n)
      unique = name + "_" + std::to_string(n);
    names.push_back(unique);
    int size = 0;
    if (type == ftString) size = std::max(c.ByteSize, 1);
    if (type == ftBytes || type == ftVarBytes) size = std::max(c.Size, 1);
    if (type == ftBCD || type == ftFMTBcd) size = -c.Scale;
    // A NOT NULL column of the table needs a value, unless the server fills it.
    bool required = !c.Nullable && !c.Relation.empty() && !c.Name.empty() && c.Type != TDbType::Array &&
                    !(fCache && fCache->ServerFilled.count(c.Name));
    TFieldDef* def = FieldDefs()->Add(unique, type, size, required);
    if (type == ftBCD || type == ftFMTBcd) def->SetPrecision(StoragePrecision(c.Type));
    if (type == ftString) def->SetCharLength(c.Size);
    if (c.Type == TDbType::Float) def->SetPrecision(7);
  }
}

void TDBDataSet::InternalOpen() {
  TDatabase& db = OpenDatabaseOf();
  const String hinted = LiveTableHint();
  std::optional<TTableCatalogue> early;
  if (!hinted.empty()) early = ReadTableCatalogue(db, hinted);
  TSelect sel = BuildSelect(true);
  auto cache = std::make_unique<TRowCache>();
  cache->Db = &db;
  cache->Dialect = db.Connection().Dialect();
  cache->Returning = db.fDriver == &FirebirdDriver();
  TDbTransaction& tr = db.BeginStatement(true);
  cache->Transaction = &tr;
  cache->OwnTransaction = !db.InTransaction();
  try {
    cache->Statement = sel.Prepared;
    if (!cache->Statement) {
      cache->OwnStatement = db.Connection().Prepare(tr, sel.Sql);
      cache->Statement = cache->OwnStatement.get();
    }
    if (cache->Statement->Type() != TDbStatementType::Select &&
        cache->Statement->Type() != TDbStatementType::SelectForUpdate)
      DatabaseError(SNoResultSet, this);
    String sql = sel.Sql;
    cache->Sql = sql;
    if (sel.Live) {
      String relation = LiveTableOf(sql, *cache->Statement);
      cache->Table = QuoteExact(relation, cache->Dialect);
      TTableCatalogue catalogue = early && relation == hinted ? std::move(*early) : ReadTableCatalogue(db, relation);
      const std::vector<String>& keyNames = catalogue.Keys;
      bool keysSelected = !keyNames.empty();
      for (const String& k : keyNames) {
        bool found = false;
        for (int i = 0; i < cache->Statement->ColumnCount(); ++i)
          if (cache->Statement->Column(i).Relation == relation && cache->Statement->Column(i).Name == k) found = true;
        keysSelected = keysSelected && found;
      }
      if (!keysSelected) {
        // No usable primary key: the rows are found again by their RDB$DB_KEY,
        // selected as one more (hidden) column.
        std::vector<TToken> tokens = TopLevelTokens(sql);
        size_t selectPos = String::npos, fromPos = String::npos, tableEnd = String::npos;
        String qualifier = QuoteExact(relation, cache->Dialect);
        for (size_t i = 0; i < tokens.size(); ++i) {
          if (tokens[i].Word == "SELECT" && selectPos == String::npos) selectPos = i;
          if (tokens[i].Word == "FROM") {
            fromPos = i;
            tableEnd = i + 1;
            break;
          }
        }
        if (fromPos == String::npos || selectPos == String::npos) DatabaseError(SNotLive, this);
        if (tableEnd + 1 < tokens.size()) {
          const String& w = tokens[tableEnd + 1].Word;
          size_t aliasIndex = w == "AS" ? tableEnd + 2 : tableEnd + 1;
          if (aliasIndex < tokens.size()) {
            const String& a = tokens[aliasIndex].Word;
            if (a != "WHERE" && a != "ORDER" && a != "ROWS" && a != "FOR" && a != "PLAN")
              qualifier = sql.substr(tokens[aliasIndex].Pos, tokens[aliasIndex].End - tokens[aliasIndex].Pos);
          }
        }
        bool star = fromPos == selectPos + 2 && tokens[selectPos + 1].Word == "*";
        String rewritten;
        if (star)
          rewritten = sql.substr(0, tokens[selectPos + 1].Pos) + qualifier + ".*, " + qualifier + ".RDB$DB_KEY " +
                      sql.substr(tokens[fromPos].Pos);
        else
          rewritten = sql.substr(0, tokens[fromPos].Pos) + ", " + qualifier + ".RDB$DB_KEY " + sql.substr(tokens[fromPos].Pos);
        cache->Sql = rewritten;
        cache->OwnStatement = db.Connection().Prepare(tr, rewritten);
        cache->Statement = cache->OwnStatement.get();
        cache->DbKeyColumn = cache->Statement->ColumnCount() - 1;
      }
      cache->Live = true;
      // Computed columns are never written; columns the server fills need no value.
      cache->Computed = std::move(catalogue.Computed);
      cache->ServerFilled = std::move(catalogue.ServerFilled);
      cache->Cursor = cache->Statement->Open(tr, sel.Values);
      // Key columns become slots below; until then they are kept as -1 - column.
      if (keysSelected)
        for (const String& k : keyNames)
          for (int i = 0; i < cache->Statement->ColumnCount(); ++i)
            if (cache->Statement->Column(i).Relation == relation && cache->Statement->Column(i).Name == k)
              cache->KeySlots.push_back(-1 - i);
    } else {
      cache->Cursor = cache->Statement->Open(tr, sel.Values);
    }
  } catch (const EDbError& e) {
    cache->Cursor.reset();
    cache->OwnStatement.reset();
    db.EndStatement(tr, false);
    RaiseEngineError(e);
  } catch (...) {
    cache->Cursor.reset();
    cache->OwnStatement.reset();
    db.EndStatement(tr, false);
    throw;
  }
  fCache = std::move(cache);
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Lay out the record buffer by the fields' numbers.
  TRowCache& c = *fCache;
  int offset = static_cast<int>(sizeof(TRecHeader));
  std::vector<int> columnOfDef;
  for (int i = 0; i < c.Statement->ColumnCount(); ++i)
    if (FieldTypeOf(c.Statement->Column(i)) != ftUnknown && i != c.DbKeyColumn) columnOfDef.push_back(i);
  for (int d = 0; d < FieldDefs()->Count(); ++d) {
    TFieldDef* def = FieldDefs()->Items(d);
    TSlot slot;
    slot.Column = columnOfDef[static_cast<size_t>(d)];
    const TDbColumn& col = c.Statement->Column(slot.Column);
    slot.Type = def->DataType();
    slot.DbType = col.Type;
    slot.Size = def->Size();
    slot.Offset = offset;
    slot.Native = NativeSize(slot.Type, slot.Size);
    if (slot.Type == ftBCD || slot.Type == ftFMTBcd) {
      slot.Kind = TSlotKind::Scaled;
      slot.Places = -col.Scale;
    } else if (slot.Type == ftTime) {
      slot.Kind = TSlotKind::Time;
    } else if (slot.Type == ftDateTime) {
      slot.Kind = TSlotKind::TimeStamp;
    } else if (col.Type == TDbType::Array) {
      slot.Kind = TSlotKind::Array;
    }
    slot.Trim = col.Type == TDbType::Char;
    slot.Check = slot.Type == ftString && slot.Kind == TSlotKind::Plain && (col.SubType & 0xFF) != 3 &&
                 (col.SubType & 0xFF) != 4;
    slot.ColumnName = col.Name;
    const bool ofTable = c.Live && !col.Relation.empty() && !col.Name.empty() && slot.Kind != TSlotKind::Array;
    slot.Computed = ofTable && c.Computed.count(col.Name);
    slot.Editable = ofTable && !c.Computed.count(col.Name);
    if (IsBlobType(slot.Type)) slot.Blob = c.BlobCount++;
    offset += 1 + slot.Native;
    c.Slots.push_back(slot);
  }
  c.RecordSize = offset;
  for (int& k : c.KeySlots) {
    int column = -1 - k;
    k = -1;
    for (size_t s = 0; s < c.Slots.size(); ++s)
      if (c.Slots[s].Column == column) k = static_cast<int>(s);
  }
  std::erase(c.KeySlots, -1);
  c.LayOutRows();
  if (c.Live) c.LearnOrder(c.Sql);
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    if (f->FieldKind() != fkData || f->FieldNo() < 1) continue;
    const TSlot& slot = c.Slots[static_cast<size_t>(f->FieldNo() - 1)];
    if ((!slot.Editable && c.Live) || slot.Kind == TSlotKind::Array) f->SetReadOnly(true);
    // A scaled number takes what its storage holds, which may be more than its
    // declaration (NUMERIC(4,2) is stored in 16 bits: up to 327.67).
    if (auto* bcd = dynamic_cast<TBCDField*>(f); bcd && slot.Kind == TSlotKind::Scaled && slot.Places <= 18) {
      Int64 low = INT64_MIN, high = INT64_MAX;
      if (slot.DbType == TDbType::Smallint) low = INT16_MIN, high = INT16_MAX;
      if (slot.DbType == TDbType::Integer) low = INT32_MIN, high = INT32_MAX;
      bcd->SetMinValue(ScaledToBcd(low, slot.Places));
      bcd->SetMaxValue(ScaledToBcd(high, slot.Places));
    }
  }
  SetBookmarkSize(static_cast<int>(sizeof(UInt64)));
}

void TDBDataSet::InternalClose() {
  if (fCache) {
    fCache->ReleaseCursor();
    fCache->OwnStatement.reset();
  }
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  fCache.reset();
  if (fDatabase && fDatabase->Temporary() && !fDatabase->KeepConnection()) {
    TDatabase* db = fDatabase;
    db->RemoveDataSet(this);
    fDatabase = nullptr;
    Session().CloseDatabase(db);
  }
}

TGetResult TDBDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool) {
  TRowCache& c = *fCache;
  for (;;) {
    switch (GetMode) {
      case gmCurrent:
        if (c.Current < 0 || c.Current >= static_cast<Int64>(c.Rows.size())) return grError;
        break;
      case gmNext:
        if (c.Current < static_cast<Int64>(c.Rows.size())) ++c.Current;
        while (c.Current >= static_cast<Int64>(c.Rows.size()) && c.FetchOne()) {
        }
        if (c.Current >= static_cast<Int64>(c.Rows.size())) {
          c.Current = static_cast<Int64>(c.Rows.size());
          return grEOF;
        }
        if (fUniDirectional) c.DropBefore(c.Current - BufferCount());
        break;
      case gmPrior:
        if (fUniDirectional) DatabaseError(SUniDirectional, this);
        if (c.Current >= 0) --c.Current;
        if (c.Current < 0) {
          c.Current = -1;
          return grBOF;
        }
        break;
    }
    c.Decode(c.Rows[static_cast<size_t>(c.Current)], Buffer);
    GetCalcFields(Buffer);
    if (AcceptRecord(Buffer)) return grOK;
    if (GetMode == gmCurrent) GetMode = gmNext;
  }
}

void TDBDataSet::InternalFirst() {
  if (fUniDirectional && !fCache->Rows.empty() && TRowCache::RowId(fCache->Rows.front()) != TRowCache::kIdStep)
    DatabaseError(SUniDirectional, this);
  fCache->Current = -1;
}

void TDBDataSet::InternalLast() {
  fCache->FetchAll();
  fCache->Current = static_cast<Int64>(fCache->Rows.size());
}

void TDBDataSet::InternalSetToRecord(TRecordBuffer Buffer) {
  Int64 index = fCache->IndexOfId(reinterpret_cast<TRecHeader*>(Buffer)->Id);
  if (index >= 0) fCache->Current = index;
}

void TDBDataSet::InternalGotoBookmark(const void* Bookmark) {
  UInt64 id;
  std::memcpy(&id, Bookmark, sizeof id);
  Int64 index = fCache->IndexOfId(id);
  if (index < 0) DatabaseError(DBConsts::SRecordNotFound, this);
  fCache->Current = index;
}

bool TDBDataSet::BookmarkValid(const TBookmark& Bookmark) {
  if (!fCache || Bookmark.size() != sizeof(UInt64)) return false;
  UInt64 id;
  std::memcpy(&id, Bookmark.data(), sizeof id);
  return fCache->IndexOfId(id) >= 0;
}

int TDBDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.empty() || Bookmark2.empty()) return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
  UInt64 a, b;
  std::memcpy(&a, Bookmark1.data(), sizeof a);
  std::memcpy(&b, Bookmark2.data(), sizeof b);
  Int64 ia = fCache ? fCache->IndexOfId(a) : 0, ib = fCache ? fCache->IndexOfId(b) : 0;
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

void TDBDataSet::GetBookmarkData(TRecordBuffer Buffer, void* Data) {
  std::memcpy(Data, &reinterpret_cast<TRecHeader*>(Buffer)->Id, sizeof(UInt64));
}

void TDBDataSet::SetBookmarkData(TRecordBuffer Buffer, const void* Data) {
  std::memcpy(&reinterpret_cast<TRecHeader*>(Buffer)->Id, Data, sizeof(UInt64));
}

TBookmarkFlag TDBDataSet::GetBookmarkFlag(TRecordBuffer Buffer) {
  return static_cast<TBookmarkFlag>(reinterpret_cast<TRecHeader*>(Buffer)->Flag);
}

void TDBDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) {
  reinterpret_cast<TRecHeader*>(Buffer)->Flag = Value;
}

void TDBDataSet::InternalRefresh() {
  Int64 position = fCache->Current;
  TRowCache& c = *fCache;
  c.ReleaseCursor();
  TDatabase& db = *c.Db;
  TSelect sel = BuildSelect(true);
  TDbTransaction& tr = db.BeginStatement(true);
  c.Transaction = &tr;
  c.OwnTransaction = !db.InTransaction();
  try {
    c.Cursor = c.Statement->Open(tr, sel.Values);
  } catch (const EDbError& e) {
    c.ReleaseCursor();
    RaiseEngineError(e);
  }
  c.ClearRows();
  while (static_cast<Int64>(c.Rows.size()) <= position && c.FetchOne()) {
  }
  c.Current = std::min<Int64>(position, static_cast<Int64>(c.Rows.size()));
}

namespace {

// Rows beyond those fetched before that a new order reads to find the
// current record again.
constexpr Int64 kReorderSearchRows = 256;

}  // namespace

int TDBDataSet::SetControlOrder(const std::vector<TControlOrderField>& Fields) {
  if (!Active() || !fCache || fUniDirectional) return 0;
  TRowCache& c = *fCache;
  std::vector<std::pair<int, bool>> order;
  for (const TControlOrderField& key : Fields) {
    TField* field = FindField(key.FieldName);
    if (!field || field->FieldKind() != fkData || field->FieldNo() < 1 || field->IsBlob()) break;
    order.emplace_back(c.Slots.at(static_cast<size_t>(field->FieldNo() - 1)).Column + 1, key.Descending);
  }
  if (order.empty() && !c.Reordered) return 0;
  const String sql = order.empty() ? c.Sql : OrderedSql(c.Sql, order);
  if (sql.empty()) return 0;
  CheckBrowseMode();
  UpdateCursorPos();
  TDatabase& db = *c.Db;
  TSelect sel = BuildSelect(true);
  // Prepared before the cursor goes, so that a statement the server refuses
  // leaves the records as they were.
  std::unique_ptr<TDbStatement> statement;
  {
    TDbTransaction& tr = db.BeginStatement(true);
    try {
      statement = db.Connection().Prepare(tr, sql);
    } catch (const EDbError&) {
      db.EndStatement(tr, false);
      return 0;
    }
    db.EndStatement(tr, true);
  }
  // The current record is known again by its key, its RDB$DB_KEY or, in a
  // result without either, by all its values.
  const Int64 position = c.Current;
  const bool onRow = position >= 0 && position < static_cast<Int64>(c.Rows.size());
  TRecordBuffer wanted = onRow ? AllocRecordBuffer() : nullptr;
  const String wantedKey = onRow ? c.DbKeyOf(c.Rows[static_cast<size_t>(position)]) : String();
  if (wanted) c.Decode(c.Rows[static_cast<size_t>(position)], wanted);
  const Int64 searched = std::max<Int64>(static_cast<Int64>(c.Rows.size()), position + 1) + kReorderSearchRows;
  c.ReleaseCursor();
  c.OwnStatement = std::move(statement);
  c.Statement = c.OwnStatement.get();
  c.Reordered = !order.empty();
  if (c.Live) c.LearnOrder(sql);
  TDbTransaction& tr = db.BeginStatement(true);
  c.Transaction = &tr;
  c.OwnTransaction = !db.InTransaction();
  try {
    c.Cursor = c.Statement->Open(tr, sel.Values);
  } catch (const EDbError& e) {
    FreeRecordBuffer(wanted);
    c.ReleaseCursor();
    RaiseEngineError(e);
  }
  c.ClearRows();
  c.Current = -1;
  if (wanted) {
    // Only as far as the rows the old order had fetched: finding the record
    // must not read the whole result.
    TRecordBuffer row = AllocRecordBuffer();
    auto same = [&] {
      if (c.DbKeyColumn >= 0) return c.DbKeyOf(c.Rows.back()) == wantedKey;
      c.Decode(c.Rows.back(), row);
      if (!c.KeySlots.empty()) {
        for (int k : c.KeySlots)
          if (!c.SameValue(c.Slots[static_cast<size_t>(k)], row, wanted)) return false;
        return true;
      }
      for (const TSlot& slot : c.Slots)
        if (slot.Blob < 0 && !c.SameValue(slot, row, wanted)) return false;
      return true;
    };
    try {
      while (static_cast<Int64>(c.Rows.size()) < searched && c.FetchOne())
        if (same()) {
          c.Current = static_cast<Int64>(c.Rows.size()) - 1;
          break;
        }
    } catch (...) {
      FreeRecordBuffer(row);
      FreeRecordBuffer(wanted);
      throw;
    }
    FreeRecordBuffer(row);
    FreeRecordBuffer(wanted);
  }
  if (c.Current < 0) {
    First();
  } else {
    Resync({});
  }
  return static_cast<int>(order.size());
}

int TDBDataSet::GetRecordCount() {
  if (!fCache) return 0;
  fCache->FetchAll();
  if (!FilterActive() && !Filtered()) return static_cast<int>(fCache->Rows.size());
  int n = 0;
  TRecordBuffer buffer = AllocRecordBuffer();
  for (const Byte* row : fCache->Rows) {
    fCache->Decode(row, buffer);
    if (AcceptRecord(buffer)) ++n;
  }
  FreeRecordBuffer(buffer);
  return n;
}

int TDBDataSet::GetRecNo() {
  TRecordBuffer buffer = ActiveBuffer();
  if (!fCache || !buffer || State() == dsInsert) return -1;
  Int64 index = fCache->IndexOfId(reinterpret_cast<TRecHeader*>(buffer)->Id);
  return index < 0 ? -1 : static_cast<int>(index + 1);
}

void TDBDataSet::SetRecNoValue(int Value) {
  CheckBrowseMode();
  while (static_cast<int>(fCache->Rows.size()) < Value && fCache->FetchOne()) {
  }
  Value = std::clamp(Value, 1, static_cast<int>(fCache->Rows.size()));
  if (fCache->Rows.empty()) return;
  DoBeforeScroll();
  fCache->Current = Value - 1;
  Resync({rmCenter});
  DoAfterScroll();
}

// The slot of a data field whose type matches the cache's (a converting slot
// takes its own field class only); nullptr for other fields.
inline const TSlot* TDBDataSet::SlotOf(const TField* Field) const {
  if (!fCache || Field->FieldKind() != fkData || Field->FieldNo() < 1 ||
      Field->FieldNo() > static_cast<int>(fCache->Slots.size()))
    return nullptr;
  const TSlot& slot = fCache->Slots[static_cast<size_t>(Field->FieldNo() - 1)];
  if (slot.Kind != TSlotKind::Plain && slot.Kind != TSlotKind::Array && Field->DataType() != slot.Type)
    DatabaseErrorFmt(SFieldTypeMismatch, {Field->DisplayName()}, this);
  return &slot;
}

bool TDBDataSet::GetFieldData(TField* Field, void* Buffer) { return ReadFieldData(Field, Buffer); }

bool TDBDataSet::ReadFieldData(TField* Field, void* Buffer) {
  TRecordBuffer rec = GetActiveRecordBuffer();
  if (!rec) return false;
  if (Field->FieldKind() != fkData) return GetCalcFieldValue(rec + GetRecordSize(), Field, Buffer);
  const TSlot* slot = SlotOf(Field);
  if (!slot) return false;
  const Byte* src = rec + slot->Offset;
  if (!src[0]) return false;
  if (src[0] == 2) DatabaseErrorFmt(SInvalidText, {Field->FieldName()}, this);
  if (!Buffer || slot->Native <= 0) return true;
  switch (slot->Kind) {
    case TSlotKind::Scaled: {
      Int64 raw;
      std::memcpy(&raw, src + 1, 8);
      TBcd bcd = ScaledToBcd(raw, slot->Places);
      std::memcpy(Buffer, &bcd, sizeof bcd);
      break;
    }
    case TSlotKind::Time: {
      // The native form counts milliseconds; the rest of a tick is cut, never rounded into the next day.
      Integer ticks;
      std::memcpy(&ticks, src + 1, 4);
      Integer ms = ticks / 10;
      std::memcpy(Buffer, &ms, 4);
      break;
    }
    case TSlotKind::TimeStamp: {
      double value;
      std::memcpy(&value, src + 1, 8);
      TTimeStamp ts = DateTimeToTimeStamp(std::trunc(value));
      double ms = TimeStampToMSecs(ts) + std::floor(TicksOfDay(value) / 10.0);
      std::memcpy(Buffer, &ms, 8);
      break;
    }
    default:
      CopyFixed(Buffer, src + 1, slot->Native);
      break;
  }
  return true;
}

bool TDBDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  // A native value is read straight; times and time stamps keep their 1/10000 s as a TDateTime.
  if (NativeFormat) return ReadFieldData(Field, Buffer);
  const TSlot* slot = Field->FieldKind() != fkData ? nullptr : SlotOf(Field);
  if (!slot || (slot->Kind != TSlotKind::Time && slot->Kind != TSlotKind::TimeStamp))
    return TDataSet::GetFieldData(Field, Buffer, NativeFormat);
  TRecordBuffer rec = GetActiveRecordBuffer();
  if (!rec) return false;
  const Byte* src = rec + slot->Offset;
  if (!src[0]) return false;
  if (!Buffer) return true;
  double value;
  if (slot->Kind == TSlotKind::Time) {
    Integer ticks;
    std::memcpy(&ticks, src + 1, 4);
    value = ticks / kTicksPerDay;
  } else {
    std::memcpy(&value, src + 1, 8);
  }
  std::memcpy(Buffer, &value, 8);
  return true;
}

void TDBDataSet::SetFieldData(TField* Field, const void* Buffer) {
  TRecordBuffer rec = GetActiveRecordBuffer();
  if (!rec) DatabaseError(SNotEditing, this);
  if (Field->FieldKind() != fkData) {
    SetCalcFieldValue(rec + GetRecordSize(), Field, Buffer);
    if (State() != dsCalcFields && State() != dsInternalCalc) DataEvent(deFieldChange, Field);
    return;
  }
  if (!IsWriteMode(State())) DatabaseError(SNotEditing, this);
  const TSlot* slot = SlotOf(Field);
  if (!slot) DatabaseErrorFmt(DBConsts::SFieldNotFound, {Field->DisplayName()}, this);
  if (slot->Kind == TSlotKind::Array) DatabaseErrorFmt(SArrayReadOnly, {Field->DisplayName()}, this);
  Byte value[8] = {};
  if (Buffer) {
    switch (slot->Kind) {
      case TSlotKind::Scaled: {
        TBcd bcd;
        std::memcpy(&bcd, Buffer, sizeof bcd);
        Int64 raw;
        if (!BcdToScaled(bcd, slot->Places, raw)) DatabaseErrorFmt(SScaledRange, {BcdToStr(bcd), Field->DisplayName()}, this);
        std::memcpy(value, &raw, 8);
        break;
      }
      case TSlotKind::Time: {
        Integer ms;
        std::memcpy(&ms, Buffer, 4);
        Integer ticks = std::clamp<Integer>(ms, 0, 86399999) * 10;
        std::memcpy(value, &ticks, 4);
        break;
      }
      case TSlotKind::TimeStamp: {
        double ms;
        std::memcpy(&ms, Buffer, 8);
        double dt = ms == 0 ? 0 : RoundToTick(NativeToDateTime(ftDateTime, &ms));
        std::memcpy(value, &dt, 8);
        break;
      }
      default: break;
    }
  }
  StoreFieldData(Field, *slot, Buffer, slot->Kind == TSlotKind::Plain ? Buffer : value, Buffer);
}

void TDBDataSet::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  const TSlot* slot = NativeFormat || !Buffer || Field->FieldKind() != fkData ? nullptr : SlotOf(Field);
  if (!slot || (slot->Kind != TSlotKind::Time && slot->Kind != TSlotKind::TimeStamp)) {
    TDataSet::SetFieldData(Field, Buffer, NativeFormat);
    return;
  }
  if (!GetActiveRecordBuffer()) DatabaseError(SNotEditing, this);
  if (!IsWriteMode(State())) DatabaseError(SNotEditing, this);
  double dt;
  std::memcpy(&dt, Buffer, 8);
  // What a validation handler reads is the native form; the record keeps every tick.
  Byte native[8] = {};
  DateTimeToNative(Field->DataType(), dt, native);
  Byte value[8] = {};
  if (slot->Kind == TSlotKind::Time) {
    Integer ticks = TicksOfDay(dt);
    std::memcpy(value, &ticks, 4);
  } else {
    double rounded = RoundToTick(dt);
    std::memcpy(value, &rounded, 8);
  }
  StoreFieldData(Field, *slot, native, value, Buffer);
}

// A read-only field (a computed column, a column outside the live table) takes
// no value, through its value or a blob stream, except in the key and filter
// buffers.
void TDBDataSet::CheckWritable(const TField* Field) const {
  if (Field->ReadOnly() && State() != dsSetKey && State() != dsFilter)
    DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Field->DisplayName()}, this);
}

void TDBDataSet::StoreFieldData(TField* Field, const TSlot& Slot, const void* Native, const void* Value,
                                const void* Given) {
  CheckWritable(Field);
  TRecordBuffer rec = GetActiveRecordBuffer();
  Field->Validate(Given ? Native : nullptr);
  Byte* dst = rec + Slot.Offset;
  if (!Given) {
    dst[0] = 0;
    if (Slot.Native > 0) std::memset(dst + 1, 0, static_cast<size_t>(Slot.Native));
    if (Slot.Blob >= 0) BlobOf(rec, Slot.Blob).clear();
  } else {
    dst[0] = 1;
    if (Slot.Native > 0) std::memcpy(dst + 1, Value, static_cast<size_t>(Slot.Native));
  }
  DataEvent(deFieldChange, Field);
}

namespace {

// A stream over one blob value of a record buffer; writing stores the value
// back into the buffer when the stream goes away.
class TDBBlobStream final : public TStream {
 public:
  TDBBlobStream(TDBDataSet* dataSet, TField* field, String* value, Byte* flag, bool write)
      : fDataSet(dataSet), fField(field), fValue(value), fFlag(flag), fWrite(write) {
    if (write) fData.clear(); else fData = *value;
  }
  ~TDBBlobStream() override {
    if (!fWrite || !fWritten) return;
    *fValue = fData;
    *fFlag = 1;
    if (auto* blob = dynamic_cast<TBlobField*>(fField)) blob->SetModified(true);
    try {
      fDataSet->DataEvent(deFieldChange, fField);
    } catch (...) {
      // A control refreshing from the new value must not break the unwinding.
    }
  }
  Int64 Read(void* Buffer, Int64 Count) override {
    Int64 n = std::max<Int64>(0, std::min<Int64>(Count, static_cast<Int64>(fData.size()) - fPos));
    if (n > 0) std::memcpy(Buffer, fData.data() + fPos, static_cast<size_t>(n));
    fPos += n;
    return n;
  }
  Int64 Write(const void* Buffer, Int64 Count) override {
    if (!fWrite) return 0;
    if (fPos + Count > static_cast<Int64>(fData.size())) fData.resize(static_cast<size_t>(fPos + Count));
    std::memcpy(fData.data() + fPos, Buffer, static_cast<size_t>(Count));
    fPos += Count;
    fWritten = true;
    return Count;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? fPos : static_cast<Int64>(fData.size());
    fPos = std::max<Int64>(0, base + Offset);
    return fPos;
  }
  Int64 Size() override { return static_cast<Int64>(fData.size()); }
  void SetSize(Int64 NewSize) override {
    if (!fWrite) TStream::SetSize(NewSize);
    fData.resize(static_cast<size_t>(std::max<Int64>(0, NewSize)));
    fWritten = true;
  }

 private:
  TDBDataSet* fDataSet;
  TField* fField;
  String* fValue;
  Byte* fFlag;
  bool fWrite;
  bool fWritten = false;
  String fData;
  Int64 fPos = 0;
};

}  // namespace

std::unique_ptr<TStream> TDBDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  TRecordBuffer rec = GetActiveRecordBuffer();
  if (!fCache || !rec || Field->FieldNo() < 1) return nullptr;
  const TSlot& slot = fCache->Slots.at(static_cast<size_t>(Field->FieldNo() - 1));
  if (slot.Blob < 0) return nullptr;
  bool write = Mode != bmRead;
  if (write && !IsWriteMode(State())) DatabaseError(SNotEditing, this);
  if (write) CheckWritable(Field);
  String* value = &BlobOf(rec, slot.Blob);
  Byte* flag = rec + slot.Offset;
  if (!write && *flag == 2) DatabaseErrorFmt(SInvalidText, {Field->FieldName()}, this);
  if (!write && !*flag) value->clear();
  return std::make_unique<TDBBlobStream>(this, Field, value, flag, write);
}

// The calculated values (and their objects) go with every calculation pass and new record, so
// that a buffer never shows what it held for the row before.
void TDBDataSet::ClearCalcFields(TRecordBuffer Buffer) { ClearCalcArea(Buffer + GetRecordSize()); }

void TDBDataSet::InternalInitRecord(TRecordBuffer Buffer) {
  auto* h = reinterpret_cast<TRecHeader*>(Buffer);
  std::vector<String>* blobs = h->Blobs;
  std::memset(Buffer + sizeof(TRecHeader), 0, static_cast<size_t>(GetRecordSize()) - sizeof(TRecHeader));
  for (String& b : *blobs) b.clear();
}

bool TDBDataSet::GetCanModify() { return Live(); }

namespace {

void CheckUpdated(Int64 rows, const char* text, const TComponent* component) {
  if (rows == 0) DatabaseError(text, component);
}

// Runs an INSERT, UPDATE or DELETE of a post (its RETURNING row, if any, left
// in output) and answers the rows it changed.
Int64 RunReturning(TDatabase& db, const String& sql, const std::vector<TDbValue>& values,
                   std::vector<TDbValue>& output) {
  TDbTransaction& tr = db.BeginStatement(false);
  Int64 rows = 0;
  try {
    auto st = db.Connection().Prepare(tr, sql);
    st->Execute(tr, values);
    output = st->Output();
    rows = st->RowsAffected();
  } catch (const EDbError& e) {
    db.EndStatement(tr, false);
    RaiseEngineError(e);
  } catch (...) {
    db.EndStatement(tr, false);
    throw;
  }
  db.EndStatement(tr, true);
  return rows;
}

// The columns as a list for generated SQL.
String ColumnList(const std::vector<const TSlot*>& slots, int dialect) {
  String list;
  for (const TSlot* slot : slots) list += (list.empty() ? "" : ", ") + QuoteExact(slot->ColumnName, dialect);
  return list;
}

// Values the server returned (or a re-read gave) into the record buffer.
void StoreServerValues(TRecordBuffer rec, const std::vector<const TSlot*>& slots, const std::vector<TDbValue>& values) {
  for (size_t i = 0; i < slots.size() && i < values.size(); ++i) {
    const TSlot& slot = *slots[i];
    const TDbValue& v = values[i];
    Byte* dst = rec + slot.Offset;
    if (slot.Blob >= 0) BlobOf(rec, slot.Blob).clear();
    if (v.IsNull()) {
      dst[0] = 0;
      continue;
    }
    dst[0] = 1;
    switch (slot.Type) {
      case ftBlob: case ftMemo:
        BlobOf(rec, slot.Blob).assign(v.AsText());
        if (slot.Type == ftMemo && !IsValidUtf8(v.AsText())) dst[0] = 2;
        break;
      case ftSmallint: { Smallint x = static_cast<Smallint>(v.AsInt()); std::memcpy(dst + 1, &x, 2); break; }
      case ftInteger: { Integer x = static_cast<Integer>(v.AsInt()); std::memcpy(dst + 1, &x, 4); break; }
      case ftLargeint: { Int64 x = v.AsInt(); std::memcpy(dst + 1, &x, 8); break; }
      case ftBCD: case ftFMTBcd: {
        Int64 x = v.AsInt();
        for (int k = v.Scale(); k < slot.Places; ++k) x *= 10;  // the column's own places
        std::memcpy(dst + 1, &x, 8);
        break;
      }
      case ftBoolean: { Word x = v.AsBoolean() ? 1 : 0; std::memcpy(dst + 1, &x, 2); break; }
      case ftFloat: { double x = v.ToDouble(); std::memcpy(dst + 1, &x, 8); break; }
      case ftDate: { Integer x = DateTimeToTimeStamp(v.AsDateTime()).Date; std::memcpy(dst + 1, &x, 4); break; }
      case ftTime: { Integer x = TicksOfDay(v.AsDateTime()); std::memcpy(dst + 1, &x, 4); break; }
      case ftDateTime: { double x = RoundToTick(v.AsDateTime()); std::memcpy(dst + 1, &x, 8); break; }
      case ftString: {
        std::string_view t = v.AsText();
        if (slot.Trim) t = t.substr(0, t.find_last_not_of(' ') + 1);
        size_t n = CutAtCharacter(t, static_cast<size_t>(slot.Size));
        std::memcpy(dst + 1, t.data(), n);
        dst[1 + n] = 0;
        break;
      }
      case ftBytes: {
        std::memset(dst + 1, 0, static_cast<size_t>(slot.Size));
        std::memcpy(dst + 1, v.AsText().data(), std::min(v.AsText().size(), static_cast<size_t>(slot.Size)));
        break;
      }
      case ftVarBytes: {
        Word n = static_cast<Word>(std::min(v.AsText().size(), static_cast<size_t>(slot.Size)));
        std::memcpy(dst + 1, &n, 2);
        std::memcpy(dst + 3, v.AsText().data(), n);
        break;
      }
      default: break;
    }
  }
}

// Without RETURNING: the columns of a posted row read again by its key, or by
// its DB_KEY in a table without one; nothing when neither is known.
std::vector<TDbValue> ReadBack(const TRowCache& c, TRecordBuffer rec, const std::vector<const TSlot*>& slots,
                               const String& dbKey) {
  if (slots.empty()) return {};
  std::vector<TDbValue> keys;
  String where;
  if (c.KeySlots.empty()) {
    if (dbKey.empty()) return {};
    where = "RDB$DB_KEY = ?";
    keys.push_back(TDbValue::Bytes(dbKey));
  } else {
    for (int k : c.KeySlots) {
      const TSlot& slot = c.Slots[static_cast<size_t>(k)];
      if (!rec[slot.Offset]) return {};  // a key the server gave
      where += (where.empty() ? "" : " and ") + QuoteExact(slot.ColumnName, c.Dialect) + " = ?";
      keys.push_back(c.ValueOf(slot, rec));
    }
  }
  auto rows = QueryRows(*c.Db, "select " + ColumnList(slots, c.Dialect) + " from " + c.Table + " where " + where, keys);
  return rows.empty() ? std::vector<TDbValue>() : rows.front();
}

}  // namespace

void TDBDataSet::InternalPost() {
  TDataSet::InternalPost();
  TRowCache& c = *fCache;
  if (!c.Live) DatabaseError(DBConsts::SDataSetReadOnly, this);
  TRecordBuffer rec = ActiveBuffer();
  if (State() == dsEdit) {
    UInt64 id = reinterpret_cast<TRecHeader*>(rec)->Id;
    Int64 index = c.IndexOfId(id);
    if (index < 0) DatabaseError(DBConsts::SRecordNotFound, this);
    TRecordBuffer old = AllocRecordBuffer();
    c.Decode(c.Rows[static_cast<size_t>(index)], old);
    try {
      c.FetchAllBeforePost(rec, old);
    } catch (...) {
      FreeRecordBuffer(old);
      throw;
    }
    String set;
    std::vector<TDbValue> values;
    for (const TSlot& slot : c.Slots) {
      if (!slot.Editable || c.SameValue(slot, rec, old)) continue;
      set += (set.empty() ? "" : ", ") + QuoteExact(slot.ColumnName, c.Dialect) + " = ?";
      values.push_back(c.ValueOf(slot, rec));
    }
    if (!set.empty()) {
      String where;
      if (c.KeySlots.empty()) {
        where = "RDB$DB_KEY = ?";
        values.push_back(TDbValue::Bytes(c.DbKeyOf(c.Rows[static_cast<size_t>(index)])));
      } else {
        for (int k : c.KeySlots) {
          const TSlot& slot = c.Slots[static_cast<size_t>(k)];
          where += (where.empty() ? "" : " and ") + QuoteExact(slot.ColumnName, c.Dialect) + " = ?";
          values.push_back(c.ValueOf(slot, old));
        }
      }
      FreeRecordBuffer(old);
      // Computed columns follow their inputs: the server's values come back.
      std::vector<const TSlot*> computed;
      for (const TSlot& slot : c.Slots)
        if (slot.Computed) computed.push_back(&slot);
      String sql = "update " + c.Table + " set " + set + " where " + where;
      if (c.Returning && !computed.empty()) sql += " returning " + ColumnList(computed, c.Dialect);
      std::vector<TDbValue> output;
      CheckUpdated(RunReturning(*c.Db, sql, values, output), SRecordChanged, this);
      if (!computed.empty()) {
        // Without RETURNING the row is read again by its (new) key.
        if (!c.Returning) output = ReadBack(c, rec, computed, c.DbKeyOf(c.Rows[static_cast<size_t>(index)]));
        StoreServerValues(rec, computed, output);
      }
    } else {
      FreeRecordBuffer(old);
    }
    const Byte*& row = c.Rows[static_cast<size_t>(index)];
    row = c.Encode(rec, c.DbKeyOf(row));
    return;
  }
  // Insert: the rest of the rows first, so that the cursor cannot bring the
  // new record once more where the engine places it.
  const bool append = GetBookmarkFlag(rec) == bfEOF || c.Current >= static_cast<Int64>(c.Rows.size());
  c.FetchAllBeforePost(rec, nullptr);
  String columns, marks;
  std::vector<TDbValue> values;
  for (const TSlot& slot : c.Slots) {
    if (!slot.Editable || !rec[slot.Offset]) continue;
    columns += (columns.empty() ? "" : ", ") + QuoteExact(slot.ColumnName, c.Dialect);
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(c.ValueOf(slot, rec));
  }
  String sql = columns.empty() ? "insert into " + c.Table + " default values"
                               : "insert into " + c.Table + " (" + columns + ") values (" + marks + ")";
  // The server's defaults, triggers and computed columns fill columns: the new
  // row is read back, without RETURNING by its key.
  std::vector<const TSlot*> returned;
  for (const TSlot& slot : c.Slots)
    if ((slot.Editable && !IsBlobType(slot.Type)) || slot.Computed) returned.push_back(&slot);
  if (c.Returning) {
    String list = ColumnList(returned, c.Dialect);
    if (c.KeySlots.empty()) list += String(list.empty() ? "" : ", ") + "RDB$DB_KEY";
    if (!list.empty()) sql += " returning " + list;
  }
  std::vector<TDbValue> output;
  RunReturning(*c.Db, sql, values, output);
  if (!c.Returning) output = ReadBack(c, rec, returned, String());
  StoreServerValues(rec, returned, output);
  String dbKey = c.DbKeyColumn >= 0 && output.size() > returned.size() ? output.back().AsText() : String();
  Int64 at = append ? static_cast<Int64>(c.Rows.size()) : std::max<Int64>(c.Current, 0);
  UInt64 before = at > 0 ? TRowCache::RowId(c.Rows[static_cast<size_t>(at - 1)]) : 0;
  UInt64 id;
  if (append) {
    id = c.NextId;
    c.NextId += TRowCache::kIdStep;
  } else if (TRowCache::RowId(c.Rows[static_cast<size_t>(at)]) - before > 1) {
    id = before + (TRowCache::RowId(c.Rows[static_cast<size_t>(at)]) - before) / 2;
  } else {
    id = c.NextId;
    c.NextId += TRowCache::kIdStep;
    c.IdsSorted = false;
  }
  reinterpret_cast<TRecHeader*>(rec)->Id = id;
  c.Rows.insert(c.Rows.begin() + at, c.Encode(rec, dbKey));
  c.Current = at;
}

// The platform adds the record from the active buffer in the insert state,
// which the post of an insert handles, appending included.
void TDBDataSet::InternalAddRecord(TRecordBuffer, bool) { InternalPost(); }

void TDBDataSet::InternalDelete() {
  TRowCache& c = *fCache;
  if (!c.Live) DatabaseError(DBConsts::SDataSetReadOnly, this);
  TRecordBuffer rec = ActiveBuffer();
  UInt64 id = reinterpret_cast<TRecHeader*>(rec)->Id;
  Int64 index = c.IndexOfId(id);
  if (index < 0) DatabaseError(DBConsts::SRecordNotFound, this);
  String where;
  std::vector<TDbValue> values;
  if (c.KeySlots.empty()) {
    where = "RDB$DB_KEY = ?";
    values.push_back(TDbValue::Bytes(c.DbKeyOf(c.Rows[static_cast<size_t>(index)])));
  } else {
    TRecordBuffer old = AllocRecordBuffer();
    c.Decode(c.Rows[static_cast<size_t>(index)], old);
    for (int k : c.KeySlots) {
      const TSlot& slot = c.Slots[static_cast<size_t>(k)];
      where += (where.empty() ? "" : " and ") + QuoteExact(slot.ColumnName, c.Dialect) + " = ?";
      values.push_back(c.ValueOf(slot, old));
    }
    FreeRecordBuffer(old);
  }
  CheckUpdated(RunStatement(*c.Db, "delete from " + c.Table + " where " + where, nullptr, values), SRecordDeleted, this);
  c.Rows.erase(c.Rows.begin() + index);
  c.Current = std::min<Int64>(index, static_cast<Int64>(c.Rows.size()));
}

// ---------------------------------------------------------------------------
// TQuery
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TQuery)

TQuery::TQuery(TComponent* AOwner)
    : TDBDataSet(AOwner), fSQL(std::make_unique<TStringList>()), fParams(std::make_unique<TParams>(this)) {
  fSQL->SetOnChange(TNotifyEvent(this, &TQuery::SQLChanged));
}

TQuery::~TQuery() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // See TDBDataSet's destructor.
  }
  fStatement.reset();
  fSQL->SetOnChange(nullptr);
}

void TQuery::SQLChanged(TObject*) {
  Close();
  SetPrepared(false);
  fText = fParams->ParseSQL(fSQL->Text(), true, &fOccurrences);
}

void TQuery::SetRequestLive(bool Value) {
  if (Value == fRequestLive) return;
  CheckInactive();
  fRequestLive = Value;
}

void TQuery::CheckSQL() const {
  if (Trim(fText).empty()) DatabaseError(SEmptySQL, this);
}

void TQuery::SetPrepared(bool Value) {
  if (Value == Prepared()) return;
  if (!Value) {
    Close();
    SettleRowsAffected();
    fStatement.reset();
    return;
  }
  CheckSQL();
  TDatabase& db = OpenDatabaseOf();
  TDbTransaction& tr = db.BeginStatement(true);
  try {
    fStatement = db.Connection().Prepare(tr, fText);
  } catch (const EDbError& e) {
    db.EndStatement(tr, false);
    RaiseEngineError(e);
  }
  db.EndStatement(tr, true);
}

void TQuery::InternalClose() {
  TDBDataSet::InternalClose();
  // A temporary database that went with this close took the statement's connection along.
  if (!Database()) {
    SettleRowsAffected();
    fStatement.reset();
  }
}

void TQuery::ConnectionClosing() {
  TDBDataSet::ConnectionClosing();
  SettleRowsAffected();
  fStatement.reset();
}

std::vector<TDbValue> TQuery::ParamValues() const { return BindValues(*fParams, fOccurrences, this); }

TDBDataSet::TSelect TQuery::BuildSelect(bool WithValues) {
  CheckSQL();
  TSelect sel;
  sel.Sql = fText;
  if (WithValues) sel.Values = ParamValues();
  sel.Live = fRequestLive;
  SettleRowsAffected();  // before an opening runs the statement again
  if (!fStatement) SetPrepared(true);
  sel.Prepared = fStatement.get();
  return sel;
}

String TQuery::LiveTableHint() {
  if (!fRequestLive || fStatement) return {};
  return SingleTableOf(fText);
}

void TQuery::ExecSQL() {
  CheckInactive();
  CheckSQL();
  std::vector<TDbValue> values = ParamValues();
  TDatabase& db = OpenDatabaseOf();
  if (!fStatement) SetPrepared(true);
  // A failed run affected no rows.
  fRowsPending = false;
  fRowsAffected = 0;
  RunStatement(db, fText, fStatement.get(), values, false);
  fRowsPending = true;
}

int TQuery::RowsAffected() const {
  SettleRowsAffected();
  return fRowsAffected;
}

void TQuery::SettleRowsAffected() const {
  if (!fRowsPending) return;
  fRowsPending = false;
  if (fStatement) fRowsAffected = static_cast<int>(fStatement->RowsAffected());
}

// ---------------------------------------------------------------------------
// TTable
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TTable)

TTable::TTable(TComponent* AOwner) : TDBDataSet(AOwner) {}

TTable::~TTable() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // See TDBDataSet's destructor.
  }
}

void TTable::SetTableName(const String& Value) {
  if (Value == fTableName) return;
  CheckInactive();
  fTableName = Value;
  FieldDefs()->Clear();
}

void TTable::SetReadOnly(bool Value) {
  CheckInactive();
  fReadOnly = Value;
}

bool TTable::GetCanModify() { return !fReadOnly && TDBDataSet::GetCanModify(); }

TDBDataSet::TSelect TTable::BuildSelect(bool) {
  if (Trim(fTableName).empty()) DatabaseError(SNoTableName, this);
  TDatabase& db = OpenDatabaseOf();
  String table = QuoteIdentifier(fTableName);
  auto keys = QueryRows(db,
                        "select s.RDB$FIELD_NAME from RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s "
                        "on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where c.RDB$RELATION_NAME = ? and "
                        "c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' order by s.RDB$FIELD_POSITION",
                        {TDbValue::Text(CatalogName(fTableName))});
  TSelect sel;
  sel.Sql = "select * from " + table;
  int dialect = db.Connection().Dialect();
  for (size_t i = 0; i < keys.size(); ++i)
    sel.Sql += (i == 0 ? " order by " : ", ") + QuoteExact(TrimBlanks(keys[i][0].AsText()), dialect);
  sel.Live = !fReadOnly;
  return sel;
}

void TTable::EmptyTable() {
  if (Trim(fTableName).empty()) DatabaseError(SNoTableName, this);
  if (Active()) CheckBrowseMode();
  TDatabase& db = OpenDatabaseOf();
  db.Execute("delete from " + QuoteIdentifier(fTableName));
  if (Active()) Refresh();
}

bool TTable::Exists() {
  if (Trim(fTableName).empty()) return false;
  TDatabase& db = OpenDatabaseOf();
  auto rows = QueryRows(db, "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?",
                        {TDbValue::Text(CatalogName(fTableName))});
  return !rows.empty();
}

bool TTable::AcceptRecord(TRecordBuffer Buffer) {
  if (fExpression && !fExpression->IsEmpty()) {
    bool accepted = fExpression->Evaluate([&](const String& name) {
      TField* field = FieldByName(name);
      return RecordValue(Buffer, field);
    });
    if (!accepted) return false;
  }
  return TDBDataSet::AcceptRecord(Buffer);
}

void TTable::SetFiltered(bool Value) {
  if (Value) {
    // Parsed first, so that a malformed text leaves filtering as it was.
    auto expression = std::make_unique<TFilterExpression>(Filter(), FilterOptions());
    fExpression = std::move(expression);
  } else {
    // Gone before the rows are read again: an expression that fails on a
    // row (a field it names does not exist) must not keep filtering on.
    fExpression.reset();
  }
  TDBDataSet::SetFiltered(Value);
}

void TTable::SetFilterText(const String& Value) {
  if (Filtered()) {
    auto expression = std::make_unique<TFilterExpression>(Value, FilterOptions());
    fExpression = std::move(expression);
  }
  TDBDataSet::SetFilterText(Value);
}

void TTable::SetFilterOptions(TFilterOptions Value) {
  if (Filtered()) fExpression = std::make_unique<TFilterExpression>(Filter(), Value);
  TDBDataSet::SetFilterOptions(Value);
}
