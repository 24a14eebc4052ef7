// The table view's layout as a whole: the table view info with its parts,
// indicator column, widths, scrolling rectangles and detail sizing; the rows
// view info that sizes and counts the rows; the geometry every row shares;
// and the cache items of rows (unit kvGridTableView).
#include <algorithm>
#include <cstdint>
#include <utility>
#include <limits>
#include <memory>

#include "grid/kvGrid.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TkvGridTableViewInfoCacheItem)
IMPLEMENT_CLASS(TkvGridMasterTableViewInfoCacheItem)
IMPLEMENT_CLASS(TkvGridRowLevelIndentHitTest)
IMPLEMENT_CLASS(TkvCustomGridRowViewInfo)
IMPLEMENT_CLASS(TkvGridRowsViewInfo)
IMPLEMENT_CLASS(TkvGridTableViewInfo)

namespace {

bool HasHorzGridLine(TkvGridLines ALines) { return ALines == glBoth || ALines == glHorizontal; }

// A pixel position from a sum of row heights, which a row standing for "more
// than any room" can push past the integer range.
int ClampedPixels(std::int64_t AValue) {
  return static_cast<int>(std::clamp<std::int64_t>(AValue, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------
// Cache items
// ---------------------------------------------------------------------------

void TkvGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  TkvCustomGridTableViewInfoCacheItem::UnassignValues(AKeepMaster);
  fPreviewHeightAssigned = false;
}

TkvGridMasterTableViewInfoCacheItem::~TkvGridMasterTableViewInfoCacheItem() = default;

void TkvGridMasterTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  if (fUnassigning) return;
  fUnassigning = true;
  try {
    fDetailsSiteFullyVisibleAssigned = false;
    fDetailsSiteHeightAssigned = false;
    fDetailsSiteNormalHeightAssigned = false;
    fDetailsSiteWidthAssigned = false;
    TkvGridTableViewInfoCacheItem::UnassignValues(AKeepMaster);
  } catch (...) {
    fUnassigning = false;
    throw;
  }
  fUnassigning = false;
}

// ---------------------------------------------------------------------------
// The least row heights the view's options accept
// ---------------------------------------------------------------------------

namespace {

// Nil while the view is read or has no layout yet.
TkvGridRowsViewInfo* RowsOf(const TkvGridTableOptionsView* AOptions) {
  auto* view = dynamic_cast<TkvGridTableView*>(AOptions->GetGridView());
  if (!view || view->InLoading() || !view->GetSite()) return nullptr;
  auto* viewInfo = dynamic_cast<TkvGridTableViewInfo*>(view->ViewInfo());
  return viewInfo ? viewInfo->RecordsViewInfo() : nullptr;
}

}  // namespace

int TkvGridTableOptionsView::MinDataRowHeight() const {
  TkvGridRowsViewInfo* rows = RowsOf(this);
  return rows ? rows->CalculateDataRowHeight() : 0;
}

int TkvGridTableOptionsView::MinGroupRowHeight() const {
  TkvGridRowsViewInfo* rows = RowsOf(this);
  return rows ? rows->GetGroupRowHeightFor(true) : 0;
}

// ---------------------------------------------------------------------------
// The geometry every row shares
// ---------------------------------------------------------------------------

TkvCustomGridRowViewInfo::TkvCustomGridRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                   TkvCustomGridRecord* ARecord)
    : TkvCustomGridRecordViewInfo(ARecordsViewInfo, ARecord) {
  if (TkvGridIndicatorViewInfo* indicator = TableViewInfo()->GetIndicatorPart())
    fIndicatorItem = indicator->AddRowItem(this);
}

TkvCustomGridRowViewInfo::~TkvCustomGridRowViewInfo() {
  fFootersViewInfo.reset();
  delete fIndicatorItem;
}

void TkvCustomGridRowViewInfo::IndicatorItemDestroyed(TkvGridIndicatorRowItemViewInfo* AItem) {
  if (fIndicatorItem == AItem) fIndicatorItem = nullptr;
}

void TkvCustomGridRowViewInfo::CreateFooters() {
  fFootersCreated = true;
  fFootersViewInfo.reset();
  if (!HasFooters()) return;
  fFootersViewInfo = std::make_unique<TkvGridRowFootersViewInfo>(this, TableViewInfo());
  if (fFootersViewInfo->Count() == 0) fFootersViewInfo.reset();
}

TkvGridRowFootersViewInfo* TkvCustomGridRowViewInfo::FootersViewInfo() {
  if (!fFootersCreated) CreateFooters();
  return fFootersViewInfo.get();
}

void TkvCustomGridRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  CreateFooters();
  TkvCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  if (auto* item = dynamic_cast<TkvGridIndicatorRowItemViewInfo*>(fIndicatorItem))
    if (TkvGridIndicatorViewInfo* indicator = TableViewInfo()->GetIndicatorPart()) indicator->CalculateRowItem(this, item);
  if (fFootersViewInfo)
    fFootersViewInfo->Calculate(Bounds().Left, Bounds().Top + GetHeight() - GetBottomPartHeight());
}

void TkvCustomGridRowViewInfo::GetInvalidateBounds(TRect& R) {
  R = Bounds();
  if (fIndicatorItem && fIndicatorItem->Calculated() && !fIndicatorItem->Bounds().IsEmpty())
    UnionRect(R, R, fIndicatorItem->Bounds());
}

void TkvCustomGridRowViewInfo::GetItemCellBounds(TkvCustomGridTableItem* AItem, TRect& R) {
  if (AItem)
    TkvCustomGridRecordViewInfo::GetItemCellBounds(AItem, R);
  else
    GetInvalidateBounds(R);
}

