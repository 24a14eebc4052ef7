// Device contexts and GDI objects: creation, selection with deferred deletion,
// stock objects, the DC-state stack, origins, modes and clipping.
#include "platform/gui/Gdi.h"

#include <QImage>

#include "platform/gui/GdiQt_p.h"

class TGdiObjectAccess {
 public:
  static void MakeStock(TGdiObject* o) { o->fStock = true; }
  static void Selected(TGdiObject* o) {
    if (o) ++o->fSelections;
  }
  // Deletes an object whose DeleteObject came while it was selected.
  static void Deselected(TGdiObject* o) {
    if (!o) return;
    if (--o->fSelections == 0 && o->fDeletePending) delete o;
  }
  static bool Delete(TGdiObject* o) {
    if (o->fStock) return true;
    if (o->fSelections > 0) {
      o->fDeletePending = true;
      return true;
    }
    delete o;
    return true;
  }
};

void MarkStockObject(HGDIOBJ obj) {
  if (obj) TGdiObjectAccess::MakeStock(obj);
}

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------

TGdiBitmap::TGdiBitmap(Integer width, Integer height, int bitsPerPixel)
    : fImpl(std::make_unique<Impl>()), fBits(bitsPerPixel) {
  if (width < 0 || height < 0 || Int64(width) * height > (Int64(1) << 28))
    throw EOutOfResources("Out of system resources");
  if (width > 0 && height > 0) {
    fImpl->image = QImage(width, height, QImage::Format_ARGB32);
    if (fImpl->image.isNull()) throw EOutOfResources("Out of system resources");
    fImpl->image.fill(bitsPerPixel == 32 ? 0xFF000000u : 0xFF000000u);
  }
}

TGdiBitmap::~TGdiBitmap() = default;
Integer TGdiBitmap::Width() const { return fImpl->image.width(); }
Integer TGdiBitmap::Height() const { return fImpl->image.height(); }

Cardinal* TGdiBitmap::ScanLine(Integer row) {
  if (row < 0 || row >= Height()) throw ERangeError("Scan line index out of range");
  return reinterpret_cast<Cardinal*>(fImpl->image.scanLine(row));
}

const Cardinal* TGdiBitmap::ScanLine(Integer row) const {
  if (row < 0 || row >= Height()) throw ERangeError("Scan line index out of range");
  return reinterpret_cast<const Cardinal*>(fImpl->image.constScanLine(row));
}

COLORREF TGdiBitmap::Pixel(Integer x, Integer y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
  return PixelToColorRef(ScanLine(y)[x]);
}

