// The filter box of a table-like view: its layout between its buttons, the
// text as a link to the filter history, the buttons' clicks and the
// painters (unit kvGridCustomTableView).
#include <algorithm>

#include "grid/kvGridCustomTableView.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridFilterViewInfo)
IMPLEMENT_CLASS(TkvGridFilterButtonsViewInfo)
IMPLEMENT_CLASS(TkvCustomGridFilterButtonViewInfo)
IMPLEMENT_CLASS(TkvGridFilterCloseButtonViewInfo)
IMPLEMENT_CLASS(TkvGridFilterActivateButtonViewInfo)
IMPLEMENT_CLASS(TkvGridFilterDropDownButtonViewInfo)
IMPLEMENT_CLASS(TkvGridFilterCustomizeButtonViewInfo)
IMPLEMENT_CLASS(TkvGridFilterPainter)
IMPLEMENT_CLASS(TkvCustomGridFilterButtonPainter)
IMPLEMENT_CLASS(TkvGridFilterCloseButtonPainter)
IMPLEMENT_CLASS(TkvGridFilterActivateButtonPainter)
IMPLEMENT_CLASS(TkvGridFilterDropDownButtonPainter)
IMPLEMENT_CLASS(TkvGridFilterCustomizeButtonPainter)

const char* const TkvGridFilterViewInfo::EmptyText = "<Filter is Empty>";
const char* const TkvGridFilterCustomizeButtonViewInfo::Caption = "Customize...";

namespace {

// The room a button keeps from its neighbours and the strip's edges.
constexpr int kButtonOffset = 4;
// How far after a short text the drop-down button stands.
constexpr int kDropDownTextOffset = 9;

}  // namespace

// ---------------------------------------------------------------------------
// The filter box
// ---------------------------------------------------------------------------

TkvGridFilterViewInfo::TkvGridFilterViewInfo(TkvCustomGridTableViewInfo* AViewInfo)
    : TkvCustomGridPartViewInfo(AViewInfo) {}

TkvGridFilterViewInfo::~TkvGridFilterViewInfo() {
  // Normal before the buttons go: a pressed text presses the drop-down button.
  ReleaseBeforeDestruction();
  fButtonsViewInfo.reset();
}

TkvCustomGridTableView* TkvGridFilterViewInfo::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

TkvGridFilterButtonsViewInfo* TkvGridFilterViewInfo::ButtonsViewInfo() {
  if (!fButtonsViewInfo) fButtonsViewInfo.reset(GetButtonsViewInfoClass()->Create(this));
  return fButtonsViewInfo.get();
}

TkvGridFilterButtonsViewInfoClass TkvGridFilterViewInfo::GetButtonsViewInfoClass() const {
  return TkvGridFilterButtonsViewInfo::StaticClass();
}

// The view makes its first view info in its constructor, before its filter
// box options exist and before it is a table view at all: it is asked as a
// table view only once it stands.
TkvGridFilterBox* TkvGridFilterViewInfo::Options() const {
  return GridView()->Constructed() ? TableView()->FilterBox() : nullptr;
}

TkvDataFilterCriteria* TkvGridFilterViewInfo::GetFilter() const { return TableView()->DataController()->Filter(); }

TkvCustomGridTableFiltering* TkvGridFilterViewInfo::GetFiltering() const { return TableView()->Filtering(); }

int TkvGridFilterViewInfo::CalculateHeight() {
  return std::max(TextHeightWithOffset() + 6, ButtonsViewInfo()->GetHeight());
}

int TkvGridFilterViewInfo::CalculateWidth() { return GridViewInfo()->GetContentWidth(); }

TkvGridPartAlignment TkvGridFilterViewInfo::GetPartAlignment() {
  TkvGridFilterBox* options = Options();
  return options && options->Position() == fpTop ? gpaTop : gpaBottom;
}

TBitmap* TkvGridFilterViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TkvCustomGridTableBackgroundBitmaps::IndexFilterBox);
}

bool TkvGridFilterViewInfo::GetHotTrack() { return GetFiltering()->HasVisibleMRUItems(); }

