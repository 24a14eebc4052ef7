// Edit styles, style controllers, the editor base with its class-level
// painting, the host container, the hint window and the popup base.
#include "classic/editors/qzCntner.h"

#include <algorithm>

#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzStyleController)
IMPLEMENT_CLASS(TqzEditStyleController)
IMPLEMENT_CLASS(TqzEditStyle)
IMPLEMENT_CLASS(TqzEditViewData)
IMPLEMENT_CLASS(TqzInplaceEdit)
IMPLEMENT_CLASS(TCustomqzContainer)
IMPLEMENT_CLASS(TqzContainerHintWindow)
IMPLEMENT_CLASS(TqzInplacePopupControl)

namespace {

TqzEditStyleController* gDefaultController = nullptr;
HBRUSH gShadowBrush = nullptr;

}  // namespace

TqzEditStyleController* DefaultEditStyleController() { return gDefaultController; }
HBRUSH qzShadowBrush() { return gShadowBrush; }

// ---------------------------------------------------------------------------
// Style controllers
// ---------------------------------------------------------------------------

TqzStyleController::TqzStyleController(TComponent* AOwner) : TComponent(AOwner) {}

TqzStyleController::~TqzStyleController() {
  Destroying();
  // The editors still listed forget this controller (they see csDestroying and do not call back).
  const auto editors = fEditors;
  for (TqzInplaceEdit* e : editors)
    if (e->StyleController() == this) e->SetStyleController(nullptr);
}

void TqzStyleController::AddEditor(TqzInplaceEdit* Editor) { fEditors.push_back(Editor); }

void TqzStyleController::RemoveEditor(TqzInplaceEdit* Editor) {
  auto it = std::find(fEditors.begin(), fEditors.end(), Editor);
  if (it != fEditors.end()) fEditors.erase(it);
}

void TqzStyleController::EditorStyleChanged(TqzInplaceEdit* Editor) {
  if (fOnStyleChanged) fOnStyleChanged(this, Editor);
}

void TqzStyleController::EndUpdate() {
  --fLockCount;
  Changed();
}

void TqzStyleController::Changed() {
  if (fLockCount > 0 || ComponentState().Contains(csLoading)) return;
  // An editor repainted here may not free another, but the list is copied so that one may leave it.
  const auto editors = fEditors;
  for (TqzInplaceEdit* e : editors) EditorStyleChanged(e);
}

void TqzStyleController::Loaded() {
  TComponent::Loaded();
  Changed();
}

void TqzEditStyleController::EditorStyleChanged(TqzInplaceEdit* Editor) {
  if (Editor->StyleController() && Editor->StyleController() != this) return;
  Editor->StyleChanged();
  TqzStyleController::EditorStyleChanged(Editor);
}

template <class T>
void TqzEditStyleController::SetValue(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TqzEditStyleController::SetBorderColor(TColor Value) { SetValue(fBorderColor, Value); }
void TqzEditStyleController::SetBorderStyle(TqzEditBorderStyle Value) { SetValue(fBorderStyle, Value); }
void TqzEditStyleController::SetButtonStyle(TqzEditButtonViewStyle Value) { SetValue(fButtonStyle, Value); }
void TqzEditStyleController::SetButtonTransparence(TqzEditButtonTransparence Value) {
  SetValue(fButtonTransparence, Value);
}
void TqzEditStyleController::SetEdges(TqzEditEdges Value) { SetValue(fEdges, Value); }
void TqzEditStyleController::SetHotTrack(bool Value) { SetValue(fHotTrack, Value); }
void TqzEditStyleController::SetShadow(bool Value) { SetValue(fShadow, Value); }

void TqzEditStyleController::RestoreDefaults() {
  BeginUpdate();
  SetBorderColor(clWindowFrame);
  SetBorderStyle(xbs3D);
  SetButtonStyle(btsDefault);
  SetButtonTransparence(ebtNone);
  SetEdges(qzAllEdges);
  SetHotTrack(false);
  SetShadow(false);
  EndUpdate();
}

void TqzEditStyleController::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TqzEditStyleController*>(Source);
  if (!src) {
    TqzStyleController::Assign(Source);
    return;
  }
  BeginUpdate();
  SetBorderColor(src->BorderColor());
  SetBorderStyle(src->BorderStyle());
  SetButtonStyle(src->ButtonStyle());
  SetButtonTransparence(src->ButtonTransparence());
  SetEdges(src->Edges());
  SetHotTrack(src->HotTrack());
  SetShadow(src->Shadow());
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Edit style
// ---------------------------------------------------------------------------

TqzEditStyle* TqzEditStyleMeta::Create(TqzInplaceEdit* Editor) const {
  if (!fCreate) throw EAbstractError(Format("Cannot create an instance of the abstract class %s", {ClassName()}));
  return fCreate(Editor);
}

TqzEditStyleController* TqzEditStyleMeta::GetDefaultStyleController() const { return gDefaultController; }

TqzEditStyle::TqzEditStyle(TqzInplaceEdit* Editor, TqzEditStyleClass Cls) : fEdit(Editor), fClass(Cls) {
  if (TqzEditStyleController* c = fClass->GetDefaultStyleController(); c && fEdit) c->AddEditor(fEdit);
}

TqzEditStyle::~TqzEditStyle() {
  if (TqzEditStyleController* c = fClass->GetDefaultStyleController(); c && fEdit) c->RemoveEditor(fEdit);
}

void TqzEditStyle::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TqzEditStyle*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetBorderColor(src->BorderColor());
  SetBorderStyle(src->BorderStyle());
  SetButtonStyle(src->ButtonStyle());
  SetButtonTransparence(src->ButtonTransparence());
  SetEdges(src->Edges());
  SetHotTrack(src->HotTrack());
  SetShadow(src->Shadow());
}

void TqzEditStyle::Changed() {
  if (fEdit) fEdit->StyleChanged();
}

void TqzEditStyle::RestoreDefaults() {
  fAssignedValues = {};
  Changed();
}

