// The painters of the table view's column containers and indicator (unit
// kvGridTableView): the header, the group-by box with its connectors and
// the footer, each column header with its sorting mark, filter button and
// glyph, the footer cells, and the indicator with its header, row and
// footer items. The faces are the look-and-feel painter's.
#include "grid/kvGridCommon.h"
#include "grid/kvGridTableView.h"

IMPLEMENT_CLASS(TkvGridColumnContainerPainter)
IMPLEMENT_CLASS(TkvGridHeaderPainter)
IMPLEMENT_CLASS(TkvGridGroupByBoxPainter)
IMPLEMENT_CLASS(TkvGridFooterPainter)
IMPLEMENT_CLASS(TkvGridColumnHeaderPainter)
IMPLEMENT_CLASS(TkvGridFooterCellPainter)
IMPLEMENT_CLASS(TkvGridColumnHeaderAreaPainter)
IMPLEMENT_CLASS(TkvGridColumnHeaderSortingMarkPainter)
IMPLEMENT_CLASS(TkvGridColumnHeaderFilterButtonPainter)
IMPLEMENT_CLASS(TkvGridColumnHeaderGlyphPainter)
IMPLEMENT_CLASS(TkvGridIndicatorPainter)
IMPLEMENT_CLASS(TkvCustomGridIndicatorItemPainter)
IMPLEMENT_CLASS(TkvGridIndicatorHeaderItemPainter)
IMPLEMENT_CLASS(TkvGridIndicatorRowItemPainter)
IMPLEMENT_CLASS(TkvGridIndicatorFooterItemPainter)

namespace {

// The cell's own background drawing for a look-and-feel face: its custom
// background draw, else its background bitmap; none when it has neither.
TkvCustomDrawBackgroundEvent BackgroundOf(TkvCustomGridCellPainter* APainter) {
  TkvCustomGridCellViewInfo* cell = APainter->ViewInfo();
  if (!cell->HasCustomDrawBackground() && !cell->HasBackgroundBitmap()) return TkvCustomDrawBackgroundEvent();
  return TkvCustomDrawBackgroundEvent::Function(
      [APainter, cell](TkvCanvas* ACanvas, const TRect& R) {
        return cell->CustomDrawBackground(ACanvas) || APainter->DrawBackgroundBitmap(ACanvas, R);
      },
      APainter, cell);
}

// The footer's separator line above its border, for the footer and the
// indicator's footer item.
void PaintFooterFrame(TkvCanvas* ACanvas, TkvLookAndFeelPainterClass APainter, const TRect& R, int ASeparatorWidth) {
  TRect border = R;
  if (ASeparatorWidth > 0) {
    APainter->PaintFooterSeparator(ACanvas, TRect(R.Left, R.Top, R.Right, R.Top + ASeparatorWidth));
    border.Top += ASeparatorWidth;
  }
  APainter->PaintFooterBorder(ACanvas, border);
}

TkvLookAndFeelPainterClass IndicatorLookAndFeelPainter(TkvGridIndicatorViewInfo* AIndicator) {
  IkvGridTablePartsOwner* owner = AIndicator->PartsOwner();
  return owner ? owner->PartsLookAndFeelPainter() : AIndicator->TableView()->GetLookAndFeelPainter();
}

}  // namespace

// ---------------------------------------------------------------------------
// Column containers
// ---------------------------------------------------------------------------

TkvGridColumnContainerViewInfo* TkvGridColumnContainerPainter::ContainerViewInfo() const {
  return static_cast<TkvGridColumnContainerViewInfo*>(ViewInfo());
}

void TkvGridColumnContainerPainter::PaintCell() {
  TkvGridClipSaver clip(Canvas());
  Canvas()->IntersectClipRect(ViewInfo()->Bounds());
  if (PaintItemsFirst()) {
    PaintItems();
    TkvCustomGridCellPainter::PaintCell();
  } else {
    TkvCustomGridCellPainter::PaintCell();
    PaintItems();
  }
}

void TkvGridColumnContainerPainter::PaintItems() {
  for (const auto& item : ContainerViewInfo()->ItemSlots())
    if (item && item->Calculated()) item->Paint(Canvas());
}

bool TkvGridHeaderPainter::PaintItemsFirst() { return ContainerViewInfo()->LookAndFeelPainter()->HeaderClassicLook(); }

void TkvGridGroupByBoxPainter::PaintCell() {
  TkvGridColumnContainerPainter::PaintCell();
  auto* box = static_cast<TkvGridGroupByBoxViewInfo*>(ViewInfo());
  for (int i = 0; i + 1 < box->Count(); ++i) {
    TRect vert, horz;
    box->GetConnectorBounds(i, vert, horz);
    Canvas()->FillColor(vert, clBtnText);
    Canvas()->FillColor(horz, clBtnText);
  }
}

bool TkvGridFooterPainter::PaintItemsFirst() { return ContainerViewInfo()->LookAndFeelPainter()->FooterClassicLook(); }

void TkvGridFooterPainter::DrawBorders() {
  auto* footer = static_cast<TkvGridFooterViewInfo*>(ViewInfo());
  PaintFooterFrame(Canvas(), footer->LookAndFeelPainter(), footer->Bounds(), footer->GetSeparatorWidth());
}

