// Text on DCs: fonts as Qt fonts, metrics (real or the recording DC's fake
// ones), TextOut/ExtTextOut with alignment, spacing and justification,
// TabbedTextOut, extents, and DrawText's layout (prefixes, tabs, word breaks,
// ellipses, CALCRECT) computed from the measured metrics.
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

QString Q(const String& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// UTF-8 character boundaries of s (byte offsets, with s.size() at the end).
std::vector<size_t> CharStarts(const String& s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); i = Utf8NextChar(s, i)) out.push_back(i);
  out.push_back(s.size());
  return out;
}

bool IsSymbolFace(const String& face) {
  constexpr std::string_view symbols = "marlett";
  return face.size() == symbols.size() && std::equal(face.begin(), face.end(), symbols.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// The pixels a text sets when drawn without antialiasing: the columns of
// its set pixels per row, relative to the text's origin on its baseline. Made
// from what the painter draws of the text's glyph runs, so drawing it moved
// to the text's place sets exactly the pixels the painter would (glyphs sit
// on whole pixels when nothing turns or scales them, and the origin is a
// whole pixel too). Pixel by pixel rather than in runs: a glyph's strokes
// are mostly one or two pixels wide, and a store per pixel costs less than a
// run's bounds.
struct TTextMask {
  int Top = 0;                  // the first row, from the baseline
  int Left = 0, Right = 0;      // all pixels lie within, from the origin
  std::vector<uint32_t> Rows;   // row r's pixels are Columns[Rows[r]] up to Columns[Rows[r + 1]]
  std::vector<int16_t> Columns;  // from the origin, ascending in each row
  int RowCount() const { return int(Rows.size()) - 1; }
  size_t Bytes() const { return Rows.size() * sizeof(uint32_t) + Columns.size() * sizeof(int16_t); }
};
// Columns are kept in 16 bits: a text reaching further from its origin has no mask.
constexpr int kMaskReach = 30000;

// The glyph road of a font that draws without antialiasing: a text of Latin
// letters, digits and the common punctuation maps one character to one glyph
// there (kerning is off, and a font whose shaping joins or moves such glyphs
// keeps off the road), each advancing by whole pixels. Such a text is measured
// by adding its glyphs' advances and drawn from masks of its glyphs, made once
// per font: neither shaped nor drawn by a painter. state: 0 not yet looked
// at, 1 on the road, -1 not (no glyph in the font, a fractional advance, grey
// pixels).
struct TGlyph {
  int8_t state = 0;
  int advance = 0;
  const TTextMask* mask = nullptr;
};
constexpr char32_t kLatinEnd = 0x250;
bool OnRoadRange(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < kLatinEnd) || (c >= 0x2010 && c <= 0x2027) || c == 0x20AC;
}
bool gGlyphRoad = true;

// A text laid out in a font, with its baseline at 0, and its mask, made when
// the text is drawn the second time (a text drawn once, a grid's cell in a long
// scroll, never pays for one).
struct TLaidText {
  QList<QGlyphRun> runs;
  bool laidOut = false;  // runs made (a text on the glyph road needs none to be drawn)
  int draws = 0;
  bool maskTried = false;
  std::optional<TTextMask> mask;  // none where the painter must draw the text (grey or coloured pixels)
};

// A logical font as Qt draws it, with its metrics and the widths of the texts
// measured in it. The widths depend on nothing but the font and the text (the
// DC's character extra is added to them; a DC's mapping scales what is drawn,
// not what is measured), so they are kept per font: at most kWidthsPerFont
// texts, all dropped when that many are kept. A font changed in place is
// another logical font and so another entry.
struct TFontEntry {
  TLogFont lf;
  QFont font;
  QFontMetrics metrics;
  std::unordered_map<String, int> widths;
  std::unordered_map<String, TLaidText> runs;  // the same texts laid out
  // The metrics asked for with every text, taken once.
  int ascent = metrics.ascent(), descent = metrics.descent(), leading = metrics.leading();
  int aveCharWidth = metrics.averageCharWidth(), maxCharWidth = metrics.maxWidth();
  size_t maskBytes = 0;  // what the masks of the laid-out texts hold
  // The glyph road (see TGlyph): whether the font takes it (0 not yet known),
  // the glyphs of its characters and the glyphs' masks.
  int road = 0;
  QRawFont raw{};
  std::vector<TGlyph> latin{};  // the characters below kLatinEnd
  std::unordered_map<char32_t, TGlyph> others{};
  std::unordered_map<quint32, TTextMask> glyphMasks{};
};
constexpr size_t kWidthsPerFont = 1024;
// The masks of one font's texts hold at most this much; texts laid out beyond
// it are drawn by the painter until the laid-out texts are dropped.
constexpr size_t kMaskBytesPerFont = 512 * 1024;
// From this size on the painter draws glyphs as outlines rather than from its
// glyph cache; such texts keep being drawn by it.
constexpr int kLargestMaskedPixelSize = 64;

// Draws the runs on a transparent image and keeps the pixels they set; none
// when a pixel comes out other than fully set (a grey edge, a coloured glyph)
// or the text is too wide for the spans.
std::optional<TTextMask> MakeMask(const QList<QGlyphRun>& runs, int height) {
  QRectF bounds;
  for (const QGlyphRun& run : runs) bounds |= run.boundingRect();
  // Hinting may move a pixel outside the outlines' bounds: a margin, doubled
  // while the drawing touches the image's edge.
  for (int margin = 2 + height / 2; margin <= 8 * (2 + height); margin *= 2) {
    const int left = int(std::floor(bounds.left())) - margin, top = int(std::floor(bounds.top())) - margin;
    const int width = int(std::ceil(bounds.right())) + margin - left;
    const int rows = int(std::ceil(bounds.bottom())) + margin - top;
    if (width > kMaskReach || rows > kMaskReach || left < -kMaskReach || left + width > kMaskReach) return std::nullopt;
    QImage image(width, rows, QImage::Format_ARGB32);
    image.fill(0);
    {
      QPainter p(&image);
      p.setPen(QColor(255, 255, 255));
      for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(-left, -top), run);
    }
    auto row = [&](int y) { return reinterpret_cast<const Cardinal*>(image.constScanLine(y)); };
    bool edge = std::any_of(row(0), row(0) + width, [](Cardinal c) { return c != 0; }) ||
                std::any_of(row(rows - 1), row(rows - 1) + width, [](Cardinal c) { return c != 0; });
    for (int y = 0; y < rows && !edge; ++y) edge = row(y)[0] != 0 || row(y)[width - 1] != 0;
    if (edge) continue;
    TTextMask mask;
    mask.Top = top;
    mask.Left = left;
    mask.Right = left + width;
    mask.Rows.reserve(size_t(rows) + 1);
    for (int y = 0; y < rows; ++y) {
      mask.Rows.push_back(uint32_t(mask.Columns.size()));
      const Cardinal* r = row(y);
      for (int x = 0; x < width; ++x) {
        if (r[x] == 0) continue;
        if (r[x] != 0xFFFFFFFFu) return std::nullopt;
        mask.Columns.push_back(int16_t(left + x));
      }
    }
    mask.Rows.push_back(uint32_t(mask.Columns.size()));
    if (!mask.Columns.empty()) {
      // The pixels' own bounds, so that a row lying wholly in the visible part is known as such.
      mask.Left = *std::min_element(mask.Columns.begin(), mask.Columns.end());
      mask.Right = *std::max_element(mask.Columns.begin(), mask.Columns.end()) + 1;
    }
    return mask;
  }
  return std::nullopt;
}

