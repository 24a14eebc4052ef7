// The image editor: a picture kept as the bytes its graphic writes (a byte
// string, optionally behind the 8-byte graphic header), painted at its own
// size and scrolled, centred, or stretched with its proportions kept. The
// unit holds the list of graphic classes and the loading routine that the
// blob editor shares, the properties with the context menu's layout, the
// view data and view info that paint and measure a cell from the value alone,
// and the control with its menu, clipboard keys and picture file dialogs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editors/kvEdit.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"

class TkvCustomImage;

// ---------------------------------------------------------------------------
// Graphic classes and picture values
// ---------------------------------------------------------------------------

// TBitmap, TIcon, TMetafile and TJPEGImage, in this order, made on first use.
const std::vector<TGraphicClass>& GraphicClassList();
// Appends a class that is not in the list yet.
void AddGraphicClass(TGraphicClass AGraphicClass);
// The first class of the list of that name, ignoring case; nil when none is.
TGraphicClass FindGraphicClass(const String& AName);
// The first class of the list, nil when it is empty.
TGraphicClass DefaultGraphicClass();
// A class set by name: an empty text gives none, the name of a listed class
// that class, and any other name keeps ACurrent.
TGraphicClass GraphicClassByName(const String& AName, TGraphicClass ACurrent);
// The class a picture is read or pasted with: AClass when set (AAsk is not
// asked then), else TBitmap for a paste and none otherwise, which AAsk may change.
template <class TAsk>
TGraphicClass ChooseGraphicClass(TGraphicClass AClass, bool APastingFromClipboard, TAsk AAsk) {
  if (AClass) return AClass;
  TGraphicClass result = APastingFromClipboard ? TBitmap::StaticClass() : nullptr;
  AAsk(result);
  return result;
}
// Streams a graphic class as AName (its name; stored when a class other than
// ADefault is set and APublished) beside AEmptyName (True, stored only
// without a class; read in any form it clears the class), so that "none"
// outlives the default class a new object starts with.
void DefineGraphicClassProperties(TFiler* Filer, const char* AName, const char* AEmptyName, TGraphicClass AClass,
                                  TGraphicClass ADefault, bool APublished,
                                  const std::function<void(const String&)>& ASetName);

// Puts a picture value (a byte string, or a text holding the bytes) into
// APicture through the checked reader of AGraphicClass (none: as a bitmap).
// Any other value, fewer than 8 bytes and bytes the reader refuses leave the
// picture empty; nothing raises. False when the value held bytes that could
// not be read: a caller that must not lose them keeps the value itself.
bool LoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue);
// The bytes the graphic writes; empty for no picture or an empty one.
String SavePictureToText(const TPicture* APicture);
// The largest rectangle of the picture's proportions at R's top-left inside R;
// empty when the picture has no area.
TRect FitRectKeepingAspect(const TRect& R, Integer AWidth, Integer AHeight);

// Hands a picture taken into AEdit to its OnAssignPicture handlers (AAssign)
// with the editor's value changes locked, then lets OnEditing hear of it with
// the modified flags kept as they were; both hold also when a handler raises.
void ConfirmPicture(TkvCustomEdit* AEdit, const std::function<void()>& AAssign);

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

enum class TkvPopupMenuItem : Byte { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
constexpr TkvPopupMenuItem SetHigh(TkvPopupMenuItem) { return TkvPopupMenuItem::pmiCustom; }
using TkvPopupMenuItems = TSet<TkvPopupMenuItem>;

// What the image editor's context menu offers; a change signals nothing.
class TkvPopupMenuLayout : public TPersistent {
  DECLARE_CLASS(TkvPopupMenuLayout, TPersistent)
 public:
  explicit TkvPopupMenuLayout(TPersistent* AOwner = nullptr);
  ~TkvPopupMenuLayout() override;
  void Assign(const TPersistent* Source) override;

  // All but pmiCustom by default.
  TkvPopupMenuItems MenuItems() const { return fMenuItems; }
  void SetMenuItems(TkvPopupMenuItems Value) { fMenuItems = Value; }
  const String& CustomMenuItemCaption() const { return fCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const String& Value) { fCustomMenuItemCaption = Value; }
  // Made on first read.
  TBitmap* GetCustomMenuItemGlyph();
  bool HasCustomMenuItemGlyph() const { return fCustomMenuItemGlyph != nullptr; }
  // A bitmap is copied; nil frees the glyph.
  void SetCustomMenuItemGlyph(const TBitmap* Value);

  static constexpr TkvPopupMenuItems DefaultMenuItems() {
    using enum TkvPopupMenuItem;
    return TkvPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }
  void DefineProperties(TFiler* Filer) override;

