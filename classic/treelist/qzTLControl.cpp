// The column-owning tree list layer: column management, the band, header and
// header-width lists behind the header queries, row compaction, sorted
// columns, best fit, the default layout, and saving and restoring the user's
// layout in an ini file.
#include <algorithm>
#include <functional>
#include <utility>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCustomqzTreeListControl)

TCustomqzTreeListControl::TCustomqzTreeListControl(TComponent* AOwner)
    : TCustomqzTreeList(AOwner), fBands(std::make_unique<TqzTreeListBands>(this)) {
  // Adding the first band must not run a layout on a half-made control.
  fBands->fControl = nullptr;
  fBands->Add();
  fBands->fControl = this;
}

TCustomqzTreeListControl::~TCustomqzTreeListControl() {
  BeginDestroy();
  for (TqzTreeListColumn* c : fColumns) c->fTreeList = nullptr;
  fColumns.clear();
  fSortedColumns.clear();
  ClearNodes();
}

// ---------------------------------------------------------------------------
// Published settings
// ---------------------------------------------------------------------------

void TCustomqzTreeListControl::SetBandMaxRowCount(int Value) {
  fBandMaxRowCount = std::max(1, Value);
  SetBandRowCount(fBandRowCountProp);
}

void TCustomqzTreeListControl::SetBands(const TqzTreeListBands* Value) {
  // Under the update lock the bands freed by the assignment leave the
  // columns' band indexes as they are.
  BeginUpdate();
  try {
    fBands->Assign(Value);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeListControl::SetBandRowCount(int Value) {
  Value = std::clamp(Value, 1, fBandMaxRowCount);
  if (fBandRowCountProp == Value) return;
  fBandRowCountProp = Value;
  UpdateHeaderPanelHeight();
}

void TCustomqzTreeListControl::SetDefaultLayout(bool Value) {
  if (fDefaultLayout == Value) return;
  if (Value) {
    fDefaultLayout = true;
    MakeDefaultLayout();
  } else {
    fDefaultLayout = false;
  }
}

void TCustomqzTreeListControl::SetHeaderMinRowCount(int Value) {
  Value = std::max(1, Value);
  if (fHeaderMinRowCount == Value) return;
  fHeaderMinRowCount = Value;
  BandsChanged();
}

void TCustomqzTreeListControl::SetHeaderPanelMaxRowCount(int Value) {
  fHeaderPanelMaxRowCount = std::max(1, Value);
  SetHeaderPanelRowCount(fHeaderPanelRowCountProp);
}

void TCustomqzTreeListControl::SetHeaderPanelRowCount(int Value) {
  Value = std::clamp(Value, 1, fHeaderPanelMaxRowCount);
  if (fHeaderPanelRowCountProp == Value) return;
  if (!fAutoRowCountChange) ResetAutoHeaderPanelHeight();
  fHeaderPanelRowCountProp = Value;
  if (Value > 1) fDefaultLayout = false;
  RefreshRowIndexes();
  BandsChanged();
}

void TCustomqzTreeListControl::ResetAutoHeaderPanelHeight() {
  SetOptionsEx(OptionsEx() - TqzTreeListOptionsEx{aoAutoHeaderPanelHeight});
}

void TCustomqzTreeListControl::UpdateHeaderPanelHeight() {
  if (!IsAutoHeaderPanelHeight()) {
    LayoutChanged();
    return;
  }
  BeginUpdate();
  UpdateHeaderPanelRowCount();
  EndUpdate();
}

void TCustomqzTreeListControl::UpdateHeaderPanelRowCount() {
  int highest = -1;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (IsHeaderVisible(c)) highest = std::max(highest, fColumns[static_cast<size_t>(c)]->fStoredRowIndex);
  if (highest < 0) return;
  fAutoRowCountChange = true;
  SetHeaderPanelRowCount(highest + 1);
  fAutoRowCountChange = false;
}

void TCustomqzTreeListControl::MakeDefaultLayout() {
  BeginUpdate();
  SetShowBands(false);
  SetHeaderPanelRowCount(1);
  while (fBands->Count() > 1) fBands->Delete(fBands->Count() - 1);
  if (fBands->Count() == 0) fBands->Add();
  fBands->GetItem(0)->SetVisible(true);
  for (TqzTreeListColumn* c : fColumns) c->fBandIndex = 0;
  fDefaultLayout = true;
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

TqzTreeListColumn* TCustomqzTreeListControl::GetColumn(int Index) const {
  return Index >= 0 && Index < GetColumnCount() ? fColumns[static_cast<size_t>(Index)] : nullptr;
}

TqzTreeListColumn* TCustomqzTreeListControl::ColumnAt(int Column) const { return GetColumn(Column); }

void TCustomqzTreeListControl::AddColumn(TqzTreeListColumn* Column) {
  fColumns.push_back(Column);
  Column->fTreeList = this;
  ColumnChanged(nullptr);
}

void TCustomqzTreeListControl::RemoveColumn(TqzTreeListColumn* Column) {
  Column->fTreeList = nullptr;
  auto it = std::find(fColumns.begin(), fColumns.end(), Column);
  if (it != fColumns.end()) fColumns.erase(it);
  auto s = std::find(fSortedColumns.begin(), fSortedColumns.end(), Column);
  if (s != fSortedColumns.end()) fSortedColumns.erase(s);
  if (!IsDestroying()) ColumnChanged(nullptr);
}

TqzTreeListColumn* TCustomqzTreeListControl::FindColumnByName(const String& Name) const {
  for (TqzTreeListColumn* c : fColumns)
    if (SameText(c->Name(), Name)) return c;
  return nullptr;
}

TqzTreeListColumn* TCustomqzTreeListControl::CreateColumnEx(TqzTreeListColumnClass ColumnClass,
                                                            TComponent* AOwner) {
  auto* column = dynamic_cast<TqzTreeListColumn*>(ColumnClass->Create(AOwner));
  if (!column) throw EInvalidqzTreeListOperation("Not a column class");
  for (int n = GetColumnCount() + 1;; ++n) {
    try {
      column->SetName(Name() + "Column" + IntToStr(n));
      break;
    } catch (const EComponentError&) {
    }
  }
  column->SetTreeList(this);
  return column;
}

TqzTreeListColumn* TCustomqzTreeListControl::GetVisibleColumn(int N) const {
  for (TqzTreeListColumn* c : fColumns)
    if (c->Visible() && N-- == 0) return c;
  return nullptr;
}

void TCustomqzTreeListControl::GetCellDisplayText(const TqzTreeListNode* Node, int Column, String& Text) {
  String stored;
  GetNodeString(Node, Column, stored);
  if (TqzTreeListColumn* c = GetColumn(Column))
    c->ConvertDisplayText(Node, stored, Text);
  else
    Text = stored;
}

void TCustomqzTreeListControl::RestoreDefaultWidths() {
  for (TqzTreeListColumn* c : fColumns) c->RestoreDefaultWidth();
}

void TCustomqzTreeListControl::ColumnChanged(TqzTreeListColumn* Column) {
  if (IsLoading()) return;
  if (Column) Column->RestoreDefaultWidth();
  if (fRowIndexLock == 0) RefreshRowIndexes();
  LayoutChanged();
}

void TCustomqzTreeListControl::AssignColumns(TCustomqzTreeListControl* Source) {
  BeginUpdate();
  try {
    TComponent* owner = fColumns.empty() ? this : fColumns.front()->Owner();
    if (!owner) owner = this;
    DestroyColumns();
    for (TqzTreeListColumn* src : Source->fColumns) {
      TqzTreeListColumn* c =
          CreateColumnEx(static_cast<TqzTreeListColumnClass>(static_cast<TClass>(src->ClassType())), owner);
      c->Assign(src);
      c->SetName(src->Name());
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeListControl::DestroyColumns() {
  while (!fColumns.empty()) {
    TqzTreeListColumn* c = fColumns.back();
    RemoveColumn(c);
    delete c;
  }
}

void TCustomqzTreeListControl::MoveNodeValues(TqzTreeListNode* Node, int OldIndex, int NewIndex) {
  if (auto* text = dynamic_cast<TqzTreeListTextNode*>(Node)) {
    TStringList* s = text->Strings();
    while (s->Count() <= std::max(OldIndex, NewIndex)) s->Add(String());
    const String value = s->Strings(OldIndex);
    TObject* object = s->Objects(OldIndex);
    if (OldIndex >= NewIndex) {
      s->InsertObject(NewIndex, value, object);
      s->Delete(OldIndex + 1);
    } else {
      if (NewIndex == s->Count() - 1)
        s->AddObject(value, object);
      else
        s->InsertObject(NewIndex + 1, value, object);
      s->Delete(OldIndex);
    }
  }
  for (int i = 0; i < Node->GetCount(); ++i) MoveNodeValues(Node->GetItem(i), OldIndex, NewIndex);
}

void TCustomqzTreeListControl::MoveColumnValues(int OldIndex, int NewIndex) {
  for (int i = 0; i < GetCount(); ++i) MoveNodeValues(GetItem(i), OldIndex, NewIndex);
  for (TqzTreeListNode* n : HiddenNodes()) MoveNodeValues(n, OldIndex, NewIndex);
}

// ---------------------------------------------------------------------------
// Row compaction and the header lists
// ---------------------------------------------------------------------------

void TCustomqzTreeListControl::RefreshRowIndexes() {
  ClearListNodes();
  const int rows = fHeaderPanelRowCountProp;
  for (TqzTreeListColumn* c : fColumns) c->fRowIndex = std::clamp(c->fRowIndex, 0, rows - 1);
  for (int v = 0; v < fBands->GetVisibleCount(); ++v) {
    const int band = fBands->GetAbsoluteIndex(v);
    for (int r = GetHeaderRowCount(v) - 1; r >= 0; --r) {
      bool used = false;
      for (TqzTreeListColumn* c : fColumns)
        if (c->fVisible && c->fBandIndex == band && c->fRowIndex == r) used = true;
      if (used) continue;
      for (TqzTreeListColumn* c : fColumns)
        if (c->fVisible && c->fBandIndex == band && c->fRowIndex > r) {
          --c->fRowIndex;
          c->fStoredRowIndex = std::max(0, c->fStoredRowIndex - 1);
        }
    }
  }
  std::vector<int> occupied(static_cast<size_t>(fBands->Count()));
  for (int b = 0; b < fBands->Count(); ++b)
    for (int r = 0; r <= rows; ++r)
      for (TqzTreeListColumn* c : fColumns)
        if (c->fVisible && c->fBandIndex == b && c->fRowIndex == r) {
          ++occupied[static_cast<size_t>(b)];
          break;
        }
  for (TqzTreeListColumn* c : fColumns) {
    if (c->fBandIndex < 0 || c->fBandIndex >= fBands->Count()) continue;
    const int count = occupied[static_cast<size_t>(c->fBandIndex)];
    if (c->fRowIndex >= count) c->fRowIndex = c->fStoredRowIndex = std::max(0, count - 1);
  }
  if (IsAutoHeaderPanelHeight() && !fAutoRowCountChange) UpdateHeaderPanelRowCount();
  if (!IsUpdateLocked()) MakeListNodes();
}

void TCustomqzTreeListControl::ClearListNodes() {
  fBandListsBuilt = false;
  fHeaderListBuilt = false;
  TCustomqzTreeList::ClearListNodes();
}

void TCustomqzTreeListControl::RebuildBandLists(bool Rebuild) {
  if (!Rebuild) return;
  fRebuildingBandLists = true;
  fBandListsBuilt = false;
  fHeaderListBuilt = false;
  fBandList.clear();
  fVisibleIndexList.assign(static_cast<size_t>(fBands->Count()), -1);
  for (int v = 0; v < fBands->GetVisibleCount(); ++v) {
    const int b = fBands->GetAbsoluteIndex(v);
    fBandList.push_back(b);
    fVisibleIndexList[static_cast<size_t>(b)] = v;
  }
  struct Entry {
    int band, row, column;
  };
  std::vector<Entry> entries;
  for (int c = 0; c < GetColumnCount(); ++c) {
    TqzTreeListColumn* col = fColumns[static_cast<size_t>(c)];
    if (!col->fVisible || col->fBandIndex < 0 || col->fBandIndex >= fBands->Count()) continue;
    if (!fBands->GetItem(col->fBandIndex)->Visible()) continue;
    entries.push_back({col->fBandIndex, col->RowIndex(), c});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.band != b.band) return a.band < b.band;
    if (a.row != b.row) return a.row < b.row;
    return a.column < b.column;
  });
  fHeaderList.clear();
  for (size_t i = 0; i < entries.size();) {
    const int band = entries[i].band;
    const size_t visible = static_cast<size_t>(fVisibleIndexList[static_cast<size_t>(band)]);
    while (fHeaderList.size() < visible) fHeaderList.emplace_back();
    fHeaderList.emplace_back();
    auto& rows = fHeaderList.back();
    while (i < entries.size() && entries[i].band == band) {
      const int row = entries[i].row;
      rows.emplace_back();
      while (i < entries.size() && entries[i].band == band && entries[i].row == row)
        rows.back().push_back(entries[i++].column);
    }
  }
  fRebuildingBandLists = false;
  fBandListsBuilt = true;
  fHeaderListBuilt = true;
  ClearHeaderCache();
}

void TCustomqzTreeListControl::RebuildHeaderBounds() {
  fRebuildingHeaderWidths = true;
  std::vector<int> widths(fColumns.size());
  for (int c = 0; c < GetColumnCount(); ++c)
    widths[static_cast<size_t>(c)] = IsHeaderVisible(c) ? ComputeHeaderWidth(c) : 0;
  fHeaderWidths.swap(widths);
  fRebuildingHeaderWidths = false;
}

int TCustomqzTreeListControl::GetHeaderRowCount(int VisibleBand) {
  if (fHeaderListBuilt && !fRebuildingBandLists)
    return VisibleBand >= 0 && VisibleBand < static_cast<int>(fHeaderList.size())
               ? static_cast<int>(fHeaderList[static_cast<size_t>(VisibleBand)].size())
               : 0;
  const int band = fBands->GetAbsoluteIndex(VisibleBand);
  if (band < 0) return 0;
  int rows = 0;
  for (int r = 0; r <= fHeaderPanelRowCountProp; ++r)
    for (TqzTreeListColumn* c : fColumns)
      if (c->fVisible && c->fBandIndex == band && c->RowIndex() == r) {
        ++rows;
        break;
      }
  return rows;
}

int TCustomqzTreeListControl::GetHeaderColCount(int VisibleBand, int Row) {
  if (VisibleBand < 0 || Row < 0) return 0;
  if (fHeaderListBuilt && !fRebuildingBandLists) {
    if (VisibleBand >= static_cast<int>(fHeaderList.size())) return 0;
    const auto& rows = fHeaderList[static_cast<size_t>(VisibleBand)];
    return Row < static_cast<int>(rows.size()) ? static_cast<int>(rows[static_cast<size_t>(Row)].size()) : 0;
  }
  const int band = fBands->GetAbsoluteIndex(VisibleBand);
  int n = 0;
  for (TqzTreeListColumn* c : fColumns)
    if (c->fVisible && c->fBandIndex == band && c->RowIndex() == Row) ++n;
  return n;
}

int TCustomqzTreeListControl::GetHeaderAbsoluteIndex(int VisibleBand, int Row, int Pos) {
  if (VisibleBand < 0 || Row < 0 || Pos < 0) return -1;
  if (fHeaderListBuilt && !fRebuildingBandLists) {
    if (VisibleBand >= static_cast<int>(fHeaderList.size())) return -1;
    const auto& rows = fHeaderList[static_cast<size_t>(VisibleBand)];
    if (Row >= static_cast<int>(rows.size())) return -1;
    const auto& cols = rows[static_cast<size_t>(Row)];
    return Pos < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(Pos)] : -1;
  }
  const int band = fBands->GetAbsoluteIndex(VisibleBand);
  for (int c = 0; c < GetColumnCount(); ++c) {
    TqzTreeListColumn* col = fColumns[static_cast<size_t>(c)];
    if (col->fVisible && col->fBandIndex == band && col->RowIndex() == Row && col->ColIndex() == Pos) return c;
  }
  return -1;
}

int TCustomqzTreeListControl::GetHeaderWidth(int Column) {
  if (!IsUpdateLocked() && fHeaderWidths.empty() && !fRebuildingHeaderWidths) RebuildHeaderBounds();
  if (fRebuildingHeaderWidths || Column < 0 || Column >= static_cast<int>(fHeaderWidths.size()))
    return ComputeHeaderWidth(Column);
  return fHeaderWidths[static_cast<size_t>(Column)];
}

// ---------------------------------------------------------------------------
// Answers to the query interface
// ---------------------------------------------------------------------------

TqzTreeListNode* TCustomqzTreeListControl::CreateNode() { return new TqzTreeListTextNode(this); }

namespace {

const TqzTreeListTextNode* AsText(const TqzTreeListNode* Node) {
  return dynamic_cast<const TqzTreeListTextNode*>(Node);
}
TqzTreeListTextNode* AsText(TqzTreeListNode* Node) { return dynamic_cast<TqzTreeListTextNode*>(Node); }

}  // namespace

int TCustomqzTreeListControl::GetImageIndex(const TqzTreeListNode* Node) {
  const auto* t = AsText(Node);
  return t ? t->ImageIndex : -1;
}
int TCustomqzTreeListControl::GetSelectedIndex(const TqzTreeListNode* Node) {
  const auto* t = AsText(Node);
  return t ? t->SelectedIndex : -1;
}
int TCustomqzTreeListControl::GetStateIndex(const TqzTreeListNode* Node) {
  const auto* t = AsText(Node);
  return t ? t->StateIndex : -1;
}
void TCustomqzTreeListControl::SetImageIndex(TqzTreeListNode* Node, int Value) {
  if (auto* t = AsText(Node)) t->ImageIndex = Value;
  InvalidateNode(Node, false);
}
void TCustomqzTreeListControl::SetSelectedIndex(TqzTreeListNode* Node, int Value) {
  if (auto* t = AsText(Node)) t->SelectedIndex = Value;
  InvalidateNode(Node, false);
}
void TCustomqzTreeListControl::SetStateIndex(TqzTreeListNode* Node, int Value) {
  if (auto* t = AsText(Node)) t->StateIndex = Value;
  InvalidateNode(Node, false);
}

void TCustomqzTreeListControl::GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) {
  const auto* t = AsText(Node);
  Text = t && Column >= 0 && Column < t->Strings()->Count() ? t->Strings()->Strings(Column) : String();
}

Variant TCustomqzTreeListControl::GetNodeVariant(const TqzTreeListNode* Node, int Column) {
  String s;
  GetNodeString(Node, Column, s);
  return Variant(s);
}

void TCustomqzTreeListControl::SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) {
  auto* t = AsText(Node);
  if (!t || Column < 0) return;
  while (t->Strings()->Count() <= Column) t->Strings()->Add(String());
  t->Strings()->SetStrings(Column, Text);
  InvalidateNode(Node, false);
}

void TCustomqzTreeListControl::SetNodeVariant(TqzTreeListNode* Node, int Column, const Variant& Value) {
  SetNodeString(Node, Column, VarToStr(Value));
}

TAlignment TCustomqzTreeListControl::GetBandAlignment(int Band) {
  return Band >= 0 && Band < fBands->Count() ? fBands->GetItem(Band)->Alignment() : taLeftJustify;
}

void TCustomqzTreeListControl::GetBandCaption(int Band, String& Text) {
  Text = Band >= 0 && Band < fBands->Count() ? fBands->GetItem(Band)->Caption() : String();
}

int TCustomqzTreeListControl::GetBandWidth(int Band) {
  return Band >= 0 && Band < fBands->Count() ? fBands->GetItem(Band)->Width() : 0;
}

TAlignment TCustomqzTreeListControl::GetVisibleBandAlignment(int VisibleBand) {
  TqzTreeListBand* b = this->VisibleBand(VisibleBand);
  return b ? b->Alignment() : taLeftJustify;
}

int TCustomqzTreeListControl::GetLeftFixedBandIndex() {
  TqzTreeListBand* b = VisibleBand(0);
  return b && b->Fixed() == bfLeft ? 0 : -1;
}

int TCustomqzTreeListControl::GetRightFixedBandIndex() {
  const int last = fBands->GetVisibleCount() - 1;
  TqzTreeListBand* b = VisibleBand(last);
  return b && b->Fixed() == bfRight ? last : -1;
}

int TCustomqzTreeListControl::GetVisibleBandMinWidth(int VisibleBand) {
  TqzTreeListBand* b = this->VisibleBand(VisibleBand);
  return b ? b->MinWidth() : 0;
}

int TCustomqzTreeListControl::GetVisibleBandWidth(int VisibleBand) {
  TqzTreeListBand* b = this->VisibleBand(VisibleBand);
  return b ? b->Width() : 0;
}

void TCustomqzTreeListControl::GetVisibleBandCaption(int VisibleBand, String& Text) {
  TqzTreeListBand* b = this->VisibleBand(VisibleBand);
  Text = b ? b->Caption() : String();
}

bool TCustomqzTreeListControl::IsBandOnlyOwnColumns(int VisibleBand) {
  TqzTreeListBand* b = this->VisibleBand(VisibleBand);
  return b && b->OnlyOwnColumns();
}

bool TCustomqzTreeListControl::CanBandSizing(int VisibleBand) {
  TqzTreeListBand* b = this->VisibleBand(VisibleBand);
  return b && b->Sizing();
}

TAlignment TCustomqzTreeListControl::GetHeaderAlignment(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->HeaderAlignment() : taLeftJustify;
}

int TCustomqzTreeListControl::GetHeaderBandIndex(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->BandIndex() : 0;
}

int TCustomqzTreeListControl::GetHeaderColIndex(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->ColIndex() : 0;
}

int TCustomqzTreeListControl::GetHeaderButtonState(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->DisableFilter() ? 0 : TCustomqzTreeList::GetHeaderButtonState(Column);
}

TBitmap* TCustomqzTreeListControl::GetHeaderGlyph(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->HeaderGlyph() : nullptr;
}

bool TCustomqzTreeListControl::HasHeaderGlyph(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->HasHeaderGlyph();
}

int TCustomqzTreeListControl::GetHeaderMaxLineCount(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->HeaderMaxLineCount() : 1;
}

int TCustomqzTreeListControl::GetHeaderMinWidth(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (!c) return 0;
  return c->Sizing() ? c->MinWidth() : c->Width();
}

int TCustomqzTreeListControl::GetHeaderRowIndex(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->RowIndex() : 0;
}

TqzTreeListColumnSort TCustomqzTreeListControl::GetHeaderSorted(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (!c) return csNone;
  TqzTreeListColumnSort sorted = c->Sorted();
  if (fOnColumnSorted) fOnColumnSorted(this, c, sorted);
  return sorted;
}

bool TCustomqzTreeListControl::GetHeaderTabStop(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->TabStop() : true;
}

void TCustomqzTreeListControl::GetHeaderCaption(int Column, String& Text) {
  TqzTreeListColumn* c = ColumnAt(Column);
  Text = c && !c->DisableCaption() ? c->Caption() : String();
}

void TCustomqzTreeListControl::GetCustomizeCaption(int Column, String& Text) {
  TqzTreeListColumn* c = ColumnAt(Column);
  Text = c ? c->Caption() : String();
}

int TCustomqzTreeListControl::GetHeaderDefaultWidth(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->Width() : 0;
}

bool TCustomqzTreeListControl::CanHeaderSizing(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->Sizing();
}

TColor TCustomqzTreeListControl::GetCellColor(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->Color() : TCustomqzTreeList::GetCellColor(Column);
}

TFont* TCustomqzTreeListControl::GetCellFont(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->Font() : TCustomqzTreeList::GetCellFont(Column);
}

bool TCustomqzTreeListControl::IsCellFontAssigned(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->IsAssigned(cavFont);
}

TAlignment TCustomqzTreeListControl::GetCellAlignment(const TqzTreeListNode*, int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? c->Alignment() : taLeftJustify;
}

void TCustomqzTreeListControl::GetCellText(const TqzTreeListNode* Node, int Column, String& Text) {
  GetNodeString(Node, Column, Text);
}

bool TCustomqzTreeListControl::IsMultiLineColumn(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->IsMultiLine();
}

int TCustomqzTreeListControl::GetCellLineHeight(TCanvas* ACanvas, int Column) {
  const int inherited = TCustomqzTreeList::GetCellLineHeight(ACanvas, Column);
  TqzTreeListColumn* c = ColumnAt(Column);
  return c ? std::max(inherited, c->GetMinCellHeight(ACanvas)) : inherited;
}

bool TCustomqzTreeListControl::IsExistFooterCell(int Column) {
  bool exist = false;
  if (fOnIsExistFooterCell) fOnIsExistFooterCell(this, ColumnAt(Column), exist);
  return exist;
}

bool TCustomqzTreeListControl::CalcRowLineHeight(TqzTreeListNode* Node, int Column, const String& Text, int Width,
                                                 int TextHeight, int MaxLines, int Flags, int& LineCount,
                                                 int& LineHeight) {
  TqzTreeListColumn* c = ColumnAt(Column);
  bool done = false;
  if (fOnCalcRowLineHeight)
    fOnCalcRowLineHeight(this, Node, c, Text, Width, TextHeight, MaxLines, (Flags & 2) != 0, (Flags & 1) != 0,
                        LineCount, LineHeight, done);
  if (done) return true;
  if (!c) return false;
  // The column answers for the measured node, as while it draws the cell.
  c->fIndexOverrideNode = Node;
  struct ResetNode {
    TqzTreeListColumn* c;
    ~ResetNode() { c->fIndexOverrideNode = nullptr; }
  } reset{c};
  TqzTreeListCellViewData cell;
  cell.Brush = Brush()->Handle();
  cell.Font = (IsCellFontAssigned(Column) ? GetCellFont(Column) : Font())->Handle();
  cell.Alignment = c->Alignment();
  cell.Text = Text;
  cell.MultiLine = true;
  cell.Node = Node;
  cell.SelectionColor = HighlightColor();
  cell.HotTracked = IsHotTrackedCell(Node, Column);
  cell.Rect = TRect(-2, -2, Width + 2, TextHeight + 2);
  TqzInplaceEditClass cls = c->GetEditorClass();
  TqzEditViewData* vd = c->GetViewData();
  c->PrepareViewData(vd, cell);
  TRect content = vd->Bounds;
  InflateRect(content, -2, -2);
  vd->MeasureOnly = true;
  vd->MeasuredLineCount = vd->MeasuredHeight = vd->MeasuredLineHeight = 0;
  HDC dc = GetDC(nullptr);
  bool measured = false;
  try {
    measured = cls->DrawContent(dc, content, false, vd);
  } catch (...) {
    vd->MeasureOnly = false;
    ReleaseDC(nullptr, dc);
    throw;
  }
  vd->MeasureOnly = false;
  ReleaseDC(nullptr, dc);
  if (measured && vd->MeasuredLineHeight > 0 && vd->MeasuredLineCount > 0) {
    LineCount = vd->MeasuredLineCount;
    LineHeight = vd->MeasuredHeight;
    if (MaxLines > 0 && LineCount > MaxLines) {
      LineCount = MaxLines;
      LineHeight = LineCount * vd->MeasuredLineHeight;
    }
    LineHeight += 3;
  } else {
    // Nothing to measure as text (an empty cell, an editor class that draws
    // no text): one line as tall as the editor class makes its editor.
    LineCount = 1;
    LineHeight = std::max(TextHeight + 3, static_cast<int>(cls->CalcEditHeight(vd)));
  }
  return true;
}

bool TCustomqzTreeListControl::HasCustomDrawCell(const TqzTreeListNode*, int Column) {
  if (fOnCustomDrawCell || fOnCustomDraw) return true;
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->HasCustomDrawCell();
}

void TCustomqzTreeListControl::DoCustomDrawCell(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                                                int Column, bool ASelected, bool AFocused, bool ANewItemRow,
                                                bool ALeftEdge, bool ARightEdge, HBRUSH& ABrush, String& AText,
                                                TColor& AColor, TFont* AFont, TAlignment& AAlignment, bool& ADone) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (fOnCustomDraw)
    fOnCustomDraw(this, ACanvas, ARect, ANode, c, ASelected, AFocused, ANewItemRow, ALeftEdge, ARightEdge, ABrush,
                 AText, AColor, AFont, AAlignment, ADone);
  if (!ADone && fOnCustomDrawCell)
    fOnCustomDrawCell(this, ACanvas, ARect, ANode, c, ASelected, AFocused, ANewItemRow, ALeftEdge, ARightEdge,
                     ABrush, AText, AColor, AFont, AAlignment, ADone);
  const bool hasValues = ANewItemRow ? NewItemRowHasValues() : !(ANode && IsGroupNode(ANode));
  if (!ADone && c && hasValues)
    c->DoCustomDrawCell(ACanvas, ARect, ANode, ASelected, AFocused, ANewItemRow, ALeftEdge, ARightEdge, ABrush,
                        AText, AColor, AFont, AAlignment, ADone);
}

