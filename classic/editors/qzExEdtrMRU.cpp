// The MRU editor.
// One family of the extended classic editors: their interface is qzExEdtr.h,
// their shared resources and routines are in qzExEdtr.cpp.
#include "classic/editors/qzExEdtr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// MRU editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzMRUEditViewData)
IMPLEMENT_CLASS(TqzInplaceMRUEdit)

TClass TqzInplaceMRUEditMeta::GetViewDataClass() const { return TqzMRUEditViewData::StaticClass(); }

void TqzInplaceMRUEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  TqzInplaceDropDownEditMeta::FillButtonViewData(ViewData);
  auto* d = dynamic_cast<TqzMRUEditViewData*>(ViewData);
  if (!d || d->ButtonCount == 0 || !d->ShowEllipsis) return;
  TqzEditButtonRecord& dropDown = d->Buttons[0];
  TqzEditButtonRecord& ellipsis = d->Buttons[1];
  ellipsis = TqzEditButtonRecord();
  ellipsis.Index = 1;
  ellipsis.Kind = bkEllipsis;
  ellipsis.LeftAlignment = dropDown.LeftAlignment;
  ellipsis.Width = GetButtonWidth(d, ellipsis);
  if (d->ButtonGlyph) {
    ellipsis.Kind = bkGlyph;
    ellipsis.Glyph = d->ButtonGlyph;
    dropDown.Kind = bkDown;
    dropDown.Glyph = nullptr;
    dropDown.Width = GetButtonWidth(d, dropDown);
  }
  d->ButtonCount = 2;
}

TqzInplaceMRUEdit::TqzInplaceMRUEdit(TComponent* AOwner) : TqzInplacePickEdit(AOwner, StaticClass()) {
  SetImmediateDropDown(false);
}

TqzInplaceMRUEdit::~TqzInplaceMRUEdit() = default;

TqzEditViewData* TqzInplaceMRUEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplacePickEdit::CreateViewData(FromData);
  if (auto* mru = dynamic_cast<TqzMRUEditViewData*>(d)) mru->ShowEllipsis = fShowEllipsis;
  return d;
}

void TqzInplaceMRUEdit::DoButtonClick() {
  if (fOnButtonClick) fOnButtonClick(this);
}

void TqzInplaceMRUEdit::TrimItems() {
  if (fMaxItemCount <= 0) return;
  TStringList* items = Items();
  while (items->Count() > fMaxItemCount) items->Delete(items->Count() - 1);
}

void TqzInplaceMRUEdit::AddMRUItem(const String& S) {
  if (S.empty()) return;
  TStringList* items = Items();
  const int index = items->IndexOf(S);
  if (index < 0) {
    items->Insert(0, S);
    TrimItems();
  } else {
    items->Move(index, 0);
  }
}

void TqzInplaceMRUEdit::SetMaxItemCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (fMaxItemCount == Value) return;
  fMaxItemCount = Value;
  TrimItems();
}

void TqzInplaceMRUEdit::SetShowEllipsis(bool Value) {
  fShowEllipsis = Value;
  StyleChanged();
}

void TqzInplaceMRUEdit::PressButton(bool NoCapture, Integer Index) {
  TqzInplacePickEdit::PressButton(NoCapture, Index == 1 ? -1 : Index);
}

void TqzInplaceMRUEdit::ButtonReleased(Integer Index) {
  if (Index == 1) DoButtonClick();
}

void TqzInplaceMRUEdit::ValidateEdit() {
  TqzInplacePickEdit::ValidateEdit();
  if (!GetModified()) return;
  String value;
  GetValueText(value);
  AddMRUItem(value);
}

void TqzInplaceMRUEdit::KeyDown(Word& Key, TShiftState Shift) {
  TqzInplacePickEdit::KeyDown(Key, Shift);
  if (!fShowEllipsis || Key != VK_RETURN || Shift * TShiftState{ssShift, ssAlt, ssCtrl} != TShiftState{ssCtrl} ||
      !IsEditable())
    return;
  if (HandleAllocated()) {
    TMsg pending;
    PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
  }
  DoButtonClick();
}
