// Unit kvGridRows, its group rows: the group cell with the grouped column's
// caption and value, the group's summaries after the caption or under their
// columns with the texts between them, and the painters of these parts.
#include <algorithm>
#include <exception>

#include "foundation/qzOffice11.h"
#include "grid/kvGrid.h"
#include "grid/kvGridRows.h"
#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TkvGridGroupSummaryHitTest)
IMPLEMENT_CLASS(TkvGridGroupCellViewInfo)
IMPLEMENT_CLASS(TkvGridGroupRowSpacerViewInfo)
IMPLEMENT_CLASS(TkvGridGroupSummaryCellViewInfo)
IMPLEMENT_CLASS(TkvGridGroupRowViewInfo)
IMPLEMENT_CLASS(TkvGridGroupRowPainter)
IMPLEMENT_CLASS(TkvGridGroupCellPainter)
IMPLEMENT_CLASS(TkvGridGroupSummaryCellPainter)

namespace {

// The text of a group summary stands 2 pixels below the cell's top and
// above its bottom; its sides are the cell's.
constexpr int kvGroupTextOffset = 2;
// Between the standard part and the summaries under the columns.
constexpr int kvColumnSummariesGap = 4;
// Summaries under a column keep inside its span by this much.
constexpr int kvColumnSummaryInset = 2;
// The line that closes a grsOffice11 row.
constexpr int kvOffice11LineWidth = 2;

void ShrinkVertically(TRect& R, int ADelta) {
  R.Top += ADelta;
  R.Bottom = std::max(R.Top, R.Bottom - ADelta);
}

// Where text drawn with AAlignment in R ends on the right.
int DrawnTextRight(const TRect& R, int ATextWidth, TAlignment AAlignment) {
  switch (AAlignment) {
    case taRightJustify:
      return R.Right;
    case taCenter:
      return std::min(R.Right, R.Left + (R.Width() + ATextWidth) / 2);
    default:
      return std::min(R.Right, R.Left + ATextWidth);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The group cell
// ---------------------------------------------------------------------------

TkvGridGroupCellViewInfo::TkvGridGroupCellViewInfo(TkvGridGroupRowViewInfo* ARowViewInfo)
    : TkvGridCellViewInfo(ARowViewInfo) {}

TkvGridGroupRowViewInfo* TkvGridGroupCellViewInfo::GroupRowViewInfo() const {
  return static_cast<TkvGridGroupRowViewInfo*>(RecordViewInfo());
}

TkvGridGroupRow* TkvGridGroupCellViewInfo::GroupRow() const { return GroupRowViewInfo()->GroupRow(); }

int TkvGridGroupCellViewInfo::CalculateHeight() { return GroupRowViewInfo()->GetContentHeight(); }

int TkvGridGroupCellViewInfo::CalculateWidth() {
  TkvGridGroupRowViewInfo* row = GroupRowViewInfo();
  return row->CalculateWidth() - row->LevelIndentsWidth();
}

TkvBorders TkvGridGroupCellViewInfo::GetBorders() {
  TkvBorders borders = TableViewInfo()->GetCellBorders(true);
  if (GroupRowViewInfo()->GetGroupRowStyle() == grsOffice11) borders.Include(bBottom);
  return borders;
}

TColor TkvGridGroupCellViewInfo::GetBorderColor(TkvBorder ABorder) {
  if (ABorder == bBottom && GroupRowViewInfo()->GetGroupRowStyle() == grsOffice11) return Office11SchemeGroupLine();
  return TkvGridCellViewInfo::GetBorderColor(ABorder);
}

int TkvGridGroupCellViewInfo::GetBorderWidth(TkvBorder ABorder) {
  if (ABorder == bBottom && GroupRowViewInfo()->GetGroupRowStyle() == grsOffice11) return kvOffice11LineWidth;
  return TkvGridCellViewInfo::GetBorderWidth(ABorder);
}

void TkvGridGroupCellViewInfo::GetBorderBounds(TkvBorder ABorder, TRect& R) {
  TkvGridCellViewInfo::GetBorderBounds(ABorder, R);
  // The bottom line runs under the whole cell; the right border stops above it.
  if (ABorder == bBottom) {
    R.Left = Bounds().Left;
    R.Right = Bounds().Right;
  }
}

int TkvGridGroupCellViewInfo::GetBottomLineLeft() {
  TkvGridGroupRowViewInfo* row = GroupRowViewInfo();
  if (row->GetGroupRowStyle() == grsStandard && row->Expanded())
    return std::min(Bounds().Right, Bounds().Left + TableViewInfo()->LevelIndent());
  return Bounds().Left;
}

TkvAlignmentVert TkvGridGroupCellViewInfo::GetAlignmentVert() {
  return GroupRowViewInfo()->GetGroupRowStyle() == grsOffice11 ? vaBottom : vaCenter;
}

TBitmap* TkvGridGroupCellViewInfo::GetBackgroundBitmap() { return GroupRowViewInfo()->GetBackgroundBitmap(); }

TkvCustomGridCellPainterClass TkvGridGroupCellViewInfo::GetPainterClass() {
  return TkvGridGroupCellPainter::StaticClass();
}

void TkvGridGroupCellViewInfo::GetText(String& AText) {
  TkvGridGroupRow* row = GroupRow();
  AText = row ? row->GetCaptionText() : String();
}

void TkvGridGroupCellViewInfo::GetTextBounds(TRect& R) {
  TkvGridCellViewInfo::GetTextBounds(R);
  // The expand button has the first level indent.
  if (TkvGridGroupRow* row = GroupRow(); row && row->GetExpandable())
    R.Left = std::min(R.Right, R.Left + TableViewInfo()->LevelIndent());
}

int TkvGridGroupCellViewInfo::GetTextRight() {
  TRect r;
  GetTextBounds(r);
  return DrawnTextRight(r, TextWidth(), AlignmentHorz());
}

void TkvGridGroupCellViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetDataCellParams(GridRecord(), nullptr, this, true, AParams);
}

bool TkvGridGroupCellViewInfo::HasCustomDraw() {
  return TkvGridTableViewAccess::HasCustomDrawGroupCell(static_cast<TkvGridTableView*>(TableView()));
}

bool TkvGridGroupCellViewInfo::DoCustomDraw(TkvCanvas* ACanvas) {
  bool done = false;
  TkvGridTableViewAccess::DoCustomDrawGroupCell(static_cast<TkvGridTableView*>(TableView()), ACanvas, this, done);
  return done;
}

// ---------------------------------------------------------------------------
// Texts between the summaries
// ---------------------------------------------------------------------------

TkvGridGroupRowSpacerViewInfo::TkvGridGroupRowSpacerViewInfo(TkvGridGroupRowViewInfo* ARowViewInfo,
                                                             const String& AText)
    : TkvGridTableCellViewInfo(ARowViewInfo), fFixedText(AText) {}

TkvGridGroupRowViewInfo* TkvGridGroupRowSpacerViewInfo::GroupRowViewInfo() const {
  return static_cast<TkvGridGroupRowViewInfo*>(RecordViewInfo());
}

TkvAlignmentVert TkvGridGroupRowSpacerViewInfo::GetAlignmentVert() {
  return GroupRowViewInfo()->GroupCell()->GetAlignmentVert();
}

TBitmap* TkvGridGroupRowSpacerViewInfo::GetBackgroundBitmap() { return GroupRowViewInfo()->GetBackgroundBitmap(); }

void TkvGridGroupRowSpacerViewInfo::GetTextBounds(TRect& R) {
  GetContentBounds(R);
  ShrinkVertically(R, kvGroupTextOffset);
}

void TkvGridGroupRowSpacerViewInfo::GetViewParams(TkvViewParams& AParams) {
  static_cast<TkvGridTableView*>(TableView())->Styles()->GetGroupSummaryParams(GroupRowViewInfo()->GroupRow(),
                                                                              nullptr, AParams);
}

// ---------------------------------------------------------------------------
// Group summaries
// ---------------------------------------------------------------------------

TkvGridGroupSummaryCellViewInfo::TkvGridGroupSummaryCellViewInfo(TkvGridGroupRowViewInfo* ARowViewInfo,
                                                                 TkvDataSummaryItem* ASummaryItem,
                                                                 const Variant& AValue)
    : TkvGridTableCellViewInfo(ARowViewInfo), fSummaryItem(ASummaryItem), fValue(AValue) {
  RecreateSeparatorSpacer();
}

TkvGridGroupSummaryCellViewInfo::~TkvGridGroupSummaryCellViewInfo() = default;

TkvGridGroupRowViewInfo* TkvGridGroupSummaryCellViewInfo::GroupRowViewInfo() const {
  return static_cast<TkvGridGroupRowViewInfo*>(RecordViewInfo());
}

void TkvGridGroupSummaryCellViewInfo::SetIsLast(bool AValue) {
  if (fIsLast == AValue) return;
  fIsLast = AValue;
  RecreateSeparatorSpacer();
}

void TkvGridGroupSummaryCellViewInfo::RecreateSeparatorSpacer() {
  fSeparatorSpacer = std::make_unique<TkvGridGroupRowSpacerViewInfo>(GroupRowViewInfo(), GetSeparatorText());
}

TkvGridColumn* TkvGridGroupSummaryCellViewInfo::GetColumn() {
  return dynamic_cast<TkvGridColumn*>(fSummaryItem->GetItemLink());
}

String TkvGridGroupSummaryCellViewInfo::GetSeparatorText() {
  if (fIsLast) return String();
  TkvDataGroupSummaryItems* items = GroupRowViewInfo()->SummaryItems();
  return (items ? items->Separator() : String()) + " ";
}

int TkvGridGroupSummaryCellViewInfo::CalculateWidth() { return TextWidth() + fSeparatorSpacer->CalculateWidth(); }

void TkvGridGroupSummaryCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  TRect text;
  GetTextBounds(text);
  TRect r;
  GetContentBounds(r);
  r.Left = std::min(DrawnTextRight(text, TextWidth(), AlignmentHorz()), text.Right);
  r.Right = r.Left + fSeparatorSpacer->CalculateWidth();
  fSeparatorSpacer->CalculateInRect(r);
}

void TkvGridGroupSummaryCellViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvGridTableCellViewInfo::Offset(ADeltaX, ADeltaY);
  fSeparatorSpacer->Offset(ADeltaX, ADeltaY);
}

