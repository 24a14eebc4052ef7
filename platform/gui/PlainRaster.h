// A raster image drawn with the plain calls of the drawing library under the
// platform, with nothing of the platform's device contexts, clipping or
// caches in between: the floor that a benchmark sets the platform's users
// against, drawing the same shapes and texts.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Types.h"

class TPlainRaster {
 public:
  TPlainRaster(int AWidth, int AHeight);
  ~TPlainRaster();
  TPlainRaster(const TPlainRaster&) = delete;
  TPlainRaster& operator=(const TPlainRaster&) = delete;

  // Drawing happens between Begin and End.
  void Begin();
  void End();
  void SetFont(const TFont& AFont);
  void FillRect(const TRect& R, TColor AColor);
  // A closed polygon filled in one colour with its outline in another.
  void Polygon(const std::vector<TPoint>& APoints, TColor AFill, TColor AOutline);
  void Polyline(const std::vector<TPoint>& APoints, TColor AColor);
  // One line of text at the top left of R, turned a quarter to the left when AVertical.
  void Text(const TRect& R, const String& AText, TColor AColor, bool AVertical);
  TColor Pixel(int X, int Y) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> f;
};
