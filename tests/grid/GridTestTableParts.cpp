#include "tests/grid/GridTestTableParts.h"

#include <algorithm>

namespace gridtest {

namespace {

class TPartsRecord : public TkvGridDataRow {
  DECLARE_CLASS(TPartsRecord, TkvGridDataRow)
 public:
  using TkvGridDataRow::TkvGridDataRow;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TPartsRowViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TPartsRecord)

class TPartsFilterRow : public TkvGridFilterRow {
  DECLARE_CLASS(TPartsFilterRow, TkvGridFilterRow)
 public:
  using TkvGridFilterRow::TkvGridFilterRow;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TPartsRowViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TPartsFilterRow)

class TPartsNewItemRow : public TkvGridNewItemRow {
  DECLARE_CLASS(TPartsNewItemRow, TkvGridNewItemRow)
 public:
  using TkvGridNewItemRow::TkvGridNewItemRow;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TPartsRowViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TPartsNewItemRow)

class TContainersViewData : public TkvGridViewData {
  DECLARE_CLASS(TContainersViewData, TkvGridViewData)
 public:
  using TkvGridViewData::TkvGridViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TPartsRecord::StaticClass(); }
  TkvCustomGridRecordClass FilterRowClass() override { return TPartsFilterRow::StaticClass(); }
  TkvCustomGridRecordClass NewItemRowClass() override { return TPartsNewItemRow::StaticClass(); }
};
IMPLEMENT_CLASS(TContainersViewData)

// Rows one below the other from the top of the records area.
class TContainersRowsViewInfo : public TStackedRowsViewInfo {
  DECLARE_CLASS(TContainersRowsViewInfo, TStackedRowsViewInfo)
 public:
  using TStackedRowsViewInfo::TStackedRowsViewInfo;
  int GetItemsOffset(int ARecordCountDelta) override { return -ARecordCountDelta * kPartsRowHeight; }
};
IMPLEMENT_CLASS(TContainersRowsViewInfo)

TkvGridViewClasses ContainersViewClasses() {
  TkvGridViewClasses classes = TkvGridTableView::DefaultClasses();
  classes.ViewData = TContainersViewData::StaticClass();
  classes.ViewInfo = TContainersViewInfo::StaticClass();
  classes.ViewInfoCache = TkvCustomGridTableViewInfoCache::StaticClass();
  classes.Painter = TkvCustomGridTablePainter::StaticClass();
  return classes;
}

}  // namespace

IMPLEMENT_CLASS(TPartsRowViewInfo)
IMPLEMENT_CLASS(TContainersViewInfo)
IMPLEMENT_CLASS(TContainersView)

TkvLookAndFeelPainterClass FakePartsPainter() {
  static const TFakePartsPainter painter;
  return &painter;
}

// ---------------------------------------------------------------------------

TPartsRowViewInfo::~TPartsRowViewInfo() {
  footers.reset();
  if (indicatorItem) indicatorItem->SetRowViewInfo(nullptr);
}

int TPartsRowViewInfo::CalculateWidth() {
  auto* info = static_cast<TContainersViewInfo*>(GridViewInfo());
  return info->GetDataWidth();
}

void TPartsRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  auto* info = static_cast<TContainersViewInfo*>(GridViewInfo());
  footers = std::make_unique<TkvGridRowFootersViewInfo>(this, info);
  if (AHeight == -1) AHeight = kPartsRowHeight + footers->Height();
  TkvCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  footers->Calculate(Bounds().Left, Bounds().Top + kPartsRowHeight);
  if (TkvGridIndicatorViewInfo* indicator = info->Indicator()) {
    if (!indicatorItem) indicatorItem = indicator->AddRowItem(this);
    indicator->CalculateRowItem(this, indicatorItem);
  }
}

bool TPartsRowViewInfo::HasFooter(int ALevelIndex) {
  auto* view = static_cast<TContainersView*>(GridView());
  const int row = GridRecord() ? GridRecord()->Index() : -1;
  if (row < 0 || row >= static_cast<int>(view->rowFooters.size())) return false;
  const auto& levels = view->rowFooters[static_cast<std::size_t>(row)];
  return std::find(levels.begin(), levels.end(), ALevelIndex) != levels.end();
}

// ---------------------------------------------------------------------------

TContainersViewInfo::~TContainersViewInfo() {
  BeforeDestruction();
  DestroyViewInfos(false);
}

int TContainersViewInfo::GetVisualLevelCount() {
  return TableView()->GroupedColumnCount() + (TableView()->IsMaster() ? 1 : 0);
}

int TContainersViewInfo::GetDataWidth() {
  const int width = fHeader ? fHeader->GetItemsWidth() : 0;
  if (width == 0 && TableView()->OptionsView()->ColumnAutoWidth()) return GetContentWidth();
  return width;
}

TkvCustomGridRecordsViewInfoClass TContainersViewInfo::GetRecordsViewInfoClass() const {
  return TContainersRowsViewInfo::StaticClass();
}

void TContainersViewInfo::CreateViewInfos() {
  fGroupByBox = std::make_unique<TkvGridGroupByBoxViewInfo>(this);
  fHeader = std::make_unique<TkvGridHeaderViewInfo>(this);
  fFooter = std::make_unique<TkvGridFooterViewInfo>(this);
  fIndicator = std::make_unique<TkvGridIndicatorViewInfo>(this);
  TkvCustomGridTableViewInfo::CreateViewInfos();
}

void TContainersViewInfo::DestroyViewInfos(bool ARecreating) {
  TkvCustomGridTableViewInfo::DestroyViewInfos(ARecreating);
  fIndicator.reset();
  fFooter.reset();
  fHeader.reset();
  fGroupByBox.reset();
}

void TContainersViewInfo::GetClientBounds(TRect& R) {
  TkvCustomGridTableViewInfo::GetClientBounds(R);
  if (fIndicator) R.Left += fIndicator->CalculateWidth();
}

void TContainersViewInfo::GetHorzScrollAreaBounds(TRect& R) {
  TkvCustomGridTableViewInfo::GetHorzScrollAreaBounds(R);
  if (fHeader) R.Top -= fHeader->PartHeight();
  if (fFooter) R.Bottom += fFooter->PartHeight();
}

// Heights first, then the places once the content bounds are known.
void TContainersViewInfo::CalculateContent() {
  RecreateViewInfos();
  for (int i = 0; i < PartCount(); ++i) Parts(i)->CalculatePart();
  TRect client;
  GetClientBounds(client);
  SetContentBounds(client);
  for (int i = 0; i < PartCount(); ++i) Parts(i)->CalculatePart();
  fIndicator->Calculate(client.Left - fIndicator->CalculateWidth(), client.Top - fHeader->PartHeight());
  TkvCustomGridTableViewInfo::CalculateContent();
}

TContainersView::TContainersView(TkvControl* AGrid) : TkvGridTableView(AGrid, false, ContainersViewClasses()) {}

// ---------------------------------------------------------------------------

void PartsFixture::SetUp() {
  MakeGrid(1000, 600, TRect(0, 0, 802, 402));
  view = NewComponent<TContainersView>(static_cast<TkvControl*>(grid));
  AddLevel(view);
  view->OptionsView()->SetHeaderHeight(kPartsRowHeight);
  ShowForm();
}

TkvGridColumn* PartsFixture::AddColumn(const String& ACaption, int AWidth) {
  TkvGridColumn* column = view->CreateColumn();
  column->SetCaption(ACaption);
  column->SetWidth(AWidth);
  return column;
}

}  // namespace gridtest
