// The form of the real-display test of a view's customization form: a table
// view with a shown column "Name" and a hidden column "Wert", and the view's
// customization form whose page lists the hidden columns. An entry dragged
// out of the list is carried by a moving object of this program onto the
// view, marking the band at the view's top where headers stand with the
// grid's arrows and dropping there shows the column. (The table view's own
// customization form and column moving belong to its controller; until it
// brings them, this program stands in for them.) It writes where the view,
// the list and its first entry stand and its colours (geometry.txt) into the
// folder named by its first argument, and every 100 ms the drag's progress,
// the listed entries and the columns shown (state.txt).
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
const TColor kEntryColour = TColor(RGB(250, 220, 120));
constexpr int kHeaderBand = 24;

// What the drag did: "none", "started <column>", "dropped <column>", "cancelled".
std::string gDrag = "none";

class TColumnsList;
TColumnsList* gList = nullptr;

// The spot of a dragged entry: the column it lists.
class TColumnEntryHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TColumnEntryHitTest, TkvCustomGridViewHitTest)
 public:
  TColumnEntryHitTest() = default;
  TkvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
  TkvGridColumn* column = nullptr;
};

// The hidden columns, each an entry drawn in a colour of its own.
class TColumnsList : public TkvCustomGridItemsListBox {
  DECLARE_CLASS(TColumnsList, TkvCustomGridItemsListBox)
 public:
  using TkvCustomGridItemsListBox::TkvCustomGridItemsListBox;
  TkvGridTableView* TableView() const { return static_cast<TkvGridTableView*>(GridView()); }
  void Refill() {
    GetItems()->Clear();
    for (int i = 0; i < TableView()->ColumnCount(); ++i)
      if (!TableView()->Columns(i)->Visible())
        GetItems()->AddObject(TableView()->Columns(i)->Caption(), TableView()->Columns(i));
  }
  int CalcItemHeight() override {
    TCanvas* canvas = InnerListBox()->Canvas();
    canvas->Font()->Assign(Font());
    return canvas->TextHeight("Qq") + 8;
  }
  TkvCustomGridHitTest* GetDragHitTest() override {
    auto* hitTest = GetSharedHitTest<TColumnEntryHitTest>(TPoint());
    hitTest->HitGridView = GridView();
    hitTest->column = static_cast<TkvGridColumn*>(GetDraggedItem());
    return hitTest;
  }
  void DrawItem(TkvCanvas* ACanvas, const TRect& R, int AIndex, bool) override {
    ACanvas->SetBrushColor(kEntryColour);
    ACanvas->FillRect(R);
    ACanvas->GetFont()->SetColor(clBlack);
    ACanvas->DrawText(GetItems()->Strings(AIndex), TRect(R.Left + 4, R.Top, R.Right, R.Bottom),
                      kvtLeft | kvtVCenter | kvtSingleLine);
  }
};

// Carries a listed column onto the header band and shows it there.
class TColumnMoving : public TkvCustomGridMovingObject {
  DECLARE_CLASS(TColumnMoving, TkvCustomGridMovingObject)
 public:
  explicit TColumnMoving(TkvControl* AControl) : TkvCustomGridMovingObject(AControl) {}
  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override {
    TkvCustomGridMovingObject::InitFromHitTest(P, AHitTest);
    fColumn = static_cast<TColumnEntryHitTest*>(AHitTest)->column;
    SetDraggedItem(fColumn);
    gDrag = "started " + (fColumn ? fColumn->Caption() : String("none"));
  }
  bool CanRemove() override { return false; }
  void GetArrowAreaBounds(int, TRect& R) override { R = TRect(40, 0, 41, kHeaderBand); }
  TCustomListBox* GetSourceListBox() override { return gList ? gList->InnerListBox() : nullptr; }
  bool IsSourceListBox() override { return true; }
  bool CanDropHere() override { return fOverHeader; }
  void PaintListBoxItem(TkvCanvas* ACanvas, const TRect& R, TObject* AItem) override {
    if (gList) gList->PaintItem(ACanvas, R, AItem);
  }

