// The classic banded tree list: its nodes (rows) and node tree with the flat
// row index, the tree list core with its options, states, layout metrics and
// layout record, the neutral query interface through which the core learns
// everything about bands, headers and cells, and the column-owning control
// layer with bands, columns, sorted columns and stored layouts.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TextControl.h"
#include "platform/rtl/Classes.h"
#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzUtils.h"
#include "platform/rtl/Variants.h"

class TCustomqzTreeList;
class TCustomqzTreeListControl;
class TqzTreeListColumn;
class TqzTreeListBands;

DECLARE_EXCEPTION(EInvalidqzTreeListOperation, Exception)

// String table of the tree list (loaded by number).
enum : int {
  qzTL_InvalidOwner = 38801,
  qzTL_Customize = 38802,
  qzTL_Confirm = 38803,
  qzTL_DeleteRecord = 38804,
  qzTL_DeleteSelected = 38805,
  qzTL_ColumnNotFound = 38806,
  qzTL_GroupPanelText = 38807,
  qzTL_DataSetEditing = 38808,
  qzTL_BandsCaption = 38809,
  qzTL_HeadersCaption = 38810,
  qzTL_DefaultFieldsSet = 38811,
  qzTL_InvalidGroupName = 38812,
  qzTL_DuplicateGroupName = 38813,
};
// Read through the platform's LoadStr, so that an installed localiser
// translates it; empty for an id outside the table.
String qzTLLoadStr(int Id);

// ---------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------

enum TTreeListAttachMode { amLastSibling, amFirstSibling, amLastChild, amFirstChild, amBefore };

class TqzTreeListNode : public TObject {
  DECLARE_CLASS(TqzTreeListNode, TObject)
 public:
  // Raises EInvalidqzTreeListOperation without an owner.
  explicit TqzTreeListNode(TCustomqzTreeList* AOwner);
  ~TqzTreeListNode() override;

  TCustomqzTreeList* Owner() const { return fOwner; }
  TqzTreeListNode* Parent() const { return fParent; }
  // The node data stream keeps 32 bits of it.
  Integer Data() const { return fData; }
  void SetData(Integer Value);
  bool IsDeleting() const { return fIsDeleting; }
  bool Expanded() const { return fExpanded; }
  void SetExpanded(bool Value);
  bool HasChildren() const { return fHasChildren; }
  void SetHasChildren(bool Value);
  Integer CachedRowHeight() const { return fCachedRowHeight; }
  Integer CachedLineCount() const { return fCachedLineCount; }

  TqzTreeListNode* AddChild() { return InsertChild(nullptr); }
  TqzTreeListNode* InsertChild(TqzTreeListNode* Before);
  int GetCount() const { return fChildren ? static_cast<int>(fChildren->size()) : 0; }
  TqzTreeListNode* GetItem(int Index) const;
  int IndexOf(const TqzTreeListNode* Child) const;
  int GetIndex() const;
  int GetLevel() const;
  bool IsLast() const;
  bool IsVisible() const;
  bool HasAsAncestor(const TqzTreeListNode* Node) const;
  TqzTreeListNode* GetFirstChild() const;
  TqzTreeListNode* GetLastChild() const;
  TqzTreeListNode* GetNextSibling() const;
  TqzTreeListNode* GetPrevSibling() const;
  TqzTreeListNode* GetNext() const;
  TqzTreeListNode* GetPrev() const;
  TqzTreeListNode* GetNextVisible() const;
  TqzTreeListNode* GetPrevVisible() const;
  TqzTreeListNode* GetPriorNode() const;
  void Expand(bool Recursive);
  void MoveTo(TqzTreeListNode* Destination, TTreeListAttachMode Mode);
  void MakeVisible();
  bool GetFocused() const;
  void SetFocused(bool Value);
  bool GetSelected() const;
  void SetSelected(bool Value);
  int GetAbsoluteIndex() const;
  String GetString(int Column) const;
  void SetString(int Column, const String& Text);
  Variant GetValue(int Column) const;
  void SetValue(int Column, const Variant& Value);
  int GetImageIndex() const;
  void SetImageIndex(int Value);
  int GetSelectedIndex() const;
  void SetSelectedIndex(int Value);
  int GetStateIndex() const;
  void SetStateIndex(int Value);
  void AppendChildrenTo(std::vector<TqzTreeListNode*>& List) const;
  void MoveTopNodeUnder(TqzTreeListNode* NewParent, int Index);
  void AddToTopNodes();
  void PromoteChildren();

 private:
  friend class TCustomqzTreeList;
  std::vector<TqzTreeListNode*>& Siblings() const;
  void Detach();
  void AttachChild(TqzTreeListNode* Child, int Index);

  Integer fData = 0;
  bool fIsDeleting = false;
  bool fExpanded = false;
  bool fHasChildren = false;
  std::unique_ptr<std::vector<TqzTreeListNode*>> fChildren;
  TCustomqzTreeList* fOwner;
  TqzTreeListNode* fParent = nullptr;
  Integer fCachedRowHeight = 0;
  Integer fCachedLineCount = 0;
};

// The node of the tree lists that keep their cells as text: one string per
// column index and three image indexes.
class TqzTreeListTextNode : public TqzTreeListNode {
  DECLARE_CLASS(TqzTreeListTextNode, TqzTreeListNode)
 public:
  explicit TqzTreeListTextNode(TCustomqzTreeList* AOwner) : TqzTreeListNode(AOwner) {}
  TStringList* Strings() const { return fStrings.get(); }
  int ImageIndex = 0;
  int SelectedIndex = -1;
  int StateIndex = -1;

 private:
  std::unique_ptr<TStringList> fStrings = std::make_unique<TStringList>();
};

// One sort key of a node; the keys of a multi-column sort form a chain.
struct TNodeVariant {
  TqzTreeListNode* Node = nullptr;
  Variant Value;
  bool Desc = false;
  TNodeVariant* Next = nullptr;
};

// Sorting routines. Every one is a strict weak ordering: values that cannot be
// compared have a fixed rank, and nodes tie-break by a total order on their
// identities, never by subtracting addresses.
int CompareVariants(const Variant& A, const Variant& B);
int CompareNodeKeys(const TNodeVariant* A, const TNodeVariant* B);
int CompareSortNodes(const TNodeVariant* A, const TNodeVariant* B);
int CompareSortNodesAnsi(const TNodeVariant* A, const TNodeVariant* B);
int CompareSortNodesByEvent(const TNodeVariant* A, const TNodeVariant* B);
int CompareNodePositions(const TqzTreeListNode* A, const TqzTreeListNode* B);
int CompareAddresses(const void* A, const void* B);
int CompareSortOrder(const TqzTreeListColumn* A, const TqzTreeListColumn* B);

// ---------------------------------------------------------------------------
// Options, looks and states
// ---------------------------------------------------------------------------

enum TqzTreeListOption {
  aoColumnSizing, aoColumnMoving, aoEditing, aoTabs, aoTabThrough, aoRowSelect, aoMultiSelect,
  aoImmediateEditor, aoPreview, aoDrawEndEllipsis, aoAutoWidth, aoExtMultiSelect, aoExtCustomizing,
  aoHideFocusRect, aoAutoSort, aoCaseInsensitive, aoStoreToRegistry, aoStoreToIniFile
};
enum TqzTreeListOptionEx {
  aoInvertSelect, aoUseBitmap, aoBandHeaderWidth, aoAutoCalcPreviewLines, aoBandSizing, aoBandMoving,
  aoHorzThrough, aoVertThrough, aoCellMultiSelect, aoEnterThrough, aoEnterShowEditor, aoFullSizing,
  aoDragScroll, aoDragExpand, aoDragCollapse, aoRowAutoHeight, aoShowHourGlass, aoBandButtonClicking,
  aoBandPanelSizing, aoHeaderButtonClicking, aoHeaderPanelSizing, aoRowSizing, aoMultiSort,
  aoAutoSortRefresh, aoShowButtonAlways, aoAutoHeaderPanelHeight, aoKeepColumnWidth, aoAnsiSort,
  aoMouseScroll, aoAutoSearch, aoHotTrack, aoAutoCopySelectedToClipboard
};
constexpr TqzTreeListOption SetHigh(TqzTreeListOption) { return aoStoreToIniFile; }
constexpr TqzTreeListOptionEx SetHigh(TqzTreeListOptionEx) { return aoAutoCopySelectedToClipboard; }
using TqzTreeListOptions = TSet<TqzTreeListOption>;
using TqzTreeListOptionsEx = TSet<TqzTreeListOptionEx>;
constexpr TqzTreeListOptions qzTLDefaultOptions{aoColumnSizing, aoColumnMoving, aoEditing, aoTabThrough, aoRowSelect};
constexpr TqzTreeListOptionsEx qzTLDefaultOptionsEx{aoUseBitmap, aoBandHeaderWidth, aoAutoCalcPreviewLines, aoBandSizing, aoBandMoving, aoDragScroll, aoDragExpand};

enum TqzTreeListPaintStyle { psStandard, psOutlook };
enum TqzLookAndFeel { lfStandard, lfFlat, lfUltraFlat };
enum TqzTreeLineStyle { tlSolid, tlDot };
enum TqzShowButtonStyle { sbDefault, sbAlways, sbNone };
enum TqzGridBandFixed { bfNone, bfLeft, bfRight };
enum TqzTreeListColumnSort { csNone, csDown, csUp };

enum TTreeListState : Byte {
  stIdle, stHeaderSizing, stEditing, stHeaderDragging, stHeaderPressed, stNodeDragging, stRowsPressed,
  stHeaderCornerPressed, stBandSizing, stBandDragging, stBandPressed, stBandCornerPressed,
  stBandPanelSizing, stHeaderPanelSizing, stRowSizing, stDropDownPressed, stFilterClosePressed
};

// ---------------------------------------------------------------------------
// Layout record
// ---------------------------------------------------------------------------

struct TTreeListBandInfo {
  int Index = -1;  // visible band index
  TRect BandRect;
  TRect BandClipRect;
};

struct TTreeListHeaderInfo {
  int AbsoluteIndex = -1;  // column index
  int BandIndex = -1;      // visible band index
  int RowIndex = 0;
  int ColIndex = 0;
  int RowCount = 1;  // row span
  TRect HeaderRect;
  TRect HeaderClipRect;
  TRect FillerRect;
  bool First = false;
  bool Last = false;
  bool FirstOfAll = false;
  bool LastOfBandRow = false;
  bool MultiLine = false;
};

struct TTreeListEmptyBandInfo {
  int Index = -1;
  TRect EmptyRect;
  bool Clipped = false;
};

struct TTreeListRowInfo {
  TqzTreeListNode* Node = nullptr;
  bool GroupRow = false;
  bool Selected = false;
  int RowHeight = 0;
  int FooterCount = 0;
  int FooterHeight = 0;
  int IndicatorKind = 0;
  int PreviewLineCount = 0;
  int LineCount = -1;
};

struct TTreeListViewInfo {
  TRect ClientRect;
  TRect GroupPanel;
  TRect BandPanel, BandCorner;
  TRect HeaderPanel, HeaderCorner;
  TRect Indicator;
  TRect NewItemRow;
  TRect Rows;
  TRect EmptyRight;
  TRect EmptyBottom;
  TRect Footer;
  TRect FilterPanel;
  TRect LeftFixedBand, RightFixedBand;
  int LeftFixedIndex = -1, RightFixedIndex = -1;
  int LastScrollableIndex = -1;
  int DataRight = 0;
  int LastRowBottom = -1;
  int TreeWidth = 0;
  int GridLineWidth = 0;
  std::vector<TTreeListBandInfo> Bands;
  std::vector<TTreeListHeaderInfo> Headers;
  std::vector<TTreeListEmptyBandInfo> EmptyBands;
  std::vector<TTreeListRowInfo> RowInfos;
  int BandCount() const { return static_cast<int>(Bands.size()); }
  int HeaderCount() const { return static_cast<int>(Headers.size()); }
  int EmptyBandCount() const { return static_cast<int>(EmptyBands.size()); }
  int RowCount() const { return static_cast<int>(RowInfos.size()); }
};

// Where a dragged header would land (also what OnDragEndHeader may change).
// Marker: -1 outside the header panel (the header may be hidden), -2 a drop
// that changes nothing, -3 a new place given by band, row and position.
struct TqzHeaderPosInfo {
  int Band = -1;      // visible band index
  int Row = -1;       // header row in the band
  int ColIndex = -1;  // position in the row
  int Marker = -1;
};

// How many lines Text needs in Width − Reduce pixels (Height receives the
// measured height + 3); 0 for an empty text or MaxLines 0.
int CalcTextLineCount(const String& Text, int Width, int LineHeight, int& Height, int Reduce, bool Tight,
                      const TFont* Font, int MaxLines);

// ---------------------------------------------------------------------------
// Cell paint record and hot tracking
// ---------------------------------------------------------------------------

// What one cell is painted (or measured) from; refilled for every cell and
// turned by the cell's column into its editor class's view data.
struct TqzTreeListCellViewData {
  HBRUSH Brush = nullptr;
  HFONT Font = nullptr;
  TColor Color = clWindow;
  TColor TextColor = clWindowText;
  TAlignment Alignment = taLeftJustify;
  String Text;
  int TextLength = 0;  // 0: the whole text; above 0: only that many leading characters
  bool Selected = false;
  bool InvertSelect = false;
  bool LeftEdge = false;   // first of all headers
  bool RightEdge = false;  // last of its row in the last scrollable band
  bool MultiLine = false;
  bool InvertedText = false;
  bool EndEllipsis = false;
  TqzTreeListNode* Node = nullptr;  // nil on the new-item row
  bool NoValues = false;
  TColor SelectionColor = clHighlight;
  HBRUSH CellBrush = nullptr;
  TColor CellColor = clWindow;
  bool HotTracked = false;
  bool Transparent = false;
  TRect Rect;  // the cell at the origin, grown by 2 on each side
};

// The cell or header the mouse is over while hot tracking runs.
struct TqzTreeListHotTrackInfo {
  TqzTreeListNode* Node = nullptr;
  int Column = -1;      // column index
  int ActivePart = 0;   // the part of the cell the hit test reported
  int HeaderPart = 0;   // 0 a cell; for a header 2 its drop-down button, 3 while its list is open
  bool operator==(const TqzTreeListHotTrackInfo&) const = default;
};

// What lies under a point of the tree list.
enum TTreeListHitKind : Byte {
  hkEmpty, hkHeader, hkHeaderEdge, hkTreeButton, hkNodeImage, hkStateImage, hkTreeIndent, hkCell, hkRowEnd,
  hkOutside, hkGroupPanel, hkBandCorner, hkBand, hkBandEdge, hkHeaderCorner, hkIndicator, hkNewItemRow,
  hkRowFooter, hkFooter, hkBandPanelEdge, hkHeaderPanelEdge, hkRowEdge, hkPreview, hkFilterPanel
};
struct TTreeListHitData {
  int X = 0, Y = 0;  // client coordinates
  int Band = -1;     // visible band index
  int Column = -1;   // column index
  TqzTreeListNode* Node = nullptr;
  int Row = -1;        // counted from the top visible row
  int FooterRow = -1;  // the row footer under the node
  TTreeListHitKind Kind = hkOutside;
};

// ---------------------------------------------------------------------------
// The tree list core
// ---------------------------------------------------------------------------

using TTLNodeEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node)>;
using TTLNodeAllowEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, bool& Allow)>;
using TTLCompareEvent =
    TEvent<void(TObject* Sender, TqzTreeListNode* Node1, TqzTreeListNode* Node2, int& Compare)>;
using TTLChangeNodeEvent = TEvent<void(TObject* Sender, TqzTreeListNode* OldNode, TqzTreeListNode* Node)>;
using TTLChangeColumnEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, int Column)>;
using TTLGetColorEvent = TEvent<void(TObject* Sender, TColor& AColor)>;
using TTLHotTrackNodeEvent =
    TEvent<void(TObject* Sender, const TqzTreeListHotTrackInfo& AHotTrackInfo, TCursor& ACursor)>;

class TCustomqzTreeList : public TCustomqzContainer {
  DECLARE_CLASS(TCustomqzTreeList, TCustomqzContainer)
 public:
  explicit TCustomqzTreeList(TComponent* AOwner);
  ~TCustomqzTreeList() override;

  // Node tree
  TqzTreeListNode* Add();
  TqzTreeListNode* Insert(TqzTreeListNode* Before);
  void ClearNodes();
  void FullExpand();
  int GetCount() const { return static_cast<int>(fTopNodes.size()); }
  TqzTreeListNode* GetItem(int Index) const;
  TqzTreeListNode* GetFirstNode() const { return fTopNodes.empty() ? nullptr : fTopNodes.front(); }
  TqzTreeListNode* GetLastVisibleNode() const;
  TqzTreeListNode* GetNextVisibleNode(const TqzTreeListNode* Node) const;
  int GetAbsoluteCount() const;
  int GetNodeAbsoluteIndex(const TqzTreeListNode* Node) const;
  TqzTreeListNode* GetAbsoluteNode(int Row) const;
  bool RowListsValid() const { return fRowListsValid; }
  void MakeListNodes();
  void UpdateListNodes(TqzTreeListNode* Node, bool Deleted);
  virtual void ClearListNodes();
  void ClearNodeCache();
  void ResetFocusToFirstNode();
  void ResetNodeReferences();
  bool FocusNode(TqzTreeListNode* Node);
  void SortNodes(int Level, int Column, bool Descending);
  const std::vector<TqzTreeListNode*>& HiddenNodes() const { return fHiddenNodes; }
  void AddHiddenNode(TqzTreeListNode* Node) { fHiddenNodes.push_back(Node); }
  // Takes the node back out of HiddenNodes without freeing it.
  void RemoveHiddenNode(TqzTreeListNode* Node);

