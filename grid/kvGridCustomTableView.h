// The base of the views that show records as rows of cells, one cell per
// item: the grid data controller every grid view keeps its values in, the
// records of a view's rows and the view data that makes them, the changes of
// data, records and focus, the hit tests of the filter box and the records,
// the binding of an item to its field, the items themselves (caption, width,
// visibility, position, sorting, grouping, filtering, editor properties), the
// view's option objects, the filtering options with the filter history, an
// item's filter value list with its recent values and the date ranges items
// filter and group dates by, and the view that holds the items, reacts to its
// data controller and decides how selected cells are drawn.
//
// The code lives in files by family: kvGridCustomTableView.cpp (the data
// controller, the data binding and the changes), kvGridRecords.cpp and
// kvGridTableViewData.cpp (records and view data), kvGridTableLikeView.cpp (the view),
// kvGridTableItems.cpp (the items), kvGridTableOptions.cpp (the option
// objects), kvGridViewFiltering.cpp (filtering and filter history),
// kvGridFilterValueList.cpp (value lists) and kvGridDateRanges.cpp (date ranges).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "data/kvData.h"
#include "data/kvDataStorage.h"
#include "data/kvFilter.h"
#include "editors/kvEdit.h"
#include "editors/more/kvFilterControl.h"
#include "editors/more/kvNavigator.h"
#include "foundation/kvClasses.h"
#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridTableLikeController.h"
#include "platform/rtl/Classes.h"

class TkvCustomGridTableItem;
class TkvCustomGridTableView;
class TkvCustomGridRecord;
class TkvGridTableDataCellViewInfo;
class TkvGridDateRanges;
class TkvCustomEdit;
class TkvGridItemDataBinding;
class TkvGridFilterMRUValueItems;
class TkvGridFilterValueList;
// Positions in a value list.
using TkvGridIndexes = std::vector<int>;

// The data controller of a grid view: owned by the view, locked with it,
// creating the views of detail levels, storing its records in the form file.
class TkvGridDataController : public TkvDataController {
  DECLARE_CLASS(TkvGridDataController, TkvDataController)
 public:
  explicit TkvGridDataController(TComponent* AOwner);
  ~TkvGridDataController() override;

  TkvCustomGridView* GetGridView() const;
  // The owner as a table-like view; nil for another kind of view.
  TkvCustomGridTableView* GetTableView() const;
  // Copies another controller's records.
  void AssignData(TkvCustomDataController* AController);
  // The class an item's data binding is made of.
  TMetaClass const* GetItemDataBindingClass() const;
  // Grid mode: a buffered provider holds only the records the view's layout
  // needs (the view info's grid-mode buffer count). The view's controller
  // asks for it to follow the layout after the rows' height changed; no
  // provider here buffers, so nothing is done.
  virtual void SyncGridModeBuffer() {}
  // The scrolling a buffered provider may do for the view's controller,
  // which asks these first. Each declines here (False, or -1 for the
  // position and the count): the controller then scrolls its records itself.
  virtual bool GridModeScrollPage(bool ADown) { (void)ADown; return false; }
  virtual bool GridModeScrollRecords(bool ADown, int ACount) { (void)ADown; (void)ACount; return false; }
  virtual int GetGridModeScrollBarPos() const { return -1; }
  virtual int GetGridModeScrollBarRecordCount() const { return -1; }
  virtual bool SetGridModeScrollBarPos(int AValue) { (void)AValue; return false; }
  // The class of the defaults a data binding gives its item's editor properties.
  TMetaClass const* GetItemDefaultValuesProviderClass() const;
  // The navigator's questions: the view's controller answers, the
  // controller's own first and last row with a buffered provider.
  bool IsAtFirstRow() const;
  bool IsAtLastRow() const;

  // The relation index of the first visible child level of the view's level; -1: none.
  int GetDefaultActiveRelationIndex() const override;
  // The relation's detail level makes the detail view.
  TObject* CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) override;
  TkvCustomDataController* GetLinkObjectDataController(TObject* ALinkObject) const override;
  // The view data's engine.
  TkvSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const override;
  // The view's lock goes around the controller's.
  void BeginUpdateAll() override;
  void EndUpdateAll() override;
  // Applies the records read from the form once everything is loaded.
  void Loaded() override;
  // The fields follow the view's items: the item at an index, its ID.
  TObject* GetItem(int Index) const override;
  int GetItemID(const TObject* AItem) const override;
  // The view's filtering hears of every filter change.
  void FilterChanged() override;
  // The item of the field is told.
  void ItemValueTypeChanged(int AItemIndex) override;
  // The summary classes of the view, else the base's.
  TCollectionItemClass GetSummaryItemClass() const override;
  TCollectionItemClass GetSummaryGroupItemLinkClass() const override;
  // The view's OnCanSelectRecord with the row's record.
  bool CanSelectRow(int ARowIndex) override;
  // The view data's text of the value when the item's editor shows one that
  // does not depend on the focus, else the controller's own; then the item's
  // OnGetDataText may change it.
  String GetDisplayText(int ARecordIndex, int AItemIndex) const override;
  // The view puts the item into editing; AEditable: it is edited now.
  bool GetItemIsEditable(int AItemIndex, bool& AEditable) const override;
  // True for an item without editor properties, else whether their edit
  // format depends on the focus.
  bool CanModifyItem(int AItemIndex) const override;
  // The value still in the open editor goes into the editing record.
  void UpdateData() override;
  // The item's caption.
  String GetItemDisplayName(int AItemIndex) const override;
  // The item's own setting, the default for its default.
  bool GetItemSortByDisplayText(int AItemIndex, bool ADefault) const override;
  // An item that filters by the day alone is filtered, and its values are
  // listed, by the day of each record, captioned by the grouping range that
  // holds it.
  Variant GetFilterDataValue(int ARecordIndex, TkvCustomDataField* AField) const override;
  bool FiltersByStoredValues(TkvCustomDataField* AField) const override;
  String GetFilterDisplayText(int ARecordIndex, int AItemIndex) const override;
  // A field the view data compares by date ranges for the mode (sorting,
  // grouping) is compared by the ranges' values of its records, which the
  // engine's keys are read from as well.
  int CompareRecordsByField(int ARecordIndex1, int ARecordIndex2, TkvCustomDataField* AField,
                            int AMode = kvcmSorting) override;
  bool IsComparedByDerivedValue(TkvCustomDataField* AField, int AMode) override;
  Variant GetDerivedCompareValue(int ARecordIndex, TkvCustomDataField* AField, int AMode) override;

 protected:
  // "Data": a 32-bit size, then the controller's own record stream; written
  // only when there are records.
  void DefineProperties(TFiler* Filer) override;

 private:
  // A size below 0 or beyond the bytes that follow is refused with the
  // stream read error before anything is kept.
  void ReadData(TStream* AStream);
  void WriteData(TStream* AStream);

  std::unique_ptr<TMemoryStream> fLoadedData;
  // The filter a form holds waits for Loaded too: its conditions name the
  // view's items, which the form reads after the controller.
  std::unique_ptr<TMemoryStream> fLoadedFilter;
  bool fLoadedFilterActive = false;
};

// ===========================================================================
// Records, the table view data and what they ask of the view's controllers
// ===========================================================================

class TkvCustomGridRecord;
class TkvCustomGridRecordViewInfo;
class TkvCustomGridItemsCustomizationPopup;
class TkvCustomGridTableController;
class TkvCustomGridTableItem;
class TkvGridFilterMRUItemsPopup;
class TkvGridFilterPopup;
class TkvCustomGridTableView;
class TkvCustomGridTableViewData;
class TkvGridEditingController;
class TkvCustomGridTableViewInfo;

class TkvCustomGridRecordMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridRecord* Create(TkvCustomGridTableViewData* AViewData, int AIndex, const TkvRowInfo& ARowInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableViewData*, int, const TkvRowInfo&> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableViewData* data, int index, const TkvRowInfo& info) -> TkvCustomGridRecord* {
        return new C(data, index, info);
      };
  }

 private:
  TkvCustomGridRecord* (*fCreate)(TkvCustomGridTableViewData*, int, const TkvRowInfo&) = nullptr;
};
using TkvCustomGridRecordClass = const TkvCustomGridRecordMeta*;

// One row of a table-like view: a data row, a group row, a master row or the
// new item row. It keeps only the row's position; values and texts are the
// data controller's. The base is a plain record that cannot be expanded.
class TkvCustomGridRecord : public TObject {
  DECLARE_CLASS_META(TkvCustomGridRecord, TObject, TkvCustomGridRecordMeta)
 public:
  TkvCustomGridRecord(TkvCustomGridTableViewData* AViewData, int AIndex, const TkvRowInfo& ARowInfo);
  // The view info that shows the record forgets it.
  ~TkvCustomGridRecord() override;

  // The record's index in the view data (its row); -1 for the new item record.
  int Index() const { return fIndex; }
  TkvCustomGridTableViewData* ViewData() const { return fViewData; }
  const TkvRowInfo& RowInfo() const { return fRowInfo; }
  int Level() const { return fRowInfo.Level; }
  // The data controller's record.
  int RecordIndex() const { return fRowInfo.RecordIndex; }
  // Nil while the record is not on screen.
  TkvCustomGridRecordViewInfo* ViewInfo() const { return fViewInfo; }
  bool HasViewInfo() const { return fViewInfo != nullptr; }
  // By the record view info that shows the record.
  void SetViewInfo(TkvCustomGridRecordViewInfo* Value) { fViewInfo = Value; }

  virtual void RefreshRecordInfo();
  virtual void DoCollapse(bool ARecurse) { (void)ARecurse; }
  virtual void DoExpand(bool ARecurse) { (void)ARecurse; }
  virtual bool GetExpandable() { return false; }
  virtual bool GetExpanded() { return false; }
  virtual bool HasCells() { return false; }
  virtual bool IsData() { return true; }
  virtual bool IsFirst() { return fIndex == 0; }
  virtual bool IsLast();
  virtual bool IsGroup() { return false; }
  // The master record for a top-level record of a detail view; nil for one
  // of a top view; else the nearest earlier record of a lower level.
  virtual TkvCustomGridRecord* GetParentRecord();
  virtual bool GetSelected();
  virtual bool IsVisible();
  // Only with multi-selection, apart from the new item record, which it focuses.
  virtual void SetSelected(bool Value);
  virtual void GetDisplayText(int AItemIndex, String& AText);
  virtual int GetValueCount();
  virtual void GetValue(int AItemIndex, Variant& AValue);
  virtual void SetDisplayText(int AItemIndex, const String& AText);
  virtual void SetValue(int AItemIndex, const Variant& AValue);
  virtual TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() = 0;
  // The class of the record view info that shows the record.
  virtual TClass GetViewInfoClass() = 0;
  virtual bool CanFocus();
  virtual bool CanFocusCells();
  virtual TkvCustomGridRecord* FirstFocusableChild() { return nullptr; }
  virtual TkvCustomGridRecord* LastFocusableChild(bool ARecursive) {
    (void)ARecursive;
    return nullptr;
  }
  // Posts a repaint of the record, or of AItem's cell in it.
  virtual void Invalidate(TkvCustomGridTableItem* AItem = nullptr);
  // Enter, Shift+Enter, F2 and the input method's key start editing the
  // focused item; "+" and "-" of the number pad expand and collapse.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  // Backspace, Ctrl+V, Ctrl+X and every printable character start editing
  // the focused item with the character.
  virtual void KeyPress(WideChar& Key);

  TkvCustomGridTableController* GetController() const;
  TkvCustomDataController* GetDataController() const;
  TkvCustomGridView* GetGridView() const;
  bool IsFocused() const;
  bool IsNewItemRecord() const;
  bool IsEditing() const;
  bool IsDragTarget() const;
  // 0 <= RecordIndex < the data controller's record count.
  bool IsValid() const;
  void SetExpanded(bool Value);
  void Expand(bool ARecurse);
  void Collapse(bool ARecurse);
  // False takes the focus away only from the focused record.
  void SetFocused(bool Value);
  void MakeVisible();
  // How many nested levels end with this record, counted from its own.
  int GetExpandedLevelCount();
  bool IsLastOfLevel(int ALevelOffset);
  // The controller's entry for a character: the one that follows a "+" or
  // "-" a record handled in KeyDown is swallowed. The expansion rebuilds the
  // records, so the record that handled the key is gone by then: the view
  // data remembers it.
  void HandleKeyPress(WideChar& Key);

 protected:
  // The view data's new item record re-reads it here too.
  void SetRowInfo(const TkvRowInfo& Value) { fRowInfo = Value; }

 private:
  int fIndex;
  TkvCustomGridTableViewData* fViewData;
  TkvCustomGridRecordViewInfo* fViewInfo = nullptr;
  TkvRowInfo fRowInfo;
};

// Whether a character typed on a record starts editing with it: Backspace,
// Ctrl+V, Ctrl+X and every printable character (not the other control
// characters of either range, nor Delete).
bool IsRecordEditingChar(WideChar AKey);

// The view data of a table-like view: the data controller's rows as record
// objects, each made when first asked for and freed at the next rebuild; the
// new item record apart from them, and the record being edited. Nothing
// may keep a record across a data change.
class TkvCustomGridTableViewData : public TkvCustomGridViewData {
  DECLARE_CLASS(TkvCustomGridTableViewData, TkvCustomGridViewData)
 public:
  // Record kinds of GetRecordOfKind: an ordinary row by its index, the new
  // item record; descendants add their own from 2 on.
  enum : int { rkRow = 0, rkNewItem = 1 };

  explicit TkvCustomGridTableViewData(TkvCustomGridView* AGridView);
  // Frees the new item record and every record object.
  ~TkvCustomGridTableViewData() override;

  int RecordCount() const { return fRecordCount; }
  // Made on first use.
  TkvCustomGridRecord* GetRecord(int AIndex);
  // Nil when not made yet.
  TkvCustomGridRecord* GetStoredRecord(int AIndex) const;
  // Nil outside 0 .. RecordCount - 1; nothing is made then.
  TkvCustomGridRecord* GetRecordChecked(int AIndex);
  bool IsIndexValid(int AIndex) const { return AIndex >= 0 && AIndex < fRecordCount; }
  TkvCustomGridRecord* EditingRecord() const { return fEditingRecord; }
  // Exists exactly while HasNewItemRow.
  TkvCustomGridRecord* NewItemRecord() const { return fNewItemRecord.get(); }
  // The table-like view.
  TkvCustomGridView* GetRecordsView() const override { return GridView(); }

  virtual TkvCustomGridRecord* GetRecordOfKind(int AKind, int AIndex);
  virtual TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo& ARecordInfo) = 0;
  // -1 for a record of no kind this view data knows.
  virtual int GetKindOfRecord(TkvCustomGridRecord* ARecord);
  virtual TkvCustomGridRecordClass NewItemRowClass() { return nullptr; }
  virtual void CollapseAll(bool ARecurse);
  virtual void ExpandAll(bool ARecurse);
  // ACount empty entries after a data change; the view resizes.
  virtual void RebuildRecords(int ACount);
  virtual bool HasNewItemRow() { return false; }

  // The display text of a record's value in an item, through the properties
  // the item uses for the record; for grouping, of the value's date range.
  // False (no text) when that display depends on the focus and it is not for
  // grouping: the data controller's own text stands then.
  virtual bool GetItemDisplayText(int ARecordIndex, int AItemIndex, int AKind, bool AForGrouping, String& AText);
  // Both values as date-range values (AMode as their kind), compared.
  virtual int CompareDateRangeValues(TkvCustomDataField* AField, const Variant& AValue1, int AMode,
                                     const Variant& AValue2);
  virtual void GetDateRangeDisplayText(int ARecordIndex, int AItemIndex, String& AText, int AKind);
  // Null stays Null; a date-range kind above 1 takes the day; otherwise the
  // date of the range that holds the value (its group value for kind 1, its
  // sort value for kind 0), or the day itself outside every range.
  virtual void GetDateRangeValue(TkvCustomGridTableItem* AItem, const Variant& AValue, Variant& AResult, int AKind);
  // Kind 1: the item groups by date ranges; kind 2: it filters by the day
  // alone (a date-time item, with time ignored by the view and the item).
  virtual bool IsItemDateRangesUsed(TkvCustomGridTableItem* AItem, int AKind);
  // Only a field of an item that groups by date ranges, for modes 0 and 1.
  virtual bool IsFieldComparedByDateRanges(TkvCustomDataField* AField, int AMode);

  // The record object that shows a data controller record; while the view
  // is locked or the rows are being rebuilt, only among those already made.
  TkvCustomGridRecord* FindRecordByRecordIndex(int ARecordIndex);
  // Adds a condition of AItem to AList (nil: the root), with AReplace after
  // taking every condition of the item out of the filter; an empty text
  // becomes the value's text.
  void AddItemFilterCondition(TkvFilterCriteriaItemList* AList, TkvCustomGridTableItem* AItem, bool AReplace,
                              CriteriaOperator AOperator, const String& ADisplayText, const Variant& AValue);
  // A filter list on the data controller's filter; the caller frees it.
  TkvGridFilterValueList* CreateFilterValueList();
  TkvCustomGridRecord* GetEditingRecordFromController();
  void UpdateEditingRecord();
  // Every record made re-reads its row.
  void RefreshRecords();
  void CreateNewItemRecord();
  void DestroyNewItemRecord();
  void RecreateNewItemRecord();
  void CheckNewItemRecord();
  void DestroyRecordObjects();
  // Set when a record expanded or collapsed on "+" or "-", until the
  // character of that key arrives.
  bool KeyExpansion() const { return fKeyExpansion; }
  void SetKeyExpansion(bool Value) { fKeyExpansion = Value; }

 protected:
  virtual TkvCustomGridRecord* CreateRecord(int AIndex);

 private:
  // The entries of the record list in pages made as records are asked for,
  // so that a million rows cost a page table, not a million pointers.
  static constexpr int kPageBits = 8;
  using TRecordPage = std::array<std::unique_ptr<TkvCustomGridRecord>, std::size_t{1} << kPageBits>;
  std::unique_ptr<TkvCustomGridRecord>* StoredEntry(int AIndex) const;

  TkvCustomGridRecord* fEditingRecord = nullptr;
  bool fKeyExpansion = false;
  std::unique_ptr<TkvCustomGridRecord> fNewItemRecord;
  std::vector<std::unique_ptr<TRecordPage>> fPages;
  int fRecordCount = 0;
};

