// The table view's painter (unit kvGridTableView): the parts in their fixed
// order, the rows with every grid line of their cells gathered and drawn in
// one poly-polyline, and the rows painter.
#include <memory>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/Gdi.h"

IMPLEMENT_CLASS(TkvGridRowsPainter)
IMPLEMENT_CLASS(TkvGridTablePainter)

// ---------------------------------------------------------------------------
// The rows painter
// ---------------------------------------------------------------------------

TkvGridRowsViewInfo* TkvGridRowsPainter::RowsViewInfo() const { return static_cast<TkvGridRowsViewInfo*>(ViewInfo()); }

void TkvGridRowsPainter::Paint() {
  TkvGridRowsViewInfo* rows = RowsViewInfo();
  for (TkvCustomGridRowViewInfo* special : {rows->FilterRowViewInfo(), rows->NewItemRowViewInfo()})
    if (special && special->Calculated()) special->Paint(Canvas());
  TkvCustomGridRecordsPainter::Paint();
}

// ---------------------------------------------------------------------------
// The table painter
// ---------------------------------------------------------------------------

TkvGridTablePainter::TkvGridTablePainter(TkvCustomGridView* AGridView) : TkvCustomGridTablePainter(AGridView) {}

TkvGridTablePainter::~TkvGridTablePainter() = default;

TkvGridTableViewInfo* TkvGridTablePainter::GridTableViewInfo() const {
  return static_cast<TkvGridTableViewInfo*>(ViewInfoInUse());
}

bool TkvGridTablePainter::AddGridLine(const TRect& R) {
  if (!fGridLineRects) return false;
  if (!R.IsEmpty()) fGridLineRects->push_back(R);
  return true;
}

void TkvGridTablePainter::PaintPart(TkvCustomGridViewCellViewInfo* APart) {
  if (!APart || !APart->Calculated() || !APart->GetVisible()) return;
  APart->Paint(Canvas());
  ExcludeFromBackground(APart->Bounds());
}

void TkvGridTablePainter::PaintGroupByBoxPart() { PaintPart(GridTableViewInfo()->GroupByBoxViewInfo()); }

void TkvGridTablePainter::PaintIndicatorPart() { PaintPart(GridTableViewInfo()->IndicatorViewInfo()); }

void TkvGridTablePainter::PaintHeaderPart() { PaintPart(GridTableViewInfo()->HeaderViewInfo()); }

void TkvGridTablePainter::PaintFooterPart() { PaintPart(GridTableViewInfo()->FooterViewInfo()); }

void TkvGridTablePainter::PaintContent() {
  PaintGroupByBoxPart();
  DrawFilterBox();
  PaintIndicatorPart();
  PaintHeaderPart();
  PaintFooterPart();
  TkvCustomGridTablePainter::PaintContent();
}

void TkvGridTablePainter::DrawRecords() {
  fGridLineRects = std::make_unique<std::vector<TRect>>();
  try {
    TkvCustomGridTablePainter::DrawRecords();
    DrawGridLines();
  } catch (...) {
    fGridLineRects.reset();
    throw;
  }
  fGridLineRects.reset();
}

void TkvGridTablePainter::DrawGridLines() {
  if (fGridLineRects->empty()) return;
  std::vector<TPoint> points;
  points.reserve(fGridLineRects->size() * 2);
  for (const TRect& r : *fGridLineRects) {
    points.push_back(r.TopLeft());
    points.push_back(r.Height() == 1 ? TPoint(r.Right, r.Top) : TPoint(r.Left, r.Bottom));
  }
  const std::vector<DWORD> counts(fGridLineRects->size(), 2);
  HDC dc = Canvas()->GetHandle();
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(GridTableViewInfo()->GridLineColor()));
  HGDIOBJ previous = SelectObject(dc, pen);
  PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// ---------------------------------------------------------------------------
// Scrolling by copying pixels
// ---------------------------------------------------------------------------

namespace {

bool ShowsInfoText(TkvCustomGridRowViewInfo* ARow) {
  auto* row = dynamic_cast<TkvGridNewItemRowViewInfo*>(ARow);
  return row && !row->GetInfoText().empty();
}

}  // namespace

bool TkvGridTablePainter::CanScrollByCopy(int ADeltaY, int ADeltaX) {
  if (!TkvCustomGridTablePainter::CanScrollByCopy(ADeltaY, ADeltaX)) return false;
  auto* view = static_cast<TkvGridTableView*>(GridView());
  TkvGridTableBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  auto bitmap = [bitmaps](int AIndex) { return bitmaps && bitmaps->GetBitmap(AIndex); };
  if (bitmap(TkvGridTableBackgroundBitmaps::IndexGroup) || bitmap(TkvGridTableBackgroundBitmaps::IndexFooter))
    return false;
  if (ADeltaX != 0) {
    TkvGridRowsViewInfo* rows = GridTableViewInfo()->RecordsViewInfo();
    if (view->IsMaster() || bitmap(TkvGridTableBackgroundBitmaps::IndexHeader) ||
        ShowsInfoText(rows->NewItemRowViewInfo()) || ShowsInfoText(rows->FilterRowViewInfo()))
      return false;
  }
  if (ADeltaY != 0)
    for (int i = 0; i < view->VisibleColumnCount(); ++i)
      if (view->VisibleColumns(i)->CanCellMerging()) return false;
  return true;
}

void TkvGridTablePainter::ScrollVertically(int ADeltaY) {
  TRect uncovered, scroll;
  GridTableViewInfo()->GetVertScrollRects(ADeltaY, uncovered, scroll);
  ScrollSite(0, ADeltaY, scroll, uncovered);
  if (auto* controller = dynamic_cast<TkvCustomGridTableController*>(Controller())) {
    TkvGridEditingController* editing = controller->EditingController();
    if (editing->IsEditing() && editing->Edit() && editing->Edit()->HandleAllocated())
      RedrawWindow(editing->Edit()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

void TkvGridTablePainter::ScrollHorizontally(int ADeltaX) {
  TRect uncovered, scroll;
  GridTableViewInfo()->GetHorzScrollRects(ADeltaX, 0, uncovered, scroll);
  ScrollSite(ADeltaX, 0, scroll, uncovered);
  if (TkvGridSite* site = Site()) site->Update();
}

void TkvGridTablePainter::ScrollSite(int ADeltaX, int ADeltaY, const TRect& AScrollRect, const TRect& AUncoveredRect) {
  TkvGridSite* site = Site();
  // The pixels of the scroll rectangle and where they land.
  TRect moved = AScrollRect, area;
  OffsetRect(moved, ADeltaX, ADeltaY);
  UnionRect(area, AScrollRect, moved);
  site->ScrollContent(ADeltaX, ADeltaY, area);
  InvalidateViewRect(AUncoveredRect);
  if (auto* controller = dynamic_cast<TkvCustomGridTableController*>(Controller())) controller->InvalidateFocusedRecord();
}
