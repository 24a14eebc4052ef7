// The image combo box: its items, its settings with the item lookups, the
// lookup data whose current item follows the edit value, the popup's list
// with images and wrapped descriptions, the editor's layout and painting,
// the control, the filter helper and the registration.
#include "editors/more/kvImageComboBox.h"

#include <algorithm>

#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "foundation/kvVariants.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvImageComboBoxItem)
IMPLEMENT_CLASS(TkvImageComboBoxItems)
IMPLEMENT_CLASS(TkvCustomImageComboBoxProperties)
IMPLEMENT_CLASS(TkvImageComboBoxProperties)
IMPLEMENT_CLASS(TkvImageComboBoxLookupData)
IMPLEMENT_CLASS(TkvImageComboBoxListBox)
IMPLEMENT_CLASS(TkvImageComboBoxViewInfo)
IMPLEMENT_CLASS(TkvImageComboBoxViewData)
IMPLEMENT_CLASS(TkvCustomImageComboBox)
IMPLEMENT_CLASS(TkvImageComboBox)
IMPLEMENT_CLASS(TkvFilterImageComboBoxHelper)

namespace {

TkvCustomImageComboBoxProperties* PropertiesOf(const TCollection* ACollection) {
  auto* items = dynamic_cast<const TkvImageComboBoxItems*>(ACollection);
  return items ? dynamic_cast<TkvCustomImageComboBoxProperties*>(items->Owner()) : nullptr;
}

constexpr UINT kMultiLineFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
constexpr UINT kSingleLineFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

}  // namespace

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

TkvImageComboBoxItem::TkvImageComboBoxItem(TCollection* ACollection) : TCollectionItem(ACollection) {
  fValue = Variant::Null();
  TkvCustomImageComboBoxProperties* properties = PropertiesOf(ACollection);
  TCustomImageList* images = properties ? properties->Images() : nullptr;
  fImageIndex = images && ACollection && images->Count() >= ACollection->Count() ? Index() : -1;
}

void TkvImageComboBoxItem::SetDescription(const String& Value) {
  if (fDescription == Value) return;
  fDescription = Value;
  Changed(false);
}

void TkvImageComboBoxItem::SetImageIndex(Integer Value) {
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  Changed(false);
}

void TkvImageComboBoxItem::SetValue(const Variant& AValue) {
  if (VarType(fValue) == VarType(AValue) && VariantsEqual(fValue, AValue)) return;
  fValue = AValue;
  Changed(false);
}

void TkvImageComboBoxItem::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvImageComboBoxItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetDescription(source->fDescription);
  SetImageIndex(source->fImageIndex);
  fTag = source->fTag;
  SetValue(source->fValue);
}

void TkvImageComboBoxItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "Description", [this](TReader* r) { SetDescription(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fDescription); }, !fDescription.empty());
  Filer->DefineProperty(
      "ImageIndex", [this](TReader* r) { SetImageIndex(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fImageIndex); }, fImageIndex != -1);
  Filer->DefineProperty(
      "Tag", [this](TReader* r) { fTag = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(fTag); },
      fTag != 0);
  const bool storable = VarIsStr(fValue) || VarIsOrdinal(fValue) || VarIsFloat(fValue);
  Filer->DefineProperty(
      "Value",
      [this](TReader* r) {
        switch (r->NextValue()) {
          case vaString: SetValue(Variant(r->ReadString())); break;
          case vaExtended:
          case vaSingle:
          case vaDouble: SetValue(Variant(static_cast<Double>(r->ReadFloat()))); break;
          case vaFalse:
          case vaTrue: SetValue(Variant(r->ReadBoolean())); break;
          default: SetValue(Variant(r->ReadInt64())); break;
        }
      },
      [this](TWriter* w) {
        if (VarIsStr(fValue))
          w->WriteString(VarToStr(fValue));
        else if (VarType(fValue) == varBoolean)
          w->WriteBoolean(fValue.AsBoolean());
        else if (VarIsFloat(fValue))
          w->WriteFloat(fValue.AsDouble());
        else
          w->WriteInteger(fValue.AsInt64());
      },
      !VarIsNull(fValue) && storable);
}

