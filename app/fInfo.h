// The About window: the maker's logo, address and links.
#pragma once

#include "app/aurllabl.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TfmInfo : public TForm {
  DECLARE_CLASS(TfmInfo, TForm)
 public:
  explicit TfmInfo(TComponent* AOwner);

  void SpeedButton1Click(TObject* Sender);

  TPanel* Panel1;
  TImage* Image1;
  TLabel* lbAddress;
  TLabel* lbMail;
  TAutoURLLabel* urlMail;
  TLabel* lbInternet;
  TAutoURLLabel* urlInternet;
  TSpeedButton* SpeedButton1;
};
