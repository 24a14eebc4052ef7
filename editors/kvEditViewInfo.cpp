// The edit unit's layout and painting: the view data lays an editor out for a
// rectangle, a mouse position and a value into a view info (frame, client
// area, embedded buttons with their placement, stretching and states, colours
// and the size query), and the view info paints it on any canvas.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "foundation/kvGeometry.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"

IMPLEMENT_CLASS(TkvCustomEditViewData)
IMPLEMENT_CLASS(TkvCustomEditViewInfo)

namespace {

constexpr Integer kUnbounded = std::numeric_limits<Integer>::max();

using enum TkvEditBorderStyle;
using enum TkvEditButtonStyle;
using enum TkvEditButtonKind;
using enum TkvEditButtonTransparency;

// Rectangle arithmetic near the unbounded rectangle of the size query stays in range.
Integer Saturate(std::int64_t AValue) {
  return Integer(std::clamp<std::int64_t>(AValue, std::numeric_limits<Integer>::min(), kUnbounded));
}
Integer SatAdd(Integer A, Integer B) { return Saturate(std::int64_t(A) + B); }
Integer SatWidth(const TRect& R) { return Saturate(std::int64_t(R.Right) - R.Left); }
TRect DeflateByExtent(const TRect& R, const TRect& AExtent) {
  return TRect(SatAdd(R.Left, AExtent.Left), SatAdd(R.Top, AExtent.Top), SatAdd(R.Right, -AExtent.Right),
               SatAdd(R.Bottom, -AExtent.Bottom));
}

const TkvCustomEditStyle* NormalStyleOf(const TkvCustomEditStyle* AStyle) {
  const auto* parent = dynamic_cast<const TkvCustomEditStyle*>(AStyle->ParentStyle());
  return parent ? parent : AStyle;
}

TkvEditBorderStyle EditBorderStyleOf(const TkvContainerStyle* AStyle) {
  return static_cast<TkvEditBorderStyle>(AStyle->BorderStyle());
}

TkvContainerBorderStyle ContainerBorderStyle(TkvEditBorderStyle AStyle) {
  return static_cast<TkvContainerBorderStyle>(AStyle);
}

TkvLookAndFeelKind KindOf(const TkvContainerStyle* AStyle) {
  const TkvLookAndFeel* lookAndFeel = AStyle->LookAndFeel();
  return lookAndFeel ? lookAndFeel->Kind() : lfUltraFlat;
}

bool IsPressedOrHot(const TkvEditButtonViewInfo* AButton) {
  return AButton->State == TkvEditButtonViewInfo::ebsPressed || AButton->State == TkvEditButtonViewInfo::ebsHot;
}

// A button's face: the editor's background when the button is transparent.
TColor FaceColor(const TkvEditButtonViewInfo* AButton) {
  return AButton->Transparent ? AButton->BackgroundColor : clBtnFace;
}

}  // namespace

// ---------------------------------------------------------------------------
// TkvCustomEditViewData
// ---------------------------------------------------------------------------

TkvCustomEditViewData* TkvCustomEditViewDataMeta::Create(TkvCustomEditProperties* AProperties,
                                                         TkvCustomEditStyle* AStyle, bool AIsInplace) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  TkvCustomEditViewData* result = fCreate(AProperties, AStyle, AIsInplace);
  // The virtual steps of the construction, where a descendant's versions count.
  result->ResetBounds();
  result->InitializeFromProperties();
  return result;
}

TkvCustomEditViewData::TkvCustomEditViewData(TkvCustomEditProperties* AProperties, TkvCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : IsInplace(AIsInplace), Properties(AProperties), fStyle(AStyle) {}

void TkvCustomEditViewData::ResetBounds() {
  InplaceClientExtent = TRect();
  Enabled = true;
}

void TkvCustomEditViewData::InitializeFromProperties() {
  ButtonCount = Properties->Buttons()->VisibleCount();
  PlainUnfocusedText = !Properties->UsesDisplayFormat(false);
  const TkvEditAlignment* alignment = Properties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  IsNative = fStyle && IsNativeStyle(fStyle->LookAndFeel());
  ContentParams = GetContentMargins();
}

TRect TkvCustomEditViewData::GetContentOffsets() const { return IsInplace ? TRect(1, 1, 1, 1) : TRect(1, 1, 1, 3); }

TkvEditContentParams TkvCustomEditViewData::GetContentMargins() const {
  TkvEditContentParams result;
  result.ContentOffsets = GetContentOffsets();
  result.Flags = 2;
  result.TextIndent = 3 - result.ContentOffsets.Left - result.ContentOffsets.Right;
  result.HeightCorrection = IsNative ? NativeInnerEditHeightCorrection(Properties, IsInplace) : 0;
  return result;
}

TSize TkvCustomEditViewData::GetContentOffsetSize() const {
  const TRect& o = ContentParams.ContentOffsets;
  return TSize(o.Left + o.Right + ContentParams.TextIndent, o.Top + o.Bottom + ContentParams.HeightCorrection);
}

Byte TkvCustomEditViewData::GetPaintOptions() const {
  Byte result = PaintOptions;
  if (!ContentParams.MarginsRect.IsEmpty()) result |= epoHasMargins;
  if (ContentParams.Flags & 1) result |= epoShowFocusRect;
  return result;
}

String TkvCustomEditViewData::DisplayValueToText(const Variant&) { return String(); }

String TkvCustomEditViewData::DisplayValueToTextWithHook(const Variant& AValue) {
  String text = DisplayValueToText(AValue);
  if (OnGetDisplayText) OnGetDisplayText(this, text);
  return text;
}

bool TkvCustomEditViewData::IsButtonPressed(TkvCustomEditViewInfo*, Integer) { return false; }

bool TkvCustomEditViewData::CanHotTrackButtons(TkvCustomEditViewInfo*, Integer) { return true; }

bool TkvCustomEditViewData::IsNativeStyle(const TkvLookAndFeel* ALookAndFeel) const {
  return ALookAndFeel && IsNativeThemeAvailable(ALookAndFeel->NativeStyle(), totEdit);
}

bool TkvCustomEditViewData::HasShadow() const { return ViewDataHasShadow(this); }

void TkvCustomEditViewData::EditValueToDrawValue(TkvCanvas*, const Variant&, TkvCustomEditViewInfo*) {}

Byte TkvCustomEditViewData::GetContainerState(TkvCanvas*, const TPoint& P, bool, TShiftState AShift,
                                              TkvMouseButtonCode) {
  if (!Enabled) return csfDisabled;
  if (IsDesigning) return csfNormal;
  const Byte base = Focused ? csfFocused : csfNormal;
  const TRect hot = Edit ? Edit->EditContentRect() : DeflateByExtent(Bounds, InplaceClientExtent);
  if (!hot.Contains(P)) return base;
  if ((AShift * TShiftState{ssLeft, ssRight, ssMiddle}).Empty()) return base | csfHot;
  return Edit && Edit->HasMouseCapture() ? base | csfHot : base;
}

TkvEditBorderStyle TkvCustomEditViewData::GetBorderStyle() const {
  if (IsInplace) return ebsNone;
  const TkvEditBorderStyle style = EditBorderStyleOf(fStyle);
  return style == ebsUltraFlat || style == ebsOffice11 ? ebsSingle : style;
}

TColor TkvCustomEditViewData::GetBorderColor() const {
  const TkvEditBorderStyle style = EditBorderStyleOf(fStyle);
  if (style != ebsUltraFlat && style != ebsOffice11) return fStyle->BorderColor();
  const bool hot = (StateFlags & csfHot) != 0;
  if (Focused || (hot && fStyle->HotTrack()) || (IsDesigning && Enabled))
    return GetOffice11BorderColor(style == ebsOffice11);
  return clBtnShadow;
}

TRect TkvCustomEditViewData::GetClientExtent(TkvCanvas*, TkvCustomEditViewInfo*) {
  if (IsInplace) return InplaceClientExtent;
  TRect result;
  if (fStyle->TransparentBorder()) {
    result = TRect(2, 2, 2, 2);
  } else if (!fStyle->HasBorder() || (IsNative && EditBorderStyleOf(NormalStyleOf(fStyle)) == ebsNone)) {
  } else if (IsNative) {
    result = TRect(2, 2, 2, 2);
  } else {
    const Integer width = GetBorderWidthForStyle(ContainerBorderStyle(GetBorderStyle()));
    const TkvBorders edges = fStyle->Edges();
    result = TRect(edges.Contains(bLeft) ? width : 0, edges.Contains(bTop) ? width : 0,
                   edges.Contains(bRight) ? width : 0, edges.Contains(bBottom) ? width : 0);
  }
  if (HasShadow()) {
    result.Right += 3;
    result.Bottom += 3;
  }
  return result;
}

TRect TkvCustomEditViewData::GetTextEditingExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) {
  if (IsInplace) return InplaceClientExtent;
  if (!IsNative) return GetClientExtent(ACanvas, AViewInfo);
  if (!fStyle->TransparentBorder() && EditBorderStyleOf(NormalStyleOf(fStyle)) == ebsNone) return TRect();
  if (HTHEME theme = GetOpenTheme(totEdit)) {
    const TRect r(0, 0, 100, 100);
    TRect content;
    if (ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), 1, 1, r, content) == S_OK)
      return TRect(content.Left, content.Top, r.Right - content.Right, r.Bottom - content.Bottom);
  }
  return TRect(2, 2, 2, 2);
}

