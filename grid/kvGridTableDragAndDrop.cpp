// The table view's mouse operations. Sizing: a column by the edge at the right
// of its header, a data row by the edge at its bottom in the indicator; the
// line that shows the new edge is an overlay over the view. Moving: a column
// by its header, between the header, the group-by box and the customization
// form, whose list of hidden columns is here too.
#include <algorithm>

#include "grid/kvGrid.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridRows.h"
#include "platform/gui/Overlay.h"

IMPLEMENT_CLASS(TkvCustomGridSizingObject)
IMPLEMENT_CLASS(TkvCustomGridColumnSizingObject)
IMPLEMENT_CLASS(TkvGridColumnHorzSizingObject)
IMPLEMENT_CLASS(TkvGridRowSizingObject)
IMPLEMENT_CLASS(TkvGridColumnHeaderMovingObject)
IMPLEMENT_CLASS(TkvGridTableColumnsListBox)
IMPLEMENT_CLASS(TkvGridTableCustomizationForm)
IMPLEMENT_CLASS(TkvGridColumnsCustomizationPopup)

TkvDragAndDropObjectClass TkvGridColumnHeaderHorzSizingEdgeHitTest::GetDragAndDropObjectClass() const {
  return TkvGridColumnHorzSizingObject::StaticClass();
}

TkvDragAndDropObjectClass TkvGridRowSizingEdgeHitTest::GetDragAndDropObjectClass() const {
  return TkvGridRowSizingObject::StaticClass();
}

// ---------------------------------------------------------------------------
// The sizing base
// ---------------------------------------------------------------------------

TkvCustomGridSizingObject::TkvCustomGridSizingObject(TkvControl* AControl)
    : TkvCustomGridDragAndDropObject(AControl) {}

TkvCustomGridSizingObject::~TkvCustomGridSizingObject() = default;

void TkvCustomGridSizingObject::InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridDragAndDropObject::InitFromHitTest(P, AHitTest);
  fMousePointX = P.X;
  fMousePointY = P.Y;
}

int TkvCustomGridSizingObject::CurrentSize() {
  int size = fStartSize + (Direction() == TkvGridSizingDirection::Horz ? fMousePointX - SourcePoint().X
                                                                        : fMousePointY - SourcePoint().Y);
  CheckSize(size);
  return size;
}

void TkvCustomGridSizingObject::StartOperation() {
  fStartSize = GetStartSize();
  TkvCustomGridDragAndDropObject::StartOperation();
}

void TkvCustomGridSizingObject::TrackMove(const TPoint& P, bool& Accepted) {
  fMousePointX = P.X;
  fMousePointY = P.Y;
  Accepted = true;
  TkvCustomGridDragAndDropObject::TrackMove(P, Accepted);
  if (!Dirty()) ShowSizingMark();
}

TCursor TkvCustomGridSizingObject::CursorFor(bool) {
  return Direction() == TkvGridSizingDirection::Horz ? crkvHorzSize : crkvVertSize;
}

void TkvCustomGridSizingObject::DirtyChanged() {
  TkvCustomGridDragAndDropObject::DirtyChanged();
  if (!Dirty())
    ShowSizingMark();
  else if (fSizingMark)
    fSizingMark->Hide();
}

void TkvCustomGridSizingObject::ShowSizingMark() {
  TRect r;
  GetSizingMarkBounds(r);
  if (r.IsEmpty() || !Site()->HandleAllocated()) {
    if (fSizingMark) fSizingMark->Hide();
    return;
  }
  if (!fSizingMark) fSizingMark = std::make_unique<TOverlayWindow>("KorvadaGridSizingLine");
  if (fSizingMark->Size() != TSize(r.Width(), r.Height())) {
    TBitmap line;
    line.SetPixelFormat(pf32bit);
    line.SetSize(r.Width(), r.Height());
    line.Canvas()->Brush()->SetColor(clBlack);
    line.Canvas()->FillRect(TRect(0, 0, r.Width(), r.Height()));
    fSizingMark->SetBitmap(&line);
  }
  fSizingMark->SetPosition(Site()->ClientToScreen(r.TopLeft()));
  fSizingMark->Show();
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

TkvGridTableView* TkvCustomGridColumnSizingObject::GridTableView() const {
  return dynamic_cast<TkvGridTableView*>(GridView());
}

TkvGridColumnHeaderViewInfo* TkvCustomGridColumnSizingObject::ColumnHeaderViewInfo() const {
  auto* info = dynamic_cast<TkvGridTableViewInfo*>(ViewInfo());
  TkvGridHeaderViewInfo* header = info ? info->GetHeaderPart() : nullptr;
  if (!header || !fColumn) return nullptr;
  TkvGridColumnHeaderViewInfo* item = header->GetItem(fColumn->VisibleIndex());
  return item && item->Column() == fColumn ? item : nullptr;
}

void TkvCustomGridColumnSizingObject::InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridSizingObject::InitFromHitTest(P, AHitTest);
  if (auto* hitTest = dynamic_cast<TkvGridColumnHitTest*>(AHitTest)) fColumn = hitTest->Column;
}