class TkvCustomGridRecordsViewInfo;
class TkvCustomGridRecordViewInfo;

class TkvCustomGridRecordViewInfoMeta : public TkvCustomGridViewCellViewInfoMeta {
 public:
  using TkvCustomGridViewCellViewInfoMeta::TkvCustomGridViewCellViewInfoMeta;
  // The virtual constructor.
  TkvCustomGridRecordViewInfo* Create(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                      TkvCustomGridRecord* ARecord) const;

  template <class C>
  void BindFactory() {
    TkvCustomGridViewCellViewInfoMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridRecordsViewInfo*, TkvCustomGridRecord*> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridRecordsViewInfo* info, TkvCustomGridRecord* record) -> TkvCustomGridRecordViewInfo* {
        return new C(info, record);
      };
  }

 private:
  TkvCustomGridRecordViewInfo* (*fCreate)(TkvCustomGridRecordsViewInfo*, TkvCustomGridRecord*) = nullptr;
};

// The view info of one record on screen: it registers with its record when
// the record has none, keeps its height in the view info cache, answers hit
// tests for the record and its expand button and focuses the record on a
// press. A descendant lays out the record's cells.
class TkvCustomGridRecordViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS_META(TkvCustomGridRecordViewInfo, TkvCustomGridViewCellViewInfo, TkvCustomGridRecordViewInfoMeta)
 public:
  TkvCustomGridRecordViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo, TkvCustomGridRecord* ARecord);
  // Outside a records view info (a record's repaint alone).
  TkvCustomGridRecordViewInfo(TkvCustomGridViewInfo* AGridViewInfo, TkvCustomGridRecord* ARecord);
  // The record forgets it.
  ~TkvCustomGridRecordViewInfo() override;

  // Nil once the record has been freed.
  TkvCustomGridRecord* GridRecord() const { return fRecord; }
  // By a record that goes first.
  void RecordDestroyed() { fRecord = nullptr; }
  TkvCustomGridRecordsViewInfo* RecordsViewInfo() const { return fRecordsViewInfo; }
  // The position in the records view info's list; -1 outside one.
  int Index() const { return fIndex; }
  void SetIndex(int AValue) { fIndex = AValue; }
  const TRect& ExpandButtonBounds() const { return fExpandButtonBounds; }
  // The record's state, read once per calculation.
  bool Expanded();
  bool Selected();
  // The bounds of AItem's cell; the record's own for nil.
  virtual void GetItemCellBounds(TkvCustomGridTableItem* AItem, TRect& R) {
    (void)AItem;
    R = Bounds();
  }
  // The record's row shows ADetail (a master row's details).
  virtual bool ShowsDetail(TkvCustomGridView* ADetail) {
    (void)ADetail;
    return false;
  }

  TkvCanvas* GetCanvas() override;
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  // Cached per record in the view info cache.
  int GetHeight() override;
  bool GetVisible() override;
  bool ShowsFocusRect() override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  // The view's background.
  void GetViewParams(TkvViewParams& AParams) override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;

  // The view's selection drawing.
  virtual bool IsSelected();
  virtual bool HasExpandButton() { return true; }
  virtual bool IsAutoHeight() { return false; }
  virtual void GetBackgroundBounds(TRect& R) { R = Bounds(); }
  virtual void GetCellsAreaBounds(TRect& R) { R = Bounds(); }
  virtual void GetExpandButtonBounds(TRect& R) { R = TRect(); }
  virtual void GetFocusRectBounds(TRect& R) { R = Bounds(); }
  virtual bool HideFocusRectOnExit();
  virtual bool IsRecordSelectionHit(TkvCustomGridHitTest* AHitTest);
  // A double click answers True at once; else the record is focused and the
  // answer is whether the view still exists.
  virtual bool FocusRecordOnPress(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  virtual bool ProcessDialogChar(Word ACharCode) { (void)ACharCode; return false; }

 private:
  TkvCustomGridRecord* fRecord;
  TkvCustomGridRecordsViewInfo* fRecordsViewInfo = nullptr;
  int fIndex = -1;
  TRect fExpandButtonBounds;
  bool fExpanded = false;
  bool fExpandedValid = false;
  bool fSelected = false;
  bool fSelectedValid = false;
};

class TkvGridEditingControllerMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvGridEditingController* Create(TkvCustomGridTableController* AController) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableController*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableController* c) -> TkvGridEditingController* { return new C(c); };
  }

 private:
  TkvGridEditingController* (*fCreate)(TkvCustomGridTableController*) = nullptr;
};
using TkvGridEditingControllerClass = const TkvGridEditingControllerMeta*;

// The controller of every table-like view: the focused record and item, the
// top record and scrolling, moving the focus by keys, Tab and Enter, leaving
// the grid, selecting by keys and mouse, incremental search, pull focusing,
// dragging over the records, inserting and deleting records, and the
// editing controller, which it owns. Every entry point (keys, mouse, timers)
// holds a liveness link on the view: a handler that frees the view ends the
// call with nothing of the view touched.
class TkvCustomGridTableController : public TkvCustomGridController {
  DECLARE_CLASS(TkvCustomGridTableController, TkvCustomGridController)
 public:
  explicit TkvCustomGridTableController(TkvCustomGridView* AGridView);
  ~TkvCustomGridTableController() override;

  TkvCustomGridTableView* TableView() const;
  bool IsIncSearching() const;
  String IncSearchText() const;
  Byte DragScrollDirection() const { return fDragScrollDirection; }
  TkvTimer* DragScrollTimer() const { return fDragScrollTimer.get(); }
  TkvTimer* PullFocusingScrollTimer() const { return fPullFocusingScrollTimer.get(); }
  // The left button is held on a record with PullFocusing on.
  bool PullFocusingActive() const { return fPullFocusing; }
  // While set, focusing a record also shows it and gives the view the focus.
  bool FocusRecordFlag() const { return fFocusRecord; }
  void SetFocusRecordFlag(bool Value) { fFocusRecord = Value; }
  // A press on a selected record postponed its unselecting to the release.
  bool PostponedUnselect() const { return fPostponedUnselect; }
  void MakeFocusedRecordVisible();
  // Filled by the table view's controller; nothing here.
  virtual void MakeItemVisible(TkvCustomGridTableItem* AItem) { (void)AItem; }
  void MakeFocusedItemVisible() { MakeItemVisible(fFocusedItem); }

  // Moving the focus.
  bool FocusNextRecord(int AFocusedRowIndex, bool AGoForward, bool AGoIntoDetail, bool AGoOutOfDetail,
                       bool AGoOnCycle);
  bool FocusRecordAndSelect(int AFocusedRowIndex, bool AGoForward, bool AGoIntoDetail, bool AGoOutOfDetail,
                            bool AGoOnCycle, bool ASelect);
  void FocusRecordByIndexAndSelect(int AIndex, bool ASelect);
  bool FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoToNextRecordOnCycle, bool AGoOnCycle);
  bool FocusNextCell(bool AGoForward, bool AProcessCellsOnly = false, bool AAllowCellsCycle = true);
  bool FocusFirstItem();
  void GoToFirst(bool ASelect);
  void GoToLast(bool AGoIntoDetail, bool ASelect);
  void GoToNext(bool AGoIntoDetail, bool ASelect);
  void GoToPrev(bool AGoIntoDetail, bool ASelect);
  bool IsAtFirstRecord();
  bool IsAtLastRecord();
  // The next record of the view data that can be focused; -1: none.
  int FindNextRecord(int AStart, bool AGoForward, bool AGoOnCycle, bool& ACycled);
  // Posts the move to the next (previous) control of the form when the grid
  // counts as focused.
  void LeaveGrid(bool AGoForward);

  // Scrolling.
  void SetTopRecordIndex(int AValue);
  void SetTopRecordIndexChecked(int AValue);
  void ScrollPageDown();
  void ScrollPageUp();
  // The data controller's grid-mode interface while its provider buffers;
  // nil otherwise.
  TkvGridDataController* GridModeDataController() const;
  // True when the grid-mode interface scrolled the page.
  bool GridModeScrollsPage(bool ADown);

  // The incremental search; an empty text ends it.
  void SetIncSearchText(const String& AText);
  void ToggleFocusedRecordSelection();

  // Overrides of the base controller.
  bool ClickFocusesAt(Integer X, Integer Y) override;
  void DoCheckCoordinates() override;
  void DetailFocused(TkvCustomGridView* ADetailView) override;
  void DoExit() override;
  void FocusLost() override;
  void CancelMode() override;
  void EndDragAndDrop(bool Accepted) override;
  void BeforeStartDrag() override;
  bool StartDragAllowed(Integer X, Integer Y) override;
  void StartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void EndDrag(TObject* Target, Integer X, Integer Y) override;
  bool SuppliesDragImage() override { return true; }
  void GetDragImageSize(TPoint& P) override;
  void PaintDragImageOf(TkvCanvas* ACanvas, const TRect& R) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool ProcessDetailDialogChar(TkvCustomGridView* ADetailView, Word ACharCode) override;
  bool ProcessDialogChar(Word ACharCode) override;
  // The base, then the selection.
  void ControlFocusChanged() override;
  // Every record shows.
  bool IsContentFullyVisible() override;
  // An item: the pattern view's item of the same ID.
  TPersistent* GetDesignObject(TPersistent* APersistent) override;
  // A grid operation (moving, sizing) takes the edit control off first.
  void BeforeStartDragAndDrop() override;

  // The controller's own virtual operations.
  // Around a layout that moves the records without calculating them anew
  // (scrolling): the edit control follows its cell.
  virtual void ViewInfoCalculating();
  virtual void ViewInfoCalculated();
  virtual bool CanAppend();
  virtual bool CanDelete(bool ACheckOptions);
  virtual bool CanEdit();
  virtual bool CanInsert(bool ACheckOptions);
  virtual void CheckTopRecordIndex(int& AIndex);
  virtual void FocusedItemChanged(TkvCustomGridTableItem* APrevItem);
  virtual bool IsRecordsScrollHorizontal() { return false; }
  virtual int GetMaxTopRecordIndex();
  virtual int GetBufferedRecordsBefore();
  virtual int GetBufferedRecordsAfter();
  virtual int GetScrollBarPos();
  virtual int GetScrollBarRecordCount();
  // Records shown from AFirstIndex on in the direction, at least one.
  virtual int GetPageRecordCount(int AFirstIndex, bool ADown);
  virtual void SetScrollBarPos(int AValue);
  virtual bool CanMultiSelect(bool ACheckFocusedView);
  virtual bool IsRecordSelectionHit(TkvCustomGridHitTest* AHitTest);
  virtual bool IsKeyForMultiSelect(Word Key, TShiftState Shift, bool AFocusedRecordChanged);
  virtual void DoNormalSelection();
  virtual void SelectFocusedRange(bool AReplace);
  virtual void SelectFocusedRecordOnly();
  virtual void CancelPostponedUnselect();
  virtual void InvalidateSelection();
  virtual bool IsMultiSelectKey(Word Key, TShiftState Shift, bool AFocusedRecordChanged);
  virtual void MultiSelectKeyDown(Word& Key, TShiftState Shift);
  virtual void MouseSelectionDown(TkvCustomGridHitTest* AHitTest, TShiftState Shift);
  virtual void MouseSelectionUp(TkvCustomGridHitTest* AHitTest, TShiftState Shift);
  virtual bool CanAddRangeWithCtrl() { return true; }
  virtual bool CanToggleWithCtrl() { return true; }
  // A press on a selected record may leave its unselecting to the release.
  virtual bool CanPostponeRecordSelection() { return true; }
  virtual bool CanFocusNextItem(int AFocusedItemIndex, int ANextItemIndex, bool AGoForward, bool AGoOnCycle,
                                bool AGoToNextRecordOnCycle);
  virtual void FocusNextPage(bool ASelect);
  virtual void FocusPrevPage(bool ASelect);
  virtual void ScrollPage(bool ADown);
  virtual void ScrollRecords(bool ADown, int ACount);
  virtual void PullFocusingMove(TkvCustomGridHitTest* AHitTest);
  virtual void PullFocusingScroll(Byte ADirection);
  virtual bool IsPullFocusingScrollNeeded(int X, int Y, Byte& ADirection);
  virtual void StartPullFocusing(TkvCustomGridHitTest* AHitTest);
  virtual bool IsPullFocusing();
  virtual Byte GetDragScrollDirection(int X, int Y);
  virtual int GetDragScrollInterval() { return 20; }
  // Nil unless AHitTest is on a record's expand button.
  virtual TkvCustomGridDragOpenInfo* CreateDragOpenInfo(TkvCustomGridHitTest* AHitTest);
  // A moving object tells at every move, P in the site's client
  // coordinates; the table view scrolls from it.
  virtual void CheckMovingScroll(const TPoint& P) { (void)P; }
  // The scroll timer of a kind that scrolls while items are dragged: every
  // GetScrollDelay milliseconds one DoScroll step in the direction, as
  // long as CanScroll allows it.
  virtual void DoScroll(Byte ADirection) { (void)ADirection; }
  virtual bool CanScroll(Byte ADirection) {
    (void)ADirection;
    return false;
  }
  virtual int GetScrollDelay(Byte ADirection) {
    (void)ADirection;
    return 35;
  }
  Byte ScrollDirection() const { return fScrollDirection; }
  // Only while it runs.
  TkvTimer* ScrollTimer() const { return fScrollTimer.get(); }
  // Runs the scroll timer in the direction; none, or one it cannot scroll
  // in, stops it.
  void SetScrollDirection(Byte ADirection);
  // The item a moving object drags, from the start of its drag until it finishes.
  TkvCustomGridTableItem* MovingItem() const { return fMovingItem; }
  void SetMovingItem(TkvCustomGridTableItem* AValue) { fMovingItem = AValue; }
  virtual TkvCustomGridTableItem* GetIncSearchItem();
  virtual void ProcessIncSearchKey(Word& Key, TShiftState Shift);
  virtual int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycled);
  virtual bool IsRecordFocused(TkvCustomGridRecord* ARecord) { return ARecord && ARecord == GetFocusedRecord(); }
  virtual String GetDragDropText();
  // The look of the drag image: the view's selection.
  virtual void GetDragDropTextViewParams(TkvViewParams& AParams);
  virtual void ClearSelection();
  virtual void CreateNewRecord(bool AAppend);
  // Asks first under the view's DeletingConfirmation; several records go
  // when more than one is selected or the one selected is not the focused one.
  virtual void DeleteSelection();
  virtual void SelectAll();

  // The drop-downs, made on first use from their classes, reused for every
  // opening and freed with the controller.
  TkvGridFilterPopup* GetFilterPopup();
  TkvGridFilterMRUItemsPopup* GetFilterMRUItemsPopup();
  TkvCustomGridItemsCustomizationPopup* GetItemsCustomizationPopup();
  bool HasFilterPopup() const { return fFilterPopup.Alive(); }
  bool HasFilterMRUItemsPopup() const { return fFilterMRUItemsPopup.Alive(); }
  bool HasItemsCustomizationPopup() const { return fItemsCustomizationPopup.Alive(); }
  // Whether one of the three is shown: the view counts as focused meanwhile.
  bool IsPopupShown() const;
  virtual TkvCustomGridPopupClass GetFilterPopupClass() const;
  virtual TkvCustomGridPopupClass GetFilterMRUItemsPopupClass() const;
  virtual TkvCustomGridPopupClass GetItemsCustomizationPopupClass() const;
  // Whether the filter popup was opened from a column header in the header
  // (not in the group-by box); a popup counts as a filter button's only
  // while its item and this answer match.
  bool FilterPopupFromHeader() const { return fFilterPopupFromHeader; }
  void SetFilterPopupFromHeader(bool Value) { fFilterPopupFromHeader = Value; }

  // Made on first use from GetEditingControllerClass.
  TkvGridEditingController* EditingController();
  TkvCustomGridTableViewData* TableViewData() const;
  TkvCustomGridTableItem* FocusedItem() const { return fFocusedItem; }
  TkvCustomGridRecord* DragHighlightedRecord() const { return fDragHighlightedRecord; }
  // The view data's index of the first record shown.
  int TopRecordIndex() const { return fTopRecordIndex; }
  void SetTopRecordIndexValue(int Value) { fTopRecordIndex = Value; }

  virtual TkvGridEditingControllerClass GetEditingControllerClass() const;
  // The view data's record of the focused row; nil when none is focused.
  virtual TkvCustomGridRecord* GetFocusedRecord();
  virtual bool SetFocusedItem(TkvCustomGridTableItem* AItem);
  virtual void MakeRecordVisible(TkvCustomGridRecord* ARecord);
  // Indexes in the view data. A row focused without a selection anchor
  // becomes the anchor; the mouse-up showing ends, and the edit control goes
  // unless it stays over every record.
  virtual void FocusedRecordChanged(int APrevRowIndex, int AFocusedRowIndex, bool ANewItemRecordFocusingChanged);

  // Nil focuses row -1.
  virtual void SetFocusedRecord(TkvCustomGridRecord* ARecord);
  // False when the record at AIndex cannot be focused or the data
  // controller refuses.
  bool SetFocusedRecordIndex(int AIndex);
  void SetDragHighlightedRecord(TkvCustomGridRecord* Value) { fDragHighlightedRecord = Value; }
  // The item whose width is being forced (sized by the user, fitted to its
  // content): automatic widths keep it as it is meanwhile.
  TkvCustomGridTableItem* ForcingWidthItem() const { return fForcingWidthItem; }
  void SetForcingWidthItem(TkvCustomGridTableItem* Value) { fForcingWidthItem = Value; }

  // Editing support. While the auto-show flag is set, ShowEditIfNeeded may
  // show the always-shown edit control; a request made while the grid is
  // locked waits for the next paint.
  bool AutoShow() const { return fAutoShow; }
  void SetAutoShow(bool Value) { fAutoShow = Value; }
  bool IsEditAutoShowPending() const { return fEditAutoShowPending; }
  void ClearEditAutoShowPending() { fEditAutoShowPending = false; }
  void RequestEditAutoShow();
  // Set while the editing controller hands Enter on to KeyDown.
  bool IsEnterForwarding() const { return fEnterForwarding; }
  void SetEnterForwarding(bool Value) { fEnterForwarding = Value; }
  // The next left release on the focused cell shows the edit control.
  bool MouseUpShowing() const { return fMouseUpShowing; }
  void SetMouseUpShowing(bool Value) { fMouseUpShowing = Value; }
  // The data cell pressed last, for its click at the release.
  TkvGridTableDataCellViewInfo* PressedCell() const { return fPressedCell; }
  void SetPressedCell(TkvGridTableDataCellViewInfo* Value) { fPressedCell = Value; }
  virtual void ShowEditIfNeeded();
  // Grid mode: with a buffered provider, the data controller follows the
  // layout a millisecond later (one request waits at a time), once the view
  // is laid out; without one nothing happens.
  void RequestGridModeBufferSync();
  bool IsGridModeBufferSyncPending() const { return fGridModeSyncPending; }
  // The keys an edit control hands back to the controller.
  virtual bool IsKeyForController(Word Key, TShiftState Shift);
  // The record is newly inserted and untouched, and CancelOnExit is on.
  virtual bool ShouldCancelOnExit();
  virtual void InvalidateFocusedRecord();

  void BeforePaint() override;
  void AfterPaint() override;
  bool MayFocus() override;
  void FocusGained(bool AFocusMaster) override;
  void BeforeFocusLost() override;
  bool HasFocusedInnerControl() override;
  void DoEnter() override;

 private:
  std::unique_ptr<TkvGridEditingController> fEditingController;
  // The view's site owns the popups too and may free them first.
  TWeakRef<TkvCustomGridPopup> fFilterPopup;
  TWeakRef<TkvCustomGridPopup> fFilterMRUItemsPopup;
  TWeakRef<TkvCustomGridPopup> fItemsCustomizationPopup;
  bool fFilterPopupFromHeader = false;
  void FreePopups();
  TkvCustomGridTableItem* fForcingWidthItem = nullptr;
  TkvCustomGridTableItem* fMovingItem = nullptr;
  TkvGridTableDataCellViewInfo* fPressedCell = nullptr;
  bool fAutoShow = true;
  bool fEditAutoShowPending = false;
  bool fEnterForwarding = false;
  bool fMouseUpShowing = false;
  TkvCustomGridTableItem* fFocusedItem = nullptr;
  TkvCustomGridRecord* fDragHighlightedRecord = nullptr;
  int fTopRecordIndex = 0;

  void EndPullFocusing();
  // Scrolls this view's records until the record of the index is on screen.
  void ScrollToRecord(int AIndex);
  void StopDragScroll();
  // The record under a drag, repainted with the one before.
  void HighlightDragRecord(TkvCustomGridRecord* Value);
  // Posts or cancels what is edited before the focus moves; True when the
  // move counts as done, or the view went.
  bool PostOrCancelBeforeMove(int& AFocusedRowIndex, bool AGoForward);
  void DragScrollTimerHandler(TObject* Sender);
  void PullFocusingTimerHandler(TObject* Sender);
  void RememberPullFocusingPos();
  void UpdateSite();
  TkvCustomGridTableViewInfo* TableViewInfo() const;
  bool fCheckingTopIndex = false;
  String fDragText;
  Byte fDragScrollDirection = kvgsdNone;
  std::unique_ptr<TkvTimer> fDragScrollTimer;
  bool fSpaceHandled = false;
  bool fFocusRecord = true;
  bool fPullFocusing = false;
  bool fPostponedUnselect = false;
  int fPostponedUnselectRow = -1;
  TkvCustomGridTableItem* fPullFocusingItem = nullptr;
  TPoint fLastPullPoint;
  Variant fPullFocusingRecordId;
  Byte fPullFocusingScrollDirection = kvgsdNone;
  std::unique_ptr<TkvTimer> fPullFocusingScrollTimer;
  void ScrollTimerHandler(TObject* Sender);
  Byte fScrollDirection = kvgsdNone;
  std::unique_ptr<TkvTimer> fScrollTimer;
  bool fGridModeSyncPending = false;
  std::unique_ptr<TkvTimer> fGridModeSyncTimer;
  void GridModeSyncTimerHandler(TObject* Sender);
};

