// The table view's column containers above the rows: the container base,
// the areas inside a column header (sizing edge, filter button, sorting mark,
// glyph), the column headers, the header with its automatic column widths,
// and the group-by box with its staircase of grouping columns.
#include <algorithm>
#include <climits>

#include "grid/kvGridTableView.h"

IMPLEMENT_CLASS(TkvGridColumnHitTest)
IMPLEMENT_CLASS(TkvGridColumnHeaderHitTest)
IMPLEMENT_CLASS(TkvGridColumnHeaderHorzSizingEdgeHitTest)
IMPLEMENT_CLASS(TkvGridColumnHeaderFilterButtonHitTest)
IMPLEMENT_CLASS(TkvGridHeaderHitTest)
IMPLEMENT_CLASS(TkvGridGroupByBoxHitTest)
IMPLEMENT_CLASS(TkvGridColumnContainerViewInfo)
IMPLEMENT_CLASS(TkvGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS(TkvGridColumnHeaderHorzSizingEdgeViewInfo)
IMPLEMENT_CLASS(TkvGridColumnHeaderFilterButtonViewInfo)
IMPLEMENT_CLASS(TkvGridColumnHeaderSortingMarkViewInfo)
IMPLEMENT_CLASS(TkvGridColumnHeaderGlyphViewInfo)
IMPLEMENT_CLASS(TkvGridColumnHeaderViewInfo)
IMPLEMENT_CLASS(TkvGridGroupByBoxColumnHeaderViewInfo)
IMPLEMENT_CLASS(TkvGridHeaderViewInfoSpecific)
IMPLEMENT_CLASS(TkvGridHeaderViewInfo)
IMPLEMENT_CLASS(TkvGridGroupByBoxViewInfo)

const char* const TkvGridGroupByBoxViewInfo::DefaultText = "Drag a column header here to group by that column";

namespace {

// The default height of a column header for a font: one line with the
// cell's paddings and the painter's header borders.
int DefaultHeaderHeight(TkvCustomGridViewInfo* AViewInfo, const TFont* AFont, TkvLookAndFeelPainterClass APainter) {
  return TkvCustomGridCellViewInfo::GetCellHeight(AViewInfo->GetFontHeight(AFont), APainter) +
         2 * APainter->HeaderBorderWidth();
}

}  // namespace

TkvGridColumn* ContainerColumnOf(TkvGridColumnContainerViewInfo* AContainer, int AIndex) {
  return AContainer->GetItemColumn(AIndex);
}

TkvGridColumnHeaderViewInfo* TkvGridColumnHeaderViewInfoMeta::Create(TkvGridColumnContainerViewInfo* AContainer,
                                                                      int AItemIndex) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AContainer, AItemIndex);
}

TkvGridColumnHeaderAreaViewInfo* TkvGridColumnHeaderAreaViewInfoMeta::Create(TkvGridColumnHeaderViewInfo* AHeader) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AHeader);
}

TkvGridHeaderViewInfoSpecific* TkvGridHeaderViewInfoSpecificMeta::Create(TkvGridHeaderViewInfo* AContainer) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AContainer);
}

// ---------------------------------------------------------------------------
// The container base
// ---------------------------------------------------------------------------

TkvGridColumnContainerViewInfo::TkvGridColumnContainerViewInfo(TkvCustomGridTableViewInfo* AViewInfo)
    : TkvCustomGridPartViewInfo(AViewInfo) {}

TkvGridColumnContainerViewInfo::~TkvGridColumnContainerViewInfo() = default;

TkvGridTableView* TkvGridColumnContainerViewInfo::TableView() const {
  return static_cast<TkvGridTableView*>(GridView());
}

IkvGridTablePartsOwner* TkvGridColumnContainerViewInfo::PartsOwner() const {
  return dynamic_cast<IkvGridTablePartsOwner*>(GridViewInfo());
}

TkvLookAndFeelPainterClass TkvGridColumnContainerViewInfo::LookAndFeelPainter() const {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return owner ? owner->PartsLookAndFeelPainter() : GridView()->GetLookAndFeelPainter();
}

TkvGridTableOptionsView* TkvGridColumnContainerViewInfo::TableOptionsView() const { return TableView()->OptionsView(); }

TkvGridColumnHeaderViewInfo* TkvGridColumnContainerViewInfo::GetItem(int AIndex) {
  const int count = GetItemCount();
  if (AIndex < 0 || AIndex >= count) return nullptr;
  if (static_cast<int>(fItems.size()) != count) fItems.resize(static_cast<std::size_t>(count));
  auto& slot = fItems[static_cast<std::size_t>(AIndex)];
  if (!slot) {
    slot.reset(GetItemClass()->Create(this, AIndex));
    slot->CreateAreas();
  }
  return slot.get();
}

void TkvGridColumnContainerViewInfo::ClearItems() {
  fItems.clear();
  fItemHeight = -1;
}

int TkvGridColumnContainerViewInfo::ItemHeight() {
  if (fItemHeight == -1) fItemHeight = CalculateItemHeight();
  return fItemHeight;
}

