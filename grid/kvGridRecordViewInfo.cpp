// The records of a table-like view on screen: the records view info with
// its record offsetting, the record view info, the cells of a record and the
// data cell that paints its value through the item's editor, with their
// painters (unit kvGridCustomTableView).
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "grid/kvGrid.h"
#include "editors/kvTextEdit.h"
#include "grid/kvGridCustomTableView.h"

IMPLEMENT_CLASS(TkvCustomGridRecordsViewInfo)
IMPLEMENT_CLASS(TkvGridTableCellViewInfo)
IMPLEMENT_CLASS(TkvGridTableDataCellViewInfo)
IMPLEMENT_CLASS(TkvGridTableDataCellPainter)
IMPLEMENT_CLASS(TkvCustomGridRecordPainter)
IMPLEMENT_CLASS(TkvCustomGridRecordsPainter)

// ---------------------------------------------------------------------------
// The records view info
// ---------------------------------------------------------------------------

TkvCustomGridRecordsViewInfo* TkvCustomGridRecordsViewInfoMeta::Create(TkvCustomGridTableViewInfo* AGridViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Abstract records view info class ") + ClassName());
  return fCreate(AGridViewInfo);
}

TkvCustomGridRecordsViewInfo::TkvCustomGridRecordsViewInfo(TkvCustomGridTableViewInfo* AGridViewInfo)
    : fGridViewInfo(AGridViewInfo) {}

TkvCustomGridRecordsViewInfo::~TkvCustomGridRecordsViewInfo() = default;

TkvCustomGridTableView* TkvCustomGridRecordsViewInfo::GridView() const { return fGridViewInfo->GridView(); }

TkvCustomGridTableViewData* TkvCustomGridRecordsViewInfo::ViewData() const { return fGridViewInfo->ViewData(); }

TkvCanvas* TkvCustomGridRecordsViewInfo::Canvas() const { return fGridViewInfo->GetCanvas(); }

int TkvCustomGridRecordsViewInfo::MaxRecordCount() {
  TkvCustomGridTableViewData* data = ViewData();
  const int first = fGridViewInfo->GetFirstRecordIndex();
  if (!data || first < 0 || first >= data->RecordCount()) return 0;
  return fGridViewInfo->CalculateDown() ? data->RecordCount() - first : first + 1;
}

TkvCustomGridRecordViewInfo* TkvCustomGridRecordsViewInfo::CreateRecordViewInfo(int AIndex) {
  const int first = fGridViewInfo->GetFirstRecordIndex();
  TkvCustomGridRecord* record = ViewData()->GetRecord(fGridViewInfo->CalculateDown() ? first + AIndex : first - AIndex);
  auto* viewInfoClass = dynamic_cast<const TkvCustomGridRecordViewInfoMeta*>(record->GetViewInfoClass());
  if (!viewInfoClass)
    throw EInvalidOperation(String("Not a record view info class: ") +
                            (record->GetViewInfoClass() ? record->GetViewInfoClass()->ClassName() : "nil"));
  TkvCustomGridRecordViewInfo* viewInfo = viewInfoClass->Create(this, record);
  viewInfo->SetIndex(AIndex);
  return viewInfo;
}

void TkvCustomGridRecordsViewInfo::CreateItems(int ACount) {
  ACount = std::min(ACount, MaxRecordCount());
  while (Count() < ACount) fItems.emplace_back(CreateRecordViewInfo(Count()));
}

TkvCustomGridRecordViewInfo* TkvCustomGridRecordsViewInfo::Items(int AIndex) {
  if (AIndex < 0) return nullptr;
  // Asked for every row at every paint: the ones made need no more.
  if (AIndex < Count()) return fItems[static_cast<std::size_t>(AIndex)].get();
  CreateItems(AIndex + 1);
  return AIndex < Count() ? fItems[static_cast<std::size_t>(AIndex)].get() : nullptr;
}

// Only the view info's own layout places the edit control: a scratch one
// (counting records per page) leaves it alone.
bool TkvCustomGridRecordsViewInfo::IsFullCalculation() const {
  return fGridViewInfo->IsCalculating() && !fGridViewInfo->IsInternalUse();
}

TkvGridEditingController* TkvCustomGridRecordsViewInfo::EditingController() const {
  auto* controller = GridView()->TableController();
  return controller ? controller->EditingController() : nullptr;
}

void TkvCustomGridRecordsViewInfo::BeforeCalculate() {
  fBackgroundBitmap = GetContentBackgroundBitmap();
  fIncSearchingCellFound = false;
  if (IsFullCalculation())
    if (TkvGridEditingController* editing = EditingController()) editing->ResetEditPlacement();
}

void TkvCustomGridRecordsViewInfo::AfterCalculate() {
  if (IsFullCalculation())
    if (TkvGridEditingController* editing = EditingController()) editing->CheckEditPosition();
}

void TkvCustomGridRecordsViewInfo::Calculate() {
  GetRecordsAreaBounds(fBounds);
  fContentBounds = fBounds;
}

