// The tree list report link: prints a classic banded tree list as report
// cells — a band row, a header row, one row cell per printed node with its
// indent buttons, node images, one data item per visible column, its preview
// text and group footers, and a footer row — with its settings (what is
// printed, eight fonts and colours, the draw mode, node selection and
// expansion), custom drawing through six events and the page-break candidates.
//
// The link measures in report units that equal the tree list's screen pixels;
// columns keep their displayed widths. A printed item carries a creator tag
// (TqzTLItemCreator) saying what it was made from; custom drawing tells the
// item kinds apart by it.
//
// The column helpers say which image lists a column draws from; two hooks per
// family (the tree list's column classes here, the data-aware ones in the
// data-aware link's unit) choose and fill the data item of a column.
#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/engine/qzPSCore.h"

// What a tree list link prints.
enum TqzTreeListPaintOption {
  tlpoBands, tlpoHeaders, tlpoFooters, tlpoRowFooters, tlpoPreview, tlpoPreviewGrid, tlpoGrid, tlpoFlatCheckMarks,
  tlpoImages, tlpoStateImages, tlpoTransparentColumnGraphic, tlpoGraphicAsText, tlpo3DEffects, tlpoSoft3D,
  tlpoRowFooterGrid, tlpoCheckMarksAsText, tlpoTreeLines, tlpoExpandButtons
};
constexpr TqzTreeListPaintOption SetHigh(TqzTreeListPaintOption) { return tlpoExpandButtons; }
using TqzTreeListPaintOptions = TSet<TqzTreeListPaintOption>;
// Bands, headers, footers, row footers, previews with their grid, grid lines,
// flat check marks, images and state images, soft 3D, row footer grid, tree
// lines and expand buttons.
inline constexpr TqzTreeListPaintOptions qzTLLinkDefaultOptions = TqzTreeListPaintOptions::FromBits(0x363FF);

// Fixed colours and fonts, alternating odd and even rows, or colours and
// fonts borrowed from the tree list and its columns.
enum TqzTreeListDrawMode { tldmStrict, tldmOddEven, tldmBorrowSource };

// A tree list alignment as the report items' horizontal alignment.
inline TqzTextAlignX qzTLAlignX(TAlignment A) {
  return A == taRightJustify ? taRight : A == taCenter ? taCenterX : taLeft;
}

// "(GRAPHIC)"
extern const char* const sqzGraphicAsTextValue;

class TCustomqzTreeListReportLink;

// --- creator tags ------------------------------------------------------------------

// What a printed item was made from.
enum class TqzTLCreatorKind { Band, Column, Node, HeaderRow, FooterIndex };

class TqzTLItemCreator : public TqzReportItemCreator {
 public:
  static std::unique_ptr<TqzTLItemCreator> OfBand(TqzTreeListBand* ABand);
  static std::unique_ptr<TqzTLItemCreator> OfColumn(TqzTreeListColumn* AColumn);
  static std::unique_ptr<TqzTLItemCreator> OfNode(TqzTreeListNode* ANode);
  // The marker of the header row cell.
  static std::unique_ptr<TqzTLItemCreator> OfHeaderRow();
  // A group footer row cell: its footer index.
  static std::unique_ptr<TqzTLItemCreator> OfFooterIndex(int AFooterIndex);
  TqzTLCreatorKind Kind() const { return fKind; }
  TqzTreeListBand* Band() const { return fBand; }
  TqzTreeListColumn* Column() const { return fColumn; }
  TqzTreeListNode* Node() const { return fNode; }
  int FooterIndex() const { return fFooterIndex; }

 private:
  explicit TqzTLItemCreator(TqzTLCreatorKind AKind) : fKind(AKind) {}
  TqzTLCreatorKind fKind;
  TqzTreeListBand* fBand = nullptr;
  TqzTreeListColumn* fColumn = nullptr;
  TqzTreeListNode* fNode = nullptr;
  int fFooterIndex = -1;
};

// The tree list creator tag of an item; nil when it has none (or another link's).
const TqzTLItemCreator* TLItemCreator(const TqzReportVisualItem* AItem);

// The custom-drawn kinds of data items.
enum class TqzTLCustomDrawKind { None, BandCell, Cell, FooterCell, RowFooterCell, HeaderCell, PreviewCell };
// A data item's kind by its creator and its parent cell's creator.
TqzTLCustomDrawKind TLCustomDrawKind(const TAbstractqzReportCellData* AItem);

// --- custom-draw events ----------------------------------------------------------------

using TqzTLReportLinkCustomDrawBandCellEvent =
    TEvent<void(TBaseqzReportLink* Sender, TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                TqzTreeListBand* ABand, String& AText, TColor& AColor, TFont* AFont, TqzTextAlignX& ATextAlignX,
                TqzTextAlignY& ATextAlignY, bool& ADone)>;
using TqzTLReportLinkCustomDrawCellEvent =
    TEvent<void(TBaseqzReportLink* Sender, TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                TqzTreeListNode* ANode, TqzTreeListColumn* AColumn, String& AText, TColor& AColor, TFont* AFont,
                TqzTextAlignX& ATextAlignX, TqzTextAlignY& ATextAlignY, bool& ADone)>;
