// The graphic classes: TGraphic, TBitmap with its BMP form (a bounds-checked
// decoder of our own: the bytes come from databases and files), TIcon with
// its ICO form, TPicture and the registry of graphic formats.
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/Graphics.h"

IMPLEMENT_CLASS(TGraphic)
IMPLEMENT_CLASS(TBitmap)
IMPLEMENT_CLASS(TIcon)
IMPLEMENT_CLASS(TPicture)

namespace {

constexpr Int64 kMaxPixels = Int64(1) << 26;  // 64 Mi pixels: far above any picture the system keeps
constexpr size_t kMaxFileSize = size_t(1) << 28;

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }
[[noreturn]] void InvalidIcon() { throw EInvalidGraphic("Icon image is not valid"); }

Cardinal U16(const Byte* p) { return Cardinal(p[0]) | (Cardinal(p[1]) << 8); }
Cardinal U32(const Byte* p) { return U16(p) | (U16(p + 2) << 16); }
Integer I32(const Byte* p) { return Integer(U32(p)); }

void Put16(TBytes& b, Cardinal v) {
  b.push_back(Byte(v));
  b.push_back(Byte(v >> 8));
}
void Put32(TBytes& b, Cardinal v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

int Shift(Cardinal mask) {
  int s = 0;
  if (!mask) return 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int Bits(Cardinal mask) {
  int n = 0;
  for (; mask; mask >>= 1) n += int(mask & 1);
  return n;
}

Cardinal Channel(Cardinal v, Cardinal mask) {
  if (!mask) return 0;
  const Cardinal x = (v & mask) >> Shift(mask);
  const int n = Bits(mask);
  return n >= 8 ? x >> (n - 8) : (x * 255 + ((1u << n) - 1) / 2) / ((1u << n) - 1);
}

struct TDib {
  QImage image;  // ARGB32
  int bits = 24;
  bool hasAlpha = false;
};

// Decodes a DIB: info header at data[0], pixels at pixels (an offset into
// data, or right after the palette when npos). For icons the header's height
// counts the XOR image and the AND mask; the mask is applied here.
TDib DecodeDib(const Byte* data, size_t size, size_t pixels, bool icon, void (*fail)()) {
  if (size < 12) fail();
  const Cardinal headerSize = U32(data);
  if (headerSize < 12 || headerSize > size) fail();
  Integer width = 0, height = 0;
  Cardinal planes = 0, bitCount = 0, compression = 0, colorsUsed = 0;
  Cardinal masks[4] = {0, 0, 0, 0};
  size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = Integer(U16(data + 4));
    height = Integer(Smallint(U16(data + 6)));
    planes = U16(data + 8);
    bitCount = U16(data + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) fail();
    width = I32(data + 4);
    height = I32(data + 8);
    planes = U16(data + 12);
    bitCount = U16(data + 14);
    compression = U32(data + 16);
    colorsUsed = U32(data + 32);
    if (headerSize >= 52) {
      masks[0] = U32(data + 40);
      masks[1] = U32(data + 44);
      masks[2] = U32(data + 48);
    }
    if (headerSize >= 56) masks[3] = U32(data + 52);
  }
  const bool topDown = height < 0;
  if (height == INT32_MIN) fail();
  height = std::abs(height);
  if (icon) height /= 2;
  if (planes != 1 || width <= 0 || height <= 0 || Int64(width) * height > kMaxPixels) fail();
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) fail();
  if (compression != 0 && compression != 3) fail();  // run-length forms are not supported
  if (compression == 3 && bitCount != 16 && bitCount != 32) fail();

  size_t pos = headerSize;
  if (compression == 3 && headerSize == 40) {
    if (size < pos + 12) fail();
    masks[0] = U32(data + pos);
    masks[1] = U32(data + pos + 4);
    masks[2] = U32(data + pos + 8);
    pos += 12;
  }
  std::vector<Cardinal> palette;
  if (bitCount <= 8) {
    const Cardinal maxColors = 1u << bitCount;
    const Cardinal n = colorsUsed == 0 ? maxColors : colorsUsed;
    if (n > maxColors) fail();
    if (pos + size_t(n) * paletteEntry > size) fail();
    for (Cardinal i = 0; i < n; ++i) {
      const Byte* e = data + pos + i * paletteEntry;
      palette.push_back(0xFF000000u | (Cardinal(e[2]) << 16) | (Cardinal(e[1]) << 8) | e[0]);
    }
    pos += size_t(n) * paletteEntry;
  }
  if (compression == 0) {
    if (bitCount == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    } else if (bitCount == 32) {
      masks[0] = 0x00FF0000;
      masks[1] = 0x0000FF00;
      masks[2] = 0x000000FF;
      masks[3] = 0xFF000000;
    }
  }
  if (pixels != size_t(-1)) pos = pixels;
  const size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
  if (pos > size || stride * size_t(height) > size - pos) fail();

  TDib dib;
  dib.bits = int(bitCount);
  dib.image = QImage(width, height, QImage::Format_ARGB32);
  if (dib.image.isNull()) fail();
  bool anyAlpha = false;
  for (Integer row = 0; row < height; ++row) {
    const Byte* src = data + pos + size_t(row) * stride;
    auto* dst = reinterpret_cast<Cardinal*>(dib.image.scanLine(topDown ? row : height - 1 - row));
    for (Integer x = 0; x < width; ++x) {
      Cardinal px = 0;
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const size_t bit = size_t(x) * bitCount;
          const Cardinal idx = (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
          px = idx < palette.size() ? palette[idx] : 0xFF000000u;
          break;
        }
        case 16:
        case 32: {
          const Cardinal v = bitCount == 16 ? U16(src + x * 2) : U32(src + x * 4);
          const Cardinal a = masks[3] ? Channel(v, masks[3]) : 255;
          if (masks[3] && a) anyAlpha = true;
          px = (a << 24) | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
          break;
        }
        case 24: px = 0xFF000000u | (Cardinal(src[x * 3 + 2]) << 16) | (Cardinal(src[x * 3 + 1]) << 8) | src[x * 3]; break;
      }
      dst[x] = px;
    }
  }
  // An alpha channel of zeros alone means "no alpha": the pixels are opaque.
  if (masks[3] && !anyAlpha)
    for (Integer row = 0; row < height; ++row) {
      auto* line = reinterpret_cast<Cardinal*>(dib.image.scanLine(row));
      for (Integer x = 0; x < width; ++x) line[x] |= 0xFF000000u;
    }
  dib.hasAlpha = anyAlpha;
  if (icon) {
    const size_t maskPos = pos + stride * size_t(height);
    const size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    if (!anyAlpha && maskPos + maskStride * size_t(height) <= size) {
      for (Integer row = 0; row < height; ++row) {
        const Byte* m = data + maskPos + size_t(row) * maskStride;
        auto* line = reinterpret_cast<Cardinal*>(dib.image.scanLine(topDown ? row : height - 1 - row));
        for (Integer x = 0; x < width; ++x)
          if (m[x / 8] & (0x80 >> (x % 8))) line[x] = 0;
      }
      dib.hasAlpha = true;
    }
  }
  return dib;
}

