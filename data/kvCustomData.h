// The data controller's model: data fields, sorting and grouping field lists,
// groups, focusing, expanding and selection state, the engine that turns the
// records of the storage into rows (filter, sort, group, expand, keep focus and
// selection), the data provider that holds the edit state, the grouping facade,
// the change notifications handed to the owning view, and the controller.
//
// The engine is driven by requests (change bits) that are applied together in
// one recalculation whenever it is not locked; the controller records what
// changed and turns it into notifications at the outermost EndUpdate.
#pragma once

#include "data/kvDataStorage.h"
#include "data/kvDataUtils.h"
#include "data/kvFilter.h"
#include "foundation/kvVariants.h"

#include <memory>

class TkvCustomDataController;
class TkvCustomDataControllerInfo;
class TkvCustomDataFieldList;
class TkvCustomDataProvider;
class TkvDataControllerGroups;
class TkvDataControllerNotifier;

DECLARE_EXCEPTION(EkvInvalidDataControllerOperation, Exception)

// No record is being edited.
constexpr int kvNoEditingRecord = static_cast<int>(0x80000001u);

// ---------------------------------------------------------------------------
// Data fields
// ---------------------------------------------------------------------------

class TkvCustomDataField;

class TkvDataFieldMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvCustomDataField* Create(TkvCustomDataFieldList* AFieldList) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataFieldList*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataFieldList* list) -> TkvCustomDataField* { return new C(list); };
  }

 private:
  TkvCustomDataField* (*fCreate)(TkvCustomDataFieldList*) = nullptr;
};
using TkvCustomDataFieldClass = const TkvDataFieldMeta*;

// One column of a data controller. Its value definition is created and dropped
// with its settings; a field that references another shares that field's
// definition instead of having one.
class TkvCustomDataField : public TObject {
  DECLARE_CLASS_META(TkvCustomDataField, TObject, TkvDataFieldMeta)
 public:
  explicit TkvCustomDataField(TkvCustomDataFieldList* AFieldList);
  ~TkvCustomDataField() override;

  virtual void TakeOverFrom(TkvCustomDataField* Source);
  virtual void ComponentRemoved(TComponent* AComponent);
  virtual bool CanHoldValues() const;
  // Whether the field's value may be set when the provider cannot modify.
  virtual bool EditableWithoutProvider() const { return false; }
  virtual bool IsInternalField() const { return fInternal; }

  TkvCustomDataFieldList* FieldList() const { return fFieldList; }
  TkvCustomDataController* DataController() const;
  TObject* Item() const { return fItem; }
  void SetItem(TObject* Value) { fItem = Value; }
  bool Internal() const { return fInternal; }
  void SetInternal(bool Value) { fInternal = Value; }
  bool ItemFlag() const { return fItemFlag; }
  void SetItemFlag(bool Value) { fItemFlag = Value; }
  // -1 plain typed comparison, 1 by compared values, 2 by display texts, 0 outside a sort.
  int CompareMode() const { return fCompareMode; }
  void SetCompareMode(int Value) { fCompareMode = Value; }
  bool Prepared() const { return fPrepared; }
  void SetPrepared(bool Value) { fPrepared = Value; }

  TkvValueDef* ValueDef() const;
  TkvValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(TkvValueTypeClass Value);
  bool TextStored() const;
  void SetTextStored(bool Value);
  TkvCustomDataField* ReferenceField() const { return fReferenceField; }
  void LinkToField(TkvCustomDataField* AField);
  int FieldIndex() const;
  void SetFieldIndex(int Value);
  // Definition changes inside the bracket recreate the definition once.
  void BeginRecreate() { ++fRecreateLock; }
  void EndRecreate();

 private:
  friend class TkvCustomDataFieldList;
  const TkvCustomDataField* Root() const;
  void DropValueDef();
  void CreateValueDef();

  TkvCustomDataFieldList* fFieldList;
  bool fInternal = false;
  TObject* fItem = nullptr;
  int fRecreateLock = 0;
  bool fItemFlag = false;
  int fCompareMode = 0;
  bool fPrepared = false;
  TkvCustomDataField* fReferenceField = nullptr;
  bool fTextStored = false;
  TkvValueDef* fValueDef = nullptr;
  TkvValueTypeClass fValueTypeClass = nullptr;
};

// Whether the definition belongs to an internal field (the data stream leaves such columns out).
bool IsInternalFieldDef(const TkvValueDef* ADef);

// Item fields first, internal fields after them.
class TkvCustomDataFieldList : public TObject {
  DECLARE_CLASS(TkvCustomDataFieldList, TObject)
 public:
  explicit TkvCustomDataFieldList(TkvCustomDataController* ADataController);
  ~TkvCustomDataFieldList() override;

  virtual void RemoveNotification(TComponent* AComponent);

  void AddField(TkvCustomDataField* AField);
  void RemoveField(TkvCustomDataField* AField);
  TkvCustomDataField* FieldByItem(const TObject* AItem) const;
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvCustomDataField* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  int ItemCount() const { return Count() - fInternalCount; }
  int IndexOf(const TkvCustomDataField* AField) const;
  void Move(int CurIndex, int NewIndex);
  TkvCustomDataController* DataController() const { return fDataController; }
  bool FieldDestroyed() const { return fFieldDestroyed; }
  void SetFieldDestroyed(bool Value) { fFieldDestroyed = Value; }

 private:
  void Recount();

  TkvCustomDataController* fDataController;
  bool fFieldDestroyed = false;
  int fInternalCount = 0;
  std::vector<TkvCustomDataField*> fItems;
};

// ---------------------------------------------------------------------------
// Master-detail relations and the detail state of a master record
// ---------------------------------------------------------------------------

class TkvCustomDataRelation;
class TkvCustomDataRelationList;

class TkvDataRelationMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvCustomDataRelation* Create(TkvCustomDataRelationList* ARelationList, TObject* AItem) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataRelationList*, TObject*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataRelationList* list, TObject* item) -> TkvCustomDataRelation* { return new C(list, item); };
  }

 private:
  TkvCustomDataRelation* (*fCreate)(TkvCustomDataRelationList*, TObject*) = nullptr;
};
using TkvCustomDataRelationClass = const TkvDataRelationMeta*;

// One detail level of a master controller.
class TkvCustomDataRelation : public TObject {
  DECLARE_CLASS_META(TkvCustomDataRelation, TObject, TkvDataRelationMeta)
 public:
  // Joins the list.
  TkvCustomDataRelation(TkvCustomDataRelationList* ARelationList, TObject* AItem);
  // Detaches the detail controller and leaves the list.
  ~TkvCustomDataRelation() override;

  virtual void Changed() {}
  virtual void Assign(const TkvCustomDataRelation*) {}

  TkvCustomDataController* DetailDataController() const { return fDetailDataController; }
  void SetDetailDataController(TkvCustomDataController* Value) { fDetailDataController = Value; }
  TObject* Item() const { return fItem; }
  TkvCustomDataRelationList* RelationList() const { return fRelationList; }
  TkvCustomDataController* GetDataController() const;
  int GetIndex() const;

 private:
  TkvCustomDataController* fDetailDataController = nullptr;
  TObject* fItem;
  TkvCustomDataRelationList* fRelationList;
};

class TkvCustomDataRelationList : public TObject {
  DECLARE_CLASS(TkvCustomDataRelationList, TObject)
 public:
  explicit TkvCustomDataRelationList(TkvCustomDataController* ADataController) : fDataController(ADataController) {}
  ~TkvCustomDataRelationList() override;

  TkvCustomDataRelation* Add(TObject* AItem);
  void Assign(const TkvCustomDataRelationList* Source);
  void BeginUpdate() { ++fLockCount; }
  void EndUpdate();
  void Move(int CurIndex, int NewIndex);
  TkvCustomDataRelation* FindByItem(const TObject* AItem) const;
  int GetCount() const { return static_cast<int>(fItems.size()); }
  TkvCustomDataRelation* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  TkvCustomDataController* DataController() const { return fDataController; }
  // The internal field of object type that holds each master record's detail object.
  TkvCustomDataField* DetailField() const { return fDetailField; }

 private:
  friend class TkvCustomDataRelation;
  void Changed();

  TkvCustomDataController* fDataController;
  TkvCustomDataField* fDetailField = nullptr;
  std::vector<TkvCustomDataRelation*> fItems;
  int fLockCount = 0;
  bool fDestroying = false;
};

// What a master record knows about one relation's detail: the object that
// shows it (owned) and the cached answer whether it has detail records.
class TkvDetailInfoObject : public TObject {
  DECLARE_CLASS(TkvDetailInfoObject, TObject)
 public:
  TkvDetailInfoObject() = default;
  ~TkvDetailInfoObject() override { delete LinkObject; }
  TObject* LinkObject = nullptr;
  bool HasChildren = false;
  bool HasChildrenKnown = false;
};

// The detail state of one master record, held as its object value in the
// detail field, so that deleting the record or clearing the value frees it.
class TkvDetailObject : public TObject {
  DECLARE_CLASS(TkvDetailObject, TObject)
 public:
  TkvDetailObject() = default;
  ~TkvDetailObject() override;

  int ActiveRelationIndex = -1;
  bool Expanded = false;
  int InfoCount() const { return static_cast<int>(fInfos.size()); }
  TkvDetailInfoObject* InfoObject(int ARelationIndex) const;
  // -1 frees every info object, else the one of that relation.
  void ClearInfoObject(int ARelationIndex);
  // -1: whether any link object exists.
  bool HasLinkObject(int ARelationIndex) const;
  // Whether any cached answer was known; every one is forgotten.
  bool ResetHasChildrenFlags();
  void SetLinkObject(int ARelationIndex, TObject* ALinkObject);
  // One slot per relation.
  void GrowTo(int ACount);

 private:
  std::vector<TkvDetailInfoObject*> fInfos;
};

// ---------------------------------------------------------------------------
// Sorting and grouping field lists
// ---------------------------------------------------------------------------

enum TkvDataSortOrder { soNone = 0, soAscending = 1, soDescending = 2 };

struct TkvDataSortInfo {
  TkvCustomDataField* Field = nullptr;
  TkvDataSortOrder SortOrder = soNone;
};

class TkvSortingFieldList : public TObject {
  DECLARE_CLASS(TkvSortingFieldList, TObject)
 public:
  TkvSortingFieldList() = default;

  virtual void ChangeSorting(TkvCustomDataField* AField, TkvDataSortOrder ASortOrder);

  int FindField(const TkvCustomDataField* AField) const;
  void AddSorting(TkvCustomDataField* AField, TkvDataSortOrder ASortOrder);
  void InsertSorting(int Index, TkvCustomDataField* AField, TkvDataSortOrder ASortOrder);
  void MoveSorting(int CurIndex, int NewIndex);
  void RemoveSorting(TkvCustomDataField* AField);
  void DeleteSorting(int Index);
  void ClearSorting();
  void SetOrder(int Index, TkvDataSortOrder ASortOrder);
  TkvDataSortOrder OrderOf(const TkvCustomDataField* AField) const;
  void AppendMissing(const TkvSortingFieldList* AList);
  void PlaceField(TkvCustomDataField* AField, int Index);
  int Count() const { return static_cast<int>(fItems.size()); }
  const TkvDataSortInfo& Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  void NotifyIfListed(const TkvCustomDataField* AField);

  const TNotifyEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { fOnChanged = std::move(Value); }

 protected:
  void Changed();
  std::vector<TkvDataSortInfo> fItems;

 private:
  TNotifyEvent fOnChanged;
};

// A grouping field is never unsorted.
class TkvGroupingFieldList : public TkvSortingFieldList {
  DECLARE_CLASS(TkvGroupingFieldList, TkvSortingFieldList)
 public:
  TkvGroupingFieldList() = default;
  void ChangeSorting(TkvCustomDataField* AField, TkvDataSortOrder ASortOrder) override;
  void SyncOrders(const TkvSortingFieldList* ASortingList);
};

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

struct TkvDataGroupInfo {
  int RowIndex = 0;
  bool Expanded = false;
  int Level = 0;
  // Lowest level: record list positions of the group's records; higher
  // levels: index of the first child group and of the last group of the subtree.
  int First = 0;
  int Last = 0;
  Variant SummaryValues;
};

// One row's description: expanded flag, level, record index.
struct TkvRowInfo {
  bool Expanded = false;
  int Level = 0;
  int RecordIndex = -1;
  int RecordListIndex = -1;
};

// The group rows built by grouping, in pre-order.
class TkvDataGroups : public TObject {
  DECLARE_CLASS(TkvDataGroups, TObject)
 public:
  explicit TkvDataGroups(TkvCustomDataControllerInfo* AInfo) : fInfo(AInfo) {}

  void AddLevelField(TkvCustomDataField* AField) { fLevelFields.push_back(AField); }
  TkvCustomDataField* LevelField(int Level) const { return fLevelFields.at(static_cast<size_t>(Level)); }
  int LevelCount() const { return static_cast<int>(fLevelFields.size()); }
  int AddGroupInfo(const TkvDataGroupInfo& AInfo);
  void ClearGroups();
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvDataGroupInfo& Items(int Index) { return fItems.at(static_cast<size_t>(Index)); }
  const TkvDataGroupInfo& Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }

  // The displayed group at the row (or, for a data row, -1 and the last group before it).
  int FindByRowIndex(int ARowIndex, int& AGroupIndex) const;
  int DisplayedGroupAt(int AGroupIndex) const;
  TkvRowInfo RowInfo(int ARowIndex) const;
  int RowCount() const;
  void ChangeExpanded(int ARowIndex, bool AExpanded, bool ARecursive);
  void SetAllExpanded(bool AExpanded);
  bool ExpandPath(int AGroupIndex, bool AIncludeSelf);
  bool IsDisplayed(int AGroupIndex) const;
  int ChildCount(int AGroupIndex) const;
  int ChildGroupIndex(int AGroupIndex, int N) const;
  int ChildRecordListIndex(int AGroupIndex, int N) const;
  int GroupAtLevelOfListIndex(int ARecordListIndex, int ALevel) const;
  int GroupIndexByRowIndex(int ARowIndex, int ALevel) const;
  int ParentGroupIndex(int AGroupIndex) const;
  int LowestGroupOfListIndex(int ARecordListIndex) const;
  int GetFirstRecordListIndex(int AGroupIndex) const;
  int RecordCountOf(int AGroupIndex) const;
  int LastDescendant(int AGroupIndex) const;
  bool IsLowestLevel(int AGroupIndex) const { return Items(AGroupIndex).Level == LevelCount() - 1; }
  void UpdateRowIndexes();
  // The group rows become AItems (in pre-order); AItems receives the old ones.
  void SwapItems(std::vector<TkvDataGroupInfo>& AItems);

 private:
  TkvCustomDataControllerInfo* fInfo;
  std::vector<TkvCustomDataField*> fLevelFields;
  std::vector<TkvDataGroupInfo> fItems;
  // The lowest groups by their first record list position, made when the
  // rows stand in another order than their records (sorted by a summary).
  mutable std::vector<int> fLowestByPosition;
};

