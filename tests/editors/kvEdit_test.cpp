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

namespace {

// Counts what the properties tell their host.
struct TPropertiesHost {
  explicit TPropertiesHost(TPersistent* AOwner = nullptr) : Properties(AOwner) {
    Properties.SetOnPropertiesChanged(TNotifyEvent::Function([this](TObject*) { ++Changes; }, this));
  }
  TkvCustomEditProperties Properties;
  int Changes = 0;
};

// A provider whose answers the tests choose.
class TTestProvider : public TkvCustomEditDefaultValuesProvider {
 public:
  using TkvCustomEditDefaultValuesProvider::TkvCustomEditDefaultValuesProvider;
  TAlignment Alignment = taLeftJustify;
  bool ReadOnlyDefault = false, Editable = true, EditModeAllowed = true;
  TAlignment DefaultAlignment() override { return Alignment; }
  bool DefaultReadOnly() override { return ReadOnlyDefault; }
  bool IsEditable() override { return Editable; }
  bool IsEditModeAllowed() override { return EditModeAllowed; }
};

TEST(EditProperties, OneNotificationPerUpdateBlock) {
  TPropertiesHost host;
  TkvCustomEditProperties& p = host.Properties;
  EXPECT_EQ(p.ClickKey(), 16397);
  EXPECT_EQ(p.ClearKey(), 0);
  EXPECT_TRUE(p.AutoSelect());
  EXPECT_TRUE(p.UseMouseWheel());
  EXPECT_TRUE(p.UseLeftAlignmentOnEditing());
  p.BeginUpdate();
  p.SetAutoSelect(false);
  p.SetBeepOnError(true);
  p.SetButtonsViewStyle(1);
  p.SetClearKey(46);
  p.SetClickKey(13);
  p.SetImmediatePost(true);
  p.SetReadOnly(true);
  p.SetTransparent(true);
  p.SetUseMouseWheel(false);
  p.SetValidateOnEnter(true);
  EXPECT_EQ(host.Changes, 0);
  p.EndUpdate(true);
  EXPECT_EQ(host.Changes, 1) << "ten setters, one notification";
  p.BeginUpdate();
  p.SetAutoSelect(true);
  p.EndUpdate(false);
  EXPECT_EQ(host.Changes, 1) << "EndUpdate(false) tells nothing";
  p.EndUpdate(true);
  EXPECT_EQ(p.UpdateCount(), 0) << "EndUpdate without BeginUpdate changes nothing";
  p.SetAutoSelect(true);
  EXPECT_EQ(host.Changes, 1) << "an equal value is no change";

  p.SetChangedLocked(true);
  p.SetBeepOnError(false);
  EXPECT_EQ(host.Changes, 1);
  EXPECT_TRUE(p.ChangedOccurred()) << "remembered";
  p.BeginUpdate();
  p.SetChangedLocked(false);
  p.SetBeepOnError(true);
  p.EndUpdate(true);
  EXPECT_EQ(host.Changes, 2) << "delivered once the lock is off";

  p.Buttons()->Add();
  EXPECT_EQ(host.Changes, 3) << "a button change reaches the host";
  EXPECT_EQ(p.GetSupportedOperations(), 32);
}

TEST(EditProperties, ReadOnlyAndAlignmentAgainstAProvider) {
  const struct {
    bool HasProvider, ProviderReadOnly;
    int Assigned;  // -1 not assigned, else the value
    bool ReadOnly, EditingPermitted;
  } cases[] = {{false, false, -1, false, true}, {true, true, -1, true, false}, {true, true, 0, false, true},
               {true, false, 1, true, false},   {false, false, 1, true, false}, {true, false, -1, false, true}};
  for (const auto& c : cases) {
    TTestProvider provider(nullptr);
    provider.ReadOnlyDefault = c.ProviderReadOnly;
    TPropertiesHost host;
    if (c.HasProvider) host.Properties.SetDefaultValuesProvider(&provider);
    if (c.Assigned >= 0) host.Properties.SetReadOnly(c.Assigned == 1);
    EXPECT_EQ(host.Properties.ReadOnly(), c.ReadOnly) << c.HasProvider << c.ProviderReadOnly << c.Assigned;
    EXPECT_EQ(host.Properties.IsEditingPermittedByData(), c.EditingPermitted)
        << c.HasProvider << c.ProviderReadOnly << c.Assigned;
  }
  TTestProvider locked(nullptr);
  locked.Editable = false;
  TPropertiesHost host;
  host.Properties.SetDefaultValuesProvider(&locked);
  EXPECT_FALSE(host.Properties.IsEditingPermittedByData()) << "the data is not editable";

  TTestProvider right(nullptr);
  right.Alignment = taRightJustify;
  TPropertiesHost aligned;
  aligned.Properties.SetDefaultValuesProvider(&right);
  EXPECT_EQ(aligned.Properties.Alignment()->Horz(), taRightJustify) << "follows the data while not assigned";
  EXPECT_EQ(aligned.Properties.Alignment()->Vert(), taTopJustify);
  aligned.Properties.Alignment()->SetHorz(taCenter);
  EXPECT_EQ(aligned.Properties.Alignment()->Horz(), taCenter);
  EXPECT_TRUE(aligned.Properties.AssignedAlignment()->IsHorzAssigned());
  aligned.Properties.RestoreDefaults();
  EXPECT_EQ(aligned.Properties.Alignment()->Horz(), taRightJustify) << "unassigned again";
}

TEST(EditProperties, ADestroyedProviderLeavesEveryUser) {
  auto provider = std::make_unique<TTestProvider>(nullptr);
  provider->ReadOnlyDefault = true;
  TPropertiesHost first, second, other;
  first.Properties.SetDefaultValuesProvider(provider.get());
  second.Properties.SetDefaultValuesProvider(provider.get());
  TTestProvider another(nullptr);
  other.Properties.SetDefaultValuesProvider(&another);
  EXPECT_TRUE(first.Properties.ReadOnly());
  provider.reset();
  EXPECT_EQ(first.Properties.DefaultValuesProvider(), nullptr);
  EXPECT_EQ(second.Properties.DefaultValuesProvider(), nullptr);
  EXPECT_FALSE(first.Properties.ReadOnly()) << "back to False";
  EXPECT_EQ(other.Properties.DefaultValuesProvider(), &another) << "another provider's users keep it";
}

TEST(EditProperties, AssignCopiesTheListedSettings) {
  TPropertiesHost source, target;
  TkvCustomEditProperties& s = source.Properties;
  s.SetAutoSelect(false);
  s.Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
  s.SetButtonsViewStyle(2);
  s.SetBeepOnError(true);
  s.SetClearKey(46);
  s.SetClickKey(13);
  s.SetUseLeftAlignmentOnEditing(false);
  s.Alignment()->SetHorz(taRightJustify);
  s.SetReadOnly(true);
  s.SetImmediatePost(true);
  s.SetTransparent(true);
  s.SetUseMouseWheel(false);
  s.SetValidateOnEnter(true);
  int clicks = 0;
  s.SetOnButtonClick(TkvEditButtonClickEvent::Function([&](TObject*, Integer) { ++clicks; }, &clicks));
  s.SetOnPopupClosed(TkvEditPopupClosedEvent::Function([](TObject*, Integer) {}, &clicks));
  TkvCustomEditProperties& t = target.Properties;
  t.Assign(&s);
  EXPECT_EQ(target.Changes, 1) << "one notification for the whole copy";
  EXPECT_FALSE(t.AutoSelect());
  ASSERT_EQ(t.Buttons()->Count(), 1);
  EXPECT_EQ(t.Buttons()->GetItem(0)->Kind(), TkvEditButtonKind::bkEllipsis);
  EXPECT_EQ(t.ButtonsViewStyle(), 2);
  EXPECT_TRUE(t.BeepOnError());
  EXPECT_EQ(t.ClearKey(), 46);
  EXPECT_EQ(t.ClickKey(), 13);
  EXPECT_FALSE(t.UseLeftAlignmentOnEditing());
  EXPECT_EQ(t.Alignment()->Horz(), taRightJustify);
  EXPECT_TRUE(t.ReadOnly());
  EXPECT_TRUE(t.AssignedValues()->ReadOnly());
  EXPECT_TRUE(t.ImmediatePost());
  EXPECT_TRUE(t.Transparent());
  EXPECT_FALSE(t.UseMouseWheel());
  EXPECT_TRUE(t.ValidateOnEnter());
  ASSERT_TRUE(Assigned(t.OnButtonClick()));
  t.OnButtonClick()(&t, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Assigned(t.OnPopupClosed())) << "not copied";
}

// A properties kind that validates, and the editor it validates for.
class TValidatingProperties : public TkvCustomEditProperties {
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
  bool CanValidate() override { return true; }
};

struct TEditorStandIn : IkvEditValidationHost {
  TObject Sender;
  TkvCustomEditProperties* Own = nullptr;
  TkvCustomEditProperties* Item = nullptr;
  TObject* ValidationSender() override { return &Sender; }
  TkvCustomEditProperties* OwnProperties() override { return Own; }
  TkvCustomEditProperties* RepositoryItemProperties() override { return Item; }
  String GetInnerEditText() override { return "inner"; }
};

TEST(EditProperties, ValidationFiresTheEditorsHandlersWithTheDefaultText) {
  TValidatingProperties own(nullptr), item(nullptr);
  std::vector<String> log;
  own.SetOnValidate(TkvEditValidateEvent::Function(
      [&](TObject*, Variant&, String& text, bool& error) {
        log.push_back("own: " + text);
        error = true;
      },
      &log));
  item.SetOnValidate(TkvEditValidateEvent::Function(
      [&](TObject*, Variant& value, String&, bool&) { log.push_back("item: " + VarToStr(value)); }, &log));
  TEditorStandIn editor;
  editor.Own = &own;
  editor.Item = &item;
  Variant value = Variant(String("typed"));
  String text;
  bool error = false;
  own.ValidateDisplayValue(value, text, error, &editor);
  EXPECT_EQ(log, (std::vector<String>{"own: Invalid input value. Use escape key to abandon changes", "item: typed"}));
  EXPECT_TRUE(error);
  EXPECT_EQ(VarToStr(value), "inner") << "an error with the value unchanged re-reads the inner text";
  TkvCustomEditProperties plain(nullptr);
  Variant untouched = Variant(String("x"));
  String none;
  bool noError = false;
  plain.ValidateDisplayValue(untouched, none, noError, &editor);
  EXPECT_TRUE(none.empty()) << "a kind that cannot validate does nothing";
}

TEST(EditProperties, WhatWasAssignedComesBackFromAStream) {
  TkvCustomEditProperties source(nullptr);
  source.Alignment()->SetVert(taVCenter);
  source.Alignment()->SetHorz(taRightJustify);
  source.Buttons()->Add()->SetCaption("&Mehr");
  source.SetReadOnly(false);
  source.SetClickKey(13);
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(&source);
  }
  TkvCustomEditProperties read(nullptr);
  stream.SetPosition(0);
  TReader reader(&stream);
  reader.ReadProperties(&read);
  EXPECT_EQ(read.Alignment()->Horz(), taRightJustify);
  EXPECT_EQ(read.Alignment()->Vert(), taVCenter);
  ASSERT_EQ(read.Buttons()->Count(), 1);
  EXPECT_EQ(read.Buttons()->GetItem(0)->VisibleCaption(), "Mehr");
  EXPECT_TRUE(read.AssignedValues()->ReadOnly()) << "an assigned False is stored";
  EXPECT_EQ(read.ClickKey(), 13);
  EXPECT_TRUE(read.AutoSelect()) << "defaults are not stored";
}

TEST(EditProperties, EveryPropertiesObjectIsListed) {
  const size_t before = TkvCustomEditProperties::AllProperties().size();
  {
    TkvCustomEditProperties p(nullptr);
    EXPECT_EQ(TkvCustomEditProperties::AllProperties().size(), before + 1);
  }
  EXPECT_EQ(TkvCustomEditProperties::AllProperties().size(), before);
}

}  // namespace

// A controller without a font of its own passes the scaling on to the
// controller in force, the default edit style controller too (which scales
// its font once for the process).
TEST_F(EditStyleTest, ScalingAControllerWithoutAFontScalesTheDefaultControllersFont) {
  TFont font;
  font.SetSize(10);
  Default()->SetFont(&font);
  TkvEditStyleController controller(nullptr);
  ASSERT_EQ(controller.Style()->GetControllerInForce(), GetDefaultEditStyleController());
  controller.ChangeFontScale(3, 2);
  EXPECT_EQ(Default()->Font()->Size(), 15);
  EXPECT_TRUE(GetDefaultEditStyleController()->FontScaled());
  EXPECT_FALSE(controller.FontScaled()) << "it has no font to scale";
}
