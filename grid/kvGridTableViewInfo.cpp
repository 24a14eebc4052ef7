// The layout of a table-like view as a whole: the view info with its parts
// stacked above and below the records, the navigator site at the left end of
// the horizontal scroll bar, the no-data text, record offsetting, the cache
// of record heights, and the view's painter (unit kvGridCustomTableView).
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"

IMPLEMENT_CLASS(TkvCustomGridTableViewInfoCacheItem)
IMPLEMENT_CLASS(TkvCustomGridTableViewInfoCache)
IMPLEMENT_CLASS(TkvCustomGridPartViewInfo)
IMPLEMENT_CLASS(TkvGridNavigatorHitTest)
IMPLEMENT_CLASS(TkvNavigatorSiteViewInfo)
IMPLEMENT_CLASS(TkvCustomGridTableViewInfo)
IMPLEMENT_CLASS(TkvNavigatorSitePainter)
IMPLEMENT_CLASS(TkvCustomGridTablePainter)

// ---------------------------------------------------------------------------
// The cache of record heights
// ---------------------------------------------------------------------------

void TkvCustomGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  TkvCustomGridViewInfoCacheItem::UnassignValues(AKeepMaster);
  fHeightAssigned = false;
}

TkvCustomGridRecord* TkvCustomGridTableViewInfoCacheItem::GetGridRecord() const {
  auto* data = dynamic_cast<TkvCustomGridTableViewData*>(Cache()->ViewData());
  return data ? data->GetRecordChecked(Index()) : nullptr;
}

TkvCustomGridViewInfoCacheItemClass TkvCustomGridTableViewInfoCache::GetItemClass(int AIndex) {
  auto* data = dynamic_cast<TkvCustomGridTableViewData*>(ViewData());
  TkvCustomGridRecord* record = data ? data->GetRecordChecked(AIndex) : nullptr;
  TkvCustomGridViewInfoCacheItemClass itemClass = record ? record->GetViewInfoCacheItemClass() : nullptr;
  return itemClass ? itemClass : TkvCustomGridTableViewInfoCacheItem::StaticClass();
}

// ---------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------

TkvCustomGridPartViewInfo* TkvCustomGridPartViewInfoMeta::Create(TkvCustomGridTableViewInfo* AViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Abstract part view info class ") + ClassName());
  return fCreate(AViewInfo);
}

TkvCustomGridPartViewInfo::TkvCustomGridPartViewInfo(TkvCustomGridTableViewInfo* AViewInfo)
    : TkvCustomGridViewCellViewInfo(AViewInfo) {
  AViewInfo->AddPart(this);
}

TkvCustomGridPartViewInfo::~TkvCustomGridPartViewInfo() { TableViewInfo()->RemovePart(this); }

TkvCustomGridTableViewInfo* TkvCustomGridPartViewInfo::TableViewInfo() const {
  return static_cast<TkvCustomGridTableViewInfo*>(GridViewInfo());
}

int TkvCustomGridPartViewInfo::PartIndex() const {
  TkvCustomGridTableViewInfo* viewInfo = TableViewInfo();
  for (int i = 0; i < viewInfo->PartCount(); ++i)
    if (viewInfo->Parts(i) == this) return i;
  return -1;
}

void TkvCustomGridPartViewInfo::SetPartIndex(int AValue) { TableViewInfo()->MovePart(this, AValue); }

void TkvCustomGridPartViewInfo::GetPartBounds(TRect& R) { TableViewInfo()->GetPartBounds(this, R); }

void TkvCustomGridPartViewInfo::CalculateInvisible() {
  fHeight = 0;
  CalculateInRect(TRect());
}

void TkvCustomGridPartViewInfo::CalculateVisible() {
  fHeight = CalculateHeight();
  TRect r;
  GetPartBounds(r);
  CalculateInRect(r);
}

void TkvCustomGridPartViewInfo::CalculatePart() {
  if (GetVisible())
    CalculateVisible();
  else
    CalculateInvisible();
}

bool TkvCustomGridPartViewInfo::HasCustomDrawBackground() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
  return view && view->OnCustomDrawPartBackground();
}

