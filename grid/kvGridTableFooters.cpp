// The table view's summaries and its indicator column: the footer below the
// rows with one cell per shown summary item under its column, the group
// footers below the last row of a group, and the indicator with its header,
// row and footer items.
#include <algorithm>

#include "grid/kvGridTableView.h"

IMPLEMENT_CLASS(TkvGridFooterHitTest)
IMPLEMENT_CLASS(TkvGridFooterCellHitTest)
IMPLEMENT_CLASS(TkvGridGroupFooterHitTest)
IMPLEMENT_CLASS(TkvGridGroupFooterCellHitTest)
IMPLEMENT_CLASS(TkvGridIndicatorHitTest)
IMPLEMENT_CLASS(TkvGridIndicatorHeaderHitTest)
IMPLEMENT_CLASS(TkvGridRowIndicatorHitTest)
IMPLEMENT_CLASS(TkvGridRowSizingEdgeHitTest)
IMPLEMENT_CLASS(TkvGridFooterCellViewInfo)
IMPLEMENT_CLASS(TkvGridFooterViewInfo)
IMPLEMENT_CLASS(TkvGridRowFooterCellViewInfo)
IMPLEMENT_CLASS(TkvGridRowFootersViewInfo)
IMPLEMENT_CLASS(TkvGridRowFooterViewInfo)
IMPLEMENT_CLASS(TkvGridIndicatorViewInfo)
IMPLEMENT_CLASS(TkvCustomGridIndicatorItemViewInfo)
IMPLEMENT_CLASS(TkvGridIndicatorHeaderItemViewInfo)
IMPLEMENT_CLASS(TkvGridIndicatorRowItemViewInfo)
IMPLEMENT_CLASS(TkvGridIndicatorFooterItemViewInfo)

const char* const TkvGridIndicatorHeaderItemViewInfo::DefaultHintText = "Click here to show/hide/move columns";

TkvDataSummaryItem* FooterSummaryItemOf(TkvGridColumnContainerViewInfo* AContainer, int AIndex) {
  auto* footer = static_cast<TkvGridFooterViewInfo*>(AContainer);
  return footer->SummaryItems().at(static_cast<std::size_t>(AIndex));
}

TkvCustomGridIndicatorItemViewInfo* TkvCustomGridIndicatorItemViewInfoMeta::Create(
    TkvGridIndicatorViewInfo* AContainer) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AContainer);
}

// ---------------------------------------------------------------------------
// Failed summary texts of a view
// ---------------------------------------------------------------------------

namespace {

String ExceptionMessage(std::exception_ptr AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "Unknown exception";
}

}  // namespace

bool TkvGridTableView::FooterTextFailed(const TkvDataSummaryItem* AItem, std::exception_ptr AError, int AGroupLevel,
                                        int AGroupRecord) {
  const String message = ExceptionMessage(AError);
  for (const auto& failure : fFailedFooterTexts)
    if (failure.Item == AItem && failure.GroupLevel == AGroupLevel && failure.GroupRecord == AGroupRecord &&
        failure.Message == message)
      return false;
  fFailedFooterTexts.push_back({AItem, AGroupLevel, AGroupRecord, message});
  return true;
}

void TkvGridTableView::FooterTextFormatted(const TkvDataSummaryItem* AItem, int AGroupLevel, int AGroupRecord) {
  std::erase_if(fFailedFooterTexts, [&](const TFailedSummaryText& failure) {
    return failure.Item == AItem && failure.GroupLevel == AGroupLevel && failure.GroupRecord == AGroupRecord;
  });
}

namespace {

TkvGridColumn* LinkedColumn(TkvDataSummaryItem* AItem) {
  return dynamic_cast<TkvGridColumn*>(AItem->GetItemLink());
}

}  // namespace

// ---------------------------------------------------------------------------
// Footer cells
// ---------------------------------------------------------------------------

TkvGridFooterCellViewInfo::TkvGridFooterCellViewInfo(TkvGridColumnContainerViewInfo* AContainer,
                                                     TkvDataSummaryItem* ASummaryItem)
    : TkvGridColumnHeaderViewInfo(AContainer, LinkedColumn(ASummaryItem)), fSummaryItem(ASummaryItem) {}

TkvGridFooterViewInfo* TkvGridFooterCellViewInfo::Footer() const {
  return static_cast<TkvGridFooterViewInfo*>(Container());
}

int TkvGridFooterCellViewInfo::SummaryItemIndex() const { return fSummaryItem->Index(); }

int TkvGridFooterCellViewInfo::GetHeaderBorderWidth(TkvLookAndFeelPainterClass APainter) {
  return APainter->FooterCellBorderWidth();
}