TkvCustomGridCellPainterClass TkvGridFilterViewInfo::GetPainterClass() { return TkvGridFilterPainter::StaticClass(); }

void TkvGridFilterViewInfo::GetText(String& AText) {
  GetFilter()->GetFilterText(AText);
  if (AText.empty()) AText = LocalizeDefaultText(EmptyText);
}

void TkvGridFilterViewInfo::GetTextBounds(TRect& R) {
  TkvCustomGridPartViewInfo::GetTextBounds(R);
  R.Left += ButtonsViewInfo()->GetLeftWidth();
  R.Right -= ButtonsViewInfo()->GetRightWidth();
  InflateRect(R, -3, -3);
}

void TkvGridFilterViewInfo::GetViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TkvCustomGridTableViewStyles::IndexFilterBox, nullptr, nullptr, AParams);
}

bool TkvGridFilterViewInfo::GetVisible() {
  TkvGridFilterBox* options = Options();
  if (!options) return false;
  switch (options->Visible()) {
    case fvAlways: return true;
    case fvNonEmpty: return !GetFilter()->IsEmpty();
    case fvNever: return false;
  }
  return false;
}

bool TkvGridFilterViewInfo::PointInText(const TPoint& P) {
  TRect text;
  GetAlignedTextRect(text);
  return text.Contains(P);
}

bool TkvGridFilterViewInfo::IsOwnHitTest(TkvCustomGridHitTest* AHitTest) {
  return TkvCustomGridPartViewInfo::IsOwnHitTest(AHitTest) && PointInText(AHitTest->HitTestPos);
}

// The mouse leaves the link when it leaves the text, not the strip.
bool TkvGridFilterViewInfo::PointInTrackedArea(const TPoint& P) { return PointInText(P); }

void TkvGridFilterViewInfo::StateChanged(TkvGridCellState APrevState) {
  if (!IsDestroying()) {
    TRect text;
    GetAlignedTextRect(text);
    if (TkvControl* control = GetControl()) control->InvalidateRect(text, false);
  }
  TkvCustomGridPartViewInfo::StateChanged(APrevState);
  if (State() == gcsPressed)
    if (TkvGridFilterDropDownButtonViewInfo* button = ButtonsViewInfo()->DropDownButton()) button->SetState(gcsPressed);
}

void TkvGridFilterViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TkvCustomGridPartViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  TRect r;
  GetButtonsBounds(r);
  ButtonsViewInfo()->Calculate(r);
}

TkvCustomGridHitTest* TkvGridFilterViewInfo::GetHitTest(const TPoint& P) {
  if (TkvCustomGridHitTest* hitTest = ButtonsViewInfo()->GetHitTest(P)) return hitTest;
  return TkvCustomGridPartViewInfo::GetHitTest(P);
}

// ---------------------------------------------------------------------------
// The buttons
// ---------------------------------------------------------------------------

TkvGridFilterButtonsViewInfo* TkvGridFilterButtonsViewInfoMeta::Create(TkvGridFilterViewInfo* AFilterViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  std::unique_ptr<TkvGridFilterButtonsViewInfo> buttons(fCreate(AFilterViewInfo));
  buttons->CreateItems();
  return buttons.release();
}

TkvGridFilterButtonsViewInfo::TkvGridFilterButtonsViewInfo(TkvGridFilterViewInfo* AFilterViewInfo)
    : fFilterViewInfo(AFilterViewInfo) {}

TkvGridFilterButtonsViewInfo::~TkvGridFilterButtonsViewInfo() { DestroyItems(); }

void TkvGridFilterButtonsViewInfo::CreateItems() {
  fItems.push_back(new TkvGridFilterCloseButtonViewInfo(this));
  fItems.push_back(new TkvGridFilterActivateButtonViewInfo(this));
  fItems.push_back(new TkvGridFilterCustomizeButtonViewInfo(this));
  fDropDownButton = new TkvGridFilterDropDownButtonViewInfo(this);
  fItems.push_back(fDropDownButton);
}

