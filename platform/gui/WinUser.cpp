// The window manager over Qt widgets: window objects and their registry, the
// own message queue with timers and paint requests, focus, capture and
// activation, window scroll bars in the non-client area, and the boundary that
// turns Qt events (or test input) into messages with Win32 routing rules.
#include "platform/gui/WinUser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/WinUser_p.h"
#include "platform/gui/WinUserWindow_p.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/rtl/SysUtils.h"

using namespace winuser_detail;

namespace {

class TFrameWidget;
class TClientWidget;

std::unordered_map<HWND, std::unique_ptr<TWnd>> gWindows;
std::vector<HWND> gTopLevels;  // z-order, topmost first
std::vector<HWND> gHosted;     // the child windows with Qt widgets of their own
NativeUInt gNextHandle = 0x1000;
std::deque<TMsg> gQueue;
TMsg gCurrentMsg;

HWND gFocus = nullptr;
HWND gActive = nullptr;
HWND gCapture = nullptr;
HWND gMouseWnd = nullptr;
bool gAppActive = false;
TAppActiveService* gAppActiveService = nullptr;
TPoint gCursorPos;
HCURSOR gCursor = nullptr;
UINT gDoubleClickTime = 500;
std::array<Byte, 256> gKeyState{};  // bit 7 down, bit 0 toggled

struct TLastClick {
  HWND wnd = nullptr;
  TInputButton button = TInputButton::Left;
  UInt64 time = 0;
  TPoint pt;
  bool nonClient = false;
  bool valid = false;
} gLastClick;

}  // namespace

namespace winuser_detail {
TScrollTrack gScrollTrack;
TThumbRelease gThumbRelease;
}  // namespace winuser_detail

namespace {

// A held arrow or track area repeats as on the platform: first after 400 ms, then every 100 ms.
constexpr UINT kScrollFirstRepeat = 400, kScrollRepeat = 100;

struct TTimer {
  HWND wnd;
  NativeUInt id;
  UINT elapse;
  UInt64 due;
  TIMERPROC proc;
  UInt64 serial;
};
std::vector<TTimer> gTimers;
NativeUInt gNextTimerId = 1;
UInt64 gTimerSerial = 0;

struct THook {
  HHOOK handle;
  int id;
  HOOKPROC proc;
};
std::vector<THook> gHooks;  // most recently installed first
int gQtEventDepth = 0;
bool gBlockingWaitAllowed = true;  // > 0 while a Qt event of one of our widgets is delivered
std::function<void(std::exception_ptr)> gExceptionHandler;
std::function<void(TMsg&)> gMessageProcessor;

void ProcessQueued(TMsg& msg) {
  try {
    if (gMessageProcessor) {
      gMessageProcessor(msg);
    } else {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
  } catch (...) {
    HandleDispatchException(std::current_exception());
  }
}
NativeUInt gNextHook = 1;

// Sizes of the non-client parts come from the system metrics service.
int VBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int HBarHeight() { return GetSystemMetrics(SM_CYHSCROLL); }
int BarThickness(int bar) { return bar == SB_VERT ? VBarWidth() : HBarHeight(); }


UInt64 Ticks() { return Clock().TickCount64(); }

// Whether a top-level window takes the activation (Win32's rule, whatever Qt shows it as).
bool Activates(const TWnd* t) { return !(t->exStyle & WS_EX_NOACTIVATE) && t->kind != TTopLevelKind::Hint; }

bool OffscreenPlatform() {
  if (!QCoreApplication::instance()) return true;
  static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  return offscreen;
}

TPoint ClientOrigin(const TWnd* w);

TPoint WindowOrigin(const TWnd* w) {
  if (!w->child) return w->bounds.TopLeft();
  const TWnd* p = W(w->parent);
  TPoint base = p ? ClientOrigin(p) : TPoint();
  return base + w->bounds.TopLeft();
}

TPoint ClientOrigin(const TWnd* w) { return WindowOrigin(w) + w->client.TopLeft(); }

// A top-level window that the window manager gives no frame (a popup, a hint,
// a window without caption) shows its whole window rectangle, non-client area
// included, as a child window does; the others show their client area inside
// the manager's frame.
bool DrawsOwnFrame(const TWnd* w) {
  if (w->child) return false;
  switch (w->kind) {
    case TTopLevelKind::Popup:
    case TTopLevelKind::Hint: return true;
    case TTopLevelKind::Tool: return false;
    case TTopLevelKind::Normal: return !(w->style & WS_CAPTION);
  }
  return false;
}

bool VisibleChain(const TWnd* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->child) return true;
    w = W(w->parent);
  }
  return false;
}

LRESULT RunHooks(int id, int code, WPARAM wParam, LPARAM lParam) {
  for (size_t i = 0; i < gHooks.size(); ++i) {
    if (gHooks[i].id != id) continue;
    HOOKPROC proc = gHooks[i].proc;  // a hook may unhook itself
    return proc(code, wParam, lParam);
  }
  return 0;
}

bool HasHook(int id) {
  return std::any_of(gHooks.begin(), gHooks.end(), [id](const THook& h) { return h.id == id; });
}

// ---------------------------------------------------------------------------
// Qt widgets
// ---------------------------------------------------------------------------

struct TQtKey {
  int qt;
  Word vk;
};
constexpr TQtKey kQtKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},     {Qt::Key_Pause, VK_PAUSE},   {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE},   {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},      {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},      {Qt::Key_Select, VK_SELECT}, {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},      {Qt::Key_Menu, VK_APPS},     {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
};

Word QtKeyToVK(const QKeyEvent* e) {
  const int k = e->key();
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>(VK_NUMPAD0 + (k - Qt::Key_0));
    switch (k) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Slash: return VK_DIVIDE;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      default: break;
    }
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
  for (const auto& m : kQtKeys)
    if (m.qt == k) return m.vk;
  // Any other key that types a character ("(", "'", "]", "ü" of the layout):
  // the window system's own code for it is no virtual key (an X keysym is the
  // character's Latin-1 code, which would read as an arrow, Home or the menu
  // key, so "(" typed with Shift would select a line), so it comes as the key
  // of characters without a key of their own, and the character does the rest.
  if (k > 0 && k < Qt::Key_Escape) return VK_PACKET;
  return 0;
}

// The release of a modifier held while a dialog of Qt's own (a message box)
// opened goes to that dialog, never to us: the key would stay down and turn
// every later key into an Alt or Ctrl combination. Each other key brings
// Qt's word on which modifiers are held (AltGr is none of them).
void SyncModifierKeys(Qt::KeyboardModifiers Modifiers) {
  for (auto [vk, modifier] : {std::pair{VK_SHIFT, Qt::ShiftModifier}, std::pair{VK_CONTROL, Qt::ControlModifier},
                              std::pair{VK_MENU, Qt::AltModifier}})
    if ((GetKeyState(vk) < 0) != Modifiers.testFlag(modifier)) SetKeyState(vk, Modifiers.testFlag(modifier));
}

// Both widgets forward raw input to the boundary in screen coordinates of our
// own geometry (never Qt's, so the offscreen platform and tests agree).
class TWindowWidgetBase : public QWidget {
 public:
  TWindowWidgetBase(HWND wnd, QWidget* parent, bool isClient) : QWidget(parent), fWnd(wnd), fIsClient(isClient) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);  // whether a drop is taken is decided per drag (FileDropTargetAt)
  }
  HWND Wnd() const { return fWnd; }

 protected:
  TPoint ToScreen(const QPointF& local) const {
    const TWnd* w = W(fWnd);
    if (!w) return {};
    TPoint origin = (fIsClient || !w->child) ? ClientOrigin(w) : WindowOrigin(w);
    return origin + TPoint(static_cast<Integer>(local.x()), static_cast<Integer>(local.y()));
  }
  static TInputButton Button(Qt::MouseButton b) {
    return b == Qt::RightButton ? TInputButton::Right : b == Qt::MiddleButton ? TInputButton::Middle
                                                                                : TInputButton::Left;
  }
  bool event(QEvent* e) override {
    ++gQtEventDepth;
    bool r = true;
    try {
      r = HandleEvent(e);
    } catch (...) {
      HandleDispatchException(std::current_exception());
    }
    --gQtEventDepth;
    return r;
  }
  bool HandleEvent(QEvent* e) {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // Handled before QWidget::event so that Qt's own Tab chain never runs.
        auto* k = static_cast<QKeyEvent*>(e);
        Word vk = QtKeyToVK(k);
        if (vk && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) SyncModifierKeys(k->modifiers());
        if (vk) InputKey(vk, e->type() == QEvent::KeyPress, k->text().toStdString());
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        InputMouseButton(ToScreen(m->position()), Button(m->button()), true);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        InputMouseButton(ToScreen(m->position()), Button(m->button()), false);
        return true;
      }
      case QEvent::MouseMove:
        InputMouseMove(ToScreen(static_cast<QMouseEvent*>(e)->position()));
        return true;
      case QEvent::Wheel: {
        auto* m = static_cast<QWheelEvent*>(e);
        InputMouseWheel(ToScreen(m->position()), m->angleDelta().y());
        return true;
      }
      case QEvent::Close:
        if (!fIsClient) {
          e->ignore();
          PostMessage(fWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
          return true;
        }
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(e);
        if (FileDropTargetAt(ToScreen(d->position()), LocalFiles(d->mimeData()))) d->acceptProposedAction();
        else d->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (InputFileDrop(ToScreen(d->position()), LocalFiles(d->mimeData()))) d->acceptProposedAction();
        else d->ignore();
        return true;
      }
      case QEvent::InputMethod:
        InputText(static_cast<QInputMethodEvent*>(e)->commitString().toStdString());
        return true;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        return true;  // focus is ours; Qt's follows it
      case QEvent::WindowStateChange:
        // The user minimised or restored the window through the window system.
        if (!fIsClient && isWindow())
          if (TWnd* w = W(fWnd); w && !w->child) {
            if (windowState() & Qt::WindowMinimized) w->style |= WS_MINIMIZE;
            else w->style &= ~WS_MINIMIZE;
          }
        break;
      case QEvent::Leave:
        // The mouse left a top-level window of ours; Qt's screen coordinates are ours there.
        if (!fIsClient && isWindow()) {
          const QPoint p = QCursor::pos();
          gCursorPos = TPoint(p.x(), p.y());
          gMouseWnd = nullptr;
        }
        break;
      default:
        break;
    }
    return QWidget::event(e);
  }
  bool focusNextPrevChild(bool) override { return false; }
  // What a drag from the desktop carries: local files only, by absolute path.
  static std::vector<String> LocalFiles(const QMimeData* data) {
    std::vector<String> names;
    if (!data || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls())
      names.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : String());
    return names;
  }

 private:
  HWND fWnd;
  bool fIsClient;
};

class TFrameWidget final : public TWindowWidgetBase {
 public:
  TFrameWidget(HWND wnd, QWidget* parent) : TWindowWidgetBase(wnd, parent, false) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    TWnd* w = W(Wnd());
    if (!w || (!w->child && !DrawsOwnFrame(w))) return;
    QPainter p(this);
    PaintFrameFromBuffer(Wnd(), w->paint, p);
  }
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
};

class TClientWidget final : public TWindowWidgetBase {
 public:
  TClientWidget(HWND wnd, QWidget* parent) : TWindowWidgetBase(wnd, parent, true) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    TWnd* w = W(Wnd());
    if (!w) return;
    PaintClientFromBuffer(Wnd(), w->paint, e->region(), this);
  }
};

