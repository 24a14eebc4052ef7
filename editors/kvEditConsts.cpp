// English texts of the editor framework.
#include "editors/kvEditConsts.h"

const char* const kvSDatePopupToday = "today";
const char* const kvSDateYesterday = "yesterday";
const char* const kvSDateTomorrow = "tomorrow";
const char* const kvSDateSunday = "Sunday";
const char* const kvSDateMonday = "Monday";
const char* const kvSDateTuesday = "Tuesday";
const char* const kvSDateWednesday = "Wednesday";
const char* const kvSDateThursday = "Thursday";
const char* const kvSDateFriday = "Friday";
const char* const kvSDateSaturday = "Saturday";
const char* const kvSDateFirst = "first";
const char* const kvSDateSecond = "second";
const char* const kvSDateThird = "third";
const char* const kvSDateFourth = "fourth";
const char* const kvSDateFifth = "fifth";
const char* const kvSDateSixth = "sixth";
const char* const kvSDateSeventh = "seventh";
const char* const kvSDateBOM = "bom";
const char* const kvSDateEOM = "eom";
const char* const kvSDateNow = "now";

const char* const kvSRegExprLine = "Line";
const char* const kvSRegExprChar = "Char";
const char* const kvSRegExprNotAssignedSourceStream = "The source stream is not assigned";
const char* const kvSRegExprEmptySourceStream = "The source stream is empty";
const char* const kvSRegExprMissing = "Missing '%s'";
const char* const kvSRegExprUnnecessary = "Unnecessary '%s'";
const char* const kvSRegExprIncorrectSpace = "The space character is not allowed after '\\'";
const char* const kvSRegExprNotSupportQuantifier = "The parameter quantifier cannot be applied here";
const char* const kvSRegExprIllegalSymbol = "Illegal '%s'";
const char* const kvSRegExprIllegalQuantifier = "Illegal quantifier '%s'";
const char* const kvSRegExprIllegalIntegerValue = "Illegal integer value";
const char* const kvSRegExprIncorrectParameterQuantifier = "Incorrect parameter quantifier";
const char* const kvSRegExprCantUsePlusQuantifier = "The '+' quantifier cannot be applied here";
const char* const kvSRegExprCantUseStarQuantifier = "The '*' quantifier cannot be applied here";
const char* const kvSRegExprEmptyAlternative = "The alternative should not be empty";
const char* const kvSRegExprEmptyBlock = "The block should not be empty";
const char* const kvSRegExprTooBigReferenceNumber = "Too big reference number";
const char* const kvSRegExprCantCreateEmptyEnum = "Can't create empty enumeration";
const char* const kvSRegExprSubrangeOrder =
    "The starting character of the subrange must be less than the finishing one";
const char* const kvSRegExprHexNumberExpected = "Hexadecimal number expected";
const char* const kvSRegExprHexNumberExpected0 = "Hexadecimal number expected but '%s' found";
const char* const kvSRegExprNotCompiled = "Regular expression is not compiled";

const char* const kvSEditInvalidInput = "Invalid input value. Use escape key to abandon changes";
const char* const kvSFilterInvalidValue = "Invalid value";
