// The pick editor and its popup list.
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
// Pick editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCustomqzPopupPickListBox)
IMPLEMENT_CLASS(TqzPopupPickListBox)
IMPLEMENT_CLASS(TqzInplacePickEdit)

namespace {

constexpr Cardinal kListSearchPause = 2000;
constexpr Integer kListSearchLength = 32;

Integer CharCount(const String& S) { return static_cast<Integer>(Utf8Length(S)); }

// Whether Item begins with Text in the user's locale, ignoring case; an item
// shorter than Text never does.
bool BeginsWith(const String& Item, const String& Text) {
  const int n = CharCount(Text);
  if (CharCount(Item) < n) return false;
  return AnsiCompareText(Utf8Copy(Item, 0, n), Text) == 0;
}

}  // namespace

void TCustomqzPopupPickListBox::KeyPress(WideChar& Key) {
  if (Key == 8 || Key == 27) {
    fSearchText.clear();
  } else if (Key >= 32 && Key <= 255) {
    const Cardinal now = GetTickCount();
    if (now - fSearchTickCount > kListSearchPause) fSearchText.clear();
    fSearchTickCount = now;
    if (CharCount(fSearchText) < kListSearchLength) {
      const String before = fSearchText;
      fSearchText += Utf8Char(Key);
      Integer found = -1;
      for (Integer i = 0; i < Items()->Count() && found < 0; ++i)
        if (BeginsWith(Items()->Strings(i), fSearchText)) found = i;
      if (found >= 0) {
        SetItemIndex(found);
      } else {
        fSearchText = before;
      }
    }
  } else {
    TCustomqzPopupListBox::KeyPress(Key);
    return;
  }
  Key = 0;
}

void TqzPopupPickListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomqzPopupPickListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (auto* editor = dynamic_cast<TqzInplacePickEdit*>(Owner()))
    editor->CloseUp(PtInRect(ClientRect(), TPoint(X, Y)));
}

TqzInplacePickEdit::TqzInplacePickEdit(TComponent* AOwner, TqzInplaceEditClass Cls)
    : TqzInplaceDropDownEdit(AOwner, Cls),
      fItems(std::make_unique<TStringList>()),
      fPickList(new TqzPopupPickListBox(this)) {
  fPickList->SetVisible(false);
  fPickList->SetControlStyle(fPickList->ControlStyle() + TControlStyle{csReplicatable});
  fPickList->SetIntegralHeight(true);
  fPickList->SetItemHeight(11);
  fPickList->SetOnMouseUp(TMouseEvent(this, &TqzInplacePickEdit::ListMouseUp));
  SetSearchInPopup(true);
}

TqzInplacePickEdit::~TqzInplacePickEdit() = default;

String TqzInplacePickEdit::ValueText() {
  String text;
  GetValueText(text);
  return text;
}

bool TqzInplacePickEdit::WholeTextSelected() {
  const Integer length = GetTextLength();
  return length > 0 && GetSelStart() == 0 && GetSelLength() == length;
}

void TqzInplacePickEdit::ResetSearch() {
  if (ValueLock()) return;
  fIsSearching = false;
  fSearchPrefix.clear();
}

Integer TqzInplacePickEdit::FindItem(const String& Text) {
  if (Text.empty()) return -1;
  for (Integer i = 0; i < fItems->Count(); ++i)
    if (BeginsWith(fItems->Strings(i), Text)) return i;
  return -1;
}

void TqzInplacePickEdit::SetPickedText(const String& Text) {
  if (Text == ValueText()) return;
  SetValueText(Text);
  SetModified(true);
}

void TqzInplacePickEdit::ClearText() {
  if (!CanModify()) return;
  const bool locked = ValueLock();
  SetValueLock(true);
  try {
    SetPickedText(String());
  } catch (...) {
    SetValueLock(locked);
    throw;
  }
  SetValueLock(locked);
}

bool TqzInplacePickEdit::IsEditable() { return !fDropDownListStyle && TqzInplaceDropDownEdit::IsEditable(); }

