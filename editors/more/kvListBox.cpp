// The list box control and its inner list box: construction with the data
// binding, the value as the selected item's text, read-only refusals of
// clicks, keys and characters, the exit that stores the value, the list box
// messages handed to the inner list box, and the height snapped to whole rows.
#include "editors/more/kvListBox.h"

#include "foundation/kvControls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvInnerListBox)
IMPLEMENT_CLASS(TkvListBox)

// ---------------------------------------------------------------------------
// TkvInnerListBox
// ---------------------------------------------------------------------------

TkvInnerListBox::TkvInnerListBox(TComponent* AOwner) : TkvCustomInnerListBox(AOwner) {}

TkvListBox* TkvInnerListBox::OwnerListBox() const { return dynamic_cast<TkvListBox*>(Owner()); }

bool TkvInnerListBox::MayModify() const {
  TkvListBox* owner = OwnerListBox();
  return !owner || owner->DataBinding()->Modify();
}

bool TkvInnerListBox::CanFocus() {
  TkvListBox* owner = OwnerListBox();
  return owner ? owner->CanFocusNow() : TkvCustomInnerListBox::CanFocus();
}

bool TkvInnerListBox::ExecuteAction(TBasicAction* Action) {
  if (TkvCustomInnerListBox::ExecuteAction(Action)) return true;
  TkvListBox* owner = OwnerListBox();
  return owner && owner->DataBinding()->ExecuteAction(Action);
}

bool TkvInnerListBox::UpdateAction(TBasicAction* Action) {
  if (TkvCustomInnerListBox::UpdateAction(Action)) return true;
  TkvListBox* owner = OwnerListBox();
  return owner && owner->DataBinding()->UpdateAction(Action);
}

void TkvInnerListBox::CreateWindowHandle(const TCreateParams& Params) {
  TkvCustomInnerListBox::CreateWindowHandle(Params);
  UpdateContainerScrollBars();
}

void TkvInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TkvListBox* owner = OwnerListBox();
  if (owner && owner->DoDrawItem(KvCanvas(), Index, Rect, State)) return;
  TkvCustomInnerListBox::DrawItem(Index, Rect, State);
}

void TkvInnerListBox::MeasureItem(int Index, int& Height) {
  TkvListBox* owner = OwnerListBox();
  if (owner && owner->OnMeasureItem()) {
    owner->OnMeasureItem()(owner, Index, Height);
    return;
  }
  TkvCustomInnerListBox::MeasureItem(Index, Height);
}

void TkvInnerListBox::Click() {
  if (MayModify()) TkvCustomInnerListBox::Click();
}

void TkvInnerListBox::WndProc(TMessage& Message) {
  if (Message.Msg != WM_LBUTTONDOWN || MayModify()) {
    TkvCustomInnerListBox::WndProc(Message);
    return;
  }
  // A read-only list takes the focus and tells of the press, but its
  // selection stays: the platform list's own press handling is not run.
  TWeakRef<TkvInnerListBox> alive(this);
  if (!Focused() && CanFocus()) SetFocus();
  if (!alive) return;
  const TShiftState shift = KeysToShiftState(Message.WParam);
  const int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  TCustomControl::MouseDown(mbLeft, shift, x, y);
  TkvListBox* owner = OwnerListBox();
  if (!alive || !owner) return;
  TWeakRef<TkvContainer> container(owner);
  owner->SetInnerControlMouseDown(true);
  try {
    owner->MouseDown(mbLeft, shift, x + Left(), y + Top());
  } catch (...) {
    if (container) owner->SetInnerControlMouseDown(false);
    throw;
  }
  if (container) owner->SetInnerControlMouseDown(false);
}

// ---------------------------------------------------------------------------
// TkvListBox
// ---------------------------------------------------------------------------

TkvListBox::TkvListBox(TComponent* AOwner)
    : TkvListBox(AOwner, TkvDataBinding::StaticClass(), TkvInnerListBox::StaticClass()) {}