void TkvGridFooterCellViewInfo::AfterCalculateBounds(TRect& ABounds) {
  const int offset = Container()->LookAndFeelPainter()->FooterCellOffset();
  InflateRect(ABounds, -offset, -offset);
  TkvGridColumnHeaderViewInfo::AfterCalculateBounds(ABounds);
}

bool TkvGridFooterCellViewInfo::DoCustomDraw(TkvCanvas* ACanvas) {
  bool done = false;
  Column()->DoCustomDrawFooterCell(ACanvas, this, done);
  if (!done) TableView()->DoCustomDrawFooterCell(ACanvas, this, done);
  return done;
}

bool TkvGridFooterCellViewInfo::HasCustomDraw() {
  return Column()->HasCustomDrawFooterCell() || TableView()->HasCustomDrawFooterCell();
}

TAlignment TkvGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

TBitmap* TkvGridFooterCellViewInfo::GetBackgroundBitmap() { return Container()->GetBackgroundBitmap(); }

int TkvGridFooterCellViewInfo::GetBorderWidth(TkvBorder) {
  return Container()->LookAndFeelPainter()->FooterCellBorderWidth();
}

TClass TkvGridFooterCellViewInfo::GetHitTestClass() { return Footer()->GetCellHitTestClass(); }

void TkvGridFooterCellViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  TkvGridColumnHeaderViewInfo::InitHitTest(AHitTest);
  if (auto* cellHitTest = dynamic_cast<TkvGridFooterCellHitTest*>(AHitTest)) cellHitTest->SummaryItem = fSummaryItem;
}

void TkvGridFooterCellViewInfo::GetSummaryText(String& AText) {
  TableView()->GetDataController()->Summary()->GetFooterSummaryText(SummaryItemIndex(), AText);
}

// The text is formatted while the view is laid out: a failure must neither
// reach the layout nor open a message box there, and a layout that runs
// again must not report it again.
bool TkvGridFooterCellViewInfo::FormatSummaryText(String& AText) {
  try {
    GetSummaryText(AText);
  } catch (...) {
    TkvGridTableView* view = TableView();
    if (view->FooterTextFailed(fSummaryItem, std::current_exception()))
      Application->HandleExceptionLater(view);
    return false;
  }
  return true;
}

// A failed text shows as far as it was set.
void TkvGridFooterCellViewInfo::GetText(String& AText) {
  if (FormatSummaryText(AText)) TableView()->FooterTextFormatted(fSummaryItem);
}

void TkvGridFooterCellViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetFooterCellParams(nullptr, Column(), -1, fSummaryItem, AParams);
}

int TkvGridFooterCellViewInfo::GetBestFitWidth() {
  return TkvGridColumnHeaderViewInfo::GetBestFitWidth() + 2 * Container()->LookAndFeelPainter()->FooterCellOffset();
}

bool TkvGridFooterCellViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  // Not pressable: only the cell's own handling.
  return TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
}

void TkvGridRowFooterCellViewInfo::GetViewParams(TkvViewParams& AParams) {
  auto* footer = static_cast<TkvGridRowFooterViewInfo*>(Footer());
  TableView()->Styles()->GetFooterCellParams(dynamic_cast<TkvCustomGridRow*>(footer->GridRecord()), Column(),
                                             footer->GroupLevel(), SummaryItem(), AParams);
}

// A failed group footer text shows nothing.
void TkvGridRowFooterCellViewInfo::GetText(String& AText) {
  AText.clear();
  if (!FormatSummaryText(AText)) AText.clear();
}

void TkvGridRowFooterCellViewInfo::GetSummaryText(String& AText) {
  auto* footer = static_cast<TkvGridRowFooterViewInfo*>(Container());
  TableView()->GetDataController()->Summary()->GetGroupFooterSummaryText(footer->RowIndex(), footer->GroupLevel(),
                                                                         SummaryItemIndex(), AText);
}

// ---------------------------------------------------------------------------
// The footer
// ---------------------------------------------------------------------------

const std::vector<TkvDataSummaryItem*>& TkvGridFooterViewInfo::SummaryItems() {
  if (!fSummaryItemsCollected) CollectSummaryItems();
  return fSummaryItems;
}

void TkvGridFooterViewInfo::CollectSummaryItems() {
  ClearItems();
  fSummaryItems.clear();
  fRowCount = 0;
  fSummaryItemsCollected = true;
  TkvDataSummaryItems* items = GetSummaryItems();
  if (!items) return;
  const bool multi = CanShowMultiSummaries();
  std::vector<TkvGridColumn*> columns;
  for (int i = 0; i < items->Count(); ++i) {
    TkvDataSummaryItem* item = items->GetItem(i);
    TkvGridColumn* column = LinkedColumn(item);
    if (item->Position() != spFooter || !column || column->VisibleIndex() < 0) continue;
    if (!multi && std::find(columns.begin(), columns.end(), column) != columns.end()) continue;
    columns.push_back(column);
    fSummaryItems.push_back(item);
  }
  PrepareSummaryItems(fSummaryItems);
}

