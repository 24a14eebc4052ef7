// The items of a table-like view: their settings with defaults and clamps,
// the editor properties they use (a repository item's, their own, or the
// default repository item's of their value type), grouping and sorting
// through the data controller, the stored-layout values and the best fit.
#include <algorithm>

#include "foundation/kvControls.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomGridTableItem)

using kvgridtable::Store;
using kvgridtable::WithHourglass;

namespace {

template <class L>
L* MakeDateRanges(TClass AClass) {
  if (!AClass || !AClass->InheritsFrom(L::StaticClass()))
    throw EInvalidOperation(String("A table item's date ranges class must derive from ") + L::StaticClass()->ClassName());
  return static_cast<L*>(AClass->NewInstance());
}

bool Supports(TkvCustomEditProperties* AProperties, TkvEditSupportedOperations AOperation) {
  return AProperties && (AProperties->GetSupportedOperations() & AOperation) != 0;
}

}  // namespace

// Construction and destruction -----------------------------------------------------

TkvCustomGridTableItem::TkvCustomGridTableItem(TComponent* AOwner) : TkvComponent(AOwner) {}

void TkvCustomGridTableItem::AfterConstruction() {
  if (Constructed()) return;
  TkvComponent::AfterConstruction();
  CreateSubClasses();
}

TkvCustomGridTableItem::~TkvCustomGridTableItem() {
  Destroying();
  SetRepositoryItem(nullptr);
  if (fGridView) fGridView->RemoveItem(this);
  if (fLastUsedDefaultRepositoryItem) fLastUsedDefaultRepositoryItem->RemoveListener(this);
  fLastUsedDefaultRepositoryItem = nullptr;
  FreeSharedEditViewData();
  DestroySubClasses();
  delete fEditData;
  fEditData = nullptr;
  fCellStyle.reset();
  // Cells still on screen must not reach a freed item (or its style).
  for (TkvGridTableDataCellViewInfo* cell : std::vector<TkvGridTableDataCellViewInfo*>(fCells)) cell->ItemRemoved();
  fCells.clear();
}

void TkvCustomGridTableItem::CreateSubClasses() {
  fFilteringDateRanges.reset(MakeDateRanges<TkvGridFilteringDateRanges>(GetFilteringDateRangesClass()));
  fGroupingDateRanges.reset(MakeDateRanges<TkvGridGroupingDateRanges>(GetGroupingDateRangesClass()));
  TkvCustomGridTableItemCustomOptionsClass optionsClass = GetOptionsClass();
  if (!optionsClass || !optionsClass->InheritsFrom(TkvCustomGridTableItemOptions::StaticClass()))
    throw EInvalidOperation("A table item's options class must derive from TkvCustomGridTableItemOptions");
  fOptions.reset(static_cast<TkvCustomGridTableItemOptions*>(optionsClass->Create(this)));
  TkvCustomStylesClass stylesClass = GetStylesClass();
  if (!stylesClass || !stylesClass->InheritsFrom(TkvCustomGridTableItemStyles::StaticClass()))
    throw EInvalidOperation("A table item's styles class must derive from TkvCustomGridTableItemStyles");
  fStyles.reset(static_cast<TkvCustomGridTableItemStyles*>(stylesClass->Create(this)));
}

void TkvCustomGridTableItem::DestroySubClasses() {
  fProperties.reset();
  fStyles.reset();
  fOptions.reset();
  fGroupingDateRanges.reset();
  fFilteringDateRanges.reset();
}

TkvCustomGridTableItemCustomOptionsClass TkvCustomGridTableItem::GetOptionsClass() const {
  return TkvCustomGridTableItemOptions::StaticClass();
}

TkvCustomStylesClass TkvCustomGridTableItem::GetStylesClass() const {
  return TkvCustomGridTableItemStyles::StaticClass();
}

void TkvCustomGridTableItem::CreateDataBinding() {
  TkvGridItemDataBindingClass cls = fGridView->GetItemDataBindingClass();
  if (!cls) return;
  fDataBinding.reset(cls->Create(this));
  fDataBinding->SetValueTypeClass(fDataBinding->GetDefaultValueTypeClass());
  fDataBinding->ItemCreated();
}

void TkvCustomGridTableItem::DestroyDataBinding() { fDataBinding.reset(); }

// The parent ------------------------------------------------------------------------

TComponent* TkvCustomGridTableItem::GetParentComponent() const { return fGridView; }

void TkvCustomGridTableItem::SetParentComponent(TComponent* Value) {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(Value);
  if (view == fGridView) return;
  if (fGridView) fGridView->RemoveItem(this);
  if (view) view->AddItem(this);
}

void TkvCustomGridTableItem::ReadState(TReader* Reader) {
  if (auto* view = dynamic_cast<TkvCustomGridTableView*>(Reader->Parent())) SetParentComponent(view);
  TkvComponent::ReadState(Reader);
}

void TkvCustomGridTableItem::SetGridView(TkvCustomGridTableView* AValue) {
  fGridView = AValue;
  if (AValue)
    CreateDataBinding();
  else
    DestroyDataBinding();
  PropertiesValueChanged();
  if (AValue) InitGroupingDateRanges();
}

TkvCustomDataController* TkvCustomGridTableItem::DataController() const {
  return fGridView ? fGridView->DataController() : nullptr;
}

TkvCustomGridController* TkvCustomGridTableItem::Controller() const {
  return fGridView ? fGridView->Controller() : nullptr;
}

TkvCustomGridViewData* TkvCustomGridTableItem::ViewData() const {
  return fGridView ? fGridView->ViewData() : nullptr;
}

void TkvCustomGridTableItem::SetDataBinding(const TkvGridItemDataBinding* Value) {
  if (fDataBinding) fDataBinding->Assign(Value);
}

int TkvCustomGridTableItem::ItemIndexInController() const {
  TkvCustomDataController* controller = DataController();
  return controller && fIndex >= 0 && fIndex < controller->GetItemCount() ? fIndex : -1;
}

void TkvCustomGridTableItem::SetIndex(int AValue) {
  if (!fGridView) return;
  if (fGridView->IsRestoring() && fGridView->PendingItemIndexes() && AValue >= 0)
    fGridView->PendingItemIndexes()->SetItem(AValue, this);
  else
    fGridView->ChangeItemIndex(this, AValue);
}

