// The form of the real-display test of in-place editing in the table view:
// an unbound table view with the columns "Name" and "Wert" over three
// records, as the parameter dialog fills it. It writes where the cells of
// the records stand on the screen and the editor's colours (geometry.txt)
// into the folder named by its first argument, and every 100 ms the values
// of the records, the edited column and the editor's place (state.txt).
#include <fstream>

#include "grid/kvGrid.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 3;

class TGridEditForm : public TForm {
 public:
  TGridEditForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada grid editing");
    SetBounds(10, 40, 420, 300);
    const TNameValueGrid made = NewNameValueGrid(this, TRect(5, 5, 405, 205), kRecords);
    Grid = made.Grid;
    View = made.View;
    Columns[0] = made.Columns[0];
    Columns[1] = made.Columns[1];
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 215, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TGridEditForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TGridEditForm::WriteState));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      auto* rows = static_cast<TkvGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
      for (int r = 0; r < kRecords; ++r) {
        auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(r));
        if (!row) continue;
        for (int c = 0; c < row->CellCount(); ++c) {
          const TRect b = row->Cells(c)->Bounds();
          const TPoint p = View->GetSite()->ClientToScreen(b.TopLeft());
          out << "cell " << r << c << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
        }
      }
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
    });
  }

 private:
  void WriteState(TObject*) {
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
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvGrid* Grid;
  TkvGridTableView* View;
  TkvGridColumn* Columns[2];
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TGridEditForm>(argc, argv, AddGridUnits); }
