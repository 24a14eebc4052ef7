// The program of the real-display test of the print dialog's style panel: two
// print styles of a style manager on the fake printer, the print dialog run as
// the program's only window. While the dialog shows it writes where its
// bottom button, the style rows and Cancel stand (geometry.txt), and every
// 100 ms whether the panel shows, the current style and Cancel's caption
// (state.txt). When the dialog is closed it writes what it answered and the
// manager's current style (result.txt) and ends.
#include <cstdio>
#include <fstream>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/base/qzPrnPg.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSStyleUnits.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPrnDlg.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String Box(TControl* c, TRect r) {
  const TPoint p = c->ClientToScreen(TPoint(r.Left, r.Top));
  return Format("%d %d %d %d", {p.X, p.Y, r.Width(), r.Height()});
}

class TWatcher : public TComponent {
 public:
  TWatcher(TComponent* AOwner, const String& Folder, TqzPrintStyleManager* Manager)
      : TComponent(AOwner), fFolder(Folder), fManager(Manager) {
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer(TNotifyEvent(this, &TWatcher::Tick));
  }

 private:
  void Tick(TObject*) {
    TqzfmPrintDialog* d = nullptr;
    for (int i = 0; i < Screen->FormCount() && !d; ++i)
      if (auto* f = dynamic_cast<TqzfmPrintDialog*>(Screen->Forms(i)); f && f->Visible()) d = f;
    if (!d) return;
    String text = "title " + d->Caption() + "\n";
    for (TControl* c : std::initializer_list<TControl*>{d->btnPageSetup, d->btnCancel})
      text += "control " + c->Name() + " " + Box(c, c->ClientRect()) + "\n";
    TListBox* styles = d->lbxStyles;
    if (d->gbxStyles->Visible())
      for (int i = 0; i < styles->Items()->Count(); ++i)
        text += "control Style" + IntToStr(i) + " " +
                Box(styles, TRect(0, i * styles->ItemHeight(), styles->ClientWidth(), (i + 1) * styles->ItemHeight())) +
                "\n";
    for (TColor c : {clWindow, clHighlight, clWindowText})
      text += String("colour ") + (c == clWindow ? "Window" : c == clHighlight ? "Highlight" : "WindowText") + " " +
              HexColour(ColorToRGB(c)) + "\n";
    if (text != fGeometry) WriteWholeText(fFolder + "/geometry.txt", fGeometry = text);
    WriteWholeText(fFolder + "/state.txt", "panel " + IntToStr(d->gbxStyles->Visible()) + "\ncurrent " +
                                          fManager->CurrentStyle()->StyleCaption() + "\ncancel " +
                                          d->btnCancel->Caption() + "\n");
  }
  String fFolder, fGeometry;
  TqzPrintStyleManager* fManager;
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
    new TWatcher(Application, folder, manager);
    TqzPrintDlgData data;
    data.DialogData.Copies = 1;
    data.DialogData.MinRange = 1;
    data.DialogData.MaxRange = 3;
    data.DialogData.PageCount = 3;
    data.DialogData.StyleManager = manager;
    data.Title = "Print";
    data.ButtonsEnabled = data.ButtonsVisible = 0x7F;
    data.ControlsEnabled = data.ControlsVisible = 0x17;
    const bool ok = ShowPrintDialog(data);
    WriteWholeText(folder + "/result.txt",
              "result " + IntToStr(ok) + "\ncurrent " + manager->CurrentStyle()->StyleCaption() + "\n");
  }
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
