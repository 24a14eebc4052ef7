// Whole-file reading and atomic replacement for the settings stores (INI files,
// the registry files): a reader never sees a half-written file.
#pragma once

#include "platform/rtl/System.h"

// False when the file cannot be read (missing, a directory, no permission).
bool ReadSettingsFile(const String& FileName, String& Content);
// Writes Content to a temporary file beside FileName and renames it over
// FileName, keeping the old file's permissions. False when that cannot be done;
// the old file is then untouched.
bool ReplaceSettingsFile(const String& FileName, const String& Content);
