// The control layer: message handling of TControl and TWinControl (mouse with
// capture and graphic children, keys with dialog-key routing, focus through the
// parent form, painting with graphic children, alignment and anchors), window
// handles, the canvases of controls and the capture-based drag manager.
// Event handlers are called through a copy of the delegate, so that a handler
// may free the object whose event it is.
#include "platform/gui/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gui/ControlsDock_p.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TSizeConstraints)
IMPLEMENT_CLASS(TControl)
IMPLEMENT_CLASS(TControlActionLink)
IMPLEMENT_CLASS(TWinControlActionLink)
IMPLEMENT_CLASS(TWinControl)
IMPLEMENT_CLASS(TControlCanvas)
IMPLEMENT_CLASS(TCustomControl)
IMPLEMENT_CLASS(TGraphicControl)
IMPLEMENT_CLASS(TDragObject)
IMPLEMENT_CLASS(TBaseDragControlObject)
IMPLEMENT_CLASS(TDragControlObject)
IMPLEMENT_CLASS(TDragDockObject)
IMPLEMENT_CLASS(TMouse)

TMouse* Mouse = nullptr;
void (*PopupMenuHandler)(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos) = nullptr;
bool (*MenuShortCutHandler)(TWinControl* Control, TMessage& Message) = nullptr;
bool (*MenuKeyHandler)(TWinControl* Control, TMessage& Message) = nullptr;

namespace {

std::unordered_map<HWND, TWinControl*> gControlOfWnd;
TControl* gCaptureControl = nullptr;
std::vector<TControlCanvas*> gCanvasesWithDC;

TPoint MsgPoint(const TMessage& m) { return {GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}; }

void HandleInWndProc(TObject* Sender) {
  if (Application) Application->HandleException(Sender);
}

}  // namespace

TWinControl* FindControl(HWND Handle) {
  if (!Handle || !IsWindow(Handle)) return nullptr;
  auto it = gControlOfWnd.find(Handle);
  return it == gControlOfWnd.end() ? nullptr : it->second;
}

TControl* FindVCLWindow(TPoint Pos) {
  HWND h = WindowFromPoint(Pos);
  while (h) {
    if (TWinControl* c = FindControl(h)) return c;
    h = GetParent(h);
  }
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TControl* win = FindVCLWindow(Pos);
  if (!win) return nullptr;
  auto* w = static_cast<TWinControl*>(win);
  if (TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled)) return c;
  return w;
}

TControl* GetCaptureControl() {
  TControl* c = FindControl(GetCapture());
  if (c && gCaptureControl && gCaptureControl->Parent() == c) return gCaptureControl;
  return c;
}

void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  gCaptureControl = nullptr;
  if (!Control) return;
  if (!Control->IsWindowed()) {
    if (!Control->Parent()) return;
    gCaptureControl = Control;
    Control = Control->Parent();
  }
  SetCapture(static_cast<TWinControl*>(Control)->Handle());
}

bool IsContextMenuKey(Word VK) {
  if (VK == VK_APPS) return true;
  return VK == VK_F10 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

bool IsAccel(Word VK, const String& Str) {
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != '&') continue;
    if (Str[i + 1] == '&') {
      ++i;
      continue;
    }
    // The whole character after the mark against the typed one, whatever its case.
    return AnsiSameText(Utf8Char(Utf8CharAt(Str, i + 1)), Utf8Char(VK));
  }
  return false;
}

String GetShortHint(const String& Hint) { return Hint.substr(0, Hint.find('|')); }

String StripHotkey(const String& Text) {
  String r;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') r += '&';
      if (i + 1 < Text.size()) ++i;
      else continue;
      if (Text[i] == '&') continue;
    }
    r += Text[i];
  }
  return r;
}

// ---------------------------------------------------------------------------
// The drag manager
// ---------------------------------------------------------------------------

class TDragManager {
 public:
  static TDragManager& Get() {
    static TDragManager m;
    return m;
  }

  void Begin(TControl* control, bool immediate, int threshold) {
    fControl = control;
    fControlRef.Reset(control);
    TDragObject* obj = nullptr;
    const bool dock = control->DragKind() == dkDock;
    if (dock)
      obj = TDockDrag::Start(control);
    else {
      // OnStartDrag may refuse the drag with CancelDrag: nothing is made then.
      fStarting = true;
      fCancelledWhileStarting = false;
      control->DoStartDrag(obj);
      fStarting = false;
      if (fCancelledWhileStarting && fControlRef) {
        if (obj && obj->AutoFree()) delete obj;
        fControl = nullptr;
        fControlRef.Reset();
        return;
      }
    }
    if (!fControlRef) return;
    fOwnsObject = obj == nullptr;
    if (!obj) obj = dock ? new TDragDockObject(control) : control->CreateDragObject();
    fObject = obj;
    fActive = false;
    fTarget = nullptr;
    fAccepted = false;
    fThreshold = threshold;
    GetCursorPos(fStartPos);
    fObject->fDragPos = fStartPos;
    fSavedCursor = GetCursor();
    fWnd = AllocateHWnd(TWndMethod::Function([this](TMessage& m) { WndProc(m); }, this));
    SetCapture(fWnd);
    if (immediate)
      Activate(fStartPos);
    else if (HasPendingMessage(nullptr, WM_LBUTTONUP, WM_LBUTTONUP) ||
             HasPendingMessage(nullptr, WM_RBUTTONUP, WM_RBUTTONUP))
      // The press was handled after its release had come in: the release
      // went to the pressed window and would never reach the capture. It was
      // a click; the drag ends as that release would have ended it.
      Done(true);
  }

  bool Running() const { return fObject != nullptr; }
  TControl* Control() const { return fObject ? fControl : nullptr; }
  TDragObject* Object() const { return fObject; }
  TControl* Target() const { return fTarget; }
  TCursor Cursor() const { return fObject && fActive ? fCursor : crDefault; }

  void Done(bool drop) {
    if (fStarting && !drop) fCancelledWhileStarting = true;
    if (!fObject || fObject->fCancelling) return;
    TDragObject* obj = fObject;
    obj->fCancelling = true;
    obj->fDropped = drop;
    const bool accepted = drop && fActive && fTarget && fAccepted;
    fActiveAtDone = fActive;
    TControl* target = fTarget;
    TWeakRef<TControl> targetRef(target);
    TPoint pos = obj->fDragPos;
    HWND wnd = fWnd;
    fWnd = nullptr;
    if (fActive)
      if (TDragImageList* images = obj->GetDragImages()) images->EndDrag();
    if (GetCapture() == wnd) ReleaseCapture();
    DeallocateHWnd(wnd);
    SetCursor(fSavedCursor);
    if (target && fActive) {
      Message(target, dmDragLeave, pos);
      if (accepted && targetRef) Message(target, dmDragDrop, pos);
    }
    TPoint local = accepted && targetRef ? target->ScreenToClient(pos) : TPoint();
    fObject = nullptr;
    fControl = nullptr;
    fTarget = nullptr;
    fActive = false;
    const bool owns = fOwnsObject || obj->AutoFree();
    const bool wasActive = fActiveAtDone;
    if (auto* dock = dynamic_cast<TDragDockObject*>(obj))
      TDockDrag::End(dock, drop && wasActive);
    else
      obj->Finished(accepted && targetRef ? static_cast<TObject*>(target) : nullptr, local.X, local.Y, accepted);
    if (owns) delete obj;
  }

  void ControlDestroyed(TControl* c) {
    if (fObject && fControl == c) {
      if (auto* b = dynamic_cast<TBaseDragControlObject*>(fObject)) b->SetControl(nullptr);
      Done(false);
    }
    if (fTarget == c) fTarget = nullptr;
  }

 private:
  TObject* SourceFor() const {
    if (auto* d = dynamic_cast<TDragControlObject*>(fObject); d && fOwnsObject && d->Control()) return d->Control();
    return fObject;
  }

  LRESULT Message(TControl* target, TDragMessage kind, TPoint pos) {
    TDragRec rec;
    rec.Pos = pos;
    rec.Source = fObject;
    rec.Target = target;
    fSource = SourceFor();
    return target->Perform(CM_DRAG, kind, reinterpret_cast<LPARAM>(&rec));
  }

