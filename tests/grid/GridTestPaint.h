// A view's site painted into a bitmap as on the screen, and the pixel
// questions the painting tests ask of it.
#pragma once

#include "grid/kvGridCustomView.h"
#include "platform/gui/Graphics.h"

namespace gridtest {

inline TColorRef PixelAt(TBitmap& ABitmap, int X, int Y) { return ColorToRGB(ABitmap.Canvas()->Pixels(X, Y)); }

// Whether any pixel of R differs from ABackground: something drawn there.
inline bool HasInk(TBitmap& ABitmap, const TRect& R, TColor ABackground) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (PixelAt(ABitmap, x, y) != ColorToRGB(ABackground)) return true;
  return false;
}

// Filled with fuchsia first, so that what the site leaves unpainted shows.
inline void PaintSite(TkvGridSite* ASite, TBitmap& ABitmap) {
  ABitmap.SetPixelFormat(pf32bit);
  ABitmap.SetSize(ASite->Width(), ASite->Height());
  ABitmap.Canvas()->Brush()->SetColor(clFuchsia);
  ABitmap.Canvas()->FillRect(TRect(0, 0, ABitmap.Width(), ABitmap.Height()));
  ASite->PaintTo(ABitmap.Canvas()->Handle(), 0, 0);
}

}  // namespace gridtest