void TkvCustomGridRowViewInfo::DoInvalidate() {
  TRect bounds;
  GetInvalidateBounds(bounds);
  GridView()->InvalidateRect(bounds);
}

void TkvCustomGridRowViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridRecordViewInfo::Offset(ADeltaX, ADeltaY);
  if (fIndicatorItem) fIndicatorItem->Offset(0, ADeltaY);
  if (fFootersViewInfo) fFootersViewInfo->Offset(ADeltaX, ADeltaY);
}

TkvGridTableView* TkvCustomGridRowViewInfo::TableView() const {
  return static_cast<TkvGridTableView*>(GridView());
}

TkvGridTableViewInfo* TkvCustomGridRowViewInfo::TableViewInfo() const {
  return static_cast<TkvGridTableViewInfo*>(GridViewInfo());
}

TkvGridRowsViewInfo* TkvCustomGridRowViewInfo::RowsViewInfo() const {
  return static_cast<TkvGridRowsViewInfo*>(RecordsViewInfo());
}

TkvGridTableOptionsView* TkvCustomGridRowViewInfo::TableOptionsView() const { return TableView()->OptionsView(); }

bool TkvCustomGridRowViewInfo::IsLastRow() {
  TkvCustomGridRecord* record = GridRecord();
  return record && record->Index() >= 0 && record->IsLast();
}

int TkvCustomGridRowViewInfo::LevelIndentsWidth() {
  TkvCustomGridRecord* record = GridRecord();
  if (!record || record->Index() < 0) return 0;
  return TableViewInfo()->GetVisualLevel(record->Level()) * TableViewInfo()->LevelIndent();
}

bool TkvCustomGridRowViewInfo::IsLevelEnding(int ALevel) {
  TkvCustomGridRecord* record = GridRecord();
  if (!record || record->Index() < 0 || ALevel < 0 || ALevel >= record->Level()) return false;
  return record->IsLastOfLevel(record->Level() - ALevel - 1);
}

void TkvCustomGridRowViewInfo::GetLevelIndentBounds(int ALevel, TRect& R) {
  const int indent = TableViewInfo()->LevelIndent();
  R = Bounds();
  if (ALevel == -1) {
    R.Right = R.Left + LevelIndentsWidth();
  } else {
    R.Left += ALevel * indent;
    R.Right = R.Left + indent;
  }
  R.Bottom -= GetSeparatorWidth() + (HasLastHorzGridLine() ? 1 : 0);
}

void TkvCustomGridRowViewInfo::CheckHeight(int& AHeight) {
  if (AHeight <= 0) AHeight = 1;
}

int TkvCustomGridRowViewInfo::GetBottomPartHeight() {
  TkvGridRowFootersViewInfo* footers = FootersViewInfo();
  return GetSeparatorWidth() + (footers ? footers->Height() : 0) + (HasLastHorzGridLine() ? 1 : 0);
}

int TkvCustomGridRowViewInfo::GetContentLeft() { return Bounds().Left + LevelIndentsWidth(); }

int TkvCustomGridRowViewInfo::GetContentHeight() { return GetHeight() - GetBottomPartHeight(); }

int TkvCustomGridRowViewInfo::GetContentWidth() { return CalculateWidth() - LevelIndentsWidth(); }

void TkvCustomGridRowViewInfo::GetBottomLineBounds(TRect& R) {
  R = Bounds();
  R.Top = R.Bottom - 1;
}

void TkvCustomGridRowViewInfo::GetSeparatorBounds(TRect& R) {
  R = Bounds();
  R.Top = R.Bottom - GetSeparatorWidth();
  int ending = 0;
  if (TkvCustomGridRecord* record = GridRecord(); record && record->Index() >= 0)
    ending = std::min(record->GetExpandedLevelCount(), record->Level());
  R.Left = std::max(Bounds().Left, GetContentLeft() - ending * TableViewInfo()->LevelIndent());
  R.Right = GetContentLeft() + GetContentWidth();
}

TColor TkvCustomGridRowViewInfo::GetSeparatorColor() { return TableOptionsView()->GetRowSeparatorColor(); }

int TkvCustomGridRowViewInfo::GetSeparatorWidth() { return HasSeparator() ? RowsViewInfo()->RowSeparatorWidth() : 0; }

bool TkvCustomGridRowViewInfo::HasFooter(int ALevel) {
  TkvGridTableOptionsView* options = TableOptionsView();
  if (options->GroupFooters() == gfInvisible) return false;
  if (options->GroupFooters() == gfAlwaysVisible) --ALevel;
  TkvCustomGridRecord* record = GridRecord();
  if (!record || record->Index() < 0 || ALevel < 0 || ALevel >= record->Level()) return false;
  if (!record->IsLastOfLevel(ALevel)) return false;
  TkvGridColumn* column = TableView()->GroupedColumns(record->Level() - ALevel - 1);
  return column && column->CanShowGroupFooters();
}

bool TkvCustomGridRowViewInfo::HasLastHorzGridLine() {
  return RowsViewInfo()->NeedsLastRowBottomLine(this) && IsLastRow();
}

int TkvCustomGridRowViewInfo::CalculateWidth() { return RowsViewInfo()->GetDataWidth(); }

TkvCustomGridCellPainterClass TkvCustomGridRowViewInfo::GetPainterClass() {
  return TkvCustomGridRowPainter::StaticClass();
}

bool TkvCustomGridRowViewInfo::GetVisible() {
  return Index() >= 0 && Index() < RowsViewInfo()->PartVisibleCount();
}

