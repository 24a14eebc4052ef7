// What test editor kinds are made of: a layout with a line of content (so
// that a stand-alone editor sizes itself as a one-line editor does), and an
// inner edit: a platform edit that offers the editor's inner edit interface
// and hands its keys to the editor first, as the text editors' inner edit does.
#pragma once

#include "editors/kvEdit.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Variants.h"

// Content one text line high.
class TLineViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TLineViewData, TkvCustomEditViewData)
 public:
  static constexpr Integer LineHeight = 16;
  using TkvCustomEditViewData::TkvCustomEditViewData;
  TSize GetEditContentSize(TkvCanvas*, const Variant&, const TkvEditSizeRequest&) override {
    return TSize(0, LineHeight);
  }
};
inline IMPLEMENT_CLASS(TLineViewData)

// Properties of a test kind laid out as one line.
class TLineEditProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TLineEditProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
  TkvCustomEditViewDataClass GetViewDataClass() const override { return TLineViewData::StaticClass(); }
};
inline IMPLEMENT_CLASS(TLineEditProperties)

class TTestInnerEdit : public TEdit, public IkvCustomInnerEdit {
  DECLARE_CLASS(TTestInnerEdit, TEdit)
 public:
  explicit TTestInnerEdit(TComponent* AOwner) : TEdit(AOwner) {
    SetBorderStyle(bsNone);  // the editor draws the frame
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
