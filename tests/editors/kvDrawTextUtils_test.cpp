// The text engine on the recording device context with fixed metrics (8
// pixels a character, 16 a row unless a case says otherwise): rows, word,
// character and line breaks, the end ellipsis, the row limit, placement,
// CalcRect, the highlighted range and the clip region it leaves, umlauts;
// and a few pixels on the raster device.
#include "editors/kvDrawTextUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

using F = TkvTextOutFlags;

struct TRecordingDC {
  explicit TRecordingDC(TFakeTextMetrics AMetrics = {}) : Metrics(AMetrics), DC(CreateRecordingDC(400, 400, &Metrics)) {}
  ~TRecordingDC() { DeleteDC(DC); }
  std::vector<TDCRecord> Ops(const char* AName) const {
    std::vector<TDCRecord> out;
    for (const auto& r : GetDCRecords(DC))
      if (r.Op == AName) out.push_back(r);
    return out;
  }
  TFakeTextMetrics Metrics;
  HDC DC;
};

// The characters of a row.
String RowText(const String& AText, const TkvTextRow& ARow) {
  size_t from = 0;
  for (Integer i = 0; i < ARow.TextOffset; ++i) from = Utf8NextChar(AText, from);
  size_t to = from;
  for (Integer i = 0; i < ARow.Length; ++i) to = Utf8NextChar(AText, to);
  return AText.substr(from, to - from);
}

struct TLayout {
  std::vector<String> Texts;
  std::vector<Integer> BreakCounts;
  bool AllLaidOut = true;
};

TLayout Break(HDC ADC, const String& AText, TRect R, TkvTextOutFlags AFlags, Integer AMaxLineCount = 0) {
  TkvTextLayoutParams params;
  CalcTextLayoutParams(ADC, AFlags, params);
  TkvTextRows rows;
  Integer count = 0;
  TLayout layout;
  layout.AllLaidOut = BreakTextIntoRows(ADC, AText, R, AMaxLineCount, count, rows, params);
  EXPECT_EQ(size_t(count), rows.size());
  for (const auto& row : rows) {
    layout.Texts.push_back(RowText(AText, row));
    layout.BreakCounts.push_back(row.BreakCount);
  }
  return layout;
}

TEST(kvDrawTextUtils, RowsAsTheFlagsBreakThem) {
  const struct {
    const char* Name;
    String Text;
    Integer Width, Height;
    TkvTextOutFlags Flags;
    Integer MaxLines;
    std::vector<String> Rows;
    std::vector<Integer> Breaks;
    bool AllLaidOut;
  } cases[] = {
      {"two words and the space after them", "aaa bbb ccc", 56, 100, F::WordBreak, 0, {"aaa bbb ", "ccc"}, {2, 0}, true},
      {"justified: the trailing space goes", "aaa bbb ccc", 56, 100, F::WordBreak | F::HorzJustify, 0,
       {"aaa bbb", "ccc"}, {1, 0}, true},
      {"justify every row", "aaa bbb ccc ddd", 56, 100, F::HorzJustifyAll, 0, {"aaa bbb", "ccc ddd"}, {1, 1}, true},
      {"a long word stays whole", "abcdefghij k", 40, 100, F::WordBreak, 0, {"abcdefghij ", "k"}, {1, 0}, true},
      {"or breaks between characters", "abcdefghij", 40, 100, F::WordBreak | F::CharBreak, 0, {"abcde", "fghij"},
       {0, 0}, true},
      {"one too-wide character is kept", "ab", 4, 100, F::WordBreak | F::CharBreak, 0, {"a", "b"}, {0, 0}, true},
      {"line breaks", "a\r\n\r\nb", 100, 100, F::None, 0, {"a", "", "b"}, {0, 0, 0}, true},
      {"single line stops after the first character that does not fit", "abcdefgh", 20, 100, F::SingleLine, 0,
       {"abc"}, {0}, true},
      {"single line keeps line breaks", "a\r\nb", 100, 100, F::SingleLine, 0, {"a\r\nb"}, {0}, true},
      {"the last visible row of an ellipsis takes the rest", "aaa bbb ccc ddd eee", 64, 24,
       F::WordBreak | F::EndEllipsis, 0, {"aaa bbb ", "ccc ddd e"}, {2, 2}, true},
      {"whole rows: only the first", "aaa bbb ccc ddd eee", 64, 24, F::WordBreak | F::EndEllipsis | F::WholeRows, 0,
       {"aaa bbb "}, {2}, true},
      {"a row limit with text left", "aaa bbb ccc ddd", 64, 100, F::WordBreak, 1, {"aaa bbb "}, {2}, false},
      {"a row limit on a single line", "aaa bbb", 16, 100, F::SingleLine, 1, {"aaa"}, {0}, true},
      {"tabs count as gaps", "a\tb c", 100, 100, F::WordBreak, 0, {"a\tb c"}, {2}, true},
      // Expanded tabs make a row wider than its characters: the count is lowered until it fits.
      {"expanded tabs", "a\ta\ta\ta", 100, 100, F::WordBreak | F::CharBreak | F::ExpandTabs, 0,
       {"a\ta\t", "a\ta"}, {2, 1}, true},
  };
  for (const auto& c : cases) {
    TRecordingDC dc;
    const TLayout layout = Break(dc.DC, c.Text, TRect(0, 0, c.Width, c.Height), c.Flags, c.MaxLines);
    EXPECT_EQ(layout.Texts, c.Rows) << c.Name;
    EXPECT_EQ(layout.BreakCounts, c.Breaks) << c.Name;
    EXPECT_EQ(layout.AllLaidOut, c.AllLaidOut) << c.Name;
  }
}