  TqzTreeListNode* FocusedNode() const { return fFocusedNode; }
  TqzTreeListNode* TopVisibleNode() const { return fTopVisibleNode; }
  int GetTopIndex() const { return GetNodeAbsoluteIndex(fTopVisibleNode); }
  int FocusedColumn() const { return fFocusedHeaderPos; }  // visible header position, -1 when none
  void SetFocusedColumn(int VisiblePos);

  // Locks
  void BeginUpdate();
  void EndUpdate();
  void EndUpdateSilently();
  bool IsUpdateLocked() const { return fUpdateLockCount != 0; }
  void BeginSelection();
  void EndSelection();

  // Options and looks
  TqzTreeListOptions Options() const { return fOptions; }
  void SetOptions(TqzTreeListOptions Value);
  TqzTreeListOptionsEx OptionsEx() const { return fOptionsEx; }
  void SetOptionsEx(TqzTreeListOptionsEx Value);
  bool HasOption(TqzTreeListOption O) const { return fOptions.Contains(O); }
  bool HasOptionEx(TqzTreeListOptionEx O) const { return fOptionsEx.Contains(O); }
  TTreeListState State() const { return fState; }
  void SetState(TTreeListState NewState);
  TFont* BandFont() const { return fBandFont.get(); }
  void SetBandFont(const TFont* Value) { fBandFont->Assign(Value); }
  TFont* HeaderFont() const { return fHeaderFont.get(); }
  void SetHeaderFont(const TFont* Value) { fHeaderFont->Assign(Value); }
  TFont* PreviewFont() const { return fPreviewFont.get(); }
  void SetPreviewFont(const TFont* Value) { fPreviewFont->Assign(Value); }
  TqzLookAndFeel LookAndFeel() const { return fLookAndFeel; }
  void SetLookAndFeel(TqzLookAndFeel Value);
  TqzTreeListPaintStyle PaintStyle() const { return fPaintStyle; }
  void SetPaintStyle(TqzTreeListPaintStyle Value);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TColor BandColor() const { return fBandColor; }
  void SetBandColor(TColor Value) { SetColorField(fBandColor, Value); }
  TColor HeaderColor() const { return fHeaderColor; }
  void SetHeaderColor(TColor Value) { SetColorField(fHeaderColor, Value); }
  TColor GroupNodeColor() const { return fGroupNodeColor; }
  void SetGroupNodeColor(TColor Value) { SetColorField(fGroupNodeColor, Value); }
  TColor GroupNodeTextColor() const { return fGroupNodeTextColor; }
  void SetGroupNodeTextColor(TColor Value) { SetColorField(fGroupNodeTextColor, Value); }
  TColor GridLineColor() const { return fGridLineColor; }
  void SetGridLineColor(TColor Value) { SetColorField(fGridLineColor, Value); }
  TColor RowFooterColor() const { return fRowFooterColor; }
  void SetRowFooterColor(TColor Value) { SetColorField(fRowFooterColor, Value); }
  TColor RowFooterTextColor() const { return fRowFooterTextColor; }
  void SetRowFooterTextColor(TColor Value) { SetColorField(fRowFooterTextColor, Value); }
  TColor HighlightColor() const { return fHighlightColor; }
  void SetHighlightColor(TColor Value) { SetColorField(fHighlightColor, Value); }
  TColor HighlightTextColor() const { return fHighlightTextColor; }
  void SetHighlightTextColor(TColor Value) { SetColorField(fHighlightTextColor, Value); }
  TColor HideSelectionColor() const { return fHideSelectionColor; }
  void SetHideSelectionColor(TColor Value) { SetColorField(fHideSelectionColor, Value); }
  TColor HideSelectionTextColor() const { return fHideSelectionTextColor; }
  void SetHideSelectionTextColor(TColor Value) { SetColorField(fHideSelectionTextColor, Value); }
  TColor TreeLineColor() const { return fTreeLineColor; }
  void SetTreeLineColor(TColor Value) { SetColorField(fTreeLineColor, Value); }
  TqzTreeLineStyle TreeLineStyle() const { return fTreeLineStyle; }
  void SetTreeLineStyle(TqzTreeLineStyle Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return fStateImages; }
  void SetStateImages(TCustomImageList* Value);
  TColor ArrowsColor() const { return fArrowsColor; }
  void SetArrowsColor(TColor Value) { fArrowsColor = Value; }  // shown only while dragging
  TColor FixedBandLineColor() const { return fFixedBandLineColor; }
  void SetFixedBandLineColor(TColor Value) { SetColorField(fFixedBandLineColor, Value); }
  bool DblClkExpanding() const { return fDblClkExpanding; }
  void SetDblClkExpanding(bool Value) { fDblClkExpanding = Value; }
  bool HideFocusRect() const { return fHideFocusRect; }
  void SetHideFocusRect(bool Value);
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);

  bool ShowBands() const { return fShowBands; }
  void SetShowBands(bool Value) { SetLayoutFlag(fShowBands, Value); }
  bool ShowButtons() const { return fShowButtons; }
  void SetShowButtons(bool Value) { SetLayoutFlag(fShowButtons, Value); }
  bool ShowFooter() const { return fShowFooter; }
  void SetShowFooter(bool Value) { SetLayoutFlag(fShowFooter, Value); }
  bool ShowGrid() const { return fShowGrid; }
  void SetShowGrid(bool Value) { SetLayoutFlag(fShowGrid, Value); }
  bool ShowHeader() const { return fShowHeader; }
  void SetShowHeader(bool Value) { SetLayoutFlag(fShowHeader, Value); }
  bool ShowIndicator() const { return fShowIndicator; }
  void SetShowIndicator(bool Value) { SetLayoutFlag(fShowIndicator, Value); }
  bool ShowLines() const { return fShowLines; }
  void SetShowLines(bool Value) { SetLayoutFlag(fShowLines, Value); }
  bool ShowNewItemRow() const { return fShowNewItemRow; }
  // Switching the row off while it has the focus takes the focus back to the rows first.
  void SetShowNewItemRow(bool Value);
  bool ShowPreviewGrid() const { return fShowPreviewGrid; }
  void SetShowPreviewGrid(bool Value) { SetLayoutFlag(fShowPreviewGrid, Value); }
  bool ShowRoot() const { return fShowRoot; }
  void SetShowRoot(bool Value) { SetLayoutFlag(fShowRoot, Value); }
  bool ShowRowFooter() const { return fShowRowFooter; }
  void SetShowRowFooter(bool Value) { SetLayoutFlag(fShowRowFooter, Value); }

  int DefaultRowHeight() const { return Metrics().fCurrentRowHeight; }
  void SetDefaultRowHeight(int Value);
  bool RowHeightSet() const { return fRowHeightSet; }
  int FixedBandLineWidth() const { return fFixedBandLineWidth; }
  void SetFixedBandLineWidth(int Value);
  int RowSeparatorLineWidth() const { return fRowSeparatorLineWidth; }
  void SetRowSeparatorLineWidth(int Value);
  int MaxRowLineCount() const { return fMaxRowLineCount; }
  void SetMaxRowLineCount(int Value);
  int IndentDesc() const { return fIndentDesc; }
  void SetIndentDesc(int Value);
  int PreviewLines() const { return fPreviewLines; }
  void SetPreviewLines(int Value);
  Cardinal WaitForExpandNodeTime() const { return fWaitForExpandNodeTime; }
  void SetWaitForExpandNodeTime(Cardinal Value) { fWaitForExpandNodeTime = Value; }
  int LeftCoord() const { return fLeftCoord; }
  void SetLeftCoord(int Value);

  // Layout metrics of the last layout pass
  int GroupPanelSize() const { return Metrics().fGroupPanelSize; }
  int BandPanelHeight() const { return Metrics().fBandPanelHeight; }
  int BandLineHeight() const { return Metrics().fBandLineHeight; }
  int HeaderPanelHeight() const { return Metrics().fHeaderPanelHeight; }
  int HeaderRowPitch() const { return Metrics().fHeaderRowPitch; }
  int HeaderLinesPerRow() const { return Metrics().fHeaderLinesPerRow; }
  int HeaderPanelRowCountMetric() const { return Metrics().fHeaderPanelRowCount; }
  int BandRowCountMetric() const { return Metrics().fBandRowCount; }
  int NewItemRowSize() const { return Metrics().fNewItemRowSize; }
  int NewItemRowGap() const { return Metrics().fNewItemRowGap; }
  int MinimumRowSize() const { return Metrics().fMinimumRowSize; }
  int FontLineHeight() const { return Metrics().fFontLineHeight; }
  int PreviewLineHeight() const { return Metrics().fPreviewLineHeight; }
  int IndicatorColumnWidth() const { return Metrics().fIndicatorColumnWidth; }
  int FooterRowPitch() const { return Metrics().fFooterRowPitch; }
  int RowFooterSize() const { return Metrics().fRowFooterSize; }
  int FooterPanelSize() const { return Metrics().fFooterPanelSize; }
  int FilterPanelSize() const { return Metrics().fFilterPanelSize; }
  int HorzScrollStep() const { return Metrics().fHorzScrollStep; }
  int LevelIndent() const { return Metrics().fLevelIndent; }
  bool IsFlatLook() const { return Metrics().fIsFlatLook; }
  bool IsStandardPaint() const { return Metrics().fIsStandardPaint; }

  // Layout
  void LayoutChanged();
  void CalcRectInfo(TTreeListViewInfo& ViewInfo);
  void CalcViewInfo(TTreeListViewInfo& ViewInfo);
  void GetHitInfo(TPoint P, TTreeListHitData& HitData);
  TTreeListHitKind GetHitTestKind(int X, int Y);
  TqzTreeListNode* GetNodeAt(int X, int Y);
  // One row footer under a node; Top is the top of its first row footer.
  TRect GetRowFooterRect(const TqzTreeListNode* Node, int Index, int Top, int Grid, const TTreeListViewInfo& VI);
  void FreeViewInfo(TTreeListViewInfo& ViewInfo);
  int GetBandsWidth();
  int GetBandDisplayWidth(int VisibleBand);
  int GetBandMinWidth(int VisibleBand);
  int GetBandNaturalWidth(int VisibleBand);
  int GetRowMinWidth(int VisibleBand, int Row);
  int GetRowDefaultWidth(int VisibleBand, int Row);
  int GetHeaderRowSpan(int VisibleBand, int Row, int Pos);
  TRect GetRowsClientRect();
  TRect GetScrollAreaRect();
  int GetScrollAreaWidth();
  int GetScrollableBandsWidth();
  int GetBandLeftOffset(int VisibleBand);
  TRect GetNodeRect(const TqzTreeListNode* Node);
  TRect GetNodeRectToBottom(const TqzTreeListNode* Node);
  TRect GetCellRect(const TqzTreeListNode* Node, int Pos);
  // The cell rectangle fitted to the grid lines and the tree indentation: what
  // the in-place editor covers.
  TRect GetEditorRect(const TqzTreeListNode* Node, int Pos);
  int GetNodeRowHeight(TqzTreeListNode* Node, int LineHeight, bool Force);
  int GetRowFooterCount(const TqzTreeListNode* Node);
  int GetRowFooterLevel(const TqzTreeListNode* Node, int N);
  int CountRowFootersBelow(const TqzTreeListNode* Node, int Level);
  void GetTreeIndents(const TqzTreeListNode* Node, int& ImagesLeft, int& TextLeft);
  int GetTreeTextWidth(const TqzTreeListNode* Node);
  bool IsRowAutoHeightMode();
  int GetVisibleHeaderCount();
  int GetAbsoluteColumnIndex(int Pos);
  int GetVisibleColumnIndex(int Column);
  int GetFocusedAbsoluteColumn();
  void MakeColumnVisible(int Column);
  void MakeBandVisible(int VisibleBand);

  // --- the query interface: node and focus ---
  virtual void InvalidateNode(TqzTreeListNode* Node, bool Full);
  virtual bool CanAssignNodeData() { return true; }
  virtual TqzTreeListNode* CreateNode() = 0;
  virtual int GetImageIndex(const TqzTreeListNode* Node) = 0;
  virtual int GetSelectedIndex(const TqzTreeListNode* Node) = 0;
  virtual int GetStateIndex(const TqzTreeListNode* Node) = 0;
  virtual Variant GetNodeVariant(const TqzTreeListNode* Node, int Column) = 0;
  virtual void GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) = 0;
  virtual void GetNodeSortValue(TqzTreeListNode* Node, int Column, Variant& Value);
  virtual void SetFocusedNodeColumn(TqzTreeListNode* Node, int VisibleColumn, bool MakeVisible);
  // SetFocusedNodeColumn, answering the node that stands for Node afterwards:
  // Node itself, or the focused node when the change freed Node (a data-aware
  // grid that posts a record and reloads focuses the new node of the record
  // moved to); nil when nothing is focused then.
  TqzTreeListNode* FocusNodeKept(TqzTreeListNode* Node, int VisibleColumn, bool MakeVisible);
  virtual void SetImageIndex(TqzTreeListNode* Node, int Value) = 0;
  virtual void SetSelectedIndex(TqzTreeListNode* Node, int Value) = 0;
  virtual void SetStateIndex(TqzTreeListNode* Node, int Value) = 0;
  virtual void SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) = 0;
  virtual void SetNodeVariant(TqzTreeListNode* Node, int Column, const Variant& Value) = 0;
  virtual void SetTopVisibleNode(TqzTreeListNode* Node);
  virtual int GetGroupPanelHeight() { return 0; }
  virtual void MakeNodeVisible(TqzTreeListNode* Node);
  virtual bool IsNodeSelected(const TqzTreeListNode* Node) const;
  virtual void SelectNode(TqzTreeListNode* Node, bool Value);
  virtual int GetSelectedCount() const { return static_cast<int>(fSelected.size()); }
  virtual TqzTreeListNode* GetSelectedItem(int Index) const {
    return Index >= 0 && Index < GetSelectedCount() ? fSelected[static_cast<size_t>(Index)] : nullptr;
  }
  virtual bool NodeHasChildren(const TqzTreeListNode* Node) const { return Node->GetCount() > 0; }
  virtual void DeleteColumnValues(TqzTreeListNode* Node, int Column);

  // --- bands ---
  virtual TAlignment GetBandAlignment(int) { return taLeftJustify; }
  virtual int GetBandCount() { return 0; }
  virtual int GetAbsoluteBandIndex(int VisibleBand) { return VisibleBand; }
  virtual void GetBandCaption(int, String& Text) { Text.clear(); }
  virtual int GetBandWidth(int) { return 0; }
  virtual TAlignment GetVisibleBandAlignment(int) { return taLeftJustify; }
  virtual int GetVisibleBandCount() { return 0; }
  virtual int GetLeftFixedBandIndex() { return -1; }
  virtual int GetRightFixedBandIndex() { return -1; }
  virtual int GetVisibleBandMinWidth(int) { return 0; }
  virtual int GetVisibleBandWidth(int) { return 0; }
  virtual void GetVisibleBandCaption(int, String& Text) { Text.clear(); }
  virtual int GetGroupIndent() { return 0; }
  virtual int GetVisibleBandIndex(int Band) { return Band; }
  virtual bool IsBandOnlyOwnColumns(int) { return false; }

  // --- headers ---
  virtual int GetHeaderCount() { return 0; }
  virtual int GetHeaderAbsoluteIndex(int, int, int) { return -1; }
  virtual TAlignment GetHeaderAlignment(int) { return taLeftJustify; }
  virtual int GetHeaderBandIndex(int) { return 0; }
  virtual int GetHeaderWidth(int Column);
  virtual int GetHeaderColCount(int, int) { return 0; }
  virtual int GetHeaderColIndex(int) { return 0; }
  virtual int GetHeaderButtonState(int Column);
  virtual TBitmap* GetHeaderGlyph(int) { return nullptr; }
  virtual int GetHeaderMaxLineCount(int) { return 1; }
  virtual int GetHeaderMinWidth(int) { return 0; }
  virtual int GetHeaderRowCount(int) { return 0; }
  virtual int GetHeaderRowIndex(int) { return 0; }
  virtual TqzTreeListColumnSort GetHeaderSorted(int) { return csNone; }
  virtual bool GetHeaderTabStop(int) { return true; }
  virtual void GetHeaderCaption(int, String& Text) { Text.clear(); }
  virtual void GetCustomizeCaption(int Column, String& Text) { GetHeaderCaption(Column, Text); }
  virtual int GetHeaderDefaultWidth(int) { return 0; }
  virtual bool IsHeaderVisible(int Column);

  // --- cells and rows ---
  virtual TColor GetCellColor(int) { return Color(); }
  virtual TFont* GetCellFont(int) { return Font(); }
  virtual bool IsCellFontAssigned(int) { return false; }
  virtual bool HasHeaderGlyph(int) { return false; }
  virtual TAlignment GetCellAlignment(const TqzTreeListNode*, int) { return taLeftJustify; }
  virtual void GetCellText(const TqzTreeListNode*, int, String& Text) { Text.clear(); }
  virtual void GetNewItemRowText(int, String& Text) { Text.clear(); }
  virtual bool IsMultiLineColumn(int) { return false; }
  virtual bool NewItemRowHasValues() { return true; }
  virtual int GetIndicatorWidth() { return 12; }
  virtual int GetCellLineHeight(TCanvas* ACanvas, int Column);
  virtual void GetPreviewText(const TqzTreeListNode*, String& Text) { Text.clear(); }
  virtual int GetIndicatorKind(const TqzTreeListNode*, bool) { return 0; }
  virtual int GetRowLineCount(TqzTreeListNode* Node, int& LineHeight);
  virtual bool HasFilterCriteria() { return false; }
  virtual void GetFilterText(String& Text) { Text.clear(); }
  virtual void GetFilterCloseHint(String& Text) { Text.clear(); }
  virtual bool CalcRowLineHeight(TqzTreeListNode*, int, const String&, int, int, int, int, int&, int&) {
    return false;
  }
  virtual int GetRowLineHeight(TCanvas* ACanvas);
  virtual int GetPreviewLineCount(const TqzTreeListNode* Node);
  virtual int GetRowSeparatorLineWidth() { return fRowSeparatorLineWidth < 1 ? 1 : fRowSeparatorLineWidth; }
  virtual void UpdateHeaderPanelRowCount() {}
  virtual bool IsGroupNode(const TqzTreeListNode*) { return false; }
  virtual TAlignment GetFooterCellAlignment(const TqzTreeListNode* Node, int Column, int) {
    return GetCellAlignment(Node, Column);
  }
  virtual void GetFooterCellText(const TqzTreeListNode*, int, int, String& Text) { Text.clear(); }
  // The argument order of the report links.
  void GetFooterCellText(const TqzTreeListNode* Node, int Column, String& Text, int FooterIndex) {
    GetFooterCellText(Node, Column, FooterIndex, Text);
  }
  virtual bool IsExistFooterCell(int) { return false; }
  virtual bool IsExistRowFooterCell(const TqzTreeListNode*, int, int) { return false; }
  virtual bool IsLevelFooter(int) { return false; }
  // Custom drawing (the column layer fires the events).
  virtual bool HasCustomDrawBand() { return false; }
  virtual bool HasCustomDrawCell(const TqzTreeListNode*, int) { return false; }
  virtual bool HasCustomDrawFooter(const TqzTreeListNode*, int, int) { return false; }
  virtual bool HasCustomDrawHeader(int) { return false; }
  virtual bool HasCustomDrawPreview() { return false; }
  virtual bool HasGetLevelColor() { return false; }
  virtual void DoCustomDrawBand(int, TCanvas*, const TRect&, const TRect&, String&, TColor&, TFont*, TAlignment&,
                                bool&) {}
  virtual void DoCustomDrawFooter(TCanvas*, const TRect&, TqzTreeListNode*, int, int, String&, TColor&, TFont*,
                                  TAlignment&, bool&) {}
  virtual void DoCustomDrawHeader(int, TCanvas*, const TRect&, String&, TColor&, TFont*, TAlignment&,
                                  TqzTreeListColumnSort&, bool&) {}
  virtual void DoCustomDrawPreview(TCanvas*, const TRect&, TqzTreeListNode*, bool, String&, TColor&, TColor&,
                                   TFont*, bool&) {}
  virtual void DoCustomDrawCell(TCanvas*, const TRect&, TqzTreeListNode*, int, bool, bool, bool, bool, bool,
                                HBRUSH&, String&, TColor&, TFont*, TAlignment&, bool&) {}
  virtual void DrawCellByEditor(HDC, const TRect&, int, TqzTreeListCellViewData&) {}
  virtual TColor GetGridLineColor() { return fGridLineColor == clNone ? fDefaultGridColor : fGridLineColor; }
  virtual void DoGetLevelColor(int, TColor&) {}
  virtual void BeginReadNode(TqzTreeListNode*) {}
  virtual void EndReadNode(TqzTreeListNode*) {}

  // --- editing ---
  void ShowEditor();
  void HideEditor();
  void CloseEditor();
  void RefreshEditor();
  // The delayed editing of a click on the focused cell: timer 2 of this tree
  // list, due after the double-click time.
  void StartEditingTimer();
  void KillEditingTimer();
  bool EditingTimerActive() const { return fEditingTimerActive; }
  TqzInplaceEdit* InplaceEditor() const { return fEditor; }
  TqzTreeListNode* EditorNode() const { return fEditorNode; }
  int EditorColumn() const { return fEditorColumn; }
  virtual void AssignEditValue(TqzTreeListNode* Node, int VisibleColumn, TqzInplaceEdit* Editor, Variant& Value);
  virtual bool CanShowEditor();
  virtual TqzInplaceEdit* CreateEditor(int VisibleColumn);
  virtual TqzInplaceEdit* GetEditor(int VisibleColumn);
  virtual void InitEditor(TqzInplaceEdit* Editor);
  virtual void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value);
  virtual void DoEditing(TqzTreeListNode* Node, bool& Allow);
  virtual void DoEdited(TqzTreeListNode* Node);
  virtual void BeginNewItemRowEdit(bool&) {}
  virtual void GetEditText(String& Text);
  virtual void SetEditText(const String& Text);
  virtual void DoEditChange(TObject* Sender);
  virtual void DoEditValidate(TObject* Sender, String& ErrorText, bool& Accept);

  // --- hot tracking ---
  void UpdateHotTrack(const TTreeListHitData& Hit);
  const TqzTreeListHotTrackInfo& HotTrackInfo() const { return fHotTrack; }
  virtual bool CanHotTrackCell(const TTreeListHitData&) { return HasOptionEx(aoHotTrack); }
  // Answers True; Part becomes 1 over the column's header, 2 over its
  // drop-down button (the right 15 pixels inside a 2-pixel margin).
  virtual bool IsHeaderButtonHit(int X, int Y, int& Part, int Column);
  virtual bool IsHotTrackedCell(const TqzTreeListNode* Node, int Column) {
    return Node && fHotTrack.Node == Node && fHotTrack.Column == Column;
  }
  virtual void DoHotTrackNode(const TqzTreeListHotTrackInfo& Info, TCursor& ACursor);
  const TTLHotTrackNodeEvent& OnHotTrackNode() const { return fOnHotTrackNode; }
  void SetOnHotTrackNode(TTLHotTrackNodeEvent Value) { fOnHotTrackNode = std::move(Value); }

  // --- answers to the container ---
  bool CanEditModify() override { return true; }
  bool IsEditValidChar(WideChar) override { return true; }
  // A TqzTreeListEditStyle whose defaults follow this tree list.
  TqzEditStyle* CreateEditStyle(TqzInplaceEdit* Editor) override;
  TColor GetEditColor() override;
  TFont* GetEditFont() override;
  bool IsEditorOutOfDate() override;
  bool IsImmediateEditor() override { return HasOption(aoImmediateEditor); }
  bool WantsEditorTabs() override;
  bool IsFocusRectHidden() override { return HasOption(aoHideFocusRect); }
  bool IsButtonShownAlways() override { return HasOptionEx(aoShowButtonAlways); }
  void SelectAdjacentColumn(bool Previous) override;
  TqzPopupBorder GetEditPopupBorder(TqzEditBorderStyle) override { return Metrics().fIsFlatLook ? pbSingle : pbFrame3D; }

  // --- option queries ---
  virtual bool IsAnsiSort() { return HasOptionEx(aoAnsiSort); }
  virtual bool IsAutoCalcPreviewLines() { return HasOptionEx(aoAutoCalcPreviewLines); }
  virtual bool CanDragCopy() { return false; }
  virtual bool IsFilterActive() { return false; }
  virtual bool IsAutoHeaderPanelHeight() { return HasOptionEx(aoAutoHeaderPanelHeight); }
  virtual bool IsAutoSearch() { return HasOptionEx(aoAutoSearch); }
  virtual bool IsAutoSort() { return HasOption(aoAutoSort); }
  virtual bool IsAutoSortRefresh() { return HasOptionEx(aoAutoSortRefresh); }
  virtual bool IsAutoWidth() { return HasOption(aoAutoWidth); }
  virtual bool IsBandHeaderWidth() { return HasOptionEx(aoBandHeaderWidth); }
  virtual bool IsCaseInsensitive() { return HasOption(aoCaseInsensitive); }
  virtual bool IsCellMultiSelect() { return HasOptionEx(aoCellMultiSelect); }
  virtual bool IsDragCollapse() { return HasOptionEx(aoDragCollapse); }
  virtual bool IsDrawEndEllipsis() { return HasOption(aoDrawEndEllipsis); }
  virtual bool IsDragExpand() { return HasOptionEx(aoDragExpand); }
  virtual bool IsDragScroll() { return HasOptionEx(aoDragScroll); }
  virtual bool IsEditingEnabled() { return HasOption(aoEditing); }
  virtual bool IsEnterShowEditor() { return HasOptionEx(aoEnterShowEditor); }
  virtual bool IsEnterThrough() { return HasOptionEx(aoEnterThrough) && HasOptionEx(aoEnterShowEditor); }
  virtual bool IsExtCustomizing() { return HasOption(aoExtCustomizing); }
  virtual bool IsExtMultiSelect() { return HasOption(aoExtMultiSelect); }
  virtual bool IsFilterPanelVisible() { return false; }
  virtual bool IsHorzThrough() { return HasOptionEx(aoHorzThrough); }
  virtual bool HasHorzScrollBar() { return fScrollBars == ssHorizontal || fScrollBars == ssBoth; }
  virtual bool IsMouseScroll() {
    return HasOptionEx(aoMouseScroll) && (HasOption(aoRowSelect) || !HasOption(aoEditing));
  }
  virtual bool IsMultiSelect() { return HasOption(aoMultiSelect); }
  virtual bool IsMultiSort() { return HasOptionEx(aoMultiSort); }
  virtual bool IsNewItemRowActive() { return fNewItemRowFocused; }
  virtual bool IsNewItemRowVisible() { return fShowNewItemRow && Metrics().fNewItemRowSize > 0; }
  virtual bool IsRowAutoHeight() { return HasOptionEx(aoRowAutoHeight) && fMaxRowLineCount != 0; }
  virtual bool IsRowSelect() { return HasOption(aoRowSelect); }
  virtual bool IsShowHourGlass() { return HasOptionEx(aoShowHourGlass); }
  virtual bool IsShowRowFooter() { return fShowRowFooter; }
  virtual bool IsShowPreview() { return HasOption(aoPreview) && fPreviewLines != 0; }
  virtual bool CanCacheRowHeight() { return true; }
  virtual bool IsTabThrough() { return HasOption(aoTabThrough); }
  virtual bool IsVertThrough() { return HasOptionEx(aoVertThrough); }
  virtual bool IsGridModeVertScroll() { return false; }
  virtual bool HasVertScrollBar() { return fScrollBars == ssVertical || fScrollBars == ssBoth; }
  virtual bool IsUseBitmap() { return HasOptionEx(aoUseBitmap); }
  virtual bool IsBandButtonClicking() { return HasOptionEx(aoBandButtonClicking); }
  virtual bool IsBandFullSizing() { return HasOptionEx(aoFullSizing); }
  virtual bool IsBandPanelSizing() { return HasOptionEx(aoBandPanelSizing); }
  virtual bool CanBandSizing(int) { return true; }
  virtual bool IsBandWidthByHeaders() { return IsBandHeaderWidth() && !fShowBands; }
  virtual bool IsHeaderButtonClicking() { return HasOptionEx(aoHeaderButtonClicking); }
  virtual bool IsHeaderFullSizing() { return HasOptionEx(aoFullSizing); }
  virtual bool IsHeaderPanelSizing() { return HasOptionEx(aoHeaderPanelSizing); }
  virtual bool CanHeaderSizing(int) { return true; }
  virtual bool CanColumnSizing(int Column) { return HasOption(aoColumnSizing) && CanHeaderSizing(Column); }
  virtual bool IsRowSizing() { return HasOptionEx(aoRowSizing); }

  // --- user changes, hooks and row counts ---
  virtual void ChangeBandRowCount(int) {}
  virtual void ChangeBandWidth(int, int) {}
  virtual void ChangeHeaderPanelRowCount(int) {}
  virtual void ChangeHeaderWidth(int, int) {}
  virtual void ScaleBandWidths(int, int) {}
  virtual void ScaleHeaderWidths(int, int, int) {}
  virtual void ChangeDefaultRowHeight(int Height) { SetDefaultRowHeight(Height); }
  virtual void DoColumnClick(int) {}
  virtual int GetBandMaxRowCount() { return 5; }
  virtual int GetBandRowCount() { return 1; }
  virtual int GetHeaderPanelMaxRowCount() { return 4; }
  virtual int GetHeaderPanelRowCount() { return 1; }
  virtual int GetHeaderMinRowCount() { return 1; }
  virtual int GetDefaultHeaderWidth() { return 100; }

  // --- sorting ---
  virtual void ClearSortedColumns() {}
  virtual int CompareNodes(const TqzTreeListNode* Node1, const TqzTreeListNode* Node2);
  virtual int GetSortedColumnCount() { return 0; }
  virtual bool IsSortedDescending(int) { return false; }
  virtual int GetSortedColumnIndex(int Position) { return Position; }
  virtual bool CanMultiSort(int) { return IsMultiSort(); }

  // --- hooks of Part-level events ---
  virtual void DoCollapsed(TqzTreeListNode* Node);
  virtual void DoExpanded(TqzTreeListNode* Node);
  virtual void DoCollapsing(TqzTreeListNode* Node, bool& Allow);
  virtual void DoExpanding(TqzTreeListNode* Node, bool& Allow);
  virtual void DoChangeNode(TqzTreeListNode* OldNode, TqzTreeListNode* Node);
  virtual void DoChangeColumn(TqzTreeListNode* Node, int Column);
  virtual void DoSelectedCountChange();
  virtual void DoLayoutChanged() {}
  virtual void ClearHeaderCache() {}
  virtual void RefreshDataBinding() {}
  virtual void RebuildBandLists(bool) {}
  virtual void RebuildHeaderBounds() {}
  virtual void LoadStoredLayout() {}
  virtual void SaveStoredLayout() {}
  // The first step of destruction: saves the stored layout and marks the
  // component as being destroyed, once. Every destructor of the family calls
  // it first, so the most derived one saves while its overrides still act.
  void BeginDestroy();


  // --- keyboard and mouse ---
  // What the last mouse press hit.
  const TTreeListHitData& HitData() const { return fHitData; }
  bool CanMoveToBandRow(bool Up, bool AskOnly);
  void StopEditTimer() { KillEditingTimer(); }
  // Kind 0 the first node, 1 the previous visible node, 2 the next node (Deep:
  // depth first ignoring expansion), 3 the last node (Deep: its deepest last child).
  TqzTreeListNode* GetNavigationNode(TqzTreeListNode* Node, int Kind, bool Deep);
  TqzTreeListNode* MoveFocus(int Kind, bool Deep);
  bool MoveNext(bool Deep) { return MoveFocus(2, Deep) != nullptr; }
  bool MovePrev(bool Deep) { return MoveFocus(1, Deep) != nullptr; }
  bool IsFocusedFirst();
  bool IsFocusedLast();
  bool IsControlFocused();
  void ShowEditorWithChar(WideChar Ch);
  void ShowEditorAtPoint(int X, int Y);
  void ShowEditorByMouse();
  bool MouseScrollTimerActive() const { return fMouseScrollTimer; }

  // --- incremental search ---
  bool StartSearch(int Column, const String& Text);
  void EndSearch();
  void SyncSearchColumn();
  void DoAutoSearch(String& Text, int Direction, bool ClearOnFail);
  // Column: a column index.
  bool FindNodeByText(int Column, const String& Text, TqzTreeListNode*& Node, int Direction);
  bool Searching() const { return fSearching; }
  bool AutoExpandOnSearch() const { return fAutoExpandOnSearch; }
  void SetAutoExpandOnSearch(bool Value) { fAutoExpandOnSearch = Value; }

  // --- copying ---
  void CopySelectedToClipboard();
  void CopyAllToStrings(TStrings* Strings);
  void CopySelectedToStrings(TStrings* Strings);
  String GetHeaderLineText();
  String GetNodeLineText(TqzTreeListNode* Node);

  // --- navigation and scrolling ---
  void SetFocusedNodeIndex(int Index);
  // The focused visible column: 0 with row select or an out-of-range position.
  int GetFocusedColumn();
  int GetFocusedNodeIndex() const;
  void SetTopIndex(int Index);
  TRect GetRowsAreaRect();
  void UpdateScrollBars();
  void CalcRowCount();
  int GetVisibleRowCount() const { return fShownRows; }
  int ShownRows() const { return fShownRows; }
  int FullRows() const { return fFullRows; }
  // The highest top index whose rows still reach the last node.
  int LowestTopIndex();
  virtual void GetVertScrollInfo(int& Min, int& Max, int& Position, int& Page, UINT& Mask);
  bool IsFirstNode(const TqzTreeListNode* Node) const { return Node && Node == GetFirstNode(); }
  bool IsLastNode(const TqzTreeListNode* Node);
  bool IsFocusInside();
  void NotifyDesigner() {}  // there is no form designer
  virtual bool AcquireFocus() { return true; }
  virtual void DoChangeLeftCoord();

  // --- selection ---
  virtual bool CanSelectRange() { return true; }
  virtual bool CanNodeSelected(TqzTreeListNode* Node);
  virtual void ClearSelection();
  virtual void DeleteSelection() { fKeyRangeSelecting = false; }
  virtual void InvalidateSelection();
  virtual void SelectNodes(TqzTreeListNode* From, TqzTreeListNode* To);
  int CompareWithSelectionAnchor(const TqzTreeListNode* Node);
  TqzTreeListNode* SelectionAnchor() const { return fRangeAnchor; }
  void SetSelectionAnchor(TqzTreeListNode* Node) { fRangeAnchor = Node; }
  TqzTreeListNode* GetFirstSelectedNode();
  void SetNewItemRowActive(bool Active);
  const TTLNodeAllowEvent& OnCanNodeSelected() const { return fOnCanNodeSelected; }
  void SetOnCanNodeSelected(TTLNodeAllowEvent Value) { fOnCanNodeSelected = std::move(Value); }

  // --- hooks of the mouse and keyboard ---
  virtual bool IsKeyAllowed(Word, TShiftState) { return true; }
  virtual bool IsDblClickEnabled() { return true; }
  virtual bool IsCellButtonVisible(TPoint, int, bool) { return IsButtonShownAlways(); }
  virtual void BandBestFit(int) {}
  virtual void HeaderBestFit(int) {}
  virtual void DoChangedColumnsWidth() {}
  virtual void DoBandClick(int) {}
  virtual void DoBandButtonClick() {}
  virtual void DoHeaderButtonClick() {}
  virtual void DropDownHeaderButton(int) {}
  virtual void ClearFilter() {}
  virtual void ActivateNewItemRow() {}
  // After the new-item row took or lost the focus.
  virtual void NewItemRowActiveChanged() {}
  // Ends a sizing, dragging or pressing mode without applying it.
  virtual void CancelDragSizing();

  // --- sizing of headers, bands, panels and rows ---
  // The sizing line stands at SizingLinePos (client coordinates); it is an
  // overlay window shown over the control while a sizing mode runs.
  int SizingLinePos() const { return fSizingLinePos; }
  int SizingStartPos() const { return fSizingStartPos; }
  bool SizingLineShown() const { return fSizingLineShown; }
  const TOverlayWindow* SizingLineOverlay() const { return fSizingLine.get(); }
  void DrawSizingLine();
  void MoveSizingLine(int Pos, int Min, int Max);
  void GetHeaderSizingLimits(int Column, int Pos, int& Max, int& Min, int& Left);
  void GetBandSizingLimits(int VisibleBand, int Pos, int& Max, int& Min, int& Left);
  // Both answer the snapped line position.
  int SnapBandPanelSizing(int Y, int& Min, int& Max);
  int SnapHeaderPanelSizing(int Y, int& Min, int& Max);
  void GetRowSizingLimits(TqzTreeListNode* Node, int Y, int& Max, int& Min);
  int BandRowCountAt(int Y);
  int HeaderRowCountAt(int Y);
  int RowHeightFor(TqzTreeListNode* Node, int Height);
  int GetBandPanelRowsHeight(int Rows);
  void ResizeBandAutoWidth(int VisibleBand, int Width);
  void ResizeHeaderInRow(int VisibleBand, int Column, int Width);
  void ResizeHeaderAndBand(int VisibleBand, int Column, int Width);
  void SetBandWidthByHeaders(int VisibleBand, int Width);
  void KeepDisplayedWidths();
  // The middle-button scrolling mode: a modal loop that scrolls towards the mouse.
  void ScrollByAnchor();
  bool AnchorScrolling() const { return fAnchorWindow != nullptr; }

  // --- dragging headers and bands ---
  void DragBandMove();
  void DragHeaderMove();
  void DrawDropArrows(bool SaveBackground);
  void PrepareDropArrows(bool ForBand);
  void CreateBandDragImage(int Band);
  void CreateHeaderDragImage(int Column);
  void CreateNodeDragImage(TqzTreeListNode* Node, int Column);
  TDragImageList* DragImages() const { return fDragImages.get(); }
  TPoint ArrowsOrigin() const { return fArrowsOrigin; }
  bool ArrowsShown() const { return fArrowsShown; }
  TSize ArrowsSize() const { return fArrowsSize; }
  TRect ArrowsScreenRect() const { return fArrowsScreenRect; }
  const TOverlayWindow* DropArrowsOverlay() const { return fDropArrows.get(); }
  int DraggedBand() const { return fDraggedBand; }
  int DraggedHeader() const { return fDraggedHeader; }
  TqzTreeListNode* DraggedNode() const { return fDraggedNode; }
  TqzTreeListNode* ExpandCandidate() const { return fExpandCandidate; }
  bool ExpandTimerActive() const { return fExpandTimerActive; }
  bool DrawsDragImage() const { return fDrawsDragImage; }
  void SetDrawsDragImage(bool Value) { fDrawsDragImage = Value; }
  bool HorzDragScrolling() const { return fHorzDragScroll != 0; }
  bool VertDragScrolling() const { return fVertDragScroll != 0; }
  // The cursor a band or header drag shows now.
  TCursor DragShownCursor() const { return fDragShownCursor; }

  // Point in screen coordinates; on return the arrows' screen position or
  // (-100, -100). BandResult or HeaderResult (by ForBand) may be null.
  virtual void CalcDropPosition(TPoint& P, int* BandResult, TqzHeaderPosInfo* HeaderResult, bool ForBand,
                                int Pressed, int Dragged);
  virtual void GetDragCursor(TPoint P, TCursor& Cursor);
  virtual void GetNodeDragText(TqzTreeListNode* Node, int Column, String& Text) { GetCellText(Node, Column, Text); }
  virtual bool CanHideDraggedHeader() { return false; }
  virtual void MoveBand(int, int) {}
  virtual bool CanBandDragging(int) { return HasOptionEx(aoBandMoving); }
  virtual void DoDragOverBand(TPoint, int, bool&) {}
  virtual void DoDragEndBand(TPoint, int, int, int&, bool&) {}
  void EndDragFeedback();
  void EndDragBand(bool Accept);
  virtual bool IsBandCustomizingDisabled(int) { return false; }
  virtual void HideBand(int) {}
  // Band: a collection index.
  virtual void StartDragBand(int Band);
  virtual void ShowBandAt(int, int) {}
  virtual bool CanHeaderDragging(int) { return HasOption(aoColumnMoving); }
  virtual void DoDragOverHeader(TPoint, int, bool&) {}
  virtual void DoDragEndHeader(TPoint, int, TqzHeaderPosInfo&, bool&) {}
  void EndDragHeader(bool Accept);
  virtual bool IsHeaderCustomizingDisabled(int) { return false; }
  virtual void MoveHeader(int, int, int, int) {}
  virtual void HideHeader(int) {}
  virtual void StartDragHeader(int Column);
  virtual void ShowHeaderAt(int, int, int, int) {}
  virtual void DoBeginDragNode(TqzTreeListNode* Node) {
    if (fOnBeginDragNode) fOnBeginDragNode(this, Node);
  }
  void SetDragObject(TObject* DragObject);
  const TTLNodeEvent& OnBeginDragNode() const { return fOnBeginDragNode; }
  void SetOnBeginDragNode(TTLNodeEvent Value) { fOnBeginDragNode = std::move(Value); }
  // Pressed looks: the pressed item and whether the mouse is over it now.
  int PressedBand() const { return fPressedBand; }
  bool PressedBandDown() const { return fPressedBandDown; }
  int PressedHeader() const { return fPressedHeader; }
  bool PressedHeaderDown() const { return fPressedHeaderDown; }
  int DropDownHeader() const { return fDropDownHeader; }
  bool DropDownHeaderDown() const { return fDropDownHeaderDown; }
  bool FilterCloseHot() const { return fFilterCloseHot; }
  bool FilterCloseDown() const { return fFilterCloseDown; }

  // --- repaint helpers and the filter panel's close button ---
  // Invalidates without erasing, once the window exists.
  void InvalidateRect(const TRect& Rect);
  // The window call keeps its name inside the class.
  static BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL Erase) { return ::InvalidateRect(Wnd, Rect, Erase); }
  void InvalidateBandPanel();
  void InvalidateBandCorner();
  void InvalidateHeaderPanel();
  void InvalidateHeaderCorner();
  void InvalidateNewItemRow();
  void GetFilterCloseButtonRect(TRect& Rect);
  bool FilterCloseHintShown() const { return fHintWindow != nullptr; }
  // Qualify a header click while DoColumnClick runs.
  bool MultiSortClick() const { return fMultiSortClick; }
  bool ClearSortClick() const { return fClearSortClick; }
  void CancelFilterCloseHint();

  const TTLNodeEvent& OnCollapsed() const { return fOnCollapsed; }
  void SetOnCollapsed(TTLNodeEvent Value) { fOnCollapsed = std::move(Value); }
  const TTLNodeEvent& OnExpanded() const { return fOnExpanded; }
  void SetOnExpanded(TTLNodeEvent Value) { fOnExpanded = std::move(Value); }
  const TTLNodeEvent& OnDeletion() const { return fOnDeletion; }
  void SetOnDeletion(TTLNodeEvent Value) { fOnDeletion = std::move(Value); }
  const TTLNodeAllowEvent& OnCollapsing() const { return fOnCollapsing; }
  void SetOnCollapsing(TTLNodeAllowEvent Value) { fOnCollapsing = std::move(Value); }
  const TTLNodeAllowEvent& OnExpanding() const { return fOnExpanding; }
  void SetOnExpanding(TTLNodeAllowEvent Value) { fOnExpanding = std::move(Value); }
  const TTLCompareEvent& OnCompare() const { return fOnCompare; }
  void SetOnCompare(TTLCompareEvent Value) { fOnCompare = std::move(Value); }
  const TTLChangeNodeEvent& OnChangeNode() const { return fOnChangeNode; }
  void SetOnChangeNode(TTLChangeNodeEvent Value) { fOnChangeNode = std::move(Value); }
  const TTLChangeColumnEvent& OnChangeColumn() const { return fOnChangeColumn; }
  void SetOnChangeColumn(TTLChangeColumnEvent Value) { fOnChangeColumn = std::move(Value); }
  const TNotifyEvent& OnChangeTopVisibleNode() const { return fOnChangeTopVisibleNode; }
  void SetOnChangeTopVisibleNode(TNotifyEvent Value) { fOnChangeTopVisibleNode = std::move(Value); }
  const TNotifyEvent& OnChangeLeftCoord() const { return fOnChangeLeftCoord; }
  void SetOnChangeLeftCoord(TNotifyEvent Value) { fOnChangeLeftCoord = std::move(Value); }
  const TNotifyEvent& OnSelectedCountChange() const { return fOnSelectedCountChange; }
  void SetOnSelectedCountChange(TNotifyEvent Value) { fOnSelectedCountChange = std::move(Value); }
  const TTLNodeEvent& OnEdited() const { return fOnEdited; }
  void SetOnEdited(TTLNodeEvent Value) { fOnEdited = std::move(Value); }
  const TTLNodeAllowEvent& OnEditing() const { return fOnEditing; }
  void SetOnEditing(TTLNodeAllowEvent Value) { fOnEditing = std::move(Value); }
  const TTLGetColorEvent& OnGetEditColor() const { return fOnGetEditColor; }
  void SetOnGetEditColor(TTLGetColorEvent Value) { fOnGetEditColor = std::move(Value); }
  const TNotifyEvent& OnEditChange() const { return fOnEditChange; }
  void SetOnEditChange(TNotifyEvent Value) { fOnEditChange = std::move(Value); }
  const TqzEditValidateEvent& OnEditValidate() const { return fOnEditValidate; }
  void SetOnEditValidate(TqzEditValidateEvent Value) { fOnEditValidate = std::move(Value); }

  // --- painting ---
  // Paints the whole client area from one fresh layout record: the panels,
  // the indicator, the footer, the filter panel, then the rows.
  void Paint() override;
  virtual void PaintGroupPanel(const TTreeListViewInfo& VI);
  virtual void PaintBandPanel(const TTreeListViewInfo& VI);
  virtual void PaintHeaderPanel(const TTreeListViewInfo& VI);
  virtual void PaintNewItemRow(const TTreeListViewInfo& VI);
  virtual void PaintIndicator(const TTreeListViewInfo& VI);
  virtual void PaintFooter(const TTreeListViewInfo& VI);
  virtual void PaintFilterPanel(const TTreeListViewInfo& VI);
  virtual void PaintRows(const TTreeListViewInfo& VI);
  // Kind: 0 node cell, 1 footer or row-footer cell, 2 new-item-row cell, 3 group row.
  virtual void DrawCell(TCanvas* ACanvas, const TRect& ARect, TBitmap* ABitmap, TqzTreeListNode* ANode, int Column,
                        int FooterIndex, bool ASelected, bool AFocused, TColor ABkColor, HBRUSH ABrush,
                        bool AMultiLine, int Kind, bool ALeftEdge, bool ARightEdge);
  virtual void DrawEditorCell(TCanvas* ACanvas, const TRect& ARect, TBitmap* ABitmap, TqzTreeListNode* ANode,
                              int Column, bool ASelected, bool AFocused, TColor ABkColor, TColor ATextColor,
                              HBRUSH ABrush, bool AMultiLine, int Kind, bool ALeftEdge, bool ARightEdge,
                              TColor ACellColor, HBRUSH ACellBrush);
  virtual void DrawPreview(TCanvas* ACanvas, const TRect& ARect, TBitmap* ABitmap, TqzTreeListNode* ANode,
                           TColor ABkColor, TColor ATextColor, HBRUSH ABrush, bool ASelected);
  virtual void DrawBackground(TCanvas*, const TRect&, HBRUSH /*HeaderBrush*/, HBRUSH /*DarkBrush*/) {}
  virtual bool IsInvertSelect() { return HasOptionEx(aoInvertSelect); }
  // The paint bracket: nothing that follows the mouse while sizing or
  // dragging is painted over; nested calls count.
  void HideDragFeedback();
  void ShowDragFeedback();
  int HideDragFeedbackLock() const { return fHideDragFeedbackLock; }
  // A drag from another control over this tree list (set by the drag code).
  TObject* ActiveDragObject() const { return fActiveDragObject; }
  void SetActiveDragObject(TObject* Value) { SetDragObject(Value); }
  // The incremental search the cells highlight: the column index it runs in
  // (-1: none) and the text typed so far.
  int SearchColumn() const { return fSearchColumn; }
  const String& SearchText() const { return fSearchText; }
  TColor AutoSearchColor() const { return fAutoSearchColor; }
  void SetAutoSearchColor(TColor Value) { SetColorField(fAutoSearchColor, Value); }
  TColor AutoSearchTextColor() const { return fAutoSearchTextColor; }
  void SetAutoSearchTextColor(TColor Value) { SetColorField(fAutoSearchTextColor, Value); }
  // The control or its in-place editor has the keyboard focus.
  bool HasPaintFocus();
  // The header's cell brush of the current paint; nullptr outside a paint or
  // for a header without a colour of its own.
  HBRUSH HeaderCellBrush(int HeaderIndex) const;


 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void WndProc(TMessage& Message) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  TDragImageList* GetDragImages() override { return fDrawsDragImage ? fDragImages.get() : nullptr; }
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void ParentFontChanged() override;
  void ShowInplaceEditor(bool Activate);
  void HideInplaceEditor(bool TakeFocus);
  // Forgets the edited cell and hides the editor without posting: the tree
  // changed under it, so its cell is gone or has moved.
  void ForgetEditorCell();
  // A focus change whose handler reloaded the nodes ends on Node, the new node
  // of the record it moved to: shown and painted, with no second change event.
  void RefocusReloadedNode(TqzTreeListNode* Node);
  bool IsBandSizable(int VisibleBand);
  void HitLastHeaderEdge(const TTreeListHeaderInfo& Header, TTreeListHitData& Hit);
  void PostEditValue();
  virtual void NodeAdded(TqzTreeListNode* Node);
  virtual void DoDeletion(TqzTreeListNode* Node, TqzTreeListNode* Prior, bool WasVisible, bool WasLast,
                          TqzTreeListNode* NextVisible);
  int ComputeHeaderWidth(int Column);
  bool ClearingNodesNow() const { return fClearingNodes; }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

 private:
  TTLHotTrackNodeEvent fOnHotTrackNode;
  TTLNodeEvent fOnCollapsed;
  TTLNodeEvent fOnExpanded;
  TTLNodeEvent fOnDeletion;
  TTLNodeAllowEvent fOnCollapsing;
  TTLNodeAllowEvent fOnExpanding;
  TTLCompareEvent fOnCompare;
  TTLChangeNodeEvent fOnChangeNode;
  TTLChangeColumnEvent fOnChangeColumn;
  TNotifyEvent fOnChangeTopVisibleNode;
  TNotifyEvent fOnChangeLeftCoord;
  TNotifyEvent fOnSelectedCountChange;
  TTLNodeEvent fOnEdited;
  TTLNodeAllowEvent fOnEditing;
  TTLGetColorEvent fOnGetEditColor;
  TNotifyEvent fOnEditChange;
  TqzEditValidateEvent fOnEditValidate;
  TTLNodeAllowEvent fOnCanNodeSelected;
  friend class TqzTreeListNode;
  // Keyboard, mouse, navigation, scrolling and window messages.
  void KeyDownNavigate(Word& Key, TShiftState Shift);
  void KeyMoveRow(bool Up, TShiftState Shift);
  void PageMove(bool Up);
  void ApplyShiftRule(TShiftState Shift);
  void SelectRangeToFocused();
  bool MoveToTabColumn(bool Forward, bool RowThrough);
  void FocusNewItemRow();
  void LeaveNewItemRow(TShiftState Shift);
  void MouseDownInRows(TMouseButton Button, TShiftState Shift, bool Double, bool HadFocus);
  void UpdatePressedLooks(const TTreeListHitData& Hit);
  void StartMouseScroll(bool Up);
  void StopMouseScroll();
  void MouseScrollTick();
  void FocusRowOfPoint(int Y);
  bool HandleOwnMessage(TMessage& Message);
  void HandleScrollMessage(TMessage& Message, bool Vertical);
  void HandleSetCursor(TMessage& Message);
  void HandleNCPaint();
  void HandleParentFontChanged();
  void RemoveSurplusScrollBars();
  void CheckPositions();
  void ShowFilterCloseHint();
  void SetFilterCloseHot(bool Hot);
  // Visits the shown rows from Start down in row order until Visit answers
  // false: with the row index one look-up, then a step per row.
  void WalkRowsFrom(TqzTreeListNode* Start, const std::function<bool(TqzTreeListNode*)>& Visit);
  int LastFullRowIndex();

  TTreeListHitData fHitData;
  TPoint fPressPoint;
  TPoint fNCHitPoint;
  bool fCtrlClickPending = false;
  bool fSelectOnMouseUp = false;
  bool fEditorOnMouseUp = false;
  bool fMultiSortClick = false;
  bool fClearSortClick = false;
  bool fSearching = false;
  int fSearchLock = 0;
  bool fAutoExpandOnSearch = false;
  int fShownRows = 1;
  int fFullRows = 1;
  bool fMouseScrollTimer = false;
  bool fMouseScrollUp = false;
  bool fShowHintTimer = false;
  bool fHideHintTimer = false;
  TqzContainerHintWindow* fHintWindow = nullptr;
  bool fChangingFonts = false;
  TqzTreeListNode* fFirstSelectingNode = nullptr;
  int fDropDownHeader = -1;
  bool fDropDownHeaderDown = false;
  // Image sizes enter the row height: a change of either list lays out again.
  std::unique_ptr<TChangeLink> fImagesLink, fStateImagesLink;
  void ImageListChanged(TObject* Sender);
  void SetColorField(TColor& Field, TColor Value);
  void SetLayoutFlag(bool& Field, bool Value);
  void LayoutFontChanged(TObject* Sender);
  void RunLayoutPass();
  void BuildRowList(std::vector<TqzTreeListNode*>& Out) const;
  int RowOfAddress(const TqzTreeListNode* Node) const;
  int CountRowsBefore(const TqzTreeListNode* Node) const;
  void SortNodeList(std::vector<TqzTreeListNode*>& List, int Column, bool Descending);
  void SortLevel(std::vector<TqzTreeListNode*>& List, int Depth, int Level, int Column, bool Descending);
  void LayoutHeaderRow(TTreeListViewInfo& VI, const TTreeListBandInfo& Band, int Row);
  std::vector<int> RowHeaderWidths(int VisibleBand, int Row);

  std::vector<TqzTreeListNode*> fTopNodes;
  int fUpdateLockCount = 0;
  TqzTreeListNode* fFocusedNode = nullptr;
  TqzTreeListNode* fMouseDownFocusedNode = nullptr;
  std::vector<int> fRowByAddress;
  std::vector<TqzTreeListNode*> fNodesByAddress;
  std::vector<TqzTreeListNode*> fRowNodes;
  bool fRowListsExist = true;
  bool fRowListsValid = false;
  TqzTreeListNode* fChangedNode = nullptr;
  bool fChangedNodeVisible = false;
  bool fChangedNodeDeleted = false;

  TColor fArrowsColor = 0x00FF00;
  TColor fBandColor = clBtnFace;
  std::unique_ptr<TFont> fBandFont;
  TBorderStyle fBorderStyle = bsSingle;
  bool fDblClkExpanding = true;
  TColor fFixedBandLineColor = clWindowFrame;
  TColor fRowFooterColor = cl3DLight;
  TColor fRowFooterTextColor = clWindowText;
  TColor fDefaultGridColor = clBtnShadow;
  TColor fGridLineColor = clNone;
  TColor fGroupNodeColor = clBtnFace;
  TColor fGroupNodeTextColor = clNone;
  TColor fHeaderColor = clBtnFace;
  std::unique_ptr<TFont> fHeaderFont;
  bool fHideFocusRect = true;
  bool fHideSelection = true;
  TColor fHideSelectionColor = clBtnFace;
  TColor fHideSelectionTextColor = clBtnText;
  TColor fHighlightColor = clHighlight;
  TColor fHighlightTextColor = clHighlightText;
  TqzLookAndFeel fLookAndFeel = lfStandard;
  TqzTreeListPaintStyle fPaintStyle = psStandard;
  std::unique_ptr<TFont> fPreviewFont;
  TScrollStyle fScrollBars = ssBoth;
  bool fShowBands = false, fShowButtons = true, fShowFooter = false, fShowGrid = false, fShowHeader = true,
       fShowIndicator = false, fShowLines = true, fShowNewItemRow = false, fShowPreviewGrid = true,
       fShowRoot = true, fShowRowFooter = false;
  TColor fTreeLineColor = clGrayText;
  TqzTreeLineStyle fTreeLineStyle = tlDot;

  int fFixedBandLineWidth = 2;
  bool fRowHeightSet = false;
  int fRowSeparatorLineWidth = 1;
  int fMaxRowLineCount = -1;
  int fIndentDesc = 20;
  int fPreviewLines = 2;
  TCustomImageList* fImages = nullptr;
  TCustomImageList* fStateImages = nullptr;
  // What the layout pass measures. While the tree list has no window its
  // layout changes only mark the measuring due; it is made at the first
  // read through Metrics(), at the latest when the window comes.
  struct TLayoutMetrics {
    bool fIsFlatLook = false;
    bool fIsStandardPaint = true;
    int fGroupPanelSize = 0;
    int fBandPanelHeight = 0;
    int fBandRowCount = 1;
    int fBandLineHeight = 0;
    int fHeaderPanelHeight = 18;
    int fHeaderLinesPerRow = 1;
    int fHeaderPanelRowCount = 1;
    int fHeaderRowPitch = 18;
    int fNewItemRowSize = 0, fNewItemRowGap = 0;
    int fMinimumRowSize = 0;
    int fCurrentRowHeight = 18;
    int fFontLineHeight = 11;
    int fPreviewLineHeight = 11;
    int fIndicatorColumnWidth = 0;
    int fFooterRowPitch = 0;
    int fRowFooterSize = 0;
    int fFooterPanelSize = 0;
    int fFilterPanelSize = 0;
    int fHorzScrollStep = 0;
    TSize fImageSize, fButtonSize{16, 16}, fStateImageSize;
    int fLevelIndent = 16;
  };
  TLayoutMetrics fMetrics;
  bool fMetricsDue = false;
  TLayoutMetrics& Metrics() {
    if (fMetricsDue && !IsDestroying()) MeasureLayout();
    return fMetrics;
  }
  const TLayoutMetrics& Metrics() const { return const_cast<TCustomqzTreeList*>(this)->Metrics(); }
  void MeasureLayout();

  int fFocusedColumnCache = -1;
  int fFocusedHeaderPos = -1;
  int fLeftCoord = 0;
  TqzTreeListNode* fTopVisibleNode = nullptr;
  TqzTreeListNode* fDraggedNode = nullptr;
  TqzTreeListNode* fRangeAnchor = nullptr;
  TqzTreeListNode* fHotTrackNode = nullptr;
  TqzTreeListHotTrackInfo fHotTrack;
  TCursor fDefaultCursor = crDefault;
  bool fChangingCursor = false;
  bool fDestroyBegun = false;
  void InvalidateHotTrack(const TqzTreeListHotTrackInfo& Info);
  TqzInplaceEdit* fEditor = nullptr;
  TqzTreeListNode* fEditorNode = nullptr;
  int fEditorColumn = -1;
  bool fCanceling = false;
  // Each tree list keeps its own timer state (the application runs several
  // grids at once).
  bool fEditingTimerActive = false;
  bool fKeyRangeSelecting = false;
  Cardinal fWaitForExpandNodeTime = 500;
  int fSelectionLockCount = 0;
  int fSelectedCountAtLock = 0;
  bool fNewItemRowFocused = false;
  TqzTreeListOptions fOptions = qzTLDefaultOptions;
  TqzTreeListOptionsEx fOptionsEx = qzTLDefaultOptionsEx;
  TTreeListState fState = stIdle;
  bool fListNodesFrozen = false;
  bool fClearingNodes = false;
  bool fInLayout = false;
  std::vector<TqzTreeListNode*> fHiddenNodes;
  std::vector<TqzTreeListNode*> fSelected;
  // Painting state: brushes and the scratch bitmap exist only during Paint.
  struct TPaintBrushes {
    HBRUSH Band = nullptr, Header = nullptr, Group = nullptr, Window = nullptr, Dark = nullptr,
           Highlight = nullptr, TreeLine = nullptr, HideSelection = nullptr, RowFooter = nullptr,
           FixedLine = nullptr, Level = nullptr;
    TColor LevelColor = clNone;
    std::vector<HBRUSH> Headers;  // per laid-out header; nullptr where the column uses the window colour
  };
  friend struct TTreeListPaintScope;
  void CreatePaintBrushes(const TTreeListViewInfo& VI);
  void FreePaintBrushes();
  HBRUSH LevelBrush(int Level);
  void GetCellColors(bool Selected, const TqzTreeListNode* Node, bool GroupRow, int HeaderIndex, int Column,
                     HBRUSH& Brush, TColor& TextColor, TColor& BkColor);
  bool IsCellDrawnSelected(bool RowSelected, bool FocusedRow, bool FocusedColumn);
  bool IsFocusRectShown();
  void DrawFocusRectByRule(HDC DC, const TRect& R);
  void DrawSearchHighlight(HDC DC, const TRect& ARect, TqzTreeListNode* ANode, int Column, bool AFocused, int Kind,
                           bool ALeftEdge, bool ARightEdge, const std::function<void(TColor, TColor)>& Draw);
  int GridLineStart(const TTreeListViewInfo& VI, int Row);
  // The pixel a grid line takes from the right of a header's cells.
  int GridRightCut(const TTreeListViewInfo& VI, const TTreeListHeaderInfo& H);
  TPaintBrushes fBrushes;
  std::unique_ptr<TBitmap> fDrawBitmap;
  TqzTreeListCellViewData fCellPaint;
  int fHideDragFeedbackLock = 0;
  TObject* fActiveDragObject = nullptr;
  int fSearchColumn = -1;
  String fSearchText;
  TColor fAutoSearchColor = clNone;
  TColor fAutoSearchTextColor = clNone;
  // Pressed panel parts (set by the mouse code); a part is drawn pressed
  // while the mouse is down on it and still over it.
  int fPressedBand = -1, fPressedHeader = -1;
  bool fPressedBandDown = false, fPressedHeaderDown = false;
  bool fBandCornerDown = false, fHeaderCornerDown = false;
  bool fFilterCloseHot = false, fFilterCloseDown = false;
  // Sizing and dragging
  void SizingMove(int X, int Y);
  void BeginSizing(TTreeListState State, int Pos);
  void ApplySizing(TTreeListState State);
  bool SizingLimits(TTreeListState State, int X, int Y, int& Pos, int& Min, int& Max);
  void UpdateDragCursorAndImage(TPoint Screen, bool InPanel, bool Accept);
  void StartHorzDragScroll(int Direction);
  void StartVertDragScroll(int Direction);
  void StopDragScroll();
  void HorzDragScrollTick();
  void VertDragScrollTick();
  void ExpandTimerTick();
  void AnchorScrollStep();
  void FreeDragImages();
  void ChooseDragCursor();
  static constexpr NativeUInt kHorzDragScrollTimer = 3, kVertDragScrollTimer = 4, kAnchorScrollTimer = 5,
                              kExpandTimer = 101;
  int fSizingLinePos = 0, fSizingStartPos = 0;
  bool fSizingLineShown = false;
  std::unique_ptr<TOverlayWindow> fSizingLine;
  std::unique_ptr<TOverlayWindow> fDropArrows;
  std::unique_ptr<TDragImageList> fDragImages;
  TPoint fArrowsOrigin{-100, -100};
  bool fArrowsShown = false;
  TSize fArrowsSize{11, 36};
  TRect fArrowsScreenRect;
  TPoint fDragHotSpot;
  bool fDragImageStarted = false;
  TCursor fDragShownCursor = crDefault;
  int fDraggedBand = -1, fDraggedHeader = -1;
  TqzTreeListNode* fExpandCandidate = nullptr;
  bool fExpandTimerActive = false;
  bool fDrawsDragImage = true;
  int fHorzDragScroll = 0, fVertDragScroll = 0;  // -1 left/up, 1 right/down
  TTLNodeEvent fOnBeginDragNode;
  TOverlayWindow* fAnchorWindow = nullptr;
};

