// Raster helpers of the editor tests: a white bitmap to paint on and its stored pixels.
#pragma once

#include <memory>

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"

// The stored pixel, whatever clip or origin the bitmap's DC has now.
inline COLORREF Px(TBitmap& ABitmap, int X, int Y) {
  const Cardinal p = ABitmap.ScanLine(Y)[X];
  return RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
}

inline std::unique_ptr<TBitmap> Surface(int AWidth, int AHeight) {
  auto b = std::make_unique<TBitmap>(AWidth, AHeight);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, AWidth, AHeight));
  return b;
}
