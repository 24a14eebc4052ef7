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
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 4;

class TQuickCustomizationForm : public TForm {
 public:
  TQuickCustomizationForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada quick customization");
    SetBounds(10, 40, 460, 320);
    const TNameValueGrid made = NewNameValueGrid(this, TRect(5, 5, 445, 235), kRecords);
    Grid = made.Grid;
    View = made.View;
    View->OptionsCustomize()->SetItemsQuickCustomization(true);
    View->SetOnColumnPosChanged(TkvGridColumnEvent(this, &TQuickCustomizationForm::ColumnChanged));
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 245, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TQuickCustomizationForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TQuickCustomizationForm::WriteState));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      TkvGridIndicatorViewInfo* indicator = Info()->GetIndicatorPart();
      if (indicator && indicator->Count() > 0) Place(out, "indicator", indicator->Items(0)->Bounds());
      const TPoint site = View->GetSite()->ClientToScreen(TPoint(0, 0));
      out << "place view " << site.X << " " << site.Y << " " << View->GetSite()->ClientWidth() << " "
          << View->GetSite()->ClientHeight() << "\n";
      out << "colour face " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour text " << HexColour(ColorToRGB(clWindowText)) << "\n";
    });
  }

 private:
  TkvGridTableViewInfo* Info() const { return static_cast<TkvGridTableViewInfo*>(View->ViewInfo()); }
  void Place(std::ofstream& out, const String& AName, const TRect& R) {
    const TPoint p = View->GetSite()->ClientToScreen(R.TopLeft());
    out << "place " << AName << " " << p.X << " " << p.Y << " " << R.Width() << " " << R.Height() << "\n";
  }
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "shown";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Caption();
      out << "\ntold" << fTold << "\n";
      TkvCustomGridTableController* controller = View->TableController();
      const bool open = controller->HasItemsCustomizationPopup() && controller->GetItemsCustomizationPopup()->Visible();
      out << "popup " << (open ? 1 : 0) << "\n";
      // The header cells as they stand now.
      TkvGridHeaderViewInfo* header = Info()->GetHeaderPart();
      for (int i = 0; header && i < header->Count(); ++i) {
        const TRect b = header->GetItem(i)->Bounds();
        const TPoint p = View->GetSite()->ClientToScreen(b.TopLeft());
        out << "header " << i << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
      }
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
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  String fTold;
  TkvGrid* Grid;
  TkvGridTableView* View;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TQuickCustomizationForm>(argc, argv, AddGridUnits); }
