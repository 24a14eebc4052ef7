// The spin, time and currency editors.
// One family of the extended classic editors: their interface is qzExEdtr.h,
// their shared resources and routines are in qzExEdtr.cpp.
#include "classic/editors/qzExEdtr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Spin, time and currency editors
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzSpinEditViewData)
IMPLEMENT_CLASS(TqzInplaceSpinEdit)
IMPLEMENT_CLASS(TqzInplaceTimeEdit)
IMPLEMENT_CLASS(TqzInplaceCurrencyEdit)

namespace {

constexpr NativeUInt kSpinRepeatTimer = 100;
constexpr UINT kSpinFirstRepeat = 400, kSpinNextRepeat = 100;

// The value text of a number: 15 significant digits in the general format.
String GeneralFloatText(Double Value) { return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0); }

void FillWith(HDC DC, const TRect& R, COLORREF Color) {
  HBRUSH brush = CreateSolidBrush(Color);
  FillRect(DC, R, brush);
  DeleteObject(brush);
}

// A filled triangle of s pixels at its base, pointing up or down, in the rectangle's middle.
void DrawSpinArrow(HDC DC, const TRect& R, bool Up, COLORREF Color) {
  Integer s = (R.Width() - 2) / 2;
  if (s % 2 == 0) ++s;
  if (s < 1) return;
  const Integer x = (R.Left + R.Right - s) / 2;
  const Integer y = (R.Top + R.Bottom - s / 2) / 2 - 1;
  const Integer rows = s / 2 + 1;
  for (Integer row = 0; row < rows; ++row) {
    // Row 0 is the point; each row below it is two pixels wider.
    const Integer top = Up ? y + row : y + 1 + s / 2 - row;
    FillWith(DC, TRect(x + s / 2 - row, top, x + s / 2 + row + 1, top + 1), Color);
  }
}

}  // namespace

TClass TqzInplaceSpinEditMeta::GetViewDataClass() const { return TqzSpinEditViewData::StaticClass(); }

Integer TqzInplaceSpinEditMeta::CalcSpinButtonWidth(TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzSpinEditViewData*>(ViewData);
  if (!d || !d->ShowSpinButtons) return 0;
  Integer width = GetSystemMetrics(SM_CXVSCROLL);
  if (width % 2 == 0) --width;
  width = std::max<Integer>(width, 13);
  if (d->ButtonStyle == btsFlat || d->ButtonStyle == btsSimple) --width;
  return width;
}

void TqzInplaceSpinEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const {
  TqzInplaceTextEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  Info.ContentRect.Right -= CalcSpinButtonWidth(ViewData);
}

void TqzInplaceSpinEditMeta::GetSpinButtonRects(const TqzEditDrawInfo& Info, TqzEditViewData* ViewData, TRect& Up,
                                                TRect& Down) const {
  TRect area = Info.BoxRect;
  if (Info.EdgeLeft) area.Left += Info.BorderWidth;
  if (Info.EdgeTop) area.Top += Info.BorderWidth;
  if (Info.EdgeRight) area.Right -= Info.BorderWidth;
  if (Info.EdgeBottom) area.Bottom -= Info.BorderWidth;
  const TRect strip(area.Right - CalcSpinButtonWidth(ViewData), area.Top, area.Right, area.Bottom);
  const Integer middle = (strip.Top + strip.Bottom) / 2;
  Up = TRect(strip.Left, strip.Top, strip.Right, middle);
  Down = TRect(strip.Left, middle, strip.Right, strip.Bottom);
}

