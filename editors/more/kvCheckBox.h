// The check box editor: a value that stands for one of three check states
// (the properties map edit values to states and back), the check glyph painter
// that the check box and the check list box share (a glyph strip, a skin
// painter, the theme or the library's own frames, faces and mark), the view
// data and view info that lay out and paint a check box in a cell, in place
// and stand-alone, the control with its click, key and accelerator toggling,
// its loading and its action link, the filter helper, and the four value
// formats of a list of check states with their encoder and decoder.
#pragma once

#include <memory>
#include <vector>

#include "editors/kvDropDownEdit.h"
#include "editors/kvTextEdit.h"

// The classic editors declare the states' names globally, so these are scoped.
enum class TkvCheckBoxState : Byte { cbsUnchecked, cbsChecked, cbsGrayed };
// How the grayed state is drawn; the state itself stays grayed.
enum class TkvCheckBoxNullValueShowingStyle : Byte { nssUnchecked, nssInactive, nssGrayedChecked };
enum class TkvCheckBoxDrawState : Byte { cdsNormal, cdsHot, cdsPressed, cdsDisabled };

// ---------------------------------------------------------------------------
// Check-state value formats
// ---------------------------------------------------------------------------

// One state per item, in item order.
using TkvCheckStates = std::vector<TkvCheckBoxState>;
enum class TkvCheckStatesValueFormat : Byte { cvfCaptions, cvfIndices, cvfInteger, cvfStatesString };

// The items whose states a value holds, as the encoder and decoder read them.
class IkvCaptionedItems {
 public:
  virtual void GetCaption(Integer AIndex, String& ACaption) = 0;
  virtual Integer GetCount() = 0;

 protected:
  ~IkvCaptionedItems() = default;
};

// Null for nothing to say; see the formats: "<length>:<caption>…" grayed part,
// ";" and the checked part (lengths in characters); indices "g,g;c,c"; the
// checked bits of the first 64 items as a 64-bit integer; one "0", "1" or "2"
// per item.
void EncodeCheckStates(const TkvCheckStates& AStates, IkvCaptionedItems* AItems, TkvCheckStatesValueFormat AFormat,
                       Variant& AValue);
// AStates gets one entry per item. A value the format does not understand
// (the value is outside input: every count is checked against what is left)
// leaves every item unchecked and answers False; nothing raises.
bool DecodeCheckStates(const Variant& AValue, IkvCaptionedItems* AItems, TkvCheckStatesValueFormat AFormat,
                       TkvCheckStates& AStates);
// Trimmed, non-empty and a whole 32-bit integer.
bool IsIntegerText(const String& AText);
// Trimmed, non-empty, digits with at most one decimal separator and a leading
// "-", and a float within ±1.7e308; a text the conversion refuses («-», «,»,
// «-,») is no float text.
bool IsFloatText(const String& AText);
bool IsValueNullOrEmpty(const Variant& AValue);

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

class TkvCustomCheckBoxProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TkvCustomCheckBoxProperties, TkvCustomEditProperties)
 public:
  explicit TkvCustomCheckBoxProperties(TPersistent* AOwner);
  ~TkvCustomCheckBoxProperties() override;
  void Assign(const TPersistent* Source) override;

  TkvCustomEditViewDataClass GetViewDataClass() const override;
  bool HasDisplayText() override { return true; }
  bool CanCompareEditValue() override { return true; }
  TClass GetContainerClass() const override;
  TkvContainerStyleClass GetStyleClass() const override;
  TClass GetViewInfoClass() const override;
  bool CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) override;
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  Cardinal GetSpecialFeatures() override { return TkvCustomEditProperties::GetSpecialFeatures() | 4; }
  TkvEditSupportedOperations GetSupportedOperations() override { return 0x05AD; }
  bool IsActivationChar(char32_t AChar) override { return AChar == U' '; }
  bool IsEditValueValid(const Variant& AValue) override;
  bool CanReloadWhileEditing() override { return true; }
  // The only place where values become states: ValueChecked, ValueUnchecked,
  // everything else grayed (as a 32-bit integer).
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  // The glyph strip, made empty on first call.
  TBitmap* GetGlyphBitmap();
  virtual bool IsInplaceCaptionShown() { return false; }

  TkvCheckBoxState GetCheckState(const Variant& AValue);
  // Matches none of the three state values exactly (same type and equal).
  bool IsForeignValue(const Variant& AValue) const;
  // All three or nothing: pairwise different, checked and unchecked not Null.
  void SetStateValues(const Variant& AValueChecked, const Variant& AValueGrayed, const Variant& AValueUnchecked);

  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool Value) { fAllowGrayed = Value; }
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  bool CaptionAssigned() const { return fCaptionAssigned; }
  void SetCaptionAssigned(bool Value) { fCaptionAssigned = Value; }
  const String& DisplayChecked() const { return fDisplayChecked; }
  void SetDisplayChecked(const String& Value) { fDisplayChecked = Value; }
  const String& DisplayGrayed() const { return fDisplayGrayed; }
  void SetDisplayGrayed(const String& Value) { fDisplayGrayed = Value; }
  const String& DisplayUnchecked() const { return fDisplayUnchecked; }
  void SetDisplayUnchecked(const String& Value) { fDisplayUnchecked = Value; }
  bool FullFocusRect() const { return fFullFocusRect; }
  void SetFullFocusRect(bool Value);
  // Nil until GetGlyphBitmap made it.
  TBitmap* Glyph() const { return fGlyph.get(); }
  // A copy of the bitmap; nil frees the glyph.
  void SetGlyph(const TBitmap* Value);
  Integer GlyphCount() const { return fGlyphCount; }
  void SetGlyphCount(Integer Value);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool Value);
  TkvCheckBoxNullValueShowingStyle NullStyle() const { return fNullStyle; }
  void SetNullStyle(TkvCheckBoxNullValueShowingStyle Value);
  bool UseAlignmentWhenInplace() const { return fUseAlignmentWhenInplace; }
  void SetUseAlignmentWhenInplace(bool Value);
  const Variant& ValueChecked() const { return fValueChecked; }
  void SetValueChecked(const Variant& Value);
  const Variant& ValueGrayed() const { return fValueGrayed; }
  void SetValueGrayed(const Variant& Value);
  const Variant& ValueUnchecked() const { return fValueUnchecked; }
  void SetValueUnchecked(const Variant& Value);

 protected:
  // The owning component is being loaded: stored values are taken as they are.
  bool IsOwnerLoading() const;
  void DefineProperties(TFiler* Filer) override;

 private:
  void GlyphChanged(TObject* Sender);

  bool fAllowGrayed = false;
  String fCaption;
  bool fCaptionAssigned = false;
  String fDisplayChecked, fDisplayGrayed, fDisplayUnchecked;
  bool fFullFocusRect = false;
  std::unique_ptr<TBitmap> fGlyph;
  Integer fGlyphCount = 6;
  bool fMultiLine = false;
  TkvCheckBoxNullValueShowingStyle fNullStyle = TkvCheckBoxNullValueShowingStyle::nssGrayedChecked;
  bool fUseAlignmentWhenInplace = false;
  Variant fValueChecked, fValueGrayed, fValueUnchecked;
};