std::shared_ptr<TGdiBitmap> TGdiBitmap::Clone() const {
  auto b = std::make_shared<TGdiBitmap>(0, 0, fBits);
  b->fImpl->image = fImpl->image.copy();
  return b;
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  auto* b = new TGdiBitmap(width, height, bitsPerPixel == 1 ? 1 : bitsPerPixel <= 24 ? 24 : 32);
  if (bits && width > 0 && height > 0) {
    const auto* src = static_cast<const Byte*>(bits);
    if (bitsPerPixel == 1) {
      // Monochrome rows are word-aligned as in GDI: a 1 bit is white.
      const int stride = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const bool set = src[y * stride + x / 8] & (0x80 >> (x % 8));
          b->ScanLine(y)[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
    } else if (bitsPerPixel == 32) {
      for (int y = 0; y < height; ++y) std::memcpy(b->ScanLine(y), src + size_t(y) * width * 4, size_t(width) * 4);
    }
  } else if (bitsPerPixel == 1) {
    b->Data().image.fill(0xFF000000u);
  }
  return b;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  // Compatible with what the DC holds: a fresh memory DC's 1x1 bitmap is monochrome.
  const bool mono = dc && dc->Bitmap && dc->Bitmap->BitsPerPixel() == 1;
  return new TGdiBitmap(width, height, mono ? 1 : 32);
}

HBITMAP CreateDIBSection32(int width, int height) { return new TGdiBitmap(width, height, 32); }
Cardinal* GetBitmapScanLine(HBITMAP bitmap, int row) { return bitmap ? bitmap->ScanLine(row) : nullptr; }

bool GetObject(HBITMAP bitmap, TBitmapInfo& info) {
  if (!bitmap) return false;
  info.bmWidth = bitmap->Width();
  info.bmHeight = bitmap->Height();
  info.bmBitsPixel = Word(bitmap->BitsPerPixel());
  info.bmWidthBytes = bitmap->BitsPerPixel() == 1 ? ((info.bmWidth + 15) / 16) * 2
                                                  : ((info.bmWidth * info.bmBitsPixel + 31) / 32) * 4;
  info.bmPlanes = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Brushes, pens, fonts
// ---------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color) { return new TGdiBrush(TLogBrush{BS_SOLID, color & 0xFFFFFF, 0}); }
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  return new TGdiBrush(TLogBrush{BS_HATCHED, color & 0xFFFFFF, hatch});
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  if (!bitmap || bitmap->Width() == 0 || bitmap->Height() == 0) return nullptr;
  auto* b = new TGdiBrush(TLogBrush{BS_PATTERN, 0, 0});
  b->SetPattern(bitmap->Clone());
  return b;
}

HBRUSH CreateBrushIndirect(const TLogBrush& lb) {
  if (lb.lbStyle == BS_HATCHED) return CreateHatchBrush(int(lb.lbHatch), lb.lbColor);
  if (lb.lbStyle == BS_NULL) return new TGdiBrush(TLogBrush{BS_NULL, 0, 0});
  return CreateSolidBrush(lb.lbColor);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  return new TGdiPen(TLogPen{UINT(style), TPoint(width < 0 ? 0 : width, 0), color & 0xFFFFFF});
}
HPEN CreatePenIndirect(const TLogPen& lp) { return CreatePen(int(lp.lopnStyle), lp.lopnWidth.X, lp.lopnColor); }
HPEN ExtCreatePen(DWORD style, DWORD width, const TLogBrush& lb, DWORD, const DWORD*) {
  const int s = int(style & PS_STYLE_MASK);
  return CreatePen(s == int(PS_ALTERNATE) ? int(PS_ALTERNATE) : s,
                   int(width), lb.lbColor);
}

HFONT CreateFontIndirect(const TLogFont& lf) { return new TGdiFont(lf); }

bool GetObject(HFONT font, TLogFont& lf) {
  if (!font) return false;
  lf = font->LogFont();
  return true;
}
bool GetObject(HPEN pen, TLogPen& lp) {
  if (!pen) return false;
  lp = pen->LogPen();
  return true;
}
bool GetObject(HBRUSH brush, TLogBrush& lb) {
  if (!brush) return false;
  lb = brush->LogBrush();
  return true;
}

int GetObjectType(HGDIOBJ obj) { return obj ? obj->ObjectType() : 0; }

BOOL DeleteObject(HGDIOBJ obj) {
  if (!obj) return false;
  return TGdiObjectAccess::Delete(obj);
}

HGDIOBJ GetStockObject(int index) {
  struct Stock {
    std::vector<TGdiObject*> objects;
    Stock() {
      auto add = [this](int i, TGdiObject* o) {
        if (size_t(i) >= objects.size()) objects.resize(i + 1, nullptr);
        TGdiObjectAccess::MakeStock(o);
        objects[i] = o;
      };
      add(WHITE_BRUSH, CreateSolidBrush(0xFFFFFF));
      add(LTGRAY_BRUSH, CreateSolidBrush(0xC0C0C0));
      add(GRAY_BRUSH, CreateSolidBrush(0x808080));
      add(DKGRAY_BRUSH, CreateSolidBrush(0x404040));
      add(BLACK_BRUSH, CreateSolidBrush(0));
      add(NULL_BRUSH, new TGdiBrush(TLogBrush{BS_NULL, 0, 0}));
      add(WHITE_PEN, CreatePen(PS_SOLID, 0, 0xFFFFFF));
      add(BLACK_PEN, CreatePen(PS_SOLID, 0, 0));
      add(NULL_PEN, CreatePen(PS_NULL, 0, 0));
      TLogFont sys;
      sys.lfHeight = 16;
      sys.lfWeight = FW_BOLD;
      sys.lfFaceName = "System";
      TLogFont fixed;
      fixed.lfHeight = 13;
      fixed.lfFaceName = "Courier New";
      fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      TLogFont gui;
      gui.lfHeight = -11;
      gui.lfFaceName = "MS Sans Serif";
      add(OEM_FIXED_FONT, CreateFontIndirect(fixed));
      add(ANSI_FIXED_FONT, CreateFontIndirect(fixed));
      add(ANSI_VAR_FONT, CreateFontIndirect(gui));
      add(SYSTEM_FONT, CreateFontIndirect(sys));
      add(DEVICE_DEFAULT_FONT, CreateFontIndirect(sys));
      add(SYSTEM_FIXED_FONT, CreateFontIndirect(fixed));
      add(DEFAULT_GUI_FONT, CreateFontIndirect(gui));
      // DC_BRUSH and DC_PEN stand for the DC's own colours; the drawing code resolves them.
      add(DC_BRUSH, CreateSolidBrush(0xFFFFFF));
      add(DC_PEN, CreatePen(PS_SOLID, 0, 0));
    }
  };
  // Stock objects live as long as the process; DCs may still hold them at exit.
  static Stock& stock = *new Stock;
  if (index < 0 || size_t(index) >= stock.objects.size()) return nullptr;
  return stock.objects[index];
}

// ---------------------------------------------------------------------------
// Devices and DCs
// ---------------------------------------------------------------------------

namespace {

class TImageDevice final : public TDCDevice {
 public:
  explicit TImageDevice(QImage* image) : fImage(image) {}
  QImage* Surface() override { return fImage; }
  TSize Size() const override { return {fImage->width(), fImage->height()}; }

 private:
  QImage* fImage;
};

class TOwnImageDevice final : public TDCDevice {
 public:
  TOwnImageDevice(int w, int h) : fImage(w, h, QImage::Format_ARGB32) { fImage.fill(0xFFFFFFFFu); }
  QImage* Surface() override { return &fImage; }
  TSize Size() const override { return {fImage.width(), fImage.height()}; }

 private:
  QImage fImage;
};

class TBitmapDevice final : public TDCDevice {
 public:
  explicit TBitmapDevice(HBITMAP bitmap) : fBitmap(bitmap) {}
  QImage* Surface() override { return &fBitmap->Data().image; }
  TSize Size() const override { return {fBitmap->Width(), fBitmap->Height()}; }

 private:
  HBITMAP fBitmap;
};

class TRecordingDevice final : public TDCDevice {
 public:
  TRecordingDevice(int w, int h, const TFakeTextMetrics* fake) : fSize(w, h) {
    if (fake) fFake = std::make_unique<TFakeTextMetrics>(*fake);
  }
  TSize Size() const override { return fSize; }
  bool Recording() const override { return true; }
  const TFakeTextMetrics* FakeMetrics() const override { return fFake.get(); }

 private:
  TSize fSize;
  std::unique_ptr<TFakeTextMetrics> fFake;
};

// The 1x1 monochrome surface of a memory DC without a bitmap.
HBITMAP DefaultMemoryBitmap() {
  static TGdiBitmap* bitmap = [] {
    auto* b = new TGdiBitmap(1, 1, 1);
    TGdiObjectAccess::MakeStock(b);
    return b;
  }();
  return bitmap;
}

void SelectDefaults(TDeviceContext& dc) {
  dc.Font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc.Brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc.Pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

}  // namespace

TDeviceContext::TDeviceContext(std::unique_ptr<TDCDevice> device, bool memory)
    : fDevice(std::move(device)), fMemory(memory) {
  SelectDefaults(*this);
}

TDeviceContext::~TDeviceContext() {
  TGdiObjectAccess::Deselected(Font);
  TGdiObjectAccess::Deselected(Brush);
  TGdiObjectAccess::Deselected(Pen);
  TGdiObjectAccess::Deselected(Bitmap);
}

const TRegionData& TDeviceContext::Visible() const {
  const TSize s = fDevice->Size();
  TVisibleCache& c = fVisible;
  // The part of the surface the window shows changes with its place and the
  // surface's size only; the clip, at every clip call of a paint: its stamp
  // tells whether it changed.
  const bool placed = c.Known && c.Size.cx == s.cx && c.Size.cy == s.cy;
  if (!placed || c.HasClip != St.HasClip || (St.HasClip && c.Stamp != St.Clip.Stamp())) {
    if (!placed) {
      c.Known = true;
      c.Size = s;
      c.Shown = gdi_detail::RectRegion(TRect(0, 0, s.cx, s.cy));
      if (HasSystemClip) c.Shown = gdi_detail::Combine(SystemClip, c.Shown, RGN_AND);
      c.ShownIsRect = c.Shown.Bands().size() == 1 && c.Shown.Bands()[0].Spans.size() == 1;
    }
    c.HasClip = St.HasClip;
    c.Stamp = St.Clip.Stamp();
    c.Region = TRegionData();
    if (!St.HasClip) {
      c.Where = TVisibleCache::kShown;
    } else {
      // A clip within a shown rectangle is what is visible, uncopied.
      const TRegionData& clip = St.Clip.Region();
      TRect box;
      if (c.ShownIsRect && (clip.IsEmpty() || IntersectRect(box, clip.Box(), c.Shown.Box())) &&
          (clip.IsEmpty() || box == clip.Box())) {
        c.Where = TVisibleCache::kClip;
      } else {
        c.Where = TVisibleCache::kRegion;
        c.Region = gdi_detail::Combine(clip, c.Shown, RGN_AND);
      }
    }
  }
  switch (c.Where) {
    case TVisibleCache::kShown: return c.Shown;
    case TVisibleCache::kClip: return St.Clip.Region();
    default: return c.Region;
  }
}

void TDeviceContext::SetWindowPlace(TPoint org, TRegionData visible) {
  const TPoint d = org - Org;
  if (d.X || d.Y) {
    if (St.HasClip) St.Clip.Change().Offset(d.X, d.Y);
    for (State& s : Saved)
      if (s.HasClip) s.Clip.Change().Offset(d.X, d.Y);
  }
  Org = org;
  HasSystemClip = true;
  SystemClip = std::move(visible);
  fVisible.Known = false;
}

void TDeviceContext::Record(TDCRecord rec) {
  if (fDevice->Recording()) Records.push_back(std::move(rec));
}

HDC CreateImageDC(QImage* image) {
  if (!image) return nullptr;
  if (image->format() != QImage::Format_ARGB32 && image->format() != QImage::Format_RGB32)
    *image = image->convertToFormat(QImage::Format_ARGB32);
  return new TDeviceContext(std::make_unique<TImageDevice>(image));
}

HDC CreateDeviceDC(std::unique_ptr<TDCDevice> device) {
  return device ? new TDeviceContext(std::move(device)) : nullptr;
}

QImage* DCImage(HDC dc) { return dc ? dc->Surface() : nullptr; }

std::unique_ptr<QPainter> DCPainter(HDC dc) {
  if (!dc || !dc->Surface()) return nullptr;
  auto p = std::make_unique<QPainter>(dc->Device().PaintDevice());
  if (dc->HasSystemClip) p->setClipRegion(RegionToQRegion(dc->Visible()));
  else if (dc->St.HasClip) p->setClipRegion(RegionToQRegion(dc->St.Clip.Region()));
  return p;
}

bool PaintOnDC(HDC dc, const std::function<void(QPainter&)>& fn) {
  if (!dc) return false;
  if (auto own = DCPainter(dc)) {
    fn(*own);
    return true;
  }
  QPainter* shared = dc->Device().Painter();
  if (!shared) return false;
  shared->save();
  shared->setClipRegion(RegionToQRegion(dc->Visible()));
  fn(*shared);
  shared->restore();
  return true;
}

HDC CreateCompatibleDC(HDC) {
  auto* dc = new TDeviceContext(std::make_unique<TBitmapDevice>(DefaultMemoryBitmap()), true);
  dc->Bitmap = DefaultMemoryBitmap();
  return dc;
}

HDC CreateRecordingDC(Integer width, Integer height, const TFakeTextMetrics* fakeMetrics) {
  return new TDeviceContext(std::make_unique<TRecordingDevice>(width, height, fakeMetrics));
}

const std::vector<TDCRecord>& GetDCRecords(HDC dc) {
  static const std::vector<TDCRecord> none;
  return dc ? dc->Records : none;
}

void ClearDCRecords(HDC dc) {
  if (dc) dc->Records.clear();
}

BOOL DeleteDC(HDC dc) {
  delete dc;
  return dc != nullptr;
}

HDC GetDC(std::nullptr_t) {
  return new TDeviceContext(std::make_unique<TOwnImageDevice>(1, 1));
}

int ReleaseDC(std::nullptr_t, HDC dc) {
  delete dc;
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!dc || !obj) return nullptr;
  auto swap = [](auto*& slot, auto* value) -> HGDIOBJ {
    auto* old = slot;
    TGdiObjectAccess::Selected(value);
    slot = value;
    TGdiObjectAccess::Deselected(old);
    return old;
  };
  switch (obj->ObjectType()) {
    case OBJ_FONT: return swap(dc->Font, static_cast<HFONT>(obj));
    case OBJ_BRUSH: return swap(dc->Brush, static_cast<HBRUSH>(obj));
    case OBJ_PEN: return swap(dc->Pen, static_cast<HPEN>(obj));
    case OBJ_REGION: {
      const int kind = SelectClipRgn(dc, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<NativeInt>(kind));
    }
    case OBJ_BITMAP: {
      if (!dc->IsMemory()) return nullptr;
      auto* bmp = static_cast<HBITMAP>(obj);
      HGDIOBJ old = swap(dc->Bitmap, bmp);
      dc->SetDevice(std::make_unique<TBitmapDevice>(bmp));
      return old;
    }
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_FONT: return dc->Font;
    case OBJ_BRUSH: return dc->Brush;
    case OBJ_PEN: return dc->Pen;
    case OBJ_BITMAP: return dc->Bitmap;
  }
  return nullptr;
}

int SaveDC(HDC dc) {
  if (!dc) return 0;
  dc->Saved.push_back(dc->St);
  return int(dc->Saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  if (!dc) return false;
  const int n = int(dc->Saved.size());
  const int level = saved < 0 ? n + 1 + saved : saved;
  if (level < 1 || level > n) return false;
  dc->St = dc->Saved[level - 1];
  dc->Saved.resize(level - 1);
  return true;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->St.BrushOrg;
  dc->St.BrushOrg = {x, y};
  return true;
}

BOOL GetBrushOrgEx(HDC dc, TPoint* org) {
  if (!dc || !org) return false;
  *org = dc->St.BrushOrg;
  return true;
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->DCBrushColor, color & 0xFFFFFF);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->DCPenColor, color & 0xFFFFFF);
}

