// Data fields, sorting and grouping lists, groups, focusing, expanding and
// selection state, the provider's edit state, notifications and the grouping
// facade of the data controller.
#include "data/kvCustomData.h"

#include "foundation/kvDataConsts.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Data fields
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvCustomDataField)
IMPLEMENT_CLASS(TkvCustomDataFieldList)

TkvCustomDataField* TkvDataFieldMeta::Create(TkvCustomDataFieldList* AFieldList) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AFieldList);
}

TkvCustomDataField::TkvCustomDataField(TkvCustomDataFieldList* AFieldList) : fFieldList(AFieldList) {}

TkvCustomDataField::~TkvCustomDataField() {
  if (fFieldList) fFieldList->RemoveField(this);
  DropValueDef();
}

TkvCustomDataController* TkvCustomDataField::DataController() const { return fFieldList->DataController(); }

void TkvCustomDataField::TakeOverFrom(TkvCustomDataField* Source) {
  fReferenceField = nullptr;
  fValueDef = Source->fValueDef;
  if (fValueDef) fValueDef->AttachObject(this);
  fValueTypeClass = Source->fValueTypeClass;
  fTextStored = Source->fTextStored;
  Source->fValueDef = nullptr;
  Source->fValueTypeClass = nullptr;
}

void TkvCustomDataField::ComponentRemoved(TComponent*) {}

bool TkvCustomDataField::CanHoldValues() const { return ValueDef() != nullptr || DataController()->IsProviderMode(); }

const TkvCustomDataField* TkvCustomDataField::Root() const {
  const TkvCustomDataField* field = this;
  while (field->fReferenceField) field = field->fReferenceField;
  return field;
}

TkvValueDef* TkvCustomDataField::ValueDef() const { return Root()->fValueDef; }
TkvValueTypeClass TkvCustomDataField::ValueTypeClass() const { return Root()->fValueTypeClass; }
bool TkvCustomDataField::TextStored() const { return Root()->fTextStored; }

void TkvCustomDataField::SetValueTypeClass(TkvValueTypeClass Value) {
  if (fReferenceField || fValueTypeClass == Value) return;
  DropValueDef();
  fValueTypeClass = Value;
  if (fRecreateLock == 0) CreateValueDef();
}

void TkvCustomDataField::SetTextStored(bool Value) {
  if (fReferenceField || fTextStored == Value) return;
  DropValueDef();
  fTextStored = Value;
  if (fRecreateLock == 0) CreateValueDef();
}

void TkvCustomDataField::EndRecreate() {
  if (--fRecreateLock == 0) CreateValueDef();
}

void TkvCustomDataField::DropValueDef() {
  TkvValueDef* def = fValueDef;
  fValueDef = nullptr;
  delete def;
}

void TkvCustomDataField::CreateValueDef() {
  if (!fValueTypeClass || fValueDef || fReferenceField) return;
  fValueDef = DataController()->DataStorage()->ValueDefs()->AddValueDef(fValueTypeClass, fInternal, this, fTextStored);
}

void TkvCustomDataField::LinkToField(TkvCustomDataField* AField) {
  if (!AField) {
    fReferenceField = nullptr;
    return;
  }
  TkvCustomDataField* last = AField;
  for (TkvCustomDataField* f = AField; f; f = f->fReferenceField) {
    if (f == this) return;
    last = f;
  }
  if (!fReferenceField) SetValueTypeClass(nullptr);
  fReferenceField = last;
}

int TkvCustomDataField::FieldIndex() const { return fFieldList->IndexOf(this); }

void TkvCustomDataField::SetFieldIndex(int Value) { fFieldList->Move(FieldIndex(), Value); }

bool IsInternalFieldDef(const TkvValueDef* ADef) {
  const auto* field = ADef ? dynamic_cast<const TkvCustomDataField*>(ADef->LinkedObject()) : nullptr;
  return field && field->IsInternalField();
}

TkvCustomDataFieldList::TkvCustomDataFieldList(TkvCustomDataController* ADataController)
    : fDataController(ADataController) {}

TkvCustomDataFieldList::~TkvCustomDataFieldList() {
  while (!fItems.empty()) delete fItems.back();
}

void TkvCustomDataFieldList::RemoveNotification(TComponent* AComponent) {
  for (TkvCustomDataField* field : fItems) field->ComponentRemoved(AComponent);
}

void TkvCustomDataFieldList::AddField(TkvCustomDataField* AField) {
  if (AField->IsInternalField()) {
    fItems.push_back(AField);
  } else {
    fItems.insert(fItems.begin() + ItemCount(), AField);
  }
  Recount();
}

void TkvCustomDataFieldList::RemoveField(TkvCustomDataField* AField) {
  auto it = std::find(fItems.begin(), fItems.end(), AField);
  if (it == fItems.end()) return;
  fFieldDestroyed = true;
  TkvCustomDataField* heir = nullptr;
  for (TkvCustomDataField* field : fItems) {
    if (field == AField || field->fReferenceField != AField) continue;
    if (!heir) {
      heir = field;
      heir->TakeOverFrom(AField);
    } else {
      field->fReferenceField = heir;
    }
  }
  fItems.erase(std::find(fItems.begin(), fItems.end(), AField));
  fDataController->FieldRemoved(AField);
  Recount();
}

