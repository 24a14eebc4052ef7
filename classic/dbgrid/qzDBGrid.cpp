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
    {1, aoAnsiSort},        {1, aoAutoCopySelectedToClipboard}, {1, aoAutoSearch},    {0, aoAutoSort},
    {0, aoCaseInsensitive}, {4, 0},                             {1, aoDragScroll},    {0, aoEditing},
    {1, aoEnterShowEditor}, {1, aoEnterThrough},                {1, aoHorzThrough},   {0, aoImmediateEditor},
    {1, aoMouseScroll},     {0, aoMultiSelect},                 {1, aoMultiSort},     {1, aoShowHourGlass},
    {0, aoTabs},            {0, aoTabThrough},                  {1, aoVertThrough},
};
static_assert(std::size(BehaviorPlaces) == edgoVertThrough + 1);

}  // namespace

TqzDBGrid::TqzDBGrid(TComponent* AOwner) : TCustomqzDBTreeListControl(AOwner) {
  // One layout pass for the grid's own look, not one per flag.
  BeginUpdate();
  SetShowGrid(true);
  SetShowIndicator(true);
  SetShowButtons(false);
  SetShowLines(false);
  SetShowRoot(false);
  EndUpdate();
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
  // The cell shows a placeholder of the value, never text to be typed over.
  TField* f = Field();
  if (!f || !EditsAsText(f)) Editor->SetReadOnlyExplicit(true);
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

// ---------------------------------------------------------------------------
// The group panel
// ---------------------------------------------------------------------------

namespace {

constexpr int kPanelMargin = 8;    // between the panel's edges and what it holds
constexpr int kPanelGap = 6;       // between two grouped headers
constexpr int kMinGroupHeader = 40;
constexpr int kPanelDragThreshold = 5;
constexpr TCursor kNoDropCursor = -1124;  // the tree list's delete cursor
const TPoint kNoArrows(-100, -100);

}  // namespace

void TqzDBGrid::SetShowGroupPanel(bool Value) {
  if (fShowGroupPanel == Value) return;
  fShowGroupPanel = Value;
  LayoutChanged();
  Invalidate();
}

int TqzDBGrid::GetGroupPanelHeight() {
  if (!fShowGroupPanel) return 0;
  const int h = std::max(1, HeaderRowPitch());
  const int n = GetGroupColumnCount();
  return 2 * kPanelMargin + h + (n > 1 ? (n - 1) * (h / 2) : 0);
}

TRect TqzDBGrid::GetGroupPanelHeaderRect(int Level) {
  if (!fShowGroupPanel || Level < 0 || Level >= GetGroupColumnCount()) return TRect();
  const int h = std::max(1, HeaderRowPitch());
  const TRect client = ClientRect();
  auto width = [this](int L) { return std::max(kMinGroupHeader, GetGroupColumn(L)->Width()); };
  int left = client.Left + kPanelMargin;
  for (int i = 0; i < Level; ++i) left += width(i) + kPanelGap;
  const int top = client.Top + kPanelMargin + Level * (h / 2);
  return TRect(left, top, left + width(Level), top + h);
}

int TqzDBGrid::GetGroupPanelLevelAt(TPoint P) {
  for (int level = 0; level < GetGroupColumnCount(); ++level)
    if (GetGroupPanelHeaderRect(level).Contains(P)) return level;
  return -1;
}

int TqzDBGrid::GroupDropLevel(TPoint P) {
  int level = 0;
  while (level < GetGroupColumnCount()) {
    const TRect r = GetGroupPanelHeaderRect(level);
    if ((r.Left + r.Right) / 2 >= P.X) break;
    ++level;
  }
  return level;
}

// Only loaded records form groups, and only by a field's values.
bool TqzDBGrid::CanGroupByColumn(int Column) {
  const TqzDBTreeListColumn* c = GetColumn(Column);
  return c && LoadAllRecords() && c->Field();
}

void TqzDBGrid::DrawBackground(TCanvas* ACanvas, const TRect& R, HBRUSH HeaderBrush, HBRUSH DarkBrush) {
  HDC dc = ACanvas->Handle();
  FillRect(dc, R, DarkBrush);
  TFont saved;
  saved.Assign(ACanvas->Font());
  ACanvas->SetFont(HeaderFont());
  const int n = GetGroupColumnCount();
  if (n == 0) {
    TRect text(R.Left + kPanelMargin, R.Top + kPanelMargin, R.Right - kPanelMargin, R.Bottom - kPanelMargin);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(HeaderColor()));
    DrawText(dc, qzTLLoadStr(qzTL_GroupPanelText), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  HBRUSH line = CreateSolidBrush(ColorToRGB(clBlack));
  for (int level = 0; level < n; ++level) {
    const TRect r = GetGroupPanelHeaderRect(level);
    // Each level hangs from the one above it.
    if (level + 1 < n) {
      const TRect next = GetGroupPanelHeaderRect(level + 1);
      const int x = r.Left + std::min(10, r.Width() / 2);
      const int y = (next.Top + next.Bottom) / 2;
      FillRect(dc, TRect(x, r.Bottom, x + 1, y + 1), line);
      FillRect(dc, TRect(x, y, next.Left, y + 1), line);
    }
    const int column = GetGroupColumn(level)->GetIndex();
    String caption = GetGroupColumn(level)->Caption();
    SetTextColor(dc, ColorToRGB(HeaderFont()->Color()));
    DrawHeaderContent(dc, r, HeaderBrush, 0, IsFlatLook() ? 1 : 0, 0,
                      HasHeaderGlyph(column) ? GetHeaderGlyph(column) : nullptr, GetHeaderSorted(column),
                      taLeftJustify, false, level == fGroupPressedLevel && State() == stHeaderPressed, caption);
  }
  DeleteObject(line);
  ACanvas->SetFont(&saved);
}

void TqzDBGrid::CalcDropPosition(TPoint& P, int* BandResult, TqzHeaderPosInfo* HeaderResult, bool ForBand,
                                 int Pressed, int Dragged) {
  const TPoint pt = ScreenToClient(P);
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  if (ForBand || vi.GroupPanel.IsEmpty() || !vi.GroupPanel.Contains(pt)) {
    TCustomqzDBTreeListControl::CalcDropPosition(P, BandResult, HeaderResult, ForBand, Pressed, Dragged);
    return;
  }
  TqzHeaderPosInfo result{-1, -1, -1, -2};
  TPoint arrows = kNoArrows;
  if (CanGroupByColumn(Dragged)) {
    const int n = GetGroupColumnCount();
    const int level = GroupDropLevel(pt);
    const int from = GetColumn(Dragged)->GroupIndex();
    // Before or after itself a grouped header stays where it is.
    if (from < 0 || (level != from && level != from + 1)) {
      result = {-1, -1, level, qzGroupPanelDrop};
      if (n == 0) {
        arrows = TPoint(vi.GroupPanel.Left + kPanelMargin - 5, vi.GroupPanel.Top + kPanelMargin - 9);
      } else if (level < n) {
        const TRect r = GetGroupPanelHeaderRect(level);
        arrows = TPoint(r.Left - kPanelGap / 2 - 5, r.Top - 9);
      } else {
        const TRect r = GetGroupPanelHeaderRect(n - 1);
        arrows = TPoint(r.Right + kPanelGap / 2 - 5, r.Top - 9);
      }
    }
  }
  if (HeaderResult) *HeaderResult = result;
  P = arrows == kNoArrows ? kNoArrows : ClientToScreen(arrows);
}

void TqzDBGrid::GetDragCursor(TPoint P, TCursor& ACursor) {
  TCustomqzDBTreeListControl::GetDragCursor(P, ACursor);
  if (State() != stHeaderDragging || !fShowGroupPanel) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  if (!vi.GroupPanel.Contains(P)) return;
  ACursor = CanGroupByColumn(DraggedHeader()) ? Cursor() : kNoDropCursor;
}

bool TqzDBGrid::CanHeaderDragging(int Column) {
  return Column >= 0 && TCustomqzDBTreeListControl::CanHeaderDragging(Column);
}

void TqzDBGrid::StartDragHeader(int Column) {
  fDragFromGroupPanel = fStartingPanelDrag;
  fStartingPanelDrag = false;
  TCustomqzDBTreeListControl::StartDragHeader(Column);
}

// A grouped header dropped off the grid's panels ungroups its column.
void TqzDBGrid::DoDragEndHeader(TPoint P, int Column, TqzHeaderPosInfo& Pos, bool& Accept) {
  TCustomqzDBTreeListControl::DoDragEndHeader(P, Column, Pos, Accept);
  if (!Accept || !fDragFromGroupPanel || Pos.Marker != -1) return;
  if (TqzDBTreeListColumn* c = GetColumn(Column)) UngroupColumn(c);
  Pos.Marker = -2;  // nothing more: the column is back in the headers
}

void TqzDBGrid::MoveHeader(int Column, int VisibleBand, int Row, int ColIndex) {
  if (VisibleBand == -1) {
    if (TqzDBTreeListColumn* c = GetColumn(Column)) GroupColumn(c, ColIndex);
    return;
  }
  TCustomqzDBTreeListControl::MoveHeader(Column, VisibleBand, Row, ColIndex);
}

void TqzDBGrid::ShowHeaderAt(int VisibleBand, int Row, int ColIndex, int Column) {
  TqzDBTreeListColumn* c = GetColumn(Column);
  if (VisibleBand == -1) {
    // Moved inside the group panel: the level counts the header itself.
    if (!c) return;
    const int from = c->GroupIndex();
    GroupColumn(c, from >= 0 && ColIndex > from ? ColIndex - 1 : ColIndex);
    return;
  }
  if (c && c->GroupIndex() >= 0) UngroupColumn(c);
  TCustomqzDBTreeListControl::ShowHeaderAt(VisibleBand, Row, ColIndex, Column);
}

void TqzDBGrid::GroupingChanged() {
  TCustomqzDBTreeListControl::GroupingChanged();
  if (fShowGroupPanel) {
    LayoutChanged();  // the panel grows or shrinks with its levels
    Invalidate();
  }
}

void TqzDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomqzDBTreeListControl::MouseDown(Button, Shift, X, Y);
  fGroupPressedLevel = -1;
  if (Button != mbLeft || State() != stIdle || Shift.Contains(ssDouble)) return;
  const int level = GetGroupPanelLevelAt(TPoint(X, Y));
  if (level < 0) return;
  fGroupPressedLevel = level;
  fGroupPressPoint = TPoint(X, Y);
  SetState(stHeaderPressed);
  Invalidate();
}

void TqzDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  if (State() == stHeaderPressed && fGroupPressedLevel >= 0 &&
      (std::abs(X - fGroupPressPoint.X) > kPanelDragThreshold ||
       std::abs(Y - fGroupPressPoint.Y) > kPanelDragThreshold)) {
    TqzDBTreeListColumn* c = GetGroupColumn(fGroupPressedLevel);
    fGroupPressedLevel = -1;
    Invalidate();
    if (c && CanHeaderDragging(c->GetIndex())) {
      fStartingPanelDrag = true;
      StartDragHeader(c->GetIndex());
    }
  }
  TCustomqzDBTreeListControl::MouseMove(Shift, X, Y);
}

void TqzDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const int level = State() == stHeaderPressed ? fGroupPressedLevel : -1;
  if (fGroupPressedLevel >= 0) Invalidate();
  fGroupPressedLevel = -1;
  TCustomqzDBTreeListControl::MouseUp(Button, Shift, X, Y);
  // A click on a grouped header is a click on its column (it sorts the groups).
  if (level >= 0 && GetGroupPanelLevelAt(TPoint(X, Y)) == level)
    if (TqzDBTreeListColumn* c = GetGroupColumn(level)) DoColumnClick(c->GetIndex());
}
