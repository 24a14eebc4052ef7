// The replaceable login prompt hook; the login dialog form unless replaced.
#include "platform/db/DbLogin.h"

#include "platform/db/DBLogDlg.h"

namespace {
TLoginDialogProc gLoginDialogProc = LoginDialogForm;
}

void SetLoginDialogProc(TLoginDialogProc proc) { gLoginDialogProc = proc; }

TLoginDialogProc GetLoginDialogProc() { return gLoginDialogProc; }

bool LoginDialog(const String& databaseName, String& userName, String& password) {
  return gLoginDialogProc && gLoginDialogProc(databaseName, userName, password);
}
