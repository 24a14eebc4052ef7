// The form of the real-display test of scrolling a table view: an unbound
// table view with the columns "Nr" and "Text" over many records. It writes
// where the view's first cell and its vertical scroll bar stand on the
// screen (geometry.txt) into the folder named by its first argument, and
// every 100 ms the top record and the text of the first row shown
// (state.txt).
#include <fstream>

#include "grid/kvGridRows.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 1000;

class TGridScrollForm : public TGridTestForm {
 public:
  TGridScrollForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada grid scrolling", 420, 320, TRect(5, 5, 405, 245)) {
    AddColumn("Nr", 170);
    AddColumn("Text", 170);
    FillRecords(kRecords, [](int r, int c) { return Variant(String(c == 0 ? "R" : "Zeile ") + IntToStr(r)); });
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      TkvGridSite* site = View->GetSite();
      auto* rows = Info()->RecordsViewInfo();
      if (auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(0)); row && row->CellCount() > 0)
        WritePlace(out, "cell first", row->Cells(0)->Bounds());
      out << "rows visible " << Info()->VisibleRecordCount() << "\n";
      TkvControlScrollBar* bar = site->VScrollBar();
      if (bar && bar->Visible()) {
        const TPoint p = bar->ClientToScreen(TPoint(0, 0));
        out << "bar vertical " << p.X << " " << p.Y << " " << bar->Width() << " " << bar->Height() << "\n";
      }
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour text " << HexColour(ColorToRGB(clWindowText)) << "\n";
    });
  }

 private:
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      auto* controller = static_cast<TkvGridTableController*>(View->Controller());
      out << "top " << controller->TopRecordIndex() << "\n";
      auto* rows = Info()->RecordsViewInfo();
      TkvCustomGridRecordViewInfo* first = rows->Count() > 0 ? rows->Items(0) : nullptr;
      TkvCustomGridRecord* record = first ? first->GridRecord() : nullptr;
      out << "first " << (record ? VarToStr(View->DataController()->GetValue(record->RecordIndex(), 0)) : String("-"))
          << "\n";
      if (TkvControlScrollBar* bar = View->GetSite()->VScrollBar()) out << "thumb " << bar->Position() << "\n";
    });
  }
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TGridScrollForm>(argc, argv, AddGridUnits); }
