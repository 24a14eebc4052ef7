// The platform's Variant: a tagged value with the platform's type codes (Empty,
// Null, integers of every width, Single, Double, Currency, Date, text, Boolean,
// arrays, FMT BCD, SQL time stamps), plus a byte-string kind for blob and picture
// bytes and a typed, non-owning object reference. Conversions, arithmetic and
// comparison follow the platform's rules and are written once, here.
//
// Style of use:
//  - Construction is implicit from the C++ value types, so Variant v = 5; and
//    VarArrayOf({1, "a", Null()}) read like the platform's code. A TDateTime is a
//    double: dates are made with VarFromDateTime, objects with VarFromObject, byte
//    strings with VarFromBytes. Raw pointers other than text do not convert.
//  - Reading is explicit, by named accessors (v.AsInteger(), v.AsString(), ...)
//    that convert with the platform's rules and raise EVariantError where the
//    platform does; there are no conversion operators.
//  - A Variant is a value: copies are independent (arrays included; the storage
//    is shared until one side writes).
#pragma once

#include "platform/rtl/FmtBcd.h"
#include "platform/rtl/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"

#include <memory>
#include <vector>

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;  // UTF-16 text (WideString)
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;  // element type of arrays of variants
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;  // UTF-8 text (String)
// Bytes of a blob or picture: never transcoded; VarToStr hands them over as they
// are, comparisons are bytewise.
constexpr TVarType varBytes = 0x0102;
// A TObject* that the variant does not own.
constexpr TVarType varObject = 0x0103;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// The platform registers its custom types at run time; ours have fixed codes.
constexpr TVarType VarFMTBcd() { return 0x0110; }
constexpr TVarType VarSQLTimeStamp() { return 0x0111; }

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// Every variant failure is an EVariantError (never an EConvertError); the
// subclasses tell the kinds apart.
// "Could not convert variant of type (%s) into type (%s)"
DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
// "Overflow while converting variant of type (%s) into type (%s)", "Variant overflow"
DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
// "Invalid variant operation"
DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
// "Variant or safe array index out of bounds"
DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError)
// "Error creating variant or safe array"
DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError)
// "Invalid argument" (bounds of a non-array, a dimension that does not exist)
DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError)

class Variant {
 public:
  Variant() noexcept {}  // Unassigned (varEmpty)
  Variant(bool value);                   // NOLINT: varBoolean
  Variant(signed char value);            // NOLINT: varShortInt
  Variant(unsigned char value);          // NOLINT: varByte
  Variant(short value);                  // NOLINT: varSmallint
  Variant(unsigned short value);         // NOLINT: varWord
  Variant(int value);                    // NOLINT: varInteger
  Variant(unsigned int value);           // NOLINT: varLongWord
  Variant(long value);                   // NOLINT: varInt64
  Variant(long long value);              // NOLINT: varInt64
  Variant(unsigned long value);          // NOLINT: varInt64; EVariantOverflowError above the Int64 range
  Variant(unsigned long long value);     // NOLINT: varInt64; EVariantOverflowError above the Int64 range
  Variant(float value);                  // NOLINT: varSingle
  Variant(double value);                 // NOLINT: varDouble (not a date: see VarFromDateTime)
  Variant(long double value);            // NOLINT: varDouble
  Variant(Currency value);               // NOLINT: varCurrency
  Variant(char c);                       // NOLINT: varString of one character, as the platform's Char
  Variant(const char* text);             // NOLINT: varString; nullptr gives ""
  Variant(char* text) : Variant(static_cast<const char*>(text)) {}  // NOLINT
  Variant(std::string_view text);        // NOLINT: varString
  Variant(const String& text);           // NOLINT: varString
  Variant(String&& text);                // NOLINT: varString
  Variant(const WideString& text);       // NOLINT: varOleStr
  Variant(const char16_t* text);         // NOLINT: varOleStr
  Variant(const TBcd& value);            // NOLINT: VarFMTBcd()
  Variant(const TSQLTimeStamp& value);   // NOLINT: VarSQLTimeStamp()
  // Objects go through VarFromObject; a pointer must never become a Boolean.
  template <class T>
  Variant(T*) = delete;
  Variant(std::nullptr_t) = delete;

