// Saving and restoring the user's layout of a column-owning tree list (row
// counts, bands, columns, sort order) in the sections of an ini file.
#include <algorithm>
#include <memory>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Widths and heights outside this range in a stored layout are damage, not
// a user's choice; such values leave the current setting alone.
constexpr int kMaxStoredSize = 32767;

String NormalisePath(String Path) {
  if (!Path.empty() && Path.front() != '\\') Path.insert(Path.begin(), '\\');
  while (!Path.empty() && Path.back() == '\\') Path.pop_back();
  return Path;
}

String BandSection(const String& Path, int Index) { return Path + "\\Band\\Band" + IntToStr(Index); }
String ColumnSection(const String& Path, const TqzTreeListColumn* Column) {
  return Path + "\\Columns\\" + Column->Name();
}

// Erases the layout's own section and the sections below it; a section whose
// name merely begins with the same text ("Grid10" beside "Grid1") is another
// layout's.
void EraseLayoutSections(TqzRegIniWrapper* Storage, const String& Path) {
  if (!dynamic_cast<TCustomIniFile*>(Storage->RegIniObject())) return;  // registry keys are overwritten
  TStringList sections;
  Storage->ReadSections(&sections);
  const String below = Path + "\\";
  for (int i = 0; i < sections.Count(); ++i) {
    const String& s = sections.Strings(i);
    if (SameText(s, Path) || (s.size() > below.size() && SameText(s.substr(0, below.size()), below)))
      Storage->EraseSection(s);
  }
}

int ReadRanged(TqzRegIniWrapper* Storage, const String& Section, const String& Name, int Current, int Low, int High) {
  const int value = Storage->ReadInteger(Section, Name, Current);
  return value >= Low && value <= High ? value : Current;
}

