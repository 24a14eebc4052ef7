// The calculator keypad: layout from the client size, painting through one
// shared bitmap, tracking of mouse and keys, and the arithmetic.
#include "classic/editors/qzCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "classic/editors/qzEdStr.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCustomqzCalculator)

String qzCalcErrorText;

namespace {

std::unique_ptr<TBitmap> gButtonBitmap;

struct TButtonDefinition {
  const char* Text;
  TColor Color;
};

// The decimal separator's caption comes from the locale when laid out.
constexpr TButtonDefinition kButtons[qzCalcButtonCount] = {
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},   {"MC", clRed},   {"MR", clRed},   {"MS", clRed},
    {"M+", clRed},      {"0", clBlue},    {"1", clBlue},     {"2", clBlue},   {"3", clBlue},   {"4", clBlue},
    {"5", clBlue},      {"6", clBlue},    {"7", clBlue},     {"8", clBlue},   {"9", clBlue},   {"+/-", clBlue},
    {",", clBlue},      {"/", clRed},     {"*", clRed},      {"-", clRed},    {"+", clRed},    {"sqrt", clNavy},
    {"%", clNavy},      {"1/x", clNavy},  {"=", clRed},
};

// The main block, row by row (rows 1 to 4, columns 0 to 4).
constexpr TqzCalcButtonKind kMainBlock[4][5] = {
    {cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
    {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
    {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
    {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual},
};

constexpr bool IsArithmetic(TqzCalcButtonKind b) { return b == cbDiv || b == cbMul || b == cbSub || b == cbAdd; }

Integer TotalHeight(Integer btnHeight) { return btnHeight * 5 + MulDiv(btnHeight, 4, 22) * 6; }

}  // namespace

void qzCalcInitialization() {
  if (!gButtonBitmap) gButtonBitmap = std::make_unique<TBitmap>();
  qzCalcErrorText = qzEdLoadStr(sqzEdCalcError);
}

void qzCalcFinalization() {
  gButtonBitmap.reset();
  qzCalcErrorText.clear();
}

TCustomqzCalculator::TCustomqzCalculator(TComponent* AOwner) : TqzInplacePopupControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  for (int i = 0; i < qzCalcButtonCount; ++i) {
    fButtons[size_t(i)].Text = kButtons[i].Text;
    fButtons[size_t(i)].Color = kButtons[i].Color;
  }
  SetBounds(Left(), Top(), fCalcWidth, fCalcHeight);
  LayoutButtons();
  ResetOperations();
}

TCustomqzCalculator::~TCustomqzCalculator() = default;

void TCustomqzCalculator::CreateParams(TCreateParams& Params) {
  TqzInplacePopupControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  Params.WindowClassStyle &= ~static_cast<DWORD>(CS_DBLCLKS);
  if (IsPopupControl()) {
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  } else if (fBorderStyle == bsSingle) {
    if (fCtl3D) {
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TCustomqzCalculator::SetButtonStyle(TqzButtonStyle Value) {
  if (fButtonStyle == Value) return;
  fButtonStyle = Value;
  Invalidate();
}

void TCustomqzCalculator::SetShowButtonFrame(bool Value) {
  if (fShowButtonFrame == Value) return;
  fShowButtonFrame = Value;
  Invalidate();
}

void TCustomqzCalculator::SetFocusRectVisible(bool Value) {
  if (fFocusRectVisible == Value) return;
  fFocusRectVisible = Value;
  Invalidate();
}

void TCustomqzCalculator::SetAutoFontSize(bool Value) {
  if (fAutoFontSize == Value) return;
  fAutoFontSize = Value;
  Invalidate();
}

void TCustomqzCalculator::SetBorderStyle(TBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzCalculator::SetCtl3D(bool Value) {
  if (fCtl3D == Value) return;
  fCtl3D = Value;
  if (HandleAllocated()) RecreateWnd();
}

// ---------------------------------------------------------------------------
// Metrics and layout
// ---------------------------------------------------------------------------

void TCustomqzCalculator::CalcMetrics() {
  const Integer target = std::min(ClientHeight(), MulDiv(ClientWidth(), 137, 207));
  Integer height = 22;
  Integer best = std::abs(TotalHeight(height) - target);
  while (std::abs(TotalHeight(height + 1) - target) < best) {
    ++height;
    best = std::abs(TotalHeight(height) - target);
  }
  fBtnHeight = height;
  fBtnWidth = MulDiv(fBtnHeight, 28, 22);
  fXOfs = MulDiv(fBtnHeight, 4, 22);
  fYOfs = fXOfs;
  fLargeBtnWidth = MulDiv(fBtnWidth, 17, 10);
  fFontSize = MulDiv(fBtnHeight, 8, 22);
  fCalcHeight = fBtnHeight * 5 + fYOfs * 6;
  fCalcWidth = fBtnWidth * 6 + fXOfs * 8 + 4;
}

void TCustomqzCalculator::LayoutButtons() {
  const Integer w = fBtnWidth, h = fBtnHeight, x = fXOfs, y = fYOfs, l = fLargeBtnWidth;
  const Integer d = w + 2 * x + 4;
  auto rowTop = [&](Integer r) { return r * (h + y) + y; };
  auto rowBottom = [&](Integer r) { return (r + 1) * (h + y); };
  constexpr TqzCalcButtonKind memory[4] = {cbMC, cbMR, cbMS, cbMPlus};
  for (Integer r = 1; r <= 4; ++r) {
    fButtons[memory[r - 1]].BoundsRect = TRect(x, rowTop(r), x + w, rowBottom(r));
    for (Integer c = 0; c < 5; ++c)
      fButtons[kMainBlock[r - 1][c]].BoundsRect =
          TRect(x + d + c * (w + x), rowTop(r), d + (c + 1) * (w + x), rowBottom(r));
  }
  const Integer right = fButtons[cbEqual].BoundsRect.Right;
  fButtons[cbClear].BoundsRect = TRect(right - l, y, right, y + h);
  fButtons[cbCancelEntry].BoundsRect = TRect(right - 2 * l - y, y, right - l - y, y + h);
  fButtons[cbBack].BoundsRect = TRect(right - 3 * l - 2 * y, y, right - 2 * l - 2 * y, y + h);
  fButtons[cbDecimal].Text = String(1, FormatSettings().DecimalSeparator);
}

void TCustomqzCalculator::UpdateLayout() {
  CalcMetrics();
  LayoutButtons();
  ResetOperations();
  if (!fSizing) {
    fSizing = true;
    SetBounds(Left(), Top(), fCalcWidth + Width() - ClientWidth(), fCalcHeight + Height() - ClientHeight());
    fSizing = false;
  }
  Invalidate();
}

void TCustomqzCalculator::ResetOperations() {
  fOperator = cbNone;
  fStatus = 0;
  fMemory = 0;
  UpdateMemoryButtons();
}

TqzCalcButtonKind TCustomqzCalculator::ButtonAt(TPoint P) const {
  for (int i = 0; i < qzCalcButtonCount; ++i)
    if (PtInRect(fButtons[size_t(i)].BoundsRect, P)) return static_cast<TqzCalcButtonKind>(i);
  return cbNone;
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TCustomqzCalculator::InvalidateButton(TqzCalcButtonKind Index) {
  if (Index == cbNone || !HandleAllocated()) return;
  const TRect r = fButtons[Index].BoundsRect;
  InvalidateRect(Handle(), &r, false);
}

void TCustomqzCalculator::PaintButton(TqzCalcButtonKind Index) {
  const TqzCalcButton& button = fButtons[Index];
  const TRect bounds = button.BoundsRect;
  const Integer w = bounds.Width(), h = bounds.Height();
  if (w <= 0 || h <= 0) return;
  // Without the unit's start-up the keypad still paints, through a bitmap of its own.
  std::unique_ptr<TBitmap> local;
  TBitmap* bitmap = gButtonBitmap.get();
  if (!bitmap) {
    local = std::make_unique<TBitmap>();
    bitmap = local.get();
  }
  if (bitmap->Width() < w || bitmap->Height() < h)
    bitmap->SetSize(std::max<Integer>(bitmap->Width(), w), std::max<Integer>(bitmap->Height(), h));
  TCanvas* c = bitmap->Canvas();
  HDC dc = c->Handle();
  TRect r(0, 0, w, h);
  const bool down = button.Down && !button.Grayed;
  const bool hot = Index == fHotButton;
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  if (fButtonStyle == bsStandard) {
    TRect frame = r;
    DrawFrameControl(dc, frame, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0u));
  } else if (fButtonStyle == bsFlat || down || hot) {
    TRect edge = r;
    DrawEdge(dc, edge, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  c->SetFont(Font());
  if (fAutoFontSize) {
    c->Font()->SetSize(fFontSize);
    c->Font()->SetStyle(fFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
  }
  TRect text = r;
  InflateRect(text, -2, -2);
  if (down) OffsetRect(text, 2, 2);
  constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
  c->Brush()->SetStyle(bsClear);
  SetBkMode(dc, TRANSPARENT);
  c->Refresh();
  if (!Enabled()) {
    TRect light = text;
    OffsetRect(light, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawText(dc, button.Text, light, kFormat);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(button.Grayed ? clBtnShadow : button.Color));
  }
  DrawText(dc, button.Text, text, kFormat);
  if (fShowButtonFrame) {
    TRect frame = r;
    InflateRect(frame, -3, -3);
    if (down) OffsetRect(frame, 1, 1);
    c->Pen()->SetColor(clBtnShadow);
    c->Brush()->SetStyle(bsClear);
    const Integer diameter = frame.Height() - 4;
    c->RoundRect(frame.Left, frame.Top, frame.Right, frame.Bottom, diameter, diameter);
  }
  if (Index == cbEqual && Focused() && fFocusRectVisible) {
    TRect focus = r;
    InflateRect(focus, -3, -3);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(focus);
  }
  c->Brush()->SetStyle(bsSolid);
  Canvas()->CopyRect(bounds, c, r);
}

void TCustomqzCalculator::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  const TRect clip = canvas->ClipRect();
  HRGN rest = CreateRectRgnIndirect(ClientRect());
  for (int i = 0; i < qzCalcButtonCount; ++i) {
    const TRect& r = fButtons[size_t(i)].BoundsRect;
    TRect visible;
    if (IntersectRect(visible, r, clip)) PaintButton(static_cast<TqzCalcButtonKind>(i));
    HRGN part = CreateRectRgnIndirect(r);
    CombineRgn(rest, rest, part, RGN_DIFF);
    DeleteObject(part);
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  FillRgn(dc, rest, canvas->Brush()->Handle());
  DeleteObject(rest);
}

void TCustomqzCalculator::SetButtonDown(TqzCalcButtonKind Index, bool Down) {
  if (Index == cbNone || fButtons[Index].Down == Down) return;
  fButtons[Index].Down = Down;
  InvalidateButton(Index);
}

void TCustomqzCalculator::SetHotButton(TqzCalcButtonKind Index) {
  if (fHotButton == Index) return;
  InvalidateButton(fHotButton);
  fHotButton = Index;
  InvalidateButton(fHotButton);
}

void TCustomqzCalculator::UpdateMemoryButtons() {
  const bool empty = fMemory == 0;
  for (TqzCalcButtonKind b : {cbMC, cbMR}) {
    if (fButtons[b].Grayed == empty) continue;
    fButtons[b].Grayed = empty;
    InvalidateButton(b);
  }
}

// ---------------------------------------------------------------------------
// Mouse and keyboard
// ---------------------------------------------------------------------------

void TCustomqzCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!fUsedAsPopup && (CanFocus() || !GetParentForm(this))) SetFocus();
  TqzInplacePopupControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TqzCalcButtonKind b = ButtonAt(TPoint(X, Y));
  if (b == cbNone) return;
  SetMouseCapture(true);
  fTracking = true;
  fTrackButton = b;
  SetButtonDown(b, true);
}

void TCustomqzCalculator::MouseMove(TShiftState Shift, int X, int Y) {
  TqzInplacePopupControl::MouseMove(Shift, X, Y);
  const TPoint p(X, Y);
  if (fTracking) SetButtonDown(fTrackButton, PtInRect(fButtons[fTrackButton].BoundsRect, p));
  if (fButtonStyle == bsExtraFlat && Enabled()) SetHotButton(ButtonAt(p));
}

void TCustomqzCalculator::StopTracking() {
  if (!fTracking) return;
  fTracking = false;
  if (MouseCapture()) SetMouseCapture(false);
}

void TCustomqzCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (fTracking) {
    const TqzCalcButtonKind b = fTrackButton;
    const bool wasDown = fButtons[b].Down;
    StopTracking();
    fTrackButton = cbNone;
    SetButtonDown(b, false);
    if (wasDown) Execute(b);
  }
  TqzInplacePopupControl::MouseUp(Button, Shift, X, Y);
}

void TCustomqzCalculator::PressKeyButton(TqzCalcButtonKind Index) {
  // An auto-repeated key executes once per press; Back repeats.
  if (Index == fKeyButton && Index != cbBack) return;
  ReleaseKeyButton();
  fKeyButton = Index;
  SetButtonDown(Index, true);
  Execute(Index);
}

void TCustomqzCalculator::ReleaseKeyButton() {
  if (fKeyButton == cbNone) return;
  const TqzCalcButtonKind b = fKeyButton;
  fKeyButton = cbNone;
  SetButtonDown(b, false);
}

void TCustomqzCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TqzInplacePopupControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  TqzCalcButtonKind b = cbNone;
  switch (Key) {
    case VK_RETURN: b = cbEqual; break;
    case VK_ESCAPE: b = cbClear; break;
    case VK_DELETE: b = cbCancelEntry; break;
    case VK_F9: b = cbSign; break;
    case 'C': b = ctrl ? cbNone : cbClear; break;
    case 'L': b = ctrl ? cbMC : cbNone; break;
    case 'M': b = ctrl ? cbMS : cbNone; break;
    case 'P': b = ctrl ? cbMPlus : cbNone; break;
    case 'R': b = ctrl ? cbMR : cbRev; break;
    case VK_INSERT:
      if (Shift.Contains(ssShift)) PasteFromClipboard();
      if (ctrl) CopyToClipboard();
      return;
    default: break;
  }
  if (b != cbNone) PressKeyButton(b);
}

void TCustomqzCalculator::KeyPress(WideChar& Key) {
  TqzInplacePopupControl::KeyPress(Key);
  TqzCalcButtonKind b = cbNone;
  if (Key >= '0' && Key <= '9') {
    b = static_cast<TqzCalcButtonKind>(cbNum0 + (Key - '0'));
  } else if (Key == WideChar(FormatSettings().DecimalSeparator)) {
    b = cbDecimal;
  } else {
    switch (Key) {
      case 8: b = cbBack; break;
      case '%': b = cbPercent; break;
      case '*': b = cbMul; break;
      case '+': b = cbAdd; break;
      case '-': b = cbSub; break;
      case '/': b = cbDiv; break;
      case '=': b = cbEqual; break;
      case '@': b = cbSqrt; break;
      case 3: CopyToClipboard(); return;
      case 22: PasteFromClipboard(); return;
      default: break;
    }
  }
  if (b != cbNone) PressKeyButton(b);
}

void TCustomqzCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TqzInplacePopupControl::KeyUp(Key, Shift);
  ReleaseKeyButton();
}

void TCustomqzCalculator::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TqzInplacePopupControl::WndProc(Message);
      if (!fSizing) UpdateLayout();
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateButton(cbEqual);
      if (Message.Msg == WM_KILLFOCUS) {
        StopTracking();
        ReleaseKeyButton();
      }
      break;
    case WM_CANCELMODE:
      if (fTracking) {
        fTracking = false;
        SetButtonDown(fTrackButton, false);
        fTrackButton = cbNone;
      }
      break;
    case CM_MOUSELEAVE:
      SetHotButton(cbNone);
      break;
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      TqzInplacePopupControl::WndProc(Message);
      Invalidate();
      return;
    default:
      break;
  }
  TqzInplacePopupControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

String TCustomqzCalculator::DisplayText() {
  String s;
  GetDisplayText(s);
  return s;
}

void TCustomqzCalculator::ShowText(const String& S) {
  if (S == DisplayText()) return;
  SetDisplayText(S);
  if (fOnDisplayChange) fOnDisplayChange(this);
}

void TCustomqzCalculator::BeepIfWanted() {
  if (fBeepOnError) MessageBeep(MB_OK);
}

void TCustomqzCalculator::Error() {
  fStatus = 2;
  ShowText(qzCalcErrorText.empty() ? String("Error") : qzCalcErrorText);
  BeepIfWanted();
  if (fOnError) fOnError(this);
}

void TCustomqzCalculator::BeginEntry() {
  if (fStatus != 0) return;
  fStatus = 1;
  ShowText("0");
}

Extended TCustomqzCalculator::GetValue() {
  if (fStatus == 2) return 0;
  String s = Trim(DisplayText());
  if (s.empty()) s = "0";
  Extended value = 0;
  // An entry may end in the separator ("12,"), which reads as the number before it.
  if (!TryStrToFloat(s, value) && !TryStrToFloat(s + "0", value)) value = 0;
  return value;
}

void TCustomqzCalculator::SetValue(Extended Value) {
  if (Value == 0) Value = 0;  // never "-0"
  ShowText(FloatToStrF(Value, TFloatFormat::ffGeneral, std::max<Integer>(2, fPrecision), 0));
}

void TCustomqzCalculator::Clear() {
  fStatus = 0;
  SetValue(0);
  fOperator = cbNone;
}

void TCustomqzCalculator::Execute(TqzCalcButtonKind AButton) {
  if (fOnButtonClick) fOnButtonClick(this, AButton);
  if (AButton < 0 || AButton >= cbNone) return;
  if (fStatus == 2 && AButton != cbCancelEntry && AButton != cbClear) {
    Error();
    return;
  }
  switch (AButton) {
    case cbDecimal: {
      BeginEntry();
      const String s = DisplayText();
      if (s.find(FormatSettings().DecimalSeparator) == String::npos) ShowText(s + FormatSettings().DecimalSeparator);
      return;
    }
    case cbNum0: case cbNum1: case cbNum2: case cbNum3: case cbNum4:
    case cbNum5: case cbNum6: case cbNum7: case cbNum8: case cbNum9: {
      BeginEntry();
      String s = DisplayText();
      if (s == "0") s.clear();
      const size_t limit = size_t(std::max<Integer>(2, fPrecision)) + (!s.empty() && s[0] == '-' ? 1 : 0);
      if (s.size() < limit) {
        ShowText(s + char('0' + (AButton - cbNum0)));
      } else {
        BeepIfWanted();
      }
      return;
    }
    case cbBack: {
      BeginEntry();
      const String s = DisplayText();
      if (s.size() <= 1 || (s.size() == 2 && s[0] == '-')) {
        ShowText("0");
      } else {
        ShowText(Utf8Copy(s, 0, Utf8Length(s) - 1));
      }
      return;
    }
    case cbSign:
      SetValue(-GetValue());
      return;
    case cbCancelEntry:
    case cbClear:
      Clear();
      return;
    case cbDiv: case cbMul: case cbSub: case cbAdd: case cbPercent: case cbEqual: {
      if (fStatus == 1) {
        fStatus = 0;
        Extended v = GetValue();
        if (AButton == cbPercent) {
          if (fOperator == cbDiv || fOperator == cbMul) v = v / 100;
          if (fOperator == cbSub || fOperator == cbAdd) v = fOperand * v / 100;
        }
        switch (fOperator) {
          case cbDiv:
            if (v == 0) {
              Error();
              return;
            }
            SetValue(fOperand / v);
            break;
          case cbMul: SetValue(fOperand * v); break;
          case cbSub: SetValue(fOperand - v); break;
          case cbAdd: SetValue(fOperand + v); break;
          default: break;
        }
      }
      fOperator = AButton;
      fOperand = GetValue();
      if ((AButton == cbPercent || AButton == cbEqual) && fOnResult) fOnResult(this);
      return;
    }
    case cbSqrt:
    case cbRev: {
      fStatus = IsArithmetic(fOperator) ? 1 : 0;
      const Extended v = GetValue();
      if ((AButton == cbSqrt && v < 0) || (AButton == cbRev && v == 0)) {
        Error();
        return;
      }
      SetValue(AButton == cbSqrt ? std::sqrt(v) : 1 / v);
      return;
    }
    case cbMPlus:
      fStatus = 0;
      fMemory += GetValue();
      UpdateMemoryButtons();
      return;
    case cbMS:
      fStatus = 0;
      fMemory = GetValue();
      UpdateMemoryButtons();
      return;
    case cbMR:
      fStatus = 0;
      BeginEntry();
      SetValue(fMemory);
      return;
    case cbMC:
      fMemory = 0;
      UpdateMemoryButtons();
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

void TCustomqzCalculator::CopyToClipboard() { Clipboard()->SetAsText(DisplayText()); }

void TCustomqzCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  String s = Clipboard()->AsText();
  const String& currency = FormatSettings().CurrencyString;
  if (!currency.empty())
    for (size_t at = s.find(currency); at != String::npos; at = s.find(currency, at)) s.erase(at, currency.size());
  s = Trim(s);
  Extended value = 0;
  if (!TryStrToFloat(s, value)) value = 0;
  SetValue(value);
  fStatus = 1;
}
