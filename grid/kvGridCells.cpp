// The cell view info base and the view cell: look, geometry, text
// measuring, mouse states, hit test, popups and hints.
#include <algorithm>
#include <memory>

#include "grid/kvGrid.h"
#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Controls.h"

IMPLEMENT_CLASS(TkvCustomGridCellViewInfo)
IMPLEMENT_CLASS(TkvCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TkvGridDesignSelectorViewInfo)

namespace {

// What a text is measured in: as wide and high as a text can be.
const TRect kMeasureBounds(0, 0, 1073741823, 1073741823);

void ShrinkRect(TRect& R, int ADelta) { InflateRect(R, -ADelta, -ADelta); }

}  // namespace

// ---------------------------------------------------------------------------
// The cell view info base
// ---------------------------------------------------------------------------

TkvCustomGridCellPainter* TkvCustomGridCellPainterMeta::Create(TkvCanvas* ACanvas,
                                                               TkvCustomGridCellViewInfo* AViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ACanvas, AViewInfo);
}

TkvCustomGridCellViewInfo::TkvCustomGridCellViewInfo() = default;

TkvCustomGridCellViewInfo::~TkvCustomGridCellViewInfo() {
  fDestroying = true;
  SetHitTest(nullptr);
  EndMouseTracking(this);
  // A kind that skipped the release still leaves no popup pointing at it.
  if (TkvCustomGridPopup* popup = fOwnedPopup.Get()) popup->ReleaseOwner(this, fClosesOwnedPopup);
}

void TkvCustomGridCellViewInfo::ReleaseBeforeDestruction() {
  if (fReleased) return;
  fReleased = true;
  fDestroying = true;
  SetHitTest(nullptr);
  // No popup keeps telling a freed cell; one handed over stays open.
  if (TkvCustomGridPopup* popup = fOwnedPopup.Get()) popup->ReleaseOwner(this, fClosesOwnedPopup);
  fOwnedPopup.Reset();
  SetMouseCapture(false);
  SetState(gcsNormal);
}

// A cell that keeps its popup across a recalculation takes over the one its
// predecessor left open.
void TkvCustomGridCellViewInfo::TakeOverPopupOfPredecessor() {
  if (ClosePopupWhenNilOwner() || !HandsOverPopup()) return;
  TkvCustomGridPopup* popup = GetPopup();
  if (!popup || !popup->Visible() || !PopupHasNoOwner()) return;
  OwnPopup(popup);
  SetState(gcsPressed);
}

void TkvCustomGridCellViewInfo::OwnPopup(TkvCustomGridPopup* APopup) {
  fOwnedPopup = APopup;
  fClosesOwnedPopup = !HandsOverPopup() || ClosePopupWhenNilOwner();
  APopup->SetPopupOwner(this);
}

void TkvCustomGridCellViewInfo::MouseLeave() {
  if (HasMouseCapture()) return;
  if (fState == gcsHot || (fState == gcsPressed && !HasPopup())) SetState(gcsNormal);
}

void TkvCustomGridCellViewInfo::AfterCalculateBounds(TRect&) { ResetCachedBounds(); }

void TkvCustomGridCellViewInfo::AssignParamsFromCanvas(TkvCanvas* ACanvas) {
  TkvViewParams params = fParams;
  ACanvas->SaveState(params);
  fParams.Color = params.Color;
  fParams.Font = params.Font;
  fParams.TextColor = params.TextColor;
}

void TkvCustomGridCellViewInfo::ApplyParamsToCanvas(TkvCanvas* ACanvas) { ACanvas->RestoreState(fParams); }

void TkvCustomGridCellViewInfo::CalculateContentBounds(TRect& R) {
  R = fBounds;
  R.Left += GetActualBorderWidth(bLeft);
  R.Top += GetActualBorderWidth(bTop);
  R.Right -= GetActualBorderWidth(bRight);
  R.Bottom -= GetActualBorderWidth(bBottom);
}

