// The form of the real-display test of the table view's cells under the
// mouse: the columns "Name" and "Wert" over three records, "Wert" edited by a
// button edit whose button always shows, the first record's name too long
// for its cell, cell hints on. It writes where the cells and the buttons
// stand on the screen (geometry.txt) into the folder named by its first
// argument, and every 100 ms each button's state and the hint shown
// (state.txt).
#include <fstream>

#include "editors/more/kvButtonEdit.h"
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

class TGridHotForm : public TForm {
 public:
  TGridHotForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada grid hot tracking");
    SetBounds(10, 40, 420, 300);
    const TNameValueGrid made = NewNameValueGrid(this, TRect(5, 5, 405, 205), kRecords);
    Grid = made.Grid;
    View = made.View;
    View->OptionsBehavior()->SetCellHints(true);
    View->DataController()->SetValue(0, 0, Variant("Ein viel zu langer Name für die Spalte"));
    made.Columns[1]->SetPropertiesClass(TkvButtonEditProperties::StaticClass());
    made.Columns[1]->Options()->SetShowEditButtons(isebAlways);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 215, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TGridHotForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TGridHotForm::WriteState));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      for (int r = 0; r < kRecords; ++r) {
        TkvGridDataRowViewInfo* row = Row(r);
        if (!row) continue;
        for (int c = 0; c < row->CellCount(); ++c) {
          const TRect b = row->Cells(c)->Bounds();
          const TPoint p = View->GetSite()->ClientToScreen(b.TopLeft());
          out << "cell " << r << c << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
        }
        if (const TkvCustomEditViewInfo* edit = row->Cells(1)->EditViewInfo(); edit && !edit->ButtonsInfo.empty()) {
          TRect b = edit->ButtonsInfo[0]->Bounds;
          OffsetRect(b, edit->PaintOffsetX, edit->PaintOffsetY);
          const TPoint p = View->GetSite()->ClientToScreen(b.TopLeft());
          out << "button " << r << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
        }
      }
    });
  }

 private:
  TkvGridDataRowViewInfo* Row(int AIndex) const {
    auto* rows = static_cast<TkvGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
    return dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(AIndex));
  }
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      for (int r = 0; r < kRecords; ++r) {
        TkvGridDataRowViewInfo* row = Row(r);
        const TkvCustomEditViewInfo* edit = row ? row->Cells(1)->EditViewInfo() : nullptr;
        const bool hot = edit && !edit->ButtonsInfo.empty() &&
                         edit->ButtonsInfo[0]->State == TkvEditButtonViewInfo::ebsHot;
        out << "button " << r << " " << (hot ? "hot" : "normal") << "\n";
      }
      TkvCustomGridController* controller = View->Controller();
      THintWindow* hint = controller->HintWindow();
      const bool shown = hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
      out << "hint " << (shown && controller->HintCellViewInfo() ? controller->HintText() : String("-")) << "\n";
    });
  }
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvGrid* Grid;
  TkvGridTableView* View;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TGridHotForm>(argc, argv, AddGridUnits); }
