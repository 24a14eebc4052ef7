#include "classic/dbgrid/qzDBCtrl.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "classic/editors/qzUtils.h"
#include "platform/db/DBConsts.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzDBTreeListNode)
IMPLEMENT_CLASS(TqzDBTreeListColumn)
IMPLEMENT_CLASS(TCustomqzDBTreeListControl)
IMPLEMENT_CLASS(TqzDBTreeListCheckColumn)
IMPLEMENT_CLASS(TqzDBTreeListGraphicColumn)
IMPLEMENT_CLASS(TqzDBTreeListImageColumn)
IMPLEMENT_CLASS(TqzDBTreeListWrapperColumn)
IMPLEMENT_CLASS(TqzDBTreeListMemoColumn)

namespace {

const TqzDBTreeListNode* AsRecord(const TqzTreeListNode* Node) { return dynamic_cast<const TqzDBTreeListNode*>(Node); }
TqzDBTreeListNode* AsRecord(TqzTreeListNode* Node) { return dynamic_cast<TqzDBTreeListNode*>(Node); }

String BookmarkKey(const TBookmark& Bookmark) {
  return String(reinterpret_cast<const char*>(Bookmark.data()), Bookmark.size());
}

// Text of a field for a cell: the display text, empty for null.
String CellTextOf(TField* Field) { return Field->IsNull() ? String() : Field->DisplayText(); }

// The wait cursor while the grid asks for something that may take long.
class THourGlass {
 public:
  explicit THourGlass(bool On) : fOn(On && Screen) {
    if (!fOn) return;
    fSaved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ~THourGlass() {
    if (fOn) Screen->SetCursor(fSaved);
  }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  bool fOn;
  TCursor fSaved = crDefault;
};

// The group of a value: records whose grouped field shows the same text
// share a group row; null is a group of its own, apart from an empty text.
String GroupKeyOfText(bool Null, const String& Text) {
  return Null ? String("N") : "T" + Text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The data link
// ---------------------------------------------------------------------------

class TCustomqzDBTreeListControl::TDBTreeListDataLink : public TDataLink {
 public:
  explicit TDBTreeListDataLink(TCustomqzDBTreeListControl* Control) : fControl(Control) {}
  void Detach() { fControl = nullptr; }
  using TDataLink::FirstRecord;

 protected:
  void ActiveChanged() override {
    if (fControl) fControl->LinkActiveChanged();
  }
  void DataSetChanged() override {
    if (fControl) fControl->LinkDataSetChanged();
  }
  void DataSetScrolled(int Distance) override {
    if (fControl) fControl->LinkDataSetScrolled(Distance);
  }
  void LayoutChanged() override {
    if (!fControl) return;
    fControl->fColumnFieldsValid = false;
    fControl->LinkDataSetChanged();
  }
  void RecordChanged(TField* Field) override {
    if (fControl) fControl->LinkRecordChanged(Field);
  }
  void EditingChanged() override {
    if (fControl) fControl->LinkEditingChanged();
  }

 private:
  TCustomqzDBTreeListControl* fControl;
};

// ---------------------------------------------------------------------------
// TqzDBTreeListColumn
// ---------------------------------------------------------------------------

TqzDBTreeListColumn::TqzDBTreeListColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {}

TqzDBTreeListColumn::~TqzDBTreeListColumn() = default;

void TqzDBTreeListColumn::Assign(const TPersistent* Source) {
  TqzTreeListColumn::Assign(Source);
  if (const auto* c = dynamic_cast<const TqzDBTreeListColumn*>(Source)) {
    fFieldName = c->fFieldName;
    fSummaryFooterType = c->fSummaryFooterType;
    fSummaryFooterField = c->fSummaryFooterField;
    fSummaryFooterFormat = c->fSummaryFooterFormat;
  }
}

TCustomqzDBTreeListControl* TqzDBTreeListColumn::DBTreeList() const {
  return dynamic_cast<TCustomqzDBTreeListControl*>(TreeList());
}

void TqzDBTreeListColumn::SetFieldName(const String& Value) {
  if (fFieldName == Value) return;
  fFieldName = Value;
  // A loaded record keeps every field's value, so only the shown texts change.
  if (TCustomqzDBTreeListControl* g = DBTreeList()) g->fColumnFieldsValid = false;
  Changed(false);
  if (TCustomqzDBTreeListControl* g = DBTreeList()) {
    if (GroupIndex() >= 0)
      g->GroupingChanged();  // the groups are of the new field's values
    else
      g->Invalidate();
  }
}

TField* TqzDBTreeListColumn::Field() const {
  TCustomqzDBTreeListControl* g = DBTreeList();
  TDataSet* ds = g ? g->DataSet() : nullptr;
  if (!ds || fFieldName.empty()) return nullptr;
  return ds->FindField(fFieldName);
}

void TqzDBTreeListColumn::SetSummaryFooterType(TqzSummaryType Value) {
  if (fSummaryFooterType == Value) return;
  fSummaryFooterType = Value;
  if (TCustomqzDBTreeListControl* g = DBTreeList()) g->ClearSummaryCache();
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListColumn::SetSummaryFooterField(const String& Value) {
  fSummaryFooterField = Value;
  if (TCustomqzDBTreeListControl* g = DBTreeList()) g->ClearSummaryCache();
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListColumn::SetSummaryFooterFormat(const String& Value) {
  fSummaryFooterFormat = Value;
  if (TCustomqzDBTreeListControl* g = DBTreeList()) g->ClearSummaryCache();
  if (TreeList()) TreeList()->Invalidate();
}

TAlignment TqzDBTreeListColumn::GetDefaultAlignment() const {
  if (TField* f = Field()) return f->Alignment();
  return TqzTreeListColumn::GetDefaultAlignment();
}

void TqzDBTreeListColumn::GetDefaultCaption(String& Text) const {
  if (TField* f = Field())
    Text = f->DisplayLabel();
  else
    Text = fFieldName;
}

bool TqzDBTreeListColumn::GetDefaultReadOnly() const {
  TField* f = Field();
  return f && !f->CanModify();
}

void TqzDBTreeListColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListColumn::InitEditValue(Node, Editor, Value);
}

// The typed text goes into the field of the node's record and is posted; a
// refusal reaches the caller, so the editor stays open.
void TqzDBTreeListColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TCustomqzDBTreeListControl* g = DBTreeList();
  TField* f = Field();
  if (!g || !f) {
    Value = Variant();
    return;
  }
  if (!EditsAsText(f)) {
    Value = f->Value();  // a placeholder such as "(MEMO)" never replaces the value
    return;
  }
  g->PostFieldText(Node, f, Editor->Text());
  Value = f->Value();
}

bool TqzDBTreeListColumn::EditsAsText(const TField* Field) {
  if (Field->IsBlob()) return false;
  switch (Field->DataType()) {
    case ftBytes:
    case ftVarBytes: return false;
    default: return true;
  }
}

int TqzDBTreeListColumn::GroupIndex() const {
  TCustomqzDBTreeListControl* g = DBTreeList();
  if (!g) return -1;
  const auto& list = g->fGroupColumns;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TqzDBTreeListColumn::SetGroupIndex(int Value) {
  TCustomqzDBTreeListControl* g = DBTreeList();
  if (!g) return;
  if (Value < 0)
    g->UngroupColumn(this);
  else
    g->GroupColumn(this, Value);
}

// ---------------------------------------------------------------------------
// The typed data-aware columns
// ---------------------------------------------------------------------------

// The memo column.

void TqzDBTreeListMemoColumn::Assign(const TPersistent* Source) {
  TqzDBTreeListColumn::Assign(Source);
  if (const auto* c = dynamic_cast<const TqzDBTreeListMemoColumn*>(Source)) fMemo = c->fMemo;
}

bool TqzDBTreeListMemoColumn::ShowsMemoText(const TField* Field) {
  switch (Field->DataType()) {
    case ftMemo:
    case ftFmtMemo: return true;
    default: return false;
  }
}

// A memo field takes the typed text itself; any other field as the base column does.
void TqzDBTreeListMemoColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TCustomqzDBTreeListControl* g = DBTreeList();
  TField* f = Field();
  if (!g || !f || !ShowsMemoText(f)) return TqzDBTreeListColumn::AssignEditValue(Node, Editor, Value);
  g->PostFieldText(Node, f, Editor->Text());
  Value = f->IsNull() ? Variant::Null() : Variant(f->AsString());
}

// The check column.

TqzDBTreeListCheckColumn::TqzDBTreeListCheckColumn(TComponent* AOwner)
    : TqzDBTreeListColumn(AOwner), fValueChecked(qzTLDefaultValueChecked()),
      fValueUnchecked(qzTLDefaultValueUnchecked()) {}

TqzDBTreeListCheckColumn::~TqzDBTreeListCheckColumn() = default;

void TqzDBTreeListCheckColumn::Assign(const TPersistent* Source) {
  TqzDBTreeListColumn::Assign(Source);
  if (const auto* c = dynamic_cast<const TqzDBTreeListCheckColumn*>(Source)) {
    fValueChecked = c->fValueChecked;
    fValueUnchecked = c->fValueUnchecked;
    fValueGrayed = c->fValueGrayed;
    fGlyphCount = c->fGlyphCount;
    fShowNullFieldStyle = c->fShowNullFieldStyle;
    SetGlyph(c->fGlyph.get());
  }
}

void TqzDBTreeListCheckColumn::SetValueChecked(const String& Value) {
  fValueChecked = Value;
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListCheckColumn::SetValueUnchecked(const String& Value) {
  fValueUnchecked = Value;
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListCheckColumn::SetValueGrayed(const String& Value) {
  fValueGrayed = Value;
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListCheckColumn::SetGlyphCount(int Value) {
  fGlyphCount = Value;
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListCheckColumn::SetShowNullFieldStyle(TqzShowNullFieldStyle Value) {
  fShowNullFieldStyle = Value;
  if (TreeList()) TreeList()->Invalidate();
}

TBitmap* TqzDBTreeListCheckColumn::GetGlyph() {
  if (!fGlyph) fGlyph = std::make_unique<TBitmap>();
  return fGlyph.get();
}

void TqzDBTreeListCheckColumn::SetGlyph(const TBitmap* Value) {
  if (!Value) {
    fGlyph.reset();
    return;
  }
  GetGlyph()->Assign(Value);
}

TqzCheckBoxState TqzDBTreeListCheckColumn::StateOfText(const String& Text) const {
  if (AnsiCompareText(Text, fValueChecked) == 0) return cbsChecked;
  if (AnsiCompareText(Text, fValueUnchecked) == 0) return cbsUnchecked;
  if (!fValueGrayed.empty() && AnsiCompareText(Text, fValueGrayed) == 0) return cbsGrayed;
  return fShowNullFieldStyle == nsUnchecked ? cbsUnchecked : cbsGrayed;
}

void TqzDBTreeListCheckColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzDBTreeListColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzCheckEditViewData*>(ViewData);
  if (!vd) return;
  vd->Caption.clear();
  vd->Value = Variant(static_cast<Integer>(StateOfText(Cell.Text)));
  vd->Alignment = taCenter;
  vd->ButtonStyle = btsSimple;
  vd->Glyph = fGlyph && !fGlyph->Empty() ? fGlyph.get() : nullptr;
  vd->GlyphCount = fGlyphCount;
  vd->NullStyle = fShowNullFieldStyle;
}

void TqzDBTreeListCheckColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzDBTreeListColumn::InitEditor(Editor);
  if (auto* check = dynamic_cast<TqzInplaceCheckEdit*>(Editor)) {
    check->SetGlyphCount(fGlyphCount);
    check->SetShowNullFieldStyle(fShowNullFieldStyle);
    check->SetGlyph(fGlyph.get());
  }
}

void TqzDBTreeListCheckColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  String text;
  if (TreeList()) TreeList()->GetNodeString(Node, GetIndex(), text);
  if (auto* check = dynamic_cast<TqzInplaceCheckEdit*>(Editor)) check->SetState(StateOfText(text));
  Value = Variant(text);
}

void TqzDBTreeListCheckColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  auto* check = dynamic_cast<TqzInplaceCheckEdit*>(Editor);
  TCustomqzDBTreeListControl* g = DBTreeList();
  TField* f = Field();
  if (!check || !g || !f) {
    Value = Variant();
    return;
  }
  switch (check->State()) {
    case cbsChecked: g->PostFieldText(Node, f, fValueChecked); break;
    case cbsUnchecked: g->PostFieldText(Node, f, fValueUnchecked); break;
    default:
      if (fValueGrayed.empty())
        g->PostFieldValue(Node, f, Variant::Null());
      else
        g->PostFieldText(Node, f, fValueGrayed);
      break;
  }
  Value = f->Value();
}

void TqzDBTreeListGraphicColumn::Assign(const TPersistent* Source) {
  TqzDBTreeListColumn::Assign(Source);
  if (const auto* c = dynamic_cast<const TqzDBTreeListGraphicColumn*>(Source)) {
    fStretch = c->fStretch;
    fCenter = c->fCenter;
  }
}

TGraphicClass TqzDBTreeListGraphicColumn::GetGraphicClass(TqzTreeListNode*) { return nullptr; }

void TqzDBTreeListGraphicColumn::SetStretch(bool Value) {
  fStretch = Value;
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListGraphicColumn::SetCenter(bool Value) {
  fCenter = Value;
  if (TreeList()) TreeList()->Invalidate();
}

TqzDBTreeListImageColumn::TqzDBTreeListImageColumn(TComponent* AOwner)
    : TqzDBTreeListColumn(AOwner), fValues(std::make_unique<TStringList>()),
      fImageIndexes(std::make_unique<TStringList>()), fDescriptions(std::make_unique<TStringList>()) {}

TqzDBTreeListImageColumn::~TqzDBTreeListImageColumn() {
  if (fImages) fImages->RemoveFreeNotification(this);
}

void TqzDBTreeListImageColumn::Assign(const TPersistent* Source) {
  TqzDBTreeListColumn::Assign(Source);
  if (const auto* c = dynamic_cast<const TqzDBTreeListImageColumn*>(Source)) {
    SetImages(c->fImages);
    fShowDescription = c->fShowDescription;
    fMultiLineText = c->fMultiLineText;
    fValues->Assign(c->fValues.get());
    fImageIndexes->Assign(c->fImageIndexes.get());
    fDescriptions->Assign(c->fDescriptions.get());
  }
}

void TqzDBTreeListImageColumn::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListImageColumn::Notification(TComponent* AComponent, TOperation Operation) {
  TqzDBTreeListColumn::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

void TqzDBTreeListImageColumn::SetShowDescription(bool Value) {
  fShowDescription = Value;
  if (TreeList()) TreeList()->Invalidate();
}

void TqzDBTreeListImageColumn::SetMultiLineText(bool Value) {
  fMultiLineText = Value;
  if (TreeList()) TreeList()->Invalidate();
}

int TqzDBTreeListImageColumn::GetImageIndexOfText(const String& Text) const {
  const int i = fValues->IndexOf(Text);
  if (i < 0) return -1;
  if (i < fImageIndexes->Count()) return StrToIntDef(fImageIndexes->Strings(i), -1);
  return i;
}

String TqzDBTreeListImageColumn::GetDescriptionOfText(const String& Text) const {
  const int i = fValues->IndexOf(Text);
  return i >= 0 && i < fDescriptions->Count() ? fDescriptions->Strings(i) : Text;
}

// ---------------------------------------------------------------------------
// TCustomqzDBTreeListControl
// ---------------------------------------------------------------------------

TCustomqzDBTreeListControl::TCustomqzDBTreeListControl(TComponent* AOwner)
    : TCustomqzTreeListControl(AOwner), fDataLink(std::make_unique<TDBTreeListDataLink>(this)) {
  fFilter->SetOnChange(TNotifyEvent(this, &TCustomqzDBTreeListControl::FilterChanged));
}

void TCustomqzDBTreeListControl::FilterChanged(TObject*) {
  if (IsDestroying()) return;
  fSummaryCache.clear();
  if (fLoadAllRecords && fDataLink->Active())
    ReloadData();
  else if (!fLoadAllRecords)
    ApplyDataSetFilter();
  Invalidate();
}

int TCustomqzDBTreeListControl::GetHeaderButtonState(int Column) {
  int state = TCustomqzTreeListControl::GetHeaderButtonState(Column);
  if (state & 1)
    if (TqzDBTreeListColumn* c = GetColumn(Column); c && fFilter->Criteria()->Find(c->FieldName())) state |= 8;
  return state;
}

void TCustomqzDBTreeListControl::WriteField(TqzTreeListNode* Node, const std::function<void()>& Assign) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  ++fMovingDataSet;
  try {
    if (!IsEditMode(ds->State())) {
      MoveToNode(Node);
      ds->Edit();
    }
    Assign();
  } catch (...) {
    --fMovingDataSet;
    throw;
  }
  --fMovingDataSet;
  if (ds->State() == dsInsert) {
    InvalidateNode(Node, false);  // posted when its row is left
    return;
  }
  ds->Post();
}

void TCustomqzDBTreeListControl::PostFieldText(TqzTreeListNode* Node, TField* Field, const String& Text) {
  WriteField(Node, [&] { Field->SetText(Text); });
}

void TCustomqzDBTreeListControl::PostFieldValue(TqzTreeListNode* Node, TField* Field, const Variant& Value) {
  WriteField(Node, [&] { Field->SetValue(Value); });
}

TCustomqzDBTreeListControl::~TCustomqzDBTreeListControl() {
  BeginDestroy();
  try {
    ReleaseControlledDataSet();
  } catch (...) {
    // A dataset that cannot take its own order back keeps the grid's.
  }
  fDataLink->Detach();
  if (TDataSource* s = fDataLink->DataSource()) s->RemoveFreeNotification(this);
  fDataLink.reset();
}

TDataSource* TCustomqzDBTreeListControl::GetDataSource() const { return fDataLink ? fDataLink->DataSource() : nullptr; }

void TCustomqzDBTreeListControl::SetDataSource(TDataSource* Value) {
  if (Value == GetDataSource()) return;
  ReleaseControlledDataSet();
  if (TDataSource* old = GetDataSource()) old->RemoveFreeNotification(this);
  fDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // A source whose dataset is closed sends no activation: the nodes go now.
  if (!fDataLink->Active()) LinkActiveChanged();
}

TDataSet* TCustomqzDBTreeListControl::DataSet() const { return fDataLink ? fDataLink->DataSet() : nullptr; }

TDataLink* TCustomqzDBTreeListControl::DataLink() const { return fDataLink.get(); }

void TCustomqzDBTreeListControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomqzTreeListControl::Notification(AComponent, Operation);
  if (Operation == opRemove && fDataLink && AComponent == fDataLink->DataSource()) SetDataSource(nullptr);
}

void TCustomqzDBTreeListControl::SetKeyField(const String& Value) {
  if (fKeyField == Value) return;
  fKeyField = Value;
  if (fLoadAllRecords && fDataLink->Active()) ReloadData();
}

TqzDBTreeListColumn* TCustomqzDBTreeListControl::CreateColumnOfClass(TqzDBTreeListColumnClass ColumnClass) {
  if (!ColumnClass || !ColumnClass->InheritsFrom(TqzDBTreeListColumn::StaticClass()))
    throw EInvalidqzTreeListOperation("Not a data-aware column class");
  return static_cast<TqzDBTreeListColumn*>(CreateColumn(ColumnClass));
}

TqzDBTreeListColumn* TCustomqzDBTreeListControl::GetColumn(int Index) const {
  return dynamic_cast<TqzDBTreeListColumn*>(TCustomqzTreeListControl::GetColumn(Index));
}

TqzDBTreeListColumn* TCustomqzDBTreeListControl::ColumnByFieldName(const String& FieldName) const {
  for (int i = 0; i < GetColumnCount(); ++i)
    if (TqzDBTreeListColumn* c = GetColumn(i); c && SameText(c->FieldName(), FieldName)) return c;
  return nullptr;
}

void TCustomqzDBTreeListControl::EnsureColumnFields() const {
  if (fColumnFieldsValid) return;
  fColumnFields.assign(static_cast<size_t>(GetColumnCount()), nullptr);
  fMemoTextColumns.assign(static_cast<size_t>(GetColumnCount()), false);
  fMemoTextFields.clear();
  for (int i = 0; i < GetColumnCount(); ++i) {
    TqzDBTreeListColumn* c = GetColumn(i);
    TField* f = c ? c->Field() : nullptr;
    fColumnFields[static_cast<size_t>(i)] = f;
    if (!f || !dynamic_cast<TqzDBTreeListMemoColumn*>(c) || !TqzDBTreeListMemoColumn::ShowsMemoText(f)) continue;
    fMemoTextColumns[static_cast<size_t>(i)] = true;
    const size_t index = static_cast<size_t>(f->Index());
    if (fMemoTextFields.size() <= index) fMemoTextFields.resize(index + 1, false);
    fMemoTextFields[index] = true;
  }
  TDataSet* ds = DataSet();
  if (TField* f = !fPreviewFieldName.empty() && ds ? ds->FindField(fPreviewFieldName) : nullptr;
      f && TqzDBTreeListMemoColumn::ShowsMemoText(f)) {
    const size_t index = static_cast<size_t>(f->Index());
    if (fMemoTextFields.size() <= index) fMemoTextFields.resize(index + 1, false);
    fMemoTextFields[index] = true;
  }
  fColumnFieldsValid = true;
}

void TCustomqzDBTreeListControl::RefreshMemoTexts() {
  TDataSet* ds = DataSet();
  if (fLoading || !fLoadAllRecords || !ds || !ds->Active()) return;
  EnsureColumnFields();
  for (size_t i = 0; i < fMemoTextFields.size(); ++i)
    if (fMemoTextFields[i] && (i >= fLoadedMemoTextFields.size() || !fLoadedMemoTextFields[i])) {
      ReloadData();
      return;
    }
}

bool TCustomqzDBTreeListControl::IsMemoTextField(int FieldIndex) const {
  EnsureColumnFields();
  return FieldIndex >= 0 && static_cast<size_t>(FieldIndex) < fMemoTextFields.size() &&
         fMemoTextFields[static_cast<size_t>(FieldIndex)];
}

bool TCustomqzDBTreeListControl::IsMemoTextColumn(int Column) const {
  EnsureColumnFields();
  return Column >= 0 && static_cast<size_t>(Column) < fMemoTextColumns.size() &&
         fMemoTextColumns[static_cast<size_t>(Column)];
}

String TCustomqzDBTreeListControl::ColumnTextOf(int Column, TField* Field) const {
  if (IsMemoTextColumn(Column)) return Field->IsNull() ? String() : Field->AsString();
  return CellTextOf(Field);
}

String TCustomqzDBTreeListControl::LoadedTextOf(const TqzDBTreeListNode* Record, const TField* Field, bool MemoText) {
  const size_t i = static_cast<size_t>(Field->Index());
  if (MemoText) return i < Record->Values.size() && !VarIsNull(Record->Values[i]) ? VarToStr(Record->Values[i]) : String();
  return i < Record->Texts.size() ? Record->Texts[i] : String();
}

TField* TCustomqzDBTreeListControl::ColumnField(int Column) const {
  EnsureColumnFields();
  return Column >= 0 && Column < static_cast<int>(fColumnFields.size()) ? fColumnFields[static_cast<size_t>(Column)]
                                                                        : nullptr;
}

void TCustomqzDBTreeListControl::ColumnChanged(TqzTreeListColumn* Column) {
  fColumnFieldsValid = false;
  fSummaryCache.clear();
  TCustomqzTreeListControl::ColumnChanged(Column);
  RefreshMemoTexts();
}

void TCustomqzDBTreeListControl::SetPreviewFieldName(const String& Value) {
  if (fPreviewFieldName == Value) return;
  fPreviewFieldName = Value;
  fColumnFieldsValid = false;
  RefreshMemoTexts();
  LayoutChanged();
}

void TCustomqzDBTreeListControl::GetPreviewText(const TqzTreeListNode* Node, String& Text) {
  TCustomqzTreeListControl::GetPreviewText(Node, Text);
  const TqzDBTreeListNode* r = AsRecord(Node);
  TDataSet* ds = DataSet();
  if (!r || r->IsGroup() || fPreviewFieldName.empty() || !ds || !ds->Active()) return;
  TField* f = ds->FindField(fPreviewFieldName);
  if (!f) return;
  auto textOf = [f] {
    if (f->IsNull()) return String();
    return TqzDBTreeListMemoColumn::ShowsMemoText(f) ? f->AsString() : f->DisplayText();
  };
  if (ReadsCurrentRecord(Node)) {
    Text = textOf();
    return;
  }
  if (fLoadAllRecords) {
    Text = LoadedTextOf(r, f, TqzDBTreeListMemoColumn::ShowsMemoText(f));
    return;
  }
  auto* n = const_cast<TqzTreeListNode*>(Node);
  BeginReadNode(n);
  try {
    Text = textOf();
  } catch (...) {
    EndReadNode(n);
    throw;
  }
  EndReadNode(n);
}

void TCustomqzDBTreeListControl::SetLoadAllRecords(bool Value) {
  if (fLoadAllRecords == Value) return;
  fLoadAllRecords = Value;
  // A window of records shows them flat: the grouped columns go back to the header.
  if (!Value) ReleaseGroupColumns();
  ReloadData();
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

TqzTreeListNode* TCustomqzDBTreeListControl::CreateNode() { return new TqzDBTreeListNode(this); }

// A value the field or the database refuses leaves the editor open over its
// cell with the typed text; the error goes on to be shown.
void TCustomqzDBTreeListControl::AssignEditValue(TqzTreeListNode* Node, int VisibleColumn, TqzInplaceEdit* Editor,
                                                 Variant& Value) {
  const bool newItemRow = fNewItemRecord && IsNewItemRowActive();
  if (newItemRow) ++fNewItemRowCell;
  try {
    TCustomqzTreeListControl::AssignEditValue(Node, VisibleColumn, Editor, Value);
  } catch (...) {
    if (newItemRow) --fNewItemRowCell;
    if (Editor) Editor->SetClosing(false);
    if (!IsDestroying()) SetState(stEditing);
    throw;
  }
  if (newItemRow) {
    --fNewItemRowCell;
    InvalidateNewItemRow();
  }
}

void TCustomqzDBTreeListControl::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  const bool newItemRow = fNewItemRecord && IsNewItemRowActive();
  if (newItemRow) ++fNewItemRowCell;
  try {
    TCustomqzTreeListControl::InitEditValue(Node, Editor, Value);
  } catch (...) {
    if (newItemRow) --fNewItemRowCell;
    throw;
  }
  if (newItemRow) --fNewItemRowCell;
}

// ---------------------------------------------------------------------------
// The new-item row
// ---------------------------------------------------------------------------

void TCustomqzDBTreeListControl::GetNewItemRowText(int Column, String& Text) {
  Text.clear();
  TDataSet* ds = DataSet();
  if (!fNewItemRecord || !ds || ds->State() != dsInsert) return;
  TField* f = ColumnField(Column);
  if (!f) return;
  if (fLoadAllRecords || fReadNodeLevel == 0 || !fDataLink->Active()) {
    Text = ColumnTextOf(Column, f);
    return;
  }
  // Painted as part of a row of the window: the record being typed is the
  // dataset's own current one.
  const int reading = fDataLink->ActiveRecord();
  fDataLink->SetActiveRecord(fSavedActiveRecord);
  try {
    Text = ColumnTextOf(Column, f);
  } catch (...) {
    fDataLink->SetActiveRecord(reading);
    throw;
  }
  fDataLink->SetActiveRecord(reading);
}

bool TCustomqzDBTreeListControl::CanStartNewItemRecord() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && fDataLink->Active() && ds->CanModify() && (CanAppendRecord() || CanInsertRecord());
}

void TCustomqzDBTreeListControl::BeginNewItemRowEdit(bool& Allow) {
  Allow = fNewItemRecord || CanStartNewItemRecord();
  if (!Allow || fNewItemRecord) return;
  TDataSet* ds = DataSet();
  ds->CheckBrowseMode();  // a record being edited elsewhere is posted first
  // The record is typed in the new-item row: it gets no row of its own and
  // the focus stays where it is.
  fNewItemRecord = true;
  ++fMovingDataSet;
  try {
    if (CanAppendRecord())
      ds->Append();
    else
      ds->Insert();
  } catch (...) {
    --fMovingDataSet;
    fNewItemRecord = false;
    throw;
  }
  --fMovingDataSet;
  InvalidateNewItemRow();
}

// A click on the new-item row of a grid without a focused row (no records):
// a new record gets a row of its own to type into.
void TCustomqzDBTreeListControl::ActivateNewItemRow() {
  if (!CanStartNewItemRecord()) return;
  TDataSet* ds = DataSet();
  if (ds->State() == dsInsert) return;
  if (CanAppendRecord())
    ds->Append();
  else
    ds->Insert();
}

void TCustomqzDBTreeListControl::NewItemRowActiveChanged() {
  if (!IsNewItemRowActive() && fNewItemRecord) EndNewItemRecord();
}

void TCustomqzDBTreeListControl::EndNewItemRecord() {
  TDataSet* ds = DataSet();
  fNewItemRecord = false;
  InvalidateNewItemRow();
  if (!ds || !ds->Active() || ds->State() != dsInsert) return;
  if (ds->Modified()) {
    try {
      ds->Post();
    } catch (...) {
      // The record stays in the new-item row, to be mended or cancelled.
      fNewItemRecord = true;
      if (!IsDestroying()) SetNewItemRowActive(true);
      throw;
    }
  } else {
    ds->Cancel();
  }
}

String TCustomqzDBTreeListControl::KeyOf(TqzDBTreeListNode* Node) const {
  if (!fKeyField.empty()) {
    TDataSet* ds = DataSet();
    TField* key = ds ? ds->FindField(fKeyField) : nullptr;
    if (key) {
      const int i = key->Index();
      if (i >= 0 && i < static_cast<int>(Node->Texts.size())) return "K" + VarToStr(Node->Values[static_cast<size_t>(i)]);
    }
  }
  return "B" + BookmarkKey(Node->Bookmark);
}

void TCustomqzDBTreeListControl::ReadRecordInto(TqzDBTreeListNode* Node) {
  TDataSet* ds = DataSet();
  const int count = ds->FieldCount();
  Node->Values.resize(static_cast<size_t>(count));
  Node->Texts.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TField* f = ds->Fields()->Fields(i);
    if (f->IsBlob()) {
      // Blob bytes stay in the database: the cell shows the field's short
      // text; where a memo column or the preview shows a memo's own text,
      // that text is the value.
      const String value = IsMemoTextField(i) && !f->IsNull() ? f->AsString() : f->DisplayText();
      Node->Values[static_cast<size_t>(i)] = f->IsNull() ? Variant::Null() : Variant(value);
      Node->Texts[static_cast<size_t>(i)] = f->DisplayText();
      continue;
    }
    Node->Values[static_cast<size_t>(i)] = f->Value();
    Node->Texts[static_cast<size_t>(i)] = CellTextOf(f);
  }
  if (ds->State() == dsBrowse || ds->State() == dsBlockRead) Node->Bookmark = ds->GetBookmark();
}

void TCustomqzDBTreeListControl::ReloadData() {
  ForgetEditorCell();
  if (!fLoadAllRecords) {
    ++fLoading;
    BeginUpdate();
    fInsertNode = nullptr;
    ClearNodes();
    fNodeByKey.clear();
    EndUpdate();
    --fLoading;
    UpdateGroupLook();  // no groups in grid mode
    UpdateWindow();
    ApplyDataSetFilter();
    if (GetSortedColumnCount() > 0) ApplyDataSetOrder();
    return;
  }
  ReleaseControlledDataSet();
  LoadAll();
}

int TCustomqzDBTreeListControl::WindowRecordCount() {
  const int height = GetRowsAreaRect().Height();
  const int row = std::max(1, DefaultRowHeight());
  return std::max(1, (height + row - 1) / row);
}

// Grid mode: one node per record of the link's window, the focus on the
// dataset's current record. Nothing beyond the window is fetched.
void TCustomqzDBTreeListControl::UpdateWindow() {
  if (fLoadAllRecords || IsDestroying()) return;
  TDataSet* ds = DataSet();
  ++fLoading;
  BeginUpdate();
  try {
    if (!ds || !ds->Active() || !fDataLink->Active()) {
      ClearNodes();
    } else {
      fDataLink->SetBufferCount(WindowRecordCount());
      int count = fDataLink->RecordCount();
      // The record appended through the new-item row is shown there only.
      if (fNewItemRecord && ds->State() == dsInsert && count > 0 && fDataLink->ActiveRecord() == count - 1) --count;
      while (GetCount() > count) delete GetItem(GetCount() - 1);
      while (GetCount() < count) Add();
    }
  } catch (...) {
    EndUpdate();
    --fLoading;
    throw;
  }
  EndUpdate();
  --fLoading;
  if (GetCount() > 0) {
    const int active = std::clamp(fDataLink->ActiveRecord(), 0, GetCount() - 1);
    if (GetTopIndex() != 0) SetTopIndex(0);
    if (!fLockRecordFollowing && !fNewItemRecord && FocusedNode() != GetItem(active)) {
      ++fMovingDataSet;
      try {
        SetFocusedNodeColumn(GetItem(active), FocusedColumn() < 0 ? 0 : FocusedColumn(), false);
      } catch (...) {
        --fMovingDataSet;
        throw;
      }
      --fMovingDataSet;
    }
  }
  Invalidate();
  UpdateScrollBars();
}

void TCustomqzDBTreeListControl::Resize() {
  TCustomqzTreeListControl::Resize();
  if (!fLoadAllRecords && fDataLink && fDataLink->Active() && !fLoading) UpdateWindow();
}

bool TCustomqzDBTreeListControl::HandleRecordKey(Word& Key, TShiftState Shift) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || State() == stEditing) return false;
  // A group row stands for no record: nothing is deleted from it.
  if (Key == VK_DELETE && Shift.Contains(ssCtrl) && CanDeleteRecord() && !IsGroupNode(FocusedNode())) {
    Key = 0;
    if (!ds->IsEmpty()) {
      if (ConfirmDeleteRecord() &&
          MessageDlg(DBConsts::SDeleteRecordQuestion, mtConfirmation, mbOKCancel) != mrOk)
        return true;
      if (TqzTreeListNode* n = FocusedNode()) {
        ++fMovingDataSet;
        try {
          MoveToNode(n);
        } catch (...) {
          --fMovingDataSet;
          throw;
        }
        --fMovingDataSet;
      }
      ds->Delete();
    }
    return true;
  }
  if (Key == VK_DOWN && Shift.Empty() && CanAppendRecord() && ds->State() == dsBrowse && FocusedNode() &&
      IsLastNode(FocusedNode()) && (fLoadAllRecords || ds->Eof() || fDataLink->ActiveRecord() == GetCount() - 1)) {
    // Past the last record: a new one, unless the dataset has more rows to show.
    if (fLoadAllRecords || ds->MoveBy(1) == 0) ds->Append();
    Key = 0;
    return true;
  }
  if (Key == VK_INSERT && Shift.Empty() && CanInsertRecord()) {
    ds->Insert();
    Key = 0;
    return true;
  }
  return false;
}

