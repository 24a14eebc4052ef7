// The login prompt of the database layer: asked for a user name and password
// when a database with LoginPrompt set refuses the credentials of its
// parameters. The prompt is a replaceable hook: by default the login dialog
// form (DBLogDlg.h), in tests a scripted answer or none.
#pragma once

#include "platform/rtl/System.h"

// Shows the prompt for the database; on OK (true) the user name and password
// hold the entered values, on Cancel (false) they are left as they were.
using TLoginDialogProc = bool (*)(const String& databaseName, String& userName, String& password);

// Null means no dialog can be shown, and LoginDialog answers Cancel.
void SetLoginDialogProc(TLoginDialogProc proc);
TLoginDialogProc GetLoginDialogProc();

bool LoginDialog(const String& databaseName, String& userName, String& password);
