// The painters of the table view's rows (unit kvGridRows): what every row
// draws besides its content, data rows with their cells, the new item and
// filter rows with their info texts, master rows with their details and
// expand button column, and the data cell whose grid lines the view's
// painter draws in one batch.
#include <memory>

#include "grid/kvGrid.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"

IMPLEMENT_CLASS(TkvCustomGridRowPainter)
IMPLEMENT_CLASS(TkvGridDataRowPainter)
IMPLEMENT_CLASS(TkvGridNewItemRowPainter)
IMPLEMENT_CLASS(TkvGridMasterDataRowPainter)
IMPLEMENT_CLASS(TkvGridDataCellPainter)
IMPLEMENT_CLASS(TkvGridExpandButtonCellPainter)
IMPLEMENT_CLASS(TkvGridMasterDataRowDetailsSiteTabsPainter)

namespace {

bool HasHorzGridLine(TkvGridLines ALines) { return ALines == glBoth || ALines == glHorizontal; }

}  // namespace

// ---------------------------------------------------------------------------
// Every row
// ---------------------------------------------------------------------------

TkvCustomGridRowViewInfo* TkvCustomGridRowPainter::RowViewInfo() const {
  return static_cast<TkvCustomGridRowViewInfo*>(ViewInfo());
}

void TkvCustomGridRowPainter::PaintCell() {
  PaintFooters();
  PaintLevelIndents();
  PaintBottomLine();
  PaintSeparator();
}

void TkvCustomGridRowPainter::FillGridLine(const TRect& R) {
  Canvas()->FillColor(R, RowViewInfo()->TableViewInfo()->GridLineColor());
}

void TkvCustomGridRowPainter::PaintFooters() {
  TkvGridRowFootersViewInfo* footers = RowViewInfo()->FootersViewInfo();
  if (!footers) return;
  for (int i = 0; i < footers->Count(); ++i)
    if (footers->Items(i)->Calculated()) footers->Items(i)->Paint(Canvas());
}

void TkvCustomGridRowPainter::PaintLevelIndents() {
  TkvCustomGridRowViewInfo* row = RowViewInfo();
  TkvCustomGridRecord* record = row->GridRecord();
  if (!record || record->Index() < 0) return;
  const int count = row->TableViewInfo()->GetVisualLevel(record->Level());
  for (int level = 0; level < count; ++level) {
    TRect r;
    row->GetLevelIndentBounds(level, r);
    if (!r.IsEmpty() && Canvas()->RectVisible(r)) PaintLevelIndent(level, r);
  }
}

