// The grid's table view: records as rows under a row of column headers,
// with a group-by box, footers, group footers, a preview line, a new item
// row, a filter row and an indicator, each switched by the view's options;
// the view's option objects with their defaults and clamps, its styles and
// background bitmaps, its summary items, and its columns with their options,
// summaries and header settings. The view class is registered as "Table".
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "grid/kvGridCustomTableView.h"
#include "platform/gui/Graphics.h"

class TkvGridColumn;
class TkvGridTableView;
class TkvGridColumnHeaderViewInfo;
class TkvGridTableCellViewInfo;
class TkvCustomGridIndicatorItemViewInfo;
class TkvCustomGridViewCellViewInfo;
class TkvGridGroupRow;
class TkvCustomGridRow;
class TkvGridDataRow;

enum TkvGridLines : Byte { glBoth, glNone, glVertical, glHorizontal };
enum TkvGridGroupFootersMode : Byte { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
enum TkvGridGroupRowStyle : Byte { grsStandard, grsOffice11 };
enum TkvGridGroupSummaryLayout : Byte { gslStandard, gslAlignWithColumns, gslAlignWithColumnsAndDistribute };
enum TkvGridPreviewPlace : Byte { ppBottom, ppTop };
enum TkvGridFilterRowApplyChangesMode : Byte { fracOnCellExit, fracImmediately };

using TkvGridColumnEvent = TEvent<void(TkvGridTableView* Sender, TkvGridColumn* AColumn)>;
using TkvGridColumnCustomDrawHeaderEvent =
    TEvent<void(TkvGridTableView* Sender, TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone)>;
using TkvGridTableCellCustomDrawEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCanvas* ACanvas,
                                                    TkvGridTableCellViewInfo* AViewInfo, bool& ADone)>;
using TkvGridGroupSummaryCellCustomDrawEvent =
    TEvent<void(TObject* Sender, TkvCanvas* ACanvas, TkvGridGroupRow* ARow, TkvGridColumn* AColumn,
                TkvDataSummaryItem* ASummaryItem, TkvCustomGridViewCellViewInfo* AViewInfo, bool& ADone)>;
using TkvGridIndicatorCellCustomDrawEvent = TEvent<void(TkvGridTableView* Sender, TkvCanvas* ACanvas,
                                                        TkvCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone)>;
using TkvGridColumnCompareRowValuesEvent =
    TEvent<void(TkvGridColumn* Sender, TkvGridDataRow* ARow1, TkvCustomEditProperties* AProperties1,
                const Variant& AValue1, TkvGridDataRow* ARow2, TkvCustomEditProperties* AProperties2,
                const Variant& AValue2, bool& AAreEqual)>;
// The style events of the view and its columns: each may name the style that
// wins over the assigned ones.
using TkvGridGetFooterStyleExEvent = TEvent<void(TkvGridTableView* Sender, TkvCustomGridRow* ARow,
                                                 TkvGridColumn* AColumn, int AFooterGroupLevel, TkvStyle*& AStyle)>;
using TkvGridGetFooterSummaryStyleEvent =
    TEvent<void(TkvGridTableView* AView, TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int AFooterGroupLevel,
                TkvDataSummaryItem* ASummaryItem, TkvStyle*& AStyle)>;
using TkvGridGetGroupStyleEvent =
    TEvent<void(TkvGridTableView* Sender, TkvCustomGridRecord* ARecord, int ALevel, TkvStyle*& AStyle)>;
using TkvGridGetGroupSummaryStyleEvent =
    TEvent<void(TkvGridTableView* Sender, TkvGridGroupRow* ARow, TkvGridColumn* AColumn,
                TkvDataSummaryItem* ASummaryItem, TkvStyle*& AStyle)>;
using TkvGridGetHeaderStyleEvent = TEvent<void(TkvGridTableView* Sender, TkvGridColumn* AColumn, TkvStyle*& AStyle)>;
using TkvGridColumnCompareValuesEvent =
    TEvent<void(TkvGridColumn* Sender, TkvCustomEditProperties* AProperties1, const Variant& AValue1,
                TkvCustomEditProperties* AProperties2, const Variant& AValue2, bool& AAreEqual)>;

// ---------------------------------------------------------------------------
// Option objects of the table view
// ---------------------------------------------------------------------------

