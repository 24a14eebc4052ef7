#include "classic/dbgrid/qzDBGrid.h"

IMPLEMENT_CLASS(TqzDBGrid)

namespace {

// Where a grid option lives in the tree list: an option of Options, one of
// OptionsEx, or a flag of its own (the indicator, the focus rectangle).
struct TOptionPlace {
  int Kind;  // 0 Options, 1 OptionsEx, 2 ShowIndicator, 3 HideFocusRect, 4 the grid's own flag
  int Value;
};

constexpr TOptionPlace ViewPlaces[] = {
    {0, aoAutoWidth},      {1, aoBandHeaderWidth}, {0, aoDrawEndEllipsis}, {3, 0},
    {1, aoHotTrack},       {2, 0},                 {1, aoInvertSelect},    {0, aoPreview},
    {1, aoRowAutoHeight},  {0, aoRowSelect},       {1, aoUseBitmap},
};
static_assert(std::size(ViewPlaces) == edgoUseBitmap + 1);

constexpr TOptionPlace BehaviorPlaces[] = {
    {1, aoAutoSearch},  {0, aoAutoSort},          {0, aoCaseInsensitive}, {4, 0},
    {1, aoDragScroll},  {0, aoEditing},           {1, aoEnterShowEditor}, {1, aoEnterThrough},
    {1, aoHorzThrough}, {0, aoImmediateEditor},   {1, aoMouseScroll},     {0, aoMultiSelect},
    {1, aoMultiSort},   {0, aoTabs},              {0, aoTabThrough},      {1, aoVertThrough},
};
static_assert(std::size(BehaviorPlaces) == edgoVertThrough + 1);

}  // namespace

TqzDBGrid::TqzDBGrid(TComponent* AOwner) : TCustomqzDBTreeListControl(AOwner) {
  SetShowGrid(true);
  SetShowIndicator(true);
  SetShowButtons(false);
  SetShowLines(false);
  SetShowRoot(false);
  SetLoadAllRecords(fOptionsDB.Contains(edgoLoadAllRecords));
}

TqzDBGrid::~TqzDBGrid() { BeginDestroy(); }

void TqzDBGrid::SetOptionsDB(TqzDBGridOptionsDB Value) {
  const TqzDBGridOptionsDB old = fOptionsDB;
  if (old == Value) return;
  fOptionsDB = Value;
  const bool reload = (old * qzDBGridLoadingOptions) != (Value * qzDBGridLoadingOptions);
  if (!reload) {
    Invalidate();
    return;
  }
  ++fReloadCount;
  if (Value.Contains(edgoLoadAllRecords) != LoadAllRecords())
    SetLoadAllRecords(Value.Contains(edgoLoadAllRecords));  // reloads
  else
    ReloadData();
}

namespace {

template <typename TEnum, size_t N>
TSet<TEnum> ReadPlaces(const TqzDBGrid& G, const TOptionPlace (&Places)[N], bool Own) {
  TSet<TEnum> s;
  for (size_t i = 0; i < N; ++i) {
    const TOptionPlace& p = Places[i];
    bool on = false;
    switch (p.Kind) {
      case 0: on = G.HasOption(static_cast<TqzTreeListOption>(p.Value)); break;
      case 1: on = G.HasOptionEx(static_cast<TqzTreeListOptionEx>(p.Value)); break;
      case 2: on = G.ShowIndicator(); break;
      case 3: on = G.HideFocusRect(); break;
      default: on = Own; break;
    }
    if (on) s.Include(static_cast<TEnum>(i));
  }
  return s;
}

template <typename TEnum, size_t N>
void WritePlaces(TqzDBGrid& G, const TOptionPlace (&Places)[N], TSet<TEnum> Value, bool& Own) {
  TqzTreeListOptions o = G.Options();
  TqzTreeListOptionsEx x = G.OptionsEx();
  for (size_t i = 0; i < N; ++i) {
    const TOptionPlace& p = Places[i];
    const bool on = Value.Contains(static_cast<TEnum>(i));
    switch (p.Kind) {
      case 0: on ? o.Include(static_cast<TqzTreeListOption>(p.Value)) : o.Exclude(static_cast<TqzTreeListOption>(p.Value)); break;
      case 1: on ? x.Include(static_cast<TqzTreeListOptionEx>(p.Value)) : x.Exclude(static_cast<TqzTreeListOptionEx>(p.Value)); break;
      case 2: G.SetShowIndicator(on); break;
      case 3: G.SetHideFocusRect(on); break;
      default: Own = on; break;
    }
  }
  G.SetOptions(o);
  G.SetOptionsEx(x);
}

}  // namespace

