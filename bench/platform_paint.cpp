// The platform's drawing calls against plain painter calls drawing the same
// pixels: each case draws on a 32-bit surface like a window's back buffer
// through the platform's calls, and the floor draws on an image of the same
// format with a painter of its own. Both pictures are compared before timing
// (the pictures a stretch shrinks are left out: the painter samples them
// otherwise). Cases: texts drawn before; texts new to the fonts, measured and
// drawn, and drawn with an end ellipsis; fills; frames and edges; three clip
// sequences (a clip kept per cell, cells excluded column by column, a
// background region made by differences and filled); blits; image lists and
// a transparent bitmap; a grid screen of 40 x 8 text cells repainted and
// after a page scroll. Each prints "<what>: ratio <N> (goal: at most <M>)",
// the fastest of a number of runs of each counting (KORVADA_BENCH_REPEATS
// runs, 15 unless set; KORVADA_BENCH_ONLY keeps the cases whose name holds it).
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BestTime.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kWidth = 800, kHeight = 760;
constexpr int kColumns = 8, kRows = 40, kCellWidth = 100, kCellHeight = 18, kHeader = 20;
constexpr Cardinal kPaper = 0xFFF0F0F0u;

QString Q(const String& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QColor QC(COLORREF c) { return ColorRefToQColor(c); }
QRect QR(const TRect& r) { return RectToQRect(r); }

TRect Cell(int row, int column) {
  return Bounds(column * kCellWidth, kHeader + row * kCellHeight, kCellWidth, kCellHeight);
}

// Texts as a grid shows them: names, numbers and umlauts; n makes each one new.
String CellText(long n) {
  static const char* names[] = {"Müller", "Schäfer", "Größe", "Öztürk", "Bäckerei", "Jürgens", "Weiß", "Kühne"};
  return String(names[n % 8]) + " " + IntToStr(Integer(n % 1000003));
}
String LongText(long n) {
  return "Bestellung " + IntToStr(Integer(n % 1000003)) + " für Gärtnerei Schönberg & Söhne, Überlingen";
}

TLogFont CellFont(bool bold = false) {
  TLogFont lf;
  lf.lfHeight = -11;
  lf.lfFaceName = "Tahoma";
  if (bold) lf.lfWeight = FW_BOLD;
  return lf;
}

// The two surfaces, our DC over one, and the objects the cases share.
struct TScene {
  QImage ours{kWidth, kHeight, QImage::Format_RGB32};
  QImage floor{kWidth, kHeight, QImage::Format_RGB32};
  HDC dc = nullptr;
  HFONT font = nullptr, bold = nullptr;
  QFont qfont, qbold;
  int ascent = 0, lineHeight = 0;
  // A clip of several pieces: the surface without two windows lying over it.
  HRGN base = nullptr;
  QRegion qbase;
  // Sources of the blits: the check boxes, a 32 x 32 picture, a 32 x 9 one.
  HDC checks = nullptr, picture = nullptr, strip = nullptr, masked = nullptr;
  HBITMAP checksBitmap = nullptr, pictureBitmap = nullptr, stripBitmap = nullptr, maskedBitmap = nullptr;
  QImage qchecks, qpicture, qstrip, qmasked;  // the same pixels; qmasked with its key colour transparent
  COLORREF key = RGB(255, 0, 255);
  std::unique_ptr<TImageList> images;
  std::vector<QImage> qimages;

  TScene() {
    dc = CreateImageDC(&ours);
    font = CreateFontIndirect(CellFont());
    bold = CreateFontIndirect(CellFont(true));
    qfont = LogFontToQFont(CellFont());
    qbold = LogFontToQFont(CellFont(true));
    SelectObject(dc, font);
    TTextMetric tm;
    GetTextMetrics(dc, &tm);
    ascent = tm.tmAscent;
    lineHeight = tm.tmHeight;
    base = CreateRectRgn(0, 0, kWidth, kHeight);
    HRGN hole = CreateRectRgn(430, 130, 610, 290);
    CombineRgn(base, base, hole, RGN_DIFF);
    SetRectRgn(hole, 120, 480, 260, 700);
    CombineRgn(base, base, hole, RGN_DIFF);
    DeleteObject(hole);
    qbase = QRegion(0, 0, kWidth, kHeight) - QRegion(430, 130, 180, 160) - QRegion(120, 480, 140, 220);

    checksBitmap = LoadBitmap(nullptr, OBM_CHECKBOXES);
    pictureBitmap = CreateDIBSection32(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        GetBitmapScanLine(pictureBitmap, y)[x] = 0xFF000000u | Cardinal((x * 8) << 16 | (y * 8) << 8 | ((x ^ y) * 8));
    stripBitmap = CreateDIBSection32(32, 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 32; ++x)
        GetBitmapScanLine(stripBitmap, y)[x] = 0xFF000000u | Cardinal(((x * 37 + y * 11) % 256) << 8 | (x * 8));
    maskedBitmap = CreateDIBSection32(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool in = (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40 || (x > 10 && y < 5);
        GetBitmapScanLine(maskedBitmap, y)[x] = in ? 0xFF000000u | Cardinal(x * 16 << 16 | 0x4080) : 0xFFFF00FFu;
      }
    auto memoryDC = [](HBITMAP b) {
      HDC m = CreateCompatibleDC(nullptr);
      SelectObject(m, b);
      return m;
    };
    checks = memoryDC(checksBitmap);
    picture = memoryDC(pictureBitmap);
    strip = memoryDC(stripBitmap);
    masked = memoryDC(maskedBitmap);
    auto qimage = [](HBITMAP b) { return b->Data().image.convertToFormat(QImage::Format_RGB32); };
    qchecks = qimage(checksBitmap);
    qpicture = qimage(pictureBitmap);
    qstrip = qimage(stripBitmap);
    qmasked = maskedBitmap->Data().image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
      auto* row = reinterpret_cast<Cardinal*>(qmasked.scanLine(y));
      for (int x = 0; x < 16; ++x)
        if ((row[x] & 0xFFFFFF) == 0xFF00FF) row[x] = 0;
    }
    qmasked = qmasked.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Four icons of an image list, each with its own colour, masked by the key colour.
    images = std::make_unique<TImageList>(nullptr, 16, 16);
    for (int i = 0; i < 4; ++i) {
      TBitmap icon;
      icon.SetPixelFormat(pf32bit);
      icon.SetSize(16, 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const bool in = std::abs(x - 7) + std::abs(y - 7) < 5 + i || (y == 14 && x > i);
          icon.ScanLine(y)[x] = in ? 0xFF000000u | Cardinal((60 * i) << 16 | (200 - 40 * i) << 8 | (x * 15))
                                   : 0xFFFF00FFu;
        }
      images->AddMasked(&icon, TColor(0xFF00FF));
      QImage q(16, 16, QImage::Format_ARGB32);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const Cardinal p = icon.ScanLine(y)[x];
          reinterpret_cast<Cardinal*>(q.scanLine(y))[x] = (p & 0xFFFFFF) == 0xFF00FF ? 0 : p;
        }
      qimages.push_back(q.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  }
  ~TScene() {
    for (HDC m : {checks, picture, strip, masked}) DeleteDC(m);
    for (HBITMAP b : {checksBitmap, pictureBitmap, stripBitmap, maskedBitmap}) DeleteObject(b);
    DeleteDC(dc);
    DeleteObject(font);
    DeleteObject(bold);
    DeleteObject(base);
  }

  // Starts a drawing of ours: no clip, the cell font, black text on no background.
  void Begin() {
    SelectClipRgn(dc, nullptr);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
  }
  void Text(int x, int y, const String& s) { ExtTextOut(dc, x, y, 0, nullptr, s, nullptr); }
  void QText(QPainter& p, int x, int y, const String& s) { p.drawText(QPoint(x, y + ascent), Q(s)); }
};

TScene* gScene = nullptr;

// ---------------------------------------------------------------------------
// The cases: each draws with the platform's calls (Ours) and with a painter
// (Floor); run counts the repetitions, so that texts meant to be new are.
// ---------------------------------------------------------------------------

struct TCase {
  const char* what;
  double goal;
  std::function<void(long run)> ours;
  std::function<void(QPainter&, long run)> floor;
  std::vector<TRect> leftOut;  // not compared
};

// Texts in a grid of 8 x 30 cells.
TPoint TextPlace(int i) { return TPoint((i % 8) * kCellWidth + 3, kHeader + (i / 8) * 24 + 4); }

void TextsBefore(TScene& s) {
  s.Begin();
  for (int i = 0; i < 240; ++i) s.Text(TextPlace(i).X, TextPlace(i).Y, CellText(i));
}
void TextsBeforeFloor(TScene& s, QPainter& p) {
  p.setFont(s.qfont);
  p.setPen(Qt::black);
  for (int i = 0; i < 240; ++i) s.QText(p, TextPlace(i).X, TextPlace(i).Y, CellText(i));
}

long NewTextBase(long run) { return 1000 + run * 240; }

void NewTexts(TScene& s, long run) {
  s.Begin();
  for (int i = 0; i < 240; ++i) {
    const String t = CellText(NewTextBase(run) + i);
    TSize size;
    GetTextExtentPoint32(s.dc, t, &size);
    const TPoint at = TextPlace(i);
    const TRect r(at.X, at.Y, at.X + std::min(size.cx, kCellWidth - 4), at.Y + size.cy);
    ExtTextOut(s.dc, at.X, at.Y, ETO_CLIPPED, &r, t, nullptr);
  }
}
void NewTextsFloor(TScene& s, QPainter& p, long run) {
  p.setFont(s.qfont);
  p.setPen(Qt::black);
  const QFontMetrics fm(s.qfont);
  for (int i = 0; i < 240; ++i) {
    const QString t = Q(CellText(NewTextBase(run) + i));
    const int width = fm.horizontalAdvance(t);
    const TPoint at = TextPlace(i);
    p.setClipRect(QRect(at.X, at.Y, std::min(width, kCellWidth - 4), s.lineHeight));
    p.drawText(QPoint(at.X, at.Y + s.ascent), t);
  }
}

constexpr UINT kEllipsis = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
TRect EllipsisCell(int i) { return Bounds((i % 8) * kCellWidth + 2, kHeader + (i / 8) * 24, kCellWidth - 4, 20); }

void Ellipses(TScene& s, long run) {
  s.Begin();
  for (int i = 0; i < 240; ++i) {
    TRect r = EllipsisCell(i);
    DrawText(s.dc, LongText(NewTextBase(run) + i), r, kEllipsis);
  }
}
// The painter's way: the width once, the text laid out where it is too wide
// to find the longest head that fits with the dots, the result drawn.
void EllipsesFloor(TScene& s, QPainter& p, long run) {
  p.setFont(s.qfont);
  p.setPen(Qt::black);
  const QFontMetrics fm(s.qfont);
  const int dots = fm.horizontalAdvance(QStringLiteral("..."));
  for (int i = 0; i < 240; ++i) {
    const TRect r = EllipsisCell(i);
    QString t = Q(LongText(NewTextBase(run) + i));
    if (fm.horizontalAdvance(t) > r.Width()) {
      QTextLayout layout(t, s.qfont);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      layout.endLayout();
      int cut = 0;
      while (cut < t.size() && line.cursorToX(cut + 1) + dots <= r.Width()) ++cut;
      t = t.left(cut) + QStringLiteral("...");
    }
    p.setClipRect(QR(r));
    p.drawText(QPoint(r.Left, r.Top + (r.Height() - s.lineHeight) / 2 + s.ascent), t);
  }
}

COLORREF FillColour(int i) {
  static const COLORREF colours[] = {RGB(255, 255, 255), RGB(230, 240, 255), RGB(255, 250, 220), RGB(200, 220, 200)};
  return colours[i % 4];
}

void Fills(TScene& s) {
  for (int i = 0; i < kRows * kColumns; ++i) FillRect(s.dc, Cell(i / kColumns, i % kColumns), gdi_detail::SolidBrushFor(FillColour(i)));
}
void FillsFloor(QPainter& p) {
  for (int i = 0; i < kRows * kColumns; ++i) p.fillRect(QR(Cell(i / kColumns, i % kColumns)), QC(FillColour(i)));
}

void FramesAndEdges(TScene& s) {
  HBRUSH frame = gdi_detail::SolidBrushFor(RGB(128, 128, 128));
  for (int i = 0; i < kRows * kColumns; ++i) {
    TRect r = Cell(i / kColumns, i % kColumns);
    FrameRect(s.dc, r, frame);
    InflateRect(r, -1, -1);
    DrawEdge(s.dc, r, EDGE_RAISED, BF_RECT);
  }
}
// The four sides of a ring: left and top in one colour, right and bottom in another.
void QRing(QPainter& p, const TRect& r, const QColor& lt, const QColor& rb) {
  p.fillRect(QRect(r.Left, r.Top, 1, r.Height() - 1), lt);
  p.fillRect(QRect(r.Left, r.Top, r.Width() - 1, 1), lt);
  p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), rb);
  p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), rb);
}
void QRaisedEdge(QPainter& p, TRect r) {
  QRing(p, r, QC(GetSysColor(COLOR_3DLIGHT)), QC(GetSysColor(COLOR_3DDKSHADOW)));
  InflateRect(r, -1, -1);
  QRing(p, r, QC(GetSysColor(COLOR_BTNHIGHLIGHT)), QC(GetSysColor(COLOR_BTNSHADOW)));
}
void FramesAndEdgesFloor(QPainter& p) {
  const QColor frame = QC(RGB(128, 128, 128));
  for (int i = 0; i < kRows * kColumns; ++i) {
    TRect r = Cell(i / kColumns, i % kColumns);
    QRing(p, r, frame, frame);
    InflateRect(r, -1, -1);
    QRaisedEdge(p, r);
  }
}

