// The blob editor: display texts and kind icons of the closed editor, the
// settings with the kind resolved from the data, the popup memo or image with
// the buttons on the system panel, the keys that close the popup, taking the
// popup's value at the close, the picture's graphic class, the memo kind's
// text, and the registration.
#include "editors/more/kvBlobEdit.h"

#include <algorithm>

#include "editors/kvDrawTextUtils.h"
#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "foundation/kvClasses.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomBlobEditProperties)
IMPLEMENT_CLASS(TkvBlobEditProperties)
IMPLEMENT_CLASS(TkvBlobEditViewInfo)
IMPLEMENT_CLASS(TkvBlobEditViewData)
IMPLEMENT_CLASS(TkvPopupMemo)
IMPLEMENT_CLASS(TkvPopupImage)
IMPLEMENT_CLASS(TkvBlobEditPopupWindow)
IMPLEMENT_CLASS(TkvCustomBlobEdit)
IMPLEMENT_CLASS(TkvBlobEdit)

namespace {

std::unique_ptr<TCustomImageList> gBlobIcons;

// The default values provider's blob kind codes 0 to 4.
const TkvBlobEditKind kProviderKinds[5] = {bekBlob, bekBlob, bekPict, bekMemo, bekOle};

// The icon of a value without data; the next one is that of a value with data.
Integer EmptyIconIndex(TkvBlobEditKind AKind) {
  switch (AKind) {
    case bekMemo: return 2;
    case bekPict: return 4;
    case bekOle: return 6;
    case bekBlob: return 0;
    default: return -1;
  }
}

}  // namespace

bool BlobValueHasData(const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return false;
  // A cell of a large value only asks its length: nothing is copied or read.
  if (VarIsBytes(AValue) || VarIsStr(AValue)) return VarDataSize(AValue) > 0;
  return true;
}

String GetBlobDisplayText(const Variant& AValue, TkvCustomBlobEditProperties* AProperties, bool AFullText) {
  const TkvBlobEditKind kind = AProperties->BlobEditKind();
  if (AFullText && kind == bekMemo && VarIsStr(AValue)) return VarToStr(AValue);
  switch (AProperties->BlobPaintStyle()) {
    case bpsDefault:
      if (kind == bekMemo)
        return LoadLocalizedResString(VarIsNull(AValue) ? kvSBlobMemoEmpty : kvSBlobMemo);
      if (kind == bekPict)
        return LoadLocalizedResString(VarIsNull(AValue) ? kvSBlobPictureEmpty : kvSBlobPicture);
      return String();
    case bpsText:
      if (kind == bekMemo && VarIsStr(AValue)) {
        const String text = VarToStr(AValue);
        return text.substr(0, text.find_first_of("\r\n"));
      }
      return String();
    default:
      return String();
  }
}

TCustomImageList* BlobIconImageList() { return gBlobIcons.get(); }

void CreateBlobIcons() {
  static const char* const kNames[8] = {"KVBMBLOB_BLOB_NULL", "KVBMBLOB_BLOB", "KVBMBLOB_MEMO_NULL", "KVBMBLOB_MEMO",
                                        "KVBMBLOB_PICT_NULL", "KVBMBLOB_PICT", "KVBMBLOB_OLE_NULL",  "KVBMBLOB_OLE"};
  TBitmap bitmap;
  bitmap.LoadFromResourceName(kNames[0]);
  auto list = std::make_unique<TCustomImageList>(nullptr, bitmap.Width(), bitmap.Height());
  for (const char* name : kNames) {
    bitmap.LoadFromResourceName(name);
    list->AddMasked(&bitmap, clOlive);
  }
  gBlobIcons = std::move(list);
}

TModalResult PopupKeyToModalResult(Word& Key, TShiftState Shift, bool AEnterCloses, bool AAlwaysSaveData) {
  TModalResult result = mrNone;
  const TModalResult keep = AAlwaysSaveData ? mrOk : mrCancel;
  switch (Key) {
    case VK_F4:
      if (!Shift.Contains(ssAlt)) result = keep;
      break;
    case VK_ESCAPE: result = mrCancel; break;
    case VK_UP:
    case VK_DOWN:
      if (Shift.Contains(ssAlt)) result = keep;
      break;
    case VK_RETURN:
      if (AEnterCloses || Shift.Contains(ssCtrl)) result = mrOk;
      break;
    default: break;
  }
  if (result != mrNone) Key = 0;
  return result;
}

Integer BlobPopupButtonHeight(Integer ATextHeight) { return MulDiv(ATextHeight, 20, 13); }

TkvBlobPopupButtonPlaces PlaceBlobPopupButtons(const TRect& AGripPaintRect, TkvPopupGripCorner ACorner,
                                               Integer APanelHeight, Integer AWindowWidth, Integer AButtonWidth,
                                               Integer AButtonHeight) {
  const Integer h = AButtonHeight, d = h / 6;
  const TRect& g = AGripPaintRect;
  TkvBlobPopupButtonPlaces places;
  const Integer left = TkvCustomEditPopupWindowViewInfo::IsLeftCorner(ACorner)
                           ? AWindowWidth - AButtonWidth - std::max(2 * d, g.Left)
                           : g.Left - d - AButtonWidth;
  Integer top;
  if (TkvCustomEditPopupWindowViewInfo::IsTopCorner(ACorner)) {
    top = g.Top + (APanelHeight - h) / 2 - 2;
    places.Anchors = TAnchors{akTop, akRight};
  } else {
    top = g.Bottom - (APanelHeight - h) / 2 - h + 2;
    places.Anchors = TAnchors{akRight, akBottom};
  }
  places.Cancel = TRect(left, top, left + AButtonWidth, top + h);
  const Integer okLeft = left - (h / 3 + AButtonWidth);
  places.OK = TRect(okLeft, top, okLeft + AButtonWidth, top + h);
  return places;
}

