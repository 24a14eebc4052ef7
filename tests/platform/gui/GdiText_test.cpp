// Text layout and output: DrawText's flags on a recording DC with fake
// metrics (exact sizes) and on raster DCs with real fonts (sizes from the
// measured metrics), ExtTextOut, TabbedTextOut and the extent calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"

namespace {

constexpr TFakeTextMetrics Fake{8, 13, 3, 3, 0};
constexpr int W = 8, H = 16;

class Recorder {
 public:
  Recorder() : fDC(CreateRecordingDC(400, 400, &Fake)) {}
  ~Recorder() { DeleteDC(fDC); }
  HDC dc() const { return fDC; }
  // The lines DrawText put out, in order.
  std::vector<TDCRecord> Lines() const {
    std::vector<TDCRecord> out;
    for (auto& r : GetDCRecords(fDC))
      if (r.Op == "DrawTextLine") out.push_back(r);
    return out;
  }
  std::vector<String> Texts() const {
    std::vector<String> out;
    for (auto& r : Lines()) out.push_back(r.Text);
    return out;
  }
  void Clear() { ClearDCRecords(fDC); }

 private:
  HDC fDC;
};

class Raster {
 public:
  Raster(int w, int h) : fDC(CreateCompatibleDC(nullptr)), fBitmap(CreateDIBSection32(w, h)) {
    fOld = SelectObject(fDC, fBitmap);
    PatBlt(fDC, 0, 0, w, h, WHITENESS);
    TLogFont lf;
    lf.lfHeight = -13;
    lf.lfFaceName = "Arial";
    fFont = CreateFontIndirect(lf);
    fOldFont = SelectObject(fDC, fFont);
  }
  ~Raster() {
    SelectObject(fDC, fOld);
    SelectObject(fDC, fOldFont);
    DeleteDC(fDC);
    DeleteObject(fBitmap);
    DeleteObject(fFont);
  }
  HDC dc() const { return fDC; }
  COLORREF At(int x, int y) const { return fBitmap->Pixel(x, y); }
  int Width(const String& s) const {
    TSize sz;
    GetTextExtentPoint32(fDC, s, &sz);
    return sz.cx;
  }
  // Whether any pixel of the row range has the colour.
  bool AnyInRows(int x0, int x1, int y0, int y1, COLORREF c) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y) == c) return true;
    return false;
  }

 private:
  HDC fDC;
  HBITMAP fBitmap;
  HFONT fFont;
  HGDIOBJ fOld, fOldFont;
};

}  // namespace

TEST(DrawText, WordBreakWrapsAtBlanksAndCalcRectMeasures) {
  struct Case {
    const char* text;
    int width;
    UINT flags;
    std::vector<String> lines;
    int calcWidth;
  } cases[] = {
      {"aaa bbb ccc dddd", 10 * W, DT_WORDBREAK, {"aaa bbb", "ccc dddd"}, 8 * W},
      {"aaa bbb ccc dddd", 100 * W, DT_WORDBREAK, {"aaa bbb ccc dddd"}, 16 * W},
      // At width 1 every word stands alone and the widest one sets the width.
      {"a bb cccc dd", 1, DT_WORDBREAK, {"a", "bb", "cccc", "dd"}, 4 * W},
      // An edit control breaks words that do not fit between characters.
      {"abcdef", 4 * W, DT_WORDBREAK | DT_EDITCONTROL, {"abcd", "ef"}, 4 * W},
      {"abcdef", 4 * W, DT_WORDBREAK, {"abcdef"}, 6 * W},
      {"eins\r\nzwei\nvier", 100 * W, 0, {"eins", "zwei", "vier"}, 4 * W},
      {"eins\r\nzwei", 100 * W, DT_SINGLELINE, {"einszwei"}, 8 * W},
      {"sehr lange\nZeile hier", 6 * W, DT_WORDBREAK, {"sehr", "lange", "Zeile", "hier"}, 5 * W},
  };
  for (const auto& c : cases) {
    Recorder rec;
    TRect r(10, 20, 10 + c.width, 20);
    const int h = DrawText(rec.dc(), c.text, r, c.flags | DT_CALCRECT);
    EXPECT_EQ(h, int(c.lines.size()) * H) << c.text;
    EXPECT_EQ(r, Rect(10, 20, 10 + c.calcWidth, 20 + h)) << c.text;
    rec.Clear();
    TRect out(10, 20, 10 + c.width, 400);
    DrawText(rec.dc(), c.text, out, c.flags);
    EXPECT_EQ(rec.Texts(), c.lines) << c.text;
  }
}

