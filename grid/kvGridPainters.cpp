// The cell painter's sequence and the view painter's frame around a view
// paint: clip region, background region, the controller's paint hooks and
// invalidation.
#include <memory>

#include "grid/kvGrid.h"
#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"

IMPLEMENT_CLASS(TkvCustomGridCellPainter)
IMPLEMENT_CLASS(TkvGridDesignSelectorPainter)

// ---------------------------------------------------------------------------
// The cell painter
// ---------------------------------------------------------------------------

void TkvCustomGridCellPainter::DrawFocusRectOf() {
  if (DrawsFocusRect()) DrawFocusRectIfNeeded(fCanvas, fViewInfo);
}

void TkvCustomGridCellPainter::ExcludeFromClipRect() { fCanvas->ExcludeClipRect(fViewInfo->Bounds()); }

void TkvCustomGridCellPainter::DrawBackground() {
  TRect r;
  fViewInfo->GetContentBounds(r);
  DrawBackgroundRect(r);
}

void TkvCustomGridCellPainter::DrawBackgroundRect(const TRect& R) {
  if (fViewInfo->HasBackgroundBitmap()) {
    DrawBackgroundBitmap(fCanvas, R);
    return;
  }
  fCanvas->SetBrushColor(fViewInfo->Params().Color);
  fCanvas->FillRect(R);
}

bool TkvCustomGridCellPainter::DrawBackgroundBitmap(TkvCanvas* ACanvas, const TRect& R) {
  TBitmap* bitmap = fViewInfo->HasBackgroundBitmap() ? fViewInfo->GetBackgroundBitmap() : nullptr;
  if (!bitmap) return false;
  ACanvas->FillRect(R, bitmap);
  return true;
}

void TkvCustomGridCellPainter::DrawBorder(TkvBorder ABorder) {
  const TColor color = fViewInfo->GetBorderColor(ABorder);
  if (fCanvas->GetBrush()->Color() != color) fCanvas->SetBrushColor(color);
  TRect r;
  fViewInfo->GetBorderBounds(ABorder, r);
  fCanvas->FillRect(r);
}

void TkvCustomGridCellPainter::DrawBorders() {
  const TkvBorders borders = fViewInfo->Borders();
  for (TkvBorder border : {bLeft, bTop, bRight, bBottom})
    if (borders.Contains(border)) DrawBorder(border);
}

void TkvCustomGridCellPainter::DrawCellFocusRect(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo) {
  TRect r;
  AViewInfo->GetFocusRect(r);
  ACanvas->DrawFocusRectEx(r, AViewInfo->GetFocusRectWidth());
}

void TkvCustomGridCellPainter::DrawText() {
  String text;
  fViewInfo->GetDisplayText(text);
  if (text.empty()) return;
  const TkvViewParams& params = fViewInfo->Params();
  fCanvas->SetFont(params.Font);
  fCanvas->GetFont()->SetColor(params.TextColor);
  fCanvas->GetBrush()->SetStyle(bsClear);
  BeforeDrawText();
  TRect r;
  fViewInfo->GetTextBounds(r);
  fCanvas->DrawText(text, r, fViewInfo->GetTextAttributes(true));
  AfterDrawText();
  fCanvas->GetBrush()->SetStyle(bsSolid);
}

bool TkvCustomGridCellPainter::IsCellVisible() {
  TRect r;
  fViewInfo->GetVisibleBounds(r);
  return fCanvas->RectVisible(r);
}

void TkvCustomGridCellPainter::PaintCell() {
  // The event's changes to the look last for this paint only.
  TkvViewParams saved;
  fViewInfo->GetParams(saved);
  try {
    if (!fViewInfo->CustomDraw(fCanvas)) DrawContent();
  } catch (...) {
    fViewInfo->SetParams(saved);
    throw;
  }
  fViewInfo->SetParams(saved);
  DrawBorders();
}

void TkvCustomGridCellPainter::DrawContent() {
  if (fViewInfo->HasBackground() && !fViewInfo->CustomDrawBackground(fCanvas)) DrawBackground();
  DrawText();
}

void TkvCustomGridCellPainter::DrawFocusRectIfNeeded(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo) {
  if (AViewInfo->ShowsFocusRect() && ACanvas == AViewInfo->GetCanvas()) DrawCellFocusRect(ACanvas, AViewInfo);
}

void TkvCustomGridCellPainter::PaintSequence() {
  if (!IsCellVisible()) return;
  BeforePaintCell();
  PaintCell();
  DrawFocusRectOf();
  if (ExcludeFromClipAfterPaint()) ExcludeFromClipRect();
}

// ---------------------------------------------------------------------------
// The design selector's painter
// ---------------------------------------------------------------------------

void TkvGridDesignSelectorPainter::ExcludeFromClipRect() {
  auto* region = new TkvRegion();
  region->Combine(SelectorViewInfo()->Region(), roSet, false);
  Canvas()->ApplyClipRegion(region, roSubtract);
}

