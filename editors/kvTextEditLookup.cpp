// The lookup items of a text editor: which item is current, the item a typed
// text begins (completion), moving through the items by keys and the wheel,
// and the list box a drop-down editor's popup shows, kept in step with the
// current item. The list box holds no texts of its own: it asks for each
// entry's text when it draws or measures it.
#include <algorithm>

#include "editors/kvTextEdit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomTextEditLookupData)
IMPLEMENT_CLASS(TkvCustomEditListBox)

namespace {

Integer KeyToIndex(const Variant& AKey) {
  if (!VarIsNumeric(AKey)) return -1;
  try {
    return AKey.AsInteger();
  } catch (const EVariantError&) {
    return -1;
  }
}

// Lowered again however the scope is left.
struct TLookupTextUpdating {
  explicit TLookupTextUpdating(IkvTextEditLookupDataOwner* AOwner) : Owner(AOwner) {
    Owner->SetLookupTextUpdating(true);
  }
  ~TLookupTextUpdating() { Owner->SetLookupTextUpdating(false); }
  IkvTextEditLookupDataOwner* Owner;
};

}  // namespace

// ---------------------------------------------------------------------------
// TkvCustomTextEditLookupData
// ---------------------------------------------------------------------------

TkvCustomTextEditLookupData* TkvCustomTextEditLookupDataMeta::Create(IkvTextEditLookupDataOwner* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner);
}

TkvCustomTextEditLookupData::TkvCustomTextEditLookupData(IkvTextEditLookupDataOwner* AOwner)
    : TkvInterfacedPersistent(AOwner->GetLookupEdit()), fOwner(AOwner) {}

TkvCustomTextEditLookupData::~TkvCustomTextEditLookupData() {
  if (TkvCustomEditListBox* list = List()) list->SetOnSelectionChanged(TNotifyEvent());
}

TkvCustomTextEditProperties* TkvCustomTextEditLookupData::ActiveProperties() const {
  TkvCustomEdit* edit = Edit();
  return edit ? dynamic_cast<TkvCustomTextEditProperties*>(edit->ActiveProperties()) : nullptr;
}

String TkvCustomTextEditLookupData::GetItemText(Integer AIndex) {
  return ActiveProperties()->LookupItems()->Strings(AIndex);
}

Integer TkvCustomTextEditLookupData::GetItemCount() {
  TkvCustomTextEditProperties* properties = ActiveProperties();
  return properties ? properties->LookupItems()->Count() : 0;
}

const TStringList* TkvCustomTextEditLookupData::ItemTextList() {
  TkvCustomTextEditProperties* properties = ActiveProperties();
  return properties ? properties->LookupItems() : nullptr;
}

String TkvCustomTextEditLookupData::GetDisplayText(const Variant& AKey) {
  const Integer key = KeyToIndex(AKey);
  return key >= 0 && key < GetItemCount() ? GetItemText(key) : String();
}

template <class F>
Integer TkvCustomTextEditLookupData::FirstItemWhere(Integer AFrom, Integer ACount, F AMatches) {
  if (const TStringList* texts = ItemTextList()) {
    ACount = std::min<Integer>(ACount, texts->Count());
    for (Integer i = AFrom; i < ACount; ++i)
      if (AMatches(std::string_view(texts->StringRef(i)))) return i;
  } else {
    for (Integer i = AFrom; i < ACount; ++i)
      if (AMatches(std::string_view(GetItemText(i)))) return i;
  }
  return -1;
}

Integer TkvCustomTextEditLookupData::IndexOf(const String& AText) {
  const String text = AnsiUpperCase(AText);
  return FirstItemWhere(0, GetItemCount(), [&text](std::string_view AItem) { return AnsiUpperCase(AItem) == text; });
}

void TkvCustomTextEditLookupData::InternalSetCurrentKey(Integer AKey) {
  if (AKey < -1 || AKey >= GetItemCount()) return;
  fCurrentKey = AKey;
  SetItemIndex(AKey);
}

void TkvCustomTextEditLookupData::SetItemIndex(Integer AIndex) {
  const Integer count = GetItemCount();
  if (AIndex < -1 || AIndex >= count || (AIndex == fItemIndex && AIndex != -1)) return;
  if (TkvCustomEditListBox* list = List(); list && count > 0) {
    if (AIndex == -1) list->SetItemIndex(0);
    list->SetItemIndex(AIndex);
  }
  fItemIndex = AIndex;
}

void TkvCustomTextEditLookupData::NoMatch(const String& AText, bool AExact) {
  TkvCustomTextEditProperties* properties = ActiveProperties();
  NoMatch(properties ? properties->GetEditingStyle() : kvesFreeText, AText, AExact);
}

void TkvCustomTextEditLookupData::NoMatch(Byte AEditingStyle, const String& AText, bool AExact) {
  switch (AEditingStyle) {
    case kvesMustMatch:
      if (AExact || (AText.empty() && IndexOf(String()) == -1)) InternalSetCurrentKey(-1);
      break;
    case kvesFixedList:
      if (AExact) InternalSetCurrentKey(-1);
      break;
    default: InternalSetCurrentKey(-1);
  }
}

