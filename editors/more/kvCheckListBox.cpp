// The check list box: its items and their states, the value and the states
// kept in step both ways (the side last set is the source), toggling by
// mouse, key and double click with the binding's consent, the item geometry
// and painting, stable sorting, the integral height and the data binding.
#include "editors/more/kvCheckListBox.h"

#include <algorithm>
#include <functional>

#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUtils.h"
#include "foundation/kvVariants.h"
#include "foundation/qzThemeManager.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCheckListBoxItem)
IMPLEMENT_CLASS(TkvCheckListBoxItems)
IMPLEMENT_CLASS(TkvCustomInnerCheckListBox)
IMPLEMENT_CLASS(TkvCustomCheckListBox)
IMPLEMENT_CLASS(TkvCheckListBox)

namespace {

using S = TkvCheckBoxState;
using D = TkvCheckBoxDrawState;

}  // namespace

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

TkvCustomInnerCheckListBox* TkvCheckListBoxItem::ListBox() const {
  auto* items = dynamic_cast<TkvCheckListBoxItems*>(Collection());
  return items ? items->ListBox() : nullptr;
}

void TkvCheckListBoxItem::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TkvCheckListBoxItem*>(Source)) {
    SetText(source->fText);
    SetEnabled(source->fEnabled);
    SetImageIndex(source->fImageIndex);
    fItemObject = source->fItemObject;
    SetState(source->fState);
    fTag = source->fTag;
    return;
  }
  TCollectionItem::Assign(Source);
}

String TkvCheckListBoxItem::DisplayName() const { return fText.empty() ? TCollectionItem::DisplayName() : fText; }

void TkvCheckListBoxItem::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  Changed(false);
}

void TkvCheckListBoxItem::SetImageIndex(Integer Value) {
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  Changed(false);
}

void TkvCheckListBoxItem::SetText(const String& Value) {
  if (fText == Value) return;
  fText = Value;
  TkvCustomInnerCheckListBox* list = ListBox();
  if (!list || Collection()->UpdateCount() > 0) return;
  const int index = Index();
  if (index < list->Items()->Count()) list->Items()->SetStrings(index, fText);
  if (TkvCustomCheckListBox* box = list->CheckListBox(); box && box->Sorted()) box->SortItems();
  Changed(false);
}

void TkvCheckListBoxItem::SetState(TkvCheckBoxState Value) {
  TkvCustomInnerCheckListBox* list = ListBox();
  TkvCustomCheckListBox* box = list ? list->CheckListBox() : nullptr;
  if (Value == S::cbsGrayed && box && box->EditValueFormat() == TkvCheckStatesValueFormat::cvfInteger)
    Value = S::cbsUnchecked;
  if (fState == Value) return;
  fState = Value;
  if (list) list->InvalidateCheck(Index());
  auto* items = dynamic_cast<TkvCheckListBoxItems*>(Collection());
  if (box && items && items->StateUpdateLockCount() == 0) box->StatesToEditValue();
}

void TkvCheckListBoxItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "Enabled", [this](TReader* r) { SetEnabled(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fEnabled); }, !fEnabled);
  Filer->DefineProperty(
      "ImageIndex", [this](TReader* r) { SetImageIndex(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fImageIndex); }, fImageIndex != -1);
  Filer->DefineProperty(
      "State", [this](TReader* r) { SetState(S(std::clamp<Integer>(r->ReadInteger(), 0, 2))); },
      [this](TWriter* w) { w->WriteInteger(Integer(fState)); }, fState != S::cbsUnchecked);
  Filer->DefineProperty(
      "Tag", [this](TReader* r) { fTag = r->ReadInteger(); }, [this](TWriter* w) { w->WriteInteger(fTag); },
      fTag != 0);
  Filer->DefineProperty(
      "Text", [this](TReader* r) { SetText(r->ReadString()); }, [this](TWriter* w) { w->WriteString(fText); },
      !fText.empty());
}

TkvCheckListBoxItems::TkvCheckListBoxItems(TkvCustomInnerCheckListBox* AOwner)
    : TOwnedCollection(AOwner, TkvCheckListBoxItem::StaticClass()), fListBox(AOwner) {}

TkvCheckListBoxItems::~TkvCheckListBoxItems() {
  fListBox = nullptr;
  Clear();
}

Integer TkvCheckListBoxItems::IndexOfText(const String& AText) const {
  const String key = AnsiUpperCase(AText);
  for (int i = 0; i < Count(); ++i)
    if (AnsiUpperCase(GetItem(i)->Text()) == key) return i;
  return -1;
}

Integer TkvCheckListBoxItems::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->ItemObject() == AObject) return i;
  return -1;
}

void TkvCheckListBoxItems::LockStateUpdate(bool ALock, bool ANotify) {
  if (ALock) {
    ++fStateUpdateLock;
    return;
  }
  if (fStateUpdateLock == 0) return;
  --fStateUpdateLock;
  if (ANotify && fStateUpdateLock == 0) Update(nullptr);
}

void TkvCheckListBoxItems::Update(TCollectionItem* Item) {
  if (!fListBox) return;
  TStrings* lines = fListBox->Items();
  while (lines->Count() < Count()) lines->Add(String());
  while (lines->Count() > Count()) lines->Delete(lines->Count() - 1);
  TkvCustomCheckListBox* box = fListBox->CheckListBox();
  if (!Item) {
    for (int i = 0; i < Count(); ++i)
      if (lines->Strings(i) != GetItem(i)->Text()) lines->SetStrings(i, GetItem(i)->Text());
    if (box && box->Sorted()) box->SortItems();
    fListBox->InvalidateAll();
  } else {
    fListBox->InvalidateItem(Item->Index());
  }
  if (!box) return;
  if (box->ValueFromStates())
    box->StatesToEditValue();
  else
    box->EditValueToStates();
}

