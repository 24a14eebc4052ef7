// The printer of the program: the printers of the back end with the default
// one chosen first, the settings of each printer (kept per printer while the
// program runs), the chosen printer's papers, bins and resolution, and the
// document it prints (BeginDoc, NewPage, EndDoc, Abort) on a canvas at the
// printer's resolution. A document goes into a PDF file instead when a file
// name is set. Without any printer the settings are A4 portrait and only
// documents into a file can be printed.
//
// TPrintJob runs the page loop of a printout: the pages of a range, copies
// (by the device when it can make them, else drawn again) in collated or
// uncollated order, messages processed between pages and the abort flags
// checked before each.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/Classes.h"

enum class TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
  DECLARE_CLASS(TPrinter, TObject)
 public:
  TPrinter();
  ~TPrinter() override;
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The printers' names, listed once (Refresh lists them again).
  TStrings* Printers();
  int PrinterCount();
  // The printer of an index, nullptr outside the list.
  const TPrinterInfo* PrinterInfo(int index);
  // The chosen printer; the default printer (else the first) on first use; -1 without printers.
  int PrinterIndex();
  // -1 chooses the default printer. Raises EPrinter "Printer index out of
  // range" below -1 or past the list, and "Printing in progress" while printing.
  void SetPrinterIndex(int index);
  // Lists the printers again and keeps the chosen one when it is still there
  // (else the default one). Settings of printers still there are kept.
  void Refresh();
  // The chosen printer's name; empty without printers.
  String PrinterName();
  int DefaultPrinterIndex();

  // The chosen printer's settings (A4 portrait without printers).
  TDeviceMode DeviceMode();
  // The settings' device name is taken from the chosen printer; copies are
  // limited to 1..9999, bins below 1 become DMBIN_AUTO.
  void SetDeviceMode(const TDeviceMode& dm);
  int Copies() { return DeviceMode().dmCopies; }
  void SetCopies(int value);
  bool Collate() { return DeviceMode().dmCollate == DMCOLLATE_TRUE; }
  void SetCollate(bool value);
  TPrinterOrientation Orientation();
  void SetOrientation(TPrinterOrientation value);
  int PaperSize() { return DeviceMode().dmPaperSize; }
  // A standard code takes that paper's size; a user code (256 and above) one
  // of the printer's papers, else keeps the extent set by SetPaperExtent.
  void SetPaperSize(int code);
  // A paper of the user's size (code 256), in 0.1 mm, kept within the
  // printer's smallest and largest extent.
  void SetPaperExtent(int width, int height);
  int Bin() { return DeviceMode().dmDefaultSource; }
  void SetBin(int bin);
  int Duplex() { return DeviceMode().dmDuplex; }
  void SetDuplex(int duplex);

  // What the chosen printer can do; without printers no papers and bins,
  // 600 dpi, no offset, extents 500 to 5000.
  std::vector<TPaperSize> Papers();
  std::vector<TPaperBin> Bins();
  int Resolution();
  TPoint PhysicalOffset();  // device pixels
  TSize MinPaperExtent();   // 0.1 mm
  TSize MaxPaperExtent();
  int MaxCopies();
  // The printable area of the sheet in device pixels (as the page DC has it).
  int PageWidth();
  int PageHeight();

  const String& Title() const { return fTitle; }
  void SetTitle(const String& value) { fTitle = value; }
  // Print to file: the document goes into this PDF file.
  const String& FileName() const { return fFileName; }
  void SetFileName(const String& value) { fFileName = value; }

  // Starts the document and its first page. Raises EPrinter "Printing in
  // progress" when printing, "There is no default printer currently
  // selected" without printers and file name.
  void BeginDoc();
  // Ends the page and starts the next; EPrinter "Printer is not currently printing" outside a document.
  void NewPage();
  void EndDoc();
  // Drops the document (a PDF file begun is removed).
  void Abort();
  bool Printing() const { return fDocument != nullptr; }
  bool Aborted() const { return fAborted; }
  int PageNumber() const { return fPageNumber; }
  // The canvas of the page being printed; outside a document a canvas on the
  // information context (it measures text and draws nothing).
  TCanvas* Canvas();
  // The page's DC while printing; outside a document the chosen printer's
  // information context (its resolution, printable area, sheet and offset
  // for GetDeviceCaps; one handle for the printer's life, following the
  // printer and settings chosen); nullptr without printers.
  HDC Handle();
  // Copies of each page the device of the current document makes itself.
  int DeviceCopies() const;

  // The chosen printer's properties dialog on a copy of settings (paper, bin,
  // orientation, copies, collation, duplex): on OK the edited copy is handed
  // back in settings and true returned; the printer's own settings stay as
  // they are either way. False without printers.
  bool ShowPropertiesDialog(TDeviceMode& settings);

 private:
  struct TState;
  TState& Current();
  void EnsureListed();
  void CheckNotPrinting();
  void StartPage();
  const TPrinterCaps* Caps();
  HDC InfoDC();

  std::unique_ptr<TStrings> fNames;
  std::vector<TPrinterInfo> fInfos;
  bool fListed = false;
  int fIndex = -1;
  std::map<String, std::unique_ptr<TState>> fStates;  // by printer name
  std::unique_ptr<TState> fNoPrinter;
  String fTitle, fFileName;
  std::unique_ptr<TPrintDocument> fDocument;
  HDC fPageDC = nullptr;
  HDC fInfoDC = nullptr;
  std::unique_ptr<TCanvas> fCanvas;
  bool fAborted = false;
  int fPageNumber = 0;
};