TRect TkvCustomEditViewData::GetEditContentExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) {
  TRect result = GetClientExtent(ACanvas, AViewInfo);
  if (Properties->ButtonsViewStyle() != 0 && ButtonCount > 0) {
    const TRect text = GetTextEditingExtent(ACanvas, AViewInfo);
    result.Left = text.Left;
    result.Right = text.Right;
  }
  if (HScrollBar && HScrollBar->Visible()) result.Bottom += HScrollBar->Height();
  if (VScrollBar && VScrollBar->Visible()) result.Right += VScrollBar->Width();
  const TRect& bounds = AViewInfo->Bounds;
  for (const auto& button : AViewInfo->ButtonsInfo) {
    if (button->LeftAlignment)
      result.Left = std::max(result.Left, Saturate(std::int64_t(button->Bounds.Right) - bounds.Left));
    else
      result.Right = std::max(result.Right, Saturate(std::int64_t(bounds.Right) - button->Bounds.Left));
  }
  return result;
}

TkvEditButtonStyle TkvCustomEditViewData::ButtonStyleInForce() const {
  const TkvEditButtonStyle style = fStyle->ButtonStyle();
  if (style != btsDefault) return style;
  if (IsInplace) {
    switch (KindOf(fStyle)) {
      case lfFlat: return btsFlat;
      case lfStandard: return bts3D;
      case lfOffice11: return btsOffice11;
      default: return btsUltraFlat;
    }
  }
  static constexpr TkvEditButtonStyle kByBorder[] = {btsSimple, btsHotFlat,   bts3D,      btsFlat,
                                                     bts3D,     btsUltraFlat, btsOffice11};
  return kByBorder[size_t(EditBorderStyleOf(fStyle))];
}

void TkvCustomEditViewData::CalculateState(TkvCanvas* ACanvas, const TPoint& P, TkvMouseButtonCode AButton,
                                           TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  AViewInfo->ContainerState = GetContainerState(ACanvas, P, AKeepPressed, AShift, AButton);
  IsActive = (StateFlags & (csfFocused | csfHot)) != 0;
  if (IsDesigning || !fStyle->HotTrack() || IsInplace)
    AViewInfo->HotState = 0;
  else
    AViewInfo->HotState = IsActive ? 2 : 1;
  if (Edit) fStyle = Edit->ActiveEditStyle();
  AViewInfo->EditBorderStyle = IsInplace || !IsNative ? GetBorderStyle() : EditBorderStyleOf(NormalStyleOf(fStyle));
}

void TkvCustomEditViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                      TkvMouseButtonCode AButton, TShiftState AShift,
                                      TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomEditViewInfo* vi = AViewInfo;
  const TShiftState shift = AShift * TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
  // The hot test of the state step reads the bounds of this calculation (one view data serves many cells).
  Bounds = ABounds;
  const Integer oldBorderWidth = GetBorderWidthForStyle(ContainerBorderStyle(vi->EditBorderStyle));
  CalculateState(ACanvas, P, AButton, shift, vi, AKeepPressed);
  if (!IsInplace && !IsNative &&
      GetBorderWidthForStyle(ContainerBorderStyle(vi->EditBorderStyle)) < oldBorderWidth)
    CalculateState(ACanvas, P, AButton, shift, vi, AKeepPressed);
  vi->BorderStyle = ContainerBorderStyle(vi->EditBorderStyle);
  vi->BorderWidth = GetBorderWidthForStyle(vi->BorderStyle);
  StateFlags = vi->ContainerState;
  vi->Properties = Properties;

  const Byte viewStyle = Properties->ButtonsViewStyle();
  StretchButtons = IsInplace ? ABounds.Right != kUnbounded && viewStyle != 0 : viewStyle == 1;
  // No look and feel of this system carries a skin painter.
  vi->Painter = nullptr;
  vi->Bounds = ABounds;
  vi->Enabled = Enabled;
  vi->Focused = Focused;
  vi->Edit = Edit;
  vi->NeedsEraseBackground = Edit && Edit->NeedsEraseBackground();
  vi->InnerEditVisible = InnerEdit && InnerEdit->GetInnerControl() && InnerEdit->GetInnerControl()->Visible();
  vi->IsPaintCopy = Edit && Edit->IsPaintCopy();
  vi->IsEditorInnerControl = Edit && Edit->IsEditorInnerControl();
  vi->IsDesigning = IsDesigning;
  vi->IsInplace = IsInplace;
  vi->HostState = HostState;
  vi->PaintOptions = GetPaintOptions();
  vi->Edges = fStyle->Edges();
  vi->Font = fStyle->DirectAccess() ? fStyle->Font() : fStyle->GetVisibleFont();
  vi->Shadow = !IsInplace && HasShadow();
  vi->WindowHandle = WindowHandle;
  vi->ShiftPressedContent = (ContentParams.Flags & 2) != 0;
  vi->Transparent = Properties->Transparent();

  vi->NativeStyle = IsNative;
  vi->ThemeKind = totEdit;
  vi->NativePart = IsNative ? 1 : 0;
  if (!IsNative)
    vi->NativeState = 0;
  else if (!Enabled)
    vi->NativeState = 4;
  else if (Properties->ReadOnly())
    vi->NativeState = 6;
  else if (Focused)
    vi->NativeState = 5;
  else
    vi->NativeState = (StateFlags & csfHot) ? 2 : 1;
  vi->BorderRect = DeflateByExtent(ABounds, GetClientExtent(ACanvas, vi));
  vi->TextEditingRect = vi->BorderRect;
  if (!IsInplace) vi->BorderColor = GetBorderColor();
  vi->TextColor = fStyle->TextColor();
  TColor background = fStyle->Color();
  if (IsNative && !Enabled && !fStyle->IsValueAssigned(csvColor) && !(Edit && Edit->IsTransparentBackgroundSupported()))
    if (HTHEME theme = GetOpenTheme(totEdit)) {
      COLORREF fill = ColorToRGB(background);
      if (ThemedGetColor(theme, 1, vi->NativeState, TMT_FILLCOLOR, fill) == S_OK) background = TColor(fill);
    }
  vi->SetBackgroundColor(background);

  CalculateButtonsViewInfo(ACanvas, ABounds, P, AButton, shift, vi, AKeepPressed);
  vi->ClientRect = DeflateByExtent(ABounds, GetEditContentExtent(ACanvas, vi));
  vi->InnerEditRect =
      InnerEdit && InnerEdit->GetInnerControl() ? InnerEdit->GetInnerControl()->BoundsRect() : vi->ClientRect;

  using enum TkvEditPopupBorderStyle;
  TkvEditPopupBorderStyle popup = fStyle->PopupBorderStyle();
  if (popup == epbsDefault) {
    if (IsInplace) {
      static constexpr TkvEditPopupBorderStyle kByKind[] = {epbsFlat, epbsFrame3D, epbsSingle, epbsSingle};
      popup = kByKind[size_t(KindOf(fStyle))];
    } else {
      popup = vi->EditBorderStyle == ebsNone || vi->EditBorderStyle == ebsFlat ? epbsFlat : epbsSingle;
    }
  }
  vi->PopupBorderStyle = popup;
}

void TkvCustomEditViewData::CalculateButtonsViewInfo(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     TkvMouseButtonCode AButton, TShiftState AShift,
                                                     TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomEditViewInfo* vi = AViewInfo;
  const TkvEditButtonTransparency transparency = fStyle->ButtonTransparency();
  const bool hot = (StateFlags & csfHot) != 0;
  OuterLeftButtonIndex = InnerLeftButtonIndex = InnerRightButtonIndex = OuterRightButtonIndex = -1;
  if (ButtonCount == 0 ||
      (!Focused && (transparency == ebtHideInactive || (transparency == ebtHideUnselected && !hot)))) {
    vi->SetButtonCount(0);
    vi->PressedButtonIndex = vi->HotButtonIndex = -1;
    return;
  }
  vi->SetButtonCount(ButtonCount);
  vi->ButtonPressed = false;
  const Integer previousPressed = AKeepPressed ? vi->PressedButtonIndex : -1;
  vi->PressedButtonIndex = vi->HotButtonIndex = -1;

  TRect area = DeflateByExtent(ABounds, GetTextEditingExtent(ACanvas, vi));
  const Integer fullWidth = SatWidth(area);
  const TkvEditButtonStyle style = ButtonStyleInForce();
  bool fontPrepared = false;
  const TkvEditButtons* buttons = Properties->Buttons();
  Integer index = ButtonCount - 1;
  for (int i = buttons->Count() - 1; i >= 0 && index >= 0; --i) {
    const TkvEditButton* button = buttons->GetItem(i);
    if (!button->Visible()) continue;
    if (!fontPrepared && button->Kind() == bkText) {
      if (vi->Font) ACanvas->SetFont(vi->Font);
      vi->PrepareCanvasFont(ACanvas);
      fontPrepared = true;
    }
    TkvEditButtonViewInfo* info = vi->ButtonsInfo[size_t(index)].get();
    info->ButtonIndex = i;
    info->Style = style;
    CalculateButtonParams(ACanvas, vi, area, index);
    --index;
  }
  if (StretchButtons && SatWidth(area) > 0) StretchButtonsInto(vi, SatWidth(area), fullWidth);
  CalculateButtonStates(vi, P, AButton, AShift, previousPressed);

  const bool leftGroup = InnerLeftButtonIndex >= 0, rightGroup = InnerRightButtonIndex >= 0;
  auto at = [&](Integer AIndex) { return vi->ButtonsInfo[size_t(AIndex)].get(); };
  if (OuterLeftButtonIndex >= 0) at(OuterLeftButtonIndex)->IsLeftmost = true;
  if (leftGroup && !(StretchButtons && rightGroup)) at(InnerLeftButtonIndex)->IsRightmost = true;
  if (rightGroup && !(StretchButtons && leftGroup)) at(InnerRightButtonIndex)->IsLeftmost = true;
  if (OuterRightButtonIndex >= 0) at(OuterRightButtonIndex)->IsRightmost = true;
  if (StretchButtons)
    for (const auto& info : vi->ButtonsInfo) info->LeftAlignment = false;
}

