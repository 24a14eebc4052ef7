// Dialogs: message boxes and message dialogs (and a builder of message dialog
// forms), input queries, and the common dialogs (open, save, open and save
// picture with a preview, folder choice, font, colour, print, printer setup,
// page setup). All of them, and every modal form's
// start, go through one presenter: the real one shows Qt dialogs; a scripted
// one answers from a queue and records what was asked, so that headless tests
// never block.
#pragma once

#include <deque>
#include <functional>

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/Sets.h"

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
  const TNotifyEvent& OnShow() const { return fOnShow; }
  void SetOnShow(TNotifyEvent Value) { fOnShow = std::move(Value); }
  const TNotifyEvent& OnClose() const { return fOnClose; }
  void SetOnClose(TNotifyEvent Value) { fOnClose = std::move(Value); }

 private:
  TNotifyEvent fOnShow;
  TNotifyEvent fOnClose;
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

  // A panel of the caller's shown beside the dialog's standard area while it
  // runs (a preview, say); the caller keeps it, and it is hidden again afterwards.
  TWinControl* ExtraPanel() const { return fExtraPanel; }
  void SetExtraPanel(TWinControl* Value) { fExtraPanel = Value; }
  // While the dialog runs: the file the user has selected so far (empty: none).
  const String& SelectedFile() const { return fSelectedFile; }
  // Fired when the selection changes while the dialog runs (OnShow and
  // OnClose come before and after it).
  const TNotifyEvent& OnSelectionChange() const { return fOnSelectionChange; }
  void SetOnSelectionChange(TNotifyEvent Value) { fOnSelectionChange = std::move(Value); }
  // Presenters report the user's selection here.
  void SelectionChanged(const String& File);
  // Asked once the user has chosen a name, before a save dialog adds the
  // default extension and asks about overwriting: the dialog may settle
  // FileName here; False asks for a name again. The base asks OnCanClose.
  virtual bool CanClose();
  const TCloseQueryEvent& OnCanClose() const { return fOnCanClose; }
  void SetOnCanClose(TCloseQueryEvent Value) { fOnCanClose = std::move(Value); }

 private:
  bool RunFileDialog();
  TCloseQueryEvent fOnCanClose;
  TWinControl* fExtraPanel = nullptr;
  String fSelectedFile;
  TNotifyEvent fOnSelectionChange;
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

// The open and save dialogs for pictures: the filter offers every registered
// picture format, and the dialog shows the picture of the file chosen so far
// (its size under it, "(None)" for a file that is no readable picture).
class TOpenPictureDialog : public TOpenDialog {
  DECLARE_CLASS(TOpenPictureDialog, TOpenDialog)
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
  ~TOpenPictureDialog() override;
  // Loads the preview of a file; false (and an empty picture) when it is none.
  bool PreviewFile(const String& FileName);
  TPicture* PreviewPicture() const { return fPreview.get(); }
  // "<width> x <height>", or "(None)".
  String PreviewText() const;

 private:
  std::unique_ptr<TPicture> fPreview;
};

class TSavePictureDialog : public TOpenPictureDialog {
  DECLARE_CLASS(TSavePictureDialog, TOpenPictureDialog)
 public:
  using TOpenPictureDialog::TOpenPictureDialog;
  bool IsSaveDialog() const override { return true; }
};

// Asks for a folder below Root (empty: anywhere), starting at Directory; on OK
// Directory is the folder chosen.
bool SelectDirectory(const String& Caption, const String& Root, String& Directory);

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
constexpr TPrintDialogOption SetHigh(TPrintDialogOption) { return poDisablePrintToFile; }
using TPrintDialogOptions = TSet<TPrintDialogOption>;

// The settings of a printer the print dialogs show and change (paper codes
// and orientation as the printer unit counts them: DMPAPER_*, DMORIENT_*, DMDUP_*).
struct TPrintDialogSettings {
  int Orientation = 1;
  int PaperSize = 9;
  int Copies = 1;
  bool Collate = false;
  int Duplex = 1;
  friend bool operator==(const TPrintDialogSettings&, const TPrintDialogSettings&) = default;
};

// Where the print dialogs take their printers from and give the choice back
// to: the program's printer, once the printer unit is initialised.
class TPrintDialogPrinters {
 public:
  virtual ~TPrintDialogPrinters() = default;
  virtual std::vector<String> Names() = 0;
  virtual int Index() = 0;  // -1 without printers
  virtual void Choose(int Index) = 0;
  virtual TPrintDialogSettings Settings() = 0;  // of the chosen printer
  virtual void Apply(const TPrintDialogSettings& Settings) = 0;
};
TPrintDialogPrinters* PrintDialogPrinters();
// nullptr: the dialogs keep their values to themselves; the caller keeps ownership.
void SetPrintDialogPrinters(TPrintDialogPrinters* Printers);