TkvListBox::TkvListBox(TComponent* AOwner, TkvCustomDataBindingClass ADataBindingClass,
                       TComponentClass AInnerListBoxClass)
    : TkvContainer(AOwner) {
  fDataBinding.reset(ADataBindingClass->Create(this, this));
  fDataBinding->SetOnDataChange(TkvDataBindingNotifyEvent(this, &TkvListBox::BindingDataChanged));
  fDataBinding->SetOnDataSetChange(TkvDataBindingNotifyEvent(this, &TkvListBox::BindingDataSetChanged));
  fDataBinding->SetOnUpdateData(TkvDataBindingNotifyEvent(this, &TkvListBox::BindingUpdateData));
  fInnerListBox = static_cast<TkvInnerListBox*>(AInnerListBoxClass->Create(this));
  fInnerListBox->SetBorderStyle(bsNone);
  fInnerListBox->SetParent(this);
  fInnerListBox->SetOwnerContainer(this);
  SetInnerControl(fInnerListBox);
  fDataBinding->SetVisualControl(fInnerListBox);
  fInnerListBox->LookAndFeel()->SetMaster(GetStyle()->LookAndFeel());
  SetBounds(Left(), Top(), 121, 97);
}

TkvListBox::~TkvListBox() {
  SetInnerControl(nullptr);
  TkvInnerListBox* inner = fInnerListBox;
  fInnerListBox = nullptr;
  delete inner;
  fDataBinding.reset();
}

TkvCustomDataBindingClass TkvListBox::GetDataBindingClass() const { return fDataBinding->ClassType(); }

TComponentClass TkvListBox::GetInnerListBoxClass() const { return fInnerListBox->ClassType(); }

bool TkvListBox::DoDrawItem(TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (!fOnDrawItem) return false;
  fOnDrawItem(this, ACanvas, AIndex, ARect, AState);
  return true;
}

void TkvListBox::SetItems(const TStrings* Value) {
  fInnerListBox->SetItems(Value);
  DataChange();
}

void TkvListBox::SetItemHeight(Integer Value) {
  fInnerListBox->SetItemHeight(Value);
  if (IntegralHeightApplies()) AdjustInnerControlBounds();
}

void TkvListBox::SetListStyle(TListBoxStyle Value) {
  fInnerListBox->SetStyle(Value);
  if (IntegralHeightApplies()) AdjustInnerControlBounds();
}

void TkvListBox::SetColumns(Integer Value) {
  fInnerListBox->SetColumns(Value);
  fInnerListBox->UpdateContainerScrollBars();
}

void TkvListBox::SetIntegralHeight(bool Value) {
  if (fIntegralHeight == Value) return;
  fIntegralHeight = Value;
  AdjustInnerControlBounds();
}

Integer TkvListBox::ItemAtPos(const TPoint& P, bool AExisting) const {
  return fInnerListBox->ItemAtPos(TPoint(P.X - fInnerListBox->Left(), P.Y - fInnerListBox->Top()), AExisting);
}

void TkvListBox::ItemRect(Integer AIndex, TRect& R) const {
  R = fInnerListBox->ItemRect(AIndex);
  OffsetRect(R, fInnerListBox->Left(), fInnerListBox->Top());
}

// ---------------------------------------------------------------------------
// The value through the binding
// ---------------------------------------------------------------------------

void TkvListBox::BindingDataChanged(TObject*, TObject*) { DataChange(); }
void TkvListBox::BindingDataSetChanged(TObject*, TObject*) { DataSetChange(); }
void TkvListBox::BindingUpdateData(TObject*, TObject*) { UpdateData(); }

void TkvListBox::DataChange() {
  if (!fInnerListBox) return;
  if (!fDataBinding->IsDataAvailable()) {
    fInnerListBox->SetItemIndex(-1);
    return;
  }
  const String text = VarToStr(fDataBinding->GetStoredValue(1, Focused()));
  fInnerListBox->SetItemIndex(fInnerListBox->Items()->IndexOf(text));
}

void TkvListBox::UpdateData() {
  const int index = fInnerListBox->ItemIndex();
  fDataBinding->SetStoredValue(1, index >= 0 ? Variant(fInnerListBox->Items()->Strings(index)) : Variant(String()));
}

// ---------------------------------------------------------------------------
// Input and focus
// ---------------------------------------------------------------------------

void TkvListBox::KeyDown(Word& Key, TShiftState Shift) {
  TkvContainer::KeyDown(Key, Shift);
  if (Key >= VK_PRIOR && Key <= VK_DOWN && !fDataBinding->Modify()) Key = 0;
}

