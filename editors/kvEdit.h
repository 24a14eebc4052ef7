// The edit unit of the editors: the framework's failures (every editor error is
// an EkvEditError, a value the editor's properties refuse an
// EkvEditValidationError), the edit styles (a container style with the values
// of embedded buttons and popup windows on top) and the edit style controller,
// with the one default controller that every stand-alone editor and free style
// falls back to.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/kvDataUtils.h"
#include "editors/kvContainer.h"
#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Variants.h"
#include "platform/rtl/System.h"

DECLARE_EXCEPTION(EkvEditError, Exception)
DECLARE_EXCEPTION(EkvEditValidationError, EkvEditError)

// How embedded buttons are framed; btsDefault takes it from the border style or the look and feel.
enum class TkvEditButtonStyle : Byte { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
// When buttons are drawn without a face of their own, or hidden.
enum class TkvEditButtonTransparency : Byte { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
// The frame of an editor's popup window.
enum class TkvEditPopupBorderStyle : Byte { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
// The container's border styles under the editors' names, with the same ordinals.
enum class TkvEditBorderStyle : Byte { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };

constexpr TkvContainerStyleValue esvButtonStyle = 10, esvButtonTransparency = 11, esvPopupBorderStyle = 12,
                                 esvGradientButtons = 13;

class TkvEditStyleController;

class TkvCustomEditStyle : public TkvContainerStyle {
  DECLARE_CLASS(TkvCustomEditStyle, TkvContainerStyle)
 public:
  // A normal style that is not in direct access mode follows the default edit
  // style controller from the start (an in-place editor's never does).
  TkvCustomEditStyle(TPersistent* AOwner, bool ADirectAccess, TkvContainerStyle* AParentStyle,
                     TkvContainerStyleState AState);

  void Assign(const TPersistent* Source) override;
  // None in direct access mode and for an in-place editor's styles; the
  // default edit style controller otherwise. An owner that becomes an
  // in-place editor after its styles were made calls SetStyleController(nullptr)
  // on its normal style, which asks again.
  TkvStyleController* GetDefaultStyleController() const override;
  TkvContainerStyleValues GetNormalStyleOnlyValues() const override;
  Integer CountStyleValues() const override { return 14; }
  bool StyleValueCaption(TkvContainerStyleValue AValue, String& ACaption) const override;
  bool IsValueAssigned(TkvContainerStyleValue AValue) const override;

  // Each state style may have a button style of its own.
  TkvEditButtonStyle ButtonStyle() const;
  void SetButtonStyle(TkvEditButtonStyle Value);
  // The next three exist once per set: a state style passes writes to the normal style.
  TkvEditButtonTransparency ButtonTransparency() const;
  void SetButtonTransparency(TkvEditButtonTransparency Value);
  TkvEditPopupBorderStyle PopupBorderStyle() const;
  void SetPopupBorderStyle(TkvEditPopupBorderStyle Value);
  bool GradientButtons() const;
  void SetGradientButtons(bool Value);
  // Not a style value (no assigned bit); kept on the normal style.
  bool PopupCloseButton() const;
  void SetPopupCloseButton(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;
  virtual TkvEditButtonStyle DefaultButtonStyle() const;
  virtual TkvEditButtonTransparency DefaultButtonTransparency() const;
  virtual bool DefaultGradientButtons() const;
  virtual TkvEditPopupBorderStyle DefaultPopupBorderStyle() const;

 private:
  const TkvCustomEditStyle* FindEditAssigned(TkvContainerStyleValue AValue) const;

  TkvEditButtonStyle fButtonStyle = TkvEditButtonStyle::btsDefault;
  TkvEditButtonTransparency fButtonTransparency = TkvEditButtonTransparency::ebtNone;
  bool fGradientButtons = false;
  TkvEditPopupBorderStyle fPopupBorderStyle = TkvEditPopupBorderStyle::epbsDefault;
  bool fPopupCloseButton = true;
};

// The edit style as forms and hosts use it: the border style under its edit
// name and the controller as an edit style controller.
class TkvEditStyle : public TkvCustomEditStyle {
  DECLARE_CLASS(TkvEditStyle, TkvCustomEditStyle)
 public:
  using TkvCustomEditStyle::TkvCustomEditStyle;

  TkvEditBorderStyle BorderStyle() const {
    return static_cast<TkvEditBorderStyle>(TkvContainerStyle::BorderStyle());
  }
  void SetBorderStyle(TkvEditBorderStyle Value) {
    TkvContainerStyle::SetBorderStyle(static_cast<TkvContainerBorderStyle>(Value));
  }
  using TkvContainerStyle::SetBorderStyle;
  TkvEditStyleController* StyleController() const;
  void SetStyleController(TkvEditStyleController* Value);
};

// A style controller whose styles are edit styles.
class TkvEditStyleController : public TkvStyleController {
  DECLARE_CLASS(TkvEditStyleController, TkvStyleController)
 public:
  explicit TkvEditStyleController(TComponent* AOwner);
  TkvContainerStyleClass GetStyleClass() const override { return TkvEditStyle::StaticClass(); }

  TkvEditStyle* Style() const { return static_cast<TkvEditStyle*>(GetStyleByState(cssNormal)); }
  TkvEditStyle* StyleFocused() const { return static_cast<TkvEditStyle*>(GetStyleByState(cssFocused)); }
  TkvEditStyle* StyleDisabled() const { return static_cast<TkvEditStyle*>(GetStyleByState(cssDisabled)); }
  TkvEditStyle* StyleHot() const { return static_cast<TkvEditStyle*>(GetStyleByState(cssHot)); }
  void SetStyle(const TkvEditStyle* Value) { Style()->Assign(Value); }
  void SetStyleFocused(const TkvEditStyle* Value) { StyleFocused()->Assign(Value); }
  void SetStyleDisabled(const TkvEditStyle* Value) { StyleDisabled()->Assign(Value); }
  void SetStyleHot(const TkvEditStyle* Value) { StyleHot()->Assign(Value); }

 protected:
  // The four styles, each where it has assigned values.
  void DefineProperties(TFiler* Filer) override;
};

// ---------------------------------------------------------------------------
// Edit buttons
// ---------------------------------------------------------------------------

// What an embedded button shows; apart from the classic editors' kinds.
enum class TkvEditButtonKind : Byte { bkEllipsis, bkDown, bkGlyph, bkText };

// One embedded button of an editor's properties. Every change is told to the
// collection (and from there to the properties that own it).
class TkvEditButton : public TCollectionItem {
  DECLARE_CLASS(TkvEditButton, TCollectionItem)
 public:
  explicit TkvEditButton(TCollection* Collection);
  ~TkvEditButton() override;
  void Assign(const TPersistent* Source) override;

  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  // Caption without its accelerator prefixes ("&&" gives "&", a trailing "&" becomes "_").
  const String& VisibleCaption() const { return fVisibleCaption; }
  TAlignment ContentAlignment() const { return fContentAlignment; }
  void SetContentAlignment(TAlignment Value);
  // At most one button of a collection is the default one.
  bool Default() const { return fDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  // Made on first read; editing the picture is a change of the button.
  TBitmap* Glyph();
  bool HasGlyph() const { return fGlyph != nullptr; }
  // A bitmap is copied; nullptr frees the glyph.
  void SetGlyph(const TBitmap* Value);
  TkvEditButtonKind Kind() const { return fKind; }
  void SetKind(TkvEditButtonKind Value);
  bool LeftAlignment() const { return fLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Stretchable() const { return fStretchable; }
  void SetStretchable(bool Value);
  // clDefault: the editor's text colour.
  TColor TextColor() const { return fTextColor; }
  void SetTextColor(TColor Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  // 0: the automatic width; negative values are ignored.
  Integer Width() const { return fWidth; }
  void SetWidth(Integer Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  template <class T>
  void Store(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed(false);
  }
  void GlyphChanged(TObject* Sender);

  String fCaption;
  TAlignment fContentAlignment = taCenter;
  bool fDefault = false;
  bool fEnabled = true;
  std::unique_ptr<TBitmap> fGlyph;
  TkvEditButtonKind fKind = TkvEditButtonKind::bkDown;
  bool fLeftAlignment = false;
  bool fStretchable = true;
  TColor fTextColor = clBtnText;
  bool fVisible = true;
  String fVisibleCaption;
  Integer fWidth = 0;
};

// The buttons of an editor's properties; OnChange tells the properties.
class TkvEditButtons : public TCollection {
  DECLARE_CLASS(TkvEditButtons, TCollection)
 public:
  explicit TkvEditButtons(TPersistent* AOwner);
  ~TkvEditButtons() override;

  TkvEditButton* Add() { return static_cast<TkvEditButton*>(TCollection::Add()); }
  TkvEditButton* GetItem(int Index) const { return ItemAs<TkvEditButton>(Index); }
  Integer VisibleCount() const;
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }
  void Update(TCollectionItem* Item) override;

 private:
  TPersistent* fOwner;
  TNotifyEvent fOnChange;
};

// One embedded button's paint state, as an editor's layout leaves it.
class TkvEditButtonViewInfo : public TPersistent {
  DECLARE_CLASS(TkvEditButtonViewInfo, TPersistent)
 public:
  // The states.
  static constexpr int ebsDisabled = 0, ebsNormal = 1, ebsPressed = 2, ebsHot = 3;

  TkvEditButtonViewInfo() = default;
  // NativeState, BackgroundColor, Bounds, Style and State.
  void Assign(const TPersistent* Source) override;
  // Whether it paints otherwise than AOther (style, state, background, native
  // state); then its Bounds moved by AOffset is invalidated on AControl.
  virtual bool DiffersFrom(TkvControl* AControl, const TkvEditButtonViewInfo* AOther, const TPoint& AOffset) const;
  // Empty when it paints as AOther, else its Bounds; the caller frees it.
  virtual TkvRegion* GetChangedRegion(const TkvEditButtonViewInfo* AOther) const;

  TRect Bounds;
  TColor BackgroundColor = clBtnFace;
  String Caption;
  TAlignment ContentAlignment = taCenter;
  bool IsDefault = false;
  bool Gradient = false;
  bool IsInplace = false;
  TkvEditButtonKind Kind = TkvEditButtonKind::bkDown;
  bool LeftAlignment = false;
  bool IsLeftmost = false;
  bool IsNative = false;
  bool IsRightmost = false;
  int State = ebsNormal;
  TkvEditButtonStyle Style = TkvEditButtonStyle::btsDefault;
  TColor TextColor = clBtnText;
  bool Transparent = false;
  String VisibleCaption;
  bool ThemeBackgroundPartlyTransparent = false;
  bool UseComboTheme = false;
  int NativePart = 0;
  int NativeState = 0;
  TBitmap* Glyph = nullptr;  // the button's own, not owned here
  bool NeedsEraseBackground = false;
  Integer ButtonIndex = 0;  // into the properties' Buttons
  bool Stretchable = true;
  TRect VisibleBounds;  // the part inside the available area
  Integer Width = 0;

 private:
  bool PaintsAs(const TkvEditButtonViewInfo* AOther) const;
};

// ---------------------------------------------------------------------------
// Editor properties
// ---------------------------------------------------------------------------

class TkvCustomEditProperties;
class TkvCustomEditViewData;
class TkvCustomEditViewInfo;

// The operations an editor kind supports: bit n of a 16-bit set. The grid
// reads the named bits; the others pass through as they are.
using TkvEditSupportedOperations = Word;
constexpr TkvEditSupportedOperations esoSingleClickActivation = 1 << 0, esoAutoHeight = 1 << 1,
                                     esoFiltering = 1 << 3, esoButtons = 1 << 5, esoIncSearch = 1 << 6,
                                     esoSortingAndGrouping = 1 << 8, esoSortingByDisplayText = 1 << 9;

class TkvCustomEditViewDataMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomEditViewData* Create(TkvCustomEditProperties* AProperties, TkvCustomEditStyle* AStyle,
                                bool AIsInplace) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomEditProperties*, TkvCustomEditStyle*, bool> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvCustomEditProperties* p, TkvCustomEditStyle* s, bool i) -> TkvCustomEditViewData* {
        return new C(p, s, i);
      };
  }