void TkvCustomEditViewData::StretchButtonsInto(TkvCustomEditViewInfo* AViewInfo, Integer ARemaining,
                                               Integer AFullWidth) {
  auto& infos = AViewInfo->ButtonsInfo;
  const bool anyStretchable =
      std::any_of(infos.begin(), infos.end(), [](const auto& AInfo) { return AInfo->Stretchable; });
  auto receives = [&](const TkvEditButtonViewInfo* AInfo) { return !anyStretchable || AInfo->Stretchable; };
  // Widths are near 2^31 in the unbounded size query: the shares are computed in 64 bits.
  std::int64_t sum = 0;
  Integer lastVisited = -1;
  for (Integer i = Integer(infos.size()) - 1; i >= 0; --i)
    if (receives(infos[size_t(i)].get())) {
      sum += SatWidth(infos[size_t(i)]->Bounds);
      lastVisited = i;
    }
  if (!anyStretchable) sum = AFullWidth;
  if (sum <= 0) return;
  std::int64_t rest = ARemaining;
  for (Integer i = Integer(infos.size()) - 1; i >= 0; --i) {
    TkvEditButtonViewInfo* info = infos[size_t(i)].get();
    if (!receives(info)) continue;
    const Integer share =
        i == lastVisited ? Saturate(rest) : Saturate(std::int64_t(ARemaining) * SatWidth(info->Bounds) / sum);
    rest -= share;
    const Integer shift = info->LeftAlignment ? share : -share;
    if (info->LeftAlignment) {
      info->Bounds.Right = SatAdd(info->Bounds.Right, share);
      info->VisibleBounds.Right = SatAdd(info->VisibleBounds.Right, share);
    } else {
      info->Bounds.Left = SatAdd(info->Bounds.Left, -share);
      info->VisibleBounds.Left = SatAdd(info->VisibleBounds.Left, -share);
    }
    for (Integer j = 0; j < i; ++j) {
      TkvEditButtonViewInfo* other = infos[size_t(j)].get();
      if (other->LeftAlignment != info->LeftAlignment) continue;
      other->Bounds = OffsetRectSaturated(other->Bounds, shift, 0);
      other->VisibleBounds = OffsetRectSaturated(other->VisibleBounds, shift, 0);
    }
  }
}

void TkvCustomEditViewData::CalculateButtonStates(TkvCustomEditViewInfo* AViewInfo, const TPoint& P,
                                                  TkvMouseButtonCode AButton, TShiftState AShift,
                                                  Integer APreviousPressed) {
  using V = TkvEditButtonViewInfo;
  TkvCustomEditViewInfo* vi = AViewInfo;
  const bool leftOnly = AShift == TShiftState{ssLeft} || AShift == TShiftState{ssLeft, ssDouble};
  const bool leftHeld = AShift.Contains(ssLeft);
  const Integer lastPress = Edit ? Edit->LastPressedButtonIndex() : -1;
  for (Integer i = 0; i < Integer(vi->ButtonsInfo.size()); ++i) {
    TkvEditButtonViewInfo* info = vi->ButtonsInfo[size_t(i)].get();
    const int previous = info->State;
    const bool held = IsButtonPressed(vi, i);
    if (!Enabled || !Properties->Buttons()->GetItem(info->ButtonIndex)->Enabled()) {
      info->State = V::ebsDisabled;
    } else if (held || (!IsDesigning && info->VisibleBounds.Contains(P))) {
      const bool reentered = AButton == mbcNone && leftHeld && previous == V::ebsNormal && i == lastPress;
      const bool clicked = AButton == mbcLeft && leftOnly;
      const bool stillHeld = previous == V::ebsPressed && leftHeld;
      if (held || clicked || stillHeld || reentered) vi->ButtonPressed = true;
      if (held || !AShift.Empty() || reentered) {
        const bool pressed = held || (reentered && CanHotTrackButtons(vi, i)) ||
                             (leftOnly && ((clicked && CanHotTrackButtons(vi, i)) || i == APreviousPressed)) ||
                             stillHeld;
        info->State = pressed ? V::ebsPressed : V::ebsNormal;
        if (pressed) vi->PressedButtonIndex = i;
      } else {
        info->State = V::ebsHot;
        vi->HotButtonIndex = i;
      }
    } else {
      info->State = V::ebsNormal;
    }
    if (vi->OnButtonStateChanged) vi->OnButtonStateChanged(vi, info->State);
    PrepareThemeData(info);
  }
}

void TkvCustomEditViewData::PrepareThemeData(TkvEditButtonViewInfo* AButton) { CalcEditButtonNativeInfo(AButton); }

void TkvCustomEditViewData::CalculateButtonParams(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo,
                                                  TRect& AArea, Integer AIndex) {
  TkvEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)].get();
  TkvEditButton* button = Properties->Buttons()->GetItem(info->ButtonIndex);
  info->UseComboTheme = AViewInfo->ButtonsInfo.size() == 1 && button->Kind() == bkDown;
  info->Kind = button->Kind();
  if (info->Kind == bkText) {
    info->Caption = button->Caption();
    info->TextColor = button->TextColor();
    info->VisibleCaption = button->VisibleCaption();
  }
  info->ContentAlignment = button->ContentAlignment();
  info->IsDefault = button->Default();
  // The button's own glyph; one is never made here for a button that has none.
  info->Glyph = button->HasGlyph() ? button->Glyph() : nullptr;
  info->NeedsEraseBackground = AViewInfo->NeedsEraseBackground;
  info->Gradient = fStyle->GradientButtons();
  info->IsInplace = IsInplace;
  info->LeftAlignment = button->LeftAlignment();
  info->IsLeftmost = info->IsRightmost = false;
  info->IsNative = AViewInfo->NativeStyle;
  info->Stretchable = button->Stretchable();
  info->Width = button->Width();
  if (info->Width == 0 && OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, info->ButtonIndex, info->Width);
  const TkvEditButtonTransparency transparency = fStyle->ButtonTransparency();
  info->Transparent = transparency == ebtAlways || (transparency == ebtInactive && !IsActive);
  info->BackgroundColor = AViewInfo->BackgroundColor;
  CalculateButtonBounds(ACanvas, AViewInfo, AArea, AIndex);
}

void TkvCustomEditViewData::CalculateButtonBounds(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                                                  Integer AIndex) {
  TkvEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)].get();
  if (AArea.IsEmpty()) {
    info->Bounds = info->VisibleBounds = TRect();
    return;
  }
  const Integer width = CalcEditButtonWidth(ACanvas, info);
  const Integer visible = std::min(width, SatWidth(AArea));
  if (info->LeftAlignment) {
    info->Bounds = TRect(AArea.Left, AArea.Top, SatAdd(AArea.Left, width), AArea.Bottom);
    info->VisibleBounds = TRect(AArea.Left, AArea.Top, AArea.Left + visible, AArea.Bottom);
    AArea.Left += visible;
    if (OuterLeftButtonIndex < 0) OuterLeftButtonIndex = AIndex;
    InnerLeftButtonIndex = AIndex;
  } else {
    info->Bounds = TRect(SatAdd(AArea.Right, -width), AArea.Top, AArea.Right, AArea.Bottom);
    info->VisibleBounds = TRect(AArea.Right - visible, AArea.Top, AArea.Right, AArea.Bottom);
    AArea.Right -= visible;
    if (OuterRightButtonIndex < 0) OuterRightButtonIndex = AIndex;
    InnerRightButtonIndex = AIndex;
  }
}