// ---------------------------------------------------------------------------
// Focusing, expanding infos, selection
// ---------------------------------------------------------------------------

class TkvDataFocusingInfo : public TObject {
  DECLARE_CLASS(TkvDataFocusingInfo, TObject)
 public:
  explicit TkvDataFocusingInfo(TkvCustomDataControllerInfo* AInfo) : fInfo(AInfo) {}
  void CopyFrom(const TkvDataFocusingInfo* Source);
  void ResetFocus();
  bool SameFocus(const TkvDataFocusingInfo* Other) const;
  void TakeControllerFocus();
  void RefreshFromRow();

  bool Changed = false;
  int Level = -1;
  bool PrevNewItemRowFocused = false;
  int PrevRecordIndex = -1;
  int RecordIndex = -1;
  int RowIndex = -1;

 private:
  TkvCustomDataControllerInfo* fInfo;
};

struct TkvDataExpandingInfo {
  int Level = 0;
  Variant Value;
  int State = 0;  // 1 expanded, 2 selected
};

class TkvDataExpandingInfos : public TObject {
  DECLARE_CLASS(TkvDataExpandingInfos, TObject)
 public:
  TkvDataExpandingInfos() = default;
  void AddField(TkvCustomDataField* AField);
  void AddInfo(const TkvDataExpandingInfo& AInfo) { fItems.push_back(AInfo); }
  void ResetAll();
  void ResetIfField(const TkvCustomDataField* AField);
  int FieldCount() const { return static_cast<int>(fFields.size()); }
  TkvCustomDataField* Fields(int Index) const { return fFields.at(static_cast<size_t>(Index)); }
  int Count() const { return static_cast<int>(fItems.size()); }
  const TkvDataExpandingInfo& Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  int SaveStates = 0;  // 1 expanded groups, 2 selected rows

 private:
  std::vector<TkvCustomDataField*> fFields;
  std::vector<TkvDataExpandingInfo> fItems;
};

struct TkvDataSelectionEntry {
  int Level = 0;  // -1 marks a group row
  int Index = 0;  // record index, or group index for a group row
  int RowIndex = 0;
};

class TkvDataSelectionMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual class TkvDataSelection* Create(TkvCustomDataController* ADataController) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataController*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataController* c) -> TkvDataSelection* { return new C(c); };
  }

 private:
  TkvDataSelection* (*fCreate)(TkvCustomDataController*) = nullptr;
};
using TkvDataSelectionClass = const TkvDataSelectionMeta*;

// Selected rows in ascending row order.
class TkvDataSelection : public TObject {
  DECLARE_CLASS_META(TkvDataSelection, TObject, TkvDataSelectionMeta)
 public:
  explicit TkvDataSelection(TkvCustomDataController* ADataController) : fDataController(ADataController) {}

  virtual void ClearAnchor() { fAnchorRowIndex = -1; }
  virtual void AddEntry(int Position, int ARowIndex, int AIndex, int ALevel);
  virtual void ClearEntries() { fItems.clear(); }
  virtual void DeleteEntry(int Position);
  virtual void ResizeTo(int ACount);
  virtual void Add(int Position, int ARowIndex, int AIndex, int ALevel);
  virtual bool FindRow(int ARowIndex, int& Position) const;

  void Empty();
  void EmptyAll();
  void Remove(int Position);
  int FindGroupEntry(int AGroupIndex) const;
  int FindRecordEntry(int ARecordIndex) const;
  bool ContainsRecord(int ARecordIndex) const { return FindRecordEntry(ARecordIndex) >= 0; }
  bool HasRow(int ARowIndex) const;
  void SortByRow();
  void DropMissingRecords(const TkvCustomDataControllerInfo* AInfo);
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvDataSelectionEntry& Entry(int Position) { return fItems.at(static_cast<size_t>(Position)); }
  const TkvDataSelectionEntry& Entry(int Position) const { return fItems.at(static_cast<size_t>(Position)); }
  int AnchorRowIndex() const { return fAnchorRowIndex; }
  void SetAnchorRowIndex(int Value) { fAnchorRowIndex = Value; }
  TkvCustomDataController* DataController() const { return fDataController; }

  const TNotifyEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { fOnChanged = std::move(Value); }

 protected:
  void Changed();

 private:
  TNotifyEvent fOnChanged;
  int fAnchorRowIndex = -1;
  TkvCustomDataController* fDataController;
  std::vector<TkvDataSelectionEntry> fItems;
};

// ---------------------------------------------------------------------------
// The engine
// ---------------------------------------------------------------------------

// Change bits of the engine's pending requests.
enum : Word {
  kvdcRecords = 1,
  kvdcGrouping = 2,
  kvdcSorting = 4,
  kvdcFocus = 8,
  kvdcItemData = 16,
  kvdcExpansion = 32,
  kvdcFocusCheck = 64,
  kvdcSelection = 128,
  kvdcSummary = 256,
  kvdcPrevFocus = 512,
};

// What two records are compared on a field for: their order in a sort,
// whether they fall into one group, or whether their values are alike (a
// search for records with given values).
enum : int {
  kvcmSorting = 0,
  kvcmGrouping = 1,
  kvcmLocating = 2,
};

struct TkvSortKeys;
struct TkvSortScratch;

class TkvCustomDataControllerInfo : public TObject {
  DECLARE_CLASS(TkvCustomDataControllerInfo, TObject)
 public:
  explicit TkvCustomDataControllerInfo(TkvCustomDataController* ADataController);
  ~TkvCustomDataControllerInfo() override;

  virtual void CorrectSelection();
  virtual void Calculate();

  TkvCustomDataController* DataController() const { return fDataController; }
  TkvDataGroups* Groups() const { return fGroups.get(); }
  TkvDataExpandingInfos* ExpandingInfos() const { return fExpandingInfos.get(); }
  TkvDataFocusingInfo* FocusingInfo() const { return fFocusingInfo.get(); }
  TkvDataFocusingInfo* PrevFocusingInfo() const { return fPrevFocusingInfo.get(); }
  TkvGroupingFieldList* GroupingFieldList() const { return fGroupingFieldList.get(); }
  TkvSortingFieldList* SortingFieldList() const { return fSortingFieldList.get(); }
  TkvSortingFieldList* TotalSortingFieldList() const { return fTotalSortingFieldList.get(); }
  TkvDataSelection* Selection() const { return fSelection.get(); }
  Word PendingChanges() const { return fChanges; }
  bool Calculating() const { return fCalculating; }
  bool InCanFocus() const { return fInCanFocus; }
  bool Focusing() const { return fFocusing; }
  int LockCount() const { return fLockCount; }

  // Requests
  void LockUpdate() { ++fLockCount; }
  void UnlockUpdate();
  void RequestRefresh();
  void RequestFocusCheck();
  // The focus is checked again by the next recalculation.
  void RequestFocusRecheck() {
    Request(kvdcFocusCheck);
    ApplyIfUnlocked();
  }
  void RequestSummaryUpdate(bool AValuesOnly);
  void RequestRecordsChanged();
  void MarkExpandingChanged();
  void MarkPrevFocusChanged(bool AFlag);
  void ForgetField(TkvCustomDataField* AField);
  void FieldDataChanged(TkvCustomDataField* AField);
  void MoveSortingField(TkvCustomDataField* AField, int AIndex);
  void ChangeSortOrder(TkvCustomDataField* AField, TkvDataSortOrder AOrder);
  void ClearSortingFields(bool AKeepGrouping);
  void ChangeGroupIndex(TkvCustomDataField* AField, int AIndex);
  void ClearGroupingFields();

  // Queries
  int RowCount() const;
  TkvRowInfo RowInfoAt(int ARowIndex) const;
  int RowOfRecord(int ARecordIndex, bool AExpand);
  int RecordListCount() const { return static_cast<int>(fRecordList.size()); }
  int GetRecordIndexByListIndex(int AListIndex) const { return fRecordList.at(static_cast<size_t>(AListIndex)); }
  // The record list's entries 0 .. RecordListCount - 1, for reading many fast.
  const int* RecordListData() const { return fRecordList.data(); }
  // Entry i is record i for every record: nothing was filtered out or sorted.
  bool IsRecordListInRecordOrder() const { return fRecordListInRecordOrder; }
  int ListIndexOfRecord(int ARecordIndex) const;
  bool IsGrouped() const { return fGroups->Count() > 0; }
  int FocusedRowIndex() const { return fFocusingInfo->RowIndex; }
  int FocusedRecordIndex() const;
  int PrevFocusedRowIndex() const { return fPrevFocusingInfo->RowIndex; }
  int PrevFocusedRecordIndex() const { return fPrevFocusingInfo->RecordIndex; }
  bool PrevFocusChanged() const { return fPrevFocusingInfo->Changed; }
  virtual int CompareRecords(int A, int B);
  // The records' order by the grouping value of the level alone.
  int CompareGroupLevel(int A, int B, int ALevel);
  void CheckRowIndex(int ARowIndex) const;

  // Focus
  void ChangeFocusedRow(int ARowIndex, bool AForce);
  void FocusRowReset(int ARowIndex);
  void FocusRowInUpdate(int ARowIndex);
  bool CanFocusRow(int ARowIndex);
  int FindFocusedRow(bool ANoExpand);
  int GetNearestRowIndex(int ARowIndex) const;

  // Expansion
  void ExpandRow(int ARowIndex, bool AExpand, bool ARecursive);
  void CollapseAll();
  void ExpandAll();

  // Selection
  void SelectRowState(int ARowIndex, bool ASelected);
  void ClearRowSelection();
  void ClearSelectionAnchor() { fSelection->ClearAnchor(); }
  int SelectedCount() const { return fSelection->Count(); }
  int SelectedRowIndex(int N) const { return fSelection->Entry(N).RowIndex; }
  bool IsRowSelectedAt(int ARowIndex) const;
  void SaveExpandingStates(int AFlags);
  void RecomputeSelectionRows();

  // The sort of record indexes, Hoare's partition with bounded scans.
  using TCompareRecords = std::function<int(int A, int B)>;
  static void SortIndexList(std::vector<int>& List, int L, int R, const TCompareRecords& Compare);

 protected:
  void Request(Word Bits);
  void ApplyIfUnlocked();

 private:
  void CalculatePass();
  void ResetRecordList();
  // The record list made anew from the records, less those the filters reject.
  void DoFilter();
  void DoSort();
  // The sort by keys read once into typed arrays; False when some field or the
  // controller needs the record compare (nothing is changed then).
  bool SortByKeys();
  // Whether the records at two positions of the record list belong to one
  // group of the level, by the keys of the sort.
  bool SameGroupByKeys(int APositionA, int APositionB, int ALevel) const;
  void DropSortKeys();
  // Whether the keys of the sort can tell the groups of ALevels levels apart
  // (reading the keys of the levels grouped by derived values).
  bool PrepareGroupKeys(int ALevels);
  void BuildGroups();
  void PrepareCompareModes();
  void ResetCompareModes();
  void RestoreExpandingStates();
  void CheckFocus();
  void RestoreFocusAfterCollapse();
  void FocusTopRowAfterSorting();
  void Report();
  void GroupingListChanged(TObject* Sender);
  void SortingListChanged(TObject* Sender);
  void SelectionChanged(TObject* Sender);
  void RebuildTotalSortingList();

  Word fChanges = 0;
  Word fDeferred = 0;
  TkvCustomDataController* fDataController;
  std::unique_ptr<TkvDataGroups> fGroups;
  std::unique_ptr<TkvDataExpandingInfos> fExpandingInfos;
  bool fExpansionChanged = false;
  bool fFocusing = false;
  std::unique_ptr<TkvDataFocusingInfo> fFocusingInfo;
  std::unique_ptr<TkvGroupingFieldList> fGroupingFieldList;
  bool fInCanFocus = false;
  bool fCalculating = false;
  int fLockCount = 0;
  std::unique_ptr<TkvDataFocusingInfo> fPrevFocusingInfo;
  std::vector<int> fRecordList;
  bool fRecordListInRecordOrder = true;
  std::unique_ptr<TkvDataSelection> fSelection;
  std::unique_ptr<TkvSortingFieldList> fSortingFieldList;
  std::unique_ptr<TkvSortingFieldList> fTotalSortingFieldList;
  // The keys of the last sort by keys, during the pass that sorted.
  std::unique_ptr<TkvSortKeys> fSortKeys;
  // The room of the sort by keys, kept from one sort to the next.
  std::unique_ptr<TkvSortScratch> fSortScratch;
};

// ---------------------------------------------------------------------------
// The data provider: edit state and the neutral answers of the unbound mode
// ---------------------------------------------------------------------------

class TkvDataProviderMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvCustomDataProvider* Create(TkvCustomDataController* ADataController) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataController*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataController* c) -> TkvCustomDataProvider* { return new C(c); };
  }

 private:
  TkvCustomDataProvider* (*fCreate)(TkvCustomDataController*) = nullptr;
};
using TkvCustomDataProviderClass = const TkvDataProviderMeta*;

class TkvCustomDataProvider : public TObject {
  DECLARE_CLASS_META(TkvCustomDataProvider, TObject, TkvDataProviderMeta)
 public:
  explicit TkvCustomDataProvider(TkvCustomDataController* ADataController);
  ~TkvCustomDataProvider() override;

  virtual void CustomSort() {}
  virtual bool AcceptsDataSource() const { return true; }
  virtual bool IsCustomSorting() const { return false; }
  virtual bool IsBuffered() const { return false; }
  virtual bool TracksCurrentRecord() const { return false; }
  virtual bool UsesRecordKeys() const { return false; }
  virtual bool HasOwnFocus() const { return false; }
  virtual bool IsActive() const { return fCustomDataSource != nullptr; }
  virtual bool IsItemUpdateNeeded() const { return false; }
  virtual bool AtFirstRecord() const { return true; }
  virtual bool IsChanging() const { return fChanging; }
  virtual bool IsEditing() const { return fEditingRecordIndex != kvNoEditingRecord; }
  virtual bool AtLastRecord() const { return true; }
  virtual bool IsInserting() const { return IsEditing() && fInserting; }
  virtual bool IsModified() const { return fModified; }
  virtual bool CanModify() const { return true; }
  virtual bool IsImmediatePostWanted() const { return !CanModify(); }
  virtual void RecordInserted(int) {}
  virtual void MoveToFirst() { fFieldsRecreated = false; }
  virtual void MoveToLast() {}
  virtual void MoveByRecords(int) {}
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  virtual bool CanAppend() const { return CanModify(); }
  virtual bool CanDelete() const;
  virtual bool CanInsert() const { return CanModify(); }
  virtual void ResetNearestRecord();
  virtual void EndChanging() { fChanging = false; }
  virtual void ResetEditing();
  virtual void ClearModified() { fModified = false; }
  virtual void BeginChanging() { fChanging = true; }
  virtual void SetModified() { fModified = true; }
  void IncLocateCount() { ++fLocateCount; }
  void DecLocateCount() { --fLocateCount; }
  void IncLockCount() { ++fLockCount; }
  void DecLockCount() { --fLockCount; }
  virtual int DataSourceAppendRecord() { return -1; }
  virtual void DataSourceDeleteRecord(int) {}
  virtual int DataSourceDetailCheck(int, int) { return 0; }
  virtual String DataSourceDisplayText(int, TkvCustomDataField*) { return String(); }
  virtual String BufferedDisplayText(int, TkvCustomDataField*) { return String(); }
  virtual Variant BufferedValue(int, TkvCustomDataField*) { return Variant::Null(); }
  virtual Variant DataSourceRecordKey(int) { return Variant::Null(); }
  virtual int OwnFocusedRecordIndex() const { return -1; }
  virtual Variant DataSourceValue(int, TkvCustomDataField*) { return Variant::Null(); }
  virtual int DataSourceInsertRecord(int) { return -1; }
  virtual int CompareOnField(int ARecordIndexA, int ARecordIndexB, TkvCustomDataField* AField);
  virtual void StoreDisplayText(int, TkvCustomDataField*, const String&) {}
  virtual void DataSourceSetRecordCount(int) {}
  virtual void DataSourceSetValue(int, TkvCustomDataField*, const Variant&) {}
  virtual void ActiveChanged(bool AActive);
  virtual void DataChanged(int AKind, int AItemIndex, int ARecordIndex);
  virtual void LayoutChanged(bool AFlag);
  virtual bool SpareQueryA() const { return false; }
  virtual bool PrepareFieldsWhenIdleOnly() const { return false; }
  virtual void SpareStepA() {}
  virtual void SpareStepB() {}
  virtual void SpareStepC() {}
  virtual void SpareStepD() {}
  virtual int DataSourceCompare(int, int, TkvCustomDataField*) { return 0; }
  virtual TClass ValueDefReaderClass() const { return TkvValueDefReader::StaticClass(); }

  // The edit cycle
  virtual bool BeginValueChange(int ARecordIndex);
  virtual void Append() { InsertOrAppend(true); }
  virtual void Cancel();
  virtual void UpdateData();
  // The deleted record, or -1 when no record is focused.
  virtual int DeleteFocused();
  virtual void DeleteRecords(const std::vector<int>& AList);
  virtual void DeleteSelection();
  virtual void Edit() { StartEdit(); }
  virtual Variant GetEditingValue(int ARecordIndex, TkvCustomDataField* AField);
  virtual void Insert() { InsertOrAppend(false); }
  virtual void Post();
  virtual void PostEditingData();
  // AValueKind 1: the value is an editor's text, and an empty one is stored as Null.
  virtual bool SetEditingValue(int ARecordIndex, TkvCustomDataField* AField, int AValueKind, const Variant& Value);
  virtual void PrepareNearestRecord();
  virtual void StoreFieldValue(int ARecordIndex, TkvCustomDataField* AField, const Variant& Value);
  virtual void InitNewRecord(int ARecordIndex, const std::vector<Variant>& AGroupingValues);
  virtual void EditRecord();
  virtual void InsertOrAppend(bool AAppend);
  virtual void StartEdit() { EditRecord(); }
  virtual void FocusChanged(int ARecordIndex);

  TkvCustomDataController* DataController() const { return fDataController; }
  TObject* CustomDataSource() const { return fCustomDataSource; }
  void SetCustomDataSource(TObject* Value) { fCustomDataSource = Value; }
  int EditingRecordIndex() const { return fEditingRecordIndex; }
  int RecordBefore() const { return fRecordBefore; }
  int RecordAfter() const { return fRecordAfter; }
  int InsertedRecordIndex() const { return fInsertedRecordIndex; }
  int LocateCount() const { return fLocateCount; }
  int LockCount() const { return fLockCount; }
  int SavedRecordIndex() const { return fSavedRecordIndex; }
  bool ActiveChanging() const { return fActiveChanging; }
  bool FieldsRecreated() const { return fFieldsRecreated; }
  bool InsertionRunning() const { return fInsertionRunning; }
  bool Grouped() const { return fGrouped; }
  void SetGrouped(bool Value) { fGrouped = Value; }
  // The edit position that the engine keeps an edited or new record at
  // (set by the edit cycle; a saved copy marks an edited existing record).
  void SetEditingState(int AEditingRecordIndex, int ARecordBefore, int ARecordAfter, bool AInserting);
  void SetSavedRecordIndex(int Value) { fSavedRecordIndex = Value; }
  void DropSavedRecord();
  // The storage cleared its internal records: the saved copy is gone already.
  void ForgetSavedRecord() { fSavedRecordIndex = 0; }
  void ForgetInsertedRecord() { fInsertedRecordIndex = -1; }
  bool InUpdateData() const { return fInUpdateData; }

 private:
  bool fActiveChanging = false;
  bool fChanging = false;
  TObject* fCustomDataSource = nullptr;
  bool fDataChangeLock = false;
  TkvCustomDataController* fDataController;
  int fEditingRecordIndex = kvNoEditingRecord;
  int fRecordBefore = kvNoEditingRecord;
  int fRecordAfter = kvNoEditingRecord;
  int fInsertedRecordIndex = -1;
  bool fInUpdateData = false;
  int fLocateCount = 0;
  int fLockCount = 0;
  bool fModified = false;
  bool fFieldsRecreated = false;
  int fSavedRecordIndex = 0;
  bool fInsertionRunning = false;
  bool fInserting = false;
  bool fGrouped = false;
};

// ---------------------------------------------------------------------------
// Remembered records by key value: the selection and the expanded details of
// a keyed provider, kept across a reload of its records
// ---------------------------------------------------------------------------

class TkvSaveObject;

class TkvKeyInfo : public TObject {
  DECLARE_CLASS(TkvKeyInfo, TObject)
 public:
  TkvKeyInfo() = default;
  Variant Key;
};

class TkvSelectedKeyInfo : public TkvKeyInfo {
  DECLARE_CLASS(TkvSelectedKeyInfo, TkvKeyInfo)
 public:
  TkvSelectedKeyInfo() = default;
  int SelectionIndex = -1;
};

class TkvDetailKeyInfo : public TkvKeyInfo {
  DECLARE_CLASS(TkvDetailKeyInfo, TkvKeyInfo)
 public:
  TkvDetailKeyInfo() = default;
  ~TkvDetailKeyInfo() override;
  int ActiveRelationIndex = 0;
  TkvSaveObject* SaveObject = nullptr;  // owned
};

// In a namespace of its own: the control foundation's key set has the same
// name, and the grid includes both.
namespace kvCustomData {

class TkvKeys : public TObject {
  DECLARE_CLASS(TkvKeys, TObject)
 public:
  TkvKeys() = default;
  ~TkvKeys() override;

  virtual void RestoreKeys() {}
  virtual void SaveKeys() {}
  virtual void FreeKeyInfo(TkvKeyInfo* AInfo) { delete AInfo; }
  virtual void ClearKeys();

  void Save(TkvCustomDataController* ADataController);
  void Restore(TkvCustomDataController* ADataController);
  // The first key info whose key equals the record's key, or -1.
  int FindKeyInfo(int ARecordIndex) const;
  TkvCustomDataController* DataController() const { return fDataController; }
  int Count() const { return static_cast<int>(fKeyInfos.size()); }
  TkvKeyInfo* KeyInfo(int Index) const { return fKeyInfos.at(static_cast<size_t>(Index)); }

 protected:
  void Prepare(TkvCustomDataController* ADataController);
  void AddKeyInfo(TkvKeyInfo* AInfo) { fKeyInfos.push_back(AInfo); }
  void DeleteKeyInfo(int Index);
  std::vector<TkvCustomDataField*> fKeyFields;

 private:
  TkvCustomDataController* fDataController = nullptr;
  std::vector<TkvKeyInfo*> fKeyInfos;
};

}  // namespace kvCustomData

class TkvDetailKeys : public kvCustomData::TkvKeys {
  DECLARE_CLASS(TkvDetailKeys, kvCustomData::TkvKeys)
 public:
  TkvDetailKeys() = default;
  ~TkvDetailKeys() override { ClearKeys(); }
  void RestoreKeys() override;
  void SaveKeys() override;
  void FreeKeyInfo(TkvKeyInfo* AInfo) override;
};

class TkvSelectedKeys : public kvCustomData::TkvKeys {
  DECLARE_CLASS(TkvSelectedKeys, kvCustomData::TkvKeys)
 public:
  TkvSelectedKeys() = default;
  void RestoreKeys() override;
  void SaveKeys() override;
};

// Focus and selection saved across a full update: by key values in the
// provider's key mode; otherwise the restore only lets the engine correct its
// selection.
class TkvSaveObject : public TObject {
  DECLARE_CLASS(TkvSaveObject, TObject)
 public:
  TkvSaveObject() = default;
  void Save(TkvCustomDataController* ADataController);
  void Restore(TkvCustomDataController* ADataController);
  TkvDetailKeys* DetailKeys() { return &fDetailKeys; }
  TkvSelectedKeys* SelectedKeys() { return &fSelectedKeys; }

 private:
  TkvDetailKeys fDetailKeys;
  TkvSelectedKeys fSelectedKeys;
};

// ---------------------------------------------------------------------------
// Readers that fill a record of the storage, the locate objects and the
// incremental search
// ---------------------------------------------------------------------------

// Values set by hand, one per definition; the columns of internal fields are skipped.
class TkvValueDefUnboundReader : public TkvValueDefReader {
  DECLARE_CLASS(TkvValueDefUnboundReader, TkvValueDefReader)
 public:
  TkvValueDefUnboundReader() = default;
  ~TkvValueDefUnboundReader() override { Clear(); }
  void SetValue(TkvValueDef* ADef, const Variant& AValue);
  // Frees the values from the end down to ACount places; the definitions stay.
  void Truncate(int ACount);
  void Clear() { Truncate(0); }
  void ReadValue(TkvValueDef* Def, Variant& Value) override;
  bool IsSkipped(TkvValueDef* Def) override;
  int Count() const { return static_cast<int>(fDefs.size()); }

 private:
  std::vector<TkvValueDef*> fDefs;
  std::vector<std::unique_ptr<Variant>> fValues;
};

// The values and kept texts of another record of the controller.
class TkvValueDefRecordReader : public TkvValueDefReader {
  DECLARE_CLASS(TkvValueDefRecordReader, TkvValueDefReader)
 public:
  TkvValueDefRecordReader(TkvCustomDataController* ADataController, int ARecordIndex)
      : fDataController(ADataController), fRecordIndex(ARecordIndex) {}
  void ReadText(TkvValueDef* Def, String& Text) override;
  void ReadValue(TkvValueDef* Def, Variant& Value) override;
  bool IsSkipped(TkvValueDef* Def) override;

 private:
  TkvCustomDataController* fDataController;
  int fRecordIndex;
};

// Finds a record by a key read into an internal record of the storage.
class TkvDataControllerLocateObject : public TObject {
  DECLARE_CLASS(TkvDataControllerLocateObject, TObject)
 public:
  explicit TkvDataControllerLocateObject(TkvCustomDataController* ADataController)
      : fDataController(ADataController) {}
  ~TkvDataControllerLocateObject() override { Clear(); }
  virtual void Clear();
  virtual int FindRecordIndex() = 0;
  void ReadRecord(TkvValueDefReader* AReader);
  TkvCustomDataController* DataController() const { return fDataController; }
  int RecordIndex() const { return fRecordIndex; }

 private:
  TkvCustomDataController* fDataController;
  int fRecordIndex = 0;
};

