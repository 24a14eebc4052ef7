// The form of the real-display test of the edit control: a stand-alone editor
// of a test kind with an ellipsis button and a default button, and a second
// control to leave to. Every OnButtonClick is written to received.txt; where
// the buttons stand and the colours of a pressed and a normal button go to
// geometry.txt in the folder named by the first argument. The form closes
// after three clicks.
#include <fstream>

#include "editors/kvContainer.h"
#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TTestKindProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TTestKindProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
  bool CanValidate() override { return true; }
};
IMPLEMENT_CLASS(TTestKindProperties)

class TTestKindEdit : public TkvCustomEdit {
  DECLARE_CLASS(TTestKindEdit, TkvCustomEdit)
 public:
  TTestKindEdit(TComponent* AOwner, bool AIsInplace = false)
      : TkvCustomEdit(AOwner, AIsInplace, TTestKindProperties::StaticClass()) {}
};
IMPLEMENT_CLASS(TTestKindEdit)

class TEditForm : public TForm {
 public:
  TEditForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada edit control");
    SetBounds(10, 40, 300, 120);
    Edit = new TTestKindEdit(this);
    Edit->Properties()->Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
    TkvEditButton* down = Edit->Properties()->Buttons()->Add();
    down->SetKind(TkvEditButtonKind::bkDown);
    down->SetDefault(true);
    Edit->Properties()->SetOnButtonClick(TkvEditButtonClickEvent(this, &TEditForm::ButtonClicked));
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 200, 24);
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
      }
      out << "colour normal " << HexColour(ColorToRGB(clBtnFace)) << "\n";
      out << "colour pressed " << HexColour(ColorToRGB(GetFlatButtonHighlightColor(true, false))) << "\n";
    });
  }

 private:
  void ButtonClicked(TObject*, Integer AIndex) {
    fClicks += "clicked " + IntToStr(AIndex) + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fClicks; });
    if (++fCount == 3) Close();
  }

  String fFolder;
  String fClicks;
  int fCount = 0;
  TTestKindEdit* Edit;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TEditForm>(argc, argv, AddEditorUnits); }
