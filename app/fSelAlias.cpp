// The alias dialog, built in code.
#include "app/fSelAlias.h"

#include "platform/db/DBTables.h"

IMPLEMENT_CLASS(TfmSelAlias)

TfmSelAlias::TfmSelAlias(TComponent* AOwner) : TForm(AOwner) {
  SetName("fmSelAlias");
  SetCaption("Alias öffnen");
  SetWidth(219);
  SetHeight(275);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(8, 8, 60, 13);
  Label1->SetCaption("Alias");
  liAlias = new TListBox(this);
  liAlias->SetName("liAlias");
  liAlias->SetParent(this);
  liAlias->SetBounds(8, 24, 195, 180);
  liAlias->SetOnDblClick(TNotifyEvent(this, &TfmSelAlias::sbOKClick));
  sbOK = new TSpeedButton(this);
  sbOK->SetName("sbOK");
  sbOK->SetParent(this);
  sbOK->SetBounds(8, 212, 95, 25);
  sbOK->SetCaption("&Öffnen");
  sbOK->SetOnClick(TNotifyEvent(this, &TfmSelAlias::sbOKClick));
  sbCancel = new TSpeedButton(this);
  sbCancel->SetName("sbCancel");
  sbCancel->SetParent(this);
  sbCancel->SetBounds(108, 212, 95, 25);
  sbCancel->SetCaption("&Abbrechen");
  sbCancel->SetOnClick(TNotifyEvent(this, &TfmSelAlias::sbCancelClick));

  SetOnShow(TNotifyEvent(this, &TfmSelAlias::FormShow));
  SetOnKeyPress(TKeyPressEvent(this, &TfmSelAlias::FormKeyPress));
}

String TfmSelAlias::SelectedAlias() const {
  const int index = liAlias->ItemIndex();
  return index < 0 ? String() : (*liAlias->Items())[index];
}

void TfmSelAlias::FormShow(TObject*) {
  TStringList names;
  Session().GetDatabaseNames(&names);
  const int own = names.IndexOf("_DataBase_");
  if (own >= 0) names.Delete(own);
  liAlias->SetItems(&names);
}

void TfmSelAlias::sbOKClick(TObject*) { SetModalResult(mrOk); }

void TfmSelAlias::sbCancelClick(TObject*) { SetModalResult(mrCancel); }

void TfmSelAlias::FormKeyPress(TObject*, WideChar& Key) {
  if (Key == WideChar(13) && liAlias->ItemIndex() >= 0) SetModalResult(mrOk);
}
