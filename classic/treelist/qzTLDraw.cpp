// The tree list's drawing routines, shared by its panel, row and cell
// painting: header frames and contents in the three looks, sort marks,
// drop-down and tree buttons, indicator cells, cell and preview texts, focus
// frames; and the unit's resources (indicator glyphs, button bitmaps), drawn
// here in code.
#include <algorithm>
#include <iterator>
#include <vector>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

namespace {

COLORREF Rgb(TColor Color) { return ColorToRGB(Color); }

void FillSolid(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(Rgb(Color));
  FillRect(DC, R, b);
  DeleteObject(b);
}

UINT AlignmentFlags(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// Runs Draw on the bitmap's DC with a rectangle at the origin as large as R,
// with the DC's font and colours, then copies the part inside Clip to DC.
// Without a bitmap Draw paints on DC itself, clipped to Clip.
template <class F>
void Buffered(HDC DC, const TRect& R, const TRect& Clip, TBitmap* Bitmap, F Draw) {
  TRect visible;
  if (!IntersectRect(visible, R, Clip)) return;
  if (!Bitmap) {
    const int saved = SaveDC(DC);
    IntersectClipRect(DC, visible.Left, visible.Top, visible.Right, visible.Bottom);
    try {
      Draw(DC, R);
    } catch (...) {
      RestoreDC(DC, saved);
      throw;
    }
    RestoreDC(DC, saved);
    return;
  }
  if (Bitmap->Width() < R.Width() || Bitmap->Height() < R.Height())
    Bitmap->SetSize(std::max(Bitmap->Width(), R.Width()), std::max(Bitmap->Height(), R.Height()));
  HDC bdc = Bitmap->Canvas()->Handle();
  HGDIOBJ oldFont = SelectObject(bdc, GetCurrentObject(DC, OBJ_FONT));
  const COLORREF oldText = SetTextColor(bdc, GetTextColor(DC));
  const COLORREF oldBk = SetBkColor(bdc, GetBkColor(DC));
  struct Restore {
    HDC dc;
    HGDIOBJ font;
    COLORREF text, bk;
    ~Restore() {
      SelectObject(dc, font);
      SetTextColor(dc, text);
      SetBkColor(dc, bk);
    }
  } restore{bdc, oldFont, oldText, oldBk};
  Draw(bdc, TRect(0, 0, R.Width(), R.Height()));
  BitBlt(DC, visible.Left, visible.Top, visible.Width(), visible.Height(), bdc, visible.Left - R.Left,
         visible.Top - R.Top, SRCCOPY);
}

}  // namespace

void DrawImageCentered(TCanvas* ACanvas, const TRect& R, TCustomImageList* ImageList, int Index) {
  if (!ImageList || Index < 0 || Index >= ImageList->Count()) return;
  ImageList->Draw(ACanvas, (R.Left + R.Right - ImageList->Width()) / 2, (R.Top + R.Bottom - ImageList->Height()) / 2,
                  Index);
}

void DrawBitmapCentered(TCanvas* ACanvas, const TRect& R, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return;
  ACanvas->Draw((R.Left + R.Right - Bitmap->Width()) / 2, (R.Top + R.Bottom - Bitmap->Height()) / 2, Bitmap);
}

void DrawTreeButton(TCanvas* ACanvas, const TRect& R, int MiddleY, bool Plus) {
  HDC dc = ACanvas->Handle();
  const int x = R.Left + (R.Width() - 9) / 2, y = MiddleY - 4;
  HBRUSH frame = CreateSolidBrush(Rgb(clGrayText));
  FrameRect(dc, TRect(x, y, x + 9, y + 9), frame);
  DeleteObject(frame);
  HBRUSH bar = CreateSolidBrush(Rgb(clWindowText));
  FillRect(dc, TRect(x + 2, y + 4, x + 7, y + 5), bar);
  if (Plus) FillRect(dc, TRect(x + 4, y + 2, x + 5, y + 7), bar);
  DeleteObject(bar);
}

void DrawButtonBitmap(TCanvas* ACanvas, const TRect& R, bool Plus) {
  DrawBitmapCentered(ACanvas, R, qzTLButtonBitmap(Plus));
}

void DrawBoxButton(HDC DC, const TRect& R, bool Plus) {
  const int x = R.Left + (R.Width() - 11) / 2, y = R.Top + (R.Height() - 11) / 2;
  TRect shadow(x + 1, y + 1, x + 12, y + 12);
  FillSolid(DC, shadow, clBtnShadow);
  const TRect box(x, y, x + 11, y + 11);
  FillSolid(DC, box, clWindow);
  HBRUSH frame = CreateSolidBrush(Rgb(clWindowFrame));
  FrameRect(DC, box, frame);
  FillRect(DC, TRect(x + 3, y + 5, x + 8, y + 6), frame);
  if (Plus) FillRect(DC, TRect(x + 5, y + 3, x + 6, y + 8), frame);
  DeleteObject(frame);
}

void DrawSortMark(HDC DC, const TRect& R, bool Up) {
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  const int L = cx - 4, T = cy - 3, B = T + 7;
  auto poly = [&](TColor Color, std::initializer_list<std::initializer_list<TPoint>> Lines) {
    HPEN pen = CreatePen(PS_SOLID, 1, Rgb(Color));
    HGDIOBJ old = SelectObject(DC, pen);
    for (const auto& l : Lines) {
      const std::vector<TPoint> pts(l);
      Polyline(DC, pts.data(), static_cast<int>(pts.size()));
    }
    SelectObject(DC, old);
    DeleteObject(pen);
  };
  if (Up) {
    poly(clBtnShadow, {{TPoint(L + 3, T), TPoint(L, B)}, {TPoint(L + 2, T + 1), TPoint(L, B - 1)}});
    poly(clBtnHighlight, {{TPoint(L + 1, B - 1), TPoint(L + 7, B - 1), TPoint(L + 4, T - 1)},
                          {TPoint(L + 4, T + 1), TPoint(L + 7, B - 1)}});
  } else {
    poly(clBtnShadow, {{TPoint(L + 7, T), TPoint(L, T), TPoint(L + 3, B)}, {TPoint(L + 1, T + 1), TPoint(L + 3, B - 1)}});
    poly(clBtnHighlight, {{TPoint(L + 7, T + 1), TPoint(L + 4, B)}, {TPoint(L + 6, T + 1), TPoint(L + 4, B - 1)}});
  }
}

void DrawHeaderFrame(HDC DC, TRect& R, HBRUSH Brush, int Look, int EdgeKind, bool Pressed) {
  if (Look == 0) {
    DrawEdge(DC, R, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
    if (!Pressed) DrawEdge(DC, R, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
    DrawEdge(DC, R, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_ADJUST);
    FillRect(DC, R, Brush);
    return;
  }
  if (EdgeKind == 0) {
    if (Look == 2) {
      HBRUSH frame = CreateSolidBrush(Rgb(clBtnShadow));
      FrameRect(DC, R, frame);
      DeleteObject(frame);
      InflateRect(R, -1, -1);
    } else {
      DrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    }
    FillRect(DC, R, Brush);
    InflateRect(R, -1, 0);
    return;
  }
  FillRect(DC, R, Brush);
  TRect lines = R;
  if (Look == 2)
    DrawEdge(DC, lines, BDR_SUNKENOUTER, BF_TOP | BF_BOTTOM | BF_FLAT);
  else
    DrawEdge(DC, lines, BDR_RAISEDINNER, BF_TOP | BF_BOTTOM);
  if (Look == 1) {
    const int inset = EdgeKind == 2 ? 1 : 2;
    TRect left(R.Left, R.Top + inset, R.Left + 1, R.Bottom - inset);
    DrawEdge(DC, left, BDR_RAISEDINNER, BF_LEFT);
  }
  TRect right = EdgeKind == 1 ? TRect(R.Right - 1, R.Top, R.Right, R.Bottom - 1)
                              : TRect(R.Right - 1, R.Top + 2, R.Right, R.Bottom - 2);
  if (Look == 2)
    FillSolid(DC, right, clBtnShadow);
  else
    DrawEdge(DC, right, BDR_RAISEDINNER, BF_RIGHT);
  InflateRect(R, -2, -1);
}

void DrawHeaderButton(HDC DC, const TRect& R, HBRUSH Brush, int Look, int EdgeKind, bool Pressed) {
  TRect r = R;
  DrawHeaderFrame(DC, r, Brush, Look, EdgeKind, Pressed);
  if (Look != 0 && Pressed) PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), DSTINVERT);
}

void DrawDropDownButton(HDC DC, const TRect& R, int State) {
  const bool hot = State & 2, pressed = State & 4, filtered = State & 8;
  HBRUSH frame = CreateSolidBrush(Rgb(clBtnShadow));
  FrameRect(DC, R, frame);
  DeleteObject(frame);
  TRect inner = R;
  InflateRect(inner, -1, -1);
  FillSolid(DC, inner, pressed ? clBtnText : hot ? clBtnShadow : clBtnFace);
  int w = inner.Width() / 2;
  if (w % 2 == 0) --w;
  if (w <= 0) return;
  const int h = (w + 1) / 2;
  const int x = inner.Left + (inner.Width() - w) / 2, y = inner.Top + (inner.Height() - h) / 2;
  HBRUSH arrow = CreateSolidBrush(Rgb(hot || pressed ? clWindow : filtered ? clBlue : clBtnText));
  for (int i = 0; i < h; ++i) FillRect(DC, TRect(x + i, y + i, x + w - i, y + i + 1), arrow);
  DeleteObject(arrow);
}

void DrawHeaderContent(HDC DC, const TRect& R, HBRUSH Brush, int DropDownState, int Look, int EdgeKind,
                       TBitmap* Glyph, TqzTreeListColumnSort Sort, TAlignment Alignment, bool MultiLine,
                       bool Pressed, const String& Text) {
  TRect r = R;
  DrawHeaderFrame(DC, r, Brush, Look, EdgeKind, Pressed);
  if (Pressed && Look == 0) {
    r.Left += 3;
    r.Top += 3;
  } else {
    InflateRect(r, -1, -1);
  }
  --r.Bottom;
  if (r.Width() > 14 && DropDownState != 0) {
    DrawDropDownButton(DC, TRect(r.Right - 15, r.Top, r.Right, r.Bottom), DropDownState);
    r.Right -= 15;
  }
  if (r.Width() > 15 && Sort != csNone) {
    DrawSortMark(DC, TRect(r.Right - 16, r.Top, r.Right, r.Bottom), Sort == csUp);
    r.Right -= 16;
  }
  if (Glyph && !Glyph->Empty()) {
    const TRect g(r.Left, r.Top + (r.Height() - Glyph->Height()) / 2, r.Left + Glyph->Width(),
                  r.Top + (r.Height() - Glyph->Height()) / 2 + Glyph->Height());
    DrawBitmapOnBrush(DC, Brush, g, Glyph);
    r.Left += Glyph->Width();
  }
  if (Text.empty() || r.IsEmpty()) return;
  UINT flags = AlignmentFlags(Alignment);
  if (MultiLine) {
    flags |= DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK;
  } else {
    flags |= DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
    TSize extent;
    GetTextExtentPoint32(DC, Text, &extent);
    if (extent.cx <= r.Width()) flags |= DT_NOCLIP;
  }
  const int oldMode = SetBkMode(DC, TRANSPARENT);
  DrawText(DC, Text, r, flags);
  SetBkMode(DC, oldMode);
}

void DrawHeaderBuffered(HDC DC, const TRect& R, const TRect& Clip, int DropDownState, int Look, int EdgeKind,
                        TBitmap* Glyph, TqzTreeListColumnSort Sort, TAlignment Alignment, bool MultiLine,
                        bool Pressed, const String& Text, TBitmap* Bitmap, HBRUSH Brush) {
  Buffered(DC, R, Clip, Bitmap, [&](HDC dc, const TRect& r) {
    DrawHeaderContent(dc, r, Brush, DropDownState, Look, EdgeKind, Glyph, Sort, Alignment, MultiLine, Pressed, Text);
    if (Pressed && Look != 0) PatBlt(dc, r.Left, r.Top, r.Width(), r.Height(), DSTINVERT);
  });
}

void DrawUltraFlatCellFrame(HDC DC, TRect& R, HBRUSH Brush) {
  DrawEdge(DC, R, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM | BF_FLAT | BF_ADJUST);
  FillRect(DC, R, Brush);
  InflateRect(R, -1, 0);
}

void DrawIndicatorCell(HDC DC, const TRect& R, const TRect& Clip, int Look, int Kind, TBitmap* Bitmap,
                       HBRUSH Brush) {
  Buffered(DC, R, Clip, Bitmap, [&](HDC dc, const TRect& rect) {
    TRect r = rect;
    if (Look == 2)
      DrawUltraFlatCellFrame(dc, r, Brush);
    else
      DrawHeaderFrame(dc, r, Brush, Look, 0, false);
    TCustomImageList* glyphs = qzTLIndicatorImages();
    if (glyphs && Kind > 0 && Kind <= glyphs->Count())
      DrawImageListItem(dc, (rect.Left + rect.Right - glyphs->Width()) / 2,
                        (rect.Top + rect.Bottom - glyphs->Height()) / 2, glyphs, Kind - 1);
  });
}

void PaintCellText(HDC DC, const TRect& R, HBRUSH Brush, bool Opaque, bool Tall, bool UseBitmap,
                   TAlignment Alignment, bool EndEllipsis, bool MultiLine, int Length, const String& Text,
                   TBitmap* Bitmap, TColor Color) {
  const String text = Length > 0 ? Utf8Copy(Text, 0, static_cast<size_t>(Length)) : Text;
  const COLORREF rgb = Rgb(Color);
  if (Opaque || (!MultiLine && !EndEllipsis && GetNearestColor(DC, rgb) == rgb)) {
    const int y = R.Top + (Tall ? 2 : 1);
    int x = R.Left + 2;
    UINT align = TA_LEFT;
    if (Alignment == taRightJustify) {
      x = R.Right - 2;
      align = TA_RIGHT;
    } else if (Alignment == taCenter) {
      x = (R.Left + R.Right) / 2;
      align = TA_CENTER;
    }
    TRect textRect = R;
    if (!Opaque) {
      textRect.Right -= 2;
      if (Alignment != taLeftJustify) textRect.Left += 2;
      FillRect(DC, TRect(textRect.Right, R.Top, R.Right, R.Bottom), Brush);
      if (Alignment != taLeftJustify) FillRect(DC, TRect(R.Left, R.Top, textRect.Left, R.Bottom), Brush);
    }
    const UINT oldAlign = SetTextAlign(DC, align);
    const COLORREF oldBk = SetBkColor(DC, rgb);
    const int oldMode = Opaque ? SetBkMode(DC, OPAQUE) : GetBkMode(DC);
    const UINT options = Opaque ? UINT(ETO_CLIPPED) : UINT(ETO_CLIPPED | ETO_OPAQUE);
    ExtTextOut(DC, x, y, options, &textRect, text, nullptr);
    SetBkMode(DC, oldMode);
    SetBkColor(DC, oldBk);
    SetTextAlign(DC, oldAlign);
    return;
  }
  UINT flags = AlignmentFlags(Alignment) | DT_NOPREFIX | DT_EXPANDTABS;
  flags |= MultiLine ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE | DT_VCENTER);
  if (EndEllipsis) flags |= DT_END_ELLIPSIS;
  Buffered(DC, R, R, UseBitmap ? Bitmap : nullptr, [&](HDC dc, const TRect& rect) {
    FillRect(dc, rect, Brush);
    TRect r = rect;
    InflateRect(r, -2, Tall ? -2 : -1);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, r, flags);
    SetBkMode(dc, oldMode);
  });
}