// Clip kept per cell: each cell's fill, wider than the cell, cut to it.
void ClipPerCell(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  for (int i = 0; i < kRows * kColumns; ++i) {
    const TRect r = Cell(i / kColumns, i % kColumns);
    SaveDC(s.dc);
    IntersectClipRect(s.dc, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    TRect wide = r;
    InflateRect(wide, 6, 6);
    FillRect(s.dc, wide, gdi_detail::SolidBrushFor(FillColour(i)));
    RestoreDC(s.dc, -1);
  }
}
void ClipPerCellFloor(TScene& s, QPainter& p) {
  p.setClipRegion(s.qbase);
  for (int i = 0; i < kRows * kColumns; ++i) {
    const TRect r = Cell(i / kColumns, i % kColumns);
    p.save();
    p.setClipRect(QRect(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2), Qt::IntersectClip);
    TRect wide = r;
    InflateRect(wide, 6, 6);
    p.fillRect(QR(wide), QC(FillColour(i)));
    p.restore();
  }
}

// Cells excluded column by column, the rest filled: the grid lines stay.
TRect Inner(const TRect& r) { return TRect(r.Left, r.Top, r.Right - 1, r.Bottom - 1); }

void ExcludeCells(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) {
      const TRect cell = Inner(Cell(r, c));
      ExcludeClipRect(s.dc, cell.Left, cell.Top, cell.Right, cell.Bottom);
    }
  FillRect(s.dc, TRect(0, 0, kWidth, kHeight), gdi_detail::SolidBrushFor(RGB(90, 90, 160)));
}
void ExcludeCellsFloor(TScene& s, QPainter& p) {
  QRegion clip = s.qbase;
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) clip -= QR(Inner(Cell(r, c)));
  p.setClipRegion(clip);
  p.fillRect(QRect(0, 0, kWidth, kHeight), QC(RGB(90, 90, 160)));
}

