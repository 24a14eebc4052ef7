// The text editor unit: the settings every text-based editor kind shares (what
// text shows a value, what text is edited, what a typed text must be), the
// window-less layout and painting of a text value, the lookup items an editor
// completes against with the list box its popup shows, the inner EDIT window
// of a focused text editor and the text edit control itself.
#pragma once

#include <bitset>
#include <memory>

#include "editors/kvContainer.h"
#include "editors/kvDrawTextUtils.h"
#include "editors/kvEdit.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/kvFormats.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TextControl.h"

class TkvCustomTextEdit;
class TkvTextEdit;
class TkvCustomInnerTextEdit;
class TkvCustomInnerTextEditHelper;
class TkvCustomTextEditLookupData;
class TkvCustomEditListBox;
class TkvCustomTextEditViewInfo;

enum TkvEditEchoMode : Byte { eemNormal, eemPassword };
enum TkvTextEditViewStyle : Byte { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };

// Characters of the single-byte range; IsValidChar always accepts those in ValidChars.
using TkvCharSet = std::bitset<256>;

using TkvNewLookupDisplayTextEvent = TEvent<void(TObject* Sender, const String& AText)>;

// The editing styles of the text editors (GetEditingStyle).
constexpr Byte kvesFreeText = 0, kvesMustMatch = 1, kvesFixedList = 2, kvesNoEdit = 3;

// ---------------------------------------------------------------------------
// Text edit properties
// ---------------------------------------------------------------------------

// Which of the text settings were given on the properties object itself.
class TkvTextEditPropertiesValues : public TkvCustomEditPropertiesValues {
  DECLARE_CLASS(TkvTextEditPropertiesValues, TkvCustomEditPropertiesValues)
 public:
  explicit TkvTextEditPropertiesValues(TkvCustomEditProperties* AOwner) : TkvCustomEditPropertiesValues(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;

  bool DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(bool Value);
  bool EditFormat() const { return fEditFormat; }
  void SetEditFormat(bool Value);
  // A change calls the properties' MaxLengthChanged.
  bool MaxLength() const { return fMaxLength; }
  void SetMaxLength(bool Value);
  bool MaxValue() const { return fMaxValue; }
  void SetMaxValue(bool Value);
  bool MinValue() const { return fMinValue; }
  void SetMinValue(bool Value);
  // Whether the properties' stream holds any of the flags: one given for a
  // value that does not show it (an empty format, a bound of 0).
  virtual bool HasFlagsToStore() const;

 protected:
  // A flag goes into a stream only where the value itself does not imply it.
  void DefineProperties(TFiler* Filer) override;
  // The flag of a format or a bound published under AName is stored.
  bool FormatFlagStored(bool AFlag, const String& AFormat, const char* AName) const;
  bool BoundFlagStored(bool AFlag, Extended ABound, const char* AName) const;

 private:
  void Store(bool& AFlag, bool AValue);

  bool fDisplayFormat = false;
  bool fEditFormat = false;
  bool fMaxLength = false;
  bool fMaxValue = false;
  bool fMinValue = false;
};

// The settings of every text-based editor kind. Hears locale changes from
// the format controller from construction to destruction.
class TkvCustomTextEditProperties : public TkvCustomEditProperties, public IkvFormatControllerListener {
  DECLARE_CLASS(TkvCustomTextEditProperties, TkvCustomEditProperties)
 public:
  explicit TkvCustomTextEditProperties(TPersistent* AOwner);
  ~TkvCustomTextEditProperties() override;
  void Assign(const TPersistent* Source) override;

  // IkvFormatControllerListener
  void FormatChanged() override;

  // Sets AError and AErrorText ("Value out of bounds") for a value outside the
  // active bounds. AEdit converts the display value; without one the
  // properties' own unfocused conversion does.
  virtual void CheckValueBounds(const Variant& ADisplayValue, String& AErrorText, TkvCustomEdit* AEdit,
                                bool& AError);
  virtual Variant GetEmptyDisplayValue() { return Variant(String()); }
  // Whether the text is one of LookupItems, ignoring case.
  virtual bool FindLookupText(const String& AText);
  virtual String GetDefaultDisplayFormat() { return String(); }
  virtual Integer GetDefaultMaxLength();
  virtual Integer GetLookupDropDownRows() { return 8; }
  // kvesFreeText, kvesMustMatch, kvesFixedList or kvesNoEdit.
  virtual Byte GetEditingStyle() { return HideCursor() ? kvesNoEdit : kvesFreeText; }
  // Nil: the kind uses no lookup data.
  virtual TClass GetLookupDataClass() const;
  virtual bool IsThousandSeparatorUsed(bool AEditing) {
    (void)AEditing;
    return false;
  }
  // The format the editing text is made with (AEdit may be nil).
  virtual void GetEditFormatInfo(bool& AIsCurrency, bool& AProviderFormats, String& AFormat, TkvCustomEdit* AEdit);
  virtual bool IsEditValueNumeric() { return false; }
  virtual bool HasLookupPopup() { return false; }
  virtual bool IsMultiLine() { return false; }
  // Whether a key pressed while the editor's popup is open goes to its list.
  virtual bool IsPopupKey(Word AKey, TShiftState AShift) {
    (void)AKey, (void)AShift;
    return false;
  }
  // 0 the lower bound, 1 the upper one.
  virtual bool IsValueBoundsActive(int ABound);
  virtual bool IsValueBoundsDefined();
  virtual void LookupItemsChanged(TObject* Sender);
  virtual void MaxLengthChanged() { Changed(); }
  virtual void ChangeCharCase(TEditCharCase Value);
  // A kind that edits through a mask leaves its lookup data alone while masked.
  virtual bool UseLookupData() const { return GetLookupDataClass() != nullptr; }
  // Echo characters for a password, else CharCase applied.
  virtual void ApplyEchoMode(String& AText);
  // May rewrite AValue (to a string in CharCase).
  virtual bool IsDisplayValueValid(Variant& AValue, bool AEditing);

