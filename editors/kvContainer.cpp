// The container unit: styles, the style controller, the container's view
// info and the shared routines; the control, the popup window and the inner
// list box have files of their own.
#include "editors/kvContainer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editors/kvContainer_p.h"

#include "foundation/kvGeometry.h"
#include "foundation/kvStoredSets.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A chain of controllers longer than this is a ring (made by streaming or Assign).
constexpr int kMaxControllerChain = 64;

constexpr TkvContainerStyleValues kNormalStyleOnlyValues =
    kvStyleValueBit(csvEdges) | kvStyleValueBit(csvFont) | kvStyleValueBit(csvHotTrack) |
    kvStyleValueBit(csvShadow) | kvStyleValueBit(csvTransparentBorder);

constexpr const char* kValueCaptions[] = {"BorderColor", "BorderStyle", "Color",     "Edges",     "Font",
                                          "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};

constexpr const char* kBorderStyleNames[] = {"cbsNone", "cbsSingle",     "cbsThick",   "cbsFlat",
                                             "cbs3D",   "cbsUltraFlat", "cbsOffice11"};

bool IsSharedValue(TkvContainerStyleValue AValue) { return (kNormalStyleOnlyValues & kvStyleValueBit(AValue)) != 0; }

TkvScreenCanvas* gScreenCanvas = nullptr;
TkvGetScrollBarInfoProc gGetScrollBarInfo = nullptr;
bool gGetScrollBarInfoAvailable = false;

// Borders and font styles go into a form by their names.
constexpr const char* kBorderNames[] = {"bLeft", "bTop", "bRight", "bBottom"};
constexpr const char* kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

}  // namespace

void WriteFont(TWriter* W, const TFont* AFont) {
  const TFont plain;
  W->WriteListBegin();
  if (AFont->Name() != plain.Name()) W->WriteIdent("Name"), W->WriteString(AFont->Name());
  if (AFont->Height() != plain.Height()) W->WriteIdent("Height"), W->WriteInteger(AFont->Height());
  if (AFont->Color() != plain.Color()) W->WriteIdent("Color"), W->WriteInteger(AFont->Color());
  if (AFont->Style() != plain.Style()) W->WriteIdent("Style"), W->WriteSet(SetNames(AFont->Style(), kFontStyleNames));
  if (AFont->Charset() != plain.Charset()) W->WriteIdent("Charset"), W->WriteInteger(AFont->Charset());
  W->WriteListEnd();
}

void ReadFont(TReader* R, TFont* AFont) {
  R->ReadListBegin();
  while (!R->EndOfList()) {
    const String name = R->ReadIdent();
    if (name == "Name")
      AFont->SetName(R->ReadString());
    else if (name == "Height")
      AFont->SetHeight(R->ReadInteger());
    else if (name == "Color")
      AFont->SetColor(R->ReadInteger());
    else if (name == "Style")
      AFont->SetStyle(SetFromNames<TFontStyle>(R->ReadSet(), kFontStyleNames));
    else if (name == "Charset")
      AFont->SetCharset(static_cast<TFontCharset>(R->ReadInteger()));
    else
      R->SkipValue();
  }
  R->ReadListEnd();
}


TComponent* FindStreamedComponent(TFiler* Filer, TReader* R, const String& AName) {
  TComponent* found = Filer->Root() ? Filer->Root()->FindComponent(AName) : nullptr;
  if (!found && R->Owner()) found = R->Owner()->FindComponent(AName);
  return found;
}

TkvContainerBorderStyle BorderStyleOfKind(TkvLookAndFeelKind AKind) {
  switch (AKind) {
    case lfFlat: return TkvContainerBorderStyle::cbsFlat;
    case lfStandard: return TkvContainerBorderStyle::cbs3D;
    case lfOffice11: return TkvContainerBorderStyle::cbsOffice11;
    case lfUltraFlat: break;
  }
  return TkvContainerBorderStyle::cbsUltraFlat;
}

// ---------------------------------------------------------------------------
// TkvContainerStyle
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvContainerStyle)
IMPLEMENT_CLASS(TkvContainerStyles)
IMPLEMENT_CLASS(TkvStyleController)

TkvContainerStyle* TkvContainerStyleMeta::Create(TPersistent* AOwner, bool ADirectAccess,
                                                 TkvContainerStyle* AParentStyle,
                                                 TkvContainerStyleState AState) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner, ADirectAccess, AParentStyle, AState);
}

TkvContainerStyle::TkvContainerStyle(TPersistent* AOwner, bool ADirectAccess, TkvContainerStyle* AParentStyle,
                                     TkvContainerStyleState AState)
    : fDirectAccess(ADirectAccess), fOwner(AOwner), fParentStyle(AParentStyle), fState(AState) {
  fVisibleFont = std::make_unique<TFont>();
  if (!fParentStyle) {
    fLookAndFeel = std::make_unique<TkvLookAndFeel>(this);
    fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent(this, &TkvContainerStyle::LookAndFeelChanged));
    if (!fDirectAccess) {
      fOwnFont = std::make_unique<TFont>();
      fOwnFont->SetOnChange(TNotifyEvent(this, &TkvContainerStyle::FontChanged));
      fFont = fOwnFont.get();
    }
  }
  if (fDirectAccess)
    fAssignedValues = kvStyleValueBit(csvColor) | kvStyleValueBit(csvFont) | kvStyleValueBit(csvTextColor) |
                      kvStyleValueBit(csvTextStyle);
  // A plain container style has no default controller; the edit style attaches its own.
}