Integer BlobPopupMinWidth(Integer AScrollBarWidth, Integer AButtonCount, Integer AButtonWidth, Integer AButtonHeight) {
  return AScrollBarWidth + AButtonCount * (AButtonHeight / 3 + AButtonWidth) + AButtonHeight / 2;
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomBlobEditProperties::TkvCustomBlobEditProperties(TPersistent* AOwner) : TkvCustomPopupEditProperties(AOwner) {
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  fPictureGraphicClass = GetDefaultGraphicClass();
  // The drop-down button of a kind not known yet.
  if (Buttons()->Count() > 0) Buttons()->GetItem(0)->SetKind(TkvEditButtonKind::bkEllipsis);
}

void TkvCustomBlobEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomBlobEditProperties*>(Source);
  if (!source) {
    TkvCustomPopupEditProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomPopupEditProperties::Assign(Source);
    fAlwaysSaveData = source->fAlwaysSaveData;
    SetBlobEditKind(source->fBlobEditKind);
    SetBlobPaintStyle(source->fBlobPaintStyle);
    fMemoAutoReplace = source->fMemoAutoReplace;
    fMemoCharCase = source->fMemoCharCase;
    fMemoMaxLength = source->fMemoMaxLength;
    fMemoOEMConvert = source->fMemoOEMConvert;
    fMemoScrollBars = source->fMemoScrollBars;
    fMemoWantReturns = source->fMemoWantReturns;
    fMemoWantTabs = source->fMemoWantTabs;
    fMemoWordWrap = source->fMemoWordWrap;
    fPictureAutoSize = source->fPictureAutoSize;
    fPictureFilter = source->fPictureFilter;
    SetPictureGraphicClass(source->fPictureGraphicClass);
    fPictureTransparency = source->fPictureTransparency;
    fShowExPopupItems = source->fShowExPopupItems;
    fShowPicturePopup = source->fShowPicturePopup;
    fOnAssignPicture = source->fOnAssignPicture;
    fOnGetGraphicClass = source->fOnGetGraphicClass;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomBlobEditProperties::SetBlobEditKind(TkvBlobEditKind Value) {
  if (fBlobEditKind == Value) return;
  fBlobEditKind = Value;
  if (Buttons()->Count() > 0)
    Buttons()->GetItem(0)->SetKind(Value == bekMemo || Value == bekPict ? TkvEditButtonKind::bkDown
                                                                       : TkvEditButtonKind::bkEllipsis);
  Changed();
}

template <class T>
void TkvCustomBlobEditProperties::Store(T& AField, const T& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  Changed();
}

void TkvCustomBlobEditProperties::SetBlobPaintStyle(TkvBlobPaintStyle Value) { Store(fBlobPaintStyle, Value); }

void TkvCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass Value) { Store(fPictureGraphicClass, Value); }

String TkvCustomBlobEditProperties::PictureGraphicClassName() const {
  return fPictureGraphicClass ? String(fPictureGraphicClass->ClassName()) : String();
}

void TkvCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  SetPictureGraphicClass(GraphicClassByName(Value, fPictureGraphicClass));
}

TGraphicClass TkvCustomBlobEditProperties::GetDefaultGraphicClass() const { return DefaultGraphicClass(); }

TGraphicClass TkvCustomBlobEditProperties::GetGraphicClass(TObject* AItem, Integer ARecordIndex,
                                                           bool APastingFromClipboard) {
  return ChooseGraphicClass(fPictureGraphicClass, APastingFromClipboard, [&](TGraphicClass& AClass) {
    if (fOnGetGraphicClass) fOnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, AClass);
  });
}

void TkvCustomBlobEditProperties::ResolveBlobEditKind() {
  if (fBlobEditKind != bekAuto) return;
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (provider && !provider->IsDataAvailable()) return;
  struct TUnlock {
    TkvCustomBlobEditProperties* P;
    ~TUnlock() { P->SetChangedLocked(false); }
  } unlock{this};
  SetChangedLocked(true);
  TkvBlobEditKind kind = bekBlob;
  if (provider) {
    const Integer code = provider->DefaultBlobKind();
    if (code >= 0 && code < 5) kind = kProviderKinds[code];
  }
  SetBlobEditKind(kind);
}

TkvCustomEditViewDataClass TkvCustomBlobEditProperties::GetViewDataClass() const {
  return TkvBlobEditViewData::StaticClass();
}

TClass TkvCustomBlobEditProperties::GetContainerClass() const { return TkvBlobEdit::StaticClass(); }

TClass TkvCustomBlobEditProperties::GetViewInfoClass() const { return TkvBlobEditViewInfo::StaticClass(); }

TkvPopupWindowClass TkvCustomBlobEditProperties::GetPopupWindowClass() const {
  return TkvBlobEditPopupWindow::StaticClass();
}