TkvGridColumnHeaderViewInfoClass TkvGridColumnContainerViewInfo::GetItemClass() {
  return TkvGridColumnHeaderViewInfo::StaticClass();
}

int TkvGridColumnContainerViewInfo::CalculateItemHeight() {
  EnsureParams();
  return DefaultHeaderHeight(GridViewInfo(), Params().Font, LookAndFeelPainter());
}

int TkvGridColumnContainerViewInfo::GetColumnIndent(TkvGridColumn* AColumn) {
  if (!AColumn || !AColumn->IsLeft()) return 0;
  IkvGridTablePartsOwner* owner = PartsOwner();
  return owner ? owner->GetLevelIndent() * owner->GetVisualLevelCount() : 0;
}

int TkvGridColumnContainerViewInfo::GetColumnMinWidth(TkvGridColumn* AColumn) {
  return AColumn->MinWidth() + GetColumnIndent(AColumn);
}

int TkvGridColumnContainerViewInfo::GetColumnWidth(TkvGridColumn* AColumn) {
  return AColumn->Width() + GetColumnIndent(AColumn);
}

void TkvGridColumnContainerViewInfo::GetItemClipBounds(TkvGridColumnHeaderViewInfo*, TRect& R) {
  TableViewInfo()->GetHorzScrollAreaBounds(R);
}

void TkvGridColumnContainerViewInfo::GetZonesArea(TRect& R) {
  R = Bounds();
  TRect client;
  TableViewInfo()->GetClientBounds(client);
  R.Right = client.Right;
}

TkvGridItemContainerZone* TkvGridColumnContainerViewInfo::GetZone(const TPoint& P) {
  TRect area;
  GetZonesArea(area);
  if (!GetVisible() || !area.Contains(P)) return nullptr;
  const int count = GetItemCount();
  int left = area.Left;
  for (int i = 0; i <= count; ++i) {
    int right = area.Right;
    if (i < count) {
      const TRect& item = GetItem(i)->Bounds();
      right = (item.Left + item.Right) / 2;
    }
    if (P.X >= left && P.X < right) return new TkvGridItemContainerZone(i);
    left = right;
  }
  return nullptr;
}

TkvCustomGridHitTest* TkvGridColumnContainerViewInfo::GetItemHitTest(const TPoint& P) {
  for (const auto& item : fItems)
    if (item && item->Calculated())
      if (TkvCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
  return nullptr;
}

TkvCustomGridHitTest* TkvGridColumnContainerViewInfo::GetHitTest(const TPoint& P) {
  if (TkvCustomGridHitTest* hitTest = GetItemHitTest(P)) return hitTest;
  return TkvCustomGridPartViewInfo::GetHitTest(P);
}

void TkvGridColumnContainerViewInfo::BeforeRecalculation() {
  for (const auto& item : fItems)
    if (item) item->ResetParams();
  fItemHeight = -1;
}

void TkvGridColumnContainerViewInfo::ResetParams() {
  TkvCustomGridPartViewInfo::ResetParams();
  fItemHeight = -1;
}

void TkvGridColumnContainerViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridPartViewInfo::Offset(ADeltaX, ADeltaY);
  for (const auto& item : fItems)
    if (item) item->Offset(ADeltaX, ADeltaY);
}

// ---------------------------------------------------------------------------
// Areas of a column header
// ---------------------------------------------------------------------------

TkvGridColumnHeaderAreaViewInfo::TkvGridColumnHeaderAreaViewInfo(TkvGridColumnHeaderViewInfo* AColumnHeaderViewInfo)
    : TkvCustomGridViewCellViewInfo(AColumnHeaderViewInfo->GridViewInfo()),
      fColumnHeaderViewInfo(AColumnHeaderViewInfo) {}

TkvGridColumn* TkvGridColumnHeaderAreaViewInfo::Column() const { return fColumnHeaderViewInfo->Column(); }

TkvCanvas* TkvGridColumnHeaderAreaViewInfo::GetCanvas() { return fColumnHeaderViewInfo->GetCanvas(); }

bool TkvGridColumnHeaderAreaViewInfo::IsOwnHitTest(TkvCustomGridHitTest* AHitTest) {
  auto* columnHitTest = dynamic_cast<TkvGridColumnHitTest*>(AHitTest);
  if (!columnHitTest) return TkvCustomGridViewCellViewInfo::IsOwnHitTest(AHitTest);
  return TkvCustomGridViewCellViewInfo::IsOwnHitTest(AHitTest) && columnHitTest->Column == Column() &&
         columnHitTest->ColumnContainerKind == fColumnHeaderViewInfo->Container()->GetContainerKind();
}

void TkvGridColumnHeaderAreaViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  fColumnHeaderViewInfo->InitHitTest(AHitTest);
  TkvCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}

