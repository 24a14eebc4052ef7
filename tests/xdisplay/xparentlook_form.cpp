// The form of the real-display test of a form's look reaching its controls:
// on a form with font size 15 and colour clLime stand a text editor and a
// platform edit that follow the form's colour (ParentColor set) and font, a
// container with a transparent background that writes «Hg» in its font, and
// the buttons "Ändern", which gives the form font size 10 and colour
// clYellow, and "Fertig". Where they stand goes to geometry.txt, again after
// the change; "Fertig" writes what each control took (received.txt) and
// closes the form.
#include <fstream>

#include "editors/kvContainer.h"
#include "editors/kvEditUnits.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

// A container whose background may be its parent's; it writes its caption
// in its own font.
class TTransparentContainer : public TkvContainer {
 public:
  using TkvContainer::TkvContainer;
  bool IsTransparentBackgroundSupported() const override { return true; }

 protected:
  void Paint() override {
    TkvContainer::Paint();
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetColor(ViewInfo()->BackgroundColor);
    canvas->TextOut(4, 4, "Hg");
  }
};

class TLookForm : public TForm {
 public:
  TLookForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada parent look");
    SetBounds(10, 40, 360, 260);
    SetColor(clLime);
    Font()->SetSize(15);
    Change = MakeButton("Ändern", 10, &TLookForm::ChangeClick);
    Done = MakeButton("Fertig", 130, &TLookForm::DoneClick);
    Editor = new TkvTextEdit(this);
    Editor->SetBounds(10, 60, 200, 40);
    Editor->SetParent(this);
    Editor->SetParentColor(true);
    Editor->SetText("Hg");
    Container = new TTransparentContainer(this);
    Container->SetBounds(10, 110, 200, 40);
    Container->SetParent(this);
    Edit = new TEdit(this);
    Edit->SetBounds(10, 160, 200, 40);
    Edit->SetParent(this);
    Edit->SetParentColor(true);
    Edit->SetText("Hg");
  }

  void WriteGeometry() {
    // The focus stays off the editors, so that no caret joins their text.
    Change->SetFocus();
    Application->ProcessMessages();
    { TWinControl* in = Editor->InnerEdit()->GetInnerControl(); fprintf(stderr, "PROBE inner %d %d %d %d font %d pos %d editor h %d\n", in->Left(), in->Top(), in->Width(), in->Height(), in->Font()->Size(), int(HIWORD(in->Perform(EM_POSFROMCHAR,0,0))), Editor->Height()); }
    WritePlaces();
  }

 private:
  // The text editor's height follows its font: the places are written again after a change.
  void WritePlaces() {
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (auto [name, control] : {std::pair<const char*, TControl*>{"Editor", Editor},
                                   {"Container", Container}, {"Edit", Edit}, {"Change", Change},
                                   {"Done", Done}}) {
        const TPoint p = control->ClientToScreen(TPoint(0, 0));
        out << "control " << name << " " << p.X << " " << p.Y << " " << control->Width() << " "
            << control->Height() << "\n";
      }
      for (auto [name, colour] : {std::pair{"lime", clLime}, std::pair{"yellow", clYellow}})
        out << "colour " << name << " " << HexColour(ColorToRGB(colour)) << "\n";
    });
  }
  TButton* MakeButton(const String& ACaption, int x, void (TLookForm::*AClick)(TObject*)) {
    auto* b = new TButton(this);
    b->SetCaption(ACaption);
    b->SetBounds(x, 10, 110, 36);
    b->SetParent(this);
    b->SetOnClick(TNotifyEvent(this, AClick));
    return b;
  }
  void ChangeClick(TObject*) {
    SetColor(clYellow);
    Font()->SetSize(10);
    Application->ProcessMessages();
    WritePlaces();
  }
  void DoneClick(TObject*) {
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) {
      for (auto [name, control] : {std::pair<const char*, TControl*>{"editor", Editor},
                                   {"container", Container}, {"edit", Edit}})
        out << name << " size " << control->Font()->Size() << " colour " << HexColour(ColorToRGB(control->Color()))
            << (control->ParentFont() ? " parent-font" : "") << (control->ParentColor() ? " parent-colour" : "")
            << "\n";
    });
    Close();
  }

  String fFolder;
  TButton* Change;
  TButton* Done;
  TkvTextEdit* Editor;
  TTransparentContainer* Container;
  TEdit* Edit;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TLookForm>(argc, argv, AddEditorUnits); }