  TControl* FindTarget(TPoint pos) {
    TControl* c = FindVCLWindow(pos);
    if (!c) return nullptr;
    TDragRec rec;
    rec.Pos = pos;
    rec.Source = fObject;
    LRESULT r = c->Perform(CM_DRAG, dmFindTarget, reinterpret_cast<LPARAM>(&rec));
    return r ? reinterpret_cast<TControl*>(r) : c;
  }

  void Activate(TPoint pos) {
    fActive = true;
    if (TDragImageList* images = fObject->GetDragImages()) images->BeginDrag(pos.X, pos.Y);
    Move(pos);
  }

  void Move(TPoint pos) {
    if (!fObject) return;
    if (!fActive) {
      if (std::abs(pos.X - fStartPos.X) < fThreshold && std::abs(pos.Y - fStartPos.Y) < fThreshold) return;
      Activate(pos);
      return;
    }
    fObject->fDragPos = pos;
    if (auto* dock = dynamic_cast<TDragDockObject*>(fObject)) {
      TDockDrag::Move(dock, pos);
      return;
    }
    TControl* target = FindTarget(pos);
    if (target != fTarget) {
      if (fTarget) Message(fTarget, dmDragLeave, pos);
      if (!fObject) return;
      fTarget = target;
      fObject->fDragTarget = target;
      fAccepted = false;
      if (target) fAccepted = Message(target, dmDragEnter, pos) != 0;
      if (!fObject) return;
    }
    if (fTarget) fAccepted = Message(fTarget, dmDragMove, pos) != 0;
    if (!fObject) return;
    TPoint local = fTarget ? fTarget->ScreenToClient(pos) : pos;
    if (TDragImageList* images = fObject->GetDragImages()) {
      if (fTarget && fTarget->ControlStyle().Contains(csDisplayDragImage)) fObject->ShowDragImage();
      else fObject->HideDragImage();
      images->DragMove(pos.X, pos.Y);
    }
    fCursor = fObject->GetDragCursor(fAccepted && fTarget, local.X, local.Y);
    if (Screen) ::SetCursor(Screen->Cursors(fCursor));
  }

  void WndProc(TMessage& m) {
    switch (m.Msg) {
      case WM_MOUSEMOVE:
        Move(MsgPoint(m));
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        Done(true);
        break;
      case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(m.LParam) != fWnd) Done(false);
        break;
      default:
        m.Result = DefWindowProc(fWnd, m.Msg, m.WParam, m.LParam);
    }
  }

  friend class TControl;
  TDragObject* fObject = nullptr;
  bool fStarting = false;
  bool fCancelledWhileStarting = false;
  bool fOwnsObject = false;
  TControl* fControl = nullptr;
  TWeakRef<TControl> fControlRef;
  TControl* fTarget = nullptr;
  TObject* fSource = nullptr;
  bool fActive = false;
  bool fActiveAtDone = false;
  bool fAccepted = false;
  int fThreshold = 5;
  TPoint fStartPos;
  HWND fWnd = nullptr;
  TCursor fCursor = crDefault;
  HCURSOR fSavedCursor = nullptr;

 public:
  TObject* CurrentSource() const { return fSource; }
};

TDragObject* CurrentDragObject() { return TDragManager::Get().Object(); }
TControl* CurrentDragTarget() { return TDragManager::Get().Target(); }
TCursor CurrentDragCursor() { return TDragManager::Get().Cursor(); }
void CancelDrag() { TDragManager::Get().Done(false); }

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }
void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}
void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}
TDragImageList* TDragControlObject::GetDragImages() { return Control() ? Control()->GetDragImages() : nullptr; }
void TDragObject::Finished(TObject*, int, int, bool) {}

void TBaseDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  (void)Accepted;
  if (fControl) fControl->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  if (!Accepted) return crNoDrop;
  TCursor c = Control() ? Control()->DragCursor() : crDrag;
  if (c == crDrag && GetKeyState(VK_CONTROL) < 0) return crMultiDrag;
  return c;
}

// ---------------------------------------------------------------------------
// TMouse
// ---------------------------------------------------------------------------

TControl* TMouse::Capture() const { return GetCaptureControl(); }
void TMouse::SetCapture(TControl* c) { SetCaptureControl(c); }
TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(p);
  return p;
}
void TMouse::SetCursorPos(TPoint p) { ::SetCursorPos(p.X, p.Y); }

// ---------------------------------------------------------------------------
// TControl
// ---------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), fFont(std::make_unique<TFont>()), fConstraints(std::make_unique<TSizeConstraints>(this)) {
  WindowProc = TWndMethod(this, &TControl::WndProc);
  fFont->SetOnChange(TNotifyEvent(this, &TControl::FontChangedEvent));
}

TControl::~TControl() {
  Destroying();
  TDragManager::Get().ControlDestroyed(this);
  if (gCaptureControl == this) gCaptureControl = nullptr;
  if (Application && Application->fMouseControl == this) Application->fMouseControl = nullptr;
  if (Application && Application->fHintControl == this) {
    Application->fHintControl = nullptr;
    Application->CancelHint();
  }
  if (fHostDockSite) std::erase(fHostDockSite->fDockClients, this);
  if (fParent) fParent->RemoveControl(this);
  fFont->SetOnChange(nullptr);
}

// ---------------------------------------------------------------------------
// TSizeConstraints
// ---------------------------------------------------------------------------

void TSizeConstraints::SetMinWidth(Integer v) {
  if (fMinWidth == v) return;
  fMinWidth = std::max<Integer>(0, v);
  Changed();
}
void TSizeConstraints::SetMinHeight(Integer v) {
  if (fMinHeight == v) return;
  fMinHeight = std::max<Integer>(0, v);
  Changed();
}
void TSizeConstraints::SetMaxWidth(Integer v) {
  if (fMaxWidth == v) return;
  fMaxWidth = std::max<Integer>(0, v);
  Changed();
}
void TSizeConstraints::SetMaxHeight(Integer v) {
  if (fMaxHeight == v) return;
  fMaxHeight = std::max<Integer>(0, v);
  Changed();
}

void TSizeConstraints::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TSizeConstraints*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  fMinWidth = other->fMinWidth;
  fMinHeight = other->fMinHeight;
  fMaxWidth = other->fMaxWidth;
  fMaxHeight = other->fMaxHeight;
  Changed();
}

void TSizeConstraints::Constrain(Integer& Width, Integer& Height) const {
  if (fMaxWidth > 0 && Width > fMaxWidth) Width = fMaxWidth;
  if (fMaxHeight > 0 && Height > fMaxHeight) Height = fMaxHeight;
  if (Width < fMinWidth) Width = fMinWidth;
  if (Height < fMinHeight) Height = fMinHeight;
}

void TSizeConstraints::Changed() {
  if (!fControl) return;
  fControl->SetBounds(fControl->Left(), fControl->Top(), fControl->Width(), fControl->Height());
  // A shown top-level window tells the window manager at once.
  if (auto* w = dynamic_cast<TWinControl*>(fControl); w && w->HandleAllocated()) UpdateWindowSizeLimits(w->Handle());
}

