// The library's push button: face colours per state, the placing of glyph
// and caption, glyph counts from the bitmap's shape and their images per
// state, the shared image lists, and the drop-down menus with a fake menu
// service: the drop-down part, Alt+Down, the click a closing press swallows,
// a menu opening above near the work area's bottom and a menu that fails.
#include <gtest/gtest.h>

#include <deque>

#include "editors/more/kvButtons.h"
#include "platform/gui/SysServices.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/pagecontrol/RecordingThemes.h"

namespace {

TEST(ButtonColors, UnassignedStatesFallBackToDefaultAndNormal) {
  TkvButtonColors colors(nullptr);
  colors.SetColor(kvbsDefault, clRed);
  EXPECT_EQ(colors.GetColor(kvbsNormal), clRed) << "the normal face takes Default";
  EXPECT_EQ(colors.GetColor(kvbsDefault), clRed);
  EXPECT_EQ(colors.GetColor(kvbsHot), clDefault) << "the others the stored Normal";
  colors.SetColor(kvbsHot, clBlue);
  EXPECT_EQ(colors.GetColor(kvbsHot), clBlue);
  colors.SetColor(kvbsHot, clNone);
  EXPECT_EQ(colors.GetColor(kvbsHot), clDefault);
  EXPECT_EQ(colors.AssignedColors(), kvButtonStateBit(kvbsDefault));
  colors.SetAssignedColors(0);
  EXPECT_EQ(colors.AssignedColors(), kvButtonStateBit(kvbsDefault)) << "only at design time";
}

TEST(ButtonGlyph, TheCountFollowsTheShapeAndEachStateShowsItsImage) {
  TkvButtonGlyph glyph;
  const struct {
    int width;
    int count;
  } cases[] = {{64, 4}, {48, 3}, {80, 1}, {40, 1}, {32, 2}, {40, 2}};
  for (const auto& c : cases) {
    TBitmap b(c.width, 16);
    glyph.SetSourceBitmap(&b);
    EXPECT_EQ(glyph.NumGlyphs(), c.count) << c.width << " x 16";
  }
  TBitmap four(64, 16);
  for (int i = 0; i < 4; ++i) {
    four.Canvas()->Brush()->SetColor(i == 0 ? clRed : i == 1 ? clGreen : i == 2 ? clBlue : clYellow);
    four.Canvas()->FillRect(TRect(i * 16, 0, i * 16 + 16, 16));
  }
  four.SetTransparentColor(clFuchsia);
  glyph.SetSourceBitmap(&four);
  ASSERT_EQ(glyph.NumGlyphs(), 4);
  const Integer normal = glyph.GetStateImageIndex(kvbsNormal);
  EXPECT_EQ(glyph.GetStateImageIndex(kvbsHot), normal);
  EXPECT_EQ(glyph.GetStateImageIndex(kvbsDefault), normal);
  const Integer pressed = glyph.GetStateImageIndex(kvbsPressed), disabled = glyph.GetStateImageIndex(kvbsDisabled);
  EXPECT_NE(pressed, normal);
  EXPECT_NE(disabled, normal);
  TBitmap cell;
  glyph.GlyphList()->GetBitmap(pressed, &cell);
  EXPECT_EQ(ColorToRGB(cell.Canvas()->Pixels(8, 8)), ColorToRGB(clBlue)) << "pressed shows image 2";
  glyph.GlyphList()->GetBitmap(disabled, &cell);
  EXPECT_EQ(ColorToRGB(cell.Canvas()->Pixels(8, 8)), ColorToRGB(clGreen)) << "disabled shows image 1";
  glyph.SetNumGlyphs(2);
  EXPECT_EQ(glyph.GetStateImageIndex(kvbsPressed), glyph.GetStateImageIndex(kvbsNormal)) << "two: pressed is 0";
  // A glyph narrower than its count is no glyph.
  TBitmap narrow(3, 16);
  glyph.SetSourceBitmap(&narrow);
  glyph.SetNumGlyphs(4);
  EXPECT_EQ(glyph.GetStateImageIndex(kvbsNormal), -1);
}

TEST(ButtonGlyph, GlyphsOfOneSizeShareAListAndFreedEntriesAreReused) {
  auto a = std::make_unique<TkvButtonGlyph>();
  auto b = std::make_unique<TkvButtonGlyph>();
  TBitmap bitmap(16, 16);
  a->SetSourceBitmap(&bitmap);
  b->SetSourceBitmap(&bitmap);
  const Integer ia = a->GetStateImageIndex(kvbsNormal), ib = b->GetStateImageIndex(kvbsNormal);
  ASSERT_NE(a->GlyphList(), nullptr);
  EXPECT_EQ(a->GlyphList(), b->GlyphList());
  EXPECT_NE(ia, ib);
  TkvGlyphList* list = a->GlyphList();
  a->ReleaseImages();
  auto c = std::make_unique<TkvButtonGlyph>();
  c->SetSourceBitmap(&bitmap);
  EXPECT_EQ(c->GetStateImageIndex(kvbsNormal), ia) << "the freed entry is handed out again";
  EXPECT_EQ(c->GlyphList(), list);
  a.reset();
  b.reset();
  c.reset();
  EXPECT_EQ(GlyphCache(), nullptr) << "the cache goes with the last glyph";
}

TEST(ButtonGlyph, CalcLayoutPlacesGlyphAndTextByMarginAndSpacing) {
  TkvButtonGlyph glyph;
  TBitmap g(16, 16);
  glyph.SetSourceBitmap(&g);
  TBitmap surface(200, 50);
  TCanvas* canvas = surface.Canvas();
  canvas->Font()->SetName("Tahoma");
  // A caption 40 pixels wide: find one by measuring.
  String caption = "W";
  while (canvas->TextWidth(caption) < 40) caption += "i";
  const Integer textWidth = canvas->TextWidth(caption);
  TPoint at;
  TRect text;
  glyph.CalcLayout(canvas, TRect(0, 0, 16 + textWidth + 44, 30), TPoint(0, 0), caption, blGlyphLeft, -1, -1, at, text,
                   DT_LEFT, false);
  const Integer third = 44 / 3;
  EXPECT_EQ(at.X, third);
  EXPECT_EQ(text.Left, third + 16 + third);
  TkvButtonGlyph none;
  glyph.CalcLayout(canvas, TRect(0, 0, 100, 30), TPoint(0, 0), "", blGlyphLeft, -1, 4, at, text, DT_LEFT, false);
  EXPECT_EQ(at.X, (100 - 16) / 2) << "no caption: no spacing";
  none.CalcLayout(canvas, TRect(0, 0, 100, 30), TPoint(0, 0), caption, blGlyphLeft, -1, 4, at, text, DT_LEFT, false);
  EXPECT_EQ(text.Left, (100 - textWidth - 3) / 2 + 1) << "a caption alone keeps one pixel left, two right";
}

// A menu service that records, answers nothing or fails.
class TFakeMenus : public TMenuService {
 public:
  TMenuItem* Popup(TPopupMenu* Menu, TPoint ScreenPos) override {
    Shown.push_back(ScreenPos);
    Alignments.push_back(Menu->Alignment());
    if (Fail) throw Exception("Das Menü fehlt");
    return nullptr;
  }
  TMenuItem* TrackBar(TMainMenu*, int, bool) override { return nullptr; }
  std::vector<TPoint> Shown;
  std::vector<TPopupAlignment> Alignments;
  bool Fail = false;
};

class ButtonTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    SetMenuService(&Menus);
    Menu = new TPopupMenu(Form);
    Menu->Items()->Add(NewItem("Eins", 0, false, true, TNotifyEvent()));
  }
  void TearDown() override {
    SetMenuService(nullptr);
    ContainerWindowTest::TearDown();
  }
  TkvButton* AddButton(TkvButtonKind AKind, int x = 20, int y = 20) {
    auto* b = new TkvButton(Form);
    b->SetBounds(x, y, 100, 25);
    b->SetCaption("Aktion");
    b->SetKind(AKind);
    b->SetDropDownMenu(Menu);
    b->SetParent(Form);
    b->SetOnClick(TNotifyEvent::Function([this](TObject*) { ++Clicks; }, &Clicks));
    return b;
  }
  TFakeMenus Menus;
  TPopupMenu* Menu = nullptr;
  int Clicks = 0;
};

