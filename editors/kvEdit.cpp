// The edit unit: edit styles, the edit style controller and the default controller.
#include "editors/kvEdit.h"

#include <functional>
#include <iterator>

#include "data/kvFilterConsts.h"
#include "editors/kvEditConsts.h"
#include "foundation/kvControls.h"
#include "foundation/kvGeometry.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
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

void TkvEditStyleController::DefineProperties(TFiler* Filer) {
  TkvStyleController::DefineProperties(Filer);
  for (auto [name, style] : {std::pair<const char*, TkvEditStyle*>{"Style", Style()}, {"StyleDisabled", StyleDisabled()},
                             {"StyleFocused", StyleFocused()}, {"StyleHot", StyleHot()}})
    DefineNestedProperty(Filer, name, style, style->HasStoredValues());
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

// ---------------------------------------------------------------------------
// Button view info
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvEditButtonViewInfo)

void TkvEditButtonViewInfo::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvEditButtonViewInfo*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  NativeState = source->NativeState;
  BackgroundColor = source->BackgroundColor;
  Bounds = source->Bounds;
  Style = source->Style;
  State = source->State;
}

bool TkvEditButtonViewInfo::PaintsAs(const TkvEditButtonViewInfo* AOther) const {
  return AOther && Style == AOther->Style && State == AOther->State && BackgroundColor == AOther->BackgroundColor &&
         NativeState == AOther->NativeState;
}

bool TkvEditButtonViewInfo::DiffersFrom(TkvControl* AControl, const TkvEditButtonViewInfo* AOther,
                                        const TPoint& AOffset) const {
  if (PaintsAs(AOther)) return false;
  if (AControl) AControl->InvalidateRect(kvRectOffset(Bounds, AOffset.X, AOffset.Y), false);
  return true;
}

TkvRegion* TkvEditButtonViewInfo::GetChangedRegion(const TkvEditButtonViewInfo* AOther) const {
  return PaintsAs(AOther) ? new TkvRegion() : new TkvRegion(Bounds);
}

// ---------------------------------------------------------------------------
// Default values provider, alignment, assigned values
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvCustomEditDefaultValuesProvider)
IMPLEMENT_CLASS(TkvEditAlignment)
IMPLEMENT_CLASS(TkvCustomEditPropertiesValues)
IMPLEMENT_CLASS(TkvCustomEditProperties)

namespace {

// Every properties object alive. The list outlives the unit's shut-down while
// properties remain (those of forms freed afterwards still leave it).
std::vector<TkvCustomEditProperties*>* gAllProperties = nullptr;
bool gEditUnitFinalized = false;
std::vector<IkvEditPropertiesUser*> gPropertiesUsers;

std::vector<TkvCustomEditProperties*>& AllPropertiesList() {
  if (!gAllProperties) gAllProperties = new std::vector<TkvCustomEditProperties*>();
  return *gAllProperties;
}

void ReleaseAllPropertiesListWhenDone() {
  if (gEditUnitFinalized && gAllProperties && gAllProperties->empty()) {
    delete gAllProperties;
    gAllProperties = nullptr;
  }
}

constexpr const char* kHorzNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char* kVertNames[] = {"taTopJustify", "taBottomJustify", "taVCenter"};

}  // namespace

void RegisterEditPropertiesUser(IkvEditPropertiesUser* AUser) {
  if (AUser && std::find(gPropertiesUsers.begin(), gPropertiesUsers.end(), AUser) == gPropertiesUsers.end())
    gPropertiesUsers.push_back(AUser);
}

void UnregisterEditPropertiesUser(IkvEditPropertiesUser* AUser) {
  gPropertiesUsers.erase(std::remove(gPropertiesUsers.begin(), gPropertiesUsers.end(), AUser), gPropertiesUsers.end());
}

TkvCustomEditDefaultValuesProvider::~TkvCustomEditDefaultValuesProvider() { ClearUsers(); }