// ---------------------------------------------------------------------------
// Origins and modes
// ---------------------------------------------------------------------------

static BOOL SetOrg(HDC dc, TPoint TDeviceContext::State::*which, TPoint value, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->St.*which;
  dc->St.*which = value;
  return true;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, TPoint* old) {
  return SetOrg(dc, &TDeviceContext::State::WindowOrg, {x, y}, old);
}
BOOL GetWindowOrgEx(HDC dc, TPoint* org) {
  if (!dc || !org) return false;
  *org = dc->St.WindowOrg;
  return true;
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, TPoint* old) {
  if (!dc) return false;
  return SetOrg(dc, &TDeviceContext::State::WindowOrg, dc->St.WindowOrg + TPoint(dx, dy), old);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* old) {
  return SetOrg(dc, &TDeviceContext::State::ViewportOrg, {x, y}, old);
}
BOOL GetViewportOrgEx(HDC dc, TPoint* org) {
  if (!dc || !org) return false;
  *org = dc->St.ViewportOrg;
  return true;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, TPoint* old) {
  if (!dc) return false;
  return SetOrg(dc, &TDeviceContext::State::ViewportOrg, dc->St.ViewportOrg + TPoint(dx, dy), old);
}

// Mapping modes: the fixed ones take their extents from the device's
// resolution (y runs upwards there); the isotropic one keeps both axes at the
// smaller scale; extents change only in the two free modes.
namespace {

void FixedExtents(HDC dc, int mode) {
  const int dpi = dc->Device().LogPixels();
  int units = 1;  // logical units per inch
  switch (mode) {
    case MM_LOMETRIC: units = 254; break;
    case MM_HIMETRIC: units = 2540; break;
    case MM_LOENGLISH: units = 100; break;
    case MM_HIENGLISH: units = 1000; break;
    case MM_TWIPS: units = 1440; break;
    default: dc->St.WindowExt = dc->St.ViewportExt = TSize(1, 1); return;
  }
  dc->St.WindowExt = TSize(units, units);
  dc->St.ViewportExt = TSize(dpi, -dpi);
}

void AdjustIsotropic(HDC dc) {
  if (dc->St.MapMode != MM_ISOTROPIC) return;
  TSize& w = dc->St.WindowExt;
  TSize& v = dc->St.ViewportExt;
  if (w.cx == 0 || w.cy == 0) return;
  const double sx = std::abs(double(v.cx) / w.cx), sy = std::abs(double(v.cy) / w.cy);
  if (sx > sy)
    v.cx = int(std::llround(std::abs(double(w.cx)) * sy)) * (v.cx < 0 ? -1 : 1);
  else if (sy > sx)
    v.cy = int(std::llround(std::abs(double(w.cy)) * sx)) * (v.cy < 0 ? -1 : 1);
}

BOOL SetExtent(HDC dc, TSize TDeviceContext::State::*which, int x, int y, TSize* old) {
  if (!dc) return false;
  if (old) *old = dc->St.*which;
  if (dc->St.MapMode != MM_ISOTROPIC && dc->St.MapMode != MM_ANISOTROPIC) return true;
  if (x == 0 || y == 0) return false;
  dc->St.*which = TSize(x, y);
  AdjustIsotropic(dc);
  return true;
}

}  // namespace