// The properties are asked once per search, and the items are compared where
// they are stored: only the item found is copied.
bool TkvCustomTextEditLookupData::FindItemByText(String& AText, String& ATail, bool AStartAfterCurrent, bool AExact) {
  TkvCustomTextEditProperties* properties = ActiveProperties();
  const Byte style = properties ? properties->GetEditingStyle() : kvesFreeText;
  const Integer count = GetItemCount();
  if (count == 0) {
    NoMatch(style, AText, AExact);
    return false;
  }
  if (AExact && properties && properties->ExactLookupMatch()) {
    const Integer i = IndexOf(AText);
    if (i == -1) {
      InternalSetCurrentKey(-1);
      return false;
    }
    ATail.clear();
    InternalSetCurrentKey(i);
    return true;
  }
  const size_t length = Utf8Length(AText);
  if (length > 0) {
    String found;
    size_t prefixBytes = 0;
    const Integer i = FirstItemWhere((AStartAfterCurrent ? fItemIndex : -1) + 1, count, [&](std::string_view AItem) {
      prefixBytes = Utf8ByteOffset(AItem, length);
      if (AnsiCompareText(AItem.substr(0, prefixBytes), AText) != 0) return false;
      found.assign(AItem);
      return true;
    });
    if (i != -1) {
      AText = found.substr(0, prefixBytes);
      ATail = found.substr(prefixBytes);
      InternalSetCurrentKey(i);
      return true;
    }
  }
  NoMatch(style, AText, AExact);
  return false;
}

void TkvCustomTextEditLookupData::UpdateFromText() {
  TkvCustomEdit* edit = Edit();
  if (edit && edit->IsInDoEditing()) return;
  String text = fOwner->GetLookupEditText();
  if (AnsiCompareText(GetDisplayText(Variant(fItemIndex)), text) == 0) return;
  String tail;
  FindItemByText(text, tail, false, true);
}

void TkvCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  const Integer previous = fCurrentKey;
  const Integer key = KeyToIndex(AKey);
  InternalSetCurrentKey(key);
  TLookupTextUpdating updating(fOwner);
  if (fCurrentKey != previous) {
    if (fOnSelectItem) fOnSelectItem(this);
  } else if (key >= 0 && key < GetItemCount() && GetItemText(key) != fOwner->GetLookupEditText()) {
    // The same item under another spelling: the editor takes the item's.
    if (fOnSelectItem) fOnSelectItem(this);
  }
}

void TkvCustomTextEditLookupData::SelectItem() {
  if (fItemIndex == -1) return;
  TkvCustomEdit* edit = Edit();
  if (fItemIndex != fCurrentKey && edit && !edit->DoEditing()) return;
  const Integer previous = fCurrentKey;
  SetCurrentKey(Variant(fItemIndex));
  if (fCurrentKey == previous && fOnSelectItem) fOnSelectItem(this);
}

void TkvCustomTextEditLookupData::Go(int ADirection, bool ACircular) {
  const Integer count = GetItemCount();
  if (count == 0) return;
  const Integer current = fItemIndex != -1 ? fItemIndex : fCurrentKey;
  const Integer rows = ActiveProperties()->GetLookupDropDownRows();
  Integer target = 0;
  switch (ADirection) {
    case 1: target = count - 1; break;
    case 2: target = current + 1 != count ? current + 1 : ACircular ? 0 : current; break;
    case 3:
      target = current - 1;
      if (target < 0) target = ACircular ? count - 1 : current;
      break;
    case 4:
      if (current == -1) {
        target = ACircular ? count - 1 : -1;
      } else {
        target = current - rows + 1;
        if (target < 0) target = ACircular && current == 0 ? count - 1 : 0;
      }
      break;
    case 5:
      target = current == -1 ? rows - 1 : current + rows - 1;
      if (target >= count) target = ACircular && current == count - 1 ? 0 : count - 1;
      break;
    default: target = 0;
  }
  TkvCustomEditListBox* list = List();
  TkvCustomEdit* edit = Edit();
  if (!list || !list->IsListVisible() || (ActiveProperties()->ImmediateUpdateText() && (!edit || edit->DoEditing())))
    SetCurrentKey(Variant(target));
  else
    SetItemIndex(target);
}

void TkvCustomTextEditLookupData::CreateList(TWinControl* AParent) {
  if (!List())
    if (TComponentClass listClass = GetListBoxClass())
      fList = TWeakRef<TkvCustomEditListBox>(dynamic_cast<TkvCustomEditListBox*>(listClass->Create(AParent)));
  TkvCustomEditListBox* list = List();
  if (!list) return;
  if (TkvCustomEdit* edit = Edit())
    if (TkvContainerStyle* style = edit->ActiveStyle()) {
      list->SetColor(style->Color());
      if (TFont* font = style->GetVisibleFont()) {
        list->Font()->Assign(font);
        list->Canvas()->Font()->Assign(font);
      }
    }
  list->SetParent(AParent);
  list->SetOnSelectionChanged(TNotifyEvent(this, &TkvCustomTextEditLookupData::SyncItemIndexFromList));
  list->SetItemCount(GetItemCount());
  list->SetItemIndex(fItemIndex);
  list->ItemsChanged();
  UpdateFromText();
}