// A background region: the surface without the cells, by one difference per cell, filled.
void BackgroundRegion(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  HRGN rgn = CreateRectRgn(0, 0, kWidth, kHeight);
  HRGN cell = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < kRows * kColumns; ++i) {
    const TRect r = Inner(Cell(i / kColumns, i % kColumns));
    SetRectRgn(cell, r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(rgn, rgn, cell, RGN_DIFF);
  }
  FillRgn(s.dc, rgn, gdi_detail::SolidBrushFor(RGB(160, 90, 90)));
  DeleteObject(cell);
  DeleteObject(rgn);
}
void BackgroundRegionFloor(TScene& s, QPainter& p) {
  QRegion rgn(0, 0, kWidth, kHeight);
  for (int i = 0; i < kRows * kColumns; ++i) rgn -= QR(Inner(Cell(i / kColumns, i % kColumns)));
  p.setClipRegion(s.qbase);
  p.setClipRegion(rgn, Qt::IntersectClip);
  p.fillRect(QRect(0, 0, kWidth, kHeight), QC(RGB(160, 90, 90)));
}

// 320 check boxes (13 x 13 from the system's bitmap) and 320 pictures shrunk from 32 x 32 to 16 x 16.
TRect ShrunkPlace(int i) { return Bounds(Cell(i / kColumns, i % kColumns).Left + 40, Cell(i / kColumns, i % kColumns).Top + 1, 16, 16); }