TAlignment TkvGridGroupSummaryCellViewInfo::GetAlignmentHorz() {
  TkvGridColumn* column = GetColumn();
  if (column && GroupRowViewInfo()->GetSummaryLayout() == gslAlignWithColumnsAndDistribute)
    return column->GroupSummaryAlignment();
  return taLeftJustify;
}

TkvAlignmentVert TkvGridGroupSummaryCellViewInfo::GetAlignmentVert() {
  return GroupRowViewInfo()->GroupCell()->GetAlignmentVert();
}

TBitmap* TkvGridGroupSummaryCellViewInfo::GetBackgroundBitmap() { return GroupRowViewInfo()->GetBackgroundBitmap(); }

void TkvGridGroupSummaryCellViewInfo::GetFocusRect(TRect& R) {
  R = Bounds();
  ShrinkVertically(R, 1);
}

TkvCustomGridCellPainterClass TkvGridGroupSummaryCellViewInfo::GetPainterClass() {
  return TkvGridGroupSummaryCellPainter::StaticClass();
}

// The text is formatted while the row is laid out: a failure neither reaches
// the layout nor opens a message box there, and is reported once per group.
void TkvGridGroupSummaryCellViewInfo::GetText(String& AText) {
  auto* view = static_cast<TkvGridTableView*>(TableView());
  TkvGridGroupRow* row = GroupRowViewInfo()->GroupRow();
  const int level = row ? row->Level() : -1, record = row ? row->RecordIndex() : -1;
  String text = Text();
  try {
    fSummaryItem->FormatValue(fValue, false, text);
  } catch (...) {
    if (view->FooterTextFailed(fSummaryItem, std::current_exception(), level, record))
      Application->HandleExceptionLater(view);
    AText = text;
    return;
  }
  view->FooterTextFormatted(fSummaryItem, level, record);
  AText = text;
}

