// Message dialogs, input queries and common dialogs over the presenter; the Qt
// presenter (message boxes, input dialogs, non-native file dialogs, font and
// colour dialogs) and the scripted presenter of tests.
#include "platform/gui/Dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCommonDialog)
IMPLEMENT_CLASS(TOpenDialog)
IMPLEMENT_CLASS(TSaveDialog)
IMPLEMENT_CLASS(TFontDialog)
IMPLEMENT_CLASS(TColorDialog)
IMPLEMENT_CLASS(TOpenPictureDialog)
IMPLEMENT_CLASS(TSavePictureDialog)
IMPLEMENT_CLASS(TPrinterChoiceDialog)
IMPLEMENT_CLASS(TPrintDialog)
IMPLEMENT_CLASS(TPrinterSetupDialog)
IMPLEMENT_CLASS(TPageSetupDialog)
IMPLEMENT_CLASS(TPrinterPropertiesDialog)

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

// Moving to another folder keeps the proposed name in the file name box, as the
// platform's own dialog does: otherwise the box is left empty or naming the
// folder, and a dialog that asks for a folder (proposing a name that does not
// matter) could not be answered with the folder the user went to.
void KeepProposedNameAcrossFolders(QFileDialog& dlg, const QString& proposal) {
  if (proposal.isEmpty() || dlg.fileMode() != QFileDialog::AnyFile) return;
  auto* model = dlg.findChild<QFileSystemModel*>();
  auto* edit = dlg.findChild<QLineEdit*>("fileNameEdit");
  if (!model || !edit) return;
  QObject::connect(model, &QFileSystemModel::rootPathChanged, edit, [edit, proposal](const QString& folder) {
    // After the dialog has settled the box for the new folder.
    QTimer::singleShot(0, edit, [edit, proposal, folder] {
      const QString text = edit->text();
      const QFileInfo named(text);
      if (text.isEmpty() || text.endsWith('/') || (named.isAbsolute() && named.isDir()) ||
          text == QDir(folder).dirName()) {
        // (The dialog's own selectFile leaves a focused box as it is.)
        edit->setText(proposal);
        edit->selectAll();
      }
    });
  });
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
    if (auto* picture = dynamic_cast<TOpenPictureDialog*>(&Dialog)) AddPreview(dlg, *picture);
    QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg,
                     [&Dialog](const QString& path) { Dialog.SelectionChanged(path.toStdString()); });
    const TExtraPanelHost host(dlg, Dialog.ExtraPanel());
    if (Dialog.IsSaveDialog()) {
      dlg.setFileMode(QFileDialog::AnyFile);
      // The overwrite prompt and the default extension are the dialog's own (Execute).
      dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else if (Dialog.Options().Contains(ofAllowMultiSelect)) {
      dlg.setFileMode(QFileDialog::ExistingFiles);
    } else {
      // As on the original platform, an open dialog takes a name of a file
      // yet to be made unless the file must exist.
      dlg.setFileMode(Dialog.Options().Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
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
    KeepProposedNameAcrossFolders(dlg, QtText(ExtractFileName(Dialog.FileName())));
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

  bool SelectDirectory(const String& Caption, const String& Root, String& Directory) override {
    RefuseHeadlessDialog(Caption);
    QFileDialog dlg(ActiveDialogParent(), QtText(Caption), QtText(Directory.empty() ? Root : Directory));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setFileMode(QFileDialog::Directory);
    for (;;) {
      if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
      const String chosen = dlg.selectedFiles().front().toStdString();
      // A folder outside the root is not an answer.
      if (Root.empty() || chosen == Root || chosen.rfind(IncludeTrailingPathDelimiter(Root), 0) == 0) {
        Directory = chosen;
        return true;
      }
    }
  }

  // The print dialog lists the program's printers (whichever back end serves
  // them, the fake printer of a test run too), not only the print service's.
  bool ExecutePrintDialog(TPrintDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    QDialog dlg(ActiveDialogParent());
    dlg.setObjectName("PrintDialog");
    dlg.setWindowTitle(Dialog.Title().empty() ? QtCaption("Print") : QtText(Dialog.Title()));
    auto* grid = new QGridLayout(&dlg);
    QComboBox* printer = PrinterChoice(dlg, *grid, 0, Dialog);
    auto* copies = new QSpinBox(&dlg);
    copies->setObjectName("copies");
    copies->setRange(1, 9999);
    copies->setValue(Dialog.Copies());
    grid->addWidget(BuddyLabel(dlg, "&Copies:", copies), 1, 0);
    grid->addWidget(copies, 1, 1, 1, 3);
    auto* collate = new QCheckBox(QtCaption("C&ollate"), &dlg);
    collate->setObjectName("collate");
    collate->setChecked(Dialog.Collate());
    grid->addWidget(collate, 2, 1, 1, 3);
    auto* all = new QRadioButton(QtCaption("&All pages"), &dlg);
    all->setChecked(true);
    grid->addWidget(all, 3, 1, 1, 3);
    QRadioButton* range = nullptr;
    QSpinBox *from = nullptr, *to = nullptr;
    if (Dialog.Options().Contains(poPageNums)) {
      range = new QRadioButton(QtCaption("Pa&ges from"), &dlg);
      const int lo = Dialog.MaxPage() > 0 ? Dialog.MinPage() : 1;
      const int hi = Dialog.MaxPage() > 0 ? Dialog.MaxPage() : 9999;
      from = new QSpinBox(&dlg);
      to = new QSpinBox(&dlg);
      from->setRange(lo, hi);
      to->setRange(lo, hi);
      from->setValue(std::clamp(Dialog.FromPage(), lo, hi));
      to->setValue(std::clamp(Dialog.ToPage(), lo, hi));
      range->setChecked(Dialog.PrintRange() == prPageNums);
      grid->addWidget(range, 4, 1);
      grid->addWidget(from, 4, 2);
      grid->addWidget(to, 4, 3);
    }
    QRadioButton* selection = nullptr;
    if (Dialog.Options().Contains(poSelection)) {
      selection = new QRadioButton(QtCaption("&Selection"), &dlg);
      selection->setChecked(Dialog.PrintRange() == prSelection);
      grid->addWidget(selection, 5, 1, 1, 3);
    }
    QCheckBox* toFile = nullptr;
    QLineEdit* fileName = nullptr;
    if (!Dialog.Options().Contains(poDisablePrintToFile)) {
      toFile = new QCheckBox(QtCaption("Print to &file:"), &dlg);
      toFile->setChecked(Dialog.PrintToFile());
      fileName = new QLineEdit(QtText(Dialog.PrintFileName()), &dlg);
      fileName->setEnabled(Dialog.PrintToFile());
      QObject::connect(toFile, &QCheckBox::toggled, fileName, &QWidget::setEnabled);
      grid->addWidget(toFile, 6, 0);
      grid->addWidget(fileName, 6, 1, 1, 3);
    }
    AddOkCancel(dlg, *grid, 7);
    if (dlg.exec() != QDialog::Accepted) return false;
    TakePrinterChoice(*printer, Dialog);
    Dialog.SetCopies(copies->value());
    Dialog.SetCollate(collate->isChecked());
    Dialog.SetPrintToFile(toFile && toFile->isChecked());
    Dialog.SetPrintFileName(Dialog.PrintToFile() ? fileName->text().toStdString() : String());
    if (range && range->isChecked()) {
      Dialog.SetPrintRange(prPageNums);
      Dialog.SetFromPage(std::min(from->value(), to->value()));
      Dialog.SetToPage(std::max(from->value(), to->value()));
    } else {
      Dialog.SetPrintRange(selection && selection->isChecked() ? prSelection : prAllPages);
    }
    return true;
  }

  bool ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    QDialog dlg(ActiveDialogParent());
    dlg.setObjectName("PrinterSetupDialog");
    dlg.setWindowTitle(Dialog.Title().empty() ? QtCaption("Print Setup") : QtText(Dialog.Title()));
    auto* grid = new QGridLayout(&dlg);
    QComboBox* printer = PrinterChoice(dlg, *grid, 0, Dialog);
    auto* orientation = new QComboBox(&dlg);
    orientation->addItem(QtCaption("Portrait"), 1);
    orientation->addItem(QtCaption("Landscape"), 2);
    orientation->setCurrentIndex(Dialog.Settings().Orientation == 2 ? 1 : 0);
    grid->addWidget(BuddyLabel(dlg, "&Orientation:", orientation), 1, 0);
    grid->addWidget(orientation, 1, 1);
    AddOkCancel(dlg, *grid, 2);
    if (dlg.exec() != QDialog::Accepted) return false;
    TakePrinterChoice(*printer, Dialog);
    TPrintDialogSettings s = Dialog.Settings();
    s.Orientation = orientation->currentData().toInt();
    Dialog.SetSettings(s);
    return true;
  }

  bool ExecutePageSetupDialog(TPageSetupDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    QPrinter printer;
    printer.setPageSize(QPageSize(QSizeF(Dialog.PageWidth() / 1000.0, Dialog.PageHeight() / 1000.0),
                                  QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(Dialog.MarginLeft() / 1000.0, Dialog.MarginTop() / 1000.0,
                                     Dialog.MarginRight() / 1000.0, Dialog.MarginBottom() / 1000.0),
                           QPageLayout::Millimeter);
    QPageSetupDialog dlg(&printer, ActiveDialogParent());
    if (!Dialog.Title().empty()) dlg.setWindowTitle(QtText(Dialog.Title()));
    if (dlg.exec() != QDialog::Accepted) return false;
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    Dialog.SetMarginLeft(static_cast<int>(m.left() * 1000 + 0.5));
    Dialog.SetMarginTop(static_cast<int>(m.top() * 1000 + 0.5));
    Dialog.SetMarginRight(static_cast<int>(m.right() * 1000 + 0.5));
    Dialog.SetMarginBottom(static_cast<int>(m.bottom() * 1000 + 0.5));
    const QSizeF size = layout.fullRect(QPageLayout::Millimeter).size();
    Dialog.SetPageWidth(static_cast<int>(size.width() * 1000 + 0.5));
    Dialog.SetPageHeight(static_cast<int>(size.height() * 1000 + 0.5));
    return true;
  }

 private:
  // The printers the dialog offers, the chosen one current.
  static QComboBox* PrinterChoice(QDialog& dlg, QGridLayout& grid, int row, const TPrinterChoiceDialog& Dialog) {
    auto* box = new QComboBox(&dlg);
    box->setObjectName("printer");
    for (const String& name : Dialog.PrinterNames()) box->addItem(QtText(name));
    box->setCurrentIndex(Dialog.PrinterIndex() < box->count() ? Dialog.PrinterIndex() : -1);
    grid.addWidget(BuddyLabel(dlg, "&Printer:", box), row, 0);
    grid.addWidget(box, row, 1, 1, 3);
    return box;
  }
  // A label whose accelerator moves the focus to its control.
  static QLabel* BuddyLabel(QDialog& dlg, const char* Caption, QWidget* Buddy) {
    auto* label = new QLabel(QtCaption(Caption), &dlg);
    label->setBuddy(Buddy);
    return label;
  }
  static void TakePrinterChoice(const QComboBox& box, TPrinterChoiceDialog& Dialog) {
    if (box.currentIndex() >= 0) Dialog.SetPrinterIndex(box.currentIndex());
  }
  static void AddOkCancel(QDialog& dlg, QGridLayout& grid, int row) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    grid.addWidget(buttons, row, 0, 1, 4);
  }

  // The caller's panel sits beside the file list while the dialog runs and
  // goes back where it was afterwards. Its window stands on its own meanwhile,
  // so that it paints although the form it belongs to may be hidden, and it
  // is made visible alone (showing it as a control would show that form too).
  class TExtraPanelHost {
   public:
    TExtraPanelHost(QFileDialog& dlg, TWinControl* panel) : fPanel(panel) {
      auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
      if (!fPanel || !grid) return;
      fWnd = fPanel->Handle();
      fWidget = WindowFrameWidget(fWnd);
      if (!fWidget) return;
      fWasVisible = fPanel->Visible();
      fOldParent = ::SetParent(fWnd, nullptr);
      fPanel->SetVisible(true);
      fWidget->setMinimumSize(fPanel->Width(), fPanel->Height());
      grid->addWidget(fWidget, 0, grid->columnCount(), grid->rowCount(), 1);
      fWidget->show();
    }
    ~TExtraPanelHost() {
      if (!fWidget) return;
      if (auto* layout = fWidget->parentWidget() ? fWidget->parentWidget()->layout() : nullptr)
        layout->removeWidget(fWidget);
      fWidget->setMinimumSize(0, 0);
      if (!fWasVisible) fPanel->SetVisible(false);
      ::SetParent(fWnd, fOldParent);
    }
    TExtraPanelHost(const TExtraPanelHost&) = delete;
    TExtraPanelHost& operator=(const TExtraPanelHost&) = delete;

   private:
    TWinControl* fPanel;
    HWND fWnd = nullptr;
    HWND fOldParent = nullptr;
    QWidget* fWidget = nullptr;
    bool fWasVisible = false;
  };

  bool ExecutePrinterPropertiesDialog(TPrinterPropertiesDialog& Dialog) override {
    RefuseHeadlessDialog(Dialog.Title());
    TPrinterProperties& p = Dialog.Properties();
    QDialog dlg(ActiveDialogParent());
    dlg.setWindowTitle(Dialog.Title().empty() ? QtText(p.PrinterName) : QtText(Dialog.Title()));
    auto* grid = new QGridLayout(&dlg);
    auto choice = [&](int row, const char* label, const std::vector<std::pair<int, String>>& items, int current) {
      auto* box = new QComboBox(&dlg);
      for (const auto& [code, name] : items) box->addItem(QtText(name), code);
      box->setCurrentIndex(std::max(0, box->findData(current)));
      grid->addWidget(BuddyLabel(dlg, label, box), row, 0);
      grid->addWidget(box, row, 1);
      return box;
    };
    QComboBox* paper = choice(0, "&Paper:", p.Papers, p.Settings.PaperSize);
    QComboBox* bin = choice(1, "&Source:", p.Bins, p.Bin);
    QComboBox* orientation = choice(2, "&Orientation:", {{1, "Portrait"}, {2, "Landscape"}}, p.Settings.Orientation);
    QComboBox* duplex =
        choice(3, "&Duplex:", {{1, "None"}, {2, "Long edge"}, {3, "Short edge"}}, p.Settings.Duplex);
    duplex->setEnabled(p.CanDuplex);
    auto* copies = new QSpinBox(&dlg);
    copies->setRange(1, std::max(1, p.MaxCopies));
    copies->setValue(p.Settings.Copies);
    grid->addWidget(BuddyLabel(dlg, "&Copies:", copies), 4, 0);
    grid->addWidget(copies, 4, 1);
    auto* collate = new QCheckBox(QtCaption("C&ollate"), &dlg);
    collate->setChecked(p.Settings.Collate);
    grid->addWidget(collate, 5, 1);
    AddOkCancel(dlg, *grid, 6);
    if (dlg.exec() != QDialog::Accepted) return false;
    if (paper->currentIndex() >= 0) p.Settings.PaperSize = paper->currentData().toInt();
    if (bin->currentIndex() >= 0) p.Bin = bin->currentData().toInt();
    p.Settings.Orientation = orientation->currentData().toInt();
    p.Settings.Duplex = duplex->currentData().toInt();
    p.Settings.Copies = copies->value();
    p.Settings.Collate = collate->isChecked();
    return true;
  }

  // The picture dialogs show the chosen file's picture, read by the platform's
  // own picture readers, beside the file list.
  static void AddPreview(QFileDialog& dlg, TOpenPictureDialog& Dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (!grid) return;
    auto* image = new QLabel(&dlg);
    image->setFixedSize(160, 160);
    image->setAlignment(Qt::AlignCenter);
    image->setFrameShape(QFrame::StyledPanel);
    auto* text = new QLabel(QtCaption("(None)"), &dlg);
    text->setAlignment(Qt::AlignCenter);
    grid->addWidget(image, 0, grid->columnCount(), grid->rowCount() - 1, 1);
    grid->addWidget(text, grid->rowCount() - 1, grid->columnCount() - 1);
    QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [&Dialog, image, text](const QString& path) {
      image->clear();
      if (Dialog.PreviewFile(path.toStdString())) {
        TPicture* pic = Dialog.PreviewPicture();
        const int w = pic->Width(), h = pic->Height();
        const double scale = std::min({1.0, 156.0 / std::max(1, w), 156.0 / std::max(1, h)});
        const int sw = std::max(1, static_cast<int>(w * scale)), sh = std::max(1, static_cast<int>(h * scale));
        TBitmap bmp;
        bmp.SetSize(sw, sh);
        bmp.Canvas()->StretchDraw(TRect(0, 0, sw, sh), pic->Graphic());
        QImage img(sw, sh, QImage::Format_ARGB32);
        for (int y = 0; y < sh; ++y) std::copy_n(bmp.ScanLine(y), sw, reinterpret_cast<Cardinal*>(img.scanLine(y)));
        image->setPixmap(QPixmap::fromImage(img));
      }
      text->setText(QtText(Dialog.PreviewText()));
    });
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
    if (!CanClose()) continue;
    if (!IsSaveDialog()) return true;
    SetFileName(WithDefaultExt(FileName(), DefaultExt()));
    for (int i = 0; i < Files()->Count(); ++i) Files()->SetStrings(i, WithDefaultExt(Files()->Strings(i), DefaultExt()));
    if (!Options().Contains(ofOverwritePrompt) || !FileExists(FileName())) return true;
    const String msg = "Die Datei " + FileName() + " existiert bereits. Soll sie überschrieben werden?";
    if (presenter.MessageDlg(msg, mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes) return true;
  }
}

bool TOpenDialog::CanClose() {
  bool can = true;
  if (auto handler = fOnCanClose) handler(this, can);
  return can;
}

void TOpenDialog::SelectionChanged(const String& File) {
  if (File == fSelectedFile) return;
  fSelectedFile = File;
  if (auto handler = fOnSelectionChange) handler(this);
}

bool TOpenDialog::Execute() {
  fSelectedFile.clear();
  if (auto handler = OnShow()) handler(this);
  if (Application) Application->ModalStarted();
  bool ok = false;
  try {
    ok = RunFileDialog();
  } catch (...) {
    if (Application) Application->ModalFinished();
    throw;
  }
  if (Application) Application->ModalFinished();
  if (auto handler = OnClose()) handler(this);
  return ok;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), fFont(std::make_unique<TFont>()) {}

bool TFontDialog::Execute() {
  if (auto handler = OnShow()) handler(this);
  const bool ok = DialogPresenter().ExecuteFontDialog(*this);
  if (auto handler = OnClose()) handler(this);
  return ok;
}

bool TColorDialog::Execute() {
  if (auto handler = OnShow()) handler(this);
  const bool ok = DialogPresenter().ExecuteColorDialog(*this);
  if (auto handler = OnClose()) handler(this);
  return ok;
}

// Picture dialogs

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner)
    : TOpenDialog(AOwner), fPreview(std::make_unique<TPicture>()) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