void TkvCustomEditViewData::GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace,
                                                    TkvCustomEditViewInfo* AViewInfo, TSize& AConstantSize,
                                                    TSize& AMinContentSize, const TkvEditSizeRequest&) {
  const TkvCustomEditViewInfo* vi = AViewInfo;
  AConstantSize = TSize(SatAdd(SatWidth(TRect(vi->Bounds.Left, 0, vi->ClientRect.Left, 0)),
                               SatWidth(TRect(vi->ClientRect.Right, 0, vi->Bounds.Right, 0))),
                        SatAdd(vi->ClientRect.Top - vi->Bounds.Top, vi->Bounds.Bottom - vi->ClientRect.Bottom));
  AMinContentSize = TSize(0, 0);
  const TkvEditButtons* buttons = Properties->Buttons();
  Integer height = 0;
  bool fontPrepared = false;
  for (int i = 0; i < buttons->Count(); ++i) {
    TkvEditButton* button = buttons->GetItem(i);
    if (!button->Visible()) continue;
    if (button->Kind() == bkGlyph && button->HasGlyph() && IsGlyphNotEmpty(button->Glyph()))
      height = std::max(height, button->Glyph()->Height());
    if (AIsInplace && button->Kind() == bkText) {
      if (!fontPrepared) {
        if (vi->Font) ACanvas->SetFont(vi->Font);
        AViewInfo->PrepareCanvasFont(ACanvas);
        fontPrepared = true;
      }
      if (!button->VisibleCaption().empty()) height = std::max(height, ACanvas->TextHeight(button->VisibleCaption()));
    }
  }
  if (height > 0) {
    const TRect text = GetTextEditingExtent(ACanvas, AViewInfo);
    height += text.Top + text.Bottom + CalcButtonContentVerticalOffset(ACanvas, ButtonStyleInForce(), IsNative);
    AMinContentSize.cy = std::max<Integer>(0, height - AConstantSize.cy);
  }
}

void TkvCustomEditViewData::CalculateEditConstantPartSize(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo,
                                                          TSize& AConstantSize, TSize& AMinContentSize,
                                                          const TkvEditSizeRequest& ARequest) {
  std::unique_ptr<TkvCustomEditViewInfo> own;
  if (!AViewInfo) {
    own.reset(Properties->CreateViewInfo());
    Calculate(ACanvas, TRect(0, 0, kUnbounded, kUnbounded), TPoint(-1, -1), mbcNone, TShiftState(), own.get(),
              false);
    AViewInfo = own.get();
  }
  GetEditConstantPartSize(ACanvas, IsInplace, AViewInfo, AConstantSize, AMinContentSize, ARequest);
}

TSize TkvCustomEditViewData::GetEditContentSize(TkvCanvas*, const Variant&, const TkvEditSizeRequest&) {
  return TSize(0, 0);
}

TSize TkvCustomEditViewData::GetEditContentSizeCorrection(TkvCanvas* ACanvas, const Variant& AValue,
                                                          const TkvEditSizeRequest& ARequest) {
  if (Properties->ButtonsViewStyle() == 0) return GetEditContentSize(ACanvas, AValue, ARequest);
  // A cell style borrows the host's font and may have none: the canvas's own font measures then.
  if (TFont* font = fStyle->DirectAccess() ? fStyle->Font() : fStyle->GetVisibleFont()) ACanvas->SetFont(font);
  return TSize(0, GetContentOffsetSize().cy + ACanvas->TextHeight("Zg"));
}

void TkvCustomEditViewData::GetEditSizeWithParts(TkvCanvas* ACanvas, const Variant& AValue, TSize& ASize,
                                                 TkvCustomEditViewInfo* AViewInfo, const TkvEditSizeRequest& ARequest) {
  TSize constant, minContent;
  CalculateEditConstantPartSize(ACanvas, AViewInfo, constant, minContent, ARequest);
  TSize content = GetEditContentSizeCorrection(ACanvas, AValue, ARequest);
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  // A width asked for is the width: the content fills what the constant part leaves, or nothing.
  ASize = TSize(ARequest.Width >= 0 ? ARequest.Width : SatAdd(constant.cx, content.cx),
                SatAdd(constant.cy, content.cy));
  if (!IsInplace && Edit) Edit->ApplySizeConstraints(ASize);
}

// ---------------------------------------------------------------------------
// TkvCustomEditViewInfo
// ---------------------------------------------------------------------------

TkvCustomEditViewInfo::~TkvCustomEditViewInfo() = default;

TClass TkvCustomEditViewInfo::GetButtonViewInfoClass() const { return TkvEditButtonViewInfo::StaticClass(); }

void TkvCustomEditViewInfo::SetButtonCount(Integer ACount) {
  const size_t count = size_t(std::max<Integer>(ACount, 0));
  if (ButtonsInfo.size() > count) ButtonsInfo.resize(count);
  while (ButtonsInfo.size() < count)
    ButtonsInfo.emplace_back(static_cast<TkvEditButtonViewInfo*>(GetButtonViewInfoClass()->NewInstance()));
}

void TkvCustomEditViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  if (const auto* source = dynamic_cast<const TkvCustomEditViewInfo*>(ASource)) {
    SetBackgroundColor(source->BackgroundColor);
    BorderColor = source->BorderColor;
    EditBorderStyle = source->EditBorderStyle;
    ContainerState = source->ContainerState;
    NativeState = source->NativeState;
    SetButtonCount(Integer(source->ButtonsInfo.size()));
    for (size_t i = 0; i < ButtonsInfo.size(); ++i) ButtonsInfo[i]->Assign(source->ButtonsInfo[i].get());
    PressedButtonIndex = source->PressedButtonIndex;
    HotButtonIndex = source->HotButtonIndex;
  }
  TkvContainerViewInfo::Assign(ASource);
}

void TkvCustomEditViewInfo::MoveBy(Integer ADeltaX, Integer ADeltaY) {
  TkvContainerViewInfo::MoveBy(ADeltaX, ADeltaY);
  InnerEditRect = OffsetRectSaturated(InnerEditRect, ADeltaX, ADeltaY);
  TextEditingRect = OffsetRectSaturated(TextEditingRect, ADeltaX, ADeltaY);
  for (const auto& info : ButtonsInfo) {
    info->Bounds = OffsetRectSaturated(info->Bounds, ADeltaX, ADeltaY);
    info->VisibleBounds = OffsetRectSaturated(info->VisibleBounds, ADeltaX, ADeltaY);
  }
}

bool TkvCustomEditViewInfo::HasPressedButton() const {
  return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(),
                     [](const auto& AInfo) { return AInfo->State == TkvEditButtonViewInfo::ebsPressed; });
}