void PaintPreviewText(HDC DC, const TRect& R, HBRUSH Brush, bool UseBitmap, int Indent, const String& Text,
                      TColor TextColor, TBitmap* Bitmap, HFONT Font) {
  Buffered(DC, R, R, UseBitmap ? Bitmap : nullptr, [&](HDC dc, const TRect& rect) {
    FillRect(dc, rect, Brush);
    TRect r = rect;
    InflateRect(r, -1, -1);
    r.Left += Indent;
    HGDIOBJ oldFont = SelectObject(dc, Font);
    const COLORREF oldText = SetTextColor(dc, Rgb(TextColor));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, Text, r, DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
  });
}

void DrawFocusedRect(HDC DC, const TRect& R) {
  const COLORREF oldBk = SetBkColor(DC, RGB(0, 0, 0));
  const COLORREF oldText = SetTextColor(DC, RGB(255, 255, 255));
  DrawFocusRect(DC, R);
  SetTextColor(DC, oldText);
  SetBkColor(DC, oldBk);
}

void DrawInvertedFrame(HDC DC, const TRect& R) {
  if (R.IsEmpty()) return;
  InvertRect(DC, TRect(R.Left, R.Top, R.Right, R.Top + 1));
  InvertRect(DC, TRect(R.Right - 1, R.Top + 1, R.Right, R.Bottom));
  InvertRect(DC, TRect(R.Left, R.Top + 1, R.Left + 1, R.Bottom));
  InvertRect(DC, TRect(R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom));
}

