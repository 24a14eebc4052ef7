// The blob editor: a large value of a record (a memo text, a picture, an OLE
// object or other bytes) shown closed as an icon of its kind and presence or
// as a short text, and edited in a sizeable popup that holds a memo for the
// memo kind or an image editor for the picture kind, with "&OK" and
// "&Cancel" (or only "&Close") on the popup's system panel. The popup's
// content becomes the edit value on OK, or with AlwaysSaveData on any close
// that is no cancel, when it was changed and editing is allowed. Blob values
// stay as the host gives them: bytes are never read as text, a picture is
// read only by the popup, and painting a cell tells kind and presence only.
// With the kind icons, the settings and the unit's registration.
#pragma once

#include <memory>

#include "editors/kvDropDownEdit.h"
#include "editors/more/kvButtons.h"
#include "editors/more/kvImage.h"
#include "editors/more/kvMemo.h"
#include "platform/gui/ImgList.h"

class TkvCustomBlobEdit;

// bekAuto is decided from the data (ResolveBlobEditKind).
enum TkvBlobEditKind : Byte { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
// A marker text, an icon, or the memo's first line.
enum TkvBlobPaintStyle : Byte { bpsDefault, bpsIcon, bpsText };

// The text the closed editor shows: with AFullText a memo's whole string,
// else by the paint style ("(memo)", "(MEMO)", "(picture)", "(PICTURE)" for
// bpsDefault; the memo's text before its first line break for bpsText;
// nothing for bpsIcon). Reads the stored kind (bekAuto is not resolved).
String GetBlobDisplayText(const Variant& AValue, class TkvCustomBlobEditProperties* AProperties, bool AFullText);
// The list of the eight kind icons (none before the unit's start-up).
TCustomImageList* BlobIconImageList();
// Loads the icons "KVBMBLOB_*" from the program's resources into the list.
void CreateBlobIcons();
// Whether a blob value holds data: not Null, Empty, an empty text or no bytes.
bool BlobValueHasData(const Variant& AValue);
// A key inside the popup content: mrOk, mrCancel or 0 (the key is consumed
// when the answer is not 0).
TModalResult PopupKeyToModalResult(Word& Key, TShiftState Shift, bool AEnterCloses, bool AAlwaysSaveData);

// The buttons on the popup's system panel: their height for a font whose
// "Wg" is ATextHeight high, and where Cancel and OK stand beside the size
// grip (OK left of Cancel, a third of the height apart), anchored to the
// grip's side so that they follow a resize.
Integer BlobPopupButtonHeight(Integer ATextHeight);
struct TkvBlobPopupButtonPlaces {
  TRect Cancel, OK;
  TAnchors Anchors;
};
TkvBlobPopupButtonPlaces PlaceBlobPopupButtons(const TRect& AGripPaintRect, TkvPopupGripCorner ACorner,
                                               Integer APanelHeight, Integer AWindowWidth, Integer AButtonWidth,
                                               Integer AButtonHeight);
// The least popup width that leaves room for AButtonCount buttons beside a scroll bar of AScrollBarWidth.
Integer BlobPopupMinWidth(Integer AScrollBarWidth, Integer AButtonCount, Integer AButtonWidth, Integer AButtonHeight);

class TkvCustomBlobEditProperties : public TkvCustomPopupEditProperties {
  DECLARE_CLASS(TkvCustomBlobEditProperties, TkvCustomPopupEditProperties)
 public:
  explicit TkvCustomBlobEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  // A stored bekAuto becomes the kind the default values provider names (no
  // provider: bekBlob), unless the provider has no data yet; the drop-down
  // button follows, the change signal is only recorded.
  void ResolveBlobEditKind();

