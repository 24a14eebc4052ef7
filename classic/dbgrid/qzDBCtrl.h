// The data-aware layer of the classic tree list: a control that shows the
// dataset of its data source, either with every record loaded as a node or
// as a window of the dataset's records that scrolls by moving the dataset,
// and the data-aware column that shows one field.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "classic/dbgrid/qzFilter.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/db/DB.h"
#include "platform/gui/StdCtrls.h"

class TCustomqzDBTreeListControl;

// A record loaded as a node: the record's values and display texts by field
// index, its bookmark and its place in the dataset's order.
class TqzDBTreeListNode : public TqzTreeListNode {
  DECLARE_CLASS(TqzDBTreeListNode, TqzTreeListNode)
 public:
  explicit TqzDBTreeListNode(TCustomqzTreeList* AOwner) : TqzTreeListNode(AOwner) {}
  std::vector<Variant> Values;
  std::vector<String> Texts;
  TBookmark Bookmark;
  int RecordIndex = -1;  // position in the dataset's order when loaded (of a group: its first record's)
  // A group row: the level of its grouped column (-1 for a record), the
  // value its records share and the row's text.
  int GroupLevel = -1;
  String GroupKey;  // what tells the group apart from its siblings
  Variant GroupValue;
  String GroupValueText;
  String GroupText;
  bool IsGroup() const { return GroupLevel >= 0; }
};

// Summary kinds of a column's footer.
enum TqzSummaryType { cstNone, cstSum, cstMin, cstMax, cstCount, cstAvg };

class TqzDBTreeListColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzDBTreeListColumn, TqzTreeListColumn)
 public:
  explicit TqzDBTreeListColumn(TComponent* AOwner);
  ~TqzDBTreeListColumn() override;
  void Assign(const TPersistent* Source) override;

  const String& FieldName() const { return fFieldName; }
  void SetFieldName(const String& Value);
  // The field of the grid's dataset named FieldName; nullptr while the
  // dataset is closed or has no such field.
  TField* Field() const;
  TCustomqzDBTreeListControl* DBTreeList() const;

  TqzSummaryType SummaryFooterType() const { return fSummaryFooterType; }
  void SetSummaryFooterType(TqzSummaryType Value);
  // The field summed; FieldName when empty.
  const String& SummaryFooterField() const { return fSummaryFooterField; }
  void SetSummaryFooterField(const String& Value);
  // A FormatFloat format such as "Anzahl: 0"; empty: the plain number.
  const String& SummaryFooterFormat() const { return fSummaryFooterFormat; }
  void SetSummaryFooterFormat(const String& Value);

  TAlignment GetDefaultAlignment() const override;
  void GetDefaultCaption(String& Text) const override;
  bool GetDefaultReadOnly() const override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  // Whether the field's text stands for its value, so that a typed text may
  // replace it: blobs, memos and byte fields show a placeholder instead.
  static bool EditsAsText(const TField* Field);

  // The level at which the grid groups its records by this column's values;
  // -1 while the column is not grouped. A grouped column leaves the header.
  int GroupIndex() const;
  void SetGroupIndex(int Value);

 private:
  friend class TCustomqzDBTreeListControl;
  bool fVisibleBeforeGroup = true;
  String fFieldName;
  TqzSummaryType fSummaryFooterType = cstNone;
  String fSummaryFooterField;
  String fSummaryFooterFormat;
};

using TqzDBTreeListColumnClass = const TComponentMeta*;

// ---------------------------------------------------------------------------
// The data-aware tree list's typed columns (what the report links read)
// ---------------------------------------------------------------------------

