// The image editor: the graphic classes and picture values, the properties
// and the menu layout, painting and measuring through the view data and view
// info, the control's value, clipboard, menu, file dialogs and scrolling, and
// the unit's start-up.
#include "editors/more/kvImage.h"

#include <algorithm>
#include <cmath>

#include "editors/kvDropDownEdit.h"
#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUtils.h"
#include "editors/more/kvCheckBox.h"
#include "foundation/kvClasses.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/jpeg/Jpeg.h"

IMPLEMENT_CLASS(TkvPopupMenuLayout)
IMPLEMENT_CLASS(TkvCustomImageProperties)
IMPLEMENT_CLASS(TkvImageProperties)
IMPLEMENT_CLASS(TkvImageViewInfo)
IMPLEMENT_CLASS(TkvImageViewData)
IMPLEMENT_CLASS(TkvCustomImage)
IMPLEMENT_CLASS(TkvImage)

namespace {

using enum TkvPopupMenuItem;
using T = TkvImageTransparency;

// The menu's captions, read through the localizer each time the menu shows.
const char* const kvSMenuItemCaptionCut = "Cu&t";
const char* const kvSMenuItemCaptionCopy = "&Copy";
const char* const kvSMenuItemCaptionPaste = "&Paste";
const char* const kvSMenuItemCaptionDelete = "&Delete";
const char* const kvSMenuItemCaptionLoad = "&Load...";
const char* const kvSMenuItemCaptionSave = "Save &As...";

const char* const kMenuGlyphNames[] = {"KVMENUIMAGE_CUT",    "KVMENUIMAGE_COPY", "KVMENUIMAGE_PASTE",
                                       "KVMENUIMAGE_DELETE", "KVMENUIMAGE_LOAD", "KVMENUIMAGE_SAVE"};

// The menu's items in order: the command tag of each (-1 a separator).
constexpr Integer kMenuTags[] = {0, 1, 2, 3, -1, 4, 5, -1, 6};

std::unique_ptr<std::vector<TGraphicClass>> gGraphicClasses;
std::unique_ptr<TCustomImageList> gMenuGlyphs;
int gInitCount = 0;

bool IsPictureValue(const Variant& AValue) { return VarIsBytes(AValue) || VarIsStr(AValue); }

bool IsClassOf(TGraphicClass AClass, TGraphicClass AKind) { return AClass && AClass->InheritsFrom(AKind); }

// Restores a flag on every way out.
class TFlagSetter {
 public:
  TFlagSetter(bool& AFlag, bool AValue) : fFlag(AFlag), fOld(AFlag) { fFlag = AValue; }
  ~TFlagSetter() { fFlag = fOld; }
  TFlagSetter(const TFlagSetter&) = delete;
  TFlagSetter& operator=(const TFlagSetter&) = delete;

 private:
  bool& fFlag;
  bool fOld;
};

}  // namespace

// ---------------------------------------------------------------------------
// Graphic classes and picture values
// ---------------------------------------------------------------------------

static std::vector<TGraphicClass>& Classes() {
  if (!gGraphicClasses)
    gGraphicClasses = std::make_unique<std::vector<TGraphicClass>>(
        std::vector<TGraphicClass>{TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                                   TJPEGImage::StaticClass()});
  return *gGraphicClasses;
}

const std::vector<TGraphicClass>& GraphicClassList() { return Classes(); }

void AddGraphicClass(TGraphicClass AGraphicClass) {
  std::vector<TGraphicClass>& classes = Classes();
  if (AGraphicClass && std::find(classes.begin(), classes.end(), AGraphicClass) == classes.end())
    classes.push_back(AGraphicClass);
}

TGraphicClass FindGraphicClass(const String& AName) {
  for (TGraphicClass c : Classes())
    if (StringsEqual(c->ClassName(), AName, false)) return c;
  return nullptr;
}

TGraphicClass DefaultGraphicClass() {
  const std::vector<TGraphicClass>& classes = Classes();
  return classes.empty() ? nullptr : classes.front();
}

TGraphicClass GraphicClassByName(const String& AName, TGraphicClass ACurrent) {
  if (AName.empty()) return nullptr;
  const TGraphicClass found = FindGraphicClass(AName);
  return found ? found : ACurrent;
}

void DefineGraphicClassProperties(TFiler* Filer, const char* AName, const char* AEmptyName, TGraphicClass AClass,
                                  TGraphicClass ADefault, bool APublished,
                                  const std::function<void(const String&)>& ASetName) {
  Filer->DefineProperty(
      AName, [ASetName](TReader* r) { ASetName(r->ReadString()); },
      [AClass](TWriter* w) { w->WriteString(AClass->ClassName()); }, AClass && AClass != ADefault && APublished);
  Filer->DefineProperty(
      AEmptyName,
      [ASetName](TReader* r) {
        r->ReadBoolean();
        ASetName(String());
      },
      [](TWriter* w) { w->WriteBoolean(true); }, !AClass);
}