TEST(DrawText, AlignmentPlacesEachLine) {
  Recorder rec;
  TRect r(0, 0, 100, 40);
  DrawText(rec.dc(), "abcd", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  DrawText(rec.dc(), "abcd", r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  DrawText(rec.dc(), "ab\nabcd", r, DT_CENTER | DT_VCENTER);  // DT_VCENTER needs a single line
  const auto lines = rec.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Rect, Rect((100 - 4 * W) / 2, (40 - H) / 2, (100 - 4 * W) / 2 + 4 * W, (40 - H) / 2 + H));
  EXPECT_EQ(lines[1].Rect, Rect(100 - 4 * W, 40 - H, 100, 40));
  EXPECT_EQ(lines[2].Rect.Top, 0);
  EXPECT_EQ(lines[2].Rect.Left, (100 - 2 * W) / 2);
  EXPECT_EQ(lines[3].Rect.Top, H);
  TRect calc(10, 0, 100, 0);
  DrawText(rec.dc(), "abcd", calc, DT_SINGLELINE | DT_CENTER | DT_CALCRECT);
  EXPECT_EQ(calc, Rect(10, 0, 10 + 4 * W, H));  // CALCRECT keeps the left side when centring
  // The answer counts the offset from the top with DT_VCENTER and DT_BOTTOM.
  TRect again(0, 0, 100, 40);
  EXPECT_EQ(DrawText(rec.dc(), "abcd", again, DT_SINGLELINE | DT_BOTTOM), 40);
}

TEST(DrawText, EllipsesAndModifyString) {
  struct Case {
    String text;
    int width;
    UINT flags;
    String shown;
  } cases[] = {
      {"abcdefghij", 50, DT_END_ELLIPSIS, "abc..."},
      {"abcdefghij", 80, DT_END_ELLIPSIS, "abcdefghij"},
      {"eins zwei drei", 11 * W, DT_WORD_ELLIPSIS, "eins..."},
      {"eins zwei drei", 12 * W, DT_WORD_ELLIPSIS, "eins zwei..."},
      {"C:\\Daten\\Archiv\\datei.txt", 17 * W, DT_PATH_ELLIPSIS, "C:\\D...\\datei.txt"},
      {"abc", 1, DT_END_ELLIPSIS, "..."},
  };
  for (const auto& c : cases) {
    Recorder rec;
    String text = c.text;
    TRect r(0, 0, c.width, 20);
    DrawText(rec.dc(), text, r, c.flags | DT_SINGLELINE | DT_MODIFYSTRING);
    ASSERT_EQ(rec.Texts().size(), 1u) << c.text;
    EXPECT_EQ(rec.Texts()[0], c.shown) << c.text;
    EXPECT_EQ(text, c.shown) << "DT_MODIFYSTRING";
    String kept = c.text;
    TRect r2(0, 0, c.width, 20);
    DrawText(rec.dc(), kept, r2, c.flags | DT_SINGLELINE);
    EXPECT_EQ(kept, c.text) << "unchanged without DT_MODIFYSTRING";
  }
}

TEST(DrawText, PrefixesAndTabs) {
  struct Case {
    const char* text;
    UINT flags;
    const char* shown;
    int width;
  } cases[] = {
      {"&Datei", 0, "Datei", 5 * W},
      {"A&&B", 0, "A&B", 3 * W},
      {"&Datei", DT_NOPREFIX, "&Datei", 6 * W},
      {"&Datei", DT_HIDEPREFIX, "Datei", 5 * W},
      {"Ende&", 0, "Ende", 4 * W},
      {"a\tb", DT_EXPANDTABS, "a\tb", 8 * W + W},
      {"a\tb", 0, "a\tb", 3 * W},
  };
  for (const auto& c : cases) {
    Recorder rec;
    TRect r(0, 0, 0, 0);
    DrawText(rec.dc(), c.text, r, c.flags | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.Width(), c.width) << c.text << " " << c.flags;
    TRect out(0, 0, 300, 20);
    DrawText(rec.dc(), c.text, out, c.flags | DT_SINGLELINE);
    ASSERT_EQ(rec.Texts().size(), 1u);
    EXPECT_EQ(rec.Texts()[0], c.shown) << c.text;
  }
}

TEST(DrawText, PrefixUnderlinesItsCharacterOnRealFonts) {
  TTextMetric tm;
  auto underlined = [&](UINT flags) {
    Raster ras(100, 40);
    GetTextMetrics(ras.dc(), &tm);
    SetBkMode(ras.dc(), TRANSPARENT);
    TRect r(0, 0, 100, 40);
    DrawText(ras.dc(), "&W", r, flags | DT_SINGLELINE);
    const int w = ras.Width("W");
    // Below the baseline a W has no ink; only the underline can be there.
    return ras.AnyInRows(0, w, tm.tmAscent + 1, tm.tmAscent + 2, 0);
  };
  EXPECT_TRUE(underlined(0));
  EXPECT_TRUE(underlined(DT_PREFIXONLY));
  EXPECT_FALSE(underlined(DT_HIDEPREFIX));
  EXPECT_FALSE(underlined(DT_NOPREFIX));
  // DT_PREFIXONLY draws the underline alone.
  Raster only(100, 40);
  TRect r(0, 0, 100, 40);
  DrawText(only.dc(), "&W", r, DT_SINGLELINE | DT_PREFIXONLY);
  EXPECT_FALSE(only.AnyInRows(0, 100, 0, tm.tmAscent, 0));
}

// The prefix's underline keeps to DrawText's rectangle and to the DC's clip:
// on its row, ink lies exactly under the character, inside both.
TEST(DrawText, PrefixUnderlineIsClippedToTheRectangleAndTheClip) {
  TTextMetric tm;
  Raster probe(10, 10);
  GetTextMetrics(probe.dc(), &tm);
  const int w = probe.Width("W");
  const int row = tm.tmAscent + 1;
  for (int right : {w + 20, w / 2}) {
    Raster ras(100, 40);
    HRGN clip = CreateRectRgn(0, 0, 100, 40), hole = CreateRectRgn(2, 0, 4, 40);
    CombineRgn(clip, clip, hole, RGN_DIFF);
    SelectClipRgn(ras.dc(), clip);
    SetBkMode(ras.dc(), TRANSPARENT);
    TRect r(0, 0, right, 40);
    DrawText(ras.dc(), "&Wert", r, DT_SINGLELINE);
    for (int x = 0; x < 100; ++x) {
      const bool ink = x < w && x < right && !(x >= 2 && x < 4);
      EXPECT_EQ(ras.At(x, row) == 0, ink) << "right " << right << " x " << x;
    }
    DeleteObject(clip);
    DeleteObject(hole);
  }
}

TEST(DrawText, CalcRectOnRealFontsMatchesTheMeasuredExtents) {
  Raster ras(10, 10);
  TTextMetric tm;
  ASSERT_TRUE(GetTextMetrics(ras.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_GT(tm.tmAveCharWidth, 0);

  int partial[16] = {}, fit = 0;
  GetTextExtentExPoint(ras.dc(), "Tabellenstruktur", ras.Width("Tabellen"), &fit, partial, nullptr);
  EXPECT_EQ(fit, 8);
  EXPECT_EQ(partial[7], ras.Width("Tabellen"));
  EXPECT_EQ(partial[15], ras.Width("Tabellenstruktur"));
  TRect r(0, 0, 0, 0);
  EXPECT_EQ(DrawText(ras.dc(), "Tabellenstruktur", r, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
  EXPECT_EQ(r.Width(), ras.Width("Tabellenstruktur"));
  const String words[] = {"ein", "Datenbankwerkzeug", "für", "Firebird"};
  int widest = 0;
  for (auto& w : words) widest = std::max(widest, ras.Width(w));
  TRect narrow(0, 0, 1, 0);
  EXPECT_EQ(DrawText(ras.dc(), "ein Datenbankwerkzeug für Firebird", narrow, DT_WORDBREAK | DT_CALCRECT),
            4 * tm.tmHeight);
  EXPECT_EQ(narrow.Width(), widest);
  // Text drawn into a rectangle never leaves it without DT_NOCLIP.
  Raster clip(60, 30);
  TRect box(10, 10, 20, 20);
  DrawText(clip.dc(), "WWWWWWWW", box, DT_SINGLELINE);
  EXPECT_FALSE(clip.AnyInRows(20, 60, 0, 30, 0));
  EXPECT_TRUE(clip.AnyInRows(10, 20, 10, 20, 0));
  TRect free(10, 10, 20, 20);
  DrawText(clip.dc(), "WWWWWWWW", free, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_TRUE(clip.AnyInRows(20, 60, 0, 30, 0));
}

TEST(TextOut, ExtTextOutOpaqueClippedAndSpacing) {
  Raster ras(80, 30);
  HDC dc = ras.dc();
  SetBkColor(dc, RGB(0, 0, 255));
  TRect r(5, 5, 30, 25);
  ExtTextOut(dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWWWW", nullptr);
  EXPECT_EQ(ras.At(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(ras.At(29, 24), RGB(0, 0, 255));
  EXPECT_EQ(ras.At(30, 10), 0xFFFFFFu);
  EXPECT_FALSE(ras.AnyInRows(30, 80, 0, 30, 0));

  Recorder rec;
  const int dx[] = {20, 20, 20};
  SetTextAlign(rec.dc(), TA_RIGHT | TA_BOTTOM);
  ExtTextOut(rec.dc(), 100, 50, 0, nullptr, "abc", dx);
  const auto& out = GetDCRecords(rec.dc()).back();
  EXPECT_EQ(out.Rect, Rect(40, 50 - H, 100, 50));
}

TEST(TextOut, ExtentsTabsAndJustification) {
  Recorder rec;
  HDC dc = rec.dc();
  int fit = 0;
  int partial[6] = {};
  TSize size;
  GetTextExtentExPoint(dc, "abcdef", 20, &fit, partial, &size);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(partial[0], W);
  EXPECT_EQ(partial[5], 6 * W);
  EXPECT_EQ(size, TSize(6 * W, H));
  // Umlauts count as one character each.
  GetTextExtentPoint32(dc, "äöü", &size);
  EXPECT_EQ(size.cx, 3 * W);

  const int stops[] = {100};
  EXPECT_EQ(TabbedTextOut(dc, 0, 0, "a\tb\tc", 1, stops, 0).cx, 200 + W);
  const int list[] = {30, 50};
  EXPECT_EQ(TabbedTextOut(dc, 0, 0, "a\tb\tc\td", 2, list, 0).cx, 70 + W);
  EXPECT_EQ(TabbedTextOut(dc, 0, 0, "a\tb", 0, nullptr, 0).cx, 8 * W + W);

  SetTextJustification(dc, 5, 2);
  ExtTextOut(dc, 0, 0, 0, nullptr, "a b c", nullptr);
  EXPECT_EQ(GetDCRecords(dc).back().Rect.Width(), 5 * W + 5);
}

TEST(Font, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  Raster ras(10, 10);
  TLogFont lf;
  lf.lfFaceName = "Arial";
  lf.lfHeight = 20;
  HFONT cell = CreateFontIndirect(lf);
  HGDIOBJ old = SelectObject(ras.dc(), cell);
  TTextMetric tm;
  GetTextMetrics(ras.dc(), &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  lf.lfHeight = -20;
  HFONT chars = CreateFontIndirect(lf);
  SelectObject(ras.dc(), chars);
  GetTextMetrics(ras.dc(), &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  SelectObject(ras.dc(), old);
  DeleteObject(cell);
  DeleteObject(chars);
}

TEST(DrawText, TabStopsAndMarginsOfDrawTextEx) {
  Recorder rec;
  TRect r(0, 0, 0, 0);
  // Tabs every 4 average characters, from bits 8-15 of the format.
  DrawText(rec.dc(), "a\tb", r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  TRect calc(0, 0, 0, 0);
  TDrawTextParams params;
  params.iTabLength = 4;
  params.iLeftMargin = 3;
  params.iRightMargin = 5;
  String text = "a\tb";
  DrawTextEx(rec.dc(), text, calc, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | DT_CALCRECT, &params);
  EXPECT_EQ(calc, Rect(0, 0, 3 + 4 * W + W + 5, H));
  EXPECT_EQ(params.uiLengthDrawn, 3u);
  ASSERT_FALSE(rec.Lines().empty());
  EXPECT_EQ(rec.Lines()[0].Rect.Width(), 4 * W + W);
}

TEST(Font, SymbolFaceGlyphsAreDrawnAsVectors) {
  Raster ras(60, 20);
  TLogFont lf;
  lf.lfFaceName = "Marlett";
  lf.lfHeight = -16;
  HFONT marlett = CreateFontIndirect(lf);
  HGDIOBJ old = SelectObject(ras.dc(), marlett);
  EXPECT_EQ(ras.Width("66"), 32);
  SetBkMode(ras.dc(), TRANSPARENT);
  TextOut(ras.dc(), 0, 0, "6");  // the down-pointing triangle
  // Its widest row is above its apex.
  int widest = -1, apex = -1;
  for (int y = 0; y < 16; ++y) {
    int n = 0;
    for (int x = 0; x < 16; ++x) n += ras.At(x, y) == 0;
    if (n > 0 && widest < 0) widest = n;
    if (n > 0) apex = n;
  }
  EXPECT_GT(widest, 1);
  EXPECT_EQ(apex, 1);
  TextOut(ras.dc(), 20, 0, "r");  // the close cross
  EXPECT_TRUE(ras.AnyInRows(20, 36, 0, 16, 0));
  SelectObject(ras.dc(), old);
  DeleteObject(marlett);
}

TEST(DrawText, EditControlHidesAPartlyVisibleLastLine) {
  Recorder rec;
  TRect r(0, 0, 100, H + H / 2);
  DrawText(rec.dc(), "eins\nzwei\ndrei", r, DT_EDITCONTROL);
  EXPECT_EQ(rec.Texts(), std::vector<String>{"eins"});
  rec.Clear();
  DrawText(rec.dc(), "eins\nzwei\ndrei", r, 0);  // clipped, but put out
  EXPECT_EQ(rec.Texts().size(), 3u);
}

TEST(DrawText, RandomTextsAndFlagsKeepTheLayoutRules) {
  // Whatever the text, flags and width: lines never exceed the width unless a
  // single word does, and CALCRECT agrees with what is drawn.
  unsigned seed = 99;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char* const tokens[] = {"a", "b", " ", "&", "\t", "\r", "\n", "-", "xyz", "ä", "ö", "&&"};
  const UINT flags[] = {DT_WORDBREAK, DT_WORDBREAK | DT_EDITCONTROL, DT_SINGLELINE | DT_END_ELLIPSIS,
                        DT_SINGLELINE | DT_PATH_ELLIPSIS, DT_WORDBREAK | DT_EXPANDTABS, DT_NOPREFIX, 0,
                        DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_HIDEPREFIX};
  for (int round = 0; round < 500; ++round) {
    String text;
    const int len = int(next() % 30);
    for (int i = 0; i < len; ++i) text += tokens[next() % (sizeof tokens / sizeof tokens[0])];
    const UINT f = flags[next() % (sizeof flags / sizeof flags[0])];
    const int width = 1 + int(next() % 120);
    Recorder rec;
    TRect calc(0, 0, width, 0);
    const int h = DrawText(rec.dc(), text, calc, f | DT_CALCRECT);
    EXPECT_EQ(h, calc.Height());
    rec.Clear();
    TRect box(0, 0, width, 1000);
    DrawText(rec.dc(), text, box, f);
    for (const auto& line : rec.Lines()) {
      if (f & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        EXPECT_LE(line.Rect.Width(), std::max(width, 3 * W)) << text;
      }
      if ((f & DT_EDITCONTROL) && !(f & DT_EXPANDTABS)) {
        EXPECT_LE(line.Rect.Width(), std::max(width, W)) << text;
      }
      EXPECT_LE(line.Rect.Width(), calc.Width()) << text << " flags " << f;
    }
  }
}

// Widths are kept per font and text: a font changed in place measures anew,
// and going back to the first size gives its width again.
TEST(GdiTextWidths, AFontChangedInPlaceMeasuresAnew) {
  TBitmap bitmap;
  bitmap.SetWidth(10);
  bitmap.SetHeight(10);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetSize(8);
  const int small = canvas->TextWidth("Messwerte");
  canvas->Font()->SetSize(20);
  const int large = canvas->TextWidth("Messwerte");
  EXPECT_GT(large, small);
  canvas->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
  EXPECT_GE(canvas->TextWidth("Messwerte"), large);
  canvas->Font()->SetStyle(TFontStyles());
  canvas->Font()->SetSize(8);
  EXPECT_EQ(canvas->TextWidth("Messwerte"), small);
}

// Laid-out texts are kept per font too: the same text drawn again in a
// larger font is drawn in that size, and in the first font again as before.
TEST(GdiTextWidths, TextDrawnAgainInAnotherFontTakesThatFont) {
  Raster ras(200, 60);
  auto inkHeight = [&] {
    PatBlt(ras.dc(), 0, 0, 200, 60, WHITENESS);
    TextOut(ras.dc(), 2, 2, "Messwerte");
    int top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x)
        if (ras.At(x, y) != RGB(255, 255, 255)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top;
  };
  const int small = inkHeight();
  ASSERT_GT(small, 0);
  EXPECT_EQ(inkHeight(), small);
  TLogFont lf;
  lf.lfHeight = -30;
  lf.lfFaceName = "Arial";
  HFONT large = CreateFontIndirect(lf);
  HGDIOBJ old = SelectObject(ras.dc(), large);
  EXPECT_GT(inkHeight(), small + 5);
  SelectObject(ras.dc(), old);
  EXPECT_EQ(inkHeight(), small);
  DeleteObject(large);
}

// Under a clip of several pieces, a fill, an opaque clipped text and the
// visibility test touch exactly what lies inside both the clip and their
// rectangle: a rectangle inside one piece, across pieces, over a hole and
// outside. Each case is compared with the same call on an unclipped DC, cut
// to the clip pixel by pixel.
TEST(TextOut, OutputUnderAClipOfSeveralPiecesTouchesOnlyItsInside) {
  HRGN clip = CreateRectRgn(0, 0, 60, 12);
  HRGN lower = CreateRectRgn(10, 12, 60, 40);
  HRGN hole = CreateRectRgn(30, 20, 40, 30);
  CombineRgn(clip, clip, lower, RGN_OR);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  const TRect cases[] = {Rect(12, 14, 28, 30), Rect(2, 2, 50, 10), Rect(0, 4, 50, 20),
                         Rect(25, 15, 55, 35), Rect(0, 14, 9, 30),  Rect(70, 0, 80, 10)};
  for (const TRect& r : cases) {
    Raster plain(80, 40), clipped(80, 40);
    SelectClipRgn(clipped.dc(), clip);
    bool anyInside = false;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) anyInside = anyInside || (PtInRegion(clip, x, y) && r.Contains(TPoint(x, y)));
    EXPECT_EQ(RectVisible(clipped.dc(), r), anyInside) << r.Left << "," << r.Top;
    for (Raster* ras : {&plain, &clipped}) {
      HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
      FillRect(ras->dc(), TRect(r.Left, r.Top, r.Right, r.Top + 3), green);
      DeleteObject(green);
      SetBkColor(ras->dc(), RGB(0, 0, 255));
      SetTextColor(ras->dc(), RGB(255, 255, 0));
      const TRect text(r.Left, r.Top + 3, r.Right, r.Bottom);
      ExtTextOut(ras->dc(), r.Left + 1, r.Top + 3, ETO_OPAQUE | ETO_CLIPPED, &text, "Wert 12,5", nullptr);
    }
    int differing = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) {
        const COLORREF want = PtInRegion(clip, x, y) ? plain.At(x, y) : RGB(255, 255, 255);
        if (clipped.At(x, y) != want) ++differing;
      }
    EXPECT_EQ(differing, 0) << r.Left << "," << r.Top;
  }
  for (HRGN h : {clip, lower, hole}) DeleteObject(h);
}

// A text drawn a second time comes from what its first drawing set; each case
// draws a text not drawn before twice, on two surfaces in the same state, and
// the pixels must be the same: fonts of several faces, sizes and styles, odd
// places, transparent and opaque, clipped to a rectangle and to a region with
// a hole, and a third drawing in another colour setting the same pixels.
TEST(TextOut, ATextDrawnAgainSetsThePixelsItsFirstDrawingSet) {
  struct Font {
    const char* face;
    int height, weight;
    bool italic;
  } fonts[] = {{"MS Sans Serif", -11, 400, false}, {"Arial", -13, 700, false}, {"Times New Roman", -17, 400, true},
               {"Courier New", -12, 400, false},   {"Tahoma", -24, 400, true},  {"Arial", -40, 700, false}};
  const char* texts[] = {"Messwerte", "Größe: 12,5 €", "ÄÖÜ äöü ß", "fi ff W/V \"Ja\"", "   "};
  HRGN region = CreateRectRgn(0, 0, 160, 50);
  HRGN hole = CreateRectRgn(20, 8, 45, 30);
  CombineRgn(region, region, hole, RGN_DIFF);
  int n = 0;
  for (const Font& f : fonts)
    for (const char* base : texts)
      for (int variant = 0; variant < 4; ++variant) {
        const String text = String(base) + " " + std::to_string(n++);
        TLogFont lf;
        lf.lfFaceName = f.face;
        lf.lfHeight = f.height;
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic;
        HFONT font = CreateFontIndirect(lf);
        const TRect box(3, 2, 150, 44);
        auto draw = [&](Raster& ras, COLORREF colour) {
          HGDIOBJ old = SelectObject(ras.dc(), font);
          if (variant == 2) SelectClipRgn(ras.dc(), region);
          SetTextColor(ras.dc(), colour);
          SetBkColor(ras.dc(), RGB(200, 220, 240));
          SetBkMode(ras.dc(), variant == 1 ? OPAQUE : TRANSPARENT);
          if (variant == 3) {
            ExtTextOut(ras.dc(), 9, 5, ETO_CLIPPED, &box, text, nullptr);
          } else {
            TRect r = box;
            DrawText(ras.dc(), text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
          }
          SelectObject(ras.dc(), old);
        };
        Raster first(160, 50), second(160, 50), third(160, 50);
        draw(first, RGB(20, 40, 60));
        draw(second, RGB(20, 40, 60));
        draw(third, RGB(250, 0, 0));
        int differing = 0, recoloured = 0, ink = 0;
        for (int y = 0; y < 50; ++y)
          for (int x = 0; x < 160; ++x) {
            const COLORREF a = first.At(x, y);
            if (a == RGB(20, 40, 60)) ++ink;
            if (second.At(x, y) != a) ++differing;
            if ((third.At(x, y) == RGB(250, 0, 0)) != (a == RGB(20, 40, 60))) ++recoloured;
          }
        EXPECT_EQ(differing, 0) << f.face << " " << f.height << " \"" << text << "\" variant " << variant;
        EXPECT_EQ(recoloured, 0) << f.face << " " << f.height << " \"" << text << "\" variant " << variant;
        EXPECT_GT(ink, 0) << f.face << " \"" << text << "\"";
        DeleteObject(font);
      }
  DeleteObject(region);
  DeleteObject(hole);
}

// Many texts in one font, each drawn twice: once the kept pixels of a font's
// texts reach their bound, further texts are drawn by the painter, and every
// second drawing still sets what the first did.
TEST(TextOut, TextsBeyondWhatAFontKeepsStillDrawAsBefore) {
  TLogFont lf;
  lf.lfFaceName = "Arial";
  lf.lfHeight = -15;
  HFONT font = CreateFontIndirect(lf);
  int differing = 0;
  for (int i = 0; i < 700; ++i) {
    const String text = "Zeile " + std::to_string(i) + " der langen Liste von Messwerten und Namen";
    Raster first(420, 24), second(420, 24);
    for (Raster* ras : {&first, &second}) {
      HGDIOBJ old = SelectObject(ras->dc(), font);
      SetBkMode(ras->dc(), TRANSPARENT);
      TextOut(ras->dc(), 1, 2, text);
      SelectObject(ras->dc(), old);
    }
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 420; ++x) differing += first.At(x, y) != second.At(x, y);
  }
  EXPECT_EQ(differing, 0);
  DeleteObject(font);
}
