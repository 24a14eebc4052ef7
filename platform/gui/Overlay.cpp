// Overlay windows over hint-kind top-level windows (frameless, on top, never
// activated, skipped by the pointer's hit test), and the desktop window's
// drawing layer.
#include "platform/gui/Overlay.h"

#include <QImage>

#include <algorithm>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/gui/WinUser_p.h"

IMPLEMENT_CLASS(TOverlayWindow)

struct TOverlayWindow::Picture {
  TBitmap bitmap;
};

namespace {

constexpr Cardinal kAlphaMask = 0xFF000000u;

void CopyPixels(const TBitmap* from, TBitmap& to, bool keepAlpha, bool transparent, Cardinal key) {
  auto* source = const_cast<TBitmap*>(from);
  for (int y = 0; y < to.Height(); ++y) {
    const Cardinal* in = source->ScanLine(y);
    Cardinal* out = to.ScanLine(y);
    for (int x = 0; x < to.Width(); ++x) {
      Cardinal p = keepAlpha ? in[x] : (in[x] | kAlphaMask);
      if (transparent && (p & ~kAlphaMask) == key) p = 0;
      out[x] = p;
    }
  }
}

// The pixels that are not see-through as a window region; nullptr when every
// pixel shows.
HRGN OpaqueRegion(TBitmap& bitmap) {
  HRGN region = nullptr;
  bool whole = true;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const Cardinal* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width();) {
      if ((row[x] & kAlphaMask) == 0) {
        whole = false;
        ++x;
        continue;
      }
      int end = x;
      while (end < bitmap.Width() && (row[end] & kAlphaMask) != 0) ++end;
      HRGN run = CreateRectRgn(x, y, end, y + 1);
      if (!region) {
        region = run;
      } else {
        CombineRgn(region, region, run, RGN_OR);
        DeleteObject(run);
      }
      x = end;
    }
  }
  if (whole) {
    if (region) DeleteObject(region);
    return nullptr;
  }
  return region ? region : CreateRectRgn(0, 0, 0, 0);
}