void TqzInplaceSpinEditMeta::DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const {
  TqzInplaceTextEditMeta::DrawBorder(DC, Info, ViewData);
  auto* d = dynamic_cast<TqzSpinEditViewData*>(ViewData);
  if (!d || !d->ShowSpinButtons) return;
  TRect rects[2];
  GetSpinButtonRects(Info, d, rects[0], rects[1]);
  for (Byte button = 1; button <= 2; ++button) {
    TRect r = rects[button - 1];
    const bool hot = d->ActiveSpinButton == button;
    const bool pressed = hot && d->PressedSpinButton == button;
    const bool transparent = d->ButtonsTransparent;
    TqzEditButtonViewStyle style = d->ButtonStyle;
    if (style == btsSimple && (hot || pressed)) style = btsFlat;
    HBRUSH fill = transparent ? d->Brush : GetSysColorBrush(COLOR_BTNFACE);
    if (transparent && !d->Transparent) FillRect(DC, r, d->Brush);
    const UINT middle = transparent ? 0u : UINT(BF_MIDDLE);
    COLORREF arrow = GetSysColor(COLOR_BTNTEXT);
    switch (style) {
      case btsFlat:
        if (!transparent && !d->Transparent) {
          FillRect(DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), GetSysColorBrush(COLOR_BTNFACE));
          ++r.Left;
        }
        DrawEdge(DC, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | middle);
        break;
      case btsSimple:
        if (transparent || d->Transparent) {
          InflateRect(r, -1, -1);
        } else {
          FrameRect(DC, r, d->Brush);
          InflateRect(r, -1, -1);
          FillRect(DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), d->Brush);
          ++r.Left;
          FillRect(DC, r, fill);
        }
        break;
      case btsHotFlat:
        FrameRect(DC, r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(r, -1, -1);
        if (!transparent && !d->Transparent)
          FillRect(DC, r, GetSysColorBrush(!d->Enabled ? COLOR_BTNFACE
                                           : pressed   ? COLOR_BTNTEXT
                                           : hot       ? COLOR_BTNSHADOW
                                                       : COLOR_BTNFACE));
        if (hot || pressed) {
          if (!transparent) arrow = GetSysColor(COLOR_WINDOW);
          else arrow = GetSysColor(pressed ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
        }
        break;
      default:
        if (pressed) {
          DrawEdge(DC, r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST | middle);
          DrawEdge(DC, r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_ADJUST | middle);
        } else {
          DrawEdge(DC, r, EDGE_RAISED, BF_RECT | BF_ADJUST | middle);
        }
        break;
    }
    if (pressed && style != btsHotFlat) OffsetRect(r, 1, 1);
    if (d->Enabled) {
      DrawSpinArrow(DC, r, button == 1, arrow);
    } else {
      TRect shadowed = r;
      OffsetRect(shadowed, 1, 1);
      DrawSpinArrow(DC, shadowed, button == 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawSpinArrow(DC, r, button == 1, GetSysColor(COLOR_BTNSHADOW));
    }
  }
}

TqzInplaceSpinEdit::TqzInplaceSpinEdit(TComponent* AOwner, TqzInplaceEditClass Cls) : TqzInplaceMaskEdit(AOwner, Cls) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetText("0");
}

TqzInplaceSpinEdit::~TqzInplaceSpinEdit() {
  if (fRepeatTimer != 0 && HandleAllocated()) KillTimer(Handle(), fRepeatTimer);
}

Double TqzInplaceSpinEdit::GetValue() {
  String text;
  GetValueText(text);
  const Double fallback = fValueType == vtFloat ? fMinValue : std::trunc(fMinValue);
  if (text.empty()) return fallback;
  if (fValueType == vtFloat) {
    Extended value = 0;
    return TryStrToFloat(text, value) ? Double(value) : fallback;
  }
  Integer value = 0;
  return TryStrToInt(text, value) ? Double(value) : fallback;
}

bool TqzInplaceSpinEdit::IsValidValueChar(WideChar Ch) {
  if (!fEditorEnabled && (Ch == 8 || (Ch >= 32 && Ch <= 255))) return false;
  if (Ch < 32) return true;
  if (Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9')) return true;
  return fValueType == vtFloat && Ch == WideChar(FormatSettings().DecimalSeparator);
}

namespace {

// A range bound of the spin and currency editors, already kept on its side of
// the other one; answers whether it changed.
bool MoveBound(Double& Bound, Double Value) {
  if (Value == Bound) return false;
  Bound = Value;
  return true;
}

}  // namespace

void TqzInplaceSpinEdit::SetMaxValue(Double Value) {
  if (MoveBound(fMaxValue, std::max(Value, fMinValue))) SetValue(GetValue());
}

void TqzInplaceSpinEdit::SetMinValue(Double Value) {
  if (MoveBound(fMinValue, std::min(Value, fMaxValue))) SetValue(GetValue());
}

void TqzInplaceSpinEdit::SetRange(Double AMin, Double AMax) {
  fMaxValue = AMax;
  fMinValue = std::min(AMin, AMax);
  SetValue(GetValue());
}

void TqzInplaceSpinEdit::SetValueType(TqzValueType Value) {
  if (fValueType == Value) return;
  // Read in the old form, shown in the new one.
  const bool hasText = !Text().empty();
  const Double value = hasText ? GetValue() : 0;
  fValueType = Value;
  if (hasText) SetValue(value);
}

void TqzInplaceSpinEdit::SetValue(Double Value) {
  if (fMinValue != fMaxValue) Value = std::clamp(Value, fMinValue, fMaxValue);
  // An integer editor reads back 32-bit integers: it stops at their ends.
  if (fValueType == vtInt)
    Value = std::clamp<Double>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
  const String text = fValueType == vtFloat ? GeneralFloatText(Value) : IntToStr(Round(Value));
  String current;
  GetValueText(current);
  if (text == current) return;
  const bool modified = GetModified();
  SetValueText(text);
  SetModified(modified);
}

void TqzInplaceSpinEdit::SetValueRange(Double AMin, Double AMax) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvMinValue, qzsvMaxValue});
  SetRange(AMin, AMax);
}

