// The form of the real-display test of the drop-down roads: an editable combo
// box over five names with room below it for its list, a button to click
// while the list is open, a combo box with a fixed list and a standard digit
// mask; then a button. Where they stand and the list's window colour go to
// geometry.txt; each shown list writes where it stands to popup.txt; every
// 100 ms the counts of openings and clicks, the texts and the beeps heard go
// to state.txt; every opening, close-up, click on the button and click of the
// fixed list is appended to the lines that go to received.txt, with the texts
// and the beeps, when the last button takes the focus; then the form closes.
#include <fstream>

#include "editors/kvDropDownEdit.h"
#include "editors/kvEditUnits.h"
#include "editors/kvMaskEdit.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String Rect(const TPoint& P, int W, int H) {
  return IntToStr(P.X) + " " + IntToStr(P.Y) + " " + IntToStr(W) + " " + IntToStr(H);
}

class TDropDownForm : public TForm {
 public:
  TDropDownForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada drop-down roads");
    SetBounds(10, 40, 400, 260);
    Combo = AddCombo(10, lsEditList, {"Anna", "Berta", "Carl", "Dora", "Emil"});
    Combo->Properties()->SetOnPopup(TNotifyEvent(this, &TDropDownForm::ComboShown));
    Combo->Properties()->SetDropDownRows(5);
    Combo->Properties()->SetOnCloseUp(TNotifyEvent::Function(
        [this](TObject*) { Append("combo closed " + IntToStr(Combo->CloseReason()) + " [" + Combo->Text() + "]"); },
        this));

    Target = new TButton(this);
    Target->SetCaption("Ziel");
    Target->SetBounds(230, 10, 80, 25);
    Target->SetParent(this);
    Target->SetOnClick(TNotifyEvent::Function(
        [this](TObject*) {
          ++fTargetClicks;
          Append("target clicked");
        },
        this));

    Fixed = AddCombo(140, lsFixedList, {"Rot", "Gelb", "Blau"});
    Fixed->Properties()->SetOnPopup(TNotifyEvent(this, &TDropDownForm::FixedShown));
    Fixed->Properties()->SetOnCloseUp(TNotifyEvent::Function(
        [this](TObject*) { Append("fixed closed " + IntToStr(Fixed->CloseReason()) + " [" + Fixed->Text() + "]"); },
        this));
    Fixed->SetOnClick(TNotifyEvent::Function(
        [this](TObject*) {
          ++fFixedClicks;
          Append("fixed click [" + Fixed->Text() + "]");
        },
        this));

    Mask = new TkvMaskEdit(this);
    Mask->SetBounds(10, 210, 150, 21);
    Mask->SetParent(this);
    Mask->Properties()->SetMaskKind(emkStandard);
    Mask->Properties()->SetEditMask("000;0;_");
    Mask->Properties()->SetBeepOnError(true);

    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(230, 208, 80, 25);
    done->SetParent(this);
    done->SetOnEnter(TNotifyEvent(this, &TDropDownForm::Done));

    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TDropDownForm::WriteState));
  }

  void WriteGeometry() {
    Combo->SetFocus();
    Application->ProcessMessages();
    BeepSink().Clear();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (auto [name, c] : {std::pair<const char*, TControl*>{"Combo", Combo}, {"Target", Target},
                             {"Fixed", Fixed}, {"Mask", Mask}})
        out << "control " << name << " " << Rect(c->ClientToScreen(TPoint(0, 0)), c->Width(), c->Height()) << "\n";
      out << "colour window " << HexColour(ColorToRGB(clWindow)) << "\n";
      out << "colour highlight " << HexColour(ColorToRGB(clHighlight)) << "\n";
    });
  }

 private:
  TkvComboBox* AddCombo(int y, TkvEditDropDownListStyle AStyle, std::initializer_list<const char*> AItems) {
    auto* c = new TkvComboBox(this);
    c->SetBounds(10, y, 150, 21);
    c->SetParent(this);
    for (const char* item : AItems) c->Properties()->Items()->Add(item);
    c->Properties()->SetDropDownListStyle(AStyle);
    return c;
  }
  void ComboShown(TObject*) {
    ++fComboShown;
    Append("combo shown");
    WritePopup(Combo);
  }
  void FixedShown(TObject*) {
    ++fFixedShown;
    Append("fixed shown");
    WritePopup(Fixed);
  }
  void WritePopup(TkvComboBox* ACombo) {
    TkvCustomEditPopupWindow* w = ACombo->PopupWindow();
    TkvCustomEditListBox* list = ACombo->LookupData()->List();
    WriteWholeFile(fFolder + "/popup.txt", [&](std::ofstream& out) {
      out << "popup " << Rect(TPoint(w->Left(), w->Top()), w->Width(), w->Height()) << "\n";
      out << "list " << Rect(list->ClientToScreen(TPoint(0, 0)), list->Width(), list->Height()) << "\n";
      out << "row " << list->GetItemHeight(-1) << "\n";
    });
  }
  void WriteState(TObject*) {
    WriteWholeFile(fFolder + "/state.txt", [&](std::ofstream& out) {
      out << "shown " << fComboShown << "\ntarget " << fTargetClicks << "\ntext " << Combo->Text() << "\nfixedshown "
          << fFixedShown << "\nfixedclicks " << fFixedClicks << "\nfixedtext " << Fixed->Text() << "\nmask "
          << Mask->Text() << "\nbeeps " << BeepSink().Beeps().size() << "\n";
    });
  }
  void Append(const String& ALine) { fLines += ALine + "\n"; }
  void Done(TObject*) {
    WriteWholeText(fFolder + "/received.txt", fLines + "combo [" + Combo->Text() + "] fixed [" + Fixed->Text() +
                                                  "] mask [" + Mask->Text() + "] beeps " +
                                                  IntToStr(static_cast<int>(BeepSink().Beeps().size())) + "\n");
    Close();
  }

  String fFolder;
  String fLines;
  int fComboShown = 0;
  int fFixedShown = 0;
  int fTargetClicks = 0;
  int fFixedClicks = 0;
  TTimer* Timer;
  TkvComboBox* Combo;
  TButton* Target;
  TkvComboBox* Fixed;
  TkvMaskEdit* Mask;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TDropDownForm>(argc, argv, AddEditorUnits); }
