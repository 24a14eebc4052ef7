// The replaceable system services and their fixed defaults; the real answers
// (screens, desktop opener, names) come from Qt and POSIX here as well.
#include "platform/gui/SysServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/gui/GdiQt_p.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

TSysColorService::TSysColorService() { ResetToClassic(); }

void TSysColorService::ResetToClassic() {
  static constexpr COLORREF classic[SystemColorCount] = {
      RGB(212, 208, 200), RGB(58, 110, 165), RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),  RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
      RGB(212, 208, 200)};
  std::copy(std::begin(classic), std::end(classic), fColors.begin());
}

COLORREF TSysColorService::SysColor(int index) const {
  return index >= 0 && index < SystemColorCount ? fColors[index] : 0;
}

void TSysColorService::SetSysColor(int index, COLORREF color) {
  if (index >= 0 && index < SystemColorCount) fColors[index] = color & 0xFFFFFF;
}

static TSysColorService& ColorServiceSlotBuiltIn() {
  static TSysColorService builtIn;
  return builtIn;
}

static TSysColorService*& ColorServiceSlot() {
  static TSysColorService* current = &ColorServiceSlotBuiltIn();
  return current;
}

TSysColorService& SysColors() { return *ColorServiceSlot(); }

void SetSysColorService(TSysColorService* service) { ColorServiceSlot() = service ? service : &ColorServiceSlotBuiltIn(); }

COLORREF GetSysColor(int index) { return SysColors().SysColor(index); }

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= SystemColorCount) return nullptr;
  // One brush per index, re-made when the scheme changed its colour.
  static std::array<HBRUSH, SystemColorCount> brushes{};
  static std::array<COLORREF, SystemColorCount> made{};
  const COLORREF c = GetSysColor(index);
  if (!brushes[index] || made[index] != c) {
    static std::vector<HBRUSH>& retired = *new std::vector<HBRUSH>;  // may still be selected somewhere
    if (brushes[index]) retired.push_back(brushes[index]);
    brushes[index] = CreateSolidBrush(c);
    MarkStockObject(brushes[index]);
    made[index] = c;
  }
  return brushes[index];
}

// ---------------------------------------------------------------------------
// Metrics and screens
// ---------------------------------------------------------------------------

int TSystemMetricsService::Metric(int index) const {
  for (auto& [i, v] : fOverrides)
    if (i == index) return v;
  const auto mons = Monitors();
  const TMonitorInfo primary = mons.empty() ? TMonitorInfo{} : mons.front();
  TRect virt = primary.Bounds;
  for (auto& m : mons) UnionRect(virt, virt, m.Bounds);
  switch (index) {
    case SM_CXSCREEN: return primary.Bounds.Width();
    case SM_CYSCREEN: return primary.Bounds.Height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CYSMCAPTION: return 15;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXFULLSCREEN: return primary.WorkArea.Width();
    case SM_CYFULLSCREEN: return primary.WorkArea.Height() - 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMAXTRACK: return virt.Width() + 12;
    case SM_CYMAXTRACK: return virt.Height() + 12;
    case SM_CXMAXIMIZED: return primary.WorkArea.Width() + 8;
    case SM_CYMAXIMIZED: return primary.WorkArea.Height() + 8;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_NETWORK: return 1;
    case SM_XVIRTUALSCREEN: return virt.Left;
    case SM_YVIRTUALSCREEN: return virt.Top;
    case SM_CXVIRTUALSCREEN: return virt.Width();
    case SM_CYVIRTUALSCREEN: return virt.Height();
    case SM_CMONITORS: return int(mons.size());
  }
  return 0;
}

std::vector<TMonitorInfo> TSystemMetricsService::Monitors() const {
  if (!fMonitors.empty()) return fMonitors;
  return {TMonitorInfo{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}};
}

void TSystemMetricsService::SetMetric(int index, int value) {
  for (auto& [i, v] : fOverrides)
    if (i == index) {
      v = value;
      return;
    }
  fOverrides.emplace_back(index, value);
}

void TSystemMetricsService::SetMonitors(std::vector<TMonitorInfo> monitors) { fMonitors = std::move(monitors); }

namespace {
class TScreenMetrics final : public TSystemMetricsService {
 public:
  std::vector<TMonitorInfo> Monitors() const override {
    std::vector<TMonitorInfo> out;
    if (!qGuiApp) return TSystemMetricsService::Monitors();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry(), a = s->availableGeometry();
      TMonitorInfo m{TRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height()),
                     TRect(a.x(), a.y(), a.x() + a.width(), a.y() + a.height()), s == primary};
      if (m.Primary)
        out.insert(out.begin(), m);
      else
        out.push_back(m);
    }
    return out.empty() ? TSystemMetricsService::Monitors() : out;
  }
};
}  // namespace

