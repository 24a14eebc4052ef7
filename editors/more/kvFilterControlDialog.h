// The filter builder dialog: a resizable modal window around a filter
// builder control for a link's whole filter, with buttons that open and save
// filter files, apply the filter without closing, and OK and Cancel. Where
// it stood and how large it was when it last closed is where it opens again.
#pragma once

#include "editors/more/kvButtons.h"
#include "editors/more/kvFilterControl.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

class TfmFilterControlDialog : public TForm {
  DECLARE_CLASS(TfmFilterControlDialog, TForm)
 public:
  explicit TfmFilterControlDialog(TComponent* AOwner);
  ~TfmFilterControlDialog() override;

  TPanel* pnlBottom;
  TkvButton* btOpen;
  TkvButton* btSave;
  TPanel* pnlBottomRight;
  TkvButton* btOk;
  TkvButton* btCancel;
  TkvButton* btApply;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;

  // An Escape pressed now closed a drop-down, not the dialog.
  bool PopupWasOpen = false;
  // The hosted control (its owner is whoever shows the dialog).
  TkvCustomFilterControl* FilterControl = nullptr;

  // The texts, the file dialogs, the control over the client area and the
  // place the dialog opens at.
  void PrepareDialog(TkvCustomFilterControl* AFilterControl, const String& AInitialDir);
  // The caption names the file, which the save dialog offers next.
  void SetFileCaption(const String& AName);

  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acApplyExecute(TObject* Sender);
  void acOkExecute(TObject* Sender);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, WideChar& Key);
};

// The place and size of the dialog when it last closed; each -1 before that.
struct TFilterControlDialogBounds {
  Integer Left = -1, Top = -1, Width = -1, Height = -1;
};
const TFilterControlDialogBounds& FilterControlDialogBounds();

// Shows the dialog with a filter control of the class (a TkvCustomFilterControl
// descendant) linked to the component; True when it closed with OK. AColor
// clDefault leaves the control's colour; AOnShow is the dialog's show event,
// AOnApplyFilter the control's.
bool ShowFilterControlDialog(TComponentClass AFilterControlClass, TComponent* ALinkComponent,
                             TkvLookAndFeel* ALookAndFeel, const TFont* AFont, const String& AInitialDir,
                             TColor AColor, TNotifyEvent AOnShow, TNotifyEvent AOnApplyFilter);
// The same with the filter builder control.
bool ShowFilterBuilderDialog(TComponent* ALinkComponent, TkvLookAndFeel* ALookAndFeel, TColor AColor,
                             const TFont* AFont, const String& AInitialDir, TNotifyEvent AOnShow,
                             TNotifyEvent AOnApplyFilter);
// The name the grid knows the filter builder dialog by.
inline bool ShowFilterControlDialog(TComponent* ALinkComponent, TkvLookAndFeel* ALookAndFeel, TColor AColor,
                                    const TFont* AFont, const String& AInitialDir, TNotifyEvent AOnShow,
                                    TNotifyEvent AOnApplyFilter) {
  return ShowFilterBuilderDialog(ALinkComponent, ALookAndFeel, AColor, AFont, AInitialDir, std::move(AOnShow),
                                 std::move(AOnApplyFilter));
}

// No place remembered yet.
void kvFilterControlDialogInitialization();
