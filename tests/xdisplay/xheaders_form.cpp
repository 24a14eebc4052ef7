// The form of the real-display test of the table view's column headers: an
// unbound table view with the columns "Name", "Wert" and "Typ" over three
// records. It writes where the header cells stand on the screen and the
// header's face colour (geometry.txt) into the folder named by its first
// argument, and every 100 ms the columns in their order with their widths,
// the sorting and what the view's column events told (state.txt).
#include <fstream>

#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 3;

class THeadersForm : public TGridTestForm {
 public:
  THeadersForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada grid headers", 520, 300, TRect(5, 5, 505, 205)) {
    for (const char* name : {"Name", "Wert", "Typ"}) AddColumn(name, 120);
    FillRecords(kRecords, [](int r, int c) { return Variant(String("v") + IntToStr(r) + IntToStr(c)); });
    View->SetOnColumnPosChanged(TkvGridColumnEvent(this, &THeadersForm::ColumnMoved));
    View->SetOnColumnSizeChanged(TkvGridColumnEvent(this, &THeadersForm::ColumnSized));
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      WriteHeaderCells(out);
      TkvGridSite* site = View->GetSite();
      WritePlace(out, "view", TRect(0, 0, site->ClientWidth(), site->ClientHeight()));
      out << "colour face " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
    });
  }

 private:
  // "header <index> x y w h" on the screen, of the cells as they stand now.
  void WriteHeaderCells(std::ofstream& out) {
    TkvGridHeaderViewInfo* header = Info()->GetHeaderPart();
    for (int i = 0; header && i < header->Count(); ++i)
      WritePlace(out, "header " + IntToStr(i), header->GetItem(i)->Bounds());
  }
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "order";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Caption();
      out << "\nwidths";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Width();
      out << "\nsorted";
      for (int i = 0; i < View->SortedItemCount(); ++i)
        out << " " << View->SortedItems(i)->Caption() << (View->SortedItems(i)->SortOrder() == soAscending ? "+" : "-");
      out << "\nmoved" << fMoved << "\nsized" << fSized << "\n";
      WriteHeaderCells(out);
    });
  }
  void ColumnMoved(TkvGridTableView*, TkvGridColumn* AColumn) { fMoved += " " + AColumn->Caption(); }
  void ColumnSized(TkvGridTableView*, TkvGridColumn* AColumn) { fSized += " " + AColumn->Caption(); }

  String fMoved;
  String fSized;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<THeadersForm>(argc, argv, AddGridUnits); }
