// The grid popup and its list: a drop-down of a view's cell, placed at the
// cell and telling it when it closes, and the list inside it, sized to its
// entries, hot-tracked, with check boxes on request, acting on a click,
// Enter or Space (unit kvGridCustomView).
#include <algorithm>

#include "foundation/kvControls.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridPopup)
IMPLEMENT_CLASS(TkvGridPopupListBox)

// ---------------------------------------------------------------------------
// The grid popup
// ---------------------------------------------------------------------------

TkvCustomGridPopup* TkvCustomGridPopupMeta::Create(TkvCustomGridView* AGridView) const {
  if (!fCreateForView) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreateForView(AGridView);
}

TkvCustomGridPopup::TkvCustomGridPopup(TkvCustomGridView* AGridView)
    : TkvCustomPopupWindow(AGridView->GetSite()), fGridView(AGridView) {
  SetColor(clWindow);
  SetModalMode(true);
  SetOwnerParent(AGridView->GetSite());
}

void TkvCustomGridPopup::SetPopupOwner(IkvCustomGridPopupOwner* AValue) {
  if (fPopupOwner == AValue) return;
  if (!AValue && Visible() && fPopupOwner && fPopupOwner->ClosePopupWhenNilOwner()) ClosePopup();
  fPopupOwner = AValue;
}

void TkvCustomGridPopup::ReleaseOwner(IkvCustomGridPopupOwner* AOwner, bool AClose) {
  if (fPopupOwner != AOwner) return;
  // Forgotten first: the closing tells no cell that is going.
  fPopupOwner = nullptr;
  if (AClose && Visible()) ClosePopup();
}

void TkvCustomGridPopup::GetOwnerBounds(TRect& R) {
  R = TRect();
  if (fPopupOwner) fPopupOwner->GetOwnerBounds(R);
}

int TkvCustomGridPopup::GetMinWidth() {
  TRect bounds;
  GetOwnerBounds(bounds);
  return bounds.Width() - GetHorzBordersWidth();
}

void TkvCustomGridPopup::InitPopup() {
  TkvCustomPopupWindow::InitPopup();
  SetBorderStyle(static_cast<TkvPopupBorderStyle>(fGridView->GetLookAndFeelPainter()->FilterClassicLook() ? 1 : 0));
  if (TkvCustomGrid* grid = fGridView->Grid()) Font()->Assign(grid->Font());
  TRect bounds;
  GetOwnerBounds(bounds);
  SetOwnerBounds(bounds);
}

void TkvCustomGridPopup::Popup() {
  // A control holding the mouse would keep the clicks meant for the popup.
  if (GetCapture()) ReleaseCapture();
  ShowPopup(FindNextControl(nullptr, true, true, false));
}

void TkvCustomGridPopup::Paint() {
  DrawFrame();
  TRect r;
  GetClientBounds(r);
  KvCanvas()->SetBrushColor(Color());
  KvCanvas()->FillRect(r);
}

void TkvCustomGridPopup::VisibleChanged() {
  TkvCustomPopupWindow::VisibleChanged();
  if (!Visible() && fPopupOwner) fPopupOwner->PopupClosed();
}

// ---------------------------------------------------------------------------
// The popup list
// ---------------------------------------------------------------------------

TkvGridPopupListBox::TkvGridPopupListBox(TkvCustomGridPopup* APopup) : TkvListBox(APopup), fPopup(APopup) {
  InitListBox();
  SetParent(APopup);
}

void TkvGridPopupListBox::InitListBox() {
  GetStyle()->LookAndFeel()->SetMaster(fPopup->GridView()->GetLookAndFeel());
  SetListStyle(lbOwnerDrawFixed);
  GetStyle()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  GetStyle()->SetHotTrack(false);
  GetStyle()->SetTransparentBorder(false);
  GetStyleFocused()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  GetStyleHot()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  SetParentFont(true);
}

void TkvGridPopupListBox::SetShowChecks(bool Value) {
  if (fShowChecks == Value) return;
  fShowChecks = Value;
  fCheckedIndexes.clear();
}

bool TkvGridPopupListBox::IsChecked(int AIndex) const {
  return std::find(fCheckedIndexes.begin(), fCheckedIndexes.end(), AIndex) != fCheckedIndexes.end();
}

void TkvGridPopupListBox::SetChecked(int AIndex, bool AValue) {
  const auto at = std::find(fCheckedIndexes.begin(), fCheckedIndexes.end(), AIndex);
  if ((at != fCheckedIndexes.end()) == AValue) return;
  if (AValue)
    fCheckedIndexes.push_back(AIndex);
  else
    fCheckedIndexes.erase(at);
  InvalidateItem(AIndex);
}

int TkvGridPopupListBox::CheckColumnWidth() { return GetPainter()->GetCheckGlyphSize().cx + 4; }

int TkvGridPopupListBox::CheckRowHeight() { return GetPainter()->GetCheckGlyphSize().cy + 4; }

bool TkvGridPopupListBox::ItemHasCheck(int AIndex) {
  return AIndex != -1 && GetShowChecks(AIndex) && IsCheckItem(AIndex);
}

void TkvGridPopupListBox::InvalidateItem(int AIndex) {
  TkvInnerListBox* inner = InnerListBox();
  if (AIndex < 0 || !inner->HandleAllocated()) return;
  const TRect r = inner->ItemRect(AIndex);
  ::InvalidateRect(inner->Handle(), &r, false);
}

void TkvGridPopupListBox::SetPressedItemIndex(int AValue) {
  if (fPressedItemIndex == AValue) return;
  InvalidateItem(fPressedItemIndex);
  fPressedItemIndex = AValue;
  InvalidateItem(fPressedItemIndex);
}