// ---------------------------------------------------------------------------
// Column headers and footer cells
// ---------------------------------------------------------------------------

TkvGridColumnHeaderViewInfo* TkvGridColumnHeaderPainter::HeaderViewInfo() const {
  return static_cast<TkvGridColumnHeaderViewInfo*>(ViewInfo());
}

TkvLookAndFeelPainterClass TkvGridColumnHeaderPainter::LookAndFeelPainter() const {
  return HeaderViewInfo()->Container()->LookAndFeelPainter();
}

bool TkvGridColumnHeaderPainter::OnOwnCanvas() const { return Canvas() == HeaderViewInfo()->GetCanvas(); }

bool TkvGridColumnHeaderPainter::ShowsPressed() {
  TkvGridColumnHeaderViewInfo* header = HeaderViewInfo();
  return header->CanPress() && header->IsPressed();
}

TkvButtonState TkvGridColumnHeaderPainter::ButtonState() {
  if (!OnOwnCanvas()) return kvbsNormal;
  return ShowsPressed() ? kvbsPressed : CellStateToButtonState(HeaderViewInfo()->State());
}

void TkvGridColumnHeaderPainter::DrawContent() {
  TkvGridColumnHeaderViewInfo* header = HeaderViewInfo();
  const TkvViewParams& params = header->Params();
  TRect textArea;
  header->GetTextBounds(textArea);
  LookAndFeelPainter()->PaintHeader(Canvas(), header->Bounds(), textArea, header->Neighbors(), header->Borders(),
                                    ButtonState(), header->AlignmentHorz(), header->AlignmentVert(),
                                    header->MultiLinePainting(), header->GetShowEndEllipsis(), header->Text(),
                                    params.Font, params.TextColor, params.Color, BackgroundOf(this),
                                    !header->Neighbors().Contains(bRight));
}

void TkvGridColumnHeaderPainter::PaintCell() {
  TkvCustomGridCellPainter::PaintCell();
  PaintAreas();
  PaintPressed();
}

void TkvGridColumnHeaderPainter::PaintAreas() {
  TkvGridColumnHeaderViewInfo* header = HeaderViewInfo();
  if (header->AreaCount() == 0) return;
  TkvGridClipSaver clip(Canvas());
  for (int i = 0; i < header->AreaCount(); ++i) {
    TkvGridColumnHeaderAreaViewInfo* area = header->Areas(i);
    if (area->Calculated() && area->Visible()) area->Paint(Canvas());
  }
}

void TkvGridColumnHeaderPainter::PaintPressed() {
  if (ShowsPressed() && OnOwnCanvas()) LookAndFeelPainter()->PaintHeaderPressed(Canvas(), ViewInfo()->Bounds());
}

void TkvGridFooterCellPainter::DrawContent() {
  TkvGridColumnHeaderViewInfo* cell = HeaderViewInfo();
  const TkvViewParams& params = cell->Params();
  LookAndFeelPainter()->PaintFooterCell(Canvas(), cell->Bounds(), cell->AlignmentHorz(), cell->AlignmentVert(),
                                        cell->MultiLinePainting(), cell->Text(), params.Font, params.TextColor,
                                        params.Color, BackgroundOf(this));
}

// ---------------------------------------------------------------------------
// Header areas
// ---------------------------------------------------------------------------

TkvGridColumnHeaderAreaViewInfo* TkvGridColumnHeaderAreaPainter::AreaViewInfo() const {
  return static_cast<TkvGridColumnHeaderAreaViewInfo*>(ViewInfo());
}

TkvLookAndFeelPainterClass TkvGridColumnHeaderAreaPainter::LookAndFeelPainter() const {
  return AreaViewInfo()->ColumnHeaderViewInfo()->Container()->LookAndFeelPainter();
}

void TkvGridColumnHeaderSortingMarkPainter::DrawContent() {
  LookAndFeelPainter()->PaintSortingMark(Canvas(), ViewInfo()->Bounds(),
                                         AreaViewInfo()->Column()->SortOrder() == soAscending);
}

void TkvGridColumnHeaderFilterButtonPainter::DrawContent() {
  LookAndFeelPainter()->PaintFilterDropDownButton(Canvas(), ViewInfo()->Bounds(),
                                                  CellStateToButtonState(ViewInfo()->State()),
                                                  AreaViewInfo()->Column()->IsFiltered());
}

void TkvGridColumnHeaderGlyphPainter::DrawContent() {
  const TRect& r = ViewInfo()->Bounds();
  Canvas()->PaintBitmapAt(r.Left, r.Top, clNone, true, AreaViewInfo()->Column()->HeaderGlyph());
}

// ---------------------------------------------------------------------------
// The indicator
// ---------------------------------------------------------------------------

TkvGridIndicatorViewInfo* TkvGridIndicatorPainter::IndicatorViewInfo() const {
  return static_cast<TkvGridIndicatorViewInfo*>(ViewInfo());
}