 private:
  TPersistent* fOwner;
  TkvPopupMenuItems fMenuItems = DefaultMenuItems();
  String fCustomMenuItemCaption;
  std::unique_ptr<TBitmap> fCustomMenuItemGlyph;
};

// The classic editors declare these names globally, so they are scoped here.
enum class TkvImageTransparency : Byte { gtDefault, gtOpaque, gtTransparent };

using TkvImageAssignPictureEvent = TEvent<void(TObject* Sender, const TPicture* Picture)>;
using TkvImageGraphicClassEvent = TEvent<void(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard,
                                              TGraphicClass& AGraphicClass)>;
using TkvImageEditGraphicClassEvent =
    TEvent<void(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;

class TkvCustomImageProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TkvCustomImageProperties, TkvCustomEditProperties)
 public:
  explicit TkvCustomImageProperties(TPersistent* AOwner);
  ~TkvCustomImageProperties() override;
  void Assign(const TPersistent* Source) override;

  bool CanValidate() override { return true; }
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetContainerClass() const override;
  TClass GetViewInfoClass() const override;
  // Empty for Null, else Caption.
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  Cardinal GetSpecialFeatures() override { return TkvCustomEditProperties::GetSpecialFeatures() | 1; }
  TkvEditSupportedOperations GetSupportedOperations() override {
    return TkvCustomEditProperties::GetSupportedOperations() | 6;
  }
  bool CanReloadWhileEditing() override { return true; }
  // The picture is handed to OnAssignPicture; nothing is ever refused.
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool) override { return false; }

  // The first class of GraphicClassList, nil when it is empty.
  virtual TGraphicClass GetDefaultGraphicClass() const;
  // GraphicClass when set (no event then), else TBitmap when pasting and nil
  // otherwise, then OnGetGraphicClass may change it.
  virtual TGraphicClass GetGraphicClass(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);

  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  bool Center() const { return fCenter; }
  void SetCenter(bool Value);
  const String& CustomFilter() const { return fCustomFilter; }
  void SetCustomFilter(const String& Value) { fCustomFilter = Value; }
  Integer EmptyContentHeight() const { return fEmptyContentHeight; }
  void SetEmptyContentHeight(Integer Value) { fEmptyContentHeight = Value; }
  TGraphicClass GraphicClass() const { return fGraphicClass; }
  void SetGraphicClass(TGraphicClass Value);
  // The class's name or an empty text; an empty text sets none, an unknown name changes nothing.
  String GraphicClassName() const;
  void SetGraphicClassName(const String& Value);
  TkvImageTransparency GraphicTransparency() const { return fGraphicTransparency; }
  void SetGraphicTransparency(TkvImageTransparency Value);
  TkvPopupMenuLayout* PopupMenuLayout() const { return fPopupMenuLayout.get(); }
  void SetPopupMenuLayout(const TkvPopupMenuLayout* Value) { fPopupMenuLayout->Assign(Value); }
  bool ShowFocusRect() const { return fShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool Stretch() const { return fStretch; }
  void SetStretch(bool Value);

  const TkvImageAssignPictureEvent& OnAssignPicture() const { return fOnAssignPicture; }
  void SetOnAssignPicture(TkvImageAssignPictureEvent Value) { fOnAssignPicture = std::move(Value); }
  const TNotifyEvent& OnCustomClick() const { return fOnCustomClick; }
  void SetOnCustomClick(TNotifyEvent Value) { fOnCustomClick = std::move(Value); }
  const TkvImageGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TkvImageGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

 protected:
  // GraphicClassName when the class differs from the default one, and
  // "IsGraphicClassNameEmpty" (written only without a class; read in any form, it clears the class).
  void DefineProperties(TFiler* Filer) override;

 private:
  template <class T>
  void Store(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }

  String fCaption;
  bool fCenter = true;
  String fCustomFilter;
  Integer fEmptyContentHeight = 15;
  TGraphicClass fGraphicClass = nullptr;
  TkvImageTransparency fGraphicTransparency = TkvImageTransparency::gtDefault;
  std::unique_ptr<TkvPopupMenuLayout> fPopupMenuLayout;
  bool fShowFocusRect = true;
  bool fStretch = false;
  TkvImageAssignPictureEvent fOnAssignPicture;
  TNotifyEvent fOnCustomClick;
  TkvImageGraphicClassEvent fOnGetGraphicClass;
};

class TkvImageProperties : public TkvCustomImageProperties {
  DECLARE_CLASS(TkvImageProperties, TkvCustomImageProperties)
 public:
  explicit TkvImageProperties(TPersistent* AOwner) : TkvCustomImageProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

class TkvImageViewInfo : public TkvCustomEditViewInfo {
  DECLARE_CLASS(TkvImageViewInfo, TkvCustomEditViewInfo)
 public:
  TkvImageViewInfo();
  ~TkvImageViewInfo() override;

  // The editor's own picture for a stand-alone editor; else made by the view data and owned.
  TPicture* Picture = nullptr;
  bool OwnsPicture = false;
  // Where a transparent picture is composed; kept between paints, only resized.
  std::unique_ptr<TBitmap> CacheBitmap;
  bool ShowFocusRect = false;
  TPoint ScrollOffset;
  String Caption;
  bool Center = false;
  bool Stretch = false;

  // A picture of its own: the one there is, else a new one that it owns.
  TPicture* EnsurePicture();
  // Everything but the picture's ownership and the cache.
  void Assign(const TkvContainerViewInfo* ASource) override;
  void DrawContent(TkvCanvas* ACanvas) override;
  bool HasTextContent() const override;
  // Where the picture is drawn in R (the client rectangle).
  TRect PictureRect(const TRect& R) const;