bool LoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue) {
  if (!IsPictureValue(AValue)) {
    APicture->Assign(nullptr);
    return true;
  }
  const String bytes = VarToStr(AValue);
  try {
    LoadStoredPicture(APicture, AGraphicClass, reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
    // A few bytes too short to hold a picture are still bytes the value had.
    return bytes.size() >= GraphicHeaderSize || bytes.empty();
  } catch (...) {
    APicture->Assign(nullptr);
    return false;
  }
}

String SavePictureToText(const TPicture* APicture) {
  if (IsPictureEmpty(APicture)) return String();
  const TBytes bytes = APicture->Graphic()->SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TRect FitRectKeepingAspect(const TRect& R, Integer AWidth, Integer AHeight) {
  if (AWidth <= 0 || AHeight <= 0 || R.Width() <= 0 || R.Height() <= 0) return TRect(R.Left, R.Top, R.Left, R.Top);
  // Compared and scaled in 64 bits: the products of two sides overflow 32.
  const Int64 w = R.Width(), h = R.Height();
  if (w * AHeight >= h * AWidth) return TRect(R.Left, R.Top, R.Left + Integer(h * AWidth / AHeight), R.Bottom);
  return TRect(R.Left, R.Top, R.Right, R.Top + Integer(w * AHeight / AWidth));
}

// ---------------------------------------------------------------------------
// Popup menu layout
// ---------------------------------------------------------------------------

TkvPopupMenuLayout::TkvPopupMenuLayout(TPersistent* AOwner) : fOwner(AOwner) {}
TkvPopupMenuLayout::~TkvPopupMenuLayout() = default;

void TkvPopupMenuLayout::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvPopupMenuLayout*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  fMenuItems = source->fMenuItems;
  fCustomMenuItemCaption = source->fCustomMenuItemCaption;
  SetCustomMenuItemGlyph(source->fCustomMenuItemGlyph.get());
}

TBitmap* TkvPopupMenuLayout::GetCustomMenuItemGlyph() {
  if (!fCustomMenuItemGlyph) fCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return fCustomMenuItemGlyph.get();
}

void TkvPopupMenuLayout::SetCustomMenuItemGlyph(const TBitmap* Value) {
  if (Value)
    GetCustomMenuItemGlyph()->Assign(Value);
  else
    fCustomMenuItemGlyph.reset();
}

void TkvPopupMenuLayout::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "MenuItems", [this](TReader* r) { fMenuItems = TkvPopupMenuItems::FromBits(TkvPopupMenuItems::TBits(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fMenuItems.Bits()); }, fMenuItems != DefaultMenuItems());
  Filer->DefineProperty(
      "CustomMenuItemCaption", [this](TReader* r) { fCustomMenuItemCaption = r->ReadString(); },
      [this](TWriter* w) { w->WriteString(fCustomMenuItemCaption); }, !fCustomMenuItemCaption.empty());
  Filer->DefineBinaryProperty(
      "CustomMenuItemGlyph", [this](TStream* s) { GetCustomMenuItemGlyph()->LoadFromStream(s); },
      [this](TStream* s) { fCustomMenuItemGlyph->SaveToStream(s); },
      fCustomMenuItemGlyph && !fCustomMenuItemGlyph->Empty());
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomImageProperties::TkvCustomImageProperties(TPersistent* AOwner)
    : TkvCustomEditProperties(AOwner), fPopupMenuLayout(std::make_unique<TkvPopupMenuLayout>(this)) {
  fGraphicClass = GetDefaultGraphicClass();
}

TkvCustomImageProperties::~TkvCustomImageProperties() = default;

TkvCustomEditViewDataClass TkvCustomImageProperties::GetViewDataClass() const {
  return TkvImageViewData::StaticClass();
}
TClass TkvCustomImageProperties::GetContainerClass() const { return TkvImage::StaticClass(); }
TClass TkvCustomImageProperties::GetViewInfoClass() const { return TkvImageViewInfo::StaticClass(); }

void TkvCustomImageProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomImageProperties*>(Source);
  if (!source) {
    TkvCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  struct TEnd {
    TkvCustomImageProperties* Properties;
    ~TEnd() { Properties->EndUpdate(); }
  } end{this};
  TkvCustomEditProperties::Assign(Source);
  SetCaption(source->fCaption);
  SetCenter(source->fCenter);
  SetCustomFilter(source->fCustomFilter);
  SetGraphicClass(source->fGraphicClass);
  SetGraphicTransparency(source->fGraphicTransparency);
  SetPopupMenuLayout(source->fPopupMenuLayout.get());
  SetShowFocusRect(source->fShowFocusRect);
  SetStretch(source->fStretch);
  fOnAssignPicture = source->fOnAssignPicture;
  fOnCustomClick = source->fOnCustomClick;
  fOnGetGraphicClass = source->fOnGetGraphicClass;
}

void TkvCustomImageProperties::SetCaption(const String& Value) { Store(fCaption, Value); }
void TkvCustomImageProperties::SetCenter(bool Value) { Store(fCenter, Value); }
void TkvCustomImageProperties::SetGraphicClass(TGraphicClass Value) { Store(fGraphicClass, Value); }
void TkvCustomImageProperties::SetGraphicTransparency(TkvImageTransparency Value) {
  Store(fGraphicTransparency, Value);
}
void TkvCustomImageProperties::SetShowFocusRect(bool Value) { Store(fShowFocusRect, Value); }
void TkvCustomImageProperties::SetStretch(bool Value) { Store(fStretch, Value); }

String TkvCustomImageProperties::GraphicClassName() const {
  return fGraphicClass ? String(fGraphicClass->ClassName()) : String();
}

void TkvCustomImageProperties::SetGraphicClassName(const String& Value) {
  SetGraphicClass(GraphicClassByName(Value, fGraphicClass));
}

TGraphicClass TkvCustomImageProperties::GetDefaultGraphicClass() const { return DefaultGraphicClass(); }

TGraphicClass TkvCustomImageProperties::GetGraphicClass(TObject* AItem, Integer ARecordIndex,
                                                        bool APastingFromClipboard) {
  return ChooseGraphicClass(fGraphicClass, APastingFromClipboard, [&](TGraphicClass& AClass) {
    if (fOnGetGraphicClass) fOnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, AClass);
  });
}

