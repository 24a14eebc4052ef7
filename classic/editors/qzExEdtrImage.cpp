// The image editor and its popup image list.
// One family of the extended classic editors: their interface is qzExEdtr.h,
// their shared resources and routines are in qzExEdtr.cpp.
#include "classic/editors/qzExEdtr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Popup image list box
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPopupImageListBox)

TqzPopupImageListBox::TqzPopupImageListBox(TComponent* AOwner) : TCustomqzPopupListBox(AOwner) {}

TqzPopupImageListBox::~TqzPopupImageListBox() {
  if (fImages) fImages->RemoveFreeNotification(this);
}

void TqzPopupImageListBox::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
  if (HandleAllocated()) RecreateWnd();
}

void TqzPopupImageListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomqzPopupListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

// The image index rides in the item's object slot.
void TqzPopupImageListBox::AddItem(const String& Text, Integer ImageIndex) {
  Items()->AddObject(Text, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ImageIndex)));
}

Integer TqzPopupImageListBox::ItemImageIndex(Integer Index) const {
  if (Index < 0 || Index >= Items()->Count()) return -2;
  return static_cast<Integer>(reinterpret_cast<std::intptr_t>(Items()->Objects(Index)));
}

void TqzPopupImageListBox::MeasureItem(int, int& Height) {
  Height = TextHeightOfFont() + 5;
  if (fImages) Height = std::max<int>(Height, fImages->Height() + 2);
  SetRealItemHeight(Height);
}

void TqzPopupImageListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  HDC dc = canvas->Handle();
  const Integer imageWidth = fImages ? fImages->Width() : 0;
  const Integer image = ItemImageIndex(Index);
  if (fImages && image >= 0 && image < fImages->Count())
    DrawImageListItem(dc, Rect.Left + 1, Rect.Top + (Rect.Height() - fImages->Height()) / 2, fImages, image);
  const Integer imageRight = Rect.Left + 1 + imageWidth;
  SetBkMode(dc, TRANSPARENT);
  TRect text = Rect;
  if (fIsMultiLineText) {
    InflateRect(text, -2, -2);
    text.Left = imageRight + 1;
    DrawText(dc, ItemText(Index), text, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS);
  } else {
    text.Left = imageRight + 3;
    DrawText(dc, ItemText(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// ---------------------------------------------------------------------------
// Image editor
// ---------------------------------------------------------------------------

TClass TqzInplaceImageEditMeta::GetViewDataClass() const { return TqzImageEditViewData::StaticClass(); }

bool TqzInplaceImageEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzImageEditViewData*>(ViewData);
  if (!d) return TqzInplaceDropDownEditMeta::DrawContent(DC, Rect, OwnWindow, ViewData);
  const String value = VarToStr(d->Value);
  Integer description = -1, image = -1;
  GetImageIndexForValue(value, d->ImageIndexes, description, image, d->DefaultImages, d->Values, d->Descriptions);
  const Integer iw = d->Images ? d->Images->Width() : 0;
  const Integer ih = d->Images ? d->Images->Height() : 0;
  const bool hasImage = d->Images && image >= 0 && image < d->Images->Count();
  TRect rest = Rect;
  if (d->ShowDescription) {
    if (description >= 0) d->Value = Variant(d->Descriptions->Strings(description));
    if (iw > 0) {
      const TRect column(Rect.Left, Rect.Top, Rect.Left + iw, Rect.Bottom);
      rest.Left = column.Right;
      if (!d->MeasureOnly) {
        if (!d->Transparent) FillRect(DC, column, d->Brush);
        if (hasImage) DrawImageListItem(DC, column.Left, column.Top + (column.Height() - ih) / 2, d->Images, image);
      }
    }
  } else {
    if (!d->MeasureOnly) {
      if (!d->Transparent) FillRect(DC, Rect, d->Brush);
      if (hasImage)
        DrawImageListItem(DC, Rect.Left + (Rect.Width() - iw) / 2, Rect.Top + (Rect.Height() - ih) / 2, d->Images,
                          image);
    }
    d->Transparent = true;
    d->Value = Variant(String());
  }
  return TqzInplaceDropDownEditMeta::DrawContent(DC, rest, OwnWindow, d);
}

Integer TqzInplaceImageEditMeta::CalcEditHeight(TqzEditViewData* ViewData) const {
  Integer height = TqzInplaceDropDownEditMeta::CalcEditHeight(ViewData);
  auto* d = dynamic_cast<TqzImageEditViewData*>(ViewData);
  if (d && d->Images) height = std::max(height, d->Images->Height());
  return height;
}


TqzInplaceImageEdit::TqzInplaceImageEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()),
      fDescriptions(std::make_unique<TStringList>()),
      fImageIndexes(std::make_unique<TStringList>()),
      fValues(std::make_unique<TStringList>()),
      fPopupListBox(new TqzPopupImageListBox(this)) {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse});
  fImagesLink.SetOnChange(TNotifyEvent(this, &TqzInplaceImageEdit::ImagesChanged));
  fLargeImagesLink.SetOnChange(TNotifyEvent(this, &TqzInplaceImageEdit::ImagesChanged));
  fPopupListBox->SetVisible(false);
  fPopupListBox->SetControlStyle(fPopupListBox->ControlStyle() + TControlStyle{csReplicatable});
  fPopupListBox->SetOnMouseUp(TMouseEvent(this, &TqzInplaceImageEdit::ListMouseUp));
  SetClickOpensPopup(true);
}

