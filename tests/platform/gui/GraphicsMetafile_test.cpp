// The metafile as a vector device: what a canvas draws into a metafile and
// replays onto a bitmap is what it draws on the bitmap directly, pixel for
// pixel, for image lists (masked, transparent, disabled, selected), transparent
// bitmaps, masked and transparent blits, dotted pens and focus rectangles.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

namespace {

struct TParity {
  int changed = 0;    // pixels the drawing changed on the bitmap
  int differing = 0;  // pixels where the replay differs from the bitmap
  int worst = 0;      // the largest difference of one colour channel
};

void Clear(TBitmap& b, TColor colour) {
  b.Canvas()->Brush()->SetColor(colour);
  b.Canvas()->FillRect(Rect(0, 0, b.Width(), b.Height()));
}

// Draws on a white bitmap, and into a metafile replayed at its own size onto another white bitmap.
TParity Compare(int w, int h, const std::function<void(TCanvas*)>& draw) {
  TBitmap raster(w, h), replay(w, h), blank(w, h);
  Clear(raster, clWhite);
  Clear(replay, clWhite);
  Clear(blank, clWhite);
  draw(raster.Canvas());
  SelectClipRgn(raster.Canvas()->Handle(), nullptr);  // so that every pixel reads back
  TMetafile meta;
  meta.SetWidth(w);
  meta.SetHeight(h);
  {
    TMetafileCanvas mc(&meta);
    draw(&mc);
  }
  replay.Canvas()->Draw(0, 0, &meta);
  TParity out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor a = raster.Canvas()->Pixels(x, y), b = replay.Canvas()->Pixels(x, y);
      out.changed += a != blank.Canvas()->Pixels(x, y);
      if (a == b) continue;
      ++out.differing;
      for (int shift : {0, 8, 16})
        out.worst = std::max(out.worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
  return out;
}

// Three 16x16 images: a red disc on fuchsia (masked), a blue frame, a green cross.
std::unique_ptr<TImageList> Images() {
  auto list = std::make_unique<TImageList>(nullptr, 16, 16);
  TBitmap strip(48, 16);
  TCanvas* c = strip.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 48, 16));
  c->Brush()->SetColor(clRed);
  c->Pen()->SetColor(clMaroon);
  c->Ellipse(Rect(2, 2, 14, 14));
  c->Brush()->SetColor(clBlue);
  c->FrameRect(Rect(18, 2, 30, 14));
  c->Brush()->SetColor(clGreen);
  c->FillRect(Rect(39, 2, 41, 14));
  c->FillRect(Rect(34, 7, 46, 9));
  list->AddMasked(&strip, clFuchsia);
  list->SetBkColor(clNone);
  return list;
}

}  // namespace

TEST(MetafileParity, ImageListsDrawAlike) {
  auto list = Images();
  const struct {
    const char* name;
    std::function<void(TCanvas*)> draw;
  } cases[] = {
      {"normal", [&](TCanvas* c) { for (int i = 0; i < 3; ++i) list->Draw(c, 2 + 20 * i, 2, i); }},
      {"disabled", [&](TCanvas* c) { for (int i = 0; i < 3; ++i) list->Draw(c, 2 + 20 * i, 2, i, false); }},
      {"selected", [&](TCanvas* c) { list->Draw(c, 2, 2, 0, dsSelected, itImage); }},
      {"mask", [&](TCanvas* c) { list->Draw(c, 2, 2, 1, dsTransparent, itMask); }},
      {"background", [&](TCanvas* c) {
         list->SetBkColor(clYellow);
         list->Draw(c, 5, 3, 0);
         list->SetBkColor(clNone);
       }},
      {"clipped", [&](TCanvas* c) {
         IntersectClipRect(c->Handle(), 0, 0, 30, 10);
         list->Draw(c, 2, 2, 0);
         list->Draw(c, 22, 2, 2);
       }},
  };
  for (const auto& k : cases) {
    const TParity p = Compare(64, 20, k.draw);
    EXPECT_GT(p.changed, 40) << k.name;
    EXPECT_EQ(p.differing, 0) << k.name;
  }
}