void TkvGridFilterButtonsViewInfo::DestroyItems() {
  // The drop-down button goes first: its leaving touches the filter box's state.
  std::vector<TkvCustomGridFilterButtonViewInfo*> items;
  items.swap(fItems);
  fDropDownButton = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

int TkvGridFilterButtonsViewInfo::GetHeight() {
  int height = -1;
  for (TkvCustomGridFilterButtonViewInfo* button : fItems)
    if (button->GetVisible()) height = std::max(height, button->CalculateHeight());
  return height < 0 ? 0 : height + 2 * kButtonOffset;
}

int TkvGridFilterButtonsViewInfo::SideWidth(bool ARight) {
  int width = 0;
  bool any = false;
  for (TkvCustomGridFilterButtonViewInfo* button : fItems)
    if (button->IsRightAligned() == ARight && button->GetVisible()) {
      width += button->CalculateWidth() + kButtonOffset;
      any = true;
    }
  return any ? width + kButtonOffset : 0;
}

int TkvGridFilterButtonsViewInfo::GetLeftWidth() { return SideWidth(false); }
int TkvGridFilterButtonsViewInfo::GetRightWidth() { return SideWidth(true); }

void TkvGridFilterButtonsViewInfo::Calculate(const TRect& R) {
  int left = R.Left + kButtonOffset, right = R.Right - kButtonOffset;
  for (TkvCustomGridFilterButtonViewInfo* button : fItems) {
    if (!button->GetVisible()) continue;
    const bool atRight = button->IsRightAligned();
    const int x = atRight ? right - button->CalculateWidth() : left;
    const int y = MulDiv(R.Top + R.Bottom - button->CalculateHeight(), 1, 2);
    button->Calculate(x, y, -1, -1);
    if (atRight)
      right = button->Bounds().Left - kButtonOffset;
    else
      left = button->Bounds().Right + kButtonOffset;
  }
}

TkvCustomGridHitTest* TkvGridFilterButtonsViewInfo::GetHitTest(const TPoint& P) {
  for (TkvCustomGridFilterButtonViewInfo* button : fItems)
    if (TkvCustomGridHitTest* hitTest = button->GetHitTest(P)) return hitTest;
  return nullptr;
}

TkvCustomGridFilterButtonViewInfo::TkvCustomGridFilterButtonViewInfo(TkvGridFilterButtonsViewInfo* AButtonsViewInfo)
    : TkvCustomGridViewCellViewInfo(AButtonsViewInfo->FilterViewInfo()->GridViewInfo()),
      fButtonsViewInfo(AButtonsViewInfo) {}

TkvCustomGridFilterButtonViewInfo::~TkvCustomGridFilterButtonViewInfo() { ReleaseBeforeDestruction(); }

bool TkvCustomGridFilterButtonViewInfo::GetVisible() { return !FilterViewInfo()->GetFilter()->IsEmpty(); }

TkvLookAndFeelPainterClass TkvCustomGridFilterButtonViewInfo::LookAndFeelPainter() const {
  return GridView()->GetLookAndFeelPainter();
}

int TkvGridFilterCloseButtonViewInfo::CalculateHeight() { return LookAndFeelPainter()->FilterCloseButtonSize().cy; }
int TkvGridFilterCloseButtonViewInfo::CalculateWidth() { return LookAndFeelPainter()->FilterCloseButtonSize().cx; }
void TkvGridFilterCloseButtonViewInfo::Click() {
  TkvCustomGridFilterButtonViewInfo::Click();
  FilterViewInfo()->GetFilter()->Clear();
}
TkvCustomGridCellPainterClass TkvGridFilterCloseButtonViewInfo::GetPainterClass() {
  return TkvGridFilterCloseButtonPainter::StaticClass();
}

int TkvGridFilterActivateButtonViewInfo::CalculateHeight() {
  return LookAndFeelPainter()->FilterActivateButtonSize().cy;
}
int TkvGridFilterActivateButtonViewInfo::CalculateWidth() {
  return LookAndFeelPainter()->FilterActivateButtonSize().cx;
}
void TkvGridFilterActivateButtonViewInfo::Click() {
  TkvCustomGridFilterButtonViewInfo::Click();
  TkvDataFilterCriteria* filter = FilterViewInfo()->GetFilter();
  filter->SetActive(!filter->Active());
}
TkvCustomGridCellPainterClass TkvGridFilterActivateButtonViewInfo::GetPainterClass() {
  return TkvGridFilterActivateButtonPainter::StaticClass();
}

// The drop-down button takes the close button's size.
int TkvGridFilterDropDownButtonViewInfo::CalculateHeight() { return LookAndFeelPainter()->FilterCloseButtonSize().cy; }
int TkvGridFilterDropDownButtonViewInfo::CalculateWidth() { return LookAndFeelPainter()->FilterCloseButtonSize().cx; }

void TkvGridFilterDropDownButtonViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TRect text;
  FilterViewInfo()->GetAlignedTextRect(text);
  TkvCustomGridFilterButtonViewInfo::Calculate(std::min(ALeftBound, text.Right + kDropDownTextOffset), ATopBound,
                                               AWidth, AHeight);
}