void TkvCustomGridTableItem::Changed(int AKind) {
  if (fGridView) fGridView->Changed(AKind);
}

bool TkvCustomGridTableItem::IsLoading() const {
  if (fIgnoreLoadingStatus) return false;
  return ComponentState().Contains(csLoading) || (fGridView && fGridView->InLoading());
}

bool TkvCustomGridTableItem::IsEditing() const { return fGridView && fGridView->EditingItem() == this; }

bool TkvCustomGridTableItem::IsLastVisible() const {
  return fGridView && fVisibleIndex >= 0 && fVisibleIndex + 1 == fGridView->VisibleItemCount();
}

void TkvCustomGridTableItem::SetFiltered(bool AValue) {
  if (fDataBinding) fDataBinding->SetFiltered(AValue);
}

// Captions, widths and alignments ---------------------------------------------------

String TkvCustomGridTableItem::GetCaption() const {
  if (fCaptionAssigned) return fCaption;
  String caption;
  GetDefaultCaption(caption);
  return caption;
}

String TkvCustomGridTableItem::GetAlternateOrCaption() const {
  if (!fAlternateCaption.empty()) return fAlternateCaption;
  String caption;
  GetFilterCaption(caption);
  return caption;
}

void TkvCustomGridTableItem::GetDefaultCaption(String& ACaption) const {
  if (fDataBinding)
    fDataBinding->GetDefaultCaption(ACaption);
  else
    ACaption.clear();
}

int TkvCustomGridTableItem::GetDefaultWidth() const { return fDataBinding ? fDataBinding->GetDefaultWidth() : 64; }

// An explicitly empty caption is a choice of its own, even where the default
// caption is empty as well; any other text equal to what the item already
// shows changes nothing.
void TkvCustomGridTableItem::SetCaption(const String& Value) {
  if (fCaptionAssigned ? fCaption == Value : (!Value.empty() && Value == GetCaption())) return;
  fCaption = Value;
  fCaptionAssigned = true;
  CaptionChanged();
}

void TkvCustomGridTableItem::SetAlternateCaption(const String& Value) {
  if (fAlternateCaption == Value) return;
  fAlternateCaption = Value;
  CaptionChanged();
}

void TkvCustomGridTableItem::CaptionChanged() {
  if (fGridView) fGridView->ItemCaptionChanged(this);
}

int TkvCustomGridTableItem::Width() const { return fWidthAssigned ? fWidth : GetDefaultWidth(); }

void TkvCustomGridTableItem::SetWidth(int Value) {
  Value = std::max(Value, const_cast<TkvCustomGridTableItem*>(this)->HasFixedWidth() ? 0 : MinWidth());
  if (!IsLoading() && Value == Width()) return;
  fWidth = Value;
  fWidthAssigned = true;
  Changed(2);
}

int TkvCustomGridTableItem::MinWidth() const {
  return const_cast<TkvCustomGridTableItem*>(this)->HasFixedWidth() ? Width() : fMinWidth;
}

void TkvCustomGridTableItem::SetMinWidth(int Value) {
  Value = std::max(Value, 0);
  if (fMinWidth == Value) return;
  fMinWidth = Value;
  if (IsLoading()) return;
  if (Width() < MinWidth())
    SetWidth(MinWidth());
  else
    Changed(2);
}

void TkvCustomGridTableItem::SetBestFitMaxWidth(int Value) {
  Value = std::max(Value, 0);
  if (fBestFitMaxWidth == Value) return;
  fBestFitMaxWidth = Value;
  Changed(0);
}

TAlignment TkvCustomGridTableItem::HeaderAlignmentHorz() const {
  return fHeaderAlignmentHorzAssigned ? fHeaderAlignmentHorz : taLeftJustify;
}

void TkvCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value) {
  if (fHeaderAlignmentHorzAssigned && fHeaderAlignmentHorz == Value) return;
  fHeaderAlignmentHorz = Value;
  fHeaderAlignmentHorzAssigned = true;
  Changed(1);
}

TkvAlignmentVert TkvCustomGridTableItem::HeaderAlignmentVert() const {
  return fHeaderAlignmentVertAssigned ? fHeaderAlignmentVert : vaTop;
}

void TkvCustomGridTableItem::SetHeaderAlignmentVert(TkvAlignmentVert Value) {
  if (fHeaderAlignmentVertAssigned && fHeaderAlignmentVert == Value) return;
  fHeaderAlignmentVert = Value;
  fHeaderAlignmentVertAssigned = true;
  Changed(1);
}

void TkvCustomGridTableItem::SetDateTimeGrouping(TkvGridDateTimeGrouping Value) {
  if (fDateTimeGrouping == Value) return;
  fDateTimeGrouping = Value;
  DateTimeGroupingChanged();
}

void TkvCustomGridTableItem::DateTimeGroupingChanged() {
  InitGroupingDateRanges();
  if (TkvCustomDataController* controller = DataController()) controller->Refresh();
}

void TkvCustomGridTableItem::SetVisibleForCustomization(bool Value) {
  if (fVisibleForCustomization == Value) return;
  fVisibleForCustomization = Value;
  VisibleForCustomizationChanged();
}

void TkvCustomGridTableItem::VisibleForCustomizationChanged() {
  if (TkvCustomGridController* controller = Controller()) controller->RefreshCustomizationForm();
  Changed(0);
}

void TkvCustomGridTableItem::SetTag(NativeInt Value) {
  if (Tag() == Value) return;
  TkvComponent::SetTag(Value);
  Changed(0);
}

void TkvCustomGridTableItem::SetVisible(bool Value) {
  if (fVisible == Value) return;
  if (!fGridView) {
    fVisible = Value;
    return;
  }
  fGridView->SnapshotItemsVisibility();
  fVisible = Value;
  fGridView->NotifyItemsVisibilityChanged();
  if (TkvCustomGridController* controller = Controller()) controller->RefreshCustomizationForm();
}

void TkvCustomGridTableItem::RestoreDefaults() {
  fCaptionAssigned = false;
  fHeaderAlignmentHorzAssigned = false;
  fHeaderAlignmentVertAssigned = false;
  fWidthAssigned = false;
  Changed(2);
}

// Grouping and sorting --------------------------------------------------------------

int TkvCustomGridTableItem::GroupIndex() const {
  const int index = ItemIndexInController();
  return index < 0 ? -1 : DataController()->Groups()->GetItemGroupIndex(index);
}

