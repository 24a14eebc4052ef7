// Blob and picture field values and lookup keys of the data-aware grid, and the
// lookup editor: incremental search, stepping, and its drop-down list.
#include "classic/editors/qzDBEdtr.h"

TqzBlobEditKind GetBlobEditKind(TqzBlobKind BlobKind, const TField* Field) {
  switch (BlobKind) {
    case bkBlob: return bekBlob;
    case bkMemo: return bekMemo;
    case bkPict: return bekPict;
    case bkOle: return bekOle;
    case bkAuto: break;
  }
  if (!Field) return bekBlob;
  switch (Field->DataType()) {
    case ftMemo:
    case ftFmtMemo: return bekMemo;
    case ftGraphic: return bekPict;
    case ftParadoxOle:
    case ftDBaseOle: return bekOle;
    default: return bekBlob;
  }
}

void SetBlobFieldValue(const Variant& Value, TField* Field) {
  if (!Field) return;
  if (VarIsNull(Value)) {
    Field->Clear();
    return;
  }
  if (VarIsStr(Value) || VarIsBytes(Value)) {
    Field->SetAsVariant(Value);
    return;
  }
  // Integers once stood for object addresses here; only a typed reference is
  // taken now, so no number can be read as a graphic.
  TGraphic* graphic = VarToObject<TGraphic>(Value);
  if (!graphic) {
    Field->Clear();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
    Field->Assign(bitmap);
  } else if (auto* blob = dynamic_cast<TBlobField*>(Field)) {
    std::unique_ptr<TStream> stream = blob->CreateBlobStream(bmWrite);
    graphic->SaveToStream(stream.get());
  }
}

bool qzDBEdtr::VariantsEqual(const Variant& A, const Variant& B) {
  try {
    return A == B;
  } catch (const Exception&) {
    return false;
  }
}

bool LookupKeysModifiable(const TField* Field) {
  if (!Field || !Field->DataSet()) return false;
  std::vector<TField*> keys;
  try {
    keys = Field->DataSet()->GetFieldList(Field->KeyFields());
  } catch (const Exception&) {
    return false;
  }
  if (keys.empty()) return false;
  for (const TField* key : keys) {
    if (!key->CanModify()) return false;
  }
  return true;
}

namespace {

void WriteGraphic(const TPersistent* Source, TStream* Stream) {
  static_cast<const TGraphic*>(Source)->SaveToStream(Stream);
}

int gInitCount = 0;

}  // namespace

void qzDBEdtrInitialization() {
  if (gInitCount++ > 0) return;
  RegisterBlobAssignSource(TGraphic::StaticClass(), WriteGraphic);
}

void qzDBEdtrFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  UnRegisterBlobAssignSource(TGraphic::StaticClass());
}

// ---------------------------------------------------------------------------
// Lookup editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TPopupDBLookupListBox)
IMPLEMENT_CLASS(TqzListSourceLink)
IMPLEMENT_CLASS(TqzInplaceLookupEdit)

namespace {

String FirstName(const String& names) { return names.substr(0, names.find(';')); }

}  // namespace

TPopupDBLookupListBox::TPopupDBLookupListBox(TComponent* AOwner) : TPopupDataList(AOwner) {}

void TPopupDBLookupListBox::SetPopupBorder(TqzPopupBorder Value) {
  if (fPopupBorder == Value) return;
  fPopupBorder = Value;
  if (HandleAllocated()) RecreateWnd();
  SetRowCount(RowCount());
}

void TPopupDBLookupListBox::SetShadow(bool Value) {
  if (fShadow == Value) return;
  fShadow = Value;
  if (HandleAllocated()) RecreateWnd();
  SetRowCount(RowCount());
}

int TPopupDBLookupListBox::GetBorderSize() {
  int size = 0;
  switch (fPopupBorder) {
    case pbSingle: size = 2; break;
    case pbFrame3D: size = 8; break;
    case pbFlat: size = 4; break;
    case pbDefault: size = TPopupDataList::GetBorderSize(); break;
  }
  return size + RealShadowSize();
}

void TPopupDBLookupListBox::CreateParams(TCreateParams& Params) {
  TPopupDataList::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClassStyle = CS_SAVEBITS;
}

void TPopupDBLookupListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      // The frame first; the platform then takes the scroll bar from what is left.
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam))
        qzAdjustPopupClientRect(params->rgrc[0], fPopupBorder, RealShadowSize());
      break;
    case WM_NCPAINT: {
      TPopupDataList::WndProc(Message);
      const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
      qzPaintPopupFrame(Handle(), fPopupBorder, RealShadowSize(), (style & WS_HSCROLL) && (style & WS_VSCROLL));
      return;
    }
    case WM_SIZE:
      TPopupDataList::WndProc(Message);
      if (HandleAllocated()) qzSetPopupRegion(Handle(), RealShadowSize());
      return;
    default: break;
  }
  TPopupDataList::WndProc(Message);
}