void TkvCustomGridRecordsViewInfo::GetRecordsAreaBounds(TRect& R) { fGridViewInfo->GetContentBounds(R); }

bool TkvCustomGridRecordsViewInfo::IsCellAutoHeight() {
  TkvCustomGridTableOptionsView* options = fGridViewInfo->OptionsView();
  return options && options->CellAutoHeight();
}

TBitmap* TkvCustomGridRecordsViewInfo::GetContentBackgroundBitmap() {
  TkvCustomGridBackgroundBitmaps* bitmaps = GridView()->BackgroundBitmaps();
  return bitmaps ? bitmaps->GetBitmap(1) : nullptr;
}

bool TkvCustomGridRecordsViewInfo::IsEmpty() {
  TkvCustomGridTableViewData* data = ViewData();
  return !data || data->RecordCount() == 0;
}

void TkvCustomGridRecordsViewInfo::UpdateDetails() {}

void TkvCustomGridRecordsViewInfo::SetSiteVisible(bool) {}

TkvCustomGridRecordsPainterClass TkvCustomGridRecordsViewInfo::GetPainterClass() const {
  return TkvCustomGridRecordsPainter::StaticClass();
}

bool TkvCustomGridRecordsViewInfo::CanOffset(int ARecordCountDelta) const {
  return !fItems.empty() && std::abs(ARecordCountDelta) < Count();
}

TkvCustomGridHitTest* TkvCustomGridRecordsViewInfo::GetHitTest(const TPoint& P) {
  for (const auto& item : fItems)
    if (item && item->Calculated())
      if (TkvCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
  return nullptr;
}

TkvCustomGridRecordViewInfo* TkvCustomGridRecordsViewInfo::GetRecordViewInfoOf(TkvCustomGridRecord* ARecord) {
  if (!ARecord) return nullptr;
  const int first = fGridViewInfo->GetFirstRecordIndex();
  const int position = fGridViewInfo->CalculateDown() ? ARecord->Index() - first : first - ARecord->Index();
  if (position < 0 || position >= Count()) return nullptr;
  return fItems[static_cast<std::size_t>(position)].get();
}

namespace {
// The item an incremental search runs in: the data controller's, else the
// one the options name; nil while none runs.
TkvCustomGridTableItem* SearchedItem(TkvCustomGridTableView* AView) {
  TkvCustomGridTableController* controller = AView ? AView->TableController() : nullptr;
  if (!controller || !controller->IsIncSearching()) return nullptr;
  const int index = AView->DataController()->Search()->GetItemIndex();
  return index >= 0 && index < AView->ItemCount() ? AView->Items(index) : controller->GetIncSearchItem();
}
}  // namespace

TkvGridTableDataCellViewInfo* TkvCustomGridRecordsViewInfo::FindIncSearchingCell() {
  TkvCustomGridTableItem* item = SearchedItem(GridView());
  return item ? item->GetFocusedCellViewInfo() : nullptr;
}

TkvGridTableDataCellViewInfo* TkvCustomGridRecordsViewInfo::IncSearchingCell() {
  if (!fIncSearchingCellFound) {
    fIncSearchingCell = FindIncSearchingCell();
    fIncSearchingCellFound = true;
  }
  return fIncSearchingCell;
}

void TkvCustomGridRecordsViewInfo::Recalculate() {
  // Nothing of an earlier layout is kept but the records' cached heights.
  fItems.clear();
  fVisibleCount = 0;
  BeforeCalculate();
  Calculate();
  AfterCalculate();
}

void TkvCustomGridRecordsViewInfo::CalculateItem(int AIndex) {
  TkvCustomGridRecordViewInfo* item = fItems[static_cast<std::size_t>(AIndex)].get();
  item->Calculate(GetRecordLeftBound(AIndex), GetRecordTopBound(AIndex));
}

void TkvCustomGridRecordsViewInfo::OffsetRecords(int ARecordCountDelta) {
  if (ARecordCountDelta == 0 || fItems.empty()) return;
  const int count = Count();
  const int delta = std::min(std::abs(ARecordCountDelta), count);
  if (ARecordCountDelta > 0) {
    fItemsOffset = GetItemsOffset(ARecordCountDelta);
    fItems.erase(fItems.begin(), fItems.begin() + delta);
    for (int i = 0; i < Count(); ++i) fItems[static_cast<std::size_t>(i)]->SetIndex(i);
    for (int i = 0; i < Count(); ++i) OffsetRecord(i, fItemsOffset);
    fItems.resize(static_cast<std::size_t>(count));
  } else {
    for (auto it = fItems.end() - delta; it != fItems.end(); ++it) it->reset();
    std::rotate(fItems.begin(), fItems.end() - delta, fItems.end());
    for (int i = delta; i < Count(); ++i) fItems[static_cast<std::size_t>(i)]->SetIndex(i);
  }
  const int max = MaxRecordCount();
  if (Count() > max) fItems.resize(static_cast<std::size_t>(max));
  // The positions freed get the records that come, laid out in display order
  // so that each starts where the one before it ends.
  for (int i = 0; i < Count(); ++i)
    if (!fItems[static_cast<std::size_t>(i)]) {
      fItems[static_cast<std::size_t>(i)].reset(CreateRecordViewInfo(i));
      CalculateItem(i);
    }
  if (ARecordCountDelta < 0) {
    fItemsOffset = GetItemsOffset(ARecordCountDelta);
    for (int i = delta; i < Count(); ++i) OffsetRecord(i, fItemsOffset);
  }
  ResetVisibleCount();
  for (int i = 0; i < Count(); ++i)
    if (!fItems[static_cast<std::size_t>(i)]->Calculated()) CalculateItem(i);
}

void TkvCustomGridRecordsViewInfo::OffsetRects(int AOffsetX, int AOffsetY) {
  OffsetRect(fBounds, AOffsetX, AOffsetY);
  OffsetRect(fContentBounds, AOffsetX, AOffsetY);
  for (const auto& item : fItems)
    if (item) item->Offset(AOffsetX, AOffsetY);
}

void TkvCustomGridRecordsViewInfo::PaintRecords(TkvCanvas* ACanvas) {
  std::unique_ptr<TkvCustomGridRecordsPainter> painter(GetPainterClass()->Create(ACanvas, this));
  painter->Paint();
}

TkvCustomGridRecordsPainter* TkvCustomGridRecordsPainterMeta::Create(TkvCanvas* ACanvas,
                                                                     TkvCustomGridRecordsViewInfo* AViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Abstract records painter class ") + ClassName());
  return fCreate(ACanvas, AViewInfo);
}

void TkvCustomGridRecordsPainter::Paint() {
  for (int i = 0; i < fViewInfo->Count(); ++i) {
    TkvCustomGridRecordViewInfo* item = fViewInfo->Items(i);
    if (item && item->Calculated()) item->Paint(fCanvas);
  }
}

// ---------------------------------------------------------------------------
// The record view info
// ---------------------------------------------------------------------------

TkvCustomGridRecordViewInfo* TkvCustomGridRecordViewInfoMeta::Create(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                                     TkvCustomGridRecord* ARecord) const {
  if (!fCreate) throw EAbstractError(String("Abstract record view info class ") + ClassName());
  return fCreate(ARecordsViewInfo, ARecord);
}

TkvCustomGridRecordViewInfo::TkvCustomGridRecordViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TkvCustomGridRecord* ARecord)
    : TkvCustomGridRecordViewInfo(ARecordsViewInfo->GridViewInfo(), ARecord) {
  fRecordsViewInfo = ARecordsViewInfo;
}