String TkvCustomImageProperties::GetDisplayText(const Variant& AValue, bool) {
  return VarIsNull(AValue) ? String() : fCaption;
}

void TkvCustomImageProperties::ValidateDisplayValue(Variant&, String&, bool&, IkvEditValidationHost* AEditor) {
  auto* edit = AEditor ? dynamic_cast<TkvCustomImage*>(AEditor->ValidationSender()) : nullptr;
  if (edit) ConfirmPicture(edit, [edit] { edit->DoAssignPicture(); });
}

void ConfirmPicture(TkvCustomEdit* AEdit, const std::function<void()>& AAssign) {
  {
    AEdit->LockValueChanges(true);
    struct TUnlock {
      TkvCustomEdit* Edit;
      ~TUnlock() { Edit->LockValueChanges(false); }
    } unlock{AEdit};
    AAssign();
  }
  AEdit->PushModifiedState();
  struct TPop {
    TkvCustomEdit* Edit;
    ~TPop() { Edit->PopModifiedState(); }
  } pop{AEdit};
  AEdit->SetModifiedAfterEnter(false);
  // Its answer changes nothing: the handlers hear that the editor is being edited.
  AEdit->DoEditing();
}

void TkvCustomImageProperties::DefineProperties(TFiler* Filer) {
  TkvCustomEditProperties::DefineProperties(Filer);
  auto published = [this](const char* AName) { return PublishesProperty(AName); };
  auto boolean = [&](const char* AName, bool AValue, bool ADefault, void (TkvCustomImageProperties::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AValue != ADefault && published(AName));
  };
  auto text = [&](const char* AName, const String& AValue, void (TkvCustomImageProperties::*ASet)(const String&)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadString()); },
        [AValue](TWriter* w) { w->WriteString(AValue); }, !AValue.empty() && published(AName));
  };
  text("Caption", fCaption, &TkvCustomImageProperties::SetCaption);
  boolean("Center", fCenter, true, &TkvCustomImageProperties::SetCenter);
  text("CustomFilter", fCustomFilter, &TkvCustomImageProperties::SetCustomFilter);
  DefineGraphicClassProperties(Filer, "GraphicClassName", "IsGraphicClassNameEmpty", fGraphicClass,
                               GetDefaultGraphicClass(), published("GraphicClassName"),
                               [this](const String& AName) { SetGraphicClassName(AName); });
  Filer->DefineProperty(
      "GraphicTransparency", [this](TReader* r) { SetGraphicTransparency(T(std::clamp<Int64>(r->ReadInteger(), 0, 2))); },
      [this](TWriter* w) { w->WriteInteger(Integer(fGraphicTransparency)); },
      fGraphicTransparency != T::gtDefault && published("GraphicTransparency"));
  DefineNestedProperty(Filer, "PopupMenuLayout", fPopupMenuLayout.get(), published("PopupMenuLayout"));
  boolean("ShowFocusRect", fShowFocusRect, true, &TkvCustomImageProperties::SetShowFocusRect);
  boolean("Stretch", fStretch, false, &TkvCustomImageProperties::SetStretch);
}

bool TkvImageProperties::PublishesProperty(const String& AName) const {
  static const char* const kNames[] = {"AssignedValues", "Caption",        "Center",   "ClearKey",
                                       "CustomFilter",   "GraphicClassName", "GraphicTransparency",
                                       "ImmediatePost",  "PopupMenuLayout", "ReadOnly", "ShowFocusRect",
                                       "Stretch"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return AName == n; });
}

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

TkvImageViewInfo::TkvImageViewInfo() = default;

TkvImageViewInfo::~TkvImageViewInfo() {
  if (OwnsPicture) delete Picture;
}

TPicture* TkvImageViewInfo::EnsurePicture() {
  if (!Picture) {
    Picture = new TPicture;
    OwnsPicture = true;
  }
  return Picture;
}

void TkvImageViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  TkvCustomEditViewInfo::Assign(ASource);
  const auto* source = dynamic_cast<const TkvImageViewInfo*>(ASource);
  if (!source) return;
  if (!OwnsPicture) Picture = source->Picture;
  ShowFocusRect = source->ShowFocusRect;
  ScrollOffset = source->ScrollOffset;
  Caption = source->Caption;
  Center = source->Center;
  Stretch = source->Stretch;
}

