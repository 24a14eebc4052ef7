// The remote path dialog of "&Remote Interbase Datenbank öffnen": a path to
// type, and the user's most recent remote paths to pick from.
#pragma once

#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TfmOpenRemoteDB : public TForm {
  DECLARE_CLASS(TfmOpenRemoteDB, TForm)
 public:
  explicit TfmOpenRemoteDB(TComponent* AOwner);

  // The user whose list is shown and kept ("LastRemoteDB_" + name); the
  // Windows user name unless set.
  const String& UserName() const { return fUserName; }
  void SetUserName(const String& Value) { fUserName = Value; }

  TLabel* Label1;
  TEdit* edDBPath;
  TSpeedButton* sbOK;
  TSpeedButton* sbCancel;
  TListBox* liOld;

  void FormShow(TObject* Sender);
  void liOldDblClick(TObject* Sender);
  void edDBPathKeyPress(TObject* Sender, WideChar& Key);
  void sbOKClick(TObject* Sender);
  void sbCancelClick(TObject* Sender);

 private:
  String fUserName;
};

constexpr int MaxRemotePaths = 25;