 private:
  TkvCustomEditViewData* (*fCreate)(TkvCustomEditProperties*, TkvCustomEditStyle*, bool) = nullptr;
};
using TkvCustomEditViewDataClass = const TkvCustomEditViewDataMeta*;

class TkvCustomEditPropertiesMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomEditProperties* Create(TPersistent* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TPersistent*> && !std::is_abstract_v<C>)
      fCreate = [](TPersistent* o) -> TkvCustomEditProperties* { return new C(o); };
  }

 private:
  TkvCustomEditProperties* (*fCreate)(TPersistent*) = nullptr;
};
using TkvCustomEditPropertiesClass = const TkvCustomEditPropertiesMeta*;

// The line count, the width (-1: free) and a height the size query passes through.
struct TkvEditSizeRequest {
  Integer MaxLineCount = 0;
  Integer Width = -1;
  Integer Height = 0;
};

// Where an editor's defaults come from: the data it is bound to (a data
// binding makes one; the grid its own, which answers HasOwnDisplayFormat).
class IkvEditDefaultValuesProvider {
 public:
  virtual bool IsEditable() = 0;
  // Detaches the provider from every properties object that uses it.
  virtual void ClearUsers() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual Integer DefaultBlobKind() = 0;
  virtual bool IsEditModeAllowed() = 0;
  virtual String DefaultDisplayFormat() = 0;
  virtual String DefaultEditFormat() = 0;
  virtual String DefaultEditMask() = 0;
  virtual Integer DefaultNumericKind() = 0;
  virtual Integer DefaultMaxLength() = 0;
  virtual Extended DefaultMaxValue() = 0;
  virtual Extended DefaultMinValue() = 0;
  virtual Integer DefaultPrecision() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool RequiresValue() = 0;
  virtual TObject* GetInstance() = 0;
  virtual bool IsDataSourceBound() = 0;
  virtual bool IsBlobData() = 0;
  virtual bool DefaultIsCurrency() = 0;
  virtual bool IsDataAvailable() = 0;
  virtual bool HasOwnDisplayFormat(bool ACurrencyAllowed) = 0;
  virtual bool ProvidesOwnText() = 0;
  virtual bool AllowsAnyChar() = 0;
  virtual bool IsValidChar(char32_t AChar) = 0;

 protected:
  ~IkvEditDefaultValuesProvider() = default;
};

// The base answers; every method may be overridden.
class TkvCustomEditDefaultValuesProvider : public TkvInterfacedPersistent, public IkvEditDefaultValuesProvider {
  DECLARE_CLASS(TkvCustomEditDefaultValuesProvider, TkvInterfacedPersistent)
 public:
  explicit TkvCustomEditDefaultValuesProvider(TPersistent* AOwner = nullptr) : TkvInterfacedPersistent(AOwner) {}
  // Leaves no properties object pointing here.
  ~TkvCustomEditDefaultValuesProvider() override;

  bool IsEditable() override { return true; }
  void ClearUsers() override;
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  Integer DefaultBlobKind() override { return 3; }
  bool IsEditModeAllowed() override { return true; }
  String DefaultDisplayFormat() override { return String(); }
  String DefaultEditFormat() override { return String(); }
  String DefaultEditMask() override { return String(); }
  Integer DefaultNumericKind() override { return 0; }
  Integer DefaultMaxLength() override { return 0; }
  Extended DefaultMaxValue() override { return 0; }
  Extended DefaultMinValue() override { return 0; }
  Integer DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return false; }
  bool RequiresValue() override { return false; }
  TObject* GetInstance() override { return this; }
  bool IsDataSourceBound() override { return false; }
  bool IsBlobData() override { return false; }
  bool DefaultIsCurrency() override { return false; }
  bool IsDataAvailable() override { return true; }
  bool HasOwnDisplayFormat(bool ACurrencyAllowed) override {
    (void)ACurrencyAllowed;
    return false;
  }
  bool ProvidesOwnText() override { return false; }
  bool AllowsAnyChar() override { return false; }
  bool IsValidChar(char32_t AChar) override {
    (void)AChar;
    return true;
  }
};

enum TkvEditVertAlignment : Byte { taTopJustify, taBottomJustify, taVCenter };

// An editor's alignment; the horizontal part may be left unassigned (then the
// bound data's default alignment counts).
class TkvEditAlignment : public TPersistent {
  DECLARE_CLASS(TkvEditAlignment, TPersistent)
 public:
  explicit TkvEditAlignment(TPersistent* AOwner) : fOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;
  // The horizontal alignment unassigned again.
  void Reset();

  TAlignment Horz() const { return fHorz; }
  void SetHorz(TAlignment Value);
  bool IsHorzAssigned() const { return fIsHorzAssigned; }
  TkvEditVertAlignment Vert() const { return fVert; }
  void SetVert(TkvEditVertAlignment Value);
  bool IsStored() const { return fIsHorzAssigned || fVert != taTopJustify; }
  const TNotifyEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { fOnChanged = std::move(Value); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }
  void DefineProperties(TFiler* Filer) override;

 private:
  void DoChanged();

  TPersistent* fOwner;
  TAlignment fHorz = taLeftJustify;
  bool fIsHorzAssigned = false;
  TkvEditVertAlignment fVert = taTopJustify;
  TNotifyEvent fOnChanged;
};

class TkvCustomEditPropertiesValues;

class TkvCustomEditPropertiesValuesMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomEditPropertiesValues* Create(TkvCustomEditProperties* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomEditProperties*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomEditProperties* o) -> TkvCustomEditPropertiesValues* { return new C(o); };
  }

 private:
  TkvCustomEditPropertiesValues* (*fCreate)(TkvCustomEditProperties*) = nullptr;
};
using TkvCustomEditPropertiesValuesClass = const TkvCustomEditPropertiesValuesMeta*;

// Which settings were assigned explicitly (editor kinds add their own flags).
class TkvCustomEditPropertiesValues : public TPersistent {
  DECLARE_CLASS_META(TkvCustomEditPropertiesValues, TPersistent, TkvCustomEditPropertiesValuesMeta)
 public:
  explicit TkvCustomEditPropertiesValues(TkvCustomEditProperties* AOwner) : fOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;
  virtual void RestoreDefaults() { SetReadOnly(false); }
  void BeginUpdate();
  void EndUpdate();
  void Changed();

  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  // Whether the owner's class publishes a property of that name: only the
  // flags of published values are streamed.
  bool IsPropertyPublished(const String& AName) const;

 protected:
  TPersistent* GetOwner() const override;

