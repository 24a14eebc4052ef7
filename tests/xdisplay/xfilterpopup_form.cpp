// The form of the real-display test of a column's filter popup: a table view
// with the column "Name" over six records whose filter buttons always show.
// It writes where the column's filter button stands (geometry.txt) into the
// folder named by its first argument, and every 100 ms whether the filter
// popup is open, where each of its entries stands on the screen, the filter's
// conditions and the names of the rows the view shows (state.txt).
#include <fstream>

#include "grid/kvGridRows.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

const char* const kNames[] = {"Berg", "Anger", "Cramer", "Anger", "Dorn", "Berg"};
constexpr int kRecords = 6;

class TFilterPopupForm : public TGridTestForm {
 public:
  TFilterPopupForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada filter popup", 420, 340, TRect(5, 5, 405, 245)) {
    View->OptionsView()->SetShowItemFilterButtons(sfbAlways);
    AddColumn("Name", 200);
    FillRecords(kRecords, [](int r, int) { return Variant(String(kNames[r])); });
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      TkvGridColumnHeaderViewInfo* header = Info()->GetHeaderPart()->GetItem(0);
      if (auto* button = header->FindArea(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass()))
        WritePlace(out, "button", button->Bounds());
      WritePlace(out, "header", header->Bounds());
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour highlight " << HexColour(ColorToRGB(clHighlight)) << "\n";
    });
  }

 private:
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      TkvCustomGridTableController* controller = View->TableController();
      TkvGridFilterPopup* popup = controller->HasFilterPopup() ? controller->GetFilterPopup() : nullptr;
      out << "popup " << (popup && popup->Visible() ? "open" : "closed") << "\n";
      if (popup && popup->Visible()) {
        TkvGridFilterPopupListBox* list = popup->ListBox();
        TkvInnerListBox* inner = list->InnerListBox();
        for (int i = 0; i < list->GetItems()->Count(); ++i) {
          const TRect r = inner->ItemRect(i);
          const TPoint p = inner->ClientToScreen(r.TopLeft());
          out << "entry " << list->GetItems()->Strings(i) << " " << p.X << " " << p.Y << " " << r.Width() << " "
              << r.Height() << "\n";
        }
      }
      TkvCustomDataController* data = View->DataController();
      String rows;
      for (int r = 0; r < data->GetRowCount(); ++r) {
        if (!rows.empty()) rows += " ";
        rows += VarToStr(data->GetValue(data->GetRowInfo(r).RecordIndex, 0));
      }
      out << "rows " << rows << "\n";
      String caption;
      View->DataController()->Filter()->GetFilterCaption(caption);
      out << "filter " << caption << "\n";
      out << "history " << View->Filtering()->MRUItems()->Count() << "\n";
    });
  }
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TFilterPopupForm>(argc, argv, AddGridUnits); }
