// The edit unit of the editors: the framework's failures (every editor error is
// an EkvEditError, a value the editor's properties refuse an
// EkvEditValidationError), the edit styles (a container style with the values
// of embedded buttons and popup windows on top) and the edit style controller,
// with the one default controller that every stand-alone editor and free style
// falls back to.
#pragma once

#include "editors/kvContainer.h"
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
};

// Made by the unit's start-up, freed by its shut-down; nil outside them.
TkvEditStyleController* GetDefaultEditStyleController();

void kvEditInitialization();
void kvEditFinalization();
