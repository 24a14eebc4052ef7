// The form of the real-display test of the calculator editor: a calculator
// editor and a button that closes the form. When the calculator's popup shows,
// where its buttons stand on the screen goes to popup.txt; each close of the
// popup with its reason and the editor's text, and every change of the edit
// value, go to received.txt in the folder named by the first argument.
#include <fstream>

#include "editors/more/kvCalc.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TCalcForm : public TForm {
 public:
  TCalcForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada calculator");
    SetBounds(10, 40, 360, 300);
    Edit = new TkvCalcEdit(this);
    Edit->SetBounds(10, 10, 160, 21);
    Edit->SetParent(this);
    TkvCalcEditProperties* p = Edit->Properties();
    p->SetOnPopup(TNotifyEvent::Function([this](TObject*) { WritePopup(); }, this));
    p->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
        [this](TObject*, Integer AReason) { Note("closed " + IntToStr(AReason) + " " + Edit->Text()); }, this));
    p->SetOnEditValueChanged(TNotifyEvent::Function(
        [this](TObject*) { Note("value " + VarToStrDef(Edit->EditValue(), "<Null>")); }, this));
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 240, 80, 25);
    done->SetParent(this);
    done->SetOnClick(TNotifyEvent::Function([this](TObject*) { Close(); }, this));
    Done = done;
  }

  void WriteGeometry() {
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      auto control = [&](const char* AName, TControl* AControl) {
        const TPoint p = AControl->ClientToScreen(TPoint(0, 0));
        out << "control " << AName << " " << p.X << " " << p.Y << " " << AControl->Width() << " "
            << AControl->Height() << "\n";
      };
      control("Edit", Edit);
      control("Done", Done);
    });
  }

 private:
  // Each button by its value (7 to 16 the digits, 26 "="), on the screen.
  void WritePopup() {
    TkvPopupCalculator* calc = Edit->Calculator();
    WriteWholeFile(fFolder + "/popup.txt", [&](std::ofstream& out) {
      const TPoint origin = calc->ClientToScreen(TPoint(0, 0));
      out << "calculator " << origin.X << " " << origin.Y << " " << calc->ClientWidth() << " " << calc->ClientHeight()
          << "\n";
      for (int b = 0; b < kvCalcButtonCount; ++b) {
        const TRect r = calc->Button(static_cast<TkvCalcButtonId>(b)).Bounds;
        out << "button " << b << " " << origin.X + r.Left << " " << origin.Y + r.Top << " " << r.Width() << " "
            << r.Height() << "\n";
      }
      out << "colour face " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour digit " << HexColour(ColorToRGB(clBlue)) << "\n";
    });
  }
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  TkvCalcEdit* Edit;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TCalcForm>(argc, argv, AddMoreEditorUnits); }