void Blits(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  for (int i = 0; i < kRows * kColumns; ++i) {
    const TRect r = Cell(i / kColumns, i % kColumns);
    BitBlt(s.dc, r.Left + 2, r.Top + 2, 13, 13, s.checks, 13 * (i % 4), 0, SRCCOPY);
    const TRect d = ShrunkPlace(i);
    StretchBlt(s.dc, d.Left, d.Top, 16, 16, s.picture, 0, 0, 32, 32, SRCCOPY);
  }
}
void BlitsFloor(TScene& s, QPainter& p) {
  p.setClipRegion(s.qbase);
  for (int i = 0; i < kRows * kColumns; ++i) {
    const TRect r = Cell(i / kColumns, i % kColumns);
    p.drawImage(QPoint(r.Left + 2, r.Top + 2), s.qchecks, QRect(13 * (i % 4), 0, 13, 13));
    p.drawImage(QR(ShrunkPlace(i)), s.qpicture, QRect(0, 0, 32, 32));
  }
}

// 320 pictures enlarged from 32 x 9 to 64 x 18.
TPoint EnlargedPlace(int i) { return TPoint((i % 12) * 66, (i / 12) * 20); }

void Enlarged(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  for (int i = 0; i < 320; ++i) StretchBlt(s.dc, EnlargedPlace(i).X, EnlargedPlace(i).Y, 64, 18, s.strip, 0, 0, 32, 9, SRCCOPY);
}
void EnlargedFloor(TScene& s, QPainter& p) {
  p.setClipRegion(s.qbase);
  for (int i = 0; i < 320; ++i) p.drawImage(QRect(EnlargedPlace(i).X, EnlargedPlace(i).Y, 64, 18), s.qstrip, QRect(0, 0, 32, 9));
}

