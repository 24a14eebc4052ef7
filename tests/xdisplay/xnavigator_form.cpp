// The form of the real-display test of the data navigator: a control that
// draws a navigator of all fifteen buttons over twenty records, as a grid's
// view draws its own, and forwards its mouse to it; and a button that closes
// the form. Every action the navigator performs goes to received.txt (the
// record it moved to, or the action's name); where the buttons stand and the
// colours to look for go to geometry.txt in the folder named by the first
// argument.
#include <algorithm>
#include <fstream>
#include <memory>

#include "editors/more/kvMoreEditUnits.h"
#include "editors/more/kvNavigator.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kRecords = 20, kPage = 5;

// Twenty records, a current one, an edit state and a bookmark: what a grid's
// table view answers its navigator.
class TRecordsHost : public TCustomControl, public IkvNavigatorOwner, public IkvNavigator {
 public:
  TRecordsHost(TComponent* AOwner, const String& AFolder)
      : TCustomControl(AOwner), fFolder(AFolder), fLookAndFeel(nullptr), fButtons(this) {
    fLookAndFeel.SetNativeStyle(false);
    fLookAndFeel.SetKind(lfUltraFlat);
    fButtons.SetOnGetNavigator(TkvGetNavigatorEvent::Function([this]() -> IkvNavigator* { return this; }, this));
    fButtons.Next()->SetHint("Weiter|Geht zum nächsten Datensatz");
    fViewInfo = std::make_unique<TkvNavigatorViewInfo>(this, true);
  }
  ~TRecordsHost() override { fViewInfo.reset(); }

  TkvNavigatorViewInfo* ViewInfo() const { return fViewInfo.get(); }
  // The navigator's natural size at the control's top-left corner.
  void PlaceNavigator() {
    int width = 0, height = 0;
    fViewInfo->Calculate(width, height, true);
    fArea = TRect(4, 4, 4 + width, 4 + height);
    fViewInfo->MakeDirty();
    Invalidate();
  }

  // IkvNavigatorOwner
  void NotifyNavigatorChange(int) override {}
  TRect NavigatorArea() override { return fArea; }
  TkvCustomNavigatorButtons* ButtonSet() override { return &fButtons; }
  TCanvas* PaintCanvas() override { return Canvas(); }
  TWinControl* HostControl() override { return this; }
  bool HasFocus() override { return false; }
  TkvLookAndFeel* PaintLookAndFeel() override { return &fLookAndFeel; }
  TComponent* PersistentOwner() override { return this; }
  bool HintsEnabled() override { return true; }
  bool TabStopEnabled() override { return false; }
  void EnablingChanged() override { fViewInfo->UpdateEnabled(); }
  void RebuildNavigator() override { PlaceNavigator(); }

  // IkvNavigator
  bool DeleteAllowed() override { return fCount > 0; }
  bool EditAllowed() override { return true; }
  bool InsertAllowed() override { return true; }
  bool DataActive() override { return true; }
  bool AtFirstRecord() override { return fCurrent == 1; }
  bool BookmarkSaved() override { return fBookmark > 0; }
  bool InEditMode() override { return fEditing; }
  bool AtLastRecord() override { return fCurrent == fCount; }
  void DropBookmark() override { fBookmark = 0; }
  void PerformButton(int AIndex) override {
    switch (AIndex) {
      case kvnbFirst: MoveTo(1); break;
      case kvnbPriorPage: MoveTo(fCurrent - kPage); break;
      case kvnbPrior: MoveTo(fCurrent - 1); break;
      case kvnbNext: MoveTo(fCurrent + 1); break;
      case kvnbNextPage: MoveTo(fCurrent + kPage); break;
      case kvnbLast: MoveTo(fCount); break;
      case kvnbEdit: fEditing = true; Note("edit"); break;
      case kvnbPost: fEditing = false; Note("post"); break;
      case kvnbCancel: fEditing = false; Note("cancel"); break;
      default: Note("button " + IntToStr(AIndex)); break;
    }
  }
  TkvNavigatorControlNotifier* ControlNotifier() override { return &fNotifier; }
  bool IsActionSupported(int) override { return true; }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    fViewInfo->Paint();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) fViewInfo->MouseDown(X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseMove(Shift, X, Y);
    fViewInfo->MouseMove(X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) fViewInfo->MouseUp(X, Y);
  }
  void WndProc(TMessage& Message) override {
    TCustomControl::WndProc(Message);
    if (Message.Msg == CM_MOUSELEAVE) fViewInfo->MouseMove(-1, -1);
  }

 private:
  void MoveTo(int ARecord) {
    fCurrent = std::clamp(ARecord, 1, fCount);
    Note("record " + IntToStr(fCurrent));
  }
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  int fCount = kRecords, fCurrent = 1, fBookmark = 0;
  bool fEditing = false;
  TRect fArea;
  TkvLookAndFeel fLookAndFeel;
  TkvNavigatorControlButtons fButtons;
  TkvNavigatorControlNotifier fNotifier;
  std::unique_ptr<TkvNavigatorViewInfo> fViewInfo;
};

class TNavigatorForm : public TForm {
 public:
  TNavigatorForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada navigator");
    SetBounds(10, 40, 420, 160);
    Host = new TRecordsHost(this, AFolder);
    Host->SetBounds(10, 10, 380, 60);
    Host->SetColor(clWindow);
    Host->SetParent(this);
    Host->PlaceNavigator();
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 90, 80, 25);
    done->SetParent(this);
    done->SetOnClick(TNotifyEvent::Function([this](TObject*) { Close(); }, this));
    Done = done;
  }

  void WriteGeometry() {
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title Korvada navigator\n";
      const TPoint done = Done->ClientToScreen(TPoint(0, 0));
      out << "control Done " << done.X << " " << done.Y << " " << Done->Width() << " " << Done->Height() << "\n";
      TkvNavigatorViewInfo* viewInfo = Host->ViewInfo();
      for (int i = 0; i < viewInfo->ButtonInfoCount(); ++i) {
        const TRect r = viewInfo->ButtonInfos(i)->Bounds;
        const TPoint p = Host->ClientToScreen(r.TopLeft());
        out << "button " << i << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
      }
      out << "colour glyph " << HexColour(ColorToRGB(clBlack)) << "\n";
      out << "colour hint " << HexColour(ColorToRGB(clInfoBk)) << "\n";
    });
  }

 private:
  String fFolder;
  TRecordsHost* Host;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TNavigatorForm>(argc, argv, AddMoreEditorUnits); }