void TkvGridGroupSummaryCellViewInfo::GetTextBounds(TRect& R) {
  GetContentBounds(R);
  ShrinkVertically(R, kvGroupTextOffset);
  R.Right = std::max(R.Left, R.Right - fSeparatorSpacer->CalculateWidth());
}

void TkvGridGroupSummaryCellViewInfo::GetViewParams(TkvViewParams& AParams) {
  static_cast<TkvGridTableView*>(TableView())->Styles()->GetGroupSummaryParams(GroupRowViewInfo()->GroupRow(),
                                                                              fSummaryItem, AParams);
}

bool TkvGridGroupSummaryCellViewInfo::HasCustomDraw() {
  TkvGridColumn* column = GetColumn();
  return (column && TkvGridColumnAccess::HasCustomDrawGroupSummaryCell(column)) ||
         TkvGridTableViewAccess::HasCustomDrawGroupSummaryCell(static_cast<TkvGridTableView*>(TableView()));
}

bool TkvGridGroupSummaryCellViewInfo::DoCustomDraw(TkvCanvas* ACanvas) {
  bool done = false;
  if (TkvGridColumn* column = GetColumn())
    TkvGridColumnAccess::DoCustomDrawGroupSummaryCell(column, ACanvas, this, fSummaryItem, done);
  if (!done)
    TkvGridTableViewAccess::DoCustomDrawGroupSummaryCell(static_cast<TkvGridTableView*>(TableView()), ACanvas,
                                                         this, fSummaryItem, done);
  return done;
}

void TkvGridGroupSummaryCellViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  // A click on a summary is a click on its row.
  RecordViewInfo()->InitHitTest(AHitTest);
  if (auto* hitTest = dynamic_cast<TkvGridGroupSummaryHitTest*>(AHitTest)) {
    hitTest->GroupRow = GroupRowViewInfo()->GroupRow();
    hitTest->SummaryItem = fSummaryItem;
  }
}

void TkvGridGroupSummaryCellViewInfo::Paint(TkvCanvas* ACanvas) {
  TkvGridTableCellViewInfo::Paint(ACanvas);
  if (fSeparatorSpacer->Calculated()) fSeparatorSpacer->Paint(ACanvas);
}

// ---------------------------------------------------------------------------
// The group row
// ---------------------------------------------------------------------------

TkvGridGroupRowViewInfo::TkvGridGroupRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                 TkvCustomGridRecord* ARecord)
    : TkvCustomGridRowViewInfo(ARecordsViewInfo, ARecord), fGroupCell(std::make_unique<TkvGridGroupCellViewInfo>(this)) {
  CreateSummaryCells();
  CreateSpacers();
}

TkvGridGroupRowViewInfo::~TkvGridGroupRowViewInfo() = default;

TkvGridGroupRow* TkvGridGroupRowViewInfo::GroupRow() const { return dynamic_cast<TkvGridGroupRow*>(GridRecord()); }

TkvGridGroupRowStyle TkvGridGroupRowViewInfo::GetGroupRowStyle() { return TableOptionsView()->GroupRowStyle(); }

TkvGridGroupSummaryLayout TkvGridGroupRowViewInfo::GetSummaryLayout() {
  return TableViewInfo()->SupportsGroupSummaryLayout() ? TableOptionsView()->GroupSummaryLayout() : gslStandard;
}

void TkvGridGroupRowViewInfo::CreateSummaryCells() {
  TkvGridGroupRow* row = GroupRow();
  TkvDataSummaryItems* items = nullptr;
  Variant values;
  if (!row || row->Index() < 0 || !row->GetGroupSummaryInfo(items, values)) return;
  TkvDataSummary* summary = row->GetDataController()->Summary();
  fSummaryItems = dynamic_cast<TkvDataGroupSummaryItems*>(items);
  for (int i = 0; i < items->Count(); ++i) {
    TkvDataSummaryItem* item = items->GetItem(i);
    if (item->Position() != spGroup) continue;
    const Variant value = summary->HasValueAt(values, i) ? values.GetElement(i) : Variant::Null();
    fSummaryCells.push_back(std::make_unique<TkvGridGroupSummaryCellViewInfo>(this, item, value));
    if (!fSummaryCells.back()->GetColumn()) fFreeSummaryCells.push_back(fSummaryCells.back().get());
  }
}

bool TkvGridGroupRowViewInfo::HasStandardSummaryPart() {
  return !fSummaryCells.empty() && (GetSummaryLayout() == gslStandard || !fFreeSummaryCells.empty());
}