TkvCustomDataField* TkvCustomDataFieldList::FieldByItem(const TObject* AItem) const {
  for (TkvCustomDataField* field : fItems)
    if (field->Item() == AItem) return field;
  return nullptr;
}

int TkvCustomDataFieldList::IndexOf(const TkvCustomDataField* AField) const {
  auto it = std::find(fItems.begin(), fItems.end(), AField);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TkvCustomDataFieldList::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || CurIndex == NewIndex) return;
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  TkvCustomDataField* field = fItems[static_cast<size_t>(CurIndex)];
  fItems.erase(fItems.begin() + CurIndex);
  fItems.insert(fItems.begin() + NewIndex, field);
}

void TkvCustomDataFieldList::Recount() {
  fInternalCount = static_cast<int>(
      std::count_if(fItems.begin(), fItems.end(), [](const TkvCustomDataField* f) { return f->IsInternalField(); }));
}

// ---------------------------------------------------------------------------
// Relations and detail objects
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvCustomDataRelation)
IMPLEMENT_CLASS(TkvCustomDataRelationList)
IMPLEMENT_CLASS(TkvDetailInfoObject)
IMPLEMENT_CLASS(TkvDetailObject)

TkvCustomDataRelation* TkvDataRelationMeta::Create(TkvCustomDataRelationList* ARelationList, TObject* AItem) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ARelationList, AItem);
}

TkvCustomDataRelation::TkvCustomDataRelation(TkvCustomDataRelationList* ARelationList, TObject* AItem)
    : fItem(AItem), fRelationList(ARelationList) {
  fRelationList->fItems.push_back(this);
}

TkvCustomDataRelation::~TkvCustomDataRelation() {
  // The pattern leaves its relation.
  if (TkvCustomDataController* detail = fDetailDataController) detail->SetMasterRelation(nullptr, -1);
  fDetailDataController = nullptr;
  auto& items = fRelationList->fItems;
  auto it = std::find(items.begin(), items.end(), this);
  if (it == items.end()) return;
  if (!fRelationList->fDestroying) fRelationList->DataController()->ResetMasterRelationOfDetails(this);
  items.erase(it);
  fRelationList->Changed();
}

TkvCustomDataController* TkvCustomDataRelation::GetDataController() const { return fRelationList->DataController(); }

int TkvCustomDataRelation::GetIndex() const {
  const auto& items = fRelationList->fItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

TkvCustomDataRelationList::~TkvCustomDataRelationList() {
  fDestroying = true;
  while (!fItems.empty()) delete fItems.back();
  delete fDetailField;
}

TkvCustomDataRelation* TkvCustomDataRelationList::Add(TObject* AItem) {
  TkvCustomDataRelation* relation = fDataController->GetRelationClass()->Create(this, AItem);
  Changed();
  return relation;
}

void TkvCustomDataRelationList::Assign(const TkvCustomDataRelationList* Source) {
  BeginUpdate();
  try {
    while (!fItems.empty()) delete fItems.back();
    for (const TkvCustomDataRelation* relation : Source->fItems) Add(relation->Item())->Assign(relation);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomDataRelationList::EndUpdate() {
  if (fLockCount > 0) --fLockCount;
  Changed();
}

void TkvCustomDataRelationList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TkvCustomDataRelation* relation = fItems.at(static_cast<size_t>(CurIndex));
  fItems.erase(fItems.begin() + CurIndex);
  fItems.insert(fItems.begin() + std::clamp(NewIndex, 0, GetCount()), relation);
  Changed();
}

TkvCustomDataRelation* TkvCustomDataRelationList::FindByItem(const TObject* AItem) const {
  for (TkvCustomDataRelation* relation : fItems)
    if (relation->Item() == AItem) return relation;
  return nullptr;
}

void TkvCustomDataRelationList::Changed() {
  if (fLockCount > 0 || fDestroying) return;
  fDataController->BeginUpdate();
  try {
    if (fItems.empty()) {
      FreeAndNil(fDetailField);
    } else if (fDetailField) {
      TkvDataStorage* storage = fDataController->DataStorage();
      for (int record = 0; record < fDataController->GetRecordCount(); ++record) {
        const Variant value = storage->ValueOf(record, fDetailField->ValueDef());
        if (auto* detail = VarIsNull(value) ? nullptr : VarToObject<TkvDetailObject>(value)) {
          detail->ClearInfoObject(-1);
          fDataController->AddChangeFlags(kvcfDetail);
        }
      }
    } else {
      fDetailField = fDataController->AddInternalField();
      fDetailField->SetValueTypeClass(TkvObjectValueType::StaticClass());
    }
    fDataController->DetailStructureChanged();
  } catch (...) {
    fDataController->EndUpdate();
    throw;
  }
  fDataController->EndUpdate();
}

TkvDetailObject::~TkvDetailObject() { ClearInfoObject(-1); }

TkvDetailInfoObject* TkvDetailObject::InfoObject(int ARelationIndex) const {
  return ARelationIndex >= 0 && ARelationIndex < InfoCount() ? fInfos[static_cast<size_t>(ARelationIndex)] : nullptr;
}

void TkvDetailObject::ClearInfoObject(int ARelationIndex) {
  for (int i = 0; i < InfoCount(); ++i) {
    if (ARelationIndex != -1 && i != ARelationIndex) continue;
    delete fInfos[static_cast<size_t>(i)];
    fInfos[static_cast<size_t>(i)] = nullptr;
  }
}

bool TkvDetailObject::HasLinkObject(int ARelationIndex) const {
  if (ARelationIndex != -1) {
    const TkvDetailInfoObject* info = InfoObject(ARelationIndex);
    return info && info->LinkObject;
  }
  return std::any_of(fInfos.begin(), fInfos.end(), [](const TkvDetailInfoObject* i) { return i && i->LinkObject; });
}

bool TkvDetailObject::ResetHasChildrenFlags() {
  bool known = false;
  for (TkvDetailInfoObject* info : fInfos) {
    if (info && info->HasChildrenKnown) {
      known = true;
      info->HasChildrenKnown = false;
    }
  }
  return known;
}

void TkvDetailObject::SetLinkObject(int ARelationIndex, TObject* ALinkObject) {
  GrowTo(ARelationIndex + 1);
  TkvDetailInfoObject*& info = fInfos[static_cast<size_t>(ARelationIndex)];
  if (!info) info = new TkvDetailInfoObject();
  if (info->LinkObject != ALinkObject) {
    delete info->LinkObject;
    info->LinkObject = ALinkObject;
  }
}

void TkvDetailObject::GrowTo(int ACount) {
  if (InfoCount() < ACount) fInfos.resize(static_cast<size_t>(ACount), nullptr);
}

// ---------------------------------------------------------------------------
// Sorting and grouping lists
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvSortingFieldList)
IMPLEMENT_CLASS(TkvGroupingFieldList)

void TkvSortingFieldList::Changed() {
  if (fOnChanged) fOnChanged(this);
}

void TkvSortingFieldList::ChangeSorting(TkvCustomDataField* AField, TkvDataSortOrder ASortOrder) {
  const int index = FindField(AField);
  if (index >= 0) {
    if (ASortOrder == soNone) {
      DeleteSorting(index);
    } else {
      SetOrder(index, ASortOrder);
    }
  } else if (ASortOrder != soNone) {
    AddSorting(AField, ASortOrder);
  }
}

int TkvSortingFieldList::FindField(const TkvCustomDataField* AField) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Field == AField) return static_cast<int>(i);
  return -1;
}

