// The table view's rows on screen: data rows and their cells with cell
// merging, the cells area, the preview line, the new item row, the filter
// row and master rows with their expand button column and details area.
#include "grid/kvGridRows.h"

#include <algorithm>

#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"

IMPLEMENT_CLASS(TkvGridPreviewHitTest)
IMPLEMENT_CLASS(TkvGridCellViewInfo)
IMPLEMENT_CLASS(TkvGridDataCellViewInfo)
IMPLEMENT_CLASS(TkvGridDataRowCellsAreaViewInfo)
IMPLEMENT_CLASS(TkvGridPreviewCellViewInfo)
IMPLEMENT_CLASS(TkvGridDataRowViewInfo)
IMPLEMENT_CLASS(TkvGridNewItemRowViewInfo)
IMPLEMENT_CLASS(TkvGridFilterRowViewInfo)
IMPLEMENT_CLASS(TkvGridExpandButtonCellViewInfo)
IMPLEMENT_CLASS(TkvGridDetailsAreaViewInfo)
IMPLEMENT_CLASS(TkvGridMasterDataRowViewInfo)
IMPLEMENT_CLASS(TkvGridDetailsSiteViewInfo)
IMPLEMENT_CLASS(TkvGridMasterDataRowDetailsSiteLeftTabsViewInfo)

namespace {

// A height beyond any room a layout has: an expanded master row whose
// details cannot be shown whole answers it in a layout worked out upwards.
constexpr int kvMoreThanAnyHeight = 1073741823;

// Where a detail view's site waits, off-screen, until its master row places it.
constexpr int kvHiddenSiteLeft = 30000;

bool HasHorzGridLine(TkvGridLines ALines) { return ALines == glBoth || ALines == glHorizontal; }

}  // namespace

// ---------------------------------------------------------------------------
// Cells of a row
// ---------------------------------------------------------------------------

TColor TkvGridCellViewInfo::GetBorderColor(TkvBorder) { return TableViewInfo()->GridLineColor(); }

int TkvGridCellViewInfo::GetBorderWidth(TkvBorder) { return TableViewInfo()->GridLineWidth(); }

TkvGridDataCellViewInfo::TkvGridDataCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo,
                                                 TkvCustomGridTableItem* AItem)
    : TkvGridTableDataCellViewInfo(ARecordViewInfo, AItem) {}

TkvGridDataCellViewInfo::~TkvGridDataCellViewInfo() {
  ReleaseMergedCells();
  if (fMergingCell) std::erase(fMergingCell->fMergedCells, this);
}

TkvGridDataRowViewInfo* TkvGridDataCellViewInfo::RowViewInfo() const {
  return static_cast<TkvGridDataRowViewInfo*>(RecordViewInfo());
}

void TkvGridDataCellViewInfo::ReleaseMergedCells() {
  for (TkvGridDataCellViewInfo* cell : fMergedCells) {
    cell->fIsMergedInto = false;
    cell->fMergingCell = nullptr;
  }
  fMergedCells.clear();
}

void TkvGridDataCellViewInfo::ReleaseMerging() {
  ReleaseMergedCells();
  if (fMergingCell) std::erase(fMergingCell->fMergedCells, this);
  fMergingCell = nullptr;
  fIsMergedInto = false;
}

void TkvGridDataCellViewInfo::ClearCellMerging() {
  ReleaseMerging();
  if (Calculated() && fOriginalHeight > 0 && Bounds().Height() != fOriginalHeight) UpdateMergedBounds();
}

void TkvGridDataCellViewInfo::Absorb(TkvGridDataCellViewInfo* ACell) {
  ACell->ReleaseMerging();
  ACell->fIsMergedInto = true;
  ACell->fMergingCell = this;
  fMergedCells.push_back(ACell);
}

void TkvGridDataCellViewInfo::UpdateMergedBounds() {
  const int bottom = fMergedCells.empty() ? fOriginalBounds.Top + fOriginalHeight : fMergedCells.back()->Bounds().Bottom;
  TkvGridTableDataCellViewInfo::Calculate(fOriginalBounds.Left, fOriginalBounds.Top, fOriginalBounds.Width(),
                                          bottom - fOriginalBounds.Top);
}

void TkvGridDataCellViewInfo::CalculateCellMerging() {
  if (fIsMergedInto) {
    TkvGridTableDataCellViewInfo::Calculate(fOriginalBounds.Left, fOriginalBounds.Top, fOriginalBounds.Width(),
                                            fOriginalHeight);
    return;
  }
  TkvGridDataRowViewInfo* row = RowViewInfo();
  TkvGridColumn* column = Column();
  ReleaseMergedCells();
  if (!row->Expanded() && column->CanCellMerging() && !GridViewInfo()->IsInternalUse()) {
    TkvGridRowsViewInfo* rows = row->RowsViewInfo();
    Variant value;
    GetDisplayValue(value);
    for (int i = row->Index() + 1; i >= 1 && i < rows->Count(); ++i) {
      auto* next = dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(i));
      if (!next || next->UsesWholeHeaderWidth() || !next->Calculated()) break;
      TkvGridDataCellViewInfo* cell = next->GetCellViewInfoByColumn(column);
      if (!cell || !cell->Calculated()) break;
      Variant nextValue;
      cell->GetDisplayValue(nextValue);
      if (!column->CompareValuesForCellMerging(dynamic_cast<TkvGridDataRow*>(row->GridRecord()), Properties(), value,
                                               dynamic_cast<TkvGridDataRow*>(next->GridRecord()), cell->Properties(),
                                               nextValue))
        break;
      Absorb(cell);
      cell->TkvGridTableDataCellViewInfo::Calculate(cell->fOriginalBounds.Left, cell->fOriginalBounds.Top,
                                                    cell->fOriginalBounds.Width(), cell->fOriginalHeight);
      if (next->Expanded()) break;
    }
  }
  UpdateMergedBounds();
}