bool TkvCustomGridRecordViewInfo::Expanded() {
  if (!fExpandedValid) {
    fExpanded = fRecord && fRecord->GetExpanded();
    fExpandedValid = true;
  }
  return fExpanded;
}

bool TkvCustomGridRecordViewInfo::Selected() {
  if (!fSelectedValid) {
    fSelected = IsSelected();
    fSelectedValid = true;
  }
  return fSelected;
}

TkvCanvas* TkvCustomGridRecordViewInfo::GetCanvas() { return GridViewInfo()->GetCanvas(); }

TBitmap* TkvCustomGridRecordViewInfo::GetBackgroundBitmap() {
  return fRecordsViewInfo ? fRecordsViewInfo->BackgroundBitmap() : TkvCustomGridViewCellViewInfo::GetBackgroundBitmap();
}

TClass TkvCustomGridRecordViewInfo::GetHitTestClass() { return TkvGridRecordHitTest::StaticClass(); }

int TkvCustomGridRecordViewInfo::GetHeight() {
  TkvCustomGridViewInfoCache* cache = GridView()->ViewInfoCache();
  if (!cache || !fRecord || fRecord->Index() < 0) return CalculateHeight();
  auto* item = dynamic_cast<TkvCustomGridTableViewInfoCacheItem*>(cache->GetItem(fRecord->Index()));
  if (!item) return CalculateHeight();
  if (!item->IsHeightAssigned()) item->SetHeight(CalculateHeight());
  return item->Height();
}

bool TkvCustomGridRecordViewInfo::GetVisible() {
  return fRecordsViewInfo ? fIndex >= 0 && fIndex < fRecordsViewInfo->VisibleCount()
                          : TkvCustomGridViewCellViewInfo::GetVisible();
}

bool TkvCustomGridRecordViewInfo::ShowsFocusRect() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
  return !(fRecord && fRecord->HasCells() && view && !view->OptionsSelection()->InvertSelect());
}

bool TkvCustomGridRecordViewInfo::HideFocusRectOnExit() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
  return view && view->OptionsSelection()->HideFocusRectOnExit();
}

bool TkvCustomGridRecordViewInfo::IsSelected() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
  return view && view->IsRecordDrawnSelected(fRecord);
}