TEST(MetafileParity, TransparentBitmapsAndMaskedBlitsDrawAlike) {
  TBitmap bmp(16, 12);
  Clear(bmp, clLime);
  bmp.Canvas()->Brush()->SetColor(clNavy);
  bmp.Canvas()->FillRect(Rect(3, 2, 13, 10));
  bmp.Canvas()->SetPixels(0, 0, clRed);
  bmp.SetTransparentColor(clLime);
  bmp.SetTransparent(true);
  TBitmap mask(16, 12);  // black where the picture shows, white around it
  Clear(mask, clWhite);
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(3, 2, 13, 10));
  mask.SetMonochrome(true);
  const struct {
    const char* name;
    std::function<void(TCanvas*)> draw;
  } cases[] = {
      {"transparent", [&](TCanvas* c) { c->Draw(4, 4, &bmp); }},
      {"stretched", [&](TCanvas* c) { c->StretchDraw(Rect(20, 2, 52, 26), &bmp); }},
      {"TransparentBlt", [&](TCanvas* c) {
         TransparentBlt(c->Handle(), 2, 2, 16, 12, bmp.Canvas()->Handle(), 0, 0, 16, 12, RGB(0, 255, 0));
       }},
      {"mask and paint", [&](TCanvas* c) {
         // The classic two steps: the mask cuts a hole, the picture (black around it) fills it.
         TBitmap picture(16, 12);
         Clear(picture, clBlack);
         picture.Canvas()->Brush()->SetColor(clNavy);
         picture.Canvas()->FillRect(Rect(3, 2, 13, 10));
         BitBlt(c->Handle(), 30, 4, 16, 12, mask.Canvas()->Handle(), 0, 0, SRCAND);
         BitBlt(c->Handle(), 30, 4, 16, 12, picture.Canvas()->Handle(), 0, 0, SRCPAINT);
       }},
      {"MaskBlt", [&](TCanvas* c) {
         MaskBlt(c->Handle(), 4, 14, 16, 12, bmp.Canvas()->Handle(), 0, 0, mask.Handle(), 0, 0,
                 MAKEROP4(0x00AA0029, SRCCOPY));
       }},
  };
  for (const auto& k : cases) {
    const TParity p = Compare(56, 30, k.draw);
    EXPECT_GT(p.changed, 50) << k.name;
    EXPECT_EQ(p.differing, 0) << k.name;
  }
}

TEST(MetafileParity, DottedPensAndFocusRectanglesDrawAlike) {
  const struct {
    const char* name;
    std::function<void(TCanvas*)> draw;
  } cases[] = {
      {"dotted lines", [](TCanvas* c) {
         c->Pen()->SetStyle(psDot);
         c->MoveTo(1, 1);
         c->LineTo(60, 1);
         c->MoveTo(1, 3);
         c->LineTo(1, 30);
         c->MoveTo(3, 5);
         c->LineTo(50, 29);
       }},
      {"dashes", [](TCanvas* c) {
         for (TPenStyle s : {psDash, psDashDot, psDashDotDot}) {
           c->Pen()->SetStyle(s);
           c->MoveTo(2, 4 + 8 * int(s));
           c->LineTo(62, 4 + 8 * int(s));
         }
       }},
      {"dotted frame", [](TCanvas* c) {
         c->Pen()->SetStyle(psDot);
         c->Pen()->SetColor(clBlue);
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(Rect(4, 4, 40, 24));
       }},
      {"xor pen", [](TCanvas* c) {
         c->Pen()->SetMode(pmNotXor);
         c->MoveTo(0, 10);
         c->LineTo(64, 10);
       }},
      {"focus rectangle", [](TCanvas* c) { c->DrawFocusRect(Rect(3, 3, 41, 21)); }},
      {"inverted", [](TCanvas* c) { InvertRect(c->Handle(), Rect(10, 10, 20, 20)); }},
  };
  for (const auto& k : cases) {
    const TParity p = Compare(64, 32, k.draw);
    EXPECT_GT(p.changed, 15) << k.name;
    EXPECT_EQ(p.differing, 0) << k.name;
  }
}

TEST(MetafileParity, AlphaBlendsDrawAlikeToARoundingStep) {
  TBitmap src(10, 10);
  Clear(src, clRed);
  const TParity p = Compare(20, 20, [&](TCanvas* c) {
    TBlendFunction blend;
    blend.SourceConstantAlpha = 128;
    AlphaBlend(c->Handle(), 5, 5, 10, 10, src.Canvas()->Handle(), 0, 0, 10, 10, blend);
  });
  EXPECT_EQ(p.changed, 100);
  EXPECT_LE(p.worst, 1);
}
