// Sorting, searching and filtering of the in-memory dataset: the sort over keys read once
// into an array and the binary search over sorted records, keeping a posted record in
// its sorted place, the indexes, Locate and Lookup, and the list of records the filter passes.
#include "memdata/qzmdaset.h"
#include "memdata/qzmdaset_p.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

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
// Binary search
// ---------------------------------------------------------------------------

namespace {

template <class T>
T LoadValue(const Byte* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
int CompareScalar(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The binary search over List, with Compare(value bytes of an entry) answering where the key
// lies against that value (-1, 0, 1) ascending.
template <class Compare>
bool SearchSorted(const std::vector<Byte*>& List, int Slot, int Offset, bool Descending, int SearchLow, int SearchHigh,
                  Compare compare, int& Index) {
  const int count = static_cast<int>(List.size());
  // Where the key lies against entry i in the list's order: < 0 before it, 0 equal, > 0 after
  // it. Null entries lead the list in both directions, so the key always lies after them.
  auto rel = [&](int i) {
    const Byte* record = List[static_cast<size_t>(i)];
    if (!record[Slot]) return 1;
    int c = compare(record + Offset);
    return Descending ? -c : c;
  };
  auto firstEqual = [&](int i) {
    while (i > 0 && rel(i - 1) == 0) --i;
    return i;
  };
  int Lo = SearchLow < 0 ? 0 : std::min(SearchLow, count - 1);
  int Hi = SearchHigh < 0 ? count - 1 : std::min(SearchHigh, count - 1);
  if (Hi < Lo) Hi = Lo;
  if (!Descending) {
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

// A double as an unsigned number of the same order: -0 equals 0, and not-a-number sorts after
// every number.
UInt64 DoubleKey(double Value) {
  if (std::isnan(Value)) return std::numeric_limits<UInt64>::max();
  if (Value == 0) Value = 0;
  UInt64 bits;
  std::memcpy(&bits, &Value, sizeof bits);
  return (bits >> 63) ? ~bits : bits | (UInt64{1} << 63);
}

bool HasOrderedKey(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftWord: case ftInteger: case ftAutoInc: case ftLargeint: case ftFloat: case ftCurrency:
      return true;
    default:
      return false;
  }
}

// The value of a number field (HasOrderedKey) as an unsigned number of the same order.
UInt64 OrderedKey(TFieldType Type, const Byte* Value) {
  constexpr UInt64 sign = UInt64{1} << 63;
  switch (Type) {
    case ftSmallint:
      return static_cast<UInt64>(static_cast<Int64>(LoadValue<Smallint>(Value))) ^ sign;
    case ftWord:
      return LoadValue<Word>(Value);
    case ftInteger:
    case ftAutoInc:
      return static_cast<UInt64>(static_cast<Int64>(LoadValue<Integer>(Value))) ^ sign;
    case ftLargeint:
      return static_cast<UInt64>(LoadValue<Int64>(Value)) ^ sign;
    default:
      return DoubleKey(LoadValue<double>(Value));
  }
}

}  // namespace

void TqzMemData::ReadSortKeys(const TqzMemField* Descriptor) const {
  fSortKeys.clear();
  fSortKeysStamp = ~UInt64{0};
  fStaleSearches = 0;
  if (!Descriptor || !HasOrderedKey(Descriptor->DataType())) return;
  const std::vector<Byte*>& records = fStorage->fRecords;
  const int slot = Descriptor->SlotOffset();
  const int offset = Descriptor->ValueOffset();
  size_t first = 0;
  while (first < records.size() && !records[first][slot]) ++first;
  fSortKeys.reserve(records.size() - first);
  for (size_t i = first; i < records.size(); ++i) {
    const Byte* record = records[i];
    // A null past the first value: the records are not in sorted order now.
    if (!record[slot]) {
      fSortKeys.clear();
      return;
    }
    fSortKeys.push_back(OrderedKey(Descriptor->DataType(), record + offset));
  }
  fSortKeysFirst = static_cast<int>(first);
  fSortKeysField = Descriptor;
  fSortKeysOptions = fSortOptions;
  fSortKeysStamp = fStorage->Changes();
}

bool TqzMemData::SearchSortKeys(const TqzMemField* Descriptor, const void* Key, int& Index) const {
  const UInt64 key = OrderedKey(Descriptor->DataType(), static_cast<const Byte*>(Key));
  auto at = fSortOptions.Contains(soDesc) ? std::lower_bound(fSortKeys.begin(), fSortKeys.end(), key, std::greater<UInt64>())
                                    : std::lower_bound(fSortKeys.begin(), fSortKeys.end(), key);
  const bool found = at != fSortKeys.end() && *at == key;
  Index = std::min(fSortKeysFirst + static_cast<int>(at - fSortKeys.begin()), fStorage->StoredCount() - 1);
  return found;
}

bool TqzMemData::LocateSortKey(const Variant& Key, int& Position) const {
  const TqzMemField* descriptor = fSortKeysField;
  if (!descriptor || descriptor->BoundField() != fSortField || fSortKeysOptions != fSortOptions ||
      fSortKeysStamp != fStorage->Changes() || VarIsNull(Key) || VarIsClear(Key))
    return false;
  // The key converts as VariantToNative converts it; one that does not matches nothing.
  UInt64 key;
  try {
    switch (descriptor->DataType()) {
      case ftSmallint: {
        const Smallint value = static_cast<Smallint>(Key.AsInteger());
        key = OrderedKey(ftSmallint, reinterpret_cast<const Byte*>(&value));
        break;
      }
      case ftWord: {
        const Word value = static_cast<Word>(Key.AsInteger());
        key = OrderedKey(ftWord, reinterpret_cast<const Byte*>(&value));
        break;
      }
      case ftInteger:
      case ftAutoInc: {
        const Integer value = Key.AsInteger();
        key = OrderedKey(ftInteger, reinterpret_cast<const Byte*>(&value));
        break;
      }
      case ftLargeint: {
        const Int64 value = Key.AsInt64();
        key = OrderedKey(ftLargeint, reinterpret_cast<const Byte*>(&value));
        break;
      }
      default: {
        const double value = Key.AsDouble();
        key = OrderedKey(ftFloat, reinterpret_cast<const Byte*>(&value));
        break;
      }
    }
  } catch (const EVariantError&) {
    Position = -1;
    return true;
  } catch (const EConvertError&) {
    Position = -1;
    return true;
  }
  auto at = fSortOptions.Contains(soDesc) ? std::lower_bound(fSortKeys.begin(), fSortKeys.end(), key, std::greater<UInt64>())
                                    : std::lower_bound(fSortKeys.begin(), fSortKeys.end(), key);
  Position = at != fSortKeys.end() && *at == key ? fSortKeysFirst + static_cast<int>(at - fSortKeys.begin()) : -1;
  // The record itself has the last word, as with every search.
  if (Position >= 0) {
    const Byte* value = descriptor->ValuePtr(Position);
    if (!value || OrderedKey(descriptor->DataType(), value) != key) Position = -1;
  }
  return true;
}

bool TqzMemData::FindSortedPosition(const std::vector<Byte*>& List, const TqzMemField* Descriptor,
                                    TqzSortOptions Options, const void* Key, int& Index) const {
  Index = -1;
  // A null key is never found: nulls are not searched for, only scanned for.
  if (List.empty() || !Key) return false;
  // Over the sorted records a number is searched for among the keys read at the last sort.
  // After changes the records are searched themselves until enough searches have passed to
  // pay for reading the keys again.
  if (&List == &fStorage->fRecords && fSearchLow < 0 && fSearchHigh < 0 && fSortField &&
      Descriptor->BoundField() == fSortField && Options == fSortOptions &&
      HasOrderedKey(Descriptor->DataType())) {
    auto current = [&] {
      return fSortKeysStamp == fStorage->Changes() && fSortKeysField == Descriptor && fSortKeysOptions == Options;
    };
    if (!current() && ++fStaleSearches >= std::max(64, static_cast<int>(List.size() / 32))) ReadSortKeys(Descriptor);
    if (current()) return SearchSortKeys(Descriptor, Key, Index);
  }
  const bool descending = Options.Contains(soDesc);
  const bool caseless = Options.Contains(soCaseInsensitive);
  const int slot = Descriptor->SlotOffset();
  const int offset = Descriptor->ValueOffset();
  const auto* key = static_cast<const Byte*>(Key);
  // Integers are compared in place; every other type as CompareFieldValues does.
  auto search = [&](auto compare) {
    return SearchSorted(List, slot, offset, descending, fSearchLow, fSearchHigh, compare, Index);
  };
  auto integers = [&](auto type) {
    using T = decltype(type);
    const T k = LoadValue<T>(key);
    return search([k](const Byte* value) { return CompareScalar(k, LoadValue<T>(value)); });
  };
  switch (Descriptor->DataType()) {
    case ftSmallint:
      return integers(Smallint());
    case ftWord:
      return integers(Word());
    case ftInteger:
    case ftAutoInc:
      return integers(Integer());
    case ftLargeint:
      return integers(Int64());
    default:
      return search([&](const Byte* value) { return CompareFieldValues(key, value, caseless, Descriptor); });
  }
}

// ---------------------------------------------------------------------------
// Sorting over extracted keys
// ---------------------------------------------------------------------------

namespace {

// One record of a sort: its key, its record number (the tie-break of equal keys) and its
// place before the sort (the tie-break where the record numbers do not decide).
template <class Key>
struct TSortEntry {
  Key Value;
  Int64 Number;
  int Index;
};

// A text key held in the sort entry itself, so that comparing two entries reads no record.
template <size_t Capacity>
struct TInlineText {
  char Data[Capacity];
  unsigned char Size;
  operator std::string_view() const { return {Data, Size}; }
};
static_assert(sizeof(TInlineText<15>) == 16);

template <size_t Capacity>
TInlineText<Capacity> MakeInlineText(std::string_view Text) {
  TInlineText<Capacity> key;
  std::memcpy(key.Data, Text.data(), Text.size());
  key.Size = static_cast<unsigned char>(Text.size());
  return key;
}

// Sorts the records at the places Valued: the key of each is read once (Extract, from the
// place) into one contiguous array, ordered by Compare (-1, 0, 1) in the sort's direction,
// then by record number and place, both ascending. Appends the places in sorted order.
template <class Key, class Extract, class Compare>
void SortKeyed(const std::vector<int>& Valued, const std::vector<Int64>& Numbers, bool Descending, Extract extract,
               Compare compare, std::vector<int>& Order) {
  std::vector<TSortEntry<Key>> entries;
  entries.reserve(Valued.size());
  for (int index : Valued) entries.push_back({extract(index), Numbers[static_cast<size_t>(index)], index});
  std::sort(entries.begin(), entries.end(), [&](const TSortEntry<Key>& a, const TSortEntry<Key>& b) {
    if (int c = compare(a.Value, b.Value)) return Descending ? c > 0 : c < 0;
    if (a.Number != b.Number) return a.Number < b.Number;
    return a.Index < b.Index;
  });
  for (const TSortEntry<Key>& entry : entries) Order.push_back(entry.Index);
}

}  // namespace

void TqzMemData::SortedOrder(const std::vector<Byte*>& List, const TqzMemField* Descriptor, TqzSortOptions Options,
                             std::vector<int>& Order) const {
  const size_t count = List.size();
  Order.clear();
  Order.reserve(count);
  // Equal keys are ordered by the record-number field while it exists (a null number first).
  const TqzMemField* number = fRecordNumberField ? fStorage->FindByField(fRecordNumberField) : nullptr;
  const int slot = Descriptor->SlotOffset();
  const int offset = Descriptor->ValueOffset();
  std::vector<Int64> numbers(count, 0);
  std::vector<int> nulls, valued;
  valued.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const Byte* record = List[i];
    if (number)
      numbers[i] = record[number->SlotOffset()] ? LoadValue<Integer>(record + number->ValueOffset())
                                                 : std::numeric_limits<Int64>::min();
    (record[slot] ? valued : nulls).push_back(static_cast<int>(i));
  }
  // Nulls come first in both directions, by record number.
  std::sort(nulls.begin(), nulls.end(),
            [&](int a, int b) { return numbers[a] != numbers[b] ? numbers[a] < numbers[b] : a < b; });
  Order.insert(Order.end(), nulls.begin(), nulls.end());

  const bool descending = Options.Contains(soDesc);
  const bool caseless = Options.Contains(soCaseInsensitive);
  auto value = [&](int index) { return List[static_cast<size_t>(index)] + offset; };
  auto integers = [&](auto load) {
    SortKeyed<Int64>(valued, numbers, descending, [&](int i) { return static_cast<Int64>(load(value(i))); },
                     CompareScalar<Int64>, Order);
  };
  auto doubles = [&](auto load) {
    SortKeyed<UInt64>(valued, numbers, descending, [&](int i) { return DoubleKey(load(value(i))); },
                      CompareScalar<UInt64>, Order);
  };
  // Texts short enough travel inside the entries; longer ones are read where they are.
  auto texts = [&](auto text, size_t longest) {
    auto collate = [caseless](std::string_view a, std::string_view b) {
      const int c = caseless ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    auto inlined = [&](auto capacity) {
      constexpr size_t N = decltype(capacity)::value;
      SortKeyed<TInlineText<N>>(valued, numbers, descending, [&](int i) { return MakeInlineText<N>(text(i)); },
                                collate, Order);
    };
    if (longest <= 15)
      inlined(std::integral_constant<size_t, 15>());
    else if (longest <= 31)
      inlined(std::integral_constant<size_t, 31>());
    else if (longest <= 63)
      inlined(std::integral_constant<size_t, 63>());
    else
      SortKeyed<std::string_view>(valued, numbers, descending, text, collate, Order);
  };
  auto* self = const_cast<TqzMemData*>(this);
  switch (Descriptor->DataType()) {
    case ftSmallint:
      integers([](const Byte* v) { return LoadValue<Smallint>(v); });
      break;
    case ftWord:
      integers([](const Byte* v) { return LoadValue<Word>(v); });
      break;
    case ftInteger:
    case ftAutoInc:
      integers([](const Byte* v) { return LoadValue<Integer>(v); });
      break;
    case ftLargeint:
      integers([](const Byte* v) { return LoadValue<Int64>(v); });
      break;
    case ftBoolean:
      integers([](const Byte* v) { return LoadValue<Word>(v) != 0 ? 1 : 0; });
      break;
    case ftBCD:
      integers([](const Byte* v) {
        Currency c;
        BCDToCurr(LoadValue<TBcd>(v), c);
        return c.Value;
      });
      break;
    case ftFloat:
    case ftCurrency:
      doubles([](const Byte* v) { return LoadValue<double>(v); });
      break;
    case ftDate:
    case ftTime:
    case ftDateTime:
      doubles([self, Descriptor](const Byte* v) {
        TDateTime d = 0;
        self->DataConvert(Descriptor->BoundField(), v, &d, false);
        return d;
      });
      break;
    case ftString: {
      const int size = Descriptor->ValueSize();
      texts([&](int i) { return SlotText(value(i), size); }, static_cast<size_t>(size));
      break;
    }
    case ftWideString: {
      // Each text is converted once, not at every comparison.
      const int units = Descriptor->ValueSize() / 2;
      std::vector<String> converted(count);
      size_t longest = 0;
      for (int i : valued) {
        String& text = converted[static_cast<size_t>(i)];
        text = Utf16ToUtf8(SlotWideText(value(i), units));
        longest = std::max(longest, text.size());
      }
      texts([&](int i) { return std::string_view(converted[static_cast<size_t>(i)]); }, longest);
      break;
    }
    default:
      SortKeyed<const Byte*>(
          valued, numbers, descending, value,
          [&](const Byte* a, const Byte* b) { return CompareFieldValues(a, b, caseless, Descriptor); }, Order);
      break;
  }
}

namespace {

// Puts the entries of List into the order of Order (Order[i] = the entry that goes to i).
template <class T>
void ApplyOrder(std::vector<T>& List, const std::vector<int>& Order) {
  std::vector<T> sorted;
  sorted.reserve(List.size());
  for (int index : Order) sorted.push_back(std::move(List[static_cast<size_t>(index)]));
  List = std::move(sorted);
}

}  // namespace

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
  // The keys are read once into an array and sorted there; the order found is then applied
  // to the records and the lists that run parallel to them.
  std::vector<int> order;
  SortedOrder(fStorage->fRecords, descriptor, fSortOptions, order);
  ApplyOrder(fStorage->fRecords, order);
  ApplyOrder(fRecordIds, order);
  if (!fBlobArrays.empty()) ApplyOrder(fBlobArrays, order);
  fStorage->Changed();
  ReadSortKeys(descriptor);
  MarkIndexesDirty();
  if (!Active()) return;
  DisableControls();
  try {
    RebuildFilteredList();
    // The cursor keeps its position number, whatever record sorted there.
    if (!fFilterListActive && position >= 0 && position < fStorage->StoredCount()) SetRecNoValue(position + 1);
    Resync({});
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
  const bool caseless = fSortOptions.Contains(soCaseInsensitive);
  const int s = fSortOptions.Contains(soDesc) ? -1 : 1;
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
  fStorage->Changed();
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
  if (data && data->ComponentState().Contains(csLoading)) {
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
  const std::vector<Byte*>& records = data->Storage()->fRecords;
  data->SortedOrder(records, descriptor, fSortOptions, fPositionList);
  fValueList.clear();
  fValueList.reserve(records.size());
  for (int position : fPositionList) fValueList.push_back(records[static_cast<size_t>(position)]);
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
      "SortOptions", [this](TReader* Reader) { SetSortOptions(TqzSortOptions::FromBits(static_cast<unsigned>(Reader->ReadInteger()))); },
      [this](TWriter* Writer) { Writer->WriteInteger(fSortOptions.Bits()); }, !fSortOptions.Empty());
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
  const bool caseless = Options.Contains(loCaseInsensitive);
  const TFieldType type = Descriptor->DataType();
  if ((type == ftString || type == ftWideString) && !Options.Empty()) {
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
    if (Options.Contains(loPartialKey) && k >= 1 && k < n) return same(Utf8Copy(value, 0, k), key);
    return false;
  }
  return CompareFieldValues(Key, stored, caseless, Descriptor) == 0;
}

int TqzMemData::LocateByFields(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  // One plain name, the common case, is looked up without making a list of names.
  TField* single = nullptr;
  std::vector<TField*> list;
  // The field of the last name stands while it is still this dataset's field of that name.
  auto sameName = [](const String& A, const String& B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
      if (A[i] != B[i]) return false;
    return true;
  };
  if (fLocateField && fLocateField->DataSet() == this && sameName(KeyFields, fLocateField->FieldName())) {
    single = fLocateField;
  } else if (!KeyFields.empty() && KeyFields.find(';') == String::npos &&
             static_cast<unsigned char>(KeyFields.front()) > ' ' && static_cast<unsigned char>(KeyFields.back()) > ' ') {
    single = FieldByName(KeyFields);
    fLocateField = single;
  } else {
    list = GetFieldList(KeyFields);
  }
  const std::span<TField* const> fields = single ? std::span<TField* const>(&single, 1) : std::span<TField* const>(list);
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

  const bool caseAgrees = (Options.Contains(loCaseInsensitive)) == (fSortOptions.Contains(soCaseInsensitive));
  if (fields.size() == 1 && !fFilterListActive && caseAgrees) {
    TField* field = fields[0];
    int position;
    if (field == fSortField && !isArray && LocateSortKey(KeyValues, position)) return position;
    const TqzMemField* descriptor = fStorage->FindByField(field);
    TqzMemIndex* index = field == fSortField ? nullptr : fIndexes->FindIndexForField(field);
    // An index that compares case otherwise than asked would miss records: those are scanned for.
    if (index && (Options.Contains(loCaseInsensitive)) != (index->SortOptions().Contains(soCaseInsensitive)))
      index = nullptr;
    // A prefix on the sorted texts is scanned for: the collation puts case and accents after
    // the letters, so texts that start with the prefix need not follow where the search lands.
    const bool prefix = Options.Contains(loPartialKey) && descriptor &&
                        (descriptor->DataType() == ftString || descriptor->DataType() == ftWideString);
    if (descriptor && ((field == fSortField && !prefix) || index)) {
      if (isArray && high < low) return -1;
      // The key's bytes live in a buffer the dataset keeps: a search allocates nothing.
      std::vector<Byte>& key = fLocateKey;
      int kind = isArray ? nativeKey(KeyValues.GetElement(low), descriptor, key) : nativeKey(KeyValues, descriptor, key);
      if (kind < 0) return -1;
      const void* keyPtr = kind == 0 ? nullptr : key.data();
      int position = -1;
      if (field == fSortField) {
        bool found = FindSortedPosition(fStorage->fRecords, descriptor, fSortOptions, keyPtr, position);
        if (!found && !Options.Contains(loPartialKey)) return -1;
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
  // The record already current is read again only for the controls to hear of it.
  if (position + 1 == TqzMemData::GetRecNo()) {
    if (HasDataSources()) Resync({});
  } else
    SetRecNoValue(position + 1);
  return true;
}

int TqzMemData::LocateRecNo(const String& KeyFields, const Variant& KeyValues) {
  int position = LocateByFields(KeyFields, KeyValues, {});
  return position >= 0 ? position + 1 : -1;
}

Variant TqzMemData::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  int position = LocateByFields(KeyFields, KeyValues, {});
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
  if (fBlobCount == 0) return;
  FreeBufferBlobs(Buffer);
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
      Resync({});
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
  if (!fFilterListActive || !FilterActive()) return;
  if (fCurrentIndex < 0 || fCurrentIndex >= fStorage->StoredCount()) return;
  TRecordBuffer buffer = ActiveBuffer();
  fStorage->CopyToBuffer(buffer, fCurrentIndex);
  if (FilterRecordBuffer(buffer)) return;
  if (fFilteredIndex >= 0 && fFilteredIndex < static_cast<int>(fFilteredRecNos.size()))
    fFilteredRecNos.erase(fFilteredRecNos.begin() + fFilteredIndex);
}

void TqzMemData::InsertIntoFilteredList() {
  if (!fFilterListActive || !FilterActive()) return;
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

void TqzMemData::SetControlFilter(const String& Expression, TFilterOptions Options) {
  const String old = ControlFilter();
  TDataSet::SetControlFilter(Expression, Options);
  if (old != ControlFilter() || !old.empty()) RebuildFilteredList();
}

int TqzMemData::SetControlOrder(const std::vector<TControlOrderField>& Fields) {
  if (Fields.empty() || !Active()) return 0;
  const TControlOrderField& key = Fields.front();
  TField* field = FindField(key.FieldName);
  if (!field || !fStorage->FindByField(field)) return 0;
  CheckBrowseMode();
  const TBookmark keep = IsEmpty() ? TBookmark() : GetBookmark();
  TqzSortOptions options;
  if (key.Descending) options.Include(soDesc);
  if (key.CaseInsensitive) options.Include(soCaseInsensitive);
  fSortOptions = options;
  fSortedField = field->FieldName();
  SortRecords();
  if (!keep.empty() && BookmarkValid(keep)) GotoBookmark(keep);
  return fSortField ? 1 : 0;
}