// The window manager changed a top-level window's geometry (a user resize).
void TopLevelGeometryFromQt(HWND wnd, const QRect& g) {
  TWnd* w = W(wnd);
  if (!w || w->child) return;
  if (DrawsOwnFrame(w)) {
    if (g.x() != w->bounds.Left || g.y() != w->bounds.Top || g.width() != w->bounds.Width() ||
        g.height() != w->bounds.Height())
      SetWindowPos(wnd, nullptr, g.x(), g.y(), g.width(), g.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  TPoint clientScreen = ClientOrigin(w);
  TSize clientSize(w->client.Width(), w->client.Height());
  if (g.x() == clientScreen.X && g.y() == clientScreen.Y && g.width() == clientSize.cx && g.height() == clientSize.cy)
    return;
  const int dl = w->client.Left, dt = w->client.Top;
  const int dr = w->bounds.Width() - w->client.Right, db = w->bounds.Height() - w->client.Bottom;
  SetWindowPos(wnd, nullptr, g.x() - dl, g.y() - dt, g.width() + dl + dr, g.height() + dt + db,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFrameWidget::resizeEvent(QResizeEvent* e) {
  if (isWindow() && isVisible()) TopLevelGeometryFromQt(Wnd(), geometry());
  QWidget::resizeEvent(e);
}
void TFrameWidget::moveEvent(QMoveEvent* e) {
  if (isWindow() && isVisible()) TopLevelGeometryFromQt(Wnd(), geometry());
  QWidget::moveEvent(e);
}

// Wakes our queue from Qt's event loop when a message is posted while a loop of
// Qt's own (a native dialog, say) runs instead of ours.
class TQueuePump final : public QObject {
 public:
  // The application object hears of a changed system locale.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::LocaleChange && o == QCoreApplication::instance()) InputLocaleChange();
    return false;
  }
  bool event(QEvent* e) override {
    if (e->type() != kPumpEvent) return QObject::event(e);
    fScheduled = false;
    // Everything in queue order up to a WM_QUIT, which stays for the loop it belongs to.
    TMsg msg;
    while (PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT &&
           PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
      ProcessQueued(msg);
    return true;
  }
  void Schedule() {
    if (fScheduled || !QCoreApplication::instance()) return;
    fScheduled = true;
    QCoreApplication::postEvent(this, new QEvent(kPumpEvent), Qt::LowEventPriority);
  }
  static constexpr QEvent::Type kPumpEvent = static_cast<QEvent::Type>(QEvent::User + 0x4B);

 private:
  bool fScheduled = false;
};

TQueuePump* Pump() {
  // Made once the Qt application object exists (messages may be posted before it).
  static TQueuePump* pump = nullptr;
  if (pump || !QCoreApplication::instance()) return pump;
  pump = new TQueuePump();
  QCoreApplication::instance()->installEventFilter(pump);
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); gui && !OffscreenPlatform())
    QObject::connect(gui, &QGuiApplication::applicationStateChanged, pump,
                     [](Qt::ApplicationState st) { SetAppActive(st == Qt::ApplicationActive); });
  return pump;
}

// The size limits of a framed top-level window for the window manager: its
// frame widget stands for the client area, so the non-client parts come off.
// The limits always hold the client sizes from Least to Most, so that Qt never
// resizes the window on its own (code may size a window outside its limits).
// A frame without a sizing border holds no other size: the user cannot drag it.
void ApplySizeLimits(TWnd* w, TSize Least, TSize Most) {
  if (!(w->style & WS_THICKFRAME)) {
    w->frame->setMinimumSize(std::max(1, Least.cx), std::max(1, Least.cy));
    w->frame->setMaximumSize(std::max(1, Most.cx), std::max(1, Most.cy));
    return;
  }
  const int dx = w->bounds.Width() - w->client.Width(), dy = w->bounds.Height() - w->client.Height();
  auto limit = [](int track, int inset, int none) { return track > 0 ? std::max(0, track - inset) : none; };
  const int minW = limit(w->minTrack.X, dx, 0), minH = limit(w->minTrack.Y, dy, 0);
  const int maxW = std::max(minW, limit(w->maxTrack.X, dx, QWIDGETSIZE_MAX));
  const int maxH = std::max(minH, limit(w->maxTrack.Y, dy, QWIDGETSIZE_MAX));
  w->frame->setMinimumSize(std::min(minW, std::max(1, Least.cx)), std::min(minH, std::max(1, Least.cy)));
  w->frame->setMaximumSize(std::max(maxW, Most.cx), std::max(maxH, Most.cy));
}

TWnd* RootOf(TWnd* w);
bool ShownInRoot(const TWnd* w);
void PlaceHostedWidgets(TWnd* root);
void MakeWidgets(TWnd* w);

void ClearSizeLimits(QWidget* frame) {
  if (frame->minimumSize() != QSize(0, 0) || frame->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

// Keeps the widgets in line with our geometry.
void SyncWidgets(TWnd* w) {
  if (!w->drawn) return;
  if (w->child) {
    // Its widgets, if it has any, hang on its top-level window's client widget (PlaceHostedWidgets).
  } else if (!w->frame) {
    return;
  } else if (DrawsOwnFrame(w)) {
    // A window that draws its own frame has no limits for the window manager (it may have had some framed).
    ClearSizeLimits(w->frame);
    w->frame->setGeometry(w->bounds.Left, w->bounds.Top, std::max(1, w->bounds.Width()), std::max(1, w->bounds.Height()));
    if (w->clientWidget)
      w->clientWidget->setGeometry(w->client.Left, w->client.Top, std::max(0, w->client.Width()),
                                   std::max(0, w->client.Height()));
  } else {
    TPoint c = ClientOrigin(w);
    // While the frame goes from its old size to the new one, the limits hold both.
    const QSize old = w->frame->size();
    const TSize size(w->client.Width(), w->client.Height());
    ApplySizeLimits(w, TSize(std::min(old.width(), size.cx), std::min(old.height(), size.cy)),
                    TSize(std::max(old.width(), size.cx), std::max(old.height(), size.cy)));
    w->frame->setGeometry(c.X, c.Y, std::max(1, size.cx), std::max(1, size.cy));
    ApplySizeLimits(w, size, size);
    if (w->clientWidget)
      w->clientWidget->setGeometry(0, 0, std::max(0, w->client.Width()), std::max(0, w->client.Height()));
  }
  // A child window draws on its top-level window's buffer and has none of its own.
  if (w->child) ResizeBuffers(w->paint, TSize(), TSize());
  else ResizeBuffers(w->paint, TSize(w->bounds.Width(), w->bounds.Height()), TSize(w->client.Width(), w->client.Height()));
  RefreshWindowDCs();
  PlaceHostedWidgets(RootOf(w));
}

// Z-order of top-level windows: topmost ones first, then the others, most recently raised first.
void RaiseTopLevel(TWnd* w) {
  if (w->child) return;
  std::erase(gTopLevels, w->handle);
  auto pos = gTopLevels.begin();
  if (!w->topMost)
    while (pos != gTopLevels.end() && W(*pos) && W(*pos)->topMost) ++pos;
  gTopLevels.insert(pos, w->handle);
}

// What a framed window's title bar offers, as the platform gives it by the
// window's styles: the window menu and the close button with WS_SYSMENU, the
// minimise and maximise buttons only beside them, the help button only where
// neither of those stands. The window manager is told exactly these.
Qt::WindowFlags FrameButtonHints(const TWnd* w) {
  Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (!(w->style & WS_SYSMENU)) return f;
  f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (w->style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
  if (w->style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
  if ((w->exStyle & WS_EX_CONTEXTHELP) && !(w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
    f |= Qt::WindowContextHelpButtonHint;
  return f;
}

void ApplyTopLevelFlags(TWnd* w) {
  if (!w->frame || w->child) return;
  Qt::WindowFlags f;
  switch (w->kind) {
    case TTopLevelKind::Popup:
      f = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
      break;
    case TTopLevelKind::Hint:
      f = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput;
      break;
    case TTopLevelKind::Tool:
      f = Qt::Tool | FrameButtonHints(w);
      break;
    case TTopLevelKind::Normal:
      if (!(w->style & WS_CAPTION)) f = Qt::Window | Qt::FramelessWindowHint;
      else f = ((w->exStyle & WS_EX_DLGMODALFRAME) ? Qt::Dialog : Qt::Window) | FrameButtonHints(w);
      break;
  }
  if (w->topMost || w->kind == TTopLevelKind::Hint) f |= Qt::WindowStaysOnTopHint;
  RaiseTopLevel(w);
  const bool wasVisible = w->frame->isVisible();
  w->frame->setWindowFlags(f);
  w->frame->setAttribute(Qt::WA_ShowWithoutActivating,
                         w->kind == TTopLevelKind::Popup || w->kind == TTopLevelKind::Hint ||
                             (w->exStyle & WS_EX_NOACTIVATE));
  SyncWidgets(w);
  if (wasVisible) w->frame->show();
}

// With a position record the window is being moved, sized or re-framed, and the
// handlers see calcValidRects as on the platform: the new window rectangle, the
// old one and the old client rectangle, all in parent coordinates.
void RecalcClient(TWnd* w, const TRect* oldBounds = nullptr, const TRect* oldClient = nullptr,
                  TWindowPos* pos = nullptr) {
  TNCCalcSizeParams params;
  params.rgrc[0] = w->bounds;
  if (pos && oldBounds && oldClient) {
    params.rgrc[1] = *oldBounds;
    params.rgrc[2] = *oldClient;
    OffsetRect(params.rgrc[2], oldBounds->Left, oldBounds->Top);
    params.lppos = pos;
  }
  SendMessage(w->handle, WM_NCCALCSIZE, params.lppos != nullptr, reinterpret_cast<LPARAM>(&params));
  if (!W(w->handle)) return;
  TRect c = params.rgrc[0];
  if (c.Right < c.Left) c.Right = c.Left;
  if (c.Bottom < c.Top) c.Bottom = c.Top;
  w->client = TRect(c.Left - w->bounds.Left, c.Top - w->bounds.Top, c.Right - w->bounds.Left,
                    c.Bottom - w->bounds.Top);
  SyncWidgets(w);
}

void DropQueued(HWND h) {
  gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(), [h](const TMsg& m) { return m.hwnd == h; }),
               gQueue.end());
}

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool MatchesWindow(HWND filter, HWND target) {
  if (!filter) return true;
  return target == filter || IsChild(filter, target);
}

// Finds the timer due first for the filter; nullptr when none is due.
TTimer* DueTimer(HWND filter) {
  const UInt64 now = Ticks();
  TTimer* best = nullptr;
  for (auto& t : gTimers) {
    if (t.due > now) continue;
    if (filter && !MatchesWindow(filter, t.wnd)) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.serial < best->serial)) best = &t;
  }
  return best;
}

// ---------------------------------------------------------------------------
// Non-client geometry
// ---------------------------------------------------------------------------

int BorderInset(const TWnd* w) {
  int inset = 0;
  if (w->style & WS_THICKFRAME) inset += GetSystemMetrics(SM_CXFRAME);
  else if ((w->style & WS_DLGFRAME) || (!w->child && (w->exStyle & WS_EX_DLGMODALFRAME)))
    inset += GetSystemMetrics(SM_CXDLGFRAME);
  else if (w->style & WS_BORDER) inset += GetSystemMetrics(SM_CXBORDER);
  if (w->exStyle & WS_EX_CLIENTEDGE) inset += GetSystemMetrics(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) inset += GetSystemMetrics(SM_CXBORDER);
  return inset;
}

int CaptionHeight(const TWnd* w) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// The rectangle of the client area plus visible bars, in window coordinates.
TRect InnerRect(const TWnd* w) {
  const int b = BorderInset(w);
  return TRect(b, b + CaptionHeight(w), w->bounds.Width() - b, w->bounds.Height() - b);
}

}  // namespace

namespace winuser_detail {

// The bars lie beside the client area as the frame handler left it, so a window
// that draws a frame of its own (a popup with a shadow, say) keeps its frame outside them.
TRect BarRect(const TWnd* w, int bar) {
  const TScrollBarState& s = w->bars[bar];
  if (!s.shown) return {};
  const TRect& c = w->client;
  if (bar == SB_VERT) return TRect(c.Right, c.Top, c.Right + VBarWidth(), c.Bottom);
  return TRect(c.Left, c.Bottom, c.Right, c.Bottom + HBarHeight());
}

TRect SizeBoxRect(const TWnd* w) {
  const TRect& c = w->client;
  return TRect(c.Right, c.Bottom, c.Right + VBarWidth(), c.Bottom + HBarHeight());
}


TThumb ThumbOf(const TWnd* w, int bar) {
  TRect r = BarRect(w, bar);
  const int len = bar == SB_VERT ? r.Height() : r.Width();
  const int arrow = bar == SB_VERT ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
  TThumb t{arrow, std::max(0, len - 2 * arrow), arrow, 0};
  const TScrollInfo& si = w->bars[bar].info;
  const int range = ScrollRange(si);
  if (range <= 0 || t.trackLen <= 0) return t;
  t.thumbLen = si.nPage ? std::max(8, static_cast<int>(static_cast<Int64>(t.trackLen) * si.nPage / range))
                        : std::min(BarThickness(bar), t.trackLen);
  t.thumbLen = std::min(t.thumbLen, t.trackLen);
  const int span = MaxScrollPos(si) - si.nMin;
  const int room = t.trackLen - t.thumbLen;
  t.thumbStart = arrow + (span > 0 ? static_cast<int>(static_cast<Int64>(si.nPos - si.nMin) * room / span) : 0);
  return t;
}

}  // namespace winuser_detail

namespace {

int HitScrollPart(const TWnd* w, int bar, TPoint windowPt, int& offsetInThumb) {
  TRect r = BarRect(w, bar);
  const int along = bar == SB_VERT ? windowPt.Y - r.Top : windowPt.X - r.Left;
  const int len = bar == SB_VERT ? r.Height() : r.Width();
  TThumb t = ThumbOf(w, bar);
  offsetInThumb = along - t.thumbStart;
  if (along < t.trackStart) return SB_LINEUP;
  if (along >= len - t.trackStart) return SB_LINEDOWN;
  if (along < t.thumbStart) return SB_PAGEUP;
  if (along >= t.thumbStart + t.thumbLen) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

void SendScroll(HWND wnd, int bar, Word code, int pos) {
  SendMessage(wnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<Word>(pos)), 0);
}

void ResetScrollTrack() {
  if (gScrollTrack.repeatTimer) KillTimer(nullptr, gScrollTrack.repeatTimer);
  gScrollTrack = TScrollTrack{};
}

void InvalidateBars(TWnd* w) {
  w->paint.frameDirty = true;
  UpdateWidgetOf(w->handle, nullptr, true);
}

// Whether the cursor is over the part that was pressed; the part moves with
// the thumb, so a page area held long enough stops under the thumb.
bool CursorOverPressedPart(TWnd* w) {
  TPoint wp = gCursorPos - WindowOrigin(w);
  if (!BarRect(w, gScrollTrack.bar).Contains(wp)) return false;
  int offset = 0;
  return HitScrollPart(w, gScrollTrack.bar, wp, offset) == gScrollTrack.code;
}

void ScrollRepeatTick(HWND, UINT, NativeUInt, DWORD) {
  KillTimer(nullptr, gScrollTrack.repeatTimer);
  gScrollTrack.repeatTimer = 0;
  TWnd* w = W(gScrollTrack.wnd);
  if (!w || gScrollTrack.thumb || GetCapture() != w->handle) return;
  const HWND wnd = w->handle;
  if (CursorOverPressedPart(w)) SendScroll(wnd, gScrollTrack.bar, gScrollTrack.code, 0);
  if (gScrollTrack.wnd == wnd && W(wnd)) gScrollTrack.repeatTimer = SetTimer(nullptr, 0, kScrollRepeat, ScrollRepeatTick);
}

void BeginScrollTracking(TWnd* w, int bar, TPoint screenPt) {
  TScrollBarState& s = w->bars[bar];
  if (s.arrows == ESB_DISABLE_BOTH) return;
  TPoint wp = screenPt - WindowOrigin(w);
  int offset = 0;
  int part = HitScrollPart(w, bar, wp, offset);
  if ((part == SB_LINEUP && (s.arrows & ESB_DISABLE_UP)) || (part == SB_LINEDOWN && (s.arrows & ESB_DISABLE_DOWN)))
    return;
  ResetScrollTrack();
  gScrollTrack = TScrollTrack{w->handle, bar, static_cast<Word>(part), part == SB_THUMBTRACK, offset, s.info.nPos};
  SetCapture(w->handle);
  if (part == SB_THUMBTRACK) return;
  const HWND wnd = w->handle;
  if (part == SB_LINEUP || part == SB_LINEDOWN) InvalidateBars(w);
  SendScroll(wnd, bar, static_cast<Word>(part), 0);
  if (gScrollTrack.wnd == wnd && W(wnd))
    gScrollTrack.repeatTimer = SetTimer(nullptr, 0, kScrollFirstRepeat, ScrollRepeatTick);
}

void TrackScrollMove(TPoint screenPt) {
  TWnd* w = W(gScrollTrack.wnd);
  if (!w) return;
  if (!gScrollTrack.thumb) {
    const bool over = CursorOverPressedPart(w);
    if (over != gScrollTrack.over && (gScrollTrack.code == SB_LINEUP || gScrollTrack.code == SB_LINEDOWN)) {
      gScrollTrack.over = over;
      InvalidateBars(w);
    }
    return;
  }
  TPoint wp = screenPt - WindowOrigin(w);
  TRect r = BarRect(w, gScrollTrack.bar);
  TThumb t = ThumbOf(w, gScrollTrack.bar);
  const int along = (gScrollTrack.bar == SB_VERT ? wp.Y - r.Top : wp.X - r.Left) - gScrollTrack.grabOffset;
  const TScrollInfo& si = w->bars[gScrollTrack.bar].info;
  const int room = t.trackLen - t.thumbLen;
  const int span = MaxScrollPos(si) - si.nMin;
  int pos = si.nMin + (room > 0 ? static_cast<int>(static_cast<Int64>(along - t.trackStart) * span / room) : 0);
  pos = std::clamp(pos, si.nMin, MaxScrollPos(si));
  gScrollTrack.pos = pos;
  w->bars[gScrollTrack.bar].info.nTrackPos = pos;
  SendScroll(w->handle, gScrollTrack.bar, SB_THUMBTRACK, pos);
}

void EndScrollTracking() {
  TScrollTrack t = gScrollTrack;
  ResetScrollTrack();
  if (GetCapture() == t.wnd) ReleaseCapture();
  if (!W(t.wnd)) return;
  if (t.code == SB_LINEUP || t.code == SB_LINEDOWN) InvalidateBars(W(t.wnd));
  if (t.thumb) {
    gThumbRelease = TThumbRelease{t.wnd, t.bar, t.pos};
    SendScroll(t.wnd, t.bar, SB_THUMBPOSITION, t.pos);
    gThumbRelease = TThumbRelease{};
  }
  if (W(t.wnd)) SendScroll(t.wnd, t.bar, SB_ENDSCROLL, 0);
}

LRESULT NCHitTest(TWnd* w, TPoint screenPt) {
  TPoint p = screenPt - WindowOrigin(w);
  if (!TRect(0, 0, w->bounds.Width(), w->bounds.Height()).Contains(p)) return HTNOWHERE;
  if (w->client.Contains(p)) return HTCLIENT;
  for (int bar : {SB_VERT, SB_HORZ})
    if (BarRect(w, bar).Contains(p)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  if (w->bars[0].shown && w->bars[1].shown && SizeBoxRect(w).Contains(p)) return HTGROWBOX;
  if (w->style & WS_THICKFRAME) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const bool l = p.X < f, r = p.X >= w->bounds.Width() - f, t = p.Y < f, b = p.Y >= w->bounds.Height() - f;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  if (CaptionHeight(w) && p.Y < InnerRect(w).Top) return HTCAPTION;
  return HTBORDER;
}

// ---------------------------------------------------------------------------
// Input routing
// ---------------------------------------------------------------------------

WPARAM MouseKeys() {
  WPARAM k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  return k;
}

void Enqueue(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, char32_t chr = 0) {
  TMsg m{wnd, msg, wParam, lParam, GetTickCount(), gCursorPos, chr};
  gQueue.push_back(m);
  if (TQueuePump* p = Pump()) p->Schedule();
}

// The deepest visible, enabled window under the point whose hit test is not
// HTTRANSPARENT, with that hit code.
HWND ChildUnder(HWND parent, TPoint screenPt, const std::vector<HWND>& skip);

HWND HitWindow(TPoint screenPt, LRESULT& hit) {
  std::vector<HWND> skip;
  for (int guard = 0; guard < 64; ++guard) {
    HWND cand = nullptr;
    for (HWND top : gTopLevels) {
      TWnd* t = W(top);
      if (!t || t->messageOnly || !(t->style & WS_VISIBLE) || t->kind == TTopLevelKind::Hint) continue;
      TRect r;
      GetWindowRect(top, r);
      if (!r.Contains(screenPt)) continue;
      // A shaped window (a popup with a shadow, say) lets the pointer through outside its region.
      if (t->region && !RegionContains(t->region, screenPt - r.TopLeft())) continue;
      if (std::find(skip.begin(), skip.end(), top) != skip.end()) continue;
      cand = ChildUnder(top, screenPt, skip);
      if (cand) break;
    }
    if (!cand) return nullptr;
    hit = SendMessage(cand, WM_NCHITTEST, 0, PointToLParam(screenPt));
    if (hit != HTTRANSPARENT) return cand;
    skip.push_back(cand);
  }
  return nullptr;
}

HWND ChildUnder(HWND parent, TPoint screenPt, const std::vector<HWND>& skip) {
  TWnd* p = W(parent);
  if (!p || !(p->style & WS_VISIBLE) || (p->style & WS_DISABLED)) return nullptr;
  if (std::find(skip.begin(), skip.end(), parent) != skip.end()) return nullptr;
  TPoint cp = screenPt - ClientOrigin(p);
  if (TRect(0, 0, p->client.Width(), p->client.Height()).Contains(cp)) {
    for (HWND c : p->children) {
      TWnd* cw = W(c);
      if (!cw || !(cw->style & WS_VISIBLE) || !cw->bounds.Contains(cp)) continue;
      if (cw->region) {
        TPoint wp = cp - cw->bounds.TopLeft();
        if (!RegionContains(cw->region, wp)) continue;
      }
      if (HWND deeper = ChildUnder(c, screenPt, skip)) return deeper;
    }
  }
  return parent;
}

UINT ButtonMsg(TInputButton b, int kind, bool nonClient) {
  // kind: 0 down, 1 up, 2 double click
  UINT base = b == TInputButton::Left ? WM_LBUTTONDOWN : b == TInputButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (nonClient) base = base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
  return base + static_cast<UINT>(kind);
}

int ButtonVK(TInputButton b) {
  return b == TInputButton::Left ? VK_LBUTTON : b == TInputButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

bool MouseHookSwallows(UINT msg, HWND wnd, TPoint pt, LRESULT hit) {
  if (!HasHook(WH_MOUSE)) return false;
  TMouseHookStruct mh{pt, wnd, static_cast<UINT>(hit)};
  return RunHooks(WH_MOUSE, HC_ACTION, msg, reinterpret_cast<LPARAM>(&mh)) != 0;
}

void RouteMouse(TPoint screenPt, bool isMove, TInputButton button, int kind) {
  HWND target;
  LRESULT hit = HTCLIENT;
  if (gCapture && W(gCapture)) {
    target = gCapture;
  } else {
    target = HitWindow(screenPt, hit);
    if (!target) return;
  }
  TWnd* w = W(target);
  if (!w) return;
  const bool nonClient = hit != HTCLIENT;
  UINT msg;
  if (isMove) {
    msg = nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE;
  } else {
    int k = kind;
    if (kind == 0) {
      const UInt64 now = Ticks();
      const bool wantsDbl = nonClient || (w->classStyle & CS_DBLCLKS);
      if (gLastClick.valid && gLastClick.wnd == target && gLastClick.button == button &&
          gLastClick.nonClient == nonClient && now - gLastClick.time <= gDoubleClickTime &&
          std::abs(screenPt.X - gLastClick.pt.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(screenPt.Y - gLastClick.pt.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 && wantsDbl) {
        k = 2;
        gLastClick.valid = false;
      } else {
        gLastClick = TLastClick{target, button, now, screenPt, nonClient, true};
      }
    }
    msg = ButtonMsg(button, k, nonClient);
  }
  if (MouseHookSwallows(msg, target, screenPt, hit)) return;
  if (!gCapture && (isMove || kind == 0)) {
    const UINT mouseMsg = msg;
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<Word>(hit), mouseMsg));
    if (!W(target)) return;
  }
  if (!isMove && kind == 0) {
    HWND top = GetTopLevel(target);
    TWnd* t = W(top);
    if (t && top != gActive && Activates(t)) {
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                               MAKELPARAM(static_cast<Word>(hit), msg));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) SetActiveWindow(top);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      if (!W(target)) return;
    }
  }
  if (nonClient) {
    Enqueue(target, msg, static_cast<WPARAM>(hit), PointToLParam(screenPt));
  } else {
    TPoint cp = screenPt - ClientOrigin(w);
    Enqueue(target, msg, MouseKeys(), PointToLParam(cp));
  }
  if (isMove) gMouseWnd = target;
}

// ---------------------------------------------------------------------------
// Text of the keyboard
// ---------------------------------------------------------------------------

char32_t FirstCodePoint(const String& s) {
  if (s.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && n >= 2) return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
  if ((p[0] & 0xF0) == 0xE0 && n >= 3) return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
  if ((p[0] & 0xF8) == 0xF0 && n >= 4)
    return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  return 0;
}

// The character of a key without text from Qt (tests): US-style layout for
// letters, digits and the control keys.
char32_t CharOfKey(Word vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool caps = GetKeyState(VK_CAPITAL) & 1;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    return (shift != caps) ? vk : vk + 32;
  }
  // Ctrl+Backspace has a character of its own: the edits delete a word on it.
  if (ctrl) return vk == VK_BACK ? 0x7F : 0;
  if (vk >= '0' && vk <= '9' && !shift) return vk;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

}  // namespace

namespace winuser_detail {

TWnd* W(HWND h) {
  if (!h) return nullptr;
  auto it = gWindows.find(h);
  return it == gWindows.end() ? nullptr : it->second.get();
}

int ScrollRange(const TScrollInfo& si) { return si.nMax - si.nMin + 1; }

int MaxScrollPos(const TScrollInfo& si) {
  int page = static_cast<int>(si.nPage);
  return page > 0 ? std::max(si.nMin, si.nMax - page + 1) : si.nMax;
}

}  // namespace winuser_detail

// ---------------------------------------------------------------------------
// Internal accessors
// ---------------------------------------------------------------------------

QWidget* WindowFrameWidget(HWND wnd) {
  TWnd* w = W(wnd);
  if (w) MakeWidgets(w);
  return w ? w->frame.data() : nullptr;
}
QWidget* WindowClientWidget(HWND wnd) {
  TWnd* w = W(wnd);
  if (w) MakeWidgets(w);
  return w ? w->clientWidget.data() : nullptr;
}
bool WindowHasWidgets(HWND wnd) {
  TWnd* w = W(wnd);
  return w && w->frame;
}
HWND WidgetWindow(const QWidget* widget) {
  for (const QWidget* q = widget; q; q = q->parentWidget())
    if (auto* b = dynamic_cast<const TWindowWidgetBase*>(q)) return b->Wnd();
  return nullptr;
}

void SetTopLevelKind(HWND wnd, TTopLevelKind kind) {
  TWnd* w = W(wnd);
  if (!w || w->child || w->kind == kind) return;
  w->kind = kind;
  ApplyTopLevelFlags(w);
}

void SetWindowTopMost(HWND wnd, bool topMost) {
  TWnd* w = W(wnd);
  if (!w || w->child || w->topMost == topMost) return;
  w->topMost = topMost;
  if (topMost) w->exStyle |= WS_EX_TOPMOST;
  else w->exStyle &= ~WS_EX_TOPMOST;
  ApplyTopLevelFlags(w);
}

TWindowFrameDecoration GetWindowFrameDecoration(HWND wnd) {
  TWindowFrameDecoration d;
  TWnd* w = W(wnd);
  if (!w || w->child || !w->frame || DrawsOwnFrame(w)) return d;
  const Qt::WindowFlags f = w->frame->windowFlags();
  d.Framed = !(f & Qt::FramelessWindowHint);
  d.Dialog = (f & Qt::WindowType_Mask) == Qt::Dialog;
  d.Tool = (f & Qt::WindowType_Mask) == Qt::Tool;
  d.Sizeable = w->frame->minimumSize() != w->frame->maximumSize();
  d.SystemMenu = f.testFlag(Qt::WindowSystemMenuHint);
  d.CloseButton = f.testFlag(Qt::WindowCloseButtonHint);
  d.MinimizeButton = f.testFlag(Qt::WindowMinimizeButtonHint);
  d.MaximizeButton = f.testFlag(Qt::WindowMaximizeButtonHint);
  d.HelpButton = f.testFlag(Qt::WindowContextHelpButtonHint);
  return d;
}

void SetWindowOpacity(HWND wnd, double opacity) {
  if (QWidget* f = WindowFrameWidget(wnd)) f->setWindowOpacity(opacity);
}

void SetWindowMouseTransparent(HWND wnd, bool transparent) {
  TWnd* w = W(wnd);
  if (!w) return;
  if (transparent) w->exStyle |= WS_EX_TRANSPARENT;
  else w->exStyle &= ~WS_EX_TRANSPARENT;
  if (w->frame) w->frame->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

TWindowPaintState* WindowPaintState(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? &w->paint : nullptr;
}

TPoint WindowScreenOrigin(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? WindowOrigin(w) : TPoint();
}

TRect WindowClientInWindow(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->client : TRect();
}

HRGN WindowRegion(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->region : nullptr;
}

namespace {

TWnd* RootOf(TWnd* w) {
  while (w && w->child) w = W(w->parent);
  return w;
}

// A sizing code a window answers for a point of its client area (a size grip
// drawn there) sizes its top-level window from that edge, through the window
// manager and within the limits the window gave it: the top-level window whose
// frame the window manager draws and lets size, while it is not maximized.
TWnd* SizedFromClient(TWnd* w, LRESULT hit, TPoint screenPt) {
  if (hit < HTLEFT || hit > HTBOTTOMRIGHT || !w->client.Contains(screenPt - WindowOrigin(w))) return nullptr;
  TWnd* top = RootOf(w);
  if (!top || !top->frame || DrawsOwnFrame(top) || !(top->style & WS_THICKFRAME) || top->frame->isMaximized())
    return nullptr;
  return top;
}

NativeInt SizingCursor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    default: return IDC_SIZENESW;
  }
}

Qt::Edges SizingEdges(LRESULT hit) {
  Qt::Edges e;
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) e |= Qt::LeftEdge;
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) e |= Qt::RightEdge;
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) e |= Qt::TopEdge;
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) e |= Qt::BottomEdge;
  return e;
}

