// The printing system's small controls.
#include "printing/base/qzExtCtrls.h"

#include <cmath>

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSRes.h"

IMPLEMENT_CLASS(TqzPSPaintPanel)
IMPLEMENT_CLASS(TqzPSImageScrollBox)
IMPLEMENT_CLASS(TqzPSBitmapAnimator)
IMPLEMENT_CLASS(TqzPSWarningPane)
IMPLEMENT_CLASS(TqzPSSpinEdit)
IMPLEMENT_CLASS(TqzPSColorCombo)
IMPLEMENT_CLASS(TqzPSColorDialog)
IMPLEMENT_CLASS(TqzPSFontDialog)

// --- paint panel, image box, warning pane -------------------------------------------

TqzPSPaintPanel::TqzPSPaintPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

void TqzPSPaintPanel::Paint() {
  TCustomPanel::Paint();
  if (fOnPaint) fOnPaint(this);
}

TqzPSImageScrollBox::TqzPSImageScrollBox(TComponent* AOwner)
    : TCustomControl(AOwner), fPicture(std::make_unique<TPicture>()) {
  fPicture->SetOnChange(TNotifyEvent(this, &TqzPSImageScrollBox::PictureChanged));
  SetColor(clWindow);
}

TqzPSImageScrollBox::~TqzPSImageScrollBox() = default;

bool TqzPSImageScrollBox::HasPicture() const { return fPicture->Graphic() && !fPicture->Graphic()->Empty(); }

void TqzPSImageScrollBox::SetHintText(const String& Value) {
  if (fHintText == Value) return;
  fHintText = Value;
  Invalidate();
}

