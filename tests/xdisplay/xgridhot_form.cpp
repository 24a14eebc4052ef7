// The form of the real-display test of the table view's cells under the
// mouse: the columns "Name" and "Wert" over three records, "Wert" edited by a
// button edit whose button always shows, the first record's name too long
// for its cell, cell hints on. It writes where the cells and the buttons
// stand on the screen (geometry.txt) into the folder named by its first
// argument, and every 100 ms each button's state and the hint shown
// (state.txt).
#include <fstream>

#include "editors/more/kvButtonEdit.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 3;

class TGridHotForm : public TGridTestForm {
 public:
  TGridHotForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada grid hot tracking", 420, 300, TRect(5, 5, 405, 205)) {
    AddNameValueColumns(kRecords);
    View->OptionsBehavior()->SetCellHints(true);
    View->DataController()->SetValue(0, 0, Variant("Ein viel zu langer Name für die Spalte"));
    View->Columns(1)->SetPropertiesClass(TkvButtonEditProperties::StaticClass());
    View->Columns(1)->Options()->SetShowEditButtons(isebAlways);
    StartStateTimer();
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      for (int r = 0; r < kRecords; ++r) {
        TkvGridDataRowViewInfo* row = Row(r);
        if (!row) continue;
        for (int c = 0; c < row->CellCount(); ++c)
          WritePlace(out, "cell " + IntToStr(r) + IntToStr(c), row->Cells(c)->Bounds());
        if (const TkvCustomEditViewInfo* edit = row->Cells(1)->EditViewInfo(); edit && !edit->ButtonsInfo.empty()) {
          TRect b = edit->ButtonsInfo[0]->Bounds;
          OffsetRect(b, edit->PaintOffsetX, edit->PaintOffsetY);
          WritePlace(out, "button " + IntToStr(r), b);
        }
      }
    });
  }

 private:
  TkvGridDataRowViewInfo* Row(int AIndex) const {
    return dynamic_cast<TkvGridDataRowViewInfo*>(Info()->RecordsViewInfo()->RowItems(AIndex));
  }
  void WriteState() override {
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
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TGridHotForm>(argc, argv, AddGridUnits); }
