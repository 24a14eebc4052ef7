// The combo box: the drop-down edit whose popup lists its items. Its list
// style decides how free the text is, the list is as many rows high as the
// properties ask and as wide as its widest item, a resizable list snaps to
// whole rows, items may be drawn and measured by the application in the list
// and in the editor, and a double click may step through the items.
#include <algorithm>

#include "editors/kvDropDownEdit.h"
#include "editors/kvEditConsts.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomComboBoxInnerEdit)
IMPLEMENT_CLASS(TkvCustomComboBoxProperties)
IMPLEMENT_CLASS(TkvComboBoxProperties)
IMPLEMENT_CLASS(TkvComboBoxLookupData)
IMPLEMENT_CLASS(TkvCustomComboBoxListBox)
IMPLEMENT_CLASS(TkvComboBoxListBox)
IMPLEMENT_CLASS(TkvCustomComboBoxViewData)
IMPLEMENT_CLASS(TkvCustomComboBoxViewInfo)
IMPLEMENT_CLASS(TkvCustomComboBox)
IMPLEMENT_CLASS(TkvComboBox)
IMPLEMENT_CLASS(TkvFilterComboBoxHelper)

namespace {

Integer VScrollWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
Integer HScrollHeight() { return GetSystemMetrics(SM_CYHSCROLL); }

TkvCustomComboBox* ComboBoxOf(IkvEditViewDataEditor* AEdit) {
  return AEdit ? dynamic_cast<TkvCustomComboBox*>(AEdit->EditControl()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TkvCustomComboBoxProperties
// ---------------------------------------------------------------------------

void TkvCustomComboBoxProperties::DefineProperties(TFiler* Filer) {
  TkvCustomDropDownEditProperties::DefineProperties(Filer);
  DefinePublished(Filer, "DropDownAutoWidth", DropDownAutoWidth(), true, [this](bool v) { SetDropDownAutoWidth(v); });
  DefinePublished(Filer, "DropDownListStyle", Integer(fDropDownListStyle), Integer(lsEditList),
          [this](Integer v) { SetDropDownListStyle(TkvEditDropDownListStyle(v)); });
  DefinePublished(Filer, "DropDownRows", Integer(fDropDownRows), Integer(8), [this](Integer v) { SetDropDownRows(v); });
  DefinePublished(Filer, "DropDownSizeable", DropDownSizeable(), false, [this](bool v) { SetDropDownSizeable(v); });
  DefinePublished(Filer, "DropDownWidth", Integer(DropDownWidth()), Integer(0), [this](Integer v) { SetDropDownWidth(v); });
  DefinePublished(Filer, "ItemHeight", Integer(fItemHeight), Integer(0), [this](Integer v) { SetItemHeight(v); });
  DefineStringsProperty(
      Filer, "Items", Items(), [this](const TStrings* AItems) { SetItems(AItems); },
      Items()->Count() > 0 && PublishesProperty("Items"));
  DefinePublished(Filer, "Revertable", fRevertable, false, [this](bool v) { SetRevertable(v); });
  DefinePublished(Filer, "Sorted", Sorted(), false, [this](bool v) { SetSorted(v); });
}

bool TkvComboBoxProperties::PublishesProperty(const String& AName) const {
  // The list goes under its own names (Items, Sorted).
  static const char* const kComboProperties[] = {
      "DropDownAutoWidth", "DropDownListStyle", "DropDownRows",        "DropDownSizeable", "DropDownWidth",
      "ImmediateDropDown", "ImmediateUpdateText", "ItemHeight",        "Items",            "PopupAlignment",
      "PostPopupValueOnTab", "Revertable",       "Sorted"};
  for (const char* name : kComboProperties)
    if (AName == name) return true;
  return AName != "LookupItems" && AName != "LookupItemsSorted" && IsMaskEditPublishedProperty(AName);
}

void TkvComboBox::DefineProperties(TFiler* Filer) {
  TkvCustomComboBox::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties());
}

void TkvCustomComboBoxProperties::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TkvCustomComboBoxProperties*>(Source);
  if (!source) return TkvCustomDropDownEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TkvCustomDropDownEditProperties::Assign(Source);
    SetDropDownListStyle(source->fDropDownListStyle);
    SetDropDownRows(source->fDropDownRows);
    SetItemHeight(source->fItemHeight);
    SetRevertable(source->fRevertable);
    fOnDrawItem = source->fOnDrawItem;
    fOnMeasureItem = source->fOnMeasureItem;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TClass TkvCustomComboBoxProperties::GetContainerClass() const { return TkvComboBox::StaticClass(); }

TkvCustomEditViewDataClass TkvCustomComboBoxProperties::GetViewDataClass() const {
  return TkvCustomComboBoxViewData::StaticClass();
}

TClass TkvCustomComboBoxProperties::GetViewInfoClass() const { return TkvCustomComboBoxViewInfo::StaticClass(); }

Byte TkvCustomComboBoxProperties::GetEditingStyle() {
  switch (fDropDownListStyle) {
    case lsEditFixedList: return kvesMustMatch;
    case lsFixedList: return kvesFixedList;
    default: return kvesFreeText;
  }
}

TClass TkvCustomComboBoxProperties::GetLookupDataClass() const { return TkvComboBoxLookupData::StaticClass(); }

TkvPopupWindowClass TkvCustomComboBoxProperties::GetPopupWindowClass() const {
  return TkvComboBoxPopupWindow::StaticClass();
}

void TkvCustomComboBoxProperties::SetDropDownListStyle(TkvEditDropDownListStyle Value) {
  if (fDropDownListStyle == Value) return;
  fDropDownListStyle = Value;
  Changed();
}

void TkvCustomComboBoxProperties::SetDropDownRows(Integer Value) {
  if (Value <= 0 || fDropDownRows == Value) return;
  fDropDownRows = Value;
  Changed();
}

void TkvCustomComboBoxProperties::SetItemHeight(Integer Value) {
  if (fItemHeight == Value) return;
  fItemHeight = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TkvComboBoxLookupData
// ---------------------------------------------------------------------------

TComponentClass TkvComboBoxLookupData::GetListBoxClass() const { return TkvComboBoxListBox::StaticClass(); }

TkvCustomComboBox* TkvComboBoxLookupData::ComboBox() const { return dynamic_cast<TkvCustomComboBox*>(Edit()); }

TSize TkvComboBoxLookupData::GetListSize(Integer, Integer AMaxWidth) {
  TkvCustomEditListBox* list = List();
  TkvCustomComboBox* combo = ComboBox();
  if (!list || !combo) return TSize(0, 0);
  const Integer count = GetItemCount();
  const Integer rows = combo->ActiveComboBoxProperties()->DropDownRows();
  TSize result(0, list->GetHeightForRows(std::min(count, rows)));
  if (fWidestItem < 0) {
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, list->GetItemWidth(i));
    fWidestItem = widest;
  }
  result.cx = fWidestItem + 4;
  list->SetScrollWidth(0);
  list->SetScrollWidth(result.cx);
  if (count > rows) result.cx += VScrollWidth();
  if (AMaxWidth > 0 && result.cx > AMaxWidth) result.cy += HScrollHeight();
  return result;
}

// A height inside a row ends at the row's end while the list shrinks and at
// its start while it grows; the list never passes the room it has.
bool TkvComboBoxLookupData::AdjustListSize(TSize& ASize, Integer AMaxHeight) {
  TkvCustomEditListBox* list = List();
  if (!list || (ASize.cx == list->Width() && ASize.cy == list->Height())) return true;
  const Integer w = ASize.cx, h = ASize.cy;
  const Integer vsw = VScrollWidth(), hsh = HScrollHeight();
  const auto exceeds = [&](Integer AHeight) { return AMaxHeight > 0 && AHeight > AMaxHeight; };
  const Integer count = GetItemCount();
  Integer sum = 0, t = 0;
  bool v = false;
  for (Integer i = 0; i < count; ++i) {
    const Integer hi = list->GetItemHeight(i);
    sum += hi;
    t = sum;
    v = i + 1 < count;
    if (list->ScrollWidth() > w - (v ? vsw : 0)) t += hsh;
    if (h == t && !exceeds(t)) break;
    if (h < t || exceeds(t)) {
      if (exceeds(t) || h >= list->Height()) {
        sum -= hi;
        t = sum;
        v = true;
        if (list->ScrollWidth() > w - vsw) t += hsh;
      }
      break;
    }
  }
  ASize.cy = t;
  ASize.cx = std::max(w, (v ? vsw : 0) + (t > sum ? vsw : 0));
  return true;
}

void TkvComboBoxLookupData::CreateList(TWinControl* AParent) {
  ForgetItemWidths();
  TkvCustomTextEditLookupData::CreateList(AParent);
  TkvCustomComboBox* combo = ComboBox();
  if (auto* list = dynamic_cast<TkvCustomInnerListBox*>(List()); list && combo)
    list->LookAndFeel()->SetMaster(combo->PopupLookAndFeel());
}

// ---------------------------------------------------------------------------
// List boxes
// ---------------------------------------------------------------------------

TkvCustomComboBoxListBox::TkvCustomComboBoxListBox(TComponent* AOwner) : TkvCustomEditListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
}

TkvCustomComboBox* TkvCustomComboBoxListBox::ComboBox() const { return dynamic_cast<TkvCustomComboBox*>(Edit()); }

void TkvCustomComboBoxListBox::CreateParams(TCreateParams& Params) {
  TkvCustomEditListBox::CreateParams(Params);
  if (TkvCustomComboBox* combo = ComboBox(); combo && combo->IsOwnerDrawing()) Params.WindowClassStyle |= CS_HREDRAW;
}

bool TkvCustomComboBoxListBox::IsItemDrawnSpecially(Integer AIndex, const TRect& R, TOwnerDrawState AState) {
  TkvCustomComboBox* combo = ComboBox();
  if (!combo || !combo->IsOwnerDrawing()) return false;
  combo->DoDrawItem(KvCanvas(), AIndex, R, AState);
  return true;
}

String TkvCustomComboBoxListBox::GetItemText(Integer AIndex) {
  TkvCustomComboBox* combo = ComboBox();
  return combo && combo->LookupData() ? combo->ComboBoxLookupData()->GetItemText(AIndex) : String();
}

Integer TkvCustomComboBoxListBox::GetHeightForRows(Integer ARowCount) {
  Integer result = 0;
  for (Integer i = 0; i < ARowCount; ++i) result += GetItemHeight(i);
  return result;
}

void TkvCustomComboBoxListBox::MeasureItem(int Index, int& Height) { Height = GetItemHeight(Index); }

void TkvCustomComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (TkvCustomComboBox* combo = ComboBox(); combo && combo->IgnoreNextListMouseMove()) {
    combo->SetIgnoreNextListMouseMove(false);
    return;
  }
  TkvCustomEditListBox::MouseMove(Shift, X, Y);
}