void TqzListSourceLink::ActiveChanged() {
  if (fEditor) fEditor->ListLinkChanged();
}

void TqzListSourceLink::LayoutChanged() {
  if (fEditor) fEditor->ListLinkChanged();
}

void TqzListSourceLink::DataSetChanged() {
  if (fEditor) fEditor->ListDataSetChanged();
}

TqzInplaceLookupEdit::TqzInplaceLookupEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()), fListSourceLink(std::make_unique<TqzListSourceLink>(this)) {
  fList = new TPopupDBLookupListBox(this);
  fList->SetVisible(false);
  fList->SetOnMouseUp(TMouseEvent(this, &TqzInplaceDropDownEdit::ListMouseUp));
  SetActiveList(fList);
  fInternalSource = new TDataSource(this);
  SetSearchInPopup(true);
}

TqzInplaceLookupEdit::~TqzInplaceLookupEdit() {
  fListSourceLink->ClearEditor();
  fListSourceLink.reset();
  if (fLookupField) fLookupField->RemoveFreeNotification(this);
}

void TqzInplaceLookupEdit::SetLookupField(TField* Value) {
  if (fLookupField == Value) return;
  if (fLookupField) fLookupField->RemoveFreeNotification(this);
  fLookupField = Value;
  if (fLookupField) fLookupField->FreeNotification(this);
}

void TqzInplaceLookupEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TqzInplaceDropDownEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fLookupField) fLookupField = nullptr;
}

void TqzInplaceLookupEdit::SetUseLookupDefinition(bool Value) {
  if (fUseLookupDefinition == Value) return;
  fUseLookupDefinition = Value;
  if (Value) {
    SetListSource(nullptr);
    fKeyFieldName.clear();
    fInternalSource->SetDataSet(nullptr);
  }
}

void TqzInplaceLookupEdit::SetListFieldName(const String& Value) {
  if (fListFieldName == Value) return;
  fListFieldName = Value;
  ListLinkChanged();
}

void TqzInplaceLookupEdit::ListLinkChanged() {
  if (LookupDefinitionMode()) return;
  fListTextValid = false;
  SetValueText(ListText());
  ResetSearch();
}

String TqzInplaceLookupEdit::ListText() {
  TDataSet* list = ListDataSet();
  if (!list || !list->Active() || fKeyFieldName.empty()) {
    fListTextValid = false;
    return String();
  }
  if (fListTextValid) return fListText;
  fListText.clear();
  if (!ListFieldName().empty()) {
    TField* keyField = list->FindField(FirstName(fKeyFieldName));
    bool there = keyField && qzDBEdtr::VariantsEqual(keyField->AsVariant(), fKeyValue);
    if (!there) {
      try {
        there = list->Locate(fKeyFieldName, fKeyValue, {});
      } catch (const Exception&) {
        there = false;  // a key the list cannot compare shows no text
      }
    }
    if (there)
      if (TField* shown = list->FindField(ListFieldName())) fListText = shown->DisplayText();
  }
  fListTextValid = true;
  return fListText;
}

TField* TqzInplaceLookupEdit::KeyField() const {
  if (!fLookupField) return nullptr;
  if (!LookupDefinitionMode()) return fLookupField;
  TDataSet* ds = fLookupField->DataSet();
  return ds ? ds->FindField(FirstName(fLookupField->KeyFields())) : nullptr;
}

TDataSet* TqzInplaceLookupEdit::ListDataSet() const {
  if (LookupDefinitionMode()) return fLookupField->LookupDataSet();
  return fListSourceLink->DataSet();
}

String TqzInplaceLookupEdit::ListKeyFields() const {
  return LookupDefinitionMode() ? fLookupField->LookupKeyFields() : fKeyFieldName;
}

String TqzInplaceLookupEdit::ListFieldName() const {
  if (LookupDefinitionMode()) return fLookupField->LookupResultField();
  return FirstName(fListFieldName.empty() ? fKeyFieldName : fListFieldName);
}

bool TqzInplaceLookupEdit::CanLookUp() {
  if (GetReadOnly()) return false;
  if (fKeyValueMode) return true;
  return fLookupField && (fLookupField->FieldKind() == fkLookup || !fUseLookupDefinition);
}

bool TqzInplaceLookupEdit::GetDefaultReadOnly() {
  TField* key = KeyField();
  if (key && key->CanModify()) return false;
  return !fKeyValueMode;
}

