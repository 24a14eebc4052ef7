// Forms and the application: TCustomForm/TForm (top-level windows with focus
// bookkeeping, modal loops and close protocol), the hint window, TApplication
// (message loop, exceptions, hints, the main form) and TScreen (forms, cursors,
// fonts, work areas). The unit's objects are made by FormsInitialization.
#pragma once

#include <map>

#include "platform/gui/Controls.h"

class TStrings;
class TMainMenu;
class TMenuBarControl;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
constexpr TBorderIcon SetHigh(TBorderIcon) { return biHelp; }
using TBorderIcons = TSet<TBorderIcon>;
constexpr TBorderIcons AllBorderIcons{biSystemMenu, biMinimize, biMaximize};
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = TEvent<void(TMessage& Msg, bool& Handled)>;
using TExceptionEvent = TEvent<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TShowHintEvent = TEvent<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// ---------------------------------------------------------------------------
// Scrolling controls
// ---------------------------------------------------------------------------

// A control whose window scroll bars follow the extent of its visible children
// (a bar shows only while they reach past the client area); scrolling moves
// the children with ScrollBy.
class TScrollingWinControl : public TWinControl {
  DECLARE_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {}
  // How far the children are scrolled (0 when not scrolled).
  int HorzPosition() const { return fPos.X; }
  int VertPosition() const { return fPos.Y; }
  // Scrolls to the position (clamped to the range) of the bar (SB_HORZ, SB_VERT).
  void ScrollTo(int Bar, int Position);
  // Recomputes the ranges from the children; done on every realignment.
  void UpdateScrollBars();
  void WndProc(TMessage& Message) override;

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateHandleDone() override;

 private:
  TPoint Extent();
  int MaxPosition(int Bar);
  TPoint fPos;
  bool fUpdating = false;
};

class TScrollBox : public TScrollingWinControl {
  DECLARE_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);
};

// ---------------------------------------------------------------------------
// Forms
// ---------------------------------------------------------------------------

