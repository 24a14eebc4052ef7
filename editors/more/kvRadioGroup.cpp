// The radio group: items matched to values (by their value, or by caption),
// the item index and its life while the group loads, the child radio buttons
// that check through the group (which may refuse), the radio button painted
// by its look and feel, the radio metrics and the painting of items in a
// cell, the filter helper and the unit's registrations.
#include "editors/more/kvRadioGroup.h"

#include <algorithm>

#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUtils.h"
#include "foundation/kvVariants.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/Forms.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvRadioButton)
IMPLEMENT_CLASS(TkvRadioGroupItem)
IMPLEMENT_CLASS(TkvRadioGroupItems)
IMPLEMENT_CLASS(TkvCustomRadioGroupProperties)
IMPLEMENT_CLASS(TkvRadioGroupProperties)
IMPLEMENT_CLASS(TkvRadioGroupButtonViewInfo)
IMPLEMENT_CLASS(TkvCustomRadioGroupViewInfo)
IMPLEMENT_CLASS(TkvCustomRadioGroupViewData)
IMPLEMENT_CLASS(TkvCustomRadioGroupButton)
IMPLEMENT_CLASS(TkvCustomRadioGroup)
IMPLEMENT_CLASS(TkvRadioGroup)
IMPLEMENT_CLASS(TkvFilterRadioGroupHelper)

namespace {

const char* const kvSRadioGroupDefaultCaption = "";

constexpr int kRadioPart = 2;

TkvButtonState StateOfMouse(int AMouseState) {
  switch (AMouseState) {
    case 0: return kvbsDisabled;
    case 1: return kvbsHot;
    case 3: return kvbsPressed;
    default: return kvbsNormal;
  }
}

TkvButtonState StateOfButton(int AState) {
  switch (AState) {
    case TkvEditButtonViewInfo::ebsDisabled: return kvbsDisabled;
    case TkvEditButtonViewInfo::ebsPressed: return kvbsPressed;
    case TkvEditButtonViewInfo::ebsHot: return kvbsHot;
    default: return kvbsNormal;
  }
}

TkvLookAndFeelPainterClass PainterOfStyle(TkvEditButtonStyle AStyle) {
  switch (AStyle) {
    case TkvEditButtonStyle::btsFlat: return TkvFlatLookAndFeelPainter::Painter();
    case TkvEditButtonStyle::btsUltraFlat: return TkvUltraFlatLookAndFeelPainter::Painter();
    case TkvEditButtonStyle::btsOffice11: return TkvOffice11LookAndFeelPainter::Painter();
    default: return TkvStandardLookAndFeelPainter::Painter();
  }
}

bool EqualsSameType(const Variant& A, const Variant& B) { return VarType(A) == VarType(B) && VariantsEqual(A, B); }

}  // namespace

// ---------------------------------------------------------------------------
// Radio button
// ---------------------------------------------------------------------------

TkvRadioButton::TkvRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), fLookAndFeel(std::make_unique<TkvLookAndFeel>(this)) {
  fCanvas = std::make_unique<TkvCanvas>(Canvas());
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent(this, &TkvRadioButton::LookAndFeelChanged));
}

TkvRadioButton::~TkvRadioButton() {
  SetKvPopupMenu(nullptr);
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent());
}

void TkvRadioButton::SetKvPopupMenu(TComponent* Value) {
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IkvPopupMenu*>(Value)) Value = nullptr;
  if (fPopupMenu == Value) return;
  if (fPopupMenu) fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = Value;
  if (fPopupMenu) fPopupMenu->FreeNotification(this);
}

void TkvRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fPopupMenu) fPopupMenu = nullptr;
}

bool TkvRadioButton::ShowPopup(TComponent* APopupMenu, const TPoint& P) {
  return ShowPopupComponent(this, APopupMenu, P.X, P.Y);
}

void TkvRadioButton::SetTransparent(bool Value) {
  if (fTransparent == Value) return;
  fTransparent = Value;
  Invalidate();
}

void TkvRadioButton::SetParentBackground(bool Value) {
  TControlStyle style = ControlStyle();
  if (Value)
    style.Include(csParentBackground);
  else
    style.Exclude(csParentBackground);
  SetControlStyle(style);
  Invalidate();
}

bool TkvRadioButton::IsNativeStyle() { return IsNativeThemeAvailable(fLookAndFeel->NativeStyle(), totButton); }

void TkvRadioButton::LookAndFeelChanged(TkvLookAndFeel*, TkvLookAndFeelValues) { Invalidate(); }

