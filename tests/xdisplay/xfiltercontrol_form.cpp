// The form of the real-display test of the filter builder: a filter control
// over a fake link of two items (Name, Alter) holding one condition, and a
// button. Where the filter, its condition's item and the button stand and the
// value font's colour go to geometry.txt; a click on the button writes the
// rows to received.txt and closes the form.
#include <fstream>

#include "editors/more/kvFilterControl.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/FakeFilterLink.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String Rect(const TPoint& P, int W, int H) {
  return IntToStr(P.X) + " " + IntToStr(P.Y) + " " + IntToStr(W) + " " + IntToStr(H);
}

class TFilterForm : public TForm {
 public:
  TFilterForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada filter control");
    SetBounds(40, 40, 560, 300);
    Link = new TFakeFilterLink(this);
    Link->AddItem("Name", TkvStringValueType::StaticClass());
    Link->AddItem("Alter", TkvIntegerValueType::StaticClass());
    Filter = new TkvFilterControl(this);
    Filter->SetBounds(10, 10, 530, 220);
    Filter->SetParent(this);
    Filter->SetLinkComponent(Link);
    Filter->AddCondition(nullptr);
    DoneButton = new TButton(this);
    DoneButton->SetCaption("Fertig");
    DoneButton->SetBounds(10, 240, 80, 25);
    DoneButton->SetParent(this);
    DoneButton->SetOnClick(TNotifyEvent(this, &TFilterForm::Done));
  }

  void WriteGeometry() {
    Filter->SetFocus();
    Application->ProcessMessages();
    auto* condition = static_cast<TkvConditionViewInfo*>(Filter->RowList()[1]);
    const TRect& item = condition->ItemBounds;
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      out << "control Filter " << Rect(Filter->ClientToScreen(TPoint(0, 0)), Filter->Width(), Filter->Height())
          << "\n";
      out << "control Done " << Rect(DoneButton->ClientToScreen(TPoint(0, 0)), DoneButton->Width(), DoneButton->Height())
          << "\n";
      out << "control Item " << Rect(Filter->ClientToScreen(item.TopLeft()), item.Width(), item.Height()) << "\n";
      out << "colour value " << HexColour(ColorToRGB(Filter->FontValue()->Color())) << "\n";
    });
  }

 private:
  void Done(TObject*) {
    String text = "rows " + IntToStr(Filter->RowCount()) + "\n";
    for (Integer i = 1; i < Filter->RowCount(); ++i) {
      auto* condition = dynamic_cast<TkvConditionViewInfo*>(Filter->RowList()[static_cast<size_t>(i)]);
      if (!condition) continue;
      text += "row " + IntToStr(i) + " item [" + condition->ItemText + "] operator [" + condition->OperatorText +
              "] values [";
      for (Integer v = 0; v < condition->Values.ValueCount(); ++v)
        text += (v ? ";" : "") + VarToStr(condition->Values.ValueAt(v)->Value);
      text += "]\n";
    }
    WriteWholeText(fFolder + "/received.txt", text);
    Close();
  }

  String fFolder;
  TFakeFilterLink* Link;
  TkvFilterControl* Filter;
  TButton* DoneButton;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TFilterForm>(argc, argv, AddMoreEditorUnits); }