void TkvGridColumnHeaderAreaViewInfo::CalculateIn(TRect& ATextAreaBounds) {
  EnsureParams();
  const TRect& whole = fColumnHeaderViewInfo->Bounds();
  const TRect space = UseTextArea() ? ATextAreaBounds : whole;
  TRect r = space;
  const int width = CalculateWidth();
  const int height = CalculateHeight();
  const bool besideText = AlignWithText();
  if (width > 0) {
    switch (GetAlignmentHorz()) {
      case taLeftJustify:
        r.Right = r.Left + width;
        if (besideText) ATextAreaBounds.Left = r.Right;
        break;
      case taRightJustify:
        r.Left = r.Right - width;
        if (besideText) ATextAreaBounds.Right = r.Left;
        break;
      case taCenter:
        if (besideText && fColumnHeaderViewInfo->AlignmentHorz() == taCenter) {
          const int textWidth = fColumnHeaderViewInfo->TextWidthWithOffset();
          const int free = space.Width() - width - textWidth;
          if (free > 0) r.Left += free / 2;
          r.Right = r.Left + width;
          ATextAreaBounds.Left = r.Right;
          ATextAreaBounds.Right = std::min(ATextAreaBounds.Right, ATextAreaBounds.Left + textWidth);
        } else {
          r.Left = (space.Left + space.Right - width) / 2;
          r.Right = r.Left + width;
        }
        break;
    }
  }
  if (height > 0) {
    switch (GetAlignmentVert()) {
      case vaTop:
        r.Bottom = r.Top + height;
        break;
      case vaBottom:
        r.Top = r.Bottom - height;
        break;
      case vaCenter:
        r.Top += (r.Height() - height) / 2;
        r.Bottom = r.Top + height;
        break;
    }
  }
  CalculateInRect(r);
}

void TkvGridColumnHeaderHorzSizingEdgeViewInfo::CalculateIn(TRect& ATextAreaBounds) {
  TkvGridColumnHeaderAreaViewInfo::CalculateIn(ATextAreaBounds);
  Offset(CalculateWidth() / 2, 0);
}

bool TkvGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                          TShiftState AShift) {
  const bool handled = TkvGridColumnHeaderAreaViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton == mbLeft && AShift.Contains(ssDouble)) {
    Column()->ApplyBestFit(true, true);
    return true;
  }
  return handled;
}

bool TkvGridColumnHeaderFilterButtonViewInfo::NeedsContainerHotTrack() {
  return ColumnHeaderViewInfo()->TableView()->OptionsView()->ShowItemFilterButtons() == sfbWhenSelected;
}

int TkvGridColumnHeaderFilterButtonViewInfo::CalculateHeight() {
  return ColumnHeaderViewInfo()->Container()->LookAndFeelPainter()->FilterDropDownButtonSize().cy;
}

int TkvGridColumnHeaderFilterButtonViewInfo::CalculateWidth() {
  return ColumnHeaderViewInfo()->Container()->LookAndFeelPainter()->FilterDropDownButtonSize().cx;
}

TClass TkvGridColumnHeaderFilterButtonViewInfo::GetHitTestClass() {
  return TkvGridColumnHeaderFilterButtonHitTest::StaticClass();
}

bool TkvGridColumnHeaderFilterButtonViewInfo::GetVisible() {
  TkvGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  if (header->TableView()->OptionsView()->ShowItemFilterButtons() == sfbAlways) return true;
  return State() == gcsPressed || header->State() == gcsHot || header->State() == gcsPressed;
}

bool TkvGridColumnHeaderFilterButtonViewInfo::IsInHeader() {
  return !dynamic_cast<TkvGridGroupByBoxColumnHeaderViewInfo*>(ColumnHeaderViewInfo());
}

TkvCustomGridTableItem* TkvGridColumnHeaderFilterButtonViewInfo::GetFilterPopupItem() { return Column(); }

TkvCustomGridPopup* TkvGridColumnHeaderFilterButtonViewInfo::GetPopup() {
  return ColumnHeaderViewInfo()->TableView()->TableController()->GetFilterPopup();
}

bool TkvGridColumnHeaderFilterButtonViewInfo::HandsOverPopup() {
  return ColumnHeaderViewInfo()->TableView()->TableController()->HasFilterPopup();
}

bool TkvGridColumnHeaderFilterButtonViewInfo::PopupHasNoOwner() {
  TkvCustomGridTableController* controller = ColumnHeaderViewInfo()->TableView()->TableController();
  if (!controller->HasFilterPopup()) return false;
  TkvGridFilterPopup* popup = controller->GetFilterPopup();
  return !popup->PopupOwner() && popup->Item() == Column() && controller->FilterPopupFromHeader() == IsInHeader();
}

void TkvGridColumnHeaderFilterButtonViewInfo::GetOwnerBounds(TRect& R) { R = ColumnHeaderViewInfo()->Bounds(); }

void TkvGridColumnHeaderFilterButtonViewInfo::ShowPopup() {
  ColumnHeaderViewInfo()->TableView()->TableController()->SetFilterPopupFromHeader(IsInHeader());
  // A modal popup returns once it closed, when a new layout may have freed this button.
  TkvGridColumnHeaderAreaViewInfo::ShowPopup();
}

