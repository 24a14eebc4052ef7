// The calculator and the calculator editor: the button table and layout, the
// metrics that scale the grid, painting through the look-and-feel painters,
// mouse and key presses, the arithmetic on extended floats, the number texts,
// the editor's settings and control, the filter helper and the registration.
#include "editors/more/kvCalc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editors/kvEditConsts.h"
#include "foundation/kvClasses.h"
#include "foundation/kvVariants.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomCalculator)
IMPLEMENT_CLASS(TkvCalculator)
IMPLEMENT_CLASS(TkvPopupCalculator)
IMPLEMENT_CLASS(TkvCalcEditPropertiesValues)
IMPLEMENT_CLASS(TkvCustomCalcEditProperties)
IMPLEMENT_CLASS(TkvCalcEditProperties)
IMPLEMENT_CLASS(TkvCustomCalcEdit)
IMPLEMENT_CLASS(TkvCalcEdit)
IMPLEMENT_CLASS(TkvFilterCalcEditHelper)

namespace {

struct TButtonDefinition {
  const char* Caption;
  TColor TextColor;
};

// In TkvCalcButtonId order; the decimal button's caption is the locale's separator.
const TButtonDefinition kButtons[kvCalcButtonCount] = {
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},  {"MC", clRed},   {"MR", clRed},   {"MS", clRed},
    {"M+", clRed},      {"0", clBlue},    {"1", clBlue},    {"2", clBlue},   {"3", clBlue},   {"4", clBlue},
    {"5", clBlue},      {"6", clBlue},    {"7", clBlue},    {"8", clBlue},   {"9", clBlue},   {"+/-", clBlue},
    {"", clBlue},       {"/", clRed},     {"*", clRed},     {"-", clRed},    {"+", clRed},    {"sqrt", clNavy},
    {"%", clNavy},      {"1/x", clNavy},  {"=", clRed},
};

// The memory column and the main block, rows 1 to 4.
const TkvCalcButtonId kMemoryColumn[4] = {cbtMemClear, cbtMemRecall, cbtMemStore, cbtMemAdd};
const TkvCalcButtonId kMainBlock[4][5] = {
    {cbtDigit7, cbtDigit8, cbtDigit9, cbtDivide, cbtSqrt},
    {cbtDigit4, cbtDigit5, cbtDigit6, cbtMultiply, cbtPercent},
    {cbtDigit1, cbtDigit2, cbtDigit3, cbtSubtract, cbtReciprocal},
    {cbtDigit0, cbtNegate, cbtDecimal, cbtAdd, cbtEquals},
};

bool IsTwoOperandOperation(TkvCalcButtonId AButton) {
  return AButton == cbtDivide || AButton == cbtMultiply || AButton == cbtSubtract || AButton == cbtAdd;
}

String DecimalSeparatorText() { return String(1, FormatSettings().DecimalSeparator); }

// The value's decimal digits rounded to APrecision significant ones, halves
// away from zero (trailing zeros kept), and its decimal exponent (1234.5:
// "12345", 3). The expansion is taken far past the extended type's precision,
// so that only a true half rounds up at the cut.
void DecimalDigits(Extended AValue, int APrecision, String& ADigits, int& AExponent) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.40Le", std::fabs(AValue));
  const char* e = std::strchr(buffer, 'e');
  String all;
  for (const char* c = buffer; c != e; ++c)
    if (*c >= '0' && *c <= '9') all += *c;
  AExponent = e ? std::atoi(e + 1) : 0;
  const size_t keep = static_cast<size_t>(APrecision);
  ADigits = all.substr(0, keep);
  if (all.size() > keep && all[keep] >= '5') {
    size_t i = ADigits.size();
    while (i > 0 && ADigits[i - 1] == '9') ADigits[--i] = '0';
    if (i == 0) {
      ADigits.insert(ADigits.begin(), '1');
      ADigits.pop_back();
      ++AExponent;
    } else {
      ++ADigits[i - 1];
    }
  }
}

}  // namespace

String CalcGeneralText(Extended AValue, int APrecision) {
  if (AValue == 0) return "0";
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  APrecision = std::clamp(APrecision, 1, 18);
  String digits;
  int exponent = 0;
  DecimalDigits(AValue, APrecision, digits, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const String sep = DecimalSeparatorText();
  String text = AValue < 0 ? "-" : "";
  const int before = exponent + 1;  // digits before the separator
  if (before >= -3 && before <= APrecision) {
    if (before <= 0) {
      text += "0" + sep + String(static_cast<size_t>(-before), '0') + digits;
    } else {
      const size_t whole = static_cast<size_t>(before);
      if (digits.size() <= whole)
        text += digits + String(whole - digits.size(), '0');
      else
        text += digits.substr(0, whole) + sep + digits.substr(whole);
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += sep + digits.substr(1);
  return text + "E" + (exponent < 0 ? "-" : "") + IntToStr(std::abs(exponent));
}

String CalcScientificText(Extended AValue, int APrecision) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  APrecision = std::clamp(APrecision, 1, 18);
  String digits;
  int exponent = 0;
  DecimalDigits(AValue, APrecision, digits, exponent);
  if (AValue == 0) exponent = 0;
  String text = AValue < 0 ? "-" : "";
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += DecimalSeparatorText() + digits.substr(1);
  return text + "E" + (exponent < 0 ? "-" : "+") + IntToStr(std::abs(exponent));
}

// ---------------------------------------------------------------------------
// Calculator
// ---------------------------------------------------------------------------

TkvCustomCalculator::TkvCustomCalculator(TComponent* AOwner) : TkvControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csOpaque} - TControlStyle{csDoubleClicks});
  SetBounds(Left(), Top(), 198, 131);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
  SetKeys(TkvKeys{kAll, kArrows, kChars, kTab});
  LayoutButtons();
}