TkvContainerStyle::~TkvContainerStyle() {
  fDestroying = true;
  if (!fParentStyle && fStyleController) fStyleController->RemoveStyleListener(this);
  fStyleController = nullptr;
  if (fOwnFont) fOwnFont->SetOnChange(TNotifyEvent());
}

void TkvContainerStyle::LookAndFeelChanged(TkvLookAndFeel*, TkvLookAndFeelValues) { Changed(); }

void TkvContainerStyle::Announce() {
  fModified = false;
  if (!fDestroying && !fDirectAccess && Assigned(fOnChanged)) fOnChanged(this);
}

void TkvContainerStyle::Changed() {
  fModified = true;
  if (fUpdateCount == 0) Announce();
}

void TkvContainerStyle::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  if (fUpdateCount == 0 && fModified) Announce();
}

void TkvContainerStyle::RefreshAndChanged() {
  UpdateFont();
  Changed();
}

void TkvContainerStyle::FontChanged(TObject*) {
  if (fFontAssignLockCount == 0) fAssignedValues |= kvStyleValueBit(csvFont);
  Changed();
}

TkvStyleController* TkvContainerStyle::GetControllerInForce() const { return NormalStyle()->fStyleController; }

TkvStyleController* TkvContainerStyle::StyleController() const {
  TkvStyleController* controller = GetControllerInForce();
  return controller == GetDefaultStyleController() ? nullptr : controller;
}

const TkvContainerStyle* TkvContainerStyle::FindAssigned(TkvContainerStyleValue AValue) const {
  const TkvContainerStyle* style = this;
  for (int step = 0; style && step < kMaxControllerChain; ++step) {
    if (style->IsOwnAssigned(AValue)) return style;
    TkvStyleController* controller = style->GetControllerInForce();
    style = controller ? controller->GetStyleByState(style->fState) : nullptr;
  }
  return nullptr;
}

bool TkvContainerStyle::IsValueAssigned(TkvContainerStyleValue AValue) const {
  if (fDirectAccess) return true;
  if (fParentStyle && IsSharedValue(AValue)) return fParentStyle->IsValueAssigned(AValue);
  return FindAssigned(AValue) != nullptr;
}

bool TkvContainerStyle::StyleValueCaption(TkvContainerStyleValue AValue, String& ACaption) const {
  ACaption.clear();
  if (AValue < 0 || AValue >= 10) return false;
  ACaption = kValueCaptions[AValue];
  return true;
}

bool TkvContainerStyle::FindStyleValue(const String& AName, TkvContainerStyleValue& AValue) const {
  String caption;
  for (TkvContainerStyleValue v = 0; v < CountStyleValues(); ++v)
    if (StyleValueCaption(v, caption) && SameText(caption, AName)) {
      AValue = v;
      return true;
    }
  return false;
}

bool TkvContainerStyle::HasBorder() const { return fParentStyle ? fParentStyle->HasBorder() : true; }

TkvContainerStyleValues TkvContainerStyle::GetNormalStyleOnlyValues() const { return kNormalStyleOnlyValues; }

TkvContainer* TkvContainerStyle::GetContainer() const { return dynamic_cast<TkvContainer*>(fOwner); }

// --- values -----------------------------------------------------------------

TColor TkvContainerStyle::DefaultBorderColor() const {
  if (!fParentStyle) return clWindowFrame;
  return fState == cssDisabled ? clBtnShadow : fParentStyle->BorderColor();
}

TkvContainerBorderStyle TkvContainerStyle::DefaultBorderStyle() const {
  using enum TkvContainerBorderStyle;
  if (!fParentStyle) return BorderStyleOfKind(LookAndFeel()->Kind());
  const TkvContainerBorderStyle parent = fParentStyle->BorderStyle();
  // A focused or hot frame rises one step while hot tracking is on.
  const bool raised = (fState == cssFocused || fState == cssHot) && HotTrack();
  if (!raised) return parent;
  static constexpr TkvContainerBorderStyle kRaised[] = {cbsFlat, cbsThick, cbsThick, cbs3D,
                                                        cbs3D,   cbsUltraFlat, cbsOffice11};
  return kRaised[static_cast<size_t>(parent)];
}

TColor TkvContainerStyle::DefaultColor() const {
  TkvContainer* container = NormalStyle()->GetContainer();
  if (!fParentStyle) return !container || container->IsTransparentBackgroundSupported() ? clBtnFace : clWindow;
  if (fState == cssDisabled && container && !container->IsTransparentBackgroundSupported()) return clBtnFace;
  return fParentStyle->Color();
}

TColor TkvContainerStyle::DefaultTextColor() const {
  if (!fParentStyle) return Font() ? Font()->Color() : clWindowText;
  return fState == cssDisabled ? clBtnShadow : fParentStyle->TextColor();
}

TFontStyles TkvContainerStyle::DefaultTextStyle() const {
  if (!fParentStyle) return Font() ? Font()->Style() : TFontStyles{};
  return fParentStyle->TextStyle();
}

TColor TkvContainerStyle::BorderColor() const {
  if (fDirectAccess) return clDefault;
  const TkvContainerStyle* s = FindAssigned(csvBorderColor);
  return s ? s->fBorderColor : DefaultBorderColor();
}