void TkvCustomEditDefaultValuesProvider::ClearUsers() {
  if (!gAllProperties) return;
  const std::vector<TkvCustomEditProperties*> all = *gAllProperties;
  for (TkvCustomEditProperties* properties : all) {
    IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    if (provider && provider->GetInstance() == this) properties->ClearDefaultValuesProvider();
  }
}

void TkvEditAlignment::DoChanged() {
  if (Assigned(fOnChanged)) fOnChanged(this);
}

void TkvEditAlignment::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvEditAlignment*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  fVert = source->fVert;
  fHorz = source->fHorz;
  fIsHorzAssigned = source->fIsHorzAssigned;
  DoChanged();
}

void TkvEditAlignment::Reset() {
  fIsHorzAssigned = false;
  DoChanged();
}

void TkvEditAlignment::SetHorz(TAlignment Value) {
  if (fIsHorzAssigned && fHorz == Value) return;
  fIsHorzAssigned = true;
  fHorz = Value;
  DoChanged();
}

void TkvEditAlignment::SetVert(TkvEditVertAlignment Value) {
  if (fVert == Value) return;
  fVert = Value;
  DoChanged();
}

void TkvEditAlignment::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  DefineEnum<TAlignment>(Filer, "Horz", kHorzNames, fHorz, fIsHorzAssigned, [this](auto v) { SetHorz(v); });
  DefineEnum<TkvEditVertAlignment>(Filer, "Vert", kVertNames, fVert, fVert != taTopJustify,
                                   [this](auto v) { SetVert(v); });
}

TkvCustomEditPropertiesValues* TkvCustomEditPropertiesValuesMeta::Create(TkvCustomEditProperties* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner);
}

bool TkvCustomEditPropertiesValues::IsPropertyPublished(const String& AName) const {
  return fOwner && fOwner->PublishesProperty(AName);
}

TPersistent* TkvCustomEditPropertiesValues::GetOwner() const { return fOwner; }

void TkvCustomEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomEditPropertiesValues*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  SetReadOnly(source->fReadOnly);
}

void TkvCustomEditPropertiesValues::BeginUpdate() {
  if (fOwner) fOwner->BeginUpdate();
}

void TkvCustomEditPropertiesValues::EndUpdate() {
  if (fOwner) fOwner->EndUpdate(true);
}

void TkvCustomEditPropertiesValues::Changed() {
  if (fOwner) fOwner->Changed();
}