void TqzInplaceSpinEdit::SetValueTypeExplicit(TqzValueType Value) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvValueType});
  SetValueType(Value);
}

void TqzInplaceSpinEdit::Step() {
  if (!IsEditable()) {
    MessageBeep(0);
    return;
  }
  if (!CanModify()) return;
  if (fPressedSpinButton == 1) SetValue(GetValue() + GetIncrement());
  else if (fPressedSpinButton == 2) SetValue(GetValue() - GetIncrement());
  SetModified(true);
}

void TqzInplaceSpinEdit::MouseDownAt(TMouseButton, TShiftState, int X, int Y) {
  // A click on a spin button of a cell steps at once.
  TCustomqzContainer* host = Container();
  const TPoint screen = host ? host->ClientToScreen(TPoint(X, Y)) : TPoint(X, Y);
  if (GetCapture()) ReleaseCapture();
  const LRESULT hit = Perform(WM_NCHITTEST, 0, PointToLParam(screen));
  Perform(WM_NCLBUTTONDOWN, WPARAM(hit), PointToLParam(screen));
}

void TqzInplaceSpinEdit::SetSelected(bool Value) {
  if (!Value) fActiveSpinButton = 0;
  TqzInplaceMaskEdit::SetSelected(Value);
}

TqzEditViewData* TqzInplaceSpinEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceMaskEdit::CreateViewData(FromData);
  if (auto* s = dynamic_cast<TqzSpinEditViewData*>(d)) {
    s->ShowSpinButtons = IsSelected() || Style()->ButtonTransparence() != ebtHideInactive;
    s->PressedSpinButton = fPressedSpinButton;
    // A keyboard press (no capture) shows the pressed button hot as well.
    s->ActiveSpinButton = fPressedSpinButton != 0 && !MouseCapture() ? fPressedSpinButton : fActiveSpinButton;
  }
  return d;
}

void TqzInplaceSpinEdit::RestoreDefaults() {
  TqzInplaceMaskEdit::RestoreDefaults();
  SetRange(GetDefaultMinValue(), GetDefaultMaxValue());
  SetValueType(GetDefaultIsFloat() ? vtFloat : vtInt);
}

void TqzInplaceSpinEdit::ValidateEdit() {
  TqzInplaceMaskEdit::ValidateEdit();
  // The typed text comes back normalised and inside the range.
  if (GetModified()) SetValue(GetValue());
}

