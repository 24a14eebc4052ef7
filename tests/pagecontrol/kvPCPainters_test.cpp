// The nine tab styles: their registration and choice by look and feel, their
// geometry, and what each draws at named pixels on the raster device; the
// native branch of the Tabs style on the recording theme service.
#include "pagecontrol/kvPCPainters.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/qzOffice11.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "pagecontrol/kvPCPaintersFactory.h"
#include "tests/pagecontrol/RecordingThemes.h"
#include "tests/pagecontrol/RedImages.h"
#include "platform/gui/Forms.h"
#include "platform/gui/UxTheme.h"
#include "platform/gui/WinUser.h"
#include "tests/support/MouseMessages.h"

namespace {

TColorRef Rgb(TColor c) { return ColorToRGB(c); }

class kvPCPaintersTest : public testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(40, 40, 400, 300);
    Control = new TkvTabControl(Form);
    Control->SetParent(Form);
    Control->SetBounds(0, 0, 300, 150);
    Control->SetTabWidth(60);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete Form; }
  void Use(TkvPCStyleID AStyle, Integer ATabs, Integer ASelected) {
    Control->SetStyle(AStyle);
    Control->Tabs()->Clear();
    for (Integer i = 0; i < ATabs; ++i) Control->Tabs()->Add("T" + IntToStr(i));
    Control->SetTabIndex(ASelected);
    Shoot();
  }
  void Shoot() {
    Shot.SetPixelFormat(pf32bit);
    Shot.SetSize(Control->Width(), Control->Height());
    Shot.Canvas()->Brush()->SetColor(clFuchsia);
    Shot.Canvas()->FillRect(TRect(0, 0, Control->Width(), Control->Height()));
    Control->PaintTo(Shot.Canvas()->Handle(), 0, 0);
  }
  TColorRef At(Integer X, Integer Y) { return Rgb(Shot.Canvas()->Pixels(X, Y)); }
  TRect Bounds(Integer AVisibleIndex) { return Control->VisibleTabs()->GetTab(AVisibleIndex)->GetBoundsRect(); }
  bool Contains(const TRect& R, TColor AColor) {
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (At(x, y) == Rgb(AColor)) return true;
    return false;
  }
  // The top-left pixel of AColor inside R, or (-1, -1).
  TPoint FirstOf(const TRect& R, TColor AColor) {
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (At(x, y) == Rgb(AColor)) return TPoint(x, y);
    return TPoint(-1, -1);
  }
  TkvPCStandardPainter* Painter() { return static_cast<TkvPCStandardPainter*>(Control->Painter()); }
  TForm* Form = nullptr;
  TkvTabControl* Control = nullptr;
  TBitmap Shot;
};

// ---------------------------------------------------------------------------
// Registry and choice
// ---------------------------------------------------------------------------

TEST(kvPCPaintersRegistry, TheNineStylesAreRegisteredInOrder) {
  TkvPCPaintersFactory* factory = PaintersFactory();
  ASSERT_NE(factory, nullptr);
  const struct {
    TkvPCStyleID Id;
    const char* Name;
    int Kind;
    bool Rotates;
  } styles[] = {{1, "Tabs", 0, true},      {2, "Buttons", 1, true},   {3, "FlatButtons", 2, true},
                {5, "ExtraFlat", 0, true}, {6, "UltraFlat", 0, true}, {7, "Flat", 0, true},
                {8, "Office11", 0, true},  {9, "Slanted", 0, true},   {10, "OneNote", 0, false}};
  ASSERT_EQ(factory->PainterClassCount(), 9);
  for (int i = 0; i < 9; ++i) {
    TkvPCPainterClass c = factory->PainterClasses(i);
    EXPECT_EQ(c->GetStyleID(), styles[i].Id);
    EXPECT_EQ(c->GetStyleName(), styles[i].Name);
    EXPECT_EQ(c->GetStyleKind(), styles[i].Kind) << styles[i].Name;
    EXPECT_EQ(c->AllowRotate(), styles[i].Rotates) << styles[i].Name;
    EXPECT_EQ(c->PressesTabs(), styles[i].Kind != 0) << styles[i].Name;
    EXPECT_EQ(c->AllowMultiSelection(), styles[i].Kind != 0) << styles[i].Name;
    EXPECT_EQ(c->KeepsSelectedRowNextToPage(), styles[i].Kind == 0) << styles[i].Name;
  }
  EXPECT_EQ(factory->GetPainterClass(4), nullptr);
  RegisterPCPainterClass(TkvPCTabsPainter::StaticClass());
  EXPECT_EQ(factory->PainterClassCount(), 9) << "a class registers once";
  kvPCPaintersFinalization();
  EXPECT_EQ(PaintersFactory(), nullptr) << "the last class gone, the factory goes";
  kvPCPaintersInitialization();
  ASSERT_NE(PaintersFactory(), nullptr);
  EXPECT_EQ(PaintersFactory()->PainterClassCount(), 9);
}

TEST_F(kvPCPaintersTest, StyleZeroFollowsTheLookAndFeel) {
  const struct {
    TkvLookAndFeelKind Kind;
    bool Native;
    const char* Style;
  } cases[] = {{lfStandard, false, "Tabs"}, {lfFlat, false, "Flat"},   {lfUltraFlat, false, "UltraFlat"},
               {lfOffice11, false, "Office11"}, {lfStandard, true, "Tabs"}};
  Control->SetStyle(0);
  for (const auto& c : cases) {
    Control->LookAndFeel()->SetKind(c.Kind);
    Control->LookAndFeel()->SetNativeStyle(c.Native);
    EXPECT_EQ(Control->PainterClass()->GetStyleName(), c.Style) << c.Kind;
    EXPECT_EQ(Control->Style(), 0) << "Style still reads 0";
  }
  Control->SetStyle(9);
  Control->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(Control->PainterClass()->GetStyleName(), "Slanted") << "a chosen style stays";
}

// ---------------------------------------------------------------------------
// Standard family: buttons and glyphs
// ---------------------------------------------------------------------------

