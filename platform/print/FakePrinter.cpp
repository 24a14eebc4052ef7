// The test printers: listed as described, documents drawn onto white page
// images through the vector-device path.
#include "platform/print/FakePrinter.h"

#include <QDir>
#include <QImage>

#include "platform/print/PrintDevice_p.h"
#include "platform/rtl/SysUtils.h"

TFakePrinterSpec& TFakePrinterBackend::AddPrinter(const String& name, bool isDefault, bool network) {
  TFakePrinterSpec spec;
  spec.Info.Name = name;
  spec.Info.Driver = "Testdrucker";
  spec.Info.Port = network ? "\\\\server\\" + name : "LPT1:";
  spec.Info.Attributes = (isDefault ? DWORD(PRINTER_ATTRIBUTE_DEFAULT) : 0u) |
                         DWORD(network ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
  spec.Caps.Papers = {*FindStandardPaper(DMPAPER_A4), *FindStandardPaper(DMPAPER_LETTER),
                      *FindStandardPaper(DMPAPER_A5), TPaperSize{DMPAPER_USER, "Endlos 240 x 305", 2400, 3050}};
  spec.Caps.Bins = {{DMBIN_AUTO, "Automatisch"}, {DMBIN_UPPER, "Fach 1"}};
  spec.Caps.Resolution = 100;
  spec.Caps.PhysicalOffset = TPoint(5, 5);
  spec.Caps.MinExtent = TSize(900, 1270);
  spec.Caps.MaxExtent = TSize(2159, 3556);
  spec.Defaults = DefaultDeviceMode(name);
  spec.Defaults.dmPrintQuality = spec.Defaults.dmYResolution = 100;
  if (isDefault)
    for (auto& p : fPrinters) p.Info.Attributes &= ~PRINTER_ATTRIBUTE_DEFAULT;
  fPrinters.push_back(spec);
  return fPrinters.back();
}

void TFakePrinterBackend::RemovePrinter(const String& name) {
  std::erase_if(fPrinters, [&](const TFakePrinterSpec& p) { return p.Info.Name == name; });
}

TFakePrinterSpec* TFakePrinterBackend::Find(const String& name) {
  for (auto& p : fPrinters)
    if (p.Info.Name == name) return &p;
  return nullptr;
}

std::vector<TPrinterInfo> TFakePrinterBackend::EnumPrinters() {
  ++fEnumCount;
  std::vector<TPrinterInfo> out;
  for (auto& p : fPrinters) out.push_back(p.Info);
  return out;
}

TPrinterCaps TFakePrinterBackend::Capabilities(const String& printer) {
  if (TFakePrinterSpec* p = Find(printer)) return p->Caps;
  throw EPrinter(Format("Printer \"%s\" is not installed", {printer}));
}

TDeviceMode TFakePrinterBackend::DefaultSettings(const String& printer) {
  if (TFakePrinterSpec* p = Find(printer)) return p->Defaults;
  throw EPrinter(Format("Printer \"%s\" is not installed", {printer}));
}

class TFakePrinterBackend::TDocument final : public TPrintDocument {
 public:
  TDocument(TFakePrinterBackend& owner, size_t job, const TPrinterCaps& caps, const TDeviceMode& dm)
      : fOwner(owner), fJob(job), fCaps(caps), fSettings(dm) {}
  ~TDocument() override {
    if (fDC) EndPage();
  }

  HDC StartPage() override {
    if (fOwner.fOnStartPage) fOwner.fOnStartPage(int(Job().Pages.size()) + 1);
    const TSize sheet = print_detail::SheetPixels(fSettings, fCaps.Resolution);
    const TPoint off = fCaps.PhysicalOffset;
    fImage = QImage(std::max(1, sheet.cx - 2 * off.X), std::max(1, sheet.cy - 2 * off.Y), QImage::Format_ARGB32);
    fImage.fill(0xFFFFFFFFu);
    fPainter.begin(&fImage);
    fDC = print_detail::CreatePageDC(&fPainter, fSettings, fCaps.Resolution, off);
    return fDC;
  }
  void EndPage() override {
    if (!fDC) return;
    DeleteDC(std::exchange(fDC, nullptr));
    fPainter.end();
    auto page = std::make_shared<TBitmap>(fImage.width(), fImage.height());
    page->Handle()->Data().image = fImage;
    Job().Pages.push_back(std::move(page));
  }
  void EndDoc() override {
    EndPage();
    Job().Ended = true;
    if (fOwner.fOutputFolder.empty()) return;
    const QString folder = QString::fromStdString(fOwner.fOutputFolder);
    QDir().mkpath(folder);
    for (size_t i = 0; i < Job().Pages.size(); ++i) {
      const QString file = folder + QString("/job%1-page%2.png").arg(fJob + 1).arg(i + 1);
      if (!Job().Pages[i]->Handle()->Data().image.save(file, "PNG"))
        throw EPrinter(Format("Cannot create file \"%s\"", {file.toStdString()}));
    }
  }
  void AbortDoc() override {
    if (fDC) {
      DeleteDC(std::exchange(fDC, nullptr));
      fPainter.end();
    }
    Job().Aborted = true;
  }
  int DeviceCopies() const override {
    return fCaps.MaxCopies > 1 ? std::clamp(fSettings.dmCopies, 1, fCaps.MaxCopies) : 1;
  }

 private:
  TFakePrintJob& Job() { return fOwner.fJobs[fJob]; }
  TFakePrinterBackend& fOwner;
  size_t fJob;
  TPrinterCaps fCaps;
  TDeviceMode fSettings;
  QImage fImage;
  QPainter fPainter;
  HDC fDC = nullptr;
};

std::unique_ptr<TPrintDocument> TFakePrinterBackend::StartDoc(const String& printer, const TDeviceMode& settings,
                                                              const TDocInfo& doc) {
  TFakePrinterSpec* p = Find(printer);
  if (!p) throw EPrinter(Format("Printer \"%s\" is not installed", {printer}));
  fJobs.push_back(TFakePrintJob{printer, doc.DocName, settings, {}, false, false});
  return std::make_unique<TDocument>(*this, fJobs.size() - 1, p->Caps, settings);
}

std::unique_ptr<TFakePrinterBackend> InstallFakePrinter(const String& outputFolder) {
  if (outputFolder.empty()) return nullptr;
  auto backend = std::make_unique<TFakePrinterBackend>();
  backend->AddPrinter("Testdrucker", true).Info.Comment = "Seiten als Bilder in " + outputFolder;
  backend->SetOutputFolder(outputFolder);
  SetPrinterBackend(backend.get());
  return backend;
}