// A check box whose states stand for the field texts ValueChecked,
// ValueUnchecked and ValueGrayed; any other text, null among them, shows as
// ShowNullFieldStyle says.
class TqzDBTreeListCheckColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBTreeListCheckColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBTreeListCheckColumn(TComponent* AOwner);
  ~TqzDBTreeListCheckColumn() override;
  void Assign(const TPersistent* Source) override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListCheckEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  TAlignment GetDefaultAlignment() const override { return taCenter; }
  // A cell paints the check box of its field's text, not the text.
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;

  TqzCheckBoxState StateOfText(const String& Text) const;
  const String& ValueChecked() const { return fValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return fValueUnchecked; }
  void SetValueUnchecked(const String& Value);
  const String& ValueGrayed() const { return fValueGrayed; }
  void SetValueGrayed(const String& Value);
  int GlyphCount() const { return fGlyphCount; }
  void SetGlyphCount(int Value);
  TqzShowNullFieldStyle ShowNullFieldStyle() const { return fShowNullFieldStyle; }
  void SetShowNullFieldStyle(TqzShowNullFieldStyle Value);
  // Made empty on first read.
  TBitmap* GetGlyph();
  TBitmap* Glyph() { return GetGlyph(); }
  bool HasGlyph() const { return fGlyph != nullptr; }
  void SetGlyph(const TBitmap* Value);

 private:
  String fValueChecked, fValueUnchecked, fValueGrayed;
  int fGlyphCount = 6;
  TqzShowNullFieldStyle fShowNullFieldStyle = nsUnchecked;
  std::unique_ptr<TBitmap> fGlyph;
};

// A picture kept in a blob field.
class TqzDBTreeListGraphicColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBTreeListGraphicColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBTreeListGraphicColumn(TComponent* AOwner) : TqzDBTreeListColumn(AOwner) {}
  void Assign(const TPersistent* Source) override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListGraphicEdit::StaticClass(); }
  // The picture class of a node's value; nullptr lets the picture tell.
  virtual TGraphicClass GetGraphicClass(TqzTreeListNode* Node);
  bool Stretch() const { return fStretch; }
  void SetStretch(bool Value);
  bool Center() const { return fCenter; }
  void SetCenter(bool Value);

 private:
  bool fStretch = true;
  bool fCenter = true;
};

// An image chosen by the field's text: Values[i] shows ImageIndexes[i] of
// Images, with Descriptions[i] when ShowDescription is set.
class TqzDBTreeListImageColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBTreeListImageColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBTreeListImageColumn(TComponent* AOwner);
  ~TqzDBTreeListImageColumn() override;
  void Assign(const TPersistent* Source) override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListImageEdit::StaticClass(); }
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowDescription() const { return fShowDescription; }
  void SetShowDescription(bool Value);
  bool MultiLineText() const { return fMultiLineText; }
  void SetMultiLineText(bool Value);
  TStrings* Values() const { return fValues.get(); }
  TStrings* ImageIndexes() const { return fImageIndexes.get(); }
  TStrings* Descriptions() const { return fDescriptions.get(); }
  // The image of a text: its entry in ImageIndexes (the entry's position when
  // that list is shorter), -1 for a text not among the values.
  int GetImageIndexOfText(const String& Text) const;
  // The description of a text, or the text itself.
  String GetDescriptionOfText(const String& Text) const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomImageList* fImages = nullptr;  // referenced
  bool fShowDescription = false;
  bool fMultiLineText = false;
  std::unique_ptr<TStringList> fValues, fImageIndexes, fDescriptions;
};

// A memo field's text, shown on several lines and edited in the memo editor
// (a memo field shows its text here, not its placeholder).
class TqzDBTreeListMemoColumn : public TqzMemoColumnOf<TqzDBTreeListColumn> {
  DECLARE_CLASS(TqzDBTreeListMemoColumn, TqzDBTreeListColumn)
 public:
  using TqzMemoColumnOf::TqzMemoColumnOf;
  void Assign(const TPersistent* Source) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  // Whether the column shows the field's text itself: a memo field's (any
  // other field shows its display text anyway).
  static bool ShowsMemoText(const TField* Field);
};

