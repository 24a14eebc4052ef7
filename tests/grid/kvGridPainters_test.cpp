// Cell and view painters on the recording device context: the order of a
// cell's paint, a cell outside the clip untouched, custom drawing that keeps
// the borders, no focus rectangle on a canvas the cell does not paint on, an
// empty text; the view's background filled only where no part was painted;
// the focus frame of a focused and of an unfocused grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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
  TBitmap* bitmap = nullptr;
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
    AParams.Bitmap = bitmap;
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

// A picture of one colour to paint on and read named pixels of.
struct TPicture {
  TBitmap bitmap;
  std::unique_ptr<TkvCanvas> canvas;
  explicit TPicture(int AWidth = 200, int AHeight = 100, TColor AColor = clWhite) {
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(AWidth, AHeight);
    bitmap.Canvas()->Brush()->SetColor(AColor);
    bitmap.Canvas()->FillRect(TRect(0, 0, AWidth, AHeight));
    canvas = std::make_unique<TkvCanvas>(bitmap.Canvas());
  }
  TColorRef At(int X, int Y) { return ColorToRGB(bitmap.Canvas()->Pixels(X, Y)); }
};

TEST(GridViewPainter, TheUnfocusedFrameInvertsEachPixelOfItsEdgeOnce) {
  PaintSetup s;
  struct TFramePainter : TkvCustomGridPainter {
    using TkvCustomGridPainter::TkvCustomGridPainter;
    void PaintContent() override {
      ExcludeFromBackground(TRect(0, 0, 200, 100));
      DrawFocusRectAt(TRect(10, 10, 60, 30), false);
    }
  };
  s.view->GetSite()->SetBounds(0, 0, 200, 100);
  s.view->ViewInfo()->Calculate(TRect(0, 0, 200, 100));
  TPicture picture;
  TFramePainter frame(s.view);
  frame.PaintView(picture.canvas.get());
  const TColorRef background = ColorToRGB(clWhite), inverted = ColorToRGB(clBlack);
  const struct {
    TPoint p;
    TColorRef color;
  } pixels[] = {
      {{10, 10}, inverted}, {{59, 10}, inverted}, {{10, 29}, inverted}, {{59, 29}, inverted},  // the corners once
      {{35, 10}, inverted}, {{35, 29}, inverted}, {{10, 20}, inverted}, {{59, 20}, inverted},  // the edges
      {{11, 11}, background}, {{35, 20}, background},                                         // inside
      {{9, 10}, background},  {{60, 29}, background},  {{35, 30}, background},                // outside
  };
  for (const auto& p : pixels) EXPECT_EQ(picture.At(p.p.X, p.p.Y), p.color) << p.p.X << "," << p.p.Y;
}

TEST(GridViewPainter, ABackgroundBitmapFillsOnlyWhatNoPartPainted) {
  PaintSetup s;
  TPicture red(4, 4, clRed);
  s.view->BackgroundBitmaps()->SetBackground(&red.bitmap);
  s.view->GetSite()->SetBounds(0, 0, 200, 100);
  s.view->ViewInfo()->Calculate(TRect(0, 0, 200, 100));
  ASSERT_NE(s.view->ViewInfo()->GetBackgroundBitmap(), nullptr);
  TPicture picture;
  THalfPainter painter(s.view);
  painter.PaintView(picture.canvas.get());
  EXPECT_EQ(picture.At(5, 5), ColorToRGB(clWhite)) << "the painted part is left alone";
  EXPECT_EQ(picture.At(199, 39), ColorToRGB(clWhite));
  EXPECT_EQ(picture.At(5, 40), ColorToRGB(clRed));
  EXPECT_EQ(picture.At(199, 99), ColorToRGB(clRed));
  // The canvas's clip is as it was.
  picture.canvas->FillColor(TRect(0, 0, 200, 100), clBlue);
  EXPECT_EQ(picture.At(5, 5), ColorToRGB(clBlue));
}