  // The value's text for painting, filtering and searching.
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  // The text of a value for its editor (a refused value gives its plain
  // string, or no text where ShowsRefusedValueAsText says so).
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditing);
  // A kind whose values are dates or times shows one it cannot convert as no text.
  virtual bool ShowsRefusedValueAsText() { return true; }
  // A numeric kind's value as text: with the display format, or while editing
  // with the edit format (thousand separators where the kind uses them).
  String NumberToText(const Variant& AValue, bool AEditing);

  void AlignmentChanged(TObject* Sender) override;
  void SetAlignment(const TkvEditAlignment* Value) override;
  bool CanValidate() override { return true; }
  // The text editor edits them in place.
  TClass GetContainerClass() const override;
  Cardinal GetDisplayFormatOptions() override { return 1; }
  String GetValidationErrorText(Integer ACode) override;
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  bool HasDisplayText() override { return true; }
  bool CanCompareEditValue() override { return true; }
  TClass GetViewInfoClass() const override;
  bool CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) override;
  TkvEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(const Variant& AValue) override {
    Variant copy = AValue;
    return IsEditValueValid(copy, false);
  }
  // Null and non-string values are valid; a string as IsDisplayValueValid says (it may rewrite it).
  virtual bool IsEditValueValid(Variant& AValue, bool AEditing);
  // The edit value of a display value where no editor converts it (a numeric
  // kind's number text gives the number, an empty text Null).
  virtual Variant DisplayValueToEditValue(const Variant& ADisplayValue, bool AEditing);
  bool CanReloadWhileEditing() override { return GetEditingStyle() != kvesNoEdit; }
  // Raises "Could not convert to numeric value" for a numeric kind's value
  // that is neither empty, a number nor a string.
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool AFocused) override {
    (void)AFocused;
    return true;
  }

  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase Value) { ChangeCharCase(Value); }
  // The field when assigned, else the provider's, else GetDefaultDisplayFormat.
  String DisplayFormat();
  void SetDisplayFormat(const String& Value);
  TkvEditEchoMode EchoMode() const { return fEchoMode; }
  void SetEchoMode(TkvEditEchoMode Value);
  // The format GetEditFormatInfo resolves.
  String EditFormat();
  void SetEditFormat(const String& Value);
  bool ExactLookupMatch() const { return fExactLookupMatch; }
  void SetExactLookupMatch(bool Value);
  bool FixedListIncrementalTyping() const { return fFixedListIncrementalTyping; }
  void SetFixedListIncrementalTyping(bool Value);
  bool FormatChangeInProgress() const { return fFormatChangeInProgress; }
  bool HideCursor() const { return fHideCursor; }
  void SetHideCursor(bool Value);
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);
  TImeMode ImeMode() const { return fImeMode; }
  void SetImeMode(TImeMode Value);
  const String& ImeName() const { return fImeName; }
  void SetImeName(const String& Value);
  bool ImmediateUpdateText() const { return fImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value);
  bool IncrementalSearch() const { return fIncrementalSearch; }
  void SetIncrementalSearch(bool Value);
  // The owned list itself: hosts fill it in place; writing assigns into it.
  TStringList* LookupItems() const { return fLookupItems.get(); }
  void SetLookupItems(const TStrings* Value) { fLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return fLookupItems->Sorted(); }
  void SetLookupItemsSorted(bool Value) { fLookupItems->SetSorted(Value); }
  // The field when assigned, else the provider's default.
  Integer MaxLength();
  void SetMaxLength(Integer Value);
  Extended MaxValue();
  void SetMaxValue(Extended Value);
  Extended MinValue();
  void SetMinValue(Extended Value);
  // Kept for the inner edit; no conversion is made.
  bool OEMConvert() const { return fOEMConvert; }
  void SetOEMConvert(bool Value);
  // #0 echoes "*".
  WideChar PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(WideChar Value);
  bool UseDisplayFormatWhenEditing() const { return fUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value);
  const TkvCharSet& ValidChars() const { return fValidChars; }
  void SetValidChars(const TkvCharSet& Value);
  // Kept in the buttons view style and HideCursor.
  TkvTextEditViewStyle ViewStyle() const;
  void SetViewStyle(TkvTextEditViewStyle Value);
  TkvTextEditPropertiesValues* AssignedValues() const {
    return static_cast<TkvTextEditPropertiesValues*>(TkvCustomEditProperties::AssignedValues());
  }

  const TkvNewLookupDisplayTextEvent& OnNewLookupDisplayText() const { return fOnNewLookupDisplayText; }
  void SetOnNewLookupDisplayText(TkvNewLookupDisplayTextEvent Value) { fOnNewLookupDisplayText = std::move(Value); }

  // The flag of a format or bound is stored only where the class streams the value.
  bool PublishesProperty(const String& AName) const override;

 protected:
  TkvCustomTextEditProperties(TPersistent* AOwner, TkvCustomEditPropertiesValuesClass AValuesClass);
  // The legacy "IsDisplayFormatAssigned" is read into the DisplayFormat flag.
  void DefineProperties(TFiler* Filer) override;

 private:
  template <class T>
  void Store(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }

  TEditCharCase fCharCase = ecNormal;
  String fDisplayFormat;
  TkvEditEchoMode fEchoMode = eemNormal;
  String fEditFormat;
  bool fFixedListIncrementalTyping = true;
  bool fFormatChangeInProgress = false;
  bool fHideCursor = false;
  bool fHideSelection = true;
  TImeMode fImeMode = imDontCare;
  String fImeName;
  bool fImmediateUpdateText = false;
  bool fIncrementalSearch = true;
  std::unique_ptr<TStringList> fLookupItems;
  Integer fMaxLength = 0;
  Extended fMaxValue = 0;
  Extended fMinValue = 0;
  bool fExactLookupMatch = false;
  bool fOEMConvert = false;
  WideChar fPasswordChar = 0;
  bool fUseDisplayFormatWhenEditing = false;
  TkvCharSet fValidChars;
  TkvNewLookupDisplayTextEvent fOnNewLookupDisplayText;
};

