// Fonts, brushes, pens and the canvas over raster and recording DCs.
#include <gtest/gtest.h>

#include "platform/gui/Graphics.h"

TEST(Font, DefaultsAndChangeNotification) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  int changes = 0;
  font.OnChange = TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes);
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -13);
  font.SetStyle({fsBold});
  font.SetStyle({fsBold});
  EXPECT_EQ(changes, 2);
}

TEST(Canvas, BitmapCanvasFillsAndReadsPixels) {
  TBitmap bmp(20, 10);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(2, 2, 5, 4));
  EXPECT_EQ(c->Pixels(2, 2), clRed);
  EXPECT_EQ(c->Pixels(4, 3), clRed);
  EXPECT_EQ(c->Pixels(5, 3), clWhite);
  EXPECT_EQ(c->Pixels(4, 4), clWhite);
  c->Font()->SetColor(clBlue);
  EXPECT_GT(c->TextWidth("Hallo"), 0);
  EXPECT_GT(c->TextHeight("Hallo"), 0);
}
