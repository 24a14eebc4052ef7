// An image list of plain red 8 x 8 images, for tests that look for an image's pixels.
#pragma once

#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

inline void AddRedImages(TImageList& AImages, int ACount) {
  AImages.SetWidth(8);
  AImages.SetHeight(8);
  TBitmap red(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 8, 8));
  for (int i = 0; i < ACount; ++i) AImages.Add(&red, nullptr);
}