using TqzTLReportLinkCustomDrawFooterCellEvent = TqzTLReportLinkCustomDrawCellEvent;
using TqzTLReportLinkCustomDrawHeaderCellEvent =
    TEvent<void(TBaseqzReportLink* Sender, TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                TqzTreeListColumn* AColumn, String& AText, TColor& AColor, TFont* AFont, TqzTextAlignX& ATextAlignX,
                TqzTextAlignY& ATextAlignY, TqzCellSortOrder& ASorted, bool& ADone)>;
using TqzTLReportLinkCustomDrawPreviewCellEvent =
    TEvent<void(TBaseqzReportLink* Sender, TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                TqzTreeListNode* ANode, String& AText, TColor& AColor, TColor& ATextColor, TFont* AFont,
                bool& ADone)>;
using TqzTLReportLinkCustomDrawRowFooterCellEvent =
    TEvent<void(TBaseqzReportLink* Sender, TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                TqzTreeListNode* ANode, TqzTreeListColumn* AColumn, int AFooterIndex, String& AText, TColor& AColor,
                TFont* AFont, TqzTextAlignX& ATextAlignX, TqzTextAlignY& ATextAlignY, bool& ADone)>;

// --- column helpers ----------------------------------------------------------------------

// Hands an image list a column or control draws from.
using TqzImageListProc = std::function<void(TCustomImageList* AImageList)>;

// The class methods of a column helper: the column class it serves and the
// image lists of such a column.
class TqzColumnHelperMeta : public TqzCustomClassMapItemMeta {
 public:
  using TqzCustomClassMapItemMeta::TqzCustomClassMapItemMeta;
  TClass PairClass() const override { return ColumnClass(); }
  // Nothing in the base helper.
  virtual void GetImageLists(TqzTreeListColumn* AColumn, const TqzImageListProc& AProc) const;
  virtual TClass ColumnClass() const;
};

class TqzTreeListColumnHelper : public TqzCustomClassMapItem {
  DECLARE_CLASS_META(TqzTreeListColumnHelper, TqzCustomClassMapItem, TqzColumnHelperMeta)
};

class TqzTreeListImageColumnHelperMeta : public TqzColumnHelperMeta {
 public:
  using TqzColumnHelperMeta::TqzColumnHelperMeta;
  void GetImageLists(TqzTreeListColumn* AColumn, const TqzImageListProc& AProc) const override;
  TClass ColumnClass() const override;
};

class TqzTreeListImageColumnHelper : public TqzTreeListColumnHelper {
  DECLARE_CLASS_META(TqzTreeListImageColumnHelper, TqzTreeListColumnHelper, TqzTreeListImageColumnHelperMeta)
};

// The registered column helpers (a printing-system singleton).
class TqzColumnHelpersFactory : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzColumnHelpersFactory, TBaseqzPSSingleton)
 public:
  static TqzColumnHelpersFactory* Instance() { return TBaseqzPSSingleton::Instance<TqzColumnHelpersFactory>(); }
  static void ReleaseInstance() { TBaseqzPSSingleton::ReleaseInstance<TqzColumnHelpersFactory>(); }
  // Inserts the helper class at the front unless it is there already.
  void Register(TClass AHelperClass);
  void Unregister(TClass AHelperClass);
  // The helper serving the column class (its nearest registered ancestor).
  TClass PairByClass(TClass AColumnClass) const;
  // The class methods of that helper; the base helper's when none is found.
  const TqzColumnHelperMeta* HelperOf(TClass AColumnClass) const;

 private:
  TqzCustomClassMaps fMaps;
};

// --- item hooks ------------------------------------------------------------------

// Chooses the data item class of a column (actual column, link) → item class or nil.
using TqzTLDataItemClassSelector = TClass (*)(TqzTreeListColumn* AColumn, TCustomqzTreeListReportLink* ALink);
// Fills a created item: (link, item, control, node, visible column, actual column).
using TqzTLDataItemInitializer = void (*)(TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                                          TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode,
                                          TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn);

extern TqzTLDataItemClassSelector TreeListDataItemClassSelector;
extern TqzTLDataItemInitializer TreeListDataItemInitializer;

// The default hooks of the tree list's column classes.
TClass GetTreeListDataItemClass(TqzTreeListColumn* AColumn, TCustomqzTreeListReportLink* ALink);
void InitializeTreeListDataItem(TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                                TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode,
                                TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn);