bool TkvCustomEditViewInfo::IsRepaintNeededAt(const TPoint& P) const {
  const TPoint local(P.X - PaintOffsetX, P.Y - PaintOffsetY);
  return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(),
                     [&](const auto& AInfo) { return AInfo->Bounds.Contains(local); });
}

bool TkvCustomEditViewInfo::GetHintInfo(TkvCanvas* ACanvas, const TPoint& P, String& AText, TRect& ATextRect,
                                        bool& AIsMultiLine) {
  return InternalGetHintInfo(ACanvas, P, TRect(), AText, ATextRect, AIsMultiLine);
}

bool TkvCustomEditViewInfo::InternalGetHintInfo(TkvCanvas*, const TPoint&, const TRect&, String&, TRect&, bool&) {
  return false;
}

TkvRegion* TkvCustomEditViewInfo::GetChangedRegion(const TkvContainerViewInfo* AOther) const {
  TkvRegion* result = TkvContainerViewInfo::GetChangedRegion(AOther);
  const auto* other = dynamic_cast<const TkvCustomEditViewInfo*>(AOther);
  if (!other) return result;
  if ((BorderColor != other->BorderColor && EditBorderStyle != ebsNone) ||
      EditBorderStyle != other->EditBorderStyle || ButtonsInfo.size() != other->ButtonsInfo.size() ||
      NativeState != other->NativeState) {
    result->Combine(new TkvRegion(Bounds), roAdd);
    return result;
  }
  for (size_t i = 0; i < ButtonsInfo.size(); ++i)
    result->Combine(ButtonsInfo[i]->GetChangedRegion(other->ButtonsInfo[i].get()), roAdd);
  return result;
}

bool TkvCustomEditViewInfo::Repaint(TkvControl* AControl, const TkvCustomEditViewInfo* AOther) {
  return RepaintChangedParts(AControl, TPoint(0, 0), AOther);
}

bool TkvCustomEditViewInfo::RepaintChangedParts(TkvControl* AControl, const TPoint& AOffset,
                                                const TkvCustomEditViewInfo* AOther) {
  if (!WindowHandle) return false;
  const TPoint offset(AOffset.X + PaintOffsetX, AOffset.Y + PaintOffsetY);
  auto moved = [&](const TRect& R) { return OffsetRectSaturated(R, offset.X, offset.Y); };
  if (!AOther) {
    InvalidateRectAroundRect(WindowHandle, moved(Bounds), moved(InnerEditRect), false);
    return true;
  }
  bool changed = false;
  if (NativeState != AOther->NativeState || BackgroundColor != AOther->BackgroundColor ||
      (ContainerState != AOther->ContainerState && HotState != 0) ||
      ButtonsInfo.size() != AOther->ButtonsInfo.size()) {
    InvalidateRectAroundRect(WindowHandle, moved(Bounds), moved(InnerEditRect), false);
    changed = true;
  } else if ((BorderColor != AOther->BorderColor && EditBorderStyle != ebsNone) ||
             EditBorderStyle != AOther->EditBorderStyle) {
    InvalidateRectAroundRect(WindowHandle, moved(Bounds), moved(BorderRect), false);
    changed = true;
  }
  const size_t count = std::min(ButtonsInfo.size(), AOther->ButtonsInfo.size());
  for (size_t i = 0; i < count; ++i)
    if (ButtonsInfo[i]->DiffersFrom(AControl, AOther->ButtonsInfo[i].get(), offset)) changed = true;
  return changed;
}

void TkvCustomEditViewInfo::Draw(TkvCanvas* ACanvas) {
  if (fOnPaint) fOnPaint(this, ACanvas);
  DrawContent(ACanvas);
}

void TkvCustomEditViewInfo::DrawContent(TkvCanvas* ACanvas) { PaintEditorBackground(ACanvas, this, true, 0); }

void TkvCustomEditViewInfo::DrawButtons(TkvCanvas* ACanvas) {
  if (PaintingButtons || (Edit && Edit->IsChildControlCanvas(ACanvas))) return;
  PaintingButtons = true;
  try {
    for (Integer i = 0; i < Integer(ButtonsInfo.size()); ++i) PaintButton(ACanvas, i);
  } catch (...) {
    PaintingButtons = false;
    throw;
  }
  PaintingButtons = false;
}

void TkvCustomEditViewInfo::PaintButton(TkvCanvas* ACanvas, Integer AIndex) {
  TkvEditButtonViewInfo* info = ButtonsInfo[size_t(AIndex)].get();
  info->BackgroundColor = BackgroundColor;
  if (info->VisibleBounds.IsEmpty()) return;
  const TRect& b = info->Bounds;
  const bool clip = b.Left < BorderRect.Left || b.Top < BorderRect.Top || b.Right > BorderRect.Right ||
                    b.Bottom > BorderRect.Bottom;
  if (clip) {
    ACanvas->SaveDC();
    ACanvas->IntersectClipRect(info->VisibleBounds);
  }
  bool handled = false;
  if (OnDrawButton) OnDrawButton(this, ACanvas, handled, AIndex);
  if (!handled) DrawButton(ACanvas, AIndex);
  if (clip) ACanvas->RestoreDC();
}

void TkvCustomEditViewInfo::DrawButton(TkvCanvas* ACanvas, Integer AIndex) {
  TkvEditButtonViewInfo* info = ButtonsInfo[size_t(AIndex)].get();
  TColor brush = clNone, text = clBtnText;
  // A glyph (or a skin painter's content) is composed off screen and copied in one piece.
  const bool buffered = (info->Kind == bkGlyph && IsGlyphNotEmpty(info->Glyph)) || Painter;
  std::unique_ptr<TBitmap> buffer;
  std::unique_ptr<TkvCanvas> bufferCanvas;
  TkvCanvas* canvas = ACanvas;
  if (buffered) {
    buffer = std::make_unique<TBitmap>(info->Bounds.Width(), info->Bounds.Height());
    bufferCanvas = std::make_unique<TkvCanvas>(buffer->Canvas());
    bufferCanvas->CopyRect(TRect(0, 0, info->Bounds.Width(), info->Bounds.Height()), ACanvas->Canvas(),
                           info->Bounds);
    bufferCanvas->SetWindowOrg(info->Bounds.TopLeft());
    canvas = bufferCanvas.get();
  }
  TRect background = info->Bounds, content;
  DrawButtonBorder(canvas, info, background, content, brush, text);
  bool handled = false;
  if (OnDrawButtonBackground) OnDrawButtonBackground(this, canvas, handled, AIndex, background);
  if (!handled) {
    if (info->IsNative)
      DrawNativeButtonBackground(canvas, info, background);
    else
      DrawButtonBackground(canvas, info, background, brush);
  }
  if (!content.IsEmpty()) DrawButtonGlyph(canvas, info, content, text);
  if (buffered) {
    bufferCanvas->SetWindowOrg(TPoint(0, 0));
    ACanvas->Draw(info->Bounds.Left, info->Bounds.Top, buffer.get());
  }
}