void TkvSortingFieldList::AddSorting(TkvCustomDataField* AField, TkvDataSortOrder ASortOrder) {
  fItems.push_back({AField, ASortOrder});
  Changed();
}

void TkvSortingFieldList::InsertSorting(int Index, TkvCustomDataField* AField, TkvDataSortOrder ASortOrder) {
  fItems.insert(fItems.begin() + std::clamp(Index, 0, Count()), {AField, ASortOrder});
  Changed();
}

void TkvSortingFieldList::MoveSorting(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  const TkvDataSortInfo info = fItems.at(static_cast<size_t>(CurIndex));
  fItems.erase(fItems.begin() + CurIndex);
  fItems.insert(fItems.begin() + std::clamp(NewIndex, 0, Count()), info);
  Changed();
}

void TkvSortingFieldList::RemoveSorting(TkvCustomDataField* AField) {
  const int index = FindField(AField);
  if (index >= 0) DeleteSorting(index);
}

void TkvSortingFieldList::DeleteSorting(int Index) {
  fItems.erase(fItems.begin() + Index);
  Changed();
}

void TkvSortingFieldList::ClearSorting() {
  while (!fItems.empty()) DeleteSorting(0);
}

void TkvSortingFieldList::SetOrder(int Index, TkvDataSortOrder ASortOrder) {
  TkvDataSortInfo& info = fItems.at(static_cast<size_t>(Index));
  if (info.SortOrder == ASortOrder) return;
  info.SortOrder = ASortOrder;
  Changed();
}

TkvDataSortOrder TkvSortingFieldList::OrderOf(const TkvCustomDataField* AField) const {
  const int index = FindField(AField);
  return index < 0 ? soNone : fItems[static_cast<size_t>(index)].SortOrder;
}

void TkvSortingFieldList::AppendMissing(const TkvSortingFieldList* AList) {
  for (const TkvDataSortInfo& info : AList->fItems)
    if (FindField(info.Field) < 0) AddSorting(info.Field, info.SortOrder);
}

void TkvSortingFieldList::PlaceField(TkvCustomDataField* AField, int Index) {
  const int current = FindField(AField);
  if (Index < 0) {
    if (current >= 0) DeleteSorting(current);
  } else if (current < 0) {
    InsertSorting(std::min(Index, Count()), AField, soAscending);
  } else {
    MoveSorting(current, std::min(Index, Count() - 1));
  }
}

void TkvSortingFieldList::NotifyIfListed(const TkvCustomDataField* AField) {
  if (FindField(AField) >= 0) Changed();
}