// What the two column families tell apart when their items are chosen and
// filled: the column classes, a graphic column's class and the index under
// which a node's value is read. One routine serves both.
class TqzTLColumnFamily {
 public:
  virtual ~TqzTLColumnFamily() = default;
  virtual bool IsCheck(TqzTreeListColumn* C) const = 0;
  virtual bool IsImage(TqzTreeListColumn* C) const = 0;
  virtual bool IsGraphic(TqzTreeListColumn* C) const = 0;
  virtual bool IsMemo(TqzTreeListColumn* C) const = 0;
  // Check columns.
  virtual TqzCheckBoxState CheckState(TqzTreeListColumn* C, const String& Text) const = 0;
  virtual TqzShowNullFieldStyle ShowNullFieldStyle(TqzTreeListColumn* C) const = 0;
  virtual TBitmap* CheckGlyph(TqzTreeListColumn* C) const = 0;  // nil when empty
  virtual int GlyphCount(TqzTreeListColumn* C) const = 0;
  // Image columns.
  virtual bool ShowDescription(TqzTreeListColumn* C) const = 0;
  virtual bool MultiLineText(TqzTreeListColumn* C) const = 0;
  virtual TCustomImageList* Images(TqzTreeListColumn* C) const = 0;
  virtual int ImageIndexOf(TqzTreeListColumn* C, const String& Text) const = 0;
  // Graphic columns.
  virtual TGraphicClass GraphicClass(TqzTreeListColumn* C, TqzTreeListNode* N) const = 0;
  virtual bool Stretch(TqzTreeListColumn* C) const = 0;
  virtual bool Center(TqzTreeListColumn* C) const = 0;
  // The index under which the visible column's values are read.
  virtual int ColumnIndex(TqzTreeListColumn* C) const { return C->GetIndex(); }
  // The value a graphic cell loads its picture from (the node's value under
  // the visible column's index in the base).
  virtual Variant PictureValue(TqzTreeListColumn* AColumn, TqzTreeListNode* ANode) const {
    return ANode->GetValue(ColumnIndex(AColumn));
  }
};
const TqzTLColumnFamily& TreeListColumnFamily();
TClass SelectDataItemClass(const TqzTLColumnFamily& AFamily, TqzTreeListColumn* AColumn,
                           TCustomqzTreeListReportLink* ALink);
void FillDataItem(const TqzTLColumnFamily& AFamily, TCustomqzTreeListReportLink* ALink,
                  TAbstractqzReportCellData* AItem, TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode,
                  TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn);

// The family's operations over its column classes.
template <class Check, class Image, class Graphic, class Memo>
class TqzTLColumnFamilyOf : public TqzTLColumnFamily {
 public:
  bool IsCheck(TqzTreeListColumn* C) const override { return dynamic_cast<Check*>(C); }
  bool IsImage(TqzTreeListColumn* C) const override { return dynamic_cast<Image*>(C); }
  bool IsGraphic(TqzTreeListColumn* C) const override { return dynamic_cast<Graphic*>(C); }
  bool IsMemo(TqzTreeListColumn* C) const override { return dynamic_cast<Memo*>(C); }
  TqzCheckBoxState CheckState(TqzTreeListColumn* C, const String& Text) const override {
    return static_cast<Check*>(C)->StateOfText(Text);
  }
  TqzShowNullFieldStyle ShowNullFieldStyle(TqzTreeListColumn* C) const override {
    return static_cast<Check*>(C)->ShowNullFieldStyle();
  }
  TBitmap* CheckGlyph(TqzTreeListColumn* C) const override {
    auto* c = static_cast<Check*>(C);
    return c->HasGlyph() && !c->Glyph()->Empty() ? c->Glyph() : nullptr;
  }
  int GlyphCount(TqzTreeListColumn* C) const override { return static_cast<Check*>(C)->GlyphCount(); }
  bool ShowDescription(TqzTreeListColumn* C) const override { return static_cast<Image*>(C)->ShowDescription(); }
  bool MultiLineText(TqzTreeListColumn* C) const override { return static_cast<Image*>(C)->MultiLineText(); }
  TCustomImageList* Images(TqzTreeListColumn* C) const override { return static_cast<Image*>(C)->Images(); }
  TGraphicClass GraphicClass(TqzTreeListColumn* C, TqzTreeListNode* N) const override {
    return static_cast<Graphic*>(C)->GetGraphicClass(N);
  }
  bool Stretch(TqzTreeListColumn* C) const override { return static_cast<Graphic*>(C)->Stretch(); }
  bool Center(TqzTreeListColumn* C) const override { return static_cast<Graphic*>(C)->Center(); }
};

// The picture the graphic columns' values are loaded into while items are
// filled (made by the unit's start-up).
TPicture* qzTLLinkConversionPicture();

// --- the link ----------------------------------------------------------------------

// One visible column's place in the report (band, header row and position,
// edges and the tops and bottoms of its four cell kinds).
struct TqzTLColumnLayout {
  enum Kind { lkCell, lkFooter, lkHeader, lkRowFooter };
  bool Used = false;
  int Band = 0, Pos = 0, Count = 0, Row = 0, RowCount = 0;
  int Left = 0, Right = 0;
  int Top[4] = {}, Bottom[4] = {};
  bool First = false, Last = false, HeaderMultiline = false, CellMultiline = false;
  int FontIndex = 0;
};

class TCustomqzTreeListReportLink : public TBaseqzReportLink {
  DECLARE_CLASS(TCustomqzTreeListReportLink, TBaseqzReportLink)
 public:
  explicit TCustomqzTreeListReportLink(TComponent* AOwner = nullptr);
  ~TCustomqzTreeListReportLink() override;
  void Assign(const TPersistent* Source) override;

