// The page number format dialog and its value edit.
#include "printing/styles/qzfmPNFmt.h"

#include <cmath>
#include <cstring>

#include "foundation/kvClasses.h"
#include "printing/base/qzPSUtl.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzPSDlgLayout.h"

static const char* const sqzPNFmtCaption = "Page Number Format";
static const char* const sqzPNFmtOK = "OK";
static const char* const sqzPNFmtCancel = "Cancel";
static const char* const sqzPNFmtHelp = "&Help";
static const char* const sqzPNFmtDefault = "&Default...";
static const char* const sqzPNFmtNumberFormat = "Number &Format:";
static const char* const sqzPNFmtPageNumbering = "Page Numbering";
static const char* const sqzPNFmtContinue = "&Continue from Previous Section";
static const char* const sqzPNFmtStartAt = "Start &At:";
static const char* const sqzPNFmtChangeDefault = "Do you want to change the default Page numbering format to match ";

int qzPageNumberFormatDlgHelpContext = 0;

// --- the value edit ------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPSValueEdit)

TqzPSValueEdit::TqzPSValueEdit(TComponent* AOwner) : TqzPSSpinEdit(AOwner) { SetMinValue(1); }

void TqzPSValueEdit::SetIntValueType(TqzIntValueType Value) {
  if (fIntValueType == Value) return;
  // An empty edit (numbering goes on from the previous section) stays empty.
  const bool empty = GetTextWithoutLegend().empty();
  const int number = GetAsInteger();
  fIntValueType = Value;
  if (!empty) SetValue(number);
}

bool TqzPSValueEdit::IsValidChar(WideChar Key) {
  if (ValueType() != svtInteger) return TqzPSSpinEdit::IsValidChar(Key);
  switch (fIntValueType) {
    case ivtDecimal: return Key != '-' && TqzPSSpinEdit::IsValidChar(Key);
    case ivtLiteral: return Key >= 'a' && Key <= 'z';
    case ivtCapitalLiteral: return Key >= 'A' && Key <= 'Z';
    case ivtRoman: return Key < 128 && Key && std::strchr("cdilmxv", char(Key));
    case ivtCapitalRoman: return Key < 128 && Key && std::strchr("CDILMXV", char(Key));
  }
  return false;
}

double TqzPSValueEdit::GetValue() {
  if (!IsLetterNotation()) return TqzPSSpinEdit::GetValue();
  const String text = GetTextWithoutLegend();
  if (text.empty()) return 1;
  try {
    const bool letters = fIntValueType == ivtLiteral || fIntValueType == ivtCapitalLiteral;
    return CheckValue(letters ? LettersToInt(text) : RomanToInt(text));
  } catch (const EConvertError&) {
    return DefaultValue();
  }
}

String TqzPSValueEdit::FormatValue(double Value) const {
  if (!IsLetterNotation()) return TqzPSSpinEdit::FormatValue(Value);
  const int n = int(std::lround(Value));
  const bool upper = fIntValueType == ivtCapitalLiteral || fIntValueType == ivtCapitalRoman;
  return fIntValueType == ivtLiteral || fIntValueType == ivtCapitalLiteral ? IntToLetters(n, upper)
                                                                          : IntToRoman(n, upper);
}

// --- the dialog ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzfmPageNumberFormat)

