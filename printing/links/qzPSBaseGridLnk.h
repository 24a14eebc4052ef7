// The report link base of every control that shows its data as rows and
// columns of cells: it asks the control only for numbers and cell contents
// through virtual operations and builds one row cell per printed row and one
// data item per printed cell, with colours, fonts, sides and edges chosen per
// cell by a draw mode and options; page breaks fall between rows and columns.
// The grid cell data maps copy the per-cell choices into the data items, one
// map class per data item class.
#pragma once

#include <memory>
#include <vector>

#include "printing/base/qzBase.h"
#include "printing/engine/qzPSCore.h"

class TAbstractqzGridReportLink;

// How cell colours and fonts are chosen.
enum class TqzGridDrawMode { gdmStrict, gdmOddEven, gdmChess, gdmBorrowSource };
using enum TqzGridDrawMode;

using TqzCustomGridReportLinkEvent = TEvent<void(TAbstractqzGridReportLink* Sender)>;
using TqzCustomGridReportLinkInitializeItemEvent =
    TEvent<void(TAbstractqzGridReportLink* Sender, int ACol, int ARow, TAbstractqzReportCellData* ADataItem)>;

// The rectangle of a component inside a holding composition that fits the
// widths of its columns to its own (met by no link here; only the call is fixed).
class IqzGridLinkAutoWidthHost {
 public:
  virtual ~IqzGridLinkAutoWidthHost() = default;
  virtual TRect GetComponentRect(TComponent* AComponent) = 0;
};

class TAbstractqzGridReportLink : public TBaseqzReportLink {
  DECLARE_CLASS(TAbstractqzGridReportLink, TBaseqzReportLink)
 public:
  explicit TAbstractqzGridReportLink(TComponent* AOwner = nullptr);
  ~TAbstractqzGridReportLink() override;
  void Assign(const TPersistent* Source) override;

  // Settings (each setter asks for a rebuild when the value changes).
  bool AutoWidth() const { return fAutoWidth; }
  void SetAutoWidth(bool Value);
  TqzGridDrawMode DrawMode() const { return fDrawMode; }
  bool Effects3D() const { return fEffects3D; }
  void SetEffects3D(bool Value);
  bool EndEllipsis() const { return fEndEllipsis; }
  void SetEndEllipsis(bool Value);
  TColor EvenColor() const { return fEvenColor; }
  void SetEvenColor(TColor Value);
  TFont* EvenFont() const { return fEvenFont.get(); }
  void SetEvenFont(const TFont* Value);
  TColor FixedColor() const { return fFixedColor; }
  void SetFixedColor(TColor Value);
  TFont* FixedFont() const { return fFixedFont.get(); }
  void SetFixedFont(const TFont* Value);
  bool FixedTransparent() const { return fFixedTransparent; }
  void SetFixedTransparent(bool Value);
  TColor GridLineColor() const { return fGridLineColor; }
  void SetGridLineColor(TColor Value);
  bool IncludeFixed() const { return fIncludeFixed; }
  void SetIncludeFixed(bool Value);
  bool Multiline() const { return fMultiline; }
  void SetMultiline(bool Value);
  bool OnlySelected() const { return fOnlySelected; }
  void SetOnlySelected(bool Value);
  bool RowAutoHeight() const { return fRowAutoHeight; }
  void SetRowAutoHeight(bool Value);
  bool Soft3D() const { return fSoft3D; }
  void SetSoft3D(bool Value);
  bool SupportedCustomDraw() const { return fSupportedCustomDraw; }
  void SetSupportedCustomDraw(bool Value);
  bool UseCustomPageBreaks() const { return fUseCustomPageBreaks; }
  void SetUseCustomPageBreaks(bool Value);
  // The link's Color and Font under the names of the odd rows.
  TColor OddColor() const { return Color(); }
  void SetOddColor(TColor Value) { SetColor(Value); }
  TFont* OddFont() const { return Font(); }
  void SetOddFont(const TFont* Value) { SetFont(Value); }
  void SetColor(TColor Value) override;
  void SetTransparent(bool Value) override;

  const TqzCustomGridReportLinkEvent& OnGetCustomPageBreaks() const { return fOnGetCustomPageBreaks; }
  void SetOnGetCustomPageBreaks(TqzCustomGridReportLinkEvent Value) { fOnGetCustomPageBreaks = std::move(Value); }
  const TqzCustomGridReportLinkInitializeItemEvent& OnInitializeItem() const { return fOnInitializeItem; }
  void SetOnInitializeItem(TqzCustomGridReportLinkInitializeItemEvent Value) { fOnInitializeItem = std::move(Value); }

