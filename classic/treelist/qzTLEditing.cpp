// Editor hosting of the tree list: showing an in-place editor over the
// focused cell, preparing it from the column, posting its value back to the
// node and hiding it again; the column layer keeps one editor per editor class.
#include <algorithm>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Gdi.h"

// ---------------------------------------------------------------------------
// The tree list's part
// ---------------------------------------------------------------------------

bool TCustomqzTreeList::CanShowEditor() {
  return fState == stEditing && fUpdateLockCount == 0 && HandleAllocated();
}

void TCustomqzTreeList::ShowEditor() {
  if (!HasOption(aoEditing) || HasOption(aoRowSelect) || !fFocusedNode) return;
  bool allow = true;
  if (fNewItemRowFocused)
    BeginNewItemRowEdit(allow);
  else
    DoEditing(fFocusedNode, allow);
  if (!allow || fState != stIdle || fFocusedHeaderPos < 0) {
    if (!allow) fEditor = nullptr;
    return;
  }
  MakeColumnVisible(GetFocusedAbsoluteColumn());
  MakeNodeVisible(fFocusedNode);
  SetState(stEditing);
  ShowInplaceEditor(true);
}

void TCustomqzTreeList::ShowInplaceEditor(bool Activate) {
  if (!CanShowEditor()) return;
  TqzInplaceEdit* editor = GetEditor(fFocusedHeaderPos);
  // The shown editor closes before another cell's editor opens, also when
  // that one is of another class and has yet to be made.
  if (fEditor && fEditor->IsVisibleNow() &&
      (editor != fEditor || fEditorNode != fFocusedNode || fEditorColumn != fFocusedHeaderPos)) {
    HideInplaceEditor(false);
    SetState(stEditing);
  }
  if (!editor) editor = CreateEditor(fFocusedHeaderPos);
  fEditor = editor;
  fEditorNode = fFocusedNode;
  fEditorColumn = fFocusedHeaderPos;
  editor->SetParent(this);
  if (fEditorNode) {
    BeginInitEdit();
    try {
      InitEditor(editor);
      Variant value;
      InitEditValue(fEditorNode, editor, value);
      editor->SetModified(false);
      if (IsEditReadOnly()) editor->SetReadOnlyExplicit(true);
      editor->SetActive(true);
    } catch (...) {
      EndInitEdit();
      throw;
    }
    EndInitEdit();
  }
  if (!CanShowEditor()) {
    fEditorNode = nullptr;
    fEditorColumn = -1;
    return;
  }
  const TRect cell = GetEditorRect(fEditorNode, fEditorColumn);
  if (Activate) {
    editor->ShowAt(cell);
    editor->SetFocus();
  } else {
    editor->LockActivate();
    editor->ShowAt(cell);
    editor->UnlockActivate();
  }
}

void TCustomqzTreeList::PostEditValue() {
  if (!fEditor || !fEditorNode || fEditorColumn < 0) return;
  if (fEditor->GetModified()) {
    Variant value;
    AssignEditValue(fEditorNode, fEditorColumn, fEditor, value);
  }
  DoEdited(fEditorNode);
}

void TCustomqzTreeList::HideInplaceEditor(bool TakeFocus) {
  if (!fEditor) return;
  fEditor->SetClosing(true);
  if (!fEditor->ComponentState().Contains(csDestroying)) PostEditValue();
  fEditorNode = nullptr;
  fEditorColumn = -1;
  const bool hadFocus = fEditor->Focused();
  fEditor->HideEditor();
  fEditor->SetClosing(false);
  if ((TakeFocus || hadFocus) && HandleAllocated() && Visible() && !fCanceling && CanFocus()) SetFocus();
}

void TCustomqzTreeList::ForgetEditorCell() {
  fEditorNode = nullptr;
  fEditorColumn = -1;
  if (IsDestroying() || !fEditor || fEditor->ComponentState().Contains(csDestroying)) return;
  if (fState == stEditing) SetState(stIdle);
  if (fEditor->IsVisibleNow()) HideInplaceEditor(false);
}

