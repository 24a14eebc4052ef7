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
  // Shows the editor over Bounds with Text selected, focused when Focus is set.
  void Begin(const TRect& Bounds, const String& Text, bool Focus) {
    SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    SetText(Text);
    SelectAll();
    if (Focus) SetFocus();
  }
  // Ends the edit and hands the focus back to the host; the editor may be the
  // caller, so it is parked in Garbage (freeing the one parked before) until
  // the next edit or the host goes. Answers the text typed.
  String Retire(bool Accept, TWinControl* Host, TInplaceLabelEdit*& Garbage) {
    String text = Text();
    Finish(Accept);
    SetVisible(false);
    if (Host->CanFocus() && !Host->ComponentState().Contains(csDestroying)) Host->SetFocus();
    SetParent(nullptr);
    delete Garbage;
    Garbage = this;
    return text;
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