void TkvCustomGridCellViewInfo::CalculateParams() {
  fAlignmentHorz = GetAlignmentHorz();
  fAlignmentVert = GetAlignmentVert();
  GetViewParams(fParams);
  fBorders = GetBorders();
  GetText(fText);
  fMultiLine = GetMultiLine();
  fMultiLinePainting = GetMultiLinePainting();
  SetWidth(CalculateWidth());
}

void TkvCustomGridCellViewInfo::DoInvalidate() {
  if (TkvControl* control = GetControl()) control->InvalidateRect(fBounds, false);
}

bool TkvCustomGridCellViewInfo::CustomDraw(TkvCanvas* ACanvas) {
  if (!HasCustomDraw()) return false;
  ApplyParamsToCanvas(ACanvas);
  const bool done = DoCustomDraw(ACanvas);
  if (!done) AssignParamsFromCanvas(ACanvas);
  return done;
}

bool TkvCustomGridCellViewInfo::CustomDrawBackground(TkvCanvas* ACanvas) {
  if (!HasCustomDrawBackground()) return false;
  ApplyParamsToCanvas(ACanvas);
  const bool done = DoCustomDrawBackground(ACanvas);
  if (!done) AssignParamsFromCanvas(ACanvas);
  return done;
}

void TkvCustomGridCellViewInfo::GetBorderBounds(TkvBorder ABorder, TRect& R) {
  GetContentBounds(R);
  switch (ABorder) {
    case bLeft:
      R.Right = R.Left;
      R.Left -= GetActualBorderWidth(bLeft);
      break;
    case bTop:
      R.Bottom = R.Top;
      R.Top -= GetActualBorderWidth(bTop);
      break;
    case bRight:
      R.Left = R.Right;
      R.Right += GetActualBorderWidth(bRight);
      break;
    case bBottom:
      R.Top = R.Bottom;
      R.Bottom += GetActualBorderWidth(bBottom);
      break;
  }
  if (ABorder == bLeft || ABorder == bRight) {
    if (fBorders.Contains(bTop)) R.Top -= GetActualBorderWidth(bTop);
    if (fBorders.Contains(bBottom)) R.Bottom += GetActualBorderWidth(bBottom);
  }
}

int TkvCustomGridCellViewInfo::GetCellHeight(int ATextHeight, TkvLookAndFeelPainterClass) {
  CellHeightPadding(ATextHeight);
  return ATextHeight;
}

int TkvCustomGridCellViewInfo::GetTextAreaHeight() {
  TRect r;
  GetTextAreaBounds(r);
  return r.Height();
}

int TkvCustomGridCellViewInfo::GetTextAreaWidth() {
  TRect r;
  GetTextAreaBounds(r);
  return r.Width();
}

TkvControl* TkvCustomGridCellViewInfo::GetControl() {
  TkvCanvas* canvas = GetCanvas();
  auto* controlCanvas = canvas ? dynamic_cast<TControlCanvas*>(canvas->Canvas()) : nullptr;
  return controlCanvas ? dynamic_cast<TkvControl*>(controlCanvas->Control()) : nullptr;
}

void TkvCustomGridCellViewInfo::GetFocusRect(TRect& R) {
  R = fBounds;
  ShrinkRect(R, 1);
}

bool TkvCustomGridCellViewInfo::HasMouseCapture() {
  TkvControl* control = GetControl();
  return control && control->MouseCaptureObject() == this;
}

TkvCustomGridCellPainterClass TkvCustomGridCellViewInfo::GetPainterClass() {
  return TkvCustomGridCellPainter::StaticClass();
}

void TkvCustomGridCellViewInfo::GetTextBounds(TRect& R) {
  GetTextAreaBounds(R);
  ShrinkRect(R, 2);
}

Cardinal TkvCustomGridCellViewInfo::GetTextAttributes(bool AForPainting) {
  Cardinal flags = 0;
  switch (fAlignmentHorz) {
    case taLeftJustify:
      flags += kvtLeft;
      break;
    case taRightJustify:
      flags += kvtRight;
      break;
    case taCenter:
      flags += kvtHCenter;
      break;
  }
  switch (fAlignmentVert) {
    case vaTop:
      flags += kvtTop;
      break;
    case vaBottom:
      flags += kvtBottom;
      break;
    case vaCenter:
      flags += kvtVCenter;
      break;
  }
  const bool wrap = AForPainting ? fMultiLinePainting : fMultiLine;
  flags += wrap ? kvtWordBreak : kvtSingleLine;
  if (GetShowEndEllipsis()) flags += kvtEndEllipsis;
  return flags;
}