[[noreturn]] void FailBitmap() { InvalidBitmap(); }
[[noreturn]] void FailIcon() { InvalidIcon(); }

TBytes EncodeBmp(const QImage& img, TPixelFormat format) {
  const int w = img.width(), h = img.height();
  const int bits = format == pf1bit ? 1 : format == pf32bit ? 32 : 24;
  const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
  const Cardinal paletteSize = bits == 1 ? 8 : 0;
  const Cardinal offset = 14 + 40 + paletteSize;
  TBytes b;
  b.reserve(offset + stride * h);
  b.push_back('B');
  b.push_back('M');
  Put32(b, Cardinal(offset + stride * h));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, Cardinal(w));
  Put32(b, Cardinal(h));
  Put16(b, 1);
  Put16(b, Cardinal(bits));
  Put32(b, 0);
  Put32(b, Cardinal(stride * h));
  Put32(b, 3780);  // 96 DPI in pixels per metre
  Put32(b, 3780);
  Put32(b, bits == 1 ? 2 : 0);
  Put32(b, 0);
  if (bits == 1) {
    Put32(b, 0x00000000);
    Put32(b, 0x00FFFFFF);
  }
  for (int row = h - 1; row >= 0; --row) {
    const auto* src = reinterpret_cast<const Cardinal*>(img.constScanLine(row));
    const size_t start = b.size();
    b.resize(start + stride, 0);
    Byte* dst = b.data() + start;
    for (int x = 0; x < w; ++x) {
      const Cardinal p = src[x];
      if (bits == 1) {
        if (p & 0xFFFFFF) dst[x / 8] |= Byte(0x80 >> (x % 8));
      } else if (bits == 24) {
        dst[x * 3] = Byte(p);
        dst[x * 3 + 1] = Byte(p >> 8);
        dst[x * 3 + 2] = Byte(p >> 16);
      } else {
        std::memcpy(dst + x * 4, &p, 4);
      }
    }
  }
  return b;
}