TOpenPictureDialog::~TOpenPictureDialog() = default;

bool TOpenPictureDialog::PreviewFile(const String& FileName) {
  fPreview->Clear();
  if (FileName.empty() || !FileExists(FileName)) return false;
  try {
    fPreview->LoadFromFile(FileName);
  } catch (const Exception&) {
    // A file that is no readable picture has no preview.
    fPreview->Clear();
    return false;
  }
  return fPreview->Graphic() != nullptr;
}

String TOpenPictureDialog::PreviewText() const {
  if (!fPreview->Graphic()) return "(None)";
  return IntToStr(fPreview->Width()) + " x " + IntToStr(fPreview->Height());
}

bool SelectDirectory(const String& Caption, const String& Root, String& Directory) {
  if (Application) Application->ModalStarted();
  bool ok = false;
  try {
    ok = DialogPresenter().SelectDirectory(Caption, Root, Directory);
  } catch (...) {
    if (Application) Application->ModalFinished();
    throw;
  }
  if (Application) Application->ModalFinished();
  return ok;
}

// Print dialogs

namespace {

template <class D, class F>
bool RunDialog(D& Dialog, F Run) {
  if (auto handler = Dialog.OnShow()) handler(&Dialog);
  const bool ok = Run();
  if (auto handler = Dialog.OnClose()) handler(&Dialog);
  return ok;
}

}  // namespace

