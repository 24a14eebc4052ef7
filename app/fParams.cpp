// The parameter dialog, built in code.
#include "app/fParams.h"

#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TfmParams)

TfmParams* fmParams = nullptr;

TfmParams::TfmParams(TComponent* AOwner)
    : TForm(AOwner),
      fDataController(std::make_unique<TkvDataController>(this)),
      fValues(std::make_unique<TStringList>()) {
  SetName("fmParams");
  SetCaption("Parameter eingeben");
  SetWidth(393);
  SetHeight(396);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);

  for (int item : {ParamItem, ValueItem}) {
    fDataController->AddItem(nullptr);
    fDataController->SetValueTypeClass(item, TkvStringValueType::StaticClass());
  }

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(41);
  Panel1->SetCaption("");
  btSet = new TButton(this);
  btSet->SetName("btSet");
  btSet->SetParent(Panel1);
  btSet->SetBounds(120, 8, 145, 25);
  btSet->SetCaption("Parameter setzen");
  btSet->SetOnClick(TNotifyEvent(this, &TfmParams::btSetClick));

  tlParams = new TqzTreeList(this);
  tlParams->SetName("tlParams");
  tlParams->SetParent(this);
  tlParams->SetAlign(alClient);
  tlParams->SetOptions(TqzTreeListOptions{aoColumnSizing, aoEditing, aoTabs, aoTabThrough});
  tlParamsParam = tlParams->CreateColumn(TqzTreeListColumn::StaticClass());
  tlParamsParam->SetName("tlParamsParam");
  tlParamsParam->SetCaption("Parameter");
  tlParamsParam->SetWidth(183);
  tlParamsParam->SetDisableEditor(true);
  tlParamsValue = tlParams->CreateColumn(TqzTreeListColumn::StaticClass());
  tlParamsValue->SetName("tlParamsValue");
  tlParamsValue->SetCaption("Wert");
  tlParamsValue->SetWidth(200);
}

TfmParams::~TfmParams() = default;

void TfmParams::SetParams(TParams* AParams) {
  fParams = AParams;
  {
    // The rows go through the controller's typed road, straight into its string columns.
    const int count = AParams ? AParams->Count() : 0;
    TkvDataControllerLoader load(fDataController.get(), count);
    for (int i = 0; i < count; ++i) {
      const String name = AParams->Items(i)->Name();
      load.SetString(i, ParamItem, name);
      load.SetString(i, ValueItem, fValues->Values(name));
    }
  }
  ShowRecords();
}

void TfmParams::ShowRecords() {
  tlParams->ClearNodes();
  for (int i = 0; i < fDataController->GetRecordCount(); ++i) {
    TqzTreeListNode* node = tlParams->Add();
    tlParams->SetNodeString(node, ParamItem, VarToStr(fDataController->GetValue(i, ParamItem)));
    tlParams->SetNodeString(node, ValueItem, VarToStr(fDataController->GetValue(i, ValueItem)));
  }
}

void TfmParams::TakeEditedValues() {
  tlParams->HideEditor();
  fDataController->BeginUpdate();
  int i = 0;
  for (TqzTreeListNode* node = tlParams->GetFirstNode(); node && i < fDataController->GetRecordCount();
       node = node->GetNext(), ++i) {
    String text;
    tlParams->GetNodeString(node, ValueItem, text);
    fDataController->SetValue(i, ValueItem, text);
  }
  fDataController->EndUpdate();
}

void TfmParams::btSetClick(TObject*) {
  TakeEditedValues();
  const int count = fDataController->GetRecordCount();
  for (int i = 0; i < count; ++i)
    fValues->SetValues(VarToStr(fDataController->GetValue(i, ParamItem)),
                       VarToStr(fDataController->GetValue(i, ValueItem)));
  if (fParams)
    for (int i = 0; i < count; ++i)
      fParams->ParamByName(VarToStr(fDataController->GetValue(i, ParamItem)))
          ->SetAsString(VarToStr(fDataController->GetValue(i, ValueItem)));
  Close();
}