TPoint IconPlace(int i) { return TPoint((i % 20) * 40 + 3, (i / 20) * 40 + 5); }

void ImageLists(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  for (int i = 0; i < 320; ++i) s.images->DrawImage(i % 4, s.dc, IconPlace(i).X, IconPlace(i).Y, ILD_TRANSPARENT, CLR_NONE, CLR_DEFAULT, true);
}
void ImageListsFloor(TScene& s, QPainter& p) {
  p.setClipRegion(s.qbase);
  for (int i = 0; i < 320; ++i) p.drawImage(QPoint(IconPlace(i).X, IconPlace(i).Y), s.qimages[size_t(i % 4)]);
}

void TransparentBitmaps(TScene& s) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  for (int i = 0; i < 320; ++i) TransparentBlt(s.dc, IconPlace(i).X + 18, IconPlace(i).Y, 16, 16, s.masked, 0, 0, 16, 16, s.key);
}
void TransparentBitmapsFloor(TScene& s, QPainter& p) {
  p.setClipRegion(s.qbase);
  for (int i = 0; i < 320; ++i) p.drawImage(QPoint(IconPlace(i).X + 18, IconPlace(i).Y), s.qmasked);
}

// The grid screen: a header of raised edges with bold captions; per row, under
// the clip kept for the row, each cell filled, its grid lines drawn and its
// text drawn clipped, the first three cells with an image-list icon, a check
// box and a stretched picture before the text; each painted row cut out of
// the clip, and the background below the rows filled through a region.
// textBase names the texts (a page scroll brings new ones).
void Grid(TScene& s, long textBase) {
  s.Begin();
  SelectClipRgn(s.dc, s.base);
  SelectObject(s.dc, s.bold);
  for (int c = 0; c < kColumns; ++c) {
    TRect r = Bounds(c * kCellWidth, 0, kCellWidth, kHeader);
    DrawEdge(s.dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    s.Text(r.Left + 4, 3, "Spalte " + IntToStr(c + 1));
  }
  SelectObject(s.dc, s.font);
  ExcludeClipRect(s.dc, 0, 0, kWidth, kHeader);
  HPEN line = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  HGDIOBJ oldPen = SelectObject(s.dc, line);
  for (int row = 0; row < kRows; ++row) {
    const TRect rowRect(0, Cell(row, 0).Top, kWidth, Cell(row, 0).Bottom);
    SaveDC(s.dc);
    IntersectClipRect(s.dc, rowRect.Left, rowRect.Top, rowRect.Right, rowRect.Bottom);
    for (int c = 0; c < kColumns; ++c) {
      const TRect r = Cell(row, c);
      FillRect(s.dc, Inner(r), gdi_detail::SolidBrushFor(row % 2 ? RGB(245, 245, 255) : RGB(255, 255, 255)));
      MoveToEx(s.dc, r.Left, r.Bottom - 1, nullptr);
      LineTo(s.dc, r.Right - 1, r.Bottom - 1);
      LineTo(s.dc, r.Right - 1, r.Top - 1);
      int x = r.Left + 2;
      if (c == 0) {
        s.images->DrawImage(row % 4, s.dc, x, r.Top + 1, ILD_TRANSPARENT, CLR_NONE, CLR_DEFAULT, true);
        x += 18;
      } else if (c == 1) {
        BitBlt(s.dc, x, r.Top + 2, 13, 13, s.checks, 13 * (row % 2), 0, SRCCOPY);
        x += 16;
      } else if (c == 2) {
        StretchBlt(s.dc, x, r.Top + 1, 16, 16, s.picture, 0, 0, 32, 32, SRCCOPY);
        x += 18;
      }
      const TRect text(x, r.Top + 2, r.Right - 2, r.Bottom - 1);
      ExtTextOut(s.dc, x, r.Top + 2, ETO_CLIPPED, &text, CellText(textBase + row * kColumns + c), nullptr);
    }
    RestoreDC(s.dc, -1);
    for (int c = 0; c < kColumns; ++c) {
      const TRect r = Cell(row, c);
      ExcludeClipRect(s.dc, r.Left, r.Top, r.Right, r.Bottom);
    }
  }
  SelectObject(s.dc, oldPen);
  DeleteObject(line);
  HRGN background = CreateRectRgn(0, 0, kWidth, kHeight);
  HRGN rowRgn = CreateRectRgn(0, 0, 0, 0);
  for (int row = 0; row < kRows; ++row) {
    SetRectRgn(rowRgn, 0, Cell(row, 0).Top, kWidth, Cell(row, 0).Bottom);
    CombineRgn(background, background, rowRgn, RGN_DIFF);
  }
  FillRgn(s.dc, background, gdi_detail::SolidBrushFor(RGB(128, 128, 128)));
  DeleteObject(rowRgn);
  DeleteObject(background);
}
void GridFloor(TScene& s, QPainter& p, long textBase) {
  p.setClipRegion(s.qbase);
  p.setFont(s.qbold);
  p.setPen(Qt::black);
  const QColor face = QC(GetSysColor(COLOR_BTNFACE));
  for (int c = 0; c < kColumns; ++c) {
    const TRect r = Bounds(c * kCellWidth, 0, kCellWidth, kHeader);
    QRaisedEdge(p, r);
    p.fillRect(QRect(r.Left + 2, r.Top + 2, r.Width() - 4, r.Height() - 4), face);
    s.QText(p, r.Left + 4, 3, "Spalte " + IntToStr(c + 1));
  }
  p.setFont(s.qfont);
  const QColor line = QC(RGB(192, 192, 192));
  QRegion painted;
  for (int row = 0; row < kRows; ++row) {
    const TRect rowRect(0, Cell(row, 0).Top, kWidth, Cell(row, 0).Bottom);
    for (int c = 0; c < kColumns; ++c) {
      const TRect r = Cell(row, c);
      p.fillRect(QR(Inner(r)), row % 2 ? QColor(245, 245, 255) : QColor(255, 255, 255));
      p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width() - 1, 1), line);
      p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), line);
      int x = r.Left + 2;
      if (c == 0) {
        p.drawImage(QPoint(x, r.Top + 1), s.qimages[size_t(row % 4)]);
        x += 18;
      } else if (c == 1) {
        p.drawImage(QPoint(x, r.Top + 2), s.qchecks, QRect(13 * (row % 2), 0, 13, 13));
        x += 16;
      } else if (c == 2) {
        p.drawImage(QRect(x, r.Top + 1, 16, 16), s.qpicture, QRect(0, 0, 32, 32));
        x += 18;
      }
      s.QText(p, x, r.Top + 2, CellText(textBase + row * kColumns + c));
    }
    painted += QR(rowRect);
  }
  p.setClipRegion(s.qbase - painted - QRegion(0, 0, kWidth, kHeader));
  p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(128, 128, 128));
}