TqzDBGridOptionsView TqzDBGrid::GetOptionsView() const {
  return ReadPlaces<TqzDBGridOptionView>(*this, ViewPlaces, false);
}

void TqzDBGrid::SetOptionsView(TqzDBGridOptionsView Value) {
  bool unused = false;
  WritePlaces(*this, ViewPlaces, Value, unused);
}

TqzDBGridOptionsBehavior TqzDBGrid::GetOptionsBehavior() const {
  return ReadPlaces<TqzDBGridOptionBehavior>(*this, BehaviorPlaces, fCollapsedReload);
}

void TqzDBGrid::SetOptionsBehavior(TqzDBGridOptionsBehavior Value) {
  WritePlaces(*this, BehaviorPlaces, Value, fCollapsedReload);
}

TqzDBGridOptions TqzDBGrid::GetOptions() const {
  TqzDBGridOptions s;
  auto put = [&](TqzDBGridOption o, bool on) {
    if (on) s.Include(o);
  };
  put(egoAutoWidth, HasOption(aoAutoWidth));
  put(egoCanAppend, fOptionsDB.Contains(edgoCanAppend));
  put(egoCanDelete, fOptionsDB.Contains(edgoCanDelete));
  put(egoCanInsert, fOptionsDB.Contains(edgoCanInsert));
  put(egoCanNavigation, fOptionsDB.Contains(edgoCanNavigation));
  put(egoColumnMoving, HasOption(aoColumnMoving));
  put(egoColumnSizing, HasOption(aoColumnSizing));
  put(egoEditing, HasOption(aoEditing));
  put(egoEnterShowEditor, HasOptionEx(aoEnterShowEditor));
  put(egoImmediateEditor, HasOption(aoImmediateEditor));
  put(egoIndicator, ShowIndicator());
  put(egoLoadAllRecords, fOptionsDB.Contains(edgoLoadAllRecords));
  put(egoMultiSelect, HasOption(aoMultiSelect));
  put(egoPreview, HasOption(aoPreview));
  put(egoRowSelect, HasOption(aoRowSelect));
  put(egoTabs, HasOption(aoTabs));
  put(egoTabThrough, HasOption(aoTabThrough));
  return s;
}

void TqzDBGrid::SetOptions(TqzDBGridOptions Value) {
  TqzTreeListOptions o = Options();
  TqzTreeListOptionsEx x = OptionsEx();
  auto set = [&](TqzTreeListOption t, TqzDBGridOption g) {
    Value.Contains(g) ? o.Include(t) : o.Exclude(t);
  };
  set(aoAutoWidth, egoAutoWidth);
  set(aoColumnMoving, egoColumnMoving);
  set(aoColumnSizing, egoColumnSizing);
  set(aoEditing, egoEditing);
  set(aoImmediateEditor, egoImmediateEditor);
  set(aoMultiSelect, egoMultiSelect);
  set(aoPreview, egoPreview);
  set(aoRowSelect, egoRowSelect);
  set(aoTabs, egoTabs);
  set(aoTabThrough, egoTabThrough);
  Value.Contains(egoEnterShowEditor) ? x.Include(aoEnterShowEditor) : x.Exclude(aoEnterShowEditor);
  TCustomqzDBTreeListControl::SetOptions(o);
  SetOptionsEx(x);
  SetShowIndicator(Value.Contains(egoIndicator));
  TqzDBGridOptionsDB db = fOptionsDB;
  auto setDB = [&](TqzDBGridOptionDB d, TqzDBGridOption g) { Value.Contains(g) ? db.Include(d) : db.Exclude(d); };
  setDB(edgoCanAppend, egoCanAppend);
  setDB(edgoCanDelete, egoCanDelete);
  setDB(edgoCanInsert, egoCanInsert);
  setDB(edgoCanNavigation, egoCanNavigation);
  setDB(edgoLoadAllRecords, egoLoadAllRecords);
  SetOptionsDB(db);
}