template <class F>
void TkvCustomCalculator::Guarded(F&& AAction) {
  try {
    AAction();
  } catch (...) {
    // A handler or the host failed: no button stays held, and the failure is
    // reported as every other one of the message loop.
    StopPressTracking();
    fMousePressedButton = cbtNone;
    ReleaseButton(fKeyPressedButton);
    Application->HandleException(this);
  }
}

void TkvCustomCalculator::SetFontFollowsSize(bool Value) {
  if (fFontFollowsSize == Value) return;
  fFontFollowsSize = Value;
  if (const TNotifyEvent& changed = Font()->OnChange()) changed(Font());
}

void TkvCustomCalculator::SetCalcBorderStyle(TBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkvCustomCalculator::SetShowFocusRect(bool Value) {
  if (fShowFocusRect == Value) return;
  fShowFocusRect = Value;
  InvalidateButton(cbtEquals);
}

void TkvCustomCalculator::CreateParams(TCreateParams& Params) {
  TkvControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Two quick clicks are two presses.
  Params.WindowClassStyle &= ~CS_DBLCLKS;
  Params.Style &= ~WS_BORDER;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  if (!fIsPopup && fBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TkvCustomCalculator::SetEnabled(bool Value) {
  TkvControl::SetEnabled(Value);
  Invalidate();
}

TkvLookAndFeelPainterClass TkvCustomCalculator::GetButtonPainter() { return TkvStandardLookAndFeelPainter::Painter(); }

void TkvCustomCalculator::RequestClose(TObject* Sender, TkvPopupCloseReason AReason) {
  if (fOnCloseRequest) fOnCloseRequest(Sender, AReason);
}

// Metrics and layout ----------------------------------------------------------

void TkvCustomCalculator::CalculateMetrics(Integer AWidth, Integer AHeight) {
  if (fFontFollowsSize) {
    const Integer target = std::min(MulDiv(AWidth, 131, 198), AHeight);
    auto height = [](Integer b) { return 5 * b + 6 * MulDiv(b, 3, 22); };
    Integer b = 22;
    while (std::abs(height(b + 1) - target) < std::abs(height(b) - target)) ++b;
    fButtonHeight = b;
  } else {
    fButtonHeight = 2 * KvCanvas()->GetTextLineHeight(Font());
  }
  fButtonWidth = MulDiv(fButtonHeight, 28, 22);
  fHorzGap = MulDiv(fButtonHeight, 3, 22);
  fVertGap = fHorzGap;
  fWideButtonWidth = MulDiv(fButtonWidth, 17, 10);
  fButtonFontSize = MulDiv(fButtonHeight, 8, 22);
  fCalcHeight = 5 * fButtonHeight + 6 * fVertGap;
  fCalcWidth = 6 * fButtonWidth + 8 * fHorzGap + 4;
  LayoutButtons();
}

void TkvCustomCalculator::LayoutButtons() {
  for (int i = 0; i < kvCalcButtonCount; ++i) {
    TkvCalcButtonInfo& b = fButtons[static_cast<size_t>(i)];
    b.Kind = static_cast<TkvCalcButtonId>(i);
    b.Caption = b.Kind == cbtDecimal ? DecimalSeparatorText() : String(kButtons[i].Caption);
    b.TextColor = kButtons[i].TextColor;
    b.Bounds = TRect();
    b.Down = false;
    b.Grayed = false;
  }
  auto top = [this](int r) { return fVertGap + r * (fButtonHeight + fVertGap); };
  auto left = [this](int c) { return fButtonWidth + 3 * fHorzGap + 4 + c * (fButtonWidth + fHorzGap); };
  for (int r = 1; r <= 4; ++r) {
    fButtons[kMemoryColumn[r - 1]].Bounds = TRect(fHorzGap, top(r), fHorzGap + fButtonWidth, top(r) + fButtonHeight);
    for (int c = 0; c < 5; ++c)
      fButtons[kMainBlock[r - 1][c]].Bounds = TRect(left(c), top(r), left(c) + fButtonWidth, top(r) + fButtonHeight);
  }
  Integer right = fButtons[cbtEquals].Bounds.Right;
  for (TkvCalcButtonId b : {cbtClear, cbtClearEntry, cbtBack}) {
    fButtons[b].Bounds = TRect(right - fWideButtonWidth, top(0), right, top(0) + fButtonHeight);
    right -= fWideButtonWidth + fVertGap;
  }
  fMousePressedButton = cbtNone;
  fKeyPressedButton = cbtNone;
  fMouseTracking = false;
  ResetState();
  UpdateMemoryButtons();
}

void TkvCustomCalculator::ResetState() {
  fLastOperation = cbtEquals;
  fEntryState = cesReady;
  fMemory = 0;
}

void TkvCustomCalculator::UpdateMemoryButtons() {
  fButtons[cbtMemClear].Grayed = fMemory == 0;
  fButtons[cbtMemRecall].Grayed = fMemory == 0;
}

void TkvCustomCalculator::Resize() {
  // Taking the needed size resizes again: that second resize keeps the metrics.
  if (!fResizing) {
    struct TGuard {
      bool& Flag;
      ~TGuard() { Flag = false; }
    } guard{fResizing};
    fResizing = true;
    CalculateMetrics(ClientWidth(), ClientHeight());
    SetClientWidth(fCalcWidth);
    SetClientHeight(fCalcHeight);
  }
  TkvControl::Resize();
}

void TkvCustomCalculator::FontChanged() {
  if (!ComponentState().Contains(csLoading)) SetParentFont(false);
  TkvControl::FontChanged();
}

void TkvCustomCalculator::FocusChanged() {
  TkvControl::FocusChanged();
  InvalidateButton(cbtEquals);
}

// Painting ---------------------------------------------------------------------

void TkvCustomCalculator::Paint() {
  if (!HandleAllocated()) return;
  TkvCanvas* canvas = KvCanvas();
  canvas->FillColor(ClientRect(), Color());
  canvas->SetFont(Font());
  if (fFontFollowsSize) {
    canvas->GetFont()->SetSize(fButtonFontSize);
    canvas->GetFont()->SetStyle(fButtonFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
  }
  TkvLookAndFeelPainterClass painter = GetButtonPainter();
  const bool focused = IsFocused();
  for (const TkvCalcButtonInfo& b : fButtons) {
    if (!canvas->RectVisible(b.Bounds)) continue;
    TkvButtonState state = kvbsNormal;
    if (b.Grayed || !Enabled())
      state = kvbsDisabled;
    else if (b.Down)
      state = kvbsPressed;
    else if (b.Kind == fHotButton && b.Kind != fMousePressedButton)
      state = kvbsHot;
    else if (b.Kind == cbtEquals && focused)
      state = kvbsDefault;
    painter->PaintButton(canvas, b.Bounds, String(), state, true, painter->ButtonFaceColor(state), clBtnText);
    TRect text = b.Bounds;
    if (state == kvbsPressed) OffsetRect(text, painter->ButtonTextShift(), painter->ButtonTextShift());
    canvas->GetFont()->SetColor(b.TextColor);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(b.Caption, text, kvtHCenter | kvtVCenter | kvtSingleLine | kvtShowPrefix,
                     state != kvbsDisabled);
    canvas->GetBrush()->SetStyle(bsSolid);
    if (fShowFocusRect && b.Kind == cbtEquals && focused) {
      TRect r = b.Bounds;
      InflateRect(r, -3, -3);
      canvas->DrawFocusRect(r);
    }
  }
}

void TkvCustomCalculator::InvalidateButton(TkvCalcButtonId AButton) {
  if (AButton == cbtNone || !HandleAllocated()) return;
  InvalidateRect(fButtons[AButton].Bounds, false);
}

// Mouse ------------------------------------------------------------------------

TkvCalcButtonId TkvCustomCalculator::ButtonAt(Integer X, Integer Y) const {
  for (const TkvCalcButtonInfo& b : fButtons)
    if (X >= b.Bounds.Left && X < b.Bounds.Right && Y >= b.Bounds.Top && Y < b.Bounds.Bottom) return b.Kind;
  return cbtNone;
}

bool TkvCustomCalculator::HotTracks() {
  return GetButtonPainter()->ButtonHotTracks() && Enabled() && !Dragging();
}

void TkvCustomCalculator::SetHotButton(TkvCalcButtonId AButton) {
  if (fHotButton == AButton) return;
  const TkvCalcButtonId previous = fHotButton;
  fHotButton = AButton;
  if (previous != cbtNone && !fButtons[previous].Grayed) InvalidateButton(previous);
  if (AButton != cbtNone && !fButtons[AButton].Grayed) InvalidateButton(AButton);
}

void TkvCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!fIsPopup && !IsDesigning() && (CanFocus() || !GetParentForm(this))) SetFocus();
  const TkvCalcButtonId b = ButtonAt(X, Y);
  if (Button == mbLeft && b != cbtNone && !fButtons[b].Grayed) {
    SetMouseCapture(true);
    fMouseTracking = true;
    fMousePressedButton = b;
    TrackPressedButton(X, Y);
  }
  TkvControl::MouseDown(Button, Shift, X, Y);
}

void TkvCustomCalculator::TrackPressedButton(Integer X, Integer Y) {
  if (fMousePressedButton == cbtNone) return;
  TkvCalcButtonInfo& b = fButtons[fMousePressedButton];
  const bool down = ButtonAt(X, Y) == fMousePressedButton;
  if (b.Down == down) return;
  b.Down = down;
  InvalidateButton(fMousePressedButton);
}

void TkvCustomCalculator::StopPressTracking() {
  if (!fMouseTracking) return;
  TrackPressedButton(-1, -1);
  fMouseTracking = false;
  SetMouseCapture(false);
  if (fMousePressedButton != cbtNone) fButtons[fMousePressedButton].Down = false;
}

void TkvCustomCalculator::MouseMove(TShiftState Shift, int X, int Y) {
  if (fMouseTracking)
    TrackPressedButton(X, Y);
  else if (HotTracks())
    SetHotButton(ButtonAt(X, Y));
  TkvControl::MouseMove(Shift, X, Y);
}

void TkvCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TkvCalcButtonId pressed = fMousePressedButton;
  const bool hit = pressed != cbtNone && fButtons[pressed].Down;
  StopPressTracking();
  if (hit && Button == mbLeft) Guarded([&] { ExecuteButton(pressed); });
  fMousePressedButton = cbtNone;
  TkvControl::MouseUp(Button, Shift, X, Y);
}

void TkvCustomCalculator::MouseLeave(TControl* AControl) {
  TkvControl::MouseLeave(AControl);
  if (fHotButton != cbtNone && HotTracks()) {
    InvalidateButton(fHotButton);
    fHotButton = cbtNone;
  }
}

// Keys -------------------------------------------------------------------------

TkvCalcButtonId TkvCustomCalculator::ButtonForKey(Word AKey, TShiftState AShift) const {
  const bool ctrl = AShift.Contains(ssCtrl);
  switch (AKey) {
    case VK_RETURN: return cbtEquals;
    case VK_ESCAPE: return cbtClear;
    case VK_DELETE: return cbtClearEntry;
    case VK_F9: return cbtNegate;
    case 'C': return ctrl ? cbtNone : cbtClear;
    case 'L': return ctrl ? cbtMemClear : cbtNone;
    case 'R': return ctrl ? cbtMemRecall : cbtReciprocal;
    case 'M': return ctrl ? cbtMemStore : cbtNone;
    case 'P': return ctrl ? cbtMemAdd : cbtNone;
    default: return cbtNone;
  }
}

TkvCalcButtonId TkvCustomCalculator::ButtonForChar(WideChar AChar) {
  if (AChar >= '0' && AChar <= '9') return static_cast<TkvCalcButtonId>(cbtDigit0 + (AChar - '0'));
  switch (AChar) {
    case 8: return cbtBack;
    case '.': case ',': return cbtDecimal;
    case '+': return cbtAdd;
    case '-': return cbtSubtract;
    case '*': return cbtMultiply;
    case '/': return cbtDivide;
    case '%': return cbtPercent;
    case '=': return cbtEquals;
    case '@': return cbtSqrt;
    default: return cbtNone;
  }
}

void TkvCustomCalculator::PressButton(TkvCalcButtonId AButton) {
  if (AButton == cbtNone) return;
  fButtons[AButton].Down = true;
  InvalidateButton(AButton);
  if (HandleAllocated()) Update();
  if (AButton != cbtBack) ExecuteButton(AButton);
}

void TkvCustomCalculator::ReleaseButton(TkvCalcButtonId AButton) {
  if (AButton == cbtNone) return;
  fButtons[AButton].Down = false;
  InvalidateButton(AButton);
  fKeyPressedButton = cbtNone;
  if (HandleAllocated()) Update();
}

void TkvCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TkvControl::KeyDown(Key, Shift);
  const TkvCalcButtonId b = ButtonForKey(Key, Shift);
  if (b == cbtNone || b == fKeyPressedButton) return;
  Guarded([&] {
    ReleaseButton(fKeyPressedButton);
    fKeyPressedButton = b;
    PressButton(b);
  });
}