void TkvGridGroupRowViewInfo::CreateSpacers() {
  if (!HasStandardSummaryPart()) return;
  fBeginSpacer = std::make_unique<TkvGridGroupRowSpacerViewInfo>(this, GetBeginText());
  fEndSpacer = std::make_unique<TkvGridGroupRowSpacerViewInfo>(this, GetEndText());
}

String TkvGridGroupRowViewInfo::GetBeginText() { return " " + (fSummaryItems ? fSummaryItems->BeginText() : String()); }

String TkvGridGroupRowViewInfo::GetEndText() { return fSummaryItems ? fSummaryItems->EndText() : String(); }

std::vector<TkvGridGroupSummaryCellViewInfo*> TkvGridGroupRowViewInfo::GetStandardSummaryCells() {
  if (GetSummaryLayout() != gslStandard) return fFreeSummaryCells;
  std::vector<TkvGridGroupSummaryCellViewInfo*> cells;
  for (const auto& cell : fSummaryCells) cells.push_back(cell.get());
  return cells;
}

void TkvGridGroupRowViewInfo::GetSummaryArea(bool AForColumns, TRect& R) {
  TRect text;
  fGroupCell->GetTextBounds(text);
  fGroupCell->GetContentBounds(R);
  R.Right = text.Right;
  if (AForColumns) {
    R.Left = fEndSpacer ? fEndSpacer->Bounds().Right : fGroupCell->GetTextRight();
    R.Left += kvColumnSummariesGap;
    return;
  }
  R.Left = fGroupCell->GetTextRight() + fBeginSpacer->CalculateWidth();
  R.Right = std::max(R.Left, R.Right - fEndSpacer->CalculateWidth());
}

void TkvGridGroupRowViewInfo::LayoutSummaryCells(const std::vector<TkvGridGroupSummaryCellViewInfo*>& ACells,
                                                 const TRect& AArea, bool ADistribute, TAlignment AAlignment) {
  if (ACells.empty()) return;
  TkvAutoWidthObject widths(static_cast<int>(ACells.size()));
  widths.SetAvailableSpace(AArea.Width());
  for (TkvGridGroupSummaryCellViewInfo* cell : ACells) {
    TkvAutoWidthItem* item = widths.NewItem();
    item->Width = cell->CalculateWidth();
    item->MinWidth = item->Width;
    item->Fixed = false;
  }
  if (ADistribute) widths.Calculate();
  auto widthOf = [&](int i) { return ADistribute ? widths.GetItem(i)->AutoWidth : widths.GetItem(i)->Width; };
  int total = 0;
  for (int i = 0; i < widths.Count(); ++i) total += widthOf(i);
  int left = AArea.Left;
  if (!ADistribute && total < AArea.Width()) {
    if (AAlignment == taRightJustify)
      left = AArea.Right - total;
    else if (AAlignment == taCenter)
      left = AArea.Left + (AArea.Width() - total) / 2;
  }
  for (int i = 0; i < widths.Count(); ++i) {
    const int right = std::min(left + widthOf(i), AArea.Right);
    ACells[static_cast<std::size_t>(i)]->Calculate(left, AArea.Top, std::max(0, right - left), AArea.Height());
    left = right;
  }
}