// ---------------------------------------------------------------------------
// Changes of a table-like view's data, records and focus
// ---------------------------------------------------------------------------

// The data controller's data changed: the view's records are rebuilt at
// once, never queued.
class TkvGridDataChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TkvGridDataChange, TkvCustomGridViewChange)
 public:
  explicit TkvGridDataChange(TkvCustomGridView* AView) : TkvCustomGridViewChange(AView) {}
  void Execute() override;
  bool CanBeQueued() override { return false; }
  void GetCoverKeys(TkvGridChangeKeys& AKeys) override;
};

class TkvGridRecordChange;

class TkvGridRecordChangeMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvGridRecordChange* Create(TkvCustomGridView* AView, TkvCustomGridTableItem* AItem, int ARecordIndex,
                              TkvCustomGridRecord* ARecord) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridView*, TkvCustomGridTableItem*, int,
                                          TkvCustomGridRecord*> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridView* v, TkvCustomGridTableItem* i, int r,
                   TkvCustomGridRecord* rec) -> TkvGridRecordChange* { return new C(v, i, r, rec); };
  }

 private:
  TkvGridRecordChange* (*fCreate)(TkvCustomGridView*, TkvCustomGridTableItem*, int, TkvCustomGridRecord*) = nullptr;
};

// A repaint of one record on screen, or of one item's cell in it. Covered by
// a layout, size or data change of its view; equal ones merge.
class TkvGridRecordChange : public TkvCustomGridViewChange {
  DECLARE_CLASS_META(TkvGridRecordChange, TkvCustomGridViewChange, TkvGridRecordChangeMeta)
 public:
  TkvGridRecordChange(TkvCustomGridView* AView, TkvCustomGridTableItem* AItem, int ARecordIndex,
                      TkvCustomGridRecord* ARecord)
      : TkvCustomGridViewChange(AView), fItem(AItem), fRecordIndex(ARecordIndex), fRecord(ARecord) {}

  TkvCustomGridTableItem* Item() const { return fItem; }
  // The record's index in the view data.
  int RecordIndex() const { return fRecordIndex; }
  TkvCustomGridRecord* GridRecord() const { return fRecord; }

  void Execute() override;
  bool IsCoveredBy(TkvCustomGridChange* AChange) override;
  bool Matches(TkvCustomGridChange* AChange) override;
  std::size_t MergeHash() override;
  bool GetCoveringKeys(TkvGridChangeKeys& AKeys) override;

 private:
  TkvCustomGridTableItem* fItem;
  int fRecordIndex;
  TkvCustomGridRecord* fRecord;
};

// The focused record moved (indexes in the view data); runs outside the
// lock of its batch.
class TkvGridFocusedRecordChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TkvGridFocusedRecordChange, TkvCustomGridViewChange)
 public:
  TkvGridFocusedRecordChange(TkvCustomGridView* AView, bool ANewItemRecordFocusingChanged, int AFocusedRecordIndex,
                             int APrevFocusedRecordIndex)
      : TkvCustomGridViewChange(AView),
        fPrevFocusedRecordIndex(APrevFocusedRecordIndex),
        fFocusedRecordIndex(AFocusedRecordIndex),
        fNewItemRecordFocusingChanged(ANewItemRecordFocusingChanged) {}

  int PrevFocusedRecordIndex() const { return fPrevFocusedRecordIndex; }
  int FocusedRecordIndex() const { return fFocusedRecordIndex; }
  bool NewItemRecordFocusingChanged() const { return fNewItemRecordFocusingChanged; }

  bool RunsLocked() override { return false; }
  void Execute() override;
  bool Matches(TkvCustomGridChange* AChange) override;
  std::size_t MergeHash() override;

 private:
  int fPrevFocusedRecordIndex;
  int fFocusedRecordIndex;
  bool fNewItemRecordFocusingChanged;
};

// ---------------------------------------------------------------------------
// Hit tests of a table-like view's filter box and records
// ---------------------------------------------------------------------------

enum : int {
  kvghtFilter = 101,
  kvghtFilterActivateButton = 102,
  kvghtFilterCloseButton = 103,
  kvghtFilterDropDownButton = 104,
  kvghtFilterCustomizeButton = 105,
  kvghtRecord = 106,
  kvghtRecordCell = 107,
  kvghtExpandButton = 108,
};

class TkvGridFilterHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridFilterHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridFilterHitTest() = default;
  int GetHitTestCode() const override { return kvghtFilter; }
};

class TkvGridFilterActivateButtonHitTest : public TkvGridFilterHitTest {
  DECLARE_CLASS(TkvGridFilterActivateButtonHitTest, TkvGridFilterHitTest)
 public:
  TkvGridFilterActivateButtonHitTest() = default;
  int GetHitTestCode() const override { return kvghtFilterActivateButton; }
};

class TkvGridFilterCloseButtonHitTest : public TkvGridFilterHitTest {
  DECLARE_CLASS(TkvGridFilterCloseButtonHitTest, TkvGridFilterHitTest)
 public:
  TkvGridFilterCloseButtonHitTest() = default;
  int GetHitTestCode() const override { return kvghtFilterCloseButton; }
};

class TkvGridFilterDropDownButtonHitTest : public TkvGridFilterHitTest {
  DECLARE_CLASS(TkvGridFilterDropDownButtonHitTest, TkvGridFilterHitTest)
 public:
  TkvGridFilterDropDownButtonHitTest() = default;
  int GetHitTestCode() const override { return kvghtFilterDropDownButton; }
};

class TkvGridFilterCustomizeButtonHitTest : public TkvGridFilterHitTest {
  DECLARE_CLASS(TkvGridFilterCustomizeButtonHitTest, TkvGridFilterHitTest)
 public:
  TkvGridFilterCustomizeButtonHitTest() = default;
  int GetHitTestCode() const override { return kvghtFilterCustomizeButton; }
};

// A record under the point. The record is kept as its view data, kind and
// index and asked for again, so a hit test kept across a recalculation never
// reaches a freed record.
class TkvGridRecordHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridRecordHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridRecordHitTest() = default;
  int GetHitTestCode() const override { return kvghtRecord; }
  // Whether a record drag may start here.
  virtual bool CanStartRecordDrag() const { return true; }

  TkvCustomGridRecord* GetRecord() const;
  // Nil clears it.
  void SetRecord(TkvCustomGridRecord* ARecord);
  TkvCustomGridTableViewData* GridViewData() const { return fViewData; }
  int RecordKind() const { return fRecordKind; }
  int RecordIndex() const { return fRecordIndex; }

 private:
  TkvCustomGridTableViewData* fViewData = nullptr;
  int fRecordKind = -1;
  int fRecordIndex = -1;
};

// A record's cell; its item is its cell view info's.
class TkvGridRecordCellHitTest : public TkvGridRecordHitTest {
  DECLARE_CLASS(TkvGridRecordCellHitTest, TkvGridRecordHitTest)
 public:
  TkvGridRecordCellHitTest() = default;
  int GetHitTestCode() const override { return kvghtRecordCell; }
};

class TkvGridExpandButtonHitTest : public TkvGridRecordHitTest {
  DECLARE_CLASS(TkvGridExpandButtonHitTest, TkvGridRecordHitTest)
 public:
  TkvGridExpandButtonHitTest() = default;
  int GetHitTestCode() const override { return kvghtExpandButton; }
  bool CanStartRecordDrag() const override { return false; }
};

// ---------------------------------------------------------------------------
// The data binding of an item
// ---------------------------------------------------------------------------

class TkvGridDefaultValuesProvider;
class TkvGridDefaultValuesProviderMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor, with the binding as owner.
  TkvGridDefaultValuesProvider* Create(TkvGridItemDataBinding* ABinding) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvGridItemDataBinding*> && !std::is_abstract_v<C>)
      fCreate = [](TkvGridItemDataBinding* binding) -> TkvGridDefaultValuesProvider* { return new C(binding); };
  }

 private:
  TkvGridDefaultValuesProvider* (*fCreate)(TkvGridItemDataBinding*) = nullptr;
};

// The defaults an item's editor properties take from the item's field.
class TkvGridDefaultValuesProvider : public TkvCustomEditDefaultValuesProvider {
  DECLARE_CLASS_META(TkvGridDefaultValuesProvider, TkvCustomEditDefaultValuesProvider, TkvGridDefaultValuesProviderMeta)
 public:
  explicit TkvGridDefaultValuesProvider(TkvGridItemDataBinding* ABinding);
  // The field keeps display texts of its own, or the item answers them.
  bool HasOwnDisplayFormat(bool ACurrencyAllowed) override;

 private:
  TkvGridItemDataBinding* fBinding;
};

class TkvGridItemDataBindingMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvGridItemDataBinding* Create(TkvCustomGridTableItem* AItem) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableItem*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableItem* item) -> TkvGridItemDataBinding* { return new C(item); };
  }

 private:
  TkvGridItemDataBinding* (*fCreate)(TkvCustomGridTableItem*) = nullptr;
};
using TkvGridItemDataBindingClass = const TkvGridItemDataBindingMeta*;

// Ties an item to its field in the view's data controller: the value type,
// the defaults of the item's editor properties, the filter on the item.
class TkvGridItemDataBinding : public TPersistent {
  DECLARE_CLASS_META(TkvGridItemDataBinding, TPersistent, TkvGridItemDataBindingMeta)
 public:
  explicit TkvGridItemDataBinding(TkvCustomGridTableItem* AItem);
  ~TkvGridItemDataBinding() override;

  // Another binding's data and value type class; other sources raise.
  void Assign(const TPersistent* Source) override;

  TkvCustomGridTableItem* Item() const { return fItem; }
  TkvCustomGridTableView* GetGridView() const;
  TkvCustomDataController* GetDataController() const;
  TkvDataFilterCriteria* GetFilterCriteria() const;
  // Any object the application attaches; a different one tells the item.
  TObject* Data() const { return fData; }
  void SetData(TObject* AData);
  TkvGridDefaultValuesProvider* DefaultValuesProvider() const { return fDefaultValuesProvider.get(); }
  // Hands the defaults to the item's editor properties.
  void ProvideDefaultValues(TkvCustomEditProperties* AProperties, IkvEditDefaultValuesProvider*& AProvider) const;

  TkvValueTypeClass GetValueTypeClass() const;
  void SetValueTypeClass(TkvValueTypeClass AClass);
  // The value type's name; an unknown name sets no class.
  String ValueType() const;
  void SetValueType(const String& Value);
  // The first condition of the filter on the item; nil: none.
  TkvFilterCriteriaItem* GetFilterCriteriaItem() const;
  bool IsFiltered() const { return GetFilterCriteriaItem() != nullptr; }
  // False removes the item's conditions; True does nothing.
  void SetFiltered(bool Value);
  // The values recently picked from the item's filter list, made on first
  // use (a descendant's class counts) with the view's item history length.
  TkvGridFilterMRUValueItems* FilterMRUValueItems() const;

  // The item's filter list: with AValuesOnly the values alone, with
  // AFilteredOnly those of the records the other conditions let pass (when the
  // item lists only those), compared by text with ATextCompare.
  void FillValueList(TkvGridFilterValueList* AValueList, bool AValuesOnly, bool AFilteredOnly, bool ATextCompare);
  // The whole list as lines, each carrying its entry, with the texts the
  // item's OnGetFilterDisplayText gives.
  void GetFilterValues(TStrings* AStrings, TkvGridFilterValueList* AValueList);
  // The entries the item's conditions stand for, as a multi-selection shows
  // them; nothing under a negated list.
  void GetSelectedValueIndexes(TkvGridFilterValueList* AValueList, TkvGridIndexes& AIndexes);
  // The item's conditions become those of the entries (none: the item is not
  // filtered), joined by OR.
  void ApplyValueIndexes(TkvGridFilterValueList* AValueList, const TkvGridIndexes& AIndexes);
  // A condition of the item in AList (nil: the filter's root); AReplace takes
  // the item's other conditions out first.
  void AddFilterCondition(TkvFilterCriteriaItemList* AList, CriteriaOperator AOperator, bool AReplace,
                          const String& ADisplayText, const Variant& AValue);