TkvContainerBorderStyle TkvContainerStyle::BorderStyle() const {
  if (fDirectAccess) return IsOwnAssigned(csvBorderStyle) ? fBorderStyle : DefaultBorderStyle();
  const TkvContainerStyle* s = FindAssigned(csvBorderStyle);
  return s ? s->fBorderStyle : DefaultBorderStyle();
}

TColor TkvContainerStyle::GetColor() const {
  if (fDirectAccess) return fColor;
  if (!fParentStyle)
    if (TkvContainer* container = GetContainer(); container && container->ParentColor() && container->Parent())
      return container->Parent()->Color();
  const TkvContainerStyle* s = FindAssigned(csvColor);
  return s ? s->fColor : DefaultColor();
}

TColor TkvContainerStyle::GetColorInForce() const {
  if (fDirectAccess) return fColor;
  if (const TkvContainerStyle* s = FindAssigned(csvColor)) return s->fColor;
  if (!fParentStyle)
    if (TkvContainer* container = GetContainer();
        container && !container->IsInplace() && container->ParentColor() && container->Parent())
      return container->Parent()->Color();
  return DefaultColor();
}

TkvBorders TkvContainerStyle::Edges() const {
  if (fParentStyle) return fParentStyle->Edges();
  if (fDirectAccess) return TkvBorders{};
  const TkvContainerStyle* s = FindAssigned(csvEdges);
  return s ? s->fEdges : DefaultEdges();
}

TFont* TkvContainerStyle::Font() const { return fParentStyle ? fParentStyle->Font() : fFont; }

bool TkvContainerStyle::HotTrack() const {
  if (fParentStyle) return fParentStyle->HotTrack();
  if (fDirectAccess) return IsOwnAssigned(csvHotTrack) ? fHotTrack : DefaultHotTrack();
  const TkvContainerStyle* s = FindAssigned(csvHotTrack);
  return s ? s->fHotTrack : DefaultHotTrack();
}

bool TkvContainerStyle::Shadow() const {
  if (fParentStyle) return fParentStyle->Shadow();
  if (fDirectAccess) return false;
  const TkvContainerStyle* s = FindAssigned(csvShadow);
  return s ? s->fShadow : DefaultShadow();
}

TColor TkvContainerStyle::GetTextColor() const {
  if (fDirectAccess) return fTextColor;
  const TkvContainerStyle* s = FindAssigned(csvTextColor);
  return s ? s->fTextColor : DefaultTextColor();
}

TFontStyles TkvContainerStyle::GetTextStyle() const {
  if (fDirectAccess) return Font() ? Font()->Style() : TFontStyles{};
  const TkvContainerStyle* s = FindAssigned(csvTextStyle);
  return s ? s->fTextStyle : DefaultTextStyle();
}

bool TkvContainerStyle::TransparentBorder() const {
  if (fParentStyle) return fParentStyle->TransparentBorder();
  if (fDirectAccess) return true;
  const TkvContainerStyle* s = FindAssigned(csvTransparentBorder);
  return s ? s->fTransparentBorder : DefaultTransparentBorder();
}

TkvLookAndFeel* TkvContainerStyle::LookAndFeel() const { return NormalStyle()->fLookAndFeel.get(); }

void TkvContainerStyle::SetBorderColor(TColor Value) { AssignValue(csvBorderColor, fBorderColor, Value); }
void TkvContainerStyle::SetBorderStyle(TkvContainerBorderStyle Value) {
  AssignValue(csvBorderStyle, fBorderStyle, Value);
}
void TkvContainerStyle::SetColor(TColor Value) { AssignValue(csvColor, fColor, Value); }

void TkvContainerStyle::SetEdges(TkvBorders Value) {
  if (fParentStyle) return fParentStyle->SetEdges(Value);
  AssignValue(csvEdges, fEdges, Value);
}

void TkvContainerStyle::SetHotTrack(bool Value) {
  if (fParentStyle) return fParentStyle->SetHotTrack(Value);
  AssignValue(csvHotTrack, fHotTrack, Value);
}

void TkvContainerStyle::SetShadow(bool Value) {
  if (fParentStyle) return fParentStyle->SetShadow(Value);
  AssignValue(csvShadow, fShadow, Value);
}

void TkvContainerStyle::SetTransparentBorder(bool Value) {
  if (fParentStyle) return fParentStyle->SetTransparentBorder(Value);
  AssignValue(csvTransparentBorder, fTransparentBorder, Value);
}

// Text colour and style compare with what the style resolves, not with the raw value.
void TkvContainerStyle::SetTextColor(TColor Value) {
  if (IsOwnAssigned(csvTextColor) && GetTextColor() == Value) return;
  fTextColor = Value;
  fAssignedValues |= kvStyleValueBit(csvTextColor);
  Changed();
}

void TkvContainerStyle::SetTextStyle(TFontStyles Value) {
  if (IsOwnAssigned(csvTextStyle) && GetTextStyle() == Value) return;
  fTextStyle = Value;
  fAssignedValues |= kvStyleValueBit(csvTextStyle);
  Changed();
}

