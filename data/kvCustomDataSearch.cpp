// Readers that fill a record of the storage, the locate objects, the
// incremental search, and the remembering of selected and expanded records
// by key value.
#include "data/kvCustomData.h"
#include "data/kvDataUtils.h"

#include "platform/rtl/Variants.h"

#include <algorithm>

IMPLEMENT_CLASS(TkvValueDefUnboundReader)
IMPLEMENT_CLASS(TkvValueDefRecordReader)
IMPLEMENT_CLASS(TkvDataControllerLocateObject)
IMPLEMENT_CLASS(TkvDataControllerGroupLocateObject)
IMPLEMENT_CLASS(TkvDataControllerSearch)
IMPLEMENT_CLASS(TkvKeyInfo)
IMPLEMENT_CLASS(TkvSelectedKeyInfo)
IMPLEMENT_CLASS(TkvDetailKeyInfo)
namespace kvCustomData {
IMPLEMENT_CLASS(TkvKeys)
}  // namespace kvCustomData
IMPLEMENT_CLASS(TkvDetailKeys)
IMPLEMENT_CLASS(TkvSelectedKeys)
IMPLEMENT_CLASS(TkvSaveObject)

namespace {

TkvCustomDataField* FieldOfDef(TkvValueDef* ADef) {
  return ADef ? dynamic_cast<TkvCustomDataField*>(ADef->LinkedObject()) : nullptr;
}

// An internal record's definition mirrors a main one; the main one is the key.
TkvValueDef* MainDefOf(TkvValueDef* ADef) {
  if (auto* internal = dynamic_cast<TkvInternalValueDef*>(ADef)) return internal->MainDef();
  return ADef;
}

}  // namespace

// Readers -----------------------------------------------------------------------------------

void TkvValueDefUnboundReader::SetValue(TkvValueDef* ADef, const Variant& AValue) {
  ADef = MainDefOf(ADef);
  auto it = std::find(fDefs.begin(), fDefs.end(), ADef);
  size_t index = static_cast<size_t>(it - fDefs.begin());
  if (it == fDefs.end()) fDefs.push_back(ADef);
  if (fValues.size() < fDefs.size()) fValues.resize(fDefs.size());
  if (!fValues[index]) fValues[index] = std::make_unique<Variant>();
  *fValues[index] = AValue;
}

void TkvValueDefUnboundReader::Truncate(int ACount) {
  ACount = std::max(ACount, 0);
  while (static_cast<int>(fValues.size()) > ACount) fValues.pop_back();
}

void TkvValueDefUnboundReader::ReadValue(TkvValueDef* Def, Variant& Value) {
  Def = MainDefOf(Def);
  auto it = std::find(fDefs.begin(), fDefs.end(), Def);
  const size_t index = static_cast<size_t>(it - fDefs.begin());
  if (it != fDefs.end() && index < fValues.size() && fValues[index]) {
    Value = *fValues[index];
  } else {
    Value = Variant::Null();
  }
}

bool TkvValueDefUnboundReader::IsSkipped(TkvValueDef* Def) { return IsInternalFieldDef(Def); }

void TkvValueDefRecordReader::ReadText(TkvValueDef* Def, String& Text) {
  TkvCustomDataField* field = FieldOfDef(Def);
  if (!field || field->IsInternalField()) {
    Text.clear();
    return;
  }
  Text = fDataController->GetFieldDisplayText(fRecordIndex, field);
}

void TkvValueDefRecordReader::ReadValue(TkvValueDef* Def, Variant& Value) {
  if (TkvCustomDataField* field = FieldOfDef(Def)) {
    Value = fDataController->GetFieldValue(fRecordIndex, field);
  } else {
    // A column that no field owns is read from the storage itself.
    Value = fDataController->DataStorage()->ValueOf(fRecordIndex, MainDefOf(Def));
  }
}

bool TkvValueDefRecordReader::IsSkipped(TkvValueDef* Def) { return IsInternalFieldDef(Def); }

// Locate objects ----------------------------------------------------------------------------

void TkvDataControllerLocateObject::Clear() {
  if (fRecordIndex == 0) return;
  TkvDataStorage* storage = fDataController->DataStorage();
  if (storage) storage->RemoveRecord(fRecordIndex);
  fRecordIndex = 0;
}

