// The inner list box: a platform list box living in a container, telling the
// container of its mouse, keys, drags, wheel and focus first, with kv scroll
// bars placed over its native ones, owner-drawn items in the selection
// colours of the system and an incremental search over its items.
#include <algorithm>

#include "editors/kvContainer.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomInnerListBox)

namespace {

// A counter raised for a scope and lowered however the scope ends.
class TCountScope {
 public:
  explicit TCountScope(int& ACount) : fCount(ACount) { ++fCount; }
  ~TCountScope() { --fCount; }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

 private:
  int& fCount;
};

bool IsSurrogate(WideChar C) { return C >= 0xD800 && C <= 0xDFFF; }

// The messages after which the kv bars follow the native ones.
bool ChangesScrollBars(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETREDRAW: return Message.WParam != 0;
    case WM_WINDOWPOSCHANGED: case WM_HSCROLL: case WM_VSCROLL: case LB_ADDSTRING: case LB_INSERTSTRING:
    case LB_DELETESTRING: case LB_RESETCONTENT: case LB_SETCURSEL: case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX: case LB_SETCARETINDEX: case WM_MOUSEWHEEL: case CM_WININICHANGE:
      return true;
    default: return false;
  }
}

}  // namespace

TkvCustomInnerListBox::TkvCustomInnerListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  fCanvas = std::make_unique<TkvCanvas>(Canvas());
  fLookAndFeel = std::make_unique<TkvLookAndFeel>(this);
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent(this, &TkvCustomInnerListBox::LookAndFeelChanged));
  auto makeBar = [&](TScrollBarKind AKind, void (TkvCustomInnerListBox::*AHandler)(TObject*, TScrollCode, int&)) {
    auto* bar = new TkvScrollBar(this);
    bar->SetKind(AKind);
    bar->SetSmallChange(1);
    bar->SetVisible(false);
    bar->SetOnScroll(TScrollEvent(this, AHandler));
    bar->LookAndFeel()->SetMaster(fLookAndFeel.get());
    bar->FreeNotification(this);
    return bar;
  };
  fHScrollBar = makeBar(sbHorizontal, &TkvCustomInnerListBox::HScrollHandler);
  fVScrollBar = makeBar(sbVertical, &TkvCustomInnerListBox::VScrollHandler);
  SetBorderStyle(bsNone);
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque} + TControlStyle{csDoubleClicks});
  SetParentColor(false);
  SetParentFont(true);
}

TkvCustomInnerListBox::~TkvCustomInnerListBox() {
  // Bars placed on the container's parent go with it; the others go now.
  for (TkvScrollBar** bar : {&fHScrollBar, &fVScrollBar})
    if (*bar) {
      (*bar)->RemoveFreeNotification(this);
      if (!(*bar)->Parent()) delete *bar;
      *bar = nullptr;
    }
  fLookAndFeel.reset();
  fCanvas.reset();
}

void TkvCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fHScrollBar) fHScrollBar = nullptr;
  if (AComponent == fVScrollBar) fVScrollBar = nullptr;
}

void TkvCustomInnerListBox::LookAndFeelChanged(TkvLookAndFeel*, TkvLookAndFeelValues) { ItemsLayoutChanged(); }

void TkvCustomInnerListBox::ItemsLayoutChanged() {
  if (HandleAllocated()) Invalidate();
}

TPopupMenu* TkvCustomInnerListBox::GetPopupMenu() {
  if (!fOwnerContainer) return TCustomListBox::GetPopupMenu();
  if (auto* menu = dynamic_cast<TPopupMenu*>(fOwnerContainer->PopupMenu())) return menu;
  return fOwnerContainer->GetPopupMenu();
}

// ---------------------------------------------------------------------------
// Mouse, drag and wheel: the container's too, at the container's points
// ---------------------------------------------------------------------------

void TkvCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (!alive || !fOwnerContainer) return;
  TWeakRef<TkvContainer> container(fOwnerContainer);
  const TPoint p = ToContainer(X, Y);
  container->SetInnerControlMouseDown(true);
  try {
    container->MouseDown(Button, Shift, p.X, p.Y);
  } catch (...) {
    if (container) container->SetInnerControlMouseDown(false);
    throw;
  }
  if (container) container->SetInnerControlMouseDown(false);
}

void TkvCustomInnerListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  TCustomListBox::MouseMove(Shift, X, Y);
  if (!alive || !fOwnerContainer) return;
  const TPoint p = ToContainer(X, Y);
  fOwnerContainer->MouseMove(Shift, p.X, p.Y);
}

void TkvCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (!alive || !fOwnerContainer) return;
  const TPoint p = ToContainer(X, Y);
  fOwnerContainer->MouseUp(Button, Shift, p.X, p.Y);
}

void TkvCustomInnerListBox::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (!fOwnerContainer) return TCustomListBox::DragOver(Source, X, Y, State, Accept);
  const TPoint p = ToContainer(X, Y);
  fOwnerContainer->DragOver(Source, p.X, p.Y, State, Accept);
}

void TkvCustomInnerListBox::DoDragDrop(TObject* Source, int X, int Y) {
  if (!fOwnerContainer) return TCustomListBox::DoDragDrop(Source, X, Y);
  const TPoint p = ToContainer(X, Y);
  fOwnerContainer->DoDragDrop(Source, p.X, p.Y);
}

bool TkvCustomInnerListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (fOwnerContainer) {
    TWeakRef<TkvCustomInnerListBox> alive(this);
    if (fOwnerContainer->DoMouseWheel(Shift, WheelDelta, MousePos) || !alive) return true;
  }
  return TCustomListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TkvCustomInnerListBox::Click() {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  TCustomListBox::Click();
  if (!alive) return;
  if (fVScrollBar) fVScrollBar->SetPosition(TopIndex());
  if (fOwnerContainer) fOwnerContainer->Click();
}

void TkvCustomInnerListBox::DblClick() {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  TCustomListBox::DblClick();
  if (alive && fOwnerContainer) fOwnerContainer->DblClick();
}

void TkvCustomInnerListBox::InnerMouseLeave(TControl*) {
  if (fOwnerContainer) fOwnerContainer->RefreshIfPossible(this, true);
}

// ---------------------------------------------------------------------------
// Keys: the container first; Tab never reaches the list
// ---------------------------------------------------------------------------

void TkvCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  if (fOwnerContainer) fOwnerContainer->KeyDown(Key, Shift);
  if (alive && Key != 0) TCustomListBox::KeyDown(Key, Shift);
}

void TkvCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  if (Key == VK_TAB) Key = 0;
  if (fOwnerContainer) fOwnerContainer->KeyUp(Key, Shift);
  if (alive && Key != 0) TCustomListBox::KeyUp(Key, Shift);
}

void TkvCustomInnerListBox::KeyPress(WideChar& Key) {
  TWeakRef<TkvCustomInnerListBox> alive(this);
  if (Key == VK_TAB) Key = 0;
  if (fOwnerContainer && Key != 0) fOwnerContainer->KeyPress(Key);
  if (!alive) return;
  if (Key == VK_RETURN) Key = 0;
  if (Key == 0) return;
  // The list's own type-ahead is this search: the platform's is not run.
  if (auto handler = OnKeyPress()) handler(this, Key);
  if (alive && Key != 0) DoIncrementalSearch(Key);
}