void TqzEditStyle::SetAssignedValues(TqzEditStyleValues Value) {
  if (fAssignedValues == Value) return;
  fAssignedValues = Value;
  Changed();
}

template <class T>
void TqzEditStyle::SetValue(TqzEditStyleValue Flag, T& Field, T Value) {
  if (IsAssigned(Flag) && Field == Value) return;
  Field = Value;
  fAssignedValues.Include(Flag);
  Changed();
}

TqzEditStyleController* TqzEditStyle::SourceController() const {
  if (fEdit && fEdit->StyleController()) return fEdit->StyleController();
  return ClassType()->GetDefaultStyleController();
}

TColor TqzEditStyle::BorderColor() const { return IsAssigned(svBorderColor) ? fBorderColor : GetDefaultBorderColor(); }
TqzEditBorderStyle TqzEditStyle::BorderStyle() const {
  return IsAssigned(svBorderStyle) ? fBorderStyle : GetDefaultBorderStyle();
}
TqzEditButtonViewStyle TqzEditStyle::ButtonStyle() const {
  return IsAssigned(svButtonStyle) ? fButtonStyle : GetDefaultButtonStyle();
}
TqzEditButtonTransparence TqzEditStyle::ButtonTransparence() const {
  return IsAssigned(svButtonTransparence) ? fButtonTransparence : GetDefaultButtonTransparence();
}
TqzEditEdges TqzEditStyle::Edges() const { return IsAssigned(svEdges) ? fEdges : GetDefaultEdges(); }
bool TqzEditStyle::HotTrack() const { return IsAssigned(svHotTrack) ? fHotTrack : GetDefaultHotTrack(); }
bool TqzEditStyle::Shadow() const { return IsAssigned(svShadow) ? fShadow : GetDefaultShadow(); }

void TqzEditStyle::SetBorderColor(TColor Value) { SetValue(svBorderColor, fBorderColor, Value); }
void TqzEditStyle::SetBorderStyle(TqzEditBorderStyle Value) { SetValue(svBorderStyle, fBorderStyle, Value); }
void TqzEditStyle::SetButtonStyle(TqzEditButtonViewStyle Value) { SetValue(svButtonStyle, fButtonStyle, Value); }
void TqzEditStyle::SetButtonTransparence(TqzEditButtonTransparence Value) {
  SetValue(svButtonTransparence, fButtonTransparence, Value);
}
void TqzEditStyle::SetEdges(TqzEditEdges Value) { SetValue(svEdges, fEdges, Value); }
void TqzEditStyle::SetHotTrack(bool Value) { SetValue(svHotTrack, fHotTrack, Value); }
void TqzEditStyle::SetShadow(bool Value) { SetValue(svShadow, fShadow, Value); }

TColor TqzEditStyle::GetDefaultBorderColor() const {
  auto* c = SourceController();
  return c ? c->BorderColor() : clWindowFrame;
}
TqzEditBorderStyle TqzEditStyle::GetDefaultBorderStyle() const {
  auto* c = SourceController();
  return c ? c->BorderStyle() : xbs3D;
}
TqzEditButtonViewStyle TqzEditStyle::GetDefaultButtonStyle() const {
  auto* c = SourceController();
  return c ? c->ButtonStyle() : btsDefault;
}
TqzEditButtonTransparence TqzEditStyle::GetDefaultButtonTransparence() const {
  auto* c = SourceController();
  return c ? c->ButtonTransparence() : ebtNone;
}
TqzEditEdges TqzEditStyle::GetDefaultEdges() const {
  auto* c = SourceController();
  return c ? c->Edges() : qzAllEdges;
}
bool TqzEditStyle::GetDefaultHotTrack() const {
  auto* c = SourceController();
  return c ? c->HotTrack() : false;
}
bool TqzEditStyle::GetDefaultShadow() const {
  auto* c = SourceController();
  return c ? c->Shadow() : false;
}

// ---------------------------------------------------------------------------
// Class-level operations
// ---------------------------------------------------------------------------

TClass TqzInplaceEditMeta::GetViewDataClass() const { return TqzEditViewData::StaticClass(); }

TqzEditViewData* TqzInplaceEditMeta::NewViewData() const {
  return static_cast<TqzEditViewData*>(GetViewDataClass()->NewInstance());
}

TqzEditStyleClass TqzInplaceEditMeta::GetEditStyleClass() const { return TqzEditStyle::StaticClass(); }

void TqzInplaceEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const {
  Info = TqzEditDrawInfo();
  Info.ShadowSize = ViewData->Shadow ? 2 : 0;
  Info.Bounds = ViewData->Bounds;
  Info.ContentRect = TRect(Info.Bounds.Left + 2, Info.Bounds.Top + 2, Info.Bounds.Right - 2 - Info.ShadowSize,
                           Info.Bounds.Bottom - 2 - Info.ShadowSize);
  switch (ViewData->BorderStyle) {
    case xbsNone: Info.BorderWidth = 0; break;
    case xbsSingle: Info.BorderWidth = 1; break;
    default: Info.BorderWidth = 2; break;
  }
  if (AutoHeight) {
    TRect size;
    GetContentSize(ViewData, size);
    Integer height;
    if (size.IsEmpty()) {
      height = CalcEditHeight(ViewData);
    } else {
      height = size.Height();
      Info.Bounds.Right = Info.Bounds.Left + size.Width() + 4 + Info.ShadowSize;
      Info.ContentRect.Right = Info.Bounds.Left + 2 + size.Width();
    }
    Info.Bounds.Bottom = Info.Bounds.Top + height + 4 + Info.ShadowSize;
    Info.ContentRect.Bottom = Info.Bounds.Top + 2 + height;
  }
  Info.EdgeLeft = ViewData->Edges.Contains(edgLeft);
  Info.EdgeTop = ViewData->Edges.Contains(edgTop);
  Info.EdgeRight = ViewData->Edges.Contains(edgRight);
  Info.EdgeBottom = ViewData->Edges.Contains(edgBottom);
  Info.BoxRect = Info.ContentRect;
  if (Info.EdgeLeft) Info.BoxRect.Left -= Info.BorderWidth;
  if (Info.EdgeTop) Info.BoxRect.Top -= Info.BorderWidth;
  if (Info.EdgeRight) Info.BoxRect.Right += Info.BorderWidth;
  if (Info.EdgeBottom) Info.BoxRect.Bottom += Info.BorderWidth;
  if (Info.ShadowSize > 0) {
    Info.ShadowRect = Info.BoxRect;
    OffsetRect(Info.ShadowRect, Info.ShadowSize, Info.ShadowSize);
  }
}