 private:
  void DrawGraphic(TkvCanvas* ACanvas, const TRect& P);
};

class TkvImageViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TkvImageViewData, TkvCustomEditViewData)
 public:
  using TkvCustomEditViewData::TkvCustomEditViewData;
  TkvCustomImageProperties* ImageProperties() const { return static_cast<TkvCustomImageProperties*>(Properties); }

  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  // A picture value goes into the view info's picture; any other clears it.
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  TSize GetEditContentSizeCorrection(TkvCanvas* ACanvas, const Variant& AValue,
                                     const TkvEditSizeRequest& ARequest) override;
};

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

class TkvCustomImage : public TkvCustomEdit {
  DECLARE_CLASS(TkvCustomImage, TkvCustomEdit)
 public:
  explicit TkvCustomImage(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomImage() override;
  // The view info shows the editor's own picture.
  void AfterConstruction() override;

  TkvCustomImageProperties* ActiveImageProperties() const {
    return static_cast<TkvCustomImageProperties*>(ActiveProperties());
  }
  TkvImageViewInfo* ImageViewInfo() const { return dynamic_cast<TkvImageViewInfo*>(ViewInfo()); }
  TPicture* Picture() const { return fPicture.get(); }
  // Copies the picture.
  void SetPicture(const TPicture* Value) { fPicture->Assign(Value); }
  Word ClipboardFormat() const { return fClipboardFormat; }
  void SetClipboardFormat(Word Value) { fClipboardFormat = Value; }
  // Made on first use.
  TPopupMenu* ContextMenu() const { return fContextMenu.get(); }
  bool LoadingEditValue() const { return fLoadingEditValue; }
  bool DialogOpen() const { return fDialogOpen; }

  // By the active properties' graphic class: TBitmap and TJPEGImage take a
  // clipboard bitmap, TMetafile a metafile, TIcon never pastes, none needs a picture.
  virtual bool CanPasteFromClipboard();
  // OnCustomClick of the own properties, then of the repository item's.
  virtual void CustomClick();
  // In place the properties' answer for the host's item and record; stand-alone
  // the properties' class, else TBitmap when pasting, then OnGetGraphicClass.
  virtual TGraphicClass GetGraphicClass(bool APastingFromClipboard);
  // OnAssignPicture of the own properties, then of the repository item's.
  void DoAssignPicture();
  // The open and save commands of the menu.
  void ChooseAndLoadPicture();
  void ChooseAndSavePicture();
  // The menu prepared and shown at a client point ((-1, -1): at (10, 10)).
  void PreparePopupMenu();
  void RunMenuCommand(Integer ATag);
  // Both bars back to 0, the offset with them.
  void ResetScrollPositions();
  void UpdateScrollOffset();

  // Null for an empty picture; bytes that could not be read are answered
  // as they came until the picture changes.
  Variant ReadEditValue() override;
  bool CanAutoSize() override;
  bool CanAutoWidth() override { return true; }
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  // Empties the picture when editing is allowed (the menu's Delete, a cut).
  void Clear();
  bool Focused() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;

  const TkvImageEditGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TkvImageEditGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

 protected:
  TkvCustomImage(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);

  bool HasScrollBars() override { return true; }
  void PrepareScrollBarRanges() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override;
  void RecalcScrollBars() override;
  void InternalSetEditValue(const Variant& Value, bool AValidate) override;
  void PropertiesChanged(TObject* Sender) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

 private:
  void Construct();
  void PictureGraphicChanged(TObject* Sender);
  void PictureChanged(TObject* Sender);
  void MenuItemClick(TObject* Sender);
  template <class TEventGetter, class... TArgs>
  void FireOwnAndItemEvent(TEventGetter AGetter, TArgs... AArgs);

  Word fClipboardFormat;
  std::unique_ptr<TPopupMenu> fContextMenu;
  bool fLoadingEditValue = false;
  bool fDialogOpen = false;
  std::unique_ptr<TPicture> fPicture;
  // The value last set whose bytes the graphic class could not read (Null when none).
  Variant fUnreadValue = Variant::Null();
  TkvImageEditGraphicClassEvent fOnGetGraphicClass;
};

class TkvImage : public TkvCustomImage {
  DECLARE_CLASS(TkvImage, TkvCustomImage)
 public:
  explicit TkvImage(TComponent* AOwner, bool AIsInplace = false);
  TkvImageProperties* Properties() const { return static_cast<TkvImageProperties*>(TkvCustomEdit::Properties()); }
  void SetProperties(const TkvImageProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The properties and the four styles.
  void DefineProperties(TFiler* Filer) override;
};

// The glyphs of the context menu, in the order of TkvPopupMenuItem; made by
// the unit's start-up and shared by every image editor (nil outside it).
TCustomImageList* ImageMenuGlyphs();

// The image editor in the editor registry and the menu glyphs.
void kvImageInitialization();
void kvImageFinalization();