  // The custom page breaks (report units) the last build collected; a
  // handler of OnGetCustomPageBreaks adds to them.
  std::vector<int>& CustomPageBreaks() { return fCustomPageBreaks; }
  // The row cells of the last build, in row order.
  const std::vector<TqzReportCell*>& RowCells() const { return fRowCells; }
  // The printed widths and heights of the last build, by control column and row.
  const std::vector<int>& ColumnWidths() const { return fColumnWidths; }
  const std::vector<int>& RowHeights() const { return fRowHeights; }
  // The column and row the build is at; -1 outside a build.
  int CurrentColumn() const { return fCurrentColumn; }
  int CurrentRow() const { return fCurrentRow; }

  // Overrides of the link base.
  void ConstructReport(TqzReportCells* AReportCells) override;
  void ConvertCoords(int ScreenDPI, int PrinterDPI) override;
  bool GetBreakPagesByHardDelimiters() const override { return fUseCustomPageBreaks; }
  // With AutoWidth, a change of the left or right margin builds again.
  bool IsRebuildRequiredOnPageParamsChange(TqzPageUpdateCodes Codes) const override;
  bool GetUseHardVertDelimiters() const override { return fUseCustomPageBreaks; }
  void RestoreDefaults() override;
  bool IsSupportedCustomDraw(TAbstractqzReportCellData* AItem) const override;
  void MakeDelimiters(TqzReportCells* AReportCells, std::vector<int>& AHorzDelimiters,
                      std::vector<int>& AVertDelimiters) override;
  void MakeHardDelimiters(std::vector<int>& AList) override;