// The text editor's settings as forms stream them.
class TkvTextEditProperties : public TkvCustomTextEditProperties {
  DECLARE_CLASS(TkvTextEditProperties, TkvCustomTextEditProperties)
 public:
  explicit TkvTextEditProperties(TPersistent* AOwner) : TkvCustomTextEditProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

// Whether the text editor's settings stream the property of that name (the
// kinds built on the text editor publish these and their own).
bool IsTextEditPublishedProperty(const String& AName);

// Thousand separators put into a number text (existing ones are removed
// first; an exponent part and surrounding blanks are kept as they are).
String InsertThousandSeparators(const String& AText);
// The text without the locale's thousand separators.
String RemoveThousandSeparators(const String& AText);
// The editor's text as typing AChar over its selection would leave it;
// AEmptied tells whether nothing was left once the selection was taken out.
String TextAfterTyping(TkvCustomTextEdit* AEdit, WideChar AChar, bool& AEmptied);

// A string list streamed as a list of strings; what is read is handed to ASet.
void DefineStringsProperty(TFiler* Filer, const String& AName, const TStrings* AList,
                           std::function<void(const TStrings*)> ASet, bool AStored);

// ---------------------------------------------------------------------------
// Text view data and view info
// ---------------------------------------------------------------------------

// The text rows a view info prepared on its first draw.
struct TkvTextOutData {
  bool EndEllipsis = false;
  bool Prepared = false;
  Integer RowCount = 0;
  Integer SelectionStart = 0;
  Integer SelectionLength = 0;
  TColor SelectionBackColor = clHighlight;
  TColor SelectionTextColor = clHighlightText;
  TkvTextLayoutParams TextParams;
  TRect TextRect;
  TkvTextRows TextRows;
  // What the rows were laid out from. A cell painted again with the same text
  // in the same area, flags and font on the same device context keeps them.
  struct TLayoutSource {
    bool Valid = false;
    HDC DC = nullptr;
    TLogFont Font;
    int CharExtra = 0;
    TkvTextOutFlags Flags = TkvTextOutFlags::None;
    Integer LineLimit = 0;
    TkvTextLayoutParams Params;  // as calculated, before the rows were placed
    String Text;
  } LaidFrom;
};

using TkvDrawTextHook = TEvent<void(TkvCanvas* ACanvas, const TRect& R)>;

// Width and height of a text laid out for a size request in the view data's
// style font, the content offsets added: what the text editors measure and
// what other kinds measure their texts with. AFixedListAlignment: the text
// stands a pixel off the frame, as in a fixed list.
TSize kvTextContentSize(TkvCanvas* ACanvas, TkvCustomEditViewData* AViewData, const String& AText,
                        TkvTextOutFlags AFlags, const TkvEditSizeRequest& ARequest, Integer ALineCount,
                        bool AFixedListAlignment = false);

// Lays a text value out: its text, the text area, the text flags (one or
// several rows) and the highlighted range.
class TkvCustomTextEditViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TkvCustomTextEditViewData, TkvCustomEditViewData)
 public:
  TkvCustomTextEditViewData(TkvCustomEditProperties* AProperties, TkvCustomEditStyle* AStyle, bool AIsInplace)
      : TkvCustomEditViewData(AProperties, AStyle, AIsInplace) {}

  bool ProviderFormatsValue = false;
  // What the editor (or the host) tells of the text: whether it is being
  // edited, the line limit, the selection and its colours (clDefault: derived).
  bool Editing = false;
  Integer MaxLineCount = 0;
  Integer SelStart = 0, SelLength = 0;
  TColor SelTextColor = clDefault, SelBackgroundColor = clDefault;

  TkvCustomTextEditProperties* TextProperties() const {
    return static_cast<TkvCustomTextEditProperties*>(Properties);
  }

  virtual bool IsInnerEditShown();
  virtual Integer GetMaxLineCount() { return MaxLineCount; }
  virtual bool HasDropDownList() { return false; }
  virtual void CalculateTextFlags(TkvCanvas* ACanvas, TkvCustomTextEditViewInfo* AViewInfo);
  virtual void FillDisplayText(const Variant& AValue, TkvCustomTextEditViewInfo* AViewInfo);
  virtual TkvTextOutFlags GetDrawTextFlags();
  virtual TRect GetTextOffsets();

  void InitializeFromProperties() override;
  String DisplayValueToText(const Variant& AValue) override;
  TSize GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue, const TkvEditSizeRequest& ARequest) override;
  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  TRect GetEditContentExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) override;

  // Width and height of a text laid out for a size request (kvTextContentSize).
  TSize TextContentSize(TkvCanvas* ACanvas, const String& AText, TkvTextOutFlags AFlags,
                        const TkvEditSizeRequest& ARequest, Integer ALineCount);

 protected:
  void PrepareSelection(TkvCustomTextEditViewInfo* AViewInfo);
  // The fixed-list kinds keep their text a pixel off the frame.
  bool UsesFixedListAlignment();
};