void TCustomqzTreeListControl::DrawCellByEditor(HDC DC, const TRect& Rect, int Column, TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (!c) return;
  c->fIndexOverrideNode = Cell.Node;
  struct ResetNode {
    TqzTreeListColumn* c;
    ~ResetNode() { c->fIndexOverrideNode = nullptr; }
  } reset{c};
  TqzEditViewData* vd = c->GetViewData();
  try {
    c->PrepareViewData(vd, Cell);
  } catch (const Exception& e) {
    FillRect(DC, Rect, Cell.Brush);
    const TRect frame(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
    if (!frame.IsEmpty()) FrameRect(DC, frame, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!fCellPaintError && e.Message() != fReportedCellPaintError) {
      fReportedCellPaintError = e.Message();
      fCellPaintError = std::current_exception();
    }
    return;
  }
  TRect r = Rect;
  if (Cell.InvertSelect) {
    TRect line(r.Left, r.Top, r.Right, r.Top + 1);
    FillRect(DC, line, Cell.Brush);
    line = TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom);
    FillRect(DC, line, Cell.Brush);
    ++r.Top;
    --r.Bottom;
    if (Cell.LeftEdge) {
      line = TRect(r.Left, r.Top, r.Left + 1, r.Bottom);
      FillRect(DC, line, Cell.Brush);
      ++r.Left;
    }
    if (Cell.RightEdge) {
      line = TRect(r.Right - 1, r.Top, r.Right, r.Bottom);
      FillRect(DC, line, Cell.Brush);
      --r.Right;
    }
  }
  CalcEditRect(r, vd->Bounds);
  c->GetEditorClass()->Draw(DC, r, nullptr, vd);
}