// Finds a record of the group whose grouping values equal the key on the
// first level + 1 grouping fields.
class TkvDataControllerGroupLocateObject : public TkvDataControllerLocateObject {
  DECLARE_CLASS(TkvDataControllerGroupLocateObject, TkvDataControllerLocateObject)
 public:
  explicit TkvDataControllerGroupLocateObject(TkvCustomDataController* ADataController);
  int FindRecordIndex() override;
  int Level() const { return fLevel; }
  void SetLevel(int Value);
  bool SearchByGroupRecord() const { return fSearchByGroupRecord; }

 private:
  void UpdateFindFields();
  std::vector<TkvCustomDataField*> fGroupingFields;
  bool fSearchByGroupRecord = true;
  std::vector<TkvCustomDataField*> fFindFields;
  int fLevel = 0;
};

class TkvDataControllerSearchMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual class TkvDataControllerSearch* Create(TkvCustomDataController* ADataController) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataController*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataController* c) -> TkvDataControllerSearch* { return new C(c); };
  }

 private:
  TkvDataControllerSearch* (*fCreate)(TkvCustomDataController*) = nullptr;
};
using TkvDataControllerSearchClass = const TkvDataControllerSearchMeta*;

// The incremental search: the first row at or after the focused one (wrapping
// to the top) whose text in the search column begins with the typed text,
// ignoring case. The search state lives in the controller.
class TkvDataControllerSearch : public TObject {
  DECLARE_CLASS_META(TkvDataControllerSearch, TObject, TkvDataControllerSearchMeta)
 public:
  explicit TkvDataControllerSearch(TkvCustomDataController* ADataController) : fDataController(ADataController) {}

  virtual void FocusRow(int APosition);
  // Filtered-list position of the first match from AStart to AEnd (-1: the last
  // position forward, the first backward), or -1.
  virtual int DoSearch(int AStart, int AEnd, const String& AText, bool AForward);
  virtual bool Locate(int AItemIndex, const String& AText);
  virtual bool LocateNext(bool AForward);
  virtual void Lock() { ++fLockCount; }
  virtual void Unlock() { --fLockCount; }

  void Cancel();
  // The controller's focused record changed to ARecordIndex: the search ends
  // unless that is the record it focused itself (whose notification an outer
  // update bracket may have held back).
  void FocusedRecordChanged(int ARecordIndex);
  int GetItemIndex() const;
  bool IsSearching() const;
  String GetSearchText() const;
  void SetSearchItem(int AItemIndex);
  bool Locked() const { return fLockCount > 0; }
  TkvCustomDataController* DataController() const { return fDataController; }

 private:
  void Found(int APosition, const String& AText);
  TkvCustomDataController* fDataController;
  int fLockCount = 0;
  int fFocusedRecord = -1;
};

// ---------------------------------------------------------------------------
// Change notifications handed to the owning view
// ---------------------------------------------------------------------------

enum TkvDataChangeKind { dckValue = 0, dckRecord = 1, dckRecordsAdded = 2, dckRecordsRemoved = 3, dckAll = 4 };

class TkvUpdateControlInfo : public TObject {
  DECLARE_CLASS(TkvUpdateControlInfo, TObject)
 public:
  TkvUpdateControlInfo() = default;
};

class TkvDataChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvDataChangedInfo, TkvUpdateControlInfo)
 public:
  TkvDataChangedInfo() = default;
  TkvDataChangeKind Kind = dckAll;
  int ItemIndex = -1;
  int RecordIndex = -1;
};

class TkvFocusedRecordChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvFocusedRecordChangedInfo, TkvUpdateControlInfo)
 public:
  TkvFocusedRecordChangedInfo(int APrevRecordIndex, int AFocusedRecordIndex, int APrevRowIndex, int AFocusedRowIndex,
                              bool ANewItemRowFocusingChanged)
      : PrevFocusedRecordIndex(APrevRecordIndex),
        FocusedRecordIndex(AFocusedRecordIndex),
        FocusedRowIndex(AFocusedRowIndex),
        PrevFocusedRowIndex(APrevRowIndex),
        NewItemRowFocusingChanged(ANewItemRowFocusingChanged) {}
  int PrevFocusedRecordIndex;
  int FocusedRecordIndex;
  int FocusedRowIndex;
  int PrevFocusedRowIndex;
  bool NewItemRowFocusingChanged;
};

class TkvFocusedRowChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvFocusedRowChangedInfo, TkvUpdateControlInfo)
 public:
  TkvFocusedRowChangedInfo(int APrevRowIndex, int AFocusedRowIndex)
      : FocusedRowIndex(AFocusedRowIndex), PrevFocusedRowIndex(APrevRowIndex) {}
  int FocusedRowIndex;
  int PrevFocusedRowIndex;
};

class TkvGroupingChangingInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvGroupingChangingInfo, TkvUpdateControlInfo)
 public:
  TkvGroupingChangingInfo() = default;
};

class TkvLayoutChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvLayoutChangedInfo, TkvUpdateControlInfo)
 public:
  TkvLayoutChangedInfo() = default;
};

class TkvUpdateRecordInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvUpdateRecordInfo, TkvUpdateControlInfo)
 public:
  explicit TkvUpdateRecordInfo(int ARecordIndex) : RecordIndex(ARecordIndex) {}
  int RecordIndex;
};

class TkvBookmarkChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvBookmarkChangedInfo, TkvUpdateControlInfo)
 public:
  TkvBookmarkChangedInfo() = default;
};

// Zero, one or two distinct rows; an empty list means "several rows", redraw all.
class TkvSelectionChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvSelectionChangedInfo, TkvUpdateControlInfo)
 public:
  TkvSelectionChangedInfo() = default;
  TkvSelectionChangedInfo(int APrevRowIndex, int ARowIndex);
  int GetCount() const { return static_cast<int>(fRowIndexes.size()); }
  int GetRowIndex(int Index) const { return fRowIndexes.at(static_cast<size_t>(Index)); }

 private:
  std::vector<int> fRowIndexes;
};

class TkvSearchChangedInfo : public TkvUpdateControlInfo {
  DECLARE_CLASS(TkvSearchChangedInfo, TkvUpdateControlInfo)
 public:
  TkvSearchChangedInfo() = default;
};

// Receives free notifications on the controller's behalf.
class TkvDataControllerNotifier : public TComponent {
  DECLARE_CLASS(TkvDataControllerNotifier, TComponent)
 public:
  TkvDataControllerNotifier(TComponent* AOwner, TkvCustomDataController* ADataController)
      : TComponent(AOwner), fDataController(ADataController) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TkvCustomDataController* fDataController;
};

// ---------------------------------------------------------------------------
// Grouping facade
// ---------------------------------------------------------------------------

class TkvDataControllerGroups : public TObject {
  DECLARE_CLASS(TkvDataControllerGroups, TObject)
 public:
  explicit TkvDataControllerGroups(TkvCustomDataController* ADataController) : fDataController(ADataController) {}

  void ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive);
  void ChangeGrouping(int AItemIndex, int AGroupIndex);
  void ClearGrouping();
  void FullCollapse();
  void FullExpand();
  bool IsRowInGroup(int ARowIndex, int AGroupRowIndex) const;
  void CollectGroupRecordIndexes(std::vector<int>& AList, int AGroupIndex) const;
  void CollectRowRecordIndexes(std::vector<int>& AList, int ARowIndex) const;
  int GetChildCount(int AGroupIndex) const;
  int GetChildGroupIndex(int AGroupIndex, int N) const;
  int GetGroupRecordIndex(int AGroupIndex, int N) const;
  int GetGroupIndexOfRow(int ARowIndex) const;
  int GetGroupLevel(int AGroupIndex) const;
  int GetFieldGroupLevel(const TkvCustomDataField* AField) const;
  int GetGroupingItemCount() const;
  int GetGroupingItemIndex(int ALevel) const;
  int GetItemGroupIndex(int AItemIndex) const;

 private:
  TkvDataGroups* Groups() const;
  TkvCustomDataController* fDataController;
};

// ---------------------------------------------------------------------------
// Summaries
// ---------------------------------------------------------------------------

enum TkvSummaryKind : Byte { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TkvSummaryPosition : Byte { spGroup, spFooter };
enum TkvSummaryOption { soNullIgnore, soSelectedRecords, soMultipleSelectedRecords };
constexpr TkvSummaryOption SetHigh(TkvSummaryOption) { return soMultipleSelectedRecords; }
using TkvSummaryOptions = TSet<TkvSummaryOption>;
using TkvDataSummaryValues = std::vector<Variant>;
using TkvDataSummaryCountValues = std::vector<Integer>;

class TkvDataSummary;
class TkvDataSummaryItem;
class TkvDataSummaryItems;
class TkvDataSummaryGroup;
class TkvDataGroupSummaryItems;

struct TkvSummaryEventArguments {
  int RecordIndex;
  TkvDataSummaryItem* Item;
};
struct TkvSummaryEventOutArguments {
  Variant RecordValue;
  Variant Accumulator;
  Integer Count;
  bool Handled;
};
using TkvSummaryEvent = TEvent<void(TkvDataSummaryItems* ASender, const TkvSummaryEventArguments& Arguments,
                                    TkvSummaryEventOutArguments& OutArguments)>;
using TkvDataSummaryItemGetTextEvent =
    TEvent<void(TkvDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, String& AText)>;
using TkvAfterSummaryEvent = TEvent<void(TkvDataSummary* ASender)>;

class TkvCustomDataSummaryItem : public TCollectionItem {
  DECLARE_CLASS(TkvCustomDataSummaryItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  void Assign(const TPersistent* Source) override;
  virtual TkvCustomDataController* GetDataController() const = 0;
  virtual void FieldChanging(TkvCustomDataField*) {}
  TObject* GetItemLink() const;
  void SetItemLink(TObject* Value);
  TkvCustomDataField* Field() const { return fField; }
  // The field is going away: forget it without reporting.
  void ForgetField() { fField = nullptr; }

 protected:
  // A change of this item: a full one or one that only concerns the display.
  void ReportChanged(bool AFull) { Changed(AFull); }

 private:
  TkvCustomDataField* fField = nullptr;
};

class TkvDataSummaryItem : public TkvCustomDataSummaryItem {
  DECLARE_CLASS(TkvDataSummaryItem, TkvCustomDataSummaryItem)
 public:
  explicit TkvDataSummaryItem(TCollection* ACollection) : TkvCustomDataSummaryItem(ACollection) {}
  ~TkvDataSummaryItem() override;
  void Assign(const TPersistent* Source) override;

  TkvCustomDataController* GetDataController() const override;
  virtual bool IsCurrencyValueType(TVarType AVarType) const { return IsCurrencyVarType(AVarType); }
  virtual bool CanCalculate() const;
  virtual bool IsPositionStored() const;
  virtual TkvCustomDataField* GetDataField() const { return Field(); }
  virtual void FormatValue(const Variant& AValue, bool AIsFooter, String& AText);
  // The type whose default format a summary value takes.
  TVarType FormatGroupVarType(const Variant& AValue) const;

  const String& Format() const { return fFormat; }
  void SetFormat(const String& Value);
  TkvSummaryKind Kind() const { return fKind; }
  void SetKind(TkvSummaryKind Value);
  TkvSummaryPosition Position() const;
  void SetPosition(TkvSummaryPosition Value);
  TkvSummaryPosition StoredPosition() const { return fPosition; }
  bool Sorted() const { return fSorted; }
  void SetSorted(bool Value);
  TkvDataSummaryItems* GetSummaryItems() const;
  const TkvDataSummaryItemGetTextEvent& OnGetText() const { return fOnGetText; }
  void SetOnGetText(TkvDataSummaryItemGetTextEvent Value) { fOnGetText = std::move(Value); }

 protected:
  // Format, Kind, Position (where the collection stores it) and Sorted, each
  // where it differs from the new item's.
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TkvDataGroupSummaryItems;
  String fFormat;
  TkvSummaryKind fKind = skNone;
  bool fSorted = false;
  TkvDataSummaryItemGetTextEvent fOnGetText;
  TkvSummaryPosition fPosition = spGroup;
};

class TkvDataSummaryItemsMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvDataSummaryItems* Create(TkvDataSummary* ASummary, TCollectionItemClass AItemClass) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvDataSummary*, TCollectionItemClass> && !std::is_abstract_v<C>)
      fCreate = [](TkvDataSummary* s, TCollectionItemClass c) -> TkvDataSummaryItems* { return new C(s, c); };
  }

 private:
  TkvDataSummaryItems* (*fCreate)(TkvDataSummary*, TCollectionItemClass) = nullptr;
};

class TkvDataSummaryItems : public TkvCollection {
  DECLARE_CLASS_META(TkvDataSummaryItems, TkvCollection, TkvDataSummaryItemsMeta)
 public:
  TkvDataSummaryItems(TkvDataSummary* ASummary, TCollectionItemClass AItemClass);
  ~TkvDataSummaryItems() override;
  void Assign(const TPersistent* Source) override;

  virtual void SortedChanged(TkvDataSummaryItem*, bool) {}
  virtual TkvSummaryPosition GetItemPosition(const TkvDataSummaryItem* AItem) const { return AItem->StoredPosition(); }
  virtual bool IsItemPositionStored(const TkvDataSummaryItem* AItem) const { return AItem->Position() != spGroup; }
  // Which: 0 format, 1 sorted flag, 2 kind.
  virtual bool IsItemPropertiesEmpty(int AWhich, const String& AFormat, bool ASorted, TkvSummaryKind AKind) const;
  virtual void AssignEvents(const TkvDataSummaryItems* Source) { fOnSummary = Source->fOnSummary; }
  virtual void GetDefaultFormat(int AValueTypeGroup, TkvSummaryKind AKind, bool AIsFooter, String& AFormat) const;
  virtual void GetGroupSummaryText(const Variant&, String& AText) { AText.clear(); }
  virtual TkvDataSummaryItem* FindItem(int AItemIndex, TkvSummaryPosition APosition, bool ACheckKind,
                                       TkvSummaryKind AKind) const;