bool TkvCustomGridRecordViewInfo::IsRecordSelectionHit(TkvCustomGridHitTest* AHitTest) {
  return dynamic_cast<TkvGridRecordHitTest*>(AHitTest) && !dynamic_cast<TkvGridExpandButtonHitTest*>(AHitTest);
}

TkvCustomGridHitTest* TkvCustomGridRecordViewInfo::GetHitTest(const TPoint& P) {
  if (HasExpandButton() && fRecord && fRecord->GetExpandable() && fExpandButtonBounds.Contains(P)) {
    TkvGridExpandButtonHitTest* hitTest = GetSharedHitTest<TkvGridExpandButtonHitTest>(P);
    InitHitTest(hitTest);
    return hitTest;
  }
  return TkvCustomGridViewCellViewInfo::GetHitTest(P);
}

void TkvCustomGridRecordViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* hitTest = dynamic_cast<TkvGridRecordHitTest*>(AHitTest)) hitTest->SetRecord(fRecord);
}

void TkvCustomGridRecordViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridViewCellViewInfo::Offset(ADeltaX, ADeltaY);
  if (!fExpandButtonBounds.IsEmpty()) OffsetRect(fExpandButtonBounds, ADeltaX, ADeltaY);
}

bool TkvCustomGridRecordViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  bool handled = TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (!handled && AButton == mbLeft && dynamic_cast<TkvGridExpandButtonHitTest*>(AHitTest) && fRecord) {
    fRecord->SetExpanded(!fRecord->GetExpanded());
    return true;
  }
  if (!handled && AButton != mbMiddle && IsRecordSelectionHit(AHitTest) && GridViewInfo()->Site()->IsFocused())
    handled = FocusRecordOnPress(AHitTest, AButton, AShift);
  return handled;
}

bool TkvCustomGridRecordViewInfo::FocusRecordOnPress(TkvCustomGridHitTest*, TMouseButton, TShiftState AShift) {
  if (AShift.Contains(ssDouble)) return true;
  auto* controller = dynamic_cast<TkvCustomGridTableController*>(Controller());
  if (!controller || !fRecord) return false;
  TWeakRef<TkvCustomGridView> view(GridView());
  controller->SetFocusedRecord(fRecord);
  return view.Alive();
}

void TkvCustomGridRecordViewInfo::GetViewParams(TkvViewParams& AParams) {
  GridView()->Styles()->GetViewParams(TkvCustomGridViewStyles::IndexBackground, fRecord, nullptr, AParams);
}

TkvCustomGridCellPainterClass TkvCustomGridRecordViewInfo::GetPainterClass() {
  return TkvCustomGridRecordPainter::StaticClass();
}

void TkvCustomGridRecordViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  fSelectedValid = false;
  fExpandedValid = false;
  if (AHeight == -1) AHeight = GetHeight();
  TkvCustomGridViewCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  if (fRecord && fRecord->GetExpandable())
    GetExpandButtonBounds(fExpandButtonBounds);
  else
    fExpandButtonBounds = TRect();
}

// The record painter --------------------------------------------------------------

void TkvCustomGridRecordPainter::BeforePaintCell() {
  TkvCustomGridRecordViewInfo* viewInfo = RecordViewInfo();
  if (viewInfo->HasExpandButton() && DrawExpandButtonFirst()) DrawExpandButton();
  if (viewInfo->HasBackground()) DrawBackground();
}

void TkvCustomGridRecordPainter::DrawBackground() {
  TRect r;
  RecordViewInfo()->GetBackgroundBounds(r);
  DrawBackgroundRect(r);
}

void TkvCustomGridRecordPainter::DrawFocusRectOf() {
  DrawRecordFocusRect();
  TkvCustomGridRecordViewInfo* viewInfo = RecordViewInfo();
  if (viewInfo->HasExpandButton() && !DrawExpandButtonFirst()) DrawExpandButton();
  if (TkvCustomGridPainter* painter = viewInfo->GridView()->Painter()) painter->ExcludeFromBackground(viewInfo->Bounds());
}

void TkvCustomGridRecordPainter::DrawExpandButton() {
  TkvCustomGridRecordViewInfo* viewInfo = RecordViewInfo();
  if (viewInfo->ExpandButtonBounds().IsEmpty()) return;
  std::unique_ptr<TkvRegion> saved(Canvas()->CopyClipRegion());
  try {
    viewInfo->GridView()->GetLookAndFeelPainter()->PaintExpandButton(Canvas(), viewInfo->ExpandButtonBounds(),
                                                                      viewInfo->Expanded(), clDefault);
  } catch (...) {
    Canvas()->ApplyClipRegion(saved.release());
    throw;
  }
  Canvas()->ApplyClipRegion(saved.release());
}

void TkvCustomGridRecordPainter::DrawRecordFocusRect() {
  TkvCustomGridRecordViewInfo* viewInfo = RecordViewInfo();
  TkvCustomGridRecord* record = viewInfo->GridRecord();
  if (!record || !record->IsFocused() || !viewInfo->ShowsFocusRect()) return;
  TkvCustomGridPainter* painter = viewInfo->GridView()->Painter();
  if (!painter) return;
  TRect r;
  viewInfo->GetFocusRectBounds(r);
  painter->DrawFocusRectAt(r, viewInfo->HideFocusRectOnExit());
}