void TkvCustomCalculator::KeyPress(WideChar& Key) {
  TkvControl::KeyPress(Key);
  Guarded([&] {
    if (Key == 22)
      PasteFromClipboard();
    else if (Key == 3)
      CopyToClipboard();
    const TkvCalcButtonId b = ButtonForChar(Key);
    if (b != cbtNone && b != fKeyPressedButton) {
      ReleaseButton(fKeyPressedButton);
      fKeyPressedButton = b;
      PressButton(b);
    }
    // Backspace acts once per key repeat, every other key once per press.
    if (fKeyPressedButton == cbtBack) ExecuteButton(cbtBack);
  });
}

void TkvCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TkvControl::KeyUp(Key, Shift);
  ReleaseButton(fKeyPressedButton);
}

// Executing a button -------------------------------------------------------------

void TkvCustomCalculator::StartEntry() {
  if (fEntryState != cesReady) return;
  fEntryState = cesEntering;
  SetDisplayText("0");
}

void TkvCustomCalculator::ClearAll() {
  fEntryState = cesReady;
  SetDisplayValue(0);
  fLastOperation = cbtEquals;
}

void TkvCustomCalculator::ShowError() {
  fEntryState = cesError;
  SetDisplayText(LoadLocalizedResString(kvSCalcError));
  if (fBeepOnError) MessageBeep(0);
}