void StartSizingFromClient(TWnd* w, LRESULT hit, TPoint screenPt) {
  TWnd* top = SizedFromClient(w, hit, screenPt);
  if (!top) return;
  QWindow* window = top->frame->windowHandle();
  // The window manager holds the button until the drag ends; its release may never reach us.
  if (window && window->startSystemResize(SizingEdges(hit))) SetKeyState(VK_LBUTTON, false);
}

TRegionData ClipToShown(const TWnd* w, TRegionData vis, bool ownRegion = true);

// Until the child windows paint there anew, what a place shows on a surface
// is the button face, as a window's fresh pixels always were: a window that
// leaves a part unpainted never shows what another window left there.
void Prefill(const TWnd* w, const TRect& surfaceRect, bool ownRegion = true) {
  TWnd* root = RootOf(const_cast<TWnd*>(w));
  if (!root || root == w || surfaceRect.IsEmpty()) return;
  TRegionData part = ClipToShown(w, gdi_detail::RectRegion(surfaceRect), ownRegion);
  if (part.IsEmpty()) return;
  root->paint.prefill = root->paint.prefill.IsEmpty() ? std::move(part)
                                                      : gdi_detail::Combine(root->paint.prefill, part, RGN_OR);
}

// A child window's rectangle, or a part of it (window coordinates), on its surface.
TRect OnSurface(const TWnd* w, TRect part) {
  const TWnd* root = RootOf(const_cast<TWnd*>(w));
  const TPoint at = WindowOrigin(w) - ClientOrigin(root);
  IntersectRect(part, part, TRect(0, 0, w->bounds.Width(), w->bounds.Height()));
  OffsetRect(part, at.X, at.Y);
  return part;
}