// A word broken between characters fills every row: the count that fits is
// searched and then lowered until the row fits, however far the search ended
// past it; and a text of 40,000 rows lays out row by row.
TEST(kvDrawTextUtils, BrokenWordsFillEveryRowAndLongTextsLayOut) {
  TRecordingDC dc;
  TkvTextLayoutParams params;
  CalcTextLayoutParams(dc.DC, F::WordBreak | F::CharBreak, params);
  for (Integer length = 1; length <= 40; ++length)
    for (Integer width = 8; width <= 8 * 41; ++width) {
      TkvTextRows rows;
      Integer count = 0;
      BreakTextIntoRows(dc.DC, String(size_t(length), 'x'), TRect(0, 0, width, 10000), 0, count, rows, params);
      const Integer perRow = std::min(length, width / 8);
      ASSERT_EQ(count, (length + perRow - 1) / perRow) << length << " characters into " << width;
      for (Integer i = 0; i < count; ++i)
        ASSERT_EQ(rows[size_t(i)].Length, std::min(perRow, length - i * perRow))
            << length << " characters into " << width << ", row " << i;
    }
  String text;
  for (int i = 0; i < 40000; ++i) text += "Zeile\r\n";
  TkvTextRows rows;
  Integer count = 0;
  CalcTextLayoutParams(dc.DC, F::None, params);
  BreakTextIntoRows(dc.DC, text, TRect(0, 0, 400, 16 * 40000), 0, count, rows, params);
  ASSERT_EQ(count, 40000);
  EXPECT_EQ(rows.back().TextOffset, 39999 * 7);
}

TEST(kvDrawTextUtils, UmlautsAreNeverSplit) {
  const String text = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xC3\x84\xC3\x96\xC3\x9C";  // "äöüß ÄÖÜ"
  TRecordingDC dc;
  const TLayout layout = Break(dc.DC, text, TRect(0, 0, 24, 100), F::WordBreak | F::CharBreak);
  EXPECT_EQ(layout.Texts, (std::vector<String>{"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x9F ", "\xC3\x84\xC3\x96\xC3\x9C"}));
  TkvTextLayoutParams params;
  CalcTextLayoutParams(dc.DC, F::WordBreak, params);
  TkvTextRows rows;
  Integer count = 0;
  BreakTextIntoRows(dc.DC, text, TRect(0, 0, 24, 100), 0, count, rows, params);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(rows[0].Length, 5) << "characters, not bytes";
  EXPECT_EQ(rows[1].TextOffset, 5);
  EXPECT_EQ(rows[0].Width, 40);
}