bool TkvCustomBlobEditProperties::CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) {
  ResolveBlobEditKind();
  return fBlobPaintStyle == bpsText && fBlobEditKind == bekMemo && VarIsStr(AValue1) && VarIsStr(AValue2) &&
         VarToStr(AValue1) == VarToStr(AValue2);
}

String TkvCustomBlobEditProperties::GetDisplayText(const Variant& AValue, bool AFullText) {
  if (VarIsNull(AValue)) return String();
  switch (fBlobEditKind) {
    case bekMemo: return GetBlobDisplayText(AValue, this, AFullText);
    case bekPict: return LoadLocalizedResString(kvSBlobPicture);
    case bekOle: return "OLE";
    case bekBlob: return "BLOB";
    default: return String();
  }
}

bool TkvCustomBlobEditProperties::UsesDisplayFormat(bool) {
  ResolveBlobEditKind();
  if (fBlobEditKind != bekMemo) return false;
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return !provider || !provider->IsBlobData();
}

Cardinal TkvCustomBlobEditProperties::GetSpecialFeatures() {
  return TkvCustomPopupEditProperties::GetSpecialFeatures() | (fBlobEditKind == bekPict ? 1u : 0u);
}

// Bit 2 alone: blob values take part in no incremental search, sorting or automatic height.
TkvEditSupportedOperations TkvCustomBlobEditProperties::GetSupportedOperations() {
  constexpr TkvEditSupportedOperations kBlobOperations = 1 << 2;
  return Buttons()->Count() > 0 ? kBlobOperations | esoButtons : kBlobOperations;
}

bool TkvCustomBlobEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "AlwaysSaveData",  "AssignedValues", "BlobEditKind",    "BlobPaintStyle", "ClearKey",       "ImeMode",
      "ImeName",         "ImmediatePopup", "ImmediatePost",   "MemoAutoReplace", "MemoCharCase",  "MemoMaxLength",
      "MemoOEMConvert",  "MemoScrollBars", "MemoWantReturns", "MemoWantTabs",   "MemoWordWrap",   "PictureAutoSize",
      "PictureFilter",   "PictureGraphicClassName", "PictureTransparency", "PopupHeight", "PopupWidth",
      "ReadOnly",        "ShowExPopupItems", "ShowPicturePopup"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

TkvCustomDropDownEditProperties::TStreamDefaults TkvCustomBlobEditProperties::StreamDefaults() const {
  TStreamDefaults d = TkvCustomPopupEditProperties::StreamDefaults();
  d.ImmediatePopup = true;
  d.PopupMinWidth = 160;
  d.PopupMinHeight = 140;
  return d;
}

void TkvCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomPopupEditProperties::DefineProperties(Filer);
  DefinePublished(Filer, "AlwaysSaveData", fAlwaysSaveData, true, [this](bool v) { fAlwaysSaveData = v; });
  DefinePublished(Filer, "BlobEditKind", Integer(fBlobEditKind), Integer(bekAuto), [this](Integer v) {
    if (v >= bekAuto && v <= bekBlob) SetBlobEditKind(static_cast<TkvBlobEditKind>(v));
  });
  DefinePublished(Filer, "BlobPaintStyle", Integer(fBlobPaintStyle), Integer(bpsIcon), [this](Integer v) {
    if (v >= bpsDefault && v <= bpsText) SetBlobPaintStyle(static_cast<TkvBlobPaintStyle>(v));
  });
  DefinePublished(Filer, "MemoAutoReplace", fMemoAutoReplace, false, [this](bool v) { fMemoAutoReplace = v; });
  DefinePublished(Filer, "MemoCharCase", Integer(fMemoCharCase), Integer(ecNormal), [this](Integer v) {
    if (v >= ecNormal && v <= ecLowerCase) fMemoCharCase = static_cast<TEditCharCase>(v);
  });
  DefinePublished(Filer, "MemoMaxLength", fMemoMaxLength, 0, [this](Integer v) { fMemoMaxLength = v; });
  DefinePublished(Filer, "MemoOEMConvert", fMemoOEMConvert, false, [this](bool v) { fMemoOEMConvert = v; });
  DefinePublished(Filer, "MemoScrollBars", Integer(fMemoScrollBars), Integer(ssNone), [this](Integer v) {
    if (v >= ssNone && v <= ssBoth) fMemoScrollBars = static_cast<TScrollStyle>(v);
  });
  DefinePublished(Filer, "MemoWantReturns", fMemoWantReturns, true, [this](bool v) { fMemoWantReturns = v; });
  DefinePublished(Filer, "MemoWantTabs", fMemoWantTabs, true, [this](bool v) { fMemoWantTabs = v; });
  DefinePublished(Filer, "MemoWordWrap", fMemoWordWrap, true, [this](bool v) { fMemoWordWrap = v; });
  DefinePublished(Filer, "PictureAutoSize", fPictureAutoSize, true, [this](bool v) { fPictureAutoSize = v; });
  Filer->DefineProperty(
      "PictureFilter", [this](TReader* r) { fPictureFilter = r->ReadString(); },
      [this](TWriter* w) { w->WriteString(fPictureFilter); }, !fPictureFilter.empty());
  // An explicitly cleared class is kept apart from the default class the constructor sets.
  DefineGraphicClassProperties(Filer, "PictureGraphicClassName", "IsPictureGraphicClassNameEmpty",
                               fPictureGraphicClass, GetDefaultGraphicClass(), true,
                               [this](const String& AName) { SetPictureGraphicClassName(AName); });
  DefinePublished(Filer, "PictureTransparency", Integer(fPictureTransparency),
                  Integer(TkvImageTransparency::gtDefault), [this](Integer v) {
                    if (v >= 0 && v <= 2) fPictureTransparency = static_cast<TkvImageTransparency>(v);
                  });
  DefinePublished(Filer, "ShowExPopupItems", fShowExPopupItems, true, [this](bool v) { fShowExPopupItems = v; });
  DefinePublished(Filer, "ShowPicturePopup", fShowPicturePopup, true, [this](bool v) { fShowPicturePopup = v; });
}

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

void TkvBlobEditViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TkvMouseButtonCode AButton, TShiftState AShift, TkvCustomEditViewInfo* AViewInfo,
                                    bool AKeepPressed) {
  TkvCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* vi = dynamic_cast<TkvBlobEditViewInfo*>(AViewInfo);
  if (!vi) return;
  const TCustomImageList* icons = BlobIconImageList();
  const Integer w = icons ? icons->Width() : 18, h = icons ? icons->Height() : 16;
  const TRect& c = vi->ClientRect;
  const Integer left = c.Left + (c.Width() - w) / 2, top = c.Top + (c.Height() - h) / 2;
  vi->IconRect = TRect(left, top, left + w, top + h);
  if (Edit)
    if (auto* edit = dynamic_cast<TkvCustomEdit*>(Edit->EditControl()))
      EditValueToDrawValue(ACanvas, edit->ReadEditValue(), vi);
  CalculateTextFlags(ACanvas, vi);
}

void TkvBlobEditViewData::EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue,
                                               TkvCustomEditViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TkvBlobEditViewInfo*>(AViewInfo);
  if (!vi) return;
  TkvCustomBlobEditProperties* properties = BlobProperties();
  properties->ResolveBlobEditKind();
  if (properties->BlobPaintStyle() == bpsIcon) {
    vi->DisplayText.clear();
    // Worked out afresh from kind and value every time: a kind still unknown shows no icon.
    const Integer empty = EmptyIconIndex(properties->BlobEditKind());
    vi->IconIndex = empty < 0 ? -1 : empty + (BlobValueHasData(AValue) ? 1 : 0);
    return;
  }
  TkvCustomDropDownEditViewData::EditValueToDrawValue(ACanvas, AValue, vi);
  vi->IconIndex = -1;
}

String TkvBlobEditViewData::DisplayValueToText(const Variant& AValue) {
  return GetBlobDisplayText(AValue, BlobProperties(), false);
}

void TkvBlobEditViewData::CalculateTextFlags(TkvCanvas*, TkvCustomTextEditViewInfo* AViewInfo) {
  using F = TkvTextOutFlags;
  AViewInfo->TextFlags = F::SingleLine | F::VertCenter;
  if (!IsInplace || (PaintOptions & epoShowEndEllipsis)) AViewInfo->TextFlags = AViewInfo->TextFlags | F::EndEllipsis;
}

void TkvBlobEditViewData::GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace,
                                                  TkvCustomEditViewInfo* AViewInfo, TSize& AConstantSize,
                                                  TSize& AMinContentSize, const TkvEditSizeRequest& ARequest) {
  TkvCustomDropDownEditViewData::GetEditConstantPartSize(ACanvas, AIsInplace, AViewInfo, AConstantSize,
                                                         AMinContentSize, ARequest);
  if (BlobProperties()->BlobPaintStyle() == bpsIcon)
    AConstantSize.cx += BlobIconImageList() ? BlobIconImageList()->Width() : 18;
}

void TkvBlobEditViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  TkvCustomTextEditViewInfo::Assign(ASource);
  if (const auto* source = dynamic_cast<const TkvBlobEditViewInfo*>(ASource)) {
    IconRect = source->IconRect;
    IconIndex = source->IconIndex;
  }
}

void TkvBlobEditViewInfo::MoveBy(Integer ADeltaX, Integer ADeltaY) {
  TkvCustomTextEditViewInfo::MoveBy(ADeltaX, ADeltaY);
  OffsetRect(IconRect, ADeltaX, ADeltaY);
}

bool TkvBlobEditViewInfo::InternalGetHintInfo(TkvCanvas*, const TPoint&, const TRect&, String& AText, TRect&,
                                              bool&) {
  AText.clear();
  return false;
}

void TkvBlobEditViewInfo::DrawContent(TkvCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  if (IconIndex == -1 && !DisplayText.empty()) {
    PaintEditorBackground(ACanvas, this, true, 2);
    ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->SetFont(Font);
    ACanvas->GetFont()->SetColor(TextColor);
    TRect r = TextArea;
    LayoutAndDrawText(ACanvas->Canvas(), DisplayText, r, TextFlags);
    ACanvas->GetBrush()->SetStyle(bsSolid);
  } else {
    // The background first, then the icon masked over it: the pixels an icon
    // drawn on a buffer of the background colour would give, without the
    // buffer and the clip region's exclusion for every cell.
    PaintEditorBackground(ACanvas, this, true, 2);
    TCustomImageList* icons = BlobIconImageList();
    // Only an index the list holds is drawn.
    if (icons && IconIndex >= 0 && IconIndex < icons->Count()) {
      TRect clip;
      IntersectRect(clip, IconRect, ClientRect);
      if (clip == IconRect) {
        icons->Draw(ACanvas->Canvas(), IconRect.Left, IconRect.Top, IconIndex, Enabled);
      } else {
        // A client area smaller than the icon cuts it.
        TkvRegion* saved = ACanvas->CopyClipRegion();
        try {
          ACanvas->IntersectClipRect(clip);
          icons->Draw(ACanvas->Canvas(), IconRect.Left, IconRect.Top, IconIndex, Enabled);
        } catch (...) {
          ACanvas->ApplyClipRegion(saved);
          throw;
        }
        ACanvas->ApplyClipRegion(saved);
      }
    }
  }
  if (Focused && !IsInplace && !PopupShown) {
    ACanvas->GetFont()->SetColor(clWhite);
    ACanvas->SetBrushColor(clBlack);
    TRect r = ClientRect;
    InflateRect(r, -1, -1);
    ACanvas->DrawFocusRect(r);
  }
}

