// The form of the real-display test of the print preview: a preview control
// with four fixture pages at 25 %, each filled by the form's page-content
// handler in a colour of its own with a dark bar across its top. It writes
// where the pages and the left margin line of the selected page stand on the
// screen and the pages' colours (geometry.txt) into the folder named by its
// first argument, and every 100 ms the selected page, the left margin's value
// and the zoom factor (state.txt); while its zoom dialog is open, also where
// the dialog's monitor picture lies and the window drawn on its screen.
#include <cstdio>
#include <fstream>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzBase.h"
#include "printing/preview/qzPSPreviewUnits.h"
#include "printing/preview/qzPreVw.h"
#include "printing/preview/qzfmZoom.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

constexpr int kPages = 4;
TColor PageColour(int i) { return TColor(RGB(Byte(230 - 40 * i), Byte(120 + 30 * i), Byte(60 + 50 * i))); }

class TPreviewForm : public TForm {
 public:
  TPreviewForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada preview");
    SetBounds(10, 40, 640, 690);
    Preview = new TqzPreview(this);
    Preview->SetName("Preview");
    Preview->SetParent(this);
    Preview->SetBounds(5, 5, 620, 610);
    Preview->SetOnDrawPageContent(TqzDrawPageContentEvent(this, &TPreviewForm::DrawPage));
    Preview->SetPageCount(kPages);
    Preview->SetZoomFactor(25);
    Preview->Margins()->RestoreDefaults();
    Preview->SetMeasurementUnits(pmuMillimeters);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 625, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TPreviewForm::CloseClick));
    ZoomButton = new TButton(this);
    ZoomButton->SetName("Zoom");
    ZoomButton->SetCaption("Zoom...");
    ZoomButton->SetBounds(130, 625, 120, 28);
    ZoomButton->SetParent(this);
    ZoomButton->SetOnClick(TNotifyEvent(this, &TPreviewForm::ZoomClick));
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TPreviewForm::WriteState));
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (TControl* c : {static_cast<TControl*>(Preview), static_cast<TControl*>(CloseButton),
                          static_cast<TControl*>(ZoomButton)}) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " "
            << c->ClientHeight() << "\n";
      }
      for (int i = 0; i < kPages; ++i) {
        const TRect r = Preview->Pages(i)->Bounds();
        const TPoint p = Preview->ClientToScreen(TPoint(r.Left, r.Top));
        out << "page " << i << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
        out << "colour Page" << i << " " << HexColour(ColorToRGB(PageColour(i))) << "\n";
      }
      for (TColor c : {clHighlight, clWindowText, clBtnShadow})
        out << "colour " << (c == clHighlight ? "Highlight" : c == clWindowText ? "WindowText" : "BtnShadow") << " "
            << HexColour(ColorToRGB(c)) << "\n";
      out << "colour DkShadow " << HexColour(GetSysColor(COLOR_3DDKSHADOW)) << "\n";
    });
  }

 private:
  void DrawPage(TObject*, TCanvas* Canvas, TRect R, int Index) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(PageColour(Index));
    Canvas->FillRect(R);
    Canvas->Brush()->SetColor(clNavy);
    Canvas->FillRect(TRect(R.Left + 10, R.Top + 10, R.Right - 10, R.Top + 18));
  }
  void WriteState(TObject*) {
    const String path = fFolder + "/state.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      TqzPreviewPageMargin* left = Preview->Margins()->Left();
      const int x = left->ValueToScreen(left->Value());
      out << "selected " << Preview->SelPageIndex() << "\nleft " << left->Value() << "\nzoom "
          << Preview->ZoomFactor() << "\nlinex " << Preview->ClientToScreen(TPoint(x, 0)).X << "\n";
      if (Preview->SelPageIndex() >= 0) {
        const TRect r = Preview->Pages(Preview->SelPageIndex())->Bounds();
        const TPoint p = Preview->ClientToScreen(TPoint(r.Left, r.Top));
        out << "selpage " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
      }
      if (auto* zoom = dynamic_cast<TfmZoom*>(Screen->ActiveForm())) {
        const TPoint p = zoom->pbxPreview->ClientToScreen(TPoint(0, 0));
        const TRect w = zoom->ScaledWindowRect();
        out << "zoompanel " << p.X << " " << p.Y << "\nzoomwin " << w.Left << " " << w.Top << " " << w.Right << " "
            << w.Bottom << "\n";
      }
    });
  }
  void CloseClick(TObject*) { Close(); }
  void ZoomClick(TObject*) { ShowZoomDialog(Preview); }

  String fFolder;
  TqzPreview* Preview;
  TButton* CloseButton;
  TButton* ZoomButton;
  TTimer* Timer;
};

}  // namespace

int main(int argc, char** argv) { return RunFormProgram<TPreviewForm>(argc, argv, AddPrintPreviewUnits); }