// ---------------------------------------------------------------------------
// Cells of a record
// ---------------------------------------------------------------------------

TkvGridTableCellViewInfo::TkvGridTableCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo)
    : TkvCustomGridViewCellViewInfo(ARecordViewInfo->GridViewInfo()), fRecordViewInfo(ARecordViewInfo) {}

TkvCustomGridTableView* TkvGridTableCellViewInfo::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

void TkvGridTableCellViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* hitTest = dynamic_cast<TkvGridRecordHitTest*>(AHitTest)) hitTest->SetRecord(GridRecord());
}

bool TkvGridTableCellViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TkvCustomGridViewInfo* viewInfo = GridViewInfo();
  viewInfo->RegisterActiveCell(this);
  bool handled = false;
  try {
    handled = fRecordViewInfo->MouseDown(AHitTest, AButton, AShift);
    if (handled && viewInfo->IsActiveCellRegistered(this))
      TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  } catch (...) {
    viewInfo->UnregisterActiveCell(this, false);
    throw;
  }
  viewInfo->UnregisterActiveCell(this, false);
  return handled;
}

void TkvGridTableCellViewInfo::ResetParams() {
  fDrawnSelectedValid = false;
  TkvCustomGridViewCellViewInfo::ResetParams();
}

bool TkvGridTableCellViewInfo::IsDrawnSelected() {
  if (!fDrawnSelectedValid) {
    fDrawnSelected = GetDrawnSelected();
    fDrawnSelectedValid = true;
  }
  return fDrawnSelected;
}

bool TkvGridTableCellViewInfo::GetDrawnSelected() {
  return TableView()->IsCellDrawnSelected(GridRecord(), nullptr, this, true);
}

// ---------------------------------------------------------------------------
// The data cell
// ---------------------------------------------------------------------------

TkvGridTableDataCellViewInfo::TkvGridTableDataCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo,
                                                           TkvCustomGridTableItem* AItem)
    : TkvGridTableCellViewInfo(ARecordViewInfo), fItem(AItem) {
  fItem->AddCell(this);
  fProperties = fItem->GetPropertiesForRecord(GridRecord());
  if (fProperties) fEditViewInfo.reset(fProperties->CreateViewInfo());
  fEditStyle = fItem->AcquireCellStyle();
}

TkvGridTableDataCellViewInfo::~TkvGridTableDataCellViewInfo() {
  if (auto* controller = dynamic_cast<TkvCustomGridTableController*>(GridView()->Controller()))
    if (controller->PressedCell() == this) controller->SetPressedCell(nullptr);
  if (!fItem) return;
  fItem->ReleaseCellStyle();
  fItem->RemoveCell(this);
}

TkvCustomGridCellPainterClass TkvGridTableDataCellViewInfo::GetPainterClass() {
  return TkvGridTableDataCellPainter::StaticClass();
}

bool TkvGridTableDataCellViewInfo::GetShowEndEllipsis() {
  auto* options = dynamic_cast<TkvCustomGridTableOptionsView*>(GridView()->OptionsView());
  return options && options->CellEndEllipsis();
}

void TkvGridTableDataCellViewInfo::GetViewParams(TkvViewParams& AParams) {
  // The background's colour and font with the window's text colour, until
  // the view's content styles decide.
  GridView()->Styles()->GetViewParams(TkvCustomGridViewStyles::IndexBackground, GridRecord(), nullptr, AParams);
  AParams.TextColor = clWindowText;
  // The edited cell's look is its editor's: never the selection's.
  if (IsDrawnSelected() && !TableView()->CellIsEditing(this)) {
    AParams.Color = clHighlight;
    AParams.TextColor = clHighlightText;
  }
}

int TkvGridTableDataCellViewInfo::CalculateHeight() {
  int height = TkvGridTableCellViewInfo::CalculateHeight();
  TableView()->DoGetCellHeight(GridRecord(), fItem, this, height);
  return height;
}

bool TkvGridTableDataCellViewInfo::HasCustomDraw() {
  return static_cast<bool>(fItem->OnCustomDrawCell()) || static_cast<bool>(TableView()->OnCustomDrawCell());
}

bool TkvGridTableDataCellViewInfo::DoCustomDraw(TkvCanvas* ACanvas) {
  bool done = false;
  if (fItem->OnCustomDrawCell()) fItem->OnCustomDrawCell()(TableView(), ACanvas, this, done);
  if (!done) TableView()->DoCustomDrawCell(ACanvas, this, done);
  return done;
}

void TkvGridTableDataCellViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvGridTableCellViewInfo::Offset(ADeltaX, ADeltaY);
  if (fEditViewInfo) fEditViewInfo->MoveBy(ADeltaX, ADeltaY);
}

