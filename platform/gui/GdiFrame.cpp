// DrawFrameControl in the classic look with fixed pixel geometry: push
// buttons, 13x13 check boxes, 12x12 radio buttons (image and mask), scroll
// arrows, the combo-box button, the size grip, caption and menu glyphs.
#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/SysServices.h"

using namespace gdi_detail;

namespace {

void Fill(HDC dc, const TRect& r, COLORREF c) { FillRectDevice(*dc, dc->ToDevice(r), SolidBrushFor(c), 0xF0); }
void Dot(HDC dc, int x, int y, COLORREF c) { Fill(dc, TRect(x, y, x + 1, y + 1), c); }
COLORREF Sys(int index) { return GetSysColor(index); }

// Fills a region given in logical coordinates relative to (x, y).
void FillAt(HDC dc, const TRegionData& rgn, int x, int y, COLORREF c) {
  TRegionData d = rgn;
  const TPoint o = dc->ToDevice(TPoint(x, y));
  d.Offset(o.X, o.Y);
  FillRegionDevice(*dc, d, SolidBrushFor(c), 0xF0);
}

TRegionData Ellipse(int l, int t, int r, int b) {
  HRGN h = CreateEllipticRgn(l, t, r, b);
  TRegionData d = *h;
  DeleteObject(h);
  return d;
}

TRegionData Erode(const TRegionData& shape) {
  TRegionData e = shape;
  for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    TRegionData s = shape;
    s.Offset(dx, dy);
    e = Combine(e, s, RGN_AND);
  }
  return e;
}

// The part of a 12x12 ring on the top-left or bottom-right side of the anti-diagonal.
TRegionData Half(const TRegionData& ring, bool topLeft) {
  std::vector<TRegionData::Band> bands;
  for (int y = 0; y < 12; ++y) {
    std::vector<std::pair<Integer, Integer>> spans;
    for (int x = 0; x < 12; ++x) {
      if (!ring.Contains(x, y) || ((x + y < 11) != topLeft)) continue;
      if (!spans.empty() && spans.back().second == x)
        spans.back().second = x + 1;
      else
        spans.emplace_back(x, x + 1);
    }
    bands.push_back({y, y + 1, spans});
  }
  TRegionData r;
  r.SetBands(std::move(bands));
  return r;
}

// The 7x7 check mark, one string per row.
constexpr const char* kCheck[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

void CheckMark(HDC dc, int x, int y, COLORREF c) {
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 7; ++col)
      if (kCheck[row][col] == 'X') Dot(dc, x + col, y + row, c);
}

void PushButton(HDC dc, TRect r, UINT state) {
  UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  const bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
  DrawEdge(dc, r, down ? EDGE_SUNKEN : EDGE_RAISED, flags);
}