// ---------------------------------------------------------------------------
// Drawing routines of the tree list and its resources
// ---------------------------------------------------------------------------

// Looks: 0 standard, 1 flat, 2 ultra-flat. Edge kinds of a header in its row:
// 0 alone, 1 last, 2 first, 3 in the middle. Drop-down state bits: 1 shown,
// 2 hot, 4 pressed, 8 a filter is set.
void DrawImageCentered(TCanvas* ACanvas, const TRect& R, TCustomImageList* ImageList, int Index);
void DrawBitmapCentered(TCanvas* ACanvas, const TRect& R, TBitmap* Bitmap);
void DrawTreeButton(TCanvas* ACanvas, const TRect& R, int MiddleY, bool Plus);
void DrawButtonBitmap(TCanvas* ACanvas, const TRect& R, bool Plus);
void DrawBoxButton(HDC DC, const TRect& R, bool Plus);
void DrawSortMark(HDC DC, const TRect& R, bool Up);
void DrawHeaderFrame(HDC DC, TRect& R, HBRUSH Brush, int Look, int EdgeKind, bool Pressed);
void DrawHeaderButton(HDC DC, const TRect& R, HBRUSH Brush, int Look, int EdgeKind, bool Pressed);
void DrawDropDownButton(HDC DC, const TRect& R, int State);
void DrawHeaderContent(HDC DC, const TRect& R, HBRUSH Brush, int DropDownState, int Look, int EdgeKind,
                       TBitmap* Glyph, TqzTreeListColumnSort Sort, TAlignment Alignment, bool MultiLine,
                       bool Pressed, const String& Text);
