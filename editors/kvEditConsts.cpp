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
const char* const kvSRegExprTooLarge = "The mask is too large";

const char* const kvSEditInvalidInput = "Invalid input value. Use escape key to abandon changes";
const char* const kvSEditRepositoryItemNotAcceptable = "The repository item is not acceptable";
const char* const kvSEditValueOutOfBounds = "Value out of bounds";
const char* const kvSEditInvalidNumericValue = "Invalid numeric value";
const char* const kvSTimeEditConvertError = "Could not convert to time";
const char* const kvSDateEditInvalidDate = "Invalid Date";
const char* const kvSDateEditConvertError = "Could not convert to date";
const char* const kvSEditNotNumericValue = "Could not convert to numeric value";
const char* const kvSMaskEditRegExprErrors = "Regular expression errors:";
const char* const kvSMaskEditInvalidEditValue = "The edit value is invalid";
const char* const kvSTextEditDescription =
    "TextEdit|Represents a single line text editor";
const char* const kvSMaskEditDescription =
    "MaskEdit|Represents a generic masked edit control.";
const char* const kvSComboBoxDescription =
    "ComboBox|Represents the combo box editor";
const char* const kvSPopupEditDescription =
    "PopupEdit|Represents an edit control with a dropdown list";
const char* const kvSEditCircularReference = "Circular referencing is not allowed";
const char* const kvSCheckBoxDescription =
    "CheckBox|Represents a check box control that allows selecting an option";
const char* const kvSButtonEditDescription =
    "ButtonEdit|Represents an edit control with embedded buttons";
const char* const kvSRadioGroupDescription =
    "RadioGroup|Represents a group of radio buttons";
const char* const kvSImageDescription =
    "Image|Represents an image editor";
const char* const kvSSpinEditDescription =
    "SpinEdit|Represents a spin editor";
const char* const kvSTimeEditDescription =
    "TimeEdit|Represents an editor displaying time values";
const char* const kvSDateEditDescription =
    "DateEdit|Represents an edit control with a dropdown calendar";
const char* const kvSCurrencyEditDescription =
    "CurrencyEdit|Represents an editor enabling editing currency data";
const char* const kvSMemoDescription =
    "Memo|Represents an edit control that allows editing memo data";
const char* const kvSImageComboBoxDescription =
    "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window";
const char* const kvSBlobEditDescription =
    "BlobEdit|Represents the BLOB editor";
const char* const kvSCalcEditDescription =
    "CalcEdit|Represents an edit control with a dropdown calculator window";
const char* const kvSCalcError = "Error";
const char* const kvSBlobMemo = "(MEMO)";
const char* const kvSBlobMemoEmpty = "(memo)";
const char* const kvSBlobPicture = "(PICTURE)";
const char* const kvSBlobPictureEmpty = "(picture)";
const char* const kvSBlobButtonOK = "&OK";
const char* const kvSBlobButtonCancel = "&Cancel";
const char* const kvSBlobButtonClose = "&Close";
const char* const kvSHyperLinkDescription =
    "HyperLink|Represents a text editor with hyperlink functionality";
const char* const kvSMRUEditDescription =
    "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window";
const char* const kvSDateTodayButton = "Today";
const char* const kvSDateNowButton = "Now";
const char* const kvSDateClearButton = "Clear";
const char* const kvSDateOKButton = "OK";

const char* const kvSFilterInvalidValue = "Invalid value";
