// The form of the real-display test of the tree list link's design window: a
// button opens the design window of a link over a small tree list. Every
// 100 ms it writes state.txt: whether the window is open, its active page,
// the link's draw mode and grid lines, and where the controls the script
// uses lie on the screen.
#include <fstream>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "printing/links/qzPSLinkUnits.h"
#include "printing/links/qzPSqzTLLnk.h"
#include "tests/support/ClassicUnits.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TDesignForm : public TForm {
 public:
  TDesignForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada Baum");
    SetBounds(20, 40, 300, 160);
    Tree = new TqzTreeList(this);
    Tree->SetParent(this);
    Tree->SetBounds(10, 50, 280, 100);
    TqzTreeListColumn* c = Tree->CreateColumn(TqzTreeListColumn::StaticClass());
    c->SetCaption("Name");
    c->SetWidth(200);
    Tree->Add()->SetString(0, "Eins");
    Tree->Add()->SetString(0, "Zwei");
    Link = new TqzTreeListReportLink(this);
    Link->SetComponent(Tree);
    Link->SetTransparent(false);
    Button = new TButton(this);
    Button->SetName("Gestalten");
    Button->SetCaption("Gestalten");
    Button->SetBounds(10, 10, 120, 28);
    Button->SetParent(this);
    Button->SetOnClick(TNotifyEvent(this, &TDesignForm::DesignClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TDesignForm::WriteState));
  }

  void WriteGeometry() {
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint p = Button->ClientToScreen(TPoint(0, 0));
      out << "control Gestalten " << p.X << " " << p.Y << " " << Button->Width() << " " << Button->Height() << "\n";
    });
  }

 private:
  void DesignClick(TObject*) { fResult = Link->DesignReport() ? 1 : 0; }
  TqzTLReportLinkDesignWindow* Window() const {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* w = dynamic_cast<TqzTLReportLinkDesignWindow*>(Screen->Forms(i)); w && w->Visible()) return w;
    return nullptr;
  }
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      TqzTLReportLinkDesignWindow* w = Window();
      out << "open " << (w ? 1 : 0) << "\nresult " << fResult << "\ndrawmode " << int(Link->DrawMode())
          << "\ngrid " << (Link->HasOption(tlpoGrid) ? 1 : 0) << "\n";
      if (!w) return;
      out << "page " << (w->PageControl1->ActivePage() ? w->PageControl1->ActivePage()->Name() : String()) << "\n";
      auto at = [&](const char* Name, TControl* C) {
        const TPoint p = C->ClientToScreen(TPoint(0, 0));
        out << Name << " " << p.X << " " << p.Y << " " << C->Width() << " " << C->Height() << "\n";
      };
      at("pages", w->PageControl1);
      at("chbxShowGrid", w->chbxShowGrid);
      at("cbxDrawMode", w->cbxDrawMode);
      at("btnOK", w->btnOK);
      at("pbxPreview", w->pbxPreview);
    });
  }

  String fFolder;
  int fResult = -1;
  TqzTreeList* Tree;
  TqzTreeListReportLink* Link;
  TButton* Button;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) {
  // The classic units as the program starts them: the sample's check column
  // draws its boxes through them.
  return RunFormProgram<TDesignForm>(argc, argv, [](TUnitList& units) {
    AddClassicTreeListUnits(units);
    AddReportLinkUnits(units);
  });
}