 protected:
  void TrackMove(const TPoint& P, bool& Accepted) override {
    const bool over = P.Y >= 0 && P.Y < kHeaderBand && P.X >= 0 && P.X < Site()->ClientWidth();
    if (over != fOverHeader) {
      SetDirty(true);  // the arrows follow at once
      fOverHeader = over;
    }
    Accepted = over;
    TkvCustomGridMovingObject::TrackMove(P, Accepted);
  }
  void FinishOperation(bool Accepted) override {
    TkvCustomGridMovingObject::FinishOperation(Accepted);
    if (Accepted && fOverHeader && fColumn) {
      fColumn->SetVisible(true);
      gDrag = "dropped " + fColumn->Caption();
      if (gList) gList->Refill();
    } else {
      gDrag = "cancelled";
    }
  }

 private:
  TkvGridColumn* fColumn = nullptr;
  bool fOverHeader = false;
};

TkvDragAndDropObjectClass TColumnEntryHitTest::GetDragAndDropObjectClass() const {
  return TColumnMoving::StaticClass();
}

class TColumnsCustomizationForm : public TkvCustomGridCustomizationForm {
  DECLARE_CLASS(TColumnsCustomizationForm, TkvCustomGridCustomizationForm)
 public:
  explicit TColumnsCustomizationForm(TkvCustomGridController* AController)
      : TkvCustomGridCustomizationForm(AController) {}
  ~TColumnsCustomizationForm() override { gList = nullptr; }
  TColumnsList* List() const { return fList; }
  void CreatePages() override { fPage = CreatePage("Columns", true); }
  void CreateControls() override {
    TkvCustomGridCustomizationForm::CreateControls();
    fList = new TColumnsList(this);
    fList->SetName("Columns");
    fList->SetAlign(alClient);
    fList->SetParent(fPage);
    gList = fList;
    fList->Refill();
  }
  void RefreshData() override { fList->Refill(); }

 private:
  TkvTabSheet* fPage = nullptr;
  TColumnsList* fList = nullptr;
};

IMPLEMENT_CLASS(TColumnEntryHitTest)
IMPLEMENT_CLASS(TColumnsList)
IMPLEMENT_CLASS(TColumnMoving)
IMPLEMENT_CLASS(TColumnsCustomizationForm)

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
    View->Columns(1)->SetVisible(false);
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

  // The customization form opens at the view's corner, as the controller places it.
  void WriteGeometry() {
    TkvCustomGridController* controller = View->Controller();
    Customization.Reset(TColumnsCustomizationForm::StaticClass()->Create(controller));
    Customization->SetBoundsRect(controller->GetCustomizationFormBounds());
    Customization->Show();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
      out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
          << CloseButton->ClientHeight() << "\n";
      TkvGridSite* site = View->GetSite();
      const TPoint view = site->ClientToScreen(TPoint(0, 0));
      out << "view " << view.X << " " << view.Y << " " << site->ClientWidth() << " " << site->ClientHeight() << "\n";
      out << "header " << view.X << " " << view.Y << " " << site->ClientWidth() << " " << kHeaderBand << "\n";
      TkvInnerListBox* inner = gList->InnerListBox();
      const TPoint list = inner->ClientToScreen(TPoint(0, 0));
      out << "list " << list.X << " " << list.Y << " " << inner->ClientWidth() << " " << inner->ClientHeight()
          << "\n";
      const TRect entry = inner->ItemRect(0);
      const TPoint first = inner->ClientToScreen(entry.TopLeft());
      out << "entry " << first.X << " " << first.Y << " " << entry.Width() << " " << entry.Height() << "\n";
      out << "colour view " << HexColour(ColorToRGB(kViewColour)) << "\n";
      out << "colour entry " << HexColour(ColorToRGB(kEntryColour)) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour arrow 00FF00\n";
    });
  }

 private:
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "drag " << gDrag << "\n";
      out << "listed";
      if (gList)
        for (int i = 0; i < gList->GetItems()->Count(); ++i) out << " " << gList->GetItems()->Strings(i);
      out << "\nshown";
      for (int i = 0; i < View->VisibleColumnCount(); ++i) out << " " << View->VisibleColumns(i)->Caption();
      out << "\n";
    });
  }
  void CloseClick(TObject*) {
    delete Customization.Get();
    Close();
  }

  String fFolder;
  TkvGrid* Grid;
  TkvStyle* Background;
  TkvGridTableView* View;
  TkvGridLevel* Level;
  TButton* CloseButton;
  TTimer* Timer;
  // Its close button frees it as well.
  TWeakRef<TkvCustomGridCustomizationForm> Customization;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TCustomizationTestForm>(argc, argv, AddGridUnits); }