  TkvDataSummaryItem* Add() { return static_cast<TkvDataSummaryItem*>(TkvCollection::Add()); }
  TkvDataSummaryItem* GetItem(int Index) const { return static_cast<TkvDataSummaryItem*>(Items(Index)); }
  TkvDataSummaryItem* AddItem(TObject* AItemLink, TkvSummaryPosition APosition, TkvSummaryKind AKind,
                              const String& AFormat);
  TkvDataSummaryItem* AddItemAt(int AItemIndex, TkvSummaryPosition APosition);
  int IndexOfItemLink(const TObject* AItemLink) const;
  TkvDataSummaryItem* ItemOfItemLink(const TObject* AItemLink) const;
  int IndexOfField(const TkvCustomDataField* AField) const;
  TkvDataSummaryItem* ItemOfField(const TkvCustomDataField* AField) const;
  String GetItemFormat(int AItemIndex, TkvSummaryPosition APosition) const;
  TkvSummaryKind GetItemKind(int AItemIndex, TkvSummaryPosition APosition) const;
  bool GetItemSorted(int AItemIndex, TkvSummaryPosition APosition) const;
  void SetItemFormat(int AItemIndex, TkvSummaryPosition APosition, const String& Value);
  void SetItemKind(int AItemIndex, TkvSummaryPosition APosition, TkvSummaryKind Value);
  void SetItemSorted(int AItemIndex, TkvSummaryPosition APosition, bool Value);
  void RemoveIfEmpty(TkvDataSummaryItem* AItem);
  void ItemChanged() { Changed(); }
  TkvCustomDataController* GetDataController() const;
  TkvDataSummary* Summary() const { return fSummary; }
  const TkvSummaryEvent& OnSummary() const { return fOnSummary; }
  void SetOnSummary(TkvSummaryEvent Value) { fOnSummary = std::move(Value); }

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

 private:
  template <class Apply>
  void SetItemProperties(int AItemIndex, TkvSummaryPosition APosition, int AWhich, const String& AFormat,
                         bool ASorted, TkvSummaryKind AKind, Apply AApply);
  TkvDataSummary* fSummary;
  TkvSummaryEvent fOnSummary;
};

class TkvDataFooterSummaryItems : public TkvDataSummaryItems {
  DECLARE_CLASS(TkvDataFooterSummaryItems, TkvDataSummaryItems)
 public:
  using TkvDataSummaryItems::TkvDataSummaryItems;
  TkvSummaryPosition GetItemPosition(const TkvDataSummaryItem*) const override { return spFooter; }
  bool IsItemPositionStored(const TkvDataSummaryItem*) const override { return false; }
};

class TkvDataGroupSummaryItems : public TkvDataSummaryItems {
  DECLARE_CLASS(TkvDataGroupSummaryItems, TkvDataSummaryItems)
 public:
  using TkvDataSummaryItems::TkvDataSummaryItems;
  void SortedChanged(TkvDataSummaryItem* AItem, bool ASorted) override;
  void GetGroupSummaryText(const Variant& AValues, String& AText) override;
  TkvDataSummaryItem* GetSortedItem() const;

  const String& BeginText() const { return fBeginText; }
  void SetBeginText(const String& Value);
  const String& EndText() const { return fEndText; }
  void SetEndText(const String& Value);
  const String& Separator() const { return fSeparator; }
  void SetSeparator(const String& Value);
  TkvDataSummaryGroup* OwnerGroup() const { return fOwnerGroup; }
  void SetOwnerGroup(TkvDataSummaryGroup* Value) { fOwnerGroup = Value; }

 protected:
  TPersistent* GetOwner() const override;
  // The texts around and between the summaries, where they differ from the defaults.
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvDataSummaryGroup* fOwnerGroup = nullptr;
  String fBeginText = "(";
  String fEndText = ")";
  String fSeparator = ",";
};

class TkvDataSummaryGroupItemLink : public TkvCustomDataSummaryItem {
  DECLARE_CLASS(TkvDataSummaryGroupItemLink, TkvCustomDataSummaryItem)
 public:
  explicit TkvDataSummaryGroupItemLink(TCollection* ACollection) : TkvCustomDataSummaryItem(ACollection) {}
  TkvCustomDataController* GetDataController() const override;
  void FieldChanging(TkvCustomDataField* AField) override;
  TkvDataSummaryGroup* SummaryGroup() const;
};

class TkvDataSummaryGroupItemLinks : public TkvCollection {
  DECLARE_CLASS(TkvDataSummaryGroupItemLinks, TkvCollection)
 public:
  TkvDataSummaryGroupItemLinks(TkvDataSummaryGroup* ASummaryGroup, TCollectionItemClass ALinkClass)
      : TkvCollection(ALinkClass), fSummaryGroup(ASummaryGroup) {}
  ~TkvDataSummaryGroupItemLinks() override { Clear(); }
  TkvDataSummaryGroupItemLink* Add() { return static_cast<TkvDataSummaryGroupItemLink*>(TkvCollection::Add()); }
  TkvDataSummaryGroupItemLink* GetItem(int Index) const {
    return static_cast<TkvDataSummaryGroupItemLink*>(Items(Index));
  }
  int IndexOfItemLink(const TObject* AItemLink) const;
  int IndexOfField(const TkvCustomDataField* AField) const;
  TkvDataSummaryGroupItemLink* ItemOfField(const TkvCustomDataField* AField) const;
  TkvDataSummaryGroup* SummaryGroup() const { return fSummaryGroup; }

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

 private:
  TkvDataSummaryGroup* fSummaryGroup;
};

class TkvDataSummaryGroups;

class TkvDataSummaryGroup : public TCollectionItem {
  DECLARE_CLASS(TkvDataSummaryGroup, TCollectionItem)
 public:
  explicit TkvDataSummaryGroup(TCollection* ACollection);
  ~TkvDataSummaryGroup() override;
  void Assign(const TPersistent* Source) override;
  TkvDataSummaryGroupItemLinks* GetLinks();
  TkvDataSummaryGroupItemLinks* LinksIfCreated() const { return fLinks.get(); }
  TkvDataGroupSummaryItems* SummaryItems() const { return fSummaryItems.get(); }
  TkvDataSummaryGroups* SummaryGroups() const;
  TkvDataSummary* Summary() const;

 protected:
  // The links, then the summary items with their texts.
  void DefineProperties(TFiler* Filer) override;

 private:
  std::unique_ptr<TkvDataSummaryGroupItemLinks> fLinks;
  std::unique_ptr<TkvDataGroupSummaryItems> fSummaryItems;
};

class TkvDataSummaryGroups : public TkvCollection {
  DECLARE_CLASS(TkvDataSummaryGroups, TkvCollection)
 public:
  explicit TkvDataSummaryGroups(TkvDataSummary* ASummary)
      : TkvCollection(TkvDataSummaryGroup::StaticClass()), fSummary(ASummary) {}
  ~TkvDataSummaryGroups() override { Clear(); }
  TkvDataSummaryGroup* Add() { return static_cast<TkvDataSummaryGroup*>(TkvCollection::Add()); }
  TkvDataSummaryGroup* GetItem(int Index) const { return static_cast<TkvDataSummaryGroup*>(Items(Index)); }
  TkvDataSummaryGroup* FindByItemLink(const TObject* AItemLink) const;
  TkvDataSummary* Summary() const { return fSummary; }

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

 private:
  TkvDataSummary* fSummary;
};

class TkvDataSummaryMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvDataSummary* Create(TkvCustomDataController* ADataController) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataController*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataController* c) -> TkvDataSummary* { return new C(c); };
  }

 private:
  TkvDataSummary* (*fCreate)(TkvCustomDataController*) = nullptr;
};
using TkvDataSummaryClass = const TkvDataSummaryMeta*;

class TkvDataSummary : public TPersistent {
  DECLARE_CLASS_META(TkvDataSummary, TPersistent, TkvDataSummaryMeta)
 public:
  explicit TkvDataSummary(TkvCustomDataController* ADataController);
  ~TkvDataSummary() override;
  void Assign(const TPersistent* Source) override;
  // The default group and footer items are made again, empty, of the
  // controller's summary item class: a controller whose owner answers the
  // class only once the owner stands calls it then.
  void RecreateItemCollections();

  virtual void InitSummaryValues(TkvDataSummaryItems* AItems, TkvDataSummaryCountValues& ACounts,
                                 TkvDataSummaryValues& AValues);
  virtual void CalculateRowRange(TkvDataSummaryItems* AItems, int AFirst, int ALast, TkvDataSummaryValues& AValues,
                                 TkvDataSummaryCountValues& ACounts);
  virtual void Changed(bool ADisplayOnly);
  virtual void DoAfterSummary();
  virtual void FinalizeValue(TkvDataSummaryItem* AItem, Variant& AAccumulator, Integer ACount);
  virtual void AccumulateValue(TkvDataSummaryItem* AItem, int ARecordIndex, Integer& ACount, Variant& AAccumulator);
  virtual void FinalizeValues(TkvDataSummaryItems* AItems, TkvDataSummaryCountValues& ACounts, Variant& AResult,
                              TkvDataSummaryValues& AValues);
  virtual int GetSummaryRecordIndex(int APosition) const;
  virtual TCollectionItemClass GetGroupItemLinkClass() const;
  virtual TCollectionItemClass GetSummaryItemClass() const;
  virtual bool HasValueAt(const Variant& AValues, int AIndex) const;
  virtual void NotifyController(bool ADisplayOnly);
  virtual void AssignEvents(const TkvDataSummary* Source) { fOnAfterSummary = Source->fOnAfterSummary; }
  virtual void UpdateFooterSummary() { CalculateFooterValues(); }
  virtual void UpdateGroupSummary();
  virtual void Calculate();
  virtual void CalculateFooterValues();
  virtual void CalculateGroupValues();

  void GetFooterSummaryText(int AIndex, String& AText);
  void GetGroupSummaryText(int ARowIndex, String& AText);
  void GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex, String& AText);
  bool GetGroupSummaryInfo(int ARowIndex, TkvDataSummaryItems*& AItems, Variant& AValues);
  TkvDataSummaryItems* GetGroupSummaryItems(int ALevel) const;
  Variant GetFooterSummaryValue(int AIndex) const;
  TkvDataSummaryItems* GetSummaryItemsValues(TkvDataSummary* AOther, TkvDataSummaryItems* AItems) const;
  void RemoveFieldItems(TkvCustomDataField* AField);
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  // Whether some level has group summary items.
  bool HasGroupSummaryItems() const;
  bool IsSelectedRecordsSummary() const;

  TkvCustomDataController* DataController() const { return fDataController; }
  TkvDataGroupSummaryItems* DefaultGroupSummaryItems() const { return fDefaultGroupSummaryItems.get(); }
  void SetDefaultGroupSummaryItems(const TkvDataGroupSummaryItems* Value) { fDefaultGroupSummaryItems->Assign(Value); }
  TkvDataFooterSummaryItems* FooterSummaryItems() const { return fFooterSummaryItems.get(); }
  void SetFooterSummaryItems(const TkvDataFooterSummaryItems* Value) { fFooterSummaryItems->Assign(Value); }
  TkvDataSummaryGroups* SummaryGroups() const { return fSummaryGroups.get(); }
  void SetSummaryGroups(const TkvDataSummaryGroups* Value) { fSummaryGroups->Assign(Value); }
  const Variant& FooterSummaryValues() const { return fFooterSummaryValues; }
  TkvSummaryOptions Options() const { return fOptions; }
  void SetOptions(TkvSummaryOptions Value);
  bool Destroying() const { return fDestroying; }
  int LockCount() const { return fLockCount; }
  const TkvAfterSummaryEvent& OnAfterSummary() const { return fOnAfterSummary; }
  void SetOnAfterSummary(TkvAfterSummaryEvent Value) { fOnAfterSummary = std::move(Value); }
  // The event deferred while the owner was loading.
  void FireAfterSummary();

 protected:
  // The default group items with their texts, the footer items and the
  // summary groups, each collection while it has items.
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvCustomDataController* fDataController;
  std::unique_ptr<TkvDataGroupSummaryItems> fDefaultGroupSummaryItems;
  bool fDestroying = false;
  std::unique_ptr<TkvDataFooterSummaryItems> fFooterSummaryItems;
  Variant fFooterSummaryValues;
  bool fInAfterSummary = false;
  int fLockCount = 0;
  TkvSummaryOptions fOptions;
  std::unique_ptr<TkvDataSummaryGroups> fSummaryGroups;
  TkvAfterSummaryEvent fOnAfterSummary;
  // While a row range is summed: the values of the record at hand, fetched
  // once for all the items on one field.
  Variant RecordValue(int ARecordIndex, TkvCustomDataField* AField);
  // An item over a stored column of doubles summed from the records' bytes;
  // the position from which the record by record road goes on.
  int SumFloatColumn(TkvDataSummaryItem* AItem, int AFirst, int ALast, Integer& ACount, Variant& AAccumulator);
  int fValuesRecord = -1;
  std::vector<std::pair<TkvCustomDataField*, Variant>> fRecordValues;
};

class TkvSortingBySummaryEngine;

class TkvSortingBySummaryEngineMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvSortingBySummaryEngine* Create(TkvCustomDataControllerInfo* AInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataControllerInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataControllerInfo* i) -> TkvSortingBySummaryEngine* { return new C(i); };
  }

 private:
  TkvSortingBySummaryEngine* (*fCreate)(TkvCustomDataControllerInfo*) = nullptr;
};
using TkvSortingBySummaryEngineClass = const TkvSortingBySummaryEngineMeta*;

// Orders the group rows by their summary values; the view supplies the class.
class TkvSortingBySummaryEngine : public TObject {
  DECLARE_CLASS_META(TkvSortingBySummaryEngine, TObject, TkvSortingBySummaryEngineMeta)
 public:
  explicit TkvSortingBySummaryEngine(TkvCustomDataControllerInfo* AInfo) : fInfo(AInfo) {}
  virtual void Sort() = 0;
  TkvCustomDataController* GetDataController() const;
  TkvCustomDataControllerInfo* Info() const { return fInfo; }