void TkvGridDesignSelectorPainter::PaintCell() {
  const TkvViewParams& params = SelectorViewInfo()->Params();
  Canvas()->FillAndFrameRegion(SelectorViewInfo()->Region(), params.Color, 1, 1, params.TextColor);
  DrawSelectorArrow(params.TextColor);
}

void TkvGridDesignSelectorPainter::DrawSelectorArrow(TColor AColor) {
  TRect r = SelectorViewInfo()->Bounds();
  r.Left += 3;
  r.Top += 3;
  r.Right -= 8;
  r.Bottom -= 8;
  if (r.IsEmpty()) return;
  TkvCanvas* canvas = Canvas();
  canvas->FillColor(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), AColor);
  for (int i = 0; i < r.Height() / 2; ++i) {
    const int right = r.Right - 2 * i;
    if (right <= r.Left + 1) break;
    canvas->FillColor(TRect(r.Left + 1, r.Top + 2 * i, right, r.Top + 2 * i + 1), AColor);
  }
}

// ---------------------------------------------------------------------------
// The view painter
// ---------------------------------------------------------------------------

TkvCanvas* TkvCustomGridPainter::Canvas() const {
  if (fCanvas) return fCanvas;
  TkvCustomGridViewInfo* viewInfo = ViewInfoInUse();
  return viewInfo ? viewInfo->GetCanvas() : nullptr;
}

TkvCustomGridViewInfo* TkvCustomGridPainter::ViewInfoInUse() const {
  return fViewInfo ? fViewInfo : GridView()->ViewInfo();
}

void TkvCustomGridPainter::PaintView(TkvCanvas* ACanvas, TkvCustomGridViewInfo* AViewInfo) {
  fCanvas = ACanvas;
  fViewInfo = AViewInfo;
  try {
    Controller()->BeforePaint();
    BeforePaintView();
    PaintContent();
    AfterPaintView();
    Controller()->AfterPaint();
  } catch (...) {
    fBackgroundRegion.reset();
    if (fSavedClipRegion) Canvas()->ApplyClipRegion(fSavedClipRegion.release());
    fCanvas = nullptr;
    fViewInfo = nullptr;
    throw;
  }
  fCanvas = nullptr;
  fViewInfo = nullptr;
}

void TkvCustomGridPainter::BeforePaintView() {
  fSavedClipRegion.reset(Canvas()->CopyClipRegion());
  // The whole view: what no part covers (beside a header narrower than the
  // view, too) is background, not what the site showed before.
  fBackgroundRegion = std::make_unique<TkvRegion>(ViewInfoInUse()->Bounds());
  if (TkvGridDesignSelectorViewInfo* selector = ViewInfoInUse()->DesignSelector()) selector->Paint(Canvas());
}

void TkvCustomGridPainter::AfterPaintView() {
  DrawBackground();
  fBackgroundRegion.reset();
  Canvas()->ApplyClipRegion(fSavedClipRegion.release());
}

void TkvCustomGridPainter::DrawBackground() {
  TkvCustomGridViewInfo* viewInfo = ViewInfoInUse();
  TkvCanvas* canvas = Canvas();
  if (TBitmap* bitmap = viewInfo->GetBackgroundBitmap()) {
    std::unique_ptr<TkvRegion> saved(canvas->CopyClipRegion());
    auto* background = new TkvRegion();
    background->Combine(fBackgroundRegion.get(), roSet, false);
    canvas->ApplyClipRegion(background, roIntersect);
    canvas->FillRect(viewInfo->Bounds(), bitmap);
    canvas->ApplyClipRegion(saved.release());
  } else {
    canvas->FillRegion(fBackgroundRegion->Handle(), viewInfo->GetBackgroundColor());
  }
}

void TkvCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  if (fBackgroundRegion) fBackgroundRegion->Combine(new TkvRegion(R), roSubtract);
}

void TkvCustomGridPainter::DrawFocusRectAt(const TRect& R, bool AHideWhenUnfocused) {
  TkvCanvas* canvas = Canvas();
  if (Grid() && Grid()->IsFocused()) {
    canvas->DrawFocusRect(R);
    return;
  }
  if (AHideWhenUnfocused || R.IsEmpty()) return;
  canvas->InvertRect(TRect(R.Left, R.Top, R.Right, R.Top + 1));
  canvas->InvertRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
  canvas->InvertRect(TRect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1));
  canvas->InvertRect(TRect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
}

void TkvCustomGridPainter::InvalidateView() {
  if (TkvGridSite* site = Site()) site->Invalidate();
}

void TkvCustomGridPainter::InvalidateViewRect(const TRect& R) {
  if (TkvGridSite* site = Site()) site->InvalidateRect(R, false);
}

void TkvCustomGridPainter::InvalidateViewRegion(TkvRegion* ARegion) {
  if (TkvGridSite* site = Site()) site->InvalidateRgn(ARegion, false);
}