Extended TkvCustomCalculator::GetDisplayValue() {
  if (fEntryState == cesError) return 0;
  const TFormatSettings& fs = FormatSettings();
  String text = Trim(GetDisplayText());
  if (text.empty()) text = "0";
  // A text that is no number (a lone "-" the editor holds) reads as 0.
  Extended value = 0;
  return TextToFloat(RemoveThousandSeparators(text), value, fs) ? value : 0;
}

void TkvCustomCalculator::SetDisplayValue(Extended AValue) {
  const String text = CalcGeneralText(AValue, std::max<int>(2, fPrecision));
  if (text == GetDisplayText()) return;
  SetDisplayText(text);
  if (fOnDisplayChange) fOnDisplayChange(this);
}

void TkvCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(GetDisplayText()); }

void TkvCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  const TFormatSettings& fs = FormatSettings();
  String text = Clipboard()->AsText();
  for (size_t p; !fs.CurrencyString.empty() && (p = text.find(fs.CurrencyString)) != String::npos;)
    text.erase(p, fs.CurrencyString.size());
  Extended value = 0;
  if (TextToFloat(Trim(text), value, fs)) {
    SetDisplayValue(value);
    fEntryState = cesEntering;
  } else {
    SetDisplayValue(0);
  }
}

void TkvCustomCalculator::ExecuteButton(TkvCalcButtonId AButton) {
  if (fOnCalcButtonClick) fOnCalcButtonClick(this, AButton);
  if (AButton == cbtNone) return;
  if (fEntryState == cesError && AButton != cbtClearEntry && AButton != cbtClear) return ShowError();
  const String separator = DecimalSeparatorText();
  switch (AButton) {
    case cbtDecimal:
      StartEntry();
      if (GetDisplayText().find(separator) == String::npos) SetDisplayText(GetDisplayText() + separator);
      break;
    case cbtBack: {
      StartEntry();
      const String text = GetDisplayText();
      const std::u32string chars = Utf8ToUtf32(text);
      if (chars.size() <= 1 || (chars.size() == 2 && chars[0] == U'-'))
        SetDisplayText("0");
      else
        SetDisplayText(Utf32ToUtf8(chars.substr(0, chars.size() - 1)));
      break;
    }
    case cbtNegate:
      SetDisplayValue(-GetDisplayValue());
      break;
    case cbtSqrt:
    case cbtReciprocal: {
      fEntryState = IsTwoOperandOperation(fLastOperation) ? cesEntering : cesReady;
      const Extended v = GetDisplayValue();
      if (AButton == cbtSqrt ? v < 0 : v == 0) return ShowError();
      SetDisplayValue(AButton == cbtSqrt ? std::sqrt(v) : 1 / v);
      break;
    }
    case cbtDivide:
    case cbtMultiply:
    case cbtSubtract:
    case cbtAdd:
    case cbtPercent:
    case cbtEquals:
      ExecuteOperation(AButton);
      break;
    case cbtClearEntry:
    case cbtClear:
      ClearAll();
      break;
    case cbtMemClear:
      fMemory = 0;
      UpdateMemoryButtons();
      InvalidateButton(cbtMemClear);
      InvalidateButton(cbtMemRecall);
      break;
    case cbtMemRecall:
      fEntryState = cesReady;
      StartEntry();
      SetDisplayValue(fMemory);
      break;
    case cbtMemStore:
    case cbtMemAdd:
      fEntryState = cesReady;
      fMemory = AButton == cbtMemStore ? GetDisplayValue() : fMemory + GetDisplayValue();
      UpdateMemoryButtons();
      InvalidateButton(cbtMemClear);
      InvalidateButton(cbtMemRecall);
      break;
    default: {
      // A digit.
      StartEntry();
      String text = GetDisplayText();
      if (text == "0") text.clear();
      const size_t minus = text.find('-');
      const size_t p = minus == String::npos ? 0 : minus + 1;
      if (Utf8ToUtf32(text).size() < p + static_cast<size_t>(std::max<int>(2, fPrecision))) {
        SetDisplayText(text + char('0' + (AButton - cbtDigit0)));
      } else if (fBeepOnError) {
        MessageBeep(0);
      }
      break;
    }
  }
}