 private:
  TkvCustomEditProperties* fOwner;
  bool fReadOnly = false;
};

// What the properties ask of the editor whose value they validate; the edit
// control answers it.
class IkvEditValidationHost {
 public:
  virtual TObject* ValidationSender() = 0;
  // The editor's own properties, and those it uses from a repository item (or nil).
  virtual TkvCustomEditProperties* OwnProperties() = 0;
  virtual TkvCustomEditProperties* RepositoryItemProperties() = 0;
  virtual String GetInnerEditText() = 0;

 protected:
  ~IkvEditValidationHost() = default;
};

// What forgets a properties object that goes (each in-place editor list).
class IkvEditPropertiesUser {
 public:
  virtual void DisconnectProperties(TkvCustomEditProperties* AProperties) = 0;

 protected:
  ~IkvEditPropertiesUser() = default;
};
void RegisterEditPropertiesUser(IkvEditPropertiesUser* AUser);
void UnregisterEditPropertiesUser(IkvEditPropertiesUser* AUser);

using TkvEditButtonClickEvent = TEvent<void(TObject* Sender, Integer AButtonIndex)>;
using TkvEditValidateEvent = TEvent<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;
using TkvEditPopupClosedEvent = TEvent<void(TObject* Sender, Integer AReason)>;

// The settings of one editor kind, and the factory of what the editor needs.
// One host hears its changes (OnPropertiesChanged): an editor control, a
// repository item or a grid column; a block of changes inside
// BeginUpdate/EndUpdate(true) is heard once.
class TkvCustomEditProperties : public TkvInterfacedPersistent {
  DECLARE_CLASS_META(TkvCustomEditProperties, TkvInterfacedPersistent, TkvCustomEditPropertiesMeta)
 public:
  explicit TkvCustomEditProperties(TPersistent* AOwner);
  ~TkvCustomEditProperties() override;
  void Assign(const TPersistent* Source) override;
  // Whether the class streams the property of that name (the published
  // kinds answer theirs); the base streams none by name.
  virtual bool PublishesProperty(const String& AName) const {
    (void)AName;
    return false;
  }

  void BeginUpdate();
  void EndUpdate(bool AInvokeChanged = true);
  void SetChangedLocked(bool Value) { fChangedLocked = Value; }
  bool ChangedLocked() const { return fChangedLocked; }
  bool ChangedOccurred() const { return fChangedOccurred; }
  Integer UpdateCount() const { return fUpdateCount; }

  virtual void AlignmentChanged(TObject* Sender);
  virtual void SetAlignment(const TkvEditAlignment* Value);
  virtual void ButtonsChanged(TObject* Sender);
  virtual bool CanValidate() { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() const { return true; }
  // The kind's own default, against which the setting is stored.
  virtual bool DefaultValidateOnEnter() const { return false; }
  virtual void ClearDefaultValuesProvider() { fDefaultValuesProvider = nullptr; }
  virtual void FreeNotification(TComponent* AComponent) { (void)AComponent; }
  virtual TAlignment GetDefaultHorzAlignment();
  // Bit 0: the kind uses a display format; bit 1: a currency format.
  virtual Cardinal GetDisplayFormatOptions() { return 0; }
  virtual String GetValidationErrorText(Integer ACode);
  virtual bool HasProviderDisplayFormat(bool AIgnore);
  virtual TkvCustomEditViewDataClass GetViewDataClass() const;
  virtual bool HasDisplayText() { return false; }
  virtual bool AcceptsTab() { return false; }
  virtual bool IsEditFormatFocusDependent() { return true; }
  virtual bool CanCompareEditValue() { return false; }
  // The editor control class (a TkvCustomEdit class).
  virtual TClass GetContainerClass() const;
  virtual TkvContainerStyleClass GetStyleClass() const;
  // A class of TkvCustomEditViewInfo.
  virtual TClass GetViewInfoClass() const;
  virtual void Changed();
  virtual bool CompareDisplayValues(const Variant& AValue1, const Variant& AValue2);
  // A new object of the same class without an owner; the caller frees it.
  virtual TkvCustomEditProperties* CreatePreviewProperties();
  // A view data of GetViewDataClass for the style; AHideValue: the value text is not drawn.
  // The caller frees it.
  virtual TkvCustomEditViewData* CreateViewData(TkvCustomEditStyle* AStyle, bool AIsInplace,
                                                bool AHideValue = false);
  virtual void DataChanged() {}
  virtual String GetDisplayText(const Variant& AValue, bool AFullText) {
    (void)AValue, (void)AFullText;
    return String();
  }
  virtual Cardinal GetSpecialFeatures() { return 0; }
  // esoButtons when the editor has buttons.
  virtual TkvEditSupportedOperations GetSupportedOperations();
  virtual bool IsActivationChar(char32_t AChar) {
    (void)AChar;
    return false;
  }
  virtual bool IsEditValueValid(const Variant& AValue) {
    (void)AValue;
    return true;
  }
  virtual bool CanReloadWhileEditing() { return false; }
  virtual void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused);
  virtual void RestoreDefaults();
  virtual void UpdateProperties(TkvCustomEditProperties* ATarget) { (void)ATarget; }
  virtual void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                    IkvEditValidationHost* AEditor);
  virtual bool UsesDisplayFormat(bool AFocused) {
    (void)AFocused;
    return false;
  }

  // The effective alignment: an unassigned horizontal part follows the provider.
  TkvEditAlignment* Alignment();
  TkvEditAlignment* AssignedAlignment() const { return fAssignedAlignment.get(); }
  TkvCustomEditPropertiesValues* AssignedValues() const { return fAssignedValues.get(); }
  void SetAssignedValues(const TkvCustomEditPropertiesValues* Value) { fAssignedValues->Assign(Value); }
  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool Value);
  bool BeepOnError() const { return fBeepOnError; }
  void SetBeepOnError(bool Value);
  TkvEditButtons* Buttons() const { return fButtons.get(); }
  void SetButtons(const TkvEditButtons* Value) { fButtons->Assign(Value); }
  // 0 normal, 1 buttons only, 2 buttons with automatic width.
  Byte ButtonsViewStyle() const { return fButtonsViewStyle; }
  void SetButtonsViewStyle(Byte Value);
  TShortCut ClearKey() const { return fClearKey; }
  void SetClearKey(TShortCut Value);
  TShortCut ClickKey() const { return fClickKey; }
  void SetClickKey(TShortCut Value);
  bool ImmediatePost() const { return fImmediatePost; }
  void SetImmediatePost(bool Value);
  // The assigned value, else the provider's default, else False.
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value);
  bool UseLeftAlignmentOnEditing() const;
  void SetUseLeftAlignmentOnEditing(bool Value);
  bool UseMouseWheel() const { return fUseMouseWheel; }
  void SetUseMouseWheel(bool Value);
  bool ValidateOnEnter() const { return fValidateOnEnter; }
  void SetValidateOnEnter(bool Value);
  // A non-owning link: the provider detaches itself when it goes (ClearUsers).
  IkvEditDefaultValuesProvider* DefaultValuesProvider() const { return fDefaultValuesProvider; }
  void SetDefaultValuesProvider(IkvEditDefaultValuesProvider* Value);
  TPersistent* Owner() const { return GetOwner(); }

  bool IsValueFormattedByProvider();
  bool IsEditingPermittedByData();
  // The size of the editor for AValue, laid out by a view data made for the purpose.
  void MeasureEditSize(TkvCanvas* ACanvas, TkvCustomEditStyle* AStyle, bool AIsInplace, const Variant& AValue,
                       const TkvEditSizeRequest& ARequest, TSize& ASize);
  // A new view info of GetViewInfoClass; the caller frees it.
  TkvCustomEditViewInfo* CreateViewInfo() const;

  const TkvEditButtonClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TkvEditButtonClickEvent Value) { fOnButtonClick = std::move(Value); }
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TkvEditPopupClosedEvent& OnPopupClosed() const { return fOnPopupClosed; }
  void SetOnPopupClosed(TkvEditPopupClosedEvent Value) { fOnPopupClosed = std::move(Value); }
  const TNotifyEvent& OnEditValueChanged() const { return fOnEditValueChanged; }
  void SetOnEditValueChanged(TNotifyEvent Value) { fOnEditValueChanged = std::move(Value); }
  const TkvEditValidateEvent& OnValidate() const { return fOnValidate; }
  void SetOnValidate(TkvEditValidateEvent Value) { fOnValidate = std::move(Value); }
  const TNotifyEvent& OnPropertiesChanged() const { return fOnPropertiesChanged; }
  void SetOnPropertiesChanged(TNotifyEvent Value) { fOnPropertiesChanged = std::move(Value); }

  // Every properties object alive.
  static const std::vector<TkvCustomEditProperties*>& AllProperties();

 protected:
  // The assigned-values object is made with AValuesClass: C++ reaches no
  // descendant's choice from this constructor, so the descendant names it here.
  TkvCustomEditProperties(TPersistent* AOwner, TkvCustomEditPropertiesValuesClass AValuesClass);
  void DefineProperties(TFiler* Filer) override;
  // Fires the validate events of the editor's properties and of its repository item's.
  void DoValidate(Variant& ADisplayValue, String& AErrorText, bool& AError, IkvEditValidationHost* AEditor);

 private:
  void FreeNotificatorNotified(TComponent* AComponent);

  bool fAutoSelect = true;
  bool fBeepOnError = false;
  std::unique_ptr<TkvEditButtons> fButtons;
  Byte fButtonsViewStyle = 0;
  bool fChangedOccurred = false;
  TShortCut fClearKey = 0;
  TShortCut fClickKey = 16397;
  std::unique_ptr<TkvFreeNotificator> fFreeNotificator;
  bool fImmediatePost = false;
  std::unique_ptr<TkvEditAlignment> fAssignedAlignment;
  bool fReadOnly = false;
  bool fTransparent = false;
  Integer fUpdateCount = 0;
  // Unset: DefaultUseLeftAlignmentOnEditing answers (asked when read, where a descendant's answer counts).
  std::optional<bool> fUseLeftAlignmentOnEditing;
  bool fUseMouseWheel = true;
  bool fValidateOnEnter = false;
  TkvEditButtonClickEvent fOnButtonClick;
  TNotifyEvent fOnChange;
  TkvEditPopupClosedEvent fOnPopupClosed;
  TNotifyEvent fOnEditValueChanged;
  TkvEditValidateEvent fOnValidate;
  TNotifyEvent fOnPropertiesChanged;
  std::unique_ptr<TkvEditAlignment> fAlignment;
  std::unique_ptr<TkvCustomEditPropertiesValues> fAssignedValues;
  bool fChangedLocked = false;
  IkvEditDefaultValuesProvider* fDefaultValuesProvider = nullptr;
};

