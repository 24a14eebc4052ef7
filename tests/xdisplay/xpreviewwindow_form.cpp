// The form of the real-display test of the preview window: a button opens the
// component printer's preview of a small fixture report (four pages) in the
// standard preview form, on the fake printer whose pages land in <folder>/pages.
// Every 100 ms it writes state.txt: whether the preview is open, its zoom mode
// and factor, the selected page, and where its tool buttons and first visible
// page lie on the screen.
#include <cstdio>
#include <fstream>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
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
#include "printing/preview/qzPSPrVw.h"
#include "printing/preview/qzPSPreviewWindowUnits.h"
#include "printing/preview/qzPSPrVwStd.h"
#include "printing/preview/qzPreVw.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSPgsMnuBld.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "printing/styles/qzPrnDlg.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/xdisplay/XFormSupport.h"

IMPLEMENT_CLASS(TFixtureLink)

namespace {

class TReportForm : public TForm {
 public:
  TReportForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada Bericht");
    SetBounds(20, 40, 300, 120);
    Source = new TComponent(this);
    Link = new TFixtureLink(this);
    Link->Rows = 200;
    Link->SetComponent(Source);
    Printer = new TqzComponentPrinter(this);
    Printer->AddLink(Link);
    Printer->PreviewOptions().WindowState = wsNormal;
    Printer->PreviewOptions().Bounds = TRect(0, 0, 1000, 740);
    Printer->PreviewOptions().Caption = "Korvada Vorschau";
    Button = new TButton(this);
    Button->SetName("Vorschau");
    Button->SetCaption("Vorschau");
    Button->SetBounds(10, 10, 120, 28);
    Button->SetParent(this);
    Button->SetOnClick(TNotifyEvent(this, &TReportForm::PreviewClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TReportForm::WriteState));
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint p = Button->ClientToScreen(TPoint(0, 0));
      out << "control Vorschau " << p.X << " " << p.Y << " " << Button->Width() << " " << Button->Height() << "\n";
    });
  }

 private:
  void PreviewClick(TObject*) { Printer->Preview(true, Link); }
  void WriteState(TObject*) {
    const String path = fFolder + "/state.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      auto* w = dynamic_cast<TqzfmStdPreview*>(Printer->PreviewWindow());
      out << "open " << (w && w->Visible() ? 1 : 0) << "\n";
      if (w && w->Visible()) {
        TqzPreview* pv = w->Preview();
        out << "mode " << int(pv->ZoomMode()) << "\nzoom " << pv->ZoomFactor() << "\nselected "
            << pv->SelPageIndex() << "\npages " << pv->PageCount() << "\nstatus "
            << w->StatusBar()->Panels()->Items(1)->Text() << "\n";
        for (const char* name : {"tbPercent100", "tbOnePage", "tbFourPage", "tbGotoNextPage", "tbPrint", "tbClose"}) {
          TToolButton* b = w->Button(name);
          const TPoint p = b->ClientToScreen(TPoint(0, 0));
          out << name << " " << p.X << " " << p.Y << " " << b->Width() << " " << b->Height() << "\n";
        }
        int first = 0, last = -1;
        pv->GetPartVisiblePageRange(first, last);
        for (int i = first; i <= last && i >= 0; ++i) {
          const TRect r = pv->Pages(i)->Bounds();
          const TPoint p = pv->ClientToScreen(TPoint(r.Left, r.Top));
          out << "page" << i << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
        }
      }
    });
  }

  String fFolder;
  TComponent* Source;
  TFixtureLink* Link;
  TqzComponentPrinter* Printer;
  TButton* Button;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const String folder = argv[1];
  FormsInitialization(argc, argv);
  auto fake = InstallFakePrinter(folder + "/pages");
  TUnitList units;
  AddPrintPreviewWindowUnits(units);
  units.Initialize();
  auto* form = new TReportForm(Application, folder);
  Application->SetMainForm(form);
  form->Show();
  Application->ProcessMessages();
  form->WriteGeometry();
  Application->Run();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