// A text value's paint state; paints background, frame, text and focus.
class TkvCustomTextEditViewInfo : public TkvCustomEditViewInfo {
  DECLARE_CLASS(TkvCustomTextEditViewInfo, TkvCustomEditViewInfo)
 public:
  TkvCustomTextEditViewInfo() = default;

  bool HasDropDownList = false;
  TkvDrawTextHook DrawTextHook;
  bool SelectionBarShown = false;
  TkvTextOutFlags TextFlags = TkvTextOutFlags::None;
  Byte TextEditingStyle = kvesFreeText;
  bool PopupShown = false;
  bool InnerEditShown = false;
  bool UseDrawTextHook = false;
  Integer LineLimit = 0;
  Integer SelectionStart = 0, SelectionLength = 0;
  TColor SelectionTextColor = clHighlightText, SelectionBackColor = clHighlight;
  String DisplayText;
  TkvTextOutData TextOut;
  TRect TextArea;

  virtual void DrawText(TkvCanvas* ACanvas);
  void DrawContent(TkvCanvas* ACanvas) override;
  void MoveBy(Integer ADeltaX, Integer ADeltaY) override;

 protected:
  bool InternalGetHintInfo(TkvCanvas* ACanvas, const TPoint& P, const TRect& ABounds, String& AText,
                           TRect& ATextRect, bool& AIsMultiLine) override;

 private:
  void PrepareTextOut(TkvCanvas* ACanvas);
};

// ---------------------------------------------------------------------------
// Lookup data and edit list box
// ---------------------------------------------------------------------------

// What the lookup data asks of the text editor that owns it; the text edit
// control answers it.
class IkvTextEditLookupDataOwner {
 public:
  virtual TkvCustomEdit* GetLookupEdit() = 0;
  // The editor's Text.
  virtual String GetLookupEditText() = 0;
  // Set while the text is being set from an item, so the item is not found again from it.
  virtual void SetLookupTextUpdating(bool Value) = 0;

 protected:
  ~IkvTextEditLookupDataOwner() = default;
};

// The editor's view of its item list; an item's key is its index (-1: none).
class IkvTextEditLookupData {
 public:
  virtual bool AdjustListSize(TSize& ASize, Integer AMaxHeight) = 0;
  virtual void SyncSelectionToCurrentKey() = 0;
  virtual void EditDestroying() = 0;
  virtual void PopupPrepared() = 0;
  virtual void PopupShowed(const String& ATypedPrefix) = 0;
  virtual bool HasItemText(const String& AText) = 0;
  virtual TControl* GetActiveControl() = 0;
  virtual Variant GetCurrentKey() = 0;
  virtual String GetDisplayText(const Variant& AKey) = 0;
  virtual TNotifyEvent GetOnCurrentKeyChanged() = 0;
  virtual TNotifyEvent GetOnSelectItem() = 0;
  virtual TSize GetListSize(Integer AMaxHeight, Integer AMaxWidth) = 0;
  // ADirection: 0 first, 1 last, 2 next, 3 previous, 4 page up, 5 page down.
  virtual void Go(int ADirection, bool ACircular) = 0;
  virtual void CreateList(TWinControl* AParent) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsMouseOverList(const TPoint& AScreenPoint) = 0;
  // The first item (after the current one with ANext) that the text begins;
  // AText becomes the item's spelling of the prefix, ATail the rest of the item.
  virtual bool Locate(String& AText, String& ATail, bool ANext) = 0;
  virtual void SetListBounds(const TRect& R) = 0;
  virtual void Refresh() = 0;
  virtual void SelectItem() = 0;
  virtual void SetCurrentKey(const Variant& AKey) = 0;
  virtual void SetOnCurrentKeyChanged(TNotifyEvent AValue) = 0;
  virtual void SetOnSelectItem(TNotifyEvent AValue) = 0;
  virtual void UpdateFromText() = 0;

 protected:
  ~IkvTextEditLookupData() = default;
};

class TkvCustomTextEditLookupDataMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomTextEditLookupData* Create(IkvTextEditLookupDataOwner* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, IkvTextEditLookupDataOwner*> && !std::is_abstract_v<C>)
      fCreate = [](IkvTextEditLookupDataOwner* o) -> TkvCustomTextEditLookupData* { return new C(o); };
  }

 private:
  TkvCustomTextEditLookupData* (*fCreate)(IkvTextEditLookupDataOwner*) = nullptr;
};

class TkvCustomTextEditLookupData : public TkvInterfacedPersistent, public IkvTextEditLookupData {
  DECLARE_CLASS_META(TkvCustomTextEditLookupData, TkvInterfacedPersistent, TkvCustomTextEditLookupDataMeta)
 public:
  explicit TkvCustomTextEditLookupData(IkvTextEditLookupDataOwner* AOwner);
  ~TkvCustomTextEditLookupData() override;