TkvImageComboBoxItems::TkvImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TkvImageComboBoxItem::StaticClass()), fOwner(AOwner) {}

void TkvImageComboBoxItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (auto* properties = dynamic_cast<TkvCustomEditProperties*>(fOwner)) properties->Changed();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomImageComboBoxProperties::TkvCustomImageComboBoxProperties(TPersistent* AOwner)
    : TkvCustomComboBoxProperties(AOwner),
      fImagesLink(std::make_unique<TChangeLink>()),
      fItems(std::make_unique<TkvImageComboBoxItems>(this)),
      fLargeImagesLink(std::make_unique<TChangeLink>()) {
  fImagesLink->SetOnChange(TNotifyEvent(this, &TkvCustomImageComboBoxProperties::ImageListChanged));
  fLargeImagesLink->SetOnChange(TNotifyEvent(this, &TkvCustomImageComboBoxProperties::ImageListChanged));
  BeginUpdate();
  SetDropDownListStyle(lsFixedList);
  EndUpdate(false);
}

TkvCustomImageComboBoxProperties::~TkvCustomImageComboBoxProperties() {
  if (TCustomImageList* images = Images()) images->UnRegisterChanges(fImagesLink.get());
  if (TCustomImageList* images = LargeImages()) images->UnRegisterChanges(fLargeImagesLink.get());
}

void TkvCustomImageComboBoxProperties::ImageListChanged(TObject*) { Changed(); }

void TkvCustomImageComboBoxProperties::SetImageList(TChangeLink* ALink, TCustomImageList* Value) {
  if (ALink->Sender() == Value) return;
  if (TCustomImageList* old = ALink->Sender()) old->UnRegisterChanges(ALink);
  if (Value) Value->RegisterChanges(ALink);
  Changed();
}

void TkvCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) { SetImageList(fImagesLink.get(), Value); }
void TkvCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  SetImageList(fLargeImagesLink.get(), Value);
}

void TkvCustomImageComboBoxProperties::SetItems(const TkvImageComboBoxItems* Value) {
  fItems->Assign(Value);
  Changed();
}

void TkvCustomImageComboBoxProperties::SetDefaultDescription(const String& Value) {
  if (fDefaultDescription == Value) return;
  fDefaultDescription = Value;
  Changed();
}

void TkvCustomImageComboBoxProperties::SetDefaultImageIndex(Integer Value) {
  if (fDefaultImageIndex == Value) return;
  fDefaultImageIndex = Value;
  Changed();
}

void TkvCustomImageComboBoxProperties::SetImageAlign(TkvImageAlign Value) {
  if (fImageAlign == Value) return;
  fImageAlign = Value;
  Changed();
}

void TkvCustomImageComboBoxProperties::SetMultiLineText(bool Value) {
  if (fMultiLineText == Value) return;
  fMultiLineText = Value;
  Changed();
}

void TkvCustomImageComboBoxProperties::SetShowDescriptions(bool Value) {
  if (fShowDescriptions == Value) return;
  fShowDescriptions = Value;
  Changed();
}

void TkvCustomImageComboBoxProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomImageComboBoxProperties*>(Source);
  if (!source) {
    TkvCustomComboBoxProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomComboBoxProperties::Assign(Source);
    SetDefaultDescription(source->fDefaultDescription);
    SetDefaultImageIndex(source->fDefaultImageIndex);
    SetImageAlign(source->fImageAlign);
    SetImages(source->Images());
    fItems->Assign(source->fItems.get());
    SetLargeImages(source->LargeImages());
    SetMultiLineText(source->fMultiLineText);
    SetShowDescriptions(source->fShowDescriptions);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

TkvImageComboBoxItem* TkvCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  for (int i = 0; i < fItems->Count(); ++i)
    if (VariantsEqual(fItems->GetItem(i)->Value(), AValue)) return fItems->GetItem(i);
  return nullptr;
}

