// The data controller's engine: the sort by keys read once out of the storage
// and the groups built on the sorted record list. One field is sorted as a
// compact array of (key, record) a byte at a time and its groups are told
// apart on those sorted keys in one pass; several fields are sorted by keys
// read into arrays by record. The arrays are kept from one sort to the next.
#include "data/kvCustomData.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace {

// A text's first sixteen bytes and its length decide most compares without
// reading the text; the cell is read only past them.
struct TTextEntry {
  std::uint64_t Word0;
  std::uint64_t Word1;
  std::uint32_t Length;
  int Record;
  const String* Text;
};

// Room kept from one sort to the next, its bytes not initialised. Room for
// far more than asked is given back, so that a few records sorted after a
// million do not keep a million's room.
class TSortRoom {
 public:
  void* Get(size_t ABytes) {
    if (ABytes > fSize || (fSize > kKeptAnyway && ABytes < fSize / 4)) {
      fData.reset();
      fSize = 0;
      fData.reset(static_cast<std::byte*>(::operator new(std::max<size_t>(ABytes, 1))));
      fSize = std::max<size_t>(ABytes, 1);
    }
    return fData.get();
  }

 private:
  struct TFree {
    void operator()(std::byte* AData) const { ::operator delete(AData); }
  };
  static constexpr size_t kKeptAnyway = size_t(1) << 20;
  std::unique_ptr<std::byte, TFree> fData;
  size_t fSize = 0;
};

}  // namespace

// What one sort by keys needs beside the record list, kept between sorts:
// the room for the entries of one field and for sorting them (words of keys
// and records, or text entries), which records are listed, the records
// without a value, and the list being made.
struct TkvSortScratch {
  TSortRoom Room;
  std::vector<Byte> Listed;
  std::vector<int> Ranks[2];
  std::vector<int> List;
};

// One sorting field's keys, by record index: rank 0 Null, 1 a string value
// without a cell, 2 a value; a key or a text cell for the values.
struct TkvSortKeyColumn {
  bool Text = false;
  bool Descending = false;
  std::vector<Byte> Rank;
  std::vector<std::uint64_t> Keys;
  std::vector<const String*> Texts;
};

// How the record list of a one-field sort lies: the values at positions
// ValuesFrom .. ValuesTo - 1 with their sorted keys, the string values
// without a cell at NoCellFrom .. NoCellTo - 1, the Nulls at the others.
struct TkvPositionKeys {
  int ValuesFrom = 0, ValuesTo = 0;
  int NoCellFrom = 0, NoCellTo = 0;
  // Value i's key: Compact[i] >> 32, or Wide[2 i], or Texts[i].
  const std::uint64_t* Compact = nullptr;
  const std::uint64_t* Wide = nullptr;
  const TTextEntry* Texts = nullptr;

  int RankAt(int APosition) const {
    if (APosition >= ValuesFrom && APosition < ValuesTo) return 2;
    return APosition >= NoCellFrom && APosition < NoCellTo ? 1 : 0;
  }
  bool SameValue(int A, int B) const {
    const size_t a = static_cast<size_t>(A - ValuesFrom), b = static_cast<size_t>(B - ValuesFrom);
    if (Compact) return (Compact[a] >> 32) == (Compact[b] >> 32);
    if (Wide) return Wide[2 * a] == Wide[2 * b];
    const TTextEntry& x = Texts[a];
    const TTextEntry& y = Texts[b];
    return x.Word0 == y.Word0 && x.Word1 == y.Word1 && x.Length == y.Length &&
           (x.Length <= 16 || x.Text->compare(16, String::npos, *y.Text, 16, String::npos) == 0);
  }
  bool Same(int A, int B) const {
    const int rank = RankAt(A);
    return rank == RankAt(B) && (rank < 2 || SameValue(A, B));
  }
  // The end of the run of equal keys that starts at AFrom, in a list of
  // ACount positions.
  int RunEnd(int AFrom, int ACount) const {
    if (AFrom >= NoCellFrom && AFrom < NoCellTo) return NoCellTo;
    if (AFrom < ValuesFrom || AFrom >= ValuesTo) {
      // The Nulls end where a value or a string without a cell begins, or with the list.
      int end = ACount;
      for (int start : {ValuesFrom, NoCellFrom})
        if (start > AFrom) end = std::min(end, start);
      return end;
    }
    const int to = ValuesTo - ValuesFrom;
    int i = AFrom - ValuesFrom + 1;
    if (Compact) {
      const std::uint64_t key = Compact[static_cast<size_t>(i - 1)] >> 32;
      while (i < to && (Compact[static_cast<size_t>(i)] >> 32) == key) ++i;
    } else {
      while (i < to && SameValue(AFrom, i + ValuesFrom)) ++i;
    }
    return i + ValuesFrom;
  }
};