long GridScrollBase(long run) { return 5000000 + run * 320; }

std::vector<TCase> Cases(TScene& s) {
  std::vector<TCase> cases;
  auto add = [&](const char* what, double goal, std::function<void(long)> ours, std::function<void(QPainter&, long)> floor,
                 std::vector<TRect> leftOut = {}) { cases.push_back({what, goal, std::move(ours), std::move(floor), std::move(leftOut)}); };
  add("240 texts drawn before", 0.15, [&](long) { TextsBefore(s); }, [&](QPainter& p, long) { TextsBeforeFloor(s, p); });
  add("240 new texts, ExtTextOut after GetTextExtentPoint32", 1.0, [&](long run) { NewTexts(s, run); },
      [&](QPainter& p, long run) { NewTextsFloor(s, p, run); });
  add("240 new texts, DrawText with end ellipsis", 1.0, [&](long run) { Ellipses(s, run); },
      [&](QPainter& p, long run) { EllipsesFloor(s, p, run); });
  add("320 fills", 0.6, [&](long) { Fills(s); }, [&](QPainter& p, long) { FillsFloor(p); });
  add("320 frames and edges", 0.3, [&](long) { FramesAndEdges(s); }, [&](QPainter& p, long) { FramesAndEdgesFloor(p); });
  add("clip per cell: SaveDC, IntersectClipRect, fill, RestoreDC x 320", 1.3, [&](long) { ClipPerCell(s); },
      [&](QPainter& p, long) { ClipPerCellFloor(s, p); });
  add("320 cells excluded column by column, rest filled", 1.3, [&](long) { ExcludeCells(s); },
      [&](QPainter& p, long) { ExcludeCellsFloor(s, p); });
  add("background region of 320 CombineRgn RGN_DIFF, filled", 1.3, [&](long) { BackgroundRegion(s); },
      [&](QPainter& p, long) { BackgroundRegionFloor(s, p); });
  std::vector<TRect> shrunk;
  for (int i = 0; i < kRows * kColumns; ++i) shrunk.push_back(ShrunkPlace(i));
  add("blits: 320 BitBlt 13 x 13 with 320 StretchBlt 32 -> 16", 1.3, [&](long) { Blits(s); },
      [&](QPainter& p, long) { BlitsFloor(s, p); }, shrunk);
  add("blits: 320 StretchBlt enlarging 32 x 9 -> 64 x 18", 1.3, [&](long) { Enlarged(s); },
      [&](QPainter& p, long) { EnlargedFloor(s, p); });
  add("image list: 320 transparent 16 x 16 images", 1.3, [&](long) { ImageLists(s); },
      [&](QPainter& p, long) { ImageListsFloor(s, p); });
  add("transparent bitmap: 320 TransparentBlt 16 x 16", 1.3, [&](long) { TransparentBitmaps(s); },
      [&](QPainter& p, long) { TransparentBitmapsFloor(s, p); });
  std::vector<TRect> pictures;
  for (int row = 0; row < kRows; ++row) pictures.push_back(Bounds(2 * kCellWidth + 2, Cell(row, 2).Top + 1, 16, 16));
  add("grid screen of 40 x 8 cells repainted", 0.2, [&](long) { Grid(s, 0); }, [&](QPainter& p, long) { GridFloor(s, p, 0); },
      pictures);
  add("grid screen after a page scroll", 0.5, [&](long run) { Grid(s, GridScrollBase(run)); },
      [&](QPainter& p, long run) { GridFloor(s, p, GridScrollBase(run)); }, pictures);
  return cases;
}