bool TkvCustomGridPartViewInfo::DoCustomDrawBackground(TkvCanvas* ACanvas) {
  bool done = false;
  if (auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView())) view->DoCustomDrawPartBackground(ACanvas, this, done);
  return done;
}

// ---------------------------------------------------------------------------
// The navigator site
// ---------------------------------------------------------------------------

TkvNavigatorSiteViewInfo::TkvNavigatorSiteViewInfo(TkvCustomGridViewInfo* AGridViewInfo)
    : TkvCustomGridViewCellViewInfo(AGridViewInfo) {}

TkvNavigatorSiteViewInfo::~TkvNavigatorSiteViewInfo() {
  if (State() == gcsHot) MouseLeave();
}

TkvCustomGridTableViewInfo* TkvNavigatorSiteViewInfo::TableViewInfo() const {
  return static_cast<TkvCustomGridTableViewInfo*>(GridViewInfo());
}

TkvNavigatorViewInfo* TkvNavigatorSiteViewInfo::NavigatorViewInfo() const {
  return TableViewInfo()->NavigatorViewInfo();
}

void TkvNavigatorSiteViewInfo::MouseLeave() {
  TkvCustomGridViewCellViewInfo::MouseLeave();
  if (TkvNavigatorViewInfo* navigator = NavigatorViewInfo()) navigator->MouseMove(-1, -1);
}

int TkvNavigatorSiteViewInfo::CalculateWidth() {
  return TableViewInfo()->GetNavigatorOffset() + TableViewInfo()->NavigatorSize().X;
}

TkvCustomGridCellPainterClass TkvNavigatorSiteViewInfo::GetPainterClass() {
  return TkvNavigatorSitePainter::StaticClass();
}

void TkvNavigatorSiteViewInfo::GetViewParams(TkvViewParams& AParams) { AParams.Color = clBtnFace; }

bool TkvNavigatorSiteViewInfo::GetVisible() {
  TkvCustomGridTableOptionsView* options = TableViewInfo()->OptionsView();
  return options && options->Navigator();
}

bool TkvNavigatorSiteViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (TkvNavigatorViewInfo* navigator = NavigatorViewInfo())
    navigator->MouseDown(AHitTest->HitTestPos.X, AHitTest->HitTestPos.Y);
  return true;
}

bool TkvNavigatorSiteViewInfo::MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) {
  TkvCustomGridViewCellViewInfo::MouseMove(AHitTest, AShift);
  if (TkvNavigatorViewInfo* navigator = NavigatorViewInfo())
    navigator->MouseMove(AHitTest->HitTestPos.X, AHitTest->HitTestPos.Y);
  return true;
}

bool TkvNavigatorSiteViewInfo::MouseUp(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TkvCustomGridViewCellViewInfo::MouseUp(AHitTest, AButton, AShift);
  if (TkvNavigatorViewInfo* navigator = NavigatorViewInfo())
    navigator->MouseUp(AHitTest->HitTestPos.X, AHitTest->HitTestPos.Y);
  return true;
}

// ---------------------------------------------------------------------------
// The table view info
// ---------------------------------------------------------------------------

TkvCustomGridTableViewInfo::TkvCustomGridTableViewInfo(TkvCustomGridView* AGridView)
    : TkvCustomGridTableViewInfo(AGridView, TkvGridSite::StaticClass()) {}

TkvCustomGridTableViewInfo::TkvCustomGridTableViewInfo(TkvCustomGridView* AGridView, const TkvGridSiteMeta* ASiteClass)
    : TkvCustomGridViewInfo(AGridView, ASiteClass) {}

TkvCustomGridTableViewInfo::~TkvCustomGridTableViewInfo() {
  BeforeDestruction();
  fNavigatorViewInfo.reset();
}

TkvCustomGridTableView* TkvCustomGridTableViewInfo::GridView() const {
  return static_cast<TkvCustomGridTableView*>(TkvCustomGridViewInfo::GridView());
}

TkvCustomGridTableController* TkvCustomGridTableViewInfo::Controller() const {
  return dynamic_cast<TkvCustomGridTableController*>(GridView()->Controller());
}

TkvCustomGridTableViewData* TkvCustomGridTableViewInfo::ViewData() const {
  return dynamic_cast<TkvCustomGridTableViewData*>(GridView()->ViewData());
}

