// The button editor.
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
// Button editor
// ---------------------------------------------------------------------------

TClass TqzInplaceButtonEditMeta::GetViewDataClass() const { return TqzButtonEditViewData::StaticClass(); }

void TqzInplaceButtonEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  TqzInplaceDropDownEditMeta::FillButtonViewData(ViewData);
  auto* d = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  if (!d || !d->EditButtons || d->HideButtons) return;
  d->Buttons.fill(TqzEditButtonRecord());
  d->ButtonCount = 0;
  for (Integer n = 0; n < d->EditButtons->VisibleCount() && n < qzMaxViewButtons; ++n) {
    TqzEditButton* button = d->EditButtons->VisibleItem(n);
    TqzEditButtonRecord& r = d->Buttons[size_t(n)];
    r.Glyph = button->Glyph();
    r.Index = n;
    r.Kind = button->Kind();
    r.LeftAlignment = button->LeftAlignment();
    r.Width = button->Width() != 0 ? button->Width() : GetButtonWidth(d, r);
    d->ButtonCount = n + 1;
  }
}

void TqzInplaceButtonEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const {
  // The buttons of a buttons-only editor fill the content the base layout leaves.
  TqzInplaceTextEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  const Integer contentWidth = Info.ContentRect.Width();
  TqzInplaceDropDownEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  auto* d = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  if (!d || !d->ButtonOnly) return;
  Integer total = 0;
  for (Integer i = 0; i < d->ButtonCount; ++i) total += d->Buttons[size_t(i)].Width;
  if (d->ButtonCount > 0 && total < contentWidth) d->Buttons[size_t(d->ButtonCount - 1)].Width += contentWidth - total;
  Info.ContentRect.Right = Info.ContentRect.Left;
}

bool TqzInplaceButtonEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow,
                                           TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  const bool noTextBox = d && d->HideEditCursor;
  return TqzInplaceDropDownEditMeta::DrawContent(DC, Rect, OwnWindow && !noTextBox, ViewData);
}

TqzInplaceEditButtons::TqzInplaceEditButtons(TqzInplaceButtonEdit* Editor)
    : TqzEditButtons(Editor, TqzEditButton::StaticClass()), fEditor(Editor) {}

void TqzInplaceEditButtons::Update(TCollectionItem* Item) {
  TqzEditButtons::Update(Item);
  if (fEditor && !fEditor->ComponentState().Contains(csDestroying)) fEditor->StyleChanged();
}

TqzInplaceButtonEdit::TqzInplaceButtonEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()), fButtons(std::make_unique<TqzInplaceEditButtons>(this)) {
  fButtons->Add();
}

TqzInplaceButtonEdit::~TqzInplaceButtonEdit() {
  // The buttons are freed after this body: the editor no longer restyles then.
  Destroying();
}

void TqzInplaceButtonEdit::SetViewStyle(Byte Value) {
  if (fViewStyle == Value) return;
  fViewStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceButtonEdit::DefineProperties(TFiler* Filer) {
  TqzInplaceDropDownEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      "Buttons", [this](TReader* r) { r->ReadCollection(fButtons.get()); },
      [this](TWriter* w) { w->WriteCollection(fButtons.get()); }, fButtons->Count() > 0);
  Filer->DefineProperty(
      "ClickKey", [this](TReader* r) { fClickKey = static_cast<TShortCut>(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fClickKey); }, fClickKey != 16397);
  Filer->DefineProperty(
      "ExistButtons", [this](TReader* r) { fExistButtons = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fButtons->Count() > 0); }, true);
  Filer->DefineProperty(
      "ViewStyle", [this](TReader* r) { SetViewStyle(static_cast<Byte>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fViewStyle); }, fViewStyle != 0);
}

void TqzInplaceButtonEdit::Loaded() {
  if (!fExistButtons) fButtons->Clear();
  fExistButtons = true;
  TqzInplaceDropDownEdit::Loaded();
}

void TqzInplaceButtonEdit::WndProc(TMessage& Message) {
  TqzInplaceDropDownEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE && Container()) Message.Result |= DLGC_WANTARROWS;
}

TqzEditViewData* TqzInplaceButtonEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzButtonEditViewData*>(TqzInplaceDropDownEdit::CreateViewData(FromData));
  d->EditButtons = fButtons.get();
  d->ButtonOnly = fViewStyle == 2 && fButtons->Count() > 0;
  d->HideEditCursor = !IsTextEditor();
  return d;
}

void TqzInplaceButtonEdit::ButtonReleased(Integer Index) {
  if (fOnButtonClick && Index < fButtons->VisibleCount())
    fOnButtonClick(this, fButtons->VisibleIndexToIndex(Index));
  DoDropDown();
}

void TqzInplaceButtonEdit::ClickDefaultButton() {
  for (Integer n = 0; n < fButtons->VisibleCount(); ++n) {
    if (fButtons->VisibleItem(n)->Default()) {
      ButtonReleased(n);
      return;
    }
  }
}

void TqzInplaceButtonEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (fViewStyle != 0 && (Key == VK_LEFT || Key == VK_RIGHT)) SelectAdjacentColumn(Key == VK_LEFT);
  if (fButtons->Count() > 0 && ShortCut(Key, Shift) == fClickKey) {
    if (HandleAllocated()) {
      TMsg pending;
      PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    ClickDefaultButton();
    Key = 0;
    return;
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}