int TkvCustomGridCellViewInfo::GetTextCellHeight(TkvCustomGridViewInfo* AGridViewInfo,
                                                 TkvLookAndFeelPainterClass ALookAndFeelPainter) {
  EnsureParams();
  const int textHeight = fMultiLine ? TextHeight() : AGridViewInfo->GetFontHeight(fParams.Font);
  return GetCellHeight(textHeight, ALookAndFeelPainter);
}

bool TkvCustomGridCellViewInfo::IsOwnHitTest(TkvCustomGridHitTest* AHitTest) {
  return AHitTest && GetHitTestClass() && AHitTest->InheritsFrom(GetHitTestClass());
}

void TkvCustomGridCellViewInfo::Offset(int ADeltaX, int ADeltaY) {
  OffsetRect(fBounds, ADeltaX, ADeltaY);
  if (!fContentBounds.IsEmpty()) OffsetRect(fContentBounds, ADeltaX, ADeltaY);
  if (!fTextAreaBounds.IsEmpty()) OffsetRect(fTextAreaBounds, ADeltaX, ADeltaY);
}

void TkvCustomGridCellViewInfo::SetMouseCapture(bool AValue) {
  TkvControl* control = GetControl();
  if (!control || AValue == HasMouseCapture()) return;
  control->SetMouseCaptureObject(AValue ? this : nullptr);
}

void TkvCustomGridCellViewInfo::StateChanged(TkvGridCellState) {
  if (!fDestroying && InvalidateOnStateChange()) Invalidate();
  if (fState == gcsNormal) {
    EndMouseTracking(this);
  } else if (fState == gcsHot) {
    if (TkvControl* control = GetControl()) BeginMouseTracking(control, fBounds, this);
  }
  if (fState == gcsPressed) {
    if (CaptureMouseOnPress()) SetMouseCapture(true);
    if (GetPopup()) ShowPopup();
  }
}

void TkvCustomGridCellViewInfo::ShowPopup() {
  TkvCustomGridPopup* popup = GetPopup();
  if (!popup || popup->Visible()) return;
  OwnPopup(popup);
  TWeakRef<TkvCustomGridCellViewInfo> alive(this);
  TWeakRef<TkvCustomGridPopup> opening(popup);
  try {
    popup->Popup();
  } catch (...) {
    // A popup that could not open leaves the cell as it was before the
    // press: owning nothing and not pressed, so that the next press tries again.
    if (alive && opening && !opening->Visible()) {
      opening->ReleaseOwner(this, false);
      fOwnedPopup.Reset();
      SetState(gcsNormal);
    }
    throw;
  }
}

bool TkvCustomGridCellViewInfo::PopupHasNoOwner() {
  TkvCustomGridPopup* popup = GetPopup();
  return popup && !popup->PopupOwner();
}

void TkvCustomGridCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  EnsureParams();
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  fBounds = TRect(ALeftBound, ATopBound, ALeftBound + AWidth, ATopBound + AHeight);
  AfterCalculateBounds(fBounds);
  if (!fCalculated) {
    fCalculated = true;
    TakeOverPopupOfPredecessor();
  }
}

