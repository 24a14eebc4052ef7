// The database login dialog: a modal form asking for the user name and the
// password of a database whose stored credentials were refused. It is the
// login prompt of the database layer whenever the window system runs.
#pragma once

#include "platform/rtl/System.h"

// Shows the dialog. On OK (true) userName and password hold what was entered;
// on Cancel (false) both are left as they were. Without a running window
// system no dialog can be shown and the answer is Cancel.
bool LoginDialogForm(const String& databaseName, String& userName, String& password);