HRGN TqzInplaceEditMeta::CreateVisibleRegion(const TqzEditDrawInfo& Info) const {
  if (Info.ShadowSize == 0 && Info.BorderWidth >= 2 && Info.EdgeLeft && Info.EdgeTop && Info.EdgeRight &&
      Info.EdgeBottom)
    return nullptr;
  HRGN rgn = CreateRectRgnIndirect(Info.BoxRect);
  if (Info.ShadowSize > 0) {
    HRGN shadow = CreateRectRgnIndirect(Info.ShadowRect);
    CombineRgn(rgn, rgn, shadow, RGN_OR);
    DeleteObject(shadow);
  }
  return rgn;
}

void TqzInplaceEditMeta::Draw(HDC DC, const TRect&, HRGN Rgn, TqzEditViewData* ViewData) const {
  TqzEditDrawInfo info;
  CalcViewInfo(ViewData, false, info);
  DrawBorder(DC, info, ViewData);
  DrawContent(DC, info.ContentRect, false, ViewData);
  if (Rgn) {
    HRGN shape = CreateVisibleRegion(info);
    if (!shape) shape = CreateRectRgnIndirect(info.BoxRect);
    CombineRgn(Rgn, Rgn, shape, RGN_DIFF);
    DeleteObject(shape);
  }
}

void TqzInplaceEditMeta::DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const {
  const int w = Info.BorderWidth;
  const bool all = Info.EdgeLeft && Info.EdgeTop && Info.EdgeRight && Info.EdgeBottom;
  UINT edges = 0;
  if (Info.EdgeLeft) edges |= BF_LEFT;
  if (Info.EdgeTop) edges |= BF_TOP;
  if (Info.EdgeRight) edges |= BF_RIGHT;
  if (Info.EdgeBottom) edges |= BF_BOTTOM;
  switch (ViewData->BorderStyle) {
    case xbsNone: break;
    case xbsSingle:
    case xbsThick: {
      HBRUSH brush = CreateSolidBrush(ColorToRGB(ViewData->BorderColor));
      TRect box = Info.BoxRect;
      if (all) {
        for (int i = 0; i < w; ++i) {
          FrameRect(DC, box, brush);
          InflateRect(box, -1, -1);
        }
      } else {
        const int top = Info.EdgeTop ? box.Top : box.Top - w;
        if (Info.EdgeLeft) FillRect(DC, TRect(box.Left, top, box.Left + w, box.Bottom), brush);
        if (Info.EdgeTop) FillRect(DC, TRect(box.Left, box.Top, box.Right, box.Top + w), brush);
        if (Info.EdgeRight) FillRect(DC, TRect(box.Right - w, top, box.Right, box.Bottom), brush);
        if (Info.EdgeBottom) FillRect(DC, TRect(box.Left, box.Bottom - w, box.Right, box.Bottom), brush);
      }
      DeleteObject(brush);
      break;
    }
    case xbsFlat: {
      TRect box = Info.BoxRect;
      DrawEdge(DC, box, BDR_SUNKENOUTER, edges | BF_ADJUST);
      DrawEdge(DC, box, BDR_SUNKENINNER, edges | BF_FLAT);
      break;
    }
    case xbs3D: {
      TRect box = Info.BoxRect;
      DrawEdge(DC, box, EDGE_SUNKEN, edges);
      break;
    }
  }
  if (ViewData->Shadow) FillShadowStrips(DC, Info.ShadowRect, Info.ShadowSize, gShadowBrush);
}

bool TqzInplaceEditMeta::DrawContent(HDC DC, const TRect& Rect, bool, TqzEditViewData* ViewData) const {
  if (!ViewData->Transparent) FillRect(DC, Rect, ViewData->Brush);
  return true;
}

TCursor TqzInplaceEditMeta::GetCursorForViewData(TPoint, TqzEditViewData* ViewData) const {
  if (ViewData->Cursor != 0) return ViewData->Cursor;
  return ViewData->IsTextEditor ? crDefault : crArrow;
}

Integer TqzInplaceEditMeta::CalcEditHeight(TqzEditViewData* ViewData) const {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ViewData->FontHandle);
  TTextMetric tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Integer height = tm.tmHeight;
  if (IsInplace()) return height + 3;
  return height + 2 * (GetSystemMetrics(SM_CYBORDER) + 1);
}

void TqzInplaceEditMeta::GetContentSize(TqzEditViewData*, TRect& Size) const { Size = TRect(); }

// ---------------------------------------------------------------------------
// The editor base
// ---------------------------------------------------------------------------

TqzInplaceEdit::TqzInplaceEdit(TComponent* AOwner, TqzInplaceEditClass Cls, bool MultiLine)
    : TCustomTextControl(AOwner, MultiLine) {
  SetAutoSelect(false);
  const bool hosted = Cls->IsInplace();
  auto* host = hosted ? dynamic_cast<TCustomqzContainer*>(AOwner) : nullptr;
  fStyle = host ? host->CreateEditStyle(this) : Cls->GetEditStyleClass()->Create(this);
  if (hosted) {
    SetParentColor(false);
    SetTabStop(false);
  } else {
    SetBounds(Left(), Top(), 121, 21);
    SetTabStop(true);
  }
}

TqzInplaceEdit::~TqzInplaceEdit() {
  Destroying();
  if (fStyleController && !fStyleController->ComponentState().Contains(csDestroying))
    fStyleController->RemoveEditor(this);
  delete fStyle;
  fStyle = nullptr;
}

