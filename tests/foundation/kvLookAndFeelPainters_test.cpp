// The painter interface and the standard painter: metrics and default colours
// as tables, every element drawn at named pixels on the raster device (or as
// calls on the recording DC), and the painter resources: generated radio
// glyphs, the check glyph size, the indicator images and the track patterns.
#include "foundation/kvLookAndFeelPainters.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/SysServices.h"

namespace {

TkvLookAndFeelPainterClass Base() { return TkvCustomLookAndFeelPainter::Painter(); }
TkvLookAndFeelPainterClass Standard() { return TkvStandardLookAndFeelPainter::Painter(); }

COLORREF C(TColor c) { return ColorToRGB(c); }

// A raster surface with its kv canvas.
struct TSurface {
  TSurface(int w, int h, TColor color = clLime) : bitmap(w, h), canvas(bitmap.Canvas()) {
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(TRect(0, 0, w, h));
  }
  COLORREF operator()(int x, int y) {
    const Cardinal p = bitmap.ScanLine(y)[x];
    return RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
  }
  TBitmap bitmap;
  TkvCanvas canvas;
};

struct TRecording {
  TRecording() {
    TFakeTextMetrics metrics;
    dc = CreateRecordingDC(200, 100, &metrics);
    canvas.SetHandle(dc);
  }
  ~TRecording() {
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  std::vector<TDCRecord> Ops(const char* name) const {
    std::vector<TDCRecord> r;
    for (const auto& op : GetDCRecords(dc))
      if (op.Op == name) r.push_back(op);
    return r;
  }
  HDC dc;
  TCanvas canvas;
  TkvCanvas kv{&canvas};
};

TEST(kvPainters, MetricsOfTheBaseAndTheStandardPainter) {
  struct TMetric {
    const char* Name;
    int (*Value)(TkvLookAndFeelPainterClass);
    int BaseValue, StandardValue;
  };
  const TMetric metrics[] = {
      {"StyleOrdinal", [](auto p) { return p->StyleOrdinal(); }, 1, 1},
      {"BorderWidth", [](auto p) { return p->BorderWidth(); }, 0, 2},
      {"ButtonBorderWidth(default)", [](auto p) { return p->ButtonBorderWidth(kvbsDefault); }, 0, 3},
      {"ButtonBorderWidth(normal)", [](auto p) { return p->ButtonBorderWidth(kvbsNormal); }, 0, 2},
      {"ButtonTextOffset", [](auto p) { return p->ButtonTextOffset(); }, 0, 1},
      {"ButtonTextShift", [](auto p) { return p->ButtonTextShift(); }, 0, 1},
      {"ExpandButtonSize", [](auto p) { return p->ExpandButtonSize(); }, 0, 12},
      {"GroupExpandButtonSize", [](auto p) { return p->GroupExpandButtonSize(); }, 15, 15},
      {"SmallExpandButtonSize", [](auto p) { return p->SmallExpandButtonSize(); }, 9, 9},
      {"CheckBorderWidth", [](auto p) { return p->CheckBorderWidth(); }, 2, 2},
      {"HeaderBorderWidth", [](auto p) { return p->HeaderBorderWidth(); }, 0, 1},
      {"HeaderWidthFor(40)", [](auto p) { return p->HeaderWidthFor(40); }, 44, 46},
      {"SectionBorderWidth(pressed)", [](auto p) { return p->SectionBorderWidth(kvbsPressed); }, 1, 1},
      {"SectionBorderWidth(normal)", [](auto p) { return p->SectionBorderWidth(kvbsNormal); }, 1, 2},
      {"SortingMarkSize.cx", [](auto p) { return int(p->SortingMarkSize().cx); }, 0, 8},
      {"SortingMarkSize.cy", [](auto p) { return int(p->SortingMarkSize().cy); }, 0, 7},
      {"SortingMarkAreaSize.cx", [](auto p) { return int(p->SortingMarkAreaSize().cx); }, 16, 16},
      {"SortingMarkAreaSize.cy", [](auto p) { return int(p->SortingMarkAreaSize().cy); }, 0, 7},
      {"FooterBorderWidth", [](auto p) { return p->FooterBorderWidth(); }, 0, 1},
      {"FooterCellBorderWidth", [](auto p) { return p->FooterCellBorderWidth(); }, 0, 1},
      {"FooterCellOffset", [](auto p) { return p->FooterCellOffset(); }, 0, 1},
      {"FooterLineWidth", [](auto p) { return p->FooterLineWidth(); }, 1, 1},
      {"TabBorderWidth", [](auto p) { return p->TabBorderWidth(false); }, 0, 1},
      {"TabsRootBorderWidth", [](auto p) { return p->TabsRootBorderWidth(true); }, 0, 0},
      {"NavigatorBorderWidth", [](auto p) { return p->NavigatorBorderWidth(); }, 1, 1},
      {"NavigatorButtonSpacing", [](auto p) { return p->NavigatorButtonSpacing(); }, 0, 0},
      {"FilterActivateButtonSize", [](auto p) { return int(p->FilterActivateButtonSize().cx * 100 + p->FilterActivateButtonSize().cy); }, 1313, 1313},
      {"FilterCloseButtonSize", [](auto p) { return int(p->FilterCloseButtonSize().cx * 100 + p->FilterCloseButtonSize().cy); }, 1614, 1614},
      {"FilterDropDownButtonSize", [](auto p) { return int(p->FilterDropDownButtonSize().cx * 100 + p->FilterDropDownButtonSize().cy); }, 1500, 1500},
      {"SizeGripSize.cx", [](auto p) { return int(p->SizeGripSize().cx); }, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CXVSCROLL)},
      {"ExpandButtonDrawnFirst", [](auto p) { return int(p->ExpandButtonDrawnFirst()); }, 1, 1},
      {"ButtonHotTracks", [](auto p) { return int(p->ButtonHotTracks()); }, 0, 0},
      {"HeaderClassicLook", [](auto p) { return int(p->HeaderClassicLook()); }, 1, 1},
      {"IndicatorImagesShown", [](auto p) { return int(p->IndicatorImagesShown()); }, 1, 1},
      {"FooterClassicLook", [](auto p) { return int(p->FooterClassicLook()); }, 1, 1},
      {"ProgressBarTextColor", [](auto p) { return int(p->ProgressBarTextColor()); }, clDefault, clDefault},
      {"FooterLineColor", [](auto p) { return int(p->FooterLineColor()); }, clBtnShadow, clBtnShadow},
  };
  for (const auto& m : metrics) {
    EXPECT_EQ(m.Value(Base()), m.BaseValue) << m.Name;
    EXPECT_EQ(m.Value(Standard()), m.StandardValue) << m.Name;
  }
  EXPECT_EQ(Standard()->CellContentRect(TRect(0, 0, 20, 10)), TRect(1, 1, 19, 9));
  EXPECT_EQ(Standard()->CellTextRect(TRect(0, 0, 20, 10)), TRect(3, 3, 17, 7));
  EXPECT_EQ(Standard()->HeaderTextRect(TRect(0, 0, 20, 10), TkvBorders{bLeft, bBottom}), TRect(1, 0, 20, 9));
  EXPECT_EQ(Standard()->HeaderContentRect(TRect(5, 5, 20, 10), TkvHeaderNeighbours{}, kvAllBorders),
            TRect(5, 5, 20, 10)) << "every side is a header side";
  EXPECT_EQ(Base()->ButtonFocusRect(nullptr, TRect(0, 0, 8, 20)), TRect(0, 0, 8, 20)) << "too small: itself";
  EXPECT_EQ(Base()->ButtonFocusRect(nullptr, TRect(0, 0, 20, 20)), TRect(4, 4, 16, 16));
  EXPECT_EQ(Standard()->ButtonGroupBorderWidths(3, 1), TRect(2, 2, 2, 2));
  EXPECT_EQ(Base()->ButtonGlyphColor(kvbsDisabled, clRed), clBtnShadow);
  EXPECT_EQ(Base()->ButtonGlyphColor(kvbsHot, clDefault), clBtnText);
  EXPECT_EQ(Base()->ButtonGlyphColor(kvbsHot, clRed), clRed);
  EXPECT_EQ(Base()->CheckBoxColor(kvbsPressed), clBtnFace);
  EXPECT_EQ(Base()->CheckBoxColor(kvbsHot), clWindow);
  EXPECT_TRUE(Base()->HitsGroupExpandButton(TRect(0, 0, 5, 5), TPoint(4, 4)));
  EXPECT_FALSE(Base()->HitsGroupExpandButton(TRect(0, 0, 5, 5), TPoint(5, 4)));
  TRecording rec;
  EXPECT_EQ(Standard()->SectionWidthFor(&rec.kv, 1, "abc", nullptr), 24 + 4 + 1);
  EXPECT_EQ(Standard()->SectionWidthFor(&rec.kv, 4, "abc", nullptr), 24 + 4 - 1);
}

TEST(kvPainters, DefaultColours) {
  const TColor base[] = {clWindow,        clWindowText, clBtnShadow, clBtnHighlight, clBtnText,  clBtnFace,
                         clBtnText,       clBtnShadow,  clBtnFace,   clBtnText,      clBtnShadow, clBtnFace,
                         clBtnFace,       clBtnText,    clBtnShadow, clBtnFace,      0xFF0000,   clBtnFace,
                         clBtnText,       0xFF0000,     clBtnShadow, clBtnFace,      clHighlight, clHighlightText,
                         clWindow,        clWindowText, 0x0000FF,    clBtnFace,      0xD5FFFF,   clWindowText,
                         clHighlight,     clHighlightText, clBtnFace, clBtnFace,     clBtnText,  clBtnFace,
                         clWhite,         clBlack,      clBtnFace,   clBtnText,      clWhite,    clBlack,
                         clBlack,         clBlack,      0xCFCFCF,    clWhite,        clBtnShadow, 0xF0CAA6,
                         0x800000,        clBtnShadow,  clBtnShadow};
  static_assert(std::size(base) == 51);
  for (int op = 5; op <= 55; ++op) {
    EXPECT_EQ(Base()->DefaultColor(op), base[op - 5]) << "operation " << op;
    EXPECT_EQ(Standard()->DefaultColor(op), op == 33 ? clWindow : base[op - 5]) << "operation " << op;
  }
  EXPECT_EQ(Base()->DefaultColor(4), clDefault);
  const struct {
    int Style;
    TkvLookAndFeelKind Kind;
  } kinds[] = {{0, lfFlat}, {1, lfStandard}, {2, lfUltraFlat}, {3, lfStandard}, {4, lfOffice11}, {9, lfStandard}};
  for (const auto& k : kinds) EXPECT_EQ(StyleToKind(k.Style), k.Kind) << k.Style;
}

TEST(kvPainters, ArrowsAndTheDropDownGlyph) {
  const struct {
    TRect R;
    TkvArrowHeading Dir;
    bool Square;
    std::array<TPoint, 3> Points;
  } cases[] = {
      {TRect(0, 0, 9, 9), ahUp, false, {TPoint(4, 3), TPoint(2, 5), TPoint(6, 5)}},
      {TRect(0, 0, 9, 9), ahDown, false, {TPoint(2, 3), TPoint(6, 3), TPoint(4, 5)}},
      {TRect(0, 0, 9, 9), ahLeft, false, {TPoint(3, 4), TPoint(5, 2), TPoint(5, 6)}},
      {TRect(0, 0, 9, 9), ahRight, false, {TPoint(5, 4), TPoint(3, 2), TPoint(3, 6)}},
      {TRect(0, 0, 17, 9), ahUp, true, {TPoint(8, 3), TPoint(6, 5), TPoint(10, 5)}},  // squared to (4, 0, 13, 9)
  };
  for (const auto& c : cases) EXPECT_EQ(ArrowPoints(c.R, c.Dir, c.Square), c.Points) << c.Dir << c.Square;

  TSurface s(12, 12);
  Base()->PaintArrowGlyph(&s.canvas, TRect(0, 0, 12, 12), clRed);
  // w = 7, h = 4: (2, 4) .. (8, 4) and the tip at (5, 7)
  EXPECT_EQ(s(2, 4), RGB(255, 0, 0));
  EXPECT_EQ(s(8, 4), RGB(255, 0, 0));
  EXPECT_EQ(s(5, 7), RGB(255, 0, 0));
  EXPECT_EQ(s(5, 8), RGB(0, 255, 0));
  EXPECT_EQ(s(1, 4), RGB(0, 255, 0));
}

TEST(kvPainters, TheStandardPushButton) {
  const struct {
    TkvButtonState State;
    COLORREF At00, At11, At22, LastLast, Face;
  } cases[] = {
      {kvbsNormal, C(clBtnHighlight), C(cl3DLight), C(clBtnFace), C(cl3DDkShadow), C(clBtnFace)},
      {kvbsDefault, RGB(0, 0, 0), C(clBtnHighlight), C(cl3DLight), RGB(0, 0, 0), C(clBtnFace)},
      {kvbsPressed, RGB(0, 0, 0), C(clBtnShadow), C(clBtnFace), RGB(0, 0, 0), C(clBtnFace)},
  };
  for (const auto& c : cases) {
    TSurface s(20, 20);
    Standard()->PaintButton(&s.canvas, TRect(0, 0, 20, 20), "", c.State, true, clDefault, clDefault);
    EXPECT_EQ(s(0, 0), c.At00) << c.State;
    EXPECT_EQ(s(1, 1), c.At11) << c.State;
    EXPECT_EQ(s(2, 2), c.At22) << c.State;
    EXPECT_EQ(s(19, 19), c.LastLast) << c.State;
    EXPECT_EQ(s(10, 10), c.Face) << c.State;
    EXPECT_EQ(s.canvas.GetBrush()->Style(), bsSolid);
  }
  TSurface face(10, 10);
  Base()->PaintButton(&face.canvas, TRect(0, 0, 10, 10), "", kvbsNormal, false, clYellow, clDefault);
  EXPECT_EQ(face(0, 0), RGB(255, 255, 0)) << "no border: the face colour everywhere";

  TRecording rec;
  Standard()->PaintButton(&rec.kv, TRect(0, 0, 40, 16), "&Ok", kvbsNormal, true, clDefault, clDefault);
  auto texts = rec.Ops("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Rect.Top, 1) << "a text rectangle under 18 pixels gains one at the top";
  EXPECT_EQ(texts[0].Rect.Bottom, 14);
  EXPECT_EQ(texts[0].Color, C(clBtnText)) << "clDefault text: the glyph colour";
  EXPECT_EQ(texts[0].Flags & DT_NOPREFIX, 0u) << "the prefix is shown";
  ClearDCRecords(rec.dc);
  Standard()->PaintButton(&rec.kv, TRect(0, 0, 40, 16), "&Ok", kvbsDisabled, true, clDefault, clDefault);
  texts = rec.Ops("DrawText");
  ASSERT_EQ(texts.size(), 2u) << "a disabled caption is drawn disabled";
  EXPECT_EQ(texts[1].Color, C(clBtnShadow));
  ClearDCRecords(rec.dc);
  Standard()->PaintButton(&rec.kv, TRect(0, 0, 40, 16), "&Ok", kvbsPressed, true, clDefault, clDefault);
  EXPECT_EQ(rec.Ops("DrawText")[0].Rect.Left, 3) << "pressed: shifted right and down";
}

TEST(kvPainters, CheckMarksAndBoxes) {
  const struct {
    bool Checked;
    TBrushStyle Brush;
    COLORREF Vertex, Background;
  } cases[] = {{true, bsSolid, RGB(0, 0, 0), C(clWindow)},
               {true, bsClear, RGB(0, 0, 0), RGB(0, 255, 0)},
               {false, bsSolid, C(clWindow), C(clWindow)},
               {false, bsClear, RGB(0, 255, 0), RGB(0, 255, 0)}};
  for (const auto& c : cases) {
    TSurface s(13, 13);
    s.canvas.GetBrush()->SetStyle(c.Brush);
    Base()->PaintCheckMark(&s.canvas, TRect(0, 0, 13, 13), kvbsNormal, c.Checked, clBlack);
    // W = 11, H = 9: the strokes meet at (5, 9), (5, 10), (5, 11); (3, 7) lies on the first arm.
    EXPECT_EQ(s(5, 9), c.Vertex) << c.Checked << int(c.Brush);
    EXPECT_EQ(s(5, 11), c.Vertex);
    EXPECT_EQ(s(3, 7), c.Vertex);
    EXPECT_EQ(s(10, 10), c.Background);
  }
  TSurface box(13, 13);
  Standard()->PaintCheckBox(&box.canvas, TRect(0, 0, 13, 13), kvbsDisabled, true);
  EXPECT_EQ(box(0, 0), C(cl3DDkShadow));
  EXPECT_EQ(box(12, 12), C(cl3DLight));
  EXPECT_EQ(box(1, 1), C(clBtnShadow));
  EXPECT_EQ(box(11, 11), C(clBtnHighlight));
  EXPECT_EQ(box(6, 8), C(clGrayText)) << "disabled: the mark in grey";
  EXPECT_EQ(box(9, 9), C(clBtnFace)) << "a disabled box is filled with the face";
}

TEST(kvPainters, ExpandButtonsAndMarks) {
  TSurface s(12, 12);
  Standard()->PaintExpandButton(&s.canvas, TRect(0, 0, 12, 12), false, clDefault);
  EXPECT_EQ(s(0, 0), C(clBtnHighlight));
  EXPECT_EQ(s(11, 11), C(cl3DDkShadow));
  EXPECT_EQ(s(10, 10), C(clBtnShadow));
  EXPECT_EQ(s(2, 2), C(clBtnFace));
  // the mark over (1, 1, 10, 10): half = 2, centre (5, 5)
  EXPECT_EQ(s(3, 5), C(clBtnText));
  EXPECT_EQ(s(7, 5), C(clBtnText));
  EXPECT_EQ(s(5, 3), C(clBtnText)) << "collapsed: a plus";
  EXPECT_EQ(s(8, 5), C(clBtnFace));
  s.canvas.SetBrushColor(clRed);
  s.canvas.FillRect(TRect(0, 0, 12, 12));
  EXPECT_EQ(s(2, 2), C(clBtnFace)) << "the button was excluded from the clip";

  TSurface minus(9, 9);
  Base()->PaintSmallExpandButton(&minus.canvas, TRect(0, 0, 9, 9), true, clNavy, clWhite);
  EXPECT_EQ(minus(0, 4), RGB(0, 0, 128));
  EXPECT_EQ(minus(4, 4), C(clBtnText));
  EXPECT_EQ(minus(4, 2), RGB(255, 255, 255)) << "expanded: no vertical bar";
  EXPECT_EQ(minus(1, 1), RGB(255, 255, 255));
}

TEST(kvPainters, HeadersSortMarksAndFooters) {
  TSurface h(20, 10);
  Standard()->PaintHeaderBorder(&h.canvas, TRect(0, 0, 20, 10), TkvHeaderNeighbours{}, kvAllBorders);
  EXPECT_EQ(h(0, 0), C(clBtnHighlight));
  EXPECT_EQ(h(0, 1), C(clBtnFace)) << "the left side's corner pixels";
  EXPECT_EQ(h(0, 8), C(clBtnFace));
  EXPECT_EQ(h(19, 0), C(clBtnHighlight)) << "the right top pixel";
  EXPECT_EQ(h(19, 1), C(clBtnFace));
  EXPECT_EQ(h(19, 5), C(clBtnShadow));
  EXPECT_EQ(h(5, 9), C(clBtnShadow));

  TRecording rec;
  Standard()->PaintHeader(&rec.kv, TRect(0, 0, 60, 20), TRect(2, 2, 58, 18), TkvHeaderNeighbours{}, kvAllBorders,
                          kvbsNormal, taCenter, vaCenter, false, true, "Name", nullptr, clRed, clBtnFace, nullptr,
                          false);
  const auto texts = rec.Ops("DrawText");
  ASSERT_EQ(texts.size(), 1u) << "an end ellipsis goes through DrawText";
  EXPECT_EQ(texts[0].Text, "Name");
  EXPECT_EQ(texts[0].Color, RGB(255, 0, 0));
  EXPECT_NE(texts[0].Flags & DT_END_ELLIPSIS, 0u);
  EXPECT_NE(texts[0].Flags & DT_CENTER, 0u);

  int calls = 0;
  TkvCustomDrawBackgroundEvent custom =
      TkvCustomDrawBackgroundEvent::Function([&](TkvCanvas*, const TRect&) { return ++calls > 0; }, &calls);
  TSurface cell(10, 10);
  Base()->PaintCellContent(&cell.canvas, TRect(0, 0, 10, 10), TRect(0, 0, 10, 10), kvbsNormal, taLeftJustify, vaTop,
                           false, false, "", nullptr, clBlack, clRed, custom, false);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cell(5, 5), RGB(0, 255, 0)) << "the handler painted the background";
  Base()->PaintCellContent(&cell.canvas, TRect(0, 0, 10, 10), TRect(0, 0, 10, 10), kvbsNormal, taLeftJustify, vaTop,
                           false, false, "", nullptr, clBlack, clRed, nullptr, false);
  EXPECT_EQ(cell(5, 5), RGB(255, 0, 0));

  TSurface sort(16, 12);
  Standard()->PaintSortingMark(&sort.canvas, TRect(0, 0, 16, 12), true);
  // 8 x 7 centred: apex at (7, 2), base row 8 from x = 4 to 11
  EXPECT_EQ(sort(7, 2), C(clBtnShadow)) << "the left edge, drawn last, covers the apex";
  EXPECT_EQ(sort(11, 8), C(clBtnHighlight)) << "ascending: the base in the first colour";
  EXPECT_EQ(sort(5, 8), C(clBtnHighlight));
  EXPECT_EQ(sort(5, 6), C(clBtnShadow)) << "the left edge in the second colour";
  EXPECT_EQ(sort(0, 0), RGB(0, 255, 0));

  TSurface footer(10, 10);
  Standard()->PaintFooterCellBorder(&footer.canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(footer(0, 5), C(clBtnShadow)) << "sunken";
  EXPECT_EQ(footer(9, 5), C(clBtnHighlight));
  Standard()->PaintFooterBorder(&footer.canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(footer(0, 5), C(clBtnHighlight)) << "raised";
  Base()->PaintFooterSeparator(&footer.canvas, TRect(2, 2, 8, 3));
  EXPECT_EQ(footer(4, 2), C(clBtnShadow));
}

TEST(kvPainters, FilterButtonsAndTheScrollBar) {
  for (bool active : {false, true}) {
    TSurface s(15, 15);
    Standard()->PaintFilterDropDownButton(&s.canvas, TRect(0, 0, 15, 15), kvbsNormal, active);
    // inner (1, 1, 14, 14): w = 7, h = 4, the arrow's first row at y = MulDiv(11, 1, 2) = 6 from x = 4
    EXPECT_EQ(s(7, 6), active ? RGB(0, 0, 255) : C(clBtnText)) << "a blue arrow only when active";
    EXPECT_EQ(s(0, 0), C(clBtnHighlight));
    EXPECT_EQ(s(2, 2), C(clBtnFace));
  }
  TSurface close(16, 14);
  Standard()->PaintFilterCloseButton(&close.canvas, TRect(0, 0, 16, 14), kvbsNormal);
  // inner (2, 2, 14, 12), cross of 7 from (4, 3)
  EXPECT_EQ(close(4, 3), C(clBtnText));
  EXPECT_EQ(close(5, 3), C(clBtnText)) << "two pixels wide";
  EXPECT_EQ(close(10, 3), C(clBtnText));
  EXPECT_EQ(close(7, 6), C(clBtnText)) << "the diagonals cross";
  EXPECT_EQ(close(4, 9), C(clBtnText));
  EXPECT_EQ(close(7, 3), C(clBtnFace));

  TSurface thumb(16, 16);
  Standard()->PaintScrollBarPart(&thumb.canvas, false, TRect(0, 0, 16, 16), sbaThumb, kvbsDisabled);
  EXPECT_EQ(thumb(8, 8), RGB(0, 255, 0)) << "a disabled bar has no thumb";
  Standard()->PaintScrollBarPart(&thumb.canvas, false, TRect(0, 0, 16, 16), sbaThumb, kvbsNormal);
  EXPECT_EQ(thumb(0, 0), C(clBtnFace));
  EXPECT_EQ(thumb(15, 15), C(cl3DDkShadow));
  EXPECT_EQ(thumb(1, 1), C(clBtnHighlight));
  EXPECT_EQ(thumb(8, 8), C(clBtnFace));

  TSurface hot(16, 16), normal(16, 16);
  Standard()->PaintScrollBarPart(&hot.canvas, true, TRect(0, 0, 16, 16), sbaLineDown, kvbsHot);
  Standard()->PaintScrollBarPart(&normal.canvas, true, TRect(0, 0, 16, 16), sbaLineDown, kvbsNormal);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(hot(x, y), normal(x, y)) << "hot looks like normal at " << x << "," << y;
  TSurface pressed(16, 16);
  Standard()->PaintScrollBarPart(&pressed.canvas, true, TRect(0, 0, 16, 16), sbaLineDown, kvbsPressed);
  EXPECT_EQ(pressed(0, 0), C(clBtnShadow));
  EXPECT_EQ(pressed(1, 1), C(clBtnFace));

  TSurface track(16, 16);
  Standard()->PaintScrollBarPart(&track.canvas, false, TRect(0, 0, 16, 16), sbaPageUp, kvbsNormal);
  EXPECT_EQ(track(0, 0), C(clBtnFace));
  EXPECT_EQ(track(1, 0), C(clBtnHighlight));
  EXPECT_EQ(track(9, 1), C(clBtnFace));
  Standard()->PaintScrollBarPart(&track.canvas, false, TRect(0, 0, 16, 16), sbaPageDown, kvbsPressed);
  EXPECT_EQ(track(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(track(1, 0), C(cl3DDkShadow));
  EXPECT_EQ(track.canvas.GetBrush()->Bitmap(), nullptr);
  TSurface empty(4, 4);
  Standard()->PaintScrollBarPart(&empty.canvas, false, TRect(2, 2, 2, 4), sbaPageUp, kvbsNormal);
  EXPECT_EQ(empty(2, 2), RGB(0, 255, 0));
}

TEST(kvPainters, IndicatorTabsBordersAndMonthHeaders) {
  TSurface none(20, 20);
  PaintIndicatorGlyph(&none.canvas, TRect(0, 0, 20, 20), kvigNone);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(none(x, y), RGB(0, 255, 0)) << "glyph 0 draws nothing";
  ASSERT_NE(IndicatorImages(), nullptr);
  EXPECT_EQ(IndicatorImages()->Count(), 6);
  TSurface filter(20, 20);
  PaintIndicatorGlyph(&filter.canvas, TRect(0, 0, 20, 20), kvigFilter);
  // the funnel's image (11 x 11) centred at (4, 4): its top row is black from x = 1 to 9
  EXPECT_EQ(filter(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(filter(4, 4), RGB(0, 255, 0)) << "white is transparent";

  TSurface border(10, 10);
  Standard()->PaintBorder(&border.canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(border(0, 0), C(clBtnShadow));
  EXPECT_EQ(border(9, 9), C(clBtnHighlight));
  EXPECT_EQ(border(1, 1), C(cl3DDkShadow));
  EXPECT_EQ(border(8, 8), C(cl3DLight));

  TSurface tab(10, 10);
  Standard()->PaintTabBorder(&tab.canvas, TRect(0, 0, 10, 1), bTop, TkvBorders{bTop}, false);
  EXPECT_EQ(tab(0, 0), RGB(0, 255, 0)) << "the top side is one pixel shorter on both ends";
  EXPECT_EQ(tab(1, 0), C(clBtnHighlight));
  EXPECT_EQ(tab(9, 0), RGB(0, 255, 0));
  EXPECT_EQ(tab(0, 1), C(clBtnHighlight)) << "and gains its corner pixels";
  Standard()->PaintTabBorder(&tab.canvas, TRect(9, 0, 10, 10), bRight, TkvBorders{bTop}, false);
  EXPECT_EQ(tab(9, 1), C(clBtnHighlight)) << "the top side's corner pixel; the right side starts below";
  EXPECT_EQ(tab(9, 2), C(clBtnShadow));
  EXPECT_EQ(tab(9, 9), C(clBtnShadow));

  const struct {
    TkvHeaderNeighbours Neighbours;
    bool LeftBlack, RightBlack;
  } months[] = {{TkvHeaderNeighbours{}, true, true},
                {TkvHeaderNeighbours{bRight}, true, false},
                {TkvHeaderNeighbours{bLeft}, false, true},
                {TkvHeaderNeighbours{bLeft, bRight}, false, false}};
  for (const auto& m : months) {
    TSurface month(60, 20);
    TkvViewParams params;
    params.Color = clWhite;
    params.TextColor = clBlack;
    Standard()->PaintMonthHeader(&month.canvas, TRect(0, 0, 60, 20), "", m.Neighbours, params, 0, 5, nullptr);
    EXPECT_EQ(month(30, 0), RGB(0, 0, 0)) << "top always";
    EXPECT_EQ(month(30, 19), RGB(0, 0, 0)) << "bottom always";
    EXPECT_EQ(month(0, 10) == RGB(0, 0, 0), m.LeftBlack);
    EXPECT_EQ(month(59, 10) == RGB(0, 0, 0), m.RightBlack);
  }
  TSurface arrows(60, 20);
  TkvViewParams params;
  params.Color = clWhite;
  Standard()->PaintMonthHeader(&arrows.canvas, TRect(0, 0, 60, 20), "", TkvHeaderNeighbours{}, params, 3, 8, nullptr);
  // area (0, 3, 60, 19): c = 9; the left arrow's base on column 7 from y = 6 to 15, apex at x = 2
  EXPECT_EQ(arrows(7, 6), C(clWindowText));
  EXPECT_EQ(arrows(7, 15), C(clWindowText));
  EXPECT_EQ(arrows(2, 10), C(clWindowText));
  EXPECT_EQ(arrows(52, 10), C(clWindowText)) << "the right arrow's base";
  EXPECT_EQ(arrows(57, 10), C(clWindowText)) << "its apex";
}

TEST(kvPainterResources, RadioGlyphsFollowTheSystemColours) {
  TkvRadioButtonImageList* radios = SharedRadioButtonImages();
  ASSERT_NE(radios, nullptr);
  EXPECT_EQ(radios->GetSize(), TSize(13, 13));
  EXPECT_EQ(Standard()->RadioButtonSize(), TSize(13, 13));
  EXPECT_EQ(radios->Images()->Count(), 128);
  EXPECT_EQ(radios->Images()->Width(), 13);
  EXPECT_EQ(TkvRadioButtonImageList::GlyphKey(lfStandard, kvbsNormal, false, false, false), 8);
  EXPECT_EQ(TkvRadioButtonImageList::GlyphKey(lfOffice11, kvbsDisabled, true, true, true), 127);
  EXPECT_EQ(CheckGlyphSize(), TSize(13, 13));
  EXPECT_EQ(Standard()->GetCheckGlyphSize(), TSize(13, 13));

  // The ring's halves: the upper-left pixel of the outer ring and the lower-right one.
  const auto& map = radios->PatternMap();
  auto code = [&](int x, int y) { return int(map[size_t(y) * 13 + x]); };
  int upperLeftRing = -1, lowerRightRing = -1;
  for (int x = 0; x < 13 && upperLeftRing < 0; ++x)
    if (code(x, 6) == 1 || code(x, 6) == 2) upperLeftRing = x;
  for (int x = 12; x >= 0 && lowerRightRing < 0; --x)
    if (code(x, 6) == 1 || code(x, 6) == 2) lowerRightRing = x;
  ASSERT_GE(upperLeftRing, 0);
  EXPECT_EQ(code(upperLeftRing, 6), 1);
  EXPECT_EQ(code(lowerRightRing, 6), 2);
  EXPECT_EQ(code(6, 6), 6) << "the dot in the middle";
  EXPECT_EQ(code(0, 0), 0) << "the corner lies outside";

  TSurface s(13, 13, clLime);
  Standard()->PaintRadioButton(&s.canvas, 0, 0, kvbsNormal, false, false, clDefault);
  EXPECT_EQ(s(upperLeftRing, 6), C(clBtnShadow)) << "standard ring: shadow on the upper-left half";
  EXPECT_EQ(s(lowerRightRing, 6), C(clBtnHighlight)) << "highlight on the lower-right half";
  EXPECT_EQ(s(6, 6), C(clWindow)) << "unchecked: no visible dot";
  EXPECT_EQ(s(0, 0), RGB(0, 255, 0)) << "outside the circle the background stays";

  TSurface disabled(13, 13, clLime);
  Standard()->PaintRadioButton(&disabled.canvas, 0, 0, kvbsDisabled, true, false, clYellow);
  EXPECT_EQ(disabled(6, 6), C(clBtnShadow)) << "a checked disabled glyph: a shadow-coloured dot";
  EXPECT_EQ(disabled(0, 0), RGB(255, 255, 0)) << "the corners show the background colour";

  TSurface checked(13, 13, clLime);
  Standard()->PaintRadioButton(&checked.canvas, 0, 0, kvbsNormal, true, false, clDefault);
  EXPECT_EQ(checked(6, 6), C(clWindowText));

  SysColors().SetSysColor(COLOR_WINDOW, RGB(250, 240, 200));
  SystemPaletteChanged();
  TSurface after(13, 13, clLime);
  Standard()->PaintRadioButton(&after.canvas, 0, 0, kvbsNormal, false, false, clDefault);
  EXPECT_EQ(after(6, 6), RGB(250, 240, 200)) << "after a colour change the new window colour";
  SysColors().ResetToClassic();
  SystemPaletteChanged();
  EXPECT_EQ(radios->Images()->Count(), 128);
}

TEST(kvPainterResources, PatternsAndNamedPainters) {
  TBitmap* normal = ScrollTrackBitmap(false);
  TBitmap* pressed = ScrollTrackBitmap(true);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->Width(), 8);
  EXPECT_EQ(normal->ScanLine(0)[1] & 0xFFFFFF, ColorToPixel(clBtnHighlight) & 0xFFFFFF);
  EXPECT_EQ(normal->ScanLine(1)[1] & 0xFFFFFF, ColorToPixel(clBtnFace) & 0xFFFFFF);
  EXPECT_EQ(pressed->ScanLine(3)[2] & 0xFFFFFF, ColorToPixel(cl3DDkShadow) & 0xFFFFFF);
  EXPECT_EQ(pressed->ScanLine(3)[3] & 0xFFFFFF, 0u);
  SysColors().SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  RebuildScrollTrackBitmaps();
  EXPECT_EQ(ScrollTrackBitmap(false), normal) << "rebuilt in place";
  EXPECT_EQ(normal->ScanLine(0)[0] & 0xFFFFFF, 0x010203u);
  SysColors().ResetToClassic();
  RebuildScrollTrackBitmaps();

  TkvLookAndFeelPainterClass found = nullptr;
  EXPECT_FALSE(ExtendedStylePainters()->FindPainterByName("Office2003", found));
  EXPECT_FALSE(ExtendedStylePainters()->FindPainterByName("", found));
  EXPECT_EQ(found, nullptr);
  TkvExtendedStylePainters own;
  own.Register("Glas", Standard());
  own.Register("glas", Base());
  EXPECT_TRUE(own.FindPainterByName("GLAS", found));
  EXPECT_EQ(found, Standard()) << "the first match";
}

// ---------------------------------------------------------------------------
// The flat, ultra-flat and Office 2003 painters
// ---------------------------------------------------------------------------

TkvLookAndFeelPainterClass Flat() { return TkvFlatLookAndFeelPainter::Painter(); }
TkvLookAndFeelPainterClass UltraFlat() { return TkvUltraFlatLookAndFeelPainter::Painter(); }
const TkvOffice11LookAndFeelPainter* Office11() {
  return static_cast<const TkvOffice11LookAndFeelPainter*>(TkvOffice11LookAndFeelPainter::Painter());
}
TkvLookAndFeelPainterClass Native() { return TkvWinXPLookAndFeelPainter::Painter(); }

// The Office 2003 colours are there whenever a look and feel exists; here the test holds them.
class kvLighterPainters : public testing::Test {
 protected:
  void SetUp() override { AcquireSchemeColors(); }
  void TearDown() override { ReleaseSchemeColors(); }
};

TEST_F(kvLighterPainters, MetricsOfTheFlatUltraFlatAndOffice2003Painters) {
  struct TMetric {
    const char* Name;
    int (*Value)(TkvLookAndFeelPainterClass);
    int FlatValue, UltraFlatValue, Office11Value;
  };
  const TMetric metrics[] = {
      {"StyleOrdinal", [](auto p) { return p->StyleOrdinal(); }, 0, 2, 4},
      {"BorderWidth", [](auto p) { return p->BorderWidth(); }, 1, 1, 1},
      {"ButtonBorderWidth(default)", [](auto p) { return p->ButtonBorderWidth(kvbsDefault); }, 2, 2, 2},
      {"ButtonBorderWidth(hot)", [](auto p) { return p->ButtonBorderWidth(kvbsHot); }, 1, 1, 1},
      {"ButtonTextOffset", [](auto p) { return p->ButtonTextOffset(); }, 1, 2, 2},
      {"ButtonTextShift", [](auto p) { return p->ButtonTextShift(); }, 1, 0, 0},
      {"ExpandButtonSize", [](auto p) { return p->ExpandButtonSize(); }, 11, 11, 11},
      {"SmallExpandButtonSize", [](auto p) { return p->SmallExpandButtonSize(); }, 9, 9, 11},
      {"ExpandButtonDrawnFirst", [](auto p) { return int(p->ExpandButtonDrawnFirst()); }, 1, 1, 0},
      {"ButtonHotTracks", [](auto p) { return int(p->ButtonHotTracks()); }, 0, 1, 1},
      {"HeaderHotTracks", [](auto p) { return int(p->HeaderHotTracks()); }, 0, 0, 1},
      {"HeaderBorderWidth", [](auto p) { return p->HeaderBorderWidth(); }, 1, 1, 1},
      {"SortingMarkSize", [](auto p) { return int(p->SortingMarkSize().cx * 100 + p->SortingMarkSize().cy); }, 807, 708, 708},
      {"FooterBorderWidth", [](auto p) { return p->FooterBorderWidth(); }, 1, 1, 1},
      {"FooterCellBorderWidth", [](auto p) { return p->FooterCellBorderWidth(); }, 1, 1, 1},
      {"FooterCellOffset", [](auto p) { return p->FooterCellOffset(); }, 1, 2, 2},
      {"FooterCellSides", [](auto p) { return int(p->FooterCellSides().Bits()); }, 15, 12, 12},
      {"HeaderSides(left neighbour)", [](auto p) { return int(p->HeaderSides(TkvHeaderNeighbours{bLeft}).Bits()); }, 15, 14, 15},
      {"HeaderSides(top neighbour)", [](auto p) { return int(p->HeaderSides(TkvHeaderNeighbours{bTop}).Bits()); }, 15, 13, 15},
      {"TabBorderWidth", [](auto p) { return p->TabBorderWidth(true); }, 1, 1, 1},
      {"FilterCloseButtonSize", [](auto p) { return int(p->FilterCloseButtonSize().cx * 100 + p->FilterCloseButtonSize().cy); }, 1614, 1615, 1615},
      {"ButtonGlyphState(hot)", [](auto p) { return int(p->ButtonGlyphState(kvbsHot)); }, kvbsHot, kvbsNormal, kvbsNormal},
  };
  for (const auto& m : metrics) {
    EXPECT_EQ(m.Value(Flat()), m.FlatValue) << m.Name;
    EXPECT_EQ(m.Value(UltraFlat()), m.UltraFlatValue) << m.Name;
    EXPECT_EQ(m.Value(Office11()), m.Office11Value) << m.Name;
  }
  // A button group of three: the outer sides are two pixels wide.
  EXPECT_EQ(UltraFlat()->ButtonGroupBorderWidths(3, 0), TRect(2, 2, 1, 2));
  EXPECT_EQ(UltraFlat()->ButtonGroupBorderWidths(3, 1), TRect(1, 2, 1, 2));
  EXPECT_EQ(UltraFlat()->ButtonGroupBorderWidths(3, 2), TRect(1, 2, 2, 2));
  EXPECT_EQ(UltraFlat()->ButtonFocusRect(nullptr, TRect(0, 0, 20, 20)), TRect(3, 3, 17, 17));
  EXPECT_EQ(UltraFlat()->ButtonFocusRect(nullptr, TRect(0, 0, 6, 20)), TRect(0, 0, 6, 20));
  EXPECT_EQ(UltraFlat()->ButtonFaceColor(kvbsHot), LightHighlightMixColor());
  EXPECT_EQ(UltraFlat()->ButtonFaceColor(kvbsPressed), HighlightMixColor());
  EXPECT_EQ(UltraFlat()->ButtonFaceColor(kvbsDisabled), clBtnFace);
  EXPECT_EQ(UltraFlat()->ButtonGlyphColor(kvbsPressed, clRed), clHighlightText);
  EXPECT_EQ(UltraFlat()->ButtonGlyphColor(kvbsDisabled, clRed), clBtnShadow);
  EXPECT_EQ(UltraFlat()->DefaultColor(31), clBtnShadow);
  EXPECT_EQ(Flat()->DefaultColor(31), TColor(0x0000FF)) << "the flat painter keeps the base colours";

  const auto* ultra = static_cast<const TkvUltraFlatLookAndFeelPainter*>(UltraFlat());
  EXPECT_EQ(ultra->BorderColorForState(kvbsNormal), clBtnShadow);
  EXPECT_EQ(ultra->BorderColorForState(kvbsHot), clHighlight);
  EXPECT_EQ(ultra->FrameShadowColor(), clBtnShadow);
  EXPECT_EQ(ultra->FrameTextColor(), clBtnText);
  EXPECT_EQ(ultra->FrameHighlightColor(), clHighlight);
  EXPECT_EQ(Office11()->BorderColorForState(kvbsNormal), Office11SchemeColor(14));
  EXPECT_EQ(Office11()->BorderColorForState(kvbsPressed), Office11SchemeColor(21));
  EXPECT_EQ(Office11()->FrameShadowColor(), Office11SchemeColor(14));
  EXPECT_EQ(Office11()->FrameTextColor(), clBtnText);
  EXPECT_EQ(Office11()->FrameHighlightColor(), Office11SchemeColor(21));
  EXPECT_EQ(Office11()->SchemeColorA(), Office11SchemeColor(1));
  EXPECT_EQ(Office11()->SchemeColorC(), Office11SchemeColor(15));
  EXPECT_EQ(Office11()->SchemeMiddleColor(), GetMiddleColor(Office11SchemeColor(0), Office11SchemeColor(1), 50));
  EXPECT_EQ(Office11()->FooterLineColor(), Office11SchemeColor(14));
  EXPECT_EQ(Office11()->CheckBoxColor(kvbsHot), Office11SchemeColor(22));
  EXPECT_EQ(Office11()->CheckBoxColor(kvbsNormal), clWindow);
  EXPECT_EQ(Office11()->ButtonGlyphColor(kvbsNormal, clRed), Office11SchemeColor(30));
  EXPECT_EQ(Office11()->ButtonGlyphColor(kvbsDisabled, clDefault), Office11SchemeColor(31));
  EXPECT_EQ(Office11()->ButtonGlyphColor(kvbsPressed, clDefault), clHighlightText) << "the classic set is not themed";
}

TEST_F(kvLighterPainters, Office2003DefaultColours) {
  const struct {
    int Operation;
    TColor Expected;
  } colours[] = {{7, Office11SchemeColor(16)},  {8, Office11SchemeWhite()},     {10, Office11SchemeColor(2)},
                 {11, clBtnText},               {13, Office11SchemeColor(32)},  {15, Office11SchemeHeaderMix()},
                 {16, Office11SchemeColor(0)},  {17, Office11()->SchemeMiddleColor()},
                 {19, Office11SchemeHeaderMix()}, {26, Office11SchemeColor(2)}, {27, Office11SchemeColor(33)},
                 {28, clWindowText},            {31, Office11SchemeColor(35)},  {32, Office11SchemeColor(34)},
                 {38, Office11SchemeColor(3)},  {40, Office11SchemeColor(3)},   {43, Office11SchemeColor(2)},
                 {45, Office11SchemeColor(34)}, {5, clWindow},                  {33, TColor(0xD5FFFF)}};
  for (const auto& c : colours) EXPECT_EQ(Office11()->DefaultColor(c.Operation), c.Expected) << c.Operation;
}

TEST_F(kvLighterPainters, PushButtonsAndFrames) {
  const struct {
    TkvLookAndFeelPainterClass Painter;
    TkvButtonState State;
    COLORREF At00, At11, LastLast, Face;
  } cases[] = {
      {Flat(), kvbsNormal, C(clBtnHighlight), C(clBtnFace), C(clBtnShadow), C(clBtnFace)},
      {Flat(), kvbsDefault, RGB(0, 0, 0), C(clBtnHighlight), RGB(0, 0, 0), C(clBtnFace)},
      {Flat(), kvbsPressed, C(clBtnShadow), C(clBtnFace), C(clBtnHighlight), C(clBtnFace)},
      {UltraFlat(), kvbsNormal, C(clBtnText), C(clBtnFace), C(clBtnText), C(clBtnFace)},
      {UltraFlat(), kvbsDefault, C(clWindowFrame), C(clWindowFrame), C(clWindowFrame), C(clBtnFace)},
      {UltraFlat(), kvbsHot, C(clHighlight), C(LightHighlightMixColor()), C(clHighlight), C(LightHighlightMixColor())},
      {UltraFlat(), kvbsPressed, C(clHighlight), C(HighlightMixColor()), C(clHighlight), C(HighlightMixColor())},
      {UltraFlat(), kvbsDisabled, C(clBtnShadow), C(clBtnFace), C(clBtnShadow), C(clBtnFace)},
      // the classic colour set: the button face and text colours
      {Office11(), kvbsNormal, C(clBtnText), C(clBtnFace), C(clBtnText), C(clBtnFace)},
      {Office11(), kvbsHot, C(Office11SchemeColor(21)), C(Office11SchemeColor(22)), C(Office11SchemeColor(21)),
       C(Office11SchemeColor(22))},
      {Office11(), kvbsDisabled, C(Office11SchemeColor(31)), C(clBtnFace), C(Office11SchemeColor(31)), C(clBtnFace)},
  };
  for (const auto& c : cases) {
    TSurface s(20, 20);
    c.Painter->PaintButton(&s.canvas, TRect(0, 0, 20, 20), "", c.State, true, clDefault, clDefault);
    EXPECT_EQ(s(0, 0), c.At00) << c.Painter->StyleOrdinal() << " state " << c.State;
    EXPECT_EQ(s(1, 1), c.At11) << c.Painter->StyleOrdinal() << " state " << c.State;
    EXPECT_EQ(s(19, 19), c.LastLast) << c.Painter->StyleOrdinal() << " state " << c.State;
    EXPECT_EQ(s(10, 10), c.Face) << c.Painter->StyleOrdinal() << " state " << c.State;
  }
  // Ultra-flat: the caption does not move when pressed but turns the highlight text colour.
  TRecording rec;
  UltraFlat()->PaintButton(&rec.kv, TRect(0, 0, 40, 16), "Ok", kvbsNormal, true, clDefault, clDefault);
  const TRect normal = rec.Ops("DrawText").at(0).Rect;
  ClearDCRecords(rec.dc);
  UltraFlat()->PaintButton(&rec.kv, TRect(0, 0, 40, 16), "Ok", kvbsPressed, true, clDefault, clDefault);
  const auto pressed = rec.Ops("DrawText");
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].Rect, normal) << "text shift 0";
  EXPECT_EQ(pressed[0].Color, C(clHighlightText));

  const struct {
    TkvLookAndFeelPainterClass Painter;
    COLORREF TopLeft, BottomRight;
  } borders[] = {{Flat(), C(clBtnShadow), C(clBtnHighlight)},
                 {UltraFlat(), C(clBtnShadow), C(clBtnShadow)},
                 {Office11(), C(Office11SchemeBorderColor()), C(Office11SchemeBorderColor())}};
  for (const auto& b : borders) {
    TSurface s(10, 10);
    b.Painter->PaintBorder(&s.canvas, TRect(0, 0, 10, 10));
    EXPECT_EQ(s(0, 0), b.TopLeft) << b.Painter->StyleOrdinal();
    EXPECT_EQ(s(9, 9), b.BottomRight) << b.Painter->StyleOrdinal();
    EXPECT_EQ(s(1, 1), RGB(0, 255, 0)) << "one pixel wide";
  }

  TSurface extra(10, 10);
  UltraFlat()->PaintButtonExtra(&extra.canvas, TRect(0, 0, 10, 10), false, true);
  EXPECT_EQ(extra(0, 5), C(clHighlight)) << "hot: the highlight frame";
  UltraFlat()->PaintButtonExtra(&extra.canvas, TRect(0, 0, 10, 10), true, true);
  EXPECT_EQ(extra(0, 5), C(clBtnText)) << "selected wins";

  // One button of a group: a hot middle button has highlight columns at both sides.
  TSurface group(20, 10);
  UltraFlat()->PaintGroupButton(&group.canvas, TRect(0, 0, 20, 10), kvbsHot, 3, 1, clRed);
  EXPECT_EQ(group(0, 5), C(clHighlight));
  EXPECT_EQ(group(19, 5), C(clHighlight));
  EXPECT_EQ(group(1, 5), C(LightHighlightMixColor()));
  EXPECT_EQ(group(5, 0), RGB(0, 255, 0)) << "the top row stays free";
  EXPECT_EQ(group(5, 9), RGB(0, 255, 0));
  TSurface first(20, 10);
  UltraFlat()->PaintGroupButton(&first.canvas, TRect(0, 0, 20, 10), kvbsNormal, 3, 0, clRed);
  EXPECT_EQ(first(0, 5), RGB(0, 255, 0)) << "the first button loses its left column";
  EXPECT_EQ(first(1, 5), RGB(255, 0, 0));
  EXPECT_EQ(first(19, 5), RGB(255, 0, 0));
  EXPECT_EQ(first(5, 1), RGB(255, 0, 0));
  EXPECT_EQ(first(5, 5), C(clBtnFace));

  TSurface tool(16, 16);
  UltraFlat()->PaintToolButton(&tool.canvas, TRect(0, 0, 16, 16), kvbsNormal);
  EXPECT_EQ(tool(0, 0), C(clBtnFace)) << "a normal tool button has no frame";
  UltraFlat()->PaintToolButton(&tool.canvas, TRect(0, 0, 16, 16), kvbsHot);
  EXPECT_EQ(tool(0, 0), C(clHighlight));
}

TEST_F(kvLighterPainters, ChecksExpandButtonsAndFilterButtons) {
  TSurface flat(13, 13), ultra(13, 13), ultraPressed(13, 13);
  Flat()->PaintCheckBorder(&flat.canvas, TRect(0, 0, 13, 13), kvbsNormal);
  UltraFlat()->PaintCheckBorder(&ultra.canvas, TRect(0, 0, 13, 13), kvbsNormal);
  UltraFlat()->PaintCheckBorder(&ultraPressed.canvas, TRect(0, 0, 13, 13), kvbsPressed);
  EXPECT_EQ(flat(0, 0), C(clBtnShadow));
  EXPECT_EQ(flat(12, 12), C(clBtnHighlight));
  EXPECT_EQ(flat(1, 1), C(clWindow)) << "the inner frame in the check box colour";
  EXPECT_EQ(flat(2, 2), RGB(0, 255, 0));
  EXPECT_EQ(ultra(0, 0), C(clBtnText));
  EXPECT_EQ(ultra(12, 12), C(clBtnText));
  EXPECT_EQ(ultra(1, 1), C(clWindow));
  EXPECT_EQ(ultraPressed(1, 1), C(clBtnFace));

  for (auto painter : {Flat(), UltraFlat()}) {
    TSurface s(11, 11);
    painter->PaintExpandButton(&s.canvas, TRect(0, 0, 11, 11), false, clDefault);
    EXPECT_EQ(s(0, 0), C(painter == Flat() ? clBtnHighlight : clBtnShadow)) << painter->StyleOrdinal();
    EXPECT_EQ(s(10, 10), C(clBtnShadow));
    EXPECT_EQ(s(2, 2), C(clBtnFace));
    // the cross over (1, 1, 10, 10): half 2, centre (5, 5)
    EXPECT_EQ(s(3, 5), C(clBtnText));
    EXPECT_EQ(s(5, 3), C(clBtnText)) << "collapsed: a plus";
    s.canvas.SetBrushColor(clRed);
    s.canvas.FillRect(TRect(0, 0, 11, 11));
    EXPECT_EQ(s(2, 2), C(clBtnFace)) << "the button was excluded from the clip";
  }

  // Office 2003: the resource bitmap with its corners blended into the background.
  TSurface o(12, 12, clBlue);
  TBitmap* minus = Office11ExpandButtonBitmap(true);
  ASSERT_NE(minus, nullptr);
  const Cardinal corner = minus->ScanLine(0)[0];
  Office11()->PaintExpandButton(&o.canvas, TRect(0, 0, 12, 12), true, clRed);
  const int last = std::min(minus->Width(), minus->Height()) - 1;
  EXPECT_EQ(o(0, 0), C(GetMiddleColor(Office11ExpandButtonColor1, clBlue, 25)));
  const COLORREF other = C(GetMiddleColor(Office11ExpandButtonColor2, clBlue, 25));
  EXPECT_EQ(o(last, last), other);
  EXPECT_EQ(o(0, last), other);
  EXPECT_EQ(o(last, 0), other);
  const Cardinal middle = minus->ScanLine(last / 2)[last / 2];
  EXPECT_EQ(o(last / 2, last / 2), RGB(Byte(middle >> 16), Byte(middle >> 8), Byte(middle)));
  EXPECT_EQ(o(11, 11), RGB(0, 0, 255)) << "only the bitmap's own pixels";
  EXPECT_EQ(minus->ScanLine(0)[0], corner) << "the shared bitmap is left as it was";

  for (bool active : {false, true}) {
    TSurface s(15, 15);
    UltraFlat()->PaintFilterDropDownButton(&s.canvas, TRect(0, 0, 15, 15), kvbsNormal, active);
    EXPECT_EQ(s(7, 6), active ? RGB(0, 0, 255) : C(clBtnText)) << "a blue arrow only when active";
    EXPECT_EQ(s(0, 0), C(clBtnShadow));
    EXPECT_EQ(s(2, 2), C(clBtnFace));
  }
  TSurface hot(15, 15);
  UltraFlat()->PaintFilterDropDownButton(&hot.canvas, TRect(0, 0, 15, 15), kvbsHot, false);
  EXPECT_EQ(hot(0, 0), C(clHighlight));
  EXPECT_EQ(hot(2, 2), C(LightHighlightMixColor()));
}

TEST_F(kvLighterPainters, HeadersFootersAndSortMarks) {
  // Ultra-flat: a cell with a left neighbour has no left border.
  TSurface u(20, 10);
  const TkvHeaderNeighbours left{bLeft};
  UltraFlat()->PaintHeader(&u.canvas, TRect(0, 0, 20, 10), TRect(0, 0, 20, 10), left, UltraFlat()->HeaderSides(left),
                           kvbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clDefault, clYellow, nullptr,
                           false);
  EXPECT_EQ(u(0, 5), RGB(255, 255, 0));
  EXPECT_EQ(u(19, 5), C(clBtnText));
  EXPECT_EQ(u(5, 9), C(clBtnText));
  EXPECT_EQ(u(5, 0), C(clBtnText));
  TSurface ex(20, 10);
  UltraFlat()->PaintHeaderEx(&ex.canvas, TRect(0, 0, 20, 10), TRect(0, 0, 20, 10), TkvHeaderNeighbours{},
                             kvAllBorders, kvbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clDefault,
                             clYellow, nullptr);
  EXPECT_EQ(ex(0, 0), RGB(255, 255, 0)) << "the content covers the whole cell";
  EXPECT_EQ(ex(1, 5), C(clBtnText)) << "the border one pixel inside";
  EXPECT_EQ(ex(18, 5), C(clBtnText));

  TSurface footer(10, 10);
  UltraFlat()->PaintFooterBorder(&footer.canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(footer(0, 5), RGB(0, 255, 0)) << "right and bottom only";
  EXPECT_EQ(footer(5, 0), RGB(0, 255, 0));
  EXPECT_EQ(footer(9, 5), C(clBtnShadow));
  EXPECT_EQ(footer(5, 9), C(clBtnShadow));
  TSurface oFooter(10, 10);
  Office11()->PaintFooterCellBorder(&oFooter.canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(oFooter(0, 5), C(Office11SchemeColor(14))) << "the footer line colour of the scheme";

  TSurface section(20, 10);
  UltraFlat()->PaintHeaderSection(&section.canvas, TRect(0, 0, 20, 10), TRect(0, 0, 20, 10), TkvHeaderNeighbours{},
                                  kvAllBorders, kvbsHot, taLeftJustify, vaTop, false, false, "", nullptr, clDefault,
                                  clYellow);
  EXPECT_EQ(section(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(section(5, 5), C(LightHighlightMixColor())) << "hot: the button face instead of the background";
  TSurface flatSection(20, 10);
  Flat()->PaintHeaderSectionBorder(&flatSection.canvas, TRect(0, 0, 20, 10), TkvBorders{bLeft, bRight}, kvbsPressed);
  EXPECT_EQ(flatSection(0, 5), C(clBtnShadow));
  EXPECT_EQ(flatSection(19, 5), C(clBtnHighlight));
  EXPECT_EQ(flatSection(5, 0), RGB(0, 255, 0)) << "only the sides asked for";

  // The sort mark of each painter in its colours: the right edge in the first colour.
  const struct {
    TkvLookAndFeelPainterClass Painter;
    COLORREF Right, Left;
  } marks[] = {{Flat(), C(clBtnHighlight), C(clBtnShadow)},
               {UltraFlat(), C(clBtnShadow), C(clBtnShadow)},
               {Office11(), C(Office11SchemeColor(15)), C(Office11SchemeColor(14))}};
  for (const auto& m : marks) {
    TRecording rec;
    m.Painter->PaintSortingMark(&rec.kv, TRect(0, 0, 16, 16), true);
    const auto lines = rec.Ops("LineTo");
    ASSERT_GE(lines.size(), 5u) << m.Painter->StyleOrdinal();
    EXPECT_EQ(lines.front().Color, m.Right) << m.Painter->StyleOrdinal();
    EXPECT_EQ(lines.back().Color, m.Left) << m.Painter->StyleOrdinal();
  }
}

TEST_F(kvLighterPainters, TheOffice2003HeaderCell) {
  const TColor top = Office11()->SchemeMiddleColor(), bottom = Office11()->SchemeColorA();
  ASSERT_NE(C(top), C(bottom));
  // The gradient occupies the last four rows.
  TSurface s(20, 14);
  Office11()->PaintCellContent(&s.canvas, TRect(0, 0, 20, 12), TRect(0, 0, 20, 12), kvbsNormal, taLeftJustify, vaTop,
                               false, false, "", nullptr, clDefault, clRed, nullptr, false);
  EXPECT_EQ(s(5, 0), C(top));
  EXPECT_EQ(s(5, 8), C(top));
  EXPECT_EQ(s(5, 11), C(bottom));
  EXPECT_EQ(s(5, 12), RGB(0, 255, 0));
  // A hot cell: entry 0 on top and the band from entry 22 to entry 23 below it.
  TSurface hot(20, 14);
  Office11()->PaintCellContent(&hot.canvas, TRect(1, 0, 20, 12), TRect(1, 0, 20, 12), kvbsHot, taLeftJustify, vaTop,
                               false, false, "", nullptr, clDefault, clRed, nullptr, false);
  EXPECT_EQ(hot(5, 3), C(Office11SchemeColor(0)));
  EXPECT_EQ(hot(5, 10), C(Office11SchemeColor(22)));
  EXPECT_EQ(hot(5, 12), C(Office11SchemeColor(23)));
  EXPECT_EQ(hot(0, 11), hot(5, 11)) << "the band starts one pixel left of the cell";
  TSurface footer(20, 14);
  Office11()->PaintCellContent(&footer.canvas, TRect(0, 0, 20, 12), TRect(0, 0, 20, 12), kvbsNormal, taLeftJustify,
                               vaTop, false, false, "", nullptr, clDefault, clRed, nullptr, true);
  EXPECT_EQ(footer(5, 11), C(top)) << "a flat cell has no gradient";
  int calls = 0;
  TSurface custom(20, 14);
  Office11()->PaintHeader(&custom.canvas, TRect(0, 0, 20, 12), TRect(0, 0, 20, 12), TkvHeaderNeighbours{},
                          kvAllBorders, kvbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clDefault, clRed,
                          TkvCustomDrawBackgroundEvent::Function([&](TkvCanvas*, const TRect&) { return ++calls > 0; },
                                                                 &calls),
                          false);
  EXPECT_EQ(calls, 0) << "the header ignores the caller's background handler";
  EXPECT_EQ(custom(5, 5), C(top));

  // The border: a light line on the left, a dark one on the right, softened ends.
  const TColor L = top, D = bottom, B = Office11()->SchemeColorB(), Cc = Office11()->SchemeColorC();
  TSurface lone(20, 12);
  Office11()->PaintHeaderBorder(&lone.canvas, TRect(0, 0, 20, 12), TkvHeaderNeighbours{}, kvAllBorders);
  EXPECT_EQ(lone(5, 0), C(L));
  EXPECT_EQ(lone(5, 11), C(B));
  EXPECT_EQ(lone(0, 1), C(L));
  EXPECT_EQ(lone(0, 5), C(Cc));
  EXPECT_EQ(lone(0, 10), C(D));
  EXPECT_EQ(lone(19, 0), C(GetMiddleColor(L, B, 50)));
  EXPECT_EQ(lone(19, 5), C(B));
  EXPECT_EQ(lone(19, 10), C(GetMiddleColor(D, B, 50)));
  TSurface both(20, 12);
  Office11()->PaintHeaderBorder(&both.canvas, TRect(0, 0, 20, 12), TkvHeaderNeighbours{bLeft, bRight}, kvAllBorders);
  EXPECT_EQ(both(0, 2), C(L));
  EXPECT_EQ(both(0, 5), C(Cc));
  EXPECT_EQ(both(0, 9), C(GetMiddleColor(L, D, 25)));
  EXPECT_EQ(both(0, 10), C(D));
  EXPECT_EQ(both(19, 1), C(L));
  EXPECT_EQ(both(19, 2), C(L));
  EXPECT_EQ(both(19, 5), C(B));
  EXPECT_EQ(both(19, 9), C(GetMiddleColor(L, D, 25)));
  EXPECT_EQ(both(19, 10), C(D));
}

TEST_F(kvLighterPainters, ScrollBarPartsTabsSplittersAndTheRest) {
  // Flat: hot is drawn as normal; ultra-flat: hot stays hot.
  TSurface flatHot(16, 16), flatNormal(16, 16), ultraHot(16, 16);
  Flat()->PaintScrollBarPart(&flatHot.canvas, false, TRect(0, 0, 16, 16), sbaThumb, kvbsHot);
  Flat()->PaintScrollBarPart(&flatNormal.canvas, false, TRect(0, 0, 16, 16), sbaThumb, kvbsNormal);
  UltraFlat()->PaintScrollBarPart(&ultraHot.canvas, false, TRect(0, 0, 16, 16), sbaThumb, kvbsHot);
  EXPECT_EQ(flatHot(0, 0), flatNormal(0, 0));
  EXPECT_EQ(flatHot(0, 0), C(clBtnHighlight));
  EXPECT_EQ(flatHot(8, 8), C(clBtnFace));
  EXPECT_EQ(ultraHot(0, 0), C(clHighlight));
  EXPECT_EQ(ultraHot(8, 8), C(LightHighlightMixColor()));
  for (auto painter : {Flat(), UltraFlat()}) {
    TSurface disabled(16, 16);
    painter->PaintScrollBarPart(&disabled.canvas, false, TRect(0, 0, 16, 16), sbaThumb, kvbsDisabled);
    EXPECT_EQ(disabled(8, 8), RGB(0, 255, 0)) << "no thumb on a disabled bar";
    TSurface arrow(16, 16);
    painter->PaintScrollBarPart(&arrow.canvas, false, TRect(0, 0, 16, 16), sbaLineUp, kvbsNormal);
    // the up arrow squared in (0 or 1 .. 15 or 16): apex (7, 6), base row 9 from x 4 to 10
    EXPECT_EQ(arrow(7, 6), C(clBtnText)) << painter->StyleOrdinal();
    EXPECT_EQ(arrow(4, 9), C(clBtnText)) << painter->StyleOrdinal();
    EXPECT_EQ(arrow(7, 10), C(clBtnFace)) << painter->StyleOrdinal();
    TSurface track(16, 16);
    painter->PaintScrollBarPart(&track.canvas, true, TRect(0, 0, 16, 16), sbaPageDown, kvbsNormal);
    EXPECT_EQ(track(0, 0), C(clBtnFace));
    EXPECT_EQ(track(1, 0), C(clBtnHighlight)) << "the track pattern";
  }
  TSurface flatRight(16, 16);
  Flat()->PaintScrollBarPart(&flatRight.canvas, true, TRect(0, 0, 16, 16), sbaLineDown, kvbsNormal);
  // right arrow in (1, 1, 15, 15): s = 4, apex (9, 8)
  EXPECT_EQ(flatRight(9, 8), C(clBtnText));
  EXPECT_EQ(flatRight(10, 8), C(clBtnFace));

  // Office 2003 without themes: the standard scroll bar, pixel for pixel.
  TSurface office(16, 16), standard(16, 16);
  Office11()->PaintScrollBarPart(&office.canvas, false, TRect(0, 0, 16, 16), sbaLineDown, kvbsPressed);
  Standard()->PaintScrollBarPart(&standard.canvas, false, TRect(0, 0, 16, 16), sbaLineDown, kvbsPressed);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(office(x, y), standard(x, y)) << x << "," << y;

  TSurface tabs(20, 20);
  UltraFlat()->PaintTabBorder(&tabs.canvas, TRect(0, 0, 1, 10), bRight, kvAllBorders, false);
  EXPECT_EQ(tabs(0, 8), C(clBtnText)) << "the right side of a horizontal tab in the text colour";
  EXPECT_EQ(tabs(0, 9), RGB(0, 255, 0)) << "its bottom raised by the tab border width";
  UltraFlat()->PaintTabBorder(&tabs.canvas, TRect(5, 0, 6, 10), bLeft, kvAllBorders, false);
  EXPECT_EQ(tabs(5, 9), C(clBtnShadow));
  UltraFlat()->PaintTabsRoot(&tabs.canvas, TRect(10, 10, 20, 20), TkvBorders{bTop}, false);
  EXPECT_EQ(tabs(15, 10), C(clBtnShadow));
  EXPECT_EQ(tabs(10, 15), RGB(0, 255, 0));

  TkvViewParams params;
  params.Color = clYellow;
  TSurface flatSplitter(10, 6), ultraSplitter(6, 10);
  Flat()->PaintSplitterBorder(&flatSplitter.canvas, TRect(0, 0, 10, 6), params, true);
  EXPECT_EQ(flatSplitter(5, 0), C(clBtnHighlight));
  EXPECT_EQ(flatSplitter(5, 5), C(clBtnShadow));
  EXPECT_EQ(flatSplitter(0, 3), RGB(255, 255, 0)) << "one ring only";
  UltraFlat()->PaintSplitterBorder(&ultraSplitter.canvas, TRect(0, 0, 6, 10), params, false);
  EXPECT_EQ(ultraSplitter(0, 5), C(clBtnShadow));
  EXPECT_EQ(ultraSplitter(5, 5), C(clBtnShadow));
  EXPECT_EQ(ultraSplitter(1, 5), RGB(255, 255, 0));

  TSurface grip(20, 20);
  Office11()->PaintSizeGrip(&grip.canvas, TRect(0, 0, 20, 20), clBlue);
  EXPECT_EQ(grip(8, 17), RGB(158, 158, 158)) << "the Office 2003 dots";
  EXPECT_EQ(grip(11, 17), RGB(0, 0, 255));
  TSurface calendar(10, 10);
  Office11()->PaintCalendarBorder(&calendar.canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(calendar(0, 5), C(Office11SchemeColor(35)));

  TRecording rec;
  TkvViewParams month;
  month.Color = clWhite;
  month.TextColor = clNavy;
  Office11()->PaintMonthHeader(&rec.kv, TRect(0, 0, 100, 20), "Mai 2026", TkvHeaderNeighbours{bLeft}, month, 3, 5,
                               nullptr);
  const auto texts = rec.Ops("ExtTextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "Mai 2026");
  EXPECT_EQ(texts[0].Color, C(clNavy));
  // centred in (1, 1, 99, 19): 8 characters of 8 pixels, 16 high
  EXPECT_EQ(texts[0].Rect.Left, 18);
  EXPECT_EQ(texts[0].Rect.Top, 2);
  const auto fills = rec.Ops("FillRect");
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].Rect, TRect(1, 1, 99, 19)) << "the view parameters fill inside the border";
}

// ---------------------------------------------------------------------------
// The native-theme painter
// ---------------------------------------------------------------------------

// Themes through the recording service, in the blue standard style unless said otherwise.
class kvNativePainter : public testing::Test {
 protected:
  void UseThemes(const char* AColor = "NormalColor") {
    qzThemeManagerFinalization();
    SetThemeService(&Themes);
    Themes.SetThemeFileName("C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles");
    Themes.SetThemeColorName(AColor);
    TOSVersionInfo v;
    v.dwMajorVersion = 5;
    v.dwMinorVersion = 1;
    BindUxTheme(v);
    qzThemeManagerInitialization();
    ReloadSchemeColors();
    Themes.ClearCalls();
  }
  void SetUp() override { AcquireSchemeColors(); }
  void TearDown() override {
    qzThemeManagerFinalization();
    SetThemeService(nullptr);
    qzUxThemeInitialization();
    qzThemeManagerInitialization();
    ReloadSchemeColors();
    ReleaseSchemeColors();
  }
  std::vector<TRecordingThemeService::TCall> Calls(const char* AName) const {
    std::vector<TRecordingThemeService::TCall> r;
    for (const auto& c : Themes.Calls())
      if (c.Name == AName) r.push_back(c);
    return r;
  }
  // The one background drawn since the last call: class, part and state.
  String LastDraw() {
    const auto draws = Calls("DrawThemeBackground");
    Themes.ClearCalls();
    if (draws.empty()) return "none";
    const auto& d = draws.back();
    return d.ClassList + " " + std::to_string(d.Part) + "/" + std::to_string(d.State);
  }
  TRecordingThemeService Themes;
};

TEST_F(kvNativePainter, EachElementIsDrawnAsThePartInTheStateOfItsTable) {
  UseThemes();
  TRecording rec;
  TkvCanvas* kv = &rec.kv;
  const TRect r(0, 0, 20, 20);
  const struct {
    TkvButtonState State;
    const char* Push;
    const char* Tool;
    const char* Checked;
    const char* Unchecked;
    const char* Header;
    const char* Close;
    const char* GroupExpand;
  } states[] = {
      {kvbsDefault, "Button 1/5", "ToolBar 1/2", "Button 3/5", "Button 3/1", "Header 1/1", "Window 19/1", "ExplorerBar 7/1"},
      {kvbsNormal, "Button 1/1", "ToolBar 1/2", "Button 3/5", "Button 3/1", "Header 1/1", "Window 19/1", "ExplorerBar 7/1"},
      {kvbsHot, "Button 1/2", "ToolBar 1/5", "Button 3/6", "Button 3/2", "Header 1/2", "Window 19/2", "ExplorerBar 7/2"},
      {kvbsPressed, "Button 1/3", "ToolBar 1/3", "Button 3/7", "Button 3/3", "Header 1/3", "Window 19/3", "ExplorerBar 7/3"},
      {kvbsDisabled, "Button 1/4", "ToolBar 1/4", "Button 3/8", "Button 3/4", "Header 1/1", "Window 19/4", "ExplorerBar 7/1"},
  };
  for (const auto& s : states) {
    Native()->PaintButton(kv, r, "", s.State, true, clDefault, clDefault);
    EXPECT_EQ(LastDraw(), s.Push) << s.State;
    Native()->PaintToolButton(kv, r, s.State);
    EXPECT_EQ(LastDraw(), s.Tool) << s.State;
    Office11()->PaintToolButton(kv, r, s.State);
    EXPECT_EQ(LastDraw(), s.Tool) << "the Office 2003 tool button is the native one";
    Native()->PaintCheckMark(kv, r, s.State, true, clBlack);
    EXPECT_EQ(LastDraw(), s.Checked) << s.State;
    Native()->PaintCheckMark(kv, r, s.State, false, clBlack);
    EXPECT_EQ(LastDraw(), s.Unchecked) << s.State;
    Native()->PaintHeader(kv, r, r, TkvHeaderNeighbours{}, kvAllBorders, s.State, taLeftJustify, vaTop, false, false,
                          "", nullptr, clDefault, clBtnFace, nullptr, false);
    EXPECT_EQ(LastDraw(), s.Header) << s.State;
    Native()->PaintFilterCloseButton(kv, r, s.State);
    EXPECT_EQ(LastDraw(), s.Close) << s.State;
    Native()->PaintGroupExpandButton(kv, r, false, s.State);
    EXPECT_EQ(LastDraw(), s.GroupExpand) << s.State;
  }
  // Arrows: up 1, down 5, left 9, right 13, plus 1 hot, 2 pressed, 3 disabled.
  const struct {
    TkvArrowHeading Direction;
    TkvButtonState State;
    const char* Expected;
  } arrows[] = {{ahUp, kvbsNormal, "ScrollBar 1/1"},  {ahDown, kvbsHot, "ScrollBar 1/6"},
                {ahLeft, kvbsPressed, "ScrollBar 1/11"}, {ahRight, kvbsDisabled, "ScrollBar 1/16"},
                {ahRight, kvbsDefault, "ScrollBar 1/13"}};
  for (const auto& a : arrows) {
    Native()->PaintArrowButton(kv, r, a.State, a.Direction, true);
    EXPECT_EQ(LastDraw(), a.Expected) << a.Direction << " " << a.State;
  }
  Native()->PaintRadioButton(kv, 3, 4, kvbsHot, false, false, clDefault);
  auto draws = Calls("DrawThemeBackground");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Part, 2);
  EXPECT_EQ(draws[0].State, 2);
  EXPECT_EQ(draws[0].Rect, TRect(3, 4, 16, 17)) << "at (X, Y) in the theme's radio size";
  Themes.ClearCalls();
  Native()->PaintExpandButton(kv, r, true, clDefault);
  EXPECT_EQ(LastDraw(), "TreeView 2/2");
  Native()->PaintSmallExpandButton(kv, r, false, clRed, clRed);
  EXPECT_EQ(LastDraw(), "TreeView 2/1");
  Native()->PaintFilterDropDownButton(kv, r, kvbsPressed, true);
  EXPECT_EQ(LastDraw(), "ComboBox 1/3");
  Native()->PaintSizeGrip(kv, r, clNone);
  EXPECT_EQ(LastDraw(), "ScrollBar 10/1");
  Native()->PaintFooterCell(kv, r, taLeftJustify, vaTop, false, "12", nullptr, clDefault, clNone, nullptr);
  EXPECT_EQ(Calls("DrawThemeText").size(), 1u);
  EXPECT_EQ(LastDraw(), "TrackBar 1/1");
  Native()->PaintBorder(kv, r);
  EXPECT_EQ(LastDraw(), "ListView 5/0");
  Native()->PaintFooterBorder(kv, r);
  draws = Calls("DrawThemeEdge");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].ClassList, "Edit");
  Themes.ClearCalls();

  // Scroll-bar parts, vertical and horizontal.
  const struct {
    bool Horizontal;
    TkvScrollBarArea Part;
    TkvButtonState State;
    const char* Expected;
  } parts[] = {{false, sbaLineUp, kvbsNormal, "ScrollBar 1/1"},    {true, sbaLineUp, kvbsNormal, "ScrollBar 1/9"},
               {false, sbaLineDown, kvbsPressed, "ScrollBar 1/7"}, {false, sbaThumb, kvbsHot, "ScrollBar 9/0"},
               {true, sbaThumb, kvbsNormal, "ScrollBar 8/0"},      {false, sbaPageUp, kvbsNormal, "ScrollBar 6/1"},
               {false, sbaPageDown, kvbsPressed, "ScrollBar 7/3"}, {true, sbaPageUp, kvbsDisabled, "ScrollBar 4/4"},
               {true, sbaPageDown, kvbsNormal, "ScrollBar 5/1"}};
  for (const auto& p : parts) {
    Native()->PaintScrollBarPart(kv, p.Horizontal, r, p.Part, p.State);
    EXPECT_EQ(LastDraw(), p.Expected) << p.Horizontal << " " << p.Part;
    Office11()->PaintScrollBarPart(kv, p.Horizontal, r, p.Part, p.State);
    EXPECT_EQ(LastDraw(), p.Expected) << "the Office 2003 bar follows the theme";
  }
  Native()->PaintScrollBarPart(kv, false, r, sbaThumb, kvbsHot);
  draws = Calls("DrawThemeBackground");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].Part, 3) << "the thumb, then its gripper";
  EXPECT_EQ(draws[0].State, 2);
  Themes.ClearCalls();
  Native()->PaintScrollBarPart(kv, false, TRect(0, 0, 0, 10), sbaThumb, kvbsNormal);
  EXPECT_EQ(LastDraw(), "none") << "nothing for an empty rectangle";
}

TEST_F(kvNativePainter, HeaderCaptionsAndTheLastItem) {
  const struct {
    const char* Color;
    bool Last;
    TkvButtonState State;
    int Part;
  } cases[] = {{"NormalColor", true, kvbsNormal, 3}, {"HomeStead", true, kvbsNormal, 3},
               {"Metallic", true, kvbsNormal, 1},    {"NormalColor", false, kvbsNormal, 1},
               {"NormalColor", true, kvbsHot, 1}};
  for (const auto& c : cases) {
    UseThemes(c.Color);
    TRecording rec;
    Native()->PaintHeader(&rec.kv, TRect(0, 0, 60, 20), TRect(2, 2, 58, 18), TkvHeaderNeighbours{}, kvAllBorders,
                          c.State, taLeftJustify, vaTop, false, false, "Name", nullptr, clDefault, clBtnFace, nullptr,
                          c.Last);
    const auto draws = Calls("DrawThemeBackground");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Part, c.Part) << c.Color << " last " << c.Last;
  }
  UseThemes();
  TRecording rec;
  for (TkvButtonState state : {kvbsNormal, kvbsPressed}) {
    Native()->PaintHeader(&rec.kv, TRect(0, 0, 60, 20), TRect(2, 2, 58, 18), TkvHeaderNeighbours{}, kvAllBorders,
                          state, taLeftJustify, vaTop, false, false, "Name", nullptr, clDefault, clBtnFace, nullptr,
                          false);
    const auto texts = Calls("DrawThemeText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Name");
    EXPECT_EQ(texts[0].Rect, state == kvbsPressed ? TRect(3, 3, 59, 19) : TRect(2, 2, 58, 18))
        << "a pressed caption moves one pixel right and down";
    Themes.ClearCalls();
  }
  static_cast<const TkvWinXPLookAndFeelPainter*>(Native())->PaintThemedText(&rec.kv, GetOpenTheme(totHeader), 1, 1, TRect(), TRect(0, 0, 10, 10), taLeftJustify, vaTop,
                            false, false, false, "", nullptr, clDefault, clDefault);
  EXPECT_TRUE(Calls("DrawThemeText").empty()) << "nothing for an empty text";
  // A month header: the header item, the last one when no right neighbour adjoins.
  Native()->PaintMonthHeader(&rec.kv, TRect(0, 0, 100, 20), "Mai", TkvHeaderNeighbours{}, TkvViewParams{}, 3, 5,
                             nullptr);
  EXPECT_EQ(LastDraw(), "Header 3/1");
  Native()->PaintHeaderSection(&rec.kv, TRect(0, 0, 60, 20), TRect(0, 0, 60, 20), TkvHeaderNeighbours{},
                               kvAllBorders, kvbsPressed, taLeftJustify, vaTop, false, false, "", nullptr, clDefault,
                               clBtnFace);
  EXPECT_EQ(LastDraw(), "Header 1/3");
  EXPECT_TRUE(rec.Ops("InvertRect").empty()) << "a pressed native header is not inverted";
}

TEST_F(kvNativePainter, MetricsComeFromTheTheme) {
  UseThemes();
  Themes.SetPartSize(TSize(15, 16));
  Themes.SetContentMargin(3);
  EXPECT_EQ(Native()->StyleOrdinal(), 3);
  EXPECT_EQ(Native()->GetCheckGlyphSize(), TSize(15, 16)) << "the theme's check box, not the system bitmap";
  EXPECT_EQ(Native()->RadioButtonSize(), TSize(15, 16));
  EXPECT_EQ(Native()->FilterActivateButtonSize(), TSize(15, 16));
  EXPECT_EQ(Native()->FilterCloseButtonSize(), TSize(19, 20));
  EXPECT_EQ(Native()->ExpandButtonSize(), 15);
  EXPECT_EQ(Native()->SmallExpandButtonSize(), 15);
  EXPECT_EQ(Native()->GroupExpandButtonSize(), 15);
  EXPECT_EQ(Native()->ButtonBorderWidth(kvbsNormal), 3);
  EXPECT_EQ(Native()->HeaderBorderWidth(), 3);
  EXPECT_EQ(Native()->SectionBorderWidth(kvbsNormal), 3);
  EXPECT_EQ(Native()->SectionContentRect(TRect(0, 0, 20, 20), kvbsNormal), TRect(3, 3, 17, 17));
  EXPECT_EQ(Native()->FooterCellBorderWidth(), 3);
  EXPECT_EQ(Native()->ButtonFocusRect(nullptr, TRect(0, 0, 20, 20)), TRect(3, 3, 17, 17));
  EXPECT_EQ(Native()->ButtonGroupBorderWidths(3, 0), TRect(3, 3, 3, 3));
  EXPECT_EQ(Native()->GroupButtonRect(TRect(5, 5, 10, 10), 3, 0), TRect(5, 5, 10, 10));
  Themes.SetPartiallyTransparent(1, 1);
  EXPECT_EQ(Native()->ButtonGroupBorderWidths(3, 0), TRect(2, 2, 2, 2)) << "one less when partly transparent";
  EXPECT_EQ(Native()->GroupButtonRect(TRect(5, 5, 10, 10), 3, 0), TRect(4, 4, 11, 11));
  EXPECT_EQ(Native()->BorderWidth(), 1);
  EXPECT_EQ(Native()->CheckBorderWidth(), 0);
  EXPECT_EQ(Native()->TabsRootBorderWidth(false), 1);
  EXPECT_EQ(Native()->TabBorderHighlight(false), 1);
  EXPECT_EQ(Native()->ButtonTextOffset(), 2);
  EXPECT_EQ(Native()->ButtonTextShift(), 0);
  EXPECT_FALSE(Native()->ExpandButtonDrawnFirst());
  EXPECT_FALSE(Native()->HeaderClassicLook());
  EXPECT_FALSE(Native()->FooterClassicLook());
  EXPECT_TRUE(Native()->HeaderHotTracks());
  EXPECT_EQ(Native()->SortingMarkSize(), TSize(7, 8));
  EXPECT_EQ(Native()->DefaultColor(33), TColor(0xD5FFFF));
  Themes.SetColor(1, 1, 3801, RGB(1, 2, 3));
  Themes.SetColor(1, 2, 204, RGB(4, 5, 6));
  Themes.SetColor(1, 3, 3803, RGB(7, 8, 9));
  EXPECT_EQ(Native()->DefaultColor(31), TColor(RGB(1, 2, 3))) << "the combo box's border colour";
  EXPECT_EQ(Native()->ButtonFaceColor(kvbsHot), TColor(RGB(4, 5, 6)));
  EXPECT_EQ(Native()->ButtonFaceColor(kvbsNormal), clBtnFace) << "a theme without the colour: the button face";
  EXPECT_EQ(Native()->ButtonGlyphColor(kvbsPressed, clDefault), TColor(RGB(7, 8, 9)));

  // Themes switched off while the painter is in use: the standard look again.
  Themes.SetThemeActive(false);
  Themes.ClearCalls();
  TRecording rec;
  Native()->PaintButton(&rec.kv, TRect(0, 0, 20, 20), "Ok", kvbsNormal, true, clDefault, clDefault);
  EXPECT_TRUE(Themes.Calls().empty() || Calls("DrawThemeBackground").empty());
  EXPECT_EQ(rec.Ops("DrawText").size(), 1u) << "the caption through the canvas";
  EXPECT_EQ(Native()->GetCheckGlyphSize(), CheckGlyphSize());
}

// Without a theme every operation draws what the standard (or the base) painter draws.
TEST_F(kvNativePainter, WithTheNullBackEndEveryElementIsTheStandardOne) {
  EXPECT_FALSE(IsThemingAvailable());
  using TPaint = void (*)(TkvLookAndFeelPainterClass, TkvCanvas*);
  const struct {
    const char* Name;
    TPaint Paint;
  } elements[] = {
      {"PaintButton", [](auto p, TkvCanvas* c) { p->PaintButton(c, TRect(0, 0, 24, 20), "", kvbsNormal, true, clDefault, clDefault); }},
      {"PaintBorder", [](auto p, TkvCanvas* c) { p->PaintBorder(c, TRect(0, 0, 24, 20)); }},
      {"PaintArrowButton", [](auto p, TkvCanvas* c) { p->PaintArrowButton(c, TRect(0, 0, 16, 16), kvbsNormal, ahDown, true); }},
      {"PaintExpandButton", [](auto p, TkvCanvas* c) { p->PaintExpandButton(c, TRect(0, 0, 12, 12), false, clDefault); }},
      {"PaintGroupExpandButton", [](auto p, TkvCanvas* c) { p->PaintGroupExpandButton(c, TRect(0, 0, 15, 15), true, kvbsHot); }},
      {"PaintCheckBox", [](auto p, TkvCanvas* c) { p->PaintCheckBox(c, TRect(0, 0, 13, 13), kvbsNormal, true); }},
      {"PaintRadioButton", [](auto p, TkvCanvas* c) { p->PaintRadioButton(c, 2, 2, kvbsNormal, true, false, clDefault); }},
      {"PaintHeader", [](auto p, TkvCanvas* c) { p->PaintHeader(c, TRect(0, 0, 24, 20), TRect(0, 0, 24, 20), TkvHeaderNeighbours{}, kvAllBorders, kvbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clDefault, clYellow, nullptr, true); }},
      {"PaintFooterBorder", [](auto p, TkvCanvas* c) { p->PaintFooterBorder(c, TRect(0, 0, 24, 20)); }},
      {"PaintFilterDropDownButton", [](auto p, TkvCanvas* c) { p->PaintFilterDropDownButton(c, TRect(0, 0, 15, 15), kvbsNormal, true); }},
      {"PaintTabBorder", [](auto p, TkvCanvas* c) { p->PaintTabBorder(c, TRect(0, 0, 1, 10), bLeft, kvAllBorders, false); }},
      {"PaintTabsRoot", [](auto p, TkvCanvas* c) { p->PaintTabsRoot(c, TRect(0, 0, 24, 20), kvAllBorders, false); }},
      {"PaintScrollBarPart(thumb)", [](auto p, TkvCanvas* c) { p->PaintScrollBarPart(c, false, TRect(0, 0, 16, 20), sbaThumb, kvbsNormal); }},
      {"PaintScrollBarPart(up)", [](auto p, TkvCanvas* c) { p->PaintScrollBarPart(c, false, TRect(0, 0, 16, 16), sbaLineUp, kvbsPressed); }},
      {"PaintScrollBarPart(track)", [](auto p, TkvCanvas* c) { p->PaintScrollBarPart(c, true, TRect(0, 0, 24, 16), sbaPageDown, kvbsNormal); }},
      {"PaintSplitterBorder", [](auto p, TkvCanvas* c) { TkvViewParams v; v.Color = clYellow; p->PaintSplitterBorder(c, TRect(0, 0, 24, 8), v, true); }},
  };
  for (const auto& e : elements) {
    TSurface native(24, 20), standard(24, 20);
    e.Paint(Native(), &native.canvas);
    e.Paint(Standard(), &standard.canvas);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_EQ(native(x, y), standard(x, y)) << e.Name << " at " << x << "," << y;
  }
  const struct {
    const char* Name;
    int Native, Expected;
  } metrics[] = {
      {"BorderWidth", Native()->BorderWidth(), 2},
      {"ButtonBorderWidth(normal)", Native()->ButtonBorderWidth(kvbsNormal), 2},
      {"ExpandButtonSize", Native()->ExpandButtonSize(), 12},
      {"GroupExpandButtonSize", Native()->GroupExpandButtonSize(), 15},
      {"SmallExpandButtonSize", Native()->SmallExpandButtonSize(), 9},
      {"CheckBorderWidth", Native()->CheckBorderWidth(), 2},
      {"HeaderBorderWidth", Native()->HeaderBorderWidth(), 1},
      {"FooterCellBorderWidth", Native()->FooterCellBorderWidth(), 1},
      {"TabBorderWidth", Native()->TabBorderWidth(false), 1},
      {"TabsRootBorderWidth", Native()->TabsRootBorderWidth(false), 0},
      {"TabBorderHighlight", Native()->TabBorderHighlight(false), 0},
  };
  for (const auto& m : metrics) EXPECT_EQ(m.Native, m.Expected) << m.Name;
  EXPECT_EQ(Native()->GetCheckGlyphSize(), CheckGlyphSize());
  EXPECT_EQ(Native()->RadioButtonSize(), Base()->RadioButtonSize()) << "radio size: the base behaviour";
  EXPECT_EQ(Native()->ButtonGroupBorderWidths(3, 1), TRect(2, 2, 2, 2)) << "group widths: the base behaviour";
  EXPECT_EQ(Native()->FilterCloseButtonSize(), TSize(16, 14));
  EXPECT_EQ(Native()->FilterActivateButtonSize(), TSize(13, 13));
  EXPECT_EQ(Native()->ButtonFaceColor(kvbsHot), clBtnFace);
  EXPECT_EQ(Native()->ButtonFocusRect(nullptr, TRect(0, 0, 20, 20)), TRect(4, 4, 16, 16));
  EXPECT_EQ(Native()->DefaultColor(31), TColor(0x0000FF));
  EXPECT_TRUE(Native()->HitsGroupExpandButton(TRect(0, 0, 5, 5), TPoint(4, 4)));
  EXPECT_FALSE(Native()->HitsGroupExpandButton(TRect(0, 0, 5, 5), TPoint(5, 4)));
  TSurface panel(24, 20);
  Native()->PaintFilterPanelButton(&panel.canvas, TRect(0, 0, 24, 20), kvAllBorders, "Filter", kvbsNormal, false,
                                   nullptr, clDefault, 0, false);
  EXPECT_EQ(panel(5, 5), RGB(0, 255, 0)) << "the filter panel button draws nothing without the theme";
}

TEST_F(kvNativePainter, AThemeClassThatDoesNotOpenFallsBackAlone) {
  UseThemes();
  Themes.RefuseClass("Header");
  Themes.RefuseClass("Button");
  TSurface native(24, 20), standard(24, 20);
  for (auto* s : {&native, &standard}) {
    const auto painter = s == &native ? Native() : Standard();
    painter->PaintHeader(&s->canvas, TRect(0, 0, 24, 20), TRect(0, 0, 24, 20), TkvHeaderNeighbours{}, kvAllBorders,
                         kvbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clDefault, clYellow, nullptr,
                         false);
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(native(x, y), standard(x, y)) << x << "," << y;
  // Radio buttons and group widths have no fallback of their own: the base behaviour.
  TSurface radio(13, 13), base(13, 13);
  Native()->PaintRadioButton(&radio.canvas, 0, 0, kvbsNormal, true, false, clDefault);
  Base()->PaintRadioButton(&base.canvas, 0, 0, kvbsNormal, true, false, clDefault);
  EXPECT_EQ(radio(6, 6), base(6, 6));
  EXPECT_EQ(Native()->RadioButtonSize(), Base()->RadioButtonSize());
  EXPECT_EQ(Native()->ButtonGroupBorderWidths(2, 0), TRect(2, 2, 2, 2));
  EXPECT_TRUE(Calls("DrawThemeBackground").empty());
  // The other classes still draw themed.
  TRecording rec;
  Native()->PaintToolButton(&rec.kv, TRect(0, 0, 10, 10), kvbsNormal);
  EXPECT_EQ(LastDraw(), "ToolBar 1/2");
}

TEST_F(kvNativePainter, TabsAndTheFilterPanelButton) {
  UseThemes();
  Themes.SetContentMargin(2);
  TRecording rec;
  Native()->PaintTabsRoot(&rec.kv, TRect(0, 0, 100, 20), kvAllBorders, false);
  auto draws = Calls("DrawThemeBackground");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Part, 9);
  // the pane reaches past R: right edge 100 + (100 - 98) + (0 - 2) = 100, bottom 20 + 10
  EXPECT_EQ(draws[0].Rect, TRect(0, 0, 100, 30));
  Themes.ClearCalls();
  Native()->PaintTabsRoot(&rec.kv, TRect(0, 0, 20, 100), kvAllBorders, true);
  EXPECT_EQ(Calls("DrawThemeBackground").at(0).Rect, TRect(0, 0, 30, 100));
  Themes.ClearCalls();
  Native()->PaintTabBorder(&rec.kv, TRect(0, 0, 1, 10), bLeft, kvAllBorders, false);
  EXPECT_TRUE(Themes.Calls().empty()) << "no tab border with the theme";

  Native()->PaintFilterPanelButton(&rec.kv, TRect(10, 0, 50, 20), TkvBorders{bTop, bBottom}, "Filter", kvbsNormal,
                                   false, nullptr, clDefault, 0, false);
  draws = Calls("DrawThemeBackground");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Part, 1);
  EXPECT_EQ(draws[0].State, 1);
  EXPECT_EQ(draws[0].Rect, TRect(8, 0, 52, 20)) << "two pixels beyond each open side";
  auto texts = Calls("DrawThemeText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Rect, TRect(8, 0, 52, 20));
  Themes.ClearCalls();
  Native()->PaintFilterPanelButton(&rec.kv, TRect(10, 0, 50, 20), kvAllBorders, "Filter", kvbsPressed, false,
                                   nullptr, clDefault, 0, false);
  EXPECT_EQ(Calls("DrawThemeBackground").at(0).Rect, TRect(10, 0, 50, 21)) << "pressed: one row lower";
  EXPECT_EQ(Calls("DrawThemeText").at(0).Rect, TRect(10, 0, 50, 19));
  Themes.ClearCalls();
  TSurface vertical(20, 40);
  Native()->PaintFilterPanelButton(&vertical.canvas, TRect(0, 0, 20, 40), TkvBorders{bLeft, bRight}, "Filter",
                                   kvbsNormal, true, nullptr, clDefault, 0, false);
  draws = Calls("DrawThemeBackground");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Rect, TRect(-2, 0, 42, 20)) << "drawn lying down into a bitmap of exchanged size";
  EXPECT_EQ(Calls("DrawThemeText").at(0).Rect, TRect(0, -2, 20, 42));
}


}  // namespace

namespace {

TEST(kvPainters, DegenerateRectanglesDrawNothing) {
  const TRect empties[] = {TRect(6, 6, 6, 6), TRect(9, 9, 3, 3), TRect(6, 6, 7, 6)};
  for (const TRect& r : empties) {
    TSurface s(14, 14);
    Standard()->PaintArrow(&s.canvas, r, ahDown, clRed);
    Standard()->PaintArrowGlyph(&s.canvas, r, clRed);
    Standard()->PaintScrollArrow(&s.canvas, r, kvbsNormal, ahLeft);
    s.canvas.GetBrush()->SetStyle(bsClear);
    Standard()->PaintCheckMark(&s.canvas, r, kvbsNormal, true, clRed);
    s.canvas.GetBrush()->SetStyle(bsSolid);
    PaintExpandCross(&s.canvas, r, false, clRed);
    PaintGroupExpandMark(&s.canvas, r, true, clRed);
    PaintButtonCross(&s.canvas, r, 1, clRed, kvbsPressed);
    PaintMonthArrows(&s.canvas, r, 0, 3, 2, clRed);
    Standard()->PaintScrollBarPart(&s.canvas, true, r, sbaThumb, kvbsNormal);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x)
        ASSERT_EQ(s(x, y), RGB(0, 255, 0)) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << " at "
                                           << x << "," << y;
  }
}

}  // namespace