TqzfmPageNumberFormat::TqzfmPageNumberFormat(TComponent* AOwner) : TCustomqzPSForm(AOwner) {
  SetName("fmPageNumberFormat");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(170);
  lblPageNumberingFormat = PlaceControl<TLabel>(this, "lblPageNumberingFormat", 8, 12, 90, 16);
  cbxPageNumberingFormat = PlaceControl<TComboBox>(this, "cbxPageNumberingFormat", 104, 8, 218, 22);
  cbxPageNumberingFormat->SetStyle(csDropDownList);
  lblPageNumbering = PlaceControl<TLabel>(this, "lblPageNumbering", 8, 44, 90, 16);
  bvlPageNumbering = PlaceControl<TBevel>(this, "bvlPageNumbering", 104, 51, 218, 2);
  rbtnContinueFromPrevSection = PlaceControl<TRadioButton>(this, "rbtnContinueFromPrevSection", 16, 64, 300, 20);
  rbtnStartAt = PlaceControl<TRadioButton>(this, "rbtnStartAt", 16, 92, 90, 20);
  sePageIndex = PlaceControl<TqzPSValueEdit>(this, "sePageIndex", 110, 90, 90, 22);
  sePageIndex->SetMinValue(1);
  sePageIndex->SetMaxValue(10000);
  sePageIndex->SetValue(1);
  btnDefault = PlaceControl<TButton>(this, "btnDefault", 8, 136, 75, 25);
  btnOK = PlaceControl<TButton>(this, "btnOK", 88, 136, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, "btnCancel", 168, 136, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 248, 136, 75, 25);

  SetCaption(LoadLocalizedResString(sqzPNFmtCaption));
  btnOK->SetCaption(LoadLocalizedResString(sqzPNFmtOK));
  btnCancel->SetCaption(LoadLocalizedResString(sqzPNFmtCancel));
  btnHelp->SetCaption(LoadLocalizedResString(sqzPNFmtHelp));
  btnDefault->SetCaption(LoadLocalizedResString(sqzPNFmtDefault));
  lblPageNumberingFormat->SetCaption(LoadLocalizedResString(sqzPNFmtNumberFormat));
  lblPageNumberingFormat->SetFocusControl(cbxPageNumberingFormat);
  lblPageNumbering->SetCaption(LoadLocalizedResString(sqzPNFmtPageNumbering));
  lblPageNumbering->SetAutoSize(true);
  const int bevelRight = bvlPageNumbering->Left() + bvlPageNumbering->Width();
  bvlPageNumbering->SetLeft(lblPageNumbering->Left() + lblPageNumbering->Width() + 10);
  bvlPageNumbering->SetWidth(bevelRight - bvlPageNumbering->Left());
  rbtnContinueFromPrevSection->SetCaption(LoadLocalizedResString(sqzPNFmtContinue));
  rbtnStartAt->SetCaption(LoadLocalizedResString(sqzPNFmtStartAt));
  HelpContext = qzPageNumberFormatDlgHelpContext;

  cbxPageNumberingFormat->SetOnChange(TNotifyEvent(this, &TqzfmPageNumberFormat::FormatChange));
  rbtnStartAt->SetOnClick(TNotifyEvent(this, &TqzfmPageNumberFormat::StartAtClick));
  rbtnContinueFromPrevSection->SetOnClick(TNotifyEvent(this, &TqzfmPageNumberFormat::ContinueClick));
  sePageIndex->SetOnChange(TNotifyEvent(this, &TqzfmPageNumberFormat::PageIndexChange));
  sePageIndex->Edit()->SetOnExit(TNotifyEvent(this, &TqzfmPageNumberFormat::PageIndexExit));
  btnDefault->SetOnClick(TNotifyEvent(this, &TqzfmPageNumberFormat::DefaultClick));
  lblPageNumberingFormat->SetOnClick(TNotifyEvent(this, &TqzfmPageNumberFormat::FormatLabelClick));
  SetOnCloseQuery(TCloseQueryEvent(this, &TqzfmPageNumberFormat::FormCloseQuery));
}

void TqzfmPageNumberFormat::LoadControls() {
  fUpdating = true;
  try {
    cbxPageNumberingFormat->Items()->Clear();
    if (Data.PageNumberFormats) cbxPageNumberingFormat->Items()->AddStrings(Data.PageNumberFormats);
    cbxPageNumberingFormat->SetItemIndex(int(Data.PageNumberFormat));
    rbtnContinueFromPrevSection->SetEnabled(Data.AllowContinue);
    rbtnContinueFromPrevSection->SetChecked(Data.ContinueFromPrevSection);
    rbtnStartAt->SetChecked(!Data.ContinueFromPrevSection);
    sePageIndex->SetIntValueType(TqzIntValueType(Data.PageNumberFormat));
    if (Data.AllowContinue && Data.ContinueFromPrevSection) sePageIndex->Edit()->SetText("");
    else sePageIndex->SetValue(Data.StartPageIndex);
  } catch (...) {
    fUpdating = false;
    throw;
  }
  fUpdating = false;
}

bool TqzfmPageNumberFormat::Execute() {
  ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);
  LoadControls();
  fModified = false;
  return ShowModal() == mrOk && fModified;
}

void TqzfmPageNumberFormat::SetContinue(bool Value) {
  if (Data.ContinueFromPrevSection == Value) return;
  Data.ContinueFromPrevSection = Value;
  fUpdating = true;
  (Value ? rbtnContinueFromPrevSection : rbtnStartAt)->SetChecked(true);
  if (Value) sePageIndex->Edit()->SetText("");
  else sePageIndex->SetValue(1);
  fUpdating = false;
}

