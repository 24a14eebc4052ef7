// The filter builder control: its making and its parts (the row menu, the
// list editor, the value editors, the edit style and the default text
// properties), the link component, the focus model with its moves by key,
// the mouse with hot tracking, the menu, the drop-down lists and the value
// editor, adding and removing rows and values, and scrolling.
#include <algorithm>

#include "editors/more/kvFilterControl.h"
#include "editors/more/kvFilterControl_p.h"
#include "editors/more/kvFilterControlStrs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomFilterControl)
IMPLEMENT_CLASS(TkvFilterControl)

namespace {

constexpr const char* kFontNames[] = {"FontBoolOperator", "FontItem", "FontCondition", "FontValue"};
constexpr TColor kFontColours[] = {clRed, clGreen, clMaroon, clBlue};

}  // namespace

// ---------------------------------------------------------------------------
// Making and parts
// ---------------------------------------------------------------------------

TkvCustomFilterControl::TkvCustomFilterControl(TComponent* AOwner) : TkvControl(AOwner) {
  fCriteria.reset(GetCriteriaClass()->Create(this));
  fRoot = std::make_unique<TkvGroupViewInfo>(this, fCriteria->Root(), nullptr);
  fRoot->Caption = LoadLocalizedResString(kvSFilterRootGroupCaption);
  fRowList = {fRoot.get()};
  fViewInfo.reset(GetViewInfoClass()->Create(this));
  for (size_t i = 0; i < fFonts.size(); ++i) {
    fFonts[i] = std::make_unique<TFont>();
    fFonts[i]->Assign(Font());
    fFonts[i]->SetColor(kFontColours[i]);
    if (i < 3) fFonts[i]->SetStyle(TFontStyles{fsUnderline});
    fFonts[i]->SetOnChange(TNotifyEvent(this, &TkvCustomFilterControl::FontsChanged));
  }
  CreateSubObjects();
  SetWantTabs(false);
  SetBounds(0, 0, 300, 200);
  fFocusedInfo.HitRow = fRoot.get();
  fFocusedInfo.HitCode = fhcBoolOperator;
  fNullString = LoadLocalizedResString(kvSFilterControlNullString);
  FormatController().AddListener(this);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TkvCustomFilterControl::~TkvCustomFilterControl() {
  fDestroying = true;
  if (TkvFormatController* controller = FindFormatController()) controller->RemoveListener(this);
  EndMouseTracking(this);
  fValueEditor = nullptr;
  DestroySubObjects();
  fRowList.clear();
  fRoot.reset();
  fViewInfo.reset();
  fCriteria.reset();
}

void TkvCustomFilterControl::AfterConstruction() {
  TkvControl::AfterConstruction();
  SetTabStop(false);
}

void TkvCustomFilterControl::CreateSubObjects() {
  fListEditor = std::make_unique<TkvComboBox>(nullptr, true);
  fListEditor->GetStyle()->LookAndFeel()->SetMaster(LookAndFeel());
  fListEditor->SetVisible(false);
  fListEditor->SetParentColor(true);
  TkvComboBoxProperties* list = fListEditor->Properties();
  if (list->Buttons()->Count() > 0) list->Buttons()->GetItem(0)->SetVisible(false);
  list->SetDropDownListStyle(lsFixedList);
  list->SetOnCloseUp(TNotifyEvent(this, &TkvCustomFilterControl::ListEditorCloseUp));
  list->SetOnPopup(TNotifyEvent(this, &TkvCustomFilterControl::ListEditorPopup));
  fListEditor->SetOnExit(TNotifyEvent(this, &TkvCustomFilterControl::ListEditorExit));
  fListEditor->SetOnKeyDown(TKeyEvent(this, &TkvCustomFilterControl::ListEditorKeyDown));
  fListEditor->SetOnKeyPress(TKeyPressEvent(this, &TkvCustomFilterControl::ListEditorKeyPress));

  fEditStyle = std::make_unique<TkvEditStyle>(nullptr, false, nullptr, cssNormal);
  fEditStyle->SetFont(FontValue());
  fEditStyle->LookAndFeel()->SetMaster(LookAndFeel());
  fEditStyle->SetButtonTransparency(TkvEditButtonTransparency::ebtHideUnselected);

  fRowMenu = std::make_unique<TPopupMenu>(nullptr);
  for (int i = 0; i < 4; ++i) {
    auto* item = new TMenuItem(fRowMenu.get());
    item->SetTag(i);
    item->SetOnClick(TNotifyEvent(this, &TkvCustomFilterControl::RowMenuClick));
    fRowMenu->Items()->Add(item);
  }
  fRowMenu->Items()->Items(0)->SetCaption(LoadLocalizedResString(kvSFilterAddCondition));
  fRowMenu->Items()->Items(1)->SetCaption(LoadLocalizedResString(kvSFilterAddGroup));
  fRowMenu->Items()->Items(2)->SetCaption("-");

  fInplaceEditList = std::make_unique<TkvInplaceEditList>();
  fDefaultProperties = std::make_unique<TkvTextEditProperties>(nullptr);
}

void TkvCustomFilterControl::DestroySubObjects() {
  fInplaceEditList.reset();
  fEditStyle.reset();
  fDefaultProperties.reset();
  fRowMenu.reset();
  fListEditor.reset();
}

bool TkvCustomFilterControl::IsFontStored(int AIndex) const {
  const TFont* font = fFonts.at(static_cast<size_t>(AIndex)).get();
  const TFontStyles style = AIndex < 3 ? TFontStyles{fsUnderline} : TFontStyles();
  return AnsiCompareText(font->Name(), Font()->Name()) != 0 || font->Height() != Font()->Height() ||
         font->Color() != kFontColours[AIndex] || font->Charset() != Font()->Charset() || font->Style() != style;
}

void TkvCustomFilterControl::DefineProperties(TFiler* Filer) {
  TkvControl::DefineProperties(Filer);
  for (int i = 0; i < 4; ++i) {
    TFont* font = fFonts[static_cast<size_t>(i)].get();
    Filer->DefineProperty(
        kFontNames[i],
        [font](TReader* r) {
          // What was written differs from a fresh font: the rest is a fresh font's.
          const TFont plain;
          font->Assign(&plain);
          ReadFont(r, font);
        },
        [font](TWriter* w) { WriteFont(w, font); }, IsFontStored(i));
  }
  auto flag = [&](const char* AName, bool AValue, bool ADefault, void (TkvCustomFilterControl::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AValue != ADefault);
  };
  flag("HotTrackOnUnfocused", fHotTrackOnUnfocused, true, &TkvCustomFilterControl::SetHotTrackOnUnfocused);
  Filer->DefineProperty(
      "NullString", [this](TReader* r) { SetNullString(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fNullString); },
      fNullString != LoadLocalizedResString(kvSFilterControlNullString));
  flag("ShowLevelLines", fShowLevelLines, true, &TkvCustomFilterControl::SetShowLevelLines);
  flag("SortItems", fSortItems, false, &TkvCustomFilterControl::SetSortItems);
  flag("WantTabs", fWantTabs, false, &TkvCustomFilterControl::SetWantTabs);
}

void TkvCustomFilterControl::RefreshTexts() {
  fRowMenu->Items()->Items(0)->SetCaption(LoadLocalizedResString(kvSFilterAddCondition));
  fRowMenu->Items()->Items(1)->SetCaption(LoadLocalizedResString(kvSFilterAddGroup));
  fRowMenu->Items()->Items(2)->SetCaption("-");
  fRoot->Caption = LoadLocalizedResString(kvSFilterRootGroupCaption);
  fViewInfo->AddConditionCaption = LoadLocalizedResString(kvSFilterFooterAddCondition);
  FillFilterControlCaptionTables();
  // A NullString the form or the program set stays; only the default follows the texts.
  if (!fNullStringAssigned) fNullString = LoadLocalizedResString(kvSFilterControlNullString);
  LayoutChanged();
}

void TkvCustomFilterControl::HandleCreated() {
  TkvControl::HandleCreated();
  fListEditor->SetParent(this);
  RefreshTexts();
}

void TkvCustomFilterControl::SetNullString(const String& Value) {
  fNullStringAssigned = true;
  if (fNullString == Value) return;
  fNullString = Value;
  LayoutChanged();
}

void TkvCustomFilterControl::SetShowLevelLines(bool Value) {
  if (fShowLevelLines == Value) return;
  fShowLevelLines = Value;
  Invalidate();
}

void TkvCustomFilterControl::SetWantTabs(bool Value) {
  fWantTabs = Value;
  TkvKeys keys{kAll, kArrows, kChars};
  if (Value) keys.Include(kTab);
  SetKeys(keys);
}

void TkvCustomFilterControl::FontsChanged(TObject* Sender) {
  // The value editors and the values are drawn in the value font.
  if (Sender == FontValue() && fEditStyle) fEditStyle->SetFont(FontValue());
  LayoutChanged();
}

void TkvCustomFilterControl::FontChanged() {
  TkvControl::FontChanged();
  if (ComponentState().Contains(csReading)) return;
  for (auto& font : fFonts) {
    font->SetName(Font()->Name());
    font->SetHeight(Font()->Height());
    font->SetCharset(Font()->Charset());
  }
  LayoutChanged();
}

Integer TkvCustomFilterControl::GetBorderSize() { return LookAndFeel()->Painter()->BorderWidth(); }

void TkvCustomFilterControl::SetEnabled(bool Value) {
  TkvControl::SetEnabled(Value);
  LayoutChanged();
}

void TkvCustomFilterControl::SetParent(TWinControl* AParent) {
  TkvControl::SetParent(AParent);
  LayoutChanged();
}

void TkvCustomFilterControl::Loaded() {
  TkvControl::Loaded();
  LayoutChanged();
}

void TkvCustomFilterControl::OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) {
  TkvControl::OnLookAndFeelChange(Sender, AChangedValues);
  LayoutChanged();
}