void TkvCustomGridCellViewInfo::CalculateInRect(const TRect& R) {
  Calculate(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
}

int TkvCustomGridCellViewInfo::GetBestFitWidth() {
  return GetActualBorderWidth(bLeft) + TextWidthWithOffset() + GetActualBorderWidth(bRight);
}

TkvCustomGridHitTest* TkvCustomGridCellViewInfo::GetHitTest(const TPoint& P) {
  const TClass hitTestClass = GetHitTestClass();
  if (!CanHitTest() || !HasHitTestPoint(P) || !hitTestClass) return nullptr;
  TkvCustomGridHitTest* hitTest = GetSharedHitTest(hitTestClass, P);
  InitHitTest(hitTest);
  return hitTest;
}

bool TkvCustomGridCellViewInfo::PtInHitBounds(const TPoint& P) {
  TRect r;
  GetHitBounds(r);
  return r.Contains(P);
}

bool TkvCustomGridCellViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState) {
  if (AButton != mbLeft || !GetHotTrack() || !IsOwnHitTest(AHitTest)) return false;
  if (!HasPopup())
    SetState(gcsPressed);
  else if (fState == gcsHot)
    SetState(gcsPressed);
  else if (fState == gcsPressed)
    SetState(gcsHot);
  return true;
}

bool TkvCustomGridCellViewInfo::MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState) {
  if (!GetHotTrack()) return false;
  const bool own = IsOwnHitTest(AHitTest);
  if (HasPopup()) {
    if (fState == gcsPressed) return false;
    SetState(own ? gcsHot : gcsNormal);
  } else if (own) {
    SetState(HasMouseCapture() ? gcsPressed : gcsHot);
  } else {
    SetState(HasMouseCapture() ? gcsHot : gcsNormal);
  }
  return true;
}

bool TkvCustomGridCellViewInfo::MouseUp(TkvCustomGridHitTest*, TMouseButton AButton, TShiftState) {
  if (AButton != mbLeft || HasPopup()) return false;
  const bool wasPressed = fState == gcsPressed;
  SetState(gcsNormal);
  if (wasPressed) Click();
  return wasPressed;
}

void TkvCustomGridCellViewInfo::Paint(TkvCanvas* ACanvas) {
  const TkvCustomGridCellPainterClass painterClass = GetPainterClass();
  if (!CanPaint() || !painterClass) return;
  std::unique_ptr<TkvCustomGridCellPainter> painter(painterClass->Create(ACanvas ? ACanvas : GetCanvas(), this));
  painter->PaintSequence();
}

void TkvCustomGridCellViewInfo::SetState(TkvGridCellState AValue) {
  if (fState == AValue) return;
  BeforeStateChanging();
  const TkvGridCellState previous = fState;
  fState = AValue;
  StateChanged(previous);
}

void TkvCustomGridCellViewInfo::SetHitTest(TkvCustomGridHitTest* AHitTest) {
  if (fHitTest != AHitTest) {
    TkvCustomGridHitTest* previous = fHitTest;
    fHitTest = AHitTest;
    if (previous && previous->fHitViewInfo == this) previous->fHitViewInfo = nullptr;
  }
  // The hit test may have been refilled for another cell meanwhile.
  if (AHitTest && AHitTest->fHitViewInfo != this) AHitTest->SetHitViewInfo(this);
}

void TkvCustomGridCellViewInfo::EnsureParams() {
  if (fParamsCalculated || fParamsCalculating) return;
  fParamsCalculating = true;
  try {
    CalculateParams();
  } catch (...) {
    fParamsCalculating = false;
    fParamsCalculated = true;
    throw;
  }
  fParamsCalculating = false;
  fParamsCalculated = true;
}

int TkvCustomGridCellViewInfo::GetActualBorderWidth(TkvBorder ABorder) {
  return fBorders.Contains(ABorder) ? GetBorderWidth(ABorder) : 0;
}

TkvButtonState TkvCustomGridCellViewInfo::GetButtonState() { return CellStateToButtonState(GetState()); }

void TkvCustomGridCellViewInfo::GetContentBounds(TRect& R) {
  if (fContentBounds.IsEmpty()) CalculateContentBounds(fContentBounds);
  R = fContentBounds;
}

void TkvCustomGridCellViewInfo::GetTextAreaBounds(TRect& R) {
  if (fTextAreaBounds.IsEmpty()) CalculateTextAreaBounds(fTextAreaBounds);
  R = fTextAreaBounds;
}

void TkvCustomGridCellViewInfo::GetHitBounds(TRect& R) {
  R = fBounds;
  TRect clip;
  GetClipBounds(clip);
  if (!clip.IsEmpty()) IntersectRect(R, R, clip);
}