int TkvGridFooterViewInfo::RowCount() {
  if (fRowCount == 0) fRowCount = CalculateRowCount();
  return fRowCount;
}

int TkvGridFooterViewInfo::RowHeight() { return RowCount() > 1 ? ItemHeight() : Specific()->GetItemHeight(); }

int TkvGridFooterViewInfo::CalculateRowCount() {
  const std::vector<TkvDataSummaryItem*>& items = SummaryItems();
  int rows = 1;
  for (std::size_t i = 0; i < items.size(); ++i) rows = std::max(rows, GetItemRowIndex(static_cast<int>(i)) + 1);
  return rows;
}

int TkvGridFooterViewInfo::GetItemRowIndex(int AIndex) {
  const std::vector<TkvDataSummaryItem*>& items = SummaryItems();
  TkvGridColumn* column = LinkedColumn(items.at(static_cast<std::size_t>(AIndex)));
  int row = 0;
  for (int i = 0; i < AIndex; ++i)
    if (LinkedColumn(items[static_cast<std::size_t>(i)]) == column) ++row;
  return row;
}

int TkvGridFooterViewInfo::GetItemCount() { return static_cast<int>(SummaryItems().size()); }

TkvGridColumn* TkvGridFooterViewInfo::GetItemColumn(int AIndex) {
  return LinkedColumn(SummaryItems().at(static_cast<std::size_t>(AIndex)));
}

TkvGridColumnHeaderViewInfoClass TkvGridFooterViewInfo::GetItemClass() {
  return TkvGridFooterCellViewInfo::StaticClass();
}

TkvDataSummaryItems* TkvGridFooterViewInfo::GetSummaryItems() {
  return TableView()->GetDataController()->Summary()->FooterSummaryItems();
}

bool TkvGridFooterViewInfo::CanShowMultiSummaries() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return (!owner || owner->SupportsMultiSummaries()) && TableOptionsView()->FooterMultiSummaries();
}

int TkvGridFooterViewInfo::CalculateItemHeight() {
  return TkvGridHeaderViewInfo::CalculateItemHeight() + 2 * LookAndFeelPainter()->FooterCellOffset();
}

bool TkvGridFooterViewInfo::IsAutoHeight() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return (!owner || owner->SupportsDataRowHeight()) && TableOptionsView()->FooterAutoHeight() && RowCount() == 1;
}

int TkvGridFooterViewInfo::CalculateHeight() {
  EnsureParams();
  return GetActualBorderWidth(bTop) + RowCount() * RowHeight() + GetActualBorderWidth(bBottom) + GetSeparatorWidth();
}

TkvBorders TkvGridFooterViewInfo::GetBorders() { return LookAndFeelPainter()->FooterCellSides(); }

int TkvGridFooterViewInfo::GetBorderWidth(TkvBorder) { return LookAndFeelPainter()->FooterBorderWidth(); }

int TkvGridFooterViewInfo::GetSeparatorWidth() { return HasSeparator() ? LookAndFeelPainter()->FooterLineWidth() : 0; }

void TkvGridFooterViewInfo::GetSeparatorBounds(TRect& R) {
  R = Bounds();
  R.Bottom = R.Top + GetSeparatorWidth();
}

void TkvGridFooterViewInfo::GetItemsAreaBoundsRaw(TRect& R) {
  R = Bounds();
  R.Top += GetSeparatorWidth();
}

void TkvGridFooterViewInfo::GetItemsAreaBounds(TRect& R) {
  GetItemsAreaBoundsRaw(R);
  R.Left += GetActualBorderWidth(bLeft);
  R.Top += GetActualBorderWidth(bTop);
  R.Right -= GetActualBorderWidth(bRight);
  R.Bottom -= GetActualBorderWidth(bBottom);
}

TkvCustomGridCellPainterClass TkvGridFooterViewInfo::GetPainterClass() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  TkvCustomGridCellPainterClass painter = owner ? owner->GetFooterPainterClass() : nullptr;
  return painter ? painter : TkvGridHeaderViewInfo::GetPainterClass();
}

// Through the footer style events, as the cells' are.
void TkvGridFooterViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetFooterParams(nullptr, nullptr, -1, nullptr, AParams);
}

bool TkvGridFooterViewInfo::GetVisible() { return TableOptionsView()->Footer(); }

TBitmap* TkvGridFooterViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TkvGridTableBackgroundBitmaps::IndexFooter);
}