// What the print and printer setup dialogs share: the printers offered, the
// one chosen and its settings. Execute fills them from the printers' source
// and, on OK, gives the choice back to it.
class TPrinterChoiceDialog : public TCommonDialog {
  DECLARE_CLASS(TPrinterChoiceDialog, TCommonDialog)
 public:
  explicit TPrinterChoiceDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  const std::vector<String>& PrinterNames() const { return fPrinterNames; }
  void SetPrinterNames(std::vector<String> Value) { fPrinterNames = std::move(Value); }
  int PrinterIndex() const { return fPrinterIndex; }
  void SetPrinterIndex(int Value) { fPrinterIndex = Value; }
  const TPrintDialogSettings& Settings() const { return fSettings; }
  void SetSettings(const TPrintDialogSettings& Value) { fSettings = Value; }

 protected:
  void TakeFromPrinters();
  void GiveToPrinters();

 private:
  std::vector<String> fPrinterNames;
  int fPrinterIndex = -1;
  TPrintDialogSettings fSettings;
};

// The print dialog's values: copies and collation, the range of pages (within
// MinPage..MaxPage), printing to a file; on OK the printer chosen, with these
// copies and collation, becomes the program's printer.
class TPrintDialog : public TPrinterChoiceDialog {
  DECLARE_CLASS(TPrintDialog, TPrinterChoiceDialog)
 public:
  explicit TPrintDialog(TComponent* AOwner) : TPrinterChoiceDialog(AOwner) {}
  bool Execute() override;
  int Copies() const { return fCopies; }
  void SetCopies(int Value) { fCopies = std::max(1, Value); }
  bool Collate() const { return fCollate; }
  void SetCollate(bool Value) { fCollate = Value; }
  int FromPage() const { return fFromPage; }
  void SetFromPage(int Value) { fFromPage = Value; }
  int ToPage() const { return fToPage; }
  void SetToPage(int Value) { fToPage = Value; }
  int MinPage() const { return fMinPage; }
  void SetMinPage(int Value) { fMinPage = Value; }
  int MaxPage() const { return fMaxPage; }
  void SetMaxPage(int Value) { fMaxPage = Value; }
  TPrintRange PrintRange() const { return fPrintRange; }
  void SetPrintRange(TPrintRange Value) { fPrintRange = Value; }
  bool PrintToFile() const { return fPrintToFile; }
  void SetPrintToFile(bool Value) { fPrintToFile = Value; }
  // The file the user named for printing to a file (empty: not named in the dialog).
  const String& PrintFileName() const { return fPrintFileName; }
  void SetPrintFileName(const String& Value) { fPrintFileName = Value; }
  TPrintDialogOptions Options() const { return fOptions; }
  void SetOptions(TPrintDialogOptions Value) { fOptions = Value; }

 private:
  int fCopies = 1;
  bool fCollate = false;
  int fFromPage = 0, fToPage = 0, fMinPage = 0, fMaxPage = 0;
  TPrintRange fPrintRange = prAllPages;
  bool fPrintToFile = false;
  String fPrintFileName;
  TPrintDialogOptions fOptions;
};

// Lets the user choose the printer and its settings.
class TPrinterSetupDialog : public TPrinterChoiceDialog {
  DECLARE_CLASS(TPrinterSetupDialog, TPrinterChoiceDialog)
 public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TPrinterChoiceDialog(AOwner) {}
  bool Execute() override;
};

// One printer's settings as its properties dialog edits them: a copy, which
// the dialog hands back on OK; whose they are is the caller's business.
struct TPrinterProperties {
  String PrinterName;
  // What the printer offers: papers and bins by code and name.
  std::vector<std::pair<int, String>> Papers;
  std::vector<std::pair<int, String>> Bins;
  int MaxCopies = 9999;
  bool CanDuplex = false;
  TPrintDialogSettings Settings;  // orientation, paper, copies, collation, duplex
  int Bin = 7;                    // DMBIN_*
  friend bool operator==(const TPrinterProperties&, const TPrinterProperties&) = default;
};

class TPrinterPropertiesDialog : public TCommonDialog {
  DECLARE_CLASS(TPrinterPropertiesDialog, TCommonDialog)
 public:
  explicit TPrinterPropertiesDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  // True on OK, with Properties as the user left them.
  bool Execute() override;
  const TPrinterProperties& Properties() const { return fProperties; }
  TPrinterProperties& Properties() { return fProperties; }
  void SetProperties(const TPrinterProperties& Value) { fProperties = Value; }

 private:
  TPrinterProperties fProperties;
};

// Paper margins in thousandths of a millimetre.
class TPageSetupDialog : public TCommonDialog {
  DECLARE_CLASS(TPageSetupDialog, TCommonDialog)
 public:
  explicit TPageSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;
  int MarginLeft() const { return fMarginLeft; }
  void SetMarginLeft(int Value) { fMarginLeft = Value; }
  int MarginTop() const { return fMarginTop; }
  void SetMarginTop(int Value) { fMarginTop = Value; }
  int MarginRight() const { return fMarginRight; }
  void SetMarginRight(int Value) { fMarginRight = Value; }
  int MarginBottom() const { return fMarginBottom; }
  void SetMarginBottom(int Value) { fMarginBottom = Value; }
  // The paper in thousandths of a millimetre (A4 until a printer says otherwise).
  int PageWidth() const { return fPageWidth; }
  void SetPageWidth(int Value) { fPageWidth = Value; }
  int PageHeight() const { return fPageHeight; }
  void SetPageHeight(int Value) { fPageHeight = Value; }