void TkvCustomFilterControl::BoundsChanged() {
  TkvControl::BoundsChanged();
  if (HandleAllocated()) LayoutChanged();
}

void TkvCustomFilterControl::Paint() { fViewInfo->Paint(); }

bool TkvCustomFilterControl::HasItems() const {
  IkvFilterControl* link = GetFilterLink();
  return link && link->ItemCount() > 0;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::EndLayoutLock() {
  if (--fLockCount == 0) LayoutChanged();
}

void TkvCustomFilterControl::LayoutChanged() {
  if (fLockCount > 0 || fDestroying || ComponentState().Contains(csLoading) || !HandleAllocated()) return;
  if (fListEditor && fListEditor->DroppedDown()) return;
  ++fLockCount;
  try {
    UpdateLayout();
  } catch (...) {
    --fLockCount;
    throw;
  }
  --fLockCount;
}

void TkvCustomFilterControl::UpdateLayout() {
  fViewInfo->Calculate();
  TRect client;
  GetClientBounds(client);
  // Rows scrolled away while room is left below the button come back, down to the first.
  while (fTopRow > 0 && client.Bottom - fViewInfo->AddConditionBounds.Bottom >= fViewInfo->RowHeight + 2) {
    --fTopRow;
    fViewInfo->Calculate();
  }
  const Integer d = client.Right + fLeftPos - fViewInfo->MaxRowWidth - 2;
  if (fLeftPos > 0 && d > 0) {
    fLeftPos = std::max(0, fLeftPos - d);
    fViewInfo->Calculate();
  }
  RecalcScrollBars();
  Invalidate();
}

void TkvCustomFilterControl::SetTopRow(Integer Value) {
  TRect client;
  GetClientBounds(client);
  const Integer visible = fViewInfo->RowHeight > 0 ? client.Height() / fViewInfo->RowHeight : 1;
  Value = std::max(0, std::min(Value, RowCount() - visible + 1));
  if (Value == fTopRow) return;
  fTopRow = Value;
  LayoutChanged();
}

void TkvCustomFilterControl::SetLeftPos(Integer Value) {
  TRect client;
  GetClientBounds(client);
  Value = std::max(0, std::min(Value, fViewInfo->MaxRowWidth - client.Width() + 1));
  if (Value == fLeftPos) return;
  fLeftPos = Value;
  LayoutChanged();
}

void TkvCustomFilterControl::PrepareScrollBarRanges() {
  TRect client;
  GetClientBounds(client);
  const Integer visible = fViewInfo->RowHeight > 0 ? client.Height() / fViewInfo->RowHeight : 1;
  SetScrollBarParams(sbVertical, 0, RowCount() - 1, 1, std::max(0, visible - 1), fTopRow, true, true);
  SetScrollBarParams(sbHorizontal, 0, fViewInfo->MaxRowWidth, 8, client.Width(), fLeftPos, true, true);
}

void TkvCustomFilterControl::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) {
  if (AKind == sbVertical) {
    const Integer page = VScrollBar() ? VScrollBar()->PageSize() : 1;
    switch (ACode) {
      case scLineUp: SetTopRow(fTopRow - 1); break;
      case scLineDown: SetTopRow(fTopRow + 1); break;
      case scPageUp: SetTopRow(fTopRow - page); break;
      case scPageDown: SetTopRow(fTopRow + page); break;
      case scTrack: SetTopRow(APos); break;
      default: break;
    }
    APos = fTopRow;
    return;
  }
  const Integer page = HScrollBar() ? HScrollBar()->PageSize() : 8;
  switch (ACode) {
    case scLineUp: SetLeftPos(fLeftPos - 8); break;
    case scLineDown: SetLeftPos(fLeftPos + 8); break;
    case scPageUp: SetLeftPos(fLeftPos - page); break;
    case scPageDown: SetLeftPos(fLeftPos + page); break;
    case scTrack: SetLeftPos(APos); break;
    default: break;
  }
  APos = fLeftPos;
}

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::SetFocusedPart(Byte ACode, Integer AValueIndex) {
  fFocusedInfo.HitCode = ACode;
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (condition && AValueIndex >= 0 && AValueIndex < condition->Values.ValueCount())
    fFocusedInfo.HitValueIndex = AValueIndex;
  fViewInfo->Calculate();
  MakeFocusedVisible();
}