int TkvGridColumnHorzSizingObject::GetStartSize() {
  TkvGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  if (!header) return 0;
  fColumnLeft = header->Bounds().Left + header->AdditionalLeftOffset();
  return header->CalculateWidth();
}

void TkvGridColumnHorzSizingObject::CheckSize(int& ASize) {
  if (TkvGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo()) header->CheckWidth(ASize);
}

void TkvGridColumnHorzSizingObject::GetSizingMarkBounds(TRect& R) {
  auto* info = dynamic_cast<TkvGridTableViewInfo*>(ViewInfo());
  TkvGridHeaderViewInfo* header = info ? info->GetHeaderPart() : nullptr;
  if (!header || !ColumnHeaderViewInfo()) {
    R = TRect();
    return;
  }
  TRect client;
  info->GetClientBounds(client);
  const int x = fColumnLeft + CurrentSize() - 1;
  R = TRect(x, header->Bounds().Top, x + 1, client.Bottom - info->GetBottomPartsHeight());
}

void TkvGridColumnHorzSizingObject::FinishOperation(bool Accepted) {
  TkvCustomGridColumnSizingObject::FinishOperation(Accepted);
  TkvGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  TkvGridTableView* view = GridTableView();
  if (!Accepted || !header || !view) return;
  const int size = CurrentSize();
  if (size == StartSize()) return;
  TkvGridColumn* column = Column();
  // The header's width holds the group indent of the leftmost column.
  const int indent = header->Container()->GetColumnWidth(column) - column->Width();
  const TWeakRef<TkvCustomGridView> link(view);
  column->ForceWidth(size - indent);
  if (link) view->DoColumnSizeChanged(column);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

void TkvGridRowSizingObject::InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridSizingObject::InitFromHitTest(P, AHitTest);
  if (auto* hitTest = dynamic_cast<TkvGridRecordHitTest*>(AHitTest)) {
    fViewData = hitTest->GridViewData();
    fRecordKind = hitTest->RecordKind();
    fRecordIndex = hitTest->RecordIndex();
  }
}

TkvCustomGridRowViewInfo* TkvGridRowSizingObject::RowViewInfo() const {
  auto* info = dynamic_cast<TkvCustomGridTableViewInfo*>(ViewInfo());
  TkvCustomGridRecord* record = fViewData ? fViewData->GetRecordOfKind(fRecordKind, fRecordIndex) : nullptr;
  if (!info || !record || !info->RecordsViewInfo()) return nullptr;
  return dynamic_cast<TkvCustomGridRowViewInfo*>(info->RecordsViewInfo()->GetRecordViewInfoOf(record));
}

int TkvGridRowSizingObject::GetStartSize() {
  TkvCustomGridRowViewInfo* row = RowViewInfo();
  if (!row) return 0;
  fRowTop = row->Bounds().Top;
  return row->Bounds().Height();
}

void TkvGridRowSizingObject::CheckSize(int& ASize) {
  if (TkvCustomGridRowViewInfo* row = RowViewInfo()) row->CheckHeight(ASize);
}

void TkvGridRowSizingObject::GetSizingMarkBounds(TRect& R) {
  if (!RowViewInfo()) {
    R = TRect();
    return;
  }
  TRect client;
  ViewInfo()->GetClientBounds(client);
  const int y = fRowTop + CurrentSize() - 1;
  R = TRect(client.Left, y, client.Right, y + 1);
}

