// Container styles resolved per state through the normal style, the
// controller chain and the defaults; the style controller's listeners, a
// refused ring, a destroyed controller, the stored values and the assigned
// font through the filer, direct access mode; and the container's routines:
// frame widths, rectangles around rectangles at named pixels, the frame
// shadow, window regions set once, pending messages with WM_QUIT.
#include "editors/kvContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Forms.h"
#include "tests/editors/PixelSupport.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Classes.h"

namespace {

using enum TkvContainerBorderStyle;

// A container whose answers the tests choose.
class TTestContainer : public TkvContainer {
 public:
  using TkvContainer::TkvContainer;
  bool Transparent = false;
  bool Inplace = false;
  TkvContainerStyleValues Unused = 0;
  int StyleChanges = 0;
  bool IsTransparentBackgroundSupported() const override { return Transparent; }
  bool IsInplace() const override { return Inplace; }
  TkvContainerStyleValues GetUnusedStyleValues() const override { return Unused; }

 protected:
  void ContainerStyleChanged(TObject*) override { ++StyleChanges; }
};

class ContainerStyleTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetColor(clLime);
    container_ = new TTestContainer(form_.get());
  }
  TkvContainerStyle* Normal() { return container_->GetStyle(); }
  TkvContainerStyle* Focused() { return container_->GetStyleFocused(); }
  TkvContainerStyle* Disabled() { return container_->GetStyleDisabled(); }
  TkvContainerStyle* Hot() { return container_->GetStyleHot(); }
  std::unique_ptr<TForm> form_;
  TTestContainer* container_ = nullptr;
};

TEST_F(ContainerStyleTest, StateStylesRaiseTheFrameOneStepWhileHotTrackingIsOn) {
  const TkvContainerBorderStyle raised[] = {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11};
  for (int b = 0; b <= 6; ++b) {
    const auto normal = static_cast<TkvContainerBorderStyle>(b);
    Normal()->SetBorderStyle(normal);
    for (bool hotTrack : {true, false}) {
      Normal()->SetHotTrack(hotTrack);
      const String label = "normal " + IntToStr(b) + (hotTrack ? " hot tracking" : "");
      EXPECT_EQ(Focused()->BorderStyle(), hotTrack ? raised[b] : normal) << label;
      EXPECT_EQ(Hot()->BorderStyle(), hotTrack ? raised[b] : normal) << label;
      EXPECT_EQ(Disabled()->BorderStyle(), normal) << label;
    }
  }
}

TEST_F(ContainerStyleTest, DefaultsOfEachState) {
  EXPECT_EQ(Normal()->BorderColor(), clWindowFrame);
  EXPECT_EQ(Focused()->BorderColor(), clWindowFrame) << "the normal style's";
  EXPECT_EQ(Disabled()->BorderColor(), clBtnShadow);
  EXPECT_EQ(Disabled()->TextColor(), clBtnShadow) << "not clGrayText";
  EXPECT_EQ(Normal()->TextColor(), Normal()->Font()->Color()) << "the font's colour";
  EXPECT_EQ(Normal()->Color(), clWindow);
  EXPECT_EQ(Disabled()->Color(), clBtnFace);
  EXPECT_EQ(Hot()->Color(), clWindow);
  EXPECT_EQ(Normal()->Edges(), kvAllBorders);
  EXPECT_TRUE(Normal()->HotTrack());
  EXPECT_FALSE(Normal()->Shadow());
  EXPECT_TRUE(Normal()->TransparentBorder());
  EXPECT_EQ(Normal()->BorderStyle(), cbsUltraFlat) << "the root look and feel's kind";
  const struct {
    TkvLookAndFeelKind Kind;
    TkvContainerBorderStyle Style;
  } kinds[] = {{lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}};
  for (const auto& k : kinds) {
    Normal()->LookAndFeel()->SetKind(k.Kind);
    EXPECT_EQ(Normal()->BorderStyle(), k.Style) << k.Kind;
  }
  container_->Transparent = true;
  EXPECT_EQ(Normal()->Color(), clBtnFace) << "a transparent background";
  EXPECT_EQ(Disabled()->Color(), clBtnFace) << "the normal style's";
  TkvStyleController controller(nullptr);
  EXPECT_EQ(controller.GetStyle()->Color(), clBtnFace) << "an owner that is no container";
}