TEST_F(kvPCPaintersTest, ADisabledArrowIsEmbossedAndAPressedGlyphMovesOneDown) {
  Control->SetTabWidth(80);
  Use(1, 6, 0);
  const TRect previous = Painter()->ButtonBounds(nbTopLeft), next = Painter()->ButtonBounds(nbBottomRight);
  ASSERT_FALSE(previous.IsEmpty());
  ASSERT_EQ(Control->NavigatorButtonState(nbTopLeft), nbsDisabled);
  const TRect inner(previous.Left + 2, previous.Top + 2, previous.Right - 2, previous.Bottom - 2);
  const TPoint shadow = FirstOf(inner, clBtnShadow), light = FirstOf(inner, clBtnHighlight);
  ASSERT_NE(shadow.X, -1);
  EXPECT_EQ(light, TPoint(shadow.X + 1, shadow.Y + 1)) << "the highlight copy lies one right and down";
  EXPECT_FALSE(Contains(inner, clBtnText));

  const TRect nextInner(next.Left + 2, next.Top + 2, next.Right - 2, next.Bottom - 2);
  const TPoint normal = FirstOf(nextInner, clBtnText);
  ASSERT_NE(normal.X, -1);
  TMouseOn(Control).Press(TPoint(next.Left + 4, next.Top + 4));
  ASSERT_EQ(Control->NavigatorButtonState(nbBottomRight), nbsPressed);
  Shoot();
  EXPECT_EQ(FirstOf(nextInner, clBtnText), TPoint(normal.X + 1, normal.Y + 1));
  EXPECT_EQ(At(next.Left, next.Top), Rgb(clBtnShadow)) << "a pressed button is sunken";
  TMouseOn(Control).Release(TPoint(next.Left + 4, next.Top + 4));
}

TEST_F(kvPCPaintersTest, TheHotTabsCaptionTakesTheHotLightColour) {
  Use(1, 3, 0);
  Control->SetHotTabDirect(1);
  EXPECT_EQ(Control->Painter()->GetTabTextColor(1), clHotLight);
  EXPECT_EQ(Control->Painter()->GetTabTextColor(2), clBtnText);
  Control->Tabs()->GetTab(2)->SetHighlighted(true);
  EXPECT_EQ(Control->Painter()->GetTabTextColor(2), clHighlightText);
}

// ---------------------------------------------------------------------------
// Tabs and Flat
// ---------------------------------------------------------------------------

TEST_F(kvPCPaintersTest, TabsDrawsRaisedTabsAndTheSelectedOneWiderOverThePageFrame) {
  Use(1, 3, 1);
  const TRect n0 = Control->Tabs()->GetTab(0)->GetNormalRect(), n1 = Control->Tabs()->GetTab(1)->GetNormalRect();
  const TRect s = Bounds(1);
  EXPECT_EQ(s.Width(), n1.Width() + 4) << "the selected tab is 4 pixels wider";
  EXPECT_EQ(s.Left, n0.Right - 2) << "and overlaps its neighbour by 2";
  EXPECT_EQ(n0.TopLeft(), TPoint(2, 2)) << "room for the selected tab's growth";
  const TRect b = Bounds(0);
  const struct {
    TPoint P;
    TColor Color;
  } pixels[] = {
      {{b.Left, b.Bottom - 1}, clBtnHighlight}, {{b.Left, b.Top + 2}, clBtnHighlight},
      {{b.Left + 2, b.Top}, clBtnHighlight},    {{b.Left + 20, b.Top}, clBtnHighlight},
      {{b.Left + 1, b.Top + 2}, cl3DLight},     {{b.Left + 20, b.Top + 1}, cl3DLight},
      {{b.Left, b.Top}, clBtnFace},             {{b.Left + 1, b.Top}, clBtnFace},  // the cut corner
      {{b.Left + 10, b.Top + 8}, clBtnFace},    // the face
  };
  for (const auto& p : pixels) EXPECT_EQ(At(p.P.X, p.P.Y), Rgb(p.Color)) << p.P.X << "," << p.P.Y;
  const TRect page = Control->Painter()->GetPageFrameRect();
  EXPECT_EQ(page.Top, b.Bottom + 1);
  const Integer mid = (page.Top + page.Bottom) / 2;
  EXPECT_EQ(At(0, mid), Rgb(clBtnHighlight)) << "outer ring";
  EXPECT_EQ(At(1, mid), Rgb(cl3DLight)) << "inner ring";
  EXPECT_EQ(At(299, mid), Rgb(cl3DDkShadow));
  EXPECT_EQ(At(298, mid), Rgb(clBtnShadow));
  EXPECT_EQ(At(150, page.Top), Rgb(clBtnHighlight)) << "the frame's top away from the tab";
  EXPECT_EQ(At(s.Left + 20, page.Top), Rgb(clBtnFace)) << "the selected tab opens the frame";
  EXPECT_EQ(At(s.Left + 1, page.Top), Rgb(cl3DLight));
}

TEST_F(kvPCPaintersTest, ADisabledCaptionIsEmbossed) {
  Control->SetTabWidth(0);
  Control->SetStyle(1);
  Control->Tabs()->Clear();
  Control->Tabs()->Add("MMMM");
  Control->Tabs()->Add("MMMM");
  Control->Tabs()->Add("MMMM");
  Control->Tabs()->GetTab(2)->SetEnabled(false);
  Shoot();
  const TRect enabled = Bounds(1), disabled = Bounds(2);
  auto inside = [](const TRect& r) { return TRect(r.Left + 4, r.Top + 3, r.Right - 4, r.Bottom - 2); };
  EXPECT_TRUE(Contains(inside(enabled), clBtnText));
  EXPECT_FALSE(Contains(inside(enabled), clBtnHighlight));
  EXPECT_FALSE(Contains(inside(disabled), clBtnText));
  const TPoint shadow = FirstOf(inside(disabled), clBtnShadow);
  ASSERT_NE(shadow.X, -1);
  EXPECT_TRUE(Contains(inside(disabled), clBtnHighlight));
  // The kept caption bitmaps follow the control's own Enabled.
  Control->SetEnabled(false);
  Shoot();
  EXPECT_FALSE(Contains(inside(enabled), clBtnText)) << "a disabled control embosses every caption";
  Control->SetEnabled(true);
  Shoot();
  EXPECT_TRUE(Contains(inside(enabled), clBtnText));
}