void TCustomqzDBTreeListControl::KeyDown(Word& Key, TShiftState Shift) {
  TDataSet* ds = DataSet();
  if (Key == VK_ESCAPE && fNewItemRecord && State() != stEditing) {
    fNewItemRecord = false;
    if (ds && ds->Active() && ds->State() == dsInsert) ds->Cancel();
    InvalidateNewItemRow();
    Key = 0;
    return;
  }
  if (!IsNewItemRowActive() && HandleRecordKey(Key, Shift)) return;
  if (fLoadAllRecords || !ds || !ds->Active() || State() == stEditing || Shift.Contains(ssShift) ||
      Shift.Contains(ssAlt) || IsNewItemRowActive()) {
    TCustomqzTreeListControl::KeyDown(Key, Shift);
    return;
  }
  const int page = std::max(1, GetCount() - 1);
  if (HandleRecordKey(Key, Shift)) return;
  switch (Key) {
    case VK_DOWN: ds->Next(); break;
    case VK_UP:
      // Above the first record: the new-item row.
      if (ds->MoveBy(-1) == 0 && IsNewItemRowVisible() && fDataLink->ActiveRecord() == 0) SetNewItemRowActive(true);
      break;
    case VK_NEXT: ds->MoveBy(page); break;
    case VK_PRIOR: ds->MoveBy(-page); break;
    case VK_HOME:
      if (!Shift.Contains(ssCtrl)) {
        TCustomqzTreeListControl::KeyDown(Key, Shift);
        return;
      }
      ds->First();
      break;
    case VK_END:
      if (!Shift.Contains(ssCtrl)) {
        TCustomqzTreeListControl::KeyDown(Key, Shift);
        return;
      }
      ds->Last();
      break;
    default: TCustomqzTreeListControl::KeyDown(Key, Shift); return;
  }
  Key = 0;
}

void TCustomqzDBTreeListControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_VSCROLL && !fLoadAllRecords && DataSet() && DataSet()->Active()) {
    const int code = LOWORD(Message.WParam);
    int pos = HIWORD(Message.WParam);
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
      TScrollInfo si;
      si.fMask = SIF_ALL;
      if (FlatGetScrollInfo(SB_VERT, si) && si.nMax > 0xFFFF) pos = si.nTrackPos;
    }
    ScrollDataSet(code, pos);
    Message.Result = 0;
    return;
  }
  TCustomqzTreeListControl::WndProc(Message);
}

void TCustomqzDBTreeListControl::ScrollDataSet(int Code, int Position) {
  TDataSet* ds = DataSet();
  if (fLoadAllRecords || !ds || !ds->Active()) return;
  const int page = std::max(1, GetCount() - 1);
  switch (Code) {
    case SB_LINEUP: ds->Prior(); break;
    case SB_LINEDOWN: ds->Next(); break;
    case SB_PAGEUP: ds->MoveBy(-page); break;
    case SB_PAGEDOWN: ds->MoveBy(page); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (ds->IsSequenced()) {
        ds->SetRecNo(std::clamp(Position + 1, 1, std::max(1, ds->RecordCount())));
      } else if (Code == SB_THUMBPOSITION) {
        // Only the ends are known without fetching: the thumb's halves go there.
        if (Position <= 1)
          ds->First();
        else if (Position >= 3)
          ds->Last();
      }
      break;
    default: return;
  }
  UpdateScrollBars();
}