std::unique_ptr<TSystemMetricsService> CreateScreenMetricsService() { return std::make_unique<TScreenMetrics>(); }

static TSystemMetricsService& MetricsSlotBuiltIn() {
  static TSystemMetricsService builtIn;
  return builtIn;
}

static TSystemMetricsService*& MetricsSlot() {
  static TSystemMetricsService* current = &MetricsSlotBuiltIn();
  return current;
}

TSystemMetricsService& SystemMetrics() { return *MetricsSlot(); }

void SetSystemMetricsService(TSystemMetricsService* service) { MetricsSlot() = service ? service : &MetricsSlotBuiltIn(); }

int GetSystemMetrics(int index) { return SystemMetrics().Metric(index); }
int ScreenDPI() { return SystemMetrics().ScreenDPI(); }

static Int64 DistanceSq(const TRect& r, TPoint p) {
  const Int64 dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
  const Int64 dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
  return dx * dx + dy * dy;
}

TMonitorInfo MonitorFromPoint(TPoint p) {
  const auto mons = SystemMetrics().Monitors();
  const TMonitorInfo* best = &mons.front();
  for (auto& m : mons)
    if (DistanceSq(m.Bounds, p) < DistanceSq(best->Bounds, p)) best = &m;
  return *best;
}

TPopupPlacement CalcPopupPlacement(const TRect& Anchor, TSize Size, TPopupSide Side, TPopupAlign Align) {
  const bool vertical = Side == TPopupSide::Below || Side == TPopupSide::Above;
  // Along the edge: the popup's start for the alignment, and the anchor point it meets.
  const Integer edgeStart = vertical ? Anchor.Left : Anchor.Top;
  const Integer edgeEnd = vertical ? Anchor.Right : Anchor.Bottom;
  const Integer length = vertical ? Size.cx : Size.cy;
  Integer start = edgeStart, meet = edgeStart;
  if (Align == TPopupAlign::Center) {
    start = (edgeStart + edgeEnd - length) / 2;
    meet = (edgeStart + edgeEnd) / 2;
  } else if (Align == TPopupAlign::End) {
    start = edgeEnd - length;
    meet = std::max(edgeStart, edgeEnd - 1);
  }
  const TPoint ref = vertical ? TPoint(meet, Side == TPopupSide::Below ? Anchor.Bottom : Anchor.Top)
                              : TPoint(Side == TPopupSide::Right ? Anchor.Right : Anchor.Left, meet);
  const TRect work = MonitorFromPoint(ref).WorkArea;

  // Across the edge: the rooms on both sides and the flip.
  const Integer depth = vertical ? Size.cy : Size.cx;
  const Integer roomAfter = vertical ? work.Bottom - Anchor.Bottom : work.Right - Anchor.Right;
  const Integer roomBefore = vertical ? Anchor.Top - work.Top : Anchor.Left - work.Left;
  bool after = Side == TPopupSide::Below || Side == TPopupSide::Right;
  if (after && depth > roomAfter && roomAfter < roomBefore) after = false;
  else if (!after && depth > roomBefore && roomBefore <= roomAfter) after = true;
  const Integer across = after ? (vertical ? Anchor.Bottom : Anchor.Right)
                               : (vertical ? Anchor.Top : Anchor.Left) - depth;

  const Integer areaStart = vertical ? work.Left : work.Top;
  const Integer areaEnd = vertical ? work.Right : work.Bottom;
  if (start + length > areaEnd) start = areaEnd - length;
  if (start < areaStart) start = areaStart;

  TPopupPlacement placement;
  placement.Bounds = vertical ? Bounds(start, across, Size.cx, Size.cy) : Bounds(across, start, Size.cx, Size.cy);
  placement.Side = vertical ? (after ? TPopupSide::Below : TPopupSide::Above)
                            : (after ? TPopupSide::Right : TPopupSide::Left);
  return placement;
}

TMonitorInfo MonitorFromRect(const TRect& r) {
  const auto mons = SystemMetrics().Monitors();
  const TMonitorInfo* best = nullptr;
  Int64 bestArea = 0;
  for (auto& m : mons) {
    TRect i;
    if (IntersectRect(i, m.Bounds, r) && Int64(i.Width()) * i.Height() > bestArea) {
      bestArea = Int64(i.Width()) * i.Height();
      best = &m;
    }
  }
  return best ? *best : MonitorFromPoint(CenterPoint(r));
}

TRect GetDesktopWorkArea() { return SystemMetrics().Monitors().front().WorkArea; }

TNonClientMetrics NonClientMetrics() {
  TNonClientMetrics m;
  TLogFont f;
  f.lfHeight = -11;
  f.lfFaceName = "Tahoma";
  m.lfSmCaptionFont = m.lfMenuFont = m.lfStatusFont = m.lfMessageFont = f;
  f.lfWeight = FW_BOLD;
  m.lfCaptionFont = f;
  m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  return m;
}

BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT) {
  if (!data) return false;
  switch (action) {
    case SPI_GETWORKAREA: *static_cast<TRect*>(data) = GetDesktopWorkArea(); return true;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<TNonClientMetrics*>(data);
      if (m->cbSize != sizeof(TNonClientMetrics)) return false;
      *m = NonClientMetrics();
      return true;
    }
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(data) = 3; return true;
    case SPI_GETDRAGFULLWINDOWS: *static_cast<BOOL*>(data) = false; return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Beeps
// ---------------------------------------------------------------------------

static TBeepSink& BeepSlotBuiltIn() {
  static TBeepSink builtIn;
  return builtIn;
}

static TBeepSink*& BeepSlot() {
  static TBeepSink* current = &BeepSlotBuiltIn();
  return current;
}

TBeepSink& BeepSink() { return *BeepSlot(); }

void SetBeepSink(TBeepSink* sink) { BeepSlot() = sink ? sink : &BeepSlotBuiltIn(); }

BOOL MessageBeep(UINT kind) {
  BeepSink().Beep(kind);
  return true;
}

void Beep() { MessageBeep(MB_OK); }

// ---------------------------------------------------------------------------
// Shell open
// ---------------------------------------------------------------------------

namespace {

// Types whose default handler runs them rather than showing them.
constexpr const char* kProgramTypes[] = {
    "application/x-executable",      "application/x-pie-executable", "application/x-sharedlib",
    "application/x-shellscript",     "application/x-desktop",        "application/x-ms-dos-executable",
    "application/x-msdownload",      "application/x-msi",            "application/vnd.microsoft.portable-executable",
    "application/x-java-archive",    "application/x-ms-shortcut",    "application/x-executable-script",
    "application/vnd.appimage",      "application/x-sh",             "application/x-csh",
};

// A folder, or a file that opening shows rather than runs.
bool IsDocumentPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.isAbsolute() || !info.exists()) return false;
  if (info.isDir()) return true;
  if (!info.isFile() || info.isExecutable()) return false;
  if (info.suffix().compare("desktop", Qt::CaseInsensitive) == 0) return false;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
  for (const char* program : kProgramTypes)
    if (type.inherits(QString::fromLatin1(program))) return false;
  return true;
}

}  // namespace

bool IsAllowedShellTarget(const String& target) {
  if (target.empty() || target.find_first_of("\r\n") != String::npos) return false;
  if (target.front() == '/') return IsDocumentPath(QString::fromStdString(target));
  const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "file") {
    const QString host = url.host().toLower();
    if (!host.isEmpty() && host != "localhost") return false;
    return IsDocumentPath(url.path());
  }
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
}

namespace {
class TDesktopShellOpener final : public TShellOpener {
 public:
  bool Open(const String& target) override {
    const QString t = QString::fromStdString(target);
    const QUrl url = target.front() == '/' ? QUrl::fromLocalFile(t) : QUrl(t, QUrl::StrictMode);
    return QDesktopServices::openUrl(url);
  }
};
}  // namespace

std::unique_ptr<TShellOpener> CreateDesktopShellOpener() { return std::make_unique<TDesktopShellOpener>(); }

static TRecordingShellOpener& OpenerSlotBuiltIn() {
  static TRecordingShellOpener builtIn;
  return builtIn;
}

static TShellOpener*& OpenerSlot() {
  static TShellOpener* current = &OpenerSlotBuiltIn();
  return current;
}

TShellOpener& ShellOpener() { return *OpenerSlot(); }

void SetShellOpener(TShellOpener* opener) { OpenerSlot() = opener ? opener : &OpenerSlotBuiltIn(); }

bool ShellOpen(const String& target) {
  if (!IsAllowedShellTarget(target)) return false;
  return ShellOpener().Open(target);
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

namespace {
class TRealSystemNames final : public TSystemNames {
 public:
  String UserName() const override {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return TSystemNames::UserName();
  }
  String ComputerName() const override {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) == 0 && buf[0]) {
      String name(buf);
      if (auto dot = name.find('.'); dot != String::npos) name.resize(dot);
      for (auto& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      return name;
    }
    return TSystemNames::ComputerName();
  }
};
}  // namespace

std::unique_ptr<TSystemNames> CreateSystemNames() { return std::make_unique<TRealSystemNames>(); }

static TSystemNames& NamesSlotBuiltIn() {
  static TSystemNames builtIn;
  return builtIn;
}

static TSystemNames*& NamesSlot() {
  static TSystemNames* current = &NamesSlotBuiltIn();
  return current;
}

TSystemNames& SystemNames() { return *NamesSlot(); }

void SetSystemNames(TSystemNames* names) { NamesSlot() = names ? names : &NamesSlotBuiltIn(); }

String GetUserName() { return SystemNames().UserName(); }
String GetComputerName() { return SystemNames().ComputerName(); }