TkvCustomGridHitTest* TkvCustomGridRowViewInfo::GetHitTest(const TPoint& P) {
  TkvCustomGridHitTest* hitTest = TkvCustomGridRecordViewInfo::GetHitTest(P);
  if (hitTest && hitTest->GetHitTestCode() == kvghtRecord) {
    TRect indent;
    GetLevelIndentBounds(-1, indent);
    if (indent.Contains(P)) {
      TkvGridRowLevelIndentHitTest* levelHitTest = GetSharedHitTest<TkvGridRowLevelIndentHitTest>(P);
      InitHitTest(levelHitTest);
      return levelHitTest;
    }
  }
  return hitTest;
}

void TkvCustomGridRowViewInfo::GetExpandButtonBounds(TRect& R) {
  const TRect& bounds = Bounds();
  if (bounds.IsEmpty()) {
    R = TRect();
    return;
  }
  const int size = TableViewInfo()->GetExpandButtonSize();
  R.Left = bounds.Left + LevelIndentsWidth() + TableViewInfo()->ExpandButtonIndent();
  R.Right = R.Left + size;
  R.Top = (bounds.Top + bounds.Bottom - size) / 2;
  R.Bottom = R.Top + size;
}

bool TkvCustomGridRowViewInfo::IsAutoHeight() { return RowsViewInfo()->IsCellAutoHeight(); }

void TkvCustomGridRowViewInfo::GetFocusRectBounds(TRect& R) {
  const TkvGridLines lines = TableViewInfo()->GridLines();
  R.Left = GetContentLeft();
  R.Right = Bounds().Right - (lines == glNone ? 0 : 1);
  R.Top = Bounds().Top;
  R.Bottom = R.Top + GetContentHeight() - (HasHorzGridLine(lines) ? 1 : 0);
}

bool TkvCustomGridRowViewInfo::FocusRecordOnPress(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                  TShiftState AShift) {
  const bool result = TkvCustomGridRecordViewInfo::FocusRecordOnPress(AHitTest, AButton, AShift);
  TkvCustomGridRecord* record = GridRecord();
  if (result && AShift.Contains(ssDouble) && record && record->GetExpandable())
    record->SetExpanded(!record->GetExpanded());
  return result;
}

// ---------------------------------------------------------------------------
// The rows area
// ---------------------------------------------------------------------------

TkvGridRowsViewInfo::TkvGridRowsViewInfo(TkvCustomGridTableViewInfo* AGridViewInfo)
    : TkvCustomGridRecordsViewInfo(AGridViewInfo) {}

void TkvGridRowsViewInfo::CreateSpecialRows() {
  // Not in the constructor: the first records view info is made while the
  // view itself is still being constructed, before its row options exist.
  if (std::exchange(fSpecialRowsCreated, true)) return;
  TkvCustomGridTableViewData* data = ViewData();
  if (!data) return;
  auto make = [this](TkvCustomGridRecord* ARecord, TkvCustomGridRecordViewInfoMeta const* AClass) {
    std::unique_ptr<TkvCustomGridRowViewInfo> row;
    if (ARecord && AClass) row.reset(static_cast<TkvCustomGridRowViewInfo*>(AClass->Create(this, ARecord)));
    return row;
  };
  if (HasFilterRow()) fFilterRowViewInfo = make(data->GetRecordOfKind(TkvGridViewData::rkFilterRow, 0), GetFilterRowViewInfoClass());
  if (HasNewItemRow()) fNewItemRowViewInfo = make(data->NewItemRecord(), GetNewItemRowViewInfoClass());
}

TkvGridRowsViewInfo::~TkvGridRowsViewInfo() = default;

TkvGridTableView* TkvGridRowsViewInfo::TableView() const { return static_cast<TkvGridTableView*>(GridView()); }

TkvGridTableViewInfo* TkvGridRowsViewInfo::TableViewInfo() const {
  return static_cast<TkvGridTableViewInfo*>(GridViewInfo());
}

TkvGridTableOptionsView* TkvGridRowsViewInfo::TableOptionsView() const { return TableView()->OptionsView(); }

void TkvGridRowsViewInfo::CalculateConstants() {
  fRowHeight = GetRowHeight();
  fDataRowHeight = fRowHeight;
  fGroupRowHeight = GetGroupRowHeight();
}

int TkvGridRowsViewInfo::GetGroupRowHeightFor(bool AMinimal) {
  TkvViewParams params;
  TableView()->Styles()->GetViewParams(TkvGridTableViewStyles::IndexGroup, nullptr, nullptr, params);
  return CalculateGroupRowHeight(AMinimal, params);
}

int TkvGridRowsViewInfo::GetGroupRowHeight() {
  const int assigned = TableOptionsView()->GroupRowHeight();
  return assigned != 0 ? assigned : GetGroupRowHeightFor(false);
}

int TkvGridRowsViewInfo::GetRestHeight(int ATop) {
  TRect r;
  GetContentBounds(r);
  return r.Bottom - ATop;
}

int TkvGridRowsViewInfo::GetRestHeightNow(int ATop) { return fCounting ? fRestHeight : GetRestHeight(ATop); }

int TkvGridRowsViewInfo::CalculateDataRowHeight() {
  TkvGridTableView* view = TableView();
  TkvCanvas* canvas = Canvas();
  int height = 0;
  if (view->VisibleItemCount() > 0) {
    for (int i = 0; i < view->VisibleItemCount(); ++i) {
      TkvCustomGridTableItem* item = view->VisibleItems(i);
      TkvViewParams params;
      item->Styles()->GetContentParams(nullptr, params);
      height = std::max(height, item->CalculateDefaultCellHeight(canvas, params.Font));
    }
  } else {
    TkvViewParams params;
    view->Styles()->GetContentParams(nullptr, nullptr, params);
    height = GridViewInfo()->GetFontHeight(params.Font);
    CellHeightPadding(height);
  }
  AdjustRowHeight(height);
  return height;
}