class TkvGridTableOptionsView : public TkvCustomGridTableOptionsView {
  DECLARE_CLASS(TkvGridTableOptionsView, TkvCustomGridTableOptionsView)
 public:
  explicit TkvGridTableOptionsView(TkvCustomGridView* AGridView) : TkvCustomGridTableOptionsView(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool ColumnAutoWidth() const { return fColumnAutoWidth; }
  void SetColumnAutoWidth(bool Value);
  int DataRowHeight() const { return fDataRowHeight; }
  void SetDataRowHeight(int Value);
  // True only while the view's level shows tabs for empty details (or the view has no level).
  bool ExpandButtonsForEmptyDetails() const;
  void SetExpandButtonsForEmptyDetails(bool Value);
  bool Footer() const { return fFooter; }
  void SetFooter(bool Value);
  bool FooterAutoHeight() const { return fFooterAutoHeight; }
  void SetFooterAutoHeight(bool Value);
  bool FooterMultiSummaries() const { return fFooterMultiSummaries; }
  void SetFooterMultiSummaries(bool Value);
  TColor GridLineColor() const { return fGridLineColor; }
  void SetGridLineColor(TColor Value);
  TkvGridLines GridLines() const { return fGridLines; }
  void SetGridLines(TkvGridLines Value);
  bool GroupByBox() const { return fGroupByBox; }
  void SetGroupByBox(bool Value);
  bool GroupFooterMultiSummaries() const { return fGroupFooterMultiSummaries; }
  void SetGroupFooterMultiSummaries(bool Value);
  TkvGridGroupFootersMode GroupFooters() const { return fGroupFooters; }
  void SetGroupFooters(TkvGridGroupFootersMode Value);
  TkvGridGroupFootersMode PrevGroupFooters() const { return fPrevGroupFooters; }
  int GroupRowHeight() const { return fGroupRowHeight; }
  void SetGroupRowHeight(int Value);
  TkvGridGroupRowStyle GroupRowStyle() const { return fGroupRowStyle; }
  void SetGroupRowStyle(TkvGridGroupRowStyle Value);
  TkvGridGroupSummaryLayout GroupSummaryLayout() const { return fGroupSummaryLayout; }
  void SetGroupSummaryLayout(TkvGridGroupSummaryLayout Value);
  bool Header() const { return fHeader; }
  void SetHeader(bool Value);
  int HeaderHeight() const { return fHeaderHeight; }
  void SetHeaderHeight(int Value);
  bool Indicator() const { return fIndicator; }
  void SetIndicator(bool Value);
  int IndicatorWidth() const { return fIndicatorWidth; }
  void SetIndicatorWidth(int Value);
  TColor RowSeparatorColor() const { return fRowSeparatorColor; }
  void SetRowSeparatorColor(TColor Value);
  int RowSeparatorWidth() const { return fRowSeparatorWidth; }
  void SetRowSeparatorWidth(int Value);

  // Positive heights below the least row heights are raised to them; 0
  // (the font decides) stays, a negative height becomes 0.
  virtual void CheckDataRowHeight(int& AValue);
  virtual void CheckGroupRowHeight(int& AValue);
  // The least heights of a data row and a group row: what the fonts and
  // editors need; 0 while the view lays nothing out.
  virtual int MinDataRowHeight() const;
  virtual int MinGroupRowHeight() const;
  TColor GetGridLineColor() const;
  TColor GetRowSeparatorColor() const;

 protected:
  // What differs from the defaults; older forms also kept the new item row's
  // settings here, which are read and never written.
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fColumnAutoWidth = false;
  int fDataRowHeight = 0;
  bool fExpandButtonsForEmptyDetails = true;
  bool fFooter = false;
  bool fFooterAutoHeight = false;
  bool fFooterMultiSummaries = false;
  TColor fGridLineColor = clDefault;
  TkvGridLines fGridLines = glBoth;
  bool fGroupByBox = true;
  bool fGroupFooterMultiSummaries = false;
  TkvGridGroupFootersMode fGroupFooters = gfInvisible;
  int fGroupRowHeight = 0;
  TkvGridGroupRowStyle fGroupRowStyle = grsStandard;
  TkvGridGroupSummaryLayout fGroupSummaryLayout = gslStandard;
  bool fHeader = true;
  int fHeaderHeight = 0;
  bool fIndicator = false;
  int fIndicatorWidth = 12;
  TkvGridGroupFootersMode fPrevGroupFooters = gfVisibleWhenExpanded;
  TColor fRowSeparatorColor = clDefault;
  int fRowSeparatorWidth = 0;
};

class TkvGridTableOptionsBehavior : public TkvCustomGridTableOptionsBehavior {
  DECLARE_CLASS(TkvGridTableOptionsBehavior, TkvCustomGridTableOptionsBehavior)
 public:
  explicit TkvGridTableOptionsBehavior(TkvCustomGridView* AGridView) : TkvCustomGridTableOptionsBehavior(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool ColumnHeaderHints() const { return fColumnHeaderHints; }
  void SetColumnHeaderHints(bool Value);
  bool CopyPreviewToClipboard() const { return fCopyPreviewToClipboard; }
  void SetCopyPreviewToClipboard(bool Value);
  bool ExpandMasterRowOnDblClick() const { return fExpandMasterRowOnDblClick; }
  void SetExpandMasterRowOnDblClick(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fColumnHeaderHints = true;
  bool fCopyPreviewToClipboard = true;
  bool fExpandMasterRowOnDblClick = true;
};

class TkvGridTableOptionsCustomize : public TkvCustomGridTableOptionsCustomize {
  DECLARE_CLASS(TkvGridTableOptionsCustomize, TkvCustomGridTableOptionsCustomize)
 public:
  explicit TkvGridTableOptionsCustomize(TkvCustomGridView* AGridView)
      : TkvCustomGridTableOptionsCustomize(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool ColumnFiltering() const { return ItemFiltering(); }
  void SetColumnFiltering(bool Value) { SetItemFiltering(Value); }
  bool ColumnGrouping() const { return ItemGrouping(); }
  void SetColumnGrouping(bool Value) { SetItemGrouping(Value); }
  bool ColumnHiding() const { return ItemHiding(); }
  void SetColumnHiding(bool Value) { SetItemHiding(Value); }
  bool ColumnMoving() const { return ItemMoving(); }
  void SetColumnMoving(bool Value) { SetItemMoving(Value); }
  bool ColumnSorting() const { return ItemSorting(); }
  void SetColumnSorting(bool Value) { SetItemSorting(Value); }
  bool ColumnHidingOnGrouping() const { return fColumnHidingOnGrouping; }
  void SetColumnHidingOnGrouping(bool Value);
  bool ColumnHorzSizing() const { return fColumnHorzSizing; }
  void SetColumnHorzSizing(bool Value);
  bool DataRowSizing() const { return fDataRowSizing; }
  void SetDataRowSizing(bool Value);
  // A change removes all grouping (grouped columns show again) and all sorting.
  bool GroupBySorting() const { return fGroupBySorting; }
  void SetGroupBySorting(bool Value);
  bool GroupRowSizing() const { return fGroupRowSizing; }
  void SetGroupRowSizing(bool Value);

 protected:
  // The item settings under the column names.
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fColumnHidingOnGrouping = true;
  bool fColumnHorzSizing = true;
  bool fDataRowSizing = false;
  bool fGroupBySorting = false;
  bool fGroupRowSizing = false;
};

// Cell multi-selection couples the other selection settings: while it is on,
// cells are selected, the selection is not inverted and several may be.
class TkvGridTableOptionsSelection : public TkvCustomGridTableOptionsSelection {
  DECLARE_CLASS(TkvGridTableOptionsSelection, TkvCustomGridTableOptionsSelection)
 public:
  explicit TkvGridTableOptionsSelection(TkvCustomGridView* AGridView)
      : TkvCustomGridTableOptionsSelection(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool CellMultiSelect() const { return fCellMultiSelect; }
  void SetCellMultiSelect(bool Value);
  void SetCellSelect(bool Value) override;
  void SetInvertSelect(bool Value) override;
  void SetMultiSelect(bool Value) override;
  bool IsCellSelectStored() const override { return !fCellMultiSelect && TkvCustomGridTableOptionsSelection::IsCellSelectStored(); }
  bool IsInvertSelectStored() const override {
    return !fCellMultiSelect && TkvCustomGridTableOptionsSelection::IsInvertSelectStored();
  }
  bool IsMultiSelectStored() const override {
    return !fCellMultiSelect && TkvCustomGridTableOptionsSelection::IsMultiSelectStored();
  }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fCellMultiSelect = false;
};

class TkvGridTableOptionsData : public TkvCustomGridTableOptionsData {
  DECLARE_CLASS(TkvGridTableOptionsData, TkvCustomGridTableOptionsData)
 public:
  explicit TkvGridTableOptionsData(TkvCustomGridView* AGridView) : TkvCustomGridTableOptionsData(AGridView) {}
};

class TkvGridTableDateTimeHandling : public TkvCustomGridTableDateTimeHandling {
  DECLARE_CLASS(TkvGridTableDateTimeHandling, TkvCustomGridTableDateTimeHandling)
 public:
  explicit TkvGridTableDateTimeHandling(TkvCustomGridView* AGridView)
      : TkvCustomGridTableDateTimeHandling(AGridView) {}

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// The filtering options under the table view's column names.
class TkvGridTableFiltering : public TkvCustomGridTableFiltering {
  DECLARE_CLASS(TkvGridTableFiltering, TkvCustomGridTableFiltering)
 public:
  explicit TkvGridTableFiltering(TkvCustomGridView* AGridView) : TkvCustomGridTableFiltering(AGridView) {}

  bool ColumnFilteredItemsList() const { return ItemFilteredItemsList(); }
  void SetColumnFilteredItemsList(bool Value) { SetItemFilteredItemsList(Value); }
  bool ColumnMRUItemsList() const { return ItemMRUItemsList(); }
  void SetColumnMRUItemsList(bool Value) { SetItemMRUItemsList(Value); }
  int ColumnMRUItemsListCount() const { return ItemMRUItemsListCount(); }
  void SetColumnMRUItemsListCount(int Value) { SetItemMRUItemsListCount(Value); }
  TkvGridItemFilterPopupOptions* ColumnPopup() const { return ItemPopup(); }
  void SetColumnPopup(const TkvGridItemFilterPopupOptions* Value) { SetItemPopup(Value); }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// The options of the new item row and the filter row.
class TkvGridSpecialRowOptions : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvGridSpecialRowOptions, TkvCustomGridOptions)
 public:
  explicit TkvGridSpecialRowOptions(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  // The default text while none is set.
  String InfoText() const;
  void SetInfoText(const String& Value);
  bool IsInfoTextStored() const;
  TColor SeparatorColor() const { return fSeparatorColor; }
  void SetSeparatorColor(TColor Value);
  int SeparatorWidth() const { return fSeparatorWidth; }
  // At least 2.
  void SetSeparatorWidth(int Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  TColor GetSeparatorColor() const;

  virtual void GetDefaultInfoText(String& AText) const { AText.clear(); }
  virtual TColor GetDefaultSeparatorColor() const;
  virtual void VisibleChanged() { Changed(2); }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  String fInfoText;
  bool fInfoTextAssigned = false;
  TColor fSeparatorColor = clDefault;
  int fSeparatorWidth = 6;
  bool fVisible = false;
};

class TkvGridFilterRowOptions : public TkvGridSpecialRowOptions {
  DECLARE_CLASS(TkvGridFilterRowOptions, TkvGridSpecialRowOptions)
 public:
  explicit TkvGridFilterRowOptions(TkvCustomGridView* AGridView) : TkvGridSpecialRowOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  TkvGridFilterRowApplyChangesMode ApplyChanges() const { return fApplyChanges; }
  void SetApplyChanges(TkvGridFilterRowApplyChangesMode Value);
  void GetDefaultInfoText(String& AText) const override;
  // The view data makes its filter row anew, or frees it.
  void VisibleChanged() override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvGridFilterRowApplyChangesMode fApplyChanges = fracOnCellExit;
};

class TkvGridNewItemRowOptions : public TkvGridSpecialRowOptions {
  DECLARE_CLASS(TkvGridNewItemRowOptions, TkvGridSpecialRowOptions)
 public:
  explicit TkvGridNewItemRowOptions(TkvCustomGridView* AGridView) : TkvGridSpecialRowOptions(AGridView) {}
  void GetDefaultInfoText(String& AText) const override;
  // The view data makes its new item record again and the data controller
  // learns whether new records are entered in the new item row.
  void VisibleChanged() override;
};

// A line of text under (or above) each data row, taken from one column.
class TkvGridPreview : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvGridPreview, TkvCustomGridOptions)
 public:
  explicit TkvGridPreview(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

  bool Active() const { return fVisible && fColumn; }
  bool AutoHeight() const { return fAutoHeight; }
  void SetAutoHeight(bool Value);
  TkvGridColumn* Column() const { return fColumn; }
  // A column of another view is taken as nil.
  void SetColumn(TkvGridColumn* Value);
  int LeftIndent() const { return fLeftIndent; }
  void SetLeftIndent(int Value);
  int MaxLineCount() const { return fMaxLineCount; }
  void SetMaxLineCount(int Value);
  TkvGridPreviewPlace Place() const { return fPlace; }
  void SetPlace(TkvGridPreviewPlace Value);
  int RightIndent() const { return fRightIndent; }
  void SetRightIndent(int Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);

 protected:
  // The column goes by its name, found once the view's columns are read.
  void DefineProperties(TFiler* Filer) override;

 private:
  // A size change while the preview is shown, else a property change.
  void PropertyChanged();
  bool fAutoHeight = true;
  TkvGridColumn* fColumn = nullptr;
  int fLeftIndent = 20;
  int fMaxLineCount = 3;
  TkvGridPreviewPlace fPlace = ppBottom;
  int fRightIndent = 5;
  bool fVisible = false;
};

class TkvGridTableBackgroundBitmaps : public TkvCustomGridTableBackgroundBitmaps {
  DECLARE_CLASS(TkvGridTableBackgroundBitmaps, TkvCustomGridTableBackgroundBitmaps)
 public:
  enum : int { IndexFooter = 3, IndexHeader = 4, IndexGroup = 5, IndexGroupByBox = 6, IndexIndicator = 7, IndexPreview = 8 };
  explicit TkvGridTableBackgroundBitmaps(TkvCustomGridView* AGridView)
      : TkvCustomGridTableBackgroundBitmaps(AGridView) {}
  // Copies indexes 3 to 8, then the inherited ones.
  void Assign(const TPersistent* Source) override;
  int GetBitmapStyleIndex(int AIndex) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// The table view's styles: the table-like view's 0 to 7, then 8 to 18.
class TkvGridTableViewStyles : public TkvCustomGridTableViewStyles {
  DECLARE_CLASS(TkvGridTableViewStyles, TkvCustomGridTableViewStyles)
 public:
  enum : int {
    IndexFilterRowInfoText = 8, IndexFooter = 9, IndexGroup = 10, IndexGroupByBox = 11,
    IndexGroupFooterSortedSummary = 12, IndexGroupSortedSummary = 13, IndexGroupSummary = 14, IndexHeader = 15,
    IndexNewItemRowInfoText = 16, IndexIndicator = 17, IndexPreview = 18
  };
  explicit TkvGridTableViewStyles(TPersistent* AOwner) : TkvCustomGridTableViewStyles(AOwner) {}
  // The inherited copy, then indexes 8 to 15, 17, 16 and 18, then the seven events.
  void Assign(const TPersistent* Source) override;

  TkvGridTableView* GridTableView() const;
  TkvCustomStyle* FilterRowInfoText() const { return GetStyle(IndexFilterRowInfoText); }
  void SetFilterRowInfoText(TkvCustomStyle* Value) { SetStyle(IndexFilterRowInfoText, Value); }
  TkvCustomStyle* Footer() const { return GetStyle(IndexFooter); }
  void SetFooter(TkvCustomStyle* Value) { SetStyle(IndexFooter, Value); }
  TkvCustomStyle* Group() const { return GetStyle(IndexGroup); }
  void SetGroup(TkvCustomStyle* Value) { SetStyle(IndexGroup, Value); }
  TkvCustomStyle* GroupByBox() const { return GetStyle(IndexGroupByBox); }
  void SetGroupByBox(TkvCustomStyle* Value) { SetStyle(IndexGroupByBox, Value); }
  TkvCustomStyle* GroupFooterSortedSummary() const { return GetStyle(IndexGroupFooterSortedSummary); }
  void SetGroupFooterSortedSummary(TkvCustomStyle* Value) { SetStyle(IndexGroupFooterSortedSummary, Value); }
  TkvCustomStyle* GroupSortedSummary() const { return GetStyle(IndexGroupSortedSummary); }
  void SetGroupSortedSummary(TkvCustomStyle* Value) { SetStyle(IndexGroupSortedSummary, Value); }
  TkvCustomStyle* GroupSummary() const { return GetStyle(IndexGroupSummary); }
  void SetGroupSummary(TkvCustomStyle* Value) { SetStyle(IndexGroupSummary, Value); }
  TkvCustomStyle* Header() const { return GetStyle(IndexHeader); }
  void SetHeader(TkvCustomStyle* Value) { SetStyle(IndexHeader, Value); }
  TkvCustomStyle* NewItemRowInfoText() const { return GetStyle(IndexNewItemRowInfoText); }
  void SetNewItemRowInfoText(TkvCustomStyle* Value) { SetStyle(IndexNewItemRowInfoText, Value); }
  TkvCustomStyle* Indicator() const { return GetStyle(IndexIndicator); }
  void SetIndicator(TkvCustomStyle* Value) { SetStyle(IndexIndicator, Value); }
  TkvCustomStyle* Preview() const { return GetStyle(IndexPreview); }
  void SetPreview(TkvCustomStyle* Value) { SetStyle(IndexPreview, Value); }

  // Each setter stores a changed handler and reports a property change of the view.
  const TkvGridGetCellStyleEvent& OnGetFooterStyle() const { return fOnGetFooterStyle; }
  void SetOnGetFooterStyle(TkvGridGetCellStyleEvent Value);
  const TkvGridGetFooterStyleExEvent& OnGetFooterStyleEx() const { return fOnGetFooterStyleEx; }
  void SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent Value);
  const TkvGridGetFooterSummaryStyleEvent& OnGetFooterSummaryStyle() const { return fOnGetFooterSummaryStyle; }
  void SetOnGetFooterSummaryStyle(TkvGridGetFooterSummaryStyleEvent Value);
  const TkvGridGetGroupStyleEvent& OnGetGroupStyle() const { return fOnGetGroupStyle; }
  void SetOnGetGroupStyle(TkvGridGetGroupStyleEvent Value);
  const TkvGridGetGroupSummaryStyleEvent& OnGetGroupSummaryStyle() const { return fOnGetGroupSummaryStyle; }
  void SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent Value);
  const TkvGridGetHeaderStyleEvent& OnGetHeaderStyle() const { return fOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent Value);
  const TkvGridGetCellStyleEvent& OnGetPreviewStyle() const { return fOnGetPreviewStyle; }
  void SetOnGetPreviewStyle(TkvGridGetCellStyleEvent Value);

  // The lookups: the style an event names, else the index's style, else its defaults.
  void GetHeaderParams(TkvGridColumn* AColumn, TkvViewParams& AParams);
  // The footer events in turn, each seeing the style the one before left
  // (the summary's only with a summary item); then Footer.
  void GetFooterParams(TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int AFooterGroupLevel,
                       TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams);
  // The event only with a row; it hears the summary item's column.
  void GetGroupSummaryParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams);
  // A footer cell: a group footer's sorted summary takes GroupFooterSortedSummary,
  // any other the column's footer lookup (the view's without a column).
  void GetFooterCellParams(TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int AFooterGroupLevel,
                           TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams);
  // A group summary cell: the group's sorted summary takes GroupSortedSummary,
  // a summary of a column the column's lookup, any other GroupSummary.
  void GetGroupSummaryCellParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams);
  // The selection's look while the row is drawn selected, else the cell's.
  void GetGroupSummaryCellContentParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem,
                                        TkvViewParams& AParams);
  // With a record, the event hears the record's own level.
  void GetGroupParams(TkvCustomGridRecord* ARecord, int ALevel, TkvViewParams& AParams);
  void GetPreviewParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem, TkvViewParams& AParams);

