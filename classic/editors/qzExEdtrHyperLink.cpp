// The hyperlink editor.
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
// Hyperlink editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzHyperLinkEditViewData)
IMPLEMENT_CLASS(TqzInplaceHyperLinkEdit)

TClass TqzInplaceHyperLinkEditMeta::GetViewDataClass() const { return TqzHyperLinkEditViewData::StaticClass(); }

TCursor TqzInplaceHyperLinkEditMeta::GetCursorForViewData(TPoint P, TqzEditViewData* ViewData) const {
  if (auto* d = dynamic_cast<TqzHyperLinkEditViewData*>(ViewData); d && d->HandCursor) return crqzHandPoint;
  return TqzInplaceTextEditMeta::GetCursorForViewData(P, ViewData);
}

TqzInplaceHyperLinkEdit::TqzInplaceHyperLinkEdit(TComponent* AOwner) : TqzInplaceTextEdit(AOwner, StaticClass(), false) {
  SetAutoSelect(false);
}

TqzInplaceHyperLinkEdit::~TqzInplaceHyperLinkEdit() = default;

TFont* TqzInplaceHyperLinkEdit::GetLinkFont() {
  if (!fLinkFont) {
    fLinkFont = std::make_unique<TFont>();
    Perform(CM_FONTCHANGED);
  }
  return fLinkFont.get();
}

void TqzInplaceHyperLinkEdit::SetLinkColor(TColor Value) {
  if (fLinkColor == Value) return;
  fLinkColor = Value;
  Perform(CM_FONTCHANGED);
  Invalidate();
}

bool TqzInplaceHyperLinkEdit::OpensOnClick() { return fSingleClick || ClassType()->IsInplace() || !IsEditable(); }

TqzEditViewData* TqzInplaceHyperLinkEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceTextEdit::CreateViewData(FromData);
  if (auto* link = dynamic_cast<TqzHyperLinkEditViewData*>(d)) link->HandCursor = OpensOnClick();
  TFont* font = GetLinkFont();
  d->FontColor = ColorToRGB(font->Color());
  d->FontHandle = font->Handle();
  return d;
}

void TqzInplaceHyperLinkEdit::StartLink() {
  if (StartClickHook) {
    StartClickHook(this);
    return;
  }
  // Blanks around a link belong to no target; a target that may not be
  // opened is not refused in silence.
  const String target = Trim(Text());
  if (target.empty()) return;
  if (!ShellOpen(target)) MessageBeep(0);
}

void TqzInplaceHyperLinkEdit::ActivateByClick() {
  TqzInplaceTextEdit::ActivateByClick();
  if (!fSingleClick) return;
  if (HandleAllocated()) UpdateWindow(Handle());
  StartLink();
}

void TqzInplaceHyperLinkEdit::SelectAll() {
  if (!ClassType()->IsInplace()) TqzInplaceTextEdit::SelectAll();
}

void TqzInplaceHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (ShortCut(Key, Shift) == fStartKey) {
    if (HandleAllocated()) {
      TMsg pending;
      PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    Key = 0;
    StartLink();
    return;
  }
  TqzInplaceTextEdit::KeyDown(Key, Shift);
}

void TqzInplaceHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqzInplaceTextEdit::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (std::exchange(fSkipRelease, false)) return;
  fReleaseStarted = PtInRect(ClientRect(), TPoint(X, Y)) && OpensOnClick();
  if (fReleaseStarted) StartLink();
}

void TqzInplaceHyperLinkEdit::ApplyWindowFormat() {
  if (!HandleAllocated()) return;
  TCharFormat2 format;
  format.dwMask = CFM_COLOR | CFM_UNDERLINE;
  format.dwEffects = CFE_UNDERLINE;
  if (fLinkColor == clWindowText || fLinkColor == clDefault) {
    format.dwEffects |= CFE_AUTOCOLOR;
  } else {
    format.crTextColor = ColorToRGB(fLinkColor);
  }
  Perform(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void TqzInplaceHyperLinkEdit::CreateHandleDone() {
  TqzInplaceTextEdit::CreateHandleDone();
  ApplyWindowFormat();
}

void TqzInplaceHyperLinkEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      TqzInplaceTextEdit::WndProc(Message);
      if (fLinkFont) {
        fLinkFont->Assign(Font());
        fLinkFont->SetStyle(fLinkFont->Style() + TFontStyles{fsUnderline});
        fLinkFont->SetColor(fLinkColor);
      }
      // The window's font changes here: its text takes the link's look with it.
      ApplyWindowFormat();
      return;
    case WM_SETFONT:
      TqzInplaceTextEdit::WndProc(Message);
      ApplyWindowFormat();
      return;
    case WM_LBUTTONDBLCLK:
      TqzInplaceTextEdit::WndProc(Message);
      fSkipRelease = true;
      if (!std::exchange(fReleaseStarted, false)) StartLink();
      return;
    default:
      break;
  }
  TqzInplaceTextEdit::WndProc(Message);
}
