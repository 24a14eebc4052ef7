// The remote path dialog, built in code.
#include "app/fOpenRemoteDB.h"

#include "app/fmMain.h"
#include "app/uSettings.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TfmOpenRemoteDB)

TfmOpenRemoteDB::TfmOpenRemoteDB(TComponent* AOwner) : TForm(AOwner), fUserName(GetWindowsUserName()) {
  SetName("fmOpenRemoteDB");
  SetCaption("Remote Database öffnen");
  SetWidth(527);
  SetHeight(358);
  SetPosition(poScreenCenter);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(8, 8, 200, 13);
  Label1->SetCaption("Pfad der RemoteDatenbank");
  edDBPath = new TEdit(this);
  edDBPath->SetName("edDBPath");
  edDBPath->SetParent(this);
  edDBPath->SetBounds(8, 24, 303, 21);
  edDBPath->SetOnKeyPress(TKeyPressEvent(this, &TfmOpenRemoteDB::edDBPathKeyPress));
  sbOK = new TSpeedButton(this);
  sbOK->SetName("sbOK");
  sbOK->SetParent(this);
  sbOK->SetBounds(318, 22, 95, 25);
  sbOK->SetCaption("&Öffnen");
  sbOK->SetOnClick(TNotifyEvent(this, &TfmOpenRemoteDB::sbOKClick));
  sbCancel = new TSpeedButton(this);
  sbCancel->SetName("sbCancel");
  sbCancel->SetParent(this);
  sbCancel->SetBounds(416, 22, 95, 25);
  sbCancel->SetCaption("&Abbrechen");
  sbCancel->SetOnClick(TNotifyEvent(this, &TfmOpenRemoteDB::sbCancelClick));
  liOld = new TListBox(this);
  liOld->SetName("liOld");
  liOld->SetParent(this);
  liOld->SetBounds(8, 56, 503, 256);
  liOld->SetHint("Zum Auswählen eines Eintrags Doppelklicken.");
  liOld->SetShowHint(true);
  liOld->SetOnDblClick(TNotifyEvent(this, &TfmOpenRemoteDB::liOldDblClick));

  SetOnShow(TNotifyEvent(this, &TfmOpenRemoteDB::FormShow));
}

void TfmOpenRemoteDB::FormShow(TObject*) {
  liOld->Items()->Clear();
  TStringList paths;
  ReadRemotePaths(fUserName, &paths);
  liOld->SetItems(&paths);
}

void TfmOpenRemoteDB::liOldDblClick(TObject*) {
  const int index = liOld->ItemIndex();
  if (index >= 0) edDBPath->SetText((*liOld->Items())[index]);
}

void TfmOpenRemoteDB::edDBPathKeyPress(TObject* Sender, WideChar& Key) {
  if (Key != WideChar(13)) return;
  Key = 0;
  sbOKClick(Sender);
}

void TfmOpenRemoteDB::sbOKClick(TObject*) {
  const String path = edDBPath->Text();
  if (path.empty()) return;
  if (PathHasControlCharacters(path)) {
    ShowMessage(ControlCharacterPathMessage);
    return;
  }
  TStrings* items = liOld->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (AnsiSameText((*items)[i], path)) {
      items->Delete(i);
      break;
    }
  items->Insert(0, path);
  while (items->Count() > MaxRemotePaths) items->Delete(MaxRemotePaths);
  WriteRemotePaths(fUserName, items);
  SetModalResult(mrOk);
}

void TfmOpenRemoteDB::sbCancelClick(TObject*) { SetModalResult(mrCancel); }