void TCustomqzTreeList::HideEditor() {
  if (fState != stEditing) return;
  if (fEditor && fEditor->IsVisibleNow()) fEditor->ValidateEdit();
  SetState(stIdle);
  HideInplaceEditor(true);
}

void TCustomqzTreeList::CloseEditor() {
  if (fState != stEditing) return;
  if (fEditor && fEditor->IsVisibleNow()) fEditor->ValidateEdit();
  SetState(stIdle);
  HideInplaceEditor(false);
}

void TCustomqzTreeList::RefreshEditor() {
  if (fCanceling) return;
  fEditorNode = nullptr;
  fEditorColumn = -1;
  ShowInplaceEditor(false);
}

TqzInplaceEdit* TCustomqzTreeList::GetEditor(int) { return fEditor; }

TqzInplaceEdit* TCustomqzTreeList::CreateEditor(int) { return new TqzInplaceTextEdit(this); }

void TCustomqzTreeList::InitEditor(TqzInplaceEdit* Editor) {
  Editor->SetDisableCloseEditor(false);
  HDC dc = GetDC(nullptr);
  Editor->SetColor(static_cast<TColor>(GetNearestColor(dc, ColorToRGB(GetEditColor()))));
  ReleaseDC(nullptr, dc);
  Editor->SetFont(GetEditFont());
  Editor->SetTextOffsets(TRect(1, 0, 0, 0));
}

void TCustomqzTreeList::InitEditValue(TqzTreeListNode*, TqzInplaceEdit*, Variant& Value) { Value = Variant(); }

void TCustomqzTreeList::AssignEditValue(TqzTreeListNode*, int, TqzInplaceEdit*, Variant& Value) {
  Value = Variant();
}

void TCustomqzTreeList::DoEditing(TqzTreeListNode* Node, bool& Allow) {
  if (fOnEditing) fOnEditing(this, Node, Allow);
}

void TCustomqzTreeList::DoEdited(TqzTreeListNode* Node) {
  if (fOnEdited) fOnEdited(this, Node);
}

void TCustomqzTreeList::GetEditText(String& Text) {
  Text.clear();
  if (fState == stEditing && fEditor) fEditor->GetDisplayText(Text);
}

void TCustomqzTreeList::SetEditText(const String& Text) {
  if (fState == stEditing && fEditor) fEditor->SetEditText(Text);
}

void TCustomqzTreeList::DoEditChange(TObject* Sender) {
  if (fOnEditChange) fOnEditChange(Sender);
}

void TCustomqzTreeList::DoEditValidate(TObject* Sender, String& ErrorText, bool& Accept) {
  if (fOnEditValidate) fOnEditValidate(Sender, ErrorText, Accept);
}

TColor TCustomqzTreeList::GetEditColor() {
  TColor color = Color();
  const int column = GetFocusedAbsoluteColumn();
  if (column >= 0) color = GetCellColor(column);
  if (fOnGetEditColor) fOnGetEditColor(this, color);
  return color;
}

TFont* TCustomqzTreeList::GetEditFont() {
  const int column = GetFocusedAbsoluteColumn();
  return column >= 0 && IsCellFontAssigned(column) ? GetCellFont(column) : Font();
}

bool TCustomqzTreeList::IsEditorOutOfDate() { return fFocusedHeaderPos != fEditorColumn; }

bool TCustomqzTreeList::WantsEditorTabs() { return HasOption(aoTabs) && !(GetKeyState(VK_CONTROL) < 0); }

void TCustomqzTreeList::SelectAdjacentColumn(bool Previous) {
  HideEditor();
  const int pos = fFocusedHeaderPos + (Previous ? -1 : 1);
  if (pos >= 0 && pos < GetVisibleHeaderCount()) SetFocusedColumn(pos);
}

