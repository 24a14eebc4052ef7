// The spooler side of printing: the printers a machine has, the settings
// kept per printer in place of a DEVMODE, the paper table with the Windows
// paper codes, and the back end that lists printers and starts documents.
// The back end in use is the desktop's (the system's print service); tests
// install a fake one (FakePrinter.h). No print-service type appears here.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

DECLARE_EXCEPTION(EPrinter, Exception)

// Paper codes (DMPAPER_*); 256 and above name papers of the printer's own or
// of the user's size.
enum : int {
  DMPAPER_LETTER = 1, DMPAPER_LETTERSMALL = 2, DMPAPER_TABLOID = 3, DMPAPER_LEDGER = 4, DMPAPER_LEGAL = 5,
  DMPAPER_STATEMENT = 6, DMPAPER_EXECUTIVE = 7, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A4SMALL = 10,
  DMPAPER_A5 = 11, DMPAPER_B4 = 12, DMPAPER_B5 = 13, DMPAPER_FOLIO = 14, DMPAPER_QUARTO = 15,
  DMPAPER_10X14 = 16, DMPAPER_11X17 = 17, DMPAPER_NOTE = 18, DMPAPER_ENV_9 = 19, DMPAPER_ENV_10 = 20,
  DMPAPER_ENV_11 = 21, DMPAPER_ENV_12 = 22, DMPAPER_ENV_14 = 23, DMPAPER_CSHEET = 24, DMPAPER_DSHEET = 25,
  DMPAPER_ESHEET = 26, DMPAPER_ENV_DL = 27, DMPAPER_ENV_C5 = 28, DMPAPER_ENV_C3 = 29, DMPAPER_ENV_C4 = 30,
  DMPAPER_ENV_C6 = 31, DMPAPER_ENV_C65 = 32, DMPAPER_ENV_B4 = 33, DMPAPER_ENV_B5 = 34, DMPAPER_ENV_B6 = 35,
  DMPAPER_ENV_ITALY = 36, DMPAPER_ENV_MONARCH = 37, DMPAPER_ENV_PERSONAL = 38, DMPAPER_FANFOLD_US = 39,
  DMPAPER_FANFOLD_STD_GERMAN = 40, DMPAPER_FANFOLD_LGL_GERMAN = 41, DMPAPER_A2 = 66, DMPAPER_A6 = 70,
  DMPAPER_USER = 256
};
// Paper sources (DMBIN_*); 256 and above are the printer's own.
enum : int {
  DMBIN_UPPER = 1, DMBIN_ONLYONE = 1, DMBIN_LOWER = 2, DMBIN_MIDDLE = 3, DMBIN_MANUAL = 4, DMBIN_ENVELOPE = 5,
  DMBIN_ENVMANUAL = 6, DMBIN_AUTO = 7, DMBIN_TRACTOR = 8, DMBIN_SMALLFMT = 9, DMBIN_LARGEFMT = 10,
  DMBIN_LARGECAPACITY = 11, DMBIN_CASSETTE = 14, DMBIN_FORMSOURCE = 15, DMBIN_USER = 256
};
enum : int { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int { DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3 };
enum : int { DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1 };
// Which fields of a device mode are set.
enum : DWORD {
  DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8, DM_COPIES = 0x100,
  DM_DEFAULTSOURCE = 0x200, DM_PRINTQUALITY = 0x400, DM_DUPLEX = 0x1000, DM_YRESOLUTION = 0x2000,
  DM_COLLATE = 0x8000
};
// Printer status bits (PRINTER_STATUS_*) and attributes.
enum : DWORD {
  PRINTER_STATUS_PAUSED = 0x1, PRINTER_STATUS_ERROR = 0x2, PRINTER_STATUS_PAPER_JAM = 0x8,
  PRINTER_STATUS_PAPER_OUT = 0x10, PRINTER_STATUS_OFFLINE = 0x80, PRINTER_STATUS_BUSY = 0x200,
  PRINTER_STATUS_PRINTING = 0x400, PRINTER_STATUS_NOT_AVAILABLE = 0x1000, PRINTER_STATUS_PROCESSING = 0x4000
};
enum : DWORD { PRINTER_ATTRIBUTE_DEFAULT = 0x4, PRINTER_ATTRIBUTE_NETWORK = 0x10, PRINTER_ATTRIBUTE_LOCAL = 0x40 };

// The settings of one printer (what a DEVMODE carries): lengths in 0.1 mm.
struct TDeviceMode {
  String dmDeviceName;
  DWORD dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_COLLATE;
  int dmOrientation = DMORIENT_PORTRAIT;
  int dmPaperSize = DMPAPER_A4;
  int dmPaperLength = 2970;  // the paper's height, portrait
  int dmPaperWidth = 2100;
  int dmCopies = 1;
  int dmDefaultSource = DMBIN_AUTO;
  int dmPrintQuality = 600;  // dots per inch
  int dmDuplex = DMDUP_SIMPLEX;
  int dmYResolution = 600;
  int dmCollate = DMCOLLATE_FALSE;
  friend bool operator==(const TDeviceMode&, const TDeviceMode&) = default;
};

// One paper of a printer: code, name and portrait size in 0.1 mm.
struct TPaperSize {
  int Code = 0;
  String Name;
  int Width = 0, Height = 0;
  friend bool operator==(const TPaperSize&, const TPaperSize&) = default;
};

struct TPaperBin {
  int Code = 0;
  String Name;
  friend bool operator==(const TPaperBin&, const TPaperBin&) = default;
};

// What the back end says of a printer (what PRINTER_INFO_2 carries).
struct TPrinterInfo {
  String Name;
  String Driver;
  String Port;
  String Comment;        // what the print service says of the printer (its description)
  DWORD Status = 0;      // PRINTER_STATUS_*
  DWORD Attributes = 0;  // PRINTER_ATTRIBUTE_*
  int Jobs = 0;          // documents waiting; 0 where the print service does not say
  bool IsDefault() const { return Attributes & PRINTER_ATTRIBUTE_DEFAULT; }
  bool IsNetwork() const { return Attributes & PRINTER_ATTRIBUTE_NETWORK; }
};

// What a printer can do (what DeviceCapabilities answers): lengths in 0.1 mm,
// offsets in device pixels.
struct TPrinterCaps {
  std::vector<TPaperSize> Papers;
  std::vector<TPaperBin> Bins;
  int Resolution = 600;        // dots per inch, both directions
  TPoint PhysicalOffset;       // the unprintable border at the left and top
  TSize MinExtent{500, 500};   // the smallest and largest paper
  TSize MaxExtent{5000, 5000};
  int MaxCopies = 1;           // copies the printer makes itself (1: none)
  bool Duplex = false;
  bool Collate = false;
};

// The paper table: every paper code this layer knows with its name and size.
const std::vector<TPaperSize>& StandardPapers();
// The paper of a code, nullptr for unknown codes.
const TPaperSize* FindStandardPaper(int code);
// Settings of a printer without any: A4 portrait, one copy.
TDeviceMode DefaultDeviceMode(const String& deviceName = String());

// One document being printed on a device. Each page is drawn on a DC of its
// own (a vector device at the printer's resolution, origin at the printable
// area's top-left corner); the document ends complete or aborted.
class TPrintDocument {
 public:
  virtual ~TPrintDocument() = default;
  TPrintDocument(const TPrintDocument&) = delete;
  TPrintDocument& operator=(const TPrintDocument&) = delete;
  virtual HDC StartPage() = 0;
  virtual void EndPage() = 0;
  virtual void EndDoc() = 0;
  virtual void AbortDoc() = 0;
  // Copies the device makes of every page itself (the settings' copies when it can).
  virtual int DeviceCopies() const { return 1; }