void TkvContainerStyle::SetFont(const TFont* Value) {
  if (fParentStyle) return fParentStyle->SetFont(Value);
  if (fDirectAccess) {
    fFont = const_cast<TFont*>(Value);
    return;
  }
  if (!Value) return;
  const bool wasAssigned = IsOwnAssigned(csvFont);
  BeginUpdate();
  fOwnFont->Assign(Value);
  if (!wasAssigned) {
    fAssignedValues |= kvStyleValueBit(csvFont);
    Changed();
  }
  EndUpdate();
}

void TkvContainerStyle::SetLookAndFeel(const TkvLookAndFeel* Value) {
  if (Value) LookAndFeel()->Assign(Value);
}

void TkvContainerStyle::SetAssignedValues(TkvContainerStyleValues Value) {
  if (fAssignedValues == Value) return;
  fAssignedValues = Value;
  if (!fParentStyle) UpdateFont();
  Changed();
}

TFont* TkvContainerStyle::GetVisibleFont() {
  if (TFont* font = Font()) fVisibleFont->Assign(font);
  fVisibleFont->SetColor(TextColor());
  fVisibleFont->SetStyle(TextStyle());
  return fVisibleFont.get();
}

void TkvContainerStyle::ResetFontToDefault(TFont* AFont) {
  const TFont plain;
  AFont->Assign(&plain);
}

void TkvContainerStyle::UpdateFont() {
  if (fParentStyle) return fParentStyle->UpdateFont();
  if (fDirectAccess || IsOwnAssigned(csvFont)) return;
  ++fFontAssignLockCount;
  const TkvContainerStyle* source = FindAssigned(csvFont);
  TkvContainer* container = GetContainer();
  if (source && source->Font())
    fOwnFont->Assign(source->Font());
  else if (!container || !container->ParentFont())
    ResetFontToDefault(fOwnFont.get());
  --fFontAssignLockCount;
}

// --- the controller ---------------------------------------------------------

void TkvContainerStyle::SetStyleController(TkvStyleController* Value) {
  if (fParentStyle) return fParentStyle->SetStyleController(Value);
  TkvStyleController* fallback = GetDefaultStyleController();
  // The default controller's own styles follow nobody by default.
  if (fallback && fallback == fOwner) return;
  if (!Value) Value = fallback;
  // Refused silently: a controller whose chain leads back here, or one that never ends.
  int steps = 0;
  for (TkvStyleController* c = Value; c; c = c->GetStyle()->StyleController())
    if (c->GetStyle() == this || ++steps > kMaxControllerChain) return;
  if (Value == fStyleController) return;
  if (fStyleController) fStyleController->RemoveStyleListener(this);
  fStyleController = Value;
  if (fStyleController) fStyleController->AddStyleListener(this);
  RefreshAndChanged();
}

void TkvContainerStyle::ControllerFreeNotification(TkvStyleController* AController) {
  if (fParentStyle || !AController || AController != fStyleController) return;
  // The controller takes its list apart itself.
  fStyleController = nullptr;
  LookAndFeel()->SetMaster(nullptr);
  TkvStyleController* fallback = GetDefaultStyleController();
  if (fallback && fallback != AController && fallback != fOwner && !fallback->IsDestroying()) {
    fStyleController = fallback;
    fallback->AddStyleListener(this);
  }
  RefreshAndChanged();
}

// --- copying and defaults -----------------------------------------------------

void TkvContainerStyle::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvContainerStyle*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  if (!fParentStyle) {
    SetStyleController(source->StyleController());
    LookAndFeel()->Assign(source->LookAndFeel());
  }
  fBorderColor = source->fBorderColor;
  fBorderStyle = source->fBorderStyle;
  fEdges = source->fEdges;
  fHotTrack = source->fHotTrack;
  fShadow = source->fShadow;
  fTransparentBorder = source->fTransparentBorder;
  fColor = source->fColor;
  if (fDirectAccess) {
    fFont = source->Font();
    fTextColor = source->TextColor();
  } else {
    if (fOwnFont && source->Font()) {
      ++fFontAssignLockCount;
      fOwnFont->Assign(source->Font());
      if (source->fDirectAccess) fOwnFont->SetColor(source->TextColor());
      --fFontAssignLockCount;
    }
    fTextColor = source->TextColor();
    fTextStyle = source->TextStyle();
  }
  fAssignedValues = source->fAssignedValues;
  Changed();
  EndUpdate();
}

void TkvContainerStyle::RestoreDefaults() {
  BeginUpdate();
  SetAssignedValues(0);
  if (!fParentStyle) {
    LookAndFeel()->Reset();
    TkvContainer* container = GetContainer();
    if (container) {
      container->SetParentColor(false);
      container->SetParentFont(true);
    } else if (!fDirectAccess) {
      ResetFontToDefault(fOwnFont.get());
    }
    if (container && container->IsTransparentBackgroundSupported()) {
      TkvStyleController* controller = GetControllerInForce();
      if (!controller || !controller->GetStyle()->IsOwnAssigned(csvColor)) container->SetParentColor(true);
    }
  }
  EndUpdate();
}

// --- streaming ----------------------------------------------------------------

bool TkvContainerStyle::IsValueStored(TkvContainerStyleValue AValue) const {
  if (fDirectAccess || !IsOwnAssigned(AValue)) return false;
  TkvContainer* container = NormalStyle()->GetContainer();
  if (!container) return true;
  if (fParentStyle && (GetNormalStyleOnlyValues() & kvStyleValueBit(AValue))) return false;
  return (container->GetUnusedStyleValues() & kvStyleValueBit(AValue)) == 0;
}