void TkvCustomFilterControl::FocusRow(TkvCustomRowViewInfo* ARow) {
  fFocusedInfo.HitRow = ARow;
  SetFocusedPart(ARow->IsGroup() ? fhcBoolOperator : fhcItem, -1);
}

void TkvCustomFilterControl::MakeFocusedVisible() {
  TkvCustomRowViewInfo* row = fFocusedInfo.HitRow;
  if (!row || fViewInfo->RowHeight <= 0) return;
  TRect client;
  GetClientBounds(client);
  const Integer index = IndexOfRow(row);
  if (index >= 0 && index < fTopRow) {
    fTopRow = index;
  } else {
    Integer bottom = fFocusedInfo.HitCode == fhcAddCondition ? fViewInfo->AddConditionBounds.Bottom : row->RowBounds.Bottom;
    while (client.Bottom < bottom && fTopRow < RowCount()) {
      ++fTopRow;
      bottom -= fViewInfo->RowHeight;
    }
  }
  TRect r;
  auto* group = dynamic_cast<TkvGroupViewInfo*>(row);
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(row);
  switch (fFocusedInfo.HitCode) {
    case fhcButton:
      r = row->ButtonBounds;
      if (!row->Parent) r.Left -= 4;
      break;
    case fhcBoolOperator:
      if (group) r = group->BoolOperatorBounds;
      break;
    case fhcItem:
      if (condition) r = condition->ItemBounds;
      break;
    case fhcOperator:
      if (condition) r = condition->OperatorBounds;
      break;
    case fhcValue:
      if (condition && fFocusedInfo.HitValueIndex >= 0 && fFocusedInfo.HitValueIndex < condition->Values.ValueCount())
        r = condition->Values.ValueAt(fFocusedInfo.HitValueIndex)->ValueBounds;
      break;
    case fhcAddCondition: r = fViewInfo->AddConditionBounds; break;
    case fhcAddValue:
      if (condition) r = condition->Values.AddButtonBounds;
      break;
    default: break;
  }
  if (!r.IsEmpty()) {
    Integer shift = 0;
    if (r.Right >= client.Right) {
      const Integer d = r.Right - client.Right + 2;
      shift += d;
      OffsetRect(r, -d, 0);
    }
    if (r.Left < client.Left) {
      const Integer d = client.Left - r.Left;
      shift -= d;
    }
    fLeftPos = std::max(0, fLeftPos + shift);
  }
  fViewInfo->Calculate();
  RecalcScrollBars();
  Invalidate();
}