TkvBorders TkvGridDataCellViewInfo::GetBorders() {
  TkvGridTableView* view = static_cast<TkvGridTableView*>(TableView());
  return RowViewInfo()->GetCellBorders(Column()->VisibleIndex() == view->VisibleColumnCount() - 1);
}

TColor TkvGridDataCellViewInfo::GetBorderColor(TkvBorder) { return RowViewInfo()->TableViewInfo()->GridLineColor(); }

int TkvGridDataCellViewInfo::GetBorderWidth(TkvBorder) { return RowViewInfo()->TableViewInfo()->GridLineWidth(); }

bool TkvGridDataCellViewInfo::GetMultiLine() { return RowViewInfo()->IsCellAutoHeight(); }

int TkvGridDataCellViewInfo::CalculateHeight() {
  TkvGridDataRowViewInfo* row = RowViewInfo();
  if (!row->IsCellAutoHeight() || !Properties()) return TkvGridTableDataCellViewInfo::CalculateHeight();
  // As high as the value needs at the column's width, up to the line limit.
  const int width = row->GetCellWidth(Column()->VisibleIndex()) + 2;
  int height = 0;
  if (width >= 1) {
    InitEditStyle();
    Variant value;
    GetDisplayValue(value);
    TkvEditSizeRequest request;
    request.Width = width;
    request.MaxLineCount = GetCellTextMaxLineCount();
    TSize size;
    Properties()->MeasureEditSize(GetCanvas(), EditStyle(), true, value, request, size);
    height = size.cy > 0 ? size.cy + 2 : 0;
  }
  TableView()->DoGetCellHeight(GridRecord(), Item(), this, height);
  return height;
}

bool TkvGridDataCellViewInfo::HasHitTestPoint(const TPoint& P) {
  return fMergedCells.empty() ? TkvGridTableDataCellViewInfo::HasHitTestPoint(P) : fOriginalBounds.Contains(P);
}

bool TkvGridDataCellViewInfo::CanPaint() { return !fIsMergedInto && TkvGridTableDataCellViewInfo::CanPaint(); }

TkvCustomGridCellPainterClass TkvGridDataCellViewInfo::GetPainterClass() {
  return TkvGridDataCellPainter::StaticClass();
}

bool TkvGridDataCellViewInfo::GetDrawnSelected() {
  if (TkvGridTableDataCellViewInfo::GetDrawnSelected()) return true;
  if (fMergedCells.empty()) return false;
  auto* selection = TableView()->OptionsSelection();
  TkvCustomGridRecord* record = GridRecord();
  for (TkvGridDataCellViewInfo* cell : fMergedCells) {
    TkvCustomGridRecord* absorbed = cell->GridRecord();
    if (!absorbed) continue;
    if (selection->MultiSelect() && !selection->InvertSelect() && cell->TkvGridTableDataCellViewInfo::GetDrawnSelected())
      return true;
    if (record && !record->IsFocused() && absorbed->IsFocused()) return cell->TkvGridTableDataCellViewInfo::GetDrawnSelected();
  }
  return false;
}

void TkvGridDataCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvGridTableDataCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  fOriginalBounds = Bounds();
  fOriginalHeight = Bounds().Height();
}

void TkvGridDataCellViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvGridTableDataCellViewInfo::Offset(ADeltaX, ADeltaY);
  OffsetRect(fOriginalBounds, ADeltaX, ADeltaY);
}

TkvBorders TkvGridDataRowCellsAreaViewInfo::GetBorders() {
  return static_cast<TkvGridDataRowViewInfo*>(RowViewInfo())->GetCellBorders(true);
}

bool TkvGridDataRowCellsAreaViewInfo::GetVisible() { return TableView()->VisibleItemCount() == 0; }

void TkvGridDataRowCellsAreaViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetContentParams(GridRecord(), nullptr, AParams);
}

// ---------------------------------------------------------------------------
// The preview
// ---------------------------------------------------------------------------

TkvGridPreview* TkvGridPreviewCellViewInfo::Preview() const {
  return static_cast<TkvGridTableView*>(TableView())->Preview();
}

TkvBorders TkvGridPreviewCellViewInfo::GetBorders() { return RowViewInfo()->GetCellBorders(true); }

int TkvGridPreviewCellViewInfo::MeasureHeight() {
  TkvGridPreview* preview = Preview();
  int height;
  if (preview->AutoHeight()) {
    height = 0;
    if (Properties()) {
      InitEditStyle();
      Variant value;
      GetDisplayValue(value);
      TkvEditSizeRequest request;
      request.Width = std::max(1, CalculateWidth() - preview->LeftIndent() - preview->RightIndent());
      request.MaxLineCount = preview->MaxLineCount();
      TSize size;
      Properties()->MeasureEditSize(GetCanvas(), EditStyle(), true, value, request, size);
      height = size.cy;
    }
  } else if (preview->MaxLineCount() == 0) {
    height = 0;
  } else {
    TkvViewParams params;
    GetViewParams(params);
    height = preview->MaxLineCount() * GridViewInfo()->GetFontHeight(params.Font) + 4;
  }
  if (height != 0 && HasHorzGridLine(RowViewInfo()->TableViewInfo()->GridLines()))
    height += RowViewInfo()->TableViewInfo()->GridLineWidth();
  return height;
}