void TkvCustomGridRowPainter::PaintLevelIndent(int ALevel, const TRect& R) {
  TkvCustomGridRowViewInfo* row = RowViewInfo();
  TkvGridTableViewInfo* viewInfo = row->TableViewInfo();
  const bool lines = HasHorzGridLine(viewInfo->GridLines());
  const bool ending = lines && row->IsLevelEnding(ALevel);
  TRect background = R;
  if (lines) --background.Right;
  if (ending) --background.Bottom;
  if (TBitmap* bitmap = viewInfo->GetGroupBackgroundBitmap()) {
    Canvas()->FillRect(background, bitmap);
  } else {
    TkvViewParams params;
    row->TableView()->Styles()->GetGroupParams(nullptr, ALevel, params);
    Canvas()->FillColor(background, params.Color);
  }
  if (lines) FillGridLine(TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
  if (ending) FillGridLine(TRect(R.Left, R.Bottom - 1, R.Right - 1, R.Bottom));
}

void TkvCustomGridRowPainter::PaintBottomLine() {
  TkvCustomGridRowViewInfo* row = RowViewInfo();
  if (!row->HasLastHorzGridLine()) return;
  TRect r;
  row->GetBottomLineBounds(r);
  FillGridLine(r);
}

void TkvCustomGridRowPainter::PaintSeparator() {
  TkvCustomGridRowViewInfo* row = RowViewInfo();
  if (row->GetSeparatorWidth() == 0) return;
  TRect r;
  row->GetSeparatorBounds(r);
  Canvas()->FillColor(r, row->GetSeparatorColor());
}

// ---------------------------------------------------------------------------
// Data rows
// ---------------------------------------------------------------------------

TkvGridDataRowViewInfo* TkvGridDataRowPainter::DataRowViewInfo() const {
  return static_cast<TkvGridDataRowViewInfo*>(ViewInfo());
}

void TkvGridDataRowPainter::DrawBackground() {
  TRect r;
  RecordViewInfo()->GetBackgroundBounds(r);
  DrawBackgroundBitmap(Canvas(), r);
}

void TkvGridDataRowPainter::PaintCell() {
  {
    // Cells leave the clip region only while the cells area shows; what
    // they take is given back to the row's other parts.
    TkvGridClipSaver clip(Canvas());
    PaintCells();
  }
  TkvCustomGridRowPainter::PaintCell();
}

void TkvGridDataRowPainter::PaintCells() {
  if (!HasCellsToPaint()) return;
  TkvGridDataRowViewInfo* row = DataRowViewInfo();
  for (int i = 0; i < row->CellCount(); ++i)
    if (TkvGridDataCellViewInfo* cell = row->Cells(i); cell && cell->Calculated()) cell->Paint(Canvas());
  if (TkvGridDataRowCellsAreaViewInfo* area = row->CellsArea(); area && area->Calculated() && area->GetVisible())
    area->Paint(Canvas());
  if (TkvGridPreviewCellViewInfo* preview = row->PreviewCell();
      preview && preview->Calculated() && preview->Bounds().Height() > 0)
    preview->Paint(Canvas());
}

// ---------------------------------------------------------------------------
// The new item row and the filter row
// ---------------------------------------------------------------------------

TkvGridNewItemRowViewInfo* TkvGridNewItemRowPainter::NewItemRowViewInfo() const {
  return static_cast<TkvGridNewItemRowViewInfo*>(ViewInfo());
}

// Without an info text the (empty) cells show.
bool TkvGridNewItemRowPainter::HasCellsToPaint() {
  TkvGridNewItemRowViewInfo* row = NewItemRowViewInfo();
  return !row->ShowInfoText() || row->GetInfoText().empty();
}

void TkvGridNewItemRowPainter::PaintCells() {
  if (HasCellsToPaint())
    TkvGridDataRowPainter::PaintCells();
  else
    PaintInfoText();
}

void TkvGridNewItemRowPainter::PaintInfoText() {
  TkvGridNewItemRowViewInfo* row = NewItemRowViewInfo();
  TRect content;
  row->GetContentBounds(content);
  content.Bottom -= row->GetBottomPartHeight();
  if (!row->HasBackgroundBitmap()) Canvas()->FillColor(content, row->Params().Color);
  TkvViewParams params;
  row->GetInfoTextParams(params);
  TRect r;
  row->GetInfoTextBounds(r);
  r.Bottom = content.Bottom;
  if (params.Font) Canvas()->SetFont(params.Font);
  Canvas()->GetFont()->SetColor(params.TextColor);
  Canvas()->GetBrush()->SetStyle(bsClear);
  Canvas()->DrawText(row->GetInfoText(), r, kvtHCenter | kvtVCenter | kvtSingleLine | kvtEndEllipsis);
  Canvas()->GetBrush()->SetStyle(bsSolid);
}

void TkvGridNewItemRowPainter::PaintSeparator() {
  TkvGridNewItemRowViewInfo* row = NewItemRowViewInfo();
  if (row->GetSeparatorWidth() == 0) return;
  TRect r;
  row->GetSeparatorBounds(r);
  row->TableView()->GetLookAndFeelPainter()->PaintHeader(
      Canvas(), r, r, TkvHeaderNeighbours(), kvAllBorders, kvbsNormal, taLeftJustify, vaTop, false, false, String(),
      nullptr, clDefault, row->GetSeparatorColor(), TkvCustomDrawBackgroundEvent(), false);
}

// ---------------------------------------------------------------------------
// Master rows
// ---------------------------------------------------------------------------

TkvGridMasterDataRowViewInfo* TkvGridMasterDataRowPainter::MasterRowViewInfo() const {
  return static_cast<TkvGridMasterDataRowViewInfo*>(ViewInfo());
}

bool TkvGridMasterDataRowPainter::IsCellVisible() {
  if (TkvGridDataRowPainter::IsCellVisible()) return true;
  TkvGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  return row->Expanded() && row->DetailsSite() && Canvas()->RectVisible(row->DetailsSite()->Bounds());
}

void TkvGridMasterDataRowPainter::BeforePaintCell() {
  if (MasterRowViewInfo()->Expanded()) PaintDetails();
  TkvGridDataRowPainter::BeforePaintCell();
}

void TkvGridMasterDataRowPainter::PaintDetails() {
  TkvGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  if (TkvGridDetailsAreaViewInfo* area = row->DetailsArea(); area && area->Calculated()) area->Paint(Canvas());
  TkvGridDetailsSiteViewInfo* site = row->DetailsSite();
  if (!site) return;
  site->PaintSite(Canvas());
  if (TkvCustomGridPainter* painter = row->GridView()->Painter()) painter->ExcludeFromBackground(site->Bounds());
}

void TkvGridMasterDataRowPainter::PaintCells() {
  TkvGridDataRowPainter::PaintCells();
  PaintExpandButtonCell();
}

void TkvGridMasterDataRowPainter::PaintExpandButtonCell() {
  TkvGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  TkvGridExpandButtonCellViewInfo* cell = row->ExpandButtonCell();
  if (!cell || !cell->Calculated()) return;
  TkvGridClipSaver clip(Canvas());
  Canvas()->ExcludeClipRect(row->CellsRect());
  cell->Paint(Canvas());
}

void TkvGridExpandButtonCellPainter::DrawBorder(TkvBorder ABorder) {
  TkvCustomGridCellPainter::DrawBorder(ABorder);
  if (ABorder != bRight) return;
  // The line runs along the details only; above it, beside the data part,
  // neither the content nor the line would cover the column.
  TRect line;
  ViewInfo()->GetBorderBounds(bRight, line);
  const TRect beside(line.Left, ViewInfo()->Bounds().Top, line.Right, line.Top);
  if (!beside.IsEmpty()) DrawBackgroundRect(beside);
}

// ---------------------------------------------------------------------------
// Data cells
// ---------------------------------------------------------------------------

TkvGridDataCellViewInfo* TkvGridDataCellPainter::DataCellViewInfo() const {
  return static_cast<TkvGridDataCellViewInfo*>(ViewInfo());
}

bool TkvGridDataCellPainter::CellsAreaVisible() const {
  TkvGridDataRowCellsAreaViewInfo* area = DataCellViewInfo()->RowViewInfo()->CellsArea();
  return area && area->GetVisible();
}

bool TkvGridDataCellPainter::ExcludeFromClipAfterPaint() { return CellsAreaVisible(); }

void TkvGridDataCellPainter::DrawBorder(TkvBorder ABorder) {
  if (!CellsAreaVisible())
    if (auto* painter = dynamic_cast<TkvGridTablePainter*>(DataCellViewInfo()->GridView()->Painter())) {
      TRect r;
      ViewInfo()->GetBorderBounds(ABorder, r);
      if (painter->AddGridLine(r)) return;
    }
  TkvGridTableDataCellPainter::DrawBorder(ABorder);
}

// ---------------------------------------------------------------------------
// The left detail tabs of a master row
// ---------------------------------------------------------------------------

void TkvGridMasterDataRowDetailsSiteTabsPainter::Paint() {
  TkvGridDetailsSiteTabsPainter::Paint();
  auto* site = static_cast<TkvGridDetailsSiteViewInfo*>(ViewInfo()->Site());
  TkvGridMasterDataRowViewInfo* row = site->MasterDataRowViewInfo();
  TkvGridDetailsAreaViewInfo* area = row->DetailsArea();
  if (!area || !area->GetBorders().Contains(bBottom)) return;
  // The line the tabs' bounds left free below them; the clip the site set
  // to the tabs takes it in until the site puts its clip back.
  const TRect& bounds = ViewInfo()->Bounds();
  const TRect line(bounds.Left, bounds.Bottom, bounds.Right, bounds.Bottom + 1);
  Canvas()->ApplyClipRegion(new TkvRegion(line), roAdd);
  Canvas()->FillColor(line, row->TableViewInfo()->GridLineColor());
}
