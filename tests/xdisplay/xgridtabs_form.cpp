// The form of the real-display test of the grid's level tabs: a grid with two
// top-level levels ("&Erste", "&Zweite"), each showing a view whose
// background is a colour of its own, their tabs at the top, and a panel to
// drag from. It writes where the tabs, the view area and the panel stand on
// the screen and the views' colours (geometry.txt) into the folder named by
// its first argument, and every 100 ms the active level (state.txt).
#include <fstream>

#include "grid/kvGrid.h"
#include "grid/kvGridDetailsSite.h"
#include "grid/kvGridUnits.h"
#include "grid/kvStyles.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TLevelView : public TkvCustomGridView {
 public:
  explicit TLevelView(TComponent* AOwner) : TkvCustomGridView(AOwner, Classes()) {}
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes;
    classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
    return classes;
  }
};

const TColor kViewColours[2] = {TColor(RGB(40, 150, 60)), TColor(RGB(200, 90, 30))};

class TGridTabsForm : public TForm {
 public:
  TGridTabsForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada grid tabs");
    SetBounds(10, 40, 520, 360);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(5, 5, 400, 250);
    Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    const char* captions[2] = {"&Erste", "&Zweite"};
    for (int i = 0; i < 2; ++i) {
      Styles[i] = new TkvStyle(this);
      Styles[i]->SetColor(kViewColours[i]);
      auto* view = new TLevelView(this);
      view->SetParentComponent(Grid);
      view->Styles()->SetStyle(TkvCustomGridViewStyles::IndexBackground, Styles[i]);
      Levels[i] = new TkvGridLevel(this);
      Levels[i]->SetCaption(captions[i]);
      Levels[i]->SetParentComponent(Grid);
      Levels[i]->SetGridView(view);
    }
    Source = new TPanel(this);
    Source->SetName("Source");
    Source->SetCaption("Ziehen");
    Source->SetBounds(415, 5, 90, 60);
    Source->SetDragMode(dmAutomatic);
    Source->SetParent(this);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 270, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TGridTabsForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TGridTabsForm::WriteState));
  }

  void WriteGeometry() {
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (TControl* c : {static_cast<TControl*>(Source), static_cast<TControl*>(CloseButton)}) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " "
            << c->ClientHeight() << "\n";
      }
      TkvGridTopDetailsSiteViewInfo* site = Grid->ViewInfo()->DetailsSiteViewInfo();
      TkvGridLevelTabControl* tabs = site->TabsViewInfo()->TabControl();
      for (int i = 0; i < tabs->Tabs()->Count(); ++i) {
        const TRect r = tabs->Tabs()->GetTab(i)->GetBoundsRect();
        const TPoint p = tabs->ClientToScreen(r.TopLeft());
        out << "tab " << i << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
      }
      TRect client;
      site->GetSiteClientBounds(client);
      const TPoint p = Grid->ClientToScreen(client.TopLeft());
      out << "view client " << p.X << " " << p.Y << " " << client.Width() << " " << client.Height() << "\n";
      for (int i = 0; i < 2; ++i) out << "colour View" << i << " " << HexColour(ColorToRGB(kViewColours[i])) << "\n";
    });
  }

 private:
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "active " << (Grid->ActiveLevel() ? Grid->ActiveLevel()->Index() : -1) << "\n";
    });
  }
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvGrid* Grid;
  TkvStyle* Styles[2];
  TkvGridLevel* Levels[2];
  TPanel* Source;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TGridTabsForm>(argc, argv, AddGridUnits); }