int TkvGridPreviewCellViewInfo::CalculateHeight() {
  TkvCustomGridRecord* record = GridRecord();
  TkvCustomGridViewInfoCache* cache = GridView()->ViewInfoCache();
  auto* item = cache && record && record->Index() >= 0
                   ? dynamic_cast<TkvGridTableViewInfoCacheItem*>(cache->GetItem(record->Index()))
                   : nullptr;
  if (!item) return MeasureHeight();
  if (!item->IsPreviewHeightAssigned()) item->SetPreviewHeight(MeasureHeight());
  return item->PreviewHeight();
}

int TkvGridPreviewCellViewInfo::CalculateWidth() { return RowViewInfo()->GetContentWidth(); }

void TkvGridPreviewCellViewInfo::GetTextBounds(TRect& R) {
  TkvGridDataCellViewInfo::GetTextBounds(R);
  R = Bounds();
  TkvGridPreview* preview = Preview();
  R.Top += 2;
  R.Bottom -= 2;
  R.Left += preview->LeftIndent();
  R.Right -= preview->RightIndent();
}

void TkvGridPreviewCellViewInfo::AdjustEditContentParams(TkvEditContentParams& AParams) {
  TkvGridPreview* preview = Preview();
  AParams.ContentOffsets.Left = preview->LeftIndent() - 1;
  AParams.ContentOffsets.Right = preview->RightIndent() - 1;
}

TBitmap* TkvGridPreviewCellViewInfo::GetBackgroundBitmap() {
  TkvCustomGridBackgroundBitmaps* bitmaps = GridView()->BackgroundBitmaps();
  return bitmaps ? bitmaps->GetBitmap(TkvGridTableBackgroundBitmaps::IndexPreview) : nullptr;
}

// ---------------------------------------------------------------------------
// Data rows
// ---------------------------------------------------------------------------

TkvGridDataRowViewInfo::TkvGridDataRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                               TkvCustomGridRecord* ARecord)
    : TkvCustomGridRowViewInfo(ARecordsViewInfo, ARecord) {
  TkvGridTableView* view = TableView();
  fCells.resize(static_cast<std::size_t>(view->VisibleColumnCount()));
  fCellsArea.reset(static_cast<TkvGridDataRowCellsAreaViewInfo*>(new TkvGridDataRowCellsAreaViewInfo(this)));
  if (view->Preview()->Active() && ARecord && ARecord->Index() >= 0)
    fPreviewCell = std::make_unique<TkvGridPreviewCellViewInfo>(this, view->Preview()->Column());
}

TkvGridDataRowViewInfo::~TkvGridDataRowViewInfo() {
  // Absorbed cells of other rows are released before the cells go, without
  // a layout: the rows around may be going too.
  for (auto& cell : fCells)
    if (cell) cell->ReleaseMerging();
}

TkvGridDataCellViewInfo* TkvGridDataRowViewInfo::GetCellViewInfo(int AIndex) {
  if (AIndex < 0 || AIndex >= CellCount()) return nullptr;
  std::unique_ptr<TkvGridDataCellViewInfo>& cell = fCells[static_cast<std::size_t>(AIndex)];
  if (!cell) cell = std::make_unique<TkvGridDataCellViewInfo>(this, TableView()->VisibleColumns(AIndex));
  return cell.get();
}

bool TkvGridDataRowViewInfo::IsCellAutoHeight() { return !UsesWholeHeaderWidth() && RowsViewInfo()->IsCellAutoHeight(); }

int TkvGridDataRowViewInfo::GetPreviewHeight() { return fPreviewCell ? fPreviewCell->CalculateHeight() : 0; }

int TkvGridDataRowViewInfo::GetDataPartHeight() {
  if (!IsCellAutoHeight()) return RowsViewInfo()->DataRowHeight();
  int height = 0;
  for (int i = 0; i < CellCount(); ++i) height = std::max(height, GetCellViewInfo(i)->CalculateHeight());
  RowsViewInfo()->AdjustRowHeight(height);
  if (!TableView()->HasGetCellHeight()) height = std::max(height, RowsViewInfo()->DataRowHeight());
  return height;
}

int TkvGridDataRowViewInfo::CalculateHeight() {
  int height = GetDataPartHeight() + GetPreviewHeight();
  CheckHeight(height);
  return height + GetBottomPartHeight();
}

void TkvGridDataRowViewInfo::CalculateCellsRect() {
  fCellsRect.Left = GetContentLeft();
  fCellsRect.Right = fCellsRect.Left + GetContentWidth();
  fCellsRect.Top = Bounds().Top;
  fCellsRect.Bottom = fCellsRect.Top + GetContentHeight();
  if (fPreviewCell) {
    const int preview = GetPreviewHeight();
    if (TableView()->Preview()->Place() == ppTop)
      fCellsRect.Top += preview;
    else
      fCellsRect.Bottom -= preview;
  }
}

