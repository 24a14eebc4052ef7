// Image lists: storage of images and masks, drawing onto raster DCs pixel by
// pixel (styles, blending, alpha, the disabled look), overlays, change links
// and the drag-image state.
#include "platform/gui/ImgList.h"
#include "platform/gui/Overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TChangeLink)
IMPLEMENT_CLASS(TCustomImageList)
IMPLEMENT_CLASS(TDragImageList)
IMPLEMENT_CLASS(TImageList)

struct TCustomImageList::Entry {
  QImage image;               // ARGB32, the list's size
  std::vector<Byte> masked;   // 1 = transparent
  bool alpha = false;         // the image carries its own alpha values
};

namespace {

Cardinal PixelAt(TBitmap* b, int x, int y) {
  if (!b || x >= b->Width() || y >= b->Height()) return 0xFFFFFFFFu;
  return b->ScanLine(y)[x];
}

Cardinal Blend(Cardinal src, Cardinal with, int percent) {
  auto ch = [&](int shift) {
    const int s = (src >> shift) & 0xFF, w = (with >> shift) & 0xFF;
    return Cardinal((s * (100 - percent) + w * percent + 50) / 100);
  };
  return 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

TCustomImageList* gDragging = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Change links
// ---------------------------------------------------------------------------

TChangeLink::~TChangeLink() {
  if (fSender) fSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (fOnChange) fOnChange(fSender);
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}
TCustomImageList::TCustomImageList(TComponent* owner, Integer width, Integer height)
    : TComponent(owner), fWidth(std::max(1, width)), fHeight(std::max(1, height)) {}

TCustomImageList::~TCustomImageList() {
  if (gDragging == this) gDragging = nullptr;
  for (TChangeLink* link : fLinks) link->SetSender(nullptr);
}

void TCustomImageList::SetSize(Integer w, Integer h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (w == fWidth && h == fHeight) return;
  fWidth = w;
  fHeight = h;
  fImages.clear();
  Change();
}

void TCustomImageList::SetWidth(Integer w) { SetSize(w, fHeight); }
void TCustomImageList::SetHeight(Integer h) { SetSize(fWidth, h); }

void TCustomImageList::SetBkColor(TColor c) {
  if (c == fBkColor) return;
  fBkColor = c;
  Change();
}

void TCustomImageList::SetBlendColor(TColor c) {
  if (c == fBlendColor) return;
  fBlendColor = c;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle s) {
  if (s == fDrawingStyle) return;
  fDrawingStyle = s;
  Change();
}

void TCustomImageList::SetImageType(TImageType t) {
  if (t == fImageType) return;
  fImageType = t;
  Change();
}

void TCustomImageList::CheckIndex(Integer index, bool allowEnd) const {
  if (index < 0 || index > Count() || (index == Count() && !allowEnd))
    throw EInvalidOperation("Invalid ImageList Index");
}

std::vector<std::unique_ptr<TCustomImageList::Entry>> TCustomImageList::Split(TBitmap* image, TBitmap* mask) const {
  std::vector<std::unique_ptr<Entry>> out;
  if (!image || image->Empty()) return out;
  const int n = std::max(1, image->Width() / fWidth);
  const bool alpha = image->PixelFormat() == pf32bit;
  for (int k = 0; k < n; ++k) {
    auto e = std::make_unique<Entry>();
    e->image = QImage(fWidth, fHeight, QImage::Format_ARGB32);
    e->image.fill(0u);
    e->masked.assign(size_t(fWidth) * fHeight, 0);
    for (int y = 0; y < fHeight; ++y) {
      auto* line = reinterpret_cast<Cardinal*>(e->image.scanLine(y));
      for (int x = 0; x < fWidth; ++x) {
        const int sx = k * fWidth + x;
        const bool inside = sx < image->Width() && y < image->Height();
        Cardinal p = inside ? image->ScanLine(y)[sx] : 0;
        if (!alpha) p |= 0xFF000000u;
        line[x] = p;
        const bool transparent = !inside || (mask && (PixelAt(mask, sx, y) & 0xFFFFFF) != 0) || (alpha && (p >> 24) == 0);
        e->masked[size_t(y) * fWidth + x] = transparent;
        if (alpha && (p >> 24) != 0xFF) e->alpha = true;
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::unique_ptr<TCustomImageList::Entry>> TCustomImageList::SplitMasked(TBitmap* image,
                                                                                 TColor maskColor) const {
  if (!image || image->Empty()) return {};
  const TColor key = maskColor == clDefault ? image->TransparentColor() : maskColor;
  const Cardinal keyPixel = ColorRefToPixel(ColorToRGB(key)) & 0xFFFFFF;
  auto out = Split(image, nullptr);
  for (auto& e : out)
    for (int y = 0; y < fHeight; ++y) {
      auto* line = reinterpret_cast<Cardinal*>(e->image.scanLine(y));
      for (int x = 0; x < fWidth; ++x)
        if ((line[x] & 0xFFFFFF) == keyPixel) {
          e->masked[size_t(y) * fWidth + x] = 1;
          line[x] = 0xFF000000u;
        }
    }
  return out;
}

Integer TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  auto parts = Split(image, fMasked ? mask : nullptr);
  if (parts.empty()) return -1;
  const Integer first = Count();
  for (auto& p : parts) fImages.push_back(std::move(p));
  Change();
  return first;
}

Integer TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  auto parts = SplitMasked(image, maskColor);
  if (parts.empty()) return -1;
  const Integer first = Count();
  for (auto& p : parts) fImages.push_back(std::move(p));
  Change();
  return first;
}

Integer TCustomImageList::AddIcon(TIcon* icon) {
  if (!icon || icon->Empty()) return -1;
  TBitmap b(fWidth, fHeight);
  b.SetPixelFormat(pf32bit);
  for (int y = 0; y < fHeight; ++y) std::fill_n(b.ScanLine(y), fWidth, 0u);
  HDC dc = b.Canvas()->Handle();
  auto painter = DCPainter(dc);
  if (painter) painter->drawImage(QRect(0, 0, fWidth, fHeight), icon->Handle()->Data().image);
  painter.reset();
  return Add(&b, nullptr);
}

void TCustomImageList::Insert(Integer index, TBitmap* image, TBitmap* mask) {
  CheckIndex(index, true);
  auto parts = Split(image, fMasked ? mask : nullptr);
  for (size_t i = 0; i < parts.size(); ++i) fImages.insert(fImages.begin() + index + Integer(i), std::move(parts[i]));
  Change();
}

void TCustomImageList::InsertMasked(Integer index, TBitmap* image, TColor maskColor) {
  CheckIndex(index, true);
  auto parts = SplitMasked(image, maskColor);
  for (size_t i = 0; i < parts.size(); ++i) fImages.insert(fImages.begin() + index + Integer(i), std::move(parts[i]));
  Change();
}

void TCustomImageList::Replace(Integer index, TBitmap* image, TBitmap* mask) {
  CheckIndex(index);
  auto parts = Split(image, fMasked ? mask : nullptr);
  if (parts.empty()) return;
  fImages[index] = std::move(parts[0]);
  Change();
}

void TCustomImageList::ReplaceMasked(Integer index, TBitmap* image, TColor maskColor) {
  CheckIndex(index);
  auto parts = SplitMasked(image, maskColor);
  if (parts.empty()) return;
  fImages[index] = std::move(parts[0]);
  Change();
}

void TCustomImageList::Delete(Integer index) {
  // -1 empties the list, as the platform's image lists do.
  if (index == -1) {
    Clear();
    return;
  }
  CheckIndex(index);
  fImages.erase(fImages.begin() + index);
  for (auto& o : fOverlays)
    if (o == index)
      o = -1;
    else if (o > index)
      --o;
  Change();
}

void TCustomImageList::Move(Integer curIndex, Integer newIndex) {
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  auto e = std::move(fImages[curIndex]);
  fImages.erase(fImages.begin() + curIndex);
  fImages.insert(fImages.begin() + newIndex, std::move(e));
  Change();
}

void TCustomImageList::Clear() {
  fImages.clear();
  fOverlays = {-1, -1, -1, -1};
  Change();
}

void TCustomImageList::Assign(const TPersistent* src) {
  if (src == this) return;
  const auto* source = dynamic_cast<const TCustomImageList*>(src);
  if (!source) return TComponent::Assign(src);
  fWidth = source->fWidth;
  fHeight = source->fHeight;
  fAllocBy = source->fAllocBy;
  fBkColor = source->fBkColor;
  fBlendColor = source->fBlendColor;
  fDrawingStyle = source->fDrawingStyle;
  fImageType = source->fImageType;
  fMasked = source->fMasked;
  fOverlays = source->fOverlays;
  fImages.clear();
  for (auto& e : source->fImages) {
    auto c = std::make_unique<Entry>(*e);
    c->image = e->image.copy();
    fImages.push_back(std::move(c));
  }
  Change();
}

void TCustomImageList::GetBitmap(Integer index, TBitmap* image) {
  if (!image || index < 0 || index >= Count()) return;
  const Entry& e = *fImages[index];
  image->SetSize(fWidth, fHeight);
  for (int y = 0; y < fHeight; ++y) {
    const auto* src = reinterpret_cast<const Cardinal*>(e.image.constScanLine(y));
    Cardinal* dst = image->ScanLine(y);
    for (int x = 0; x < fWidth; ++x)
      if (!e.masked[size_t(y) * fWidth + x]) dst[x] = e.alpha ? src[x] : (src[x] | 0xFF000000u);
  }
  if (e.alpha) image->SetPixelFormat(pf32bit);
}

void TCustomImageList::GetMask(Integer index, TBitmap* mask) {
  if (!mask || index < 0 || index >= Count()) return;
  const Entry& e = *fImages[index];
  mask->SetSize(fWidth, fHeight);
  for (int y = 0; y < fHeight; ++y) {
    Cardinal* dst = mask->ScanLine(y);
    for (int x = 0; x < fWidth; ++x) dst[x] = e.masked[size_t(y) * fWidth + x] ? 0xFFFFFFFFu : 0xFF000000u;
  }
  mask->SetPixelFormat(pf1bit);
}

bool TCustomImageList::Overlay(Integer imageIndex, TOverlay overlay) {
  if (overlay > 3 || imageIndex < 0 || imageIndex >= Count()) return false;
  fOverlays[overlay] = imageIndex;
  return true;
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  if (!link) return;
  if (std::find(fLinks.begin(), fLinks.end(), link) == fLinks.end()) fLinks.push_back(link);
  link->SetSender(this);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  auto it = std::find(fLinks.begin(), fLinks.end(), link);
  if (it == fLinks.end()) return;
  fLinks.erase(it);
  link->SetSender(nullptr);
}

void TCustomImageList::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  if (fUpdateCount == 0 && fChangedWhileLocked) Change();
}

void TCustomImageList::Change() {
  if (fUpdateCount > 0) {
    fChangedWhileLocked = true;
    return;
  }
  fChangedWhileLocked = false;
  // A link may unregister itself (or be freed) while notified: walk a copy.
  const std::vector<TChangeLink*> links = fLinks;
  for (TChangeLink* link : links)
    if (std::find(fLinks.begin(), fLinks.end(), link) != fLinks.end()) link->Change();
  if (fOnChange) fOnChange(this);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TCustomImageList::DrawEntry(const Entry& e, HDC dc, Integer x, Integer y, UINT style, COLORREF bk,
                                 COLORREF blend, bool enabled) {
  QImage* img = dc->Surface();
  // A device without pixels of its own (a printer, a metafile) or one whose
  // mapping scales gets the image drawn on a transparent layer first, which it
  // then takes as a picture; the pixels are the same.
  const bool layered = !img || dc->Scaled();
  if (!img && !dc->Device().Painter()) return;
  const bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
  const int blendPercent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  const Cardinal blendPixel = ColorRefToPixel(blend), bkPixel = ColorRefToPixel(bk);
  const Cardinal hi = ColorRefToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
  const Cardinal shadow = ColorRefToPixel(GetSysColor(COLOR_BTNSHADOW));
  const bool plain = enabled && !(style & ILD_MASK) && !blendPercent && !e.alpha;
  // The embossed silhouette of a disabled image: its visible, non-white pixels.
  auto ink = [&](int ix, int iy) {
    if (ix < 0 || iy < 0 || ix >= fWidth || iy >= fHeight || e.masked[size_t(iy) * fWidth + ix]) return false;
    const Cardinal p = reinterpret_cast<const Cardinal*>(e.image.constScanLine(iy))[ix];
    if (e.alpha && (p >> 24) < 128) return false;
    return (p & 0xFFFFFF) != 0xFFFFFF;
  };
  // The pixel the image gives at (ix, iy) over the pixel under it; false where
  // it leaves the pixel as it is. The disabled look reaches one pixel beyond
  // the image to the right and bottom, where its highlight falls.
  auto pixel = [&](int ix, int iy, Cardinal under, Cardinal& out) {
    if (!enabled) {
      if (ink(ix, iy)) out = shadow;
      else if (ink(ix - 1, iy - 1)) out = hi;
      else if (!transparent && ix < fWidth && iy < fHeight) out = bkPixel;
      else return false;
      return true;
    }
    if (ix >= fWidth || iy >= fHeight) return false;
    const bool masked = e.masked[size_t(iy) * fWidth + ix];
    if (style & ILD_MASK) {
      if (masked && transparent) return false;
      out = masked ? 0xFFFFFFFFu : 0xFF000000u;
      return true;
    }
    if (masked) {
      if (transparent) return false;
      out = bkPixel;
      return true;
    }
    const Cardinal src = reinterpret_cast<const Cardinal*>(e.image.constScanLine(iy))[ix];
    Cardinal p = src | 0xFF000000u;
    Cardinal alpha = 0xFF;
    if (e.alpha) {
      const Cardinal a = src >> 24;
      if (layered && transparent) {
        // What is below is the device's to mix with: the layer keeps the alpha.
        alpha = a;
      } else {
        // Straight alpha over what is there (or over the background colour).
        const Cardinal base = transparent ? under : bkPixel;
        auto ch = [&](int shift) {
          return (((src >> shift) & 0xFF) * a + ((base >> shift) & 0xFF) * (255 - a) + 127) / 255;
        };
        p = 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
      }
    }
    if (blendPercent) p = Blend(p, blendPixel, blendPercent);
    out = (p & 0x00FFFFFFu) | (alpha << 24);
    return true;
  };
  // Applies the image to its columns x0 to x1 of its row iy, column ix being row[at + ix].
  auto span = [&](int x0, int x1, int iy, Cardinal* row, int at) {
    if (plain) {
      // Unmasked pixels copied, masked ones left or set to the background.
      if (iy >= fHeight) return;
      const auto* src = reinterpret_cast<const Cardinal*>(e.image.constScanLine(iy));
      const Byte* masked = e.masked.data() + size_t(iy) * fWidth;
      for (int ix = x0; ix < std::min(x1, int(fWidth)); ++ix)
        if (!masked[ix]) row[at + ix] = src[ix] | 0xFF000000u;
        else if (!transparent) row[at + ix] = bkPixel;
      return;
    }
    for (int ix = x0; ix < x1; ++ix) {
      Cardinal out = 0;
      if (pixel(ix, iy, row[at + ix], out)) row[at + ix] = out;
    }
  };
  if (!layered) {
    const TPoint origin = dc->ToDevice(TPoint(x, y));
    const TRect area = Bounds(origin.X, origin.Y, fWidth + 1, fHeight + 1);
    gdi_detail::ForVisibleSpansInRect(*dc, area, [&](int x0, int x1, int py, Cardinal* row) {
      span(x0 - origin.X, x1 - origin.X, py - origin.Y, row, origin.X);
    });
    return;
  }
  QImage layer(fWidth + 1, fHeight + 1, QImage::Format_ARGB32);
  layer.fill(0);
  for (int iy = 0; iy <= fHeight; ++iy) span(0, fWidth + 1, iy, reinterpret_cast<Cardinal*>(layer.scanLine(iy)), 0);
  const QRect where = RectToQRect(dc->ToDevice(Bounds(x, y, fWidth + 1, fHeight + 1)));
  PaintOnDC(dc, [&](QPainter& painter) { painter.drawImage(where, layer); });
}

void TCustomImageList::DrawImage(Integer index, HDC dc, Integer x, Integer y, UINT style, COLORREF bk,
                                 COLORREF fg, bool enabled) {
  if (!dc || index < 0 || index >= Count()) return;
  if (dc->Recording())
    dc->Record({"ImageListDraw", Bounds(x, y, fWidth, fHeight), bk, {}, UINT(index) | (style << 16)});
  if (bk == CLR_DEFAULT) bk = fBkColor == clNone ? CLR_NONE : ColorToRGB(fBkColor);
  const COLORREF blend =
      fg == CLR_DEFAULT || fg == CLR_NONE ? (fBlendColor == clNone ? GetSysColor(COLOR_HIGHLIGHT) : ColorToRGB(fBlendColor)) : fg;
  DrawEntry(*fImages[index], dc, x, y, style, bk, blend, enabled);
  const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
  if (overlay >= 1 && overlay <= 4) {
    const Integer o = fOverlays[overlay - 1];
    if (o >= 0 && o < Count()) DrawEntry(*fImages[o], dc, x, y, style | ILD_TRANSPARENT, CLR_NONE, blend, enabled);
  }
}

void TCustomImageList::DoDraw(Integer index, TCanvas* canvas, Integer x, Integer y, UINT style, bool enabled) {
  DrawImage(index, canvas->Handle(), x, y, style, CLR_DEFAULT, CLR_DEFAULT, enabled);
}

void TCustomImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, bool enabled) {
  Draw(canvas, x, y, index, fDrawingStyle, fImageType, enabled);
}

static UINT StyleFlags(TDrawingStyle style, TImageType type) {
  UINT s = ILD_NORMAL;
  switch (style) {
    case dsFocus: s = ILD_FOCUS; break;
    case dsSelected: s = ILD_SELECTED; break;
    case dsTransparent: s = ILD_TRANSPARENT; break;
    case dsNormal: break;
  }
  if (type == itMask) s |= ILD_MASK;
  return s;
}

void TCustomImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, TDrawingStyle style,
                            TImageType type, bool enabled) {
  if (!canvas || index < 0 || index >= Count()) return;
  DoDraw(index, canvas, x, y, StyleFlags(style, type), enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* canvas, Integer x, Integer y, Integer index, TOverlay overlay,
                                   bool enabled) {
  if (!canvas || index < 0 || index >= Count() || overlay > 3) return;
  DoDraw(index, canvas, x, y, StyleFlags(fDrawingStyle, fImageType) | INDEXTOOVERLAYMASK(overlay + 1u), enabled);
}

// ---------------------------------------------------------------------------
// Drag images
// ---------------------------------------------------------------------------

bool TDragImageList::SetDragImage(Integer index, Integer hotSpotX, Integer hotSpotY) {
  if (index < 0 || index >= Count()) return false;
  fDragIndex = index;
  fHotSpot = {hotSpotX, hotSpotY};
  Notify();
  return true;
}

bool TDragImageList::BeginDrag(Integer x, Integer y) {
  if (fDragIndex < 0 || fDragIndex >= Count()) return false;
  fDragging = true;
  fVisible = true;
  fPosition = {x, y};
  gDragging = this;
  Notify();
  return true;
}

bool TDragImageList::DragMove(Integer x, Integer y) {
  if (!fDragging) return false;
  if (!fLocked) fPosition = {x, y};
  Notify();
  return true;
}

bool TDragImageList::DragLock(Integer x, Integer y) {
  if (!fDragging) return false;
  fPosition = {x, y};
  fLocked = true;
  fVisible = true;
  Notify();
  return true;
}

bool TDragImageList::EndDrag() {
  if (!fDragging) return false;
  fDragging = fVisible = fLocked = false;
  if (gDragging == this) gDragging = nullptr;
  Notify();
  return true;
}

void TDragImageList::ShowDragImage() {
  fVisible = true;
  Notify();
}

void TDragImageList::HideDragImage() {
  fVisible = false;
  Notify();
}

TRect TDragImageList::DragImageRect() const {
  return Bounds(fPosition.X - fHotSpot.X, fPosition.Y - fHotSpot.Y, Width(), Height());
}

// The drag image is translucent, as the platform shows images being dragged.
constexpr Byte kDragImageAlpha = 180;

TDragImageList::~TDragImageList() { delete fOverlay; }

void TDragImageList::Change() {
  fOverlayIndex = -1;
  TCustomImageList::Change();
  if (fDragging) UpdateOverlay();
}

void TDragImageList::Notify() {
  UpdateOverlay();
  if (fOnDragStateChange) fOnDragStateChange(this);
}

void TDragImageList::UpdateOverlay() {
  const bool show = fDragging && fVisible && fDragIndex >= 0 && fDragIndex < Count();
  if (!show) {
    if (fOverlay) fOverlay->Hide();
    return;
  }
  if (!fOverlay) {
    fOverlay = new TOverlayWindow();
    fOverlay->SetAlpha(kDragImageAlpha);
  }
  if (fOverlayIndex != fDragIndex) {
    TBitmap image, mask;
    GetBitmap(fDragIndex, &image);
    GetMask(fDragIndex, &mask);
    TBitmap picture(Width(), Height());
    picture.SetPixelFormat(pf32bit);
    for (Integer y = 0; y < Height(); ++y) {
      Cardinal* out = picture.ScanLine(y);
      const Cardinal* in = image.ScanLine(y);
      const Cardinal* see = mask.Empty() ? nullptr : mask.ScanLine(y);
      for (Integer x = 0; x < Width(); ++x)
        out[x] = see && (see[x] & 0x00FFFFFFu) == 0x00FFFFFFu ? 0 : (in[x] | 0xFF000000u);
    }
    fOverlay->SetBitmap(&picture);
    fOverlayIndex = fDragIndex;
  }
  fOverlay->SetPosition(DragImageRect().TopLeft());
  fOverlay->Show();
}

// ---------------------------------------------------------------------------
// The platform calls
// ---------------------------------------------------------------------------

Integer ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!list || !image) return -1;
  TBitmap img, msk;
  img.SetSize(image->Width(), image->Height());
  for (int y = 0; y < image->Height(); ++y) std::copy_n(image->ScanLine(y), image->Width(), img.ScanLine(y));
  if (image->BitsPerPixel() == 32) img.SetPixelFormat(pf32bit);
  if (mask) {
    msk.SetSize(mask->Width(), mask->Height());
    for (int y = 0; y < mask->Height(); ++y) std::copy_n(mask->ScanLine(y), mask->Width(), msk.ScanLine(y));
  }
  return list->Add(&img, mask ? &msk : nullptr);
}

Integer ImageList_GetImageCount(HIMAGELIST list) { return list ? list->Count() : 0; }

bool ImageList_Draw(HIMAGELIST list, Integer index, HDC dc, Integer x, Integer y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

bool ImageList_DrawEx(HIMAGELIST list, Integer index, HDC dc, Integer x, Integer y, Integer, Integer, COLORREF bk,
                      COLORREF fg, UINT style) {
  if (!list || !dc || index < 0 || index >= list->Count()) return false;
  list->DrawImage(index, dc, x, y, style, bk, fg, true);
  return true;
}

bool ImageList_GetImageInfo(HIMAGELIST list, Integer index, TImageInfo* info) {
  if (!list || !info || index < 0 || index >= list->Count()) return false;
  TBitmap image, mask;
  image.SetSize(list->Width(), list->Height());
  for (int y = 0; y < list->Height(); ++y) std::fill_n(image.ScanLine(y), list->Width(), 0xFF000000u);
  list->GetBitmap(index, &image);
  list->GetMask(index, &mask);
  info->hbmImage = image.ReleaseHandle();
  info->hbmMask = mask.ReleaseHandle();
  info->rcImage = Rect(0, 0, list->Width(), list->Height());
  return true;
}

bool ImageList_DragShowNolock(bool show) {
  auto* list = dynamic_cast<TDragImageList*>(gDragging);
  if (!list) return false;
  if (show)
    list->ShowDragImage();
  else
    list->HideDragImage();
  return true;
}