void TkvDataControllerLocateObject::ReadRecord(TkvValueDefReader* AReader) {
  TkvDataStorage* storage = fDataController->DataStorage();
  if (fRecordIndex == 0) fRecordIndex = storage->NewInternalRecord();
  fDataController->BeginLocate();
  try {
    storage->LoadFromReader(fRecordIndex, AReader);
  } catch (...) {
    fDataController->EndLocate();
    throw;
  }
  fDataController->EndLocate();
}

TkvDataControllerGroupLocateObject::TkvDataControllerGroupLocateObject(TkvCustomDataController* ADataController)
    : TkvDataControllerLocateObject(ADataController) {
  const TkvGroupingFieldList* grouping = ADataController->DataControllerInfo()->GroupingFieldList();
  for (int i = 0; i < grouping->Count(); ++i) {
    TkvCustomDataField* field = grouping->Items(i).Field;
    fGroupingFields.push_back(field);
    if (ADataController->IsSortByDisplayText(field)) fSearchByGroupRecord = false;
  }
  UpdateFindFields();
}

void TkvDataControllerGroupLocateObject::SetLevel(int Value) {
  if (Value == fLevel) return;
  fLevel = Value;
  UpdateFindFields();
}

void TkvDataControllerGroupLocateObject::UpdateFindFields() {
  if (fSearchByGroupRecord) return;
  fFindFields.clear();
  for (int i = 0; i <= fLevel && i < static_cast<int>(fGroupingFields.size()); ++i)
    fFindFields.push_back(fGroupingFields[static_cast<size_t>(i)]);
}

int TkvDataControllerGroupLocateObject::FindRecordIndex() {
  if (RecordIndex() == 0) return -1;
  TkvCustomDataController* controller = DataController();
  if (fSearchByGroupRecord) return controller->CompareRecordsByKeys(RecordIndex(), fLevel + 1);
  controller->SetInternalFind(true);
  try {
    const int result = controller->FindRecordByFieldValues(RecordIndex(), fFindFields);
    controller->SetInternalFind(false);
    return result;
  } catch (...) {
    controller->SetInternalFind(false);
    throw;
  }
}

// Incremental search ------------------------------------------------------------------------

TkvDataControllerSearch* TkvDataControllerSearchMeta::Create(TkvCustomDataController* ADataController) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ADataController);
}

