// Painting of windows: update regions, WM_PAINT/WM_NCPAINT through raster DCs
// over each window's back buffers, the default non-client frame (borders,
// edges, window scroll bars), scrolling of client pixels, window regions and
// the copy of the buffers onto the Qt widgets.
#include <QBitmap>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/gui/WinUser_p.h"

namespace {

struct TWindowDC {
  HWND wnd;
  bool shared;  // the screen DC handed out for a window without buffers
  bool wholeWindow = false;
  HWND root = nullptr;  // the top-level window whose buffer the DC draws on
};
std::unordered_map<HDC, TWindowDC> gWindowDCs;

std::unordered_map<NativeUInt, QCursor> gCustomCursors;

// Pixel memory of back buffers that went, kept for the next ones: a window
// made again (a form shown anew, a page rebuilt) then draws into memory the
// process already has instead of fresh pages. At most kPoolBlocks blocks of
// kPoolBytes in all; a block is taken only for an image that needs at least
// half of it.
struct TPixelBlock {
  size_t size;
  std::unique_ptr<uchar[]> data;
};
constexpr size_t kPoolBlocks = 16;
constexpr size_t kPoolBytes = size_t{48} << 20;
struct TPixelPool {
  std::vector<TPixelBlock*> blocks;
  size_t bytes = 0;
};
TPixelPool& PixelPool() {
  static auto* pool = new TPixelPool();  // outlives every window's image
  return *pool;
}

void ReturnPixelBlock(void* info) {
  auto* block = static_cast<TPixelBlock*>(info);
  TPixelPool& pool = PixelPool();
  if (pool.blocks.size() < kPoolBlocks && pool.bytes + block->size <= kPoolBytes) {
    pool.blocks.push_back(block);
    pool.bytes += block->size;
  } else {
    delete block;
  }
}

// An image of the given size on pooled memory; its pixels are undefined.
QImage PooledImage(TSize size) {
  const qsizetype line = qsizetype{size.cx} * 4;
  const size_t need = static_cast<size_t>(line) * static_cast<size_t>(size.cy);
  TPixelPool& pool = PixelPool();
  auto best = pool.blocks.end();
  for (auto it = pool.blocks.begin(); it != pool.blocks.end(); ++it)
    if ((*it)->size >= need && (*it)->size / 2 <= need && (best == pool.blocks.end() || (*it)->size < (*best)->size))
      best = it;
  TPixelBlock* block;
  if (best != pool.blocks.end()) {
    block = *best;
    pool.blocks.erase(best);
    pool.bytes -= block->size;
  } else {
    block = new TPixelBlock{need, std::make_unique_for_overwrite<uchar[]>(need)};
  }
  return QImage(block->data.get(), size.cx, size.cy, line, QImage::Format_RGB32, ReturnPixelBlock, block);
}
int gQtPaintDepth = 0;

TRect ClientBounds(HWND wnd) {
  TRect r;
  GetClientRect(wnd, r);
  return r;
}

// A surface's buffer at its latest size, unless a window on it is painting:
// the paint's DC keeps drawing into the image as it stands.
QImage& Buffer(const TWindowSurface& s) {
  const unsigned made = s.buffer->Made();
  QImage& image =
      s.owner->surfacePaints > 0 && !s.buffer->Current().isNull() ? s.buffer->Current() : s.buffer->Image();
  if (s.buffer != &s.owner->client) return image;
  if (s.buffer->Made() != made) {
    // A new image is the button face, but for what it kept of the old one.
    const TSize kept = s.buffer->KeptWhenMade();
    s.owner->clean = gdi_detail::Combine(gdi_detail::RectRegion(TRect(0, 0, image.width(), image.height())),
                                         gdi_detail::RectRegion(TRect(0, 0, kept.cx, kept.cy)), RGN_DIFF);
  }
  if (!s.owner->prefill.IsEmpty() && !image.isNull()) {
    const TRegionData due = s.owner->clean.IsEmpty() ? s.owner->prefill
                                                     : gdi_detail::Combine(s.owner->prefill, s.owner->clean, RGN_DIFF);
    const Cardinal face = ColorRefToPixel(GetSysColor(COLOR_BTNFACE));
    const TRect all(0, 0, image.width(), image.height());
    for (TRect r : due.Rects())
      if (IntersectRect(r, r, all))
        for (int y = r.Top; y < r.Bottom; ++y)
          FillPixels(reinterpret_cast<Cardinal*>(image.scanLine(y)) + r.Left, static_cast<size_t>(r.Width()), face);
    s.owner->prefill = TRegionData();
  }
  return image;
}

// What a DC may draw on is no longer known to be the button face.
void Touched(const TWindowSurface& s, const TRegionData& region) {
  TRect meet;
  if (s.buffer == &s.owner->client && !s.owner->clean.IsEmpty() && !region.IsEmpty() &&
      IntersectRect(meet, s.owner->clean.Box(), region.Box()))
    s.owner->clean = gdi_detail::Combine(s.owner->clean, region, RGN_DIFF);
}

// A DC on the window's surface at its place there, clipped to what it shows.
HDC BufferDC(HWND wnd, bool wholeWindow) {
  TWindowSurface s;
  if (!WindowSurface(wnd, wholeWindow, s)) return nullptr;
  QImage& image = Buffer(s);
  if (image.isNull()) {
    HDC screen = GetDC(nullptr);
    gWindowDCs[screen] = TWindowDC{wnd, true};
    return screen;
  }
  HDC dc = CreateImageDC(&image);
  dc->SetWindowPlace(s.origin, WindowVisibleRegion(wnd, wholeWindow));
  Touched(s, dc->SystemClip);
  gWindowDCs[dc] = TWindowDC{wnd, false, wholeWindow, s.root};
  return dc;
}

// The image a widget of the window copies from, and where the window's
// (0, 0) lies on it; nullptr before anything was drawn.
const QImage* ShownImage(HWND wnd, bool wholeWindow, TPoint& origin) {
  TWindowSurface s;
  if (!WindowSurface(wnd, wholeWindow, s)) return nullptr;
  const QImage& image = Buffer(s);
  origin = s.origin;
  return image.isNull() ? nullptr : &image;
}

// Copies the window's rectangle (its own coordinates) from its surface onto a painter.
void CopyFromSurface(QPainter& p, const QImage& image, TPoint origin, const TRect& rect) {
  TRect source = rect;
  OffsetRect(source, origin.X, origin.Y);
  TRect inside;
  if (!IntersectRect(inside, source, TRect(0, 0, image.width(), image.height()))) return;
  p.drawImage(QPoint(inside.Left - origin.X, inside.Top - origin.Y), image, RectToQRect(inside));
}

// Copies what a region (the window's own coordinates) covers of its surface
// onto a painter, one rectangle at a time: under a clip of one rectangle the
// painter copies rows of pixels straight, where under a clip of several
// pieces (a widget with others shown inside it) it would blend them one by one.
void CopyRegionFromSurface(QPainter& p, const QImage& image, TPoint origin, const QRegion& region) {
  if (region.rectCount() == 1) {
    CopyFromSurface(p, image, origin, QRectToRect(region.boundingRect()));
    return;
  }
  for (const QRect& r : region) {
    p.setClipRect(r);
    CopyFromSurface(p, image, origin, QRectToRect(r));
  }
}

void DropDC(HDC dc) {
  auto it = gWindowDCs.find(dc);
  if (it == gWindowDCs.end()) return;
  const bool shared = it->second.shared;
  gWindowDCs.erase(it);
  if (shared) ReleaseDC(nullptr, dc);
  else DeleteDC(dc);
}

}  // namespace