TCustomqzContainer* TqzInplaceEdit::Container() const {
  return ClassType()->IsInplace() ? dynamic_cast<TCustomqzContainer*>(Owner()) : nullptr;
}

void TqzInplaceEdit::SetEditValue(const Variant& Value) {
  SetText(VarIsNull(Value) ? String() : VarToStr(Value));
}

void TqzInplaceEdit::GetDataValue(Variant& Value, bool) { Value = Variant(Text()); }
void TqzInplaceEdit::GetEditValue(Variant& Value) { Value = Variant(Text()); }

void TqzInplaceEdit::TrySetFocus(bool& Done) {
  if (!CanFocus()) return;
  SetFocus();
  Done = true;
}

bool TqzInplaceEdit::IsValidChar(WideChar Key) {
  if (TCustomqzContainer* host = Container()) return host->IsEditValidChar(Key);
  return true;
}

void TqzInplaceEdit::Change() {
  Changed();
  TCustomTextControl::Change();
}

TqzEditViewData* TqzInplaceEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = ClassType()->NewViewData();
  d->Enabled = Enabled();
  d->Focused = IsFocused();
  d->Selected = IsSelected();
  d->BorderColor = fStyle->BorderColor();
  TqzEditBorderStyle border = fStyle->BorderStyle();
  if (d->Selected && fStyle->HotTrack()) {
    switch (border) {
      case xbsNone: border = xbsFlat; break;
      case xbsSingle: border = xbsThick; break;
      case xbsFlat: border = xbs3D; break;
      default: break;
    }
  }
  d->BorderStyle = border;
  TqzEditButtonViewStyle buttons = fStyle->ButtonStyle();
  if (buttons == btsDefault) {
    switch (border) {
      case xbsNone: buttons = btsSimple; break;
      case xbsSingle: buttons = btsHotFlat; break;
      case xbsFlat: buttons = btsFlat; break;
      default: buttons = bts3D; break;
    }
  }
  d->ButtonStyle = buttons;
  const TqzEditButtonTransparence transparence = fStyle->ButtonTransparence();
  d->ButtonsTransparent = transparence == ebtAlways || (transparence == ebtInactive && !d->Selected);
  d->Edges = fStyle->Edges();
  d->Shadow = fStyle->Shadow();
  d->Transparent = !d->Focused && fTransparent;
  d->Bounds = TRect(0, 0, Width(), Height());
  d->TextOffsets = fTextOffsets;
  d->Layout = 0;
  d->FontHandle = Font()->Handle();
  if (Enabled()) {
    d->Brush = Brush()->Handle();
    d->BackColor = ColorToRGB(Color());
    d->FontColor = ColorToRGB(Font()->Color());
  } else {
    d->Brush = GetSysColorBrush(COLOR_BTNFACE);
    d->BackColor = ColorToRGB(clBtnFace);
    d->FontColor = ColorToRGB(clBtnShadow);
  }
  d->Alignment = fAlignment;
  d->IsTextEditor = IsTextEditor();
  d->DrawLength = 0;
  GetDataValue(d->Value, FromData);
  d->Cursor = Cursor();
  return d;
}

void TqzInplaceEdit::DoFocusIn() {
  UpdateLook();
  if (NeedsFocusRepaint()) Invalidate();
}

void TqzInplaceEdit::DoFocusOut(TMessage& Message) {
  UpdateLook();
  if (NeedsFocusRepaint()) Invalidate();
  TCustomqzContainer* host = Container();
  if (host && !(host->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == host->Handle()))
    host->EditorFocusChanged();
}

bool TqzInplaceEdit::CanModify() {
  if (GetReadOnly()) return false;
  if (TCustomqzContainer* host = Container()) return host->CanEditModify();
  return true;
}

bool TqzInplaceEdit::IsCloseEditorDisabled() { return fDisableCloseEditor; }
bool TqzInplaceEdit::GetModified() { return fModified; }

bool TqzInplaceEdit::IsTextChangingKey(Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  return Key == VK_BACK || Key == VK_DELETE || (ctrl && (Key == 'V' || Key == 'X')) ||
         (Shift.Contains(ssShift) && Key == VK_INSERT);
}

bool TqzInplaceEdit::IsCtrlOnlyDown() { return GetAsyncKeyState(VK_CONTROL) < 0 && GetAsyncKeyState(VK_MENU) >= 0; }

bool TqzInplaceEdit::NeedsFocusRepaint() { return !IsTextEditor(); }

void TqzInplaceEdit::SelectAdjacentColumn(bool Previous) {
  if (TCustomqzContainer* host = Container()) host->SelectAdjacentColumn(Previous);
}

void TqzInplaceEdit::RestorePreviousValue() {
  if (!GetModified() || !CanRestoreText()) return;
  SetText(fPrevText);
  SetModified(fPrevModified);
}

void TqzInplaceEdit::SetActive(bool Value) {
  if (fActive == Value) return;
  fPrevModified = GetModified();
  fPrevText = Text();
  fActive = Value;
  if (IsActiveLookDifferent()) Invalidate();
}