TkvCustomGridTableOptionsView* TkvCustomGridTableViewInfo::OptionsView() const {
  return dynamic_cast<TkvCustomGridTableOptionsView*>(GridView()->OptionsView());
}

TkvNavigatorControlButtons* TkvCustomGridTableViewInfo::NavigatorButtons() const {
  return GridView()->NavigatorButtons();
}

int TkvCustomGridTableViewInfo::GetFirstRecordIndex() const {
  if (IsFirstRecordIndexAssigned()) return fFirstRecordIndex;
  TkvCustomGridTableController* controller = Controller();
  return controller ? controller->TopRecordIndex() : 0;
}

int TkvCustomGridTableViewInfo::GetExpandButtonSize() const { return GridView()->GetLookAndFeelPainter()->ExpandButtonSize(); }

void TkvCustomGridTableViewInfo::RemovePart(TkvCustomGridPartViewInfo* APart) { std::erase(fParts, APart); }

void TkvCustomGridTableViewInfo::MovePart(TkvCustomGridPartViewInfo* APart, int AIndex) {
  const auto it = std::find(fParts.begin(), fParts.end(), APart);
  if (it == fParts.end()) return;
  fParts.erase(it);
  AIndex = std::clamp(AIndex, 0, PartCount());
  fParts.insert(fParts.begin() + AIndex, APart);
}

int TkvCustomGridTableViewInfo::GetTopPartsHeight() const {
  int height = 0;
  for (TkvCustomGridPartViewInfo* part : fParts)
    if (part->GetPartAlignment() == gpaTop) height += part->PartHeight();
  return height;
}

int TkvCustomGridTableViewInfo::GetBottomPartsHeight() const {
  int height = 0;
  for (TkvCustomGridPartViewInfo* part : fParts)
    if (part->GetPartAlignment() == gpaBottom) height += part->PartHeight();
  return height;
}

int TkvCustomGridTableViewInfo::GetScrollableAreaWidth() {
  TRect r;
  GetHorzScrollAreaBounds(r);
  return r.Width();
}

int TkvCustomGridTableViewInfo::VisibleRecordCount() const {
  return fRecordsViewInfo ? fRecordsViewInfo->VisibleCount() : 0;
}

void TkvCustomGridTableViewInfo::UpdateNavigatorButtons() {
  if (fNavigatorViewInfo) fNavigatorViewInfo->UpdateEnabled();
}

void TkvCustomGridTableViewInfo::RefreshNavigator() {
  if (GridView()->IsPattern() || !GridView()->Grid() || !fNavigatorViewInfo) return;
  fNavigatorViewInfo->MakeDirty();
  int width = fNavigatorSize.X, height = fNavigatorSize.Y;
  fNavigatorViewInfo->Calculate(width, height, false);
  if (TPoint(width, height) == fNavigatorSize)
    GridView()->ViewChanged();
  else
    GridView()->LayoutChanged(true);
}

void TkvCustomGridTableViewInfo::NavigatorChanged(bool ALayoutChanged) { GridView()->Changed(ALayoutChanged ? 1 : 0); }

TRect TkvCustomGridTableViewInfo::NavigatorArea() {
  TRect r;
  GetNavigatorBounds(r);
  return r;
}

TkvCustomNavigatorButtons* TkvCustomGridTableViewInfo::ButtonSet() { return NavigatorButtons(); }

TCanvas* TkvCustomGridTableViewInfo::PaintCanvas() {
  TkvCanvas* canvas = GetCanvas();
  return canvas ? canvas->Canvas() : nullptr;
}

TWinControl* TkvCustomGridTableViewInfo::HostControl() { return Site(); }

TkvLookAndFeel* TkvCustomGridTableViewInfo::PaintLookAndFeel() { return GridView()->GetLookAndFeel(); }

TComponent* TkvCustomGridTableViewInfo::PersistentOwner() { return GridView(); }

bool TkvCustomGridTableViewInfo::HintsEnabled() {
  auto* options = dynamic_cast<TkvCustomGridTableOptionsBehavior*>(GridView()->OptionsBehavior());
  return options && options->NavigatorHints();
}