int TkvGridRowsViewInfo::GetRowHeight() {
  return IsDataRowHeightAssigned() ? TableOptionsView()->DataRowHeight() : CalculateDataRowHeight();
}

TkvCustomGridRecordViewInfoMeta const* TkvGridRowsViewInfo::GetFilterRowViewInfoClass() {
  return TkvGridFilterRowViewInfo::StaticClass();
}

TBitmap* TkvGridRowsViewInfo::GetGroupBackgroundBitmap() {
  TkvCustomGridBackgroundBitmaps* bitmaps = GridView()->BackgroundBitmaps();
  return bitmaps ? bitmaps->GetBitmap(TkvGridTableBackgroundBitmaps::IndexGroup) : nullptr;
}

int TkvGridRowsViewInfo::GetOffice11GroupRowExtra() {
  return TableOptionsView()->GroupRowStyle() == grsOffice11 ? 2 : 0;
}

bool TkvGridRowsViewInfo::IsHeaderScrolledHorizontally() {
  TkvCustomGridPartViewInfo* header = TableViewInfo()->HeaderViewInfo();
  return !header || header->IsHorzScrollable();
}

TkvCustomGridRecordViewInfoMeta const* TkvGridRowsViewInfo::GetNewItemRowViewInfoClass() {
  return TkvGridNewItemRowViewInfo::StaticClass();
}

int TkvGridRowsViewInfo::GetDataWidth() { return TableViewInfo()->DataWidth(); }

int TkvGridRowsViewInfo::RowSeparatorWidth() { return TableOptionsView()->RowSeparatorWidth(); }

bool TkvGridRowsViewInfo::NeedsLastRowBottomLine(TkvCustomGridRowViewInfo* ARow) {
  (void)ARow;
  return TableViewInfo()->GridLines() == glVertical && RowSeparatorWidth() == 0;
}

bool TkvGridRowsViewInfo::HasPartlyVisibleSpecialRow() const {
  const int bottom = Bounds().Bottom;
  for (const TkvCustomGridRowViewInfo* row : {fFilterRowViewInfo.get(), fNewItemRowViewInfo.get()})
    if (row && row->Bounds().Bottom > bottom) return true;
  return false;
}

bool TkvGridRowsViewInfo::HasFilterRow() {
  TkvGridFilterRowOptions* options = TableView()->FilterRow();
  return options && options->Visible();
}

bool TkvGridRowsViewInfo::HasNewItemRow() {
  TkvGridNewItemRowOptions* options = TableView()->NewItemRow();
  return options && options->Visible();
}

int TkvGridRowsViewInfo::CalculateGroupRowHeight(bool AMinimal, const TkvViewParams& AParams) {
  int height = std::max(GridViewInfo()->GetFontHeight(AParams.Font), TableViewInfo()->GetExpandButtonSize()) + 4;
  if (TableOptionsView()->GroupRowStyle() == grsStandard) {
    if (HasHorzGridLine(TableViewInfo()->GridLines())) ++height;
  } else {
    if (!AMinimal) height *= 2;
    height += 2;
  }
  return height;
}

bool TkvGridRowsViewInfo::CanSizeDataRows() {
  return TableViewInfo()->SupportsDataRowHeight() && TableView()->OptionsCustomize()->DataRowSizing();
}

TkvCustomGridViewCellViewInfoMeta const* TkvGridRowsViewInfo::GetDataRowCellsAreaViewInfoClass() {
  return TkvGridDataRowCellsAreaViewInfo::StaticClass();
}

bool TkvGridRowsViewInfo::IsDataRowHeightAssigned() {
  return TableViewInfo()->SupportsDataRowHeight() && TableOptionsView()->DataRowHeight() != 0;
}

void TkvGridRowsViewInfo::BeforeCalculate() {
  CreateSpecialRows();
  TkvCustomGridRecordsViewInfo::BeforeCalculate();
  if (fFilterRowViewInfo) fFilterRowViewInfo->BeforeRecalculation();
  if (fNewItemRowViewInfo) fNewItemRowViewInfo->BeforeRecalculation();
  for (int i = 0; i < Count(); ++i) RowItems(i)->BeforeRecalculation();
}

void TkvGridRowsViewInfo::AfterCalculate() {
  for (int i = 0; i < Count(); ++i) RowItems(i)->AfterRecalculation();
  if (fNewItemRowViewInfo) fNewItemRowViewInfo->AfterRecalculation();
  if (fFilterRowViewInfo) fFilterRowViewInfo->AfterRecalculation();
  TkvCustomGridRecordsViewInfo::AfterCalculate();
}

void TkvGridRowsViewInfo::GetRecordsAreaBounds(TRect& R) {
  GridViewInfo()->GetContentBounds(R);
  if (IsHeaderScrolledHorizontally()) OffsetRect(R, -TableViewInfo()->LeftPos(), 0);
  R.Right = R.Left + GetDataWidth();
}

void TkvGridRowsViewInfo::Calculate() {
  fCalculating = true;
  try {
    CalculateConstants();
    TRect bounds;
    GetRecordsAreaBounds(bounds);
    SetBounds(bounds);
    TRect content = bounds;
    if (fFilterRowViewInfo) content.Top += fFilterRowViewInfo->GetHeight();
    if (fNewItemRowViewInfo) content.Top += fNewItemRowViewInfo->GetHeight();
    SetContentBounds(content);
    const bool down = GridViewInfo()->CalculateDown();
    if (down) {
      int top = bounds.Top;
      if (fFilterRowViewInfo) {
        fFilterRowViewInfo->Calculate(content.Left, top);
        top = fFilterRowViewInfo->Bounds().Bottom;
      }
      if (fNewItemRowViewInfo) fNewItemRowViewInfo->Calculate(content.Left, top);
    }
    CalculateVisibleCount();
    if (down)
      for (int i = 0; i < fPartVisibleCount; ++i) RowItems(i)->Calculate(GetRecordLeftBound(i), GetRecordTopBound(i));
  } catch (...) {
    fCalculating = false;
    throw;
  }
  fCalculating = false;
}

