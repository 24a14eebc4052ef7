// The program of the real-display test of the define print styles dialog's
// frame: the dialog on a style manager with two styles, run as the program's
// only window. While it shows it writes its title, its size limits and how
// much its window is larger than its client area (geometry.txt), and every
// 100 ms its window and client sizes (state.txt). When the dialog is closed
// it writes the current style (result.txt) and ends.
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/FakePrinter.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzPSStyleUnits.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzfmDfnStl.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TWatcher : public TComponent {
 public:
  TWatcher(TComponent* AOwner, const String& Folder) : TComponent(AOwner), fFolder(Folder) {
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer(TNotifyEvent(this, &TWatcher::Tick));
  }

 private:
  void Tick(TObject*) {
    TqzfmDefinePrintStyles* d = nullptr;
    for (int i = 0; i < Screen->FormCount() && !d; ++i)
      if (auto* f = dynamic_cast<TqzfmDefinePrintStyles*>(Screen->Forms(i)); f && f->Visible()) d = f;
    if (!d) return;
    WriteDialogSizes(fFolder, d, fGeometryWritten, "title " + d->Caption() + "\n");
  }
  String fFolder;
  bool fGeometryWritten = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const String folder = argv[1];
  FormsInitialization(argc, argv);
  auto printer = InstallFakePrinter(folder + "/pages");
  TUnitList units;
  AddPrintStyleUnits(units);
  units.Initialize();
  {
    auto* manager = new TqzPrintStyleManager(Application);
    manager->CreateStyle(TqzPSPrintStyle::StaticClass())->SetStyleCaption("Hochformat");
    manager->CreateStyle(TqzPSPrintStyle::StaticClass())->SetStyleCaption("Querformat");
    new TWatcher(Application, folder);
    TqzDefinePrintStylesDlgData data;
    data.StyleManager = manager;
    data.Title = manager->Title();
    ShowDefinePrintStylesDialog(data);
    WriteWholeText(folder + "/result.txt", "current " + manager->CurrentStyle()->StyleCaption() + "\n");
  }
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
