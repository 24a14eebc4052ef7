// The spin editor: the step arithmetic, its settings, the control with its
// keys, wheel and repeating buttons, the filter helper and the registration.
#include "editors/more/kvSpinEdit.h"

#include <cmath>
#include <limits>

#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "foundation/kvControls.h"
#include "foundation/kvGeometry.h"
#include "foundation/kvVariants.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvSpinEditButtons)
IMPLEMENT_CLASS(TkvSpinEditPropertiesValues)
IMPLEMENT_CLASS(TkvCustomSpinEditProperties)
IMPLEMENT_CLASS(TkvSpinEditProperties)
IMPLEMENT_CLASS(TkvCustomSpinEdit)
IMPLEMENT_CLASS(TkvSpinEdit)
IMPLEMENT_CLASS(TkvFilterSpinEditHelper)
IMPLEMENT_CLASS(TkvSpinEditViewInfo)
IMPLEMENT_CLASS(TkvSpinEditViewData)

namespace {

constexpr Double kFloatLimit = 1.7e308;
constexpr Cardinal kFirstRepeatDelay = 400, kRepeatInterval = 100;

bool IsUpButton(Integer AButton) { return AButton == kvSpinUp || AButton == kvSpinFastUp; }

// The step arithmetic for both value types: T the value type, W a type that
// holds every sum and difference of two T without overflow.
template <class T, class W>
bool SpinStep(T AValue, T AStep, T AMin, T AMax, Byte ARangeMode, T& AResult, W (*AModulo)(W, W)) {
  const bool up = AStep >= 0;
  if (AValue < AMin) {
    if (up) {
      AResult = AMin;
      return true;
    }
    if (ARangeMode != kvSpinRangeWrap) return false;
    AResult = AMax;
    return true;
  }
  if (AValue > AMax) {
    if (!up) {
      AResult = AMax;
      return true;
    }
    if (ARangeMode != kvSpinRangeWrap) return false;
    AResult = AMin;
    return true;
  }
  const W sum = static_cast<W>(AValue) + static_cast<W>(AStep);
  if (sum >= static_cast<W>(AMin) && sum <= static_cast<W>(AMax)) {
    AResult = static_cast<T>(sum);
    return true;
  }
  switch (ARangeMode) {
    case kvSpinRangeStop:
      AResult = up ? AMax : AMin;
      return true;
    case kvSpinRangeWrap: {
      // Within one width this is Min + (Value + S - Max) - 1 upward and
      // Max + (Value + S - Min) + 1 downward; a wider step goes round again.
      // A fraction past a bound by less than one would land beyond the
      // other bound: it lands on that bound instead.
      const W width = static_cast<W>(AMax) - static_cast<W>(AMin) + 1;
      W result;
      if (up) {
        result = static_cast<W>(AMin) + AModulo(sum - static_cast<W>(AMax) - 1, width);
        if (result > static_cast<W>(AMax)) result = static_cast<W>(AMin);
      } else {
        result = static_cast<W>(AMax) - AModulo(static_cast<W>(AMin) - sum - 1, width);
        if (result < static_cast<W>(AMin)) result = static_cast<W>(AMax);
      }
      AResult = static_cast<T>(result);
      return true;
    }
    default:
      return false;
  }
}

__int128 ModuloInt(__int128 A, __int128 B) { return A % B; }
long double ModuloFloat(long double A, long double B) {
  const long double r = std::fmod(A, B);
  return r < 0 ? r + B : r;
}

bool IsNumber(const Variant& AValue) { return VarIsNumeric(AValue) && !VarIsType(AValue, varBoolean); }

}  // namespace

bool kvSpinStepInt(Int64 AValue, Int64 AStep, Int64 AMin, Int64 AMax, Byte ARangeMode, Int64& AResult) {
  return SpinStep<Int64, __int128>(AValue, AStep, AMin, AMax, ARangeMode, AResult, &ModuloInt);
}

bool kvSpinStepFloat(Double AValue, Double AStep, Double AMin, Double AMax, Byte ARangeMode, Double& AResult) {
  if (std::isnan(AValue) || std::isnan(AStep)) return false;
  return SpinStep<Double, long double>(AValue, AStep, AMin, AMax, ARangeMode, AResult, &ModuloFloat);
}

// ---------------------------------------------------------------------------
// Spin buttons
// ---------------------------------------------------------------------------

int kvSpinButtonArrowDirection(TkvSpinEditButtonsPosition APosition, Integer AButton) {
  const bool up = IsUpButton(AButton);
  if (APosition == TkvSpinEditButtonsPosition::sbpVert && AButton < 2) return up ? 0 : 1;
  return up ? 3 : 2;
}

void TkvSpinEditViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  TkvCustomTextEditViewInfo::Assign(ASource);
  if (const auto* source = dynamic_cast<const TkvSpinEditViewInfo*>(ASource)) {
    ArrowSize = source->ArrowSize;
    ButtonsPosition = source->ButtonsPosition;
    DelimiterFrom = source->DelimiterFrom;
    DelimiterTo = source->DelimiterTo;
    NativeSpinTheme = source->NativeSpinTheme;
  }
}

void TkvSpinEditViewInfo::DrawContent(TkvCanvas* ACanvas) {
  TkvCustomTextEditViewInfo::DrawContent(ACanvas);
  if (DelimiterFrom == DelimiterTo) return;
  const TRect line(DelimiterFrom.X, DelimiterFrom.Y, std::max(DelimiterTo.X, DelimiterFrom.X + 1),
                   std::max(DelimiterTo.Y, DelimiterFrom.Y + 1));
  FillRectWithColor(ACanvas, line, BackgroundColor);
}

bool TkvSpinEditViewInfo::IsSpinButton(const TkvEditButtonViewInfo* AButton) const {
  if (AButton->ButtonIndex <= kvSpinUp) return true;
  auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(Properties);
  return AButton->ButtonIndex <= kvSpinFastUp && properties && properties->SpinButtons()->ShowFastButtons();
}

TkvBorders TkvSpinEditViewInfo::SharedSides(const TkvEditButtonViewInfo* AButton, bool ATowardsText) const {
  TkvBorders result;
  const TRect& b = AButton->Bounds;
  for (const auto& other : ButtonsInfo) {
    if (other.get() == AButton || !IsSpinButton(other.get()) || other->Bounds.IsEmpty()) continue;
    const TRect& o = other->Bounds;
    const bool rows = o.Top < b.Bottom && b.Top < o.Bottom, columns = o.Left < b.Right && b.Left < o.Right;
    if (rows && o.Right == b.Left && (!ATowardsText || !AButton->LeftAlignment)) result += TkvBorders{bLeft};
    if (rows && o.Left == b.Right && (!ATowardsText || AButton->LeftAlignment)) result += TkvBorders{bRight};
    if (columns && o.Bottom == b.Top) result += TkvBorders{bTop};
    if (columns && o.Top == b.Bottom && !ATowardsText) result += TkvBorders{bBottom};
  }
  return result;
}