TkvImageComboBoxItem* TkvCustomImageComboBoxProperties::FindItemByDescription(const String& AText) const {
  if (!fShowDescriptions) return nullptr;
  const String text = AnsiUpperCase(AText);
  for (int i = 0; i < fItems->Count(); ++i)
    if (AnsiUpperCase(fItems->GetItem(i)->Description()) == text) return fItems->GetItem(i);
  return nullptr;
}

void TkvCustomImageComboBoxProperties::GetItemInfo(const TkvImageComboBoxItem* AItem, String& AText,
                                                   Integer& AImageIndex) const {
  AText = !fShowDescriptions ? String() : AItem ? AItem->Description() : fDefaultDescription;
  AImageIndex = AItem ? AItem->ImageIndex() : fDefaultImageIndex;
}

void TkvCustomImageComboBoxProperties::GetValueInfo(const Variant& AValue, String& AText,
                                                    Integer& AImageIndex) const {
  GetItemInfo(FindItemByValue(AValue), AText, AImageIndex);
}

TkvCustomEditViewDataClass TkvCustomImageComboBoxProperties::GetViewDataClass() const {
  return TkvImageComboBoxViewData::StaticClass();
}
TClass TkvCustomImageComboBoxProperties::GetContainerClass() const { return TkvImageComboBox::StaticClass(); }
TClass TkvCustomImageComboBoxProperties::GetViewInfoClass() const { return TkvImageComboBoxViewInfo::StaticClass(); }
TClass TkvCustomImageComboBoxProperties::GetLookupDataClass() const {
  return TkvImageComboBoxLookupData::StaticClass();
}

bool TkvCustomImageComboBoxProperties::CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) {
  String text1, text2;
  Integer image1 = -1, image2 = -1;
  GetValueInfo(AValue1, text1, image1);
  GetValueInfo(AValue2, text2, image2);
  return text1 == text2 && (!Images() || image1 == image2);
}

String TkvCustomImageComboBoxProperties::GetDisplayText(const Variant& AValue, bool) {
  Variant display;
  EditValueToDisplayValue(AValue, display, false);
  return VarToStr(display);
}

TkvEditSupportedOperations TkvCustomImageComboBoxProperties::GetSupportedOperations() {
  TkvEditSupportedOperations result(Buttons()->Count() > 0 ? 0x033C : 0x031C);
  if (fShowDescriptions) result = result | TkvEditSupportedOperations(0x40);
  return result;
}

bool TkvCustomImageComboBoxProperties::IsEditValueValid(Variant&, bool) { return true; }

void TkvCustomImageComboBoxProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                               bool) {
  const TkvImageComboBoxItem* item = FindItemByValue(AEditValue);
  ADisplayValue = Variant(item ? item->Description() : fDefaultDescription);
}

bool TkvCustomImageComboBoxProperties::FindLookupText(const String& AText) {
  return FindItemByDescription(AText) != nullptr;
}

bool TkvCustomImageComboBoxProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",         "AssignedValues",    "ButtonGlyph",     "ClearKey",      "DefaultDescription",
      "DefaultImageIndex", "DropDownAutoWidth", "DropDownRows",    "DropDownSizeable", "DropDownWidth",
      "ImageAlign",        "ImmediateDropDown", "ImmediatePost",   "ImmediateUpdateText", "Items",
      "MultiLineText",     "PopupAlignment",    "PostPopupValueOnTab", "ReadOnly",  "Revertable",
      "ShowDescriptions",  "ValidateOnEnter"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomImageComboBoxProperties::DefineProperties(TFiler* Filer) {
  TkvCustomComboBoxProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "DefaultDescription", [this](TReader* r) { SetDefaultDescription(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fDefaultDescription); }, !fDefaultDescription.empty());
  Filer->DefineProperty(
      "DefaultImageIndex", [this](TReader* r) { SetDefaultImageIndex(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fDefaultImageIndex); }, fDefaultImageIndex != -1);
  Filer->DefineProperty(
      "ImageAlign", [this](TReader* r) { SetImageAlign(TkvImageAlign(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fImageAlign); }, fImageAlign != iaLeft);
  Filer->DefineProperty(
      "ImageItems", [this](TReader* r) { r->ReadCollection(fItems.get()); },
      [this](TWriter* w) { w->WriteCollection(fItems.get()); }, fItems->Count() > 0);
  Filer->DefineProperty(
      "MultiLineText", [this](TReader* r) { SetMultiLineText(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fMultiLineText); }, fMultiLineText);
  Filer->DefineProperty(
      "ShowDescriptions", [this](TReader* r) { SetShowDescriptions(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fShowDescriptions); }, !fShowDescriptions);
}