void TqzPSImageScrollBox::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (HasPicture()) {
    const int w = fPicture->Width(), h = fPicture->Height();
    const int x = (r.Width() - w) / 2, y = (r.Height() - h) / 2;
    c->StretchDraw(TRect(x, y, x + w, y + h), fPicture->Graphic());
    return;
  }
  c->Brush()->SetStyle(bsClear);
  DrawText(c->Handle(), fHintText, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TqzPSBitmapAnimator::SetState(bool Value) {
  fState = Value;
  SetVisible(Value);
}

TqzPSWarningPane::TqzPSWarningPane(TComponent* AOwner) : TqzPSBitmapAnimator(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
}

void TqzPSWarningPane::SetHint(const String& Value) {
  if (fHint == Value) return;
  fHint = Value;
  Invalidate();
}

void TqzPSWarningPane::ShowWarning(bool Visible, const String& Text) {
  if (!Visible) return SetState(false);
  SetHint(Text);
  if (!State()) SetState(true);
}

void TqzPSWarningPane::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // The warning sign: a yellow triangle with an exclamation mark.
  const int s = std::min(16, std::max(0, r.Height() - 4));
  c->Brush()->SetColor(clYellow);
  c->Pen()->SetColor(clBlack);
  c->Polygon({TPoint(2 + s / 2, 2), TPoint(2 + s, 2 + s), TPoint(2, 2 + s)});
  c->MoveTo(2 + s / 2, 2 + s / 3);
  c->LineTo(2 + s / 2, 2 + s - 4);
  TRect text(r.Left + s + 8, r.Top, r.Right - 2, r.Bottom);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(clInfoText);
  DrawText(c->Handle(), fHint, text, DT_LEFT | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// --- spin edit -------------------------------------------------------------------------

namespace {
constexpr int kButtonWidth = 15;
}

TqzPSSpinEdit::TqzPSSpinEdit(TComponent* AOwner) : TCustomControl(AOwner), fEdit(new TEdit(this)) {
  SetWidth(80);
  SetHeight(21);
  fEdit->SetParent(this);
  fEdit->SetOnKeyDown(TKeyEvent(this, &TqzPSSpinEdit::EditKeyDown));
  fEdit->SetOnKeyPress(TKeyPressEvent(this, &TqzPSSpinEdit::EditKeyPress));
  fEdit->SetOnExit(TNotifyEvent(this, &TqzPSSpinEdit::EditExit));
  fEdit->SetOnChange(TNotifyEvent(this, &TqzPSSpinEdit::EditChange));
  Resize();
  ShowValue(0);
}

TqzPSSpinEdit::~TqzPSSpinEdit() = default;

void TqzPSSpinEdit::Resize() {
  TCustomControl::Resize();
  fEdit->SetBounds(0, 0, std::max(1, Width() - kButtonWidth), Height());
}

TRect TqzPSSpinEdit::ButtonRect(int Button) const {
  const int half = Height() / 2;
  return Button == 0 ? TRect(Width() - kButtonWidth, 0, Width(), half)
                     : TRect(Width() - kButtonWidth, half, Width(), Height());
}

void TqzPSSpinEdit::Paint() {
  for (int b = 0; b < 2; ++b) {
    TRect r = ButtonRect(b);
    DrawFrameControl(Canvas()->Handle(), r, DFC_SCROLL, (b == 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) |
                                                            (fFlat ? DFCS_FLAT : 0u) |
                                                            (ReadOnly() ? DFCS_INACTIVE : 0u));
  }
}

void TqzPSSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  for (int b = 0; b < 2; ++b)
    if (ButtonRect(b).Contains(TPoint(X, Y))) ButtonClick(b);
}

void TqzPSSpinEdit::ButtonClick(int Button) {
  if (!ReadOnly()) SetValue(GetValue() + (Button == 0 ? fIncrement : -fIncrement));
  if (fOnButtonClick) fOnButtonClick(this, Button);
}

void TqzPSSpinEdit::SetValueType(TqzPSSpinValueType Value) {
  if (fValueType == Value) return;
  const double v = GetValue();
  fValueType = Value;
  ShowValue(v);
}

void TqzPSSpinEdit::SetDecimal(int Value) {
  fDecimal = std::clamp(Value, 0, 10);
  ShowValue(GetValue());
}

void TqzPSSpinEdit::SetMinValue(double Value) {
  fMinValue = Value;
  ShowValue(CheckValue(GetValue()));
}

void TqzPSSpinEdit::SetMaxValue(double Value) {
  fMaxValue = Value;
  ShowValue(CheckValue(GetValue()));
}

double TqzPSSpinEdit::CheckValue(double Value) {
  if (!CheckBounds()) return Value;
  return std::clamp(Value, std::min(fMinValue, fMaxValue), std::max(fMinValue, fMaxValue));
}

String TqzPSSpinEdit::Text() const { return fEdit->Text(); }

String TqzPSSpinEdit::GetTextWithoutLegend() const {
  String text = fEdit->Text();
  if (!fLegendText.empty() && text.size() >= fLegendText.size() &&
      text.compare(text.size() - fLegendText.size(), fLegendText.size(), fLegendText) == 0)
    text.erase(text.size() - fLegendText.size());
  return Trim(text);
}

double TqzPSSpinEdit::GetValue() {
  double v = 0;
  const String text = GetTextWithoutLegend();
  if (text.empty() || !TryStrToFloat(text, v) || !std::isfinite(v)) return DefaultValue();
  if (fValueType == svtInteger) v = std::round(v);
  return CheckValue(v);
}

String TqzPSSpinEdit::FormatValue(double Value) const {
  if (fValueType == svtInteger) return IntToStr(Int64(std::llround(Value)));
  return FloatToStrF(Value, TFloatFormat::ffFixed, 18, fDecimal);
}

void TqzPSSpinEdit::ShowValue(double Value) {
  fShowing = true;
  fEdit->SetText(FormatValue(Value) + fLegendText);
  fShowing = false;
}

void TqzPSSpinEdit::SetValue(double Value) {
  if (!std::isfinite(Value)) Value = DefaultValue();
  const String before = fEdit->Text();
  ShowValue(CheckValue(fValueType == svtInteger ? std::round(Value) : Value));
  if (fEdit->Text() != before && fOnChange) fOnChange(this);
}

void TqzPSSpinEdit::SetLegendText(const String& Value) {
  const double v = GetValue();
  fLegendText = Value;
  ShowValue(v);
}

bool TqzPSSpinEdit::ReadOnly() const { return fEdit->ReadOnly(); }
void TqzPSSpinEdit::SetReadOnly(bool Value) {
  fEdit->SetReadOnly(Value);
  Invalidate();
}

void TqzPSSpinEdit::SetFlat(bool Value) {
  fFlat = Value;
  Invalidate();
}

bool TqzPSSpinEdit::IsValidChar(WideChar Key) {
  if (Key == VK_BACK) return true;
  if (Key >= '0' && Key <= '9') return true;
  if (Key == '-') return !CheckBounds() || std::min(fMinValue, fMaxValue) < 0;
  if (fValueType == svtFloat && WideChar(FormatSettings().DecimalSeparator) == Key) return true;
  return false;
}

void TqzPSSpinEdit::EditKeyDown(TObject*, Word& Key, TShiftState) {
  if (ReadOnly()) return;
  double step = 0;
  switch (Key) {
    case VK_UP: step = fIncrement; break;
    case VK_DOWN: step = -fIncrement; break;
    case VK_PRIOR: step = fPageIncrement; break;
    case VK_NEXT: step = -fPageIncrement; break;
    default: return;
  }
  SetValue(GetValue() + step);
  Key = 0;
}

void TqzPSSpinEdit::EditKeyPress(TObject*, WideChar& Key) {
  if (fOnSpinKeyPress) fOnSpinKeyPress(this, Key);
  if (Key == 0) return;
  if (Key == VK_RETURN) {
    SetValue(GetValue());
    Key = 0;
    return;
  }
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
}

void TqzPSSpinEdit::EditExit(TObject*) { SetValue(GetValue()); }

void TqzPSSpinEdit::EditChange(TObject*) {
  if (!fShowing && fOnChange) fOnChange(this);
}

// --- colour combo -----------------------------------------------------------------------

namespace {

struct TNamedColor {
  TColor color;
  const char* name;
};
const TNamedColor kPureColors[] = {
    {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"}, {clOlive, "Olive"},   {clNavy, "Navy"},
    {clPurple, "Purple"}, {clTeal, "Teal"},   {clGray, "Gray"},   {clSilver, "Silver"}, {clRed, "Red"},
    {clLime, "Lime"},   {clYellow, "Yellow"}, {clBlue, "Blue"},   {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},
    {clWhite, "White"}};
constexpr const char* kAuto = "Auto";
constexpr const char* kCustom = "Custom...";
// Items' objects: the colour, with a tag for the automatic and the custom item.
constexpr NativeInt kAutoTag = -1, kCustomTag = -2;

TObject* ColorTag(NativeInt v) { return reinterpret_cast<TObject*>(v); }
NativeInt TagOf(TObject* o) { return reinterpret_cast<NativeInt>(o); }

}  // namespace

TqzPSColorCombo::TqzPSColorCombo(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csOwnerDrawFixed);
  Fill();
}

void TqzPSColorCombo::Fill() {
  fFilling = true;
  Items()->Clear();
  if (fShowAutoColor) Items()->AddObject(kAuto, ColorTag(kAutoTag));
  for (const TNamedColor& c : kPureColors) Items()->AddObject(c.name, ColorTag(NativeInt(c.color)));
  if (fShowCustomColor) Items()->AddObject(kCustom, ColorTag(kCustomTag));
  fFilling = false;
  SetColorValue(fColor);
}

TColor TqzPSColorCombo::ItemColor(int Index) const {
  if (Index < 0 || Index >= Items()->Count()) return fColor;
  const NativeInt tag = TagOf(Items()->Objects(Index));
  return tag == kAutoTag ? fAutoColor : tag == kCustomTag ? fCustomColor : TColor(tag);
}

int TqzPSColorCombo::IndexOfColor(TColor Value) const {
  for (int i = 0; i < Items()->Count(); ++i) {
    const NativeInt tag = TagOf(Items()->Objects(i));
    if (tag >= 0 && TColor(tag) == Value) return i;
  }
  return -1;
}

void TqzPSColorCombo::SetColorTypes(TqzColorType Value) { fColorTypes = Value; }

void TqzPSColorCombo::SetShowColorName(bool Value) {
  fShowColorName = Value;
  Invalidate();
}

void TqzPSColorCombo::SetAutoColor(TColor Value) {
  fAutoColor = Value;
  Invalidate();
}

void TqzPSColorCombo::SetShowAutoColor(bool Value) {
  if (fShowAutoColor == Value) return;
  fShowAutoColor = Value;
  Fill();
}

void TqzPSColorCombo::SetShowCustomColor(bool Value) {
  if (fShowCustomColor == Value) return;
  fShowCustomColor = Value;
  Fill();
}

TColor TqzPSColorCombo::GetColorValue() const { return fColor; }

void TqzPSColorCombo::SetColorValue(TColor Value) {
  fColor = Value;
  int index = fShowAutoColor && Value == fAutoColor ? 0 : IndexOfColor(Value);
  if (index < 0 && fShowCustomColor) {
    fCustomColor = Value;
    index = Items()->Count() - 1;
  }
  fLastIndex = index;
  fFilling = true;
  SetItemIndex(index);
  fFilling = false;
  Invalidate();
}

void TqzPSColorCombo::Change() {
  if (fFilling) return;
  const int index = ItemIndex();
  if (index >= 0 && TagOf(Items()->Objects(index)) == kCustomTag) {
    // The custom item asks for its colour; Cancel goes back to the colour before.
    TqzPSColorDialog* dialog = PSColorDialog();
    dialog->SetColor(fCustomColor);
    if (dialog->Execute()) {
      fCustomColor = dialog->Color();
    } else {
      fFilling = true;
      SetItemIndex(fLastIndex);
      fFilling = false;
      return;
    }
  }
  fColor = ItemColor(index);
  fLastIndex = index;
  TCustomComboBox::Change();
}

void TqzPSColorCombo::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  const bool selected = State.Contains(odSelected);
  c->Brush()->SetColor(selected ? clHighlight : clWindow);
  c->FillRect(Rect);
  if (Index < 0) return;
  TRect swatch(Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + std::max(8, Rect.Height() - 4) * 3 / 2, Rect.Bottom - 2);
  if (!fShowColorName) swatch.Right = Rect.Right - 2;
  c->Brush()->SetColor(ItemColor(Index));
  c->Pen()->SetColor(clWindowText);
  c->Rectangle(swatch);
  if (!fShowColorName) return;
  TRect text(swatch.Right + 4, Rect.Top, Rect.Right, Rect.Bottom);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(selected ? clHighlightText : clWindowText);
  DrawText(c->Handle(), Items()->Strings(Index), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// --- shared dialogs ----------------------------------------------------------------------

namespace {
TqzPSColorDialog* gColorDialog = nullptr;
TqzPSFontDialog* gFontDialog = nullptr;
}  // namespace

TqzPSColorDialog* PSColorDialog() {
  if (!gColorDialog) gColorDialog = new TqzPSColorDialog(nullptr);
  return gColorDialog;
}

TqzPSFontDialog* PSFontDialog() {
  if (!gFontDialog) gFontDialog = new TqzPSFontDialog(nullptr);
  return gFontDialog;
}

void qzExtCtrlsInitialization() {}

void qzExtCtrlsFinalization() {
  delete std::exchange(gColorDialog, nullptr);
  delete std::exchange(gFontDialog, nullptr);
}
