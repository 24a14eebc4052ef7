// What a report's inputs cost to show, against floors outside the project:
// - a stored picture of 20,000 texts in 2,000 fonts, read from its stored
//   form, drawn on an A4 page, against the same texts drawn by plain painter
//   calls (drawText, each in its font) on an image (goal: at most 2.0); a
//   second line adds the reading of the stored form to each drawing, which
//   the painter's side has no counterpart of (shown without a goal);
// - an A4 page's background tiled with a 1 x 1 picture, against one tiled
//   pixmap drawn by the painter (goal: at most 1.5);
// - a header text of 100,000 "[Page #]" expanded, against a plain loop
//   appending the pieces of its result (goal: at most 2.0).
// The pictures of the first two are compared before timing. Each figure is
// the fastest of its repetitions (KORVADA_BENCH_REPEATS, 5 unless set).
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BestTime.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzBkgnd.h"
#include "printing/styles/qzHFFunctions.h"

namespace {

constexpr int kPageWidth = 794, kPageHeight = 1123;  // A4 at 96 dpi
constexpr int kFonts = 2000, kTextsPerFont = 10;
constexpr Cardinal kPaper = 0xFFFFFFFFu;

int Repeats() {
  const char* r = std::getenv("KORVADA_BENCH_REPEATS");
  return r ? std::max(1, std::atoi(r)) : 5;
}

// The pixels of two pages that differ.
int Differences(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const Cardinal*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const Cardinal*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
  }
  return n;
}

QImage PageImage(TBitmap& page) { return page.Handle()->Data().image.convertToFormat(QImage::Format_RGB32); }

// --- texts in many fonts -------------------------------------------------------------

// Font f of the 2,000: five faces, 50 sizes from 8 pixels, plain, bold,
// italic and both, underlined or not.
struct TTextFont {
  const char* face;
  int pixels;
  bool bold, italic, underline;
};
TTextFont FontOf(int f) {
  static const char* faces[] = {"Arial", "Times New Roman", "Tahoma", "Courier New", "Verdana"};
  return {faces[f % 5], 8 + (f / 5) % 50, (f / 250) % 2 == 1, (f / 500) % 2 == 1, (f / 1000) % 2 == 1};
}
String TextOf(int f, int k) { return "Seite " + IntToStr(f * kTextsPerFont + k + 1) + " für Müller"; }
TPoint PlaceOf(int f, int k) { return TPoint((f * 37 + k * 191) % (kPageWidth - 200), (f * 13 + k * 97) % (kPageHeight - 40) + 10); }

// The texts recorded in a picture, font by font; its stored form.
TBytes StoredTexts(TMetafile& meta) {
  meta.SetWidth(kPageWidth);
  meta.SetHeight(kPageHeight);
  {
    TMetafileCanvas mc(&meta);
    mc.Brush()->SetStyle(bsClear);
    for (int f = 0; f < kFonts; ++f) {
      const TTextFont font = FontOf(f);
      mc.Font()->SetName(font.face);
      mc.Font()->SetHeight(-font.pixels);
      TFontStyles style;
      if (font.bold) style.Include(fsBold);
      if (font.italic) style.Include(fsItalic);
      if (font.underline) style.Include(fsUnderline);
      mc.Font()->SetStyle(style);
      for (int k = 0; k < kTextsPerFont; ++k) mc.TextOut(PlaceOf(f, k).X, PlaceOf(f, k).Y, TextOf(f, k));
    }
  }
  return meta.SaveToBytes();
}

void DrawPicture(TMetafile& meta, TBitmap& page) {
  page.Canvas()->Brush()->SetColor(clWhite);
  page.Canvas()->FillRect(TRect(0, 0, kPageWidth, kPageHeight));
  page.Canvas()->Draw(0, 0, &meta);
}

void OursTexts(const TBytes& stored, TBitmap& page) {
  TMetafile meta;
  meta.LoadFromBytes(stored.data(), stored.size());
  DrawPicture(meta, page);
}

// The painter's way: each text in its font at its baseline.
struct TFloorTexts {
  std::vector<QFont> fonts;
  TFloorTexts() {
    for (int f = 0; f < kFonts; ++f) {
      TLogFont lf;
      const TTextFont font = FontOf(f);
      lf.lfFaceName = font.face;
      lf.lfHeight = -font.pixels;
      lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = font.italic;
      lf.lfUnderline = font.underline;
      fonts.push_back(LogFontToQFont(lf));
    }
  }
};

void FloorTexts(const std::vector<QFont>& fonts, QImage& image) {
  image.fill(kPaper);
  QPainter p(&image);
  p.setPen(Qt::black);
  for (int f = 0; f < kFonts; ++f) {
    p.setFont(fonts[size_t(f)]);
    const int ascent = p.fontMetrics().ascent();
    for (int k = 0; k < kTextsPerFont; ++k)
      p.drawText(QPoint(PlaceOf(f, k).X, PlaceOf(f, k).Y + ascent), QString::fromUtf8(TextOf(f, k).c_str()));
  }
}

// --- a tiled background ----------------------------------------------------------------

constexpr TColor kTileColour = TColor(0x40A0E0);