void TCustomqzTreeListControl::Paint() {
  fCellPaintError = nullptr;
  TCustomqzTreeList::Paint();
  if (std::exception_ptr error = std::exchange(fCellPaintError, nullptr)) std::rethrow_exception(error);
}

bool TCustomqzTreeListControl::HasCustomDrawHeader(int Column) {
  if (fOnCustomDrawColumnHeader) return true;
  TqzTreeListColumn* c = ColumnAt(Column);
  return c && c->OnCustomDrawColumnHeader();
}

void TCustomqzTreeListControl::DoCustomDrawBand(int VisibleBand, TCanvas* ACanvas, const TRect& ARect, const TRect&,
                                                String& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                                                bool& ADone) {
  if (fOnCustomDrawBand)
    fOnCustomDrawBand(this, this->VisibleBand(VisibleBand), ACanvas, ARect, AText, AColor, AFont, AAlignment, ADone);
}

void TCustomqzTreeListControl::DoCustomDrawFooter(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                                                  int Column, int Level, String& AText, TColor& AColor, TFont* AFont,
                                                  TAlignment& AAlignment, bool& ADone) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (Level == -1) {
    if (fOnCustomDrawFooter) fOnCustomDrawFooter(this, ACanvas, ARect, ANode, c, AText, AColor, AFont, AAlignment, ADone);
  } else if (fOnCustomDrawFooterNode) {
    fOnCustomDrawFooterNode(this, ACanvas, ARect, ANode, c, Level, AText, AColor, AFont, AAlignment, ADone);
  }
}