void TqzInplaceSpinEdit::RepaintSpinButtons() {
  if (HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
}

void TqzInplaceSpinEdit::SetActiveSpinButton(Byte Value) {
  if (fActiveSpinButton == Value) return;
  fActiveSpinButton = Value;
  RepaintSpinButtons();
}

void TqzInplaceSpinEdit::EndPress() {
  const bool pressed = fPressedSpinButton != 0 || fActiveSpinButton != 0;
  fPressedSpinButton = 0;
  fActiveSpinButton = 0;
  if (MouseCapture()) SetMouseCapture(false);
  if (pressed) RepaintSpinButtons();
}

Byte TqzInplaceSpinEdit::SpinButtonAt(TPoint P) {
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  TqzEditDrawInfo info;
  ClassType()->CalcViewInfo(data.get(), false, info);
  if (ClassType()->CalcSpinButtonWidth(data.get()) == 0) return 0;
  TRect up, down;
  ClassType()->GetSpinButtonRects(info, data.get(), up, down);
  if (PtInRect(up, P)) return 1;
  if (PtInRect(down, P)) return 2;
  return 0;
}

void TqzInplaceSpinEdit::RepeatTick() {
  KillTimer(Handle(), kSpinRepeatTimer);
  fRepeatTimer = 0;
  if (fPressedSpinButton == 0 || !MouseCapture()) return;
  TPoint cursor;
  GetCursorPos(cursor);
  const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
  // Off the pressed button the stepping pauses; the press goes on.
  if (SpinButtonAt(TPoint(cursor.X - origin.X, cursor.Y - origin.Y)) == fPressedSpinButton) Step();
  fRepeatTimer = static_cast<Cardinal>(SetTimer(Handle(), kSpinRepeatTimer, kSpinNextRepeat));
}

void TqzInplaceSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!fEditorEnabled && IsTextChangingKey(Key, Shift)) {
    Key = 0;
    return;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && !(fUseCtrlIncrement && !Shift.Contains(ssCtrl))) {
    fPressedSpinButton = Key == VK_UP ? 1 : 2;
    fActiveSpinButton = fPressedSpinButton;
    if (MouseCapture()) SetMouseCapture(false);
    RepaintSpinButtons();
    Step();
    Key = 0;
    return;
  }
  TqzInplaceMaskEdit::KeyDown(Key, Shift);
  // Up and Down never reach the text: the caret stays where it is.
  if (Key == VK_UP || Key == VK_DOWN) Key = 0;
}

void TqzInplaceSpinEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN) EndPress();
  TqzInplaceMaskEdit::KeyUp(Key, Shift);
}

void TqzInplaceSpinEdit::KeyPress(WideChar& Key) {
  if (Key == ',' || Key == '.') Key = WideChar(FormatSettings().DecimalSeparator);
  if ((Key == 8 || Key > 31) && !IsValidValueChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TqzInplaceMaskEdit::KeyPress(Key);
}

void TqzInplaceSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  EndPress();
  TqzInplaceMaskEdit::MouseUp(Button, Shift, X, Y);
}

void TqzInplaceSpinEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (!fEditorEnabled) return;
      break;
    case WM_NCHITTEST: {
      TqzInplaceMaskEdit::WndProc(Message);
      const TPoint screen(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
      const Byte hit = SpinButtonAt(TPoint(screen.X - origin.X, screen.Y - origin.Y));
      if (hit == 0 || (GetCapture() && fPressedSpinButton == 0)) {
        SetActiveSpinButton(0);
      } else {
        SetActiveSpinButton(fPressedSpinButton != 0 && fPressedSpinButton != hit ? 0 : hit);
      }
      if (hit != 0) Message.Result = HTBORDER;
      return;
    }
    case WM_NCLBUTTONDOWN:
      TqzInplaceMaskEdit::WndProc(Message);
      if (fActiveSpinButton == 0) return;
      fPressedSpinButton = fActiveSpinButton;
      SetMouseCapture(true);
      RepaintSpinButtons();
      Step();
      if (fRepeatTimer != 0) {
        KillTimer(Handle(), fRepeatTimer);
        fRepeatTimer = 0;
      } else {
        fRepeatTimer = static_cast<Cardinal>(SetTimer(Handle(), kSpinRepeatTimer, kSpinFirstRepeat));
      }
      if (!Focused() && CanFocus()) SetFocus();
      return;
    case WM_NCLBUTTONDBLCLK:
      // A second step, as a press and a release.
      EndPress();
      if (fRepeatTimer != 0) {
        KillTimer(Handle(), fRepeatTimer);
        fRepeatTimer = 0;
      }
      Perform(WM_NCHITTEST, 0, Message.LParam);
      Perform(WM_NCLBUTTONDOWN, Message.WParam, Message.LParam);
      Perform(WM_NCLBUTTONUP, Message.WParam, Message.LParam);
      return;
    case WM_TIMER:
      if (Message.WParam == kSpinRepeatTimer) {
        RepeatTick();
        return;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      EndPress();
      break;
    case WM_KILLFOCUS:
      if (GetAsyncKeyState(VK_UP) < 0 || GetAsyncKeyState(VK_DOWN) < 0) EndPress();
      break;
    case WM_MOUSEWHEEL: {
      const auto delta = static_cast<short>(HIWORD(Message.WParam));
      const Byte saved = fPressedSpinButton;
      fPressedSpinButton = delta > 0 ? 1 : 2;
      Step();
      fPressedSpinButton = saved;
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TqzInplaceMaskEdit::WndProc(Message);
}

// Time editor ----------------------------------------------------------------

namespace {

// The date part and the time of day as one value; before the base date the
// time counts away from it, as the date editor keeps it.
TDateTime JoinDateTime(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }

}  // namespace

TqzInplaceTimeEdit::TqzInplaceTimeEdit(TComponent* AOwner) : TqzInplaceSpinEdit(AOwner, StaticClass()) {
  SetEditMaskExplicit(qzTimeEditMasks[fTimeEditFormat]);
  SetIgnoreMaskBlank(true);
  SetValue(0);
}

char TqzInplaceTimeEdit::CaretSection() {
  const String pattern = UpperCase(qzTimeEditFormats[fTimeEditFormat]);
  const Integer pos = std::clamp<Integer>(std::min<Integer>(GetSelStart() + 1, MaxLength()), 1,
                                          static_cast<Integer>(pattern.size()));
  char c = pattern[size_t(pos - 1)];
  if (c != 'H' && c != 'N' && c != 'S' && pos >= 2) c = pattern[size_t(pos - 2)];
  return c;
}

Double TqzInplaceTimeEdit::GetIncrement() {
  switch (CaretSection()) {
    case 'H': return qzOneHour;
    case 'N': return qzOneMinute;
    case 'S': return qzOneSecond;
    default: return 0;
  }
}

Double TqzInplaceTimeEdit::GetValue() {
  TDateTime value = 0;
  return TryStrToTime(GetRawText(), value) ? value : 0;
}

bool TqzInplaceTimeEdit::IsValidValueChar(WideChar Ch) {
  if (!EditorEnabled() && (Ch == 8 || (Ch >= 32 && Ch <= 255))) return false;
  const Integer pos = GetSelStart();
  const char section = CaretSection();
  auto digitUpTo = [Ch](char last) { return Ch >= '0' && Ch <= WideChar(last); };
  if (section == 'H' && pos == 0) return digitUpTo('2');
  if (section == 'H' && pos == 1 && !GetRawText().empty() && GetRawText()[0] == '2') return digitUpTo('3');
  if ((section == 'N' && pos == 3) || (section == 'S' && pos == 6)) return digitUpTo('5');
  return true;
}

void TqzInplaceTimeEdit::SetValue(Double Value) {
  // A step past midnight either way leaves the time as it is.
  if (Value < 0 || Value > EncodeTime(23, 59, 59, 0)) return;
  const Integer selStart = HandleAllocated() ? GetSelStart() : 0;
  const Integer pos = selStart <= 2 ? 1 : selStart <= 5 ? 4 : 7;
  fTime = Value;
  String text;
  try {
    text = FormatDateTime(qzTimeEditFormats[fTimeEditFormat], Value);
  } catch (const Exception&) {
    text = TimeToStr(Now());
  }
  SetRawText(text);
  // The second digit of the hour, minute or second stays selected.
  if (HandleAllocated()) SetSelection(pos, pos + 1);
}

void TqzInplaceTimeEdit::SetEditValue(const Variant& Value) {
  const bool modified = GetModified();
  if (VarIsNull(Value) || VarIsEmpty(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) {
    fSavedDate = 0;
    SetValue(0);
  } else {
    const TDateTime value = VarToDateTime(Value);
    fSavedDate = DatePart(value);
    SetValue(TimeOfDay(value));
  }
  SetModified(modified);
}

void TqzInplaceTimeEdit::GetEditValue(Variant& Value) {
  // Midnight of the base date is a value too: the number 0, never empty.
  if (fTime == 0 && fSavedDate == 0) Value = Variant(Currency());
  else Value = Variant(Double(JoinDateTime(fSavedDate, fTime)));
}

void TqzInplaceTimeEdit::SetTime(TDateTime Value) {
  if (Value == fTime) return;
  TCustomqzContainer* host = Container();
  if ((host && host->InitEdit()) || CanModify()) SetValue(Value);
}

void TqzInplaceTimeEdit::SetTimeEditFormat(TqzTimeEditFormat Value) {
  if (fTimeEditFormat == Value) return;
  // The time shown goes over into the new format: what was typed, else the
  // value held (whose seconds a shorter format only hides).
  TDateTime typed = 0;
  const bool modified = GetModified();
  const TDateTime time = modified && TryStrToTime(GetRawText(), typed) ? typed : fTime;
  fTimeEditFormat = Value;
  SetEditMaskExplicit(qzTimeEditMasks[Value]);
  SetValue(time);
  SetModified(modified);
}

// Currency editor --------------------------------------------------------------

void DefaultCurrencyDisplayFormat(String& S) {
  const TFormatSettings& fs = FormatSettings();
  const String number = ",0." + String(size_t(fs.CurrencyDecimals), '0');
  String currency;
  for (char c : fs.CurrencyString) {
    if (c == ',' || c == '.') currency += String("'") + c + "'";
    else currency += c;
  }
  String shown = number;
  if (!currency.empty()) {
    switch (fs.CurrencyFormat) {
      case 0: shown = currency + number; break;
      case 1: shown = number + currency; break;
      case 2: shown = currency + " " + number; break;
      default: shown = number + " " + currency; break;
    }
  }
  S = shown + ";-" + shown;
}

bool TextToCurrencyFloat(const String& Text, Double& Value) {
  const TFormatSettings& fs = FormatSettings();
  String plain;
  plain.reserve(Text.size());
  for (char c : Text)
    if (c != fs.ThousandSeparator) plain += c;
  Extended value = 0;
  Value = 0;
  if (!TextToFloat(plain, value, fs)) return false;
  const Extended magnitude = std::fabs(value);
  if (value != 0 && (magnitude < 5.0E-324L || magnitude > 1.7E308L)) return false;
  Value = Double(value);
  return true;
}

TqzInplaceCurrencyEdit::TqzInplaceCurrencyEdit(TComponent* AOwner) : TqzInplaceMaskEdit(AOwner, StaticClass()) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  DefaultCurrencyDisplayFormat(fDisplayFormat);
}

bool TqzInplaceCurrencyEdit::IsValidValueChar(WideChar Ch) {
  const TFormatSettings& fs = FormatSettings();
  const WideChar decimal = WideChar(fs.DecimalSeparator);
  const bool allowed = Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9') || Ch == 'E' || Ch == 'e' ||
                       Ch == decimal || (fUseThousandSeparator && Ch == WideChar(fs.ThousandSeparator));
  if (!allowed) return false;
  // The text as the keystroke would leave it.
  String value;
  GetValueText(value);
  std::u32string text = Utf8ToUtf32(value);
  Integer start = 0, end = 0;
  GetSelRange(start, end);
  start = std::clamp<Integer>(start, 0, Integer(text.size()));
  end = std::clamp<Integer>(end, start, Integer(text.size()));
  text.erase(size_t(start), size_t(end - start));
  if (Ch == '-' && text.empty()) return true;
  text.insert(size_t(start), 1, char32_t(Ch));
  const size_t separator = text.find(char32_t(decimal));
  if (separator != std::u32string::npos) {
    size_t stop = text.find_first_of(U"Ee", separator + 1);
    if (stop == std::u32string::npos) stop = text.size();
    Integer decimals = 0;
    for (size_t i = separator + 1; i < stop; ++i)
      if (text[i] >= U'0' && text[i] <= U'9') ++decimals;
    if (decimals > fDecimalPlaces) return false;
  }
  Double parsed = 0;
  return TextToCurrencyFloat(Utf32ToUtf8(text), parsed);
}

void TqzInplaceCurrencyEdit::SetDisplayFormat(const String& Value) {
  if (fDisplayFormat == Value) return;
  fDisplayFormat = Value;
  Invalidate();
}

void TqzInplaceCurrencyEdit::SetDisplayFormatExplicit(const String& Value) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvDisplayFormat});
  SetDisplayFormat(Value);
}