void TkvCustomGridTableViewInfo::GetNavigatorBounds(TRect& R) {
  GetNavigatorSiteBounds(R);
  R.Right -= GetNavigatorOffset();
}

void TkvCustomGridTableViewInfo::AfterOffset() { fRecordsViewInfo->AfterOffset(); }

void TkvCustomGridTableViewInfo::BeforeOffset() { fRecordsViewInfo->ViewInfoChanged(); }

void TkvCustomGridTableViewInfo::GetPartBounds(TkvCustomGridPartViewInfo* APart, TRect& R) {
  GetContentBounds(R);
  if (APart->IsFullWidth()) {
    TRect client;
    TkvCustomGridViewInfo::GetClientBounds(client);
    R.Left = client.Left;
    R.Right = client.Right;
  } else {
    R.Right = R.Left + APart->CalculateWidth();
  }
  const TkvGridPartAlignment alignment = APart->GetPartAlignment();
  for (int i = PartCount() - 1; i >= 0; --i) {
    TkvCustomGridPartViewInfo* part = Parts(i);
    if (part->GetPartAlignment() == alignment) {
      if (alignment == gpaTop)
        R.Top -= part->PartHeight();
      else
        R.Bottom += part->PartHeight();
    }
    if (part == APart) break;
  }
  if (alignment == gpaTop)
    R.Bottom = R.Top + APart->PartHeight();
  else
    R.Top = R.Bottom - APart->PartHeight();
}

int TkvCustomGridTableViewInfo::GetNavigatorOffset() {
  TkvCustomGridTableOptionsView* options = OptionsView();
  return options ? options->NavigatorOffset() : 0;
}

void TkvCustomGridTableViewInfo::GetNavigatorSiteBounds(TRect& R) {
  Site()->GetHorzScrollBarBounds(R);
  R.Right = R.Left;
  R.Left = R.Right - fNavigatorSiteViewInfo->GetWidth();
}

TkvCustomGridViewCellViewInfoMeta const* TkvCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() const {
  return TkvNavigatorSiteViewInfo::StaticClass();
}

void TkvCustomGridTableViewInfo::GetNoDataInfoText(String& AText) {
  TkvCustomGridTableOptionsView* options = OptionsView();
  AText = options ? options->GetNoDataToDisplayText() : String();
}

void TkvCustomGridTableViewInfo::GetNoDataInfoTextAreaBounds(TRect& R) {
  GetContentBounds(R);
  TRect records;
  fRecordsViewInfo->GetContentBounds(records);
  if (!records.IsEmpty()) IntersectRect(R, R, records);
}

void TkvCustomGridTableViewInfo::GetNoDataInfoTextParams(TkvViewParams& AParams) {
  GridView()->Styles()->GetViewParams(TkvCustomGridViewStyles::IndexBackground, nullptr, nullptr, AParams);
}

bool TkvCustomGridTableViewInfo::IsNoDataInfoTextVisible() {
  if (!fRecordsViewInfo->IsEmpty()) return false;
  String text;
  GetNoDataInfoText(text);
  return !text.empty();
}

int TkvCustomGridTableViewInfo::GetNonRecordsAreaHeight(bool AWithScrollBar) {
  int height = GetTopPartsHeight() + GetBottomPartsHeight();
  if (AWithScrollBar) AddHorzScrollBarHeight(height);
  return height;
}

void TkvCustomGridTableViewInfo::OffsetRecords(int ARecordCountDelta) {
  fRecordsViewInfo->OffsetRecords(ARecordCountDelta);
}

void TkvCustomGridTableViewInfo::OffsetByPixels(int ADeltaX, int ADeltaY) {
  fRecordsViewInfo->OffsetRects(ADeltaX, ADeltaY);
}

bool TkvCustomGridTableViewInfo::CanOffset(int, int, int) { return true; }

bool TkvCustomGridTableViewInfo::CanOffsetRecords(int ARecordCountDelta) {
  return fRecordsViewInfo->CanOffset(ARecordCountDelta);
}