std::shared_ptr<TFontEntry> CachedFont(const TLogFont& lf) {
  // Shared, since a measure may hold its entry while another one pushes it out.
  static auto& cache = *new std::vector<std::shared_ptr<TFontEntry>>;  // outlives the application object
  for (auto& e : cache)
    if (e->lf == lf) return e;
  if (cache.size() >= 64) cache.erase(cache.begin());
  QFont font = LogFontToQFont(lf);
  cache.push_back(std::make_shared<TFontEntry>(TFontEntry{lf, font, QFontMetrics(font), {}, {}}));
  return cache.back();
}

// Measures with the DC's font: the real one, or a recording DC's fake
// metrics (which need no fonts, so painting tests run without the window system).
class TMeasure {
 public:
  explicit TMeasure(TDeviceContext& dc)
      : fFake(dc.Device().FakeMetrics()),
        fLogFont(dc.Font ? dc.Font->LogFont() : TLogFont()),
        fExtra(dc.St.CharExtra),
        fSymbols(!fFake && IsSymbolFace(fLogFont.lfFaceName)) {
    if (fFake) return;
    if (!qGuiApp) throw EInvalidOperation("Text output needs the window system (InitGuiRuntime)");
    fEntry = CachedFont(fLogFont);
  }

  const QFont& Font() const { return fEntry->font; }
  // The text laid out in the font, as it is drawn at a baseline of 0; null
  // for a text drawn otherwise (control characters, underlined or struck
  // fonts, whose lines are drawn with the text).
  TLaidText* Laid(const String& s) const { return Laid(s, true); }
  // The same, laid out only when asked for (a text on the glyph road is drawn without).
  TLaidText* Laid(const String& s, bool runs) const {
    if (fFake || Symbols() || fEntry->font.underline() || fEntry->font.strikeOut()) return nullptr;
    if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) return nullptr;
    auto found = fEntry->runs.find(s);
    if (found == fEntry->runs.end()) {
      if (fEntry->runs.size() >= kWidthsPerFont) {
        fEntry->runs.clear();
        fEntry->maskBytes = 0;
      }
      found = fEntry->runs.emplace(s, TLaidText{}).first;
    }
    TLaidText& laid = found->second;
    if (runs && !laid.laidOut) {
      laid.runs = LayOut(s);
      laid.laidOut = true;
    }
    return &laid;
  }
  // The text's glyph runs, with the baseline at 0.
  QList<QGlyphRun> LayOut(const String& s) const {
    QTextLayout layout(Q(s), fEntry->font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const qreal ascent = line.ascent();
    for (QGlyphRun& run : runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& p : positions) p.ry() -= ascent;
      run.setPositions(positions);
    }
    return runs;
  }
  // The glyphs of a text on the glyph road, in order; false for a text off it.
  bool RoadGlyphs(const String& s, std::vector<const TGlyph*>& out) const {
    out.clear();
    if (!OnRoad()) return false;
    for (size_t i = 0; i < s.size();) {
      char32_t c = static_cast<unsigned char>(s[i]);
      size_t n = 1;
      if (c >= 0x80) {
        n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (n == 1 || i + n > s.size()) return false;
        c &= 0x3F >> (n - 1);
        for (size_t k = 1; k < n; ++k) {
          const unsigned char b = static_cast<unsigned char>(s[i + k]);
          if ((b & 0xC0) != 0x80) return false;
          c = (c << 6) | (b & 0x3F);
        }
      }
      const TGlyph* g = Glyph(c);
      if (!g) return false;
      out.push_back(g);
      i += n;
    }
    return true;
  }
  // Whether the font takes the glyph road (decided once per font).
  bool OnRoad() const {
    if (!gGlyphRoad || fFake || Symbols()) return false;
    TFontEntry& e = *fEntry;
    if (e.road == 0) e.road = RoadWorks() ? 1 : -1;
    return e.road > 0;
  }
  // The measure of a text on the glyph road, or -1 for a text off it.
  int RoadWidth(const String& s) const {
    thread_local std::vector<const TGlyph*> glyphs;
    if (!RoadGlyphs(s, glyphs)) return -1;
    int width = 0;
    for (const TGlyph* g : glyphs) width += g->advance;
    return width;
  }
  // The text's mask, from its second drawing on; null before, and for a text
  // the painter must draw (antialiased fonts, large ones the painter draws as
  // outlines, glyphs that come out grey or in colour).
  const TTextMask* Mask(TLaidText& laid, const String& text) const {
    if (laid.maskTried) return laid.mask ? &*laid.mask : nullptr;
    if (++laid.draws < 2 || fEntry->maskBytes > kMaskBytesPerFont) return nullptr;
    laid.maskTried = true;
    thread_local std::vector<const TGlyph*> glyphs;
    if (!laid.laidOut && RoadGlyphs(text, glyphs))
      laid.mask = ComposeMask(glyphs);  // none for a text too long for one: drawn glyph by glyph
    else if (fEntry->font.styleStrategy() & QFont::NoAntialias && fEntry->font.pixelSize() < kLargestMaskedPixelSize)
      laid.mask = MakeMask(Laid(text)->runs, Height());
    if (!laid.mask) return nullptr;
    fEntry->maskBytes += laid.mask->Bytes();
    return &*laid.mask;
  }
  // The symbol face's glyphs are squares of the em size, drawn as vectors.
  bool Symbols() const { return fSymbols; }
  int Em() const { return std::max(1, fEntry->font.pixelSize()); }
  int Ascent() const { return fFake ? fFake->Ascent : Symbols() ? Em() : fEntry->ascent; }
  int Descent() const { return fFake ? fFake->Descent : Symbols() ? 0 : fEntry->descent; }
  int Height() const { return Ascent() + Descent(); }
  int ExternalLeading() const { return fFake ? fFake->ExternalLeading : std::max(0, fEntry->leading); }
  int InternalLeading() const {
    if (fFake) return fFake->InternalLeading;
    return std::max(0, Height() - fEntry->font.pixelSize());
  }
  int AveCharWidth() const { return fFake ? fFake->CharWidth : Symbols() ? Em() : fEntry->aveCharWidth; }
  int MaxCharWidth() const { return fFake ? fFake->CharWidth : Symbols() ? Em() : fEntry->maxCharWidth; }
  int Width(const String& s) const {
    if (s.empty()) return 0;
    auto chars = [&] { return int(Utf8Length(s)); };
    if (fFake) return chars() * (fFake->CharWidth + fExtra);
    if (Symbols()) return chars() * (Em() + fExtra);
    if (const int road = RoadWidth(s); road >= 0) return fExtra == 0 ? road : road + chars() * fExtra;
    auto [it, added] = fEntry->widths.try_emplace(s, 0);
    int width = it->second;
    if (added) {
      width = it->second = fEntry->metrics.horizontalAdvance(Q(s));
      if (fEntry->widths.size() > kWidthsPerFont) fEntry->widths.clear();
    }
    return fExtra == 0 ? width : width + chars() * fExtra;
  }

 private:
  // The glyph of a character, looked at once per font; null off the road.
  const TGlyph* Glyph(char32_t c) const {
    if (!OnRoadRange(c)) return nullptr;
    TFontEntry& e = *fEntry;
    if (e.latin.empty()) e.latin.resize(kLatinEnd);
    TGlyph& g = c < kLatinEnd ? e.latin[c] : e.others[c];
    if (g.state == 0) g.state = LookAt(c, g) ? 1 : -1;
    return g.state > 0 ? &g : nullptr;
  }
  bool LookAt(char32_t c, TGlyph& g) const {
    TFontEntry& e = *fEntry;
    const char32_t text[] = {c};
    const QList<quint32> indexes = e.raw.glyphIndexesForString(QString::fromUcs4(text, 1));
    if (indexes.size() != 1 || indexes[0] == 0) return false;
    const QList<QPointF> advances = e.raw.advancesForGlyphIndexes(indexes);
    if (advances.size() != 1 || advances[0].x() != std::round(advances[0].x()) || advances[0].y() != 0) return false;
    g.advance = int(advances[0].x());
    auto found = e.glyphMasks.find(indexes[0]);
    if (found == e.glyphMasks.end()) {
      QGlyphRun run;
      run.setRawFont(e.raw);
      run.setGlyphIndexes(indexes);
      run.setPositions({QPointF(0, 0)});
      std::optional<TTextMask> mask = MakeMask({run}, Height());
      if (!mask) return false;
      found = e.glyphMasks.emplace(indexes[0], std::move(*mask)).first;
    }
    g.mask = &found->second;
    return true;
  }
  // Whether the font's shaping of a text on the road is its glyphs one after
  // the other: tried on the characters whose shaping may join or move them.
  bool RoadWorks() const {
    TFontEntry& e = *fEntry;
    if (!(e.font.styleStrategy() & QFont::NoAntialias) || e.font.pixelSize() >= kLargestMaskedPixelSize ||
        e.font.underline() || e.font.strikeOut())
      return false;
    e.raw = QRawFont::fromFont(e.font);
    if (!e.raw.isValid()) return false;
    const String probe = "fi fl ff ffi ffl Th AV Av To Ta Wa We Yo LT P. r, f\"\u00e4\u00f6\u00fc\u00df \u00c4 \u00e9 \u20ac 0123 \u2026";
    std::vector<const TGlyph*> glyphs;
    e.road = 1;  // for the looks below
    const bool mapped = RoadGlyphs(probe, glyphs);
    e.road = 0;
    if (!mapped) return false;
    std::vector<std::pair<quint32, qreal>> shaped;
    for (const QGlyphRun& run : LayOut(probe)) {
      if (run.rawFont() != e.raw) return false;
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < indexes.size(); ++i) shaped.emplace_back(indexes[i], positions[i].x());
    }
    std::sort(shaped.begin(), shaped.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (shaped.size() != glyphs.size()) return false;
    const QList<quint32> indexes = e.raw.glyphIndexesForString(Q(probe));
    if (indexes.size() != qsizetype(glyphs.size())) return false;
    int x = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      if (shaped[i].first != indexes[qsizetype(i)] || shaped[i].second != x) return false;
      x += glyphs[i]->advance;
    }
    return true;
  }
  // A text's mask from its glyphs' masks, each moved to its place; none for
  // a text reaching too far for the mask's columns.
  static std::optional<TTextMask> ComposeMask(const std::vector<const TGlyph*>& glyphs) {
    TTextMask out;
    int top = INT32_MAX, bottom = INT32_MIN, x = 0;
    out.Left = INT32_MAX;
    out.Right = INT32_MIN;
    for (const TGlyph* g : glyphs) {
      if (x > kMaskReach) return std::nullopt;
      if (!g->mask->Columns.empty()) {
        top = std::min(top, g->mask->Top);
        bottom = std::max(bottom, g->mask->Top + g->mask->RowCount());
        out.Left = std::min(out.Left, x + g->mask->Left);
        out.Right = std::max(out.Right, x + g->mask->Right);
      }
      x += g->advance;
    }
    if (top > bottom) {
      out.Left = out.Right = 0;
      out.Rows.push_back(0);
      return out;
    }
    if (out.Left < -kMaskReach || out.Right > kMaskReach) return std::nullopt;
    out.Top = top;
    for (int y = top; y < bottom; ++y) {
      const size_t first = out.Columns.size();
      out.Rows.push_back(uint32_t(first));
      x = 0;
      for (const TGlyph* g : glyphs) {
        const TTextMask& m = *g->mask;
        const int r = y - m.Top;
        if (r >= 0 && r < m.RowCount())
          for (uint32_t k = m.Rows[size_t(r)]; k < m.Rows[size_t(r) + 1]; ++k)
            out.Columns.push_back(int16_t(x + m.Columns[k]));
        x += g->advance;
      }
      // Glyphs that reach over their neighbours (italics) set some pixels twice.
      const auto row = out.Columns.begin() + std::ptrdiff_t(first);
      if (!std::is_sorted(row, out.Columns.end())) std::sort(row, out.Columns.end());
      out.Columns.erase(std::unique(row, out.Columns.end()), out.Columns.end());
    }
    out.Rows.push_back(uint32_t(out.Columns.size()));
    return out;
  }

  const TFakeTextMetrics* fFake;
  TLogFont fLogFont;
  int fExtra;
  bool fSymbols;
  std::shared_ptr<TFontEntry> fEntry;
};

