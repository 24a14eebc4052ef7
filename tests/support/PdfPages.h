// Renders a page of a PDF file with the outside renderer (poppler's pdftoppm,
// which scripts/setup installs) so that tests can check what a PDF shows.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

struct TRenderedPdfPage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  TColor At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return TColor(rgb[i] | (rgb[i + 1] << 8) | (rgb[i + 2] << 16));
  }
  // Pixels in the box darker than mid-grey in every channel.
  int DarkPixels(int left, int top, int right, int bottom) const {
    int dark = 0;
    for (int y = top; y < bottom && y < height; ++y)
      for (int x = left; x < right && x < width; ++x) {
        const TColor c = At(x, y);
        dark += (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128;
      }
    return dark;
  }
};

// One page (1-based) at dpi; false when the renderer failed or is missing.
inline bool RenderPdfPage(const std::string& pdf, int page, int dpi, TRenderedPdfPage& out) {
  const std::string stem = pdf + "-page";
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " -singlefile '" + pdf + "' '" + stem + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  std::ifstream in(stem + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> out.width >> out.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return false;
  out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
  in.read(reinterpret_cast<char*>(out.rgb.data()), std::streamsize(out.rgb.size()));
  return bool(in);
}