Integer TkvComboBoxListBox::GetItemHeight(Integer AIndex) {
  TkvCustomComboBox* combo = ComboBox();
  const Integer fixed = combo ? combo->ActiveComboBoxProperties()->ItemHeight() : 0;
  Integer result = fixed > 0 ? fixed : TkvCustomComboBoxListBox::GetItemHeight(AIndex);
  if (AIndex >= 0 && combo && combo->IsVariableItemHeight()) combo->DoMeasureItem(AIndex, KvCanvas(), result);
  return result;
}

void TkvComboBoxListBox::ItemsChanged() {
  SetItemHeight(GetItemHeight(-1));
  TkvCustomComboBox* combo = ComboBox();
  SetStyle(combo && combo->IsVariableItemHeight() ? lbOwnerDrawVariable : lbOwnerDrawFixed);
}

void TkvComboBoxListBox::SetItemIndex(int AIndex) {
  if (TkvCustomComboBox* combo = ComboBox(); combo && !fTracking) combo->SetIgnoreNextListMouseMove(true);
  TkvCustomComboBoxListBox::SetItemIndex(AIndex);
}

void TkvComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // The item under the mouse is no selection made by code.
  const bool saved = fTracking;
  fTracking = true;
  try {
    TkvCustomComboBoxListBox::MouseMove(Shift, X, Y);
  } catch (...) {
    fTracking = saved;
    throw;
  }
  fTracking = saved;
}

void TkvComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvComboBoxListBox> alive(this);
  TkvCustomComboBoxListBox::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  const int index = ItemAtPos(TPoint(X, Y), true);
  TkvCustomComboBox* combo = ComboBox();
  if (index == -1 || !combo) return;
  SetMouseCapture(false);
  SetItemIndex(index);
  combo->CloseDropDown(pcrEnter);
}

void TkvComboBoxListBox::Resize() {
  TkvCustomComboBoxListBox::Resize();
  TkvCustomComboBox* combo = ComboBox();
  if (!combo || !combo->HasPopupWindow() || !HandleAllocated()) return;
  const TRect corner = SizeGripRect();
  if (!corner.IsEmpty()) RedrawWindow(Handle(), &corner, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

void TkvCustomComboBoxViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TkvMouseButtonCode AButton, TShiftState AShift,
                                          TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* vi = dynamic_cast<TkvCustomComboBoxViewInfo*>(AViewInfo);
  if (!vi) return;
  // A host draws a value without an editor: EditValueToDrawValue chose the item.
  if (Edit) {
    TkvCustomComboBox* combo = ComboBoxOf(Edit);
    vi->ItemIndex = ComboBoxProperties()->DropDownListStyle() == lsFixedList && combo && combo->IsOwnerDrawing()
                        ? combo->ItemIndex()
                        : -1;
  }
  vi->UseDrawTextHook = vi->ItemIndex != -1;
}

void TkvCustomComboBoxViewData::EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue,
                                                     TkvCustomEditViewInfo* AViewInfo) {
  TkvCustomDropDownEditViewData::EditValueToDrawValue(ACanvas, AValue, AViewInfo);
  auto* vi = dynamic_cast<TkvCustomComboBoxViewInfo*>(AViewInfo);
  if (!vi) return;
  TkvCustomComboBoxProperties* properties = ComboBoxProperties();
  vi->ItemIndex = properties->DropDownListStyle() == lsFixedList && properties->OnDrawItem()
                      ? properties->Items()->IndexOf(VarToStr(AValue))
                      : -1;
  vi->UseDrawTextHook = vi->ItemIndex != -1;
}