void TCustomqzTreeListControl::DoCustomDrawHeader(int Column, TCanvas* ACanvas, const TRect& ARect, String& AText,
                                                  TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                                                  TqzTreeListColumnSort& ASorted, bool& ADone) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (fOnCustomDrawColumnHeader)
    fOnCustomDrawColumnHeader(this, c, ACanvas, ARect, AText, AColor, AFont, AAlignment, ASorted, ADone);
  if (!ADone && c && c->OnCustomDrawColumnHeader())
    c->OnCustomDrawColumnHeader()(this, c, ACanvas, ARect, AText, AColor, AFont, AAlignment, ASorted, ADone);
}

void TCustomqzTreeListControl::DoCustomDrawPreview(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                                                   bool ASelected, String& AText, TColor& AColor, TColor& ATextColor,
                                                   TFont* AFont, bool& ADone) {
  if (fOnCustomDrawPreview)
    fOnCustomDrawPreview(this, ACanvas, ARect, ANode, ASelected, AText, AColor, ATextColor, AFont, ADone);
  if (!ADone && fOnCustomDrawPreviewCell)
    fOnCustomDrawPreviewCell(this, ACanvas, ARect, ANode, ASelected, AText, AColor, ATextColor, AFont, ADone);
}

bool TCustomqzTreeListControl::CanHotTrackCell(const TTreeListHitData& Hit) {
  if (TCustomqzTreeList::CanHotTrackCell(Hit)) return true;
  TqzTreeListColumn* c = ColumnAt(Hit.Column);
  return c && c->NeedsHotTrack(Hit);
}

