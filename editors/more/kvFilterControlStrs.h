// English texts of the filter builder. Every text is read through
// LoadLocalizedResString (a translation table may stand in between), each time
// it is shown.
#pragma once

#include "platform/rtl/System.h"

extern const char* const kvSFilterBoolOperatorAnd;          // "AND"
extern const char* const kvSFilterBoolOperatorOr;           // "OR"
extern const char* const kvSFilterBoolOperatorNotAnd;       // "NOT AND"
extern const char* const kvSFilterBoolOperatorNotOr;        // "NOT OR"
extern const char* const kvSFilterRootButtonCaption;        // "Filter"
extern const char* const kvSFilterAddCondition;             // "Add &Condition"
extern const char* const kvSFilterAddGroup;                 // "Add &Group"
extern const char* const kvSFilterRemoveRow;                // "&Remove Row"
extern const char* const kvSFilterClearAll;                 // "Clear &All"
extern const char* const kvSFilterFooterAddCondition;       // "press the button to add a new condition"
extern const char* const kvSFilterGroupCaption;             // "applies to the following conditions"
extern const char* const kvSFilterRootGroupCaption;         // "<root>"
extern const char* const kvSFilterControlNullString;        // "<empty>"
extern const char* const kvSFilterAndCaptionText;           // "and"
extern const char* const kvSFilterErrorBuilding;            // "Can't build filter from source"
extern const char* const kvSFilterIncompleteRow;            // "The condition in row %d lacks its item or operator"
extern const char* const kvSFilterUnreadable;               // "This is no filter the builder can read (%s)"
extern const char* const kvSFilterNotARegularFile;          // "Not a file: %s"