// Leaving the pressed state (the history closed) releases the text too.
void TkvGridFilterDropDownButtonViewInfo::BeforeStateChanging() {
  TkvCustomGridFilterButtonViewInfo::BeforeStateChanging();
  if (State() == gcsPressed) FilterViewInfo()->SetState(gcsNormal);
}

TkvCustomGridCellPainterClass TkvGridFilterDropDownButtonViewInfo::GetPainterClass() {
  return TkvGridFilterDropDownButtonPainter::StaticClass();
}

TkvCustomGridPopup* TkvGridFilterDropDownButtonViewInfo::GetPopup() {
  TkvCustomGridTableController* controller = FilterViewInfo()->TableView()->TableController();
  return controller ? controller->GetFilterMRUItemsPopup() : nullptr;
}

bool TkvGridFilterDropDownButtonViewInfo::HandsOverPopup() {
  TkvCustomGridTableController* controller = FilterViewInfo()->TableView()->TableController();
  return controller && controller->HasFilterMRUItemsPopup();
}

// The popup's frame and the room before its entries' texts lie left of the
// filter's text, so that the entries start exactly under it.
void TkvGridFilterDropDownButtonViewInfo::GetOwnerBounds(TRect& R) {
  R = Bounds();
  TRect text;
  FilterViewInfo()->GetTextBounds(text);
  R.Left = text.Left;
  if (auto* popup = dynamic_cast<TkvGridFilterMRUItemsPopup*>(GetPopup()))
    R.Left -= popup->GetBorderWidth(psLeft) + popup->GetTextOffset();
}

bool TkvGridFilterDropDownButtonViewInfo::GetVisible() { return FilterViewInfo()->GetFiltering()->HasVisibleMRUItems(); }

int TkvGridFilterCustomizeButtonViewInfo::GetBorderWidth(TkvBorder) {
  return LookAndFeelPainter()->ButtonBorderWidth(kvbsNormal);
}

// Measured once for the look: the filter box asks for the width while it
// paints its text, and measuring would set the button's font on the canvas.
int TkvGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  if (fHeight < 0) {
    EnsureParams();
    fHeight = GetBorderWidth(bTop) + GetBorderWidth(bBottom) + TextHeightWithOffset() +
              2 * LookAndFeelPainter()->ButtonTextOffset();
  }
  return fHeight;
}

int TkvGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  if (fWidth < 0) {
    EnsureParams();
    fWidth = GetBorderWidth(bLeft) + GetBorderWidth(bRight) + TextWidthWithOffset() +
             2 * LookAndFeelPainter()->ButtonTextOffset();
  }
  return fWidth;
}

void TkvGridFilterCustomizeButtonViewInfo::ResetParams() {
  TkvCustomGridFilterButtonViewInfo::ResetParams();
  fWidth = fHeight = -1;
}

void TkvGridFilterCustomizeButtonViewInfo::Click() {
  TkvCustomGridFilterButtonViewInfo::Click();
  FilterViewInfo()->GetFiltering()->RunCustomizeDialog(nullptr);
}

TkvCustomGridCellPainterClass TkvGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return TkvGridFilterCustomizeButtonPainter::StaticClass();
}

