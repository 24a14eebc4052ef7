// The editor the list and tree views put over a label while it is edited:
// Enter keeps the text, Escape drops it, leaving the editor keeps it.
#pragma once

#include <functional>

#include "platform/gui/StdCtrls.h"

class TInplaceLabelEdit final : public TEdit {
 public:
  // Done(Accept) runs once, when the edit ends.
  TInplaceLabelEdit(TWinControl* Host, std::function<void(bool Accept)> Done) : TEdit(nullptr), fDone(std::move(Done)) {
    SetParent(Host);
  }
  void Finish(bool Accept) {
    if (fFinished) return;
    fFinished = true;
    auto done = fDone;
    if (done) done(Accept);
  }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
      return;
    }
    TEdit::WndProc(Message);
  }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      const bool accept = Key == VK_RETURN;
      Key = 0;
      Finish(accept);
      return;
    }
    TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(WideChar& Key) override {
    if (Key == '\r' || Key == 27) {
      Key = 0;
      return;
    }
    TEdit::KeyPress(Key);
  }
  void DoExit() override {
    TEdit::DoExit();
    Finish(true);
  }

 private:
  std::function<void(bool)> fDone;
  bool fFinished = false;
};
