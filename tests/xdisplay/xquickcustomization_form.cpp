// The form of the real-display test of the table view's quick customization:
// a table view with the columns "Name" and "Wert" whose indicator's header
// drops the columns popup down. It writes where the indicator's header and
// the view stand on the screen and the header's face colour (geometry.txt)
// into the folder named by its first argument, and every 100 ms the shown
// columns, what OnColumnPosChanged told, whether the popup shows and where
// its entries and their checks stand (state.txt).
#include <fstream>

#include "editors/more/kvCheckListBox.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 4;

class TQuickCustomizationForm : public TGridTestForm {
 public:
  TQuickCustomizationForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada quick customization", 460, 320, TRect(5, 5, 445, 235)) {
    AddNameValueColumns(kRecords);
    View->OptionsCustomize()->SetItemsQuickCustomization(true);
    View->SetOnColumnPosChanged(TkvGridColumnEvent(this, &TQuickCustomizationForm::ColumnChanged));
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      TkvGridIndicatorViewInfo* indicator = Info()->GetIndicatorPart();
      if (indicator && indicator->Count() > 0) WritePlace(out, "place indicator", indicator->Items(0)->Bounds());
      WritePlace(out, "place view", TRect(0, 0, View->GetSite()->ClientWidth(), View->GetSite()->ClientHeight()));
      out << "colour face " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour text " << HexColour(ColorToRGB(clWindowText)) << "\n";
    });
  }

 private:
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "shown";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Caption();
      out << "\ntold" << fTold << "\n";
      TkvCustomGridTableController* controller = View->TableController();
      const bool open = controller->HasItemsCustomizationPopup() && controller->GetItemsCustomizationPopup()->Visible();
      out << "popup " << (open ? 1 : 0) << "\n";
      // The header cells as they stand now.
      TkvGridHeaderViewInfo* header = Info()->GetHeaderPart();
      for (int i = 0; header && i < header->Count(); ++i)
        WritePlace(out, "header " + IntToStr(i), header->GetItem(i)->Bounds());
      if (!open) return;
      TkvCustomInnerCheckListBox* inner = controller->GetItemsCustomizationPopup()->CheckListBox()->InnerCheckListBox();
      for (int i = 0; i < inner->Count(); ++i) {
        const TRect item = inner->ItemRect(i);
        const TRect check = inner->GetCheckRect(item, false);
        const TPoint p = inner->ClientToScreen(item.TopLeft());
        const TPoint c = inner->ClientToScreen(check.TopLeft());
        out << "entry " << i << " " << p.X << " " << p.Y << " " << item.Width() << " " << item.Height() << "\n";
        out << "check " << i << " " << c.X << " " << c.Y << " " << check.Width() << " " << check.Height() << "\n";
      }
    });
  }
  void ColumnChanged(TkvGridTableView*, TkvGridColumn* AColumn) { fTold += " " + AColumn->Caption(); }

  String fTold;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TQuickCustomizationForm>(argc, argv, AddGridUnits); }