void TkvCustomEditPropertiesValues::SetReadOnly(bool Value) {
  if (fReadOnly == Value) return;
  fReadOnly = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TkvCustomEditProperties
// ---------------------------------------------------------------------------

TkvCustomEditProperties::TkvCustomEditProperties(TPersistent* AOwner)
    : TkvCustomEditProperties(AOwner, TkvCustomEditPropertiesValues::StaticClass()) {}

TkvCustomEditProperties::TkvCustomEditProperties(TPersistent* AOwner,
                                                 TkvCustomEditPropertiesValuesClass AValuesClass)
    : TkvInterfacedPersistent(AOwner) {
  AllPropertiesList().push_back(this);
  fFreeNotificator = std::make_unique<TkvFreeNotificator>(nullptr);
  fFreeNotificator->SetOnSenderFreed(
      TkvSenderFreedEvent::Function([this](TComponent* c) { FreeNotificatorNotified(c); }, this));
  fAlignment = std::make_unique<TkvEditAlignment>(this);
  fAlignment->SetOnChanged(TNotifyEvent(this, &TkvCustomEditProperties::AlignmentChanged));
  fAssignedValues.reset(AValuesClass->Create(this));
  fButtons = std::make_unique<TkvEditButtons>(this);
  fButtons->SetOnChange(TNotifyEvent(this, &TkvCustomEditProperties::ButtonsChanged));
  fAssignedAlignment = std::make_unique<TkvEditAlignment>(this);
}

TkvCustomEditProperties::~TkvCustomEditProperties() {
  const std::vector<IkvEditPropertiesUser*> users = gPropertiesUsers;
  for (IkvEditPropertiesUser* user : users) user->DisconnectProperties(this);
  fDefaultValuesProvider = nullptr;
  fButtons->SetOnChange(TNotifyEvent());
  fAlignment->SetOnChanged(TNotifyEvent());
  fButtons.reset();
  fAssignedAlignment.reset();
  fAssignedValues.reset();
  fAlignment.reset();
  fFreeNotificator.reset();
  if (gAllProperties) {
    auto& all = *gAllProperties;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
  ReleaseAllPropertiesListWhenDone();
}

const std::vector<TkvCustomEditProperties*>& TkvCustomEditProperties::AllProperties() { return AllPropertiesList(); }

void TkvCustomEditProperties::FreeNotificatorNotified(TComponent* AComponent) { FreeNotification(AComponent); }

void TkvCustomEditProperties::BeginUpdate() {
  if (fUpdateCount == 0) fChangedOccurred = false;
  ++fUpdateCount;
}

void TkvCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  if (fUpdateCount < 1) return;
  if (--fUpdateCount == 0 && AInvokeChanged && fChangedOccurred) Changed();
}

void TkvCustomEditProperties::Changed() {
  const auto* owner = dynamic_cast<const TComponent*>(GetOwner());
  if (fChangedLocked || fUpdateCount > 0 || (owner && owner->ComponentState().Contains(csDestroying))) {
    fChangedOccurred = true;
    return;
  }
  if (Assigned(fOnPropertiesChanged)) fOnPropertiesChanged(this);
}

void TkvCustomEditProperties::AlignmentChanged(TObject*) {
  fAssignedAlignment->Assign(fAlignment.get());
  Changed();
}

void TkvCustomEditProperties::SetAlignment(const TkvEditAlignment* Value) {
  if (Value) fAssignedAlignment->Assign(Value);
  Changed();
}

void TkvCustomEditProperties::ButtonsChanged(TObject*) { Changed(); }

TAlignment TkvCustomEditProperties::GetDefaultHorzAlignment() {
  return fDefaultValuesProvider ? fDefaultValuesProvider->DefaultAlignment() : fAlignment->Horz();
}

String TkvCustomEditProperties::GetValidationErrorText(Integer) { return LoadLocalizedResString(kvSEditInvalidInput); }

bool TkvCustomEditProperties::HasProviderDisplayFormat(bool AIgnore) {
  const Cardinal options = GetDisplayFormatOptions();
  if (AIgnore || !(options & 1) || !fDefaultValuesProvider) return false;
  return fDefaultValuesProvider->HasOwnDisplayFormat((options & 2) == 0);
}

bool TkvCustomEditProperties::CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) {
  Variant display1, display2;
  EditValueToDisplayValue(AValue1, display1, false);
  EditValueToDisplayValue(AValue2, display2, false);
  return VariantsEqual(display1, display2);
}

TkvEditSupportedOperations TkvCustomEditProperties::GetSupportedOperations() {
  return fButtons->Count() > 0 ? esoButtons : TkvEditSupportedOperations(0);
}

TkvCustomEditProperties* TkvCustomEditPropertiesMeta::Create(TPersistent* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner);
}

TkvCustomEditProperties* TkvCustomEditProperties::CreatePreviewProperties() { return ClassType()->Create(nullptr); }

TkvCustomEditViewDataClass TkvCustomEditProperties::GetViewDataClass() const {
  return TkvCustomEditViewData::StaticClass();
}

TClass TkvCustomEditProperties::GetViewInfoClass() const { return TkvCustomEditViewInfo::StaticClass(); }

TkvContainerStyleClass TkvCustomEditProperties::GetStyleClass() const { return TkvEditStyle::StaticClass(); }

TkvCustomEditViewData* TkvCustomEditProperties::CreateViewData(TkvCustomEditStyle* AStyle, bool AIsInplace,
                                                               bool AHideValue) {
  TkvCustomEditViewData* result = GetViewDataClass()->Create(this, AStyle, AIsInplace);
  result->HideValue = AHideValue;
  return result;
}

