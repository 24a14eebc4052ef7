// Sorting, searching and filtering of the in-memory dataset: the record comparison, the
// in-place quicksort and the binary search over sorted records, keeping a posted record in
// its sorted place, the indexes, Locate and Lookup, and the list of records the filter passes.
#include "memdata/qzmdaset.h"
#include "memdata/qzmdaset_p.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cstring>

using namespace qzmdaset;

IMPLEMENT_CLASS(TqzMemIndex)
IMPLEMENT_CLASS(TqzMemIndexes)

namespace {

std::vector<String> SplitAtSemicolons(const String& Names) {
  std::vector<String> out;
  size_t start = 0;
  for (;;) {
    size_t end = Names.find(';', start);
    out.push_back(Names.substr(start, end == String::npos ? String::npos : end - start));
    if (end == String::npos) return out;
    start = end + 1;
  }
}

bool IsMemoType(TFieldType DataType) { return DataType == ftMemo || DataType == ftFmtMemo; }

}  // namespace

// ---------------------------------------------------------------------------
// Sort settings
// ---------------------------------------------------------------------------

void TqzMemData::SetSortedField(const String& Value) {
  if (Value == fSortedField) {
    if (fCursorOpen) fSortField = fSortedField.empty() ? nullptr : FindField(fSortedField);
    return;
  }
  if (Active()) CheckBrowseMode();
  fSortedField = Value;
  SortRecords();
}

void TqzMemData::SetSortOptions(TqzSortOptions Value) {
  if (Value == fSortOptions) return;
  if (Active()) CheckBrowseMode();
  fSortOptions = Value;
  SortRecords();
}

// ---------------------------------------------------------------------------
// Comparison, quicksort and binary search
// ---------------------------------------------------------------------------

int TqzMemData::CompareRecords(const Byte* First, const Byte* Second, const TqzMemField* Descriptor,
                               TqzSortOptions Options, const TqzMemField* Number) const {
  const int slot = Descriptor->SlotOffset();
  const bool h1 = First[slot] != 0;
  const bool h2 = Second[slot] != 0;
  if (!h1 || !h2) return h1 ? 1 : (h2 ? -1 : 0);
  const int value = Descriptor->ValueOffset();
  int d = CompareFieldValues(First + value, Second + value, Options & soCaseInsensitive, Descriptor);
  if (d == 0 && Number) {
    const Byte* n1 = First[Number->SlotOffset()] ? First + Number->ValueOffset() : nullptr;
    const Byte* n2 = Second[Number->SlotOffset()] ? Second + Number->ValueOffset() : nullptr;
    return CompareFieldValues(n1, n2, false, Number);
  }
  return (Options & soDesc) ? -d : d;
}

void TqzMemData::QuickSort(std::vector<Byte*>& List, const TqzMemField* Descriptor, TqzSortOptions Options,
                           std::vector<Integer>* Ids, std::vector<TqzBlobArray>* Blobs,
                           std::vector<int>* Positions) const {
  if (List.size() < 2) return;
  // Equal keys are ordered by the record-number field while it exists.
  const TqzMemField* number = fRecordNumberField ? fStorage->FindByField(fRecordNumberField) : nullptr;
  auto exchange = [&](int a, int b) {
    std::swap(List[static_cast<size_t>(a)], List[static_cast<size_t>(b)]);
    if (Ids) std::swap((*Ids)[static_cast<size_t>(a)], (*Ids)[static_cast<size_t>(b)]);
    if (Blobs) std::swap((*Blobs)[static_cast<size_t>(a)], (*Blobs)[static_cast<size_t>(b)]);
    if (Positions) std::swap((*Positions)[static_cast<size_t>(a)], (*Positions)[static_cast<size_t>(b)]);
  };
  // The larger part waits on a stack while the loop goes on with the smaller one, so the
  // stack stays logarithmic whatever the data.
  struct Range {
    int L, R;
  };
  std::vector<Range> pending{{0, static_cast<int>(List.size()) - 1}};
  while (!pending.empty()) {
    Range range = pending.back();
    pending.pop_back();
    int L = range.L, R = range.R;
    while (L < R) {
      const Byte* pivot = List[static_cast<size_t>(L + (R - L) / 2)];
      int I = L, J = R;
      do {
        while (I < R && CompareRecords(List[static_cast<size_t>(I)], pivot, Descriptor, Options, number) < 0) ++I;
        while (J > L && CompareRecords(List[static_cast<size_t>(J)], pivot, Descriptor, Options, number) > 0) --J;
        if (I <= J) {
          exchange(I, J);
          ++I;
          --J;
        }
      } while (I <= J);
      if (J - L < R - I) {
        if (I < R) pending.push_back({I, R});
        R = J;
      } else {
        if (L < J) pending.push_back({L, J});
        L = I;
      }
    }
  }
}