  virtual TkvValueTypeClass GetDefaultValueTypeClass() const;
  // Empty in every binding of the grid.
  virtual void GetBindingText(String& AText) const { AText.clear(); }
  // The item calls it once its binding is made.
  virtual void ItemCreated() {}
  virtual bool IsValueTypeStored() const { return GetValueTypeClass() != GetDefaultValueTypeClass(); }
  virtual void GetDefaultCaption(String& ACaption) const { ACaption.clear(); }
  // The default repository item of the value type.
  virtual TkvEditRepositoryItem* GetDefaultRepositoryItem() const;
  virtual int GetDefaultWidth() const { return 64; }
  virtual void DataChanged() {}
  // The class of the recent filter values; a TkvGridFilterMRUValueItems.
  virtual TClass GetFilterMRUValueItemsClass() const;

 protected:
  TPersistent* GetOwner() const override;
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvCustomGridTableItem* fItem;
  TObject* fData = nullptr;
  std::unique_ptr<TkvGridDefaultValuesProvider> fDefaultValuesProvider;
  mutable std::unique_ptr<TkvGridFilterMRUValueItems> fFilterMRUValueItems;
};

// ---------------------------------------------------------------------------
// Events of the views and items
// ---------------------------------------------------------------------------

using TkvGridAllowRecordOperationEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridRecord* ARecord, bool& AAllow)>;
using TkvGridCellClickEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                TShiftState AShift, bool& AHandled)>;
using TkvGridTableDataCellCustomDrawEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCanvas* ACanvas,
                                                        TkvGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;
using TkvGridPartCustomDrawBackgroundEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCanvas* ACanvas,
                                                         TkvCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TkvGridEditingEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* AItem, bool& AAllow)>;
using TkvGridCustomTableItemEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* AItem)>;
using TkvGridEditKeyEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* AItem,
                                        TkvCustomEdit* AEdit, Word& Key, TShiftState Shift)>;
using TkvGridEditKeyPressEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, WideChar& Key)>;
using TkvGridFilterCustomizationEvent = TEvent<void(TkvCustomGridTableView* Sender, bool& ADone)>;
using TkvGridFilterDialogShowEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* AItem, bool& ADone)>;
using TkvGridFocusedItemChangedEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* APrevFocusedItem,
                TkvCustomGridTableItem* AFocusedItem)>;
using TkvGridFocusedRecordChangedEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridRecord* APrevFocusedRecord,
                TkvCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TkvGridGetCellHeightEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                TkvGridTableDataCellViewInfo* ACellViewInfo, int& AHeight)>;
using TkvGridGetDragDropTextEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridRecord* ARecord,
                                                TkvCustomGridTableItem* AItem, String& AText)>;
using TkvGridInitEditEvent =
    TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit)>;
using TkvGridInitDateRangesEvent = TEvent<void(TkvCustomGridTableItem* Sender, TkvGridDateRanges* ADateRanges)>;
using TkvGridCustomTableViewEvent = TEvent<void(TkvCustomGridTableView* Sender)>;

using TkvGridGetCellHintEvent =
    TEvent<void(TkvCustomGridTableItem* Sender, TkvCustomGridRecord* ARecord,
                TkvGridTableDataCellViewInfo* ACellViewInfo, const TPoint& AMousePos, String& AHintText,
                bool& AIsHintMultiLine, TRect& AHintTextRect)>;
using TkvGridGetDataTextEvent = TEvent<void(TkvCustomGridTableItem* Sender, int ARecordIndex, String& AText)>;
using TkvGridGetDisplayTextEvent =
    TEvent<void(TkvCustomGridTableItem* Sender, TkvCustomGridRecord* ARecord, String& AText)>;
using TkvGridGetFilterDisplayTextEvent =
    TEvent<void(TkvCustomGridTableItem* Sender, const Variant& AValue, String& ADisplayText)>;
using TkvGridGetFilterValuesEvent = TEvent<void(TkvCustomGridTableItem* Sender, TkvFilterValueList* AValueList)>;
using TkvGridGetPropertiesEvent = TEvent<void(TkvCustomGridTableItem* Sender, TkvCustomGridRecord* ARecord,
                                              TkvCustomEditProperties*& AProperties)>;
using TkvGridTableItemGetStoredPropertiesEvent = TEvent<void(TkvCustomGridTableItem* Sender, TStrings* AProperties)>;
using TkvGridTableItemGetStoredPropertyValueEvent =
    TEvent<void(TkvCustomGridTableItem* Sender, const String& AName, Variant& AValue)>;
using TkvGridTableItemSetStoredPropertyValueEvent =
    TEvent<void(TkvCustomGridTableItem* Sender, const String& AName, const Variant& AValue)>;
using TkvGridUserFilteringEvent =
    TEvent<void(TkvCustomGridTableItem* Sender, const Variant& AValue, const String& ADisplayText)>;

// ---------------------------------------------------------------------------
// Option objects of the view
// ---------------------------------------------------------------------------

enum TkvGridShowEditButtons : Byte { gsebNever, gsebForFocusedRecord, gsebAlways };
enum TkvGridShowItemFilterButtons : Byte { sfbAlways, sfbWhenSelected };
enum TkvGridDragFocusing : Byte { dfNone, dfDragOver, dfDragDrop };
enum TkvGridQuickCustomizationReordering : Byte { qcrDefault, qcrEnabled, qcrDisabled };
enum TkvGridDateTimeGrouping : Byte {
  dtgDefault, dtgByDateAndTime, dtgRelativeToToday, dtgByHour, dtgByDate, dtgByMonth, dtgByYear
};
enum TkvGridDateTimeFilter : Byte {
  dtfRelativeDays, dtfRelativeDayPeriods, dtfRelativeWeeks, dtfRelativeMonths, dtfRelativeYears, dtfPastFuture,
  dtfMonths, dtfYears
};
constexpr TkvGridDateTimeFilter SetHigh(TkvGridDateTimeFilter) { return dtfYears; }
using TkvGridDateTimeFilters = TSet<TkvGridDateTimeFilter>;

// A table-like view's behaviour options (the view's part of them).
class TkvCustomGridTableOptionsBehavior : public TkvCustomGridOptionsBehavior {
  DECLARE_CLASS(TkvCustomGridTableOptionsBehavior, TkvCustomGridOptionsBehavior)
 public:
  explicit TkvCustomGridTableOptionsBehavior(TkvCustomGridView* AGridView)
      : TkvCustomGridOptionsBehavior(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool AlwaysShowEditor() const { return fAlwaysShowEditor; }
  void SetAlwaysShowEditor(bool Value);
  // 0: best fit measures every record; N: N records from the top record.
  int BestFitMaxRecordCount() const { return fBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(int Value);
  bool CellHints() const { return fCellHints; }
  void SetCellHints(bool Value);
  bool CopyCaptionsToClipboard() const { return fCopyCaptionsToClipboard; }
  void SetCopyCaptionsToClipboard(bool Value);
  bool DragDropText() const { return fDragDropText; }
  void SetDragDropText(bool Value);
  TkvGridDragFocusing DragFocusing() const { return fDragFocusing; }
  void SetDragFocusing(TkvGridDragFocusing Value);
  bool DragHighlighting() const { return fDragHighlighting; }
  void SetDragHighlighting(bool Value);
  bool DragOpening() const { return fDragOpening; }
  void SetDragOpening(bool Value);
  bool DragScrolling() const { return fDragScrolling; }
  void SetDragScrolling(bool Value);
  bool FocusCellOnCycle() const { return fFocusCellOnCycle; }
  void SetFocusCellOnCycle(bool Value);
  // The site takes Tab while it is on.
  bool FocusCellOnTab() const { return fFocusCellOnTab; }
  void SetFocusCellOnTab(bool Value);
  bool FocusFirstCellOnNewRecord() const { return fFocusFirstCellOnNewRecord; }
  void SetFocusFirstCellOnNewRecord(bool Value);
  bool GoToNextCellOnEnter() const { return fGoToNextCellOnEnter; }
  void SetGoToNextCellOnEnter(bool Value);
  bool ImmediateEditor() const { return fImmediateEditor; }
  void SetImmediateEditor(bool Value);
  // Switching it off ends a running incremental search.
  bool IncSearch() const { return fIncSearch; }
  void SetIncSearch(bool Value);
  TkvCustomGridTableItem* IncSearchItem() const { return fIncSearchItem; }
  void SetIncSearchItem(TkvCustomGridTableItem* Value);
  bool NavigatorHints() const { return fNavigatorHints; }
  void SetNavigatorHints(bool Value);
  bool PullFocusing() const { return fPullFocusing; }
  void SetPullFocusing(bool Value);

 protected:
  // What differs from the defaults, of the settings every table-like view
  // shows in a form.
  void DefineProperties(TFiler* Filer) override;
  // BestFitMaxRecordCount, FocusCellOnCycle and PullFocusing, which only the
  // table view shows in a form.
  void DefineTableViewProperties(TFiler* Filer);

 private:
  bool fAlwaysShowEditor = false;
  int fBestFitMaxRecordCount = 0;
  bool fCellHints = false;
  bool fCopyCaptionsToClipboard = true;
  bool fDragDropText = false;
  TkvGridDragFocusing fDragFocusing = dfNone;
  bool fDragHighlighting = true;
  bool fDragOpening = true;
  bool fDragScrolling = true;
  bool fFocusCellOnCycle = false;
  bool fFocusCellOnTab = false;
  bool fFocusFirstCellOnNewRecord = false;
  bool fGoToNextCellOnEnter = false;
  bool fImmediateEditor = true;
  bool fIncSearch = false;
  TkvCustomGridTableItem* fIncSearchItem = nullptr;
  bool fNavigatorHints = false;
  bool fPullFocusing = false;
};

// Which changes the user may make to the items.
class TkvCustomGridTableOptionsCustomize : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridTableOptionsCustomize, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridTableOptionsCustomize(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool ItemFiltering() const { return fItemFiltering; }
  void SetItemFiltering(bool Value);
  bool ItemGrouping() const { return fItemGrouping; }
  void SetItemGrouping(bool Value);
  bool ItemHiding() const { return fItemHiding; }
  void SetItemHiding(bool Value);
  bool ItemMoving() const { return fItemMoving; }
  void SetItemMoving(bool Value);
  bool ItemSorting() const { return fItemSorting; }
  void SetItemSorting(bool Value);
  bool ItemsQuickCustomization() const { return fItemsQuickCustomization; }
  void SetItemsQuickCustomization(bool Value);
  int ItemsQuickCustomizationMaxDropDownCount() const { return fItemsQuickCustomizationMaxDropDownCount; }
  void SetItemsQuickCustomizationMaxDropDownCount(int Value);
  TkvGridQuickCustomizationReordering ItemsQuickCustomizationReordering() const {
    return fItemsQuickCustomizationReordering;
  }
  void SetItemsQuickCustomizationReordering(TkvGridQuickCustomizationReordering Value);
  // While designing, when enabled, or by default when items may be moved.
  virtual bool AllowsQuickReordering() const;

 protected:
  // The settings under the names a descendant shows them by (the table view:
  // "Column..." for "Item..."); the base shows none in a form.
  void DefineNamedProperties(TFiler* Filer, const String& AItemWord);

 private:
  bool fItemFiltering = true;
  bool fItemGrouping = true;
  bool fItemHiding = false;
  bool fItemMoving = true;
  bool fItemSorting = true;
  bool fItemsQuickCustomization = false;
  int fItemsQuickCustomizationMaxDropDownCount = 0;
  TkvGridQuickCustomizationReordering fItemsQuickCustomizationReordering = qcrDefault;
};

class TkvCustomGridTableOptionsData : public TkvCustomGridOptionsData {
  DECLARE_CLASS(TkvCustomGridTableOptionsData, TkvCustomGridOptionsData)
 public:
  explicit TkvCustomGridTableOptionsData(TkvCustomGridView* AGridView) : TkvCustomGridOptionsData(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool Appending() const { return fAppending; }
  void SetAppending(bool Value);
  bool CancelOnExit() const { return fCancelOnExit; }
  void SetCancelOnExit(bool Value);
  bool Deleting() const { return fDeleting; }
  void SetDeleting(bool Value);
  bool DeletingConfirmation() const { return fDeletingConfirmation; }
  void SetDeletingConfirmation(bool Value);
  bool Editing() const { return fEditing; }
  void SetEditing(bool Value);
  bool Inserting() const { return fInserting; }
  void SetInserting(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fAppending = false;
  bool fCancelOnExit = true;
  bool fDeleting = true;
  bool fDeletingConfirmation = true;
  bool fEditing = true;
  bool fInserting = true;
};

// How records and cells are selected; MultiSelect is the data controller's state.
class TkvCustomGridTableOptionsSelection : public TkvCustomGridOptionsSelection {
  DECLARE_CLASS(TkvCustomGridTableOptionsSelection, TkvCustomGridOptionsSelection)
 public:
  explicit TkvCustomGridTableOptionsSelection(TkvCustomGridView* AGridView)
      : TkvCustomGridOptionsSelection(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool CellSelect() const { return fCellSelect; }
  virtual void SetCellSelect(bool Value);
  // One setting under two names: only HideFocusRectOnExit is written.
  bool HideFocusRect() const { return fHideFocusRect; }
  void SetHideFocusRect(bool Value);
  bool HideFocusRectOnExit() const { return fHideFocusRect; }
  void SetHideFocusRectOnExit(bool Value) { SetHideFocusRect(Value); }
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);
  bool InvertSelect() const { return fInvertSelect; }
  virtual void SetInvertSelect(bool Value);
  bool MultiSelect() const;
  virtual void SetMultiSelect(bool Value);
  bool UnselectFocusedRecordOnExit() const { return fUnselectFocusedRecordOnExit; }
  void SetUnselectFocusedRecordOnExit(bool Value);

  // Written to a form: InvertSelect only when False, MultiSelect only when True.
  virtual bool IsInvertSelectStored() const { return !fInvertSelect; }
  virtual bool IsMultiSelectStored() const { return MultiSelect(); }
  virtual bool IsCellSelectStored() const { return !fCellSelect; }
  bool IsHideFocusRectOnExitStored() const { return !fHideFocusRect; }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fCellSelect = true;
  bool fHideFocusRect = true;
  bool fHideSelection = false;
  bool fInvertSelect = true;
  bool fUnselectFocusedRecordOnExit = true;
};

class TkvCustomGridTableOptionsView : public TkvCustomGridOptionsView {
  DECLARE_CLASS(TkvCustomGridTableOptionsView, TkvCustomGridOptionsView)
 public:
  explicit TkvCustomGridTableOptionsView(TkvCustomGridView* AGridView) : TkvCustomGridOptionsView(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool CellAutoHeight() const { return fCellAutoHeight; }
  void SetCellAutoHeight(bool Value);
  bool CellEndEllipsis() const { return fCellEndEllipsis; }
  void SetCellEndEllipsis(bool Value);
  int CellTextMaxLineCount() const { return fCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(int Value);
  bool FocusRect() const { return fFocusRect; }
  void SetFocusRect(bool Value);
  bool ItemCaptionAutoHeight() const { return fItemCaptionAutoHeight; }
  void SetItemCaptionAutoHeight(bool Value);
  bool ItemCaptionEndEllipsis() const { return fItemCaptionEndEllipsis; }
  void SetItemCaptionEndEllipsis(bool Value);
  // The built-in navigator left of the horizontal scroll bar, ending
  // NavigatorOffset pixels before it (a negative offset becomes 0).
  bool Navigator() const { return fNavigator; }
  void SetNavigator(bool Value);
  int NavigatorOffset() const { return fNavigatorOffset; }
  void SetNavigatorOffset(int Value);
  // "<No data to display>" by default; an empty text shows nothing.
  const String& NoDataToDisplayInfoText() const { return fNoDataToDisplayInfoText; }
  void SetNoDataToDisplayInfoText(const String& Value);
  // The text set, the default one passed through the text lookup.
  String GetNoDataToDisplayText() const;
  // Written only when it differs from the default text.
  bool IsNoDataToDisplayInfoTextStored() const;
  static const char* const DefaultNoDataToDisplayInfoText;
  TkvGridShowEditButtons ShowEditButtons() const { return fShowEditButtons; }
  void SetShowEditButtons(TkvGridShowEditButtons Value);
  TkvGridShowItemFilterButtons ShowItemFilterButtons() const { return fShowItemFilterButtons; }
  void SetShowItemFilterButtons(TkvGridShowItemFilterButtons Value);

 protected:
  virtual void ItemCaptionAutoHeightChanged() { Changed(2); }
  // What differs from the defaults, of the settings every table-like view
  // shows in a form, then ScrollBars.
  void DefineProperties(TFiler* Filer) override;
  // CellAutoHeight, CellTextMaxLineCount and the item caption and filter
  // button settings, which the table view shows (as "Header..." and
  // "ShowColumnFilterButtons").
  void DefineTableViewProperties(TFiler* Filer);

 private:
  bool fCellAutoHeight = false;
  bool fCellEndEllipsis = false;
  int fCellTextMaxLineCount = 0;
  bool fFocusRect = true;
  bool fItemCaptionAutoHeight = false;
  bool fItemCaptionEndEllipsis = false;
  bool fNavigator = false;
  int fNavigatorOffset = 50;
  String fNoDataToDisplayInfoText{DefaultNoDataToDisplayInfoText};
  TkvGridShowEditButtons fShowEditButtons = gsebNever;
  TkvGridShowItemFilterButtons fShowItemFilterButtons = sfbWhenSelected;
};

// How date-time values are grouped and filtered.
class TkvCustomGridTableDateTimeHandling : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridTableDateTimeHandling, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridTableDateTimeHandling(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  const String& DateFormat() const { return fDateFormat; }
  void SetDateFormat(const String& Value);
  TkvGridDateTimeFilters Filters() const { return fFilters; }
  void SetFilters(TkvGridDateTimeFilters Value);
  // dtgDefault is taken as dtgByDateAndTime.
  TkvGridDateTimeGrouping Grouping() const { return fGrouping; }
  void SetGrouping(TkvGridDateTimeGrouping Value);
  const String& HourFormat() const { return fHourFormat; }
  void SetHourFormat(const String& Value);
  bool IgnoreTimeForFiltering() const { return fIgnoreTimeForFiltering; }
  void SetIgnoreTimeForFiltering(bool Value);
  const String& MonthFormat() const { return fMonthFormat; }
  void SetMonthFormat(const String& Value);
  bool UseLongDateFormat() const { return fUseLongDateFormat; }
  void SetUseLongDateFormat(bool Value);
  bool UseShortTimeFormat() const { return fUseShortTimeFormat; }
  void SetUseShortTimeFormat(bool Value);
  const String& YearFormat() const { return fYearFormat; }
  void SetYearFormat(const String& Value);

  // The formats the date ranges use: the one set, else the locale's or the default text.
  String GetDateFormat() const;
  String GetHourFormat() const;
  String GetMonthFormat() const;
  String GetYearFormat() const;

 protected:
  virtual void GroupingChanged();
  // Filters, IgnoreTimeForFiltering, MonthFormat and YearFormat where they
  // differ from the defaults; the table view shows the others.
  void DefineProperties(TFiler* Filer) override;
  // DateFormat, Grouping, HourFormat, UseLongDateFormat and UseShortTimeFormat.
  void DefineTableViewProperties(TFiler* Filer);

 private:
  String fDateFormat;
  TkvGridDateTimeFilters fFilters;
  TkvGridDateTimeGrouping fGrouping = dtgByDateAndTime;
  String fHourFormat;
  bool fIgnoreTimeForFiltering = false;
  String fMonthFormat;
  bool fUseLongDateFormat = true;
  bool fUseShortTimeFormat = true;
  String fYearFormat;
};

class TkvCustomGridTableBackgroundBitmaps : public TkvCustomGridBackgroundBitmaps {
  DECLARE_CLASS(TkvCustomGridTableBackgroundBitmaps, TkvCustomGridBackgroundBitmaps)
 public:
  enum : int { IndexContent = 1, IndexFilterBox = 2 };
  explicit TkvCustomGridTableBackgroundBitmaps(TkvCustomGridView* AGridView)
      : TkvCustomGridBackgroundBitmaps(AGridView) {}
  // Indexes 1 and 2, then the inherited Background.
  void Assign(const TPersistent* Source) override;
  TBitmap* Content() { return GetValue(IndexContent); }
  void SetContent(const TBitmap* Value) { SetValue(IndexContent, Value); }
  TBitmap* FilterBox() { return GetValue(IndexFilterBox); }
  void SetFilterBox(const TBitmap* Value) { SetValue(IndexFilterBox, Value); }
  // Content stands in with the view style Content (1), FilterBox with FilterBox (4).
  int GetBitmapStyleIndex(int AIndex) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// Which cell a style lookup is for: its data object names the record and the
// item, so that style events and defaults know the cell.
class TkvGridCellPos : public TObject {
  DECLARE_CLASS(TkvGridCellPos, TObject)
 public:
  TkvGridCellPos(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem);
  TkvCustomGridRecord* Record;
  TkvCustomGridTableItem* Item;
  // What the cell's content params are asked for: the item, or what a
  // derived view shows in the cell instead (a summary of a group row).
  TObject* Content;
};

class TkvGridDataCellPos : public TkvGridCellPos {
  DECLARE_CLASS(TkvGridDataCellPos, TkvGridCellPos)
 public:
  using TkvGridCellPos::TkvGridCellPos;
};

// A handler that may name the style of a cell; AStyle starts as nil.
using TkvGridGetCellStyleEvent = TEvent<void(TkvCustomGridTableView* Sender, TkvCustomGridRecord* ARecord,
                                             TkvCustomGridTableItem* AItem, TkvStyle*& AStyle)>;

// The view's styles (index 0 Background is the base's). A cell's content
// takes, in this order, the item's event, the item's Content style, the view's
// event, ContentEven or ContentOdd by the record's row, Content, and the look
// and feel's colours; a selected cell takes Selection or Inactive.
class TkvCustomGridTableViewStyles : public TkvCustomGridViewStyles {
  DECLARE_CLASS(TkvCustomGridTableViewStyles, TkvCustomGridViewStyles)
 public:
  enum : int {
    IndexContent = 1, IndexContentEven = 2, IndexContentOdd = 3, IndexFilterBox = 4, IndexInactive = 5,
    IndexIncSearch = 6, IndexSelection = 7
  };
  explicit TkvCustomGridTableViewStyles(TPersistent* AOwner) : TkvCustomGridViewStyles(AOwner) {}
  // The inherited copy, indexes 1 to 7, then the event.
  void Assign(const TPersistent* Source) override;

  TkvCustomGridTableView* TableView() const;
  TkvCustomStyle* Content() const { return GetStyle(IndexContent); }
  void SetContent(TkvCustomStyle* Value) { SetStyle(IndexContent, Value); }
  TkvCustomStyle* ContentEven() const { return GetStyle(IndexContentEven); }
  void SetContentEven(TkvCustomStyle* Value) { SetStyle(IndexContentEven, Value); }
  TkvCustomStyle* ContentOdd() const { return GetStyle(IndexContentOdd); }
  void SetContentOdd(TkvCustomStyle* Value) { SetStyle(IndexContentOdd, Value); }
  TkvCustomStyle* FilterBox() const { return GetStyle(IndexFilterBox); }
  void SetFilterBox(TkvCustomStyle* Value) { SetStyle(IndexFilterBox, Value); }
  TkvCustomStyle* Inactive() const { return GetStyle(IndexInactive); }
  void SetInactive(TkvCustomStyle* Value) { SetStyle(IndexInactive, Value); }
  TkvCustomStyle* IncSearch() const { return GetStyle(IndexIncSearch); }
  void SetIncSearch(TkvCustomStyle* Value) { SetStyle(IndexIncSearch, Value); }
  TkvCustomStyle* Selection() const { return GetStyle(IndexSelection); }
  void SetSelection(TkvCustomStyle* Value) { SetStyle(IndexSelection, Value); }
  const TkvGridGetCellStyleEvent& OnGetContentStyle() const { return fOnGetContentStyle; }
  void SetOnGetContentStyle(TkvGridGetCellStyleEvent Value);

  // AItem given but no table item: AParams stay; else the cell's content.
  virtual void GetContentParams(TkvCustomGridRecord* ARecord, TObject* AItem, TkvViewParams& AParams);
  // The view's part: its event, then the row's even or odd style when that
  // is assigned, else Content.
  virtual void GetRecordContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                      TkvViewParams& AParams);
  // Without an item the defaults of a cell, with one the item's styles.
  virtual void GetCellContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                    TkvViewParams& AParams);
  // What a data cell paints with: the selection's look when it is drawn
  // selected (by its view info when AUseViewInfo, else by the view's rules),
  // else its content.
  virtual void GetDataCellParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                 TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo, TkvViewParams& AParams);
  virtual void GetDefaultCellContentParams(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                           TkvViewParams& AParams);
  // Selection while the record's selection is active, else Inactive; no bitmap.
  // AItem is a table item, or what a derived view's content lookup takes
  // in its place.
  void GetSelectionParams(TkvCustomGridRecord* ARecord, TObject* AItem, TkvViewParams& AParams);

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;
  void GetStoredStyles(std::vector<TStoredStyle>& AStyles) const override;

 private:
  TkvGridGetCellStyleEvent fOnGetContentStyle;
};

// ---------------------------------------------------------------------------
// Option objects and styles of an item
// ---------------------------------------------------------------------------

class TkvCustomGridTableItemCustomOptions;

class TkvCustomGridTableItemCustomOptionsMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridTableItemCustomOptions* Create(TkvCustomGridTableItem* AItem) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableItem*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableItem* item) -> TkvCustomGridTableItemCustomOptions* { return new C(item); };
  }

 private:
  TkvCustomGridTableItemCustomOptions* (*fCreate)(TkvCustomGridTableItem*) = nullptr;
};
using TkvCustomGridTableItemCustomOptionsClass = const TkvCustomGridTableItemCustomOptionsMeta*;

// The base of an item's option objects: a change is the item's change.
class TkvCustomGridTableItemCustomOptions : public TPersistent {
  DECLARE_CLASS_META(TkvCustomGridTableItemCustomOptions, TPersistent, TkvCustomGridTableItemCustomOptionsMeta)
 public:
  explicit TkvCustomGridTableItemCustomOptions(TkvCustomGridTableItem* AItem) : fItem(AItem) {}
  // Accepts any options of an item without copying; other sources raise.
  void Assign(const TPersistent* Source) override;