void DrawHeaderBuffered(HDC DC, const TRect& R, const TRect& Clip, int DropDownState, int Look, int EdgeKind,
                        TBitmap* Glyph, TqzTreeListColumnSort Sort, TAlignment Alignment, bool MultiLine,
                        bool Pressed, const String& Text, TBitmap* Bitmap, HBRUSH Brush);
void DrawUltraFlatCellFrame(HDC DC, TRect& R, HBRUSH Brush);
void DrawIndicatorCell(HDC DC, const TRect& R, const TRect& Clip, int Look, int Kind, TBitmap* Bitmap,
                       HBRUSH Brush);
void PaintCellText(HDC DC, const TRect& R, HBRUSH Brush, bool Opaque, bool Tall, bool UseBitmap,
                   TAlignment Alignment, bool EndEllipsis, bool MultiLine, int Length, const String& Text,
                   TBitmap* Bitmap, TColor Color);
void PaintPreviewText(HDC DC, const TRect& R, HBRUSH Brush, bool UseBitmap, int Indent, const String& Text,
                      TColor TextColor, TBitmap* Bitmap, HFONT Font);
void DrawFocusedRect(HDC DC, const TRect& R);
void DrawInvertedFrame(HDC DC, const TRect& R);
void DrawFooterCellFrame(HDC DC, const TRect& R, int Look);
void DrawCornerButton(HDC DC, const TRect& R, HBRUSH Brush, int Look, bool Pressed);
void DrawFilterCloseButton(HDC DC, const TRect& R, bool Hot, bool Pressed);
bool SameTextUpper(const String& A, const String& B);
// Move what is on the screen when LeftCoord (DeltaX across: the scroll area)
// or the top row (DeltaY down: the rows with their indicator cells) changes;
// the uncovered strip repaints. A vertical move also repaints the dotted tree
// lines, whose dots stay in step with the client area, not with the rows.
void ScrollPictureHorz(TCustomqzTreeList* TreeList, int DeltaX);
void ScrollPictureVert(TCustomqzTreeList* TreeList, int DeltaY);
[[noreturn]] void RaiseTreeListError(const String& Message);

