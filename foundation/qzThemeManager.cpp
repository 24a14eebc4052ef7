#include "foundation/qzThemeManager.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzThemeChangedNotificator)

namespace {

constexpr std::array<const char*, ThemeClassCount> kClassNames = {
    "Button", "Clock",    "ComboBox",   "Edit",   "ExplorerBar", "Header",   "ListView", "Menu",
    "Page",   "Progress", "Rebar",      "ScrollBar", "Spin",     "StartPanel", "Status", "Tab",
    "TaskBand", "TaskBar", "ToolBar",   "ToolTip", "TrackBar",   "TrayNotify", "TreeView", "Window"};

struct TqzThemeData {
  HTHEME Theme = nullptr;
  String ClassList;
};

std::array<TqzThemeData, ThemeClassCount> gThemes;
bool gThemesActive = false;

// The hidden window that hears of theme changes.
class TqzThemeChangedEventReceiver {
 public:
  TqzThemeChangedEventReceiver() {
    fWindow = AllocateHWnd(TWndMethod::Function([this](TMessage& m) { WndProc(m); }, this));
  }
  ~TqzThemeChangedEventReceiver() {
    gThemesActive = false;
    DeallocateHWnd(fWindow);
  }

 private:
  void WndProc(TMessage& Message);
  HWND fWindow = nullptr;
};

std::unique_ptr<TqzThemeChangedEventReceiver> gReceiver;
std::unique_ptr<std::vector<TqzThemeChangedNotificator*>> gSubscribers;

void TqzThemeChangedEventReceiver::WndProc(TMessage& Message) {
  if (Message.Msg != WM_THEMECHANGED) {
    Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    CloseAllThemes();
    gThemesActive = qzUxTheme::IsThemeActive();
    Message.Result = 0;
    if (gSubscribers) {
      // A handler may free its own notificator or others: walk a copy and skip
      // those that left meanwhile.
      const std::vector<TqzThemeChangedNotificator*> list = *gSubscribers;
      for (TqzThemeChangedNotificator* n : list) {
        if (!gSubscribers) break;
        bool present = false;
        for (auto* s : *gSubscribers) present = present || s == n;
        if (present && Assigned(n->OnThemeChanged())) n->OnThemeChanged()(n);
      }
    }
  } catch (...) {
    HandleDispatchException(std::current_exception());
  }
}

bool ValidClass(TqzThemeClass c) { return c >= 0 && c < ThemeClassCount; }

}  // namespace

String ThemeClassName(TqzThemeClass AClass) {
  return ValidClass(AClass) ? String(kClassNames[static_cast<size_t>(AClass)]) : String();
}

bool AreThemesActive() { return gThemesActive; }

String CachedThemeClassList(TqzThemeClass AThemeClass) {
  return ValidClass(AThemeClass) ? gThemes[static_cast<size_t>(AThemeClass)].ClassList : String();
}

bool IsThemingAvailable(TqzThemeClasses AThemeClasses) {
  if (!gThemesActive || !UxThemeLoaded()) return false;
  for (int i = 0; i < ThemeClassCount; ++i)
    if ((AThemeClasses & (TqzThemeClasses(1) << i)) != 0 && !GetOpenTheme(static_cast<TqzThemeClass>(i)))
      return false;
  return true;
}

HTHEME GetOpenTheme(TqzThemeClass AThemeClass, const String* AClassList) {
  if (!ValidClass(AThemeClass) || !IsThemingAvailable()) return nullptr;
  TqzThemeData& data = gThemes[static_cast<size_t>(AThemeClass)];
  if (data.Theme) {
    if (!AClassList || AnsiUpperCase(*AClassList) == AnsiUpperCase(data.ClassList)) return data.Theme;
    CloseThemeOfClass(AThemeClass);
  }
  String list;
  if (AClassList)
    list = *AClassList;
  else
    list = data.ClassList.empty() ? ThemeClassName(AThemeClass) : data.ClassList;
  data.Theme = qzUxTheme::OpenThemeData(nullptr, list);
  if (data.Theme)
    data.ClassList = list;
  else
    data.ClassList.clear();
  return data.Theme;
}

bool IsThemeClassAvailable(TqzThemeClass AThemeClass) {
  return gThemesActive && UxThemeLoaded() && GetOpenTheme(AThemeClass) != nullptr;
}

HRESULT CloseThemeOfClass(TqzThemeClass AThemeClass) {
  if (!IsThemingAvailable()) return 1;
  if (!ValidClass(AThemeClass)) return 0;
  TqzThemeData& data = gThemes[static_cast<size_t>(AThemeClass)];
  if (!data.Theme) return 0;
  const HRESULT result = qzUxTheme::CloseThemeData(data.Theme);
  data.Theme = nullptr;
  data.ClassList.clear();
  return result;
}

void CloseAllThemes() {
  for (TqzThemeData& data : gThemes)
    if (data.Theme) {
      qzUxTheme::CloseThemeData(data.Theme);
      data.Theme = nullptr;
    }
}

bool IsLunaOrRoyaleTheme() {
  if (!IsThemingAvailable()) return false;
  String file;
  if (FAILED(qzUxTheme::GetCurrentThemeName(file, nullptr, nullptr))) return false;
  const size_t slash = file.find_last_of("/\\");
  const String name = AnsiUpperCase(slash == String::npos ? file : file.substr(slash + 1));
  return name == "LUNA.MSSTYLES" || name == "ROYALE.MSSTYLES";
}

TqzThemeChangedNotificator::TqzThemeChangedNotificator() {
  if (UxThemeLoaded() && gSubscribers) gSubscribers->push_back(this);
}

TqzThemeChangedNotificator::~TqzThemeChangedNotificator() {
  if (UxThemeLoaded() && gSubscribers) std::erase(*gSubscribers, this);
}

void qzThemeManagerInitialization() {
  if (!UxThemeLoaded()) return;
  gThemesActive = qzUxTheme::IsThemeActive();
  gReceiver = std::make_unique<TqzThemeChangedEventReceiver>();
  gSubscribers = std::make_unique<std::vector<TqzThemeChangedNotificator*>>();
}

void qzThemeManagerFinalization() {
  if (UxThemeLoaded()) {
    gReceiver.reset();
    CloseAllThemes();
    gSubscribers.reset();
  }
  gThemesActive = false;
  for (TqzThemeData& data : gThemes) data = TqzThemeData();
}