// ---------------------------------------------------------------------------
// Inner list box
// ---------------------------------------------------------------------------

TkvCustomInnerCheckListBox::TkvCustomInnerCheckListBox(TComponent* AOwner)
    : TkvCustomInnerListBox(AOwner), fItems(std::make_unique<TkvCheckListBoxItems>(this)) {
  SetOwnerContainer(dynamic_cast<TkvContainer*>(AOwner));
  GetMetrics(fMetrics);
  SetStyle(lbOwnerDrawFixed);
}

bool TkvCustomInnerCheckListBox::ExecuteAction(TBasicAction* Action) {
  if (TkvCustomInnerListBox::ExecuteAction(Action)) return true;
  TkvCustomCheckListBox* box = CheckListBox();
  return box && box->DataBinding()->ExecuteAction(Action);
}

bool TkvCustomInnerCheckListBox::UpdateAction(TBasicAction* Action) {
  if (TkvCustomInnerListBox::UpdateAction(Action)) return true;
  TkvCustomCheckListBox* box = CheckListBox();
  return box && box->DataBinding()->UpdateAction(Action);
}

bool TkvCustomCheckListBox::ExecuteAction(TBasicAction* Action) {
  return TkvContainer::ExecuteAction(Action) || fDataBinding->ExecuteAction(Action);
}

bool TkvCustomCheckListBox::UpdateAction(TBasicAction* Action) {
  return TkvContainer::UpdateAction(Action) || fDataBinding->UpdateAction(Action);
}

TkvCustomInnerCheckListBox::~TkvCustomInnerCheckListBox() {
  EndMouseTracking(this);
  fGlyph.reset();
  fItems.reset();
}

TkvCustomCheckListBox* TkvCustomInnerCheckListBox::CheckListBox() const {
  return dynamic_cast<TkvCustomCheckListBox*>(Owner());
}

TBitmap* TkvCustomInnerCheckListBox::Glyph() {
  if (!fGlyph) {
    fGlyph = std::make_unique<TBitmap>();
    fGlyph->SetOnChange(TNotifyEvent::Function([this](TObject*) { UpdateItemHeight(); }, this));
  }
  return fGlyph.get();
}

void TkvCustomInnerCheckListBox::SetGlyph(const TBitmap* Value) {
  if (!Value)
    fGlyph.reset();
  else
    Glyph()->Assign(Value);
  UpdateItemHeight();
}

void TkvCustomInnerCheckListBox::SetGlyphCount(Integer Value) {
  if (fGlyphCount == Value) return;
  fGlyphCount = Value;
  if (fGlyph) UpdateItemHeight();
}

bool TkvCustomInnerCheckListBox::ImagesUsable() {
  TkvCustomCheckListBox* box = CheckListBox();
  TCustomImageList* images = box ? box->Images() : nullptr;
  return images && images->Width() > 0 && images->Height() > 0;
}

bool TkvCustomInnerCheckListBox::MayModify() {
  TkvCustomCheckListBox* box = CheckListBox();
  return !box || box->DataBinding()->Modify();
}

TSize TkvCustomInnerCheckListBox::CheckSize() {
  TkvCustomCheckListBox* box = CheckListBox();
  const bool native = box && box->NativeChecks();
  const TSize glyph = GetCheckBoxGlyphSize(nullptr, native, fGlyph.get(), fGlyphCount, nullptr);
  const Integer inset = CheckInset();
  return TSize(glyph.cx - 2 * inset, glyph.cy - 2 * inset);
}

Integer TkvCustomInnerCheckListBox::CheckInset() {
  TkvCustomCheckListBox* box = CheckListBox();
  const bool native = box && box->NativeChecks();
  const bool glyphInUse = IsCheckGlyphUsable(fGlyph.get(), fGlyphCount);
  if (native || glyphInUse) return 0;
  return 2 - GetBorderWidthForKind(LookAndFeel()->Kind());
}

Integer TkvCustomInnerCheckListBox::GetCheckAreaWidth() {
  TkvCustomCheckListBox* box = CheckListBox();
  const bool checks = !box || box->ShowChecks();
  const bool images = ImagesUsable();
  Integer width = fMetrics.ContentOffset;
  if (checks || images) width += fMetrics.ContentSpacing;
  if (checks) width += 2 * fMetrics.CheckMargin + CheckSize().cx;
  if (images) width += box->Images()->Width() + 2 * fMetrics.ImageMargin;
  return width;
}

Integer TkvCustomInnerCheckListBox::GetItemHeight() {
  TkvCustomCheckListBox* box = CheckListBox();
  // Measured on the screen: the list may have no window yet.
  TkvScreenCanvas screen;
  screen.SetFont(Font());
  Integer height = screen.TextHeight("Zg");
  if (!box || box->ShowChecks()) height = std::max(height, CheckSize().cy + 2 * fMetrics.CheckMargin);
  if (ImagesUsable()) height = std::max(height, box->Images()->Height() + 2 * fMetrics.ImageMargin);
  return height;
}

void TkvCustomInnerCheckListBox::UpdateItemHeight() {
  SetItemHeight(GetItemHeight());
  if (HandleAllocated()) {
    UpdateContainerScrollBars();
    InvalidateAll();
  }
}