void TkvCustomGridTableItem::SetGroupIndex(int AValue) {
  if (!fGridView) return;
  AValue = std::max(AValue, -1);
  if (fGridView->IsLoadingIndexes() && AValue != -1)
    fGridView->PendingGroupIndexes()->SetItem(AValue, this);
  else
    ChangeGroupIndex(AValue);
}

void TkvCustomGridTableItem::ChangeGroupIndex(int AValue) {
  if (AValue == GroupIndex() || ItemIndexInController() < 0) return;
  WithHourglass([&] {
    if (GroupIndex() == -1 && !fGridView->IsApplyingIndexes()) fWasVisibleBeforeGrouping = GetVisible();
    DataController()->Groups()->ChangeGrouping(fIndex, AValue);
  });
}

int TkvCustomGridTableItem::SortIndex() const {
  const int index = ItemIndexInController();
  return index < 0 ? -1 : DataController()->GetItemSortingIndex(index);
}

void TkvCustomGridTableItem::SetSortIndex(int AValue) {
  if (!fGridView) return;
  AValue = std::max(AValue, -1);
  if (fGridView->IsLoadingIndexes() && AValue != -1)
    fGridView->PendingSortIndexes()->SetItem(AValue, this);
  else
    ChangeSortIndex(AValue);
}

void TkvCustomGridTableItem::ChangeSortIndex(int AValue) {
  if (AValue == SortIndex() || ItemIndexInController() < 0) return;
  WithHourglass([&] { DataController()->ChangeItemSortingIndex(fIndex, AValue); });
}

TkvDataSortOrder TkvCustomGridTableItem::SortOrder() const {
  const int index = ItemIndexInController();
  return index < 0 ? soNone : DataController()->GetItemSortOrder(index);
}

void TkvCustomGridTableItem::SetSortOrder(TkvDataSortOrder AValue) {
  if (ItemIndexInController() < 0) return;
  WithHourglass([&] { DataController()->ChangeSorting(fIndex, AValue); });
}

void TkvCustomGridTableItem::GroupingChanging() {
  if (UsesGroupingDateRanges(true)) InitGroupingDateRanges();
}

// Editor properties -----------------------------------------------------------------

TkvCustomEditProperties* TkvCustomGridTableItem::CurrentProperties() const {
  InitProperties(fCurrentProperties);
  return fCurrentProperties;
}

TkvCustomEditProperties* TkvCustomGridTableItem::GetProperties(TkvCustomGridRecord* ARecord) {
  TkvCustomEditProperties* properties = fCurrentProperties;
  if (fOnGetProperties) fOnGetProperties(this, ARecord, properties);
  return properties;
}

TkvCustomEditProperties* TkvCustomGridTableItem::GetPropertiesForRecord(TkvCustomGridRecord* ARecord) {
  TkvCustomEditProperties* properties = GetProperties(ARecord);
  InitProperties(properties);
  return properties;
}

void TkvCustomGridTableItem::InitProperties(TkvCustomEditProperties* AProperties) const {
  if (!AProperties) return;
  const bool locked = AProperties->ChangedLocked();
  AProperties->SetChangedLocked(true);
  IkvEditDefaultValuesProvider* provider = nullptr;
  if (fDataBinding) fDataBinding->ProvideDefaultValues(AProperties, provider);
  AProperties->SetDefaultValuesProvider(provider);
  AProperties->SetChangedLocked(locked);
}

void TkvCustomGridTableItem::PropertiesValueChanged() {
  if (fLastUsedDefaultRepositoryItem) {
    fLastUsedDefaultRepositoryItem->RemoveListener(this);
    fLastUsedDefaultRepositoryItem = nullptr;
  }
  if (!fGridView) {
    fCurrentProperties = nullptr;
  } else if (fRepositoryItem) {
    fCurrentProperties = fRepositoryItem->Properties();
  } else if (fProperties) {
    fCurrentProperties = fProperties.get();
  } else if (!IsDestroying() && fDataBinding) {
    fLastUsedDefaultRepositoryItem = fDataBinding->GetDefaultRepositoryItem();
    if (fLastUsedDefaultRepositoryItem) fLastUsedDefaultRepositoryItem->AddListener(this);
    fCurrentProperties = fLastUsedDefaultRepositoryItem ? fLastUsedDefaultRepositoryItem->Properties() : nullptr;
  } else {
    fCurrentProperties = nullptr;
  }
  if (!IsDestroying() && fCurrentProperties && DataController()) DataController()->RefreshAll();
}

void TkvCustomGridTableItem::DropEditorsOf(TkvCustomEditProperties* AProperties) {
  if (TkvGridEditingController* editing = fGridView ? fGridView->EditingController() : nullptr)
    editing->RemoveEdit(AProperties);
}

void TkvCustomGridTableItem::SetPropertiesClass(TkvCustomEditPropertiesClass AClass) {
  if (fPropertiesClass == AClass) return;
  if (fProperties) DropEditorsOf(fProperties.get());
  fPropertiesClass = AClass;
  fProperties.reset();
  if (AClass) {
    fProperties.reset(AClass->Create(this));
    fProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TkvCustomGridTableItem::OwnPropertiesChanged));
  }
  PropertiesValueChanged();
  PropertiesChanged();
}

String TkvCustomGridTableItem::PropertiesClassName() const {
  return fPropertiesClass ? fPropertiesClass->ClassName() : String();
}

void TkvCustomGridTableItem::SetPropertiesClassName(const String& Value) {
  TClass cls = EditPropertiesRegistry()->FindByClassName(Value);
  if (cls && !cls->InheritsFrom(TkvCustomEditProperties::StaticClass())) cls = nullptr;
  SetPropertiesClass(static_cast<TkvCustomEditPropertiesClass>(cls));
}

void TkvCustomGridTableItem::SetProperties(const TkvCustomEditProperties* Value) {
  if (fProperties && Value) fProperties->Assign(Value);
}

void TkvCustomGridTableItem::SetRepositoryItem(TkvEditRepositoryItem* Value) {
  if (fRepositoryItem == Value) return;
  if (fRepositoryItem) {
    fRepositoryItem->RemoveListener(this);
    DropEditorsOf(fRepositoryItem->Properties());
  }
  fRepositoryItem = Value;
  if (fRepositoryItem) fRepositoryItem->AddListener(this);
  PropertiesValueChanged();
  PropertiesChanged();
}

