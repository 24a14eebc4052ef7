// Editor layout and painting without a window: border style and colour per
// state, client and content extents, button placement, group indexes,
// visible parts and stretching (also on the unbounded rectangle of the size
// query), the hide rules, button states from synthetic mouse input, the seven
// button styles and the four button contents at named pixels, the size query,
// changed regions, and the properties' factories.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "foundation/qzOffice11.h"
#include "foundation/kvGeometry.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "tests/editors/PixelSupport.h"

namespace {

using enum TkvEditBorderStyle;
using enum TkvEditButtonStyle;
using enum TkvEditButtonKind;
using enum TkvEditButtonTransparency;
using V = TkvEditButtonViewInfo;

constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();
const TPoint kAway(-1, -1);

COLORREF Rgb(TColor AColor) { return COLORREF(ColorToRGB(AColor)); }

// One editor laid out on a white bitmap: properties, a free edit style, the
// view data (made at the first calculation) and one view info.
struct TLayout {
  explicit TLayout(bool AInplace, int AWidth = 60, int AHeight = 20)
      : Inplace(AInplace), Bitmap(Surface(AWidth, AHeight)), Canvas(Bitmap->Canvas()) {
    Style.SetColor(clWindow);
    Style.SetTransparentBorder(false);
    Style.SetBorderStyle(ebsNone);
  }

  TkvEditButton* Add(TkvEditButtonKind AKind, Integer AWidth, bool ALeft = false) {
    TkvEditButton* b = Props.Buttons()->Add();
    b->SetKind(AKind);
    b->SetWidth(AWidth);
    b->SetLeftAlignment(ALeft);
    return b;
  }
  TkvCustomEditViewData* Data() {
    if (!fData) fData.reset(Props.CreateViewData(&Style, Inplace));
    return fData.get();
  }
  void Calc(const TRect& ABounds, TPoint P = kAway, TkvMouseButtonCode AButton = mbcNone,
            TShiftState AShift = TShiftState(), bool AKeepPressed = true) {
    Data()->Calculate(&Canvas, ABounds, P, AButton, AShift, &Info, AKeepPressed);
  }
  void Paint() { Info.Draw(&Canvas); }
  V* B(size_t AIndex) { return Info.ButtonsInfo.at(AIndex).get(); }
  COLORREF At(int X, int Y) { return Px(*Bitmap, X, Y); }

  bool Inplace;
  TkvCustomEditProperties Props{nullptr};
  TkvEditStyle Style{nullptr, false, nullptr, cssNormal};
  std::unique_ptr<TBitmap> Bitmap;
  TkvCanvas Canvas;
  TkvCustomEditViewInfo Info;

 private:
  std::unique_ptr<TkvCustomEditViewData> fData;
};

// What an editor control answers the layout: a recorded press and the mouse capture.
class TStandInEditor : public IkvEditViewDataEditor {
 public:
  explicit TStandInEditor(TkvCustomEditStyle* AStyle) : fStyle(AStyle) {}
  TkvControl* EditControl() override { return nullptr; }
  TkvCustomEditStyle* ActiveEditStyle() override { return fStyle; }
  bool NeedsEraseBackground() override { return false; }
  bool IsPaintCopy() override { return false; }
  bool IsEditorInnerControl() override { return false; }
  bool IsTransparentBackgroundSupported() override { return false; }
  TRect EditContentRect() override { return ContentRect; }
  bool HasMouseCapture() override { return Captured; }
  Integer LastPressedButtonIndex() override { return LastPress; }
  bool IsChildControlCanvas(TkvCanvas*) override { return false; }
  void ApplySizeConstraints(TSize& ASize) override { ASize.cy = std::min<Integer>(ASize.cy, MaxHeight); }

  TRect ContentRect{0, 0, 60, 20};
  bool Captured = false;
  Integer LastPress = -1;
  Integer MaxHeight = kMaxInt;