  bool AlwaysSaveData() const { return fAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { fAlwaysSaveData = Value; }
  TkvBlobEditKind BlobEditKind() const { return fBlobEditKind; }
  // The drop-down button is a down arrow for the memo and picture kinds, an ellipsis otherwise.
  void SetBlobEditKind(TkvBlobEditKind Value);
  TkvBlobPaintStyle BlobPaintStyle() const { return fBlobPaintStyle; }
  void SetBlobPaintStyle(TkvBlobPaintStyle Value);
  bool MemoAutoReplace() const { return fMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { fMemoAutoReplace = Value; }
  TEditCharCase MemoCharCase() const { return fMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { fMemoCharCase = Value; }
  Integer MemoMaxLength() const { return fMemoMaxLength; }
  void SetMemoMaxLength(Integer Value) { fMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return fMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { fMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return fMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { fMemoScrollBars = Value; }
  bool MemoWantReturns() const { return fMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { fMemoWantReturns = Value; }
  bool MemoWantTabs() const { return fMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { fMemoWantTabs = Value; }
  bool MemoWordWrap() const { return fMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { fMemoWordWrap = Value; }
  // The picture popup takes the picture's size.
  bool PictureAutoSize() const { return fPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { fPictureAutoSize = Value; }
  // The popup image's file dialog filter.
  const String& PictureFilter() const { return fPictureFilter; }
  void SetPictureFilter(const String& Value) { fPictureFilter = Value; }
  // The class that reads a picture value; none leaves it to OnGetGraphicClass.
  TGraphicClass PictureGraphicClass() const { return fPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value);
  // The class's name or an empty text; an empty text sets none, an unknown name changes nothing.
  String PictureGraphicClassName() const;
  void SetPictureGraphicClassName(const String& Value);
  TkvImageTransparency PictureTransparency() const { return fPictureTransparency; }
  void SetPictureTransparency(TkvImageTransparency Value) { fPictureTransparency = Value; }
  // The popup image's menu keeps its load and save items.
  bool ShowExPopupItems() const { return fShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { fShowExPopupItems = Value; }
  // The popup image has a context menu at all.
  bool ShowPicturePopup() const { return fShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { fShowPicturePopup = Value; }
  const TkvImageAssignPictureEvent& OnAssignPicture() const { return fOnAssignPicture; }
  void SetOnAssignPicture(TkvImageAssignPictureEvent Value) { fOnAssignPicture = std::move(Value); }
  const TkvImageGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TkvImageGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

  // The first class of GraphicClassList, none when it is empty.
  virtual TGraphicClass GetDefaultGraphicClass() const;
  // PictureGraphicClass when set (no event then), else TBitmap when pasting
  // and none otherwise, then OnGetGraphicClass may change it.
  TGraphicClass GetGraphicClass(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);

  bool CanValidate() override { return fBlobEditKind == bekMemo; }
  Cardinal GetDisplayFormatOptions() override { return 0; }
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  bool HasDisplayText() override { return false; }
  TClass GetContainerClass() const override;
  TClass GetViewInfoClass() const override;
  // Equal only as memo first lines of bpsText: two blob values never display alike otherwise.
  bool CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) override;
  // Null: empty; by the stored kind: the memo's text, "(PICTURE)", "OLE", "BLOB"; bekAuto: empty.
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  bool UsesDisplayFormat(bool AFocused) override;
  Cardinal GetSpecialFeatures() override;
  TkvEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(Variant& AValue, bool AEditing) override {
    (void)AValue, (void)AEditing;
    return true;
  }
  using TkvCustomPopupEditProperties::IsEditValueValid;
  bool IsDropDownOnClick() override { return true; }
  TkvPopupWindowClass GetPopupWindowClass() const override;
  bool PublishesProperty(const String& AName) const override;
  TStreamDefaults StreamDefaults() const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  // A setting that signals a change when it takes a new value.
  template <class T>
  void Store(T& AField, const T& AValue);

  bool fAlwaysSaveData = true;
  TkvBlobEditKind fBlobEditKind = bekAuto;
  TkvBlobPaintStyle fBlobPaintStyle = bpsIcon;
  bool fMemoAutoReplace = false;
  bool fMemoWantReturns = true;
  bool fMemoWantTabs = true;
  bool fMemoOEMConvert = false;
  bool fMemoWordWrap = true;
  Integer fMemoMaxLength = 0;
  TEditCharCase fMemoCharCase = ecNormal;
  TScrollStyle fMemoScrollBars = ssNone;
  bool fPictureAutoSize = true;
  String fPictureFilter;
  TGraphicClass fPictureGraphicClass = nullptr;
  TkvImageTransparency fPictureTransparency = TkvImageTransparency::gtDefault;
  bool fShowExPopupItems = true;
  bool fShowPicturePopup = true;
  TkvImageAssignPictureEvent fOnAssignPicture;
  TkvImageGraphicClassEvent fOnGetGraphicClass;
};

class TkvBlobEditProperties : public TkvCustomBlobEditProperties {
  DECLARE_CLASS(TkvBlobEditProperties, TkvCustomBlobEditProperties)
 public:
  explicit TkvBlobEditProperties(TPersistent* AOwner) : TkvCustomBlobEditProperties(AOwner) {}
};

// The closed editor's paint state: an icon or a text.
class TkvBlobEditViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvBlobEditViewInfo, TkvCustomTextEditViewInfo)
 public:
  TkvBlobEditViewInfo() = default;
  TRect IconRect;
  // Into BlobIconImageList; -1 while a text is shown or the kind is not known yet.
  Integer IconIndex = -1;

  void Assign(const TkvContainerViewInfo* ASource) override;
  void DrawContent(TkvCanvas* ACanvas) override;
  void MoveBy(Integer ADeltaX, Integer ADeltaY) override;

 protected:
  // A blob cell never shows a hint.
  bool InternalGetHintInfo(TkvCanvas* ACanvas, const TPoint& P, const TRect& ABounds, String& AText,
                           TRect& ATextRect, bool& AIsMultiLine) override;
};

class TkvBlobEditViewData : public TkvCustomDropDownEditViewData {
  DECLARE_CLASS(TkvBlobEditViewData, TkvCustomDropDownEditViewData)
 public:
  using TkvCustomDropDownEditViewData::TkvCustomDropDownEditViewData;
  TkvCustomBlobEditProperties* BlobProperties() const {
    return static_cast<TkvCustomBlobEditProperties*>(Properties);
  }
  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  // The icon for kind and presence (no icon for a kind still unknown), or the text.
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  void GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace, TkvCustomEditViewInfo* AViewInfo,
                               TSize& AConstantSize, TSize& AMinContentSize,
                               const TkvEditSizeRequest& ARequest) override;
  String DisplayValueToText(const Variant& AValue) override;
  void CalculateTextFlags(TkvCanvas* ACanvas, TkvCustomTextEditViewInfo* AViewInfo) override;
};

// The memo in the popup: its keys may close the popup with a result.
class TkvPopupMemo : public TkvMemo {
  DECLARE_CLASS(TkvPopupMemo, TkvMemo)
 public:
  explicit TkvPopupMemo(TComponent* AOwner) : TkvMemo(AOwner) {}
  // Not owned.
  TkvCustomBlobEdit* Edit = nullptr;
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// The image in the popup: its keys may close the popup with a result, and
// are the image's own keys besides.
class TkvPopupImage : public TkvImage {
  DECLARE_CLASS(TkvPopupImage, TkvImage)
 public:
  explicit TkvPopupImage(TComponent* AOwner) : TkvImage(AOwner) {}
  // Not owned.
  TkvCustomBlobEdit* Edit = nullptr;
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// The blob editor's popup: the character that opened it goes to a memo that may take it.
class TkvBlobEditPopupWindow : public TkvPopupEditPopupWindow {
  DECLARE_CLASS(TkvBlobEditPopupWindow, TkvPopupEditPopupWindow)
 public:
  explicit TkvBlobEditPopupWindow(TControl* AOwnerControl) : TkvPopupEditPopupWindow(AOwnerControl) {}
  void ForwardChar(WideChar Ch) override;
};

class TkvCustomBlobEdit : public TkvCustomPopupEdit {
  DECLARE_CLASS(TkvCustomBlobEdit, TkvCustomPopupEdit)
 public:
  explicit TkvCustomBlobEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomBlobEdit() override;

  TkvCustomBlobEditProperties* ActiveBlobProperties() const {
    return static_cast<TkvCustomBlobEditProperties*>(ActiveProperties());
  }
  Integer ButtonWidth() const { return fButtonWidth; }
  TkvButton* CancelButton() const { return fCancelButton.get(); }
  TkvButton* OKButton() const { return fOKButton.get(); }
  TkvCustomEdit* ContentControl() const { return fContentControl.get(); }
  TkvPopupMemo* PopupMemo() const { return dynamic_cast<TkvPopupMemo*>(fContentControl.get()); }
  TkvPopupImage* PopupImage() const { return dynamic_cast<TkvPopupImage*>(fContentControl.get()); }

  // Makes or updates the content and the buttons for the stored kind; a kind
  // without content (OLE, other bytes, not known yet) takes away any content
  // made for an earlier kind, so that no popup opens for it.
  virtual void CreatePopupControl();
  virtual void DestroyPopupControls();
  virtual void PopupControlEditing(TObject* Sender, bool& CanEdit);
  // In place the properties' answer for the host's item and record; stand-alone
  // PictureGraphicClass, else TBitmap when pasting, then OnGetGraphicClass.
  TGraphicClass GetGraphicClass(bool APastingFromClipboard);
  // The content's value becomes the edit value when it changed, the close
  // asks for it and editing is allowed: a memo's text as a text, a picture
  // as its bytes (Null for none).
  void TakePopupValue();
  // A picture taken: OnAssignPicture hears of it, then OnEditing.
  void ConfirmPopupPicture();
  // OnAssignPicture of the own properties, then of the repository item's.
  void DoAssignPicture(const TPicture* APicture);
  void PopupControlChanged(TObject* Sender);
  // The popup image's file dialog closed: a picture loaded while the popup is
  // closed is taken as at a close, and OnPopupClosed hears the reason.
  void PopupControlPopupClosed(TObject* Sender, Integer AReason);

  const TkvImageEditGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TkvImageEditGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

  bool IsInnerEditShown() override { return false; }
  String GetInnerEditText() override;
  // While the popup is open its memo's text or its picture's bytes, else the
  // stored value: a picture is never read back as a text.
  Variant GetEditingValue() override;
  void SynchronizeDisplayValue() override;
  void SynchronizeEditValue() override;
  String GetDisplayText() override;
  bool SetDisplayTextFromItem(const String& AText) override;
  void SetEditingText(const String& AText) override;
  void InitializePopupWindow() override;
  TWinControl* GetPopupFocusedControl() override;
  // A picture popup with PictureAutoSize fits the picture and a 2-pixel margin.
  void GetPopupContentSize(TSize& ASize) override;
  void UpdatePopupWindowSettings() override;
  // The value is taken, then the close sequence runs; it runs to its end
  // also when taking the value fails, and the failure passes on afterwards.
  void PopupClosed(TObject* Sender) override;

 protected:
  TkvCustomBlobEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  void SetInternalDisplayValue(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;
  void FontChanged() override;
  void ColorChanged() override;

 private:
  void Construct();
  // The content of class C, made when missing (an earlier content of another class goes first).
  template <class C>
  C* EnsureContentControl();
  void CreatePopupMemo();
  void CreatePopupImage();
  void CreateButtons();
  void PrepareButton(std::unique_ptr<TkvButton>& AButton, const String& ACaption, Integer AHeight);
  void PopupImageGraphicClass(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass);
  void PopupImagePropertiesGraphicClass(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard,
                                        TGraphicClass& AGraphicClass);

  Integer fButtonWidth = 0;
  std::unique_ptr<TkvButton> fOKButton;
  std::unique_ptr<TkvButton> fCancelButton;
  std::unique_ptr<TkvCustomEdit> fContentControl;
  TkvImageEditGraphicClassEvent fOnGetGraphicClass;
};

class TkvBlobEdit : public TkvCustomBlobEdit {
  DECLARE_CLASS(TkvBlobEdit, TkvCustomBlobEdit)
 public:
  explicit TkvBlobEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvBlobEditProperties* Properties() const {
    return static_cast<TkvBlobEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvBlobEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The properties and the four styles.
  void DefineProperties(TFiler* Filer) override;
};

// The unit's start-up and shut-down: the icons and the registration.
void kvBlobEditInitialization();
void kvBlobEditFinalization();
