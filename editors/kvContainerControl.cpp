// The container control: its state and view info, the frame, shadow and
// window region, the refresh entry points, the mouse for the hot state, the
// keyboard and focus routing to the inner control, the colour and font
// traffic with the normal style, scaling, child windows and the placing of
// kv scroll bars over the inner control's native ones.
#include <algorithm>

#include "editors/kvContainer.h"
#include "editors/kvContainer_p.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

IMPLEMENT_CLASS(TkvContainer)

namespace {

TkvContainerBorderStyle StoredBorderStyle(TkvContainerBorderStyle AStyle) {
  using enum TkvContainerBorderStyle;
  return AStyle == cbsUltraFlat || AStyle == cbsOffice11 ? cbsSingle : AStyle;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TkvContainer::TkvContainer(TComponent* AOwner) : TkvContainer(AOwner, TkvContainerStyle::StaticClass()) {}

TkvContainer::TkvContainer(TComponent* AOwner, TkvContainerStyleClass AStyleClass,
                           TkvContainerStylesClass AStylesClass)
    : TkvControl(AOwner) {
  TkvFlagScope creating(fCreating);
  fStyles.reset(AStylesClass->Create(this, AStyleClass));
  fStyles->SetOnChanged(TNotifyEvent(this, &TkvContainer::ContainerStyleChanged));
  fActiveStyle = GetStyle();
  fActiveStyleState = csfNormal;
  fViewInfo = std::make_unique<TkvContainerViewInfo>();
  LookAndFeel()->SetMaster(GetStyle()->LookAndFeel());
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csSetCaption});
  SetTabStop(true);
  SetColor(clWindow);
  ResetInnerControlBounds();
}

void TkvContainer::AfterConstruction() {
  if (Constructed()) return;
  TkvControl::AfterConstruction();
  TkvFlagScope creating(fCreating);
  UseViewInfoClass(GetViewInfoClass());
  // The descendant's answers count only now (C++ reaches none from the constructor).
  if (IsTransparentBackgroundSupported() && !IsInplace() && !GetStyle()->IsValueAssigned(csvColor))
    SetParentColor(true);
}

void TkvContainer::UseViewInfoClass(TClass AClass) {
  if (!AClass || AClass == fViewInfo->ClassType()) return;
  std::unique_ptr<TObject> made(AClass->NewInstance());
  if (auto* viewInfo = dynamic_cast<TkvContainerViewInfo*>(made.get())) {
    made.release();
    fViewInfo.reset(viewInfo);
  }
}

TkvContainer::~TkvContainer() {
  Destroying();
  EndMouseTracking(this);
  fIsDestroying = true;
  if (auto* inner = dynamic_cast<TkvCustomInnerListBox*>(fInnerControl)) inner->SetOwnerContainer(nullptr);
  fStyles->SetOnChanged(TNotifyEvent());
}

bool TkvContainer::IsDestroying() const { return fIsDestroying || ComponentState().Contains(csDestroying); }

void TkvContainer::Loaded() {
  TkvControl::Loaded();
  ContainerStyleChanged(GetStyle());
}

// ---------------------------------------------------------------------------
// State, frame and regions
// ---------------------------------------------------------------------------

TkvContainerStyle* TkvContainer::ActiveStyle() {
  if (fViewInfo->ContainerState != fActiveStyleState || !fActiveStyle) {
    fActiveStyleState = fViewInfo->ContainerState;
    fActiveStyle = GetActiveStyle();
  }
  return fActiveStyle;
}

TkvContainerStyle* TkvContainer::GetActiveStyle() {
  const Byte state = fViewInfo->ContainerState;
  if (state & csfDisabled) return GetStyleDisabled();
  if (state & csfFocused) return GetStyleFocused();
  if ((state & csfHot) && GetStyle()->HotTrack()) return GetStyleHot();
  return GetStyle();
}

bool TkvContainer::IsNativeStyle() {
  return IsNativeThemeAvailable(GetStyle()->LookAndFeel()->NativeStyle(), GetNativeThemeKind());
}

