// Dialogs: message boxes and message dialogs, input queries, and the common
// dialogs (open, save, font, colour). All of them, and every modal form's
// start, go through one presenter: the real one shows Qt dialogs; a scripted
// one answers from a queue and records what was asked, so that headless tests
// never block.
#pragma once

#include <deque>
#include <functional>

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"

constexpr UINT MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFBUTTON1 = 0x0,
               MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000,
               MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
constexpr TMsgDlgBtn SetHigh(TMsgDlgBtn) { return mbHelp; }
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The modal result of a dialog button.
TModalResult ModalResultOf(TMsgDlgBtn Button);

// ---------------------------------------------------------------------------
// Common dialogs
// ---------------------------------------------------------------------------

class TCommonDialog : public TComponent {
  DECLARE_CLASS(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  virtual bool Execute() = 0;
  const String& Title() const { return fTitle; }
  void SetTitle(const String& v) { fTitle = v; }
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 private:
  String fTitle;
};

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing
};
constexpr TOpenOption SetHigh(TOpenOption) { return ofEnableSizing; }
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
  DECLARE_CLASS(TOpenDialog, TCommonDialog)
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  bool Execute() override;

  const String& FileName() const { return fFileName; }
  void SetFileName(const String& v) { fFileName = v; }
  // "Text|*.txt|All|*.*"
  const String& Filter() const { return fFilter; }
  void SetFilter(const String& v) { fFilter = v; }
  int FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int v) { fFilterIndex = v; }
  const String& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const String& v) { fDefaultExt = v; }
  const String& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const String& v) { fInitialDir = v; }
  TOpenOptions Options() const { return fOptions; }
  void SetOptions(TOpenOptions v) { fOptions = v; }
  TStrings* Files() const { return fFiles.get(); }
  virtual bool IsSaveDialog() const { return false; }

 private:
  bool RunFileDialog();
  String fFileName, fFilter, fDefaultExt, fInitialDir;
  int fFilterIndex = 1;
  TOpenOptions fOptions{ofHideReadOnly, ofEnableSizing};
  std::unique_ptr<TStrings> fFiles;
};

class TSaveDialog : public TOpenDialog {
  DECLARE_CLASS(TSaveDialog, TOpenDialog)
 public:
  using TOpenDialog::TOpenDialog;
  bool IsSaveDialog() const override { return true; }
};

class TFontDialog : public TCommonDialog {
  DECLARE_CLASS(TFontDialog, TCommonDialog)
 public:
  explicit TFontDialog(TComponent* AOwner);
  bool Execute() override;
  TFont* Font() const { return fFont.get(); }
  void SetFont(const TFont* v) { fFont->Assign(v); }

 private:
  std::unique_ptr<TFont> fFont;
};

class TColorDialog : public TCommonDialog {
  DECLARE_CLASS(TColorDialog, TCommonDialog)
 public:
  explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;
  TColor Color() const { return fColor; }
  void SetColor(TColor v) { fColor = v; }

 private:
  TColor fColor = clBlack;
};

// ---------------------------------------------------------------------------
// The presenter
// ---------------------------------------------------------------------------

class TDialogPresenter {
 public:
  virtual ~TDialogPresenter() = default;
  // Answers IDOK, IDCANCEL, ...
  virtual int MessageBox(const String& Text, const String& Caption, UINT Flags) = 0;
  // Answers a modal result (mrYes, ...).
  virtual TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) = 0;
  virtual bool InputQuery(const String& Caption, const String& Prompt, String& Value) = 0;
  virtual bool ExecuteFileDialog(TOpenDialog& Dialog) = 0;
  virtual bool ExecuteFontDialog(TFontDialog& Dialog) = 0;
  virtual bool ExecuteColorDialog(TColorDialog& Dialog) = 0;
  // A modal form is shown and its loop starts.
  virtual void ModalFormStarted(TCustomForm*) {}
  // A modal loop has nothing to do; true lets it wait for input.
  virtual bool ModalIdle(TCustomForm*) { return true; }
};

// The presenter in use (the Qt one unless a test installed another).
TDialogPresenter& DialogPresenter();
// nullptr restores the Qt presenter; the caller keeps ownership.
void SetDialogPresenter(TDialogPresenter* Presenter);

// A presenter for tests: answers come from a queue (an empty queue gives the
// safe answer: Cancel, else No, else OK), every request is recorded, and a
// callback runs when a modal form starts. A modal loop that would wait for
// input with nothing queued raises instead of blocking.
class TScriptedPresenter : public TDialogPresenter {
 public:
  struct TRequest {
    String Kind;  // "MessageBox", "MessageDlg", "InputQuery", "OpenDialog", "SaveDialog", "FontDialog", "ColorDialog", "ModalForm"
    String Text;
    String Caption;
    UINT Flags = 0;               // MB_* flags of a message box
    TMsgDlgButtons Buttons;       // the buttons of a message dialog
    TOpenOptions Options;         // the options of a file dialog
  };
  struct TAnswer {
    int Result = 0;  // ID* for message boxes, mr* for dialogs, 1/0 for the others
    String Text;     // the value of an input query, the file name of a file dialog
    TColor Color = clBlack;
  };

  void Answer(int Result, const String& Text = String()) { fAnswers.push_back(TAnswer{Result, Text, clBlack}); }
  void AnswerColor(TColor Color) { fAnswers.push_back(TAnswer{1, String(), Color}); }
  const std::vector<TRequest>& Requests() const { return fRequests; }
  void ClearRequests() { fRequests.clear(); }
  size_t PendingAnswers() const { return fAnswers.size(); }
  // Runs inside every modal loop once the form is shown (it may set ModalResult,
  // post messages or open further modal forms).
  std::function<void(TCustomForm* Form)> OnModalForm;

  int MessageBox(const String& Text, const String& Caption, UINT Flags) override;
  TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override;
  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override;
  bool ExecuteFileDialog(TOpenDialog& Dialog) override;
  bool ExecuteFontDialog(TFontDialog& Dialog) override;
  bool ExecuteColorDialog(TColorDialog& Dialog) override;
  void ModalFormStarted(TCustomForm* Form) override;
  bool ModalIdle(TCustomForm* Form) override;

 private:
  bool Take(TAnswer& a);
  std::deque<TAnswer> fAnswers;
  std::vector<TRequest> fRequests;
};

// ---------------------------------------------------------------------------
// Message dialogs
// ---------------------------------------------------------------------------

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
void ShowMessage(const String& Msg);
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