void TkvSpinEditViewInfo::DrawButtonBorderHotFlat(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                                  TColor& ABrushColor, TColor& ATextColor) {
  const TRect outer = R;
  TkvCustomTextEditViewInfo::DrawButtonBorderHotFlat(ACanvas, AButton, R, ABrushColor, ATextColor);
  if (!IsSpinButton(AButton)) return;
  // A side towards a neighbouring spin button is the neighbour's line: it
  // takes the face, every other side the frame, so that a column's buttons
  // and those side by side show one line between them, not two or none.
  const TkvBorders shared = SharedSides(AButton, true);
  ACanvas->FrameRect(outer, clBtnShadow, 1, kvAllBorders - shared);
  ACanvas->FrameRect(outer, ABrushColor, 1, shared);
}

void TkvSpinEditViewInfo::DrawButtonBorderOffice(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                                 TRect& AContentRect, TColor& ABrushColor) {
  using V = TkvEditButtonViewInfo;
  const TRect outer = R;
  TkvCustomTextEditViewInfo::DrawButtonBorderOffice(ACanvas, AButton, R, AContentRect, ABrushColor);
  const bool active = AButton->State == V::ebsPressed || AButton->State == V::ebsHot;
  if (!active || !IsSpinButton(AButton) || (AButton->IsInplace && !(PaintOptions & epoHasMargins))) return;
  // A lit button of a column draws the line towards its neighbour above or below.
  const TkvBorders between = SharedSides(AButton, false) * TkvBorders{bTop, bBottom};
  ACanvas->FrameRect(outer, GetOffice11BorderColor(AButton->Style == TkvEditButtonStyle::btsOffice11), 1, between);
}

void TkvSpinEditViewInfo::DrawButtonBorderNative(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                                 TRect& AContentRect) {
  HTHEME theme = NativeSpinTheme && IsSpinButton(AButton) && !OnDrawButtonBackground ? GetOpenTheme(totSpin) : nullptr;
  if (!theme) {
    TkvCustomTextEditViewInfo::DrawButtonBorderNative(ACanvas, AButton, AContentRect);
    return;
  }
  if (ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), AButton->NativePart, AButton->NativeState,
                                     AButton->Bounds, AContentRect) != S_OK)
    AContentRect = AButton->Bounds;
}

void TkvSpinEditViewInfo::DrawNativeButtonBackground(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                                     const TRect& R) {
  HTHEME theme = NativeSpinTheme && IsSpinButton(AButton) ? GetOpenTheme(totSpin) : nullptr;
  if (!theme) {
    TkvCustomTextEditViewInfo::DrawNativeButtonBackground(ACanvas, AButton, R);
    return;
  }
  ThemedDrawBackground(theme, ACanvas->GetHandle(), AButton->NativePart, AButton->NativeState, AButton->Bounds,
                       nullptr);
}

void TkvSpinEditViewInfo::DrawButtonGlyph(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                          const TRect& AContentRect, TColor ATextColor) {
  // The native spin parts carry their own arrows.
  if (NativeSpinTheme && AButton->IsNative && IsSpinButton(AButton)) return;
  if (Painter || !IsSpinButton(AButton)) {
    TkvCustomTextEditViewInfo::DrawButtonGlyph(ACanvas, AButton, AContentRect, ATextColor);
    return;
  }
  using V = TkvEditButtonViewInfo;
  const int direction = kvSpinButtonArrowDirection(ButtonsPosition, AButton->ButtonIndex);
  const bool fast = AButton->ButtonIndex >= kvSpinFastDown;
  const TSize box(AContentRect.Width() / (fast && direction >= 2 ? 2 : 1),
                  AContentRect.Height() / (fast && direction <= 1 ? 2 : 1));
  const TSize arrow = CalcArrowSize(box, direction);
  Integer size = direction <= 1 ? arrow.cy : arrow.cx;
  if (ArrowSize > 0) size = std::min(size, ArrowSize);
  const bool pressed = AButton->State == V::ebsPressed && ShiftPressedContent;
  if (AButton->State == V::ebsDisabled) {
    DrawArrow(ACanvas, size, kvRectOffset(AContentRect, 1, 1), clBtnHighlight, false, fast, direction);
    DrawArrow(ACanvas, size, AContentRect, clBtnShadow, false, fast, direction);
  } else {
    DrawArrow(ACanvas, size, AContentRect, ATextColor, pressed, fast, direction);
  }
}

bool TkvSpinEditViewData::CanHotTrackButtons(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) {
  return HeldButton == 0 && TkvCustomTextEditViewData::CanHotTrackButtons(AViewInfo, AIndex);
}

bool TkvSpinEditViewData::IsButtonPressed(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) {
  if (HeldButton == 0) return TkvCustomTextEditViewData::IsButtonPressed(AViewInfo, AIndex);
  return AViewInfo->ButtonsInfo[size_t(AIndex)]->ButtonIndex == HeldButton - 1;
}

bool TkvSpinEditViewData::UsesSpinTheme() const { return IsNative && GetOpenTheme(totSpin) != nullptr; }

bool TkvSpinEditViewData::IsSpinButton(Integer AButtonIndex) const {
  auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(Properties);
  if (!properties || AButtonIndex < 0) return false;
  return AButtonIndex <= kvSpinUp ||
         (AButtonIndex <= kvSpinFastUp && properties->SpinButtons()->ShowFastButtons());
}

void TkvSpinEditViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TkvMouseButtonCode AButton, TShiftState AShift, TkvCustomEditViewInfo* AViewInfo,
                                    bool AKeepPressed) {
  auto* viewInfo = dynamic_cast<TkvSpinEditViewInfo*>(AViewInfo);
  auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(Properties);
  if (viewInfo && properties) {
    // The layout of the buttons, inside the inherited calculation, sets these anew.
    viewInfo->ButtonsPosition = properties->SpinButtons()->Position();
    viewInfo->ArrowSize = 0;
    viewInfo->DelimiterFrom = viewInfo->DelimiterTo = TPoint();
    viewInfo->NativeSpinTheme = UsesSpinTheme();
  }
  TkvCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  if (!viewInfo || !properties) return;
  // The themed parts and states: the column's own up and down parts, the
  // horizontal ones side by side and for the fast buttons.
  static constexpr int kUp = 1, kDown = 2, kUpHorz = 3, kDownHorz = 4;
  static constexpr int kStates[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
  const bool column = viewInfo->ButtonsPosition == TkvSpinEditButtonsPosition::sbpVert;
  for (const auto& info : viewInfo->ButtonsInfo) {
    if (!IsSpinButton(info->ButtonIndex)) {
      CalcEditButtonNativeInfo(info.get());
    } else if (viewInfo->NativeSpinTheme) {
      const bool up = IsUpButton(info->ButtonIndex);
      info->NativePart = column && info->ButtonIndex <= kvSpinUp ? (up ? kUp : kDown) : (up ? kUpHorz : kDownHorz);
      info->NativeState = kStates[std::clamp(info->State, 0, 3)];
      info->ThemeBackgroundPartlyTransparent = false;
    } else {
      CalcEditButtonNativeInfo(info.get());
    }
  }
}

void TkvSpinEditViewData::CalculateButtonParams(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                                                Integer AIndex) {
  TkvCustomTextEditViewData::CalculateButtonParams(ACanvas, AViewInfo, AArea, AIndex);
  TkvEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)].get();
  if (IsSpinButton(info->ButtonIndex)) info->LeftAlignment = IsLeftSpinButton(info->ButtonIndex);
}

bool TkvSpinEditViewData::IsLeftSpinButton(Integer AButtonIndex) const {
  auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(Properties);
  return properties && properties->SpinButtons()->Position() == TkvSpinEditButtonsPosition::sbpHorzLeftRight &&
         !IsUpButton(AButtonIndex);
}

void TkvSpinEditViewData::CalculateButtonBounds(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                                                Integer AIndex) {
  auto* viewInfo = dynamic_cast<TkvSpinEditViewInfo*>(AViewInfo);
  TkvEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)].get();
  if (!viewInfo || !IsSpinButton(info->ButtonIndex)) {
    TkvCustomTextEditViewData::CalculateButtonBounds(ACanvas, AViewInfo, AArea, AIndex);
    return;
  }
  // The buttons are placed from the last to the first: the spin buttons all
  // at once when the first of them comes.
  info->Bounds = info->VisibleBounds = TRect();
  if (AIndex == 0) LayOutSpinButtons(ACanvas, viewInfo, AArea);
}

void TkvSpinEditViewData::LayOutSpinButtons(TkvCanvas* ACanvas, TkvSpinEditViewInfo* AViewInfo, TRect& AArea) {
  using P = TkvSpinEditButtonsPosition;
  auto* properties = static_cast<TkvCustomSpinEditProperties*>(Properties);
  const P position = properties->SpinButtons()->Position();
  Integer byButton[4] = {-1, -1, -1, -1};  // view info index of each spin button
  for (Integer i = 0; i < Integer(AViewInfo->ButtonsInfo.size()); ++i) {
    const Integer button = AViewInfo->ButtonsInfo[size_t(i)]->ButtonIndex;
    if (IsSpinButton(button)) byButton[button] = i;
  }
  if (AArea.IsEmpty()) return;
  auto infoOf = [&](Integer AButton) {
    return byButton[AButton] >= 0 ? AViewInfo->ButtonsInfo[size_t(byButton[AButton])].get() : nullptr;
  };
  TkvEditButtonViewInfo* first = infoOf(kvSpinUp) ? infoOf(kvSpinUp) : infoOf(kvSpinDown);
  if (!first) first = infoOf(kvSpinFastUp) ? infoOf(kvSpinFastUp) : infoOf(kvSpinFastDown);
  if (!first) return;

  // The widths: a column is an edit button wide; a button side by side is
  // 4h - 3 for the arrow height h of half the column, a fast one 1.5 times that.
  const TRect R = AArea;
  const Integer columnWidth = CalcEditButtonWidth(ACanvas, first);
  const Integer arrow = CalcArrowSize(TSize(columnWidth + 2, R.Height() / 2 + 2), 0).cy;
  AViewInfo->ArrowSize = arrow;
  const bool themed = UsesSpinTheme();
  Integer plain = 4 * arrow - 3;
  if (themed) {
    // Half as wide, rounded up, as a themed button with a line of text is high.
    if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
    Integer margins = 0;
    TRect content;
    const TRect probe(0, 0, 100, 100);
    if (ThemedGetBackgroundContentRect(GetOpenTheme(totSpin), ACanvas->GetHandle(), 1, 1, probe, content) == S_OK)
      margins = content.Top + probe.Bottom - content.Bottom;
    plain = (ACanvas->TextHeight("Zg") + margins + CalcButtonContentVerticalOffset(ACanvas, ButtonStyleInForce(), true) +
             1) / 2;
  }
  plain = std::max<Integer>(plain, 1);
  const Integer fast = (3 * plain + 1) / 2;
  const Integer delimiter = themed ? 1 : 0;

  // From the right edge leftwards; the decrement buttons of sbpHorzLeftRight
  // from the left edge rightwards.
  Integer right = R.Right, left = R.Left;
  auto place = [&](Integer AButton, const TRect& ABounds) {
    TkvEditButtonViewInfo* info = infoOf(AButton);
    if (!info) return;
    const Integer index = byButton[AButton];
    // The first button's own flag is taken from its settings before it is placed.
    info->LeftAlignment = IsLeftSpinButton(AButton);
    info->Bounds = ABounds;
    info->VisibleBounds = TRect(std::max(ABounds.Left, R.Left), ABounds.Top, std::min(ABounds.Right, R.Right),
                                ABounds.Bottom);
    if (info->VisibleBounds.IsEmpty()) info->VisibleBounds = TRect();
    if (info->LeftAlignment) {
      if (OuterLeftButtonIndex < 0) OuterLeftButtonIndex = index;
      InnerLeftButtonIndex = index;
    } else {
      if (OuterRightButtonIndex < 0) OuterRightButtonIndex = index;
      InnerRightButtonIndex = index;
    }
  };
  auto placeRight = [&](Integer AButton, Integer AWidth) {
    if (!infoOf(AButton)) return;
    place(AButton, TRect(right - AWidth, R.Top, right, R.Bottom));
    right = right - AWidth;
  };
  auto placeLeft = [&](Integer AButton, Integer AWidth) {
    if (!infoOf(AButton)) return;
    place(AButton, TRect(left, R.Top, left + AWidth, R.Bottom));
    left = left + AWidth;
  };

  placeRight(kvSpinFastUp, fast);
  switch (position) {
    case P::sbpVert: {
      const Integer columnLeft = right - columnWidth;
      const Integer split = R.Top + (R.Height() - delimiter) / 2;
      if (infoOf(kvSpinUp) || infoOf(kvSpinDown)) {
        place(kvSpinUp, TRect(columnLeft, R.Top, right, split));
        place(kvSpinDown, TRect(columnLeft, split + delimiter, right, R.Bottom));
        if (delimiter > 0) {
          AViewInfo->DelimiterFrom = TPoint(columnLeft, split);
          AViewInfo->DelimiterTo = TPoint(right, split);
        }
        right = columnLeft;
      }
      placeRight(kvSpinFastDown, fast);
      break;
    }
    case P::sbpHorzRight:
      placeRight(kvSpinUp, plain);
      if (infoOf(kvSpinUp)) right = right - delimiter;
      if (delimiter > 0 && infoOf(kvSpinDown)) {
        AViewInfo->DelimiterFrom = TPoint(right, R.Top);
        AViewInfo->DelimiterTo = TPoint(right, R.Bottom);
      }
      placeRight(kvSpinDown, plain);
      placeRight(kvSpinFastDown, fast);
      break;
    case P::sbpHorzLeftRight:
      placeRight(kvSpinUp, plain);
      if (infoOf(kvSpinUp)) right = right - delimiter;
      placeLeft(kvSpinFastDown, fast);
      placeLeft(kvSpinDown, plain);
      break;
  }
  AArea.Left = std::min(std::max(left, R.Left), R.Right);
  AArea.Right = std::max(std::min(right, R.Right), AArea.Left);
}

