// The main window's CSV export and import commands: each marked table of the
// overview to a file of its own in one chosen folder and back, with a log of
// the import, and the SQL result to one file.
#include "app/fmMain.h"

#include "app/uCommonLib.h"
#include "app/uDBLib.h"
#include "platform/rtl/SysUtils.h"

#include <exception>
#include <functional>

namespace {

const char* const NoFileNameNeeded = "Kein Dateiname nötig";
const char* const ExportHeaderQuestion = "Soll die Exportdateien als erste Zeile die Feldnamen enthalten?";
const char* const ExportFinished = "Das Exportieren ist abgeschlossen.";

bool AskYes(const String& Question) {
  return MessageDlg(Question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

// The user's answer to an existing file: Yes deletes it.
bool MayOverwrite(const String& FileName) {
  if (!FileExists(FileName)) return true;
  if (!AskYes("Die Datei " + FileName + " existiert bereits. Soll sie überschrieben werden?")) return false;
  DeleteFile(FileName);
  return true;
}

void RollbackRunning(TDatabase* Database) {
  if (Database->InTransaction()) Database->Rollback();
}

// What an export or import that ends by an error undoes, each step on its
// own, so that the error shows on a window the user can go on working with:
// no table open, no transaction running, no progress window up.
std::function<void()> UndoCsvWalk(TDatabase* Database, TTable* Table) {
  return [Database, Table] {
    try {
      Table->Close();
    } catch (const std::exception&) {
    }
    try {
      RollbackRunning(Database);
    } catch (const std::exception&) {
    }
    HideProgress();
  };
}

}  // namespace

void TfmMainForm::CreateCsvCommands() {
  tbImpExp = new TTable(this);
  tbImpExp->SetName("tbImpExp");
  tbImpExp->SetDatabaseName("_DataBase_");
  tbImpExp->SetAutoCalcFields(false);
  tbImpExp->SetUpdateMode(upWhereKeyOnly);

  liExportErrors = new TListBox(this);
  liExportErrors->SetName("liExportErrors");
  liExportErrors->SetParent(tsTabRecords);
  liExportErrors->SetBounds(0, 0, 749, 57);
  liExportErrors->SetVisible(false);

  sbTUExport->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUExportClick));
  sbTUImport->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUImportClick));
  sbSQLExport->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbSQLExportClick));
}

String TfmMainForm::TableCsvFileName(const String& Folder, const String& TableName) {
  const String name = UpperCase(TableName);
  String safe = name;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool dotOfDots = c == '.' && ((i > 0 && name[i - 1] == '.') || (i + 1 < name.size() && name[i + 1] == '.'));
    if (c == '/' || c == '\\' || c < ' ' || c == 0x7F || dotOfDots) safe[i] = '_';
  }
  return Folder + safe + ".csv";
}

bool TfmMainForm::ChooseCsvFolder(const String& Title, String& Folder) {
  OpenDialog->SetTitle(Title);
  OpenDialog->SetFileName(NoFileNameNeeded);
  if (!OpenDialog->Execute()) return false;
  Folder = ExtractFilePath(OpenDialog->FileName());
  return true;
}

void TfmMainForm::sbTUExportClick(TObject*) {
  {
    TTableListWalk walk(qzMTableList, UndoCsvWalk(Database, tbImpExp));
    String folder;
    if (walk.CountMarked() > 0 && ChooseCsvFolder("Bitte wechseln Sie ins Exportverzeichnis...", folder)) {
      const bool header = AskYes(ExportHeaderQuestion);
      const TListedTableNames catalogue(Database);
      for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next()) {
        if (!walk.IsMarked()) continue;
        RollbackRunning(Database);
        Database->StartTransaction();
        tbImpExp->SetTableName(catalogue.InCapitalsForSql(walk.ListedName()));
        tbImpExp->Open();
        const String file = TableCsvFileName(folder, walk.ListedName());
        if (MayOverwrite(file) && !ExportDataSetToCsv(tbImpExp, file, header, "Export " + file, 0, true))
          ShowResultMessage("Die Datei " + file + " konnte nicht exportiert werden.", mtError);
        tbImpExp->Close();
        Database->Commit();
      }
    }
  }
  RollbackRunning(Database);
  // Also when nothing was marked or the folder dialog was cancelled.
  ShowResultMessage(ExportFinished, mtInformation);
}

void TfmMainForm::sbTUImportClick(TObject*) {
  TStringList errors;
  errors.SetDuplicates(dupIgnore);
  errors.SetSorted(true);
  TStrings* log = liExportErrors->Items();
  {
    TTableListWalk walk(qzMTableList, UndoCsvWalk(Database, tbImpExp));
    const int marked = walk.CountMarked();
    log->Clear();
    String folder;
    bool header = false;
    if (marked > 0) {
      if (!ChooseCsvFolder("Bitte wechseln Sie ins Importverzeichnis...", folder)) return;
      header = AskYes("Enthalten die Importdatei als erste Zeile die Feldnamen?");
    }
    const TListedTableNames catalogue(Database);
    for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next()) {
      if (!walk.IsMarked()) continue;
      const Cardinal start = GetTickCount();
      RollbackRunning(Database);
      if (Database->IsSQLBased()) Database->StartTransaction();
      tbImpExp->Close();
      tbImpExp->SetTableName(catalogue.InCapitalsForSql(walk.ListedName()));
      // The log and the file name keep the name in capitals, also where the
      // table is reached by its catalogue spelling in quotes.
      const String logged = UpperCase(walk.ListedName());
      const String file = TableCsvFileName(folder, logged);
      if (FileExists(file)) {
        errors.Clear();
        tbImpExp->Open();
        const int count = fImportMax ? ImportCsvToTable(tbImpExp, file, header, &errors, "ImportMax " + file)
                                     : ImportCsvToDataSet(tbImpExp, file, header, "Import " + file);
        const Cardinal seconds = (GetTickCount() - start) / 1000;
        log->Add(logged + ": " + IntToStr(count) + " Sätze importiert (" + IntToStr(seconds) +
                 " sek )");
        for (int i = 0; i < errors.Count(); ++i) log->Add(" " + errors[i]);
      } else {
        log->Add(logged + ": Datei nicht gefunden");
      }
      tbImpExp->Close();
      if (Database->InTransaction()) Database->Commit();
    }
  }
  RollbackRunning(Database);
  PreviewReport(qzComponentPrinterLinkExportErrors);
}

void TfmMainForm::sbSQLExportClick(TObject*) {
  // Opening a closed query would run its statement again.
  if (!quSQL->Active()) return;
  OpenDialog->SetTitle("Exporiteren ...");
  OpenDialog->SetFileName("SQLExport.csv");
  if (!OpenDialog->Execute()) return;
  const String file = OpenDialog->FileName();
  const bool header = AskYes(ExportHeaderQuestion);
  if (!MayOverwrite(file)) return;
  bool exported = false;
  {
    const TDisabledControls controls(quSQL);
    exported = ExportDataSetToCsv(quSQL, file, header, "Export ", 0, true);
    quSQL->First();
  }
  if (exported)
    ShowResultMessage(ExportFinished, mtInformation);
  else
    ShowResultMessage("Der Export konnte nicht durchgeführt werden.", mtError);
}