namespace {
TPrintDialogPrinters* gPrintDialogPrinters = nullptr;
}

TPrintDialogPrinters* PrintDialogPrinters() { return gPrintDialogPrinters; }
void SetPrintDialogPrinters(TPrintDialogPrinters* Printers) { gPrintDialogPrinters = Printers; }

void TPrinterChoiceDialog::TakeFromPrinters() {
  TPrintDialogPrinters* source = PrintDialogPrinters();
  if (!source) return;
  fPrinterNames = source->Names();
  fPrinterIndex = source->Index();
  fSettings = source->Settings();
}

void TPrinterChoiceDialog::GiveToPrinters() {
  TPrintDialogPrinters* source = PrintDialogPrinters();
  if (!source) return;
  if (fPrinterIndex >= 0 && fPrinterIndex < int(fPrinterNames.size())) source->Choose(fPrinterIndex);
  source->Apply(fSettings);
}

bool TPrintDialog::Execute() {
  TakeFromPrinters();
  TPrintDialogSettings s = Settings();
  s.Copies = Copies();
  s.Collate = Collate();
  SetSettings(s);
  const bool ok = RunDialog(*this, [this] { return DialogPresenter().ExecutePrintDialog(*this); });
  if (ok) {
    s = Settings();
    s.Copies = Copies();
    s.Collate = Collate();
    SetSettings(s);
    GiveToPrinters();
  }
  return ok;
}