void DrawFooterCellFrame(HDC DC, const TRect& R, int Look) {
  if (Look == 2) {
    HBRUSH frame = CreateSolidBrush(Rgb(clBtnShadow));
    FrameRect(DC, R, frame);
    DeleteObject(frame);
    return;
  }
  TRect r = R;
  DrawEdge(DC, r, BDR_SUNKENOUTER, BF_RECT);
}

void DrawCornerButton(HDC DC, const TRect& R, HBRUSH Brush, int Look, bool Pressed) {
  if (Look != 2) {
    DrawHeaderButton(DC, R, Brush, Look, 0, Pressed);
    return;
  }
  TRect r = R;
  DrawEdge(DC, r, BDR_SUNKENOUTER, BF_TOP | BF_RIGHT | BF_BOTTOM | BF_FLAT | BF_ADJUST);
  FillRect(DC, r, Brush);
  if (Pressed) InvertRect(DC, R);
}

void DrawFilterCloseButton(HDC DC, const TRect& R, bool Hot, bool Pressed) {
  const TColor face = Pressed ? clWindowFrame : Hot ? clWindow : clBtnFace;
  const TColor cross = Pressed ? clWindow : Hot ? clWindowFrame : clBtnText;
  FillSolid(DC, R, face);
  TRect r = R;
  InflateRect(r, -2, -2);
  const int n = std::min(r.Width(), r.Height());
  HBRUSH b = CreateSolidBrush(Rgb(cross));
  for (int i = 0; i < n; ++i) {
    const int y = r.Top + i;
    FillRect(DC, TRect(r.Left + i, y, std::min(r.Left + i + 2, r.Right), y + 1), b);
    FillRect(DC, TRect(std::max(r.Right - i - 2, r.Left), y, r.Right - i, y + 1), b);
  }
  DeleteObject(b);
}