template <class T>
void SortByStoredIndex(std::vector<std::pair<int, T*>>& Items) {
  std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

void TCustomqzTreeListControl::SaveControlLayout(TqzRegIniWrapper* Storage, const String& Key) {
  Storage->WriteBool(Key, "ShowGrid", ShowGrid());
  Storage->WriteBool(Key, "ShowPreviewGrid", ShowPreviewGrid());
  Storage->WriteInteger(Key, "BandRowCount", fBandRowCountProp);
  Storage->WriteInteger(Key, "DefaultRowHeight", DefaultRowHeight());
  Storage->WriteInteger(Key, "HeaderPanelRowCount", IsAutoHeaderPanelHeight() ? -1 : fHeaderPanelRowCountProp);
  for (int i = 0; i < fBands->Count(); ++i) {
    const String section = BandSection(Key, i);
    TqzTreeListBand* b = fBands->GetItem(i);
    Storage->WriteInteger(section, "ID", b->ID());
    Storage->WriteBool(section, "Visible", b->Visible());
    Storage->WriteInteger(section, "Index", b->Index());
    Storage->WriteInteger(section, "Width", b->Width());
  }
}

void TCustomqzTreeListControl::SaveColumnLayout(TqzRegIniWrapper* Storage, const String& Key,
                                                TqzTreeListColumn* Column) {
  Storage->WriteInteger(Key, "BandIndex", Column->BandIndex());
  Storage->WriteInteger(Key, "RowIndex", Column->RowIndex());
  Storage->WriteInteger(Key, "ColIndex", Column->ColIndex());
  Storage->WriteBool(Key, "Visible", Column->Visible());
  Storage->WriteInteger(Key, "Index", Column->GetIndex());
  Storage->WriteInteger(Key, "Width", Column->Width());
  Storage->WriteInteger(Key, "Sorted", static_cast<int>(Column->Sorted()));
  Storage->WriteInteger(Key, "SortedOrder", Column->GetSortedPosition());
  Storage->WriteInteger(Key, "StoredRowIndex", Column->StoredRowIndex());
}

void TCustomqzTreeListControl::SaveLayout(TqzRegIniWrapper* Storage, const String& Path) {
  const String key = NormalisePath(Path);
  EraseLayoutSections(Storage, key);
  SaveControlLayout(Storage, key);
  for (TqzTreeListColumn* c : fColumns) SaveColumnLayout(Storage, ColumnSection(key, c), c);
}

void TCustomqzTreeListControl::BeginLoadLayout(TqzRegIniWrapper*) {
  BeginUpdate();
  if (HasOptionEx(aoMultiSort)) LockSorting();
}

void TCustomqzTreeListControl::EndLoadLayout(TqzRegIniWrapper*) {
  if (HasOptionEx(aoMultiSort)) UnlockSorting();
  EndUpdate();
}

void TCustomqzTreeListControl::LoadControlLayout(TqzRegIniWrapper* Storage, const String& Key) {
  SetShowGrid(Storage->ReadBool(Key, "ShowGrid", ShowGrid()));
  SetShowPreviewGrid(Storage->ReadBool(Key, "ShowPreviewGrid", ShowPreviewGrid()));
  SetBandRowCount(Storage->ReadInteger(Key, "BandRowCount", fBandRowCountProp));
  const int height = ReadRanged(Storage, Key, "DefaultRowHeight", DefaultRowHeight(), 0, kMaxStoredSize);
  if (height != DefaultRowHeight()) SetDefaultRowHeight(height);
  const int current = IsAutoHeaderPanelHeight() ? -1 : fHeaderPanelRowCountProp;
  const int rows = ReadRanged(Storage, Key, "HeaderPanelRowCount", current, -1, kMaxStoredSize);
  if (rows != -1) {
    ResetAutoHeaderPanelHeight();
    SetHeaderPanelRowCount(rows);
  }
}

void TCustomqzTreeListControl::LoadColumnLayout(TqzRegIniWrapper* Storage, const String& Key,
                                                TqzTreeListColumn* Column) {
  Column->SetVisible(Storage->ReadBool(Key, "Visible", Column->Visible()));
  Column->SetWidth(ReadRanged(Storage, Key, "Width", Column->Width(), 0, kMaxStoredSize));
  Column->SetSorted(static_cast<TqzTreeListColumnSort>(
      ReadRanged(Storage, Key, "Sorted", static_cast<int>(Column->Sorted()), csNone, csUp)));
  Column->SetSortedOrder(ReadRanged(Storage, Key, "SortedOrder", -1, -1, kMaxStoredSize));
}

void TCustomqzTreeListControl::LoadLayout(TqzRegIniWrapper* Storage, const String& Path) {
  const String key = NormalisePath(Path);
  BeginLoadLayout(Storage);
  bool rowLock = false;
  try {
    LoadControlLayout(Storage, key);

    std::vector<std::pair<int, TqzTreeListBand*>> bands;
    for (int i = 0; i < fBands->Count(); ++i) {
      const String section = BandSection(key, i);
      const int id = Storage->ReadInteger(section, "ID", -1);
      auto* band = id != -1 ? static_cast<TqzTreeListBand*>(fBands->FindItemID(id)) : nullptr;
      if (!band) continue;
      band->SetVisible(Storage->ReadBool(section, "Visible", band->Visible()));
      band->SetWidth(ReadRanged(Storage, section, "Width", band->Width(), 0, kMaxStoredSize));
      bands.emplace_back(ReadRanged(Storage, section, "Index", band->Index(), 0, kMaxStoredSize), band);
    }
    SortByStoredIndex(bands);
    for (size_t k = 0; k < bands.size(); ++k) bands[k].second->SetIndex(static_cast<int>(k));

    std::vector<std::pair<int, TqzTreeListColumn*>> columns;
    for (TqzTreeListColumn* c : std::vector<TqzTreeListColumn*>(fColumns)) {
      const String section = ColumnSection(key, c);
      LoadColumnLayout(Storage, section, c);
      columns.emplace_back(ReadRanged(Storage, section, "Index", c->GetIndex(), 0, kMaxStoredSize), c);
    }
    SortByStoredIndex(columns);
    for (size_t k = 0; k < columns.size(); ++k) columns[k].second->SetIndex(static_cast<int>(k));

    ++fRowIndexLock;
    rowLock = true;
    for (TqzTreeListColumn* c : fColumns) {
      const String section = ColumnSection(key, c);
      c->SetBandIndex(ReadRanged(Storage, section, "BandIndex", c->BandIndex(), -1, fBands->Count() - 1));
      c->SetRowIndex(ReadRanged(Storage, section, "RowIndex", c->RowIndex(), 0, fHeaderPanelMaxRowCount - 1));
      c->SetStoredRowIndex(
          ReadRanged(Storage, section, "StoredRowIndex", c->StoredRowIndex(), 0, fHeaderPanelMaxRowCount - 1));
    }
    --fRowIndexLock;
    rowLock = false;
    ColumnChanged(nullptr);
    if (HasOptionEx(aoMultiSort)) RestoreSortedColumns();
  } catch (...) {
    if (rowLock) --fRowIndexLock;
    EndLoadLayout(Storage);
    throw;
  }
  EndLoadLayout(Storage);
}

String TCustomqzTreeListControl::LayoutSectionPath() const {
  if (!fIniSectionName.empty()) return fIniSectionName;
  return fParentFormName + "_" + Name();
}

void TCustomqzTreeListControl::LoadFromIniFile(const String& FileName) {
  String path = fIniSectionName;
  if (path.empty()) {
    TCustomForm* form = Parent() ? GetParentForm(this) : nullptr;
    path = (form ? form->Name() : String()) + "_" + Name();
  }
  TMemIniFile ini(FileName);
  TqzRegIniWrapper wrapper;
  wrapper.SetRegIniObject(&ini);
  LoadLayout(&wrapper, path);
}

void TCustomqzTreeListControl::SaveToIniFile(const String& FileName) {
  TMemIniFile ini(FileName);
  TqzRegIniWrapper wrapper;
  wrapper.SetRegIniObject(&ini);
  SaveLayout(&wrapper, LayoutSectionPath());
  ini.UpdateFile();
}

void TCustomqzTreeListControl::LoadFromRegistry(const String& Path) {
  TRegIniFile reg("");
  if (!reg.KeyExists(NormalisePath(Path))) return;
  TqzRegIniWrapper wrapper;
  wrapper.SetRegIniObject(&reg);
  LoadLayout(&wrapper, Path);
}

void TCustomqzTreeListControl::SaveToRegistry(const String& Path) {
  TRegIniFile reg("");
  TqzRegIniWrapper wrapper;
  wrapper.SetRegIniObject(&reg);
  SaveLayout(&wrapper, Path);
}

void TCustomqzTreeListControl::LoadStoredLayout() {
  if (fStoredLayoutLoaded) return;
  fStoredLayoutLoaded = true;
  if (HasOption(aoStoreToRegistry) && !fRegistryPath.empty()) LoadFromRegistry(fRegistryPath);
  if (HasOption(aoStoreToIniFile) && !fIniFileName.empty()) LoadFromIniFile(fIniFileName);
}

void TCustomqzTreeListControl::SaveStoredLayout() {
  if (fStoredLayoutSaved) return;
  fStoredLayoutSaved = true;
  if (HasOption(aoStoreToRegistry) && !fRegistryPath.empty()) SaveToRegistry(fRegistryPath);
  if (HasOption(aoStoreToIniFile) && !fIniFileName.empty()) SaveToIniFile(fIniFileName);
}
