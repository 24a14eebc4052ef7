// The field inspector, built in code.
#include "app/fFieldInspector.h"

IMPLEMENT_CLASS(TfmFieldInspector)

TfmFieldInspector* fmFieldInspector = nullptr;

TfmFieldInspector::TfmFieldInspector(TComponent* AOwner) : TForm(AOwner) {
  SetName("fmFieldInspector");
  SetCaption("FieldInspector");
  SetBorderStyle(bsSizeToolWin);
  SetWidth(356);
  SetHeight(264);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(33);
  Panel1->SetCaption("");
  cbFields = new TComboBox(this);
  cbFields->SetName("cbFields");
  cbFields->SetParent(Panel1);
  cbFields->SetStyle(csDropDownList);
  cbFields->SetBounds(6, 6, 220, 21);
  cbFields->SetOnChange(TNotifyEvent(this, &TfmFieldInspector::cbFieldsChange));
  cbStayOnTop = new TCheckBox(this);
  cbStayOnTop->SetName("cbStayOnTop");
  cbStayOnTop->SetParent(Panel1);
  cbStayOnTop->SetBounds(236, 8, 100, 17);
  cbStayOnTop->SetCaption("Immer Vorne");
  cbStayOnTop->SetOnClick(TNotifyEvent(this, &TfmFieldInspector::cbStayOnTopClick));

  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetParent(this);
  Panel2->SetAlign(alClient);
  Panel2->SetBorderWidth(4);
  Panel2->SetCaption("");
  DBM = new TDBMemo(this);
  DBM->SetName("DBM");
  DBM->SetParent(Panel2);
  DBM->SetAlign(alClient);
}

void TfmFieldInspector::RefreshFields() {
  cbFields->Items()->Clear();
  TDataSource* source = DBM->DataSource();
  TDataSet* result = source ? source->DataSet() : nullptr;
  if (result && result->Active())
    for (int i = 0; i < result->FieldCount(); ++i) cbFields->Items()->Add(result->Fields()->Fields(i)->FieldName());
  DBM->SetDataField("");
  cbFields->SetItemIndex(-1);
}

void TfmFieldInspector::cbFieldsChange(TObject*) {
  const int index = cbFields->ItemIndex();
  DBM->SetDataField(index < 0 ? String() : (*cbFields->Items())[index]);
}

void TfmFieldInspector::cbStayOnTopClick(TObject*) {
  SetFormStyle(cbStayOnTop->Checked() ? fsStayOnTop : fsNormal);
}