  TkvCustomGridTableItem* Item() const { return fItem; }
  TkvCustomGridTableView* GridView() const;
  void Changed(int AKind);

 protected:
  TPersistent* GetOwner() const override;

 private:
  TkvCustomGridTableItem* fItem;
};

enum TkvGridItemShowEditButtons : Byte { isebDefault, isebNever, isebAlways };
enum TkvGridItemSortByDisplayText : Byte { isbtDefault, isbtOn, isbtOff };

class TkvCustomGridTableItemOptions : public TkvCustomGridTableItemCustomOptions {
  DECLARE_CLASS(TkvCustomGridTableItemOptions, TkvCustomGridTableItemCustomOptions)
 public:
  explicit TkvCustomGridTableItemOptions(TkvCustomGridTableItem* AItem)
      : TkvCustomGridTableItemCustomOptions(AItem) {}
  void Assign(const TPersistent* Source) override;

  bool Editing() const { return fEditing; }
  void SetEditing(bool Value);
  bool Filtering() const { return fFiltering; }
  void SetFiltering(bool Value);
  bool FilteringFilteredItemsList() const { return fFilteringFilteredItemsList; }
  void SetFilteringFilteredItemsList(bool Value);
  bool FilteringMRUItemsList() const { return fFilteringMRUItemsList; }
  void SetFilteringMRUItemsList(bool Value);
  bool FilteringPopup() const { return fFilteringPopup; }
  void SetFilteringPopup(bool Value);
  bool FilteringPopupMultiSelect() const { return fFilteringPopupMultiSelect; }
  void SetFilteringPopupMultiSelect(bool Value);
  bool Focusing() const { return fFocusing; }
  void SetFocusing(bool Value);
  bool Grouping() const { return fGrouping; }
  void SetGrouping(bool Value);
  bool IgnoreTimeForFiltering() const { return fIgnoreTimeForFiltering; }
  void SetIgnoreTimeForFiltering(bool Value);
  bool IncSearch() const { return fIncSearch; }
  void SetIncSearch(bool Value);
  bool Moving() const { return fMoving; }
  void SetMoving(bool Value);
  bool ShowCaption() const { return fShowCaption; }
  void SetShowCaption(bool Value);
  TkvGridItemShowEditButtons ShowEditButtons() const { return fShowEditButtons; }
  void SetShowEditButtons(TkvGridItemShowEditButtons Value);
  TkvGridItemSortByDisplayText SortByDisplayText() const { return fSortByDisplayText; }
  void SetSortByDisplayText(TkvGridItemSortByDisplayText Value);
  bool Sorting() const { return fSorting; }
  void SetSorting(bool Value);

 protected:
  // Runs before ShowCaption takes a new value.
  virtual void ShowCaptionChanging() {}
  // What differs from the defaults, of the settings every item shows in a form.
  void DefineProperties(TFiler* Filer) override;
  // Grouping, Moving, ShowCaption, SortByDisplayText and Sorting, which only a
  // column shows in a form.
  void DefineColumnProperties(TFiler* Filer);

 private:
  bool fEditing = true;
  bool fFiltering = true;
  bool fFilteringFilteredItemsList = true;
  bool fFilteringMRUItemsList = true;
  bool fFilteringPopup = true;
  bool fFilteringPopupMultiSelect = true;
  bool fFocusing = true;
  bool fGrouping = true;
  bool fIgnoreTimeForFiltering = true;
  bool fIncSearch = true;
  bool fMoving = true;
  bool fShowCaption = true;
  TkvGridItemShowEditButtons fShowEditButtons = isebDefault;
  TkvGridItemSortByDisplayText fSortByDisplayText = isbtDefault;
  bool fSorting = true;
};

// An item's styles (index 0 Content); the view is the item's.
class TkvCustomGridTableItemStyles : public TkvCustomGridStyles {
  DECLARE_CLASS(TkvCustomGridTableItemStyles, TkvCustomGridStyles)
 public:
  enum : int { IndexContent = 0 };
  explicit TkvCustomGridTableItemStyles(TPersistent* AOwner) : TkvCustomGridStyles(AOwner) {}
  // The inherited copy, Content, then the event.
  void Assign(const TPersistent* Source) override;
  TkvCustomGridView* GetGridView() const override;
  TkvCustomGridTableItem* Item() const;
  void StylesChanged(int AIndex) override;

  TkvCustomStyle* Content() const { return GetStyle(IndexContent); }
  void SetContent(TkvCustomStyle* Value) { SetStyle(IndexContent, Value); }
  const TkvGridGetCellStyleEvent& OnGetContentStyle() const { return fOnGetContentStyle; }
  void SetOnGetContentStyle(TkvGridGetCellStyleEvent Value);
  // The item's event, then Content, over the view's content of the record.
  virtual void GetContentParams(TkvCustomGridRecord* ARecord, TkvViewParams& AParams);

 protected:
  // Content's defaults are the view's content of the record (the data) and the item.
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;
  void GetStoredStyles(std::vector<TStoredStyle>& AStyles) const override;

 private:
  TkvGridGetCellStyleEvent fOnGetContentStyle;
};

// ---------------------------------------------------------------------------
// Filtering, the filter box and the filter history
// ---------------------------------------------------------------------------

class TkvCustomGridTableFiltering;
class TkvGridFilterMRUItems;

enum TkvGridFilterPosition : Byte { fpTop, fpBottom };
enum TkvGridFilterVisible : Byte { fvNever, fvNonEmpty, fvAlways };
enum TkvGridItemFilterPopupApplyChangesMode : Byte { fpacImmediately, fpacOnButtonClick };

// How the filter box below or above the records shows the filter.
class TkvGridFilterBox : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvGridFilterBox, TkvCustomGridOptions)
 public:
  explicit TkvGridFilterBox(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  bool CustomizeDialog() const { return fCustomizeDialog; }
  void SetCustomizeDialog(bool Value);
  int MRUItemsListDropDownCount() const { return fMRUItemsListDropDownCount; }
  void SetMRUItemsListDropDownCount(int Value);
  TkvGridFilterPosition Position() const { return fPosition; }
  void SetPosition(TkvGridFilterPosition Value);
  TkvGridFilterVisible Visible() const { return fVisible; }
  void SetVisible(TkvGridFilterVisible Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fCustomizeDialog = true;
  int fMRUItemsListDropDownCount = 0;
  TkvGridFilterPosition fPosition = fpBottom;
  TkvGridFilterVisible fVisible = fvNonEmpty;
};

// The drop-down list of an item's filter values.
class TkvGridItemFilterPopupOptions : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvGridItemFilterPopupOptions, TkvCustomGridOptions)
 public:
  explicit TkvGridItemFilterPopupOptions(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  TkvGridItemFilterPopupApplyChangesMode ApplyMultiSelectChanges() const { return fApplyMultiSelectChanges; }
  void SetApplyMultiSelectChanges(TkvGridItemFilterPopupApplyChangesMode Value);
  int DropDownWidth() const { return fDropDownWidth; }
  void SetDropDownWidth(int Value);
  int MaxDropDownItemCount() const { return fMaxDropDownItemCount; }
  void SetMaxDropDownItemCount(int Value);
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvGridItemFilterPopupApplyChangesMode fApplyMultiSelectChanges = fpacImmediately;
  int fDropDownWidth = 0;
  int fMaxDropDownItemCount = 15;
  bool fMultiSelect = true;
};

// One filter of the history: a criteria of the view's data controller.
class TkvGridFilterMRUItem : public TkvMRUItem {
  DECLARE_CLASS(TkvGridFilterMRUItem, TkvMRUItem)
 public:
  // A copy of ACriteria, made by the data controller of AOwner's view.
  TkvGridFilterMRUItem(TkvGridFilterMRUItems* AOwner, const TkvFilterCriteria* ACriteria);
  ~TkvGridFilterMRUItem() override;