void TkvGridIndicatorPainter::PaintCell() {
  TkvGridClipSaver clip(Canvas());
  Canvas()->IntersectClipRect(ViewInfo()->Bounds());
  if (IndicatorLookAndFeelPainter(IndicatorViewInfo())->IndicatorImagesShown()) {
    PaintItems();
    TkvCustomGridCellPainter::PaintCell();
  } else {
    TkvCustomGridCellPainter::PaintCell();
    PaintItems();
  }
}

void TkvGridIndicatorPainter::PaintItems() {
  TkvGridIndicatorViewInfo* indicator = IndicatorViewInfo();
  for (int i = 0; i < indicator->Count(); ++i)
    if (indicator->Items(i)->Calculated()) indicator->Items(i)->Paint(Canvas());
}

TkvCustomGridIndicatorItemViewInfo* TkvCustomGridIndicatorItemPainter::ItemViewInfo() const {
  return static_cast<TkvCustomGridIndicatorItemViewInfo*>(ViewInfo());
}

TkvLookAndFeelPainterClass TkvCustomGridIndicatorItemPainter::LookAndFeelPainter() const {
  return IndicatorLookAndFeelPainter(ItemViewInfo()->Indicator());
}

void TkvGridIndicatorHeaderItemPainter::DrawContent() {
  TkvCustomGridIndicatorItemViewInfo* item = ItemViewInfo();
  const TkvViewParams& params = item->Params();
  const TRect& r = item->Bounds();
  TkvLookAndFeelPainterClass painter = LookAndFeelPainter();
  painter->PaintHeader(Canvas(), r, r, TkvHeaderNeighbours(), painter->HeaderSides(TkvHeaderNeighbours()),
                       CellStateToButtonState(item->State()), taLeftJustify, vaTop, false, false, String(), params.Font,
                       params.TextColor, params.Color, BackgroundOf(this), false);
  if (item->Indicator()->ShowsQuickCustomization()) DrawQuickCustomizationGlyph();
}

void TkvGridIndicatorHeaderItemPainter::DrawQuickCustomizationGlyph() {
  const TRect& r = ViewInfo()->Bounds();
  const TColor color = ViewInfo()->Params().TextColor;
  const int top = (r.Top + r.Bottom - 9) / 2;
  for (int line = 0; line < 5; ++line) {
    const int y = top + 2 * line;
    Canvas()->FillColor(TRect(r.Left + 5, y, r.Right - 3, y + 1), color);
    if (line % 2 == 0) Canvas()->FillColor(TRect(r.Left + 3, y, r.Left + 4, y + 1), color);
  }
}

void TkvGridIndicatorHeaderItemPainter::PaintCell() {
  TkvCustomGridIndicatorItemPainter::PaintCell();
  if (ViewInfo()->State() == gcsPressed && Canvas() == ViewInfo()->GetCanvas())
    LookAndFeelPainter()->PaintHeaderPressed(Canvas(), ViewInfo()->Bounds());
}

void TkvGridIndicatorRowItemPainter::DrawContent() {
  auto* item = static_cast<TkvGridIndicatorRowItemViewInfo*>(ViewInfo());
  LookAndFeelPainter()->PaintIndicatorImage(Canvas(), item->Bounds(), item->IndicatorKind(), item->Params().Color,
                                            BackgroundOf(this));
}

void TkvGridIndicatorFooterItemPainter::DrawBorders() {
  IkvGridTablePartsOwner* owner = ItemViewInfo()->Indicator()->PartsOwner();
  TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr;
  PaintFooterFrame(Canvas(), LookAndFeelPainter(), ViewInfo()->Bounds(), footer ? footer->GetSeparatorWidth() : 0);
}

// ---------------------------------------------------------------------------
// The painters the view infos paint with
// ---------------------------------------------------------------------------

TkvCustomGridCellPainterClass TkvGridColumnContainerViewInfo::GetPainterClass() {
  return TkvGridColumnContainerPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridHeaderViewInfo::GetPainterClass() { return TkvGridHeaderPainter::StaticClass(); }

TkvCustomGridCellPainterClass TkvGridGroupByBoxViewInfo::GetPainterClass() {
  return TkvGridGroupByBoxPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridColumnHeaderViewInfo::GetPainterClass() {
  return TkvGridColumnHeaderPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridFooterCellViewInfo::GetPainterClass() {
  return TkvGridFooterCellPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridColumnHeaderAreaViewInfo::GetPainterClass() {
  return TkvGridColumnHeaderAreaPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return TkvGridColumnHeaderSortingMarkPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return TkvGridColumnHeaderFilterButtonPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridColumnHeaderGlyphViewInfo::GetPainterClass() {
  return TkvGridColumnHeaderGlyphPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridIndicatorViewInfo::GetPainterClass() {
  return TkvGridIndicatorPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvCustomGridIndicatorItemViewInfo::GetPainterClass() {
  return TkvCustomGridIndicatorItemPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return TkvGridIndicatorHeaderItemPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridIndicatorRowItemViewInfo::GetPainterClass() {
  return TkvGridIndicatorRowItemPainter::StaticClass();
}

TkvCustomGridCellPainterClass TkvGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return TkvGridIndicatorFooterItemPainter::StaticClass();
}