void TkvCustomInnerListBox::DoIncrementalSearch(WideChar& Key) {
  if (!AutoComplete()) return;
  const UInt64 now = GetTickCount64();
  if (now - fLastKeyTime >= fAutoCompleteDelay) fSearchText.clear();
  fLastKeyTime = now;
  if (Key == VK_BACK) {
    if (!fSearchText.empty()) fSearchText.erase(Utf8PrevChar(fSearchText, fSearchText.size()));
  } else if (Key >= 0x20 && !IsSurrogate(Key)) {
    // A key is one whole character (the platform hands characters past the
    // basic plane on whole, never as halves); Escape is no part of a text.
    fSearchText += Utf8Char(Key);
  }
  TWeakRef<TkvCustomInnerListBox> alive(this);
  if (fSearchText.empty()) {
    // Only a backspace that took the last character goes back to the first
    // item; Escape or another control key typed alone changes nothing.
    if (Key != VK_BACK) return;
    SetItemIndex(0);
    Click();
    return;
  }
  const LRESULT found = Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(fSearchText.c_str()));
  if (found != LB_ERR && found >= 0) {
    if (MultiSelect()) {
      ClearSelection();
      SetSelected(static_cast<int>(found), true);
    }
    SetItemIndex(static_cast<int>(found));
    Click();
    if (!alive) return;
  }
  if (Key != VK_BACK && Key != VK_RETURN && Key != VK_ESCAPE) Key = 0;
}

// ---------------------------------------------------------------------------
// Kv scroll bars over the native ones
// ---------------------------------------------------------------------------