// The unit's shared resources, made by qzTLInitialization and freed by
// qzTLFinalization: the indicator glyphs (kind k is image k − 1: arrow,
// edit, insert, multi-dot, multi-arrow), the 12 × 12 plus and minus button
// bitmaps that every tree list's constructor brings up to date (drawn again
// only when a system colour they are drawn in has changed), and the background
// store of the drop arrows. Null before the start-up and after the shutdown.
TCustomImageList* qzTLIndicatorImages();
TBitmap* qzTLButtonBitmap(bool Plus);
TBitmap* qzTLDropArrowBitmap();
void qzTLRedrawButtonBitmaps();
// The start-up also registers the column classes that forms name and puts the
// unit's ten cursors into the screen's cursor table (-1124 removing a header
// or band, -1131 to -1137 the scrolling cursors, -1138 and -1139 copying
// dragged nodes); the shutdown takes them out again.
void qzTLInitialization();
void qzTLFinalization();


// ---------------------------------------------------------------------------
// Bands
// ---------------------------------------------------------------------------

class TqzTreeListBand : public TCollectionItem {
  DECLARE_CLASS(TqzTreeListBand, TCollectionItem)
 public:
  explicit TqzTreeListBand(TCollection* Collection);
  ~TqzTreeListBand() override;
  void Assign(const TPersistent* Source) override;
  void SetIndex(int Value) override;

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value);
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  bool DisableCustomizing() const { return fDisableCustomizing; }
  void SetDisableCustomizing(bool Value);
  bool DisableDragging() const { return fDisableDragging; }
  void SetDisableDragging(bool Value) { fDisableDragging = Value; }
  TqzGridBandFixed Fixed() const { return fFixed; }
  void SetFixed(TqzGridBandFixed Value);
  int MinWidth() const { return fMinWidth; }
  void SetMinWidth(int Value);
  bool OnlyOwnColumns() const { return fOnlyOwnColumns; }
  void SetOnlyOwnColumns(bool Value) { fOnlyOwnColumns = Value; }
  bool Sizing() const { return fSizing; }
  void SetSizing(bool Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  int Width() const { return fWidth; }
  void SetWidth(int Value);

  int GetVisibleIndex() const;
  int GetHeaderRowCount() const;
  int GetHeaderColCount(int Row) const;
  TqzTreeListColumn* GetHeader(int Row, int Pos) const;

 private:
  friend class TqzTreeListBands;
  TqzTreeListBands* Bands() const;
  TCustomqzTreeListControl* Control() const;

  TAlignment fAlignment = taCenter;
  String fCaption;
  bool fDisableCustomizing = false;
  bool fDisableDragging = false;
  TqzGridBandFixed fFixed = bfNone;
  int fMinWidth = 30;
  bool fOnlyOwnColumns = false;
  bool fSizing = true;
  bool fVisible = true;
  int fWidth = 250;
};

