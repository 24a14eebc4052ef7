// Metafiles: pictures recorded through a canvas into a Qt picture and
// replayed, scaled, onto any DC (raster or vector).
#include <QPicture>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/Graphics.h"

IMPLEMENT_CLASS(TMetafile)
IMPLEMENT_CLASS(TMetafileCanvas)

struct TMetafile::Impl {
  QPicture picture;
};

namespace {
constexpr Integer kUnboundedFrame = 32767;
}

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

bool TMetafile::Empty() const { return !fImpl || fImpl->picture.isNull(); }

void TMetafile::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) return Clear();
  const auto* m = dynamic_cast<const TMetafile*>(source);
  if (!m) return TPersistent::Assign(source);
  fImpl = m->fImpl;  // recordings are never changed in place, so they can be shared
  fWidth = m->fWidth;
  fHeight = m->fHeight;
  Changed();
}

void TMetafile::Clear() {
  fImpl.reset();
  Changed();
}

void TMetafile::SetWidth(Integer width) {
  if (width < 0 || width == fWidth) return;
  fWidth = width;
  Changed();
}

void TMetafile::SetHeight(Integer height) {
  if (height < 0 || height == fHeight) return;
  fHeight = height;
  Changed();
}

void TMetafile::LoadFromBytes(const Byte*, size_t) { throw EInvalidGraphic("Metafile is not valid"); }

void TMetafile::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty() || r.IsEmpty()) return;
  HDC dc = canvas->Handle();
  const QRect frame = fWidth > 0 && fHeight > 0 ? QRect(0, 0, fWidth, fHeight) : fImpl->picture.boundingRect();
  if (frame.isEmpty()) return;
  const TRect d = dc->ToDevice(r);
  const QPicture& picture = fImpl->picture;
  PaintOnDC(dc, [&](QPainter& p) {
    p.translate(d.Left, d.Top);
    p.scale(double(d.Width()) / frame.width(), double(d.Height()) / frame.height());
    p.translate(-frame.left(), -frame.top());
    p.drawPicture(0, 0, picture);
  });
}

// The recording device: a picture with its painter, alive while the canvas draws.
class TMetafileCanvas::TDevice final : public TDCDevice {
 public:
  TDevice(Integer w, Integer h) : fSize(w > 0 ? w : kUnboundedFrame, h > 0 ? h : kUnboundedFrame) {
    fPainter.begin(&fPicture);
  }
  QPaintDevice* PaintDevice() override { return &fPicture; }
  QPainter* Painter() override { return fPainter.isActive() ? &fPainter : nullptr; }
  TSize Size() const override { return fSize; }
  QPicture Finish() {
    if (fPainter.isActive()) fPainter.end();
    return fPicture;
  }

 private:
  TSize fSize;
  QPicture fPicture;
  QPainter fPainter;
};

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC)
    : fMetafile(metafile), fDevice(new TDevice(metafile ? metafile->Width() : 0, metafile ? metafile->Height() : 0)) {
  fDC = CreateDeviceDC(std::unique_ptr<TDCDevice>(fDevice));
  SetHandle(fDC);
}

TMetafileCanvas::~TMetafileCanvas() {
  SetHandle(nullptr);
  QPicture picture = fDevice->Finish();
  DeleteDC(fDC);
  if (!fMetafile) return;
  auto impl = std::make_shared<TMetafile::Impl>();
  impl->picture = picture;
  fMetafile->fImpl = std::move(impl);
  fMetafile->Changed();
}
