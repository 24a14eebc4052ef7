// The metafile as a vector device: what a canvas draws into a metafile and
// replays onto a bitmap is what it draws on the bitmap directly, pixel for
// pixel, for image lists (masked, transparent, disabled, selected), transparent
// bitmaps, masked and transparent blits, dotted pens and focus rectangles;
// and the stored form of a metafile.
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

// The stored form: a metafile saved and loaded again draws the same pixels
// as the one recorded, at its own size and scaled; damaged bytes are refused.
namespace {

// A page-like drawing: fills, a frame, an ellipse, lines in solid and dotted
// pens, a hatched and a pattern brush, a clipped area, a bitmap and text.
void DrawSample(TCanvas* c) {
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(2, 2, 60, 20));
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(clAqua);
  c->Ellipse(Rect(64, 2, 96, 30));
  c->Brush()->SetStyle(bsDiagCross);
  c->Brush()->SetColor(clRed);
  c->Rectangle(Rect(100, 2, 130, 30));
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetStyle(psDot);
  c->MoveTo(2, 40);
  c->LineTo(130, 40);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(3);
  c->MoveTo(2, 46);
  c->LineTo(130, 60);
  c->Pen()->SetWidth(1);
  TBitmap pattern(8, 8);
  Clear(pattern, clWhite);
  pattern.Canvas()->SetPixels(0, 0, clGreen);
  pattern.Canvas()->SetPixels(4, 4, clGreen);
  c->Brush()->SetBitmap(&pattern);
  c->FillRect(Rect(2, 64, 40, 90));
  c->Brush()->SetBitmap(nullptr);
  c->Brush()->SetStyle(bsSolid);
  TBitmap small(6, 6);
  Clear(small, clLime);
  c->Draw(44, 64, &small);
  const int saved = SaveDC(c->Handle());
  IntersectClipRect(c->Handle(), 60, 64, 80, 74);
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(50, 60, 100, 90));
  RestoreDC(c->Handle(), saved);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(-13);
  c->TextOut(4, 92, "Seite 1 von 3");
  c->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  c->TextOut(70, 92, "Ä Wg");
}

void RecordSample(TMetafile& meta) {
  meta.SetWidth(140);
  meta.SetHeight(112);
  TMetafileCanvas mc(&meta);
  DrawSample(&mc);
}

// The pixels of a metafile drawn into a white bitmap of w x h.
std::vector<TColor> PixelsOf(TMetafile& meta, int w, int h) {
  TBitmap target(w, h);
  Clear(target, clWhite);
  target.Canvas()->StretchDraw(Rect(0, 0, w, h), &meta);
  std::vector<TColor> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(target.Canvas()->Pixels(x, y));
  return out;
}

}  // namespace

TEST(MetafileStore, ALoadedMetafileDrawsTheSamePixelsAtAnySize) {
  TMetafile meta;
  RecordSample(meta);
  const TBytes bytes = meta.SaveToBytes();
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KVMF");
  TMetafile loaded;
  loaded.LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(loaded.Width(), 140);
  EXPECT_EQ(loaded.Height(), 112);
  for (auto [w, h] : {std::pair{140, 112}, std::pair{280, 224}, std::pair{70, 56}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const std::vector<TColor> a = PixelsOf(meta, w, h), b = PixelsOf(loaded, w, h);
    int differing = 0, ink = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      differing += a[i] != b[i];
      ink += a[i] != clWhite;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, w * h / 8);  // the sample was drawn at all
  }
  // Saved again and loaded, it still draws the same.
  const TBytes again = loaded.SaveToBytes();
  TMetafile reloaded;
  reloaded.LoadFromBytes(again.data(), again.size());
  EXPECT_EQ(PixelsOf(reloaded, 280, 224), PixelsOf(meta, 280, 224));
  // An empty metafile has no stored form.
  EXPECT_TRUE(TMetafile().SaveToBytes().empty());
}