  Variant(const Variant& other) = default;
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other) = default;
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() = default;

  static Variant Null();
  static Variant Unassigned();

  // The type code: varArray | element type for arrays.
  TVarType VType() const { return fType; }
  void Clear() noexcept;  // becomes Unassigned

  // Conversions with the platform's rules. Null raises EVariantTypeCastError
  // ("Could not convert variant of type (Null) into type (Integer)"); Empty
  // gives 0, "", False, date 0; text is parsed with SysUtils (numbers may also
  // carry thousands separators between groups of three digits, dates may also
  // be "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]", as the system's parser reads them) and
  // raises EVariantTypeCastError when it does not parse; a value outside the target's
  // range raises EVariantOverflowError. Floating point values are rounded to
  // integers half to even. True is -1 as a number.
  Integer AsInteger() const;
  Int64 AsInt64() const;
  Smallint AsSmallint() const;
  ShortInt AsShortInt() const;
  Byte AsByte() const;
  Word AsWord() const;
  LongWord AsLongWord() const;
  Single AsSingle() const;
  Double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  // Integers with IntToStr, floats with FloatToStr, currency with CurrToStr,
  // dates with DateTimeToStr, Booleans as "True"/"False", byte strings unchanged.
  String AsString() const;
  WideString AsWideString() const;
  // Byte strings as they are; text as its UTF-8 bytes.
  TBytes AsBytes() const;
  TBcd AsBcd() const;
  TSQLTimeStamp AsSQLTimeStamp() const;

  // Elements of an array. Indexes run over the bounds of each dimension; a wrong
  // count or an index outside raises EVariantBadIndexError, a non-array
  // EVariantInvalidArgError. Putting converts the value to the element type of
  // a typed array.
  Variant GetElement(int index) const;
  Variant GetElement(const std::vector<int>& indexes) const;
  void PutElement(int index, const Variant& value);
  void PutElement(const std::vector<int>& indexes, const Variant& value);

  // Arithmetic with the platform's promotion rules:
  //  - Null with anything gives Null; Empty counts as 0 (as "" beside text).
  //  - integers give Integer, or Int64 when an operand is Int64/LongWord or the
  //    result needs it; a Single or Double gives Double; Currency keeps Currency
  //    (also against Double); / of integers gives Double.
  //  - a date with + or - gives a date, date - date gives Double.
  //  - text + text concatenates; text with a number is converted to Double
  //    first (EVariantTypeCastError when it does not parse).
  //  - Booleans count as -1/0 and give Integer.
  //  - FMT BCD with a number computes in BCD; a time stamp counts as its date.
  //  - byte strings, objects and arrays raise EVariantInvalidOpError.
  // Integer division by zero raises EDivByZero, floating and currency EZeroDivide.
  friend Variant operator+(const Variant& a, const Variant& b);
  friend Variant operator-(const Variant& a, const Variant& b);
  friend Variant operator*(const Variant& a, const Variant& b);
  friend Variant operator/(const Variant& a, const Variant& b);
  friend Variant operator%(const Variant& a, const Variant& b);  // integer remainder (the platform's mod)
  friend Variant operator-(const Variant& a);
  Variant& operator+=(const Variant& b) { return *this = *this + b; }
  Variant& operator-=(const Variant& b) { return *this = *this - b; }
  Variant& operator*=(const Variant& b) { return *this = *this * b; }
  Variant& operator/=(const Variant& b) { return *this = *this / b; }

  // Comparison with the platform's rules: Null equals only Null and orders
  // before every other value (Null < x is true, Null > x false); Empty counts
  // as 0 or ""; text against a number compares numerically after converting
  // the text (EVariantTypeCastError when it does not parse; against a date or
  // a Boolean the text is read as one); text against text with AnsiCompareStr
  // (equal only when the bytes are); Booleans as -1/0 against numbers, False <
  // True between themselves; a Double against Currency is taken as Currency,
  // against FMT BCD as its 15-digit BCD; byte strings
  // bytewise against byte strings or text; objects only by identity (ordering
  // them raises). Arrays raise EVariantInvalidOpError.
  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator<(const Variant& a, const Variant& b);
  friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
  friend bool operator<=(const Variant& a, const Variant& b);
  friend bool operator>=(const Variant& a, const Variant& b) { return b <= a; }

 private:
  struct THeap;  // text, bytes, BCD, time stamps and arrays
  friend struct TVariantAccess;

  TVarType fType = varEmpty;
  union {
    Int64 fInt = 0;  // every integer width, Boolean (0/1) and Currency (scaled)
    double fDouble;  // Double and Date
    float fSingle;
    TObject* fObject;
  };
  std::shared_ptr<THeap> fHeap;
};

Variant Null();
Variant Unassigned();

