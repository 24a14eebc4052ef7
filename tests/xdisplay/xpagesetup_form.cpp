// The program of the real-display test of the page setup dialog: a style of
// a style manager on the fake printer, its page setup run as the program's
// only window. While the dialog shows it writes into the folder named by its
// first argument where its tabs, the paper list's entries, the top margin
// field and OK stand (geometry.txt), and every 100 ms the chosen paper, the
// top margin field, the sample page's size and its top margin line
// (state.txt); on the Header\Footer page where the text areas of its six fields stand
// (fields.txt). When the dialog is closed it writes what the style holds
// (result.txt) and ends.
#include <cstdio>
#include <fstream>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/SysServices.h"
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
#include "printing/preview/qzPreVw.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSHFToolBarBld.h"
#include "printing/styles/qzPSStyleUnits.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String Box(TControl* c, TRect r) {
  const TPoint p = c->ClientToScreen(TPoint(r.Left, r.Top));
  return Format("%d %d %d %d", {p.X, p.Y, r.Width(), r.Height()});
}

class TWatcher : public TComponent {
 public:
  TWatcher(TComponent* AOwner, const String& Folder) : TComponent(AOwner), fFolder(Folder) {
    fTimer = new TTimer(this);
    fTimer->SetInterval(100);
    fTimer->SetOnTimer(TNotifyEvent(this, &TWatcher::Tick));
  }

 private:
  TqzfmPageSetupDialog* Dialog() const {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* d = dynamic_cast<TqzfmPageSetupDialog*>(Screen->Forms(i)); d && d->Visible()) return d;
    return nullptr;
  }
  void Tick(TObject*) {
    TqzfmPageSetupDialog* d = Dialog();
    if (!d) return;
    if (!fGeometryWritten) WriteGeometry(d);
    TqzPreview* p = d->prvMargins;
    String state = "paper " + IntToStr(d->WorkingPage()->DMPaper()) + "\n";
    state += "top " + d->seMarginTop->Text() + "\n";
    state += "tab " + IntToStr(d->pgctrlMain->ActivePageIndex()) + "\n";
    if (p->PageCount() > 0 && d->pgctrlMain->ActivePage() == d->tshMargins) {
      const TRect page = p->Pages(0)->Bounds();
      state += "samplepage " + Box(p, page) + "\n";
      TqzPreviewPageMargin* top = p->Margins()->Top();
      state += "sampletop " + IntToStr(p->ClientToScreen(TPoint(0, top->ValueToScreen(top->Value()))).Y) + "\n";
      state += "sampletopvalue " + IntToStr(top->Value()) + "\n";
    }
    WriteWholeText(fFolder + "/state.txt", state);
  }
  void WriteGeometry(TqzfmPageSetupDialog* d) {
    String text = "title " + d->Caption() + "\n";
    for (int i = 0; i < d->pgctrlMain->TabCount(); ++i)
      text += "control Tab" + IntToStr(i) + " " + Box(d->pgctrlMain, d->pgctrlMain->TabRect(i)) + "\n";
    TListBox* papers = d->lbxPaperType;
    for (int i = 0; i < papers->Items()->Count(); ++i) {
      const TRect r(0, i * papers->ItemHeight(), papers->ClientWidth(), (i + 1) * papers->ItemHeight());
      text += "control Paper" + IntToStr(i) + " " + Box(papers, r) + "\n";
      text += "paper " + IntToStr(i) + " " + papers->Items()->Strings(i) + "\n";
    }
    for (TControl* c : std::initializer_list<TControl*>{d->btnOK, d->btnCancel})
      text += "control " + c->Name() + " " + Box(c, c->ClientRect()) + "\n";
    for (TColor c : {clWindowText, clWindow, clBtnFace})
      text += String("colour ") + (c == clWindowText ? "WindowText" : c == clWindow ? "Window" : "BtnFace") + " " +
              HexColour(ColorToRGB(c)) + "\n";
    WriteWholeText(fFolder + "/geometry.txt", text);
    fGeometryWritten = true;
  }
  String fFolder;
  TTimer* fTimer;
  bool fGeometryWritten = false;
};

// The top margin field's place is written once the Margins page shows (the field is hidden before).
class TMarginsWatcher : public TComponent {
 public:
  TMarginsWatcher(TComponent* AOwner, const String& Folder) : TComponent(AOwner), fFolder(Folder) {
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer(TNotifyEvent(this, &TMarginsWatcher::Tick));
  }

 private:
  void Tick(TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto* d = dynamic_cast<TqzfmPageSetupDialog*>(Screen->Forms(i));
      if (!d || !d->Visible()) continue;
      if (d->pgctrlMain->ActivePage() == d->tshMargins && d->seMarginTop->Edit()->Showing())
        WriteWholeText(fFolder + "/margins.txt",
                  "control MarginTop " + Box(d->seMarginTop->Edit(), d->seMarginTop->Edit()->ClientRect()) + "\n");
      if (d->pgctrlMain->ActivePage() == d->tshHeaderFooter && d->memHeaderLeft->Showing()) {
        String text;
        for (TMemo* m : {d->memHeaderLeft, d->memHeaderCenter, d->memHeaderRight, d->memFooterLeft,
                         d->memFooterCenter, d->memFooterRight})
        {
          // The field's text area: its formatting rectangle less the vertical scroll bar, which the
          // text widget keeps inside it.
          TRect r;
          m->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
          if (m->ScrollBars() == ssVertical || m->ScrollBars() == ssBoth) r.Right -= GetSystemMetrics(SM_CXVSCROLL);
          text += "control " + m->Name() + " " + Box(m, r) + "\n";
        }
        WriteWholeText(fFolder + "/fields.txt", text);
      }
    }
  }
  String fFolder;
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
  int exitCode = 0;
  {
    auto* manager = new TqzPrintStyleManager(Application);
    TBaseqzPrintStyle* style = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    style->SetStyleCaption("Bericht");
    new TWatcher(Application, folder);
    new TMarginsWatcher(Application, folder);
    bool preview = false, print = false;
    const bool ok = style->PageSetup(0, false, false, preview, print);
    const TqzPrinterPage* page = style->PrinterPage();
    String titles;
    for (TCustomqzPageObject* o : {static_cast<TCustomqzPageObject*>(page->PageHeader()),
                                   static_cast<TCustomqzPageObject*>(page->PageFooter())})
      titles += (o == page->PageHeader() ? "header " : "footer ") + Trim(o->LeftTitle()->Text()) + "|" +
                Trim(o->CenterTitle()->Text()) + "|" + Trim(o->RightTitle()->Text()) + "\n";
    WriteWholeText(folder + "/result.txt", "result " + IntToStr(ok) + "\npaper " + IntToStr(page->DMPaper()) + "\ntop " +
                                          IntToStr(page->Margins()->Top()) + "\n" + titles);
    exitCode = ok ? 0 : 1;
  }
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return exitCode;
}
