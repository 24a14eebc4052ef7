// The form of the real-display test of the date editor: a date editor, a
// text box to leave it for and a button that closes the form, in the German
// locale. Every change of the date editor's value goes to received.txt as
// "date dd.mm.yyyy" or "date <Null>"; where the controls stand, today's date
// and the colours to look for go to geometry.txt, and each time the calendar
// drops down, where its day of the 20th, its selected day and its Today button
// stand go to popupN.txt (N counting the drop-downs from 1), all in the
// folder named by the first argument.
#include <fstream>

#include "editors/kvFormats.h"
#include "editors/more/kvCalendar.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String DayText(Double ADate) { return FormatDateTime("dd.mm.yyyy", ADate); }

class TDateEditForm : public TForm {
 public:
  TDateEditForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetFormatSettings(TFormatSettings::German());
    FormatController().UpdateFormats();
    SetCaption("Korvada date");
    SetBounds(10, 40, 420, 300);
    Edit = new TkvDateEdit(this);
    Edit->SetBounds(10, 10, 160, 21);
    Edit->SetParent(this);
    Edit->Properties()->SetOnEditValueChanged(TNotifyEvent::Function(
        [this](TObject*) {
          const Variant v = Edit->EditValue();
          Note("date " + (VarIsNull(v) || VarIsEmpty(v) ? String("<Null>") : DayText(VarToDateTime(v))));
        },
        this));
    Edit->Properties()->SetOnPopup(TNotifyEvent::Function([this](TObject*) { WritePopup(); }, this));
    Next = new TEdit(this);
    Next->SetBounds(200, 10, 120, 21);
    Next->SetParent(this);
    auto* done = new TButton(this);
    done->SetCaption("Fertig");
    done->SetBounds(10, 240, 80, 25);
    done->SetParent(this);
    done->SetOnClick(TNotifyEvent::Function([this](TObject*) { Close(); }, this));
    Done = done;
  }

  void WriteGeometry() {
    Application->ProcessMessages();
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title Korvada date\n";
      auto control = [&](const char* AName, TControl* AControl) {
        const TPoint p = AControl->ClientToScreen(TPoint(0, 0));
        out << "control " << AName << " " << p.X << " " << p.Y << " " << AControl->Width() << " "
            << AControl->Height() << "\n";
      };
      control("Date", Edit);
      control("Next", Next);
      control("Done", Done);
      out << "text today " << DayText(::Date()) << "\n";
    });
  }

 private:
  // The calendar as it shows: the cell of the 20th of the shown month, the
  // selected cell and the Today button on the screen, and the selection colour.
  void WritePopup() {
    TkvPopupCalendar* calendar = Edit->Calendar();
    if (!calendar) return;
    ++fPopups;
    WriteWholeFile(fFolder + "/popup" + IntToStr(fPopups) + ".txt", [&](std::ofstream& out) {
      auto rect = [&](const char* AName, TControl* AControl, const TRect& R) {
        const TPoint p = AControl->ClientToScreen(R.TopLeft());
        out << AName << " " << p.X << " " << p.Y << " " << R.Width() << " " << R.Height() << "\n";
      };
      const Double twentieth = calendar->FirstDate() + 19;
      for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 7; ++col) {
          const Double date = calendar->GetCellDate(col, row);
          if (date == twentieth) rect("cell 20", calendar, calendar->GetCellRect(col, row));
          if (date == static_cast<Double>(Trunc(calendar->SelectDate())))
            rect("cell selected", calendar, calendar->GetCellRect(col, row));
        }
      TkvButton* today = calendar->TodayButton();
      rect("control Today", today, TRect(0, 0, today->Width(), today->Height()));
      out << "text month " << DayText(calendar->FirstDate()) << "\n";
      out << "colour selection "
          << HexColour(ColorToRGB(calendar->TodayButton()->LookAndFeel()->Painter()->DefaultColor27())) << "\n";
    });
  }

  void Note(const String& ALine) {
    fReceived += ALine + "\n";
    WriteWholeFile(fFolder + "/received.txt", [&](std::ofstream& out) { out << fReceived; });
  }

  String fFolder;
  String fReceived;
  int fPopups = 0;
  TkvDateEdit* Edit;
  TEdit* Next;
  TButton* Done;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TDateEditForm>(argc, argv, AddMoreEditorUnits); }
