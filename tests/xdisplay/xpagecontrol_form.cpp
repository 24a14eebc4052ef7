// The form of the real-display test of the page control: a page control in
// the Tabs style with twelve pages, each of its own colour, more than its
// width shows, so that the arrows and the go-dialog button stand beside the
// tabs. It writes where its tabs, buttons and page area stand on the screen
// and the pages' colours (geometry.txt) into the folder named by its first
// argument, and every 100 ms the active page and the first tab shown
// (state.txt).
#include <cstdio>
#include <fstream>

#include "pagecontrol/kvPC.h"
#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kPages = 12;

class TPagesForm : public TForm {
 public:
  TPagesForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada page control");
    SetBounds(10, 40, 480, 300);
    Pages = new TkvPageControl(this);
    Pages->SetName("Pages");
    Pages->SetParent(this);
    Pages->SetStyle(1);
    Pages->SetBounds(5, 5, 400, 200);
    Pages->SetOptions(Pages->Options() + TkvPCOptions{pcoGoDialog});
    for (int i = 0; i < kPages; ++i) {
      auto* page = new TkvTabSheet(this);
      page->SetCaption("Seite " + String(i < 9 ? "&" : "") + IntToStr(i + 1));
      page->SetColor(TColor(RGB(40 + 17 * i, 200 - 13 * i, (90 * i) % 256)));
      page->SetPageControl(Pages);
    }
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 215, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TPagesForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TPagesForm::WriteState));
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (TControl* c : {static_cast<TControl*>(Pages), static_cast<TControl*>(CloseButton)}) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " "
            << c->ClientHeight() << "\n";
      }
      auto rect = [&](const char* AKind, const String& AName, const TRect& R) {
        const TPoint p = Pages->ClientToScreen(TPoint(R.Left, R.Top));
        out << AKind << " " << AName << " " << p.X << " " << p.Y << " " << R.Width() << " " << R.Height() << "\n";
      };
      for (int v = Pages->FirstVisibleTab(); v <= Pages->LastVisibleTab(); ++v)
        rect("tab", IntToStr(v), Pages->VisibleTabs()->GetTab(v)->GetVisibleRect());
      auto* painter = static_cast<TkvPCStandardPainter*>(Pages->Painter());
      rect("button", "next", painter->ButtonBounds(nbBottomRight));
      rect("button", "go", painter->ButtonBounds(nbGoDialog));
      rect("page", "client", Pages->GetDisplayRect());
      for (int i = 0; i < kPages; ++i)
        out << "colour Page" << i << " " << HexColour(ColorToRGB(Pages->Pages(i)->Color())) << "\n";
    });
  }

 private:
  void WriteState(TObject*) {
    const String path = fFolder + "/state.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "active " << Pages->ActivePageIndex() << "\nfirst " << Pages->FirstVisibleTab() << "\n";
    });
  }
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvPageControl* Pages;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TPagesForm>(argc, argv, AddPageControlUnits); }