void TkvCustomCalculator::ExecuteOperation(TkvCalcButtonId AButton) {
  if (fEntryState == cesEntering) {
    fEntryState = cesReady;
    Extended v = GetDisplayValue();
    if (AButton == cbtPercent) {
      if (fLastOperation == cbtDivide || fLastOperation == cbtMultiply)
        v = v / 100;
      else if (fLastOperation == cbtSubtract || fLastOperation == cbtAdd)
        v = fAccumulator * v / 100;
    }
    switch (fLastOperation) {
      case cbtDivide:
        if (v == 0) {
          ShowError();
          break;
        }
        SetDisplayValue(fAccumulator / v);
        break;
      case cbtMultiply: SetDisplayValue(fAccumulator * v); break;
      case cbtSubtract: SetDisplayValue(fAccumulator - v); break;
      case cbtAdd: SetDisplayValue(fAccumulator + v); break;
      default: break;
    }
  }
  fLastOperation = AButton;
  fAccumulator = GetDisplayValue();
  if ((AButton == cbtPercent || AButton == cbtEquals) && fOnResult) fOnResult(this);
}

// ---------------------------------------------------------------------------
// Popup calculator
// ---------------------------------------------------------------------------

TkvPopupCalculator::TkvPopupCalculator(TComponent* AOwner) : TkvCustomCalculator(AOwner) { fIsPopup = true; }

TkvLookAndFeelPainterClass TkvPopupCalculator::GetButtonPainter() {
  if (!fEdit || !fEdit->PopupLookAndFeel()) return TkvCustomCalculator::GetButtonPainter();
  TkvLookAndFeelPainterClass painter = fEdit->PopupLookAndFeel()->Painter();
  if (dynamic_cast<const TkvOffice11LookAndFeelPainter*>(painter))
    return GetOpenTheme(totButton) ? TkvWinXPLookAndFeelPainter::Painter() : TkvStandardLookAndFeelPainter::Painter();
  return painter;
}