bool TkvImageViewInfo::HasTextContent() const { return IsPictureEmpty(Picture) && !Caption.empty(); }

TRect TkvImageViewInfo::PictureRect(const TRect& R) const {
  const Integer w = Picture->Width(), h = Picture->Height();
  TRect p;
  if (Stretch) {
    p = FitRectKeepingAspect(R, w, h);
    if (Center) OffsetRect(p, (R.Width() - p.Width()) / 2, (R.Height() - p.Height()) / 2);
  } else {
    p = TRect(R.Left, R.Top, R.Left + w, R.Top + h);
    if (Center)
      OffsetRect(p, (R.Width() - w) / 2, (R.Height() - h) / 2);
    else
      OffsetRect(p, -ScrollOffset.X, -ScrollOffset.Y);
  }
  return p;
}

namespace {

void DrawFocusFrame(TkvCanvas* ACanvas, const TRect& R) {
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->Canvas()->Rectangle(R);
}

}  // namespace

void TkvImageViewInfo::DrawContent(TkvCanvas* ACanvas) {
  const TRect R = ClientRect;
  if (IsPictureEmpty(Picture)) {
    TkvCustomEditViewInfo::DrawContent(ACanvas);
    ACanvas->SetBrushColor(BackgroundColor);
    if (!Caption.empty()) {
      ACanvas->GetBrush()->SetStyle(bsClear);
      if (Font) ACanvas->SetFont(Font);
      ACanvas->GetFont()->SetColor(TextColor);
      ACanvas->DrawText(Caption, R, kvtHCenter | kvtVCenter | kvtSingleLine);
    }
    if (ShowFocusRect) DrawFocusFrame(ACanvas, R);
    return;
  }
  const TRect P = PictureRect(R);
  ACanvas->SaveDC();
  ACanvas->ExcludeClipRect(R);
  PaintEditorBackground(ACanvas, this, false, 0);
  ACanvas->RestoreDC();
  if (ShowFocusRect) DrawFocusFrame(ACanvas, R);
  ACanvas->SaveDC();
  struct TRestore {
    TkvCanvas* Canvas;
    ~TRestore() { Canvas->RestoreDC(); }
  } restore{ACanvas};
  TRect clip = R;
  if (ShowFocusRect) InflateRect(clip, -1, -1);
  ACanvas->IntersectClipRect(clip);
  DrawGraphic(ACanvas, P);
  TRect covered;
  if (!DrawTransparent && !(P.Left <= R.Left && P.Top <= R.Top && P.Right >= R.Right && P.Bottom >= R.Bottom)) {
    IntersectRect(covered, P, R);
    FillRectAroundRect(ACanvas, R, covered, BackgroundColor);
  }
}

void TkvImageViewInfo::DrawGraphic(TkvCanvas* ACanvas, const TRect& P) {
  TGraphic* graphic = Picture->Graphic();
  if (DrawTransparent || !graphic->Transparent()) {
    graphic->StretchDraw(ACanvas->Canvas(), P);
    return;
  }
  try {
    if (!CacheBitmap) {
      CacheBitmap = std::make_unique<TBitmap>();
      CacheBitmap->SetPixelFormat(pfDevice);
    }
    CacheBitmap->SetSize(P.Width(), P.Height());
    TCanvas* cache = CacheBitmap->Canvas();
    cache->Brush()->SetColor(BackgroundColor);
    cache->FillRect(TRect(0, 0, P.Width(), P.Height()));
    graphic->StretchDraw(cache, TRect(0, 0, P.Width(), P.Height()));
    ACanvas->Canvas()->Draw(P.Left, P.Top, CacheBitmap.get());
  } catch (const EOutOfResources&) {
    ACanvas->FillColor(ClientRect, BackgroundColor);
    graphic->StretchDraw(ACanvas->Canvas(), P);
  }
}

// ---------------------------------------------------------------------------
// View data
// ---------------------------------------------------------------------------

void TkvImageViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                 TkvMouseButtonCode AButton, TShiftState AShift, TkvCustomEditViewInfo* AViewInfo,
                                 bool AKeepPressed) {
  TkvCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* viewInfo = static_cast<TkvImageViewInfo*>(AViewInfo);
  TkvCustomImageProperties* properties = ImageProperties();
  if (!ABounds.IsEmpty()) {
    viewInfo->Caption = properties->Caption();
    viewInfo->Center = properties->Center();
    viewInfo->Stretch = properties->Stretch();
    viewInfo->ShowFocusRect = properties->ShowFocusRect() && Focused && !IsInplace;
  }
  if (properties->Center() || properties->Stretch()) viewInfo->ScrollOffset = TPoint(0, 0);
}

