// The print device over the program's printer.
#include "printing/base/qzPrnDev.h"

#include "foundation/kvClasses.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSRes.h"

IMPLEMENT_CLASS(TqzPrintDeviceInfo)
IMPLEMENT_CLASS(TqzPaperInfo)
IMPLEMENT_CLASS(TqzPrintDevice)

namespace {

bool HoldsText(const String& text, const char* const& resource) {
  return AnsiUpperCase(text).find(AnsiUpperCase(LoadLocalizedResString(resource))) != String::npos;
}

}  // namespace

TqzPrintDeviceInfo::TqzPrintDeviceInfo(const TPrinterInfo& Info) : fInfo(Info) {}

void TqzPaperInfo::SetExtent(int Index, int Value) {
  if (!IsUserPaper() || (Index != 0 && Index != 1)) return;
  (Index == 0 ? fPaper.Width : fPaper.Height) = Value;
  Printer()->SetPaperExtent(fPaper.Width, fPaper.Height);
  const TDeviceMode dm = Printer()->DeviceMode();
  fPaper.Width = dm.dmPaperWidth;
  fPaper.Height = dm.dmPaperLength;
}

void TqzPrintDevice::TOwnedList::Reset() {
  if (!Strings) Strings = std::make_unique<TStringList>();
  Strings->Clear();
  Objects.clear();
}

void TqzPrintDevice::TOwnedList::Add(const String& Name, TObject* Object) {
  Objects.emplace_back(Object);
  Strings->AddObject(Name, Object);
}

TqzPrintDevice::TqzPrintDevice() = default;
TqzPrintDevice::~TqzPrintDevice() = default;

void TqzPrintDevice::Invalidate() { fPapersOf = fBinsOf = -2; }

TStrings* TqzPrintDevice::GetPrinters() {
  if (!fListed) {
    fListed = true;
    fPrinters.Reset();
    TPrinter* p = Printer();
    for (int i = 0; i < p->PrinterCount(); ++i)
      fPrinters.Add(p->PrinterInfo(i)->Name, new TqzPrintDeviceInfo(*p->PrinterInfo(i)));
  }
  return fPrinters.Strings.get();
}

int TqzPrintDevice::GetPrinterIndex() { return Printer()->PrinterIndex(); }

void TqzPrintDevice::SelectPrinter(int Index) {
  if (Index < -1 || Index >= GetPrinters()->Count())
    throw EPrinter(LoadLocalizedResString(sqzPSPrinterIndexError));
  Printer()->SetPrinterIndex(Index);
  Invalidate();
}

void TqzPrintDevice::Refresh() {
  Printer()->Refresh();
  fListed = false;
  Invalidate();
  GetPrinters();
}

String TqzPrintDevice::GetCurrentDevice() { return Printer()->PrinterName(); }
TDeviceMode TqzPrintDevice::GetDeviceMode() { return Printer()->DeviceMode(); }
void TqzPrintDevice::SetDeviceMode(const TDeviceMode& Value) { Printer()->SetDeviceMode(Value); }
int TqzPrintDevice::GetCopies() { return Printer()->Copies(); }
void TqzPrintDevice::SetCopies(int Value) { Printer()->SetCopies(Value); }
bool TqzPrintDevice::GetCollate() { return Printer()->Collate(); }
void TqzPrintDevice::SetCollate(bool Value) { Printer()->SetCollate(Value); }
int TqzPrintDevice::MaxCopies() { return Printer()->MaxCopies(); }
bool TqzPrintDevice::Printing() { return Printer()->Printing(); }

TStrings* TqzPrintDevice::GetPapers() {
  const int index = GetPrinterIndex();
  if (index < 0) return nullptr;
  if (fPapersOf != index || !fPapers.Strings) {
    fPapers.Reset();
    for (const TPaperSize& paper : Printer()->Papers()) fPapers.Add(paper.Name, new TqzPaperInfo(this, paper));
    fPapersOf = index;
  }
  return fPapers.Strings.get();
}