  // The preview column's content is the preview's; a summary item's, or a
  // summary collection's, is the record's group summary cell.
  void GetContentParams(TkvCustomGridRecord* ARecord, TObject* AItem, TkvViewParams& AParams) override;
  // A group row's content is its group's.
  void GetRecordContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                              TkvViewParams& AParams) override;

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;
  void GetStoredStyles(std::vector<TStoredStyle>& AStyles) const override;

 private:
  TkvGridGetCellStyleEvent fOnGetFooterStyle;
  TkvGridGetFooterStyleExEvent fOnGetFooterStyleEx;
  TkvGridGetFooterSummaryStyleEvent fOnGetFooterSummaryStyle;
  TkvGridGetGroupStyleEvent fOnGetGroupStyle;
  TkvGridGetGroupSummaryStyleEvent fOnGetGroupSummaryStyle;
  TkvGridGetHeaderStyleEvent fOnGetHeaderStyle;
  TkvGridGetCellStyleEvent fOnGetPreviewStyle;
  // Set while GroupSortedSummary is resolved: its defaults are the cell's
  // own lookup without the sorted-summary step.
  bool fSortedSummaryLookup = false;
};

// A style sheet for table views.
class TkvGridTableViewStyleSheet : public TkvCustomStyleSheet {
  DECLARE_CLASS(TkvGridTableViewStyleSheet, TkvCustomStyleSheet)
 public:
  explicit TkvGridTableViewStyleSheet(TComponent* AOwner) : TkvCustomStyleSheet(AOwner) {}
  TkvCustomStylesClass GetSheetStylesClass() const override { return TkvGridTableViewStyles::StaticClass(); }
  TkvGridTableViewStyles* Styles() const { return static_cast<TkvGridTableViewStyles*>(TkvCustomStyleSheet::Styles()); }
};