void TkvCustomGridTableItem::OwnPropertiesChanged(TObject*) {
  if (fGridView && fGridView->IsPattern()) return;
  PropertiesChanged();
}

void TkvCustomGridTableItem::PropertiesChanged(TkvEditRepositoryItem*) {
  if (fGridView && fGridView->IsPattern()) return;
  PropertiesChanged();
}

void TkvCustomGridTableItem::ItemRemoved(TkvEditRepositoryItem* Sender) {
  if (Sender == fLastUsedDefaultRepositoryItem)
    PropertiesValueChanged();
  else
    SetRepositoryItem(nullptr);
}

void TkvCustomGridTableItem::PropertiesChanged() {
  if (fGridView && fGridView->IsEditorPreparing()) return;
  if (!IsDestroying() && fGridView) fGridView->RefreshFilterItemsList();
  // What the in-place editor kept was for the old properties.
  if (fEditData) fEditData->Clear();
  if (IsDestroying() || !fGridView) return;
  if (SortIndex() != -1 || GroupIndex() != -1)
    DataController()->RefreshItemSorting(fIndex);
  else
    Changed(2);
}

void TkvCustomGridTableItem::ValueTypeClassChanged() {
  if (fDataBinding) fDataBinding->FilterMRUValueItems()->Clear();
  PropertiesValueChanged();
  if (fProperties) fProperties->Changed();
}

// Cells, their style and their view data -------------------------------------------

void TkvCustomGridTableItem::AddCell(TkvGridTableDataCellViewInfo* ACellViewInfo) { fCells.push_back(ACellViewInfo); }

void TkvCustomGridTableItem::RemoveCell(TkvGridTableDataCellViewInfo* ACellViewInfo) {
  fCells.erase(std::remove(fCells.begin(), fCells.end(), ACellViewInfo), fCells.end());
}

TkvCustomEditStyle* TkvCustomGridTableItem::CreateCellStyle() {
  TkvCustomEditProperties* properties = CurrentProperties();
  TkvContainerStyleClass styleClass = properties ? properties->GetStyleClass() : TkvEditStyle::StaticClass();
  TkvContainerStyle* created = styleClass->Create(nullptr, true, nullptr, cssNormal);
  auto* style = dynamic_cast<TkvCustomEditStyle*>(created);
  if (!style) {
    delete created;
    style = new TkvEditStyle(nullptr, true, nullptr, cssNormal);
  }
  if (TkvCustomGrid* grid = fGridView ? fGridView->Grid() : nullptr) style->LookAndFeel()->SetMaster(grid->LookAndFeel());
  return style;
}

TkvCustomEditStyle* TkvCustomGridTableItem::AcquireCellStyle() {
  if (!fCellStyle) fCellStyle.reset(CreateCellStyle());
  ++fCellStyleUseCount;
  return fCellStyle.get();
}

void TkvCustomGridTableItem::ReleaseCellStyle() {
  if (fCellStyleUseCount == 0) return;
  if (--fCellStyleUseCount == 0) fCellStyle.reset();
}

void TkvCustomGridTableItem::InitStyle(TkvCustomEditStyle* AStyle, const TkvViewParams& AParams, bool AFocused) {
  AStyle->SetColor(AParams.Color);
  if (AParams.Font) AStyle->SetFont(AParams.Font);
  AStyle->SetTextColor(AParams.TextColor);
  AStyle->SetButtonTransparency(ShowButtons(AFocused) ? TkvEditButtonTransparency::ebtNone
                                                      : TkvEditButtonTransparency::ebtHideInactive);
  AStyle->SetHotTrack(true);
}

void TkvCustomGridTableItem::EditViewDataGetDisplayText(TObject* Sender, String& AText) {
  auto* viewData = static_cast<TkvCustomEditViewData*>(Sender);
  if (auto* record = dynamic_cast<TkvCustomGridRecord*>(viewData->Data)) DoGetDisplayText(record, AText);
}

TkvCustomEditViewData* TkvCustomGridTableItem::CreateEditViewData(TkvCustomEditProperties* AProperties) {
  if (!AProperties) return nullptr;
  TkvCustomEditViewData* viewData = AProperties->CreateViewData(AcquireCellStyle(), true);
  viewData->OnGetDisplayText =
      TkvEditGetDisplayTextEvent(this, &TkvCustomGridTableItem::EditViewDataGetDisplayText);
  viewData->HostItem = this;
  return viewData;
}

void TkvCustomGridTableItem::FreeEditViewData(TkvCustomEditViewData*& AEditViewData) {
  if (!AEditViewData) return;
  delete AEditViewData;
  AEditViewData = nullptr;
  ReleaseCellStyle();
}

TkvCustomEditViewData* TkvCustomGridTableItem::GetEditViewData(TkvCustomEditProperties* AProperties,
                                                               bool& ACreated) {
  ACreated = HasOnGetProperties() || !fEditViewData;
  return ACreated ? CreateEditViewData(AProperties) : fEditViewData;
}

void TkvCustomGridTableItem::ReleaseEditViewData(TkvCustomEditViewData* AEditViewData, bool ACreated) {
  if (ACreated) FreeEditViewData(AEditViewData);
}

void TkvCustomGridTableItem::CreateSharedEditViewData() {
  if (!fEditViewData) fEditViewData = CreateEditViewData(CurrentProperties());
}

void TkvCustomGridTableItem::FreeSharedEditViewData() { FreeEditViewData(fEditViewData); }

int TkvCustomGridTableItem::CalculateDefaultCellHeight(TkvCanvas* ACanvas, TFont* AFont) {
  TkvCustomEditProperties* properties = CurrentProperties();
  if (!properties) return 0;
  TkvCustomEditStyle* style = AcquireCellStyle();
  TSize size(0, 0);
  try {
    style->SetFont(AFont);
    properties->MeasureEditSize(ACanvas, style, true, Variant(), TkvEditSizeRequest(), size);
  } catch (...) {
    ReleaseCellStyle();
    throw;
  }
  ReleaseCellStyle();
  return size.cy != 0 ? static_cast<int>(size.cy) + 2 : 0;
}

// Focus and editing -----------------------------------------------------------------

bool TkvCustomGridTableItem::IsFocused() const { return fGridView && fGridView->FocusedItem() == this; }