void TkvGridColumnHeaderFilterButtonViewInfo::CalculateIn(TRect& ATextAreaBounds) {
  SetVisible(GetVisible());
  TkvGridColumnHeaderAreaViewInfo::CalculateIn(ATextAreaBounds);
}

int TkvGridColumnHeaderSortingMarkViewInfo::CalculateHeight() {
  return ColumnHeaderViewInfo()->Container()->LookAndFeelPainter()->SortingMarkAreaSize().cy;
}

int TkvGridColumnHeaderSortingMarkViewInfo::CalculateWidth() {
  return ColumnHeaderViewInfo()->Container()->LookAndFeelPainter()->SortingMarkAreaSize().cx;
}

TAlignment TkvGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return Column()->HeaderGlyphAlignmentHorz(); }
TkvAlignmentVert TkvGridColumnHeaderGlyphViewInfo::GetAlignmentVert() { return Column()->HeaderGlyphAlignmentVert(); }
int TkvGridColumnHeaderGlyphViewInfo::CalculateHeight() { return Column()->HeaderGlyph()->Height(); }
int TkvGridColumnHeaderGlyphViewInfo::CalculateWidth() { return Column()->HeaderGlyph()->Width(); }

// ---------------------------------------------------------------------------
// Column headers
// ---------------------------------------------------------------------------

TkvGridColumnHeaderViewInfo::TkvGridColumnHeaderViewInfo(TkvGridColumnContainerViewInfo* AContainer,
                                                         TkvGridColumn* AColumn)
    : TkvCustomGridViewCellViewInfo(AContainer->GridViewInfo()), fColumn(AColumn), fContainer(AContainer) {}

TkvGridColumnHeaderViewInfo::~TkvGridColumnHeaderViewInfo() { fAreas.clear(); }

void TkvGridColumnHeaderViewInfo::CreateAreas() {
  fAreas.clear();
  std::vector<TkvGridColumnHeaderAreaViewInfoClass> classes;
  EnumAreaClasses(classes);
  for (TkvGridColumnHeaderAreaViewInfoClass areaClass : classes) fAreas.emplace_back(areaClass->Create(this));
}

TkvGridTableView* TkvGridColumnHeaderViewInfo::TableView() const { return fContainer->TableView(); }

TkvCanvas* TkvGridColumnHeaderViewInfo::GetCanvas() { return fContainer->GetCanvas(); }

TkvGridColumnHeaderAreaViewInfo* TkvGridColumnHeaderViewInfo::FindArea(TClass AClass) const {
  for (const auto& area : fAreas)
    if (area->ClassType() == AClass) return area.get();
  return nullptr;
}

bool TkvGridColumnHeaderViewInfo::HasAreaBesideText(TAlignment AAlignment) {
  if (Text().empty()) return false;
  for (const auto& area : fAreas)
    if (area->AlignWithText() && area->GetAlignmentHorz() == AAlignment && area->CalculateWidth() > 0) return true;
  return false;
}

void TkvGridColumnHeaderViewInfo::CalculateTextAreaBounds() {
  TkvCustomGridViewCellViewInfo::GetTextBounds(fTextAreaBounds);
  for (const auto& area : fAreas) area->CalculateIn(fTextAreaBounds);
  if (HasAreaBesideText(taLeftJustify)) fTextAreaBounds.Left += 2;
  if (HasAreaBesideText(taRightJustify)) fTextAreaBounds.Right -= 2;
}

void TkvGridColumnHeaderViewInfo::CalculateVisibility(int ALeft, int AWidth) {
  TRect content;
  GridViewInfo()->GetContentBounds(content);
  SetVisible(ALeft < content.Right && ALeft + AWidth > content.Left);
}

bool TkvGridColumnHeaderViewInfo::HasFilterButton() { return fColumn->CanFilter(true); }

bool TkvGridColumnHeaderViewInfo::HasSizingEdge() {
  return fColumn->CanHorzSize() && fContainer->GetContainerKind() == ckHeader;
}

bool TkvGridColumnHeaderViewInfo::HasSortingMark() { return fColumn->SortOrder() != soNone; }

bool TkvGridColumnHeaderViewInfo::HasGlyph() { return !fColumn->HeaderGlyph()->Empty(); }

void TkvGridColumnHeaderViewInfo::CheckWidth(int& AWidth) {
  AWidth = std::max(AWidth, GetMinWidth());
  AWidth = std::min(AWidth, GetMaxWidth());
}