// ---------------------------------------------------------------------------
// Summary items of the table view
// ---------------------------------------------------------------------------

// A footer or group summary item, linked to a column.
class TkvGridTableSummaryItem : public TkvDataSummaryItem {
  DECLARE_CLASS(TkvGridTableSummaryItem, TkvDataSummaryItem)
 public:
  explicit TkvGridTableSummaryItem(TCollection* ACollection) : TkvDataSummaryItem(ACollection) {}
  void Assign(const TPersistent* Source) override;

  TkvGridColumn* Column() const;
  void SetColumn(TkvGridColumn* Value);
  // A stored layout names the column by its stored name; the item has no
  // name of its own and answers False to the properties query.
  void GetStoredObjectName(String& AName) { AName.clear(); }
  bool GetStoredProperties(TStrings* AProperties);
  void GetStoredPropertyValue(const String& AName, Variant& AValue);
  void SetStoredPropertyValue(const String& AName, const Variant& AValue);
  const String& DisplayText() const { return fDisplayText; }
  void SetDisplayText(const String& Value);
  bool VisibleForCustomization() const { return fVisibleForCustomization; }
  void SetVisibleForCustomization(bool Value);

 protected:
  // The column by its name, read back once the form's columns exist; then
  // DisplayText and VisibleForCustomization where they differ from a new item's.
  void DefineProperties(TFiler* Filer) override;

 private:
  void ViewChanged();
  String fDisplayText;
  bool fVisibleForCustomization = true;
};

class TkvGridTableSummaryGroupItemLink : public TkvDataSummaryGroupItemLink {
  DECLARE_CLASS(TkvGridTableSummaryGroupItemLink, TkvDataSummaryGroupItemLink)
 public:
  explicit TkvGridTableSummaryGroupItemLink(TCollection* ACollection) : TkvDataSummaryGroupItemLink(ACollection) {}
  TkvGridColumn* Column() const;
  void SetColumn(TkvGridColumn* Value);
  // As the summary item's, but the properties query answers True.
  void GetStoredObjectName(String& AName) { AName.clear(); }
  bool GetStoredProperties(TStrings* AProperties);
  void GetStoredPropertyValue(const String& AName, Variant& AValue);
  void SetStoredPropertyValue(const String& AName, const Variant& AValue);

 protected:
  // The column by its name, as the summary item's.
  void DefineProperties(TFiler* Filer) override;
};

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

