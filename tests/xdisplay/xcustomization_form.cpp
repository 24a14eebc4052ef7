// The form of the real-display test of a view's customization form: a table
// view with a shown column "Name" and a hidden column "Wert", and the view's
// own customization form, whose "Columns" page lists the hidden columns as
// column headers. An entry dragged out of the list is carried by the view's
// column moving object onto the view's header, the grid's arrows marking
// the place, and dropping it there shows the column. It writes where the
// view, its header cell, the list and its first entry stand and their
// colours (geometry.txt) into the folder named by its first argument, and
// every 100 ms the column being moved, the columns moved, the listed
// entries and the columns shown (state.txt).
#include <fstream>
#include <string>

#include "grid/kvGridUnits.h"
#include "grid/kvStyles.h"
#include "tests/xdisplay/XFormSupport.h"
#include "tests/xdisplay/XGridFormSupport.h"

namespace {

const TColor kViewColour = TColor(RGB(40, 150, 60));

class TCustomizationTestForm : public TGridTestForm {
 public:
  TCustomizationTestForm(TComponent* AOwner, const String& Folder)
      : TGridTestForm(AOwner, Folder, "Korvada customization", 560, 380, TRect(5, 5, 425, 305)) {
    Background = new TkvStyle(this);
    Background->SetColor(kViewColour);
    View->Styles()->SetStyle(TkvCustomGridViewStyles::IndexBackground, Background);
    // The column headers stand at the view's top.
    View->OptionsView()->SetGroupByBox(false);
    for (const char* caption : {"Name", "Wert"}) View->CreateColumn()->SetCaption(caption);
    View->Columns(0)->SetWidth(120);
    View->Columns(1)->SetVisible(false);
    View->SetOnColumnPosChanged(TkvGridColumnEvent(this, &TCustomizationTestForm::ColumnMoved));
    StartStateTimer();
  }

  // The view's customization form, opened by its controller.
  void WriteGeometry() {
    View->Controller()->SetCustomization(true);
    Application->ProcessMessages();
    Grid->LayoutChanged();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      WriteTitleAndClose(out);
      TkvGridSite* site = View->GetSite();
      WritePlace(out, "view", TRect(0, 0, site->ClientWidth(), site->ClientHeight()));
      WritePlace(out, "header", Info()->GetHeaderPart()->GetItem(0)->Bounds());
      TkvInnerListBox* inner = List()->InnerListBox();
      const TPoint list = inner->ClientToScreen(TPoint(0, 0));
      out << "list " << list.X << " " << list.Y << " " << inner->ClientWidth() << " " << inner->ClientHeight()
          << "\n";
      const TRect entry = inner->ItemRect(0);
      const TPoint first = inner->ClientToScreen(entry.TopLeft());
      out << "entry " << first.X << " " << first.Y << " " << entry.Width() << " " << entry.Height() << "\n";
      out << "colour view " << HexColour(ColorToRGB(kViewColour)) << "\n";
      out << "colour entry " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour arrow 00FF00\n";
    });
  }

 private:
  TkvCustomGridTableItemsListBox* List() const {
    auto* form = dynamic_cast<TkvGridTableCustomizationForm*>(View->Controller()->CustomizationForm());
    return form ? form->ItemsListBox() : nullptr;
  }
  void WriteState() override {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      TkvCustomGridTableItem* moving = View->TableController()->MovingItem();
      out << "moving " << (moving ? moving->Caption() : String("-")) << "\n";
      out << "moved" << fMoved << "\n";
      out << "listed";
      if (TkvCustomGridTableItemsListBox* list = List())
        for (int i = 0; i < list->GetItems()->Count(); ++i) out << " " << list->GetItems()->Strings(i);
      out << "\nshown";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Caption();
      out << "\n";
    });
  }
  void ColumnMoved(TkvGridTableView*, TkvGridColumn* AColumn) { fMoved += " " + AColumn->Caption(); }
  void CloseClick(TObject*) override {
    View->Controller()->SetCustomization(false);
    Close();
  }

  String fMoved;
  TkvStyle* Background;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TCustomizationTestForm>(argc, argv, AddGridUnits); }