bool TkvGridTableDataCellViewInfo::IsFocusedCell() {
  TkvCustomGridRecord* record = GridRecord();
  return record && record->IsFocused() && TableView()->FocusedItem() == fItem;
}

bool TkvGridTableDataCellViewInfo::ShowsFocusRect() {
  return IsFocusedCell() && !TableView()->OptionsSelection()->InvertSelect() && !TableView()->CellIsEditing(this);
}

int TkvGridTableDataCellViewInfo::GetCellTextMaxLineCount() {
  auto* options = dynamic_cast<TkvCustomGridTableOptionsView*>(GridView()->OptionsView());
  return options ? options->CellTextMaxLineCount() : 0;
}

bool TkvGridTableDataCellViewInfo::IsIncSearchingCell() {
  // Asked of the cell itself: the focused record's cells may not be made
  // yet when the first cells of a layout ask.
  TkvCustomGridRecord* record = GridRecord();
  return fItem && fItem == SearchedItem(TableView()) && record && record->IsFocused();
}

void TkvGridTableDataCellViewInfo::ApplyIncSearchHighlight(TkvCustomEditViewData* AViewData) {
  auto* textViewData = dynamic_cast<TkvCustomTextEditViewData*>(AViewData);
  if (!textViewData) return;
  textViewData->SelStart = 0;
  textViewData->SelLength = 0;
  textViewData->SelTextColor = clDefault;
  textViewData->SelBackgroundColor = clDefault;
  if (!IsIncSearchingCell()) return;
  textViewData->SelLength = static_cast<Integer>(Utf8Length(TableView()->TableController()->IncSearchText()));
  TkvViewParams params;
  GridView()->Styles()->GetViewParams(TkvCustomGridTableViewStyles::IndexIncSearch, GridRecord(), nullptr, params);
  textViewData->SelTextColor = params.TextColor;
  textViewData->SelBackgroundColor = params.Color;
}

bool TkvGridTableDataCellViewInfo::IsCellHintsOn() {
  auto* options = dynamic_cast<TkvCustomGridTableOptionsBehavior*>(GridView()->OptionsBehavior());
  return options && options->CellHints();
}

void TkvGridTableDataCellViewInfo::InitEditStyle() {
  EnsureParams();
  TkvCustomGridRecord* record = GridRecord();
  fItem->InitStyle(fEditStyle, Params(), record && record->IsFocused());
}

void TkvGridTableDataCellViewInfo::GetDisplayValue(Variant& V) {
  TkvCustomGridRecord* record = GridRecord();
  if (!record) {
    V = Variant();
    return;
  }
  if (fProperties && fProperties->IsEditFormatFocusDependent()) {
    String text;
    record->GetDisplayText(fItem->Index(), text);
    V = Variant(text);
  } else {
    record->GetValue(fItem->Index(), V);
  }
}

void TkvGridTableDataCellViewInfo::CalculateEditViewInfo(TkvCustomEditViewInfo* AEditViewInfo,
                                                         const TPoint& AMousePos) {
  if (!fProperties || !AEditViewInfo) return;
  InitEditStyle();
  // The item lends the view data for this calculation.
  bool created = false;
  TkvCustomEditViewData* viewData = fItem->GetEditViewData(fProperties, created);
  // The item's other cells keep the view data's own offsets.
  std::optional<TkvEditContentParams> contentParams;
  if (HasOwnEditContentParams()) {
    contentParams = viewData->ContentParams;
    AdjustEditContentParams(viewData->ContentParams);
  }
  try {
    viewData->InplaceClientExtent = [this] {
      TRect borders;
      GetContentBorders(borders);
      return borders;
    }();
    viewData->PaintOptions = 0;
    const bool multiLine = IsAutoHeight() || MultiLine();
    if (multiLine) viewData->PaintOptions |= epoAutoHeight;
    // The view data serves every cell of the item: each sets its own line limit.
    if (auto* textViewData = dynamic_cast<TkvCustomTextEditViewData*>(viewData))
      textViewData->MaxLineCount = multiLine ? GetCellTextMaxLineCount() : 0;
    if (GetShowEndEllipsis()) viewData->PaintOptions |= epoShowEndEllipsis;
    viewData->Focused = IsFocusedCell();
    ApplyIncSearchHighlight(viewData);
    viewData->HostItem = fItem;
    TkvCustomGridRecord* record = GridRecord();
    viewData->Data = record;
    viewData->HostRecordIndex = record ? record->Index() : -1;
    Variant value;
    GetDisplayValue(value);
    TkvCanvas* canvas = GetCanvas();
    viewData->EditValueToDrawValue(canvas, value, AEditViewInfo);
    TRect bounds;
    GetContentBounds(bounds);
    viewData->Calculate(canvas, bounds, AMousePos, mbcNone, TShiftState(), AEditViewInfo, false);
  } catch (...) {
    if (contentParams) viewData->ContentParams = *contentParams;
    fItem->ReleaseEditViewData(viewData, created);
    throw;
  }
  if (contentParams) viewData->ContentParams = *contentParams;
  fItem->ReleaseEditViewData(viewData, created);
}

void TkvGridTableDataCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateEditViewInfo(fEditViewInfo.get(), GridViewInfo()->MousePos());
  auto* textViewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(fEditViewInfo.get());
  fCellText = textViewInfo ? textViewInfo->DisplayText : String();
  // The edit control follows its cell; a scratch layout never moves it.
  if (GridViewInfo()->IsInternalUse() || !IsEditedCell()) return;
  TkvGridEditingController* editing = TableView()->TableController()->EditingController();
  if (!editing->IsUpdatePending()) editing->PlaceEdit();
}

// Editing -------------------------------------------------------------------------


void TkvGridTableDataCellViewInfo::GetEditingAreaBounds(TRect& R) {
  if (auto* viewInfo = dynamic_cast<TkvCustomGridTableViewInfo*>(GridViewInfo()))
    viewInfo->GetEditingAreaBounds(R);
  else
    GridViewInfo()->GetContentBounds(R);
}

void TkvGridTableDataCellViewInfo::GetEditBounds(TRect& R) {
  CalculateContentBounds(R);
  TRect borders;
  GetContentBorders(borders);
  R = TRect(R.Left + borders.Left, R.Top + borders.Top, R.Right - borders.Right, R.Bottom - borders.Bottom);
}

bool TkvGridTableDataCellViewInfo::IsEditedCell() {
  auto* controller = TableView()->TableController();
  if (!fItem || !controller) return false;
  TkvGridEditingController* editing = controller->EditingController();
  return editing->EditingItem() == fItem && fItem->GetFocusedCellViewInfo() == this;
}

bool TkvGridTableDataCellViewInfo::IsHotTrack() {
  if (!fItem) return false;
  TkvCustomGridRecord* record = GridRecord();
  if (fItem->ShowButtons(record && record->IsFocused())) return true;
  const bool singleClick =
      fProperties && (fProperties->GetSupportedOperations() & esoSingleClickActivation) != 0;
  return singleClick && (TableView()->OptionsBehavior()->ImmediateEditor() || IsFocusedCell());
}

bool TkvGridTableDataCellViewInfo::ActivatesEditOnMouseDown(TMouseButton AButton) {
  if (TableView()->OptionsBehavior()->AlwaysShowEditor()) return true;
  return AButton == mbLeft && IsHotTrack();
}

void TkvGridTableDataCellViewInfo::UpdateHotTrackState(const TPoint& AMousePos) {
  if (!fProperties || !fEditViewInfo || IsDestroying()) return;
  std::unique_ptr<TkvCustomEditViewInfo> scratch(fProperties->CreateViewInfo());
  CalculateEditViewInfo(scratch.get(), AMousePos);
  const std::unique_ptr<TkvRegion> changed(scratch->GetChangedRegion(fEditViewInfo.get()));
  if (!changed->IsEmpty()) UpdateCell(true);
}

bool TkvGridTableDataCellViewInfo::MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) {
  const TWeakRef<TkvCustomGridView> viewLink(GridView());
  TkvCustomGridViewInfo* viewInfo = GridViewInfo();
  viewInfo->RegisterActiveCell(this);
  const bool handled = TkvGridTableCellViewInfo::MouseMove(AHitTest, AShift);
  if (!viewLink) return handled;
  const bool alive = viewInfo->IsActiveCellRegistered(this);
  viewInfo->UnregisterActiveCell(this, false);
  if (alive && GetHotTrack() && AHitTest) UpdateHotTrackState(AHitTest->HitTestPos);
  return handled;
}

void TkvGridTableDataCellViewInfo::StateChanged(TkvGridCellState APrevState) {
  TkvGridTableCellViewInfo::StateChanged(APrevState);
  // Nowhere over the cell: every button of its editor is normal.
  if (GetState() == gcsNormal && APrevState == gcsHot && GetHotTrack())
    UpdateHotTrackState(TPoint(Bounds().Left - 1, Bounds().Top - 1));
}

bool TkvGridTableDataCellViewInfo::NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextBounds,
                                             bool& AIsMultiLine) {
  AText.clear();
  if (!IsCellHintsOn() || !fItem || !fEditViewInfo || IsEditedCell()) return false;
  if (!fEditViewInfo->GetHintInfo(GetCanvas(), AMousePos, AText, ATextBounds, AIsMultiLine)) AText.clear();
  fItem->DoGetCellHint(GridRecord(), this, AMousePos, AText, AIsMultiLine, ATextBounds);
  return !AText.empty();
}

