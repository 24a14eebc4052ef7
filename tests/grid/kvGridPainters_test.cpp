// Cell and view painters on the recording device context: the order of a
// cell's paint, a cell outside the clip untouched, custom drawing that keeps
// the borders, no focus rectangle on a canvas the cell does not paint on, an
// empty text; the view's background filled only where no part was painted;
// the focus frame of a focused and of an unfocused grid.
#include <gtest/gtest.h>

#include <memory>

#include "grid/kvGridCustomView.h"
#include "platform/gui/Gdi.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

class TPaintedCell : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TPaintedCell, TkvCustomGridViewCellViewInfo)
 public:
  using TkvCustomGridViewCellViewInfo::TkvCustomGridViewCellViewInfo;
  String text = "Text";
  TkvCanvas* canvas = nullptr;
  bool customDraw = false;
  bool customDrawDone = false;
  bool focusRect = true;
  TFont font;

  TClass GetHitTestClass() override { return TkvGridViewNoneHitTest::StaticClass(); }
  void GetText(String& AText) override { AText = text; }
  TkvBorders GetBorders() override { return {bLeft, bBottom}; }
  int GetBorderWidth(TkvBorder) override { return 1; }
  TColor GetBorderColor(TkvBorder ABorder) override { return ABorder == bLeft ? clRed : clBlue; }
  bool ShowsFocusRect() override { return focusRect; }
  TkvCanvas* GetCanvas() override { return canvas; }
  bool HasCustomDraw() override { return customDraw; }
  bool DoCustomDraw(TkvCanvas* ACanvas) override {
    ACanvas->SetBrushColor(clYellow);
    return customDrawDone;
  }
  void GetViewParams(TkvViewParams& AParams) override {
    AParams.Color = clWhite;
    AParams.TextColor = clBlack;
    AParams.Font = &font;
  }
};
IMPLEMENT_CLASS(TPaintedCell)

struct TRecorded {
  String op;
  TRect rect;
  TColor color;
  bool operator==(const TRecorded&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TRecorded& A) {
  return AOut << A.op << " (" << A.rect.Left << ", " << A.rect.Top << ", " << A.rect.Right << ", " << A.rect.Bottom
              << ") " << std::hex << A.color << std::dec;
}

// A recording canvas and a view to paint for.
struct PaintSetup {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestView* view = NewView(grid.get());
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  TFakeTextMetrics metrics;
  HDC dc = CreateRecordingDC(400, 300, &metrics);
  TCanvas platformCanvas;
  TkvCanvas canvas{&platformCanvas};