void TkvCustomGridTableViewInfo::Offset(int ARecordCountDelta, int ADeltaX, int ADeltaY) {
  if (!CanOffset(ARecordCountDelta, ADeltaX, ADeltaY) ||
      (ARecordCountDelta != 0 && !CanOffsetRecords(ARecordCountDelta))) {
    Recalculate();
    return;
  }
  TkvCustomGridTableController* controller = Controller();
  if (controller) controller->ViewInfoCalculating();
  BeforeOffset();
  if (ARecordCountDelta != 0)
    OffsetRecords(ARecordCountDelta);
  else
    OffsetByPixels(ADeltaX, ADeltaY);
  AfterOffset();
  if (controller) controller->ViewInfoCalculated();
}

void TkvCustomGridTableViewInfo::CreateViewInfos() {
  if (fRecordsViewInfo) return;
  if (TkvCustomGridPartViewInfoClass filterClass = GetFilterViewInfoClass())
    fFilterViewInfo.reset(filterClass->Create(this));
  TkvCustomGridViewInfo::CreateViewInfos();
  fNavigatorSiteViewInfo.reset(
      static_cast<TkvNavigatorSiteViewInfo*>(GetNavigatorSiteViewInfoClass()->Create(this)));
  if (!fNavigatorViewInfo) fNavigatorViewInfo = std::make_unique<TkvNavigatorViewInfo>(this, true);
  fRecordsViewInfo.reset(GetRecordsViewInfoClass()->Create(this));
}

void TkvCustomGridTableViewInfo::DestroyViewInfos(bool ARecreating) {
  fRecordsViewInfo.reset();
  fNavigatorSiteViewInfo.reset();
  if (!ARecreating) fNavigatorViewInfo.reset();
  TkvCustomGridViewInfo::DestroyViewInfos(ARecreating);
  fFilterViewInfo.reset();
}

void TkvCustomGridTableViewInfo::CalculateContent() {
  fRecordsViewInfo->Recalculate();
  TkvCustomGridViewInfo::CalculateContent();
  if (!fNavigatorSiteViewInfo->GetVisible()) return;
  // Measured first from the room the row gives, then laid out where it ends up.
  fNavigatorSize = TPoint();
  TRect r;
  GetNavigatorSiteBounds(r);
  int width = 0, height = r.Height();
  fNavigatorViewInfo->Calculate(width, height, false);
  fNavigatorSize = TPoint(width, height);
  GetNavigatorSiteBounds(r);
  fNavigatorSiteViewInfo->CalculateInRect(r);
  fNavigatorViewInfo->Update();
}

void TkvCustomGridTableViewInfo::AfterCalculating() {
  TkvCustomGridViewInfo::AfterCalculating();
  if (!CanChangeSiteVisibility()) return;
  if (TkvCustomGridTableController* controller = Controller()) controller->ViewInfoCalculated();
}

void TkvCustomGridTableViewInfo::GetClientBounds(TRect& R) {
  TkvCustomGridViewInfo::GetClientBounds(R);
  R.Top += GetTopPartsHeight();
  R.Bottom -= GetBottomPartsHeight();
}

void TkvCustomGridTableViewInfo::UpdateDetails() {
  TkvCustomGridViewInfo::UpdateDetails();
  fRecordsViewInfo->UpdateDetails();
}

TkvCustomGridHitTest* TkvCustomGridTableViewInfo::GetContentHitTest(const TPoint& P) {
  TRect client;
  Site()->GetClientBounds(client);
  TkvCustomGridHitTest* hitTest = nullptr;
  if (client.Contains(P)) {
    for (TkvCustomGridPartViewInfo* part : fParts)
      if (part->GetVisible() && (hitTest = part->GetHitTest(P))) return hitTest;
    hitTest = fRecordsViewInfo->GetHitTest(P);
  } else if (fNavigatorSiteViewInfo->GetVisible()) {
    hitTest = fNavigatorSiteViewInfo->GetHitTest(P);
  }
  return hitTest ? hitTest : TkvCustomGridViewInfo::GetContentHitTest(P);
}

void TkvCustomGridTableViewInfo::AdjustHorzScrollBarBounds(TRect& R) {
  TkvCustomGridViewInfo::AdjustHorzScrollBarBounds(R);
  if (fNavigatorSiteViewInfo && fNavigatorSiteViewInfo->GetVisible()) R.Left += fNavigatorSiteViewInfo->GetWidth();
}