void OursTiled(TqzBackground& background, TBitmap& page) {
  background.Paint(page.Canvas(), TRect(0, 0, kPageWidth, kPageHeight));
}

void FloorTiled(const QPixmap& tile, QImage& image) {
  QPainter p(&image);
  p.drawTiledPixmap(QRect(0, 0, kPageWidth, kPageHeight), tile);
}

// --- header functions ------------------------------------------------------------------

constexpr int kBlocks = 100000;

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  const int repeats = Repeats();
  int failures = 0;
  auto report = [](const char* what, double ours, double floor, double goal) {
    std::printf("%s: %.1f ms, floor %.1f ms: ratio %.2f (goal: at most %.1f)\n", what, ours / 1000, floor / 1000,
                ours / floor, goal);
    std::fflush(stdout);
  };

  // KORVADA_BENCH_ONLY keeps the cases whose line holds it.
  const char* only = std::getenv("KORVADA_BENCH_ONLY");
  auto runs = [only](const char* what) { return !only || std::strstr(what, only); };
  const char* const texts = "a stored picture of 20,000 texts in 2,000 fonts drawn, against the painter's drawText";
  const char* const readTexts = "the same picture read from its stored form and drawn, against the painter's drawText";
  const char* const tiled = "an A4 page tiled with a 1 x 1 picture, against one tiled pixmap";
  const char* const pages = "100,000 \"[Page #]\" expanded, against a loop appending the pieces";

  if (runs(texts)) {
    // The painter's pixels differ a little from a picture's, which lays its
    // texts out again when drawn: the page is compared with the picture as
    // recorded, drawn.
    TMetafile recorded;
    const TBytes stored = StoredTexts(recorded);
    TBitmap page(kPageWidth, kPageHeight), expected(kPageWidth, kPageHeight);
    QImage floor(kPageWidth, kPageHeight, QImage::Format_RGB32);
    const TFloorTexts floorTexts;
    OursTexts(stored, page);
    DrawPicture(recorded, expected);
    if (const int n = Differences(PageImage(page), PageImage(expected))) {
      std::printf("texts in many fonts: the page differs from the recorded picture's in %d pixels\n", n);
      ++failures;
    }
    TMetafile loaded;
    loaded.LoadFromBytes(stored.data(), stored.size());
    const double drawn = BestMicroseconds([&] { DrawPicture(loaded, page); }, repeats);
    const double painter = BestMicroseconds([&] { FloorTexts(floorTexts.fonts, floor); }, repeats);
    report(texts, drawn, painter, 2.0);
    if (const int n = Differences(PageImage(page), PageImage(expected))) {
      std::printf("texts in many fonts: the loaded picture's page differs from the recorded one's in %d pixels\n", n);
      ++failures;
    }
    const double readAndDrawn = BestMicroseconds([&] { OursTexts(stored, page); }, repeats);
    std::printf("%s: %.1f ms, floor %.1f ms: ratio %.2f (no goal of its own)\n", readTexts, readAndDrawn / 1000,
                painter / 1000, readAndDrawn / painter);
    std::fflush(stdout);
  }

  if (runs(tiled)) {
    TBitmap one(1, 1);
    one.Canvas()->SetPixels(0, 0, kTileColour);
    TqzBackground background;
    background.Picture()->SetBitmap(&one);
    background.SetPictureMode(ppmTile);
    background.SetMode(bmPicture);
    TBitmap page(kPageWidth, kPageHeight);
    QImage floor(kPageWidth, kPageHeight, QImage::Format_RGB32);
    floor.fill(kPaper);
    const QPixmap tile = QPixmap::fromImage(PageImage(one));
    OursTiled(background, page);
    FloorTiled(tile, floor);
    if (const int n = Differences(PageImage(page), floor)) {
      std::printf("tiled background: the pages differ in %d pixels\n", n);
      ++failures;
    }
    const double ours = BestMicroseconds([&] { OursTiled(background, page); }, repeats * 4);
    const double painter = BestMicroseconds([&] { FloorTiled(tile, floor); }, repeats * 4);
    report(tiled, ours, painter, 1.5);
  }

  if (runs(pages)) {
    TqzStandardHFFunctionLibrary library;
    TqzHFFunctionFormatObject format;
    format.StartPageIndex = 1;
    format.CurrentPage = 12;
    String text;
    for (int i = 0; i < kBlocks; ++i) text += "[Page #]";
    String expanded;
    const double ours = BestMicroseconds([&] { expanded = library.ProcessText(text, &format); }, repeats * 4);
    String appended;
    const double loop = BestMicroseconds(
        [&] {
          appended.clear();
          const String page = IntToStr(Int64(format.StartPageIndex) + format.CurrentPage - 1);
          for (int i = 0; i < kBlocks; ++i) appended.append(" ").append(page).append(" ");
        },
        repeats * 4);
    if (expanded != appended) {
      std::printf("header functions: the expanded texts differ\n");
      ++failures;
    }
    report(pages, ours, loop, 2.0);
  }
  FormsFinalization();
  DoneGuiRuntime();
  return failures ? 1 : 0;
}
