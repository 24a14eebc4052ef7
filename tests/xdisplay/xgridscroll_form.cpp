// The form of the real-display test of scrolling a table view: an unbound
// table view with the columns "Nr" and "Text" over many records. It writes
// where the view's first cell and its vertical scroll bar stand on the
// screen (geometry.txt) into the folder named by its first argument, and
// every 100 ms the top record and the text of the first row shown
// (state.txt).
#include <fstream>

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kRecords = 1000;

class TGridScrollForm : public TForm {
 public:
  TGridScrollForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada grid scrolling");
    SetBounds(10, 40, 420, 320);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(5, 5, 400, 240);
    View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(Grid), false);
    auto* level = new TkvGridLevel(this);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
    const char* names[2] = {"Nr", "Text"};
    for (int i = 0; i < 2; ++i) {
      TkvGridColumn* column = View->CreateColumn();
      column->SetName(names[i]);
      column->SetCaption(names[i]);
      column->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
      column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
      column->SetWidth(170);
    }
    TkvCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      data->SetValue(r, 0, Variant(String("R") + IntToStr(r)));
      data->SetValue(r, 1, Variant(String("Zeile ") + IntToStr(r)));
    }
    data->EndUpdate();
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 255, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TGridScrollForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TGridScrollForm::WriteState));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      TkvGridSite* site = View->GetSite();
      auto* rows = static_cast<TkvGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
      if (auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(0)); row && row->CellCount() > 0) {
        const TRect b = row->Cells(0)->Bounds();
        const TPoint p = site->ClientToScreen(b.TopLeft());
        out << "cell first " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
      }
      out << "rows visible " << static_cast<TkvGridTableViewInfo*>(View->ViewInfo())->VisibleRecordCount() << "\n";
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
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      auto* controller = static_cast<TkvGridTableController*>(View->Controller());
      out << "top " << controller->TopRecordIndex() << "\n";
      auto* rows = static_cast<TkvGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
      TkvCustomGridRecordViewInfo* first = rows->Count() > 0 ? rows->Items(0) : nullptr;
      TkvCustomGridRecord* record = first ? first->GridRecord() : nullptr;
      out << "first " << (record ? VarToStr(View->DataController()->GetValue(record->RecordIndex(), 0)) : String("-"))
          << "\n";
      if (TkvControlScrollBar* bar = View->GetSite()->VScrollBar()) out << "thumb " << bar->Position() << "\n";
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

int main(int argc, char** argv) { return RunFormProgram<TGridScrollForm>(argc, argv, AddGridUnits); }