String TkvPopupCalculator::GetDisplayText() { return fEdit ? fEdit->Text() : String(); }

void TkvPopupCalculator::SetDisplayText(const String& AText) {
  if (fEdit) fEdit->SetCalculatorText(AText);
}

void TkvPopupCalculator::ResetKeyButton() { ForgetKeyButton(); }

void TkvPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  const Word key = Key;
  TkvCustomCalculator::KeyDown(Key, Shift);
  const TShiftState modifiers = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  Guarded([&] {
    switch (key) {
      case VK_RETURN: RequestClose(this, pcrEnter); break;
      case VK_ESCAPE: RequestClose(this, pcrCancel); break;
      case VK_UP:
      case VK_DOWN:
        if (modifiers == TShiftState{ssAlt}) RequestClose(this, pcrClose);
        break;
      case VK_F4:
        if (!Shift.Contains(ssAlt)) RequestClose(this, pcrClose);
        break;
      case VK_TAB:
        if (fEdit) {
          Word k = key;
          fEdit->HandOnKey(k, Shift);
        }
        break;
      case VK_INSERT:
        if (modifiers == TShiftState{ssShift})
          PasteFromClipboard();
        else if (modifiers == TShiftState{ssCtrl})
          CopyToClipboard();
        break;
      default: break;
    }
  });
}

void TkvPopupCalculator::KeyPress(WideChar& Key) {
  TkvCustomCalculator::KeyPress(Key);
  if (Key == '=' && fEdit && fEdit->ActiveCalcProperties()->QuickClose()) RequestClose(this, pcrEnter);
}

// ---------------------------------------------------------------------------
// Assigned values
// ---------------------------------------------------------------------------

void TkvCalcEditPropertiesValues::SetPrecision(bool Value) {
  if (fPrecision == Value) return;
  fPrecision = Value;
  Changed();
}

void TkvCalcEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::RestoreDefaults();
    SetPrecision(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCalcEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCalcEditPropertiesValues*>(Source);
  if (!source) {
    TkvTextEditPropertiesValues::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::Assign(Source);
    SetPrecision(source->fPrecision);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomCalcEditProperties::TkvCustomCalcEditProperties(TPersistent* AOwner)
    : TkvCustomPopupEditProperties(AOwner, TkvCalcEditPropertiesValues::StaticClass()) {
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

void TkvCustomCalcEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomCalcEditProperties*>(Source);
  if (!source) {
    TkvCustomPopupEditProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomPopupEditProperties::Assign(Source);
    SetBeepOnError(source->fBeepOnError);
    AssignedValues()->SetPrecision(false);
    if (source->AssignedValues()->Precision()) SetPrecision(source->fPrecision);
    SetQuickClose(source->fQuickClose);
    SetScientificFormat(source->fScientificFormat);
    SetUseThousandSeparator(source->fUseThousandSeparator);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomCalcEditProperties::SetBeepOnError(bool Value) {
  if (fBeepOnError == Value) return;
  fBeepOnError = Value;
  Changed();
}

Byte TkvCustomCalcEditProperties::GetPrecision() {
  Integer precision = 15;
  if (AssignedValues()->Precision())
    precision = fPrecision;
  else if (IkvEditDefaultValuesProvider* provider = DefaultValuesProvider())
    precision = provider->DefaultPrecision();
  return static_cast<Byte>(std::clamp<Integer>(precision, 0, 15));
}

void TkvCustomCalcEditProperties::SetPrecision(Byte Value) {
  if (AssignedValues()->Precision() && fPrecision == Value) return;
  BeginUpdate();
  try {
    AssignedValues()->SetPrecision(true);
    fPrecision = Value;
    Changed();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomCalcEditProperties::SetQuickClose(bool Value) {
  if (fQuickClose == Value) return;
  fQuickClose = Value;
  Changed();
}

void TkvCustomCalcEditProperties::SetScientificFormat(bool Value) {
  if (fScientificFormat == Value) return;
  fScientificFormat = Value;
  Changed();
}

void TkvCustomCalcEditProperties::SetUseThousandSeparator(bool Value) {
  if (fUseThousandSeparator == Value) return;
  fUseThousandSeparator = Value;
  Changed();
}

bool TkvCustomCalcEditProperties::ParseCalcText(const String& AText, Extended& AValue) {
  Extended number = 0;
  if (TextToFloat(RemoveThousandSeparators(AText), number, FormatSettings())) {
    const Extended magnitude = std::fabs(number);
    if (number == 0 || (magnitude >= 5.0e-324L && magnitude <= 1.7e+308L)) {
      AValue = number;
      return true;
    }
  }
  AValue = 0;
  return false;
}

TClass TkvCustomCalcEditProperties::GetContainerClass() const { return TkvCalcEdit::StaticClass(); }

bool TkvCustomCalcEditProperties::IsEditValueValid(Variant& AValue, bool) {
  if (VarIsNumericEx(AValue) || VarIsNull(AValue) || VarIsNullOrEmptyString(AValue)) return true;
  if (!VarIsStr(AValue)) return false;
  Extended value = 0;
  return TextToFloat(VarToStr(AValue), value, FormatSettings());
}

void TkvCustomCalcEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditing) {
  if (VarIsNullOrEmptyString(AEditValue)) {
    ADisplayValue = Variant(String());
    return;
  }
  const Extended value = VarIsStr(AEditValue) ? StrToFloat(VarToStr(AEditValue), FormatSettings())
                                              : static_cast<Extended>(AEditValue.AsDouble());
  if (!AEditing && AssignedValues()->DisplayFormat()) {
    ADisplayValue = Variant(FormatFloat(DisplayFormat(), value));
    return;
  }
  int precision = GetPrecision();
  if (precision == 0) precision = 15;
  String text;
  if (fScientificFormat) {
    text = CalcScientificText(value, precision);
    // The mantissa loses its trailing zeros (1.05000000000000E+3 shows as 1.05E+3).
    const size_t e = text.find('E');
    String mantissa = text.substr(0, e);
    const String exponent = e == String::npos ? String() : text.substr(e);
    if (mantissa.find(FormatSettings().DecimalSeparator) != String::npos) {
      while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
      if (!mantissa.empty() && mantissa.back() == FormatSettings().DecimalSeparator) mantissa.pop_back();
    }
    text = mantissa + exponent;
  } else {
    text = CalcGeneralText(value, precision);
    if (fUseThousandSeparator) text = InsertThousandSeparators(text);
  }
  ADisplayValue = Variant(text);
}

void TkvCustomCalcEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  AError = false;
  TkvCustomPopupEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomCalcEditProperties::UsesDisplayFormat(bool AFocused) {
  if (AFocused || AssignedValues()->DisplayFormat()) return false;
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->HasOwnDisplayFormat(true);
}

bool TkvCustomCalcEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",      "AssignedValues", "AutoSelect",  "BeepOnError",      "ButtonGlyph",
      "ClearKey",       "DisplayFormat",  "ImeMode",     "ImeName",          "ImmediatePost",
      "Precision",      "ReadOnly",       "QuickClose",  "ScientificFormat", "UseLeftAlignmentOnEditing",
      "UseThousandSeparator", "ValidateOnEnter"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomCalcEditProperties::DefineProperties(TFiler* Filer) {
  // The own BeepOnError comes before the base properties' setting of that name:
  // a reader hands a property to the first definition of its name.
  DefinePublished(Filer, "BeepOnError", fBeepOnError, true, [this](bool v) { SetBeepOnError(v); });
  TkvCustomPopupEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "Precision", [this](TReader* r) { SetPrecision(static_cast<Byte>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fPrecision); }, AssignedValues()->Precision());
  DefinePublished(Filer, "QuickClose", fQuickClose, false, [this](bool v) { SetQuickClose(v); });
  DefinePublished(Filer, "ScientificFormat", fScientificFormat, false, [this](bool v) { SetScientificFormat(v); });
  DefinePublished(Filer, "UseThousandSeparator", fUseThousandSeparator, false,
                  [this](bool v) { SetUseThousandSeparator(v); });
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomCalcEdit::TkvCustomCalcEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomPopupEdit(AOwner, AIsInplace, TkvCustomCalcEditProperties::StaticClass()) {
  Construct();
}

TkvCustomCalcEdit::TkvCustomCalcEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomPopupEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

void TkvCustomCalcEdit::Construct() {
  // The base made its popup window before this class was there.
  if (PopupWindow()) PopupWindow()->SetModalMode(false);
  SetValue(0);
  fCalculator = new TkvPopupCalculator(this);
  fCalculator->SetEdit(this);
  if (PopupWindow()) fCalculator->SetParent(PopupWindow());
  fCalculator->SetFontFollowsSize(false);
  fCalculator->SetOnCloseRequest(TkvCalcCloseRequestEvent(this, &TkvCustomCalcEdit::SetCloseReason));
  ActivePopupEditProperties()->SetPopupControl(fCalculator);
  fCalculator->SetBeepOnError(ActiveCalcProperties()->BeepOnError());
  fCalculator->SetPrecision(ActiveCalcProperties()->GetPrecision());
}

TkvCustomCalcEdit::~TkvCustomCalcEdit() {
  TkvPopupCalculator* calculator = fCalculator;
  fCalculator = nullptr;
  delete calculator;
}

TkvCalcEdit::TkvCalcEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomCalcEdit(AOwner, AIsInplace, TkvCalcEditProperties::StaticClass()) {}

void TkvCalcEdit::DefineProperties(TFiler* Filer) {
  TkvCustomCalcEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties(), false);
  const Variant value = EditValue();
  Filer->DefineProperty(
      "EditValue", [this](TReader* r) { SetEditValue(Variant(static_cast<Double>(r->ReadFloat()))); },
      [value](TWriter* w) { w->WriteFloat(value.AsDouble()); }, HasEditValueToStore() && VarIsNumeric(value));
}

void TkvCustomCalcEdit::FormatChanged() { DataBinding()->RefreshDisplayValue(); }

bool TkvCustomCalcEdit::CanOpenPopup() {
  return !ActiveProperties()->ReadOnly() && DataBinding()->HasData() && fCalculator;
}

void TkvCustomCalcEdit::CreatePopupWindow() {
  TkvCustomPopupEdit::CreatePopupWindow();
  // The popup takes the focus but runs no message loop of its own.
  PopupWindow()->SetModalMode(false);
}

void TkvCustomCalcEdit::InitializePopupWindow() {
  TkvCustomPopupEdit::InitializePopupWindow();
  ActivePopupEditProperties()->SetPopupControl(fCalculator);
}

void TkvCustomCalcEdit::SetupPopupWindow() {
  TkvCustomPopupEdit::SetupPopupWindow();
  if (!fCalculator) return;
  fCalculator->HandleNeeded();
  if (TkvContainerStyle* style = ActiveStyle()) fCalculator->Font()->Assign(style->GetVisibleFont());
  // Buttons sized from that font; memory and pending operation cleared.
  fCalculator->FontChanged();
  fCalculator->Resize();
}

void TkvCustomCalcEdit::PopupShowed(TObject* Sender) {
  TWeakRef<TkvCustomCalcEdit> alive(this);
  TkvCustomPopupEdit::PopupShowed(Sender);
  if (alive && fCalculator) fCalculator->ResetKeyButton();
}

void TkvCustomCalcEdit::PopupClosed(TObject* Sender) {
  if (Text() == LoadLocalizedResString(kvSCalcError)) SetEditValueIfAllowed(Variant(Integer(0)));
  if (ActiveProperties()->AutoSelect())
    SelectAll();
  else
    SetSelStart(static_cast<Integer>(Utf8ToUtf32(Text()).size()));
  TkvCustomPopupEdit::PopupClosed(Sender);
}

void TkvCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  if (Sender && ActiveTextProperties()->FormatChangeInProgress()) return;
  TkvCustomPopupEdit::PropertiesChanged(Sender);
  if (ComponentState().Contains(csDestroying) || IsPendingInnerEdit() || !fCalculator) return;
  TkvCustomCalcEditProperties* properties = ActiveCalcProperties();
  fCalculator->SetBeepOnError(properties->BeepOnError());
  fCalculator->SetPrecision(properties->GetPrecision());
  properties->SetPopupControl(fCalculator);
}

void TkvCustomCalcEdit::DoEnter() {
  SynchronizeDisplayValue();
  TkvCustomPopupEdit::DoEnter();
}

void TkvCustomCalcEdit::DoExit() {
  TkvCustomPopupEdit::DoExit();
  DataBinding()->RefreshDisplayValue();
}

bool TkvCustomCalcEdit::IsValidChar(WideChar AKey) {
  if (!IsNumericChar(AKey, 2)) return false;
  bool emptied = false;
  const String text = TextAfterTyping(this, AKey, emptied);
  if (AKey == '-' && emptied) return true;
  Extended value = 0;
  return ActiveCalcProperties()->ParseCalcText(text, value);
}

void TkvCustomCalcEdit::KeyPress(WideChar& Key) {
  if (Key == '.' || Key == ',') Key = static_cast<unsigned char>(FormatSettings().DecimalSeparator);
  if (Key >= 32 && !IsValidChar(Key)) {
    Key = 0;
    if (ActiveCalcProperties()->BeepOnError()) MessageBeep(0);
    return;
  }
  TkvCustomPopupEdit::KeyPress(Key);
}

void TkvCustomCalcEdit::PasteFromClipboard() {
  if (DoEditing() && fCalculator) fCalculator->PasteFromClipboard();
}

void TkvCustomCalcEdit::SetCalculatorText(const String& AText) {
  if (!DoEditing()) return;
  if (InnerEdit()) InnerEdit()->SetValue(Variant(AText));
  SetModified(true);
}

Variant TkvCustomCalcEdit::InternalGetEditingValue() {
  Variant value;
  DisplayValueToEditValue(Variant(Text()), value, true);
  return value;
}

void TkvCustomCalcEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TkvCustomCalcEditProperties* properties = ActiveCalcProperties();
  const TFormatSettings& fs = FormatSettings();
  String text = VarToStr(ADisplayValue);
  if (!properties->ScientificFormat() && properties->UseThousandSeparator()) text = RemoveThousandSeparators(text);
  text = Trim(text);
  Extended number = 0;
  if (text.empty() || !TextToFloat(text, number, fs)) {
    AEditValue = Variant::Null();
    return;
  }
  AEditValue = Variant(static_cast<Double>(number));
}

Extended TkvCustomCalcEdit::Value() {
  const Variant value = ReadEditValue();
  if (VarIsNull(value) || VarIsEmpty(value) || (VarIsStr(value) && VarToStr(value).empty())) return 0;
  return static_cast<Extended>(value.AsDouble());
}

void TkvCustomCalcEdit::SetValue(Extended AValue) { SetEditValueIfAllowed(Variant(static_cast<Double>(AValue))); }

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterCalcEditHelperMeta::GetEditorClass() const { return TkvCalcEdit::StaticClass(); }

void TkvFilterCalcEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                 BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = kvFilterComparisons + kvFilterBlanks;
  if (AExtended) ASet += kvFilterRangesAndLists;
}

void TkvFilterCalcEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterDropDownEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  if (auto* properties = dynamic_cast<TkvCustomCalcEditProperties*>(AProperties)) properties->SetQuickClose(true);
}

void kvCalcInitialization() {
  EditPropertiesRegistry()->Register(TkvCalcEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSCalcEditDescription));
  FilterEditsController()->Register(TkvCalcEditProperties::StaticClass(), TkvFilterCalcEditHelper::StaticClass());
}

void kvCalcFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvCalcEditProperties::StaticClass(), TkvFilterCalcEditHelper::StaticClass());
}