void TControl::SetParent(TWinControl* AParent) {
  if (fParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (fParent) fParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  fConstraints->Constrain(AWidth, AHeight);
  if (!CanResize(AWidth, AHeight)) {
    AWidth = fWidth;
    AHeight = fHeight;
  }
  if (ALeft == fLeft && ATop == fTop && AWidth == fWidth && AHeight == fHeight) return;
  InvalidateControl(fVisible, false);
  const bool sized = AWidth != fWidth || AHeight != fHeight;
  fLeft = ALeft;
  fTop = ATop;
  fWidth = AWidth;
  fHeight = AHeight;
  Invalidate();
  RecordAnchorDistances();
  RequestAlign();
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() { return TRect(0, 0, fWidth, fHeight); }

// The client area of a window that stands on its own (a form) lies inside the
// frame its window gets, so sizing it by its client area makes the window first,
// as reading the client rectangle does on the original platform; otherwise a
// dialog sized so before it shows would lose its frame's width from the client
// area and show its bottom buttons cut off. A control inside another is sized
// by its bounds until it has a window.
void TControl::SetClientWidth(Integer v) {
  MakeOwnWindowForClientSize();
  SetWidth(fWidth - ClientWidth() + v);
}
void TControl::SetClientHeight(Integer v) {
  MakeOwnWindowForClientSize();
  SetHeight(fHeight - ClientHeight() + v);
}

void TControl::MakeOwnWindowForClientSize() {
  if (!fWindowed || fParent) return;
  auto* self = static_cast<TWinControl*>(this);
  if (!self->HandleAllocated() && self->IsTopLevelHost() && !ComponentState().Contains(csDestroying))
    self->HandleNeeded();
}

TPoint TControl::ClientOrigin() {
  if (!fParent) return TPoint(fLeft, fTop);
  return fParent->ClientOrigin() + TPoint(fLeft, fTop);
}

void TControl::SetAlign(TAlign v) {
  if (fAlign == v) return;
  fAlign = v;
  if (v != alNone) fAnchors = akLeftTop;
  RequestAlign();
}

void TControl::SetAnchors(TAnchors v) {
  fAnchors = v;
  RecordAnchorDistances();
}

void TControl::RecordAnchorDistances() {
  if (!fParent || fParent->fAligning) return;
  TRect r = fParent->ClientRect();
  fParent->AdjustClientRect(r);
  fAnchorRight = r.Right - (fLeft + fWidth);
  fAnchorBottom = r.Bottom - (fTop + fHeight);
  fAnchorsKnown = true;
}

void TControl::SetVisible(bool v) {
  if (fVisible == v) return;
  VisibleChanging();
  fVisible = v;
  Perform(CM_VISIBLECHANGED, v);
  RequestAlign();
  DockNotify(CM_VISIBLECHANGED);
}

void TControl::Show() {
  TWeakRef<TControl> alive(this);
  if (fParent && !fParent->ShowControl(this)) return;
  if (alive) SetVisible(true);
}

bool TWinControl::ShowControl(TControl*) {
  TWeakRef<TWinControl> alive(this);
  if (fParent && !fParent->ShowControl(this)) return false;
  if (!alive) return false;
  SetVisible(true);
  return true;
}

void TControl::Hide() { SetVisible(false); }

bool TControl::ShowingOnScreen() { return fVisible && fParent && fParent->Showing(); }

void TControl::SetEnabled(bool v) {
  if (fEnabled == v) return;
  fEnabled = v;
  Perform(CM_ENABLEDCHANGED);
}

// An unchanged colour is no colour of the control's own: ParentColor stays.
void TControl::SetColor(TColor v) {
  if (fColor == v) return;
  fColor = v;
  fParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
  fParentColor = v;
  if (v && fParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool v) {
  fParentFont = v;
  if (v && fParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetCursor(TCursor v) {
  if (fCursor == v) return;
  fCursor = v;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool v) {
  fParentShowHint = false;
  if (fShowHint == v) return;
  fShowHint = v;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v) {
  fParentShowHint = v;
  if (v && fParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode v) {
  fParentBiDiMode = false;
  if (fBiDiMode == v) return;
  fBiDiMode = v;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool v) {
  fParentBiDiMode = v;
  if (v && fParent) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* v) {
  if (fPopupMenu == v) return;
  if (fPopupMenu) fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = v;
  if (v) v->FreeNotification(this);
}

void TControl::ChangeScale(Integer M, Integer D) {
  if (M == D) return;
  const TScalingFlags flags = ComponentState().Contains(csLoading) ? fScalingFlags : AllScalingFlags;
  Integer l = fLeft, t = fTop, w = fWidth, h = fHeight;
  if (flags.Contains(sfLeft)) l = MulDiv(l, M, D);
  if (flags.Contains(sfTop)) t = MulDiv(t, M, D);
  // Right and bottom edges scale as points, so neighbours stay flush.
  if (flags.Contains(sfWidth)) w = MulDiv(fLeft + fWidth, M, D) - l;
  if (flags.Contains(sfHeight)) h = MulDiv(fTop + fHeight, M, D) - t;
  SetBounds(l, t, w, h);
  if (!fParentFont && flags.Contains(sfFont)) fFont->SetSize(MulDiv(fFont->Size(), M, D));
  fScalingFlags = TScalingFlags();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fPopupMenu) fPopupMenu = nullptr;
  if (Operation == opRemove && AComponent && AComponent == Action()) SetAction(nullptr);
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

TControlActionLink* TControlActionLinkMeta::Create(TControl* AClient) const {
  if (!fCreate) throw EAbstractError(String("Class ") + ClassName() + " cannot be created by its class reference");
  return fCreate(AClient);
}

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

void TControlActionLink::AssignClient(TObject* AClient) { fClient = dynamic_cast<TControl*>(AClient); }

bool TControlActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && fClient && fClient->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && fClient && fClient->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && fClient && fClient->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && fClient && fClient->Visible() == CustomAction()->Visible();
}

bool TControlActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && fClient && fClient->OnClick() == Action()->OnExecute();
}

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) fClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) fClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) fClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) fClient->SetVisible(Value);
}

TBasicAction* TControl::Action() const { return fActionLink ? fActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
    fActionLink.reset();
    fControlStyle.Exclude(csActionClient);
    return;
  }
  if (Value == Action()) return;
  if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
  if (!fActionLink) fActionLink.reset(GetActionLinkClass()->Create(this));
  fActionLink->SetAction(Value);
  fActionLink->SetOnChange(TNotifyEvent(this, &TControl::DoActionChange));
  fControlStyle.Include(csActionClient);
  Value->FreeNotification(this);
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
}

void TControl::DoActionChange(TObject* Sender) {
  if (Sender && Sender == Action()) ActionChange(Sender, false);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(action->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!CheckDefaults || Visible()) SetVisible(action->Visible());
  if (!CheckDefaults || !fOnClick) fOnClick = action->OnExecute();
}

void TControl::SetText(const String& v) {
  if (fText == v) return;
  fText = v;
  Perform(CM_TEXTCHANGED);
  DockNotify(CM_TEXTCHANGED);
}

void TControl::FontChangedEvent(TObject*) {
  if (fUpdatingFont) return;
  fParentFont = false;
  FontChanged();
}

void TControl::FontChanged() { Perform(CM_FONTCHANGED); }

void TControl::ParentFontChanged() {
  if (!fParentFont || !fParent) return;
  fUpdatingFont = true;
  fFont->Assign(fParent->Font());
  fUpdatingFont = false;
  // Through FontChanged, so that what a control does with a new font of its
  // own (a text control's document font) happens for the parent's too.
  FontChanged();
}

void TControl::ParentColorChanged() {
  if (!fParentColor || !fParent) return;
  if (fColor != fParent->Color()) {
    fColor = fParent->Color();
    Perform(CM_COLORCHANGED);
    // The reactions to the parent's colour do not make it the control's own.
    fParentColor = true;
  }
}

bool TControl::CanResize(Integer&, Integer&) { return true; }

void TControl::UpdateBoundsRect(const TRect& R) {
  const bool sized = R.Width() != fWidth || R.Height() != fHeight;
  fLeft = R.Left;
  fTop = R.Top;
  fWidth = R.Width();
  fHeight = R.Height();
  if (sized) RequestAlign();
}

