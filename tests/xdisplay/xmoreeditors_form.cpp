// The form of the real-display test of the further editors: on a form with
// font size 15 and a light blue colour, a memo, a currency editor, a button
// edit, an image combo box with three coloured images, an MRU editor and a
// hyperlink editor, each taking the form's font and colour, then a button.
// Where the editors stand and the colours go to geometry.txt; when the button
// takes the focus the editors' values are written to received.txt and the
// form closes.
#include <fstream>

#include "editors/more/kvButtonEdit.h"
#include "editors/more/kvCurrencyEdit.h"
#include "editors/more/kvHyperLinkEdit.h"
#include "editors/more/kvImageComboBox.h"
#include "editors/more/kvMRUEdit.h"
#include "editors/more/kvMemo.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "editors/kvFormats.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr TColor kFormColour = TColor(0xFFE6C8);  // light blue

class TMoreEditorsForm : public TForm {
 public:
  TMoreEditorsForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada more editors");
    // Amounts are typed and shown with German separators.
    SetFormatSettings(TFormatSettings::German());
    FormatController().UpdateFormats();
    SetBounds(10, 40, 330, 470);
    SetColor(kFormColour);
    Font()->SetSize(15);
    Images = new TCustomImageList(this, 16, 16);
    TBitmap strip(48, 16);
    const TColor colours[] = {clRed, clLime, clBlue};
    for (int i = 0; i < 3; ++i) {
      strip.Canvas()->Brush()->SetColor(colours[i]);
      strip.Canvas()->FillRect(TRect(i * 16, 0, i * 16 + 16, 16));
    }
    Images->Add(&strip, nullptr);

    Memo = Place(new TkvMemo(this), 10, 100);
    Currency = Place(new TkvCurrencyEdit(this), 120, 0);
    Currency->Properties()->SetUseThousandSeparator(true);
    Button = Place(new TkvButtonEdit(this), 160, 0);
    Combo = Place(new TkvImageComboBox(this), 200, 0);
    Combo->Properties()->SetImages(Images);
    for (const char* d : {"Rot", "Grün", "Blau"}) {
      TkvImageComboBoxItem* item = Combo->Properties()->Items()->Add();
      item->SetDescription(d);
      item->SetValue(Variant(String(d)));
    }
    Combo->SetEditValue(Variant(String("Rot")));
    MRU = Place(new TkvMRUEdit(this), 240, 0);
    MRU->Properties()->LookupItems()->Add("alt");
    Link = Place(new TkvHyperLinkEdit(this), 280, 0);
    Link->SetText("beispiel.de");
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 330, 80, 30);
    done->SetParent(this);
    done->SetOnEnter(TNotifyEvent(this, &TMoreEditorsForm::Done));
  }

  void WriteGeometry() {
    Memo->SetFocus();
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      const std::pair<const char*, TControl*> controls[] = {{"Memo", Memo},   {"Currency", Currency}, {"Button", Button},
                                                           {"Combo", Combo}, {"MRU", MRU},           {"Link", Link}};
      for (auto [name, control] : controls) {
        const TPoint p = control->ClientToScreen(TPoint(0, 0));
        out << "control " << name << " " << p.X << " " << p.Y << " " << control->Width() << " " << control->Height()
            << "\n";
      }
      out << "colour form " << HexColour(ColorToRGB(kFormColour)) << "\n";
      out << "colour link " << HexColour(ColorToRGB(Link->Properties()->LinkColor())) << "\n";
    });
  }

 private:
  template <class T>
  T* Place(T* AEdit, int y, int h) {
    AEdit->SetParent(this);
    AEdit->SetBounds(10, y, 240, h ? h : AEdit->Height());
    AEdit->SetParentColor(true);
    AEdit->SetParentFont(true);
    return AEdit;
  }
  static String OneLine(const String& AText) {
    String s;
    for (char c : AText) {
      if (c == '\r') continue;
      s += c == '\n' ? '|' : c;
    }
    return s;
  }
  void Done(TObject*) {
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) {
      out << "memo " << OneLine(Memo->Text()) << "\n";
      out << "currency " << FormatFloat("0.00", Currency->Value()) << "\n";
      out << "button " << Button->Text() << "\n";
      out << "combo " << VarToStr(Combo->EditValue()) << "\n";
      out << "mru " << MRU->Properties()->LookupItems()->CommaText() << "\n";
      out << "link " << VarToStr(Link->EditValue()) << "\n";
      out << "font " << Memo->Font()->Size() << " " << Combo->Font()->Size() << "\n";
    });
    Close();
  }

  String fFolder;
  TCustomImageList* Images;
  TkvMemo* Memo;
  TkvCurrencyEdit* Currency;
  TkvButtonEdit* Button;
  TkvImageComboBox* Combo;
  TkvMRUEdit* MRU;
  TkvHyperLinkEdit* Link;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TMoreEditorsForm>(argc, argv, AddMoreEditorUnits); }