  // IkvTextEditLookupData
  bool AdjustListSize(TSize& ASize, Integer AMaxHeight) override;
  void SyncSelectionToCurrentKey() override { SetItemIndex(fCurrentKey); }
  void EditDestroying() override {}
  void PopupPrepared() override {}
  void PopupShowed(const String& ATypedPrefix) override { (void)ATypedPrefix; }
  bool HasItemText(const String& AText) override { return IndexOf(AText) != -1; }
  TControl* GetActiveControl() override;
  Variant GetCurrentKey() override { return Variant(fCurrentKey); }
  String GetDisplayText(const Variant& AKey) override;
  TNotifyEvent GetOnCurrentKeyChanged() override { return fOnCurrentKeyChanged; }
  TNotifyEvent GetOnSelectItem() override { return fOnSelectItem; }
  TSize GetListSize(Integer AMaxHeight, Integer AMaxWidth) override;
  void Go(int ADirection, bool ACircular) override;
  void CreateList(TWinControl* AParent) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool IsMouseOverList(const TPoint& AScreenPoint) override;
  bool Locate(String& AText, String& ATail, bool ANext) override {
    return FindItemByText(AText, ATail, ANext, false);
  }
  void SetListBounds(const TRect& R) override;
  void Refresh() override { SyncListItemCount(); }
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void SetOnCurrentKeyChanged(TNotifyEvent AValue) override { fOnCurrentKeyChanged = std::move(AValue); }
  void SetOnSelectItem(TNotifyEvent AValue) override { fOnSelectItem = std::move(AValue); }
  void UpdateFromText() override;

  virtual String GetItemText(Integer AIndex);
  virtual Integer GetItemCount();
  // The string list holding exactly the texts GetItemText answers, which the
  // searches walk without copying them; nil makes them ask GetItemText item by
  // item. A kind that answers GetItemText from elsewhere answers nil here.
  virtual const TStringList* ItemTextList();
  // A class of TkvCustomEditListBox, or nil.
  virtual TComponentClass GetListBoxClass() const { return nullptr; }
  virtual void SyncItemIndexFromList(TObject* Sender);
  virtual bool FindItemByText(String& AText, String& ATail, bool AStartAfterCurrent, bool AExact);
  virtual void SyncListItemCount();

  // The first item equal to the text ignoring case, -1 if none.
  Integer IndexOf(const String& AText);
  Integer CurrentKey() const { return fCurrentKey; }
  Integer ItemIndex() const { return fItemIndex; }
  // Made by CreateList with the popup window as its owner, which frees it.
  TkvCustomEditListBox* List() const { return fList.Get(); }
  IkvTextEditLookupDataOwner* Owner() const { return fOwner; }
  TkvCustomEdit* Edit() const { return fOwner->GetLookupEdit(); }
  TkvCustomTextEditProperties* ActiveProperties() const;

 protected:
  void InternalSetCurrentKey(Integer AKey);
  void SetItemIndex(Integer AIndex);
  void NoMatch(const String& AText, bool AExact);

 private:
  void NoMatch(Byte AEditingStyle, const String& AText, bool AExact);
  // The first index from AFrom below ACount whose item text AMatches accepts, -1 if none.
  template <class F>
  Integer FirstItemWhere(Integer AFrom, Integer ACount, F AMatches);

  Integer fCurrentKey = -1;
  Integer fItemIndex = -1;
  TWeakRef<TkvCustomEditListBox> fList;
  IkvTextEditLookupDataOwner* fOwner;
  TNotifyEvent fOnCurrentKeyChanged;
  TNotifyEvent fOnSelectItem;
};

// The list box of a text editor's popup: its entries carry no texts of their
// own (drawing and measuring ask GetItemText), the item under the mouse
// becomes the selected one, and it looks focused while the editor keeps the focus.
class TkvCustomEditListBox : public TkvCustomInnerListBox {
  DECLARE_CLASS(TkvCustomEditListBox, TkvCustomInnerListBox)
 public:
  explicit TkvCustomEditListBox(TComponent* AOwner);

  bool HotTrack() const { return fHotTrack; }
  void SetHotTrack(bool Value) { fHotTrack = Value; }
  const TNotifyEvent& OnSelectionChanged() const { return fOnSelectionChanged; }
  void SetOnSelectionChanged(TNotifyEvent Value) { fOnSelectionChanged = std::move(Value); }

  virtual bool IsItemDrawnSpecially(Integer AIndex, const TRect& R, TOwnerDrawState AState) {
    (void)AIndex, (void)R, (void)AState;
    return false;
  }
  virtual String GetItemText(Integer AIndex);
  virtual void ItemsChanged() {}
  virtual Integer GetHeightForRows(Integer ARowCount) { return ARowCount * GetItemHeight(-1); }
  virtual Integer GetItemHeight(Integer AIndex);
  virtual Integer GetItemWidth(Integer AIndex);
  bool NeedsDefaultDraw() override;

  // The platform's, then SelectionChanged.
  virtual void SetItemIndex(int AIndex);
  Integer GetItemData(Integer AIndex) const {
    (void)AIndex;
    return 0;
  }
  void SetItemData(Integer AIndex, Integer AData) { (void)AIndex, (void)AData; }
  void SelectionChanged();
  // Only the number of entries changes.
  void SetItemCount(Integer ACount);
  bool IsListVisible();
  void RecreateList();
  // The editor whose properties apply: the popup window's editor.
  TkvCustomEdit* Edit() const;

 protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
  void Click() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