TEST_F(ContainerStyleTest, PerStateValuesStayInTheirStateSharedOnesGoToTheNormalStyle) {
  Hot()->SetTextColor(clRed);
  EXPECT_EQ(Hot()->TextColor(), clRed);
  EXPECT_NE(Normal()->TextColor(), clRed);
  EXPECT_EQ(Hot()->AssignedValues(), kvStyleValueBit(csvTextColor));
  Hot()->SetShadow(true);
  EXPECT_TRUE(Normal()->Shadow());
  EXPECT_EQ(Hot()->AssignedValues() & kvStyleValueBit(csvShadow), 0u) << "written to the normal style";
  EXPECT_NE(Normal()->AssignedValues() & kvStyleValueBit(csvShadow), 0u);
  Focused()->SetEdges(TkvBorders{bLeft});
  EXPECT_EQ(Disabled()->Edges(), TkvBorders{bLeft});
  EXPECT_EQ(Focused()->Font(), Normal()->Font());
  Disabled()->SetBorderColor(clBlue);
  EXPECT_EQ(Normal()->BorderColor(), clWindowFrame);
  EXPECT_EQ(Disabled()->BorderColor(), clBlue);
}

TEST_F(ContainerStyleTest, ParentColourAnswersTheParentsColourOnlyOutsideInPlaceUse) {
  container_->SetParent(form_.get());
  container_->SetParentColor(true);
  EXPECT_EQ(Normal()->Color(), clLime);
  EXPECT_EQ(Normal()->GetColorInForce(), clLime);
  Normal()->SetColor(clYellow);
  EXPECT_EQ(Normal()->Color(), clLime) << "the parent rule comes before the assigned value";
  EXPECT_EQ(Normal()->GetColorInForce(), clYellow) << "and after it for the colour in force";
  Normal()->SetAssignedValues(0);
  container_->Inplace = true;
  EXPECT_EQ(Normal()->GetColorInForce(), clWindow) << "an in-place editor takes no parent colour";
}

TEST_F(ContainerStyleTest, AControllerLendsOnlyWhatItHasAssigned) {
  TkvStyleController controller(nullptr);
  Normal()->SetStyleController(&controller);
  EXPECT_EQ(Normal()->StyleController(), &controller);
  EXPECT_EQ(Focused()->GetControllerInForce(), &controller);
  EXPECT_EQ(controller.ListenerCount(), 1);
  EXPECT_EQ(Normal()->Color(), clWindow) << "the controller's own default (clBtnFace) does not travel";
  controller.GetStyle()->SetColor(clAqua);
  controller.GetStyleByState(cssHot)->SetBorderColor(clRed);
  const struct {
    TkvContainerStyle* Style;
    TColor Color, BorderColor;
  } table[] = {{Normal(), clAqua, clWindowFrame},
               {Focused(), clAqua, clWindowFrame},
               {Hot(), clAqua, clRed},
               {Disabled(), clBtnFace, clBtnShadow}};
  for (const auto& row : table) {
    EXPECT_EQ(row.Style->Color(), row.Color) << row.Style->State();
    EXPECT_EQ(row.Style->BorderColor(), row.BorderColor) << row.Style->State();
  }
  EXPECT_TRUE(Normal()->IsValueAssigned(csvColor));
  EXPECT_FALSE(Normal()->IsValueAssigned(csvShadow));
  Normal()->SetColor(clFuchsia);
  EXPECT_EQ(Normal()->Color(), clFuchsia);
  Normal()->SetAssignedValues(0);
  EXPECT_EQ(Normal()->Color(), clAqua) << "clearing the bit brings the controller's colour back";

  // A second controller behind the first one.
  TkvStyleController behind(nullptr);
  controller.GetStyle()->SetStyleController(&behind);
  behind.GetStyle()->SetShadow(true);
  EXPECT_TRUE(Normal()->Shadow()) << "along the chain";
  const int before = container_->StyleChanges;
  behind.GetStyle()->SetTextColor(clMaroon);
  EXPECT_EQ(Normal()->TextColor(), clMaroon);
  EXPECT_GT(container_->StyleChanges, before) << "the listeners hear a controller's change";
}

TEST_F(ContainerStyleTest, ARingOfControllersIsRefusedAndLookupsEnd) {
  TkvStyleController a(nullptr), b(nullptr);
  a.GetStyle()->SetStyleController(&b);
  b.GetStyle()->SetStyleController(&a);
  EXPECT_EQ(a.GetStyle()->StyleController(), &b);
  EXPECT_EQ(b.GetStyle()->StyleController(), nullptr) << "the second assignment is ignored";
  a.GetStyle()->SetStyleController(&a);
  EXPECT_EQ(a.GetStyle()->StyleController(), &b) << "nor can one follow itself";
  Normal()->SetStyleController(&a);
  EXPECT_EQ(Normal()->Color(), clWindow);
}