void TkvGridFilterCustomizeButtonViewInfo::GetText(String& AText) { AText = LocalizeDefaultText(Caption); }

void TkvGridFilterCustomizeButtonViewInfo::GetViewParams(TkvViewParams& AParams) {
  TkvViewParams box;
  FilterViewInfo()->GetViewParams(box);
  AParams.Font = box.Font;
  AParams.Color = clDefault;
  AParams.TextColor = clDefault;
}

bool TkvGridFilterCustomizeButtonViewInfo::GetVisible() { return FilterViewInfo()->TableView()->FilterBox()->CustomizeDialog(); }

// ---------------------------------------------------------------------------
// The filter box's place in the view info and in the view's paint
// ---------------------------------------------------------------------------

TkvGridFilterViewInfo* TkvCustomGridTableViewInfo::FilterViewInfo() const {
  return dynamic_cast<TkvGridFilterViewInfo*>(fFilterViewInfo.get());
}

TkvCustomGridPartViewInfoClass TkvCustomGridTableViewInfo::GetFilterViewInfoClass() const {
  return TkvGridFilterViewInfo::StaticClass();
}

void TkvCustomGridTablePainter::DrawFilterBox() {
  TkvCustomGridPartViewInfo* box = TableViewInfo()->FilterPart();
  if (!box || !box->Calculated() || !box->GetVisible()) return;
  box->Paint(Canvas());
  ExcludeFromBackground(box->Bounds());
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

void TkvGridFilterPainter::PaintCell() {
  TkvCustomGridCellPainter::PaintCell();
  DrawButtons();
}

void TkvGridFilterPainter::BeforeDrawText() {
  TkvCustomGridCellPainter::BeforeDrawText();
  const TkvGridCellState state = ViewInfo()->State();
  TFont* font = Canvas()->GetFont();
  fUnderlineAdded = (state == gcsHot || state == gcsPressed) && !font->Style().Contains(fsUnderline);
  if (fUnderlineAdded) font->SetStyle(font->Style() + TFontStyles{fsUnderline});
}

void TkvGridFilterPainter::AfterDrawText() {
  if (fUnderlineAdded) {
    TFont* font = Canvas()->GetFont();
    font->SetStyle(font->Style() - TFontStyles{fsUnderline});
    fUnderlineAdded = false;
  }
  TkvCustomGridCellPainter::AfterDrawText();
}

void TkvGridFilterPainter::DrawButtons() {
  TkvGridFilterButtonsViewInfo* buttons = static_cast<TkvGridFilterViewInfo*>(ViewInfo())->ButtonsViewInfo();
  for (int i = 0; i < buttons->Count(); ++i) buttons->Items(i)->Paint(Canvas());
}

TkvLookAndFeelPainterClass TkvCustomGridFilterButtonPainter::LookAndFeelPainter() const {
  return static_cast<TkvCustomGridViewCellViewInfo*>(ViewInfo())->GridView()->GetLookAndFeelPainter();
}

void TkvGridFilterCloseButtonPainter::DrawContent() {
  LookAndFeelPainter()->PaintFilterCloseButton(Canvas(), ViewInfo()->Bounds(), ViewInfo()->GetButtonState());
}

void TkvGridFilterActivateButtonPainter::DrawContent() {
  auto* button = static_cast<TkvGridFilterActivateButtonViewInfo*>(ViewInfo());
  LookAndFeelPainter()->PaintFilterActivateButton(Canvas(), button->Bounds(), button->GetButtonState(),
                                                  button->FilterViewInfo()->GetFilter()->Active());
}

void TkvGridFilterDropDownButtonPainter::DrawContent() {
  LookAndFeelPainter()->PaintFilterDropDownButton(Canvas(), ViewInfo()->Bounds(), ViewInfo()->GetButtonState(),
                                                  false);
}

void TkvGridFilterCustomizeButtonPainter::PaintCell() {
  TkvCustomGridCellViewInfo* button = ViewInfo();
  Canvas()->SetFont(button->Params().Font);
  LookAndFeelPainter()->PaintButton(Canvas(), button->Bounds(), button->Text(), button->GetButtonState(), true,
                                    clDefault, clDefault);
}