TPersistent* TkvSpinEditButtons::GetOwner() const { return fOwner; }

void TkvSpinEditButtons::Changed() {
  if (fOwner) fOwner->Changed();
}

void TkvSpinEditButtons::SetPosition(TkvSpinEditButtonsPosition Value) {
  if (fPosition == Value) return;
  fPosition = Value;
  Changed();
}

void TkvSpinEditButtons::SetShowFastButtons(bool Value) {
  if (fShowFastButtons == Value) return;
  fShowFastButtons = Value;
  Changed();
}

void TkvSpinEditButtons::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvSpinEditButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (fOwner) fOwner->BeginUpdate();
  try {
    SetPosition(source->fPosition);
    SetShowFastButtons(source->fShowFastButtons);
  } catch (...) {
    if (fOwner) fOwner->EndUpdate();
    throw;
  }
  if (fOwner) fOwner->EndUpdate();
}

// ---------------------------------------------------------------------------
// Assigned values
// ---------------------------------------------------------------------------

void TkvSpinEditPropertiesValues::SetValueType(bool Value) {
  if (fValueType == Value) return;
  fValueType = Value;
  Changed();
}

void TkvSpinEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::RestoreDefaults();
    SetValueType(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvSpinEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvSpinEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::Assign(Source);
    if (source) SetValueType(source->fValueType);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomSpinEditProperties::TkvCustomSpinEditProperties(TPersistent* AOwner)
    : TkvCustomMaskEditProperties(AOwner, TkvSpinEditPropertiesValues::StaticClass()) {
  BeginUpdate();
  fChangingButtons = true;
  Buttons()->Add();
  Buttons()->Add();
  fChangingButtons = false;
  fSpinButtons = std::make_unique<TkvSpinEditButtons>(this);
  EndUpdate(false);
}

TkvCustomSpinEditProperties::~TkvCustomSpinEditProperties() = default;

TClass TkvCustomSpinEditProperties::GetContainerClass() const { return TkvSpinEdit::StaticClass(); }
TkvCustomEditViewDataClass TkvCustomSpinEditProperties::GetViewDataClass() const {
  return TkvSpinEditViewData::StaticClass();
}
TClass TkvCustomSpinEditProperties::GetViewInfoClass() const { return TkvSpinEditViewInfo::StaticClass(); }

TkvCustomEditViewData* TkvCustomSpinEditProperties::CreateViewData(TkvCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AHideValue) {
  TkvCustomEditViewData* result = TkvCustomMaskEditProperties::CreateViewData(AStyle, AIsInplace, AHideValue);
  auto* viewData = dynamic_cast<TkvSpinEditViewData*>(result);
  if (auto* edit = dynamic_cast<TkvCustomSpinEdit*>(Owner()); viewData && edit) viewData->HeldButton = edit->HeldButton();
  return result;
}

void TkvCustomSpinEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomSpinEditProperties*>(Source);
  if (!source) {
    TkvCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvCustomMaskEditProperties::Assign(Source);
    fSpinButtons->Assign(source->fSpinButtons.get());
    SetCanEdit(source->fCanEdit);
    SetCircular(source->fCircular);
    SetIncrement(source->fIncrement);
    SetLargeIncrement(source->fLargeIncrement);
    SetExceptionOnInvalidInput(source->fExceptionOnInvalidInput);
    SetUseCtrlIncrement(source->fUseCtrlIncrement);
    AssignedValues()->SetValueType(false);
    if (source->AssignedValues()->ValueType()) SetValueType(source->fValueType);
    fOnGetValue = source->fOnGetValue;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomSpinEditProperties::Changed() {
  // The fast buttons come and go with ShowFastButtons; the collection's own
  // change notice comes back here and must not add or free again.
  if (fSpinButtons && !fChangingButtons && UpdateCount() == 0) {
    fChangingButtons = true;
    try {
      TkvEditButtons* buttons = Buttons();
      if (fSpinButtons->ShowFastButtons() && buttons->Count() == 2) {
        buttons->Add();
        buttons->Add();
      } else if (!fSpinButtons->ShowFastButtons() && buttons->Count() == 4) {
        buttons->Delete(3);
        buttons->Delete(2);
      }
    } catch (...) {
      fChangingButtons = false;
      throw;
    }
    fChangingButtons = false;
  }
  TkvCustomMaskEditProperties::Changed();
}

void TkvCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (fCanEdit == Value) return;
  fCanEdit = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetCircular(bool Value) {
  if (fCircular == Value) return;
  fCircular = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetIncrement(Double Value) {
  if (fIncrement == Value) return;
  fIncrement = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetLargeIncrement(Double Value) {
  if (fLargeIncrement == Value) return;
  fLargeIncrement = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetExceptionOnInvalidInput(bool Value) {
  if (fExceptionOnInvalidInput == Value) return;
  fExceptionOnInvalidInput = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetUseCtrlIncrement(bool Value) {
  if (fUseCtrlIncrement == Value) return;
  fUseCtrlIncrement = Value;
  Changed();
}

TkvSpinEditValueType TkvCustomSpinEditProperties::ValueType() {
  if (AssignedValues()->ValueType()) return fValueType;
  if (IkvEditDefaultValuesProvider* provider = DefaultValuesProvider())
    return provider->DefaultNumericKind() == static_cast<Integer>(TkvSpinEditValueType::vtFloat)
               ? TkvSpinEditValueType::vtFloat
               : TkvSpinEditValueType::vtInt;
  return TkvSpinEditValueType::vtFloat;
}

void TkvCustomSpinEditProperties::SetValueType(TkvSpinEditValueType Value) {
  if (AssignedValues()->ValueType() && fValueType == Value) return;
  BeginUpdate();
  AssignedValues()->SetValueType(true);
  fValueType = Value;
  EndUpdate();
}

bool TkvCustomSpinEditProperties::TextToValue(const String& AText, Variant& AValue) {
  AValue = Variant::Null();
  if (ValueType() == TkvSpinEditValueType::vtFloat) {
    Extended number = 0;
    if (!TextToFloat(AText, number, FormatSettings())) return false;
    if (!(number >= -kFloatLimit && number <= kFloatLimit)) return false;
    AValue = Variant(static_cast<Double>(number));
    return true;
  }
  Int64 number = 0;
  if (!TryStrToInt64(AText, number)) return false;
  AValue = Variant(number);
  return true;
}

Variant TkvCustomSpinEditProperties::ToValueType(const Variant& AValue) {
  if (ValueType() == TkvSpinEditValueType::vtFloat) return Variant(AValue.AsDouble());
  if (VarIsFloat(AValue)) {
    // Rounded to the nearest integer; what lies beyond the type stops at its limit.
    const long double d = std::nearbyint(static_cast<long double>(AValue.AsDouble()));
    if (std::isnan(d)) return Variant(Int64(0));
    if (d >= 9223372036854775807.0L) return Variant(std::numeric_limits<Int64>::max());
    if (d <= -9223372036854775808.0L) return Variant(std::numeric_limits<Int64>::min());
    return Variant(static_cast<Int64>(d));
  }
  return Variant(AValue.AsInt64());
}

void TkvCustomSpinEditProperties::GetTypeLimit(Variant& AMin, Variant& AMax) {
  if (ValueType() == TkvSpinEditValueType::vtFloat) {
    AMin = Variant(-kFloatLimit);
    AMax = Variant(kFloatLimit);
  } else {
    AMin = Variant(std::numeric_limits<Int64>::min());
    AMax = Variant(std::numeric_limits<Int64>::max());
  }
}

Variant TkvCustomSpinEditProperties::GetMaxValueVariant() {
  Variant lo, hi;
  GetTypeLimit(lo, hi);
  return IsValueBoundsActive(1) ? ToValueType(Variant(static_cast<Double>(MaxValue()))) : hi;
}

Variant TkvCustomSpinEditProperties::GetMinValueVariant() {
  Variant lo, hi;
  GetTypeLimit(lo, hi);
  return IsValueBoundsActive(0) ? ToValueType(Variant(static_cast<Double>(MinValue()))) : lo;
}

Byte TkvCustomSpinEditProperties::GetRangeMode() {
  if (fCircular) return kvSpinRangeWrap;
  return HasLimitedRange() ? kvSpinRangeStop : kvSpinRangeNone;
}

Variant TkvCustomSpinEditProperties::ClampValue(const Variant& AValue) {
  if (!IsNumber(AValue)) return AValue;
  const Double value = AValue.AsDouble();
  if (IsValueBoundsActive(0) && value < MinValue()) return Variant(static_cast<Double>(MinValue()));
  if (IsValueBoundsActive(1) && value > MaxValue()) return Variant(static_cast<Double>(MaxValue()));
  return AValue;
}

Variant TkvCustomSpinEditProperties::PrepareValue(const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty()))
    return ToValueType(Variant(0));
  return ToValueType(AValue);
}

String TkvCustomSpinEditProperties::FocusedText(const Variant& AValue) {
  // A 64-bit integer keeps all its digits where no format asks otherwise.
  if (IsNumber(AValue) && !VarIsFloat(AValue) && EditFormat().empty()) return IntToStr(AValue.AsInt64());
  Variant display;
  EditValueToDisplayValue(AValue, display, true);
  return VarToStr(display);
}

String TkvCustomSpinEditProperties::PlainText(const Variant& AValue) {
  if (VarIsFloat(AValue)) return FloatToStr(AValue.AsDouble(), FormatSettings());
  return IntToStr(AValue.AsInt64());
}

bool TkvCustomSpinEditProperties::UsesDisplayFormat(bool AFocused) {
  return !AFocused && DisplayFormat() != String() && !AssignedValues()->DisplayFormat();
}

Variant TkvCustomSpinEditProperties::GetEmptyDisplayValue() { return Variant(FocusedText(ClampedZero())); }

bool TkvCustomSpinEditProperties::IsEditValueValid(Variant& AValue, bool AEditing) {
  try {
    if (VarIsStr(AValue) || IsNumber(AValue)) {
      if (VarIsStr(AValue) && VarToStr(AValue).empty()) {
        AValue = PrepareValue(AValue);
        return true;
      }
      Variant number;
      if (VarIsStr(AValue)) {
        if (!TextToValue(VarToStr(AValue), number)) return false;
      } else {
        number = AValue;
      }
      AValue = ToValueType(number);
      return true;
    }
    (void)AEditing;
    if (VarIsNull(AValue) || VarIsEmpty(AValue)) return true;
    if (VarIsType(AValue, varDate)) {
      AValue = PrepareValue(AValue);
      return true;
    }
    return false;
  } catch (const Exception&) {
    return false;
  }
}

bool TkvCustomSpinEditProperties::IsDisplayValueValid(Variant& AValue, bool AEditing) {
  try {
    if (!TkvCustomMaskEditProperties::IsDisplayValueValid(AValue, AEditing)) return false;
    if (!ValidatesNumberText()) return true;
    const String text = VarToStr(AValue);
    if (text.empty()) return true;
    Variant number;
    if (!TextToValue(text, number)) return false;
    const Variant clamped = ClampValue(number);
    if (clamped.AsDouble() != number.AsDouble()) AValue = Variant(PlainText(number));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

void TkvCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  auto* edit = AEditor ? dynamic_cast<TkvCustomSpinEdit*>(AEditor->ValidationSender()) : nullptr;
  Variant value;
  if (edit && edit->TextTyped()) {
    AError = !edit->TextToValueChecked(VarToStr(ADisplayValue), false, AErrorText, value);
  } else {
    value = edit ? edit->LastValue() : Variant::Null();
    if (!edit && !TextToValue(VarToStr(ADisplayValue), value)) value = Variant::Null();
  }
  if (!AError) {
    if (VarIsNull(value) || VarIsEmpty(value)) value = ClampedZero();
    const Variant clamped = ToValueType(ClampValue(value));
    if (!fExceptionOnInvalidInput) value = clamped;
    ADisplayValue = Variant(PlainText(ToValueType(value)));
    if (fExceptionOnInvalidInput && clamped.AsDouble() != ToValueType(value).AsDouble()) {
      AError = true;
      AErrorText = LoadLocalizedResString(kvSEditValueOutOfBounds);
    }
  }
  DoValidate(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomSpinEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",     "AssignedValues",  "AutoSelect",      "BeepOnError",  "CanEdit",
      "ClearKey",      "DisplayFormat",   "EchoMode",        "EditFormat",   "ExceptionOnInvalidInput",
      "HideSelection", "ImeMode",         "ImeName",         "ImmediatePost", "Increment",
      "LargeIncrement", "MaxValue",       "MinValue",        "PasswordChar", "ReadOnly",
      "SpinButtons",   "UseCtrlIncrement", "UseDisplayFormatWhenEditing", "UseLeftAlignmentOnEditing",
      "ValidateOnEnter", "ValueType"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomSpinEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomMaskEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "CanEdit", [this](TReader* r) { SetCanEdit(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fCanEdit); }, !fCanEdit && PublishesProperty("CanEdit"));
  Filer->DefineProperty(
      "Circular", [this](TReader* r) { SetCircular(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fCircular); }, fCircular && PublishesProperty("Circular"));
  Filer->DefineProperty(
      "ExceptionOnInvalidInput", [this](TReader* r) { SetExceptionOnInvalidInput(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fExceptionOnInvalidInput); },
      fExceptionOnInvalidInput && PublishesProperty("ExceptionOnInvalidInput"));
  Filer->DefineProperty(
      "Increment", [this](TReader* r) { SetIncrement(static_cast<Double>(r->ReadFloat())); },
      [this](TWriter* w) { w->WriteFloat(fIncrement); }, fIncrement != 1 && PublishesProperty("Increment"));
  Filer->DefineProperty(
      "LargeIncrement", [this](TReader* r) { SetLargeIncrement(static_cast<Double>(r->ReadFloat())); },
      [this](TWriter* w) { w->WriteFloat(fLargeIncrement); },
      fLargeIncrement != 10 && PublishesProperty("LargeIncrement"));
  Filer->DefineProperty(
      "UseCtrlIncrement", [this](TReader* r) { SetUseCtrlIncrement(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fUseCtrlIncrement); },
      fUseCtrlIncrement && PublishesProperty("UseCtrlIncrement"));
  Filer->DefineProperty(
      "ValueType",
      [this](TReader* r) {
        SetValueType(r->ReadIdent() == "vtInt" ? TkvSpinEditValueType::vtInt : TkvSpinEditValueType::vtFloat);
      },
      [this](TWriter* w) { w->WriteIdent(fValueType == TkvSpinEditValueType::vtInt ? "vtInt" : "vtFloat"); },
      AssignedValues()->ValueType() && PublishesProperty("ValueType"));
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomSpinEdit::TkvCustomSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMaskEdit(AOwner, AIsInplace, TkvCustomSpinEditProperties::StaticClass()) {
  Construct();
}

TkvCustomSpinEdit::TkvCustomSpinEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomMaskEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

TkvCustomSpinEdit::~TkvCustomSpinEdit() = default;

void TkvCustomSpinEdit::Construct() {
  StoreEditValue(Variant(0));
  fValue = ActiveSpinProperties()->ToValueType(Variant(0));
  fHeldButton = 0;
}

TkvSpinEdit::TkvSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomSpinEdit(AOwner, AIsInplace, TkvSpinEditProperties::StaticClass()) {}

void TkvCustomSpinEdit::DefineEditorProperties(TFiler* Filer) {
  Filer->DefineProperty(
      "BeepOnEnter", [this](TReader* r) { SetBeepOnEnter(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(BeepOnEnter()); }, !BeepOnEnter());
  DefineNestedProperty(Filer, "Properties", TkvCustomEdit::Properties(), true);
  for (auto [name, style] : {std::pair{"Style", GetStyle()}, std::pair{"StyleDisabled", GetStyleDisabled()},
                             std::pair{"StyleFocused", GetStyleFocused()}, std::pair{"StyleHot", GetStyleHot()}})
    DefineNestedProperty(Filer, name, style, style->HasStoredValues());
}

void TkvSpinEdit::DefineProperties(TFiler* Filer) {
  TkvCustomSpinEdit::DefineProperties(Filer);
  DefineEditorProperties(Filer);
  const Variant value = GetValue();
  Filer->DefineProperty(
      "Value", [this](TReader* r) { SetValue(Variant(static_cast<Double>(r->ReadFloat()))); },
      [value](TWriter* w) { w->WriteFloat(value.AsDouble()); }, value.AsDouble() != 0);
}

Variant TkvCustomSpinEdit::GetIncrement(Integer AButton) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  Double step = AButton == kvSpinFastDown || AButton == kvSpinFastUp ? properties->LargeIncrement()
                                                                       : properties->Increment();
  if (!IsUpButton(AButton)) step = -step;
  return properties->ToValueType(Variant(step));
}

Variant TkvCustomSpinEdit::GetValue() {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant result;
  if (Focused()) {
    if (fTextTyped)
      DisplayValueToEditValue(Variant(GetDisplayText()), result, true);
    else
      result = fValue;
  } else {
    const Variant stored = ReadEditValue();
    if (IsNumber(stored)) {
      result = stored;
    } else if (VarIsStr(stored) && !VarToStr(stored).empty()) {
      if (!properties->TextToValue(VarToStr(stored), result)) result = Variant::Null();
    }
  }
  if (!IsNumber(result)) result = properties->ClampValue(Variant(0));
  return properties->ToValueType(result);
}

void TkvCustomSpinEdit::GetValueText(const Variant& AValue, String& AText) {
  AText = ActiveSpinProperties()->FocusedText(AValue);
}

void TkvCustomSpinEdit::SetValue(const Variant& AValue) {
  if (!IsNumber(AValue)) return;
  Variant value = AValue;
  if (!ActiveSpinProperties()->IsEditValueValid(value, false)) return;
  SetEditValueIfAllowed(value);
}

bool TkvCustomSpinEdit::DoSpin(Integer AButton) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  bool changed = false;
  LockChangeEvents(true);
  try {
    if (DoEditing()) {
      const Variant value = GetValue();
      const Variant minValue = properties->GetMinValueVariant(), maxValue = properties->GetMaxValueVariant();
      const Variant step = GetIncrement(AButton);
      const Byte mode = properties->GetRangeMode();
      Variant next;
      bool stepped;
      if (properties->ValueType() == TkvSpinEditValueType::vtInt) {
        Int64 result = 0;
        stepped = kvSpinStepInt(value.AsInt64(), step.AsInt64(), minValue.AsInt64(), maxValue.AsInt64(), mode,
                                result);
        next = Variant(result);
      } else {
        Double result = 0;
        stepped = kvSpinStepFloat(value.AsDouble(), step.AsDouble(), minValue.AsDouble(), maxValue.AsDouble(), mode,
                                  result);
        next = Variant(result);
      }
      if (stepped) {
        next = properties->ToValueType(next);
        String text;
        GetValueText(next, text);
        const Integer selStart = GetSelStart(), selLength = GetSelLength();
        const String oldText = GetDisplayText();
        fValue = next;
        LockValueChanges(true);
        try {
          InternalSetDisplayValue(Variant(text));
        } catch (...) {
          LockValueChanges(false);
          throw;
        }
        LockValueChanges(false);
        changed = text != oldText;
        if (changed) {
          ModifiedByUser();
          if (properties->KeepsSelectionOnSpin()) {
            SetSelStart(selStart);
            SetSelLength(selLength);
          } else {
            SetSelStart(static_cast<Integer>(Utf8ToUtf32(text).size()));
          }
          if (properties->ImmediatePost() && ModifiedAfterEnter() && ValidateEdit(true)) {
            PostEditValue(false);
            SynchronizeDisplayValue();
          }
        }
      }
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  return changed;
}

bool TkvCustomSpinEdit::HasGetValueHandler() {
  auto* own = dynamic_cast<TkvCustomSpinEditProperties*>(Properties());
  auto* item = dynamic_cast<TkvCustomSpinEditProperties*>(RepositoryItemProperties());
  return (own && own->OnGetValue()) || (item && item->OnGetValue());
}

bool TkvCustomSpinEdit::DoGetValue(const String& AText, Variant& AValue, String& AErrorText, bool& AError) {
  bool handled = false;
  for (TkvCustomEditProperties* p : {Properties(), RepositoryItemProperties()}) {
    auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(p);
    if (properties && properties->OnGetValue()) {
      properties->OnGetValue()(this, AText, AValue, AErrorText, AError);
      handled = true;
    }
  }
  return handled;
}

bool TkvCustomSpinEdit::TextToValueChecked(const String& ADisplayValue, bool ARaise, String& AErrorText,
                                           Variant& AValue) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  if (ADisplayValue.empty()) {
    IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    AValue = provider && provider->RequiresValue() ? properties->ClampedZero() : Variant::Null();
    return true;
  }
  bool error = !properties->TextToValue(ADisplayValue, AValue);
  if (error) {
    AErrorText.clear();
    if (HasGetValueHandler()) {
      try {
        DoGetValue(ADisplayValue, AValue, AErrorText, error);
      } catch (const Exception& e) {
        if (ARaise) throw;
        AErrorText = e.Message();
        return false;
      }
    }
  }
  if (!error && !IsNumber(AValue) && !VarIsNull(AValue)) error = true;
  if (error) {
    if (AErrorText.empty()) AErrorText = LoadLocalizedResString(kvSEditInvalidNumericValue);
    if (!properties->ExceptionOnInvalidInput())
      AErrorText.clear();
    else if (ARaise)
      throw EkvEditError(AErrorText);
    AValue = fValue;
  }
  if (!VarIsNull(AValue)) AValue = properties->ToValueType(AValue);
  return !error;
}

void TkvCustomSpinEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  String errorText;
  TextToValueChecked(VarToStr(ADisplayValue), true, errorText, AEditValue);
}

void TkvCustomSpinEdit::SynchronizeDisplayValue() {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant value = ReadEditValue();
  if (properties->IsEditValueValid(value, false))
    fValue = properties->PrepareValue(value);
  else
    fValue = properties->ClampedZero();
  TkvCustomMaskEdit::SynchronizeDisplayValue();
}

void TkvCustomSpinEdit::SynchronizeEditValue() {
  TkvCustomMaskEdit::SynchronizeEditValue();
  fValue = ActiveSpinProperties()->PrepareValue(ReadEditValue());
}

void TkvCustomSpinEdit::ApplyEditFormat() {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  LockValueChanges(true);
  try {
    const Variant value = GetValue();
    if (properties->IsValueBoundsActive(0) && value.AsDouble() < properties->MinValue())
      SetValue(properties->GetMinValueVariant());
    else if (properties->IsValueBoundsActive(1) && value.AsDouble() > properties->MaxValue())
      SetValue(properties->GetMaxValueVariant());
  } catch (...) {
    LockValueChanges(false);
    throw;
  }
  LockValueChanges(false);
}

void TkvCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TkvCustomMaskEdit::PropertiesChanged(Sender);
  if (!CanPostEditValue() && ModifiedAfterEnter()) ApplyEditFormat();
}

TkvCustomEditViewData* TkvCustomSpinEdit::CreateViewData() {
  TkvCustomEditViewData* result = TkvCustomMaskEdit::CreateViewData();
  if (auto* viewData = dynamic_cast<TkvSpinEditViewData*>(result)) viewData->HeldButton = fHeldButton;
  return result;
}

void TkvCustomSpinEdit::ContentChanged() {
  fTextTyped = fTyping;
  TkvCustomMaskEdit::ContentChanged();
  fTyping = false;
}

// A clipboard or clearing edit counts as typing; with CanEdit off a focused
// editor refuses it.
template <class F>
void TkvCustomSpinEdit::AsTyping(F AEdit) {
  if (Focused() && !ActiveSpinProperties()->CanEdit()) return;
  const bool old = fTyping;
  fTyping = true;
  try {
    AEdit();
  } catch (...) {
    fTyping = old;
    throw;
  }
  fTyping = old;
}

void TkvCustomSpinEdit::CutToClipboard() {
  AsTyping([this] { TkvCustomMaskEdit::CutToClipboard(); });
}
void TkvCustomSpinEdit::PasteFromClipboard() {
  AsTyping([this] { TkvCustomMaskEdit::PasteFromClipboard(); });
}
void TkvCustomSpinEdit::ClearSelection() {
  AsTyping([this] { TkvCustomMaskEdit::ClearSelection(); });
}

void TkvCustomSpinEdit::SetHeldButton(Byte Value) {
  if (fHeldButton == Value) return;
  fHeldButton = Value;
  // The held button is painted pressed (and the others not hot) at once.
  if (HandleAllocated()) {
    CalculateViewInfoByCursor();
    Invalidate();
  }
}

void TkvCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  fTyping = false;
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  const bool spinKey = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
  if (spinKey && (!properties->UseCtrlIncrement() || Shift.Contains(ssCtrl))) {
    if (!ModifiedAfterEnter() && !DoEditing()) return;
    const Integer button = Key == VK_PRIOR ? kvSpinFastUp : Key == VK_UP ? kvSpinUp : Key == VK_DOWN ? kvSpinDown
                                                                                                   : kvSpinFastDown;
    SetHeldButton(static_cast<Byte>(button + 1));
    if (GetCapture() == Handle()) ReleaseCapture();
    DoSpin(button);
    Key = 0;
    return;
  }
  StopRepeat();
  if (Key != VK_ESCAPE) fTyping = true;
  if (!properties->CanEdit() && IsEditValueKey(Key, Shift)) {
    if (OnKeyDown()) OnKeyDown()(this, Key, Shift);
    Key = 0;
    return;
  }
  TkvCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TkvCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  fTyping = false;
  const bool spinKey = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
  TkvCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (spinKey) StopRepeat();
}

void TkvCustomSpinEdit::DoEditKeyPress(WideChar& Key) {
  if (Key == '.' || Key == ',') Key = static_cast<unsigned char>(FormatSettings().DecimalSeparator);
  if (Key == '.' || Key == VK_BACK || IsPrintableChar(Key)) {
    if (!IsValidChar(Key)) {
      Key = 0;
      if (ActiveProperties()->BeepOnError()) MessageBeep(0);
      return;
    }
    fTyping = true;
  }
  TkvCustomMaskEdit::DoEditKeyPress(Key);
}

bool TkvCustomSpinEdit::IsValidChar(WideChar AKey) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  if (!properties->CanEdit()) return !(AKey == VK_BACK || IsPrintableChar(AKey));
  if (HasGetValueHandler()) return true;
  if (properties->ValueType() == TkvSpinEditValueType::vtFloat ? IsNumericChar(AKey, 2)
                                                                 : IsNumericChar(AKey, 0) || AKey == 'e' || AKey == 'E')
    return true;
  if (AKey < 32) return true;
  return AKey < 256 && properties->ValidChars().test(AKey);
}

void TkvCustomSpinEdit::DoButtonDown(Integer AButtonViewInfoIndex) {
  if (fHeldButton != 0) return;
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo || viewInfo->PressedButtonIndex < 0) {
    (void)AButtonViewInfoIndex;
    return;
  }
  DoSpin(viewInfo->PressedButtonIndex);
  StartRepeat();
}

void TkvCustomSpinEdit::StartRepeat() {
  if (ActiveProperties()->ReadOnly() || !DataBinding()->HasData()) return;
  fRepeatTimer = std::make_unique<TkvTimer>(nullptr);
  fRepeatTimer->SetInterval(kFirstRepeatDelay);
  fRepeatTimer->SetOnTimer(TNotifyEvent::Function([this](TObject*) { RepeatTick(); }, this));
}

void TkvCustomSpinEdit::RepeatTick() {
  if (!fRepeatTimer) return;
  fRepeatTimer->SetInterval(kRepeatInterval);
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (viewInfo && viewInfo->PressedButtonIndex >= 0) DoSpin(viewInfo->PressedButtonIndex);
}

void TkvCustomSpinEdit::StopRepeat() {
  ForgetMouseDownButton();
  SetHeldButton(0);
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (viewInfo && viewInfo->PressedButtonIndex >= 0 && viewInfo->PressedButtonIndex < 2) {
    viewInfo->PressedButtonIndex = -1;
    if (HandleAllocated()) Invalidate();
  }
  fRepeatTimer.reset();
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

bool TkvCustomSpinEdit::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  const bool result = TkvCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (fRepeatTimer && viewInfo && !viewInfo->HasPressedButton() && MouseDownButtonIndex() < 0) StopRepeat();
  return result;
}

void TkvCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopRepeat();
}

