// The "Date and Time" dialog: the date and time pictures the date and time
// header and footer functions use, shown applied to now, and whether the
// printed date and time are refreshed automatically.
#pragma once

#include "platform/gui/StdCtrls.h"
#include "printing/base/qzPSForm.h"

struct TqzDateTimeFormatsDlgData {
  bool AutoUpdate = false;
  int DateFormat = 0;  // index into DateFormats
  TStrings* DateFormats = nullptr;
  bool ShowDefaultButton = false;
  bool SetAsDefault = false;
  int TimeFormat = 0;  // index into TimeFormats
  TStrings* TimeFormats = nullptr;
  int HelpContext = 0;
};

class TqzfmDateTimeFormats : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmDateTimeFormats, TCustomqzPSForm)
 public:
  explicit TqzfmDateTimeFormats(TComponent* AOwner);
  ~TqzfmDateTimeFormats() override;
  // True when closed with OK after a change.
  bool Execute();

  TqzDateTimeFormatsDlgData Data;  // the working copy; its lists are the dialog's own
  int HelpContext = 0;
  TLabel* lblAvailableDateFormats;
  TListBox* lbxDateFormats;
  TLabel* lblAvailableTimeFormats;
  TListBox* lbxTimeFormats;
  TCheckBox* chbxAutoUpdate;
  TButton* btnDefault;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;

 private:
  void LoadControls();
  void UpdateControlsState();
  void DateFormatsClick(TObject*);
  void TimeFormatsClick(TObject*);
  void AutoUpdateClick(TObject*);
  void ListDblClick(TObject*);
  void DefaultClick(TObject*);
  TStringList fDateFormats, fTimeFormats;
  bool fModified = false;
  bool fUpdating = false;
};

extern int qzDateTimeFormatsDlgHelpContext;

// False without showing anything unless both lists are given and both indexes lie in them;
// otherwise runs the dialog and, True on OK after a change, writes the choices back.
bool ShowDateTimeFormatsDialog(TqzDateTimeFormatsDlgData& AData);

// Start-up installs the dialog behind the report links' date and time formats command.
void qzfmDTFmtInitialization();
void qzfmDTFmtFinalization();