void TkvRadioButton::DrawBackground() {
  if (!HasTransparentBackground()) fCanvas->FillColor(ClientRect(), Color());
}

void TkvRadioButton::AdjustTextRect(TRect& R, bool ANative) {
  const bool left = Alignment() == taLeftJustify;
  TRect inset;
  if (IsInplace())
    inset = ANative ? TRect(3, 0, 0, 0) : TRect(5, 0, 1, 0);
  else if (!ANative)
    inset = WordWrap() ? (left ? TRect(2, -1, 6, 0) : TRect(5, -1, 2, 0)) : (left ? TRect(2, -1, 1, 0) : TRect(5, -1, 0, 0));
  else
    inset = WordWrap() ? (left ? TRect(0, -1, 3, 0) : TRect(3, -1, 0, 0)) : (left ? TRect(0, -1, 1, 0) : TRect(3, -1, 0, 0));
  R.Left += inset.Left;
  R.Top += inset.Top;
  R.Right -= inset.Right;
  R.Bottom -= inset.Bottom;
}

void TkvRadioButton::Paint() {
  TkvCanvas* canvas = fCanvas.get();
  const TRect client = ClientRect();
  const bool native = IsNativeStyle();
  if (IsTransparentSet() || UsesParentBackground())
    DrawThemeParentBackgroundEx(this, canvas, client);
  else if (native)
    DrawBackground();
  TkvLookAndFeelPainterClass painter = fLookAndFeel->GetPainterClass();
  const TSize size = painter->RadioButtonSize();
  const Integer top = (client.Height() - size.cy) / 2;
  // Alignment taRightJustify puts the caption right of the mark.
  const bool markLeft = Alignment() == taRightJustify;
  const Integer left = markLeft ? (native || IsInplace() ? 0 : 1) : client.Right - size.cx;
  fButtonRect = TRect(left, top, left + size.cx, top + size.cy);
  painter->PaintRadioButton(canvas, fButtonRect.Left, fButtonRect.Top, StateOfMouse(fMouseState), Checked(), Focused(),
                            HasTransparentBackground() ? clDefault : Color(), false);
  canvas->SaveDC();
  canvas->ExcludeClipRect(fButtonRect);
  if (!native) DrawBackground();
  TRect text = markLeft ? TRect(fButtonRect.Right, client.Top, client.Right, client.Bottom)
                        : TRect(client.Left, client.Top, fButtonRect.Left, client.Bottom);
  AdjustTextRect(text, native);
  canvas->SetFont(Font());
  if (!Enabled() && !IsInnerControl()) Canvas()->Font()->SetColor(clBtnShadow);
  const Cardinal flags = WordWrap() ? 1697 : 609;
  Canvas()->Brush()->SetStyle(bsClear);
  canvas->DrawText(Caption(), text, flags, IsInnerControl() || native || Enabled());
  Canvas()->Brush()->SetStyle(bsSolid);
  canvas->RestoreDC();
  if (Focused() && !Caption().empty()) {
    TRect focus = text;
    canvas->MeasureText(Caption(), focus, flags);
    InflateRect(focus, 1, 1);
    ++focus.Bottom;
    focus.Left = std::max<Integer>(focus.Left, 0);
    focus.Top = std::max<Integer>(focus.Top, native ? 1 : 0);
    focus.Right = std::min(focus.Right, client.Right);
    focus.Bottom = std::min(focus.Bottom, client.Bottom);
    if (!markLeft) focus.Right = std::min(focus.Right, fButtonRect.Left);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Font()->SetColor(Font()->Color());
    canvas->DrawFocusRect(focus);
  }
}

void TkvRadioButton::UpdateMouseState(TShiftState AShift, const TPoint& P) {
  int state = 2;
  const bool inside = ClientRect().Contains(P);
  if (!Enabled())
    state = 0;
  else if (HandleAllocated() && GetCapture() == Handle())
    state = inside ? 3 : 1;
  else if (inside)
    state = (AShift * TShiftState{ssLeft, ssRight, ssMiddle}).Empty() ? 1 : 2;
  if (state == fMouseState) return;
  fMouseState = state;
  if (HandleAllocated()) {
    TRect r = fButtonRect;
    InflateRect(r, 1, 1);
    ::InvalidateRect(Handle(), &r, false);
  }
}

void TkvRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateMouseState(Shift, TPoint(X, Y));
}

void TkvRadioButton::MouseMove(TShiftState Shift, int X, int Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateMouseState(Shift, TPoint(X, Y));
}

void TkvRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateMouseState(Shift, TPoint(X, Y));
}