void TkvCustomFilterControl::FocusNext(bool ATab) {
  TkvCustomRowViewInfo* row = fFocusedInfo.HitRow;
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(row);
  switch (fFocusedInfo.HitCode) {
    case fhcButton: SetFocusedPart(condition ? fhcItem : fhcBoolOperator); break;
    case fhcBoolOperator:
    case fhcAddValue:
      if (ATab) FocusDown(true);
      break;
    case fhcItem: SetFocusedPart(fhcOperator); break;
    case fhcOperator:
      if (condition && condition->HasValues())
        SetFocusedPart(fhcValue, 0);
      else if (ATab)
        FocusDown(true);
      break;
    case fhcValue:
      if (condition && fFocusedInfo.HitValueIndex + 1 < condition->Values.ValueCount())
        SetFocusedPart(fhcValue, fFocusedInfo.HitValueIndex + 1);
      else if (condition && condition->IsListOperator())
        SetFocusedPart(fhcAddValue);
      else if (ATab)
        FocusDown(true);
      break;
    case fhcAddCondition:
      if (!ATab) FocusRow(fRowList.back());
      break;
    default: break;
  }
}

void TkvCustomFilterControl::FocusPrev(bool ATab) {
  switch (fFocusedInfo.HitCode) {
    case fhcButton:
      if (ATab) FocusUp(true);
      break;
    case fhcBoolOperator:
    case fhcItem: SetFocusedPart(fhcButton); break;
    case fhcOperator: SetFocusedPart(fhcItem); break;
    case fhcValue:
      if (fFocusedInfo.HitValueIndex > 0)
        SetFocusedPart(fhcValue, fFocusedInfo.HitValueIndex - 1);
      else
        SetFocusedPart(fhcOperator);
      break;
    case fhcAddCondition: FocusUp(ATab); break;
    case fhcAddValue: SetFocusedPart(fhcValue, fFocusedInfo.HitValueIndex); break;
    default: break;
  }
}

void TkvCustomFilterControl::FocusUp(bool ATab) {
  TkvCustomRowViewInfo* target;
  if (fFocusedInfo.HitCode == fhcAddCondition) {
    target = fRowList.back();
  } else {
    const Integer index = IndexOfRow(fFocusedInfo.HitRow);
    if (index <= 0) return;
    target = fRowList[static_cast<size_t>(index - 1)];
  }
  if (!ATab) {
    FocusRow(target);
    return;
  }
  fFocusedInfo.HitRow = target;
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(target);
  if (!condition)
    SetFocusedPart(fhcBoolOperator);
  else if (!condition->HasValues())
    SetFocusedPart(fhcOperator);
  else if (condition->IsListOperator())
    SetFocusedPart(fhcAddValue, condition->Values.ValueCount() - 1);
  else
    SetFocusedPart(fhcValue, condition->Values.ValueCount() - 1);
}

void TkvCustomFilterControl::FocusDown(bool ATab) {
  const Integer index = IndexOfRow(fFocusedInfo.HitRow);
  if (index < 0 || index + 1 >= RowCount()) {
    SetFocusedPart(fhcAddCondition);
    return;
  }
  TkvCustomRowViewInfo* next = fRowList[static_cast<size_t>(index + 1)];
  if (ATab) {
    fFocusedInfo.HitRow = next;
    SetFocusedPart(fhcButton);
  } else {
    FocusRow(next);
  }
}

bool TkvCustomFilterControl::IsHotTrackAllowed() {
  if (!Enabled() || !HasItems()) return false;
  const bool focused = Focused() || (fValueEditor && fValueEditor->Focused());
  return focused || fHotTrackOnUnfocused;
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvCustomFilterControl> alive(this);
  TkvControl::KeyDown(Key, Shift);
  if (!alive || Key == 0) return;
  switch (Key) {
    case VK_TAB:
      if (Shift.Contains(ssCtrl)) {
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, !Shift.Contains(ssShift), true);
      } else if (Shift.Contains(ssShift)) {
        FocusPrev(true);
      } else {
        FocusNext(true);
      }
      Key = 0;
      break;
    case VK_LEFT: FocusPrev(false); break;
    case VK_RIGHT: FocusNext(false); break;
    case VK_UP: FocusUp(false); break;
    case VK_DOWN: FocusDown(false); break;
    case VK_INSERT:
      if (Shift.Empty()) AddCondition(fFocusedInfo.HitRow);
      break;
    case VK_DELETE:
      if (Shift.Contains(ssCtrl)) RemoveFocused();
      break;
    default: break;
  }
}

void TkvCustomFilterControl::KeyPress(WideChar& Key) {
  TWeakRef<TkvCustomFilterControl> alive(this);
  TkvControl::KeyPress(Key);
  if (!alive || Key == 0) return;
  if (Key == VK_RETURN || Key == VK_SPACE) {
    ActivatePart(fFocusedInfo.HitCode, false);
  } else if (Key >= 32 && fFocusedInfo.HitCode == fhcValue) {
    // A typed character, not the Tab or Escape that moves or closes.
    ShowValueEditor(1, Key);
  }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomFilterControl> alive(this);
  TkvControl::MouseDown(Button, Shift, X, Y);
  if (!alive || fValueRejected || !HasItems()) return;
  fViewInfo->HitTest(Shift, TPoint(X, Y), fHotInfo);
  if (fHotInfo.HitCode == fhcNone || fListMode != flmNone || Button != mbLeft) return;
  fFocusedInfo = fHotInfo;
  MakeFocusedVisible();
  ActivatePart(fFocusedInfo.HitCode, true);
}