int TkvGridDataRowViewInfo::GetCellLeft(int AIndex) {
  int left = 0, width = 0;
  TableViewInfo()->GetColumnCellBounds(AIndex, UsesWholeHeaderWidth(), left, width);
  return left;
}

int TkvGridDataRowViewInfo::GetCellTop(int) { return fCellsRect.Top; }

int TkvGridDataRowViewInfo::GetCellWidth(int AIndex) {
  int left = 0, width = 0;
  TableViewInfo()->GetColumnCellBounds(AIndex, UsesWholeHeaderWidth(), left, width);
  return width;
}

int TkvGridDataRowViewInfo::GetCellHeight(int) { return fRowCellHeight; }

bool TkvGridDataRowViewInfo::IsCellVisible(int AIndex) {
  TRect content;
  TableViewInfo()->GetContentBounds(content);
  const int left = GetCellLeft(AIndex);
  return left < content.Right && left + GetCellWidth(AIndex) > content.Left;
}

TkvBorders TkvGridDataRowViewInfo::GetCellBorders(bool AIsLastColumn) {
  return TableViewInfo()->GetCellBorders(AIsLastColumn);
}

TkvGridDataCellViewInfo* TkvGridDataRowViewInfo::GetCellViewInfoByColumn(TkvGridColumn* AColumn) {
  if (!AColumn) return nullptr;
  if (fPreviewCell && AColumn == TableView()->Preview()->Column()) return fPreviewCell.get();
  if (!AColumn->GetVisible() || AColumn->VisibleIndex() < 0) return nullptr;
  TkvCustomGrid* grid = TableView()->Grid();
  if (grid && grid->IsUpdateLocked()) return nullptr;
  return GetCellViewInfo(AColumn->VisibleIndex());
}

void TkvGridDataRowViewInfo::SetRowHeight(int AValue) {
  if (AValue == GetHeight()) return;
  const int nonData = GetHeight() - GetDataPartHeight();
  TableOptionsView()->SetDataRowHeight(std::max(1, AValue - nonData));
}

bool TkvGridDataRowViewInfo::CanSize() { return RowsViewInfo()->CanSizeDataRows(); }

void TkvGridDataRowViewInfo::ResetRowHeight() { TableOptionsView()->SetDataRowHeight(0); }

void TkvGridDataRowViewInfo::CalculateCellMerging() {
  for (auto& cell : fCells)
    if (cell && cell->Calculated()) cell->CalculateCellMerging();
}

void TkvGridDataRowViewInfo::ClearCellMerging() {
  for (auto& cell : fCells)
    if (cell) cell->ClearCellMerging();
}

void TkvGridDataRowViewInfo::GetInvalidateBounds(TRect& R) {
  TkvCustomGridRowViewInfo::GetInvalidateBounds(R);
  for (const auto& cell : fCells) {
    if (!cell) continue;
    if (cell->IsMerged()) UnionRect(R, R, cell->Bounds());
    if (cell->IsMergedInto() && cell->MergingCell()) UnionRect(R, R, cell->MergingCell()->Bounds());
  }
}

void TkvGridDataRowViewInfo::AfterRecalculation() {
  TkvCustomGridRowViewInfo::AfterRecalculation();
  if (Calculated() && TableView()->HasCellMergingColumns()) CalculateCellMerging();
}

void TkvGridDataRowViewInfo::ResetParams() {
  TkvCustomGridRowViewInfo::ResetParams();
  for (const auto& cell : fCells)
    if (cell) cell->ResetParams();
}

void TkvGridDataRowViewInfo::CalculateCell(int AIndex) {
  TkvGridDataCellViewInfo* cell = GetCellViewInfo(AIndex);
  cell->Calculate(GetCellLeft(AIndex), GetCellTop(AIndex), GetCellWidth(AIndex), GetCellHeight(AIndex));
}

void TkvGridDataRowViewInfo::CalculateCells() {
  for (int i = 0; i < CellCount(); ++i)
    if (IsCellVisible(i)) CalculateCell(i);
}

void TkvGridDataRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvCustomGridRowViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateCellsRect();
  fRowCellHeight = IsCellAutoHeight() ? GetDataPartHeight() : RowsViewInfo()->RowHeight();
  if (fPreviewCell) {
    const int top = TableView()->Preview()->Place() == ppTop ? Bounds().Top : fCellsRect.Bottom;
    fPreviewCell->Calculate(fCellsRect.Left, top, fPreviewCell->CalculateWidth(), fPreviewCell->CalculateHeight());
  }
  CalculateCells();
  if (fCellsArea->GetVisible()) fCellsArea->CalculateInRect(fCellsRect);
}

void TkvGridDataRowViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridRowViewInfo::Offset(ADeltaX, ADeltaY);
  OffsetRect(fCellsRect, ADeltaX, ADeltaY);
  if (fCellsArea->Calculated()) fCellsArea->Offset(ADeltaX, ADeltaY);
  if (fPreviewCell && fPreviewCell->Calculated()) fPreviewCell->Offset(ADeltaX, ADeltaY);
  for (int i = 0; i < CellCount(); ++i) {
    std::unique_ptr<TkvGridDataCellViewInfo>& cell = fCells[static_cast<std::size_t>(i)];
    // A vertical move keeps every column where it was: the cells laid out
    // stay the visible ones.
    if (ADeltaX == 0 && cell && cell->Calculated()) {
      cell->Offset(0, ADeltaY);
    } else if (IsCellVisible(i)) {
      if (cell && cell->Calculated())
        cell->Offset(ADeltaX, ADeltaY);
      else
        CalculateCell(i);
    } else if (ADeltaX != 0 && cell) {
      cell.reset();
    }
  }
}