bool TPrinterSetupDialog::Execute() {
  TakeFromPrinters();
  const bool ok = RunDialog(*this, [this] { return DialogPresenter().ExecutePrinterSetupDialog(*this); });
  if (ok) GiveToPrinters();
  return ok;
}

bool TPageSetupDialog::Execute() {
  return RunDialog(*this, [this] { return DialogPresenter().ExecutePageSetupDialog(*this); });
}

bool TPrinterPropertiesDialog::Execute() {
  // The presenter edits a copy; the answer is taken only on OK.
  TPrinterProperties edited = fProperties;
  std::swap(edited, fProperties);
  bool ok = false;
  try {
    ok = RunDialog(*this, [this] { return DialogPresenter().ExecutePrinterPropertiesDialog(*this); });
  } catch (...) {
    fProperties = std::move(edited);
    throw;
  }
  if (!ok) fProperties = std::move(edited);
  return ok;
}

// ---------------------------------------------------------------------------
// Message dialog builder
// ---------------------------------------------------------------------------

namespace {

// The icon of a message type on the dialog's face, drawn as the classic message
// boxes show it: a yellow triangle with "!", a red disc with a white cross, a
// white disc with a blue "i" or "?".
void DrawMessageIcon(TCanvas* c, TMsgDlgType type, int size) {
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, size, size));
  const int m = size / 2;
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBlack);
  switch (type) {
    case mtWarning:
      c->Brush()->SetColor(clYellow);
      c->Polygon({TPoint(m, 1), TPoint(size - 2, size - 3), TPoint(1, size - 3)});
      c->Brush()->SetColor(clBlack);
      c->FillRect(TRect(m - 1, size / 3, m + 2, size - 11));
      c->FillRect(TRect(m - 1, size - 8, m + 2, size - 5));
      break;
    case mtError:
      c->Brush()->SetColor(clRed);
      c->Pen()->SetColor(clMaroon);
      c->Ellipse(1, 1, size - 1, size - 1);
      c->Pen()->SetColor(clWhite);
      c->Pen()->SetWidth(3);
      c->MoveTo(m - 6, m - 6);
      c->LineTo(m + 6, m + 6);
      c->MoveTo(m + 6, m - 6);
      c->LineTo(m - 6, m + 6);
      break;
    case mtInformation:
    case mtConfirmation:
      c->Brush()->SetColor(clWhite);
      c->Pen()->SetColor(clNavy);
      c->Ellipse(1, 1, size - 1, size - 1);
      c->Brush()->SetColor(clBlue);
      if (type == mtInformation) {
        c->FillRect(TRect(m - 2, 7, m + 2, 11));
        c->FillRect(TRect(m - 2, 13, m + 2, size - 7));
      } else {
        // "?": the hook as three bars, then the stem and the dot.
        c->FillRect(TRect(m - 5, 7, m + 5, 10));
        c->FillRect(TRect(m + 3, 9, m + 6, 15));
        c->FillRect(TRect(m - 1, 14, m + 4, 17));
        c->FillRect(TRect(m - 1, 16, m + 2, size - 12));
        c->FillRect(TRect(m - 1, size - 9, m + 2, size - 6));
      }
      break;
    default:
      break;
  }
}

}  // namespace

TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  static const char* const names[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore",
                                      "All", "NoToAll", "YesToAll", "Help"};
  if (Buttons.Empty()) Buttons = TMsgDlgButtons{mbOK};
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(DlgType == mtCustom && Application ? Application->Title() : String(kDlgCaptions[DlgType]));
  form->SetName("MessageForm");
  constexpr int margin = 8, buttonWidth = 75, buttonHeight = 25, gap = 8, iconSize = 32;
  auto* label = new TLabel(form);
  label->SetName("Message");
  label->SetParent(form);
  label->SetWordWrap(true);
  label->SetCaption(Msg);
  const int textLeft = DlgType == mtCustom ? margin : margin + iconSize + margin;
  if (DlgType != mtCustom) {
    auto* image = new TImage(form);
    image->SetName("Image");
    image->SetParent(form);
    image->SetBounds(margin, margin, iconSize, iconSize);
    TBitmap icon(iconSize, iconSize);
    DrawMessageIcon(icon.Canvas(), DlgType, iconSize);
    image->Picture()->Assign(&icon);
  }
  TRect text(0, 0, std::max(100, Screen ? Screen->Width() / 2 : 400), 0);
  {
    TBitmap measure;
    measure.Canvas()->Font()->Assign(label->Font());
    DrawText(measure.Canvas()->Handle(), Msg, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  label->SetBounds(textLeft, margin, text.Width(), text.Height());
  std::vector<TButton*> buttons;
  for (TMsgDlgBtn b : Buttons) {
    auto* button = new TButton(form);
    button->SetName(names[b]);
    button->SetCaption(kButtonCaptions[b]);
    button->SetModalResult(ModalResultOf(b));
    button->SetParent(form);
    buttons.push_back(button);
  }
  const int buttonsWidth = static_cast<int>(buttons.size()) * (buttonWidth + gap) - gap;
  const int contentHeight = std::max(text.Height(), DlgType == mtCustom ? 0 : iconSize);
  const int width = std::max(textLeft + text.Width() + margin, buttonsWidth + 2 * margin);
  const int buttonTop = margin + contentHeight + margin + 4;
  int x = (width - buttonsWidth) / 2;
  for (TButton* button : buttons) {
    button->SetBounds(x, buttonTop, buttonWidth, buttonHeight);
    x += buttonWidth + gap;
  }
  form->SetClientWidth(width);
  form->SetClientHeight(buttonTop + buttonHeight + margin);
  // The default and the cancel button, as the platform's message box has them.
  TMsgDlgBtn defaultButton = *Buttons.begin();
  for (TMsgDlgBtn b : {mbOK, mbYes})
    if (Buttons.Contains(b)) {
      defaultButton = b;
      break;
    }
  for (TButton* button : buttons) {
    if (button->Name() == names[defaultButton]) {
      button->SetDefault(true);
      button->SetTabOrder(0);  // the focus starts there
    }
  }
  TMsgDlgBtn cancelButton = mbHelp;
  if (Buttons.Contains(mbCancel)) cancelButton = mbCancel;
  else if (Buttons.Contains(mbNo)) cancelButton = mbNo;
  else if (Buttons.Contains(mbOK)) cancelButton = mbOK;
  for (TButton* button : buttons)
    if (cancelButton != mbHelp && button->Name() == names[cancelButton]) button->SetCancel(true);
  return form;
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
  fRequests.push_back(TRequest{"MessageBox", Text, Caption, Flags, {}, {}});
  std::vector<int> ids;
  ButtonsOfFlags(Flags, ids);
  TAnswer a;
  return Take(a) ? a.Result : SafeId(ids);
}

TModalResult TScriptedPresenter::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  fRequests.push_back(TRequest{"MessageDlg", Msg, kDlgCaptions[DlgType], 0, Buttons, {}});
  TAnswer a;
  return Take(a) ? a.Result : SafeResult(Buttons);
}