void TkvCustomFilterControl::MouseMove(TShiftState Shift, int X, int Y) {
  TkvControl::MouseMove(Shift, X, Y);
  BeginMouseTracking(this, TRect(0, 0, Width(), Height()), this);
  const FilterHitInfo old = fHotInfo;
  fViewInfo->HitTest(Shift, TPoint(X, Y), fHotInfo);
  const bool allowed = IsHotTrackAllowed();
  SetCursor(allowed && fHotInfo.HitCode != fhcNone ? crHandPoint : crDefault);
  auto plain = [](Byte ACode) { return ACode == fhcNone || (ACode >= fhcBoolOperator && ACode <= fhcOperator); };
  if (plain(old.HitCode) && plain(fHotInfo.HitCode)) return;
  if (old.HitRow != fHotInfo.HitRow) {
    if (old.HitRow && (old.HitCode == fhcButton || old.HitCode == fhcValue || old.HitCode == fhcAddCondition ||
                       old.HitCode == fhcAddValue) &&
        IndexOfRow(old.HitRow) >= 0)
      fViewInfo->InvalidateRow(old.HitRow);
    if (plain(fHotInfo.HitCode)) {
      fViewInfo->UpdateAddConditionState();
      return;
    }
  } else if (old.HitCode == fHotInfo.HitCode && old.HitValueIndex == fHotInfo.HitValueIndex) {
    return;
  }
  if (fHotInfo.HitRow) fViewInfo->InvalidateRow(fHotInfo.HitRow);
  fViewInfo->UpdateAddConditionState();
}

void TkvCustomFilterControl::MouseEnter(TControl* AControl) {
  TkvControl::MouseEnter(AControl);
  BeginMouseTracking(this, TRect(0, 0, Width(), Height()), this);
}

void TkvCustomFilterControl::MouseLeave(TControl* AControl) {
  TkvControl::MouseLeave(AControl);
  EndMouseTracking(this);
  fHotInfo = FilterHitInfo();
  LayoutChanged();
}

void TkvCustomFilterControl::FocusChanged() {
  TkvControl::FocusChanged();
  TPoint p;
  GetCursorPos(p);
  if (HandleAllocated()) fViewInfo->HitTest(GetShiftStateNow(), ScreenToClient(p), fHotInfo);
  LayoutChanged();
}

void TkvCustomFilterControl::ActivatePart(Byte ACode, bool AByMouse) {
  switch (ACode) {
    case fhcButton: ShowRowMenu(); break;
    case fhcBoolOperator: ShowBoolOperatorList(); break;
    case fhcItem: ShowItemList(); break;
    case fhcOperator: ShowOperatorList(); break;
    case fhcValue: ShowValueEditor(AByMouse ? 2 : 0, 0); break;
    case fhcAddCondition: AddCondition(nullptr); break;
    case fhcAddValue: AddValue(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// The row menu and the lists
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::ShowRowMenu() {
  TkvCustomRowViewInfo* row = fFocusedInfo.HitRow;
  if (!row || !HasItems()) return;
  fListMode = flmRowMenu;
  TMenuItem* items = fRowMenu->Items();
  if (!row->Parent) {
    const bool any = fRoot->RowCount() > 0;
    items->Items(2)->SetVisible(any);
    items->Items(3)->SetVisible(any);
    items->Items(3)->SetCaption(LoadLocalizedResString(kvSFilterClearAll));
  } else {
    items->Items(2)->SetVisible(true);
    items->Items(3)->SetVisible(true);
    items->Items(3)->SetCaption(LoadLocalizedResString(kvSFilterRemoveRow));
  }
  const TPoint p = ClientToScreen(TPoint(row->ButtonBounds.Left, row->ButtonBounds.Bottom));
  try {
    fRowMenu->Popup(p.X, p.Y);
  } catch (...) {
    fListMode = flmNone;
    throw;
  }
  fListMode = flmNone;
}

void TkvCustomFilterControl::RowMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  fListMode = flmNone;
  switch (item->Tag()) {
    case 0: AddCondition(fFocusedInfo.HitRow); break;
    case 1: AddGroup(); break;
    case 3:
      if (fFocusedInfo.HitRow == fRoot.get())
        Clear();
      else
        RemoveRow();
      break;
    default: break;
  }
}

void TkvCustomFilterControl::ShowList(Byte AMode, const TRect& ABounds, TFont* AFont, const String& AText) {
  TkvComboBoxProperties* properties = fListEditor->Properties();
  fListMode = AMode;
  fListEditor->GetStyle()->SetFont(AFont);
  fListEditor->SetBoundsRect(ABounds);
  fListEditor->SetVisible(true);
  properties->SetDropDownRows(std::min<Integer>(12, properties->Items()->Count()));
  fListEditor->SetEditValue(AText);
  fListEditor->SetFocus();
  fListEditor->SetDroppedDown(true);
}

void TkvCustomFilterControl::ShowBoolOperatorList() {
  auto* group = dynamic_cast<TkvGroupViewInfo*>(fFocusedInfo.HitRow);
  if (!group || !HasItems()) return;
  TStrings* items = fListEditor->Properties()->Items();
  items->Clear();
  fListCodes.clear();
  for (Byte op = 0; op < 4; ++op) {
    items->Add(BoolOperatorCaption(op));
    fListCodes.push_back(op);
  }
  ShowList(flmBoolOperatorList, group->BoolOperatorBounds, FontBoolOperator(), group->BoolOperatorText);
}

void TkvCustomFilterControl::FillOperatorList(TStrings* AStrings, std::vector<int>& ACodes) {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  AStrings->Clear();
  ACodes.clear();
  if (!condition) return;
  BuilderOperatorSet set = condition->SupportedOperators;
  RestrictOperators(set);
  for (int op = boEquals; op <= boFuture; ++op)
    if (set.Contains(static_cast<BuilderOperator>(op))) {
      AStrings->Add(OperatorCaption(static_cast<Byte>(op)));
      ACodes.push_back(op);
    }
}

void TkvCustomFilterControl::FillItemList(TStrings* AStrings, std::vector<int>& ACodes) {
  AStrings->Clear();
  ACodes.clear();
  IkvFilterControl* link = GetFilterLink();
  if (!link) return;
  std::vector<std::pair<String, int>> entries;
  String caption;
  for (int i = 0; i < link->ItemCount(); ++i) {
    TkvCustomEditProperties* properties = link->ItemProperties(i);
    if (!properties || !(properties->GetSupportedOperations() & esoFiltering)) continue;
    link->ItemCaption(i, caption);
    entries.emplace_back(caption, i);
  }
  if (fSortItems)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
  for (const auto& [text, index] : entries) {
    AStrings->Add(text);
    ACodes.push_back(index);
  }
}

void TkvCustomFilterControl::ShowOperatorList() {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (!condition || !HasItems()) return;
  FillOperatorList(fListEditor->Properties()->Items(), fListCodes);
  ShowList(flmOperatorList, condition->OperatorBounds, FontCondition(), condition->OperatorText);
}

void TkvCustomFilterControl::ShowItemList() {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (!condition || !HasItems()) return;
  FillItemList(fListEditor->Properties()->Items(), fListCodes);
  ShowList(flmItemList, condition->ItemBounds, FontItem(), condition->ItemText);
}

void TkvCustomFilterControl::RestrictOperators(BuilderOperatorSet& ASet) {
  if (fCriteria->SupportsLike()) return;
  ASet.Exclude(boLike);
  ASet.Exclude(boNotLike);
}

void TkvCustomFilterControl::ListEditorExit(TObject*) {
  if (!fListEditor) return;
  fListEditor->SetVisible(false);
  fListMode = flmNone;
}

void TkvCustomFilterControl::ListEditorKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_SPACE) Key = VK_RETURN;
}

