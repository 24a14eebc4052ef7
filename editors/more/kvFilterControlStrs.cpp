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