void TkvGridRowsViewInfo::CalculateVisibleCount() {
  SetVisibleCount(0);
  fPartVisibleCount = 0;
  fFirstRowFullyVisible = true;
  const int count = MaxRecordCount();
  if (count == 0) return;
  TRect content;
  GetContentBounds(content);
  const std::int64_t bottom = content.Bottom;
  std::int64_t top = content.Top;
  int visible = 0;
  fCounting = true;
  try {
    for (int i = 0; i < count; ++i) {
      ++fPartVisibleCount;
      fRestHeight = ClampedPixels(bottom - top);
      top += RowItems(i)->GetHeight();
      if (top > bottom) break;
      ++visible;
      if (top == bottom) break;
    }
  } catch (...) {
    fCounting = false;
    throw;
  }
  fCounting = false;
  if (visible == 0) {
    visible = 1;
    fFirstRowFullyVisible = false;
  }
  SetVisibleCount(visible);
}

void TkvGridRowsViewInfo::ResetVisibleCount() { CalculateVisibleCount(); }

bool TkvGridRowsViewInfo::IsCellAutoHeight() {
  const bool event = TableView()->HasGetCellHeight();
  return (TkvCustomGridRecordsViewInfo::IsCellAutoHeight() || event) && TableViewInfo()->SupportsDataRowHeight() &&
         (!IsDataRowHeightAssigned() || event);
}

int TkvGridRowsViewInfo::GetRecordLeftBound(int AIndex) {
  (void)AIndex;
  TRect content;
  GetContentBounds(content);
  return content.Left;
}

int TkvGridRowsViewInfo::GetRecordTopBound(int AIndex) {
  if (AIndex > 0) return RowItems(AIndex - 1)->Bounds().Bottom;
  TRect content;
  GetContentBounds(content);
  return content.Top;
}

int TkvGridRowsViewInfo::GetItemsOffset(int ARecordCountDelta) {
  std::int64_t pixels = 0;
  const int count = std::min(std::abs(ARecordCountDelta), Count());
  for (int i = 0; i < count; ++i) pixels += RowItems(i)->Bounds().Height();
  return ClampedPixels(ARecordCountDelta > 0 ? -pixels : pixels);
}

void TkvGridRowsViewInfo::OffsetRecord(int AIndex, int AOffset) { RowItems(AIndex)->Offset(0, AOffset); }

void TkvGridRowsViewInfo::SetSiteVisible(bool AVisible) {
  for (int i = 0; i < Count(); ++i)
    if (auto* master = dynamic_cast<TkvGridMasterDataRowViewInfo*>(RowItems(i))) master->SetDetailsSiteVisible(AVisible);
}

TkvCustomGridRecordsPainterClass TkvGridRowsViewInfo::GetPainterClass() const {
  return TkvGridRowsPainter::StaticClass();
}

bool TkvGridRowsViewInfo::GetColumnRealWidth(TkvGridColumn*, int&) { return false; }

bool TkvGridRowsViewInfo::GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) {
  bool found = false;
  int width = 0;
  for (int i = 0; i < Count(); ++i) {
    auto* row = dynamic_cast<TkvCustomGridRowViewInfo*>(Items(i));
    TkvGridRowFootersViewInfo* footers = row && row->HasFooters() ? row->FootersViewInfo() : nullptr;
    for (int j = 0; footers && j < footers->Count(); ++j) {
      int part = 0;
      if (!footers->Items(j)->GetColumnBestFitWidth(AColumn, part)) continue;
      found = true;
      width = std::max(width, part);
    }
  }
  if (found) AWidth = width;
  return found;
}

void TkvGridRowsViewInfo::AdjustRowHeight(int& AHeight) {
  if (HasHorzGridLine(TableViewInfo()->GridLines())) AHeight += TableViewInfo()->GridLineWidth();
}

TkvCustomGridHitTest* TkvGridRowsViewInfo::GetHitTest(const TPoint& P) {
  if (TkvCustomGridHitTest* hitTest = TkvCustomGridRecordsViewInfo::GetHitTest(P)) return hitTest;
  for (TkvCustomGridRowViewInfo* row : {fFilterRowViewInfo.get(), fNewItemRowViewInfo.get()})
    if (row && row->Calculated())
      if (TkvCustomGridHitTest* hitTest = row->GetHitTest(P)) return hitTest;
  return nullptr;
}

TkvCustomGridRecordViewInfo* TkvGridRowsViewInfo::GetRecordViewInfoOf(TkvCustomGridRecord* ARecord) {
  if (!ARecord) return nullptr;
  if (fFilterRowViewInfo && fFilterRowViewInfo->GridRecord() == ARecord) return fFilterRowViewInfo.get();
  if (fNewItemRowViewInfo && fNewItemRowViewInfo->GridRecord() == ARecord) return fNewItemRowViewInfo.get();
  if (ARecord->Index() < 0) return nullptr;
  return TkvCustomGridRecordsViewInfo::GetRecordViewInfoOf(ARecord);
}

void TkvGridRowsViewInfo::OffsetRects(int AOffsetX, int AOffsetY) {
  TkvCustomGridRecordsViewInfo::OffsetRects(AOffsetX, AOffsetY);
  if (fFilterRowViewInfo) fFilterRowViewInfo->Offset(AOffsetX, AOffsetY);
  if (fNewItemRowViewInfo) fNewItemRowViewInfo->Offset(AOffsetX, AOffsetY);
}

// ---------------------------------------------------------------------------
// The table view info
// ---------------------------------------------------------------------------