 private:
  TkvCustomDataControllerInfo* fInfo;
};

// ---------------------------------------------------------------------------
// The controller
// ---------------------------------------------------------------------------

enum TkvDataControllerOption {
  dcoAnsiSort, dcoCaseInsensitive, dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding,
  dcoSortByDisplayText, dcoFocusTopRowAfterSorting, dcoGroupsAlwaysExpanded, dcoImmediatePost,
  dcoInsertOnNewItemRowFocusing
};
constexpr TkvDataControllerOption SetHigh(TkvDataControllerOption) { return dcoInsertOnNewItemRowFocusing; }
using TkvDataControllerOptions = TSet<TkvDataControllerOption>;
constexpr TkvDataControllerOptions kvDefaultDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys,
                                                                 dcoSaveExpanding};

// Change flags of the controller (pending notifications).
enum : Word {
  kvcfLayout = 1,
  kvcfData = 2,
  kvcfFocus = 4,
  kvcfSelection = 8,
  kvcfDetail = 16,
  kvcfSummary = 32,
  kvcfSearch = 64,
  kvcfSorting = 128,
  kvcfGrouping = 256,
  kvcfPatternFocus = 512,
  kvcfBookmark = 1024,
  kvcfFocusedRecord = 2048,
};

using TkvDataControllerNotifyEvent = TEvent<void(TkvCustomDataController* ADataController)>;
using TkvDataDetailExpandedEvent = TEvent<void(TkvCustomDataController* ADataController, int ARecordIndex)>;
using TkvDataDetailExpandingEvent =
    TEvent<void(TkvCustomDataController* ADataController, int ARecordIndex, bool& AAllow)>;
using TkvDataControllerCompareEvent =
    TEvent<void(TkvCustomDataController* ADataController, int ARecordIndex1, int ARecordIndex2, int AItemIndex,
                const Variant& V1, const Variant& V2, int& Compare)>;
using TkvDataFilterRecordEvent =
    TEvent<void(TkvCustomDataController* ADataController, int ARecordIndex, bool& Accept)>;
using TkvDataRecordChangedEvent =
    TEvent<void(TkvCustomDataController* ADataController, int ARecordIndex, int AItemIndex)>;
using TkvUpdateControlEvent = TEvent<void(TkvUpdateControlInfo* AInfo)>;

// A destruction guard: it registers with the controller, and its reference
// becomes nil when the controller is freed, so code that fired an event can
// tell whether the controller still exists.
class TkvDataListenerLink : public TObject {
  DECLARE_CLASS(TkvDataListenerLink, TObject)
 public:
  explicit TkvDataListenerLink(TkvCustomDataController* ADataController);
  ~TkvDataListenerLink() override;
  TkvDataListenerLink(const TkvDataListenerLink&) = delete;
  TkvDataListenerLink& operator=(const TkvDataListenerLink&) = delete;
  bool Alive() const { return Ref != nullptr; }
  TkvCustomDataController* Ref;
};

enum TkvDataControllerEditState { desInserting, desEditing, desChanging, desModified };
constexpr TkvDataControllerEditState SetHigh(TkvDataControllerEditState) { return desModified; }
using TkvDataControllerEditStates = TSet<TkvDataControllerEditState>;
// deoShowEditor: an editor may be shown for the focused record, which holds
// unless the provider follows an outside current record without a focus of its own.
enum TkvDataControllerEditOperation { deoAppend, deoDelete, deoEdit, deoInsert, deoShowEditor };
constexpr TkvDataControllerEditOperation SetHigh(TkvDataControllerEditOperation) { return deoShowEditor; }
using TkvDataControllerEditOperations = TSet<TkvDataControllerEditOperation>;

// What ForEachRow calls for each row.
using TkvDataControllerEachRowProc = std::function<void(void* AUserData, int ARowIndex, const TkvRowInfo& ARowInfo)>;

class TkvDataControllerMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor (the owner component is the control).
  TkvCustomDataController* Create(TComponent* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TComponent*> && !std::is_abstract_v<C>)
      fCreate = [](TComponent* owner) -> TkvCustomDataController* { return new C(owner); };
  }

 private:
  TkvCustomDataController* (*fCreate)(TComponent*) = nullptr;
};

class TkvCustomDataController : public TPersistent {
  DECLARE_CLASS_META(TkvCustomDataController, TPersistent, TkvDataControllerMeta)
 public:
  explicit TkvCustomDataController(TComponent* AOwner);
  ~TkvCustomDataController() override;

  void Assign(const TPersistent* Source) override;

  // Collaborators
  TkvDataStorage* DataStorage() const { return fDataStorage.get(); }
  TkvCustomDataFieldList* Fields() const { return fFields.get(); }
  TkvCustomDataProvider* Provider() const { return fProvider.get(); }
  TkvCustomDataControllerInfo* DataControllerInfo() const { return fInfo.get(); }
  TkvDataControllerGroups* Groups() const { return fGroups.get(); }
  TComponent* Owner() const { return fOwner; }
  // The data actions of a control showing the controller's data; a controller
  // over a data source of its own takes them, none here.
  virtual bool ExecuteAction(TBasicAction* Action) { (void)Action; return false; }
  virtual bool UpdateAction(TBasicAction* Action) { (void)Action; return false; }
  virtual TkvCustomDataProviderClass GetDataProviderClass() const;
  virtual TkvDataSelectionClass GetDataSelectionClass() const;
  virtual TkvCustomDataFieldClass GetFieldClass() const;
  virtual TkvCustomDataRelationClass GetRelationClass() const;
  virtual TkvDataControllerSearchClass GetSearchClass() const;
  TkvDataControllerSearch* Search() const { return fSearch.get(); }
  virtual TkvDataFilterCriteriaClass GetFilterCriteriaClass() const;
  TkvDataFilterCriteria* Filter() const { return fFilter.get(); }
  // The extra filters, edited like the filter; no recalculation applies them.
  TkvDataFilterList* Filters() const { return fFilters.get(); }
  // A further criteria of the filter class, owned by the extra filter list.
  TkvDataFilterCriteria* CreateFilter();
  virtual TkvDataSummaryClass GetSummaryClass() const;
  virtual TCollectionItemClass GetSummaryItemClass() const;
  virtual TCollectionItemClass GetSummaryGroupItemLinkClass() const;
  virtual TkvSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const { return nullptr; }
  TkvDataSummary* Summary() const { return fSummary.get(); }
  // A summary setting changed: recalculates (or only repaints) when unlocked.
  virtual void SummaryChanged(bool AValuesOnly);
  // The item whose summary orders the group rows (-1: none).
  void SetSortingBySummaryItemIndex(int AItemIndex);
  int GetSortingBySummaryItemIndex() const;
  void MarkSortingBySummaryChanged() { fSortingBySummaryChanged = true; }
  // The after-summary event waiting for the owner to finish loading.
  void DeferAfterSummary() { fAfterSummaryPending = true; }
  // Created on first use.
  TkvCustomDataRelationList* GetRelations();
  bool HasRelations() const { return fRelations != nullptr; }
  virtual int GetDefaultActiveRelationIndex() const { return 0; }
  virtual void DetailStructureChanged();
  virtual void ResetMasterRelationOfDetails(TkvCustomDataRelation* ARelation);
  // The record's detail state, created when some relation has a detail
  // controller; nil (and any old state freed) when none has.
  TkvDetailObject* GetDetailObject(int ARecordIndex);
  void ClearDetails(int ARecordIndex, int ARelationIndex);
  bool HasDetails(int ARecordIndex, int ARelationIndex);

  // Master-detail: a controller attached to a relation without a master
  // record is the relation's pattern; with one it is a detail clone.
  TkvCustomDataRelation* GetMasterRelation() const { return fMasterRelation; }
  int GetMasterRecordIndex() const { return fMasterRecordIndex; }
  TkvCustomDataController* GetMasterDataController() const;
  TkvCustomDataController* GetTopMasterDataController() const;
  TkvCustomDataController* GetPatternDataController();
  // 0 plain, 1 pattern, 2 detail clone.
  int GetDetailState() const;
  bool IsDetail() const { return fMasterRelation != nullptr; }
  virtual void SetMasterRelation(TkvCustomDataRelation* ARelation, int AMasterRecordIndex);
  void SetPatternRelation(TkvCustomDataRelation* ARelation, bool AIsPattern);
  void SetIsPattern(bool Value);
  // The object that shows a record's detail (a view owns it; the controller
  // frees it when it clears the detail) and the controller inside it.
  virtual TObject* CreateDetailLinkObject(TkvCustomDataRelation*, int) { return nullptr; }
  virtual TkvCustomDataController* GetLinkObjectDataController(TObject*) const { return nullptr; }
  virtual int GetDetailMode() const { return 0; }
  bool IsCreatingLinkObject() const { return fCreatingLinkObject; }
  TObject* GetDetailLinkObject(int ARecordIndex, int ARelationIndex);
  TkvCustomDataController* GetDetailDataController(int ARecordIndex, int ARelationIndex);
  bool IsDetailDataControllerExist(int ARecordIndex, int ARelationIndex);
  int GetDetailActiveRelationIndex(int ARecordIndex);
  void ChangeDetailActiveRelationIndex(int ARecordIndex, int ARelationIndex);
  bool GetDetailExpanding(int ARecordIndex);
  bool ChangeDetailExpanding(int ARecordIndex, bool AExpanded);
  // While ChangeDetailExpanding runs.
  bool IsChangingDetailExpanding() const { return fChangingDetailExpanding; }
  void CollapseDetails();
  // -1: every relation of the record.
  void ClearDetailLinkObjects(int ARecordIndex, int ARelationIndex);
  // The link objects of every record.
  void ClearDetails();
  virtual bool CanChangeDetailExpanding(int ARecordIndex, bool AExpanded);
  virtual void DoDetailExpanded(int ARecordIndex);
  virtual void DoDetailCollapsed(int ARecordIndex);
  bool HasDetailRecords(int ARecordIndex, int ARelationIndex);
  void ResetDetailHasChildren();
  void FocusDetails(int ARecordIndex);
  virtual void ShiftDetailsAfterInsert(int ARecordIndex);
  virtual void ShiftDetailsAfterDelete(int ARecordIndex);
  virtual void RelationItemChanged(TObject* AItem);
  void UpdateMasterDetails();

  TkvDataControllerOptions Options() const { return fOptions; }
  void SetOptions(TkvDataControllerOptions Value);
  void SetOnFilterRecord(const TkvDataFilterRecordEvent& Value);
  const TkvDataFilterRecordEvent& OnFilterRecord() const { return fOnFilterRecord; }

  // Items and fields
  virtual TkvCustomDataField* AddInternalField();
  virtual TkvCustomDataField* CreateField();
  virtual TkvCustomDataField* AddItem(TObject* AItem);
  virtual void RemoveItem(TObject* AItem);
  virtual void UpdateItemIndexes();
  virtual TObject* GetItem(int Index) const;
  virtual int GetItemCount() const;
  virtual TkvCustomDataField* GetItemField(int AItemIndex) const;
  virtual bool GetItemFlag(int AItemIndex) const;
  virtual void SetItemFlag(int AItemIndex, bool Value);
  virtual bool GetDisplayTextStored(int AItemIndex) const;
  virtual void SetDisplayTextStored(int AItemIndex, bool Value);
  virtual TkvValueTypeClass GetItemValueTypeClass(int AItemIndex) const;
  virtual void SetValueTypeClass(int AItemIndex, TkvValueTypeClass AClass);
  virtual void ItemValueTypeChanged(int) {}
  virtual int GetItemID(const TObject*) const { return -1; }
  virtual String GetItemName(const TObject* AItem) const;
  virtual TObject* FindItemByID(int AID) const;
  virtual TObject* FindItemByName(const String& AName) const;
  virtual TObject* FindItem(const TObject* AItem) const { return FindItemByID(GetItemID(AItem)); }
  virtual String GetItemDisplayName(int) const { return String(); }
  String GetItemCaption(int AItemIndex) const { return GetItemDisplayName(AItemIndex); }
  bool GetItemTextStored(int AItemIndex) const { return GetDisplayTextStored(AItemIndex); }
  // Every item field, and an internal field only when it refers to an item field.
  virtual bool IsProviderField(const TkvCustomDataField* AField) const;
  virtual void FieldRemoved(TkvCustomDataField* AField);
  virtual void RemoveNotification(TComponent* AComponent);
  int ItemIndexOfField(const TkvCustomDataField* AField) const;