TEST_F(ContainerStyleTest, ADestroyedControllerLeavesItsListenersOnTheirDefaults) {
  auto controller = std::make_unique<TkvStyleController>(nullptr);
  controller->GetStyle()->SetColor(clNavy);
  controller->GetStyle()->LookAndFeel()->SetKind(lfStandard);
  Normal()->SetStyleController(controller.get());
  EXPECT_EQ(Normal()->Color(), clNavy);
  EXPECT_EQ(Normal()->BorderStyle(), cbs3D) << "the look and feel follows the controller's";
  controller.reset();
  EXPECT_EQ(Normal()->StyleController(), nullptr);
  EXPECT_EQ(Normal()->Color(), clWindow);
  EXPECT_EQ(Normal()->BorderStyle(), cbsUltraFlat);
}

TEST_F(ContainerStyleTest, OneAnnouncementPerUpdateAndNoneForAnEqualValue) {
  int changes = 0;
  TkvContainerStyle style(nullptr, false, nullptr, cssNormal);
  style.SetOnChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  style.SetBorderColor(clRed);
  EXPECT_EQ(changes, 1);
  style.SetBorderColor(clRed);
  EXPECT_EQ(changes, 1) << "assigned and equal";
  style.BeginUpdate();
  style.SetColor(clRed);
  style.SetShadow(true);
  style.Font()->SetHeight(-20);
  EXPECT_EQ(changes, 1);
  style.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_NE(style.AssignedValues() & kvStyleValueBit(csvFont), 0u) << "a change of the own font assigns it";
  style.SetTextColor(style.TextColor());
  EXPECT_EQ(changes, 3) << "not yet assigned: assigning the resolved colour is a change";
  style.SetTextColor(style.TextColor());
  EXPECT_EQ(changes, 3);
}

TEST_F(ContainerStyleTest, ADefaultFontKeepsItsAssignmentThroughTheFiler) {
  TFont plain;
  Normal()->SetFont(&plain);
  ASSERT_NE(Normal()->AssignedValues() & kvStyleValueBit(csvFont), 0u);
  Normal()->SetColor(clTeal);
  Normal()->SetBorderStyle(cbsThick);
  Focused()->SetEdges(TkvBorders{bTop});
  Hot()->SetBorderColor(clRed);
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(Normal());
    writer.WriteProperties(Hot());
  }
  TTestContainer other(nullptr);
  stream.SetPosition(0);
  TReader reader(&stream);
  reader.ReadProperties(other.GetStyle());
  reader.ReadProperties(other.GetStyleHot());
  EXPECT_NE(other.GetStyle()->AssignedValues() & kvStyleValueBit(csvFont), 0u) << "\"IsFontAssigned\"";
  EXPECT_EQ(other.GetStyle()->Color(), clTeal);
  EXPECT_EQ(other.GetStyle()->BorderStyle(), cbsThick);
  EXPECT_EQ(other.GetStyle()->Edges(), TkvBorders{bTop});
  EXPECT_EQ(other.GetStyleHot()->BorderColor(), clRed);

  // A state style never stores what it shares; a value the control does not use is not stored.
  EXPECT_FALSE(Focused()->IsValueStored(csvEdges));
  EXPECT_TRUE(Normal()->IsValueStored(csvEdges));
  container_->Unused = kvStyleValueBit(csvColor);
  EXPECT_FALSE(Normal()->IsValueStored(csvColor));
}

TEST_F(ContainerStyleTest, AControllerScalesItsFontOnce) {
  TkvStyleController owner(nullptr), behind(nullptr);
  behind.GetStyle()->Font()->SetSize(10);
  owner.GetStyle()->SetStyleController(&behind);
  owner.ChangeFontScale(2, 1);
  EXPECT_EQ(behind.GetStyle()->Font()->Size(), 20) << "without a font of its own the request passes on";
  owner.ChangeFontScale(2, 1);
  behind.ChangeFontScale(2, 1);
  EXPECT_EQ(behind.GetStyle()->Font()->Size(), 20) << "once, however many share it";
  EXPECT_TRUE(behind.FontScaled());
}

TEST_F(ContainerStyleTest, UnassignedFontsFollowTheControllerOrTheDefault) {
  TkvStyleController controller(nullptr);
  controller.GetStyle()->Font()->SetName("Arial");
  Normal()->SetStyleController(&controller);
  EXPECT_EQ(Normal()->Font()->Name(), "Arial");
  EXPECT_EQ(Normal()->AssignedValues() & kvStyleValueBit(csvFont), 0u) << "taken, not assigned";
  controller.GetStyle()->SetAssignedValues(0);
  EXPECT_EQ(Normal()->Font()->Name(), "Arial") << "with ParentFont the container's font stays";
  container_->SetParentFont(false);
  controller.StyleChanged();
  EXPECT_EQ(Normal()->Font()->Name(), TFont().Name()) << "without it: back to the platform's default font";
}