bool TkvContainer::HasOwnBorder() {
  return !(IsNativeStyle() && GetStyle()->BorderStyle() != TkvContainerBorderStyle::cbsNone);
}

bool TkvContainer::HasShadow() { return ActiveStyle()->Shadow() && !IsNativeStyle(); }

int TkvContainer::GetNativeState() {
  const Byte state = fViewInfo->ContainerState;
  if (state & csfDisabled) return 4;
  if (state & csfFocused) return 5;
  if (state & csfHot) return 2;
  return 1;
}

void TkvContainer::SetContainerState(const TPoint& P, bool AHotTrack) {
  TkvContainerViewInfo& vi = *fViewInfo;
  const bool native = IsNativeStyle();
  vi.NativeStyle = native;
  const Integer oldWidth = GetBorderWidthForStyle(vi.BorderStyle);
  auto computeStateAndBorder = [&] {
    Byte state;
    if (!Enabled()) {
      state = csfDisabled;
    } else if (IsDesigning()) {
      state = csfNormal;
    } else {
      state = Focused() ? csfFocused : csfNormal;
      TRect content;
      if (AHotTrack) {
        GetContentRect(content);
        if (content.Contains(P)) state |= csfHot;
      }
    }
    vi.ContainerState = state;
    TkvContainerStyle* active = ActiveStyle();
    vi.HotState = !active->HotTrack() ? 0 : (state & (csfFocused | csfHot)) ? 2 : 1;
    vi.BorderStyle = native ? GetStyle()->BorderStyle() : StoredBorderStyle(active->BorderStyle());
  };
  computeStateAndBorder();
  // The content rectangle of the hot test depends on the frame width.
  if (!native && GetBorderWidthForStyle(vi.BorderStyle) < oldWidth) computeStateAndBorder();
  vi.ThemeKind = GetNativeThemeKind();
  vi.NativePart = GetNativePart();
  vi.NativeState = GetNativeState();
  vi.Bounds = TRect(0, 0, Width(), Height());
  TRect extent;
  GetBorderExtent(extent);
  vi.BorderRect = TRect(extent.Left, extent.Top, Width() - extent.Right, Height() - extent.Bottom);
  vi.ClientRect = vi.BorderRect;
  vi.BorderWidth = GetBorderWidthForStyle(vi.BorderStyle);
  TkvContainerStyle* active = ActiveStyle();
  vi.Edges = active->Edges();
  vi.Shadow = HasShadow();
  using enum TkvContainerBorderStyle;
  const TkvContainerBorderStyle activeBorder = active->BorderStyle();
  if (activeBorder != cbsUltraFlat && activeBorder != cbsOffice11) {
    vi.BorderColor = active->BorderColor();
  } else if ((vi.ContainerState & csfFocused) || ((vi.ContainerState & csfHot) && active->HotTrack()) ||
             (IsDesigning() && Enabled())) {
    vi.BorderColor = activeBorder == cbsOffice11 ? Office11SchemeBorderColor() : clHighlight;
  } else {
    vi.BorderColor = clBtnShadow;
  }
  vi.BackgroundColor = active->Color();
  if (native && (vi.ContainerState & csfDisabled)) {
    COLORREF fill = ColorToRGB(vi.BackgroundColor);
    if (HTHEME theme = GetOpenTheme(vi.ThemeKind); theme &&
        ThemedGetColor(theme, vi.NativePart, vi.NativeState, TMT_FILLCOLOR, fill))
      vi.BackgroundColor = TColor(fill);
  }
}

