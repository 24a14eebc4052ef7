// Message dialogs, input queries and common dialogs over the presenter; the Qt
// presenter (message boxes, input dialogs, non-native file dialogs, font and
// colour dialogs) and the scripted presenter of tests.
#include "platform/gui/Dialogs.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCommonDialog)
IMPLEMENT_CLASS(TOpenDialog)
IMPLEMENT_CLASS(TSaveDialog)
IMPLEMENT_CLASS(TFontDialog)
IMPLEMENT_CLASS(TColorDialog)

namespace {

const char* const kDlgCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};
const char* const kButtonCaptions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
                                       "&All", "N&o to All", "Yes to &All", "&Help"};
constexpr UINT kDlgBeeps[] = {MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONASTERISK, MB_ICONQUESTION, MB_OK};

QString QtText(const String& s) { return QString::fromStdString(s); }

// Captions keep their "&" accelerators: Qt reads them the same way.
QString QtCaption(const char* s) { return QString::fromUtf8(s); }

int ButtonsOfFlags(UINT flags, std::vector<int>& ids) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: ids = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: ids = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: ids = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: ids = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: ids = {IDRETRY, IDCANCEL}; break;
    default: ids = {IDOK}; break;
  }
  return static_cast<int>(ids.size());
}

// The safe answer when nothing is scripted or the user closes the box.
int SafeId(const std::vector<int>& ids) {
  for (int id : {IDCANCEL, IDNO, IDIGNORE, IDOK})
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return id;
  return ids.front();
}

TModalResult SafeResult(TMsgDlgButtons b) {
  for (TMsgDlgBtn x : {mbCancel, mbNo, mbIgnore, mbOK, mbAbort, mbYes})
    if (b.Contains(x)) return ModalResultOf(x);
  return mrCancel;
}

QWidget* ActiveDialogParent() {
  if (!Screen || !Screen->ActiveForm() || !Screen->ActiveForm()->HandleAllocated()) return nullptr;
  return WindowFrameWidget(Screen->ActiveForm()->Handle());
}

// A native dialog runs its own event loop, which nothing answers in a headless
// test run: there it is refused like any other wait for input.
void RefuseHeadlessDialog(const String& What) {
  if (!BlockingWaitAllowed())
    throw EInvalidOperation("A dialog would wait for input that nothing will give: " + What);
}

class TQtPresenter final : public TDialogPresenter {
 public:
  int MessageBox(const String& Text, const String& Caption, UINT Flags) override {
    RefuseHeadlessDialog(Text);
    QMessageBox box(ActiveDialogParent());
    box.setWindowTitle(QtText(Caption));
    box.setText(QtText(Text));
    switch (Flags & MB_ICONMASK) {
      case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    std::vector<int> ids;
    ButtonsOfFlags(Flags, ids);
    const char* names[] = {"", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No"};
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int id : ids) buttons.emplace_back(box.addButton(QtCaption(names[id]), QMessageBox::AcceptRole), id);
    const size_t def = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(static_cast<QPushButton*>(buttons[def].first));
    box.exec();
    for (auto& [b, id] : buttons)
      if (box.clickedButton() == b) return id;
    return SafeId(ids);
  }

  TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override {
    RefuseHeadlessDialog(Msg);
    QMessageBox box(ActiveDialogParent());
    box.setWindowTitle(QtCaption(kDlgCaptions[DlgType]));
    box.setText(QtText(Msg));
    const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                       QMessageBox::Question, QMessageBox::NoIcon};
    box.setIcon(icons[DlgType]);
    std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> buttons;
    for (TMsgDlgBtn b : Buttons)
      buttons.emplace_back(box.addButton(QtCaption(kButtonCaptions[b]), QMessageBox::AcceptRole), b);
    if (buttons.empty()) buttons.emplace_back(box.addButton("OK", QMessageBox::AcceptRole), mbOK);
    box.exec();
    for (auto& [b, id] : buttons)
      if (box.clickedButton() == b) return ModalResultOf(id);
    return SafeResult(Buttons);
  }

  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override {
    RefuseHeadlessDialog(Caption);
    bool ok = false;
    QString v = QInputDialog::getText(ActiveDialogParent(), QtText(Caption), QtText(Prompt), QLineEdit::Normal,
                                      QtText(Value), &ok);
    if (ok) Value = v.toStdString();
    return ok;
  }