void TkvGridFooterViewInfo::GetPartBounds(TRect& R) {
  TkvGridHeaderViewInfo::GetPartBounds(R);
  IkvGridTablePartsOwner* owner = PartsOwner();
  if (TkvGridHeaderViewInfo* header = owner ? owner->GetHeaderPart() : nullptr) {
    TRect headerBounds;
    header->GetPartBounds(headerBounds);
    R.Left = headerBounds.Left;
    R.Right = headerBounds.Right;
  }
}

TkvGridColumnHeaderViewInfo* TkvGridFooterViewInfo::HeaderOf(TkvGridColumn* AColumn) {
  IkvGridTablePartsOwner* owner = PartsOwner();
  TkvGridHeaderViewInfo* header = owner ? owner->GetHeaderPart() : nullptr;
  return header && AColumn ? header->GetItem(AColumn->VisibleIndex()) : nullptr;
}

int TkvGridFooterViewInfo::GetCellWidth(TkvGridColumn* AColumn) {
  TkvGridColumnHeaderViewInfo* header = HeaderOf(AColumn);
  int width = header ? header->CalculateWidth() : TkvGridHeaderViewInfo::GetColumnWidth(AColumn);
  EnsureParams();
  if (AColumn->IsLeft()) width -= GetActualBorderWidth(bLeft);
  if (AColumn->IsRight()) width -= GetActualBorderWidth(bRight);
  return width;
}

int TkvGridFooterViewInfo::GetItemLeft(TkvGridColumn* AColumn) {
  TRect area;
  GetItemsAreaBounds(area);
  TkvGridColumnHeaderViewInfo* header = HeaderOf(AColumn);
  if (AColumn->IsLeft() || !header) return area.Left;
  return header->Bounds().Left + header->AdditionalLeftOffset();
}

int TkvGridFooterViewInfo::GetItemTopBase(TkvGridColumn*) {
  TRect area;
  GetItemsAreaBounds(area);
  return area.Top;
}

int TkvGridFooterViewInfo::GetItemTop(int AIndex) {
  return GetItemTopBase(GetItemColumn(AIndex)) + GetItemRowIndex(AIndex) * RowHeight();
}

int TkvGridFooterViewInfo::GetItemHeightFor(TkvGridColumn*) { return RowHeight(); }

bool TkvGridFooterViewInfo::IsItemVisible(int AIndex) {
  TkvGridColumnHeaderViewInfo* header = HeaderOf(GetItemColumn(AIndex));
  return !header || header->Visible();
}

void TkvGridFooterViewInfo::CalculateItem(int AIndex) {
  TkvGridColumnHeaderViewInfo* cell = GetItem(AIndex);
  TkvGridColumn* column = cell->Column();
  cell->Calculate(GetItemLeft(column), GetItemTop(AIndex), GetCellWidth(column), GetItemHeightFor(column));
}

void TkvGridFooterViewInfo::CalculateItems() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (IsItemVisible(i)) CalculateItem(i);
}

void TkvGridFooterViewInfo::CalculateInvisible() { TkvCustomGridPartViewInfo::CalculateInvisible(); }

void TkvGridFooterViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvGridColumnContainerViewInfo::Offset(ADeltaX, ADeltaY);
  // Cells that scrolled into view are laid out now.
  if (ADeltaX != 0)
    for (int i = 0; i < GetItemCount(); ++i)
      if (!GetItem(i)->Calculated() && IsItemVisible(i)) CalculateItem(i);
}

bool TkvGridFooterViewInfo::GetColumnRealWidth(TkvGridColumn*, int&) { return false; }

bool TkvGridFooterViewInfo::GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) {
  bool found = false;
  for (int i = 0; i < GetItemCount() && !found; ++i) found = GetItemColumn(i) == AColumn;
  if (found) AWidth = GetBestFitWidth(AColumn);
  return found;
}

int TkvGridFooterViewInfo::GetBestFitWidth(TkvGridColumn* AColumn) {
  int width = 0;
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemColumn(i) == AColumn) width = std::max(width, GetItem(i)->GetBestFitWidth());
  return width;
}

// ---------------------------------------------------------------------------
// Group footers
// ---------------------------------------------------------------------------

TkvGridRowFootersViewInfo::TkvGridRowFootersViewInfo(IkvGridRowPartsOwner* ARowViewInfo,
                                                     TkvCustomGridTableViewInfo* AGridViewInfo)
    : fRowViewInfo(ARowViewInfo), fGridViewInfo(AGridViewInfo) {
  TkvCustomGridRecord* record = ARowViewInfo->RowRecordViewInfo()->GridRecord();
  const int level = record ? record->Level() : 0;
  for (int i = 0; i <= level; ++i)
    if (ARowViewInfo->HasFooter(i)) fItems.emplace_back(new TkvGridRowFooterViewInfo(this, i));
}

