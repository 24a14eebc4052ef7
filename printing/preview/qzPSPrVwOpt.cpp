// The preview's options dialog.
#include "printing/preview/qzPSPrVwOpt.h"

#include <memory>

#include "platform/gui/SysServices.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TqzfmOptions)

int qzPreviewOptionsDlgHelpContext = 0;

namespace {

// Every unit the preview knows, in the order of their values.
const char* const kUnitNames[] = {"Default", "Inches", "Millimeters", "Centimeters", "Points", "Picas"};

}  // namespace

TqzfmOptions::TqzfmOptions(TComponent* AOwner) : TCustomqzPSForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetClientWidth(340);
  SetClientHeight(296);
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 6, 6, 328, 250);
  tshGeneral = new TTabSheet(this);
  tshGeneral->SetName("tshGeneral");
  tshGeneral->SetPageControl(PageControl1);
  gbxShow = PlaceControl<TGroupBox>(this, tshGeneral, "gbxShow", 6, 4, 308, 82);
  chbxShowMargins = PlaceControl<TCheckBox>(this, gbxShow, "chbxShowMargins", 10, 16, 280, 18);
  chbxShowMarginsHints = PlaceControl<TCheckBox>(this, gbxShow, "chbxShowMarginsHints", 10, 36, 280, 18);
  chbxShowMarginsHintsWhileDragging = PlaceControl<TCheckBox>(this, gbxShow, "chbxShowMarginsHintsWhileDragging", 10, 56, 280, 18);
  gbxZoomOpt = PlaceControl<TGroupBox>(this, tshGeneral, "gbxZoomOpt", 6, 90, 308, 56);
  lblZoomStep = PlaceControl<TLabel>(this, gbxZoomOpt, "lblZoomStep", 10, 20, 80, 13);
  bvlZoomStepHolder = PlaceControl<TBevel>(this, gbxZoomOpt, "bvlZoomStepHolder", 96, 16, 64, 21);
  bvlZoomStepHolder->SetVisible(false);
  chbxZoomOnRoll = PlaceControl<TCheckBox>(this, gbxZoomOpt, "chbxZoomOnRoll", 10, 38, 280, 16);
  gbxMeasurementUnits = PlaceControl<TGroupBox>(this, tshGeneral, "gbxMeasurementUnits", 6, 150, 308, 32);
  lblMeasurementUnits = PlaceControl<TLabel>(this, gbxMeasurementUnits, "lblMeasurementUnits", 10, 12, 110, 13);
  cbxMeasurementUnits = PlaceControl<TComboBox>(this, gbxMeasurementUnits, "cbxMeasurementUnits", 150, 8, 150, 21);
  cbxMeasurementUnits->SetStyle(csDropDownList);
  gbxMarginsColor = PlaceControl<TGroupBox>(this, tshGeneral, "gbxMarginsColor", 6, 186, 308, 32);
  lblMarginsColor = PlaceControl<TLabel>(this, gbxMarginsColor, "lblMarginsColor", 10, 12, 110, 13);
  bvlMarginColorHolder = PlaceControl<TBevel>(this, gbxMarginsColor, "bvlMarginColorHolder", 150, 8, 150, 21);
  bvlMarginColorHolder->SetVisible(false);
  btnOk = PlaceControl<TButton>(this, this, "btnOk", 100, 264, 75, 25);
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 180, 264, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, this, "btnHelp", 260, 264, 75, 25);
  for (TCheckBox* c : {chbxShowMargins, chbxShowMarginsHints, chbxShowMarginsHintsWhileDragging, chbxZoomOnRoll})
    c->SetOnClick(TNotifyEvent(this, &TqzfmOptions::FormChanged));
  cbxMeasurementUnits->SetOnChange(TNotifyEvent(this, &TqzfmOptions::FormChanged));
  lblMeasurementUnits->SetOnClick(TNotifyEvent(this, &TqzfmOptions::lblMeasurementUnitsClick));
  lblMarginsColor->SetOnClick(TNotifyEvent(this, &TqzfmOptions::lblMarginsColorClick));
  lblZoomStep->SetOnClick(TNotifyEvent(this, &TqzfmOptions::lblZoomStepClick));
  CreateControls();
  LoadStrings();
}

void TqzfmOptions::CreateControls() {
  ccbxMarginColor = new TqzPSColorCombo(this);
  ccbxMarginColor->SetName("ccbxMarginColor");
  ccbxMarginColor->SetParent(gbxMarginsColor);
  ccbxMarginColor->SetBoundsRect(bvlMarginColorHolder->BoundsRect());
  ccbxMarginColor->SetShowColorName(true);
  ccbxMarginColor->SetColorTypes(ctPure);
  ccbxMarginColor->SetShowAutoColor(true);
  ccbxMarginColor->SetAutoColor(clWindowText);
  ccbxMarginColor->SetShowCustomColor(false);
  ccbxMarginColor->SetOnChange(TNotifyEvent(this, &TqzfmOptions::FormChanged));
  lblMarginsColor->SetFocusControl(ccbxMarginColor);
  seZoomStep = new TqzPSSpinEdit(this);
  seZoomStep->SetName("seZoomStep");
  seZoomStep->SetParent(gbxZoomOpt);
  seZoomStep->SetBoundsRect(bvlZoomStepHolder->BoundsRect());
  seZoomStep->SetMaxValue(20);
  seZoomStep->SetMinValue(1);
  seZoomStep->SetDefaultValue();
  seZoomStep->SetLegendText("%");
  seZoomStep->SetOnChange(TNotifyEvent(this, &TqzfmOptions::FormChanged));
  lblZoomStep->SetFocusControl(seZoomStep);
}

