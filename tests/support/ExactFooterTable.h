// The rows of the footer tests of both grid generations and of the printed
// footer: BIGINT, NUMERIC(18,4) and DECIMAL(18,2) values whose sums pass the
// 64-bit range, and a DOUBLE column with a Null. Their exact sums and means are
// worked out by hand in the tests.
#pragma once

#include "platform/rtl/SysUtils.h"

struct TExactFooterRow {
  const char* Big;
  const char* Numeric;
  const char* Decimal;
  const char* Double;  // nullptr for Null
};

inline constexpr TExactFooterRow kExactFooterRows[] = {
    {"9223372036854775807", "922337203685477.5807", "92233720368547758.07", "0.1"},
    {"9223372036854775807", "922337203685477.5807", "92233720368547758.07", "0.2"},
    {"-5", "-0.0001", "0.01", nullptr},
};

// The table E (ID, BIG, N4, D2, F) in Firebird, and the statement that adds
// the row of kExactFooterRows at Index with the ID Index + 1.
inline constexpr const char* kExactFooterTable =
    "create table E (ID integer not null primary key, BIG bigint, N4 numeric(18,4), D2 decimal(18,2), "
    "F double precision)";
inline String ExactFooterInsert(int Index) {
  const TExactFooterRow& r = kExactFooterRows[Index];
  return "insert into E values (" + IntToStr(Index + 1) + ", " + r.Big + ", " + r.Numeric + ", " + r.Decimal +
         ", " + (r.Double ? r.Double : "null") + ")";
}
