// The form of the real-display test of the image editor: an image editor
// showing pictures at their own size, a button that puts a 400 x 300 picture
// on the clipboard (red above, blue in its lowest 100 rows) and a button that
// closes the form; its menu has a command of its own. Every change of the editor's picture goes to received.txt;
// where the controls and the editor's client area stand, and the colours to
// look for, go to geometry.txt in the folder named by the first argument.
#include <fstream>

#include "editors/more/kvImage.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TImageForm : public TForm {
 public:
  TImageForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada image");
    SetBounds(10, 40, 360, 300);
    Image = new TkvImage(this);
    Image->SetBounds(10, 10, 300, 200);
    Image->Properties()->SetCenter(false);
    Image->SetParent(this);
    Image->Properties()->SetOnChange(TNotifyEvent::Function([this](TObject*) { NotePicture(); }, this));
    // A command of the program's own under the menu's standard items, with a
    // glyph whose fuchsia border is its transparent colour.
    TkvPopupMenuLayout layout;
    layout.SetMenuItems(TkvPopupMenuLayout::DefaultMenuItems() + TkvPopupMenuItems{TkvPopupMenuItem::pmiCustom});
    layout.SetCustomMenuItemCaption("&Grün");
    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph.Canvas()->Brush()->SetColor(clLime);
    glyph.Canvas()->FillRect(TRect(3, 3, 13, 13));
    layout.SetCustomMenuItemGlyph(&glyph);
    Image->Properties()->SetPopupMenuLayout(&layout);
    Image->Properties()->SetOnCustomClick(TNotifyEvent::Function([this](TObject*) { Note("custom"); }, this));
    auto* copy = new TButton(this);
    copy->SetCaption("Bild");
    copy->SetBounds(10, 225, 80, 25);
    copy->SetParent(this);
    copy->SetOnClick(TNotifyEvent::Function([this](TObject*) { PutPictureOnClipboard(); }, this));
    Copy = copy;
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(110, 225, 80, 25);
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
      control("Image", Image);
      control("Copy", Copy);
      control("Done", Done);
      TRect client;
      Image->GetClientBounds(client);
      const TPoint p = Image->ClientToScreen(client.TopLeft());
      out << "client " << p.X << " " << p.Y << " " << client.Width() << " " << client.Height() << "\n";
      out << "colour top " << HexColour(ColorToRGB(clRed)) << "\n";
      out << "colour bottom " << HexColour(ColorToRGB(clBlue)) << "\n";
      out << "colour glyph " << HexColour(ColorToRGB(clLime)) << "\n";
      out << "colour glyphborder " << HexColour(ColorToRGB(clFuchsia)) << "\n";
    });
  }

 private:
  void PutPictureOnClipboard() {
    TBitmap picture(400, 300);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect(0, 0, 400, 200));
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect(TRect(0, 200, 400, 300));
    Clipboard()->Assign(&picture);
    Note("clipboard 400x300");
  }
  void NotePicture() {
    TPicture* p = Image->Picture();
    Note(IsPictureEmpty(p) ? String("picture none")
                           : "picture " + IntToStr(p->Width()) + "x" + IntToStr(p->Height()) +
                                 (VarIsBytes(Image->EditValue()) ? " as bytes" : " as something else"));
  }
  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  TkvImage* Image;
  TButton* Copy;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TImageForm>(argc, argv, AddMoreEditorUnits); }
