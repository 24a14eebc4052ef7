// The edit unit: edit styles, the edit style controller and the default controller.
#include "editors/kvEdit.h"

#include <functional>
#include <iterator>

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

TkvEditStyleController* GetDefaultEditStyleController() { return gDefaultEditStyleController; }

void kvEditInitialization() {
  if (!gDefaultEditStyleController) gDefaultEditStyleController = new TkvEditStyleController(nullptr);
}

void kvEditFinalization() {
  TkvEditStyleController* controller = gDefaultEditStyleController;
  gDefaultEditStyleController = nullptr;
  delete controller;
}
