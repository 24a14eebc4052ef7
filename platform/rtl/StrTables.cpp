// The registry of string tables and the localiser every text read passes.
#include "platform/rtl/StrTables.h"

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {

// Tables by their first id. Units register from their first read, possibly on
// several threads, hence the lock; the texts themselves are constant.
std::mutex gTablesMutex;
std::map<int, std::span<const char* const>> gTables;
std::atomic<TStringLocalizer*> gLocalizer{nullptr};

Int64 EndOf(int first, std::span<const char* const> texts) { return Int64(first) + Int64(texts.size()); }

const char* FindText(int ident) {
  std::lock_guard<std::mutex> lock(gTablesMutex);
  auto it = gTables.upper_bound(ident);
  if (it == gTables.begin()) return nullptr;
  --it;
  if (ident >= EndOf(it->first, it->second)) return nullptr;
  return it->second[size_t(ident - it->first)];
}

}  // namespace

String TStringLocalizer::LocalizeStr(int, const String& Text) { return Text; }
String TStringLocalizer::LocalizeResString(TResStringRec*, const String& Text) { return Text; }

void RegisterStringTable(int FirstIdent, std::span<const char* const> Texts) {
  if (Texts.empty()) return;
  std::lock_guard<std::mutex> lock(gTablesMutex);
  auto next = gTables.lower_bound(FirstIdent);
  if (next != gTables.end() && next->first == FirstIdent && next->second.data() == Texts.data() &&
      next->second.size() == Texts.size())
    return;
  const bool overlapsNext = next != gTables.end() && next->first < EndOf(FirstIdent, Texts);
  const bool overlapsPrevious = next != gTables.begin() && EndOf(std::prev(next)->first, std::prev(next)->second) > FirstIdent;
  if (overlapsNext || overlapsPrevious)
    throw EListError("String table " + IntToStr(FirstIdent) + " overlaps another string table");
  gTables.emplace(FirstIdent, Texts);
}

String LoadStr(int Ident) {
  const char* text = FindText(Ident);
  String result = text ? text : "";
  if (TStringLocalizer* localizer = gLocalizer.load()) result = localizer->LocalizeStr(Ident, result);
  return result;
}

String LoadResString(TResStringRec* Rec) {
  if (!Rec) return String();
  String result = *Rec ? *Rec : "";
  if (TStringLocalizer* localizer = gLocalizer.load()) result = localizer->LocalizeResString(Rec, result);
  return result;
}

TStringLocalizer* SetStringLocalizer(TStringLocalizer* Localizer) { return gLocalizer.exchange(Localizer); }

TStringLocalizer* StringLocalizer() { return gLocalizer.load(); }
