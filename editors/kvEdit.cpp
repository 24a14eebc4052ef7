// The edit unit: edit styles, the edit style controller and the default controller.
#include "editors/kvEdit.h"

#include <functional>
#include <iterator>

#include "foundation/kvControls.h"
#include "platform/rtl/SysUtils.h"

namespace {

TkvEditStyleController* gDefaultEditStyleController = nullptr;

constexpr const char* kEditValueCaptions[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle",
                                              "GradientButtons"};
constexpr const char* kButtonStyleNames[] = {"btsDefault", "bts3D",        "btsFlat",    "btsSimple",
                                             "btsHotFlat", "btsUltraFlat", "btsOffice11"};
constexpr const char* kButtonTransparencyNames[] = {"ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
                                                    "ebtHideUnselected"};
constexpr const char* kPopupBorderStyleNames[] = {"epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat"};

constexpr TkvContainerStyleValues kEditNormalStyleOnlyValues = kvStyleValueBit(esvButtonTransparency) |
                                                              kvStyleValueBit(esvPopupBorderStyle) |
                                                              kvStyleValueBit(esvGradientButtons);

// An enumeration stored by its name; a name not known leaves the value as it is.
template <class E, size_t N>
void DefineEnum(TFiler* Filer, const char* AName, const char* const (&ANames)[N], E AValue, bool AStored,
                std::function<void(E)> ASet) {
  Filer->DefineProperty(
      AName,
      [&ANames, ASet](TReader* r) {
        const String name = r->ReadIdent();
        for (size_t i = 0; i < N; ++i)
          if (SameText(name, ANames[i])) ASet(static_cast<E>(i));
      },
      [&ANames, AValue](TWriter* w) { w->WriteIdent(ANames[static_cast<size_t>(AValue)]); }, AStored);
}

}  // namespace

IMPLEMENT_CLASS(TkvCustomEditStyle)
IMPLEMENT_CLASS(TkvEditStyle)
IMPLEMENT_CLASS(TkvEditStyleController)

// ---------------------------------------------------------------------------
// TkvCustomEditStyle
// ---------------------------------------------------------------------------

TkvCustomEditStyle::TkvCustomEditStyle(TPersistent* AOwner, bool ADirectAccess, TkvContainerStyle* AParentStyle,
                                       TkvContainerStyleState AState)
    : TkvContainerStyle(AOwner, ADirectAccess, AParentStyle, AState) {
  // Here, unlike in the base constructor, GetDefaultStyleController is this class's.
  if (!AParentStyle && !ADirectAccess) SetStyleController(nullptr);
}

TkvStyleController* TkvCustomEditStyle::GetDefaultStyleController() const {
  if (DirectAccess()) return nullptr;
  // The grid sets an in-place editor's styles completely.
  if (TkvContainer* container = GetContainer(); container && container->IsInplace()) return nullptr;
  return gDefaultEditStyleController;
}

TkvContainerStyleValues TkvCustomEditStyle::GetNormalStyleOnlyValues() const {
  return TkvContainerStyle::GetNormalStyleOnlyValues() | kEditNormalStyleOnlyValues;
}

bool TkvCustomEditStyle::StyleValueCaption(TkvContainerStyleValue AValue, String& ACaption) const {
  if (AValue < esvButtonStyle) return TkvContainerStyle::StyleValueCaption(AValue, ACaption);
  ACaption.clear();
  if (AValue > esvGradientButtons) return false;
  ACaption = kEditValueCaptions[AValue - esvButtonStyle];
  return true;
}

const TkvCustomEditStyle* TkvCustomEditStyle::FindEditAssigned(TkvContainerStyleValue AValue) const {
  if (DirectAccess()) return IsOwnAssigned(AValue) ? this : nullptr;
  return static_cast<const TkvCustomEditStyle*>(FindAssigned(AValue));
}

