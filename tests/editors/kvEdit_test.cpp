// Edit styles: the button values per state and per set, the default edit
// style controller for stand-alone styles and never for in-place editors,
// the captions of the edit values, what a state style stores, Assign.
#include "editors/kvEdit.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Classes.h"

namespace {

using enum TkvEditButtonStyle;
using enum TkvEditButtonTransparency;
using enum TkvEditPopupBorderStyle;

// A container with edit styles, in place or stand-alone.
class TEditHost : public TkvContainer {
 public:
  explicit TEditHost(TComponent* AOwner) : TkvContainer(AOwner, TkvEditStyle::StaticClass()) {}
  bool Inplace = false;
  bool IsInplace() const override { return Inplace; }
  TkvEditStyle* Style(TkvContainerStyleState AState) const { return static_cast<TkvEditStyle*>(Styles()->GetStyle(AState)); }
};

class EditStyleTest : public testing::Test {
 protected:
  void TearDown() override {
    // Each test leaves the default controller as it found it.
    GetDefaultEditStyleController()->Style()->SetAssignedValues(0);
  }
  TkvEditStyle* Default() { return GetDefaultEditStyleController()->Style(); }
};

TEST_F(EditStyleTest, ButtonStylePerStateTheOtherValuesPerSet) {
  TEditHost host(nullptr);
  host.Style(cssFocused)->SetButtonTransparency(ebtAlways);
  EXPECT_EQ(host.Style(cssNormal)->ButtonTransparency(), ebtAlways) << "written to the normal style";
  EXPECT_EQ(host.Style(cssHot)->ButtonTransparency(), ebtAlways);
  host.Style(cssHot)->SetPopupBorderStyle(epbsFlat);
  EXPECT_EQ(host.Style(cssNormal)->PopupBorderStyle(), epbsFlat);
  host.Style(cssDisabled)->SetGradientButtons(true);
  EXPECT_TRUE(host.Style(cssNormal)->GradientButtons());
  host.Style(cssHot)->SetButtonStyle(btsFlat);
  EXPECT_EQ(host.Style(cssHot)->ButtonStyle(), btsFlat);
  EXPECT_EQ(host.Style(cssNormal)->ButtonStyle(), btsDefault) << "not touched";
  host.Style(cssNormal)->SetButtonStyle(bts3D);
  EXPECT_EQ(host.Style(cssFocused)->ButtonStyle(), bts3D) << "a state style without its own takes the normal one's";
  EXPECT_EQ(host.Style(cssHot)->ButtonStyle(), btsFlat);

  EXPECT_FALSE(host.Style(cssHot)->IsValueStored(esvButtonTransparency));
  EXPECT_FALSE(host.Style(cssHot)->IsValueStored(esvPopupBorderStyle));
  EXPECT_TRUE(host.Style(cssHot)->IsValueStored(esvButtonStyle)) << "a button style of its own is stored";
  EXPECT_TRUE(host.Style(cssNormal)->IsValueStored(esvButtonTransparency));

  EXPECT_TRUE(host.Style(cssNormal)->PopupCloseButton()) << "on after construction";
  host.Style(cssHot)->SetPopupCloseButton(false);
  EXPECT_FALSE(host.Style(cssNormal)->PopupCloseButton()) << "kept on the normal style";
}

TEST_F(EditStyleTest, AStandAloneStyleFollowsTheDefaultControllerAnInPlaceOneNever) {
  TEditHost standAlone(nullptr);
  EXPECT_EQ(standAlone.Style(cssNormal)->GetControllerInForce(), GetDefaultEditStyleController());
  EXPECT_EQ(standAlone.Style(cssNormal)->StyleController(), nullptr) << "the default one is reported as none";
  EXPECT_EQ(standAlone.Style(cssNormal)->ButtonStyle(), btsDefault);
  Default()->SetButtonStyle(btsUltraFlat);
  GetDefaultEditStyleController()->StyleHot()->SetButtonStyle(btsHotFlat);
  Default()->SetColor(clInfoBk);
  EXPECT_EQ(standAlone.Style(cssNormal)->ButtonStyle(), btsUltraFlat);
  EXPECT_EQ(standAlone.Style(cssHot)->ButtonStyle(), btsHotFlat) << "the controller's same-state style first";
  EXPECT_EQ(standAlone.Style(cssFocused)->ButtonStyle(), btsUltraFlat) << "then the normal style's value";
  EXPECT_EQ(standAlone.Style(cssNormal)->Color(), clInfoBk);

  TEditHost inplace(nullptr);
  inplace.Inplace = true;
  inplace.Style(cssNormal)->SetStyleController(nullptr);
  EXPECT_EQ(inplace.Style(cssNormal)->GetControllerInForce(), nullptr) << "asked again once in place";
  EXPECT_EQ(inplace.Style(cssNormal)->ButtonStyle(), btsDefault);
  EXPECT_EQ(inplace.Style(cssNormal)->Color(), clWindow);

  TkvEditStyle free(nullptr, false, nullptr, cssNormal);
  EXPECT_EQ(free.ButtonStyle(), btsUltraFlat) << "a free style follows the default controller";
  TkvEditStyle direct(nullptr, true, nullptr, cssNormal);
  EXPECT_EQ(direct.GetControllerInForce(), nullptr) << "direct access: no default controller";
  EXPECT_EQ(direct.ButtonStyle(), btsDefault);
  EXPECT_EQ(Default()->GetControllerInForce(), nullptr) << "the default controller's own styles follow nobody";
}

TEST_F(EditStyleTest, AnEditStyleControllerOfItsOwn) {
  TkvEditStyleController controller(nullptr);
  TEditHost host(nullptr);
  host.Style(cssNormal)->SetStyleController(&controller);
  EXPECT_EQ(host.Style(cssNormal)->StyleController(), &controller);
  controller.StyleDisabled()->SetButtonStyle(btsSimple);
  EXPECT_EQ(host.Style(cssDisabled)->ButtonStyle(), btsSimple);
  TkvEditStyle given(nullptr, false, nullptr, cssNormal);
  given.SetButtonTransparency(ebtHideInactive);
  controller.SetStyle(&given);
  EXPECT_EQ(host.Style(cssNormal)->ButtonTransparency(), ebtHideInactive);
  EXPECT_EQ(controller.GetStyleClass(), TkvEditStyle::StaticClass());
}

TEST_F(EditStyleTest, CaptionsOfTheEditValues) {
  TkvEditStyle style(nullptr, false, nullptr, cssNormal);
  EXPECT_EQ(style.CountStyleValues(), 14);
  const char* captions[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle", "GradientButtons"};
  String caption;
  for (int v = 10; v <= 13; ++v) {
    EXPECT_TRUE(style.StyleValueCaption(v, caption)) << v;
    EXPECT_EQ(caption, captions[v - 10]);
  }
  EXPECT_FALSE(style.StyleValueCaption(14, caption));
  EXPECT_EQ(caption, "");
  EXPECT_TRUE(style.StyleValueCaption(0, caption));
  EXPECT_EQ(caption, "BorderColor");
  TkvContainerStyleValue value = 0;
  EXPECT_TRUE(style.FindStyleValue("gradientbuttons", value));
  EXPECT_EQ(value, esvGradientButtons);
  EXPECT_EQ(style.GetNormalStyleOnlyValues(), 14968u);
}

TEST_F(EditStyleTest, AssignAndTheFilerCarryTheButtonValues) {
  TEditHost source(nullptr), target(nullptr);
  source.Style(cssNormal)->SetButtonStyle(btsOffice11);
  source.Style(cssNormal)->SetButtonTransparency(ebtInactive);
  source.Style(cssNormal)->SetGradientButtons(true);
  source.Style(cssNormal)->SetPopupCloseButton(false);
  source.Style(cssNormal)->SetBorderStyle(TkvEditBorderStyle::ebsThick);
  target.Style(cssNormal)->Assign(source.Style(cssNormal));
  EXPECT_EQ(target.Style(cssNormal)->ButtonStyle(), btsOffice11);
  EXPECT_EQ(target.Style(cssNormal)->ButtonTransparency(), ebtInactive);
  EXPECT_TRUE(target.Style(cssNormal)->GradientButtons());
  EXPECT_FALSE(target.Style(cssNormal)->PopupCloseButton());
  EXPECT_EQ(target.Style(cssNormal)->BorderStyle(), TkvEditBorderStyle::ebsThick);

  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(source.Style(cssNormal));
  }
  TEditHost read(nullptr);
  stream.SetPosition(0);
  TReader reader(&stream);
  reader.ReadProperties(read.Style(cssNormal));
  EXPECT_EQ(read.Style(cssNormal)->ButtonStyle(), btsOffice11);
  EXPECT_EQ(read.Style(cssNormal)->ButtonTransparency(), ebtInactive);
  EXPECT_FALSE(read.Style(cssNormal)->GradientButtons()) << "not published, not stored";
}

}  // namespace

