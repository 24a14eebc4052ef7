// The form of the real-display test of the report explorer in the preview: a
// button opens the component printer's preview of a small fixture report; the
// printer has an explorer kept in memory whose root "Berichte" holds the
// folder "Archiv" (with "Alt" inside) and the report "Quartal". Every 100 ms
// it writes state.txt: whether the preview and its explorer pane are open,
// where the explorer button and each shown node's text lie on the screen,
// the folder each entry lies in, whether the "Archiv" node is expanded, and,
// while a node is dragged, where its drag picture shows.
#include <fstream>
#include <map>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ImgList.h"
#include "printing/previewwindow/qzPSXplorerTreeView.h"
#include "tests/xdisplay/XPreviewFormSupport.h"

IMPLEMENT_CLASS(TFixtureLink)

namespace {

class TMemoryExplorer : public TCustomqzPSExplorer {
 public:
  TMemoryExplorer() : TCustomqzPSExplorer(nullptr) {}

 protected:
  void DoPopulateFolder(TqzPSExplorerFolder* AFolder) override {
    if (AFolder == GetRoot()) (new TqzPSExplorerFolder(this, AFolder))->SetName("Archiv");
    else if (AFolder->Name() == "Archiv") (new TqzPSExplorerFolder(this, AFolder))->SetName("Alt");
  }
  void DoSaveItemData(TqzPSExplorerItem* AItem, const TBytes& AData) override { fStore[AItem] = AData; }
  TBytes DoLoadItemData(TqzPSExplorerItem* AItem) override { return fStore[AItem]; }
  void DoDeleteItem(TCustomqzPSExplorerItem* AItem) override { fStore.erase(dynamic_cast<TqzPSExplorerItem*>(AItem)); }

 private:
  std::map<const TqzPSExplorerItem*, TBytes> fStore;
};

class TReportForm : public TPreviewButtonForm {
 public:
  TReportForm(TComponent* AOwner, const String& Folder)
      : TPreviewButtonForm(AOwner, Folder, 60, TRect(0, 0, 900, 640)) {
    Explorer.GetRoot()->SetName("Berichte");
    Explorer.PopulateFolder(Explorer.GetRoot());
    Printer->SetExplorer(&Explorer);
  }
  ~TReportForm() override { Printer->SetExplorer(nullptr); }

 private:
  void PreviewClick(TObject*) override {
    if (!Explorer.GetRoot()->FindChild("Quartal", false)) {
      Printer->RebuildReport(Link);
      if (TqzPSExplorerItem* item = Explorer.CreateNewItem(Explorer.GetRoot(), Link)) item->Rename("Quartal");
    }
    Printer->Preview(true, Link);
  }
  void WriteState(std::ofstream& out) override {
    TqzfmStdPreview* w = ShownPreview();
    out << "open " << (w ? 1 : 0) << "\n";
    if (TCustomqzPSExplorerItem* q = Explorer.GetRoot()->FindChild("Quartal", false))
      out << "parent_Quartal " << q->Parent()->Name() << "\n";
    else if (TCustomqzPSExplorerItem* a = Explorer.GetRoot()->FindChild("Archiv", true))
      if (auto* archiv = dynamic_cast<TqzPSExplorerFolder*>(a); archiv && archiv->FindChild("Quartal", false))
        out << "parent_Quartal Archiv\n";
    if (!w) return;
    TToolButton* b = w->Button("tbViewExplorer");
    const TPoint bp = b->ClientToScreen(TPoint(0, 0));
    out << "tbViewExplorer " << bp.X << " " << bp.Y << " " << b->Width() << " " << b->Height() << "\n";
    out << "explorer " << (w->GetShowExplorer() ? 1 : 0) << "\n";
    auto* container = dynamic_cast<TCustomqzPSExplorerTreeViewContainer*>(w->GetExplorerTree());
    auto* tree = container ? dynamic_cast<TqzPSExplorerTreeView*>(container->TreeView()) : nullptr;
    if (!tree || !tree->HandleAllocated()) return;
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNextVisible()) {
      const TRect r = n->DisplayRect(true);
      const TPoint p = tree->ClientToScreen(TPoint(r.Left, r.Top));
      out << "node_" << n->Text() << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
      if (n->Text() == "Archiv") out << "expanded_Archiv " << (n->Expanded() ? 1 : 0) << "\n";
    }
    out << "dragging " << (tree->Dragging() ? 1 : 0) << "\n";
    if (TDragImageList* images = tree->GetDragImages(); images && images->DragImageVisible()) {
      const TRect r = images->DragImageRect();
      out << "dragimage " << r.Left << " " << r.Top << " " << r.Width() << " " << r.Height() << "\n";
    }
  }
  TMemoryExplorer Explorer;
};

}  // namespace

int main(int argc, char** argv) { return RunPreviewFormProgram<TReportForm>(argc, argv); }
