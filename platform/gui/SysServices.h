// What the system answers about itself: system colours (the classic scheme),
// system metrics, screens and work areas, DPI, beeps, opening a document or
// URL, the user's and computer's names. Each answer comes from a replaceable
// service with fixed defaults, so tests see the same values everywhere.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

// ---------------------------------------------------------------------------
// System colours
// ---------------------------------------------------------------------------

enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4,
  COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23, COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
  COLOR_DESKTOP = COLOR_BACKGROUND, COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW,
  COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT, COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT, COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT
};
constexpr int SystemColorCount = 31;

// The colour scheme. The defaults are the classic grey scheme (button face
// RGB(212,208,200), highlight navy RGB(10,36,106), info tips RGB(255,255,225) ...).
class TSysColorService {
 public:
  virtual ~TSysColorService() = default;
  virtual COLORREF SysColor(int index) const;  // 0 for unknown indexes
  void SetSysColor(int index, COLORREF color);
  void ResetToClassic();
  TSysColorService();

 private:
  std::array<COLORREF, SystemColorCount> fColors{};
};
TSysColorService& SysColors();
void SetSysColorService(TSysColorService* service);  // nullptr: the built-in one

COLORREF GetSysColor(int index);
// A shared solid brush per system colour; never deleted (DeleteObject ignores it).
HBRUSH GetSysColorBrush(int index);

// ---------------------------------------------------------------------------
// System metrics, screens
// ---------------------------------------------------------------------------

enum : int {
  SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5,
  SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11,
  SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_MOUSEPRESENT = 19, SM_SWAPBUTTON = 23,
  SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33,
  SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXICONSPACING = 38,
  SM_CYICONSPACING = 39, SM_MENUDROPALIGNMENT = 40, SM_CMOUSEBUTTONS = 43, SM_CXEDGE = 45, SM_CYEDGE = 46,
  SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXSMSIZE = 52, SM_CYSMSIZE = 53,
  SM_CXMENUSIZE = 54, SM_CYMENUSIZE = 55, SM_CXMINIMIZED = 57, SM_CYMINIMIZED = 58, SM_CXMAXTRACK = 59,
  SM_CYMAXTRACK = 60, SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62, SM_NETWORK = 63, SM_CXDRAG = 68,
  SM_CYDRAG = 69, SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72, SM_MOUSEWHEELPRESENT = 75,
  SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77, SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79,
  SM_CMONITORS = 80, SM_CXFIXEDFRAME = SM_CXDLGFRAME, SM_CYFIXEDFRAME = SM_CYDLGFRAME,
  SM_CXSIZEFRAME = SM_CXFRAME, SM_CYSIZEFRAME = SM_CYFRAME
};

struct TMonitorInfo {
  TRect Bounds;    // the whole monitor
  TRect WorkArea;  // without task bars
  bool Primary = false;
};

// Metrics and screens. Defaults: one 1024x768 monitor at 96 DPI whose work
// area leaves 30 pixels at the bottom; classic metrics (scroll bars 16 wide and
// 16 high, thumbs 16, borders 1, edges 2, frames 4, captions 18, check box
// 13x13, drag threshold 4, cursors 32).
class TSystemMetricsService {
 public:
  virtual ~TSystemMetricsService() = default;
  virtual int Metric(int index) const;
  virtual std::vector<TMonitorInfo> Monitors() const;
  virtual int ScreenDPI() const { return 96; }
  void SetMetric(int index, int value);
  void SetMonitors(std::vector<TMonitorInfo> monitors);

 private:
  std::vector<std::pair<int, int>> fOverrides;
  std::vector<TMonitorInfo> fMonitors;
};
TSystemMetricsService& SystemMetrics();
void SetSystemMetricsService(TSystemMetricsService* service);  // nullptr: the built-in one
// A service answering the real screens' geometry through the window system.
std::unique_ptr<TSystemMetricsService> CreateScreenMetricsService();

int GetSystemMetrics(int index);
int ScreenDPI();
// The monitor nearest the point / with the largest overlap with the rectangle.
TMonitorInfo MonitorFromPoint(TPoint p);
TMonitorInfo MonitorFromRect(const TRect& r);
TRect GetDesktopWorkArea();  // of the primary monitor

