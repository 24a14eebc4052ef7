// The image combo box: a combo box whose entries are items of their own (a
// value, a description and an image index); the edit value is the current
// item's value, and the editor and its list show the item's image from an
// image list and, optionally, its description. The list may take a larger
// image list and wrap long descriptions.
#pragma once

#include <memory>

#include "editors/kvDropDownEdit.h"
#include "platform/gui/ImgList.h"

class TkvCustomImageComboBoxProperties;

// The side of the text on which the editor and the list place the image.
enum TkvImageAlign : Byte { iaLeft, iaRight };

class TkvImageComboBoxItem : public TCollectionItem {
  DECLARE_CLASS(TkvImageComboBoxItem, TCollectionItem)
 public:
  // The image of its own index when the properties' images reach that far, else -1.
  explicit TkvImageComboBoxItem(TCollection* ACollection);
  void Assign(const TPersistent* Source) override;

  const String& Description() const { return fDescription; }
  void SetDescription(const String& Value);
  Integer ImageIndex() const { return fImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return fTag; }
  void SetTag(Integer Value) { fTag = Value; }
  const Variant& Value() const { return fValue; }
  void SetValue(const Variant& AValue);

 protected:
  // Tag and Value only when set; the value as a string, an integer or a float.
  void DefineProperties(TFiler* Filer) override;

 private:
  String fDescription;
  Integer fImageIndex = -1;
  Integer fTag = 0;
  Variant fValue;
};

// Every change of the items or of one item is a change of the properties.
class TkvImageComboBoxItems : public TOwnedCollection {
  DECLARE_CLASS(TkvImageComboBoxItems, TOwnedCollection)
 public:
  explicit TkvImageComboBoxItems(TPersistent* AOwner);
  TkvImageComboBoxItem* Add() { return static_cast<TkvImageComboBoxItem*>(TCollection::Add()); }
  TkvImageComboBoxItem* GetItem(int Index) const { return ItemAs<TkvImageComboBoxItem>(Index); }
  TPersistent* Owner() const { return fOwner; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TPersistent* fOwner;
};

class TkvCustomImageComboBoxProperties : public TkvCustomComboBoxProperties {
  DECLARE_CLASS(TkvCustomImageComboBoxProperties, TkvCustomComboBoxProperties)
 public:
  explicit TkvCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TkvCustomImageComboBoxProperties() override;
  void Assign(const TPersistent* Source) override;

  // The first item whose value equals AValue, or nil.
  TkvImageComboBoxItem* FindItemByValue(const Variant& AValue) const;
  // With ShowDescriptions the first item of that description ignoring case, else nil.
  TkvImageComboBoxItem* FindItemByDescription(const String& AText) const;
  // The item's (nil: the defaults') description while descriptions show, and its image.
  void GetItemInfo(const TkvImageComboBoxItem* AItem, String& AText, Integer& AImageIndex) const;
  void GetValueInfo(const Variant& AValue, String& AText, Integer& AImageIndex) const;

  const String& DefaultDescription() const { return fDefaultDescription; }
  void SetDefaultDescription(const String& Value);
  Integer DefaultImageIndex() const { return fDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value);
  TkvImageAlign ImageAlign() const { return fImageAlign; }
  void SetImageAlign(TkvImageAlign Value);
  // A list that is freed is forgotten.
  TCustomImageList* Images() const { return fImagesLink->Sender(); }
  void SetImages(TCustomImageList* Value);
  TkvImageComboBoxItems* Items() const { return fItems.get(); }
  void SetItems(const TkvImageComboBoxItems* Value);
  TCustomImageList* LargeImages() const { return fLargeImagesLink->Sender(); }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return fMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescriptions() const { return fShowDescriptions; }
  void SetShowDescriptions(bool Value);

  Cardinal GetDisplayFormatOptions() override { return 0; }
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetContainerClass() const override;
  TClass GetViewInfoClass() const override;
  // The texts equal (case-sensitively) and, with images, the images too.
  bool CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) override;
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  TkvEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(Variant& AValue, bool AEditing) override;
  using TkvCustomTextEditProperties::IsEditValueValid;
  // The description of the value's item, DefaultDescription for a value no item has.
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditing) override;
  bool UsesDisplayFormat(bool) override { return false; }
  bool FindLookupText(const String& AText) override;
  TClass GetLookupDataClass() const override;
  bool PublishesProperty(const String& AName) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  void ImageListChanged(TObject* Sender);
  void SetImageList(TChangeLink* ALink, TCustomImageList* Value);

  String fDefaultDescription;
  Integer fDefaultImageIndex = -1;
  TkvImageAlign fImageAlign = iaLeft;
  std::unique_ptr<TChangeLink> fImagesLink;
  std::unique_ptr<TkvImageComboBoxItems> fItems;
  std::unique_ptr<TChangeLink> fLargeImagesLink;
  bool fMultiLineText = false;
  bool fShowDescriptions = true;
};

class TkvImageComboBoxProperties : public TkvCustomImageComboBoxProperties {
  DECLARE_CLASS(TkvImageComboBoxProperties, TkvCustomImageComboBoxProperties)
 public:
  explicit TkvImageComboBoxProperties(TPersistent* AOwner) : TkvCustomImageComboBoxProperties(AOwner) {}
};