TkvCustomEditViewInfo* TkvCustomEditProperties::CreateViewInfo() const {
  return static_cast<TkvCustomEditViewInfo*>(GetViewInfoClass()->NewInstance());
}

void TkvCustomEditProperties::MeasureEditSize(TkvCanvas* ACanvas, TkvCustomEditStyle* AStyle, bool AIsInplace,
                                              const Variant& AValue, const TkvEditSizeRequest& ARequest,
                                              TSize& ASize) {
  std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData(AStyle, AIsInplace, false));
  viewData->GetEditSizeWithParts(ACanvas, AValue, ASize, nullptr, ARequest);
}

void TkvCustomEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  ADisplayValue = AEditValue;
}

void TkvCustomEditProperties::RestoreDefaults() {
  // The face of the alignment is made again from the assigned one when next read.
  fAssignedAlignment->Reset();
  Changed();
  BeginUpdate();
  fAssignedValues->RestoreDefaults();
  EndUpdate(true);
}

void TkvCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                   IkvEditValidationHost* AEditor) {
  if (!CanValidate()) return;
  if (AErrorText.empty()) AErrorText = GetValidationErrorText(0);
  DoValidate(ADisplayValue, AErrorText, AError, AEditor);
}

void TkvCustomEditProperties::DoValidate(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                         IkvEditValidationHost* AEditor) {
  if (!AEditor) return;
  TkvCustomEditProperties* own = AEditor->OwnProperties();
  TkvCustomEditProperties* item = AEditor->RepositoryItemProperties();
  if (!(own && Assigned(own->OnValidate())) && !(item && Assigned(item->OnValidate()))) return;
  const Variant before = ADisplayValue;
  TObject* sender = AEditor->ValidationSender();
  // A copy of each handler: a handler may change the properties it belongs to.
  if (own && Assigned(own->OnValidate())) {
    const TkvEditValidateEvent handler = own->OnValidate();
    handler(sender, ADisplayValue, AErrorText, AError);
  }
  if (item && item != own && Assigned(item->OnValidate())) {
    const TkvEditValidateEvent handler = item->OnValidate();
    handler(sender, ADisplayValue, AErrorText, AError);
  }
  if (AError && AnsiCompareStr(VarToStr(before), VarToStr(ADisplayValue)) == 0)
    ADisplayValue = Variant(AEditor->GetInnerEditText());
}

TkvEditAlignment* TkvCustomEditProperties::Alignment() {
  fAlignment->SetOnChanged(TNotifyEvent());
  fAlignment->Assign(fAssignedAlignment.get());
  // While the owner is written, only what was assigned goes into the stream.
  const TComponent* owner = nullptr;
  int steps = 0;
  for (const TPersistent* p = ComponentOwnerOf(this); p && !owner && ++steps < 64; p = ComponentOwnerOf(p))
    owner = dynamic_cast<const TComponent*>(p);
  const bool writing = owner && owner->ComponentState().Contains(csWriting) && fAssignedAlignment->IsStored();
  if (!writing && !fAssignedAlignment->IsHorzAssigned()) {
    fAlignment->SetHorz(GetDefaultHorzAlignment());
    fAlignment->Reset();
  }
  fAlignment->SetOnChanged(TNotifyEvent(this, &TkvCustomEditProperties::AlignmentChanged));
  return fAlignment.get();
}

bool TkvCustomEditProperties::ReadOnly() const {
  if (fAssignedValues->ReadOnly()) return fReadOnly;
  return fDefaultValuesProvider ? fDefaultValuesProvider->DefaultReadOnly() : false;
}

void TkvCustomEditProperties::SetReadOnly(bool Value) {
  if (fAssignedValues->ReadOnly() && fReadOnly == Value) return;
  BeginUpdate();
  fReadOnly = Value;
  fAssignedValues->SetReadOnly(true);
  Changed();
  EndUpdate(true);
}

void TkvCustomEditProperties::SetAutoSelect(bool Value) {
  if (fAutoSelect == Value) return;
  fAutoSelect = Value;
  Changed();
}