class TkvGridColumnOptions : public TkvCustomGridTableItemOptions {
  DECLARE_CLASS(TkvGridColumnOptions, TkvCustomGridTableItemOptions)
 public:
  explicit TkvGridColumnOptions(TkvCustomGridTableItem* AItem) : TkvCustomGridTableItemOptions(AItem) {}
  void Assign(const TPersistent* Source) override;

  bool CellMerging() const { return fCellMerging; }
  void SetCellMerging(bool Value);
  bool GroupFooters() const { return fGroupFooters; }
  void SetGroupFooters(bool Value);
  bool HorzSizing() const { return fHorzSizing; }
  void SetHorzSizing(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fCellMerging = false;
  bool fGroupFooters = true;
  bool fHorzSizing = true;
};

// The footer cell a style lookup is for: the row whose group footer it is
// (nil for the view's footer), the column, the footer's group level (-1 for
// the view's footer) and the summary item it shows.
class TkvGridRowFooterCellPos : public TObject {
  DECLARE_CLASS(TkvGridRowFooterCellPos, TObject)
 public:
  TkvGridRowFooterCellPos(TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int AFooterGroupLevel,
                          TkvDataSummaryItem* ASummaryItem)
      : Row(ARow), Column(AColumn), FooterGroupLevel(AFooterGroupLevel), SummaryItem(ASummaryItem) {}
  TkvCustomGridRow* Row;
  TkvGridColumn* Column;
  int FooterGroupLevel;
  TkvDataSummaryItem* SummaryItem;
};

// The group summary a style lookup is for.
class TkvGridGroupSummaryInfo : public TObject {
  DECLARE_CLASS(TkvGridGroupSummaryInfo, TObject)
 public:
  TkvGridGroupSummaryInfo(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem)
      : Row(ARow), SummaryItem(ASummaryItem) {}
  TkvGridGroupRow* Row;
  TkvDataSummaryItem* SummaryItem;
};

// A column's styles: 0 Content, 1 Footer, 2 GroupSummary, 3 Header. Each
// lookup asks the column's events, then its style, then the view's for the
// same cell, so that the view's styles stand behind.
class TkvGridColumnStyles : public TkvCustomGridTableItemStyles {
  DECLARE_CLASS(TkvGridColumnStyles, TkvCustomGridTableItemStyles)
 public:
  enum : int { IndexFooter = 1, IndexGroupSummary = 2, IndexHeader = 3 };
  explicit TkvGridColumnStyles(TPersistent* AOwner) : TkvCustomGridTableItemStyles(AOwner) {}
  // The inherited copy, then indexes 1 to 3 and the five events.
  void Assign(const TPersistent* Source) override;

  TkvGridColumn* Column() const;
  TkvCustomStyle* Footer() const { return GetStyle(IndexFooter); }
  void SetFooter(TkvCustomStyle* Value) { SetStyle(IndexFooter, Value); }
  TkvCustomStyle* GroupSummary() const { return GetStyle(IndexGroupSummary); }
  void SetGroupSummary(TkvCustomStyle* Value) { SetStyle(IndexGroupSummary, Value); }
  TkvCustomStyle* Header() const { return GetStyle(IndexHeader); }
  void SetHeader(TkvCustomStyle* Value) { SetStyle(IndexHeader, Value); }

  // Each setter stores a changed handler and reports a property change of the column.
  const TkvGridGetCellStyleEvent& OnGetFooterStyle() const { return fOnGetFooterStyle; }
  void SetOnGetFooterStyle(TkvGridGetCellStyleEvent Value);
  const TkvGridGetFooterStyleExEvent& OnGetFooterStyleEx() const { return fOnGetFooterStyleEx; }
  void SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent Value);
  const TkvGridGetFooterSummaryStyleEvent& OnGetFooterSummaryStyle() const { return fOnGetFooterSummaryStyle; }
  void SetOnGetFooterSummaryStyle(TkvGridGetFooterSummaryStyleEvent Value);
  const TkvGridGetGroupSummaryStyleEvent& OnGetGroupSummaryStyle() const { return fOnGetGroupSummaryStyle; }
  void SetOnGetGroupSummaryStyle(TkvGridGetGroupSummaryStyleEvent Value);
  const TkvGridGetHeaderStyleEvent& OnGetHeaderStyle() const { return fOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(TkvGridGetHeaderStyleEvent Value);

  // The footer events in turn (the summary's only with a summary item), then Footer.
  void GetFooterParams(TkvCustomGridRow* ARow, int AFooterGroupLevel, TkvDataSummaryItem* ASummaryItem,
                       TkvViewParams& AParams);
  // The event only with a row, then GroupSummary.
  void GetGroupSummaryParams(TkvGridGroupRow* ARow, TkvDataSummaryItem* ASummaryItem, TkvViewParams& AParams);
  void GetHeaderParams(TkvViewParams& AParams);

 protected:
  // Footer, GroupSummary and Header default to the view's styles for the cell.
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;
  void GetStoredStyles(std::vector<TStoredStyle>& AStyles) const override;

 private:
  // The event handlers' view and column.
  TkvGridTableView* TableView() const;
  TkvGridGetCellStyleEvent fOnGetFooterStyle;
  TkvGridGetFooterStyleExEvent fOnGetFooterStyleEx;
  TkvGridGetFooterSummaryStyleEvent fOnGetFooterSummaryStyle;
  TkvGridGetGroupSummaryStyleEvent fOnGetGroupSummaryStyle;
  TkvGridGetHeaderStyleEvent fOnGetHeaderStyle;
};

// The column's summaries, kept by the data controller's summary items for
// the column: nothing of them is stored with the column.
class TkvGridColumnSummary : public TkvCustomGridTableItemCustomOptions {
  DECLARE_CLASS(TkvGridColumnSummary, TkvCustomGridTableItemCustomOptions)
 public:
  explicit TkvGridColumnSummary(TkvCustomGridTableItem* AItem) : TkvCustomGridTableItemCustomOptions(AItem) {}
  void Assign(const TPersistent* Source) override;

  TkvSummaryKind FooterKind() const;
  void SetFooterKind(TkvSummaryKind Value);
  String FooterFormat() const;
  void SetFooterFormat(const String& Value);
  TkvSummaryKind GroupFooterKind() const;
  void SetGroupFooterKind(TkvSummaryKind Value);
  String GroupFooterFormat() const;
  void SetGroupFooterFormat(const String& Value);
  TkvSummaryKind GroupKind() const;
  void SetGroupKind(TkvSummaryKind Value);
  String GroupFormat() const;
  void SetGroupFormat(const String& Value);
  bool SortByGroupFooterSummary() const;
  void SetSortByGroupFooterSummary(bool Value);
  bool SortByGroupSummary() const;
  void SetSortByGroupSummary(bool Value);

 private:
  // The footer or the default group summary items, with the column's item
  // index; nil without a data controller.
  TkvDataSummaryItems* Items(bool AFooter, int& AItemIndex) const;
};

using TkvGridColumnSummaryClass = const TkvCustomGridTableItemCustomOptionsMeta*;

// What a column asks of a part of the table view's layout that shows it:
// the header answers both, the footer and the rows (their group footers) the
// best fit.
class IkvGridColumnWidths {
 public:
  // The width the column's header takes on screen, with its share of the
  // borders between headers; False when the part shows no header of it.
  virtual bool GetColumnRealWidth(TkvGridColumn* AColumn, int& AWidth) = 0;
  // The width the part's cells of the column need; False when it has none.
  virtual bool GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) = 0;