  // The printed tree list (the Component as a column-owning tree list); nil when none.
  TCustomqzTreeListControl* TreeList() const;

  // --- settings ---
  bool AutoNodesExpand() const { return fAutoNodesExpand; }
  void SetAutoNodesExpand(bool Value);
  TColor BandColor() const { return fBandColor; }
  void SetBandColor(TColor Value);
  TFont* BandFont() const { return fBandFont.get(); }
  void SetBandFont(const TFont* Value) { fBandFont->Assign(Value); }
  bool BandsOnEveryPage() const { return fBandsOnEveryPage; }
  void SetBandsOnEveryPage(bool Value);
  TqzTreeListDrawMode DrawMode() const { return fDrawMode; }
  void SetDrawMode(TqzTreeListDrawMode Value);
  int ExpandLevel() const;
  void SetExpandLevel(int Value);
  bool ExtendedColorManage() const { return fDrawMode == tldmBorrowSource; }
  void SetExtendedColorManage(bool) { SetDrawMode(tldmBorrowSource); }
  bool ExtendedSelect() const { return fExtendedSelect; }
  void SetExtendedSelect(bool Value);
  TColor EvenColor() const { return fEvenColor; }
  void SetEvenColor(TColor Value);
  TFont* EvenFont() const { return fEvenFont.get(); }
  void SetEvenFont(const TFont* Value) { fEvenFont->Assign(Value); }
  bool FixedTransparent() const { return fFixedTransparent; }
  void SetFixedTransparent(bool Value);
  TFont* FooterFont() const { return fFooterFont.get(); }
  void SetFooterFont(const TFont* Value) { fFooterFont->Assign(Value); }
  String GraphicAsTextValue() const;
  void SetGraphicAsTextValue(const String& Value);
  bool IsGraphicAsTextValueAssigned() const { return fIsGraphicAsTextValueAssigned; }
  TColor GridLineColor() const { return fGridLineColor; }
  void SetGridLineColor(TColor Value);
  TFont* GroupNodeFont() const { return fGroupNodeFont.get(); }
  void SetGroupNodeFont(const TFont* Value) { fGroupNodeFont->Assign(Value); }
  TColor GroupNodeColor() const { return fGroupNodeColor; }
  void SetGroupNodeColor(TColor Value);
  TColor HeaderColor() const { return fHeaderColor; }
  void SetHeaderColor(TColor Value);
  TFont* HeaderFont() const { return fHeaderFont.get(); }
  void SetHeaderFont(const TFont* Value) { fHeaderFont->Assign(Value); }
  bool HorzDelimitByBands() const { return fHorzDelimitByBands; }
  void SetHorzDelimitByBands(bool Value);
  TColor OddColor() const { return Color(); }
  void SetOddColor(TColor Value) { SetColor(Value); }
  TFont* OddFont() const { return fOddFont.get(); }
  void SetOddFont(const TFont* Value) { fOddFont->Assign(Value); }
  bool OnlySelected() const { return fOnlySelected; }
  void SetOnlySelected(bool Value);
  TqzTreeListPaintOptions Options() const { return fOptions; }
  void SetOptions(TqzTreeListPaintOptions Value);
  bool HasOption(TqzTreeListPaintOption O) const { return fOptions.Contains(O); }
  TColor PreviewColor() const { return fPreviewColor; }
  void SetPreviewColor(TColor Value);
  TFont* PreviewFont() const { return fPreviewFont.get(); }
  void SetPreviewFont(const TFont* Value) { fPreviewFont->Assign(Value); }
  int PreviewLineCount() const { return fPreviewLineCount; }
  void SetPreviewLineCount(int Value);
  TColor RowFooterColor() const { return fRowFooterColor; }
  void SetRowFooterColor(TColor Value);
  TFont* RowFooterFont() const { return fRowFooterFont.get(); }
  void SetRowFooterFont(const TFont* Value) { fRowFooterFont->Assign(Value); }
  bool SupportedCustomDraw() const { return fSupportedCustomDraw; }
  void SetSupportedCustomDraw(bool Value);
  TColor TreeLineColor() const { return fTreeLineColor; }
  void SetTreeLineColor(TColor Value);
  bool UseColumnFont() const { return fDrawMode == tldmBorrowSource; }
  void SetUseColumnFont(bool) { SetDrawMode(tldmBorrowSource); }
  // The base's footers and headers flags as set (the getters below answer whether they repeat).
  bool FootersOnEveryPage() const { return TBaseqzReportLink::GetFootersOnEveryPage(); }
  bool HeadersOnEveryPage() const { return TBaseqzReportLink::GetHeadersOnEveryPage(); }