TRect TkvCustomInnerCheckListBox::GetCheckRect(const TRect& R, bool AGrow) {
  TkvCustomCheckListBox* box = CheckListBox();
  if (box && !box->ShowChecks()) return TRect();
  Integer offset = fMetrics.ContentOffset + fMetrics.CheckMargin;
  if (box && box->ImageLayout() == ilBeforeChecks && ImagesUsable())
    offset += box->Images()->Width() + 2 * fMetrics.ImageMargin;
  const TSize size = CheckSize();
  const Integer top = R.Top + (R.Height() - size.cy) / 2;
  TRect result;
  if (BiDiMode() == bdRightToLeft)
    result = TRect(R.Right - offset - size.cx, top, R.Right - offset, top + size.cy);
  else
    result = TRect(R.Left + offset, top, R.Left + offset + size.cx, top + size.cy);
  if (AGrow) {
    const Integer inset = CheckInset();
    InflateRect(result, inset, inset);
  }
  return result;
}

TRect TkvCustomInnerCheckListBox::GetImageRect(const TRect& R) {
  TkvCustomCheckListBox* box = CheckListBox();
  if (!box || !ImagesUsable()) return TRect();
  Integer offset = fMetrics.ContentOffset + fMetrics.ImageMargin;
  if (box->ShowChecks() && box->ImageLayout() == ilAfterChecks) offset += CheckSize().cx + 2 * fMetrics.CheckMargin;
  const Integer w = box->Images()->Width(), h = box->Images()->Height();
  const Integer top = R.Top + (R.Height() - h) / 2;
  if (BiDiMode() == bdRightToLeft) return TRect(R.Right - offset - w, top, R.Right - offset, top + h);
  return TRect(R.Left + offset, top, R.Left + offset + w, top + h);
}

Integer TkvCustomInnerCheckListBox::CheckAtPos(const TPoint& P) {
  const Integer index = ItemAtPos(P, true);
  if (index < 0) return -1;
  return GetCheckRect(ItemRect(index), false).Contains(P) ? index : -1;
}

void TkvCustomInnerCheckListBox::InvalidateAll() {
  if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, true);
}

void TkvCustomInnerCheckListBox::InvalidateItem(Integer AIndex) {
  if (!HandleAllocated() || AIndex < 0 || AIndex >= Count()) return;
  const TRect r = ItemRect(AIndex);
  ::InvalidateRect(Handle(), &r, true);
}

void TkvCustomInnerCheckListBox::InvalidateCheck(Integer AIndex) {
  if (!HandleAllocated() || AIndex < 0 || AIndex >= Count()) return;
  const TRect r = GetCheckRect(ItemRect(AIndex), false);
  ::InvalidateRect(Handle(), &r, false);
}

void TkvCustomInnerCheckListBox::DoClickCheck(Integer AIndex, TkvCheckBoxState APrevState,
                                              TkvCheckBoxState ANewState) {
  if (fOnClickCheck) fOnClickCheck(CheckListBox() ? static_cast<TObject*>(CheckListBox()) : this, AIndex, APrevState,
                                   ANewState);
}

void TkvCustomInnerCheckListBox::SetHotAndPressed(Integer AHot, Integer APressed) {
  if (AHot != fHotCheckIndex) {
    const Integer old = fHotCheckIndex;
    fHotCheckIndex = AHot;
    InvalidateCheck(old);
    InvalidateCheck(AHot);
  }
  if (APressed != fPressedCheckIndex) {
    const Integer old = fPressedCheckIndex;
    fPressedCheckIndex = APressed;
    InvalidateCheck(old);
    InvalidateCheck(APressed);
  }
}

void TkvCustomInnerCheckListBox::UpdateHotAndPressed(TShiftState AShift, const TPoint& P) {
  const bool noButtons = (AShift * TShiftState{ssLeft, ssRight, ssMiddle}).Empty();
  if (fCapturedCheckIndex < 0)
    SetHotAndPressed(noButtons ? CheckAtPos(P) : fHotCheckIndex, fPressedCheckIndex);
  else
    SetHotAndPressed(-1, CheckAtPos(P) == fCapturedCheckIndex ? fCapturedCheckIndex : -1);
}

void TkvCustomInnerCheckListBox::CreateParams(TCreateParams& Params) {
  TkvCustomInnerListBox::CreateParams(Params);
  if (Style() != lbOwnerDrawFixed && Style() != lbOwnerDrawVariable) SetStyle(lbOwnerDrawFixed);
}

void TkvCustomInnerCheckListBox::MeasureItem(int, int& Height) { Height = GetItemHeight(); }

void TkvCustomInnerCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TkvCustomCheckListBox* box = CheckListBox();
  if (!box || Count() == 0) return;
  const Integer area = GetCheckAreaWidth();
  TRect areaRect = Rect;
  TRect r = Rect;
  if (BiDiMode() == bdRightToLeft)
    r.Right -= area;
  else
    r.Left += area;
  TkvCanvas* canvas = KvCanvas();
  if (Index < fItems->Count()) {
    TkvCheckListBoxItem* item = fItems->GetItem(Index);
    if (TkvContainerStyle* style = box->ActiveStyle()) canvas->SetFont(style->GetVisibleFont());
    TRect textRect = r;
    if (BiDiMode() == bdRightToLeft)
      textRect.Right -= fMetrics.TextOffset;
    else
      textRect.Left += fMetrics.TextOffset;
    const bool enabledLook = box->Enabled() && item->Enabled();
    if (box->ShowChecks() && areaRect.Top >= 0) {
      D draw = D::cdsNormal;
      if (!enabledLook)
        draw = D::cdsDisabled;
      else if (Index == fHotCheckIndex)
        draw = D::cdsHot;
      else if (Index == fPressedCheckIndex)
        draw = D::cdsPressed;
      TkvEditBorderStyle border = box->CheckBorderStyle();
      if (!box->NativeChecks() && border == TkvEditBorderStyle::ebsFlat && (draw == D::cdsHot || draw == D::cdsPressed))
        border = TkvEditBorderStyle::ebs3D;
      PaintCheckBoxGlyph(canvas, GetCheckRect(areaRect, true), item->State(), draw, fGlyph.get(), fGlyphCount, border,
                         box->NativeChecks(), clBtnText, Color(), true, false, false, nullptr,
                         TkvCheckBoxNullValueShowingStyle::nssGrayedChecked);
    }
    if (ImagesUsable() && item->ImageIndex() >= 0 && item->ImageIndex() < box->Images()->Count())
      DrawImageListGlyph(canvas, box->Images(), item->ImageIndex(), nullptr, enabledLook, box->Color(),
                         GetImageRect(areaRect));
    TColor brush, text;
    if (State.Contains(odSelected)) {
      brush = clHighlight;
      text = clHighlightText;
    } else {
      TkvContainerStyle* style = box->ActiveStyle();
      brush = style ? style->Color() : Color();
      text = style ? style->GetVisibleFont()->Color() : Font()->Color();
      if (!enabledLook)
        if (TkvContainerStyle* disabled = box->GetStyleDisabled()) text = disabled->TextColor();
    }
    canvas->FillColor(r, brush);
    TCanvas* c = canvas->Canvas();
    SetBkMode(c->Handle(), TRANSPARENT);
    c->Font()->SetColor(text);
    String caption = item->Text();
    UINT flags = (BiDiMode() == bdRightToLeft ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    TDrawTextParams params;
    if (TabWidth() > 0) {
      flags |= DT_EXPANDTABS | DT_TABSTOP;
      params.iTabLength = TabWidth();
    }
    params.iLeftMargin = params.iRightMargin = 0;
    DrawTextEx(c->Handle(), caption, textRect, flags, &params);
    if (State.Contains(odFocused)) canvas->DrawFocusRect(r);
  }
  if (box->OnDrawItem()) box->OnDrawItem()(box, canvas, Index, r, State);
}

void TkvCustomInnerCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvCustomCheckListBox* box = CheckListBox();
  if (Button == mbLeft && box && !box->ShowChecks() && !MayModify()) {
    if (CanFocus()) SetFocus();
    if (auto handler = OnMouseDown()) handler(this, Button, Shift, X, Y);
    return;
  }
  // The second press of a double click hits no check: the double click toggles instead.
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    fMouseDownCheckIndex = CheckAtPos(TPoint(X, Y));
    if (fMouseDownCheckIndex >= 0) fMouseDownItemVisible = ItemRect(fMouseDownCheckIndex).Bottom <= ClientHeight();
  }
  // A press on a check selects no drag: the drag mode is manual meanwhile.
  const TDragMode dragMode = box ? box->DragMode() : DragMode();
  if (fMouseDownCheckIndex >= 0) SetDragMode(dmManual);
  try {
    TkvCustomInnerListBox::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    fMouseDownCheckIndex = -1;
    SetDragMode(dragMode);
    throw;
  }
  if (Button == mbLeft) {
    Integer c = fMouseDownCheckIndex;
    if (c >= 0 && c < fItems->Count() && fItems->GetItem(c)->Enabled() &&
        (dragMode == dmAutomatic || !fMouseDownItemVisible)) {
      // The check's handler may free the list.
      TWeakRef<TkvCustomInnerCheckListBox> alive(this);
      if (box) box->ToggleItem(c);
      if (!alive) return;
      c = -1;
    }
    fCapturedCheckIndex = c;
    SetHotAndPressed(-1, c);
  }
  fMouseDownCheckIndex = -1;
  SetDragMode(dragMode);
}

void TkvCustomInnerCheckListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TkvCustomInnerListBox::MouseMove(Shift, X, Y);
  TkvCustomCheckListBox* box = CheckListBox();
  if (box && box->DragMode() == dmAutomatic && !MouseCapture()) {
    fCapturedCheckIndex = -1;
    SetHotAndPressed(fHotCheckIndex, -1);
  }
  UpdateHotAndPressed(Shift, TPoint(X, Y));
  if (!fTracking) {
    fTracking = true;
    BeginMouseTracking(this, ClientRect(), this);
  }
}

void TkvCustomInnerCheckListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvCustomInnerListBox::MouseUp(Button, Shift, X, Y);
  TkvCustomCheckListBox* box = CheckListBox();
  if (Button != mbLeft) return;
  if (box && box->DragMode() != dmAutomatic) {
    const Integer c = CheckAtPos(TPoint(X, Y));
    if (c >= 0 && c == fPressedCheckIndex && c < fItems->Count() && fItems->GetItem(c)->Enabled()) {
      TWeakRef<TkvCustomInnerCheckListBox> alive(this);
      box->ToggleItem(c);
      if (!alive) return;
    }
  }
  fCapturedCheckIndex = -1;
  const bool noButtons = (Shift * TShiftState{ssLeft, ssRight, ssMiddle}).Empty();
  SetHotAndPressed(noButtons ? CheckAtPos(TPoint(X, Y)) : -1, -1);
}