 protected:
  ~IkvGridColumnWidths() = default;
};

class TkvGridColumn : public TkvCustomGridTableItem {
  DECLARE_CLASS(TkvGridColumn, TkvCustomGridTableItem)
 public:
  explicit TkvGridColumn(TComponent* AOwner);
  // Stops being selected and being the preview column.
  ~TkvGridColumn() override;
  void Assign(const TPersistent* Source) override;

  TkvGridTableView* GetGridView() const;
  TkvGridColumnOptions* Options() const { return static_cast<TkvGridColumnOptions*>(TkvCustomGridTableItem::Options()); }
  TkvGridColumnStyles* Styles() const { return static_cast<TkvGridColumnStyles*>(TkvCustomGridTableItem::Styles()); }
  TkvGridColumnSummary* Summary() const { return fSummary.get(); }
  void SetSummary(const TkvGridColumnSummary* Value) { fSummary->Assign(Value); }
  TBitmap* HeaderGlyph() const { return fHeaderGlyph.get(); }
  void SetHeaderGlyph(const TBitmap* Value) { fHeaderGlyph->Assign(Value); }
  TAlignment HeaderGlyphAlignmentHorz() const { return fHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment Value);
  TkvAlignmentVert HeaderGlyphAlignmentVert() const { return fHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TkvAlignmentVert Value);
  // The editor's default alignment until one is set.
  TAlignment FooterAlignmentHorz() const;
  void SetFooterAlignmentHorz(TAlignment Value);
  bool IsFooterAlignmentHorzStored() const;
  TAlignment GroupSummaryAlignment() const;
  void SetGroupSummaryAlignment(TAlignment Value);
  bool IsGroupSummaryAlignmentStored() const;
  bool Selected() const { return fSelected; }
  void SetSelected(bool AValue);
  bool IsPreview() const;
  void SetPreview(bool AValue);

  const TkvGridColumnCompareRowValuesEvent& OnCompareRowValuesForCellMerging() const {
    return fOnCompareRowValuesForCellMerging;
  }
  void SetOnCompareRowValuesForCellMerging(TkvGridColumnCompareRowValuesEvent Value);
  const TkvGridColumnCompareValuesEvent& OnCompareValuesForCellMerging() const {
    return fOnCompareValuesForCellMerging;
  }
  void SetOnCompareValuesForCellMerging(TkvGridColumnCompareValuesEvent Value);
  const TkvGridColumnCustomDrawHeaderEvent& OnCustomDrawFooterCell() const { return fOnCustomDrawFooterCell; }
  void SetOnCustomDrawFooterCell(TkvGridColumnCustomDrawHeaderEvent Value);
  const TkvGridColumnCustomDrawHeaderEvent& OnCustomDrawHeader() const { return fOnCustomDrawHeader; }
  void SetOnCustomDrawHeader(TkvGridColumnCustomDrawHeaderEvent Value);
  const TkvGridGroupSummaryCellCustomDrawEvent& OnCustomDrawGroupSummaryCell() const {
    return fOnCustomDrawGroupSummaryCell;
  }
  void SetOnCustomDrawGroupSummaryCell(TkvGridGroupSummaryCellCustomDrawEvent Value);
  const TNotifyEvent& OnHeaderClick() const { return fOnHeaderClick; }
  void SetOnHeaderClick(TNotifyEvent Value);

  virtual TkvGridColumnSummaryClass GetSummaryClass() const;
  // While the view sizes its columns to its width, every column takes the
  // width its header shows, so that the sizing starts from what was seen.
  virtual void StoreAutoWidths();
  virtual bool CanCellMerging();
  virtual bool CanShowGroupFooters() { return Options()->GroupFooters(); }
  virtual bool IsMostBottom() { return true; }
  virtual bool IsMostLeft() { return VisibleIndex() == 0; }
  virtual bool IsBottom() { return IsMostBottom(); }
  virtual bool IsLeft() { return IsMostLeft(); }
  virtual bool IsRight() { return IsMostRight(); }
  virtual bool IsMostRight() { return IsLastVisible(); }
  virtual bool IsTop() { return true; }
  virtual bool HideOnGrouping();
  virtual void DoCustomDrawFooterCell(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawHeader(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoHeaderClick();
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(fOnCustomDrawFooterCell); }
  bool HasCustomDrawHeader() const { return static_cast<bool>(fOnCustomDrawHeader); }
  // Two vertically adjacent cells show the same: the same properties show
  // the two values alike, unless the column's handlers decide otherwise.
  bool CompareValuesForCellMerging(TkvGridDataRow* ARow1, TkvCustomEditProperties* AProperties1,
                                   const Variant& AValue1, TkvGridDataRow* ARow2,
                                   TkvCustomEditProperties* AProperties2, const Variant& AValue2);
  // Grouping from the group-by box: a grouped column hides, an ungrouped one
  // shows again when it was visible before.
  void ChangeGroupIndex(int AValue, bool AShowWhenUngrouped);
  // The filter edit helper of the column's editor offers "like".
  bool IsFilterRowLikeApplicable();

  bool GetVisible() const override;
  bool IsVisibleForCustomization() const override;
  bool IsVisibleStored() override;
  bool HasFixedWidth() override { return !Options()->HorzSizing(); }
  // Also while another column is sized and this one keeps its width then.
  bool IsWidthForced() override;
  bool CanHorzSize() override;
  // In the filter row the column is focused and edited whenever it can be
  // filtered, whatever the editing options and cell merging say; its edit
  // value there is the filter row's (see the file for the wildcard).
  bool CanFocus(TkvCustomGridRecord* ARecord) override;
  bool CanEdit() override;
  void GetEditValue(Variant& AValue) override;
  void SetEditValue(const Variant& AValue) override;
  // The cells' best fit with their grid lines, and at least what the
  // header, the footer cell and the group footers of the column need.
  int GetBestFitWidth() override;
  // The automatic widths are stored before and after.
  void ForceWidth(int AValue) override;
  // A fit by the user's request fires the view's OnColumnSizeChanged.
  void BestFitApplied(bool AFireEvents) override;
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  void MakeFocused() override;

 protected:
  void CreateSubClasses() override;
  void DestroySubClasses() override;
  TkvCustomGridTableItemCustomOptionsClass GetOptionsClass() const override;
  TkvCustomStylesClass GetStylesClass() const override;
  void DefineProperties(TFiler* Filer) override;
  // What the header and the footer cell need when no laid-out part answers:
  // the caption's and the footer summary's texts in their fonts, with the
  // cell's text offsets and the painter's header borders.
  virtual int GetHeaderBestFitWidth();
  virtual int GetFooterBestFitWidth();
  virtual int MeasureTextWidth(const String& AText, TFont* AFont);
  // A group summary cell of the column: the group row is its record, AViewInfo
  // the cell; the group rows reach it through TkvGridColumnAccess.
  virtual void DoCustomDrawGroupSummaryCell(TkvCanvas* ACanvas, TkvGridTableCellViewInfo* AViewInfo,
                                            TkvDataSummaryItem* ASummaryItem, bool& ADone);
  bool HasCustomDrawGroupSummaryCell() const { return static_cast<bool>(fOnCustomDrawGroupSummaryCell); }

 private:
  friend class TkvGridColumnAccess;
  void HeaderGlyphChanged(TObject* Sender);
  TAlignment DefaultAlignment() const;

  TAlignment fFooterAlignmentHorz = taLeftJustify;
  bool fFooterAlignmentHorzAssigned = false;
  TAlignment fGroupSummaryAlignment = taLeftJustify;
  bool fGroupSummaryAlignmentAssigned = false;
  std::unique_ptr<TBitmap> fHeaderGlyph;
  TAlignment fHeaderGlyphAlignmentHorz = taLeftJustify;
  TkvAlignmentVert fHeaderGlyphAlignmentVert = vaCenter;
  bool fSelected = false;
  std::unique_ptr<TkvGridColumnSummary> fSummary;
  TkvGridColumnCompareRowValuesEvent fOnCompareRowValuesForCellMerging;
  TkvGridColumnCompareValuesEvent fOnCompareValuesForCellMerging;
  TkvGridColumnCustomDrawHeaderEvent fOnCustomDrawFooterCell;
  TkvGridGroupSummaryCellCustomDrawEvent fOnCustomDrawGroupSummaryCell;
  TkvGridColumnCustomDrawHeaderEvent fOnCustomDrawHeader;
  TNotifyEvent fOnHeaderClick;
};

// ---------------------------------------------------------------------------
// The table view
// ---------------------------------------------------------------------------

class TkvGridTableView : public TkvCustomGridTableView {
  DECLARE_CLASS(TkvGridTableView, TkvCustomGridTableView)
 public:
  explicit TkvGridTableView(TComponent* AOwner);
  TkvGridTableView(TkvControl* AGrid, bool AAssignOwner);
  // The collaborators a table view is made with.
  static TkvGridViewClasses DefaultClasses();
  ~TkvGridTableView() override;
  void AfterConstruction() override;