void TqzInplaceEdit::SetAlignment(TAlignment Value) {
  if (fAlignment == Value) return;
  fAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceEdit::SetReadOnly(bool Value) { fReadOnly = Value; }
void TqzInplaceEdit::SetModified(bool Value) { fModified = Value; }

void TqzInplaceEdit::StyleChanged() {
  UpdateRegion();
  Invalidate();
}

bool TqzInplaceEdit::IsEditable() { return !GetReadOnly(); }

void TqzInplaceEdit::GetDisplayText(String& Text) { Text = this->Text(); }

void TqzInplaceEdit::HideEditor() {
  if (!Container()) {
    Hide();
    return;
  }
  fHostedVisible = false;
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  ValidateRect(Handle(), nullptr);
  InvalidateRect(Handle(), nullptr, true);
  if (Parent() && Parent()->HandleAllocated()) {
    const TRect covered = BoundsRect();
    InvalidateRect(Parent()->Handle(), &covered, false);
  }
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetVisible(false);
}

bool TqzInplaceEdit::IsFocused() { return HandleAllocated() && GetFocus() == Handle(); }
bool TqzInplaceEdit::IsActiveLookDifferent() { return !Enabled(); }
bool TqzInplaceEdit::IsSelected() { return fSelected || (IsFocused() && Enabled()); }

bool TqzInplaceEdit::IsButtonShownAlways() {
  if (TCustomqzContainer* host = Container()) return host->IsButtonShownAlways();
  return false;
}

void TqzInplaceEdit::RestoreDefaults() {
  fStoredValues = {};
  SetAlignment(GetDefaultAlignment());
  SetReadOnly(GetDataReadOnly());
}

void TqzInplaceEdit::SelectAll() {}

void TqzInplaceEdit::SetEditText(const String& Text) {
  if (CanModify()) SetText(Text);
  SetModified(true);
}

void TqzInplaceEdit::ShowEditor() {
  if (!Container()) {
    Show();
    return;
  }
  SetVisible(true);
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  fHostedVisible = true;
}

void TqzInplaceEdit::ValidateEdit() {
  if (!GetModified() || fValidateLock > 0) return;
  String error = qzEdLoadStr(sqzEdInvalidInput);
  bool accept = true;
  if (fOnValidate) fOnValidate(this, error, accept);
  if (accept) return;
  MessageBeep(0);
  if (HandleAllocated() && IsWindowVisible(Handle()) && CanFocus()) SetFocus();
  throw EqzEditInvalidInput(error);
}

void TqzInplaceEdit::ShowAt(const TRect& CellRect) {
  if (!Container() || CellRect.IsEmpty()) return;
  SetBounds(CellRect.Left - 2, CellRect.Top - 2, CellRect.Width() + 4, CellRect.Height() + 4);
  const bool wasVisible = IsVisibleNow();
  ShowEditor();
  if (!IsFocused() && CanFocus()) SetFocus();
  SelectAll();
  if (!wasVisible && fActivateLock == 0) AfterShow();
}

bool TqzInplaceEdit::IsVisibleNow() { return Container() ? fHostedVisible : Visible(); }

void TqzInplaceEdit::LockValidate() {
  if (Container()) ++fValidateLock;
}

void TqzInplaceEdit::UnlockValidate() {
  if (Container()) --fValidateLock;
}

bool TqzInplaceEdit::GetReadOnly() {
  return fStoredValues.Contains(qzsvReadOnly) ? fReadOnly : GetDefaultReadOnly();
}

bool TqzInplaceEdit::IsAutoHeight() { return fAutoSize && !Container(); }

void TqzInplaceEdit::CurrentDrawInfo(TqzEditDrawInfo& Info) {
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  ClassType()->CalcViewInfo(data.get(), IsAutoHeight(), Info);
}

void TqzInplaceEdit::UpdateRegion() {
  // Sizing and measuring the frame send WM_SIZE, which comes back here.
  if (!HandleAllocated() || fUpdatingRegion) return;
  fUpdatingRegion = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{fUpdatingRegion};
  TqzEditDrawInfo info;
  CurrentDrawInfo(info);
  if (info.Bounds.Width() != Width() || info.Bounds.Height() != Height())
    SetBounds(Left(), Top(), info.Bounds.Width(), info.Bounds.Height());
  SetWindowRgn(Handle(), ClassType()->CreateVisibleRegion(info), true);
  // The content rectangle moves with the shadow: the frame is measured again.
  TRect client;
  GetClientRect(Handle(), client);
  if (client.Width() != info.ContentRect.Width() || client.Height() != info.ContentRect.Height())
    RecalcNonClient(Handle());
}

void TqzInplaceEdit::UpdateLook() {
  if (ComponentState().Contains(csDestroying)) return;
  if (fStyle->HotTrack() || fStyle->ButtonTransparence() != ebtNone) UpdateRegion();
}

void TqzInplaceEdit::SetAlignmentExplicit(TAlignment Value) {
  fStoredValues.Include(qzsvAlignment);
  SetAlignment(Value);
}

void TqzInplaceEdit::SetReadOnlyExplicit(bool Value) {
  fStoredValues.Include(qzsvReadOnly);
  SetReadOnly(Value);
}

void TqzInplaceEdit::SetAutoSize(bool Value) {
  fAutoSize = Value;
  StyleChanged();
}

void TqzInplaceEdit::SetTextOffsets(const TRect& Value) {
  if (fTextOffsets == Value) return;
  fTextOffsets = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceEdit::SetStyleController(TqzEditStyleController* Value) {
  if (fStyleController == Value) return;
  if (fStyleController) {
    if (!fStyleController->ComponentState().Contains(csDestroying)) {
      fStyleController->RemoveEditor(this);
      fStyleController->RemoveFreeNotification(this);
    }
  }
  fStyleController = Value;
  if (Value) {
    Value->AddEditor(this);
    Value->FreeNotification(this);
    Value->EditorStyleChanged(this);
  } else if (!ComponentState().Contains(csDestroying)) {
    StyleChanged();
  }
}

void TqzInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTextControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fStyleController) SetStyleController(nullptr);
}

void TqzInplaceEdit::DefineProperties(TFiler* Filer) {
  TCustomTextControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "StoredValues", [this](TReader* r) { fStoredValues = TqzEditStoredValues::FromBits(static_cast<Word>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fStoredValues.Bits()); }, !fStoredValues.Empty());
  Filer->DefineProperty(
      "Height", [this](TReader* r) { SetHeight(r->ReadInteger()); }, [this](TWriter* w) { w->WriteInteger(Height()); },
      !IsAutoHeight());
}

void TqzInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) Undo();
  TCustomqzContainer* host = Container();
  if (host) {
    switch (Key) {
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
      case VK_INSERT:
        ValidateEdit();
        break;
      default: break;
    }
    LockValidate();
    struct Unlock {
      TqzInplaceEdit* e;
      ~Unlock() { e->UnlockValidate(); }
    } unlock{this};
    const bool noModifiers = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    switch (Key) {
      case VK_TAB:
        if (Shift.Contains(ssAlt)) break;
        [[fallthrough]];
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
        host->KeyDown(Key, Shift);
        Key = 0;
        return;
      case VK_INSERT:
        if (noModifiers) {
          host->KeyDown(Key, Shift);
          Key = 0;
          return;
        }
        if (Shift.Contains(ssShift) && !host->CanEditModify()) Key = 0;
        break;
      case VK_F2:
        host->EditorKeyDown(Key, Shift);
        if (Key == VK_F2) {
          MoveCaretToEnd();
          return;
        }
        break;
      case VK_DELETE:
        if (!host->CanEditModify()) Key = 0;
        break;
      default: break;
    }
    if (Key == 0) return;
    host->EditorKeyDown(Key, Shift);
    if (Key == 0) return;
  } else if (Key == VK_RETURN && ValidatesOnEnter()) {
    ValidateEdit();
  }
  if (IsTextChangingKey(Key, Shift) && !(IsEditable() && CanModify())) Key = 0;
  if (Key != 0) TCustomTextControl::KeyDown(Key, Shift);
}

void TqzInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (TCustomqzContainer* host = Container()) {
    host->KeyUp(Key, Shift);
    return;
  }
  TCustomTextControl::KeyUp(Key, Shift);
}

void TqzInplaceEdit::KeyPress(WideChar& Key) {
  TCustomqzContainer* host = Container();
  if (host) {
    host->KeyPress(Key);
    if (Key == 0) return;
  }
  if (Key > 31 && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  if (host && Key == '\t' && !WantsTabChar()) {
    Key = 0;
    return;
  }
  if (IsTextEditor() && (Key == '\t' || Key >= 32) && !CanModify()) {
    Key = 0;
    return;
  }
  if (Key == 27) {
    Key = 0;
    return;
  }
  TCustomTextControl::KeyPress(Key);
}

void TqzInplaceEdit::DblClick() {
  if (TCustomqzContainer* host = Container()) {
    host->DblClick();
    return;
  }
  TCustomTextControl::DblClick();
}

void TqzInplaceEdit::CreateHandleDone() {
  // An editor that shows no text box keeps its text in the text interface without a widget.
  if (IsTextEditor()) TCustomTextControl::CreateHandleDone();
  else TWinControl::CreateHandleDone();
}

void TqzInplaceEdit::PaintWindow(HDC DC) {
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  TRect client = ClientRect();
  ClassType()->DrawContent(DC, client, true, data.get());
  TCustomTextControl::PaintWindow(DC);
}

void TqzInplaceEdit::HandleNCCalcSize(TMessage& Message) {
  auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
  if (!params) return;
  TqzEditDrawInfo info;
  CurrentDrawInfo(info);
  TRect& r = params->rgrc[0];
  r.Left += info.ContentRect.Left - info.Bounds.Left;
  r.Top += info.ContentRect.Top - info.Bounds.Top;
  r.Right -= info.Bounds.Right - info.ContentRect.Right;
  r.Bottom -= info.Bounds.Bottom - info.ContentRect.Bottom;
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  Message.Result = 0;
}

void TqzInplaceEdit::HandleNCPaint() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  TqzEditDrawInfo info;
  ClassType()->CalcViewInfo(data.get(), IsAutoHeight(), info);
  HDC dc = GetWindowDC(Handle());
  ClassType()->DrawBorder(dc, info, data.get());
  const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
    TRect inner = info.ContentRect;
    FillRect(dc, TRect(inner.Right - w, inner.Bottom - h, inner.Right, inner.Bottom), GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(Handle(), dc);
}

void TqzInplaceEdit::HandlePaint(TMessage& Message) {
  if (fActive || !IsActiveLookDifferent()) {
    TCustomTextControl::WndProc(Message);
    return;
  }
  // Inactive with a look of its own: painted like a cell.
  TPaintStruct ps;
  HDC dc = BeginPaint(Handle(), ps);
  std::unique_ptr<TqzEditViewData> data(CreateViewData(true));
  if (ControlState().Contains(csPaintCopy)) {
    ClassType()->Draw(dc, data->Bounds, nullptr, data.get());
  } else {
    TRect client = ClientRect();
    ClassType()->DrawContent(dc, client, false, data.get());
  }
  EndPaint(Handle(), ps);
}

void TqzInplaceEdit::WndProc(TMessage& Message) {
  TCustomqzContainer* host = Container();
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (host) {
        TCustomForm* form = GetParentForm(this);
        if (!form || form->SetFocusedControl(host) || host->Focused()) Dispatch(Message);
        host->EditorFocusChanged();
        DoFocusIn();
        return;
      }
      TCustomTextControl::WndProc(Message);
      DoFocusIn();
      return;
    case WM_KILLFOCUS:
      DoFocusOut(Message);
      break;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
      if (host && host->IsEditorOutOfDate()) return;
      if (host && Message.Msg == WM_KEYDOWN &&
          (Message.WParam == VK_RETURN || (Message.WParam == VK_TAB && !WantsTabChar()))) {
        TMsg queued;
        if (HandleAllocated() && PeekMessage(queued, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE) && queued.message == WM_QUIT)
          PostQuitMessage(static_cast<int>(queued.wParam));
      }
      break;
    case WM_LBUTTONDOWN:
      if (host && host->IsImmediateEditor() && fClickTime != 0 &&
          static_cast<int>(GetMessageTime() - fClickTime) < static_cast<int>(GetDoubleClickTime()))
        Message.Msg = WM_LBUTTONDBLCLK;
      if (host) fClickTime = 0;
      break;
    case WM_MOUSEWHEEL:
      if (host && !WantsMouseWheel()) {
        host->Perform(CM_CANCELMODE);
        Message.Result = host->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_GETDLGCODE: {
      TCustomTextControl::WndProc(Message);
      Message.Result |= DLGC_WANTCHARS;
      if (host) Message.Result |= DLGC_WANTALLKEYS;
      if (host && host->WantsEditorTabs()) Message.Result |= DLGC_WANTTAB;
      else Message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
      return;
    }
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (!CanModify()) return;
      break;
    case WM_ERASEBKGND:
      if (!(Enabled() && IsTextEditor())) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_NCCALCSIZE:
      HandleNCCalcSize(Message);
      return;
    case WM_NCPAINT:
      HandleNCPaint();
      return;
    case WM_PAINT:
      HandlePaint(Message);
      return;
    case WM_SIZE:
      TCustomTextControl::WndProc(Message);
      UpdateRegion();
      return;
    case CM_FONTCHANGED:
      TCustomTextControl::WndProc(Message);
      UpdateRegion();
      return;
    case CM_TEXTCHANGED:
      TCustomTextControl::WndProc(Message);
      if (!IsTextEditor()) Invalidate();
      return;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomTextControl::WndProc(Message);
      StyleChanged();
      return;
    case CM_ENTER:
      SetActive(true);
      break;
    case CM_EXIT:
      // A refused value raises here, which keeps the focus in the editor.
      ValidateEdit();
      TCustomTextControl::WndProc(Message);
      SetActive(false);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      const bool enter = Message.Msg == CM_MOUSEENTER;
      TCustomTextControl::WndProc(Message);
      SetSelected(enter);
      UpdateLook();
      if (enter && fOnMouseEnter) fOnMouseEnter(this);
      if (!enter && fOnMouseLeave) fOnMouseLeave(this);
      return;
    }
    case CM_SHOWINGCHANGED:
      if (host) return;
      break;
    case WM_SETCURSOR:
      if (HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
          static_cast<Smallint>(LOWORD(Message.LParam)) == HTCLIENT) {
        TPoint p;
        GetCursorPos(p);
        std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
        const TCursor cursor = ClassType()->GetCursorForViewData(ScreenToClient(p), data.get());
        if (cursor != crDefault && Screen) {
          ::SetCursor(Screen->Cursors(cursor));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!IsTextEditor() && CanFocus() && !IsFocused()) SetFocus();
      break;
    default: break;
  }
  if (Message.Msg == WM_LBUTTONDOWN && !IsTextEditor() && CanFocus() && !IsFocused()) SetFocus();
  TCustomTextControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Host container
// ---------------------------------------------------------------------------

TCustomqzContainer::TCustomqzContainer(TComponent* AOwner) : TCustomControl(AOwner) {}

TqzEditStyle* TCustomqzContainer::CreateEditStyle(TqzInplaceEdit* Editor) { return new TqzEditStyle(Editor); }

void TCustomqzContainer::ScrollByWheel(bool Up, int Lines) {
  for (int i = 0; i < Lines; ++i) Perform(WM_VSCROLL, Up ? SB_LINEUP : SB_LINEDOWN, 0);
}

void TCustomqzContainer::EditorKeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown()) OnKeyDown()(this, Key, Shift);
}