bool TkvCustomGridTableViewInfo::IsInternalUse() const {
  return TkvCustomGridViewInfo::IsInternalUse() || IsFirstRecordIndexAssigned();
}

void TkvCustomGridTableViewInfo::SetSiteVisible(bool AVisible) {
  fRecordsViewInfo->SetSiteVisible(AVisible);
  TkvCustomGridViewInfo::SetSiteVisible(AVisible);
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TkvCustomGridTableViewInfo* TkvCustomGridTablePainter::TableViewInfo() const {
  return static_cast<TkvCustomGridTableViewInfo*>(ViewInfoInUse());
}

void TkvCustomGridTablePainter::BeforePaintView() {
  TkvCustomGridPainter::BeforePaintView();
  DrawNavigator();
}

void TkvCustomGridTablePainter::PaintContent() {
  TkvCustomGridPainter::PaintContent();
  DrawRecords();
}

void TkvCustomGridTablePainter::DrawBackground() {
  TkvCustomGridPainter::DrawBackground();
  if (TableViewInfo()->IsNoDataInfoTextVisible()) DrawNoDataInfoText();
}

void TkvCustomGridTablePainter::DrawFocusRectAt(const TRect& R, bool AHideWhenUnfocused) {
  TkvCustomGridTableOptionsView* options = TableViewInfo()->OptionsView();
  if (options && options->FocusRect()) TkvCustomGridPainter::DrawFocusRectAt(R, AHideWhenUnfocused);
}

bool TkvCustomGridTablePainter::CanScrollByCopy(int, int) {
  TkvCustomGridTableViewInfo* viewInfo = TableViewInfo();
  return !GridView()->ComponentState().Contains(csDesigning) && !viewInfo->GetBackgroundBitmap() &&
         !viewInfo->RecordsViewInfo()->GetContentBackgroundBitmap() && !viewInfo->IsNoDataInfoTextVisible();
}

void TkvCustomGridTablePainter::DrawNoDataInfoText() {
  TkvCustomGridTableViewInfo* viewInfo = TableViewInfo();
  TkvCanvas* canvas = Canvas();
  TkvViewParams params;
  viewInfo->GetNoDataInfoTextParams(params);
  if (params.Font) canvas->SetFont(params.Font);
  canvas->GetFont()->SetColor(params.TextColor);
  canvas->GetBrush()->SetStyle(bsClear);
  String text;
  viewInfo->GetNoDataInfoText(text);
  TRect r;
  viewInfo->GetNoDataInfoTextAreaBounds(r);
  canvas->DrawText(text, r, kvtHCenter | kvtVCenter | kvtWordBreak);
  canvas->GetBrush()->SetStyle(bsSolid);
}

void TkvCustomGridTablePainter::DrawNavigator() {
  TkvCustomGridTableViewInfo* viewInfo = TableViewInfo();
  TkvNavigatorSiteViewInfo* site = viewInfo->NavigatorSiteViewInfo();
  if (!site || !site->GetVisible()) return;
  viewInfo->NavigatorViewInfo()->Paint();
  site->Paint(Canvas());
}

void TkvCustomGridTablePainter::DrawRecords() {
  TkvCustomGridTableViewInfo* viewInfo = TableViewInfo();
  viewInfo->RecordsViewInfo()->PaintRecords(Canvas());
}

void TkvCustomGridTablePainter::ScrollRecordsHorizontally(int) {
  if (TkvGridSite* site = Site()) site->Invalidate();
}

void TkvCustomGridTablePainter::ScrollRecordsVertically(int) {
  if (TkvGridSite* site = Site()) site->Invalidate();
}

void TkvCustomGridTablePainter::ScrollRecordsArea(bool AHorizontally, int ADelta) {
  TkvGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  if (!CanScrollByCopy(AHorizontally ? 0 : ADelta, AHorizontally ? ADelta : 0)) {
    GridView()->ViewChanged();
    return;
  }
  Controller()->BeforePaint();
  try {
    if (AHorizontally)
      ScrollRecordsHorizontally(ADelta);
    else
      ScrollRecordsVertically(ADelta);
  } catch (...) {
    Controller()->AfterPaint();
    throw;
  }
  Controller()->AfterPaint();
}
