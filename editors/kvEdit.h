// The edit unit of the editors: the framework's failures (every editor error is
// an EkvEditError, a value the editor's properties refuse an
// EkvEditValidationError), the edit styles (a container style with the values
// of embedded buttons and popup windows on top) and the edit style controller,
// with the one default controller that every stand-alone editor and free style
// falls back to.
#pragma once

#include <memory>

#include "editors/kvContainer.h"
#include "platform/gui/Graphics.h"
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

// Made by the unit's start-up, freed by its shut-down; nil outside them.
TkvEditStyleController* GetDefaultEditStyleController();

void kvEditInitialization();
void kvEditFinalization();