void TkvGroupingFieldList::ChangeSorting(TkvCustomDataField* AField, TkvDataSortOrder ASortOrder) {
  TkvSortingFieldList::ChangeSorting(AField, ASortOrder == soNone ? soAscending : ASortOrder);
}

void TkvGroupingFieldList::SyncOrders(const TkvSortingFieldList* ASortingList) {
  bool changed = false;
  for (TkvDataSortInfo& info : fItems) {
    TkvDataSortOrder order = ASortingList->OrderOf(info.Field);
    if (order == soNone) order = soAscending;
    if (info.SortOrder != order) {
      info.SortOrder = order;
      changed = true;
    }
  }
  if (changed) Changed();
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvDataGroups)

int TkvDataGroups::AddGroupInfo(const TkvDataGroupInfo& AInfo) {
  fItems.push_back(AInfo);
  fLowestByPosition.clear();
  return Count() - 1;
}

void TkvDataGroups::ClearGroups() {
  fLevelFields.clear();
  fItems.clear();
  fLowestByPosition.clear();
}

void TkvDataGroups::SwapItems(std::vector<TkvDataGroupInfo>& AItems) {
  fItems.swap(AItems);
  fLowestByPosition.clear();
}

int TkvDataGroups::FindByRowIndex(int ARowIndex, int& AGroupIndex) const {
  // Row indexes never decrease in pre-order, and a displayed group precedes
  // the hidden groups that share its row.
  auto it = std::lower_bound(fItems.begin(), fItems.end(), ARowIndex,
                             [](const TkvDataGroupInfo& g, int row) { return g.RowIndex < row; });
  if (it != fItems.end() && it->RowIndex == ARowIndex) {
    AGroupIndex = static_cast<int>(it - fItems.begin());
    return AGroupIndex;
  }
  AGroupIndex = static_cast<int>(it - fItems.begin()) - 1;
  return -1;
}

int TkvDataGroups::DisplayedGroupAt(int AGroupIndex) const {
  // The groups hidden below a collapsed group follow it and share its row.
  const int row = Items(AGroupIndex).RowIndex;
  int group = AGroupIndex;
  while (group > 0 && Items(group - 1).RowIndex == row && Items(group).Level > 0) --group;
  return group;
}

TkvRowInfo TkvDataGroups::RowInfo(int ARowIndex) const {
  TkvRowInfo info;
  int last = -1;
  const int group = FindByRowIndex(ARowIndex, last);
  if (group >= 0) {
    info.Expanded = Items(group).Expanded;
    info.Level = Items(group).Level;
    info.RecordListIndex = GetFirstRecordListIndex(group);
  } else {
    info.Expanded = false;
    info.Level = LevelCount();
    info.RecordListIndex = ARowIndex + Items(last).First - Items(last).RowIndex - 1;
  }
  return info;
}

int TkvDataGroups::RowCount() const {
  if (fItems.empty()) return 0;
  const int displayed = DisplayedGroupAt(Count() - 1);
  const TkvDataGroupInfo& g = Items(displayed);
  return g.RowIndex + 1 + (g.Expanded ? RecordCountOf(displayed) : 0);
}

int TkvDataGroups::LastDescendant(int AGroupIndex) const {
  return IsLowestLevel(AGroupIndex) ? AGroupIndex : Items(AGroupIndex).Last;
}

void TkvDataGroups::ChangeExpanded(int ARowIndex, bool AExpanded, bool ARecursive) {
  int last = -1;
  const int group = FindByRowIndex(ARowIndex, last);
  if (group < 0) return;
  Items(group).Expanded = AExpanded;
  if (ARecursive)
    for (int i = group + 1; i <= LastDescendant(group); ++i) Items(i).Expanded = AExpanded;
  UpdateRowIndexes();
}

void TkvDataGroups::SetAllExpanded(bool AExpanded) {
  for (TkvDataGroupInfo& g : fItems) g.Expanded = AExpanded;
  UpdateRowIndexes();
}

int TkvDataGroups::ParentGroupIndex(int AGroupIndex) const {
  const int level = Items(AGroupIndex).Level;
  for (int i = AGroupIndex - 1; i >= 0; --i)
    if (Items(i).Level < level) return i;
  return -1;
}

bool TkvDataGroups::ExpandPath(int AGroupIndex, bool AIncludeSelf) {
  bool changed = false;
  int group = AIncludeSelf ? AGroupIndex : ParentGroupIndex(AGroupIndex);
  for (; group >= 0; group = ParentGroupIndex(group)) {
    if (!Items(group).Expanded) {
      Items(group).Expanded = true;
      changed = true;
    }
  }
  if (changed) UpdateRowIndexes();
  return changed;
}

bool TkvDataGroups::IsDisplayed(int AGroupIndex) const {
  for (int parent = ParentGroupIndex(AGroupIndex); parent >= 0; parent = ParentGroupIndex(parent))
    if (!Items(parent).Expanded) return false;
  return true;
}