TEST_F(ContainerStyleTest, DirectAccessBorrowsTheHostsFontAndReportsEverythingAssigned) {
  TFont host;
  host.SetStyle(TFontStyles{TFontStyle::fsBold});
  TkvContainerStyle style(nullptr, true, nullptr, cssNormal);
  int changes = 0;
  style.SetOnChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  style.SetFont(&host);
  EXPECT_EQ(style.Font(), &host) << "the pointer, not a copy";
  style.SetColor(clRed);
  EXPECT_EQ(changes, 0) << "announces nothing";
  EXPECT_EQ(style.Color(), clRed);
  EXPECT_EQ(style.BorderColor(), clDefault);
  EXPECT_EQ(style.Edges(), TkvBorders{});
  EXPECT_FALSE(style.Shadow());
  EXPECT_TRUE(style.TransparentBorder());
  EXPECT_EQ(style.TextStyle(), host.Style());
  EXPECT_TRUE(style.IsValueAssigned(csvShadow));
  EXPECT_EQ(style.BorderStyle(), cbsUltraFlat) << "the default rule while not assigned";
}

TEST_F(ContainerStyleTest, CaptionsAndAssign) {
  String caption;
  EXPECT_TRUE(Normal()->StyleValueCaption(9, caption));
  EXPECT_EQ(caption, "TransparentBorder");
  EXPECT_FALSE(Normal()->StyleValueCaption(10, caption));
  EXPECT_EQ(caption, "");
  TkvContainerStyleValue value = -1;
  EXPECT_TRUE(Normal()->FindStyleValue("hottrack", value));
  EXPECT_EQ(value, csvHotTrack);
  EXPECT_FALSE(Normal()->FindStyleValue("ButtonStyle", value));
  EXPECT_EQ(Normal()->GetNormalStyleOnlyValues(), 0x278u);

  TkvStyleController controller(nullptr);
  TTestContainer source(nullptr);
  source.GetStyle()->SetStyleController(&controller);
  source.GetStyle()->SetShadow(true);
  source.GetStyle()->SetTextColor(clGreen);
  source.GetStyle()->LookAndFeel()->SetKind(lfFlat);
  Normal()->Assign(source.GetStyle());
  EXPECT_EQ(Normal()->StyleController(), &controller);
  EXPECT_TRUE(Normal()->Shadow());
  EXPECT_EQ(Normal()->TextColor(), clGreen);
  EXPECT_EQ(Normal()->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(Normal()->AssignedValues(), source.GetStyle()->AssignedValues());

  container_->SetParentFont(false);
  Normal()->RestoreDefaults();
  EXPECT_EQ(Normal()->AssignedValues(), 0u);
  EXPECT_TRUE(container_->ParentFont());
  EXPECT_FALSE(container_->ParentColor());
}

// A style and a set of styles of a kind of their own, as a descendant names them.
class TTestStyle : public TkvContainerStyle {
  DECLARE_CLASS(TTestStyle, TkvContainerStyle)
 public:
  using TkvContainerStyle::TkvContainerStyle;
};
IMPLEMENT_CLASS(TTestStyle)

class TTestStyles : public TkvContainerStyles {
  DECLARE_CLASS(TTestStyles, TkvContainerStyles)
 public:
  using TkvContainerStyles::TkvContainerStyles;
};
IMPLEMENT_CLASS(TTestStyles)

class TStylesContainer : public TTestContainer {
 public:
  explicit TStylesContainer(TComponent* AOwner)
      : TTestContainer(AOwner, TTestStyle::StaticClass(), TTestStyles::StaticClass()) {}
  using TkvContainer::GetStyleClass;
  using TkvContainer::GetStylesClass;
};

class TPlainContainer : public TTestContainer {
 public:
  using TTestContainer::TTestContainer;
  using TkvContainer::GetStyleClass;
  using TkvContainer::GetStylesClass;
};

class TStylesController : public TkvStyleController {
 public:
  explicit TStylesController(TComponent* AOwner)
      : TkvStyleController(AOwner, TTestStyle::StaticClass(), TTestStyles::StaticClass()) {}
};

class TStylePopup : public TkvCustomPopupWindow {
 public:
  explicit TStylePopup(TControl* AOwner)
      : TkvCustomPopupWindow(AOwner, std::make_unique<TkvContainerViewInfo>(), TTestStyle::StaticClass()) {}
  using TkvCustomPopupWindow::GetStyleClass;
  using TkvCustomPopupWindow::GetViewInfoClass;
};

class TPlainPopup : public TkvCustomPopupWindow {
 public:
  using TkvCustomPopupWindow::TkvCustomPopupWindow;
  using TkvCustomPopupWindow::GetStyleClass;
  using TkvCustomPopupWindow::GetViewInfoClass;
};

TEST_F(ContainerStyleTest, StylesAndPopupStylesAreMadeOfTheClassesADescendantAnswers) {
  // What an object answers for its set and style classes, and what it was made of.
  struct Made {
    TClass StylesAnswer = nullptr;
    TClass StylesMade = nullptr;
    TClass StyleAnswer = nullptr;
    std::vector<TClass> StylesOfEachState;
  };
  const auto ofSet = [](TClass AStylesAnswer, TClass AStyleAnswer, TkvContainerStyles* ASet) {
    Made m{AStylesAnswer, ASet->ClassType(), AStyleAnswer, {}};
    for (TkvContainerStyleState state : {cssNormal, cssFocused, cssDisabled, cssHot})
      m.StylesOfEachState.push_back(ASet->GetStyle(state)->ClassType());
    return m;
  };
  const TClass plainSet = TkvContainerStyles::StaticClass(), ownSet = TTestStyles::StaticClass();
  const TClass plain = TkvContainerStyle::StaticClass(), own = TTestStyle::StaticClass();
  struct Case {
    const char* Label;
    std::function<Made()> Make;
    TClass Styles;  // none for a popup, which has one style
    TClass Style;
  };
  const Case cases[] = {
      {"container", [&] {
         TStylesContainer c(nullptr);
         return ofSet(c.GetStylesClass(), c.GetStyleClass(), c.Styles());
       }, ownSet, own},
      {"plain container", [&] {
         TPlainContainer c(nullptr);
         return ofSet(c.GetStylesClass(), c.GetStyleClass(), c.Styles());
       }, plainSet, plain},
      {"controller", [&] {
         TStylesController c(nullptr);
         return ofSet(c.GetStylesClass(), c.GetStyleClass(), c.Styles());
       }, ownSet, own},
      {"plain controller", [&] {
         TkvStyleController c(nullptr);
         return ofSet(c.GetStylesClass(), c.GetStyleClass(), c.Styles());
       }, plainSet, plain},
      {"popup", [&] {
         TStylePopup p(container_);
         return Made{nullptr, nullptr, p.GetStyleClass(), {p.Style()->ClassType()}};
       }, nullptr, own},
      {"plain popup", [&] {
         TPlainPopup p(container_);
         EXPECT_EQ(p.GetViewInfoClass(), p.ViewInfo()->ClassType());
         return Made{nullptr, nullptr, p.GetStyleClass(), {p.Style()->ClassType()}};
       }, nullptr, plain},
  };
  for (const Case& c : cases) {
    const Made m = c.Make();
    EXPECT_EQ(m.StylesAnswer, c.Styles) << c.Label;
    EXPECT_EQ(m.StylesMade, c.Styles) << c.Label;
    EXPECT_EQ(m.StyleAnswer, c.Style) << c.Label;
    for (TClass made : m.StylesOfEachState) EXPECT_EQ(made, c.Style) << c.Label;
  }
}

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

// A 20 x 20 container with a frame of the style's width and every edge.
std::unique_ptr<TkvContainerViewInfo> FramedViewInfo(TkvContainerBorderStyle AStyle) {
  auto v = std::make_unique<TkvContainerViewInfo>();
  v->BorderStyle = AStyle;
  v->BorderWidth = GetBorderWidthForStyle(AStyle);
  v->Bounds = TRect(0, 0, 20, 20);
  v->BorderRect = TRect(v->BorderWidth, v->BorderWidth, 20 - v->BorderWidth, 20 - v->BorderWidth);
  v->ClientRect = v->BorderRect;
  v->BorderColor = clRed;
  v->BackgroundColor = clYellow;
  return v;
}

TEST(ContainerViewInfo, EachBorderStyleAtNamedPixels) {
  const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
  const struct {
    TkvContainerBorderStyle Style;
    // Pixels in row 10 at x = 0, 1, 2 and 19, 18.
    COLORREF X0, X1, X2, X19, X18;
  } cases[] = {
      {cbsNone, yellow, yellow, yellow, yellow, yellow},
      {cbsSingle, red, yellow, yellow, red, yellow},
      {cbsThick, red, red, yellow, red, red},
      {cbsFlat, ColorToRGB(clBtnShadow), ColorToRGB(clBtnFace), yellow, ColorToRGB(clBtnHighlight),
       ColorToRGB(clBtnFace)},
      {cbs3D, ColorToRGB(clBtnShadow), ColorToRGB(cl3DDkShadow), yellow, ColorToRGB(clBtnHighlight),
       ColorToRGB(cl3DLight)},
  };
  for (const auto& c : cases) {
    auto s = Surface(24, 24);
    TkvCanvas canvas(s->Canvas());
    auto v = FramedViewInfo(c.Style);
    v->Draw(&canvas);
    const int style = static_cast<int>(c.Style);
    EXPECT_EQ(Px(*s, 0, 10), c.X0) << style;
    EXPECT_EQ(Px(*s, 1, 10), c.X1) << style;
    EXPECT_EQ(Px(*s, 2, 10), c.X2) << style;
    EXPECT_EQ(Px(*s, 19, 10), c.X19) << style;
    EXPECT_EQ(Px(*s, 18, 10), c.X18) << style;
    EXPECT_EQ(Px(*s, 21, 21), RGB(255, 255, 255)) << "nothing outside without a shadow";
  }
}

TEST(ContainerViewInfo, ShadowMissingEdgesAndMoving) {
  auto s = Surface(26, 26);
  TkvCanvas canvas(s->Canvas());
  auto v = FramedViewInfo(cbsSingle);
  v->BorderRect = TRect(1, 1, 16, 16);
  v->Shadow = true;
  v->Draw(&canvas);
  EXPECT_EQ(Px(*s, 16, 10), RGB(255, 0, 0)) << "the frame's right side";
  EXPECT_EQ(Px(*s, 18, 10), ColorToRGB(clBtnShadow)) << "the shadow to the right";
  EXPECT_EQ(Px(*s, 10, 18), ColorToRGB(clBtnShadow)) << "and below";

  auto m = Surface(24, 24);
  TkvCanvas c2(m->Canvas());
  auto open = FramedViewInfo(cbsSingle);
  open->Edges = TkvBorders{bLeft, bTop};
  open->BorderRect = TRect(1, 1, 20, 20);
  open->Draw(&c2);
  EXPECT_EQ(Px(*m, 19, 10), RGB(255, 255, 0)) << "no right edge: the frame lies outside";
  EXPECT_EQ(Px(*m, 0, 10), RGB(255, 0, 0));

  auto moved = FramedViewInfo(cbsThick);
  moved->MoveBy(5, -2);
  EXPECT_EQ(moved->Bounds, TRect(5, -2, 25, 18));
  EXPECT_EQ(moved->BorderRect, TRect(7, 0, 23, 16));
  EXPECT_EQ(moved->ClientRect, TRect(7, 0, 23, 16));
  TkvContainerViewInfo copy;
  copy.Assign(moved.get());
  EXPECT_EQ(copy.ClientRect, moved->ClientRect);
  std::unique_ptr<TkvRegion> changed(copy.GetChangedRegion(moved.get()));
  EXPECT_TRUE(changed->IsEmpty());
  auto native = FramedViewInfo(cbsSingle);
  native->NativeStyle = true;
  auto n = Surface(24, 24);
  TkvCanvas c3(n->Canvas());
  native->Draw(&c3);
  EXPECT_EQ(Px(*n, 0, 10), RGB(255, 0, 0)) << "a theme that does not open: the plain frame";
}

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

TEST(ContainerRoutines, WidthsRectanglesAndTexts) {
  const Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  for (int s = 0; s <= 6; ++s) EXPECT_EQ(GetBorderWidthForStyle(static_cast<TkvContainerBorderStyle>(s)), widths[s]);
  EXPECT_EQ(GetBorderWidthForKind(lfFlat), 2);
  EXPECT_EQ(GetBorderWidthForKind(lfStandard), 2);
  EXPECT_EQ(GetBorderWidthForKind(lfUltraFlat), 1);
  EXPECT_EQ(GetBorderWidthForKind(lfOffice11), 1);

  TRect r(10, 10, 20, 20);
  GrowRectByEdges(r, 2, TkvBorders{bLeft, bBottom});
  EXPECT_EQ(r, TRect(8, 10, 20, 22));
  r = TRect(10, 10, 20, 20);
  DeflateRectByMissingEdges(r, 3, TkvBorders{bLeft, bBottom});
  EXPECT_EQ(r, TRect(10, 13, 17, 20));

  const struct {
    const char* A;
    const char* B;
    bool CaseSensitive, Equal;
  } texts[] = {{"abc", "ABC", false, true},
               {"abc", "abcd", false, false},
               {"abc", "ABC", true, false},
               {"\xC3\xA4pfel", "\xC3\x84PFEL", false, true}};
  for (const auto& t : texts) EXPECT_EQ(StringsEqual(t.A, t.B, t.CaseSensitive), t.Equal) << t.A << " " << t.B;
  EXPECT_EQ(MouseButtonToContainerButton(mbLeft), mbcLeft);
  EXPECT_EQ(MouseButtonToContainerButton(mbRight), mbcRight);
  EXPECT_EQ(MouseButtonToContainerButton(mbMiddle), mbcMiddle);
}

TEST(ContainerRoutines, TheRingAroundARectangleAtNamedPixels) {
  const struct {
    TRect R, Inner;
    // Pixels (5, 5) inside the inner rectangle and (1, 5) in the left band.
    COLORREF Inside, Band;
  } cases[] = {
      {TRect(0, 0, 10, 10), TRect(3, 3, 7, 7), RGB(255, 255, 255), RGB(255, 0, 0)},
      {TRect(0, 0, 10, 10), TRect(0, 0, 10, 10), RGB(255, 255, 255), RGB(255, 255, 255)},  // equal: nothing
      {TRect(0, 0, 10, 10), TRect(), RGB(255, 0, 0), RGB(255, 0, 0)},                      // empty inner: all of R
      {TRect(0, 0, 0, 0), TRect(), RGB(255, 255, 255), RGB(255, 255, 255)},                // empty R: nothing
  };
  for (const auto& c : cases) {
    auto s = Surface(12, 12);
    TkvCanvas canvas(s->Canvas());
    FillRectAroundRect(&canvas, c.R, c.Inner, clRed);
    EXPECT_EQ(Px(*s, 5, 5), c.Inside);
    EXPECT_EQ(Px(*s, 1, 5), c.Band);
    EXPECT_EQ(Px(*s, 11, 11), RGB(255, 255, 255)) << "nothing outside R";
  }
}

TEST(ContainerRoutines, TheFrameShadowIsThreePixelsAndExcludedAfterwards) {
  auto s = Surface(20, 20);
  TkvCanvas canvas(s->Canvas());
  DrawFrameShadow(&canvas, TRect(0, 0, 10, 10));
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  EXPECT_EQ(Px(*s, 3, 10), shadow) << "the bottom strip starts 3 right of the frame";
  EXPECT_EQ(Px(*s, 2, 10), RGB(255, 255, 255));
  EXPECT_EQ(Px(*s, 9, 12), shadow);
  EXPECT_EQ(Px(*s, 9, 13), RGB(255, 255, 255));
  EXPECT_EQ(Px(*s, 12, 3), shadow) << "the right strip starts 3 below the frame's top";
  EXPECT_EQ(Px(*s, 12, 2), RGB(255, 255, 255));
  EXPECT_EQ(Px(*s, 12, 12), shadow) << "the corner";
  canvas.FillColor(TRect(0, 0, 20, 20), clBlue);
  EXPECT_EQ(Px(*s, 12, 12), shadow) << "excluded from the clip";
  EXPECT_EQ(Px(*s, 5, 5), RGB(0, 0, 255));
}

TEST(ContainerRoutines, ContainerRegionsAndAWindowRegionSetOnce) {
  HRGN none = CreateContainerRegion(TRect(0, 0, 10, 10), true, TRect(), true);
  EXPECT_EQ(none, nullptr);
  HRGN region = CreateContainerRegion(TRect(0, 0, 10, 10), false, TRect(2, 2, 4, 4), true);
  EXPECT_TRUE(PtInRegion(region, 12, 12)) << "the shadow part";
  EXPECT_FALSE(PtInRegion(region, 12, 1));
  EXPECT_FALSE(PtInRegion(region, 3, 3)) << "the excluded rectangle";
  DeleteObject(region);

  TForm form(nullptr);
  form.SetBounds(50, 50, 100, 100);
  form.Show();
  Application->ProcessMessages();
  HWND wnd = form.Handle();
  auto pendingPaint = [&] {
    TRect r;
    return GetUpdateRect(wnd, &r, false) != 0;
  };
  UpdateWindow(wnd);
  UpdateWindowRegion(wnd, TRect(0, 0, 10, 10), true, TRect(), false);
  EXPECT_FALSE(pendingPaint()) << "no region wanted and none there: nothing set";
  UpdateWindowRegion(wnd, TRect(0, 0, 60, 60), false, TRect(), true);
  TRect box;
  ASSERT_TRUE(GetWindowRgnBox(wnd, box));
  EXPECT_EQ(box, TRect(0, 0, 63, 63));
  EXPECT_TRUE(pendingPaint()) << "set with redraw";
  UpdateWindow(wnd);
  UpdateWindowRegion(wnd, TRect(0, 0, 60, 60), false, TRect(), true);
  EXPECT_FALSE(pendingPaint()) << "the same region is not set again";
  UpdateWindowRegion(wnd, TRect(0, 0, 60, 60), true, TRect(), true);
  EXPECT_FALSE(GetWindowRgnBox(wnd, box)) << "no region wanted: the window's goes";
}

TEST(ContainerRoutines, RemovingPendingMessagesLeavesAQuitInTheQueue) {
  TForm form(nullptr);
  HWND wnd = form.Handle();
  const UINT first = WM_APP + 1, second = WM_APP + 2;
  PostMessage(wnd, first, 0, 0);
  PostMessage(wnd, first, 0, 0);
  PostMessage(wnd, second, 0, 0);
  EXPECT_TRUE(RemovePendingMessages(wnd, first, first, false));
  TMsg msg;
  EXPECT_TRUE(PeekMessage(msg, wnd, first, first, PM_NOREMOVE)) << "exactly one removed";
  EXPECT_TRUE(RemovePendingMessages(wnd, first, second, true));
  EXPECT_FALSE(PeekMessage(msg, wnd, first, second, PM_NOREMOVE));
  EXPECT_FALSE(RemovePendingMessages(wnd, first, second, true)) << "nothing left";

  PostQuitMessage(7);
  PostMessage(wnd, first, 0, 0);
  EXPECT_FALSE(RemovePendingMessages(wnd, 0, WM_APP + 10, true)) << "the quit ends the removal first";
  ASSERT_TRUE(PeekMessage(msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again";
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_TRUE(PeekMessage(msg, wnd, first, first, PM_REMOVE)) << "behind the quit, still pending";
}

BOOL FakeScrollBarInfo(HWND, LongInt AObjectId, TScrollBarInfo& AInfo) {
  AInfo.xyThumbTop = static_cast<int>(AInfo.cbSize) + AObjectId;
  return true;
}

TEST(ContainerRoutines, ScrollBarInformationIsLateBound) {
  BindGetScrollBarInfo();
  EXPECT_FALSE(IsGetScrollBarInfoAvailable()) << "the platform offers none";
  BindGetScrollBarInfoEntry(&FakeScrollBarInfo);
  EXPECT_TRUE(IsGetScrollBarInfoAvailable());
  TScrollBarInfo info;
  EXPECT_TRUE(CallGetScrollBarInfo(nullptr, OBJID_VSCROLL, info));
  EXPECT_EQ(info.xyThumbTop, 60 + OBJID_VSCROLL) << "the record's size is given as 60";
  BindGetScrollBarInfo();
  EXPECT_FALSE(IsNativeThemeAvailable(true, totButton)) << "themes never open here";
  EXPECT_FALSE(IsNativeThemeAvailable(false, totButton));
}

// An inner control that answers its container.
class TInner : public TWinControl, public IkvContainerInnerControl {
 public:
  TInner(TComponent* AOwner, TkvContainer* AContainer) : TWinControl(AOwner), fContainer(AContainer) {}
  TWinControl* GetInnerControl() override { return this; }
  TkvContainer* GetContainer() override { return fContainer; }

 private:
  TkvContainer* fContainer;
};

class TPopupContainer : public TkvContainer {
 public:
  using TkvContainer::TkvContainer;
  bool Open = false;
  bool HasPopupWindow() const override { return Open; }
};

TEST(ContainerRoutines, TheContainerOfAControl) {
  TForm form(nullptr);
  auto* container = new TPopupContainer(&form);
  auto* inner = new TInner(&form, container);
  auto* plain = new TWinControl(&form);
  EXPECT_EQ(FindContainerOf(container), container);
  EXPECT_EQ(FindContainerOf(inner), container);
  EXPECT_EQ(FindContainerOf(plain), nullptr);
  EXPECT_FALSE(HasOpenPopup(inner));
  container->Open = true;
  EXPECT_TRUE(HasOpenPopup(inner));
  EXPECT_FALSE(HasOpenPopup(plain));
  EXPECT_EQ(GetControlRect(container), TRect(0, 0, container->Width(), container->Height()));
  EXPECT_NE(GetScreenCanvas(), nullptr);
  EXPECT_EQ(GetScreenCanvas(), GetScreenCanvas());
}

}  // namespace