class TqzTreeListBands : public TCollection {
  DECLARE_CLASS(TqzTreeListBands, TCollection)
 public:
  explicit TqzTreeListBands(TCustomqzTreeListControl* AControl);
  ~TqzTreeListBands() override;

  TCustomqzTreeListControl* Control() const { return fControl; }
  TqzTreeListBand* Add() { return static_cast<TqzTreeListBand*>(TCollection::Add()); }
  TqzTreeListBand* GetItem(int Index) const { return ItemAs<TqzTreeListBand>(Index); }
  int GetVisibleCount() const;
  TqzTreeListBand* GetVisibleItem(int VisibleIndex) const;
  int GetAbsoluteIndex(int VisibleIndex) const;
  int GetVisibleIndex(int Index) const;
  void CheckFixedBands();

 protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

 private:
  friend class TCustomqzTreeListControl;
  TCustomqzTreeListControl* fControl;
};

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

using TqzTLCustomDrawCell =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                TqzTreeListColumn* AColumn, bool ASelected, bool AFocused, bool ANewItemRow, bool ALeftEdge,
                bool ARightEdge, HBRUSH& ABrush, String& AText, TColor& AColor, TFont* AFont,
                TAlignment& AAlignment, bool& ADone)>;

using TqzTLCustomDrawHeader =
    TEvent<void(TObject* Sender, TqzTreeListColumn* AColumn, TCanvas* ACanvas, const TRect& ARect, String& AText,
                TColor& AColor, TFont* AFont, TAlignment& AAlignment, TqzTreeListColumnSort& ASorted,
                bool& ADone)>;

// The tree list's own in-place editor classes.
class TqzInplaceTreeListTextEdit : public TqzInplaceTextEdit {
  DECLARE_CLASS(TqzInplaceTreeListTextEdit, TqzInplaceTextEdit)
 public:
  explicit TqzInplaceTreeListTextEdit(TComponent* AOwner) : TqzInplaceTextEdit(AOwner, StaticClass(), false) {}
};

class TqzInplaceTreeListMaskEdit : public TqzInplaceMaskEdit {
  DECLARE_CLASS(TqzInplaceTreeListMaskEdit, TqzInplaceMaskEdit)
 public:
  explicit TqzInplaceTreeListMaskEdit(TComponent* AOwner) : TqzInplaceMaskEdit(AOwner, StaticClass()) {}
};

enum TqzColumnAssignedValue { cavAlignment, cavCaption, cavReadOnly, cavWidth, cavColor, cavFont, cavMaxLength };
constexpr TqzColumnAssignedValue SetHigh(TqzColumnAssignedValue) { return cavMaxLength; }
using TqzColumnAssignedValues = TSet<TqzColumnAssignedValue>;

class TqzTreeListColumn : public TComponent {
  DECLARE_CLASS(TqzTreeListColumn, TComponent)
 public:
  explicit TqzTreeListColumn(TComponent* AOwner);
  ~TqzTreeListColumn() override;
  void Assign(const TPersistent* Source) override;

  TCustomqzTreeListControl* TreeList() const { return fTreeList; }
  void SetTreeList(TCustomqzTreeListControl* Value);
  bool IsAssigned(TqzColumnAssignedValue V) const { return fAssigned.Contains(V); }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  String Caption() const;
  void SetCaption(const String& Value);
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool DisableCaption() const { return fDisableCaption; }
  void SetDisableCaption(bool Value);
  bool DisableCustomizing() const { return fDisableCustomizing; }
  void SetDisableCustomizing(bool Value);
  bool DisableDragging() const { return fDisableDragging; }
  void SetDisableDragging(bool Value) { fDisableDragging = Value; }
  bool DisableEditor() const { return fDisableEditor; }
  void SetDisableEditor(bool Value) { fDisableEditor = Value; }
  bool DisableFilter() const { return fDisableFilter; }
  void SetDisableFilter(bool Value);
  TFont* Font();
  void SetFont(const TFont* Value);
  TAlignment HeaderAlignment() const { return fHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  TBitmap* HeaderGlyph();
  void SetHeaderGlyph(const TBitmap* Value);
  bool HasHeaderGlyph() const { return fHeaderGlyph != nullptr; }
  int MaxLength() const;
  void SetMaxLength(int Value);
  int MinWidth() const { return fMinWidth; }
  void SetMinWidth(int Value);
  bool OEMConvert() const { return fOEMConvert; }
  void SetOEMConvert(bool Value);
  Char PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(Char Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool Sizing() const { return fSizing; }
  void SetSizing(bool Value);
  TqzTreeListColumnSort Sorted() const { return fSorted; }
  void SetSorted(TqzTreeListColumnSort Value);
  int SortedOrder() const { return fSortedOrder; }
  void SetSortedOrder(int Value) { fSortedOrder = Value; }
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool Value) { fTabStop = Value; }
  TTextLayout VertAlignment() const { return fVertAlignment; }
  void SetVertAlignment(TTextLayout Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  int Width() const { return fWidth; }
  void SetWidth(int Value);
  int BandIndex() const { return fBandIndex; }
  void SetBandIndex(int Value);
  int RowIndex() const;
  void SetRowIndex(int Value);
  int StoredRowIndex() const { return fStoredRowIndex; }
  void SetStoredRowIndex(int Value) { fStoredRowIndex = Value; }
  int ColIndex() const;
  void SetColIndex(int Value);
  int HeaderMaxLineCount() const { return fHeaderMaxLineCount; }
  void SetHeaderMaxLineCount(int Value);
  int IndexOverride() const { return fIndexOverride; }
  // A column that answers for another column's cells reads and writes them at
  // that index (-1 ends it); the node is the cell being drawn or measured.
  void SetIndexOverride(int Value) { fIndexOverride = Value; }
  TqzTreeListNode* IndexOverrideNode() const { return fIndexOverrideNode; }
  void SetIndexOverrideNode(TqzTreeListNode* Value) { fIndexOverrideNode = Value; }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TqzTLCustomDrawCell& OnCustomDrawCell() const { return fOnCustomDrawCell; }
  void SetOnCustomDrawCell(TqzTLCustomDrawCell Value) { fOnCustomDrawCell = std::move(Value); }
  const TqzTLCustomDrawHeader& OnCustomDrawColumnHeader() const { return fOnCustomDrawColumnHeader; }
  void SetOnCustomDrawColumnHeader(TqzTLCustomDrawHeader Value) { fOnCustomDrawColumnHeader = std::move(Value); }
  const TqzEditValidateEvent& OnValidate() const { return fOnValidate; }
  void SetOnValidate(TqzEditValidateEvent Value) { fOnValidate = std::move(Value); }

  // The column's virtual operations.
  virtual void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value);
  virtual bool HasCustomDrawCell() { return static_cast<bool>(fOnCustomDrawCell); }
  virtual void DoCustomDrawCell(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode, bool ASelected,
                                bool AFocused, bool ANewItemRow, bool ALeftEdge, bool ARightEdge, HBRUSH& ABrush,
                                String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment, bool& ADone);
  virtual void HotTrackNode(TqzTreeListNode*, TCursor&) {}
  virtual bool NeedsHotTrack(const TTreeListHitData&) { return false; }
  // Whether the header may show its filter button at the point.
  virtual bool CanShowFilterButton(int X, int Y, int& Part);
  // Whether a click on the cell opens the editor at once, as over a button;
  // HostAnswer is what the tree list itself decided.
  virtual bool IsEditButtonVisible(bool /*HostAnswer*/) { return false; }
  // A value of its own for exporting the cell; False leaves Value unchanged.
  virtual bool GetExportValue(Variant& /*Value*/, int /*Options*/) { return false; }
  // The view data of the column's editor class, made on first use (a typed
  // column's editor class is known only once it is constructed).
  virtual TqzEditViewData* GetViewData();
  virtual void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell);
  virtual void DoChange(TObject* Sender);
  virtual void DoValidate(TObject* Sender, String& ErrorText, bool& Accept);
  virtual TqzInplaceEditClass GetEditorClass() const { return TqzInplaceTreeListTextEdit::StaticClass(); }
  virtual void InitEditor(TqzInplaceEdit* Editor);
  virtual void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value);
  virtual void GetDisplayText(const TqzTreeListNode* Node, String& Text);
  virtual bool CanEditing() { return !fDisableEditor; }
  virtual int GetIndex() const;
  virtual int GetMinCellHeight(TCanvas*) { return 0; }
  virtual bool IsMultiLine() { return false; }
  virtual void SetIndex(int NewIndex);
  virtual TAlignment GetDefaultAlignment() const { return taLeftJustify; }
  virtual void GetDefaultCaption(String& Text) const { Text.clear(); }
  virtual int GetDefaultMaxLength() const { return 0; }
  virtual bool GetDefaultReadOnly() const { return false; }
  virtual int GetDefaultWidth() const { return 100; }
  virtual int GetCellTextWidth(TCanvas* ACanvas, const TqzTreeListNode* Node);
  virtual void ConvertDisplayText(const TqzTreeListNode* Node, const String& Stored, String& Display);
  virtual void RestoreDefaults();

  void Changed(bool AllColumns);
  void RestoreDefaultWidth();
  TColor GetDefaultColor() const;
  const TFont* GetDefaultFont() const;
  void RefreshDefaultFont();
  int GetSortedPosition() const;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  // A column read from a form joins the tree list it was read under.
  void ReadState(TReader* Reader) override;

 protected:
  void DefineProperties(TFiler* Filer) override;
  virtual void FontChanged(TObject* Sender);

 private:
  TNotifyEvent fOnChange;
  TqzTLCustomDrawCell fOnCustomDrawCell;
  TqzTLCustomDrawHeader fOnCustomDrawColumnHeader;
  TqzEditValidateEvent fOnValidate;
  friend class TCustomqzTreeListControl;
  friend class TqzTreeListBand;
  void MarkAssigned(TqzColumnAssignedValue V) { fAssigned.Include(V); }
  void ReadSortedOrder(TReader* Reader);
  void WriteSortedOrder(TWriter* Writer);
  void ReadStoredRowIndex(TReader* Reader);
  void WriteStoredRowIndex(TWriter* Writer);

  TCustomqzTreeListControl* fTreeList = nullptr;
  TqzColumnAssignedValues fAssigned;
  TAlignment fAlignment = taLeftJustify;
  String fCaption;
  TEditCharCase fCharCase = ecNormal;
  TColor fColor = clWindow;
  bool fDisableCaption = false, fDisableCustomizing = false, fDisableDragging = false, fDisableEditor = false,
       fDisableFilter = false;
  std::unique_ptr<TFont> fFont;
  TAlignment fHeaderAlignment = taLeftJustify;
  std::unique_ptr<TBitmap> fHeaderGlyph;
  int fMaxLength = 0;
  int fMinWidth = 20;
  bool fOEMConvert = false;
  Char fPasswordChar = 0;
  bool fReadOnly = false;
  bool fSizing = true;
  TqzTreeListColumnSort fSorted = csNone;
  int fSortedOrder = -1;
  bool fTabStop = true;
  TTextLayout fVertAlignment = tlTop;
  bool fVisible = true;
  int fWidth = 100;
  int fBandIndex = 0;
  int fRowIndex = 0;
  int fStoredRowIndex = 0;
  int fHeaderMaxLineCount = 1;
  int fIndexOverride = -1;
  TqzTreeListNode* fIndexOverrideNode = nullptr;
  bool fChangingFont = false;
  std::unique_ptr<TqzEditViewData> fViewData;
};

using TqzTreeListColumnClass = const TComponentMeta*;

// ---------------------------------------------------------------------------
// The column-owning control layer
// ---------------------------------------------------------------------------

using TTLColumnEvent = TEvent<void(TObject* Sender, TqzTreeListColumn* Column)>;
using TTLBandEvent = TEvent<void(TObject* Sender, TqzTreeListBand* ABand)>;
using TTLCanBandDraggingEvent = TEvent<void(TObject* Sender, TqzTreeListBand* ABand, bool& Allow)>;
using TTLCanHeaderDraggingEvent = TEvent<void(TObject* Sender, TqzTreeListColumn* AColumn, bool& Allow)>;
using TTLHeaderEvent = TEvent<void(TObject* Sender, TqzTreeListColumn* AColumn)>;
using TTLDragOverBandEvent = TEvent<void(TObject* Sender, TqzTreeListBand* ABand, TPoint P, bool& Accept)>;
using TTLDragOverHeaderEvent = TEvent<void(TObject* Sender, TqzTreeListColumn* AColumn, TPoint P, bool& Accept)>;
using TTLDragEndBandEvent = TEvent<void(TObject* Sender, TqzTreeListBand* ABand, TPoint P, int AbsoluteIndex,
                                        int VisibleIndex, int& NewIndex, bool& Accept)>;
using TTLDragEndHeaderEvent =
    TEvent<void(TObject* Sender, TqzTreeListColumn* AColumn, TPoint P, TqzHeaderPosInfo& NewPosInfo, bool& Accept)>;
using TTLShowBandEvent = TEvent<void(TObject* Sender, TqzTreeListBand* ABand, int NewIndex)>;
using TTLShowHeaderEvent =
    TEvent<void(TObject* Sender, TqzTreeListColumn* AColumn, int BandIndex, int RowIndex, int ColIndex)>;
using TTLColumnMovedEvent = TEvent<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TTLEndDragColumnEvent =
    TEvent<void(TObject* Sender, int X, int Y, TqzTreeListColumn* Column, int& NewPosition)>;
using TTLGetNodeDragTextEvent =
    TEvent<void(TObject* Sender, TqzTreeListNode* Node, TqzTreeListColumn* Column, String& AText)>;
using TTLColumnSortingEvent = TEvent<void(TObject* Sender, TqzTreeListColumn* Column, bool& Allow)>;
using TTLColumnSortedEvent =
    TEvent<void(TObject* Sender, TqzTreeListColumn* Column, TqzTreeListColumnSort& Sorted)>;
using TTLIsExistFooterCellEvent = TEvent<void(TObject* Sender, TqzTreeListColumn* Column, bool& Exist)>;
using TqzTLCustomDrawBand =
    TEvent<void(TObject* Sender, TqzTreeListBand* ABand, TCanvas* ACanvas, const TRect& ARect, String& AText,
                TColor& AColor, TFont* AFont, TAlignment& AAlignment, bool& ADone)>;
using TqzTLCustomDrawFooter =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                TqzTreeListColumn* AColumn, String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                bool& ADone)>;
using TqzTLCustomDrawFooterNode =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                TqzTreeListColumn* AColumn, int AFooterIndex, String& AText, TColor& AColor, TFont* AFont,
                TAlignment& AAlignment, bool& ADone)>;
using TqzTLCustomDrawPreview =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode, bool ASelected,
                String& AText, TColor& AColor, TColor& ATextColor, TFont* AFont, bool& ADone)>;
using TqzTLGetLevelColor = TEvent<void(TObject* Sender, int ALevel, TColor& AColor)>;
using TTLCalcRowLineHeightEvent =
    TEvent<void(TObject* Sender, TqzTreeListNode* Node, TqzTreeListColumn* Column, const String& Text,
                int BoundsWidth, int TextHeight, int MaxLineCount, bool InflateFlag, bool GridFlag,
                int& LineCount, int& LineHeight, bool& Done)>;

class TCustomqzTreeListControl : public TCustomqzTreeList {
  DECLARE_CLASS(TCustomqzTreeListControl, TCustomqzTreeList)
 public:
  explicit TCustomqzTreeListControl(TComponent* AOwner);
  ~TCustomqzTreeListControl() override;

  void SetParent(TWinControl* AParent) override;

  // Published settings
  int BandMaxRowCount() const { return fBandMaxRowCount; }
  void SetBandMaxRowCount(int Value);
  int BandRowCount() const { return fBandRowCountProp; }
  void SetBandRowCount(int Value);
  TqzTreeListBands* Bands() const { return fBands.get(); }
  void SetBands(const TqzTreeListBands* Value);
  bool DefaultLayout() const { return fDefaultLayout; }
  void SetDefaultLayout(bool Value);
  int HeaderMinRowCount() const { return fHeaderMinRowCount; }
  void SetHeaderMinRowCount(int Value);
  int HeaderPanelMaxRowCount() const { return fHeaderPanelMaxRowCount; }
  void SetHeaderPanelMaxRowCount(int Value);
  int HeaderPanelRowCount() const { return fHeaderPanelRowCountProp; }
  void SetHeaderPanelRowCount(int Value);
  const String& IniFileName() const { return fIniFileName; }
  void SetIniFileName(const String& Value) { fIniFileName = Value; }
  const String& IniSectionName() const { return fIniSectionName; }
  void SetIniSectionName(const String& Value) { fIniSectionName = Value; }
  const String& RegistryPath() const { return fRegistryPath; }
  void SetRegistryPath(const String& Value) { fRegistryPath = Value; }