void TqzInplaceCurrencyEdit::SetMaxValue(Double Value) {
  if (MoveBound(fMaxValue, std::max(Value, fMinValue))) SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::SetMinValue(Double Value) {
  if (MoveBound(fMinValue, std::min(Value, fMaxValue))) SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::SetRange(Double AMin, Double AMax) {
  fMaxValue = AMax;
  fMinValue = std::min(AMin, AMax);
  SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::SetValueRange(Double AMin, Double AMax) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvMinValue, qzsvMaxValue});
  SetRange(AMin, AMax);
}

void TqzInplaceCurrencyEdit::GetDefaultDisplayFormat(String& Format) {
  if (Format.empty()) DefaultCurrencyDisplayFormat(Format);
}

Double TqzInplaceCurrencyEdit::GetValue() {
  String text;
  GetValueText(text);
  if (text.empty()) return 0;
  Double value = 0;
  return TextToCurrencyFloat(text, value) ? value : fMinValue;
}

void TqzInplaceCurrencyEdit::SetValue(Double Value) {
  if (fMinValue != fMaxValue) Value = std::clamp(Value, fMinValue, fMaxValue);
  const String text = GeneralFloatText(Value);
  String current;
  GetValueText(current);
  if (text == current) return;
  const bool modified = GetModified();
  SetValueText(text);
  SetModified(modified);
}