  // Custom-draw events (published by the tree list link and the grid link).
  const TqzTLReportLinkCustomDrawBandCellEvent& OnCustomDrawBandCell() const { return fOnCustomDrawBandCell; }
  void SetOnCustomDrawBandCell(TqzTLReportLinkCustomDrawBandCellEvent Value);
  const TqzTLReportLinkCustomDrawCellEvent& OnCustomDrawCell() const { return fOnCustomDrawCell; }
  void SetOnCustomDrawCell(TqzTLReportLinkCustomDrawCellEvent Value);
  const TqzTLReportLinkCustomDrawFooterCellEvent& OnCustomDrawFooterCell() const { return fOnCustomDrawFooterCell; }
  void SetOnCustomDrawFooterCell(TqzTLReportLinkCustomDrawFooterCellEvent Value);
  const TqzTLReportLinkCustomDrawHeaderCellEvent& OnCustomDrawHeaderCell() const { return fOnCustomDrawHeaderCell; }
  void SetOnCustomDrawHeaderCell(TqzTLReportLinkCustomDrawHeaderCellEvent Value);
  const TqzTLReportLinkCustomDrawPreviewCellEvent& OnCustomDrawPreviewCell() const {
    return fOnCustomDrawPreviewCell;
  }
  void SetOnCustomDrawPreviewCell(TqzTLReportLinkCustomDrawPreviewCellEvent Value);
  const TqzTLReportLinkCustomDrawRowFooterCellEvent& OnCustomDrawRowFooterCell() const {
    return fOnCustomDrawRowFooterCell;
  }
  void SetOnCustomDrawRowFooterCell(TqzTLReportLinkCustomDrawRowFooterCellEvent Value);

  // --- the link's own virtual operations, in slot order ---
  virtual void InitializeDataItem(TAbstractqzReportCellData* AItem, TqzTreeListNode* ANode,
                                  TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn) = 0;
  virtual TClass GetDataItemClass(TqzTreeListColumn* AActualColumn, TqzTreeListNode* ANode);
  virtual int GetGroupNodeColumnIndex(TqzTreeListNode* ANode);
  // Every column of the control hands on its image lists through its helper.
  virtual void EnumColumnImageLists(const TqzImageListProc& AProc);
  virtual void EnumControlImageLists(const TqzImageListProc& AProc);
  virtual TqzTreeListColumn* GetActualColumn(TqzTreeListColumn* AColumn, TqzTreeListNode* ANode);
  virtual TBitmap* GetCheckGlyph(TqzTreeListColumn* AColumn);
  virtual bool IsCheckColumn(TqzTreeListColumn* AColumn);
  virtual bool IsGraphicColumn(TqzTreeListColumn* AColumn);
  virtual bool IsHyperLinkColumn(TqzTreeListColumn* AColumn);
  virtual void PrepareConstruct(TqzReportCells* AReportCells);
  virtual void UnprepareConstruct(TqzReportCells* AReportCells);
  virtual void DoCustomDrawBandCell(TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                    TqzTreeListBand* ABand, String& AText, TColor& AColor, TFont* AFont,
                                    TqzTextAlignX& ATextAlignX, TqzTextAlignY& ATextAlignY, bool& ADone);
  virtual void DoCustomDrawCell(TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                TqzTreeListNode* ANode, TqzTreeListColumn* AColumn, String& AText, TColor& AColor,
                                TFont* AFont, TqzTextAlignX& ATextAlignX, TqzTextAlignY& ATextAlignY, bool& ADone);
  virtual void DoCustomDrawFooterCell(TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                      TqzTreeListNode* ANode, TqzTreeListColumn* AColumn, String& AText,
                                      TColor& AColor, TFont* AFont, TqzTextAlignX& ATextAlignX,
                                      TqzTextAlignY& ATextAlignY, bool& ADone);
  virtual void DoCustomDrawHeaderCell(TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                      TqzTreeListColumn* AColumn, String& AText, TColor& AColor, TFont* AFont,
                                      TqzTextAlignX& ATextAlignX, TqzTextAlignY& ATextAlignY,
                                      TqzCellSortOrder& ASorted, bool& ADone);
  virtual void DoCustomDrawPreviewCell(TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                       TqzTreeListNode* ANode, String& AText, TColor& AColor, TColor& ATextColor,
                                       TFont* AFont, bool& ADone);
  virtual void DoCustomDrawRowFooterCell(TCanvas* ACanvas, const TRect& ABoundsRect, const TRect& AClientRect,
                                         TqzTreeListNode* ANode, TqzTreeListColumn* AColumn, int AFooterIndex,
                                         String& AText, TColor& AColor, TFont* AFont, TqzTextAlignX& ATextAlignX,
                                         TqzTextAlignY& ATextAlignY, bool& ADone);
  virtual String GetDefaultGraphicAsTextValue() const;
  virtual bool IsGrid() const { return false; }
  virtual bool IgnoresExpandLevel() const { return false; }
  virtual bool SupportsNodeImages() const { return true; }