// The published face: Alignment's horizontal part and the stored tests of the texts and values.
class TkvCheckBoxProperties : public TkvCustomCheckBoxProperties {
  DECLARE_CLASS(TkvCheckBoxProperties, TkvCustomCheckBoxProperties)
 public:
  explicit TkvCheckBoxProperties(TPersistent* AOwner) : TkvCustomCheckBoxProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

// The style never frames the editor: its border style frames the check glyph.
class TkvCheckBoxStyle : public TkvEditStyle {
  DECLARE_CLASS(TkvCheckBoxStyle, TkvEditStyle)
 public:
  using TkvEditStyle::TkvEditStyle;
  bool HasBorder() const override { return false; }
};

bool IsCheckGlyphUsable(const TBitmap* ABitmap, Integer ACount);
TSize GetCheckBoxGlyphSize(TkvCanvas* ACanvas, bool ANative, TBitmap* AGlyph, Integer ACount,
                           TkvLookAndFeelPainterClass ASkinPainter);
// 0 with native painting, a glyph in use or a skin painter, else 2 less the style's frame width.
Integer GetCheckBorderInset(TkvEditBorderStyle ABorderStyle, bool ANative, bool AGlyphInUse,
                            TkvLookAndFeelPainterClass ASkinPainter);
Integer CheckBorderFrameWidth(TkvEditBorderStyle ABorderStyle);
// The image of a strip of ACount for a state: three per row, the pressed row after the normal one.
Integer CheckGlyphIndex(TkvCheckBoxState AState, TkvCheckBoxDrawState ADrawState, Integer ACount);
// One check glyph into R: the strip, the skin painter, the theme, or the own
// frame, face and mark (every own style leaves 2 pixels around the face).
void PaintCheckBoxGlyph(TkvCanvas* ACanvas, const TRect& R, TkvCheckBoxState AState,
                        TkvCheckBoxDrawState ADrawState, TBitmap* AGlyph, Integer AGlyphCount,
                        TkvEditBorderStyle ABorderStyle, bool ANative, TColor ABorderColor, TColor ABackgroundColor,
                        bool AFillBackground, bool ADesigning, bool AFocused, TkvLookAndFeelPainterClass ASkinPainter,
                        TkvCheckBoxNullValueShowingStyle ANullDisplay);
void DrawCheckBoxCaption(TkvCanvas* ACanvas, const String& AText, TFont* AFont, bool AEnabledLook, Cardinal AFlags,
                         const TRect& R, TColor ATextColor);
// The shape of the system check mark (black on white), made by the unit's start-up.
TBitmap* CheckMarkMask();

class TkvCustomCheckBoxViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvCustomCheckBoxViewInfo, TkvCustomTextEditViewInfo)
 public:
  TkvCustomCheckBoxViewInfo() = default;

  TAlignment CheckAlignment = taLeftJustify;
  Integer MarkInset = 0;
  TkvEditBorderStyle CheckBorderKind = TkvEditBorderStyle::ebs3D;
  TBitmap* CheckGlyph = nullptr;  // the properties', not owned
  Integer CheckGlyphCount = 6;
  TRect CheckArea;
  TkvCheckBoxDrawState DrawState = TkvCheckBoxDrawState::cdsNormal;
  TRect FocusFrame;
  bool GlyphInUse = false;
  bool OwnTextColor = false;
  TkvCheckBoxNullValueShowingStyle NullDisplay = TkvCheckBoxNullValueShowingStyle::nssGrayedChecked;
  TkvCheckBoxState CheckState = TkvCheckBoxState::cbsUnchecked;
  bool NativeCheck = false;
  TkvLookAndFeelPainterClass SkinPainter = nullptr;
  TColor CheckBorderColor = clBtnShadow;
  // The caption's kv text flags.
  Cardinal CaptionFlags = 0;

  void DrawContent(TkvCanvas* ACanvas) override;
  void Assign(const TkvContainerViewInfo* ASource) override;
  TkvRegion* GetChangedRegion(const TkvContainerViewInfo* AOther) const override;
  void MoveBy(Integer ADeltaX, Integer ADeltaY) override;
  bool RepaintChangedParts(TkvControl* AControl, const TPoint& AOffset, const TkvCustomEditViewInfo* AOther) override;
  void DrawText(TkvCanvas* ACanvas) override;

 protected:
  bool InternalGetHintInfo(TkvCanvas*, const TPoint&, const TRect&, String&, TRect&, bool&) override { return false; }

 private:
  // The editor's background comes from elsewhere (custom drawing, transparency, the parent).
  bool IsBackgroundTransparent() const;
};

class TkvCustomCheckBoxViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TkvCustomCheckBoxViewData, TkvCustomEditViewData)
 public:
  using TkvCustomEditViewData::TkvCustomEditViewData;
  TkvCustomCheckBoxProperties* CheckBoxProperties() const {
    return static_cast<TkvCustomCheckBoxProperties*>(Properties);
  }

  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  TkvEditBorderStyle GetBorderStyle() const override { return TkvEditBorderStyle::ebsNone; }
  // The check area and the caption (or "Gg").
  TSize GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue, const TkvEditSizeRequest& ARequest) override;
  virtual Cardinal GetDrawTextFlags();
  // The style's border style, mapped while the editor is hot-tracked.
  TkvEditBorderStyle GetCheckBorderKind(Byte AHotTrackState);

 private:
  void CalculateLayout(TkvCanvas* ACanvas, TkvCustomCheckBoxViewInfo* AViewInfo, const TSize& AGlyphSize);
  void CalculateFocusFrame(TkvCanvas* ACanvas, TkvCustomCheckBoxViewInfo* AViewInfo);
  TkvCheckBoxDrawState CalculateDrawState(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                          TkvCustomCheckBoxViewInfo* AViewInfo);
};

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

class TkvCustomCheckBox;

// The check box's link to its action: the check follows the action's while it matches.
class TkvCheckBoxActionLink : public TWinControlActionLink {
  DECLARE_CLASS(TkvCheckBoxActionLink, TWinControlActionLink)
 public:
  explicit TkvCheckBoxActionLink(TObject* AClient);
  bool IsCheckedLinked() override;
  void SetChecked(bool Value) override;