TVarType VarType(const Variant& v);
bool VarIsType(const Variant& v, TVarType type);
bool VarIsEmpty(const Variant& v);
bool VarIsNull(const Variant& v);
// Empty, or an object reference to nothing.
bool VarIsClear(const Variant& v);
// Integers of every width and Boolean.
bool VarIsOrdinal(const Variant& v);
// Single, Double and Currency.
bool VarIsFloat(const Variant& v);
// Ordinal or float (not FMT BCD, not dates).
bool VarIsNumeric(const Variant& v);
// String or OleStr; byte strings are not text.
bool VarIsStr(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsBytes(const Variant& v);
// The length of a byte string or a text (in its bytes or UTF-16 units) without
// copying it; 0 for every other value.
size_t VarDataSize(const Variant& v);
bool VarIsObject(const Variant& v);
bool VarIsFMTBcd(const Variant& v);
bool VarIsSQLTimeStamp(const Variant& v);

// The platform's names of the type codes, as its messages print them: "Empty",
// "Null", "Smallint", "Integer", "Single", "Double", "Currency", "Date",
// "OleStr", "Error", "Boolean", "Variant", "ShortInt", "Byte", "Word",
// "LongWord", "Int64", "String", "Bytes", "Object", "FMTBcd", "SQLTimeStamp";
// arrays as "Array Integer".
String VarTypeAsText(TVarType type);

// Null and Empty give ""; everything else as AsString.
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);  // def for Null
WideString VarToWideStr(const Variant& v);
TDateTime VarToDateTime(const Variant& v);
Variant VarFromDateTime(TDateTime value);  // varDate

Variant VarFromBytes(const TBytes& bytes);
Variant VarFromBytes(std::string_view bytes);

// A non-owning reference; the caller keeps the object alive while the variant
// is read. VarToObject<T> answers nullptr for a reference to nothing and raises
// EVariantTypeCastError for any other kind of variant or an object of another
// class.
Variant VarFromObject(TObject* obj);
TObject* VarToObjectRef(const Variant& v);
[[noreturn]] void VarObjectClassError(const TObject* obj, const char* wantedClass);
template <class T>
T* VarToObject(const Variant& v) {
  TObject* obj = VarToObjectRef(v);
  if (!obj) return nullptr;
  if (T* typed = dynamic_cast<T*>(obj)) return typed;
  VarObjectClassError(obj, T::StaticClass()->ClassName());
}

Variant VarFMTBcdCreate(const TBcd& value);
TBcd VarToBcd(const Variant& v);
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value);
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v);

// The value converted to the type code (varArray not allowed), by the rules of
// the accessors. Converting to varEmpty clears; Null converts only to Null,
// Empty and varVariant.
Variant VarAsType(const Variant& v, TVarType type);
void VarCast(Variant& dest, const Variant& source, TVarType type);
void VarClear(Variant& v);

// Sums and means for summaries (the footers and group rows of the grids), with
// no digit lost. VarSumAdd gives the running Sum with Value added (an Empty Sum
// gives Value): integers add as 64-bit integers and go on as BCD past that
// range, currency as currency and then as BCD, BCD beside any exact kind as BCD.
// The kind that came first keeps the road: a floating-point Sum takes an exact
// value as a double, an exact Sum takes a double as the BCD of its 15 digits.
// Dates add as the variant addition does; Null on either side gives Null.
Variant VarSumAdd(const Variant& Sum, const Variant& Value);
// The places of a sum's own kind, where no column tells them: a BCD value's
// places, 4 for currency, 0 for integers and all other kinds.
int VarSumScale(const Variant& Sum);
// The mean of Count values that VarSumAdd summed to Sum; Null without values.
// An exact Sum gives BCD, never through a double: rounded half away from zero to
// Places places, or with a negative Places every digit the division keeps (64
// significant). A floating-point Sum gives a double, a date Sum a date.
Variant VarSumAverage(const Variant& Sum, Int64 Count, int Places = -1);

// Empty equals only Empty, Null only Null; otherwise a = b.
bool VarSameValue(const Variant& a, const Variant& b);
// Both Empty or both Null: vrEqual; one Null: vrNotEqual; otherwise by = and <.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

// A strict weak order over all variants, for sorting; never raises. Kinds first:
// Empty < Null < Booleans (False < True) < numbers, dates, BCD and time stamps
// (by their exact value across kinds, so Currency 0.1 sorts before the double
// 0.1; NaN, impossible time stamps and damaged BCD records last) < text (AnsiCompareStr, then bytes) < byte strings
// (bytewise) < objects (by address) < arrays (dimensions, bounds, then elements
// in order). Answers -1, 0 or 1.
int VarCompareForSort(const Variant& a, const Variant& b);
struct TVarSortLess {
  bool operator()(const Variant& a, const Variant& b) const { return VarCompareForSort(a, b) < 0; }
};

// Arrays. Bounds are pairs {low1, high1, low2, high2, ...}; high may be low - 1
// for an empty dimension. Elements of varVariant arrays start Empty, typed
// elements start as the type's zero. Errors raise EVariantArrayCreateError.
Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType);
// An array 0 .. n - 1 of variants.
Variant VarArrayOf(const std::vector<Variant>& values);
int VarArrayDimCount(const Variant& v);  // 0 for a non-array
// dim counts from 1; a non-array or a missing dimension raises EVariantInvalidArgError.
int VarArrayLowBound(const Variant& v, int dim);
int VarArrayHighBound(const Variant& v, int dim);
// Sets the high bound of the last dimension, keeping the elements that remain.
void VarArrayRedim(Variant& v, int highBound);