bool TqzMemData::FindSortedPosition(const std::vector<Byte*>& List, const TqzMemField* Descriptor,
                                    TqzSortOptions Options, const void* Key, int& Index) const {
  Index = -1;
  const int count = static_cast<int>(List.size());
  // A null key is never found: nulls are not searched for, only scanned for.
  if (count == 0 || !Key) return false;
  const bool descending = Options & soDesc;
  const bool caseless = Options & soCaseInsensitive;
  const int slot = Descriptor->SlotOffset();
  const int offset = Descriptor->ValueOffset();
  // Where the key lies against entry i in the list's order: < 0 before it, 0 equal, > 0 after
  // it. Null entries lead the list in both directions, so the key always lies after them.
  auto rel = [&](int i) {
    const Byte* record = List[static_cast<size_t>(i)];
    if (!record[slot]) return 1;
    int c = CompareFieldValues(Key, record + offset, caseless, Descriptor);
    return descending ? -c : c;
  };
  auto firstEqual = [&](int i) {
    while (i > 0 && rel(i - 1) == 0) --i;
    return i;
  };
  int Lo = fSearchLow < 0 ? 0 : std::min(fSearchLow, count - 1);
  int Hi = fSearchHigh < 0 ? count - 1 : std::min(fSearchHigh, count - 1);
  if (Hi < Lo) Hi = Lo;
  if (!descending) {
    int c = rel(Lo);
    if (c <= 0) {
      if (c != 0) return false;
      Index = firstEqual(Lo);
      return true;
    }
  } else {
    int c = rel(Hi);
    if (c >= 0) {
      if (c != 0) return false;
      Index = firstEqual(Hi);
      return true;
    }
  }
  int c = 0;
  do {
    if (Hi - Lo == 1) {
      if (Lo == Index) Lo = Hi;
      if (Hi == Index) Hi = Lo;
    }
    Index = Lo + (Hi - Lo) / 2;
    c = rel(Index);
    if (c == 0) break;
    if (c > 0)
      Lo = Index;
    else
      Hi = Index;
  } while (Lo != Hi);
  c = rel(Index);
  if (c == 0) {
    Index = firstEqual(Index);
    return true;
  }
  if (Index < count - 1 && c > 0) ++Index;
  return false;
}

// ---------------------------------------------------------------------------
// Sorting and the sorted place of a posted record
// ---------------------------------------------------------------------------