TkvGridRowFootersViewInfo::~TkvGridRowFootersViewInfo() = default;

int TkvGridRowFootersViewInfo::Height() {
  if (fHeight == -1) fHeight = CalculateHeight();
  return fHeight;
}

int TkvGridRowFootersViewInfo::CalculateHeight() {
  int height = 0;
  for (const auto& item : fItems) height += item->CalculateHeight();
  return height;
}

void TkvGridRowFootersViewInfo::BeforeRecalculation() {
  for (const auto& item : fItems) item->BeforeRecalculation();
  fHeight = -1;
}

void TkvGridRowFootersViewInfo::Calculate(int ALeft, int ATop) {
  for (const auto& item : fItems) {
    const int height = item->CalculateHeight();
    item->Calculate(ALeft + item->Indent(), ATop, item->CalculateWidth(), height);
    item->CalculateItems();
    ATop += height;
  }
}

TkvCustomGridHitTest* TkvGridRowFootersViewInfo::GetHitTest(const TPoint& P) {
  for (const auto& item : fItems)
    if (TkvCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
  return nullptr;
}

void TkvGridRowFootersViewInfo::Offset(int ADeltaX, int ADeltaY) {
  for (const auto& item : fItems) item->Offset(ADeltaX, ADeltaY);
}

int TkvGridRowFootersViewInfo::GetBestFitWidth(TkvGridColumn* AColumn) {
  int width = 0;
  for (const auto& item : fItems) width = std::max(width, item->GetBestFitWidth(AColumn));
  return width;
}

bool TkvGridRowFootersViewInfo::GetLevelTop(int ALevelIndex, int& ATop) {
  for (const auto& item : fItems)
    if (item->LevelIndex() >= ALevelIndex) {
      ATop = item->Bounds().Top;
      return true;
    }
  return false;
}

TkvGridRowFooterViewInfo::TkvGridRowFooterViewInfo(TkvGridRowFootersViewInfo* AContainer, int ALevelIndex)
    : TkvGridFooterViewInfo(AContainer->GridViewInfo()), fRowFooters(AContainer), fLevelIndex(ALevelIndex) {
  // Laid out below its row, not stacked with the view's parts.
  TableViewInfo()->RemovePart(this);
}

TkvCustomGridRecord* TkvGridRowFooterViewInfo::GridRecord() const {
  return fRowFooters->RowViewInfo()->RowRecordViewInfo()->GridRecord();
}

int TkvGridRowFooterViewInfo::RowIndex() const {
  TkvCustomGridRecord* record = GridRecord();
  return record ? record->Index() : -1;
}

int TkvGridRowFooterViewInfo::GroupLevel() {
  TkvCustomGridRecord* record = GridRecord();
  const int level = record ? record->Level() : 0;
  return TableOptionsView()->GroupFooters() == gfAlwaysVisible ? level - fLevelIndex : level - fLevelIndex - 1;
}

int TkvGridRowFooterViewInfo::GetVisualLevel() {
  TkvCustomGridRecord* record = GridRecord();
  IkvGridTablePartsOwner* owner = PartsOwner();
  const int level = record ? record->Level() : 0;
  return owner ? owner->GetVisualLevel(level) - fLevelIndex : level - fLevelIndex;
}

int TkvGridRowFooterViewInfo::Indent() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return owner ? GetVisualLevel() * owner->GetLevelIndent() : 0;
}

int TkvGridRowFooterViewInfo::CalculateHeight() { return TkvGridFooterViewInfo::CalculateHeight(); }

int TkvGridRowFooterViewInfo::CalculateWidth() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  TkvGridHeaderViewInfo* header = owner ? owner->GetHeaderPart() : nullptr;
  return (header ? header->CalculateWidth() : 0) - Indent();
}

int TkvGridRowFooterViewInfo::GetCellWidth(TkvGridColumn* AColumn) {
  int width = TkvGridFooterViewInfo::GetCellWidth(AColumn);
  if (AColumn->IsLeft()) width -= Indent();
  return width;
}

int TkvGridRowFooterViewInfo::GetItemLeft(TkvGridColumn* AColumn) {
  return TkvGridFooterViewInfo::GetItemLeft(AColumn);
}

TkvGridColumnHeaderViewInfoClass TkvGridRowFooterViewInfo::GetItemClass() {
  return TkvGridRowFooterCellViewInfo::StaticClass();
}