void TCustomqzDBTreeListControl::GetVertScrollInfo(int& Min, int& Max, int& Position, int& Page, UINT& Mask) {
  TDataSet* ds = DataSet();
  if (fLoadAllRecords || !ds || !ds->Active()) {
    TCustomqzTreeListControl::GetVertScrollInfo(Min, Max, Position, Page, Mask);
    return;
  }
  Min = 0;
  if (ds->IsSequenced()) {
    // The dataset knows its size and the cursor's place in it.
    const int count = ds->RecordCount();
    Page = GetCount();
    Max = count <= Page ? 0 : count - 1;
    Position = std::max(0, ds->RecNo() - 1 - fDataLink->ActiveRecord());
    return;
  }
  // A cursor that fetches on demand tells only its ends: top, middle, bottom.
  Page = 0;
  Max = ds->IsEmpty() ? 0 : 4;
  Position = ds->Bof() || ds->RecNo() == 1 ? 0 : ds->Eof() ? 4 : 2;
}

void TCustomqzDBTreeListControl::LoadAll() {
  TDataSet* ds = DataSet();
  THourGlass wait(IsShowHourGlass() && ds && ds->Active());
  // The groups the user opened stay open across the reload.
  std::unordered_map<String, bool> expanded;
  std::function<void(TqzTreeListNode*, const String&)> keepOpen = [&](TqzTreeListNode* n, const String& above) {
    const TqzDBTreeListNode* g = AsRecord(n);
    if (!g || !g->IsGroup() || !n->Expanded()) return;
    const String path = above + g->GroupKey + '\x1F';
    expanded.emplace(path, true);
    for (int i = 0; i < n->GetCount(); ++i) keepOpen(n->GetItem(i), path);
  };
  for (int i = 0; i < GetCount(); ++i) keepOpen(GetItem(i), String());
  EnsureColumnFields();
  fLoadedMemoTextFields = fMemoTextFields;
  ++fLoading;
  BeginUpdate();
  try {
    fInsertNode = nullptr;
    fSummaryCache.clear();
    ClearNodes();
    fLoadedRecordCount = 0;
    fNodeByKey.clear();
    if (ds && ds->Active() && fDataLink->Active()) {
      const TBookmark keep = ds->IsEmpty() ? TBookmark() : ds->GetBookmark();
      const bool grouping = IsGrouping();
      std::vector<TField*> groupFields;
      std::vector<String> groupCaptions;
      for (TqzDBTreeListColumn* c : fGroupColumns) {
        groupFields.push_back(c->Field());
        groupCaptions.push_back(c->Caption());
      }
      // The group rows by the path of keys that leads to them.
      std::unordered_map<String, TqzDBTreeListNode*> groups;
      auto groupRowOf = [&](int RecordIndex) -> TqzTreeListNode* {
        TqzDBTreeListNode* parent = nullptr;
        String path;
        for (size_t level = 0; level < groupFields.size(); ++level) {
          TField* f = groupFields[level];
          const bool null = !f || f->IsNull();
          const String text = !f ? String() : f->IsBlob() ? f->DisplayText() : CellTextOf(f);
          const String key = GroupKeyOfText(null, text);
          path += key + '\x1F';
          auto [it, added] = groups.emplace(path, nullptr);
          if (added) {
            auto* g = static_cast<TqzDBTreeListNode*>(parent ? parent->AddChild() : Add());
            g->GroupLevel = static_cast<int>(level);
            g->GroupKey = key;
            g->GroupValue = null ? Variant::Null() : f->IsBlob() ? Variant(text) : f->Value();
            g->GroupValueText = text;
            g->GroupText = groupCaptions[level] + " : " + text;
            g->RecordIndex = RecordIndex;
            if (expanded.count(path)) g->SetExpanded(true);
            it->second = g;
          }
          parent = it->second;
        }
        return parent;
      };
      ds->DisableControls();
      try {
        int index = 0;
        fLoadedRecordCount = 0;
        const bool filtering = fFilter->IsFiltering();
        for (ds->First(); !ds->Eof(); ds->Next()) {
          ++fLoadedRecordCount;
          if (filtering && !fFilter->Criteria()->Accepts(ds)) continue;
          TqzTreeListNode* group = grouping ? groupRowOf(index) : nullptr;
          auto* n = static_cast<TqzDBTreeListNode*>(group ? group->AddChild() : Add());
          n->RecordIndex = index++;
          ReadRecordInto(n);
          fNodeByKey.emplace(KeyOf(n), n);
        }
        if (!keep.empty() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
      } catch (...) {
        ds->EnableControls();
        throw;
      }
      ds->EnableControls();
      if (grouping) {
        SortRecordsInGroups(true);
      } else if (GetSortedColumnCount() > 0) {
        const int column = GetSortedColumnIndex(0);
        SortNodes(-1, column, IsSortedDescending(0));
      }
    }
  } catch (...) {
    EndUpdate();
    --fLoading;
    UpdateGroupLook();
    throw;
  }
  EndUpdate();
  --fLoading;
  UpdateGroupLook();
  // The rows start at the first node of the new order (the first node
  // loaded may stand anywhere once sorted or grouped).
  if (GetFirstNode() && GetTopIndex() != 0) SetTopIndex(0);
  FollowRecord();
}

// ---------------------------------------------------------------------------
// Grouping
// ---------------------------------------------------------------------------

TqzDBTreeListColumn* TCustomqzDBTreeListControl::GetGroupColumn(int Level) const {
  return Level >= 0 && Level < GetGroupColumnCount() ? fGroupColumns[static_cast<size_t>(Level)] : nullptr;
}

void TCustomqzDBTreeListControl::GroupColumn(TqzDBTreeListColumn* Column, int Level) {
  // Only loaded records form groups.
  if (!Column || Column->TreeList() != this || !fLoadAllRecords) return;
  auto it = std::find(fGroupColumns.begin(), fGroupColumns.end(), Column);
  const bool grouped = it != fGroupColumns.end();
  if (grouped) {
    if (it - fGroupColumns.begin() == std::clamp(Level, 0, GetGroupColumnCount() - 1)) return;
    fGroupColumns.erase(it);
  }
  Level = std::clamp(Level, 0, GetGroupColumnCount());
  fGroupColumns.insert(fGroupColumns.begin() + Level, Column);
  if (!grouped) {
    // The column's values stand in the group rows: its header leaves.
    // (never the last header shown: the rows keep a column to be read in)
    Column->fVisibleBeforeGroup = Column->Visible();
    if (Column->Visible() && GetVisibleHeaderCount() > 1) Column->SetVisible(false);
  }
  GroupingChanged();
}

void TCustomqzDBTreeListControl::UngroupColumn(TqzDBTreeListColumn* Column) {
  auto it = std::find(fGroupColumns.begin(), fGroupColumns.end(), Column);
  if (it == fGroupColumns.end()) return;
  fGroupColumns.erase(it);
  if (Column->fVisibleBeforeGroup && !Column->Visible()) Column->SetVisible(true);
  GroupingChanged();
}

void TCustomqzDBTreeListControl::ClearGrouping() {
  if (fGroupColumns.empty()) return;
  ReleaseGroupColumns();
  GroupingChanged();
}

void TCustomqzDBTreeListControl::ReleaseGroupColumns() {
  std::vector<TqzDBTreeListColumn*> columns;
  columns.swap(fGroupColumns);
  for (TqzDBTreeListColumn* c : columns)
    if (c->fVisibleBeforeGroup && !c->Visible()) c->SetVisible(true);
}

void TCustomqzDBTreeListControl::SaveColumnLayout(TqzRegIniWrapper* Storage, const String& Key,
                                                  TqzTreeListColumn* Column) {
  TCustomqzTreeListControl::SaveColumnLayout(Storage, Key, Column);
  auto* column = dynamic_cast<TqzDBTreeListColumn*>(Column);
  if (column && column->GroupIndex() >= 0) Storage->WriteBool(Key, "Visible", column->fVisibleBeforeGroup);
}

void TCustomqzDBTreeListControl::LoadColumnLayout(TqzRegIniWrapper* Storage, const String& Key,
                                                  TqzTreeListColumn* Column) {
  auto* column = dynamic_cast<TqzDBTreeListColumn*>(Column);
  const bool grouped = column && column->GroupIndex() >= 0;
  const bool shown = Column->Visible();
  TCustomqzTreeListControl::LoadColumnLayout(Storage, Key, Column);
  if (!grouped) return;
  column->fVisibleBeforeGroup = column->Visible();
  if (column->Visible() != shown) column->SetVisible(shown);
}

void TCustomqzDBTreeListControl::GroupingChanged() {
  if (IsDestroying()) return;
  ForgetEditorCell();
  if (fLoadAllRecords && fDataLink->Active()) {
    LoadAll();
    return;
  }
  BeginUpdate();  // the group panel and the indent change the layout
  EndUpdate();
  UpdateGroupLook();
  Invalidate();
}

int TCustomqzDBTreeListControl::GetGroupIndent() { return IsGrouping() ? GetGroupColumnCount() * LevelIndent() : 0; }

bool TCustomqzDBTreeListControl::IsGroupNode(const TqzTreeListNode* Node) {
  const TqzDBTreeListNode* r = AsRecord(Node);
  return r && r->IsGroup();
}

void TCustomqzDBTreeListControl::GetRecordNodes(std::vector<TqzDBTreeListNode*>& Nodes) const {
  Nodes.clear();
  // By index: stepping from a node to its next sibling looks the node up
  // among its siblings, which a long list cannot afford.
  std::function<void(TqzTreeListNode*)> take = [&](TqzTreeListNode* n) {
    TqzDBTreeListNode* r = AsRecord(n);
    if (!r) return;
    if (!r->IsGroup()) Nodes.push_back(r);
    for (int i = 0; i < n->GetCount(); ++i) take(n->GetItem(i));
  };
  for (int i = 0; i < GetCount(); ++i) take(GetItem(i));
}

// Group rows by their values (descending for a grouped column sorted down),
// the records inside their groups by the sorted columns or in the dataset's
// order.
void TCustomqzDBTreeListControl::SortRecordsInGroups(bool InRecordOrder) {
  const bool keep = fSortingGroups;
  fSortingGroups = true;
  try {
    for (int level = 0; level < GetGroupColumnCount(); ++level) {
      TqzDBTreeListColumn* c = GetGroupColumn(level);
      SortNodes(level, c->GetIndex(), c->Sorted() == csDown);
    }
  } catch (...) {
    fSortingGroups = keep;
    throw;
  }
  fSortingGroups = keep;
  if (GetSortedColumnCount() > 0)
    SortNodes(GetGroupColumnCount(), GetSortedColumnIndex(0), IsSortedDescending(0));
  else if (!InRecordOrder)
    SortNodes(GetGroupColumnCount(), -1, false);
}

// A record whose grouped values changed belongs in other groups.
bool TCustomqzDBTreeListControl::IsOutOfGroup(const TqzDBTreeListNode* Node) const {
  if (!IsGrouping() || !Node || Node->IsGroup()) return false;
  const TqzTreeListNode* p = Node->Parent();
  for (int level = GetGroupColumnCount() - 1; level >= 0; --level, p = p ? p->Parent() : nullptr) {
    const TqzDBTreeListNode* g = AsRecord(p);
    if (!g || !g->IsGroup()) return true;  // a row outside the groups (a record just inserted)
    TField* f = GetGroupColumn(level)->Field();
    const size_t i = f ? static_cast<size_t>(f->Index()) : Node->Values.size();
    const bool null = i >= Node->Values.size() || VarIsNull(Node->Values[i]) || VarIsEmpty(Node->Values[i]);
    if (GroupKeyOfText(null, null ? String() : Node->Texts[i]) != g->GroupKey) return true;
  }
  return false;
}

void TCustomqzDBTreeListControl::UpdateGroupLook() {
  const bool want = IsGrouping() && !IsDestroying();
  if (want == fGroupLookApplied) return;
  fGroupLookApplied = want;
  if (want) {
    fSavedPaintStyle = PaintStyle();
    fSavedShowRoot = ShowRoot();
    fSavedShowButtons = ShowButtons();
    SetPaintStyle(psOutlook);
    SetShowRoot(true);
    SetShowButtons(true);
  } else {
    SetPaintStyle(fSavedPaintStyle);
    SetShowRoot(fSavedShowRoot);
    SetShowButtons(fSavedShowButtons);
  }
}

void TCustomqzDBTreeListControl::DoEditing(TqzTreeListNode* Node, bool& Allow) {
  if (IsGroupNode(Node)) {
    Allow = false;  // a group row has no record to edit
    return;
  }
  TCustomqzTreeListControl::DoEditing(Node, Allow);
}

TqzTreeListNode* TCustomqzDBTreeListControl::NodeOfCurrentRecord() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return nullptr;
  if (!fLoadAllRecords) {
    const int active = fDataLink->ActiveRecord();
    return active >= 0 && active < GetCount() ? GetItem(active) : nullptr;
  }
  String key;
  if (!fKeyField.empty()) {
    if (TField* f = ds->FindField(fKeyField)) key = "K" + VarToStr(f->Value());
  }
  if (key.empty()) {
    if (ds->State() != dsBrowse) return nullptr;
    key = "B" + BookmarkKey(ds->GetBookmark());
  }
  auto it = fNodeByKey.find(key);
  return it == fNodeByKey.end() ? nullptr : it->second;
}