void TkvGridColumnHeaderViewInfo::EnumAreaClasses(std::vector<TkvGridColumnHeaderAreaViewInfoClass>& AClasses) {
  if (HasSizingEdge()) AClasses.push_back(TkvGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  if (HasFilterButton()) AClasses.push_back(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass());
  if (HasSortingMark()) AClasses.push_back(TkvGridColumnHeaderSortingMarkViewInfo::StaticClass());
  if (HasGlyph()) AClasses.push_back(TkvGridColumnHeaderGlyphViewInfo::StaticClass());
}

void TkvGridColumnHeaderViewInfo::GetCaption(String& AText) { AText = fColumn->GetCaption(); }

int TkvGridColumnHeaderViewInfo::GetHeaderBorderWidth(TkvLookAndFeelPainterClass APainter) {
  return APainter->HeaderBorderWidth();
}

int TkvGridColumnHeaderViewInfo::GetSizingEdgeLeft() {
  int left = Bounds().Right;
  if (fNeighbors.Contains(bRight)) left -= GetHeaderBorderWidth(fContainer->LookAndFeelPainter());
  return left;
}

bool TkvGridColumnHeaderViewInfo::IsPressed() {
  if (State() == gcsPressed) return true;
  auto* controller = dynamic_cast<TkvGridTableController*>(TableView()->Controller());
  return controller && controller->PressedColumn() == fColumn;
}

TkvGridCellState TkvGridColumnHeaderViewInfo::GetState() {
  if (CanPress() && IsPressed()) return gcsPressed;
  if (auto* button = static_cast<TkvGridColumnHeaderFilterButtonViewInfo*>(
          FindArea(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass()))) {
    // A pressed filter button keeps its header hot.
    if (button->State() == gcsPressed) return gcsHot;
  }
  return TkvCustomGridViewCellViewInfo::GetState();
}

int TkvGridColumnHeaderViewInfo::GetMaxWidth() {
  TkvGridTableView* view = TableView();
  auto* header = dynamic_cast<TkvGridHeaderViewInfo*>(fContainer);
  if (!header || !header->UsesColumnAutoWidth()) return INT_MAX;
  int width = GridViewInfo()->GetContentWidth();
  const int count = view->VisibleColumnCount();
  const int index = fColumn->VisibleIndex();
  for (int i = 0; i < count; ++i) {
    if (i == index) continue;
    TkvGridColumnHeaderViewInfo* other = header->GetItem(i);
    if (index == count - 1 || i > index)
      width -= other->GetMinWidth();
    else
      width -= other->Bounds().Width() > 0 ? other->Bounds().Width() : other->CalculateWidth();
  }
  return std::max(width, GetMinWidth());
}

int TkvGridColumnHeaderViewInfo::GetMinWidth() {
  if (fColumn->HasFixedWidth()) return CalculateWidth();
  return fContainer->GetColumnMinWidth(fColumn);
}

int TkvGridColumnHeaderViewInfo::RealWidth() {
  if (fRealWidth == -1) fRealWidth = Bounds().Width();
  return fRealWidth;
}

int TkvGridColumnHeaderViewInfo::CalculateHeight() {
  return GetTextCellHeight(GridViewInfo(), fContainer->LookAndFeelPainter()) +
         2 * GetHeaderBorderWidth(fContainer->LookAndFeelPainter());
}

int TkvGridColumnHeaderViewInfo::CalculateWidth() {
  if (fCalculatedWidth == -1) fCalculatedWidth = fContainer->GetColumnWidth(fColumn);
  return fCalculatedWidth;
}

bool TkvGridColumnHeaderViewInfo::DoCustomDraw(TkvCanvas* ACanvas) {
  bool done = TkvCustomGridViewCellViewInfo::DoCustomDraw(ACanvas);
  if (!done) fColumn->DoCustomDrawHeader(ACanvas, this, done);
  if (!done) TableView()->DoCustomDrawColumnHeader(ACanvas, this, done);
  return done;
}

bool TkvGridColumnHeaderViewInfo::HasCustomDraw() {
  return fColumn->HasCustomDrawHeader() || TableView()->HasCustomDrawColumnHeader();
}

void TkvGridColumnHeaderViewInfo::CalculateParams() {
  fNeighbors = fContainer->GetColumnNeighbors(fColumn);
  TkvCustomGridViewCellViewInfo::CalculateParams();
}

TAlignment TkvGridColumnHeaderViewInfo::GetAlignmentHorz() { return fColumn->HeaderAlignmentHorz(); }
TkvAlignmentVert TkvGridColumnHeaderViewInfo::GetAlignmentVert() { return fColumn->HeaderAlignmentVert(); }

TBitmap* TkvGridColumnHeaderViewInfo::GetBackgroundBitmap() { return fContainer->GetBackgroundBitmap(); }

TkvBorders TkvGridColumnHeaderViewInfo::GetBorders() { return fContainer->LookAndFeelPainter()->HeaderSides(fNeighbors); }

int TkvGridColumnHeaderViewInfo::GetBorderWidth(TkvBorder) {
  return GetHeaderBorderWidth(fContainer->LookAndFeelPainter());
}

void TkvGridColumnHeaderViewInfo::GetClipBounds(TRect& R) { fContainer->GetItemClipBounds(this, R); }

void TkvGridColumnHeaderViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* columnHitTest = dynamic_cast<TkvGridColumnHitTest*>(AHitTest)) {
    columnHitTest->Column = fColumn;
    columnHitTest->ColumnContainerKind = fContainer->GetContainerKind();
  }
}