  TkvDataFilterCriteria* Filter() const { return fFilter; }
  // The filters in the stream format are byte-equal.
  bool Equals(const TkvMRUItem* AItem) const override;
  bool IsFilterEqual(const TkvFilterCriteria* ACriteria) const;
  void GetCaption(String& ACaption) const;
  // The filter in the stream format; the caller frees the stream.
  TMemoryStream* GetFilterStream() const;
  // ACriteria takes a copy of the filter.
  void ApplyTo(TkvFilterCriteria* ACriteria) const;

 private:
  TkvDataFilterCriteria* fFilter;
};

class TkvGridFilterMRUItemsMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvGridFilterMRUItems* Create(TkvCustomGridTableFiltering* AFiltering) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableFiltering*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableFiltering* f) -> TkvGridFilterMRUItems* { return new C(f); };
  }

 private:
  TkvGridFilterMRUItems* (*fCreate)(TkvCustomGridTableFiltering*) = nullptr;
};
using TkvGridFilterMRUItemsClass = const TkvGridFilterMRUItemsMeta*;

// The most recently used filters, newest first; the visible ones are those
// that differ from the data controller's current filter.
class TkvGridFilterMRUItems : public TkvMRUItems {
  DECLARE_CLASS_META(TkvGridFilterMRUItems, TkvMRUItems, TkvGridFilterMRUItemsMeta)
 public:
  explicit TkvGridFilterMRUItems(TkvCustomGridTableFiltering* AFiltering) : fFiltering(AFiltering) {}

  TkvCustomGridTableFiltering* Filtering() const { return fFiltering; }
  TkvGridFilterMRUItem* Items(int Index) const { return static_cast<TkvGridFilterMRUItem*>(GetItem(Index)); }
  int Count() const { return GetCount(); }
  TkvGridFilterMRUItem* VisibleItems(int Index) const { return fVisibleItems.at(static_cast<size_t>(Index)); }
  int VisibleCount() const { return static_cast<int>(fVisibleItems.size()); }

  // An empty criteria never enters.
  void AddFilter(const TkvFilterCriteria* ACriteria);
  void RefreshVisibleItems();
  // Deletes every entry whose filter has become empty.
  void DeleteInvalidItems();

 protected:
  // The visible entries never keep one that went.
  void ItemsDeleted() override { RefreshVisibleItems(); }

 private:
  TkvCustomGridTableFiltering* fFiltering;
  std::vector<TkvGridFilterMRUItem*> fVisibleItems;
};

// The view's filtering options and its filter history.
class TkvCustomGridTableFiltering : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridTableFiltering, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridTableFiltering(TkvCustomGridView* AGridView);
  ~TkvCustomGridTableFiltering() override;
  void Assign(const TPersistent* Source) override;

  TkvCustomGridTableView* TableView() const;
  bool ItemFilteredItemsList() const { return fItemFilteredItemsList; }
  void SetItemFilteredItemsList(bool Value);
  bool ItemMRUItemsList() const { return fItemMRUItemsList; }
  void SetItemMRUItemsList(bool Value);
  int ItemMRUItemsListCount() const { return fItemMRUItemsListCount; }
  void SetItemMRUItemsListCount(int Value);
  TkvGridItemFilterPopupOptions* ItemPopup() const { return fItemPopup.get(); }
  void SetItemPopup(const TkvGridItemFilterPopupOptions* Value) { fItemPopup->Assign(Value); }
  bool MRUItemsList() const { return fMRUItemsList; }
  void SetMRUItemsList(bool Value);
  int MRUItemsListCount() const { return fMRUItemsListCount; }
  void SetMRUItemsListCount(int Value);
  TkvGridFilterMRUItems* MRUItems() const { return fMRUItems.get(); }

  virtual void FilterChanged();
  virtual TkvCustomGridOptionsClass ItemPopupOptionsClass() const;
  virtual TkvGridFilterMRUItemsClass FilterMRUItemsClass() const;
  virtual bool HasVisibleMRUItems() const;
  virtual void VisibleMRUItemsCountChanged(int AOldCount, int ANewCount);

  // Opens the dialog that fits: the item's own for a filter it can show, the
  // filter builder for the whole view otherwise.
  void RunCustomizeDialog(TkvCustomGridTableItem* AItem);
  // Nil: the data controller's current filter.
  void AddFilterToHistory(const TkvFilterCriteria* ACriteria);
  // The filter builder's apply: the filter becomes active and enters the history.
  void FilterControlDialogApply(TObject* Sender);

 protected:
  // The history settings; older forms kept the filter box's and the popup's
  // settings here too, which are read and handed on, never written.
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TkvGridFilterMRUItems;
  // The objects are made on first use: a descendant's classes count.
  void CreateParts();
  bool fItemFilteredItemsList = false;
  bool fItemMRUItemsList = true;
  int fItemMRUItemsListCount = 5;
  bool fMRUItemsList = true;
  int fMRUItemsListCount = 10;
  std::unique_ptr<TkvGridFilterMRUItems> fMRUItems;
  std::unique_ptr<TkvGridItemFilterPopupOptions> fItemPopup;
};

// The filter dialogs the view opens: the editors' custom filter dialog and
// filter builder dialog. A dialog left unset here is not opened.
struct TkvGridFilterDialogs {
  // The filter cannot be shown by the custom filter dialog.
  std::function<bool(TkvFilterCriteria* ACriteria)> FilterExceedsCustomDialog;
  // The custom filter dialog for one item; True: the user confirmed (the
  // item's conditions were replaced).
  std::function<bool(TkvFilterCriteria* ACriteria, TObject* AItemLink, TkvCustomEditProperties* AProperties,
                     TFont* AFont, TkvLookAndFeel* ALookAndFeel, TkvValueTypeClass AValueTypeClass,
                     const String& ACaption)>
      ShowCustomFilterDialog;
  // The filter builder for a component that answers IkvFilterControl; AOnApplyFilter
  // runs when the user applies. True: closed with OK.
  std::function<bool(TComponent* ALinkComponent, TkvLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                     const String& AInitialDir, const TNotifyEvent& AOnShow, const TNotifyEvent& AOnApplyFilter)>
      ShowFilterBuilderDialog;
};
TkvGridFilterDialogs& GridFilterDialogs();

// The date ranges, the recently used filter values and the filter value list
// are declared in kvGridCustomTableViewDateRanges.h, brought in at the end.
class TkvGridDateRanges;
class TkvGridFilteringDateRanges;
class TkvGridGroupingDateRanges;

// ---------------------------------------------------------------------------
// The item
// ---------------------------------------------------------------------------

// One column of values of a table-like view. The item belongs to no view
// until its parent is set; a view gives it an ID, a field of its data
// controller, a data binding and its editor properties.
class TkvCustomGridTableItem : public TkvComponent, public IkvEditRepositoryItemListener {
  DECLARE_CLASS(TkvCustomGridTableItem, TkvComponent)
 public:
  explicit TkvCustomGridTableItem(TComponent* AOwner);
  ~TkvCustomGridTableItem() override;
  void AfterConstruction() override;

  void Assign(const TPersistent* Source) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fGridView != nullptr; }
  void SetParentComponent(TComponent* Value) override;

  // The view and its parts.
  TkvCustomGridTableView* GridView() const { return fGridView; }
  TkvCustomDataController* DataController() const;
  TkvCustomGridController* Controller() const;
  TkvCustomGridViewData* ViewData() const;
  TkvGridItemDataBinding* DataBinding() const { return fDataBinding.get(); }
  void SetDataBinding(const TkvGridItemDataBinding* Value);
  int ID() const { return fID; }
  int Index() const { return fIndex; }
  void SetIndex(int AValue);
  int VisibleIndex() const { return fVisibleIndex; }

  // Published settings.
  const String& AlternateCaption() const { return fAlternateCaption; }
  void SetAlternateCaption(const String& Value);
  int BestFitMaxWidth() const { return fBestFitMaxWidth; }
  void SetBestFitMaxWidth(int Value);
  String Caption() const { return GetCaption(); }
  void SetCaption(const String& Value);
  bool IsCaptionAssigned() const { return fCaptionAssigned; }
  TkvGridDateTimeGrouping DateTimeGrouping() const { return fDateTimeGrouping; }
  void SetDateTimeGrouping(TkvGridDateTimeGrouping Value);
  int GroupIndex() const;
  void SetGroupIndex(int AValue);
  TAlignment HeaderAlignmentHorz() const;
  void SetHeaderAlignmentHorz(TAlignment Value);
  TkvAlignmentVert HeaderAlignmentVert() const;
  void SetHeaderAlignmentVert(TkvAlignmentVert Value);
  int MinWidth() const;
  void SetMinWidth(int Value);
  TkvCustomGridTableItemOptions* Options() const { return fOptions.get(); }
  void SetOptions(const TkvCustomGridTableItemOptions* Value) { fOptions->Assign(Value); }
  TkvCustomEditProperties* Properties() const { return fProperties.get(); }
  void SetProperties(const TkvCustomEditProperties* Value);
  TkvCustomEditPropertiesClass PropertiesClass() const { return fPropertiesClass; }
  void SetPropertiesClass(TkvCustomEditPropertiesClass AClass);
  String PropertiesClassName() const;
  // A name no registered properties class has clears the own properties.
  void SetPropertiesClassName(const String& Value);
  TkvEditRepositoryItem* RepositoryItem() const { return fRepositoryItem; }
  void SetRepositoryItem(TkvEditRepositoryItem* Value);
  int SortIndex() const;
  void SetSortIndex(int AValue);
  TkvDataSortOrder SortOrder() const;
  void SetSortOrder(TkvDataSortOrder AValue);
  TkvCustomGridTableItemStyles* Styles() const { return fStyles.get(); }
  void SetStyles(const TkvCustomGridTableItemStyles* Value) { fStyles->Assign(Value); }
  // A change of the tag is a property change of the item.
  void SetTag(NativeInt Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  bool VisibleForCustomization() const { return IsVisibleForCustomization(); }
  void SetVisibleForCustomization(bool Value);
  bool WasVisibleBeforeGrouping() const { return fWasVisibleBeforeGrouping; }
  int Width() const;
  void SetWidth(int Value);
  bool IsWidthAssigned() const { return fWidthAssigned; }
  const TNotifyEvent& PropertiesEvents() const { return fDesignEvents; }
  void SetPropertiesEvents(TNotifyEvent Value) { fDesignEvents = std::move(Value); }
  const TNotifyEvent& StylesEvents() const { return fDesignEvents; }
  void SetStylesEvents(TNotifyEvent Value) { fDesignEvents = std::move(Value); }

  // Events.
  const TkvGridTableDataCellCustomDrawEvent& OnCustomDrawCell() const { return fOnCustomDrawCell; }
  void SetOnCustomDrawCell(TkvGridTableDataCellCustomDrawEvent Value);
  const TkvGridGetCellHintEvent& OnGetCellHint() const { return fOnGetCellHint; }
  void SetOnGetCellHint(TkvGridGetCellHintEvent Value);
  const TkvGridGetDataTextEvent& OnGetDataText() const { return fOnGetDataText; }
  void SetOnGetDataText(TkvGridGetDataTextEvent Value);
  const TkvGridGetDisplayTextEvent& OnGetDisplayText() const { return fOnGetDisplayText; }
  void SetOnGetDisplayText(TkvGridGetDisplayTextEvent Value);
  const TkvGridGetFilterDisplayTextEvent& OnGetFilterDisplayText() const { return fOnGetFilterDisplayText; }
  void SetOnGetFilterDisplayText(TkvGridGetFilterDisplayTextEvent Value);
  const TkvGridGetFilterValuesEvent& OnGetFilterValues() const { return fOnGetFilterValues; }
  void SetOnGetFilterValues(TkvGridGetFilterValuesEvent Value);
  const TkvGridGetPropertiesEvent& OnGetProperties() const { return fOnGetProperties; }
  void SetOnGetProperties(TkvGridGetPropertiesEvent Value);
  const TkvGridGetPropertiesEvent& OnGetPropertiesForEdit() const { return fOnGetPropertiesForEdit; }
  void SetOnGetPropertiesForEdit(TkvGridGetPropertiesEvent Value);
  const TkvGridTableItemGetStoredPropertiesEvent& OnGetStoredProperties() const { return fOnGetStoredProperties; }
  void SetOnGetStoredProperties(TkvGridTableItemGetStoredPropertiesEvent Value);
  const TkvGridTableItemGetStoredPropertyValueEvent& OnGetStoredPropertyValue() const {
    return fOnGetStoredPropertyValue;
  }
  void SetOnGetStoredPropertyValue(TkvGridTableItemGetStoredPropertyValueEvent Value);
  const TkvGridInitDateRangesEvent& OnInitFilteringDateRanges() const { return fOnInitFilteringDateRanges; }
  void SetOnInitFilteringDateRanges(TkvGridInitDateRangesEvent Value);
  const TkvGridInitDateRangesEvent& OnInitGroupingDateRanges() const { return fOnInitGroupingDateRanges; }
  void SetOnInitGroupingDateRanges(TkvGridInitDateRangesEvent Value);
  const TkvGridTableItemSetStoredPropertyValueEvent& OnSetStoredPropertyValue() const {
    return fOnSetStoredPropertyValue;
  }
  void SetOnSetStoredPropertyValue(TkvGridTableItemSetStoredPropertyValueEvent Value);
  const TkvGridUserFilteringEvent& OnUserFiltering() const { return fOnUserFiltering; }
  void SetOnUserFiltering(TkvGridUserFilteringEvent Value);

  // Reading the state.
  String GetCaption() const;
  String GetAlternateOrCaption() const;
  bool IsEditing() const;
  bool IsFiltered() const { return fDataBinding && fDataBinding->IsFiltered(); }
  void SetFiltered(bool AValue);
  bool IsFirstVisible() const { return fVisibleIndex == 0; }
  bool IsLastVisible() const;
  bool IsLoading() const;
  bool IgnoreLoadingStatus() const { return fIgnoreLoadingStatus; }
  void SetIgnoreLoadingStatus(bool Value) { fIgnoreLoadingStatus = Value; }
  bool HasOnGetProperties() const { return static_cast<bool>(fOnGetProperties); }
  // An item of a clone view: never written to a form.
  bool IsTransient() const { return fTransient; }

  // Editor properties.
  // The properties in use: the repository item's, the own ones, or the
  // default repository item's of the value type.
  TkvCustomEditProperties* CurrentProperties() const;
  TkvCustomEditProperties* GetPropertiesForRecord(TkvCustomGridRecord* ARecord);
  TkvEditRepositoryItem* LastUsedDefaultRepositoryItem() const { return fLastUsedDefaultRepositoryItem; }
  // The properties a handler of OnGetProperties names for the record.
  virtual TkvCustomEditProperties* GetProperties(TkvCustomGridRecord* ARecord);
  // The properties of the view data's record at ARecordIndex when a handler
  // of OnGetProperties may choose them, else the current ones.
  TkvCustomEditProperties* GetPropertiesForRecordIndex(int ARecordIndex);
  // The active editor's properties while the item is edited, else the
  // properties for editing the focused record.
  TkvCustomEditProperties* EditingProperties();

  // The data cells that show the item register themselves for their life;
  // an item that goes first makes them forget it.
  void AddCell(TkvGridTableDataCellViewInfo* ACellViewInfo);
  void RemoveCell(TkvGridTableDataCellViewInfo* ACellViewInfo);
  int CellCount() const { return static_cast<int>(fCells.size()); }
  // The edit style the item's cells share, made on first use and freed when
  // its last user releases it.
  TkvCustomEditStyle* AcquireCellStyle();
  void ReleaseCellStyle();
  TkvCustomEditStyle* CellStyle() const { return fCellStyle.get(); }
  // A view data of AProperties for in-place use with the cell style; nil
  // for nil. Its display texts come from the item's OnGetDisplayText.
  TkvCustomEditViewData* CreateEditViewData(TkvCustomEditProperties* AProperties);
  void FreeEditViewData(TkvCustomEditViewData*& AEditViewData);
  // The shared view data, or one made for the call (ACreated) while a
  // handler of OnGetProperties may choose the properties per record.
  TkvCustomEditViewData* GetEditViewData(TkvCustomEditProperties* AProperties, bool& ACreated);
  void ReleaseEditViewData(TkvCustomEditViewData* AEditViewData, bool ACreated);
  void CreateSharedEditViewData();
  void FreeSharedEditViewData();
  TkvCustomEditViewData* SharedEditViewData() const { return fEditViewData; }
  // What the in-place editor keeps for the item between activations.
  TkvCustomEditData*& EditData() { return fEditData; }

  // Focus and editing.
  bool IsFocused() const;
  bool IsIncSearching() const;
  void SetEditing(bool AValue);
  // False hands the focus on to the next item that can take it.
  void SetFocused(bool AValue);
  // Hands the properties the data binding's defaults.
  virtual void InitProperties(TkvCustomEditProperties* AProperties) const;
  // The listener calls of the repository item.
  void ItemRemoved(TkvEditRepositoryItem* Sender) override;
  void PropertiesChanged(TkvEditRepositoryItem* Sender) override;

  // Answers the view and its controllers ask.
  virtual void GetStoredObjectName(String& AName);
  virtual bool GetStoredProperties(TStrings* AProperties);
  virtual void GetStoredPropertyValue(const String& AName, Variant& AValue);
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);
  virtual void BestFitApplied(bool AFireEvents);
  // The widest content of the records measured, with the editor's fixed part.
  virtual int CalculateBestFitWidth();
  virtual bool CanAutoHeight();
  virtual bool CanFilter(bool AForPopup);
  virtual bool IsFilterPopupMultiSelect();
  virtual bool HasFilterMRUItems();
  virtual bool CanFocus(TkvCustomGridRecord* ARecord);
  virtual bool CanGroup();
  virtual bool CanHide();
  virtual bool CanHorzSize();
  virtual bool IsFilteringByDateOnly();
  virtual bool CanIncSearch();
  virtual bool IsDataEditable();
  virtual bool CanMove();
  virtual bool ClipEditBounds() { return true; }
  virtual bool CanSort();
  virtual bool CanFilterInBuilder() { return CanFilter(false); }
  virtual void CaptionChanged();
  // 0 a property, 1 the layout, 2 the size.
  virtual void Changed(int AKind);
  virtual void DataChanged();
  virtual void DateTimeGroupingChanged();
  virtual void ForceWidth(int AValue);
  virtual bool IsVisible() { return GetVisible(); }
  virtual int GetBestFitWidth();
  virtual TkvGridDateTimeFilters GetDateTimeFilters();
  virtual bool IsEditingAllowed();
  virtual bool IsWidthForced();
  virtual bool GetVisible() const { return fVisible; }
  virtual void GetDisplayCaption(String& ACaption) { ACaption = GetCaption(); }
  virtual bool VisibleForCustomizationFlag() const { return fVisibleForCustomization; }
  virtual bool IsVisibleForCustomization() const { return VisibleForCustomizationFlag(); }
  virtual void GroupingChanging();
  virtual bool HasFixedWidth() { return false; }
  virtual bool IsVisibleStored() { return true; }
  virtual bool VisibleForCustomizationStoredTest() { return !VisibleForCustomizationFlag(); }
  virtual bool ShowButtons(bool AFocused);
  virtual bool UsesDateTimeFilters(bool ARelative);
  virtual bool UsesFilteredItemsList();
  virtual void ValueTypeClassChanged();
  virtual void VisibleForCustomizationChanged();
  virtual void GetFilterCaption(String& ACaption) const { ACaption = GetCaption(); }
  virtual void GetDefaultCaption(String& ACaption) const;
  virtual int GetDefaultWidth() const;
  virtual void DoGetDataText(int ARecordIndex, String& AText);
  virtual void DoGetDisplayText(TkvCustomGridRecord* ARecord, String& AText);
  virtual void DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText);
  virtual void DoUserFiltering(const Variant& AValue, const String& ADisplayText);
  virtual void DoGetFilterValues(TkvFilterValueList* AValueList);
  // The date ranges the item's filter list offers and its dates group by.
  TkvGridFilteringDateRanges* FilteringDateRanges() const { return fFilteringDateRanges.get(); }
  TkvGridGroupingDateRanges* GroupingDateRanges() const { return fGroupingDateRanges.get(); }
  // For the view's date-time handling and filters, then the events.
  virtual void InitFilteringDateRanges();
  // For the item's own grouping, else the view's, then the events.
  virtual void InitGroupingDateRanges();
  // A date-time item: with AByEvent, an OnInitGroupingDateRanges handler is
  // set on the view or the item; without, it has grouping date ranges.
  virtual bool UsesGroupingDateRanges(bool AByEvent);
  // The view's handler, then the item's.
  virtual void DoInitFilteringDateRanges();
  virtual void DoInitGroupingDateRanges();
  virtual void ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents);
  // The focused record's cell can take an editor now.
  virtual bool CanEdit();
  // The focused cell's editor reaches beyond the view's content area.
  virtual bool IsEditPartlyOutside();
  // The editing record's value (Null without a focused record).
  virtual void GetEditValue(Variant& AValue);
  virtual void SetEditValue(const Variant& AValue);
  // The item's cell in the focused record's view info.
  virtual TkvGridTableDataCellViewInfo* GetFocusedCellViewInfo();
  virtual TkvCustomEditProperties* GetPropertiesForEdit();
  virtual void DoGetPropertiesForEdit(TkvCustomGridRecord* ARecord, TkvCustomEditProperties*& AProperties);
  // The height of an empty in-place editor in AFont, plus 2.
  virtual int CalculateDefaultCellHeight(TkvCanvas* ACanvas, TFont* AFont);
  virtual TkvCustomEditStyle* CreateCellStyle();
  // The style takes the parameters' colours and font; the edit buttons
  // show where ShowButtons says so.
  virtual void InitStyle(TkvCustomEditStyle* AStyle, const TkvViewParams& AParams, bool AFocused);
  virtual void DoCustomDrawCell(TkvCanvas* ACanvas, TkvGridTableDataCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoGetCellHint(TkvCustomGridRecord* ARecord, TkvGridTableDataCellViewInfo* ACellViewInfo,
                             const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                             TRect& AHintTextRect);
  virtual void MakeFocused();
  // Caption, header alignments and width fall back to their defaults.
  virtual void RestoreDefaults();
  // Whether the item sorts by its display texts (ADefault: the data
  // controller's own choice).
  virtual bool IsSortByDisplayText(bool ADefault);
  // The data controller's answer whether the item's value may change.
  virtual bool CanModify();


 protected:
  virtual void CreateDataBinding();
  virtual void DestroyDataBinding();
  virtual void CreateSubClasses();
  virtual void DestroySubClasses();
  virtual TkvCustomGridTableItemCustomOptionsClass GetOptionsClass() const;
  virtual TkvCustomStylesClass GetStylesClass() const;
  virtual TClass GetFilteringDateRangesClass() const;
  virtual TClass GetGroupingDateRangesClass() const;
  virtual void SetGridView(TkvCustomGridTableView* AValue);

  // "Hidden" of older forms is read into VisibleForCustomization; an
  // explicitly empty caption is kept as "IsCaptionAssigned".
  void DefineProperties(TFiler* Filer) override;
  // The item joins the view it is read under before its properties are read.
  void ReadState(TReader* Reader) override;

 private:
  friend class TkvCustomGridTableView;
  void ChangeGroupIndex(int AValue);
  void ChangeSortIndex(int AValue);
  void PropertiesValueChanged();
  void OwnPropertiesChanged(TObject* Sender);
  // The properties in use changed in some way: sorting and painting follow.
  void PropertiesChanged();
  // The editing controller drops the editor it keeps for AProperties.
  void DropEditorsOf(TkvCustomEditProperties* AProperties);
  int ItemIndexInController() const;
  // The display-text hook of the item's edit view data.
  void EditViewDataGetDisplayText(TObject* Sender, String& AText);

  String fAlternateCaption;
  int fBestFitMaxWidth = 0;
  String fCaption;
  bool fCaptionAssigned = false;
  std::unique_ptr<TkvGridItemDataBinding> fDataBinding;
  TkvGridDateTimeGrouping fDateTimeGrouping = dtgDefault;
  TkvCustomGridTableView* fGridView = nullptr;
  TAlignment fHeaderAlignmentHorz = taLeftJustify;
  TkvAlignmentVert fHeaderAlignmentVert = vaTop;
  bool fHeaderAlignmentHorzAssigned = false;
  bool fHeaderAlignmentVertAssigned = false;
  bool fWidthAssigned = false;
  int fID = 0;
  bool fIgnoreLoadingStatus = false;
  int fIndex = -1;
  TkvEditRepositoryItem* fLastUsedDefaultRepositoryItem = nullptr;
  int fMinWidth = 20;
  std::unique_ptr<TkvCustomGridTableItemOptions> fOptions;
  std::unique_ptr<TkvCustomEditProperties> fProperties;
  TkvCustomEditPropertiesClass fPropertiesClass = nullptr;
  TkvCustomEditProperties* fCurrentProperties = nullptr;
  TkvEditRepositoryItem* fRepositoryItem = nullptr;
  std::vector<TkvGridTableDataCellViewInfo*> fCells;
  std::unique_ptr<TkvCustomEditStyle> fCellStyle;
  int fCellStyleUseCount = 0;
  TkvCustomEditData* fEditData = nullptr;
  TkvCustomEditViewData* fEditViewData = nullptr;
  bool fVisibilitySnapshot = false;
  std::unique_ptr<TkvCustomGridTableItemStyles> fStyles;
  std::unique_ptr<TkvGridFilteringDateRanges> fFilteringDateRanges;
  std::unique_ptr<TkvGridGroupingDateRanges> fGroupingDateRanges;
  bool fVisible = false;
  bool fVisibleForCustomization = true;
  int fVisibleIndex = -1;
  bool fWasVisibleBeforeGrouping = false;
  int fWidth = 0;
  bool fTransient = false;
  TNotifyEvent fDesignEvents;

  TkvGridTableDataCellCustomDrawEvent fOnCustomDrawCell;
  TkvGridGetCellHintEvent fOnGetCellHint;
  TkvGridGetDataTextEvent fOnGetDataText;
  TkvGridGetDisplayTextEvent fOnGetDisplayText;
  TkvGridGetFilterDisplayTextEvent fOnGetFilterDisplayText;
  TkvGridGetFilterValuesEvent fOnGetFilterValues;
  TkvGridGetPropertiesEvent fOnGetProperties;
  TkvGridGetPropertiesEvent fOnGetPropertiesForEdit;
  TkvGridTableItemGetStoredPropertiesEvent fOnGetStoredProperties;
  TkvGridTableItemGetStoredPropertyValueEvent fOnGetStoredPropertyValue;
  TkvGridInitDateRangesEvent fOnInitFilteringDateRanges;
  TkvGridInitDateRangesEvent fOnInitGroupingDateRanges;
  TkvGridTableItemSetStoredPropertyValueEvent fOnSetStoredPropertyValue;
  TkvGridUserFilteringEvent fOnUserFiltering;
};
using TkvCustomGridTableItemClass = const TComponentMeta*;

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

