// The printing engine's page pipeline, against floors outside the engine:
// - 100,000 rows of four framed texts (about 1,960 A4 pages) built,
//   paginated, every page rendered to a raster bitmap at 96 dpi and the
//   report freed, against the same texts and cell frames drawn by plain
//   canvas calls in one loop over the same pages (goal: at most 2.0);
// - a page rendered in a report of 2,000 pages against one in a report of 100
//   (goal: at most 1.2): a page costs what its own rows cost;
// - a report file whose one cell holds 320,000 items read and freed, against
//   four times one of 80,000 (goal: at most 1.3).
// Each figure is the fastest of its repetitions.
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BestTime.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"

namespace {

constexpr int kCols = 4, kColWidth = 170, kRowHeight = 20, kRowsPerPage = 1020 / kRowHeight;

// Rows rows of four framed texts.
class TBenchLink : public TBaseqzReportLink {
 public:
  explicit TBenchLink(int ARows) : TBaseqzReportLink(nullptr), fRows(ARows) {}
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->Cells()->SetBounds(0, 0, kCols * kColWidth, fRows * kRowHeight);
    for (int r = 0; r < fRows; ++r) {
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

 private:
  int fRows;
};

// One row cell holding Items texts, all in the same place.
class TOneCellLink : public TBaseqzReportLink {
 public:
  explicit TOneCellLink(int AItems) : TBaseqzReportLink(nullptr), fItems(AItems) {}
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->Cells()->SetBounds(0, 0, 400, kRowHeight);
    auto* row = TqzReportItem::Create<TqzReportCell>(Cells->Cells());
    row->SetBounds(0, 0, 400, kRowHeight);
    for (int i = 0; i < fItems; ++i) {
      auto* text = TqzReportItem::Create<TqzReportCellString>(row);
      text->SetText("x");
      text->SetBounds(0, 0, 40, kRowHeight);
    }
  }

 private:
  int fItems;
};

constexpr int kPageWidth = 794, kPageHeight = 1123;  // A4 at 96 dpi
constexpr int kRows = 100000;

void Ours(int& pages) {
  TBitmap page(kPageWidth, kPageHeight);
  TBenchLink link(kRows);
  link.Rebuild();
  pages = link.GetPageCount();
  for (int i = 0; i < pages; ++i) link.GetRenderer()->RenderPage(page.Canvas(), TRect(0, 0, kPageWidth, kPageHeight), i);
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
  const int left = 48, top = 48;
  for (int p = 0; p < pages; ++p) {
    c->Brush()->SetColor(TColor(0xFFFFFF));
    c->FillRect(TRect(0, 0, kPageWidth, kPageHeight));
    SetBkMode(c->Handle(), TRANSPARENT);
    for (int k = 0; k < kRowsPerPage; ++k) {
      const int r = p * kRowsPerPage + k;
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

// The time of one page rendered in a report of Pages pages, over pages spread through it.
double PageIn(int Pages) {
  TBenchLink link(Pages * kRowsPerPage);
  link.Rebuild();
  TBitmap page(kPageWidth, kPageHeight);
  constexpr int kSamples = 100;
  const int count = link.GetPageCount();
  return BestMicroseconds(
             [&] {
               for (int i = 0; i < kSamples; ++i)
                 link.GetRenderer()->RenderPage(page.Canvas(), TRect(0, 0, kPageWidth, kPageHeight),
                                                int(long(i) * count / kSamples));
             },
             5) /
         kSamples;
}

// The time of reading a report file whose one cell holds Items texts, and of freeing it.
double ReadAndFree(int Items, const String& Path) {
  {
    TOneCellLink writer(Items);
    writer.Rebuild();
    writer.SaveDataToFile(Path);
  }
  return BestMicroseconds(
      [&] {
        TOneCellLink reader(0);
        reader.LoadDataFromFile(Path);
      },
      3);
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  int pages = 0;
  const double ours = BestMicroseconds([&] { Ours(pages); }, 2) / 1e6;
  const double floor = BestMicroseconds([&] { Floor(pages); }, 2) / 1e6;
  std::printf("100,000 rows of four cells on %d A4 pages: built, paginated, rendered and freed %.3f s (%.2f ms per "
              "page); plain canvas calls %.3f s (%.2f ms per page); ratio %.2f (goal: at most 2.0)\n",
              pages, ours, 1000 * ours / pages, floor, 1000 * floor / pages, ours / floor);
  const double small = PageIn(100), large = PageIn(2000);
  std::printf("a page rendered in a 2,000-page report: %.3f ms, in a 100-page report: %.3f ms; ratio %.2f (goal: at "
              "most 1.2)\n",
              large / 1000, small / 1000, large / small);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("report_pages_" + std::to_string(GetCurrentProcessId()) + ".rps"))
                               .string();
  const double read80 = ReadAndFree(80000, path.c_str()), read320 = ReadAndFree(320000, path.c_str());
  std::filesystem::remove(path);
  std::printf("a report file with 320,000 items in one cell read and freed: %.3f s, 80,000 items: %.3f s; ratio "
              "%.2f (goal: at most 1.3)\n",
              read320 / 1e6, read80 / 1e6, read320 / (4 * read80));
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