TEST(GridDesignSelector, ADesignedViewShowsItsSelectorTriangleInTheCornerAndPaintsNothingOverIt) {
  PaintSetup s;
  EXPECT_EQ(s.view->ViewInfo()->DesignSelector(), nullptr) << "none at run time";
  TTestDesigner selection;
  TDesigning::Start(s.grid.get());
  s.view->ViewInfo()->RecreateViewInfos();
  TkvGridDesignSelectorViewInfo* selector = s.view->ViewInfo()->DesignSelector();
  ASSERT_NE(selector, nullptr);
  s.view->GetSite()->SetBounds(0, 0, 200, 100);
  s.view->ViewInfo()->Calculate(TRect(0, 0, 200, 100));
  EXPECT_EQ(selector->Bounds(), TRect(0, 0, 20, 20));

  // Only the triangle answers the hit test, with the hand cursor.
  TkvCustomGridHitTest* hitTest = s.view->ViewInfo()->GetHitTest(TPoint(2, 2));
  ASSERT_EQ(hitTest->GetHitTestCode(), kvghtDesignSelector);
  EXPECT_EQ(hitTest->HitViewInfo(), selector);
  EXPECT_EQ(s.view->Controller()->GetCursor(2, 2), crkvHandPoint);
  EXPECT_EQ(s.view->ViewInfo()->GetHitTest(TPoint(15, 15))->GetHitTestCode(), kvghtNone);

  // Its colours by selection and hot state.
  const struct {
    bool selected, hot;
    TColor color, textColor;
  } looks[] = {
      {false, false, TColor(0x8DD5FF), TColor(0x3695F2)},
      {false, true, TColor(0x68B7F9), TColor(0x3695F2)},
      {true, false, TColor(0xE4C19D), TColor(0xAF8C68)},
      {true, true, TColor(0xD69E67), TColor(0x808080)},
  };
  for (const auto& look : looks) {
    selection.selection.clear();
    if (look.selected) selection.selection.push_back(s.view);
    selector->SetState(look.hot ? gcsHot : gcsNormal);
    selector->Recalculate();
    EXPECT_EQ(selector->Params().Color, look.color) << look.selected << look.hot;
    EXPECT_EQ(selector->Params().TextColor, look.textColor) << look.selected << look.hot;
  }
  selection.selection.clear();
  selector->SetState(gcsNormal);
  selector->Recalculate();

  // Painted with the view: fill, frame and arrow; the painter fills over it nowhere.
  TPicture picture;
  THalfPainter painter(s.view);
  painter.PaintView(picture.canvas.get());
  const TColorRef fill = ColorToRGB(TColor(0x8DD5FF)), ink = ColorToRGB(TColor(0x3695F2));
  const struct {
    TPoint p;
    TColorRef color;
  } pixels[] = {
      {{6, 4}, fill}, {{12, 3}, fill}, {{4, 6}, fill},   // inside the triangle
      {{0, 8}, ink},  {{8, 0}, ink},                     // its frame
      {{3, 3}, ink},  {{3, 11}, ink}, {{11, 3}, ink},    // the arrow: its left line and its first row
      {{5, 5}, ink},  {{9, 5}, ink},  {{10, 5}, fill},   // its second row, two pixels shorter
      {{4, 9}, ink},  {{6, 9}, fill},                    // its fourth
      {{15, 15}, ColorToRGB(clWhite)},                   // beside the triangle: the part painted there
  };
  for (const auto& p : pixels) EXPECT_EQ(picture.At(p.p.X, p.p.Y), p.color) << p.p.X << "," << p.p.Y;

  // A left press selects the view, Shift adds it to the selection.
  TkvGridLevel other(nullptr);
  selection.selection = {&other};
  selector->MouseDown(s.view->ViewInfo()->GetHitTest(TPoint(2, 2)), mbLeft, TShiftState());
  EXPECT_EQ(selection.selection, std::vector<TPersistent*>{s.view});
  selection.selection = {&other};
  selector->MouseDown(s.view->ViewInfo()->GetHitTest(TPoint(2, 2)), mbLeft, TShiftState({ssShift}));
  EXPECT_EQ(selection.selection, (std::vector<TPersistent*>{&other, s.view}));
  selector->MouseDown(s.view->ViewInfo()->GetHitTest(TPoint(2, 2)), mbRight, TShiftState());
  EXPECT_EQ(selection.selection.size(), 2u) << "another button selects nothing";
}

TEST(GridCellPainter, ABackgroundBitmapFillsTheCellInsteadOfItsColourInsideItsBorders) {
  PaintSetup s;
  TPicture green(4, 4, clLime);
  auto cell = s.NewCell(TRect(10, 10, 110, 30));
  cell->bitmap = &green.bitmap;
  cell->Recalculate();
  TPicture picture;
  cell->Paint(picture.canvas.get());
  EXPECT_EQ(picture.At(100, 20), ColorToRGB(clLime));
  EXPECT_EQ(picture.At(10, 20), ColorToRGB(clRed)) << "the left border";
  EXPECT_EQ(picture.At(100, 29), ColorToRGB(clBlue)) << "the bottom border";
  EXPECT_EQ(picture.At(100, 31), ColorToRGB(clWhite)) << "outside the cell";
}

}  // namespace