  // Columns
  int GetColumnCount() const { return static_cast<int>(fColumns.size()); }
  TqzTreeListColumn* GetColumn(int Index) const;
  void AddColumn(TqzTreeListColumn* Column);
  TqzTreeListColumn* FindColumnByName(const String& Name) const;
  TqzTreeListColumn* CreateColumnEx(TqzTreeListColumnClass ColumnClass, TComponent* AOwner);
  TqzTreeListColumn* CreateColumn(TqzTreeListColumnClass ColumnClass) { return CreateColumnEx(ColumnClass, this); }
  TqzTreeListColumn* GetVisibleColumn(int N) const;
  void GetCellDisplayText(const TqzTreeListNode* Node, int Column, String& Text);
  void RestoreDefaultWidths();
  void LockSorting() { ++fSortingLock; }
  void UnlockSorting();
  bool IsSortingLocked() const { return fSortingLock != 0; }
  void RestoreSortedColumns();
  void RefreshRowIndexes();
  void MakeDefaultLayout();
  int GetSortedColumnsCount() const { return static_cast<int>(fSortedColumns.size()); }
  TqzTreeListColumn* GetSortedColumn(int Position) const;

  // Stored layouts
  void LoadLayout(TqzRegIniWrapper* Storage, const String& Path);
  void SaveLayout(TqzRegIniWrapper* Storage, const String& Path);
  void LoadFromIniFile(const String& FileName);
  void SaveToIniFile(const String& FileName);
  void LoadFromRegistry(const String& Path);
  void SaveToRegistry(const String& Path);

  // The layer's virtual operations.
  virtual void MoveColumnValues(int OldIndex, int NewIndex);
  virtual void ResetAutoHeaderPanelHeight();
  virtual void UpdateHeaderPanelHeight();
  virtual void ColumnChanged(TqzTreeListColumn* Column);
  virtual void BandsChanged() { LayoutChanged(); }
  virtual void AddSortedColumn(TqzTreeListColumn* Column);
  virtual bool DoColumnSorting(TqzTreeListColumn* Column);
  virtual void ToggleColumnSort(TqzTreeListColumn* Column, bool ClearSort);
  virtual void PrepareColumnSort(TqzTreeListColumn*) {}
  virtual void RemoveSortedColumn(TqzTreeListColumn* Column);
  virtual void ColumnSortChanged(TqzTreeListColumn* Column);
  virtual void RemoveColumn(TqzTreeListColumn* Column);
  virtual void BeginLoadLayout(TqzRegIniWrapper* Storage);
  virtual void EndLoadLayout(TqzRegIniWrapper* Storage);
  virtual void LoadColumnLayout(TqzRegIniWrapper* Storage, const String& Key, TqzTreeListColumn* Column);
  virtual void LoadControlLayout(TqzRegIniWrapper* Storage, const String& Key);
  virtual void SaveColumnLayout(TqzRegIniWrapper* Storage, const String& Key, TqzTreeListColumn* Column);
  virtual void SaveControlLayout(TqzRegIniWrapper* Storage, const String& Key);
  virtual void CalcEditRect(const TRect& CellRect, TRect& EditRect);
  virtual void ApplyBestFit(TqzTreeListColumn* Column);
  virtual void AssignColumns(TCustomqzTreeListControl* Source);
  virtual void DestroyColumns();
  virtual void RefreshSorting() {}

  // Answers to the tree list's queries.
  bool CanEditModify() override;
  TColor GetEditColor() override;
  TFont* GetEditFont() override;
  TqzInplaceEdit* CreateEditor(int VisibleColumn) override;
  TqzInplaceEdit* GetEditor(int VisibleColumn) override;
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, int VisibleColumn, TqzInplaceEdit* Editor, Variant& Value) override;
  void DoEditing(TqzTreeListNode* Node, bool& Allow) override;
  TqzTreeListNode* CreateNode() override;
  int GetImageIndex(const TqzTreeListNode* Node) override;
  int GetSelectedIndex(const TqzTreeListNode* Node) override;
  int GetStateIndex(const TqzTreeListNode* Node) override;
  Variant GetNodeVariant(const TqzTreeListNode* Node, int Column) override;
  void GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) override;
  void SetImageIndex(TqzTreeListNode* Node, int Value) override;
  void SetSelectedIndex(TqzTreeListNode* Node, int Value) override;
  void SetStateIndex(TqzTreeListNode* Node, int Value) override;
  void SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) override;
  void SetNodeVariant(TqzTreeListNode* Node, int Column, const Variant& Value) override;

  TAlignment GetBandAlignment(int Band) override;
  int GetBandCount() override { return fBands->Count(); }
  int GetAbsoluteBandIndex(int VisibleBand) override { return fBands->GetAbsoluteIndex(VisibleBand); }
  void GetBandCaption(int Band, String& Text) override;
  int GetBandWidth(int Band) override;
  TAlignment GetVisibleBandAlignment(int VisibleBand) override;
  int GetVisibleBandCount() override { return fBands->GetVisibleCount(); }
  int GetLeftFixedBandIndex() override;
  int GetRightFixedBandIndex() override;
  int GetVisibleBandMinWidth(int VisibleBand) override;
  int GetVisibleBandWidth(int VisibleBand) override;
  void GetVisibleBandCaption(int VisibleBand, String& Text) override;
  int GetVisibleBandIndex(int Band) override { return fBands->GetVisibleIndex(Band); }
  bool IsBandOnlyOwnColumns(int VisibleBand) override;

  int GetHeaderCount() override { return GetColumnCount(); }
  int GetHeaderAbsoluteIndex(int VisibleBand, int Row, int Pos) override;
  TAlignment GetHeaderAlignment(int Column) override;
  int GetHeaderBandIndex(int Column) override;
  int GetHeaderWidth(int Column) override;
  int GetHeaderColCount(int VisibleBand, int Row) override;
  int GetHeaderColIndex(int Column) override;
  int GetHeaderButtonState(int Column) override;
  TBitmap* GetHeaderGlyph(int Column) override;
  int GetHeaderMaxLineCount(int Column) override;
  int GetHeaderMinWidth(int Column) override;
  int GetHeaderRowCount(int VisibleBand) override;
  int GetHeaderRowIndex(int Column) override;
  TqzTreeListColumnSort GetHeaderSorted(int Column) override;
  bool GetHeaderTabStop(int Column) override;
  void GetHeaderCaption(int Column, String& Text) override;
  void GetCustomizeCaption(int Column, String& Text) override;
  int GetHeaderDefaultWidth(int Column) override;

  TColor GetCellColor(int Column) override;
  TFont* GetCellFont(int Column) override;
  bool IsCellFontAssigned(int Column) override;
  bool HasHeaderGlyph(int Column) override;
  TAlignment GetCellAlignment(const TqzTreeListNode* Node, int Column) override;
  void GetCellText(const TqzTreeListNode* Node, int Column, String& Text) override;
  bool IsMultiLineColumn(int Column) override;
  int GetCellLineHeight(TCanvas* ACanvas, int Column) override;
  void UpdateHeaderPanelRowCount() override;
  bool IsExistFooterCell(int Column) override;
  bool CalcRowLineHeight(TqzTreeListNode* Node, int Column, const String& Text, int Width, int TextHeight,
                         int MaxLines, int Flags, int& LineCount, int& LineHeight) override;
  bool HasCustomDrawCell(const TqzTreeListNode* Node, int Column) override;
  void DoCustomDrawCell(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode, int Column, bool ASelected,
                        bool AFocused, bool ANewItemRow, bool ALeftEdge, bool ARightEdge, HBRUSH& ABrush,
                        String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                        bool& ADone) override;
  // A cell whose value its editor cannot show (a damaged picture) paints as
  // an empty frame; the list paints on, and its error is raised once after
  // the paint, not at every repaint.
  void DrawCellByEditor(HDC DC, const TRect& Rect, int Column, TqzTreeListCellViewData& Cell) override;
  void Paint() override;
  bool HasCustomDrawBand() override { return static_cast<bool>(fOnCustomDrawBand); }
  bool HasCustomDrawFooter(const TqzTreeListNode*, int, int Level) override {
    return Level == -1 ? static_cast<bool>(fOnCustomDrawFooter) : static_cast<bool>(fOnCustomDrawFooterNode);
  }
  bool HasCustomDrawHeader(int Column) override;
  bool HasCustomDrawPreview() override { return fOnCustomDrawPreviewCell || fOnCustomDrawPreview; }
  bool HasGetLevelColor() override { return static_cast<bool>(fOnGetLevelColor); }
  void DoCustomDrawBand(int VisibleBand, TCanvas* ACanvas, const TRect& ARect, const TRect& AClipRect, String& AText,
                        TColor& AColor, TFont* AFont, TAlignment& AAlignment, bool& ADone) override;
  void DoCustomDrawFooter(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode, int Column, int Level,
                          String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                          bool& ADone) override;
  void DoCustomDrawHeader(int Column, TCanvas* ACanvas, const TRect& ARect, String& AText, TColor& AColor,
                          TFont* AFont, TAlignment& AAlignment, TqzTreeListColumnSort& ASorted,
                          bool& ADone) override;
  void DoCustomDrawPreview(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode, bool ASelected,
                           String& AText, TColor& AColor, TColor& ATextColor, TFont* AFont, bool& ADone) override;
  void DoGetLevelColor(int Level, TColor& AColor) override {
    if (fOnGetLevelColor) fOnGetLevelColor(this, Level, AColor);
  }
  bool CanHotTrackCell(const TTreeListHitData& Hit) override;
  bool IsHeaderButtonHit(int X, int Y, int& Part, int Column) override;
  bool IsCellButtonVisible(TPoint P, int VisibleColumn, bool WasFocused) override;
  void DoHotTrackNode(const TqzTreeListHotTrackInfo& Info, TCursor& ACursor) override;
  bool IsBandHeaderWidth() override { return TCustomqzTreeList::IsBandHeaderWidth() || fDefaultLayout; }
  bool CanBandSizing(int VisibleBand) override;
  bool CanHeaderSizing(int Column) override;

  void ChangeBandRowCount(int Count) override { SetBandRowCount(Count); }
  void ChangeBandWidth(int VisibleBand, int Width) override;
  void ChangeHeaderPanelRowCount(int Count) override { SetHeaderPanelRowCount(Count); }
  void ChangeHeaderWidth(int Column, int Width) override;
  void ScaleBandWidths(int Numerator, int Denominator) override;
  void ScaleHeaderWidths(int VisibleBand, int Numerator, int Denominator) override;
  void DoColumnClick(int Column) override;
  void DoColumnClick(int Column, bool ClearSort);
  void HeaderBestFit(int Column) override;
  void BandBestFit(int VisibleBand) override;
  void DoChangedColumnsWidth() override;
  int GetBandMaxRowCount() override { return fBandMaxRowCount; }
  int GetBandRowCount() override { return fBandRowCountProp; }
  int GetHeaderPanelMaxRowCount() override { return fHeaderPanelMaxRowCount; }
  int GetHeaderPanelRowCount() override { return fHeaderPanelRowCountProp; }
  int GetHeaderMinRowCount() override { return std::max(1, fHeaderMinRowCount); }

  void ClearSortedColumns() override { fSortedColumns.clear(); }
  int GetSortedColumnCount() override { return GetSortedColumnsCount(); }
  bool IsSortedDescending(int Position) override;
  int GetSortedColumnIndex(int Position) override;

  void DoLayoutChanged() override { RebuildBandLists(true); }
  void ClearHeaderCache() override { fHeaderWidths.clear(); }
  void ClearListNodes() override;
  void RebuildBandLists(bool Rebuild) override;
  void RebuildHeaderBounds() override;
  void LoadStoredLayout() override;
  void SaveStoredLayout() override;

  const TTLColumnSortingEvent& OnColumnSorting() const { return fOnColumnSorting; }
  void SetOnColumnSorting(TTLColumnSortingEvent Value) { fOnColumnSorting = std::move(Value); }
  const TTLColumnSortedEvent& OnColumnSorted() const { return fOnColumnSorted; }
  void SetOnColumnSorted(TTLColumnSortedEvent Value) { fOnColumnSorted = std::move(Value); }
  const TTLColumnEvent& OnColumnClick() const { return fOnColumnClick; }
  void SetOnColumnClick(TTLColumnEvent Value) { fOnColumnClick = std::move(Value); }
  const TNotifyEvent& OnChangedColumnsWidth() const { return fOnChangedColumnsWidth; }
  void SetOnChangedColumnsWidth(TNotifyEvent Value) { fOnChangedColumnsWidth = std::move(Value); }
  // Dragging and customizing bands and headers
  void GetNodeDragText(TqzTreeListNode* Node, int Column, String& Text) override;
  bool CanBandDragging(int VisibleBand) override;
  bool CanHeaderDragging(int Column) override;
  void StartDragBand(int Band) override;
  void StartDragHeader(int Column) override;
  void DoDragOverBand(TPoint P, int Band, bool& Accept) override;
  void DoDragOverHeader(TPoint P, int Column, bool& Accept) override;
  void DoDragEndBand(TPoint P, int Band, int VisibleIndex, int& NewIndex, bool& Accept) override;
  void DoDragEndHeader(TPoint P, int Column, TqzHeaderPosInfo& Pos, bool& Accept) override;
  void MoveBand(int FromVisible, int ToVisible) override;
  void ShowBandAt(int VisibleIndex, int Band) override;
  void HideBand(int Band) override;
  bool IsBandCustomizingDisabled(int Band) override;
  void MoveHeader(int Column, int VisibleBand, int Row, int ColIndex) override;
  void ShowHeaderAt(int VisibleBand, int Row, int ColIndex, int Column) override;
  void HideHeader(int Column) override;
  bool IsHeaderCustomizingDisabled(int Column) override;
  const TTLCanBandDraggingEvent& OnCanBandDragging() const { return fOnCanBandDragging; }
  void SetOnCanBandDragging(TTLCanBandDraggingEvent Value) { fOnCanBandDragging = std::move(Value); }
  const TTLBandEvent& OnStartBandDragging() const { return fOnStartBandDragging; }
  void SetOnStartBandDragging(TTLBandEvent Value) { fOnStartBandDragging = std::move(Value); }
  const TTLDragOverBandEvent& OnDragOverBand() const { return fOnDragOverBand; }
  void SetOnDragOverBand(TTLDragOverBandEvent Value) { fOnDragOverBand = std::move(Value); }
  const TTLDragEndBandEvent& OnDragEndBand() const { return fOnDragEndBand; }
  void SetOnDragEndBand(TTLDragEndBandEvent Value) { fOnDragEndBand = std::move(Value); }
  const TTLShowBandEvent& OnShowBand() const { return fOnShowBand; }
  void SetOnShowBand(TTLShowBandEvent Value) { fOnShowBand = std::move(Value); }
  const TTLBandEvent& OnHideBand() const { return fOnHideBand; }
  void SetOnHideBand(TTLBandEvent Value) { fOnHideBand = std::move(Value); }
  const TTLCanHeaderDraggingEvent& OnCanHeaderDragging() const { return fOnCanHeaderDragging; }
  void SetOnCanHeaderDragging(TTLCanHeaderDraggingEvent Value) { fOnCanHeaderDragging = std::move(Value); }
  const TTLHeaderEvent& OnStartHeaderDragging() const { return fOnStartHeaderDragging; }
  void SetOnStartHeaderDragging(TTLHeaderEvent Value) { fOnStartHeaderDragging = std::move(Value); }
  const TTLDragOverHeaderEvent& OnDragOverHeader() const { return fOnDragOverHeader; }
  void SetOnDragOverHeader(TTLDragOverHeaderEvent Value) { fOnDragOverHeader = std::move(Value); }
  const TTLDragEndHeaderEvent& OnDragEndHeader() const { return fOnDragEndHeader; }
  void SetOnDragEndHeader(TTLDragEndHeaderEvent Value) { fOnDragEndHeader = std::move(Value); }
  const TTLShowHeaderEvent& OnShowHeader() const { return fOnShowHeader; }
  void SetOnShowHeader(TTLShowHeaderEvent Value) { fOnShowHeader = std::move(Value); }
  const TTLHeaderEvent& OnHideHeader() const { return fOnHideHeader; }
  void SetOnHideHeader(TTLHeaderEvent Value) { fOnHideHeader = std::move(Value); }
  const TTLHeaderEvent& OnHeaderMoved() const { return fOnHeaderMoved; }
  void SetOnHeaderMoved(TTLHeaderEvent Value) { fOnHeaderMoved = std::move(Value); }
  const TTLColumnMovedEvent& OnColumnMoved() const { return fOnColumnMoved; }
  void SetOnColumnMoved(TTLColumnMovedEvent Value) { fOnColumnMoved = std::move(Value); }
  const TTLEndDragColumnEvent& OnEndDragColumn() const { return fOnEndDragColumn; }
  void SetOnEndDragColumn(TTLEndDragColumnEvent Value) { fOnEndDragColumn = std::move(Value); }
  const TTLGetNodeDragTextEvent& OnGetNodeDragText() const { return fOnGetNodeDragText; }
  void SetOnGetNodeDragText(TTLGetNodeDragTextEvent Value) { fOnGetNodeDragText = std::move(Value); }
  const TTLIsExistFooterCellEvent& OnIsExistFooterCell() const { return fOnIsExistFooterCell; }
  void SetOnIsExistFooterCell(TTLIsExistFooterCellEvent Value) { fOnIsExistFooterCell = std::move(Value); }
  const TTLCalcRowLineHeightEvent& OnCalcRowLineHeight() const { return fOnCalcRowLineHeight; }
  void SetOnCalcRowLineHeight(TTLCalcRowLineHeightEvent Value) { fOnCalcRowLineHeight = std::move(Value); }
  const TqzTLCustomDrawCell& OnCustomDraw() const { return fOnCustomDraw; }
  void SetOnCustomDraw(TqzTLCustomDrawCell Value) { fOnCustomDraw = std::move(Value); }
  const TqzTLCustomDrawCell& OnCustomDrawCell() const { return fOnCustomDrawCell; }
  void SetOnCustomDrawCell(TqzTLCustomDrawCell Value) { fOnCustomDrawCell = std::move(Value); }
  const TqzTLCustomDrawBand& OnCustomDrawBand() const { return fOnCustomDrawBand; }
  void SetOnCustomDrawBand(TqzTLCustomDrawBand Value) { fOnCustomDrawBand = std::move(Value); }
  const TqzTLCustomDrawHeader& OnCustomDrawColumnHeader() const { return fOnCustomDrawColumnHeader; }
  void SetOnCustomDrawColumnHeader(TqzTLCustomDrawHeader Value) { fOnCustomDrawColumnHeader = std::move(Value); }
  const TqzTLCustomDrawFooter& OnCustomDrawFooter() const { return fOnCustomDrawFooter; }
  void SetOnCustomDrawFooter(TqzTLCustomDrawFooter Value) { fOnCustomDrawFooter = std::move(Value); }
  const TqzTLCustomDrawFooterNode& OnCustomDrawFooterNode() const { return fOnCustomDrawFooterNode; }
  void SetOnCustomDrawFooterNode(TqzTLCustomDrawFooterNode Value) { fOnCustomDrawFooterNode = std::move(Value); }
  const TqzTLCustomDrawPreview& OnCustomDrawPreview() const { return fOnCustomDrawPreview; }
  void SetOnCustomDrawPreview(TqzTLCustomDrawPreview Value) { fOnCustomDrawPreview = std::move(Value); }
  const TqzTLCustomDrawPreview& OnCustomDrawPreviewCell() const { return fOnCustomDrawPreviewCell; }
  void SetOnCustomDrawPreviewCell(TqzTLCustomDrawPreview Value) { fOnCustomDrawPreviewCell = std::move(Value); }
  const TqzTLGetLevelColor& OnGetLevelColor() const { return fOnGetLevelColor; }
  void SetOnGetLevelColor(TqzTLGetLevelColor Value) { fOnGetLevelColor = std::move(Value); }

 protected:
  void Loaded() override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void FontChanged() override;

 private:
  std::exception_ptr fCellPaintError;  // raised after the paint
  String fReportedCellPaintError;      // the message raised last
  TTLColumnSortingEvent fOnColumnSorting;
  TTLColumnSortedEvent fOnColumnSorted;
  TTLColumnEvent fOnColumnClick;
  TNotifyEvent fOnChangedColumnsWidth;
  TTLCanBandDraggingEvent fOnCanBandDragging;
  TTLBandEvent fOnStartBandDragging;
  TTLDragOverBandEvent fOnDragOverBand;
  TTLDragEndBandEvent fOnDragEndBand;
  TTLShowBandEvent fOnShowBand;
  TTLBandEvent fOnHideBand;
  TTLCanHeaderDraggingEvent fOnCanHeaderDragging;
  TTLHeaderEvent fOnStartHeaderDragging;
  TTLDragOverHeaderEvent fOnDragOverHeader;
  TTLDragEndHeaderEvent fOnDragEndHeader;
  TTLShowHeaderEvent fOnShowHeader;
  TTLHeaderEvent fOnHideHeader;
  TTLHeaderEvent fOnHeaderMoved;
  TTLColumnMovedEvent fOnColumnMoved;
  TTLEndDragColumnEvent fOnEndDragColumn;
  TTLGetNodeDragTextEvent fOnGetNodeDragText;
  TTLIsExistFooterCellEvent fOnIsExistFooterCell;
  TTLCalcRowLineHeightEvent fOnCalcRowLineHeight;
  TqzTLCustomDrawCell fOnCustomDraw;
  TqzTLCustomDrawCell fOnCustomDrawCell;
  TqzTLCustomDrawBand fOnCustomDrawBand;
  TqzTLCustomDrawHeader fOnCustomDrawColumnHeader;
  TqzTLCustomDrawFooter fOnCustomDrawFooter;
  TqzTLCustomDrawFooterNode fOnCustomDrawFooterNode;
  TqzTLCustomDrawPreview fOnCustomDrawPreview;
  TqzTLCustomDrawPreview fOnCustomDrawPreviewCell;
  TqzTLGetLevelColor fOnGetLevelColor;
  friend class TqzTreeListColumn;
  friend class TqzTreeListBand;
  friend class TqzTreeListBands;
  TqzTreeListColumn* ColumnAt(int Column) const;
  TqzTreeListBand* VisibleBand(int VisibleBand) const { return fBands->GetVisibleItem(VisibleBand); }
  void MoveNodeValues(TqzTreeListNode* Node, int OldIndex, int NewIndex);
  bool IsBandListsBuilt() const { return fBandListsBuilt && !fRebuildingBandLists; }
  String LayoutSectionPath() const;

  TqzTreeListColumn* FocusedColumnObject();
  std::vector<TqzTreeListColumn*> fColumns;
  std::vector<TqzInplaceEdit*> fEditors;
  std::unique_ptr<TqzTreeListBands> fBands;
  std::vector<TqzTreeListColumn*> fSortedColumns;
  std::vector<int> fBandList;
  std::vector<int> fVisibleIndexList;
  bool fBandListsBuilt = false;
  bool fRebuildingBandLists = false;
  std::vector<std::vector<std::vector<int>>> fHeaderList;
  bool fHeaderListBuilt = false;
  std::vector<int> fHeaderWidths;
  bool fRebuildingHeaderWidths = false;
  int fSortingLock = 0;
  int fRowIndexLock = 0;
  bool fAutoRowCountChange = false;
  String fParentFormName;
  bool fStoredLayoutLoaded = false;
  bool fStoredLayoutSaved = false;

  int fBandMaxRowCount = 5;
  int fBandRowCountProp = 1;
  bool fDefaultLayout = true;
  int fHeaderMinRowCount = 1;
  int fHeaderPanelMaxRowCount = 5;
  int fHeaderPanelRowCountProp = 1;
  String fIniFileName, fIniSectionName, fRegistryPath;
};