int TkvDataGroups::ChildCount(int AGroupIndex) const {
  if (AGroupIndex >= 0 && IsLowestLevel(AGroupIndex)) return RecordCountOf(AGroupIndex);
  int count = 0;
  while (ChildGroupIndex(AGroupIndex, count) >= 0) ++count;
  return count;
}

int TkvDataGroups::ChildGroupIndex(int AGroupIndex, int N) const {
  if (N < 0) return -1;
  int child, end;
  if (AGroupIndex < 0) {
    if (fItems.empty()) return -1;
    child = 0;
    end = Count() - 1;
  } else {
    if (IsLowestLevel(AGroupIndex)) return -1;
    child = Items(AGroupIndex).First;
    end = Items(AGroupIndex).Last;
  }
  for (int n = 0; child <= end; ++n) {
    if (n == N) return child;
    child = LastDescendant(child) + 1;
  }
  return -1;
}

int TkvDataGroups::ChildRecordListIndex(int AGroupIndex, int N) const {
  if (!IsLowestLevel(AGroupIndex) || N < 0 || N >= RecordCountOf(AGroupIndex)) return -1;
  return Items(AGroupIndex).First + N;
}

int TkvDataGroups::LowestGroupOfListIndex(int ARecordListIndex) const {
  const auto holds = [&](int AGroup) {
    if (AGroup < 0 || AGroup >= Count() || !IsLowestLevel(AGroup)) return false;
    const TkvDataGroupInfo& g = Items(AGroup);
    return ARecordListIndex >= g.First && ARecordListIndex <= g.Last;
  };
  // As grouped, the lowest-level groups cover the record list in order.
  int lo = 0, hi = Count() - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (GetFirstRecordListIndex(mid) <= ARecordListIndex) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found >= 0) {
    while (found < Count() - 1 && !IsLowestLevel(found)) ++found;
    if (holds(found)) return found;
  }
  // Rows ordered by a summary no longer follow their records: the lowest
  // groups are looked up by their first positions (the list is made again
  // once when it no longer fits the rows).
  const auto lookUp = [&] {
    auto it = std::upper_bound(fLowestByPosition.begin(), fLowestByPosition.end(), ARecordListIndex,
                               [&](int APosition, int AGroup) { return APosition < Items(AGroup).First; });
    return it == fLowestByPosition.begin() ? -1 : *(it - 1);
  };
  const auto make = [&] {
    fLowestByPosition.clear();
    for (int g = 0; g < Count(); ++g)
      if (IsLowestLevel(g)) fLowestByPosition.push_back(g);
    std::sort(fLowestByPosition.begin(), fLowestByPosition.end(),
              [&](int A, int B) { return Items(A).First < Items(B).First; });
  };
  const bool made = fLowestByPosition.empty();
  if (made) make();
  int group = lookUp();
  if (!holds(group) && !made) {
    make();
    group = lookUp();
  }
  return holds(group) ? group : -1;
}

int TkvDataGroups::GroupAtLevelOfListIndex(int ARecordListIndex, int ALevel) const {
  int group = LowestGroupOfListIndex(ARecordListIndex);
  while (group >= 0 && Items(group).Level > ALevel) group = ParentGroupIndex(group);
  return group;
}

int TkvDataGroups::GroupIndexByRowIndex(int ARowIndex, int ALevel) const {
  int last = -1;
  int group = FindByRowIndex(ARowIndex, last);
  if (group < 0) group = last;
  if (group < 0) return -1;
  while (Items(group).Level > ALevel) group = ParentGroupIndex(group);
  while (Items(group).Level < ALevel && !IsLowestLevel(group)) group = Items(group).First;
  return group;
}

int TkvDataGroups::GetFirstRecordListIndex(int AGroupIndex) const {
  while (!IsLowestLevel(AGroupIndex)) AGroupIndex = Items(AGroupIndex).First;
  return Items(AGroupIndex).First;
}

int TkvDataGroups::RecordCountOf(int AGroupIndex) const {
  const int lastGroup = LastDescendant(AGroupIndex);
  return Items(lastGroup).Last - GetFirstRecordListIndex(AGroupIndex) + 1;
}

void TkvDataGroups::UpdateRowIndexes() {
  // One pass in pre-order: a group's parent is the last group seen one level
  // up. A displayed group takes the next row (its records follow it when it
  // is an open group of the lowest level); a hidden group takes the row of
  // the collapsed group that hides it.
  const int levels = LevelCount();
  std::vector<Byte> open(static_cast<size_t>(std::max(levels, 1)), 0);
  std::vector<int> hiddenRow(static_cast<size_t>(std::max(levels, 1)), 0);
  int row = 0;
  for (TkvDataGroupInfo& g : fItems) {
    const int level = g.Level;
    if (level < 0 || level >= levels) continue;
    const size_t l = static_cast<size_t>(level);
    const bool displayed = level == 0 || open[l - 1];
    const int parentRow = level == 0 ? 0 : hiddenRow[l - 1];
    g.RowIndex = displayed ? row++ : parentRow;
    open[l] = displayed && g.Expanded;
    hiddenRow[l] = displayed ? g.RowIndex : parentRow;
    if (level == levels - 1 && open[l]) row += g.Last - g.First + 1;
  }
}

