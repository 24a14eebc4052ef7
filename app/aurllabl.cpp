// The link label.
#include "app/aurllabl.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TAutoURLLabel)

namespace {
HCURSOR gOwnCursor = nullptr;
}

TAutoURLLabel::TAutoURLLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  Font()->SetColor(clBlue);
  Font()->SetStyle(TFontStyles{fsUnderline});
  SetWidth(100);
}

void TAutoURLLabel::SetURL(const String& Value) {
  fURL = Value;
  Invalidate();
}

void TAutoURLLabel::Dispatch(TMessage& Message) {
  TCustomLabel::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED) CMTextChanged();
}

void TAutoURLLabel::CMTextChanged() {
  const String caption = Caption();
  if (fURL.empty() || fURL == fLastCaption) fURL = caption;
  fLastCaption = caption;
  Invalidate();
}

void TAutoURLLabel::DblClick() {
  TCustomLabel::DblClick();
  // The link goes to the desktop's handler as one argument; a refused or
  // failed target is not reported.
  if (!Caption().empty()) ShellOpen(fURL);
}

void TAutoURLLabel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomLabel::MouseMove(Shift, X, Y);
  if (!Caption().empty()) SetCursor(crAutoURLLabel);
}

void TAutoURLLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLabel::MouseUp(Button, Shift, X, Y);
  DblClick();
}

void AurlLablInitialization() {
  gOwnCursor = LoadCursorFromResourceName("AUTOURLLABELCURSOR");
  Screen->SetCursors(crAutoURLLabel, gOwnCursor ? gOwnCursor : LoadCursor(IDC_HAND));
}

void AurlLablFinalization() {
  if (Screen) Screen->SetCursors(crAutoURLLabel, nullptr);
  if (gOwnCursor) DestroyCursor(gOwnCursor);
  gOwnCursor = nullptr;
}
