// The form of the real-display test of the combo box and the popup edit: the
// form stands at the screen's bottom, so the combo box (20 items, 8 rows, a
// sizeable list) opens its list above itself; below it a popup edit hosts a
// panel with an OK button; then a button. Where the editors stand and the
// highlight colour go to geometry.txt; each shown popup writes where it, its
// list rows, its grip and the OK button stand to popup.txt; each close-up
// appends to received.txt, and when the button takes the focus the texts go
// there too and the form closes.
#include <fstream>

#include "editors/kvDropDownEdit.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String Rect(const TPoint& P, int W, int H) {
  return IntToStr(P.X) + " " + IntToStr(P.Y) + " " + IntToStr(W) + " " + IntToStr(H);
}

class TComboForm : public TForm {
 public:
  TComboForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada combo box");
    SetBounds(10, 610, 320, 150);
    Combo = new TkvComboBox(this);
    Combo->SetBounds(10, 60, 200, 21);
    Combo->SetParent(this);
    TStringList* items = Combo->Properties()->Items();
    for (int i = 1; i <= 20; ++i) items->Add("Item " + IntToStr(i));
    Combo->Properties()->SetDropDownSizeable(true);
    Combo->Properties()->SetOnPopup(TNotifyEvent(this, &TComboForm::ComboShown));
    Combo->Properties()->SetOnCloseUp(TNotifyEvent(this, &TComboForm::ComboClosed));

    Panel = new TPanel(this);
    Panel->SetBounds(220, 10, 150, 70);
    Panel->SetVisible(false);
    Panel->SetParent(this);
    Panel->SetColor(clYellow);
    Ok = new TButton(Panel);
    Ok->SetCaption("OK");
    Ok->SetBounds(40, 20, 70, 25);
    Ok->SetModalResult(mrOk);
    Ok->SetParent(Panel);
    Popup = new TkvPopupEdit(this);
    Popup->SetBounds(10, 90, 200, 21);
    Popup->SetParent(this);
    Popup->Properties()->SetPopupControl(Panel);
    Popup->Properties()->SetOnPopup(TNotifyEvent(this, &TComboForm::PopupShown));
    Popup->Properties()->SetOnCloseUp(TNotifyEvent(this, &TComboForm::PopupClosed));

    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(220, 90, 80, 25);
    done->SetParent(this);
    done->SetOnEnter(TNotifyEvent(this, &TComboForm::Done));
  }

  void WriteGeometry() {
    Combo->SetFocus();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (auto [name, edit] : {std::pair<const char*, TControl*>{"Combo", Combo}, {"Popup", Popup}})
        out << "control " << name << " " << Rect(edit->ClientToScreen(TPoint(0, 0)), edit->Width(), edit->Height())
            << "\n";
      out << "colour highlight " << HexColour(ColorToRGB(clHighlight)) << "\n";
      out << "colour panel " << HexColour(ColorToRGB(clYellow)) << "\n";
    });
  }

 private:
  void ComboShown(TObject*) {
    TkvCustomEditPopupWindow* w = Combo->PopupWindow();
    TkvCustomEditListBox* list = Combo->LookupData()->List();
    const TRect grip = w->EditViewInfo()->SizeGripRect;
    WriteWholeFile(fFolder + "/popup.txt", [&](std::ofstream& out) {
      out << "popup " << Rect(TPoint(w->Left(), w->Top()), w->Width(), w->Height()) << "\n";
      out << "list " << Rect(list->ClientToScreen(TPoint(0, 0)), list->Width(), list->Height()) << "\n";
      out << "row " << list->GetItemHeight(-1) << "\n";
      out << "grip " << Rect(TPoint(w->Left() + grip.Left, w->Top() + grip.Top), grip.Width(), grip.Height()) << "\n";
      out << "above " << (w->Top() + w->Height() <= Combo->ClientToScreen(TPoint(0, Combo->Height() / 2)).Y ? "yes" : "no") << "\n";
    });
  }
  void ComboClosed(TObject*) {
    TkvCustomEditListBox* list = Combo->LookupData()->List();
    const Integer row = list->GetItemHeight(-1);
    Append("combo closed " + IntToStr(Combo->CloseReason()) + " text [" + Combo->Text() + "] rows " +
           IntToStr(list->Height() / row) + " rest " + IntToStr(list->Height() % row));
  }
  void PopupShown(TObject*) {
    TkvCustomEditPopupWindow* w = Popup->PopupWindow();
    WriteWholeFile(fFolder + "/popup.txt", [&](std::ofstream& out) {
      out << "popup " << Rect(TPoint(w->Left(), w->Top()), w->Width(), w->Height()) << "\n";
      out << "ok " << Rect(Ok->ClientToScreen(TPoint(0, 0)), Ok->Width(), Ok->Height()) << "\n";
      out << "hosted " << (Panel->Parent() == w ? "yes" : "no") << "\n";
    });
  }
  void PopupClosed(TObject*) {
    Append("popup closed " + IntToStr(Popup->CloseReason()) + " panel back " + (Panel->Parent() == this ? "yes" : "no") +
           " visible " + (Panel->Visible() ? "yes" : "no"));
  }
  void Append(const String& ALine) {
    fLines += ALine + "\n";
  }
  void Done(TObject*) {
    WriteWholeText(fFolder + "/received.txt", fLines + "combo [" + Combo->Text() + "]\n");
    Close();
  }

  String fFolder;
  String fLines;
  TkvComboBox* Combo;
  TPanel* Panel;
  TButton* Ok;
  TkvPopupEdit* Popup;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TComboForm>(argc, argv, AddEditorUnits); }