  TkvGridColumn* Columns(int Index) const { return static_cast<TkvGridColumn*>(Items(Index)); }
  int ColumnCount() const { return ItemCount(); }
  TkvGridColumn* VisibleColumns(int Index) const { return static_cast<TkvGridColumn*>(VisibleItems(Index)); }
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TkvGridColumn* GroupedColumns(int Index) const { return static_cast<TkvGridColumn*>(GroupedItems(Index)); }
  int GroupedColumnCount() const { return GroupedItemCount(); }
  TkvGridColumn* CreateColumn() { return static_cast<TkvGridColumn*>(CreateItem()); }
  TkvGridDataController* GetDataController() const {
    return static_cast<TkvGridDataController*>(DataController());
  }
  bool HasCellMergingColumns();
  // The columns selected for cell multi-selection, in the order of selecting.
  const std::vector<TkvGridColumn*>& SelectedColumns() const { return fSelectedColumns; }

  TkvGridTableOptionsBehavior* OptionsBehavior() const;
  TkvGridTableOptionsCustomize* OptionsCustomize() const;
  TkvGridTableOptionsData* OptionsData() const;
  TkvGridTableOptionsSelection* OptionsSelection() const;
  TkvGridTableOptionsView* OptionsView() const;
  TkvGridTableViewStyles* Styles() const;
  TkvGridTableBackgroundBitmaps* BackgroundBitmaps() const;
  TkvGridTableDateTimeHandling* DateTimeHandling() const;
  TkvGridTableFiltering* Filtering() const;
  TkvGridFilterRowOptions* FilterRow() const { return fFilterRow.get(); }
  void SetFilterRow(const TkvGridFilterRowOptions* Value) { fFilterRow->Assign(Value); }
  TkvGridNewItemRowOptions* NewItemRow() const { return fNewItemRow.get(); }
  void SetNewItemRow(const TkvGridNewItemRowOptions* Value) { fNewItemRow->Assign(Value); }
  TkvGridPreview* Preview() const { return fPreview.get(); }
  void SetPreview(const TkvGridPreview* Value) { fPreview->Assign(Value); }

  const TkvGridColumnEvent& OnColumnHeaderClick() const { return fOnColumnHeaderClick; }
  void SetOnColumnHeaderClick(TkvGridColumnEvent Value);
  const TkvGridColumnEvent& OnColumnPosChanged() const { return fOnColumnPosChanged; }
  void SetOnColumnPosChanged(TkvGridColumnEvent Value);
  const TkvGridColumnEvent& OnColumnSizeChanged() const { return fOnColumnSizeChanged; }
  void SetOnColumnSizeChanged(TkvGridColumnEvent Value);
  const TkvGridColumnCustomDrawHeaderEvent& OnCustomDrawColumnHeader() const { return fOnCustomDrawColumnHeader; }
  void SetOnCustomDrawColumnHeader(TkvGridColumnCustomDrawHeaderEvent Value);
  const TkvGridColumnCustomDrawHeaderEvent& OnCustomDrawFooterCell() const { return fOnCustomDrawFooterCell; }
  void SetOnCustomDrawFooterCell(TkvGridColumnCustomDrawHeaderEvent Value);
  const TkvGridTableCellCustomDrawEvent& OnCustomDrawGroupCell() const { return fOnCustomDrawGroupCell; }
  void SetOnCustomDrawGroupCell(TkvGridTableCellCustomDrawEvent Value);
  const TkvGridGroupSummaryCellCustomDrawEvent& OnCustomDrawGroupSummaryCell() const {
    return fOnCustomDrawGroupSummaryCell;
  }
  void SetOnCustomDrawGroupSummaryCell(TkvGridGroupSummaryCellCustomDrawEvent Value);
  const TkvGridIndicatorCellCustomDrawEvent& OnCustomDrawIndicatorCell() const { return fOnCustomDrawIndicatorCell; }
  void SetOnCustomDrawIndicatorCell(TkvGridIndicatorCellCustomDrawEvent Value);
  const TNotifyEvent& OnLeftPosChanged() const { return fOnLeftPosChanged; }
  void SetOnLeftPosChanged(TNotifyEvent Value);

