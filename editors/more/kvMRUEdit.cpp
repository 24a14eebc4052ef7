// The MRU editor: the list settings, the trimming, the three roads a committed
// text takes to the top of the list, the two buttons and the registration.
#include "editors/more/kvMRUEdit.h"

#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvMaskEdit.h"

IMPLEMENT_CLASS(TkvCustomMRUEditProperties)
IMPLEMENT_CLASS(TkvMRUEditProperties)
IMPLEMENT_CLASS(TkvCustomMRUEdit)
IMPLEMENT_CLASS(TkvMRUEdit)

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomMRUEditProperties::TkvCustomMRUEditProperties(TPersistent* AOwner) : TkvCustomComboBoxProperties(AOwner) {
  BeginUpdate();
  while (Buttons()->Count() < 2) Buttons()->Add();
  SetGlyphButtonIndex(1);
  TkvEditButton* ellipsis = Buttons()->GetItem(1);
  ellipsis->SetKind(TkvEditButtonKind::bkEllipsis);
  ellipsis->SetDefault(true);
  SetDropDownListStyle(lsEditList);
  SetExactLookupMatch(true);
  EndUpdate(false);
}

void TkvCustomMRUEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomMRUEditProperties*>(Source);
  if (!source) {
    TkvCustomComboBoxProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomComboBoxProperties::Assign(Source);
    SetMaxItemCount(source->fMaxItemCount);
    SetShowEllipsis(source->fShowEllipsis);
    fOnButtonClick = source->fOnButtonClick;
    fOnDeleteLookupItem = source->fOnDeleteLookupItem;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

TClass TkvCustomMRUEditProperties::GetContainerClass() const { return TkvMRUEdit::StaticClass(); }

void TkvCustomMRUEditProperties::UpdateProperties(TkvCustomEditProperties* ATarget) {
  auto* target = dynamic_cast<TkvCustomMRUEditProperties*>(ATarget);
  // A list handed back to the object it came from is already there: copying
  // it onto itself would empty it first.
  if (!target || target == this || target->LookupItems() == LookupItems()) return;
  target->LookupItems()->Assign(LookupItems());
}

void TkvCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (fMaxItemCount == Value) return;
  fMaxItemCount = Value;
  TrimToMaxItemCount();
  Changed();
}

void TkvCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (fShowEllipsis == Value) return;
  BeginUpdate();
  try {
    fShowEllipsis = Value;
    if (Buttons()->Count() > 1) Buttons()->GetItem(1)->SetVisible(Value);
    SetGlyphButtonIndex(Value ? 1 : 0);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomMRUEditProperties::TrimToMaxItemCount() {
  if (fMaxItemCount == 0) return;
  TStringList* items = LookupItems();
  while (items->Count() > fMaxItemCount) {
    const int last = items->Count() - 1;
    DoDeleteLookupItem(last);
    // The handler may have shortened the list itself.
    if (last < items->Count()) items->Delete(last);
  }
}

void TkvCustomMRUEditProperties::DoDeleteLookupItem(Integer AItemIndex) {
  if (fOnDeleteLookupItem) fOnDeleteLookupItem(this, AItemIndex);
}

bool TkvCustomMRUEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kMRUProperties[] = {
      "ClickKey", "DropDownAutoWidth", "DropDownListStyle", "DropDownRows", "DropDownSizeable", "DropDownWidth",
      "ImmediateDropDown", "ImmediateUpdateText", "ItemHeight", "LookupItems", "MaxItemCount", "PopupAlignment",
      "PostPopupValueOnTab", "Revertable", "ShowEllipsis"};
  for (const char* name : kMRUProperties)
    if (AName == name) return true;
  return AName != "IncrementalSearch" && AName != "LookupItemsSorted" && IsMaskEditPublishedProperty(AName);
}

void TkvCustomMRUEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomComboBoxProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "MaxItemCount", [this](TReader* r) { SetMaxItemCount(static_cast<Integer>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fMaxItemCount); }, fMaxItemCount != 0 && PublishesProperty("MaxItemCount"));
  Filer->DefineProperty(
      "ShowEllipsis", [this](TReader* r) { SetShowEllipsis(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fShowEllipsis); }, !fShowEllipsis && PublishesProperty("ShowEllipsis"));
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomMRUEdit::TkvCustomMRUEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomComboBox(AOwner, AIsInplace, TkvCustomMRUEditProperties::StaticClass()) {}