bool TkvContainerStyle::HasStoredValues() const {
  if (fAssignedValues != 0) return true;
  return !fParentStyle && !fDirectAccess && StyleController() && !StyleController()->Name().empty();
}

void TkvContainerStyle::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  auto intValue = [&](const char* AName, TkvContainerStyleValue AValue, auto ASet, auto AGet) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadInteger()); },
        [this, AGet](TWriter* w) { w->WriteInteger((this->*AGet)); }, IsValueStored(AValue));
  };
  auto boolValue = [&](const char* AName, TkvContainerStyleValue AValue, auto ASet, bool AField) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AField](TWriter* w) { w->WriteBoolean(AField); }, IsValueStored(AValue));
  };
  intValue("BorderColor", csvBorderColor, &TkvContainerStyle::SetBorderColor, &TkvContainerStyle::fBorderColor);
  Filer->DefineProperty(
      "BorderStyle",
      [this](TReader* r) {
        const String name = r->ReadIdent();
        for (size_t i = 0; i < std::size(kBorderStyleNames); ++i)
          if (SameText(name, kBorderStyleNames[i])) SetBorderStyle(static_cast<TkvContainerBorderStyle>(i));
      },
      [this](TWriter* w) { w->WriteIdent(kBorderStyleNames[static_cast<size_t>(fBorderStyle)]); },
      IsValueStored(csvBorderStyle));
  intValue("Color", csvColor, &TkvContainerStyle::SetColor, &TkvContainerStyle::fColor);
  Filer->DefineProperty(
      "Edges", [this](TReader* r) { SetEdges(SetFromNames<TkvBorder>(r->ReadSet(), kBorderNames)); },
      [this](TWriter* w) { w->WriteSet(SetNames(fEdges, kBorderNames)); }, IsValueStored(csvEdges));
  const bool fontStored = IsValueStored(csvFont);
  Filer->DefineProperty(
      "Font", [this](TReader* r) { ReadFont(r, fOwnFont ? fOwnFont.get() : fVisibleFont.get()); },
      [this](TWriter* w) { WriteFont(w, Font()); }, fontStored);
  // A font equal to the default writes nothing of its own; this keeps it assigned.
  Filer->DefineProperty(
      "IsFontAssigned",
      [this](TReader* r) {
        r->ReadBoolean();
        fAssignedValues |= kvStyleValueBit(csvFont);
      },
      [](TWriter* w) { w->WriteBoolean(true); }, fontStored);
  boolValue("HotTrack", csvHotTrack, &TkvContainerStyle::SetHotTrack, fHotTrack);
  if (!fParentStyle) {
    TkvLookAndFeel* laf = LookAndFeel();
    Filer->DefineProperty(
        "LookAndFeel",
        [laf](TReader* r) {
          r->ReadListBegin();
          while (!r->EndOfList()) {
            const String name = r->ReadIdent();
            if (name == "Kind")
              laf->SetKind(static_cast<TkvLookAndFeelKind>(r->ReadInteger()));
            else if (name == "NativeStyle")
              laf->SetNativeStyle(r->ReadBoolean());
            else if (name == "SkinName")
              laf->SetSkinName(r->ReadString());
            else
              r->SkipValue();
          }
          r->ReadListEnd();
        },
        [laf](TWriter* w) {
          w->WriteListBegin();
          const TkvLookAndFeelValues assigned = laf->AssignedValues();
          if (assigned.Contains(lfvKind)) w->WriteIdent("Kind"), w->WriteInteger(laf->Kind());
          if (assigned.Contains(lfvNativeStyle)) w->WriteIdent("NativeStyle"), w->WriteBoolean(laf->NativeStyle());
          if (assigned.Contains(lfvSkinName)) w->WriteIdent("SkinName"), w->WriteString(laf->SkinName());
          w->WriteListEnd();
        },
        !fDirectAccess);
  }
  boolValue("Shadow", csvShadow, &TkvContainerStyle::SetShadow, fShadow);
  if (!fParentStyle) {
    // By name; the controller is looked up among the components of the form being read.
    Filer->DefineProperty(
        "StyleController",
        [this, Filer](TReader* r) {
          TComponent* found = FindStreamedComponent(Filer, r, r->ReadIdent());
          if (auto* controller = dynamic_cast<TkvStyleController*>(found)) SetStyleController(controller);
        },
        [this](TWriter* w) { w->WriteIdent(StyleController()->Name()); },
        !fDirectAccess && StyleController() && !StyleController()->Name().empty());
  }
  intValue("TextColor", csvTextColor, &TkvContainerStyle::SetTextColor, &TkvContainerStyle::fTextColor);
  Filer->DefineProperty(
      "TextStyle", [this](TReader* r) { SetTextStyle(SetFromNames<TFontStyle>(r->ReadSet(), kFontStyleNames)); },
      [this](TWriter* w) { w->WriteSet(SetNames(fTextStyle, kFontStyleNames)); }, IsValueStored(csvTextStyle));
  boolValue("TransparentBorder", csvTransparentBorder, &TkvContainerStyle::SetTransparentBorder, fTransparentBorder);
}

// ---------------------------------------------------------------------------
// TkvContainerStyles
// ---------------------------------------------------------------------------

