// The form of the real-display test of the filter box: a table view over
// five records filtered by Name = "P2", with two earlier filters in its
// history and the filter box shown while the filter is not empty. It writes
// where the filter box, its text and its buttons stand on the screen and the
// strip's colours (geometry.txt) into the folder named by its first
// argument, and every 100 ms the filter's state, the strip's visibility, the
// text's state and the history popup's (state.txt).
#include <fstream>

#include "editors/more/kvListBox.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 5;

class TFilterBoxForm : public TGridTestForm {
 public:
  TFilterBoxForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada filter box", 460, 320, TRect(5, 5, 445, 235)) {
    AddNameValueColumns(kRecords);
    for (const char* value : {"P4", "P3", "P2"}) {
      UseFilter(value);
      View->Filtering()->AddFilterToHistory(nullptr);
    }
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      TkvGridFilterViewInfo* box = Box();
      WritePlace(out, "place box", box->Bounds());
      TRect text;
      box->GetAlignedTextRect(text);
      WritePlace(out, "place text", text);
      const char* buttons[4] = {"closebutton", "activate", "customize", "dropdown"};
      for (int i = 0; i < 4; ++i)
        WritePlace(out, String("place ") + buttons[i], box->ButtonsViewInfo()->Items(i)->Bounds());
      out << "colour background " << HexColour(ColorToRGB(box->Params().Color)) << "\n";
      out << "colour text " << HexColour(ColorToRGB(box->Params().TextColor)) << "\n";
    });
  }

 private:
  TkvGridFilterViewInfo* Box() const { return Info()->FilterViewInfo(); }
  void UseFilter(const String& AValue) {
    TkvDataFilterCriteria* filter = View->DataController()->Filter();
    filter->BeginUpdate();
    filter->Clear();
    filter->AddItem(nullptr, View->Columns(0), coEqual, Variant(AValue), AValue);
    filter->EndUpdate();
    filter->SetActive(true);
  }
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      TkvDataFilterCriteria* filter = View->DataController()->Filter();
      String text;
      filter->GetFilterText(text);
      out << "filter " << (text.empty() ? String("-") : text) << "\n";
      out << "active " << (filter->Active() ? 1 : 0) << "\n";
      out << "records " << View->DataController()->GetRowCount() << "\n";
      TkvGridFilterViewInfo* box = Box();
      out << "shown " << (box && box->GetVisible() ? 1 : 0) << "\n";
      const char* states[3] = {"normal", "hot", "pressed"};
      out << "text " << (box ? states[box->State()] : "-") << "\n";
      // The history popup and its entries by number, where they stand on the screen.
      TkvCustomGridTableController* controller = View->TableController();
      TkvGridFilterMRUItemsPopup* history =
          controller->HasFilterMRUItemsPopup() ? controller->GetFilterMRUItemsPopup() : nullptr;
      const bool open = history && history->Visible();
      out << "history " << (open ? 1 : 0) << "\n";
      if (!open) return;
      TkvInnerListBox* inner = history->ListBox()->InnerListBox();
      for (int i = 0; i < inner->Items()->Count(); ++i) {
        const TRect r = inner->ItemRect(i);
        const TPoint p = inner->ClientToScreen(r.TopLeft());
        out << "entry " << i << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
        out << "entrytext " << i << " " << inner->Items()->Strings(i) << "\n";
      }
      out << "padding " << history->GetTextOffset() << "\n";
    });
  }
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TFilterBoxForm>(argc, argv, AddGridUnits); }