  bool ExecuteFileDialog(TOpenDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    QFileDialog dlg(ActiveDialogParent(), QtText(Dialog.Title()), QtText(Dialog.InitialDir()));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(Dialog.IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (Dialog.IsSaveDialog()) {
      dlg.setFileMode(QFileDialog::AnyFile);
      // The overwrite prompt and the default extension are the dialog's own (Execute).
      dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
      dlg.setFileMode(Dialog.Options().Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                      : QFileDialog::ExistingFile);
    }
    // "Text|*.txt|All|*.*" becomes Qt's "Text (*.txt)" list; patterns separated by ";" become spaces.
    QStringList filters;
    const QStringList parts = QtText(Dialog.Filter()).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2)
      filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      const int idx = std::clamp(Dialog.FilterIndex() - 1, 0, static_cast<int>(filters.size()) - 1);
      dlg.selectNameFilter(filters[idx]);
    }
    if (!Dialog.FileName().empty()) dlg.selectFile(QtText(Dialog.FileName()));
    if (dlg.exec() != QDialog::Accepted) return false;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return false;
    Dialog.SetFileName(files.front().toStdString());
    Dialog.Files()->Clear();
    for (const QString& f : files) Dialog.Files()->Add(f.toStdString());
    Dialog.SetFilterIndex(static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1);
    return true;
  }

  bool ExecuteFontDialog(TFontDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, FontToQFont(*Dialog.Font()), ActiveDialogParent(), QtText(Dialog.Title()));
    if (!ok) return false;
    Dialog.Font()->SetName(f.family().toStdString());
    if (f.pointSize() > 0) Dialog.Font()->SetSize(f.pointSize());
    TFontStyles st;
    if (f.bold()) st.Include(fsBold);
    if (f.italic()) st.Include(fsItalic);
    if (f.underline()) st.Include(fsUnderline);
    if (f.strikeOut()) st.Include(fsStrikeOut);
    Dialog.Font()->SetStyle(st);
    return true;
  }

  bool ExecuteColorDialog(TColorDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    QColor c = QColorDialog::getColor(ColorToQColor(Dialog.Color()), ActiveDialogParent(), QtText(Dialog.Title()));
    if (!c.isValid()) return false;
    Dialog.SetColor(static_cast<TColor>(QColorToColorRef(c)));
    return true;
  }
};

TDialogPresenter* gPresenter = nullptr;

}  // namespace

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
  }
  return mrNone;
}

TDialogPresenter& DialogPresenter() {
  static TQtPresenter qt;
  return gPresenter ? *gPresenter : qt;
}

void SetDialogPresenter(TDialogPresenter* Presenter) { gPresenter = Presenter; }

// ---------------------------------------------------------------------------
// Common dialogs
// ---------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), fFiles(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