int BitsOf(TPixelFormat f) { return f == pf1bit ? 1 : f == pf32bit || f == pfDevice ? 32 : 24; }

TPixelFormat FormatOfBits(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 32: return pf32bit;
  }
  return pf24bit;
}

TBytes ReadFileBytes(const String& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  if (size < 0 || size_t(size) > kMaxFileSize) throw EInvalidGraphic("Bitmap image is not valid");
  in.seekg(0);
  TBytes bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!in) throw EReadError("Stream read error");
  return bytes;
}

String LowerExt(String ext) {
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

String ExtensionOf(const String& fileName) {
  const size_t dot = fileName.find_last_of('.');
  const size_t slash = fileName.find_last_of('/');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return {};
  return fileName.substr(dot + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// TGraphic
// ---------------------------------------------------------------------------

void TGraphic::SetTransparent(bool value) {
  if (value == fTransparent) return;
  fTransparent = value;
  Changed();
}

void TGraphic::SetModified(bool value) {
  if (value)
    Changed();
  else
    fModified = false;
}

void TGraphic::Changed() {
  fModified = true;
  if (fOnChange) fOnChange(this);
}

void TGraphic::LoadFromStream(TStream* stream) {
  if (!stream) return;
  const Int64 left = stream->Size() - stream->Position();
  if (left < 0 || left > Int64(kMaxFileSize)) throw EInvalidGraphic("Bitmap image is not valid");
  TBytes bytes(static_cast<size_t>(left));
  stream->ReadBuffer(bytes.data(), left);
  LoadFromBytes(bytes.data(), bytes.size());
}

void TGraphic::SaveToStream(TStream* stream) const {
  if (!stream) return;
  const TBytes bytes = SaveToBytes();
  stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TGraphic::LoadFromFile(const String& fileName) {
  const TBytes bytes = ReadFileBytes(fileName);
  LoadFromBytes(bytes.data(), bytes.size());
}

void TGraphic::SaveToFile(const String& fileName) const {
  const TBytes bytes = SaveToBytes();
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file \"" + fileName + "\"");
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw EWriteError("Stream write error");
}

// ---------------------------------------------------------------------------
// TBitmap
// ---------------------------------------------------------------------------

class TBitmap::TBitmapCanvas final : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* owner) : fOwner(owner) {}
  ~TBitmapCanvas() override { Release(); }
  void Release() {
    HDC dc = HandleAllocated() ? Handle() : nullptr;
    SetHandle(nullptr);
    if (dc) DeleteDC(dc);
  }

 protected:
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, fOwner->fImage.get());
    SetHandle(dc);
  }
  void Changed() override {
    TCanvas::Changed();
    fOwner->Changed();
  }

 private:
  TBitmap* fOwner;
};