 private:
  TCanvas* MeasureCanvas();

  bool fHotTrack = true;
  TNotifyEvent fOnSelectionChanged;
};

// ---------------------------------------------------------------------------
// Inner text edit and text edit control
// ---------------------------------------------------------------------------

// The state of the inner edit before a key, to tell whether the key changed it.
struct TkvCustomInnerTextEditPrevState {
  bool TextSaved = false;
  String Text;
  Integer SelLength = 0;
  Integer SelStart = 0;
};

// The inner edit's operations as the text editor uses them.
class IkvInnerTextEdit : public IkvCustomInnerEdit {
 public:
  virtual void ClearSelection() = 0;
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual bool GetAutoSelect() = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual TkvEditEchoMode GetEchoMode() = 0;
  virtual bool GetHideSelection() = 0;
  // Input-method text arrives as whole characters, so no half character is ever pending: #0.
  virtual WideChar GetPendingTrailByte() = 0;
  virtual TImeMode GetImeMode() = 0;
  virtual TImeName GetImeName() = 0;
  virtual bool GetKeyConsumed() = 0;
  virtual Integer GetMaxLength() = 0;
  virtual bool IsMultiLine() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual TNotifyEvent GetOnSelChange() = 0;
  virtual WideChar GetPasswordChar() = 0;
  virtual Integer GetSelLength() = 0;
  virtual Integer GetSelStart() = 0;
  virtual String GetSelText() = 0;
  virtual void SelectAll() = 0;
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual void SetAutoSelect(bool Value) = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  virtual void SetEchoMode(TkvEditEchoMode Value) = 0;
  virtual void SetHideSelection(bool Value) = 0;
  virtual void SetKeyConsumed(bool Value) = 0;
  virtual void SetImeMode(TImeMode Value) = 0;
  virtual void SetImeName(const TImeName& Value) = 0;
  virtual void SetMaxLength(Integer Value) = 0;
  virtual void SetOEMConvert(bool Value) = 0;
  virtual void SetOnSelChange(TNotifyEvent Value) = 0;
  virtual void SetPasswordChar(WideChar Value) = 0;
  virtual void SetSelLength(Integer Value) = 0;
  virtual void SetSelStart(Integer Value) = 0;
  virtual void SetSelText(const String& Value) = 0;

 protected:
  ~IkvInnerTextEdit() = default;
};

// Implements IkvInnerTextEdit on its inner edit; made and owned by it.
class TkvCustomInnerTextEditHelper : public TkvInterfacedPersistent, public IkvInnerTextEdit {
  DECLARE_CLASS(TkvCustomInnerTextEditHelper, TkvInterfacedPersistent)
 public:
  explicit TkvCustomInnerTextEditHelper(TkvCustomInnerTextEdit* AEdit);

  TkvCustomInnerTextEdit* InnerEdit() const { return fEdit; }
  // The selection asked for while characters of one input are still pending.
  Integer PendingSelLength = 0;
  Integer PendingSelStart = 0;

  // IkvContainerInnerControl
  TWinControl* GetInnerControl() override;
  TkvContainer* GetContainer() override;
  // IkvCustomInnerEdit
  LRESULT CallDefaultWindowProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) override;
  Variant GetValue() override;
  TNotifyEvent GetOnChange() override;
  bool GetReadOnly() override;
  void LockBounds(bool ALock) override;
  void FocusKeepingSelection() override;
  void SetValue(const Variant& AValue) override;
  void SetParentControl(TWinControl* AParent) override;
  void SetOnChange(TNotifyEvent AValue) override;
  void SetReadOnly(bool AValue) override;
  // IkvInnerTextEdit
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment GetAlignment() override;
  bool GetAutoSelect() override;
  TEditCharCase GetCharCase() override;
  TkvEditEchoMode GetEchoMode() override;
  bool GetHideSelection() override;
  WideChar GetPendingTrailByte() override;
  TImeMode GetImeMode() override;
  TImeName GetImeName() override;
  bool GetKeyConsumed() override;
  Integer GetMaxLength() override;
  bool IsMultiLine() override { return false; }
  bool GetOEMConvert() override;
  TNotifyEvent GetOnSelChange() override;
  WideChar GetPasswordChar() override;
  Integer GetSelLength() override;
  Integer GetSelStart() override;
  String GetSelText() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(bool Value) override;
  void SetCharCase(TEditCharCase Value) override;
  void SetEchoMode(TkvEditEchoMode Value) override;
  void SetHideSelection(bool Value) override;
  void SetKeyConsumed(bool Value) override;
  void SetImeMode(TImeMode Value) override;
  void SetImeName(const TImeName& Value) override;
  void SetMaxLength(Integer Value) override;
  void SetOEMConvert(bool Value) override;
  void SetOnSelChange(TNotifyEvent Value) override;
  void SetPasswordChar(WideChar Value) override;
  void SetSelLength(Integer Value) override;
  void SetSelStart(Integer Value) override;
  void SetSelText(const String& Value) override;

 private:
  TkvCustomInnerTextEdit* fEdit;
};

// The EDIT window of a focused text editor: without border or frame, its
// keys, mouse, focus and clipboard messages reach the owning editor first.
class TkvCustomInnerTextEdit : public TCustomEdit, public IkvContainerInnerControl, public IkvInnerEditHelper {
  DECLARE_CLASS(TkvCustomInnerTextEdit, TCustomEdit)
 public:
  explicit TkvCustomInnerTextEdit(TComponent* AOwner);
  ~TkvCustomInnerTextEdit() override;