void TkvCustomInnerListBox::PlaceScrollBar(TkvScrollBar* ABar, LongInt AObjectId, int ABarCode) {
  if (!ABar) return;
  bool visible = false;
  TScrollBarInfo info;
  if (Parent() && HandleAllocated() && CallGetScrollBarInfo(Handle(), AObjectId, info)) {
    if ((info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0) visible = true;
    ABar->SetEnabled((info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0 && (!ABar->Parent() || ABar->Parent()->Enabled()));
    const TPoint topLeft = Parent()->ScreenToClient(TPoint(info.rcScrollBar.Left, info.rcScrollBar.Top));
    const TRect r(topLeft.X, topLeft.Y, topLeft.X + info.rcScrollBar.Width(), topLeft.Y + info.rcScrollBar.Height());
    if (r.Left < 0 || r.Top < 0 || r.Width() > Width() || r.Height() > Height())
      visible = false;
    else
      ABar->SetBoundsRect(r);
  }
  if (visible) {
    {
      TCountScope locked(fScrollBarsLockCount);
      ABar->SetParent(Parent());
    }
    ABar->BringToFront();
  } else {
    ABar->SetBounds(0, 0, 0, 0);
  }
  ABar->SetVisible(visible);
  if (!visible) return;
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Handle(), ABarCode, si);
  const int page = std::min<int>(static_cast<int>(si.nPage), si.nMax);
  ABar->SetScrollParams(si.nMin, si.nMax, 1, page, si.nPos);
}

void TkvCustomInnerListBox::UpdateContainerScrollBars() {
  if (ComponentState().Contains(csDestroying) || fScrollBarsLockCount >= 1 || !IsGetScrollBarInfoAvailable() ||
      fRedrawLocked)
    return;
  const bool wasUpdating = fScrollBarsUpdating;
  fScrollBarsUpdating = true;
  try {
    PlaceScrollBar(fHScrollBar, OBJID_HSCROLL, SB_HORZ);
    PlaceScrollBar(fVScrollBar, OBJID_VSCROLL, SB_VERT);
  } catch (...) {
    fScrollBarsUpdating = wasUpdating;
    throw;
  }
  fScrollBarsUpdating = wasUpdating;
}

void TkvCustomInnerListBox::HScrollHandler(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  if (!fHScrollBar || !fHScrollBar->HandleAllocated() || !HandleAllocated()) return;
  TMessage m{WM_HSCROLL, MAKEWPARAM(static_cast<Word>(ScrollCode), static_cast<Word>(ScrollPos)),
             reinterpret_cast<LPARAM>(fHScrollBar->Handle()), 0};
  TCustomListBox::WndProc(m);
  ScrollPos = GetScrollPos(Handle(), SB_HORZ);
}

void TkvCustomInnerListBox::VScrollHandler(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  if (!fVScrollBar || !fVScrollBar->HandleAllocated() || !HandleAllocated()) return;
  if (ScrollCode == scLineUp || ScrollCode == scLineDown) {
    SetTopIndex(ScrollPos);
    return;
  }
  TMessage m{WM_VSCROLL, MAKEWPARAM(static_cast<Word>(ScrollCode), static_cast<Word>(ScrollPos)),
             reinterpret_cast<LPARAM>(fVScrollBar->Handle()), 0};
  TCustomListBox::WndProc(m);
  ScrollPos = GetScrollPos(Handle(), SB_VERT);
}

TRect TkvCustomInnerListBox::SizeGripRect() {
  if (!fHScrollBar || !fVScrollBar || !fHScrollBar->Visible() || !fVScrollBar->Visible()) return TRect();
  const TPoint topLeft(fVScrollBar->Left() - Left(), fHScrollBar->Top() - Top());
  return TRect(topLeft.X, topLeft.Y, topLeft.X + fVScrollBar->Width(), topLeft.Y + fHScrollBar->Height());
}

void TkvCustomInnerListBox::PaintSizeGrip(HDC DC, const TRect& R) {
  if (!DC || R.IsEmpty()) return;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnFace));
  ::FillRect(DC, R, brush);
  DeleteObject(brush);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void TkvCustomInnerListBox::DrawItemMessage(TMessage& Message) {
  auto* item = reinterpret_cast<TDrawItemStruct*>(Message.LParam);
  Message.Result = 1;
  if (!item) return;
  TCanvas* c = Canvas();
  const HDC previous = c->Handle();
  c->SetHandle(item->hDC);
  c->Font()->Assign(Font());
  c->Brush()->Assign(Brush());
  const int index = static_cast<int>(item->itemID);
  if (index >= 0 && (item->itemState & ODS_SELECTED)) {
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  }
  if (index < 0) {
    c->FillRect(item->rcItem);
  } else {
    TOwnerDrawState state;
    if (item->itemState & ODS_SELECTED) state.Include(odSelected);
    if (item->itemState & ODS_FOCUS) state.Include(odFocused);
    if (item->itemState & ODS_DISABLED) state.Include(odDisabled);
    if (item->itemState & ODS_GRAYED) state.Include(odGrayed);
    if (item->itemState & ODS_CHECKED) state.Include(odChecked);
    DrawItem(index, item->rcItem, state);
  }
  if ((item->itemState & ODS_FOCUS) && NeedsDefaultDraw()) c->DrawFocusRect(item->rcItem);
  c->SetHandle(previous);
}

void TkvCustomInnerListBox::LeftButtonDown(TMessage& Message) {
  if (!fOwnerContainer || DragMode() != dmAutomatic || fOwnerContainer->IsDesigning()) {
    TCustomListBox::WndProc(Message);
    return;
  }
  TWeakRef<TkvCustomInnerListBox> alive(this);
  TWeakRef<TkvContainer> container(fOwnerContainer);
  SetDragMode(dmManual);
  try {
    const TShiftState shift = KeysToShiftState(Message.WParam);
    const bool shiftOnly = shift.Contains(ssShift) && !shift.Contains(ssCtrl);
    const int item = ItemAtPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), true);
    if (MultiSelect() && !shiftOnly && item >= 0 && Selected(item)) {
      // A press on the selection drags all of it: the selection stays.
      if (!Focused() && CanFocus()) SetFocus();
      if (container) container->BeginDrag(false);
    } else {
      TCustomListBox::WndProc(Message);
      if (alive && container && !(MultiSelect() && (shift.Contains(ssCtrl) || shift.Contains(ssShift))))
        container->BeginDrag(false);
    }
  } catch (...) {
    if (alive) SetDragMode(dmAutomatic);
    throw;
  }
  if (alive) SetDragMode(dmAutomatic);
}