void TCustomqzDBTreeListControl::FollowRecord() {
  if (fLockRecordFollowing || fMovingDataSet) return;
  TqzTreeListNode* n = NodeOfCurrentRecord();
  if (!n || n == FocusedNode()) {
    Invalidate();
    return;
  }
  ++fMovingDataSet;
  try {
    SetFocusedNodeColumn(n, FocusedColumn() < 0 ? 0 : FocusedColumn(), true);
  } catch (...) {
    --fMovingDataSet;
    throw;
  }
  --fMovingDataSet;
}

void TCustomqzDBTreeListControl::MoveToNode(TqzTreeListNode* Node) {
  TDataSet* ds = DataSet();
  if (!Node || !ds || !ds->Active()) return;
  if (!fLoadAllRecords) {
    const int index = Node->GetIndex();
    const int active = fDataLink->ActiveRecord();
    if (index != active) ds->MoveBy(index - active);
    return;
  }
  TqzDBTreeListNode* r = AsRecord(Node);
  if (!r) return;
  // Moving the dataset may post a record and reload the grid, which frees the
  // node: what locates the record is copied first.
  if (!fKeyField.empty()) {
    if (TField* key = ds->FindField(fKeyField)) {
      const int i = key->Index();
      if (i < static_cast<int>(r->Values.size())) {
        const Variant value = r->Values[static_cast<size_t>(i)];
        if (VarToStr(key->Value()) == VarToStr(value)) return;
        ds->Locate(fKeyField, value, {});
        return;
      }
    }
  }
  const TBookmark bookmark = r->Bookmark;
  if (bookmark.empty()) return;
  if (ds->State() == dsBrowse && ds->GetBookmark() == bookmark) return;
  if (ds->BookmarkValid(bookmark)) ds->GotoBookmark(bookmark);
}