// ---------------------------------------------------------------------------
// Lookup data
// ---------------------------------------------------------------------------

String TkvImageComboBoxLookupData::GetItemText(Integer AIndex) {
  TkvImageComboBoxItems* items = ImageProperties()->Items();
  return AIndex >= 0 && AIndex < items->Count() ? items->GetItem(AIndex)->Description() : String();
}

Integer TkvImageComboBoxLookupData::GetItemCount() { return ImageProperties()->Items()->Count(); }

TComponentClass TkvImageComboBoxLookupData::GetListBoxClass() const {
  return TkvImageComboBoxListBox::StaticClass();
}

// The current item follows the edit value, not the text.
void TkvImageComboBoxLookupData::UpdateFromText() {
  TkvCustomEdit* edit = Edit();
  if (!edit || edit->IsInDoEditing()) return;
  const TkvImageComboBoxItem* item = ImageProperties()->FindItemByValue(edit->ReadEditValue());
  InternalSetCurrentKey(item ? item->Index() : -1);
}

// ---------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------

TkvImageComboBoxListBox::TkvImageComboBoxListBox(TComponent* AOwner) : TkvComboBoxListBox(AOwner) {
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawVariable);
}

TkvCustomImageComboBoxProperties* TkvImageComboBoxListBox::ImageProperties() const {
  TkvCustomEdit* edit = Edit();
  return edit ? dynamic_cast<TkvCustomImageComboBoxProperties*>(edit->ActiveProperties()) : nullptr;
}

TCustomImageList* TkvImageComboBoxListBox::ListImages() const {
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return nullptr;
  return properties->LargeImages() ? properties->LargeImages() : properties->Images();
}

TRect TkvImageComboBoxListBox::ImageRect(const TRect& R) const {
  TCustomImageList* images = ListImages();
  if (!images) return TRect();
  const Integer width = images->Width() + 4;
  if (ImageProperties()->ImageAlign() == iaRight) return TRect(R.Right - width, R.Top, R.Right, R.Bottom);
  return TRect(R.Left, R.Top, R.Left + width, R.Bottom);
}

void TkvImageComboBoxListBox::ItemsChanged() {
  // Every row is measured again.
  RecreateList();
}

void TkvImageComboBoxListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem()) {
    TkvComboBoxListBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties || Index < 0 || Index >= properties->Items()->Count()) return;
  const TkvImageComboBoxItem* item = properties->Items()->GetItem(Index);
  const bool rightToLeft = BiDiMode() == bdRightToLeft;
  UINT flags = properties->MultiLineText() ? kMultiLineFlags : kSingleLineFlags;
  if (rightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
  TRect r = Rect;
  if (rightToLeft)
    r.Right -= 2;
  else
    r.Left += 2;
  if (TCustomImageList* images = ListImages()) {
    const TRect ir = ImageRect(r);
    if (HasImage(images, item->ImageIndex()))
      images->Draw(canvas, ir.Left + 1, (ir.Top + ir.Bottom - images->Height()) / 2, item->ImageIndex(), Enabled());
    if (ir.Left > r.Left) r.Right = ir.Left;
    if (ir.Right < r.Right) r.Left = ir.Right;
  }
  if (r.Left < r.Right && r.Top < r.Bottom) {
    canvas->Brush()->SetStyle(bsClear);
    ::DrawText(canvas->Handle(), item->Description(), r, flags);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

Integer TkvImageComboBoxListBox::MeasureRow(Integer AIndex) {
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  Integer width = fTextAreaWidth - 2, least = 0;
  if (TCustomImageList* images = ListImages()) {
    width -= images->Width() + 4;
    least = images->Height() + 2;
  }
  if (properties && properties->MultiLineText() && width > 0 && AIndex >= 0 &&
      AIndex < properties->Items()->Count()) {
    TRect r(0, 0, width, 0);
    ::DrawText(canvas->Handle(), properties->Items()->GetItem(AIndex)->Description(), r,
               DT_CALCRECT | kMultiLineFlags);
    return std::max(least, r.Height() + 2);
  }
  return std::max(canvas->TextHeight("Wg") + 2, least);
}

void TkvImageComboBoxListBox::MeasureItem(int Index, int& Height) { Height = MeasureRow(Index); }

Integer TkvImageComboBoxListBox::GetItemHeight(Integer AIndex) { return MeasureRow(AIndex); }

Integer TkvImageComboBoxListBox::GetHeightForRows(Integer ARowCount) {
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  auto* combo = dynamic_cast<TkvCustomDropDownEdit*>(Edit());
  fTextAreaWidth = 0;
  if (properties && properties->MultiLineText() && combo) {
    TRect extent;
    if (combo->PopupWindow()) combo->PopupWindow()->EditViewInfo()->GetClientExtent(extent);
    fTextAreaWidth = combo->GetPopupOwnerBounds().Width() - extent.Left - extent.Right;
  }
  auto sum = [&] {
    Integer s = 0;
    for (Integer i = 0; i < ARowCount; ++i) s += MeasureRow(i);
    return s;
  };
  Integer result = sum();
  const Integer count = properties ? properties->Items()->Count() : 0;
  if (properties && properties->MultiLineText() && (count > ARowCount)) {
    // The rows wrap beside a vertical bar.
    fTextAreaWidth -= GetSystemMetrics(SM_CXVSCROLL);
    result = sum();
  }
  return result;
}

Integer TkvImageComboBoxListBox::GetListWidth() {
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  TCustomImageList* images = ListImages();
  const Integer base = images ? images->Width() + 8 : 4;
  Integer result = base;
  if (!properties) return result;
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  for (int i = 0; i < properties->Items()->Count(); ++i)
    result = std::max(result, base + canvas->TextWidth(properties->Items()->GetItem(i)->Description()));
  if (properties->Items()->Count() > properties->DropDownRows()) result += GetSystemMetrics(SM_CXVSCROLL);
  return result;
}

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

void TkvImageComboBoxViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TkvMouseButtonCode AButton, TShiftState AShift,
                                         TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomComboBoxViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* vi = dynamic_cast<TkvImageComboBoxViewInfo*>(AViewInfo);
  if (!vi) return;
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  vi->ImageAlign = properties->ImageAlign();
  vi->Images = properties->Images();
  vi->ShowDescriptions = properties->ShowDescriptions();
  TRect r = vi->ClientRect;
  if (TCustomImageList* images = vi->Images) {
    TRect ir(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
    if (ir.Width() <= images->Width()) {
      r.Left = r.Right;
    } else {
      if (!vi->ShowDescriptions) {
        ir.Left += (ir.Width() - images->Width()) / 2;
        ir.Right = ir.Left + images->Width();
      } else if (vi->ImageAlign == iaLeft) {
        ir.Right = ir.Left + images->Width();
        r.Left = ir.Right + 2;
      } else {
        ir.Left = ir.Right - images->Width();
        r.Right = ir.Left - 2;
      }
      if (ir.Height() > images->Height()) {
        ir.Top += (ir.Height() - images->Height()) / 2;
        ir.Bottom = ir.Top + images->Height();
      }
    }
    vi->ImageRect = ir;
  } else {
    vi->ImageRect = TRect();
  }
  if (!IsInplace) vi->ClientRect = r;
  vi->TextArea = TRect(r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1);
  if (!vi->ShowDescriptions) vi->DisplayText.clear();
  if (!IsInplace) vi->SelectionBarShown = false;
  vi->TextOut.Prepared = false;
}

void TkvImageComboBoxViewData::EditValueToDrawValue(TkvCanvas*, const Variant& AValue,
                                                    TkvCustomEditViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TkvImageComboBoxViewInfo*>(AViewInfo);
  if (!vi) return;
  PrepareSelection(vi);
  // An editor shows its current item, whatever its text says.
  if (Edit && dynamic_cast<TkvCustomImageComboBox*>(Edit->EditControl())) {
    FillDisplayText(AValue, vi);
    return;
  }
  String text;
  Integer image = -1;
  ImageProperties()->GetValueInfo(AValue, text, image);
  vi->ImageIndex = image;
  vi->DisplayText = DisplayValueToTextWithHook(Variant(text));
}

String TkvImageComboBoxViewData::DisplayValueToText(const Variant& AValue) {
  // What reaches here is the item's text already (EditValueToDrawValue) or a value.
  if (VarIsStr(AValue) && !ImageProperties()->FindItemByValue(AValue)) return VarToStr(AValue);
  String text;
  Integer image = -1;
  ImageProperties()->GetValueInfo(AValue, text, image);
  return text;
}

void TkvImageComboBoxViewData::FillDisplayText(const Variant&, TkvCustomTextEditViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TkvImageComboBoxViewInfo*>(AViewInfo);
  auto* combo = Edit ? dynamic_cast<TkvCustomImageComboBox*>(Edit->EditControl()) : nullptr;
  if (!vi || !combo) return;
  TkvCustomImageComboBoxProperties* properties = ImageProperties();
  const Integer key = combo->LookupData() ? combo->LookupData()->CurrentKey() : -1;
  const TkvImageComboBoxItem* item = key >= 0 && key < properties->Items()->Count()
                                         ? properties->Items()->GetItem(key)
                                         : properties->FindItemByValue(combo->ReadEditValue());
  properties->GetItemInfo(item, vi->DisplayText, vi->ImageIndex);
}

void TkvImageComboBoxViewData::GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace,
                                                       TkvCustomEditViewInfo* AViewInfo, TSize& AConstantSize,
                                                       TSize& AMinContentSize, const TkvEditSizeRequest& ARequest) {
  TkvCustomComboBoxViewData::GetEditConstantPartSize(ACanvas, AIsInplace, AViewInfo, AConstantSize, AMinContentSize,
                                                     ARequest);
  if (TCustomImageList* images = ImageProperties()->Images()) {
    AConstantSize.cx += images->Width() + 5;
    AMinContentSize.cy = std::max(AMinContentSize.cy, images->Height());
  } else {
    AConstantSize.cx += 1;
  }
}

void TkvImageComboBoxViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  TkvCustomComboBoxViewInfo::Assign(ASource);
  if (const auto* source = dynamic_cast<const TkvImageComboBoxViewInfo*>(ASource)) {
    ImageAlign = source->ImageAlign;
    Images = source->Images;
    ImageIndex = source->ImageIndex;
    ImageRect = source->ImageRect;
    ShowDescriptions = source->ShowDescriptions;
  }
}