void TkvGridRowFooterViewInfo::GetItemClipBounds(TkvGridColumnHeaderViewInfo* AItem, TRect& R) {
  IkvGridTablePartsOwner* owner = PartsOwner();
  if (TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr)
    footer->GetItemClipBounds(AItem, R);
  else
    TkvGridFooterViewInfo::GetItemClipBounds(AItem, R);
}

bool TkvGridRowFooterViewInfo::GetItemMultiLinePainting(TkvGridColumnHeaderViewInfo* AItem) {
  IkvGridTablePartsOwner* owner = PartsOwner();
  TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr;
  return footer ? footer->GetItemMultiLinePainting(AItem) : TkvGridFooterViewInfo::GetItemMultiLinePainting(AItem);
}

void TkvGridRowFooterViewInfo::PrepareSummaryItems(std::vector<TkvDataSummaryItem*>& AItems) {
  IkvGridTablePartsOwner* owner = PartsOwner();
  if (TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr) footer->PrepareSummaryItems(AItems);
}

TkvDataSummaryItems* TkvGridRowFooterViewInfo::GetSummaryItems() {
  return TableView()->GetDataController()->Summary()->GetGroupSummaryItems(GroupLevel());
}

bool TkvGridRowFooterViewInfo::CanShowMultiSummaries() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return (!owner || owner->SupportsMultiSummaries()) && TableOptionsView()->GroupFooterMultiSummaries();
}

void TkvGridRowFooterViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetFooterParams(dynamic_cast<TkvCustomGridRow*>(GridRecord()), nullptr, GroupLevel(), nullptr,
                                         AParams);
}

// ---------------------------------------------------------------------------
// The indicator
// ---------------------------------------------------------------------------

TkvGridIndicatorViewInfo::TkvGridIndicatorViewInfo(TkvCustomGridViewInfo* AGridViewInfo)
    : TkvCustomGridViewCellViewInfo(AGridViewInfo) {}

TkvGridIndicatorViewInfo::~TkvGridIndicatorViewInfo() {
  fDestroyingItems = true;
  for (TkvCustomGridIndicatorItemViewInfo* item : fItems) delete item;
  fItems.clear();
}

TkvCustomGridTableViewInfo* TkvGridIndicatorViewInfo::TableViewInfo() const {
  return static_cast<TkvCustomGridTableViewInfo*>(GridViewInfo());
}

TkvGridTableView* TkvGridIndicatorViewInfo::TableView() const { return static_cast<TkvGridTableView*>(GridView()); }

IkvGridTablePartsOwner* TkvGridIndicatorViewInfo::PartsOwner() const {
  return dynamic_cast<IkvGridTablePartsOwner*>(GridViewInfo());
}

bool TkvGridIndicatorViewInfo::ShowsQuickCustomization() {
  return TableView()->OptionsCustomize()->ItemsQuickCustomization();
}

TkvCustomGridIndicatorItemViewInfo* TkvGridIndicatorViewInfo::AddItem(TkvCustomGridIndicatorItemViewInfoClass AClass) {
  TkvCustomGridIndicatorItemViewInfo* item = AClass->Create(this);
  fItems.push_back(item);
  return item;
}

TkvCustomGridIndicatorItemViewInfo* TkvGridIndicatorViewInfo::AddItemAt(int ATop, int AHeight,
                                                                        TkvCustomGridIndicatorItemViewInfoClass AClass) {
  TkvCustomGridIndicatorItemViewInfo* item = AddItem(AClass);
  item->Calculate(Bounds().Left, ATop, GetWidth(), AHeight);
  return item;
}

TkvGridIndicatorRowItemViewInfo* TkvGridIndicatorViewInfo::AddRowItem(IkvGridRowPartsOwner* ARowViewInfo) {
  auto* item = static_cast<TkvGridIndicatorRowItemViewInfo*>(AddItem(TkvGridIndicatorRowItemViewInfo::StaticClass()));
  item->SetRowViewInfo(ARowViewInfo);
  return item;
}

void TkvGridIndicatorViewInfo::CalculateRowItem(IkvGridRowPartsOwner* ARowViewInfo,
                                                TkvCustomGridIndicatorItemViewInfo* AItem) {
  const TRect& row = ARowViewInfo->RowRecordViewInfo()->Bounds();
  AItem->Calculate(Bounds().Left, row.Top, GetWidth(), row.Height());
}

void TkvGridIndicatorViewInfo::GetRowItemBounds(TkvCustomGridRecord* ARecord, TRect& R) {
  R = TRect();
  for (TkvCustomGridIndicatorItemViewInfo* item : fItems)
    if (auto* rowItem = dynamic_cast<TkvGridIndicatorRowItemViewInfo*>(item))
      if (rowItem->GridRecord() == ARecord) {
        R = rowItem->Bounds();
        return;
      }
}