TkvCustomMRUEdit::TkvCustomMRUEdit(TComponent* AOwner, bool AIsInplace,
                                   TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomComboBox(AOwner, AIsInplace, APropertiesClass) {}

TkvMRUEdit::TkvMRUEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMRUEdit(AOwner, AIsInplace, TkvMRUEditProperties::StaticClass()) {}

void TkvMRUEdit::DefineProperties(TFiler* Filer) {
  TkvCustomMRUEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties());
}

void TkvCustomMRUEdit::AddMRUItem(const String& AText) {
  if (AText.empty()) return;
  TkvCustomMRUEditProperties* properties = ActiveMRUProperties();
  TStringList* items = properties->LookupItems();
  int index = -1;
  for (int i = 0; i < items->Count() && index < 0; ++i)
    if (AnsiCompareText(items->Strings(i), AText) == 0) index = i;
  if (index == 0) return;
  if (index < 0) {
    const TWeakRef<TkvCustomMRUEdit> alive(this);
    DoNewLookupDisplayText(AText);
    if (!alive) return;
    items->Insert(0, AText);
    properties->TrimToMaxItemCount();
    return;
  }
  // The entry keeps its own spelling and its object.
  items->Move(index, 0);
}

void TkvCustomMRUEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
    auto* list = HasPopupWindow() && LookupData() ? dynamic_cast<TkvCustomEditListBox*>(LookupData()->GetActiveControl())
                                                   : nullptr;
    // An Enter over a selected entry takes that entry, which goes up by itself.
    const TWeakRef<TkvCustomMRUEdit> alive(this);
    if (!list || list->ItemIndex() == -1) AddMRUItem(Text());
    if (!alive) return;
  }
  TkvCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TkvCustomMRUEdit::SetInternalDisplayValue(const Variant& Value) {
  const TWeakRef<TkvCustomMRUEdit> alive(this);
  AddMRUItem(Text());
  if (alive) TkvCustomComboBox::SetInternalDisplayValue(Value);
}

void TkvCustomMRUEdit::LookupItemSelected(TObject* Sender) {
  const TWeakRef<TkvCustomMRUEdit> alive(this);
  TkvCustomComboBox::LookupItemSelected(Sender);
  if (!alive || LookupNavigating() || !DoEditing()) return;
  AddMRUItem(Text());
}

void TkvCustomMRUEdit::PropertiesChanged(TObject* Sender) {
  TkvCustomMRUEditProperties* properties = ActiveMRUProperties();
  TkvEditButtons* buttons = properties->Buttons();
  const bool glyph = IsGlyphNotEmpty(properties->ButtonGlyph());
  if (properties->ShowEllipsis() && buttons->Count() > 1)
    buttons->GetItem(1)->SetKind(glyph ? TkvEditButtonKind::bkGlyph : TkvEditButtonKind::bkEllipsis);
  else if (!properties->ShowEllipsis() && buttons->Count() > 0)
    buttons->GetItem(0)->SetKind(glyph ? TkvEditButtonKind::bkGlyph : TkvEditButtonKind::bkDown);
  TkvCustomComboBox::PropertiesChanged(Sender);
}

void TkvCustomMRUEdit::DoButtonClick(Integer AButtonViewInfoIndex) {
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo || AButtonViewInfoIndex < 0 ||
      AButtonViewInfoIndex >= static_cast<Integer>(viewInfo->ButtonsInfo.size()))
    return;
  if (viewInfo->ButtonsInfo[static_cast<size_t>(AButtonViewInfoIndex)]->ButtonIndex != 1) return;
  const TWeakRef<TkvCustomMRUEdit> alive(this);
  const TNotifyEvent own = MRUProperties()->OnButtonClick();
  if (own) own(this);
  if (!alive || !RepositoryItem()) return;
  const TNotifyEvent active = ActiveMRUProperties()->OnButtonClick();
  if (active) active(this);
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void kvMRUEditInitialization() {
  EditPropertiesRegistry()->Register(TkvMRUEditProperties::StaticClass(), LoadLocalizedResString(kvSMRUEditDescription));
  FilterEditsController()->Register(TkvMRUEditProperties::StaticClass(), TkvFilterTextEditHelper::StaticClass());
}

void kvMRUEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvMRUEditProperties::StaticClass(), TkvFilterTextEditHelper::StaticClass());
}
