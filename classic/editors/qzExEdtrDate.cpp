// The date editor.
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
// Date editor
// ---------------------------------------------------------------------------

TqzInplaceDateEdit::TqzInplaceDateEdit(TComponent* AOwner) : TqzInplaceDropDownEdit(AOwner, StaticClass()) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetForwardKeysToPopup(false);
}

TqzInplaceDateEdit::~TqzInplaceDateEdit() = default;

void TqzInplaceDateEdit::DoDateValidateInput(const String& Text, TDateTime& Date, String& Message, bool& Error) {
  if (DateValidateHook) DateValidateHook(this, Text, Date, Message, Error);
}

void TqzInplaceDateEdit::GetDisplayText(String& Text) {
  TqzInplaceDropDownEdit::GetDisplayText(Text);
  if (HasMask() && Text == FormatIntoMask(EditMask(), String(), MaskBlankOf(EditMask()))) Text.clear();
}

void TqzInplaceDateEdit::RestoreActivationValue() {
  SetInternalChange(true);
  RestorePreviousValue();
  TDateTime date = NullDate;
  String text;
  GetDisplayText(text);
  fDate = TextToDate(text, date) ? date : NullDate;
  fTextChanged = false;
  SetInternalChange(false);
}

void TqzInplaceDateEdit::ValidateEdit() {
  if (GetModified()) {
    TDateTime date = fDateOnError == deToday ? DatePart(Now()) : NullDate;
    String text;
    GetDisplayText(text);
    bool error = false;
    // An emptied cell means no date, whatever becomes of unreadable text.
    if (text.empty()) {
      date = NullDate;
    } else {
      TDateTime read = 0;
      if (TextToDate(text, read)) {
        date = read;
      } else {
        error = true;
      }
    }
    if (error || fDateValidation) {
      String message = qzInvalidDateText();
      bool refuse = error && fDateValidation;
      // The hook hears of any unreadable text too, and may correct or refuse it.
      DoDateValidateInput(text, date, message, refuse);
      if (Closing()) {
        // The host closes the editor: a readable date the hook accepts is
        // kept; a refused or unreadable text brings the activation value back
        // as it was.
        if (refuse || (error && !fDateValidation)) {
          RestoreActivationValue();
          return;
        }
      } else if (refuse) {
        SetReEntering();
        if (HandleAllocated() && IsWindowVisible(Handle()) && CanFocus()) SetFocus();
        MessageBeep(0);
        throw Exception(message);
      }
    }
    SetDate(date);
    SetModified(true);
  }
  TqzInplaceDropDownEdit::ValidateEdit();
}

void TqzInplaceDateEdit::SetDateValue(TDateTime Value) {
  const TDateTime old = fDate;
  fDate = Value;
  const bool internal = InternalChange();
  SetInternalChange(true);
  SetValueText(DateToText(HasMask(), Value));
  SetInternalChange(internal);
  fTextChanged = false;
  if (!InternalChange() && old != fDate && fOnDateChange) fOnDateChange(this);
}

void TqzInplaceDateEdit::SetDate(TDateTime Value) {
  if (Value == fDate && !fTextChanged) return;
  if (ValueLock() || CanModify() || !Container()) SetDateValue(Value);
}

void TqzInplaceDateEdit::SetEditValue(const Variant& Value) {
  SetInternalChange(true);
  // Every value starts afresh: the date remembered at a drop-down belongs to
  // the record it was read from.
  fDateDropDown = NullDate;
  TDateTime date = NullDate;
  if (!VarIsNull(Value) && !VarIsEmpty(Value) && !(VarIsStr(Value) && VarToStr(Value).empty())) {
    try {
      date = VarToDateTime(Value);
    } catch (const EVariantError&) {
      if (!TextToDate(VarToStr(Value), date)) date = NullDate;
    }
  }
  SetDateValue(date);
  SetInternalChange(false);
}

void TqzInplaceDateEdit::GetEditValue(Variant& Value) {
  Value = fDate == NullDate ? Variant::Null() : VarFromDateTime(fDate);
}

void TqzInplaceDateEdit::Change() {
  if (InternalChange()) return;
  TqzInplaceDropDownEdit::Change();
  fTextChanged = true;
}

void TqzInplaceDateEdit::UpdateEditMask() {
  SetInternalChange(true);
  SetValueText(String());
  if (fUseEditMask) {
    SetEditMask(DateEditMask());
    SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvEditMask});
  } else {
    SetEditMask(String());
    SetStoredValues(StoredValues() - TqzEditStoredValues{qzsvEditMask});
  }
  SetInternalChange(false);
  SetDateValue(fDate);
}

void TqzInplaceDateEdit::SetUseEditMask(bool Value) {
  if (fUseEditMask == Value) return;
  fUseEditMask = Value;
  UpdateEditMask();
}

void TqzInplaceDateEdit::DropDown() {
  if ((fDateNavigator && fDateNavigator->HandleAllocated() && IsWindowVisible(fDateNavigator->Handle())) ||
      !IsEditable())
    return;
  if (!fDateNavigator) {
    fDateNavigator = std::make_unique<TqzGridDatePopup>(nullptr);
  } else if (fDateNavigator->HandleAllocated()) {
    // Made again when shown, with the metrics of the font it gets now.
    fDateNavigator->DestroyHandle();
  }
  TqzGridDatePopup* popup = fDateNavigator.get();
  popup->SetOwnerControl(this);
  SetActiveList(popup);
  DoDropDown();
  popup->SetPopupBorderStyle(GetEffectivePopupBorder());
  popup->SetShadow(Style()->Shadow());
  popup->Font()->Assign(Font());
  popup->SetShowTodayButton(fDateButtons.Contains(btnToday));
  popup->SetShowClearButton(fDateButtons.Contains(btnClear));
  popup->SetOnDateSelected(nullptr);
  TDateTime start = DatePart(Now());
  String text;
  GetDisplayText(text);
  if (!text.empty()) {
    TDateTime read = 0;
    if (TextToDate(text, read)) {
      start = read;
      fDateDropDown = read;
    }
  }
  if (fDateDropDown != NullDate) start = DatePart(fDateDropDown);
  popup->SetFirstDate(start);
  popup->SetSelStart(start);
  popup->SetOnDateSelected(TNotifyEvent(this, &TqzInplaceDateEdit::DatePicked));
  popup->UpdateSize();
  PlacePopup(popup, false);
  SetListVisible(true);
  popup->ShowPopup();
}

void TqzInplaceDateEdit::WndProc(TMessage& Message) {
  TqzInplaceDropDownEdit::WndProc(Message);
  if (Message.Msg == CM_WININICHANGE && Application && Application->UpdateFormatSettings()) {
    // The regional settings changed: the mask follows the short date format,
    // the calendar the first day of the week.
    SetFormatSettings(FormatSettingsFromLocale());
    ReadFirstDayOfWeek();
    UpdateEditMask();
  }
}

void TqzInplaceDateEdit::DatePicked(TObject*) {
  TDateTime date = fDateNavigator->GetSelStart();
  if (fSaveTime && date != NullDate && fDateDropDown != NullDate) {
    const TDateTime time = TimeOfDay(fDateDropDown);
    date = date < 0 ? date - time : date + time;
  }
  SetDate(date);
  SetModified(true);
}
