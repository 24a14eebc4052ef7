// The published data-aware grid: one band, one row per record, footers with
// the columns' summaries, and its option sets over the tree list's options.
#pragma once

#include "classic/dbgrid/qzDBCtrl.h"
#include "classic/editors/qzDBEdtr.h"
#include "classic/treelist/qzTLClms.h"

enum TqzDBGridOptionDB {
  edgoCanAppend, edgoCancelOnExit, edgoCanDelete, edgoCanInsert, edgoCanNavigation, edgoConfirmDelete,
  edgoLoadAllRecords, edgoPartialLoad, edgoSmartRefresh, edgoSmartReload, edgoSyncSelection, edgoUseBookmarks
};
constexpr TqzDBGridOptionDB SetHigh(TqzDBGridOptionDB) { return edgoUseBookmarks; }
using TqzDBGridOptionsDB = TSet<TqzDBGridOptionDB>;
// The flags whose change loads the records afresh.
constexpr TqzDBGridOptionsDB qzDBGridLoadingOptions{edgoLoadAllRecords, edgoPartialLoad, edgoSmartReload};

enum TqzDBGridOptionView {
  edgoAutoWidth, edgoBandHeaderWidth, edgoDrawEndEllipsis, edgoHideFocusRect, edgoHotTrack, edgoIndicator,
  edgoInvertSelect, edgoPreview, edgoRowAutoHeight, edgoRowSelect, edgoUseBitmap
};
constexpr TqzDBGridOptionView SetHigh(TqzDBGridOptionView) { return edgoUseBitmap; }
using TqzDBGridOptionsView = TSet<TqzDBGridOptionView>;

// edgoAutoCopySelectedToClipboard: Ctrl+C copies the selected rows as text;
// edgoShowHourGlass: the wait cursor while the grid sorts, filters or loads.
enum TqzDBGridOptionBehavior {
  edgoAnsiSort, edgoAutoCopySelectedToClipboard, edgoAutoSearch, edgoAutoSort, edgoCaseInsensitive,
  edgoCollapsedReload, edgoDragScroll, edgoEditing, edgoEnterShowEditor, edgoEnterThrough, edgoHorzThrough,
  edgoImmediateEditor, edgoMouseScroll, edgoMultiSelect, edgoMultiSort, edgoShowHourGlass, edgoTabs,
  edgoTabThrough, edgoVertThrough
};
constexpr TqzDBGridOptionBehavior SetHigh(TqzDBGridOptionBehavior) { return edgoVertThrough; }
using TqzDBGridOptionsBehavior = TSet<TqzDBGridOptionBehavior>;

// The older single option set.
enum TqzDBGridOption {
  egoAutoWidth, egoCanAppend, egoCanDelete, egoCanInsert, egoCanNavigation, egoColumnMoving, egoColumnSizing,
  egoEditing, egoEnterShowEditor, egoImmediateEditor, egoIndicator, egoLoadAllRecords, egoMultiSelect, egoPreview,
  egoRowSelect, egoTabs, egoTabThrough
};
constexpr TqzDBGridOption SetHigh(TqzDBGridOption) { return egoTabThrough; }
using TqzDBGridOptions = TSet<TqzDBGridOption>;

class TqzDBGrid : public TCustomqzDBTreeListControl {
  DECLARE_CLASS(TqzDBGrid, TCustomqzDBTreeListControl)
 public:
  explicit TqzDBGrid(TComponent* AOwner);
  ~TqzDBGrid() override;

  TqzDBGridOptionsDB GetOptionsDB() const { return fOptionsDB; }
  TqzDBGridOptionsDB OptionsDB() const { return fOptionsDB; }
  void SetOptionsDB(TqzDBGridOptionsDB Value);
  TqzDBGridOptionsView GetOptionsView() const;
  TqzDBGridOptionsView OptionsView() const { return GetOptionsView(); }
  void SetOptionsView(TqzDBGridOptionsView Value);
  TqzDBGridOptionsBehavior GetOptionsBehavior() const;
  TqzDBGridOptionsBehavior OptionsBehavior() const { return GetOptionsBehavior(); }
  void SetOptionsBehavior(TqzDBGridOptionsBehavior Value);
  // The older set; the tree list's own Options stay reachable beside it.
  using TCustomqzDBTreeListControl::SetOptions;
  TqzDBGridOptions GetOptions() const;
  void SetOptions(TqzDBGridOptions Value);

  bool ShowSummaryFooter() const { return ShowFooter(); }
  void SetShowSummaryFooter(bool Value) { SetShowFooter(Value); }
  // Put between a summary's text and the next one of the same footer cell.
  const String& SummarySeparator() const { return fSummarySeparator; }
  void SetSummarySeparator(const String& Value);
  // How many reloads the option changes caused (for the grid's users who
  // refresh dependent views).
  int ReloadCount() const { return fReloadCount; }

  void GetFilterCloseHint(String& Text) override { Text = "Clear Filter"; }

