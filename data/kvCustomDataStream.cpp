// The data controller's stream: all records of an unbound controller with the
// value type names of its fields, written and read back.
#include "data/kvCustomData.h"

#include "foundation/kvDataConsts.h"
#include "platform/rtl/StrTables.h"

#include <limits>

namespace {

const char* const kSignature = "DataController1";

[[noreturn]] void InvalidStreamFormat() {
  throw EkvInvalidDataControllerOperation(LoadResString(&kvSInvalidStreamFormat));
}

// The streamed definitions (those of item fields) ordered by their item index.
class TStreamOrder {
 public:
  explicit TStreamOrder(TkvCustomDataController* AController) : fStorage(AController->DataStorage()) {
    fStorage->BeginStreamOrder([AController](const TkvValueDef* A, const TkvValueDef* B) {
      return IndexOf(AController, A) < IndexOf(AController, B);
    });
  }
  ~TStreamOrder() { fStorage->EndStreamOrder(); }
  TStreamOrder(const TStreamOrder&) = delete;
  TStreamOrder& operator=(const TStreamOrder&) = delete;

 private:
  static int IndexOf(TkvCustomDataController* AController, const TkvValueDef* ADef) {
    const auto* field = dynamic_cast<const TkvCustomDataField*>(ADef->LinkedObject());
    const int index = field ? AController->ItemIndexOfField(field) : -1;
    return index < 0 ? std::numeric_limits<int>::max() : index;
  }
  TkvDataStorage* fStorage;
};

// Marks every definition that is not an internal field's as streamed; answers their number.
int MarkStreamedDefs(TkvDataStorage* AStorage) {
  int count = 0;
  for (int i = 0; i < AStorage->ValueDefs()->Count(); ++i) {
    TkvValueDef* def = AStorage->ValueDefs()->Items(i);
    def->SetStreamStored(!IsInternalFieldDef(def));
    if (def->StreamStored()) ++count;
  }
  return count;
}

}  // namespace

void TkvCustomDataController::SaveToStream(TStream* AStream) {
  TkvWriter writer(AStream);
  writer.WriteString(kSignature);
  if (IsProviderMode()) {
    // Nothing of a provider's records is kept here: no fields, no records.
    writer.WriteInteger(0);
    writer.WriteInteger(0);
    return;
  }
  TkvDataStorage* storage = DataStorage();
  writer.WriteInteger(MarkStreamedDefs(storage));
  TStreamOrder order(this);
  for (int i = 0; i < storage->ValueDefs()->Count(); ++i) {
    TkvValueDef* def = storage->ValueDefs()->Items(i);
    if (def->StreamStored()) writer.WriteString(def->ValueTypeClass()->ClassName());
  }
  const int count = GetRecordCount();
  writer.WriteInteger(count);
  for (int r = 0; r < count; ++r) storage->StreamOutRecord(r, AStream);
}

void TkvCustomDataController::LoadFromStream(TStream* AStream) {
  if (IsProviderMode()) throw EkvInvalidDataControllerOperation(LoadResString(&kvSProviderModeError));
  TkvReader reader(AStream);
  if (reader.ReadString() != kSignature) InvalidStreamFormat();
  const Integer fieldCount = reader.ReadInteger();
  TkvDataStorage* storage = DataStorage();
  if (fieldCount != MarkStreamedDefs(storage)) InvalidStreamFormat();
  TStreamOrder order(this);
  std::vector<TkvValueDef*> defs;
  for (int i = 0; i < storage->ValueDefs()->Count(); ++i) {
    TkvValueDef* def = storage->ValueDefs()->Items(i);
    if (!def->StreamStored()) continue;
    if (reader.ReadString() != def->ValueTypeClass()->ClassName()) InvalidStreamFormat();
    defs.push_back(def);
  }
  const Integer recordCount = reader.ReadInteger();
  // Every record takes at least its one flag byte.
  if (recordCount < 0 || recordCount > AStream->Size() - AStream->Position())
    throw EReadError(LoadResString(&kvSStreamReadError));
  // The records are read once into a storage of the same layout first, so that
  // a stream that ends early or holds damaged values leaves the records as they were.
  const Int64 recordsStart = AStream->Position();
  {
    TkvDataStorage scratch;
    scratch.SetStoredDefsOnly(true);
    scratch.SetUseRecordIds(storage->UseRecordIds());
    for (TkvValueDef* def : defs) scratch.ValueDefs()->AddValueDef(def->ValueTypeClass(), def->IsStored(), nullptr,
                                                                 def->IsTextKept());
    scratch.SetRecordCount(recordCount);
    for (Integer r = 0; r < recordCount; ++r) scratch.StreamInRecord(r, AStream);
  }
  AStream->SetPosition(recordsStart);
  BeginUpdate();
  try {
    ClearSelection();
    SetRecordCount(recordCount);
    for (Integer r = 0; r < recordCount; ++r) storage->StreamInRecord(r, AStream);
    fInfo->RequestRefresh();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The typed fill road ----------------------------------------------------------

TkvDataControllerLoader::TkvDataControllerLoader(TkvCustomDataController* AController, int ARecordCount)
    : fController(AController), fStorage(AController->DataStorage()), fRecordCount(ARecordCount) {
  if (fController->IsProviderMode()) throw EkvInvalidDataControllerOperation(LoadResString(&kvSProviderModeError));
  fController->BeginUpdate();
  try {
    fController->SetRecordCount(0);
    fController->SetRecordCount(ARecordCount);
    for (int i = 0; i < fController->GetItemCount(); ++i) fDefs.push_back(fController->GetItemField(i)->ValueDef());
  } catch (...) {
    fController->EndUpdate();
    throw;
  }
}

TkvDataControllerLoader::~TkvDataControllerLoader() {
  fController->DataChanged(dckAll, -1, -1);
  fController->EndUpdate();
}

int TkvDataControllerLoader::Record(int ARecordIndex) const {
  if (static_cast<unsigned>(ARecordIndex) >= static_cast<unsigned>(fRecordCount))
    throw EkvInvalidDataControllerOperation(LoadResString(&kvSRecordIndexError));
  return ARecordIndex;
}

TkvValueDef* TkvDataControllerLoader::Def(int AItemIndex) const {
  if (static_cast<size_t>(AItemIndex) >= fDefs.size())
    throw EkvInvalidDataControllerOperation(LoadResString(&kvSItemIndexError));
  return fDefs[static_cast<size_t>(AItemIndex)];
}