  // What the grid asks of the control, in slot order; the cell data maps
  // read the cell operations.
  virtual void InitializeDataItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem);
  virtual TAbstractqzReportCellData* CreateDataItem(TqzReportCell* ACell, int ACol, const TRect& ARect, int ARow);
  // nullptr: no item for the cell.
  virtual TClass GetDataItemClass(int ACol, int ARow);
  virtual void CalculateAutoWidths();
  virtual void CalculateColumnWidths();
  virtual void CalculateRowHeights();
  virtual int CalculateTotalWidth();
  virtual bool CanUseAutoWidth();
  virtual TClass GetRowCellClass(int ARow);
  virtual TqzReportCell* GetRowParentCell(TqzReportCells* ACells, int ARow);
  virtual void InitializeRowCell(TqzReportCell* ACell, int ARow);
  virtual int GetColCount() { return 0; }
  virtual int GetFixedColCount() { return 0; }
  virtual int GetFixedRowCount() { return 0; }
  virtual int GetRowCount() { return 0; }
  virtual int GetDrawnColCount();
  virtual int GetSourceColIndex(int ACol) { return ACol; }
  virtual int GetDrawnRowCount();
  virtual TColor GetCellColor(int ACol, int ARow);
  virtual TColor GetCellContentBkColor(int ACol, int ARow);
  // A fill pattern class (solid by default).
  virtual TClass GetCellContentPattern(int ACol, int ARow);
  virtual bool GetCellEdge3DSoft(int ACol, int ARow);
  virtual TqzCellEdge3DStyle GetCellEdge3DStyle(int ACol, int ARow);
  virtual TqzCellEdgeMode GetCellEdgeMode(int ACol, int ARow);
  virtual TFont* GetCellFont(int ACol, int ARow);
  virtual int GetCellFontIndex(int ACol, int ARow);
  virtual bool GetCellHasImage(int, int) { return false; }
  virtual TGraphic* GetCellImage(int, int) { return nullptr; }
  virtual int GetCellImageIndex(int, int) { return -1; }
  virtual int GetCellImageLayout(int, int) { return 3; }
  virtual TObject* GetCellImageList(int, int) { return nullptr; }
  virtual bool GetCellImageFlag(int, int) { return true; }
  virtual bool GetCellImageTransparent(int, int) { return true; }
  virtual bool GetCellMultiline(int ACol, int ARow);
  virtual Byte GetCellSides(int ACol, int ARow);
  virtual void GetCellText(int ACol, int ARow, String& AText) = 0;
  virtual TqzTextAlignX GetCellTextAlignX(int ACol, int ARow);
  virtual TqzTextAlignY GetCellTextAlignY(int ACol, int ARow);
  virtual bool GetCellTransparent(int ACol, int ARow);
  virtual TqzCellSortOrder GetCellSortOrder(int, int) { return csoNone; }
  virtual bool GetEndEllipsis() const { return fEndEllipsis; }
  virtual int GetFontHeight(HDC ADC, const TFont* AFont);
  virtual bool GetMultiline() const { return fMultiline; }
  // The selection bounds; each pointer may be nullptr.
  virtual void GetSelectionCoords(int* ALeft, int* ATop, int* ARight, int* ABottom);
  virtual void GetSelectionBounds(int* ALeft, int* ARight, int* ABottom, int* ATop);
  virtual int GetSelectedColCount();
  virtual int GetSelectedRowCount();
  virtual void GetSelectionRect(TRect& ARect) { ARect = TRect(0, 0, 0, 0); }
  virtual TColor GetSourceCellColor(int ACol, int ARow);
  virtual TColor GetSourceCellContentBkColor(int ACol, int ARow) { return GetSourceCellColor(ACol, ARow); }
  virtual TClass GetSourceCellContentPattern(int, int);
  virtual bool GetSourceCellEdge3DSoft(int, int) { return false; }
  virtual TqzCellEdge3DStyle GetSourceCellEdge3DStyle(int ACol, int ARow);
  virtual TqzCellEdgeMode GetSourceCellEdgeMode(int, int) { return TqzCellEdgeMode::cemPattern; }
  virtual TFont* GetSourceCellFont(int ACol, int ARow);
  virtual int GetSourceCellFontIndex(int ACol, int ARow);
  virtual bool GetSourceCellMultiline(int, int) { return false; }
  virtual TqzTextAlignX GetSourceCellTextAlignX(int, int) { return taLeft; }
  virtual TqzTextAlignY GetSourceCellTextAlignY(int, int) { return taCenterY; }
  virtual bool GetSourceCellTransparent(int, int) { return true; }
  virtual int GetSourceColWidth(int) { return 0; }
  virtual int GetSourceRowHeight(int) { return 0; }
  virtual int QueryGridHook() { return 0; }
  virtual bool IsOnlySelectedMode();
  virtual bool IsColumnSelected(int ACol);
  virtual bool IsRowSelected(int ARow);
  virtual bool GetShowBorder() { return true; }
  virtual bool GetShowFixedHorzLines() { return true; }
  virtual bool GetShowFixedVertLines() { return true; }
  virtual bool GetShowHorzLines() { return true; }
  virtual bool GetShowVertLines() { return true; }
  bool IsFixedCell(int ACol, int ARow) { return IsFixedCol(ACol) || IsFixedRow(ARow); }
  virtual bool IsFixedCol(int ACol) { return ACol < GetFixedColCount(); }
  virtual bool IsFixedRow(int ARow) { return ARow < GetFixedRowCount(); }
  virtual bool IsFooterRow(int) { return false; }
  virtual bool IsHeaderRow(int ARow) { return IsFixedRow(ARow); }
  virtual bool IsDrawCell(int, int) { return true; }
  virtual bool IsDrawColumn(int ACol);
  virtual bool IsDrawRow(int ARow);
  // Whether the cell lies in the printed selection (fixed cells count with IncludeFixed).
  virtual bool IsCellSelected(int ACol, int ARow);
  virtual bool IsSourceRowSelected(int) { return false; }
  virtual void NextColumn() { ++fCurrentColumn; }
  virtual void NextRow() { ++fCurrentRow; }
  virtual void SetDrawMode(TqzGridDrawMode Value);
  virtual void AfterConstruct(TqzReportCells* ACells);
  virtual void BeforeConstruct(TqzReportCells* ACells);
  virtual void PrepareConstruct(TqzReportCells* ACells);
  virtual void UnprepareConstruct(TqzReportCells*) {}
  virtual void InitializeDefaultFixedFont(TFont* AFont);
  virtual TFont* GetDefaultFixedFont();

  // The available width of the auto widths (screen pixels).
  int GetAvailableWidth();
  // The screen device context of the build (nullptr outside a build).
  HDC ScreenDC() const { return fDC; }
  virtual void DoGetCustomPageBreaks();
  virtual void DoInitializeItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem);
  // The grid settings a form stores with the link, each only when it
  // differs from its default (the fonts: when they differ from the default font).
  void DefineProperties(TFiler* Filer) override;
  void FontChanged(TObject* Sender) override;

 private:
  // Which of the three appearances a cell takes by the draw mode.
  enum class TCellLook { Fixed, Odd, Even };
  TCellLook CellLook(int ACol, int ARow);
  // The holding composition's auto-width service; nullptr when none.
  IqzGridLinkAutoWidthHost* AutoWidthHost() const;
  bool fAutoWidth = false;
  TqzGridDrawMode fDrawMode = gdmStrict;
  bool fEffects3D = false, fEndEllipsis = false, fFixedTransparent = false, fIncludeFixed = true;
  bool fMultiline = false, fOnlySelected = false, fRowAutoHeight = false, fSoft3D = true;
  bool fSupportedCustomDraw = false, fUseCustomPageBreaks = false;
  TColor fEvenColor = clWhite, fFixedColor = clBtnFace, fGridLineColor = clBlack;
  std::unique_ptr<TFont> fEvenFont, fFixedFont, fDefaultFixedFont;
  TqzCustomGridReportLinkEvent fOnGetCustomPageBreaks;
  TqzCustomGridReportLinkInitializeItemEvent fOnInitializeItem;
  std::vector<int> fCustomPageBreaks;
  std::vector<TqzReportCell*> fRowCells;
  std::vector<int> fColumnWidths, fRowHeights;
  int fTotalWidth = -1;
  HDC fDC = nullptr;
  int fCurrentColumn = -1, fCurrentRow = -1;
  int fFixedFontIndex = 0, fEvenFontIndex = 0;
};

