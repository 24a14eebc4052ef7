// The preview's options dialog: how margins are shown, their colour, the
// measurement units, the zoom step and whether the mouse wheel zooms.
#pragma once

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/preview/qzPreVw.h"

struct TqzPreviewOptionsDlgData {
  TColor MarginColor = clWindowText;
  TqzPreviewMeasurementUnits MeasurementUnits = pmuDefault;
  bool ShowMarginHintsWhileDragging = true;
  bool ShowMarginHints = true;
  bool ShowMargins = true;
  bool ZoomOnMouseRoll = false;
  int ZoomStep = 10;
};

// The help context of the dialog (0: no Help button; nothing here sets it).
extern int qzPreviewOptionsDlgHelpContext;

class TqzfmOptions : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmOptions, TCustomqzPSForm)
 public:
  explicit TqzfmOptions(TComponent* AOwner);
  // Shows the dialog on the data; True for OK after a change (the data then holds the dialog's values).
  bool Execute(TqzPreviewOptionsDlgData& Data);
  bool Modified() const { return fModified; }

  TPageControl* PageControl1;
  TTabSheet* tshGeneral;
  TGroupBox* gbxShow;
  TCheckBox* chbxShowMargins;
  TCheckBox* chbxShowMarginsHints;
  TCheckBox* chbxShowMarginsHintsWhileDragging;
  TGroupBox* gbxZoomOpt;
  TLabel* lblZoomStep;
  TBevel* bvlZoomStepHolder;
  TCheckBox* chbxZoomOnRoll;
  TGroupBox* gbxMeasurementUnits;
  TLabel* lblMeasurementUnits;
  TComboBox* cbxMeasurementUnits;
  TGroupBox* gbxMarginsColor;
  TLabel* lblMarginsColor;
  TBevel* bvlMarginColorHolder;
  TButton* btnOk;
  TButton* btnCancel;
  TButton* btnHelp;
  TqzPSColorCombo* ccbxMarginColor;
  TqzPSSpinEdit* seZoomStep;

  void FormChanged(TObject* Sender);
  void lblMeasurementUnitsClick(TObject* Sender);
  void lblMarginsColorClick(TObject* Sender);
  void lblZoomStepClick(TObject* Sender);

 protected:
  virtual void CreateControls();
  virtual void LoadStrings();
  virtual void LoadControls(const TqzPreviewOptionsDlgData& Data);
  virtual void UpdateControls();

 private:
  bool fModified = false;
  bool fLoading = false;
};

bool ShowPreviewOptionsDialog(TqzPreviewOptionsDlgData& Data);