TkvContainerStyles* TkvContainerStylesMeta::Create(TPersistent* AOwner, TkvContainerStyleClass AStyleClass) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner, AStyleClass);
}

TkvContainerStyles::TkvContainerStyles(TPersistent* AOwner, TkvContainerStyleClass AStyleClass) {
  fStyles[cssNormal] = AStyleClass->Create(AOwner, false, nullptr, cssNormal);
  for (TkvContainerStyleState state : {cssFocused, cssDisabled, cssHot})
    fStyles[state] = AStyleClass->Create(AOwner, false, fStyles[cssNormal], state);
}

TkvContainerStyles::~TkvContainerStyles() {
  for (int i = 3; i >= 0; --i) delete fStyles[static_cast<size_t>(i)];
}

void TkvContainerStyles::SetOnChanged(const TNotifyEvent& AHandler) {
  for (TkvContainerStyle* style : fStyles) style->SetOnChanged(AHandler);
}

// ---------------------------------------------------------------------------
// TkvStyleController
// ---------------------------------------------------------------------------

TkvStyleController::TkvStyleController(TComponent* AOwner)
    : TkvStyleController(AOwner, TkvContainerStyle::StaticClass()) {}

TkvStyleController::TkvStyleController(TComponent* AOwner, TkvContainerStyleClass AStyleClass,
                                       TkvContainerStylesClass AStylesClass)
    : TComponent(AOwner), fStyleClass(AStyleClass) {
  fStyles.reset(AStylesClass->Create(this, fStyleClass));
  fStyles->SetOnChanged(TNotifyEvent(this, &TkvStyleController::StylesChanged));
}

TkvStyleController::~TkvStyleController() {
  fDestroying = true;
  for (size_t i = fListeners.size(); i-- > 0;) {
    if (i >= fListeners.size()) continue;
    TkvContainerStyle* style = fListeners[i];
    fListeners.erase(fListeners.begin() + static_cast<std::ptrdiff_t>(i));
    style->ControllerFreeNotification(this);
  }
  fStyles.reset();
}

void TkvStyleController::AddStyleListener(TkvContainerStyle* AStyle) {
  if (!AStyle || std::find(fListeners.begin(), fListeners.end(), AStyle) != fListeners.end()) return;
  fListeners.push_back(AStyle);
  AStyle->LookAndFeel()->SetMaster(GetStyle()->LookAndFeel());
}

void TkvStyleController::RemoveStyleListener(TkvContainerStyle* AStyle) {
  const auto it = std::find(fListeners.begin(), fListeners.end(), AStyle);
  if (it == fListeners.end()) return;
  fListeners.erase(it);
  AStyle->LookAndFeel()->SetMaster(nullptr);
}

void TkvStyleController::StylesChanged(TObject*) { StyleChanged(); }

void TkvStyleController::StyleChanged() {
  if (Assigned(fOnStyleChanged)) fOnStyleChanged(this);
  if (fDestroying) return;
  // A listener that leaves during its call does not make the next one be skipped.
  size_t i = 0;
  while (i < fListeners.size()) {
    const size_t count = fListeners.size();
    fListeners[i]->RefreshAndChanged();
    if (fListeners.size() == count) ++i;
  }
}

void TkvStyleController::Loaded() {
  TComponent::Loaded();
  StyleChanged();
}

void TkvStyleController::ChangeFontScale(Integer M, Integer D) {
  TkvStyleController* controller = this;
  for (int step = 0; controller && step < kMaxControllerChain; ++step) {
    TkvContainerStyle* style = controller->GetStyle();
    if (style->AssignedValues() & kvStyleValueBit(csvFont)) {
      if (controller->fFontScaled) return;
      controller->fFontScaled = true;
      style->Font()->SetSize(MulDiv(style->Font()->Size(), M, D));
      return;
    }
    // The controller in force: also the default one, which StyleController() reports as none.
    controller = style->GetControllerInForce();
  }
}

// ---------------------------------------------------------------------------
// TkvContainerViewInfo
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvContainerViewInfo)

void TkvContainerViewInfo::DrawBorder(TkvCanvas* ACanvas, const TRect& R) {
  using enum TkvContainerBorderStyle;
  switch (BorderStyle) {
    case cbsSingle:
    case cbsThick: ACanvas->FrameRect(R, BorderColor, BorderWidth, kvAllBorders); break;
    case cbsFlat:
    case cbs3D: {
      ACanvas->FrameRect(R, clBtnShadow, 1, Edges, clBtnHighlight);
      const TRect inner(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
      if (BorderStyle == cbsFlat)
        ACanvas->FrameRect(inner, clBtnFace, 1, Edges);
      else
        ACanvas->FrameRect(inner, cl3DDkShadow, 1, Edges, cl3DLight);
      break;
    }
    default: break;
  }
}

void TkvContainerViewInfo::DrawPlainFrame(TkvCanvas* ACanvas) {
  TRect r = BorderRect;
  r.Left -= BorderWidth;
  r.Top -= BorderWidth;
  if (Edges.Contains(bRight)) r.Right += BorderWidth;
  if (Edges.Contains(bBottom)) r.Bottom += BorderWidth;
  if (Shadow) DrawFrameShadow(ACanvas, r);
  // The sides without an edge fall outside the window and are clipped.
  if (!Edges.Contains(bRight)) r.Right += BorderWidth;
  if (!Edges.Contains(bBottom)) r.Bottom += BorderWidth;
  DrawBorder(ACanvas, r);
}

void TkvContainerViewInfo::DrawContent(TkvCanvas* ACanvas) {
  HTHEME theme = NativeStyle ? GetOpenTheme(ThemeKind) : nullptr;
  if (!theme) {
    DrawPlainFrame(ACanvas);
    ACanvas->FillColor(BorderRect, BackgroundColor);
    return;
  }
  if (BorderStyle == TkvContainerBorderStyle::cbsNone) {
    ACanvas->FillColor(Bounds, BackgroundColor);
    return;
  }
  TRect content = Bounds;
  ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), NativePart, NativeState, Bounds, content);
  ACanvas->FillColor(content, BackgroundColor);
  COLORREF border = ColorToRGB(BorderColor);
  if (HTHEME combo = GetOpenTheme(totComboBox)) ThemedGetColor(combo, 1, 1, TMT_BORDERCOLOR, border);
  FillRectAroundRect(ACanvas, Bounds, content, TColor(border));
}

void TkvContainerViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  if (ASource) ClientRect = ASource->ClientRect;
}

TkvRegion* TkvContainerViewInfo::GetChangedRegion(const TkvContainerViewInfo*) const { return new TkvRegion(); }

void TkvContainerViewInfo::MoveBy(Integer ADeltaX, Integer ADeltaY) {
  BorderRect = OffsetRectSaturated(BorderRect, ADeltaX, ADeltaY);
  Bounds = OffsetRectSaturated(Bounds, ADeltaX, ADeltaY);
  ClientRect = OffsetRectSaturated(ClientRect, ADeltaX, ADeltaY);
}

// ---------------------------------------------------------------------------
// Container utility routines
// ---------------------------------------------------------------------------

TRect GetControlRect(TControl* AControl) { return TRect(0, 0, AControl->Width(), AControl->Height()); }

Integer GetBorderWidthForStyle(TkvContainerBorderStyle AStyle) {
  static constexpr Integer kWidths[] = {0, 1, 2, 2, 2, 1, 1};
  return kWidths[static_cast<size_t>(AStyle)];
}

Integer GetBorderWidthForKind(TkvLookAndFeelKind AKind) {
  return AKind == lfUltraFlat || AKind == lfOffice11 ? 1 : 2;
}

TRect OffsetRectSaturated(const TRect& R, Integer DX, Integer DY) {
  auto add = [](Integer A, Integer B) {
    return Integer(std::clamp<std::int64_t>(std::int64_t(A) + B, std::numeric_limits<Integer>::min(),
                                            std::numeric_limits<Integer>::max()));
  };
  return TRect(add(R.Left, DX), add(R.Top, DY), add(R.Right, DX), add(R.Bottom, DY));
}

void GrowRectByEdges(TRect& R, Integer AWidth, TkvBorders AEdges) {
  if (AEdges.Contains(bLeft)) R.Left -= AWidth;
  if (AEdges.Contains(bTop)) R.Top -= AWidth;
  if (AEdges.Contains(bRight)) R.Right += AWidth;
  if (AEdges.Contains(bBottom)) R.Bottom += AWidth;
}

void DeflateRectByMissingEdges(TRect& R, Integer AWidth, TkvBorders AEdges) {
  if (!AEdges.Contains(bLeft)) R.Left += AWidth;
  if (!AEdges.Contains(bTop)) R.Top += AWidth;
  if (!AEdges.Contains(bRight)) R.Right -= AWidth;
  if (!AEdges.Contains(bBottom)) R.Bottom -= AWidth;
}

void DrawFrameShadow(TkvCanvas* ACanvas, const TRect& R) {
  constexpr Integer kShadow = 3;
  const TRect strips[] = {TRect(R.Left + kShadow, R.Bottom, R.Right, R.Bottom + kShadow),
                          TRect(R.Right, R.Top + kShadow, R.Right + kShadow, R.Bottom + kShadow)};
  for (const TRect& strip : strips) {
    ACanvas->FillColor(strip, clBtnShadow);
    ACanvas->ExcludeClipRect(strip);
  }
}

namespace {

// The four bands of R around AInner: left, top, right, bottom (empty bands included).
std::array<TRect, 4> BandsAround(const TRect& R, const TRect& AInner) {
  return {TRect(R.Left, AInner.Top, AInner.Left, AInner.Bottom), TRect(R.Left, R.Top, R.Right, AInner.Top),
          TRect(AInner.Right, AInner.Top, R.Right, AInner.Bottom), TRect(R.Left, AInner.Bottom, R.Right, R.Bottom)};
}

}  // namespace

void FillRectAroundRect(TkvCanvas* ACanvas, const TRect& R, const TRect& AInner, TColor AColor) {
  if (R.IsEmpty() || R == AInner) return;
  if (AInner.IsEmpty()) {
    ACanvas->FillColor(R, AColor);
    return;
  }
  for (const TRect& band : BandsAround(R, AInner))
    if (!band.IsEmpty()) ACanvas->FillColor(band, AColor);
}

void InvalidateRectAroundRect(HWND AWnd, const TRect& R, const TRect& AInner, bool AErase) {
  if (AInner.IsEmpty()) {
    ::InvalidateRect(AWnd, &R, AErase);
    return;
  }
  for (const TRect& band : BandsAround(R, AInner))
    if (!band.IsEmpty()) ::InvalidateRect(AWnd, &band, AErase);
}