// The window-control symbol glyphs callers take from that face, drawn into
// the em square at (x, y): arrows, window buttons, check mark, bullet.
void DrawSymbol(QPainter& p, char c, int x, int y, int s) {
  const int n = std::max(1, s * 3 / 10);  // triangle rows
  auto triangle = [&](bool vertical, bool forward) {
    const int along = (s - n) / 2, across = (s - (2 * n - 1)) / 2;
    for (int i = 0; i < n; ++i) {
      const int row = forward ? n - 1 - i : i;
      const int from = across + n - 1 - i, len = 2 * i + 1;
      if (vertical)
        p.fillRect(QRect(x + from, y + along + row, len, 1), p.pen().color());
      else
        p.fillRect(QRect(x + along + row, y + from, 1, len), p.pen().color());
    }
  };
  const QColor col = p.pen().color();
  const int m = std::max(1, s / 4), w = s - 2 * m, t = std::max(1, s / 10);
  switch (c) {
    case '3': triangle(false, false); break;
    case '4': triangle(false, true); break;
    case '5': triangle(true, false); break;
    case '6': triangle(true, true); break;
    case '0': p.fillRect(QRect(x + m, y + s - m - 2 * t, w, 2 * t), col); break;
    case '1':
      p.fillRect(QRect(x + m, y + m, w, 2 * t), col);
      p.fillRect(QRect(x + m, y + m, t, w), col);
      p.fillRect(QRect(x + s - m - t, y + m, t, w), col);
      p.fillRect(QRect(x + m, y + s - m - t, w, t), col);
      break;
    case '2': {
      const int b = w * 2 / 3;
      for (int k : {1, 0}) {
        const int bx = x + m + k * (w - b), by = y + m + (1 - k) * (w - b);
        p.fillRect(QRect(bx, by, b, 2 * t), col);
        p.fillRect(QRect(bx, by, t, b), col);
        p.fillRect(QRect(bx + b - t, by, t, b), col);
        p.fillRect(QRect(bx, by + b - t, b, t), col);
      }
      break;
    }
    case 'r':
      for (int i = 0; i < w; ++i) {
        p.fillRect(QRect(x + m + i, y + m + i, std::max(1, 2 * t), 1), col);
        p.fillRect(QRect(x + m + w - i - std::max(1, 2 * t), y + m + i, std::max(1, 2 * t), 1), col);
      }
      break;
    case 'a':
      for (int i = 0; i < w / 3; ++i) p.fillRect(QRect(x + m + i, y + m + w / 2 + i, 1, 2 * t + 1), col);
      for (int i = 0; i <= 2 * w / 3; ++i)
        p.fillRect(QRect(x + m + w / 3 + i, y + m + w / 2 + w / 3 - i, 1, 2 * t + 1), col);
      break;
    case 'h':
    case 'i': p.fillRect(QRect(x + s / 2 - m / 2, y + s / 2 - m / 2, std::max(1, m), std::max(1, m)), col); break;
    default: break;
  }
}