class TCustomForm : public TWinControl {
  DECLARE_CLASS(TCustomForm, TWinControl)
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // Fires OnCreate once the most derived constructor is done (CreateForm runs
  // the step, see TComponent::AfterConstruction).
  void AfterConstruction() override;
  // Fires OnDestroy while the form is still whole; the destructor calls it when nobody did.
  virtual void BeforeDestruction();

  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  TBorderIcons BorderIcons() const { return fBorderIcons; }
  void SetBorderIcons(TBorderIcons v);
  TPosition Position() const { return fPosition; }
  void SetPosition(TPosition v) { fPosition = v; }
  // fsStayOnTop may be switched while shown; the geometry stays.
  TFormStyle FormStyle() const { return fFormStyle; }
  void SetFormStyle(TFormStyle v);
  TWindowState WindowState() const { return fWindowState; }
  void SetWindowState(TWindowState v);
  // With AlphaBlend the form is translucent: AlphaBlendValue 0 (invisible) .. 255 (opaque).
  bool AlphaBlend() const { return fAlphaBlend; }
  void SetAlphaBlend(bool v);
  Byte AlphaBlendValue() const { return fAlphaBlendValue; }
  void SetAlphaBlendValue(Byte v);
  // With TransparentColor the form's pixels of TransparentColorValue are to
  // be see-through: the colour key goes to the window's layered attributes,
  // which keep it without applying it.
  bool TransparentColor() const { return fTransparentColor; }
  void SetTransparentColor(bool v);
  TColor TransparentColorValue() const { return fTransparentColorValue; }
  void SetTransparentColorValue(TColor v);
  bool KeyPreview() const { return fKeyPreview; }
  void SetKeyPreview(bool v) { fKeyPreview = v; }
  // The control the form gives the focus to; it may differ from the window
  // that has the keyboard focus (FocusedControl) while an inner window of it is focused.
  TWinControl* ActiveControl() const { return fActiveControl; }
  void SetActiveControl(TWinControl* Control);
  TWinControl* FocusedControl() const { return fFocusedControl; }
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult v) { fModalResult = v; }
  bool Active() const { return fActive; }
  bool Modal() const { return fModal; }
  bool Scaled() const { return fScaled; }
  void SetScaled(bool v) { fScaled = v; }
  int PixelsPerInch() const { return 96; }
  TCanvas* Canvas() const { return fCanvas.get(); }
  // The menu shown as the form's menu bar, above the area the form's controls
  // are aligned in; a main menu serves one form at a time (EInvalidOperation).
  TMainMenu* Menu() const { return fMenu; }
  void SetMenu(TMainMenu* Value);
  // The icon of the form's window (SetIcon copies the one given; nullptr
  // empties it). The window shows it as its big icon (WM_SETICON) from when it
  // is made and whenever it changes; while it is empty the form sets no icon,
  // so an icon given to the window by other code stays.
  TIcon* Icon() const { return fIcon.get(); }
  void SetIcon(const TIcon* Value);

  void Show();
  void Hide();
  // Asks CloseQuery, fires OnClose and does what its action says (a modal form only sets mrCancel).
  void Close();
  // Frees the form once the messages queued now are handled.
  void Release();
  // Runs a modal loop until ModalResult is set (or the application quits).
  virtual TModalResult ShowModal();
  virtual bool CloseQuery();
  void FocusControl(TWinControl* Control);
  // Moves the form's focus bookkeeping to Control (CM_EXIT up the old chain,
  // CM_ENTER down the new one). An exception on the way restores the old state,
  // releases the capture and propagates. False when the move was abandoned.
  bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  void SendCancelMode(TControl* Sender);
  virtual bool IsShortCut(TMessage& Message);
  void SetFocus() override;
  bool CanFocus() override;
  // A window of its own and a child window are made apart: a form that moves
  // between standing alone and having a parent gets its window anew.
  void SetParent(TWinControl* AParent) override;

  const TNotifyEvent& OnCreate() const { return fOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { fOnCreate = std::move(Value); }
  const TNotifyEvent& OnDestroy() const { return fOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { fOnDestroy = std::move(Value); }
  const TNotifyEvent& OnShow() const { return fOnShow; }
  void SetOnShow(TNotifyEvent Value) { fOnShow = std::move(Value); }
  const TNotifyEvent& OnHide() const { return fOnHide; }
  void SetOnHide(TNotifyEvent Value) { fOnHide = std::move(Value); }
  const TCloseEvent& OnClose() const { return fOnClose; }
  void SetOnClose(TCloseEvent Value) { fOnClose = std::move(Value); }
  const TCloseQueryEvent& OnCloseQuery() const { return fOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { fOnCloseQuery = std::move(Value); }
  const TNotifyEvent& OnActivate() const { return fOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { fOnActivate = std::move(Value); }
  const TNotifyEvent& OnDeactivate() const { return fOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { fOnDeactivate = std::move(Value); }
  const TNotifyEvent& OnPaint() const { return fOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { fOnPaint = std::move(Value); }
  const TShortCutEvent& OnShortCut() const { return fOnShortCut; }
  void SetOnShortCut(TShortCutEvent Value) { fOnShortCut = std::move(Value); }

  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool IsTopLevelHost() const override { return true; }
  void CreateWindowHandle(const TCreateParams& Params) override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(HDC DC) override;

 private:
  TNotifyEvent fOnCreate;
  TNotifyEvent fOnDestroy;
  TNotifyEvent fOnShow;
  TNotifyEvent fOnHide;
  TCloseEvent fOnClose;
  TCloseQueryEvent fOnCloseQuery;
  TNotifyEvent fOnActivate;
  TNotifyEvent fOnDeactivate;
  TNotifyEvent fOnPaint;
  TShortCutEvent fOnShortCut;
  void SetActive(bool v);
  void SetWindowFocus();
  void ApplyPosition();
  void ApplyAlphaBlend();
  void IconChanged(TObject* Sender);
  void ShowingChanged();
  void CloseModal();

  TBorderStyle fBorderStyle = bsSizeable;
  TBorderIcons fBorderIcons = AllBorderIcons;
  TPosition fPosition = poDesigned;
  TFormStyle fFormStyle = fsNormal;
  TWindowState fWindowState = wsNormal;
  bool fAlphaBlend = false;
  Byte fAlphaBlendValue = 255;
  bool fTransparentColor = false;
  TColor fTransparentColorValue = 0;
  bool fKeyPreview = false;
  TWinControl* fActiveControl = nullptr;
  TWinControl* fFocusedControl = nullptr;
  TModalResult fModalResult = mrNone;
  bool fActive = false;
  bool fModal = false;
  bool fScaled = true;
  bool fDestroyed = false;
  bool fPositioned = false;
  int fFocusCount = 0;
  std::unique_ptr<TControlCanvas> fCanvas;
  TMainMenu* fMenu = nullptr;
  TMenuBarControl* fMenuBar = nullptr;
  std::unique_ptr<TIcon> fIcon;
  HBITMAP fShownIcon = nullptr;  // the icon's image last handed to the window
};

class TForm : public TCustomForm {
  DECLARE_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

// The form (of any class) a control sits on, or nullptr.
TCustomForm* GetParentForm(TControl* Control);
// As GetParentForm, raising EInvalidOperation ("Control '%s' has no parent form") when there is none.
TCustomForm* ValidParentForm(TControl* Control);

// The size grip in the bottom-right corner of a client area (a status bar's,
// a dialog's that is sized by its corner): the square it takes, and the grip
// drawn into that square. A window that shows one answers WM_NCHITTEST over
// the square with HTBOTTOMRIGHT, and the press there sizes its form.
TRect SizeGripRect(const TRect& Client);
void DrawSizeGrip(HDC DC, const TRect& Client);
// Whether a grip in a form's corner is shown: the form's frame is sizeable and
// the form is in its normal state (a maximized form shows none).
bool FormShowsSizeGrip(const TCustomForm* Form);

// ---------------------------------------------------------------------------
// Hint window
// ---------------------------------------------------------------------------

// A top-most, mouse-transparent window that never takes the focus.
class THintWindow : public TCustomControl {
  DECLARE_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the text at Rect (screen coordinates).
  virtual void ActivateHint(TRect Rect, const String& AHint);
  virtual void ActivateHintData(TRect Rect, const String& AHint, void* AData);
  // The rectangle (from 0, 0) the text needs, wrapped at MaxWidth.
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData);
  void ReleaseHandle();
  bool IsHintShowing();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

// ---------------------------------------------------------------------------
// Application
// ---------------------------------------------------------------------------

// The application's help hook: Command is HELP_CONTEXT with the context as
// Data; the handler answers whether it showed help, and CallHelp stays True
// when a help viewer should be asked as well (the platform has none).
constexpr Word HELP_CONTEXT = 1;
using THelpEvent = TEvent<bool(Word Command, NativeInt Data, bool& CallHelp)>;

class TApplication : public TComponent {
  DECLARE_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  const String& Title() const { return fTitle; }
  void SetTitle(const String& v) { fTitle = v; }
  void Initialize() {}
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    FormCreated(Reference);
  }
  void Run();
  void Terminate();
  bool Terminated() const { return fTerminated; }
  // Handles every message queued now (and due timers, paint requests); re-entrant.
  void ProcessMessages();
  // Handles one message, or idles (waiting) when there is none.
  void HandleMessage();
  // Handles the exception being handled now: OnException when assigned, else
  // ShowException; EAbort is silent.
  void HandleException(TObject* Sender);
  // Handles the exception being handled now once the current event is over:
  // for errors met while laying out or painting, where no message box may
  // open on the spot.
  void HandleExceptionLater(TObject* Sender);
  void ShowException(const Exception& E);
  int MessageBox(const String& Text, const String& Caption, int Flags);
  bool Active() const;
  String ExeName() const;
  TCustomForm* MainForm() const { return fMainForm; }
  void SetMainForm(TCustomForm* Form) { fMainForm = Form; }
  // A hidden window owning the application's top-level windows.
  HWND Handle() const { return fHandle; }
  int ModalLevel() const { return fModalLevel; }
  void ModalStarted();
  void ModalFinished();
  // One turn of a local message loop: the form's modal loop and controls' own loops use it.
  bool ProcessMessage(TMsg& Msg);
  // Whether a removed WM_QUIT belongs to a nested loop (which re-posts it).
  int LoopDepth() const { return fLoopDepth; }

  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool v);
  int HintPause() const { return fHintPause; }
  void SetHintPause(int v) { fHintPause = v; }
  int HintShortPause() const { return fHintShortPause; }
  void SetHintShortPause(int v) { fHintShortPause = v; }
  int HintHidePause() const { return fHintHidePause; }
  void SetHintHidePause(int v) { fHintHidePause = v; }
  TColor HintColor() const { return fHintColor; }
  void SetHintColor(TColor v) { fHintColor = v; }
  const String& Hint() const { return fHint; }
  void SetHint(const String& v);
  void CancelHint();
  void ActivateHint(TPoint CursorPos);
  void HideHint();
  void HintMouseMessage(TControl* Control, TMessage& Message);
  THintWindow* HintWindow() const { return fHintWindow; }
  // Changed regional settings (WM_WININICHANGE) are read into the format settings.
  bool UpdateFormatSettings() const { return fUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool v) { fUpdateFormatSettings = v; }
  TControl* MouseControl() const { return fMouseControl; }

  const TExceptionEvent& OnException() const { return fOnException; }
  void SetOnException(TExceptionEvent Value) { fOnException = std::move(Value); }
  const TIdleEvent& OnIdle() const { return fOnIdle; }
  void SetOnIdle(TIdleEvent Value) { fOnIdle = std::move(Value); }
  const TNotifyEvent& OnHint() const { return fOnHint; }
  void SetOnHint(TNotifyEvent Value) { fOnHint = std::move(Value); }
  const TShowHintEvent& OnShowHint() const { return fOnShowHint; }
  void SetOnShowHint(TShowHintEvent Value) { fOnShowHint = std::move(Value); }
  const TNotifyEvent& OnActivate() const { return fOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { fOnActivate = std::move(Value); }
  const TNotifyEvent& OnDeactivate() const { return fOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { fOnDeactivate = std::move(Value); }
  // Help for a context: the OnHelp hook's answer, False without one (no help viewer).
  bool HelpContext(NativeInt Context);
  const THelpEvent& OnHelp() const { return fOnHelp; }
  void SetOnHelp(THelpEvent Value) { fOnHelp = std::move(Value); }

 private:
  TExceptionEvent fOnException;
  TIdleEvent fOnIdle;
  THelpEvent fOnHelp;
  TNotifyEvent fOnHint;
  TShowHintEvent fOnShowHint;
  TNotifyEvent fOnActivate;
  TNotifyEvent fOnDeactivate;
  friend class TCustomForm;
  friend class TControl;
  friend void FormsInitialization(int& argc, char** argv);
  void FormCreated(TCustomForm* Form);
  void Idle(const TMsg& Msg);
  void DoMouseIdle();
  bool IsKeyMsg(TMsg& Msg);
  bool IsHintMsg(const TMsg& Msg);
  void WndProc(TMessage& Message);
  void HintTimerExpired();
  void StartHintTimer(int Value, int Kind);
  void StopHintTimer();

  struct TDeferredError {
    std::exception_ptr Error;
    TWeakRef<TObject> Sender;
  };
  std::vector<TDeferredError> fDeferredErrors;  // raised while Qt painted; shown afterwards
  String fTitle;
  bool fTerminated = false;
  TCustomForm* fMainForm = nullptr;
  HWND fHandle = nullptr;
  int fModalLevel = 0;
  int fLoopDepth = 0;
  bool fShowHint = true;
  bool fUpdateFormatSettings = true;
  int fHintPause = 500;
  int fHintShortPause = 50;
  int fHintHidePause = 2500;
  TColor fHintColor = clInfoBk;
  String fHint;
  THintWindow* fHintWindow = nullptr;
  TControl* fHintControl = nullptr;
  TControl* fMouseControl = nullptr;
  bool fHintActive = false;
  bool fHintShown = false;
  int fHintTimerKind = 0;  // 0 none, 1 show, 2 hide
  TRect fHintCursorRect;
};

extern TApplication* Application;

// Whether the application is minimised: its main form's window is iconic (a
// main form without a window: its window state says so). Without a main
// form it is not. Tests answer it themselves.
class TAppMinimizedService {
 public:
  virtual ~TAppMinimizedService() = default;
  virtual bool IsAppMinimized() const = 0;
};
// nullptr restores the default.
void SetAppMinimizedService(TAppMinimizedService* service);
bool IsAppMinimized();

// ---------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------

class TScreen : public TComponent {
  DECLARE_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  // The work area of the monitor nearest the point.
  TRect MonitorWorkAreaFromPoint(TPoint P) const;
  TCustomForm* ActiveForm() const { return fActiveForm; }
  TWinControl* ActiveControl() const { return fActiveControl; }
  int FormCount() const { return static_cast<int>(fForms.size()); }
  TCustomForm* Forms(int Index) const { return fForms.at(static_cast<size_t>(Index)); }
  // Cursors by id; an id without a cursor of its own gives the default arrow.
  HCURSOR Cursors(int Index) const;
  // nullptr takes the id's own cursor away (crDefault: back to the arrow); the
  // screen does not own the cursors it lists.
  void SetCursors(int Index, HCURSOR Handle);
  // A cursor for every window of the application; crDefault lets each control choose.
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor v);
  TStrings* Fonts();
  int PixelsPerInch() const { return 96; }
  TFont* HintFont() const { return fHintFont.get(); }
  TFont* IconFont() const { return fIconFont.get(); }
  TFont* MenuFont() const { return fMenuFont.get(); }

  const TNotifyEvent& OnActiveFormChange() const { return fOnActiveFormChange; }
  void SetOnActiveFormChange(TNotifyEvent Value) { fOnActiveFormChange = std::move(Value); }
  const TNotifyEvent& OnActiveControlChange() const { return fOnActiveControlChange; }
  void SetOnActiveControlChange(TNotifyEvent Value) { fOnActiveControlChange = std::move(Value); }

 private:
  TNotifyEvent fOnActiveFormChange;
  TNotifyEvent fOnActiveControlChange;
  friend class TCustomForm;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);
  void UpdateActiveControl(TWinControl* Control);

  std::vector<TCustomForm*> fForms;
  TCustomForm* fActiveForm = nullptr;
  TWinControl* fActiveControl = nullptr;
  std::map<int, HCURSOR> fCursors;
  TCursor fCursor = crDefault;
  std::unique_ptr<TStrings> fFonts;
  std::unique_ptr<TFont> fHintFont, fIconFont, fMenuFont;
};

extern TScreen* Screen;

// Creates the Qt application object, Mouse, Screen and Application; the
// program's main block (and the test main) runs it first and the finalization last.
void FormsInitialization(int& argc, char** argv);
void FormsFinalization();
