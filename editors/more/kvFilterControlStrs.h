// English texts of the filter builder and its two dialogs. Every text is read through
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

// The custom filter dialog of one column.
extern const char* const kvSFilterDialogCaption;             // "Custom Filter"
extern const char* const kvSFilterDialogRows;                // "Show rows where:"
extern const char* const kvSFilterDialogUse;                 // "Use"
extern const char* const kvSFilterDialogSingleCharacter;     // "to represent any single character"
extern const char* const kvSFilterDialogCharactersSeries;    // "to represent any series of characters"
extern const char* const kvSFilterDialogOK;                  // "OK"
extern const char* const kvSFilterDialogCancel;              // "Cancel"

// The filter builder dialog.
extern const char* const kvSFilterControlDialogCaption;            // "Filter builder"
extern const char* const kvSFilterControlDialogNewFile;            // "untitled.flt"
extern const char* const kvSFilterControlDialogOpenDialogCaption;  // "Open an existing filter"
extern const char* const kvSFilterControlDialogSaveDialogCaption;  // "Save the active filter to file"
extern const char* const kvSFilterControlDialogFileExt;            // "flt"
extern const char* const kvSFilterControlDialogFileFilter;         // "Filters (*.flt)|*.flt"
extern const char* const kvSFilterControlDialogActionOpenCaption;  // "&Open..."
extern const char* const kvSFilterControlDialogActionSaveCaption;  // "&Save As..."
extern const char* const kvSFilterControlDialogActionApplyCaption; // "&Apply"
extern const char* const kvSFilterControlDialogActionOkCaption;    // "OK"
extern const char* const kvSFilterControlDialogActionCancelCaption;// "Cancel"
extern const char* const kvSFilterControlDialogActionOpenHint;     // "Open|Opens an existing filter"
extern const char* const kvSFilterControlDialogActionSaveHint;     // "Save As|Saves the active filter with a new name"