// ---------------------------------------------------------------------------
// Editor view data and view info
// ---------------------------------------------------------------------------

// What the layout asks of the editor control it lays out (the edit control answers it).
class IkvEditViewDataEditor {
 public:
  virtual TkvControl* EditControl() = 0;
  // The style in force for the editor's state.
  virtual TkvCustomEditStyle* ActiveEditStyle() = 0;
  virtual bool NeedsEraseBackground() = 0;
  virtual bool IsPaintCopy() = 0;
  // The editor serves as another container's inner control.
  virtual bool IsEditorInnerControl() = 0;
  virtual bool IsTransparentBackgroundSupported() = 0;
  // Where the mouse makes the editor hot.
  virtual TRect EditContentRect() = 0;
  virtual bool HasMouseCapture() = 0;
  // The button the last left press went to, -1 for none.
  virtual Integer LastPressedButtonIndex() = 0;
  // The canvas belongs to one of the editor's child controls.
  virtual bool IsChildControlCanvas(TkvCanvas* ACanvas) = 0;
  // Limits a measured size by the editor's constraints.
  virtual void ApplySizeConstraints(TSize& ASize) = 0;

 protected:
  ~IkvEditViewDataEditor() = default;
};

// Geometry of an editor's content: MarginsRect, per-side ContentOffsets, Flags
// (bit 0: an in-place check box draws its focus frame, bit 1: a pressed
// button's content moves by a pixel), the text indent and a height correction.
struct TkvEditContentParams {
  TRect MarginsRect;
  TRect ContentOffsets;
  Byte Flags = 0;
  Integer TextIndent = 0;
  Integer HeightCorrection = 0;
};

// Host values of PaintOptions; GetPaintOptions adds the two computed ones.
constexpr Byte epoAutoHeight = 2, epoHasMargins = 4, epoShowEndEllipsis = 8, epoShowFocusRect = 16;

using TkvEditGetDefaultButtonWidthEvent = TEvent<void(TObject* Sender, Integer AIndex, Integer& AWidth)>;
using TkvEditGetDisplayTextEvent = TEvent<void(TObject* Sender, String& AText)>;
using TkvEditDrawBackgroundEvent = TEvent<void(TObject* Sender, TkvCanvas* ACanvas, bool& AHandled)>;
using TkvEditDrawButtonEvent = TEvent<void(TObject* Sender, TkvCanvas* ACanvas, bool& AHandled, Integer AIndex)>;
using TkvEditDrawButtonBackgroundEvent =
    TEvent<void(TObject* Sender, TkvCanvas* ACanvas, bool& AHandled, Integer AIndex, const TRect& R)>;
using TkvEditDrawButtonBorderEvent = TEvent<void(TObject* Sender, TkvCanvas* ACanvas, bool& AHandled,
                                                 TRect& AContentRect, const TRect& ABounds, Integer AIndex)>;
using TkvEditButtonStateChangedEvent = TEvent<void(TObject* Sender, int& AState)>;
using TkvEditPaintEvent = TEvent<void(TObject* Sender, TkvCanvas* ACanvas)>;

// Lays an editor out for a rectangle, a mouse position and a value, filling a
// view info; touches no window. The grid keeps one per column, an editor
// control makes one per calculation. Made through its class's Create (the
// properties' CreateViewData), which runs the virtual steps of the
// construction (ResetBounds, InitializeFromProperties) where a kind's own
// versions count.
class TkvCustomEditViewData : public TPersistent {
  DECLARE_CLASS_META(TkvCustomEditViewData, TPersistent, TkvCustomEditViewDataMeta)
 public:
  TkvCustomEditViewData(TkvCustomEditProperties* AProperties, TkvCustomEditStyle* AStyle, bool AIsInplace);

  TObject* Data = nullptr;
  bool IsInplace;
  Integer OuterLeftButtonIndex = -1, InnerLeftButtonIndex = -1, InnerRightButtonIndex = -1,
          OuterRightButtonIndex = -1;
  TkvEditGetDefaultButtonWidthEvent OnGetDefaultButtonWidth;
  TkvEditGetDisplayTextEvent OnGetDisplayText;
  IkvEditViewDataEditor* Edit = nullptr;
  TkvCustomEditProperties* Properties;
  TRect Bounds;
  bool StretchButtons = false;
  Integer ButtonCount = 0;
  Byte StateFlags = 0;
  TRect InplaceClientExtent;  // per side; set by the host
  TkvEditContentParams ContentParams;
  bool Enabled = true, Focused = false;
  TAlignment HorzAlignment = taLeftJustify;
  TControl* HScrollBar = nullptr;
  TControl* VScrollBar = nullptr;
  IkvContainerInnerControl* InnerEdit = nullptr;
  TObject* HostItem = nullptr;
  Integer HostRecordIndex = -1;
  bool IsDesigning = false;
  bool HostState = false;
  bool PlainUnfocusedText = true;
  TColor HostTextColor = clDefault;
  bool IsNative = false;
  Byte PaintOptions = 0;
  bool HideValue = false;
  bool IsActive = false;
  TkvEditVertAlignment VertAlignment = taTopJustify;
  HWND WindowHandle = nullptr;

  TkvCustomEditStyle* GetEditStyle() const { return fStyle; }
  void SetEditStyle(TkvCustomEditStyle* Value) { fStyle = Value; }

  virtual bool CanHotTrackButtons(TkvCustomEditViewInfo* AViewInfo, Integer AIndex);
  virtual Byte GetContainerState(TkvCanvas* ACanvas, const TPoint& P, bool AKeepPressed, TShiftState AShift,
                                 TkvMouseButtonCode AButton);
  virtual TRect GetContentOffsets() const;
  virtual void InitializeFromProperties();
  virtual TkvEditContentParams GetContentMargins() const;
  virtual void ResetBounds();
  virtual String DisplayValueToText(const Variant& AValue);
  String DisplayValueToTextWithHook(const Variant& AValue);
  virtual void GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace, TkvCustomEditViewInfo* AViewInfo,
                                       TSize& AConstantSize, TSize& AMinContentSize,
                                       const TkvEditSizeRequest& ARequest);
  virtual TSize GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue, const TkvEditSizeRequest& ARequest);
  virtual bool IsButtonPressed(TkvCustomEditViewInfo* AViewInfo, Integer AIndex);
  // Lays the editor out into AViewInfo. AButton is the mouse event's button;
  // with AKeepPressed a button pressed in the previous calculation stays pressed
  // while the left button is held.
  virtual void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                         TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed);
  virtual void CalculateButtonBounds(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                                     Integer AIndex);
  virtual void CalculateButtonsViewInfo(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                        TkvMouseButtonCode AButton, TShiftState AShift,
                                        TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed);
  virtual void CalculateButtonParams(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                                     Integer AIndex);
  // Puts the value-dependent drawing state into the view info (editor kinds fill texts, checks, images).
  virtual void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo);
  virtual TColor GetBorderColor() const;
  // Per-side distances from the bounds to the client area.
  virtual TRect GetClientExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo);
  virtual TkvEditBorderStyle GetBorderStyle() const;
  virtual TRect GetTextEditingExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo);
  // Per-side distances from the bounds to the text area.
  virtual TRect GetEditContentExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo);
  virtual void CalculateEditConstantPartSize(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo,
                                             TSize& AConstantSize, TSize& AMinContentSize,
                                             const TkvEditSizeRequest& ARequest);
  virtual TSize GetEditContentSizeCorrection(TkvCanvas* ACanvas, const Variant& AValue,
                                             const TkvEditSizeRequest& ARequest);
  virtual TSize GetContentOffsetSize() const;
  virtual bool HasShadow() const;
  virtual bool IsNativeStyle(const TkvLookAndFeel* ALookAndFeel) const;
  // The size the editor needs for AValue; AViewInfo nil: a view info is laid
  // out for the unbounded rectangle for the purpose.
  void GetEditSizeWithParts(TkvCanvas* ACanvas, const Variant& AValue, TSize& ASize,
                            TkvCustomEditViewInfo* AViewInfo, const TkvEditSizeRequest& ARequest);
  Byte GetPaintOptions() const;
  // The button style in force for the style's button style and look.
  TkvEditButtonStyle ButtonStyleInForce() const;

 protected:
  virtual void PrepareThemeData(TkvEditButtonViewInfo* AButton);

 private:
  void CalculateState(TkvCanvas* ACanvas, const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                      TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed);
  void StretchButtonsInto(TkvCustomEditViewInfo* AViewInfo, Integer ARemaining, Integer AFullWidth);
  void CalculateButtonStates(TkvCustomEditViewInfo* AViewInfo, const TPoint& P, TkvMouseButtonCode AButton,
                             TShiftState AShift, Integer APreviousPressed);

  TkvCustomEditStyle* fStyle;
};