TBitmap::TBitmap() : fImage(new TGdiBitmap(0, 0, 32)) {}

TBitmap::TBitmap(Integer width, Integer height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() { fCanvas.reset(); }

Integer TBitmap::Width() const { return fImage->Width(); }
Integer TBitmap::Height() const { return fImage->Height(); }

void TBitmap::Assign(const TPersistent* source) {
  if (source == this) return;
  const auto* b = dynamic_cast<const TBitmap*>(source);
  if (!source) {
    SetSize(0, 0);
    return;
  }
  if (!b) return TPersistent::Assign(source);
  fImage->Data().image = b->fImage->Data().image.copy();
  fImage->SetBitsPerPixel(b->fImage->BitsPerPixel());
  fPixelFormat = b->fPixelFormat;
  fTransparentColor = b->fTransparentColor;
  fTransparentMode = b->fTransparentMode;
  TGraphic::SetTransparent(b->Transparent());
  Changed();
}

void TBitmap::SetSize(Integer width, Integer height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  if (Int64(width) * height > kMaxPixels) throw EOutOfResources("Out of system resources");
  QImage& img = fImage->Data().image;
  QImage next;
  if (width > 0 && height > 0) {
    next = QImage(width, height, QImage::Format_ARGB32);
    if (next.isNull()) throw EOutOfResources("Out of system resources");
    next.fill(0xFFFFFFFFu);
    if (!img.isNull()) {
      QPainter p(&next);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, img);
    }
  }
  img = next;
  Changed();
}

void TBitmap::SetTransparent(bool value) { TGraphic::SetTransparent(value); }

void TBitmap::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty()) return;
  HDC dst = canvas->Handle();
  HDC src = Canvas()->Handle();
  if (Transparent())
    TransparentBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, Width(), Height(),
                   ColorToRGB(TransparentColor()));
  else
    StretchBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, Width(), Height(), canvas->CopyMode());
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == fPixelFormat) return;
  fPixelFormat = format;
  fImage->SetBitsPerPixel(BitsOf(format));
  QImage& img = fImage->Data().image;
  const int width = img.width(), height = img.height();
  if (format != pf32bit)
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<Cardinal*>(img.scanLine(y));
      if (format == pf1bit)
        for (int x = 0; x < width; ++x) line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
      else
        for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
    }
  Changed();
}

void TBitmap::SetMonochrome(bool value) {
  if (value)
    SetPixelFormat(pf1bit);
  else if (fPixelFormat == pf1bit)
    SetPixelFormat(pfDevice);
}

TColor TBitmap::TransparentColor() const {
  if (fTransparentMode == tmFixed) return fTransparentColor;
  if (Empty()) return clDefault;
  return TColor(fImage->Pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor color) {
  fTransparentColor = color;
  fTransparentMode = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == fTransparentMode) return;
  fTransparentMode = mode;
  if (mode == tmAuto) fTransparentColor = clDefault;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!fCanvas) fCanvas = std::make_unique<TBitmapCanvas>(this);
  return fCanvas.get();
}

void TBitmap::SetHandle(HBITMAP bitmap) {
  if (bitmap == fImage.get()) return;
  if (fCanvas) static_cast<TBitmapCanvas*>(fCanvas.get())->Release();
  fImage.reset(bitmap ? bitmap : new TGdiBitmap(0, 0, 32));
  fPixelFormat = FormatOfBits(fImage->BitsPerPixel());
  Changed();
}

HBITMAP TBitmap::ReleaseHandle() {
  if (fCanvas) static_cast<TBitmapCanvas*>(fCanvas.get())->Release();
  HBITMAP h = fImage.release();
  fImage.reset(new TGdiBitmap(0, 0, 32));
  Changed();
  return h;
}

Cardinal* TBitmap::ScanLine(Integer row) {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return fImage->ScanLine(row);
}