void TkvRadioButton::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CONTEXTMENU && fPopupMenu && !ComponentState().Contains(csDesigning)) {
    TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    // From the keyboard the menu opens at the button's top left.
    if (p.X == -1 && p.Y == -1) p = ClientToScreen(TPoint(0, 0));
    if (ClientRect().Contains(ScreenToClient(p)) && ShowPopup(fPopupMenu, p)) {
      Message.Result = 1;
      return;
    }
  }
  TRadioButton::WndProc(Message);
  if (Message.Msg == CM_MOUSELEAVE) UpdateMouseState(TShiftState(), TPoint(-1, -1));
  if (Message.Msg == CM_ENABLEDCHANGED) UpdateMouseState(TShiftState(), TPoint(-1, -1));
}

// ---------------------------------------------------------------------------
// Items and properties
// ---------------------------------------------------------------------------

TkvRadioGroupItem::TkvRadioGroupItem(TCollection* Collection)
    : TkvButtonGroupItem(Collection), fValue(Variant::Null()) {}

void TkvRadioGroupItem::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TkvRadioGroupItem*>(Source)) SetValue(source->fValue);
  TkvButtonGroupItem::Assign(Source);
}

void TkvRadioGroupItem::SetValue(const Variant& Value) {
  if (EqualsSameType(fValue, Value)) return;
  fValue = Value;
  if (auto* items = dynamic_cast<TkvButtonGroupItems*>(Collection())) items->ItemChanged(this, bgcChanged);
}

void TkvRadioGroupItem::DefineProperties(TFiler* Filer) {
  TkvButtonGroupItem::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Value", [this](TStream* s) { SetValue(StreamReadVariant(s)); },
      [this](TStream* s) { StreamWriteVariant(s, fValue); }, !VarIsNull(fValue));
}

TkvCustomRadioGroupProperties::TkvCustomRadioGroupProperties(TPersistent* AOwner)
    : TkvCustomButtonGroupProperties(AOwner),
      fDefaultCaption(LoadLocalizedResString(kvSRadioGroupDefaultCaption)),
      fDefaultValue(Variant::Null()) {}

TkvButtonGroupItems* TkvCustomRadioGroupProperties::CreateItems() {
  return new TkvRadioGroupItems(this, TkvRadioGroupItem::StaticClass());
}

TClass TkvCustomRadioGroupProperties::GetContainerClass() const { return TkvRadioGroup::StaticClass(); }
TClass TkvCustomRadioGroupProperties::GetViewInfoClass() const { return TkvCustomRadioGroupViewInfo::StaticClass(); }
TkvCustomEditViewDataClass TkvCustomRadioGroupProperties::GetViewDataClass() const {
  return TkvCustomRadioGroupViewData::StaticClass();
}

void TkvCustomRadioGroupProperties::Assign(const TPersistent* Source) {
  TkvCustomButtonGroupProperties::Assign(Source);
  if (const auto* source = dynamic_cast<const TkvCustomRadioGroupProperties*>(Source)) {
    fDefaultCaption = source->fDefaultCaption;
    SetDefaultValue(source->fDefaultValue);
    SetWordWrap(source->WordWrap());
  }
}

void TkvCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (EqualsSameType(fDefaultValue, Value)) return;
  fDefaultValue = Value;
  Changed();
}

Integer TkvCustomRadioGroupProperties::IndexOfValue(const Variant& AValue) {
  TkvRadioGroupItems* items = Items();
  String text;
  bool textKnown = false;
  for (Integer i = 0; i < items->Count(); ++i) {
    TkvRadioGroupItem* item = items->GetItem(i);
    if (VarIsNull(item->Value())) {
      if (!textKnown) {
        textKnown = true;
        try {
          text = VarIsNull(AValue) || VarIsEmpty(AValue) ? String() : VarToStr(AValue);
        } catch (const EVariantError&) {
          text.clear();
        }
      }
      if (!VarIsNull(AValue) && item->Caption() == text) return i;
    } else if (VariantsEqual(AValue, item->Value())) {
      return i;
    }
  }
  return -1;
}

void TkvCustomRadioGroupProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool) {
  ADisplayValue = Variant(IndexOfValue(AEditValue));
}

bool TkvCustomRadioGroupProperties::CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) {
  return IndexOfValue(AValue1) == IndexOfValue(AValue2);
}

String TkvCustomRadioGroupProperties::GetDisplayText(const Variant& AValue, bool) {
  const Integer index = IndexOfValue(AValue);
  return index < 0 ? fDefaultCaption : Items()->GetItem(index)->Caption();
}

