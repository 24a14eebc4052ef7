// The form of the real-display test of the preview window: a button opens the
// component printer's preview of a small fixture report (four pages) in the
// standard preview form, on the fake printer whose pages land in <folder>/pages.
// Every 100 ms it writes state.txt: whether the preview is open, its zoom mode
// and factor, the selected page, and where its tool buttons and first visible
// page lie on the screen.
#include <fstream>

#include "platform/gui/ComCtrls.h"
#include "printing/preview/qzPreVw.h"
#include "tests/xdisplay/XPreviewFormSupport.h"

IMPLEMENT_CLASS(TFixtureLink)

namespace {

class TReportForm : public TPreviewButtonForm {
 public:
  TReportForm(TComponent* AOwner, const String& Folder)
      : TPreviewButtonForm(AOwner, Folder, 200, TRect(0, 0, 1000, 740)) {}

 private:
  void WriteState(std::ofstream& out) override {
    TqzfmStdPreview* w = ShownPreview();
    out << "open " << (w ? 1 : 0) << "\n";
    if (!w) return;
    TqzPreview* pv = w->Preview();
    out << "mode " << int(pv->ZoomMode()) << "\nzoom " << pv->ZoomFactor() << "\nselected " << pv->SelPageIndex()
        << "\npages " << pv->PageCount() << "\nstatus " << w->StatusBar()->Panels()->Items(1)->Text() << "\n";
    for (const char* name : {"tbPercent100", "tbOnePage", "tbFourPage", "tbGotoNextPage", "tbPrint", "tbClose"}) {
      TToolButton* b = w->Button(name);
      const TPoint p = b->ClientToScreen(TPoint(0, 0));
      out << name << " " << p.X << " " << p.Y << " " << b->Width() << " " << b->Height() << "\n";
    }
    int first = 0, last = -1;
    pv->GetPartVisiblePageRange(first, last);
    for (int i = first; i <= last && i >= 0; ++i) {
      const TRect r = pv->Pages(i)->Bounds();
      const TPoint p = pv->ClientToScreen(TPoint(r.Left, r.Top));
      out << "page" << i << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
    }
  }
};

}  // namespace

int main(int argc, char** argv) { return RunPreviewFormProgram<TReportForm>(argc, argv); }
