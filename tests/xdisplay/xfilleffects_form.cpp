// The Fill Effects dialog on a real display: the program shows it for a
// background filled with yellow, writes where its controls stand on the screen
// (geometry.txt) once it shows, and when it closes what the background holds
// (received.txt), into the folder named by its first argument.
#include <fstream>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzFEFDlg.h"
#include "printing/base/qzPSBaseUnits.h"

namespace {

String gFolder;

void WriteGeometry(TqzFEFDialog* d) {
  std::ofstream out(gFolder + "/geometry.txt");
  out << "title " << d->Caption() << "\n";
  auto control = [&](const char* name, TControl* c) {
    const TPoint p = c->ClientToScreen(TPoint(0, 0));
    out << "control " << name << " " << p.X << " " << p.Y << " " << c->Width() << " " << c->Height() << "\n";
  };
  control("Pattern", d->rbPattern);
  control("Patterns", d->lbxPatterns);
  control("Preview", d->pnlPreview);
  control("OK", d->btnOK);
  out << "item Patterns " << d->lbxPatterns->ItemHeight() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  gFolder = argv[1];
  FormsInitialization(argc, argv);
  TUnitList units;
  AddPrintingFoundationUnits(units);
  units.Initialize();
  Application->Initialize();
  int status = 0;
  {
    TqzBackground background;
    background.SetMode(bmBrush);
    background.Brush()->SetColor(clYellow);
    TqzFEFDialog dialog(nullptr);
    dialog.AfterConstruction();
    dialog.SetOnShow(TNotifyEvent::Function([&dialog](TObject*) { WriteGeometry(&dialog); }, &dialog));
    const bool ok = dialog.Execute(&background);
    std::ofstream out(gFolder + "/received.txt");
    out << "OK=" << (ok ? 1 : 0) << "\nMode=" << int(background.Mode()) << "\nStyle=" << int(background.Brush()->Style())
        << "\nColor=" << IntToHex(Cardinal(background.Brush()->Color()), 6) << "\n";
    dialog.BeforeDestruction();
  }
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return status;
}