Integer TkvCustomRadioGroupProperties::GetColumnCount() {
  const Integer n = Items()->Count();
  return n == 0 ? 1 : std::max<Integer>(1, std::min(Columns(), n));
}

void TkvCustomRadioGroupProperties::DefineProperties(TFiler* Filer) {
  TkvCustomButtonGroupProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "DefaultCaption", [this](TReader* r) { fDefaultCaption = r->ReadString(); },
      [this](TWriter* w) { w->WriteString(fDefaultCaption); },
      fDefaultCaption != LoadLocalizedResString(kvSRadioGroupDefaultCaption) && PublishesProperty("DefaultCaption"));
  Filer->DefineBinaryProperty(
      "DefaultValue", [this](TStream* s) { SetDefaultValue(StreamReadVariant(s)); },
      [this](TStream* s) { StreamWriteVariant(s, fDefaultValue); },
      !VarIsNull(fDefaultValue) && PublishesProperty("DefaultValue"));
}

bool TkvRadioGroupProperties::PublishesProperty(const String& AName) const {
  static const char* const kNames[] = {"AssignedValues", "ClearKey", "Columns",  "DefaultCaption", "DefaultValue",
                                       "ImmediatePost",  "Items",    "ReadOnly", "WordWrap"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return AName == n; });
}

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

void TkvRadioGroupButtonViewInfo::GetMarkRect(TkvCanvas* ACanvas, const TSize& AMarkSize, TRect& R, bool APaintCopy,
                                              bool AMarkOnLeft) {
  TkvGroupBoxButtonViewInfo::GetMarkRect(ACanvas, AMarkSize, R, APaintCopy, AMarkOnLeft);
  if (APaintCopy && !IsNative) OffsetRect(R, 1, 0);
}

TClass TkvCustomRadioGroupViewInfo::GetButtonViewInfoClass() const {
  return TkvRadioGroupButtonViewInfo::StaticClass();
}

bool TkvCustomRadioGroupViewInfo::IsButtonBackgroundTransparent(TkvGroupBoxButtonViewInfo* AButton) {
  return Transparent || static_cast<bool>(OnDrawBackground) ||
         (AButton->IsNative && AButton->ThemeBackgroundPartlyTransparent);
}

void TkvCustomRadioGroupViewInfo::DrawButtonMark(TkvCanvas* ACanvas, TkvGroupBoxButtonViewInfo* AButton,
                                                 const TRect& AMarkRect) {
  ACanvas->SaveDC();
  ACanvas->IntersectClipRect(AButton->Bounds);
  bool drawn = false;
  if (AButton->IsNative)
    if (HTHEME theme = GetOpenTheme(totButton)) {
      DrawThemeBackground(theme, ACanvas->GetHandle(), kRadioPart, AButton->NativeState, AMarkRect, nullptr);
      drawn = true;
    }
  if (!drawn)
    PainterOfStyle(AButton->Style)
        ->PaintRadioButton(ACanvas, AMarkRect.Left, AMarkRect.Top, StateOfButton(AButton->State),
                           AButton->ButtonIndex == ItemIndex, false,
                           IsButtonBackgroundTransparent(AButton) ? clDefault : BackgroundColor, DesignMode);
  ACanvas->RestoreDC();
}

void TkvCustomRadioGroupViewInfo::DrawButtonCaption(TkvCanvas* ACanvas, TkvGroupBoxButtonViewInfo* AButton,
                                                    const TRect& AMarkRect) {
  if (Font) ACanvas->SetFont(Font);
  ACanvas->Canvas()->Font()->SetColor(TextColor);
  PrepareCanvasFont(ACanvas);
  TRect r(AMarkRect.Right, AButton->Bounds.Top, AButton->Bounds.Right, AButton->Bounds.Bottom);
  const TRect inset = AButton->IsNative ? TRect(3, -1, 0, -1) : TRect(5, 0, 1, 0);
  r.Left += inset.Left;
  r.Top += inset.Top;
  r.Right -= inset.Right;
  r.Bottom -= inset.Bottom;
  ACanvas->Canvas()->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(AButton->Caption, r, 0x261, Enabled);
  ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
}