int SetMapMode(HDC dc, int mode) {
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int former = std::exchange(dc->St.MapMode, mode);
  if (mode == MM_ISOTROPIC) {
    FixedExtents(dc, MM_LOMETRIC);
    AdjustIsotropic(dc);
  } else if (mode != MM_ANISOTROPIC) {
    FixedExtents(dc, mode);
  }
  return former;
}
int GetMapMode(HDC dc) { return dc ? dc->St.MapMode : 0; }
BOOL SetWindowExtEx(HDC dc, int x, int y, TSize* old) {
  return SetExtent(dc, &TDeviceContext::State::WindowExt, x, y, old);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, TSize* old) {
  return SetExtent(dc, &TDeviceContext::State::ViewportExt, x, y, old);
}
BOOL GetWindowExtEx(HDC dc, TSize* ext) {
  if (!dc || !ext) return false;
  *ext = dc->St.WindowExt;
  return true;
}
BOOL GetViewportExtEx(HDC dc, TSize* ext) {
  if (!dc || !ext) return false;
  *ext = dc->St.ViewportExt;
  return true;
}

BOOL LPtoDP(HDC dc, TPoint* points, int count) {
  if (!dc) return false;
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i]);
  return true;
}

BOOL DPtoLP(HDC dc, TPoint* points, int count) {
  if (!dc) return false;
  for (int i = 0; i < count; ++i) points[i] = dc->ToLogical(points[i]);
  return true;
}