// A column without an editor of its own: per node another column answers.
class TqzDBTreeListWrapperColumn : public TqzDBTreeListColumn {
  DECLARE_CLASS(TqzDBTreeListWrapperColumn, TqzDBTreeListColumn)
 public:
  explicit TqzDBTreeListWrapperColumn(TComponent* AOwner) : TqzDBTreeListColumn(AOwner) {}
  // The column that answers for the node's cell; none by default.
  virtual TqzTreeListColumn* GetReferenceColumn(TqzTreeListNode*) { return nullptr; }
};

class TCustomqzDBTreeListControl : public TCustomqzTreeListControl {
  DECLARE_CLASS(TCustomqzDBTreeListControl, TCustomqzTreeListControl)
 public:
  explicit TCustomqzDBTreeListControl(TComponent* AOwner);
  ~TCustomqzDBTreeListControl() override;

  virtual TDataSource* GetDataSource() const;
  void SetDataSource(TDataSource* Value);
  TDataSource* DataSource() const { return GetDataSource(); }
  TDataSet* DataSet() const;
  TDataLink* DataLink() const;
  // The field that identifies a record (optional); used to find a record's
  // node again after a reload.
  const String& KeyField() const { return fKeyField; }
  void SetKeyField(const String& Value);

  // A new column of a data-aware column class, owned by the grid and added to it.
  TqzDBTreeListColumn* CreateColumnOfClass(TqzDBTreeListColumnClass ColumnClass);
  TqzDBTreeListColumn* GetColumn(int Index) const;
  TqzDBTreeListColumn* ColumnByFieldName(const String& FieldName) const;

  // Grouping (load-all mode): the grouped columns by level; the records are
  // the children of one group row per distinct value at each level.
  int GetGroupColumnCount() const { return static_cast<int>(fGroupColumns.size()); }
  // The grouped column at a level; nullptr when none.
  TqzDBTreeListColumn* GetGroupColumn(int Level) const;
  // Groups by the column at the level (moving it there when it is grouped
  // already; a level beyond the last appends it). Only in load-all mode:
  // leaving it ungroups every column.
  void GroupColumn(TqzDBTreeListColumn* Column, int Level);
  void UngroupColumn(TqzDBTreeListColumn* Column);
  void ClearGrouping();
  // The records are shown in groups now (grouped columns in load-all mode).
  bool IsGrouping() const { return fLoadAllRecords && !fGroupColumns.empty(); }
  int GetGroupIndent() override;
  bool IsGroupNode(const TqzTreeListNode* Node) override;
  // Every record node, grouped or not, in tree order.
  void GetRecordNodes(std::vector<TqzDBTreeListNode*>& Nodes) const;

  // Every record a node (true) or a window of the dataset's records.
  bool LoadAllRecords() const { return fLoadAllRecords; }
  void SetLoadAllRecords(bool Value);
  // Loads the nodes afresh from the dataset.
  void ReloadData();
  // The node of the record at the dataset's cursor; nullptr when none.
  TqzTreeListNode* NodeOfCurrentRecord();
  // Makes the node's record the dataset's current record.
  void MoveToNode(TqzTreeListNode* Node);
  // The field shown by a column index.
  TField* ColumnField(int Column) const;
  // Reading a node of the window: the outermost call makes the node's record
  // the link's active record and the matching end restores it.
  void BeginReadNode(TqzTreeListNode* Node) override;
  void EndReadNode(TqzTreeListNode* Node) override;
  int ReadNodeLevel() const { return fReadNodeLevel; }
  // The row of the record being inserted in load-all mode; nullptr when none.
  TqzTreeListNode* InsertNode() const { return fInsertNode; }
  // Ctrl+Del deletes the focused record, Ins inserts one, as the grid allows;
  // true when the key was taken (and cleared).
  bool HandleRecordKey(Word& Key, TShiftState Shift);

  // While set, the dataset's moves do not move the focus (the report links
  // set it while they walk the records).
  bool RecordFollowingLocked() const { return fLockRecordFollowing; }
  void SetRecordFollowingLocked(bool Value) { fLockRecordFollowing = Value; }