TqzInplaceImageEdit::~TqzInplaceImageEdit() {
  if (fImages) fImages->UnRegisterChanges(&fImagesLink);
  if (fLargeImages) fLargeImages->UnRegisterChanges(&fLargeImagesLink);
}

void TqzInplaceImageEdit::ImagesChanged(TObject*) { StyleChanged(); }

// Moves the change link and the free notification from the list in Field to Value.
void TqzInplaceImageEdit::ReferImageList(TCustomImageList*& Field, TChangeLink& Link, TCustomImageList* Value) {
  if (Field == Value) return;
  if (Field) {
    Field->UnRegisterChanges(&Link);
    Field->RemoveFreeNotification(this);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(&Link);
    Field->FreeNotification(this);
  }
  StyleChanged();
}

void TqzInplaceImageEdit::SetImages(TCustomImageList* Value) { ReferImageList(fImages, fImagesLink, Value); }

void TqzInplaceImageEdit::SetLargeImages(TCustomImageList* Value) {
  ReferImageList(fLargeImages, fLargeImagesLink, Value);
}

void TqzInplaceImageEdit::SetDescriptions(TStrings* Value) {
  fDescriptions->Assign(Value);
  StyleChanged();
}

void TqzInplaceImageEdit::SetImageIndexes(TStrings* Value) {
  fImageIndexes->Assign(Value);
  StyleChanged();
}

void TqzInplaceImageEdit::SetValues(TStrings* Value) {
  fValues->Assign(Value);
  StyleChanged();
}

void TqzInplaceImageEdit::SetMultiLineText(bool Value) {
  if (fMultiLineText == Value) return;
  fMultiLineText = Value;
  StyleChanged();
}

void TqzInplaceImageEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TqzInplaceDropDownEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fImages) fImages = nullptr;
  if (AComponent == fLargeImages) fLargeImages = nullptr;
  if (AComponent == fPopupListBox) {
    if (ActiveList() == fPopupListBox) SetActiveList(nullptr);
    fPopupListBox = nullptr;
  }
}

void TqzInplaceImageEdit::DropDown() {
  if (!IsEditable() || !fPopupListBox || (ListVisible() && IsPopupActive())) return;
  FocusEditor();
  if (!Focused()) return;
  DoDropDown();
  if (fValues->Count() == 0) return;
  TqzPopupImageListBox* list = fPopupListBox;
  SetActiveList(list);
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->SetImages(fLargeImages ? fLargeImages : fImages);
  list->SetIsMultiLineText(fMultiLineText);
  list->SetPopupBorderStyle(GetEffectivePopupBorder());
  list->SetShadow(Style()->Shadow());
  list->HandleNeeded();
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  const Integer count = fValues->Count();
  for (Integer i = 0; i < count; ++i) {
    const String description = i < fDescriptions->Count() ? fDescriptions->Strings(i) : String();
    Integer image = i;
    if (!fDefaultImages) image = i < fImageIndexes->Count() ? StrToIntDef(fImageIndexes->Strings(i), -1) : -1;
    list->AddItem(description, image < 0 ? -2 : image);
  }
  list->Items()->EndUpdate();
  const Integer itemHeight = list->RealItemHeight();
  list->SetClientHeight(std::min(count, DropDownRows()) * itemHeight);
  if (DropDownWidth() > 0) {
    list->SetClientWidth(DropDownWidth());
  } else {
    TCanvas* canvas = list->Canvas();
    canvas->Font()->Assign(list->Font());
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, canvas->TextWidth(list->ItemText(i)));
    const Integer imageWidth = fLargeImages ? fLargeImages->Width() : list->Images() ? list->Images()->Width()
                                                                                      : itemHeight;
    list->SetClientWidth(std::max<Integer>(widest + 2, 10) + imageWidth + 4);
  }
  list->SetItemIndex(ValuePosition());
  PlacePopup(list, true);
  SetWindowPos(list->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  list->SetVisible(true);
  SetListVisible(true);
  Invalidate();
}