void TkvCustomEditViewInfo::DrawButtonBorder(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                             TRect& ABackgroundRect, TRect& AContentRect, TColor& ABrushColor,
                                             TColor& ATextColor) {
  AContentRect = AButton->Bounds;
  bool handled = false;
  if (OnDrawButtonBorder) {
    const auto at = std::find_if(ButtonsInfo.begin(), ButtonsInfo.end(),
                                 [&](const auto& AInfo) { return AInfo.get() == AButton; });
    OnDrawButtonBorder(this, ACanvas, handled, AContentRect, AButton->Bounds, Integer(at - ButtonsInfo.begin()));
  }
  if (handled) {
    ABackgroundRect = AContentRect;
    return;
  }
  if (AButton->IsNative) {
    DrawButtonBorderNative(ACanvas, AButton, AContentRect);
    return;
  }
  if (Painter) {
    ATextColor = clBtnText;
    if (AButton->State == TkvEditButtonViewInfo::ebsDisabled)
      ABrushColor = clBtnFace;
    else
      ABrushColor = Edit && Edit->ActiveEditStyle() ? Edit->ActiveEditStyle()->Color() : clWindow;
    return;
  }
  TkvEditButtonStyle style = AButton->Style;
  if (style == btsSimple && IsPressedOrHot(AButton)) style = btsFlat;
  TRect& r = ABackgroundRect;
  switch (style) {
    case btsFlat: DrawButtonBorderFlat(ACanvas, AButton, r, ABrushColor); break;
    case btsSimple: DrawButtonBorderSimple(ACanvas, AButton, r, ABrushColor); break;
    case btsHotFlat: DrawButtonBorderHotFlat(ACanvas, AButton, r, ABrushColor, ATextColor); break;
    case btsUltraFlat:
    case btsOffice11: DrawButtonBorderOffice(ACanvas, AButton, r, AContentRect, ABrushColor); return;
    default: DrawButtonBorder3D(ACanvas, AButton, r, ABrushColor); break;
  }
  AContentRect = r;
}

void TkvCustomEditViewInfo::DrawButtonBorder3D(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                               TColor& ABrushColor) {
  ABrushColor = FaceColor(AButton);
  if (AButton->State == TkvEditButtonViewInfo::ebsPressed) {
    ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders);
    R = DeflateRectBy(R, TRect(1, 1, 1, 1));
    ACanvas->FrameRect(R, ABrushColor, 1, kvAllBorders);
  } else {
    ACanvas->DrawComplexFrame(R, cl3DLight, cl3DDkShadow);
    R = DeflateRectBy(R, TRect(1, 1, 1, 1));
    ACanvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
  }
  R = DeflateRectBy(R, TRect(1, 1, 1, 1));
}

void TkvCustomEditViewInfo::DrawButtonBorderFlat(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                                 TColor& ABrushColor) {
  ABrushColor = FaceColor(AButton);
  DrawEdgeLines(ACanvas, R, TkvBorders{bLeft}, ABrushColor);
  if (AButton->State == TkvEditButtonViewInfo::ebsPressed)
    ACanvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  else
    ACanvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
  R = DeflateRectBy(R, TRect(1, 1, 1, 1));
  DrawEdgeLines(ACanvas, R, TkvBorders{bRight}, ABrushColor);
}

void TkvCustomEditViewInfo::DrawButtonBorderSimple(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                                   TColor& ABrushColor) {
  if (!DrawTransparent) ACanvas->FrameRect(R, AButton->BackgroundColor, 1, kvAllBorders);
  R = DeflateRectBy(R, TRect(1, 1, 1, 1));
  ABrushColor = FaceColor(AButton);
  DrawEdgeLines(ACanvas, R, TkvBorders{bLeft, bRight}, ABrushColor);
}

void TkvCustomEditViewInfo::DrawButtonBorderHotFlat(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                                    TColor& ABrushColor, TColor& ATextColor) {
  using V = TkvEditButtonViewInfo;
  static constexpr TColor kFaces[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};  // by state
  ABrushColor = AButton->Transparent ? AButton->BackgroundColor : kFaces[std::clamp(AButton->State, 0, 3)];
  const bool nextToText =
      (AButton->LeftAlignment && AButton->IsRightmost) || (!AButton->LeftAlignment && AButton->IsLeftmost);
  if (nextToText) {
    ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders);
  } else {
    const TkvBorder toText = AButton->LeftAlignment ? bRight : bLeft;
    ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders - TkvBorders{toText});
    ACanvas->FrameRect(R, ABrushColor, 1, TkvBorders{toText});
  }
  R = DeflateRectBy(R, TRect(1, 1, 1, 1));
  if (AButton->State == V::ebsDisabled || AButton->State == V::ebsNormal)
    ATextColor = clBtnText;
  else
    ATextColor = AButton->State == V::ebsHot && AButton->Transparent ? clBtnShadow : clWindow;
  DrawEdgeLines(ACanvas, R, TkvBorders{bLeft, bRight}, ABrushColor);
}

void TkvCustomEditViewInfo::DrawButtonBorderOffice(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                                   TRect& AContentRect, TColor& ABrushColor) {
  using V = TkvEditButtonViewInfo;
  const bool office = AButton->Style == btsOffice11, active = IsPressedOrHot(AButton);
  if (AButton->Transparent)
    ABrushColor = AButton->BackgroundColor;
  else if (AButton->State == V::ebsDisabled)
    ABrushColor = clBtnFace;
  else if (active)
    ABrushColor = GetFlatButtonHighlightColor(AButton->State == V::ebsPressed, office);
  else
    ABrushColor = office ? TkvOffice11LookAndFeelPainter::Painter()->ButtonFaceColor(kvbsNormal) : clBtnFace;
  const TColor border = GetOffice11BorderColor(office);
  if (!active || (AButton->IsInplace && !(PaintOptions & epoHasMargins))) {
    if (active)
      ACanvas->FrameRect(R, border, 1, kvAllBorders);
    else if (!DrawTransparent)
      ACanvas->FrameRect(R, AButton->BackgroundColor, 1, kvAllBorders);
    R = DeflateRectBy(R, TRect(1, 1, 1, 1));
    AContentRect = DeflateRectBy(R, TRect(1, 0, 1, 0));
    return;
  }
  // A line towards the neighbour or the text; none on the group's outer side and on the frame. The ring
  // the lines leave takes the background, so that no pixels of an earlier paint stay in it.
  if (!DrawTransparent) ACanvas->FrameRect(R, AButton->BackgroundColor, 1, kvAllBorders);
  const bool outerLeft = AButton->LeftAlignment && AButton->IsLeftmost;
  const bool outerRight = !AButton->LeftAlignment && AButton->IsRightmost;
  if (!outerLeft && R.Left != BorderRect.Left) ACanvas->FrameRect(R, border, 1, TkvBorders{bLeft});
  if (!outerRight && R.Right != BorderRect.Right) ACanvas->FrameRect(R, border, 1, TkvBorders{bRight});
  R = DeflateRectBy(R, TRect(1, 1, 1, 1));
  AContentRect = R;
}