// Draws a run of text with its cell's top-left at device (x, y). Advances
// per character when given; otherwise the font's own. Opaque mode fills the
// cell in the background colour first.
// Sets the mask's pixels in the text colour, its origin at device (x, baseline), within the clip.
void DrawMask(TDeviceContext& dc, const TTextMask& mask, int x, int baseline, const TRect* clip, Cardinal pixel) {
  if (mask.Columns.empty()) return;
  const int top = baseline + mask.Top;
  TRect box(x + mask.Left, top, x + mask.Right, top + mask.RowCount());
  if (clip && !IntersectRect(box, box, *clip)) return;
  const int16_t* columns = mask.Columns.data();
  gdi_detail::ForVisibleSpansInRect(dc, box, [&](int x0, int x1, int row, Cardinal* pixels) {
    const size_t r = size_t(row - top);
    const int16_t *from = columns + mask.Rows[r], *to = columns + mask.Rows[r + 1];
    if (x0 <= x + mask.Left && x + mask.Right <= x1) {
      // The whole row is visible, the common case.
      for (; from != to; ++from) pixels[x + *from] = pixel;
      return;
    }
    from = std::partition_point(from, to, [&](int16_t c) { return x + c < x0; });
    for (; from != to && x + *from < x1; ++from) pixels[x + *from] = pixel;
  });
}

// Draws a text with the font's own advances from its mask, or the first time
// from its glyphs' masks, onto a raster surface that neither scales nor turns
// it; false where the painter must.
bool DrawFromMask(TDeviceContext& dc, const TMeasure& m, int x, int y, const String& text, const TRect* clip,
                  bool opaque) {
  if (!dc.Surface() || dc.Scaled() || dc.St.CharExtra != 0 || (dc.Font && dc.Font->LogFont().lfEscapement)) return false;
  TLaidText* laid = m.Laid(text, false);
  if (!laid) return false;
  const TTextMask* mask = m.Mask(*laid, text);
  thread_local std::vector<const TGlyph*> glyphs;
  if (!mask && !m.RoadGlyphs(text, glyphs)) return false;
  if (clip && clip->IsEmpty()) return true;
  if (opaque) {
    TRect cell(x, y, x + m.Width(text), y + m.Height());
    if (!clip || IntersectRect(cell, cell, *clip))
      gdi_detail::FillRectDevice(dc, cell, gdi_detail::SolidBrushFor(dc.St.BkColor), 0xF0);
  }
  const Cardinal pixel = ColorRefToPixel(dc.St.TextColor);
  const int baseline = y + m.Ascent();
  if (mask) {
    DrawMask(dc, *mask, x, baseline, clip, pixel);
    return true;
  }
  // Glyph by glyph: the pixels a text sets are the ones its glyphs set.
  int gx = x;
  for (const TGlyph* g : glyphs) {
    DrawMask(dc, *g->mask, gx, baseline, clip, pixel);
    gx += g->advance;
  }
  return true;
}