void TqzfmPageNumberFormat::FormatChange(TObject*) {
  if (fUpdating) return;
  const int index = cbxPageNumberingFormat->ItemIndex();
  if (index < 0 || index > int(pnfUpperRoman)) return;
  fUpdating = true;
  sePageIndex->SetIntValueType(TqzIntValueType(index));
  fUpdating = false;
  Data.PageNumberFormat = TqzPageNumberFormat(index);
  fModified = true;
}

void TqzfmPageNumberFormat::StartAtClick(TObject*) {
  if (fUpdating) return;
  SetContinue(false);
  if (sePageIndex->Edit()->CanFocus()) sePageIndex->Edit()->SetFocus();
  fModified = true;
}

void TqzfmPageNumberFormat::ContinueClick(TObject*) {
  if (fUpdating) return;
  SetContinue(true);
  fModified = true;
}

void TqzfmPageNumberFormat::PageIndexChange(TObject*) {
  if (fUpdating) return;
  fUpdating = true;
  rbtnStartAt->SetChecked(true);
  fUpdating = false;
  Data.ContinueFromPrevSection = false;
  fModified = true;
}

void TqzfmPageNumberFormat::PageIndexExit(TObject*) {
  sePageIndex->SetValue(sePageIndex->GetValue());
  Data.StartPageIndex = sePageIndex->GetAsInteger();
}

void TqzfmPageNumberFormat::FormCloseQuery(TObject*, bool&) {
  // A number typed and confirmed with Enter never left the edit.
  if (ModalResult() == mrOk && !Data.ContinueFromPrevSection) Data.StartPageIndex = sePageIndex->GetAsInteger();
}

void TqzfmPageNumberFormat::DefaultClick(TObject*) {
  if (MessageQuestion(LoadLocalizedResString(sqzPNFmtChangeDefault) + "\"" + cbxPageNumberingFormat->Text() +
                      "\" ?")) {
    Data.SetAsDefault = true;
    fModified = true;
  }
}

void TqzfmPageNumberFormat::FormatLabelClick(TObject*) {
  if (!cbxPageNumberingFormat->CanFocus()) return;
  cbxPageNumberingFormat->SetFocus();
  cbxPageNumberingFormat->SetDroppedDown(true);
}

bool ShowPageNumberFormatDialog(TqzPageNumberFormatsDlgData& AData) {
  if (!AData.PageNumberFormats) return false;
  TqzfmPageNumberFormat dialog(nullptr);
  dialog.Data.AllowContinue = AData.AllowContinue;
  dialog.Data.ContinueFromPrevSection = AData.ContinueFromPrevSection;
  dialog.Data.PageNumberFormats = AData.PageNumberFormats;
  dialog.Data.PageNumberFormat = AData.PageNumberFormat;
  dialog.Data.StartPageIndex = AData.StartPageIndex;
  dialog.btnDefault->SetVisible(AData.ShowDefaultButton);
  if (AData.HelpContext) dialog.HelpContext = AData.HelpContext;
  if (!dialog.Execute()) return false;
  AData.PageNumberFormat = dialog.Data.PageNumberFormat;
  AData.ContinueFromPrevSection = dialog.Data.ContinueFromPrevSection;
  AData.StartPageIndex = dialog.Data.StartPageIndex;
  AData.SetAsDefault = dialog.Data.SetAsDefault;
  return true;
}

static bool LinkPageNumberFormats(TBaseqzReportLink* Link) {
  if (!Link) return false;
  TqzPageNumberFormatsDlgData data;
  data.PageNumberFormats = PageNumberFormatSamples();
  data.PageNumberFormat = Link->PageNumberFormat();
  data.StartPageIndex = Link->StartPageIndex();
  data.AllowContinue = Link->GetAllowContinueFromPrevSection();
  data.ContinueFromPrevSection = Link->GetContinueFromPrevSection();
  data.ShowDefaultButton = true;
  if (!ShowPageNumberFormatDialog(data)) return false;
  if (data.SetAsDefault && Link->ComponentPrinter())
    Link->ComponentPrinter()->SetPageNumberFormat(data.PageNumberFormat);
  Link->SetPageNumberFormat(data.PageNumberFormat);
  Link->SetStartPageIndex(data.StartPageIndex);
  if (data.AllowContinue) Link->SetContinueFromPrevSection(data.ContinueFromPrevSection);
  return true;
}

void qzfmPNFmtInitialization() { PSInstalledServices().PageNumberFormatsDialog = LinkPageNumberFormats; }

void qzfmPNFmtFinalization() {
  if (PSInstalledServices().PageNumberFormatsDialog == LinkPageNumberFormats)
    PSInstalledServices().PageNumberFormatsDialog = nullptr;
}
