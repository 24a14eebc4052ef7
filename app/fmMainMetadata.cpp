// The main window's metadata file command: the structure of the open database
// read into a snapshot and written to a file the user picks.
#include "app/fmMain.h"

#include "app/uCommonLib.h"
#include "app/uDBStructs.h"
#include "app/uSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The last file written per alias ("" for a database opened by its path).
const char* const MetaDataFileNames = "MetaDataFileNames";

}  // namespace

void TfmMainForm::CreateMetadataCommand() {
  quGetDB = new TQuery(this);
  quGetDB->SetName("quGetDB");
  quGetDB->SetDatabaseName("_DataBase_");
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetName("SaveDialog");
  SaveDialog->SetTitle("Metadaten speichern");
  SaveDialog->SetDefaultExt(".Dat");
  SaveDialog->SetFilter("Metadaten|*.Dat");
  mDMetadaten->SetOnClick(TNotifyEvent(this, &TfmMainForm::mDMetadatenClick));
}

void TfmMainForm::mDMetadatenClick(TObject*) {
  TDBStruct model;
  {
    // However the reading ends, the wait window goes and the query is closed
    // before an error is shown.
    struct TReadingScope {
      TQuery* Query;
      explicit TReadingScope(TQuery* AQuery) : Query(AQuery) {
        ShowWaitMessage("Metadaten erstellen", "Die Metadaten werden gelesen. Bitte warten");
      }
      ~TReadingScope() {
        HideWaitMessage();
        try {
          Query->Close();
        } catch (const std::exception&) {
          // The reading's own error, if any, is the one to show.
        }
      }
    } reading(quGetDB);
    model.LoadFromDatabase(quGetDB);
  }

  const String key = Database->AliasName();
  const String remembered = ReadSetting(MetaDataFileNames, key, "");
  const String folder = ExtractFilePath(remembered);
  SaveDialog->SetFileName(!folder.empty() && DirectoryExists(folder) ? remembered : String());
  if (!SaveDialog->Execute()) return;
  const String file = SaveDialog->FileName();
  model.SaveToFile(file);
  WriteSetting(MetaDataFileNames, key, file);
}
