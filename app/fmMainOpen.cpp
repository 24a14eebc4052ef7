// The main window: opening and closing a database, the file menu's database commands.
#include "app/fmMain.h"

#include "app/fOpenRemoteDB.h"
#include "app/fSelAlias.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const DatabaseName = "_DataBase_";

// What an Oracle session is told after it opens, in this order.
const char* const OracleSessionStatements[] = {
    "alter session set nls_date_format = \"DD-MM-YYYY HH24:MI:SS\"",
    "alter session set nls_language = german",
    "ALTER SESSION  set NLS_NUMERIC_CHARACTERS = \".,\"",
};

}  // namespace

void TfmMainForm::CreateOpenCommands() {
  Database->SetTransIsolation(tiDirtyRead);
  Database->SetLoginPrompt(false);

  OpenDialogDB = new TOpenDialog(this);
  OpenDialogDB->SetName("OpenDialogDB");
  OpenDialogDB->SetTitle("Interbase Datenbank öffnen");
  OpenDialogDB->SetDefaultExt(".gdb");
  OpenDialogDB->SetFilter("Interbase Datenbanken (*.gdb)|*.gdb|Alle Dateien (*.*)|*.*");

  mAliasOpen->SetOnClick(TNotifyEvent(this, &TfmMainForm::mAliasOpenClick));
  mDIBDBOpen->SetOnClick(TNotifyEvent(this, &TfmMainForm::mDIBDBOpenClick));
  mDIBDBOpenRemote->SetOnClick(TNotifyEvent(this, &TfmMainForm::mDIBDBOpenClick));
  mDCloseDB->SetOnClick(TNotifyEvent(this, &TfmMainForm::mDCloseDBClick));
}

void TfmMainForm::OpenDatabase(const String& AliasName, const String& Path) {
  // The arguments may be entries of the recent list, which moves below.
  const String alias = AliasName;
  const String path = Path;
  // A control character could add a parameter line of its own; such a path
  // is refused before anything changes, so an open database stays open.
  if (!path.empty() && PathHasControlCharacters(path)) {
    ShowResultMessage(ControlCharacterPathMessage, mtError);
    return;
  }

  CloseConnection();
  Database->SetDatabaseName(DatabaseName);
  TStrings* params = Database->Params();
  params->Clear();

  if (!path.empty()) {
    Database->SetAliasName("");
    Database->SetDriverName("INTRBASE");
    AddDatabasePathParams(path, params);
  } else {
    Database->SetAliasName(alias);
    UpdateRecentMenu(alias);
  }

  String driver = Database->DriverName();
  if (driver.empty() && !Database->AliasName().empty()) {
    // An unknown alias has no driver; its open fails below and says so.
    try {
      driver = Session().GetAliasDriverName(Database->AliasName());
    } catch (const std::exception&) {
      driver.clear();
    }
  }
  fDatabaseKind = DatabaseKindOf(driver);
  SetDefaultLogin(fDatabaseKind, params);

  Database->SetLoginPrompt(false);
  try {
    Database->Open();
  } catch (const std::exception&) {
    // The stored login was refused (or anything else went wrong): ask the user.
    ClearLogin(params);
    Database->SetLoginPrompt(true);
    try {
      Database->Open();
    } catch (const std::exception& e) {
      Database->SetLoginPrompt(false);
      // Nothing is open now, and the window says so rather than keep
      // naming the database that was closed in the first step.
      ShowNoDatabase();
      tsGenerator->SetTabVisible(false);
      ShowResultMessage(String("Die Datenbank konnte nicht geöffnet werden. Der interne Fehler lautet: \r\n") +
                            e.what(),
                        mtError);
      return;
    }
  }
  Database->SetLoginPrompt(false);

  if (fDatabaseKind == dkOracle)
    // A refused setting is told, and the session works on with the server's defaults.
    for (const char* statement : OracleSessionStatements) {
      try {
        Database->Execute(statement);
      } catch (const std::exception& e) {
        ShowResultMessage(String("Die Sitzungseinstellung \"") + statement +
                              "\" wurde vom Server abgelehnt:\r\n" + e.what(),
                          mtError);
      }
    }

  FillTableLists();

  SetCaption(DatabaseCaption(Database->Connected(), alias, path, Database->IsSQLBased()));
  UpdateControls();
  FillGeneratorList();
}

void TfmMainForm::FillTableLists() {
  TStringList names;
  try {
    Session().GetTableNames(DatabaseName, "", false, false, &names);
  } catch (const std::exception&) {
    // The names read so far are listed; the database is open all the same.
  }
  for (int i = 0; i < names.Count(); ++i) names.SetStrings(i, CapitalizeName(names[i]));
  if (fDatabaseKind == dkOracle)
    for (int i = names.Count() - 1; i >= 0; --i)
      if (names[i].find('.') != String::npos) names.Delete(i);
  names.Sort();
  cbTableNames->Items()->Assign(&names);

  qzMTableList->DisableControls();
  try {
    for (int i = 0; i < names.Count(); ++i) {
      qzMTableList->Append();
      qzMTableList->FieldByName("Checked")->SetAsInteger(0);
      qzMTableList->FieldByName("TableName")->SetAsString(names[i]);
      qzMTableList->FieldByName("RecordCount")->Clear();
      qzMTableList->Post();
    }
    qzMTableList->First();
  } catch (...) {
    qzMTableList->EnableControls();
    throw;
  }
  qzMTableList->EnableControls();

  cbTableNames->SetItemIndex(-1);
  lbTabls->Items()->Assign(cbTableNames->Items());
}

void TfmMainForm::CloseConnection() {
  if (Database->Connected()) Database->Close();
  cbTableNames->Items()->Clear();
  qzMTableList->Close();
  qzMTableList->Open();
}

void TfmMainForm::ShowNoDatabase() {
  SetCaption(MainCaption);
  UpdateControls();
}

void TfmMainForm::mAliasOpenClick(TObject*) {
  String alias;
  {
    TfmSelAlias dialog(nullptr);
    if (dialog.ShowModal() != mrOk) return;
    alias = dialog.SelectedAlias();
  }
  if (!alias.empty()) OpenDatabase(alias, "");
}

void TfmMainForm::mDIBDBOpenClick(TObject* Sender) {
  if (Sender == mDIBDBOpenRemote) {
    String path;
    {
      TfmOpenRemoteDB dialog(nullptr);
      dialog.SetUserName(fUserName);
      if (dialog.ShowModal() != mrOk) return;
      path = dialog.edDBPath->Text();
    }
    if (!path.empty()) OpenDatabase("", path);
    return;
  }
  if (OpenDialogDB->Execute()) OpenDatabase("", OpenDialogDB->FileName());
}

void TfmMainForm::mDCloseDBClick(TObject*) {
  CloseConnection();
  ShowNoDatabase();
}

void TfmMainForm::mDAliasClick(TObject* Sender) {
  for (int i = 0; i < RecentAliasCount; ++i)
    if (Sender == mDAlias[i]) {
      const String alias = fRecentAliases[i];
      if (!alias.empty()) OpenDatabase(alias, "");
      return;
    }
}