TkvGridTableViewInfo::~TkvGridTableViewInfo() { BeforeDestruction(); }

TkvGridTableView* TkvGridTableViewInfo::GridView() const {
  return static_cast<TkvGridTableView*>(TkvCustomGridTableViewInfo::GridView());
}

TkvGridTableOptionsView* TkvGridTableViewInfo::TableOptionsView() const { return GridView()->OptionsView(); }

int TkvGridTableViewInfo::LeftPos() const {
  auto* controller = dynamic_cast<TkvGridTableController*>(GridView()->Controller());
  return controller ? controller->LeftPos() : 0;
}

TkvGridLines TkvGridTableViewInfo::GridLines() const { return TableOptionsView()->GridLines(); }

int TkvGridTableViewInfo::DataWidth() {
  if (fDataWidth == 0) fDataWidth = GetDataWidth();
  return fDataWidth;
}

int TkvGridTableViewInfo::IndicatorWidth() const {
  return fIndicatorViewInfo && fIndicatorViewInfo->GetVisible() ? fIndicatorViewInfo->CalculateWidth() : 0;
}

TColor TkvGridTableViewInfo::GridLineColor() const { return TableOptionsView()->GetGridLineColor(); }

TBitmap* TkvGridTableViewInfo::GetGroupBackgroundBitmap() const {
  TkvCustomGridBackgroundBitmaps* bitmaps = GridView()->BackgroundBitmaps();
  return bitmaps ? bitmaps->GetBitmap(TkvGridTableBackgroundBitmaps::IndexGroup) : nullptr;
}

void TkvGridTableViewInfo::GetColumnCellBounds(int AVisibleIndex, bool AWholeHeader, int& ALeft, int& AWidth) {
  // Under the column's header, whose leftmost one holds the rows' indent.
  if (TkvGridHeaderViewInfo* header = GetHeaderPart())
    if (TkvGridColumnHeaderViewInfo* item = header->GetItem(AVisibleIndex); item && item->Calculated()) {
      ALeft = item->Bounds().Left + item->AdditionalLeftOffset();
      AWidth = item->CalculateWidth();
      if (AVisibleIndex == 0 && !AWholeHeader) {
        ALeft += LevelIndentsWidth();
        AWidth -= LevelIndentsWidth();
      }
      return;
    }
  // Without a header the columns stand side by side by their widths, the
  // leftmost one widened by the rows' indent.
  TRect rows;
  RecordsViewInfo()->GetRecordsAreaBounds(rows);
  TkvGridTableView* view = GridView();
  ALeft = rows.Left;
  for (int i = 0; i < AVisibleIndex; ++i) ALeft += view->VisibleColumns(i)->Width() + (i == 0 ? LevelIndentsWidth() : 0);
  AWidth = view->VisibleColumns(AVisibleIndex)->Width();
  if (AVisibleIndex == 0) {
    if (AWholeHeader)
      AWidth += LevelIndentsWidth();
    else
      ALeft += LevelIndentsWidth();
  }
}

int TkvGridTableViewInfo::GetVisualLevelCount() {
  TkvGridTableView* view = GridView();
  int count = view->GroupedColumnCount();
  if (count > 0 && TableOptionsView()->GroupRowStyle() == grsOffice11) --count;
  if (view->IsMaster()) ++count;
  return count;
}

TkvCustomGridCellPainterClass TkvGridTableViewInfo::GetFooterPainterClass() { return TkvGridFooterPainter::StaticClass(); }

TkvCustomGridPartViewInfoClass TkvGridTableViewInfo::GetFooterViewInfoClass() {
  return TkvGridFooterViewInfo::StaticClass();
}

TkvCustomGridPartViewInfoClass TkvGridTableViewInfo::GetGroupByBoxViewInfoClass() {
  return TkvGridGroupByBoxViewInfo::StaticClass();
}

TkvCustomGridPartViewInfoClass TkvGridTableViewInfo::GetHeaderViewInfoClass() {
  return TkvGridHeaderViewInfo::StaticClass();
}

TkvCustomGridViewCellViewInfoMeta const* TkvGridTableViewInfo::GetIndicatorViewInfoClass() {
  return TkvGridIndicatorViewInfo::StaticClass();
}

TClass TkvGridTableViewInfo::GetHeaderViewInfoSpecificClass() { return TkvGridHeaderViewInfoSpecific::StaticClass(); }

TkvGridHeaderViewInfo* TkvGridTableViewInfo::GetHeaderPart() {
  return dynamic_cast<TkvGridHeaderViewInfo*>(fHeaderViewInfo.get());
}

TkvGridFooterViewInfo* TkvGridTableViewInfo::GetFooterPart() {
  return dynamic_cast<TkvGridFooterViewInfo*>(fFooterViewInfo.get());
}

TkvGridIndicatorViewInfo* TkvGridTableViewInfo::GetIndicatorPart() {
  return dynamic_cast<TkvGridIndicatorViewInfo*>(fIndicatorViewInfo.get());
}

TkvBorders TkvGridTableViewInfo::GetCellBorders(bool AIsRight) {
  switch (GridLines()) {
    case glBoth:
      return TkvBorders{bRight, bBottom};
    case glNone:
      return TkvBorders();
    case glVertical:
      return TkvBorders{bRight};
    case glHorizontal:
      return AIsRight ? TkvBorders{bRight, bBottom} : TkvBorders{bBottom};
  }
  return TkvBorders();
}

