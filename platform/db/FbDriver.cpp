// The Firebird driver ("INTRBASE") over the ISC API of the client library. A
// local path opens the embedded engine, "host:path" or "host/port:path" a
// server; the connection character set is UTF8. Values always travel in the
// parameter and row buffers of the API, never inside the SQL text.
#include "platform/db/DbDriver.h"

#include "platform/rtl/FmtBcd.h"
#include "platform/rtl/SysUtils.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Status vectors and errors
// ---------------------------------------------------------------------------

struct TStatus {
  ISC_STATUS_ARRAY v{};
  ISC_STATUS* operator&() { return v; }
};

bool HasCode(const ISC_STATUS* status, ISC_STATUS code) {
  // A status vector is a sequence of (argument kind, value) pairs ending in isc_arg_end.
  for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
    ISC_STATUS kind = p[0];
    if (kind == isc_arg_gds && p[1] == code) return true;
    p += kind == isc_arg_cstring ? 3 : 2;
  }
  return false;
}

[[noreturn]] void RaiseStatus(const ISC_STATUS* status) {
  String text;
  char buf[1024];
  const ISC_STATUS* p = status;
  while (fb_interpret(buf, sizeof buf, &p) > 0) {
    if (!text.empty()) text += "\r\n";
    text += buf;
  }
  if (text.empty()) text = "Unbekannter Fehler der Datenbank";
  int sqlCode = static_cast<int>(isc_sqlcode(status));
  throw EDbError(text, sqlCode, status[0] == isc_arg_gds ? status[1] : 0, HasCode(status, isc_login));
}

void Check(ISC_STATUS rc, const ISC_STATUS* status) {
  if (rc) RaiseStatus(status);
}

[[noreturn]] void RaiseClient(const String& text) { throw EDbError(text, -902); }

// ---------------------------------------------------------------------------
// Dates: the engine counts days from 17 Nov 1858 and time in 1/10000 s
// ---------------------------------------------------------------------------

constexpr int kDateOffset = 15018;  // 30 Dec 1899 in the engine's day count
constexpr double kTicksPerDay = 864000000.0;

TDateTime FromEngine(ISC_DATE date, ISC_TIME time) {
  double days = static_cast<double>(date) - kDateOffset;
  double fraction = time / kTicksPerDay;
  // The platform's negative dates keep a positive time of day.
  return days >= 0 ? days + fraction : days - fraction;
}

void ToEngine(TDateTime value, ISC_DATE& date, ISC_TIME& time) {
  double days = std::trunc(value);
  // A moment of a day stays in that day: the last tick is as far as rounding goes.
  double ticks = std::min(std::round(std::fabs(value - days) * kTicksPerDay), kTicksPerDay - 1);
  date = static_cast<ISC_DATE>(days + kDateOffset);
  time = static_cast<ISC_TIME>(ticks);
}