// ---------------------------------------------------------------------------
// Popup memo and popup window
// ---------------------------------------------------------------------------

void TkvPopupMemo::KeyDown(Word& Key, TShiftState Shift) {
  if (Edit) {
    TkvCustomBlobEditProperties* properties = Edit->ActiveBlobProperties();
    const TModalResult result =
        PopupKeyToModalResult(Key, Shift, !ActiveMemoProperties()->WantReturns(), properties->AlwaysSaveData());
    if (TkvCustomEditPopupWindow* popup = Edit->PopupWindow()) popup->SetModalResult(result);
    if (result != mrNone) {
      if (InnerMemo() && InnerMemo()->HandleAllocated())
        RemovePendingMessages(InnerMemo()->Handle(), WM_CHAR, WM_CHAR, true);
      return;
    }
  }
  TkvMemo::KeyDown(Key, Shift);
}

void TkvPopupImage::KeyDown(Word& Key, TShiftState Shift) {
  if (Edit) {
    const TModalResult result = PopupKeyToModalResult(Key, Shift, true, Edit->ActiveBlobProperties()->AlwaysSaveData());
    if (TkvCustomEditPopupWindow* popup = Edit->PopupWindow()) popup->SetModalResult(result);
  }
  TkvImage::KeyDown(Key, Shift);
}

