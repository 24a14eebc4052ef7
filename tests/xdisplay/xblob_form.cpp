// The form of the real-display test of the blob editor: a blob editor of the
// memo kind showing the memo's first line, a blob editor of the picture kind
// showing its icon, a button that puts a 240 x 160 picture on the clipboard
// (red above, blue in its lowest 60 rows) and a button that closes the form.
// When a popup shows, where its content and the OK and Cancel buttons stand
// on the screen goes to popup.txt; each close of a popup with its reason and
// every change of an edit value (the memo's length in characters and its
// text, the picture's size and kind of value) go to received.txt in the
// folder named by the first argument.
#include <fstream>

#include "editors/more/kvBlobEdit.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Clipbrd.h"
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
    p->SetOnPopup(TNotifyEvent::Function([this](TObject*) { WritePopup(Edit); }, this));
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
    Picture = new TkvBlobEdit(this);
    Picture->SetBounds(10, 40, 100, 21);
    Picture->SetParent(this);
    TkvBlobEditProperties* pp = Picture->Properties();
    pp->SetBlobEditKind(bekPict);
    pp->SetOnPopup(TNotifyEvent::Function([this](TObject*) { WritePopup(Picture); }, this));
    pp->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
        [this](TObject*, Integer AReason) { Note("picture closed " + IntToStr(AReason)); }, this));
    pp->SetOnEditValueChanged(TNotifyEvent::Function([this](TObject*) { NotePicture(); }, this));
    auto* copy = new TButton(this);
    copy->SetCaption("Bild");
    copy->SetBounds(100, 290, 80, 25);
    copy->SetParent(this);
    copy->SetOnClick(TNotifyEvent::Function([this](TObject*) { PutPictureOnClipboard(); }, this));
    Copy = copy;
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
      control("Picture", Picture);
      control("Copy", Copy);
      control("Done", Done);
      const TRect icon = static_cast<TkvBlobEditViewInfo*>(Picture->EditViewInfo())->IconRect;
      const TPoint p = Picture->ClientToScreen(icon.TopLeft());
      out << "icon " << p.X << " " << p.Y << " " << icon.Width() << " " << icon.Height() << "\n";
      out << "colour top " << HexColour(ColorToRGB(clRed)) << "\n";
      out << "colour bottom " << HexColour(ColorToRGB(clBlue)) << "\n";
      // The sky of the picture icon, which only the icon of a picture with data shows.
      out << "colour sky A0D0FF\n";
    });
  }

 private:
  void WritePopup(TkvBlobEdit* AEdit) {
    WriteWholeFile(fFolder + "/popup.txt", [&](std::ofstream& out) {
      auto control = [&](const char* AName, TControl* AControl) {
        if (!AControl) return;
        const TPoint p = AControl->ClientToScreen(TPoint(0, 0));
        out << AName << " " << p.X << " " << p.Y << " " << AControl->Width() << " " << AControl->Height() << "\n";
      };
      control("content", AEdit->ContentControl());
      control("ok", AEdit->OKButton());
      control("cancel", AEdit->CancelButton());
      control("popup", AEdit->PopupWindow());
    });
  }
  void PutPictureOnClipboard() {
    TBitmap picture(240, 160);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect(0, 0, 240, 100));
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect(TRect(0, 100, 240, 160));
    Clipboard()->Assign(&picture);
    Note("clipboard 240x160");
  }
  void NotePicture() {
    const Variant value = Picture->EditValue();
    TPicture picture;
    LoadPictureFromValue(&picture, TBitmap::StaticClass(), value);
    Note(IsPictureEmpty(&picture) ? String("picture none")
                                  : "picture " + IntToStr(picture.Width()) + "x" + IntToStr(picture.Height()) +
                                        (VarIsBytes(value) ? " as bytes" : " as something else"));
  }
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  TkvBlobEdit* Edit;
  TkvBlobEdit* Picture;
  TButton* Copy;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TBlobForm>(argc, argv, AddMoreEditorUnits); }
