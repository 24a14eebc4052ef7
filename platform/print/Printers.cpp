// The program's printer and the page loop of a printout.
#include "platform/print/Printers.h"

#include <optional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/print/PrintDevice_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TPrinter)
IMPLEMENT_CLASS(TPrintJob)

// Per printer: its settings and, once asked, its capabilities.
struct TPrinter::TState {
  TDeviceMode Settings;
  std::optional<TPrinterCaps> Caps;
};

TPrinter::TPrinter() : fNames(std::make_unique<TStringList>()), fCanvas(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter() {
  if (Printing()) {
    try {
      Abort();
    } catch (...) {
      // a destructor never throws; the document is gone either way
    }
  }
  fCanvas->SetHandle(nullptr);
  if (fInfoDC) DeleteDC(fInfoDC);
}

// Kept up to date by every change of printer or settings, so that a handle
// asked for once answers for the printer as it is now.
HDC TPrinter::InfoDC() {
  if (PrinterCount() == 0) return nullptr;
  const int dpi = Resolution();
  const TPoint offset = PhysicalOffset();
  const TSize sheet = print_detail::SheetPixels(DeviceMode(), dpi);
  const TSize printable(std::max(1, sheet.cx - 2 * offset.X), std::max(1, sheet.cy - 2 * offset.Y));
  auto device = std::make_unique<print_detail::TInfoDevice>(printable, sheet, offset, dpi);
  // One handle for the printer's life: it takes the device of the printer and settings chosen now.
  if (fInfoDC) fInfoDC->SetDevice(std::move(device));
  else fInfoDC = CreateDeviceDC(std::move(device));
  return fInfoDC;
}

HDC TPrinter::Handle() { return Printing() ? fPageDC : InfoDC(); }

TCanvas* TPrinter::Canvas() {
  if (!Printing()) {
    HDC dc = InfoDC();
    if (fCanvas->HandleAllocated() ? fCanvas->Handle() != dc : dc != nullptr) {
      fCanvas->SetHandle(dc);
      fCanvas->Refresh();
    }
  }
  return fCanvas.get();
}

void TPrinter::EnsureListed() {
  if (fListed) return;
  fListed = true;
  fInfos = PrinterBackend().EnumPrinters();
  fNames->Clear();
  for (const auto& info : fInfos) fNames->Add(info.Name);
  fIndex = fInfos.empty() ? -1 : DefaultPrinterIndex();
}

TStrings* TPrinter::Printers() {
  EnsureListed();
  return fNames.get();
}

int TPrinter::PrinterCount() {
  EnsureListed();
  return int(fInfos.size());
}

const TPrinterInfo* TPrinter::PrinterInfo(int index) {
  EnsureListed();
  return index >= 0 && index < int(fInfos.size()) ? &fInfos[size_t(index)] : nullptr;
}

int TPrinter::DefaultPrinterIndex() {
  EnsureListed();
  for (size_t i = 0; i < fInfos.size(); ++i)
    if (fInfos[i].IsDefault()) return int(i);
  return fInfos.empty() ? -1 : 0;
}

int TPrinter::PrinterIndex() {
  EnsureListed();
  return fIndex;
}

void TPrinter::CheckNotPrinting() {
  if (Printing()) throw EPrinter("Printing in progress");
}

void TPrinter::SetPrinterIndex(int index) {
  CheckNotPrinting();
  EnsureListed();
  if (index < -1 || index >= int(fInfos.size())) throw EPrinter("Printer index out of range");
  fIndex = index == -1 ? DefaultPrinterIndex() : index;
  if (fInfoDC) InfoDC();
}

void TPrinter::Refresh() {
  CheckNotPrinting();
  const String chosen = fListed ? PrinterName() : String();
  fListed = false;
  EnsureListed();
  for (auto it = fStates.begin(); it != fStates.end();) {
    const bool present = fNames->IndexOf(it->first) >= 0;
    if (present) it->second->Caps.reset();  // what a printer can do may have changed
    it = present ? std::next(it) : fStates.erase(it);
  }
  for (size_t i = 0; i < fInfos.size(); ++i)
    if (!chosen.empty() && fInfos[i].Name == chosen) fIndex = int(i);
  if (fInfoDC) InfoDC();
}

String TPrinter::PrinterName() {
  const TPrinterInfo* info = PrinterInfo(PrinterIndex());
  return info ? info->Name : String();
}

TPrinter::TState& TPrinter::Current() {
  const String name = PrinterName();
  if (name.empty()) {
    if (!fNoPrinter) {
      fNoPrinter = std::make_unique<TState>();
      fNoPrinter->Settings = DefaultDeviceMode();
    }
    return *fNoPrinter;
  }
  auto& slot = fStates[name];
  if (!slot) {
    slot = std::make_unique<TState>();
    slot->Settings = PrinterBackend().DefaultSettings(name);
    slot->Settings.dmDeviceName = name;
  }
  return *slot;
}

const TPrinterCaps* TPrinter::Caps() {
  if (PrinterName().empty()) return nullptr;
  TState& s = Current();
  if (!s.Caps) s.Caps = PrinterBackend().Capabilities(PrinterName());
  return &*s.Caps;
}

TDeviceMode TPrinter::DeviceMode() { return Current().Settings; }

void TPrinter::SetDeviceMode(const TDeviceMode& dm) {
  CheckNotPrinting();
  TDeviceMode v = dm;
  v.dmDeviceName = PrinterName();
  v.dmCopies = std::clamp(v.dmCopies, 1, 9999);
  if (v.dmDefaultSource < 1) v.dmDefaultSource = DMBIN_AUTO;
  if (v.dmOrientation != DMORIENT_LANDSCAPE) v.dmOrientation = DMORIENT_PORTRAIT;
  if (v.dmDuplex < DMDUP_SIMPLEX || v.dmDuplex > DMDUP_HORIZONTAL) v.dmDuplex = DMDUP_SIMPLEX;
  if (v.dmPrintQuality <= 0) v.dmPrintQuality = Resolution();
  Current().Settings = v;
  if (fInfoDC) InfoDC();
}

void TPrinter::SetCopies(int value) {
  TDeviceMode dm = DeviceMode();
  dm.dmCopies = value;
  dm.dmFields |= DM_COPIES;
  SetDeviceMode(dm);
}

void TPrinter::SetCollate(bool value) {
  TDeviceMode dm = DeviceMode();
  dm.dmCollate = value ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  dm.dmFields |= DM_COLLATE;
  SetDeviceMode(dm);
}

TPrinterOrientation TPrinter::Orientation() {
  return DeviceMode().dmOrientation == DMORIENT_LANDSCAPE ? TPrinterOrientation::poLandscape
                                                          : TPrinterOrientation::poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
  TDeviceMode dm = DeviceMode();
  dm.dmOrientation = value == TPrinterOrientation::poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  SetDeviceMode(dm);
}

void TPrinter::SetPaperSize(int code) {
  TDeviceMode dm = DeviceMode();
  const TPaperSize* paper = nullptr;
  std::vector<TPaperSize> papers = Papers();
  for (const auto& p : papers)
    if (p.Code == code) paper = &p;
  if (!paper && code < DMPAPER_USER) paper = FindStandardPaper(code);
  if (!paper && code < DMPAPER_USER) throw EPrinter(Format("Unknown paper %d", {code}));
  dm.dmPaperSize = code;
  if (paper) {
    dm.dmPaperWidth = paper->Width;
    dm.dmPaperLength = paper->Height;
  }
  dm.dmFields |= DM_PAPERSIZE;
  SetDeviceMode(dm);
}

void TPrinter::SetPaperExtent(int width, int height) {
  const TSize lo = MinPaperExtent(), hi = MaxPaperExtent();
  TDeviceMode dm = DeviceMode();
  dm.dmPaperSize = DMPAPER_USER;
  dm.dmPaperWidth = std::clamp(width, lo.cx, hi.cx);
  dm.dmPaperLength = std::clamp(height, lo.cy, hi.cy);
  dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  SetDeviceMode(dm);
}

void TPrinter::SetBin(int bin) {
  TDeviceMode dm = DeviceMode();
  dm.dmDefaultSource = bin;
  dm.dmFields |= DM_DEFAULTSOURCE;
  SetDeviceMode(dm);
}

void TPrinter::SetDuplex(int duplex) {
  TDeviceMode dm = DeviceMode();
  dm.dmDuplex = duplex;
  dm.dmFields |= DM_DUPLEX;
  SetDeviceMode(dm);
}

std::vector<TPaperSize> TPrinter::Papers() {
  const TPrinterCaps* c = Caps();
  return c ? c->Papers : std::vector<TPaperSize>();
}

std::vector<TPaperBin> TPrinter::Bins() {
  const TPrinterCaps* c = Caps();
  return c ? c->Bins : std::vector<TPaperBin>();
}

int TPrinter::Resolution() {
  const TPrinterCaps* c = Caps();
  return c && c->Resolution > 0 ? c->Resolution : 600;
}

TPoint TPrinter::PhysicalOffset() {
  const TPrinterCaps* c = Caps();
  return c ? c->PhysicalOffset : TPoint();
}

TSize TPrinter::MinPaperExtent() {
  const TPrinterCaps* c = Caps();
  return c ? c->MinExtent : TSize(500, 500);
}

TSize TPrinter::MaxPaperExtent() {
  const TPrinterCaps* c = Caps();
  return c ? c->MaxExtent : TSize(5000, 5000);
}

int TPrinter::MaxCopies() {
  const TPrinterCaps* c = Caps();
  return c ? std::max(1, c->MaxCopies) : 1;
}

int TPrinter::PageWidth() {
  if (fPageDC) return GetDeviceCaps(fPageDC, HORZRES);
  return std::max(1, print_detail::SheetPixels(DeviceMode(), Resolution()).cx - 2 * PhysicalOffset().X);
}

int TPrinter::PageHeight() {
  if (fPageDC) return GetDeviceCaps(fPageDC, VERTRES);
  return std::max(1, print_detail::SheetPixels(DeviceMode(), Resolution()).cy - 2 * PhysicalOffset().Y);
}

void TPrinter::BeginDoc() {
  CheckNotPrinting();
  TDeviceMode dm = DeviceMode();
  dm.dmPrintQuality = dm.dmYResolution = Resolution();
  const TDocInfo doc{fTitle, fFileName};
  if (!fFileName.empty())
    fDocument = StartPdfDocument(dm, doc, PhysicalOffset());
  else if (PrinterName().empty())
    throw EPrinter("There is no default printer currently selected");
  else
    fDocument = PrinterBackend().StartDoc(PrinterName(), dm, doc);
  fAborted = false;
  fPageNumber = 0;
  try {
    StartPage();
  } catch (...) {
    Abort();
    throw;
  }
}

void TPrinter::StartPage() {
  fPageDC = fDocument->StartPage();
  fCanvas->SetHandle(fPageDC);
  fCanvas->Refresh();
  ++fPageNumber;
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
  fCanvas->SetHandle(nullptr);
  fPageDC = nullptr;
  fDocument->EndPage();
  StartPage();
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
  fCanvas->SetHandle(nullptr);
  fPageDC = nullptr;
  std::unique_ptr<TPrintDocument> doc = std::move(fDocument);
  doc->EndDoc();
}

void TPrinter::Abort() {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
  fCanvas->SetHandle(nullptr);
  fPageDC = nullptr;
  std::unique_ptr<TPrintDocument> doc = std::move(fDocument);
  fAborted = true;
  doc->AbortDoc();
}

int TPrinter::DeviceCopies() const { return fDocument ? fDocument->DeviceCopies() : 1; }

namespace {
TPrinter* gPrinter = nullptr;
}

TPrinter* Printer() {
  if (!gPrinter) gPrinter = new TPrinter;
  return gPrinter;
}

TPrinter* SetPrinter(TPrinter* printer) { return std::exchange(gPrinter, printer); }

// ---------------------------------------------------------------------------
// Print jobs
// ---------------------------------------------------------------------------

TPrintJob::TPrintJob(TPrinter* printer) : fPrinter(printer) {}

std::vector<int> TPrintJob::PrintOrder(int deviceCopies) const {
  std::vector<int> pages;
  if (fPages.empty())
    for (int p = 1; p <= fPageCount; ++p) pages.push_back(p);
  else
    for (int p : fPages)
      if (p >= 1 && p <= fPageCount) pages.push_back(p);
  const int rounds = deviceCopies >= fCopies ? 1 : fCopies;
  std::vector<int> order;
  if (fCollate) {
    for (int c = 0; c < rounds; ++c) order.insert(order.end(), pages.begin(), pages.end());
  } else {
    for (int p : pages) order.insert(order.end(), size_t(rounds), p);
  }
  return order;
}

bool TPrintJob::Execute() {
  TPrinter* printer = fPrinter ? fPrinter : Printer();
  fAborted = fAbortRequested = false;
  if (PrintOrder(1).empty()) return false;
  // What the job sets on the printer is the job's alone: a later document
  // must not go into this job's file, nor print its copies.
  struct TRestore {
    TPrinter* P;
    int Copies;
    bool Collate;
    String Title, FileName;
    ~TRestore() {
      P->SetTitle(Title);
      P->SetFileName(FileName);
      if (P->Printing()) return;
      try {
        P->SetCopies(Copies);
        P->SetCollate(Collate);
      } catch (...) {
        // a printer gone meanwhile keeps nothing to restore; a destructor never throws
      }
    }
  } restore{printer, printer->Copies(), printer->Collate(), printer->Title(), printer->FileName()};
  printer->SetCopies(fCopies);
  printer->SetCollate(fCollate);
  printer->SetTitle(fTitle);
  printer->SetFileName(fFileName);
  printer->BeginDoc();
  try {
    const std::vector<int> order = PrintOrder(printer->DeviceCopies());
    for (size_t i = 0; i < order.size(); ++i) {
      if (Application) Application->ProcessMessages();
      bool abort = fAbortRequested;
      if (!abort && fOnQueryAbort) fOnQueryAbort(this, abort);
      if (abort || !printer->Printing()) {
        fAborted = true;
        if (printer->Printing()) printer->Abort();
        return false;
      }
      if (i > 0) printer->NewPage();
      if (fOnProgress) fOnProgress(this, int(i), int(order.size()));
      if (fOnPrintPage) fOnPrintPage(this, order[i], printer->Canvas());
    }
    printer->EndDoc();
  } catch (...) {
    fAborted = true;
    if (printer->Printing()) printer->Abort();
    throw;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The print dialogs' printers
// ---------------------------------------------------------------------------

namespace {

class TDialogBinding final : public TPrintDialogPrinters {
 public:
  std::vector<String> Names() override {
    std::vector<String> out;
    TStrings* names = Printer()->Printers();
    for (int i = 0; i < names->Count(); ++i) out.push_back(names->Strings(i));
    return out;
  }
  int Index() override { return Printer()->PrinterIndex(); }
  void Choose(int index) override { Printer()->SetPrinterIndex(index); }
  TPrintDialogSettings Settings() override {
    const TDeviceMode dm = Printer()->DeviceMode();
    return TPrintDialogSettings{dm.dmOrientation, dm.dmPaperSize, dm.dmCopies, dm.dmCollate == DMCOLLATE_TRUE,
                                dm.dmDuplex};
  }
  void Apply(const TPrintDialogSettings& s) override {
    TDeviceMode dm = Printer()->DeviceMode();
    dm.dmOrientation = s.Orientation;
    if (s.PaperSize != dm.dmPaperSize) {
      Printer()->SetPaperSize(s.PaperSize);
      dm = Printer()->DeviceMode();
      dm.dmOrientation = s.Orientation;
    }
    dm.dmCopies = s.Copies;
    dm.dmCollate = s.Collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    dm.dmDuplex = s.Duplex;
    Printer()->SetDeviceMode(dm);
  }
};

TDialogBinding* gBinding = nullptr;

}  // namespace

void PrintersInitialization() {
  if (!gBinding) gBinding = new TDialogBinding;
  SetPrintDialogPrinters(gBinding);
}

void PrintersFinalization() {
  if (PrintDialogPrinters() == gBinding) SetPrintDialogPrinters(nullptr);
  delete std::exchange(gBinding, nullptr);
  delete SetPrinter(nullptr);
}

// ---------------------------------------------------------------------------
// The properties dialog
// ---------------------------------------------------------------------------

bool TPrinter::ShowPropertiesDialog(TDeviceMode& settings) {
  const String name = PrinterName();
  if (name.empty()) return false;
  TPrinterPropertiesDialog dialog(nullptr);
  TPrinterProperties& p = dialog.Properties();
  p.PrinterName = name;
  for (const TPaperSize& paper : Papers()) p.Papers.emplace_back(paper.Code, paper.Name);
  for (const TPaperBin& bin : Bins()) p.Bins.emplace_back(bin.Code, bin.Name);
  const TPrinterCaps* caps = Caps();
  p.CanDuplex = caps && caps->Duplex;
  p.Settings = TPrintDialogSettings{settings.dmOrientation, settings.dmPaperSize, settings.dmCopies,
                                    settings.dmCollate == DMCOLLATE_TRUE, settings.dmDuplex};
  p.Bin = settings.dmDefaultSource;
  if (!dialog.Execute()) return false;
  const TPrinterProperties& answer = dialog.Properties();
  TDeviceMode edited = settings;
  edited.dmDeviceName = name;
  edited.dmOrientation = answer.Settings.Orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (answer.Settings.PaperSize != edited.dmPaperSize) {
    const TPaperSize* paper = nullptr;
    const std::vector<TPaperSize> papers = Papers();
    for (const TPaperSize& q : papers)
      if (q.Code == answer.Settings.PaperSize) paper = &q;
    if (!paper) paper = FindStandardPaper(answer.Settings.PaperSize);
    if (paper) {
      edited.dmPaperSize = paper->Code;
      edited.dmPaperWidth = paper->Width;
      edited.dmPaperLength = paper->Height;
    }
  }
  edited.dmDefaultSource = answer.Bin < 1 ? DMBIN_AUTO : answer.Bin;
  edited.dmCopies = std::clamp(answer.Settings.Copies, 1, 9999);
  edited.dmCollate = answer.Settings.Collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  edited.dmDuplex = std::clamp(answer.Settings.Duplex, int(DMDUP_SIMPLEX), int(DMDUP_HORIZONTAL));
  edited.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_COPIES | DM_COLLATE | DM_DUPLEX;
  settings = edited;
  return true;
}