void TkvCustomRadioGroupViewData::GetButtonMetrics(bool AWithSizes, TkvCanvas*, TkvButtonGroupMetrics& AMetrics) {
  const Integer inplace = IsInplace ? 1 : 0;
  const bool native = IsButtonNative(GetEditStyle() ? GetEditStyle()->LookAndFeel() : nullptr);
  AMetrics = TkvButtonGroupMetrics();
  AMetrics.LeftInset = 6 - 5 * inplace;
  AMetrics.WidthCorrection = 4 * inplace - 6;
  AMetrics.ColumnSpacing = 0;
  if (!AWithSizes) return;
  AMetrics.CaptionIndent = native ? 1 : 3;
  AMetrics.WidthAdjust = inplace - 6;
  AMetrics.MarkGap = native ? 5 : 7;
  AMetrics.RightMargin = 6 - 5 * inplace;
  const TSize size = TkvCustomLookAndFeelPainter::Painter()->RadioButtonSize();
  AMetrics.MarkWidth = size.cx;
  AMetrics.MarkHeight = size.cy;
}

void TkvCustomRadioGroupViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                            TkvMouseButtonCode AButton, TShiftState AShift,
                                            TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  auto* vi = dynamic_cast<TkvCustomRadioGroupViewInfo*>(AViewInfo);
  if (vi) vi->MarkOnLeft = true;
  TkvButtonGroupViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  if (!vi) return;
  TkvLookAndFeel* lookAndFeel = GetEditStyle() ? GetEditStyle()->LookAndFeel() : nullptr;
  vi->MarkSize = (lookAndFeel ? lookAndFeel->GetPainterClass() : TkvCustomLookAndFeelPainter::Painter())
                     ->RadioButtonSize();
  if (GetEditStyle()) vi->SetBackgroundColor(GetEditStyle()->Color());
}

void TkvCustomRadioGroupViewData::EditValueToDrawValue(TkvCanvas*, const Variant& AValue,
                                                       TkvCustomEditViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TkvCustomRadioGroupViewInfo*>(AViewInfo);
  if (!vi) return;
  vi->ItemIndex = HideValue ? 0 : RadioGroupProperties()->IndexOfValue(AValue);
}

void TkvCustomRadioGroupViewData::SetButtonThemeState(TkvButtonGroupViewInfo* AViewInfo,
                                                      TkvGroupBoxButtonViewInfo* AButton) {
  if (!AButton->IsNative) return;
  auto* vi = static_cast<TkvCustomRadioGroupViewInfo*>(AViewInfo);
  static constexpr int kUnchecked[] = {4, 1, 3, 2}, kChecked[] = {8, 5, 7, 6};
  const int state = std::clamp(AButton->State, 0, 3);
  AButton->NativeState = AButton->ButtonIndex == vi->ItemIndex ? kChecked[state] : kUnchecked[state];
  if (HTHEME theme = GetOpenTheme(totButton))
    AButton->ThemeBackgroundPartlyTransparent =
        IsThemeBackgroundPartiallyTransparent(theme, kRadioPart, AButton->NativeState);
}

// ---------------------------------------------------------------------------
// Child buttons
// ---------------------------------------------------------------------------

TkvCustomRadioGroupButton::TkvCustomRadioGroupButton(TkvCustomRadioGroup* AGroup)
    : TkvRadioButton(AGroup), fGroup(AGroup) {
  LookAndFeel()->SetMaster(AGroup->GetLookAndFeel());
}

bool TkvCustomRadioGroupButton::IsInplace() { return fGroup->IsInplace(); }
bool TkvCustomRadioGroupButton::IsInnerControl() { return false; }

bool TkvCustomRadioGroupButton::CanFocus() { return fGroup->CanFocusNow() && TkvRadioButton::CanFocus(); }

void TkvCustomRadioGroupButton::CheckFromButton() {
  const TWeakRef<TkvCustomRadioGroup> alive(fGroup);
  fGroup->LockChangeEvents(true);
  try {
    if (!Focused() || fGroup->DoEditing()) {
      const bool wasUserAction = fGroup->fUserAction;
      fGroup->fUserAction = Focused();
      fGroup->SetItemIndex(fGroup->IndexOfButton(this));
      if (alive) fGroup->fUserAction = wasUserAction;
      if (alive && Focused() && fGroup->ActiveProperties()->ImmediatePost() && fGroup->ModifiedAfterEnter() &&
          fGroup->ValidateEdit(true))
        fGroup->PostEditValue();
    }
  } catch (...) {
    if (alive) fGroup->LockChangeEvents(false);
    throw;
  }
  if (alive) fGroup->LockChangeEvents(false);
}

void TkvCustomRadioGroupButton::SetChecked(bool v) {
  const bool was = Checked();
  TkvRadioButton::SetChecked(v);
  if (v && !was && fGroup->IsInplace()) CheckFromButton();
}

