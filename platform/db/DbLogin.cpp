// The replaceable login prompt hook.
#include "platform/db/DbLogin.h"

namespace {
TLoginDialogProc gLoginDialogProc = nullptr;
}

void SetLoginDialogProc(TLoginDialogProc proc) { gLoginDialogProc = proc; }

TLoginDialogProc GetLoginDialogProc() { return gLoginDialogProc; }

bool LoginDialog(const String& databaseName, String& userName, String& password) {
  return gLoginDialogProc && gLoginDialogProc(databaseName, userName, password);
}
