// The form of the real-display test of in-place editing in the table view:
// an unbound table view with the columns "Name" and "Wert" over three
// records, as the parameter dialog fills it. It writes where the cells of
// the records stand on the screen and the editor's colours (geometry.txt)
// into the folder named by its first argument, and every 100 ms the values
// of the records, the edited column and the editor's place (state.txt).
#include <fstream>

#include "grid/kvGridRows.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 3;

class TGridEditForm : public TGridTestForm {
 public:
  TGridEditForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada grid editing", 420, 300, TRect(5, 5, 405, 205)) {
    AddNameValueColumns(kRecords);
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      auto* rows = Info()->RecordsViewInfo();
      for (int r = 0; r < kRecords; ++r) {
        auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(r));
        if (!row) continue;
        for (int c = 0; c < row->CellCount(); ++c)
          WritePlace(out, "cell " + IntToStr(r) + IntToStr(c), row->Cells(c)->Bounds());
      }
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
    });
  }

 private:
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      TkvCustomDataController* data = View->DataController();
      for (int r = 0; r < kRecords; ++r)
        out << "value " << r << " " << VarToStr(data->GetValue(r, 0)) << "|" << VarToStr(data->GetValue(r, 1))
            << "\n";
      TkvGridEditingController* editing = View->EditingController();
      TkvCustomGridTableItem* item = editing ? editing->EditingItem() : nullptr;
      out << "editing " << (item ? item->Name() : String("-")) << "\n";
      out << "record " << data->GetFocusedRowIndex() << "\n";
      if (TkvCustomEdit* edit = editing ? editing->Edit() : nullptr) {
        const TPoint p = edit->ClientToScreen(TPoint(0, 0));
        out << "editor " << p.X << " " << p.Y << " " << edit->Width() << " " << edit->Height() << "\n";
      }
    });
  }
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TGridEditForm>(argc, argv, AddGridUnits); }