void DrawRun(TDeviceContext& dc, const TMeasure& m, int x, int y, const String& text, const std::vector<int>* advances,
             const TRect* clip, bool opaque) {
  if (!advances && !text.empty() && DrawFromMask(dc, m, x, y, text, clip, opaque)) return;
  QImage* img = dc.Surface();
  QPainter* shared = img ? nullptr : dc.Device().Painter();
  if ((!img && !shared) || text.empty()) return;
  std::optional<QPainter> own;
  if (img) own.emplace(img);
  QPainter& p = img ? *own : *shared;
  // A vector device's painter is shared by the calls: leave it as found.
  struct TRestore {
    QPainter* painter;
    ~TRestore() {
      if (painter) painter->restore();
    }
  } restore{shared};
  if (shared) shared->save();
  const TRegionData& visible = dc.Visible();
  if (clip && !clip->IsEmpty() && gdi_detail::Covers(visible, *clip)) {
    p.setClipRect(RectToQRect(*clip));
  } else if (visible.Bands().size() == 1 && visible.Bands()[0].Spans.size() == 1) {
    TRect r = visible.Box();
    if (clip && !IntersectRect(r, r, *clip)) return;
    p.setClipRect(RectToQRect(r));
  } else {
    QRegion region = RegionToQRegion(visible);
    if (clip) region &= RectToQRect(*clip);
    p.setClipRegion(region);
  }
  // A mapping that scales draws the text in logical units, scaled from its origin.
  if (dc.Scaled()) {
    p.translate(x, y);
    p.scale(dc.ScaleX(), dc.ScaleY());
    x = y = 0;
  }
  const int escapement = dc.Font ? dc.Font->LogFont().lfEscapement : 0;
  if (escapement) {
    p.translate(x, y);
    p.rotate(-escapement / 10.0);
    p.translate(-x, -y);
  }
  if (opaque) {
    int width = 0;
    if (advances)
      for (int a : *advances) width += a;
    else
      width = m.Width(text);
    p.fillRect(QRect(x, y, width, m.Height()), ColorRefToQColor(dc.St.BkColor));
  }
  p.setFont(m.Font());
  p.setPen(ColorRefToQColor(dc.St.TextColor));
  if (m.Symbols()) {
    const auto starts = CharStarts(text);
    int cx = x;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
      if (starts[i + 1] - starts[i] == 1) DrawSymbol(p, text[starts[i]], cx, y, m.Em());
      cx += advances && i < advances->size() ? (*advances)[i] : m.Em() + dc.St.CharExtra;
    }
    return;
  }
  const int baseline = y + m.Ascent();
  if (!advances && dc.St.CharExtra == 0) {
    // Laid-out runs only on a raster surface where the painter neither
    // scales nor turns: a vector device keeps the text as a text (a picture
    // would keep glyph runs as outlines, thousands of bytes for each text).
    if (const TLaidText* laid = img && p.transform().isIdentity() ? m.Laid(text) : nullptr)
      for (const QGlyphRun& run : laid->runs) p.drawGlyphRun(QPointF(x, baseline), run);
    else
      p.drawText(QPoint(x, baseline), Q(text));
    return;
  }
  const auto starts = CharStarts(text);
  int cx = x;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const String ch = text.substr(starts[i], starts[i + 1] - starts[i]);
    p.drawText(QPoint(cx, baseline), Q(ch));
    cx += advances && i < advances->size() ? (*advances)[i] : m.Width(ch);
  }
}

}  // namespace

QFont LogFontToQFont(const TLogFont& lf) {
  QFont f(Q(SubstituteFontName(lf.lfFaceName.empty() ? String("MS Sans Serif") : lf.lfFaceName)));
  f.setStyleStrategy(lf.lfQuality == ANTIALIASED_QUALITY ? QFont::PreferDefault : QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setKerning(false);
  f.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? 400 : lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic);
  f.setUnderline(lf.lfUnderline);
  f.setStrikeOut(lf.lfStrikeOut);
  if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) f.setFixedPitch(true);
  int h = lf.lfHeight == 0 ? -11 : lf.lfHeight;
  if (h < 0) {
    f.setPixelSize(std::max(1, -h));
  } else {
    // A positive height is the cell (ascent + descent): scale the em to fit it.
    f.setPixelSize(h);
    if (qGuiApp) {
      const QFontMetrics fm(f);
      const int cell = fm.ascent() + fm.descent();
      if (cell > 0 && cell != h) f.setPixelSize(std::max(1, int(std::lround(double(h) * h / cell))));
    }
  }
  return f;
}

QFont FontToQFont(const TFont& font) { return LogFontToQFont(font.LogFont()); }

void SetGlyphRoad(bool on) { gGlyphRoad = on; }

namespace gdi_detail {
TSize MeasureText(TDeviceContext& dc, const String& text) {
  const TMeasure m(dc);
  return {m.Width(text), m.Height()};
}
}  // namespace gdi_detail

BOOL GetTextMetrics(HDC dc, TTextMetric* tm) {
  if (!dc || !tm) return false;
  const TMeasure m(*dc);
  *tm = TTextMetric();
  tm->tmAscent = m.Ascent();
  tm->tmDescent = m.Descent();
  tm->tmHeight = m.Height();
  tm->tmInternalLeading = m.InternalLeading();
  tm->tmExternalLeading = m.ExternalLeading();
  tm->tmAveCharWidth = m.AveCharWidth();
  tm->tmMaxCharWidth = m.MaxCharWidth();
  if (dc->Font) {
    const TLogFont& lf = dc->Font->LogFont();
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmCharSet = lf.lfCharSet;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
  }
  return true;
}

String GetTextFace(HDC dc) {
  if (!dc || !dc->Font) return {};
  return dc->Font->LogFont().lfFaceName;
}