void TqzInplaceImageEdit::CloseUp(bool Accept) {
  if (!ListVisible() || !fPopupListBox) return;
  TqzPopupImageListBox* list = fPopupListBox;
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  // Only a focus nobody else took comes back: closing on focus loss must not take it back.
  const HWND focus = GetFocus();
  if (!focus || (list->HandleAllocated() && focus == list->Handle())) FocusEditor();
  if (list->HandleAllocated())
    SetWindowPos(list->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  list->SetVisible(false);
  SetListVisible(false);
  Invalidate();
  const Integer index = list->ItemIndex();
  if (index < 0 || index >= fValues->Count()) return;
  String value = fValues->Strings(index);
  DoCloseUp(value, Accept);
  if (Accept) ApplySelectedValue(value);
}

void TqzInplaceImageEdit::WndProc(TMessage& Message) {
  TqzInplaceDropDownEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTARROWS;
}

void TqzInplaceImageEdit::SetDefaultImages(bool Value) {
  if (fDefaultImages == Value) return;
  fDefaultImages = Value;
  Invalidate();
}

void TqzInplaceImageEdit::SetShowDescription(bool Value) {
  if (fShowDescription == Value) return;
  fShowDescription = Value;
  Invalidate();
}

TqzEditViewData* TqzInplaceImageEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzImageEditViewData*>(TqzInplaceDropDownEdit::CreateViewData(FromData));
  // Hosted image cells never draw a focus rectangle.
  d->Focused = d->Focused && !ClassType()->IsInplace() && !IsPopupActive();
  d->DefaultImages = fDefaultImages;
  d->Descriptions = fDescriptions.get();
  d->ImageIndexes = fImageIndexes.get();
  d->Images = fImages;
  d->ShowDescription = fShowDescription;
  d->Values = fValues.get();
  if (fMultiLineText) d->Layout = 3;
  return d;
}

void TqzInplaceImageEdit::ApplySelectedValue(const String& Value) {
  if (Value == Text() || !CanModify()) return;
  SetValueText(Value);
  SetModified(true);
}

Integer TqzInplaceImageEdit::ValuePosition() { return fValues->IndexOf(Text()); }

void TqzInplaceImageEdit::ApplyPosition(Integer Position) {
  if (fValues->Count() == 0) return;
  Position = std::clamp(Position, Integer(0), Integer(fValues->Count() - 1));
  ApplySelectedValue(fValues->Strings(Position));
}

void TqzInplaceImageEdit::SelectPopupItem(Integer Delta, bool) {
  if (GetReadOnly() || fValues->Count() == 0) return;
  ApplyPosition(std::max(ValuePosition(), Integer(0)) + Delta);
}

void TqzInplaceImageEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!ClassType()->IsInplace() || fIncremental) {
    const Integer page = DropDownRows() - 1;
    bool handled = true;
    switch (Key) {
      case VK_PRIOR: SelectPopupItem(-page, false); break;
      case VK_NEXT: SelectPopupItem(page, false); break;
      case VK_HOME: ApplyPosition(0); break;
      case VK_END: ApplyPosition(fValues->Count() - 1); break;
      case VK_LEFT:
      case VK_UP: SelectPopupItem(-1, false); break;
      case VK_RIGHT:
      case VK_DOWN: SelectPopupItem(1, false); break;
      default: handled = false; break;
    }
    if (handled) Key = 0;
  } else if (Key == VK_LEFT || Key == VK_RIGHT) {
    SelectAdjacentColumn(Key == VK_LEFT);
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplaceImageEdit::KeyPress(WideChar& Key) {
  TqzInplaceDropDownEdit::KeyPress(Key);
  if (Key <= 31 || fDescriptions->Count() == 0) return;
  const String typed = Utf8Char(Key);
  const Integer count = fDescriptions->Count();
  const Integer current = ValuePosition();
  for (Integer step = 1; step <= count; ++step) {
    const Integer i = ((current < 0 ? -1 : current) + step) % count;
    const String description = fDescriptions->Strings(i);
    if (!description.empty() && AnsiSameText(Utf8LeftStr(description, 1), typed)) {
      if (i != current && i < fValues->Count()) ApplySelectedValue(fValues->Strings(i));
      break;
    }
  }
  Key = 0;
}