void TkvGridTableViewInfo::GetVertScrollRects(int ADelta, TRect& AUncoveredRect, TRect& AScrollRect) {
  GetVertScrollAreaBounds(AScrollRect);
  AUncoveredRect = AScrollRect;
  TkvGridRowsViewInfo* rows = RecordsViewInfo();
  if (ADelta < 0) {
    AScrollRect.Top -= ADelta;
    if (rows->VisibleCount() >= 2) AScrollRect.Bottom = rows->RowItems(rows->VisibleCount() - 2)->Bounds().Bottom;
    AUncoveredRect.Top = AScrollRect.Bottom + ADelta;
  } else {
    AScrollRect.Bottom -= ADelta;
    if (rows->PartVisibleCount() >= 2) AScrollRect.Top = rows->RowItems(1)->Bounds().Top;
    AUncoveredRect.Bottom = AScrollRect.Top + ADelta;
  }
}

void TkvGridTableViewInfo::GetHorzScrollRects(int ADelta, int AUnused, TRect& AUncoveredRect, TRect& AScrollRect) {
  (void)AUnused;
  GetHorzScrollAreaBounds(AScrollRect);
  AUncoveredRect = AScrollRect;
  if (ADelta < 0) {
    AScrollRect.Left -= ADelta;
    AUncoveredRect.Left = AScrollRect.Right + ADelta;
  } else {
    AScrollRect.Right -= ADelta;
    AUncoveredRect.Right = AScrollRect.Left + ADelta;
  }
}

int TkvGridTableViewInfo::GetVisualLevel(int ALevel) {
  if (TableOptionsView()->GroupRowStyle() == grsOffice11 && ALevel != 0 && ALevel == GridView()->GroupedColumnCount())
    return ALevel - 1;
  return ALevel;
}

std::unique_ptr<TkvCustomGridPartViewInfo> TkvGridTableViewInfo::CreatePart(TkvCustomGridPartViewInfoClass AClass) {
  return std::unique_ptr<TkvCustomGridPartViewInfo>(AClass ? AClass->Create(this) : nullptr);
}

void TkvGridTableViewInfo::CreateViewInfos() {
  if (TkvCustomGridTableViewInfo::RecordsViewInfo()) return;
  fGroupByBoxViewInfo = CreatePart(GetGroupByBoxViewInfoClass());
  fHeaderViewInfo = CreatePart(GetHeaderViewInfoClass());
  fFooterViewInfo = CreatePart(GetFooterViewInfoClass());
  if (TkvCustomGridViewCellViewInfoMeta const* indicator = GetIndicatorViewInfoClass())
    fIndicatorViewInfo.reset(indicator->Create(this));
  TkvCustomGridTableViewInfo::CreateViewInfos();
  // The filter box lies between the group-by box and the header at the top,
  // below the footer at the bottom.
  if (TkvCustomGridPartViewInfo* filter = FilterPart()) {
    TkvCustomGridPartViewInfo* neighbour =
        filter->GetPartAlignment() == gpaTop ? fHeaderViewInfo.get() : fFooterViewInfo.get();
    if (neighbour) filter->SetPartIndex(neighbour->PartIndex());
  }
}

void TkvGridTableViewInfo::DestroyViewInfos(bool ARecreating) {
  TkvCustomGridTableViewInfo::DestroyViewInfos(ARecreating);
  fIndicatorViewInfo.reset();
  fFooterViewInfo.reset();
  fHeaderViewInfo.reset();
  fGroupByBoxViewInfo.reset();
}

void TkvGridTableViewInfo::RecreateViewInfos() {
  fDataWidth = 0;
  TkvCustomGridTableViewInfo::RecreateViewInfos();
}

void TkvGridTableViewInfo::BeforeCalculating() {
  TkvCustomGridTableViewInfo::BeforeCalculating();
  CalculateIndents();
  if (CanChangeSiteVisibility() && RecordsViewInfo()) fPrevDataRowHeight = RecordsViewInfo()->DataRowHeight();
}

void TkvGridTableViewInfo::AfterCalculating() {
  // A buffered provider holds a screen of rows: their height decides how many.
  if (CanChangeSiteVisibility() && RecordsViewInfo() && RecordsViewInfo()->DataRowHeight() != fPrevDataRowHeight)
    if (TkvCustomGridTableController* controller = Controller()) controller->RequestGridModeBufferSync();
  TkvCustomGridTableViewInfo::AfterCalculating();
}

void TkvGridTableViewInfo::CalculateContent() {
  RecreateViewInfos();
  CalculateParts();
  TRect client;
  GetClientBounds(client);
  SetContentBounds(client);
  // The parts are placed once the records area between them is known.
  CalculateParts();
  if (fIndicatorViewInfo) {
    TRect view;
    TkvCustomGridViewInfo::GetClientBounds(view);
    const int headerHeight = fHeaderViewInfo ? fHeaderViewInfo->PartHeight() : 0;
    fIndicatorViewInfo->Calculate(view.Left, client.Top - headerHeight);
  }
  TkvCustomGridTableViewInfo::CalculateContent();
}

void TkvGridTableViewInfo::GetClientBounds(TRect& R) {
  TkvCustomGridTableViewInfo::GetClientBounds(R);
  R.Left += IndicatorWidth();
}

void TkvGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) {
  // Laid out off-screen in the room offered, to learn how much it wants.
  Calculate(TRect(30000, 0, 30000 + AMaxSize.X, AMaxSize.Y));
  TkvGridRowsViewInfo* rows = RecordsViewInfo();
  if (rows->VisibleCount() > 0 && rows->Count() > 0) {
    const int last = std::min(rows->VisibleCount(), rows->Count()) - 1;
    AHeight = rows->RowItems(last)->Bounds().Bottom + GetBottomPartsHeight();
  } else {
    AHeight = GetNonRecordsAreaHeight(false) + rows->DataRowHeight();
  }
  AFullyVisible = rows->FirstRowFullyVisible() && rows->VisibleCount() >= rows->MaxRecordCount();
  TkvCustomGridTableViewInfo::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

void TkvGridTableViewInfo::CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) {
  if (TableOptionsView()->ColumnAutoWidth()) {
    TRect client;
    Site()->GetClientBounds(client);
    AWidth = client.Width();
  } else {
    AWidth = IndicatorWidth() + GetDataWidth();
  }
  TkvCustomGridTableViewInfo::CalculateWidth(AMaxSize, AWidth);
}