bool SameTextUpper(const String& A, const String& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

void RaiseTreeListError(const String& Message) { throw EInvalidqzTreeListOperation(Message); }

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

namespace {

struct TTreeListResources {
  std::unique_ptr<TCustomImageList> Indicators;
  std::unique_ptr<TBitmap> Plus, Minus, DropArrow;
  std::vector<HCURSOR> Cursors;  // in the order of kCursors; nullptr where a picture is missing
  // The system colours the button bitmaps were last drawn in; empty before
  // the first drawing.
  std::vector<COLORREF> ButtonColors;
};

// Every system colour a button face is drawn with: its face, its bar and the
// four colours of its raised edge.
constexpr int kButtonColorIndexes[] = {COLOR_BTNFACE,   COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT,
                                       COLOR_BTNSHADOW, COLOR_3DLIGHT, COLOR_3DDKSHADOW};

// The unit's cursors in the screen's cursor table.
struct TCursorResource {
  const char* Name;
  int Id;
};
constexpr TCursorResource kCursors[] = {
    {"QZTLDELETECURSOR", -1124},       {"QZTL_FULLSCROLLCURSOR", -1131}, {"QZTL_HORSCROLLCURSOR", -1132},
    {"QZTL_VERSCROLLCURSOR", -1133},   {"QZTL_UPSCROLLCURSOR", -1134},   {"QZTL_RIGHTSCROLLCURSOR", -1135},
    {"QZTL_DOWNSCROLLCURSOR", -1136},  {"QZTL_LEFTSCROLLCURSOR", -1137}, {"QZTL_DRAGCOPY", -1138},
    {"QZTL_MULTIDRAGCOPY", -1139},
};
TTreeListResources* gResources = nullptr;

constexpr int kGlyphWidth = 8, kGlyphHeight = 11;

// The indicator glyphs, black on the white that is their transparent colour:
// 'x' marks a black pixel.
constexpr const char* kGlyphs[5][kGlyphHeight] = {
    // arrow: the focused row
    {"........", "........", "..x.....", "..xx....", "..xxx...", "..xxxx..", "..xxx...", "..xx....", "..x.....",
     "........", "........"},
    // edit: an I-beam
    {"........", ".xxx.xx.", "...x....", "...x....", "...x....", "...x....", "...x....", "...x....", "...x....",
     ".xxx.xx.", "........"},
    // insert: a star
    {"........", "........", "...x....", ".x.x.x..", "..xxx...", ".xxxxx..", "..xxx...", ".x.x.x..", "...x....",
     "........", "........"},
    // multi-dot: a selected row
    {"........", "........", "........", "........", "..xxx...", "..xxx...", "..xxx...", "........", "........",
     "........", "........"},
    // multi-arrow: the focused row among selected ones
    {"........", "x.......", "xx......", "xxx.....", "xxxx....", "xxx.xxx.", "xx..xxx.", "x...xxx.", "........",
     "........", "........"},
};

std::unique_ptr<TBitmap> GlyphBitmap(const char* const* Rows) {
  auto bmp = std::make_unique<TBitmap>(kGlyphWidth, kGlyphHeight);
  HDC dc = bmp->Canvas()->Handle();
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, TRect(0, 0, kGlyphWidth, kGlyphHeight), white);
  DeleteObject(white);
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < kGlyphWidth; ++x)
      if (Rows[y][x] == 'x') SetPixel(dc, x, y, RGB(0, 0, 0));
  return bmp;
}