void TkvCustomGridCellViewInfo::AlignTextRect(bool AAlignHorz, bool AAlignVert, TRect& R) {
  GetTextBounds(R);
  if (AAlignHorz) {
    const int width = TextWidth();
    if (fMultiLinePainting && width > R.Width()) return;
    switch (fAlignmentHorz) {
      case taLeftJustify:
        R.Right = R.Left + width;
        break;
      case taRightJustify:
        R.Left = R.Right - width;
        break;
      case taCenter:
        R.Left = (R.Left + R.Right - width) / 2;
        R.Right = R.Left + width;
        break;
    }
  }
  if (AAlignVert) {
    const int height = TextHeight();
    switch (fAlignmentVert) {
      case vaTop:
        R.Bottom = R.Top + height;
        break;
      case vaBottom:
        R.Top = R.Bottom - height;
        break;
      case vaCenter:
        R.Top = (R.Top + R.Bottom - height) / 2;
        R.Bottom = R.Top + height;
        break;
    }
  }
}

int TkvCustomGridCellViewInfo::GetTextWidth(int AAngle) {
  EnsureParams();
  TRect r = kMeasureBounds;
  TkvCanvas* canvas = GetCanvas();
  canvas->SetFont(fParams.Font);
  if (AAngle != 0) canvas->SetFontAngle(AAngle);
  canvas->MeasureText(fText, r, (GetTextAttributes(false) & ~Cardinal(kvtRight | kvtHCenter | kvtVCenter)) | kvtLeft);
  if (AAngle != 0) canvas->SetFontAngle(0);
  return r.Width();
}

int TkvCustomGridCellViewInfo::GetTextHeight(bool AForPainting, int AAngle) {
  EnsureParams();
  TRect r;
  GetTextBounds(r);
  TkvCanvas* canvas = GetCanvas();
  canvas->SetFont(fParams.Font);
  if (AAngle != 0) canvas->SetFontAngle(AAngle);
  canvas->MeasureText(fText, r, (GetTextAttributes(AForPainting) & ~Cardinal(kvtBottom | kvtVCenter)) | kvtTop);
  if (AAngle != 0) canvas->SetFontAngle(0);
  return r.Height();
}

void TkvCustomGridCellViewInfo::ResetCachedBounds() {
  fContentBounds = TRect();
  fTextAreaBounds = TRect();
}

void TkvCustomGridCellViewInfo::Recalculate() {
  ResetParams();
  CalculateInRect(fBounds);
}

void TkvCustomGridCellViewInfo::Update() {
  Recalculate();
  Invalidate();
}

void TkvCustomGridCellViewInfo::OffsetAndResetState(int ADeltaX, int ADeltaY) {
  Offset(ADeltaX, ADeltaY);
  SetState(gcsNormal);
  MouseLeave();
}

// ---------------------------------------------------------------------------
// The view cell
// ---------------------------------------------------------------------------

TkvCustomGridViewCellViewInfo* TkvCustomGridViewCellViewInfoMeta::Create(TkvCustomGridViewInfo* AGridViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AGridViewInfo);
}

TkvCustomGridViewCellViewInfo::TkvCustomGridViewCellViewInfo(TkvCustomGridViewInfo* AGridViewInfo)
    : fGridViewInfo(AGridViewInfo) {}

TkvCustomGridViewCellViewInfo::~TkvCustomGridViewCellViewInfo() {
  fGridViewInfo->UnregisterActiveCell(this, true);
  if (TkvCustomGridController* controller = Controller(); controller && controller->HintCellViewInfo() == this)
    controller->HideHint();
  ReleaseBeforeDestruction();
}

TkvCustomGridView* TkvCustomGridViewCellViewInfo::GridView() const { return fGridViewInfo->GridView(); }

TkvCustomGridController* TkvCustomGridViewCellViewInfo::Controller() const { return GridView()->Controller(); }

TkvCustomGrid* TkvCustomGridViewCellViewInfo::Grid() const { return GridView()->Grid(); }

