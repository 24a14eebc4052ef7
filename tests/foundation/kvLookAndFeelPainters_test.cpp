// The painter interface and the standard painter: metrics and default colours
// as tables, every element drawn at named pixels on the raster device (or as
// calls on the recording DC), and the painter resources: generated radio
// glyphs, the check glyph size, the indicator images and the track patterns.
#include "foundation/kvLookAndFeelPainters.h"

#include <gtest/gtest.h>

#include <memory>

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
