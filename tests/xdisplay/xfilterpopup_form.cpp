// The form of the real-display test of a column's filter popup: a table view
// with the column "Name" over six records whose filter buttons always show.
// It writes where the column's filter button stands (geometry.txt) into the
// folder named by its first argument, and every 100 ms whether the filter
// popup is open, where each of its entries stands on the screen, the filter's
// conditions and the names of the rows the view shows (state.txt).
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

const char* const kNames[] = {"Berg", "Anger", "Cramer", "Anger", "Dorn", "Berg"};
constexpr int kRecords = 6;

class TFilterPopupForm : public TForm {
 public:
  TFilterPopupForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada filter popup");
    SetBounds(10, 40, 420, 340);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(5, 5, 400, 240);
    View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(Grid), false);
    auto* level = new TkvGridLevel(this);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
    View->OptionsView()->SetShowItemFilterButtons(sfbAlways);
    Column = View->CreateColumn();
    Column->SetName("Name");
    Column->SetCaption("Name");
    Column->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
    Column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
    Column->SetWidth(200);
    TkvCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) data->SetValue(r, 0, Variant(String(kNames[r])));
    data->EndUpdate();
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 260, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TFilterPopupForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TFilterPopupForm::WriteState));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      auto* info = static_cast<TkvGridTableViewInfo*>(View->ViewInfo());
      TkvGridColumnHeaderViewInfo* header = info->GetHeaderPart()->GetItem(0);
      if (auto* button = header->FindArea(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass())) {
        const TRect b = button->Bounds();
        const TPoint p = View->GetSite()->ClientToScreen(b.TopLeft());
        out << "button " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
      }
      const TRect h = header->Bounds();
      const TPoint p = View->GetSite()->ClientToScreen(h.TopLeft());
      out << "header " << p.X << " " << p.Y << " " << h.Width() << " " << h.Height() << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour highlight " << HexColour(ColorToRGB(clHighlight)) << "\n";
    });
  }

 private:
  void WriteState(TObject*) {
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
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvGrid* Grid;
  TkvGridTableView* View;
  TkvGridColumn* Column;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TFilterPopupForm>(argc, argv, AddGridUnits); }