bool TkvCustomGridTableItem::IsIncSearching() const {
  TkvCustomDataController* controller = DataController();
  return controller && fIndex >= 0 && controller->Search()->IsSearching() &&
         controller->Search()->GetItemIndex() == fIndex;
}

void TkvCustomGridTableItem::SetEditing(bool AValue) {
  if (!fGridView) return;
  if (AValue)
    fGridView->SetEditingItem(this);
  else if (IsEditing())
    fGridView->SetEditingItem(nullptr);
}

void TkvCustomGridTableItem::SetFocused(bool AValue) {
  if (!fGridView) return;
  if (AValue) {
    if (CanFocus(nullptr)) fGridView->SetFocusedItem(this);
    return;
  }
  if (!IsFocused()) return;
  TkvCustomGridTableItem* next = fGridView->FindNextFocusableItem(fVisibleIndex + 1);
  fGridView->SetFocusedItem(next == this ? nullptr : next);
}

TkvCustomEditProperties* TkvCustomGridTableItem::GetPropertiesForRecordIndex(int ARecordIndex) {
  if (HasOnGetProperties())
    if (auto* viewData = dynamic_cast<TkvCustomGridTableViewData*>(ViewData()))
      if (TkvCustomGridRecord* record = viewData->FindRecordByRecordIndex(ARecordIndex))
        return GetPropertiesForRecord(record);
  return CurrentProperties();
}

TkvCustomEditProperties* TkvCustomGridTableItem::GetPropertiesForEdit() {
  TkvCustomGridTableController* controller = fGridView ? fGridView->TableController() : nullptr;
  TkvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  TkvCustomEditProperties* properties = GetPropertiesForRecord(record);
  DoGetPropertiesForEdit(record, properties);
  InitProperties(properties);
  return properties;
}

void TkvCustomGridTableItem::DoGetPropertiesForEdit(TkvCustomGridRecord* ARecord,
                                                    TkvCustomEditProperties*& AProperties) {
  if (fOnGetPropertiesForEdit) fOnGetPropertiesForEdit(this, ARecord, AProperties);
}

// The item's editor is active while the editor runs with the item's edit data.
TkvCustomEditProperties* TkvCustomGridTableItem::EditingProperties() {
  if (IsEditing() && fEditData)
    if (TkvCustomEdit* edit = fEditData->Edit(); edit && edit->ActiveEditData() == fEditData)
      return edit->ActiveProperties();
  return GetPropertiesForEdit();
}

TkvGridTableDataCellViewInfo* TkvCustomGridTableItem::GetFocusedCellViewInfo() {
  TkvCustomGridTableController* controller = fGridView ? fGridView->TableController() : nullptr;
  TkvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  TkvCustomGridRecordViewInfo* recordViewInfo = record ? record->ViewInfo() : nullptr;
  if (!recordViewInfo) return nullptr;
  for (TkvGridTableDataCellViewInfo* cell : fCells)
    if (cell->RecordViewInfo() == recordViewInfo) return cell;
  return nullptr;
}

bool TkvCustomGridTableItem::CanEdit() {
  TkvCustomGridTableController* controller = fGridView ? fGridView->TableController() : nullptr;
  TkvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  return record && CanFocus(record) && IsEditingAllowed() && GetFocusedCellViewInfo() &&
         DataController()->GetEditOperations().Contains(deoShowEditor);
}

bool TkvCustomGridTableItem::IsEditPartlyOutside() {
  if (!ClipEditBounds()) return false;
  TkvGridTableDataCellViewInfo* cell = GetFocusedCellViewInfo();
  TkvCustomGridViewInfo* viewInfo = fGridView ? fGridView->ViewInfo() : nullptr;
  if (!cell || !viewInfo) return false;
  TRect edit;
  cell->GetEditBounds(edit);
  TRect content;
  viewInfo->GetContentBounds(content);
  return edit.Left < content.Left || edit.Top < content.Top || edit.Right > content.Right ||
         edit.Bottom > content.Bottom;
}

namespace {
// Focus-dependent editors hand over their text, the others their value.
int EditValueSource(TkvCustomEditProperties* AProperties) {
  return AProperties && AProperties->IsEditFormatFocusDependent() ? 1 : 0;
}
}  // namespace

void TkvCustomGridTableItem::GetEditValue(Variant& AValue) {
  TkvCustomGridTableController* controller = fGridView ? fGridView->TableController() : nullptr;
  if (!controller || !controller->GetFocusedRecord() || fIndex < 0) {
    AValue = Variant::Null();
    return;
  }
  AValue = DataController()->GetEditValue(fIndex, EditValueSource(EditingProperties()));
}

void TkvCustomGridTableItem::SetEditValue(const Variant& AValue) {
  if (fIndex < 0 || !DataController()) return;
  DataController()->SetEditValue(fIndex, AValue, EditValueSource(EditingProperties()));
}

void TkvCustomGridTableItem::DoCustomDrawCell(TkvCanvas* ACanvas, TkvGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (fOnCustomDrawCell) fOnCustomDrawCell(fGridView, ACanvas, AViewInfo, ADone);
}

void TkvCustomGridTableItem::DoGetCellHint(TkvCustomGridRecord* ARecord, TkvGridTableDataCellViewInfo* ACellViewInfo,
                                           const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                                           TRect& AHintTextRect) {
  if (fOnGetCellHint) fOnGetCellHint(this, ARecord, ACellViewInfo, AMousePos, AHintText, AIsHintMultiLine, AHintTextRect);
}

// Abilities -------------------------------------------------------------------------

bool TkvCustomGridTableItem::CanAutoHeight() { return Supports(CurrentProperties(), esoAutoHeight); }

bool TkvCustomGridTableItem::CanFilter(bool AForPopup) {
  if (!Supports(CurrentProperties(), esoFiltering) || !fOptions->Filtering()) return false;
  return !AForPopup || (fGridView && fGridView->OptionsCustomize()->ItemFiltering() && fOptions->FilteringPopup());
}

bool TkvCustomGridTableItem::IsFilterPopupMultiSelect() {
  return fGridView && fGridView->Filtering()->ItemPopup()->MultiSelect() && fOptions->FilteringPopupMultiSelect();
}

bool TkvCustomGridTableItem::HasFilterMRUItems() {
  return fGridView && fGridView->Filtering()->ItemMRUItemsList() && fOptions->FilteringMRUItemsList() &&
         !IsFilterPopupMultiSelect();
}