void TqzInplacePickEdit::SetEditValue(const Variant& Value) {
  TqzInplaceDropDownEdit::SetEditValue(Value);
  ResetSearch();
}

void TqzInplacePickEdit::SetActive(bool Value) {
  TqzInplaceDropDownEdit::SetActive(Value);
  ResetSearch();
}

void TqzInplacePickEdit::SetReadOnly(bool Value) {
  TqzInplaceDropDownEdit::SetReadOnly(Value);
  if (fDropDownListStyle && HandleAllocated()) Perform(EM_SETREADONLY, 1);
}

void TqzInplacePickEdit::CreateHandleDone() {
  TqzInplaceDropDownEdit::CreateHandleDone();
  if (fDropDownListStyle) Perform(EM_SETREADONLY, 1);
}

void TqzInplacePickEdit::SetDropDownListStyle(bool Value) {
  if (fDropDownListStyle == Value) return;
  fDropDownListStyle = Value;
  SetReadOnly(GetReadOnly());
}

void TqzInplacePickEdit::SetItemsSorted(bool Value) {
  if (fItemsSorted == Value) return;
  SetDroppedDown(false);
  fItemsSorted = Value;
  fItems->SetSorted(Value);
}

bool TqzInplacePickEdit::Complete() {
  const Integer index = FindItem(fSearchPrefix);
  if (index < 0) return false;
  if (CanModify()) {
    const bool locked = ValueLock();
    SetValueLock(true);
    try {
      SetPickedText(fItems->Strings(index));
    } catch (...) {
      SetValueLock(locked);
      throw;
    }
    SetValueLock(locked);
  }
  SetSelReversed(CharCount(fSearchPrefix), GetTextLength());
  return true;
}

bool TqzInplacePickEdit::BackspaceKey() {
  if (GetSelStart() < CharCount(ValueText()) && !fDropDownListStyle) ResetSearch();
  if (fDropDownListStyle) {
    if (WholeTextSelected() && fCanDeleteText) {
      ClearText();
    } else if (!fIsSearching) {
      fIsSearching = true;
      fSearchPrefix = ValueText();
    }
  }
  if (!fIsSearching) return false;
  if (!fSearchPrefix.empty()) fSearchPrefix = Utf8Copy(fSearchPrefix, 0, Utf8Length(fSearchPrefix) - 1);
  if (!fSearchPrefix.empty() || (fDropDownListStyle && !fCanDeleteText)) {
    SetSelReversed(CharCount(fSearchPrefix), GetTextLength());
    return Complete();
  }
  ClearText();
  return false;
}

void TqzInplacePickEdit::KeyPress(WideChar& Key) {
  if (GetReadOnly()) {
    Key = 0;
    TqzInplaceDropDownEdit::KeyPress(Key);
    return;
  }
  bool found = false;
  if (Key == VK_BACK) {
    found = BackspaceKey();
  } else if (Key > 31) {
    const String value = ValueText();
    const Integer length = CharCount(value);
    if (GetSelStart() < length || length != CharCount(fSearchPrefix)) ResetSearch();
    if (fIsSearching && (MaxLength() == 0 || length < MaxLength())) {
      fSearchPrefix += Utf8Char(Key);
    } else {
      Integer start = 0, stop = 0;
      GetSelRange(start, stop);
      if (stop < start) std::swap(start, stop);
      fIsSearching = true;
      fSearchPrefix = Utf8Copy(value, 0, start) + Utf8Copy(value, stop, length - stop) + Utf8Char(Key);
    }
    found = Complete();
    if (ImmediateDropDown() && !ListVisible()) DropDown();
    if (ListVisible()) {
      TMsg pending;
      if (fPickList->HandleAllocated()) PeekMessage(pending, fPickList->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
      FindPopupText(ValueText());
    }
  }
  // A completion has placed the character already.
  if (found) Key = 0;
  TqzInplaceDropDownEdit::KeyPress(Key);
}

void TqzInplacePickEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) ResetSearch();
  if (Key == VK_DELETE && fDropDownListStyle && WholeTextSelected() && fCanDeleteText) ClearText();
  if (!ClassType()->IsInplace() && fItems->Count() > 0) {
    const Integer page = DropDownRows() - 1;
    Integer delta = 0;
    switch (Key) {
      case VK_PRIOR: delta = -page; break;
      case VK_NEXT: delta = page; break;
      case VK_UP: delta = -1; break;
      case VK_DOWN: delta = 1; break;
      default: break;
    }
    if (delta != 0 && !Shift.Contains(ssAlt)) {
      SelectPopupItem(delta, false);
      Key = 0;
    }
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplacePickEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Shift.Contains(ssDouble) && fRevertable && fItems->Count() > 1) {
    SelectPopupItem(1, true);
    FindPopupText(ValueText());
  }
  TqzInplaceDropDownEdit::MouseDown(Button, Shift, X, Y);
}

