// The list box report link: a platform list box printed as a one-column grid
// through the grid link base, one row per item, the item's text in one string
// data item per row.
#pragma once

#include "platform/gui/StdCtrls.h"
#include "printing/links/qzPSBaseGridLnk.h"

using TqzCustomDrawItemEvent =
    TEvent<void(TBaseqzReportLink* Sender, int Index, TCanvas* ACanvas, const TRect& ABoundsRect,
                const TRect& AClientRect, String& AText, TFont* AFont, TColor& AColor, TqzTextAlignX& ATextAlignX,
                TqzTextAlignY& ATextAlignY, bool& ADone)>;

class TqzCustomListBoxReportLink : public TAbstractqzGridReportLink {
  DECLARE_CLASS(TqzCustomListBoxReportLink, TAbstractqzGridReportLink)
 public:
  explicit TqzCustomListBoxReportLink(TComponent* AOwner = nullptr);
  ~TqzCustomListBoxReportLink() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  // The link's colour and font from the list box, then its width.
  void RestoreFromOriginal() override;

  TqzTextAlignX TextAlignX() const { return fTextAlignX; }
  void SetTextAlignX(TqzTextAlignX Value);
  TqzTextAlignY TextAlignY() const { return fTextAlignY; }
  void SetTextAlignY(TqzTextAlignY Value);
  // The printed column's width: the assigned width, else GetDefaultWidth.
  int Width() const { return fWidthAssigned ? fWidth : GetDefaultWidth(); }
  void SetWidth(int Value);
  bool IsWidthStored() const { return fWidthAssigned && fWidth != GetDefaultWidth(); }
  const TqzCustomDrawItemEvent& OnCustomDrawItem() const { return fOnCustomDrawItem; }
  void SetOnCustomDrawItem(TqzCustomDrawItemEvent Value) { fOnCustomDrawItem = std::move(Value); }

  virtual void DoCustomDrawItem(int Index, TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                String& AText, TFont* AFont, TColor& AColor, TqzTextAlignX& ATextAlignX,
                                TqzTextAlignY& ATextAlignY, bool& ADone);
  virtual TCustomListBox* GetListBox() const { return dynamic_cast<TCustomListBox*>(Component()); }
  virtual int GetDefaultWidth() const { return 400; }

  // The grid's questions answered from the list box.
  int GetColCount() override { return 1; }
  int GetRowCount() override;
  int GetSelectedColCount() override { return 1; }
  int GetSelectedRowCount() override;
  void GetCellText(int ACol, int ARow, String& AText) override;
  TqzTextAlignX GetCellTextAlignX(int, int) override { return fTextAlignX; }
  TqzTextAlignY GetCellTextAlignY(int, int) override { return fTextAlignY; }
  int GetSourceColWidth(int ACol) override;
  int GetSourceRowHeight(int ARow) override;
  bool IsOnlySelectedMode() override;
  bool IsSourceRowSelected(int ARow) override;
  bool IsRowSelected(int ARow) override { return IsSourceRowSelected(ARow); }
  bool IsCellSelected(int, int ARow) override { return IsSourceRowSelected(ARow); }
  Byte GetCellSides(int ACol, int ARow) override;
  bool IsSupportedCustomDraw(TAbstractqzReportCellData* AItem) const override;
  void CustomDraw(TAbstractqzReportCellData* AItem, TCanvas* ACanvas, const TRect& ABoundsRect,
                  const TRect& AClientRect, bool& ADone) override;

 protected:
  // The width is stored only while assigned and different from GetDefaultWidth.
  void DefineProperties(TFiler* Filer) override;

 private:
  void WorkFontChanged(TObject*) { fFontChanged = true; }
  // The first and last printed items (the selected ones in only-selected mode).
  void PrintedRange(int& AFirst, int& ALast);
  bool fFontChanged = false;
  bool fWidthAssigned = false;
  std::unique_ptr<TFont> fWorkFont;
  TqzTextAlignX fTextAlignX = taLeft;
  TqzTextAlignY fTextAlignY = taCenterY;
  int fWidth = 0;
  TqzCustomDrawItemEvent fOnCustomDrawItem;
};