void TkvGridIndicatorViewInfo::RemoveItem(TkvCustomGridIndicatorItemViewInfo* AItem) {
  if (!fDestroyingItems) std::erase(fItems, AItem);
}

int TkvGridIndicatorViewInfo::CalculateHeight() {
  auto partHeight = [this](TkvCustomGridPartViewInfo* APart) { return APart ? APart->PartHeight() : 0; };
  IkvGridTablePartsOwner* owner = PartsOwner();
  TkvGridHeaderViewInfo* header = owner ? owner->GetHeaderPart() : nullptr;
  TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr;
  return GridViewInfo()->GetContentHeight() + partHeight(header) + partHeight(footer);
}

int TkvGridIndicatorViewInfo::CalculateWidth() {
  return GetVisible() ? TableView()->OptionsView()->IndicatorWidth() : 0;
}

TBitmap* TkvGridIndicatorViewInfo::GetBackgroundBitmap() { return GridViewInfo()->GetBackgroundBitmap(); }

void TkvGridIndicatorViewInfo::GetViewParams(TkvViewParams& AParams) {
  AParams.Color = GridViewInfo()->GetBackgroundColor();
}

bool TkvGridIndicatorViewInfo::GetVisible() {
  return TableView()->OptionsView()->Indicator() || ShowsQuickCustomization();
}

void TkvGridIndicatorViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvCustomGridViewCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  IkvGridTablePartsOwner* owner = PartsOwner();
  TkvGridHeaderViewInfo* header = owner ? owner->GetHeaderPart() : nullptr;
  TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr;
  if (header && header->GetVisible())
    AddItemAt(Bounds().Top, header->PartHeight(), TkvGridIndicatorHeaderItemViewInfo::StaticClass());
  if (footer && footer->GetVisible())
    AddItemAt(Bounds().Bottom - footer->PartHeight(), footer->PartHeight(),
              TkvGridIndicatorFooterItemViewInfo::StaticClass());
}

TkvCustomGridHitTest* TkvGridIndicatorViewInfo::GetHitTest(const TPoint& P) {
  for (TkvCustomGridIndicatorItemViewInfo* item : fItems)
    if (item->Calculated())
      if (TkvCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
  return TkvCustomGridViewCellViewInfo::GetHitTest(P);
}

void TkvGridIndicatorViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridViewCellViewInfo::Offset(ADeltaX, ADeltaY);
  for (TkvCustomGridIndicatorItemViewInfo* item : fItems) item->Offset(ADeltaX, ADeltaY);
}


TkvCustomGridIndicatorItemViewInfo::TkvCustomGridIndicatorItemViewInfo(TkvGridIndicatorViewInfo* AContainer)
    : TkvCustomGridViewCellViewInfo(AContainer->GridViewInfo()), fIndicator(AContainer) {}

TkvCustomGridIndicatorItemViewInfo::~TkvCustomGridIndicatorItemViewInfo() { fIndicator->RemoveItem(this); }

bool TkvCustomGridIndicatorItemViewInfo::DoCustomDraw(TkvCanvas* ACanvas) {
  bool done = TkvCustomGridViewCellViewInfo::DoCustomDraw(ACanvas);
  if (!done) fIndicator->TableView()->DoCustomDrawIndicatorCell(ACanvas, this, done);
  return done;
}

bool TkvCustomGridIndicatorItemViewInfo::HasCustomDraw() { return fIndicator->TableView()->HasCustomDrawIndicatorCell(); }

void TkvCustomGridIndicatorItemViewInfo::GetViewParams(TkvViewParams& AParams) {
  fIndicator->TableView()->Styles()->GetViewParams(TkvGridTableViewStyles::IndexIndicator, nullptr, nullptr, AParams);
}

bool TkvGridIndicatorHeaderItemViewInfo::GetHotTrack() { return Indicator()->ShowsQuickCustomization(); }

bool TkvGridIndicatorHeaderItemViewInfo::HasHint() { return Indicator()->ShowsQuickCustomization(); }

bool TkvGridIndicatorHeaderItemViewInfo::HasPopup() { return Indicator()->ShowsQuickCustomization(); }

TkvCustomGridPopup* TkvGridIndicatorHeaderItemViewInfo::GetPopup() {
  if (!Indicator()->ShowsQuickCustomization()) return nullptr;
  return Indicator()->TableView()->TableController()->GetItemsCustomizationPopup();
}

bool TkvGridIndicatorHeaderItemViewInfo::HandsOverPopup() {
  return Indicator()->TableView()->TableController()->HasItemsCustomizationPopup();
}

void TkvGridIndicatorHeaderItemViewInfo::GetHintText(String& AText) { AText = LocalizeDefaultText(DefaultHintText); }