void TkvCustomFilterControl::ListEditorKeyPress(TObject*, WideChar& Key) {
  if (Key == VK_SPACE) Key = 0;
}

void TkvCustomFilterControl::ListEditorPopup(TObject*) {
  // The list shows its entries without the part's underline.
  TkvComboBoxLookupData* lookup = fListEditor->ComboBoxLookupData();
  if (TkvCustomEditListBox* list = lookup ? lookup->List() : nullptr) {
    TFont font;
    font.Assign(list->Font());
    font.SetStyle(TFontStyles());
    list->SetFont(&font);
  }
}

void TkvCustomFilterControl::ListEditorCloseUp(TObject*) {
  const Byte mode = fListMode;
  const int chosen = fListEditor->Properties()->Items()->IndexOf(VarToStr(fListEditor->EditValue()));
  TkvCustomRowViewInfo* row = fFocusedInfo.HitRow;
  if (chosen >= 0 && static_cast<size_t>(chosen) < fListCodes.size() && row) {
    const int code = fListCodes[static_cast<size_t>(chosen)];
    if (mode == flmItemList) {
      if (auto* condition = dynamic_cast<TkvConditionViewInfo*>(row)) {
        condition->SetItem(code);
        fFocusedInfo.HitCode = fhcOperator;
        if (condition->SupportedOperators.Contains(boLike) && condition->ValueType &&
            condition->ValueType->IsStringType())
          condition->Operator = boLike;
      }
    } else if (mode == flmBoolOperatorList) {
      if (auto* group = dynamic_cast<TkvGroupViewInfo*>(row)) group->BoolOperator = static_cast<Byte>(code);
    } else if (mode == flmOperatorList) {
      if (auto* condition = dynamic_cast<TkvConditionViewInfo*>(row)) {
        condition->Operator = static_cast<Byte>(code);
        condition->AdjustValues(true);
        if (condition->HasValues()) {
          fFocusedInfo.HitCode = fhcValue;
          fFocusedInfo.HitValueIndex = 0;
        }
      }
    }
  }
  fListEditor->SetVisible(false);
  fListMode = flmNone;
  fViewInfo->Calculate();
  MakeFocusedVisible();
  if (CanFocus()) SetFocus();
}

