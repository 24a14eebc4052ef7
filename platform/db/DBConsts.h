// The dataset layer's message texts. The German ones are those the application's users
// see from the dataset protocol; the rest keep the platform's English wording.
#pragma once

namespace DBConsts {

// Fields and field lists
inline constexpr const char* SFieldNotFound = "Das Feld '%s' wurde nicht gefunden";
inline constexpr const char* SDeleteRecordQuestion = "Datensatz löschen?";
inline constexpr const char* SFieldReadOnly = "Feld '%s' kann nicht verändert werden";
inline constexpr const char* SFieldRequired = "Feld '%s' muß einen Wert haben";
inline constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr const char* SFieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* SFieldIndexError = "Field index out of range";
inline constexpr const char* SFieldNameMissing = "Field name missing";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SDataSetMissing = "Field '%s' has no dataset";
inline constexpr const char* SInvalidFieldSize = "Invalid field size";
inline constexpr const char* SLookupInfoError = "Lookup information for field '%s' is incomplete";
inline constexpr const char* SFieldTypeUnknown = "Field '%s' is of an unknown type";
inline constexpr const char* SFieldDefNotFound = "Field definition '%s' not found";
inline constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* SInvalidDateTimeValue = "'%s' is not a valid date and time for field '%s'";
inline constexpr const char* SNotABlobField = "Field '%s' is not a blob field";
inline constexpr const char* SNoBlobStream = "Field '%s' cannot be read or written as a blob";

// Datasets
inline constexpr const char* SDataSetClosed = "Operation bei geschlossener Datenmenge nicht ausführbar";
inline constexpr const char* SNotEditing = "Datenmenge weder im Editier- noch im Einfügemodus";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SRecordNotFound = "Record not found";
inline constexpr const char* SBookmarkNotFound = "Bookmark not found";
inline constexpr const char* SNoRecords = "No Records";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";

// Parameters
inline constexpr const char* SParameterNotFound = "Parameter '%s' nicht gefunden";
inline constexpr const char* SNoParameterValue = "No value for parameter '%s'";

// Filter expressions
inline constexpr const char* SExprEmpty = "Filter expression is empty";
inline constexpr const char* SExprUnterminatedString = "Unterminated string constant in filter expression";
inline constexpr const char* SExprUnterminatedName = "Unterminated field name in filter expression";
inline constexpr const char* SExprInvalidChar = "Invalid character in filter expression: '%s'";
inline constexpr const char* SExprExpected = "Filter expression: %s expected but %s found";
inline constexpr const char* SExprTrailing = "Filter expression incorrectly terminated at %s";
inline constexpr const char* SExprNoField = "Filter expression: a comparison needs a field name (%s)";
inline constexpr const char* SExprBadValue = "Filter expression: '%s' cannot be compared with field '%s'";

}  // namespace DBConsts