void DrawButtonFace(TBitmap* Bitmap, bool Plus) {
  HDC dc = Bitmap->Canvas()->Handle();
  TRect r(0, 0, 12, 12);
  FillSolid(dc, r, clBtnFace);
  TRect e = r;
  DrawEdge(dc, e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
  DrawEdge(dc, e, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
  DrawEdge(dc, e, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
  HBRUSH bar = CreateSolidBrush(Rgb(clBtnText));
  FillRect(dc, TRect(3, 5, 9, 7), bar);
  if (Plus) FillRect(dc, TRect(5, 3, 7, 9), bar);
  DeleteObject(bar);
}

}  // namespace

TCustomImageList* qzTLIndicatorImages() { return gResources ? gResources->Indicators.get() : nullptr; }
TBitmap* qzTLButtonBitmap(bool Plus) {
  if (!gResources) return nullptr;
  return Plus ? gResources->Plus.get() : gResources->Minus.get();
}
TBitmap* qzTLDropArrowBitmap() { return gResources ? gResources->DropArrow.get() : nullptr; }

void qzTLRedrawButtonBitmaps() {
  if (!gResources) return;
  // The bitmaps depend on nothing but these colours: drawn again only when one
  // of them has changed since the last drawing.
  std::vector<COLORREF> colors;
  colors.reserve(std::size(kButtonColorIndexes));
  for (int index : kButtonColorIndexes) colors.push_back(GetSysColor(index));
  if (colors == gResources->ButtonColors) return;
  gResources->ButtonColors = std::move(colors);
  DrawButtonFace(gResources->Plus.get(), true);
  DrawButtonFace(gResources->Minus.get(), false);
}

void qzTLInitialization() {
  if (gResources) return;
  gResources = new TTreeListResources;
  gResources->Indicators = std::make_unique<TCustomImageList>(nullptr, kGlyphWidth, kGlyphHeight);
  for (const auto& glyph : kGlyphs) {
    std::unique_ptr<TBitmap> bmp = GlyphBitmap(glyph);
    gResources->Indicators->AddMasked(bmp.get(), clWhite);
  }
  gResources->Plus = std::make_unique<TBitmap>(12, 12);
  gResources->Minus = std::make_unique<TBitmap>(12, 12);
  gResources->DropArrow = std::make_unique<TBitmap>();
  qzTLRedrawButtonBitmaps();
  // The column classes that forms name.
  RegisterClass(TqzTreeListColumn::StaticClass());
  RegisterClass(TqzTreeListMaskColumn::StaticClass());
  for (const TCursorResource& c : kCursors) {
    HCURSOR cursor = LoadCursorFromResourceName(c.Name);
    gResources->Cursors.push_back(cursor);
    if (Screen && cursor) Screen->SetCursors(c.Id, cursor);
  }
}

void qzTLFinalization() {
  if (gResources) {
    for (size_t i = 0; i < gResources->Cursors.size(); ++i) {
      if (!gResources->Cursors[i]) continue;
      if (Screen) Screen->SetCursors(kCursors[i].Id, nullptr);
      DestroyCursor(gResources->Cursors[i]);
    }
  }
  UnRegisterClass(TqzTreeListMaskColumn::StaticClass());
  UnRegisterClass(TqzTreeListColumn::StaticClass());
  delete gResources;
  gResources = nullptr;
}
