// English messages of the data layer: stream errors of the typed value coding
// and the operation errors of the data controller.
#pragma once

#include "platform/rtl/System.h"

extern const char* const kvSStreamReadError;        // "Stream read error"
extern const char* const kvSStreamWriteError;       // "Stream write error"
extern const char* const kvSItemExists;             // "Item already exists"
extern const char* const kvSRecordIndexError;       // "RecordIndex out of range"
extern const char* const kvSItemIndexError;         // "ItemIndex out of range"
extern const char* const kvSProviderModeError;      // "This operation is not supported in provider mode"
extern const char* const kvSInvalidStreamFormat;    // "Invalid stream format"
extern const char* const kvSRowIndexError;          // "RowIndex out of range"