 protected:
  TPrintDocument() = default;
};

struct TDocInfo {
  String DocName;
  String Output;  // a file name: the document goes into this PDF file instead of the printer
};

// Lists the printers and starts documents on them.
class TPrinterBackend {
 public:
  virtual ~TPrinterBackend() = default;
  virtual std::vector<TPrinterInfo> EnumPrinters() = 0;
  // Raise EPrinter for an unknown printer.
  virtual TPrinterCaps Capabilities(const String& printer) = 0;
  virtual TDeviceMode DefaultSettings(const String& printer) = 0;
  virtual std::unique_ptr<TPrintDocument> StartDoc(const String& printer, const TDeviceMode& settings,
                                                   const TDocInfo& doc) = 0;
};

// The back end in use: the desktop's unless a test installed another.
TPrinterBackend& PrinterBackend();
// nullptr restores the desktop's; the caller keeps ownership.
void SetPrinterBackend(TPrinterBackend* backend);

// A document written as a PDF file with the settings' paper, orientation and
// resolution (an empty page area for unknown papers is A4). Raises EPrinter
// when the file cannot be written.
std::unique_ptr<TPrintDocument> StartPdfDocument(const TDeviceMode& settings, const TDocInfo& doc,
                                                 TPoint physicalOffset = TPoint());