  virtual bool IsEqualHeightRecords();
  virtual bool CanScrollContentInPlace();
  virtual bool HideExpandButtonsForEmptyDetails();
  virtual TkvCustomGridOptionsClass GetFilterRowOptionsClass() const;
  virtual TkvCustomGridOptionsClass GetNewItemRowOptionsClass() const;
  virtual TkvCustomGridOptionsClass GetPreviewClass() const;
  virtual void DoColumnHeaderClick(TkvGridColumn* AColumn);
  virtual void DoColumnPosChanged(TkvGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TkvGridColumn* AColumn);
  // Each fires its event when assigned; the painter draws the default only
  // when the handler left ADone False.
  virtual void DoCustomDrawColumnHeader(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawFooterCell(TkvCanvas* ACanvas, TkvGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawIndicatorCell(TkvCanvas* ACanvas, TkvCustomGridIndicatorItemViewInfo* AViewInfo,
                                         bool& ADone);
  virtual void DoLeftPosChanged();
  bool HasCustomDrawColumnHeader() const { return static_cast<bool>(fOnCustomDrawColumnHeader); }
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(fOnCustomDrawFooterCell); }
  bool HasCustomDrawIndicatorCell() const { return static_cast<bool>(fOnCustomDrawIndicatorCell); }
  // A summary text that failed to format is reported once: True only the
  // first time AItem fails with AError's message since its text last
  // formatted. A
  // group summary names its group by the group row's level and record, the
  // view footer by -1, -1.
  bool FooterTextFailed(const TkvDataSummaryItem* AItem, std::exception_ptr AError, int AGroupLevel = -1,
                        int AGroupRecord = -1);
  void FooterTextFormatted(const TkvDataSummaryItem* AItem, int AGroupLevel = -1, int AGroupRecord = -1);

  // Overrides of the bases.
  TkvCustomGridTableItemClass GetItemClass() const override;
  TkvCustomGridOptionsClass GetDateTimeHandlingClass() const override;
  TkvCustomGridOptionsClass GetFilteringClass() const override;
  TkvCustomGridOptionsClass GetOptionsCustomizeClass() const override;
  TCollectionItemClass GetSummaryGroupItemLinkClass() const override;
  TCollectionItemClass GetSummaryItemClass() const override;
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  // "GroupFooters" outside the modes' ordinals leaves the mode as it was.
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  void CopyItemsFrom(TkvCustomGridView* AView) override;
  void GetCustomizationCaption(String& ACaption) override;
  void AssignSettings(TkvCustomGridView* ASource) override;
  void DetailDataChanged(TkvCustomGridView* ADetail) override;
  bool NeedsSizeChangeOnResize() override;
  // A master's rows do not move by whole records: their details lie between.
  bool CanOffsetRecords(int ARecordCountDelta) override;
  // A preview that sizes itself to its text makes every row's height its own.
  bool IsRecordHeightDependsOnData() override;
  // Not with an active preview, group rows or master rows, whose heights
  // differ from the data rows', nor while the filter row or the new item row
  // is cut off at the bottom.
  bool IsRecordHeightUniform() override;
  bool IsRecordCellSelected(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                            TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfoFocus) override;
  void GetItemsForClipboard(std::vector<TkvCustomGridTableItem*>& AItems, bool ACopyAll) override;
  void Loaded() override;

  // A column an option object names in a form: ASet gets the view's column of
  // that name (nil for none) at once, or once the view and its columns are
  // read while they are being read.
  void FindColumnWhenLoaded(const String& AName, std::function<void(TkvGridColumn*)> ASet);

 protected:
  // A descendant made with collaborators of its own: the construction asks
  // for them before a descendant's class factories could answer.
  TkvGridTableView(TkvControl* AGrid, bool AAssignOwner, const TkvGridViewClasses& AClasses);
  // The option objects by their published names.
  void DefineProperties(TFiler* Filer) override;
  // The group rows' cells reach these through TkvGridTableViewAccess.
  virtual void DoCustomDrawGroupCell(TkvCanvas* ACanvas, TkvGridTableCellViewInfo* AViewInfo, bool& ADone);
  // The group row is the cell's record, the column the summary item's.
  virtual void DoCustomDrawGroupSummaryCell(TkvCanvas* ACanvas, TkvGridTableCellViewInfo* AViewInfo,
                                            TkvDataSummaryItem* ASummaryItem, bool& ADone);
  bool HasCustomDrawGroupCell() const { return static_cast<bool>(fOnCustomDrawGroupCell); }
  bool HasCustomDrawGroupSummaryCell() const { return static_cast<bool>(fOnCustomDrawGroupSummaryCell); }

 private:
  friend class TkvGridColumn;
  friend class TkvGridTableViewAccess;
  std::vector<std::pair<String, std::function<void(TkvGridColumn*)>>> fColumnsToFind;
  std::unique_ptr<TkvGridFilterRowOptions> fFilterRow;
  std::unique_ptr<TkvGridNewItemRowOptions> fNewItemRow;
  std::unique_ptr<TkvGridPreview> fPreview;
  std::vector<TkvGridColumn*> fSelectedColumns;
  struct TFailedSummaryText {
    const TkvDataSummaryItem* Item;
    int GroupLevel, GroupRecord;
    String Message;
  };
  std::vector<TFailedSummaryText> fFailedFooterTexts;
  TkvGridColumnEvent fOnColumnHeaderClick;
  TkvGridColumnEvent fOnColumnPosChanged;
  TkvGridColumnEvent fOnColumnSizeChanged;
  TkvGridColumnCustomDrawHeaderEvent fOnCustomDrawColumnHeader;
  TkvGridColumnCustomDrawHeaderEvent fOnCustomDrawFooterCell;
  TkvGridTableCellCustomDrawEvent fOnCustomDrawGroupCell;
  TkvGridGroupSummaryCellCustomDrawEvent fOnCustomDrawGroupSummaryCell;
  TkvGridIndicatorCellCustomDrawEvent fOnCustomDrawIndicatorCell;
  TNotifyEvent fOnLeftPosChanged;
};

// The group rows' cells draw through the columns' and the view's group
// custom-draw hooks, which are no one else's business.
class TkvGridColumnAccess {
 public:
  TkvGridColumnAccess() = delete;
  static bool CanCellMerging(TkvGridColumn* AInstance) { return AInstance->CanCellMerging(); }
  static bool CanShowGroupFooters(TkvGridColumn* AInstance) { return AInstance->CanShowGroupFooters(); }
  static void DoCustomDrawGroupSummaryCell(TkvGridColumn* AInstance, TkvCanvas* ACanvas,
                                           TkvGridTableCellViewInfo* AViewInfo, TkvDataSummaryItem* ASummaryItem,
                                           bool& ADone) {
    AInstance->DoCustomDrawGroupSummaryCell(ACanvas, AViewInfo, ASummaryItem, ADone);
  }
  static bool HasCustomDrawGroupSummaryCell(TkvGridColumn* AInstance) {
    return AInstance->HasCustomDrawGroupSummaryCell();
  }
};

class TkvGridTableViewAccess {
 public:
  TkvGridTableViewAccess() = delete;
  static void DoCustomDrawGroupCell(TkvGridTableView* AInstance, TkvCanvas* ACanvas,
                                    TkvGridTableCellViewInfo* AViewInfo, bool& ADone) {
    AInstance->DoCustomDrawGroupCell(ACanvas, AViewInfo, ADone);
  }
  static void DoCustomDrawGroupSummaryCell(TkvGridTableView* AInstance, TkvCanvas* ACanvas,
                                           TkvGridTableCellViewInfo* AViewInfo, TkvDataSummaryItem* ASummaryItem,
                                           bool& ADone) {
    AInstance->DoCustomDrawGroupSummaryCell(ACanvas, AViewInfo, ASummaryItem, ADone);
  }
  static bool HasCustomDrawGroupCell(TkvGridTableView* AInstance) { return AInstance->HasCustomDrawGroupCell(); }
  static bool HasCustomDrawGroupSummaryCell(TkvGridTableView* AInstance) {
    return AInstance->HasCustomDrawGroupSummaryCell();
  }
};

void kvGridTableViewInitialization();
void kvGridTableViewFinalization();

#include "grid/kvGridTableController.h"
#include "grid/kvGridTableRows.h"
#include "grid/kvGridTableViewParts.h"
#include "grid/kvGridTableViewLayout.h"
#include "grid/kvGridTablePainters.h"
#include "grid/kvGridTableDragAndDrop.h"