void TCustomqzDBTreeListControl::DoChangeNode(TqzTreeListNode* OldNode, TqzTreeListNode* Node) {
  if (!fMovingDataSet && !fLoading && Node && !fNewItemRecord) {
    const TWeakRef<TqzTreeListNode> old(OldNode), kept(Node);
    ++fMovingDataSet;
    try {
      MoveToNode(Node);
    } catch (...) {
      --fMovingDataSet;
      throw;
    }
    --fMovingDataSet;
    // The move posted a record and reloaded, which freed both nodes: the
    // record moved to is found again by its key or bookmark and focused, and
    // the row left, gone, is given as none.
    if (!kept) {
      Node = NodeOfCurrentRecord();
      if (!Node) Node = FocusedNode();
      RefocusReloadedNode(Node);
    }
    if (!old) OldNode = nullptr;
  }
  TCustomqzTreeListControl::DoChangeNode(OldNode, Node);
}

// ---------------------------------------------------------------------------
// Data link events
// ---------------------------------------------------------------------------

void TCustomqzDBTreeListControl::DropInsertNode() {
  if (!fInsertNode) return;
  TqzDBTreeListNode* n = fInsertNode;
  fInsertNode = nullptr;
  ++fMovingDataSet;
  try {
    delete n;
  } catch (...) {
    --fMovingDataSet;
    throw;
  }
  --fMovingDataSet;
}

// Load-all mode: an inserted record gets a row of its own at once, before
// the focused row (after the last one for an appended record), so that it can
// be typed into; posting loads it as a record, cancelling takes the row away.
void TCustomqzDBTreeListControl::LinkEditingChanged() {
  if (IsDestroying() || !fLoadAllRecords) return;
  TDataSet* ds = DataSet();
  const bool inserting = ds && ds->Active() && ds->State() == dsInsert;
  if (!inserting) {
    if (fInsertNode) {
      DropInsertNode();
      FollowRecord();
    }
    return;
  }
  if (fInsertNode || fNewItemRecord) return;
  // Among groups the new row waits at the end until its post puts it in its group.
  TqzTreeListNode* before = ds->Eof() || IsGrouping() ? nullptr : FocusedNode();
  ++fMovingDataSet;
  try {
    fInsertNode = static_cast<TqzDBTreeListNode*>(Insert(before));
    SetFocusedNodeColumn(fInsertNode, FocusedColumn() < 0 ? 0 : FocusedColumn(), true);
  } catch (...) {
    --fMovingDataSet;
    throw;
  }
  --fMovingDataSet;
  Invalidate();
}

void TCustomqzDBTreeListControl::LinkActiveChanged() {
  fColumnFieldsValid = false;
  fSummaryCache.clear();
  if (IsDestroying()) return;
  if (!fDataLink->Active()) {
    ForgetEditorCell();
    fInsertNode = nullptr;
    fNewItemRecord = false;
    ClearNodes();
    fNodeByKey.clear();
    // The next open may bring other fields: the filter is made anew for them,
    // and none of the old one must test the records the open reads first.
    ReleaseControlledDataSet();
    return;
  }
  ReloadData();
}

void TCustomqzDBTreeListControl::LinkDataSetChanged() {
  if (IsDestroying() || fLoading || !fDataLink->Active()) return;
  fSummaryCache.clear();
  TDataSet* ds = DataSet();
  if (!fLoadAllRecords) {
    UpdateWindow();
    return;
  }
  // A record being written is not walked over; its post sends the change again.
  if (IsEditMode(ds->State())) {
    Invalidate();
    return;
  }
  // Moves of the cursor and the post of a record send the change too: the
  // same records with the current one among the nodes only re-read that
  // record. What was held back while the controls were disabled may have
  // changed any record, so every one is read again, unless the grid itself
  // was moving the dataset.
  if (ds->RecordCount() == fLoadedRecordCount && (!ds->SendingHeldEvent() || fMovingDataSet > 0)) {
    if (TqzDBTreeListNode* n = AsRecord(NodeOfCurrentRecord())) {
      ReadRecordInto(n);
      if (IsOutOfGroup(n)) {
        LoadAll();
        return;
      }
      FollowRecord();
      Invalidate();
      return;
    }
  }
  LoadAll();
}

void TCustomqzDBTreeListControl::LinkDataSetScrolled(int) {
  if (IsDestroying() || fLoading) return;
  if (fLoadAllRecords)
    FollowRecord();
  else
    UpdateWindow();
}

void TCustomqzDBTreeListControl::LinkRecordChanged(TField*) {
  if (IsDestroying() || fLoading || !fDataLink->Active()) return;
  fSummaryCache.clear();
  TDataSet* ds = DataSet();
  if (fLoadAllRecords) {
    if (ds->State() == dsBrowse)
      if (TqzDBTreeListNode* n = AsRecord(NodeOfCurrentRecord())) {
        ReadRecordInto(n);
        // A record whose grouped value changed moves to its new group.
        if (IsOutOfGroup(n)) {
          LoadAll();
          return;
        }
        InvalidateNode(n, false);
      }
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// Reading nodes
// ---------------------------------------------------------------------------

void TCustomqzDBTreeListControl::BeginReadNode(TqzTreeListNode* Node) {
  if (fLoadAllRecords || !fDataLink->Active()) return;
  if (fReadNodeLevel++ == 0) fSavedActiveRecord = fDataLink->ActiveRecord();
  if (Node) {
    const int index = Node->GetIndex();
    if (index >= 0 && index < fDataLink->RecordCount()) fDataLink->SetActiveRecord(index);
  }
}

void TCustomqzDBTreeListControl::EndReadNode(TqzTreeListNode*) {
  if (fLoadAllRecords || fReadNodeLevel == 0) return;
  if (--fReadNodeLevel == 0 && fDataLink->Active()) fDataLink->SetActiveRecord(fSavedActiveRecord);
}

Variant TCustomqzDBTreeListControl::GetNodeVariant(const TqzTreeListNode* Node, int Column) {
  if (const TqzDBTreeListNode* r = AsRecord(Node); r && r->IsGroup()) return r->GroupValue;
  TField* f = ColumnField(Column);
  if (!f) return Variant();
  if (ReadsCurrentRecord(Node)) return f->IsBlob() ? Variant(f->DisplayText()) : f->Value();
  if (fLoadAllRecords) {
    const TqzDBTreeListNode* r = AsRecord(Node);
    const size_t i = static_cast<size_t>(f->Index());
    return r && i < r->Values.size() ? r->Values[i] : Variant();
  }
  auto* n = const_cast<TqzTreeListNode*>(Node);
  BeginReadNode(n);
  Variant v;
  try {
    v = f->IsBlob() ? Variant(f->DisplayText()) : f->Value();
  } catch (...) {
    EndReadNode(n);
    throw;
  }
  EndReadNode(n);
  return v;
}

void TCustomqzDBTreeListControl::GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) {
  Text.clear();
  if (const TqzDBTreeListNode* r = AsRecord(Node); r && r->IsGroup()) {
    // A group row is one cell that names its column; read at its grouped
    // column it gives the value alone (what a printout shows).
    const TqzDBTreeListColumn* grouped = GetGroupColumn(r->GroupLevel);
    Text = grouped && grouped->GetIndex() == Column ? r->GroupValueText : r->GroupText;
    return;
  }
  TField* f = ColumnField(Column);
  if (!f) return;
  if (ReadsCurrentRecord(Node)) {
    Text = ColumnTextOf(Column, f);
    return;
  }
  if (fLoadAllRecords) {
    if (const TqzDBTreeListNode* r = AsRecord(Node)) Text = LoadedTextOf(r, f, IsMemoTextColumn(Column));
    return;
  }
  auto* n = const_cast<TqzTreeListNode*>(Node);
  BeginReadNode(n);
  try {
    Text = ColumnTextOf(Column, f);
  } catch (...) {
    EndReadNode(n);
    throw;
  }
  EndReadNode(n);
}

void TCustomqzDBTreeListControl::SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) {
  if (TqzDBTreeListNode* r = AsRecord(Node); r && fLoadAllRecords)
    if (TField* f = ColumnField(Column)) {
      const size_t i = static_cast<size_t>(f->Index());
      if (i < r->Texts.size()) r->Texts[i] = Text;
    }
  InvalidateNode(Node, false);
}

void TCustomqzDBTreeListControl::SetNodeVariant(TqzTreeListNode* Node, int Column, const Variant& Value) {
  if (TqzDBTreeListNode* r = AsRecord(Node); r && fLoadAllRecords)
    if (TField* f = ColumnField(Column)) {
      const size_t i = static_cast<size_t>(f->Index());
      if (i < r->Values.size()) r->Values[i] = Value;
    }
  InvalidateNode(Node, false);
}

void TCustomqzDBTreeListControl::GetNodeSortValue(TqzTreeListNode* Node, int Column, Variant& Value) {
  Value = GetNodeVariant(Node, Column);
  if (IsCaseInsensitive() && VarIsStr(Value)) Value = Variant(AnsiUpperCase(VarToStr(Value)));
}

TAlignment TCustomqzDBTreeListControl::GetCellAlignment(const TqzTreeListNode* Node, int Column) {
  if (IsGroupNode(Node)) return taLeftJustify;  // a group row reads from its button on
  return TCustomqzTreeListControl::GetCellAlignment(Node, Column);
}

int TCustomqzDBTreeListControl::CompareNodes(const TqzTreeListNode* Node1, const TqzTreeListNode* Node2) {
  const TqzDBTreeListNode* a = AsRecord(Node1);
  const TqzDBTreeListNode* b = AsRecord(Node2);
  if (a && b && a->RecordIndex != b->RecordIndex) return a->RecordIndex < b->RecordIndex ? -1 : 1;
  return TCustomqzTreeListControl::CompareNodes(Node1, Node2);
}

