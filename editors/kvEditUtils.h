// The editors' brushes: a cache of solid brushes keyed by colour, so that
// repainting cells and frames makes no brush objects in the steady state
// (system colours take the system's brushes), and rectangle fills through it.
#pragma once

#include <memory>
#include <vector>

#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeels.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"

// Brushes by colour. A brush handed out belongs to the cache: use it at once, never delete it.
class TkvSolidBrushCache : public TObject {
  DECLARE_CLASS(TkvSolidBrushCache, TObject)
 public:
  explicit TkvSolidBrushCache(Integer AMaxDepth = 128);
  ~TkvSolidBrushCache() override;

  // Deletes every cached brush (the system brushes stay); runs on every system palette change.
  virtual void Clear();
  // A system colour's brush comes from the system table; any other colour is
  // looked up and, when missing, made in place of the least used entry.
  HBRUSH GetBrush(TColor AColor);
  Integer Depth() const { return Integer(fColors.size()); }
  // Whether the colour has a brush in the cache now.
  bool Holds(TColor AColor) const;
  Integer MaxDepth() const { return fMaxDepth; }

 private:
  void PaletteChanged(TObject* Sender);

  std::vector<TColor> fColors;  // ascending as unsigned numbers
  std::vector<HBRUSH> fBrushes;
  std::vector<Cardinal> fUseCounts;
  Integer fMaxDepth;
  std::unique_ptr<TkvSystemPaletteChangedNotifier> fNotifier;
};

HBRUSH GetSolidBrush(TColor AColor);
inline HBRUSH GetSolidBrush(TCanvas*, TColor AColor) { return GetSolidBrush(AColor); }
inline HBRUSH GetSolidBrush(TkvCanvas*, TColor AColor) { return GetSolidBrush(AColor); }

void FillRectWithBrush(HDC ADC, const TRect& R, HBRUSH ABrush);
void FillRectWithColor(TkvCanvas* ACanvas, const TRect& R, TColor AColor);

void kvEditUtilsInitialization();
void kvEditUtilsFinalization();
