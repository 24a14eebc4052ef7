// The print device: the program's printer (platform/print's TPrinter) as the
// printing system sees it. It adds its own rules only: the printer list with
// device information objects of its own (they live until the next Refresh of
// the device), the papers as paper information objects, a "Default Tray"
// where a printer names no bin, the automatic bins and envelope papers by
// their names, user paper sizes written into the printer's settings, the
// properties dialog on a copy of the settings, and printers connected from
// the network (not offered here).
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Messages.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Classes.h"
#include "printing/base/qzBase.h"

class TqzPrintDevice;

// One printer of the list: the names the print service gives it and whether
// it is the default printer or one reached over the network.
class TqzPrintDeviceInfo : public TObject {
  DECLARE_CLASS(TqzPrintDeviceInfo, TObject)
 public:
  explicit TqzPrintDeviceInfo(const TPrinterInfo& Info);
  const String& Driver() const { return fInfo.Driver; }
  const String& Device() const { return fInfo.Name; }
  const String& Port() const { return fInfo.Port; }
  const String& Comment() const { return fInfo.Comment; }
  DWORD Status() const { return fInfo.Status; }
  int Jobs() const { return fInfo.Jobs; }
  bool IsDefault() const { return fInfo.IsDefault(); }
  bool IsNetwork() const { return fInfo.IsNetwork(); }

 private:
  TPrinterInfo fInfo;
};

// One paper of the current printer: its code, name and portrait size in 0.1 mm.
class TqzPaperInfo : public TObject {
  DECLARE_CLASS(TqzPaperInfo, TObject)
 public:
  TqzPaperInfo(TqzPrintDevice* Device, const TPaperSize& Paper) : fDevice(Device), fPaper(Paper) {}
  int DMPaper() const { return fPaper.Code; }
  const String& Name() const { return fPaper.Name; }
  int Width() const { return fPaper.Width; }
  int Height() const { return fPaper.Height; }
  TqzPrintDevice* Device() const { return fDevice; }
  bool IsUserPaper() const { return fPaper.Code >= DMPAPER_USER; }
  // 0 the width, 1 the height.
  int GetExtent(int Index) const { return Index == 0 ? fPaper.Width : fPaper.Height; }
  // For user papers (code 256 and above) only: stores the extent and writes
  // the paper's size into the printer's settings (within its smallest and
  // largest extents). Other papers keep their size.
  void SetExtent(int Index, int Value);

 private:
  TqzPrintDevice* fDevice;
  TPaperSize fPaper;
};

class TqzPrintDevice : public TObject {
  DECLARE_CLASS(TqzPrintDevice, TObject)
 public:
  TqzPrintDevice();
  ~TqzPrintDevice() override;

  // The printers' names, each with its TqzPrintDeviceInfo; listed once (Refresh lists again).
  TStrings* GetPrinters();
  // The current printer's index (the default printer's on first use); -1 without printers.
  int GetPrinterIndex();
  // -1 the default printer; EPrinter "Printer index out of range" below -1 or past the list.
  void SelectPrinter(int Index);
  // Lists the printers again and keeps the one chosen when it is still there.
  void Refresh();
  // The current printer's name; empty without printers.
  String GetCurrentDevice();

  TDeviceMode GetDeviceMode();
  void SetDeviceMode(const TDeviceMode& Value);
  int GetCopies();
  void SetCopies(int Value);
  bool GetCollate();
  void SetCollate(bool Value);
  int MaxCopies();
  bool Printing();

  // The current printer's papers, names with TqzPaperInfo objects; nullptr without printers.
  TStrings* GetPapers();
  // The current printer's bins, names with their codes as objects (TagToObject
  // style); "Default Tray" (code DMBIN_AUTO) when the printer names none.
  TStrings* GetBins();
  int GetBinCode(int Index);
  // The bin's name holds "Auto" (case-insensitive).
  bool IsAutoBin(int Index);
  // The paper's name holds "Env" (case-insensitive).
  bool IsEnvelopePaper(int Index);
  // 0 width, 1 height, in 0.1 mm (500 and 5000 without printers).
  int GetMinPaperExtent(int Index);
  int GetMaxPaperExtent(int Index);
  // 0 X, 1 Y, in device pixels (0 without printers).
  int GetPhysicalOffset(int Index);
  int GetResolution();
  // The printer's device context (its information context outside a document); nullptr without printers.
  HDC GetHandle();

  // The properties dialog on a copy of the current settings; on OK the device
  // takes the edited settings. False on Cancel, without printers or on error.
  bool ShowPrinterPropertiesDlg(HWND Owner = nullptr);

 private:
  void Invalidate();
  // A list of names whose objects the device owns.
  struct TOwnedList {
    std::unique_ptr<TStrings> Strings;
    std::vector<std::unique_ptr<TObject>> Objects;
    void Reset();
    void Add(const String& Name, TObject* Object);
  };
  TOwnedList fPrinters, fPapers;
  std::unique_ptr<TStrings> fBins;
  bool fListed = false;
  int fPapersOf = -2, fBinsOf = -2;  // the printer the lists were made for
};

// The process-wide print device, made on first use.
TqzPrintDevice* PrintDevice();
// True when a printer is installed and its device context can be had; errors
// are swallowed unless RaiseErrors is set.
bool IsPrinterAvailable(bool RaiseErrors = false);
// Clears the list and gives it the device's printers with their information objects.
void FillPrinterList(TStrings* Strings);
// The default printer's name; empty when there is none.
void GetDefaultPrinterName(String& Name);
// Connecting a network printer through a system dialog is not offered here: False.
bool ConnectToNetworkPrinter(HWND Owner);
// PrintDevice()->ShowPrinterPropertiesDlg(Owner).
bool ShowPrinterPropertiesDlg(HWND Owner);

void qzPrnDevInitialization();
void qzPrnDevFinalization();