// An editor's paint state as its view data left it; paints on any canvas.
class TkvCustomEditViewInfo : public TkvContainerViewInfo {
  DECLARE_CLASS(TkvCustomEditViewInfo, TkvContainerViewInfo)
 public:
  TkvCustomEditViewInfo() = default;
  ~TkvCustomEditViewInfo() override;

  TkvEditDrawBackgroundEvent OnDrawBackground;
  TkvEditDrawButtonEvent OnDrawButton;
  TkvEditDrawButtonBackgroundEvent OnDrawButtonBackground;
  TkvEditDrawButtonBorderEvent OnDrawButtonBorder;
  TkvEditButtonStateChangedEvent OnButtonStateChanged;
  IkvEditViewDataEditor* Edit = nullptr;
  bool PaintingButtons = false;
  TkvEditBorderStyle EditBorderStyle = TkvEditBorderStyle::ebsNone;
  std::vector<std::unique_ptr<TkvEditButtonViewInfo>> ButtonsInfo;
  TkvCustomEditProperties* Properties = nullptr;
  bool Enabled = true, Focused = false;
  TFont* Font = nullptr;  // the style's, not owned
  bool NeedsEraseBackground = false;
  bool InnerEditVisible = false;
  TRect InnerEditRect;
  bool ButtonPressed = false;
  bool IsEditorInnerControl = false;
  bool IsPaintCopy = false;
  bool IsDesigning = false, IsInplace = false;
  bool HostState = false;
  TkvLookAndFeelPainterClass Painter = nullptr;  // a skin painter draws the buttons' content
  Byte PaintOptions = 0;
  TkvEditPopupBorderStyle PopupBorderStyle = TkvEditPopupBorderStyle::epbsSingle;
  Integer PressedButtonIndex = -1, HotButtonIndex = -1;
  TRect TextEditingRect;
  TColor TextColor = clWindowText;
  Integer PaintOffsetX = 0, PaintOffsetY = 0;
  bool DrawTransparent = false;
  HWND WindowHandle = nullptr;
  // From the view data's content flags: a pressed button's content moves by a pixel.
  bool ShiftPressedContent = true;
  // The editor paints without a background of its own.
  bool Transparent = false;

  TkvContainerBorderStyle GetBorderStyle() const override {
    return static_cast<TkvContainerBorderStyle>(EditBorderStyle);
  }
  // The editor background and frame, then the buttons.
  void DrawContent(TkvCanvas* ACanvas) override;
  void Assign(const TkvContainerViewInfo* ASource) override;
  TkvRegion* GetChangedRegion(const TkvContainerViewInfo* AOther) const override;
  void MoveBy(Integer ADeltaX, Integer ADeltaY) override;
  void Draw(TkvCanvas* ACanvas) override;

  virtual TClass GetButtonViewInfoClass() const;
  virtual bool HasTextContent() const { return true; }
  virtual void DrawButton(TkvCanvas* ACanvas, Integer AIndex);
  const TkvEditPaintEvent& OnPaint() const { return fOnPaint; }
  virtual void SetOnPaint(TkvEditPaintEvent Value) { fOnPaint = std::move(Value); }
  virtual bool HasPressedButton() const;
  virtual bool IsRepaintNeededAt(const TPoint& P) const;
  bool GetHintInfo(TkvCanvas* ACanvas, const TPoint& P, String& AText, TRect& ATextRect, bool& AIsMultiLine);
  virtual void PrepareCanvasFont(TkvCanvas* ACanvas) { (void)ACanvas; }
  // RepaintChangedParts with no offset.
  bool Repaint(TkvControl* AControl, const TkvCustomEditViewInfo* AOther);
  // Invalidates on the window what paints otherwise than AOther (nil: the whole frame around the inner edit).
  virtual bool RepaintChangedParts(TkvControl* AControl, const TPoint& AOffset, const TkvCustomEditViewInfo* AOther);
  void DrawButtons(TkvCanvas* ACanvas);
  // One or more buttons of the count, made of GetButtonViewInfoClass; surplus ones go.
  void SetButtonCount(Integer ACount);

 protected:
  virtual void DrawButtonBorder3D(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R, TColor& ABrushColor);
  virtual void DrawButtonBorderFlat(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                    TColor& ABrushColor);
  virtual void DrawButtonBorderHotFlat(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                       TColor& ABrushColor, TColor& ATextColor);
  virtual void DrawButtonBorderNative(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& AContentRect);
  virtual void DrawButtonBorderSimple(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                      TColor& ABrushColor);
  virtual void DrawButtonBorderOffice(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R,
                                      TRect& AContentRect, TColor& ABrushColor);
  virtual void DrawNativeButtonBackground(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, const TRect& R);
  virtual void DrawButtonBackground(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, const TRect& R,
                                    TColor ABrushColor);
  virtual void PaintButton(TkvCanvas* ACanvas, Integer AIndex);
  // The frame of the button; leaves the rectangle to fill and its colour, the
  // content rectangle and the text colour.
  virtual void DrawButtonBorder(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& ABackgroundRect,
                                TRect& AContentRect, TColor& ABrushColor, TColor& ATextColor);
  virtual void DrawButtonGlyph(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, const TRect& AContentRect,
                               TColor ATextColor);
  virtual bool InternalGetHintInfo(TkvCanvas* ACanvas, const TPoint& P, const TRect& ABounds, String& AText,
                                   TRect& ATextRect, bool& AIsMultiLine);

 private:
  TkvEditPaintEvent fOnPaint;
};

// ---------------------------------------------------------------------------
// Edit repository and editor registries
// ---------------------------------------------------------------------------

class TkvEditRepository;
class TkvEditRepositoryItem;

// What an item's users hear: its properties changed, or the item goes.
class IkvEditRepositoryItemListener {
 public:
  virtual void ItemRemoved(TkvEditRepositoryItem* Sender) = 0;
  virtual void PropertiesChanged(TkvEditRepositoryItem* Sender) = 0;

 protected:
  ~IkvEditRepositoryItemListener() = default;
};

// Item classes are component classes; the virtual constructor is theirs.
using TkvEditRepositoryItemClass = TComponentClass;

// One properties object that editors and grid columns use instead of their
// own; its listeners hear each change of it and the item's end.
class TkvEditRepositoryItem : public TComponent {
  DECLARE_CLASS(TkvEditRepositoryItem, TComponent)
 public:
  explicit TkvEditRepositoryItem(TComponent* AOwner);
  ~TkvEditRepositoryItem() override;

  virtual void NotifyPropertiesChanged(TObject* Sender);
  virtual void AddListener(IkvEditRepositoryItemListener* AListener);
  virtual TkvCustomEditPropertiesClass GetPropertiesClass() const;
  // The class name after "TkvEditRepository", preceded by the repository's name.
  virtual void GetShortClassName(String& AText) const;
  virtual void RemoveListener(IkvEditRepositoryItemListener* AListener);

  // The typed Properties setter of the item kinds.
  void CopyPropertiesFrom(const TkvCustomEditProperties* AProperties);
  TkvCustomEditProperties* Properties() const { return fProperties.get(); }
  TkvEditRepository* Repository() const { return fRepository; }
  void SetRepository(TkvEditRepository* Value);
  Integer ListenerCount() const { return static_cast<Integer>(fListeners.size()); }
  const TNotifyEvent& PropertiesEvents() const { return fPropertiesEvents; }
  void SetPropertiesEvents(TNotifyEvent Value) { fPropertiesEvents = std::move(Value); }

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

 protected:
  // C++ reaches no descendant's GetPropertiesClass from this constructor, so
  // an item kind names its properties class here.
  TkvEditRepositoryItem(TComponent* AOwner, TkvCustomEditPropertiesClass APropertiesClass);

 private:
  std::vector<IkvEditRepositoryItemListener*> fListeners;
  std::unique_ptr<TkvCustomEditProperties> fProperties;
  TNotifyEvent fPropertiesEvents;
  TkvEditRepository* fRepository = nullptr;
};

// Holds repository items; items are streamed as its children.
class TkvEditRepository : public TComponent {
  DECLARE_CLASS(TkvEditRepository, TComponent)
 public:
  explicit TkvEditRepository(TComponent* AOwner) : TComponent(AOwner) {}
  // Frees its items from the last to the first.
  ~TkvEditRepository() override;