void PaintPicture(HDC dc, TBitmap& bitmap) {
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap.Handle());
  BitBlt(dc, 0, 0, bitmap.Width(), bitmap.Height(), source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

TOverlayWindow::TOverlayWindow(const String& ClassName) : fPicture(std::make_unique<Picture>()), fClassName(ClassName) {
  fPicture->bitmap.SetPixelFormat(pf32bit);
}

TOverlayWindow::~TOverlayWindow() {
  if (fHandle && IsWindow(fHandle)) DestroyWindow(fHandle);
}

void TOverlayWindow::SetBitmap(const TBitmap* bitmap) {
  TBitmap& own = fPicture->bitmap;
  if (!bitmap || bitmap->Empty()) {
    own.SetSize(0, 0);
  } else {
    own.SetSize(bitmap->Width(), bitmap->Height());
    const bool transparent = bitmap->Transparent();
    const Cardinal key = transparent ? ColorRefToPixel(ColorToRGB(bitmap->TransparentColor())) & ~kAlphaMask : 0;
    CopyPixels(bitmap, own, bitmap->PixelFormat() == pf32bit, transparent, key);
  }
  Apply();
}

void TOverlayWindow::GetBitmap(TBitmap* bitmap) const {
  if (!bitmap) return;
  TBitmap& own = fPicture->bitmap;
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(own.Width(), own.Height());
  CopyPixels(&own, *bitmap, true, false, 0);
}

TSize TOverlayWindow::Size() const { return TSize(fPicture->bitmap.Width(), fPicture->bitmap.Height()); }

void TOverlayWindow::SetPosition(TPoint screenTopLeft) {
  if (fPosition == screenTopLeft) return;
  fPosition = screenTopLeft;
  if (fHandle && fVisible)
    SetWindowPos(fHandle, HWND_TOPMOST, fPosition.X, fPosition.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

TRect TOverlayWindow::BoundsRect() const {
  return Bounds(fPosition.X, fPosition.Y, fPicture->bitmap.Width(), fPicture->bitmap.Height());
}

void TOverlayWindow::SetAlpha(Byte alpha) {
  if (fAlpha == alpha) return;
  fAlpha = alpha;
  if (fHandle) SetLayeredWindowAttributes(fHandle, 0, fAlpha, LWA_ALPHA);
}

void TOverlayWindow::SetVisible(bool visible) {
  if (fVisible == visible) return;
  fVisible = visible;
  Apply();
}

void TOverlayWindow::Apply() {
  TBitmap& picture = fPicture->bitmap;
  if (!fVisible || picture.Empty()) {
    if (fHandle) ShowWindow(fHandle, SW_HIDE);
    return;
  }
  if (!fHandle || !IsWindow(fHandle)) {
    TCreateWindowParams params;
    params.ClassName = fClassName;
    params.Style = WS_POPUP;
    params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED;
    params.Bounds = BoundsRect();
    params.WndProc = [this](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      switch (msg) {
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
          TPaintStruct ps;
          if (HDC dc = BeginPaint(wnd, ps)) PaintPicture(dc, fPicture->bitmap);
          EndPaint(wnd, ps);
          return 0;
        }
        case WM_PRINTCLIENT:
          if (wParam) PaintPicture(reinterpret_cast<HDC>(wParam), fPicture->bitmap);
          return 0;
        default: return DefWindowProc(wnd, msg, wParam, lParam);
      }
    };
    fHandle = CreateWindowEx(params);
    SetTopLevelKind(fHandle, TTopLevelKind::Hint);
    SetWindowMouseTransparent(fHandle, true);
    SetLayeredWindowAttributes(fHandle, 0, fAlpha, LWA_ALPHA);
  }
  SetWindowPos(fHandle, HWND_TOPMOST, fPosition.X, fPosition.Y, picture.Width(), picture.Height(), SWP_NOACTIVATE);
  SetWindowRgn(fHandle, OpaqueRegion(picture), false);
  InvalidateRect(fHandle, nullptr, false);
  ShowWindow(fHandle, SW_SHOWNOACTIVATE);
}

// ---------------------------------------------------------------------------
// The desktop window
// ---------------------------------------------------------------------------

namespace {

struct TDesktop {
  HWND window = nullptr;
  QImage layer;  // the whole virtual screen, ARGB; alpha 0 where nothing was drawn
  TPoint origin;
  // Lives as long as the window system: freed when the program ends it, never
  // among the statics at exit.
  TOverlayWindow* overlay = nullptr;
  std::vector<HDC> dcs;
};

TDesktop& Desktop() {
  static TDesktop desktop;
  return desktop;
}

TRect VirtualScreen() {
  TRect all;
  for (const TMonitorInfo& m : SystemMetrics().Monitors()) UnionRect(all, all, m.Bounds);
  return all;
}

// Shows what the layer holds: the smallest rectangle around every drawn pixel.
void ShowLayer(TDesktop& d) {
  int left = d.layer.width(), top = d.layer.height(), right = 0, bottom = 0;
  for (int y = 0; y < d.layer.height(); ++y) {
    const auto* row = reinterpret_cast<const Cardinal*>(d.layer.constScanLine(y));
    for (int x = 0; x < d.layer.width(); ++x) {
      if ((row[x] & kAlphaMask) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  if (!d.overlay) {
    d.overlay = new TOverlayWindow("KorvadaDesktopLayer");
    AtGuiRuntimeEnd([] {
      TDesktop& desktop = Desktop();
      delete desktop.overlay;
      desktop.overlay = nullptr;
    });
  }
  if (right <= left) {
    d.overlay->Hide();
    return;
  }
  TBitmap part(right - left, bottom - top);
  part.SetPixelFormat(pf32bit);
  for (int y = top; y < bottom; ++y) {
    const auto* row = reinterpret_cast<const Cardinal*>(d.layer.constScanLine(y));
    std::copy(row + left, row + right, part.ScanLine(y - top));
  }
  d.overlay->SetBitmap(&part);
  d.overlay->SetPosition(d.origin + TPoint(left, top));
  d.overlay->Show();
}

}  // namespace

HWND GetDesktopWindow() {
  TDesktop& d = Desktop();
  if (d.window && IsWindow(d.window)) return d.window;
  TCreateWindowParams params;
  params.ClassName = "#32769";
  params.Bounds = VirtualScreen();
  params.MessageOnly = true;
  d.window = CreateWindowEx(params);
  return d.window;
}

bool IsDesktopWindow(HWND wnd) { return wnd && wnd == Desktop().window; }

HDC DesktopLayerDC() {
  TDesktop& d = Desktop();
  const TRect screen = VirtualScreen();
  if (d.layer.isNull() || d.layer.width() != screen.Width() || d.layer.height() != screen.Height()) {
    d.layer = QImage(screen.Width(), screen.Height(), QImage::Format_ARGB32);
    d.layer.fill(0);
  }
  d.origin = screen.TopLeft();
  HDC dc = CreateImageDC(&d.layer);
  SetViewportOrgEx(dc, -d.origin.X, -d.origin.Y, nullptr);
  d.dcs.push_back(dc);
  return dc;
}

bool ReleaseDesktopLayerDC(HDC dc) {
  TDesktop& d = Desktop();
  auto it = std::find(d.dcs.begin(), d.dcs.end(), dc);
  if (it == d.dcs.end()) return false;
  d.dcs.erase(it);
  DeleteDC(dc);
  ShowLayer(d);
  return true;
}
