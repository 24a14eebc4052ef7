// The base of the views that show records as rows of cells. Here so far: the
// data controller every grid view keeps its values in, which asks its view
// where the base leaves a decision to the owner and keeps its records in the
// form file as the binary property "Data"; the records of a view's rows and
// the view data that makes them; the changes of data, records and focus; the
// hit tests of the filter box and the records.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "data/kvData.h"
#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"
#include "platform/rtl/Classes.h"

// The data controller of a grid view: owned by the view, locked with it,
// creating the views of detail levels, storing its records with the form.
class TkvGridDataController : public TkvDataController {
  DECLARE_CLASS(TkvGridDataController, TkvDataController)
 public:
  explicit TkvGridDataController(TComponent* AOwner);
  ~TkvGridDataController() override;

  TkvCustomGridView* GetGridView() const;
  // Copies another controller's records.
  void AssignData(TkvCustomDataController* AController);

  // The relation index of the first visible child level of the view's level; -1: none.
  int GetDefaultActiveRelationIndex() const override;
  // The relation's detail level makes the detail view.
  TObject* CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) override;
  TkvCustomDataController* GetLinkObjectDataController(TObject* ALinkObject) const override;
  // The view's lock goes around the controller's.
  void BeginUpdateAll() override;
  void EndUpdateAll() override;
  // Applies the records read from the form once everything is loaded.
  void Loaded() override;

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
};

// ===========================================================================
// Records, the table view data and what they ask of the view's controllers
// ===========================================================================

class TkvCustomGridRecord;
class TkvCustomGridRecordViewInfo;
class TkvCustomGridTableController;
class TkvCustomGridTableItem;
class TkvCustomGridTableView;
class TkvCustomGridTableViewData;
class TkvGridEditingController;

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
  // "-" this record handled in KeyDown is swallowed.
  void HandleKeyPress(WideChar& Key);

 protected:
  // The view data's new item record re-reads it here too.
  void SetRowInfo(const TkvRowInfo& Value) { fRowInfo = Value; }

 private:
  bool fKeyExpansion = false;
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

  // The record object that shows a data controller record; while the view
  // is locked or the rows are being rebuilt, only among those already made.
  TkvCustomGridRecord* FindRecordByRecordIndex(int ARecordIndex);
  TkvCustomGridRecord* GetEditingRecordFromController();
  void UpdateEditingRecord();
  // Every record made re-reads its row.
  void RefreshRecords();
  void CreateNewItemRecord();
  void DestroyNewItemRecord();
  void RecreateNewItemRecord();
  void CheckNewItemRecord();
  void DestroyRecordObjects();

 protected:
  virtual TkvCustomGridRecord* CreateRecord(int AIndex);

 private:
  // The entries of the record list in pages made as records are asked for,
  // so that a million rows cost a page table, not a million pointers.
  static constexpr int kPageBits = 8;
  using TRecordPage = std::array<std::unique_ptr<TkvCustomGridRecord>, std::size_t{1} << kPageBits>;
  std::unique_ptr<TkvCustomGridRecord>* StoredEntry(int AIndex) const;

  TkvCustomGridRecord* fEditingRecord = nullptr;
  std::unique_ptr<TkvCustomGridRecord> fNewItemRecord;
  std::vector<std::unique_ptr<TRecordPage>> fPages;
  int fRecordCount = 0;
};

// The view info of one record on screen, as far as records and their
// changes reach it: it registers with its record when the record has none.
class TkvCustomGridRecordViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TkvCustomGridRecordViewInfo, TkvCustomGridViewCellViewInfo)
 public:
  TkvCustomGridRecordViewInfo(TkvCustomGridViewInfo* AGridViewInfo, TkvCustomGridRecord* ARecord);
  // The record forgets it.
  ~TkvCustomGridRecordViewInfo() override;

  // Nil once the record has been freed.
  TkvCustomGridRecord* GridRecord() const { return fRecord; }
  // By a record that goes first.
  void RecordDestroyed() { fRecord = nullptr; }
  // The bounds of AItem's cell; the record's own for nil.
  virtual void GetItemCellBounds(TkvCustomGridTableItem* AItem, TRect& R) {
    (void)AItem;
    R = Bounds();
  }

 private:
  TkvCustomGridRecord* fRecord;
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

// The in-place editing of a table-like view, as far as records start it:
// which item is edited, and showing the editor for an item by a key or a
// character. The editor itself comes with the cells that place it.
class TkvGridEditingController : public TObject {
  DECLARE_CLASS_META(TkvGridEditingController, TObject, TkvGridEditingControllerMeta)
 public:
  explicit TkvGridEditingController(TkvCustomGridTableController* AController) : fController(AController) {}

  TkvCustomGridTableController* Controller() const { return fController; }
  TkvCustomGridTableItem* EditingItem() const { return fEditingItem; }
  bool IsEditing() const { return fEditingItem != nullptr; }

  // Nil: the controller's focused item.
  virtual void ShowEdit(TkvCustomGridTableItem* AItem) { (void)AItem; }
  // Editing starts with the character typed.
  virtual void ShowEditByKey(TkvCustomGridTableItem* AItem, WideChar Key) { (void)AItem, (void)Key; }
  virtual void HideEdit(bool Accept) { (void)Accept; }

 protected:
  void SetEditingItemField(TkvCustomGridTableItem* Value) { fEditingItem = Value; }

 private:
  TkvCustomGridTableController* fController;
  TkvCustomGridTableItem* fEditingItem = nullptr;
};

// The controller of every table-like view, as far as its records ask it:
// the focused record and item, bringing a record into view, the record under
// a drag and the editing controller, which it owns.
class TkvCustomGridTableController : public TkvCustomGridController {
  DECLARE_CLASS(TkvCustomGridTableController, TkvCustomGridController)
 public:
  explicit TkvCustomGridTableController(TkvCustomGridView* AGridView);
  ~TkvCustomGridTableController() override;

  // Made on first use from GetEditingControllerClass.
  TkvGridEditingController* EditingController();
  TkvCustomGridTableViewData* TableViewData() const;
  TkvCustomGridTableItem* FocusedItem() const { return fFocusedItem; }
  TkvCustomGridRecord* DragHighlightedRecord() const { return fDragHighlightedRecord; }

  virtual TkvGridEditingControllerClass GetEditingControllerClass() const {
    return TkvGridEditingController::StaticClass();
  }
  // The view data's record of the focused row; nil when none is focused.
  virtual TkvCustomGridRecord* GetFocusedRecord();
  virtual bool SetFocusedItem(TkvCustomGridTableItem* AItem);
  virtual void MakeRecordVisible(TkvCustomGridRecord* ARecord) { (void)ARecord; }
  // Indexes in the view data.
  virtual void FocusedRecordChanged(int APrevRowIndex, int AFocusedRowIndex, bool ANewItemRecordFocusingChanged) {
    (void)APrevRowIndex, (void)AFocusedRowIndex, (void)ANewItemRecordFocusingChanged;
  }

  // Nil focuses row -1.
  void SetFocusedRecord(TkvCustomGridRecord* ARecord);
  // False when the record at AIndex cannot be focused or the data
  // controller refuses.
  bool SetFocusedRecordIndex(int AIndex);
  void SetDragHighlightedRecord(TkvCustomGridRecord* Value) { fDragHighlightedRecord = Value; }

 private:
  std::unique_ptr<TkvGridEditingController> fEditingController;
  TkvCustomGridTableItem* fFocusedItem = nullptr;
  TkvCustomGridRecord* fDragHighlightedRecord = nullptr;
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