TkvCustomGridHitTest* TkvGridDataRowViewInfo::GetHitTest(const TPoint& P) {
  if (!Bounds().Contains(P)) return nullptr;
  for (auto& cell : fCells)
    if (cell && cell->Calculated())
      if (TkvCustomGridHitTest* hitTest = cell->GetHitTest(P)) return hitTest;
  if (fPreviewCell && fPreviewCell->Calculated())
    if (TkvCustomGridHitTest* hitTest = fPreviewCell->GetHitTest(P)) return hitTest;
  return TkvCustomGridRowViewInfo::GetHitTest(P);
}

void TkvGridDataRowViewInfo::GetItemCellBounds(TkvCustomGridTableItem* AItem, TRect& R) {
  TkvGridDataCellViewInfo* cell = AItem ? GetCellViewInfoByColumn(static_cast<TkvGridColumn*>(AItem)) : nullptr;
  if (cell && cell->Calculated())
    R = cell->Bounds();
  else
    TkvCustomGridRowViewInfo::GetItemCellBounds(AItem, R);
}

TkvCustomGridCellPainterClass TkvGridDataRowViewInfo::GetPainterClass() {
  return TkvGridDataRowPainter::StaticClass();
}

// ---------------------------------------------------------------------------
// The new item row and the filter row
// ---------------------------------------------------------------------------

TkvGridSpecialRowOptions* TkvGridNewItemRowViewInfo::GetSpecialRowOptions() { return TableView()->NewItemRow(); }

TkvCustomGridCellPainterClass TkvGridNewItemRowViewInfo::GetPainterClass() {
  return TkvGridNewItemRowPainter::StaticClass();
}

bool TkvGridNewItemRowViewInfo::GetVisible() {
  TkvGridRowsViewInfo* rows = RowsViewInfo();
  return rows->NewItemRowViewInfo() == this || rows->FilterRowViewInfo() == this;
}

bool TkvGridNewItemRowViewInfo::ShowInfoText() {
  TkvCustomGridRecord* record = GridRecord();
  TkvCustomGrid* grid = TableView()->Grid();
  return !(record && record->IsFocused() && grid && grid->FocusedView() == TableView());
}

int TkvGridNewItemRowViewInfo::CalculateHeight() {
  if (fHeight == 0) fHeight = RowsViewInfo()->DataRowHeight() + GetBottomPartHeight();
  return fHeight;
}

int TkvGridNewItemRowViewInfo::GetHeight() { return CalculateHeight(); }

TColor TkvGridNewItemRowViewInfo::GetSeparatorColor() { return GetSpecialRowOptions()->GetSeparatorColor(); }

int TkvGridNewItemRowViewInfo::GetSeparatorWidth() { return std::max(2, GetSpecialRowOptions()->SeparatorWidth()); }

void TkvGridNewItemRowViewInfo::GetText(String& AText) {
  AText = ShowInfoText() ? GetInfoText() : String();
}

void TkvGridNewItemRowViewInfo::GetInfoTextParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(GetInfoTextStyleIndex(), GridRecord(), nullptr, AParams);
}

void TkvGridNewItemRowViewInfo::GetInfoTextBounds(TRect& R) {
  R = Bounds();
  TRect content;
  TableViewInfo()->GetContentBounds(content);
  R.Left = std::max(R.Left, content.Left);
  R.Right = std::min(R.Right, content.Right);
}

TkvGridSpecialRowOptions* TkvGridFilterRowViewInfo::GetSpecialRowOptions() { return TableView()->FilterRow(); }

bool TkvGridFilterRowViewInfo::ShowInfoText() {
  TkvCustomDataController* data = TableView()->DataController();
  return TkvGridNewItemRowViewInfo::ShowInfoText() && (!data || data->Filter()->IsEmpty());
}

// ---------------------------------------------------------------------------
// Master rows
// ---------------------------------------------------------------------------

TkvBorders TkvGridExpandButtonCellViewInfo::GetBorders() {
  if (!HasHorzGridLine(TableViewInfo()->GridLines())) return TkvBorders();
  return RowViewInfo()->Expanded() ? TkvBorders{bRight, bBottom} : TkvBorders{bBottom};
}

void TkvGridExpandButtonCellViewInfo::GetBorderBounds(TkvBorder ABorder, TRect& R) {
  TkvGridTableCellViewInfo::GetBorderBounds(ABorder, R);
  if (ABorder != bRight) return;
  // Only along the details, below the data part.
  auto* row = static_cast<TkvGridMasterDataRowViewInfo*>(RowViewInfo());
  R.Top = Bounds().Top + row->GetDataPartHeight();
  if (Borders().Contains(bBottom)) R.Top -= GetBorderWidth(bBottom);
}

int TkvGridExpandButtonCellViewInfo::CalculateWidth() {
  TkvGridTableViewInfo* viewInfo = TableViewInfo();
  TRect content;
  viewInfo->RecordsViewInfo()->GetContentBounds(content);
  return content.Left + RowViewInfo()->LevelIndentsWidth() + viewInfo->LevelIndent() - RowViewInfo()->TkvCustomGridRowViewInfo::GetContentLeft();
}