// The program's printer, created on first use (with the back end in use then).
TPrinter* Printer();
// Replaces the program's printer (nullptr: a new one on next use); answers the former one, which the caller then owns.
TPrinter* SetPrinter(TPrinter* printer);

class TPrintJob;
using TPrintPageEvent = TEvent<void(TPrintJob* Sender, int Page, TCanvas* Canvas)>;
using TPrintProgressEvent = TEvent<void(TPrintJob* Sender, int Index, int Count)>;
using TPrintAbortQueryEvent = TEvent<void(TPrintJob* Sender, bool& Abort)>;

class TPrintJob : public TObject {
  DECLARE_CLASS(TPrintJob, TObject)
 public:
  // nullptr: the program's printer.
  explicit TPrintJob(TPrinter* printer = nullptr);

  int PageCount() const { return fPageCount; }
  void SetPageCount(int value) { fPageCount = std::max(0, value); }
  // The pages to print, in that order (numbers outside 1..PageCount are left
  // out); empty: every page.
  const std::vector<int>& Pages() const { return fPages; }
  void SetPages(std::vector<int> value) { fPages = std::move(value); }
  int Copies() const { return fCopies; }
  void SetCopies(int value) { fCopies = std::clamp(value, 1, 9999); }
  bool Collate() const { return fCollate; }
  void SetCollate(bool value) { fCollate = value; }
  const String& Title() const { return fTitle; }
  void SetTitle(const String& value) { fTitle = value; }
  // Non-empty: the printout goes into this PDF file.
  const String& FileName() const { return fFileName; }
  void SetFileName(const String& value) { fFileName = value; }

  // Draws one page on the printer's canvas.
  const TPrintPageEvent& OnPrintPage() const { return fOnPrintPage; }
  void SetOnPrintPage(TPrintPageEvent Value) { fOnPrintPage = std::move(Value); }
  // Before each page: its index in the printout (0-based) and the number of pages printed in all.
  const TPrintProgressEvent& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TPrintProgressEvent Value) { fOnProgress = std::move(Value); }
  // Asked before each page, after messages were processed; setting Abort stops the printout.
  const TPrintAbortQueryEvent& OnQueryAbort() const { return fOnQueryAbort; }
  void SetOnQueryAbort(TPrintAbortQueryEvent Value) { fOnQueryAbort = std::move(Value); }

  // Prints; true when every page was printed, false when aborted or when no
  // page is in the range (then no document is started). A failure while
  // drawing aborts the document and reaches the caller. The printer's copies,
  // collation, title and file name are the job's while it prints and come
  // back afterwards on every road.
  bool Execute();
  // Stops the printout before its next page (from a handler or a message processed meanwhile).
  void Abort() { fAbortRequested = true; }
  bool Aborted() const { return fAborted; }
  // The pages in the order they are printed, each page as often as it is drawn.
  std::vector<int> PrintOrder(int deviceCopies) const;

 private:
  TPrinter* fPrinter;
  int fPageCount = 0;
  std::vector<int> fPages;
  int fCopies = 1;
  bool fCollate = false;
  String fTitle, fFileName;
  TPrintPageEvent fOnPrintPage;
  TPrintProgressEvent fOnProgress;
  TPrintAbortQueryEvent fOnQueryAbort;
  bool fAbortRequested = false, fAborted = false;
};

// Unit start-up and shutdown: the print dialogs offer the program's printer's
// printers and settings and give the choice back to it; shutdown frees the printer.
void PrintersInitialization();
void PrintersFinalization();