 private:
  TkvCustomEditStyle* fStyle;
};

TEST(EditViewData, BorderStyleAndColourPerState) {
  const struct {
    TkvEditBorderStyle Style;
    bool Focused;
    TPoint Mouse;
    TkvEditBorderStyle EditBorderStyle;
    TColor BorderColor;
    Integer BorderWidth;
  } cases[] = {
      {ebsUltraFlat, false, kAway, ebsSingle, clBtnShadow, 1},
      {ebsUltraFlat, true, kAway, ebsSingle, clHighlight, 1},
      {ebsUltraFlat, false, TPoint(5, 5), ebsSingle, clHighlight, 1},  // hot
      {ebsOffice11, true, kAway, ebsSingle, Office11SchemeBorderColor(), 1},
      {ebsSingle, false, kAway, ebsSingle, clRed, 1},
      {ebsThick, true, kAway, ebsThick, clRed, 2},
      {ebs3D, false, kAway, ebs3D, clRed, 2},
  };
  for (const auto& c : cases) {
    TLayout l(false);
    l.Style.SetBorderStyle(c.Style);
    l.Style.SetBorderColor(clRed);
    l.Data()->Focused = c.Focused;
    l.Calc(TRect(0, 0, 60, 20), c.Mouse);
    EXPECT_EQ(l.Info.EditBorderStyle, c.EditBorderStyle) << int(c.Style);
    EXPECT_EQ(l.Info.BorderColor, c.BorderColor) << int(c.Style) << " focused " << c.Focused;
    EXPECT_EQ(l.Info.BorderWidth, c.BorderWidth) << int(c.Style);
  }
  TLayout cell(true);
  cell.Style.SetBorderStyle(ebsThick);
  cell.Calc(TRect(0, 0, 60, 20), TPoint(5, 5));
  EXPECT_EQ(cell.Info.EditBorderStyle, ebsNone) << "a cell has no frame of its own";
  EXPECT_EQ(cell.Info.HotState, 0) << "and no hot tracking";
  EXPECT_EQ(cell.Info.ContainerState, csfNormal | csfHot);
  TLayout disabled(false);
  disabled.Data()->Enabled = false;
  disabled.Calc(TRect(0, 0, 60, 20), TPoint(5, 5));
  EXPECT_EQ(disabled.Info.ContainerState, csfDisabled);
}

TEST(EditViewData, ClientAndContentExtents) {
  const struct {
    bool Inplace;
    TkvEditBorderStyle Style;
    bool TransparentBorder;
    TkvBorders Edges;
    bool Shadow;
    TRect BorderRect;
  } cases[] = {
      {false, ebsSingle, true, kvAllBorders, false, TRect(2, 2, 58, 18)},
      {false, ebsThick, false, kvAllBorders, false, TRect(2, 2, 58, 18)},
      {false, ebsSingle, false, TkvBorders{bLeft, bTop}, false, TRect(1, 1, 60, 20)},
      {false, ebsSingle, false, kvAllBorders, true, TRect(1, 1, 56, 16)},
      {false, ebsNone, false, kvAllBorders, false, TRect(0, 0, 60, 20)},
      {true, ebsThick, false, kvAllBorders, true, TRect(1, 2, 57, 16)},  // the host's extent only
  };
  for (const auto& c : cases) {
    TLayout l(c.Inplace);
    l.Style.SetBorderStyle(c.Style);
    l.Style.SetTransparentBorder(c.TransparentBorder);
    l.Style.SetEdges(c.Edges);
    l.Style.SetShadow(c.Shadow);
    l.Data()->InplaceClientExtent = TRect(1, 2, 3, 4);
    l.Calc(TRect(0, 0, 60, 20));
    EXPECT_EQ(l.Info.BorderRect, c.BorderRect) << int(c.Style) << " shadow " << c.Shadow;
    EXPECT_EQ(l.Info.ClientRect, c.BorderRect) << "no buttons: the client area is the border rectangle";
    EXPECT_EQ(l.Info.Shadow, c.Shadow && !c.Inplace);
    EXPECT_EQ(ViewDataHasShadow(l.Data()), c.Shadow);
  }
  TLayout scrolled(false);
  scrolled.Style.SetBorderStyle(ebsSingle);
  TkvControl bar(nullptr);
  bar.SetBounds(0, 0, 16, 16);
  scrolled.Data()->VScrollBar = &bar;
  scrolled.Data()->HScrollBar = &bar;
  scrolled.Calc(TRect(0, 0, 60, 40));
  EXPECT_EQ(scrolled.Info.ClientRect, TRect(1, 1, 43, 23)) << "the scroll bars' room is kept";
}

TEST(EditViewData, ButtonsArePlacedFromTheOutsideIn) {
  TLayout l(true, 100);
  l.Add(bkEllipsis, 10);        // view info 0, right
  l.Add(bkDown, 11, true);      // 1, left
  l.Add(bkEllipsis, 12);        // 2, right
  l.Add(bkDown, 0, true)->SetVisible(false);
  l.Add(bkText, 13, true);      // 3, left
  l.Calc(TRect(0, 0, 100, 20));
  ASSERT_EQ(l.Info.ButtonsInfo.size(), 4u);
  const struct {
    TRect Bounds;
    Integer ButtonIndex;
    bool Leftmost, Rightmost;
  } expected[] = {{TRect(78, 0, 88, 20), 0, true, false},
                  {TRect(13, 0, 24, 20), 1, false, true},
                  {TRect(88, 0, 100, 20), 2, false, true},
                  {TRect(0, 0, 13, 20), 4, true, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(l.B(i)->Bounds, expected[i].Bounds) << i;
    EXPECT_EQ(l.B(i)->VisibleBounds, expected[i].Bounds) << i;
    EXPECT_EQ(l.B(i)->ButtonIndex, expected[i].ButtonIndex) << i;
    EXPECT_EQ(l.B(i)->IsLeftmost, expected[i].Leftmost) << i;
    EXPECT_EQ(l.B(i)->IsRightmost, expected[i].Rightmost) << i;
  }
  TkvCustomEditViewData* d = l.Data();
  EXPECT_EQ(d->OuterLeftButtonIndex, 3);
  EXPECT_EQ(d->InnerLeftButtonIndex, 1);
  EXPECT_EQ(d->InnerRightButtonIndex, 0);
  EXPECT_EQ(d->OuterRightButtonIndex, 2);
  EXPECT_EQ(l.Info.ClientRect, TRect(24, 0, 78, 20)) << "the text lies between the groups";
  EXPECT_EQ(l.B(3)->Kind, bkText);

  // Widths: at least the margins; a width of 0 asks the host, else a scroll bar's height.
  TLayout w(true, 100);
  w.Add(bkEllipsis, 1);
  w.Add(bkEllipsis, 0);
  w.Add(bkDown, 0);
  w.Data()->OnGetDefaultButtonWidth =
      TkvEditGetDefaultButtonWidthEvent::Function([](TObject*, Integer AIndex, Integer& AWidth) {
        if (AIndex == 1) AWidth = 25;
      }, nullptr);
  w.Calc(TRect(0, 0, 100, 20));
  EXPECT_EQ(w.B(0)->Bounds.Width(), 4);
  EXPECT_EQ(w.B(1)->Bounds.Width(), 25);
  EXPECT_EQ(w.B(2)->Bounds.Width(), GetSystemMetrics(SM_CYHSCROLL));

  // An area narrower than the button: the visible part is cut, the paint clipped to it.
  TLayout narrow(true, 15);
  narrow.Add(bkEllipsis, 20);
  narrow.Calc(TRect(0, 0, 15, 20));
  EXPECT_EQ(narrow.B(0)->Bounds, TRect(-5, 0, 15, 20));
  EXPECT_EQ(narrow.B(0)->VisibleBounds, TRect(0, 0, 15, 20));
  narrow.Paint();
  EXPECT_EQ(narrow.At(0, 0), Rgb(clWindow)) << "the frame's left side lies outside: clipped";
}

TEST(EditViewData, ButtonsStretchOverTheSpareWidth) {
  TLayout l(false, 81);
  l.Add(bkEllipsis, 17);
  l.Add(bkEllipsis, 34);
  l.Props.SetButtonsViewStyle(1);
  l.Calc(TRect(0, 0, 81, 20));
  EXPECT_TRUE(l.Data()->StretchButtons);
  EXPECT_EQ(l.B(1)->Bounds, TRect(27, 0, 81, 20)) << "visited first: 30 x 34 div 51 = 20 more";
  EXPECT_EQ(l.B(0)->Bounds, TRect(0, 0, 27, 20)) << "moved left by 20, then the remaining 10";
  EXPECT_EQ(l.B(0)->VisibleBounds, l.B(0)->Bounds);

  TLayout one(false, 81);
  one.Add(bkEllipsis, 17)->SetStretchable(false);
  one.Add(bkEllipsis, 34);
  one.Props.SetButtonsViewStyle(1);
  one.Calc(TRect(0, 0, 81, 20));
  EXPECT_EQ(one.B(0)->Bounds, TRect(0, 0, 17, 20)) << "not stretchable: only moved";
  EXPECT_EQ(one.B(1)->Bounds, TRect(17, 0, 81, 20));

  TLayout cell(true, 81);
  cell.Add(bkEllipsis, 17);
  cell.Props.SetButtonsViewStyle(1);
  cell.Calc(TRect(0, 0, kMaxInt, 20));
  EXPECT_FALSE(cell.Data()->StretchButtons) << "an unbounded cell does not stretch";
  cell.Calc(TRect(0, 0, 81, 20));
  EXPECT_TRUE(cell.Data()->StretchButtons);

  // The size query's unbounded rectangle: shares near 2^31 are computed without overflow.
  TLayout query(false);
  query.Add(bkEllipsis, 17);
  query.Add(bkEllipsis, 34);
  query.Props.SetButtonsViewStyle(1);
  query.Calc(TRect(0, 0, kMaxInt, kMaxInt));
  const std::int64_t spare = std::int64_t(kMaxInt) - 51;
  EXPECT_EQ(query.B(1)->Bounds.Right, kMaxInt);
  EXPECT_EQ(query.B(1)->Bounds.Width(), Integer(34 + spare * 34 / 51));
  EXPECT_EQ(query.B(0)->Bounds.Left, 0);
  EXPECT_EQ(query.B(0)->Bounds.Right, query.B(1)->Bounds.Left);
  query.Info.MoveBy(5, 5);
  EXPECT_EQ(query.B(1)->Bounds.Right, kMaxInt) << "moving saturates";
  EXPECT_EQ(query.Info.Bounds, TRect(5, 5, kMaxInt, kMaxInt));
  EXPECT_EQ(OffsetRectSaturated(TRect(-5, 0, 0, 0), std::numeric_limits<Integer>::min(), 0).Left,
            std::numeric_limits<Integer>::min());
  TSize size;
  query.Props.MeasureEditSize(&query.Canvas, &query.Style, false, Variant(), TkvEditSizeRequest(), size);
  EXPECT_EQ(size.cx, kMaxInt) << "free width: saturated, not wrapped";
  query.Props.MeasureEditSize(&query.Canvas, &query.Style, false, Variant(), TkvEditSizeRequest{0, 80, 0}, size);
  EXPECT_EQ(size.cx, 80);
}

TEST(EditViewData, HideRulesAndTransparency) {
  const struct {
    TkvEditButtonTransparency Transparency;
    bool Focused;
    TPoint Mouse;
    size_t Buttons;
    bool Transparent;
  } cases[] = {
      {ebtHideInactive, false, TPoint(5, 5), 0, false}, {ebtHideInactive, true, kAway, 1, false},
      {ebtHideUnselected, false, kAway, 0, false},      {ebtHideUnselected, false, TPoint(5, 5), 1, false},
      {ebtAlways, true, kAway, 1, true},                {ebtInactive, false, kAway, 1, true},
      {ebtNone, false, kAway, 1, false},
  };
  for (const auto& c : cases) {
    TLayout l(false);
    l.Add(bkEllipsis, 16);
    l.Style.SetButtonTransparency(c.Transparency);
    l.Data()->Focused = c.Focused;
    l.Calc(TRect(0, 0, 60, 20), c.Mouse);
    ASSERT_EQ(l.Info.ButtonsInfo.size(), c.Buttons) << int(c.Transparency) << " focused " << c.Focused;
    if (c.Buttons) {
      EXPECT_EQ(l.B(0)->Transparent, c.Transparent) << int(c.Transparency);
      EXPECT_EQ(l.Data()->OuterRightButtonIndex, 0);
    } else {
      EXPECT_EQ(l.Info.ClientRect, l.Info.BorderRect) << "the client area reaches the frame";
      EXPECT_EQ(l.Data()->OuterRightButtonIndex, -1) << "no group left from an earlier layout";
    }
  }
}

TEST(EditViewData, OneViewDataServesACellAfterAnother) {
  // The grid lays every cell of a column out with the column's view data: the
  // hot test reads the bounds of the cell being laid out, not of the one before.
  TLayout column(true, 60, 40);
  column.Add(bkEllipsis, 16);
  TkvCustomEditViewInfo upper, lower;
  const TPoint mouse(50, 30);
  column.Data()->Calculate(&column.Canvas, TRect(0, 0, 60, 20), mouse, mbcNone, TShiftState(), &upper, true);
  column.Data()->Calculate(&column.Canvas, TRect(0, 20, 60, 40), mouse, mbcNone, TShiftState(), &lower, true);
  EXPECT_EQ(upper.ContainerState, csfNormal);
  EXPECT_EQ(lower.ContainerState, csfNormal | csfHot);
  EXPECT_EQ(lower.ButtonsInfo[0]->State, V::ebsHot);
  column.Data()->Calculate(&column.Canvas, TRect(0, 0, 60, 20), mouse, mbcNone, TShiftState(), &upper, true);
  EXPECT_EQ(upper.ContainerState, csfNormal) << "and back again";
}

TEST(EditViewData, ButtonStatesFromMouseInput) {
  const TPoint in(50, 10), out(10, 10);
  const TShiftState left{ssLeft};
  struct TStep {
    TPoint Mouse;
    TkvMouseButtonCode Button;
    TShiftState Shift;
    int State;
    Integer Pressed, Hot;
  };
  auto run = [&](TLayout& l, std::initializer_list<TStep> steps, const char* AName) {
    int n = 0;
    for (const TStep& s : steps) {
      l.Calc(TRect(0, 0, 60, 20), s.Mouse, s.Button, s.Shift);
      EXPECT_EQ(l.B(0)->State, s.State) << AName << " step " << n;
      EXPECT_EQ(l.Info.PressedButtonIndex, s.Pressed) << AName << " step " << n;
      EXPECT_EQ(l.Info.HotButtonIndex, s.Hot) << AName << " step " << n;
      ++n;
    }
  };
  TLayout cell(true);
  cell.Add(bkEllipsis, 16);
  run(cell,
      {{out, mbcNone, {}, V::ebsNormal, -1, -1},
       {in, mbcNone, {}, V::ebsHot, -1, 0},
       {in, mbcLeft, left, V::ebsPressed, 0, -1},
       {in, mbcNone, left, V::ebsPressed, 0, -1},   // still held
       {out, mbcNone, left, V::ebsNormal, -1, -1},  // dragged out
       {in, mbcNone, left, V::ebsNormal, -1, -1},   // a cell keeps no record of the press
       {in, mbcNone, {}, V::ebsHot, -1, 0}},
      "cell");
  EXPECT_FALSE(cell.Info.ButtonPressed);
  cell.Calc(TRect(0, 0, 60, 20), in, mbcLeft, TShiftState{ssLeft, ssDouble});
  EXPECT_TRUE(cell.Info.ButtonPressed) << "a double click presses too";
  cell.Calc(TRect(0, 0, 60, 20), in, mbcRight, TShiftState{ssRight});
  EXPECT_EQ(cell.B(0)->State, V::ebsNormal) << "the right button does not press";

  TLayout edit(false);
  edit.Add(bkEllipsis, 16);
  TStandInEditor editor(&edit.Style);
  editor.LastPress = 0;
  edit.Data()->Edit = &editor;
  run(edit,
      {{in, mbcLeft, left, V::ebsPressed, 0, -1},
       {out, mbcNone, left, V::ebsNormal, -1, -1},
       {in, mbcNone, left, V::ebsPressed, 0, -1}},  // back in: pressed again
      "editor");
  editor.Captured = false;
  edit.Calc(TRect(0, 0, 60, 20), in, mbcNone, left);
  EXPECT_EQ(edit.Info.ContainerState, csfNormal) << "a held button without the capture is not hot";
  editor.Captured = true;
  edit.Calc(TRect(0, 0, 60, 20), in, mbcNone, left);
  EXPECT_EQ(edit.Info.ContainerState, csfNormal | csfHot);

  TLayout disabled(true);
  disabled.Add(bkEllipsis, 16)->SetEnabled(false);
  disabled.Calc(TRect(0, 0, 60, 20), in, mbcLeft, left);
  EXPECT_EQ(disabled.B(0)->State, V::ebsDisabled);
  EXPECT_FALSE(disabled.Info.ButtonPressed);
  TLayout designing(true);
  designing.Add(bkEllipsis, 16);
  designing.Data()->IsDesigning = true;
  designing.Calc(TRect(0, 0, 60, 20), in, mbcLeft, left);
  EXPECT_EQ(designing.B(0)->State, V::ebsNormal) << "no mouse states while designing";
  TLayout hooked(true);
  hooked.Add(bkEllipsis, 16);
  hooked.Info.OnButtonStateChanged =
      TkvEditButtonStateChangedEvent::Function([](TObject*, int& AState) { AState = V::ebsHot; }, nullptr);
  hooked.Calc(TRect(0, 0, 60, 20));
  EXPECT_EQ(hooked.B(0)->State, V::ebsHot) << "the owner has the last word";
}

// One in-place cell 40 x 20 with a button of 16 at the right (24..40).
struct TButtonCase {
  TkvEditButtonStyle Style;
  int State;
  std::vector<std::pair<TPoint, TColor>> Pixels;
};

TEST(EditViewInfo, TheSevenButtonStylesAtNamedPixels) {
  const TColor ultraHot = GetFlatButtonHighlightColor(false, false);
  const TColor officeHot = GetFlatButtonHighlightColor(false, true);
  const TButtonCase cases[] = {
      {bts3D, V::ebsNormal, {{{24, 0}, cl3DLight}, {{39, 19}, cl3DDkShadow}, {{25, 1}, clBtnHighlight},
                             {{38, 18}, clBtnShadow}, {{27, 3}, clBtnFace}}},
      {bts3D, V::ebsPressed, {{{24, 0}, clBtnShadow}, {{39, 19}, clBtnShadow}, {{25, 1}, clBtnFace}}},
      {btsFlat, V::ebsNormal, {{{24, 5}, clBtnFace}, {{25, 5}, clBtnHighlight}, {{39, 5}, clBtnShadow},
                               {{38, 5}, clBtnFace}, {{30, 0}, clBtnHighlight}}},
      {btsFlat, V::ebsPressed, {{{25, 5}, clBtnShadow}, {{39, 5}, clBtnHighlight}}},
      {btsSimple, V::ebsNormal, {{{24, 0}, clWindow}, {{25, 5}, clBtnFace}, {{30, 1}, clBtnFace}}},
      {btsSimple, V::ebsHot, {{{25, 5}, clBtnHighlight}}},  // drawn flat while hot
      {btsHotFlat, V::ebsNormal, {{{24, 5}, clBtnShadow}, {{39, 5}, clBtnShadow}, {{30, 0}, clBtnShadow},
                                  {{30, 5}, clBtnFace}}},
      {btsHotFlat, V::ebsPressed, {{{30, 5}, clBtnText}}},
      {btsUltraFlat, V::ebsNormal, {{{24, 0}, clWindow}, {{25, 5}, clBtnFace}, {{30, 5}, clBtnFace}}},
      {btsUltraFlat, V::ebsHot, {{{24, 0}, clHighlight}, {{39, 19}, clHighlight}, {{30, 5}, ultraHot}}},
      {btsOffice11, V::ebsHot, {{{24, 0}, Office11SchemeBorderColor()}, {{30, 5}, officeHot}}},
      {btsOffice11, V::ebsNormal,
       {{{24, 0}, clWindow}, {{30, 5}, TkvOffice11LookAndFeelPainter::Painter()->ButtonFaceColor(kvbsNormal)}}},
  };
  for (const auto& c : cases) {
    TLayout l(true, 40);
    l.Add(bkText, 16)->SetCaption("");
    l.Style.SetButtonStyle(c.Style);
    l.Calc(TRect(0, 0, 40, 20));
    l.B(0)->State = c.State;
    l.Paint();
    for (const auto& [p, color] : c.Pixels)
      EXPECT_EQ(l.At(p.X, p.Y), Rgb(color)) << "style " << int(c.Style) << " state " << c.State << " at " << p.X
                                            << "," << p.Y;
  }
  // Stand-alone, a hot flat button draws a line towards the text, none on the frame's side.
  TLayout edit(false, 40);
  edit.Style.SetBorderStyle(ebsSingle);
  edit.Style.SetBorderColor(clRed);
  edit.Add(bkEllipsis, 16);
  edit.Style.SetButtonStyle(btsUltraFlat);
  edit.Calc(TRect(0, 0, 40, 20));
  edit.B(0)->State = V::ebsHot;
  edit.Bitmap->Canvas()->Brush()->SetColor(clLime);
  edit.Bitmap->Canvas()->FillRect(TRect(0, 0, 40, 20));
  edit.Paint();
  EXPECT_EQ(edit.B(0)->Bounds, TRect(23, 1, 39, 19));
  EXPECT_EQ(edit.At(23, 10), Rgb(clHighlight)) << "towards the text";
  EXPECT_EQ(edit.At(37, 10), Rgb(ultraHot));
  EXPECT_EQ(edit.At(38, 10), Rgb(clWindow)) << "the frame's side: the background, no line";
  EXPECT_EQ(edit.At(30, 1), Rgb(clWindow)) << "above the face: the background, not what was there";
  EXPECT_EQ(edit.At(39, 10), Rgb(clRed));
  // Office buttons with the gradient run from the scheme's first colour down to its second.
  TLayout g(true, 40);
  g.Add(bkText, 16)->SetCaption("");
  g.Style.SetButtonStyle(btsOffice11);
  g.Style.SetGradientButtons(true);
  g.Calc(TRect(0, 0, 40, 20));
  g.Paint();
  EXPECT_NE(g.At(30, 2), g.At(30, 17));
  EXPECT_EQ(g.At(30, 1), Rgb(Office11SchemeColor(0)));
}

// A hot flat button writes its caption in the colour its state gives: the
// button text at rest, the window colour while hot or pressed.
TEST(EditViewInfo, AHotFlatButtonsCaptionTakesTheColourOfItsState) {
  const struct {
    int State;
    TColor Face, Text;
  } cases[] = {{V::ebsNormal, clBtnFace, clBtnText}, {V::ebsHot, clBtnShadow, clWindow}, {V::ebsPressed, clBtnText, clWindow}};
  for (const auto& c : cases) {
    TLayout l(true, 40);
    l.Add(bkText, 16)->SetCaption("W");
    l.Style.SetButtonStyle(btsHotFlat);
    l.Calc(TRect(0, 0, 40, 20));
    l.B(0)->State = c.State;
    l.Paint();
    int text = 0, other = 0;
    for (int y = 2; y < 18; ++y)
      for (int x = 26; x < 38; ++x) {
        const COLORREF p = l.At(x, y);
        if (p == Rgb(c.Text)) ++text;
        else if (p != Rgb(c.Face)) ++other;
      }
    EXPECT_GT(text, 0) << "state " << c.State << ": the caption in its colour";
    EXPECT_EQ(other, 0) << "state " << c.State << ": nothing but face and caption (no antialiasing on the test canvas)";
  }
}

TEST(EditViewInfo, TheFourContentsAtNamedPixels) {
  // Ellipsis dots: 1 pixel up to a content width of 11, 2 pixels from 12 on, 2 pixels apart, centred.
  const struct {
    Integer Width;
    std::vector<TPoint> Ink, Blank;
  } ellipses[] = {
      // The 3-D frame takes 2: a button of 15 at 24 leaves 11 of content (26..36), dots of 1 at 28, 31, 34.
      {15, {{28, 9}, {31, 9}, {34, 9}}, {{29, 9}, {28, 10}, {28, 8}}},
      // A button of 16 leaves 12 (26..37): dots of 2 at 27, 31, 35, rows 9 and 10.
      {16, {{27, 9}, {28, 10}, {31, 9}, {36, 10}}, {{29, 9}, {30, 9}, {27, 8}, {27, 11}}},
  };
  for (const auto& e : ellipses) {
    TLayout l(true, 40);
    l.Add(bkEllipsis, e.Width);
    l.Style.SetButtonStyle(bts3D);
    l.Calc(TRect(0, 0, 40, 20));
    // Reposition so the button starts at 40 - 16 = 24 for both widths.
    l.Info.MoveBy(e.Width == 15 ? -1 : 0, 0);
    l.Paint();
    for (const TPoint& p : e.Ink) EXPECT_EQ(l.At(p.X, p.Y), Rgb(clBtnText)) << e.Width << " at " << p.X << "," << p.Y;
    for (const TPoint& p : e.Blank)
      EXPECT_EQ(l.At(p.X, p.Y), Rgb(clBtnFace)) << e.Width << " at " << p.X << "," << p.Y;
  }
  TLayout disabled(true, 40);
  disabled.Add(bkEllipsis, 16)->SetEnabled(false);
  disabled.Style.SetButtonStyle(bts3D);
  disabled.Calc(TRect(0, 0, 40, 20));
  disabled.Paint();
  EXPECT_EQ(disabled.At(28, 9), Rgb(clBtnShadow)) << "disabled: grey";
  EXPECT_EQ(disabled.At(29, 11), Rgb(clBtnHighlight)) << "with a light copy one pixel down and right";

  TLayout down(true, 40);
  down.Add(bkDown, 16);
  down.Style.SetButtonStyle(bts3D);
  down.Calc(TRect(0, 0, 40, 20));
  down.Paint();
  int ink = 0;
  for (int x = 26; x < 38; ++x)
    for (int y = 2; y < 18; ++y) ink += down.At(x, y) == Rgb(clBtnText);
  EXPECT_GT(ink, 5) << "a down arrow";
  EXPECT_EQ(down.At(32, 10), Rgb(clBtnText)) << "in the middle of the button";
  EXPECT_EQ(down.At(32, 3), Rgb(clBtnFace));

  TLayout glyph(true, 40);
  TkvEditButton* g = glyph.Add(bkGlyph, 16);
  TBitmap picture(4, 4);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect(0, 0, 4, 4));
  picture.Canvas()->SetPixels(0, 0, clFuchsia);
  picture.SetTransparentColor(clFuchsia);
  g->SetGlyph(&picture);
  glyph.Style.SetButtonStyle(bts3D);
  glyph.Calc(TRect(0, 0, 40, 20));
  glyph.Paint();
  // Content 26..38 x 2..18: the 4 x 4 glyph centred at (30, 8).
  EXPECT_EQ(glyph.At(31, 9), Rgb(clRed));
  EXPECT_EQ(glyph.At(30, 8), Rgb(clBtnFace)) << "its transparent corner shows the face";
  EXPECT_EQ(glyph.At(34, 9), Rgb(clBtnFace));

  TLayout text(true, 60);
  text.Add(bkText, 30)->SetCaption("&Go");
  text.Style.SetButtonStyle(bts3D);
  text.Style.Font()->SetColor(clBlack);
  text.Calc(TRect(0, 0, 60, 20));
  text.B(0)->TextColor = clRed;
  text.Paint();
  EXPECT_EQ(text.Canvas.GetBrush()->Style(), bsSolid) << "the caption's clear brush does not stay behind";
  int red = 0;
  for (int x = 32; x < 58; ++x)
    for (int y = 2; y < 18; ++y) red += text.At(x, y) == Rgb(clRed);
  EXPECT_GT(red, 10) << "the caption in the button's colour";
}

TEST(EditViewInfo, TheBackgroundLeavesTheButtonsAndFillsByPlace) {
  TLayout l(false, 60, 20);
  l.Style.SetBorderStyle(ebsSingle);
  l.Style.SetBorderColor(clRed);
  l.Style.SetColor(clYellow);
  l.Add(bkEllipsis, 16);
  l.Calc(TRect(0, 0, 60, 20));
  l.Info.OnDrawButton = TkvEditDrawButtonEvent::Function(
      [](TObject*, TkvCanvas*, bool& AHandled, Integer) { AHandled = true; }, nullptr);
  l.Paint();
  EXPECT_EQ(l.At(0, 5), Rgb(clRed)) << "the frame";
  EXPECT_EQ(l.At(10, 5), Rgb(clYellow)) << "the background";
  EXPECT_EQ(l.At(50, 5), RGB(255, 255, 255)) << "the button's place is left to the button";
  // With a background hook that declines, the buttons are clipped out instead: the same pixels.
  TLayout clipped(false, 60, 20);
  clipped.Style.SetBorderStyle(ebsSingle);
  clipped.Style.SetBorderColor(clRed);
  clipped.Style.SetColor(clYellow);
  clipped.Add(bkEllipsis, 16);
  clipped.Calc(TRect(0, 0, 60, 20));
  clipped.Info.OnDrawButton = l.Info.OnDrawButton;
  clipped.Info.OnDrawBackground =
      TkvEditDrawBackgroundEvent::Function([](TObject*, TkvCanvas*, bool&) {}, nullptr);
  clipped.Paint();
  for (int x = 0; x < 60; x += 3)
    for (int y = 0; y < 20; y += 3) EXPECT_EQ(clipped.At(x, y), l.At(x, y)) << x << "," << y;

  TLayout cell(true, 60, 20);
  cell.Style.SetColor(clYellow);
  cell.Data()->InplaceClientExtent = TRect(2, 2, 2, 2);
  cell.Calc(TRect(0, 0, 60, 20));
  PaintEditorBackground(&cell.Canvas, &cell.Info, false, 0);
  EXPECT_EQ(cell.At(1, 5), Rgb(clYellow)) << "the cell's padding";
  EXPECT_EQ(cell.At(10, 5), RGB(255, 255, 255)) << "the content is left to the editor kind";
  PaintEditorBackground(&cell.Canvas, &cell.Info, true, 0);
  EXPECT_EQ(cell.At(10, 5), Rgb(clYellow));

  TLayout hooked(true, 60, 20);
  hooked.Style.SetColor(clYellow);
  hooked.Calc(TRect(0, 0, 60, 20));
  hooked.Info.OnDrawBackground =
      TkvEditDrawBackgroundEvent::Function([](TObject*, TkvCanvas*, bool& AHandled) { AHandled = true; }, nullptr);
  hooked.Paint();
  EXPECT_EQ(hooked.At(10, 5), RGB(255, 255, 255)) << "the host painted the background";

  TLayout clear(true, 60, 20);
  clear.Props.SetTransparent(true);
  clear.Calc(TRect(0, 0, 60, 20));
  clear.Paint();
  EXPECT_EQ(clear.At(10, 5), RGB(255, 255, 255)) << "a transparent editor fills nothing";

  const struct {
    bool Inplace;
    int Buttons;
    Integer Correction;
  } corrections[] = {{true, 1, 1}, {true, 0, 0}, {false, 1, 0}};
  for (const auto& c : corrections) {
    TkvCustomEditProperties p(nullptr);
    for (int i = 0; i < c.Buttons; ++i) p.Buttons()->Add();
    EXPECT_EQ(NativeInnerEditHeightCorrection(&p, c.Inplace), c.Correction);
  }
}

TEST(EditViewData, TheSizeQuery) {
  TLayout l(false);
  l.Style.SetBorderStyle(ebsThick);
  l.Add(bkEllipsis, 16);
  TSize size;
  l.Data()->GetEditSizeWithParts(&l.Canvas, Variant(), size, nullptr, TkvEditSizeRequest());
  EXPECT_EQ(size, TSize(2 + 16 + 2, 4)) << "the frame and the button: the constant part";
  l.Data()->GetEditSizeWithParts(&l.Canvas, Variant(), size, nullptr, TkvEditSizeRequest{0, 10, 0});
  EXPECT_EQ(size.cx, 10) << "a request narrower than the constant part is the width";
  l.Data()->GetEditSizeWithParts(&l.Canvas, Variant(), size, nullptr, TkvEditSizeRequest{0, 70, 0});
  EXPECT_EQ(size.cx, 70);

  TLayout glyph(false);
  glyph.Style.SetBorderStyle(ebsSingle);
  TBitmap tall(8, 30);
  glyph.Add(bkGlyph, 0)->SetGlyph(&tall);
  glyph.Props.MeasureEditSize(&glyph.Canvas, &glyph.Style, false, Variant(), TkvEditSizeRequest(), size);
  // The glyph's 30, the single frame's 1 above and below, the hot-flat buttons' content offset of 2.
  EXPECT_EQ(size.cy, 34) << "a glyph taller than the frame sets the height";
  EXPECT_EQ(size.cx, 1 + 8 + 4 + 1);

  TLayout buttonsOnly(true);
  buttonsOnly.Add(bkEllipsis, 16);
  buttonsOnly.Props.SetButtonsViewStyle(2);
  buttonsOnly.Canvas.SetFont(buttonsOnly.Style.GetVisibleFont());
  const Integer text = buttonsOnly.Canvas.TextHeight("Zg");
  buttonsOnly.Data()->GetEditSizeWithParts(&buttonsOnly.Canvas, Variant(), size, nullptr, TkvEditSizeRequest());
  EXPECT_EQ(size.cy, 2 + text) << "buttons only: the offsets and a line of text";

  TkvEditStyle cellStyle(nullptr, true, nullptr, cssNormal);
  buttonsOnly.Props.MeasureEditSize(&buttonsOnly.Canvas, &cellStyle, true, Variant(), TkvEditSizeRequest(), size);
  EXPECT_EQ(size.cy, 2 + text) << "a cell style without a borrowed font: the canvas's font";

  TLayout limited(false);
  TStandInEditor editor(&limited.Style);
  editor.MaxHeight = 3;
  limited.Style.SetBorderStyle(ebsThick);
  limited.Data()->Edit = &editor;
  limited.Data()->GetEditSizeWithParts(&limited.Canvas, Variant(), size, nullptr, TkvEditSizeRequest());
  EXPECT_EQ(size.cy, 3) << "the editor's constraints";
}

TEST(EditViewInfo, ChangedRegionsAndRepaints) {
  auto make = [](TLayout& l) {
    l.Style.SetBorderStyle(ebsSingle);
    l.Add(bkEllipsis, 16);
    l.Add(bkEllipsis, 16);
    l.Calc(TRect(0, 0, 60, 20));
  };
  const struct {
    const char* Name;
    void (*Change)(TkvCustomEditViewInfo&);
    TRect Expected;  // empty: nothing
  } cases[] = {
      {"equal", [](TkvCustomEditViewInfo&) {}, TRect()},
      {"a button's state", [](TkvCustomEditViewInfo& v) { v.ButtonsInfo[1]->State = V::ebsHot; },
       TRect(43, 1, 59, 19)},
      {"a button's background", [](TkvCustomEditViewInfo& v) { v.ButtonsInfo[0]->BackgroundColor = clRed; },
       TRect(27, 1, 43, 19)},
      {"the border style", [](TkvCustomEditViewInfo& v) { v.EditBorderStyle = ebsThick; }, TRect(0, 0, 60, 20)},
      {"the border colour", [](TkvCustomEditViewInfo& v) { v.BorderColor = clRed; }, TRect(0, 0, 60, 20)},
      {"the button count", [](TkvCustomEditViewInfo& v) { v.SetButtonCount(1); }, TRect(0, 0, 60, 20)},
      {"the native state", [](TkvCustomEditViewInfo& v) { v.NativeState = 3; }, TRect(0, 0, 60, 20)},
  };
  for (const auto& c : cases) {
    TLayout a(false), b(false);
    make(a);
    make(b);
    c.Change(b.Info);
    std::unique_ptr<TkvRegion> region(b.Info.GetChangedRegion(&a.Info));
    if (c.Expected.IsEmpty()) {
      EXPECT_TRUE(region->IsEmpty()) << c.Name;
    } else {
      std::unique_ptr<TkvRegion> expected(new TkvRegion(c.Expected));
      EXPECT_TRUE(region->IsEqual(expected.get())) << c.Name;
    }
  }
  TLayout a(false);
  make(a);
  EXPECT_FALSE(a.Info.RepaintChangedParts(nullptr, TPoint(0, 0), nullptr)) << "nothing without a window";
  EXPECT_TRUE(a.Info.IsRepaintNeededAt(TPoint(50, 5)));
  a.Info.PaintOffsetX = 100;
  EXPECT_TRUE(a.Info.IsRepaintNeededAt(TPoint(150, 5))) << "the paint offset is taken off";
  EXPECT_FALSE(a.Info.IsRepaintNeededAt(TPoint(10, 5)));

  TkvCustomEditViewInfo copy;
  a.B(1)->State = V::ebsPressed;
  a.Info.PressedButtonIndex = 1;
  copy.Assign(&a.Info);
  ASSERT_EQ(copy.ButtonsInfo.size(), 2u);
  EXPECT_EQ(copy.ButtonsInfo[1]->State, V::ebsPressed);
  EXPECT_EQ(copy.ButtonsInfo[1]->Bounds, a.B(1)->Bounds);
  EXPECT_EQ(copy.PressedButtonIndex, 1);
  EXPECT_TRUE(copy.HasPressedButton());
  EXPECT_EQ(copy.ClientRect, a.Info.ClientRect);
  copy.MoveBy(10, 3);
  EXPECT_EQ(copy.ButtonsInfo[1]->Bounds, kvRectOffset(a.B(1)->Bounds, 10, 3));
}

// An editor kind of its own: its factories answer its classes.
class TOwnViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TOwnViewData, TkvCustomEditViewData)
 public:
  using TkvCustomEditViewData::TkvCustomEditViewData;
  void InitializeFromProperties() override {
    TkvCustomEditViewData::InitializeFromProperties();
    Initialized = true;
  }
  bool Initialized = false;
};
IMPLEMENT_CLASS(TOwnViewData)

class TOwnProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TOwnProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
  TkvCustomEditViewDataClass GetViewDataClass() const override { return TOwnViewData::StaticClass(); }
};
IMPLEMENT_CLASS(TOwnProperties)

TEST(EditProperties, TheFactoriesAnswerTheKindsClasses) {
  TkvEditStyle style(nullptr, false, nullptr, cssNormal);
  TOwnProperties props(nullptr);
  std::unique_ptr<TkvCustomEditViewData> data(props.CreateViewData(&style, true, true));
  ASSERT_TRUE(data->InheritsFrom(TOwnViewData::StaticClass()));
  EXPECT_TRUE(static_cast<TOwnViewData*>(data.get())->Initialized) << "the kind's own initialisation ran";
  EXPECT_TRUE(data->IsInplace);
  EXPECT_TRUE(data->HideValue);
  EXPECT_EQ(data->Properties, &props);
  EXPECT_EQ(data->GetEditStyle(), &style);
  EXPECT_EQ(data->ContentParams.ContentOffsets, TRect(1, 1, 1, 1));
  EXPECT_EQ(data->ContentParams.TextIndent, 1);
  EXPECT_EQ(data->ContentParams.Flags, 2);
  std::unique_ptr<TkvCustomEditViewData> standAlone(props.CreateViewData(&style, false));
  EXPECT_EQ(standAlone->ContentParams.ContentOffsets, TRect(1, 1, 1, 3));
  EXPECT_FALSE(standAlone->HideValue);

  std::unique_ptr<TkvCustomEditViewInfo> info(props.CreateViewInfo());
  EXPECT_EQ(info->PressedButtonIndex, -1);
  EXPECT_EQ(info->HotButtonIndex, -1);
  EXPECT_EQ(props.GetStyleClass(), TkvEditStyle::StaticClass());
  EXPECT_EQ(props.GetContainerClass(), TkvCustomEdit::StaticClass());
  std::unique_ptr<TkvCustomEditProperties> preview(props.CreatePreviewProperties());
  EXPECT_EQ(preview->ClassType(), TOwnProperties::StaticClass());
  EXPECT_EQ(preview->Owner(), nullptr);

  EXPECT_EQ(props.GetSupportedOperations(), 0);
  props.Buttons()->Add();
  EXPECT_EQ(props.GetSupportedOperations(), esoButtons);
  EXPECT_EQ(esoButtons, 32);
  EXPECT_EQ(esoSortingByDisplayText, 512);
}

}  // namespace