void TkvCustomInnerCheckListBox::MouseLeave() {
  UpdateHotAndPressed(TShiftState(), TPoint(-1, -1));
  EndMouseTracking(this);
  fTracking = false;
}

void TkvCustomInnerCheckListBox::InnerMouseEnter(TControl* AControl) {
  TkvCustomInnerListBox::InnerMouseEnter(AControl);
  if (!fTracking) {
    fTracking = true;
    BeginMouseTracking(this, ClientRect(), this);
  }
}

void TkvCustomInnerCheckListBox::InnerMouseLeave(TControl* AControl) {
  TkvCustomInnerListBox::InnerMouseLeave(AControl);
  MouseLeave();
}

bool TkvCustomInnerCheckListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  const bool result = TkvCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  UpdateHotAndPressed(Shift, ScreenToClient(Mouse->CursorPos()));
  return result;
}

void TkvCustomInnerCheckListBox::WndProc(TMessage& Message) {
  // A press on a check toggles it and drags nothing, also when its entry is
  // part of the selection (whose press would otherwise drag it unhandled).
  if (Message.Msg == WM_LBUTTONDOWN && DragMode() == dmAutomatic &&
      CheckAtPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam))) >= 0) {
    TWeakRef<TkvCustomInnerCheckListBox> alive(this);
    SetDragMode(dmManual);
    try {
      TkvCustomInnerListBox::WndProc(Message);
    } catch (...) {
      if (alive) SetDragMode(dmAutomatic);
      throw;
    }
    if (alive) SetDragMode(dmAutomatic);
    return;
  }
  TkvCustomInnerListBox::WndProc(Message);
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL)
    UpdateHotAndPressed(KeyboardStateToShiftState(), ScreenToClient(Mouse->CursorPos()));
  else if (Message.Msg == CM_COLORCHANGED)
    InvalidateAll();
}

void TkvCustomInnerCheckListBox::FontChanged() {
  TkvCustomInnerListBox::FontChanged();
  UpdateItemHeight();
}

void TkvCustomInnerCheckListBox::KeyPress(WideChar& Key) {
  if (Key == u' ') {
    if (TkvCustomCheckListBox* box = CheckListBox(); box && ItemIndex() >= 0) box->ToggleItem(ItemIndex());
  }
  TkvCustomInnerListBox::KeyPress(Key);
}

void TkvCustomInnerCheckListBox::Click() {
  TkvCustomCheckListBox* box = CheckListBox();
  if (box && !box->ShowChecks() && !MayModify()) return;
  TkvCustomInnerListBox::Click();
}

