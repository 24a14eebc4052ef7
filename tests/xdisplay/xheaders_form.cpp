// The form of the real-display test of the table view's column headers: an
// unbound table view with the columns "Name", "Wert" and "Typ" over three
// records. It writes where the header cells stand on the screen and the
// header's face colour (geometry.txt) into the folder named by its first
// argument, and every 100 ms the columns in their order with their widths,
// the sorting and what the view's column events told (state.txt).
#include <fstream>

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kRecords = 3;

class THeadersForm : public TForm {
 public:
  THeadersForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada grid headers");
    SetBounds(10, 40, 520, 300);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(5, 5, 500, 200);
    View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(Grid), false);
    auto* level = new TkvGridLevel(this);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
    for (const char* name : {"Name", "Wert", "Typ"}) {
      TkvGridColumn* column = View->CreateColumn();
      column->SetName(name);
      column->SetCaption(name);
      column->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
      column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
      column->SetWidth(120);
    }
    TkvCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r)
      for (int c = 0; c < 3; ++c) data->SetValue(r, c, Variant(String("v") + IntToStr(r) + IntToStr(c)));
    data->EndUpdate();
    View->SetOnColumnPosChanged(TkvGridColumnEvent(this, &THeadersForm::ColumnMoved));
    View->SetOnColumnSizeChanged(TkvGridColumnEvent(this, &THeadersForm::ColumnSized));
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 215, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &THeadersForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &THeadersForm::WriteState));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      WriteHeaderCells(out);
      TkvGridSite* site = View->GetSite();
      const TPoint view = site->ClientToScreen(TPoint(0, 0));
      out << "view " << view.X << " " << view.Y << " " << site->ClientWidth() << " " << site->ClientHeight() << "\n";
      out << "colour face " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
    });
  }

 private:
  // "header <index> x y w h" on the screen, of the cells as they stand now.
  void WriteHeaderCells(std::ofstream& out) {
    auto* info = static_cast<TkvGridTableViewInfo*>(View->ViewInfo());
    TkvGridHeaderViewInfo* header = info->GetHeaderPart();
    for (int i = 0; header && i < header->Count(); ++i) {
      const TRect b = header->GetItem(i)->Bounds();
      const TPoint p = View->GetSite()->ClientToScreen(b.TopLeft());
      out << "header " << i << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
    }
  }
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "order";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Caption();
      out << "\nwidths";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Width();
      out << "\nsorted";
      for (int i = 0; i < View->SortedItemCount(); ++i)
        out << " " << View->SortedItems(i)->Caption() << (View->SortedItems(i)->SortOrder() == soAscending ? "+" : "-");
      out << "\nmoved" << fMoved << "\nsized" << fSized << "\n";
      WriteHeaderCells(out);
    });
  }
  void ColumnMoved(TkvGridTableView*, TkvGridColumn* AColumn) { fMoved += " " + AColumn->Caption(); }
  void ColumnSized(TkvGridTableView*, TkvGridColumn* AColumn) { fSized += " " + AColumn->Caption(); }
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  String fMoved;
  String fSized;
  TkvGrid* Grid;
  TkvGridTableView* View;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<THeadersForm>(argc, argv, AddGridUnits); }