String TqzInplaceLookupEdit::LookupText() {
  if (!LookupDefinitionMode()) return ListText();
  TDataSet* list = ListDataSet();
  if (!fKeyValueMode) {
    if (fPositionedBySearch && list) {
      if (TField* shown = list->FindField(ListFieldName())) return shown->DisplayText();
    }
    return fLookupField->DisplayText();
  }
  if (list && list->Active() && list->Locate(ListKeyFields(), fKeyValue, {})) {
    if (TField* shown = list->FindField(ListFieldName())) return shown->DisplayText();
  }
  return String();
}

bool TqzInplaceLookupEdit::SetKeyValue(const Variant& V) {
  if (!fKeyValueMode) {
    TField* key = KeyField();
    if (!fLookupField || !key || !key->CanModify() || !CanModify()) return false;
    if (VarIsNull(V)) {
      key->Clear();
    } else {
      key->SetAsVariant(V);
    }
  }
  fKeyValue = V;
  fListTextValid = false;
  SetValueText(LookupText());
  SetModified(true);
  Change();
  return true;
}

void TqzInplaceLookupEdit::SetEditValue(const Variant& Value) {
  if (ValueLock()) return;
  TqzInplaceDropDownEdit::SetEditValue(Value);
  if (!LookupDefinitionMode()) {
    // Another key must not show the text cached for the last one.
    if (!qzDBEdtr::VariantsEqual(fKeyValue, Value)) fListTextValid = false;
    fKeyValue = Value;
    SetValueText(LookupText());
  }
  ResetSearch();
}

void TqzInplaceLookupEdit::GetDataValue(Variant& Value, bool) { Value = Variant(Text()); }

void TqzInplaceLookupEdit::SetActive(bool Value) {
  TqzInplaceDropDownEdit::SetActive(Value);
  ResetSearch();
}

void TqzInplaceLookupEdit::SetReadOnly(bool Value) {
  TqzInplaceDropDownEdit::SetReadOnly(Value);
  // Text is only ever chosen, never typed into the window.
  Perform(EM_SETREADONLY, 1);
}

void TqzInplaceLookupEdit::ResetSearch() {
  fSearching = false;
  fSearchText.clear();
  fPositionedBySearch = false;
}

void TqzInplaceLookupEdit::ClearValue() {
  if (!fLookupField && !fKeyValueMode) return;
  SetKeyValue(Variant::Null());
  SetValueText(LookupText());
  ResetSearch();
  SelectAll();
}

bool TqzInplaceLookupEdit::WholeTextSelected() {
  Integer start = 0, end = 0;
  GetSelRange(start, end);
  return start == 0 && end == GetTextLength() && end > 0;
}

void TqzInplaceLookupEdit::SearchStep() {
  // The typed text goes to the dataset's Locate as a value, never into a
  // statement, whatever characters it holds.
  SetValueText(fSearchText);
  TDataSet* list = ListDataSet();
  bool found = false;
  try {
    found = list && list->Locate(ListFieldName(), Variant(fSearchText), TLocateOptions{loCaseInsensitive, loPartialKey});
  } catch (const Exception&) {
    found = false;
  }
  if (found) {
    SetValueLock(true);
    bool accepted = false;
    try {
      accepted = SetKeyValue(list->FieldByName(ListKeyFields())->AsVariant());
    } catch (...) {
      SetValueLock(false);
      throw;
    }
    SetValueLock(false);
    fPositionedBySearch = accepted;
    SetValueText(LookupText());
    SetSelRange(Integer(Utf8Length(fSearchText)), GetTextLength());
    return;
  }
  if (Utf8Length(fSearchText) > 1) {
    Utf8DeleteLastChar(fSearchText);
    SearchStep();
    return;
  }
  ResetSearch();
  SetValueText(LookupText());
}

void TqzInplaceLookupEdit::KeyPress(WideChar& Key) {
  if (GetReadOnly()) {
    Key = 0;
    return;
  }
  if (!fLookupField && !fKeyValueMode) {
    Key = 0;
    return;
  }
  if (Key == VK_BACK) {
    if (WholeTextSelected() && fCanDeleteText) {
      ClearValue();
    } else {
      Integer start = 0, end = 0;
      GetSelRange(start, end);
      if (!fSearching && start > 0) {
        fSearching = true;
        fSearchText = Utf8LeftStr(Text(), size_t(start));
      }
      if (fSearching) {
        Utf8DeleteLastChar(fSearchText);
        if (!fSearchText.empty() || !fCanDeleteText) {
          SearchStep();
        } else {
          ClearValue();
        }
      }
    }
  } else if (Key > 31) {
    if (ListDataSet() && !ListFieldName().empty()) {
      if (!fSearching) {
        fSearching = true;
        fSearchText.clear();
      }
      fSearchText += Utf8Char(Key);
      SearchStep();
      if (ImmediateDropDown() && !ListVisible()) {
        DropDown();
        FindPopupText(Text());
      }
    }
  }
  Key = 0;
}

void TqzInplaceLookupEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) ResetSearch();
  if (Key == VK_DELETE && fCanDeleteText && WholeTextSelected()) {
    ClearValue();
    Key = 0;
    return;
  }
  if (!ClassType()->IsInplace()) {
    const Integer rows = DropDownRows();
    Integer delta = 0;
    switch (Key) {
      case VK_PRIOR: delta = -(rows - 1); break;
      case VK_NEXT: delta = rows - 1; break;
      case VK_UP: delta = -1; break;
      case VK_DOWN: delta = 1; break;
      default: break;
    }
    if (delta != 0) {
      SelectPopupItem(delta, false);
      Key = 0;
      return;
    }
  }
  if (fClearKey != 0 && ShortCut(Key, Shift) == fClearKey) {
    ClearValue();
    Key = 0;
    return;
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplaceLookupEdit::SelectPopupItem(Integer Delta, bool) {
  if (!CanLookUp()) return;
  ResetSearch();
  TDataSet* list = ListDataSet();
  const String keys = ListKeyFields();
  if (!list || keys.empty()) return;
  TField* listKey = list->FindField(FirstName(keys));
  Variant key = fKeyValueMode ? fKeyValue : KeyField() ? KeyField()->AsVariant()
                                         : listKey ? listKey->AsVariant() : Variant::Null();
  if (list->Locate(keys, key, {})) {
    list->MoveBy(Delta);
  } else {
    list->First();
  }
  const Variant now = list->FieldByName(keys)->AsVariant();
  if (!qzDBEdtr::VariantsEqual(now, key)) SetKeyValue(now);
  SelectAll();
}

void TqzInplaceLookupEdit::PrepareList() {
  fList->SetParent(this);
  fList->SetPopupBorder(GetEffectivePopupBorder());
  fList->SetColor(Color());
  fList->Font()->Assign(Font());
  fList->SetShadow(Style()->Shadow());
  fList->SetWidth(DropDownWidth() > 0 ? DropDownWidth() : Width());
  fList->SetRowCount(DropDownRows());
  fList->SetListSource(nullptr);
  try {
    if (LookupDefinitionMode()) {
      fInternalSource->SetDataSet(fLookupField->LookupDataSet());
      fList->SetKeyField(fLookupField->LookupKeyFields());
      fList->SetListField(fListFieldName.empty() ? fLookupField->LookupResultField() : fListFieldName);
      fList->SetListSource(fInternalSource);
      TField* key = KeyField();
      fList->SetKeyValue(key ? key->AsVariant() : Variant::Null());
    } else {
      fList->SetKeyField(fKeyFieldName);
      fList->SetKeyValue(fKeyValue);
      fList->SetListField(fListFieldName.empty() ? fKeyFieldName : fListFieldName);
      fList->SetListSource(ListSource());
    }
  } catch (...) {
    fList->SetListSource(nullptr);
    throw;
  }
  TDataSet* list = ListDataSet();
  const int count = list && list->Active() ? list->RecordCount() : -1;
  if (count >= 1 && count < fList->RowCount()) fList->SetRowCount(count);
}

void TqzInplaceLookupEdit::DropDown() {
  if (!CanLookUp()) return;
  FocusEditor();
  if (!Focused()) return;
  DoDropDown();
  PrepareList();
  PlacePopup(fList, false);
  SetWindowPos(fList->Handle(), HWND_TOP, fList->Left(), fList->Top(), 0, 0,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  SetListVisible(true);
  Invalidate();
}

void TqzInplaceLookupEdit::FindPopupText(const String&) {
  TField* key = KeyField();
  fList->SetKeyValue(fKeyValueMode ? fKeyValue : key ? key->AsVariant() : Variant::Null());
}

void TqzInplaceLookupEdit::CloseUp(bool Accept) {
  if (!ListVisible() && !(fList->HandleAllocated() && IsWindowVisible(fList->Handle()))) return;
  ResetSearch();
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE);
  // Only a focus nobody else took comes back: closing on focus loss must not take it back,
  // nor may a form that is going away be focused again.
  const HWND focus = GetFocus();
  const TControl* top = this;
  while (top->Parent()) top = top->Parent();
  if ((!focus || (fList->HandleAllocated() && focus == fList->Handle())) && !top->ComponentState().Contains(csDestroying))
    FocusEditor();
  if (fList->HandleAllocated())
    SetWindowPos(fList->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  SetListVisible(false);
  Variant value = fList->KeyValue();
  // No list keeps a dataset open between openings.
  fList->SetListSource(nullptr);
  fInternalSource->SetDataSet(nullptr);
  Invalidate();
  bool accept = Accept;
  if (fOnCloseUp) fOnCloseUp(this, value, accept);
  if (accept && SetKeyValue(value) && fLookupField) {
    const String text = LookupText();
    if (text != Text()) SetValueText(text);
  }
  SelectAll();
}