TEST(kvDrawTextUtils, PlacementAlignsAndDistributesTheRows) {
  TFakeTextMetrics metrics;
  metrics.Ascent = 10;
  metrics.Descent = 3;  // a font height of 13
  metrics.ExternalLeading = 2;
  const struct {
    const char* Name;
    TkvTextOutFlags Flags;
    std::vector<Integer> Ys;
    std::vector<Integer> Xs;
  } cases[] = {
      {"distribute 3 rows over 60", F::VertDistribute, {10, 34, 57}, {5, 5, 5}},
      {"centre", F::VertCenter | F::HorzCenter, {20, 33, 46}, {43, 43, 43}},
      // The last row at R.Bottom - FontHeight: its external leading falls below the rectangle.
      {"bottom", F::VertBottom | F::ExternalLeading | F::HorzRight, {27, 42, 57}, {81, 81, 81}},
      {"top", F::None, {10, 23, 36}, {5, 5, 5}},
  };
  for (const auto& c : cases) {
    TRecordingDC dc(metrics);
    TkvTextLayoutParams params;
    CalcTextLayoutParams(dc.DC, c.Flags, params);
    TkvTextRows rows;
    Integer count = 0;
    const TRect r(5, 10, 105, 70);
    BreakTextIntoRows(dc.DC, "abc\rdef\rghi", r, 0, count, rows, params);
    ASSERT_EQ(count, 3) << c.Name;
    PlaceTextRows(dc.DC, r, params, count, rows);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[size_t(i)].Y, c.Ys[size_t(i)]) << c.Name << " row " << i;
      EXPECT_EQ(rows[size_t(i)].X, c.Xs[size_t(i)]) << c.Name << " row " << i;
    }
    if (c.Flags == F::VertDistribute) {
      EXPECT_EQ(params.RowHeight, 23);
      EXPECT_EQ(rows[2].Y + params.FontHeight, r.Bottom) << "the last row ends at the bottom";
    }
  }
  // KeepLeft and KeepTop hold rows inside the rectangle.
  TRecordingDC dc;
  TkvTextLayoutParams params;
  CalcTextLayoutParams(dc.DC, F::HorzCenter | F::VertCenter | F::KeepLeft | F::KeepTop, params);
  TkvTextRows rows;
  Integer count = 0;
  const TRect narrow(0, 0, 16, 8);
  BreakTextIntoRows(dc.DC, "abcdef", narrow, 0, count, rows, params);
  PlaceTextRows(dc.DC, narrow, params, count, rows);
  EXPECT_EQ(rows[0].X, 0);
  EXPECT_EQ(rows[0].Y, 0);
}

TEST(kvDrawTextUtils, TheOneCallFormDrawsMeasuresAndCutsWithTheEllipsis) {
  {
    TRecordingDC dc;
    TRect r(0, 0, 64, 24);
    const Integer height = LayoutAndDrawText(dc.DC, "aaa bbb ccc ddd eee", r, F::WordBreak | F::EndEllipsis, 0, 0,
                                             clNone, clNone);
    EXPECT_EQ(height, 32);
    std::vector<String> texts;
    for (const auto& op : dc.Ops("ExtTextOut")) texts.push_back(op.Text);
    EXPECT_EQ(texts, (std::vector<String>{"aaa bbb ", "ccc d", "..."})) << "cut to leave room for the dots";
    EXPECT_EQ(dc.Ops("ExtTextOut").back().Rect.Left, 40);
  }
  {
    TRecordingDC dc;
    TRect r(0, 0, 64, 100);
    LayoutAndDrawText(dc.DC, "aaa bbb ccc ddd", r, F::WordBreak | F::EndEllipsis | F::WholeRows, 0, 0, clNone,
                      clNone, 1);
    std::vector<String> texts;
    for (const auto& op : dc.Ops("ExtTextOut")) texts.push_back(op.Text);
    EXPECT_EQ(texts, (std::vector<String>{"aaa b", "..."})) << "the row limit with text left forces the dots";
  }
  {
    TRecordingDC dc;
    TRect r(10, 20, 210, 100);
    const Integer height = LayoutAndDrawText(dc.DC, "ab cdef\rgh", r, F::WordBreak | F::CalcRect, 0, 0, clNone,
                                             clNone);
    EXPECT_EQ(r, TRect(10, 20, 66, 52)) << "narrowed to the widest row, down to the last row's font bottom";
    EXPECT_EQ(height, 32);
    EXPECT_TRUE(dc.Ops("ExtTextOut").empty()) << "nothing drawn";
    TRect indented(10, 20, 210, 100);
    LayoutAndDrawText(dc.DC, "ab", indented, F::CalcRect, 0, 0, clNone, clNone, 0, 3, 4);
    EXPECT_EQ(indented, TRect(10, 20, 33, 36)) << "the indents come off and back on";
  }
  {
    TRecordingDC dc;
    TRect r(0, 0, 100, 100);
    EXPECT_EQ(LayoutAndDrawText(dc.DC, "a\rb\rc", r, F::ReturnRowCount, 0, 0, clNone, clNone), 3);
    EXPECT_EQ(LayoutAndDrawText(dc.DC, "", r, F::None, 0, 0, clNone, clNone), 0);
    TRect empty(0, 0, 0, 10);
    EXPECT_EQ(LayoutAndDrawText(dc.DC, "abc", empty, F::None, 0, 0, clNone, clNone), 0);
  }
}

