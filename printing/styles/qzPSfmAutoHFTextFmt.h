// The auto-text dialog: the user adds and deletes auto header/footer text
// entries (kept sorted), the function buttons insert templates into the
// entry being typed, and a three-part preview shows the chosen entry with
// its functions expanded.
#pragma once

#include <memory>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzPSForm.h"

// The help context of the dialog (0: no Help button).
extern int qzAutoTextDlgHelpContext;

class TqzfmAutoText : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmAutoText, TCustomqzPSForm)
 public:
  explicit TqzfmAutoText(TComponent* AOwner);
  ~TqzfmAutoText() override;
  void SetEntries(TStrings* AEntries);
  bool Execute();
  void UpdateControlsState();
  // The entries as the dialog holds them (sorted).
  TStrings* Entries() const { return lbxAutoEntries->Items(); }
  TStrings* Functions() const { return fFunctions.get(); }
  int HelpContext = 0;

  // The simple combo of entries: the entry's edit above the sorted list.
  TGroupBox* gbxEnterAutoTextEntriesHere;
  TEdit* edAutoEntry;
  TListBox* lbxAutoEntries;
  TButton* btnAdd;
  TButton* btnDelete;
  TToolBar* tbFunctions;
  TLabel* lblPreview;
  TPaintBox* pbxPreview;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;

  void EntryChange(TObject* Sender);
  void EntryKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EntryKeyPress(TObject* Sender, WideChar& Key);
  void EntriesClick(TObject* Sender);
  void EntriesEnter(TObject* Sender);
  void EntriesExit(TObject* Sender);
  void AddClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void FunctionClick(TObject* Sender);
  void PreviewPaint(TObject* Sender);
  // The chosen entry's three parts, expanded, in the rectangle.
  void PaintPreview(TCanvas* ACanvas, TRect ARect);

 private:
  void LoadStrings();
  void SetFunctionsEnabled(bool Value);
  std::unique_ptr<TStrings> fFunctions;
  TImageList* fImages;
};

// False at once without a list; otherwise the dialog on a copy of the
// entries, which take the dialog's (sorted) entries on OK.
bool ShowAutoTextDialog(TStrings* AEntries);

// Start-up installs the dialog as the style managers'; shutdown takes it back.
void qzPSfmAutoHFTextFmtInitialization();
void qzPSfmAutoHFTextFmtFinalization();