  // --- base operations ---
  void ConstructReport(TqzReportCells* AReportCells) override;
  void CustomDraw(TAbstractqzReportCellData* AItem, TCanvas* ACanvas, const TRect& ABoundsRect,
                  const TRect& AClientRect, bool& ADone) override;
  void InitializeReportCell(TqzReportVisualItem* AItem) override;
  void RestoreDefaults() override;
  bool IsHeadersOnEveryPageByDefault() const override { return true; }
  void RestoreFromOriginal() override;
  bool GetFootersOnEveryPage() const override;
  bool GetHeadersOnEveryPage() const override;
  bool IsSupportedCustomDraw(TAbstractqzReportCellData* AItem) const override;
  void MakeDelimiters(TqzReportCells* AReportCells, std::vector<int>& AHorzDelimiters,
                      std::vector<int>& AVertDelimiters) override;
  void SetFootersOnEveryPage(bool Value) override;
  void SetHeadersOnEveryPage(bool Value) override;

  // --- what the build knows (valid during ConstructReport) ---
  // The derived switches.
  bool HasGridLines() const;
  bool HasPreviewGridLines() const;
  bool IsOutlookGroupRow(TqzTreeListNode* ANode) const;
  const std::vector<int>& VisibleColumns() const { return fVisibleColumns; }
  const TqzTLColumnLayout& ColumnLayout(int AColumnIndex) const;
  const std::vector<TqzTreeListNode*>& PrintedNodes() const { return fNodes; }
  int ReportWidth() const { return fReportWidth; }
  // The line heights of the build: cell, header, footer, group node, group footer, band, preview.
  int CellLineHeight() const { return fCellLine; }
  int HeaderLineHeight() const { return fHeaderLine; }
  int FooterLineHeight() const { return fFooterLine; }
  int GroupNodeLineHeight() const { return fGroupNodeLine; }
  int RowFooterLineHeight() const { return fRowFooterLine; }
  int BandLineHeight() const { return fBandLine; }
  int PreviewLineHeight() const { return fPreviewLine; }
  // The row that gives the horizontal page-break candidates; nil when none.
  TqzReportCell* DelimiterRow() const { return fDelimiterRow; }
  // The paint style of the tree list the link last built from.
  TqzTreeListPaintStyle BuiltPaintStyle() const { return fPaintStyle; }

 protected:
  void DefineProperties(TFiler* Filer) override;
  // Whether the custom-draw event of the kind is assigned.
  bool IsCustomDrawEventAssigned(TqzTLCustomDrawKind AKind) const;

 private:
  friend class TqzTLNodeRowBuilder;
  void SetRebuildingFlag(bool& Field, bool Value);
  void SetRebuildingColor(TColor& Field, TColor Value, bool Condition = true);
  void CustomDrawEventChanged(bool Changed);
  void CreatedItem(TqzReportVisualItem* AItem, std::unique_ptr<TqzTLItemCreator> ACreator);
  // The build frame (the layout).
  void MeasureLineHeights();
  void BuildColumnLayout();
  void BuildNodeList();
  bool PassesSelection(TqzTreeListNode* ANode, bool ASelectionMode) const;
  void AddNodeWithChildren(TqzTreeListNode* ANode, bool ASelectionMode);
  TRect BandRect(int AVisibleBand) const;
  bool BandsRepeat() const;
  bool HeadersRepeat() const;
  void AddBandRow(TqzReportCells* AReportCells);
  void AddHeaderRow(TqzReportCells* AReportCells);
  void AddFooterRow(TqzReportCells* AReportCells);
  void AddClosingLine(TqzReportCells* AReportCells);
  void ChooseDelimiterRow(TqzReportCells* AReportCells);
  void AddNodeRows(TqzReportCells* AReportCells);
  void ApplyEdges(TqzReportVisualItem* AItem, bool ASunken) const;

  bool fAutoNodesExpand = false, fBandsOnEveryPage = true, fExtendedSelect = true, fFixedTransparent = false;
  bool fHorzDelimitByBands = false, fOnlySelected = false, fSupportedCustomDraw = false;
  TqzTreeListDrawMode fDrawMode = tldmStrict;
  int fExpandLevel = -1, fPreviewLineCount = -1;
  TColor fBandColor = clBtnFace, fEvenColor = clWhite, fGridLineColor = clBlack, fGroupNodeColor = clBtnFace;
  TColor fHeaderColor = clBtnFace, fPreviewColor = clWhite, fRowFooterColor = clBtnFace, fTreeLineColor = clGray;
  TqzTreeListPaintOptions fOptions = qzTLLinkDefaultOptions;
  String fGraphicAsTextValue;
  bool fIsGraphicAsTextValueAssigned = false;
  std::unique_ptr<TFont> fBandFont, fEvenFont, fFooterFont, fGroupNodeFont, fHeaderFont, fOddFont, fPreviewFont,
      fRowFooterFont;
  std::unique_ptr<TFont> fWorkFont;
  bool fWorkFontChanged = false;

  TqzTLReportLinkCustomDrawBandCellEvent fOnCustomDrawBandCell;
  TqzTLReportLinkCustomDrawCellEvent fOnCustomDrawCell;
  TqzTLReportLinkCustomDrawFooterCellEvent fOnCustomDrawFooterCell;
  TqzTLReportLinkCustomDrawHeaderCellEvent fOnCustomDrawHeaderCell;
  TqzTLReportLinkCustomDrawPreviewCellEvent fOnCustomDrawPreviewCell;
  TqzTLReportLinkCustomDrawRowFooterCellEvent fOnCustomDrawRowFooterCell;