bool TCustomqzTreeListControl::IsHeaderButtonHit(int X, int Y, int& Part, int Column) {
  if (!TCustomqzTreeList::IsHeaderButtonHit(X, Y, Part, Column)) return false;
  TqzTreeListColumn* c = ColumnAt(Column);
  return !c || c->CanShowFilterButton(X, Y, Part);
}

bool TCustomqzTreeListControl::IsCellButtonVisible(TPoint P, int VisibleColumn, bool WasFocused) {
  const bool host = TCustomqzTreeList::IsCellButtonVisible(P, VisibleColumn, WasFocused);
  if (!host) return false;
  TqzTreeListColumn* c = GetColumn(GetAbsoluteColumnIndex(VisibleColumn));
  return c ? c->IsEditButtonVisible(host) : host;
}

void TCustomqzTreeListControl::DoHotTrackNode(const TqzTreeListHotTrackInfo& Info, TCursor& ACursor) {
  if (Info.Node && Info.Column >= 0)
    if (TqzTreeListColumn* c = ColumnAt(Info.Column)) c->HotTrackNode(Info.Node, ACursor);
  TCustomqzTreeList::DoHotTrackNode(Info, ACursor);
}

void TCustomqzTreeListControl::ChangeBandWidth(int VisibleBand, int Width) {
  if (TqzTreeListBand* b = this->VisibleBand(VisibleBand)) b->SetWidth(Width);
}