int TkvGridExpandButtonCellViewInfo::CalculateHeight() {
  auto* row = static_cast<TkvGridMasterDataRowViewInfo*>(RowViewInfo());
  return row->GetDataPartHeight() + row->GetDetailsHeight();
}

void TkvGridExpandButtonCellViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TkvCustomGridViewStyles::IndexBackground, GridRecord(), nullptr, AParams);
}

TkvCustomGridCellPainterClass TkvGridExpandButtonCellViewInfo::GetPainterClass() {
  return TkvGridExpandButtonCellPainter::StaticClass();
}

TkvBorders TkvGridDetailsAreaViewInfo::GetBorders() {
  return HasHorzGridLine(TableViewInfo()->GridLines()) ? TkvBorders{bBottom} : TkvBorders();
}

void TkvGridDetailsAreaViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TkvCustomGridViewStyles::IndexBackground, GridRecord(), nullptr, AParams);
}

TkvGridMasterDataRowViewInfo::TkvGridMasterDataRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                           TkvCustomGridRecord* ARecord)
    : TkvGridDataRowViewInfo(ARecordsViewInfo, ARecord) {
  fExpandButtonCell = std::make_unique<TkvGridExpandButtonCellViewInfo>(this);
  if (Expanded()) {
    fDetailsArea = std::make_unique<TkvGridDetailsAreaViewInfo>(this);
    fDetailsSite.reset(NewComponent<TkvGridDetailsSiteViewInfo>(this));
  }
}

TkvGridMasterDataRowViewInfo::~TkvGridMasterDataRowViewInfo() { fDetailsSite.reset(); }

TkvGridMasterTableViewInfoCacheItem* TkvGridMasterDataRowViewInfo::CacheItem() {
  TkvCustomGridRecord* record = GridRecord();
  TkvCustomGridViewInfoCache* cache = GridView()->ViewInfoCache();
  if (!record || !cache || record->Index() < 0) return nullptr;
  return dynamic_cast<TkvGridMasterTableViewInfoCacheItem*>(cache->GetItem(record->Index()));
}

bool TkvGridMasterDataRowViewInfo::ShowsDetail(TkvCustomGridView* ADetail) {
  return ADetail && fDetailsSite && fDetailsSite->HasActiveGridView() && fDetailsSite->GetActiveGridView() == ADetail;
}

int TkvGridMasterDataRowViewInfo::GetDetailsHeight() {
  if (fDetailsSite) return fDetailsSite->GetSiteHeight();
  if (!Expanded()) return 0;
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  return item && item->IsDetailsSiteHeightAssigned() ? item->DetailsSiteHeight() : 0;
}

bool TkvGridMasterDataRowViewInfo::IsDetailsSiteFullyVisible() {
  if (fDetailsSite) return fDetailsSite->GetFullyVisible();
  // Not known to fit until the details site has said so.
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  return item && item->IsDetailsSiteFullyVisibleAssigned() && item->DetailsSiteFullyVisible();
}

bool TkvGridMasterDataRowViewInfo::IsDetailsSiteAtMaxHeight() {
  auto* row = dynamic_cast<TkvGridMasterDataRow*>(GridRecord());
  TkvGridLevel* level = row ? row->ActiveDetailLevel() : nullptr;
  return level && level->MaxDetailHeight() != 0 &&
         GetDetailsHeight() >= level->MaxDetailHeight();
}

int TkvGridMasterDataRowViewInfo::GetContentLeft() {
  return TkvGridDataRowViewInfo::GetContentLeft() + TableViewInfo()->LevelIndent();
}

int TkvGridMasterDataRowViewInfo::GetContentWidth() {
  return TkvGridDataRowViewInfo::GetContentWidth() - TableViewInfo()->LevelIndent();
}

void TkvGridMasterDataRowViewInfo::UpdateDetailsSiteMaxHeight() {
  if (Expanded())
    fDetailsSiteMaxHeight = RowsViewInfo()->GetRestHeightNow(Bounds().Top) - TkvGridDataRowViewInfo::CalculateHeight();
}

int TkvGridMasterDataRowViewInfo::CalculateHeight() {
  UpdateDetailsSiteMaxHeight();
  return TkvGridDataRowViewInfo::CalculateHeight() + GetDetailsHeight();
}

int TkvGridMasterDataRowViewInfo::GetHeight() {
  // The room below the row counts even when the height is the cache's.
  UpdateDetailsSiteMaxHeight();
  int height = TkvGridDataRowViewInfo::GetHeight();
  // Counted with its details at their normal height.
  if (fDetailsSite) height += fDetailsSite->GetNormalHeight() - fDetailsSite->GetSiteHeight();
  TkvGridTableViewInfo* viewInfo = TableViewInfo();
  if (!viewInfo->CalculateDown() && Expanded() && Index() > 0 && !IsDetailsSiteFullyVisible() &&
      !IsDetailsSiteAtMaxHeight())
    return kvMoreThanAnyHeight;
  return height;
}

void TkvGridMasterDataRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvGridDataRowViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  fExpandButtonCell->Calculate(TkvGridDataRowViewInfo::GetContentLeft(), Bounds().Top);
  if (!fDetailsSite) return;
  // The tabs show their accelerators while the row is focused: a row
  // calculated anew after a focus change tells them.
  fDetailsSite->PrepareTabs();
  const int left = fExpandButtonCell->Bounds().Right, top = Bounds().Top + GetDataPartHeight();
  TkvCustomGridView* detail = fDetailsSite->HasActiveGridView() ? fDetailsSite->GetActiveGridView() : nullptr;
  const bool parked = detail && detail->GetSite() && detail->GetSite()->Left() == kvHiddenSiteLeft;
  if (GridViewInfo()->IsCalculating() || parked) {
    fDetailsSite->CalculateSite(left, top);
    fDetailsArea->Calculate(left, top, fDetailsSite->Bounds().Width(), fDetailsSite->Bounds().Height());
  }
}

TkvCustomGridHitTest* TkvGridMasterDataRowViewInfo::GetHitTest(const TPoint& P) {
  if (fDetailsSite && fDetailsSite->Bounds().Contains(P))
    if (TkvCustomGridHitTest* hitTest = fDetailsSite->GetSiteHitTest(P)) return hitTest;
  return TkvGridDataRowViewInfo::GetHitTest(P);
}

// The tab selected rebuilds the rows: nothing of this row is touched after.
bool TkvGridMasterDataRowViewInfo::ProcessDialogChar(Word ACharCode) {
  return fDetailsSite && fDetailsSite->ProcessSiteDialogChar(ACharCode);
}

void TkvGridMasterDataRowViewInfo::SetDetailsSiteVisible(bool AVisible) {
  if (fDetailsSite) fDetailsSite->SetActiveViewVisible(AVisible);
}

void TkvGridMasterDataRowViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvGridDataRowViewInfo::Offset(ADeltaX, ADeltaY);
  fExpandButtonCell->Offset(ADeltaX, ADeltaY);
  if (fDetailsArea) fDetailsArea->Offset(ADeltaX, ADeltaY);
}

void TkvGridMasterDataRowViewInfo::GetExpandButtonBounds(TRect& R) {
  TkvGridDataRowViewInfo::GetExpandButtonBounds(R);
  if (R.IsEmpty()) return;
  // Centred in the data part, not in the whole row with its details.
  const int size = R.Height();
  R.Top = (Bounds().Top + Bounds().Top + GetDataPartHeight() - size) / 2;
  R.Bottom = R.Top + size;
}

TkvCustomGridCellPainterClass TkvGridMasterDataRowViewInfo::GetPainterClass() {
  return TkvGridMasterDataRowPainter::StaticClass();
}

// ---------------------------------------------------------------------------
// The details of a master row
// ---------------------------------------------------------------------------

TkvGridDetailsSiteViewInfo::TkvGridDetailsSiteViewInfo(TkvGridMasterDataRowViewInfo* AMasterDataRow)
    : TkvCustomGridDetailsSiteViewInfo(AMasterDataRow->GridView()->Level()), fMasterDataRow(AMasterDataRow) {}

TkvGridDetailsSiteViewInfo::~TkvGridDetailsSiteViewInfo() {
  // A site takes its row's state when it is made, so none is kept here; if
  // one is (two sites of the row at once), the one going last decides.
  if (!fMasterDataRow->GridViewInfo()->IsInternalUse())
    if (TkvGridMasterTableViewInfoCacheItem* item = CacheItem()) {
      TkvCustomGridDetailsSiteViewInfoCachedInfo* info = nullptr;
      SaveToCache(info);
      item->SetDetailsSiteCachedInfo(info);
    }
  BeforeDestruction();
}

void TkvGridDetailsSiteViewInfo::AfterConstruction() {
  if (Constructed()) return;
  TkvCustomGridDetailsSiteViewInfo::AfterConstruction();
  if (TkvGridMasterTableViewInfoCacheItem* item = CacheItem(); item && item->IsDetailsSiteCachedInfoAssigned()) {
    auto* info = static_cast<TkvCustomGridDetailsSiteViewInfoCachedInfo*>(item->ReleaseDetailsSiteCachedInfo());
    RestoreFromCache(info);
  }
}

TkvGridMasterDataRow* TkvGridDetailsSiteViewInfo::MasterDataRow() const {
  return dynamic_cast<TkvGridMasterDataRow*>(fMasterDataRow->GridRecord());
}

TkvGridMasterTableViewInfoCacheItem* TkvGridDetailsSiteViewInfo::CacheItem() const { return fMasterDataRow->CacheItem(); }

TkvCanvas* TkvGridDetailsSiteViewInfo::GetSiteCanvas() { return fMasterDataRow->GetCanvas(); }

TWinControl* TkvGridDetailsSiteViewInfo::GetSiteContainer() { return fMasterDataRow->GridViewInfo()->Site(); }

TkvCustomGridDesignController* TkvGridDetailsSiteViewInfo::GetSiteDesignController() {
  TkvCustomGridController* controller = fMasterDataRow->Controller();
  return controller ? controller->DesignController() : nullptr;
}

TkvCustomGridRecord* TkvGridDetailsSiteViewInfo::GetMasterRecord() { return fMasterDataRow->GridRecord(); }

int TkvGridDetailsSiteViewInfo::GetMaxSiteHeight() {
  int height = fMasterDataRow->DetailsSiteMaxHeight();
  TkvGridLevel* level = GetSiteActiveLevel();
  if (level && level->MaxDetailHeight() != 0) height = std::min(height, level->MaxDetailHeight());
  return height;
}

int TkvGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  int height = TkvCustomGridDetailsSiteViewInfo::GetMaxNormalHeight();
  TkvGridLevel* level = GetSiteActiveLevel();
  if (level && level->MaxDetailHeight() != 0) height = std::min(height, level->MaxDetailHeight());
  return height;
}