void TkvCustomRadioGroupButton::DoEnter() {
  // Past the platform radio button, which would check itself without asking the group.
  TButtonControl::DoEnter();
  fGroup->RefreshIfPossible();
  // Focusing a button selects it.
  if (!Checked() && !fGroup->IsInplace()) CheckFromButton();
}

void TkvCustomRadioGroupButton::DoExit() {
  TkvRadioButton::DoExit();
  fGroup->RefreshIfPossible();
}

void TkvCustomRadioGroupButton::KeyPress(WideChar& Key) {
  if ((Key == u'\b' || Key == u' ') && !fGroup->IsEditingPermitted()) Key = 0;
  TkvRadioButton::KeyPress(Key);
}

void TkvCustomRadioGroup::SetDragMode(TDragMode Value) {
  TkvCustomButtonGroup::SetDragMode(Value);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragMode(Value);
}

void TkvCustomRadioGroup::SetDragKind(TDragKind AValue) {
  TkvCustomButtonGroup::SetDragKind(AValue);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragKind(AValue);
}

void TkvCustomRadioGroup::GetChildren(const TGetChildProc& Proc, TComponent* Root) { (void)Proc, (void)Root; }

void TkvCustomRadioGroupButton::Click() {
  TkvRadioButton::Click();
  if (!fGroup->IsStreamingOrDesigning()) fGroup->Click();
}

void TkvCustomRadioGroupButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    const Word code = HIWORD(Message.WParam);
    if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && !fInCommand) {
      fInCommand = true;
      try {
        // The click reaches the platform only when the group lets the value change.
        if (Checked() || (fGroup->IsEditingPermitted() && fGroup->DoEditing())) TkvRadioButton::Dispatch(Message);
      } catch (const Exception&) {
        fInCommand = false;
        if (Application) Application->HandleException(this);
        return;
      }
      fInCommand = false;
      return;
    }
  }
  if (Message.Msg == WM_GETDLGCODE) {
    TkvRadioButton::Dispatch(Message);
    // The arrows move through the group's columns (its key handling), not
    // through the form's tab order.
    Message.Result |= DLGC_WANTARROWS;
    return;
  }
  TkvRadioButton::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

TkvCustomRadioGroup::TkvCustomRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TkvCustomRadioGroup(AOwner, AIsInplace, TkvCustomRadioGroupProperties::StaticClass()) {}

TkvCustomRadioGroup::TkvCustomRadioGroup(TComponent* AOwner, bool AIsInplace,
                                         TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomButtonGroup(AOwner, AIsInplace, APropertiesClass) {
  TControlStyle style{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  if (ControlStyle().Contains(csParentBackground)) style.Include(csParentBackground);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 185, 105);
}

TkvRadioGroup::TkvRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TkvCustomRadioGroup(AOwner, AIsInplace, TkvRadioGroupProperties::StaticClass()) {}

void TkvRadioGroup::DefineProperties(TFiler* Filer) {
  TkvCustomRadioGroup::DefineProperties(Filer);
  DefineEditorFace(Filer, this, Properties());
  // The checked item is written: a stream written at run time keeps the selection.
  const Integer checked = CheckedIndex();
  Filer->DefineProperty(
      "ItemIndex", [this](TReader* r) { SetItemIndex(r->ReadInteger()); },
      [checked](TWriter* w) { w->WriteInteger(checked); }, checked != -1);
}

bool TkvCustomRadioGroup::IsStreamingOrDesigning() const {
  const TComponentState state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csWriting) ||
         state.Contains(csDesigning);
}

Integer TkvCustomRadioGroup::CheckedIndex() const {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->Checked()) return i;
  return -1;
}

Integer TkvCustomRadioGroup::ItemIndex() { return IsStreamingOrDesigning() ? fStoredItemIndex : CheckedIndex(); }

void TkvCustomRadioGroup::SetItemIndex(Integer Value) {
  const TComponentState state = ComponentState();
  const bool streaming = state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csWriting);
  if (!streaming) {
    Value = std::clamp<Integer>(Value, -1, ButtonCount() - 1);
    Variant value;
    DisplayValueToEditValue(Variant(Value), value, false);
    SetValueAndIndex(value, Value);
  }
  if (IsStreamingOrDesigning()) fStoredItemIndex = Value;
}

void TkvCustomRadioGroup::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TkvCustomRadioGroupProperties* properties = RadioGroupProperties();
  Integer index = -1;
  try {
    index = ADisplayValue.AsInteger();
  } catch (const EVariantError&) {
  }
  if (index < 0 || index >= properties->Items()->Count()) {
    AEditValue = properties->DefaultValue();
    return;
  }
  TkvRadioGroupItem* item = properties->Items()->GetItem(index);
  AEditValue = VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

void TkvCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool) {
  SetValueAndIndex(Value, RadioGroupProperties()->IndexOfValue(Value));
}

void TkvCustomRadioGroup::SetValueAndIndex(const Variant& AValue, Integer AIndex) {
  const TWeakRef<TkvCustomRadioGroup> alive(this);
  LockChangeEvents(true);
  try {
    TkvCustomButtonGroup::InternalSetEditValue(AValue, true);
    if (!alive) return;
    const Integer checked = CheckedIndex();
    if (checked != AIndex) {
      if (AIndex < 0 || AIndex >= ButtonCount()) {
        if (checked >= 0) {
          RadioButton(checked)->SetClicksDisabled(true);
          RadioButton(checked)->TkvRadioButton::SetChecked(false);
          RadioButton(checked)->SetClicksDisabled(false);
        }
      } else {
        TkvCustomRadioGroupButton* button = RadioButton(AIndex);
        button->SetClicksDisabled(true);
        button->TkvRadioButton::SetChecked(true);
        button->SetClicksDisabled(false);
        if (Focused() && HandleAllocated() && GetFocus() != Handle() && !button->Focused() && button->CanFocus() &&
            FocusedButtonIndex() >= 0)
          button->SetFocus();
      }
      if (IsStreamingOrDesigning()) fStoredItemIndex = AIndex;
    } else if (!fUserAction) {
      SetModifiedAfterEnter(false);
    }
  } catch (...) {
    if (alive) LockChangeEvents(false);
    throw;
  }
  if (!alive) return;
  LockChangeEvents(false);
  if (alive) RefreshIfPossible();
}

void TkvCustomRadioGroup::Loaded() {
  TkvCustomButtonGroup::Loaded();
  ApplyStoredState();
}

void TkvCustomRadioGroup::Updated() {
  TkvCustomButtonGroup::Updated();
  ApplyStoredState();
}

void TkvCustomRadioGroup::ApplyStoredState() {
  LockChangeEvents(true, false);
  try {
    IkvEditDefaultValuesProvider* provider = DataBinding()->DefaultValuesProvider();
    if (!provider || !provider->IsDataSourceBound()) SetEditValue(RadioGroupProperties()->DefaultValue());
    UpdateButtons();
    SetItemIndex(fStoredItemIndex);
  } catch (...) {
    LockChangeEvents(false, false);
    throw;
  }
  LockChangeEvents(false, false);
}

TWinControl* TkvCustomRadioGroup::CreateButton() { return new TkvCustomRadioGroupButton(this); }

HDC TkvCustomRadioGroup::GetButtonCanvasHandle(Integer AIndex) {
  return AIndex >= 0 && AIndex < ButtonCount() ? RadioButton(AIndex)->Canvas()->Handle() : nullptr;
}

void TkvCustomRadioGroup::ArrangeButtons() {
  TkvCustomButtonGroup::ArrangeButtons();
  auto* vi = dynamic_cast<TkvButtonGroupViewInfo*>(ViewInfo());
  if (!vi) return;
  for (Integer i = 0; i < ButtonCount() && i < Integer(vi->ButtonsInfo.size()); ++i) {
    auto* info = static_cast<TkvGroupBoxButtonViewInfo*>(vi->ButtonsInfo[size_t(i)].get());
    RadioButton(i)->SetPlace(info->Column, info->Row);
  }
}

void TkvCustomRadioGroup::UpdateButtons() {
  const Integer before = CheckedIndex();
  TkvCustomButtonGroup::UpdateButtons();
  TkvRadioGroupItems* items = RadioGroupProperties()->Items();
  for (Integer i = 0; i < ButtonCount() && i < items->Count(); ++i) {
    RadioButton(i)->SetCaption(items->GetItem(i)->Caption());
    RadioButton(i)->SetWordWrap(RadioGroupProperties()->WordWrap());
  }
  if (!IsStreamingOrDesigning() && CheckedIndex() != before && before >= 0 && before < ButtonCount())
    SetItemIndex(before);
}

