// The paper table, the device-mode defaults, the page DC, PDF documents and
// the desktop's printer back end over Qt's print support (the system's print
// service on a desktop).
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "platform/print/PrintDevice_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

int Round(double v) { return int(std::lround(v)); }

}  // namespace

const std::vector<TPaperSize>& StandardPapers() {
  static const std::vector<TPaperSize>& table = *new std::vector<TPaperSize>{
      {DMPAPER_LETTER, "Letter", 2159, 2794},
      {DMPAPER_LETTERSMALL, "Letter Small", 2159, 2794},
      {DMPAPER_TABLOID, "Tabloid", 2794, 4318},
      {DMPAPER_LEDGER, "Ledger", 4318, 2794},
      {DMPAPER_LEGAL, "Legal", 2159, 3556},
      {DMPAPER_STATEMENT, "Statement", 1397, 2159},
      {DMPAPER_EXECUTIVE, "Executive", 1842, 2667},
      {DMPAPER_A3, "A3", 2970, 4200},
      {DMPAPER_A4, "A4", 2100, 2970},
      {DMPAPER_A4SMALL, "A4 Small", 2100, 2970},
      {DMPAPER_A5, "A5", 1480, 2100},
      {DMPAPER_B4, "B4 (JIS)", 2570, 3640},
      {DMPAPER_B5, "B5 (JIS)", 1820, 2570},
      {DMPAPER_FOLIO, "Folio", 2159, 3302},
      {DMPAPER_QUARTO, "Quarto", 2150, 2750},
      {DMPAPER_10X14, "10x14", 2540, 3556},
      {DMPAPER_11X17, "11x17", 2794, 4318},
      {DMPAPER_NOTE, "Note", 2159, 2794},
      {DMPAPER_ENV_9, "Envelope #9", 984, 2254},
      {DMPAPER_ENV_10, "Envelope #10", 1048, 2413},
      {DMPAPER_ENV_11, "Envelope #11", 1143, 2635},
      {DMPAPER_ENV_12, "Envelope #12", 1207, 2794},
      {DMPAPER_ENV_14, "Envelope #14", 1270, 2921},
      {DMPAPER_CSHEET, "C size sheet", 4318, 5588},
      {DMPAPER_DSHEET, "D size sheet", 5588, 8636},
      {DMPAPER_ESHEET, "E size sheet", 8636, 11176},
      {DMPAPER_ENV_DL, "Envelope DL", 1100, 2200},
      {DMPAPER_ENV_C5, "Envelope C5", 1620, 2290},
      {DMPAPER_ENV_C3, "Envelope C3", 3240, 4580},
      {DMPAPER_ENV_C4, "Envelope C4", 2290, 3240},
      {DMPAPER_ENV_C6, "Envelope C6", 1140, 1620},
      {DMPAPER_ENV_C65, "Envelope C65", 1140, 2290},
      {DMPAPER_ENV_B4, "Envelope B4", 2500, 3530},
      {DMPAPER_ENV_B5, "Envelope B5", 1760, 2500},
      {DMPAPER_ENV_B6, "Envelope B6", 1760, 1250},
      {DMPAPER_ENV_ITALY, "Envelope", 1100, 2300},
      {DMPAPER_ENV_MONARCH, "Envelope Monarch", 984, 1905},
      {DMPAPER_ENV_PERSONAL, "6 3/4 Envelope", 921, 1651},
      {DMPAPER_FANFOLD_US, "US Std Fanfold", 3778, 2794},
      {DMPAPER_FANFOLD_STD_GERMAN, "German Std Fanfold", 2159, 3048},
      {DMPAPER_FANFOLD_LGL_GERMAN, "German Legal Fanfold", 2159, 3302},
      {DMPAPER_A2, "A2", 4200, 5940},
      {DMPAPER_A6, "A6", 1050, 1480},
  };
  return table;
}

const TPaperSize* FindStandardPaper(int code) {
  for (const auto& p : StandardPapers())
    if (p.Code == code) return &p;
  return nullptr;
}

TDeviceMode DefaultDeviceMode(const String& deviceName) {
  TDeviceMode dm;
  dm.dmDeviceName = deviceName;
  return dm;
}