TkvCustomComboBoxViewInfo::TkvCustomComboBoxViewInfo() {
  DrawTextHook = TkvDrawTextHook(this, &TkvCustomComboBoxViewInfo::DrawItemText);
}

void TkvCustomComboBoxViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  TkvCustomTextEditViewInfo::Assign(ASource);
  if (auto* source = dynamic_cast<const TkvCustomComboBoxViewInfo*>(ASource)) {
    ItemIndex = source->ItemIndex;
    UseDrawTextHook = source->UseDrawTextHook;
  }
}

void TkvCustomComboBoxViewInfo::DrawItemText(TkvCanvas* ACanvas, const TRect& ARect) {
  TOwnerDrawState state{odComboBoxEdit};
  if (Focused) state += TOwnerDrawState{odSelected, odFocused};
  if (Font) ACanvas->SetFont(Font);
  PrepareCanvasFont(ACanvas);
  ACanvas->SetBrushColor(SelectionBarShown ? clHighlight : BackgroundColor);
  ACanvas->GetFont()->SetColor(SelectionBarShown ? clHighlightText : TextColor);
  if (TkvCustomComboBox* combo = ComboBoxOf(Edit)) {
    combo->DoDrawItem(ACanvas, ItemIndex, ARect, state);
  } else if (auto* properties = dynamic_cast<TkvCustomComboBoxProperties*>(Properties);
             properties && properties->OnDrawItem()) {
    properties->OnDrawItem()(nullptr, ACanvas, ItemIndex, ARect, state);
  }
}

// ---------------------------------------------------------------------------
// TkvCustomComboBox
// ---------------------------------------------------------------------------

TkvCustomComboBox::TkvCustomComboBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomDropDownEdit(AOwner, AIsInplace, TkvCustomComboBoxProperties::StaticClass(),
                            TkvCustomComboBoxInnerEdit::StaticClass()) {}

TkvCustomComboBox::TkvCustomComboBox(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass, TComponentClass AInnerEditClass)
    : TkvCustomDropDownEdit(AOwner, AIsInplace, APropertiesClass, AInnerEditClass) {}