void TkvContainer::GetBorderExtent(TRect& R) {
  TkvContainerStyle* active = ActiveStyle();
  if (active->TransparentBorder()) {
    R = TRect(2, 2, 2, 2);
  } else if (!active->HasBorder() ||
             (IsNativeStyle() && GetStyle()->BorderStyle() == TkvContainerBorderStyle::cbsNone)) {
    R = TRect(0, 0, 0, 0);
  } else if (IsNativeStyle()) {
    R = TRect(2, 2, 2, 2);
  } else {
    const Integer w = GetBorderWidthForStyle(fViewInfo->BorderStyle);
    const TkvBorders edges = active->Edges();
    R = TRect(edges.Contains(bLeft) ? w : 0, edges.Contains(bTop) ? w : 0, edges.Contains(bRight) ? w : 0,
              edges.Contains(bBottom) ? w : 0);
  }
  if (HasShadow()) {
    R.Right += 3;
    R.Bottom += 3;
  }
}

void TkvContainer::GetContentRect(TRect& R) {
  R = TRect(0, 0, Width(), Height());
  if (IsInplace()) return;
  if (fViewInfo->Shadow) {
    R.Right -= 3;
    R.Bottom -= 3;
  }
  TkvContainerStyle* normal = GetStyle();
  if (normal->HasBorder()) {
    if (IsNativeStyle()) {
      if (normal->TransparentBorder() && normal->BorderStyle() == TkvContainerBorderStyle::cbsNone)
        R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    } else if (normal->TransparentBorder()) {
      const Integer w = GetBorderWidthForStyle(normal->BorderStyle());
      const Integer d = 2 - w;
      R = TRect(R.Left + d, R.Top + d, R.Right - d, R.Bottom - d);
      DeflateRectByMissingEdges(R, w, normal->Edges());
    }
  } else if (normal->TransparentBorder()) {
    R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
  }
  if (R.Bottom < R.Top) R = TRect(R.Left, 0, R.Right, 0);
}

void TkvContainer::GetVisibleBounds(TRect& R) {
  TRect extent;
  GetBorderExtent(extent);
  const TRect& b = fViewInfo->Bounds;
  const Integer w = fViewInfo->BorderWidth;
  R = TRect(b.Left + extent.Left - w, b.Top + extent.Top - w, b.Right - extent.Right + w,
            b.Bottom - extent.Bottom + w);
  DeflateRectByMissingEdges(R, w, fViewInfo->Edges);
}

void TkvContainer::SetShadowRegion() {
  if (!HandleAllocated()) return;
  TRect r;
  GetVisibleBounds(r);
  UpdateWindowRegion(Handle(), r, !HasOwnBorder(), TRect(), fViewInfo->Shadow);
}

void TkvContainer::ClipToShadowRegion() {
  TRect r;
  GetVisibleBounds(r);
  if (HRGN region = CreateContainerRegion(r, !HasOwnBorder(), TRect(), fViewInfo->Shadow))
    KvCanvas()->ApplyClipRegion(new TkvRegion(region), roIntersect);
}

void TkvContainer::Paint() {
  if (!KvCanvas()->RectVisible(fViewInfo->Bounds)) return;
  if (ControlState().Contains(csPaintCopy)) ClipToShadowRegion();
  fViewInfo->Draw(KvCanvas());
}

void TkvContainer::AdjustInnerControl() {
  if (!fInnerControl) return;
  fInnerControl->SetColor(fViewInfo->BackgroundColor);
  fInnerControl->SetFont(ActiveStyle()->GetVisibleFont());
}

void TkvContainer::AdjustInnerControlBounds() {
  if (!fInnerControl) return;
  const TRect& r = fViewInfo->ClientRect;
  TkvFlagScope locked(fRefreshLocked);
  fInnerControl->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TkvContainer::ResetInnerControlBounds() { fInnerControlRegion.Empty = true; }

// ---------------------------------------------------------------------------
// Refreshing
// ---------------------------------------------------------------------------

bool TkvContainer::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                    bool AIsMouseEvent) {
  (void)AButton, (void)AIsMouseEvent;
  if (fRefreshLocked || IsDestroying()) return true;
  SetContainerState(P, AShift.Empty() && ActiveStyle()->HotTrack());
  AdjustInnerControlBounds();
  AdjustInnerControl();
  SetShadowRegion();
  if (HandleAllocated()) {
    if (fInnerControl)
      InvalidateRectAroundRect(Handle(), fViewInfo->Bounds, fViewInfo->BorderRect, false);
    else
      ::InvalidateRect(Handle(), &fViewInfo->Bounds, false);
  }
  if (fViewInfo->ContainerState & csfHot) {
    TRect content;
    GetContentRect(content);
    BeginMouseTracking(this, content, this);
  }
  return true;
}