void TqzMemData::SortRecords() {
  fSortField = nullptr;
  if (fLoadingRecords || !fCursorOpen) return;
  TField* field = fSortedField.empty() ? nullptr : FindField(fSortedField);
  const TqzMemField* descriptor = field ? fStorage->FindByField(field) : nullptr;
  if (!descriptor) return;
  fSortField = field;
  if (Active()) UpdateCursorPos();
  const int position = fCurrentIndex;
  QuickSort(fStorage->fRecords, descriptor, fSortOptions, &fRecordIds, fBlobArrays.empty() ? nullptr : &fBlobArrays,
            nullptr);
  MarkIndexesDirty();
  if (!Active()) return;
  DisableControls();
  try {
    RebuildFilteredList();
    // The cursor keeps its position number, whatever record sorted there.
    if (!fFilterListActive && position >= 0 && position < fStorage->StoredCount()) SetRecNoValue(position + 1);
    Resync(0);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TqzMemData::MoveToSortedPlace() {
  const int count = fStorage->StoredCount();
  if (!fSortField || !fCursorOpen || fLoadingRecords || count < 2) return;
  const TqzMemField* descriptor = fStorage->FindByField(fSortField);
  if (!descriptor) return;
  const bool caseless = fSortOptions & soCaseInsensitive;
  const int s = (fSortOptions & soDesc) ? -1 : 1;
  // Where record a belongs against record b in the list's order (-1 before, 1 after): the
  // values in the sort's direction, nulls first in either direction.
  auto order = [&](int a, int b) {
    const Byte* va = descriptor->ValuePtr(a);
    const Byte* vb = descriptor->ValuePtr(b);
    if (!va || !vb) return va ? 1 : (vb ? -1 : 0);
    return s * CompareFieldValues(va, vb, caseless, descriptor);
  };
  const int C = fCurrentIndex;
  if (C < 0 || C >= count) return;
  int target = -1;
  if (!descriptor->ValuePtr(C)) {
    target = 0;
  } else {
    if (C > 0 && order(C, C - 1) == -1)
      fSearchHigh = C - 1;
    else if (C < count - 1 && order(C, C + 1) == 1)
      fSearchLow = C + 1;
    FindSortedPosition(fStorage->fRecords, descriptor, fSortOptions, descriptor->ValuePtr(C), target);
    fSearchLow = -1;
    fSearchHigh = -1;
    if (target == -1) {
      const int t = C == 0 ? 1 : 0;
      target = order(C, t) == -1 ? t : count - 1;
    }
    if (target == -1) target = 0;
    if (C < target && order(target, C) == 1) --target;
  }
  target = std::clamp(target, 0, count - 1);
  MoveRecord(C, target);
}

void TqzMemData::MoveRecord(int From, int To) {
  if (From == To) return;
  if (fFilterListActive && fFilteredIndex >= 0 && fFilteredIndex < static_cast<int>(fFilteredRecNos.size())) {
    // Entries of the records passed over shift by one toward the old place; the moved
    // record's entry then moves past them, keeping the list in record order.
    int shifted = 0;
    for (Integer& entry : fFilteredRecNos) {
      const int record = entry - 1;
      if (From < To && record > From && record <= To) {
        --entry;
        ++shifted;
      } else if (From > To && record >= To && record < From) {
        ++entry;
        --shifted;
      }
    }
    const size_t at = static_cast<size_t>(fFilteredIndex);
    fFilteredRecNos.erase(fFilteredRecNos.begin() + static_cast<long>(at));
    fFilteredIndex += shifted;
    fFilteredRecNos.insert(fFilteredRecNos.begin() + fFilteredIndex, To + 1);
  }
  auto move = [From, To](auto& list) {
    auto begin = list.begin();
    if (From < To)
      std::rotate(begin + From, begin + From + 1, begin + To + 1);
    else
      std::rotate(begin + To, begin + From, begin + From + 1);
  };
  move(fStorage->fRecords);
  move(fRecordIds);
  if (!fBlobArrays.empty()) move(fBlobArrays);
  fCurrentIndex = To;
}

// ---------------------------------------------------------------------------
// Indexes
// ---------------------------------------------------------------------------

TqzMemIndex::TqzMemIndex(TCollection* Collection) : TCollectionItem(Collection) {}

TqzMemData* TqzMemIndex::MemData() const {
  auto* indexes = dynamic_cast<TqzMemIndexes*>(Collection());
  return indexes ? indexes->MemData() : nullptr;
}

void TqzMemIndex::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TqzMemIndex*>(Source)) {
    SetFieldName(other->FieldName());
    SetSortOptions(other->SortOptions());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TqzMemIndex::SetFieldName(const String& Value) {
  TqzMemData* data = MemData();
  if (data && (data->ComponentState() & csLoading)) {
    fLoadedFieldName = Value;
    return;
  }
  if (SameText(Value, fFieldName) && (fField || Value.empty())) return;
  TField* field = Value.empty() || !data ? nullptr : data->FieldByName(Value);
  fFieldName = field ? field->FieldName() : Value;
  fField = field;
  MarkDirty();
}

void TqzMemIndex::SetSortOptions(TqzSortOptions Value) {
  if (Value == fSortOptions) return;
  fSortOptions = Value;
  MarkDirty();
}

void TqzMemIndex::MarkDirty() {
  fDirty = true;
  fValueList.clear();
  fPositionList.clear();
}

void TqzMemIndex::ResolveField() {
  TqzMemData* data = MemData();
  fField = data && !fFieldName.empty() ? data->FindField(fFieldName) : nullptr;
  MarkDirty();
}

void TqzMemIndex::Rebuild() {
  TqzMemData* data = MemData();
  const TqzMemField* descriptor = data && fField ? data->Storage()->FindByField(fField) : nullptr;
  if (!descriptor) return;
  fValueList = data->Storage()->fRecords;
  fPositionList.resize(fValueList.size());
  for (size_t i = 0; i < fPositionList.size(); ++i) fPositionList[i] = static_cast<int>(i);
  data->QuickSort(fValueList, descriptor, fSortOptions, nullptr, nullptr, &fPositionList);
  fDirty = false;
}

int TqzMemIndex::Search(const void* Key) {
  if (fDirty) Rebuild();
  if (fDirty) return -1;
  TqzMemData* data = MemData();
  const TqzMemField* descriptor = data->Storage()->FindByField(fField);
  int index = -1;
  if (!descriptor || !data->FindSortedPosition(fValueList, descriptor, fSortOptions, Key, index)) return -1;
  return fPositionList[static_cast<size_t>(index)];
}

void TqzMemIndex::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "FieldName", [this](TReader* Reader) { SetFieldName(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(fFieldName); }, !fFieldName.empty());
  Filer->DefineProperty(
      "SortOptions", [this](TReader* Reader) { SetSortOptions(static_cast<TqzSortOptions>(Reader->ReadInteger()) & 3u); },
      [this](TWriter* Writer) { Writer->WriteInteger(fSortOptions); }, fSortOptions != 0);
}

TqzMemIndexes::TqzMemIndexes(TqzMemData* Owner) : TOwnedCollection(Owner, TqzMemIndex::StaticClass()), fMemData(Owner) {}

TqzMemIndex* TqzMemIndexes::FindIndexForField(const TField* Field) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == Field) return Items(i);
  return nullptr;
}