void TqzInplacePickEdit::SelectPopupItem(Integer Delta, bool Wrap) {
  const Integer count = fItems->Count();
  if (GetReadOnly() || count == 0) return;
  ResetSearch();
  // The item last stepped to counts only while the value is still that item's.
  const String value = ValueText();
  Integer start = fItemIndex >= 0 && fItemIndex < count && fItems->Strings(fItemIndex) == value ? fItemIndex : -1;
  if (start == -1) start = FindItem(value);
  Integer index = 0;
  if (start >= 0 && start < count) {
    index = std::max<Integer>(start + Delta, 0);
    if (index >= count) index = Wrap ? 0 : count - 1;
  }
  fItemIndex = index;
  if (CanModify()) SetPickedText(fItems->Strings(index));
  SelectAll();
}

void TqzInplacePickEdit::PrepareList() {
  TqzPopupPickListBox* list = fPickList;
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->SetPopupBorderStyle(GetEffectivePopupBorder());
  list->SetShadow(Style()->Shadow());
  list->HandleNeeded();
  list->Items()->Assign(fItems.get());
  const Integer count = list->Items()->Count();
  list->SetClientHeight(std::min(count, DropDownRows()) * list->RealItemHeight());
  if (DropDownWidth() != 0) {
    list->SetWidth(DropDownWidth());
  } else {
    TCanvas* canvas = list->Canvas();
    canvas->Font()->Assign(list->Font());
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, canvas->TextWidth(list->Items()->Strings(i)));
    list->SetClientWidth(std::max<Integer>(widest, 10) + 4);
  }
  const String value = ValueText();
  Integer selected = -1;
  for (Integer i = 0; i < count && selected < 0; ++i)
    if (list->Items()->Strings(i) == value) selected = i;
  list->SetItemIndex(selected);
  PlacePopup(list, true);
}

void TqzInplacePickEdit::DropDown() {
  if (GetDataReadOnly()) return;
  FocusEditor();
  if (!Focused()) return;
  DoDropDown();
  SetActiveList(fPickList);
  if (fItems->Count() == 0) return;
  PrepareList();
  SetWindowPos(fPickList->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  fPickList->SetVisible(true);
  SetListVisible(true);
  Invalidate();
}

void TqzInplacePickEdit::FindPopupText(const String& Text) {
  if (!ListVisible()) return;
  if (!fIsSearching && fItemIndex < fItems->Count()) {
    fPickList->SetItemIndex(fItemIndex);
  } else {
    fPickList->SetItemIndex(FindItem(Text));
  }
}

void TqzInplacePickEdit::CloseUp(bool Accept) {
  if (!ListVisible()) return;
  ResetSearch();
  TqzPopupPickListBox* list = fPickList;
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
  String value = ValueText();
  const Integer index = list->ItemIndex();
  if (index >= 0 && index < list->Items()->Count()) value = list->Items()->Strings(index);
  DoCloseUp(value, Accept);
  if (Accept && CanModify()) {
    SetPickedText(value);
    SelectAll();
  }
}