  // Build state (between PrepareConstruct and UnprepareConstruct).
  std::vector<int> fVisibleColumns;
  std::vector<TqzTLColumnLayout> fLayout;
  std::vector<TqzTreeListNode*> fNodes;
  // While the nodes to print are gathered with OnlySelected: the selected
  // nodes and the ancestors of selected nodes.
  std::unordered_set<const TqzTreeListNode*> fSelectedNodes, fSelectedAncestors;
  int fCellLine = 0, fHeaderLine = 0, fFooterLine = 0, fGroupNodeLine = 0, fRowFooterLine = 0, fBandLine = 0,
      fPreviewLine = 0;
  int fBandFontIndex = 0, fEvenFontIndex = 0, fGroupNodeFontIndex = 0, fFooterFontIndex = 0, fHeaderFontIndex = 0,
      fOddFontIndex = 0, fPreviewFontIndex = 0, fRowFooterFontIndex = 0;
  int fUnderlineFontIndex = -1, fUnderlineOddFontIndex = -1, fUnderlineEvenFontIndex = -1;
  int fReportWidth = 0, fLevelIndent = 16;
  TqzTreeListPaintStyle fPaintStyle = psStandard;
  bool fShowRoot = true;
  int fPreviewHeight = 0;
  bool fTagItems = false;
  TqzReportCell* fDelimiterRow = nullptr;
  TqzReportCell* fFirstPlainRow = nullptr;  // the row of the first printed node that is not a group row
};

// The link of the classic tree list.
class TqzTreeListReportLink : public TCustomqzTreeListReportLink {
  DECLARE_CLASS(TqzTreeListReportLink, TCustomqzTreeListReportLink)
 public:
  explicit TqzTreeListReportLink(TComponent* AOwner = nullptr) : TCustomqzTreeListReportLink(AOwner) {}
  void InitializeDataItem(TAbstractqzReportCellData* AItem, TqzTreeListNode* ANode, TqzTreeListColumn* AColumn,
                          TqzTreeListColumn* AActualColumn) override;
  TClass GetDataItemClass(TqzTreeListColumn* AActualColumn, TqzTreeListNode* ANode) override;
  void EnumControlImageLists(const TqzImageListProc& AProc) override;
};

// The fonts list of the design window: an item that cannot be chosen in the
// current draw mode gets no focus rectangle.
class TqzTLFontsListBox : public TListBox {
  DECLARE_CLASS(TqzTLFontsListBox, TListBox)
 public:
  explicit TqzTLFontsListBox(TComponent* AOwner) : TListBox(AOwner) {}
  std::function<bool(int Index)> IsItemAvailable;
  void WndProc(TMessage& Message) override;
};

// The design window of the tree list links and the data-aware grid link:
// paint options, colours, fonts, behaviours and previews on five pages
// beside a sample tree list painted in the link's settings.
class TqzTLReportLinkDesignWindow : public TStandardqzReportLinkDesignWindow {
  DECLARE_CLASS(TqzTLReportLinkDesignWindow, TStandardqzReportLinkDesignWindow)
 public:
  explicit TqzTLReportLinkDesignWindow(TComponent* AOwner = nullptr);
  ~TqzTLReportLinkDesignWindow() override;
  TCustomqzTreeListReportLink* TreeListReportLink() const;

  void LoadStrings() override;
  void LoadLinkSettings() override;
  void UpdateControlsState() override;
  TControl* GetPreviewHost() const override { return pnlPreview; }
  void UpdatePreview() override;
  void PaintPreview(TCanvas* ACanvas, const TRect& ARect) override;
  // Whether the fonts-list item can be chosen in the current draw mode.
  bool IsFontItemAvailable(int Index) const;
  // The link font of a fonts-list item.
  TFont* FontOfItem(int Index) const;
  // Opens the font dialog for the selected fonts-list items.
  void ChangeFont();