// The filter builder's view of a table-like view. Its item count is the
// number of items the builder may filter by, which is not the view's item
// count: the view answers it under a name of its own.
class TkvGridTableFilterControl : public IkvFilterControl {
 public:
  int ItemCount() final { return FilterControlItemCount(); }

 protected:
  virtual int FilterControlItemCount() = 0;
  ~TkvGridTableFilterControl() = default;
};

// The base of every view that shows records as rows of cells, one per item.
// Items are components of the form: the view lists them in their Index
// order, numbers them by ID and frees them with itself.
class TkvCustomGridTableView : public TkvCustomGridView, public IkvNavigator, public TkvGridTableFilterControl {
  DECLARE_CLASS(TkvCustomGridTableView, TkvCustomGridView)
 public:
  ~TkvCustomGridTableView() override;
  // The date-time handling, filter box, filtering, customize options and
  // navigator buttons, from the kind's classes.
  void AfterConstruction() override;

  // Items.
  TkvCustomGridTableItem* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  int ItemCount() const { return static_cast<int>(fItems.size()); }
  TkvCustomGridTableItem* VisibleItems(int Index) const { return fVisibleItems.at(static_cast<size_t>(Index)); }
  int VisibleItemCount() const { return static_cast<int>(fVisibleItems.size()); }
  TkvCustomGridTableItem* FilterItems(int Index) const { return fFilterItems.at(static_cast<size_t>(Index)); }
  int FilterItemCount() const { return static_cast<int>(fFilterItems.size()); }
  TkvCustomGridTableItem* GroupedItems(int Index) const;
  int GroupedItemCount() const;
  TkvCustomGridTableItem* SortedItems(int Index) const;
  int SortedItemCount() const;
  int IndexOfItem(const TkvCustomGridTableItem* AItem) const;
  TkvCustomGridTableItem* FindItemByID(int AID) const;
  TkvCustomGridTableItem* FindItemByName(const String& AName) const;
  // With a storing name the text is the item's ID (a text that is no
  // integer raises the conversion error); otherwise the item's name.
  TkvCustomGridTableItem* FindItemByStoringName(const String& AName) const;
  TkvCustomGridTableItem* CreateItem();
  void ClearItems();
  int NextItemID() { return fNextItemID++; }
  void ReleaseItemID(int AID);
  int PeekNextItemID() const { return fNextItemID; }
  bool HasItemWithGetProperties() const;

  // Option objects of this kind of view.
  TkvCustomGridTableOptionsBehavior* OptionsBehavior() const;
  TkvCustomGridTableOptionsData* OptionsData() const;
  TkvCustomGridTableOptionsSelection* OptionsSelection() const;
  TkvCustomGridTableOptionsView* OptionsView() const;
  TkvCustomGridTableViewStyles* Styles() const;
  TkvCustomGridTableDateTimeHandling* DateTimeHandling() const { return fDateTimeHandling.get(); }
  void SetDateTimeHandling(const TkvCustomGridTableDateTimeHandling* Value) { fDateTimeHandling->Assign(Value); }
  TkvGridFilterBox* FilterBox() const { return fFilterBox.get(); }
  void SetFilterBox(const TkvGridFilterBox* Value) { fFilterBox->Assign(Value); }
  TkvCustomGridTableFiltering* Filtering() const { return fFiltering.get(); }
  void SetFiltering(const TkvCustomGridTableFiltering* Value) { fFiltering->Assign(Value); }
  TkvCustomGridTableOptionsCustomize* OptionsCustomize() const { return fOptionsCustomize.get(); }
  void SetOptionsCustomize(const TkvCustomGridTableOptionsCustomize* Value) { fOptionsCustomize->Assign(Value); }
  TkvNavigatorControlButtons* NavigatorButtons() const { return fNavigatorButtons.get(); }
  void SetNavigatorButtons(const TkvNavigatorControlButtons* Value) { fNavigatorButtons->Assign(Value); }
  TkvNavigatorControlNotifier* NavigatorNotifier() const { return fNavigatorNotifier.get(); }
  IkvNavigator* GetNavigatorInterface() { return this; }
  // The clipboard items' texts of every row, or of the selected rows only,
  // onto the clipboard: TAB between cells, CR LF between lines, a cell
  // holding TAB, CR or LF in double quotes with its quotes doubled.
  void CopyToClipboard(bool ACopyAll);
  const TNotifyEvent& NavigatorButtonsEvents() const { return DataControllerEvents(); }
  void SetNavigatorButtonsEvents(TNotifyEvent Value) { SetDataControllerEvents(std::move(Value)); }

  // Flags other parts of the grid set.
  bool IsLoadingIndexes() const { return fLoadingIndexes; }
  bool IsApplyingIndexes() const { return fApplyingIndexes; }
  bool IsEditorPreparing() const { return fEditorPreparing; }
  void SetEditorPreparing(bool Value) { fEditorPreparing = Value; }
  // Set while the controller handles a press on one of the view's cells
  // and while it tells the data controller that the focus leaves an edited
  // record: making a record visible then scrolls no master.
  bool IsMousePressing() const { return fMousePressing; }
  void SetMousePressing(bool Value) { fMousePressing = Value; }
  // While a stored layout is restored, item index changes wait.
  bool IsRestoring() const { return fRestoring; }
  void SetRestoring(bool Value) { fRestoring = Value; }

  void UpdateNavigators();
  // A detail with a master record scrolls its master to the master record,
  // except while the mouse-pressing flag is set or the master's data
  // controller changes a detail's expanding.
  void MakeMasterRecordVisible();
  void RefreshFilterItemsList();
  void SnapshotItemsVisibility();
  void NotifyItemsVisibilityChanged();
  void BeginLoadingIndexes();
  void EndLoadingIndexes();
  // The pending lists the items wait in while indexes load.
  TkvGridOpenTableItemList* PendingGroupIndexes() const { return fPendingGroupIndexes.get(); }
  TkvGridOpenTableItemList* PendingSortIndexes() const { return fPendingSortIndexes.get(); }
  TkvGridOpenTableItemList* PendingItemIndexes() const { return fPendingItemIndexes.get(); }

  // The answers of the grid data controller, by item index.
  bool IsItemSortByDisplayText(int AItemIndex, bool ADefault);
  bool CanModifyItem(int AItemIndex);

  // Event-assigned tests.
  bool HasCustomDrawCell() const { return static_cast<bool>(fOnCustomDrawCell); }
  bool HasCustomDrawPartBackground() const { return static_cast<bool>(fOnCustomDrawPartBackground); }
  bool HasGetCellHeight() const { return static_cast<bool>(fOnGetCellHeight); }
  bool HasInitFilteringDateRanges() const { return static_cast<bool>(fOnInitFilteringDateRanges); }
  bool HasInitGroupingDateRanges() const { return static_cast<bool>(fOnInitGroupingDateRanges); }