// ---------------------------------------------------------------------------
// The value editor
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::ShowValueEditor(Byte AMode, WideChar AKey) {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (!condition || !HasItems() || fFocusedInfo.HitValueIndex < 0 ||
      fFocusedInfo.HitValueIndex >= condition->Values.ValueCount())
    return;
  if (fValueEditor) return;
  MakeFocusedVisible();
  TkvValueInfo* slot = condition->Values.ValueAt(fFocusedInfo.HitValueIndex);
  fListMode = flmValueEditor;
  TkvCustomEdit* editor = condition->EditHelper->CreateValueEditor(condition->SourceProperties(), fInplaceEditList.get());
  if (!editor) {
    fListMode = flmNone;
    return;
  }
  fValueEditor = editor;
  fEditCondition = condition;
  fEditValueIndex = fFocusedInfo.HitValueIndex;
  condition->EditHelper->WriteEditValue(editor, editor->ActiveProperties(), slot->Value);
  if (condition->Operator == boLike || condition->Operator == boNotLike)
    if (auto* text = dynamic_cast<TkvCustomTextEditProperties*>(editor->ActiveProperties())) {
      TkvCharSet chars = text->ValidChars();
      for (char32_t wildcard : {fCriteria->PercentWildcard(), fCriteria->UnderscoreWildcard()})
        if (wildcard < 256) chars.set(wildcard);
      text->SetValidChars(chars);
    }
  editor->SetParent(this);
  editor->SetStyle(fEditStyle.get());
  editor->GetStyle()->SetColor(clWindow);
  editor->SetBoundsRect(slot->ValueBounds);
  editor->SetOnUnhandledKeyDown(TKeyEvent(this, &TkvCustomFilterControl::ValueEditorHostKey));
  editor->SetOnExit(TNotifyEvent(this, &TkvCustomFilterControl::ValueEditorExit));
  editor->SetOnKeyDown(TKeyEvent(this, &TkvCustomFilterControl::ValueEditorKeyDown));
  editor->SendToBack();
  switch (AMode) {
    case 1: editor->ActivateByKey(AKey, condition->ValueEditData); break;
    case 2:
      editor->ActivateByMouse(fFocusedInfo.HitShift, fFocusedInfo.HitPoint.X - slot->ValueBounds.Left,
                              fFocusedInfo.HitPoint.Y - slot->ValueBounds.Top, condition->ValueEditData);
      break;
    default: editor->Activate(condition->ValueEditData); break;
  }
}

void TkvCustomFilterControl::EndValueEdit(bool AAccept) {
  fValueRejected = false;
  fListMode = flmNone;
  TkvCustomEdit* editor = fValueEditor;
  if (!editor) return;
  TkvConditionViewInfo* condition = fEditCondition;
  if (AAccept && condition) {
    if (!editor->Deactivate()) return;
    Variant value;
    String text;
    condition->EditHelper->ReadEditValue(editor, editor->ActiveProperties(), value, text);
    try {
      CheckFilterValue(editor, value, condition->Operator, condition->EditHelper, condition->ValueType);
    } catch (...) {
      fValueRejected = true;
      throw;
    }
    if (fEditValueIndex >= 0 && fEditValueIndex < condition->Values.ValueCount()) {
      TkvValueInfo* slot = condition->Values.ValueAt(fEditValueIndex);
      slot->Value = value;
      slot->ValueText = text;
    }
  }
  if (editor->Focused() && Focused()) editor->SetModifiedAfterEnter(false);
  editor->SetOnExit(TNotifyEvent());
  editor->SetOnKeyDown(TKeyEvent());
  editor->SetOnUnhandledKeyDown(TKeyEvent());
  fValueEditor = nullptr;
  fEditCondition = nullptr;
  editor->SetParent(nullptr);
  if (!fDestroying) MakeFocusedVisible();
}

void TkvCustomFilterControl::DisposeValueEditor() {
  TkvCustomEdit* editor = fValueEditor;
  if (!editor) return;
  EndValueEdit(false);
  for (Integer i = 0; i < fInplaceEditList->Count(); ++i)
    if (fInplaceEditList->Edits(i) == editor) {
      fInplaceEditList->RemoveEntry(i);
      break;
    }
}

void TkvCustomFilterControl::ValueEditorExit(TObject*) {
  TkvCustomEdit* editor = fValueEditor;
  if (!editor) return;
  try {
    EndValueEdit(true);
  } catch (...) {
    if (editor->CanFocus()) editor->SetFocus();
    throw;
  }
}

void TkvCustomFilterControl::ValueEditorKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!fValueEditor) return;
  TWeakRef<TkvCustomFilterControl> alive(this);
  switch (Key) {
    case VK_TAB:
      if (!fWantTabs) return;
      Key = 0;
      EndValueEdit(true);
      if (alive && CanFocus()) SetFocus();
      if (!alive) return;
      if (Shift.Contains(ssShift))
        FocusPrev(true);
      else
        FocusNext(true);
      break;
    case VK_RETURN:
      Key = 0;
      EndValueEdit(true);
      if (alive && CanFocus()) SetFocus();
      break;
    case VK_ESCAPE:
      Key = 0;
      EndValueEdit(false);
      if (alive && CanFocus()) SetFocus();
      break;
    case VK_DELETE:
      if (!Shift.Contains(ssCtrl)) return;
      Key = 0;
      EndValueEdit(false);
      if (alive && CanFocus()) SetFocus();
      if (alive) RemoveFocused();
      break;
    default: break;
  }
}