void TkvGridIndicatorHeaderItemViewInfo::GetHintTextBounds(const TPoint&, TRect& R) {
  R = Bounds();
  OffsetRect(R, 0, Bounds().Height() + 5);
}

void TkvGridIndicatorHeaderItemViewInfo::GetViewParams(TkvViewParams& AParams) {
  Indicator()->TableView()->Styles()->GetHeaderParams(nullptr, AParams);
}

TkvGridIndicatorRowItemViewInfo::~TkvGridIndicatorRowItemViewInfo() {
  if (fRowViewInfo) fRowViewInfo->IndicatorItemDestroyed(this);
}

TkvCustomGridRecord* TkvGridIndicatorRowItemViewInfo::GridRecord() const {
  return fRowViewInfo ? fRowViewInfo->RowRecordViewInfo()->GridRecord() : nullptr;
}

TkvIndicatorGlyph TkvGridIndicatorRowItemViewInfo::IndicatorKind() {
  TkvCustomGridRecord* record = GridRecord();
  if (!record) return kvigNone;
  if (dynamic_cast<TkvGridFilterRow*>(record)) return kvigFilter;
  if (record->IsNewItemRecord()) return kvigInsert;
  if (record->IsEditing())
    return record->GetDataController()->GetEditState().Contains(desInserting) ? kvigInsert : kvigEdit;
  const bool focused = record->IsFocused();
  if (Indicator()->TableView()->OptionsSelection()->MultiSelect() && record->GetSelected())
    return focused ? kvigMultiArrow : kvigMultiDot;
  return focused ? kvigArrow : kvigNone;
}

TBitmap* TkvGridIndicatorRowItemViewInfo::GetBackgroundBitmap() {
  return Indicator()->TableView()->BackgroundBitmaps()->GetBitmap(TkvGridTableBackgroundBitmaps::IndexIndicator);
}

void TkvGridIndicatorRowItemViewInfo::GetRowSizingEdgeBounds(TRect& R) {
  R = Bounds();
  R.Top = R.Bottom - 4;
  R.Bottom += 4;
}

TkvCustomGridHitTest* TkvGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& P) {
  TRect edge;
  GetRowSizingEdgeBounds(edge);
  if (fRowViewInfo && fRowViewInfo->CanSizeRow() && edge.Contains(P)) {
    auto* hitTest = GetSharedHitTest<TkvGridRowSizingEdgeHitTest>(P);
    InitHitTest(hitTest);
    return hitTest;
  }
  return TkvCustomGridIndicatorItemViewInfo::GetHitTest(P);
}

void TkvGridIndicatorRowItemViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridIndicatorItemViewInfo::InitHitTest(AHitTest);
  if (auto* recordHitTest = dynamic_cast<TkvGridRecordHitTest*>(AHitTest)) recordHitTest->SetRecord(GridRecord());
  if (auto* indicatorHitTest = dynamic_cast<TkvGridRowIndicatorHitTest*>(AHitTest))
    indicatorHitTest->MultiSelect = Indicator()->TableView()->OptionsSelection()->MultiSelect();
}

bool TkvGridIndicatorRowItemViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                TShiftState AShift) {
  if (AHitTest && AHitTest->GetHitTestCode() == kvghtRowSizingEdge && AButton == mbLeft &&
      AShift.Contains(ssDouble) && fRowViewInfo) {
    fRowViewInfo->ResetRowHeight();
    return true;
  }
  return TkvCustomGridIndicatorItemViewInfo::MouseDown(AHitTest, AButton, AShift);
}

TBitmap* TkvGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() {
  return Indicator()->TableView()->BackgroundBitmaps()->GetBitmap(TkvGridTableBackgroundBitmaps::IndexFooter);
}

TkvBorders TkvGridIndicatorFooterItemViewInfo::GetBorders() {
  IkvGridTablePartsOwner* owner = Indicator()->PartsOwner();
  return (owner ? owner->PartsLookAndFeelPainter() : Indicator()->TableView()->GetLookAndFeelPainter())
      ->FooterCellSides();
}

int TkvGridIndicatorFooterItemViewInfo::GetBorderWidth(TkvBorder ABorder) {
  IkvGridTablePartsOwner* owner = Indicator()->PartsOwner();
  TkvLookAndFeelPainterClass painter =
      owner ? owner->PartsLookAndFeelPainter() : Indicator()->TableView()->GetLookAndFeelPainter();
  int width = painter->FooterBorderWidth();
  if (ABorder == bTop)
    if (TkvGridFooterViewInfo* footer = owner ? owner->GetFooterPart() : nullptr) width += footer->GetSeparatorWidth();
  return width;
}