bool TkvCustomEditStyle::IsValueAssigned(TkvContainerStyleValue AValue) const {
  if (AValue < esvButtonStyle || AValue > esvGradientButtons) return TkvContainerStyle::IsValueAssigned(AValue);
  return FindEditAssigned(AValue) != nullptr;
}

TkvEditButtonStyle TkvCustomEditStyle::DefaultButtonStyle() const {
  const auto* parent = static_cast<const TkvCustomEditStyle*>(ParentStyle());
  return parent ? parent->ButtonStyle() : TkvEditButtonStyle::btsDefault;
}

TkvEditButtonTransparency TkvCustomEditStyle::DefaultButtonTransparency() const {
  const auto* parent = static_cast<const TkvCustomEditStyle*>(ParentStyle());
  return parent ? parent->ButtonTransparency() : TkvEditButtonTransparency::ebtNone;
}

bool TkvCustomEditStyle::DefaultGradientButtons() const {
  const auto* parent = static_cast<const TkvCustomEditStyle*>(ParentStyle());
  return parent ? parent->GradientButtons() : false;
}

TkvEditPopupBorderStyle TkvCustomEditStyle::DefaultPopupBorderStyle() const {
  const auto* parent = static_cast<const TkvCustomEditStyle*>(ParentStyle());
  return parent ? parent->PopupBorderStyle() : TkvEditPopupBorderStyle::epbsDefault;
}

TkvEditButtonStyle TkvCustomEditStyle::ButtonStyle() const {
  const TkvCustomEditStyle* s = FindEditAssigned(esvButtonStyle);
  return s ? s->fButtonStyle : DefaultButtonStyle();
}

TkvEditButtonTransparency TkvCustomEditStyle::ButtonTransparency() const {
  const TkvCustomEditStyle* s = FindEditAssigned(esvButtonTransparency);
  return s ? s->fButtonTransparency : DefaultButtonTransparency();
}

TkvEditPopupBorderStyle TkvCustomEditStyle::PopupBorderStyle() const {
  const TkvCustomEditStyle* s = FindEditAssigned(esvPopupBorderStyle);
  return s ? s->fPopupBorderStyle : DefaultPopupBorderStyle();
}

bool TkvCustomEditStyle::GradientButtons() const {
  const TkvCustomEditStyle* s = FindEditAssigned(esvGradientButtons);
  return s ? s->fGradientButtons : DefaultGradientButtons();
}

void TkvCustomEditStyle::SetButtonStyle(TkvEditButtonStyle Value) { AssignValue(esvButtonStyle, fButtonStyle, Value); }

void TkvCustomEditStyle::SetButtonTransparency(TkvEditButtonTransparency Value) {
  if (auto* parent = static_cast<TkvCustomEditStyle*>(ParentStyle())) return parent->SetButtonTransparency(Value);
  AssignValue(esvButtonTransparency, fButtonTransparency, Value);
}

void TkvCustomEditStyle::SetPopupBorderStyle(TkvEditPopupBorderStyle Value) {
  if (auto* parent = static_cast<TkvCustomEditStyle*>(ParentStyle())) return parent->SetPopupBorderStyle(Value);
  AssignValue(esvPopupBorderStyle, fPopupBorderStyle, Value);
}

void TkvCustomEditStyle::SetGradientButtons(bool Value) {
  if (auto* parent = static_cast<TkvCustomEditStyle*>(ParentStyle())) return parent->SetGradientButtons(Value);
  AssignValue(esvGradientButtons, fGradientButtons, Value);
}

bool TkvCustomEditStyle::PopupCloseButton() const {
  const auto* parent = static_cast<const TkvCustomEditStyle*>(ParentStyle());
  return parent ? parent->PopupCloseButton() : fPopupCloseButton;
}

void TkvCustomEditStyle::SetPopupCloseButton(bool Value) {
  if (auto* parent = static_cast<TkvCustomEditStyle*>(ParentStyle())) return parent->SetPopupCloseButton(Value);
  if (fPopupCloseButton == Value) return;
  fPopupCloseButton = Value;
  Changed();
}