void InvalidateRadioButtonRect(TWinControl* AControl, const TRect& R, bool AErase) {
  if (AControl && AControl->HandleAllocated()) ::InvalidateRect(AControl->Handle(), &R, AErase);
}

HRGN CreateContainerRegion(const TRect& R, bool ANoRegion, const TRect& AExcludeRect, bool AShadow) {
  if (ANoRegion) return nullptr;
  HRGN region = CreateRectRgnIndirect(R);
  if (AShadow) {
    HRGN shadow = CreateRectRgn(R.Left + 3, R.Top + 3, R.Right + 3, R.Bottom + 3);
    CombineRgn(region, region, shadow, RGN_OR);
    DeleteObject(shadow);
  }
  if (!AExcludeRect.IsEmpty()) {
    HRGN exclude = CreateRectRgnIndirect(AExcludeRect);
    CombineRgn(region, region, exclude, RGN_DIFF);
    DeleteObject(exclude);
  }
  return region;
}

void UpdateWindowRegion(HWND AWnd, const TRect& R, bool ANoRegion, const TRect& AExcludeRect, bool AShadow) {
  HRGN region = CreateContainerRegion(R, ANoRegion, AExcludeRect, AShadow);
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const int currentType = GetWindowRgn(AWnd, current);
  const bool currentExists = currentType != NULLREGION && currentType != ERROR_REGION;
  const bool equal = region ? currentExists && EqualRgn(region, current) : !currentExists;
  if ((region || currentExists) && !equal)
    SetWindowRgn(AWnd, region, true);
  else if (region)
    DeleteObject(region);
  DeleteObject(current);
}

void SetControlWindowRegion(TWinControl* AControl, const TkvWindowRegion& ARegion) {
  if (!AControl || !AControl->HandleAllocated()) return;
  SetWindowRgn(AControl->Handle(), ARegion.Empty ? nullptr : CreateRectRgnIndirect(ARegion.Rect), true);
}

TkvContainer* FindContainerOf(TControl* AControl) {
  if (auto* container = dynamic_cast<TkvContainer*>(AControl)) return container;
  if (auto* inner = dynamic_cast<IkvContainerInnerControl*>(AControl)) return inner->GetContainer();
  return nullptr;
}

bool HasOpenPopup(TControl* AControl) {
  TkvContainer* container = FindContainerOf(AControl);
  return container && container->HasPopupWindow();
}

bool StringsEqual(const String& S1, const String& S2, bool ACaseSensitive) {
  return ACaseSensitive ? AnsiCompareStr(S1, S2) == 0 : AnsiUpperCase(S1) == AnsiUpperCase(S2);
}

void GetMouseCursorPos(TPoint& P) { GetCursorPos(P); }

TShiftState GetShiftStateNow() { return KeyboardStateToShiftState(); }

TkvMouseButtonCode MouseButtonToContainerButton(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return mbcLeft;
    case mbRight: return mbcRight;
    case mbMiddle: return mbcMiddle;
  }
  return mbcNone;
}

bool RemovePendingMessages(HWND AWnd, UINT AMsgMin, UINT AMsgMax, bool AAll) {
  bool removed = false;
  TMsg msg;
  while (PeekMessage(msg, AWnd, AMsgMin, AMsgMax, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    removed = true;
    // A paint is made up while the window is invalid, not taken from the queue: it never runs out.
    if (!AAll || msg.message == WM_PAINT) break;
  }
  return removed;
}

TkvScreenCanvas* GetScreenCanvas() {
  if (!gScreenCanvas) gScreenCanvas = new TkvScreenCanvas();
  return gScreenCanvas;
}

void BindGetScrollBarInfo() {
  gGetScrollBarInfo = &::GetScrollBarInfo;
  gGetScrollBarInfoAvailable = false;
}

void BindGetScrollBarInfoEntry(TkvGetScrollBarInfoProc AEntry) {
  gGetScrollBarInfo = AEntry;
  gGetScrollBarInfoAvailable = AEntry != nullptr;
}

bool IsGetScrollBarInfoAvailable() { return gGetScrollBarInfoAvailable; }

bool CallGetScrollBarInfo(HWND AWnd, LongInt AObjectId, TScrollBarInfo& AInfo) {
  AInfo.cbSize = 60;
  return gGetScrollBarInfo && gGetScrollBarInfo(AWnd, AObjectId, AInfo);
}

bool IsNativeThemeAvailable(bool ANativeStyle, TqzThemeClass AThemeKind) {
  return ANativeStyle && IsThemeClassAvailable(AThemeKind);
}

void AssignFont(TFont* ADest, const TFont* ASource) { ADest->Assign(ASource); }

void RecreateControlWnd(TWinControl* AControl) {
  if (AControl) AControl->RecreateWnd();
}

void kvContainerInitialization() {
  BindGetScrollBarInfo();
  GetScreenCanvas();
  kvContainerPopupInitialization();
}

void kvContainerFinalization() {
  kvContainerPopupFinalization();
  delete gScreenCanvas;
  gScreenCanvas = nullptr;
  gGetScrollBarInfo = nullptr;
  gGetScrollBarInfoAvailable = false;
}