BOOL GetTextExtentPoint32(HDC dc, const String& text, TSize* size) {
  if (!dc || !size) return false;
  const TMeasure m(*dc);
  *size = {m.Width(text), m.Height()};
  return true;
}

BOOL GetTextExtentExPoint(HDC dc, const String& text, int maxExtent, int* fit, int* partial, TSize* size) {
  if (!dc) return false;
  const TMeasure m(*dc);
  // Advances add up (no kerning), so the extents accumulate character by
  // character: on the glyph road from the glyphs looked up once (where the
  // road reads the characters as the text's own count does), otherwise each
  // character measured by itself.
  int fitted = 0, w = 0;
  thread_local std::vector<const TGlyph*> glyphs;
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (m.RoadGlyphs(text, glyphs) && (ascii || glyphs.size() == Utf8Length(text))) {
    const int extra = dc->St.CharExtra;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      w += glyphs[i]->advance + extra;
      if (partial) partial[i] = w;
      if (w <= maxExtent) fitted = int(i + 1);
    }
    if (fit) *fit = fitted;
    if (size) *size = {w, m.Height()};
    return true;
  }
  const auto starts = CharStarts(text);
  for (size_t i = 1; i < starts.size(); ++i) {
    w += m.Width(text.substr(starts[i - 1], starts[i] - starts[i - 1]));
    if (partial) partial[i - 1] = w;
    if (w <= maxExtent) fitted = int(i);
  }
  if (fit) *fit = fitted;
  if (size) *size = {m.Width(text), m.Height()};
  return true;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const TRect* r, const String& text, const int* dx) {
  if (!dc) return false;
  const TMeasure m(*dc);
  std::vector<int> advances;
  const bool justify = dc->JustifyBreaks > 0 && dc->JustifyExtra != 0;
  if (dx || justify) {
    const auto starts = CharStarts(text);
    const size_t chars = starts.size() - 1;
    int breaks = 0;
    for (size_t i = 0; i < chars; ++i) {
      const String ch = text.substr(starts[i], starts[i + 1] - starts[i]);
      int a = dx ? dx[i] : m.Width(ch);
      if (justify && ch == " ") {
        // The extra pixels are spread evenly, the remainder going to the first breaks.
        a += dc->JustifyExtra / dc->JustifyBreaks + (breaks < dc->JustifyExtra % dc->JustifyBreaks ? 1 : 0);
        ++breaks;
      }
      advances.push_back(a);
    }
  }
  // The text's width, measured only where the alignment, the current
  // position or a recording asks for it.
  int measured = -1;
  auto width = [&] {
    if (measured < 0) {
      measured = 0;
      if (!advances.empty())
        for (int a : advances) measured += a;
      else
        measured = m.Width(text);
    }
    return measured;
  };

  TPoint origin(x, y);
  if (dc->St.TextAlign & TA_UPDATECP) origin = dc->Pos;
  const UINT h = dc->St.TextAlign & TA_CENTER, v = dc->St.TextAlign & TA_BASELINE;
  if (h == TA_CENTER)
    origin.X -= width() / 2;
  else if (h == TA_RIGHT)
    origin.X -= width();
  if (v == TA_BASELINE)
    origin.Y -= m.Ascent();
  else if (v == TA_BOTTOM)
    origin.Y -= m.Height();
  if (dc->St.TextAlign & TA_UPDATECP) dc->Pos.X = h == TA_RIGHT ? dc->Pos.X - width() : dc->Pos.X + width();

  if (dc->Recording())
    dc->Record({"ExtTextOut", r ? *r : Bounds(origin.X, origin.Y, width(), m.Height()), dc->St.TextColor, text, options});
  if (r && (options & ETO_OPAQUE))
    gdi_detail::FillRectDevice(*dc, dc->ToDevice(*r), gdi_detail::SolidBrushFor(dc->St.BkColor), 0xF0);
  TRect clip;
  if (r && (options & ETO_CLIPPED)) clip = dc->ToDevice(*r);
  const TPoint d = dc->ToDevice(origin);
  DrawRun(*dc, m, d.X, d.Y, text, advances.empty() ? nullptr : &advances,
          (r && (options & ETO_CLIPPED)) ? &clip : nullptr, dc->St.BkMode == OPAQUE && !(r && (options & ETO_OPAQUE)));
  return true;
}

BOOL TextOut(HDC dc, int x, int y, const String& text) { return ExtTextOut(dc, x, y, 0, nullptr, text, nullptr); }

namespace {

// Tab positions: none = every 8 average characters, one = that interval,
// more = those positions and then the last interval repeated.
int NextTabStop(int x, int tabCount, const int* tabStops, int defaultInterval) {
  if (tabCount <= 0 || !tabStops) return (x / defaultInterval + 1) * defaultInterval;
  if (tabCount == 1) {
    const int t = std::max(1, tabStops[0]);
    return (x / t + 1) * t;
  }
  for (int i = 0; i < tabCount; ++i)
    if (tabStops[i] > x) return tabStops[i];
  const int last = tabStops[tabCount - 1];
  const int step = std::max(1, last - tabStops[tabCount - 2]);
  return last + ((x - last) / step + 1) * step;
}

}  // namespace

static TSize TabbedRun(HDC dc, int x, int y, const String& text, int tabCount, const int* tabStops, int tabOrigin,
                       bool draw) {
  const TMeasure m(*dc);
  const int interval = std::max(1, 8 * m.AveCharWidth());
  int cx = x;
  size_t start = 0;
  while (true) {
    const size_t tab = text.find('\t', start);
    const String part = text.substr(start, tab == String::npos ? String::npos : tab - start);
    if (draw && !part.empty()) {
      const TPoint d = dc->ToDevice(TPoint(cx, y));
      DrawRun(*dc, m, d.X, d.Y, part, nullptr, nullptr, dc->St.BkMode == OPAQUE);
    }
    cx += m.Width(part);
    if (tab == String::npos) break;
    cx = tabOrigin + NextTabStop(cx - tabOrigin, tabCount, tabStops, interval);
    start = tab + 1;
  }
  return {cx - x, m.Height()};
}

TSize TabbedTextOut(HDC dc, int x, int y, const String& text, int tabCount, const int* tabStops, int tabOrigin) {
  if (!dc) return {};
  const TSize s = TabbedRun(dc, x, y, text, tabCount, tabStops, tabOrigin, true);
  if (dc->Recording()) dc->Record({"TabbedTextOut", Bounds(x, y, s.cx, s.cy), dc->St.TextColor, text, UINT(tabCount)});
  return s;
}

