// The printing engine's page pipeline: a report of 100,000 text cells
// (25,000 rows of four framed texts) built, paginated on A4 and every page
// rendered to a raster bitmap at 96 dpi, against the floor of the same texts
// and cell frames drawn by plain canvas calls in one loop over the same
// pages. The program prints the time per page and the ratio (goal: at most 2.0);
// each is repeated and the fastest repetition counts.
#include <cstdio>

#include "bench/BestTime.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"

namespace {

constexpr int kRows = 25000, kCols = 4, kColWidth = 170, kRowHeight = 20;

class TBenchLink : public TBaseqzReportLink {
 public:
  TBenchLink() : TBaseqzReportLink(nullptr) {}
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->Cells()->SetBounds(0, 0, kCols * kColWidth, kRows * kRowHeight);
    for (int r = 0; r < kRows; ++r) {
      auto* row = TqzReportItem::Create<TqzReportCell>(Cells->Cells());
      row->SetBounds(0, r * kRowHeight, kCols * kColWidth, kRowHeight);
      row->SetCellSides(0);
      for (int c = 0; c < kCols; ++c) {
        auto* text = TqzReportItem::Create<TqzReportCellString>(row);
        text->SetText(Text(r, c));
        text->SetBounds(c * kColWidth, 0, kColWidth, kRowHeight);
        text->SetFontIndex(0);
      }
    }
  }
  static String Text(int r, int c) { return "Tabelle " + IntToStr(r + 1) + "." + IntToStr(c + 1); }
};

constexpr int kPageWidth = 794, kPageHeight = 1123;  // A4 at 96 dpi

double Ours(int& pages) {
  TBitmap page(kPageWidth, kPageHeight);
  TBenchLink link;
  link.Rebuild();
  pages = link.GetPageCount();
  for (int i = 0; i < pages; ++i) link.GetRenderer()->RenderPage(page.Canvas(), TRect(0, 0, kPageWidth, kPageHeight), i);
  return 0;
}

// The same pages by hand: white sheet, each row's four frames and texts at
// the positions the engine's pages give them.
void Floor(int pages) {
  TBitmap page(kPageWidth, kPageHeight);
  TCanvas* c = page.Canvas();
  TFont font;
  font.SetName("Times New Roman");
  font.SetHeight(-11);
  c->Font()->Assign(&font);
  const int left = 48, top = 48, rowsPerPage = 1020 / kRowHeight;
  for (int p = 0; p < pages; ++p) {
    c->Brush()->SetColor(TColor(0xFFFFFF));
    c->FillRect(TRect(0, 0, kPageWidth, kPageHeight));
    SetBkMode(c->Handle(), TRANSPARENT);
    for (int k = 0; k < rowsPerPage; ++k) {
      const int r = p * rowsPerPage + k;
      if (r >= kRows) break;
      for (int col = 0; col < kCols; ++col) {
        const TRect cell(left + col * kColWidth, top + k * kRowHeight, left + (col + 1) * kColWidth,
                         top + (k + 1) * kRowHeight);
        c->Brush()->SetColor(TColor(0));
        c->FrameRect(cell);
        TRect t(cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1);
        DrawText(c->Handle(), TBenchLink::Text(r, col), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  int pages = 0;
  const double ours = BestMicroseconds([&] { Ours(pages); }, 3) / 1e6;
  const double floor = BestMicroseconds([&] { Floor(pages); }, 3) / 1e6;
  std::printf("100,000 cells on %d A4 pages: built, paginated and rendered %.3f s (%.2f ms per page); "
              "plain canvas calls %.3f s (%.2f ms per page); ratio %.2f (goal: at most 2.0)\n",
              pages, ours, 1000 * ours / pages, floor, 1000 * floor / pages, ours / floor);
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