void TqzMemData::MarkIndexesDirty() {
  if (!fIndexes) return;
  for (int i = 0; i < fIndexes->Count(); ++i) fIndexes->Items(i)->MarkDirty();
}

// ---------------------------------------------------------------------------
// Locate and Lookup
// ---------------------------------------------------------------------------

bool TqzMemData::MatchesKey(const TqzMemField* Descriptor, const void* Key, int Index, TLocateOptions Options) const {
  const Byte* stored = Descriptor->ValuePtr(Index);
  if (!Key) return stored == nullptr;
  const bool caseless = Options & loCaseInsensitive;
  const TFieldType type = Descriptor->DataType();
  if ((type == ftString || type == ftWideString) && Options != 0) {
    auto text = [&](const void* value) -> String {
      if (!value) return String();
      const auto* bytes = static_cast<const Byte*>(value);
      if (type == ftString) return String(SlotText(bytes, Descriptor->ValueSize() - 1));
      return Utf16ToUtf8(SlotWideText(bytes, Descriptor->ValueSize() / 2 - 1));
    };
    String key = text(Key);
    String value = text(stored);
    auto same = [caseless](std::string_view a, std::string_view b) {
      return (caseless ? AnsiCompareText(a, b) : AnsiCompareStr(a, b)) == 0;
    };
    const size_t k = Utf8Length(key);
    const size_t n = Utf8Length(value);
    if (k == n) return same(key, value);
    if ((Options & loPartialKey) && k >= 1 && k < n) return same(Utf8Copy(value, 0, k), key);
    return false;
  }
  return CompareFieldValues(Key, stored, caseless, Descriptor) == 0;
}