int SetBkMode(HDC dc, int mode) {
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->St.BkMode, mode);
}
int GetBkMode(HDC dc) { return dc ? dc->St.BkMode : 0; }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return dc ? std::exchange(dc->St.BkColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->St.BkColor : CLR_INVALID; }
COLORREF SetTextColor(HDC dc, COLORREF color) {
  return dc ? std::exchange(dc->St.TextColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->St.TextColor : CLR_INVALID; }
int SetROP2(HDC dc, int rop2) {
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return std::exchange(dc->St.Rop2, rop2);
}
int GetROP2(HDC dc) { return dc ? dc->St.Rop2 : 0; }
int SetStretchBltMode(HDC dc, int mode) { return dc ? std::exchange(dc->St.StretchMode, mode) : 0; }
int GetStretchBltMode(HDC dc) { return dc ? dc->St.StretchMode : 0; }
int SetPolyFillMode(HDC dc, int mode) {
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->St.PolyFillMode, mode);
}
COLORREF GetNearestColor(HDC, COLORREF color) { return color & 0xFFFFFF; }
UINT SetTextAlign(HDC dc, UINT align) { return dc ? std::exchange(dc->St.TextAlign, align) : 0xFFFFFFFF; }
UINT GetTextAlign(HDC dc) { return dc ? dc->St.TextAlign : 0xFFFFFFFF; }
int SetTextCharacterExtra(HDC dc, int extra) { return dc ? std::exchange(dc->St.CharExtra, extra) : 0x80000000; }
int GetTextCharacterExtra(HDC dc) { return dc ? dc->St.CharExtra : 0x80000000; }

