// The list box links with the paint options (a frame, lines between the
// items) and the items' graphics, the published link the application places,
// and its design window.
#pragma once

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

// Registers the list box link (with its design window) for TListBox; the finalization removes the row.
void qzPSLbxLnkInitialization();
void qzPSLbxLnkFinalization();
