// The window manager's own message queue: sending, posting and dispatching
// messages, the pump that runs the queue from Qt's event loop, timers and hooks.
#include "platform/gui/WinUser.h"

#include <QGuiApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <deque>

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

std::deque<TMsg> gQueue;

TMsg gCurrentMsg;

}  // namespace

namespace winuser_detail {

std::vector<TTimer> gTimers;

}  // namespace winuser_detail

namespace {

NativeUInt gNextTimerId = 1;

UInt64 gTimerSerial = 0;

struct THook {
  HHOOK handle;
  int id;
  HOOKPROC proc;
};

std::vector<THook> gHooks;  // most recently installed first

}  // namespace

namespace winuser_detail {

int gQtEventDepth = 0;

}  // namespace winuser_detail

namespace {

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

}  // namespace

namespace winuser_detail {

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

void DropQueued(HWND h) {
  gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(), [h](const TMsg& m) { return m.hwnd == h; }),
               gQueue.end());
}

}  // namespace winuser_detail

namespace {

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

}  // namespace

namespace winuser_detail {

void Enqueue(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, char32_t chr) {
  TMsg m{wnd, msg, wParam, lParam, GetTickCount(), gCursorPos, chr};
  gQueue.push_back(m);
  if (TQueuePump* p = Pump()) p->Schedule();
}

}  // namespace winuser_detail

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