  // Answers to the tree list's queries.
  TqzTreeListNode* CreateNode() override;
  void AssignEditValue(TqzTreeListNode* Node, int VisibleColumn, TqzInplaceEdit* Editor, Variant& Value) override;
  Variant GetNodeVariant(const TqzTreeListNode* Node, int Column) override;
  void GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) override;
  void SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) override;
  void SetNodeVariant(TqzTreeListNode* Node, int Column, const Variant& Value) override;
  void GetNodeSortValue(TqzTreeListNode* Node, int Column, Variant& Value) override;
  TAlignment GetCellAlignment(const TqzTreeListNode* Node, int Column) override;
  void DeleteColumnValues(TqzTreeListNode*, int) override {}
  int CompareNodes(const TqzTreeListNode* Node1, const TqzTreeListNode* Node2) override;
  bool CanMultiSort(int Column) override { return !fSortingGroups && TCustomqzTreeListControl::CanMultiSort(Column); }
  void DoEditing(TqzTreeListNode* Node, bool& Allow) override;
  int GetIndicatorKind(const TqzTreeListNode* Node, bool Selected) override;
  void ClearSortedColumns() override;
  void PrepareColumnSort(TqzTreeListColumn* Column) override;
  void ColumnSortChanged(TqzTreeListColumn* Column) override;
  void RefreshSorting() override;
  void RemoveColumn(TqzTreeListColumn* Column) override;
  void ColumnChanged(TqzTreeListColumn* Column) override;
  // A grouped column is stored as it shows ungrouped, so that a restored
  // layout shows it again; restored into a grouped column, the stored
  // visibility waits until the column leaves its group.
  void LoadColumnLayout(TqzRegIniWrapper* Storage, const String& Key, TqzTreeListColumn* Column) override;
  void SaveColumnLayout(TqzRegIniWrapper* Storage, const String& Key, TqzTreeListColumn* Column) override;
  void DoChangeNode(TqzTreeListNode* OldNode, TqzTreeListNode* Node) override;
  bool IsExistFooterCell(int Column) override;
  void GetVertScrollInfo(int& Min, int& Max, int& Position, int& Page, UINT& Mask) override;
  // Records of the window in grid mode: the rows the client area holds.
  int WindowRecordCount();
  // Level -1 is the footer panel (the summary over every record); a level
  // of 0 or more is the n-th row footer under the node: the summary over the
  // records of the group that footer closes.
  void GetFooterCellText(const TqzTreeListNode* Node, int Column, int Level, String& Text) override;

  // The preview under each record: the text of the field PreviewFieldName
  // (a memo's own text); empty for group rows and without that field.
  const String& PreviewFieldName() const { return fPreviewFieldName; }
  void SetPreviewFieldName(const String& Value);
  void GetPreviewText(const TqzTreeListNode* Node, String& Text) override;
  // Row footers close the groups: a grouped level has a footer while some
  // column has a summary, and such a column has a cell in it.
  bool IsLevelFooter(int Level) override;
  bool IsExistRowFooterCell(const TqzTreeListNode* Node, int Column, int FooterIndex) override;
  // The summary of a column over the records below a node (a group row);
  // Null when the column has none or nothing to sum.
  Variant GetGroupSummaryValue(TqzDBTreeListColumn* Column, const TqzTreeListNode* GroupNode);
  // A summary value as its column's format shows it.
  static String FormatSummary(const TqzDBTreeListColumn* Column, const Variant& Value);

  // Writes into a field of the node's record and posts. A value the field
  // refuses, or a post the database refuses, raises and leaves the record in
  // its edit state with what was written.
  void PostFieldText(TqzTreeListNode* Node, TField* Field, const String& Text);
  void PostFieldValue(TqzTreeListNode* Node, TField* Field, const Variant& Value);

  // The new-item row (ShowNewItemRow) shows the record the grid appends
  // when the user types into it (inserts, where only inserting is allowed):
  // leaving the row posts the record when something was typed and cancels it
  // otherwise; Escape outside the editor cancels it.
  void GetNewItemRowText(int Column, String& Text) override;
  bool NewItemRowHasValues() override { return fNewItemRecord; }
  void BeginNewItemRowEdit(bool& Allow) override;
  void ActivateNewItemRow() override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  // The record of the new-item row is being typed.
  bool NewItemRecord() const { return fNewItemRecord; }

  // Grid mode sorts and filters through the dataset: the sorted columns
  // become its control order, the filter's conditions an expression of its
  // filter language; nothing is loaded into nodes. A key the dataset cannot
  // order by loses its column's sort mark.
  void ApplyDataSetOrder();
  void ApplyDataSetFilter();
  // The filter's conditions in the dataset's filter language (conditions on
  // fields the dataset lacks are left out); empty when none applies.
  String DataSetFilterText() const;

  // The filter of the loaded records.
  TqzDBGridFilter* Filter() const { return fFilter.get(); }
  void SetFilter(const TqzDBGridFilter* Value) { fFilter->Assign(Value); }
  bool IsFilterActive() override { return fFilter->IsFiltering(); }
  bool HasFilterCriteria() override { return fFilter->IsFiltering(); }
  void GetFilterText(String& Text) override { Text = fFilter->Criteria()->Text(); }
  void ClearFilter() override { fFilter->Criteria()->Clear(); }
  int GetHeaderButtonState(int Column) override;
  // The filter drop-down of a column's header: a list of "(All)", the
  // distinct values of the column's field over every record in their order,
  // and "(Blanks)" when a record holds none. Choosing an entry sets the
  // column's condition ("(All)" removes it) and closes the list.
  void DropDownHeaderButton(int Column) override;
  TListBox* FilterDropDown() const { return fFilterList; }
  int FilterDropDownColumn() const { return fFilterColumn; }
  // What a click on the entry of the open list does.
  void SelectFilterValue(int Index);
  void CloseFilterDropDown();
  // The distinct values of a field over every record and their texts.
  void GetFilterValues(TField* Field, std::vector<Variant>& Values, std::vector<String>& Texts);

  // Summaries over all records: the footer value of a column (Null when the
  // column has none or nothing to sum) and its formatted text.
  // Computed once until the records, the filter or the column's summary
  // change: in grid mode a summary walks every record of the dataset.
  Variant GetSummaryValue(TqzDBTreeListColumn* Column);
  void ClearSummaryCache() { fSummaryCache.clear(); }
  String GetSummaryText(TqzDBTreeListColumn* Column);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Data link events.
  virtual void LinkActiveChanged();
  virtual void LinkDataSetChanged();
  virtual void LinkDataSetScrolled(int Distance);
  virtual void LinkRecordChanged(TField* Field);
  virtual void LinkEditingChanged();
  void LoadAll();
  void UpdateWindow();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void NewItemRowActiveChanged() override;
  void WndProc(TMessage& Message) override;
  // Grid mode: a vertical scroll-bar action moves the dataset.
  void ScrollDataSet(int Code, int Position);
  virtual bool CanDeleteRecord() { return true; }
  // Whether Ctrl+Del asks before it deletes the record.
  virtual bool ConfirmDeleteRecord() { return false; }
  virtual bool CanInsertRecord() { return true; }
  virtual bool CanAppendRecord() { return true; }
  void Resize() override;
  void ReadRecordInto(TqzDBTreeListNode* Node);
  // The nodes of the records read so far get their group rows.
  void BuildGroups();
  // InRecordOrder: the records were just loaded in the dataset's order.
  void SortRecordsInGroups(bool InRecordOrder);
  // The grouped look: outlook rows with buttons while groups are shown, the
  // grid's own settings otherwise.
  void UpdateGroupLook();
  virtual void GroupingChanged();
  // The grouped columns leave their levels, shown again as they were.
  void ReleaseGroupColumns();
  bool IsOutOfGroup(const TqzDBTreeListNode* Node) const;
  void FollowRecord();
  String KeyOf(TqzDBTreeListNode* Node) const;

 private:
  class TDBTreeListDataLink;
  friend class TDBTreeListDataLink;
  friend class TqzDBTreeListColumn;
  std::unique_ptr<TDBTreeListDataLink> fDataLink;
  String fKeyField;
  bool fLoadAllRecords = true;
  bool fLockRecordFollowing = false;
  int fMovingDataSet = 0;
  int fLoading = 0;
  int fReadNodeLevel = 0;
  int fSavedActiveRecord = 0;
  bool fSuppressSortRefresh = false;
  std::vector<TqzDBTreeListColumn*> fGroupColumns;
  bool fSortingGroups = false;
  bool fGroupLookApplied = false;
  TqzTreeListPaintStyle fSavedPaintStyle = psStandard;
  bool fSavedShowRoot = false, fSavedShowButtons = false;
  // The group key of a record node at a level: its grouped field's text.
  String GroupKeyOf(const TqzDBTreeListNode* Node, int Level) const;
  std::unordered_map<String, TqzDBTreeListNode*> fNodeByKey;
  // The field of each column index, looked up once per layout of the
  // dataset and of the columns.
  mutable std::vector<TField*> fColumnFields;
  mutable bool fColumnFieldsValid = false;
  // Memo fields whose own text is read (a memo column or the preview shows
  // it), by column and by field index, and those the last load read.
  mutable std::vector<bool> fMemoTextColumns, fMemoTextFields;
  std::vector<bool> fLoadedMemoTextFields;
  void EnsureColumnFields() const;
  bool IsMemoTextField(int FieldIndex) const;
  bool IsMemoTextColumn(int Column) const;
  // The text of a column's field in the current record.
  String ColumnTextOf(int Column, TField* Field) const;
  // The text of a field in a loaded record: its display text, or a memo's own text.
  static String LoadedTextOf(const TqzDBTreeListNode* Record, const TField* Field, bool MemoText);
  // Loads again when a memo field's own text is now shown that the loaded records lack.
  void RefreshMemoTexts();
  String fPreviewFieldName;
  // The records below a node, in tree order.
  static void CollectRecords(const TqzTreeListNode* Node, std::vector<const TqzDBTreeListNode*>& Records);
  std::unique_ptr<TqzDBGridFilter> fFilter = std::make_unique<TqzDBGridFilter>();
  int fLoadedRecordCount = 0;
  std::unordered_map<const TqzDBTreeListColumn*, Variant> fSummaryCache;
  Variant ComputeSummaryValue(TqzDBTreeListColumn* Column);
  // Load-all mode: the row of the record being inserted, shown from the
  // dataset's fields until the record is posted or cancelled.
  TqzDBTreeListNode* fInsertNode = nullptr;
  void DropInsertNode();  // records walked by the last load, filtered out or not
  // The dataset whose control order and filter the grid set, so that they
  // go when the grid lets go of it.
  TDataSet* fControlledDataSet = nullptr;
  void ReleaseControlledDataSet();
  bool fNewItemRecord = false;
  // While the editor of the new-item row reads or writes, the focused node
  // stands for the record being typed.
  int fNewItemRowCell = 0;
  bool ReadsCurrentRecord(const TqzTreeListNode* Node) const {
    return Node && (Node == fInsertNode || (fNewItemRowCell > 0 && Node == FocusedNode()));
  }
  bool CanStartNewItemRecord();
  void EndNewItemRecord();
  void FilterChanged(TObject* Sender);
  TListBox* fFilterList = nullptr;  // owned by the control, made on first drop-down
  int fFilterColumn = -1;
  std::vector<Variant> fFilterValues;  // the values of the list's entries after "(All)"
  void FilterListClick(TObject* Sender);
  void FilterListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FilterListExit(TObject* Sender);
  void WriteField(TqzTreeListNode* Node, const std::function<void()>& Assign);
};