void TkvImageViewData::EditValueToDrawValue(TkvCanvas*, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) {
  auto* viewInfo = static_cast<TkvImageViewInfo*>(AViewInfo);
  TkvCustomImageProperties* properties = ImageProperties();
  if (IsPictureValue(AValue)) {
    TPicture* picture = viewInfo->EnsurePicture();
    LoadPictureFromValue(picture, properties->GetGraphicClass(HostItem, HostRecordIndex, false), AValue);
    if (properties->GraphicTransparency() != T::gtDefault && !IsPictureEmpty(picture))
      picture->Graphic()->SetTransparent(properties->GraphicTransparency() == T::gtTransparent);
  } else if (viewInfo->Picture) {
    viewInfo->Picture->Assign(nullptr);
  }
}

TSize TkvImageViewData::GetEditContentSizeCorrection(TkvCanvas* ACanvas, const Variant& AValue,
                                                     const TkvEditSizeRequest& ARequest) {
  TkvCustomImageProperties* properties = ImageProperties();
  auto* editor = Edit ? dynamic_cast<TkvCustomImage*>(Edit->EditControl()) : nullptr;
  if (!IsInplace) return editor ? TSize(editor->Picture()->Width(), editor->Picture()->Height()) : TSize(0, 0);
  if (editor) {
    const TRect extent = GetClientExtent(ACanvas, editor->EditViewInfo());
    return TSize(editor->Width() - extent.Left - extent.Right, editor->Height() - extent.Top - extent.Bottom);
  }
  TSize size(0, properties->EmptyContentHeight());
  if (IsPictureValue(AValue)) {
    TPicture picture;
    LoadPictureFromValue(&picture, properties->GetGraphicClass(HostItem, HostRecordIndex, false), AValue);
    if (IsPictureEmpty(&picture)) return size;
    const Integer w = picture.Width(), h = picture.Height();
    size = TSize(w, h);
    if (properties->Stretch()) {
      // Halves to even, as the rounding of the platform does.
      if (ARequest.Width > 0 && w > 0)
        size = TSize(ARequest.Width, Integer(std::nearbyint(double(ARequest.Width) * h / w)));
      else if (ARequest.Height > 0 && h > 0)
        size = TSize(Integer(std::nearbyint(double(ARequest.Height) * w / h)), ARequest.Height);
    }
  } else if (!properties->Caption().empty()) {
    if (TFont* font = GetEditStyle()->GetVisibleFont()) ACanvas->SetFont(font);
    size = ACanvas->GetTextExtent(properties->Caption());
  }
  return size;
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomImage::TkvCustomImage(TComponent* AOwner, bool AIsInplace)
    : TkvCustomImage(AOwner, AIsInplace, TkvCustomImageProperties::StaticClass()) {}

TkvCustomImage::TkvCustomImage(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomEdit(AOwner, AIsInplace, APropertiesClass), fClipboardFormat(CF_PICTURE) {
  Construct();
}

void TkvCustomImage::Construct() {
  SetAutoSize(false);
  SetWidth(140);
  SetHeight(100);
  fPicture = std::make_unique<TPicture>();
  fPicture->SetOnChange(TNotifyEvent(this, &TkvCustomImage::PictureGraphicChanged));
  if (TkvImageViewInfo* viewInfo = ImageViewInfo()) viewInfo->Picture = fPicture.get();
}

TkvCustomImage::~TkvCustomImage() {
  fContextMenu.reset();
  if (TkvImageViewInfo* viewInfo = ImageViewInfo())
    if (!viewInfo->OwnsPicture) viewInfo->Picture = nullptr;
  fPicture->SetOnChange(TNotifyEvent());
  fPicture.reset();
}

void TkvCustomImage::AfterConstruction() {
  TkvCustomEdit::AfterConstruction();
  if (TkvImageViewInfo* viewInfo = ImageViewInfo()) viewInfo->Picture = fPicture.get();
}

Variant TkvCustomImage::ReadEditValue() {
  if (!VarIsNull(fUnreadValue)) return fUnreadValue;
  if (IsPictureEmpty(fPicture.get())) return Variant::Null();
  return VarFromBytes(SavePictureToText(fPicture.get()));
}

void TkvCustomImage::InternalSetEditValue(const Variant& Value, bool) {
  TFlagSetter loading(fLoadingEditValue, true);
  fUnreadValue = Variant::Null();
  if (IsPictureValue(Value)) {
    if (!LoadPictureFromValue(fPicture.get(), GetGraphicClass(false), Value))
      fUnreadValue = VarFromBytes(VarToStr(Value));
  } else {
    fPicture->Assign(nullptr);
  }
  StoreEditValue(ReadEditValue());
  SetModifiedAfterEnter(false);
}

TGraphicClass TkvCustomImage::GetGraphicClass(bool APastingFromClipboard) {
  TkvCustomImageProperties* properties = ActiveImageProperties();
  if (IsInplace()) return properties->GetGraphicClass(InplaceHostItem(), InplaceRecordIndex(), APastingFromClipboard);
  return ChooseGraphicClass(properties->GraphicClass(), APastingFromClipboard, [&](TGraphicClass& AClass) {
    if (fOnGetGraphicClass) fOnGetGraphicClass(this, APastingFromClipboard, AClass);
  });
}

// The picture itself changed: bytes kept because they could not be read are
// given up for what the user now sees.
void TkvCustomImage::PictureGraphicChanged(TObject* Sender) {
  if (!fLoadingEditValue) fUnreadValue = Variant::Null();
  PictureChanged(Sender);
}

void TkvCustomImage::PictureChanged(TObject*) {
  if (IsDestroying() || !fPicture) return;
  {
    LockChangeEvents(true);
    struct TUnlock {
      TWeakRef<TkvCustomImage> Edit;
      ~TUnlock() {
        if (TkvCustomImage* edit = Edit.Get()) edit->LockChangeEvents(false);
      }
    } unlock{this};
    TkvCustomImageProperties* properties = ActiveImageProperties();
    if (properties->GraphicTransparency() != T::gtDefault && !IsPictureEmpty(fPicture.get())) {
      const TNotifyEvent handler = fPicture->OnChange();
      fPicture->SetOnChange(TNotifyEvent());
      fPicture->Graphic()->SetTransparent(properties->GraphicTransparency() == T::gtTransparent);
      fPicture->SetOnChange(handler);
    }
    if (!ComponentState().Contains(csLoading)) {
      ResetScrollPositions();
      AdjustInnerControlBounds();
    }
    if (!fLoadingEditValue) {
      StoreEditValue(ReadEditValue());
      if (fUserAction) SetModified(true);
      FireChange();
      RefreshIfPossible();
    }
    if (properties->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
  }
  RecalcScrollBars();
}

void TkvCustomImage::PropertiesChanged(TObject* Sender) {
  if (!fPicture || IsDestroying() || IsPendingInnerEdit()) return;
  PictureChanged(Sender);
  RecalcScrollBars();
  TkvCustomEdit::PropertiesChanged(Sender);
}

bool TkvCustomImage::CanAutoSize() { return TkvCustomEdit::CanAutoSize() && !IsPictureEmpty(fPicture.get()); }

bool TkvCustomImage::Focused() { return fDialogOpen || TkvCustomEdit::Focused(); }

template <class TEventGetter, class... TArgs>
void TkvCustomImage::FireOwnAndItemEvent(TEventGetter AGetter, TArgs... AArgs) {
  const TWeakRef<TkvCustomImage> alive(this);
  auto* own = static_cast<TkvCustomImageProperties*>(Properties());
  if (const auto& handler = (own->*AGetter)()) handler(this, AArgs...);
  if (!alive) return;
  if (auto* item = dynamic_cast<TkvCustomImageProperties*>(RepositoryItemProperties()))
    if (const auto& handler = (item->*AGetter)()) handler(this, AArgs...);
}

void TkvCustomImage::CustomClick() { FireOwnAndItemEvent(&TkvCustomImageProperties::OnCustomClick); }

void TkvCustomImage::DoAssignPicture() {
  FireOwnAndItemEvent(&TkvCustomImageProperties::OnAssignPicture, static_cast<const TPicture*>(fPicture.get()));
}

// ---------------------------------------------------------------------------
// Clipboard and keys
// ---------------------------------------------------------------------------

bool TkvCustomImage::CanPasteFromClipboard() {
  const TGraphicClass graphicClass = ActiveImageProperties()->GraphicClass();
  TClipboard* clipboard = Clipboard();
  if (!graphicClass) return clipboard->HasFormat(CF_PICTURE);
  if (IsClassOf(graphicClass, TBitmap::StaticClass()) || IsClassOf(graphicClass, TJPEGImage::StaticClass()))
    return clipboard->HasFormat(CF_BITMAP);
  if (IsClassOf(graphicClass, TMetafile::StaticClass())) return clipboard->HasFormat(CF_METAFILEPICT);
  if (IsClassOf(graphicClass, TIcon::StaticClass())) return false;
  return clipboard->HasFormat(fClipboardFormat);
}

void TkvCustomImage::CopyToClipboard() {
  if (fPicture->Graphic()) Clipboard()->Assign(fPicture.get());
}

void TkvCustomImage::CutToClipboard() {
  CopyToClipboard();
  Clear();
}

void TkvCustomImage::Clear() {
  if (DoEditing()) fPicture->SetGraphic(nullptr);
}

void TkvCustomImage::PasteFromClipboard() {
  if (!CanPasteFromClipboard() || !DoEditing()) return;
  TClipboard* clipboard = Clipboard();
  if (!clipboard->HasFormat(CF_BITMAP)) {
    fPicture->Assign(clipboard);
    return;
  }
  TBitmap bitmap;
  clipboard->GetBitmap(bitmap);
  if (GetGraphicClass(true) == TJPEGImage::StaticClass()) {
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    jpeg.JPEGNeeded();
    fPicture->SetGraphic(&jpeg);
  } else {
    fPicture->SetGraphic(&bitmap);
  }
}

void TkvCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  const TWeakRef<TkvCustomImage> alive(this);
  TkvCustomEdit::KeyDown(Key, Shift);
  if (!alive || Key == 0) return;
  TFlagSetter userAction(fUserAction, true);
  if (Key == VK_INSERT && Shift.Contains(ssShift))
    PasteFromClipboard();
  else if (Key == VK_INSERT && Shift.Contains(ssCtrl))
    CopyToClipboard();
  else if (Key == VK_DELETE && Shift.Contains(ssShift))
    CutToClipboard();
}

void TkvCustomImage::KeyPress(WideChar& Key) {
  const TWeakRef<TkvCustomImage> alive(this);
  TkvCustomEdit::KeyPress(Key);
  if (!alive) return;
  TFlagSetter userAction(fUserAction, true);
  switch (Key) {
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------

void TkvCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (PopupMenu() || ActiveImageProperties()->PopupMenuLayout()->MenuItems().Empty()) {
    TkvCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  if (MousePos.X == -1 && MousePos.Y == -1) MousePos = TPoint(10, 10);
  PreparePopupMenu();
  const TPoint at = ClientToScreen(MousePos);
  fContextMenu->Popup(at.X, at.Y);
}

void TkvCustomImage::PreparePopupMenu() {
  if (!fContextMenu) {
    fContextMenu = std::make_unique<TPopupMenu>(nullptr);
    fContextMenu->SetImages(ImageMenuGlyphs());
    for (Integer tag : kMenuTags) {
      auto* item = new TMenuItem(nullptr);
      item->SetTag(tag);
      if (tag < 0) {
        item->SetCaption("-");
      } else {
        if (tag < 6) item->SetImageIndex(tag);
        item->SetOnClick(TNotifyEvent(this, &TkvCustomImage::MenuItemClick));
      }
      fContextMenu->Items()->Add(item);
    }
  }
  TMenuItem* items = fContextMenu->Items();
  const char* const captions[] = {kvSMenuItemCaptionCut,    kvSMenuItemCaptionCopy, kvSMenuItemCaptionPaste,
                                  kvSMenuItemCaptionDelete, kvSMenuItemCaptionLoad, kvSMenuItemCaptionSave};
  for (int i = 0; i < 6; ++i) items->Items(i < 4 ? i : i + 1)->SetCaption(LoadLocalizedResString(captions[i]));
  TkvCustomImageProperties* properties = ActiveImageProperties();
  TkvPopupMenuLayout* layout = properties->PopupMenuLayout();
  const TkvPopupMenuItems shown = layout->MenuItems();
  const bool permitted = IsEditingPermitted();
  const bool empty = IsPictureEmpty(fPicture.get());
  const bool icon = IsClassOf(properties->GraphicClass(), TIcon::StaticClass());
  auto set = [&](int AIndex, bool AVisible, bool AEnabled) {
    items->Items(AIndex)->SetVisible(AVisible);
    items->Items(AIndex)->SetEnabled(AEnabled);
  };
  set(0, shown.Contains(pmiCut), permitted && !empty && !icon);
  set(1, shown.Contains(pmiCopy), !empty && !icon);
  set(2, shown.Contains(pmiPaste), permitted && CanPasteFromClipboard());
  set(3, shown.Contains(pmiDelete), !empty && permitted);
  set(5, shown.Contains(pmiLoad), permitted);
  set(6, shown.Contains(pmiSave), !empty);
  set(4, items->Items(5)->Visible() || items->Items(6)->Visible(), true);
  TMenuItem* custom = items->Items(8);
  custom->SetCaption(layout->CustomMenuItemCaption());
  if (layout->HasCustomMenuItemGlyph() && !layout->GetCustomMenuItemGlyph()->Empty()) {
    custom->SetBitmap(layout->GetCustomMenuItemGlyph());
    custom->Bitmap()->SetTransparent(true);
  } else {
    custom->SetBitmap(nullptr);
  }
  set(8, shown.Contains(pmiCustom), true);
  set(7, items->Items(8)->Visible(), true);
}

void TkvCustomImage::MenuItemClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) RunMenuCommand(Integer(item->Tag()));
}

void TkvCustomImage::RunMenuCommand(Integer ATag) {
  const TWeakRef<TkvCustomImage> alive(this);
  fUserAction = true;
  struct TReset {
    const TWeakRef<TkvCustomImage>& Alive;
    ~TReset() {
      if (TkvCustomImage* edit = Alive.Get()) edit->fUserAction = false;
    }
  } reset{alive};
  switch (ATag) {
    case 0: CutToClipboard(); break;
    case 1: CopyToClipboard(); break;
    case 2: PasteFromClipboard(); break;
    case 3: Clear(); break;
    case 4: ChooseAndLoadPicture(); break;
    case 5: ChooseAndSavePicture(); break;
    case 6: CustomClick(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Picture files
// ---------------------------------------------------------------------------

void TkvCustomImage::ChooseAndLoadPicture() {
  if (!IsEditingPermitted()) return;
  TkvCustomImageProperties* properties = ActiveImageProperties();
  const TWeakRef<TkvCustomImage> alive(this);
  auto dialog = std::make_unique<TOpenPictureDialog>(nullptr);
  const TGraphicClass graphicClass = properties->GraphicClass() ? properties->GraphicClass() : TGraphic::StaticClass();
  dialog->SetFilter(properties->CustomFilter().empty() ? GraphicFilter(graphicClass) : properties->CustomFilter());
  fDialogOpen = true;
  struct TClose {
    const TWeakRef<TkvCustomImage>& Alive;
    ~TClose() {
      if (TkvCustomImage* edit = Alive.Get()) edit->fDialogOpen = false;
    }
  } close{alive};
  if (dialog->Execute() && alive && DoEditing()) {
    fPicture->LoadFromFile(dialog->FileName());
    DoPopupClosed(pcrEnter);
  } else if (alive) {
    DoPopupClosed(pcrCancel);
  }
}

void TkvCustomImage::ChooseAndSavePicture() {
  TGraphic* graphic = fPicture->Graphic();
  if (!graphic) return;
  TkvCustomImageProperties* properties = ActiveImageProperties();
  const TWeakRef<TkvCustomImage> alive(this);
  auto dialog = std::make_unique<TSavePictureDialog>(nullptr);
  dialog->SetFilter(properties->CustomFilter().empty() ? GraphicFilter(graphic->ClassType())
                                                      : properties->CustomFilter());
  dialog->SetDefaultExt(GraphicExtension(graphic->ClassType()));
  fDialogOpen = true;
  struct TClose {
    const TWeakRef<TkvCustomImage>& Alive;
    ~TClose() {
      if (TkvCustomImage* edit = Alive.Get()) edit->fDialogOpen = false;
    }
  } close{alive};
  if (dialog->Execute() && alive) fPicture->SaveToFile(dialog->FileName());
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

void TkvCustomImage::PrepareScrollBarRanges() {
  TRect client;
  GetClientBounds(client);
  if (IsInplace() || AutoSize() || client.IsEmpty() || IsPictureEmpty(fPicture.get())) return;
  TkvCustomImageProperties* properties = ActiveImageProperties();
  if (properties->Center() || properties->Stretch()) return;
  const TPoint offset = ImageViewInfo() ? ImageViewInfo()->ScrollOffset : TPoint(0, 0);
  SetScrollBarParams(sbHorizontal, 0, fPicture->Width() - 1, 8, client.Width(), offset.X, true, true);
  SetScrollBarParams(sbVertical, 0, fPicture->Height() - 1, 8, client.Height(), offset.Y, true, true);
  UpdateScrollOffset();
}

void TkvCustomImage::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) {
  TkvControlScrollBar* bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!bar) return;
  // A line is 8 pixels from where the bar stands: the bar hands on a line
  // step of its own, which is not added to it again.
  if (ACode == scLineUp)
    APos = bar->Position() - 8;
  else if (ACode == scLineDown)
    APos = bar->Position() + 8;
  const Integer extent = AKind == sbHorizontal ? fPicture->Width() : fPicture->Height();
  APos = std::min(APos, extent - bar->PageSize());
  bar->SetPosition(APos);
  APos = bar->Position();
  UpdateScrollOffset();
}

void TkvCustomImage::RecalcScrollBars() {
  TkvCustomEdit::RecalcScrollBars();
  UpdateScrollOffset();
}

void TkvCustomImage::UpdateScrollOffset() {
  if (!HandleAllocated()) return;
  if (TkvImageViewInfo* viewInfo = ImageViewInfo())
    viewInfo->ScrollOffset = TPoint(IsHScrollBarVisible() ? HScrollBar()->Position() : 0,
                                    IsVScrollBarVisible() ? VScrollBar()->Position() : 0);
  CalculateViewInfoByCursor();
  InvalidateRect(ClientRect(), false);
}

void TkvCustomImage::ResetScrollPositions() {
  if (HScrollBar()) HScrollBar()->SetPosition(0);
  if (VScrollBar()) VScrollBar()->SetPosition(0);
  UpdateScrollOffset();
}

// ---------------------------------------------------------------------------
// The published editor
// ---------------------------------------------------------------------------

TkvImage::TkvImage(TComponent* AOwner, bool AIsInplace)
    : TkvCustomImage(AOwner, AIsInplace, TkvImageProperties::StaticClass()) {}

void TkvImage::DefineProperties(TFiler* Filer) {
  TkvCustomImage::DefineProperties(Filer);
  DefineEditorFace(Filer, this, Properties());
  DefinePictureProperty(Filer, "Picture", Picture());
}

// ---------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------

TCustomImageList* ImageMenuGlyphs() { return gMenuGlyphs.get(); }

static void CreateMenuGlyphs() {
  std::vector<std::unique_ptr<TBitmap>> glyphs;
  for (const char* name : kMenuGlyphNames) {
    glyphs.push_back(std::make_unique<TBitmap>());
    glyphs.back()->LoadFromResourceName(name);
  }
  gMenuGlyphs = std::make_unique<TCustomImageList>(nullptr, glyphs.front()->Width(), glyphs.front()->Height());
  for (auto& glyph : glyphs) gMenuGlyphs->AddMasked(glyph.get(), clDefault);
}

void kvImageInitialization() {
  if (gInitCount++ > 0) return;
  CreateMenuGlyphs();
  EditPropertiesRegistry()->Register(TkvImageProperties::StaticClass(), LoadLocalizedResString(kvSImageDescription));
}

void kvImageFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  EditPropertiesRegistry()->Unregister(TkvImageProperties::StaticClass());
  gGraphicClasses.reset();
  gMenuGlyphs.reset();
}