void TkvGridRowSizingObject::FinishOperation(bool Accepted) {
  TkvCustomGridSizingObject::FinishOperation(Accepted);
  if (!Accepted) return;
  if (auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(RowViewInfo())) row->SetRowHeight(CurrentSize());
}

// ---------------------------------------------------------------------------
// Moving column headers
// ---------------------------------------------------------------------------

TkvDragAndDropObjectClass TkvGridColumnHeaderHitTest::GetDragAndDropObjectClass() const {
  return Column && Column->CanMove() ? TkvGridColumnHeaderMovingObject::StaticClass() : nullptr;
}

TkvGridColumn* TkvGridColumnHeaderMovingObject::Column() const { return dynamic_cast<TkvGridColumn*>(DraggedItem()); }

TkvGridTableView* TkvGridColumnHeaderMovingObject::GridTableView() const {
  return dynamic_cast<TkvGridTableView*>(GridView());
}

TkvGridColumnContainerViewInfo* TkvGridColumnHeaderMovingObject::Container(int AArea) const {
  auto* info = dynamic_cast<TkvGridTableViewInfo*>(ViewInfo());
  if (!info) return nullptr;
  if (AArea == ckHeader) return info->GetHeaderPart();
  if (AArea == ckGroupByBox) return dynamic_cast<TkvGridColumnContainerViewInfo*>(info->GroupByBoxViewInfo());
  return nullptr;
}

void TkvGridColumnHeaderMovingObject::InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridTableItemMovingObject::InitFromHitTest(P, AHitTest);
  if (auto* hitTest = dynamic_cast<TkvGridColumnHitTest*>(AHitTest)) {
    SetDraggedItem(hitTest->Column);
    SetSourceArea(hitTest->ColumnContainerKind);
  }
}

void TkvGridColumnHeaderMovingObject::CalculateDestParams(TkvCustomGridHitTest* AHitTest, int& AArea,
                                                          TkvGridItemContainerZone*& AZone) {
  TkvCustomGridTableItemMovingObject::CalculateDestParams(AHitTest, AArea, AZone);
  if (AArea != kvgiaNone || !AHitTest || !Column()) return;
  const TPoint p = AHitTest->HitTestPos;
  if (Column()->CanGroup())
    if (TkvGridColumnContainerViewInfo* box = Container(ckGroupByBox))
      if ((AZone = box->GetZone(p))) {
        AArea = ckGroupByBox;
        return;
      }
  if (TkvGridColumnContainerViewInfo* header = Container(ckHeader))
    if ((AZone = header->GetZone(p))) AArea = ckHeader;
}

bool TkvGridColumnHeaderMovingObject::CanRemove() {
  TkvGridColumn* column = Column();
  TkvGridTableView* view = GridTableView();
  if (!column || !view) return false;
  switch (SourceArea()) {
    case ckGroupByBox:
      return column->CanGroup();
    case ckHeader:
      return column->CanHide() && (CustomizationForm() || view->OptionsCustomize()->ColumnHiding());
    default:
      return false;
  }
}

bool TkvGridColumnHeaderMovingObject::IsValidDestination() {
  TkvGridColumn* column = Column();
  TkvGridItemContainerZone* zone = DestZone();
  if (!column) return false;
  switch (DestArea()) {
    case kvgiaCustomizationForm:
      return true;
    case ckHeader: {
      if (!zone) return false;
      if (!column->Visible() || SourceArea() != ckHeader) return true;
      const int index = column->VisibleIndex();
      return zone->ItemIndex != index && zone->ItemIndex != index + 1;
    }
    case ckGroupByBox: {
      if (!zone) return false;
      const int group = column->GroupIndex();
      return group < 0 || (zone->ItemIndex != group && zone->ItemIndex != group + 1);
    }
    default:
      return false;
  }
}

bool TkvGridColumnHeaderMovingObject::CanDropHere() { return DestArea() != kvgiaNone && IsValidDestination(); }