// The items' descriptions as the lookup texts; the current item follows the edit value.
class TkvImageComboBoxLookupData : public TkvComboBoxLookupData {
  DECLARE_CLASS(TkvImageComboBoxLookupData, TkvComboBoxLookupData)
 public:
  explicit TkvImageComboBoxLookupData(IkvTextEditLookupDataOwner* AOwner) : TkvComboBoxLookupData(AOwner) {}
  String GetItemText(Integer AIndex) override;
  Integer GetItemCount() override;
  const TStringList* ItemTextList() override { return nullptr; }
  TComponentClass GetListBoxClass() const override;
  void UpdateFromText() override;
  TkvCustomImageComboBoxProperties* ImageProperties() const {
    return static_cast<TkvCustomImageComboBoxProperties*>(ActiveProperties());
  }
};

// The popup's list: each row an image and a description that may wrap.
class TkvImageComboBoxListBox : public TkvComboBoxListBox {
  DECLARE_CLASS(TkvImageComboBoxListBox, TkvComboBoxListBox)
 public:
  explicit TkvImageComboBoxListBox(TComponent* AOwner);
  void ItemsChanged() override;
  Integer GetHeightForRows(Integer ARowCount) override;
  Integer GetItemHeight(Integer AIndex) override;
  // The widest description with its image, and a vertical bar when rows are left out.
  virtual Integer GetListWidth();
  // LargeImages when set, else Images.
  TCustomImageList* ListImages() const;
  // The part of a row rectangle its image takes.
  TRect ImageRect(const TRect& R) const;
  TkvCustomImageComboBoxProperties* ImageProperties() const;

 protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;

 private:
  Integer MeasureRow(Integer AIndex);
  // The width descriptions wrap in (0: no wrapping).
  Integer fTextAreaWidth = 0;
};

class TkvImageComboBoxViewInfo : public TkvCustomComboBoxViewInfo {
  DECLARE_CLASS(TkvImageComboBoxViewInfo, TkvCustomComboBoxViewInfo)
 public:
  TkvImageAlign ImageAlign = iaLeft;
  TCustomImageList* Images = nullptr;
  Integer ImageIndex = -1;
  TRect ImageRect;
  bool ShowDescriptions = true;

  void Assign(const TkvContainerViewInfo* ASource) override;
  void DrawContent(TkvCanvas* ACanvas) override;
  void MoveBy(Integer ADeltaX, Integer ADeltaY) override;
};

class TkvImageComboBoxViewData : public TkvCustomComboBoxViewData {
  DECLARE_CLASS(TkvImageComboBoxViewData, TkvCustomComboBoxViewData)
 public:
  using TkvCustomComboBoxViewData::TkvCustomComboBoxViewData;
  TkvCustomImageComboBoxProperties* ImageProperties() const {
    return static_cast<TkvCustomImageComboBoxProperties*>(Properties);
  }
  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  void FillDisplayText(const Variant& AValue, TkvCustomTextEditViewInfo* AViewInfo) override;
  String DisplayValueToText(const Variant& AValue) override;
  void GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace, TkvCustomEditViewInfo* AViewInfo,
                               TSize& AConstantSize, TSize& AMinContentSize,
                               const TkvEditSizeRequest& ARequest) override;
};

class TkvCustomImageComboBox : public TkvCustomComboBox {
  DECLARE_CLASS(TkvCustomImageComboBox, TkvCustomComboBox)
 public:
  explicit TkvCustomImageComboBox(TComponent* AOwner, bool AIsInplace = false);
  TkvCustomImageComboBoxProperties* ActiveImageProperties() const {
    return static_cast<TkvCustomImageComboBoxProperties*>(ActiveProperties());
  }

  void SynchronizeDisplayValue() override;
  void UpdateDrawValue() override;
  // The current item's value (Null without one); the display value is not read.
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  TObject* GetItemObject() override { return nullptr; }
  Variant LookupKeyToEditValue(const Variant& AKey) override;
  void GetPopupContentSize(TSize& ASize) override;

 protected:
  TkvCustomImageComboBox(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  Variant InternalGetEditingValue() override;
  bool IsValidChar(WideChar AKey) override { return AKey >= 32; }
};

class TkvImageComboBox : public TkvCustomImageComboBox {
  DECLARE_CLASS(TkvImageComboBox, TkvCustomImageComboBox)
 public:
  explicit TkvImageComboBox(TComponent* AOwner, bool AIsInplace = false);
  TkvImageComboBoxProperties* Properties() const {
    return static_cast<TkvImageComboBoxProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvImageComboBoxProperties* Value) { Properties()->Assign(Value); }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// Filter values are picked from the items, their descriptions shown.
class TkvFilterImageComboBoxHelperMeta : public TkvFilterComboBoxHelperMeta {
 public:
  using TkvFilterComboBoxHelperMeta::TkvFilterComboBoxHelperMeta;
  TClass GetEditorClass() const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterImageComboBoxHelper : public TkvFilterComboBoxHelper {
  DECLARE_CLASS_META(TkvFilterImageComboBoxHelper, TkvFilterComboBoxHelper, TkvFilterImageComboBoxHelperMeta)
};

void kvImageComboBoxInitialization();
void kvImageComboBoxFinalization();