// ---------------------------------------------------------------------------
// Focusing, expanding infos, selection
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvDataFocusingInfo)
IMPLEMENT_CLASS(TkvDataExpandingInfos)
IMPLEMENT_CLASS(TkvDataSelection)

void TkvDataFocusingInfo::CopyFrom(const TkvDataFocusingInfo* Source) {
  Level = Source->Level;
  PrevRecordIndex = Source->PrevRecordIndex;
  RecordIndex = Source->RecordIndex;
  RowIndex = Source->RowIndex;
  Changed = false;
  PrevNewItemRowFocused = false;
}

void TkvDataFocusingInfo::ResetFocus() {
  Level = -1;
  RecordIndex = -1;
  RowIndex = -1;
}

bool TkvDataFocusingInfo::SameFocus(const TkvDataFocusingInfo* Other) const {
  if (RecordIndex != Other->RecordIndex || Level != Other->Level) return false;
  return !(fInfo->PendingChanges() & kvdcSorting) || RowIndex == Other->RowIndex;
}

void TkvDataFocusingInfo::TakeControllerFocus() {
  Level = -1;
  RecordIndex = fInfo->DataController()->GetFocusedDataRecordIndex();
}

void TkvDataFocusingInfo::RefreshFromRow() {
  if (RowIndex >= 0 && RowIndex < fInfo->RowCount()) {
    const TkvRowInfo info = fInfo->RowInfoAt(RowIndex);
    Level = info.Level;
    RecordIndex = info.RecordIndex;
  } else {
    Level = -1;
    RecordIndex = -1;
  }
  PrevRecordIndex = RecordIndex;
}

void TkvDataExpandingInfos::AddField(TkvCustomDataField* AField) {
  if (std::find(fFields.begin(), fFields.end(), AField) != fFields.end())
    throw EkvInvalidDataControllerOperation(kvSItemExists);
  fFields.push_back(AField);
  fItems.clear();
}

void TkvDataExpandingInfos::ResetAll() {
  fFields.clear();
  fItems.clear();
  SaveStates = 0;
}

void TkvDataExpandingInfos::ResetIfField(const TkvCustomDataField* AField) {
  if (std::find(fFields.begin(), fFields.end(), AField) != fFields.end()) ResetAll();
}

TkvDataSelection* TkvDataSelectionMeta::Create(TkvCustomDataController* ADataController) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ADataController);
}

void TkvDataSelection::Changed() {
  if (fOnChanged) fOnChanged(this);
}

void TkvDataSelection::AddEntry(int Position, int ARowIndex, int AIndex, int ALevel) {
  const TkvDataSelectionEntry entry{ALevel, AIndex, ARowIndex};
  if (Position < 0 || Position >= Count()) {
    fItems.push_back(entry);
  } else {
    fItems.insert(fItems.begin() + Position, entry);
  }
}

void TkvDataSelection::DeleteEntry(int Position) {
  if (Entry(Position).RowIndex == fAnchorRowIndex) ClearAnchor();
  fItems.erase(fItems.begin() + Position);
}

void TkvDataSelection::ResizeTo(int ACount) {
  while (Count() > ACount) fItems.pop_back();
  for (int n = Count(); n < ACount; ++n) fItems.push_back({0, n, n});
}

void TkvDataSelection::Add(int Position, int ARowIndex, int AIndex, int ALevel) {
  AddEntry(Position, ARowIndex, AIndex, ALevel);
  Changed();
}

bool TkvDataSelection::FindRow(int ARowIndex, int& Position) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int row = Entry(mid).RowIndex;
    if (row == ARowIndex) {
      Position = mid;
      return true;
    }
    if (row < ARowIndex) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  Position = lo;
  return false;
}

void TkvDataSelection::Empty() {
  ClearEntries();
  Changed();
}

void TkvDataSelection::EmptyAll() {
  ClearAnchor();
  ClearEntries();
  Changed();
}

void TkvDataSelection::Remove(int Position) {
  DeleteEntry(Position);
  Changed();
}

int TkvDataSelection::FindGroupEntry(int AGroupIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (Entry(i).Level < 0 && Entry(i).Index == AGroupIndex) return i;
  return -1;
}

int TkvDataSelection::FindRecordEntry(int ARecordIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (Entry(i).Level >= 0 && Entry(i).Index == ARecordIndex) return i;
  return -1;
}

bool TkvDataSelection::HasRow(int ARowIndex) const {
  int position = 0;
  return FindRow(ARowIndex, position);
}

void TkvDataSelection::SortByRow() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TkvDataSelectionEntry& a, const TkvDataSelectionEntry& b) { return a.RowIndex < b.RowIndex; });
}

void TkvDataSelection::DropMissingRecords(const TkvCustomDataControllerInfo* AInfo) {
  std::vector<bool> listed(static_cast<size_t>(fDataController->GetRecordCount()), false);
  for (int i = 0; i < AInfo->RecordListCount(); ++i) {
    const int record = AInfo->GetRecordIndexByListIndex(i);
    if (record >= 0 && static_cast<size_t>(record) < listed.size()) listed[static_cast<size_t>(record)] = true;
  }
  for (int i = Count() - 1; i >= 0; --i) {
    const TkvDataSelectionEntry& e = Entry(i);
    if (e.Level >= 0 && (e.Index < 0 || static_cast<size_t>(e.Index) >= listed.size() || !listed[static_cast<size_t>(e.Index)]))
      DeleteEntry(i);
  }
}