namespace {

TPrinterBackend* gBackend = nullptr;

TPrinterBackend& QtBackend();

}  // namespace

TPrinterBackend& PrinterBackend() { return gBackend ? *gBackend : QtBackend(); }
void SetPrinterBackend(TPrinterBackend* backend) { gBackend = backend; }

namespace print_detail {

TSize SheetLoMetric(const TDeviceMode& dm) {
  int w = 2100, h = 2970;
  if (const TPaperSize* p = dm.dmPaperSize < DMPAPER_USER ? FindStandardPaper(dm.dmPaperSize) : nullptr) {
    w = p->Width;
    h = p->Height;
  } else if (dm.dmPaperWidth > 0 && dm.dmPaperLength > 0) {
    w = dm.dmPaperWidth;
    h = dm.dmPaperLength;
  }
  return dm.dmOrientation == DMORIENT_LANDSCAPE ? TSize(h, w) : TSize(w, h);
}

TSize SheetPixels(const TDeviceMode& dm, int dpi) {
  const TSize s = SheetLoMetric(dm);
  return TSize(Round(s.cx * dpi / 254.0), Round(s.cy * dpi / 254.0));
}

QPageSize QtPageSize(const TDeviceMode& dm) {
  if (dm.dmPaperSize < DMPAPER_USER && FindStandardPaper(dm.dmPaperSize)) {
    const QPageSize::PageSizeId id = QPageSize::id(dm.dmPaperSize);
    if (id != QPageSize::Custom) return QPageSize(id);
  }
  TDeviceMode portrait = dm;
  portrait.dmOrientation = DMORIENT_PORTRAIT;
  const TSize s = SheetLoMetric(portrait);
  return QPageSize(QSizeF(s.cx / 10.0, s.cy / 10.0), QPageSize::Millimeter);
}

HDC CreatePageDC(QPainter* painter, const TDeviceMode& dm, int dpi, TPoint offset) {
  const TSize sheet = SheetPixels(dm, dpi);
  const TSize printable(std::max(1, sheet.cx - 2 * offset.X), std::max(1, sheet.cy - 2 * offset.Y));
  return CreateDeviceDC(std::make_unique<TPageDevice>(painter, printable, sheet, offset, dpi));
}

}  // namespace print_detail

// ---------------------------------------------------------------------------
// PDF documents
// ---------------------------------------------------------------------------