void TkvGridColumnHeaderMovingObject::GetArrowAreaBounds(int, TRect& R) {
  TkvGridColumnContainerViewInfo* container = Container(DestArea());
  TkvGridItemContainerZone* zone = DestZone();
  R = TRect();
  if (!container || !zone) return;
  const int count = container->Count();
  if (count == 0) {
    R = container->Bounds();
    if (DestArea() == ckGroupByBox) {
      R.Left += 6;
      R.Top += 8;
      R.Bottom -= 8;
    }
    R.Right = R.Left;
    return;
  }
  const bool atEnd = zone->ItemIndex >= count;
  R = container->GetItem(atEnd ? count - 1 : zone->ItemIndex)->Bounds();
  if (DestArea() == ckGroupByBox) {
    if (atEnd) {
      R.Left = R.Right + 2;
    } else {
      R.Left -= 2;
      if (zone->ItemIndex > 0) R.Top -= container->ItemHeight() / 2 / 2;
    }
  } else if (atEnd) {
    R.Left = R.Right;
  }
  R.Right = R.Left;
}

TkvCustomGridCellViewInfo* TkvGridColumnHeaderMovingObject::GetSourceCellViewInfo() {
  TkvGridColumnContainerViewInfo* container = Container(SourceArea());
  TkvGridColumn* column = Column();
  if (!container || !column) return nullptr;
  const int index = SourceArea() == ckHeader ? column->VisibleIndex() : column->GroupIndex();
  TkvGridColumnHeaderViewInfo* item = index >= 0 && index < container->Count() ? container->GetItem(index) : nullptr;
  return item && item->Column() == column ? item : nullptr;
}

void TkvGridColumnHeaderMovingObject::PaintListBoxItem(TkvCanvas* ACanvas, const TRect& R, TObject* AItem) {
  if (auto* form = dynamic_cast<TkvGridTableCustomizationForm*>(TableCustomizationForm()))
    if (auto* list = dynamic_cast<TkvGridTableColumnsListBox*>(form->ItemsListBox())) list->PaintItem(ACanvas, R, AItem);
}

void TkvGridColumnHeaderMovingObject::FinishOperation(bool Accepted) {
  TkvCustomGridTableItemMovingObject::FinishOperation(Accepted);
  TkvGridColumn* column = Column();
  TkvGridTableView* view = GridTableView();
  if (!Accepted || !column || !view) return;
  const int area = DestArea();
  const bool toContainer = area == ckHeader || area == ckGroupByBox;
  if (toContainer && !IsValidDestination()) return;
  if (!toContainer && !CanRemove()) return;
  const int zone = DestZone() ? DestZone()->ItemIndex : -1;
  const int groupIndex = column->GroupIndex();
  const int index = column->Index();
  const bool visible = column->Visible();
  const TWeakRef<TkvCustomGridView> link(view);
  TkvCustomGrid* grid = view->Grid();
  const TWeakRef<TkvCustomGrid> gridLink(grid);
  if (grid) grid->BeginUpdate();
  try {
    if (area == ckHeader) {
      int target = view->ColumnCount() - 1;
      if (zone < view->VisibleColumnCount()) {
        target = view->VisibleColumns(zone)->Index();
        if (index < target) --target;
      }
      column->SetIndex(target);
      if (SourceArea() == ckGroupByBox && column->CanGroup()) column->SetGroupIndex(-1);
      column->SetVisible(true);
    } else if (area == ckGroupByBox) {
      column->ChangeGroupIndex(groupIndex >= 0 && groupIndex < zone ? zone - 1 : zone, false);
    } else if (SourceArea() == ckHeader) {
      if (column->CanHide()) column->SetVisible(false);
    } else {
      const bool keepHidden = area == kvgiaCustomizationForm || CustomizationForm() ||
                              (view->OptionsCustomize()->ColumnHiding() && column->CanHide());
      column->ChangeGroupIndex(-1, !keepHidden);
    }
  } catch (...) {
    if (gridLink) grid->EndUpdate();
    throw;
  }
  if (gridLink) grid->EndUpdate();
  if (!link) return;
  const bool groupingChanged = column->GroupIndex() != groupIndex;
  const bool changed = groupingChanged || column->Index() != index || column->Visible() != visible;
  if (groupingChanged) TableController()->MakeFocusedRecordVisible();
  if (link && changed) view->DoColumnPosChanged(column);
}