TEST(kvDrawTextUtils, TheHighlightedRangeIsCutToTheTextAndLeavesTheClipAsItWas) {
  const struct {
    Integer SelStart, SelLength;
    bool Highlight;
    TRect Rect;
  } cases[] = {
      {2, 3, true, TRect(16, 0, 40, 16)},  {-1, 3, false, TRect()}, {9, 2, false, TRect()},
      {6, 10, true, TRect(48, 0, 64, 16)},  // past the end: cut at the end
      {0, 0, false, TRect()},
  };
  for (const auto& c : cases) {
    TRecordingDC dc;
    HRGN before = CreateRectRgn(5, 0, 300, 300);
    SelectClipRgn(dc.DC, before);
    TRect r(0, 0, 200, 50);
    LayoutAndDrawText(dc.DC, "abcdefgh", r, F::None, c.SelStart, c.SelLength, clNavy, clWhite);
    const auto fills = dc.Ops("FillRect");
    ASSERT_EQ(fills.size(), c.Highlight ? 1u : 0u) << c.SelStart << "," << c.SelLength;
    if (c.Highlight) {
      EXPECT_EQ(fills[0].Rect, c.Rect);
      EXPECT_EQ(fills[0].Color, ColorToRGB(clNavy));
      const auto texts = dc.Ops("ExtTextOut");
      ASSERT_EQ(texts.size(), 2u) << "once in the highlight colour, once in the text colour";
      EXPECT_EQ(texts[0].Color, ColorToRGB(clWhite));
    }
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(dc.DC, after), 1);
    EXPECT_TRUE(EqualRgn(before, after)) << "the highlight is not left excluded";
    DeleteObject(before);
    DeleteObject(after);
  }
}

// On the raster device, in real fonts, a row is as wide as the platform
// measures its characters, whether the text is short enough to be measured as
// it stands or so long that its distinct characters are.
TEST(kvDrawTextUtils, RowsAreAsWideAsThePlatformMeasuresThem) {
  TBitmap bitmap(400, 40);
  TCanvas* canvas = bitmap.Canvas();
  const struct {
    const char* Face;
    int Height;
    bool Bold, Italic;
  } fonts[] = {{"Tahoma", -11, false, false}, {"Tahoma", -11, true, false}, {"Arial", -13, false, true},
               {"Times New Roman", -15, false, false}, {"Courier New", -12, false, false}, {"Verdana", -24, false, false}};
  const String words = "Größe für Zeile 12, Wert 4567 office Ta To AV ";
  std::vector<String> texts = {"Zeile 12, Wert 4567", words};
  for (size_t length : {127u, 128u, 129u, 400u}) {
    String t;
    while (Utf8Length(t) < length) t += "abc def ghij, ";
    texts.push_back(t.substr(0, length));
  }
  String mixed;
  while (Utf8Length(mixed) < 300) mixed += words;
  texts.push_back(mixed);
  for (const auto& f : fonts)
    for (const String& text : texts)
      for (const F flags : {F::SingleLine, F::WordBreak}) {
        canvas->Font()->SetName(f.Face);
        canvas->Font()->SetHeight(f.Height);
        canvas->Font()->SetStyle(f.Bold ? TFontStyles{fsBold} : f.Italic ? TFontStyles{fsItalic} : TFontStyles{});
        const HDC dc = canvas->Handle();
        TkvTextLayoutParams params;
        CalcTextLayoutParams(dc, flags, params);
        TkvTextRows rows;
        Integer count = 0;
        BreakTextIntoRows(dc, text, TRect(0, 0, 150, 100000), 0, count, rows, params);
        ASSERT_GT(count, 0);
        for (const TkvTextRow& row : rows) {
          TSize extent{0, 0};
          GetTextExtentPoint32(dc, RowText(text, row), &extent);
          ASSERT_EQ(row.Width, extent.cx) << f.Face << " " << f.Height << " \"" << text << "\" row at " << row.TextOffset;
          ASSERT_EQ(row.Height, extent.cy);
        }
      }
}

TEST(kvDrawTextUtils, PixelsOnTheRasterDevice) {
  TBitmap bitmap(200, 40);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, 200, 40));
  canvas->Font()->SetColor(clBlack);
  TRect r(0, 0, 200, 40);
  LayoutAndDrawText(canvas, "Wort Wort", r, F::None, 5, 4, clNavy, clWhite);
  auto px = [&](int x, int y) {
    const Cardinal p = bitmap.ScanLine(y)[x];
    return RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
  };
  TSize first;
  GetTextExtentPoint32(canvas->Handle(), "Wort ", &first);
  EXPECT_EQ(px(first.cx + 1, 1), RGB(0, 0, 128)) << "the highlight starts after the first word";
  EXPECT_EQ(px(first.cx - 1, 1), RGB(255, 255, 255)) << "and not before it";
  bool inked = false;
  for (int x = 0; x < first.cx && !inked; ++x)
    for (int y = 0; y < 16 && !inked; ++y) inked = px(x, y) == RGB(0, 0, 0);
  EXPECT_TRUE(inked) << "the first word in the text colour";
}

}  // namespace
