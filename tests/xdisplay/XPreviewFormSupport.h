// What the forms of the real-display tests of the preview window share: a
// form "Korvada Bericht" whose button "Vorschau" opens the component printer's
// preview ("Korvada Vorschau", in its normal state at the bounds given) of a
// fixture report of so many rows, and writes state.txt every 100 ms with the
// lines its descendant adds; and the run of such a form on the fake printer,
// whose pages land in <folder>/pages.
#pragma once

#include <fstream>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/print/FakePrinter.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"
#include "printing/previewwindow/qzPSPreviewWindowUnits.h"
#include "printing/previewwindow/qzPSPrVwStd.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/xdisplay/XFormSupport.h"

class TPreviewButtonForm : public TForm {
 public:
  TPreviewButtonForm(TComponent* AOwner, const String& AFolder, int ARows, const TRect& APreviewBounds)
      : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada Bericht");
    SetBounds(20, 40, 300, 120);
    Source = new TComponent(this);
    Link = new TFixtureLink(this);
    Link->Rows = ARows;
    Link->SetComponent(Source);
    Printer = new TqzComponentPrinter(this);
    Printer->AddLink(Link);
    Printer->PreviewOptions().WindowState = wsNormal;
    Printer->PreviewOptions().Bounds = APreviewBounds;
    Printer->PreviewOptions().Caption = "Korvada Vorschau";
    Button = new TButton(this);
    Button->SetName("Vorschau");
    Button->SetCaption("Vorschau");
    Button->SetBounds(10, 10, 120, 28);
    Button->SetParent(this);
    Button->SetOnClick(TNotifyEvent(this, &TPreviewButtonForm::PreviewClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TPreviewButtonForm::StateTimer));
  }

  void WriteGeometry() {
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint p = Button->ClientToScreen(TPoint(0, 0));
      out << "control Vorschau " << p.X << " " << p.Y << " " << Button->Width() << " " << Button->Height() << "\n";
    });
  }

 protected:
  virtual void PreviewClick(TObject*) { Printer->Preview(true, Link); }
  // The lines of state.txt.
  virtual void WriteState(std::ofstream& out) = 0;
  // The preview form while it shows; nullptr otherwise.
  TqzfmStdPreview* ShownPreview() const {
    auto* w = dynamic_cast<TqzfmStdPreview*>(Printer->PreviewWindow());
    return w && w->Visible() ? w : nullptr;
  }

  TComponent* Source;
  TFixtureLink* Link;
  TqzComponentPrinter* Printer;
  TButton* Button;

 private:
  void StateTimer(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) { WriteState(out); });
  }

  String fFolder;
  TTimer* Timer;
};

// Runs a TPreviewButtonForm descendant made with (Application, artifact folder)
// on the fake printer.
template <class TMainForm>
int RunPreviewFormProgram(int argc, char** argv) {
  return RunFormProgram<TMainForm>(argc, argv, AddPrintPreviewWindowUnits,
                                   [](const String& AFolder) { return InstallFakePrinter(AFolder + "/pages"); });
}