  TAlignment Alignment() const { return fAlignment; }
  TkvEditEchoMode EchoMode() const { return fEchoMode; }
  TkvCustomInnerTextEditHelper* Helper() const { return fHelper.get(); }
  // Characters still expected from one input-method character (never more than one here).
  Integer PendingCharCount = 0;
  WideChar PendingTrailByte = 0;
  bool KeyConsumed = false;
  Integer BoundsLockCount = 0;
  WideChar PasswordCharValue = 0;
  TNotifyEvent OnSelChange;

  // The owning editor, or nil.
  TkvCustomEdit* Container() const;
  void SavePrevState(TkvCustomInnerTextEditPrevState& AState, bool ASaveText);
  bool HasChangedSince(const TkvCustomInnerTextEditPrevState& AState);
  void SetStoredAlignment(TAlignment Value);
  void SetStoredEchoMode(TkvEditEchoMode Value);
  void UpdateEchoMode();

  // IkvContainerInnerControl
  TWinControl* GetInnerControl() override { return this; }
  TkvContainer* GetContainer() override;
  // IkvInnerEditHelper
  IkvCustomInnerEdit* GetHelper() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;
  bool CanFocus() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

 protected:
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateHandleDone() override;
  void DefaultHandler(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  // Passed to the editor, in its coordinates.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoDragDrop(TObject* Source, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  friend class TkvCustomInnerTextEditHelper;
  void SetMargins();
  void RunCharMessage(TMessage& Message);
  void RunKeyDownMessage(TMessage& Message);
  void RunClipboardMessage(TMessage& Message);

  bool fCreating = true;
  TAlignment fAlignment = taLeftJustify;
  TkvEditEchoMode fEchoMode = eemNormal;
  std::unique_ptr<TkvCustomInnerTextEditHelper> fHelper;
};

// The single-line text editor: keeps the edit value, the display value and
// the inner EDIT's text and selection in step; completes typed text against
// its lookup items; validates every typed, pasted or cut text before the EDIT
// changes; paints the value itself while the EDIT is hidden.
class TkvCustomTextEdit : public TkvCustomEdit, public IkvTextEditLookupDataOwner, public IkvFormatControllerListener {
  DECLARE_CLASS(TkvCustomTextEdit, TkvCustomEdit)
 public:
  explicit TkvCustomTextEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomTextEdit() override;

  bool BeepOnEnter() const { return fBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { fBeepOnEnter = Value; }
  bool LookupCompleted() const { return fLookupCompleted; }
  // Only with a window and a different flag; recomputes and repaints.
  void SetLookupCompleted(bool Value);
  // The flag alone (the inner edit's character handling).
  void SetLookupCompletedFlag(bool Value) { fLookupCompleted = Value; }
  bool ClosePopupKeyPending() const { return fClosePopupKeyPending; }
  void SetClosePopupKeyPending(bool Value) { fClosePopupKeyPending = Value; }
  bool LookupTextUpdating() const { return fLookupTextUpdating; }
  // Keys, the wheel or a double click are moving the current item.
  bool LookupNavigating() const { return fLookupNavigating; }
  TkvCustomTextEditLookupData* LookupData() const { return fLookupData.get(); }
  // The text at destruction (answers WM_GETTEXT once the properties are gone).
  const String& SavedText() const { return fSavedText; }

  // The own properties (the grid fills their LookupItems when the editor uses them).
  TkvCustomTextEditProperties* GetProperties() const {
    return static_cast<TkvCustomTextEditProperties*>(Properties());
  }
  TkvCustomTextEditProperties* ActiveTextProperties() const {
    return static_cast<TkvCustomTextEditProperties*>(ActiveProperties());
  }
  IkvInnerTextEdit* InnerTextEdit() const { return dynamic_cast<IkvInnerTextEdit*>(InnerEdit()); }
  Byte EditingStyle() const { return ActiveTextProperties()->GetEditingStyle(); }

  String Text();
  void SetText(const String& Value) override;
  Integer GetSelStart();
  Integer GetSelLength();
  void SetSelStart(Integer Value);
  void SetSelLength(Integer Value);
  // The caret's character index in the EDIT, from the caret's pixel position.
  Integer GetCaretCharIndex();
  Integer ItemIndex() { return GetLookupItemIndex(); }
  void SetItemIndex(Integer Value) { SetLookupItemIndex(Value); }

  // The text that replacing the selection by AText would give, validated.
  virtual bool CanChangeSelText(const String& AText, String& ANewText, Integer& ANewSelStart);
  virtual void SetInnerEditText(const String& AText);
  virtual void ClearSelection();
  virtual Integer GetLookupItemIndex();
  virtual void SetLookupItemIndex(Integer Value);
  virtual bool CanDropDown(int AKind) { (void)AKind; return false; }
  virtual bool SetDisplayTextFromItem(const String& AText) { return TrySetDisplayText(AText); }
  virtual String GetDisplayText() { return GetInnerEditText(); }
  virtual bool IsStandaloneUnbound();
  virtual void ResetLookupCompletion();
  virtual void SelChange() {}
  virtual bool TrySetDisplayText(const String& AText);
  // The inner EDIT takes the painted background, font and text colour.
  virtual void UpdateInnerEditAppearance();
  // ApplyEditFormat for a numeric kind with bounds whose value is not being edited.
  virtual void ApplyEditFormatIfUnmodified();
  // Kinds with value bounds bring their value into them.
  virtual void ApplyEditFormat() {}
  // A typed text that is none of the lookup items.
  virtual void DoNewLookupDisplayText(const String& AText);
  virtual Integer GetInnerEditTextHeight();
  virtual TObject* GetItemObject();
  virtual Variant ItemIndexToLookupKey(Integer AIndex) { return Variant(AIndex); }
  virtual Variant LookupKeyToEditValue(const Variant& AKey);
  virtual Integer LookupKeyToItemIndex(const Variant& AKey);
  // When the host allows editing: the text, modified.
  virtual void SetEditingText(const String& AText);
  // The display text in line with the value after a properties change.
  virtual void RevertDisplayValue();
  virtual void ReloadEditValue() { DataBinding()->DataChanged(); }

  // IkvFormatControllerListener
  void FormatChanged() override;

  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  bool IsInnerEditShown() override;
  String GetInnerEditText() override;
  void UpdateInnerEditValue(const Variant& AValue) override;
  void SynchronizeDisplayValue() override;
  virtual void SynchronizeEditValue();
  void UpdateDrawValue() override;
  bool IsSelectionEmpty() override { return GetSelLength() == 0; }
  bool CanModify() override { return EditingStyle() != kvesNoEdit; }
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override {
    (void)AEditing;
    AEditValue = ADisplayValue;
  }
  void WndProc(TMessage& Message) override;
  TkvEditSizeRequest GetSizeConstraints() override;
  void Activate(TkvCustomEditData*& AEditData) override;
  void Loaded() override;
  // A pending popup-close Escape is forgotten once no popup is open.
  void KeyPress(WideChar& Key) override;

  // IkvTextEditLookupDataOwner
  TkvCustomEdit* GetLookupEdit() override { return this; }
  String GetLookupEditText() override { return Text(); }
  void SetLookupTextUpdating(bool Value) override { fLookupTextUpdating = Value; }

 protected:
  TkvCustomTextEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass,
                    TComponentClass AInnerEditClass = TkvCustomInnerTextEdit::StaticClass());