TEST_F(kvPCPaintersTest, FlatDrawsSingleLinesAndASingleRingFrame) {
  Use(7, 3, 1);
  const TRect b = Bounds(0), c = Bounds(2);
  EXPECT_EQ(At(b.Left, b.Top + 5), Rgb(clBtnHighlight));
  EXPECT_EQ(At(c.Right - 1, c.Top + 5), Rgb(clBtnShadow));
  EXPECT_EQ(At(c.Right - 2, c.Top + 5), Rgb(ChangeColorBrightness(clBtnFace, 85))) << "the inner line";
  const TRect page = Control->Painter()->GetPageFrameRect();
  const Integer mid = (page.Top + page.Bottom) / 2;
  EXPECT_EQ(At(0, mid), Rgb(clBtnHighlight));
  EXPECT_EQ(At(299, mid), Rgb(clBtnShadow));
  EXPECT_EQ(At(1, mid), Rgb(clBtnFace)) << "one ring only";
}

TEST_F(kvPCPaintersTest, TheNativeTabsDrawTheVisualStylesPartsAndFallBackWithoutThemes) {
  TRecordingThemes recording;
  TRecordingThemeService& themes = recording.Service;
  Control->LookAndFeel()->SetNativeStyle(true);
  Use(1, 3, 1);
  EXPECT_TRUE(Control->Painter()->IsNativePainting());
  std::vector<String> parts;
  for (const auto& c : themes.Calls())
    if (c.Name == "DrawThemeBackground") parts.push_back(IntToStr(c.Part) + "/" + IntToStr(c.State));
  // The selected tab first (a plain selected item), then the first tab (left edge) and the last one (right edge).
  EXPECT_EQ(parts, (std::vector<String>{"5/3", "2/1", "3/1", "9/0"}));
  // Each tab is drawn upright into its own bitmap, its caption by the visual
  // style's text routine, and the bitmap is turned for the tab's place.
  auto firstTabDraw = [&] {
    for (const auto& c : themes.Calls())
      if (c.Name == "DrawThemeBackground" && UpperCase(c.ClassList) == "TAB" && c.Part != 9) return c.Rect;
    return TRect();
  };
  // The selected tab's bitmap covers one more pixel towards the page.
  const TRect upright = firstTabDraw();
  EXPECT_EQ(upright, TRect(0, 0, Bounds(1).Width(), Bounds(1).Height() + 1));
  bool captions = false;
  for (const auto& c : themes.Calls()) captions = captions || (c.Name == "DrawThemeText" && c.Text == "T1");
  EXPECT_TRUE(captions);
  Control->SetRotate(true);
  themes.ClearCalls();
  Shoot();
  EXPECT_EQ(firstTabDraw(), TRect(0, 0, Bounds(1).Height() + 1, Bounds(1).Width())) << "turned a quarter for rotated tabs";
  Control->SetRotate(false);
  Control->SetTabPosition(tpLeft);
  themes.ClearCalls();
  Shoot();
  EXPECT_EQ(firstTabDraw(), TRect(0, 0, Bounds(1).Width() + 1, Bounds(1).Height())) << "mirrored only at the left";
  Control->SetTabPosition(tpTop);
  recording.Remove();
  EXPECT_FALSE(Control->Painter()->IsNativePainting()) << "theming off: the 3D tabs";
  Shoot();
  EXPECT_EQ(At(Bounds(0).Left, Bounds(0).Bottom - 1), Rgb(clBtnHighlight));
}

TEST_F(kvPCPaintersTest, NativeTabsLieOnTheParentsBackgroundAndTakeTheVisualStylesColours) {
  TRecordingThemes recording;
  TRecordingThemeService& themes = recording.Service;
  Form->SetColor(clAqua);
  Control->SetColor(clYellow);
  Control->LookAndFeel()->SetNativeStyle(true);
  Control->SetWidth(150);
  Use(1, 6, 1);
  ASSERT_TRUE(Control->Painter()->IsNativePainting());
  // The recording theme draws nothing: what shows of a tab is the background it was filled with.
  const struct {
    bool ParentBackground;
    bool Transparent;
    TColor Tab, Button;
  } cases[] = {{false, false, clYellow, clFuchsia}, {true, false, clAqua, clFuchsia}, {true, true, clAqua, clAqua},
               {false, true, clYellow, clYellow}};
  for (const auto& c : cases) {
    TControlStyle style = Control->ControlStyle();
    if (c.ParentBackground) style.Include(csParentBackground); else style.Exclude(csParentBackground);
    Control->SetControlStyle(style);
    if (c.Transparent) themes.SetPartiallyTransparent(3, 1);
    Shoot();
    const TRect tab = Bounds(0);
    EXPECT_EQ(At(tab.Left + 3, tab.Top + 3), Rgb(c.Tab)) << c.ParentBackground << c.Transparent;
    const TRect next = Painter()->ButtonBounds(nbBottomRight);
    ASSERT_FALSE(next.IsEmpty());
    EXPECT_EQ(At(next.Left + 2, next.Top + 2), Rgb(c.Button)) << "the next arrow, over the background only when partly transparent";
  }
  // A highlighted caption takes the visual style's text colour of its part and state, else the font's.
  Control->Tabs()->GetTab(0)->SetHighlighted(true);
  Control->Font()->SetColor(clMaroon);
  EXPECT_EQ(Control->Painter()->GetTabTextColor(0), clMaroon);
  int part, state;
  Control->Painter()->GetNativeTabPartAndState(0, part, state);
  themes.SetColor(part, state, TMT_TEXTCOLOR, RGB(1, 2, 3));
  EXPECT_EQ(Control->Painter()->GetTabTextColor(0), TColor(RGB(1, 2, 3)));
  // The frame-width flag fixes the pane's frame at 3 pixels.
  EXPECT_EQ(Painter()->GetFrameWidth(), 2);
  Control->SetFixedFrameWidth(true);
  EXPECT_EQ(Painter()->GetFrameWidth(), 3);
  const TRect frame = Control->Painter()->GetPageFrameRect(), client = Control->Painter()->GetPageClientRect();
  EXPECT_EQ(client, TRect(frame.Left + 3, frame.Top + 3, frame.Right - 3, frame.Bottom - 3));
  recording.Remove();
  EXPECT_EQ(Control->Painter()->GetTabTextColor(0), clHighlightText) << "theming off";
  EXPECT_EQ(Painter()->GetFrameWidth(), 2);
}