void TqzDBGrid::SetSummarySeparator(const String& Value) {
  if (fSummarySeparator == Value) return;
  fSummarySeparator = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// The grid's column classes
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzDBGridMaskColumn)
IMPLEMENT_CLASS(TqzDBGridDateColumn)
IMPLEMENT_CLASS(TqzDBGridButtonColumn)
IMPLEMENT_CLASS(TqzDBGridLookupColumn)
IMPLEMENT_CLASS(TqzDBGridCheckColumn)

void TqzDBGridMaskColumn::Assign(const TPersistent* Source) {
  TqzDBTreeListColumn::Assign(Source);
  if (const auto* c = dynamic_cast<const TqzDBGridMaskColumn*>(Source)) fEditMask = c->fEditMask;
}

void TqzDBGridMaskColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzDBTreeListColumn::InitEditor(Editor);
  if (auto* mask = dynamic_cast<TqzInplaceMaskEdit*>(Editor)) {
    String m = fEditMask;
    if (m.empty())
      if (TField* f = Field()) m = f->EditMask();
    mask->SetEditMask(m);
  }
}

void TqzDBGridButtonColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzDBTreeListColumn::InitEditor(Editor);
  if (auto* button = dynamic_cast<TqzInplaceButtonEdit*>(Editor))
    button->SetOnButtonClick(TqzEditButtonClickEvent(this, &TqzDBGridButtonColumn::ButtonClick));
}

void TqzDBGridButtonColumn::ButtonClick(TObject*, int) {
  if (fOnButtonClick) fOnButtonClick(this);
}

namespace {

// The key field of the grid's record that a lookup field follows (the first
// of its key fields; the editor keeps one key).
TField* LookupKeyField(TField* Lookup) {
  if (!Lookup || Lookup->FieldKind() != fkLookup || !Lookup->DataSet()) return nullptr;
  String name = Lookup->KeyFields();
  const size_t semicolon = name.find(';');
  if (semicolon != String::npos) name.resize(semicolon);
  return Lookup->DataSet()->FindField(Trim(name));
}

// A field's value in the node's record: the loaded value where the node
// holds one, else the field's value at the dataset's cursor.
Variant NodeFieldValue(TqzTreeListNode* Node, TField* Field) {
  if (auto* n = dynamic_cast<TqzDBTreeListNode*>(Node)) {
    const int i = Field->Index();
    if (i >= 0 && static_cast<size_t>(i) < n->Values.size()) return n->Values[static_cast<size_t>(i)];
  }
  return Field->AsVariant();
}

}  // namespace

bool TqzDBGridLookupColumn::GetDefaultReadOnly() const {
  TField* f = Field();
  return !f || f->FieldKind() != fkLookup || !LookupKeysModifiable(f);
}

void TqzDBGridLookupColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzDBTreeListColumn::InitEditor(Editor);
  if (auto* lookup = dynamic_cast<TqzInplaceLookupEdit*>(Editor)) {
    // The editor only holds the chosen key; the column posts it into the
    // grid's record, so a refused value leaves the record as the grid's
    // other editors do.
    lookup->SetUseLookupDefinition(true);
    lookup->SetLookupField(Field());
    lookup->SetKeyValueMode(true);
  }
}

void TqzDBGridLookupColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  auto* lookup = dynamic_cast<TqzInplaceLookupEdit*>(Editor);
  TField* key = LookupKeyField(Field());
  if (!lookup || !key) {
    TqzDBTreeListColumn::InitEditValue(Node, Editor, Value);
    return;
  }
  lookup->SetKeyValue(NodeFieldValue(Node, key));
  Value = Variant(lookup->Text());
}

void TqzDBGridLookupColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  auto* lookup = dynamic_cast<TqzInplaceLookupEdit*>(Editor);
  TCustomqzDBTreeListControl* g = DBTreeList();
  TField* key = LookupKeyField(Field());
  if (!lookup || !g || !key) {
    Value = Variant();
    return;
  }
  g->PostFieldValue(Node, key, lookup->KeyValue());
  Value = Field()->Value();
}
