// The form of the real-display test of editor cells: a column of five grid
// cells, each with an ellipsis button, laid out by one view data into a view
// info per cell and painted without a window of their own, the way the grid
// paints them. The mouse over a button makes it hot, a press pressed, a drag
// out normal again; a press and release on a button is a click. The form
// writes where the cells' buttons stand on the screen and the button colours
// of each state (geometry.txt) into the folder named by its first argument,
// and after two clicks the cells clicked (received.txt), then closes.
#include <fstream>
#include <memory>
#include <vector>

#include "editors/kvContainer.h"
#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/Forms.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kCells = 5, kCellWidth = 160, kCellHeight = 22;

// The cells, recalculated from every mouse event and repainted.
class TCellBox : public TCustomControl {
 public:
  explicit TCellBox(TComponent* AOwner) : TCustomControl(AOwner), fMeasure(1, 1), fMeasureCanvas(fMeasure.Canvas()) {
    fProperties.Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
    fStyle.SetColor(clWindow);
    fStyle.SetFont(&fFont);
    fViewData.reset(fProperties.CreateViewData(&fStyle, true));
    fViewData->InplaceClientExtent = TRect(1, 1, 1, 1);
    for (int i = 0; i < kCells; ++i) fViewInfos.emplace_back(fProperties.CreateViewInfo());
    Calculate();
  }

  static TRect CellRect(int AIndex) { return TRect(0, AIndex * kCellHeight, kCellWidth, (AIndex + 1) * kCellHeight); }
  const TRect& ButtonBounds(int AIndex) const { return fViewInfos[size_t(AIndex)]->ButtonsInfo[0]->Bounds; }
  std::vector<int> Clicks;
  TNotifyEvent OnClicks;

 protected:
  void Paint() override {
    TkvCanvas canvas(Canvas());
    for (const auto& info : fViewInfos) info->Draw(&canvas);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Follow(MouseButtonToContainerButton(Button), Shift, X, Y);
    fPressedCell = -1;
    for (int i = 0; i < kCells; ++i)
      if (fViewInfos[size_t(i)]->PressedButtonIndex == 0) fPressedCell = i;
  }
  void MouseMove(TShiftState Shift, int X, int Y) override { Follow(mbcNone, Shift, X, Y); }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // Released on the button it went down on, still pressed: a click.
    const int pressed = fPressedCell;
    const bool click =
        pressed >= 0 && fViewInfos[size_t(pressed)]->ButtonsInfo[0]->State == TkvEditButtonViewInfo::ebsPressed;
    fPressedCell = -1;
    Follow(mbcNone, Shift - TShiftState{ssLeft}, X, Y);
    (void)Button;
    if (!click) return;
    Clicks.push_back(pressed);
    if (OnClicks) OnClicks(this);
  }

 private:
  void Follow(TkvMouseButtonCode AButton, TShiftState AShift, int X, int Y) {
    fMouse = TPoint(X, Y);
    fButton = AButton;
    fShift = AShift;
    Calculate();
    Invalidate();
  }
  void Calculate() {
    for (int i = 0; i < kCells; ++i)
      fViewData->Calculate(&fMeasureCanvas, CellRect(i), fMouse, fButton, fShift, fViewInfos[size_t(i)].get(), true);
  }

  TBitmap fMeasure;
  TkvCanvas fMeasureCanvas;
  TFont fFont;
  TkvCustomEditProperties fProperties{nullptr};
  TkvEditStyle fStyle{nullptr, true, nullptr, cssNormal};
  std::unique_ptr<TkvCustomEditViewData> fViewData;
  std::vector<std::unique_ptr<TkvCustomEditViewInfo>> fViewInfos;
  TPoint fMouse{-1, -1};
  TkvMouseButtonCode fButton = mbcNone;
  TShiftState fShift;
  int fPressedCell = -1;
};

class TCellsForm : public TForm {
 public:
  TCellsForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada editor cells");
    SetBounds(10, 40, 240, 180);
    Cells = new TCellBox(this);
    Cells->SetParent(this);
    Cells->SetBounds(10, 10, kCellWidth, kCells * kCellHeight);
    Cells->OnClicks = TNotifyEvent(this, &TCellsForm::Clicked);
  }

  void WriteGeometry() {
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (int i = 0; i < kCells; ++i) {
        const TRect& b = Cells->ButtonBounds(i);
        const TPoint p = Cells->ClientToScreen(TPoint(b.Left, b.Top));
        out << "button " << i << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
        const TRect c = TCellBox::CellRect(i);
        const TPoint q = Cells->ClientToScreen(TPoint(c.Left, c.Top));
        out << "cell " << i << " " << q.X << " " << q.Y << " " << c.Width() << " " << c.Height() << "\n";
      }
      out << "colour normal " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour hot " << HexColour(ColorToRGB(GetFlatButtonHighlightColor(false, false))) << "\n";
      out << "colour pressed " << HexColour(ColorToRGB(GetFlatButtonHighlightColor(true, false))) << "\n";
    });
  }

 private:
  void Clicked(TObject*) {
    if (Cells->Clicks.size() < 2) return;
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) {
      for (int cell : Cells->Clicks) out << "clicked " << cell << "\n";
    });
    Close();
  }

  String fFolder;
  TCellBox* Cells;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TCellsForm>(argc, argv, AddEditorUnits); }