namespace {

// The default extension goes onto a name whose last part has none.
String WithDefaultExt(const String& name, const String& defaultExt) {
  String ext = defaultExt;
  while (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  if (ext.empty() || name.empty() || !ExtractFileExt(name).empty()) return name;
  const char last = name.back();
  if (last == '/' || last == '\\') return name;
  return name + "." + ext;
}

}  // namespace

// The presenter asks for the name; what the platform adds to the answer (the
// default extension, the overwrite prompt) is done here for every presenter.
// A No to the prompt asks for the name again.
bool TOpenDialog::RunFileDialog() {
  TDialogPresenter& presenter = DialogPresenter();
  for (;;) {
    if (!presenter.ExecuteFileDialog(*this)) return false;
    if (!IsSaveDialog()) return true;
    SetFileName(WithDefaultExt(FileName(), DefaultExt()));
    for (int i = 0; i < Files()->Count(); ++i) Files()->SetStrings(i, WithDefaultExt(Files()->Strings(i), DefaultExt()));
    if (!Options().Contains(ofOverwritePrompt) || !FileExists(FileName())) return true;
    const String msg = "Die Datei " + FileName() + " existiert bereits. Soll sie überschrieben werden?";
    if (presenter.MessageDlg(msg, mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes) return true;
  }
}

bool TOpenDialog::Execute() {
  if (auto handler = OnShow) handler(this);
  if (Application) Application->ModalStarted();
  bool ok = false;
  try {
    ok = RunFileDialog();
  } catch (...) {
    if (Application) Application->ModalFinished();
    throw;
  }
  if (Application) Application->ModalFinished();
  if (auto handler = OnClose) handler(this);
  return ok;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), fFont(std::make_unique<TFont>()) {}

bool TFontDialog::Execute() {
  if (auto handler = OnShow) handler(this);
  const bool ok = DialogPresenter().ExecuteFontDialog(*this);
  if (auto handler = OnClose) handler(this);
  return ok;
}

bool TColorDialog::Execute() {
  if (auto handler = OnShow) handler(this);
  const bool ok = DialogPresenter().ExecuteColorDialog(*this);
  if (auto handler = OnClose) handler(this);
  return ok;
}

// ---------------------------------------------------------------------------
// Scripted presenter
// ---------------------------------------------------------------------------

bool TScriptedPresenter::Take(TAnswer& a) {
  if (fAnswers.empty()) return false;
  a = fAnswers.front();
  fAnswers.pop_front();
  return true;
}

int TScriptedPresenter::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  fRequests.push_back(TRequest{"MessageBox", Text, Caption, Flags});
  std::vector<int> ids;
  ButtonsOfFlags(Flags, ids);
  TAnswer a;
  return Take(a) ? a.Result : SafeId(ids);
}

TModalResult TScriptedPresenter::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  fRequests.push_back(TRequest{"MessageDlg", Msg, kDlgCaptions[DlgType], 0, Buttons});
  TAnswer a;
  return Take(a) ? a.Result : SafeResult(Buttons);
}

bool TScriptedPresenter::InputQuery(const String& Caption, const String& Prompt, String& Value) {
  fRequests.push_back(TRequest{"InputQuery", Prompt, Caption, 0});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  Value = a.Text;
  return true;
}

bool TScriptedPresenter::ExecuteFileDialog(TOpenDialog& Dialog) {
  fRequests.push_back(TRequest{Dialog.IsSaveDialog() ? "SaveDialog" : "OpenDialog", Dialog.Filter(), Dialog.Title(), 0, {},
                               Dialog.Options()});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  Dialog.SetFileName(a.Text);
  Dialog.Files()->Clear();
  Dialog.Files()->Add(a.Text);
  return true;
}

bool TScriptedPresenter::ExecuteFontDialog(TFontDialog& Dialog) {
  fRequests.push_back(TRequest{"FontDialog", Dialog.Font()->Name(), Dialog.Title(), 0});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  if (!a.Text.empty()) Dialog.Font()->SetName(a.Text);
  return true;
}

bool TScriptedPresenter::ExecuteColorDialog(TColorDialog& Dialog) {
  fRequests.push_back(TRequest{"ColorDialog", String(), Dialog.Title(), 0});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  Dialog.SetColor(a.Color);
  return true;
}

void TScriptedPresenter::ModalFormStarted(TCustomForm* Form) {
  fRequests.push_back(TRequest{"ModalForm", Form->Name(), Form->Caption(), 0});
  if (auto handler = OnModalForm) handler(Form);
}

bool TScriptedPresenter::ModalIdle(TCustomForm* Form) {
  if (Form->ModalResult() != mrNone || HasPendingMessage(nullptr, 0, 0) || NextTimerDue() == 0) return false;
  throw EInvalidOperation(Format("Modal form '%s' waits for input the test does not give", {Form->Name()}));
}

// ---------------------------------------------------------------------------
// Message dialogs
// ---------------------------------------------------------------------------

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  MessageBeep(kDlgBeeps[DlgType]);
  if (Application) {
    Application->CancelHint();
    Application->ModalStarted();
  }
  TModalResult r = mrCancel;
  try {
    r = DialogPresenter().MessageDlg(Msg, DlgType, Buttons);
  } catch (...) {
    if (Application) Application->ModalFinished();
    throw;
  }
  if (Application) Application->ModalFinished();
  return r;
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, TMsgDlgButtons{mbOK}); }

bool InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  return DialogPresenter().InputQuery(ACaption, APrompt, Value);
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault) {
  String v = ADefault;
  InputQuery(ACaption, APrompt, v);
  return v;
}
