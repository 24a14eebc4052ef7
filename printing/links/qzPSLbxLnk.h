// The list box links with the paint options (a frame, lines between the
// items) and the items' graphics, the published link the application places,
// and its design window.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/links/qzPSGrLnks.h"

enum class TqzListBoxPaintOption { lbxpoBorder, lbxpoHorzLines };
using enum TqzListBoxPaintOption;
constexpr TqzListBoxPaintOption SetHigh(TqzListBoxPaintOption) { return lbxpoHorzLines; }
using TqzListBoxPaintOptions = TSet<TqzListBoxPaintOption>;

class TCustomqzListBoxReportLinkControl : public TqzCustomListBoxReportLink {
  DECLARE_CLASS(TCustomqzListBoxReportLinkControl, TqzCustomListBoxReportLink)
 public:
  explicit TCustomqzListBoxReportLinkControl(TComponent* AOwner = nullptr);
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;

  TqzListBoxPaintOptions Options() const { return fOptions; }
  void SetOptions(TqzListBoxPaintOptions Value);
  bool PaintItemsGraphics() const { return fPaintItemsGraphics; }
  void SetPaintItemsGraphics(bool Value);
  bool TransparentGraphics() const { return fTransparentGraphics; }
  void SetTransparentGraphics(bool Value);

  TClass GetDataItemClass(int ACol, int ARow) override;
  bool GetCellHasImage(int ACol, int ARow) override;
  TGraphic* GetCellImage(int ACol, int ARow) override;
  bool GetCellImageTransparent(int, int) override { return fTransparentGraphics; }
  bool GetShowBorder() override { return fOptions.Contains(lbxpoBorder); }
  bool GetShowHorzLines() override { return fOptions.Contains(lbxpoHorzLines); }
  // The chess and borrowed modes are kept as odd/even.
  void SetDrawMode(TqzGridDrawMode Value) override;
  void InitializeDataItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem) override;
  // The graphic an item carries as its object; nullptr when none.
  TGraphic* ItemGraphic(int ARow) const;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  TqzListBoxPaintOptions fOptions{lbxpoBorder, lbxpoHorzLines};
  bool fPaintItemsGraphics = false;
  bool fTransparentGraphics = false;
};

class TqzListBoxReportLink : public TCustomqzListBoxReportLinkControl {
  DECLARE_CLASS(TqzListBoxReportLink, TCustomqzListBoxReportLinkControl)
 public:
  explicit TqzListBoxReportLink(TComponent* AOwner = nullptr) : TCustomqzListBoxReportLinkControl(AOwner) {}
};

// The design window of the list box links: the paint options, colours,
// fonts and behaviours on four pages beside a sample of six rows.
class TqzLBxReportLinkDesignWindow : public TStandardqzReportLinkDesignWindow {
  DECLARE_CLASS(TqzLBxReportLinkDesignWindow, TStandardqzReportLinkDesignWindow)
 public:
  explicit TqzLBxReportLinkDesignWindow(TComponent* AOwner = nullptr);
  ~TqzLBxReportLinkDesignWindow() override;
  TCustomqzListBoxReportLinkControl* GetListBoxLink() const;

  void LoadStrings() override;
  void LoadLinkSettings() override;
  void UpdateControlsState() override;
  TControl* GetPreviewHost() const override { return pnlPreview; }
  void UpdatePreview() override;
  // The six sample rows in the link's lines, colours and fonts.
  void PaintPreview(TCanvas* ACanvas, const TRect& ARect) override;
  // The texts of the sample rows.
  static const String& PreviewText(int Index);

  TPageControl* PageControl1;
  TTabSheet* tshOptions;
  TTabSheet* tshColor;
  TTabSheet* tshFont;
  TTabSheet* tshBehaviors;
  TPanel* pnlPreview;
  TqzPSPaintPanel* pbxPreview = nullptr;
  TImageList* ilPreview;
  TLabel* lblShow;
  TCheckBox* chbxShowBorders;
  TCheckBox* chbxShowHorzLines;
  TCheckBox* chbxPaintItemGraphics;
  TCheckBox* chbxTransparentGraphics;
  TLabel* lblPreview;
  TLabel* lblDrawMode;
  TComboBox* cbxDrawMode;
  TCheckBox* chbxTransparent;
  TStaticText* stTransparent;
  TGroupBox* gbxTransparent;
  TLabel* lblColor;
  TLabel* lblEvenColor;
  TLabel* lblGridLinesColor;
  TBevel* bvlColorHolder;
  TBevel* bvlEvenColorHolder;
  TBevel* bvlLineColorHolder;
  TqzPSColorCombo* ccbxColor = nullptr;
  TqzPSColorCombo* ccbxEvenColor = nullptr;
  TqzPSColorCombo* ccbxGridLineColor = nullptr;
  TButton* btnFont;
  TEdit* edFont;
  TButton* btnEvenFont;
  TEdit* edEvenFont;
  TLabel* lblSelection;
  TCheckBox* chbxOnlySelected;
  TLabel* lblMiscellaneous;
  TCheckBox* chbxAutoWidth;
  TCheckBox* chbxRowAutoHeight;

 private:
  void CreateControls();
  TqzPSColorCombo* CreateColorCombo(TBevel* Holder, int Tag, TColor AutoColor, TLabel* Label);
  // The draw mode of each entry of cbxDrawMode.
  std::vector<TqzGridDrawMode> fDrawModes;
  std::unique_ptr<TFont> fPreviewFont;
  void pbxPreviewPaint(TObject* Sender);
  void cbxDrawModeDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void chbxShowBordersClick(TObject* Sender);
  void chbxPaintItemGraphicsClick(TObject* Sender);
  void chbxTransparentGraphicsClick(TObject* Sender);
  void chbxTransparentClick(TObject* Sender);
  void cbxDrawModeClick(TObject* Sender);
  void ccbxColorChange(TObject* Sender);
  void btnFontClick(TObject* Sender);
  void chbxOnlySelectedClick(TObject* Sender);
  void chbxAutoWidthClick(TObject* Sender);
  void chbxRowAutoHeightClick(TObject* Sender);
  void stTransparentClick(TObject* Sender);
  void lblComboClick(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  // What every change handler ends with: modified, and the sample when asked.
  void Changed(bool Preview);
};

// Registers the list box link (with its design window) for TListBox; the finalization removes the row.
void qzPSLbxLnkInitialization();
void qzPSLbxLnkFinalization();
