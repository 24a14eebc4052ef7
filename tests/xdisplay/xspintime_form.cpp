// The form of the real-display test of the spin and time editors: a spin
// editor of 0 to 100 with its buttons in a column, one with its buttons side
// by side and the fast ones, a time editor of hours, minutes and seconds, and
// a button that closes the form, writing the editors' values to received.txt.
// Where the controls and the spin buttons stand, and the colours to look
// for, go to geometry.txt in the folder named by the first argument.
#include <fstream>

#include "editors/kvEditPaintUtils.h"
#include "editors/more/kvMoreEditUnits.h"
#include "editors/more/kvSpinEdit.h"
#include "editors/more/kvTimeEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TSpinTimeForm : public TForm {
 public:
  TSpinTimeForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada spin and time");
    SetBounds(10, 40, 360, 200);
    Spin = new TkvSpinEdit(this);
    Spin->SetBounds(10, 10, 150, 24);
    Spin->Properties()->SetMinValue(0);
    Spin->Properties()->SetMaxValue(100);
    Spin->SetParent(this);
    Wide = new TkvSpinEdit(this);
    Wide->SetBounds(10, 50, 200, 24);
    Wide->Properties()->SpinButtons()->SetPosition(TkvSpinEditButtonsPosition::sbpHorzRight);
    Wide->Properties()->SpinButtons()->SetShowFastButtons(true);
    Wide->SetParent(this);
    Time = new TkvTimeEdit(this);
    Time->SetBounds(10, 90, 150, 24);
    Time->SetParent(this);
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 140, 80, 25);
    done->SetParent(this);
    done->SetOnClick(TNotifyEvent::Function(
        [this](TObject*) {
          WriteWholeText(fFolder + "/received.txt", "spin " + VarToStr(Spin->Value()) + "\nwide " +
                                                        VarToStr(Wide->Value()) + "\ntime " + Time->Text() + " " +
                                                        FormatDateTime("hh:nn:ss", Time->Time()) + "\n");
          Close();
        },
        this));
    Done = done;
  }

  void WriteGeometry() {
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      auto control = [&](const char* AName, TControl* AControl) {
        const TPoint p = AControl->ClientToScreen(TPoint(0, 0));
        out << "control " << AName << " " << p.X << " " << p.Y << " " << AControl->Width() << " "
            << AControl->Height() << "\n";
      };
      control("Spin", Spin);
      control("Wide", Wide);
      control("Time", Time);
      control("Done", Done);
      auto buttons = [&](const char* AName, TkvSpinEdit* AEdit) {
        for (const auto& b : AEdit->EditViewInfo()->ButtonsInfo) {
          const TPoint p = AEdit->ClientToScreen(b->Bounds.TopLeft());
          out << "button " << AName << " " << b->ButtonIndex << " " << p.X << " " << p.Y << " " << b->Bounds.Width()
              << " " << b->Bounds.Height() << "\n";
        }
      };
      buttons("Spin", Spin);
      buttons("Wide", Wide);
      out << "colour pressed " << HexColour(ColorToRGB(GetFlatButtonHighlightColor(true, false))) << "\n";
      out << "colour arrow " << HexColour(ColorToRGB(clBtnText)) << "\n";
    });
  }

 private:
  String fFolder;
  TkvSpinEdit* Spin;
  TkvSpinEdit* Wide;
  TkvTimeEdit* Time;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TSpinTimeForm>(argc, argv, AddMoreEditorUnits); }