// ---------------------------------------------------------------------------
// The table view's customization form
// ---------------------------------------------------------------------------

const char* const TkvGridTableCustomizationForm::ColumnsPageCaption = "Columns";

TkvGridTableView* TkvGridTableColumnsListBox::GridTableView() const {
  return dynamic_cast<TkvGridTableView*>(GridView());
}

int TkvGridTableColumnsListBox::CalcItemHeight() {
  TCanvas* canvas = InnerListBox()->Canvas();
  canvas->Font()->Assign(Font());
  TkvGridTableView* view = GridTableView();
  const int border = view ? view->GetLookAndFeelPainter()->HeaderBorderWidth() : 1;
  return 2 * border + canvas->TextHeight("Qq") + 4;
}

TkvCustomGridHitTest* TkvGridTableColumnsListBox::GetDragHitTest() {
  auto* hitTest = GetSharedHitTest<TkvGridColumnHeaderHitTest>(TPoint());
  hitTest->SetHitViewInfo(nullptr);
  hitTest->HitGridView = GridView();
  hitTest->Column = dynamic_cast<TkvGridColumn*>(GetDraggedItem());
  hitTest->ColumnContainerKind = ckCustomizationForm;
  return hitTest;
}

void TkvGridTableColumnsListBox::DrawItem(TkvCanvas* ACanvas, const TRect& R, int AIndex, bool) {
  TkvGridTableView* view = GridTableView();
  if (!view || AIndex < 0 || AIndex >= GetItems()->Count()) return;
  TkvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  const int border = painter->HeaderBorderWidth();
  TRect text = R;
  InflateRect(text, -(border + 2), -border);
  const bool selected = InnerListBox()->ItemIndex() == AIndex;
  const TkvHeaderNeighbours neighbours;
  painter->PaintHeader(ACanvas, R, text, neighbours, painter->HeaderSides(neighbours),
                       selected ? kvbsPressed : kvbsNormal, taLeftJustify, vaCenter, false,
                       view->OptionsView()->ItemCaptionEndEllipsis(), GetItems()->Strings(AIndex), Font(), clBtnText,
                       clBtnFace, TkvCustomDrawBackgroundEvent(), false);
}

void TkvGridTableColumnsListBox::RefreshItemHeight() {
  TkvCustomGridTableItemsListBox::RefreshItemHeight();
  RefreshItems();
}

TComponentClass TkvGridTableCustomizationForm::GetItemsListBoxClass() const {
  return TkvGridTableColumnsListBox::StaticClass();
}

void TkvGridTableCustomizationForm::GetItemsPageCaption(String& ACaption) {
  ACaption = LocalizeDefaultText(ColumnsPageCaption);
}

void TkvGridTableCustomizationForm::RefreshData() {
  TkvCustomGridTableCustomizationForm::RefreshData();
  if (auto* list = dynamic_cast<TkvCustomGridTableItemsListBox*>(ItemsListBox())) list->RefreshItems();
}

// ---------------------------------------------------------------------------
// The table view's quick customization popup
// ---------------------------------------------------------------------------

TkvGridTableView* TkvGridColumnsCustomizationPopup::GridTableView() const {
  return static_cast<TkvGridTableView*>(GridView());
}

void TkvGridColumnsCustomizationPopup::SetItemChecked(TObject* AItem, bool AChecked) {
  auto* column = static_cast<TkvGridColumn*>(AItem);
  const bool wasVisible = column->Visible();
  TkvCustomGridItemsCustomizationPopup::SetItemChecked(AItem, AChecked);
  if (column->Visible() != wasVisible) GridTableView()->DoColumnPosChanged(column);
}

void TkvGridColumnsCustomizationPopup::SetItemIndex(TObject* AItem, int AIndex) {
  auto* column = static_cast<TkvGridColumn*>(AItem);
  const int wasIndex = column->Index();
  TkvCustomGridItemsCustomizationPopup::SetItemIndex(AItem, AIndex);
  if (column->Index() != wasIndex) GridTableView()->DoColumnPosChanged(column);
}