  virtual TkvEditRepositoryItem* CreateItem(TkvEditRepositoryItemClass AItemClass);
  virtual TkvEditRepositoryItem* CreateItemEx(TkvEditRepositoryItemClass AItemClass, TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  Integer Count() const { return static_cast<Integer>(fItems.size()); }
  TkvEditRepositoryItem* Items(Integer AIndex) const { return fItems.at(static_cast<size_t>(AIndex)); }
  void AddItem(TkvEditRepositoryItem* AItem);
  void RemoveItem(TkvEditRepositoryItem* AItem);

 private:
  std::vector<TkvEditRepositoryItem*> fItems;
};

// ---------------------------------------------------------------------------
// Edit control
// ---------------------------------------------------------------------------

class TkvCustomEdit;

// The editor's single door to its data. The base binding stores nothing: the
// editor's own edit value is its data.
class TkvEditDataBinding;

class TkvEditDataBindingMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvEditDataBinding* Create(TkvCustomEdit* AEdit) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomEdit*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomEdit* e) -> TkvEditDataBinding* { return new C(e); };
  }

 private:
  TkvEditDataBinding* (*fCreate)(TkvCustomEdit*) = nullptr;
};
using TkvEditDataBindingClass = const TkvEditDataBindingMeta*;

class TkvEditDataBinding : public TPersistent {
  DECLARE_CLASS_META(TkvEditDataBinding, TPersistent, TkvEditDataBindingMeta)
 public:
  explicit TkvEditDataBinding(TkvCustomEdit* AEdit);
  ~TkvEditDataBinding() override;

  // The defaults the data reports changed: only this editor recalculates.
  virtual void PropertiesChanged();
  virtual void GetDisplayValue(Variant& AValue);
  virtual bool IsEditing();
  virtual void GetStoredValue(Variant& AValue);
  virtual void DataChanged();
  virtual void SetDisplayValue(const Variant& AValue);
  virtual bool CanModify() { return true; }
  virtual void SetStoredValue(const Variant& AValue) { (void)AValue; }
  virtual bool IsDesigningOrNotModified();
  virtual bool IsInnerEditModified() { return IsEditing(); }
  virtual bool ExecuteAction(TBasicAction* AAction) { (void)AAction; return false; }
  virtual void UpdateDisplayValue() {}
  virtual bool UpdateAction(TBasicAction* AAction) { (void)AAction; return false; }
  virtual void RefreshDisplayValue();
  virtual void Reset() {}
  // The provider's IsDataAvailable (the base provider: always).
  bool HasData() { return !fProvider || fProvider->IsDataAvailable(); }
  // The class of the provider the binding owns.
  TClass GetDefaultValuesProviderClass() const { return fProvider ? fProvider->ClassType() : nullptr; }

  TkvCustomEditDefaultValuesProvider* Provider() const { return fProvider.get(); }
  IkvEditDefaultValuesProvider* DefaultValuesProvider() const { return fProvider.get(); }
  TkvCustomEdit* Edit() const { return fEdit; }

 protected:
  // A binding kind whose data gives other defaults names its provider class
  // (one with a default constructor) here: C++ reaches no descendant's choice
  // from the base constructor.
  TkvEditDataBinding(TkvCustomEdit* AEdit, TClass AProviderClass);
  TPersistent* GetOwner() const override;

 private:
  std::unique_ptr<TkvCustomEditDefaultValuesProvider> fProvider;
  TkvCustomEdit* fEdit;
};

// The binding of controls that are not editors of this framework (the list box).
class TkvDataBinding : public TkvCustomDataBinding {
  DECLARE_CLASS(TkvDataBinding, TkvCustomDataBinding)
 public:
  using TkvCustomDataBinding::TkvCustomDataBinding;
};

// Lock count and pending flags of an editor's change events.
struct TkvEditChangeEventsCatcher {
  Integer LockCount = 0;
  bool PendingChange = false;
  bool PendingEditValueChanged = false;
};

class TkvCustomEditData;

// The inner window control of an editor kind (the text field of the text
// editors): the container's inner control with what the editor asks of it.
class IkvCustomInnerEdit : public IkvContainerInnerControl {
 public:
  // The control's own window procedure, past any subclassing of the editor.
  virtual LRESULT CallDefaultWindowProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) = 0;
  virtual Variant GetValue() = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  // Counted; while locked the control keeps its bounds.
  virtual void LockBounds(bool ALock) = 0;
  virtual void FocusKeepingSelection() = 0;
  virtual void SetValue(const Variant& AValue) = 0;
  virtual void SetParentControl(TWinControl* AParent) = 0;
  virtual void SetOnChange(TNotifyEvent AValue) = 0;
  virtual void SetReadOnly(bool AValue) = 0;

 protected:
  ~IkvCustomInnerEdit() = default;
};

// An inner edit object that hands its interface out through a helper object.
class IkvInnerEditHelper {
 public:
  virtual IkvCustomInnerEdit* GetHelper() = 0;

 protected:
  ~IkvInnerEditHelper() = default;
};

// Edit control classes construct with the in-place flag.
class TkvCustomEditMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  // The virtual constructor; nil for a class without an (owner, in-place) constructor.
  TkvCustomEdit* CreateEdit(TComponent* AOwner, bool AIsInplace) const;

  template <class C>
  void BindFactory() {
    TComponentMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TComponent*, bool> && !std::is_abstract_v<C>)
      fCreateEdit = [](TComponent* o, bool i) -> TkvCustomEdit* { return new C(o, i); };
  }

 private:
  TkvCustomEdit* (*fCreateEdit)(TComponent*, bool) = nullptr;
};
using TkvCustomEditClass = const TkvCustomEditMeta*;

using TkvEditEditingEvent = TEvent<void(TObject* Sender, bool& CanEdit)>;

