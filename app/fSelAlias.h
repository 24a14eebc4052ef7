// The alias dialog of "&Alias öffnen": the session's aliases and named
// databases, without the application's own connection.
#pragma once

#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TfmSelAlias : public TForm {
  DECLARE_CLASS(TfmSelAlias, TForm)
 public:
  explicit TfmSelAlias(TComponent* AOwner);

  // The selected alias, empty when none is.
  String SelectedAlias() const;

  TLabel* Label1;
  TListBox* liAlias;
  TSpeedButton* sbOK;
  TSpeedButton* sbCancel;

  void FormShow(TObject* Sender);
  void sbOKClick(TObject* Sender);
  void sbCancelClick(TObject* Sender);
  void FormKeyPress(TObject* Sender, WideChar& Key);
};