int TkvGridPopupListBox::CalcItemHeight() {
  TCanvas* canvas = InnerListBox()->Canvas();
  canvas->Font()->Assign(Font());
  int height = canvas->TextHeight("Qq") + 2 * fVertPadding;
  if (fShowChecks) height = std::max(height, CheckRowHeight());
  return height;
}

int TkvGridPopupListBox::GetVisibleItemCount(TStrings* AItems) {
  if (fMaxVisibleItemCount != 0 && AItems->Count() >= fMaxVisibleItemCount) return fMaxVisibleItemCount;
  return AItems->Count();
}

void TkvGridPopupListBox::AdjustSize(TStrings* AItems) {
  TStrings* items = AItems ? AItems : GetItems();
  TCanvas* canvas = InnerListBox()->Canvas();
  canvas->Font()->Assign(Font());
  SetItemHeight(CalcItemHeight());
  const int visible = GetVisibleItemCount(items);
  SetClientHeight(visible * GetItemHeight());
  int width = 0;
  for (int i = 0; i < items->Count(); ++i) width = std::max(width, canvas->TextWidth(items->Strings(i)));
  width += fLeftPadding + fRightPadding;
  if (fShowChecks) width += CheckColumnWidth();
  if (fMaxWidth != 0) width = std::min(width, fMaxWidth);
  if (visible < items->Count()) {
    TSize bars;
    GetSystemScrollBarSize(bars);
    width += bars.cx;
  }
  SetClientWidth(width);
  fMinWidth = fPopup->GetMinWidth();
  if (fMinWidth != 0 && Width() < fMinWidth) SetWidth(fMinWidth);
}

bool TkvGridPopupListBox::DoDrawItem(TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  TRect textRect = ARect, checkRect;
  if (GetShowChecks(AIndex)) {
    checkRect = ARect;
    checkRect.Right = checkRect.Left + CheckColumnWidth();
    textRect.Left = checkRect.Right;
    // A checked entry looks selected.
    if (IsCheckItem(AIndex) && IsChecked(AIndex)) {
      ACanvas->SetBrushColor(clHighlight);
      ACanvas->GetFont()->SetColor(clHighlightText);
    }
  }
  DrawItemText(ACanvas, AIndex, AState, textRect);
  if (ItemHasCheck(AIndex)) DrawCheck(ACanvas, AIndex, AState, checkRect);
  // The focused entry's frame is the inner list's own, drawn round ARect
  // after this (it inverts: a second one here would wipe it out).
  return true;
}

void TkvGridPopupListBox::DrawItemText(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState, TRect R) {
  ACanvas->FillRect(R);
  R.Left += fLeftPadding;
  ACanvas->DrawText(GetItems()->Strings(AIndex), R, kvtLeft | kvtVCenter | kvtSingleLine);
}

void TkvGridPopupListBox::DrawCheck(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState AState, const TRect& R) {
  const TSize glyph = GetPainter()->GetCheckGlyphSize();
  const int left = R.Left + (R.Width() - glyph.cx) / 2, top = R.Top + (R.Height() - glyph.cy) / 2;
  const TRect r(left, top, left + glyph.cx, top + glyph.cy);
  TkvButtonState state = kvbsNormal;
  if (AState.Contains(odFocused) && AState.Contains(odSelected))
    state = AIndex == fPressedItemIndex ? kvbsPressed : kvbsHot;
  GetPainter()->PaintCheckBox(ACanvas, r, state, IsChecked(AIndex));
}

void TkvGridPopupListBox::DoAction(int AIndex) {
  if (AIndex == -1) return;
  TWeakRef<TkvGridPopupListBox> alive(this);
  if (ItemHasCheck(AIndex))
    ToggleCheck(AIndex);
  else
    fPopup->ClosePopup();  // hidden before the handler runs
  if (!alive) return;
  if (auto handler = fOnAction) handler(this, AIndex);
}

void TkvGridPopupListBox::MouseMove(TShiftState Shift, int X, int Y) {
  const int index = ItemAtPos(TPoint(X, Y), true);
  if (GetItemIndex() != index) SetItemIndex(index);
  if (GetItemIndex() != fPressedItemIndex) SetPressedItemIndex(-1);
  TkvListBox::MouseMove(Shift, X, Y);
}

void TkvGridPopupListBox::MouseLeave(TControl* AControl) {
  TWeakRef<TkvGridPopupListBox> alive(this);
  TkvListBox::MouseLeave(AControl);
  if (!alive) return;
  SetItemIndex(-1);
  SetPressedItemIndex(-1);
}

void TkvGridPopupListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetPressedItemIndex(ItemAtPos(TPoint(X, Y), true));
  TkvListBox::MouseDown(Button, Shift, X, Y);
}

void TkvGridPopupListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvGridPopupListBox> alive(this);
  TkvListBox::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  // A check toggles only when pressed and released on itself; a plain entry
  // acts on release wherever the press was.
  const int index = ItemAtPos(TPoint(X, Y), true);
  if (!ItemHasCheck(index) || index == fPressedItemIndex) DoAction(index);
  if (alive) SetPressedItemIndex(-1);
}

void TkvGridPopupListBox::KeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvGridPopupListBox> alive(this);
  TkvListBox::KeyDown(Key, Shift);
  if (!alive) return;
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
      Key = 0;
      DoAction(GetItemIndex());
      break;
    case VK_ESCAPE:
      Key = 0;
      fPopup->ClosePopup();
      break;
    default: break;
  }
}
