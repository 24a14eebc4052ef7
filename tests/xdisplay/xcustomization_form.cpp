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

#include "grid/kvGrid.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "grid/kvStyles.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

const TColor kViewColour = TColor(RGB(40, 150, 60));

class TCustomizationTestForm : public TForm {
 public:
  TCustomizationTestForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada customization");
    SetBounds(10, 40, 560, 380);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(5, 5, 420, 300);
    Background = new TkvStyle(this);
    Background->SetColor(kViewColour);
    View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(Grid), false);
    View->Styles()->SetStyle(TkvCustomGridViewStyles::IndexBackground, Background);
    // The column headers stand at the view's top.
    View->OptionsView()->SetGroupByBox(false);
    for (const char* caption : {"Name", "Wert"}) View->CreateColumn()->SetCaption(caption);
    View->Columns(0)->SetWidth(120);
    View->Columns(1)->SetVisible(false);
    View->SetOnColumnPosChanged(TkvGridColumnEvent(this, &TCustomizationTestForm::ColumnMoved));
    Level = new TkvGridLevel(this);
    Level->SetParentComponent(Grid);
    Level->SetGridView(View);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 315, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TCustomizationTestForm::CloseClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TCustomizationTestForm::WriteState));
  }

  // The view's customization form, opened by its controller.
  void WriteGeometry() {
    View->Controller()->SetCustomization(true);
    Application->ProcessMessages();
    Grid->LayoutChanged();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      TkvGridSite* site = View->GetSite();
      const TPoint view = site->ClientToScreen(TPoint(0, 0));
      out << "view " << view.X << " " << view.Y << " " << site->ClientWidth() << " " << site->ClientHeight() << "\n";
      const TRect cell = static_cast<TkvGridTableViewInfo*>(View->ViewInfo())->GetHeaderPart()->GetItem(0)->Bounds();
      const TPoint header = site->ClientToScreen(cell.TopLeft());
      out << "header " << header.X << " " << header.Y << " " << cell.Width() << " " << cell.Height() << "\n";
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
  void WriteState(TObject*) {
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
  void CloseClick(TObject*) {
    View->Controller()->SetCustomization(false);
    Close();
  }

  String fFolder;
  String fMoved;
  TkvGrid* Grid;
  TkvStyle* Background;
  TkvGridTableView* View;
  TkvGridLevel* Level;
  TButton* CloseButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TCustomizationTestForm>(argc, argv, AddGridUnits); }