bool TScriptedPresenter::InputQuery(const String& Caption, const String& Prompt, String& Value) {
  fRequests.push_back(TRequest{"InputQuery", Prompt, Caption, 0, {}, {}});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  Value = a.Text;
  return true;
}

bool TScriptedPresenter::ExecuteFileDialog(TOpenDialog& Dialog) {
  const bool picture = dynamic_cast<TOpenPictureDialog*>(&Dialog) != nullptr;
  const String kind = String(picture ? (Dialog.IsSaveDialog() ? "SavePicture" : "OpenPicture")
                                     : (Dialog.IsSaveDialog() ? "Save" : "Open")) + "Dialog";
  fRequests.push_back(TRequest{kind, Dialog.Filter(), Dialog.Title(), 0, {}, Dialog.Options()});
  TAnswer a;
  if (!Take(a)) return false;
  // The extra panel shows while the dialog runs, as it does beside the desktop's.
  TWinControl* panel = Dialog.ExtraPanel();
  if (panel) panel->Show();
  try {
    if (a.Change) a.Change(Dialog);
  } catch (...) {
    if (panel) panel->Hide();
    throw;
  }
  if (panel) panel->Hide();
  if (a.Result == 0) return false;
  Dialog.SetFileName(a.Text);
  Dialog.Files()->Clear();
  Dialog.Files()->Add(a.Text);
  return true;
}

