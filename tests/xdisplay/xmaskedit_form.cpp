// The form of the real-display test of the mask editor: a phone number in a
// standard mask «(99) 00-00;0;_», a code in a regular expression that inserts
// its literals «'('\d\d\d')'» and a number in a plain regular expression
// «\d+» (both beep on a refused character), then a button. Where the editors
// stand and the highlight colour go to geometry.txt; when the button takes
// the focus the texts, the values and the beeps counted are written to
// received.txt and the form closes.
#include <fstream>

#include "editors/kvEditUnits.h"
#include "editors/kvMaskEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TMaskForm : public TForm {
 public:
  TMaskForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada mask edit");
    SetBounds(10, 40, 300, 170);
    Phone = Add(10, emkStandard, "(99) 00-00;0;_");
    Code = Add(40, emkRegExprEx, "'('\\d\\d\\d')'");
    Number = Add(70, emkRegExpr, "\\d+");
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 105, 80, 25);
    done->SetParent(this);
    done->SetOnEnter(TNotifyEvent(this, &TMaskForm::Done));
  }

  void WriteGeometry() {
    Phone->SetFocus();
    Application->ProcessMessages();
    BeepSink().Clear();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (auto [name, edit] : {std::pair{"Phone", Phone}, std::pair{"Code", Code}, std::pair{"Number", Number}}) {
        const TPoint p = edit->ClientToScreen(TPoint(0, 0));
        out << "control " << name << " " << p.X << " " << p.Y << " " << edit->Width() << " " << edit->Height() << "\n";
      }
      out << "colour highlight " << HexColour(ColorToRGB(clHighlight)) << "\n";
    });
  }

 private:
  TkvMaskEdit* Add(int y, TkvEditMaskKind AKind, const char* AMask) {
    auto* e = new TkvMaskEdit(this);
    e->SetBounds(10, y, 200, 21);
    e->SetParent(this);
    e->Properties()->SetMaskKind(AKind);
    e->Properties()->SetEditMask(AMask);
    e->Properties()->SetBeepOnError(true);
    return e;
  }
  void Done(TObject*) {
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) {
      for (auto [name, edit] : {std::pair{"phone", Phone}, std::pair{"code", Code}, std::pair{"number", Number}})
        out << name << " [" << edit->Text() << "] value [" << VarToStr(edit->EditValue()) << "]\n";
      out << "beeps " << BeepSink().Beeps().size() << "\n";
    });
    Close();
  }

  String fFolder;
  TkvMaskEdit* Phone;
  TkvMaskEdit* Code;
  TkvMaskEdit* Number;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TMaskForm>(argc, argv, AddEditorUnits); }