bool TkvGridColumnHeaderViewInfo::GetHotTrack() {
  if (fContainer->LookAndFeelPainter()->HeaderHotTracks()) return true;
  for (const auto& area : fAreas)
    if (area->NeedsContainerHotTrack()) return true;
  return false;
}

bool TkvGridColumnHeaderViewInfo::GetMultiLine() { return fContainer->GetItemMultiLine(); }

bool TkvGridColumnHeaderViewInfo::GetMultiLinePainting() { return fContainer->GetItemMultiLinePainting(this); }

bool TkvGridColumnHeaderViewInfo::GetShowEndEllipsis() { return TableView()->OptionsView()->ItemCaptionEndEllipsis(); }

void TkvGridColumnHeaderViewInfo::GetText(String& AText) {
  if (fColumn->Options()->ShowCaption())
    GetCaption(AText);
  else
    AText.clear();
}

void TkvGridColumnHeaderViewInfo::GetTextBounds(TRect& R) { R = fTextAreaBounds; }

void TkvGridColumnHeaderViewInfo::GetViewParams(TkvViewParams& AParams) {
  fColumn->Styles()->GetHeaderParams(AParams);
}

bool TkvGridColumnHeaderViewInfo::HasHint() { return TableView()->OptionsBehavior()->ColumnHeaderHints(); }

void TkvGridColumnHeaderViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridViewCellViewInfo::Offset(ADeltaX, ADeltaY);
  for (const auto& area : fAreas) area->Offset(ADeltaX, ADeltaY);
  OffsetRect(fTextAreaBounds, ADeltaX, ADeltaY);
}

void TkvGridColumnHeaderViewInfo::SetWidth(int AValue) {
  TkvCustomGridViewCellViewInfo::SetWidth(AValue);
  fCalculatedWidth = AValue;
  fRealWidth = -1;
}

void TkvGridColumnHeaderViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  fAdditionalLeftOffset = 0;
  fAdditionalTopOffset = 0;
  EnsureParams();
  if (AWidth == -1) AWidth = CalculateWidth();
  CalculateVisibility(ALeftBound, AWidth);
  // A border the header leaves to its neighbour widens it there, so that
  // adjacent headers share one line.
  const int borderWidth = GetHeaderBorderWidth(fContainer->LookAndFeelPainter());
  if (!Borders().Contains(bLeft) && borderWidth > 0) {
    fAdditionalLeftOffset = borderWidth;
    ALeftBound -= borderWidth;
    AWidth += borderWidth;
  }
  if (!Borders().Contains(bTop) && borderWidth > 0) {
    fAdditionalTopOffset = borderWidth;
    ATopBound -= borderWidth;
    if (AHeight != -1) AHeight += borderWidth;
  }
  TkvCustomGridViewCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  fCalculatedWidth = AWidth - fAdditionalLeftOffset;
  fRealWidth = -1;
  CalculateTextAreaBounds();
}

int TkvGridColumnHeaderViewInfo::GetBestFitWidth() {
  int width = TkvCustomGridViewCellViewInfo::GetBestFitWidth() - fAdditionalLeftOffset;
  if (HasAreaBesideText(taLeftJustify)) width += 2;
  if (HasAreaBesideText(taRightJustify)) width += 2;
  for (const auto& area : fAreas)
    if (area->AlignWithText()) width += area->CalculateWidth();
  return width;
}

TkvCustomGridHitTest* TkvGridColumnHeaderViewInfo::GetHitTest(const TPoint& P) {
  for (const auto& area : fAreas)
    if (area->Calculated() && area->GetVisible())
      if (TkvCustomGridHitTest* hitTest = area->GetHitTest(P)) return hitTest;
  return TkvCustomGridViewCellViewInfo::GetHitTest(P);
}

bool TkvGridColumnHeaderViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  const bool handled = TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton != mbLeft || AShift.Contains(ssDouble) || !CanPress()) return handled;
  // The sorting follows when the button is released; the click events fire now.
  if (auto* controller = dynamic_cast<TkvGridTableController*>(TableView()->Controller()))
    controller->SetPressedColumn(fColumn);
  fColumn->DoHeaderClick();
  return true;
}

void TkvGridGroupByBoxColumnHeaderViewInfo::GetCaption(String& AText) { AText = Column()->GetAlternateOrCaption(); }

int TkvGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() { return Container()->ItemHeight(); }

int TkvGridGroupByBoxColumnHeaderViewInfo::CalculateWidth() {
  auto* box = static_cast<TkvGridGroupByBoxViewInfo*>(Container());
  box->SetCalculatingColumnWidth(true);
  int width = 0;
  try {
    width = GetBestFitWidth();
  } catch (...) {
    box->SetCalculatingColumnWidth(false);
    throw;
  }
  box->SetCalculatingColumnWidth(false);
  return width;
}