void TkvCustomEditProperties::SetBeepOnError(bool Value) {
  if (fBeepOnError == Value) return;
  fBeepOnError = Value;
  Changed();
}

void TkvCustomEditProperties::SetButtonsViewStyle(Byte Value) {
  if (fButtonsViewStyle == Value) return;
  fButtonsViewStyle = Value;
  Changed();
}

void TkvCustomEditProperties::SetClearKey(TShortCut Value) {
  if (fClearKey == Value) return;
  fClearKey = Value;
  Changed();
}

void TkvCustomEditProperties::SetClickKey(TShortCut Value) {
  if (fClickKey == Value) return;
  fClickKey = Value;
  Changed();
}

void TkvCustomEditProperties::SetImmediatePost(bool Value) {
  if (fImmediatePost == Value) return;
  fImmediatePost = Value;
  Changed();
}

void TkvCustomEditProperties::SetTransparent(bool Value) {
  if (fTransparent == Value) return;
  fTransparent = Value;
  Changed();
}

bool TkvCustomEditProperties::UseLeftAlignmentOnEditing() const {
  return fUseLeftAlignmentOnEditing ? *fUseLeftAlignmentOnEditing : DefaultUseLeftAlignmentOnEditing();
}

void TkvCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (UseLeftAlignmentOnEditing() == Value && fUseLeftAlignmentOnEditing) return;
  const bool changed = UseLeftAlignmentOnEditing() != Value;
  fUseLeftAlignmentOnEditing = Value;
  if (changed) Changed();
}

void TkvCustomEditProperties::SetUseMouseWheel(bool Value) {
  if (fUseMouseWheel == Value) return;
  fUseMouseWheel = Value;
  Changed();
}

void TkvCustomEditProperties::SetValidateOnEnter(bool Value) {
  if (fValidateOnEnter == Value) return;
  fValidateOnEnter = Value;
  Changed();
}

void TkvCustomEditProperties::SetDefaultValuesProvider(IkvEditDefaultValuesProvider* Value) {
  fDefaultValuesProvider = Value;
  if (dynamic_cast<TkvContainer*>(GetOwner())) Changed();
}

bool TkvCustomEditProperties::IsValueFormattedByProvider() {
  const Cardinal options = GetDisplayFormatOptions();
  return (options & 1) && !UsesDisplayFormat(true) && UsesDisplayFormat(false) && fDefaultValuesProvider &&
         fDefaultValuesProvider->HasOwnDisplayFormat((options & 2) == 0);
}

bool TkvCustomEditProperties::IsEditingPermittedByData() {
  if (fAssignedValues->ReadOnly() && !fReadOnly) return true;
  if (ReadOnly()) return false;
  return !fDefaultValuesProvider ||
         (fDefaultValuesProvider->IsEditModeAllowed() && fDefaultValuesProvider->IsEditable());
}

void TkvCustomEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomEditProperties*>(Source);
  if (!source) {
    TkvInterfacedPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    SetAutoSelect(source->fAutoSelect);
    fButtons->Assign(source->fButtons.get());
    SetButtonsViewStyle(source->fButtonsViewStyle);
    SetBeepOnError(source->fBeepOnError);
    SetClearKey(source->fClearKey);
    SetClickKey(source->fClickKey);
    SetUseLeftAlignmentOnEditing(source->UseLeftAlignmentOnEditing());
    fDefaultValuesProvider = source->fDefaultValuesProvider;
    SetAlignment(source->fAssignedAlignment.get());
    fAssignedValues->SetReadOnly(false);
    if (source->fAssignedValues->ReadOnly()) SetReadOnly(source->ReadOnly());
    SetImmediatePost(source->fImmediatePost);
    SetTransparent(source->fTransparent);
    SetUseMouseWheel(source->fUseMouseWheel);
    SetValidateOnEnter(source->fValidateOnEnter);
    fOnButtonClick = source->fOnButtonClick;
    fOnChange = source->fOnChange;
    fOnEditValueChanged = source->fOnEditValueChanged;
    fOnValidate = source->fOnValidate;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomEditProperties::DefineProperties(TFiler* Filer) {
  TkvInterfacedPersistent::DefineProperties(Filer);
  auto boolean = [&](const char* AName, bool AValue, bool AStored, void (TkvCustomEditProperties::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AStored);
  };
  auto shortCut = [&](const char* AName, TShortCut AValue, bool AStored,
                      void (TkvCustomEditProperties::*ASet)(TShortCut)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(TShortCut(r->ReadInteger())); },
        [AValue](TWriter* w) { w->WriteInteger(AValue); }, AStored);
  };
  Filer->DefineProperty(
      "Alignment",
      [this](TReader* r) {
        TkvEditAlignment read(nullptr);
        r->ReadListBegin();
        r->ReadProperties(&read);
        r->ReadListEnd();
        SetAlignment(&read);
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        w->WriteProperties(fAssignedAlignment.get());
        w->WriteListEnd();
      },
      fAssignedAlignment->IsStored());
  boolean("AutoSelect", fAutoSelect, !fAutoSelect, &TkvCustomEditProperties::SetAutoSelect);
  boolean("BeepOnError", fBeepOnError, fBeepOnError, &TkvCustomEditProperties::SetBeepOnError);
  Filer->DefineProperty(
      "Buttons", [this](TReader* r) { r->ReadCollection(fButtons.get()); },
      [this](TWriter* w) { w->WriteCollection(fButtons.get()); }, fButtons->Count() > 0);
  shortCut("ClearKey", fClearKey, fClearKey != 0, &TkvCustomEditProperties::SetClearKey);
  shortCut("ClickKey", fClickKey, fClickKey != 16397, &TkvCustomEditProperties::SetClickKey);
  boolean("ImmediatePost", fImmediatePost, fImmediatePost, &TkvCustomEditProperties::SetImmediatePost);
  boolean("ReadOnly", fReadOnly, fAssignedValues->ReadOnly(), &TkvCustomEditProperties::SetReadOnly);
  boolean("UseLeftAlignmentOnEditing", UseLeftAlignmentOnEditing(),
          UseLeftAlignmentOnEditing() != DefaultUseLeftAlignmentOnEditing(),
          &TkvCustomEditProperties::SetUseLeftAlignmentOnEditing);
  boolean("ValidateOnEnter", fValidateOnEnter, fValidateOnEnter != DefaultValidateOnEnter(),
          &TkvCustomEditProperties::SetValidateOnEnter);
}

TkvEditStyleController* GetDefaultEditStyleController() { return gDefaultEditStyleController; }

void kvEditRepositoryFinalization();

namespace {
HCURSOR gMouseWheelCursor = nullptr;
}  // namespace

void kvEditInitialization() {
  gEditUnitFinalized = false;
  if (!gMouseWheelCursor) {
    gMouseWheelCursor = LoadCursorFromResourceName("KVEDIT_MOUSEWHEEL");
    if (Screen && gMouseWheelCursor) Screen->SetCursors(crkvEditMouseWheel, gMouseWheelCursor);
  }
  if (!gDefaultEditStyleController) gDefaultEditStyleController = new TkvEditStyleController(nullptr);
  AllPropertiesList();
  SetFilterCaptionHook(LocalizeDefaultText);
}

void kvEditFinalization() {
  kvEditRepositoryFinalization();
  if (gMouseWheelCursor) {
    if (Screen && Screen->Cursors(crkvEditMouseWheel) == gMouseWheelCursor) Screen->SetCursors(crkvEditMouseWheel, nullptr);
    DestroyCursor(gMouseWheelCursor);
    gMouseWheelCursor = nullptr;
  }
  TkvEditStyleController* controller = gDefaultEditStyleController;
  gDefaultEditStyleController = nullptr;
  delete controller;
  gEditUnitFinalized = true;
  ReleaseAllPropertiesListWhenDone();
}