int TkvGridDetailsSiteViewInfo::GetMaxSiteWidth() {
  TRect rows;
  fMasterDataRow->RowsViewInfo()->GetContentBounds(rows);
  return std::max(0, fMasterDataRow->CalculateWidth() - fMasterDataRow->LevelIndentsWidth() -
                         fMasterDataRow->TableViewInfo()->LevelIndent());
}

void TkvGridDetailsSiteViewInfo::CacheHeights() {
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteHeightAssigned()) return;
  const int height = CalculateSiteHeight();
  if (!item) return;
  item->SetDetailsSiteHeight(height);
  item->SetDetailsSiteFullyVisible(TkvCustomGridDetailsSiteViewInfo::GetFullyVisible());
  item->SetDetailsSiteNormalHeight(TkvCustomGridDetailsSiteViewInfo::GetNormalHeight());
}

bool TkvGridDetailsSiteViewInfo::GetFullyVisible() {
  CacheHeights();
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  return item ? item->DetailsSiteFullyVisible() : TkvCustomGridDetailsSiteViewInfo::GetFullyVisible();
}

int TkvGridDetailsSiteViewInfo::GetSiteHeight() {
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (!item) return CalculateSiteHeight();
  CacheHeights();
  return item->DetailsSiteHeight();
}

int TkvGridDetailsSiteViewInfo::GetNormalHeight() {
  CacheHeights();
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  return item ? item->DetailsSiteNormalHeight() : TkvCustomGridDetailsSiteViewInfo::GetNormalHeight();
}

int TkvGridDetailsSiteViewInfo::GetSiteWidth() {
  TkvGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (!item) return CalculateSiteWidth();
  if (!item->IsDetailsSiteWidthAssigned()) item->SetDetailsSiteWidth(CalculateSiteWidth());
  return item->DetailsSiteWidth();
}

TkvCustomGridDetailsSiteTabsViewInfoClass TkvGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  if (Level()->Options()->DetailTabsPosition() == dtpLeft)
    return TkvGridMasterDataRowDetailsSiteLeftTabsViewInfo::StaticClass();
  return TkvCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass();
}

TkvCustomGridView* TkvGridDetailsSiteViewInfo::FindActiveGridView() {
  // Nothing to find while the master view goes.
  TkvGridMasterDataRow* row = MasterDataRow();
  if (!row || !row->GetDataController() || fMasterDataRow->GridView()->InDestruction()) return nullptr;
  return row->ActiveDetailViewExists() ? row->ActiveDetailView() : nullptr;
}

TkvGridLevel* TkvGridDetailsSiteViewInfo::GetSiteActiveLevel() {
  TkvGridMasterDataRow* row = MasterDataRow();
  return row ? row->ActiveDetailLevel() : nullptr;
}

bool TkvGridDetailsSiteViewInfo::IsSiteVisible() {
  if (TkvCustomGridDetailsSiteViewInfo::IsSiteVisible()) return true;
  TkvCustomGridView* view = FindActiveGridView();
  return view && !view->InDestruction();
}

void TkvGridDetailsSiteViewInfo::InitTabHitTest(TkvGridDetailsSiteTabHitTest* AHitTest) {
  AHitTest->Owner = fMasterDataRow->GridViewInfo()->Site();
  // The tab control is a child of the view's site: the point is the site's,
  // as for every other hit test of the view.
  if (TkvCustomGridDetailsSiteTabsViewInfo* tabs = TabsViewInfo())
    if (TkvGridLevelTabControl* control = tabs->TabControl(); control && control->Parent() == AHitTest->Owner)
      AHitTest->HitTestPos = AHitTest->HitTestPos + control->BoundsRect().TopLeft();
}

void TkvGridDetailsSiteViewInfo::SelectTabLevel(TkvGridLevel* ALevel, bool AFocusView) {
  TkvGridMasterDataRow* row = MasterDataRow();
  if (!row) return;
  row->SetActiveDetailLevel(ALevel);
  if (AFocusView)
    if (TkvCustomGridView* view = row->ActiveDetailView()) view->SetFocused(true);
}

bool TkvGridDetailsSiteViewInfo::LevelHasData(TkvGridLevel* ALevel) {
  TkvGridMasterDataRow* row = MasterDataRow();
  return row && ALevel && row->HasDetailRecords(ALevel->Index());
}

bool TkvGridDetailsSiteViewInfo::TabsUseHotkeys() {
  TkvCustomGridRecord* record = fMasterDataRow->GridRecord();
  return record && record->IsFocused();
}

TkvGridDetailsSiteTabsPainterClass TkvGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetTabsPainterClass() const {
  return TkvGridMasterDataRowDetailsSiteTabsPainter::StaticClass();
}

void TkvGridMasterDataRowDetailsSiteLeftTabsViewInfo::AdjustTabsBounds() {
  TkvGridDetailsSiteLeftTabsViewInfo::AdjustTabsBounds();
  auto* site = static_cast<TkvGridDetailsSiteViewInfo*>(Site());
  TkvGridDetailsAreaViewInfo* area = site->MasterDataRowViewInfo()->DetailsArea();
  if (area && area->GetBorders().Contains(bBottom)) {
    TRect r = Bounds();
    r.Bottom -= 1;
    SetBounds(r);
  }
}
