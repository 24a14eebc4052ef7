// The form of the real-display test of the editors' container and popup: a
// container with an ultra-flat frame hosting an edit, a button that opens a
// focus-capturing popup with an edit of its own for the container, and a
// target button outside. It writes where they stand and the frame colours
// (geometry.txt) into the folder named by its first argument, and every
// 100 ms what the edits hold, whether the popup is open, how often the target
// was clicked and the container's state (state.txt).
#include <cstdio>
#include <fstream>

#include "editors/kvContainer.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class THostContainer : public TkvContainer {
 public:
  using TkvContainer::TkvContainer;
  void Host(TWinControl* AInner) {
    AInner->SetParent(this);
    SetInnerControl(AInner);
  }
};

// An edit that tells its container of its mouse, as the editors' inner
// controls do (in the container's coordinates).
class TInnerEdit : public TEdit {
 public:
  using TEdit::TEdit;
  TkvContainer* Container = nullptr;

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TEdit::MouseMove(Shift, X, Y);
    if (Container) Container->MouseMove(Shift, X + Left(), Y + Top());
  }
  void WndProc(TMessage& Message) override {
    TEdit::WndProc(Message);
    if (Message.Msg == CM_MOUSELEAVE && Container) Container->RefreshIfPossible(this, true);
  }
};

class TContainerForm : public TForm {
 public:
  TContainerForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada container");
    SetBounds(10, 40, 420, 260);
    Container = new THostContainer(this);
    Container->SetName("Container");
    Container->GetStyle()->SetBorderStyle(TkvContainerBorderStyle::cbsUltraFlat);
    Container->SetBounds(20, 20, 220, 26);
    Container->SetParent(this);
    Edit = new TInnerEdit(this);
    Edit->Container = Container;
    Edit->SetName("Edit");
    Edit->SetBorderStyle(bsNone);  // the container draws the frame
    Container->Host(Edit);
    OpenButton = MakeButton("Open", "Öffnen", 260, 20, &TContainerForm::OpenClick);
    Target = MakeButton("Target", "Ziel", 20, 150, &TContainerForm::TargetClick);
    CloseButton = MakeButton("Close", "Schließen", 260, 150, &TContainerForm::CloseClick);
    // The container starts unfocused, so that its frame shows the rest and hot states.
    OpenButton->SetTabOrder(0);

    Popup = new TkvCustomPopupWindow(Container);
    Popup->SetBounds(0, 0, 220, 60);
    Popup->SetColor(clAqua);
    Popup->SetOwnerParent(this);
    PopupEdit = new TEdit(Popup);
    PopupEdit->SetName("PopupEdit");
    PopupEdit->SetBounds(10, 10, 150, 24);
    PopupEdit->SetParent(Popup);

    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TContainerForm::WriteState));
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (TControl* c : {static_cast<TControl*>(Container), static_cast<TControl*>(Edit),
                          static_cast<TControl*>(OpenButton), static_cast<TControl*>(Target),
                          static_cast<TControl*>(CloseButton)}) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->Width() << " " << c->Height() << "\n";
      }
      // The popup opens below the container, as wide as it was made.
      const TPoint below = Container->ClientToScreen(TPoint(0, Container->Height()));
      out << "popup area " << below.X << " " << below.Y << " " << Popup->Width() << " " << Popup->Height() << "\n";
      out << "colour Frame " << HexColour(ColorToRGB(clBtnShadow)) << "\n";
      out << "colour HotFrame " << HexColour(ColorToRGB(clHighlight)) << "\n";
      out << "colour Popup " << HexColour(ColorToRGB(clAqua)) << "\n";
      out << "colour Parent " << HexColour(ColorToRGB(Color())) << "\n";
    });
  }

 private:
  TButton* MakeButton(const char* AName, const char* ACaption, int X, int Y, void (TContainerForm::*AClick)(TObject*)) {
    auto* b = new TButton(this);
    b->SetName(AName);
    b->SetCaption(ACaption);
    b->SetBounds(X, Y, 120, 28);
    b->SetParent(this);
    b->SetOnClick(TNotifyEvent(this, AClick));
    return b;
  }
  void OpenClick(TObject*) {
    Popup->SetOwnerBounds(Container->BoundsRect());
    // Focus-capturing: the popup takes the keyboard and runs its own loop until it is closed.
    Popup->ShowPopup(PopupEdit);
  }
  void TargetClick(TObject*) { ++fTargetClicks; }
  void CloseClick(TObject*) { Close(); }
  void WriteState(TObject*) {
    const String path = fFolder + "/state.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "edit " << Edit->Text() << "\npopupedit " << PopupEdit->Text()
          << "\npopup " << (Popup->HandleAllocated() && IsPopupWindowOpen(Popup->Handle()) ? 1 : 0)
          << "\ntarget " << fTargetClicks << "\nstate " << int(Container->ViewInfo()->ContainerState) << "\n";
    });
  }

  String fFolder;
  int fTargetClicks = 0;
  THostContainer* Container;
  TInnerEdit* Edit;
  TButton* OpenButton;
  TButton* Target;
  TButton* CloseButton;
  TkvCustomPopupWindow* Popup;
  TEdit* PopupEdit;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FormsInitialization(argc, argv);
  TUnitList units;
  AddEditorUnits(units);
  units.Initialize();
  auto* form = new TContainerForm(Application, argv[1]);
  Application->SetMainForm(form);
  form->Show();
  Application->ProcessMessages();
  form->WriteGeometry();
  Application->Run();
  delete form;
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