int BytesPerChar(int charSet) {
  switch (charSet) {
    case 3: return 3;  // UNICODE_FSS
    case 4: return 4;  // UTF8
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// Descriptor areas
// ---------------------------------------------------------------------------

class TSqlda {
 public:
  explicit TSqlda(int count) { Resize(count); }
  void Resize(int count) {
    count = std::max(count, 1);
    fMemory.assign(XSQLDA_LENGTH(count), 0);
    Area()->version = SQLDA_VERSION1;
    Area()->sqln = static_cast<ISC_SHORT>(count);
  }
  XSQLDA* Area() { return reinterpret_cast<XSQLDA*>(fMemory.data()); }
  const XSQLDA* Area() const { return reinterpret_cast<const XSQLDA*>(fMemory.data()); }
  int Count() const { return Area()->sqld; }
  int Capacity() const { return Area()->sqln; }
  XSQLVAR& Var(int i) { return Area()->sqlvar[i]; }
  const XSQLVAR& Var(int i) const { return Area()->sqlvar[i]; }

 private:
  std::vector<char> fMemory;
};

TDbColumn Describe(const XSQLVAR& var) {
  TDbColumn c;
  c.Name.assign(var.sqlname, static_cast<size_t>(var.sqlname_length));
  c.Alias.assign(var.aliasname, static_cast<size_t>(var.aliasname_length));
  if (c.Alias.empty()) c.Alias = c.Name;
  c.Relation.assign(var.relname, static_cast<size_t>(var.relname_length));
  c.Scale = var.sqlscale;
  c.SubType = var.sqlsubtype;
  c.ByteSize = var.sqllen;
  c.Size = var.sqllen;
  c.Nullable = (var.sqltype & 1) != 0;
  switch (var.sqltype & ~1) {
    case SQL_SHORT: c.Type = TDbType::Smallint; break;
    case SQL_LONG: c.Type = TDbType::Integer; break;
    case SQL_INT64: c.Type = TDbType::Largeint; break;
    case SQL_FLOAT: c.Type = TDbType::Float; break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: c.Type = TDbType::Double; break;
    case SQL_TEXT:
    case SQL_VARYING: {
      bool binary = (var.sqlsubtype & 0xFF) == 1;  // OCTETS
      bool fixed = (var.sqltype & ~1) == SQL_TEXT;
      c.Type = binary ? (fixed ? TDbType::Bytes : TDbType::VarBytes) : (fixed ? TDbType::Char : TDbType::VarChar);
      c.Size = binary ? var.sqllen : var.sqllen / BytesPerChar(var.sqlsubtype & 0xFF);
      break;
    }
    case SQL_TYPE_DATE: c.Type = TDbType::Date; break;
    case SQL_TYPE_TIME: c.Type = TDbType::Time; break;
    case SQL_TIMESTAMP: c.Type = TDbType::TimeStamp; break;
    case SQL_BOOLEAN: c.Type = TDbType::Boolean; break;
    case SQL_BLOB: c.Type = var.sqlsubtype == 1 ? TDbType::Memo : TDbType::Blob; break;
    case SQL_ARRAY: c.Type = TDbType::Array; break;
    default: c.Type = TDbType::Unknown; break;
  }
  return c;
}

// ---------------------------------------------------------------------------
// Arrays: read whole, shown as text of their elements
// ---------------------------------------------------------------------------

int ArrayElementBytes(const ISC_ARRAY_DESC& d) {
  switch (d.array_desc_dtype) {
    case blr_short: return 2;
    case blr_long: case blr_float: case blr_sql_date: case blr_sql_time: return 4;
    case blr_int64: case blr_double: case blr_timestamp: return 8;
    case blr_bool: return 1;
    case blr_varying: case blr_varying2: return d.array_desc_length + 2;
    default: return d.array_desc_length;
  }
}

// The widest text of one element.
int ArrayElementWidth(const ISC_ARRAY_DESC& d) {
  switch (d.array_desc_dtype) {
    case blr_short: return 8;
    case blr_long: return 13;
    case blr_int64: return 22;
    case blr_float: case blr_double: return 24;
    case blr_sql_date: return 10;
    case blr_sql_time: return 13;
    case blr_timestamp: return 24;
    case blr_bool: return 5;
    default: return d.array_desc_length;
  }
}

Int64 ArrayElementCount(const ISC_ARRAY_DESC& d) {
  Int64 n = 1;
  for (int i = 0; i < d.array_desc_dimensions && i < 16; ++i)
    n *= std::max<Int64>(0, d.array_desc_bounds[i].array_bound_upper - d.array_desc_bounds[i].array_bound_lower + 1);
  return n;
}

String ArrayElementText(const ISC_ARRAY_DESC& d, const char* p) {
  auto scaled = [&](Int64 v) {
    return d.array_desc_scale < 0 ? BcdToStr(ScaledToBcd(v, -d.array_desc_scale)) : IntToStr(v);
  };
  switch (d.array_desc_dtype) {
    case blr_short: { ISC_SHORT v; std::memcpy(&v, p, 2); return scaled(v); }
    case blr_long: { ISC_LONG v; std::memcpy(&v, p, 4); return scaled(v); }
    case blr_int64: { ISC_INT64 v; std::memcpy(&v, p, 8); return scaled(v); }
    case blr_float: { float v; std::memcpy(&v, p, 4); return FloatToStr(v); }
    case blr_double: { double v; std::memcpy(&v, p, 8); return FloatToStr(v); }
    case blr_bool: return *p ? "True" : "False";
    case blr_sql_date: { ISC_DATE v; std::memcpy(&v, p, 4); return DateToStr(FromEngine(v, 0)); }
    case blr_sql_time: { ISC_TIME v; std::memcpy(&v, p, 4); return TimeToStr(v / kTicksPerDay); }
    case blr_timestamp: {
      ISC_TIMESTAMP v;
      std::memcpy(&v, p, 8);
      return DateTimeToStr(FromEngine(v.timestamp_date, v.timestamp_time));
    }
    case blr_varying: case blr_varying2: {
      unsigned short n;
      std::memcpy(&n, p, 2);
      return String(p + 2, std::min<size_t>(n, d.array_desc_length));
    }
    default: {
      std::string_view text(p, strnlen(p, d.array_desc_length));
      size_t e = text.find_last_not_of(' ');
      return String(e == std::string_view::npos ? std::string_view() : text.substr(0, e + 1));
    }
  }
}

// "[1; 2; 3]", one bracket pair per dimension: "[[1; 2]; [3; 4]]".
// An array's text is at most this long (its field's size); a longer one ends
// after its last whole element with "…" and closes every bracket ("[1; 2; …]").
constexpr Int64 kArrayTextLimit = 32000;

String ArrayText(const ISC_ARRAY_DESC& d, const char* data) {
  const int size = ArrayElementBytes(d);
  const int dims = std::clamp<int>(d.array_desc_dimensions, 1, 16);
  constexpr std::string_view kMore = "; \u2026";
  const size_t room = static_cast<size_t>(kArrayTextLimit) - kMore.size() - 3 * static_cast<size_t>(dims);
  String text;
  Int64 index = 0;
  bool cut = false;
  auto put = [&](auto&& self, int dim) -> void {
    const Int64 n = std::max<Int64>(0, d.array_desc_bounds[dim].array_bound_upper -
                                           d.array_desc_bounds[dim].array_bound_lower + 1);
    text += '[';
    for (Int64 i = 0; i < n && !cut; ++i) {
      if (dim + 1 < dims) {
        if (i) text += "; ";
        self(self, dim + 1);
        continue;
      }
      const String element = ArrayElementText(d, data + size * index++);
      if (text.size() + element.size() + 2 > room) {
        cut = true;
        text += i ? kMore : kMore.substr(2);
        break;
      }
      if (i) text += "; ";
      text += element;
    }
    text += ']';
  };
  put(put, 0);
  return text;
}

// Places the data and indicator of every variable in one row of bytes; the
// offsets of each variable's data and indicator within it go to offsets.
size_t LayOut(TSqlda& da, std::vector<std::pair<size_t, size_t>>& offsets) {
  size_t size = 0;
  auto align = [](size_t n) { return (n + 7) & ~size_t{7}; };
  offsets.resize(static_cast<size_t>(da.Count()));
  for (int i = 0; i < da.Count(); ++i) {
    XSQLVAR& v = da.Var(i);
    size_t len = static_cast<size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
    offsets[static_cast<size_t>(i)] = {size, align(size + len)};
    size = align(size + len) + 8;
  }
  return std::max<size_t>(size, 8);
}

// Points every variable at its place in the row at base.
void PointAt(TSqlda& da, const std::vector<std::pair<size_t, size_t>>& offsets, char* base) {
  for (int i = 0; i < da.Count(); ++i) {
    XSQLVAR& v = da.Var(i);
    v.sqldata = base + offsets[static_cast<size_t>(i)].first;
    v.sqlind = reinterpret_cast<ISC_SHORT*>(base + offsets[static_cast<size_t>(i)].second);
  }
}

// ---------------------------------------------------------------------------
// Reading ahead: which SELECTs may fetch rows before they are asked for
// ---------------------------------------------------------------------------

// Names that may stand before "(" in a statement whose rows are only read:
// words of the language and the engine's functions that change nothing.
// Anything else before "(" is a procedure, a function of the database or a
// function with an effect (GEN_ID, RDB$SET_CONTEXT).
bool ReadOnlyCallName(std::string_view upper) {
  static const std::set<std::string_view> names = {
      "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "SINGULAR", "ALL", "ANY", "SOME", "ON", "AS",
      "JOIN", "USING", "UNION", "HAVING", "BY", "THEN", "ELSE", "WHEN", "CASE", "BETWEEN", "LIKE", "CONTAINING",
      "STARTING", "WITH", "SIMILAR", "ESCAPE", "IS", "DISTINCT", "FIRST", "SKIP", "ROWS", "TO", "OVER", "PARTITION",
      "PLAN", "ORDER", "SORT", "MERGE", "HASH", "INDEX", "JOIN", "VALUES", "RETURNS", "FILTER",
      "CAST", "COALESCE", "NULLIF", "IIF", "DECODE", "SUBSTRING", "UPPER", "LOWER", "TRIM", "EXTRACT", "POSITION",
      "OVERLAY", "REPLACE", "REVERSE", "LPAD", "RPAD", "LEFT", "RIGHT", "CHAR_LENGTH", "CHARACTER_LENGTH",
      "OCTET_LENGTH", "BIT_LENGTH", "ASCII_CHAR", "ASCII_VAL", "ABS", "CEIL", "CEILING", "FLOOR", "ROUND", "TRUNC",
      "MOD", "SIGN", "SQRT", "EXP", "LN", "LOG", "LOG10", "POWER", "PI", "SIN", "COS", "TAN", "COT", "ASIN", "ACOS",
      "ATAN", "ATAN2", "SINH", "COSH", "TANH", "ASINH", "ACOSH", "ATANH", "RAND", "DATEADD", "DATEDIFF", "COUNT",
      "SUM", "MIN", "MAX", "AVG", "LIST", "MAXVALUE", "MINVALUE", "HASH", "BIN_AND", "BIN_OR", "BIN_XOR", "BIN_NOT",
      "BIN_SHL", "BIN_SHR", "UUID_TO_CHAR", "CHAR_TO_UUID", "GEN_UUID", "RDB$GET_CONTEXT", "ROW_NUMBER", "RANK",
      "DENSE_RANK", "LAG", "LEAD", "FIRST_VALUE", "LAST_VALUE", "NTH_VALUE", "CHAR", "CHARACTER", "VARCHAR",
      "NCHAR", "VARYING", "NUMERIC", "DECIMAL", "FLOAT"};
  return names.contains(upper);
}

// A text that only reads: it calls nothing but the names above and takes no
// generator's next value; a statement (rather than a column's expression)
// begins with SELECT or WITH. Comments, literals and quoted names are skipped
// (a quoted name before "(" is a call).
bool ReadOnlyText(std::string_view sql, bool statement) {
  String previous;
  bool first = statement;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (sql.substr(i, 2) == "/*") {
      i = sql.find("*/", i + 2);
      if (i == std::string_view::npos) return false;
      i += 2;
    } else if (c == '\'' || c == '"') {
      size_t end = i + 1;
      for (;; ++end) {
        end = sql.find(c, end);
        if (end == std::string_view::npos) return false;
        if (end + 1 < sql.size() && sql[end + 1] == c) {
          ++end;
          continue;
        }
        break;
      }
      previous = c == '"' ? "\"" : "";
      i = end + 1;
      first = false;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_' || sql[end] == '$'))
        ++end;
      String word = UpperCase(String(sql.substr(i, end - i)));
      if (first && word != "SELECT" && word != "WITH") return false;
      if ((previous == "NEXT" && word == "VALUE") || word == "GEN_ID") return false;
      previous = std::move(word);
      first = false;
      i = end;
    } else {
      if (first) return false;
      if (c == '(' && !previous.empty() && (previous == "\"" || !ReadOnlyCallName(previous))) return false;
      previous.clear();
      ++i;
    }
  }
  return !first;
}

// The engine's access path of a prepared SELECT reads tables only: no
// procedure (directly or in a view), no row locks, and no table reached
// through a view or a derived table, whose columns may call anything. The
// tables it reads are added to tables.
bool ReadOnlyPlan(isc_stmt_handle* handle, std::vector<String>& tables) {
  static const char items[] = {isc_info_sql_explain_plan};
  std::vector<char> buf(32768);
  ISC_STATUS_ARRAY st{};
  if (isc_dsql_sql_info(st, handle, sizeof items, items, static_cast<short>(buf.size()), buf.data()) ||
      buf[0] != isc_info_sql_explain_plan)
    return false;
  const auto len = static_cast<size_t>(static_cast<unsigned short>(isc_vax_integer(buf.data() + 1, 2)));
  if (len == 0 || len + 3 >= buf.size()) return false;
  std::string_view plan(buf.data() + 3, len);
  if (plan.find("Procedure \"") != std::string_view::npos || plan.find("Write Lock") != std::string_view::npos)
    return false;
  for (size_t at = plan.find("Table \""); at != std::string_view::npos; at = plan.find("Table \"", at + 1)) {
    const size_t name = plan.find('"', at + 7);
    if (name == std::string_view::npos) return false;
    // A name is followed by a blank, a line's end or the plan's: anything
    // else is a quote within the name, which is not read further.
    if (name + 1 < plan.size() && plan[name + 1] != ' ' && plan[name + 1] != '\n' && plan[name + 1] != '\r')
      return false;
    String table(plan.substr(at + 7, name - at - 7));
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(std::move(table));
    if (plan.substr(name + 1, 5) == " as \"") {
      const size_t alias = name + 6;
      const size_t end = plan.find('"', alias);
      if (end == std::string_view::npos || plan.substr(alias, end - alias).find(' ') != std::string_view::npos)
        return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Attachment state shared by a connection and its children
// ---------------------------------------------------------------------------

class FbStatement;

struct TAttachment {
  isc_db_handle db = 0;
  unsigned short dialect = 3;
  bool utf8 = true;
  std::vector<isc_tr_handle*> transactions;  // active ones, rolled back on close
  std::vector<FbStatement*> statements;
  // The sources of a table's computed columns, prepared once for every
  // statement that asks; released with the other statements.
  std::unique_ptr<FbStatement> computedSources;

  void CheckOpen() const {
    if (!db) RaiseClient("Die Verbindung zur Datenbank ist geschlossen");
  }
};
using TAttachmentRef = std::shared_ptr<TAttachment>;

isc_tr_handle* HandleOf(TDbTransaction& transaction);

// ---------------------------------------------------------------------------
// Blobs
// ---------------------------------------------------------------------------

String ReadBlobData(TAttachment& at, isc_tr_handle* tr, const ISC_QUAD& id) {
  TStatus st;
  isc_blob_handle blob = 0;
  ISC_QUAD blobId = id;
  Check(isc_open_blob2(&st, &at.db, tr, &blob, &blobId, 0, nullptr), st.v);
  String data;
  char chunk[32768];
  for (;;) {
    unsigned short got = 0;
    ISC_STATUS rc = isc_get_segment(&st, &blob, &got, sizeof chunk, chunk);
    if (rc == 0 || st.v[1] == isc_segment) {
      data.append(chunk, got);
      continue;
    }
    if (st.v[1] == isc_segstr_eof) break;
    TStatus ignore;
    isc_close_blob(&ignore, &blob);
    RaiseStatus(st.v);
  }
  Check(isc_close_blob(&st, &blob), st.v);
  return data;
}

ISC_QUAD WriteBlobData(TAttachment& at, isc_tr_handle* tr, std::string_view data) {
  TStatus st;
  isc_blob_handle blob = 0;
  ISC_QUAD id{};
  Check(isc_create_blob2(&st, &at.db, tr, &blob, &id, 0, nullptr), st.v);
  for (size_t pos = 0; pos < data.size();) {
    unsigned short n = static_cast<unsigned short>(std::min<size_t>(data.size() - pos, 32768));
    if (isc_put_segment(&st, &blob, n, data.data() + pos)) {
      TStatus ignore;
      isc_cancel_blob(&ignore, &blob);
      RaiseStatus(st.v);
    }
    pos += n;
  }
  Check(isc_close_blob(&st, &blob), st.v);
  return id;
}

// ---------------------------------------------------------------------------
// Transactions
// ---------------------------------------------------------------------------

class FbTransaction final : public TDbTransaction {
 public:
  FbTransaction(TAttachmentRef at, TDbIsolation isolation, bool readOnly)
      : fAt(std::move(at)), fStable(isolation == TDbIsolation::Snapshot && readOnly) {
    fAt->CheckOpen();
    std::vector<char> tpb{isc_tpb_version3, readOnly ? static_cast<char>(isc_tpb_read) : static_cast<char>(isc_tpb_write)};
    if (isolation == TDbIsolation::Snapshot) {
      tpb.push_back(isc_tpb_concurrency);
    } else {
      tpb.push_back(isc_tpb_read_committed);
      tpb.push_back(isc_tpb_rec_version);
    }
    tpb.push_back(isc_tpb_nowait);
    TStatus st;
    Check(isc_start_transaction(&st, &fHandle, 1, &fAt->db, static_cast<unsigned short>(tpb.size()), tpb.data()), st.v);
    fAt->transactions.push_back(&fHandle);
  }
  ~FbTransaction() override {
    if (Active()) {
      TStatus st;
      isc_rollback_transaction(&st, &fHandle);
    }
    std::erase(fAt->transactions, &fHandle);
  }

  bool Active() const override { return fHandle != 0; }
  // A read-only snapshot: no row it reads changes while it lasts, neither by
  // others' commits nor by its own writes.
  bool Stable() const { return fStable; }
  void Commit() override { End(true); }
  void Rollback() override { End(false); }
  isc_tr_handle* Handle() {
    fAt->CheckOpen();
    if (!fHandle) RaiseClient("Die Transaktion ist nicht aktiv");
    return &fHandle;
  }

 private:
  void End(bool commit) {
    if (!fHandle) RaiseClient("Die Transaktion ist nicht aktiv");
    TStatus st;
    ISC_STATUS rc = commit ? isc_commit_transaction(&st, &fHandle) : isc_rollback_transaction(&st, &fHandle);
    if (rc) {
      // A failed commit leaves the transaction to be rolled back, never dangling.
      if (commit && fHandle) {
        TStatus ignore;
        isc_rollback_transaction(&ignore, &fHandle);
      }
      fHandle = 0;
      RaiseStatus(st.v);
    }
    fHandle = 0;
  }

  TAttachmentRef fAt;
  isc_tr_handle fHandle = 0;
  bool fStable;
};

isc_tr_handle* HandleOf(TDbTransaction& transaction) {
  auto* fb = dynamic_cast<FbTransaction*>(&transaction);
  if (!fb) RaiseClient("Die Transaktion gehört zu einem anderen Treiber");
  return fb->Handle();
}

// ---------------------------------------------------------------------------
// Reading a value out of a row buffer
// ---------------------------------------------------------------------------

bool VarIsNull(const XSQLVAR& v) { return (v.sqltype & 1) && *v.sqlind == -1; }

Int64 VarInt64(const XSQLVAR& v) {
  switch (v.sqltype & ~1) {
    case SQL_SHORT: return *reinterpret_cast<const ISC_SHORT*>(v.sqldata);
    case SQL_LONG: return *reinterpret_cast<const ISC_LONG*>(v.sqldata);
    case SQL_INT64: return *reinterpret_cast<const ISC_INT64*>(v.sqldata);
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN*>(v.sqldata) ? 1 : 0;
    case SQL_FLOAT: return static_cast<Int64>(*reinterpret_cast<const float*>(v.sqldata));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return static_cast<Int64>(*reinterpret_cast<const double*>(v.sqldata));
    default: return 0;
  }
}

double ScaleDown(Int64 value, int scale) {
  static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  int n = std::clamp(-scale, 0, 18);
  return static_cast<double>(value) / powers[n];
}

double VarDouble(const XSQLVAR& v) {
  switch (v.sqltype & ~1) {
    case SQL_FLOAT: return *reinterpret_cast<const float*>(v.sqldata);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double*>(v.sqldata);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return ScaleDown(VarInt64(v), v.sqlscale);
    case SQL_BOOLEAN: return static_cast<double>(VarInt64(v));
    case SQL_TYPE_DATE: return FromEngine(*reinterpret_cast<const ISC_DATE*>(v.sqldata), 0);
    case SQL_TYPE_TIME: return *reinterpret_cast<const ISC_TIME*>(v.sqldata) / kTicksPerDay;
    case SQL_TIMESTAMP: {
      const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata);
      return FromEngine(ts->timestamp_date, ts->timestamp_time);
    }
    default: return 0;
  }
}

std::string_view VarText(const XSQLVAR& v) {
  switch (v.sqltype & ~1) {
    case SQL_TEXT: return {v.sqldata, static_cast<size_t>(v.sqllen)};
    case SQL_VARYING: {
      auto len = *reinterpret_cast<const unsigned short*>(v.sqldata);
      return {v.sqldata + 2, std::min<size_t>(len, static_cast<size_t>(v.sqllen))};
    }
    case SQL_BLOB: return {v.sqldata, sizeof(ISC_QUAD)};
    default: return {};
  }
}

TDbValue VarValue(const XSQLVAR& v, TAttachment& at, isc_tr_handle* tr) {
  if (VarIsNull(v)) return TDbValue::Null();
  switch (v.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return TDbValue::Int(VarInt64(v), v.sqlscale);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return TDbValue::Float(VarDouble(v));
    case SQL_BOOLEAN: return TDbValue::Boolean(VarInt64(v) != 0);
    case SQL_TYPE_DATE: return TDbValue::Date(VarDouble(v));
    case SQL_TYPE_TIME: return TDbValue::Time(VarDouble(v));
    case SQL_TIMESTAMP: return TDbValue::DateTime(VarDouble(v));
    case SQL_TEXT:
    case SQL_VARYING:
      return (v.sqlsubtype & 0xFF) == 1 ? TDbValue::Bytes(String(VarText(v))) : TDbValue::Text(String(VarText(v)));
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, v.sqldata, sizeof id);
      String data = ReadBlobData(at, tr, id);
      return v.sqlsubtype == 1 ? TDbValue::Text(std::move(data)) : TDbValue::Bytes(std::move(data));
    }
    default: return TDbValue::Null();
  }
}

// ---------------------------------------------------------------------------
// Statements and cursors
// ---------------------------------------------------------------------------

class FbCursor;

class FbStatement final : public TDbStatement {
 public:
  // A statement that reads the catalogue for another one's preparing never
  // fetches ahead and asks the catalogue nothing itself.
  FbStatement(TAttachmentRef at, TDbTransaction& transaction, const String& sql, bool forPreparing = false)
      : fAt(std::move(at)), fIn(1), fOut(1) {
    fAt->CheckOpen();
    isc_tr_handle* tr = HandleOf(transaction);
    TStatus st;
    Check(isc_dsql_allocate_statement(&st, &fAt->db, &fHandle), st.v);
    fAt->statements.push_back(this);
    try {
      Check(isc_dsql_prepare(&st, tr, &fHandle, 0, sql.c_str(), fAt->dialect, fOut.Area()), st.v);
      if (fOut.Count() > fOut.Capacity()) {
        fOut.Resize(fOut.Count());
        Check(isc_dsql_describe(&st, &fHandle, fAt->dialect, fOut.Area()), st.v);
      }
      Check(isc_dsql_describe_bind(&st, &fHandle, fAt->dialect, fIn.Area()), st.v);
      if (fIn.Count() > fIn.Capacity()) {
        fIn.Resize(fIn.Count());
        Check(isc_dsql_describe_bind(&st, &fHandle, fAt->dialect, fIn.Area()), st.v);
      }
      ReadType();
    } catch (...) {
      Drop();
      throw;
    }
    for (int i = 0; i < fOut.Count(); ++i) {
      // A column of the NULL type (select null ...) is read as text that is always null.
      if ((fOut.Var(i).sqltype & ~1) == SQL_NULL) fOut.Var(i).sqltype = SQL_TEXT | 1;
      fColumns.push_back(Describe(fOut.Var(i)));
    }
    for (int i = 0; i < fIn.Count(); ++i) fParams.push_back(Describe(fIn.Var(i)));
    DescribeArrays(tr);
    fRow.assign(LayOut(fOut, fOffsets), 0);
    PointAt(fOut, fOffsets, fRow.data());
    // Rows of a SELECT that only reads tables may be fetched from the
    // engine in batches; anything whose fetching may be seen goes row by row.
    // Whether the tables' computed columns only read is asked when the
    // first rows have come (FetchesAhead).
    fFetchAhead = !forPreparing && fType == TDbStatementType::Select && ReadOnlyText(sql, true) &&
                  ReadOnlyPlan(&fHandle, fTables);
    // Blob and array values are read by their ids when they are asked for.
    for (int i = 0; i < fOut.Count(); ++i) {
      const int type = fOut.Var(i).sqltype & ~1;
      fReadsByIds = fReadsByIds || type == SQL_BLOB || type == SQL_ARRAY;
    }
    fParamTypes.resize(fIn.Count());
    for (int i = 0; i < fIn.Count(); ++i) fParamTypes[i] = {fIn.Var(i).sqltype, fIn.Var(i).sqlscale, fIn.Var(i).sqlsubtype, fIn.Var(i).sqllen};
  }
  ~FbStatement() override;

  TDbStatementType Type() const override { return fType; }
  int ParamCount() const override { return static_cast<int>(fParams.size()); }
  const TDbColumn& Param(int index) const override { return fParams.at(index); }
  int ColumnCount() const override { return static_cast<int>(fColumns.size()); }
  const TDbColumn& Column(int index) const override { return fColumns.at(index); }
  // Counted when first asked: a loop of executions that never asks spares the server a question per row.
  Int64 RowsAffected() const override {
    if (!fRowsCounted) {
      fRowsAffected = const_cast<FbStatement*>(this)->CountRows();
      fRowsCounted = true;
    }
    return fRowsAffected;
  }
  const std::vector<TDbValue>& Output() const override { return fOutput; }

  void Execute(TDbTransaction& transaction, const std::vector<TDbValue>& params) override {
    CheckUsable();
    isc_tr_handle* tr = HandleOf(transaction);
    Bind(tr, params);
    TStatus st;
    fRowsAffected = 0;
    fRowsCounted = true;
    fOutput.clear();
    bool singleton = fType != TDbStatementType::Select && fType != TDbStatementType::SelectForUpdate && fOut.Count() > 0;
    if (singleton) {
      Check(isc_dsql_execute2(&st, tr, &fHandle, fAt->dialect, InArea(), fOut.Area()), st.v);
      for (int i = 0; i < fOut.Count(); ++i)
        fOutput.push_back(IsArrayColumn(i) ? ArrayValue(i, tr) : VarValue(fOut.Var(i), *fAt, tr));
    } else {
      Check(isc_dsql_execute(&st, tr, &fHandle, fAt->dialect, InArea()), st.v);
      if (fType == TDbStatementType::Select || fType == TDbStatementType::SelectForUpdate) {
        TStatus ignore;
        isc_dsql_free_statement(&ignore, &fHandle, DSQL_close);
      }
    }
    fRowsCounted = false;
  }

  std::unique_ptr<TDbCursor> Open(TDbTransaction& transaction, const std::vector<TDbValue>& params) override;

  // Called by the connection when it goes away first.
  void Drop() {
    RowsAffected();  // still answerable once the handle is gone
    if (fHandle) {
      TStatus st;
      isc_dsql_free_statement(&st, &fHandle, DSQL_drop);
      fHandle = 0;
    }
    std::erase(fAt->statements, this);
  }

  // An array column's elements as one text ("[1; 2; 3]"); Null for a null value.
  TDbValue ArrayValue(int index, isc_tr_handle* tr) {
    const XSQLVAR& v = fOut.Var(index);
    auto it = fArrays.find(index);
    if (VarIsNull(v) || it == fArrays.end()) return TDbValue::Null();
    ISC_QUAD id;
    std::memcpy(&id, v.sqldata, sizeof id);
    const ISC_ARRAY_DESC& d = it->second;
    std::vector<char> data(static_cast<size_t>(std::max<Int64>(1, ArrayElementCount(d) * ArrayElementBytes(d))));
    ISC_LONG length = static_cast<ISC_LONG>(data.size());
    TStatus st;
    Check(isc_array_get_slice(&st, &fAt->db, tr, &id, &d, data.data(), &length), st.v);
    return TDbValue::Text(ArrayText(d, data.data()));
  }
  bool IsArrayColumn(int index) const { return fColumns[static_cast<size_t>(index)].Type == TDbType::Array; }

  TAttachment& Attachment() { return *fAt; }
  XSQLDA* OutArea() { return fOut.Area(); }
  const XSQLVAR& OutVar(int i) const { return fOut.Var(i); }
  isc_stmt_handle* Handle() { return &fHandle; }
  size_t RowBytes() const { return fRow.size(); }
  // Points the result's variables at a row of bytes laid out like the
  // statement's own, or back at that one (nullptr).
  void PointRowAt(char* base) { PointAt(fOut, fOffsets, base ? base : fRow.data()); }
  void CheckUsable() {
    fAt->CheckOpen();
    if (!fHandle) RaiseClient("Die Anweisung ist nicht mehr vorbereitet");
  }
  // Whether the cursor's rows may come ahead from here on: the plan only
  // reads, and so do the computed columns of its tables (asked once).
  bool FetchesAhead(TDbTransaction& transaction) noexcept {
    if (fFetchAhead && !fComputedAsked) {
      fComputedAsked = true;
      fFetchAhead = ComputedColumnsReadOnly(transaction, fTables);
    }
    return fFetchAhead;
  }
  FbCursor* fCursor = nullptr;

 private:
  struct TParamType {
    ISC_SHORT type, scale, subType, len;
  };

  XSQLDA* InArea() { return fIn.Count() ? fIn.Area() : nullptr; }

  bool ComputedColumnsReadOnly(TDbTransaction& transaction, const std::vector<String>& tables) noexcept;

  // Array columns of a table carry their element type and bounds in the
  // catalogue; their text takes as many characters as the elements can need.
  void DescribeArrays(isc_tr_handle* tr) {
    for (size_t i = 0; i < fColumns.size(); ++i) {
      TDbColumn& c = fColumns[i];
      if (c.Type != TDbType::Array) continue;
      c.Size = c.ByteSize = 0;
      if (c.Relation.empty() || c.Name.empty()) continue;
      ISC_ARRAY_DESC d{};
      TStatus st;
      if (isc_array_lookup_bounds(&st, &fAt->db, tr, c.Relation.c_str(), c.Name.c_str(), &d)) continue;
      const Int64 n = ArrayElementCount(d);
      c.Size = c.ByteSize = static_cast<int>(std::min<Int64>(n * (ArrayElementWidth(d) + 4) + 2, kArrayTextLimit));
      fArrays.emplace(static_cast<int>(i), d);
    }
  }

  void ReadType() {
    static const char items[] = {isc_info_sql_stmt_type};
    char buf[16];
    TStatus st;
    Check(isc_dsql_sql_info(&st, &fHandle, sizeof items, items, sizeof buf, buf), st.v);
    fType = TDbStatementType::Unknown;
    if (buf[0] != isc_info_sql_stmt_type) return;
    short len = static_cast<short>(isc_vax_integer(buf + 1, 2));
    switch (isc_vax_integer(buf + 3, len)) {
      case isc_info_sql_stmt_select: fType = TDbStatementType::Select; break;
      case isc_info_sql_stmt_insert: fType = TDbStatementType::Insert; break;
      case isc_info_sql_stmt_update: fType = TDbStatementType::Update; break;
      case isc_info_sql_stmt_delete: fType = TDbStatementType::Delete; break;
      case isc_info_sql_stmt_ddl: fType = TDbStatementType::Ddl; break;
      case isc_info_sql_stmt_exec_procedure: fType = TDbStatementType::ExecProcedure; break;
      case isc_info_sql_stmt_start_trans: fType = TDbStatementType::StartTransaction; break;
      case isc_info_sql_stmt_commit: fType = TDbStatementType::Commit; break;
      case isc_info_sql_stmt_rollback: fType = TDbStatementType::Rollback; break;
      case isc_info_sql_stmt_select_for_upd: fType = TDbStatementType::SelectForUpdate; break;
      case isc_info_sql_stmt_set_generator: fType = TDbStatementType::SetGenerator; break;
      case isc_info_sql_stmt_savepoint: fType = TDbStatementType::SavePoint; break;
      default: fType = TDbStatementType::Other; break;
    }
  }

  Int64 CountRows() {
    static const char items[] = {isc_info_sql_records};
    char buf[64];
    TStatus st;
    if (isc_dsql_sql_info(&st, &fHandle, sizeof items, items, sizeof buf, buf) || buf[0] != isc_info_sql_records)
      return 0;
    Int64 rows = 0;
    const char* p = buf + 3;  // item, two length bytes
    while (*p != isc_info_end && p < buf + sizeof buf - 7) {
      char item = *p;
      short len = static_cast<short>(isc_vax_integer(p + 1, 2));
      Int64 n = isc_vax_integer(p + 3, len);
      if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
        rows += n;
      p += 3 + len;
    }
    return rows;
  }

  // Fills the input area with the values, setting each variable's type to
  // the value's own so that the server does the conversion to the parameter.
  void Bind(isc_tr_handle* tr, const std::vector<TDbValue>& params) {
    if (static_cast<int>(params.size()) != fIn.Count())
      RaiseClient("Die Anweisung erwartet " + std::to_string(fIn.Count()) + " Parameter, erhalten " +
                  std::to_string(params.size()));
    size_t size = 0;
    for (const TDbValue& v : params) size += ((v.AsText().size() + 2 + 7) & ~size_t{7}) + 16;
    fInBuffer.assign(size + 8, 0);
    char* p = fInBuffer.data();
    fInd.assign(params.size(), 0);
    for (int i = 0; i < fIn.Count(); ++i) {
      XSQLVAR& var = fIn.Var(i);
      const TDbValue& v = params[i];
      const TParamType& described = fParamTypes[i];
      var.sqlind = &fInd[i];
      var.sqldata = p;
      var.sqlscale = 0;
      var.sqlsubtype = described.subType;
      auto put = [&](ISC_SHORT type, const void* data, size_t len) {
        var.sqltype = static_cast<ISC_SHORT>(type | 1);
        var.sqllen = static_cast<ISC_SHORT>(len);
        std::memcpy(p, data, len);
        p += (len + 7) & ~size_t{7};
      };
      if ((described.type & ~1) == SQL_BLOB && !v.IsNull()) {
        bool raw = v.Kind() == TDbValueKind::Text || v.Kind() == TDbValueKind::Bytes;
        ISC_QUAD id = WriteBlobData(*fAt, tr, raw ? v.AsText() : v.DebugText());
        put(SQL_BLOB, &id, sizeof id);
        continue;
      }
      switch (v.Kind()) {
        case TDbValueKind::Null:
          var.sqltype = static_cast<ISC_SHORT>(described.type | 1);
          var.sqlscale = described.scale;
          var.sqllen = described.len;
          fInd[i] = -1;
          break;
        case TDbValueKind::Int: {
          ISC_INT64 n = v.AsInt();
          if (fAt->dialect >= 3) {
            put(SQL_INT64, &n, sizeof n);
            var.sqlscale = static_cast<ISC_SHORT>(-v.Scale());
          } else if (v.Scale() == 0 && n >= INT32_MIN && n <= INT32_MAX) {
            // Dialect 1 knows no 64-bit values on the wire.
            ISC_LONG l = static_cast<ISC_LONG>(n);
            put(SQL_LONG, &l, sizeof l);
          } else {
            double d = v.ToDouble();
            put(SQL_DOUBLE, &d, sizeof d);
          }
          break;
        }
        case TDbValueKind::Float: {
          double d = v.AsFloat();
          put(SQL_DOUBLE, &d, sizeof d);
          break;
        }
        case TDbValueKind::Boolean: {
          FB_BOOLEAN b = v.AsBoolean() ? FB_TRUE : FB_FALSE;
          put(SQL_BOOLEAN, &b, sizeof b);
          break;
        }
        case TDbValueKind::Date:
        case TDbValueKind::Time:
        case TDbValueKind::DateTime: {
          ISC_TIMESTAMP ts;
          ToEngine(v.AsDateTime(), ts.timestamp_date, ts.timestamp_time);
          if (v.Kind() == TDbValueKind::Date && fAt->dialect >= 3) {
            put(SQL_TYPE_DATE, &ts.timestamp_date, sizeof ts.timestamp_date);
          } else if (v.Kind() == TDbValueKind::Time && fAt->dialect >= 3) {
            put(SQL_TYPE_TIME, &ts.timestamp_time, sizeof ts.timestamp_time);
          } else {
            if (v.Kind() == TDbValueKind::Date) ts.timestamp_time = 0;
            put(SQL_TIMESTAMP, &ts, sizeof ts);
          }
          break;
        }
        case TDbValueKind::Text:
        case TDbValueKind::Bytes: {
          const String& s = v.AsText();
          if (s.size() > 32765) RaiseClient("Der Wert des Parameters " + std::to_string(i + 1) + " ist zu lang");
          put(SQL_TEXT, s.data(), s.size());
          // Text in the connection's character set, bytes as octets.
          var.sqlsubtype = v.Kind() == TDbValueKind::Bytes ? 1 : (fAt->utf8 ? 4 : 0);
          break;
        }
      }
    }
  }

  TAttachmentRef fAt;
  isc_stmt_handle fHandle = 0;
  TSqlda fIn, fOut;
  std::vector<char> fRow, fInBuffer;
  std::vector<std::pair<size_t, size_t>> fOffsets;  // of each result variable's data and indicator in a row
  bool fFetchAhead = false;
  bool fComputedAsked = false;
  std::vector<String> fTables;  // the plan's tables
  bool fReadsByIds = false;  // a blob or array column
  std::vector<ISC_SHORT> fInd;
  std::vector<TParamType> fParamTypes;
  std::vector<TDbColumn> fColumns, fParams;
  std::vector<TDbValue> fOutput;
  std::map<int, ISC_ARRAY_DESC> fArrays;  // by column
  TDbStatementType fType = TDbStatementType::Unknown;
  mutable Int64 fRowsAffected = 0;
  mutable bool fRowsCounted = true;
};

class FbCursor final : public TDbCursor {
 public:
  FbCursor(FbStatement* statement, TDbTransaction& transaction, isc_tr_handle* tr, bool mayFetchAhead)
      : fStatement(statement), fTransaction(&transaction), fTr(tr), fMayFetchAhead(mayFetchAhead) {}
  ~FbCursor() override { Close(); }

  bool Fetch() override {
    if (fEof) return false;
    if (!fStatement) RaiseClient("Die Datenmenge ist geschlossen");
    if (fFetchAhead) return FetchFromBatch();
    if (fMayFetchAhead && fTaken >= kOneByOne) {
      fMayFetchAhead = false;
      fFetchAhead = fStatement->FetchesAhead(*fTransaction);
      if (fFetchAhead) return FetchFromBatch();
    }
    ++fTaken;
    fStatement->CheckUsable();
    TStatus st;
    ISC_STATUS rc = isc_dsql_fetch(&st, fStatement->Handle(), fStatement->Attachment().dialect, fStatement->OutArea());
    if (rc == 100) {
      fEof = true;
      return false;
    }
    Check(rc, st.v);
    return true;
  }
  bool Eof() const override { return fEof; }
  int ColumnCount() const override { return fStatement ? fStatement->ColumnCount() : 0; }
  const TDbColumn& Column(int index) const override { return fStatement->Column(index); }
  bool IsNull(int index) const override { return VarIsNull(fStatement->OutVar(index)); }
  Int64 AsInt64(int index) const override { return VarInt64(fStatement->OutVar(index)); }
  double AsDouble(int index) const override { return VarDouble(fStatement->OutVar(index)); }
  std::string_view AsText(int index) const override { return VarText(fStatement->OutVar(index)); }
  TDbValue Value(int index) const override {
    if (fStatement->IsArrayColumn(index)) return fStatement->ArrayValue(index, fTr);
    return VarValue(fStatement->OutVar(index), fStatement->Attachment(), fTr);
  }
  void Close() override {
    if (!fStatement) return;
    if (fStatement->Attachment().db && *fStatement->Handle()) {
      TStatus st;
      isc_dsql_free_statement(&st, fStatement->Handle(), DSQL_close);
    }
    fStatement->PointRowAt(nullptr);
    fStatement->fCursor = nullptr;
    fStatement = nullptr;
    Detach();
  }
  // The statement goes away before its cursor.
  void Detach() {
    fStatement = nullptr;
    fEof = true;
    std::vector<char>().swap(fBatch);
    fCount = fPos = 0;
    fEnded = false;
    fError.reset();
  }

 private:
  static constexpr size_t kBatch = 64;
  // The first rows come one by one: a program that wants only its first
  // screen of them neither waits for a batch behind them nor for the
  // catalogue read that tells whether they may come ahead.
  static constexpr size_t kOneByOne = 32;

  // The next row of the batch, fetching the next batch when this one is
  // used up. The end of the rows and an error of the engine wait in the
  // batch until the caller reaches them, so that the rows before come as
  // they would one by one.
  bool FetchFromBatch() {
    while (fPos >= fCount) {
      fPos = fCount = 0;
      if (fError) {
        const EDbError error = *fError;
        fError.reset();
        throw error;
      }
      if (fEnded) {
        fEof = true;
        fStatement->PointRowAt(nullptr);
        return false;
      }
      FillBatch();
    }
    fStatement->PointRowAt(fBatch.data() + fPos++ * fStatement->RowBytes());
    return true;
  }

  void FillBatch() {
    fStatement->CheckUsable();
    const size_t row = fStatement->RowBytes();
    if (fBatch.empty()) fBatch.assign(kBatch * row, 0);
    const unsigned short dialect = fStatement->Attachment().dialect;
    while (fCount < kBatch) {
      fStatement->PointRowAt(fBatch.data() + fCount * row);
      TStatus st;
      ISC_STATUS rc = isc_dsql_fetch(&st, fStatement->Handle(), dialect, fStatement->OutArea());
      if (rc == 100) {
        fEnded = true;
        break;
      }
      if (rc) {
        try {
          RaiseStatus(st.v);
        } catch (const EDbError& e) {
          fError = e;
        }
        break;
      }
      ++fCount;
    }
  }

  FbStatement* fStatement;
  TDbTransaction* fTransaction;
  isc_tr_handle* fTr;
  bool fMayFetchAhead;
  bool fFetchAhead = false;
  bool fEof = false;
  std::vector<char> fBatch;  // rows fetched ahead, laid out like the statement's row
  size_t fCount = 0;          // rows in the batch
  size_t fPos = 0;            // the next one to hand out
  size_t fTaken = 0;          // rows fetched one by one
  bool fEnded = false;        // the engine's rows ended behind the batch
  std::optional<EDbError> fError;  // the engine failed on the row behind the batch
};

FbStatement::~FbStatement() {
  if (fCursor) fCursor->Detach();
  Drop();
}

std::unique_ptr<TDbCursor> FbStatement::Open(TDbTransaction& transaction, const std::vector<TDbValue>& params) {
  CheckUsable();
  if (fType != TDbStatementType::Select && fType != TDbStatementType::SelectForUpdate)
    RaiseClient("Die Anweisung liefert keine Datenmenge");
  if (fCursor) fCursor->Close();
  isc_tr_handle* tr = HandleOf(transaction);
  Bind(tr, params);
  TStatus st;
  Check(isc_dsql_execute(&st, tr, &fHandle, fAt->dialect, InArea()), st.v);
  fRowsAffected = 0;
  fRowsCounted = true;
  // Rows fetched ahead do not show commits, nor the transaction's own
  // writes, made between two fetches of the cursor, as rows a server sends
  // in batches do not. A blob or array id fetched ahead may name a value
  // gone by the time it is read (a read-only read committed transaction
  // keeps no old versions for the engine, a writable one may replace its
  // own): such rows come ahead only in a read-only snapshot.
  auto cursor = std::make_unique<FbCursor>(
      this, transaction, tr, fFetchAhead && (!fReadsByIds || static_cast<FbTransaction&>(transaction).Stable()));
  fCursor = cursor.get();
  return cursor;
}

// A table's computed column runs its expression for every row read: one that
// calls a function or takes a generator's value would run ahead of the
// program with the rows fetched ahead (the tables and procedures a query in
// it reads are in the statement's plan). A catalogue that cannot be read
// fetches nothing ahead.
// The engine's own tables of every database this client opens: their names
// are taken, their columns fixed, and none is computed. The catalogue reads
// of opening a database read only these, so they need no look-up.
bool IsEngineTable(const String& table) {
  static const std::set<String> names = {
      "RDB$CHARACTER_SETS", "RDB$CHECK_CONSTRAINTS",    "RDB$COLLATIONS",    "RDB$DATABASE",
      "RDB$DEPENDENCIES",   "RDB$EXCEPTIONS",           "RDB$FIELDS",        "RDB$FIELD_DIMENSIONS",
      "RDB$FILES",          "RDB$FILTERS",              "RDB$FORMATS",       "RDB$FUNCTIONS",
      "RDB$FUNCTION_ARGUMENTS", "RDB$GENERATORS",       "RDB$INDEX_SEGMENTS", "RDB$INDICES",
      "RDB$LOG_FILES",      "RDB$PAGES",                "RDB$PROCEDURES",    "RDB$PROCEDURE_PARAMETERS",
      "RDB$REF_CONSTRAINTS", "RDB$RELATIONS",           "RDB$RELATION_CONSTRAINTS", "RDB$RELATION_FIELDS",
      "RDB$ROLES",          "RDB$SECURITY_CLASSES",     "RDB$TRANSACTIONS",  "RDB$TRIGGERS",
      "RDB$TRIGGER_MESSAGES", "RDB$TYPES",              "RDB$USER_PRIVILEGES", "RDB$VIEW_RELATIONS"};
  return names.count(table) != 0;
}

bool FbStatement::ComputedColumnsReadOnly(TDbTransaction& transaction, const std::vector<String>& tables) noexcept {
  try {
    std::unique_ptr<FbStatement>& catalogue = fAt->computedSources;
    if (!catalogue && std::any_of(tables.begin(), tables.end(), [](const String& t) { return !IsEngineTable(t); }))
      catalogue = std::make_unique<FbStatement>(
          fAt, transaction,
          "select f.RDB$COMPUTED_SOURCE from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = "
          "r.RDB$FIELD_SOURCE where f.RDB$COMPUTED_BLR is not null and r.RDB$RELATION_NAME = ?",
          true);
    for (const String& table : tables) {
      if (IsEngineTable(table)) continue;
      auto cursor = catalogue->Open(transaction, {TDbValue::Text(table)});
      while (cursor->Fetch()) {
        const TDbValue source = cursor->Value(0);
        if (source.IsNull() || !ReadOnlyText(source.AsText(), false)) return false;
      }
    }
    return true;
  } catch (...) {
    fAt->computedSources.reset();
    return false;
  }
}

// ---------------------------------------------------------------------------
// Connections
// ---------------------------------------------------------------------------

class TParamBlock {
 public:
  explicit TParamBlock(char version) { fData.push_back(version); }
  void Add(char tag, std::string_view text) {
    if (text.size() > 255) RaiseClient("Ein Verbindungsparameter ist zu lang");
    fData.push_back(tag);
    fData.push_back(static_cast<char>(text.size()));
    fData.append(text);
  }
  void AddInt(char tag, unsigned value) {
    fData.push_back(tag);
    fData.push_back(4);
    for (int i = 0; i < 4; ++i) fData.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  const char* Data() const { return fData.data(); }
  short Size() const { return static_cast<short>(fData.size()); }

 private:
  String fData;
};

TParamBlock ConnectBlock(const TDbConnectParams& params, bool create) {
  TParamBlock dpb(isc_dpb_version1);
  if (!params.UserName.empty()) dpb.Add(isc_dpb_user_name, params.UserName);
  if (!params.Password.empty()) dpb.Add(isc_dpb_password, params.Password);
  if (!params.Role.empty()) dpb.Add(isc_dpb_sql_role_name, params.Role);
  dpb.Add(isc_dpb_lc_ctype, params.CharSet.empty() ? "UTF8" : params.CharSet);
  if (create) {
    dpb.AddInt(isc_dpb_sql_dialect, static_cast<unsigned>(params.Dialect));
    dpb.Add(isc_dpb_set_db_charset, params.CharSet.empty() ? "UTF8" : params.CharSet);
    if (params.PageSize > 0) dpb.AddInt(isc_dpb_page_size, static_cast<unsigned>(params.PageSize));
  }
  return dpb;
}

bool IsUtf8(const String& charSet) {
  return charSet.empty() || charSet == "UTF8" || charSet == "utf8" || charSet == "UTF-8";
}

class FbConnection final : public TDbConnection {
 public:
  FbConnection(const TDbConnectParams& params, bool create) : fAt(std::make_shared<TAttachment>()) {
    // Control characters in a connection parameter never reach the server.
    for (const String* s : {&params.Database, &params.UserName, &params.Password, &params.Role})
      if (std::any_of(s->begin(), s->end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }))
        RaiseClient("Ein Verbindungsparameter enthält Steuerzeichen");
    if (params.Database.empty()) RaiseClient("Es wurde keine Datenbank angegeben");
    TParamBlock dpb = ConnectBlock(params, create);
    TStatus st;
    auto len = static_cast<short>(std::min<size_t>(params.Database.size(), 32767));
    if (create)
      Check(isc_create_database(&st, len, params.Database.c_str(), &fAt->db, dpb.Size(), dpb.Data(), 0), st.v);
    else
      Check(isc_attach_database(&st, len, params.Database.c_str(), &fAt->db, dpb.Size(), dpb.Data()), st.v);
    fAt->utf8 = IsUtf8(params.CharSet);
    ReadDialect();
  }
  ~FbConnection() override {
    try {
      Close();
    } catch (const EDbError&) {
      // The attachment is gone on the client side either way.
    }
  }

  bool Connected() const override { return fAt->db != 0; }
  int Dialect() const override { return fAt->dialect; }
  bool IsSQLBased() const override { return true; }

  std::unique_ptr<TDbTransaction> StartTransaction(TDbIsolation isolation, bool readOnly) override {
    return std::make_unique<FbTransaction>(fAt, isolation, readOnly);
  }
  std::unique_ptr<TDbStatement> Prepare(TDbTransaction& transaction, const String& sql) override {
    return std::make_unique<FbStatement>(fAt, transaction, sql);
  }
  void ExecuteImmediate(TDbTransaction& transaction, const String& sql) override {
    fAt->CheckOpen();
    TStatus st;
    Check(isc_dsql_execute_immediate(&st, &fAt->db, HandleOf(transaction), 0, sql.c_str(), fAt->dialect, nullptr),
          st.v);
  }
  String ReadBlob(TDbTransaction& transaction, std::string_view blobId) override {
    if (blobId.size() != sizeof(ISC_QUAD)) RaiseClient("Ungültige Blob-Kennung");
    ISC_QUAD id;
    std::memcpy(&id, blobId.data(), sizeof id);
    return ReadBlobData(*fAt, HandleOf(transaction), id);
  }
  void Close() override {
    if (!fAt->db) return;
    Release();
    TStatus st;
    ISC_STATUS rc = isc_detach_database(&st, &fAt->db);
    fAt->db = 0;
    Check(rc, st.v);
  }
  void Drop() override {
    fAt->CheckOpen();
    Release();
    TStatus st;
    Check(isc_drop_database(&st, &fAt->db), st.v);
    fAt->db = 0;
  }

 private:
  // Statements and transactions end before the attachment does.
  void Release() {
    while (!fAt->statements.empty()) fAt->statements.back()->Drop();
    fAt->computedSources.reset();
    for (isc_tr_handle* tr : fAt->transactions) {
      TStatus st;
      if (*tr) isc_rollback_transaction(&st, tr);
      *tr = 0;
    }
  }

  void ReadDialect() {
    static const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    char buf[32];
    TStatus st;
    Check(isc_database_info(&st, &fAt->db, sizeof items, items, sizeof buf, buf), st.v);
    if (buf[0] == isc_info_db_sql_dialect) {
      short len = static_cast<short>(isc_vax_integer(buf + 1, 2));
      fAt->dialect = static_cast<unsigned short>(isc_vax_integer(buf + 3, len));
    }
  }

  TAttachmentRef fAt;
};

class FbDriver final : public TDbDriver {
 public:
  String Name() const override { return "INTRBASE"; }
  std::unique_ptr<TDbConnection> Connect(const TDbConnectParams& params) override {
    return std::make_unique<FbConnection>(params, false);
  }
  std::unique_ptr<TDbConnection> CreateDatabase(const TDbConnectParams& params) override {
    return std::make_unique<FbConnection>(params, true);
  }
};

}  // namespace

TDbDriver& FirebirdDriver() {
  static FbDriver driver;
  return driver;
}