void TkvCustomInnerListBox::DefaultHandler(TMessage& Message) {
  if (fOwnerContainer && fOwnerContainer->InnerControlDefaultHandler(Message)) return;
  TCustomListBox::DefaultHandler(Message);
}

void TkvCustomInnerListBox::DestroyWindowHandle() {
  fRedrawLocked = false;
  TCustomListBox::DestroyWindowHandle();
}

void TkvCustomInnerListBox::WndProc(TMessage& Message) {
  if (fOwnerContainer && fOwnerContainer->ProcessNotifiedKeyDown(Message)) return;
  TWeakRef<TkvCustomInnerListBox> alive(this);
  const bool destroying = ComponentState().Contains(csDestroying);
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomListBox::WndProc(Message);
      if (fOwnerContainer) {
        Message.Result |= DLGC_WANTCHARS;
        if (GetKeyState(VK_CONTROL) >= 0)
          Message.Result |= DLGC_WANTARROWS;
        else
          Message.Result &= ~LRESULT(DLGC_WANTARROWS);
      }
      return;
    case WM_SETFOCUS:
      TCustomListBox::WndProc(Message);
      if (alive && fOwnerContainer && !fOwnerContainer->IsDestroying() && !destroying &&
          !(fOwnerContainer->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == fOwnerContainer->Handle()))
        fOwnerContainer->FocusChanged();
      return;
    case WM_KILLFOCUS:
      TCustomListBox::WndProc(Message);
      if (alive && fOwnerContainer && !fOwnerContainer->IsDestroying()) fOwnerContainer->FocusChanged();
      return;
    case WM_LBUTTONDOWN: LeftButtonDown(Message); return;
    case WM_NCCALCSIZE:
      TCustomListBox::WndProc(Message);
      if (alive && !fScrollBarsUpdating) UpdateContainerScrollBars();
      return;
    case WM_NCPAINT:
      TCustomListBox::WndProc(Message);
      if (alive && IsGetScrollBarInfoAvailable() && HandleAllocated()) {
        const TRect corner = SizeGripRect();
        if (!corner.IsEmpty()) {
          HDC dc = GetWindowDC(Handle());
          PaintSizeGrip(dc, corner);
          ReleaseDC(Handle(), dc);
        }
      }
      return;
    case WM_PRINT:
      if (Message.LParam & PRF_NONCLIENT) {
        Message.LParam &= ~LPARAM(PRF_NONCLIENT);
        PaintSizeGrip(reinterpret_cast<HDC>(Message.WParam), SizeGripRect());
      }
      DefaultHandler(Message);
      return;
    case WM_PRINTCLIENT: DefaultHandler(Message); return;
    case WM_SETREDRAW:
      DefaultHandler(Message);
      fRedrawLocked = Message.WParam == 0;
      if (!fRedrawLocked && !destroying) UpdateContainerScrollBars();
      return;
    case WM_WINDOWPOSCHANGED:
      TCustomListBox::WndProc(Message);
      if (!alive) return;
      if (HandleAllocated()) {
        const TRect corner = SizeGripRect();
        if (!corner.IsEmpty()) {
          HRGN region = CreateRectRgnIndirect(corner);
          SendMessage(Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
          DeleteObject(region);
        }
      }
      if (alive) UpdateContainerScrollBars();
      return;
    case CN_DRAWITEM: DrawItemMessage(Message); return;
    case CM_MOUSEENTER:
      TCustomListBox::WndProc(Message);
      if (alive) InnerMouseEnter(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    case CM_MOUSELEAVE:
      TCustomListBox::WndProc(Message);
      if (alive) InnerMouseLeave(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    default: break;
  }
  TCustomListBox::WndProc(Message);
  if (alive && ChangesScrollBars(Message)) UpdateContainerScrollBars();
}
