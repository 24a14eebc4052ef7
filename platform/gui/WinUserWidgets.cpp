// The window manager's side of Qt: the frame and client widgets behind a
// window, their geometry, flags and size limits, the widgets that child windows
// get for Qt widgets to live in, and what a window shows on its top-level
// window's surface.
#include "platform/gui/WinUser.h"

#include <QCursor>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/WinUserShared_p.h"
#include "platform/gui/WinUser_p.h"
#include "platform/gui/WinUserWindow_p.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/rtl/SysUtils.h"

using namespace winuser_detail;

namespace {

class TFrameWidget;

class TClientWidget;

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

}  // namespace

namespace winuser_detail {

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

}  // namespace winuser_detail

namespace {

bool ShownInRoot(const TWnd* w);

void ClearSizeLimits(QWidget* frame) {
  if (frame->minimumSize() != QSize(0, 0) || frame->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

}  // namespace

namespace winuser_detail {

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

}  // namespace winuser_detail

namespace {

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

}  // namespace

namespace winuser_detail {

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
void RecalcClient(TWnd* w, const TRect* oldBounds, const TRect* oldClient,
                  TWindowPos* pos) {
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

namespace winuser_detail {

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

}  // namespace winuser_detail

namespace {

Qt::Edges SizingEdges(LRESULT hit) {
  Qt::Edges e;
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) e |= Qt::LeftEdge;
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) e |= Qt::RightEdge;
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) e |= Qt::TopEdge;
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) e |= Qt::BottomEdge;
  return e;
}

}  // namespace

namespace winuser_detail {

void StartSizingFromClient(TWnd* w, LRESULT hit, TPoint screenPt) {
  TWnd* top = SizedFromClient(w, hit, screenPt);
  if (!top) return;
  QWindow* window = top->frame->windowHandle();
  // The window manager holds the button until the drag ends; its release may never reach us.
  if (window && window->startSystemResize(SizingEdges(hit))) SetKeyState(VK_LBUTTON, false);
}

}  // namespace winuser_detail

namespace {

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

}  // namespace

namespace winuser_detail {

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

}  // namespace winuser_detail

namespace {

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

}  // namespace

namespace winuser_detail {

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

}  // namespace winuser_detail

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