TEST_F(ButtonTest, OnlyAnEnabledButtonOfAHotTrackingLookLightsUnderTheMouse) {
  ShowForm();
  const struct {
    TkvLookAndFeelKind kind;
    bool enabled;
    bool hot;
  } cases[] = {{lfStandard, true, false}, {lfFlat, true, false}, {lfUltraFlat, true, true},
               {lfUltraFlat, false, false},
               // The Office 2003 look draws a button natively where the button
               // theme opens, else in the standard look, which does not light.
               {lfOffice11, true, false}};
  for (const auto& c : cases) {
    TkvButton* b = AddButton(kvbkStandard);
    b->LookAndFeel()->SetKind(c.kind);
    b->SetEnabled(c.enabled);
    Pump();
    MoveTo(ScreenOf(b, 10, 10));
    EXPECT_EQ(b->MouseInControl(), c.hot) << int(c.kind) << " enabled " << c.enabled;
    MoveTo(ScreenOf(b, 10, 60));
    EXPECT_FALSE(b->MouseInControl()) << int(c.kind) << ": leaving ends it";
    delete b;
  }
}

TEST_F(ButtonTest, AnOffice2003ButtonLightsWhereTheButtonThemeOpens) {
  TRecordingThemes themes;
  ShowForm();
  TkvButton* b = AddButton(kvbkStandard);
  b->LookAndFeel()->SetKind(lfOffice11);
  Pump();
  MoveTo(ScreenOf(b, 10, 10));
  EXPECT_TRUE(b->MouseInControl()) << "drawn natively, it hot-tracks";
  MoveTo(ScreenOf(b, 10, 60));
  EXPECT_FALSE(b->MouseInControl());
  delete b;
}