bool TkvContainer::RefreshIfPossible(TControl* AControl, bool AIsMouseEvent) {
  (void)AControl;
  if (!HandleAllocated() || IsDestroying()) return false;
  if (fRefreshing) return false;
  TWeakRef<TkvContainer> alive(this);
  // A refresh that resizes the control asks for one more run, after this one.
  for (int pass = 0; pass < 2 && alive; ++pass) {
    fRefreshPending = false;
    TPoint p(-1, -1);
    TPoint cursor;
    GetMouseCursorPos(cursor);
    const HWND under = WindowFromPoint(cursor);
    if (under && (under == Handle() || IsChild(Handle(), under))) p = ScreenToClient(cursor);
    {
      TkvFlagScope refreshing(fRefreshing);
      RefreshContainer(p, mbcNone, GetShiftStateNow(), AIsMouseEvent);
    }
    if (!alive || !fRefreshPending || IsDestroying()) break;
  }
  if (alive) fRefreshPending = false;
  return true;
}

void TkvContainer::Resize() {
  TkvControl::Resize();
  if (fCreating) return;
  if (fRefreshing)
    fRefreshPending = true;
  else
    RefreshIfPossible();
}

void TkvContainer::FocusChanged() {
  TkvControl::FocusChanged();
  RefreshIfPossible();
}

void TkvContainer::EnabledChanged() {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TkvScrollBar*>(Controls(i))) bar->SetEnabled(Enabled());
  RefreshIfPossible();
}

void TkvContainer::Invalidate() {
  TkvControl::Invalidate();
  if (fInnerControl) fInnerControl->Invalidate();
}

void TkvContainer::Update() {
  TkvControl::Update();
  if (fInnerControl) fInnerControl->Update();
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TkvContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::MouseDown(Button, Shift, X, Y);
  if (alive) RefreshContainer(TPoint(X, Y), MouseButtonToContainerButton(Button), Shift, true);
}

void TkvContainer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::MouseUp(Button, Shift, X, Y);
  if (alive) RefreshContainer(TPoint(X, Y), MouseButtonToContainerButton(Button), Shift, true);
}

void TkvContainer::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  RefreshContainer(TPoint(X, Y), mbcNone, Shift, true);
  if (!alive || IsDestroying()) return;
  TRect content;
  GetContentRect(content);
  BeginMouseTracking(this, content, this);
}

void TkvContainer::MouseEnter(TControl* AControl) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::MouseEnter(AControl);
  if (!alive) return;
  RefreshIfPossible(nullptr, true);
  if (!alive || IsDestroying()) return;
  TRect content;
  GetContentRect(content);
  BeginMouseTracking(this, content, this);
}

void TkvContainer::MouseLeave(TControl* AControl) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::MouseLeave(AControl);
  if (!alive) return;
  RefreshIfPossible(nullptr, true);
  if (alive) EndMouseTracking(this);
}

void TkvContainer::TrackedMouseLeave() {
  TWeakRef<TkvContainer> alive(this);
  MouseLeave(static_cast<TControl*>(nullptr));
  if (alive) EndMouseTracking(this);
}

// ---------------------------------------------------------------------------
// Keyboard and focus
// ---------------------------------------------------------------------------

bool TkvContainer::InnerControlFocused() { return fInnerControl && fInnerControl->Focused(); }

bool TkvContainer::Focused() {
  if (IsDesigning() || ControlState().Contains(csDestroyingHandle)) return false;
  return TkvControl::Focused() || InnerControlFocused();
}

bool TkvContainer::MayFocus() { return !InnerControlFocused(); }

bool TkvContainer::ClickFocuses() {
  return TkvControl::ClickFocuses() && !InnerControlFocused() && !fInnerControlMouseDown;
}