bool TkvCustomGridTableItem::CanFocus(TkvCustomGridRecord* ARecord) {
  if (!fGridView || !IsVisible() || !fOptions->Focusing()) return false;
  return ARecord ? ARecord->CanFocusCells() : fGridView->OptionsSelection()->CellSelect();
}

bool TkvCustomGridTableItem::CanGroup() {
  return Supports(CurrentProperties(), esoSortingAndGrouping) && fGridView &&
         fGridView->OptionsCustomize()->ItemGrouping() && fOptions->Grouping();
}

bool TkvCustomGridTableItem::CanHide() {
  if (IsFirstVisible() && IsLastVisible()) return false;
  return CanMove();
}

bool TkvCustomGridTableItem::CanHorzSize() { return !HasFixedWidth(); }

bool TkvCustomGridTableItem::IsFilteringByDateOnly() {
  return fDataBinding && fDataBinding->GetValueTypeClass() == TkvDateTimeValueType::StaticClass() &&
         fGridView->DateTimeHandling()->IgnoreTimeForFiltering() && fOptions->IgnoreTimeForFiltering();
}

bool TkvCustomGridTableItem::CanIncSearch() {
  return Supports(CurrentProperties(), esoIncSearch) && fGridView && fGridView->OptionsBehavior()->IncSearch() &&
         fOptions->IncSearch();
}

bool TkvCustomGridTableItem::IsDataEditable() {
  const int index = ItemIndexInController();
  return index >= 0 && DataController()->CanEditItem(index);
}

bool TkvCustomGridTableItem::CanMove() {
  return InDesignMode() || (fGridView && fGridView->OptionsCustomize()->ItemMoving() && fOptions->Moving());
}

bool TkvCustomGridTableItem::CanSort() {
  return Supports(CurrentProperties(), esoSortingAndGrouping) && fGridView &&
         fGridView->OptionsCustomize()->ItemSorting() && fOptions->Sorting();
}

bool TkvCustomGridTableItem::IsEditingAllowed() {
  return fGridView && fGridView->OptionsData()->Editing() && fOptions->Editing();
}

TkvGridDateTimeFilters TkvCustomGridTableItem::GetDateTimeFilters() {
  return fGridView ? fGridView->DateTimeHandling()->Filters() : TkvGridDateTimeFilters();
}

bool TkvCustomGridTableItem::ShowButtons(bool AFocused) {
  switch (fOptions->ShowEditButtons()) {
    case isebAlways: return true;
    case isebNever: return false;
    case isebDefault: break;
  }
  if (!fGridView) return false;
  switch (fGridView->OptionsView()->ShowEditButtons()) {
    case gsebAlways: return true;
    case gsebForFocusedRecord: return AFocused;
    case gsebNever: return false;
  }
  return false;
}

bool TkvCustomGridTableItem::UsesDateTimeFilters(bool ARelative) {
  if (!fDataBinding || fDataBinding->GetValueTypeClass() != TkvDateTimeValueType::StaticClass()) return false;
  const TkvGridDateTimeFilters filters = GetDateTimeFilters();
  if (ARelative)
    return filters.Contains(dtfRelativeDays) || filters.Contains(dtfRelativeDayPeriods) ||
           filters.Contains(dtfRelativeWeeks) || filters.Contains(dtfRelativeMonths) ||
           filters.Contains(dtfRelativeYears) || filters.Contains(dtfPastFuture);
  return filters.Contains(dtfMonths) || filters.Contains(dtfYears) || fOnInitFilteringDateRanges ||
         (fGridView && fGridView->HasInitFilteringDateRanges());
}

bool TkvCustomGridTableItem::UsesFilteredItemsList() {
  return fGridView && fGridView->Filtering()->ItemFilteredItemsList() && fOptions->FilteringFilteredItemsList();
}

bool TkvCustomGridTableItem::IsSortByDisplayText(bool ADefault) {
  switch (fOptions->SortByDisplayText()) {
    case isbtOn: return true;
    case isbtOff: return false;
    case isbtDefault: break;
  }
  if (fOnGetDataText) return true;
  return ADefault && Supports(CurrentProperties(), esoSortingByDisplayText);
}

bool TkvCustomGridTableItem::CanModify() {
  TkvCustomEditProperties* properties = CurrentProperties();
  return !properties || properties->IsEditFormatFocusDependent();
}

void TkvCustomGridTableItem::DataChanged() {
  if (fDataBinding) fDataBinding->DataChanged();
}

void TkvCustomGridTableItem::MakeFocused() { SetFocused(true); }

// Events ----------------------------------------------------------------------------

void TkvCustomGridTableItem::DoGetDataText(int ARecordIndex, String& AText) {
  if (fOnGetDataText) fOnGetDataText(this, ARecordIndex, AText);
}

void TkvCustomGridTableItem::DoGetDisplayText(TkvCustomGridRecord* ARecord, String& AText) {
  if (fOnGetDisplayText) fOnGetDisplayText(this, ARecord, AText);
}

void TkvCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText) {
  if (fOnGetFilterDisplayText) fOnGetFilterDisplayText(this, AValue, ADisplayText);
}

void TkvCustomGridTableItem::DoUserFiltering(const Variant& AValue, const String& ADisplayText) {
  if (fOnUserFiltering) fOnUserFiltering(this, AValue, ADisplayText);
}

void TkvCustomGridTableItem::DoGetFilterValues(TkvFilterValueList* AValueList) {
  if (fOnGetFilterValues) fOnGetFilterValues(this, AValueList);
}