  void InternalSetDisplayValue(const Variant& Value) override;
  void SetInternalDisplayValue(const Variant& Value) override;
  Variant InternalGetEditingValue() override { return Variant(Text()); }
  void ContentChanged() override;
  void AdjustInnerEditPosition() override;
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override;
  void InnerEditWndProc(TMessage& Message) override;
  void RestoreInnerEditWndProc() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(WideChar& Key) override;
  bool IsTextChangingKey(WideChar AKey) override;
  bool IsEditValueKey(Word AKey, TShiftState AShift) override;
  bool IsValidChar(WideChar AKey) override;
  bool HandlesNavigationKeys() override { return true; }
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void GetInnerControlClipRect(const TRect& R, TWinControl* AControl, TkvWindowRegion& ARegionInfo) override;
  void DoExit() override;
  void PropertiesChanged(TObject* Sender) override;
  virtual void LookupItemSelected(TObject* Sender);
  // Moves the current lookup item (ADirection as IkvTextEditLookupData::Go).
  void NavigateLookup(int ADirection, bool ACircular = false);
  bool LookupMatch(String& AText);
  bool CanAcceptInput();

 private:
  void Construct();
  void RestoreThousandSeparators();

  bool fBeepOnEnter = true;
  bool fLookupCompleted = false;
  bool fSetTextGuard = false;
  bool fSynchronizing = false;
  bool fLookupNavigating = false;
  String fSavedText;
  bool fPositioning = false;
  bool fClosePopupKeyPending = false;
  std::unique_ptr<TkvCustomTextEditLookupData> fLookupData;
  bool fLookupTextUpdating = false;
};

// The published text editor; also the editor of a grid's text cells.
class TkvTextEdit : public TkvCustomTextEdit {
  DECLARE_CLASS(TkvTextEdit, TkvCustomTextEdit)
 public:
  explicit TkvTextEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvTextEditProperties* Properties() const { return static_cast<TkvTextEditProperties*>(TkvCustomEdit::Properties()); }
  void SetProperties(const TkvTextEditProperties* Value) { Properties()->Assign(Value); }
  // Published with the container's inner control following.
  using TkvCustomTextEdit::SetDragKind;

 protected:
  // The published values a form stream holds: BeepOnEnter, Properties, the
  // four styles and Text.
  void DefineProperties(TFiler* Filer) override;
};

// The text editor's published face in a form stream: BeepOnEnter, AProperties
// (the editor's published properties object), the four styles and, with
// AStoresText, Text. The editors published on the text editor's face stream
// theirs through it.
void DefineTextEditFace(TFiler* Filer, TkvCustomTextEdit* AEdit, TPersistent* AProperties, bool AStoresText = true);


// The filter value editor of the text kinds: a text edit that selects its
// whole text on entry and hides the selection without the focus.
class TkvFilterTextEditHelperMeta : public TkvFilterEditHelperMeta {
 public:
  using TkvFilterEditHelperMeta::TkvFilterEditHelperMeta;
  TClass GetEditorClass() const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
  void WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;
};

class TkvFilterTextEditHelper : public TkvCustomFilterEditHelper {
  DECLARE_CLASS_META(TkvFilterTextEditHelper, TkvCustomFilterEditHelper, TkvFilterTextEditHelperMeta)
};

// The unit's start-up and shut-down: the text editor in the editor registry
// and its filter helper with the filter edits controller.
void kvTextEditInitialization();
void kvTextEditFinalization();