int TqzMemData::LocateByFields(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::vector<TField*> fields = GetFieldList(KeyFields);
  if (fields.empty()) DatabaseErrorFmt(DBConsts::SFieldNotFound, {KeyFields}, this);
  if (GetRecordCount() <= 0) return -1;
  CheckBrowseMode();
  UpdateCursorPos();
  const bool isArray = VarIsArray(KeyValues);
  const int low = isArray ? VarArrayLowBound(KeyValues, 1) : 0;
  const int high = isArray ? VarArrayHighBound(KeyValues, 1) : 0;
  // Keys that do not convert to the field's type match no record, as in the generic search.
  auto nativeKey = [this](const Variant& key, const TqzMemField* descriptor, std::vector<Byte>& out) -> int {
    if (VarIsNull(key) || VarIsClear(key)) return 0;
    try {
      return VariantToNative(key, descriptor, out) ? 1 : -1;
    } catch (const EVariantError&) {
      return -1;
    } catch (const EConvertError&) {
      return -1;
    }
  };

  const bool caseAgrees = ((Options & loCaseInsensitive) != 0) == ((fSortOptions & soCaseInsensitive) != 0);
  if (fields.size() == 1 && !fFilterListActive && caseAgrees) {
    TField* field = fields[0];
    const TqzMemField* descriptor = fStorage->FindByField(field);
    TqzMemIndex* index = field == fSortField ? nullptr : fIndexes->FindIndexForField(field);
    // An index that compares case otherwise than asked would miss records: those are scanned for.
    if (index && ((Options & loCaseInsensitive) != 0) != ((index->SortOptions() & soCaseInsensitive) != 0))
      index = nullptr;
    // A prefix on the sorted texts is scanned for: the collation puts case and accents after
    // the letters, so texts that start with the prefix need not follow where the search lands.
    const bool prefix = (Options & loPartialKey) && descriptor &&
                        (descriptor->DataType() == ftString || descriptor->DataType() == ftWideString);
    if (descriptor && ((field == fSortField && !prefix) || index)) {
      if (isArray && high < low) return -1;
      std::vector<Byte> key;
      int kind = nativeKey(isArray ? KeyValues.GetElement(low) : KeyValues, descriptor, key);
      if (kind < 0) return -1;
      const void* keyPtr = kind == 0 ? nullptr : key.data();
      int position = -1;
      if (field == fSortField) {
        bool found = FindSortedPosition(fStorage->fRecords, descriptor, fSortOptions, keyPtr, position);
        if (!found && !(Options & loPartialKey)) return -1;
      } else {
        position = index->Search(keyPtr);
      }
      if (position < 0 || position >= fStorage->StoredCount()) return -1;
      return MatchesKey(descriptor, keyPtr, position, Options) ? position : -1;
    }
  }

  if (fields.size() > 1 && (!isArray || high - low + 1 < static_cast<int>(fields.size()))) return -1;
  std::vector<const TqzMemField*> descriptors;
  std::vector<std::vector<Byte>> keys(fields.size());
  std::vector<const void*> keyPtrs;
  for (size_t j = 0; j < fields.size(); ++j) {
    const TqzMemField* descriptor = fStorage->FindByField(fields[j]);
    if (!descriptor) return -1;
    int kind = nativeKey(isArray ? KeyValues.GetElement(low + static_cast<int>(j)) : KeyValues, descriptor, keys[j]);
    if (kind < 0) return -1;
    descriptors.push_back(descriptor);
    keyPtrs.push_back(kind == 0 ? nullptr : keys[j].data());
  }
  const int count = GetRecordCount();
  for (int position = 0; position < count; ++position) {
    const int record = fFilterListActive ? fFilteredRecNos[static_cast<size_t>(position)] - 1 : position;
    bool all = true;
    for (size_t j = 0; j < descriptors.size() && all; ++j) all = MatchesKey(descriptors[j], keyPtrs[j], record, Options);
    if (all) return position;
  }
  return -1;
}

bool TqzMemData::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  int position = LocateByFields(KeyFields, KeyValues, Options);
  if (position < 0) return false;
  if (position + 1 == GetRecNo())
    Resync(0);
  else
    SetRecNoValue(position + 1);
  return true;
}

int TqzMemData::LocateRecNo(const String& KeyFields, const Variant& KeyValues) {
  int position = LocateByFields(KeyFields, KeyValues, 0);
  return position >= 0 ? position + 1 : -1;
}