  // Records and values
  virtual int GetRecordCount() const;
  virtual void SetRecordCount(int ACount);
  virtual Variant GetValue(int ARecordIndex, int AItemIndex) const;
  virtual void SetValue(int ARecordIndex, int AItemIndex, const Variant& Value);
  virtual String GetDisplayText(int ARecordIndex, int AItemIndex) const;
  virtual void SetDisplayText(int ARecordIndex, int AItemIndex, const String& Text);
  virtual Variant GetFieldValue(int ARecordIndex, TkvCustomDataField* AField) const;
  virtual String GetFieldDisplayText(int ARecordIndex, TkvCustomDataField* AField) const;
  Variant GetItemValue(int ARecordIndex, TkvCustomDataField* AField) const { return GetFieldValue(ARecordIndex, AField); }
  virtual Variant GetRecordId(int ARecordIndex);
  virtual Variant GetKeyFieldValues(int ARecordIndex, const std::vector<TkvCustomDataField*>& AFields) const;
  // The fields whose values identify a record of a keyed provider; none in the base.
  virtual void GetKeyFields(std::vector<TkvCustomDataField*>&) const {}
  virtual std::vector<Variant> GetGroupingValues(int ARecordIndex) const;
  virtual int AppendStorageRecord();
  virtual int InsertStorageRecord(int AIndex);
  virtual void DeleteRecord(int ARecordIndex);
  // Every value and kept text of the record except those of internal fields.
  virtual void CopyRecord(int ASourceIndex, int ADestIndex);
  // All records of an unbound controller with the value type names of its
  // item fields. Loading checks the header and reads the whole stream before
  // it replaces any record, so a refused stream leaves the records as they were.
  void SaveToStream(TStream* AStream);
  void LoadFromStream(TStream* AStream);
  virtual void BeginLoadRecords();
  virtual int AppendRecordFromReader(TkvValueDefReader* AReader);
  virtual void EndLoadRecords();
  virtual Variant GetComparedValue(int ARecordIndex, TkvCustomDataField* AField) const;
  // What filtering, the filter value lists and the incremental search read; a
  // view replaces them with its own values and captions.
  virtual Variant GetFilterDataValue(int ARecordIndex, TkvCustomDataField* AField) const {
    return GetFieldValue(ARecordIndex, AField);
  }
  // Whether the filter may read AField's stored values itself instead of
  // asking GetFilterDataValue: a controller that filters the field by other
  // values answers False.
  virtual bool FiltersByStoredValues(TkvCustomDataField*) const { return true; }
  virtual String GetFilterDisplayText(int ARecordIndex, int AItemIndex) const {
    return GetDisplayText(ARecordIndex, AItemIndex);
  }
  virtual String GetIncrementalSearchText(int ARecordIndex, int AItemIndex) const {
    return GetDisplayText(ARecordIndex, AItemIndex);
  }
  Variant GetRecordIdValue(int AID) const { return Variant(AID); }
  // Around a locate object reading its key into an internal record.
  virtual void BeginLocate() {}
  virtual void EndLocate() {}
  void CheckRecordIndex(int ARecordIndex) const;
  void CheckItemIndex(int AItemIndex) const;
  void CheckRecordAndItemIndex(int ARecordIndex, int AItemIndex) const;

  // Modes and hooks
  virtual bool IsProviderMode() const { return fProvider->CustomDataSource() != nullptr; }
  // A controller attached to a relation without a master record (or marked so).
  bool IsPattern() const;
  virtual bool IsUnboundMode() const { return !IsProviderMode(); }
  virtual bool IsProviderKeyMode() const { return false; }
  virtual bool IsSmartLoad() const { return false; }
  virtual bool IsPostResyncNeeded() const { return false; }
  virtual bool IsDestroying() const;
  virtual bool IsLoading() const;
  bool IsReading() const;
  bool IsProviderBuffered() const { return fProvider->IsBuffered(); }
  virtual bool DoFilterRecord(int ARecordIndex);
  virtual bool HasFilterRecordHandler() const { return static_cast<bool>(fOnFilterRecord); }
  virtual bool IsIncrementalFilterActive() const { return fIncrementalFilterField && !fIncrementalFilterText.empty(); }
  virtual bool MatchesIncrementalFilter(int ARecordIndex) const;

  // Comparison
  // Whether the engine may sort by keys read out of the storage instead of
  // calling CompareRecordsByField for each pair. A controller that replaces
  // CompareRecordsByField, CompareRecordsBySortingField or CompareRecordIndexes
  // answers False, unless what it compares otherwise are the derived values below.
  virtual bool SortsByStoredKeys() const { return true; }
  // A field whose records CompareRecordsByField compares for AMode (kvcm*) by
  // a value derived from each record, with VarCompareEx, rather than by its
  // stored value; the engine's keys are then read from these values.
  virtual bool IsComparedByDerivedValue(TkvCustomDataField*, int) { return false; }
  virtual Variant GetDerivedCompareValue(int ARecordIndex, TkvCustomDataField* AField, int) {
    return GetComparedValue(ARecordIndex, AField);
  }
  virtual int CompareRecordsByField(int ARecordIndex1, int ARecordIndex2, TkvCustomDataField* AField,
                                    int AMode = kvcmSorting);
  virtual int CompareRecordIndexes(int A, int B) const { return A - B; }
  virtual int CompareRecordsBySortingField(int ARecordIndex1, int ARecordIndex2, const TkvDataSortInfo& ASortInfo,
                                           int AMode = kvcmSorting);
  virtual bool IsCustomCompareField(TkvCustomDataField* AField) const;
  virtual bool NeedsStringConversion(TkvCustomDataField* AField) const;
  virtual bool IsSortByDisplayText(TkvCustomDataField* AField) const;
  virtual bool GetItemSortByDisplayText(int AItemIndex, bool ADefault) const;
  virtual bool IsTextCompareItem(int AItemIndex) const;
  // The record of the sorted record list equal to ARecordIndex on the first
  // ACount sorting fields, or -1.
  int CompareRecordsByKeys(int ARecordIndex, int ACount);
  int FindRecordByFieldValues(int ARecordIndex, const std::vector<TkvCustomDataField*>& AFields);
  // While set, no field sorts by display text (the linear search compares values).
  bool InternalFind() const { return fInternalFind; }
  void SetInternalFind(bool Value) { fInternalFind = Value; }

  // Sorting and grouping through the engine
  void ChangeSorting(int AItemIndex, TkvDataSortOrder AOrder);
  void ChangeItemSortingIndex(int AItemIndex, int AIndex);
  void ClearSorting(bool AKeepGroupIndex);
  TkvDataSortOrder GetItemSortOrder(int AItemIndex) const;
  int GetItemSortingIndex(int AItemIndex) const;
  int GetSortingItemCount() const;
  int GetSortingItemIndex(int AIndex) const;
  bool RefreshItemSorting(int AItemIndex);
  // Posts a pending edit; False when a handler of the post freed the
  // controller (the caller then stops and touches nothing of it).
  bool PostBeforeSortingChange();
  void MarkSortingChanged() { fSortingChanged = true; }
  void MarkGroupingChanged() { fGroupingChanged = true; }
  bool SortingChanged() const { return fSortingChanged; }
  bool GroupingChanged() const { return fGroupingChanged; }
  // After a change of the filter the focus is checked again: a focused record
  // that the filter removed gives way to the first row.
  virtual void FilterChanged();
  bool TakeFocusCheckAfterFilter();
  bool FilterChangedFlag() const { return fFilterChanged; }
  void SetFilterChangedFlag(bool Value) { fFilterChanged = Value; }
  bool LoadedStorageFlag() const { return fLoadedStorage; }
  void ClearEngineFlags();
  bool SortingBySummary() const { return fSortingBySummaryChanged; }
  bool HasGroupSummaries() const;
  bool InsideNotification() const { return fInNotify; }
  bool DeletingSelection() const { return fDeletingSelection; }

  // Editing
  virtual void Edit();
  virtual void Insert();
  virtual void Append();
  virtual void Post();
  virtual void PostEditingData();
  virtual void Cancel();
  virtual void DeleteFocused();
  virtual void DeleteSelection();
  virtual bool IsEditing() const;
  virtual TkvDataControllerEditStates GetEditState() const;
  virtual TkvDataControllerEditOperations GetEditOperations() const;
  virtual int GetActiveRecordIndex();
  virtual int GetEditingRecordIndex();
  virtual Variant GetEditValue(int AItemIndex, int AEditValueSource);
  virtual bool CanEditItem(int AItemIndex);
  virtual bool CanModifyItem(int) const { return true; }
  virtual bool SetEditValue(int AItemIndex, const Variant& Value, int AEditValueSource);
  virtual bool GetItemIsEditable(int AItemIndex, bool& AEditable) const;
  virtual void UpdateEditingRecord() {}
  virtual bool IsImmediatePost() const;
  void DeleteRecordList(std::vector<int>& AList);
  void FocusNearestRecord();
  int GetLastRowRecordIndex() const;
  bool InCancel() const { return fInCancel; }
  void SetDeletingSelection(bool Value) { fDeletingSelection = Value; }
  // Event wrappers
  virtual void DoBeforeInsert() { if (fOnBeforeInsert) fOnBeforeInsert(this); }
  virtual void DoAfterInsert() { if (fOnAfterInsert) fOnAfterInsert(this); }
  virtual void DoNewRecord(int ARecordIndex) { if (fOnNewRecord) fOnNewRecord(this, ARecordIndex); }
  virtual void DoBeforePost() { if (fOnBeforePost) fOnBeforePost(this); }
  virtual void DoAfterPost() { if (fOnAfterPost) fOnAfterPost(this); }
  virtual void DoBeforeCancel() { if (fOnBeforeCancel) fOnBeforeCancel(this); }
  virtual void DoAfterCancel() { if (fOnAfterCancel) fOnAfterCancel(this); }
  virtual void DoBeforeDelete(int ARecordIndex) { if (fOnBeforeDelete) fOnBeforeDelete(this, ARecordIndex); }
  virtual void DoAfterDelete() { if (fOnAfterDelete) fOnAfterDelete(this); }
  // Destruction guards register here (TkvDataListenerLink does so itself).
  void AddListenerLink(TkvDataListenerLink* ALink);
  void RemoveListenerLink(TkvDataListenerLink* ALink);

  // The new item row
  int GetNewItemRecordIndex();
  // The new item record without creating it (0: none).
  int NewItemRecordIndexValue() const { return fNewItemRecordIndex; }
  void ForgetNewItemRecord() { fNewItemRecordIndex = 0; }
  void SetNewItemRowFocused(bool Value);
  bool NewItemRowFocused() const { return fNewItemRowFocused; }
  void SetUseNewItemRowForEditing(bool Value);
  bool UseNewItemRowForEditing() const { return fUseNewItemRowForEditing; }
  bool IsNewItemRowEditing() const;
  virtual void ResetNewItemRecord(TObject* Sender);
  void ResetNewItemRowFocused();