void TCustomqzContainer::SetScrollBarStyle(Byte Value) {
  if (fScrollBarStyle == Value) return;
  fScrollBarStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// The platform's window scroll bars serve for the flat ones; the style byte is kept for the hosts that ask.
BOOL TCustomqzContainer::FlatGetScrollInfo(int Bar, TScrollInfo& Info) { return GetScrollInfo(Handle(), Bar, Info); }

BOOL TCustomqzContainer::FlatSetScrollInfo(int Bar, const TScrollInfo& Info, bool Redraw) {
  return SetScrollInfo(Handle(), Bar, Info, Redraw);
}

void TCustomqzContainer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_MOUSEWHEEL) {
    TCustomControl::WndProc(Message);
    const auto delta = static_cast<Smallint>(HIWORD(Message.WParam));
    ScrollByWheel(delta > 0, Mouse ? Mouse->WheelScrollLines() : 3);
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Hint window
// ---------------------------------------------------------------------------

TqzContainerHintWindow::TqzContainerHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  SetVisible(false);
}

void TqzContainerHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.ExStyle = WS_EX_TOOLWINDOW;
}

void TqzContainerHintWindow::ShowHintAt(TPoint P, const String& Text, TFont* Font) {
  ActivateHint(P, 0, false, Font, Text);
}

void TqzContainerHintWindow::ActivateHint(TPoint P, int MaxWidth, bool UseFontSize, TFont* Font, const String& Text) {
  SetText(Text);
  TNonClientMetrics metrics;
  TCanvas* canvas = Canvas();
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0)) {
    HFONT status = CreateFontIndirect(metrics.lfStatusFont);
    canvas->Font()->SetHandle(status);
  } else {
    canvas->Font()->SetSize(8);
  }
  canvas->Font()->SetColor(clInfoText);
  if (Font) {
    canvas->Font()->SetName(Font->Name());
    canvas->Font()->SetCharset(Font->Charset());
    if (UseFontSize) canvas->Font()->SetSize(Font->Size());
  }
  TControl::Font()->Assign(canvas->Font());
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (MaxWidth <= 0) MaxWidth = screenWidth;
  TRect r(0, 0, MaxWidth, 0);
  HDC dc = canvas->Handle();
  DrawText(dc, Text, r, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
  const int w = r.Width() + 6, h = r.Height() + 6;
  int x = P.X, y = P.Y;
  if (y + h > screenHeight) y = screenHeight - h;
  if (x + w > screenWidth) x = screenWidth - w;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetBounds(x, y, w, h);
  HandleNeeded();
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetVisible(true);
}

void TqzContainerHintWindow::Paint() {
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  FillRect(dc, r, Brush()->Handle());
  DrawEdge(dc, r, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(r, -1, -1);
  r.Left += 2;
  r.Top += 2;
  Canvas()->Brush()->SetStyle(bsClear);
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, Text(), r, DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK);
}

void TqzContainerHintWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Popup frame
// ---------------------------------------------------------------------------

Integer qzPopupFrameWidth(TqzPopupBorder Border) {
  switch (Border) {
    case pbSingle: return 1;
    case pbFrame3D: return 4;
    case pbFlat: return 2;
    default: return 0;
  }
}

TRect qzPopupFrameInsets(TqzPopupBorder Border, Integer ShadowSize) {
  const Integer f = qzPopupFrameWidth(Border);
  return TRect(f, f, f + ShadowSize, f + ShadowSize);
}

void qzAdjustPopupClientRect(TRect& R, TqzPopupBorder Border, Integer ShadowSize) {
  const TRect insets = qzPopupFrameInsets(Border, ShadowSize);
  R = TRect(R.Left + insets.Left, R.Top + insets.Top, R.Right - insets.Right, R.Bottom - insets.Bottom);
}

void qzPaintPopupFrame(HWND Wnd, TqzPopupBorder Border, Integer ShadowSize, bool BothScrollBars) {
  TRect wr;
  GetWindowRect(Wnd, wr);
  TRect r(0, 0, wr.Width() - ShadowSize, wr.Height() - ShadowSize);
  TRect shadow = r;
  OffsetRect(shadow, ShadowSize, ShadowSize);
  HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  switch (Border) {
    case pbSingle: DrawEdge(dc, r, BDR_RAISEDOUTER, BF_RECT | BF_ADJUST | BF_MONO); break;
    case pbFrame3D:
      DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      DrawEdge(dc, r, BDR_SUNKENINNER, BF_RECT | BF_ADJUST | BF_FLAT);
      DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      break;
    case pbFlat: DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST); break;
    default: break;
  }
  if (ShadowSize > 0) FillShadowStrips(dc, shadow, ShadowSize, gShadowBrush);
  if (BothScrollBars) {
    const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
    FillRect(dc, TRect(r.Right - w, r.Bottom - h, r.Right, r.Bottom), GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(Wnd, dc);
}

void qzSetPopupRegion(HWND Wnd, Integer ShadowSize) {
  if (ShadowSize <= 0) {
    SetWindowRgn(Wnd, nullptr, true);
    return;
  }
  TRect wr;
  GetWindowRect(Wnd, wr);
  TRect r(0, 0, wr.Width() - ShadowSize, wr.Height() - ShadowSize);
  HRGN rgn = CreateRectRgnIndirect(r);
  OffsetRect(r, ShadowSize, ShadowSize);
  HRGN moved = CreateRectRgnIndirect(r);
  CombineRgn(rgn, rgn, moved, RGN_OR);
  DeleteObject(moved);
  SetWindowRgn(Wnd, rgn, true);
}

// ---------------------------------------------------------------------------
// Popup control
// ---------------------------------------------------------------------------

TqzInplacePopupControl::TqzInplacePopupControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TqzInplacePopupControl::SetPopupBorderStyle(TqzPopupBorder Value) {
  if (fPopupBorderStyle == Value) return;
  fPopupBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplacePopupControl::SetShadow(bool Value) {
  if (fShadow == Value) return;
  fShadow = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplacePopupControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (!fIsPopupControl) return;
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (fOwnerControl)
    if (TCustomForm* form = GetParentForm(fOwnerControl); form && form->HandleAllocated())
      Params.WndParent = form->Handle();
}

bool qzCanTakeFocusBack(TWinControl* Control) {
  if (!Control) return false;
  for (TControl* c = Control; c; c = c->Parent())
    if (c->ComponentState().Contains(csDestroying)) return false;
  return GetParentForm(Control) && Control->CanFocus();
}

void TqzInplacePopupControl::ClosePopup() {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    SetVisible(false);
    if (Application && Application->Active() && qzCanTakeFocusBack(fOwnerControl)) fOwnerControl->SetFocus();
  }
  if (fOwnerControl && fOwnerControl->HandleAllocated()) PostMessage(fOwnerControl->Handle(), WM_QZPOPUPCLOSED);
}

void TqzInplacePopupControl::ShowPopup() {
  HandleNeeded();
  ShowWindow(Handle(), SW_SHOW);
  SetVisible(true);
  // A popup has no parent to show its child windows (a memo, a list): it shows them itself.
  UpdateShowing();
  if (fOwnerControl)
    if (TCustomForm* form = GetParentForm(fOwnerControl)) form->Perform(WM_NCACTIVATE, 1);
}

void TqzInplacePopupControl::WndProc(TMessage& Message) {
  if (!fIsPopupControl) {
    TCustomControl::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam))
        qzAdjustPopupClientRect(params->rgrc[0], fPopupBorderStyle, RealShadowSize());
      Message.Result = 0;
      return;
    case WM_NCPAINT:
      if (fDrawNonClient && HandleAllocated()) {
        const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
        qzPaintPopupFrame(Handle(), fPopupBorderStyle, RealShadowSize(),
                          (style & WS_HSCROLL) && (style & WS_VSCROLL));
      }
      return;
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      if (HandleAllocated()) qzSetPopupRegion(Handle(), RealShadowSize());
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      ClosePopup();
      if (fOwnerControl) fOwnerControl->DoFocusOut(Message);
      return;
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) == WA_INACTIVE && fOwnerControl)
        if (TCustomForm* form = GetParentForm(fOwnerControl);
            form && !(form->HandleAllocated() && reinterpret_cast<HWND>(Message.LParam) == form->Handle()))
          form->Perform(WM_NCACTIVATE, 0);
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Unit start-up
// ---------------------------------------------------------------------------

void qzCntnerInitialization() {
  if (!gShadowBrush) gShadowBrush = CreateSolidBrush(ColorToRGB(clBtnShadow));
  if (!gDefaultController) gDefaultController = new TqzEditStyleController(nullptr);
}

void qzCntnerFinalization() {
  FreeAndNil(gDefaultController);
  if (gShadowBrush) DeleteObject(gShadowBrush);
  gShadowBrush = nullptr;
}