void TBitmap::Mask(TColor transparent) {
  const Cardinal key = ColorRefToPixel(ColorToRGB(transparent)) & 0xFFFFFF;
  QImage& img = fImage->Data().image;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<Cardinal*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) line[x] = (line[x] & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
  }
  fPixelFormat = pf1bit;
  fImage->SetBitsPerPixel(1);
  Changed();
}

void TBitmap::LoadFromBytes(const Byte* data, size_t size) {
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') InvalidBitmap();
  const Cardinal offBits = U32(data + 10);
  if (offBits < 14 + 12 || offBits > size) InvalidBitmap();
  TDib dib = DecodeDib(data + 14, size - 14, offBits - 14, false, FailBitmap);
  if (fCanvas) static_cast<TBitmapCanvas*>(fCanvas.get())->Release();
  fImage->Data().image = std::move(dib.image);
  fPixelFormat = FormatOfBits(dib.bits);
  fImage->SetBitsPerPixel(BitsOf(fPixelFormat) == 1 ? 1 : dib.bits == 32 ? 32 : 24);
  Changed();
}

Int64 TBitmap::DeclaredPixels(const Byte* data, size_t size) {
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return 0;
  const Byte* info = data + 14;
  const Cardinal headerSize = U32(info);
  Int64 width = 0, height = 0;
  if (headerSize == 12) {
    width = U16(info + 4);
    height = Smallint(U16(info + 6));
  } else if (headerSize >= 40 && size >= 14 + 40) {
    width = I32(info + 4);
    height = I32(info + 8);
  }
  return width > 0 ? width * (height < 0 ? -height : height) : 0;
}

TBytes TBitmap::SaveToBytes() const {
  if (Empty()) return {};
  return EncodeBmp(fImage->Data().image, fPixelFormat);
}

void TBitmap::LoadFromResourceName(const String& name) {
  QImage img(QString::fromStdString(":/bitmaps/" + name + ".png"));
  if (img.isNull()) throw EResNotFound("Resource " + name + " not found");
  if (Int64(img.width()) * img.height() > kMaxPixels) InvalidBitmap();
  if (fCanvas) static_cast<TBitmapCanvas*>(fCanvas.get())->Release();
  const bool alpha = img.hasAlphaChannel();
  fImage->Data().image = img.convertToFormat(QImage::Format_ARGB32);
  fPixelFormat = alpha ? pf32bit : pf24bit;
  fImage->SetBitsPerPixel(alpha ? 32 : 24);
  Changed();
}

void TBitmap::Changed() { TGraphic::Changed(); }

// ---------------------------------------------------------------------------
// TIcon
// ---------------------------------------------------------------------------

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

Integer TIcon::Width() const { return fImage ? fImage->Width() : 0; }
Integer TIcon::Height() const { return fImage ? fImage->Height() : 0; }

void TIcon::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    fImage.reset();
    fStored.clear();
    Changed();
    return;
  }
  const auto* i = dynamic_cast<const TIcon*>(source);
  if (!i) return TPersistent::Assign(source);
  fStored = i->fStored;
  fImage.reset();
  if (i->fImage) {
    fImage.reset(new TGdiBitmap(0, 0, 32));
    fImage->Data().image = i->fImage->Data().image.copy();
  }
  Changed();
}

void TIcon::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || !fImage) return;
  HDC dc = canvas->Handle();
  const QImage& image = fImage->Data().image;
  PaintOnDC(dc, [&](QPainter& p) { p.drawImage(RectToQRect(dc->ToDevice(r)), image); });
}