void TkvCustomInnerCheckListBox::DblClick() {
  TkvCustomInnerListBox::DblClick();
  TkvCustomCheckListBox* box = CheckListBox();
  const Integer index = ItemIndex();
  if (!box || index < 0 || index >= fItems->Count() || !fItems->GetItem(index)->Enabled()) return;
  const bool onCheck = CheckAtPos(ScreenToClient(Mouse->CursorPos())) >= 0;
  // A double click on a check toggles twice: once at the first release, once here.
  if (onCheck || fAllowDblClickToggle) box->ToggleItem(index);
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

TkvCustomCheckListBox::TkvCustomCheckListBox(TComponent* AOwner)
    : TkvCustomCheckListBox(AOwner, TkvCustomDataBinding::StaticClass()) {}

TkvCustomCheckListBox::TkvCustomCheckListBox(TComponent* AOwner, TkvCustomDataBindingClass ADataBindingClass)
    : TkvContainer(AOwner), fEditValue(static_cast<long long>(0)) {
  fDataBinding.reset(ADataBindingClass->Create(this, this));
  fDataBinding->SetOnDataChange(TkvDataBindingNotifyEvent(this, &TkvCustomCheckListBox::BindingDataChanged));
  fDataBinding->SetOnUpdateData(TkvDataBindingNotifyEvent(this, &TkvCustomCheckListBox::BindingUpdateData));
  fInnerCheckListBox = new TkvCustomInnerCheckListBox(this);
  fInnerCheckListBox->SetBorderStyle(bsNone);
  fInnerCheckListBox->SetParent(this);
  SetInnerControl(fInnerCheckListBox);
  fDataBinding->SetVisualControl(fInnerCheckListBox);
  fInnerCheckListBox->LookAndFeel()->SetMaster(GetStyle()->LookAndFeel());
  SetBounds(Left(), Top(), 121, 97);
  UpdateCheckBorderStyle();
  fImagesChangeLink = std::make_unique<TChangeLink>();
  fImagesChangeLink->SetOnChange(TNotifyEvent(this, &TkvCustomCheckListBox::ImagesChanged));
  fInnerCheckListBox->UpdateItemHeight();
}

TkvCustomDataBindingClass TkvCustomCheckListBox::GetDataBindingClass() const { return fDataBinding->ClassType(); }

TkvCustomCheckListBox::~TkvCustomCheckListBox() {
  if (fImages) fImages->UnRegisterChanges(fImagesChangeLink.get());
  fImagesChangeLink.reset();
  SetInnerControl(nullptr);
  TkvCustomInnerCheckListBox* inner = fInnerCheckListBox;
  fInnerCheckListBox = nullptr;
  delete inner;
  fDataBinding.reset();
}

void TkvCustomCheckListBox::UpdateCheckBorderStyle() {
  TkvLookAndFeel* lookAndFeel = GetStyle()->LookAndFeel();
  fNativeChecks = lookAndFeel->NativeStyle() && IsThemingAvailable();
  if (fNativeChecks) return;
  switch (lookAndFeel->Kind()) {
    case lfFlat: fCheckBorderStyle = TkvEditBorderStyle::ebsFlat; break;
    case lfUltraFlat: fCheckBorderStyle = TkvEditBorderStyle::ebsUltraFlat; break;
    case lfOffice11: fCheckBorderStyle = TkvEditBorderStyle::ebsOffice11; break;
    default: fCheckBorderStyle = TkvEditBorderStyle::ebs3D; break;
  }
}

void TkvCustomCheckListBox::SetItems(const TkvCheckListBoxItems* Value) {
  Items()->Assign(Value);
  DataChange();
}

void TkvCustomCheckListBox::StatesToEditValue() {
  TkvCheckListBoxItems* items = Items();
  TkvCheckStates states;
  states.reserve(size_t(items->Count()));
  for (int i = 0; i < items->Count(); ++i) states.push_back(items->GetItem(i)->State());
  Variant value;
  if (fOnCheckStatesToEditValue)
    fOnCheckStatesToEditValue(this, states, value);
  else
    EncodeCheckStates(states, items, fEditValueFormat, value);
  const bool changed = fOnEditValueChanged && (VarType(value) != VarType(fEditValue) || !VariantsEqual(value, fEditValue));
  fEditValue = value;
  fValueFromStates = true;
  if (changed) DoEditValueChanged();
}

void TkvCustomCheckListBox::EditValueToStates() {
  TkvCheckListBoxItems* items = Items();
  const size_t count = size_t(items->Count());
  // The handler gets one unchecked entry per item; whatever size it leaves,
  // only the items' entries are read (a missing one is unchecked).
  TkvCheckStates states(count, S::cbsUnchecked);
  if (fOnEditValueToCheckStates) {
    fOnEditValueToCheckStates(this, fEditValue, states);
    states.resize(count, S::cbsUnchecked);
  } else {
    DecodeCheckStates(fEditValue, items, fEditValueFormat, states);
  }
  items->LockStateUpdate(true);
  try {
    for (size_t i = 0; i < count && i < size_t(items->Count()); ++i) items->GetItem(int(i))->SetState(states[i]);
  } catch (...) {
    items->LockStateUpdate(false, false);
    throw;
  }
  items->LockStateUpdate(false, false);
}

void TkvCustomCheckListBox::SetEditValue(const Variant& Value) {
  fValueFromStates = false;
  const bool changed = fOnEditValueChanged && (VarType(Value) != VarType(fEditValue) || !VariantsEqual(Value, fEditValue));
  fEditValue = Value;
  EditValueToStates();
  if (changed) DoEditValueChanged();
}

void TkvCustomCheckListBox::SetEditValueFormat(TkvCheckStatesValueFormat Value) {
  if (fEditValueFormat == Value) return;
  fEditValueFormat = Value;
  if (fValueFromStates) {
    if (Value == TkvCheckStatesValueFormat::cvfInteger) {
      Items()->LockStateUpdate(true);
      for (int i = 0; i < Items()->Count(); ++i)
        if (Items()->GetItem(i)->State() == S::cbsGrayed) Items()->GetItem(i)->SetState(S::cbsUnchecked);
      Items()->LockStateUpdate(false, false);
    }
    StatesToEditValue();
  } else {
    EditValueToStates();
  }
}

void TkvCustomCheckListBox::DoEditValueChanged() {
  if (fOnEditValueChanged) fOnEditValueChanged(this);
}

bool TkvCustomCheckListBox::IsValidEditValue(const Variant& AValue, bool AAllowEmpty) {
  if (IsValueNullOrEmpty(AValue)) return AAllowEmpty;
  if (VarIsNumericEx(AValue)) return true;
  if (VarIsStr(AValue)) {
    const String text = VarToStr(AValue);
    return IsIntegerText(text) || IsFloatText(text);
  }
  return false;
}

void TkvCustomCheckListBox::ToggleItem(Integer AIndex) {
  TkvCheckListBoxItems* items = Items();
  if (AIndex < 0 || AIndex >= items->Count() || !items->GetItem(AIndex)->Enabled()) return;
  if (Focused() && !fDataBinding->Modify()) return;
  TkvCheckListBoxItem* item = items->GetItem(AIndex);
  const S previous = item->State();
  S next = S::cbsChecked;
  if (previous == S::cbsUnchecked)
    next = fInnerCheckListBox->AllowGrayed() && fEditValueFormat != TkvCheckStatesValueFormat::cvfInteger
               ? S::cbsGrayed
               : S::cbsChecked;
  else if (previous == S::cbsChecked)
    next = S::cbsUnchecked;
  const TWeakRef<TkvCustomCheckListBox> alive(this);
  item->SetState(next);
  if (alive) fInnerCheckListBox->DoClickCheck(AIndex, previous, item->State());
}

Integer TkvCustomCheckListBox::GetHeightForItems(Integer ACount) {
  TRect border;
  GetBorderExtent(border);
  return ACount * fInnerCheckListBox->GetItemHeight() + border.Top + border.Bottom;
}

Integer TkvCustomCheckListBox::GetItemWidth(Integer AIndex) {
  TRect border;
  GetBorderExtent(border);
  TkvScreenCanvas screen;
  screen.SetFont(Font());
  const Integer text = AIndex >= 0 && AIndex < Items()->Count() ? screen.TextWidth(Items()->GetItem(AIndex)->Text()) : 0;
  return border.Left + border.Right + fInnerCheckListBox->GetCheckAreaWidth() +
         fInnerCheckListBox->Metrics().TextEndMargin + text;
}

Integer TkvCustomCheckListBox::GetMaxItemWidth() {
  Integer widest = 0;
  TkvScreenCanvas screen;
  screen.SetFont(Font());
  for (int i = 0; i < Items()->Count(); ++i) widest = std::max(widest, screen.TextWidth(Items()->GetItem(i)->Text()));
  TRect border;
  GetBorderExtent(border);
  return border.Left + border.Right + fInnerCheckListBox->GetCheckAreaWidth() +
         fInnerCheckListBox->Metrics().TextEndMargin + widest;
}

Integer TkvCustomCheckListBox::ItemAtPos(const TPoint& P, bool AExisting) const {
  return fInnerCheckListBox->ItemAtPos(TPoint(P.X - fInnerCheckListBox->Left(), P.Y - fInnerCheckListBox->Top()),
                                       AExisting);
}

TRect TkvCustomCheckListBox::ItemRect(Integer AIndex) const {
  TRect r = fInnerCheckListBox->ItemRect(AIndex);
  OffsetRect(r, fInnerCheckListBox->Left(), fInnerCheckListBox->Top());
  return r;
}

void TkvCustomCheckListBox::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) {
    fImages->UnRegisterChanges(fImagesChangeLink.get());
    fImages->RemoveFreeNotification(this);
  }
  fImages = Value;
  if (fImages) {
    fImages->RegisterChanges(fImagesChangeLink.get());
    fImages->FreeNotification(this);
  }
  ImagesChanged(nullptr);
}