void TkvGridGroupRowViewInfo::CalculateSummaryCells() {
  if (fSummaryCells.empty()) return;
  TRect text;
  fGroupCell->GetTextBounds(text);
  if (HasStandardSummaryPart()) {
    const std::vector<TkvGridGroupSummaryCellViewInfo*> cells = GetStandardSummaryCells();
    TRect area;
    GetSummaryArea(false, area);
    TRect begin = area;
    begin.Right = std::min(area.Left, text.Right);
    begin.Left = std::min(begin.Right, area.Left - fBeginSpacer->CalculateWidth());
    fBeginSpacer->CalculateInRect(begin);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i]->SetIsLast(i + 1 == cells.size());
    LayoutSummaryCells(cells, area, false, taLeftJustify);
    TRect end = area;
    end.Left = cells.empty() ? area.Left : cells.back()->Bounds().Right;
    end.Right = std::min(end.Left + fEndSpacer->CalculateWidth(), text.Right);
    end.Left = std::min(end.Left, end.Right);
    fEndSpacer->CalculateInRect(end);
  }
  if (GetSummaryLayout() == gslStandard) return;
  TRect area;
  GetSummaryArea(true, area);
  const int start = area.Left;
  TkvGridTableView* view = TableView();
  TkvGridHeaderViewInfo* header = TableViewInfo()->GetHeaderPart();
  for (int i = 0; i < view->VisibleColumnCount(); ++i) {
    TkvGridColumn* column = view->VisibleColumns(i);
    std::vector<TkvGridGroupSummaryCellViewInfo*> run;
    for (const auto& cell : fSummaryCells)
      if (cell->GetColumn() == column) run.push_back(cell.get());
    if (run.empty()) continue;
    TkvGridColumnHeaderViewInfo* item = header ? header->GetItem(i) : nullptr;
    if (item && !item->Calculated()) continue;
    int cellLeft = 0, cellWidth = 0, headerLeft = 0, headerWidth = 0;
    TableViewInfo()->GetColumnCellBounds(i, false, cellLeft, cellWidth);
    TableViewInfo()->GetColumnCellBounds(i, true, headerLeft, headerWidth);
    const int limit = headerLeft + headerWidth - kvColumnSummaryInset;
    for (std::size_t k = 0; k < run.size(); ++k) run[k]->SetIsLast(k + 1 == run.size());
    TRect r = area;
    r.Left = std::min(std::max(start, cellLeft + kvColumnSummaryInset), limit);
    r.Right = std::max(r.Left, std::min(text.Right, limit));
    LayoutSummaryCells(run, r, GetSummaryLayout() == gslAlignWithColumnsAndDistribute,
                       column->GroupSummaryAlignment());
  }
}

bool TkvGridGroupRowViewInfo::CanSize() { return TableView()->OptionsCustomize()->GroupRowSizing(); }

void TkvGridGroupRowViewInfo::SetRowHeight(int AValue) {
  if (AValue == Bounds().Height()) return;
  TableOptionsView()->SetGroupRowHeight(AValue - GetBottomPartHeight());
}

int TkvGridGroupRowViewInfo::CalculateHeight() {
  int height;
  if (RowsViewInfo()->IsCellAutoHeight() && TableOptionsView()->GroupRowHeight() == 0) {
    TkvViewParams params;
    fGroupCell->GetViewParams(params);
    height = RowsViewInfo()->CalculateGroupRowHeight(false, params);
  } else {
    height = RowsViewInfo()->GroupRowHeight();
  }
  CheckHeight(height);
  return height + GetBottomPartHeight();
}

void TkvGridGroupRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvCustomGridRowViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  fGroupCell->Calculate(GetContentLeft(), Bounds().Top);
  CalculateSummaryCells();
}

void TkvGridGroupRowViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridRowViewInfo::Offset(ADeltaX, ADeltaY);
  fGroupCell->Offset(ADeltaX, ADeltaY);
  for (const auto& cell : fSummaryCells)
    if (cell->Calculated()) cell->Offset(ADeltaX, ADeltaY);
  for (TkvGridGroupRowSpacerViewInfo* spacer : {fBeginSpacer.get(), fEndSpacer.get()})
    if (spacer && spacer->Calculated()) spacer->Offset(ADeltaX, ADeltaY);
}

TBitmap* TkvGridGroupRowViewInfo::GetBackgroundBitmap() { return RowsViewInfo()->GetGroupBackgroundBitmap(); }

void TkvGridGroupRowViewInfo::GetExpandButtonBounds(TRect& R) {
  if (Bounds().IsEmpty()) {
    R = TRect();
    return;
  }
  // In the group cell's first level indent, centred in the cell, or in its
  // bottom text line for grsOffice11.
  // The group cell is laid out after the row: its content is worked out here.
  fGroupCell->EnsureParams();
  TRect cell(GetContentLeft(), Bounds().Top, GetContentLeft() + TableViewInfo()->LevelIndent(),
             Bounds().Top + GetContentHeight() - fGroupCell->GetActualBorderWidth(bBottom));
  if (GetGroupRowStyle() == grsOffice11) cell.Top += cell.Height() / 2;
  const int size = TableViewInfo()->GetExpandButtonSize();
  R.Left = GetContentLeft() + TableViewInfo()->ExpandButtonIndent();
  R.Right = R.Left + size;
  R.Top = (cell.Top + cell.Bottom - size) / 2;
  R.Bottom = R.Top + size;
}

