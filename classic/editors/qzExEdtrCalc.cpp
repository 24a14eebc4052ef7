// The calculator editor and its popup calculator.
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
// Calculator editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPopupCalculator)
IMPLEMENT_CLASS(TqzInplaceCalcEdit)

TqzPopupCalculator::TqzPopupCalculator(TComponent* AOwner) : TCustomqzCalculator(AOwner) {
  SetIsPopupControl(true);
}

void TqzPopupCalculator::CreateParams(TCreateParams& Params) {
  TCustomqzCalculator::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TqzPopupCalculator::GetDisplayText(String& S) {
  if (fEditor) {
    fEditor->GetValueText(S);
  } else {
    S.assign(1, '0');  // (a plain assignment of "0" trips a false -Wrestrict here)
  }
}

void TqzPopupCalculator::SetDisplayText(const String& S) {
  if (!fEditor || !fEditor->CanModify()) return;
  try {
    fEditor->SetValueText(S);
    fEditor->SetModified(true);
  } catch (...) {
    ClosePopup();
    throw;
  }
}

void TqzPopupCalculator::ClosePopup() {
  TCustomqzCalculator::ClosePopup();
  if (!fEditor) return;
  String text;
  fEditor->GetValueText(text);
  if (text == qzCalcErrorText) {
    fEditor->SetValueText("0");
    fEditor->SetModified(true);
  }
}

void TqzPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || Key == VK_F4) {
    ClosePopup();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN) {
    TCustomqzCalculator::KeyDown(Key, Shift);
    ClosePopup();
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    ClosePopup();
    Key = 0;
    return;
  }
  TCustomqzCalculator::KeyDown(Key, Shift);
}

void TqzPopupCalculator::KeyPress(WideChar& Key) {
  TCustomqzCalculator::KeyPress(Key);
  if (Key == '=' && fQuickClose) ClosePopup();
}

TqzInplaceCalcEdit::TqzInplaceCalcEdit(TComponent* AOwner) : TqzInplaceDropDownEdit(AOwner, StaticClass()) {
  // The keypad takes the focus and handles its own keys.
  SetForwardKeysToPopup(false);
}

TqzInplaceCalcEdit::~TqzInplaceCalcEdit() = default;

void TqzInplaceCalcEdit::DropDown() {
  if ((fPopupCalculator && fPopupCalculator->HandleAllocated() && IsWindowVisible(fPopupCalculator->Handle())) ||
      !IsEditable())
    return;
  if (!fPopupCalculator) {
    fPopupCalculator = std::make_unique<TqzPopupCalculator>(nullptr);
  } else if (fPopupCalculator->HandleAllocated()) {
    fPopupCalculator->DestroyHandle();
  }
  TqzPopupCalculator* popup = fPopupCalculator.get();
  popup->SetOwnerControl(this);
  SetActiveList(popup);
  DoDropDown();
  popup->SetPopupBorderStyle(GetEffectivePopupBorder());
  popup->SetShadow(Style()->Shadow());
  popup->SetUsedAsPopup(true);
  popup->SetQuickClose(fQuickClose);
  popup->SetEditor(this);
  popup->Font()->Assign(Font());
  popup->SetFocusRectVisible(false);
  popup->SetBeepOnError(fBeepOnError);
  popup->SetButtonStyle(fButtonStyle);
  popup->SetShowButtonFrame(fShowButtonFrame);
  popup->SetPrecision(fPrecision);
  // Laid out with its frame in place, so that the keypad fits its client area.
  popup->HandleNeeded();
  popup->UpdateLayout();
  PlacePopup(popup, false);
  SetListVisible(true);
  popup->ShowPopup();
}