TEST_F(kvPCPaintersTest, TheSelectedNativeTabCoversOnePixelOfThePage) {
  TRecordingThemes recording;
  Form->SetColor(clAqua);
  Control->SetColor(clYellow);
  Control->LookAndFeel()->SetNativeStyle(true);
  Use(1, 3, 1);
  ASSERT_TRUE(Control->Painter()->IsNativePainting());
  // Every orientation code: where the tab itself lies in the selected tab's
  // upright bitmap, which is one pixel longer across the row than the tab.
  // The extra pixel, towards the page once the bitmap is turned, lies at the
  // upright bitmap's left (L), right (R) or bottom (B).
  const struct {
    TkvTabPosition Position;
    bool Rotate, TopToBottom;
    int Orientation;
    char Extra;
  } cases[] = {{tpTop, false, false, 1, 'B'},    {tpTop, true, false, 2, 'R'},    {tpTop, true, true, 3, 'L'},
               {tpBottom, false, false, 10, 'B'}, {tpBottom, true, false, 11, 'L'}, {tpBottom, true, true, 12, 'R'},
               {tpLeft, true, false, 6, 'B'},    {tpLeft, false, false, 4, 'L'},   {tpLeft, false, true, 5, 'R'},
               {tpRight, true, false, 9, 'B'},   {tpRight, false, false, 7, 'R'},  {tpRight, false, true, 8, 'L'}};
  for (const auto& c : cases) {
    Control->SetTabPosition(c.Position);
    Control->SetRotate(c.Rotate);
    TkvPCOptions options = Control->Options();
    if (c.TopToBottom) options.Include(pcoTopToBottomText); else options.Exclude(pcoTopToBottomText);
    Control->SetOptions(options);
    Shoot();
    TkvTab* tab = Control->VisibleTabs()->GetTab(1);
    ASSERT_EQ(tab->GetOrientation(), c.Orientation);
    const TRect b = tab->GetBoundsRect();
    const bool quarter = c.Orientation == 2 || c.Orientation == 3 || c.Orientation == 6 || c.Orientation == 9 ||
                         c.Orientation == 11 || c.Orientation == 12;
    const Integer w = quarter ? b.Height() : b.Width(), h = quarter ? b.Width() : b.Height();
    const TRect expected = c.Extra == 'L' ? TRect(1, 0, w + 1, h) : TRect(0, 0, w, h);
    EXPECT_EQ(Control->Painter()->GetNativeTabUprightRect(1), expected) << c.Orientation;
    // Away from the top the tab is filled with the parent's colour, and so is
    // the pixel beyond the selected tab's page side.
    if (c.Position == tpTop) continue;
    const TPoint mid((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const TPoint beyond = c.Position == tpBottom ? TPoint(mid.X, b.Top - 1)
                          : c.Position == tpLeft ? TPoint(b.Right, mid.Y)
                                                 : TPoint(b.Left - 1, mid.Y);
    const TPoint twoBeyond = c.Position == tpBottom ? TPoint(mid.X, b.Top - 2)
                             : c.Position == tpLeft ? TPoint(b.Right + 1, mid.Y)
                                                    : TPoint(b.Left - 2, mid.Y);
    EXPECT_EQ(At(beyond.X, beyond.Y), Rgb(clAqua)) << c.Orientation;
    EXPECT_NE(At(twoBeyond.X, twoBeyond.Y), Rgb(clAqua)) << c.Orientation << ": one pixel, no more";
  }
  // An unselected tab's bitmap is the tab.
  EXPECT_EQ(Control->Painter()->GetNativeTabUprightRect(0), TRect(0, 0, Bounds(0).Width(), Bounds(0).Height()));
}

TEST_F(kvPCPaintersTest, TheNativePageClientRectangleIsThePanesContent) {
  TRecordingThemes recording;
  TRecordingThemeService& themes = recording.Service;
  Control->LookAndFeel()->SetNativeStyle(true);
  Use(1, 3, 1);
  ASSERT_TRUE(Control->Painter()->IsNativePainting());
  // The pane lies over the page frame grown by 2; what the visual style calls
  // its content is the page client area, on every side as the style says.
  themes.SetContentMargins(TRect(5, 3, 6, 4));
  for (TkvTabPosition p : {tpTop, tpBottom, tpLeft, tpRight}) {
    Control->SetTabPosition(p);
    const TRect f = Control->Painter()->GetPageFrameRect();
    EXPECT_EQ(Control->Painter()->GetPageClientRect(), TRect(f.Left + 3, f.Top + 1, f.Right - 4, f.Bottom - 2)) << p;
  }
  Control->SetTabPosition(tpTop);
  const TRect f = Control->Painter()->GetPageFrameRect();
  themes.ClearCalls();
  Control->Painter()->GetPageClientRect();
  bool asked = false;
  for (const auto& c : themes.Calls())
    asked = asked || (c.Name == "GetThemeBackgroundContentRect" && c.Part == 9 &&
                      c.Rect == TRect(f.Left - 2, f.Top - 2, f.Right + 2, f.Bottom + 2));
  EXPECT_TRUE(asked) << "the pane's content where the pane is drawn";
  themes.SetContentMargin(2);
  EXPECT_EQ(Control->Painter()->GetPageClientRect(), f) << "a 2-pixel content margin is no frame at all";
  // The grid's look keeps its fixed 3-pixel frame whatever the style says.
  themes.SetContentMargin(7);
  Control->SetFixedFrameWidth(true);
  const TRect g = Control->Painter()->GetPageFrameRect();
  EXPECT_EQ(Control->Painter()->GetPageClientRect(), TRect(g.Left + 3, g.Top + 3, g.Right - 3, g.Bottom - 3));
  Control->SetFixedFrameWidth(false);
  recording.Remove();
  const TRect h = Control->Painter()->GetPageFrameRect();
  EXPECT_EQ(Control->Painter()->GetPageClientRect(), TRect(h.Left + 2, h.Top + 2, h.Right - 2, h.Bottom - 2))
      << "theming off: the 3D frame";
}

// ---------------------------------------------------------------------------
// Button styles
// ---------------------------------------------------------------------------

TEST_F(kvPCPaintersTest, ButtonsPushTheSelectedTabsInAndFlatButtonsEtchTheirSeparators) {
  Use(2, 3, 1);
  EXPECT_EQ(At(Bounds(1).Left, Bounds(1).Top), Rgb(cl3DDkShadow)) << "the selected tab is pushed in";
  EXPECT_EQ(At(Bounds(0).Left, Bounds(0).Top), Rgb(clBtnHighlight)) << "the others are raised";
  Use(3, 2, 1);
  const TRect a = Bounds(0), b = Bounds(1);
  ASSERT_EQ(b.Left - a.Right, 10);
  EXPECT_EQ(At(a.Right + 4, a.Top + 5), Rgb(clBtnShadow)) << "the etched separator after A";
  EXPECT_EQ(At(a.Right + 5, a.Top + 5), Rgb(clBtnHighlight));
  EXPECT_NE(At(b.Right + 4, b.Top + 5), Rgb(clBtnShadow)) << "none after the last tab";
}

// ---------------------------------------------------------------------------
// ExtraFlat, UltraFlat, Office11
// ---------------------------------------------------------------------------

TEST_F(kvPCPaintersTest, ExtraFlatSeparatesOnlyUnselectedNeighbours) {
  Use(5, 5, 2);
  auto separatorAfter = [&](Integer v) {
    const TRect n = Control->VisibleTabs()->GetTab(v)->GetNormalRect();
    return At(n.Right, n.Top + n.Height() / 2) == Rgb(clBtnShadow);
  };
  EXPECT_TRUE(separatorAfter(0));
  EXPECT_FALSE(separatorAfter(1)) << "none next to the selected tab";
  EXPECT_FALSE(separatorAfter(2));
  EXPECT_TRUE(separatorAfter(3));
  const TRect s = Bounds(2);
  EXPECT_EQ(At(s.Left, s.Top + 5), Rgb(clWhite)) << "the selected outline's near side";
  EXPECT_EQ(At(s.Right - 1, s.Top + 5), Rgb(clBlack)) << "and its far side";
  EXPECT_EQ(At(Bounds(0).Left + 5, Bounds(0).Top + 5), Rgb(LightFaceColor())) << "unselected tabs on the light face";
  // Beyond the last tab, the row's three lines between the tabs and the page.
  const Integer below = Control->VisibleTabs()->GetTab(0)->GetNormalRect().Bottom;
  EXPECT_EQ(At(290, below), Rgb(clBtnFace));
  EXPECT_EQ(At(290, below + 1), Rgb(clBtnFace));
  EXPECT_EQ(At(290, below + 2), Rgb(clWhite));
  Use(6, 5, 2);
  EXPECT_EQ(At(290, below + 2), Rgb(clBlack)) << "UltraFlat: the selected row's line is black";
  Control->SetTabPosition(tpBottom);
  Shoot();
  const Integer above = Control->VisibleTabs()->GetTab(0)->GetNormalRect().Top;
  EXPECT_EQ(At(290, above - 3), Rgb(clBlack)) << "below the page the lines lie above the tabs";
  EXPECT_EQ(At(290, above - 1), Rgb(clBtnFace));
}

TEST_F(kvPCPaintersTest, TheSelectedFlatTabJoinsThePageLineAndTheRowsColourReachesThePage) {
  const struct {
    TkvPCStyleID Style;
    TkvTabPosition Position;
  } cases[] = {{5, tpTop}, {5, tpBottom}, {5, tpLeft}, {5, tpRight}, {6, tpTop}, {6, tpRight}};
  for (const auto& c : cases) {
    Control->SetTabPosition(c.Position);
    Use(c.Style, 3, 1);
    const TRect s = Bounds(1);
    const TColor outline = clBlack;
    // The far side's last pixel, then the join one further towards the page.
    TPoint side, join;
    switch (c.Position) {
      case tpTop: side = TPoint(s.Right - 1, s.Bottom - 1); join = TPoint(s.Right - 1, s.Bottom); break;
      case tpBottom: side = TPoint(s.Right - 1, s.Top); join = TPoint(s.Right - 1, s.Top - 1); break;
      case tpLeft: side = TPoint(s.Right - 1, s.Top); join = TPoint(s.Right, s.Top); break;
      case tpRight: side = TPoint(s.Left, s.Bottom - 1); join = TPoint(s.Left - 1, s.Bottom - 1); break;
    }
    EXPECT_EQ(At(side.X, side.Y), Rgb(outline)) << c.Style << " " << c.Position;
    EXPECT_EQ(At(join.X, join.Y), Rgb(outline)) << c.Style << " " << c.Position;
  }
  // The strip between the rows and the page client rectangle takes the selected row's colour.
  for (TkvPCStyleID style : {5, 6, 8}) {
    Control->SetTabPosition(tpTop);
    Use(style, 3, 1);
    auto* painter = static_cast<TkvPCExtraFlatPainter*>(Control->Painter());
    const TRect strip = painter->GetSelectedRowLineRect();
    ASSERT_EQ(strip.Height(), 2) << style;
    EXPECT_EQ(strip.Bottom, Control->Painter()->GetPageClientRect().Top) << style;
    EXPECT_EQ(At(strip.Left + 40, strip.Top), Rgb(painter->GetRowColor())) << style;
    EXPECT_EQ(At(strip.Right - 1, strip.Bottom - 1), Rgb(painter->GetRowColor())) << style;
  }
}

TEST_F(kvPCPaintersTest, UltraFlatButtonsAlwaysShowAFrameExtraFlatOnlyWhenHot) {
  Control->SetTabWidth(80);
  Use(6, 6, 0);
  TRect next = Painter()->ButtonBounds(nbBottomRight);
  ASSERT_FALSE(next.IsEmpty());
  EXPECT_EQ(At(next.Left, next.Top + 5), Rgb(clBtnShadow)) << "UltraFlat: a frame at rest";
  const TRect s = Bounds(0);
  EXPECT_EQ(At(s.Right - 1, s.Top + 5), Rgb(clBlack)) << "UltraFlat: black outlines";
  Use(5, 6, 0);
  next = Painter()->ButtonBounds(nbBottomRight);
  EXPECT_EQ(At(next.Left, next.Top + 5), Rgb(Painter()->GetButtonFaceColor(nbsNormal)))
      << "ExtraFlat: no frame at rest, the face painted over the ring";
  EXPECT_EQ(At(next.Right - 1, next.Bottom - 1), Rgb(Painter()->GetButtonFaceColor(nbsNormal)));
}

TEST_F(kvPCPaintersTest, Office11MixesEveryGradientHalfAndHalfWithoutTheGradientOption) {
  Use(8, 3, 0);
  const TRect client = Control->Painter()->GetPageClientRect();
  const TColorRef top = At(client.Left + 5, client.Top), bottom = At(client.Left + 5, client.Bottom - 1);
  EXPECT_EQ(top, Rgb(TkvPCOffice11Painter::PageColor1()));
  EXPECT_EQ(bottom, Rgb(TkvPCOffice11Painter::PageColor2()));
  Control->SetOptions(Control->Options() - TkvPCOptions{pcoGradient});
  Shoot();
  const TColorRef mix = Rgb(GetMiddleColor(TkvPCOffice11Painter::PageColor1(), TkvPCOffice11Painter::PageColor2(), 50));
  EXPECT_EQ(At(client.Left + 5, client.Top), mix);
  EXPECT_EQ(At(client.Left + 5, client.Bottom - 1), mix);
  const TRect page = Control->Painter()->GetPageFrameRect();
  EXPECT_FALSE(Control->Painter()->HasFrame());
  Control->SetShowFrame(true);
  Shoot();
  const TRect framed = Control->Painter()->GetPageFrameRect();
  EXPECT_EQ(At(framed.Left, (framed.Top + framed.Bottom) / 2), Rgb(TkvPCOffice11Painter::FrameColor()));
  (void)page;
  Control->SetShowFrame(false);
  Control->SetMultiLine(true);
  Control->SetScrollOpposite(true);
  Control->Tabs()->Clear();
  for (int i = 0; i < 12; ++i) Control->Tabs()->Add("T" + IntToStr(i));  // 60 wide: rows on both sides
  Control->SetTabIndex(5);
  Shoot();
  ASSERT_GT(Control->LeadingRowCount(), 0);
  ASSERT_LT(Control->LeadingRowCount(), Control->RowCount());
  const TRect both = Control->Painter()->GetPageFrameRect();
  EXPECT_EQ(At(both.Left + 20, both.Bottom - 1), Rgb(TkvPCOffice11Painter::FrameColor()))
      << "a line closes the unframed page on the side opposite the tabs";
  EXPECT_EQ(Control->Painter()->GetPageClientRect().Bottom, both.Bottom - 1);
}

// ---------------------------------------------------------------------------
// Slanted and OneNote
// ---------------------------------------------------------------------------

TEST_F(kvPCPaintersTest, SlantedTabsSlantOverlapAndTheSelectedTabWinsTheOverlap) {
  Use(9, 3, -1);
  Control->SetTabIndex(-1);
  Shoot();
  auto* slanted = static_cast<TkvPCSlantedPainter*>(Control->Painter());
  const Integer h = Control->Tabs()->NormalHeight();
  EXPECT_EQ(slanted->CutValue(), h - 1);
  const TRect a = Bounds(0), b = Bounds(1);
  EXPECT_EQ(b.Left - a.Right, -(h - 1) / 2) << "the slanted left sides overlap by half the cut";
  EXPECT_EQ(At(a.Left + 3, a.Bottom - 4), Rgb(clBtnShadow)) << "a 45-degree side";
  EXPECT_NE(At(a.Left + 4, a.Bottom - 4), Rgb(clBtnShadow)) << "inside the tab";
  EXPECT_EQ(At(a.Right - 1, a.Bottom - 4), Rgb(clBtnShadow)) << "the right side stands upright";
  const TPoint overlap(b.Left + 2, a.Bottom - 2);
  ASSERT_TRUE(a.Contains(overlap));
  EXPECT_EQ(Control->GetVisibleTabIndexAt(overlap.X, overlap.Y), 0) << "the earlier tab";
  Control->SetTabIndex(1);
  EXPECT_EQ(Control->GetVisibleTabIndexAt(overlap.X, overlap.Y), 1) << "the selected tab wins";

  const Integer foot = a.Bottom - 1;
  ASSERT_GT(a.Left, 0);
  EXPECT_EQ(At(0, foot), Rgb(clBtnShadow)) << "the base line starts at the control's edge below a slanted side";
  const TRect page = Control->Painter()->GetPageFrameRect();
  EXPECT_EQ(At(Bounds(2).Right + 10, page.Top - 1), Rgb(clBtnShadow)) << "the page's ring one pixel outside it";
  Control->TabSlants()->SetKind(skCutCorner);
  EXPECT_EQ(slanted->CutValue(), 6);
  Control->TabSlants()->SetPositions(TkvTabSlantPositions());
  Control->TabSlants()->SetKind(skSlant);
  TkvPCPair spacing;
  slanted->GetTabsSpacing(spacing);
  EXPECT_EQ(spacing.First, 1) << "no slanted side: tabs stand 1 apart";
}

TEST_F(kvPCPaintersTest, TheFrameWidthFlagGivesTheGridsLook) {
  Control->SetColor(clWindow);
  Use(9, 3, 0);
  EXPECT_EQ(Control->Painter()->GetTabColor(1), clWindow);
  Control->SetFixedFrameWidth(true);
  EXPECT_EQ(Control->Painter()->GetTabColor(1), clBtnFace);
  Control->SetStyle(6);
  EXPECT_EQ(Control->Painter()->GetTabColor(1), clWindow) << "ExtraFlat family: the control's colour";
}

TEST(kvPCOneNotePalette, EachOffice2003SchemeHasItsPalette) {
  TRecordingThemeService themes;
  qzThemeManagerFinalization();
  SetThemeService(&themes);
  themes.SetThemeFileName("C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles");
  const struct {
    const char* Color;
    TColor Border, Unselected, Hot, Inner;
  } schemes[] = {
      {"NormalColor", TColor(RGB(59, 97, 156)), TColor(RGB(0, 53, 154)), TColor(RGB(0, 0, 128)), TColor(RGB(117, 166, 241))},
      {"HomeStead", TColor(RGB(96, 128, 88)), TColor(RGB(96, 119, 107)), TColor(RGB(63, 93, 56)), TColor(RGB(176, 194, 140))},
      {"Metallic", TColor(RGB(124, 124, 148)), TColor(RGB(118, 116, 146)), TColor(RGB(75, 75, 111)), TColor(RGB(186, 185, 206))},
  };
  TOSVersionInfo v;
  v.dwMajorVersion = 5;
  v.dwMinorVersion = 1;
  for (const auto& scheme : schemes) {
    qzThemeManagerFinalization();
    themes.SetThemeColorName(scheme.Color);
    BindUxTheme(v);
    qzThemeManagerInitialization();
    ReloadSchemeColors();
    PickOneNotePalette();
    const TkvPCOneNotePalette& p = OneNotePalette();
    EXPECT_EQ(p.Border, scheme.Border) << scheme.Color;
    EXPECT_EQ(p.UnselectedBorder, scheme.Unselected) << scheme.Color;
    EXPECT_EQ(p.Hot, scheme.Hot) << scheme.Color;
    EXPECT_EQ(p.Inner, scheme.Inner) << scheme.Color;
  }
  qzThemeManagerFinalization();
  SetThemeService(nullptr);
  qzUxThemeInitialization();
  qzThemeManagerInitialization();
  ReloadSchemeColors();
  PickOneNotePalette();
  EXPECT_EQ(OneNotePalette().Border, clBtnShadow) << "no scheme: the system colours";
}

TEST_F(kvPCPaintersTest, OneNoteShapesDifferForRowsLeftAndRightOfThePage) {
  // Each row's shape against the upright shape turned for that row, in upright
  // points (x along the row, y down towards the page) of the tab rectangle
  // grown by one: a row left of the page rounds its far corner one pixel
  // wider, a row right of it steps its foot out.
  const struct {
    TkvTabPosition Position;
    TkvTabRowKind Kind;
    bool WiderCorner, SteppedFoot;
  } rows[] = {{tpTop, trkTopLeading, false, false},
              {tpBottom, trkTopTrailing, false, false},
              {tpLeft, trkLeftLeading, true, false},
              {tpRight, trkLeftTrailing, false, true}};
  for (const auto& row : rows) {
    Control->SetTabPosition(row.Position);
    Use(10, 3, 0);
    ASSERT_EQ(Control->VisibleTabs()->GetTab(1)->GetRowKind(), row.Kind);
    TRect g = Bounds(1);
    g = TRect(g.Left - 1, g.Top - 1, g.Right + 1, g.Bottom + 1);
    const bool vertical = row.Position == tpLeft || row.Position == tpRight;
    const Integer w = vertical ? g.Height() : g.Width(), h = vertical ? g.Width() : g.Height();
    std::vector<TPoint> upright;
    for (TPoint p : std::initializer_list<TPoint>{
             {0, h - 2}, {1, h - 2}, {h - 3, 3}, {h + 2, 0}, {w - 4, 0}, {w - 1, 3}, {w - 1, h - 1}})
      upright.push_back(TurnTabPoint(p, g, row.Kind));
    std::unique_ptr<TkvRegion> plain(CreateTabFigureRegion(upright));
    std::unique_ptr<TkvRegion> shape(static_cast<TkvPCSlantedPainter*>(Painter())->CreateTabRegion(1, false));
    auto at = [&](const TPoint& p) { return TurnTabPoint(p, g, row.Kind); };
    std::vector<TPoint> removed, added;
    if (row.WiderCorner) removed = {{w - 1, 2}, {w - 2, 1}, {w - 3, 0}};
    if (row.SteppedFoot) added = {{-1, h - 1}, {-1, h - 3}, {0, h - 3}, {2, h - 3}, {h - 2, 2}};
    for (const TPoint& p : removed) {
      EXPECT_TRUE(plain->PtInRegion(at(p))) << row.Position;
      EXPECT_FALSE(shape->PtInRegion(at(p))) << row.Position;
    }
    for (const TPoint& p : added) {
      EXPECT_FALSE(plain->PtInRegion(at(p))) << row.Position;
      EXPECT_TRUE(shape->PtInRegion(at(p))) << row.Position;
    }
    Integer differ = 0;
    for (Integer y = g.Top - 2; y < g.Bottom + 2; ++y)
      for (Integer x = g.Left - 2; x < g.Right + 2; ++x)
        if (plain->PtInRegion(x, y) != shape->PtInRegion(x, y)) ++differ;
    const Integer expected = row.WiderCorner ? Integer(removed.size()) : 0;
    if (!row.SteppedFoot) {
      EXPECT_EQ(differ, expected) << row.Position;
    }
  }
}

TEST_F(kvPCPaintersTest, OneNoteOutlinesInThePaletteOfTheScheme) {
  PickOneNotePalette();
  const TkvPCOneNotePalette& p = OneNotePalette();
  EXPECT_EQ(p.Border, clBtnShadow);
  EXPECT_EQ(p.Hot, TColor(RGB(10, 36, 106)));
  EXPECT_EQ(p.Inner, clBtnFace);
  Use(10, 3, 0);
  const TRect b = Bounds(1);
  const Integer h = b.Height();
  EXPECT_EQ(At(b.Left + h + 5, b.Top), Rgb(p.UnselectedBorder)) << "the outer line along the top";
  Control->SetHotTabDirect(1);
  Shoot();
  EXPECT_EQ(At(b.Left + h + 5, b.Top), Rgb(p.Hot));
}

TEST_F(kvPCPaintersTest, ADisabledTabsTurnedImageIsDrawnDisabledBesideEnabledOnes) {
  TImageList images(nullptr);
  AddRedImages(images, 1);
  Control->SetImages(&images);
  Control->SetTabPosition(tpLeft);
  Control->SetTabWidth(45);
  Use(1, 3, 0);
  for (Integer i = 0; i < 3; ++i) Control->Tabs()->GetTab(i)->SetImageIndex(0);
  ASSERT_GE(Bounds(2).Top, 0) << "all three tabs shown";
  Control->Tabs()->GetTab(2)->SetEnabled(false);
  Shoot();
  ASSERT_NE(Control->ImageList()->Rotation(), tdHorizontal);
  auto reds = [&](Integer v) {
    const TRect b = Bounds(v);
    Integer n = 0;
    for (Integer y = b.Top; y < b.Bottom; ++y)
      for (Integer x = b.Left; x < b.Right; ++x) n += At(x, y) == Rgb(clRed);
    return n;
  };
  EXPECT_EQ(reds(1), 64) << "an enabled tab's turned image";
  EXPECT_EQ(reds(2), 0) << "the disabled tab's image is the disabled one";
  Control->Tabs()->GetTab(2)->SetEnabled(true);
  Shoot();
  EXPECT_EQ(reds(2), 64);
  Control->SetImages(nullptr);
}

TEST_F(kvPCPaintersTest, SlantedAndOneNotePaintTheirPageAreaInThePagesColour) {
  for (TkvPCStyleID style : {9, 10}) {
    Control->SetFixedFrameWidth(false);
    Control->SetColor(clBtnFace);
    Use(style, 3, 1);
    Control->Tabs()->GetTab(1)->SetColor(clYellow);
    Control->SetFixedFrameWidth(true);
    Shoot();
    ASSERT_EQ(Control->Painter()->GetPageColor(), clYellow) << style;
    const TRect page = Control->Painter()->GetPageFrameRect(), client = Control->Painter()->GetPageClientRect();
    ASSERT_LT(page.Left, client.Left) << "an edge row between the page and its client rectangle";
    EXPECT_EQ(At(page.Left, (page.Top + page.Bottom) / 2), Rgb(clYellow)) << style << ": the edge row";
    EXPECT_EQ(At(client.Left + 20, client.Top + 20), Rgb(clYellow)) << style << ": the client rectangle";
    EXPECT_EQ(At(client.Right - 30, page.Top), Rgb(clYellow)) << style << ": the edge row along the tabs";
    EXPECT_EQ(At(page.Right - 1, page.Bottom - 1), Rgb(clYellow)) << style;
  }
  Control->SetFixedFrameWidth(false);
}

// ---------------------------------------------------------------------------
// Every pixel painted
// ---------------------------------------------------------------------------

TEST_F(kvPCPaintersTest, EveryStyleLeavesNoPixelOfTheControlUnpainted) {
  const TkvTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  const char* positionNames[] = {"top", "bottom", "left", "right"};
  Control->SetHotTrack(true);
  auto unpainted = [&](String& AFirst) {
    Integer n = 0;
    for (Integer y = 0; y < Shot.Height(); ++y)
      for (Integer x = 0; x < Shot.Width(); ++x)
        if (At(x, y) == Rgb(clFuchsia) && n++ == 0) AFirst = Format("(%d, %d)", {x, y});
    return n;
  };
  for (TkvPCStyleID style : {1, 2, 3, 5, 6, 7, 8, 9, 10})
    for (int p = 0; p < 4; ++p)
      for (bool multiLine : {false, true})
        for (bool frameWidth : {false, true}) {
          Control->SetTabPosition(positions[p]);
          Control->SetMultiLine(multiLine);
          Control->SetFixedFrameWidth(frameWidth);
          Use(style, 12, 3);
          const String what = Control->PainterClass()->GetStyleName() + " " + positionNames[p] +
                              (multiLine ? " multi-line" : " single-line") + (frameWidth ? " frame width" : "");
          String first;
          EXPECT_EQ(unpainted(first), 0) << what << ", first at " << first;
          if (multiLine) continue;
          const TRect next = Painter()->ButtonBounds(nbBottomRight);
          ASSERT_FALSE(next.IsEmpty()) << what;
          const TPoint over((next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2);
          const TPoint away = CenterPoint(Control->Painter()->GetPageClientRect());
          for (const TPoint& at : {over, away}) {
            const TPoint s = Control->ClientToScreen(at);
            SetCursorPos(s.X, s.Y);
            Control->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
            ASSERT_EQ(Control->NavigatorButtonState(nbBottomRight), at == over ? nbsHot : nbsNormal) << what;
            Shoot();
            EXPECT_EQ(unpainted(first), 0) << what << (at == over ? ", arrow hot" : ", arrow at rest")
                                           << ", first at " << first;
          }
        }
}

}  // namespace