bool TkvGridTableDataCellViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                             TShiftState AShift) {
  fWasFocusedBeforeClick = IsFocusedCell();
  TkvCustomGridTableView* view = TableView();
  TkvCustomGridTableController* controller = view->TableController();
  if (!controller || !fItem) return TkvGridTableCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  const TWeakRef<TkvCustomGridView> viewLink(view);
  TkvCustomGridViewInfo* viewInfo = GridViewInfo();
  TkvCustomGridTableItem* item = fItem;
  const bool activates = ActivatesEditOnMouseDown(AButton);
  // The cell may be freed by what the press sets off; the registration tells.
  viewInfo->RegisterActiveCell(this);
  const bool autoShow = controller->AutoShow();
  const bool pressing = view->IsMousePressing();
  controller->SetAutoShow(false);
  view->SetMousePressing(true);
  bool handled = false;
  bool requestAutoShow = false;
  try {
    if (AShift.Contains(ssDouble)) {
      handled = view->DoCellDblClick(this, AButton, AShift);
      if (viewLink && !viewInfo->IsActiveCellRegistered(this)) handled = true;
    }
    if (viewLink && !handled) {
      handled = TkvGridTableCellViewInfo::MouseDown(AHitTest, AButton, AShift);
      if (viewLink && handled && !controller->EditingController()->ErrorOnExit()) {
        item->SetFocused(true);
        if (viewLink && item->IsFocused()) {
          const bool plain = !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl);
          if (AButton == mbMiddle || !plain || !activates)
            controller->SetMouseUpShowing(true);
          else
            controller->EditingController()->ShowEditByMouse(item, AShift, AHitTest->HitTestPos.X,
                                                             AHitTest->HitTestPos.Y);
        } else if (viewLink) {
          requestAutoShow = true;
        }
      }
      if (viewLink && viewInfo->IsActiveCellRegistered(this) && !item->IsEditing()) controller->SetPressedCell(this);
    }
  } catch (...) {
    if (viewLink) {
      controller->SetAutoShow(autoShow);
      view->SetMousePressing(pressing);
      viewInfo->UnregisterActiveCell(this, false);
    }
    throw;
  }
  if (!viewLink) return true;
  controller->SetAutoShow(autoShow);
  view->SetMousePressing(pressing);
  viewInfo->UnregisterActiveCell(this, false);
  if (requestAutoShow) controller->RequestEditAutoShow();
  return handled;
}

bool TkvGridTableDataCellViewInfo::MouseUp(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                           TShiftState AShift) {
  TkvCustomGridTableView* view = TableView();
  const TWeakRef<TkvCustomGridView> viewLink(view);
  TkvGridTableCellViewInfo::MouseUp(AHitTest, AButton, AShift);
  TkvCustomGridTableController* controller = viewLink ? view->TableController() : nullptr;
  if (!controller || !fItem) return true;
  if (controller->PressedCell() == this) {
    controller->SetPressedCell(nullptr);
    if (view->DoCellClick(this, AButton, AShift) || !viewLink) return true;
  }
  if (AButton != mbLeft || AShift.Contains(ssShift) || AShift.Contains(ssCtrl) || !IsFocusedCell()) return true;
  if (fItem->IsEditing()) return true;
  TkvGridEditingController* editing = controller->EditingController();
  if (view->OptionsBehavior()->ImmediateEditor()) {
    if (controller->MouseUpShowing()) {
      const bool pressing = view->IsMousePressing();
      view->SetMousePressing(true);
      try {
        editing->ShowEditByMouse(fItem, AShift, AHitTest->HitTestPos.X, AHitTest->HitTestPos.Y);
      } catch (...) {
        if (viewLink) view->SetMousePressing(pressing);
        throw;
      }
      if (viewLink) view->SetMousePressing(pressing);
    }
  } else if (fWasFocusedBeforeClick && !controller->IsDoubleClick()) {
    editing->StartEditShowingTimer(fItem);
  }
  return true;
}

void TkvGridTableDataCellViewInfo::UpdateCell(bool ARecalculate) {
  if (ARecalculate) {
    // Its focus, selection or editing changed: the look is asked anew too.
    ResetParams();
    Calculate(Bounds().Left, Bounds().Top, Bounds().Width(), Bounds().Height());
  }
  Invalidate();
}

// The data cell painter -----------------------------------------------------------

void TkvGridTableDataCellPainter::DrawContent() {
  TkvGridTableDataCellViewInfo* viewInfo = CellViewInfo();
  if (viewInfo->HasBackgroundBitmap()) DrawBackground();
  if (TkvCustomEditViewInfo* editViewInfo = viewInfo->EditViewInfo()) editViewInfo->Draw(Canvas());
}

void TkvGridTableDataCellPainter::PaintCell() {
  TkvCustomGridCellPainter::PaintCell();
  DrawCellFocusRectFor();
}

void TkvGridTableDataCellPainter::DrawCellFocusRectFor() {
  TkvGridTableDataCellViewInfo* viewInfo = CellViewInfo();
  if (!viewInfo->ShowsFocusRect() || Canvas() != viewInfo->GetCanvas()) return;
  TkvCustomGridPainter* painter = viewInfo->GridView()->Painter();
  if (!painter) return;
  auto* options = dynamic_cast<TkvCustomGridTableOptionsSelection*>(viewInfo->GridView()->OptionsSelection());
  painter->DrawFocusRectAt(viewInfo->Bounds(), options && options->HideFocusRectOnExit());
}