void TkvCustomGridTableItem::SetOnCustomDrawCell(TkvGridTableDataCellCustomDrawEvent Value) {
  Store(this, fOnCustomDrawCell, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetCellHint(TkvGridGetCellHintEvent Value) {
  Store(this, fOnGetCellHint, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetDataText(TkvGridGetDataTextEvent Value) {
  Store(this, fOnGetDataText, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetDisplayText(TkvGridGetDisplayTextEvent Value) {
  Store(this, fOnGetDisplayText, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetFilterDisplayText(TkvGridGetFilterDisplayTextEvent Value) {
  Store(this, fOnGetFilterDisplayText, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetFilterValues(TkvGridGetFilterValuesEvent Value) {
  Store(this, fOnGetFilterValues, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetProperties(TkvGridGetPropertiesEvent Value) {
  Store(this, fOnGetProperties, std::move(Value), 1);
}
void TkvCustomGridTableItem::SetOnGetPropertiesForEdit(TkvGridGetPropertiesEvent Value) {
  Store(this, fOnGetPropertiesForEdit, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetStoredProperties(TkvGridTableItemGetStoredPropertiesEvent Value) {
  Store(this, fOnGetStoredProperties, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnGetStoredPropertyValue(TkvGridTableItemGetStoredPropertyValueEvent Value) {
  Store(this, fOnGetStoredPropertyValue, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnInitFilteringDateRanges(TkvGridInitDateRangesEvent Value) {
  Store(this, fOnInitFilteringDateRanges, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnInitGroupingDateRanges(TkvGridInitDateRangesEvent Value) {
  Store(this, fOnInitGroupingDateRanges, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnSetStoredPropertyValue(TkvGridTableItemSetStoredPropertyValueEvent Value) {
  Store(this, fOnSetStoredPropertyValue, std::move(Value), 0);
}
void TkvCustomGridTableItem::SetOnUserFiltering(TkvGridUserFilteringEvent Value) {
  Store(this, fOnUserFiltering, std::move(Value), 0);
}

// Stored layout values --------------------------------------------------------------

void TkvCustomGridTableItem::GetStoredObjectName(String& AName) {
  AName = fGridView && fGridView->HasStoringName() ? IntToStr(fID) : Name();
}

bool TkvCustomGridTableItem::GetStoredProperties(TStrings* AProperties) {
  for (const char* name : {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "WasVisibleBeforeGrouping"})
    AProperties->Add(name);
  if (fOnGetStoredProperties) fOnGetStoredProperties(this, AProperties);
  return true;
}

void TkvCustomGridTableItem::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "AlignmentHorz") {
    TkvCustomEditProperties* properties = CurrentProperties();
    AValue = Variant(static_cast<int>(properties ? properties->Alignment()->Horz() : taLeftJustify));
  } else if (AName == "Index") {
    AValue = Variant(fIndex);
  } else if (AName == "Visible") {
    AValue = Variant(GetVisible());
  } else if (AName == "SortOrder") {
    AValue = Variant(static_cast<int>(SortOrder()));
  } else if (AName == "SortIndex") {
    AValue = Variant(SortIndex());
  } else if (AName == "WasVisibleBeforeGrouping") {
    AValue = Variant(fWasVisibleBeforeGrouping);
  } else if (fOnGetStoredPropertyValue) {
    fOnGetStoredPropertyValue(this, AName, AValue);
  }
}

void TkvCustomGridTableItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "AlignmentHorz") {
    const int value = AValue.AsInteger();
    if (value < taLeftJustify || value > taCenter) return;
    const auto alignment = static_cast<TAlignment>(value);
    TkvCustomEditProperties* current = CurrentProperties();
    if (current && current->Alignment()->Horz() == alignment) return;
    // The change must not touch a default item that other items share.
    if (!fRepositoryItem && !fProperties && current) SetPropertiesClass(current->ClassType());
    if (TkvCustomEditProperties* own = fRepositoryItem ? fRepositoryItem->Properties() : fProperties.get())
      own->Alignment()->SetHorz(alignment);
  } else if (AName == "Index") {
    SetIndex(AValue.AsInteger());
  } else if (AName == "Visible") {
    SetVisible(AValue.AsBoolean());
  } else if (AName == "SortOrder") {
    const int value = AValue.AsInteger();
    if (value >= soNone && value <= soDescending) SetSortOrder(static_cast<TkvDataSortOrder>(value));
  } else if (AName == "SortIndex") {
    SetSortIndex(AValue.AsInteger());
  } else if (AName == "WasVisibleBeforeGrouping") {
    fWasVisibleBeforeGrouping = AValue.AsBoolean();
  } else if (fOnSetStoredPropertyValue) {
    fOnSetStoredPropertyValue(this, AName, AValue);
  }
}

// Best fit --------------------------------------------------------------------------

namespace {

// An edit view data of the item's, freed through the item whatever happens.
struct TEditViewDataHolder {
  TkvCustomGridTableItem* Item;
  TkvCustomEditViewData* ViewData;
  ~TEditViewDataHolder() { Item->FreeEditViewData(ViewData); }
};

}  // namespace

// The records measured are those from the top record on when the count is
// limited: what the user sees decides the width.
int TkvCustomGridTableItem::CalculateBestFitWidth() {
  TkvCustomEditProperties* properties = CurrentProperties();
  if (!properties || !fGridView || fIndex < 0) return 0;
  auto* viewData = dynamic_cast<TkvCustomGridTableViewData*>(ViewData());
  int first = 0;
  int last = viewData ? viewData->RecordCount() - 1 : -1;
  if (const int maxCount = fGridView->OptionsBehavior()->BestFitMaxRecordCount(); maxCount > 0) {
    TkvCustomGridTableController* controller = fGridView->TableController();
    first = std::max(controller ? controller->TopRecordIndex() : 0, 0);
    last = std::min(last, first + maxCount - 1);
  }
  TEditViewDataHolder holder{this, CreateEditViewData(properties)};
  TkvCustomEditViewData* editViewData = holder.ViewData;
  TkvCustomEditStyle* style = CellStyle();
  TkvCanvas* canvas = fGridView->ViewInfo() ? fGridView->ViewInfo()->GetCanvas() : nullptr;
  const bool byText = properties->IsEditFormatFocusDependent();
  int widest = 0;
  TkvViewParams params;
  for (int i = first; i <= last; ++i) {
    TkvCustomGridRecord* record = viewData->GetRecord(i);
    if (!record->HasCells()) continue;
    fStyles->GetContentParams(record, params);
    InitStyle(style, params, false);
    Variant value;
    if (byText) {
      String text;
      record->GetDisplayText(fIndex, text);
      value = Variant(text);
    } else {
      record->GetValue(fIndex, value);
    }
    editViewData->Data = record;
    editViewData->HostRecordIndex = record->RecordIndex();
    const TSize size = editViewData->GetEditContentSizeCorrection(canvas, value, TkvEditSizeRequest());
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  fStyles->GetContentParams(nullptr, params);
  InitStyle(style, params, false);
  editViewData->Data = nullptr;
  editViewData->HostRecordIndex = -1;
  TSize constant(0, 0);
  TSize minContent(0, 0);
  editViewData->CalculateEditConstantPartSize(canvas, nullptr, constant, minContent, TkvEditSizeRequest());
  const int result = std::max(widest, static_cast<int>(minContent.cx)) + static_cast<int>(constant.cx);
  return result != 0 ? result + 2 : 0;
}

int TkvCustomGridTableItem::GetBestFitWidth() {
  const int width = CalculateBestFitWidth();
  return fBestFitMaxWidth != 0 ? std::min(width, fBestFitMaxWidth) : width;
}

void TkvCustomGridTableItem::ForceWidth(int AValue) {
  TkvCustomGridTableController* controller = fGridView ? fGridView->TableController() : nullptr;
  if (!controller) {
    SetWidth(AValue);
    return;
  }
  controller->SetForcingWidthItem(this);
  try {
    SetWidth(AValue);
  } catch (...) {
    controller->SetForcingWidthItem(nullptr);
    throw;
  }
  controller->SetForcingWidthItem(nullptr);
}

bool TkvCustomGridTableItem::IsWidthForced() {
  TkvCustomGridTableController* controller = fGridView ? fGridView->TableController() : nullptr;
  return (controller && controller->ForcingWidthItem() == this) || HasFixedWidth();
}

void TkvCustomGridTableItem::BestFitApplied(bool) {
  if (InDesignMode() && fGridView && fGridView->Grid()) fGridView->Grid()->DesignerModified();
}

void TkvCustomGridTableItem::ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents) {
  if (!fGridView || fGridView->IsPattern() || (ACheckSizingAbility && !CanHorzSize())) return;
  try {
    WithHourglass([&] {
      ForceWidth(GetBestFitWidth());
      Changed(2);
    });
  } catch (...) {
    BestFitApplied(AFireEvents);
    throw;
  }
  BestFitApplied(AFireEvents);
}

// Assigning and streaming -----------------------------------------------------------

void TkvCustomGridTableItem::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TkvCustomGridTableItem*>(Source);
  if (!source) {
    TkvComponent::Assign(Source);
    return;
  }
  SetAlternateCaption(source->AlternateCaption());
  SetBestFitMaxWidth(source->BestFitMaxWidth());
  if (fDataBinding && source->fDataBinding) fDataBinding->Assign(source->fDataBinding.get());
  fCaptionAssigned = source->fCaptionAssigned;
  if (fCaptionAssigned) {
    fCaption = source->GetCaption();
    CaptionChanged();
  }
  SetDateTimeGrouping(source->DateTimeGrouping());
  SetGroupIndex(source->GroupIndex());
  fHeaderAlignmentHorzAssigned = source->fHeaderAlignmentHorzAssigned;
  fHeaderAlignmentHorz = source->fHeaderAlignmentHorz;
  fHeaderAlignmentVertAssigned = source->fHeaderAlignmentVertAssigned;
  fHeaderAlignmentVert = source->fHeaderAlignmentVert;
  SetMinWidth(source->fMinWidth);
  fOptions->Assign(source->Options());
  SetPropertiesClass(source->PropertiesClass());
  if (fProperties && source->Properties()) fProperties->Assign(source->Properties());
  SetRepositoryItem(source->RepositoryItem());
  SetSortOrder(source->SortOrder());
  SetSortIndex(source->SortIndex());
  fStyles->Assign(source->Styles());
  SetTag(source->Tag());
  SetVisible(source->GetVisible());
  SetVisibleForCustomization(source->VisibleForCustomizationFlag());
  fWidthAssigned = source->fWidthAssigned;
  if (fWidthAssigned) SetWidth(source->fWidth);
  SetOnCustomDrawCell(source->OnCustomDrawCell());
  SetOnGetCellHint(source->OnGetCellHint());
  SetOnGetDataText(source->OnGetDataText());
  SetOnGetDisplayText(source->OnGetDisplayText());
  SetOnGetFilterDisplayText(source->OnGetFilterDisplayText());
  SetOnGetFilterValues(source->OnGetFilterValues());
  SetOnGetProperties(source->OnGetProperties());
  SetOnGetPropertiesForEdit(source->OnGetPropertiesForEdit());
  SetOnGetStoredProperties(source->OnGetStoredProperties());
  SetOnGetStoredPropertyValue(source->OnGetStoredPropertyValue());
  SetOnInitFilteringDateRanges(source->OnInitFilteringDateRanges());
  SetOnInitGroupingDateRanges(source->OnInitGroupingDateRanges());
  SetOnSetStoredPropertyValue(source->OnSetStoredPropertyValue());
  SetOnUserFiltering(source->OnUserFiltering());
}

void TkvCustomGridTableItem::DefineProperties(TFiler* Filer) {
  TkvComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Hidden", [this](TReader* r) { SetVisibleForCustomization(!r->ReadBoolean()); }, TWriterProc(), false);
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* r) { fCaptionAssigned = r->ReadBoolean(); },
      [](TWriter* w) { w->WriteBoolean(true); }, fCaptionAssigned && fCaption.empty());
  Filer->DefineProperty(
      "AlternateCaption", [this](TReader* r) { SetAlternateCaption(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fAlternateCaption); }, !fAlternateCaption.empty());
  String defaultCaption;
  GetDefaultCaption(defaultCaption);
  Filer->DefineProperty(
      "Caption", [this](TReader* r) { SetCaption(r->ReadString()); }, [this](TWriter* w) { w->WriteString(fCaption); },
      fCaptionAssigned && fCaption != defaultCaption);
  Filer->DefineProperty(
      "PropertiesClassName", [this](TReader* r) { SetPropertiesClassName(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(PropertiesClassName()); }, fPropertiesClass != nullptr);
  // The class first: reading it makes the object the values are read into.
  DefineNestedProperty(Filer, "Properties", fProperties.get(), true);
  Filer->DefineProperty(
      "Visible", [this](TReader* r) { SetVisible(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(GetVisible()); }, IsVisibleStored());
  Filer->DefineProperty(
      "Tag", [this](TReader* r) { SetTag(r->ReadInteger()); }, [this](TWriter* w) { w->WriteInteger(Tag()); },
      Tag() != 0);
  DefineNestedProperty(Filer, "DataBinding", fDataBinding.get(), true);
  DefineNestedProperty(Filer, "Options", fOptions.get(), true);
}