namespace {
constexpr NativeUInt kEditingTimer = 2;
}

void TCustomqzTreeList::StartEditingTimer() {
  if (!HandleAllocated()) return;
  SetTimer(Handle(), kEditingTimer, GetDoubleClickTime());
  fEditingTimerActive = true;
}

void TCustomqzTreeList::KillEditingTimer() {
  if (!fEditingTimerActive) return;
  fEditingTimerActive = false;
  if (HandleAllocated()) KillTimer(Handle(), kEditingTimer);
}

void TCustomqzTreeList::DoExit() {
  TCustomqzContainer::DoExit();
  CloseEditor();
}

// ---------------------------------------------------------------------------
// The column layer's part
// ---------------------------------------------------------------------------

TqzTreeListColumn* TCustomqzTreeListControl::FocusedColumnObject() { return GetColumn(GetFocusedAbsoluteColumn()); }

bool TCustomqzTreeListControl::CanEditModify() {
  TqzTreeListColumn* c = FocusedColumnObject();
  return c && !c->ReadOnly();
}

TColor TCustomqzTreeListControl::GetEditColor() { return TCustomqzTreeList::GetEditColor(); }
TFont* TCustomqzTreeListControl::GetEditFont() { return TCustomqzTreeList::GetEditFont(); }

TqzInplaceEdit* TCustomqzTreeListControl::GetEditor(int VisibleColumn) {
  TqzTreeListColumn* c = GetColumn(GetAbsoluteColumnIndex(VisibleColumn));
  if (!c) return nullptr;
  for (TqzInplaceEdit* e : fEditors)
    if (e->ClassType() == c->GetEditorClass()) return e;
  return nullptr;
}

TqzInplaceEdit* TCustomqzTreeListControl::CreateEditor(int VisibleColumn) {
  TqzTreeListColumn* c = GetColumn(GetAbsoluteColumnIndex(VisibleColumn));
  if (!c) return TCustomqzTreeList::CreateEditor(VisibleColumn);
  auto* editor = static_cast<TqzInplaceEdit*>(c->GetEditorClass()->Create(this));
  fEditors.push_back(editor);
  return editor;
}

void TCustomqzTreeListControl::InitEditor(TqzInplaceEdit* Editor) {
  TCustomqzTreeList::InitEditor(Editor);
  if (TqzTreeListColumn* c = FocusedColumnObject()) c->InitEditor(Editor);
}

void TCustomqzTreeListControl::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (TqzTreeListColumn* c = FocusedColumnObject())
    c->InitEditValue(Node, Editor, Value);
  else
    TCustomqzTreeList::InitEditValue(Node, Editor, Value);
}

void TCustomqzTreeListControl::AssignEditValue(TqzTreeListNode* Node, int VisibleColumn, TqzInplaceEdit* Editor,
                                               Variant& Value) {
  TqzTreeListColumn* c = GetColumn(GetAbsoluteColumnIndex(VisibleColumn));
  if (!c) {
    Value = Variant();
    return;
  }
  c->AssignEditValue(Node, Editor, Value);
}

void TCustomqzTreeListControl::DoEditing(TqzTreeListNode* Node, bool& Allow) {
  TCustomqzTreeList::DoEditing(Node, Allow);
  if (!Allow) return;
  if (TqzTreeListColumn* c = FocusedColumnObject()) Allow = c->CanEditing();
}

// ---------------------------------------------------------------------------
// The column's part
// ---------------------------------------------------------------------------