TEST_F(ButtonTest, TheContextMenuOpensOverTheButtonOrAtItsCornerFromTheKeyboard) {
  ShowForm();
  TkvButton* b = AddButton(kvbkStandard);
  TComponent other(nullptr);
  b->SetKvPopupMenu(&other);
  EXPECT_EQ(b->KvPopupMenu(), nullptr) << "a component that is no menu is refused";
  b->SetKvPopupMenu(Menu);
  const TPoint inside = ScreenOf(b, 30, 5), outside = ScreenOf(b, 30, 40);
  b->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inside.X, inside.Y));
  b->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(outside.X, outside.Y));
  b->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
  ASSERT_EQ(Menus.Shown.size(), 2u) << "not below the button";
  EXPECT_EQ(Menus.Shown[0], inside);
  EXPECT_EQ(Menus.Shown[1], ScreenOf(b, 0, 0));
  // A handler of the context popup that takes it keeps the menu shut.
  b->SetOnContextPopup(TContextPopupEvent::Function(
      [](TObject*, TPoint, bool& Handled) { Handled = true; }, &Menus));
  b->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inside.X, inside.Y));
  EXPECT_EQ(Menus.Shown.size(), 2u);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, TheDropDownPartIsTheRightFifteenPixels) {
  ShowForm();
  TkvButton* b = AddButton(kvbkDropDownButton);
  Pump();
  Click(ScreenOf(b, 100 - 14, 12));
  EXPECT_EQ(Menus.Shown.size(), 1u) << "14 pixels from the right: the menu";
  EXPECT_FALSE(b->MenuVisible());
  EXPECT_FALSE(b->LockDown());
  Clock.Advance(2000);
  Click(ScreenOf(b, 100 - 16, 12));
  EXPECT_EQ(Menus.Shown.size(), 1u);
  EXPECT_EQ(Clicks, 1) << "16 pixels from the right: an ordinary press";
  b->SetFocus();
  Pump();
  KeyWith(VK_MENU, VK_DOWN);
  Pump();
  EXPECT_EQ(Menus.Shown.size(), 2u) << "Alt+Down opens the menu";
  // The menu stands under the button's left edge.
  EXPECT_EQ(Menus.Shown.back(), b->ClientToScreen(TPoint(0, b->Height())));
}