// Whether a child window shows on its top-level window (whose own visibility
// does not matter: a hidden form keeps its buffer and its children their pixels there).
bool ShownInRoot(const TWnd* w) {
  for (; w && w->child; w = W(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

// Whether a child window's pixels hide its parent's and lower siblings' there.
bool Covers(const TWnd* c) { return c && c->child && (c->style & WS_VISIBLE) && c->drawn && !c->bounds.IsEmpty(); }

// What a child covers, in its parent's client coordinates moved by offset:
// its rectangle, or the shape its window region gives it.
TRegionData CoverOf(const TWnd* c, TPoint offset) {
  TRegionData r = gdi_detail::RectRegion(c->bounds);
  if (c->region) {
    TRegionData shape = *c->region;
    shape.Offset(c->bounds.Left, c->bounds.Top);
    r = gdi_detail::Combine(r, shape, RGN_AND);
  }
  r.Offset(offset.X, offset.Y);
  return r;
}

// Takes what a covering child hides away from a region (surface coordinates,
// the child's parent's client area at offset); a child beside it costs nothing.
void LessCover(TRegionData& vis, const TWnd* c, TPoint offset) {
  TRect place = c->bounds, meet;
  OffsetRect(place, offset.X, offset.Y);
  if (vis.IsEmpty() || !IntersectRect(meet, place, vis.Box())) return;
  vis = gdi_detail::Combine(vis, CoverOf(c, offset), RGN_DIFF);
}

// Cuts a region (surface coordinates) to a rectangle it may already lie in.
void CutTo(TRegionData& vis, const TRect& r) {
  TRect box = vis.Box(), inside;
  if (vis.IsEmpty() || (IntersectRect(inside, box, r) && inside == box)) return;
  vis = gdi_detail::Combine(vis, gdi_detail::RectRegion(r), RGN_AND);
}

// Repaints the part (parent client coordinates) of a child window and of its
// children: what it shows there was another window's until now.
void ExposePart(TWnd* c, const TRect& part) {
  TRect inWindow = part;
  OffsetRect(inWindow, -c->bounds.Left, -c->bounds.Top);
  TRect inClient = inWindow;
  OffsetRect(inClient, -c->client.Left, -c->client.Top);
  TRect clientPart;
  IntersectRect(clientPart, inWindow, c->client);
  UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;
  if (clientPart != inWindow) flags |= RDW_FRAME;
  Prefill(c, OnSurface(c, inWindow));
  RedrawWindow(c->handle, &inClient, nullptr, flags);
}

// A child window now shows all of itself anew (shown, moved, raised,
// reshaped, given to another parent): it and its children paint again.
void Expose(TWnd* w) {
  if (!w || !w->child || !w->drawn || !ShownInRoot(w)) return;
  Prefill(w, OnSurface(w, TRect(0, 0, w->bounds.Width(), w->bounds.Height())));
  RedrawWindow(w->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// A visible child leaves a place it covered: its parent and the siblings below
// it paint what shows there now.
void Uncover(TWnd* w, const TRect& place) {
  if (!w || !w->child || !(w->style & WS_VISIBLE) || place.IsEmpty()) return;
  TWnd* p = W(w->parent);
  if (!p || p->destroying || !ShownInRoot(p)) return;
  // What the child showed there (its siblings above keep theirs) is painted
  // anew by what shows there now.
  TRect onSurface = place;
  const TPoint at = ClientOrigin(p) - ClientOrigin(RootOf(p));
  OffsetRect(onSurface, at.X, at.Y);
  Prefill(w, onSurface, false);
  InvalidateRect(w->parent, &place, true);
  bool below = false;
  for (HWND h : std::vector<HWND>(p->children)) {
    if (h == w->handle) {
      below = true;
      continue;
    }
    TWnd* s = W(h);
    TRect part;
    if (below && Covers(s) && IntersectRect(part, place, s->bounds)) ExposePart(s, part);
  }
}

// Whether a child window shows all of its rectangle: nothing covers it, no
// parent's client area cuts it and no window region shapes it or a parent.
bool ShowsWhole(const TWnd* w) {
  if (w->region) return false;
  for (const TWnd* x = w; x->child;) {
    const TWnd* p = W(x->parent);
    if (!p) return false;
    TRect inside;
    if ((p->child && p->region) || !IntersectRect(inside, x->bounds, TRect(0, 0, p->client.Width(), p->client.Height())) ||
        inside != x->bounds)
      return false;
    for (HWND h : p->children) {
      if (h == x->handle) break;
      const TWnd* s = W(h);
      if (Covers(s) && IntersectRect(inside, s->bounds, x->bounds)) return false;
    }
    x = p;
  }
  return true;
}

// A child window's widgets hang on its top-level window's client widget, at
// its place there, shaped to what it shows of its rectangle (so that a Qt
// widget living in it never shows over a window above it) and shown while it
// shows on its top-level window.
void PlaceHosted(TWnd* w) {
  TWnd* root = RootOf(w);
  if (!root || !root->clientWidget || !w->frame) return;
  QWidget* frame = w->frame;
  if (frame->parentWidget() != root->clientWidget) {
    frame->setParent(root->clientWidget);
    if (w->clientWidget) w->clientWidget->show();
  }
  ClearSizeLimits(frame);
  const TPoint at = WindowOrigin(w) - ClientOrigin(root);
  const QRect g(at.X, at.Y, w->bounds.Width(), w->bounds.Height());
  if (frame->geometry() != g) frame->setGeometry(g);
  const QRect c(w->client.Left, w->client.Top, std::max(0, w->client.Width()), std::max(0, w->client.Height()));
  if (w->clientWidget && w->clientWidget->geometry() != c) w->clientWidget->setGeometry(c);
  bool shown = ShownInRoot(w);
  if (w->region) {
    // Shaped by its own region, as a top-level window is.
    if (w->maskedBy != w->region) ApplyWidgetMask(w->handle, frame, w->region);
    w->maskedBy = w->region;
  } else {
    QRegion mask;
    if (shown && !ShowsWhole(w)) {
      TRegionData part = ClipToShown(w, gdi_detail::RectRegion(Bounds(at.X, at.Y, g.width(), g.height())));
      part.Offset(-at.X, -at.Y);
      mask = RegionToQRegion(part);
      // Showing none of itself, it shows no widget.
      if (mask.isEmpty()) shown = false;
    }
    if (w->maskedBy || frame->mask() != mask) {
      // Qt learns what a changed shape hides of the widget below only as the widget shows anew.
      frame->hide();
      if (mask.isEmpty()) frame->clearMask();
      else frame->setMask(mask);
    }
    w->maskedBy = nullptr;
  }
  if (frame->isHidden() == shown) frame->setVisible(shown);
}

// Places the widgets of the top-level window's child windows that have some.
void PlaceHostedWidgets(TWnd* root) {
  if (!root || gHosted.empty()) return;
  for (HWND h : std::vector<HWND>(gHosted))
    if (TWnd* c = W(h); c && RootOf(c) == root) PlaceHosted(c);
}

// The widget that takes a window's keyboard, input method and cursor: its own
// client widget, or for a child window without one its top-level window's.
QWidget* InputWidgetOf(TWnd* w) {
  if (!w) return nullptr;
  if (w->clientWidget) return w->clientWidget;
  TWnd* root = RootOf(w);
  return root ? root->clientWidget.data() : nullptr;
}

// A window's client widget takes text from input methods as the window allows;
// a top-level window's does so for the child that has the focus while that
// child has no widgets of its own.
void ApplyInputMethod(TWnd* w) {
  if (!w) return;
  if (!w->clientWidget) {
    if (TWnd* root = RootOf(w); root && root != w) ApplyInputMethod(root);
    return;
  }
  const TWnd* f = W(gFocus);
  const TWnd* rule = !w->child && f && f->child && !f->clientWidget && RootOf(const_cast<TWnd*>(f)) == w ? f : w;
  w->clientWidget->setAttribute(Qt::WA_InputMethodEnabled, !rule->inputMethodDisabled);
}

// Gives a window its Qt widgets.
void MakeWidgets(TWnd* w) {
  if (w->frame || !w->drawn) return;
  if (w->child) {
    TWnd* root = RootOf(w);
    if (!root || !root->clientWidget) return;
    w->frame = new TFrameWidget(w->handle, root->clientWidget);
    w->clientWidget = new TClientWidget(w->handle, w->frame);
    w->frame->hide();
    gHosted.push_back(w->handle);
    PlaceHosted(w);
  } else {
    w->frame = new TFrameWidget(w->handle, nullptr);
    w->clientWidget = new TClientWidget(w->handle, w->frame);
    w->frame->setWindowTitle(QString::fromStdString(w->caption));
    ApplyTopLevelFlags(w);
  }
  ApplyInputMethod(w);
}

// A child changed its place among its siblings: it shows all of itself anew,
// and so does each sibling it overlaps, which may be above it now.
void Restacked(TWnd* w) {
  if (!w || !w->child || !ShownInRoot(w)) return;
  Expose(w);
  if (TWnd* p = W(w->parent))
    for (HWND h : std::vector<HWND>(p->children)) {
      TWnd* s = W(h);
      TRect part;
      if (s && s != w && Covers(s) && IntersectRect(part, w->bounds, s->bounds)) ExposePart(s, part);
    }
}

}  // namespace

bool WindowSurface(HWND wnd, bool wholeWindow, TWindowSurface& out) {
  TWnd* w = W(wnd);
  TWnd* root = RootOf(w);
  if (!w || !root) return false;
  out.root = root->handle;
  out.owner = &root->paint;
  if (w == root) {
    out.buffer = wholeWindow ? &root->paint.frame : &root->paint.client;
    out.origin = TPoint();
    return true;
  }
  out.buffer = &root->paint.client;
  out.origin = (wholeWindow ? WindowOrigin(w) : ClientOrigin(w)) - ClientOrigin(root);
  return true;
}

TRegionData WindowVisibleRegion(HWND wnd, bool wholeWindow) {
  TWnd* w = W(wnd);
  TWnd* root = RootOf(w);
  if (!w || !root || !ShownInRoot(w)) return TRegionData();
  const TPoint rootOrigin = w == root ? TPoint() : ClientOrigin(root);
  const TPoint windowAt = w == root ? TPoint() : WindowOrigin(w) - rootOrigin;
  const TPoint clientAt = w == root ? w->client.TopLeft() : ClientOrigin(w) - rootOrigin;
  const TRect clientRect = Bounds(clientAt.X, clientAt.Y, w->client.Width(), w->client.Height());
  TRegionData vis;
  if (wholeWindow) {
    vis = gdi_detail::Combine(gdi_detail::RectRegion(Bounds(windowAt.X, windowAt.Y, w->bounds.Width(), w->bounds.Height())),
                              gdi_detail::RectRegion(clientRect), RGN_DIFF);
    if (w == root) return vis;
  } else {
    vis = gdi_detail::RectRegion(w == root ? TRect(0, 0, w->client.Width(), w->client.Height()) : clientRect);
    const TPoint at = w == root ? TPoint() : clientAt;
    for (HWND h : w->children)
      if (const TWnd* c = W(h); Covers(c)) LessCover(vis, c, at);
    if (w == root) return vis;
  }
  return ClipToShown(w, std::move(vis));
}

namespace {

// The part of a surface region (of a child window's rectangle) the window shows:
// within its window region and its parents' client areas, less what the
// siblings above it and above each parent cover.
TRegionData ClipToShown(const TWnd* w, TRegionData vis, bool ownRegion) {
  const TWnd* root = RootOf(const_cast<TWnd*>(w));
  if (!root || w == root) return vis;
  const TPoint rootOrigin = ClientOrigin(root);
  if (w->region && ownRegion) {
    TRegionData shape = *w->region;
    const TPoint windowAt = WindowOrigin(w) - rootOrigin;
    shape.Offset(windowAt.X, windowAt.Y);
    vis = gdi_detail::Combine(vis, shape, RGN_AND);
  }
  for (const TWnd* x = w; x->child && !vis.IsEmpty();) {
    const TWnd* p = W(x->parent);
    if (!p) break;
    const TPoint at = p == root ? TPoint() : ClientOrigin(p) - rootOrigin;
    CutTo(vis, Bounds(at.X, at.Y, p->client.Width(), p->client.Height()));
    if (p != root && p->region) {
      TRegionData shape = *p->region;
      const TPoint pw = WindowOrigin(p) - rootOrigin;
      shape.Offset(pw.X, pw.Y);
      vis = gdi_detail::Combine(vis, shape, RGN_AND);
    }
    for (HWND h : p->children) {
      if (h == x->handle) break;
      if (const TWnd* s = W(h); Covers(s)) LessCover(vis, s, at);
    }
    x = p;
  }
  return vis;
}

}  // namespace

namespace {
// While a top-level window's client widget paints, what the windows on its
// buffer ask it to show anew is gathered instead (PaintClientFromBuffer).
TUpdateGathering gGathering;

void UpdateRootWidget(TWnd* root, TRect part) {
  if (!root->clientWidget || part.IsEmpty()) return;
  if (gGathering.root == root->handle && gGathering.into) {
    UnionRect(*gGathering.into, *gGathering.into, part);
    return;
  }
  root->clientWidget->update(RectToQRect(part));
}
}  // namespace

std::vector<HWND> ChildWindowsToPaint(HWND wnd) {
  std::vector<HWND> due;
  TWnd* top = W(wnd);
  if (!top || !top->drawn) return due;
  // Parents before their children, the lowest sibling first, as the screen shows them.
  std::vector<const TWnd*> stack{top};
  while (!stack.empty()) {
    const TWnd* x = stack.back();
    stack.pop_back();
    if (x != top && (x->paint.needsPaint || x->paint.frameDirty)) due.push_back(x->handle);
    for (HWND h : x->children)
      if (const TWnd* c = W(h); c && c->drawn && (c->style & WS_VISIBLE)) stack.push_back(c);
  }
  return due;
}

TUpdateGathering GatherWidgetUpdates(TUpdateGathering next) {
  const TUpdateGathering was = gGathering;
  gGathering = next;
  return was;
}

void UpdateWidgetOf(HWND wnd, const TRect* clientRect, bool frame) {
  TWnd* w = W(wnd);
  if (!w) return;
  if (w->child && !w->frame) {
    // It shows on its top-level window's client widget.
    TWnd* root = RootOf(w);
    if (!root) return;
    TRect part = TRect(0, 0, w->bounds.Width(), w->bounds.Height());
    if (!frame) {
      TRect c = clientRect ? *clientRect : TRect(0, 0, w->client.Width(), w->client.Height());
      OffsetRect(c, w->client.Left, w->client.Top);
      IntersectRect(part, c, w->client);
    }
    UpdateRootWidget(root, OnSurface(w, part));
    return;
  }
  if (frame && w->frame) w->frame->update();
  if (!w->child && gGathering.root == wnd) {
    UpdateRootWidget(w, clientRect ? *clientRect : TRect(0, 0, w->client.Width(), w->client.Height()));
    return;
  }
  if (!w->clientWidget) return;
  if (clientRect)
    w->clientWidget->update(clientRect->Left, clientRect->Top, clientRect->Width(), clientRect->Height());
  else
    w->clientWidget->update();
}

// ---------------------------------------------------------------------------
// Window objects
// ---------------------------------------------------------------------------

HWND CreateWindowEx(const TCreateWindowParams& params) {
  auto owned = std::make_unique<TWnd>();
  TWnd* w = owned.get();
  w->handle = reinterpret_cast<HWND>(gNextHandle);
  gNextHandle += 4;
  w->className = params.ClassName;
  w->caption = params.Caption;
  w->style = params.Style;
  w->exStyle = params.ExStyle;
  w->classStyle = params.ClassStyle;
  w->proc = params.WndProc;
  w->messageOnly = params.MessageOnly;
  w->child = (params.Style & WS_CHILD) && params.Parent && W(params.Parent);
  w->parent = params.Parent && W(params.Parent) ? params.Parent : nullptr;
  w->bounds = params.Bounds;
  w->topMost = params.ExStyle & WS_EX_TOPMOST;
  if (!w->child) {
    // Windows that never activate take the keyboard as popups; tool windows keep a small frame.
    // Qt shows captionless popups as tool windows that leave the focus of the
    // window system where it is; the keyboard reaches them through our routing.
    if ((params.ExStyle & WS_EX_NOACTIVATE) || ((params.Style & WS_POPUP) && (params.Style & WS_CAPTION) != WS_CAPTION))
      w->kind = TTopLevelKind::Popup;
    else if (params.ExStyle & WS_EX_TOOLWINDOW)
      w->kind = TTopLevelKind::Tool;
  }
  HWND h = w->handle;
  gWindows.emplace(h, std::move(owned));
  if (w->child) {
    W(w->parent)->children.insert(W(w->parent)->children.begin(), h);
  } else {
    gTopLevels.insert(gTopLevels.begin(), h);
    RaiseTopLevel(w);
  }
  Pump();  // made with the first window, so that it hears the application's events from the start
  // A child window draws on its top-level window's buffer, whose widget shows
  // it and takes its input; it has widgets of its own only when asked for them.
  w->drawn = !w->messageOnly && QApplication::instance();
  if (!w->child) MakeWidgets(w);
  SendMessage(h, WM_NCCREATE, 0, 0);
  if (!W(h)) return nullptr;
  RecalcClient(w);
  if (!W(h)) return nullptr;
  if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!W(h)) return nullptr;
  w->paint.needsPaint = true;
  w->paint.frameDirty = true;
  w->paint.update = TRect(0, 0, w->client.Width(), w->client.Height());
  w->paint.erase = true;
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    ShowWindow(h, SW_SHOWNOACTIVATE);
  }
  return h;
}

BOOL DestroyWindow(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  if (gFocus && (gFocus == wnd || IsChild(wnd, gFocus))) {
    HWND old = gFocus;
    gFocus = nullptr;
    SendMessage(old, WM_KILLFOCUS, 0, 0);
  }
  if (gCapture && (gCapture == wnd || IsChild(wnd, gCapture))) ReleaseCapture();
  if (gScrollTrack.wnd == wnd) ResetScrollTrack();
  SendMessage(wnd, WM_DESTROY, 0, 0);
  // Owned top-level windows and children go with their window.
  std::vector<HWND> owned;
  for (HWND t : gTopLevels)
    if (W(t) && W(t)->parent == wnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);
  if (!W(wnd)) return true;
  std::vector<HWND> kids = W(wnd)->children;
  for (HWND c : kids) DestroyWindow(c);
  w = W(wnd);
  if (!w) return true;
  SendMessage(wnd, WM_NCDESTROY, 0, 0);
  w = W(wnd);
  if (!w) return true;
  gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [wnd](const TTimer& t) { return t.wnd == wnd; }),
                gTimers.end());
  DropQueued(wnd);
  DropWindowDCs(wnd);
  std::erase(gHosted, wnd);
  if (w->child) {
    Uncover(w, w->bounds);
    TWnd* root = RootOf(W(w->parent));
    if (TWnd* p = W(w->parent)) std::erase(p->children, wnd);
    PlaceHostedWidgets(root);
  } else {
    std::erase(gTopLevels, wnd);
  }
  RefreshWindowDCs();
  if (gActive == wnd) {
    gActive = nullptr;
    if (w->parent && W(w->parent) && IsWindowVisible(w->parent)) SetActiveWindow(w->parent);
  }
  if (gMouseWnd == wnd) gMouseWnd = nullptr;
  if (gLastClick.wnd == wnd) gLastClick = TLastClick{};
  if (w->region) FreeRegion(w->region);
  QWidget* frame = w->frame.data();
  std::unique_ptr<TWnd> dead = std::move(gWindows[wnd]);
  gWindows.erase(wnd);
  if (frame) {
    frame->hide();
    // Qt may be delivering an event to this very widget.
    if (gQtEventDepth > 0) frame->deleteLater();
    else delete frame;
  }
  return true;
}

