// The form of the real-display test of a table view's painting: a view
// with the group-by box, the header, the indicator, the footer summing an
// integer column, and five records. It writes where the header cells, the
// first row's cells, the footer cell and the indicator's row item stand on
// the screen, and the colours they are drawn in (geometry.txt), into the
// folder named by its first argument.
#include <fstream>

#include "grid/kvGridRows.h"
#include "grid/kvGridUnits.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

constexpr int kRecords = 5;

class TTablePaintForm : public TGridTestForm {
 public:
  TTablePaintForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada table painting", 460, 340, TRect(5, 5, 445, 255)) {
    View->OptionsView()->SetGroupByBox(true);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetFooter(true);
    AddColumn("Name", 160);
    AddColumn("Menge", 160, TkvIntegerValueType::StaticClass())->Summary()->SetFooterKind(skSum);
    FillRecords(kRecords, [](int r, int c) {
      return c == 0 ? Variant(String("Teil ") + IntToStr(r + 1)) : Variant(10 * (r + 1));
    });
    View->DataController()->ChangeFocusedRowIndex(0);
  }

  void WriteGeometry() {
    Grid->LayoutChanged();
    TkvGridTableViewInfo* info = Info();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      auto rect = [&](const char* AKind, const String& AName, const TRect& R) {
        WritePlace(out, String(AKind) + " " + AName, R);
      };
      WriteTitleAndClose(out);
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
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TTablePaintForm>(argc, argv, AddGridUnits); }
