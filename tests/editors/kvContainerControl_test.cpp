// The container control: frame extents, content and visible bounds over the
// frame settings; state and border colour from focus, cursor and buttons;
// the frame, shadow and ultra-flat colours at named pixels; the window region;
// Tab and Ctrl+Tab; focus kept while the inner control is clicked; the hot
// state; a font set at run time; a refresh that resizes the control.
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"
#include "foundation/qzOffice11.h"

namespace {

using enum TkvContainerBorderStyle;

constexpr TkvBorders kTopBottom{bTop, bBottom};
constexpr TkvBorders kLeftTop{bLeft, bTop};

TEST_F(ContainerWindowTest, ExtentContentAndVisibleBoundsFollowTheFrameSettings) {
  struct Case {
    TkvContainerBorderStyle style;
    TkvBorders edges;
    bool transparent, shadow, inplace;
    TRect extent, content, visible;
  } cases[] = {
      // The default frame: one pixel, one pixel in, the outer ring the parent's.
      {cbsSingle, kvAllBorders, true, false, false, {2, 2, 2, 2}, {1, 1, 99, 49}, {1, 1, 99, 49}},
      {cbsSingle, kvAllBorders, false, false, false, {1, 1, 1, 1}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {cbsSingle, kvAllBorders, true, true, false, {2, 2, 5, 5}, {1, 1, 96, 46}, {1, 1, 96, 46}},
      {cbsSingle, kvAllBorders, true, true, true, {2, 2, 5, 5}, {0, 0, 100, 50}, {1, 1, 96, 46}},
      {cbsSingle, kLeftTop, false, false, false, {1, 1, 0, 0}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {cbsSingle, kLeftTop, true, false, false, {2, 2, 2, 2}, {1, 1, 98, 48}, {1, 1, 98, 48}},
      {cbsThick, kvAllBorders, false, false, false, {2, 2, 2, 2}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {cbsThick, kvAllBorders, true, false, false, {2, 2, 2, 2}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {cbsNone, kvAllBorders, false, false, false, {0, 0, 0, 0}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {cbsNone, kvAllBorders, true, false, false, {2, 2, 2, 2}, {2, 2, 98, 48}, {2, 2, 98, 48}},
      {cbsFlat, kTopBottom, true, true, false, {2, 2, 5, 5}, {2, 0, 95, 47}, {2, 0, 95, 47}},
      {cbsFlat, kTopBottom, true, true, true, {2, 2, 5, 5}, {0, 0, 100, 50}, {2, 0, 95, 47}},
      {cbs3D, kTopBottom, false, false, false, {0, 2, 0, 2}, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {cbsUltraFlat, kvAllBorders, true, false, false, {2, 2, 2, 2}, {1, 1, 99, 49}, {1, 1, 99, 49}},
  };
  TTestContainer* c = AddContainer(10, 10, 100, 50);
  for (const Case& k : cases) {
    const String label = "style " + IntToStr(int(k.style)) + (k.transparent ? " transparent" : "") +
                         (k.shadow ? " shadow" : "") + (k.inplace ? " in place" : "") +
                         " edges " + IntToStr(int(k.edges.Contains(bLeft)) + 2 * int(k.edges.Contains(bRight)));
    c->GetStyle()->SetBorderStyle(k.style);
    c->GetStyle()->SetEdges(k.edges);
    c->GetStyle()->SetTransparentBorder(k.transparent);
    c->GetStyle()->SetShadow(k.shadow);
    c->Inplace = k.inplace;
    c->Recompute();
    TRect r;
    c->GetBorderExtent(r);
    EXPECT_EQ(r, k.extent) << label;
    c->GetContentRect(r);
    EXPECT_EQ(r, k.content) << label;
    c->GetVisibleBounds(r);
    EXPECT_EQ(r, k.visible) << label;
    EXPECT_EQ(c->ViewInfo()->BorderRect, TRect(k.extent.Left, k.extent.Top, 100 - k.extent.Right, 50 - k.extent.Bottom))
        << label;
  }
}

TEST_F(ContainerWindowTest, StateAndBorderColourFollowFocusCursorAndButtons) {
  TTestContainer* c = AddContainer(10, 10, 100, 50);
  ShowForm();
  struct Case {
    TkvContainerBorderStyle style;
    bool enabled;
    int focus;
    bool cursorInside, buttonHeld;
    Byte state, hot;
    TColor border;
  } cases[] = {
      {cbsUltraFlat, true, 0, false, false, csfNormal, 1, clBtnShadow},
      {cbsUltraFlat, true, 0, true, false, csfNormal | csfHot, 2, clHighlight},
      {cbsUltraFlat, true, 0, true, true, csfNormal, 1, clBtnShadow},  // a held button suspends the hot state
      {cbsUltraFlat, true, 1, false, false, csfFocused, 2, clHighlight},
      {cbsUltraFlat, false, 1, true, false, csfDisabled, 1, clBtnShadow},  // never hot when disabled
      {cbsOffice11, true, 1, false, false, csfFocused, 2, Office11SchemeBorderColor()},
      {cbsSingle, true, 0, true, false, csfNormal | csfHot, 2, clWindowFrame},
      {cbsSingle, false, 0, false, false, csfDisabled, 1, clBtnShadow},
  };
  for (const Case& k : cases) {
    const String label = "style " + IntToStr(int(k.style)) + (k.enabled ? "" : " disabled") +
                         (k.focus ? " focused" : "") + (k.cursorInside ? " inside" : "") + (k.buttonHeld ? " held" : "");
    c->GetStyle()->SetBorderStyle(k.style);
    c->SetEnabled(k.enabled);
    c->FakeFocus = k.focus;
    SetCursorPos(k.cursorInside ? ScreenOf(c, 50, 25).X : 5, k.cursorInside ? ScreenOf(c, 50, 25).Y : 5);
    if (k.buttonHeld) InputKey(VK_LBUTTON, true);
    c->RefreshIfPossible();
    if (k.buttonHeld) InputKey(VK_LBUTTON, false);
    EXPECT_EQ(c->ViewInfo()->ContainerState, k.state) << label;
    EXPECT_EQ(c->ViewInfo()->HotState, k.hot) << label;
    EXPECT_EQ(c->ViewInfo()->BorderColor, k.border) << label;
    if (k.style != cbsSingle) {
      EXPECT_EQ(c->ViewInfo()->BorderStyle, cbsSingle) << "stored as single";
    }
    TkvContainerStyle* expected = !k.enabled                  ? c->GetStyleDisabled()
                                  : k.focus                   ? c->GetStyleFocused()
                                  : (k.state & csfHot) != 0 ? c->GetStyleHot()
                                                              : c->GetStyle();
    EXPECT_EQ(c->ActiveStyle(), expected) << label;
  }
  c->SetEnabled(true);
  c->FakeFocus = -1;
}

TEST_F(ContainerWindowTest, TheFrameTheShadowAndTheUltraFlatColoursAtNamedPixels) {
  TTestContainer* c = AddContainer(10, 10, 100, 50);
  c->GetStyle()->SetBorderStyle(cbsSingle);
  c->GetStyle()->SetColor(clYellow);
  c->GetStyle()->SetShadow(true);
  c->FakeFocus = 0;
  c->Recompute();
  auto b = Surface(100, 50);
  TkvCanvas canvas(b->Canvas());
  c->ViewInfo()->Draw(&canvas);
  const COLORREF white = RGB(255, 255, 255), frame = ColorToRGB(clWindowFrame), shadow = ColorToRGB(clBtnShadow),
                 yellow = ColorToRGB(clYellow);
  EXPECT_EQ(Px(*b, 0, 0), white) << "the outer ring is the parent's";
  EXPECT_EQ(Px(*b, 1, 1), frame) << "the frame one pixel in";
  EXPECT_EQ(Px(*b, 95, 45), frame);
  EXPECT_EQ(Px(*b, 2, 2), yellow);
  EXPECT_EQ(Px(*b, 50, 46), shadow) << "the bottom strip";
  EXPECT_EQ(Px(*b, 50, 48), shadow);
  EXPECT_EQ(Px(*b, 50, 49), white);
  EXPECT_EQ(Px(*b, 3, 47), white) << "the strip starts 3 pixels in";
  EXPECT_EQ(Px(*b, 4, 47), shadow);
  EXPECT_EQ(Px(*b, 97, 3), white);
  EXPECT_EQ(Px(*b, 97, 4), shadow) << "the right strip";

  c->GetStyle()->SetShadow(false);
  c->GetStyle()->SetBorderStyle(cbsUltraFlat);
  for (int focus : {0, 1}) {
    c->FakeFocus = focus;
    c->Recompute();
    auto u = Surface(100, 50);
    TkvCanvas uc(u->Canvas());
    c->ViewInfo()->Draw(&uc);
    EXPECT_EQ(Px(*u, 1, 1), ColorToRGB(focus ? clHighlight : clBtnShadow)) << "a single line, focus " << focus;
    EXPECT_EQ(Px(*u, 2, 2), yellow);
    EXPECT_EQ(Px(*u, 0, 0), white);
  }
}

TEST_F(ContainerWindowTest, TheWindowRegionIsTheVisibleBoundsAndTheShadow) {
  TTestContainer* c = AddContainer(10, 10, 100, 50);
  c->FakeFocus = 0;
  ShowForm();
  auto regionOf = [&] {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const int type = GetWindowRgn(c->Handle(), r);
    return std::pair<int, HRGN>(type, r);
  };
  c->GetStyle()->SetBorderStyle(cbsSingle);
  c->RefreshIfPossible();
  TRect visible;
  c->GetVisibleBounds(visible);
  EXPECT_EQ(visible, TRect(1, 1, 99, 49));
  auto [type, region] = regionOf();
  HRGN expected = CreateRectRgnIndirect(visible);
  EXPECT_NE(type, ERROR_REGION);
  EXPECT_TRUE(EqualRgn(region, expected));
  DeleteObject(region);
  DeleteObject(expected);

  c->GetStyle()->SetShadow(true);
  c->RefreshIfPossible();
  c->GetVisibleBounds(visible);
  auto [type2, region2] = regionOf();
  EXPECT_TRUE(PtInRegion(region2, visible.Right + 2, visible.Bottom + 2)) << "the shadow's corner";
  EXPECT_FALSE(PtInRegion(region2, visible.Right + 1, visible.Top + 1)) << "beside the shadow";
  EXPECT_FALSE(PtInRegion(region2, 0, 0));
  DeleteObject(region2);
}

TEST_F(ContainerWindowTest, TabMovesOnFromAPlainContainerAndCtrlTabDoesNot) {
  TTestContainer* first = AddContainer(10, 10, 100, 30);
  TTestContainer* second = AddContainer(10, 50, 100, 30);
  ShowForm();
  first->SetFocus();
  Pump();
  ASSERT_TRUE(first->Focused());
  KeyWith(VK_CONTROL, VK_TAB);
  EXPECT_TRUE(first->Focused()) << "Ctrl+Tab stays";
  Key(VK_TAB);
  EXPECT_TRUE(second->Focused());
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_TRUE(first->Focused()) << "Shift+Tab goes back";
}

TEST_F(ContainerWindowTest, ClickingTheInnerControlKeepsTheContainersFocus) {
  TTestContainer* c = AddContainer(10, 10, 150, 30);
  auto* edit = new TEdit(Form);
  c->Host(edit);
  auto* other = new TEdit(Form);
  other->SetBounds(10, 60, 100, 24);
  other->SetParent(Form);
  int exits = 0, enters = 0;
  c->SetOnExit(TNotifyEvent::Function([&](TObject*) { ++exits; }, &exits));
  c->SetOnEnter(TNotifyEvent::Function([&](TObject*) { ++enters; }, &enters));
  ShowForm();
  c->RefreshIfPossible();
  EXPECT_EQ(edit->BoundsRect(), c->ViewInfo()->ClientRect) << "the inner control sits in the client rectangle";
  other->SetFocus();
  Pump();
  c->FocusChanges = 0;
  exits = enters = 0;
  c->SetFocus();
  Pump();
  EXPECT_TRUE(edit->Focused()) << "the container hands its focus on";
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(c->ViewInfo()->ContainerState & csfFocused, csfFocused);
  const int changes = c->FocusChanges;
  ASSERT_EQ(exits, 0);
  ASSERT_EQ(enters, 1);
  Click(ScreenOf(edit, 5, 5));
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(c->FocusChanges, changes) << "no focus lost and regained";
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(enters, 1);
}

TEST_F(ContainerWindowTest, TabLeavesTheInnerControlForTheNextControlAndShiftTabComesBack) {
  TTestContainer* c = AddContainer(10, 10, 150, 30);
  auto* edit = new TEdit(Form);
  c->Host(edit);
  auto* other = new TEdit(Form);
  other->SetBounds(10, 60, 100, 24);
  other->SetParent(Form);
  ShowForm();
  c->SetFocus();
  Pump();
  ASSERT_TRUE(edit->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(other->Focused()) << "the inner control stands in the container's place";
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_TRUE(edit->Focused()) << "back into the container, which hands the focus on";
  EXPECT_TRUE(c->Focused());
}

TEST_F(ContainerWindowTest, HoveringMakesTheContainerHotButNotWithAButtonHeld) {
  TTestContainer* c = AddContainer(10, 10, 100, 40);
  c->GetStyle()->SetBorderStyle(cbsUltraFlat);
  c->FakeFocus = 0;
  ShowForm();
  MoveTo(ScreenOf(Form, 300, 250));
  EXPECT_EQ(c->ViewInfo()->ContainerState, csfNormal);
  MoveTo(ScreenOf(c, 50, 20));
  EXPECT_EQ(c->ViewInfo()->ContainerState, csfNormal | csfHot);
  EXPECT_EQ(c->ActiveStyle(), c->GetStyleHot());
  EXPECT_TRUE(IsMouseTracking(c));
  // Out of the content: the tracking timer notices on the fake clock.
  SetCursorPos(ScreenOf(Form, 300, 250).X, ScreenOf(Form, 300, 250).Y);
  Clock.Advance(20);
  Pump();
  EXPECT_EQ(c->ViewInfo()->ContainerState, csfNormal);
  EXPECT_FALSE(IsMouseTracking(c));

  // Pressed outside and moved in with the button held: not hot.
  const TPoint outside = ScreenOf(Form, 5, 200);
  InputMouseMove(outside);
  InputMouseButton(outside, TInputButton::Left, true);
  Pump();
  c->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(50, 20)));
  EXPECT_EQ(c->ViewInfo()->ContainerState & csfHot, 0);
  InputMouseButton(outside, TInputButton::Left, false);
  Pump();
}

TEST_F(ContainerWindowTest, AFontSetAtRunTimeStaysUnassignedInTheStyle) {
  TTestContainer* c = AddContainer(10, 10, 100, 40);
  ShowForm();
  c->Font()->SetSize(14);
  EXPECT_EQ(c->GetStyle()->Font()->Size(), 14) << "the style takes the control's font";
  EXPECT_FALSE(c->GetStyle()->AssignedValues() & kvStyleValueBit(csvFont)) << "without counting as assigned";
  TFont bold;
  bold.Assign(c->Font());
  bold.SetStyle(TFontStyles{fsBold});
  c->GetStyle()->SetFont(&bold);
  EXPECT_TRUE(c->GetStyle()->AssignedValues() & kvStyleValueBit(csvFont));
  EXPECT_TRUE(c->Font()->Style().Contains(fsBold)) << "the control follows the style";
  EXPECT_FALSE(c->ParentFont());
  c->Font()->SetSize(16);
  EXPECT_EQ(c->GetStyle()->Font()->Size(), 16);
  EXPECT_TRUE(c->GetStyle()->AssignedValues() & kvStyleValueBit(csvFont)) << "assigned before, assigned after";
}

// The form's colour and font reach a container as long as its ParentColor and
// ParentFont stay True: until the program sets Color or Font, or the style
// assigns one. A transparent container starts with ParentColor True.
TEST_F(ContainerWindowTest, ParentColourAndFontStayUntilTheProgramOrTheStyleSetsOne) {
  enum Step {
    kNothing,
    kParentColorAfterParenting,
    kParentFontAfterOwnFont,
    kRestoreDefaults,
    kProgramColor,
    kProgramSameColor,
    kProgramFont,
    kStyleColor,
    kStyleFont
  };
  struct Case {
    const char* what;
    bool transparent;
    Step step;
    bool parentColor, parentFont;
    TColor color;  // after the step; with ParentColor it follows the form to clAqua
    int size;      // likewise; with ParentFont it follows the form to 11
  } cases[] = {
      {"plain", false, kNothing, false, true, clWindow, 15},
      {"transparent", true, kNothing, true, true, clLime, 15},
      {"ParentColor set after parenting", false, kParentColorAfterParenting, true, true, clLime, 15},
      {"ParentFont set again after an own font", false, kParentFontAfterOwnFont, false, true, clWindow, 15},
      {"RestoreDefaults", false, kRestoreDefaults, false, true, clWindow, 15},
      {"RestoreDefaults, transparent", true, kRestoreDefaults, true, true, clLime, 15},
      {"the program's colour", true, kProgramColor, false, true, clRed, 15},
      {"the program's colour, the parent's already", true, kProgramSameColor, true, true, clLime, 15},
      {"the program's font", true, kProgramFont, true, false, clLime, 20},
      {"the style's colour", true, kStyleColor, false, true, clRed, 15},
      {"the style's font", true, kStyleFont, true, false, clLime, 20},
  };
  TFont big;
  big.SetSize(20);
  for (bool shown : {false, true}) {
    for (const Case& k : cases) {
      const String label = String(k.what) + (shown ? ", shown form" : ", hidden form");
      Form->SetColor(clLime);
      Form->Font()->SetSize(15);
      auto* c = new TTestContainer(Form);
      c->Transparent = k.transparent;
      c->SetBounds(10, 10, 100, 40);
      c->SetParent(Form);
      if (shown) ShowForm();
      switch (k.step) {
        case kNothing: break;
        case kParentColorAfterParenting: c->SetParentColor(true); break;
        case kParentFontAfterOwnFont:
          c->SetFont(&big);
          EXPECT_FALSE(c->ParentFont()) << label;
          c->SetParentFont(true);
          break;
        case kRestoreDefaults:
          c->SetColor(clRed);
          c->SetFont(&big);
          c->GetStyle()->RestoreDefaults();
          break;
        case kProgramColor: c->SetColor(clRed); break;
        case kProgramSameColor: c->SetColor(clLime); break;
        case kProgramFont: c->SetFont(&big); break;
        case kStyleColor: c->GetStyle()->SetColor(clRed); break;
        case kStyleFont: c->GetStyle()->SetFont(&big); break;
      }
      Pump();
      EXPECT_EQ(c->ParentColor(), k.parentColor) << label;
      EXPECT_EQ(c->ParentFont(), k.parentFont) << label;
      EXPECT_EQ(c->Color(), k.color) << label;
      EXPECT_EQ(c->Font()->Size(), k.size) << label;
      EXPECT_EQ(c->GetStyle()->Font()->Size(), k.size) << label << ": the style's font is the control's";
      if (shown) {
        EXPECT_EQ(c->ViewInfo()->BackgroundColor, k.color) << label;
      }

      Form->SetColor(clAqua);
      Form->Font()->SetSize(11);
      Pump();
      const String later = label + ", the form changed";
      EXPECT_EQ(c->ParentColor(), k.parentColor) << later;
      EXPECT_EQ(c->ParentFont(), k.parentFont) << later;
      EXPECT_EQ(c->Color(), k.parentColor ? clAqua : k.color) << later;
      EXPECT_EQ(c->Font()->Size(), k.parentFont ? 11 : k.size) << later;
      EXPECT_EQ(c->GetStyle()->Font()->Size(), k.parentFont ? 11 : k.size) << later;
      if (shown) {
        EXPECT_EQ(c->ViewInfo()->BackgroundColor, k.parentColor ? clAqua : k.color) << later;
      }
      EXPECT_FALSE(c->GetStyle()->AssignedValues() & kvStyleValueBit(csvFont) && k.step != kStyleFont) << later;
      delete c;
      Form->Hide();
      Pump();
    }
  }
}

TEST_F(ContainerWindowTest, ScalingScalesAnAssignedStyleFontOnce) {
  TTestContainer* c = AddContainer(10, 10, 100, 40);
  TFont f;
  f.SetSize(10);
  c->GetStyle()->SetFont(&f);
  c->ScaleBy(3, 2);
  EXPECT_EQ(c->GetStyle()->Font()->Size(), 15);
  EXPECT_EQ(c->Font()->Size(), 15) << "the control's font is the style's";
  EXPECT_EQ(c->BoundsRect(), TRect(15, 15, 165, 75));
}

TEST_F(ContainerWindowTest, ARefreshThatResizesTheControlRunsOnceMoreAfterItInsteadOfRecursing) {
  TTestContainer* c = AddContainer(10, 10, 100, 40);
  ShowForm();
  c->Refreshes = 0;
  c->ResizeInRefresh = 60;
  c->RefreshIfPossible();
  EXPECT_EQ(c->Height(), 60);
  EXPECT_EQ(c->Refreshes, 2) << "the resize inside the refresh asks for one more, after it";
  EXPECT_EQ(c->DeepestRefresh, 1) << "never one refresh inside another";
  EXPECT_EQ(c->ViewInfo()->Bounds, TRect(0, 0, 100, 60)) << "the last run saw the new size";
}

TEST_F(ContainerWindowTest, ThePopupMenuLockKeepsTheContextMenuAway) {
  TTestContainer* c = AddContainer(10, 10, 100, 40);
  ShowForm();
  int popups = 0;
  c->SetOnContextPopup(TContextPopupEvent::Function([&](TObject*, TPoint, bool&) { ++popups; }, &popups));
  c->LockPopupMenu(true);
  c->LockPopupMenu(true);
  c->LockPopupMenu(false);
  c->Perform(WM_CONTEXTMENU, 0, PointToLParam(ScreenOf(c, 5, 5)));
  EXPECT_EQ(popups, 0) << "still locked once";
  c->LockPopupMenu(false);
  c->LockPopupMenu(false);  // never below zero
  c->Perform(WM_CONTEXTMENU, 0, PointToLParam(ScreenOf(c, 5, 5)));
  EXPECT_EQ(popups, 1);
}

}  // namespace