  // The group panel above the bands: the headers of the grouped columns,
  // one step lower for each level, or a hint while nothing is grouped. A
  // header dragged into it groups by its column, one dragged out of it back
  // into the headers or off the grid ungroups.
  bool ShowGroupPanel() const { return fShowGroupPanel; }
  void SetShowGroupPanel(bool Value);
  int GetGroupPanelHeight() override;
  // Where the header of the grouped column at a level stands, in client
  // coordinates; empty without the panel or for a level not grouped.
  TRect GetGroupPanelHeaderRect(int Level);
  // The level of the grouped header at a client point; -1 when none.
  int GetGroupPanelLevelAt(TPoint P);
  void DrawBackground(TCanvas* ACanvas, const TRect& R, HBRUSH HeaderBrush, HBRUSH DarkBrush) override;
  // A drop onto the group panel: band -1, the new level in ColIndex and
  // marker qzGroupPanelDrop; -2 for a drop that changes nothing there.
  void CalcDropPosition(TPoint& P, int* BandResult, TqzHeaderPosInfo* HeaderResult, bool ForBand, int Pressed,
                        int Dragged) override;
  void GetDragCursor(TPoint P, TCursor& Cursor) override;
  // While the dragged header was taken from the group panel.
  bool CanHideDraggedHeader() override { return fDragFromGroupPanel; }
  bool CanHeaderDragging(int Column) override;
  void StartDragHeader(int Column) override;
  void DoDragEndHeader(TPoint P, int Column, TqzHeaderPosInfo& Pos, bool& Accept) override;
  void MoveHeader(int Column, int VisibleBand, int Row, int ColIndex) override;
  void ShowHeaderAt(int VisibleBand, int Row, int ColIndex, int Column) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void GroupingChanged() override;
  bool CanDeleteRecord() override { return fOptionsDB.Contains(edgoCanDelete); }
  bool ConfirmDeleteRecord() override { return fOptionsDB.Contains(edgoConfirmDelete); }
  bool CanInsertRecord() override { return fOptionsDB.Contains(edgoCanInsert); }
  bool CanAppendRecord() override { return fOptionsDB.Contains(edgoCanAppend); }

 private:
  TqzDBGridOptionsDB fOptionsDB{edgoCanAppend, edgoCanDelete, edgoCanInsert, edgoCanNavigation,
                                edgoConfirmDelete, edgoLoadAllRecords, edgoUseBookmarks};
  bool fCollapsedReload = false;
  String fSummarySeparator = ", ";
  int fReloadCount = 0;
  bool fShowGroupPanel = false;
  bool fDragFromGroupPanel = false;
  bool fStartingPanelDrag = false;
  int fGroupPressedLevel = -1;
  TPoint fGroupPressPoint;
  // The level a drop at a client point inside the panel gives (among the
  // grouped headers, the dragged one counted where it stands).
  int GroupDropLevel(TPoint P);
  bool CanGroupByColumn(int Column);
};

// The marker of a header dropped onto the group panel.
constexpr int qzGroupPanelDrop = -4;

// ---------------------------------------------------------------------------
// The grid's column classes: each a data-aware column with its own editor
// ---------------------------------------------------------------------------

// Text with an optional edit mask (the field's own mask while none is set).
class TqzDBGridMaskColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBGridMaskColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBGridMaskColumn(TComponent* AOwner) : TqzDBTreeListColumn(AOwner) {}
  void Assign(const TPersistent* Source) override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceMaskEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  const String& EditMask() const { return fEditMask; }
  void SetEditMask(const String& Value) { fEditMask = Value; }

 private:
  String fEditMask;
};

// A date picked from the calendar drop-down or typed.
class TqzDBGridDateColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBGridDateColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBGridDateColumn(TComponent* AOwner) : TqzDBTreeListColumn(AOwner) {}
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListDateEdit::StaticClass(); }
};

// A cell with an ellipsis button (blobs and byte fields): the button's click
// reaches OnButtonClick; the text itself is not edited.
class TqzDBGridButtonColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBGridButtonColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBGridButtonColumn(TComponent* AOwner) : TqzDBTreeListColumn(AOwner) {}
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListButtonEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  const TNotifyEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Value) { fOnButtonClick = std::move(Value); }

 private:
  void ButtonClick(TObject* Sender, int AbsoluteIndex);
  TNotifyEvent fOnButtonClick;
};

// A lookup field: the cell shows the lookup record's text, the editor picks
// a record of the lookup dataset by that text, and the record's key goes into
// the key field of the grid's record.
class TqzDBGridLookupColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBGridLookupColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBGridLookupColumn(TComponent* AOwner) : TqzDBTreeListColumn(AOwner) {}
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceLookupEdit::StaticClass(); }
  // Read-only unless the field is a lookup field whose key fields may be written.
  bool GetDefaultReadOnly() const override;
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
};

// The grid's check box column ("1" and "0" as the application sets them).
class TqzDBGridCheckColumn : public TqzDBTreeListCheckColumn {
  DECLARE_CLASS(TqzDBGridCheckColumn, TqzDBTreeListCheckColumn)
 public:
  explicit TqzDBGridCheckColumn(TComponent* AOwner) : TqzDBTreeListCheckColumn(AOwner) {}
};
