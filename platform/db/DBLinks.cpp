// TDataSource, TDataLink and TFieldDataLink: how a dataset's events reach the controls, and
// how a control's window of records maps onto the dataset's buffers.
#include "platform/db/DB.h"

#include <algorithm>

IMPLEMENT_CLASS(TDataSource)
IMPLEMENT_CLASS(TDataLink)
IMPLEMENT_CLASS(TFieldDataLink)

// ---------------------------------------------------------------------------
// TDataSource
// ---------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  fOnStateChange = nullptr;
  fOnDataChange = nullptr;
  SetDataSet(nullptr);
  while (!fDataLinks.empty()) RemoveDataLink(fDataLinks.back());
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fDataSet) SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == fDataSet) return;
  if (fDataSet) {
    fDataSet->RemoveFreeNotification(this);
    fDataSet->RemoveDataSource(this);
  }
  if (Value) {
    Value->AddDataSource(this);
    Value->FreeNotification(this);
  }
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == fEnabled) return;
  fEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  if (fAutoEdit && fState == dsBrowse && fDataSet) fDataSet->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* DataSet) const { return DataSet && fDataSet == DataSet; }

void TDataSource::UpdateState() { SetState(fEnabled && fDataSet ? fDataSet->State() : dsInactive); }

void TDataSource::SetState(TDataSetState Value) {
  if (Value == fState) return;
  TDataSetState prior = fState;
  fState = Value;
  NotifyDataLinks(deUpdateState, {});
  if (ComponentState().Contains(csDestroying)) return;
  if (fOnStateChange) fOnStateChange(this);
  if (prior == dsInactive && fOnDataChange) fOnDataChange(this, nullptr);
}

void TDataSource::NotifyDataLinks(TDataEvent Event, TDataEventInfo Info) {
  // Links showing one record first, so that a grid sees their edits already written.
  std::vector<TDataLink*> links = fDataLinks;
  for (auto it = links.rbegin(); it != links.rend(); ++it)
    if ((*it)->fBufferCount == 1 && std::find(fDataLinks.begin(), fDataLinks.end(), *it) != fDataLinks.end())
      (*it)->DataEvent(Event, Info);
  for (auto it = links.rbegin(); it != links.rend(); ++it)
    if ((*it)->fBufferCount > 1 && std::find(fDataLinks.begin(), fDataLinks.end(), *it) != fDataLinks.end())
      (*it)->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, TDataEventInfo Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (fState == dsInactive) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      if (fOnDataChange) fOnDataChange(this, Info.Field);
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (fOnDataChange) fOnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (fOnUpdateData) fOnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::AddDataLink(TDataLink* DataLink) {
  fDataLinks.push_back(DataLink);
  DataLink->fDataSource = this;
  if (fDataSet) fDataSet->UpdateBufferCount();
  DataLink->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* DataLink) {
  DataLink->fDataSource = nullptr;
  fDataLinks.erase(std::remove(fDataLinks.begin(), fDataLinks.end(), DataLink), fDataLinks.end());
  DataLink->UpdateState();
  if (fDataSet) fDataSet->UpdateBufferCount();
}

// ---------------------------------------------------------------------------
// TDataLink
// ---------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  // The derived part is gone: leave without calling the change handlers.
  fActive = false;
  fEditing = false;
  if (fDataSource) {
    TDataSource* source = fDataSource;
    fDataSource = nullptr;
    source->fDataLinks.erase(std::remove(source->fDataLinks.begin(), source->fDataLinks.end(), this),
                             source->fDataLinks.end());
    if (source->DataSet()) source->DataSet()->UpdateBufferCount();
  }
}

TDataSet* TDataLink::DataSet() const { return fDataSource ? fDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == fDataSource) return;
  if (fDataSource) fDataSource->RemoveDataLink(this);
  if (Value) Value->AddDataLink(this);
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == fReadOnly) return;
  fReadOnly = Value;
  UpdateState();
}