void TControl::RequestAlign() {
  if (fParent) fParent->AlignControl(this);
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !fParent || !fParent->HandleAllocated()) return;
  TRect r = BoundsRect();
  InvalidateRect(fParent->Handle(), &r, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(fVisible, fControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (fParent) fParent->Update();
}

void TControl::Repaint() {
  if (!fVisible || !fParent || !fParent->HandleAllocated()) return;
  Invalidate();
  fParent->Update();
}

// A control already in its place repaints nothing; a window restacked shows
// what it now covers on its own.
void TControl::BringToFront() {
  if (!fParent) return;
  auto& list = fParent->fControls;
  const bool moved = list.empty() || list.back() != this;
  if (moved) {
    std::erase(list, this);
    list.push_back(this);
  }
  if (fWindowed) {
    auto* w = static_cast<TWinControl*>(this);
    if (w->HandleAllocated() && (moved || GetWindow(w->Handle(), GW_HWNDFIRST) != w->Handle()))
      SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  if (moved) Invalidate();
}

void TControl::SendToBack() {
  if (!fParent) return;
  auto& list = fParent->fControls;
  const bool moved = list.empty() || list.front() != this;
  if (moved) {
    std::erase(list, this);
    list.insert(list.begin(), this);
  }
  if (fWindowed) {
    auto* w = static_cast<TWinControl*>(this);
    if (w->HandleAllocated() && (moved || GetWindow(w->Handle(), GW_HWNDLAST) != w->Handle()))
      SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  if (moved) Invalidate();
}

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool v) {
  if (MouseCapture() == v) return;
  SetCaptureControl(v ? this : nullptr);
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (TDragManager::Get().Running()) return;
  if (Threshold < 0) Threshold = Mouse ? Mouse->DragThreshold() : 5;
  TDragManager::Get().Begin(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) TDragManager::Get().Done(Drop);
}

bool TControl::Dragging() const { return TDragManager::Get().Control() == this; }

TDragObject* TControl::CreateDragObject() { return new TDragControlObject(this); }

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::SendCancelMode() {
  for (TControl* c = this; c; c = c->fParent)
    if (auto* f = dynamic_cast<TCustomForm*>(c)) f->SendCancelMode(this);
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    if (!fControlStyle.Contains(csDoubleClicks)) {
      if (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK)
        Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (fDragMode == dmAutomatic) {
          BeginDrag(Mouse ? Mouse->DragImmediate() : true, Mouse ? Mouse->DragThreshold() : 5);
          return;
        }
        fControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP:
        fControlState.Exclude(csLButtonDown);
        break;
      default:
        break;
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: HandleMouseButton(Message, mbLeft, 0); return;
    case WM_LBUTTONUP: HandleMouseButton(Message, mbLeft, 1); return;
    case WM_LBUTTONDBLCLK: HandleMouseButton(Message, mbLeft, 2); return;
    case WM_RBUTTONDOWN: HandleMouseButton(Message, mbRight, 0); return;
    case WM_RBUTTONUP: HandleMouseButton(Message, mbRight, 1); return;
    case WM_RBUTTONDBLCLK: HandleMouseButton(Message, mbRight, 2); return;
    case WM_MBUTTONDOWN: HandleMouseButton(Message, mbMiddle, 0); return;
    case WM_MBUTTONUP: HandleMouseButton(Message, mbMiddle, 1); return;
    case WM_MBUTTONDBLCLK: HandleMouseButton(Message, mbMiddle, 2); return;
    case WM_MOUSEMOVE:
      DefaultHandler(Message);
      if (!fControlStyle.Contains(csNoStdEvents)) {
        TPoint p = MsgPoint(Message);
        MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
      }
      return;
    case WM_MOUSEWHEEL:
      HandleWheel(Message);
      return;
    case WM_CONTEXTMENU: {
      TPoint pt = MsgPoint(Message);
      const bool invalid = pt.X == -1 && pt.Y == -1;
      bool handled = false;
      DoContextPopup(invalid ? pt : ScreenToClient(pt), handled);
      Message.Result = handled;
      if (handled) return;
      if (TPopupMenu* menu = GetPopupMenu(); menu && PopupMenuHandler) {
        SendCancelMode();
        PopupMenuHandler(menu, this, invalid ? ClientToScreen(TPoint()) : pt);
        Message.Result = 1;
        return;
      }
      DefaultHandler(Message);
      return;
    }
    case WM_CANCELMODE:
      if (MouseCapture()) SetMouseCapture(false);
      fControlState -= TControlState{csLButtonDown, csClicked};
      DefaultHandler(Message);
      return;
    case CM_DRAG:
      HandleDrag(Message);
      return;
    case CM_HITTEST:
      Message.Result = HTCLIENT;
      return;
    case CM_PARENTCOLORCHANGED:
      ParentColorChanged();
      return;
    case CM_PARENTFONTCHANGED:
      ParentFontChanged();
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (fParentShowHint && fParent && fShowHint != fParent->ShowHint()) {
        fShowHint = fParent->ShowHint();
        Perform(CM_SHOWHINTCHANGED);
      }
      return;
    case CM_PARENTBIDIMODECHANGED:
      if (fParentBiDiMode && fParent && fBiDiMode != fParent->BiDiMode()) {
        fBiDiMode = fParent->BiDiMode();
        Perform(CM_BIDIMODECHANGED);
      }
      return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      InvalidateControl(true, fVisible && fControlStyle.Contains(csOpaque));
      return;
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(fText.size());
      return;
    case WM_GETTEXT: {
      if (!Message.LParam || Message.WParam == 0) return;
      size_t n = std::min<size_t>(Message.WParam - 1, fText.size());
      std::memcpy(reinterpret_cast<char*>(Message.LParam), fText.data(), n);
      reinterpret_cast<char*>(Message.LParam)[n] = 0;
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_SETTEXT:
      fText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = 1;
      return;
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::HandleMouseButton(TMessage& Message, TMouseButton Button, int Kind) {
  TPoint p = MsgPoint(Message);
  TShiftState shift = KeysToShiftState(Message.WParam);
  TWeakRef<TControl> self(this);
  if (Kind == 0 || Kind == 2) {
    SendCancelMode();
    if (!self) return;
    DefaultHandler(Message);
    if (!self) return;
    if (Button == mbLeft && fControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (Kind == 0 && Button == mbLeft && fControlStyle.Contains(csClickEvents)) fControlState.Include(csClicked);
    if (Kind == 2 && Button == mbLeft && fControlStyle.Contains(csClickEvents)) {
      DblClick();
      if (!self) return;
    }
    if (!fControlStyle.Contains(csNoStdEvents)) {
      if (Kind == 2) shift.Include(ssDouble);
      MouseDown(Button, shift, p.X, p.Y);
    }
    return;
  }
  DefaultHandler(Message);
  if (!self) return;
  if (Button == mbLeft) {
    if (fControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (fControlState.Contains(csClicked)) {
      fControlState.Exclude(csClicked);
      if (ClientRect().Contains(p)) {
        Click();
        if (!self) return;
      }
    }
  }
  if (!fControlStyle.Contains(csNoStdEvents)) MouseUp(Button, shift, p.X, p.Y);
}

void TControl::HandleWheel(TMessage& Message) {
  TWMMouseWheel w(Message);
  TShiftState shift = KeysToShiftState(static_cast<Word>(w.Keys));
  TPoint pos(w.XPos, w.YPos);
  if (DoMouseWheel(shift, w.WheelDelta, pos)) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (auto handler = fOnMouseWheel) handler(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  fWheelAccumulator += WheelDelta;
  while (std::abs(fWheelAccumulator) >= WHEEL_DELTA) {
    const bool down = fWheelAccumulator < 0;
    fWheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
    handled = down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (auto handler = fOnMouseWheelDown) handler(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (auto handler = fOnMouseWheelUp) handler(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (auto handler = fOnContextPopup) handler(this, MousePos, Handled);
}

void TControl::HandleDrag(TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  if (!rec) return;
  TPoint p = ScreenToClient(rec->Pos);
  TObject* source = TDragManager::Get().CurrentSource();
  if (!source) source = rec->Source;
  switch (static_cast<TDragMessage>(Message.WParam)) {
    case dmFindTarget:
      Message.Result = reinterpret_cast<LRESULT>(this);
      break;
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accept = false;
      const TDragState state = Message.WParam == dmDragEnter   ? dsDragEnter
                               : Message.WParam == dmDragLeave ? dsDragLeave
                                                               : dsDragMove;
      DragOver(source, p.X, p.Y, state, accept);
      Message.Result = accept;
      break;
    }
    case dmDragDrop:
      DoDragDrop(source, p.X, p.Y);
      break;
    default:
      break;
  }
}

void TControl::Click() {
  TBasicAction* action = Action();
  if (fOnClick && action && !(fOnClick == action->OnExecute())) {
    if (auto handler = fOnClick) handler(this);
  } else if (fActionLink && action) {
    fActionLink->Execute(this);
  } else if (auto handler = fOnClick) {
    handler(this);
  }
}
void TControl::DblClick() {
  if (auto handler = fOnDblClick) handler(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (auto handler = fOnMouseDown) handler(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (auto handler = fOnMouseMove) handler(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (auto handler = fOnMouseUp) handler(this, Button, Shift, X, Y);
}
void TControl::Resize() {
  if (auto handler = fOnResize) handler(this);
}
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (fOnDragOver) {
    Accept = true;
    fOnDragOver(this, Source, X, Y, State, Accept);
  }
}
void TControl::DoDragDrop(TObject* Source, int X, int Y) {
  if (auto handler = fOnDragDrop) handler(this, Source, X, Y);
}
void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (auto handler = fOnStartDrag) handler(this, DragObject);
}
void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (auto handler = fOnEndDrag) handler(this, Target, X, Y);
}

// ---------------------------------------------------------------------------
// TWinControl
// ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), fBrush(std::make_unique<TBrush>()) {
  fWindowed = true;
  fBrush->SetColor(Color());
}

TWinControl::~TWinControl() {
  Destroying();
  for (TControl* client : fDockClients) client->fHostDockSite = nullptr;
  fDockClients.clear();
  if (fParent) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, true);
  }
  if (fHandle) DestroyWindowHandle();
  // Children go with their parent, as on the platform (their owner lets go of them).
  while (!fControls.empty()) {
    TControl* c = fControls.back();
    RemoveControl(c);
    delete c;
  }
  // Leaves the parent while still a windowed control (TControl's destructor would see a plain control).
  if (fParent) fParent->RemoveControl(this);
}

TWinControl* TWinControl::CreateParented(TComponent* AOwner, HWND ParentWindow) {
  auto* c = new TWinControl(AOwner);
  c->SetParentWindow(ParentWindow);
  return c;
}

void TWinControl::SetParentWindow(HWND v) {
  if (fParent || fParentWindow == v) return;
  if (fHandle && v) ::SetParent(fHandle, v);
  else if (fHandle) DestroyHandle();
  fParentWindow = v;
  UpdateControlState();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return fHandle;
}

void TWinControl::HandleNeeded() {
  if (fHandle) return;
  if (fParent) fParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = Text();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (fTabStop) Params.Style |= WS_TABSTOP;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  Params.WndParent = fParent ? fParent->Handle() : fParentWindow;
  Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  if (!ControlStyle().Contains(csDoubleClicks)) Params.WindowClassStyle &= ~CS_DBLCLKS;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  if (!p.WndParent && (p.Style & WS_CHILD) && !IsTopLevelHost())
    throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  fDefWndProc = nullptr;
  fControlState.Include(csCreating);
  try {
    CreateWindowHandle(p);
  } catch (...) {
    fControlState.Exclude(csCreating);
    throw;
  }
  fControlState.Exclude(csCreating);
  if (!fHandle) throw EOutOfResources("Error creating window");
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  TCreateWindowParams w;
  w.ClassName = Params.WinClassName;
  w.Caption = Params.Caption;
  w.Style = Params.Style;
  w.ExStyle = Params.ExStyle;
  w.ClassStyle = Params.WindowClassStyle;
  w.Bounds = Bounds(Params.X, Params.Y, Params.Width, Params.Height);
  w.Parent = Params.WndParent;
  w.WndProc = [this](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (!fHandle) {
      fHandle = h;
      gControlOfWnd[h] = this;
    }
    TMessage m{msg, wParam, lParam, 0};
    MainWndProc(m);
    return m.Result;
  };
  HWND h = CreateWindowEx(w);
  if (h && !fHandle) {
    fHandle = h;
    gControlOfWnd[h] = this;
  }
}

void TWinControl::CreateHandle() {
  if (fHandle) return;
  CreateWnd();
  // The window exists: position it among its siblings and give it the rest of its state.
  if (fParent) {
    auto& siblings = fParent->fControls;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    HWND above = nullptr;
    for (auto j = it + 1; j != siblings.end(); ++j)
      if ((*j)->IsWindowed() && static_cast<TWinControl*>(*j)->HandleAllocated()) {
        above = static_cast<TWinControl*>(*j)->fHandle;
        break;
      }
    if (above) SetWindowPos(fHandle, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (fImeMode == imDisable) SetWindowInputMethodEnabled(fHandle, false);
  CreateHandleDone();
  Realign();
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyWindowHandle() {
  if (!fHandle) return;
  fControlState.Include(csDestroyingHandle);
  HWND h = fHandle;
  FreeDeviceContextsOf(h);
  DestroyWindow(h);
  gControlOfWnd.erase(h);
  fHandle = nullptr;
  fShowing = false;
  fControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyChildHandles() {
  for (TControl* c : fControls)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyHandle();
}

void TWinControl::DestroyHandle() {
  if (!fHandle) return;
  DestroyChildHandles();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!fHandle) return;
  const bool hadFocus = Focused();
  DestroyHandle();
  UpdateControlState();
  if (hadFocus && fHandle && CanFocus()) ::SetFocus(fHandle);
}

void TWinControl::MainWndProc(TMessage& Message) {
  TWeakRef<TWinControl> self(this);
  try {
    WindowProc(Message);
  } catch (...) {
    HandleInWndProc(self ? this : nullptr);
  }
}

void TWinControl::UpdateShowing() {
  const bool show = Visible() && !ComponentState().Contains(csDestroying);
  if (show) {
    if (!fHandle) CreateHandle();
    std::vector<TControl*> kids = fControls;
    for (TControl* c : kids)
      if (c->IsWindowed()) static_cast<TWinControl*>(c)->UpdateShowing();
  }
  if (fHandle && fShowing != show) {
    fShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      fShowing = !show;
      throw;
    }
  }
}

void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  while (c->fParent) {
    c = c->fParent;
    if (!c->fShowing) return;
  }
  if (c->IsTopLevelHost()) UpdateShowing();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWindowed) {
  for (auto it = fControls.rbegin(); it != fControls.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() && !AllowWindowed) continue;
    if (!c->Visible() || (!c->Enabled() && !AllowDisabled)) continue;
    if (!c->BoundsRect().Contains(Pos)) continue;
    if (c->Perform(CM_HITTEST, 0, PointToLParam(Pos - c->BoundsRect().TopLeft())) == 0) continue;
    return c;
  }
  return nullptr;
}

TControl* TWinControl::FindChildControl(const String& ControlName) const {
  for (TControl* c : fControls)
    if (SameText(c->Name(), ControlName)) return c;
  return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  fControls.push_back(AControl);
  if (AControl->IsWindowed()) fTabList.push_back(static_cast<TWinControl*>(AControl));
  AControl->fParent = this;
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  AControl->Perform(CM_PARENTBIDIMODECHANGED);
  AControl->RecordAnchorDistances();
  if (AControl->IsWindowed()) {
    auto* w = static_cast<TWinControl*>(AControl);
    if (w->fHandle && fHandle) {
      ::SetParent(w->fHandle, fHandle);
      SetWindowPos(w->fHandle, nullptr, w->Left(), w->Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (w->fHandle) {
      w->DestroyHandle();
    }
    w->UpdateControlState();
  }
  AlignControl(AControl);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (AControl->IsWindowed()) {
    auto* w = static_cast<TWinControl*>(AControl);
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(w, true);
    std::erase(fTabList, w);
    if (w->fHandle && !ComponentState().Contains(csDestroying)) {
      if (!w->ComponentState().Contains(csDestroying) && w->fParentWindow) ::SetParent(w->fHandle, w->fParentWindow);
      else w->DestroyHandle();
    }
  } else {
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  if (gCaptureControl == AControl) SetCaptureControl(nullptr);
  std::erase(fControls, AControl);
  AControl->fParent = nullptr;
  Realign();
}

void TWinControl::Broadcast(TMessage& Message) {
  std::vector<TControl*> kids = fControls;
  for (TControl* c : kids) {
    c->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::SetImeMode(TImeMode v) {
  fImeMode = v;
  if (HandleAllocated()) SetWindowInputMethodEnabled(fHandle, v != imDisable);
}

void TWinControl::SetTabStop(bool v) {
  if (fTabStop == v) return;
  fTabStop = v;
  if (fHandle) {
    NativeInt style = GetWindowLongPtr(fHandle, GWL_STYLE);
    SetWindowLongPtr(fHandle, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~static_cast<NativeInt>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const {
  if (!fParent) return -1;
  auto& list = fParent->fTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int v) {
  if (!fParent) return;
  auto& list = fParent->fTabList;
  std::erase(list, this);
  v = std::clamp(v, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + v, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : fTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  do {
    if (GoForward) i = (i + 1) % n;
    else i = (i + n - 1) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  TWinControl* first = FindNextControl(nullptr, true, true, false);
  if (!first) first = FindNextControl(nullptr, true, false, false);
  if (first) form->SetActiveControl(first);
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

bool TWinControl::Focused() { return fHandle && GetFocus() == fHandle; }

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return Visible() && Enabled();
  if (!form->Enabled() || !form->Visible()) return false;
  for (TWinControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (fParentWindow || !fParent) {
    ::SetFocus(Handle());
  } else {
    ValidParentForm(this);
  }
}

void TWinControl::SetBorderWidth(Integer v) {
  if (fBorderWidth == v) return;
  fBorderWidth = v;
  Realign();
  Invalidate();
}

TRect TWinControl::ClientRect() {
  if (fHandle) {
    TRect r;
    GetClientRect(fHandle, r);
    return r;
  }
  return TRect(0, 0, Width(), Height());
}

TPoint TWinControl::ClientOrigin() {
  if (fHandle) {
    TPoint p;
    ::ClientToScreen(fHandle, p);
    return p;
  }
  return TControl::ClientOrigin();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  Constraints()->Constrain(AWidth, AHeight);
  if (!CanResize(AWidth, AHeight)) {
    AWidth = Width();
    AHeight = Height();
  }
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  const bool sized = AWidth != Width() || AHeight != Height();
  fLeft = ALeft;
  fTop = ATop;
  fWidth = AWidth;
  fHeight = AHeight;
  if (fHandle) {
    SetWindowPos(fHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (sized) {
    Realign();
  }
  RecordAnchorDistances();
  RequestAlign();
}

void TWinControl::SetText(const String& v) {
  if (Text() == v) return;
  if (fHandle) SetWindowText(fHandle, v);
  else fText = v;
  Perform(CM_TEXTCHANGED);
  DockNotify(CM_TEXTCHANGED);
}

void TWinControl::Invalidate() {
  if (fHandle) InvalidateRect(fHandle, nullptr, !ControlStyle().Contains(csOpaque));
}

void TWinControl::Update() {
  if (fHandle) UpdateWindow(fHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::DisableAlign() { ++fAlignLevel; }

void TWinControl::FlipChildren(bool AllLevels) {
  if (fControls.empty()) return;
  const std::vector<TControl*> children = fControls;
  DisableAlign();
  try {
    const Integer width = ClientWidth();
    for (TControl* c : children) c->SetLeft(width - c->Width() - c->Left());
    for (TControl* c : children) {
      if (c->Align() == alLeft)
        c->SetAlign(alRight);
      else if (c->Align() == alRight)
        c->SetAlign(alLeft);
    }
    if (AllLevels)
      for (TControl* c : children)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::ScaleControls(Integer M, Integer D) {
  // A child's scaling may move or free nothing but itself; copy the list anyway.
  const std::vector<TControl*> children = fControls;
  for (TControl* c : children) c->ChangeScale(M, D);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  if (M == D) return;
  DisableAlign();
  try {
    ScaleControls(M, D);
    TControl::ChangeScale(M, D);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::EnableAlign() {
  if (--fAlignLevel == 0 && ControlState().Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  // A control going away moves none of its children: their handlers (resize,
  // alignment) may belong to the part of a form that is already gone.
  if (fAligning || ComponentState().Contains(csDestroying)) return;
  if (AlignDisabled()) {
    fControlState.Include(csAlignmentNeeded);
    return;
  }
  fControlState.Exclude(csAlignmentNeeded);
  TRect r = ClientRect();
  AdjustClientRect(r);
  fAligning = true;
  try {
    AlignControls(AControl, r);
  } catch (...) {
    fAligning = false;
    throw;
  }
  fAligning = false;
}

void TWinControl::AdjustClientRect(TRect& Rect) { InflateRect(Rect, -fBorderWidth, -fBorderWidth); }

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Anchored controls follow the client edges they are anchored to.
  for (TControl* c : fControls) {
    if (c->Align() != alNone || !c->fAnchorsKnown || !c->Visible()) continue;
    const TAnchors a = c->Anchors();
    Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft)) w = Rect.Right - c->fAnchorRight - l;
      else l = Rect.Right - c->fAnchorRight - w;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h = Rect.Bottom - c->fAnchorBottom - t;
      else t = Rect.Bottom - c->fAnchorBottom - h;
    }
    if (l != c->Left() || t != c->Top() || w != c->Width() || h != c->Height()) c->SetBounds(l, t, w, h);
  }
  // One look at the children tells which alignments have any to place.
  unsigned present = 0;
  for (TControl* c : fControls)
    if (c->Align() != alNone && c->Visible()) present |= 1u << c->Align();
  if (!present) return;
  std::vector<TControl*> list;
  auto place = [&](TAlign align) {
    if (!(present & (1u << align))) return;
    list.clear();
    for (TControl* c : fControls)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // The control being aligned goes where its coordinates put it among the others.
    auto key = [&](TControl* c) {
      switch (align) {
        case alTop: return c->Top();
        case alBottom: return -(c->Top() + c->Height());
        case alLeft: return c->Left();
        case alRight: return -(c->Left() + c->Width());
        default: return 0;
      }
    };
    if (list.size() > 1 && std::find(list.begin(), list.end(), AControl) != list.end())
      std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
        if (a != AControl && b != AControl) return false;
        return key(a) < key(b);
      });
    for (TControl* c : list) {
      Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      switch (align) {
        case alTop:
          l = Rect.Left; t = Rect.Top; w = Rect.Width();
          Rect.Top += h;
          break;
        case alBottom:
          l = Rect.Left; t = Rect.Bottom - h; w = Rect.Width();
          Rect.Bottom -= h;
          break;
        case alLeft:
          l = Rect.Left; t = Rect.Top; h = Rect.Height();
          Rect.Left += w;
          break;
        case alRight:
          l = Rect.Right - w; t = Rect.Top; h = Rect.Height();
          Rect.Right -= w;
          break;
        case alClient:
          l = Rect.Left; t = Rect.Top; w = Rect.Width(); h = Rect.Height();
          break;
        default:
          break;
      }
      c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (fHandle) ScrollWindowEx(fHandle, DeltaX, DeltaY, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  for (TControl* c : fControls) {
    if (c->IsWindowed() && static_cast<TWinControl*>(c)->fHandle) {
      c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    } else {
      c->fLeft += DeltaX;
      c->fTop += DeltaY;
    }
  }
  Invalidate();
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  HandleNeeded();
  const int saved = SaveDC(DC);
  OffsetWindowOrgEx(DC, -X, -Y, nullptr);
  IntersectClipRect(DC, 0, 0, Width(), Height());
  TRect c = WindowClientInWindow(fHandle);
  OffsetWindowOrgEx(DC, -c.Left, -c.Top, nullptr);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC));
  for (TControl* child : fControls) {
    if (!child->IsWindowed() || !child->Visible()) continue;
    static_cast<TWinControl*>(child)->PaintTo(DC, child->Left(), child->Top());
  }
  RestoreDC(DC, saved);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* c = nullptr;
  if (fHandle && GetCapture() == fHandle) {
    if (gCaptureControl && gCaptureControl->Parent() == this) c = gCaptureControl;
  } else {
    c = ControlAtPos(MsgPoint(Message), false);
  }
  if (!c) return false;
  TPoint p = MsgPoint(Message) - c->BoundsRect().TopLeft();
  Message.Result = c->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      if (form && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (ControlState().Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST: {
      TControl::WndProc(Message);
      if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(MsgPoint(Message)), false))
        Message.Result = HTCLIENT;
      return;
    }
    case WM_CANCELMODE:
      if (fHandle && GetCapture() == fHandle && gCaptureControl && gCaptureControl->Parent() == this)
        gCaptureControl->Perform(WM_CANCELMODE);
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(Message)) {
          if (Message.Result == 0 && fHandle) DefWindowProc(fHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
        if (Dragging()) return;
      }
  }
  TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(Message)) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message)) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(Message)) DefaultHandler(Message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      HandleCNKey(Message);
      return;
    case CN_CHAR:
      HandleCNChar(Message);
      return;
    case CN_SYSCHAR: {
      TCustomForm* form = GetParentForm(this);
      Message.Result = form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0;
      return;
    }
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_SYSCOLORCHANGE:
    case CM_WININICHANGE:
    case CM_FOCUSCHANGED:
      Broadcast(Message);
      return;
    // The platform tells only top-level windows; the controls inside hear it as a component message.
    case WM_SYSCOLORCHANGE:
      Perform(CM_SYSCOLORCHANGE, Message.WParam, Message.LParam);
      DefaultHandler(Message);
      return;
    case WM_SETTINGCHANGE:
      Perform(CM_WININICHANGE, Message.WParam, Message.LParam);
      DefaultHandler(Message);
      return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (!ReflectToChild(reinterpret_cast<HWND>(Message.LParam), Message)) DefaultHandler(Message);
      return;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const TNMHdr*>(Message.LParam);
      if (!hdr || !ReflectToChild(hdr->hwndFrom, Message)) DefaultHandler(Message);
      return;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<const TDrawItemStruct*>(Message.LParam);
      if (!di || !ReflectToChild(di->hwndItem, Message)) DefaultHandler(Message);
      return;
    }
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<const TMeasureItemStruct*>(Message.LParam);
      if (!mi || !ReflectToChild(mi->hwndItem, Message)) DefaultHandler(Message);
      return;
    }
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case WM_SIZE: {
      UpdateBoundsRect(GetWindowBounds(fHandle));
      DefaultHandler(Message);
      Realign();
      if (!ComponentState().Contains(csLoading)) Resize();
      return;
    }
    case WM_GETMINMAXINFO:
      // The limits a window manager keeps while the user drags the frame.
      DefaultHandler(Message);
      if (auto* info = reinterpret_cast<TMinMaxInfo*>(Message.LParam)) {
        const TSizeConstraints* c = Constraints();
        if (c->MinWidth() > 0) info->ptMinTrackSize.X = c->MinWidth();
        if (c->MinHeight() > 0) info->ptMinTrackSize.Y = c->MinHeight();
        if (c->MaxWidth() > 0) info->ptMaxTrackSize.X = c->MaxWidth();
        if (c->MaxHeight() > 0) info->ptMaxTrackSize.Y = c->MaxHeight();
      }
      return;
    case WM_WINDOWPOSCHANGING:
      // A size the window gets from outside (the user dragging its frame) keeps the limits too.
      if (auto* wp = reinterpret_cast<TWindowPos*>(Message.LParam); wp && !(wp->flags & SWP_NOSIZE))
        Constraints()->Constrain(wp->cx, wp->cy);
      DefaultHandler(Message);
      return;
    case WM_WINDOWPOSCHANGED:
      if (fHandle) {
        TRect b = GetWindowBounds(fHandle);
        fLeft = b.Left;
        fTop = b.Top;
        fWidth = b.Width();
        fHeight = b.Height();
      }
      DefaultHandler(Message);
      return;
    case WM_PAINT:
      if (ControlState().Contains(csCustomPaint) || !fControls.empty()) PaintHandler(Message);
      else DefaultHandler(Message);
      return;
    case WM_PRINTCLIENT:
      // Paints the client area (and the graphic controls on it) into a foreign DC.
      if (Message.Result != 1 && Message.WParam && (!(Message.LParam & PRF_CHECKVISIBLE) || Visible())) {
        if (Message.LParam & PRF_ERASEBKGND) Perform(WM_ERASEBKGND, Message.WParam);
        Perform(WM_PAINT, Message.WParam);
      } else {
        DefaultHandler(Message);
      }
      return;
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<HDC>(Message.WParam);
      if (dc) {
        TRect r = ClientRect();
        ::FillRect(dc, r, fBrush->Handle());
      }
      Message.Result = 1;
      return;
    }
    case WM_SETCURSOR: {
      TWMSetCursor sc(Message);
      if (reinterpret_cast<HWND>(static_cast<NativeUInt>(sc.CursorWnd)) == fHandle && sc.HitTest == HTCLIENT) {
        TCursor cur = Screen ? Screen->Cursor() : crDefault;
        if (cur == crDefault && TDragManager::Get().Running()) cur = CurrentDragCursor();
        if (cur == crDefault) {
          TPoint p;
          GetCursorPos(p);
          if (TControl* c = ControlAtPos(ScreenToClient(p), false)) cur = c->Cursor();
          if (cur == crDefault) cur = Cursor();
        }
        if (cur != crDefault && Screen) {
          ::SetCursor(Screen->Cursors(cur));
          Message.Result = 1;
          return;
        }
      }
      DefaultHandler(Message);
      return;
    }
    case WM_CONTEXTMENU: {
      TPoint pt = MsgPoint(Message);
      if (!(pt.X == -1 && pt.Y == -1))
        if (TControl* c = ControlAtPos(ScreenToClient(pt), false)) {
          Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
          if (Message.Result) return;
        }
      TControl::Dispatch(Message);
      return;
    }
    case WM_CAPTURECHANGED:
      if (gCaptureControl && gCaptureControl->Parent() == this &&
          reinterpret_cast<HWND>(Message.LParam) != fHandle) {
        TControl* c = gCaptureControl;
        gCaptureControl = nullptr;
        c->Perform(WM_CAPTURECHANGED, Message.WParam, Message.LParam);
      }
      DefaultHandler(Message);
      return;
    case WM_SETTEXT:
      TControl::Dispatch(Message);
      DefaultHandler(Message);
      Message.Result = 1;
      return;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      TControl::Dispatch(Message);
      return;
    case WM_NCDESTROY:
      DefaultHandler(Message);
      if (fHandle) {
        // A window destroyed with its parent's takes its DCs along: canvases
        // drawing on it give theirs back first.
        FreeDeviceContextsOf(fHandle);
        gControlOfWnd.erase(fHandle);
        fHandle = nullptr;
        fShowing = false;
      }
      return;
    case CM_SHOWINGCHANGED:
      if (fHandle) ShowWindow(fHandle, fShowing ? SW_SHOWNOACTIVATE : SW_HIDE);
      return;
    case CM_VISIBLECHANGED:
      UpdateControlState();
      if (!Visible() && fHandle && fShowing) UpdateShowing();
      return;
    case CM_ENABLEDCHANGED:
      if (!Enabled() && fParent)
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
      if (fHandle) EnableWindow(fHandle, Enabled());
      Invalidate();
      return;
    case CM_COLORCHANGED:
      fBrush->SetColor(Color());
      NotifyControls(CM_PARENTCOLORCHANGED);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      Invalidate();
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_BIDIMODECHANGED:
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      return;
    case CM_DRAG: {
      auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
      if (Message.WParam == dmFindTarget && rec) {
        TControl* c = ControlAtPos(ScreenToClient(rec->Pos), false);
        Message.Result = reinterpret_cast<LRESULT>(c ? c : this);
        return;
      }
      TControl::Dispatch(Message);
      return;
    }
    default:
      TControl::Dispatch(Message);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (!fHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  if ((Message.Msg == WM_SYSKEYDOWN || Message.Msg == WM_SYSKEYUP || Message.Msg == WM_SYSCHAR) && MenuKeyHandler &&
      MenuKeyHandler(this, Message)) {
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_RBUTTONUP) {
    // The window procedure turns a right-button release into a context-menu request.
    TPoint p = MsgPoint(Message);
    TPoint s = p;
    ::ClientToScreen(fHandle, s);
    Message.Result = CallWindowProc(fDefWndProc, fHandle, Message.Msg, Message.WParam, Message.LParam);
    SendMessage(fHandle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(fHandle), PointToLParam(s));
    return;
  }
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && IsContextMenuKey(Word(Message.WParam))) {
    // Shift+F10 and the menu key ask for the context menu in the keyboard form (-1, -1).
    Message.Result = CallWindowProc(fDefWndProc, fHandle, Message.Msg, Message.WParam, Message.LParam);
    SendMessage(fHandle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(fHandle), PointToLParam(TPoint(-1, -1)));
    return;
  }
  Message.Result = CallWindowProc(fDefWndProc, fHandle, Message.Msg, Message.WParam, Message.LParam);
}

bool TWinControl::ReflectToChild(HWND Child, TMessage& Message) {
  // Notifications a child window sends its parent go back to the child's control as CN_*.
  TWinControl* c = Child && Child != fHandle ? FindControl(Child) : nullptr;
  if (!c) return false;
  Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::HandleCNKey(TMessage& Message) {
  Message.Result = 1;
  if (MenuShortCutHandler && MenuShortCutHandler(this, Message)) return;
  if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  if (TCustomForm* f = GetParentForm(this); f && f->IsShortCut(Message)) return;
  int mask = 0;
  switch (static_cast<Word>(Message.WParam)) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
      (Perform(WM_GETDLGCODE) & mask) == 0) {
    if (TCustomForm* f = GetParentForm(this); f && f->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::HandleCNChar(TMessage& Message) {
  Message.Result = 1;
  if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* f = GetParentForm(this); f && f->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyDown(Message)) return true;
  TWMKey k(Message);
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word key = k.CharCode;
    KeyDown(key, KeyDataToShiftState(k.KeyData));
    k.CharCode = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyUp(Message)) return true;
  TWMKey k(Message);
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word key = k.CharCode;
    KeyUp(key, KeyDataToShiftState(k.KeyData));
    k.CharCode = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(Message))
    return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    if (Message.WParam > 0xFFFF) return false;
    WideChar ch = static_cast<WideChar>(Message.WParam);
    KeyPress(ch);
    Message.WParam = ch;
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (auto handler = fOnKeyDown) handler(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (auto handler = fOnKeyUp) handler(this, Key, Shift);
}
void TWinControl::KeyPress(WideChar& Key) {
  if (auto handler = fOnKeyPress) handler(this, Key);
}
void TWinControl::DoEnter() {
  if (auto handler = fOnEnter) handler(this);
}
void TWinControl::DoExit() {
  if (auto handler = fOnExit) handler(this);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TPaintStruct ps;
  if (!dc) dc = BeginPaint(fHandle, ps);
  if (!dc) return;
  try {
    if (fControls.empty()) {
      PaintWindow(dc);
    } else {
      const int saved = SaveDC(dc);
      int clip = SIMPLEREGION;
      for (TControl* c : fControls) {
        if (c->IsWindowed() || !c->Visible() || !c->ControlStyle().Contains(csOpaque)) continue;
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        if (clip == NULLREGION) break;
      }
      if (clip != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    PaintControls(dc, nullptr);
  } catch (...) {
    if (!Message.WParam) EndPaint(fHandle, ps);
    throw;
  }
  if (!Message.WParam) EndPaint(fHandle, ps);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = First ? std::find(fControls.begin(), fControls.end(), First) : fControls.begin();
  for (; it != fControls.end(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() || !c->Visible()) continue;
    TRect r = c->BoundsRect();
    if (!RectVisible(DC, r)) continue;
    const int saved = SaveDC(DC);
    OffsetWindowOrgEx(DC, -c->Left(), -c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC));
    RestoreDC(DC, saved);
  }
}

// ---------------------------------------------------------------------------
// Canvases and self-painted controls
// ---------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* v) {
  if (fControl == v) return;
  FreeHandle();
  fControl = v;
}

void TControlCanvas::FreeHandle() {
  if (!fDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(fWindowHandle, fDeviceContext);
  fDeviceContext = nullptr;
  fWindowHandle = nullptr;
  std::erase(gCanvasesWithDC, this);
}

void TControlCanvas::CreateHandle() {
  if (!fControl) {
    TCanvas::CreateHandle();
    return;
  }
  if (!fDeviceContext) {
    TControl* c = fControl;
    TPoint offset;
    while (!c->IsWindowed()) {
      if (!c->Parent()) throw EInvalidOperation(Format("Control '%s' has no parent window", {c->Name()}));
      offset = offset + c->BoundsRect().TopLeft();
      c = c->Parent();
    }
    // Asking for the handle may create the window, and its creation may already
    // have drawn through this canvas and taken a context.
    HWND wnd = static_cast<TWinControl*>(c)->Handle();
    if (fDeviceContext) {
      SetHandle(fDeviceContext);
      return;
    }
    fWindowHandle = wnd;
    fDeviceContext = GetDC(fWindowHandle);
    if (c != fControl) {
      SetViewportOrgEx(fDeviceContext, offset.X, offset.Y, nullptr);
      IntersectClipRect(fDeviceContext, 0, 0, fControl->Width(), fControl->Height());
    }
    gCanvasesWithDC.push_back(this);
  }
  SetHandle(fDeviceContext);
}

void FreeDeviceContexts() {
  std::vector<TControlCanvas*> list = gCanvasesWithDC;
  for (TControlCanvas* c : list)
    if (c->LockCount() == 0) c->FreeHandle();
}

// A device context must not outlive its window: canvases that measured or drew
// outside a paint (and would give their context back only when idle) let it go
// before the window is destroyed.
void FreeDeviceContextsOf(HWND Wnd) {
  std::vector<TControlCanvas*> list = gCanvasesWithDC;
  for (TControlCanvas* c : list)
    if (c->WindowHandle() == Wnd) c->FreeHandle();
}

namespace {

// One memory DC serves every measure; the font is selected only for the
// measure, as a font may be freed (and its handle with it) at any time after.
template <class F>
void MeasureIn(const TFont* Font, F&& Measure) {
  static HDC probe = CreateCompatibleDC(nullptr);  // outlives the application object
  HGDIOBJ old = SelectObject(probe, Font->Handle());
  Measure(probe);
  SelectObject(probe, old);
}

}  // namespace

TRect CalcTextRect(const TFont* Font, const String& Text, TRect Rect, UINT Format) {
  MeasureIn(Font, [&](HDC dc) { DrawText(dc, Text, Rect, Format | DT_CALCRECT); });
  return Rect;
}

TSize FontTextExtent(const TFont* Font, const String& Text) {
  TSize size;
  MeasureIn(Font, [&](HDC dc) { GetTextExtentPoint32(dc, Text, &size); });
  return size;
}

namespace {

TControlCanvas* ControlCanvas(std::unique_ptr<TControlCanvas>& Canvas, TControl* Control) {
  if (!Canvas) {
    Canvas = std::make_unique<TControlCanvas>();
    Canvas->SetControl(Control);
  }
  return Canvas.get();
}

}  // namespace

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() {
  if (fCanvas) fCanvas->FreeHandle();
}

TCanvas* TCustomControl::Canvas() const { return ControlCanvas(fCanvas, const_cast<TCustomControl*>(this)); }

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    SetControlState(ControlState() + TControlState{csCustomPaint});
    try {
      TWinControl::Dispatch(Message);
    } catch (...) {
      SetControlState(ControlState() - TControlState{csCustomPaint});
      throw;
    }
    SetControlState(ControlState() - TControlState{csCustomPaint});
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomControl::PaintWindow(HDC DC) {
  TCanvasPaintScope scope(*Canvas(), DC);
  Paint();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() {
  if (fCanvas) fCanvas->FreeHandle();
}

TCanvas* TGraphicControl::Canvas() const { return ControlCanvas(fCanvas, const_cast<TGraphicControl*>(this)); }

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    auto* dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc) return;
    TCanvasPaintScope scope(*Canvas(), dc);
    Paint();
    return;
  }
  TControl::Dispatch(Message);
}