// --- the grid cell data maps --------------------------------------------------------

// The class operation of a cell data map: fills a data item of its pair class
// from the link's answers for the cell.
class TqzPSCustomGridCellDataMapMeta : public TqzClassMapPair<TAbstractqzReportCellData> {
 public:
  using TqzClassMapPair::TqzClassMapPair;
  virtual void InitializeCellData(int ACol, int ARow, TAbstractqzGridReportLink* ALink,
                                  TAbstractqzReportCellData* AItem) const;
};

class TqzPSTextGridCellDataMapMeta : public TqzClassMapPair<TqzReportCellString, TqzPSCustomGridCellDataMapMeta> {
 public:
  using TqzClassMapPair::TqzClassMapPair;
  void InitializeCellData(int ACol, int ARow, TAbstractqzGridReportLink* ALink,
                          TAbstractqzReportCellData* AItem) const override;
};

class TqzPSImageGridCellDataMapMeta : public TqzClassMapPair<TqzReportCellImage, TqzPSTextGridCellDataMapMeta> {
 public:
  using TqzClassMapPair::TqzClassMapPair;
  void InitializeCellData(int ACol, int ARow, TAbstractqzGridReportLink* ALink,
                          TAbstractqzReportCellData* AItem) const override;
};

class TqzPSCustomGridCellDataMap : public TqzCustomClassMapItem {
  DECLARE_CLASS_META(TqzPSCustomGridCellDataMap, TqzCustomClassMapItem, TqzPSCustomGridCellDataMapMeta)
};
class TqzPSTextGridCellDataMap : public TqzPSCustomGridCellDataMap {
  DECLARE_CLASS_META(TqzPSTextGridCellDataMap, TqzPSCustomGridCellDataMap, TqzPSTextGridCellDataMapMeta)
};
class TqzPSImageGridCellDataMap : public TqzPSTextGridCellDataMap {
  DECLARE_CLASS_META(TqzPSImageGridCellDataMap, TqzPSTextGridCellDataMap, TqzPSImageGridCellDataMapMeta)
};

// The registry of the cell data maps (a printing-system singleton).
class TqzPSGridCellDataMaps : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSGridCellDataMaps, TBaseqzPSSingleton)
 public:
  static TqzPSGridCellDataMaps* Instance() { return TBaseqzPSSingleton::Instance<TqzPSGridCellDataMaps>(); }
  TqzCustomClassMaps& Maps() { return fMaps; }
  // The map serving a data item class (its nearest registered ancestor); nullptr when none.
  const TqzPSCustomGridCellDataMapMeta* MapOf(TClass ItemClass) const;

 private:
  TqzCustomClassMaps fMaps;
};

// Registers the three maps; the finalization unregisters them and releases the registry.
void qzPSBaseGridLnkInitialization();
void qzPSBaseGridLnkFinalization();