void TkvBlobEditPopupWindow::ForwardChar(WideChar Ch) {
  auto* edit = dynamic_cast<TkvCustomBlobEdit*>(Edit());
  TkvPopupMemo* memo = edit ? edit->PopupMemo() : nullptr;
  if (!memo || memo->ActiveProperties()->ReadOnly()) return;
  if (!edit->ActiveBlobProperties()->MemoAutoReplace()) return TkvPopupEditPopupWindow::ForwardChar(Ch);
  if (memo->InnerEdit()) memo->InnerEdit()->SetValue(Variant(Utf32ToUtf8(std::u32string(1, char32_t(Ch)))));
  memo->SetSelStart(1);
  memo->SetModified(true);
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomBlobEdit::TkvCustomBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomPopupEdit(AOwner, AIsInplace, TkvCustomBlobEditProperties::StaticClass()) {
  Construct();
}

TkvCustomBlobEdit::TkvCustomBlobEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomPopupEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

void TkvCustomBlobEdit::Construct() {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetTabStop(true);
}

TkvCustomBlobEdit::~TkvCustomBlobEdit() { DestroyPopupControls(); }

TkvBlobEdit::TkvBlobEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomBlobEdit(AOwner, AIsInplace, TkvBlobEditProperties::StaticClass()) {}

void TkvCustomBlobEdit::DestroyPopupControls() {
  if (ActiveProperties()) ActivePopupEditProperties()->SetPopupControl(nullptr);
  fOKButton.reset();
  fCancelButton.reset();
  fContentControl.reset();
}

void TkvCustomBlobEdit::PopupControlEditing(TObject*, bool& CanEdit) { CanEdit = IsEditingPermitted(); }

template <class C>
C* TkvCustomBlobEdit::EnsureContentControl() {
  if (fContentControl && fContentControl->ClassType() != C::StaticClass()) DestroyPopupControls();
  if (!fContentControl) {
    auto control = std::make_unique<C>(nullptr);
    control->SetOnEditing(TkvEditEditingEvent(this, &TkvCustomBlobEdit::PopupControlEditing));
    if (auto* style = dynamic_cast<TkvCustomEditStyle*>(control->Styles()->GetNormalStyle()))
      style->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
    control->ActiveProperties()->SetOnChange(TNotifyEvent(this, &TkvCustomBlobEdit::PopupControlChanged));
    fContentControl = std::move(control);
  }
  auto* content = static_cast<C*>(fContentControl.get());
  content->ActiveProperties()->SetReadOnly(!IsEditingPermitted());
  ActivePopupEditProperties()->SetPopupControl(content);
  ActivePopupEditProperties()->SetPopupSysPanelStyle(true);
  content->SetParent(PopupWindow());
  return content;
}

void TkvCustomBlobEdit::CreatePopupControl() {
  switch (ActiveBlobProperties()->BlobEditKind()) {
    case bekMemo: CreatePopupMemo(); break;
    case bekPict: CreatePopupImage(); break;
    default:
      // No popup for a kind without content: neither does an earlier kind's
      // content open again, nor is its text or picture written into this kind's value.
      DestroyPopupControls();
      return;
  }
  CreateButtons();
}

void TkvCustomBlobEdit::CreatePopupMemo() {
  TkvCustomBlobEditProperties* properties = ActiveBlobProperties();
  TkvPopupMemo* memo = EnsureContentControl<TkvPopupMemo>();
  memo->Edit = this;
  TkvCustomMemoProperties* mp = memo->ActiveMemoProperties();
  mp->ChangeCharCase(properties->MemoCharCase());
  mp->SetImeMode(properties->ImeMode());
  mp->SetImeName(properties->ImeName());
  mp->SetMaxLength(properties->MemoMaxLength());
  mp->SetOEMConvert(properties->MemoOEMConvert());
  mp->SetScrollBars(properties->MemoScrollBars());
  mp->SetWantReturns(properties->MemoWantReturns());
  mp->SetWantTabs(properties->MemoWantTabs());
  mp->SetWordWrap(properties->MemoWordWrap());
  properties->SetPopupAutoSize(false);
  // Loaded, not typed: the content counts as unchanged (and OK stays disabled) until the user changes it.
  memo->WriteEditValue(ReadEditValue());
  memo->SetModifiedAfterEnter(false);
  if (auto* style = dynamic_cast<TkvCustomEditStyle*>(memo->Styles()->GetNormalStyle())) {
    style->LookAndFeel()->SetMaster(PopupLookAndFeel());
    if (TkvContainerStyle* current = ActiveStyle()) {
      style->SetFont(current->GetVisibleFont());
      style->SetColor(current->Color());
    }
  }
}

void TkvCustomBlobEdit::CreatePopupImage() {
  TkvCustomBlobEditProperties* properties = ActiveBlobProperties();
  TkvPopupImage* image = EnsureContentControl<TkvPopupImage>();
  image->Edit = this;
  TkvCustomImageProperties* ip = image->ActiveImageProperties();
  ip->SetShowFocusRect(false);
  ip->SetStretch(true);
  ip->SetCustomFilter(properties->PictureFilter());
  ip->SetGraphicTransparency(properties->PictureTransparency());
  ip->SetOnPopupClosed(TkvEditPopupClosedEvent(this, &TkvCustomBlobEdit::PopupControlPopupClosed));
  // Worked out from the image's whole menu at every opening: a menu or its
  // load and save items switched off and on again come back.
  TkvPopupMenuItems items = TkvPopupMenuLayout::DefaultMenuItems();
  if (!properties->ShowPicturePopup())
    items = TkvPopupMenuItems();
  else if (!properties->ShowExPopupItems())
    items = items - TkvPopupMenuItems{TkvPopupMenuItem::pmiLoad, TkvPopupMenuItem::pmiSave};
  ip->PopupMenuLayout()->SetMenuItems(items);
  ip->SetGraphicClass(properties->PictureGraphicClass());
  image->SetOnGetGraphicClass(TkvImageEditGraphicClassEvent(this, &TkvCustomBlobEdit::PopupImageGraphicClass));
  ip->SetOnGetGraphicClass(TkvImageGraphicClassEvent(this, &TkvCustomBlobEdit::PopupImagePropertiesGraphicClass));
  // Loaded, not changed: through the image's own value, which reads the bytes
  // with this editor's class and keeps bytes it cannot read as they came.
  image->WriteEditValue(ReadEditValue());
  image->SetModifiedAfterEnter(false);
  if (auto* style = dynamic_cast<TkvCustomEditStyle*>(image->Styles()->GetNormalStyle()))
    style->LookAndFeel()->SetMaster(PopupLookAndFeel());
  properties->SetPopupAutoSize(properties->PictureAutoSize());
}

void TkvCustomBlobEdit::PopupImageGraphicClass(TObject*, bool APastingFromClipboard, TGraphicClass& AGraphicClass) {
  AGraphicClass = GetGraphicClass(APastingFromClipboard);
}

void TkvCustomBlobEdit::PopupImagePropertiesGraphicClass(TObject*, Integer, bool APastingFromClipboard,
                                                         TGraphicClass& AGraphicClass) {
  AGraphicClass = GetGraphicClass(APastingFromClipboard);
}

TGraphicClass TkvCustomBlobEdit::GetGraphicClass(bool APastingFromClipboard) {
  TkvCustomBlobEditProperties* properties = ActiveBlobProperties();
  if (IsInplace()) return properties->GetGraphicClass(InplaceHostItem(), InplaceRecordIndex(), APastingFromClipboard);
  return ChooseGraphicClass(properties->PictureGraphicClass(), APastingFromClipboard, [&](TGraphicClass& AClass) {
    if (fOnGetGraphicClass) fOnGetGraphicClass(this, APastingFromClipboard, AClass);
  });
}

void TkvCustomBlobEdit::GetPopupContentSize(TSize& ASize) {
  TkvPopupImage* image = PopupImage();
  if (image && ActiveBlobProperties()->BlobEditKind() == bekPict && ActiveBlobProperties()->PictureAutoSize()) {
    ASize = TSize(image->Picture()->Width() + 4, image->Picture()->Height() + 4);
    return;
  }
  TkvCustomPopupEdit::GetPopupContentSize(ASize);
}

void TkvCustomBlobEdit::PrepareButton(std::unique_ptr<TkvButton>& AButton, const String& ACaption, Integer AHeight) {
  if (!AButton) {
    AButton = std::make_unique<TkvButton>(nullptr);
    AButton->SetUseSystemPaint(false);
  }
  AButton->SetCaption(ACaption);
  if (TkvContainerStyle* current = ActiveStyle()) AButton->Font()->Assign(current->GetVisibleFont());
  AButton->LookAndFeel()->SetMaster(PopupLookAndFeel());
  AButton->SetBounds(AButton->Left(), AButton->Top(), fButtonWidth, AHeight);
  AButton->SetParent(PopupWindow());
}

void TkvCustomBlobEdit::CreateButtons() {
  TkvCustomBlobEditProperties* properties = ActiveBlobProperties();
  const bool readOnly = properties->ReadOnly() || !DataBinding()->HasData();
  const String cancel = LoadLocalizedResString(readOnly ? kvSBlobButtonClose : kvSBlobButtonCancel);
  const String ok = LoadLocalizedResString(kvSBlobButtonOK);
  TkvCanvas* canvas = KvCanvas();
  canvas->SetFont(Font());
  if (TkvContainerStyle* current = ActiveStyle()) canvas->SetFont(current->GetVisibleFont());
  fButtonWidth = std::max(canvas->TextWidth(ok + "00"), canvas->TextWidth(cancel + "00"));
  const Integer h = BlobPopupButtonHeight(canvas->TextHeight("Wg"));
  PrepareButton(fCancelButton, cancel, h);
  fCancelButton->SetCancel(true);
  fCancelButton->SetModalResult(mrCancel);
  if (readOnly) {
    fOKButton.reset();
  } else {
    PrepareButton(fOKButton, ok, h);
    fOKButton->SetEnabled(fContentControl && fContentControl->ModifiedAfterEnter());
    fOKButton->SetModalResult(mrOk);
  }
  PopupWindow()->SetMinSysPanelHeight(h + h / 3);
  const Integer buttons = fOKButton ? 2 : 1;
  properties->SetPopupMinWidth(BlobPopupMinWidth(GetSystemMetrics(SM_CXVSCROLL), buttons, fButtonWidth, h));
}

void TkvCustomBlobEdit::PopupControlChanged(TObject*) {
  if (!fOKButton) return;
  fOKButton->SetEnabled(true);
  fOKButton->SetDefault(fOKButton->Enabled());
}

void TkvCustomBlobEdit::InitializePopupWindow() {
  TkvCustomPopupEdit::InitializePopupWindow();
  CreatePopupControl();
}

TWinControl* TkvCustomBlobEdit::GetPopupFocusedControl() {
  return fContentControl ? fContentControl.get() : TkvCustomPopupEdit::GetPopupFocusedControl();
}

void TkvCustomBlobEdit::UpdatePopupWindowSettings() {
  if (!fCancelButton) return TkvCustomPopupEdit::UpdatePopupWindowSettings();
  if (TkvCustomEditStyle* style = ActiveEditStyle()) style->SetPopupCloseButton(false);
  TkvCustomPopupEdit::UpdatePopupWindowSettings();
  TkvCustomEditPopupWindow* popup = PopupWindow();
  TkvCustomEditPopupWindowViewInfo* vi = popup->EditViewInfo();
  const TkvBlobPopupButtonPlaces places = PlaceBlobPopupButtons(
      vi->SizeGripPaintRect, vi->SizeGripCorner, vi->MinSysPanelHeight, popup->Width(), fButtonWidth,
      fCancelButton->Height());
  fCancelButton->SetBoundsRect(places.Cancel);
  fCancelButton->SetAnchors(places.Anchors);
  if (fOKButton) {
    fOKButton->SetBoundsRect(places.OK);
    fOKButton->SetAnchors(places.Anchors);
  }
}

void TkvCustomBlobEdit::TakePopupValue() {
  TkvCustomEdit* content = fContentControl.get();
  if (!content || !content->ModifiedAfterEnter()) return;
  const TModalResult result = PopupWindow() ? PopupWindow()->ModalResult() : mrNone;
  const bool asked = result == mrOk || (result != mrCancel && ActiveBlobProperties()->AlwaysSaveData());
  TkvPopupMemo* memo = PopupMemo();
  if (!asked || !DoEditing()) {
    // The memo stands in for the editor's text: a text not taken must not
    // become the value when the editor is validated later. A picture is
    // loaded afresh at the next opening.
    if (memo) {
      memo->WriteEditValue(ReadEditValue());
      memo->SetModifiedAfterEnter(false);
    }
    return;
  }
  // The memo's text stays a text value; a picture is the bytes its graphic writes.
  SetEditValueIfAllowed(memo ? Variant(memo->Text()) : content->ReadEditValue());
  SetModified(true);
  ConfirmPopupPicture();
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue(false);
}

void TkvCustomBlobEdit::ConfirmPopupPicture() {
  TkvPopupImage* image = PopupImage();
  if (!image) return;
  ConfirmPicture(this, [this, image] { DoAssignPicture(image->Picture()); });
}

void TkvCustomBlobEdit::DoAssignPicture(const TPicture* APicture) {
  const TWeakRef<TkvCustomBlobEdit> alive(this);
  if (const auto& handler = static_cast<TkvCustomBlobEditProperties*>(Properties())->OnAssignPicture())
    handler(this, APicture);
  if (!alive || !RepositoryItem()) return;
  if (const auto& handler = ActiveBlobProperties()->OnAssignPicture()) handler(this, APicture);
}

void TkvCustomBlobEdit::PopupControlPopupClosed(TObject*, Integer AReason) {
  if (HasPopupWindow()) return;
  if (AReason == pcrEnter) TakePopupValue();
  DoPopupClosed(AReason);
}

void TkvCustomBlobEdit::PopupClosed(TObject* Sender) {
  TWeakRef<TkvCustomBlobEdit> alive(this);
  LockChangeEvents(true);
  std::exception_ptr failure;
  try {
    TakePopupValue();
  } catch (...) {
    // The content goes back, the popup is finalised and its events fire
    // before the failure reaches the caller of the close.
    failure = std::current_exception();
  }
  try {
    if (alive) TkvCustomPopupEdit::PopupClosed(Sender);
    if (alive) RefreshIfPossible();
  } catch (...) {
    if (alive) LockChangeEvents(false);
    throw;
  }
  if (alive) LockChangeEvents(false);
  if (failure) std::rethrow_exception(failure);
}

// The memo kind as text ----------------------------------------------------------

Variant TkvCustomBlobEdit::GetEditingValue() {
  if (HasPopupWindow()) {
    const TkvBlobEditKind kind = ActiveBlobProperties()->BlobEditKind();
    if (kind == bekMemo && PopupMemo()) return Variant(PopupMemo()->Text());
    if (kind == bekPict && PopupImage()) return PopupImage()->ReadEditValue();
  }
  return ReadEditValue();
}

String TkvCustomBlobEdit::GetInnerEditText() {
  if (ActiveBlobProperties()->BlobEditKind() == bekMemo && PopupMemo()) return PopupMemo()->Text();
  return TkvCustomPopupEdit::GetInnerEditText();
}

void TkvCustomBlobEdit::SetInternalDisplayValue(const Variant& Value) {
  if (ActiveBlobProperties()->BlobEditKind() == bekMemo && PopupMemo()) PopupMemo()->SetText(VarToStr(Value));
  TkvCustomPopupEdit::SetInternalDisplayValue(Value);
}

void TkvCustomBlobEdit::SynchronizeDisplayValue() { RefreshIfPossible(); }

void TkvCustomBlobEdit::SynchronizeEditValue() {
  if (ActiveBlobProperties()->BlobEditKind() == bekMemo && PopupMemo()) TkvCustomPopupEdit::SynchronizeEditValue();
}

String TkvCustomBlobEdit::GetDisplayText() {
  if (IsDesigning()) return VarToStr(EditValue());
  if (ActiveBlobProperties()->BlobEditKind() != bekMemo) return String();
  if (HasPopupWindow() && PopupMemo()) return PopupMemo()->Text();
  return VarIsStr(EditValue()) ? VarToStr(EditValue()) : String();
}

bool TkvCustomBlobEdit::SetDisplayTextFromItem(const String& AText) {
  if (IsDesigning()) {
    WriteEditValue(Variant(AText));
    return true;
  }
  if (ActiveBlobProperties()->BlobEditKind() != bekMemo) return false;
  if (HasPopupWindow() && PopupMemo())
    PopupMemo()->SetEditingText(AText);
  else
    WriteEditValue(Variant(AText));
  return true;
}

void TkvCustomBlobEdit::SetEditingText(const String& AText) {
  if (ActiveBlobProperties()->BlobEditKind() != bekMemo) return;
  if (HasPopupWindow())
    SetText(AText);
  else
    TkvCustomPopupEdit::SetEditingText(AText);
}

void TkvCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  if (ComponentState().Contains(csDestroying) || InDestruction()) return;
  TkvCustomPopupEdit::PropertiesChanged(Sender);
  RefreshIfPossible();
  if (!HasPopupWindow()) return;
  if (TkvPopupImage* image = PopupImage())
    image->ActiveImageProperties()->SetGraphicClass(ActiveBlobProperties()->PictureGraphicClass());
  if (TkvPopupMemo* memo = PopupMemo()) {
    memo->ActiveTextProperties()->SetImeMode(ActiveBlobProperties()->ImeMode());
    memo->ActiveTextProperties()->SetImeName(ActiveBlobProperties()->ImeName());
  }
}

