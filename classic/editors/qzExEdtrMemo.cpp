// The memo editor and its lines.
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
// Memo editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzInplaceMemoEdit)

ITextControl& TqzMemoStrings::Control() const { return fMemo->TextControl(); }

// The text keeps its lines without a window too, so the lines are counted
// whether or not the window exists: lines added before the window is made
// keep their order.
int TqzMemoStrings::GetCount() const {
  ITextControl& c = Control();
  const int lines = c.LineCount();
  const int last = c.LineIndex(lines - 1);
  return lines > 0 && (c.LineLength(last) == 0 || last == c.TextLength()) ? lines - 1 : lines;
}

// The whole line, however long.
String TqzMemoStrings::Get(int Index) const {
  if (Index < 0 || Control().LineIndex(Index) < 0) return String();
  return Control().GetLine(Index);
}

void TqzMemoStrings::Put(int Index, const String& S) {
  if (Index < 0) return;
  ITextControl& c = Control();
  const int start = c.LineIndex(Index);
  if (start < 0) return;
  c.SetSel(start, start + c.LineLength(start));
  c.ReplaceSel(S, true);
}

void TqzMemoStrings::Insert(int Index, const String& S) {
  if (Index < 0) return;
  ITextControl& c = Control();
  const int start = c.LineIndex(Index);
  if (start >= 0) {
    c.SetSel(start, start);
    c.ReplaceSel(S + "\r\n", true);
    return;
  }
  // One past the last line: appended after the line before it, when that line has text.
  const int previous = Index > 0 ? c.LineIndex(Index - 1) : -1;
  if (previous < 0) return;
  const int length = c.LineLength(previous);
  if (length == 0) return;
  c.SetSel(previous + length, previous + length);
  c.ReplaceSel("\r\n" + S, true);
}

void TqzMemoStrings::Delete(int Index) {
  if (Index < 0) return;
  ITextControl& c = Control();
  const int start = c.LineIndex(Index);
  if (start < 0) return;
  const int next = c.LineIndex(Index + 1);
  c.SetSel(start, next >= 0 ? next : start + c.LineLength(start));
  c.ReplaceSel(String(), true);
}

void TqzMemoStrings::Clear() { fMemo->ClearWindowText(); }

void TqzMemoStrings::SetUpdateState(bool Updating) {
  if (fMemo->HandleAllocated() && fMemo->Showing()) fMemo->Perform(WM_SETREDRAW, Updating ? 0 : 1);
  if (!Updating) {
    fMemo->Refresh();
    fMemo->Perform(CM_TEXTCHANGED);
  }
}

String TqzMemoStrings::Text() const { return fMemo->Text(); }

void TqzMemoStrings::SetText(const String& Value) { fMemo->SetMemoText(Value); }

TqzInplaceMemoEdit::TqzInplaceMemoEdit(TComponent* AOwner, TqzInplaceEditClass Cls)
    : TqzInplaceTextEdit(AOwner, Cls, true), fLines(std::make_unique<TqzMemoStrings>(this)) {
  SetBounds(Left(), Top(), 185, 89);
  SetAutoSize(false);
  SetSelectionBar(true);
  if (!Container()) SetAutoSelect(false);
  ApplyLook();
}

TqzInplaceMemoEdit::~TqzInplaceMemoEdit() = default;

TqzEditViewData* TqzInplaceMemoEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceTextEdit::CreateViewData(FromData);
  d->Layout = 3;
  return d;
}

void TqzInplaceMemoEdit::SelectAll() {
  TqzInplaceTextEdit::SelectAll();
  if (Container()) {
    // As far up as it goes: the text scrolls to its first line.
    Perform(EM_LINESCROLL, 0, -(std::numeric_limits<int>::max() / 2));
    Perform(EM_SCROLL, SB_LINEUP);
  }
}

void TqzInplaceMemoEdit::SetHideScrollBars(bool Value) {
  if (fHideScrollBars == Value) return;
  fHideScrollBars = Value;
  ApplyLook();
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMemoEdit::SetScrollBars(TScrollStyle Value) {
  if (fScrollBars == Value) return;
  fScrollBars = Value;
  ApplyLook();
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMemoEdit::SetWordWrap(bool Value) {
  if (fWordWrap == Value) return;
  fWordWrap = Value;
  ApplyLook();
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMemoEdit::ApplyLook() {
  TextControl().SetWordWrap(fWordWrap);
  TextControl().SetScrollBars(fScrollBars == ssHorizontal || fScrollBars == ssBoth,
                              fScrollBars == ssVertical || fScrollBars == ssBoth, fHideScrollBars);
}

void TqzInplaceMemoEdit::CreateHandleDone() {
  // The text control keeps the editor's bounds: nothing to restore after creation.
  TqzInplaceTextEdit::CreateHandleDone();
  ApplyLook();
}

void TqzInplaceMemoEdit::Loaded() {
  TqzInplaceTextEdit::Loaded();
  SetModified(false);
}

void TqzInplaceMemoEdit::SetMemoText(const String& Value) {
  String text;
  text.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  const LRESULT mask = Perform(EM_GETEVENTMASK);
  Perform(EM_SETEVENTMASK, 0, mask & ~ENM_CHANGE);
  struct Restore {
    TqzInplaceMemoEdit* memo;
    LRESULT mask;
    ~Restore() { memo->Perform(EM_SETEVENTMASK, 0, mask); }
  } restore{this, mask};
  const String current = Text();
  if (current.size() == text.size() && current == text) return;
  // WM_SETTEXT announces the change (CM_TEXTCHANGED) itself.
  if (Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == 0)
    throw EInvalidOperation("Text überschreitet Memo-Kapazität");
}

void TqzInplaceMemoEdit::KeyDown(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), modifiers = ctrl || Shift.Contains(ssShift) || Shift.Contains(ssAlt);
  TCustomqzContainer* host = Container();
  switch (Key) {
    case VK_RETURN:
      if (ctrl || !IsEditable()) break;
      // Typed as a line break; the host never sees this Enter, nor its character.
      if (CanModify()) {
        TMsg queued;
        if (HandleAllocated()) PeekMessage(queued, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        Perform(WM_CHAR, '\r', 0);
      }
      Key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      // Only a memo showing all its text selected (just entered) lets the host leave the cell.
      if (modifiers || GetSelLength() != GetTextLength()) {
        if (host) host->EditorKeyDown(Key, Shift);
        if (Key != 0) TCustomTextControl::KeyDown(Key, Shift);
        return;
      }
      break;
    case VK_TAB:
      if (!fWantTabs) break;
      if (host) host->EditorKeyDown(Key, Shift);
      if (Key != 0) TCustomTextControl::KeyDown(Key, Shift);
      return;
    default: break;
  }
  TqzInplaceTextEdit::KeyDown(Key, Shift);
}

void TqzInplaceMemoEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN && !fWantReturns) {
        const bool ctrlAlone = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
        if (!ctrlAlone) {
          TMsg queued;
          if (HandleAllocated()) PeekMessage(queued, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
          if (Parent()) Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
    case WM_GETDLGCODE:
      TqzInplaceTextEdit::WndProc(Message);
      if (fWantTabs) Message.Result |= DLGC_WANTTAB;
      if (!fWantReturns) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      return;
    default: break;
  }
  TqzInplaceTextEdit::WndProc(Message);
}