void TkvCustomEditStyle::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomEditStyle*>(Source);
  if (!source) {
    TkvContainerStyle::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    fButtonStyle = source->fButtonStyle;
    fButtonTransparency = source->fButtonTransparency;
    fGradientButtons = source->fGradientButtons;
    fPopupBorderStyle = source->fPopupBorderStyle;
    fPopupCloseButton = source->fPopupCloseButton;
    TkvContainerStyle::Assign(Source);
    Changed();
  } catch (...) {
    Changed();
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomEditStyle::DefineProperties(TFiler* Filer) {
  TkvContainerStyle::DefineProperties(Filer);
  DefineEnum<TkvEditButtonStyle>(Filer, "ButtonStyle", kButtonStyleNames, fButtonStyle,
                                 IsValueStored(esvButtonStyle), [this](auto v) { SetButtonStyle(v); });
  DefineEnum<TkvEditButtonTransparency>(Filer, "ButtonTransparency", kButtonTransparencyNames, fButtonTransparency,
                                        IsValueStored(esvButtonTransparency),
                                        [this](auto v) { SetButtonTransparency(v); });
  DefineEnum<TkvEditPopupBorderStyle>(Filer, "PopupBorderStyle", kPopupBorderStyleNames, fPopupBorderStyle,
                                      IsValueStored(esvPopupBorderStyle), [this](auto v) { SetPopupBorderStyle(v); });
}

// ---------------------------------------------------------------------------
// TkvEditStyle and the controller
// ---------------------------------------------------------------------------

TkvEditStyleController* TkvEditStyle::StyleController() const {
  return static_cast<TkvEditStyleController*>(TkvContainerStyle::StyleController());
}

void TkvEditStyle::SetStyleController(TkvEditStyleController* Value) { TkvContainerStyle::SetStyleController(Value); }

TkvEditStyleController::TkvEditStyleController(TComponent* AOwner)
    : TkvStyleController(AOwner, TkvEditStyle::StaticClass()) {}

// ---------------------------------------------------------------------------
// Edit buttons
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvEditButton)
IMPLEMENT_CLASS(TkvEditButtons)

namespace {

constexpr const char* kButtonKindNames[] = {"bkEllipsis", "bkDown", "bkGlyph", "bkText"};
constexpr const char* kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};

}  // namespace

TkvEditButton::TkvEditButton(TCollection* Collection) : TCollectionItem(Collection) {}

TkvEditButton::~TkvEditButton() {
  if (fGlyph) fGlyph->SetOnChange(TNotifyEvent());
}

void TkvEditButton::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvEditButton*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (Collection()) Collection()->BeginUpdate();
  try {
    SetCaption(source->fCaption);
    SetContentAlignment(source->fContentAlignment);
    SetDefault(source->fDefault);
    SetEnabled(source->fEnabled);
    SetGlyph(source->fGlyph.get());
    SetKind(source->fKind);
    SetLeftAlignment(source->fLeftAlignment);
    SetStretchable(source->fStretchable);
    SetVisible(source->fVisible);
    SetWidth(source->fWidth);
    fVisibleCaption = source->fVisibleCaption;
    SetTextColor(source->fTextColor);
  } catch (...) {
    if (Collection()) Collection()->EndUpdate();
    throw;
  }
  if (Collection()) Collection()->EndUpdate();
}

void TkvEditButton::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  fCaption = Value;
  fVisibleCaption = RemoveAccelChars(Value);
  Changed(false);
}

void TkvEditButton::SetContentAlignment(TAlignment Value) { Store(fContentAlignment, Value); }
void TkvEditButton::SetEnabled(bool Value) { Store(fEnabled, Value); }
void TkvEditButton::SetKind(TkvEditButtonKind Value) { Store(fKind, Value); }
void TkvEditButton::SetLeftAlignment(bool Value) { Store(fLeftAlignment, Value); }
void TkvEditButton::SetStretchable(bool Value) { Store(fStretchable, Value); }
void TkvEditButton::SetTextColor(TColor Value) { Store(fTextColor, Value); }
void TkvEditButton::SetVisible(bool Value) { Store(fVisible, Value); }