void TqzfmOptions::LoadStrings() {
  SetCaption("Options");
  gbxShow->SetCaption(" &Show ");
  tshGeneral->SetCaption(StripAccelerators("&General"));
  lblMeasurementUnits->SetCaption("Measurement &Units:");
  cbxMeasurementUnits->Items()->Clear();
  for (const char* name : kUnitNames) cbxMeasurementUnits->Items()->Add(name);
  chbxShowMargins->SetCaption("&Margins ");
  chbxShowMarginsHints->SetCaption("Margins &Hints");
  chbxShowMarginsHintsWhileDragging->SetCaption("Margins Hints While &Dragging");
  lblMarginsColor->SetCaption("Margins &Color:");
  gbxZoomOpt->SetCaption(" Zoom &Parameters ");
  chbxZoomOnRoll->SetCaption("&Zoom on roll with IntelliMouse");
  lblZoomStep->SetCaption("Zoom Ste&p:");
  btnOk->SetCaption("OK");
  btnCancel->SetCaption("Cancel");
  btnHelp->SetCaption("&Help");
}

void TqzfmOptions::LoadControls(const TqzPreviewOptionsDlgData& Data) {
  fModified = false;
  fLoading = true;
  try {
    chbxShowMargins->SetChecked(Data.ShowMargins);
    chbxShowMarginsHints->SetChecked(Data.ShowMarginHints);
    chbxShowMarginsHintsWhileDragging->SetChecked(Data.ShowMarginHintsWhileDragging);
    chbxZoomOnRoll->SetChecked(Data.ZoomOnMouseRoll);
    cbxMeasurementUnits->SetItemIndex(int(Data.MeasurementUnits));
    ccbxMarginColor->SetColorValue(Data.MarginColor);
    seZoomStep->SetValue(Data.ZoomStep);
  } catch (...) {
    fLoading = false;
    throw;
  }
  fLoading = false;
}

void TqzfmOptions::UpdateControls() { chbxZoomOnRoll->SetEnabled(GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0); }

void TqzfmOptions::FormChanged(TObject*) {
  if (fLoading) return;
  fModified = true;
  UpdateControls();
}

void TqzfmOptions::lblMeasurementUnitsClick(TObject*) {
  if (cbxMeasurementUnits->CanFocus()) cbxMeasurementUnits->SetFocus();
  cbxMeasurementUnits->SetDroppedDown(true);
}
void TqzfmOptions::lblMarginsColorClick(TObject*) {
  if (ccbxMarginColor->CanFocus()) ccbxMarginColor->SetFocus();
  ccbxMarginColor->SetDroppedDown(true);
}
void TqzfmOptions::lblZoomStepClick(TObject*) {
  if (seZoomStep->Edit()->CanFocus()) seZoomStep->Edit()->SetFocus();
}

bool TqzfmOptions::Execute(TqzPreviewOptionsDlgData& Data) {
  LoadControls(Data);
  const bool help = qzPreviewOptionsDlgHelpContext != 0;
  btnHelp->SetVisible(help);
  if (!help) {
    btnCancel->SetLeft(btnHelp->Left());
    btnOk->SetLeft(btnHelp->Left() - 80);
  }
  UpdateControls();
  const bool ok = ShowModal() == mrOk && fModified;
  if (!ok) return false;
  // A unit the list does not name (none chosen) keeps the caller's unit.
  const int units = cbxMeasurementUnits->ItemIndex();
  if (units >= pmuDefault && units <= pmuPicas) Data.MeasurementUnits = TqzPreviewMeasurementUnits(units);
  Data.MarginColor = ccbxMarginColor->GetColorValue();
  Data.ZoomStep = seZoomStep->GetAsInteger();
  Data.ShowMargins = chbxShowMargins->Checked();
  Data.ShowMarginHints = chbxShowMarginsHints->Checked();
  Data.ShowMarginHintsWhileDragging = chbxShowMarginsHintsWhileDragging->Checked();
  Data.ZoomOnMouseRoll = chbxZoomOnRoll->Checked();
  return true;
}

bool ShowPreviewOptionsDialog(TqzPreviewOptionsDlgData& Data) {
  std::unique_ptr<TqzfmOptions> dialog(new TqzfmOptions(nullptr));
  TqzPreviewOptionsDlgData copy = Data;
  const bool ok = dialog->Execute(copy);
  if (ok) Data = copy;
  return ok;
}