// ---------------------------------------------------------------------------
// The published tree list
// ---------------------------------------------------------------------------

// The style of one in-place editor of a tree list: what is not assigned
// follows the tree list (no border while the grid is shown, the button look
// of its look and feel).
class TqzTreeListEditStyle : public TqzEditStyle {
  DECLARE_CLASS(TqzTreeListEditStyle, TqzEditStyle)
 public:
  TqzTreeListEditStyle(TqzInplaceEdit* Editor, TCustomqzTreeList* TreeList);
  TCustomqzTreeList* TreeList() const { return fTreeList; }

 protected:
  TColor GetDefaultBorderColor() const override { return clWindowFrame; }
  TqzEditBorderStyle GetDefaultBorderStyle() const override;
  TqzEditButtonViewStyle GetDefaultButtonStyle() const override;
  TqzEditButtonTransparence GetDefaultButtonTransparence() const override { return ebtNone; }
  TqzEditEdges GetDefaultEdges() const override { return qzAllEdges; }
  bool GetDefaultHotTrack() const override { return false; }
  bool GetDefaultShadow() const override { return false; }

 private:
  TCustomqzTreeList* fTreeList;
};

// The button look of a tree list's editors and cells for a look and feel.
TqzEditButtonViewStyle qzTLButtonStyle(TqzLookAndFeel LookAndFeel);

// A column edited with a mask.
class TqzTreeListMaskColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListMaskColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListMaskColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {}
  // From another mask column: the column's values and EditMask, not IgnoreMaskBlank.
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListMaskEdit::StaticClass(); }

  const String& EditMask() const { return fEditMask; }
  void SetEditMask(const String& Value) { fEditMask = Value; }
  bool IgnoreMaskBlank() const { return fIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { fIgnoreMaskBlank = Value; }

 private:
  String fEditMask;
  bool fIgnoreMaskBlank = false;
};

using TTLGetImageEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, int& Index)>;
using TTLBandClickEvent = TEvent<void(TObject* Sender, TqzTreeListBand* Band)>;
using TTLGetPreviewTextEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, String& Text)>;
using TTLGetLineCountEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, int& Count)>;
using TTLGetFooterCellTextEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, TqzTreeListColumn* Column,
                                              int FooterIndex, String& Text)>;
using TTLIsExistRowFooterCellEvent = TEvent<void(TObject* Sender, TqzTreeListNode* Node, TqzTreeListColumn* Column,
                                                 int FooterIndex, bool& Exist)>;
using TTLIsLevelFooterEvent = TEvent<void(TObject* Sender, int Level, bool& Exist)>;

// The tree list that forms place: text nodes, the node data stream of the
// form ("Data"), automatic re-sorting and the published settings and events.
class TqzTreeList : public TCustomqzTreeListControl {
  DECLARE_CLASS(TqzTreeList, TCustomqzTreeListControl)
 public:
  explicit TqzTreeList(TComponent* AOwner);
  ~TqzTreeList() override;

  // The node data stream. Loading checks every count and length against the
  // bytes left before it builds anything and refuses nesting deeper than
  // MaxNodeDataDepth; a damaged or short stream raises EReadError and leaves
  // the nodes as they were.
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);
  static constexpr int MaxNodeDataDepth = 1000;

  // Settings whose writes do more here than in the layers below.
  TqzTreeListOptions Options() const { return inherited::Options(); }
  void SetOptions(TqzTreeListOptions Value);
  TqzTreeListOptionsEx OptionsEx() const { return inherited::OptionsEx(); }
  void SetOptionsEx(TqzTreeListOptionsEx Value);
  TqzLookAndFeel LookAndFeel() const { return inherited::LookAndFeel(); }
  void SetLookAndFeel(TqzLookAndFeel Value);
  // True also while the paint style is psOutlook.
  bool ShowRoot() const { return inherited::ShowRoot() || PaintStyle() == psOutlook; }
  // A negative indent is none; line widths are at least 1.
  void SetIndentDesc(int Value) { inherited::SetIndentDesc(std::max(0, Value)); }
  void SetFixedBandLineWidth(int Value) { inherited::SetFixedBandLineWidth(Value <= 0 ? 1 : Value); }
  void SetRowSeparatorLineWidth(int Value) { inherited::SetRowSeparatorLineWidth(Value <= 0 ? 1 : Value); }
  int CustomizingRowCount() const { return fCustomizingRowCount; }
  void SetCustomizingRowCount(int Value) { fCustomizingRowCount = std::max(2, Value); }
  bool SimpleCustomizeBox() const { return fSimpleCustomizeBox; }
  void SetSimpleCustomizeBox(bool Value) { fSimpleCustomizeBox = Value; }
  bool ShowHiddenInCustomizeBox() const { return fShowHiddenInCustomizeBox; }
  void SetShowHiddenInCustomizeBox(bool Value) { fShowHiddenInCustomizeBox = Value; }

  // Sorting: a re-sort now, or once the update lock ends.
  void RequestSort();
  bool SortPending() const { return fSortPending; }
  TqzTreeListColumn* GetFirstSortedColumn();
  void RefreshSorting() override;
  void PrepareColumnSort(TqzTreeListColumn* Column) override;
  void ColumnSortChanged(TqzTreeListColumn* Column) override;
  // Binary search of the address-sorted selection: true with the index of
  // Node, false with the place it would take.
  bool FindSelected(const TqzTreeListNode* Node, int& Index) const;
  // Selecting asks CanNodeSelected; DeleteSelection frees the selected nodes.
  void SelectNode(TqzTreeListNode* Node, bool Value) override;
  void DeleteSelection() override;

  // Text-node values; a node of another kind raises EInvalidCast.
  int GetImageIndex(const TqzTreeListNode* Node) override;
  int GetSelectedIndex(const TqzTreeListNode* Node) override;
  int GetStateIndex(const TqzTreeListNode* Node) override;
  void SetImageIndex(TqzTreeListNode* Node, int Value) override;
  void SetSelectedIndex(TqzTreeListNode* Node, int Value) override;
  void SetStateIndex(TqzTreeListNode* Node, int Value) override;
  void GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) override;
  void SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) override;
  void GetNodeSortValue(TqzTreeListNode* Node, int Column, Variant& Value) override;

  // Answers of the published tree list.
  void InitEditor(TqzInplaceEdit* Editor) override;
  void GetPreviewText(const TqzTreeListNode* Node, String& Text) override;
  int GetIndicatorKind(const TqzTreeListNode* Node, bool Selected) override;
  int GetRowLineCount(TqzTreeListNode* Node, int& LineHeight) override;
  int GetPreviewLineCount(const TqzTreeListNode* Node) override;
  void GetFooterCellText(const TqzTreeListNode* Node, int Column, int Level, String& Text) override;
  using TCustomqzTreeList::GetFooterCellText;
  bool IsExistRowFooterCell(const TqzTreeListNode* Node, int Column, int Level) override;
  bool IsLevelFooter(int Level) override;
  void DoBandClick(int VisibleBand) override;
  void DoBandButtonClick() override;
  void DoHeaderButtonClick() override;
  void DoLayoutChanged() override;

  const TTLGetImageEvent& OnGetImageIndex() const { return fOnGetImageIndex; }
  void SetOnGetImageIndex(TTLGetImageEvent Value) { fOnGetImageIndex = std::move(Value); }
  const TTLGetImageEvent& OnGetSelectedIndex() const { return fOnGetSelectedIndex; }
  void SetOnGetSelectedIndex(TTLGetImageEvent Value) { fOnGetSelectedIndex = std::move(Value); }
  const TTLGetImageEvent& OnGetStateIndex() const { return fOnGetStateIndex; }
  void SetOnGetStateIndex(TTLGetImageEvent Value) { fOnGetStateIndex = std::move(Value); }
  const TTLBandClickEvent& OnBandClick() const { return fOnBandClick; }
  void SetOnBandClick(TTLBandClickEvent Value) { fOnBandClick = std::move(Value); }
  const TNotifyEvent& OnBandButtonClick() const { return fOnBandButtonClick; }
  void SetOnBandButtonClick(TNotifyEvent Value) { fOnBandButtonClick = std::move(Value); }
  const TNotifyEvent& OnHeaderButtonClick() const { return fOnHeaderButtonClick; }
  void SetOnHeaderButtonClick(TNotifyEvent Value) { fOnHeaderButtonClick = std::move(Value); }
  const TTLGetPreviewTextEvent& OnGetPreviewText() const { return fOnGetPreviewText; }
  void SetOnGetPreviewText(TTLGetPreviewTextEvent Value) { fOnGetPreviewText = std::move(Value); }
  const TTLGetLineCountEvent& OnGetRowLineCount() const { return fOnGetRowLineCount; }
  void SetOnGetRowLineCount(TTLGetLineCountEvent Value) { fOnGetRowLineCount = std::move(Value); }
  const TTLGetLineCountEvent& OnGetPreviewLineCount() const { return fOnGetPreviewLineCount; }
  void SetOnGetPreviewLineCount(TTLGetLineCountEvent Value) { fOnGetPreviewLineCount = std::move(Value); }
  const TTLGetFooterCellTextEvent& OnGetFooterCellText() const { return fOnGetFooterCellText; }
  void SetOnGetFooterCellText(TTLGetFooterCellTextEvent Value) { fOnGetFooterCellText = std::move(Value); }
  const TTLIsExistRowFooterCellEvent& OnIsExistRowFooterCell() const { return fOnIsExistRowFooterCell; }
  void SetOnIsExistRowFooterCell(TTLIsExistRowFooterCellEvent Value) { fOnIsExistRowFooterCell = std::move(Value); }
  const TTLIsLevelFooterEvent& OnIsLevelFooter() const { return fOnIsLevelFooter; }
  void SetOnIsLevelFooter(TTLIsLevelFooterEvent Value) { fOnIsLevelFooter = std::move(Value); }

 protected:
  void DefineProperties(TFiler* Filer) override;
  void NodeAdded(TqzTreeListNode* Node) override;
  void DoDeletion(TqzTreeListNode* Node, TqzTreeListNode* Prior, bool WasVisible, bool WasLast,
                  TqzTreeListNode* NextVisible) override;

 private:
  TqzTreeListTextNode* TextNode(const TqzTreeListNode* Node) const;
  bool fSortPending = false;
  int fCustomizingRowCount = 11;
  bool fSimpleCustomizeBox = false;
  bool fShowHiddenInCustomizeBox = false;
  TTLGetImageEvent fOnGetImageIndex, fOnGetSelectedIndex, fOnGetStateIndex;
  TTLBandClickEvent fOnBandClick;
  TNotifyEvent fOnBandButtonClick, fOnHeaderButtonClick;
  TTLGetPreviewTextEvent fOnGetPreviewText;
  TTLGetLineCountEvent fOnGetRowLineCount, fOnGetPreviewLineCount;
  TTLGetFooterCellTextEvent fOnGetFooterCellText;
  TTLIsExistRowFooterCellEvent fOnIsExistRowFooterCell;
  TTLIsLevelFooterEvent fOnIsLevelFooter;
};
