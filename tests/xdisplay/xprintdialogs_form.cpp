// The file dialog with a panel of the caller's beside it, and a printer's
// properties dialog, on a real display. Run with the artifact folder and
// "file" or "properties": the program shows that dialog and, when it closes,
// writes what it answered into received.txt (and, for the file dialog, the
// notifications in their order into events.txt).
#include <fstream>

#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

String gFolder;

int FileDialog() {
  // The panel lives on a form of its own until the dialog takes it.
  TForm holder(nullptr);
  auto* panel = new TPanel(&holder);
  panel->SetParent(&holder);
  panel->SetBounds(0, 0, 150, 200);
  panel->SetColor(clYellow);
  panel->SetCaption("Vorschau");
  std::ofstream events(gFolder + "/events.txt");
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Bericht laden");
  dialog.SetInitialDir(gFolder + "/files");
  dialog.SetFilter("Berichte (*.rep)|*.rep");
  dialog.SetExtraPanel(panel);
  dialog.SetOnShow(TNotifyEvent::Function([&events](TObject*) { events << "show" << std::endl; }, &events));
  dialog.SetOnClose(TNotifyEvent::Function([&events](TObject*) { events << "close" << std::endl; }, &events));
  dialog.SetOnSelectionChange(TNotifyEvent::Function(
      [&events, &dialog](TObject*) { events << "selection " << ExtractFileName(dialog.SelectedFile()) << std::endl; },
      &events));
  const bool ok = dialog.Execute();
  std::ofstream out(gFolder + "/received.txt");
  out << "OK=" << (ok ? 1 : 0) << "\nFileName=" << ExtractFileName(dialog.FileName())
      << "\nPanelParent=" << (panel->Parent() == &holder ? "holder" : "other") << "\n";
  return 0;
}

int PropertiesDialog() {
  TPrinterPropertiesDialog dialog(nullptr);
  TPrinterProperties& p = dialog.Properties();
  p.PrinterName = "Testdrucker";
  p.Papers = {{9, "A4"}, {1, "Letter"}, {11, "A5"}};
  p.Bins = {{7, "Automatisch"}, {15, "Kassette"}};
  p.CanDuplex = true;
  p.MaxCopies = 99;
  p.Settings.PaperSize = 9;
  p.Bin = 7;
  const bool ok = dialog.Execute();
  const TPrinterProperties& q = dialog.Properties();
  std::ofstream out(gFolder + "/received.txt");
  out << "OK=" << (ok ? 1 : 0) << "\nPaper=" << q.Settings.PaperSize << "\nBin=" << q.Bin
      << "\nOrientation=" << q.Settings.Orientation << "\nCopies=" << q.Settings.Copies
      << "\nCollate=" << (q.Settings.Collate ? 1 : 0) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  gFolder = argv[1];
  const String mode = argv[2];
  FormsInitialization(argc, argv);
  Application->Initialize();
  const int status = mode == "file" ? FileDialog() : mode == "properties" ? PropertiesDialog() : 2;
  FormsFinalization();
  DoneGuiRuntime();
  return status;
}