bool TDataLink::Edit() {
  if (!fReadOnly && fDataSource) fDataSource->Edit();
  return fEditing;
}

void TDataLink::UpdateRecord() {
  fUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    fUpdating = false;
    throw;
  }
  fUpdating = false;
}

int TDataLink::ActiveRecord() const {
  TDataSet* dataSet = DataSet();
  if (!dataSet || fDataSource->State() == dsSetKey) return 0;
  return dataSet->fActiveRecord - fFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
  TDataSet* dataSet = DataSet();
  if (!dataSet || fDataSource->State() == dsSetKey) return;
  // Only buffers that hold records may become active.
  int index = std::clamp(Value + fFirstRecord, 0, std::max(0, dataSet->fRecordCount - 1));
  dataSet->fActiveRecord = index;
}

void TDataLink::SetBufferCount(int Value) {
  Value = std::max(1, Value);
  if (Value == fBufferCount) return;
  fBufferCount = Value;
  if (fActive) {
    UpdateRange();
    DataSet()->UpdateBufferCount();
    UpdateRange();
  }
}

int TDataLink::RecordCount() const {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return 0;
  if (fDataSource->State() == dsSetKey) return 1;
  return std::clamp(dataSet->fRecordCount - fFirstRecord, 0, fBufferCount);
}

void TDataLink::UpdateRange() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  int low = std::max(0, dataSet->fActiveRecord - fBufferCount + 1);
  int high = std::min(std::max(0, dataSet->fBufferCount - fBufferCount), dataSet->fActiveRecord);
  if (fFirstRecord < low) fFirstRecord = low;
  if (fFirstRecord > high) fFirstRecord = high;
  if (fFirstRecord < 0) fFirstRecord = 0;
}

void TDataLink::UpdateState() {
  SetActive(fDataSource && fDataSource->State() != dsInactive);
  SetEditing(fDataSource && IsEditMode(fDataSource->State()) && !fReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (Value == fActive) return;
  fActive = Value;
  if (Value)
    UpdateRange();
  else
    fFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (Value == fEditing) return;
  fEditing = Value;
  EditingChanged();
}

void TDataLink::DataEvent(TDataEvent Event, TDataEventInfo Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!fActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!fUpdating) RecordChanged(Info.Field);
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      // The dataset's buffers moved by Info.Value; the window follows them, then is pulled
      // back around the active record. What is left over is how far the view scrolled.
      int shifted = fFirstRecord + (Event == deDataSetScroll ? Info.Value : 0);
      fFirstRecord = shifted;
      UpdateRange();
      if (Event == deDataSetScroll)
        DataSetScrolled(fFirstRecord - shifted);
      else if (Event == deLayoutChange)
        LayoutChanged();
      else
        DataSetChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      if (Info.FieldRef) FocusControl(*Info.FieldRef);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// TFieldDataLink
// ---------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& Value) {
  if (Value == fFieldName) return;
  fFieldName = Value;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  TField* field = nullptr;
  if (Active() && !fFieldName.empty()) field = DataSet()->FieldByName(fFieldName);
  SetField(field);
}

void TFieldDataLink::SetField(TField* Value) {
  if (Value == fField) return;
  fField = Value;
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && fField && fField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return fEditing;
}

void TFieldDataLink::SetEditingState(bool Value) {
  if (Value == fEditing) return;
  fEditing = Value;
  fModified = false;
  if (fOnEditingChange) fOnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (fOnActiveChange) fOnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { SetEditingState(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField*& Field) {
  if (Field && Field == fField && fOnFocusControl) {
    Field = nullptr;
    fOnFocusControl(this);
  }
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  if (Field && Field != fField) return;
  if (fOnDataChange) fOnDataChange(this);
  fModified = false;
}

void TFieldDataLink::UpdateData() {
  if (!fModified) return;
  if (fField && fOnUpdateData) fOnUpdateData(this);
  fModified = false;
}
