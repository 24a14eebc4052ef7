// The hyperlink editor: a text editor whose text is a link, drawn underlined
// in the link colour and opened by a double click, a single click or a key,
// which either fires a start event or hands the text, with a default prefix
// in front, to the platform's shell opener.
#pragma once

#include "editors/kvTextEdit.h"

enum TkvHyperLinkEditUsePrefix : Byte { upAlways, upOnlyOnExecute, upNever };

class TkvCustomHyperLinkEditProperties : public TkvCustomTextEditProperties {
  DECLARE_CLASS(TkvCustomHyperLinkEditProperties, TkvCustomTextEditProperties)
 public:
  explicit TkvCustomHyperLinkEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  // The text trimmed, with Prefix in front unless it already starts with it (case-sensitive).
  virtual String AddPrefixTo(const String& AText);

  bool SingleClick() const { return fSingleClick; }
  void SetSingleClick(bool Value);
  TColor LinkColor() const { return fLinkColor; }
  void SetLinkColor(TColor Value);
  const String& Prefix() const { return fPrefix; }
  void SetPrefix(const String& Value) { fPrefix = Value; }
  TShortCut StartKey() const { return fStartKey; }
  void SetStartKey(TShortCut Value) { fStartKey = Value; }
  TkvHyperLinkEditUsePrefix UsePrefix() const { return fUsePrefix; }
  void SetUsePrefix(TkvHyperLinkEditUsePrefix Value) { fUsePrefix = Value; }
  // True while UsePrefix is not upNever; writing True sets upAlways, False upNever.
  bool AutoComplete() const { return fUsePrefix != upNever; }
  void SetAutoComplete(bool Value) { fUsePrefix = Value ? upAlways : upNever; }
  const TNotifyEvent& OnStartClick() const { return fOnStartClick; }
  void SetOnStartClick(TNotifyEvent Value) { fOnStartClick = std::move(Value); }

  TClass GetContainerClass() const override;
  TkvContainerStyleClass GetStyleClass() const override;
  TClass GetViewInfoClass() const override;
  TkvEditSupportedOperations GetSupportedOperations() override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool PublishesProperty(const String& AName) const override;

 protected:
  // Prefix is stored only when it differs from its default text.
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fSingleClick = false;
  TColor fLinkColor = TColor(0xFF0000);
  TNotifyEvent fOnStartClick;
  String fPrefix;
  TShortCut fStartKey = 16397;
  TkvHyperLinkEditUsePrefix fUsePrefix = upAlways;
};

class TkvHyperLinkEditProperties : public TkvCustomHyperLinkEditProperties {
  DECLARE_CLASS(TkvHyperLinkEditProperties, TkvCustomHyperLinkEditProperties)
 public:
  explicit TkvHyperLinkEditProperties(TPersistent* AOwner) : TkvCustomHyperLinkEditProperties(AOwner) {}
};

// The link's look: the owning editor's link colour, underlined.
class TkvHyperLinkStyle : public TkvEditStyle {
  DECLARE_CLASS(TkvHyperLinkStyle, TkvEditStyle)
 public:
  using TkvEditStyle::TkvEditStyle;
  TColor GetTextColor() const override;
  TFontStyles GetTextStyle() const override;
};

// A link painted for a host without an editor (a grid cell) is underlined in
// the link colour, or in the text colour of a host state. A single-click link
// counts as a pressed button wherever the mouse is, so hot tracking repaints it.
class TkvHyperLinkEditViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvHyperLinkEditViewInfo, TkvCustomTextEditViewInfo)
 public:
  bool HasPressedButton() const override;
  bool IsRepaintNeededAt(const TPoint& P) const override;
  void PrepareCanvasFont(TkvCanvas* ACanvas) override;
};

class TkvCustomHyperLinkEdit : public TkvCustomTextEdit {
  DECLARE_CLASS(TkvCustomHyperLinkEdit, TkvCustomTextEdit)
 public:
  explicit TkvCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvCustomHyperLinkEditProperties* ActiveHyperLinkProperties() const {
    return static_cast<TkvCustomHyperLinkEditProperties*>(ActiveProperties());
  }

  // The start events, or else the trimmed text (with the prefix unless
  // upNever) opened by the shell opener, which refuses programs and unknown
  // schemes; a refused or failed link is not reported.
  virtual void StartLink();

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter(TControl* AControl) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave(TControl* AControl) override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TkvCustomEditData*& AEditData) override;
  void SelectAll() override;
  // The inner edit also draws the link's colour and underline.
  void UpdateInnerEditAppearance() override;

 protected:
  TkvCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  void PropertiesChanged(TObject* Sender) override;

 private:
  // The cursor goes to the inner edit and the editor and shows at once.
  void ShowCursor(TCursor ACursor);
  void ShowHandCursor();

  TCursor fSavedCursor = crDefault;
  bool fHandShown = false;
};

class TkvHyperLinkEdit : public TkvCustomHyperLinkEdit {
  DECLARE_CLASS(TkvHyperLinkEdit, TkvCustomHyperLinkEdit)
 public:
  explicit TkvHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvHyperLinkEditProperties* Properties() const {
    return static_cast<TkvHyperLinkEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvHyperLinkEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

class TkvFilterHyperLinkEditHelperMeta : public TkvFilterTextEditHelperMeta {
 public:
  using TkvFilterTextEditHelperMeta::TkvFilterTextEditHelperMeta;
  TClass GetEditorClass() const override;
};

class TkvFilterHyperLinkEditHelper : public TkvFilterTextEditHelper {
  DECLARE_CLASS_META(TkvFilterHyperLinkEditHelper, TkvFilterTextEditHelper, TkvFilterHyperLinkEditHelperMeta)
};

// The default prefix's resource text ("http://").
extern const char* const kvSHyperLinkPrefix;

void kvHyperLinkEditInitialization();
void kvHyperLinkEditFinalization();