// The keys of one sort: a column per sorting field (-1: a field without values,
// equal everywhere), kept until the groups are built; and the columns of the
// grouping levels whose groups the controller tells apart by other values
// than it sorts by. A one-field sort keeps its keys by position instead
// (column 0 then has no arrays by record).
struct TkvSortKeys {
  std::vector<TkvSortKeyColumn> Columns;
  std::vector<int> ColumnOfField;
  std::vector<TkvSortKeyColumn> GroupColumns;
  std::vector<int> GroupColumnOfLevel;
  bool ByPosition = false;
  TkvPositionKeys Positions;
};

namespace {

// Eight bytes of a text from a position as a big-endian number: the order of
// these numbers is the order of the bytes.
std::uint64_t TextWord(const String& AText, size_t AFrom) {
  std::uint64_t word = 0;
  const size_t n = AText.size() > AFrom ? std::min<size_t>(AText.size() - AFrom, 8) : 0;
  for (size_t i = 0; i < n; ++i) word |= std::uint64_t(static_cast<unsigned char>(AText[AFrom + i])) << (56 - 8 * i);
  return word;
}

int CompareColumn(const TkvSortKeyColumn& C, int A, int B) {
  const size_t a = static_cast<size_t>(A), b = static_cast<size_t>(B);
  int result;
  if (C.Rank[a] != C.Rank[b]) {
    result = C.Rank[a] < C.Rank[b] ? -1 : 1;
  } else if (C.Rank[a] < 2) {
    result = 0;
  } else if (C.Text) {
    const int c = C.Texts[a]->compare(*C.Texts[b]);
    result = (c > 0) - (c < 0);
  } else {
    result = C.Keys[a] < C.Keys[b] ? -1 : (C.Keys[b] < C.Keys[a] ? 1 : 0);
  }
  return C.Descending ? -result : result;
}

// A column of derived values (as the controller compares them for AMode):
// Null first, then dates and reals by number. False for any other value.
bool ReadDerivedKeys(TkvCustomDataController* AController, TkvCustomDataField* AField, int AMode,
                     const std::vector<int>& ARecords, int ARecordCount, TkvSortKeyColumn& AColumn) {
  AColumn.Text = false;
  AColumn.Rank.assign(static_cast<size_t>(ARecordCount), 0);
  AColumn.Keys.assign(static_cast<size_t>(ARecordCount), 0);
  for (int record : ARecords) {
    const Variant value = AController->GetDerivedCompareValue(record, AField, AMode);
    const TVarType type = VarType(value);
    if (type == varNull) continue;
    if (type != varDate && type != varDouble) return false;
    if (!FixedOrderKey(value.AsDouble(), AColumn.Keys[static_cast<size_t>(record)])) return false;
    AColumn.Rank[static_cast<size_t>(record)] = 2;
  }
  return true;
}

// The number of low bytes that hold every value up to ARange.
int BytesOf(std::uint64_t ARange) { return (std::bit_width(ARange) + 7) / 8; }

// Sorts ACount words by their upper 32 bits, of which the lowest ABytes bytes
// differ, a byte at a time from the lowest; each pass is stable, so words that
// came in the order of their lower halves end in the order of the whole
// words. AOther has room for ACount words; answers where the result lies.
std::uint64_t* SortCompact(std::uint64_t* AWords, std::uint64_t* AOther, size_t ACount, int ABytes) {
  std::array<std::array<size_t, 256>, 4> counts{};
  for (size_t i = 0; i < ACount; ++i) {
    const std::uint64_t key = AWords[i] >> 32;
    for (int b = 0; b < ABytes; ++b) ++counts[static_cast<size_t>(b)][(key >> (8 * b)) & 0xFF];
  }
  std::uint64_t* from = AWords;
  std::uint64_t* to = AOther;
  for (int b = 0; b < ABytes; ++b) {
    std::array<size_t, 256>& count = counts[static_cast<size_t>(b)];
    const int shift = 32 + 8 * b;
    if (count[(from[0] >> shift) & 0xFF] == ACount) continue;
    size_t offset = 0;
    for (size_t& c : count) offset += std::exchange(c, offset);
    for (size_t i = 0; i < ACount; ++i) to[count[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

// The same for ACount pairs of words (key, record), the lowest ABytes bytes
// of the keys differing.
std::uint64_t* SortWide(std::uint64_t* APairs, std::uint64_t* AOther, size_t ACount, int ABytes) {
  std::array<std::array<size_t, 256>, 8> counts{};
  for (size_t i = 0; i < ACount; ++i) {
    const std::uint64_t key = APairs[2 * i];
    for (int b = 0; b < ABytes; ++b) ++counts[static_cast<size_t>(b)][(key >> (8 * b)) & 0xFF];
  }
  std::uint64_t* from = APairs;
  std::uint64_t* to = AOther;
  for (int b = 0; b < ABytes; ++b) {
    std::array<size_t, 256>& count = counts[static_cast<size_t>(b)];
    const int shift = 8 * b;
    if (count[(from[0] >> shift) & 0xFF] == ACount) continue;
    size_t offset = 0;
    for (size_t& c : count) offset += std::exchange(c, offset);
    for (size_t i = 0; i < ACount; ++i) {
      const size_t at = 2 * count[(from[2 * i] >> shift) & 0xFF]++;
      to[at] = from[2 * i];
      to[at + 1] = from[2 * i + 1];
    }
    std::swap(from, to);
  }
  return from;
}

}  // namespace

// Sorts the records AForEach gives (in record order) by one field whose key
// AKeyOf reads: 0 Null, 1 a string without a cell, 2 a value with its key or
// text, -1 when the value has no key. The Nulls, then the strings without a
// cell keep their record order in front (behind, the other way round, when
// descending); the values follow in the order of (key, record). False, with
// nothing changed, when a value has no key.
template <class ForEach, class KeyOf>
static bool SortOneField(TkvSortScratch& S, size_t ACount, ForEach&& AForEach, bool AText, bool ADescending,
                         KeyOf&& AKeyOf, std::vector<int>& AList, TkvPositionKeys& APositions) {
  S.Ranks[0].clear();
  S.Ranks[1].clear();
  size_t values = 0;
  const std::uint64_t* sortedCompact = nullptr;
  const std::uint64_t* sortedWide = nullptr;
  TTextEntry* texts = nullptr;
  if (AText) {
    texts = static_cast<TTextEntry*>(S.Room.Get(ACount * sizeof(TTextEntry)));
    AForEach([&](int ARecord) {
      std::uint64_t unused = 0;
      const String* text = nullptr;
      const int rank = AKeyOf(ARecord, unused, text);
      if (rank < 2) {
        S.Ranks[rank].push_back(ARecord);
        return true;
      }
      const std::uint32_t length = static_cast<std::uint32_t>(std::min<size_t>(text->size(), 0xFFFFFFFFu));
      const std::uint64_t word0 = TextWord(*text, 0), word1 = TextWord(*text, 8);
      new (texts + values++) TTextEntry{ADescending ? ~word0 : word0, ADescending ? ~word1 : word1, length, ARecord, text};
      return true;
    });
    const bool desc = ADescending;
    std::sort(texts, texts + values, [desc](const TTextEntry& a, const TTextEntry& b) {
      if (a.Word0 != b.Word0) return a.Word0 < b.Word0;
      if (a.Word1 != b.Word1) return a.Word1 < b.Word1;
      if (a.Length > 16 && b.Length > 16) {
        const int cmp = a.Text->compare(16, String::npos, *b.Text, 16, String::npos);
        if (cmp != 0) return desc ? cmp > 0 : cmp < 0;
      } else if (a.Length != b.Length) {
        // One is at most sixteen bytes long and both begin alike: the shorter first.
        return desc ? a.Length > b.Length : a.Length < b.Length;
      }
      return a.Record < b.Record;
    });
  } else {
    // The pairs (key, record) first, in the first half of the room. When the
    // keys span less than 32 bits they are packed as (key - lowest) << 32 |
    // record into the first quarter and sorted with the second; otherwise
    // the pairs are sorted with the second half.
    auto* pairs = static_cast<std::uint64_t*>(S.Room.Get(ACount * 4 * sizeof(std::uint64_t)));
    std::uint64_t low = ~std::uint64_t(0), high = 0;
    bool keyed = true;
    AForEach([&](int ARecord) {
      std::uint64_t key = 0;
      const String* unused = nullptr;
      const int rank = AKeyOf(ARecord, key, unused);
      if (rank < 0) return keyed = false;
      if (rank < 2) {
        S.Ranks[rank].push_back(ARecord);
        return true;
      }
      pairs[2 * values] = key;
      pairs[2 * values + 1] = static_cast<std::uint64_t>(ARecord);
      ++values;
      low = std::min(low, key);
      high = std::max(high, key);
      return true;
    });
    if (!keyed) return false;
    if (values > 0) {
      // Descending: the distance from the highest key, so that equal keys
      // still keep their record order.
      const std::uint64_t range = high - low;
      if (range <= 0xFFFFFFFFu) {
        // Word i is written after pair i / 2 <= i was read.
        for (size_t i = 0; i < values; ++i) {
          const std::uint64_t key = ADescending ? high - pairs[2 * i] : pairs[2 * i] - low;
          pairs[i] = key << 32 | pairs[2 * i + 1];
        }
        sortedCompact = SortCompact(pairs, pairs + values, values, BytesOf(range));
      } else {
        for (size_t i = 0; i < values; ++i) pairs[2 * i] = ADescending ? high - pairs[2 * i] : pairs[2 * i] - low;
        sortedWide = SortWide(pairs, pairs + 2 * values, values, BytesOf(range));
      }
    }
  }

  // The list: the records without a value at the end they belong to.
  const size_t nulls = S.Ranks[0].size(), noCell = S.Ranks[1].size();
  AList.resize(nulls + noCell + values);
  int* out = AList.data();
  auto putRanks = [&](int ARank) { out = std::copy(S.Ranks[ARank].begin(), S.Ranks[ARank].end(), out); };
  if (!ADescending) {
    putRanks(0);
    putRanks(1);
  }
  APositions = TkvPositionKeys{};
  APositions.ValuesFrom = static_cast<int>(out - AList.data());
  APositions.ValuesTo = APositions.ValuesFrom + static_cast<int>(values);
  if (sortedCompact) {
    for (size_t i = 0; i < values; ++i) *out++ = static_cast<int>(sortedCompact[i] & 0xFFFFFFFFu);
    APositions.Compact = sortedCompact;
  } else if (sortedWide) {
    for (size_t i = 0; i < values; ++i) *out++ = static_cast<int>(sortedWide[2 * i + 1]);
    APositions.Wide = sortedWide;
  } else if (texts) {
    for (size_t i = 0; i < values; ++i) *out++ = texts[i].Record;
    APositions.Texts = texts;
  }
  if (ADescending) {
    APositions.NoCellFrom = static_cast<int>(out - AList.data());
    putRanks(1);
    putRanks(0);
  } else {
    APositions.NoCellFrom = static_cast<int>(nulls);
  }
  APositions.NoCellTo = APositions.NoCellFrom + static_cast<int>(noCell);
  return true;
}

// Made and freed here, where the keys and their room are known.
TkvCustomDataControllerInfo::TkvCustomDataControllerInfo(TkvCustomDataController* ADataController)
    : fDataController(ADataController),
      fGroups(std::make_unique<TkvDataGroups>(this)),
      fExpandingInfos(std::make_unique<TkvDataExpandingInfos>()),
      fFocusingInfo(std::make_unique<TkvDataFocusingInfo>(this)),
      fGroupingFieldList(std::make_unique<TkvGroupingFieldList>()),
      fPrevFocusingInfo(std::make_unique<TkvDataFocusingInfo>(this)),
      fSelection(ADataController->GetDataSelectionClass()->Create(ADataController)),
      fSortingFieldList(std::make_unique<TkvSortingFieldList>()),
      fTotalSortingFieldList(std::make_unique<TkvSortingFieldList>()) {
  fGroupingFieldList->SetOnChanged(TNotifyEvent(this, &TkvCustomDataControllerInfo::GroupingListChanged));
  fSortingFieldList->SetOnChanged(TNotifyEvent(this, &TkvCustomDataControllerInfo::SortingListChanged));
  fSelection->SetOnChanged(TNotifyEvent(this, &TkvCustomDataControllerInfo::SelectionChanged));
}

TkvCustomDataControllerInfo::~TkvCustomDataControllerInfo() = default;

void TkvCustomDataControllerInfo::DropSortKeys() { fSortKeys.reset(); }

bool TkvCustomDataControllerInfo::SortByKeys() {
  fSortKeys.reset();
  TkvCustomDataController* c = fDataController;
  if (!c->SortsByStoredKeys() || c->OnCompare() || c->IsProviderMode()) return false;
  const TkvDataStorage* storage = c->DataStorage();
  const int records = c->GetRecordCount();
  if (records > storage->RecordCount()) return false;
  auto keys = std::make_unique<TkvSortKeys>();
  // The compare modes were prepared: -1 is the storage's typed compare. A
  // field the controller compares by derived values is keyed by those.
  std::vector<TkvValueDef*> defs;
  std::vector<TkvCustomDataField*> derived;
  for (int i = 0; i < fTotalSortingFieldList->Count(); ++i) {
    const TkvDataSortInfo& info = fTotalSortingFieldList->Items(i);
    TkvValueDef* def = nullptr;
    if (c->IsComparedByDerivedValue(info.Field, kvcmSorting)) {
      derived.push_back(info.Field);
    } else {
      if (info.Field->CompareMode() != -1) return false;
      def = info.Field->ValueDef();
      if (!def) {
        keys->ColumnOfField.push_back(-1);
        continue;
      }
      if (def->Owner() != storage->ValueDefs()) return false;
      derived.push_back(nullptr);
    }
    keys->ColumnOfField.push_back(static_cast<int>(defs.size()));
    defs.push_back(def);
    TkvSortKeyColumn column;
    column.Text = def && def->ValueTypeClass()->ComparesAsBytes();
    column.Descending = info.SortOrder == soDescending;
    keys->Columns.push_back(std::move(column));
  }
  if (!fSortScratch) fSortScratch = std::make_unique<TkvSortScratch>();
  TkvSortScratch& scratch = *fSortScratch;

  // The listed records are taken in record order, the order the buffers were
  // made in and the order equal keys keep: from the list itself when it is in
  // that order, else by marks.
  bool ascending = true;
  for (size_t p = 0; p < fRecordList.size(); ++p) {
    const int record = fRecordList[p];
    if (record < 0 || record >= records) return false;
    if (p > 0 && record <= fRecordList[p - 1]) ascending = false;
  }
  if (!ascending) {
    scratch.Listed.assign(static_cast<size_t>(records), 0);
    for (int record : fRecordList) scratch.Listed[static_cast<size_t>(record)] = 1;
  }
  auto isListed = [&](int ARecord) {
    return ascending ? std::binary_search(fRecordList.begin(), fRecordList.end(), ARecord)
                     : scratch.Listed[static_cast<size_t>(ARecord)] != 0;
  };

  // The record being edited keeps its place: after every record while it has
  // a record before it, else just before the record after it.
  const TkvCustomDataProvider* provider = c->Provider();
  const int before = provider->RecordBefore(), after = provider->RecordAfter();
  const int editing = provider->EditingRecordIndex();
  bool held = false;
  if ((before != kvNoEditingRecord || after != kvNoEditingRecord) && editing >= 0 && editing < records &&
      isListed(editing)) {
    if (before == kvNoEditingRecord && (after < 0 || after >= records || !isListed(after) || after == editing))
      return false;
    held = true;
  }
  // The records to sort, in record order, the held one left out; a visitor
  // answering False stops the walk.
  const size_t count = fRecordList.size() - (held ? 1 : 0);
  auto forEach = [&](auto&& AVisit) {
    if (ascending) {
      for (int record : fRecordList)
        if (!(held && record == editing) && !AVisit(record)) return;
    } else {
      for (int record = 0; record < records; ++record)
        if (scratch.Listed[static_cast<size_t>(record)] && !(held && record == editing) && !AVisit(record)) return;
    }
  };

  std::vector<int>& list = scratch.List;
  auto listInRecordOrder = [&] {
    list.resize(count);
    int* out = list.data();
    forEach([&out](int ARecord) {
      *out++ = ARecord;
      return true;
    });
    list.resize(static_cast<size_t>(out - list.data()));
  };
  if (keys->Columns.empty()) {
    // Nothing to compare: the record order.
    listInRecordOrder();
  } else if (keys->Columns.size() == 1) {
    const TkvSortKeyColumn& column = keys->Columns[0];
    bool done;
    if (derived[0]) {
      TkvCustomDataField* field = derived[0];
      done = SortOneField(
          scratch, count, forEach, false, column.Descending,
          [c, field](int ARecord, std::uint64_t& AKey, const String*&) {
            const Variant value = c->GetDerivedCompareValue(ARecord, field, kvcmSorting);
            const TVarType type = VarType(value);
            if (type == varNull) return 0;
            if (type != varDate && type != varDouble) return -1;
            return FixedOrderKey(value.AsDouble(), AKey) ? 2 : -1;
          },
          list, keys->Positions);
    } else {
      const TkvValueDef* def = defs[0];
      const TkvValueTypeMeta* type = def->ValueTypeClass();
      const bool text = column.Text;
      done = SortOneField(
          scratch, count, forEach, text, column.Descending,
          [storage, def, type, text](int ARecord, std::uint64_t& AKey, const String*& AText) {
            const Byte* buffer = storage->MainRecordData(ARecord);
            if (!buffer || def->IsNull(buffer)) return 0;
            if (text) {
              AText = static_cast<const String*>(def->Resolved(buffer));
              return AText ? 2 : 1;
            }
            return type->OrderKey(def->ValueData(buffer), AKey) ? 2 : -1;
          },
          list, keys->Positions);
    }
    if (!done) return false;
    keys->ByPosition = !held;
  } else {
    // The keys are read in record order, the order the buffers were made in.
    for (size_t k = 0; k < defs.size(); ++k) {
      TkvSortKeyColumn& column = keys->Columns[k];
      if (derived[k]) {
        if (!ReadDerivedKeys(c, derived[k], kvcmSorting, fRecordList, records, column)) return false;
        continue;
      }
      const TkvValueDef* def = defs[k];
      const TkvValueTypeMeta* type = def->ValueTypeClass();
      column.Rank.assign(static_cast<size_t>(records), 0);
      if (column.Text) {
        column.Texts.assign(static_cast<size_t>(records), nullptr);
      } else {
        column.Keys.assign(static_cast<size_t>(records), 0);
      }
      bool keyed = true;
      forEach([&](int ARecord) {
        const size_t r = static_cast<size_t>(ARecord);
        const Byte* buffer = storage->MainRecordData(ARecord);
        if (!buffer || def->IsNull(buffer)) return true;
        if (column.Text) {
          const auto* text = static_cast<const String*>(def->Resolved(buffer));
          column.Texts[r] = text;
          column.Rank[r] = text ? 2 : 1;
          return true;
        }
        column.Rank[r] = 2;
        return keyed = type->OrderKey(def->ValueData(buffer), column.Keys[r]);
      });
      if (!keyed) return false;
    }
    listInRecordOrder();
    const std::vector<TkvSortKeyColumn>& columns = keys->Columns;
    std::sort(list.begin(), list.end(), [&columns](int a, int b) {
      for (const TkvSortKeyColumn& column : columns)
        if (const int result = CompareColumn(column, a, b)) return result < 0;
      return a < b;
    });
  }

  if (held) {
    if (before != kvNoEditingRecord) {
      list.push_back(editing);
    } else {
      list.insert(std::find(list.begin(), list.end(), after), editing);
    }
  }
  // The list given up is the room of the next sort's list.
  fRecordList.swap(list);
  fSortKeys = std::move(keys);
  return true;
}

bool TkvCustomDataControllerInfo::PrepareGroupKeys(int ALevels) {
  if (!fSortKeys || static_cast<int>(fSortKeys->ColumnOfField.size()) < ALevels) return false;
  if (fSortKeys->Columns.size() == 1 && !fSortKeys->ByPosition) return false;
  fSortKeys->GroupColumns.clear();
  fSortKeys->GroupColumnOfLevel.assign(static_cast<size_t>(ALevels), -1);
  for (int level = 0; level < ALevels; ++level) {
    TkvCustomDataField* field = fTotalSortingFieldList->Items(level).Field;
    if (fDataController->IsComparedByDerivedValue(field, kvcmGrouping)) {
      TkvSortKeyColumn column;
      if (!ReadDerivedKeys(fDataController, field, kvcmGrouping, fRecordList, fDataController->GetRecordCount(),
                           column))
        return false;
      fSortKeys->GroupColumnOfLevel[static_cast<size_t>(level)] = static_cast<int>(fSortKeys->GroupColumns.size());
      fSortKeys->GroupColumns.push_back(std::move(column));
    } else if (fDataController->IsComparedByDerivedValue(field, kvcmSorting)) {
      // Sorted by derived values, grouped by stored ones: no keys for that.
      return false;
    }
  }
  return true;
}

// Whether the records at two positions of the sorted list belong to one group
// of the level, by the keys of the sort.
bool TkvCustomDataControllerInfo::SameGroupByKeys(int APositionA, int APositionB, int ALevel) const {
  const TkvSortKeys& keys = *fSortKeys;
  const auto level = static_cast<size_t>(ALevel);
  const int a = fRecordList[static_cast<size_t>(APositionA)], b = fRecordList[static_cast<size_t>(APositionB)];
  if (level < keys.GroupColumnOfLevel.size() && keys.GroupColumnOfLevel[level] >= 0)
    return CompareColumn(keys.GroupColumns[static_cast<size_t>(keys.GroupColumnOfLevel[level])], a, b) == 0;
  const int column = keys.ColumnOfField[level];
  if (column < 0) return true;
  if (keys.ByPosition) return keys.Positions.Same(APositionA, APositionB);
  return CompareColumn(keys.Columns[static_cast<size_t>(column)], a, b) == 0;
}

void TkvCustomDataControllerInfo::BuildGroups() {
  fGroups->ClearGroups();
  for (int i = 0; i < fGroupingFieldList->Count(); ++i) fGroups->AddLevelField(fGroupingFieldList->Items(i).Field);
  const int levels = fGroups->LevelCount();
  const int count = RecordListCount();
  if (count == 0 || levels == 0) return;
  std::vector<int> open(static_cast<size_t>(levels));
  std::vector<int> firstPosition(static_cast<size_t>(levels));
  int top = 0;
  auto openGroup = [&](int level, int position) {
    TkvDataGroupInfo info;
    info.RowIndex = top;
    info.Level = level;
    info.First = level < levels - 1 ? fGroups->Count() + 1 : position;
    open[static_cast<size_t>(level)] = fGroups->AddGroupInfo(info);
    firstPosition[static_cast<size_t>(level)] = position;
  };
  auto closeGroups = [&](int fromLevel, int lastPosition) {
    for (int k = levels - 1; k >= fromLevel; --k)
      fGroups->Items(open[static_cast<size_t>(k)]).Last = k == levels - 1 ? lastPosition : fGroups->Count() - 1;
  };
  // The keys of the sort tell the groups apart, unless an edited record must
  // be compared through its saved copy or beside its neighbour.
  const TkvCustomDataProvider* provider = fDataController->Provider();
  PrepareCompareModes();
  try {
    const bool byKeys = provider->SavedRecordIndex() >= 0 && provider->RecordBefore() == kvNoEditingRecord &&
                        provider->RecordAfter() == kvNoEditingRecord && PrepareGroupKeys(levels);
    if (byKeys && levels == 1 && fSortKeys->ByPosition && fSortKeys->ColumnOfField[0] == 0 &&
        fSortKeys->GroupColumnOfLevel[0] < 0) {
      // One level on the sorted keys of one field: a group for each run of
      // equal keys, in one pass.
      for (int p = 0; p < count; ++top) {
        openGroup(0, p);
        p = fSortKeys->Positions.RunEnd(p, count);
        closeGroups(0, p - 1);
      }
      ResetCompareModes();
      return;
    }
    auto sameGroup = [&](int level, int p) {
      const int first = firstPosition[static_cast<size_t>(level)];
      if (byKeys) return SameGroupByKeys(first, p, level);
      return CompareGroupLevel(fRecordList[static_cast<size_t>(first)], fRecordList[static_cast<size_t>(p)], level) ==
             0;
    };
    for (int level = 0; level < levels; ++level) openGroup(level, 0);
    for (int p = 1; p < count; ++p) {
      int level = 0;
      while (level < levels && sameGroup(level, p)) ++level;
      if (level == levels) continue;
      if (level == 0) ++top;
      closeGroups(level, p - 1);
      for (int k = level; k < levels; ++k) openGroup(k, p);
    }
    closeGroups(0, count - 1);
  } catch (...) {
    ResetCompareModes();
    throw;
  }
  ResetCompareModes();
}