void TkvImageComboBoxViewInfo::DrawContent(TkvCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  if (HasImage(Images, ImageIndex)) {
    TRect clip;
    IntersectRect(clip, ImageRect, BorderRect);
    TkvRegion* saved = ACanvas->CopyClipRegion();
    try {
      ACanvas->IntersectClipRect(clip);
      if (DrawTransparent) {
        Images->Draw(ACanvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
      } else {
        DrawImageListGlyph(ACanvas, Images, ImageIndex, nullptr, Enabled, BackgroundColor, ImageRect);
      }
    } catch (...) {
      ACanvas->ApplyClipRegion(saved);
      throw;
    }
    ACanvas->ApplyClipRegion(saved);
    // The background painted next leaves the image alone.
    if (!DrawTransparent) ACanvas->ExcludeClipRect(clip);
  }
  TkvCustomComboBoxViewInfo::DrawContent(ACanvas);
}

void TkvImageComboBoxViewInfo::MoveBy(Integer ADeltaX, Integer ADeltaY) {
  TkvCustomComboBoxViewInfo::MoveBy(ADeltaX, ADeltaY);
  OffsetRect(ImageRect, ADeltaX, ADeltaY);
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomImageComboBox::TkvCustomImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomComboBox(AOwner, AIsInplace, TkvCustomImageComboBoxProperties::StaticClass()) {}

TkvCustomImageComboBox::TkvCustomImageComboBox(TComponent* AOwner, bool AIsInplace,
                                               TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomComboBox(AOwner, AIsInplace, APropertiesClass) {}

TkvImageComboBox::TkvImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomImageComboBox(AOwner, AIsInplace, TkvImageComboBoxProperties::StaticClass()) {}

void TkvImageComboBox::DefineProperties(TFiler* Filer) {
  TkvCustomImageComboBox::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties(), false);
}

Variant TkvCustomImageComboBox::InternalGetEditingValue() {
  Variant value;
  DisplayValueToEditValue(Variant::Null(), value, true);
  return value;
}

void TkvCustomImageComboBox::DisplayValueToEditValue(const Variant&, Variant& AEditValue, bool) {
  const Integer key = LookupData() ? LookupData()->CurrentKey() : -1;
  AEditValue = LookupKeyToEditValue(Variant(key));
}

Variant TkvCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey) {
  const Integer key = VarIsNull(AKey) ? -1 : AKey.AsInteger();
  TkvImageComboBoxItems* items = ActiveImageProperties()->Items();
  if (key < 0 || key >= items->Count()) return Variant::Null();
  return items->GetItem(key)->Value();
}

void TkvCustomImageComboBox::SynchronizeDisplayValue() {
  PushModifiedState();
  struct TRestore {
    TkvCustomImageComboBox* Edit;
    ~TRestore() {
      Edit->PopModifiedState();
      Edit->ResetLookupCompletion();
      Edit->UpdateDrawValue();
    }
  } restore{this};
  if (!LookupData()) return;
  const Integer before = LookupData()->CurrentKey();
  LockClick(true);
  try {
    LookupData()->UpdateFromText();
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (LookupData()->CurrentKey() != before) ModifiedByUser();
}

void TkvCustomImageComboBox::UpdateDrawValue() {
  TkvCustomComboBox::UpdateDrawValue();
  // A focused editor shows the description of the current item.
  if (auto* viewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(EditViewInfo()))
    UpdateInnerEditValue(Variant(viewInfo->DisplayText));
}

void TkvCustomImageComboBox::GetPopupContentSize(TSize& ASize) {
  TkvCustomComboBox::GetPopupContentSize(ASize);
  if (ActiveImageProperties()->MultiLineText()) {
    ASize.cx = 0;
    return;
  }
  if (auto* list = LookupData() ? dynamic_cast<TkvImageComboBoxListBox*>(LookupData()->List()) : nullptr)
    ASize.cx = std::max<Integer>(ASize.cx, list->GetListWidth());
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterImageComboBoxHelperMeta::GetEditorClass() const { return TkvImageComboBox::StaticClass(); }

void TkvFilterImageComboBoxHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                      BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = BuilderOperatorSet{BuilderOperator(1), BuilderOperator(2)} + kvFilterBlanks;
  if (AExtended) ASet += kvFilterLists;
}

void TkvFilterImageComboBoxHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                         TkvCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) const {
  TkvFilterComboBoxHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* properties = dynamic_cast<TkvCustomImageComboBoxProperties*>(AProperties);
  if (!properties) return;
  properties->SetDropDownListStyle(lsFixedList);
  properties->SetImmediateDropDown(true);
  properties->SetShowDescriptions(true);
}

void kvImageComboBoxInitialization() {
  EditPropertiesRegistry()->Register(TkvImageComboBoxProperties::StaticClass(),
                                     LoadLocalizedResString(kvSImageComboBoxDescription));
  FilterEditsController()->Register(TkvImageComboBoxProperties::StaticClass(),
                                    TkvFilterImageComboBoxHelper::StaticClass());
}

void kvImageComboBoxFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvImageComboBoxProperties::StaticClass(),
                                        TkvFilterImageComboBoxHelper::StaticClass());
}