  TPageControl* PageControl1;
  TTabSheet *tshOptions, *tshColors, *tshFonts, *tshBehaviors, *tshPreview;
  TLabel *lblShow, *lblOnEveryPage, *lblPreviewWindow;
  TCheckBox *chbxShowGrid, *chbxShowNodeGrid, *chbxShowBands, *chbxShowHeaders, *chbxShowFooters,
      *chbxShowGroupFooters, *chbxShowStateImages, *chbxShowImages, *chbxShowExpandButtons, *chbxShowTreeLines,
      *chbxBandsOnEveryPage, *chbxHeadersOnEveryPage, *chbxFootersOnEveryPage;
  TLabel* lblDrawMode;
  TComboBox* cbxDrawMode;
  TGroupBox *gbxTransparent, *gbxFixedTransparent;
  TCheckBox *chbxTransparent, *chbxFixedTransparent;
  TStaticText *stTransparent, *stFixedTransparent;
  TLabel *lblColor, *lblEvenColor, *lblPreviewColor, *lblBandColor, *lblHeaderColor, *lblRowFooterColor,
      *lblGroupNodeColor, *lblGridLineColor, *lblTreeLineColor;
  TBevel *bvlColorHolder, *bvlEvenColorHolder, *bvlPreviewColorHolder, *bvlBandColorHolder, *bvlGroupNodeColorHolder,
      *bvlHeaderColorHolder, *bvlRowFooterColorHolder, *bvlGridLineColorHolder, *bvlTreeLineColorHolder;
  // The colour combos in the order of their Tag (the link colour they set).
  TqzPSColorCombo* ccbxColors[9] = {};
  TqzTLFontsListBox* lbxFonts;
  TButton* btnChangeFont;
  TPopupMenu* pmChangeFont;
  TMenuItem* miChangeFont;
  TCheckBox *chbxOnlySelected, *chbxExtendedSelect, *chbxAutoNodesExpand, *chbxUse3DEffects, *chbxUseSoft3D,
      *chbxTransparentColumnGraphic, *chbxDisplayGraphicsAsText, *chbxCheckMarksAsText, *chbxFlatCheckMarks;
  TLabel *lblExpandLevel, *lblSelection, *lblExpanding, *lblRefinements, *lblLookAndFeel;
  TBevel* bvlExpandLevelHolder;
  TqzPSSpinEdit* sePreviewLineCount = nullptr;
  TqzPSSpinEdit* seExpandLevel = nullptr;
  TCheckBox *chbxShowPreview, *chbxAutoCalcPreviewLines;
  TLabel *lblPreviewLineCount, *lblPreview;
  TBevel* bvlPreviewLineCountHolder;
  TPanel* pnlPreview;
  TqzPSPaintPanel* pbxPreview = nullptr;
  TqzTreeList* qzTLPreview;
  TqzTreeListColumn* qzTLPreviewColumn1;
  TqzTreeListCheckColumn* qzTLPreviewColumn3;
  TqzTreeListImageColumn* qzTLPreviewColumn4;
  TImageList* ilTLImages;

 private:
  void CreateControls();
  void CreateSampleData();
  void Changed(bool Preview);
  TqzPSSpinEdit* CreateSpinEdit(TBevel* Holder, TLabel* Label, int Min, int Max, TControl* After);
  void OptionClick(TObject* Sender);
  void TransparentClick(TObject* Sender);
  void StaticTextClick(TObject* Sender);
  void LinkFlagClick(TObject* Sender);
  void ColorChange(TObject* Sender);
  void ExpandLevelChange(TObject* Sender);
  void PreviewLineCountChange(TObject* Sender);
  void AutoCalcPreviewLinesClick(TObject* Sender);
  void DrawModeClick(TObject* Sender);
  void DrawModeDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void LabelClick(TObject* Sender);
  void PageChange(TObject* Sender);
  void ChangeFontClick(TObject* Sender);
  void FontsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void FontsKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FontsMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FontsClick(TObject* Sender);
  void FontsDblClick(TObject* Sender);
  void PreviewPaint(TObject* Sender);
  void SampleCustomDrawCell(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                            TqzTreeListColumn* AColumn, bool ASelected, bool AFocused, bool ANewItemRow,
                            bool ALeftEdge, bool ARightEdge, HBRUSH& ABrush, String& AText, TColor& AColor,
                            TFont* AFont, TAlignment& AAlignment, bool& ADone);
  void SampleCustomDrawPreview(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                               bool ASelected, String& AText, TColor& AColor, TColor& ATextColor, TFont* AFont,
                               bool& ADone);
  void SampleGetPreviewText(TObject* Sender, TqzTreeListNode* ANode, String& AText);
  void SampleCustomDrawBand(TObject* Sender, TqzTreeListBand* ABand, TCanvas* ACanvas, const TRect& ARect,
                            String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment, bool& ADone);
  void SampleCustomDrawHeader(TObject* Sender, TqzTreeListColumn* AColumn, TCanvas* ACanvas, const TRect& ARect,
                              String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                              TqzTreeListColumnSort& ASorted, bool& ADone);
  // A band or header of the sample: its colour, the edge the link prints it
  // with and its text; false without a link (the tree list draws it then).
  bool SampleDrawFixedCell(TCanvas* ACanvas, const TRect& ARect, const String& AText, TColor AColor, TFont* AFont,
                           TAlignment AAlignment) const;
  // A footer (AGroup: group footer) cell of the sample in the link's look:
  // its font, colour, edge or frame and text.
  bool SampleDrawFooterCell(bool AGroup, TCanvas* ACanvas, const TRect& ARect, TqzTreeListColumn* AColumn,
                            const String& AText, TFont* AFont, TAlignment AAlignment) const;
  // The sample's row number of a node (as the link counts rows).
  int SampleRowNumber(TqzTreeListNode* ANode) const;
  std::unique_ptr<TFont> fSampleFont;
  // The sample's footer panel, in its client coordinates, while it paints.
  TRect fSampleFooterRect;
};

// Unit start-up: installs the hooks (when empty), registers the column
// helpers and the link row of the tree list, and makes the conversion
// picture; the shutdown undoes it in reverse.
void qzPSqzTLLnkInitialization();
void qzPSqzTLLnkFinalization();