int TCustomqzDBTreeListControl::GetIndicatorKind(const TqzTreeListNode* Node, bool Selected) {
  const bool focused = Node && Node == FocusedNode();
  if (!focused) return Selected ? 4 : 0;
  TDataSet* ds = DataSet();
  if (ds && ds->Active()) {
    if (ds->State() == dsEdit) return 2;
    if (ds->State() == dsInsert && !fNewItemRecord) return 3;
  }
  return Selected && IsMultiSelect() ? 5 : 1;
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

void TCustomqzDBTreeListControl::ClearSortedColumns() {
  std::vector<TqzTreeListColumn*> sorted;
  for (int i = 0; i < GetSortedColumnCount(); ++i) sorted.push_back(GetSortedColumn(i));
  TCustomqzTreeListControl::ClearSortedColumns();
  const bool keep = fSuppressSortRefresh;
  fSuppressSortRefresh = true;
  try {
    for (TqzTreeListColumn* c : sorted) c->SetSorted(csNone);
  } catch (...) {
    fSuppressSortRefresh = keep;
    throw;
  }
  fSuppressSortRefresh = keep;
}

void TCustomqzDBTreeListControl::PrepareColumnSort(TqzTreeListColumn*) {
  if (IsAutoSort() && !MultiSortClick() && !IsSortingLocked()) ClearSortedColumns();
}

void TCustomqzDBTreeListControl::ColumnSortChanged(TqzTreeListColumn* Column) {
  TCustomqzTreeListControl::ColumnSortChanged(Column);
  RefreshSorting();
}

void TCustomqzDBTreeListControl::RemoveColumn(TqzTreeListColumn* Column) {
  bool wasSorted = false;
  for (int i = 0; i < GetSortedColumnCount(); ++i) wasSorted |= GetSortedColumn(i) == Column;
  fColumnFieldsValid = false;
  fSummaryCache.clear();
  const auto grouped = std::find(fGroupColumns.begin(), fGroupColumns.end(), Column);
  const bool wasGrouped = grouped != fGroupColumns.end();
  if (wasGrouped) fGroupColumns.erase(grouped);
  TCustomqzTreeListControl::RemoveColumn(Column);
  // The records leave the groups of a column that is gone.
  if (wasGrouped && !IsDestroying()) {
    GroupingChanged();
    return;
  }
  // The rows leave the order of a column that is gone.
  if (wasSorted && !IsDestroying()) RefreshSorting();
}

void TCustomqzDBTreeListControl::RefreshSorting() {
  if (fSuppressSortRefresh || fLoading || IsDestroying() || IsSortingLocked()) return;
  if (!fLoadAllRecords) {
    ApplyDataSetOrder();
    return;
  }
  if (GetCount() < 2 && !IsGrouping()) return;
  TqzTreeListNode* focused = FocusedNode();
  BeginUpdate();
  try {
    if (IsGrouping())
      SortRecordsInGroups(false);
    else if (GetSortedColumnCount() > 0)
      SortNodes(-1, GetSortedColumnIndex(0), IsSortedDescending(0));
    else
      SortNodes(-1, -1, false);  // no key: back to the dataset's order
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (focused) MakeNodeVisible(focused);
}

// ---------------------------------------------------------------------------
// Grid mode: sorting and filtering through the dataset
// ---------------------------------------------------------------------------

namespace {

// A field in the filter language: [name], or "name" for a name with "]".
String FilterFieldName(const String& Name) {
  if (Name.find(']') == String::npos) return "[" + Name + "]";
  if (Name.find('"') == String::npos) return "\"" + Name + "\"";
  return String();
}

String FilterTextLiteral(const String& Text) {
  String out = "'";
  for (char c : Text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// A number the filter language reads back exactly: digits with a point.
String FilterNumberLiteral(double Value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, Value);
  return String(buffer, r.ptr);
}

// The condition "Name equals Value" for a field of the dataset; a value the
// field's kind cannot hold gives a condition no record meets.
String FilterCondition(const String& Name, TField* Field, const Variant& Value) {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Name + " IS NULL";
  const String never = "(" + Name + " IS NULL AND " + Name + " IS NOT NULL)";
  switch (Field->DataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid: case ftMemo: case ftFmtMemo:
      return Name + " = " + FilterTextLiteral(VarToStr(Value));
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: {
      TDateTime d = 0;
      try {
        d = VarToDateTime(Value);
      } catch (const Exception&) {
        return never;
      }
      return Name + " = " + FilterTextLiteral(DateTimeToStr(d));
    }
    case ftBoolean:
      return Name + " = " + FilterTextLiteral(VarToStr(Value).empty() ? String() : BoolToStr(Value.AsBoolean(), true));
    default:
      break;
  }
  double d = 0;
  try {
    d = Value.AsDouble();
  } catch (const Exception&) {
    return never;
  }
  if (!std::isfinite(d)) return never;
  return Name + " = " + FilterNumberLiteral(d);
}

}  // namespace

String TCustomqzDBTreeListControl::DataSetFilterText() const {
  TDataSet* ds = DataSet();
  if (!ds || !fFilter->IsFiltering()) return String();
  String out;
  const TqzFilterCriteria* criteria = fFilter->Criteria();
  for (int i = 0; i < criteria->Count(); ++i) {
    const TqzFilterCriterion& c = criteria->Items(i);
    TField* field = ds->FindField(c.FieldName);
    const String name = FilterFieldName(c.FieldName);
    if (!field || name.empty() || field->IsBlob()) continue;
    out += (out.empty() ? "" : " AND ") + FilterCondition(name, field, c.Value);
  }
  return out;
}

void TCustomqzDBTreeListControl::ApplyDataSetFilter() {
  TDataSet* ds = DataSet();
  if (!ds || fLoadAllRecords || IsDestroying()) return;
  const String text = DataSetFilterText();
  if (text == ds->ControlFilter()) return;
  THourGlass wait(IsShowHourGlass());
  // Values are compared whole: a text ending in "*" is no prefix here.
  ds->SetControlFilter(text, TFilterOptions{foNoPartialCompare});
  fControlledDataSet = ds;
  fSummaryCache.clear();
}

void TCustomqzDBTreeListControl::ApplyDataSetOrder() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !fDataLink->Active() || fLoadAllRecords || IsDestroying()) return;
  std::vector<TControlOrderField> keys;
  std::vector<TqzTreeListColumn*> columns;
  const int count = IsMultiSort() ? GetSortedColumnCount() : std::min(1, GetSortedColumnCount());
  for (int i = 0; i < GetSortedColumnCount(); ++i) {
    TqzTreeListColumn* column = GetSortedColumn(i);
    auto* c = dynamic_cast<TqzDBTreeListColumn*>(column);
    TField* f = c ? c->Field() : nullptr;
    columns.push_back(column);
    if (f && i < count && keys.size() == static_cast<size_t>(i))
      keys.push_back({f->FieldName(), IsSortedDescending(i), IsCaseInsensitive()});
  }
  if (keys.empty() && ds != fControlledDataSet) return;
  THourGlass wait(IsShowHourGlass());
  const int applied = ds->SetControlOrder(keys);
  fControlledDataSet = ds;
  fSummaryCache.clear();
  // The marks show the order the records are in: keys the dataset did not
  // take lose theirs.
  const bool keep = fSuppressSortRefresh;
  fSuppressSortRefresh = true;
  try {
    for (size_t i = static_cast<size_t>(std::max(applied, 0)); i < columns.size(); ++i) columns[i]->SetSorted(csNone);
  } catch (...) {
    fSuppressSortRefresh = keep;
    throw;
  }
  fSuppressSortRefresh = keep;
  Invalidate();
}

void TCustomqzDBTreeListControl::ReleaseControlledDataSet() {
  TDataSet* ds = fControlledDataSet;
  fControlledDataSet = nullptr;
  if (!ds || ds != DataSet()) return;
  if (!ds->ControlFilter().empty()) ds->SetControlFilter(String());
  if (ds->Active()) ds->SetControlOrder({});
}

// ---------------------------------------------------------------------------
// Summaries
// ---------------------------------------------------------------------------

Variant TCustomqzDBTreeListControl::GetSummaryValue(TqzDBTreeListColumn* Column) {
  if (!Column || Column->SummaryFooterType() == cstNone) return Variant::Null();
  TDataSet* ds = DataSet();
  if (ds && ds->Active() && IsEditMode(ds->State())) return ComputeSummaryValue(Column);
  auto it = fSummaryCache.find(Column);
  if (it != fSummaryCache.end()) return it->second;
  Variant v = ComputeSummaryValue(Column);
  fSummaryCache.emplace(Column, v);
  return v;
}

namespace {

// The values of a footer summary, added by the platform's summary sums: every
// digit of integers, currency and BCD is kept, past the 64-bit range too, and
// the kind of the first value keeps the road for the others. A value that is
// no number makes the sum, average, minimum and maximum unfit: the footer stays
// empty.
class TFooterAccumulator {
 public:
  void Add(const Variant& V) {
    if (VarIsNull(V) || VarIsEmpty(V)) return;
    ++fCount;
    if (fUnfit) return;
    if (!IsNumber(VarType(V) & varTypeMask)) {
      fUnfit = true;
      return;
    }
    fSum = VarSumAdd(fSum, V);
    if (fCount == 1 || VarCompareValue(V, fMin) == vrLessThan) fMin = V;
    if (fCount == 1 || VarCompareValue(V, fMax) == vrGreaterThan) fMax = V;
  }
  // Without a display format an average keeps the column's own places (a
  // decimal field's scale, else the sum's) and four more; with one, the format
  // rounds the whole quotient.
  Variant Result(TqzSummaryType Kind, const TField* F, bool Formatted) const {
    if (Kind == cstCount) return Variant(fCount);
    if (fUnfit) return Variant::Null();
    switch (Kind) {
      case cstSum: return fCount ? fSum : Variant(static_cast<long long>(0));
      case cstAvg: {
        if (Formatted) return VarSumAverage(fSum, fCount);
        const auto* decimal = dynamic_cast<const TBCDField*>(F);
        return VarSumAverage(fSum, fCount, (decimal ? decimal->Size() : VarSumScale(fSum)) + 4);
      }
      case cstMin: return fCount ? fMin : Variant::Null();
      case cstMax: return fCount ? fMax : Variant::Null();
      default: return Variant::Null();
    }
  }

 private:
  static bool IsNumber(TVarType T) {
    switch (T) {
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
      case varCurrency:
      case varSingle:
      case varDouble:
      case varDate: return true;
      default: return T == VarFMTBcd();
    }
  }

  Int64 fCount = 0;
  bool fUnfit = false;
  Variant fSum, fMin, fMax;
};

}  // namespace

namespace {

// The summary of a field over loaded records (without the field only a count).
template <class Records>
Variant SummaryOfRecords(const Records& List, TField* F, TqzSummaryType Kind, bool Formatted) {
  if (!F) return Kind == cstCount ? Variant(static_cast<Int64>(List.size())) : Variant::Null();
  TFooterAccumulator values;
  const size_t i = static_cast<size_t>(F->Index());
  for (const TqzDBTreeListNode* r : List)
    if (i < r->Values.size()) values.Add(Kind == cstCount && F->IsBlob() ? Variant(1) : r->Values[i]);
  return values.Result(Kind, F, Formatted);
}

}  // namespace

Variant TCustomqzDBTreeListControl::ComputeSummaryValue(TqzDBTreeListColumn* Column) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return Variant::Null();
  const String name = Column->SummaryFooterField().empty() ? Column->FieldName() : Column->SummaryFooterField();
  TField* f = ds->FindField(name);
  const TqzSummaryType kind = Column->SummaryFooterType();
  TFooterAccumulator values;
  if (fLoadAllRecords) {
    // Every record counts, also those inside collapsed groups.
    std::vector<TqzDBTreeListNode*> records;
    GetRecordNodes(records);
    return SummaryOfRecords(records, f, kind, !Column->SummaryFooterFormat().empty());
  } else {
    if (IsEditMode(ds->State())) return Variant::Null();
    const TBookmark keep = ds->IsEmpty() ? TBookmark() : ds->GetBookmark();
    ds->DisableControls();
    ++fLoading;
    try {
      for (ds->First(); !ds->Eof(); ds->Next()) {
        if (!f)
          values.Add(Variant(1));
        else
          values.Add(f->IsBlob() ? Variant(f->IsNull() ? 0 : 1) : f->Value());
      }
      if (!keep.empty() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
    } catch (...) {
      --fLoading;
      ds->EnableControls();
      throw;
    }
    --fLoading;
    ds->EnableControls();
  }
  return values.Result(kind, f, !Column->SummaryFooterFormat().empty());
}

String TCustomqzDBTreeListControl::GetSummaryText(TqzDBTreeListColumn* Column) {
  return FormatSummary(Column, GetSummaryValue(Column));
}

String TCustomqzDBTreeListControl::FormatSummary(const TqzDBTreeListColumn* Column, const Variant& v) {
  if (VarIsNull(v) || VarIsEmpty(v)) return String();
  const String& format = Column->SummaryFooterFormat();
  const TVarType type = VarType(v) & varTypeMask;
  if (type == varDouble || type == varSingle || type == varDate)
    return format.empty() ? VarToStr(v) : FormatFloat(format, v.AsDouble());
  if (type == VarFMTBcd() || type == varCurrency || VarIsOrdinal(v))
    return format.empty() ? VarToStr(v) : FormatBcd(format, VarToBcd(v));
  return VarToStr(v);  // a minimum or maximum of text or dates
}

bool TCustomqzDBTreeListControl::IsExistFooterCell(int Column) {
  if (TqzDBTreeListColumn* c = GetColumn(Column); c && c->SummaryFooterType() != cstNone) return true;
  return TCustomqzTreeListControl::IsExistFooterCell(Column);
}

void TCustomqzDBTreeListControl::GetFooterCellText(const TqzTreeListNode* Node, int Column, int Level,
                                                   String& Text) {
  TCustomqzTreeListControl::GetFooterCellText(Node, Column, Level, Text);
  TqzDBTreeListColumn* c = GetColumn(Column);
  if (!c) return;
  if (Level == -1) {
    Text = GetSummaryText(c);
    return;
  }
  const int groupLevel = Node ? GetRowFooterLevel(Node, Level) : -1;
  if (groupLevel < 0) return;
  const TqzTreeListNode* group = Node;
  while (group && group->GetLevel() > groupLevel) group = group->Parent();
  if (group) Text = FormatSummary(c, GetGroupSummaryValue(c, group));
}

bool TCustomqzDBTreeListControl::IsLevelFooter(int Level) {
  if (!IsGrouping() || Level < 0 || Level >= GetGroupColumnCount()) return false;
  for (int i = 0; i < GetColumnCount(); ++i)
    if (TqzDBTreeListColumn* c = GetColumn(i); c && c->SummaryFooterType() != cstNone) return true;
  return false;
}

bool TCustomqzDBTreeListControl::IsExistRowFooterCell(const TqzTreeListNode*, int Column, int) {
  TqzDBTreeListColumn* c = GetColumn(Column);
  return c && c->SummaryFooterType() != cstNone;
}

void TCustomqzDBTreeListControl::CollectRecords(const TqzTreeListNode* Node,
                                                std::vector<const TqzDBTreeListNode*>& Records) {
  for (int i = 0; i < Node->GetCount(); ++i) {
    const TqzTreeListNode* child = Node->GetItem(i);
    const TqzDBTreeListNode* r = AsRecord(child);
    if (r && !r->IsGroup())
      Records.push_back(r);
    else
      CollectRecords(child, Records);
  }
}

Variant TCustomqzDBTreeListControl::GetGroupSummaryValue(TqzDBTreeListColumn* Column,
                                                         const TqzTreeListNode* GroupNode) {
  TDataSet* ds = DataSet();
  if (!Column || !GroupNode || Column->SummaryFooterType() == cstNone || !ds || !ds->Active()) return Variant::Null();
  const String name = Column->SummaryFooterField().empty() ? Column->FieldName() : Column->SummaryFooterField();
  TField* f = ds->FindField(name);
  const TqzSummaryType kind = Column->SummaryFooterType();
  std::vector<const TqzDBTreeListNode*> records;
  CollectRecords(GroupNode, records);
  return SummaryOfRecords(records, f, kind, !Column->SummaryFooterFormat().empty());
}

// ---------------------------------------------------------------------------
// The filter drop-down of the headers
// ---------------------------------------------------------------------------

namespace {

const char* const kFilterAllText = "(All)";
const char* const kFilterBlanksText = "(Blanks)";

// Values in their order: numbers and dates by value, other values by their
// text without regard to case.
bool FilterValueLess(const Variant& A, const String& TextA, const Variant& B, const String& TextB) {
  if (VarIsNumeric(A) && VarIsNumeric(B)) return A.AsDouble() < B.AsDouble();
  if (VarType(A) == varDate && VarType(B) == varDate) return A.AsDouble() < B.AsDouble();
  return AnsiCompareText(TextA, TextB) < 0;
}

}  // namespace

void TCustomqzDBTreeListControl::GetFilterValues(TField* Field, std::vector<Variant>& Values,
                                                 std::vector<String>& Texts) {
  Values.clear();
  Texts.clear();
  TDataSet* ds = DataSet();
  if (!Field || !ds || !ds->Active() || Field->IsBlob()) return;
  std::vector<std::pair<Variant, String>> found;
  std::unordered_map<String, bool> seen;
  bool blanks = false;
  auto take = [&] {
    if (Field->IsNull()) {
      blanks = true;
      return;
    }
    String text = Field->DisplayText();
    if (seen.emplace(text, true).second) found.emplace_back(Field->Value(), std::move(text));
  };
  if (IsEditMode(ds->State())) {
    take();  // a record being edited is not left to walk the others
  } else {
    const TBookmark keep = ds->IsEmpty() ? TBookmark() : ds->GetBookmark();
    ds->DisableControls();
    ++fLoading;
    // The list offers the values of every record, also those the grid's
    // filter hides in grid mode.
    const String filter = ds->ControlFilter();
    const TFilterOptions options{foNoPartialCompare};
    try {
      if (!filter.empty()) ds->SetControlFilter(String());
      for (ds->First(); !ds->Eof(); ds->Next()) take();
      if (!filter.empty()) ds->SetControlFilter(filter, options);
      if (!keep.empty() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
    } catch (...) {
      if (!filter.empty() && ds->ControlFilter().empty()) ds->SetControlFilter(filter, options);
      --fLoading;
      ds->EnableControls();
      throw;
    }
    --fLoading;
    ds->EnableControls();
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return FilterValueLess(a.first, a.second, b.first, b.second);
  });
  for (auto& [value, text] : found) {
    Values.push_back(value);
    Texts.push_back(text);
  }
  if (blanks) {
    Values.push_back(Variant::Null());
    Texts.emplace_back(kFilterBlanksText);
  }
}

void TCustomqzDBTreeListControl::DropDownHeaderButton(int Column) {
  CloseFilterDropDown();
  TqzDBTreeListColumn* column = GetColumn(Column);
  TField* field = column ? column->Field() : nullptr;
  if (!field || column->DisableFilter()) return;
  std::vector<String> texts;
  GetFilterValues(field, fFilterValues, texts);
  if (!fFilterList) {
    fFilterList = new TListBox(this);
    fFilterList->SetVisible(false);
    fFilterList->SetOnClick(TNotifyEvent(this, &TCustomqzDBTreeListControl::FilterListClick));
    fFilterList->SetOnKeyDown(TKeyEvent(this, &TCustomqzDBTreeListControl::FilterListKeyDown));
    fFilterList->SetOnExit(TNotifyEvent(this, &TCustomqzDBTreeListControl::FilterListExit));
  }
  TStrings* items = fFilterList->Items();
  items->BeginUpdate();
  items->Clear();
  items->Add(kFilterAllText);
  for (const String& t : texts) items->Add(t);
  items->EndUpdate();
  // The entry of the column's condition is the chosen one.
  int chosen = 0;
  if (const TqzFilterCriterion* c = fFilter->Criteria()->Find(column->FieldName())) {
    for (size_t i = 0; i < fFilterValues.size(); ++i) {
      const Variant& v = fFilterValues[i];
      if ((VarIsNull(v) && VarIsNull(c->Value)) || (!VarIsNull(v) && !VarIsNull(c->Value) && texts[i] ==
                                                    (c->DisplayText.empty() ? VarToStr(c->Value) : c->DisplayText))) {
        chosen = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  // Below the column's header, at least as wide as the header.
  TRect header(0, 0, 120, 0);
  TTreeListViewInfo vi;
  CalcViewInfo(vi);
  for (const TTreeListHeaderInfo& h : vi.Headers)
    if (h.AbsoluteIndex == Column) header = h.HeaderRect;
  FreeViewInfo(vi);
  const int rows = std::min(8, items->Count());
  const int width = std::max(header.Width(), 120);
  fFilterList->SetParent(this);
  fFilterList->SetBounds(header.Left, header.Bottom, width, rows * fFilterList->ItemHeight() + 4);
  fFilterColumn = Column;
  fFilterList->SetItemIndex(chosen);
  fFilterList->SetVisible(true);
  fFilterList->BringToFront();
  if (CanFocus()) fFilterList->SetFocus();
}

void TCustomqzDBTreeListControl::SelectFilterValue(int Index) {
  if (fFilterColumn < 0) return;
  TqzDBTreeListColumn* column = GetColumn(fFilterColumn);
  const int count = static_cast<int>(fFilterValues.size());
  if (!column || Index < 0 || Index > count) {
    CloseFilterDropDown();
    return;
  }
  const String name = column->FieldName();
  String text;
  Variant value;
  if (Index > 0) {
    value = fFilterValues[static_cast<size_t>(Index - 1)];
    text = fFilterList->Items()->Strings(Index);
  }
  CloseFilterDropDown();
  if (Index == 0)
    fFilter->Criteria()->Remove(name);
  else
    fFilter->Criteria()->Add(name, value, text);
}

void TCustomqzDBTreeListControl::CloseFilterDropDown() {
  fFilterColumn = -1;
  if (!fFilterList || !fFilterList->Visible()) return;
  const bool hadFocus = fFilterList->Focused();
  fFilterList->SetVisible(false);
  if (hadFocus && CanFocus()) SetFocus();
}

void TCustomqzDBTreeListControl::FilterListClick(TObject*) {
  if (fFilterList && fFilterList->Visible()) SelectFilterValue(fFilterList->ItemIndex());
}

void TCustomqzDBTreeListControl::FilterListKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    CloseFilterDropDown();
  } else if (Key == VK_RETURN) {
    Key = 0;
    SelectFilterValue(fFilterList->ItemIndex());
  }
}

void TCustomqzDBTreeListControl::FilterListExit(TObject*) { CloseFilterDropDown(); }
