// An inner edit for the tests of the edit control: a platform edit that offers
// the editor's inner edit interface and hands its keys to the editor first, as
// the text editors' inner edit does.
#pragma once

#include "editors/kvEdit.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Variants.h"

class TTestInnerEdit : public TEdit, public IkvCustomInnerEdit {
  DECLARE_CLASS(TTestInnerEdit, TEdit)
 public:
  explicit TTestInnerEdit(TComponent* AOwner) : TEdit(AOwner) {
    if (auto* edit = dynamic_cast<TkvCustomEdit*>(AOwner)) PendingWhileMade = edit->IsPendingInnerEdit();
  }
  // What the owner answered to IsPendingInnerEdit while this was made.
  bool PendingWhileMade = false;

  TWinControl* GetInnerControl() override { return this; }
  TkvContainer* GetContainer() override { return dynamic_cast<TkvContainer*>(Owner()); }
  LRESULT CallDefaultWindowProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) override {
    return CallWindowProc(fDefWndProc, Handle(), AMsg, AWParam, ALParam);
  }
  Variant GetValue() override { return Variant(Text()); }
  TNotifyEvent GetOnChange() override { return OnChange(); }
  bool GetReadOnly() override { return ReadOnly(); }
  void LockBounds(bool) override {}
  void FocusKeepingSelection() override { SetFocus(); }
  void SetValue(const Variant& AValue) override { SetText(VarToStr(AValue)); }
  void SetParentControl(TWinControl* AParent) override { SetParent(AParent); }
  void SetOnChange(TNotifyEvent AValue) override { TEdit::SetOnChange(std::move(AValue)); }
  void SetReadOnly(bool AValue) override { TEdit::SetReadOnly(AValue); }

  void KeyDown(Word& Key, TShiftState Shift) override {
    if (TkvCustomEdit* edit = Editor()) edit->KeyDown(Key, Shift);
    if (Key != 0) TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(WideChar& Key) override {
    if (TkvCustomEdit* edit = Editor()) edit->KeyPress(Key);
    if (Key != 0) TEdit::KeyPress(Key);
  }

 private:
  TkvCustomEdit* Editor() { return dynamic_cast<TkvCustomEdit*>(Owner()); }
};
inline IMPLEMENT_CLASS(TTestInnerEdit)