void TkvDataControllerSearch::FocusRow(int APosition) {
  const int record = fDataController->GetFilteredRecordIndex(APosition);
  fFocusedRecord = record;
  Lock();
  try {
    fDataController->ChangeFocusedRecordIndex(record);
    fDataController->SelectFocused();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

int TkvDataControllerSearch::DoSearch(int AStart, int AEnd, const String& AText, bool AForward) {
  const int count = fDataController->GetFilteredRecordCount();
  if (AEnd == -1) AEnd = AForward ? count - 1 : 0;
  const int item = GetItemIndex();
  if (item < 0) return -1;
  const int step = AForward ? 1 : -1;
  for (int p = AStart; AForward ? p <= AEnd : p >= AEnd; p += step) {
    if (p < 0 || p >= count) break;
    const int record = fDataController->GetFilteredRecordIndex(p);
    if (CompareDisplayText(fDataController->GetIncrementalSearchText(record, item), AText, true)) return p;
  }
  return -1;
}

void TkvDataControllerSearch::Found(int APosition, const String& AText) {
  FocusRow(APosition);
  fDataController->SetSearchState(true, AText);
  fDataController->Changed(kvcfSearch);
  fDataController->SelectFocusedOnly();
}

bool TkvDataControllerSearch::Locate(int AItemIndex, const String& AText) {
  if (AText.empty() || fDataController->GetFilteredRecordCount() == 0) return false;
  SetSearchItem(AItemIndex);
  int position = -1;
  if (fDataController->IsProviderBuffered()) {
    position = fDataController->FindRecordIndexByText(0, AItemIndex, AText, true, true, true);
    if (position < 0) return false;
  } else {
    const int focused = fDataController->GetFocusedRecordIndex();
    int start = focused < 0 ? -1 : fDataController->DataControllerInfo()->ListIndexOfRecord(focused);
    if (start < 0) start = 0;
    position = DoSearch(start, -1, AText, true);
    if (position < 0 && start > 0) position = DoSearch(0, start - 1, AText, true);
    if (position < 0) return false;
  }
  Found(position, AText);
  return true;
}

bool TkvDataControllerSearch::LocateNext(bool AForward) {
  const String text = fDataController->SearchText();
  if (!IsSearching() || text.empty() || GetItemIndex() < 0 || fDataController->GetFilteredRecordCount() == 0)
    return false;
  int position = -1;
  if (fDataController->IsProviderBuffered()) {
    position = fDataController->FindRecordIndexByText(0, GetItemIndex(), text, true, false, AForward);
    if (position < 0) return false;
  } else {
    const int focused = fDataController->GetFocusedRecordIndex();
    if (focused < 0) return false;
    const int current = fDataController->DataControllerInfo()->ListIndexOfRecord(focused);
    if (current < 0) return false;
    const int start = AForward ? current + 1 : current - 1;
    if (start < 0 || start >= fDataController->GetFilteredRecordCount()) return false;
    position = DoSearch(start, -1, text, AForward);
    if (position < 0) return false;
  }
  Found(position, text);
  return true;
}

void TkvDataControllerSearch::FocusedRecordChanged(int ARecordIndex) {
  const bool own = ARecordIndex >= 0 && ARecordIndex == fFocusedRecord;
  fFocusedRecord = -1;
  if (!own) Cancel();
}

void TkvDataControllerSearch::Cancel() {
  if (Locked() || !IsSearching()) return;
  fDataController->SetSearchState(false, String());
  fDataController->Changed(kvcfSearch);
}

int TkvDataControllerSearch::GetItemIndex() const {
  TkvCustomDataField* field = fDataController->SearchField();
  return field ? fDataController->ItemIndexOfField(field) : -1;
}

bool TkvDataControllerSearch::IsSearching() const { return fDataController->Searching(); }
String TkvDataControllerSearch::GetSearchText() const { return fDataController->SearchText(); }

void TkvDataControllerSearch::SetSearchItem(int AItemIndex) {
  fDataController->CheckItemIndex(AItemIndex);
  fDataController->SetSearchField(fDataController->GetItemField(AItemIndex));
}

// Keys --------------------------------------------------------------------------------------

TkvDetailKeyInfo::~TkvDetailKeyInfo() { delete SaveObject; }

namespace kvCustomData {

TkvKeys::~TkvKeys() { ClearKeys(); }

void TkvKeys::ClearKeys() {
  std::vector<TkvKeyInfo*> infos;
  infos.swap(fKeyInfos);
  for (TkvKeyInfo* info : infos) FreeKeyInfo(info);
}

void TkvKeys::DeleteKeyInfo(int Index) {
  TkvKeyInfo* info = fKeyInfos.at(static_cast<size_t>(Index));
  fKeyInfos.erase(fKeyInfos.begin() + Index);
  FreeKeyInfo(info);
}

void TkvKeys::Prepare(TkvCustomDataController* ADataController) {
  fDataController = ADataController;
  fKeyFields.clear();
  ADataController->GetKeyFields(fKeyFields);
}

void TkvKeys::Save(TkvCustomDataController* ADataController) {
  ClearKeys();
  Prepare(ADataController);
  SaveKeys();
  std::stable_sort(fKeyInfos.begin(), fKeyInfos.end(),
                   [](const TkvKeyInfo* a, const TkvKeyInfo* b) { return VarCompareEx(a->Key, b->Key) < 0; });
}

void TkvKeys::Restore(TkvCustomDataController* ADataController) {
  Prepare(ADataController);
  if (fKeyInfos.empty()) return;
  RestoreKeys();
  ClearKeys();
}

int TkvKeys::FindKeyInfo(int ARecordIndex) const {
  const Variant key = fDataController->GetKeyFieldValues(ARecordIndex, fKeyFields);
  for (size_t i = 0; i < fKeyInfos.size(); ++i)
    if (VarCompareEx(key, fKeyInfos[i]->Key) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace kvCustomData

void TkvDetailKeys::FreeKeyInfo(TkvKeyInfo* AInfo) { delete AInfo; }

void TkvDetailKeys::SaveKeys() {
  TkvCustomDataController* controller = DataController();
  if (!controller->HasRelations()) return;
  for (int record = 0; record < controller->GetRecordCount(); ++record) {
    TkvDetailObject* detail = controller->GetDetailObject(record);
    if (!detail || !detail->Expanded) continue;
    auto* info = new TkvDetailKeyInfo();
    info->Key = controller->GetKeyFieldValues(record, fKeyFields);
    info->ActiveRelationIndex = detail->ActiveRelationIndex;
    AddKeyInfo(info);
    // The expanded detail's own state, when its controller is one of the master's kind.
    if (info->ActiveRelationIndex >= 0 && controller->IsDetailDataControllerExist(record, info->ActiveRelationIndex)) {
      TkvCustomDataController* dc = controller->GetDetailDataController(record, info->ActiveRelationIndex);
      if (dc && dc->InheritsFrom(controller->ClassType())) {
        info->SaveObject = new TkvSaveObject();
        info->SaveObject->Save(dc);
      }
    }
  }
}

void TkvDetailKeys::RestoreKeys() {
  TkvCustomDataController* controller = DataController();
  if (!controller->HasRelations()) return;
  for (int record = 0; record < controller->GetRecordCount(); ++record) {
    const int found = FindKeyInfo(record);
    if (found < 0) continue;
    TkvDetailObject* detail = controller->GetDetailObject(record);
    if (!detail) continue;
    auto* info = static_cast<TkvDetailKeyInfo*>(KeyInfo(found));
    detail->Expanded = true;
    detail->ActiveRelationIndex = info->ActiveRelationIndex;
    if (info->SaveObject && info->ActiveRelationIndex >= 0) {
      TkvCustomDataController* dc = controller->GetDetailDataController(record, info->ActiveRelationIndex);
      if (dc && dc->InheritsFrom(controller->ClassType())) info->SaveObject->Restore(dc);
    }
  }
}

void TkvSelectedKeys::SaveKeys() {
  TkvCustomDataController* controller = DataController();
  const TkvDataSelection* selection = controller->GetSelection();
  for (int i = 0; i < selection->Count(); ++i) {
    const TkvDataSelectionEntry& entry = selection->Entry(i);
    if (entry.Level < 0 || entry.Index >= controller->GetRecordCount()) continue;
    auto* info = new TkvSelectedKeyInfo();
    info->SelectionIndex = i;
    info->Key = controller->GetKeyFieldValues(entry.Index, fKeyFields);
    AddKeyInfo(info);
  }
  controller->DataControllerInfo()->SaveExpandingStates(1 | 2);
}

void TkvSelectedKeys::RestoreKeys() {
  TkvCustomDataController* controller = DataController();
  TkvDataSelection* selection = controller->GetSelection();
  if (selection->Count() == 0) return;
  for (int record = 0; record < controller->GetRecordCount() && Count() > 0; ++record) {
    const int found = FindKeyInfo(record);
    if (found < 0) continue;
    const int position = static_cast<TkvSelectedKeyInfo*>(KeyInfo(found))->SelectionIndex;
    if (position >= 0 && position < selection->Count()) selection->Entry(position).Index = record;
    DeleteKeyInfo(found);
  }
  for (int i = 0; i < Count(); ++i) {
    const int position = static_cast<TkvSelectedKeyInfo*>(KeyInfo(i))->SelectionIndex;
    if (position >= 0 && position < selection->Count()) selection->Entry(position).Index = -1;
  }
  for (int i = selection->Count() - 1; i >= 0; --i)
    if (selection->Entry(i).Level >= 0 && selection->Entry(i).Index == -1) selection->DeleteEntry(i);
  controller->DataControllerInfo()->MarkExpandingChanged();
}

void TkvSaveObject::Save(TkvCustomDataController* ADataController) {
  if (ADataController->IsCreatingLinkObject() || ADataController->IsDestroying() ||
      !ADataController->IsProviderKeyMode())
    return;
  fDetailKeys.Save(ADataController);
  fSelectedKeys.Save(ADataController);
}

void TkvSaveObject::Restore(TkvCustomDataController* ADataController) {
  if (ADataController->IsCreatingLinkObject()) return;
  if (ADataController->IsProviderKeyMode()) {
    fDetailKeys.Restore(ADataController);
    fSelectedKeys.Restore(ADataController);
  } else {
    ADataController->BeforeRecordsChange(-1);
  }
}
