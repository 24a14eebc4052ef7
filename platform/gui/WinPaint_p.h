// Internal to platform/gui: painting of windows. Each window keeps two back
// buffers (the whole window for the non-client frame, the client area); WM_PAINT
// and WM_NCPAINT draw into them through raster DCs, and the Qt widgets only
// copy them to the screen. Shared between WinUser.cpp and WinPaint.cpp.
#pragma once

#include <QCursor>
#include <QImage>

#include <vector>

#include "platform/gui/WinUser.h"

class QPainter;
class QWidget;

// A back buffer takes a new size only when it is next drawn into or shown:
// a window resized many times while its parent aligns it makes its image once.
// What it shows then is what the resizes one by one would have left: the
// pixels inside every size it passed through, the button face elsewhere.
class TBackBuffer {
 public:
  void Resize(TSize size);
  // The image at the latest size (null for an empty size); made now if due.
  QImage& Image();
  // The image as it stands, for a DC already open on it.
  QImage& Current() { return fImage; }
  TSize Size() const { return fDue ? fSize : TSize(fImage.width(), fImage.height()); }
  bool Empty() const { return Size().cx <= 0 || Size().cy <= 0; }

 private:
  QImage fImage;
  TSize fSize;       // the latest size
  TSize fKept;       // the part of fImage every size since it was made covers
  bool fDue = false;
};

struct TWindowPaintState {
  TBackBuffer frame;   // the whole window; only the non-client part is shown from it
  TBackBuffer client;  // the client area
  bool needsPaint = false;
  bool frameDirty = true;  // WM_NCPAINT is due before the next WM_PAINT
  bool erase = false;
  TRect update;  // client coordinates; meaningful while needsPaint
  int paintDepth = 0;
};

struct TScrollBarPaintInfo {
  bool visible = false;
  bool enabled = true;
  UINT arrows = ESB_ENABLE_BOTH;  // the arrows disabled by EnableScrollBar
  int pressedArrow = -1;          // SB_LINEUP or SB_LINEDOWN while held with the cursor on it
  TRect rect;  // window coordinates
  int thumbStart = 0;
  int thumbLen = 0;
};

struct TFrameStyle {
  bool child = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  TSize size;
};

// Window facts for the painting code (WinUser.cpp).
TWindowPaintState* WindowPaintState(HWND wnd);
TPoint WindowScreenOrigin(HWND wnd);
TRect WindowClientInWindow(HWND wnd);
HRGN WindowRegion(HWND wnd);
// The rectangles (client coordinates) that visible child windows cover and
// that a window clipping its children leaves unpainted: what shows there is
// the children's own pixels. Children shaped by a window region let the
// parent show through and are not among them.
std::vector<TRect> CoveringChildren(HWND wnd);
TScrollBarPaintInfo ScrollBarPaintInfo(HWND wnd, int bar);
bool WindowHasSizeGrip(HWND wnd, TRect& grip);
TFrameStyle WindowFrameStyle(HWND wnd);
void UpdateWidgetOf(HWND wnd, const TRect* clientRect, bool frame);
void ApplyCursorToWidgets(HCURSOR cursor);

// The desktop window's drawing layer (Overlay.cpp).
bool IsDesktopWindow(HWND wnd);
HDC DesktopLayerDC();
bool ReleaseDesktopLayerDC(HDC dc);  // false for a DC that is not the layer's

// Painting services (WinPaint.cpp).
void ResizeBuffers(TWindowPaintState& state, TSize window, TSize client);
void DropWindowDCs(HWND wnd);  // the DCs GetDC and GetWindowDC handed out for the window
void PaintClientFromBuffer(HWND wnd, TWindowPaintState& state, const TRect& rect, QWidget* widget);
void PaintFrameFromBuffer(HWND wnd, TWindowPaintState& state, QPainter& painter);
// DefWindowProc's WM_NCPAINT: borders, edges, scroll bars and the size grip.
void PaintDefaultFrame(HWND wnd);
void FreeRegion(HRGN rgn);
bool RegionContains(HRGN rgn, TPoint pt);
TRect RegionBox(HRGN rgn);
void ApplyWidgetMask(HWND wnd, QWidget* frame, HRGN rgn);
QCursor CustomCursor(HCURSOR cursor);
HCURSOR RegisterCustomCursor(const QCursor& cursor);
// nullptr for a cursor that was never registered or is unregistered.
const QCursor* FindCustomCursor(HCURSOR cursor);
bool UnregisterCustomCursor(HCURSOR cursor);