// ---------------------------------------------------------------------------
// The provider
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvCustomDataProvider)

TkvCustomDataProvider* TkvDataProviderMeta::Create(TkvCustomDataController* ADataController) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ADataController);
}

TkvCustomDataProvider::TkvCustomDataProvider(TkvCustomDataController* ADataController)
    : fDataController(ADataController) {}

TkvCustomDataProvider::~TkvCustomDataProvider() { DropSavedRecord(); }

bool TkvCustomDataProvider::CanDelete() const { return fDataController->GetRecordCount() > 0; }

void TkvCustomDataProvider::ResetNearestRecord() { fDataController->SetNearestRecordIndex(-1); }

void TkvCustomDataProvider::DropSavedRecord() {
  if (fSavedRecordIndex < 0 && !fDataController->DataStorage()->Destroying())
    fDataController->DataStorage()->DropInternalRecord(fSavedRecordIndex);
  fSavedRecordIndex = 0;
}

void TkvCustomDataProvider::ResetEditing() {
  const int newItem = fDataController->NewItemRecordIndexValue();
  if (fEditingRecordIndex != kvNoEditingRecord && fEditingRecordIndex == newItem && newItem < 0) {
    fDataController->DataStorage()->RemoveRecord(newItem);
    fDataController->ForgetNewItemRecord();
  }
  fEditingRecordIndex = kvNoEditingRecord;
  fRecordBefore = kvNoEditingRecord;
  fRecordAfter = kvNoEditingRecord;
  fInserting = false;
  EndChanging();
  ClearModified();
  DropSavedRecord();
}

void TkvCustomDataProvider::SetEditingState(int AEditingRecordIndex, int ARecordBefore, int ARecordAfter,
                                            bool AInserting) {
  fEditingRecordIndex = AEditingRecordIndex;
  fRecordBefore = ARecordBefore;
  fRecordAfter = ARecordAfter;
  fInserting = AInserting;
}

int TkvCustomDataProvider::CompareOnField(int ARecordIndexA, int ARecordIndexB, TkvCustomDataField* AField) {
  TkvValueDef* def = AField->ValueDef();
  return def ? fDataController->DataStorage()->CompareOnDef(ARecordIndexA, ARecordIndexB, def) : 0;
}

void TkvCustomDataProvider::ActiveChanged(bool AActive) {
  fDataController->SetActive(AActive);
  ResetEditing();
}

void TkvCustomDataProvider::DataChanged(int AKind, int AItemIndex, int ARecordIndex) {
  if (fLockCount <= 0)
    fDataController->DataChanged(static_cast<TkvDataChangeKind>(AKind), AItemIndex, ARecordIndex);
  if (fDataChangeLock) {
    EndChanging();
  } else {
    ResetEditing();
  }
}

void TkvCustomDataProvider::LayoutChanged(bool) { fDataController->ProviderStateChanged(); }


// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvUpdateControlInfo)
IMPLEMENT_CLASS(TkvDataChangedInfo)
IMPLEMENT_CLASS(TkvFocusedRecordChangedInfo)
IMPLEMENT_CLASS(TkvFocusedRowChangedInfo)
IMPLEMENT_CLASS(TkvGroupingChangingInfo)
IMPLEMENT_CLASS(TkvLayoutChangedInfo)
IMPLEMENT_CLASS(TkvUpdateRecordInfo)
IMPLEMENT_CLASS(TkvBookmarkChangedInfo)
IMPLEMENT_CLASS(TkvSelectionChangedInfo)
IMPLEMENT_CLASS(TkvSearchChangedInfo)
IMPLEMENT_CLASS(TkvDataControllerNotifier)

TkvSelectionChangedInfo::TkvSelectionChangedInfo(int APrevRowIndex, int ARowIndex) {
  if (APrevRowIndex != -1) fRowIndexes.push_back(APrevRowIndex);
  if (ARowIndex != -1 && ARowIndex != APrevRowIndex) fRowIndexes.push_back(ARowIndex);
}

void TkvDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != this && !ComponentState().Contains(csDestroying))
    fDataController->RemoveNotification(AComponent);
}

// ---------------------------------------------------------------------------
// Grouping facade
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvDataControllerGroups)

TkvDataGroups* TkvDataControllerGroups::Groups() const { return fDataController->DataControllerInfo()->Groups(); }

namespace {

// The facade's operations run inside an update bracket of the controller, so
// that what they change is announced once they are done. The bracket closes
// only on a controller that is still there: a post made inside may free it.
template <class F>
void InUpdate(TkvCustomDataController* AController, F&& Operation) {
  TkvDataListenerLink guard(AController);
  AController->BeginUpdate();
  try {
    Operation();
  } catch (...) {
    if (guard.Alive()) AController->EndUpdate();
    throw;
  }
  if (guard.Alive()) AController->EndUpdate();
}

}  // namespace