void TkvEditButton::SetWidth(Integer Value) {
  if (Value >= 0) Store(fWidth, Value);
}

void TkvEditButton::SetDefault(bool Value) {
  if (fDefault == Value) return;
  if (Value && Collection())
    for (int i = 0; i < Collection()->Count(); ++i)
      if (auto* other = Collection()->ItemAs<TkvEditButton>(i); other != this) other->fDefault = false;
  fDefault = Value;
  Changed(true);
}

void TkvEditButton::GlyphChanged(TObject*) { Changed(false); }

TBitmap* TkvEditButton::Glyph() {
  if (!fGlyph) {
    fGlyph = std::make_unique<TBitmap>();
    fGlyph->SetOnChange(TNotifyEvent(this, &TkvEditButton::GlyphChanged));
  }
  return fGlyph.get();
}

void TkvEditButton::SetGlyph(const TBitmap* Value) {
  if (Value) {
    Glyph()->Assign(Value);
  } else {
    if (!fGlyph) return;
    fGlyph->SetOnChange(TNotifyEvent());
    fGlyph.reset();
  }
  Changed(false);
}

void TkvEditButton::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "Caption", [this](TReader* r) { SetCaption(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fCaption); }, !fCaption.empty());
  DefineEnum<TAlignment>(Filer, "ContentAlignment", kAlignmentNames, fContentAlignment, fContentAlignment != taCenter,
                         [this](auto v) { SetContentAlignment(v); });
  Filer->DefineProperty(
      "Default", [this](TReader* r) { SetDefault(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fDefault); }, fDefault);
  Filer->DefineProperty(
      "Enabled", [this](TReader* r) { SetEnabled(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fEnabled); }, !fEnabled);
  Filer->DefineBinaryProperty(
      "Glyph", [this](TStream* s) { Glyph()->LoadFromStream(s); }, [this](TStream* s) { fGlyph->SaveToStream(s); },
      fGlyph && !fGlyph->Empty());
  DefineEnum<TkvEditButtonKind>(Filer, "Kind", kButtonKindNames, fKind, fKind != TkvEditButtonKind::bkDown,
                                [this](auto v) { SetKind(v); });
  Filer->DefineProperty(
      "LeftAlignment", [this](TReader* r) { SetLeftAlignment(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fLeftAlignment); }, fLeftAlignment);
  Filer->DefineProperty(
      "Stretchable", [this](TReader* r) { SetStretchable(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fStretchable); }, !fStretchable);
  Filer->DefineProperty(
      "Visible", [this](TReader* r) { SetVisible(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fVisible); }, !fVisible);
  Filer->DefineProperty(
      "Width", [this](TReader* r) { SetWidth(r->ReadInteger()); }, [this](TWriter* w) { w->WriteInteger(fWidth); },
      fWidth != 0);
}

TkvEditButtons::TkvEditButtons(TPersistent* AOwner) : TCollection(TkvEditButton::StaticClass()), fOwner(AOwner) {}

TkvEditButtons::~TkvEditButtons() { Clear(); }

Integer TkvEditButtons::VisibleCount() const {
  Integer n = 0;
  for (int i = 0; i < Count(); ++i) n += GetItem(i)->Visible() ? 1 : 0;
  return n;
}

void TkvEditButtons::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (Assigned(fOnChange)) fOnChange(this);
}

TkvEditStyleController* GetDefaultEditStyleController() { return gDefaultEditStyleController; }

void kvEditInitialization() {
  if (!gDefaultEditStyleController) gDefaultEditStyleController = new TkvEditStyleController(nullptr);
}

void kvEditFinalization() {
  TkvEditStyleController* controller = gDefaultEditStyleController;
  gDefaultEditStyleController = nullptr;
  delete controller;
}