namespace {

using enum TkvEditButtonKind;

// Counts what the buttons tell their owner.
struct TButtonsOwner {
  TButtonsOwner() : Buttons(&Owner) {
    Buttons.SetOnChange(TNotifyEvent::Function([this](TObject*) { ++Changes; }, this));
  }
  TPersistent Owner;
  TkvEditButtons Buttons;
  int Changes = 0;
};

TEST(EditButtons, ANewButtonAndItsChanges) {
  TButtonsOwner o;
  TkvEditButton* b = o.Buttons.Add();
  EXPECT_TRUE(b->Visible());
  EXPECT_TRUE(b->Enabled());
  EXPECT_TRUE(b->Stretchable());
  EXPECT_EQ(b->Kind(), bkDown);
  EXPECT_EQ(b->ContentAlignment(), taCenter);
  EXPECT_EQ(b->Width(), 0);
  EXPECT_EQ(b->TextColor(), clBtnText);
  EXPECT_FALSE(b->HasGlyph());
  o.Changes = 0;
  b->SetKind(bkEllipsis);
  b->SetKind(bkEllipsis);
  b->SetVisible(false);
  b->SetWidth(-1);
  EXPECT_EQ(b->Width(), 0) << "a negative width is ignored";
  b->SetWidth(20);
  EXPECT_EQ(o.Changes, 3) << "only changes that change something";
  EXPECT_EQ(o.Buttons.VisibleCount(), 0);
  o.Buttons.BeginUpdate();
  b->SetEnabled(false);
  b->SetStretchable(false);
  o.Buttons.EndUpdate();
  EXPECT_EQ(o.Changes, 4) << "one for the update";
}

TEST(EditButtons, OneDefaultCaptionsAndTheLazyGlyph) {
  TButtonsOwner o;
  TkvEditButton* first = o.Buttons.Add();
  TkvEditButton* second = o.Buttons.Add();
  first->SetDefault(true);
  second->SetDefault(true);
  EXPECT_FALSE(first->Default());
  EXPECT_TRUE(second->Default());

  const struct {
    const char* Caption;
    const char* Visible;
  } captions[] = {{"&Suchen", "Suchen"}, {"A&&B", "A&B"}, {"Ende&", "Ende_"}, {"", ""}};
  for (const auto& c : captions) {
    first->SetCaption(c.Caption);
    EXPECT_EQ(first->VisibleCaption(), c.Visible) << c.Caption;
  }

  TBitmap* glyph = first->Glyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Empty()) << "made empty on first read";
  o.Changes = 0;
  glyph->SetWidth(8);
  EXPECT_GE(o.Changes, 1) << "editing the picture changes the button";
  first->SetGlyph(nullptr);
  EXPECT_FALSE(first->HasGlyph());

  TBitmap picture(4, 4);
  second->SetGlyph(&picture);
  second->SetCaption("&Los");
  second->SetTextColor(clRed);
  first->Assign(second);
  EXPECT_EQ(first->Glyph()->Width(), 4);
  EXPECT_EQ(first->VisibleCaption(), "Los");
  EXPECT_EQ(first->TextColor(), clRed);
  EXPECT_TRUE(first->Default());
  EXPECT_FALSE(second->Default()) << "the copy takes the default over";
}

}  // namespace