void TkvCustomRadioGroup::UpdateButtonStyles() {
  TkvCustomButtonGroup::UpdateButtonStyles();
  auto* vi = dynamic_cast<TkvButtonGroupViewInfo*>(ViewInfo());
  if (!vi || vi->ButtonsInfo.empty()) return;
  TkvLookAndFeelKind kind = lfStandard;
  switch (vi->ButtonsInfo.front()->Style) {
    case TkvEditButtonStyle::btsFlat: kind = lfFlat; break;
    case TkvEditButtonStyle::btsUltraFlat: kind = lfUltraFlat; break;
    case TkvEditButtonStyle::btsOffice11: kind = lfOffice11; break;
    default: break;
  }
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TkvCustomRadioGroupButton* button = RadioButton(i);
    button->LookAndFeel()->SetKind(kind);
    if (!button->Enabled())
      if (TkvContainerStyle* disabled = GetStyleDisabled()) button->Font()->SetColor(disabled->TextColor());
    button->SetTransparent(Transparent());
  }
}

bool TkvCustomRadioGroup::IsContainerFocused() {
  if (FocusedButtonIndex() >= 0) return false;
  return TkvCustomButtonGroup::Focused();
}

void TkvCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TkvCustomButtonGroup::GetTabOrderList(List);
  List.erase(std::remove(List.begin(), List.end(), static_cast<TWinControl*>(this)), List.end());
  if ((TabStop() || Focused()) && ItemIndex() != -1)
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (RadioButton(i)->Enabled()) List.push_back(RadioButton(i));
}

void TkvCustomRadioGroup::Dispatch(TMessage& Message) {
  if (Message.Msg == KM_FOCUSRADIOBUTTON) {
    const auto index = Integer(Message.WParam);
    if (index >= 0 && index < ButtonCount() && RadioButton(index)->CanFocus()) RadioButton(index)->SetFocus();
    return;
  }
  TkvCustomButtonGroup::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Filter helper
// ---------------------------------------------------------------------------

void TkvFilterRadioGroupHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                      TkvCustomEditProperties* ASourceProperties, bool) const {
  auto* combo = dynamic_cast<TkvCustomComboBoxProperties*>(AProperties);
  auto* radio = dynamic_cast<TkvCustomRadioGroupProperties*>(ASourceProperties);
  if (!combo || !radio) return;
  combo->Items()->Clear();
  for (Integer i = 0; i < radio->Items()->Count(); ++i) combo->Items()->Add(radio->Items()->GetItem(i)->Caption());
  combo->SetDropDownListStyle(lsFixedList);
  combo->ClearDefaultValuesProvider();
  ClearEditParams(combo);
}

void TkvFilterRadioGroupHelperMeta::WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                                                   const Variant& AValue) const {
  auto* combo = dynamic_cast<TkvCustomComboBox*>(AEdit);
  auto* radio = dynamic_cast<TkvCustomRadioGroupProperties*>(AEditProperties);
  if (!combo || !radio) return;
  const Integer index = radio->IndexOfValue(AValue);
  TStrings* items = combo->ActiveComboBoxProperties()->Items();
  combo->SetEditValue(index >= 0 && index < items->Count() ? Variant(items->Strings(index)) : Variant::Null());
}

void TkvFilterRadioGroupHelperMeta::ReadEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                                                  Variant& AValue, String& ADisplayText) const {
  auto* combo = dynamic_cast<TkvCustomComboBox*>(AEdit);
  auto* radio = dynamic_cast<TkvCustomRadioGroupProperties*>(AEditProperties);
  if (!radio) return;
  const Integer index = combo && !VarIsNull(combo->EditValue())
                            ? combo->ActiveComboBoxProperties()->Items()->IndexOf(VarToStr(combo->EditValue()))
                            : -1;
  if (index < 0 || index >= radio->Items()->Count()) {
    AValue = radio->DefaultValue();
    ADisplayText = radio->DefaultCaption();
    return;
  }
  TkvRadioGroupItem* item = radio->Items()->GetItem(index);
  AValue = item->Value();
  ADisplayText = item->Caption();
}

void TkvFilterRadioGroupHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                   BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = BuilderOperatorSet{boEquals, boNotEquals, boBlank, boNotBlank};
  if (AExtended) ASet += BuilderOperatorSet{boIn, boNotIn};
}

void kvRadioGroupInitialization() {
  EditPropertiesRegistry()->Register(TkvRadioGroupProperties::StaticClass(),
                                     LoadLocalizedResString(kvSRadioGroupDescription));
  FilterEditsController()->Register(TkvRadioGroupProperties::StaticClass(), TkvFilterRadioGroupHelper::StaticClass());
}

void kvRadioGroupFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvRadioGroupProperties::StaticClass(),
                                        TkvFilterRadioGroupHelper::StaticClass());
  EditPropertiesRegistry()->Unregister(TkvRadioGroupProperties::StaticClass());
}