void TCustomqzTreeListControl::ChangeHeaderWidth(int Column, int Width) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (!c || !c->Sizing()) return;
  c->fWidth = std::max(Width, c->MinWidth());
  c->MarkAssigned(cavWidth);
}

void TCustomqzTreeListControl::ScaleBandWidths(int Numerator, int Denominator) {
  BeginUpdate();
  for (int i = 0; i < fBands->Count(); ++i) {
    TqzTreeListBand* b = fBands->GetItem(i);
    if (!b->Visible() && b->Sizing()) b->SetWidth(MulDiv(b->Width(), Numerator, Denominator));
  }
  EndUpdate();
}

void TCustomqzTreeListControl::ScaleHeaderWidths(int VisibleBand, int Numerator, int Denominator) {
  const int band = fBands->GetAbsoluteIndex(VisibleBand);
  BeginUpdate();
  for (TqzTreeListColumn* c : fColumns)
    if (c->BandIndex() == band && !c->Visible() && c->Sizing()) c->SetWidth(MulDiv(c->Width(), Numerator, Denominator));
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

void TCustomqzTreeListControl::DoColumnClick(int Column) { DoColumnClick(Column, ClearSortClick()); }

void TCustomqzTreeListControl::HeaderBestFit(int Column) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (!c) return;
  ApplyBestFit(c);
  DoChangedColumnsWidth();
}

