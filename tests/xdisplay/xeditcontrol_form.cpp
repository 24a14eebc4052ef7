// The form of the real-display test of the edit control: a stand-alone editor
// of a test kind with an inner edit, an ellipsis button and a default button,
// and a button to leave to. Every OnButtonClick, the editor's text after each
// change and its leaving are written to received.txt; where the buttons stand,
// a pixel inside the first one, the text area and the colours of a pressed
// and a normal button go to geometry.txt in the folder named by the first
// argument. A text starting with "falsch" is refused with "Ungültiger Wert".
// Once the editor is left with a valid text, three modal dialogs with a text
// editor refusing the same (empty, the first control, so focused), a default OK and a Cancel button show one after
// the other ("Korvada Dialog 1" to 3); how each closed and every validation
// of its editor (while the dialog showed or once hidden) go to received.txt,
// and the form closes after the third.
#include <fstream>
#include <memory>

#include "editors/kvContainer.h"
#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUnits.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/EditKindFixtures.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TTestKindProperties : public TLineEditProperties {
  DECLARE_CLASS(TTestKindProperties, TLineEditProperties)
 public:
  using TLineEditProperties::TLineEditProperties;
  bool CanValidate() override { return true; }
};
IMPLEMENT_CLASS(TTestKindProperties)

class TTestKindEdit : public TkvCustomEdit {
  DECLARE_CLASS(TTestKindEdit, TkvCustomEdit)
 public:
  TTestKindEdit(TComponent* AOwner, bool AIsInplace = false)
      : TkvCustomEdit(AOwner, AIsInplace, TTestKindProperties::StaticClass(), TkvEditDataBinding::StaticClass(),
                      TTestInnerEdit::StaticClass()) {}
  TTestInnerEdit* Inner() const { return dynamic_cast<TTestInnerEdit*>(InnerEdit()); }
  String GetInnerEditText() override { return Inner()->Text(); }
  void UpdateInnerEditValue(const Variant& AValue) override { Inner()->SetValue(AValue); }
  void SelectAll() override { Inner()->SelectAll(); }
};
IMPLEMENT_CLASS(TTestKindEdit)

class TEditForm : public TForm {
 public:
  TEditForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada edit control");
    SetBounds(10, 40, 300, 120);
    Edit = new TTestKindEdit(this);
    TkvCustomEditProperties* properties = Edit->Properties();
    properties->Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
    TkvEditButton* down = properties->Buttons()->Add();
    down->SetKind(TkvEditButtonKind::bkDown);
    down->SetDefault(true);
    properties->SetOnButtonClick(TkvEditButtonClickEvent(this, &TEditForm::ButtonClicked));
    properties->SetOnChange(TNotifyEvent(this, &TEditForm::TextChanged));
    properties->SetOnValidate(TkvEditValidateEvent(this, &TEditForm::Validate));
    Edit->SetOnExit(TNotifyEvent(this, &TEditForm::EditLeft));
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 200, 24);
    auto* next = new TButton(this);
    next->SetCaption("Weiter");
    next->SetBounds(10, 50, 80, 25);
    next->SetParent(this);
  }

  void WriteGeometry() {
    if (Edit->CanFocus()) Edit->SetFocus();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      TkvCustomEditViewInfo* info = Edit->EditViewInfo();
      for (size_t i = 0; info && i < info->ButtonsInfo.size(); ++i) {
        const TRect& b = info->ButtonsInfo[i]->Bounds;
        const TPoint p = Edit->ClientToScreen(TPoint(b.Left, b.Top));
        out << "button " << i << " " << p.X << " " << p.Y << " " << b.Width() << " " << b.Height() << "\n";
        // Inside the frame and away from the glyph: the button's face.
        if (i == 0) out << "pixel face " << p.X + 3 << " " << p.Y + 3 << "\n";
      }
      const TRect text = Edit->Inner()->BoundsRect();
      const TPoint t = Edit->ClientToScreen(TPoint(text.Left, text.Top));
      out << "control Text " << t.X << " " << t.Y << " " << text.Width() << " " << text.Height() << "\n";
      out << "colour normal " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour pressed " << HexColour(ColorToRGB(GetFlatButtonHighlightColor(true, false))) << "\n";
    });
  }

 private:
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }
  void ButtonClicked(TObject*, Integer AIndex) { Note("clicked " + IntToStr(AIndex)); }
  void TextChanged(TObject*) { Note("text " + Edit->Inner()->Text()); }
  void Validate(TObject*, Variant& ADisplayValue, String& AErrorText, bool& AError) {
    if (VarToStr(ADisplayValue).starts_with("falsch")) {
      AError = true;
      AErrorText = "Ungültiger Wert";
    }
  }
  void EditLeft(TObject*) {
    Note("left with " + Edit->Inner()->Text());
    if (HandleAllocated()) PostMessage(Handle(), kShowDialogs);
  }

  // Handled outside the exit, which a modal loop must not run inside of.
  static constexpr UINT kShowDialogs = WM_APP + 1;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg != kShowDialogs) return TForm::Dispatch(Message);
    for (int i = 1; i <= 3; ++i) ShowDialog(i);
    Close();
  }
  void ShowDialog(int ANumber) {
    auto dialog = std::make_unique<TForm>(this);
    dialog->SetCaption("Korvada Dialog " + IntToStr(ANumber));
    dialog->SetBounds(40, 200, 300, 110);
    auto* edit = new TkvTextEdit(dialog.get());
    edit->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
        [&, edit](TObject*, Variant& AValue, String& AText, bool& AError) {
          Note("dialog " + IntToStr(ANumber) + " validated " + VarToStr(AValue) +
               (dialog->Visible() ? " while shown" : " once hidden"));
          Validate(edit, AValue, AText, AError);
        },
        this));
    edit->SetParent(dialog.get());
    edit->SetBounds(10, 10, 200, 24);
    auto addButton = [&](const char* ACaption, int AX, TModalResult AResult) {
      auto* b = new TButton(dialog.get());
      b->SetCaption(ACaption);
      b->SetBounds(AX, 50, 80, 25);
      b->SetModalResult(AResult);
      b->SetParent(dialog.get());
      return b;
    };
    addButton("OK", 10, mrOk)->SetDefault(true);
    addButton("Abbrechen", 100, mrCancel)->SetCancel(true);
    const TModalResult result = dialog->ShowModal();
    Note("dialog " + IntToStr(ANumber) + (result == mrOk ? " OK" : result == mrCancel ? " cancelled" : " other"));
  }

  String fFolder;
  String fReceived;
  TTestKindEdit* Edit;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TEditForm>(argc, argv, AddEditorUnits); }