void TkvCustomBlobEdit::FontChanged() {
  TkvCustomPopupEdit::FontChanged();
  if (InDestruction() || !HasPopupWindow()) return;
  TkvContainerStyle* current = ActiveStyle();
  if (!current) return;
  if (TkvPopupMemo* memo = PopupMemo()) memo->Styles()->GetNormalStyle()->SetFont(current->GetVisibleFont());
  if (fOKButton) fOKButton->Font()->Assign(current->GetVisibleFont());
  if (fCancelButton) fCancelButton->Font()->Assign(current->GetVisibleFont());
}

void TkvCustomBlobEdit::ColorChanged() {
  TkvCustomPopupEdit::ColorChanged();
  if (InDestruction() || !HasPopupWindow()) return;
  if (TkvPopupMemo* memo = PopupMemo())
    if (TkvContainerStyle* current = ActiveStyle()) memo->Styles()->GetNormalStyle()->SetColor(current->Color());
}

void TkvBlobEdit::DefineProperties(TFiler* Filer) {
  TkvCustomBlobEdit::DefineProperties(Filer);
  // The value is no text of the editor: only the settings and the styles are stored.
  DefineTextEditFace(Filer, this, Properties(), false);
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void kvBlobEditInitialization() {
  CreateBlobIcons();
  EditPropertiesRegistry()->Register(TkvBlobEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSBlobEditDescription));
}

void kvBlobEditFinalization() { gBlobIcons.reset(); }