void TIcon::LoadFromBytes(const Byte* data, size_t size) {
  if (!data || size < 6 || U16(data) != 0 || U16(data + 2) != 1) InvalidIcon();
  const Cardinal count = U16(data + 4);
  if (count == 0 || 6 + size_t(count) * 16 > size) InvalidIcon();
  // The entry with the most colours, then the largest one.
  size_t best = 0;
  Int64 bestScore = -1;
  for (Cardinal i = 0; i < count; ++i) {
    const Byte* e = data + 6 + i * 16;
    const Int64 w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const Int64 score = Int64(U16(e + 6)) * 1000000 + w * h;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  const Byte* e = data + 6 + best * 16;
  const Cardinal bytes = U32(e + 8), offset = U32(e + 12);
  if (offset > size || bytes > size - offset || bytes < 12) InvalidIcon();
  const Byte* img = data + offset;
  QImage decoded;
  static const Byte png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes >= 24 && std::memcmp(img, png, 8) == 0) {
    // Check the PNG's stated size before Qt allocates it.
    const Int64 w = Int64(Cardinal(img[16]) << 24 | Cardinal(img[17]) << 16 | Cardinal(img[18]) << 8 | img[19]);
    const Int64 h = Int64(Cardinal(img[20]) << 24 | Cardinal(img[21]) << 16 | Cardinal(img[22]) << 8 | img[23]);
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) InvalidIcon();
    decoded = QImage::fromData(img, int(bytes), "PNG");
    if (decoded.isNull()) InvalidIcon();
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
  } else {
    decoded = DecodeDib(img, bytes, size_t(-1), true, FailIcon).image;
  }
  fImage.reset(new TGdiBitmap(0, 0, 32));
  fImage->Data().image = std::move(decoded);
  fStored.assign(data, data + size);
  Changed();
}

TBytes TIcon::SaveToBytes() const { return fStored; }

void TIcon::LoadFromResourceName(const String& name) {
  QFile file(QString::fromStdString(":/icons/" + name + ".png"));
  if (!file.open(QIODevice::ReadOnly)) throw EResNotFound("Resource " + name + " not found");
  const QByteArray png = file.readAll();
  if (png.size() < 24) InvalidIcon();
  const auto* p = reinterpret_cast<const Byte*>(png.constData());
  // The directory's size bytes say 0 for 256 and more; the PNG header holds the real size.
  auto dimension = [](const Byte* b) { return b[0] || b[1] || b[2] ? Byte(0) : b[3]; };
  TBytes ico = {0, 0, 1, 0, 1, 0, dimension(p + 16), dimension(p + 20), 0, 0, 1, 0, 32, 0};
  for (Cardinal v : {Cardinal(png.size()), Cardinal(22)})
    for (int i = 0; i < 4; ++i) ico.push_back(Byte(v >> (8 * i)));
  ico.insert(ico.end(), p, p + png.size());
  LoadFromBytes(ico.data(), ico.size());
}

// ---------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------

namespace {
std::vector<TGraphicFormat>& Formats() {
  static std::vector<TGraphicFormat> formats = [] {
    std::vector<TGraphicFormat> f;
    f.push_back({"bmp", "Bitmaps", TBitmap::StaticClass(), [] { return static_cast<TGraphic*>(new TBitmap); },
                 [](const Byte* d, size_t n) { return n >= 2 && d[0] == 'B' && d[1] == 'M'; }});
    f.push_back({"ico", "Icons", TIcon::StaticClass(), [] { return static_cast<TGraphic*>(new TIcon); },
                 [](const Byte* d, size_t n) { return n >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 1 && d[3] == 0; }});
    return f;
  }();
  return formats;
}
}  // namespace

void RegisterGraphicFormat(TGraphicFormat format) {
  format.Extension = LowerExt(format.Extension);
  auto& formats = Formats();
  for (auto& f : formats)
    if (f.Extension == format.Extension) {
      f = std::move(format);
      return;
    }
  formats.push_back(std::move(format));
}

void UnregisterGraphicClass(TGraphicClass cls) {
  auto& formats = Formats();
  formats.erase(std::remove_if(formats.begin(), formats.end(), [cls](const TGraphicFormat& f) { return f.Class == cls; }),
                formats.end());
}

const TGraphicFormat* FindGraphicFormatByExtension(const String& extension) {
  const String ext = LowerExt(extension);
  for (auto& f : Formats())
    if (f.Extension == ext) return &f;
  return nullptr;
}