// Where every drop-down goes: on a side of the rectangle it drops from, lined
// up with the anchor's start (left or top), centre or end along that side.
enum class TPopupSide { Below, Above, Right, Left };
enum class TPopupAlign { Start, Center, End };
struct TPopupPlacement {
  TRect Bounds;     // screen coordinates, the popup's size unchanged
  TPopupSide Side;  // where it went: the side asked for, or the opposite one
};
// Places a popup of the given size beside Anchor (screen coordinates) in the
// work area of the monitor nearest the point where it meets the anchor. A popup
// that passes the work area on its side goes to the opposite side when that
// has more room (a tie keeps it below or right). Along the anchor's edge it is
// kept inside the work area: moved back to end at the far edge, then to start
// at the near one, so a popup wider than the area starts at its left (top).
// Across the edge it is not moved further: a popup taller than both rooms
// leaves the work area on the side with more room.
TPopupPlacement CalcPopupPlacement(const TRect& Anchor, TSize Size, TPopupSide Side = TPopupSide::Below,
                                   TPopupAlign Align = TPopupAlign::Start);

// The fonts and sizes of the window frames (the classic scheme at 96 DPI:
// 8-point sans fonts, the caption font bold).
struct TNonClientMetrics {
  UINT cbSize = sizeof(TNonClientMetrics);
  int iBorderWidth = 1, iScrollWidth = 16, iScrollHeight = 16, iCaptionWidth = 18, iCaptionHeight = 18;
  TLogFont lfCaptionFont;
  int iSmCaptionWidth = 12, iSmCaptionHeight = 15;
  TLogFont lfSmCaptionFont;
  int iMenuWidth = 18, iMenuHeight = 18;
  TLogFont lfMenuFont, lfStatusFont, lfMessageFont;
};
TNonClientMetrics NonClientMetrics();

enum : UINT {
  SPI_GETWORKAREA = 0x30, SPI_GETNONCLIENTMETRICS = 0x29, SPI_SETNONCLIENTMETRICS = 0x2A,
  SPI_GETWHEELSCROLLLINES = 0x68, SPI_GETDRAGFULLWINDOWS = 0x26
};
// SPI_GETWORKAREA fills a TRect, SPI_GETNONCLIENTMETRICS a TNonClientMetrics,
// SPI_GETWHEELSCROLLLINES (3) a UINT, SPI_GETDRAGFULLWINDOWS (false) a BOOL.
// Setting is refused: the system's settings are not ours to change.
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);

// ---------------------------------------------------------------------------
// Beeps
// ---------------------------------------------------------------------------

enum : UINT {
  MB_OK = 0x0, MB_ICONHAND = 0x10, MB_ICONERROR = MB_ICONHAND, MB_ICONSTOP = MB_ICONHAND,
  MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = MB_ICONASTERISK, MB_SIMPLEBEEP = 0xFFFFFFFF
};

// Beeps go to a sink; the default one records them (and makes no sound).
class TBeepSink {
 public:
  virtual ~TBeepSink() = default;
  virtual void Beep(UINT kind) { fBeeps.push_back(kind); }
  const std::vector<UINT>& Beeps() const { return fBeeps; }
  void Clear() { fBeeps.clear(); }

 private:
  std::vector<UINT> fBeeps;
};
TBeepSink& BeepSink();
void SetBeepSink(TBeepSink* sink);  // nullptr: the built-in recorder
BOOL MessageBeep(UINT kind);
void Beep();

// ---------------------------------------------------------------------------
// Opening documents and URLs
// ---------------------------------------------------------------------------

// Opens one document or URL with the desktop's handler: the text is handed on
// whole as one argument, never through a shell or a command line. Only the
// schemes http, https, ftp, mailto and file are allowed; a plain absolute path
// counts as file. A file target must be a document on this machine: an
// existing folder or a file that is not a program (no execute permission, not
// of a program's or a launcher's type), so that opening never runs anything.
// Answers false for refused or failed targets.
class TShellOpener {
 public:
  virtual ~TShellOpener() = default;
  virtual bool Open(const String& target) = 0;
};
// Records the targets it was given (after the scheme check) and answers Result.
class TRecordingShellOpener final : public TShellOpener {
 public:
  bool Open(const String& target) override {
    fOpened.push_back(target);
    return Result;
  }
  const std::vector<String>& Opened() const { return fOpened; }
  bool Result = true;

 private:
  std::vector<String> fOpened;
};
// The default opener is a recorder until the application installs the desktop one.
std::unique_ptr<TShellOpener> CreateDesktopShellOpener();
TShellOpener& ShellOpener();
void SetShellOpener(TShellOpener* opener);  // nullptr: the built-in recorder
// The check ShellOpen makes before the opener sees a target.
bool IsAllowedShellTarget(const String& target);
bool ShellOpen(const String& target);

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

// Defaults "user" and "KORVADA"; the real answers come from CreateSystemNames.
class TSystemNames {
 public:
  virtual ~TSystemNames() = default;
  virtual String UserName() const { return "user"; }
  virtual String ComputerName() const { return "KORVADA"; }
};
std::unique_ptr<TSystemNames> CreateSystemNames();
TSystemNames& SystemNames();
void SetSystemNames(TSystemNames* names);  // nullptr: the fixed defaults
String GetUserName();
String GetComputerName();