bool TkvGridGroupByBoxColumnHeaderViewInfo::IsMeasuringInGroupByBox() {
  return static_cast<TkvGridGroupByBoxViewInfo*>(Container())->CalculatingColumnWidth();
}

// ---------------------------------------------------------------------------
// The header
// ---------------------------------------------------------------------------

int TkvGridHeaderViewInfoSpecific::GetItemHeight() { return fContainerViewInfo->ItemHeight(); }

TkvGridHeaderViewInfo::TkvGridHeaderViewInfo(TkvCustomGridTableViewInfo* AViewInfo)
    : TkvGridColumnContainerViewInfo(AViewInfo) {
  const TMetaClass* specificClass = nullptr;
  if (IkvGridTablePartsOwner* owner = PartsOwner()) specificClass = owner->GetHeaderViewInfoSpecificClass();
  if (!specificClass) specificClass = TkvGridHeaderViewInfoSpecific::StaticClass();
  fSpecific.reset(static_cast<const TkvGridHeaderViewInfoSpecificMeta*>(specificClass)->Create(this));
}

TkvGridHeaderViewInfo::~TkvGridHeaderViewInfo() = default;

int TkvGridHeaderViewInfo::GetItemCount() { return TableView()->VisibleColumnCount(); }

int TkvGridHeaderViewInfo::IndexOfColumn(TkvGridColumn* AColumn) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemColumn(i) == AColumn) return i;
  return -1;
}

bool TkvGridHeaderViewInfo::GetColumnRealWidth(TkvGridColumn* AColumn, int& AWidth) {
  const int index = IndexOfColumn(AColumn);
  if (index < 0 || IsRectEmpty(Bounds())) return false;
  // Its own share of the row: the bounds reach over the neighbour's border,
  // which stored would widen the column at every sizing.
  const int width = GetItem(index)->CalculateWidth();
  if (width <= 0) return false;
  AWidth = width;
  return true;
}

bool TkvGridHeaderViewInfo::GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) {
  const int index = IndexOfColumn(AColumn);
  if (index < 0) return false;
  AWidth = GetItem(index)->GetBestFitWidth();
  return true;
}

TkvGridColumn* TkvGridHeaderViewInfo::GetItemColumn(int AIndex) { return TableView()->VisibleColumns(AIndex); }

bool TkvGridHeaderViewInfo::IsAutoHeight() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return (!owner || owner->SupportsDataRowHeight()) && TableOptionsView()->ItemCaptionAutoHeight();
}

bool TkvGridHeaderViewInfo::UsesColumnAutoWidth() { return TableOptionsView()->ColumnAutoWidth(); }

int TkvGridHeaderViewInfo::CalculateItemHeight() {
  if (UsesHeaderHeight() && TableOptionsView()->HeaderHeight() != 0) return TableOptionsView()->HeaderHeight();
  int height = 0;
  for (int i = 0; i < GetItemCount(); ++i) height = std::max(height, GetItem(i)->CalculateHeight());
  return height > 0 ? height : TkvGridColumnContainerViewInfo::CalculateItemHeight();
}

TkvHeaderNeighbours TkvGridHeaderViewInfo::GetColumnNeighbors(TkvGridColumn* AColumn) {
  TkvHeaderNeighbours neighbours;
  if (!AColumn->IsMostLeft()) neighbours.Include(bLeft);
  if (!AColumn->IsMostRight()) neighbours.Include(bRight);
  return neighbours;
}

bool TkvGridHeaderViewInfo::GetItemMultiLinePainting(TkvGridColumnHeaderViewInfo*) {
  return IsAutoHeight() || (UsesHeaderHeight() && TableOptionsView()->HeaderHeight() != 0);
}

void TkvGridHeaderViewInfo::GetZonesArea(TRect& R) {
  TkvGridColumnContainerViewInfo::GetZonesArea(R);
  R.Top -= 15;
  R.Bottom += 15;
}

int TkvGridHeaderViewInfo::CalculateHeight() { return fSpecific->GetHeight(); }

int TkvGridHeaderViewInfo::CalculateWidth() {
  IkvGridTablePartsOwner* owner = PartsOwner();
  return owner ? owner->GetDataWidth() : GetItemsWidth();
}

int TkvGridHeaderViewInfo::GetItemsWidth() {
  int width = 0;
  for (int i = 0; i < GetItemCount(); ++i) width += GetItem(i)->CalculateWidth();
  return width;
}

void TkvGridHeaderViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TkvGridTableViewStyles::IndexHeader, nullptr, nullptr, AParams);
}

bool TkvGridHeaderViewInfo::GetVisible() { return TableOptionsView()->Header(); }

TBitmap* TkvGridHeaderViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TkvGridTableBackgroundBitmaps::IndexHeader);
}

