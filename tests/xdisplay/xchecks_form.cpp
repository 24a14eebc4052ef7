// The form of the real-display test of the check editors: a check box, a
// check list box of four items, a radio group of three, a button with a
// drop-down part whose menu has two items, and a button that closes the form. Every click of the check box with its state, every change
// of the list's value and every change of the radio group's value go to
// received.txt; where the controls, the check area and the checks of the list
// stand, and the colours to look for, go to geometry.txt in the folder named
// by the first argument.
#include <fstream>

#include "editors/more/kvButtons.h"
#include "editors/more/kvCheckBox.h"
#include "editors/more/kvCheckListBox.h"
#include "editors/more/kvMoreEditUnits.h"
#include "editors/more/kvRadioGroup.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TChecksForm : public TForm {
 public:
  TChecksForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada checks");
    SetBounds(10, 40, 420, 260);
    Box = new TkvCheckBox(this);
    Box->SetCaption("&Aktiv");
    Box->SetBounds(10, 10, 150, 21);
    Box->SetParent(this);
    Box->SetOnClick(TNotifyEvent::Function(
        [this](TObject*) { Note("check " + IntToStr(Integer(Box->State()))); }, this));
    List = new TkvCheckListBox(this);
    List->SetBounds(10, 40, 180, 100);
    List->SetParent(this);
    for (const char* text : {"Eins", "Zwei", "Drei", "Vier"}) List->Items()->Add()->SetText(text);
    List->SetEditValueFormat(TkvCheckStatesValueFormat::cvfStatesString);
    List->SetOnEditValueChanged(TNotifyEvent::Function(
        [this](TObject*) { Note("list " + VarToStr(List->EditValue())); }, this));
    Radio = new TkvRadioGroup(this);
    Radio->SetCaption("Wahl");
    Radio->SetBounds(210, 10, 190, 130);
    for (const char* text : {"Rot", "Grün", "Blau"}) Radio->Properties()->Items()->Add()->SetCaption(text);
    Radio->SetParent(this);
    Radio->Properties()->SetOnEditValueChanged(TNotifyEvent::Function(
        [this](TObject*) { Note("radio " + VarToStrDef(Radio->EditValue(), "<Null>")); }, this));
    auto* menu = new TPopupMenu(this);
    for (const char* caption : {"Eins", "Zwei"})
      menu->Items()->Add(NewItem(caption, 0, false, true, TNotifyEvent::Function(
                                                              [this, caption](TObject*) {
                                                                Note(String("menu ") + caption);
                                                              },
                                                              this)));
    More = new TkvButton(this);
    More->SetCaption("Mehr");
    More->SetKind(kvbkDropDownButton);
    More->SetDropDownMenu(menu);
    More->SetBounds(110, 160, 100, 25);
    More->SetParent(this);
    More->SetOnClick(TNotifyEvent::Function([this](TObject*) { Note("button Mehr"); }, this));
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 160, 80, 25);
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
      control("Box", Box);
      control("List", List);
      control("Radio", Radio);
      control("Done", Done);
      control("More", More);
      if (TkvCustomCheckBoxViewInfo* vi = Box->CheckBoxViewInfo()) {
        const TPoint p = Box->ClientToScreen(vi->CheckArea.TopLeft());
        out << "checkarea " << p.X << " " << p.Y << " " << vi->CheckArea.Width() << " " << vi->CheckArea.Height()
            << "\n";
      }
      TkvCustomInnerCheckListBox* inner = List->InnerCheckListBox();
      for (int i = 0; i < List->Items()->Count(); ++i) {
        const TRect c = inner->GetCheckRect(inner->ItemRect(i), false);
        const TPoint p = inner->ClientToScreen(c.TopLeft());
        out << "listcheck " << i << " " << p.X << " " << p.Y << " " << c.Width() << " " << c.Height() << "\n";
      }
      for (int i = 0; i < Radio->ButtonCount(); ++i) {
        TWinControl* b = Radio->Buttons(i);
        const TPoint p = b->ClientToScreen(TPoint(0, 0));
        out << "radio " << i << " " << p.X << " " << p.Y << " " << b->Width() << " " << b->Height() << "\n";
      }
      out << "colour mark " << HexColour(ColorToRGB(clBtnText)) << "\n";
    });
  }

 private:
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  TkvCheckBox* Box;
  TkvCheckListBox* List;
  TkvRadioGroup* Radio;
  TButton* Done;
  TkvButton* More;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TChecksForm>(argc, argv, AddMoreEditorUnits); }