void TkvCustomComboBox::SyncLookupWithText() {
  if (LookupData() && ActiveTextProperties()->UseLookupData()) LookupData()->UpdateFromText();
}

bool TkvCustomComboBox::NeedsLookupSync() {
  if (LookupTextUpdating()) return false;
  if (HasPopupWindow()) return true;
  const Byte style = EditingStyle();
  if (IsPopupShowPending() && style == kvesFreeText && !ActiveTextProperties()->IncrementalSearch()) return true;
  return style == kvesMustMatch || style == kvesFixedList;
}

void TkvCustomComboBox::DoDrawItem(TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  TWeakRef<TkvCustomComboBox> alive(this);
  if (auto handler = ComboBoxProperties()->OnDrawItem()) handler(this, ACanvas, AIndex, ARect, AState);
  if (!alive) return;
  if (TkvEditRepositoryItem* item = RepositoryItem())
    if (auto handler = static_cast<TkvCustomComboBoxProperties*>(item->Properties())->OnDrawItem())
      handler(this, ACanvas, AIndex, ARect, AState);
}

void TkvCustomComboBox::DoMeasureItem(Integer AIndex, TkvCanvas* ACanvas, Integer& AHeight) {
  TWeakRef<TkvCustomComboBox> alive(this);
  if (auto handler = ComboBoxProperties()->OnMeasureItem()) handler(this, AIndex, ACanvas, AHeight);
  if (!alive) return;
  if (TkvEditRepositoryItem* item = RepositoryItem())
    if (auto handler = static_cast<TkvCustomComboBoxProperties*>(item->Properties())->OnMeasureItem())
      handler(this, AIndex, ACanvas, AHeight);
}

bool TkvCustomComboBox::IsOwnerDrawing() {
  return ComboBoxProperties()->OnDrawItem() || ActiveComboBoxProperties()->OnDrawItem();
}

bool TkvCustomComboBox::IsVariableItemHeight() {
  return ComboBoxProperties()->OnMeasureItem() || ActiveComboBoxProperties()->OnMeasureItem();
}

void TkvCustomComboBox::Activate(TkvCustomEditData*& AEditData) {
  TWeakRef<TkvCustomComboBox> alive(this);
  TkvCustomDropDownEdit::Activate(AEditData);
  if (alive) SyncLookupWithText();
}

bool TkvCustomComboBox::CanOpenPopup() { return LookupData() && !LookupData()->IsEmpty(); }

void TkvCustomComboBox::GetPopupContentSize(TSize& ASize) {
  TkvCustomEditPopupWindow* popup = PopupWindow();
  TRect e;
  popup->EditViewInfo()->GetClientExtent(e);
  const TRect local = GetPopupOwnerBounds();
  const TPoint topLeft = Parent() ? Parent()->ClientToScreen(TPoint(local.Left, local.Top))
                                  : TPoint(local.Left, local.Top);
  const TRect r(topLeft.X, topLeft.Y, topLeft.X + local.Width(), topLeft.Y + local.Height());
  TRect workTop, workBottom;
  GetMonitorWorkArea(TPoint(r.Left, r.Top), workTop);
  GetMonitorWorkArea(TPoint(r.Left, r.Bottom), workBottom);
  const Integer vertical = e.Top + e.Bottom, horizontal = e.Left + e.Right;
  Integer above = r.Top - workTop.Top - vertical;
  if (popup->Shadow()) above += 3;
  const Integer below = workBottom.Bottom - r.Bottom - vertical;
  TkvCustomComboBoxProperties* properties = ActiveComboBoxProperties();
  Integer maxWidth;
  if (properties->DropDownSizeable() || properties->DropDownAutoWidth())
    maxWidth = workTop.Width() - horizontal;
  else if (properties->DropDownWidth() > 0)
    maxWidth = properties->DropDownWidth() - horizontal;
  else
    maxWidth = r.Width() - horizontal;
  ASize = LookupData() ? LookupData()->GetListSize(std::max(above, below), maxWidth) : TSize(0, 0);
}

void TkvCustomComboBox::SetupPopupWindow() {
  TkvCustomDropDownEdit::SetupPopupWindow();
  PopupWindow()->SetSysPanelStyle(ActiveComboBoxProperties()->DropDownSizeable());
}