void TkvCustomCheckListBox::ImagesChanged(TObject*) {
  if (fInnerCheckListBox) fInnerCheckListBox->UpdateItemHeight();
}

void TkvCustomCheckListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TkvContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) {
    fImages = nullptr;
    ImagesChanged(nullptr);
  }
}

void TkvCustomCheckListBox::SetImageLayout(TkvCheckListBoxImageLayout Value) {
  if (fImageLayout == Value) return;
  fImageLayout = Value;
  fInnerCheckListBox->InvalidateAll();
}

void TkvCustomCheckListBox::SetShowChecks(bool Value) {
  if (fShowChecks == Value) return;
  fShowChecks = Value;
  fInnerCheckListBox->UpdateItemHeight();
  fDataBinding->Reset();
}

void TkvCustomCheckListBox::SetSorted(bool Value) {
  if (fSorted == Value) return;
  fSorted = Value;
  if (Value) SortItems();
}

void TkvCustomCheckListBox::SortItems() {
  if (fInSort) return;
  fInSort = true;
  const bool wasSorted = fSorted;
  fSorted = false;
  TkvCheckListBoxItems* items = Items();
  items->BeginUpdate();
  try {
    std::vector<std::pair<String, TkvCheckListBoxItem*>> lines;
    for (int i = 0; i < items->Count(); ++i) lines.emplace_back(AnsiUpperCase(items->GetItem(i)->Text()), items->GetItem(i));
    // Equal texts keep their order.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < lines.size(); ++i) lines[i].second->SetIndex(int(i));
  } catch (...) {
    items->EndUpdate();
    fSorted = wasSorted;
    fInSort = false;
    throw;
  }
  items->EndUpdate();
  fSorted = wasSorted;
  fInSort = false;
  fInnerCheckListBox->InvalidateAll();
}

void TkvCustomCheckListBox::BindingDataChanged(TObject*, TObject*) { DataChange(); }
void TkvCustomCheckListBox::BindingUpdateData(TObject*, TObject*) { UpdateData(); }

void TkvCustomCheckListBox::DataChange() {
  if (!fInnerCheckListBox) return;
  // The base binding holds no data: it would answer Null and uncheck every item.
  if (!fDataBinding->IsBound()) return;
  if (fShowChecks) {
    SetEditValue(fDataBinding->GetStoredValue(0, Focused()));
    return;
  }
  if (fDataBinding->IsDataAvailable())
    SetItemIndex(Items()->IndexOfText(VarToStr(fDataBinding->GetStoredValue(1, Focused()))));
  else
    SetItemIndex(-1);
}

void TkvCustomCheckListBox::UpdateData() {
  if (fShowChecks) {
    fDataBinding->SetStoredValue(0, fEditValue);
    return;
  }
  const Integer index = ItemIndex();
  fDataBinding->SetStoredValue(1, index >= 0 && index < Items()->Count() ? Variant(Items()->GetItem(index)->Text())
                                                                           : Variant(String()));
}

void TkvCustomCheckListBox::KeyDown(Word& Key, TShiftState Shift) {
  TkvContainer::KeyDown(Key, Shift);
  if (!fShowChecks && Key >= VK_PRIOR && Key <= VK_DOWN && !fDataBinding->Modify()) Key = 0;
}

void TkvCustomCheckListBox::KeyPress(WideChar& Key) {
  TkvContainer::KeyPress(Key);
  if (Key == 27) {
    fDataBinding->Reset();
    return;
  }
  if (!fShowChecks && Key >= 32 && !fDataBinding->Modify()) Key = 0;
}

void TkvCustomCheckListBox::DoExit() {
  if (IsDestroying() || fExiting) return;
  fExiting = true;
  try {
    fDataBinding->UpdateDataOnExit();
  } catch (...) {
    fExiting = false;
    SetFocus();
    throw;
  }
  fExiting = false;
  TkvContainer::DoExit();
}

void TkvCustomCheckListBox::Loaded() {
  TkvContainer::Loaded();
  fDataBinding->Reset();
  fInnerCheckListBox->UpdateItemHeight();
}