void TkvCustomTextEditLookupData::SyncItemIndexFromList(TObject*) {
  if (TkvCustomEditListBox* list = List()) fItemIndex = list->ItemIndex();
}

void TkvCustomTextEditLookupData::SyncListItemCount() {
  if (TkvCustomEditListBox* list = List()) list->SetItemCount(GetItemCount());
}

bool TkvCustomTextEditLookupData::AdjustListSize(TSize&, Integer) { return true; }

TControl* TkvCustomTextEditLookupData::GetActiveControl() { return List(); }

TSize TkvCustomTextEditLookupData::GetListSize(Integer, Integer) { return TSize(0, 0); }

bool TkvCustomTextEditLookupData::IsMouseOverList(const TPoint& AScreenPoint) {
  TkvCustomEditListBox* list = List();
  if (!list) return false;
  return list->ClientRect().Contains(list->ScreenToClient(AScreenPoint));
}

void TkvCustomTextEditLookupData::SetListBounds(const TRect& R) {
  if (TkvCustomEditListBox* list = List()) list->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

// ---------------------------------------------------------------------------
// TkvCustomEditListBox
// ---------------------------------------------------------------------------

TkvCustomEditListBox::TkvCustomEditListBox(TComponent* AOwner) : TkvCustomInnerListBox(AOwner) {
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawVariable);
  // The keys stay with the editor; the list still shows its current item as focused.
  SetFocusedLook(true);
}

TkvCustomEdit* TkvCustomEditListBox::Edit() const {
  auto* popup = dynamic_cast<TkvCustomPopupWindow*>(Owner());
  return popup ? dynamic_cast<TkvCustomEdit*>(popup->PopupOwner()) : nullptr;
}

String TkvCustomEditListBox::GetItemText(Integer AIndex) { return Items()->Strings(AIndex); }

// The list's canvas has a device context only while it paints; the screen's measures alike.
TCanvas* TkvCustomEditListBox::MeasureCanvas() {
  TCanvas* canvas = ScreenCanvas()->Canvas();
  canvas->Font()->Assign(Font());
  return canvas;
}

Integer TkvCustomEditListBox::GetItemHeight(Integer) { return MeasureCanvas()->TextHeight("Wg"); }

Integer TkvCustomEditListBox::GetItemWidth(Integer AIndex) { return MeasureCanvas()->TextWidth(GetItemText(AIndex)); }

bool TkvCustomEditListBox::NeedsDefaultDraw() {
  TkvCustomEdit* edit = Edit();
  auto* properties = edit ? dynamic_cast<TkvCustomTextEditProperties*>(edit->ActiveProperties()) : nullptr;
  if (!properties) return false;
  const Byte style = properties->GetEditingStyle();
  return style == kvesFixedList || style == kvesNoEdit;
}

void TkvCustomEditListBox::SetItemIndex(int AIndex) {
  TCustomListBox::SetItemIndex(AIndex);
  SelectionChanged();
}

void TkvCustomEditListBox::SelectionChanged() {
  UpdateContainerScrollBars();
  if (fOnSelectionChanged) fOnSelectionChanged(this);
}

void TkvCustomEditListBox::SetItemCount(Integer ACount) {
  TStrings* items = Items();
  if (items->Count() == ACount) return;
  items->BeginUpdate();
  try {
    while (items->Count() < ACount) items->Add(String());
    while (items->Count() > ACount) items->Delete(items->Count() - 1);
  } catch (...) {
    items->EndUpdate();
    throw;
  }
  items->EndUpdate();
}

bool TkvCustomEditListBox::IsListVisible() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TkvCustomEditListBox::RecreateList() { RecreateWnd(); }

void TkvCustomEditListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (IsItemDrawnSpecially(Index, Rect, State)) return;
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  if (Index < 0 || Index >= Items()->Count()) return;
  TRect r = Rect;
  r.Left += 2;
  const String text = GetItemText(Index);
  canvas->Brush()->SetStyle(bsClear);
  ::DrawText(canvas->Handle(), text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  canvas->Brush()->SetStyle(bsSolid);
}

void TkvCustomEditListBox::MeasureItem(int, int& Height) { Height = GetItemHeight(-1); }

void TkvCustomEditListBox::Click() {
  TkvCustomInnerListBox::Click();
  SelectionChanged();
}

bool TkvCustomEditListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TkvCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  LRESULT result = 1;
  for (int i = 0; i < Mouse->WheelScrollLines(); ++i)
    result = Perform(WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return result == 0;
}

void TkvCustomEditListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TkvCustomInnerListBox::MouseMove(Shift, X, Y);
  if (GetCaptureControl() == this || !fHotTrack) return;
  const int index = ItemAtPos(TPoint(X, Y), false);
  if (index != -1 && index != ItemIndex()) SetItemIndex(index);
}