  PaintSetup() { platformCanvas.SetHandle(dc); }
  ~PaintSetup() {
    platformCanvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  std::unique_ptr<TPaintedCell> NewCell(const TRect& ABounds) {
    std::unique_ptr<TPaintedCell> cell(new TPaintedCell(view->ViewInfo()));
    cell->canvas = &canvas;
    cell->CalculateInRect(ABounds);
    return cell;
  }
  std::vector<TRecorded> Ops() const {
    std::vector<TRecorded> result;
    for (const TDCRecord& record : GetDCRecords(dc)) {
      const String& op = record.Op;
      if (op == "FillRect" || op == "FillRgn" || op == "DrawFocusRect" || op == "StretchBlt")
        result.push_back({op, record.Rect, static_cast<TColor>(record.Color)});
      else if (op == "DrawText" || op == "ExtTextOut")
        result.push_back({"Text " + record.Text, TRect(), static_cast<TColor>(record.Color)});
    }
    return result;
  }
};

TEST(GridCellPainter, ACellPaintsBackgroundTextBordersAndFocusInThisOrder) {
  PaintSetup s;
  auto cell = s.NewCell(TRect(10, 10, 110, 30));
  ClearDCRecords(s.dc);
  cell->Paint();
  const std::vector<TRecorded> expected{
      {"FillRect", TRect(11, 10, 110, 29), clWhite},
      {"Text Text", TRect(), clBlack},
      {"FillRect", TRect(10, 10, 11, 30), clRed},
      {"FillRect", TRect(11, 29, 110, 30), clBlue},
      {"DrawFocusRect", TRect(11, 11, 109, 29), 0},
      {"DrawFocusRect", TRect(12, 12, 108, 28), 0},
  };
  EXPECT_EQ(s.Ops(), expected);
}

TEST(GridCellPainter, WhatACellPaintsDependsOnTheClipItsEventAndItsCanvas) {
  struct Case {
    const char* what;
    std::function<void(PaintSetup&, TPaintedCell&)> prepare;
    std::vector<String> ops;
  };
  const Case cases[] = {
      {"outside the clip: nothing, not even its borders",
       [](PaintSetup& s, TPaintedCell&) { s.canvas.IntersectClipRect(TRect(200, 200, 300, 300)); }, {}},
      {"drawn by its event: borders and focus still",
       [](PaintSetup&, TPaintedCell& c) {
         c.customDraw = true;
         c.customDrawDone = true;
       },
       {"FillRect", "FillRect", "DrawFocusRect", "DrawFocusRect"}},
      {"its event's colour for this paint only",
       [](PaintSetup&, TPaintedCell& c) { c.customDraw = true; },
       {"FillRect", "Text Text", "FillRect", "FillRect", "DrawFocusRect", "DrawFocusRect"}},
      {"an empty text draws none", [](PaintSetup&, TPaintedCell& c) {
         c.text.clear();
         c.Recalculate();
       },
       {"FillRect", "FillRect", "FillRect", "DrawFocusRect", "DrawFocusRect"}},
      {"no focus rectangle asked", [](PaintSetup&, TPaintedCell& c) { c.focusRect = false; },
       {"FillRect", "Text Text", "FillRect", "FillRect"}},
  };
  for (const Case& c : cases) {
    PaintSetup s;
    auto cell = s.NewCell(TRect(10, 10, 110, 30));
    c.prepare(s, *cell);
    ClearDCRecords(s.dc);
    s.canvas.GetBrush()->SetStyle(bsSolid);
    cell->Paint();
    std::vector<String> ops;
    for (const TRecorded& op : s.Ops()) ops.push_back(op.op);
    EXPECT_EQ(ops, c.ops) << c.what;
    EXPECT_EQ(cell->Params().Color, clWhite) << c.what;
    EXPECT_EQ(s.canvas.GetBrush()->Style(), bsSolid) << c.what;
  }
}

TEST(GridCellPainter, ACellPaintedElsewhereShowsNoFocusRectangle) {
  PaintSetup s;
  auto cell = s.NewCell(TRect(0, 0, 50, 20));
  TFakeTextMetrics metrics;
  HDC imageDC = CreateRecordingDC(50, 20, &metrics);
  TCanvas imageCanvas;
  imageCanvas.SetHandle(imageDC);
  TkvCanvas image(&imageCanvas);
  cell->Paint(&image);
  int focusRects = 0;
  for (const TDCRecord& record : GetDCRecords(imageDC)) focusRects += record.Op == "DrawFocusRect";
  EXPECT_EQ(focusRects, 0);
  EXPECT_FALSE(GetDCRecords(imageDC).empty());
  imageCanvas.SetHandle(nullptr);
  DeleteDC(imageDC);
}

// Paints the top half of the view as its only part.
class THalfPainter : public TkvCustomGridPainter {
  DECLARE_CLASS(THalfPainter, TkvCustomGridPainter)
 public:
  using TkvCustomGridPainter::TkvCustomGridPainter;
  void PaintContent() override { ExcludeFromBackground(TRect(0, 0, 200, 40)); }
};
IMPLEMENT_CLASS(THalfPainter)

TEST(GridViewPainter, TheBackgroundFillsOnlyWhatNoPartPainted) {
  PaintSetup s;
  s.view->GetSite()->SetBounds(0, 0, 200, 100);
  s.view->ViewInfo()->Calculate(TRect(0, 0, 200, 100));
  THalfPainter painter(s.view);
  ClearDCRecords(s.dc);
  painter.PaintView(&s.canvas);
  const std::vector<TRecorded> ops = s.Ops();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].op, "FillRgn");
  EXPECT_EQ(ops[0].rect, TRect(0, 40, 200, 100));
  EXPECT_EQ(TColorRef(ops[0].color), ColorToRGB(s.view->ViewInfo()->GetBackgroundColor()));
  EXPECT_EQ(painter.BackgroundRegion(), nullptr);
}

TEST(GridViewPainter, AnUnfocusedGridFramesTheFocusInvertedOrNotAtAll) {
  PaintSetup s;
  ASSERT_FALSE(s.grid->IsFocused());
  TkvCustomGridPainter* painter = s.view->Painter();
  painter->PaintView(&s.canvas);
  ClearDCRecords(s.dc);
  // Outside a paint the painter draws on the canvas it is given here.
  struct TFramePainter : TkvCustomGridPainter {
    using TkvCustomGridPainter::TkvCustomGridPainter;
    bool hide = false;
    void PaintContent() override { DrawFocusRectAt(TRect(10, 10, 60, 30), hide); }
  };
  for (bool hide : {false, true}) {
    TFramePainter frame(s.view);
    frame.hide = hide;
    ClearDCRecords(s.dc);
    frame.PaintView(&s.canvas);
    std::vector<TRect> inverted;
    for (const TRecorded& op : s.Ops())
      if (op.op == "StretchBlt") inverted.push_back(op.rect);
    const std::vector<TRect> expected =
        hide ? std::vector<TRect>{}
             : std::vector<TRect>{TRect(10, 10, 60, 11), TRect(10, 29, 60, 30), TRect(10, 11, 11, 29),
                                  TRect(59, 11, 60, 29)};
    EXPECT_EQ(inverted, expected) << hide;
  }
}

}  // namespace
