// The parameter dialog, built in code as its form would be read.
#include "app/fParams.h"

#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TfmParams)

TfmParams* fmParams = nullptr;

TfmParams::TfmParams(TComponent* AOwner) : TForm(AOwner), fValues(std::make_unique<TStringList>()) {
  SetName("fmParams");
  SetCaption("Parameter eingeben");
  SetWidth(393);
  SetHeight(396);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);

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

  // The grid's components are made first and set up while loading, in the
  // order a form reader meets them, so that the grid is laid out once when
  // the loading ends.
  kvG = new TkvGrid(this);
  kvGTV = NewComponent<TkvGridTableView>(this);
  kvGTVParam = NewComponent<TkvGridColumn>(this);
  kvGTVValue = NewComponent<TkvGridColumn>(this);
  kvGL = new TkvGridLevel(this);
  BeginLoading();
  kvG->SetName("kvG");
  kvG->SetParent(this);
  kvG->SetAlign(alClient);
  kvG->LookAndFeel()->SetKind(lfFlat);
  kvGTV->SetName("kvGTV");
  kvGTV->SetParentComponent(kvG);
  kvGTV->NavigatorButtons()->SetConfirmDelete(false);
  kvGTV->OptionsData()->SetCancelOnExit(false);
  kvGTV->OptionsData()->SetDeleting(false);
  kvGTV->OptionsData()->SetDeletingConfirmation(false);
  kvGTV->OptionsData()->SetInserting(false);
  kvGTV->OptionsView()->SetColumnAutoWidth(true);
  kvGTV->OptionsView()->SetGroupByBox(false);
  struct Column {
    TkvGridColumn* column;
    const char* name;
    const char* caption;
    int width;
  };
  for (const Column& c : {Column{kvGTVParam, "kvGTVParam", "Parameter", 183},
                          Column{kvGTVValue, "kvGTVValue", "Wert", 200}}) {
    c.column->SetName(c.name);
    c.column->SetParentComponent(kvGTV);
    c.column->SetCaption(c.caption);
    c.column->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
    c.column->SetWidth(c.width);
    c.column->Options()->SetFiltering(false);
  }
  kvGTVParam->Options()->SetEditing(false);
  kvGTVParam->Options()->SetFocusing(false);
  kvGL->SetName("kvGL");
  kvGL->SetParentComponent(kvG);
  kvGL->SetGridView(kvGTV);
  EndLoading();
}

TfmParams::~TfmParams() = default;

void TfmParams::SetParams(TParams* AParams) {
  fParams = AParams;
  TkvGridDataController* data = kvGTV->GetDataController();
  const int count = AParams ? AParams->Count() : 0;
  const int param = kvGTVParam->Index(), value = kvGTVValue->Index();
  // The rows go through the controller's typed road, straight into its
  // string columns, in one update.
  data->SetRecordCount(0);
  TkvDataControllerLoader load(data, count);
  for (int i = 0; i < count; ++i) {
    const String name = AParams->Items(i)->Name();
    load.SetString(i, param, name);
    load.SetString(i, value, fValues->Values(name));
  }
}

// What is still being typed into "Wert" reaches the record, and the record
// its data controller.
void TfmParams::TakeEditedValue() {
  if (TkvGridEditingController* editing = kvGTV->EditingController())
    if (editing->IsEditing()) editing->HideEdit(true);
  TkvGridDataController* data = kvGTV->GetDataController();
  if (data->IsEditing()) data->Post();
}

void TfmParams::btSetClick(TObject*) {
  TakeEditedValue();
  TkvGridDataController* data = kvGTV->GetDataController();
  const int param = kvGTVParam->Index(), value = kvGTVValue->Index();
  const int count = data->GetRecordCount();
  for (int i = 0; i < count; ++i)
    fValues->SetValues(VarToStr(data->GetValue(i, param)), VarToStr(data->GetValue(i, value)));
  if (fParams)
    for (int i = 0; i < count; ++i)
      fParams->ParamByName(VarToStr(data->GetValue(i, param)))->SetAsString(VarToStr(data->GetValue(i, value)));
  Close();
}