BOOL SetTextJustification(HDC dc, int extra, int breakCount) {
  if (!dc) return false;
  dc->JustifyExtra = breakCount > 0 ? extra : 0;
  dc->JustifyBreaks = breakCount > 0 ? breakCount : 0;
  return true;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!dc) return 0;
  const TSize s = dc->Device().Size();
  const int dpi = dc->Device().LogPixels();
  switch (index) {
    case HORZRES: return s.cx;
    case VERTRES: return s.cy;
    case HORZSIZE: return s.cx * 254 / (dpi * 10);
    case VERTSIZE: return s.cy * 254 / (dpi * 10);
    case BITSPIXEL: return dc->Bitmap && dc->Bitmap->BitsPerPixel() == 1 ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case PHYSICALWIDTH: return dc->Device().PhysicalSize().cx;
    case PHYSICALHEIGHT: return dc->Device().PhysicalSize().cy;
    case PHYSICALOFFSETX: return dc->Device().PhysicalOffset().X;
    case PHYSICALOFFSETY: return dc->Device().PhysicalOffset().Y;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------

static int RegionKind(const TRegionData& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Bands().size() == 1 && r.Bands()[0].Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

static int ClipKind(HDC dc) { return RegionKind(dc->Visible()); }
static int SelectClipRect(HDC dc, const TRect& r, int mode);

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

// The clip to combine with: without a clip region the whole surface is the
// operand, as GDI treats it (a window's: what the window shows of its
// top-level's buffer).
static TRegionData& ClipOperand(HDC dc) {
  if (!dc->St.HasClip) {
    const TSize s = dc->Device().Size();
    dc->St.Clip.Set(dc->HasSystemClip ? dc->SystemClip : gdi_detail::RectRegion(TRect(0, 0, s.cx, s.cy)));
    dc->St.HasClip = true;
  }
  return dc->St.Clip.Change();
}

static int SelectClip(HDC dc, const TRegionData* rgn, int mode) {
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR_REGION;
    dc->St.HasClip = false;
    dc->St.Clip.Clear();
    return ClipKind(dc);
  }
  if (mode == RGN_COPY) {
    dc->St.Clip.Set(*rgn);
    dc->St.HasClip = true;
  } else if (mode != RGN_XOR && rgn->Bands().size() == 1 && rgn->Bands()[0].Spans.size() == 1) {
    return SelectClipRect(dc, rgn->Box(), mode);
  } else {
    if (!dc->St.HasClip) ClipOperand(dc);
    dc->St.Clip.Set(gdi_detail::Combine(dc->St.Clip.Region(), *rgn, mode));
  }
  return ClipKind(dc);
}

// A rectangle kept, taken out or added (device space): the clip changes in
// place where the rectangle crosses it, or, when a saved state shares it, the
// part kept is cut out of the shared one.
static int SelectClipRect(HDC dc, const TRect& r, int mode) {
  if (mode == RGN_AND && dc->St.HasClip && dc->St.Clip.Shared())
    dc->St.Clip.Set(gdi_detail::Combine(dc->St.Clip.Region(), gdi_detail::RectRegion(r), RGN_AND));
  else
    ClipOperand(dc).CombineRect(r, mode);
  return ClipKind(dc);
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  if (!dc) return ERROR_REGION;
  if (!rgn || (dc->Org.X == 0 && dc->Org.Y == 0)) return SelectClip(dc, rgn, mode);
  TRegionData placed = *rgn;
  placed.Offset(dc->Org.X, dc->Org.Y);
  return SelectClip(dc, &placed, mode);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR_REGION;
  return SelectClipRect(dc, dc->ToDevice(TRect(left, top, right, bottom)), RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR_REGION;
  return SelectClipRect(dc, dc->ToDevice(TRect(left, top, right, bottom)), RGN_DIFF);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  if (!dc) return ERROR_REGION;
  if (dc->St.HasClip) dc->St.Clip.Change().Offset(dx, dy);
  return ClipKind(dc);
}

int GetClipBox(HDC dc, TRect* r) {
  if (!dc || !r) return ERROR_REGION;
  const TRegionData v = dc->Visible();
  *r = v.IsEmpty() ? TRect() : dc->ToLogical(v.Box());
  return RegionKind(v);
}

int GetClipRgn(HDC dc, HRGN rgn) {
  if (!dc || !rgn) return -1;
  if (!dc->St.HasClip) return 0;
  *rgn = dc->St.Clip.Region();
  rgn->Offset(-dc->Org.X, -dc->Org.Y);
  return 1;
}

BOOL RectVisible(HDC dc, const TRect& r) {
  if (!dc) return false;
  return gdi_detail::Intersects(dc->Visible(), dc->ToDevice(r));
}

BOOL PtVisible(HDC dc, int x, int y) {
  if (!dc) return false;
  const TPoint d = dc->ToDevice(TPoint(x, y));
  return dc->Visible().Contains(d.X, d.Y);
}
