// The editors' brush cache.
#include "editors/kvEditUtils.h"

#include <algorithm>

#include "platform/gui/SysServices.h"

namespace {

TkvSolidBrushCache* gBrushCache = nullptr;
bool gSystemBrushesLoaded = false;

}  // namespace

IMPLEMENT_CLASS(TkvSolidBrushCache)

TkvSolidBrushCache::TkvSolidBrushCache(Integer AMaxDepth) : fMaxDepth(std::max<Integer>(AMaxDepth, 1)) {
  fNotifier = std::make_unique<TkvSystemPaletteChangedNotifier>(false);
  fNotifier->SetOnSystemPaletteChanged(TNotifyEvent(this, &TkvSolidBrushCache::PaletteChanged));
}

TkvSolidBrushCache::~TkvSolidBrushCache() {
  fNotifier.reset();
  for (HBRUSH brush : fBrushes) DeleteObject(brush);
}

void TkvSolidBrushCache::PaletteChanged(TObject*) { Clear(); }

void TkvSolidBrushCache::Clear() {
  for (HBRUSH brush : fBrushes) DeleteObject(brush);
  fColors.clear();
  fBrushes.clear();
  fUseCounts.clear();
}

bool TkvSolidBrushCache::Holds(TColor AColor) const {
  return std::find(fColors.begin(), fColors.end(), AColor) != fColors.end();
}

HBRUSH TkvSolidBrushCache::GetBrush(TColor AColor) {
  // System colours carry either flag; the platform keeps one brush per index (re-made with the scheme).
  const Cardinal color = Cardinal(AColor), index = color & 0xFF;
  if (gSystemBrushesLoaded && ((color & ~0xFFu) == 0xFF000000u || (color & ~0xFFu) == 0x80000000u) && index <= 30)
    return GetSysColorBrush(int(index));
  auto less = [](TColor a, TColor b) { return Cardinal(a) < Cardinal(b); };
  size_t at = size_t(std::lower_bound(fColors.begin(), fColors.end(), AColor, less) - fColors.begin());
  if (at < fColors.size() && fColors[at] == AColor) {
    ++fUseCounts[at];
    return fBrushes[at];
  }
  if (Integer(fColors.size()) >= fMaxDepth) {
    // The least used entry goes (the first of several); a new entry starts as the next candidate.
    const size_t victim = size_t(std::min_element(fUseCounts.begin(), fUseCounts.end()) - fUseCounts.begin());
    DeleteObject(fBrushes[victim]);
    fColors.erase(fColors.begin() + std::ptrdiff_t(victim));
    fBrushes.erase(fBrushes.begin() + std::ptrdiff_t(victim));
    fUseCounts.erase(fUseCounts.begin() + std::ptrdiff_t(victim));
    if (victim < at) --at;
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  fColors.insert(fColors.begin() + std::ptrdiff_t(at), AColor);
  fBrushes.insert(fBrushes.begin() + std::ptrdiff_t(at), brush);
  fUseCounts.insert(fUseCounts.begin() + std::ptrdiff_t(at), 0);
  return brush;
}

HBRUSH GetSolidBrush(TColor AColor) {
  if (!gBrushCache) gBrushCache = new TkvSolidBrushCache();
  return gBrushCache->GetBrush(AColor);
}

void FillRectWithBrush(HDC ADC, const TRect& R, HBRUSH ABrush) { FillRect(ADC, R, ABrush); }

void FillRectWithColor(TkvCanvas* ACanvas, const TRect& R, TColor AColor) {
  FillRect(ACanvas->GetHandle(), R, GetSolidBrush(AColor));
}

void kvEditUtilsInitialization() {
  for (int i = 0; i < 31; ++i) GetSysColorBrush(i);
  gSystemBrushesLoaded = true;
  if (!gBrushCache) gBrushCache = new TkvSolidBrushCache(128);
}

void kvEditUtilsFinalization() {
  delete gBrushCache;
  gBrushCache = nullptr;
  gSystemBrushesLoaded = false;
}