  // Rows, focus and selection
  // False also when a handler of the post it makes freed the controller.
  virtual bool CanFocusRecord(int ARecordIndex);
  virtual bool CanSelectRow(int) { return true; }
  virtual bool CanChangeFocusedRow() { return true; }
  virtual bool SyncDetailFocus() const { return false; }
  virtual bool NotifyDetailsFocusChanging();
  virtual int GetFocusedDataRecordIndex() const;
  virtual int GetCurrentRecordIndex() const { return GetFocusedRecordIndex(); }
  virtual void BeforeFocusedRowChange(int) {}
  virtual void AfterFocusedRowChange() {}
  virtual void MasterFocusChanging() {}
  virtual void CheckEditingRecordOnDelete(int ARecordIndex);
  void BeforeRecordsChange(int ARecordIndex);
  // The engine's report that the focused row changed (single selection).
  void SetFocusedSelected();
  void SetFocusedSelected(bool Value);
  bool IsSingleSelection() const { return !fMultiSelect; }
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool Value);
  bool FocusedSelected() const { return fFocusedSelected; }
  void UpdateSelectionChangedInfo();
  void UpdateProviderGrouping();
  void DoGroupingChanging();
  virtual void UpdateFocusing();
  virtual void UpdateFocusingWithIndex(int) { UpdateFocusing(); }
  int NearestRecordIndex() const { return fNearestRecordIndex; }
  void SetNearestRecordIndex(int Value) { fNearestRecordIndex = Value; }
  int GetRowCount() const { return fInfo->RowCount(); }
  TkvRowInfo GetRowInfo(int ARowIndex) const { return fInfo->RowInfoAt(ARowIndex); }
  int GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible);
  int GetRowIndexByRecordIndexNoExpand(int ARecordIndex) const;
  String GetRowDisplayText(const TkvRowInfo& ARowInfo, int& AItemIndex) const;
  Variant GetRowValue(const TkvRowInfo& ARowInfo, int AItemIndex) const;
  void ForEachRow(bool ASelectedOnly, const TkvDataControllerEachRowProc& AProc, void* AUserData);
  int GetFilteredRecordCount() const { return fInfo->RecordListCount(); }
  int GetFilteredRecordIndex(int APosition) const { return fInfo->GetRecordIndexByListIndex(APosition); }
  int GetFocusedRowIndex() const { return fInfo->FocusedRowIndex(); }
  bool ChangeFocusedRowIndex(int ARowIndex);
  void ChangeFocusedRecordIndex(int ARecordIndex);
  int GetFocusedRecordIndex() const { return fInfo->FocusedRecordIndex(); }
  void FocusFirstRowIfNone();
  void GotoFirst();
  void GotoLast();
  bool IsBOF() const;
  bool IsEOF() const;
  void MoveBy(int ADistance);
  bool ChangeRowSelection(int AIndex);
  void SelectRow(int ARowIndex, bool ASelect);
  void ClearSelection();
  TkvDataSelection* GetSelection() const { return fInfo->Selection(); }
  int GetSelectedCount() const;
  int GetSelectedRowIndex(int AIndex) const;
  bool IsRowSelected(int ARowIndex) const;
  int GetSelectionAnchorRowIndex() const { return fInfo->Selection()->AnchorRowIndex(); }
  bool IsSelectionAnchorSet() const { return GetSelectionAnchorRowIndex() != -1; }
  void SetSelectionAnchor(int ARowIndex);
  void SelectRowRange(int AFromRowIndex, int AToRowIndex);
  void SelectAll();
  void SelectFromAnchor(int ARowIndex, bool AKeepSelection);
  void SelectFocused();
  void SelectFocusedOnly();
  virtual void SelectionChangedHook() {}

  // Incremental filter and text search
  int SetIncrementalFilter(int AItemIndex, const String& AText);
  void ResetIncrementalFilter();
  String GetIncrementalFilterText() const { return fIncrementalFilterText; }
  TkvCustomDataField* IncrementalFilterField() const { return fIncrementalFilterField; }
  int FindRecordByDisplayText(int AStartPosition, int AItemIndex, const String& AText, bool APartialCompare, bool AWrap,
                              bool AForward);
  virtual int FindRecordIndexByText(int, int, const String&, bool, bool, bool) { return 0; }
  // The incremental search's state.
  bool Searching() const { return fSearching; }
  const String& SearchText() const { return fSearchText; }
  TkvCustomDataField* SearchField() const { return fSearchField; }
  void SetSearchState(bool ASearching, const String& AText) {
    fSearching = ASearching;
    fSearchText = AText;
  }
  void SetSearchField(TkvCustomDataField* AField) { fSearchField = AField; }

  // Bookmarks
  virtual bool SetBookmark();
  void NotifyBookmarkSet();
  virtual void ClearBookmark() { fBookmarkRecordIndex = -1; }
  void ClearBookmarkAndNotify();
  bool IsBookmarkAvailable() const { return fBookmarkRecordIndex != -1; }
  bool IsBookmarkRow(int ARowIndex) const;
  int BookmarkRecordIndex() const { return fBookmarkRecordIndex; }
  virtual void GotoBookmarkRecord() { ChangeFocusedRecordIndex(fBookmarkRecordIndex); }
  void GotoBookmark() {
    if (IsBookmarkAvailable()) GotoBookmarkRecord();
  }
  virtual bool IsBookmarkInvalidated(int ARecordIndex);
  virtual void CheckBookmarkOnDelete(int ARecordIndex);

  // Updates and notifications
  void BeginUpdate();
  void EndUpdate();
  virtual void BeginUpdateAll() { BeginUpdate(); }
  virtual void EndUpdateAll() { EndUpdate(); }
  void BeginFullUpdate();
  void EndFullUpdate();
  int GetLockCount() const { return fInfo->LockCount(); }
  bool IsNotCalculating() const { return !fInfo->Calculating(); }
  virtual bool IsDataChangeLocked() const { return false; }
  virtual void Refresh();
  void RefreshAll() { Refresh(); }
  void ProviderBeginUpdate() { fProvider->BeginUpdate(); }
  void ProviderEndUpdate() { fProvider->EndUpdate(); }
  bool IsProviderLocked() const { return fProvider->LockCount() > 0; }
  bool IsStructureChanged() const { return fStructureChanged && IsProviderBuffered(); }
  virtual bool IsStructureReloadNeeded() const { return IsProviderMode() || fStructureRecreated; }
  virtual void CheckStructure(bool AReload);
  virtual void UpdateFields(bool AReload);
  virtual void PrepareFields();
  virtual void PrepareField(TkvCustomDataField*) {}
  virtual void RebuildStructure();
  virtual void ResetData();
  virtual void DataReset();
  virtual void AfterDataReset() {}
  void Changed(Word AFlags);
  void AddChangeFlags(Word AFlags) { fChanges |= AFlags; }
  void CheckChanges();
  virtual void BeforeUpdateApplied() {}
  virtual void DataChanged(TkvDataChangeKind AKind, int AItemIndex, int ARecordIndex);
  virtual void NotifyControl(TkvUpdateControlInfo* AInfo);
  virtual void DoDataChanged();
  virtual void Loaded();
  virtual void SetActive(bool Value);
  bool Active() const { return fActive; }
  virtual void ProviderStateChanged();
  virtual void UpdateData() {}
  TkvDataChangeKind PendingChangeKind() const { return fChangeKind; }

  const TkvUpdateControlEvent& OnUpdateControl() const { return fOnUpdateControl; }
  void SetOnUpdateControl(TkvUpdateControlEvent Value) { fOnUpdateControl = std::move(Value); }

  const TkvDataControllerNotifyEvent& OnAfterCancel() const { return fOnAfterCancel; }
  void SetOnAfterCancel(TkvDataControllerNotifyEvent Value) { fOnAfterCancel = std::move(Value); }
  const TkvDataControllerNotifyEvent& OnAfterDelete() const { return fOnAfterDelete; }
  void SetOnAfterDelete(TkvDataControllerNotifyEvent Value) { fOnAfterDelete = std::move(Value); }
  const TkvDataControllerNotifyEvent& OnAfterInsert() const { return fOnAfterInsert; }
  void SetOnAfterInsert(TkvDataControllerNotifyEvent Value) { fOnAfterInsert = std::move(Value); }
  const TkvDataControllerNotifyEvent& OnAfterPost() const { return fOnAfterPost; }
  void SetOnAfterPost(TkvDataControllerNotifyEvent Value) { fOnAfterPost = std::move(Value); }
  const TkvDataControllerNotifyEvent& OnBeforeCancel() const { return fOnBeforeCancel; }
  void SetOnBeforeCancel(TkvDataControllerNotifyEvent Value) { fOnBeforeCancel = std::move(Value); }
  const TkvDataControllerNotifyEvent& OnBeforeInsert() const { return fOnBeforeInsert; }
  void SetOnBeforeInsert(TkvDataControllerNotifyEvent Value) { fOnBeforeInsert = std::move(Value); }
  const TkvDataControllerNotifyEvent& OnBeforePost() const { return fOnBeforePost; }
  void SetOnBeforePost(TkvDataControllerNotifyEvent Value) { fOnBeforePost = std::move(Value); }
  const TkvDataDetailExpandedEvent& OnBeforeDelete() const { return fOnBeforeDelete; }
  void SetOnBeforeDelete(TkvDataDetailExpandedEvent Value) { fOnBeforeDelete = std::move(Value); }
  const TkvDataDetailExpandedEvent& OnNewRecord() const { return fOnNewRecord; }
  void SetOnNewRecord(TkvDataDetailExpandedEvent Value) { fOnNewRecord = std::move(Value); }
  const TkvDataDetailExpandedEvent& OnDetailCollapsed() const { return fOnDetailCollapsed; }
  void SetOnDetailCollapsed(TkvDataDetailExpandedEvent Value) { fOnDetailCollapsed = std::move(Value); }
  const TkvDataDetailExpandedEvent& OnDetailExpanded() const { return fOnDetailExpanded; }
  void SetOnDetailExpanded(TkvDataDetailExpandedEvent Value) { fOnDetailExpanded = std::move(Value); }
  const TkvDataDetailExpandingEvent& OnDetailCollapsing() const { return fOnDetailCollapsing; }
  void SetOnDetailCollapsing(TkvDataDetailExpandingEvent Value) { fOnDetailCollapsing = std::move(Value); }
  const TkvDataDetailExpandingEvent& OnDetailExpanding() const { return fOnDetailExpanding; }
  void SetOnDetailExpanding(TkvDataDetailExpandingEvent Value) { fOnDetailExpanding = std::move(Value); }
  const TkvDataControllerCompareEvent& OnCompare() const { return fOnCompare; }
  void SetOnCompare(TkvDataControllerCompareEvent Value) { fOnCompare = std::move(Value); }
  const TNotifyEvent& OnDataChanged() const { return fOnDataChanged; }
  void SetOnDataChanged(TNotifyEvent Value) { fOnDataChanged = std::move(Value); }
  const TNotifyEvent& OnGroupingChanged() const { return fOnGroupingChanged; }
  void SetOnGroupingChanged(TNotifyEvent Value) { fOnGroupingChanged = std::move(Value); }
  const TNotifyEvent& OnSortingChanged() const { return fOnSortingChanged; }
  void SetOnSortingChanged(TNotifyEvent Value) { fOnSortingChanged = std::move(Value); }
  const TkvDataRecordChangedEvent& OnRecordChanged() const { return fOnRecordChanged; }
  void SetOnRecordChanged(TkvDataRecordChangedEvent Value) { fOnRecordChanged = std::move(Value); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }
  // The summary's collections.
  void DefineProperties(TFiler* Filer) override;
  // The base's constructor reaches only its own provider class, so a
  // descendant whose GetDataProviderClass names another one makes its
  // provider again from its own constructor, before any record exists.
  void RecreateProvider();

 private:
  TkvUpdateControlEvent fOnUpdateControl;
  TkvDataControllerNotifyEvent fOnAfterCancel;
  TkvDataControllerNotifyEvent fOnAfterDelete;
  TkvDataControllerNotifyEvent fOnAfterInsert;
  TkvDataControllerNotifyEvent fOnAfterPost;
  TkvDataControllerNotifyEvent fOnBeforeCancel;
  TkvDataControllerNotifyEvent fOnBeforeInsert;
  TkvDataControllerNotifyEvent fOnBeforePost;
  TkvDataDetailExpandedEvent fOnBeforeDelete;
  TkvDataDetailExpandedEvent fOnNewRecord;
  TkvDataDetailExpandedEvent fOnDetailCollapsed;
  TkvDataDetailExpandedEvent fOnDetailExpanded;
  TkvDataDetailExpandingEvent fOnDetailCollapsing;
  TkvDataDetailExpandingEvent fOnDetailExpanding;
  TkvDataControllerCompareEvent fOnCompare;
  TNotifyEvent fOnDataChanged;
  TNotifyEvent fOnGroupingChanged;
  TNotifyEvent fOnSortingChanged;
  TkvDataRecordChangedEvent fOnRecordChanged;
  void NotifyChanges();
  void Notify(TkvUpdateControlInfo* AInfo);
  void DoFocusedChanged();
  void DoSelectionChanged();
  void ResetDataChangeInfo();
  bool IsRecordConcerned(int ARecordIndex) const;

  TComponent* fOwner;
  TkvDataControllerOptions fOptions = kvDefaultDataControllerOptions;
  std::unique_ptr<TkvDataStorage> fDataStorage;
  std::unique_ptr<TkvDataControllerGroups> fGroups;
  std::unique_ptr<TkvCustomDataFieldList> fFields;
  std::unique_ptr<TkvCustomDataProvider> fProvider;
  std::unique_ptr<TkvCustomDataControllerInfo> fInfo;
  // Owned by the controller's owner as well: whichever goes first frees it.
  TWeakRef<TkvDataControllerNotifier> fNotifier;
  std::unique_ptr<TkvCustomDataRelationList> fRelations;
  std::vector<TkvDataListenerLink*> fListenerLinks;
  std::unique_ptr<TkvDataControllerSearch> fSearch;
  std::unique_ptr<TkvDataFilterList> fFilters;
  std::unique_ptr<TkvDataFilterCriteria> fFilter;
  std::unique_ptr<TkvDataSummary> fSummary;
  TkvCustomDataField* fSortingBySummaryField = nullptr;
  bool fSortingBySummaryChanged = false;
  bool fAfterSummaryPending = false;
  TkvCustomDataRelation* fMasterRelation = nullptr;
  bool fIsPattern = false;
  TkvCustomDataController* fCreatingDetail = nullptr;
  bool fCreatingLinkObject = false;
  bool fRecreatingLinkObject = false;
  bool fChangingDetailExpanding = false;
  void ReleaseDetails();
  bool fActive = false;

  int fBookmarkRecordIndex = -1;
  int fNearestRecordIndex = -1;
  int fMasterRecordIndex = -1;
  int fNewItemRecordIndex = 0;
  TkvDataChangeKind fChangeKind = dckAll;
  int fChangeItemIndex = -1;
  int fChangeRecordIndex = -1;
  Word fChanges = 0;

  bool fMultiSelect = false;
  bool fFocusedSelected = true;
  int fPrevSelectedCount = 0;
  int fPrevSelectedRow = -1;
  bool fNewItemRowFocused = false;
  bool fUseNewItemRowForEditing = false;

  bool fGroupingChanged = false;
  bool fSortingChanged = false;
  bool fLoadedStorage = false;
  bool fFilterChanged = false;
  bool fCheckFocusAfterFilter = false;
  bool fInNotify = false;
  bool fInSortingChangedEvent = false;
  bool fInStructureCheck = false;
  bool fStructureChanged = false;
  bool fDeletingSelection = false;
  bool fDataChangedEventPending = false;
  std::unique_ptr<TkvSaveObject> fSaveObject;
  int fSaveObjectCount = 0;

  bool fChangePending = false;
  bool fDestroying = false;
  bool fInternalFind = false;
  bool fInCancel = false;
  bool fStructureRecreated = false;
  bool fUpdateFieldsPending = false;

  TkvCustomDataField* fIncrementalFilterField = nullptr;
  String fIncrementalFilterText;
  bool fSearching = false;
  String fSearchText;
  TkvCustomDataField* fSearchField = nullptr;

  TkvDataFilterRecordEvent fOnFilterRecord;
};

// ---------------------------------------------------------------------------
// The typed fill road
// ---------------------------------------------------------------------------

// Loads a controller's records anew from native values: each value goes
// straight into its item's typed column of the storage, without a Variant,
// and the view hears of the records once, when the loader ends. An item of
// another value type takes the value as SetValue does.
class TkvDataControllerLoader {
 public:
  // Replaces the records with ARecordCount empty ones, in an update bracket.
  TkvDataControllerLoader(TkvCustomDataController* AController, int ARecordCount);
  ~TkvDataControllerLoader();
  TkvDataControllerLoader(const TkvDataControllerLoader&) = delete;
  TkvDataControllerLoader& operator=(const TkvDataControllerLoader&) = delete;

  void SetInteger(int ARecordIndex, int AItemIndex, Integer Value) {
    fStorage->StoreIntegerOf(Record(ARecordIndex), Def(AItemIndex), Value);
  }
  void SetFloat(int ARecordIndex, int AItemIndex, double Value) {
    fStorage->StoreFloatOf(Record(ARecordIndex), Def(AItemIndex), Value);
  }
  void SetString(int ARecordIndex, int AItemIndex, const String& Value) {
    fStorage->StoreStringOf(Record(ARecordIndex), Def(AItemIndex), Value);
  }
  void SetValue(int ARecordIndex, int AItemIndex, const Variant& Value) {
    fStorage->StoreValueOf(Record(ARecordIndex), Def(AItemIndex), Value);
  }

 private:
  int Record(int ARecordIndex) const;
  TkvValueDef* Def(int AItemIndex) const;
  TkvCustomDataController* fController;
  TkvDataStorage* fStorage;
  int fRecordCount;
  std::vector<TkvValueDef*> fDefs;  // per item; nullptr for an item that keeps no value
};