void CheckBox(HDC dc, const TRect& r, UINT state) {
  // A 13x13 box at the left of the rectangle, centred vertically.
  const int x = r.Left, y = r.Top + std::max(0, (r.Height() - 13) / 2);
  TRect box(x, y, x + 13, y + 13);
  const bool flat = state & (DFCS_FLAT | DFCS_MONO);
  if (flat) {
    FrameRect(dc, box, SolidBrushFor(Sys((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW)));
    TRect inner = box;
    InflateRect(inner, -1, -1);
    FrameRect(dc, inner, SolidBrushFor(Sys(COLOR_WINDOW)));
  } else {
    TRect e = box;
    DrawEdge(dc, e, EDGE_SUNKEN, BF_RECT);
  }
  const bool grey = state & (DFCS_PUSHED | DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE && state & DFCS_CHECKED);
  Fill(dc, TRect(x + 2, y + 2, x + 11, y + 11), Sys(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED) {
    const bool dim = (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE);
    CheckMark(dc, x + 3, y + 3, Sys(dim ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
  }
}

void Radio(HDC dc, const TRect& r, UINT state) {
  const int x = r.Left + std::max(0, (r.Width() - 12) / 2), y = r.Top + std::max(0, (r.Height() - 12) / 2);
  const TRegionData disc = Ellipse(0, 0, 12, 12);
  if (state & DFCS_BUTTONRADIOMASK) {
    Fill(dc, r, 0xFFFFFF);
    FillAt(dc, disc, x, y, 0);
    return;
  }
  const TRegionData inner = Erode(disc), body = Erode(inner);
  const TRegionData outerRing = Combine(disc, inner, RGN_DIFF), innerRing = Combine(inner, body, RGN_DIFF);
  const bool flat = state & (DFCS_FLAT | DFCS_MONO);
  if (flat) {
    FillAt(dc, outerRing, x, y, Sys((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
    FillAt(dc, innerRing, x, y, Sys(COLOR_WINDOW));
  } else {
    FillAt(dc, Half(outerRing, true), x, y, Sys(COLOR_BTNSHADOW));
    FillAt(dc, Half(outerRing, false), x, y, Sys(COLOR_BTNHIGHLIGHT));
    FillAt(dc, Half(innerRing, true), x, y, Sys(COLOR_3DDKSHADOW));
    FillAt(dc, Half(innerRing, false), x, y, Sys(COLOR_3DLIGHT));
  }
  FillAt(dc, body, x, y, Sys(state & (DFCS_PUSHED | DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED)
    FillAt(dc, Ellipse(4, 4, 8, 8), x, y, Sys(state & DFCS_INACTIVE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
}

enum class TArrow { Up, Down, Left, Right };

// A filled triangle of n rows (apex width 1, base 2n - 1) centred in r.
void Arrow(HDC dc, const TRect& r, TArrow dir, COLORREF c) {
  const int n = std::max(1, std::min(r.Width(), r.Height()) / 4);
  const bool vertical = dir == TArrow::Up || dir == TArrow::Down;
  const int along = vertical ? r.Height() : r.Width(), across = vertical ? r.Width() : r.Height();
  const int a0 = (along - n) / 2, c0 = (across - (2 * n - 1)) / 2;
  for (int i = 0; i < n; ++i) {
    const int row = (dir == TArrow::Up || dir == TArrow::Left) ? i : n - 1 - i;
    const int from = c0 + (n - 1 - i), to = c0 + (n - 1 + i) + 1;
    if (vertical)
      Fill(dc, TRect(r.Left + from, r.Top + a0 + row, r.Left + to, r.Top + a0 + row + 1), c);
    else
      Fill(dc, TRect(r.Left + a0 + row, r.Top + from, r.Left + a0 + row + 1, r.Top + to), c);
  }
}

void Glyph(HDC dc, TRect r, UINT state, void (*draw)(HDC, const TRect&, COLORREF)) {
  if (state & DFCS_PUSHED) OffsetRect(r, 1, 1);
  if (state & DFCS_INACTIVE) {
    TRect shadow = r;
    OffsetRect(shadow, 1, 1);
    draw(dc, shadow, Sys(COLOR_BTNHIGHLIGHT));
    draw(dc, r, Sys(COLOR_BTNSHADOW));
  } else {
    draw(dc, r, Sys(COLOR_BTNTEXT));
  }
}

void ScrollButton(HDC dc, TRect r, UINT state) {
  const UINT kind = state & 0xFF;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    // Three pairs of shadow lines with a highlight line, along the bottom-right diagonal.
    const int size = std::min(r.Width(), r.Height());
    for (int y = r.Bottom - size; y < r.Bottom; ++y)
      for (int x = r.Right - size; x < r.Right; ++x) {
        const int t = (r.Right - 1 - x) + (r.Bottom - 1 - y);
        if (t >= size - 1 || t < 1) continue;
        const int k = (t - 1) % 4;
        if (k == 0 || k == 1)
          Dot(dc, x, y, Sys(COLOR_BTNSHADOW));
        else if (k == 2)
          Dot(dc, x, y, Sys(COLOR_BTNHIGHLIGHT));
      }
    return;
  }
  UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  TRect e = r;
  if (state & DFCS_PUSHED)
    DrawEdge(dc, e, BDR_SUNKENOUTER, flags | BF_FLAT);
  else
    DrawEdge(dc, e, EDGE_RAISED, flags);
  static void (*const arrows[4])(HDC, const TRect&, COLORREF) = {
      [](HDC d, const TRect& g, COLORREF c) { Arrow(d, g, TArrow::Up, c); },
      [](HDC d, const TRect& g, COLORREF c) { Arrow(d, g, TArrow::Down, c); },
      [](HDC d, const TRect& g, COLORREF c) { Arrow(d, g, TArrow::Left, c); },
      [](HDC d, const TRect& g, COLORREF c) { Arrow(d, g, TArrow::Right, c); }};
  const int index = kind == DFCS_SCROLLCOMBOBOX ? 1 : std::min<int>(int(kind), 3);
  Glyph(dc, r, state, arrows[index]);
}

void CaptionButton(HDC dc, TRect r, UINT state) {
  PushButton(dc, r, state & ~DFCS_CHECKED);
  static void (*const glyphs[5])(HDC, const TRect&, COLORREF) = {
      [](HDC d, const TRect& g, COLORREF c) {  // close: an X of two-pixel strokes
        const int n = std::max(2, std::min(g.Width(), g.Height()) - 8), x = g.Left + (g.Width() - n) / 2,
                  y = g.Top + (g.Height() - n) / 2;
        for (int i = 0; i < n; ++i) {
          Fill(d, TRect(x + i, y + i, x + i + 2, y + i + 1), c);
          Fill(d, TRect(x + n - 1 - i - 1, y + i, x + n - i, y + i + 1), c);
        }
      },
      [](HDC d, const TRect& g, COLORREF c) {  // minimise: a bar at the bottom
        const int w = std::max(2, g.Width() / 2), x = g.Left + (g.Width() - w) / 2, y = g.Bottom - g.Height() / 3;
        Fill(d, TRect(x, y, x + w, y + 2), c);
      },
      [](HDC d, const TRect& g, COLORREF c) {  // maximise: a box with a thick top
        const int n = std::max(4, std::min(g.Width(), g.Height()) - 7), x = g.Left + (g.Width() - n) / 2,
                  y = g.Top + (g.Height() - n) / 2;
        FrameRect(d, Bounds(x, y, n, n), SolidBrushFor(c));
        Fill(d, TRect(x, y + 1, x + n, y + 2), c);
      },
      [](HDC d, const TRect& g, COLORREF c) {  // restore: two overlapping boxes
        const int n = std::max(4, std::min(g.Width(), g.Height()) - 9), x = g.Left + (g.Width() - n) / 2,
                  y = g.Top + (g.Height() - n) / 2;
        FrameRect(d, Bounds(x + 2, y - 1, n, n), SolidBrushFor(c));
        Fill(d, Bounds(x, y + 1, n, n), Sys(COLOR_BTNFACE));
        FrameRect(d, Bounds(x, y + 1, n, n), SolidBrushFor(c));
      },
      [](HDC d, const TRect& g, COLORREF c) {  // help: a question mark
        static constexpr const char* q[7] = {".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."};
        const int x = g.Left + (g.Width() - 5) / 2, y = g.Top + (g.Height() - 7) / 2;
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col)
            if (q[row][col] == 'X') Dot(d, x + col, y + row, c);
      }};
  const UINT kind = std::min<UINT>(state & 0xFF, DFCS_CAPTIONHELP);
  Glyph(dc, r, state, glyphs[kind]);
}

void MenuGlyph(HDC dc, const TRect& r, UINT state) {
  // Black on white, as the platform's menu glyphs are masks.
  Fill(dc, r, 0xFFFFFF);
  switch (state & 0xFF) {
    case DFCS_MENUARROW: Arrow(dc, r, TArrow::Right, 0); break;
    case DFCS_MENUCHECK: CheckMark(dc, r.Left + (r.Width() - 7) / 2, r.Top + (r.Height() - 7) / 2, 0); break;
    case DFCS_MENUBULLET: {
      const int x = r.Left + (r.Width() - 4) / 2, y = r.Top + (r.Height() - 4) / 2;
      FillAt(dc, Ellipse(0, 0, 4, 4), x, y, 0);
      break;
    }
  }
}

}  // namespace

BOOL DrawFrameControl(HDC dc, TRect& r, UINT type, UINT state) {
  if (!dc) return false;
  if (dc->Recording()) dc->Record({"DrawFrameControl", r, type, {}, state});
  if (state & DFCS_ADJUSTRECT) {
    InflateRect(r, -2, -2);
    return true;
  }
  if (dc->Device().Recording()) return true;
  switch (type) {
    case DFC_BUTTON:
      if (state & DFCS_BUTTONPUSH)
        PushButton(dc, r, state);
      else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK))
        Radio(dc, r, state);
      else
        CheckBox(dc, r, state);
      return true;
    case DFC_SCROLL: ScrollButton(dc, r, state); return true;
    case DFC_CAPTION: CaptionButton(dc, r, state); return true;
    case DFC_MENU: MenuGlyph(dc, r, state); return true;
  }
  return false;
}

HBITMAP LoadBitmap(std::nullptr_t, int id) {
  if (id != OBM_CHECKBOXES) return nullptr;
  HBITMAP bitmap = CreateDIBSection32(4 * 13, 3 * 13);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 4 * 13, 3 * 13, WHITENESS);
  static constexpr UINT rows[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  static constexpr UINT columns[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      TRect cell = Bounds(col * 13, row * 13, 13, 13);
      DrawFrameControl(dc, cell, DFC_BUTTON, rows[row] | columns[col]);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}