const TGraphicFormat* FindGraphicFormatBySignature(const Byte* data, size_t size) {
  for (auto& f : Formats())
    if (f.Matches && f.Matches(data, size)) return &f;
  return nullptr;
}

const std::vector<TGraphicFormat>& GraphicFormats() { return Formats(); }

String GraphicFilter(TGraphicClass cls) {
  String all, each, patterns;
  for (auto& f : Formats()) {
    if (cls && f.Class && !f.Class->InheritsFrom(cls)) continue;
    const String pattern = "*." + f.Extension;
    patterns += (patterns.empty() ? "" : ";") + pattern;
    each += "|" + f.Description + " (" + pattern + ")|" + pattern;
  }
  if (patterns.empty()) return {};
  return "All (" + patterns + ")|" + patterns + each;
}

String GraphicExtension(TGraphicClass cls) {
  for (auto& f : Formats())
    if (cls && f.Class && cls->InheritsFrom(f.Class)) return f.Extension;
  return {};
}

// ---------------------------------------------------------------------------
// TPicture
// ---------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::GraphicChanged(TObject*) {
  if (fOnChange) fOnChange(this);
}

void TPicture::Adopt(TGraphic* graphic) {
  fGraphic.reset(graphic);
  if (graphic) graphic->SetOnChange(TNotifyEvent(this, &TPicture::GraphicChanged));
  GraphicChanged(this);
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  if (!graphic) {
    Adopt(nullptr);
    return;
  }
  if (graphic == fGraphic.get()) return;
  auto* copy = static_cast<TGraphic*>(graphic->ClassType()->NewInstance());
  try {
    copy->Assign(graphic);
  } catch (...) {
    delete copy;
    throw;
  }
  Adopt(copy);
}

TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(fGraphic.get())) Adopt(new TBitmap);
  return static_cast<TBitmap*>(fGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(fGraphic.get())) Adopt(new TIcon);
  return static_cast<TIcon*>(fGraphic.get());
}

void TPicture::Assign(const TPersistent* source) {
  if (!source) return SetGraphic(nullptr);
  if (const auto* p = dynamic_cast<const TPicture*>(source)) return SetGraphic(p->Graphic());
  if (const auto* g = dynamic_cast<const TGraphic*>(source)) return SetGraphic(g);
  TPersistent::Assign(source);
}

void TPicture::AssignTo(TPersistent* dest) const {
  auto* g = dynamic_cast<TGraphic*>(dest);
  if (g && fGraphic) return g->Assign(fGraphic.get());
  TPersistent::AssignTo(dest);
}

void TPicture::Clear() { Adopt(nullptr); }

void TPicture::LoadFromFile(const String& fileName) {
  const String ext = ExtensionOf(fileName);
  const TGraphicFormat* f = FindGraphicFormatByExtension(ext);
  if (!f) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  std::unique_ptr<TGraphic> g(f->Create());
  g->LoadFromFile(fileName);
  Adopt(g.release());
}

void TPicture::SaveToFile(const String& fileName) const {
  if (fGraphic) fGraphic->SaveToFile(fileName);
}

void TPicture::LoadFromBytes(const Byte* data, size_t size) {
  const TGraphicFormat* f = FindGraphicFormatBySignature(data, size);
  if (!f) throw EInvalidGraphic("Unsupported picture format");
  std::unique_ptr<TGraphic> g(f->Create());
  g->LoadFromBytes(data, size);
  Adopt(g.release());
}

size_t StoredPictureStart(const Byte* data, size_t size) {
  if (size < GraphicHeaderSize) return 0;
  const unsigned count = data[0] | (data[1] << 8);
  const unsigned type = data[2] | (data[3] << 8);
  const Int64 rest = static_cast<std::int32_t>(Cardinal(data[4]) | (Cardinal(data[5]) << 8) |
                                               (Cardinal(data[6]) << 16) | (Cardinal(data[7]) << 24));
  return count == 1 && type == 0x0100 && rest == Int64(size) - Int64(GraphicHeaderSize) ? GraphicHeaderSize : 0;
}