void TqzInplaceCurrencyEdit::SetNullable(bool Value) {
  if (fNullable == Value) return;
  fNullable = Value;
  Invalidate();
}

void TqzInplaceCurrencyEdit::SetNullString(const String& Value) {
  if (fNullString == Value) return;
  fNullString = Value;
  Invalidate();
}

bool TqzInplaceCurrencyEdit::IsActiveLookDifferent() {
  // The active editor shows the plain number.
  return TqzInplaceMaskEdit::IsActiveLookDifferent() || !fDisplayFormat.empty();
}

void TqzInplaceCurrencyEdit::GetDataValue(Variant& Value, bool FromData) {
  if (fDisplayFormat.empty()) {
    TqzInplaceMaskEdit::GetDataValue(Value, FromData);
    return;
  }
  const String text = Text();
  if (text.empty() && fNullable) {
    Value = Variant(fNullString);
    return;
  }
  Double number = 0;
  if (!text.empty()) TextToCurrencyFloat(text, number);
  Value = Variant(FormatFloat(fDisplayFormat, number));
}

void TqzInplaceCurrencyEdit::GetEditValue(Variant& Value) {
  if (fNullable && Text().empty()) Value = Variant::Null();
  else TqzInplaceMaskEdit::GetEditValue(Value);
}

void TqzInplaceCurrencyEdit::RestoreDefaults() {
  TqzInplaceMaskEdit::RestoreDefaults();
  String format;
  GetDefaultDisplayFormat(format);
  SetDisplayFormat(format);
  SetRange(GetDefaultMinValue(), GetDefaultMaxValue());
}

void TqzInplaceCurrencyEdit::ValidateEdit() {
  TqzInplaceMaskEdit::ValidateEdit();
  if (GetModified() && (!Text().empty() || !fNullable)) SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::KeyPress(WideChar& Key) {
  const TFormatSettings& fs = FormatSettings();
  if ((Key == ',' || Key == '.') && !(fUseThousandSeparator && Key == WideChar(fs.ThousandSeparator)))
    Key = WideChar(fs.DecimalSeparator);
  if (Key > 31 && !IsValidValueChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TqzInplaceMaskEdit::KeyPress(Key);
}

void TqzInplaceCurrencyEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE:
      if (IsEditable()) {
        String kept;
        GetValueText(kept);
        TqzInplaceMaskEdit::WndProc(Message);
        String now;
        GetValueText(now);
        Extended value = 0;
        // A paste that leaves no number is undone.
        if (!TryStrToFloat(now, value)) {
          SetValueText(kept);
          SelectAll();
        }
        return;
      }
      break;
    case CM_WININICHANGE:
      TqzInplaceMaskEdit::WndProc(Message);
      if (Application && Application->UpdateFormatSettings() && !StoredValues().Contains(qzsvDisplayFormat)) {
        SetFormatSettings(FormatSettingsFromLocale());
        String format;
        GetDefaultDisplayFormat(format);
        SetDisplayFormat(format);
      }
      return;
    default: break;
  }
  TqzInplaceMaskEdit::WndProc(Message);
}
