// The "Fill Effects" dialog: the fill of a background chosen as none, a
// colour, a hatch pattern in a colour over the background colour, or a
// picture (centred, stretched, tiled or in proportion), with a preview of the
// fill. It edits a copy; the background takes it only on OK.
#pragma once

#include <memory>

#include "platform/gui/StdCtrls.h"
#include "printing/base/qzBkgnd.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"

class TqzFEFDialog : public TCustomqzPSForm {
  DECLARE_CLASS(TqzFEFDialog, TCustomqzPSForm)
 public:
  explicit TqzFEFDialog(TComponent* AOwner);
  ~TqzFEFDialog() override;
  // Shows the dialog on a copy of the background; on OK the background takes it.
  bool Execute(TqzBackground* Background);
  // The copy the dialog edits.
  TqzBackground* Edited() const { return fEdited.get(); }

  TRadioButton* rbNone;
  TRadioButton* rbColor;
  TRadioButton* rbPattern;
  TRadioButton* rbPicture;
  TqzPSColorCombo* ccColor;
  TqzPSColorCombo* ccBackColor;
  TListBox* lbxPatterns;
  TButton* btnSelectPicture;
  TComboBox* cbxPictureMode;
  TqzPSPaintPanel* pnlPreview;
  TButton* btnOK;
  TButton* btnCancel;

 private:
  void LoadControls();
  void UpdateControlsState();
  void ControlChanged(TObject*);
  void SelectPictureClick(TObject*);
  void PaintPreview(TObject*);
  std::unique_ptr<TqzBackground> fEdited;
  bool fLoading = false;
};

// Runs the dialog for the background; True when confirmed (the background then
// holds the dialog's colour, brush, picture and mode); False otherwise or for no background.
bool ShowFillEffectsDialog(TqzBackground* Background);

// Shows the graphic in a modal preview window (nothing for no graphic).
void ShowPicturePreview(TGraphic* Graphic);