bool TkvCustomCheckListBox::IsOwnScrollPart(TControl* AControl) {
  if (TkvContainer::IsOwnScrollPart(AControl) || !fInnerCheckListBox) return true;
  return AControl && (AControl == fInnerCheckListBox->HScrollBar() || AControl == fInnerCheckListBox->VScrollBar());
}

void TkvCustomCheckListBox::FontChanged() {
  TkvContainer::FontChanged();
  AdjustInnerControlBounds();
}

void TkvCustomCheckListBox::WndProc(TMessage& Message) {
  if (fInnerCheckListBox && Message.Msg >= LB_ADDSTRING && Message.Msg <= 0x1B0) {
    Message.Result = fInnerCheckListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  const TWeakRef<TkvCustomCheckListBox> alive(this);
  TkvContainer::WndProc(Message);
  if (!alive || !fInnerCheckListBox) return;
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE) fInnerCheckListBox->UpdateContainerScrollBars();
}

void TkvCustomCheckListBox::OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) {
  if (!IsDestroying()) UpdateCheckBorderStyle();
  TkvContainer::OnLookAndFeelChange(Sender, AChangedValues);
  if (fInnerCheckListBox) fInnerCheckListBox->UpdateItemHeight();
}

void TkvCustomCheckListBox::SetIntegralHeight(bool Value) {
  if (fIntegralHeight == Value) return;
  fIntegralHeight = Value;
  AdjustInnerControlBounds();
}

bool TkvCustomCheckListBox::IntegralHeightApplies() const {
  return fIntegralHeight && !ComponentState().Contains(csLoading) && Align() != alLeft && Align() != alRight &&
         Align() != alClient;
}

Integer TkvCustomCheckListBox::AdjustHeightToItems(Integer AHeight) {
  TRect border;
  GetBorderExtent(border);
  TSize bars;
  GetSystemScrollBarSize(bars);
  const Integer sw = ScrollWidth() > 0 ? ScrollWidth() + 4 : 0;
  const Integer row = std::max<Integer>(1, fInnerCheckListBox->GetItemHeight());
  auto H = [&](Integer n) {
    Integer client = Width() - border.Left - border.Right;
    if (n < Count()) client -= bars.cx;
    return border.Top + border.Bottom + n * row + (client < sw ? bars.cy : 0);
  };
  for (Integer n = 1;; ++n) {
    const Integer h = H(n);
    if (h == AHeight) return h;
    if (h > AHeight) return n > 1 ? H(n - 1) : H(1);
  }
}

bool TkvCustomCheckListBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool result = TkvContainer::CanResize(NewWidth, NewHeight);
  if (result && fInnerCheckListBox && IntegralHeightApplies()) NewHeight = AdjustHeightToItems(NewHeight);
  return result;
}

void TkvCustomCheckListBox::AdjustInnerControlBounds() {
  if (!fInnerCheckListBox) return;
  if (IntegralHeightApplies()) {
    const Integer height = AdjustHeightToItems(Height());
    if (height != Height()) SetHeight(height);
  }
  TkvContainer::AdjustInnerControlBounds();
}

void TkvCustomCheckListBox::DefineProperties(TFiler* Filer) {
  TkvContainer::DefineProperties(Filer);
  Filer->DefineProperty(
      "EditValueFormat",
      [this](TReader* r) { SetEditValueFormat(TkvCheckStatesValueFormat(std::clamp<Integer>(r->ReadInteger(), 0, 3))); },
      [this](TWriter* w) { w->WriteInteger(Integer(fEditValueFormat)); },
      fEditValueFormat != TkvCheckStatesValueFormat::cvfInteger);
  Filer->DefineProperty(
      "Items", [this](TReader* r) { r->ReadCollection(Items()); }, [this](TWriter* w) { w->WriteCollection(Items()); },
      Items()->Count() > 0);
  auto boolean = [&](const char* AName, bool AValue, bool ADefault, std::function<void(bool)> ASet) {
    Filer->DefineProperty(
        AName, [ASet](TReader* r) { ASet(r->ReadBoolean()); }, [AValue](TWriter* w) { w->WriteBoolean(AValue); },
        AValue != ADefault);
  };
  TkvCustomInnerCheckListBox* inner = fInnerCheckListBox;
  boolean("AllowDblClickToggle", inner->AllowDblClickToggle(), true, [inner](bool v) { inner->SetAllowDblClickToggle(v); });
  boolean("AllowGrayed", inner->AllowGrayed(), false, [inner](bool v) { inner->SetAllowGrayed(v); });
  boolean("IntegralHeight", fIntegralHeight, false, [this](bool v) { SetIntegralHeight(v); });
  boolean("ShowChecks", fShowChecks, true, [this](bool v) { SetShowChecks(v); });
  boolean("Sorted", fSorted, false, [this](bool v) { SetSorted(v); });
  Filer->DefineProperty(
      "ImageLayout", [this](TReader* r) { SetImageLayout(TkvCheckListBoxImageLayout(std::clamp<Integer>(r->ReadInteger(), 0, 1))); },
      [this](TWriter* w) { w->WriteInteger(Integer(fImageLayout)); }, fImageLayout != ilBeforeChecks);
  for (auto [name, style] : {std::pair{"Style", GetStyle()}, std::pair{"StyleDisabled", GetStyleDisabled()},
                             std::pair{"StyleFocused", GetStyleFocused()}, std::pair{"StyleHot", GetStyleHot()}})
    DefineNestedProperty(Filer, name, style, style->HasStoredValues());
}