bool TScriptedPresenter::ExecuteFontDialog(TFontDialog& Dialog) {
  fRequests.push_back(TRequest{"FontDialog", Dialog.Font()->Name(), Dialog.Title(), 0, {}, {}});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  if (!a.Text.empty()) Dialog.Font()->SetName(a.Text);
  return true;
}

bool TScriptedPresenter::SelectDirectory(const String& Caption, const String& Root, String& Directory) {
  fRequests.push_back(TRequest{"SelectDirectory", Directory, Caption, 0, {}, {}});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  // A folder outside the root is no answer.
  if (!Root.empty() && a.Text != Root && a.Text.rfind(IncludeTrailingPathDelimiter(Root), 0) != 0) return false;
  Directory = a.Text;
  return true;
}

bool TScriptedPresenter::RunSetupDialog(const char* Kind, TCommonDialog& Dialog) {
  fRequests.push_back(TRequest{Kind, String(), Dialog.Title(), 0, {}, {}});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  if (a.Change) a.Change(Dialog);
  return true;
}

bool TScriptedPresenter::ExecutePrintDialog(TPrintDialog& Dialog) { return RunSetupDialog("PrintDialog", Dialog); }

bool TScriptedPresenter::ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) {
  return RunSetupDialog("PrinterSetupDialog", Dialog);
}

bool TScriptedPresenter::ExecutePageSetupDialog(TPageSetupDialog& Dialog) {
  return RunSetupDialog("PageSetupDialog", Dialog);
}

bool TScriptedPresenter::ExecutePrinterPropertiesDialog(TPrinterPropertiesDialog& Dialog) {
  return RunSetupDialog("PrinterPropertiesDialog", Dialog);
}

bool TScriptedPresenter::ExecuteColorDialog(TColorDialog& Dialog) {
  fRequests.push_back(TRequest{"ColorDialog", String(), Dialog.Title(), 0, {}, {}});
  TAnswer a;
  if (!Take(a) || a.Result == 0) return false;
  Dialog.SetColor(a.Color);
  return true;
}

void TScriptedPresenter::ModalFormStarted(TCustomForm* Form) {
  fRequests.push_back(TRequest{"ModalForm", Form->Name(), Form->Caption(), 0, {}, {}});
  if (auto handler = fOnModalForm) handler(Form);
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