void TkvDataControllerGroups::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive) {
  InUpdate(fDataController,
           [&] { fDataController->DataControllerInfo()->ExpandRow(ARowIndex, AExpanded, ARecursive); });
}

void TkvDataControllerGroups::ChangeGrouping(int AItemIndex, int AGroupIndex) {
  // The place the field would take: an index past the last level means the
  // last level, so asking for it again changes nothing.
  const int current = GetItemGroupIndex(AItemIndex);
  const int levels = GetGroupingItemCount();
  if (current < 0 ? AGroupIndex < 0 : AGroupIndex >= 0 && std::min(AGroupIndex, levels - 1) == current) return;
  InUpdate(fDataController, [&] {
    if (!fDataController->PostBeforeSortingChange()) return;
    fDataController->MarkGroupingChanged();
    fDataController->DataControllerInfo()->ChangeGroupIndex(fDataController->GetItemField(AItemIndex), AGroupIndex);
  });
}

void TkvDataControllerGroups::ClearGrouping() {
  InUpdate(fDataController, [&] {
    TkvCustomDataControllerInfo* info = fDataController->DataControllerInfo();
    if (info->GroupingFieldList()->Count() > 0) {
      if (!fDataController->PostBeforeSortingChange()) return;
      fDataController->MarkGroupingChanged();
    }
    info->ClearGroupingFields();
  });
}

void TkvDataControllerGroups::FullCollapse() {
  InUpdate(fDataController, [&] { fDataController->DataControllerInfo()->CollapseAll(); });
}

void TkvDataControllerGroups::FullExpand() {
  InUpdate(fDataController, [&] { fDataController->DataControllerInfo()->ExpandAll(); });
}

bool TkvDataControllerGroups::IsRowInGroup(int ARowIndex, int AGroupRowIndex) const {
  if (Groups()->Count() == 0) return false;
  const int group = GetGroupIndexOfRow(ARowIndex);
  const int groupOfGroupRow = GetGroupIndexOfRow(AGroupRowIndex);
  if (group < 0 || groupOfGroupRow < 0) return false;
  if (group == groupOfGroupRow) return true;
  const TkvDataGroups* groups = Groups();
  return groups->Items(group).Level > groups->Items(groupOfGroupRow).Level && group > groupOfGroupRow &&
         group <= groups->LastDescendant(groupOfGroupRow);
}

void TkvDataControllerGroups::CollectGroupRecordIndexes(std::vector<int>& AList, int AGroupIndex) const {
  const TkvDataGroups* groups = Groups();
  const TkvCustomDataControllerInfo* info = fDataController->DataControllerInfo();
  const int first = groups->GetFirstRecordListIndex(AGroupIndex);
  const int last = groups->Items(groups->LastDescendant(AGroupIndex)).Last;
  for (int i = first; i <= last; ++i) AList.push_back(info->GetRecordIndexByListIndex(i));
}

void TkvDataControllerGroups::CollectRowRecordIndexes(std::vector<int>& AList, int ARowIndex) const {
  const int group = GetGroupIndexOfRow(ARowIndex);
  if (group >= 0) CollectGroupRecordIndexes(AList, group);
}

int TkvDataControllerGroups::GetChildCount(int AGroupIndex) const { return Groups()->ChildCount(AGroupIndex); }

int TkvDataControllerGroups::GetChildGroupIndex(int AGroupIndex, int N) const {
  return Groups()->ChildGroupIndex(AGroupIndex, N);
}

int TkvDataControllerGroups::GetGroupRecordIndex(int AGroupIndex, int N) const {
  const int listIndex = Groups()->ChildRecordListIndex(AGroupIndex, N);
  return listIndex < 0 ? -1 : fDataController->DataControllerInfo()->GetRecordIndexByListIndex(listIndex);
}

int TkvDataControllerGroups::GetGroupIndexOfRow(int ARowIndex) const {
  if (Groups()->Count() == 0) return -1;
  int last = -1;
  const int group = Groups()->FindByRowIndex(ARowIndex, last);
  return group >= 0 ? group : last;
}

int TkvDataControllerGroups::GetGroupLevel(int AGroupIndex) const { return Groups()->Items(AGroupIndex).Level; }

int TkvDataControllerGroups::GetFieldGroupLevel(const TkvCustomDataField* AField) const {
  return fDataController->DataControllerInfo()->GroupingFieldList()->FindField(AField);
}

int TkvDataControllerGroups::GetGroupingItemCount() const {
  return fDataController->DataControllerInfo()->GroupingFieldList()->Count();
}

int TkvDataControllerGroups::GetGroupingItemIndex(int ALevel) const {
  const TkvSortingFieldList* list = fDataController->DataControllerInfo()->GroupingFieldList();
  return fDataController->ItemIndexOfField(list->Items(ALevel).Field);
}

int TkvDataControllerGroups::GetItemGroupIndex(int AItemIndex) const {
  fDataController->CheckItemIndex(AItemIndex);
  return GetFieldGroupLevel(fDataController->GetItemField(AItemIndex));
}