TStrings* TqzPrintDevice::GetBins() {
  const int index = GetPrinterIndex();
  if (fBinsOf != index || !fBins) {
    fBins = std::make_unique<TStringList>();
    for (const TPaperBin& bin : Printer()->Bins())
      fBins->AddObject(bin.Name, reinterpret_cast<TObject*>(static_cast<NativeInt>(bin.Code)));
    if (fBins->Count() == 0)
      fBins->AddObject(LoadLocalizedResString(sqzPSDefaultTray),
                       reinterpret_cast<TObject*>(static_cast<NativeInt>(DMBIN_AUTO)));
    fBinsOf = index;
  }
  return fBins.get();
}

int TqzPrintDevice::GetBinCode(int Index) {
  TStrings* bins = GetBins();
  if (Index < 0 || Index >= bins->Count()) return 0;
  return int(reinterpret_cast<NativeInt>(bins->Objects(Index)));
}

bool TqzPrintDevice::IsAutoBin(int Index) {
  TStrings* bins = GetBins();
  return Index >= 0 && Index < bins->Count() && HoldsText(bins->Strings(Index), sqzPSAutoBin);
}

bool TqzPrintDevice::IsEnvelopePaper(int Index) {
  TStrings* papers = GetPapers();
  return papers && Index >= 0 && Index < papers->Count() && HoldsText(papers->Strings(Index), sqzPSEnvelope);
}

int TqzPrintDevice::GetMinPaperExtent(int Index) {
  const TSize s = Printer()->MinPaperExtent();
  return Index == 0 ? s.cx : s.cy;
}

int TqzPrintDevice::GetMaxPaperExtent(int Index) {
  const TSize s = Printer()->MaxPaperExtent();
  return Index == 0 ? s.cx : s.cy;
}

int TqzPrintDevice::GetPhysicalOffset(int Index) {
  const TPoint p = Printer()->PhysicalOffset();
  return Index == 0 ? p.X : p.Y;
}

int TqzPrintDevice::GetResolution() { return Printer()->Resolution(); }
HDC TqzPrintDevice::GetHandle() { return Printer()->Handle(); }

bool TqzPrintDevice::ShowPrinterPropertiesDlg(HWND) {
  try {
    TDeviceMode copy = Printer()->DeviceMode();
    if (!Printer()->ShowPropertiesDialog(copy)) return false;
    Printer()->SetDeviceMode(copy);
    Invalidate();
    return true;
  } catch (const EPrinter&) {
    return false;
  }
}

namespace {
TqzPrintDevice* gDevice = nullptr;
}

TqzPrintDevice* PrintDevice() {
  if (!gDevice) gDevice = new TqzPrintDevice;
  return gDevice;
}

bool IsPrinterAvailable(bool RaiseErrors) {
  try {
    if (PrintDevice()->GetPrinters()->Count() == 0) {
      if (RaiseErrors) throw EPrinter("There is no default printer currently selected");
      return false;
    }
    return PrintDevice()->GetHandle() != nullptr;
  } catch (const Exception&) {
    if (RaiseErrors) throw;
    return false;
  }
}

void FillPrinterList(TStrings* Strings) {
  if (!Strings) return;
  Strings->Clear();
  TStrings* printers = PrintDevice()->GetPrinters();
  for (int i = 0; i < printers->Count(); ++i) Strings->AddObject(printers->Strings(i), printers->Objects(i));
}

void GetDefaultPrinterName(String& Name) {
  const int index = Printer()->DefaultPrinterIndex();
  Name = index >= 0 ? Printer()->PrinterInfo(index)->Name : String();
}

bool ConnectToNetworkPrinter(HWND) { return false; }

bool ShowPrinterPropertiesDlg(HWND Owner) { return PrintDevice()->ShowPrinterPropertiesDlg(Owner); }

void qzPrnDevInitialization() {}

void qzPrnDevFinalization() { delete std::exchange(gDevice, nullptr); }