// The pixels that differ between the two pictures, outside the left-out rectangles.
int Differences(const QImage& a, const QImage& b, const std::vector<TRect>& leftOut, TPoint& first) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const Cardinal*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const Cardinal*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((ra[x] & 0xFFFFFF) == (rb[x] & 0xFFFFFF)) continue;
      if (std::any_of(leftOut.begin(), leftOut.end(), [&](const TRect& r) { return PtInRect(r, TPoint(x, y)); })) continue;
      if (n++ == 0) first = TPoint(x, y);
    }
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  int repeats = 15;
  if (const char* r = std::getenv("KORVADA_BENCH_REPEATS")) repeats = std::max(1, std::atoi(r));
  gScene = new TScene();
  TScene& s = *gScene;
  int failures = 0;
  long run = 1;
  const char* only = std::getenv("KORVADA_BENCH_ONLY");
  for (TCase& c : Cases(s)) {
    if (only && !std::strstr(c.what, only)) continue;
    // The pictures of a first run on like surfaces; texts drawn before are drawn once more first.
    s.ours.fill(kPaper);
    s.floor.fill(kPaper);
    c.ours(0);
    s.ours.fill(kPaper);
    c.ours(run);
    {
      QPainter p(&s.floor);
      c.floor(p, run);
    }
    ++run;
    TPoint first;
    const int differ = Differences(s.ours, s.floor, c.leftOut, first);
    if (differ) {
      ++failures;
      std::printf("%s: the pictures differ in %d pixels (the first at %d, %d)\n", c.what, differ, first.X, first.Y);
    }
    const double ours = BestMicroseconds([&] { c.ours(++run); }, repeats);
    const double floor = BestMicroseconds(
        [&] {
          QPainter p(&s.floor);
          c.floor(p, ++run);
        },
        repeats);
    std::printf("%s: %.0f us, painter %.0f us: ratio %.2f (goal: at most %.2g)\n", c.what, ours, floor, ours / floor,
                c.goal);
    std::fflush(stdout);
  }
  delete gScene;
  FormsFinalization();
  return failures ? 1 : 0;
}