void TkvGridGroupRowViewInfo::GetFocusRectBounds(TRect& R) {
  TkvCustomGridRowViewInfo::GetFocusRectBounds(R);
  TRect content;
  fGroupCell->GetContentBounds(content);
  R.Bottom = content.Bottom;
}

bool TkvGridGroupRowViewInfo::HasSeparator() { return GetGroupRowStyle() != grsOffice11; }

void TkvGridGroupRowViewInfo::GetSeparatorBounds(TRect& R) {
  TkvCustomGridRowViewInfo::GetSeparatorBounds(R);
  if (Expanded()) R.Left = std::min(R.Right, R.Left + TableViewInfo()->LevelIndent());
}

bool TkvGridGroupRowViewInfo::HasFooter(int ALevel) {
  // A collapsed row shows the footer of its own group.
  if (ALevel == 0 && TableOptionsView()->GroupFooters() == gfAlwaysVisible && !Expanded())
    if (TkvGridGroupRow* row = GroupRow())
      if (TkvGridColumn* column = row->GroupedColumn(); column && column->Options()->GroupFooters()) return true;
  return TkvCustomGridRowViewInfo::HasFooter(ALevel);
}

TkvCustomGridHitTest* TkvGridGroupRowViewInfo::GetHitTest(const TPoint& P) {
  for (const auto& cell : fSummaryCells)
    if (cell->Calculated())
      if (TkvCustomGridHitTest* hitTest = cell->GetHitTest(P)) return hitTest;
  return TkvCustomGridRowViewInfo::GetHitTest(P);
}

TkvCustomGridCellPainterClass TkvGridGroupRowViewInfo::GetPainterClass() {
  return TkvGridGroupRowPainter::StaticClass();
}

void TkvGridGroupRowViewInfo::PaintParts(TkvCanvas* ACanvas) {
  if (fGroupCell->Calculated()) fGroupCell->Paint(ACanvas);
  if (fBeginSpacer && fBeginSpacer->Calculated()) fBeginSpacer->Paint(ACanvas);
  for (const auto& cell : fSummaryCells)
    if (cell->Calculated()) cell->Paint(ACanvas);
  if (fEndSpacer && fEndSpacer->Calculated()) fEndSpacer->Paint(ACanvas);
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TkvGridGroupRowViewInfo* TkvGridGroupRowPainter::GroupRowViewInfo() const {
  return static_cast<TkvGridGroupRowViewInfo*>(ViewInfo());
}

void TkvGridGroupRowPainter::PaintCell() {
  GroupRowViewInfo()->PaintParts(Canvas());
  TkvCustomGridRowPainter::PaintCell();
}

void TkvGridGroupRowPainter::PaintSeparator() {
  TkvCustomGridRowPainter::PaintSeparator();
  TkvGridGroupRowViewInfo* row = GroupRowViewInfo();
  if (row->GetSeparatorWidth() == 0 || !row->Expanded() || !row->GridRecord()) return;
  TRect r;
  row->GetSeparatorBounds(r);
  const TRect piece(std::max(row->Bounds().Left, r.Left - row->TableViewInfo()->LevelIndent()), r.Top, r.Left,
                    r.Bottom);
  if (!piece.IsEmpty()) PaintLevelIndent(row->TableViewInfo()->GetVisualLevel(row->GridRecord()->Level()), piece);
}

void TkvGridGroupCellPainter::DrawBorder(TkvBorder ABorder) {
  auto* cell = static_cast<TkvGridGroupCellViewInfo*>(ViewInfo());
  const int lineLeft = cell->GetBottomLineLeft();
  TRect r;
  cell->GetBorderBounds(ABorder, r);
  if (ABorder != bBottom || lineLeft <= r.Left) {
    TkvCustomGridCellPainter::DrawBorder(ABorder);
    return;
  }
  // Under the children's indent the line gives way to the group's background.
  TRect left = r;
  left.Right = lineLeft;
  DrawBackgroundRect(left);
  r.Left = lineLeft;
  Canvas()->SetBrushColor(cell->GetBorderColor(bBottom));
  Canvas()->FillRect(r);
}