// The control every editor kind derives from: a stand-alone editor on a form,
// or an in-place editor a host activates over a cell.
class TkvCustomEdit : public TkvContainer,
                      public IkvEditRepositoryItemListener,
                      public IkvEditViewDataEditor,
                      public IkvEditValidationHost {
  DECLARE_CLASS_META(TkvCustomEdit, TkvContainer, TkvCustomEditMeta)
 public:
  TkvCustomEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomEdit() override;
  // Hears the descendant's answers (scroll bars, focus, drag image, a
  // transparent background, the view info class) once its constructor is
  // done: at the first parent or window. Until then the editor works with
  // the view info of its properties.
  void AfterConstruction() override;

  // The inner edit, or nil (without an inner edit class, or before it is made).
  IkvCustomInnerEdit* InnerEdit() const { return fInnerEdit; }
  // A component class whose object is, or provides, an IkvCustomInnerEdit; nil: none.
  virtual TComponentClass GetInnerEditClass() const { return fInnerEditClass; }
  // While the editor goes, or its inner edit is still to be made: editor kinds
  // leave their inner-edit work undone then.
  bool IsPendingInnerEdit() const;
  // Whether the window is the editor's or one of its children's.
  virtual bool IsChildWindow(HWND AWindow);
  virtual bool HasFocusInForm();
  // Turning the wheel may change the value: always stand-alone, in-place with
  // the properties' UseMouseWheel or Ctrl held.
  bool CanUseMouseWheel(TShiftState AShift);

  // The control sizes itself from its content (stand-alone only; True there by default).
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value);
  virtual bool CanAutoSize() { return fAutoSize && !fIsInplace; }
  // The height, read after the window is made where an automatic size waits
  // for it (a parented editor without a window yet).
  Integer GetHeight();
  // Buttons with automatic width size the width too.
  virtual bool CanAutoWidth() { return ActiveProperties()->ButtonsViewStyle() == 2; }
  // The size query of the automatic size: one line, the current width.
  virtual TkvEditSizeRequest GetSizeConstraints();
  // Paint without a background of its own (check box and radio group publish it).
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value);
  virtual bool IsTransparentSet() { return fTransparent && !fIsInplace; }
  virtual bool UsesParentBackground() { return false; }

  // The value as the user is typing it: parsed from the text while an
  // unvalidated modification is focused, else the edit value.
  virtual Variant GetEditingValue();
  virtual void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue);
  virtual bool HasEditValueToStore() { return !VarIsNull(fEditValue); }
  virtual bool TrySetDisplayText(const String& AText) { (void)AText; return false; }
  virtual bool WantsTabKey() { return fIsInplace; }
  // The designer's placeholder for the properties' events.
  const TNotifyEvent& PropertiesEvents() const { return fPropertiesEvents; }
  void SetPropertiesEvents(TNotifyEvent Value) { fPropertiesEvents = std::move(Value); }

  // The frame: from the bounds to the text editing rectangle.
  void GetBorderExtent(TRect& R) override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const String& NewName) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;

  // The properties in force: the repository item's, else the own.
  TkvCustomEditProperties* ActiveProperties() const;
  TkvCustomEditProperties* Properties() const { return fProperties.get(); }
  TkvEditDataBinding* DataBinding() const { return fDataBinding.get(); }
  TkvEditRepositoryItem* RepositoryItem() const { return fRepositoryItem; }
  // Raises EkvEditError for an item of another editor kind; the old item stays.
  void SetRepositoryItem(TkvEditRepositoryItem* Value);
  virtual bool IsRepositoryItemAcceptable(TkvEditRepositoryItem* AItem);
  virtual TkvCustomEditPropertiesClass GetPropertiesClass() const { return fProperties->ClassType(); }

  bool IsInplace() const override { return fIsInplace; }
  const Variant& EditValue() const { return fEditValue; }
  void SetEditValue(const Variant& Value) { WriteEditValue(Value); }
  // The binding's change of defaults reaches the editor here.
  void DataPropertiesChanged(TkvCustomEditProperties* AProperties) { PropertiesChanged(AProperties); }
  virtual Variant ReadEditValue() { return fEditValue; }
  virtual void WriteEditValue(const Variant& Value);
  virtual void SetEditValueIfAllowed(const Variant& Value);
  virtual Variant GetEmptyValue() { return Variant::Null(); }
  // The editor's empty value; kinds whose empty value keeps part of the old one override it.
  virtual void Clear() { WriteEditValue(GetEmptyValue()); }
  // An action the component's own handling leaves goes to the data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // Whether the editor can take the focus now (the filter value check asks).
  using TkvContainer::CanFocusNow;

  bool Modified() const { return fModified; }
  void SetModified(bool Value);
  bool ModifiedAfterEnter() const { return fModifiedAfterEnter; }
  void SetModifiedAfterEnter(bool Value);
  bool IsEditValidated() const { return fIsEditValidated; }
  bool IsPosting() const { return fIsPosting; }
  bool UserAction() const { return fUserAction; }
  // The last Escape key-down was handled by the editor, so its character is dropped.
  bool EscapeHandled() const { return fEscapeHandled; }
  void PushModifiedState();
  // Does nothing on an empty stack.
  void PopModifiedState();
  void LockChangeEvents(bool ALock, bool AInvokeChanged = true);
  void LockValueChanges(bool ALock);
  void LockClick(bool ALock);

  // Validates a modified value; with ARaise an invalid one raises
  // EkvEditValidationError with the properties' text.
  virtual bool ValidateEdit(bool ARaise);
  void PostEditValue(bool AValidate = true);
  bool CanPostEditValue();
  bool DoEditing();
  // OnPopupClosed of the own properties, then of the repository item's.
  void DoPopupClosed(Integer AReason);
  void NotifyDataChanged() { fDataBinding->DataChanged(); }
  virtual void UpdateFromDataBinding();
  virtual bool IsEffectiveReadOnly();
  virtual bool IsEditingPermitted();
  virtual bool CanModify() { return true; }

  // In-place activation.
  virtual void Activate(TkvCustomEditData*& AEditData);
  virtual void ActivateByKey(WideChar AKey, TkvCustomEditData*& AEditData);
  virtual void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TkvCustomEditData*& AEditData);
  // Validates (its exception reaches the host) and keeps the value.
  virtual bool Deactivate();
  virtual void InitializeEditData(TkvCustomEditData* AData) { (void)AData; }
  // A class of TkvCustomEditData with an (editor) constructor, or nil.
  virtual TkvCustomEditData* CreateEditData() { return nullptr; }
  TkvCustomEditData* ActiveEditData() const { return fActiveEditData; }
  void SetActiveEditData(TkvCustomEditData* Value) { fActiveEditData = Value; }
  TkvTimer* DoubleClickTimer() const { return fDoubleClickTimer.get(); }
  TObject* InplaceHostItem() const { return fInplaceHostItem; }
  void SetInplaceHostItem(TObject* Value) { fInplaceHostItem = Value; }
  Integer InplaceRecordIndex() const { return fInplaceRecordIndex; }
  void SetInplaceRecordIndex(Integer Value) { fInplaceRecordIndex = Value; }
  // In-place only: per side, the host's distances from the editor's bounds to its client area.
  const TRect& InplaceClientExtent() const { return fInplaceClientExtent; }
  void SetInplaceClientExtent(const TRect& Value) { fInplaceClientExtent = Value; }
  // The content geometry, computed once at construction; an in-place editor lays out with it.
  const TkvEditContentParams& ContentParams() const { return fContentParams; }

  virtual void SelectAll() {}
  // Whether the inner edit shows the value itself, so that the view info paints no text.
  virtual bool IsInnerEditShown() { return false; }
  // The edit value of a display value; the base leaves AEditValue as it is.
  virtual void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) {
    (void)ADisplayValue, (void)AEditValue, (void)AEditing;
  }
  // The properties' formatting does not depend on the focus, or the editor has it.
  bool IsEditingFocused();
  // DoEditing is asking the host (lookup data leave the item alone meanwhile).
  bool IsInDoEditing() const { return fInDoEditing; }
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  virtual bool IsClickKey(Word AKey, TShiftState AShift);
  // The shortcut is the active properties' ClearKey, or the click key.
  bool IsClearOrClickKey(Word AKey, TShiftState AShift);
  // The own or the active properties have an OnValidate handler.
  bool HasOnValidate() const;
  // The view info laid out again at the cursor, with no button and the current shift state.
  void CalculateViewInfoByCursor();
  virtual void ClickDefaultButton();
  virtual void DoButtonClick(Integer AButtonViewInfoIndex);
  virtual void DoButtonDown(Integer AButtonViewInfoIndex) { (void)AButtonViewInfoIndex; }
  virtual void DoButtonUp(Integer AButtonViewInfoIndex) { (void)AButtonViewInfoIndex; }
  virtual void UpdateInnerEditValue(const Variant& AValue) { (void)AValue; }
  virtual void SynchronizeDisplayValue() {}
  virtual void UpdateDrawValue() {}
  virtual bool IsSelectionEmpty() { return true; }
  TkvCustomEditViewInfo* EditViewInfo() const;
  Integer MouseDownButtonIndex() const { return fMouseDownButtonIndex; }
  // The button the mouse went down on no longer holds it (a spin ended).
  void ForgetMouseDownButton() { fMouseDownButtonIndex = -1; }

  const TKeyEvent& OnUnhandledKeyDown() const { return fOnUnhandledKeyDown; }
  void SetOnUnhandledKeyDown(TKeyEvent Value) { fOnUnhandledKeyDown = std::move(Value); }
  const TkvEditEditingEvent& OnEditing() const { return fOnEditing; }
  void SetOnEditing(TkvEditEditingEvent Value) { fOnEditing = std::move(Value); }
  const TNotifyEvent& OnPostEditValue() const { return fOnPostEditValue; }
  void SetOnPostEditValue(TNotifyEvent Value) { fOnPostEditValue = std::move(Value); }

  // IkvEditRepositoryItemListener
  void ItemRemoved(TkvEditRepositoryItem* Sender) override;
  void PropertiesChanged(TkvEditRepositoryItem* Sender) override;
  // IkvEditValidationHost
  TObject* ValidationSender() override { return this; }
  TkvCustomEditProperties* OwnProperties() override { return fProperties.get(); }
  TkvCustomEditProperties* RepositoryItemProperties() override;
  String GetInnerEditText() override { return String(); }
  // IkvEditViewDataEditor
  TkvControl* EditControl() override { return this; }
  TkvCustomEditStyle* ActiveEditStyle() override;
  bool NeedsEraseBackground() override { return false; }
  // Painting a copy for a data-aware host (the value then comes from the data).
  bool IsPaintCopy() override { return ControlState().Contains(csPaintCopy); }
  bool IsEditorInnerControl() override { return false; }
  bool IsTransparentBackgroundSupported() override { return false; }
  TRect EditContentRect() override;
  bool HasMouseCapture() override;
  Integer LastPressedButtonIndex() override { return fMouseDownButtonIndex; }
  bool IsChildControlCanvas(TkvCanvas* ACanvas) override { (void)ACanvas; return false; }
  void ApplySizeConstraints(TSize& ASize) override;
  using TkvContainer::IsTransparentBackgroundSupported;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  // Over a button a press and a click instead: two quick clicks are two presses of the button.
  void DblClick() override;
  // The index of the button view info at P (client coordinates), -1 for none.
  Integer ButtonViewInfoAt(const TPoint& P) const;
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // Leaves out the parent of a visible in-place editor.
  void GetTabOrderList(std::vector<TWinControl*>& List) override;

 protected:
  // C++ reaches no descendant's GetPropertiesClass or GetInnerEditClass from
  // this constructor, so an editor kind names its classes here; the inner edit
  // is made and initialised at the end of it.
  TkvCustomEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass,
                TkvEditDataBindingClass ADataBindingClass = TkvEditDataBinding::StaticClass(),
                TComponentClass AInnerEditClass = nullptr);
  // The lock count and pending flags of the change events, for an inner
  // control that sets its text under a change lock.
  TkvEditChangeEventsCatcher& ChangeEventsCatcher() { return fChangeEventsCatcher; }

  // The inner edit of GetInnerEditClass (owner: the editor), or nil.
  virtual IkvCustomInnerEdit* CreateInnerEdit();
  // Its parent and change handler (ContentChanged).
  virtual void InitializeInnerEdit();
  // The inner edit's text changed.
  virtual void ContentChanged();
  virtual void AdjustInnerEditPosition();
  // While an in-place editor is activated by a key its inner edit's messages
  // pass InnerEditWndProc first.
  virtual void SubclassInnerEdit();
  virtual void RestoreInnerEditWndProc();
  // Hands the message on to the inner edit's saved window procedure.
  virtual void InnerEditWndProc(TMessage& Message);
  void AdjustInnerControlBounds() override;
  void FocusInnerControl() override;
  bool IsTransparent() override { return UsesParentBackground() || IsTransparentSet(); }
  // Native when the kind's view data paints with the platform theme for the style.
  bool IsNativeStyle() override;
  void CreateHandle() override;
  // Aligned by its parent, the editor shows itself anew for where it now stands.
  void RequestAlign() override;
  virtual void SetEditingFlag() { fIsPosting = true; }
  virtual void ClearEditingFlag() { fIsPosting = false; }
  virtual bool CanClickWhileLoading() { return false; }
  virtual void ChangeAutoSize(bool Value);
  virtual void SynchronizeEditValue() {}
  virtual Variant InternalGetEditingValue() { return ReadEditValue(); }
  virtual void RepositoryItemAssigning() {}
  virtual void RepositoryItemAssigned() {}
  void Paint() override;
  // Draws the stored value with a view info of its own, leaving the editor's untouched.
  virtual void PaintByViewInfo();
  // Height is stored unless sized automatically, Width unless also the width is.
  void DefineProperties(TFiler* Filer) override;
  // The measured size, where the alignment leaves it to the editor.
  void CalculateAutoSize(Integer& AWidth, Integer& AHeight);
  // Makes the window of a parented, automatically sized editor, once at a time.
  void EnsureHandleForSize();

  virtual void PropertiesChanged(TObject* Sender);
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(WideChar& Key) { CheckKeyPress(Key); }
  virtual void DoEditKeyUp(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual bool CheckKeyPress(WideChar& Key);
  virtual bool IsValidChar(WideChar AKey);
  virtual bool IsEditValueKey(Word AKey, TShiftState AShift) { (void)AKey, (void)AShift; return false; }
  virtual bool IsTextChangingKey(WideChar AKey) { (void)AKey; return false; }
  virtual bool CanKeyDownModifyEdit(Word AKey, TShiftState AShift);
  virtual bool HandlesNavigationKeys() { return false; }
  virtual void BeforeTabExit(TShiftState AShift) { (void)AShift; }
  virtual bool IsActivationKey(WideChar AKey) { (void)AKey; return true; }
  virtual bool RefreshesDisplayOnFocus() { return true; }
  virtual void InternalSetEditValue(const Variant& Value, bool AValidate);
  // The value alone: no display, modified flags or events (a kind that takes
  // its value from its text tells of the change itself).
  void StoreEditValue(const Variant& Value) { fEditValue = Value; }
  virtual void InternalSetDisplayValue(const Variant& Value) { (void)Value; }
  virtual void SetInternalDisplayValue(const Variant& Value);
  virtual void DoValidationError(const String& AErrorText);
  virtual void DoChange();
  virtual void DoEditValueChanged();
  // Validates silently when the form closes with a result or the editor is its only control.
  virtual bool DoFocusChanged();
  bool IsFormClosingOrSoleControl();
  // The editor's modal form is closing (its modal result is set).
  bool IsModalFormClosing();
  // CM_DIALOGCHAR: the enabled button with the character as accelerator is clicked.
  bool DialogChar(Word ACharCode);
  virtual void DoEditEnter();
  virtual void DoEditExit() {}
  virtual void ButtonStatesChanged(Integer AOldPressed, Integer AOldHot);
  virtual TkvCustomEditViewData* CreateViewData();
  // The editor's state: enabled, focused, visible scroll bars, inner edit, designing.
  virtual void FillViewDataParams(TkvCustomEditViewData* AViewData);
  virtual void DoExitProcessing(bool AExit);
  void FireChange();
  void FireEditValueChanged();
  void RunChangeEvent(bool& Pending, void (TkvCustomEdit::*Event)());
  void ModifiedByUser();
  // Lays the view info out for the control's rectangle.
  void UpdateViewInfo(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift, bool AKeepPressed);

  TkvContainerStyleClass GetStyleClass() const override { return ActiveProperties()->GetStyleClass(); }
  TClass GetViewInfoClass() const override { return fProperties->GetViewInfoClass(); }
  TkvContainerStyleValues GetUnusedStyleValues() const override { return 15360; }
  bool MovesFocusOnTab() override { return false; }
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override;
  void FocusChanged() override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool fUserAction = false;

 private:
  // The inner text edit sets the editing-action flag around the clipboard
  // messages and tells the editor of its focus changes.
  friend class TkvCustomInnerTextEdit;
  bool HasOnChange() const;
  bool HasOnEditValueChanged() const;

  bool fIsInplace;
  bool fAutoSize;
  bool fInHandleNeeded = false;
  bool fTransparent = false;
  bool fNeedsParentInit = true;
  bool fIgnoreNcCalcSize = false;
  TNotifyEvent fPropertiesEvents;
  TComponentClass fInnerEditClass = nullptr;
  IkvCustomInnerEdit* fInnerEdit = nullptr;
  WNDPROC fSavedInnerEditWndProc;
  HWND fSubclassedWindow = nullptr;
  bool fInnerEditSubclassed = false;
  Integer fMouseDownButtonIndex = -1;
  TkvEditChangeEventsCatcher fChangeEventsCatcher;
  Integer fClickLockCount = 0;
  std::unique_ptr<TkvTimer> fDoubleClickTimer;
  TkvCustomEditData* fActiveEditData = nullptr;
  bool fInDoEditing = false;
  Integer fValueChangeLockCount = 0;
  bool fFocusedState = false;
  TObject* fInplaceHostItem = nullptr;
  Integer fInplaceRecordIndex = -1;
  TRect fInplaceClientExtent;
  TkvEditContentParams fContentParams;
  bool fIsEditValidated = false;
  bool fEscapeHandled = false;
  bool fIsPosting = false;
  bool fModifiedAfterEnter = false;
  bool fModified = false;
  bool fFocusingForValidation = false;
  std::vector<std::pair<bool, bool>> fModifiedStateStack;
  Variant fEnterValue;
  TkvEditRepositoryItem* fRepositoryItem = nullptr;
  TKeyEvent fOnUnhandledKeyDown;
  TkvEditEditingEvent fOnEditing;
  TNotifyEvent fOnPostEditValue;
  std::unique_ptr<TkvEditDataBinding> fDataBinding;
  Variant fEditValue;
  std::unique_ptr<TkvCustomEditProperties> fProperties;
};