namespace {

class TPdfDocument final : public TPrintDocument {
 public:
  TPdfDocument(const TDeviceMode& dm, const TDocInfo& doc, TPoint offset)
      : fSettings(dm), fFile(doc.Output), fOffset(offset), fWriter(QString::fromStdString(doc.Output)) {
    fDpi = dm.dmPrintQuality > 0 ? dm.dmPrintQuality : 600;
    fWriter.setResolution(fDpi);
    fWriter.setTitle(QString::fromStdString(doc.DocName));
    fWriter.setPageLayout(QPageLayout(print_detail::QtPageSize(dm),
                                      dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    if (!fPainter.begin(&fWriter)) throw EPrinter(Format("Cannot create file \"%s\"", {doc.Output}));
  }
  ~TPdfDocument() override {
    if (fPainter.isActive()) AbortDoc();
  }

  HDC StartPage() override {
    if (fPages++ > 0) fWriter.newPage();
    fPainter.resetTransform();
    fPainter.translate(fOffset.X, fOffset.Y);
    fDC = print_detail::CreatePageDC(&fPainter, fSettings, fDpi, fOffset);
    return fDC;
  }
  void EndPage() override { ReleaseDC(); }
  void EndDoc() override {
    ReleaseDC();
    if (fPainter.isActive()) fPainter.end();
  }
  void AbortDoc() override {
    ReleaseDC();
    if (fPainter.isActive()) fPainter.end();
    QFile::remove(QString::fromStdString(fFile));
  }

 private:
  void ReleaseDC() {
    if (fDC) DeleteDC(std::exchange(fDC, nullptr));
  }
  TDeviceMode fSettings;
  String fFile;
  TPoint fOffset;
  int fDpi = 600;
  QPdfWriter fWriter;
  QPainter fPainter;
  HDC fDC = nullptr;
  int fPages = 0;
};

}  // namespace

std::unique_ptr<TPrintDocument> StartPdfDocument(const TDeviceMode& settings, const TDocInfo& doc,
                                                 TPoint physicalOffset) {
  if (doc.Output.empty()) throw EPrinter("No file name for the document");
  return std::make_unique<TPdfDocument>(settings, doc, physicalOffset);
}

// ---------------------------------------------------------------------------
// The desktop's printers
// ---------------------------------------------------------------------------

namespace {

int BinOfSource(QPrinter::PaperSource s) {
  switch (s) {
    case QPrinter::OnlyOne: return DMBIN_ONLYONE;
    case QPrinter::Lower: return DMBIN_LOWER;
    case QPrinter::Middle: return DMBIN_MIDDLE;
    case QPrinter::Manual: return DMBIN_MANUAL;
    case QPrinter::Envelope: return DMBIN_ENVELOPE;
    case QPrinter::EnvelopeManual: return DMBIN_ENVMANUAL;
    case QPrinter::Auto: return DMBIN_AUTO;
    case QPrinter::Tractor: return DMBIN_TRACTOR;
    case QPrinter::SmallFormat: return DMBIN_SMALLFMT;
    case QPrinter::LargeFormat: return DMBIN_LARGEFMT;
    case QPrinter::LargeCapacity: return DMBIN_LARGECAPACITY;
    case QPrinter::Cassette: return DMBIN_CASSETTE;
    case QPrinter::FormSource: return DMBIN_FORMSOURCE;
    default: return DMBIN_USER;
  }
}

QPrinter::PaperSource SourceOfBin(int bin) {
  for (int s = QPrinter::OnlyOne; s <= QPrinter::FormSource; ++s)
    if (BinOfSource(QPrinter::PaperSource(s)) == bin) return QPrinter::PaperSource(s);
  return QPrinter::Auto;
}

QPrinterInfo InfoOf(const String& name) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) throw EPrinter(Format("Printer \"%s\" is not installed", {name}));
  return info;
}

void Configure(QPrinter& printer, const TDeviceMode& dm) {
  printer.setPageSize(print_detail::QtPageSize(dm));
  printer.setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(std::max(1, dm.dmCopies));
  printer.setCollateCopies(dm.dmCollate == DMCOLLATE_TRUE);
  printer.setDuplex(dm.dmDuplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                    : dm.dmDuplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                      : QPrinter::DuplexNone);
  printer.setPaperSource(SourceOfBin(dm.dmDefaultSource));
  if (dm.dmPrintQuality > 0) printer.setResolution(dm.dmPrintQuality);
  printer.setFullPage(false);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));  // the printer's least margins
}

TPoint OffsetOf(const QPrinter& printer) {
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  return TPoint(page.left(), page.top());
}

class TQtDocument final : public TPrintDocument {
 public:
  TQtDocument(const String& name, const TDeviceMode& dm, const TDocInfo& doc)
      : fSettings(dm), fPrinter(InfoOf(name), QPrinter::HighResolution) {
    Configure(fPrinter, dm);
    fPrinter.setDocName(QString::fromStdString(doc.DocName));
    if (!fPainter.begin(&fPrinter)) throw EPrinter(Format("Printer \"%s\" is not available", {name}));
    fDpi = fPrinter.resolution();
    fOffset = OffsetOf(fPrinter);
  }
  ~TQtDocument() override {
    if (fPainter.isActive()) AbortDoc();
  }
  HDC StartPage() override {
    if (fPages++ > 0) fPrinter.newPage();
    fDC = print_detail::CreatePageDC(&fPainter, fSettings, fDpi, fOffset);
    return fDC;
  }
  void EndPage() override { ReleaseDC(); }
  void EndDoc() override {
    ReleaseDC();
    if (fPainter.isActive()) fPainter.end();
  }
  void AbortDoc() override {
    ReleaseDC();
    fPrinter.abort();
    if (fPainter.isActive()) fPainter.end();
  }
  int DeviceCopies() const override { return fPrinter.supportsMultipleCopies() ? fPrinter.copyCount() : 1; }

 private:
  void ReleaseDC() {
    if (fDC) DeleteDC(std::exchange(fDC, nullptr));
  }
  TDeviceMode fSettings;
  QPrinter fPrinter;
  QPainter fPainter;
  int fDpi = 600;
  TPoint fOffset;
  HDC fDC = nullptr;
  int fPages = 0;
};