void TCustomqzTreeListControl::BandBestFit(int VisibleBand) {
  if (VisibleBand < 0 || VisibleBand >= GetVisibleBandCount()) return;
  for (int row = 0; row < GetHeaderRowCount(VisibleBand); ++row)
    for (int pos = 0; pos < GetHeaderColCount(VisibleBand, row); ++pos)
      ApplyBestFit(ColumnAt(GetHeaderAbsoluteIndex(VisibleBand, row, pos)));
  DoChangedColumnsWidth();
}

void TCustomqzTreeListControl::DoChangedColumnsWidth() {
  if (fOnChangedColumnsWidth) fOnChangedColumnsWidth(this);
}

void TCustomqzTreeListControl::DoColumnClick(int Column, bool ClearSort) {
  TqzTreeListColumn* c = ColumnAt(Column);
  if (!c) return;
  if (fOnColumnClick) fOnColumnClick(this, c);
  if (IsAutoSort()) ToggleColumnSort(c, ClearSort);
}

bool TCustomqzTreeListControl::DoColumnSorting(TqzTreeListColumn* Column) {
  bool allow = true;
  if (fOnColumnSorting) fOnColumnSorting(this, Column, allow);
  return allow;
}

void TCustomqzTreeListControl::ToggleColumnSort(TqzTreeListColumn* Column, bool ClearSort) {
  if (!DoColumnSorting(Column)) return;
  if (ClearSort)
    Column->SetSorted(csNone);
  else
    Column->SetSorted(Column->Sorted() == csUp ? csDown : csUp);
}