void TkvCustomComboBox::PopupShowed(TObject* Sender) {
  TWeakRef<TkvCustomComboBox> alive(this);
  TkvCustomDropDownEdit::PopupShowed(Sender);
  if (!alive || !LookupData()) return;
  auto* list = dynamic_cast<TWinControl*>(LookupData()->GetActiveControl());
  TPoint cursor;
  GetCursorPos(cursor);
  if (list && list->HandleAllocated() && LookupData()->IsMouseOverList(cursor)) SetIgnoreNextListMouseMove(true);
}

void TkvCustomComboBox::ContentChanged() {
  TkvCustomTextEditLookupData* lookup = LookupData();
  const Variant k0 = lookup ? lookup->GetCurrentKey() : Variant();
  LockValueChanges(true);
  try {
    TkvCustomDropDownEdit::ContentChanged();
    if (NeedsLookupSync()) SyncLookupWithText();
  } catch (...) {
    LockValueChanges(false);
    throw;
  }
  LockValueChanges(false);
  if (lookup && !VarSameValue(lookup->GetCurrentKey(), k0)) ModifiedByUser();
}

void TkvCustomComboBox::PropertiesChanged(TObject* Sender) {
  // Items or the font may have changed.
  if (auto* data = dynamic_cast<TkvComboBoxLookupData*>(LookupData())) data->ForgetItemWidths();
  TkvCustomDropDownEdit::PropertiesChanged(Sender);
}

void TkvCustomComboBox::DblClick() {
  TWeakRef<TkvCustomComboBox> alive(this);
  TkvCustomDropDownEdit::DblClick();
  // The next item, after the last one the first.
  if (alive && !HasPopupWindow() && ActiveComboBoxProperties()->Revertable()) NavigateLookup(2, true);
}

void TkvCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TkvCustomDropDownEdit::MouseMove(Shift, X, Y);
  // A press that opened the list goes on in the list once the mouse is over it.
  if (GetCaptureControl() != this || !HasPopupWindow() || !LookupData()) return;
  auto* list = dynamic_cast<TWinControl*>(LookupData()->GetActiveControl());
  if (!list || !list->HandleAllocated()) return;
  const TPoint screen = ClientToScreen(TPoint(X, Y));
  TkvCustomEditPopupWindow* popup = PopupWindow();
  if (!popup->EditViewInfo()->ClientRect.Contains(popup->ScreenToClient(screen)) ||
      !LookupData()->IsMouseOverList(screen))
    return;
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(list->ScreenToClient(screen)));
}

// Releasing the button over the editor or its inner edit is no click of its
// own: the combo box tells of clicks when its item changes.
void TkvCustomComboBoxInnerEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TkvCustomDropDownInnerEdit::WndProc(Message);
}

void TkvCustomComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TkvCustomDropDownEdit::WndProc(Message);
}

TkvComboBox::TkvComboBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomComboBox(AOwner, AIsInplace, TkvComboBoxProperties::StaticClass()) {}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterComboBoxHelperMeta::GetEditorClass() const { return TkvComboBox::StaticClass(); }

void TkvFilterComboBoxHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterDropDownEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* properties = dynamic_cast<TkvCustomComboBoxProperties*>(AProperties);
  if (!properties) return;
  properties->SetButtonGlyph(nullptr);
  properties->SetDropDownRows(8);
  properties->SetDropDownListStyle(lsEditList);
  properties->SetImmediateDropDown(false);
  properties->SetPopupAlignment(taLeftJustify);
  properties->SetRevertable(false);
}

void kvDropDownEditInitialization() {
  EditPropertiesRegistry()->Register(TkvComboBoxProperties::StaticClass(),
                                     LoadLocalizedResString(kvSComboBoxDescription));
  EditPropertiesRegistry()->Register(TkvPopupEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSPopupEditDescription));
  FilterEditsController()->Register(TkvComboBoxProperties::StaticClass(), TkvFilterComboBoxHelper::StaticClass());
}

void kvDropDownEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvComboBoxProperties::StaticClass(),
                                        TkvFilterComboBoxHelper::StaticClass());
}