void TkvCustomSpinEdit::DblClick() {
  TkvCustomMaskEdit::DblClick();
  TPoint p;
  GetMouseCursorPos(p);
  if (ButtonViewInfoAt(ScreenToClient(p)) < 0) StopRepeat();
}

void TkvCustomSpinEdit::FocusChanged() {
  TkvCustomMaskEdit::FocusChanged();
  StopRepeat();
}

bool TkvCustomSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TkvCustomMaskEdit::DoMouseWheelDown(Shift, MousePos)) return true;
  if (!CanUseMouseWheel(Shift)) return false;
  DoSpin(kvSpinDown);
  return true;
}

bool TkvCustomSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TkvCustomMaskEdit::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!CanUseMouseWheel(Shift)) return false;
  DoSpin(kvSpinUp);
  return true;
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterSpinEditHelperMeta::GetEditorClass() const { return TkvSpinEdit::StaticClass(); }

void TkvFilterSpinEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                 BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = kvFilterComparisons + kvFilterBlanks;
  if (AExtended) ASet += kvFilterRangesAndLists;
}

void TkvFilterSpinEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterMaskEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  if (auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(AProperties)) properties->SetCanEdit(true);
}

void kvSpinEditInitialization() {
  EditPropertiesRegistry()->Register(TkvSpinEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSSpinEditDescription));
  FilterEditsController()->Register(TkvSpinEditProperties::StaticClass(), TkvFilterSpinEditHelper::StaticClass());
}

void kvSpinEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvSpinEditProperties::StaticClass(),
                                        TkvFilterSpinEditHelper::StaticClass());
}
