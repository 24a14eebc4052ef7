// TStrings and TStringList: string lists with objects, name=value lines, delimited
// text, sorting with the locale's collation and change notification.
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

IMPLEMENT_CLASS(TStrings)
IMPLEMENT_CLASS(TStringList)

namespace {

bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

// Merge sort over indices: stable, and safe with any compare result.
void MergeSort(std::vector<int>& idx, std::vector<int>& tmp, size_t lo, size_t hi,
               const std::function<int(int, int)>& compare) {
  if (hi - lo < 2) return;
  size_t mid = lo + (hi - lo) / 2;
  MergeSort(idx, tmp, lo, mid, compare);
  MergeSort(idx, tmp, mid, hi, compare);
  size_t i = lo, j = mid, k = lo;
  while (i < mid && j < hi) tmp[k++] = compare(idx[i], idx[j]) > 0 ? idx[j++] : idx[i++];
  while (i < mid) tmp[k++] = idx[i++];
  while (j < hi) tmp[k++] = idx[j++];
  std::copy(tmp.begin() + static_cast<std::ptrdiff_t>(lo), tmp.begin() + static_cast<std::ptrdiff_t>(hi),
            idx.begin() + static_cast<std::ptrdiff_t>(lo));
}

}  // namespace

// ---------------------------------------------------------------------------
// TStrings
// ---------------------------------------------------------------------------

void TStrings::Error(const char* message, Int64 data) {
  throw EStringListError(String(message) + " (" + std::to_string(data) + ")");
}

int TStrings::Add(const String& S) {
  int index = GetCount();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  BeginUpdate();
  try {
    int n = Strings->GetCount();
    for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TStrings*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    AddStrings(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  if (fUpdateCount == 0) SetUpdateState(true);
  ++fUpdateCount;
}

void TStrings::EndUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  try {
    String s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::IndexOf(const String& S) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    String s = Get(i);
    size_t p = s.find(fNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    String s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings) return false;
  int n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TStrings::SaveToFile(const String& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TStrings::LoadFromStream(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  String text;
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    text.resize(static_cast<size_t>(Stream->Read(text.data(), size)));
  }
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  SetText(text);
}

void TStrings::SaveToStream(TStream* Stream) const {
  String text = Text();
  Stream->WriteBuffer(text.data(), static_cast<Int64>(text.size()));
}

String TStrings::Names(int Index) const {
  String s = Get(Index);
  size_t p = s.find(fNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  String line = Name + fNameValueSeparator + Value;
  if (i < 0)
    Add(line);
  else
    Put(i, line);
}

String TStrings::ValueFromIndex(int Index) const {
  String s = Get(Index);
  size_t p = s.find(fNameValueSeparator);
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (Value.empty()) {
    Delete(Index);
    return;
  }
  Put(Index, Names(Index) + fNameValueSeparator + Value);
}

String TStrings::Text() const {
  String result;
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    result += Get(i);
    result += "\r\n";
  }
  return result;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t start = 0;
    while (start < Value.size()) {
      size_t end = Value.find_first_of("\r\n", start);
      if (end == String::npos) {
        Add(Value.substr(start));
        break;
      }
      Add(Value.substr(start, end - start));
      start = end + (Value[end] == '\r' && end + 1 < Value.size() && Value[end + 1] == '\n' ? 2 : 1);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::Delimited(char delimiter, char quote) const {
  int n = GetCount();
  if (n == 1 && Get(0).empty()) return String(2, quote);
  String result;
  for (int i = 0; i < n; ++i) {
    String s = Get(i);
    bool needsQuotes = std::any_of(s.begin(), s.end(), [&](char c) {
      return static_cast<unsigned char>(c) <= ' ' || c == delimiter || c == quote;
    });
    if (i > 0) result += delimiter;
    result += needsQuotes ? AnsiQuotedStr(s, quote) : s;
  }
  return result;
}

// Blanks separate items as the delimiter does; a quoted item keeps its blanks,
// delimiters and doubled quotes.
void TStrings::SetDelimited(const String& value, char delimiter, char quote) {
  BeginUpdate();
  try {
    Clear();
    size_t p = 0;
    const size_t n = value.size();
    auto skipBlanks = [&] {
      while (p < n && IsBlank(value[p])) ++p;
    };
    skipBlanks();
    while (p < n) {
      String item;
      if (value[p] == quote) {
        ++p;
        while (p < n) {
          if (value[p] == quote) {
            if (p + 1 < n && value[p + 1] == quote) {
              item += quote;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          item += value[p++];
        }
      } else {
        size_t start = p;
        while (p < n && static_cast<unsigned char>(value[p]) > ' ' && value[p] != delimiter) ++p;
        item = value.substr(start, p - start);
      }
      Add(item);
      skipBlanks();
      if (p < n && value[p] == delimiter) {
        if (p + 1 == n) Add(String());
        ++p;
        skipBlanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::CommaText() const { return Delimited(',', '"'); }

void TStrings::SetCommaText(const String& Value) { SetDelimited(Value, ',', '"'); }

String TStrings::DelimitedText() const { return Delimited(fDelimiter, fQuoteChar); }

void TStrings::SetDelimitedText(const String& Value) { SetDelimited(Value, fDelimiter, fQuoteChar); }

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::Put(int Index, const String& S) {
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

void TStrings::PutObject(int, TObject*) {}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

// ---------------------------------------------------------------------------
// TStringList
// ---------------------------------------------------------------------------

TStringList::~TStringList() = default;

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds", Index);
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index = GetCount();
  if (fSorted && Find(S, index)) {
    if (fDuplicates == dupIgnore) return index;
    if (fDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Clear() {
  if (fList.empty()) return;
  Changing();
  fList.clear();
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  fList.erase(fList.begin() + Index);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(fList[static_cast<size_t>(Index1)], fList[static_cast<size_t>(Index2)]);
  Changed();
}

bool TStringList::Find(const String& S, int& Index) const {
  int lo = 0;
  int hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareStrings(fList[static_cast<size_t>(mid)].string, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  Index = lo;
  return found;
}

int TStringList::IndexOf(const String& S) const {
  if (!fSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (fSorted) throw EStringListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds", Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  fList.insert(fList.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::SortBy(const TStringListSortCompare& Compare) {
  if (GetCount() < 2) return;
  Changing();
  std::vector<int> idx(fList.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  std::vector<int> tmp(idx.size());
  MergeSort(idx, tmp, 0, idx.size(), [&](int a, int b) { return Compare(this, a, b); });
  std::vector<Item> sorted;
  sorted.reserve(fList.size());
  for (int i : idx) sorted.push_back(std::move(fList[static_cast<size_t>(i)]));
  fList = std::move(sorted);
  Changed();
}

void TStringList::Sort() {
  if (fSorted) return;
  SortBy([](TStringList* list, int a, int b) {
    return list->CompareStrings(list->fList[static_cast<size_t>(a)].string, list->fList[static_cast<size_t>(b)].string);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (!fSorted) SortBy(Compare);
}

void TStringList::SetSorted(bool Value) {
  if (fSorted == Value) return;
  if (Value) Sort();
  fSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (fCaseSensitive == Value) return;
  fCaseSensitive = Value;
  if (fSorted) {
    fSorted = false;
    Sort();
    fSorted = true;
  }
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && fOnChange) fOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && fOnChanging) fOnChanging(this);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return fList[static_cast<size_t>(Index)].string;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return fList[static_cast<size_t>(Index)].object;
}

void TStringList::Put(int Index, const String& S) {
  if (fSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  fList[static_cast<size_t>(Index)].string = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  fList[static_cast<size_t>(Index)].object = AObject;
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return fCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