void TkvListBox::KeyPress(WideChar& Key) {
  TkvContainer::KeyPress(Key);
  if (Key >= 32 && !fDataBinding->Modify()) Key = 0;
  if (Key == VK_ESCAPE) fDataBinding->Reset();
}

void TkvListBox::DoExit() {
  if (IsDestroying() || fExiting) return;
  struct TExitScope {
    bool& Flag;
    ~TExitScope() { Flag = false; }
  } scope{fExiting = true};
  try {
    fDataBinding->UpdateDataOnExit();
  } catch (...) {
    SetFocus();
    throw;
  }
  TkvContainer::DoExit();
}

bool TkvListBox::ExecuteAction(TBasicAction* Action) {
  return TkvContainer::ExecuteAction(Action) || fDataBinding->ExecuteAction(Action);
}

bool TkvListBox::UpdateAction(TBasicAction* Action) {
  return TkvContainer::UpdateAction(Action) || fDataBinding->UpdateAction(Action);
}

bool TkvListBox::IsOwnScrollPart(TControl* AControl) {
  if (TkvContainer::IsOwnScrollPart(AControl) || !fInnerListBox) return true;
  return AControl && (AControl == fInnerListBox->HScrollBar() || AControl == fInnerListBox->VScrollBar());
}

void TkvListBox::FontChanged() {
  TkvContainer::FontChanged();
  AdjustInnerControlBounds();
  if (fInnerListBox) RecreateControlWnd(fInnerListBox);
}

void TkvListBox::WndProc(TMessage& Message) {
  if (fInnerListBox && Message.Msg >= LB_ADDSTRING && Message.Msg <= 0x1B0) {
    Message.Result = fInnerListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TWeakRef<TkvListBox> alive(this);
  TkvContainer::WndProc(Message);
  if (alive && fInnerListBox && Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE)
    fInnerListBox->UpdateContainerScrollBars();
}

// ---------------------------------------------------------------------------
// Integral height
// ---------------------------------------------------------------------------

bool TkvListBox::IntegralHeightApplies() const {
  return fIntegralHeight && !ComponentState().Contains(csLoading) && Align() != alLeft && Align() != alRight &&
         Align() != alClient;
}

Integer TkvListBox::RowHeight(Integer AIndex) {
  switch (fInnerListBox->Style()) {
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw: return fInnerListBox->ItemHeight();
    case lbOwnerDrawVariable: {
      int height = fInnerListBox->ItemHeight();
      if (AIndex < fInnerListBox->Count()) fInnerListBox->MeasureItem(AIndex, height);
      return height;
    }
    default:
      KvCanvas()->GetFont()->Assign(Font());
      return KvCanvas()->TextHeight("Wg");
  }
}

Integer TkvListBox::SnappedHeight(Integer AHeight) {
  TRect border;
  GetBorderExtent(border);
  TSize bars;
  GetSystemScrollBarSize(bars);
  const Integer neededWidth = fInnerListBox->ScrollWidth() > 0 ? fInnerListBox->ScrollWidth() + 4 : 0;
  const Integer count = fInnerListBox->Count();
  Integer sum = border.Top + border.Bottom;
  Integer previous = -1;
  for (Integer i = 0;; ++i) {
    sum += std::max(1, RowHeight(i));
    Integer available = Width() - border.Left - border.Right;
    if (count > i + 1) available -= bars.cx;
    const Integer candidate = sum + (available < neededWidth ? bars.cy : 0);
    if (candidate == AHeight) return candidate;
    if (candidate > AHeight) return previous >= 0 ? previous : candidate;
    previous = candidate;
  }
}

bool TkvListBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (fInnerListBox && IntegralHeightApplies()) NewHeight = SnappedHeight(NewHeight);
  return TkvContainer::CanResize(NewWidth, NewHeight);
}

void TkvListBox::AdjustInnerControlBounds() {
  if (!fInnerListBox) return;
  if (IntegralHeightApplies()) {
    const Integer height = SnappedHeight(Height());
    if (height != Height()) SetHeight(height);
  }
  const TRect before = fInnerListBox->BoundsRect();
  TkvContainer::AdjustInnerControlBounds();
  if (fInnerListBox->HandleAllocated() && !(fInnerListBox->BoundsRect() == before))
    RemovePendingMessages(fInnerListBox->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, true);
}
