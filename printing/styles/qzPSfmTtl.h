// The "Report Title" dialog: the title's text, when it shows, its alignment,
// font, colour and transparency, edited on a copy of the report link's title.
#pragma once

#include <memory>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/engine/qzPSCore.h"

class TqzfmReportTitleProperties : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmReportTitleProperties, TCustomqzPSForm)
 public:
  explicit TqzfmReportTitleProperties(TComponent* AOwner);
  ~TqzfmReportTitleProperties() override;
  // True when closed with OK after a change; the dialog's own title then holds the choices.
  bool Execute();
  TqzReportTitle* Title() const { return fTitle.get(); }
  int HelpContext = 0;

  TLabel* lblMode;
  TComboBox* cbxMode;
  TPageControl* pcMain;
  TTabSheet* tshText;
  TTabSheet* tshProperties;
  TMemo* memText;
  TLabel* lblColor;
  TqzPSColorCombo* ccbxColor;
  TImage* imgFont;
  TBevel* bvlFont;
  TEdit* edFont;
  TButton* btnFont;
  TCheckBox* chbxAdjustOnScale;
  TLabel* lblAlignment;
  TBevel* bvlAlignment;
  TLabel* lblAlignHorz;
  TComboBox* cbxAlignHorz;
  TLabel* lblAlignVert;
  TComboBox* cbxAlignVert;
  TCheckBox* chbxTransparent;
  TBevel* bvlTransparent;
  TButton* btnRestoreDefaults;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;
  // Three horizontal, then three vertical alignment images.
  TImageList* ilAlignments;

  void LoadFromRegistry(const String& Key) override;
  void SaveToRegistry(const String& Key) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

 private:
  void LoadControls();
  void StoreControls();
  void UpdateControlsState();
  void Changed(TObject*);
  void FontClick(TObject*);
  void RestoreDefaultsClick(TObject*);
  void FormCloseQuery(TObject*, bool& CanClose);
  void AlignDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void PropertiesResize(TObject*);
  std::unique_ptr<TqzReportTitle> fTitle;
  bool fModified = false, fUpdating = false;
  int fActivePage = 0;
};

extern int qzReportTitleDlgHelpContext;

// Runs the dialog on a copy of the title; on OK after a change the title takes the copy.
bool ShowReportTitlePropertiesDialog(TqzReportTitle* ATitle);

// Start-up installs the dialog behind the report links' title command.
void qzPSfmTtlInitialization();
void qzPSfmTtlFinalization();
