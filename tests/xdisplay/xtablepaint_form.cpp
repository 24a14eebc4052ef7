// The form of the real-display test of a table view's painting: a view
// with the group-by box, the header, the indicator, the footer summing an
// integer column, and five records. It writes where the header cells, the
// first row's cells, the footer cell and the indicator's row item stand on
// the screen, and the colours they are drawn in (geometry.txt), into the
// folder named by its first argument.
#include <fstream>

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kRecords = 5;

class TTablePaintForm : public TForm {
 public:
  TTablePaintForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada table painting");
    SetBounds(10, 40, 460, 340);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(5, 5, 440, 250);
    View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(Grid), false);
    auto* level = new TkvGridLevel(this);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
    View->OptionsView()->SetGroupByBox(true);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetFooter(true);
    const char* names[2] = {"Name", "Menge"};
    for (int i = 0; i < 2; ++i) {
      Columns[i] = View->CreateColumn();
      Columns[i]->SetName(names[i]);
      Columns[i]->SetCaption(names[i]);
      Columns[i]->DataBinding()->SetValueTypeClass(i == 0 ? TkvValueTypeClass(TkvStringValueType::StaticClass())
                                                          : TkvValueTypeClass(TkvIntegerValueType::StaticClass()));
      Columns[i]->SetPropertiesClass(TkvTextEditProperties::StaticClass());
      Columns[i]->SetWidth(160);
    }
    Columns[1]->Summary()->SetFooterKind(skSum);
    TkvCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      data->SetValue(r, 0, Variant(String("Teil ") + IntToStr(r + 1)));
      data->SetValue(r, 1, Variant(10 * (r + 1)));
    }
    data->EndUpdate();
    data->ChangeFocusedRowIndex(0);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 265, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TTablePaintForm::CloseClick));
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    auto* info = static_cast<TkvGridTableViewInfo*>(View->ViewInfo());
    TkvGridSite* site = View->GetSite();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      auto rect = [&](const char* AKind, const String& AName, const TRect& R) {
        const TPoint p = site->ClientToScreen(R.TopLeft());
        out << AKind << " " << AName << " " << p.X << " " << p.Y << " " << R.Width() << " " << R.Height() << "\n";
      };
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      rect("part", "groupbybox", info->GroupByBoxViewInfo()->Bounds());
      TkvGridHeaderViewInfo* header = info->GetHeaderPart();
      for (int i = 0; i < header->Count(); ++i) {
        rect("header", IntToStr(i), header->GetItem(i)->Bounds());
        TRect text;
        header->GetItem(i)->GetTextBounds(text);
        rect("headertext", IntToStr(i), text);
      }
      // The second row: the first is focused and drawn selected.
      auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(info->RecordsViewInfo()->RowItems(1));
      for (int c = 0; row && c < row->CellCount(); ++c) {
        TkvGridDataCellViewInfo* cell = row->Cells(c);
        rect("cell", IntToStr(c), cell->Bounds());
      }
      TkvGridFooterViewInfo* footer = info->GetFooterPart();
      for (int i = 0; i < footer->Count(); ++i)
        if (footer->GetItem(i)->Calculated()) rect("footercell", IntToStr(i), footer->GetItem(i)->Bounds());
      auto* indicator = static_cast<TkvGridIndicatorViewInfo*>(info->IndicatorViewInfo());
      for (int i = 0; i < indicator->Count(); ++i)
        if (auto* item = dynamic_cast<TkvGridIndicatorRowItemViewInfo*>(indicator->Items(i)))
          if (item->GridRecord() && item->GridRecord()->Index() == 0) rect("indicator", "row0", item->Bounds());
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour gridline " << HexColour(ColorToRGB(View->OptionsView()->GetGridLineColor())) << "\n";
      out << "colour headertext " << HexColour(ColorToRGB(header->GetItem(0)->Params().TextColor)) << "\n";
      out << "colour headerface " << HexColour(ColorToRGB(header->GetItem(0)->Params().Color)) << "\n";
      out << "colour footertext " << HexColour(ColorToRGB(footer->GetItem(0)->Params().TextColor)) << "\n";
      out << "text footer " << footer->GetItem(0)->Text() << "\n";
    });
  }

 private:
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvGrid* Grid;
  TkvGridTableView* View;
  TkvGridColumn* Columns[2];
  TButton* CloseButton;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TTablePaintForm>(argc, argv, AddGridUnits); }