void TkvCustomFilterControl::ValueEditorHostKey(TObject*, Word& Key, TShiftState Shift) {
  if (Key != VK_UP && Key != VK_DOWN) return;
  TWeakRef<TkvCustomFilterControl> alive(this);
  EndValueEdit(true);
  if (alive && CanFocus()) SetFocus();
  if (alive) KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// Adding and removing
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::AddCondition(TkvCustomRowViewInfo* ARow) {
  if (!HasItems()) return;
  TkvCustomRowViewInfo* row = ARow ? ARow : fRowList.back();
  auto* group = dynamic_cast<TkvGroupViewInfo*>(row);
  if (!group) group = row->Parent;
  auto* condition = new TkvConditionViewInfo(this, nullptr, group);
  RebuildRowList();
  fFocusedInfo.HitRow = condition;
  fViewInfo->Calculate();
  SetFocusedPart(fhcAddCondition);
  SetFocusedPart(fhcItem);
  Invalidate();
}

void TkvCustomFilterControl::AddGroup() {
  if (!HasItems()) return;
  TkvCustomRowViewInfo* row = fFocusedInfo.HitRow ? fFocusedInfo.HitRow : fRoot.get();
  auto* group = dynamic_cast<TkvGroupViewInfo*>(row);
  if (!group) group = row->Parent;
  auto* added = new TkvGroupViewInfo(this, nullptr, group);
  added->Caption = LoadLocalizedResString(kvSFilterGroupCaption);
  RebuildRowList();
  AddCondition(added);
}

void TkvCustomFilterControl::AddValue() {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (!HasItems() || !condition) return;
  condition->Values.AddValue();
  fFocusedInfo.HitCode = fhcValue;
  fFocusedInfo.HitValueIndex = condition->Values.ValueCount() - 1;
  fViewInfo->Calculate();
  TRect client;
  GetClientBounds(client);
  fLeftPos = std::max(fViewInfo->MaxRowWidth - client.Right + 2, 0);
  LayoutChanged();
}

void TkvCustomFilterControl::RemoveFocused() {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (condition && fFocusedInfo.HitCode == fhcValue && condition->IsListOperator() &&
      condition->Values.ValueCount() > 1)
    RemoveValue();
  else
    RemoveRow();
}

void TkvCustomFilterControl::RemoveRow() {
  TkvCustomRowViewInfo* row = fFocusedInfo.HitRow;
  if (!row || !row->Parent) return;
  DisposeValueEditor();
  while (row->Parent && row->Parent->Parent && row->Parent->RowCount() == 1) row = row->Parent;
  const Integer index = IndexOfRow(row);
  TkvCustomRowViewInfo* above = fRowList[static_cast<size_t>(std::max(0, index - 1))];
  fFocusedInfo.HitRow = above;
  fFocusedInfo.HitCode = above->IsGroup() ? fhcBoolOperator : fhcItem;
  fFocusedInfo.HitValueIndex = -1;
  delete row;
  fHotInfo = FilterHitInfo();
  RebuildRowList();
  fViewInfo->Calculate();
  RecalcScrollBars();
  MakeFocusedVisible();
}

void TkvCustomFilterControl::RemoveValue() {
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(fFocusedInfo.HitRow);
  if (!condition) return;
  DisposeValueEditor();
  condition->Values.DeleteValue(fFocusedInfo.HitValueIndex);
  if (fFocusedInfo.HitValueIndex > 0) --fFocusedInfo.HitValueIndex;
  fViewInfo->Calculate();
  RecalcScrollBars();
  MakeFocusedVisible();
}

void TkvCustomFilterControl::ClearRows() {
  fRoot->ClearRows();
  fRoot->BoolOperator = cjAnd;
  fHotInfo = FilterHitInfo();
  fFocusedInfo = FilterHitInfo();
  fFocusedInfo.HitRow = fRoot.get();
  fFocusedInfo.HitCode = fhcBoolOperator;
  fTopRow = fLeftPos = 0;
  RebuildRowList();
}

void TkvCustomFilterControl::Clear() {
  EndValueEdit(false);
  BeginLayoutLock();
  try {
    ClearRows();
    fCriteria->Clear();
  } catch (...) {
    EndLayoutLock();
    throw;
  }
  EndLayoutLock();
}

// ---------------------------------------------------------------------------
// TkvFilterControl
// ---------------------------------------------------------------------------

TkvFilterControl::TkvFilterControl(TComponent* AOwner) : TkvCustomFilterControl(AOwner) {}

TkvFilterControl::~TkvFilterControl() {
  if (fLinkComponent) fLinkComponent->RemoveFreeNotification(this);
}

IkvFilterControl* TkvFilterControl::GetFilterLink() const { return dynamic_cast<IkvFilterControl*>(fLinkComponent); }

void TkvFilterControl::SetLinkComponent(TComponent* AComponent) {
  if (!dynamic_cast<IkvFilterControl*>(AComponent)) AComponent = nullptr;
  if (AComponent == fLinkComponent) return;
  if (fLinkComponent) fLinkComponent->RemoveFreeNotification(this);
  fLinkComponent = AComponent;
  if (fLinkComponent) fLinkComponent->FreeNotification(this);
  IkvFilterControl* link = GetFilterLink();
  TkvFilterCriteria* linked = link ? link->FilterCriteria() : nullptr;
  if (!linked) {
    Clear();
    return;
  }
  if (linked != Criteria()) Criteria()->Assign(linked);
  RebuildRows();
}

void TkvFilterControl::DefineProperties(TFiler* Filer) {
  TkvCustomFilterControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "LinkComponent", [this](TReader* r) { fReadLinkName = r->ReadIdent(); },
      [this](TWriter* w) { w->WriteIdent(fLinkComponent->Name()); },
      fLinkComponent && !fLinkComponent->Name().empty());
}

void TkvFilterControl::Loaded() {
  TkvCustomFilterControl::Loaded();
  if (fReadLinkName.empty()) return;
  const String name = fReadLinkName;
  fReadLinkName.clear();
  for (TComponent* owner = Owner(); owner; owner = owner->Owner())
    if (TComponent* found = owner->FindComponent(name)) {
      SetLinkComponent(found);
      return;
    }
}

void TkvFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  TkvCustomFilterControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fLinkComponent) {
    fLinkComponent = nullptr;
    Clear();
  }
}