void TkvContainer::FocusInnerControl() {
  if (fInnerControl && fInnerControl->CanFocus()) fInnerControl->SetFocus();
}

void TkvContainer::SetFocus() {
  if (IsDesigning() || IsContainerFocused()) return;
  TWeakRef<TkvContainer> alive(this);
  TkvControl::SetFocus();
  if (!alive || !fInnerControl || !fInnerControl->HandleAllocated()) return;
  if (HandleAllocated() && GetFocus() == Handle()) {
    FocusInnerControl();
    if (!alive) return;
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(fInnerControl);
  }
}

void TkvContainer::KeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::KeyDown(Key, Shift);
  if (!alive) return;
  if (Key == VK_TAB && Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && MovesFocusOnTab()) {
    Key = 0;
    if (TCustomForm* form = GetParentForm(this)) form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
    if (alive && fInnerControl && HandleAllocated() && GetFocus() == Handle() && fInnerControl->CanFocus())
      fInnerControl->SetFocus();
  }
}

bool TkvContainer::ProcessNotifiedKeyDown(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  if (!OfferShortCut(Message)) return false;
  Message.Result = 1;
  return true;
}

void TkvContainer::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (HasInnerControlOwnPainting()) {
    TkvControl::GetTabOrderList(List);
    return;
  }
  TCustomForm* form = GetParentForm(this);
  if (fInnerControl && form && form->ActiveControl() == fInnerControl && CanFocus() && !List.empty() &&
      List.back() == this)
    List.back() = fInnerControl;
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void TkvContainer::WndProc(TMessage& Message) {
  TWeakRef<TkvContainer> alive(this);
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (!Visible()) return;
      if (fInnerControl && fInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == fInnerControl->Handle()) {
        Message.Msg = 0;
        Message.Result = 0;
        return;
      }
      TkvControl::WndProc(Message);
      if (alive && fInnerControl && !IsDestroying() && fInnerControl->CanFocus()) fInnerControl->SetFocus();
      return;
    case WM_KILLFOCUS:
      if (fInnerControl && fInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == fInnerControl->Handle())
        return;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      if (fInnerControl && fInnerControl->HandleAllocated()) {
        Message.Result = SendMessage(fInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SETCURSOR:
      if (fInnerControl && HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
          LOWORD(Message.LParam) == HTCLIENT) {
        TPoint p;
        GetMouseCursorPos(p);
        if (!fViewInfo->ClientRect.Contains(ScreenToClient(p))) {
          ::SetCursor(LoadCursor(IDC_ARROW));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if (IsDestroying()) {
        Message.Result = 0;
        return;
      }
      TkvControl::WndProc(Message);
      if (alive && fInnerControl && HandleAllocated() && GetFocus() == Handle() && fInnerControl->CanFocus())
        if (TCustomForm* form = GetParentForm(this)) form->FocusControl(fInnerControl);
      return;
    case WM_WINDOWPOSCHANGED:
      TkvControl::WndProc(Message);
      if (alive && IsTransparent()) RefreshIfPossible();
      return;
    case CM_ENABLEDCHANGED:
      TkvControl::WndProc(Message);
      if (alive) EnabledChanged();
      return;
    case CM_SYSCOLORCHANGE:
      TkvControl::WndProc(Message);
      if (alive) RefreshIfPossible();
      return;
    case CM_FONTCHANGED: FontChangedMessage(Message); return;
    case CM_PARENTCOLORCHANGED: ParentColorChangedMessage(Message); return;
    case CM_PARENTFONTCHANGED: ParentFontChangedMessage(Message); return;
    case KM_REFRESHCONTAINER: RefreshIfPossible(); return;
    case KM_SYNCSCROLLBARS: SynchronizeInnerScrollBars(false); return;
    default: break;
  }
  TkvControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Colour and font traffic with the normal style
// ---------------------------------------------------------------------------

void TkvContainer::ContainerStyleChanged(TObject* Sender) {
  (void)Sender;
  if (fCreating || ComponentState().Contains(csLoading) || IsDestroying()) return;
  TWeakRef<TkvContainer> alive(this);
  RefreshIfPossible();
  if (!alive) return;
  TkvContainerStyle* normal = GetStyle();
  if (!ParentColor() || normal->IsValueAssigned(csvColor)) {
    TkvFlagScope internal(fInternalSetting);
    SetColor(normal->GetColorInForce());
  }
  const bool parentFont = ParentFont();
  if (!(*Font() == *normal->Font())) {
    TkvFlagScope internal(fInternalSetting);
    SetFont(normal->Font());
  }
  // Taking the style's font is no font of the control's own.
  if (normal->IsValueAssigned(csvFont))
    SetParentFont(false);
  else if (parentFont && !ParentFont())
    SetParentFont(true);
}

void TkvContainer::ColorChanged() {
  if (fInternalSetting || fCreating) {
    TkvControl::ColorChanged();
    if (!fCreating) RefreshIfPossible();
    return;
  }
  GetStyle()->SetColor(Color());
}

void TkvContainer::CursorChanged() {
  TkvControl::CursorChanged();
  if (fInnerControl) fInnerControl->SetCursor(Cursor());
}

void TkvContainer::FontChangedMessage(TMessage& Message) {
  TWeakRef<TkvContainer> alive(this);
  if (!fInternalSetting && !fCreating) {
    TkvContainerStyle* normal = GetStyle();
    const bool wasAssigned = (normal->AssignedValues() & kvStyleValueBit(csvFont)) != 0;
    // The style announces the font only once it is back to unassigned: heard
    // as assigned, it would take ParentFont away.
    normal->BeginUpdate();
    normal->SetFont(Font());
    if (!wasAssigned) normal->ForgetAssignedValue(csvFont);
    normal->EndUpdate();
    if (!alive) return;
  }
  TkvControl::WndProc(Message);
  if (!alive || fCreating) return;
  // The style's announcement refreshed before the inner control had the new
  // font: its place is measured again with it.
  AdjustInnerControlBounds();
  SynchronizeInnerScrollBars(false);
  RefreshIfPossible();
}

void TkvContainer::ParentColorChangedMessage(TMessage& Message) {
  TWeakRef<TkvContainer> alive(this);
  TkvContainerStyle* normal = GetStyle();
  const bool wasAssigned = (normal->AssignedValues() & kvStyleValueBit(csvColor)) != 0;
  TkvControl::WndProc(Message);
  if (!alive) return;
  if (!wasAssigned || ParentColor()) normal->ForgetAssignedValue(csvColor);
  if (normal->Color() != Color()) ContainerStyleChanged(normal);
  if (alive && IsTransparent() && !ParentColor()) Invalidate();
}

void TkvContainer::ParentFontChangedMessage(TMessage& Message) {
  TWeakRef<TkvContainer> alive(this);
  TkvContainerStyle* normal = GetStyle();
  const bool wasAssigned = (normal->AssignedValues() & kvStyleValueBit(csvFont)) != 0;
  TkvControl::WndProc(Message);
  if (!alive) return;
  // Without ParentFont a font the program gave the control stays; only one
  // along the controller chain is taken again.
  if (!ParentFont() && normal->IsValueAssigned(csvFont)) normal->UpdateFont();
  if (!wasAssigned || ParentFont()) normal->ForgetAssignedValue(csvFont);
}

void TkvContainer::ChangeScale(Integer M, Integer D) {
  TkvContainerStyle* normal = GetStyle();
  const bool loading = ComponentState().Contains(csLoading);
  const bool scaleFont =
      M != D && normal->IsValueAssigned(csvFont) && (!loading || ScalingFlags().Contains(sfFont));
  {
    TkvFlagScope internal(fInternalSetting, !ParentFont());
    TkvControl::ChangeScale(M, D);
  }
  if (!scaleFont) return;
  if (normal->AssignedValues() & kvStyleValueBit(csvFont)) {
    TFont scaled;
    scaled.Assign(normal->Font());
    scaled.SetSize(MulDiv(scaled.Size(), M, D));
    normal->SetFont(&scaled);
  } else if (loading) {
    if (TkvStyleController* controller = normal->GetControllerInForce()) controller->ChangeFontScale(M, D);
  }
}

// ---------------------------------------------------------------------------
// Context menu, dragging
// ---------------------------------------------------------------------------

void TkvContainer::LockPopupMenu(bool ALock) {
  if (ALock)
    ++fPopupMenuLockCount;
  else if (fPopupMenuLockCount > 0)
    --fPopupMenuLockCount;
}

void TkvContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (fPopupMenuLockCount > 0) {
    Handled = true;
    return;
  }
  if ((MousePos.X == -1 && MousePos.Y == -1) || CanShowPopupMenuAt(MousePos))
    TkvControl::DoContextPopup(MousePos, Handled);
  else
    Handled = true;
}

TDragImageList* TkvContainer::GetDragImages() {
  return fInnerControl ? fInnerControl->GetDragImages() : TkvControl::GetDragImages();
}

void TkvContainer::SetDragMode(TDragMode Value) {
  TkvControl::SetDragMode(Value);
  if (fInnerControl) fInnerControl->SetDragMode(Value);
}

void TkvContainer::SetDragKind(TDragKind AValue) {
  TkvControl::SetDragKind(AValue);
  if (fInnerControl) fInnerControl->SetDragKind(AValue);
}

void TkvContainer::DoEndDrag(TObject* Target, int X, int Y) {
  TWeakRef<TkvContainer> alive(this);
  TkvControl::DoEndDrag(Target, X, Y);
  // A cancelled drag of the container is one of its inner control too.
  if (alive && !Target && fInnerControl && fInnerControl->Dragging()) fInnerControl->EndDrag(false);
}

TkvLookAndFeel* TkvContainer::GetLookAndFeel() { return GetStyle()->LookAndFeel(); }

void TkvContainer::GetClientBounds(TRect& R) { R = fViewInfo->ClientRect; }

// ---------------------------------------------------------------------------
// Window and child windows
// ---------------------------------------------------------------------------

void TkvContainer::CreateParams(TCreateParams& Params) {
  TkvControl::CreateParams(Params);
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TkvContainer::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams params = Params;
  params.Caption.clear();
  TkvControl::CreateWindowHandle(params);
  if (HandleAllocated())
    CallWindowProc(fDefWndProc ? fDefWndProc : WNDPROC(&DefWindowProc), Handle(), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(Text().c_str()));
}

void TkvContainer::CreateHandle() {
  TkvControl::CreateHandle();
  if (HandleAllocated()) PostMessage(Handle(), KM_REFRESHCONTAINER);
}

void TkvContainer::AdjustClientRect(TRect& Rect) {
  if (IsDestroying()) return;
  Rect = fViewInfo->ClientRect;
}

void TkvContainer::GetInnerControlClipRect(const TRect& R, TWinControl* AControl, TkvWindowRegion& ARegionInfo) {
  const TRect b = AControl->BoundsRect();
  if (b.Left >= R.Left && b.Top >= R.Top && b.Right <= R.Right && b.Bottom <= R.Bottom) {
    ARegionInfo.Empty = true;
    ARegionInfo.Rect = TRect();
    return;
  }
  ARegionInfo.Empty = false;
  ARegionInfo.Rect = TRect(std::max(0, R.Left - b.Left), std::max(0, R.Top - b.Top),
                           AControl->Width() - std::max(0, b.Right - R.Right),
                           AControl->Height() - std::max(0, b.Bottom - R.Bottom));
}

void TkvContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (HasInnerControlOwnPainting()) {
    TkvControl::AlignControls(AControl, Rect);
    return;
  }
  if (fAlignLockCount > 0 || IsOwnScrollPart(AControl)) return;
  if (!AControl) {
    TkvControl::AlignControls(AControl, Rect);
    return;
  }
  auto* windowed = dynamic_cast<TWinControl*>(AControl);
  if (!windowed || !windowed->HandleAllocated() || fCreating) return;
  TkvWindowRegion region;
  GetInnerControlClipRect(Rect, windowed, region);
  const bool same = region.Empty == fInnerControlRegion.Empty &&
                    (region.Empty || region.Rect == fInnerControlRegion.Rect);
  if (windowed != fInnerControl || !same) SetControlWindowRegion(windowed, region);
  if (windowed == fInnerControl) fInnerControlRegion = region;
}

void TkvContainer::SetInnerControlVisible(TControl* AControl, bool AVisible) {
  if (!AControl) return;
  if (AVisible) {
    AControl->SetVisible(true);
    AControl->BringToFront();
  } else {
    AControl->SetVisible(false);
  }
}

// ---------------------------------------------------------------------------
// Scroll bars of the inner control
// ---------------------------------------------------------------------------

bool TkvContainer::GetInnerScrollBarInfo(TScrollBarInfo& AInfo, TScrollBarKind AKind) {
  if (!fInnerControl || !fInnerControl->HandleAllocated()) return false;
  return CallGetScrollBarInfo(fInnerControl->Handle(), AKind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, AInfo);
}

bool TkvContainer::IsScrollBarStateValid(const TScrollBarInfo& AInfo) {
  return (AInfo.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
}

bool TkvContainer::IsScrollBarEnabled(TkvScrollBar* AScrollBar, const TScrollBarInfo& AInfo) {
  const TWinControl* parent = AScrollBar->Parent();
  return (!parent || parent->Enabled()) && (AInfo.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
}

void TkvContainer::GetScrollBarBounds(const TScrollBarInfo& AInfo, TRect& R) {
  const TPoint topLeft = ScreenToClient(TPoint(AInfo.rcScrollBar.Left, AInfo.rcScrollBar.Top));
  R = TRect(topLeft.X, topLeft.Y, topLeft.X + AInfo.rcScrollBar.Width(), topLeft.Y + AInfo.rcScrollBar.Height());
  if (R.Left < 0 || R.Top < 0 || R.Width() > Width() || R.Height() > Height()) R = TRect();
}

void TkvContainer::AdjustScrollBar(TkvScrollBar* AScrollBar) {
  if (!AScrollBar) return;
  TScrollBarInfo info;
  if (!GetInnerScrollBarInfo(info, AScrollBar->Kind()) || !IsScrollBarStateValid(info)) {
    SetInnerControlVisible(AScrollBar, false);
    return;
  }
  AScrollBar->SetEnabled(IsScrollBarEnabled(AScrollBar, info));
  TRect r;
  GetScrollBarBounds(info, r);
  AScrollBar->SetBoundsRect(r);
  SetInnerControlVisible(AScrollBar, r.Width() > 0 && r.Height() > 0);
}

void TkvContainer::SynchronizeInnerScrollBars(bool ASkipPlacing) {
  if (!HasScrollBars() || !IsGetScrollBarInfoAvailable()) return;
  if (!fInnerControl || !fInnerControl->HandleAllocated() || IsDestroying()) return;
  TkvFlagScope calculating(fScrollBarsCalculating);
  for (TkvScrollBar* bar : {static_cast<TkvScrollBar*>(HScrollBar()), static_cast<TkvScrollBar*>(VScrollBar())}) {
    if (!bar) continue;
    if (!ASkipPlacing) AdjustScrollBar(bar);
    if (!bar->Visible()) continue;
    TScrollInfo si;
    si.fMask = SIF_ALL;
    GetScrollInfo(fInnerControl->Handle(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, si);
    const int page = std::min<int>(static_cast<int>(si.nPage), si.nMax);
    bar->SetScrollParams(si.nMin, si.nMax, si.nPos, page, true);
  }
}

void TkvContainer::PostScrollBarsSyncMessage() {
  if (HandleAllocated() && fInnerControl && !IsDestroying()) PostMessage(Handle(), KM_SYNCSCROLLBARS);
}
