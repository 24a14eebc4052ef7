// The check list box over the own-drawn list box.
#include "platform/gui/CheckLst.h"

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCheckListBox)

namespace {
constexpr int kCheckSize = 13, kCheckMargin = 2;
constexpr int kCheckWidth = kCheckSize + 2 * kCheckMargin;
}  // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

TCheckListBox::TItemState& TCheckListBox::Item(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  if (fStates.size() < static_cast<size_t>(Count())) fStates.resize(static_cast<size_t>(Count()));
  return fStates[static_cast<size_t>(Index)];
}

TCheckBoxState TCheckListBox::State(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return static_cast<size_t>(Index) < fStates.size() ? fStates[static_cast<size_t>(Index)].state : cbUnchecked;
}

void TCheckListBox::SetState(int Index, TCheckBoxState v) {
  Item(Index).state = v;
  Invalidate();
}

bool TCheckListBox::ItemEnabled(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return static_cast<size_t>(Index) >= fStates.size() || fStates[static_cast<size_t>(Index)].enabled;
}

void TCheckListBox::SetItemEnabled(int Index, bool v) {
  Item(Index).enabled = v;
  Invalidate();
}

void TCheckListBox::SetFlat(bool v) {
  fFlat = v;
  Invalidate();
}

void TCheckListBox::ItemInserted(int Index) {
  TCustomListBox::ItemInserted(Index);
  if (static_cast<size_t>(Index) <= fStates.size()) fStates.insert(fStates.begin() + Index, TItemState());
}

void TCheckListBox::ItemDeleted(int Index) {
  TCustomListBox::ItemDeleted(Index);
  if (static_cast<size_t>(Index) < fStates.size()) fStates.erase(fStates.begin() + Index);
}

void TCheckListBox::ItemsCleared() {
  TCustomListBox::ItemsCleared();
  fStates.clear();
}

TRect TCheckListBox::CheckRect(int Index) const {
  const TRect r = ItemRect(Index);
  const int top = r.Top + (r.Height() - kCheckSize) / 2;
  return TRect(r.Left + kCheckMargin, top, r.Left + kCheckMargin + kCheckSize, top + kCheckSize);
}

void TCheckListBox::ClickCheck() {
  if (fOnClickCheck) fOnClickCheck(this);
}

void TCheckListBox::ToggleClickCheck(int Index) {
  if (Index < 0 || Index >= Count() || !ItemEnabled(Index)) return;
  TCheckBoxState s = State(Index);
  switch (s) {
    case cbUnchecked: s = cbChecked; break;
    case cbChecked: s = fAllowGrayed ? cbGrayed : cbUnchecked; break;
    case cbGrayed: s = cbUnchecked; break;
  }
  SetState(Index, s);
  ClickCheck();
}

TOwnerDrawState TCheckListBox::ItemState(int Index) {
  TOwnerDrawState s = TCustomListBox::ItemState(Index);
  if (!ItemEnabled(Index)) s.Include(odDisabled);
  if (State(Index) == cbChecked) s.Include(odChecked);
  if (State(Index) == cbGrayed) s.Include(odGrayed);
  return s;
}

void TCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TRect box = CheckRect(Index);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(TRect(Rect.Left, Rect.Top, Rect.Left + kCheckWidth, Rect.Bottom));
  UINT flags = DFCS_BUTTONCHECK;
  if (this->State(Index) == cbChecked) flags |= DFCS_CHECKED;
  if (this->State(Index) == cbGrayed) flags = DFCS_BUTTON3STATE | DFCS_CHECKED;
  if (fFlat) flags |= DFCS_FLAT;
  if (!ItemEnabled(Index) || !Enabled()) flags |= DFCS_INACTIVE;
  DrawFrameControl(Canvas()->Handle(), box, DFC_BUTTON, flags);
  Rect.Left += kCheckWidth;
  TCustomListBox::DrawItem(Index, Rect, State);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int i = ItemAtPos(TPoint(X, Y), true);
  if (i >= 0 && X >= ItemRect(i).Left && X < ItemRect(i).Left + kCheckWidth) ToggleClickCheck(i);
}

void TCheckListBox::KeyPress(WideChar& Key) {
  if (Key == u' ') {
    ToggleClickCheck(ItemIndex());
    Key = 0;
    return;
  }
  TCustomListBox::KeyPress(Key);
}
