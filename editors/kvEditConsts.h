// English texts of the editor framework. Every text is read through
// LoadLocalizedResString (a translation table may stand in between), each time
// it is shown.
#pragma once

#include "platform/rtl/System.h"

// Smart date input: the keywords in table order.
extern const char* const kvSDatePopupToday;       // "today"
extern const char* const kvSDateYesterday;        // "yesterday"
extern const char* const kvSDateTomorrow;         // "tomorrow"
extern const char* const kvSDateSunday;           // "Sunday"
extern const char* const kvSDateMonday;           // "Monday"
extern const char* const kvSDateTuesday;          // "Tuesday"
extern const char* const kvSDateWednesday;        // "Wednesday"
extern const char* const kvSDateThursday;         // "Thursday"
extern const char* const kvSDateFriday;           // "Friday"
extern const char* const kvSDateSaturday;         // "Saturday"
extern const char* const kvSDateFirst;            // "first"
extern const char* const kvSDateSecond;           // "second"
extern const char* const kvSDateThird;            // "third"
extern const char* const kvSDateFourth;           // "fourth"
extern const char* const kvSDateFifth;            // "fifth"
extern const char* const kvSDateSixth;            // "sixth"
extern const char* const kvSDateSeventh;          // "seventh"
extern const char* const kvSDateBOM;              // "bom"
extern const char* const kvSDateEOM;              // "eom"
extern const char* const kvSDateNow;              // "now"

// The regular-expression mask engine.
extern const char* const kvSRegExprLine;                        // "Line"
extern const char* const kvSRegExprChar;                        // "Char"
extern const char* const kvSRegExprNotAssignedSourceStream;     // "The source stream is not assigned"
extern const char* const kvSRegExprEmptySourceStream;           // "The source stream is empty"
extern const char* const kvSRegExprMissing;                     // "Missing '%s'"
extern const char* const kvSRegExprUnnecessary;                 // "Unnecessary '%s'"
extern const char* const kvSRegExprIncorrectSpace;              // "The space character is not allowed after '\'"
extern const char* const kvSRegExprNotSupportQuantifier;        // "The parameter quantifier cannot be applied here"
extern const char* const kvSRegExprIllegalSymbol;               // "Illegal '%s'"
extern const char* const kvSRegExprIllegalQuantifier;           // "Illegal quantifier '%s'"
extern const char* const kvSRegExprIllegalIntegerValue;         // "Illegal integer value"
extern const char* const kvSRegExprIncorrectParameterQuantifier;  // "Incorrect parameter quantifier"
extern const char* const kvSRegExprCantUsePlusQuantifier;       // "The '+' quantifier cannot be applied here"
extern const char* const kvSRegExprCantUseStarQuantifier;       // "The '*' quantifier cannot be applied here"
extern const char* const kvSRegExprEmptyAlternative;            // "The alternative should not be empty"
extern const char* const kvSRegExprEmptyBlock;                  // "The block should not be empty"
extern const char* const kvSRegExprTooBigReferenceNumber;       // "Too big reference number"
extern const char* const kvSRegExprCantCreateEmptyEnum;         // "Can't create empty enumeration"
extern const char* const kvSRegExprSubrangeOrder;  // "The starting character of the subrange must be less than the finishing one"
extern const char* const kvSRegExprHexNumberExpected;           // "Hexadecimal number expected"
extern const char* const kvSRegExprHexNumberExpected0;          // "Hexadecimal number expected but '%s' found"
extern const char* const kvSRegExprNotCompiled;                 // "Regular expression is not compiled"
extern const char* const kvSRegExprTooLarge;                    // "The mask is too large"

// Editors.
extern const char* const kvSEditInvalidInput;  // "Invalid input value. Use escape key to abandon changes"
extern const char* const kvSEditRepositoryItemNotAcceptable;  // "The repository item is not acceptable"
extern const char* const kvSEditValueOutOfBounds;  // "Value out of bounds"
extern const char* const kvSEditInvalidNumericValue;  // "Invalid numeric value"
extern const char* const kvSTimeEditConvertError;  // "Could not convert to time"
extern const char* const kvSDateEditInvalidDate;  // "Invalid Date"
extern const char* const kvSDateEditConvertError;  // "Could not convert to date"
extern const char* const kvSEditNotNumericValue;  // "Could not convert to numeric value"
extern const char* const kvSMaskEditRegExprErrors;    // "Regular expression errors:"
extern const char* const kvSMaskEditInvalidEditValue;  // "The edit value is invalid"

// Editor kinds as the editor registry lists them: short name, "|", description.
extern const char* const kvSTextEditDescription;
extern const char* const kvSMaskEditDescription;
extern const char* const kvSComboBoxDescription;
extern const char* const kvSPopupEditDescription;
extern const char* const kvSEditCircularReference;  // "Circular referencing is not allowed"
extern const char* const kvSCheckBoxDescription;
extern const char* const kvSButtonEditDescription;
extern const char* const kvSRadioGroupDescription;
extern const char* const kvSImageDescription;
extern const char* const kvSSpinEditDescription;
extern const char* const kvSTimeEditDescription;
extern const char* const kvSDateEditDescription;
extern const char* const kvSCurrencyEditDescription;
extern const char* const kvSMemoDescription;
extern const char* const kvSImageComboBoxDescription;
extern const char* const kvSBlobEditDescription;
extern const char* const kvSCalcEditDescription;
extern const char* const kvSCalcError;  // "Error"
extern const char* const kvSBlobMemo;          // "(MEMO)"
extern const char* const kvSBlobMemoEmpty;     // "(memo)"
extern const char* const kvSBlobPicture;       // "(PICTURE)"
extern const char* const kvSBlobPictureEmpty;  // "(picture)"
extern const char* const kvSBlobButtonOK;      // "&OK"
extern const char* const kvSBlobButtonCancel;  // "&Cancel"
extern const char* const kvSBlobButtonClose;   // "&Close"
extern const char* const kvSHyperLinkDescription;
extern const char* const kvSMRUEditDescription;

// The calendar's buttons.
extern const char* const kvSDateTodayButton;  // "Today"
extern const char* const kvSDateNowButton;    // "Now"
extern const char* const kvSDateClearButton;  // "Clear"
extern const char* const kvSDateOKButton;     // "OK"

// Filter values.
extern const char* const kvSFilterInvalidValue;   // "Invalid value"