 private:
  int fMarginLeft = 25000, fMarginTop = 25000, fMarginRight = 25000, fMarginBottom = 25000;
  int fPageWidth = 210000, fPageHeight = 297000;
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
  virtual bool SelectDirectory(const String& Caption, const String& Root, String& Directory) = 0;
  virtual bool ExecutePrintDialog(TPrintDialog& Dialog) = 0;
  virtual bool ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) = 0;
  virtual bool ExecutePageSetupDialog(TPageSetupDialog& Dialog) = 0;
  virtual bool ExecutePrinterPropertiesDialog(TPrinterPropertiesDialog& Dialog) = 0;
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
    // "MessageBox", "MessageDlg", "InputQuery", "OpenDialog", "SaveDialog", "OpenPictureDialog",
    // "SavePictureDialog", "SelectDirectory", "FontDialog", "ColorDialog", "PrintDialog",
    // "PrinterSetupDialog", "PageSetupDialog", "PrinterPropertiesDialog", "ModalForm"
    String Kind;
    String Text;
    String Caption;
    UINT Flags = 0;               // MB_* flags of a message box
    TMsgDlgButtons Buttons;       // the buttons of a message dialog
    TOpenOptions Options;         // the options of a file dialog
  };
  struct TAnswer {
    int Result = 0;  // ID* for message boxes, mr* for dialogs, 1/0 for the others
    String Text;     // the value of an input query, the file name of a file dialog, the folder chosen
    TColor Color = clBlack;
    // For a print, printer setup, page setup or properties dialog: what the
    // user changes in it before OK. For a file dialog: what the user does in it
    // while it runs (select files, say) before the answer's file is taken.
    std::function<void(TCommonDialog& Dialog)> Change;
  };

  void Answer(int Result, const String& Text = String()) { fAnswers.push_back(TAnswer{Result, Text, clBlack, {}}); }
  void AnswerColor(TColor Color) { fAnswers.push_back(TAnswer{1, String(), Color, {}}); }
  // OK to a print, printer setup or page setup dialog after Change has set its values.
  void AnswerDialog(std::function<void(TCommonDialog& Dialog)> Change) {
    fAnswers.push_back(TAnswer{1, String(), clBlack, std::move(Change)});
  }
  // A file dialog answered with File after the user selected each of
  // Selections in turn; an empty File cancels it then.
  void AnswerFile(const String& File, std::vector<String> Selections = {}) {
    fAnswers.push_back(TAnswer{File.empty() ? 0 : 1, File, clBlack, [Selections](TCommonDialog& Dialog) {
                                 for (const String& s : Selections) static_cast<TOpenDialog&>(Dialog).SelectionChanged(s);
                               }});
  }
  const std::vector<TRequest>& Requests() const { return fRequests; }
  void ClearRequests() { fRequests.clear(); }
  size_t PendingAnswers() const { return fAnswers.size(); }
  // Runs inside every modal loop once the form is shown (it may set ModalResult,
  // post messages or open further modal forms).
  const std::function<void(TCustomForm* Form)>& OnModalForm() const { return fOnModalForm; }
  void SetOnModalForm(std::function<void(TCustomForm* Form)> Value) { fOnModalForm = std::move(Value); }

  int MessageBox(const String& Text, const String& Caption, UINT Flags) override;
  TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override;
  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override;
  bool ExecuteFileDialog(TOpenDialog& Dialog) override;
  bool ExecuteFontDialog(TFontDialog& Dialog) override;
  bool ExecuteColorDialog(TColorDialog& Dialog) override;
  bool SelectDirectory(const String& Caption, const String& Root, String& Directory) override;
  bool ExecutePrintDialog(TPrintDialog& Dialog) override;
  bool ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) override;
  bool ExecutePageSetupDialog(TPageSetupDialog& Dialog) override;
  bool ExecutePrinterPropertiesDialog(TPrinterPropertiesDialog& Dialog) override;
  void ModalFormStarted(TCustomForm* Form) override;
  bool ModalIdle(TCustomForm* Form) override;

 private:
  std::function<void(TCustomForm* Form)> fOnModalForm;
  bool Take(TAnswer& a);
  bool RunSetupDialog(const char* Kind, TCommonDialog& Dialog);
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

// A message dialog as a form the caller may change before showing it (its
// ShowModal goes through the presenter like any modal form): the label
// "Message", and one button per kind named "Yes", "No", "OK", "Cancel",
// "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help" with its
// modal result; OK or Yes is the default, Cancel (else No, else a lone OK)
// answers Escape. The caller frees the form.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