TEST(MetafileStore, EveryPrefixAndDamagedBytesAreRefusedAsInvalid) {
  TMetafile meta;
  RecordSample(meta);
  const TBytes bytes = meta.SaveToBytes();
  for (size_t n = 0; n < bytes.size(); ++n) {
    TMetafile m;
    try {
      m.LoadFromBytes(bytes.data(), n);
      ADD_FAILURE() << "a prefix of " << n << " bytes loaded";
    } catch (const EInvalidGraphic& e) {
      ASSERT_EQ(e.Message(), "Metafile is not valid");
    }
  }
  // Bytes beyond the last operation are damage too.
  TBytes longer = bytes;
  longer.push_back(0);
  TMetafile m;
  EXPECT_THROW(m.LoadFromBytes(longer.data(), longer.size()), EInvalidGraphic);
  // Mutations load or are refused, never anything else; what loads draws.
  uint32_t seed = 12345;
  int refused = 0;
  for (int round = 0; round < 2000; ++round) {
    TBytes damaged = bytes;
    for (int k = 0; k < 1 + round % 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      const size_t at = (seed >> 8) % damaged.size();
      seed = seed * 1103515245u + 12345u;
      damaged[at] = Byte(seed >> 16);
    }
    TMetafile d;
    try {
      d.LoadFromBytes(damaged.data(), damaged.size());
      TBitmap target(20, 20);
      target.Canvas()->StretchDraw(Rect(0, 0, 20, 20), &d);
    } catch (const EInvalidGraphic&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
  // Counts beyond what the bytes hold are refused before anything is allocated.
  const Byte huge[] = {'K', 'V', 'M', 'F', 1, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0,
                       26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_THROW(m.LoadFromBytes(huge, sizeof huge), EInvalidGraphic);
}

// Found by fuzzing: a text in a font without a family crashed Qt's picture
// writer while the metafile was being made again; such a font is damage.
TEST(MetafileStore, ATextInAFontWithoutAFamilyIsRefused) {
  TBytes b = {'K', 'V', 'M', 'F', 1, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 28};
  auto put = [&b](std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(Byte(v));
  };
  put({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // x, y
  for (const char* family : {"", " ", "Arial"}) {
    TBytes text = b;
    const size_t n = strlen(family);
    for (int i = 0; i < 4; ++i) text.push_back(Byte(i == 0 ? n : 0));
    text.insert(text.end(), family, family + n);
    for (int v : {0, 0, 0, 0, 0, 0, 0x24, 0x40, 0, 0, 0, 0, 0x90, 1, 0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 65})
      text.push_back(Byte(v));  // 10 pt, no pixels, weight 400, no flags, stretch 100, strategy, hinting, "A"
    TMetafile m;
    if (n > 1) {
      m.LoadFromBytes(text.data(), text.size());  // the same text with a family loads
      EXPECT_FALSE(m.Empty());
    } else {
      EXPECT_THROW(m.LoadFromBytes(text.data(), text.size()), EInvalidGraphic) << "family '" << family << "'";
    }
  }
}

namespace {

// A picture of "Wg" texts: Fonts fonts (Arial, 9 pixels and up, every other
// one bold), each drawn at PerFont places, the fonts taking turns.
void RecordTexts(TMetafile& meta, int Fonts, int PerFont) {
  meta.SetWidth(400);
  meta.SetHeight(400);
  TMetafileCanvas mc(&meta);
  mc.Brush()->SetStyle(bsClear);
  mc.Font()->SetName("Arial");
  for (int k = 0; k < PerFont; ++k)
    for (int f = 0; f < Fonts; ++f) {
      mc.Font()->SetHeight(-(9 + f));
      mc.Font()->SetStyle(f % 2 ? TFontStyles{fsBold} : TFontStyles{});
      mc.TextOut((f * 37 + k * 91) % 360, (f * 13 + k * 53) % 380, "Wg");
    }
}

}  // namespace

// Each text lands where it was drawn whichever font came before it; the
// offset a stored text needs is found once per font, and a picture of more
// fonts than that bound is refused.
TEST(MetafileStore, TextsInManyFontsLandWhereTheyWereDrawnAndTooManyFontsAreRefused) {
  TMetafile meta;
  RecordTexts(meta, 12, 4);
  const TBytes bytes = meta.SaveToBytes();
  TMetafile loaded;
  loaded.LoadFromBytes(bytes.data(), bytes.size());
  const std::vector<TColor> a = PixelsOf(meta, 400, 400), b = PixelsOf(loaded, 400, 400);
  int differing = 0, ink = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    differing += a[i] != b[i];
    ink += a[i] != clWhite;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(ink, 1000);

  // Texts of "x" in Arial at 1, 2, 3 ... pixels, each font a new one.
  for (int fonts : {4096, 4097}) {
    SCOPED_TRACE(fonts);
    TBytes b = {'K', 'V', 'M', 'F', 1, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0};
    auto put32 = [&b](Cardinal v) {
      for (int i = 0; i < 4; ++i) b.push_back(Byte(v >> (8 * i)));
    };
    put32(Cardinal(fonts));
    for (int f = 1; f <= fonts; ++f) {
      b.push_back(28);
      b.insert(b.end(), 16, 0);  // x, y
      put32(5);
      for (char c : std::string("Arial")) b.push_back(Byte(c));
      b.insert(b.end(), 8, 0);  // no points
      put32(Cardinal(f));       // pixels
      put32(400);               // weight
      b.push_back(0);           // flags
      put32(100);               // stretch
      put32(1);                 // strategy
      b.push_back(0);           // hinting
      put32(1);
      b.push_back('x');
    }
    TMetafile read;
    if (fonts == 4096) {
      read.LoadFromBytes(b.data(), b.size());
      EXPECT_FALSE(read.Empty());
    } else {
      EXPECT_THROW(read.LoadFromBytes(b.data(), b.size()), EInvalidGraphic);
    }
  }
}

// A text drawn on a metafile's canvas is kept as a text, plain, bold or
// underlined, in a font the glyph road takes and one it does not: the stored
// form holds its characters and a few hundred bytes for it, not the outlines
// of its glyphs; the loaded picture draws what the recorded one draws.
TEST(MetafileStore, TextsAreKeptAsTexts) {
  for (const char* face : {"Tahoma", "Arial"})
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsUnderline}}) {
      SCOPED_TRACE(std::string(face) + (style.Contains(fsBold) ? " bold" : style.Contains(fsUnderline) ? " underlined" : ""));
      TMetafile meta;
      meta.SetWidth(300);
      meta.SetHeight(60);
      const String text = "Größe für Müller 12345";
      {
        TMetafileCanvas mc(&meta);
        mc.Brush()->SetStyle(bsClear);
        mc.Font()->SetName(face);
        mc.Font()->SetHeight(-13);
        mc.Font()->SetStyle(style);
        for (int i = 0; i < 3; ++i) mc.TextOut(5, 5 + 16 * i, text);  // a text drawn again too
      }
      const TBytes bytes = meta.SaveToBytes();
      EXPECT_LT(bytes.size(), 3 * 400u);
      const TBytes characters(text.begin(), text.end());
      EXPECT_NE(std::search(bytes.begin(), bytes.end(), characters.begin(), characters.end()), bytes.end());
      TMetafile loaded;
      loaded.LoadFromBytes(bytes.data(), bytes.size());
      const std::vector<TColor> a = PixelsOf(meta, 300, 60), b = PixelsOf(loaded, 300, 60);
      int ink = 0;
      for (TColor c : a) ink += c != clWhite;
      EXPECT_EQ(a, b);
      EXPECT_GT(ink, 100);
    }
}
