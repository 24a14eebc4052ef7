// A label that is a link: blue and underlined, a hand cursor over its text,
// and a click opens its URL with the desktop's handler. The URL follows the
// caption until it is set to something else.
#pragma once

#include "platform/gui/StdCtrls.h"

// The screen cursor the label shows over its text.
constexpr TCursor crAutoURLLabel = -1101;

class TAutoURLLabel : public TCustomLabel {
  DECLARE_CLASS(TAutoURLLabel, TCustomLabel)
 public:
  explicit TAutoURLLabel(TComponent* AOwner);

  const String& URL() const { return fURL; }
  void SetURL(const String& Value);

  void Dispatch(TMessage& Message) override;

 protected:
  void DblClick() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void CMTextChanged();
  String fURL;
  String fLastCaption;
};

// Registers the label's cursor as screen cursor crAutoURLLabel (the program's
// cursor picture "AUTOURLLABELCURSOR", else the hand shape), and frees it.
void AurlLablInitialization();
void AurlLablFinalization();