void TkvGridHeaderViewInfo::CalculateColumnAutoWidths() {
  const int count = GetItemCount();
  TkvAutoWidthObject autoWidth(count);
  for (int i = 0; i < count; ++i) {
    TkvGridColumnHeaderViewInfo* item = GetItem(i);
    TkvAutoWidthItem* entry = autoWidth.NewItem();
    entry->MinWidth = item->GetMinWidth();
    entry->Width = GetColumnWidth(item->Column());
    entry->Fixed = item->Column()->IsWidthForced();
  }
  autoWidth.SetAvailableSpace(GridViewInfo()->GetContentWidth());
  autoWidth.Calculate();
  for (int i = 0; i < count; ++i) GetItem(i)->SetWidth(autoWidth.GetItem(i)->AutoWidth);
}

void TkvGridHeaderViewInfo::CalculateItems() {
  TRect area;
  GetItemsAreaBounds(area);
  int left = area.Left;
  for (int i = 0; i < GetItemCount(); ++i) {
    TkvGridColumnHeaderViewInfo* item = GetItem(i);
    const int width = item->CalculateWidth();
    item->Calculate(left, area.Top, width, ItemHeight());
    left += width;
  }
}

// The automatic widths come first: the header is as wide as its items.
void TkvGridHeaderViewInfo::CalculateVisible() {
  if (UsesColumnAutoWidth()) CalculateColumnAutoWidths();
  TkvGridColumnContainerViewInfo::CalculateVisible();
  CalculateItems();
}

void TkvGridHeaderViewInfo::CalculateInvisible() {
  // The rows need the column widths even when the header is hidden.
  if (UsesColumnAutoWidth()) CalculateColumnAutoWidths();
  TRect r;
  GetPartBounds(r);
  CalculateInRect(TRect(r.Left, r.Top, r.Right, r.Top));
  CalculateItems();
  TkvGridColumnContainerViewInfo::CalculateInvisible();
}

void TkvGridHeaderViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvGridColumnContainerViewInfo::Offset(ADeltaX, ADeltaY);
  for (int i = 0; i < GetItemCount(); ++i) {
    TkvGridColumnHeaderViewInfo* item = GetItem(i);
    item->CalculateVisibility(item->Bounds().Left, item->Bounds().Width());
  }
}

// ---------------------------------------------------------------------------
// The group-by box
// ---------------------------------------------------------------------------

int TkvGridGroupByBoxViewInfo::GetItemCount() { return TableView()->GroupedColumnCount(); }

TkvGridColumn* TkvGridGroupByBoxViewInfo::GetItemColumn(int AIndex) { return TableView()->GroupedColumns(AIndex); }

TkvGridColumnHeaderViewInfoClass TkvGridGroupByBoxViewInfo::GetItemClass() {
  return TkvGridGroupByBoxColumnHeaderViewInfo::StaticClass();
}

int TkvGridGroupByBoxViewInfo::CalculateItemHeight() {
  int height = 0;
  for (int i = 0; i < GetItemCount(); ++i)
    height = std::max(height, GetItem(i)->TkvGridColumnHeaderViewInfo::CalculateHeight());
  return height > 0 ? height : TkvGridColumnContainerViewInfo::CalculateItemHeight();
}

int TkvGridGroupByBoxViewInfo::CalculateHeight() {
  const int count = GetItemCount();
  if (count == 0) {
    EnsureParams();
    return GridViewInfo()->GetFontHeight(Params().Font) + 4 + 2 + 16;
  }
  const int itemHeight = ItemHeight();
  return itemHeight / 2 * (count + 1) + itemHeight % 2 + 16;
}

void TkvGridGroupByBoxViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TkvGridTableViewStyles::IndexGroupByBox, nullptr, nullptr, AParams);
}

bool TkvGridGroupByBoxViewInfo::GetVisible() { return TableOptionsView()->GroupByBox(); }

TBitmap* TkvGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TkvGridTableBackgroundBitmaps::IndexGroupByBox);
}

void TkvGridGroupByBoxViewInfo::GetText(String& AText) {
  if (GetItemCount() == 0)
    AText = LocalizeDefaultText(DefaultText);
  else
    AText.clear();
}

void TkvGridGroupByBoxViewInfo::GetTextBounds(TRect& R) {
  R = Bounds();
  R.Left += 6;
}

void TkvGridGroupByBoxViewInfo::GetConnectorBounds(int AIndex, TRect& AVertPiece, TRect& AHorzPiece) {
  const TRect& r = GetItem(AIndex)->Bounds();
  AVertPiece = TRect(r.Right - 8, r.Bottom, r.Right - 7, r.Bottom + 4);
  AHorzPiece = TRect(r.Right - 8, r.Bottom + 3, r.Right + 4, r.Bottom + 4);
}

void TkvGridGroupByBoxViewInfo::CalculateVisible() {
  TkvGridColumnContainerViewInfo::CalculateVisible();
  int left = Bounds().Left + 6;
  int top = Bounds().Top + 8;
  for (int i = 0; i < GetItemCount(); ++i) {
    TkvGridColumnHeaderViewInfo* item = GetItem(i);
    const int width = item->CalculateWidth();
    item->Calculate(left, top, width, ItemHeight());
    left += width + 4;
    top += ItemHeight() / 2;
  }
}