Variant TqzMemData::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  int position = LocateByFields(KeyFields, KeyValues, 0);
  if (position < 0) return Null();
  const int record = fFilterListActive ? fFilteredRecNos[static_cast<size_t>(position)] - 1 : position;
  auto valueOf = [this, record](const String& name) -> Variant {
    TField* field = FindField(name);
    if (!field) return Null();
    if (field->IsBlob()) {
      const int slot = BlobSlot(field, fBlobCount);
      TqzBlobArray array = slot < 0 ? nullptr : fBlobArrays[static_cast<size_t>(record)];
      std::string_view data = array ? BlobData(array[slot]) : std::string_view();
      if (data.empty()) return Null();
      return IsMemoType(field->DataType()) ? Variant(String(data)) : VarFromBytes(data);
    }
    const TqzMemField* descriptor = fStorage->FindByField(field);
    return descriptor ? StoredValueToVariant(descriptor, record) : Null();
  };
  if (ResultFields.find(';') == String::npos) return valueOf(ResultFields);
  std::vector<Variant> values;
  for (const String& name : SplitAtSemicolons(ResultFields)) values.push_back(valueOf(name));
  return VarArrayOf(values);
}

// ---------------------------------------------------------------------------
// The filtered record list
// ---------------------------------------------------------------------------

void TqzMemData::FillBuffer(TRecordBuffer Buffer, int Index) {
  fStorage->CopyToBuffer(Buffer, Index);
  FreeBufferBlobs(Buffer);
  if (fBlobCount == 0) return;
  TqzBlobArray stored = fBlobArrays[static_cast<size_t>(Index)];
  TqzBlobArray slots = BufferBlobs(Buffer);
  if (stored)
    for (int i = 0; i < fBlobCount; ++i) slots[i] = CopyBlobBlock(stored[i]);
}

void TqzMemData::RebuildFilteredList() {
  if (!Active()) return;
  const bool disabled = !ControlsDisabled();
  if (disabled) DisableControls();
  try {
    fFilteredRecNos.clear();
    const bool active = FilterActive();
    if (active) {
      fFilterListActive = false;
      // Each record is offered to the handler in the filter state, through the spare buffer.
      TRecordBuffer buffer = TempBuffer();
      const int count = fStorage->StoredCount();
      for (int i = 0; i < count; ++i) {
        FillBuffer(buffer, i);
        if (FilterRecordBuffer(buffer)) fFilteredRecNos.push_back(i + 1);
      }
    }
    ClearBuffers();
    fFilterListActive = active;
    if (active) {
      if (fFilteredRecNos.empty()) {
        fFilteredIndex = -1;
        fCurrentIndex = -1;
      } else {
        fFilteredIndex = 0;
        fCurrentIndex = fFilteredRecNos[0] - 1;
      }
      Resync(0);
    } else {
      First();
    }
  } catch (...) {
    if (disabled) EnableControls();
    throw;
  }
  if (disabled) EnableControls();
}

void TqzMemData::FilterCurrentRecord() {
  if (!FilterActive() || !fFilterListActive) return;
  if (fCurrentIndex < 0 || fCurrentIndex >= fStorage->StoredCount()) return;
  TRecordBuffer buffer = ActiveBuffer();
  fStorage->CopyToBuffer(buffer, fCurrentIndex);
  if (FilterRecordBuffer(buffer)) return;
  if (fFilteredIndex >= 0 && fFilteredIndex < static_cast<int>(fFilteredRecNos.size()))
    fFilteredRecNos.erase(fFilteredRecNos.begin() + fFilteredIndex);
}

void TqzMemData::InsertIntoFilteredList() {
  if (!FilterActive() || !fFilterListActive) return;
  const int at = std::max(fFilteredIndex, 0);
  const Integer number = std::max(fCurrentIndex, 0) + 1;
  if (at < static_cast<int>(fFilteredRecNos.size())) {
    fFilteredRecNos.insert(fFilteredRecNos.begin() + at, number);
    for (size_t i = static_cast<size_t>(at) + 1; i < fFilteredRecNos.size(); ++i) ++fFilteredRecNos[i];
    fFilteredIndex = at;
  } else {
    fFilteredRecNos.push_back(number);
    fFilteredIndex = static_cast<int>(fFilteredRecNos.size()) - 1;
  }
}

void TqzMemData::SetFiltered(bool Value) {
  if (Value == Filtered()) return;
  TDataSet::SetFiltered(Value);
  RebuildFilteredList();
}

void TqzMemData::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  TDataSet::SetOnFilterRecord(Value);
  RebuildFilteredList();
}
