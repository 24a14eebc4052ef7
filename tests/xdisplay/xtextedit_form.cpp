// The form of the real-display test of the text editor: an editor that
// completes against the lookup items «Apple» and «Apricot», a right-aligned
// editor holding «rechts» and a password editor, then a button. Where the
// editors stand and the highlight colour go to geometry.txt; when the button
// takes the focus the three texts and the clipboard's text are written to
// received.txt and the form closes.
#include <fstream>

#include "editors/kvEditUnits.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TTextForm : public TForm {
 public:
  TTextForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada text edit");
    SetBounds(10, 40, 300, 170);
    Lookup = Add(10);
    Lookup->Properties()->LookupItems()->Add("Apple");
    Lookup->Properties()->LookupItems()->Add("Apricot");
    Right = Add(40);
    Right->Properties()->Alignment()->SetHorz(taRightJustify);
    Right->SetText("rechts");
    Password = Add(70);
    Password->Properties()->SetEchoMode(eemPassword);
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 105, 80, 25);
    done->SetParent(this);
    done->SetOnEnter(TNotifyEvent(this, &TTextForm::Done));
  }

  void WriteGeometry() {
    Clipboard()->SetAsText("Ablage");
    Lookup->SetFocus();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (auto [name, edit] : {std::pair{"Lookup", Lookup}, std::pair{"Right", Right}, std::pair{"Password", Password}}) {
        const TPoint p = edit->ClientToScreen(TPoint(0, 0));
        out << "control " << name << " " << p.X << " " << p.Y << " " << edit->Width() << " " << edit->Height() << "\n";
      }
      out << "colour highlight " << HexColour(ColorToRGB(clHighlight)) << "\n";
    });
  }

 private:
  TkvTextEdit* Add(int y) {
    auto* e = new TkvTextEdit(this);
    e->SetBounds(10, y, 200, 21);
    e->SetParent(this);
    return e;
  }
  void Done(TObject*) {
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) {
      out << "lookup " << Lookup->Text() << "\n";
      out << "right " << Right->Text() << "\n";
      out << "password " << Password->Text() << "\n";
      out << "clipboard " << Clipboard()->AsText() << "\n";
    });
    Close();
  }

  String fFolder;
  TkvTextEdit* Lookup;
  TkvTextEdit* Right;
  TkvTextEdit* Password;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TTextForm>(argc, argv, AddEditorUnits); }