  // The virtual operations of a table-like view.
  virtual void CreatePendingIndexes();
  virtual void ApplyPendingIndexes();
  virtual bool CanOffsetRecords(int ARecordCountDelta);
  // Moves the records by ARecordCountDelta records, else the content by
  // pixels, without a new layout, and scrolls the site's pixels with them.
  virtual void Offset(int ARecordCountDelta, int ADeltaX, int ADeltaY);
  virtual bool CanSelectRecord(int ARecordIndex);
  virtual void StartItemEditing(int AItemIndex, bool& AEditing);
  virtual int GetDefaultActiveDetailIndex();
  virtual void GetItemsForClipboard(std::vector<TkvCustomGridTableItem*>& AItems, bool ACopyAll);
  virtual void GetVisibleItemsForClipboard(std::vector<TkvCustomGridTableItem*>& AItems);
  virtual bool IsRecordHeightUniform();
  virtual bool IsRecordHeightDependsOnData();
  virtual bool IsRecordHeightDependsOnFocus();
  // The edit control's modified value goes into the focused record.
  virtual void UpdateData();
  virtual void AddItem(TkvCustomGridTableItem* AItem);
  virtual void RemoveItem(TkvCustomGridTableItem* AItem);
  virtual void ChangeItemIndex(TkvCustomGridTableItem* AItem, int AIndex);
  virtual void ItemIndexChanged(TkvCustomGridTableItem* AItem, int AOldIndex);
  virtual void ItemVisibilityChanged(TkvCustomGridTableItem* AItem, bool AVisible);
  virtual void RefreshVisibleItemsList();
  virtual TkvCustomGridTableItemClass GetItemClass() const = 0;
  virtual TkvGridItemDataBindingClass GetItemDataBindingClass() const;
  virtual void RecordsChanged();
  virtual void DataLayoutChanged();
  virtual bool DoCellClick(TkvGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
  virtual bool DoCellDblClick(TkvGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
  virtual bool DoEditing(TkvCustomGridTableItem* AItem);
  virtual void DoTopRecordIndexChanged();
  virtual void FilterChanged();
  virtual void DoFocusedItemChanged(TkvCustomGridTableItem* APrevItem, TkvCustomGridTableItem* AItem);
  virtual void GroupingChanging();
  virtual void ItemCaptionChanged(TkvCustomGridTableItem* AItem);
  virtual void ItemValueTypeClassChanged(int AItemIndex);
  virtual void RecordChanged(int ARecordIndex);
  virtual void SearchChanged();
  virtual void SelectionChanged(TkvSelectionChangedInfo* AInfo);
  // Selection drawing rules. A nil record and a nil cell are allowed; the
  // record's own answers come from the record objects of the view data.
  virtual bool IsRecordCellSelected(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                    TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfoFocus);
  virtual bool IsCellDrawnSelected(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                   TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfoFocus);
  virtual bool IsSelectionActive(TkvCustomGridRecord* ARecord);
  virtual bool IsRecordFocusDrawn(TkvCustomGridRecord* ARecord);
  virtual bool IsRecordDrawnSelected(TkvCustomGridRecord* ARecord);
  virtual bool IsSelectionShown();
  virtual bool CanFocusRecord(TkvCustomGridRecord* ARecord);
  virtual void DoCustomDrawCell(TkvCanvas* ACanvas, TkvGridTableDataCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawPartBackground(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoEditChanged(TkvCustomGridTableItem* AItem);
  virtual void DoEditKeyDown(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, WideChar& Key);
  virtual void DoEditKeyUp(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditValueChanged(TkvCustomGridTableItem* AItem);
  virtual bool DoFilterCustomization();
  virtual bool DoFilterDialogShow(TkvCustomGridTableItem* AItem);
  virtual void DoGetCellHeight(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                               TkvGridTableDataCellViewInfo* ACellViewInfo, int& AHeight);
  virtual void DoGetDragDropText(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem, String& AText);
  virtual void DoInitEdit(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit);
  virtual void DoInitFilteringDateRanges(TkvCustomGridTableItem* AItem);
  virtual void DoInitGroupingDateRanges(TkvCustomGridTableItem* AItem);
  virtual void DoSelectionChanged();
  virtual TkvCustomGridOptionsClass GetDateTimeHandlingClass() const;
  virtual TkvCustomGridOptionsClass GetFilterBoxClass() const;
  virtual TkvCustomGridOptionsClass GetFilteringClass() const;
  virtual TMetaClass const* GetNavigatorButtonsClass() const;
  virtual TkvCustomGridOptionsClass GetOptionsCustomizeClass() const;
  virtual TCollectionItemClass GetSummaryGroupItemLinkClass() const { return nullptr; }
  virtual TCollectionItemClass GetSummaryItemClass() const { return nullptr; }
  // Nil: every visible item in order.
  virtual void ApplyBestFit(TkvCustomGridTableItem* AItem, bool ACheckSizingAbility, bool AFireEvents);

  // The record of the view data at a row index; nil outside the rows.
  TkvCustomGridRecord* GetRecordByIndex(int ARecordIndex);
  TkvCustomGridTableController* TableController() const;
  TkvCustomGridTableViewData* TableViewData() const;
  // What a cell view info answers about itself for the selection rules: it
  // paints a selection at all, it is selected (-1: no answer of its own), it
  // is being edited; and the record view info's own focus and selection.
  virtual bool CellAllowsSelectionPainting(TkvCustomGridCellViewInfo* ACellViewInfo);
  virtual int CellSelectedAnswer(TkvCustomGridCellViewInfo* ACellViewInfo);
  virtual bool CellIsEditing(TkvCustomGridCellViewInfo* ACellViewInfo);
  virtual bool ViewInfoRecordFocused(TkvCustomGridRecord* ARecord);
  virtual bool ViewInfoRecordSelected(TkvCustomGridRecord* ARecord);
  // Posts the focused-record change with these view data indexes.
  virtual void FocusedRecordChanged(int APrevRecordIndex, int ARecordIndex, bool ANewItemRecordFocusingChanged);
  virtual void DoFocusedRecordChanged(int APrevRecordIndex, int ARecordIndex, bool ANewItemRecordFocusingChanged);

  // The table controller's focused item; a change fires OnFocusedItemChanged.
  TkvCustomGridTableItem* FocusedItem() const;
  void SetFocusedItem(TkvCustomGridTableItem* AItem);
  // The first focusable visible item from the visible position AStart on; nil: none.
  TkvCustomGridTableItem* FindNextFocusableItem(int AStart) const;
  // The editing controller's item; nil ends the editing.
  TkvCustomGridTableItem* EditingItem() const;
  void SetEditingItem(TkvCustomGridTableItem* AItem);
  // Nil without a table controller.
  TkvGridEditingController* EditingController() const;
  // The focused record's value into an edit control not typed into.
  void ReloadEditValue();

  // Events.
  const TkvGridAllowRecordOperationEvent& OnCanFocusRecord() const { return fOnCanFocusRecord; }
  void SetOnCanFocusRecord(TkvGridAllowRecordOperationEvent Value);
  const TkvGridAllowRecordOperationEvent& OnCanSelectRecord() const { return fOnCanSelectRecord; }
  void SetOnCanSelectRecord(TkvGridAllowRecordOperationEvent Value);
  const TkvGridCellClickEvent& OnCellClick() const { return fOnCellClick; }
  void SetOnCellClick(TkvGridCellClickEvent Value);
  const TkvGridCellClickEvent& OnCellDblClick() const { return fOnCellDblClick; }
  void SetOnCellDblClick(TkvGridCellClickEvent Value);
  const TkvGridTableDataCellCustomDrawEvent& OnCustomDrawCell() const { return fOnCustomDrawCell; }
  void SetOnCustomDrawCell(TkvGridTableDataCellCustomDrawEvent Value);
  const TkvGridPartCustomDrawBackgroundEvent& OnCustomDrawPartBackground() const {
    return fOnCustomDrawPartBackground;
  }
  void SetOnCustomDrawPartBackground(TkvGridPartCustomDrawBackgroundEvent Value);
  const TkvGridEditingEvent& OnEditing() const { return fOnEditing; }
  void SetOnEditing(TkvGridEditingEvent Value);
  const TkvGridCustomTableItemEvent& OnEditChanged() const { return fOnEditChanged; }
  void SetOnEditChanged(TkvGridCustomTableItemEvent Value);
  const TkvGridEditKeyEvent& OnEditKeyDown() const { return fOnEditKeyDown; }
  void SetOnEditKeyDown(TkvGridEditKeyEvent Value);
  const TkvGridEditKeyPressEvent& OnEditKeyPress() const { return fOnEditKeyPress; }
  void SetOnEditKeyPress(TkvGridEditKeyPressEvent Value);
  const TkvGridEditKeyEvent& OnEditKeyUp() const { return fOnEditKeyUp; }
  void SetOnEditKeyUp(TkvGridEditKeyEvent Value);
  const TkvGridCustomTableItemEvent& OnEditValueChanged() const { return fOnEditValueChanged; }
  void SetOnEditValueChanged(TkvGridCustomTableItemEvent Value);
  const TNotifyEvent& OnFilterControlDialogShow() const { return fOnFilterControlDialogShow; }
  void SetOnFilterControlDialogShow(TNotifyEvent Value);
  const TkvGridFilterCustomizationEvent& OnFilterCustomization() const { return fOnFilterCustomization; }
  void SetOnFilterCustomization(TkvGridFilterCustomizationEvent Value);
  const TkvGridFilterDialogShowEvent& OnFilterDialogShow() const { return fOnFilterDialogShow; }
  void SetOnFilterDialogShow(TkvGridFilterDialogShowEvent Value);
  const TkvGridFocusedItemChangedEvent& OnFocusedItemChanged() const { return fOnFocusedItemChanged; }
  void SetOnFocusedItemChanged(TkvGridFocusedItemChangedEvent Value);
  const TkvGridFocusedRecordChangedEvent& OnFocusedRecordChanged() const { return fOnFocusedRecordChanged; }
  void SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent Value);
  const TkvGridGetCellHeightEvent& OnGetCellHeight() const { return fOnGetCellHeight; }
  void SetOnGetCellHeight(TkvGridGetCellHeightEvent Value);
  const TkvGridGetDragDropTextEvent& OnGetDragDropText() const { return fOnGetDragDropText; }
  void SetOnGetDragDropText(TkvGridGetDragDropTextEvent Value);
  const TkvGridInitEditEvent& OnInitEdit() const { return fOnInitEdit; }
  void SetOnInitEdit(TkvGridInitEditEvent Value);
  const TkvGridInitDateRangesEvent& OnInitFilteringDateRanges() const { return fOnInitFilteringDateRanges; }
  void SetOnInitFilteringDateRanges(TkvGridInitDateRangesEvent Value);
  const TkvGridInitDateRangesEvent& OnInitGroupingDateRanges() const { return fOnInitGroupingDateRanges; }
  void SetOnInitGroupingDateRanges(TkvGridInitDateRangesEvent Value);
  const TkvGridCustomTableViewEvent& OnSelectionChanged() const { return fOnSelectionChanged; }
  void SetOnSelectionChanged(TkvGridCustomTableViewEvent Value);
  const TNotifyEvent& OnTopRecordIndexChanged() const { return fOnTopRecordIndexChanged; }
  void SetOnTopRecordIndexChanged(TNotifyEvent Value);

  // IkvNavigator: the standard answers over the data controller.
  bool DeleteAllowed() override;
  bool EditAllowed() override;
  bool InsertAllowed() override;
  bool DataActive() override;
  bool AtFirstRecord() override;
  bool BookmarkSaved() override;
  bool InEditMode() override;
  bool AtLastRecord() override;
  void DropBookmark() override;
  void PerformButton(int AIndex) override;
  TkvNavigatorControlNotifier* ControlNotifier() override { return fNavigatorNotifier.get(); }
  bool IsActionSupported(int AButtonIndex) override;
  // IkvFilterControl: the filter-control items.
  void ItemCaption(int AIndex, String& AText) override;
  int FilterControlItemCount() override { return FilterItemCount(); }
  TkvFilterCriteria* FilterCriteria() override;
  TObject* ItemLinkAt(int AIndex) override;
  void ItemStreamName(int AIndex, String& AText) override;
  void ItemFieldName(int AIndex, String& AText) override;
  TkvCustomEditProperties* ItemProperties(int AIndex) override;
  TkvValueTypeClass ItemValueType(int AIndex) override;

  // Overrides of the custom view.
  void ReadState(TReader* Reader) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void SetName(const String& NewName) override;
  void AssignSettings(TkvCustomGridView* ASource) override;
  void BeginRestoring() override;
  void EndRestoring() override;
  void CopyItemsFrom(TkvCustomGridView* AView) override;
  void PrepareItemsPreview(TkvCustomGridView* AView) override;
  bool HasCustomizationForm() override { return true; }
  bool GetTabStop() override;
  void VisibleDetailLevelsChanged(TkvGridLevel* ALevel, int AOldCount, int ANewCount) override;
  bool IsControlFocused() override;
  void AfterAssign() override;
  bool IsDetailVisible(TkvCustomGridView* ADetail) override;
  void AfterLoading() override;
  void DataChanged(TkvUpdateControlInfo* AInfo) override;
  void ResetItemDefaults() override;
  // A stored layout: with gsoUseFilter "FilterActive", "Filter" and the
  // history as "FilterMRUItem<n>", oldest first; the items and, with
  // gsoUseSummary, the summary objects as children. A damaged stored filter
  // changes neither the filter nor the history and raises EConvertError.
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  void GetStoredChildren(TStrings* AChildren) override;
  TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) override;

 protected:
  TkvCustomGridTableView(TComponent* AOwner, const TkvGridViewClasses& AClasses);
  TkvCustomGridTableView(TkvControl* AGrid, bool AAssignOwner, const TkvGridViewClasses& AClasses);
  void GetDesignLinkedComponents(std::vector<TComponent*>& List) override;

 private:
  void RefreshItemIndexes();
  void DestroyItemsAndParts();
  void EraseFilterItem(TkvCustomGridTableItem* AItem);

  std::vector<TkvCustomGridTableItem*> fItems;
  std::vector<TkvCustomGridTableItem*> fVisibleItems;
  std::vector<TkvCustomGridTableItem*> fFilterItems;
  int fNextItemID = 0;
  std::unique_ptr<TkvGridOpenTableItemList> fPendingGroupIndexes;
  std::unique_ptr<TkvGridOpenTableItemList> fPendingSortIndexes;
  std::unique_ptr<TkvGridOpenTableItemList> fPendingItemIndexes;
  bool fLoadingIndexes = false;
  bool fApplyingIndexes = false;
  bool fEditorPreparing = false;
  bool fMousePressing = false;
  bool fRestoring = false;
  bool fDestroyingItems = false;
  std::unique_ptr<TkvCustomGridTableDateTimeHandling> fDateTimeHandling;
  std::unique_ptr<TkvGridFilterBox> fFilterBox;
  std::unique_ptr<TkvCustomGridTableFiltering> fFiltering;
  std::unique_ptr<TkvCustomGridTableOptionsCustomize> fOptionsCustomize;
  std::unique_ptr<TkvNavigatorControlNotifier> fNavigatorNotifier;
  // Where the buttons live until the view info shows a navigator of its own.
  std::unique_ptr<IkvNavigatorOwner> fNavigatorOwner;
  std::unique_ptr<TkvNavigatorControlButtons> fNavigatorButtons;

  TkvGridAllowRecordOperationEvent fOnCanFocusRecord;
  TkvGridAllowRecordOperationEvent fOnCanSelectRecord;
  TkvGridCellClickEvent fOnCellClick;
  TkvGridCellClickEvent fOnCellDblClick;
  TkvGridTableDataCellCustomDrawEvent fOnCustomDrawCell;
  TkvGridPartCustomDrawBackgroundEvent fOnCustomDrawPartBackground;
  TkvGridEditingEvent fOnEditing;
  TkvGridCustomTableItemEvent fOnEditChanged;
  TkvGridEditKeyEvent fOnEditKeyDown;
  TkvGridEditKeyPressEvent fOnEditKeyPress;
  TkvGridEditKeyEvent fOnEditKeyUp;
  TkvGridCustomTableItemEvent fOnEditValueChanged;
  TNotifyEvent fOnFilterControlDialogShow;
  TkvGridFilterCustomizationEvent fOnFilterCustomization;
  TkvGridFilterDialogShowEvent fOnFilterDialogShow;
  TkvGridFocusedItemChangedEvent fOnFocusedItemChanged;
  TkvGridFocusedRecordChangedEvent fOnFocusedRecordChanged;
  TkvGridGetCellHeightEvent fOnGetCellHeight;
  TkvGridGetDragDropTextEvent fOnGetDragDropText;
  TkvGridInitEditEvent fOnInitEdit;
  TkvGridInitDateRangesEvent fOnInitFilteringDateRanges;
  TkvGridInitDateRangesEvent fOnInitGroupingDateRanges;
  TkvGridCustomTableViewEvent fOnSelectionChanged;
  TNotifyEvent fOnTopRecordIndexChanged;
};

// Layout and painting of a table-like view, declared in a file of their own;
// the code lives in kvGridTableViewInfo.cpp and kvGridRecordViewInfo.cpp.
#include "grid/kvGridCustomTableViewLayout.h"
// The filter box, declared in a file of its own; the code lives in
// kvGridFilterBox.cpp.
#include "grid/kvGridCustomTableViewFilterBox.h"
// Date ranges and filter value lists, declared in a file of their own; the
// code lives in kvGridDateRanges.cpp and kvGridFilterValueList.cpp.
#include "grid/kvGridCustomTableViewDateRanges.h"
// In-place editing, declared in a file of its own; the code lives in
// kvGridEditingController.cpp.
#include "grid/kvGridCustomTableViewEditing.h"
// Moving items and the customization form, declared in a file of their own;
// the code lives in kvGridTableCustomization.cpp.
#include "grid/kvGridTableCustomization.h"
// The filter, history and quick customization drop-downs, declared in a
// file of their own; the code lives in kvGridTablePopups.cpp.
#include "grid/kvGridTablePopups.h"

void kvGridCustomTableViewInitialization();
void kvGridCustomTableViewFinalization();