void TkvCustomEditViewInfo::DrawButtonBorderNative(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                                   TRect& AContentRect) {
  if (OnDrawButtonBackground) {
    AContentRect = AButton->Bounds;
  } else if (AButton->UseComboTheme) {
    AContentRect = TRect();
  } else if (HTHEME theme = GetOpenTheme(totButton)) {
    ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), AButton->NativePart, AButton->NativeState,
                                   AButton->Bounds, AContentRect);
  }
}

void TkvCustomEditViewInfo::DrawNativeButtonBackground(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                                       const TRect&) {
  if (HTHEME theme = GetOpenTheme(AButton->UseComboTheme ? totComboBox : totButton))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), AButton->NativePart, AButton->NativeState, AButton->Bounds,
                         nullptr);
}

void TkvCustomEditViewInfo::DrawButtonBackground(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, const TRect& R,
                                                 TColor ABrushColor) {
  using V = TkvEditButtonViewInfo;
  if (AButton->Style == btsOffice11 && AButton->Gradient && !AButton->Transparent && AButton->State != V::ebsDisabled) {
    // The Office-like pairs: normal (0, 1), hot (22, 23), pressed (24, 25).
    const int first = AButton->State == V::ebsPressed ? 24 : AButton->State == V::ebsHot ? 22 : 0;
    TRect band(R.Left, BorderRect.Top, R.Right, BorderRect.Bottom);
    if (AButton->State == V::ebsNormal) band = DeflateRectBy(band, TRect(0, 1, 0, 1));
    ACanvas->SaveDC();
    ACanvas->IntersectClipRect(R);
    FillGradientRect(ACanvas->GetHandle(), band, Office11SchemeColor(first), Office11SchemeColor(first + 1), false);
    ACanvas->RestoreDC();
    return;
  }
  if (ABrushColor != clNone) FillRectWithColor(ACanvas, R, ABrushColor);
}

void TkvCustomEditViewInfo::DrawButtonGlyph(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                            const TRect& AContentRect, TColor ATextColor) {
  using V = TkvEditButtonViewInfo;
  const bool disabled = AButton->State == V::ebsDisabled;
  TRect r = AContentRect;
  if (AButton->State == V::ebsPressed && ShiftPressedContent && r.Right < AButton->Bounds.Right &&
      r.Bottom < AButton->Bounds.Bottom)
    r = kvRectOffset(r, 1, 1);
  if (AButton->Kind == bkEllipsis && !Painter) {
    // The dots are cut to the content by hand: no clip to set and restore per cell.
    const Integer size = r.Width() > 11 ? 2 : 1, total = 3 * size + 4;
    const Integer x = r.Left + (r.Width() - total) / 2, y = r.Top + (r.Height() - size) / 2;
    auto dots = [&](Integer ADelta, TColor AColor) {
      for (Integer k = 0; k < 3; ++k) {
        const Integer left = x + ADelta + k * (size + 2), top = y + ADelta;
        const TRect dot(std::max(left, AContentRect.Left), std::max(top, AContentRect.Top),
                        std::min(left + size, AContentRect.Right), std::min(top + size, AContentRect.Bottom));
        if (!dot.IsEmpty()) FillRectWithColor(ACanvas, dot, AColor);
      }
    };
    if (disabled) {
      dots(1, clBtnHighlight);
      dots(0, clBtnShadow);
    } else {
      dots(0, ATextColor);
    }
    return;
  }
  ACanvas->SaveDC();
  ACanvas->IntersectClipRect(AContentRect);
  auto drawText = [&] {
    TRect t(r.Left + 1, r.Top, r.Right - 2, r.Bottom);
    if (!AButton->IsInplace) t = DeflateRectBy(t, TRect(0, 1, 0, 1));
    TColor color = AButton->TextColor == clDefault ? TextColor : AButton->TextColor;
    if (AButton->Style == btsHotFlat && IsPressedOrHot(AButton)) color = ATextColor;
    const Cardinal align = AButton->ContentAlignment == taLeftJustify    ? kvtLeft
                           : AButton->ContentAlignment == taRightJustify ? kvtRight
                                                                         : kvtHCenter;
    if (Font) ACanvas->SetFont(Font);
    ACanvas->GetFont()->SetColor(color);
    // A clear brush for the text only: the fills and frames after it need their solid brush back.
    TBrush* brush = ACanvas->GetBrush();
    const TBrushStyle style = brush->Style();
    brush->SetStyle(bsClear);
    ACanvas->DrawText(AButton->Caption, t, align | kvtSingleLine | kvtVCenter | kvtEndEllipsis | kvtShowPrefix,
                      !disabled);
    brush->SetStyle(style);
  };
  if (Painter) {
    static constexpr Byte kKinds[] = {3, 1, 2, 2};   // ellipsis, down, glyph, text
    static constexpr Byte kStates[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
    Painter->PaintEditButtonGlyph(ACanvas, r, kKinds[size_t(AButton->Kind)], kStates[std::clamp(AButton->State, 0, 3)]);
    if (AButton->Kind == bkText) drawText();
    ACanvas->RestoreDC();
    return;
  }
  switch (AButton->Kind) {
    case bkDown: {
      TRect arrow = r;
      const Integer dx = (AButton->Bounds.Left + AButton->Bounds.Right - r.Left - r.Right) / 2;
      const Integer dy = IsInplace ? (AButton->Bounds.Top + AButton->Bounds.Bottom - r.Top - r.Bottom) / 2 : 0;
      arrow = kvRectOffset(arrow, dx, dy);
      const TkvLookAndFeelPainterClass painter = TkvStandardLookAndFeelPainter::Painter();
      if (disabled) {
        painter->PaintArrow(ACanvas, kvRectOffset(arrow, 1, 1), ahDown, clBtnHighlight);
        painter->PaintArrow(ACanvas, arrow, ahDown, clBtnShadow);
      } else {
        painter->PaintArrow(ACanvas, arrow, ahDown, ATextColor);
      }
      break;
    }
    case bkGlyph:
      if (IsGlyphNotEmpty(AButton->Glyph)) {
        const Integer w = std::min(AButton->Glyph->Width(), r.Width());
        const Integer h = std::min(AButton->Glyph->Height(), r.Height());
        DrawGlyph(ACanvas, r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, nullptr, clNone, !disabled,
                  AButton->Glyph);
      }
      break;
    case bkText: drawText(); break;
    case bkEllipsis: break;
  }
  ACanvas->RestoreDC();
}