void TPicture::LoadGraphic(TGraphicClass GraphicClass, const Byte* data, size_t size) {
  std::unique_ptr<TObject> object(GraphicClass ? GraphicClass->NewInstance() : new TBitmap);
  auto* graphic = dynamic_cast<TGraphic*>(object.get());
  if (!graphic) throw EInvalidGraphic("Unsupported picture format");
  graphic->LoadFromBytes(data, size);
  object.release();
  Adopt(graphic);
}

void LoadStoredPicture(TPicture* Picture, TGraphicClass GraphicClass, const Byte* data, size_t size) {
  if (size < GraphicHeaderSize) {
    Picture->Assign(nullptr);
    return;
  }
  const size_t start = StoredPictureStart(data, size);
  if (start == size) {
    Picture->Assign(nullptr);
    return;
  }
  Picture->LoadGraphic(GraphicClass, data + start, size - start);
}

namespace {
// A form's reader refuses what a graphic's checked reader refuses, with the
// graphic's reason.
template <class F>
void ReadForForm(F&& read) {
  try {
    read();
  } catch (const EInvalidGraphic& e) {
    throw EReadError(e.Message());
  } catch (const EOutOfResources& e) {
    throw EReadError(e.Message());
  }
}

// The classes a stored picture may name: what the format registry knows,
// and the platform's own recordings, whose reader checks them as well.
TGraphicClass FindStoredGraphicClass(const String& name) {
  for (const TGraphicFormat& f : Formats())
    if (f.Class && f.Class->ClassNameIs(name)) return f.Class;
  if (TMetafile::StaticClass()->ClassNameIs(name)) return TMetafile::StaticClass();
  return nullptr;
}
}  // namespace

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, !IsPictureEmpty(this));
}

void TPicture::ReadData(TStream* stream) {
  const Int64 size = stream->Size() - stream->Position();
  TBytes bytes(static_cast<size_t>(std::max<Int64>(size, 0)));
  if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  const size_t nameLength = bytes.empty() ? 0 : bytes[0];
  if (nameLength == 0 || nameLength >= bytes.size()) throw EReadError("Invalid property value");
  const String name(reinterpret_cast<const char*>(bytes.data() + 1), nameLength);
  const TGraphicClass cls = FindStoredGraphicClass(name);
  if (!cls) throw EReadError("Invalid property value");
  ReadForForm([&] { LoadGraphic(cls, bytes.data() + 1 + nameLength, bytes.size() - 1 - nameLength); });
}

void TPicture::WriteData(TStream* stream) const {
  const String name = fGraphic->ClassName();
  if (name.empty() || name.size() > 255) throw EWriteError("Invalid picture class name");
  const Byte length = static_cast<Byte>(name.size());
  stream->WriteBuffer(&length, 1);
  stream->WriteBuffer(name.data(), length);
  const TBytes bytes = fGraphic->SaveToBytes();
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

void DefinePictureProperty(TFiler* Filer, const String& Name, TPicture* Picture) {
  DefineNestedProperty(Filer, Name, Picture, !IsPictureEmpty(Picture));
}

void DefineGraphicProperty(TFiler* Filer, const String& Name, TGraphic* Graphic, bool Stored) {
  Filer->DefineBinaryProperty(
      Name, [Graphic](TStream* s) { ReadForForm([&] { Graphic->LoadFromStream(s); }); },
      [Graphic](TStream* s) { Graphic->SaveToStream(s); }, Stored && !Graphic->Empty());
}

bool IsPictureEmpty(const TPicture* Picture) {
  return !Picture || !Picture->Graphic() || Picture->Graphic()->Empty();
}

void TPicture::RegisterFileFormat(const String& extension, const String& description, TGraphicClass cls,
                                  std::function<TGraphic*()> create, std::function<bool(const Byte*, size_t)> matches) {
  RegisterGraphicFormat({extension, description, cls, std::move(create), std::move(matches)});
}