void TqzTreeListColumn::InitEditor(TqzInplaceEdit* Editor) {
  if (!Editor) return;
  Editor->SetReadOnlyExplicit(ReadOnly());
  Editor->SetOnChange(TNotifyEvent(this, &TqzTreeListColumn::DoChange));
  Editor->SetOnValidate(TqzEditValidateEvent(this, &TqzTreeListColumn::DoValidate));
  if (auto* text = dynamic_cast<TqzInplaceTextEdit*>(Editor)) {
    text->SetCharCase(fCharCase);
    text->SetMaxLength(MaxLength());
    text->SetOEMConvert(fOEMConvert);
    text->SetPasswordChar(static_cast<char32_t>(static_cast<unsigned char>(fPasswordChar)));
    if (text->HandleAllocated()) text->ClearUndo();
  }
}

void TqzTreeListColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  String text;
  if (fTreeList) fTreeList->GetNodeString(Node, GetIndex(), text);
  Editor->SetEditText(text);
  Value = Variant(Editor->Text());
}

void TqzTreeListColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!fTreeList) return;
  if (dynamic_cast<TqzInplaceTextEdit*>(Editor)) fTreeList->SetNodeString(Node, GetIndex(), Editor->Text());
  Value = fTreeList->GetNodeVariant(Node, GetIndex());
}

// The hooks stay quiet while the host loads a value into the editor.
void TqzTreeListColumn::DoChange(TObject*) {
  if (!fTreeList || fTreeList->InitEdit()) return;
  fTreeList->DoEditChange(this);
  if (fOnChange) fOnChange(this);
}

void TqzTreeListColumn::DoValidate(TObject*, String& ErrorText, bool& Accept) {
  if (!fTreeList || fTreeList->InitEdit()) return;
  fTreeList->DoEditValidate(this, ErrorText, Accept);
  if (fOnValidate) fOnValidate(this, ErrorText, Accept);
}

// ---------------------------------------------------------------------------
// Hot tracking
// ---------------------------------------------------------------------------

void TCustomqzTreeList::DoHotTrackNode(const TqzTreeListHotTrackInfo& Info, TCursor& ACursor) {
  if (fOnHotTrackNode) fOnHotTrackNode(this, Info, ACursor);
}

void TCustomqzTreeList::InvalidateHotTrack(const TqzTreeListHotTrackInfo& Info) {
  if (!HandleAllocated()) return;
  if (Info.Node && Info.Column >= 0) {
    const int pos = GetVisibleColumnIndex(Info.Column);
    TRect cell = GetCellRect(Info.Node, pos);
    if (cell.Left != -1 || cell.Right != -1) {
      // The indent and images left of the cell's content belong to it as well.
      const TRect row = GetNodeRect(Info.Node);
      TRect area(row.Left, cell.Top, cell.Right, cell.Bottom);
      InvalidateRect(Handle(), &area, false);
    }
  }
  if (Info.HeaderPart != 0) {
    TTreeListViewInfo vi;
    CalcRectInfo(vi);
    InvalidateRect(Handle(), &vi.HeaderPanel, false);
  }
}

void TCustomqzTreeList::UpdateHotTrack(const TTreeListHitData& Hit) {
  if (!HasOptionEx(aoHotTrack) && !IsFilterActive()) return;
  const TqzTreeListHotTrackInfo previous = fHotTrack;
  TqzTreeListHotTrackInfo next;
  if (Hit.Node && Hit.Column >= 0 && CanHotTrackCell(Hit)) {
    next.Node = Hit.Node;
    next.Column = Hit.Column;
  } else if (int part = 0; Hit.Kind == hkHeader && IsHeaderButtonHit(Hit.X, Hit.Y, part, Hit.Column)) {
    next.Column = Hit.Column;
    next.HeaderPart = part;
  }
  if (next == previous) return;
  fHotTrack = next;
  if (next.Node != previous.Node || next.Column != previous.Column) {
    TCursor cursor = fDefaultCursor;
    DoHotTrackNode(fHotTrack, cursor);
    fChangingCursor = true;
    try {
      SetCursor(cursor);
    } catch (...) {
      fChangingCursor = false;
      throw;
    }
    fChangingCursor = false;
  }
  InvalidateHotTrack(previous);
  InvalidateHotTrack(next);
}
