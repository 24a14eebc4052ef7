// English texts of the filter builder.
#include "editors/more/kvFilterControlStrs.h"

const char* const kvSFilterBoolOperatorAnd = "AND";
const char* const kvSFilterBoolOperatorOr = "OR";
const char* const kvSFilterBoolOperatorNotAnd = "NOT AND";
const char* const kvSFilterBoolOperatorNotOr = "NOT OR";
const char* const kvSFilterRootButtonCaption = "Filter";
const char* const kvSFilterAddCondition = "Add &Condition";
const char* const kvSFilterAddGroup = "Add &Group";
const char* const kvSFilterRemoveRow = "&Remove Row";
const char* const kvSFilterClearAll = "Clear &All";
const char* const kvSFilterFooterAddCondition = "press the button to add a new condition";
const char* const kvSFilterGroupCaption = "applies to the following conditions";
const char* const kvSFilterRootGroupCaption = "<root>";
const char* const kvSFilterControlNullString = "<empty>";
const char* const kvSFilterAndCaptionText = "and";
const char* const kvSFilterErrorBuilding = "Can't build filter from source";
const char* const kvSFilterIncompleteRow = "The condition in row %d lacks its item or operator";
const char* const kvSFilterUnreadable = "This is no filter the builder can read (%s)";
const char* const kvSFilterNotARegularFile = "Not a file: %s";

const char* const kvSFilterDialogCaption = "Custom Filter";
const char* const kvSFilterDialogRows = "Show rows where:";
const char* const kvSFilterDialogUse = "Use";
const char* const kvSFilterDialogSingleCharacter = "to represent any single character";
const char* const kvSFilterDialogCharactersSeries = "to represent any series of characters";
const char* const kvSFilterDialogOK = "OK";
const char* const kvSFilterDialogCancel = "Cancel";

const char* const kvSFilterControlDialogCaption = "Filter builder";
const char* const kvSFilterControlDialogNewFile = "untitled.flt";
const char* const kvSFilterControlDialogOpenDialogCaption = "Open an existing filter";
const char* const kvSFilterControlDialogSaveDialogCaption = "Save the active filter to file";
const char* const kvSFilterControlDialogFileExt = "flt";
const char* const kvSFilterControlDialogFileFilter = "Filters (*.flt)|*.flt";
const char* const kvSFilterControlDialogActionOpenCaption = "&Open...";
const char* const kvSFilterControlDialogActionSaveCaption = "&Save As...";
const char* const kvSFilterControlDialogActionApplyCaption = "&Apply";
const char* const kvSFilterControlDialogActionOkCaption = "OK";
const char* const kvSFilterControlDialogActionCancelCaption = "Cancel";
const char* const kvSFilterControlDialogActionOpenHint = "Open|Opens an existing filter";
const char* const kvSFilterControlDialogActionSaveHint = "Save As|Saves the active filter with a new name";