BOOL IsWindow(HWND wnd) {
  TWnd* w = W(wnd);
  return w && !w->destroying;
}

WNDPROC SetWindowProc(HWND wnd, WNDPROC proc) {
  TWnd* w = W(wnd);
  if (!w) return nullptr;
  WNDPROC old = std::move(w->proc);
  w->proc = std::move(proc);
  return old;
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(wnd, msg, wParam, lParam) : DefWindowProc(wnd, msg, wParam, lParam);
}

NativeInt GetWindowLongPtr(HWND wnd, int index) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<NativeInt>(w->style);
    case GWL_EXSTYLE: return static_cast<NativeInt>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    default: return 0;
  }
}

NativeInt SetWindowLongPtr(HWND wnd, int index, NativeInt value) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  NativeInt old = GetWindowLongPtr(wnd, index);
  switch (index) {
    case GWL_STYLE: {
      const DWORD visible = w->style & WS_VISIBLE;
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | visible;
      if ((static_cast<DWORD>(value) & WS_DISABLED) != (static_cast<DWORD>(old) & WS_DISABLED))
        EnableWindow(wnd, !(static_cast<DWORD>(value) & WS_DISABLED));
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_ID: w->id = value; break;
    default: break;
  }
  return old;
}

String GetClassName(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->className : String();
}

UINT GetClassStyle(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->classStyle : 0;
}

UINT SetClassStyle(HWND wnd, UINT style) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  return std::exchange(w->classStyle, style);
}

void UpdateWindowSizeLimits(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w || w->child || w->messageOnly) return;
  TMinMaxInfo info;
  SendMessage(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  w = W(wnd);
  if (!w) return;
  w->minTrack = info.ptMinTrackSize;
  w->maxTrack = info.ptMaxTrackSize;
  if (w->frame && !DrawsOwnFrame(w)) {
    const TSize size(w->client.Width(), w->client.Height());
    ApplySizeLimits(w, size, size);
  }
}

String GetWindowText(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->caption : String();
}