DWORD GetTabbedTextExtent(HDC dc, const String& text, int tabCount, const int* tabStops) {
  if (!dc) return 0;
  const TSize s = TabbedRun(dc, 0, 0, text, tabCount, tabStops, 0, false);
  return DWORD(s.cx & 0xFFFF) | (DWORD(s.cy & 0xFFFF) << 16);
}

// ---------------------------------------------------------------------------
// DrawText
// ---------------------------------------------------------------------------

namespace {

struct TLine {
  String text;
  int prefix = -1;  // byte offset of the underlined character, -1 for none
};

class TTextLayout {
 public:
  TTextLayout(TDeviceContext& dc, UINT format, int tabChars) : fDC(dc), fM(dc), fFormat(format) {
    fTab = std::max(1, tabChars * fM.AveCharWidth());
  }

  const TMeasure& Measure() const { return fM; }

  // Width of a line with tabs expanded (when asked).
  int Width(const String& s) const {
    if (!(fFormat & DT_EXPANDTABS) || s.find('\t') == String::npos) return fM.Width(s);
    int x = 0;
    size_t start = 0;
    while (true) {
      const size_t tab = s.find('\t', start);
      x += fM.Width(s.substr(start, tab == String::npos ? String::npos : tab - start));
      if (tab == String::npos) return x;
      x = (x / fTab + 1) * fTab;
      start = tab + 1;
    }
  }

  // Draws a line (tabs expanded) with its top-left at logical (x, y).
  void Draw(const TLine& line, int x, int y, const TRect* clip) const {
    if (fDC.Recording())
      fDC.Record({"DrawTextLine", Bounds(x, y, Width(line.text), fM.Height()), fDC.St.TextColor, line.text, fFormat});
    const bool opaque = fDC.St.BkMode == OPAQUE;
    int cx = x;
    size_t start = 0;
    const bool tabs = fFormat & DT_EXPANDTABS;
    while (true) {
      const size_t tab = tabs ? line.text.find('\t', start) : String::npos;
      // A line without tabs is drawn as it stands, uncopied.
      const bool whole = start == 0 && tab == String::npos;
      const String piece = whole ? String() : line.text.substr(start, tab == String::npos ? String::npos : tab - start);
      const String& part = whole ? line.text : piece;
      const TPoint d = fDC.ToDevice(TPoint(cx, y));
      if (!(fFormat & DT_PREFIXONLY)) DrawRun(fDC, fM, d.X, d.Y, part, nullptr, clip, opaque);
      if (tab == String::npos) break;
      cx += fM.Width(part);
      cx = x + ((cx - x) / fTab + 1) * fTab;
      start = tab + 1;
    }
    if (line.prefix >= 0 && !(fFormat & DT_HIDEPREFIX) && !fDC.Device().Recording()) {
      const auto starts = CharStarts(line.text);
      size_t end = line.text.size();
      for (size_t s : starts)
        if (s > size_t(line.prefix)) {
          end = s;
          break;
        }
      const int ux = x + Width(line.text.substr(0, line.prefix));
      const int uw = fM.Width(line.text.substr(line.prefix, end - line.prefix));
      const int uy = y + fM.Ascent() + 1;
      TRect u = fDC.ToDevice(TRect(ux, uy, ux + uw, uy + 1));
      if (!clip || IntersectRect(u, u, *clip))
        gdi_detail::FillRectDevice(fDC, u, gdi_detail::SolidBrushFor(fDC.St.TextColor), 0xF0);
    }
  }

 private:
  TDeviceContext& fDC;
  TMeasure fM;
  UINT fFormat;
  int fTab;
};

// Removes "&" prefixes: "&&" gives "&", "&x" underlines x.
TLine StripPrefix(const String& s, UINT format) {
  TLine line;
  if ((format & DT_NOPREFIX) || s.find('&') == String::npos) {
    line.text = s;
    return line;
  }
  line.text.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') line.prefix = int(line.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    line.text += s[i];
  }
  return line;
}

// The longest candidate cut (byte offsets, ascending) whose text fits: the
// widths grow with the cut, so a binary search finds it in a few measurements
// even for long texts. -1 when none fits.
template <class Fits>
int LongestFitting(const std::vector<size_t>& cuts, Fits fits) {
  int lo = 0, hi = int(cuts.size()) - 1, best = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (fits(cuts[mid])) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

bool IsBreakSpace(char c) { return c == ' '; }

// Splits a paragraph into lines no wider than width. Long words overflow
// unless breakWords is set, in which case they break between characters.
std::vector<TLine> Wrap(const TTextLayout& lay, const TLine& para, int width, bool breakWords) {
  std::vector<TLine> out;
  const String& s = para.text;
  size_t pos = 0;
  auto addLine = [&](size_t from, size_t to) {
    TLine l;
    size_t end = to;
    while (end > from && IsBreakSpace(s[end - 1])) --end;
    l.text = s.substr(from, end - from);
    if (para.prefix >= 0 && size_t(para.prefix) >= from && size_t(para.prefix) < end)
      l.prefix = int(size_t(para.prefix) - from);
    out.push_back(std::move(l));
  };
  if (s.empty()) {
    out.push_back(para);
    return out;
  }
  while (pos < s.size()) {
    // Take whole words while the line, without trailing blanks, fits.
    size_t lineEnd = pos, scan = pos, w = pos;
    while (scan < s.size()) {
      w = scan;
      while (w < s.size() && IsBreakSpace(s[w])) ++w;
      while (w < s.size() && !IsBreakSpace(s[w])) ++w;
      if (lay.Width(s.substr(pos, w - pos)) > width) break;
      lineEnd = scan = w;
    }
    if (lineEnd == pos) {
      // The first word alone is too wide: it overflows, or breaks between characters.
      lineEnd = w;
      if (breakWords) {
        // At least one character per line; as many as fit.
        const String word = s.substr(pos, w - pos);
        std::vector<size_t> cuts = CharStarts(word);
        cuts.erase(cuts.begin());
        const int best = LongestFitting(cuts, [&](size_t cut) { return lay.Width(word.substr(0, cut)) <= width; });
        lineEnd = pos + cuts[std::max(best, 0)];
      }
    }
    addLine(pos, lineEnd);
    pos = lineEnd;
    while (pos < s.size() && IsBreakSpace(s[pos])) ++pos;
  }
  return out;
}

// Cuts s so that it fits width with "..." appended (at word ends only, when asked).
String EndEllipsis(const TTextLayout& lay, const String& s, int width, bool wordsOnly) {
  if (lay.Width(s) <= width) return s;
  const String dots = "...";
  std::vector<size_t> cuts;
  for (size_t c : CharStarts(s)) {
    if (c >= s.size()) break;
    if (wordsOnly && c > 0 && !IsBreakSpace(s[c]) && !IsBreakSpace(s[c - 1])) continue;
    cuts.push_back(c);
  }
  auto head = [&](size_t cut) {
    String h = s.substr(0, cut);
    if (wordsOnly)
      while (!h.empty() && IsBreakSpace(h.back())) h.pop_back();
    return h;
  };
  const int best = LongestFitting(cuts, [&](size_t cut) { return lay.Width(head(cut) + dots) <= width; });
  return best < 0 ? dots : head(cuts[best]) + dots;
}

// Keeps the last path component and shortens the part before it.
String PathEllipsis(const TTextLayout& lay, const String& s, int width) {
  if (lay.Width(s) <= width) return s;
  const size_t slash = s.find_last_of("\\/");
  if (slash == String::npos) return EndEllipsis(lay, s, width, false);
  const String tail = s.substr(slash);
  const String head = s.substr(0, slash);
  std::vector<size_t> cuts = CharStarts(head);
  cuts.pop_back();
  const int best =
      LongestFitting(cuts, [&](size_t cut) { return lay.Width(head.substr(0, cut) + "..." + tail) <= width; });
  return best < 0 ? "..." + tail : head.substr(0, cuts[best]) + "..." + tail;
}

}  // namespace