class TQtBackend final : public TPrinterBackend {
 public:
  std::vector<TPrinterInfo> EnumPrinters() override {
    std::vector<TPrinterInfo> out;
    for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) {
      TPrinterInfo info;
      info.Name = q.printerName().toStdString();
      info.Driver = q.makeAndModel().toStdString();
      info.Port = q.location().toStdString();
      // Qt's print support tells no number of waiting documents: Jobs stays 0.
      info.Comment = q.description().toStdString();
      switch (q.state()) {
        case QPrinter::Active: info.Status = PRINTER_STATUS_PRINTING; break;
        case QPrinter::Aborted: info.Status = PRINTER_STATUS_PAUSED; break;
        case QPrinter::Error: info.Status = PRINTER_STATUS_ERROR; break;
        default: break;
      }
      info.Attributes = (q.isDefault() ? DWORD(PRINTER_ATTRIBUTE_DEFAULT) : 0u) |
                        DWORD(q.isRemote() ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
      out.push_back(info);
    }
    return out;
  }

  TPrinterCaps Capabilities(const String& name) override {
    const QPrinterInfo q = InfoOf(name);
    QPrinter printer(q, QPrinter::HighResolution);
    TPrinterCaps caps;
    int custom = DMPAPER_USER;
    for (const QPageSize& ps : q.supportedPageSizes()) {
      const QSizeF mm = ps.size(QPageSize::Millimeter);
      int code = ps.windowsId();
      if (code <= 0 || code >= DMPAPER_USER) code = custom++;
      caps.Papers.push_back({code, ps.name().toStdString(), Round(mm.width() * 10), Round(mm.height() * 10)});
    }
    // The print service names no paper sources here: the printer's default one serves.
    caps.Resolution = printer.resolution();
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    caps.PhysicalOffset = OffsetOf(printer);
    if (q.supportsCustomPageSizes()) {
      const QSizeF lo = q.minimumPhysicalPageSize().size(QPageSize::Millimeter);
      const QSizeF hi = q.maximumPhysicalPageSize().size(QPageSize::Millimeter);
      if (!lo.isEmpty()) caps.MinExtent = TSize(Round(lo.width() * 10), Round(lo.height() * 10));
      if (!hi.isEmpty()) caps.MaxExtent = TSize(Round(hi.width() * 10), Round(hi.height() * 10));
    }
    caps.MaxCopies = printer.supportsMultipleCopies() ? 9999 : 1;
    caps.Collate = caps.MaxCopies > 1;
    caps.Duplex = q.supportedDuplexModes().size() > 1;
    return caps;
  }

  TDeviceMode DefaultSettings(const String& name) override {
    const QPrinterInfo q = InfoOf(name);
    TDeviceMode dm = DefaultDeviceMode(name);
    const QPageSize ps = q.defaultPageSize();
    if (ps.isValid()) {
      const int code = ps.windowsId();
      const QSizeF mm = ps.size(QPageSize::Millimeter);
      dm.dmPaperSize = code > 0 && code < DMPAPER_USER ? code : DMPAPER_USER;
      dm.dmPaperWidth = Round(mm.width() * 10);
      dm.dmPaperLength = Round(mm.height() * 10);
    }
    switch (q.defaultDuplexMode()) {
      case QPrinter::DuplexLongSide: dm.dmDuplex = DMDUP_VERTICAL; break;
      case QPrinter::DuplexShortSide: dm.dmDuplex = DMDUP_HORIZONTAL; break;
      default: dm.dmDuplex = DMDUP_SIMPLEX; break;
    }
    QPrinter printer(q, QPrinter::HighResolution);
    dm.dmPrintQuality = dm.dmYResolution = printer.resolution();
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DUPLEX;
    return dm;
  }

  std::unique_ptr<TPrintDocument> StartDoc(const String& name, const TDeviceMode& settings,
                                           const TDocInfo& doc) override {
    return std::make_unique<TQtDocument>(name, settings, doc);
  }
};

TPrinterBackend& QtBackend() {
  static TPrinterBackend& backend = *new TQtBackend;
  return backend;
}

}  // namespace