TkvCustomGridHitTest* TkvGridTableViewInfo::GetContentHitTest(const TPoint& P) {
  TRect client;
  Site()->GetClientBounds(client);
  if (fIndicatorViewInfo && client.Contains(P))
    if (TkvCustomGridHitTest* hitTest = fIndicatorViewInfo->GetHitTest(P)) return hitTest;
  return TkvCustomGridTableViewInfo::GetContentHitTest(P);
}

void TkvGridTableViewInfo::GetPartBounds(TkvCustomGridPartViewInfo* APart, TRect& R) {
  TkvCustomGridTableViewInfo::GetPartBounds(APart, R);
  if (APart->IsHorzScrollable()) OffsetRect(R, -LeftPos(), 0);
}

int TkvGridTableViewInfo::GetRecordsPageSize() {
  TRect view;
  TkvCustomGridViewInfo::GetClientBounds(view);
  const int rowHeight = RecordsViewInfo()->GetRowHeightWithSeparator();
  if (rowHeight <= 0) return -1;
  return (view.Height() - GetNonRecordsAreaHeight(false)) / rowHeight;
}

int TkvGridTableViewInfo::GetGridModeBufferCount() {
  const int rowHeight = RecordsViewInfo() ? RecordsViewInfo()->DataRowHeight() : 0;
  if (rowHeight <= 0) {
    // Not laid out yet: the buffer follows once the rows have a height.
    if (TkvCustomGridTableController* controller = Controller()) controller->RequestGridModeBufferSync();
    return 0;
  }
  return GetSystemMetrics(SM_CYSCREEN) / rowHeight + 2;
}

int TkvGridTableViewInfo::GetNonRecordsAreaHeight(bool AWithScrollBar) {
  int height = TkvCustomGridTableViewInfo::GetNonRecordsAreaHeight(AWithScrollBar);
  TkvGridRowsViewInfo* rows = RecordsViewInfo();
  if (rows && rows->FilterRowViewInfo()) height += rows->FilterRowViewInfo()->GetHeight();
  if (rows && rows->NewItemRowViewInfo()) height += rows->NewItemRowViewInfo()->GetHeight();
  return height;
}

TkvCustomGridRecordsViewInfoClass TkvGridTableViewInfo::GetRecordsViewInfoClass() const {
  return TkvGridRowsViewInfo::StaticClass();
}

void TkvGridTableViewInfo::GetHorzScrollAreaBounds(TRect& R) {
  TkvCustomGridTableViewInfo::GetHorzScrollAreaBounds(R);
  if (fHeaderViewInfo) R.Top -= fHeaderViewInfo->PartHeight();
  if (fFooterViewInfo) R.Bottom += fFooterViewInfo->PartHeight();
}

void TkvGridTableViewInfo::GetVertScrollAreaBounds(TRect& R) {
  TkvCustomGridTableViewInfo::GetVertScrollAreaBounds(R);
  R.Left -= IndicatorWidth();
  TRect rows;
  RecordsViewInfo()->GetContentBounds(rows);
  R.Top = rows.Top;
}

void TkvGridTableViewInfo::OffsetByPixels(int ADeltaX, int ADeltaY) {
  for (int i = 0; i < PartCount(); ++i)
    if (Parts(i)->IsHorzScrollable()) Parts(i)->Offset(ADeltaX, 0);
  TkvCustomGridTableViewInfo::OffsetByPixels(ADeltaX, ADeltaY);
}

int TkvGridTableViewInfo::RoundHeight(int AHeight, int AExtraRows) {
  const int nonRecords = GetNonRecordsAreaHeight(true);
  const int rowHeight = RecordsViewInfo()->DataRowHeight();
  if (rowHeight <= 0) return nonRecords;
  TkvCustomGridTableViewData* data = ViewData();
  const int rowCount = data ? data->RecordCount() : 0;
  const int rows = std::max(1, std::min((AHeight - nonRecords) / rowHeight, rowCount + AExtraRows));
  return nonRecords + rows * rowHeight;
}

int TkvGridTableViewInfo::GetHeightForRecords(int ACount) {
  return GetNonRecordsAreaHeight(true) + ACount * RecordsViewInfo()->DataRowHeight();
}

int TkvGridTableViewInfo::GetDataWidth() {
  if (TkvGridHeaderViewInfo* header = GetHeaderPart()) {
    const int width = header->GetItemsWidth();
    return width == 0 && TableOptionsView()->ColumnAutoWidth() ? GetContentWidth() : width;
  }
  TkvGridTableView* view = GridView();
  int width = 0;
  for (int i = 0; i < view->VisibleColumnCount(); ++i) width += view->VisibleColumns(i)->Width();
  if (view->VisibleColumnCount() > 0) width += LevelIndentsWidth();
  if (width == 0 && TableOptionsView()->ColumnAutoWidth()) width = GetContentWidth();
  return width;
}

void TkvGridTableViewInfo::CalculateIndents() {
  fExpandButtonIndent = 3;
  fLevelIndent = GetExpandButtonSize() + 2 * fExpandButtonIndent;
}

void TkvGridTableViewInfo::CalculateParts() {
  for (TkvCustomGridPartViewInfo* part :
       {fGroupByBoxViewInfo.get(), FilterPart(), fHeaderViewInfo.get(), fFooterViewInfo.get()})
    if (part) part->CalculatePart();
}