// A window's DCs end with the window: one kept by a control whose window went
// with its parent's (its own DestroyWnd never ran) neither leaks nor keeps
// drawing into the freed buffer.
void DropWindowDCs(HWND wnd) {
  std::vector<HDC> dcs;
  for (const auto& [dc, owner] : gWindowDCs)
    if (owner.wnd == wnd) dcs.push_back(dc);
  for (HDC dc : dcs) DropDC(dc);
}

void RefreshWindowDCs() {
  for (auto& [dc, owner] : gWindowDCs) {
    if (owner.shared) continue;
    TWindowSurface s;
    // A window now on another top-level window's buffer draws nothing more through the old DC.
    if (!WindowSurface(owner.wnd, owner.wholeWindow, s) || s.root != owner.root) {
      dc->SetWindowPlace(dc->Org, TRegionData());
      continue;
    }
    dc->SetWindowPlace(s.origin, WindowVisibleRegion(owner.wnd, owner.wholeWindow));
    Touched(s, dc->SystemClip);
  }
}

namespace {

void SendPaintGuarded(HWND wnd, UINT msg, WPARAM wParam) {
  ++gQtPaintDepth;
  try {
    SendMessage(wnd, msg, wParam, 0);
  } catch (...) {
    HandleDispatchException(std::current_exception());
  }
  --gQtPaintDepth;
}

// The paint due of a visible window, its frame before its client area.
void PaintDue(HWND wnd) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s || !IsWindowVisible(wnd)) return;
  if (s->frameDirty) {
    s->frameDirty = false;
    SendPaintGuarded(wnd, WM_NCPAINT, 1);
    if (!(s = WindowPaintState(wnd))) return;
  }
  if (s->needsPaint && s->paintDepth == 0) SendPaintGuarded(wnd, WM_PAINT, 0);
}