TEST_F(ButtonTest, ADropDownButtonOpensOnEveryPressAndNeverClicks) {
  ShowForm();
  TkvButton* b = AddButton(kvbkDropDown);
  Pump();
  Click(ScreenOf(b, 10, 12));
  EXPECT_EQ(Menus.Shown.size(), 1u);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, NearTheWorkAreasBottomTheMenuOpensAbove) {
  TSystemMetricsService metrics;
  metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 800, 600), TRect(0, 0, 800, 300), true}});
  SetSystemMetricsService(&metrics);
  ShowForm();
  TkvButton* b = AddButton(kvbkDropDown, 20, 170);
  Pump();
  Click(ScreenOf(b, 10, 12));
  ASSERT_EQ(Menus.Shown.size(), 1u);
  const TPoint below = b->ClientToScreen(TPoint(0, b->Height()));
  EXPECT_EQ(Menus.Shown[0].Y, below.Y - (GetPopupMenuHeight(Menu) + b->Height() + 2));
  SetSystemMetricsService(nullptr);
}

TEST_F(ButtonTest, AFailingMenuStillEndsTheDropDown) {
  ShowForm();
  TkvButton* b = AddButton(kvbkDropDown);
  Pump();
  Menus.Fail = true;
  Menu->SetAlignment(paCenter);
  b->SetPopupAlignment(paRight);
  EXPECT_THROW(b->Perform(KM_DROPDOWNMENU), Exception);
  EXPECT_FALSE(b->MenuVisible());
  EXPECT_FALSE(b->LockDown());
  EXPECT_EQ(Menu->Alignment(), paCenter) << "the menu's alignment is given back";
  EXPECT_EQ(Menus.Alignments.back(), paRight);
  Menus.Fail = false;
  Click(ScreenOf(b, 10, 12));
  EXPECT_EQ(Menus.Shown.size(), 2u) << "the next press opens the menu again";
}

TEST_F(ButtonTest, PropertyBoundsAndTheOwnerDrawnFace) {
  ShowForm();
  TkvButton* b = AddButton(kvbkStandard);
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), -1);
  b->SetMargin(3);
  EXPECT_EQ(b->Margin(), 3);
  b->SetNumGlyphs(7);
  EXPECT_EQ(b->NumGlyphs(), 4);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(b->Handle(), GWL_STYLE)) & BS_TYPEMASK, BS_OWNERDRAW);
  b->Colors()->SetColor(kvbsDefault, clRed);
  TBitmap shot(b->Width(), b->Height());
  b->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(50, 4)), ColorToRGB(clRed)) << "the normal face in Colors.Default";
}

TEST_F(ButtonTest, TheFaceShowsItsGlyphBesideTheCaptionAndTheDropPartItsArrow) {
  ShowForm();
  TkvButton* b = AddButton(kvbkDropDownButton);
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  glyph.SetTransparentColor(clFuchsia);
  b->SetGlyph(&glyph);
  Pump();
  TBitmap shot(b->Width(), b->Height());
  b->PaintTo(shot.Canvas()->Handle(), 0, 0);
  auto count = [&](const TRect& R, TColor AColor) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += ColorToRGB(shot.Canvas()->Pixels(x, y)) == ColorToRGB(AColor);
    return n;
  };
  EXPECT_EQ(count(TRect(0, 0, b->Width() - 15, b->Height()), clRed), 16 * 16) << "the whole glyph, once";
  EXPECT_EQ(count(TRect(b->Width() - 15, 0, b->Width(), b->Height()), clRed), 0);
  EXPECT_GT(count(TRect(b->Width() - 12, 4, b->Width() - 3, b->Height() - 4), clBtnText), 0) << "the down arrow";
}

}  // namespace
