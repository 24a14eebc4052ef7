// The preview's zoom dialog: a fixed zoom factor, page width or a number of
// pages, tried out on a hidden preview and shown as a sample (a monitor with
// the pages to scale, and text at the factor).
#pragma once

#include <memory>

#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/preview/qzPreVw.h"

// The help context of the dialog (0: no Help button; nothing here sets it).
extern int qzZoomDlgHelpContext;

class TfmZoom : public TCustomqzPSForm {
  DECLARE_CLASS(TfmZoom, TCustomqzPSForm)
 public:
  explicit TfmZoom(TComponent* AOwner);
  ~TfmZoom() override;
  virtual void CreateControls();
  // The hidden preview takes the preview's units, orientation, paper, pages, counts, size, factor and mode.
  void AssignPreview(TqzPreview* APreview);
  void SetOwnerAreaSize(TPoint Size) { fOwnerSize = Size; }
  bool Execute();
  TqzPreview* HiddenPreview() const { return fPreview; }
  bool Modified() const { return fModified; }
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  void ApplyZoomFactor(int Factor);
  // The window that holds the preview, drawn to scale on the monitor's screen.
  TRect ScaledWindowRect() const;

  TGroupBox* gbxZoomTo;
  TRadioButton* rbtn500;
  TRadioButton* rbtn200;
  TRadioButton* rbtn150;
  TRadioButton* rbtn100;
  TRadioButton* rbtn75;
  TRadioButton* rbtn50;
  TRadioButton* rbtn25;
  TRadioButton* rbtn10;
  TRadioButton* rbtnPageWidth;
  TRadioButton* rbtnWholePage;
  TRadioButton* rbtnTwoPages;
  TRadioButton* rbtnFourPages;
  TRadioButton* rbtnManyPages;
  TSpeedButton* btnManyPages;
  TLabel* lblPercent;
  TBevel* bvlPercentHolder;
  TGroupBox* gbxPreview;
  TBevel* bvlPreviewHolder;
  TBevel* bvlFontPreviewHolder;
  TStaticText* stxtFontPreview;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;
  TCustomImageList* ilStub;
  TqzPSSpinEdit* sePercent;
  TqzPSPaintPanel* pbxPreview;
  TqzPSPaintPanel* pbxFontPreview;

  void lblPercentClick(TObject* Sender);
  void rbtnClick(TObject* Sender);
  void btnManyPagesClick(TObject* Sender);

 protected:
  virtual void LoadControls();
  virtual void LoadStrings();
  void PaintPreview(TObject* Sender);
  void PaintFontPreview(TObject* Sender);
  void DrawMonitor(TCanvas* Canvas);
  void DoShow() override;

 private:
  TRadioButton* Radio(int Tag) const;
  void PercentKeyPress(TObject*, WideChar& Key);
  void PercentExit(TObject*);
  void PercentChange(TObject*);
  void PercentButtonClick(TObject*, int Button);
  TqzPreview* fPreview = nullptr;
  TRadioButton* fChosen = nullptr;
  TPoint fOwnerSize;
  bool fModified = false;
  bool fLoading = false;
  int fUpdateCount = 0;
};

// Runs the zoom dialog for the preview; on True the preview shows the choice.
bool ShowZoomDialog(TqzPreview* APreview);
