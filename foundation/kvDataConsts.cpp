// English messages of the data layer.
#include "foundation/kvDataConsts.h"

const char* const kvSStreamReadError = "Stream read error";
const char* const kvSStreamWriteError = "Stream write error";
const char* const kvSItemExists = "Item already exists";
const char* const kvSRecordIndexError = "RecordIndex out of range";
const char* const kvSItemIndexError = "ItemIndex out of range";
const char* const kvSProviderModeError = "This operation is not supported in provider mode";
const char* const kvSInvalidStreamFormat = "Invalid stream format";
const char* const kvSRowIndexError = "RowIndex out of range";