void TkvCustomGridViewCellViewInfo::AfterCalculateBounds(TRect& ABounds) {
  TkvCustomGridCellViewInfo::AfterCalculateBounds(ABounds);
  if (!NeedsHotTrackAfterCalculate() || !GetHotTrack()) return;
  TkvGridSite* site = fGridViewInfo->Site();
  const TPoint mouse = fGridViewInfo->MousePos();
  if (!site || !site->HandleAllocated() || !fGridViewInfo->CanChangeSiteVisibility() || !Bounds().Contains(mouse))
    return;
  TkvCustomGridHitTest* hitTest = GetSharedHitTest(GetHitTestClass(), mouse);
  InitHitTest(hitTest);
  MouseMove(hitTest, TShiftState());
}

void TkvCustomGridViewCellViewInfo::DoInvalidate() { GridView()->InvalidateRect(Bounds()); }

TkvCanvas* TkvCustomGridViewCellViewInfo::GetCanvas() { return fGridViewInfo->GetCanvas(); }

TkvControl* TkvCustomGridViewCellViewInfo::GetControl() { return fGridViewInfo->Site(); }

bool TkvCustomGridViewCellViewInfo::IsOwnHitTest(TkvCustomGridHitTest* AHitTest) {
  if (!TkvCustomGridCellViewInfo::IsOwnHitTest(AHitTest)) return false;
  auto* viewHitTest = dynamic_cast<TkvCustomGridViewHitTest*>(AHitTest);
  return viewHitTest && viewHitTest->HitGridView == GridView();
}

void TkvCustomGridViewCellViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  TkvCustomGridCellViewInfo::InitHitTest(AHitTest);
  fGridViewInfo->InitHitTest(AHitTest);
}

void TkvCustomGridViewCellViewInfo::ResetParams() {
  fGridViewInfo->UpdateMousePos();
  TkvCustomGridCellViewInfo::ResetParams();
}

void TkvCustomGridViewCellViewInfo::Invalidate() {
  if (IsDestroying()) return;
  EnsureParams();
  TkvCustomGridCellViewInfo::Invalidate();
}

bool TkvCustomGridViewCellViewInfo::MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) {
  const bool handled = TkvCustomGridCellViewInfo::MouseMove(AHitTest, AShift);
  if (GetVisible() && HasHint()) UpdateHint(AHitTest);
  return handled;
}

void TkvCustomGridViewCellViewInfo::GetHintTextBounds(const TPoint&, TRect& R) { GetTextBounds(R); }

bool TkvCustomGridViewCellViewInfo::IsHintPoint(const TPoint& P) {
  TRect r;
  GetHintAreaBounds(r);
  return r.Contains(P);
}

void TkvCustomGridViewCellViewInfo::GetHintInfo(const TPoint& AMousePos, String& AText, TRect& ATextBounds,
                                                bool& AIsMultiLine) {
  GetHintText(AText);
  AIsMultiLine = IsHintMultiLine();
  GetHintTextBounds(AMousePos, ATextBounds);
}

bool TkvCustomGridViewCellViewInfo::NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextBounds,
                                              bool& AIsMultiLine) {
  AText.clear();
  String hintText;
  GetHintText(hintText);
  if (hintText.empty() || !IsHintPoint(AMousePos)) return false;
  if (HintOnlyWhenTruncated()) {
    TRect r;
    GetTextBounds(r);
    bool truncated = GetTextHeight(true, 0) > r.Height();
    if (!truncated && !MultiLinePainting()) truncated = TextWidth() > r.Width();
    if (!truncated) {
      TRect aligned, area, both;
      GetAlignedTextRect(aligned);
      GetHintAreaBounds(area);
      IntersectRect(both, aligned, area);
      truncated = both != aligned;
    }
    if (!truncated) return false;
  }
  GetHintInfo(AMousePos, AText, ATextBounds, AIsMultiLine);
  return true;
}

void TkvCustomGridViewCellViewInfo::GetHintAreaBounds(TRect& R) {
  GetHintBounds(R);
  TRect clip;
  GetHintClipBounds(clip);
  if (!clip.IsEmpty()) IntersectRect(R, R, clip);
}