// ---------------------------------------------------------------------------
// In-place editor list
// ---------------------------------------------------------------------------

// What an in-place editor keeps per host (per column) between activations.
class TkvCustomEditData : public TObject {
  DECLARE_CLASS(TkvCustomEditData, TObject)
 public:
  explicit TkvCustomEditData(TkvCustomEdit* AEdit);
  // The data has to be initialised again: at once when it is its editor's
  // active data, else at the next activation.
  void Clear();
  bool Cleared() const { return fCleared; }
  void SetCleared(bool Value) { fCleared = Value; }
  // Nil once the editor is destroyed.
  TkvCustomEdit* Edit() const { return fEdit.Get(); }

 private:
  bool fCleared = true;
  TWeakRef<TkvCustomEdit> fEdit;
};

// The pooled in-place editors of a host, one per properties object.
class TkvInplaceEditList : public TObject, public IkvEditPropertiesUser {
  DECLARE_CLASS(TkvInplaceEditList, TObject)
 public:
  TkvInplaceEditList();
  ~TkvInplaceEditList() override;

  // The editor of these properties, made on first use; its settings are
  // assigned from them every time, without change events.
  TkvCustomEdit* GetEdit(TkvCustomEditProperties* AProperties);
  // An editor of these properties, or a free one of their container class taken over.
  TkvCustomEdit* FindEdit(TkvCustomEditProperties* AProperties);
  // A free editor of the properties class's container class (or of the
  // editor class itself), else a new one appended without properties.
  TkvCustomEdit* GetEditByClass(TkvCustomEditPropertiesClass APropertiesClass);
  TkvCustomEdit* GetEditByClass(TkvCustomEditClass AEditClass);
  TkvCustomEdit* FindEditByClass(TkvCustomEditPropertiesClass APropertiesClass);
  // Frees the editor of exactly these properties; unknown ones are ignored.
  void DisposeEditFor(TkvCustomEditProperties* AProperties);
  void DisconnectProperties(TkvCustomEditProperties* AProperties) override;
  Integer Count() const { return static_cast<Integer>(fItems.size()); }
  TkvCustomEdit* Edits(Integer AIndex) const { return fItems.at(static_cast<size_t>(AIndex)).Edit; }
  TkvCustomEditProperties* PropertiesOf(Integer AIndex) const {
    return fItems.at(static_cast<size_t>(AIndex)).Properties;
  }
  // -1 is ignored.
  void RemoveEntry(Integer AIndex);

 private:
  struct TEntry {
    TkvCustomEdit* Edit;
    TkvCustomEditProperties* Properties;
  };
  Integer FreeEntryOfClass(TClass AEditClass) const;
  TkvCustomEdit* NewEdit(TClass AEditClass, TkvCustomEditProperties* AProperties);

  std::vector<TEntry> fItems;
};

// The editor kinds: properties classes with "ShortName|Description", sorted by
// the text; made on first use, freed by the unit's shut-down.
TkvRegisteredClasses* EditPropertiesRegistry();
// The repository of the default items per value type (owner none); made on
// first use, freed by the unit's shut-down.
TkvEditRepository* GetDefaultEditRepository();

// The screen cursor the unit's start-up installs from "KVEDIT_MOUSEWHEEL".
constexpr TCursor crkvEditMouseWheel = 4101;

// Made by the unit's start-up, freed by its shut-down; nil outside them.
TkvEditStyleController* GetDefaultEditStyleController();

void kvEditInitialization();
void kvEditFinalization();