int DrawTextEx(HDC dc, String& text, TRect& rect, UINT format, TDrawTextParams* params) {
  if (!dc) return 0;
  // Without parameters, DT_TABSTOP takes bits 8-15 of the format for the tab length.
  int tabChars = 8;
  if (params)
    tabChars = std::max(1, params->iTabLength);
  else if (format & DT_TABSTOP)
    tabChars = std::max(1, int((format >> 8) & 0xFF));
  if ((format & DT_TABSTOP) && !params) format &= ~0xFF00u;
  format &= ~UINT(DT_TABSTOP);
  TRect inner = rect;
  if (params) {
    inner.Left += params->iLeftMargin;
    inner.Right -= params->iRightMargin;
  }
  TRect& r = inner;
  TTextLayout lay(*dc, format, tabChars);
  const TMeasure& m = lay.Measure();
  const int lineHeight = m.Height() + ((format & DT_EXTERNALLEADING) ? m.ExternalLeading() : 0);
  const int width = r.Width();
  const bool single = format & DT_SINGLELINE;

  // Paragraphs: the whole text on one line, or split at line breaks.
  std::vector<TLine> lines;
  if (single && text.find_first_of("\r\n") == String::npos) {
    lines.push_back(StripPrefix(text, format));
  } else if (single) {
    String flat;
    for (char c : text)
      if (c != '\r' && c != '\n') flat += c;
    lines.push_back(StripPrefix(flat, format));
  } else {
    size_t start = 0;
    while (true) {
      size_t br = text.find_first_of("\r\n", start);
      const TLine para = StripPrefix(text.substr(start, br == String::npos ? String::npos : br - start), format);
      if (format & DT_WORDBREAK) {
        auto wrapped = Wrap(lay, para, width, format & DT_EDITCONTROL);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
      } else {
        lines.push_back(para);
      }
      if (br == String::npos) break;
      if (text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ++br;
      start = br + 1;
      if (start >= text.size()) break;
    }
  }

  const UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  if (ellipsis) {
    for (auto& line : lines) {
      if (lay.Width(line.text) <= width) continue;
      line.text = (format & DT_PATH_ELLIPSIS) ? PathEllipsis(lay, line.text, width)
                                               : EndEllipsis(lay, line.text, width, !(format & DT_END_ELLIPSIS));
      if (line.prefix >= int(line.text.size()) - 3) line.prefix = -1;
    }
    if ((format & DT_MODIFYSTRING) && lines.size() == 1) text = lines[0].text;
  }

  const int total = text.empty() ? (single ? lineHeight : 0) : int(lines.size()) * lineHeight;

  if (format & DT_CALCRECT) {
    // Only the right and bottom move, whatever the alignment.
    if (dc->Recording()) dc->Record({"DrawText", r, dc->St.TextColor, text, format});
    int maxWidth = 0;
    for (auto& line : lines) maxWidth = std::max(maxWidth, lay.Width(line.text));
    r.Right = r.Left + maxWidth;
    r.Bottom = r.Top + total;
    rect = r;
    if (params) {
      rect.Left -= params->iLeftMargin;
      rect.Right += params->iRightMargin;
      params->uiLengthDrawn = UINT(CharStarts(text).size() - 1);
    }
    return total;
  }

  if (dc->Recording()) dc->Record({"DrawText", r, dc->St.TextColor, text, format});
  int y = r.Top;
  if (single) {
    if (format & DT_VCENTER)
      y = r.Top + (r.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = r.Bottom - lineHeight;
  }
  const TRect clip = dc->ToDevice(r);
  const TRect* clipPtr = (format & DT_NOCLIP) ? nullptr : &clip;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int ly = y + int(i) * lineHeight;
    // An edit control shows no partly visible last line.
    if ((format & DT_EDITCONTROL) && i > 0 && ly + lineHeight > r.Bottom) break;
    if (lines[i].text.empty()) continue;
    const int lw = lay.Width(lines[i].text);
    int lx = r.Left;
    if (format & DT_CENTER)
      lx = r.Left + (width - lw) / 2;
    else if (format & DT_RIGHT)
      lx = r.Right - lw;
    lay.Draw(lines[i], lx, ly, clipPtr);
  }
  if (params) params->uiLengthDrawn = UINT(CharStarts(text).size() - 1);
  return (y - r.Top) + total;
}

int DrawText(HDC dc, String& text, TRect& r, UINT format) { return DrawTextEx(dc, text, r, format, nullptr); }

int DrawText(HDC dc, const String& text, TRect& r, UINT format) {
  String copy = text;
  return DrawText(dc, copy, r, format & ~DT_MODIFYSTRING);
}
