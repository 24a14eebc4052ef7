// The clipboard over QClipboard; formats set between Open and Close are
// collected into one QMimeData.
#include "platform/gui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>

#include "platform/gui/GdiQt_p.h"

IMPLEMENT_CLASS(TClipboard)

namespace {
// The stored form of a graphic as its class wrote it.
const QString kPictureMime = QStringLiteral("application/x-korvada-picture");
}  // namespace

struct TClipboard::Impl {
  int openCount = 0;
  std::unique_ptr<QMimeData> pending;
  std::vector<TNotifyEvent> listeners;
  QMetaObject::Connection connection;

  static QClipboard* Qt() { return QGuiApplication::clipboard(); }
  const QMimeData* Current() const {
    if (pending) return pending.get();
    QClipboard* c = Qt();
    return c ? c->mimeData() : nullptr;
  }
  QMimeData* Writable() {
    if (!pending) pending = std::make_unique<QMimeData>();
    return pending.get();
  }
};

TClipboard::TClipboard() : fImpl(std::make_unique<Impl>()) {
  if (QClipboard* c = Impl::Qt())
    fImpl->connection = QObject::connect(c, &QClipboard::dataChanged, [this] { Changed(); });
}

TClipboard::~TClipboard() { QObject::disconnect(fImpl->connection); }

void TClipboard::Open() { ++fImpl->openCount; }

void TClipboard::Close() {
  if (fImpl->openCount == 0) return;
  if (--fImpl->openCount > 0 || !fImpl->pending) return;
  if (QClipboard* c = Impl::Qt()) c->setMimeData(fImpl->pending.release());
  fImpl->pending.reset();
}

void TClipboard::Clear() {
  Open();
  fImpl->pending = std::make_unique<QMimeData>();
  Close();
}

String TClipboard::AsText() const {
  const QMimeData* d = fImpl->Current();
  return d && d->hasText() ? d->text().toStdString() : String();
}

void TClipboard::SetAsText(const String& Value) {
  Open();
  fImpl->Writable()->setText(QString::fromStdString(Value));
  Close();
}

bool TClipboard::HasFormat(Word Format) const {
  const QMimeData* d = fImpl->Current();
  if (!d) return false;
  switch (Format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return d->hasText();
    case CF_BITMAP: return d->hasImage();
    case CF_PICTURE: return d->hasImage() || d->hasFormat(kPictureMime);
    case CF_METAFILEPICT: {
      const QByteArray stored = d->data(kPictureMime);
      return TMetafile::HasSignature(reinterpret_cast<const Byte*>(stored.constData()), size_t(stored.size()));
    }
    default: return false;
  }
}

bool TClipboard::HasMimeFormat(const String& Mime) const {
  const QMimeData* d = fImpl->Current();
  return d && d->hasFormat(QString::fromStdString(Mime));
}

TBytes TClipboard::MimeData(const String& Mime) const {
  const QMimeData* d = fImpl->Current();
  if (!d) return {};
  const QByteArray a = d->data(QString::fromStdString(Mime));
  return TBytes(reinterpret_cast<const Byte*>(a.constData()), reinterpret_cast<const Byte*>(a.constData()) + a.size());
}

void TClipboard::SetMimeData(const String& Mime, const TBytes& Data) {
  Open();
  fImpl->Writable()->setData(QString::fromStdString(Mime),
                             QByteArray(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size())));
  Close();
}

bool TClipboard::GetBitmap(TBitmap& Bitmap) const {
  const QMimeData* d = fImpl->Current();
  if (!d || !d->hasImage()) return false;
  const QImage img = qvariant_cast<QImage>(d->imageData()).convertToFormat(QImage::Format_ARGB32);
  if (img.isNull()) return false;
  Bitmap.SetSize(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y) {
    const auto* src = reinterpret_cast<const Cardinal*>(img.constScanLine(y));
    std::copy(src, src + img.width(), Bitmap.ScanLine(y));
  }
  return true;
}

void TClipboard::SetBitmap(const TBitmap& Bitmap) {
  if (!Bitmap.Handle()) return;
  Open();
  fImpl->Writable()->setImageData(Bitmap.Handle()->Data().image.copy());
  Close();
}

void TClipboard::Assign(const TPersistent* Source) {
  const TGraphic* graphic = dynamic_cast<const TGraphic*>(Source);
  if (const auto* picture = dynamic_cast<const TPicture*>(Source)) graphic = picture->Graphic();
  if (!graphic) {
    TPersistent::Assign(Source);
    return;
  }
  if (graphic->Empty()) return;
  const TBytes stored = graphic->SaveToBytes();
  Open();
  fImpl->pending = std::make_unique<QMimeData>();
  if (!stored.empty())
    fImpl->Writable()->setData(kPictureMime, QByteArray(reinterpret_cast<const char*>(stored.data()),
                                                        static_cast<qsizetype>(stored.size())));
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) {
    SetBitmap(*bitmap);
  } else {
    TBitmap rendered(graphic->Width(), graphic->Height());
    const_cast<TGraphic*>(graphic)->Draw(rendered.Canvas(), TRect(0, 0, graphic->Width(), graphic->Height()));
    SetBitmap(rendered);
  }
  Close();
}

void TClipboard::AssignTo(TPersistent* Dest) const {
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
    const TBytes stored = MimeData(kPictureMime.toStdString());
    if (TMetafile::HasSignature(stored.data(), stored.size())) {
      TMetafile metafile;
      metafile.LoadFromBytes(stored.data(), stored.size());
      picture->SetGraphic(&metafile);
      return;
    }
    if (!stored.empty()) {
      picture->LoadFromBytes(stored.data(), stored.size());
      return;
    }
    TBitmap bitmap;
    if (GetBitmap(bitmap)) picture->SetGraphic(&bitmap);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    TBitmap read;
    if (GetBitmap(read)) bitmap->Assign(&read);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TClipboard::AddChangeListener(const TNotifyEvent& Listener) { fImpl->listeners.push_back(Listener); }

void TClipboard::RemoveChangeListener(const TNotifyEvent& Listener) { std::erase(fImpl->listeners, Listener); }

void TClipboard::Changed() {
  std::vector<TNotifyEvent> listeners = fImpl->listeners;
  for (const auto& l : listeners)
    if (l) l(this);
}

TClipboard* Clipboard() {
  static TClipboard* clipboard = new TClipboard();
  return clipboard;
}
