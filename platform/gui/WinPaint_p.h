// Internal to platform/gui: painting of windows. Each top-level window keeps
// two back buffers (the whole window for the non-client frame, the client
// area); its child windows draw into its client buffer, each at its place
// there and clipped to what it shows of it. WM_PAINT and WM_NCPAINT draw
// through raster DCs, and the Qt widgets only copy the buffers to the screen.
// Whatever changes what a child window shows (shown, moved, raised, reshaped,
// uncovered) invalidates what it shows anew. Shared between WinUser.cpp and
// WinPaint.cpp.
#pragma once

#include <QCursor>
#include <QImage>

#include <vector>

#include "platform/gui/WinUser.h"

class QPainter;
class QRegion;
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
  // How many times Image() made a new image, and what of the one before the
  // last it kept (from the top-left corner); the rest of it is the button face.
  unsigned Made() const { return fMade; }
  TSize KeptWhenMade() const { return fKeptWhenMade; }
  TSize Size() const { return fDue ? fSize : TSize(fImage.width(), fImage.height()); }
  bool Empty() const { return Size().cx <= 0 || Size().cy <= 0; }

 private:
  QImage fImage;
  TSize fSize;       // the latest size
  TSize fKept;       // the part of fImage every size since it was made covers
  bool fDue = false;
  unsigned fMade = 0;
  TSize fKeptWhenMade;
};

struct TWindowPaintState {
  TBackBuffer frame;   // a top-level window's whole window; only the non-client part is shown from it
  TBackBuffer client;  // a top-level window's client area, its child windows' pixels included
  bool needsPaint = false;
  bool frameDirty = true;  // WM_NCPAINT is due before the next WM_PAINT
  bool erase = false;
  // Client coordinates; meaningful while needsPaint. A region, not its box:
  // two small places invalidated far apart repaint only themselves.
  TRegionData update;
  int paintDepth = 0;
  int surfacePaints = 0;  // of a top-level window: paints open on its buffers, its children's included
  // Of a top-level window: where its client buffer is to show the button face
  // before anything draws on it next (places child windows now show anew).
  TRegionData prefill;
  // Of a top-level window: what of its client buffer is still the button face
  // it was made with, no DC having been handed out on it since.
  TRegionData clean;
};

// Where a window's DC draws: a top-level window on its own buffers, a child
// window on its top-level window's client buffer.
struct TWindowSurface {
  HWND root = nullptr;                // the top-level window that owns the buffer
  TWindowPaintState* owner = nullptr;  // its paint state
  TBackBuffer* buffer = nullptr;
  TPoint origin;  // where the window's (0, 0), of its client area or its whole rectangle, lies on the buffer
};
bool WindowSurface(HWND wnd, bool wholeWindow, TWindowSurface& out);
// What the window shows of its surface (surface coordinates): its client area
// or its whole rectangle less the client area, within its window region and
// every parent's client area, less what the siblings above it (and above each
// parent) and its own visible children cover. A hidden child shows nothing.
TRegionData WindowVisibleRegion(HWND wnd, bool wholeWindow);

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
TScrollBarPaintInfo ScrollBarPaintInfo(HWND wnd, int bar);
bool WindowHasSizeGrip(HWND wnd, TRect& grip);
TFrameStyle WindowFrameStyle(HWND wnd);
void UpdateWidgetOf(HWND wnd, const TRect* clientRect, bool frame);
// The visible child windows below the window (all of them, their own widgets
// or not) that have a paint or a frame paint due, in the order they paint.
std::vector<HWND> ChildWindowsToPaint(HWND wnd);
// While set, what the windows on the top-level window's buffer ask its client
// widget to show anew is gathered into the rectangle instead (none: {}).
// Answers the gathering before.
struct TUpdateGathering {
  HWND root = nullptr;
  TRect* into = nullptr;
};
TUpdateGathering GatherWidgetUpdates(TUpdateGathering next);
void ApplyCursorToWidgets(HCURSOR cursor);

// The desktop window's drawing layer (Overlay.cpp).
bool IsDesktopWindow(HWND wnd);
HDC DesktopLayerDC();
bool ReleaseDesktopLayerDC(HDC dc);  // false for a DC that is not the layer's

// Painting services (WinPaint.cpp).
void ResizeBuffers(TWindowPaintState& state, TSize window, TSize client);
void DropWindowDCs(HWND wnd);  // the DCs GetDC and GetWindowDC handed out for the window
// The DCs handed out follow their windows to where they are now and to what they show.
void RefreshWindowDCs();
// Paints what the window and the windows below it have due, then shows the
// region (client coordinates) of its buffer on its client widget.
void PaintClientFromBuffer(HWND wnd, TWindowPaintState& state, const QRegion& region, QWidget* widget);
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