BOOL SetWindowText(HWND wnd, const String& text) {
  if (!W(wnd)) return false;
  SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

HWND AllocateHWnd(const TWndMethod& method) {
  TCreateWindowParams p;
  p.ClassName = "TPUtilWindow";
  p.MessageOnly = true;
  p.WndProc = [method](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (!method) return DefWindowProc(h, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    method(m);
    return m.Result;
  };
  return CreateWindowEx(p);
}

void DeallocateHWnd(HWND wnd) { DestroyWindow(wnd); }

HWND FindWindow(const String& className, const String& title) {
  for (HWND h : gTopLevels) {
    TWnd* w = W(h);
    if (!w || w->destroying) continue;
    if (!className.empty() && !SameText(w->className, className)) continue;
    if (!title.empty() && w->caption != title) continue;
    return h;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Default window procedure
// ---------------------------------------------------------------------------

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<TNCCalcSizeParams*>(lParam);
      if (!p) return 0;
      // Each side loses its own frame, so a handler that shrank the proposal first keeps its share.
      const TRect inner = InnerRect(w);
      TRect& r = p->rgrc[0];
      r = TRect(r.Left + inner.Left, r.Top + inner.Top, r.Right - (w->bounds.Width() - inner.Right),
                r.Bottom - (w->bounds.Height() - inner.Bottom));
      if (w->bars[SB_VERT].shown) r.Right -= VBarWidth();
      if (w->bars[SB_HORZ].shown) r.Bottom -= HBarHeight();
      return 0;
    }
    case WM_NCHITTEST:
      return NCHitTest(w, TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
        BeginScrollTracking(w, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                            TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      else
        StartSizingFromClient(w, static_cast<LRESULT>(wParam), TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_NCPAINT:
      PaintDefaultFrame(wnd);
      return 0;
    case WM_SETCURSOR: {
      if (w->child && w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
      const LRESULT hit = static_cast<Smallint>(LOWORD(static_cast<NativeUInt>(lParam)));
      if (hit == HTCLIENT) {
        SetCursor(LoadCursor(IDC_ARROW));
        return 1;
      }
      if (SizedFromClient(w, hit, gCursorPos)) {
        SetCursor(LoadCursor(SizingCursor(hit)));
        return 1;
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (w->child && w->parent) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      if (w->child && w->parent) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(wnd);
      return 0;
    case WM_SETTEXT:
      w->caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (w->frame && !w->child) w->frame->setWindowTitle(QString::fromStdString(w->caption));
      return 1;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      size_t n = std::min<size_t>(wParam - 1, w->caption.size());
      std::memcpy(reinterpret_cast<char*>(lParam), w->caption.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->caption.size());
    case WM_SETICON: {
      // The icon's pixels go to the frame at once; the handle is kept only to be answered.
      HBITMAP& slot = w->icons[wParam == ICON_BIG ? 1 : 0];
      HBITMAP old = std::exchange(slot, reinterpret_cast<HBITMAP>(lParam));
      if (w->frame && !w->child && wParam == ICON_BIG)
        w->frame->setWindowIcon(slot ? QIcon(QPixmap::fromImage(slot->Data().image)) : QIcon());
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? 1 : 0]);
    case WM_PAINT: {
      TPaintStruct ps;
      BeginPaint(wnd, ps);
      EndPaint(wnd, ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(wnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CANCELMODE:
      if (gCapture == wnd) ReleaseCapture();
      if (gScrollTrack.wnd == wnd) ResetScrollTrack();
      return 0;
    case WM_TIMER:
      return 0;
    case WM_DROPFILES:
      DragFinish(reinterpret_cast<HDROP>(wParam));
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wnd == HWND_BROADCAST) {
    for (HWND t : std::vector<HWND>(gTopLevels))
      if (W(t)) SendMessage(t, msg, wParam, lParam);
    return 0;
  }
  TWnd* w = W(wnd);
  if (!w) return 0;
  if (HasHook(WH_CALLWNDPROC)) {
    TCWPStruct cwp{lParam, wParam, msg, wnd};
    RunHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    w = W(wnd);
    if (!w) return 0;
  }
  WNDPROC proc = w->proc;  // the procedure may replace itself while it runs
  return CallWindowProc(proc, wnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wnd == HWND_BROADCAST) {
    for (HWND t : gTopLevels) Enqueue(t, msg, wParam, lParam);
    return true;
  }
  if (wnd && !IsWindow(wnd)) return false;
  Enqueue(wnd, msg, wParam, lParam);
  return true;
}

void PostQuitMessage(int exitCode) { Enqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

BOOL PeekMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  for (;;) {
    auto it = std::find_if(gQueue.begin(), gQueue.end(), [&](const TMsg& m) {
      return InRange(m.message, filterMin, filterMax) && (!wnd || m.message == WM_QUIT || MatchesWindow(wnd, m.hwnd));
    });
    if (it == gQueue.end()) break;
    TMsg m = *it;
    if (removeMsg & PM_REMOVE) gQueue.erase(it);
    if (m.hwnd && !IsWindow(m.hwnd)) {
      if (!(removeMsg & PM_REMOVE)) gQueue.erase(std::find_if(gQueue.begin(), gQueue.end(), [&](const TMsg& q) {
        return q.hwnd == m.hwnd && q.message == m.message && q.time == m.time;
      }));
      continue;
    }
    if ((removeMsg & PM_REMOVE) && HasHook(WH_GETMESSAGE)) {
      RunHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
    }
    msg = m;
    gCurrentMsg = m;
    return true;
  }
  if (InRange(WM_PAINT, filterMin, filterMax)) {
    for (auto& [h, w] : gWindows) {
      if (w->destroying || w->messageOnly || !(w->paint.needsPaint || w->paint.frameDirty) ||
          !VisibleChain(w.get()))
        continue;
      if (wnd && !MatchesWindow(wnd, h)) continue;
      msg = TMsg{h, WM_PAINT, 0, 0, GetTickCount(), gCursorPos, 0};
      return true;
    }
  }
  if (InRange(WM_TIMER, filterMin, filterMax)) {
    if (TTimer* t = DueTimer(wnd)) {
      msg = TMsg{t->wnd, WM_TIMER, t->id, 0, GetTickCount(), gCursorPos, 0};
      if (removeMsg & PM_REMOVE) t->due = Ticks() + t->elapse;
      gCurrentMsg = msg;
      return true;
    }
  }
  return false;
}

void ProcessQtEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetBlockingWaitAllowed(bool allowed) { gBlockingWaitAllowed = allowed; }
bool BlockingWaitAllowed() { return gBlockingWaitAllowed; }

void WaitMessage() {
  if (!gQueue.empty() || DueTimer(nullptr)) return;
  if (!QCoreApplication::instance()) return;
  if (!gBlockingWaitAllowed) {
    ProcessQtEvents();  // what Qt still holds becomes messages
    if (!gQueue.empty() || DueTimer(nullptr)) return;
    const bool manualClock = dynamic_cast<const TManualClock*>(&Clock()) != nullptr;
    if (manualClock || NextTimerDue() < 0)
      throw EInvalidOperation("The message loop waits for input that nothing will give");
  }
  // A real timer at the next due time wakes the wait like any other event.
  QTimer wake;
  wake.setSingleShot(true);
  if (const Int64 due = NextTimerDue(); due >= 0) wake.start(static_cast<int>(std::min<Int64>(due, 1 << 30)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

BOOL GetMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    ProcessQtEvents();
    if (PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE)) return msg.message != WM_QUIT;
    WaitMessage();
  }
}

LRESULT DispatchMessage(const TMsg& msg) {
  if (msg.message == WM_TIMER) {
    auto it = std::find_if(gTimers.begin(), gTimers.end(),
                           [&](const TTimer& t) { return t.wnd == msg.hwnd && t.id == msg.wParam; });
    if (it != gTimers.end() && it->proc) {
      TIMERPROC proc = it->proc;  // the procedure may kill its own timer
      proc(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
      return 0;
    }
  }
  if (!msg.hwnd || !IsWindow(msg.hwnd)) return 0;
  TMsg saved = gCurrentMsg;
  gCurrentMsg = msg;
  if (msg.message == WM_PAINT) {
    // The frame first, then the client area it surrounds.
    if (TWnd* w = W(msg.hwnd); w && w->paint.frameDirty) {
      w->paint.frameDirty = false;
      SendMessage(msg.hwnd, WM_NCPAINT, 1, 0);
      if (!W(msg.hwnd)) return 0;
      UpdateWidgetOf(msg.hwnd, nullptr, true);
      if (!W(msg.hwnd)->paint.needsPaint) {
        gCurrentMsg = saved;
        return 0;
      }
    }
  }
  LRESULT r = SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  if (msg.message == WM_PAINT) {
    // A window whose procedure did not paint must not be asked forever.
    if (TWnd* w = W(msg.hwnd)) w->paint.needsPaint = false;
  }
  gCurrentMsg = saved;
  return r;
}

BOOL TranslateMessage(const TMsg& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  char32_t c = msg.TranslatedChar;
  if (!c) c = CharOfKey(static_cast<Word>(msg.wParam));
  if (!c) return false;
  const UINT charMsg = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Queued right behind the key message, ahead of anything posted later.
  TMsg m{msg.hwnd, charMsg, static_cast<WPARAM>(c), msg.lParam, msg.time, msg.pt, 0};
  gQueue.push_front(m);
  return true;
}

DWORD GetMessageTime() { return gCurrentMsg.time; }
TPoint GetMessagePos() { return gCurrentMsg.pt; }

bool HasPendingMessage(HWND wnd, UINT filterMin, UINT filterMax) {
  return std::any_of(gQueue.begin(), gQueue.end(), [&](const TMsg& m) {
    return InRange(m.message, filterMin, filterMax) && (!wnd || MatchesWindow(wnd, m.hwnd)) &&
           (!m.hwnd || IsWindow(m.hwnd));
  });
}

void SetDispatchExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  gExceptionHandler = std::move(handler);
}

void HandleDispatchException(std::exception_ptr e) {
  if (gExceptionHandler) {
    try {
      gExceptionHandler(e);
    } catch (...) {
      // The last resort must not throw into Qt; the error is dropped.
    }
  }
}

void SetMessageProcessor(std::function<void(TMsg&)> processor) { gMessageProcessor = std::move(processor); }
std::function<void(TMsg&)> MessageProcessor() { return gMessageProcessor; }

// ---------------------------------------------------------------------------
// State of windows
// ---------------------------------------------------------------------------

BOOL IsWindowVisible(HWND wnd) {
  TWnd* w = W(wnd);
  return w && VisibleChain(w);
}

BOOL IsWindowEnabled(HWND wnd) {
  TWnd* w = W(wnd);
  return w && !(w->style & WS_DISABLED);
}

namespace {

// The minimised state a show command asks of a top-level window; the window
// system is asked to follow (offscreen there is none to ask).
void ApplyShowCommandState(TWnd* w, int cmdShow) {
  bool iconic = false;
  switch (cmdShow) {
    case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE: iconic = true; break;
    case SW_RESTORE: case SW_SHOWNORMAL: case SW_SHOWMAXIMIZED: iconic = false; break;
    default: return;
  }
  if (bool(w->style & WS_MINIMIZE) == iconic) return;
  if (iconic) w->style |= WS_MINIMIZE;
  else w->style &= ~WS_MINIMIZE;
  if (w->frame && !OffscreenPlatform()) {
    const Qt::WindowStates states = w->frame->windowState();
    w->frame->setWindowState(iconic ? states | Qt::WindowMinimized : states & ~Qt::WindowMinimized);
  }
}

}  // namespace

BOOL IsIconic(HWND wnd) {
  TWnd* w = W(wnd);
  return w && !w->child && (w->style & WS_MINIMIZE);
}

BOOL ShowWindow(HWND wnd, int cmdShow) {
  TWnd* w = W(wnd);
  if (!w) return false;
  const bool was = w->style & WS_VISIBLE;
  if (!w->child) ApplyShowCommandState(w, cmdShow);
  const bool show = cmdShow != SW_HIDE;
  if (was == show) return was;
  SendMessage(wnd, WM_SHOWWINDOW, show, 0);
  w = W(wnd);
  if (!w) return was;
  if (!show) Uncover(w, w->bounds);
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  RefreshWindowDCs();
  if (show) RaiseTopLevel(w);
  if (show && !w->child) {
    UpdateWindowSizeLimits(wnd);
    w = W(wnd);
    if (!w) return was;
  }
  if (w->frame && !w->child) {
    if (show) {
      SyncWidgets(w);
      w->frame->show();
      if (w->clientWidget) w->clientWidget->show();
    } else {
      w->frame->hide();
    }
  }
  PlaceHostedWidgets(RootOf(w));
  if (!show) {
    if (gFocus && (gFocus == wnd || IsChild(wnd, gFocus))) {
      HWND next = w->child ? w->parent : nullptr;
      SetFocus(next && IsWindowVisible(next) ? next : nullptr);
    }
    if (!w->child && gActive == wnd) {
      gActive = nullptr;
      SendMessage(wnd, WM_NCACTIVATE, false, 0);
      SendMessage(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  } else {
    w->paint.needsPaint = true;
    w->paint.frameDirty = true;
    w->paint.update = TRect(0, 0, w->client.Width(), w->client.Height());
    w->paint.erase = true;
    Expose(w);
    if (!w->child && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA && Activates(w) &&
        !(w->exStyle & WS_EX_NOACTIVATE))
      SetActiveWindow(wnd);
  }
  TWindowPos wp{wnd, nullptr, w->bounds.Left, w->bounds.Top, w->bounds.Width(), w->bounds.Height(),
                static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW))};
  SendMessage(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return was;
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
  TWnd* w = W(wnd);
  if (!w) return false;
  const bool wasDisabled = w->style & WS_DISABLED;
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    // As on the platform, a window being disabled drops what its mouse was doing first.
    SendMessage(wnd, WM_CANCELMODE, 0, 0);
    if (!(w = W(wnd))) return false;
    w->style |= WS_DISABLED;
    if (gFocus && (gFocus == wnd || IsChild(wnd, gFocus))) SetFocus(nullptr);
    if (gCapture == wnd) ReleaseCapture();
  } else {
    w->style &= ~WS_DISABLED;
  }
  SendMessage(wnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

HWND GetParent(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->parent : nullptr;
}

HWND SetParent(HWND wnd, HWND newParent) {
  TWnd* w = W(wnd);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (old == newParent) return old;
  if (w->child) {
    Uncover(w, w->bounds);
    if (TWnd* p = W(old)) std::erase(p->children, wnd);
  } else {
    std::erase(gTopLevels, wnd);
  }
  TWnd* np = W(newParent);
  w->parent = np ? newParent : nullptr;
  w->child = np && (w->style & WS_CHILD);
  if (w->child) np->children.insert(np->children.begin(), wnd);
  else gTopLevels.insert(gTopLevels.begin(), wnd);
  if (w->child) {
    // Its widgets, if any, go to the new top-level window's client widget.
    if (w->frame && std::find(gHosted.begin(), gHosted.end(), wnd) == gHosted.end()) gHosted.push_back(wnd);
    SyncWidgets(w);
  } else if (!w->frame) {
    MakeWidgets(w);
    if (w->frame && (w->style & WS_VISIBLE)) w->frame->show();
  } else {
    std::erase(gHosted, wnd);
    const bool vis = w->style & WS_VISIBLE;
    w->maskedBy = nullptr;
    w->frame->clearMask();
    w->frame->setParent(nullptr);
    if (w->clientWidget) w->clientWidget->show();
    ApplyTopLevelFlags(w);
    ApplyWidgetMask(wnd, w->frame.data(), w->region);
    if (vis) w->frame->show();
  }
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return old;
}

HWND GetWindow(HWND wnd, UINT cmd) {
  TWnd* w = W(wnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->child ? nullptr : w->parent;
  const std::vector<HWND>& list = w->child ? W(w->parent)->children : gTopLevels;
  auto it = std::find(list.begin(), list.end(), wnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 < list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it > list.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND wnd) {
  TWnd* w = W(wnd);
  while (w && w->child) {
    if (w->parent == parent) return true;
    w = W(w->parent);
  }
  return false;
}

HWND GetTopLevel(HWND wnd) {
  TWnd* w = W(wnd);
  while (w && w->child) w = W(w->parent);
  return w ? w->handle : nullptr;
}

BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWnd* w = W(wnd);
  if (!w) return false;
  TWindowPos wp{wnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->bounds.Left;
    wp.y = w->bounds.Top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->bounds.Width();
    wp.cy = w->bounds.Height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = W(wnd);
    if (!w) return false;
  }
  const TRect old = w->bounds;
  const TRect oldClient = w->client;
  w->bounds = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
  if (old != w->bounds) Uncover(w, old);
  bool restacked = false;
  if (!(flags & SWP_NOZORDER) && insertAfter != HWND_NOTOPMOST && insertAfter != HWND_TOPMOST) {
    std::vector<HWND>& list = w->child ? W(w->parent)->children : gTopLevels;
    const std::vector<HWND> before = list;
    std::erase(list, wnd);
    if (insertAfter == HWND_BOTTOM) list.push_back(wnd);
    else if (!insertAfter) list.insert(list.begin(), wnd);
    else {
      auto it = std::find(list.begin(), list.end(), insertAfter);
      list.insert(it == list.end() ? list.end() : it + 1, wnd);
    }
    restacked = list != before;
    if (w->frame && !w->child) {
      if (insertAfter == HWND_BOTTOM) w->frame->lower();
      else w->frame->raise();
    }
  }
  if (insertAfter == HWND_TOPMOST) SetWindowTopMost(wnd, true);
  else if (insertAfter == HWND_NOTOPMOST) SetWindowTopMost(wnd, false);
  const bool sized = old.Width() != w->bounds.Width() || old.Height() != w->bounds.Height();
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(w, &old, &oldClient, &wp);
    w = W(wnd);
    if (!w) return false;
  } else {
    SyncWidgets(w);
  }
  if (w->client.Width() != oldClient.Width() || w->client.Height() != oldClient.Height()) {
    w->paint.needsPaint = true;
    w->paint.frameDirty = true;
    w->paint.update = TRect(0, 0, w->client.Width(), w->client.Height());
    w->paint.erase = true;
    // Children may show where the client area grew.
    if (w->client.Width() > oldClient.Width() || w->client.Height() > oldClient.Height())
      for (HWND c : std::vector<HWND>(w->children)) Expose(W(c));
  }
  if (restacked) Restacked(w);
  else if (old != w->bounds || oldClient != w->client) Expose(w);
  RefreshWindowDCs();
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
  if (!W(wnd)) return false;
  if (old != w->bounds || (flags & SWP_FRAMECHANGED)) {
    wp.x = w->bounds.Left;
    wp.y = w->bounds.Top;
    wp.cx = w->bounds.Width();
    wp.cy = w->bounds.Height();
    SendMessage(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!W(wnd)) return true;
    if (old.TopLeft() != w->bounds.TopLeft())
      SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(w->bounds.Left + w->client.Left, w->bounds.Top + w->client.Top));
    if (!W(wnd)) return true;
    if (sized || (flags & SWP_FRAMECHANGED))
      SendMessage(wnd, WM_SIZE, 0, MAKELPARAM(w->client.Width(), w->client.Height()));
  }
  return true;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(wnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND wnd, TRect& rect) {
  TWnd* w = W(wnd);
  if (!w) return false;
  TPoint o = WindowOrigin(w);
  rect = Bounds(o.X, o.Y, w->bounds.Width(), w->bounds.Height());
  return true;
}

TRect GetWindowBounds(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->bounds : TRect();
}

BOOL GetClientRect(HWND wnd, TRect& rect) {
  TWnd* w = W(wnd);
  if (!w) return false;
  rect = TRect(0, 0, w->client.Width(), w->client.Height());
  return true;
}

void RecalcNonClient(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w) return;
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if ((w = W(wnd))) {
    w->paint.frameDirty = true;
    UpdateWidgetOf(wnd, nullptr, true);
  }
}

BOOL ClientToScreen(HWND wnd, TPoint& pt) {
  TWnd* w = W(wnd);
  if (!w) return false;
  pt = pt + ClientOrigin(w);
  return true;
}

BOOL ScreenToClient(HWND wnd, TPoint& pt) {
  TWnd* w = W(wnd);
  if (!w) return false;
  pt = pt - ClientOrigin(w);
  return true;
}

int MapWindowPoints(HWND from, HWND to, TPoint* points, UINT count) {
  TPoint a = from && W(from) ? ClientOrigin(W(from)) : TPoint();
  TPoint b = to && W(to) ? ClientOrigin(W(to)) : TPoint();
  TPoint d = a - b;
  for (UINT i = 0; i < count; ++i) points[i] = points[i] + d;
  return MAKELONG(static_cast<Word>(d.X), static_cast<Word>(d.Y));
}

HWND WindowFromPoint(TPoint screenPt) {
  LRESULT hit = HTNOWHERE;
  return HitWindow(screenPt, hit);
}

HWND ChildWindowFromPoint(HWND parent, TPoint clientPt) {
  TWnd* p = W(parent);
  if (!p) return nullptr;
  if (!TRect(0, 0, p->client.Width(), p->client.Height()).Contains(clientPt)) return nullptr;
  for (HWND c : p->children)
    if (TWnd* cw = W(c); cw && cw->bounds.Contains(clientPt)) return c;
  return parent;
}

int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw) {
  TWnd* w = W(wnd);
  if (!w) {
    if (rgn) FreeRegion(rgn);
    return 0;
  }
  if (w->region) FreeRegion(w->region);
  w->region = rgn;
  if (rgn) Uncover(w, w->bounds);  // the parent shows through where the region leaves out
  w->maskedBy = nullptr;
  if (w->child) PlaceHostedWidgets(RootOf(w));
  else ApplyWidgetMask(wnd, w->frame.data(), rgn);
  Expose(w);
  RefreshWindowDCs();
  if (redraw) InvalidateRect(wnd, nullptr, true);
  return 1;
}

int GetWindowRgn(HWND wnd, HRGN rgn) {
  TWnd* w = W(wnd);
  if (!w || !w->region || !rgn) return ERROR_REGION;
  return CombineRgn(rgn, w->region, nullptr, RGN_COPY);
}

bool GetWindowRgnBox(HWND wnd, TRect& box) {
  TWnd* w = W(wnd);
  if (!w || !w->region) return false;
  box = RegionBox(w->region);
  return true;
}

BOOL IsTopMost(HWND wnd) {
  TWnd* w = W(wnd);
  return w && w->topMost;
}

BOOL SetLayeredWindowAttributes(HWND wnd, Cardinal key, Byte alpha, DWORD flags) {
  TWnd* w = W(wnd);
  if (!w || w->child) return false;
  w->layeredKey = key;
  w->layeredAlpha = alpha;
  w->layeredFlags = flags;
  if (flags) w->exStyle |= WS_EX_LAYERED;
  SetWindowOpacity(wnd, (flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
  return true;
}

BOOL GetLayeredWindowAttributes(HWND wnd, Cardinal* key, Byte* alpha, DWORD* flags) {
  TWnd* w = W(wnd);
  if (!w || w->child) return false;
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return true;
}

// ---------------------------------------------------------------------------
// Focus, activation, capture
// ---------------------------------------------------------------------------

HWND SetFocus(HWND wnd) {
  HWND old = gFocus;
  if (wnd && !W(wnd)) return nullptr;
  if (wnd == old) return old;
  if (wnd) {
    HWND top = GetTopLevel(wnd);
    TWnd* t = W(top);
    if (t && Activates(t) && gActive != top) {
      SetActiveWindow(top);
      if (gFocus == wnd || !W(wnd)) return old;
    }
  }
  old = gFocus;
  gFocus = wnd;
  if (old && W(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  if (gFocus != wnd) return old;  // the loser moved the focus elsewhere
  if (wnd && W(wnd)) {
    if (QWidget* c = InputWidgetOf(W(wnd))) {
      ApplyInputMethod(W(wnd));
      c->setFocus(Qt::OtherFocusReason);
    }
    SendMessage(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return gFocus && W(gFocus) ? gFocus : nullptr; }

void SetWindowInputMethodEnabled(HWND wnd, bool enabled) {
  TWnd* w = W(wnd);
  if (!w) return;
  w->inputMethodDisabled = !enabled;
  if (w->clientWidget || wnd == gFocus) ApplyInputMethod(w);
}

bool IsWindowInputMethodEnabled(HWND wnd) {
  const TWnd* w = W(wnd);
  return w && !w->inputMethodDisabled;
}

namespace {
HWND gCaretWnd = nullptr;
std::function<TPoint()> gCaretSource;
}  // namespace

void SetCaretSource(HWND wnd, std::function<TPoint()> source) {
  if (source) {
    gCaretWnd = wnd;
    gCaretSource = std::move(source);
  } else if (gCaretWnd == wnd) {
    gCaretWnd = nullptr;
    gCaretSource = nullptr;
  }
}

BOOL GetCaretPos(TPoint* pt) {
  if (!pt || !gCaretWnd || !gCaretSource || !W(gCaretWnd)) return false;
  *pt = gCaretSource();
  return true;
}

HWND SetActiveWindow(HWND wnd) {
  wnd = GetTopLevel(wnd);
  HWND old = gActive;
  if (wnd == old) return old;
  const bool wasAppActive = IsAppActive();
  gActive = wnd;
  if (old && W(old)) {
    if (gCapture && (gCapture == old || IsChild(old, gCapture))) ReleaseCapture();
    SendMessage(old, WM_NCACTIVATE, false, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(wnd));
    if (gFocus && W(old) && (gFocus == old || IsChild(old, gFocus)) && !wnd) {
      HWND f = gFocus;
      gFocus = nullptr;
      SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (gActive != wnd) return old;
  if (wnd) {
    if (TWnd* t = W(wnd)) RaiseTopLevel(t);
    gAppActive = true;
    if (!wasAppActive && !gAppActiveService)
      for (HWND t : std::vector<HWND>(gTopLevels)) SendMessage(t, WM_ACTIVATEAPP, true, 0);
    if (!W(wnd)) return old;
    // Activation is ours: Qt is told, but its activation events are not fed back
    // (stale ones would make two windows take turns).
    if (QWidget* f = WindowFrameWidget(wnd);
        f && f->isVisible() && !OffscreenPlatform() && W(wnd)->kind != TTopLevelKind::Popup)
      f->activateWindow();
    SendMessage(wnd, WM_NCACTIVATE, true, 0);
    SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return gActive && W(gActive) ? gActive : nullptr; }

BOOL SetForegroundWindow(HWND wnd) { return SetActiveWindow(wnd) != wnd || GetActiveWindow() == wnd; }

HWND SetCapture(HWND wnd) {
  HWND old = gCapture;
  if (wnd && !W(wnd)) return old;
  gCapture = wnd;
  if (old && old != wnd && W(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = gCapture;
  gCapture = nullptr;
  if (gScrollTrack.wnd == old) ResetScrollTrack();
  if (old && W(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return gCapture && W(gCapture) ? gCapture : nullptr; }

void SetAppActiveService(TAppActiveService* service) { gAppActiveService = service; }

bool IsAppActive() { return gAppActiveService ? gAppActiveService->IsAppActive() : gAppActive; }

void SetAppActive(bool active) {
  if (gAppActive == active) return;
  gAppActive = active;
  for (HWND t : std::vector<HWND>(gTopLevels)) SendMessage(t, WM_ACTIVATEAPP, active, 0);
  if (!active) {
    if (gCapture) ReleaseCapture();
    HWND a = gActive;
    if (a && W(a)) {
      SendMessage(a, WM_NCACTIVATE, false, 0);
      SendMessage(a, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  } else if (gActive && W(gActive)) {
    SendMessage(gActive, WM_NCACTIVATE, true, 0);
    SendMessage(gActive, WM_ACTIVATE, WA_ACTIVE, 0);
  }
}

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

NativeUInt SetTimer(HWND wnd, NativeUInt id, UINT elapse, TIMERPROC proc) {
  if (wnd && !IsWindow(wnd)) return 0;
  if (!wnd) id = gNextTimerId++;
  const UINT interval = std::max<UINT>(elapse, 1);
  for (auto& t : gTimers)
    if (t.wnd == wnd && t.id == id) {
      t.elapse = interval;
      t.due = Ticks() + interval;
      t.proc = std::move(proc);
      t.serial = ++gTimerSerial;
      return id;
    }
  gTimers.push_back(TTimer{wnd, id, interval, Ticks() + interval, std::move(proc), ++gTimerSerial});
  if (QCoreApplication::instance() && Pump()) {
    // Wake an idle Qt loop when the timer is due on the real clock.
    QTimer::singleShot(static_cast<int>(interval), Pump(), [] { Pump()->Schedule(); });
  }
  return id;
}

BOOL KillTimer(HWND wnd, NativeUInt id) {
  auto it = std::find_if(gTimers.begin(), gTimers.end(), [&](const TTimer& t) { return t.wnd == wnd && t.id == id; });
  if (it == gTimers.end()) return false;
  gTimers.erase(it);
  return true;
}

void ProcessTimers() {
  // Each due timer fires once per call; a handler that restarts its timer makes it due later.
  std::vector<std::pair<HWND, NativeUInt>> fired;
  TMsg msg;
  while (PeekMessage(msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) {
    if (std::find(fired.begin(), fired.end(), std::make_pair(msg.hwnd, msg.wParam)) != fired.end()) break;
    if (!PeekMessage(msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) break;
    fired.emplace_back(msg.hwnd, msg.wParam);
    DispatchMessage(msg);
  }
}

Int64 NextTimerDue() {
  if (gTimers.empty()) return -1;
  const UInt64 now = Ticks();
  UInt64 best = UINT64_MAX;
  for (const auto& t : gTimers) best = std::min(best, t.due);
  return best <= now ? 0 : static_cast<Int64>(best - now);
}

BOOL SetSysColors(int count, const int* elements, const Cardinal* colors) {
  if (count < 0 || (count > 0 && (!elements || !colors))) return false;
  for (int i = 0; i < count; ++i) SysColors().SetSysColor(elements[i], colors[i]);
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  for (HWND t : std::vector<HWND>(gTopLevels))
    if (TWnd* w = W(t); w && !w->messageOnly)
      RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return true;
}

// ---------------------------------------------------------------------------
// Keyboard, mouse and cursor services
// ---------------------------------------------------------------------------

Smallint GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  Byte s = gKeyState[static_cast<size_t>(vk)];
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    const int l = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    s |= gKeyState[static_cast<size_t>(l)] | gKeyState[static_cast<size_t>(l + 1)];
    s &= 0x81;
  }
  return static_cast<Smallint>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

BOOL GetKeyboardState(Byte* keyState) {
  if (!keyState) return false;
  for (int vk = 0; vk < 256; ++vk) {
    const Smallint st = GetKeyState(vk);
    keyState[vk] = static_cast<Byte>((st < 0 ? 0x80 : 0) | (st & 1));
  }
  return true;
}

Smallint GetAsyncKeyState(int vk) { return static_cast<Smallint>(GetKeyState(vk) & 0x8000); }

void SetKeyState(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  Byte& s = gKeyState[static_cast<size_t>(vk)];
  if (down && !(s & 0x80)) s ^= 1;
  s = static_cast<Byte>(down ? (s | 0x80) : (s & ~0x80));
}

void SetKeyToggled(int vk, bool toggled) {
  if (vk < 0 || vk > 255) return;
  Byte& s = gKeyState[static_cast<size_t>(vk)];
  s = static_cast<Byte>(toggled ? (s | 1) : (s & ~1));
}

void ResetKeyState() { gKeyState.fill(0); }

BOOL GetCursorPos(TPoint& pt) {
  pt = gCursorPos;
  return true;
}

BOOL SetCursorPos(int x, int y) {
  gCursorPos = TPoint(x, y);
  return true;
}

HWND GetMouseWindow() { return gMouseWnd && W(gMouseWnd) ? gMouseWnd : nullptr; }

UINT GetDoubleClickTime() { return gDoubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  gDoubleClickTime = ms ? ms : 500;
  return true;
}

namespace {
struct TCursorEntry {
  NativeInt idc;
  Qt::CursorShape shape;
};
constexpr TCursorEntry kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},       {IDC_IBEAM, Qt::IBeamCursor},       {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor},       {IDC_UPARROW, Qt::UpArrowCursor},   {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},    {IDC_SIZENS, Qt::SizeVerCursor},
    {IDC_SIZEALL, Qt::SizeAllCursor},   {IDC_NO, Qt::ForbiddenCursor},      {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},  {IDC_HELP, Qt::WhatsThisCursor},
};
}  // namespace

HCURSOR LoadCursor(NativeInt idc) {
  for (const auto& c : kCursors)
    if (c.idc == idc) return reinterpret_cast<HCURSOR>(idc);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = gCursor;
  gCursor = cursor;
  if (cursor != old) ApplyCursorToWidgets(cursor);
  return old;
}

HCURSOR GetCursor() { return gCursor; }

HCURSOR LoadCursorFromResourceName(const String& Name) {
  if (!QGuiApplication::instance()) return nullptr;  // a cursor picture needs the window system
  const QImage picture(QString::fromStdString(":/cursors/" + Name + ".png"));
  if (picture.isNull()) return nullptr;
  int x = 0, y = 0;
  const QStringList spot = picture.text("HotSpot").split(',');
  if (spot.size() == 2) {
    x = std::clamp(spot[0].trimmed().toInt(), 0, picture.width() - 1);
    y = std::clamp(spot[1].trimmed().toInt(), 0, picture.height() - 1);
  }
  return RegisterCustomCursor(QCursor(QPixmap::fromImage(picture), x, y));
}

BOOL DestroyCursor(HCURSOR cursor) { return UnregisterCustomCursor(cursor); }

BOOL GetIconInfo(HCURSOR cursor, TIconInfo& info) {
  const QCursor* found = FindCustomCursor(cursor);
  if (!found || found->pixmap().isNull()) return false;
  const QImage picture = found->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  info.fIcon = false;
  info.xHotspot = DWORD(found->hotSpot().x());
  info.yHotspot = DWORD(found->hotSpot().y());
  info.hbmColor = CreateDIBSection32(picture.width(), picture.height());
  info.hbmMask = CreateBitmap(picture.width(), picture.height(), 1, 1, nullptr);
  for (int row = 0; row < picture.height(); ++row) {
    const auto* line = reinterpret_cast<const Cardinal*>(picture.constScanLine(row));
    Cardinal* color = GetBitmapScanLine(info.hbmColor, row);
    Cardinal* mask = GetBitmapScanLine(info.hbmMask, row);
    for (int col = 0; col < picture.width(); ++col) {
      color[col] = line[col];
      mask[col] = (line[col] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return true;
}

void ApplyCursorToWidgets(HCURSOR cursor) {
  if (!QApplication::instance()) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  const NativeInt id = reinterpret_cast<NativeInt>(cursor);
  bool found = false;
  for (const auto& c : kCursors)
    if (c.idc == id) {
      shape = c.shape;
      found = true;
    }
  QCursor qc = found ? QCursor(shape) : CustomCursor(cursor);
  if (!cursor) qc = QCursor(Qt::BlankCursor);
  TWnd* w = W(gMouseWnd);
  if (w && !w->frame) w = RootOf(w);  // it shows on its top-level window's widget
  if (w && w->clientWidget) w->clientWidget->setCursor(qc);
  if (w && w->frame) w->frame->setCursor(qc);
}

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc) {
  HHOOK h = reinterpret_cast<HHOOK>(gNextHook++);
  gHooks.insert(gHooks.begin(), THook{h, idHook, std::move(proc)});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto it = std::find_if(gHooks.begin(), gHooks.end(), [hook](const THook& h) { return h.handle == hook; });
  if (it == gHooks.end()) return false;
  gHooks.erase(it);
  return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto it = std::find_if(gHooks.begin(), gHooks.end(), [hook](const THook& h) { return h.handle == hook; });
  if (it == gHooks.end()) return 0;
  const int id = it->id;
  for (++it; it != gHooks.end(); ++it)
    if (it->id == id) {
      HOOKPROC proc = it->proc;
      return proc(code, wParam, lParam);
    }
  return 0;
}

// ---------------------------------------------------------------------------
// The input boundary
// ---------------------------------------------------------------------------

void InputMouseMove(TPoint screenPt) {
  gCursorPos = screenPt;
  if (gScrollTrack.wnd) {
    TrackScrollMove(screenPt);
    return;
  }
  RouteMouse(screenPt, true, TInputButton::Left, 0);
}

void InputMouseButton(TPoint screenPt, TInputButton button, bool down) {
  gCursorPos = screenPt;
  SetKeyState(ButtonVK(button), down);
  if (gScrollTrack.wnd) {
    if (!down) EndScrollTracking();
    return;
  }
  RouteMouse(screenPt, false, button, down ? 0 : 1);
}

void InputMouseWheel(TPoint screenPt, int delta) {
  gCursorPos = screenPt;
  if (delta == 0) return;
  HWND target = GetFocus();
  if (!target) {
    LRESULT hit = HTNOWHERE;
    target = HitWindow(screenPt, hit);
  }
  if (!target) return;
  const WPARAM keys = MouseKeys();
  if (MouseHookSwallows(WM_MOUSEWHEEL, target, screenPt, HTCLIENT)) return;
  Enqueue(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<Word>(keys), static_cast<Word>(static_cast<Smallint>(delta))),
          PointToLParam(screenPt));
}

void InputKey(Word vk, bool down, const String& text) {
  const bool wasDown = GetKeyState(vk) < 0;
  SetKeyState(vk, down);
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM keyData = 1;
  if (alt) keyData |= KF_ALTDOWN_LPARAM;
  if (down && wasDown) keyData |= 0x40000000;
  if (!down) keyData |= static_cast<LPARAM>(0xC0000000u);
  char32_t c = down ? FirstCodePoint(text) : 0;
  if (c && c < 0x20 && vk != VK_RETURN && vk != VK_BACK && vk != VK_TAB && vk != VK_ESCAPE && !ctrl) c = 0;
  if (c == '\b' && vk == VK_BACK && ctrl) c = 0x7F;
  // The keyboard hooks see the key (WParam) and its key data (LParam, bit 31
  // set for a release); a non-zero answer swallows it.
  if (HasHook(WH_KEYBOARD) && RunHooks(WH_KEYBOARD, HC_ACTION, vk, keyData) != 0) return;
  Enqueue(target, msg, vk, keyData, c);
}

void InputLocaleChange() {
  static const char kSection[] = "intl";
  for (bool hidden : {true, false})
    for (HWND t : gTopLevels)
      if (TWnd* w = W(t); w && !w->destroying && w->messageOnly == hidden)
        Enqueue(t, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(kSection));
}

// ---------------------------------------------------------------------------
// Files dropped from the desktop
// ---------------------------------------------------------------------------

struct HDROP__ {
  String fileName;
  TPoint point;  // client coordinates of the receiver
  bool inClient = true;
};

namespace {

std::vector<std::unique_ptr<HDROP__>> gDrops;  // the drops not yet finished

HDROP__* LiveDrop(HDROP drop) {
  for (auto& d : gDrops)
    if (d.get() == drop) return d.get();
  return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND wnd, BOOL accept) {
  TWnd* w = W(wnd);
  if (!w) return;
  if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
  else w->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFile(HDROP drop, UINT index, String* fileName) {
  HDROP__* d = LiveDrop(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFF) return 1;
  if (index != 0) return 0;
  if (fileName) *fileName = d->fileName;
  return static_cast<UINT>(d->fileName.size());
}

BOOL DragQueryPoint(HDROP drop, TPoint& pt) {
  HDROP__* d = LiveDrop(drop);
  if (!d) return false;
  pt = d->point;
  return d->inClient;
}

void DragFinish(HDROP drop) {
  std::erase_if(gDrops, [drop](const std::unique_ptr<HDROP__>& d) { return d.get() == drop; });
}

HWND FileDropTargetAt(TPoint screenPt, const std::vector<String>& fileNames) {
  if (fileNames.size() != 1 || fileNames[0].empty() || fileNames[0][0] != '/' || !FileExists(fileNames[0]))
    return nullptr;
  LRESULT hit = HTNOWHERE;
  for (HWND wnd = HitWindow(screenPt, hit); wnd; wnd = GetParent(wnd)) {
    TWnd* w = W(wnd);
    if (!w) break;
    if (w->exStyle & WS_EX_ACCEPTFILES) return wnd;
    if (!w->child) break;  // the owner of a top-level window does not take its drops
  }
  return nullptr;
}

bool InputFileDrop(TPoint screenPt, const std::vector<String>& fileNames) {
  HWND target = FileDropTargetAt(screenPt, fileNames);
  if (!target) return false;
  auto drop = std::make_unique<HDROP__>();
  drop->fileName = fileNames[0];
  drop->point = screenPt;
  ScreenToClient(target, drop->point);
  TRect client;
  GetClientRect(target, client);
  drop->inClient = client.Contains(drop->point);
  HDROP handle = drop.get();
  gDrops.push_back(std::move(drop));
  Enqueue(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
  return true;
}

void InputText(const String& text) {
  HWND target = GetFocus();
  if (!target || text.empty() || !IsWindowInputMethodEnabled(target)) return;
  for (char32_t c : QString::fromStdString(text).toUcs4()) Enqueue(target, WM_CHAR, static_cast<WPARAM>(c), 1);
}
