// The form of the real-display test of the blob editor: a blob editor of the
// memo kind showing the memo's first line, and a button that closes the form.
// When its popup shows, where the memo and the OK and Cancel buttons stand on
// the screen goes to popup.txt; each close of the popup with its reason and
// every change of the edit value (its length in characters and its text) go to received.txt
// in the folder named by the first argument.
#include <fstream>

#include "editors/more/kvBlobEdit.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TBlobForm : public TForm {
 public:
  TBlobForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada blob");
    SetBounds(10, 40, 420, 340);
    Edit = new TkvBlobEdit(this);
    Edit->SetBounds(10, 10, 200, 21);
    Edit->SetParent(this);
    TkvBlobEditProperties* p = Edit->Properties();
    p->SetBlobEditKind(bekMemo);
    p->SetBlobPaintStyle(bpsText);
    p->SetPopupWidth(320);
    p->SetPopupHeight(180);
    Edit->SetEditValue(Variant(String("Erste Zeile")));
    p->SetOnPopup(TNotifyEvent::Function([this](TObject*) { WritePopup(); }, this));
    p->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
        [this](TObject*, Integer AReason) { Note("closed " + IntToStr(AReason)); }, this));
    p->SetOnEditValueChanged(TNotifyEvent::Function(
        [this](TObject*) {
          // The line breaks show as " / " on the value's one line.
          const String text = VarToStr(Edit->EditValue());
          String shown;
          for (size_t i = 0; i < text.size(); ++i)
            if (text.compare(i, 2, "\r\n") == 0) {
              shown += " / ";
              ++i;
            } else {
              shown += text[i];
            }
          Note("value " + IntToStr(Integer(Utf8ToUtf32(text).size())) + " " + shown);
        },
        this));
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 290, 80, 25);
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
      control("Edit", Edit);
      control("Done", Done);
    });
  }

 private:
  void WritePopup() {
    WriteWholeFile(fFolder + "/popup.txt", [&](std::ofstream& out) {
      auto control = [&](const char* AName, TControl* AControl) {
        if (!AControl) return;
        const TPoint p = AControl->ClientToScreen(TPoint(0, 0));
        out << AName << " " << p.X << " " << p.Y << " " << AControl->Width() << " " << AControl->Height() << "\n";
      };
      control("memo", Edit->ContentControl());
      control("ok", Edit->OKButton());
      control("cancel", Edit->CancelButton());
      control("popup", Edit->PopupWindow());
    });
  }
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  TkvBlobEdit* Edit;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TBlobForm>(argc, argv, AddMoreEditorUnits); }