void TCustomqzTreeListControl::AddSortedColumn(TqzTreeListColumn* Column) {
  if (!Column || Column->Sorted() == csNone) return;
  if (std::find(fSortedColumns.begin(), fSortedColumns.end(), Column) == fSortedColumns.end())
    fSortedColumns.push_back(Column);
}

void TCustomqzTreeListControl::RemoveSortedColumn(TqzTreeListColumn* Column) {
  auto it = std::find(fSortedColumns.begin(), fSortedColumns.end(), Column);
  if (it != fSortedColumns.end()) fSortedColumns.erase(it);
}

void TCustomqzTreeListControl::ColumnSortChanged(TqzTreeListColumn* Column) {
  if (Column->Sorted() != csNone) AddSortedColumn(Column);
}

void TCustomqzTreeListControl::UnlockSorting() {
  if (fSortingLock > 0 && --fSortingLock == 0) RefreshSorting();
}

void TCustomqzTreeListControl::RestoreSortedColumns() {
  for (TqzTreeListColumn* c : fColumns) AddSortedColumn(c);
  std::stable_sort(fSortedColumns.begin(), fSortedColumns.end(),
                   [](const TqzTreeListColumn* a, const TqzTreeListColumn* b) { return CompareSortOrder(a, b) < 0; });
}

TqzTreeListColumn* TCustomqzTreeListControl::GetSortedColumn(int Position) const {
  return Position >= 0 && Position < GetSortedColumnsCount() ? fSortedColumns[static_cast<size_t>(Position)]
                                                              : nullptr;
}

bool TCustomqzTreeListControl::IsSortedDescending(int Position) {
  TqzTreeListColumn* c = GetSortedColumn(Position);
  return c && c->Sorted() == csDown;
}

int TCustomqzTreeListControl::GetSortedColumnIndex(int Position) {
  TqzTreeListColumn* c = GetSortedColumn(Position);
  return c ? c->GetIndex() : -1;
}

int CompareSortOrder(const TqzTreeListColumn* A, const TqzTreeListColumn* B) {
  return A->SortedOrder() < B->SortedOrder() ? -1 : (A->SortedOrder() > B->SortedOrder() ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Best fit and edit rectangle
// ---------------------------------------------------------------------------

void TCustomqzTreeListControl::CalcEditRect(const TRect& CellRect, TRect& EditRect) {
  EditRect = CellRect;
  InflateRect(EditRect, 2, 2);
}

void TCustomqzTreeListControl::ApplyBestFit(TqzTreeListColumn* Column) {
  if (!Column) {
    BeginUpdate();
    try {
      for (TqzTreeListColumn* c : fColumns) ApplyBestFit(c);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(Font());
  const int margin = canvas.TextWidth("0") / 2 + 1;
  const int index = Column->GetIndex();
  const bool first = IsHeaderVisible(index) && GetVisibleBandIndex(Column->BandIndex()) == 0 &&
                     Column->ColIndex() == 0;
  canvas.SetFont(IsCellFontAssigned(index) ? Column->Font() : Font());
  int widest = 0;
  std::function<void(TqzTreeListNode*)> measure = [&](TqzTreeListNode* n) {
    for (int i = 0; i < n->GetCount(); ++i) measure(n->GetItem(i));
    if (IsGroupNode(n)) return;
    int w = Column->GetCellTextWidth(&canvas, n);
    if (first) {
      w += (n->GetLevel() + (ShowRoot() && PaintStyle() == psStandard ? 1 : 0)) * LevelIndent() - GetGroupIndent();
      if (StateImages() && GetStateIndex(n) != -1) w += StateImages()->Width();
      if (Images() && (GetImageIndex(n) != -1 || GetSelectedIndex(n) != -1)) w += Images()->Width();
    }
    widest = std::max(widest, w);
  };
  for (int i = 0; i < GetCount(); ++i) measure(GetItem(i));
  canvas.SetFont(HeaderFont());
  widest = std::max(widest, canvas.TextWidth(Column->Caption()) + (Column->DisableFilter() ? 0 : 15));
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  if (Column->Sizing()) Column->SetWidth(widest + 2 * margin);
}

// ---------------------------------------------------------------------------
// Streaming and messages
// ---------------------------------------------------------------------------

void TCustomqzTreeListControl::Loaded() {
  TCustomqzTreeList::Loaded();
  RefreshRowIndexes();
  RestoreSortedColumns();
  LoadStoredLayout();
}

void TCustomqzTreeListControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TqzTreeListColumn* c : fColumns)
    if (c->Owner() == Root) Proc(c);
}

void TCustomqzTreeListControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* c = dynamic_cast<TqzTreeListColumn*>(Child)) c->SetIndex(Order);
}

void TCustomqzTreeListControl::SetParent(TWinControl* AParent) {
  TCustomqzTreeList::SetParent(AParent);
  if (TCustomForm* form = AParent ? GetParentForm(this) : nullptr) fParentFormName = form->Name();
}

void TCustomqzTreeListControl::FontChanged() {
  TCustomqzTreeList::FontChanged();
  BeginUpdate();
  for (TqzTreeListColumn* c : fColumns) c->RefreshDefaultFont();
  EndUpdate();
}