void TkvCustomGridViewCellViewInfo::UpdateHint(TkvCustomGridHitTest* AHitTest) {
  String text;
  TRect textBounds;
  bool multiLine = false;
  if (!NeedsHint(AHitTest->HitTestPos, text, textBounds, multiLine)) {
    Controller()->HideHint();
    return;
  }
  TRect clip;
  GetHintClipBounds(clip);
  TRect clipped;
  if (!clip.IsEmpty() && IntersectRect(clipped, clip, textBounds)) textBounds = clipped;
  TRect area;
  GetHintAreaBounds(area);
  Controller()->ShowHint(area, textBounds, this, Params().Font, multiLine, text);
}

// ---------------------------------------------------------------------------
// The design selector
// ---------------------------------------------------------------------------

namespace {

// The colour nearest to AColor that the screen shows.
TColor ScreenColor(TColor AColor) {
  HDC dc = GetDC(nullptr);
  const TColor color = static_cast<TColor>(GetNearestColor(dc, ColorToRGB(AColor)));
  ReleaseDC(nullptr, dc);
  return color;
}

}  // namespace

TkvGridDesignSelectorViewInfo::TkvGridDesignSelectorViewInfo(TkvCustomGridViewInfo* AGridViewInfo)
    : TkvCustomGridViewCellViewInfo(AGridViewInfo), fRegion(std::make_unique<TkvRegion>()) {}

TkvGridDesignSelectorViewInfo::~TkvGridDesignSelectorViewInfo() = default;

void TkvGridDesignSelectorViewInfo::AfterCalculateBounds(TRect& ABounds) {
  TkvCustomGridViewCellViewInfo::AfterCalculateBounds(ABounds);
  const TPoint corners[3] = {{0, 0}, {ABounds.Width(), 0}, {0, ABounds.Height()}};
  fRegion = std::make_unique<TkvRegion>(CreatePolygonRgn(corners, 3, WINDING));
  fRegion->Offset(ABounds.Left, ABounds.Top);
}

TClass TkvGridDesignSelectorViewInfo::GetHitTestClass() { return TkvGridDesignSelectorHitTest::StaticClass(); }

bool TkvGridDesignSelectorViewInfo::GetIsDesignSelected() {
  TkvCustomGridDesignController* design = Controller() ? Controller()->DesignController() : nullptr;
  return design && design->IsObjectSelected(GridView());
}

TkvCustomGridCellPainterClass TkvGridDesignSelectorViewInfo::GetPainterClass() {
  return TkvGridDesignSelectorPainter::StaticClass();
}

void TkvGridDesignSelectorViewInfo::GetViewParams(TkvViewParams& AParams) {
  const bool selected = GetIsDesignSelected(), hot = State() == gcsHot;
  static constexpr TColor colors[2][2] = {{TColor(0x8DD5FF), TColor(0x68B7F9)}, {TColor(0xE4C19D), TColor(0xD69E67)}};
  static constexpr TColor textColors[2][2] = {{TColor(0x3695F2), TColor(0x3695F2)},
                                              {TColor(0xAF8C68), TColor(0x808080)}};
  AParams.Color = ScreenColor(colors[selected][hot]);
  AParams.TextColor = ScreenColor(textColors[selected][hot]);
}

bool TkvGridDesignSelectorViewInfo::HasHitTestPoint(const TPoint& P) { return fRegion->PtInRegion(P); }

void TkvGridDesignSelectorViewInfo::Offset(int ADeltaX, int ADeltaY) {
  TkvCustomGridViewCellViewInfo::Offset(ADeltaX, ADeltaY);
  fRegion->Offset(ADeltaX, ADeltaY);
}

bool TkvGridDesignSelectorViewInfo::MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                              TShiftState AShift) {
  const bool handled = TkvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton != mbLeft) return handled;
  if (TkvCustomGridDesignController* design = Controller() ? Controller()->DesignController() : nullptr)
    design->SelectObject(GridView(), AShift.Contains(ssShift));
  return true;
}
