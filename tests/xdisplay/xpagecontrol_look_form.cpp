// The form of the real-display test of the tab styles and of docking: an
// ExtraFlat tab control with more tabs than it shows (its arrows hot-track),
// an Office11 tab control that a button switches to Slanted, and a page
// control that is a dock site beside a tool window that drags to dock. It
// writes where these stand and the colours the script expects
// (geometry.txt), and every 100 ms the page control's pages and where the
// tool window is (state.txt).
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

class TLookForm : public TForm {
 public:
  TLookForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada tab styles");
    SetBounds(10, 40, 640, 420);
    Flat = new TkvTabControl(this);
    Flat->SetParent(this);
    Flat->SetStyle(5);
    Flat->SetHotTrack(true);
    Flat->SetBounds(5, 5, 300, 110);
    for (int i = 0; i < 12; ++i) Flat->Tabs()->Add("Seite " + IntToStr(i + 1));
    Looks = new TkvTabControl(this);
    Looks->SetParent(this);
    Looks->SetStyle(8);
    Looks->SetBounds(320, 5, 300, 110);
    for (int i = 0; i < 3; ++i) Looks->Tabs()->Add("Blatt " + IntToStr(i + 1));
    SlantedButton = new TButton(this);
    SlantedButton->SetName("Slanted");
    SlantedButton->SetCaption("Schräg");
    SlantedButton->SetBounds(320, 120, 100, 26);
    SlantedButton->SetParent(this);
    SlantedButton->SetOnClick(TNotifyEvent::Function([this](TObject*) { Looks->SetStyle(9); }, this));
    Dock = new TkvPageControl(this);
    Dock->SetName("Dock");
    Dock->SetParent(this);
    Dock->SetStyle(1);
    Dock->SetDockSite(true);
    Dock->SetBounds(5, 155, 400, 200);
    for (int i = 0; i < 2; ++i) {
      auto* page = new TkvTabSheet(this);
      page->SetCaption("Seite " + IntToStr(i + 1));
      page->SetPageControl(Dock);
    }
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 370, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent::Function([this](TObject*) { Close(); }, this));
    Tool = new TForm(this);
    Tool->SetBorderStyle(bsToolWindow);
    Tool->SetCaption("Werkzeug");
    Tool->SetBounds(700, 250, 150, 110);
    Tool->SetColor(clAqua);
    Tool->SetDragKind(dkDock);
    Tool->SetDragMode(dmAutomatic);
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TLookForm::WriteState));
  }

  void WriteGeometry() {
    Tool->Show();
    Application->ProcessMessages();
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      auto control = [&](const String& AName, TControl* c) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << AName << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " " << c->ClientHeight()
            << "\n";
      };
      control("Slanted", SlantedButton);
      control("Close", CloseButton);
      control("Dock", Dock);
      control("Tool", Tool);
      auto rect = [&](TControl* AControl, const char* AKind, const String& AName, const TRect& R) {
        const TPoint p = AControl->ClientToScreen(TPoint(R.Left, R.Top));
        out << AKind << " " << AName << " " << p.X << " " << p.Y << " " << R.Width() << " " << R.Height() << "\n";
      };
      auto* flat = static_cast<TkvPCStandardPainter*>(Flat->Painter());
      rect(Flat, "button", "next", flat->ButtonBounds(nbBottomRight));
      rect(Looks, "page", "looks", Looks->Painter()->GetPageClientRect());
      out << "colour hot " << HexColour(ColorToRGB(clBtnHighlight)) << "\n";
      out << "colour rest " << HexColour(ColorToRGB(flat->GetButtonFaceColor(nbsNormal))) << "\n";
    });
  }

 private:
  void WriteState(TObject*) {
    const String path = fFolder + "/state.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "pages " << Dock->PageCount() << "\n";
      out << "docked " << (Tool->HostDockSite() == Dock ? 1 : 0) << "\n";
      out << "floating " << (Tool->Floating() ? 1 : 0) << "\n";
      out << "dragging " << (Tool->Dragging() ? 1 : 0) << "\n";
      {
        const TPoint p = Tool->ClientToScreen(TPoint(0, 0));
        out << "tool " << (Tool->Showing() ? 1 : 0) << " " << p.X << " " << p.Y << " " << Tool->ClientWidth() << " "
            << Tool->ClientHeight() << "\n";
      }
      out << "style " << Looks->PainterClass()->GetStyleName() << "\n";
      out << "lookscolour " << HexColour(ColorToRGB(Looks->Painter()->GetPageColor())) << "\n";
      if (Dock->PageCount() > 0) {
        const TRect r = Dock->VisibleTabs()->GetTab(Dock->VisibleTabs()->Count() - 1)->GetVisibleRect();
        const TPoint p = Dock->ClientToScreen(TPoint(r.Left, r.Top));
        out << "lasttab " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
        out << "lastcaption " << Dock->Pages(Dock->PageCount() - 1)->Caption() << "\n";
      }
    });
  }

  String fFolder;
  TkvTabControl* Flat;
  TkvTabControl* Looks;
  TButton* SlantedButton;
  TkvPageControl* Dock;
  TButton* CloseButton;
  TForm* Tool;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TLookForm>(argc, argv, AddPageControlUnits); }