 protected:
  void AssignClient(TObject* AClient) override;

 private:
  TkvCustomCheckBox* fCheckBox = nullptr;
};

class TkvCustomCheckBox : public TkvCustomEdit {
  DECLARE_CLASS(TkvCustomCheckBox, TkvCustomEdit)
 public:
  explicit TkvCustomCheckBox(TComponent* AOwner, bool AIsInplace = false);
  TkvCustomCheckBoxProperties* CheckBoxProperties() const {
    return static_cast<TkvCustomCheckBoxProperties*>(Properties());
  }
  TkvCustomCheckBoxProperties* ActiveCheckBoxProperties() const {
    return static_cast<TkvCustomCheckBoxProperties*>(ActiveProperties());
  }
  TkvCustomCheckBoxViewInfo* CheckBoxViewInfo() const {
    return dynamic_cast<TkvCustomCheckBoxViewInfo*>(ViewInfo());
  }

  // Never stored.
  bool Checked();
  void SetChecked(bool Value);
  TkvCheckBoxState State();
  // While loading the state waits for Loaded; else written through
  // SetEditValueIfAllowed (OnEditing may refuse it).
  void SetState(TkvCheckBoxState Value);
  // The advance of a click, the space key and the accelerator.
  virtual void Toggle();
  void InvalidateCheckArea();
  // The space key is held on the box.
  bool KeyPressed() const { return fKeyPressed; }
  // The action's check, without change events and clicks.
  void SetCheckedFromAction(bool Value);
  // The native look paints the parent's background behind the box.
  bool ParentBackground() const;
  void SetParentBackground(bool Value);

  bool IsTransparentBackgroundSupported() const override { return true; }
  bool IsTransparentBackgroundSupported() override { return true; }
  void GetVisibleBounds(TRect& R) override;
  TkvContainerStyleValues GetUnusedStyleValues() const override {
    return TkvCustomEdit::GetUnusedStyleValues() | kvStyleValueBit(csvEdges);
  }
  TkvEditSizeRequest GetSizeConstraints() override;
  bool UsesParentBackground() override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 protected:
  TkvCustomCheckBox(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  bool HasOwnBorder() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(WideChar& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void InternalSetEditValue(const Variant& Value, bool AValidate) override;
  bool CanClickWhileLoading() override;
  void PropertiesChanged(TObject* Sender) override;
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override;
  void FillViewDataParams(TkvCustomEditViewData* AViewData) override;
  void DoExit() override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  TControlActionLinkClass GetActionLinkClass() const override { return TkvCheckBoxActionLink::StaticClass(); }
  void DefineProperties(TFiler* Filer) override;

 private:
  void UpdateHotTrack();
  bool StateStored();

  bool fKeyPressed = false;
  bool fInLoaded = false;
  bool fStateLoaded = false;
  TkvCheckBoxState fLoadedState = TkvCheckBoxState::cbsUnchecked;
};

class TkvCheckBox : public TkvCustomCheckBox {
  DECLARE_CLASS(TkvCheckBox, TkvCustomCheckBox)
 public:
  explicit TkvCheckBox(TComponent* AOwner, bool AIsInplace = false);
  TkvCheckBoxProperties* Properties() const {
    return static_cast<TkvCheckBoxProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvCheckBoxProperties* Value) { Properties()->Assign(Value); }
  TkvCheckBoxStyle* Style() const { return static_cast<TkvCheckBoxStyle*>(GetStyle()); }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// A check box condition is edited in a fixed list of the checked and the unchecked text.
class TkvFilterCheckBoxHelperMeta : public TkvFilterComboBoxHelperMeta {
 public:
  using TkvFilterComboBoxHelperMeta::TkvFilterComboBoxHelperMeta;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
  void WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;
  void ReadEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties, Variant& AValue,
                     String& ADisplayText) const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  bool FiltersByDisplayText() const override { return true; }
};

class TkvFilterCheckBoxHelper : public TkvFilterComboBoxHelper {
  DECLARE_CLASS_META(TkvFilterCheckBoxHelper, TkvFilterComboBoxHelper, TkvFilterCheckBoxHelperMeta)
};

// A published editor's face on a stream: its properties and its four styles
// (each where it has stored values).
void DefineEditorFace(TFiler* Filer, TkvCustomEdit* AEdit, TPersistent* AProperties);

// The check box in the editor registry, its filter helper, the check mark mask.
void kvCheckBoxInitialization();
void kvCheckBoxFinalization();