// The paints due of the windows below a window: its children, theirs and so on.
void PaintDueBelow(HWND wnd) {
  for (HWND c : ChildWindowsToPaint(wnd)) PaintDue(c);
}

void PaintArrowButton(HDC dc, TRect r, UINT kind, bool disabled, bool pushed) {
  DrawFrameControl(dc, r, DFC_SCROLL, kind | (disabled ? UINT{DFCS_INACTIVE} : 0u) | (pushed ? UINT{DFCS_PUSHED} : 0u));
}

void PaintScrollBar(HDC dc, const TScrollBarPaintInfo& bar, bool vertical) {
  if (!bar.visible) return;
  const TRect& r = bar.rect;
  const int s = vertical ? r.Width() : r.Height();
  const bool upDisabled = !bar.enabled || (bar.arrows & ESB_DISABLE_UP);
  const bool downDisabled = !bar.enabled || (bar.arrows & ESB_DISABLE_DOWN);
  PaintArrowButton(dc, Bounds(r.Left, r.Top, s, s), vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, upDisabled,
                   bar.pressedArrow == SB_LINEUP);
  PaintArrowButton(dc, vertical ? TRect(r.Left, r.Bottom - s, r.Right, r.Bottom) : TRect(r.Right - s, r.Top, r.Right, r.Bottom),
                   vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, downDisabled, bar.pressedArrow == SB_LINEDOWN);
  TRect track = vertical ? TRect(r.Left, r.Top + s, r.Right, r.Bottom - s) : TRect(r.Left + s, r.Top, r.Right - s, r.Bottom);
  FillRect(dc, track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (bar.enabled && bar.thumbLen > 0) {
    TRect thumb = vertical ? Bounds(r.Left, r.Top + bar.thumbStart, r.Width(), bar.thumbLen)
                           : Bounds(r.Left + bar.thumbStart, r.Top, bar.thumbLen, r.Height());
    FillRect(dc, thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, thumb, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace

bool PaintingForQt() { return gQtPaintDepth > 0; }

// ---------------------------------------------------------------------------
// Back buffers and the widgets
// ---------------------------------------------------------------------------

void TBackBuffer::Resize(TSize size) {
  if (size.cx <= 0 || size.cy <= 0) size = TSize();
  if (!fDue && size.cx == fImage.width() && size.cy == fImage.height()) return;
  if (!fDue) fKept = TSize(fImage.width(), fImage.height());
  fKept = TSize(std::min(fKept.cx, size.cx), std::min(fKept.cy, size.cy));
  fSize = size;
  fDue = true;
}

QImage& TBackBuffer::Image() {
  if (!fDue) return fImage;
  fDue = false;
  if (fSize.cx <= 0 || fSize.cy <= 0) {
    fImage = QImage();
    return fImage;
  }
  if (fSize.cx == fImage.width() && fSize.cy == fImage.height() && fKept == fSize) return fImage;
  QImage next = PooledImage(fSize);
  next.fill(ColorRefToPixel(GetSysColor(COLOR_BTNFACE)));
  ++fMade;
  fKeptWhenMade = fImage.isNull() ? TSize() : fKept;
  if (!fImage.isNull() && fKept.cx > 0 && fKept.cy > 0) {
    QPainter p(&next);
    p.drawImage(0, 0, fImage, 0, 0, fKept.cx, fKept.cy);
  }
  fImage = std::move(next);
  return fImage;
}

void ResizeBuffers(TWindowPaintState& state, TSize window, TSize client) {
  if (state.frame.Empty() && state.client.Empty() && window.cx <= 0 && client.cx <= 0) return;
  state.frame.Resize(window);
  state.client.Resize(client);
}

void PaintClientFromBuffer(HWND wnd, TWindowPaintState& state, const QRegion& region, QWidget* widget) {
  // What the paints ask the widget to show anew is shown now, when inside the
  // region; the rest of it is shown by a paint of the widget later.
  TRect asked;
  const TUpdateGathering before =
      GatherWidgetUpdates(GetTopLevel(wnd) == wnd ? TUpdateGathering{wnd, &asked} : TUpdateGathering{});
  if (state.needsPaint && state.paintDepth == 0) SendPaintGuarded(wnd, WM_PAINT, 0);
  PaintDueBelow(wnd);
  GatherWidgetUpdates(before);
  if (!asked.IsEmpty() && !QRegion(RectToQRect(asked)).subtracted(region).isEmpty()) widget->update(RectToQRect(asked));
  TPoint origin;
  const QImage* image = ShownImage(wnd, false, origin);
  if (!image) return;
  QPainter p(widget);
  CopyRegionFromSurface(p, *image, origin, region);
}

void PaintFrameFromBuffer(HWND wnd, TWindowPaintState& state, QPainter& painter) {
  const TSize size = WindowFrameStyle(wnd).size;
  if (size.cx <= 0 || size.cy <= 0) return;
  if (state.frameDirty) {
    state.frameDirty = false;
    SendPaintGuarded(wnd, WM_NCPAINT, 1);
  }
  if (!WindowPaintState(wnd)) return;
  // Only the non-client part shows: the client widget covers the rest. A
  // window without one never needs its frame image.
  const TRect client = WindowClientInWindow(wnd);
  if (client.Left <= 0 && client.Top <= 0 && client.Right >= size.cx && client.Bottom >= size.cy) return;
  TPoint origin;
  const QImage* image = ShownImage(wnd, true, origin);
  if (!image) return;
  CopyRegionFromSurface(painter, *image, origin, QRegion(0, 0, size.cx, size.cy).subtracted(QRegion(RectToQRect(client))));
}

BOOL PrintWindow(HWND wnd, HDC dc, UINT flags) {
  if (!dc || !IsWindow(wnd)) return false;
  if (!WindowHasWidgets(wnd)) {
    // A child window without widgets is its part of its top-level window's
    // buffer, once what it and the windows below it have due is painted.
    PaintDue(wnd);
    PaintDueBelow(wnd);
    const bool clientOnly = flags & PW_CLIENTONLY;
    TPoint origin;
    const QImage* image = ShownImage(wnd, !clientOnly, origin);
    if (!image) return false;
    const TRect bounds = GetWindowBounds(wnd);
    const TRect size = clientOnly ? ClientBounds(wnd) : TRect(0, 0, bounds.Width(), bounds.Height());
    return PaintOnDC(dc, [&](QPainter& p) { CopyFromSurface(p, *image, origin, size); });
  }
  QWidget* frame = WindowFrameWidget(wnd);
  QWidget* client = WindowClientWidget(wnd);
  if (!frame || !dc) return false;
  const TRect c = WindowClientInWindow(wnd);
  const TRect bounds = GetWindowBounds(wnd);
  // A frame widget as large as the window is the window; a smaller one is the
  // client area of a top-level window framed by the window manager.
  const bool wholeWindow = frame->width() == bounds.Width() && frame->height() == bounds.Height();
  QWidget* shown = (flags & PW_CLIENTONLY) && client && wholeWindow ? client : frame;
  const QPoint at = (flags & PW_CLIENTONLY) || wholeWindow ? QPoint(0, 0) : QPoint(c.Left, c.Top);
  // The window manager frames such a window on the screen; its picture has
  // the window's own non-client part around the client area instead.
  const QImage* band = nullptr;
  TPoint origin;
  if (!(flags & PW_CLIENTONLY) && !wholeWindow) {
    if (TWindowPaintState* s = WindowPaintState(wnd); s && s->frameDirty) {
      s->frameDirty = false;
      SendPaintGuarded(wnd, WM_NCPAINT, 1);
      if (!WindowFrameWidget(wnd)) return false;
    }
    band = ShownImage(wnd, true, origin);
  }
  return PaintOnDC(dc, [&](QPainter& p) {
    if (band) {
      p.save();
      p.setClipRegion(QRegion(0, 0, bounds.Width(), bounds.Height()).subtracted(QRegion(RectToQRect(c))),
                      Qt::IntersectClip);
      CopyFromSurface(p, *band, origin, TRect(0, 0, bounds.Width(), bounds.Height()));
      p.restore();
    }
    shown->render(&p, at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  });
}

void PaintDefaultFrame(HWND wnd) {
  TFrameStyle fs = WindowFrameStyle(wnd);
  TRect grip;
  const bool hasGrip = WindowHasSizeGrip(wnd, grip);
  const TScrollBarPaintInfo vert = ScrollBarPaintInfo(wnd, SB_VERT), horz = ScrollBarPaintInfo(wnd, SB_HORZ);
  // Nothing to draw: the window DC and its image stay unmade.
  if (!(fs.style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) && !(fs.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) &&
      !vert.visible && !horz.visible && !hasGrip)
    return;
  HDC dc = GetWindowDC(wnd);
  if (!dc) return;
  TRect r(0, 0, fs.size.cx, fs.size.cy);
  if (fs.style & WS_THICKFRAME) {
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FrameRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(r, -1, -1);
    FrameRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(r, -1, -1);
  } else if (fs.style & WS_DLGFRAME) {
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FrameRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(r, -1, -1);
  } else if (fs.style & WS_BORDER) {
    FrameRect(dc, r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(r, -1, -1);
  }
  if (fs.exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (fs.exStyle & WS_EX_STATICEDGE) DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  PaintScrollBar(dc, vert, true);
  PaintScrollBar(dc, horz, false);
  if (hasGrip) FillRect(dc, grip, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(wnd, dc);
}

// ---------------------------------------------------------------------------
// Update regions
// ---------------------------------------------------------------------------

BOOL InvalidateRect(HWND wnd, const TRect* rect, BOOL erase) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return false;
  TRect all = ClientBounds(wnd);
  TRect r = rect ? *rect : all;
  IntersectRect(r, r, all);
  if (r.IsEmpty()) return true;
  if (s->needsPaint) s->update.CombineRect(r, RGN_OR);
  else s->update.SetRect(r);
  s->needsPaint = true;
  s->erase = s->erase || erase;
  UpdateWidgetOf(wnd, &r, false);
  return true;
}

BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(wnd, nullptr, erase);
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return false;
  const TRegionData r = gdi_detail::Combine(*rgn, gdi_detail::RectRegion(ClientBounds(wnd)), RGN_AND);
  if (r.IsEmpty()) return true;
  s->update = s->needsPaint ? gdi_detail::Combine(s->update, r, RGN_OR) : r;
  s->needsPaint = true;
  s->erase = s->erase || erase;
  const TRect box = r.Box();
  UpdateWidgetOf(wnd, &box, false);
  return true;
}

BOOL ValidateRect(HWND wnd, const TRect* rect) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return false;
  if (!rect) {
    s->needsPaint = false;
    return true;
  }
  s->update.CombineRect(*rect, RGN_DIFF);
  if (s->update.IsEmpty()) s->needsPaint = false;
  return true;
}

BOOL GetUpdateRect(HWND wnd, TRect* rect, BOOL) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return false;
  if (rect) *rect = s->needsPaint ? s->update.Box() : TRect();
  return s->needsPaint && !s->update.IsEmpty();
}

int GetUpdateRgn(HWND wnd, HRGN rgn, BOOL) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s || !rgn) return ERROR_REGION;
  *rgn = s->needsPaint ? s->update : TRegionData();
  if (rgn->IsEmpty()) return NULLREGION;
  return rgn->Bands().size() == 1 && rgn->Bands()[0].Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND wnd) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return false;
  if (s->needsPaint && IsWindowVisible(wnd)) SendPaintGuarded(wnd, WM_PAINT, 0);
  return true;
}

BOOL RedrawWindow(HWND wnd, const TRect* rect, HRGN rgn, UINT flags) {
  if (!IsWindow(wnd)) return false;
  TRect box;
  const TRect* area = rect;
  if (!area && rgn) {
    GetRgnBox(rgn, &box);
    area = &box;
  }
  if (flags & RDW_INVALIDATE) InvalidateRect(wnd, area, (flags & RDW_ERASE) && !(flags & RDW_NOERASE));
  if (flags & RDW_VALIDATE) ValidateRect(wnd, area);
  if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE)) {
    if (TWindowPaintState* s = WindowPaintState(wnd)) s->frameDirty = true;
    UpdateWidgetOf(wnd, nullptr, true);
  }
  if (flags & RDW_ALLCHILDREN) {
    // A child takes only its share of the area, in its own client coordinates.
    for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!area) {
        RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
        continue;
      }
      TPoint corners[2] = {area->TopLeft(), area->BottomRight()};
      MapWindowPoints(wnd, c, corners, 2);
      TRect part, childClient;
      GetClientRect(c, childClient);
      if (IntersectRect(part, TRect(corners[0], corners[1]), childClient))
        RedrawWindow(c, &part, nullptr, flags & ~RDW_UPDATENOW);
    }
  }
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(wnd);
    if (flags & RDW_ALLCHILDREN)
      for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
  }
  return true;
}

int ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip, HRGN update, TRect* updateRect,
                   UINT flags) {
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return 0;
  TRect all = ClientBounds(wnd);
  TRect area = scroll ? *scroll : all;
  IntersectRect(area, area, all);
  if (clip) IntersectRect(area, area, *clip);
  // What was due inside the area moves with the pixels; the rest stays due
  // where it is.
  if (s->needsPaint && !area.IsEmpty()) {
    const TRegionData inside = gdi_detail::Combine(s->update, gdi_detail::RectRegion(area), RGN_AND);
    if (!inside.IsEmpty()) {
      TRegionData moved = inside;
      moved.Offset(dx, dy);
      s->update.CombineRect(area, RGN_DIFF);
      s->update = gdi_detail::Combine(s->update, moved, RGN_OR);
      s->update.CombineRect(all, RGN_AND);
      if (s->update.IsEmpty()) s->needsPaint = false;
    }
  }
  // Only pixels the window shows move, and only onto what it shows: the rest
  // (what lay under a child or a sibling above, or came from there) is painted
  // anew; the strips the move leaves behind are the caller's, as always.
  TWindowSurface surface;
  if (!area.IsEmpty() && WindowSurface(wnd, false, surface)) {
    TRect placed = area;
    OffsetRect(placed, surface.origin.X, surface.origin.Y);
    const TRegionData whole = gdi_detail::RectRegion(placed);
    const TRegionData live = gdi_detail::Combine(WindowVisibleRegion(wnd, false), whole, RGN_AND);
    TRegionData moved = live;
    moved.Offset(dx, dy);
    const TRegionData copied = gdi_detail::Combine(live, moved, RGN_AND);
    QImage& image = Buffer(surface);
    if (!image.isNull() && !copied.IsEmpty()) {
      const std::vector<TRect> targets = copied.Rects();
      if (targets.size() == 1 && image.depth() == 32) {
        // One rectangle moves in place, row by row in the order that reads
        // each row before it is overwritten.
        const TRect& to = targets.front();
        const std::size_t bytes = std::size_t(to.Width()) * 4;
        const qsizetype stride = image.bytesPerLine();
        uchar* const bits = image.bits();
        if (dx == 0 && to.Left == 0 && qsizetype(bytes) == stride) {
          // Whole lines: one block.
          std::memmove(bits + to.Top * stride, bits + (to.Top - dy) * stride, std::size_t(to.Height()) * bytes);
        } else {
          for (int i = 0; i < to.Height(); ++i) {
            const int y = dy > 0 ? to.Bottom - 1 - i : to.Top + i;
            std::memmove(bits + y * stride + std::size_t(to.Left) * 4, bits + (y - dy) * stride + std::size_t(to.Left - dx) * 4,
                         bytes);
          }
        }
      } else {
        const TRect from = live.Box();
        QImage copy = image.copy(RectToQRect(from));
        QPainter p(&image);
        p.setClipRegion(RegionToQRegion(copied));
        p.drawImage(from.Left + dx, from.Top + dy, copy);
      }
      Touched(surface, copied);
    }
    TRegionData shifted = whole;
    shifted.Offset(dx, dy);
    const TRegionData strips = gdi_detail::Combine(whole, shifted, RGN_DIFF);
    const TRegionData lost = gdi_detail::Combine(gdi_detail::Combine(live, copied, RGN_DIFF), strips, RGN_DIFF);
    for (TRect r : lost.Rects()) {
      OffsetRect(r, -surface.origin.X, -surface.origin.Y);
      InvalidateRect(wnd, &r, true);
    }
  }
  // What the move uncovered, as one rectangle per axis.
  TRect exposed;
  if (dx > 0) exposed = TRect(area.Left, area.Top, std::min(area.Right, area.Left + dx), area.Bottom);
  else if (dx < 0) exposed = TRect(std::max(area.Left, area.Right + dx), area.Top, area.Right, area.Bottom);
  TRect exposedY;
  if (dy > 0) exposedY = TRect(area.Left, area.Top, area.Right, std::min(area.Bottom, area.Top + dy));
  else if (dy < 0) exposedY = TRect(area.Left, std::max(area.Top, area.Bottom + dy), area.Right, area.Bottom);
  TRect total;
  UnionRect(total, exposed, exposedY);
  if (flags & SW_SCROLLCHILDREN) {
    for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      TRect b = GetWindowBounds(c);
      SetWindowPos(c, nullptr, b.Left + dx, b.Top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (update) {
    HRGN tmp = CreateRectRgnIndirect(total);
    CombineRgn(update, tmp, nullptr, RGN_COPY);
    DeleteObject(tmp);
  }
  if (updateRect) *updateRect = total;
  if (flags & SW_INVALIDATE) {
    if (!exposed.IsEmpty()) InvalidateRect(wnd, &exposed, flags & SW_ERASE);
    if (!exposedY.IsEmpty()) InvalidateRect(wnd, &exposedY, flags & SW_ERASE);
  }
  UpdateWidgetOf(wnd, &area, false);
  return total.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

// ---------------------------------------------------------------------------
// Device contexts of windows
// ---------------------------------------------------------------------------

HDC GetDC(HWND wnd) {
  if (!wnd) return GetDC(nullptr);
  if (IsDesktopWindow(wnd)) return DesktopLayerDC();
  if (!WindowPaintState(wnd)) return nullptr;
  return BufferDC(wnd, false);
}

HDC GetWindowDC(HWND wnd) {
  if (IsDesktopWindow(wnd)) return DesktopLayerDC();
  if (!WindowPaintState(wnd)) return nullptr;
  return BufferDC(wnd, true);
}

int ReleaseDC(HWND wnd, HDC dc) {
  if (!wnd) return ReleaseDC(nullptr, dc);
  if (IsDesktopWindow(wnd)) return ReleaseDesktopLayerDC(dc) ? 1 : 0;
  auto it = gWindowDCs.find(dc);
  if (it == gWindowDCs.end() || it->second.wnd != wnd) return 0;
  DropDC(dc);
  UpdateWidgetOf(wnd, nullptr, true);
  return 1;
}

HDC BeginPaint(HWND wnd, TPaintStruct& ps) {
  ps = TPaintStruct{};
  TWindowPaintState* s = WindowPaintState(wnd);
  if (!s) return nullptr;
  ps.rcPaint = s->needsPaint ? s->update.Box() : TRect();
  const TRegionData due = s->needsPaint ? s->update : TRegionData();
  const bool erase = s->erase;
  s->needsPaint = false;
  s->erase = false;
  ps.hdc = BufferDC(wnd, false);
  ++s->paintDepth;
  TWindowSurface surface;
  if (WindowSurface(wnd, false, surface)) ++surface.owner->surfacePaints;
  if (ps.hdc && !gWindowDCs[ps.hdc].shared) {
    // The paint draws on what is due only, not on the whole box around it.
    if (due.Bands().size() > 1 || (!due.IsEmpty() && due.Bands()[0].Spans.size() > 1)) {
      TGdiRegion clip;
      clip = due;
      ExtSelectClipRgn(ps.hdc, &clip, RGN_AND);
    } else {
      IntersectClipRect(ps.hdc, ps.rcPaint.Left, ps.rcPaint.Top, ps.rcPaint.Right, ps.rcPaint.Bottom);
    }
  }
  if (erase) ps.fErase = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.hdc), 0) == 0;
  return ps.hdc;
}

BOOL EndPaint(HWND wnd, const TPaintStruct& ps) {
  if (TWindowPaintState* s = WindowPaintState(wnd)) {
    --s->paintDepth;
    TWindowSurface surface;
    if (WindowSurface(wnd, false, surface) && surface.owner->surfacePaints > 0) --surface.owner->surfacePaints;
  }
  if (ps.hdc) DropDC(ps.hdc);
  UpdateWidgetOf(wnd, &ps.rcPaint, false);
  return true;
}

// ---------------------------------------------------------------------------
// Regions and cursors
// ---------------------------------------------------------------------------

void FreeRegion(HRGN rgn) {
  if (rgn) DeleteObject(rgn);
}

bool RegionContains(HRGN rgn, TPoint pt) { return rgn && PtInRegion(rgn, pt.X, pt.Y); }

TRect RegionBox(HRGN rgn) {
  TRect box;
  if (rgn) GetRgnBox(rgn, &box);
  return box;
}

void ApplyWidgetMask(HWND, QWidget* frame, HRGN rgn) {
  if (!frame) return;
  if (!rgn) {
    frame->clearMask();
    return;
  }
  if (rgn->IsEmpty()) {
    // An empty region hides every pixel yet keeps the window (focus, input).
    // Qt takes an empty mask for no mask at all, so the mask is one pixel
    // outside the window.
    frame->setMask(QRegion(-1, -1, 1, 1));
    return;
  }
  frame->setMask(RegionToQRegion(*rgn));
}

HCURSOR RegisterCustomCursor(const QCursor& cursor) {
  static NativeUInt next = 0x100000;
  NativeUInt id = next++;
  gCustomCursors.emplace(id, cursor);
  return reinterpret_cast<HCURSOR>(id);
}

QCursor CustomCursor(HCURSOR cursor) {
  const QCursor* found = FindCustomCursor(cursor);
  return found ? *found : QCursor(Qt::ArrowCursor);
}

const QCursor* FindCustomCursor(HCURSOR cursor) {
  auto it = gCustomCursors.find(reinterpret_cast<NativeUInt>(cursor));
  return it == gCustomCursors.end() ? nullptr : &it->second;
}

bool UnregisterCustomCursor(HCURSOR cursor) { return gCustomCursors.erase(reinterpret_cast<NativeUInt>(cursor)) > 0; }
