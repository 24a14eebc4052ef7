// TDataSet: opening and closing, the ring of record buffers around the current record,
// navigation, editing with its events, bookmarks, data events, calculated fields and the
// generic Locate/Lookup.
#include "platform/db/DB.h"

#include "platform/db/DBConsts.h"
#include "platform/db/DBFilter.h"
#include "platform/gui/Forms.h"

#include <algorithm>
#include <cstring>

using namespace DBConsts;

IMPLEMENT_CLASS(TDataSet)

// ---------------------------------------------------------------------------
// Errors and enumerations
// ---------------------------------------------------------------------------

void DatabaseError(const String& Message, const TComponent* Component) {
  if (Component && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const String& Message, std::initializer_list<TVarRec> Args, const TComponent* Component) {
  DatabaseError(Format(Message, Args), Component);
}

String FieldTypeName(TFieldType DataType) {
  static const char* const names[FieldTypeCount] = {
      "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
      "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo",
      "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString", "LargeInt", "ADT",
      "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid",
      "TimeStamp", "FMTBcd"};
  if (DataType < 0 || DataType >= FieldTypeCount) return "Unknown";
  return names[DataType];
}

namespace {

bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// The field kinds whose native value is an object: in the calculated area their slot holds a
// pointer to the buffer's own copy (slots are packed, so the pointer is read and written
// bytewise).
bool HoldsObject(TFieldType t) { return t == ftWideString || t == ftVariant; }

void* SlotObject(const Byte* slot) {
  void* object;
  std::memcpy(&object, slot + 1, sizeof object);
  return object;
}

void FreeSlotObject(Byte* slot, TFieldType type) noexcept {
  void* object = SlotObject(slot);
  if (type == ftWideString)
    delete static_cast<WideString*>(object);
  else
    delete static_cast<Variant*>(object);
  object = nullptr;
  std::memcpy(slot + 1, &object, sizeof object);
  slot[0] = 0;
}

// Events that change what a control shows; EnableControls makes up for those held back.
bool IsChangeEvent(TDataEvent e) {
  return e != deUpdateRecord && e != deCheckBrowseMode && e != deFocusControl;
}

std::vector<String> SplitNames(const String& Names) {
  std::vector<String> out;
  size_t start = 0;
  while (start <= Names.size()) {
    size_t end = Names.find(';', start);
    if (end == String::npos) end = Names.size();
    String name = Trim(std::string_view(Names).substr(start, end - start));
    if (!name.empty()) out.push_back(name);
    start = end + 1;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), fFields(std::make_unique<TFields>(this)), fFieldDefs(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() {
  Destroying();
  try {
    SetActive(false);
  } catch (...) {
  }
  while (!fDataSources.empty()) fDataSources.back()->SetDataSet(nullptr);
  // Fields owned elsewhere outlive the dataset; they must not reach back into it.
  for (int i = fFields->Count() - 1; i >= 0; --i) fFields->Fields(i)->fDataSet = nullptr;
  fFields->Clear();
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

void TDataSet::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    fStreamedActive = Value;
    return;
  }
  if (Active() == Value) return;
  if (Value) {
    DoBeforeOpen();
    try {
      OpenCursor(false);
    } catch (...) {
      AbandonOpen();
      throw;
    }
    if (fState != dsOpening) OpenCursorComplete();
  } else {
    const bool destroying = ComponentState().Contains(csDestroying);
    if (!destroying) DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    if (!destroying) DoAfterClose();
  }
}

void TDataSet::OpenCursor(bool InfoQuery) {
  if (InfoQuery)
    InternalInitFieldDefs();
  else if (fState != dsOpening)
    DoInternalOpen();
}

void TDataSet::DoInternalOpen() {
  fDefaultFields = FieldCount() == 0;
  InternalOpen();
  fInternalOpenComplete = true;
  if (!fFieldsBound) BindFields(true);
  UpdateBufferCount();
  fBOF = true;
}

void TDataSet::OpenCursorComplete() {
  try {
    if (fState == dsOpening) DoInternalOpen();
  } catch (...) {
    AbandonOpen();
    throw;
  }
  if (!fInternalOpenComplete) {
    AbandonOpen();
    return;
  }
  SetState(dsBrowse);
  DoAfterOpen();
  if (!IsEmpty()) DoAfterScroll();
}

void TDataSet::AbandonOpen() noexcept {
  try {
    SetState(dsInactive);
    CloseCursor();
  } catch (...) {
  }
}

void TDataSet::CloseCursor() {
  fBlockReadSize = 0;
  fInternalOpenComplete = false;
  FreeFieldBuffers();
  ClearBuffers();
  SetBufListSize(0);
  InternalClose();
  fBufferCount = 0;
  if (fFieldsBound) BindFields(false);
  if (fDefaultFields) DestroyFields();
  fDefaultFields = false;
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
  } else {
    try {
      OpenCursor(true);
    } catch (...) {
      CloseCursor();
      throw;
    }
    CloseCursor();
  }
  fFieldDefs->SetUpdated(true);
}

void TDataSet::RaiseClosed() const { DatabaseError(SDataSetClosed, this); }

void TDataSet::RaiseNotEditing() const { DatabaseError(SNotEditing, this); }

void TDataSet::CheckInactive() {
  if (!Active()) return;
  if (ComponentState().Contains(csUpdating))
    Close();
  else
    DatabaseError(SDataSetOpen, this);
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (fStreamedActive) {
    fStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::SetState(TDataSetState Value) {
  if (fState == Value) return;
  fState = Value;
  fModified = false;
  DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  TDataSetState old = fState;
  fState = Value;
  ++fDisableCount;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) {
  fState = Value;
  --fDisableCount;
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

void TDataSet::BindFields(bool Binding) {
  fCalcFieldsSize = 0;
  fCalcObjectSlots.clear();
  fBlobFieldCount = 0;
  fFieldBuffers = false;
  CountRequiredFields();
  for (int i = 0; i < fFields->Count(); ++i) {
    TField* field = fFields->Fields(i);
    if (field->IsBlob()) fFieldBuffers = true;
    if (Binding) {
      if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
        field->fFieldNo = -1;
        field->fOffset = fCalcFieldsSize;
        if (HoldsObject(field->DataType())) {
          fCalcObjectSlots.emplace_back(fCalcFieldsSize, field->DataType());
          fCalcFieldsSize += static_cast<int>(sizeof(void*)) + 1;
        } else {
          fCalcFieldsSize += field->DataSize() + 1;
        }
      } else {
        int def = fFieldDefs->IndexOf(field->FieldName());
        if (def < 0) DatabaseErrorFmt(SFieldNotFound, {field->DisplayName()}, this);
        field->fFieldNo = fFieldDefs->Items(def)->FieldNo();
        if (field->IsBlob()) field->fOffset = fBlobFieldCount++;
      }
    }
    field->Bind(Binding);
  }
  fFieldsBound = Binding;
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fFieldDefs->Count(); ++i) {
    TFieldDef* def = fFieldDefs->Items(i);
    if (def->DataType() != ftUnknown) def->CreateField(this);
  }
}

void TDataSet::DestroyFields() {
  for (int i = fFields->Count() - 1; i >= 0; --i) {
    TField* field = fFields->Fields(i);
    fFields->Remove(field);
    field->fDataSet = nullptr;
    if (field->Owner() == this) delete field;
  }
}

std::vector<TField*> TDataSet::GetFieldList(const String& FieldNames) const {
  std::vector<TField*> out;
  for (const String& name : SplitNames(FieldNames)) out.push_back(FieldByName(name));
  return out;
}

Variant TDataSet::FieldValues(const String& FieldName) const {
  if (FieldName.find(';') == String::npos) return FieldByName(FieldName)->Value();
  std::vector<TField*> fields = GetFieldList(FieldName);
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->Value());
  return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const String& FieldName, const Variant& Value) {
  if (FieldName.find(';') == String::npos) {
    FieldByName(FieldName)->SetValue(Value);
    return;
  }
  std::vector<TField*> fields = GetFieldList(FieldName);
  int low = VarArrayLowBound(Value, 1);
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(Value.GetElement(low + static_cast<int>(i)));
}

void TDataSet::SetFields(const std::vector<Variant>& Values) {
  int n = std::min(static_cast<int>(Values.size()), FieldCount());
  for (int i = 0; i < n; ++i) fFields->Fields(i)->SetAsVariant(Values[static_cast<size_t>(i)]);
}

void TDataSet::ClearFields() {
  if (!IsEditMode(fState)) DatabaseError(SNotEditing, this);
  DataEvent(deCheckBrowseMode);
  FreeFieldBuffers();
  InternalInitRecord(ActiveBuffer());
  if (fState != dsSetKey) GetCalcFields(ActiveBuffer());
  DataEvent(deRecordChange);
}

void TDataSet::FreeBlobFieldBuffers() {
  for (int i = 0; i < fFields->Count(); ++i) fFields->Fields(i)->FreeBuffers();
}

// ---------------------------------------------------------------------------
// Field data
// ---------------------------------------------------------------------------

bool TDataSet::GetFieldData(TField*, void*) { return false; }

bool TDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  if (NativeFormat || !IsDateType(Field->DataType())) return GetFieldData(Field, Buffer);
  Byte native[8] = {};
  bool hasValue = GetFieldData(Field, Buffer ? native : nullptr);
  if (hasValue && Buffer) DataConvert(Field, native, Buffer, false);
  return hasValue;
}

void TDataSet::SetFieldData(TField*, const void*) {}

void TDataSet::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  if (NativeFormat || !IsDateType(Field->DataType()) || !Buffer) {
    SetFieldData(Field, Buffer);
    return;
  }
  Byte native[8] = {};
  DataConvert(Field, Buffer, native, true);
  SetFieldData(Field, native);
}

bool TDataSet::GetCurrentRecord(TRecordBuffer) { return false; }

void TDataSet::DataConvert(TField* Field, const void* Source, void* Dest, bool ToNative) {
  if (!IsDateType(Field->DataType())) return;
  if (ToNative) {
    double value;
    std::memcpy(&value, Source, sizeof value);
    DateTimeToNative(Field->DataType(), value, Dest);
  } else {
    double value = NativeToDateTime(Field->DataType(), Source);
    std::memcpy(Dest, &value, sizeof value);
  }
}

TDateTime TDataSet::NativeToDateTime(TFieldType DataType, const void* Source) {
  TTimeStamp ts;
  switch (DataType) {
    case ftDate: {
      Integer date;
      std::memcpy(&date, Source, sizeof date);
      if (date == 0) return 0;
      ts.Date = date;
      ts.Time = 0;
      return TimeStampToDateTime(ts);
    }
    case ftTime: {
      Integer time;
      std::memcpy(&time, Source, sizeof time);
      ts.Date = DateDelta;
      ts.Time = time;
      return TimeStampToDateTime(ts);
    }
    case ftDateTime: {
      double msecs;
      std::memcpy(&msecs, Source, sizeof msecs);
      if (msecs == 0) return 0;
      return TimeStampToDateTime(MSecsToTimeStamp(msecs));
    }
    default:
      return 0;
  }
}

void TDataSet::DateTimeToNative(TFieldType DataType, TDateTime Value, void* Dest) {
  TTimeStamp ts = DateTimeToTimeStamp(Value);
  switch (DataType) {
    case ftDate:
      std::memcpy(Dest, &ts.Date, sizeof ts.Date);
      break;
    case ftTime:
      std::memcpy(Dest, &ts.Time, sizeof ts.Time);
      break;
    case ftDateTime: {
      double msecs = TimeStampToMSecs(ts);
      std::memcpy(Dest, &msecs, sizeof msecs);
      break;
    }
    default:
      break;
  }
}

Variant TDataSet::GetStateFieldValue(TDataSetState State, TField* Field) {
  // Outside an edit the old and the current value are what the record shows.
  if ((State == dsOldValue || State == dsCurValue) && !IsEditMode(fState)) return Field->AsVariant();
  TDataSetState saved = SetTempState(State);
  Variant value;
  try {
    value = Field->AsVariant();
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return value;
}

void TDataSet::SetStateFieldValue(TDataSetState State, TField* Field, const Variant& Value) {
  TDataSetState saved = SetTempState(State);
  try {
    Field->SetAsVariant(Value);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField*, TBlobStreamMode) { return nullptr; }

bool TDataSet::GetCalcFieldValue(const Byte* Area, TField* Field, void* Buffer) {
  const Byte* slot = Area + Field->Offset();
  if (!slot[0]) return false;
  if (!Buffer) return true;
  switch (Field->DataType()) {
    case ftWideString:
      *static_cast<WideString*>(Buffer) = *static_cast<const WideString*>(SlotObject(slot));
      break;
    case ftVariant:
      *static_cast<Variant*>(Buffer) = *static_cast<const Variant*>(SlotObject(slot));
      break;
    default:
      std::memcpy(Buffer, slot + 1, static_cast<size_t>(Field->DataSize()));
      break;
  }
  return true;
}

void TDataSet::SetCalcFieldValue(Byte* Area, TField* Field, const void* Buffer) {
  Byte* slot = Area + Field->Offset();
  const TFieldType type = Field->DataType();
  if (!HoldsObject(type)) {
    slot[0] = Buffer ? 1 : 0;
    if (Buffer) std::memcpy(slot + 1, Buffer, static_cast<size_t>(Field->DataSize()));
    return;
  }
  if (!Buffer) {
    FreeSlotObject(slot, type);
    return;
  }
  if (void* object = SlotObject(slot)) {
    if (type == ftWideString)
      *static_cast<WideString*>(object) = *static_cast<const WideString*>(Buffer);
    else
      *static_cast<Variant*>(object) = *static_cast<const Variant*>(Buffer);
  } else {
    object = type == ftWideString ? static_cast<void*>(new WideString(*static_cast<const WideString*>(Buffer)))
                                  : static_cast<void*>(new Variant(*static_cast<const Variant*>(Buffer)));
    std::memcpy(slot + 1, &object, sizeof object);
  }
  slot[0] = 1;
}

void TDataSet::ClearCalcArea(Byte* Area) noexcept {
  if (!Area || fCalcFieldsSize <= 0) return;
  for (const auto& [offset, type] : fCalcObjectSlots) FreeSlotObject(Area + offset, type);
  std::memset(Area, 0, static_cast<size_t>(fCalcFieldsSize));
}

// ---------------------------------------------------------------------------
// Record buffers
// ---------------------------------------------------------------------------

TRecordBuffer TDataSet::AllocRecordBuffer() {
  size_t size = static_cast<size_t>(std::max(0, GetRecordSize() + CalcFieldsSize()));
  return new Byte[size == 0 ? 1 : size]();
}

void TDataSet::FreeRecordBuffer(TRecordBuffer& Buffer) {
  if (Buffer) ClearCalcArea(Buffer + GetRecordSize());
  delete[] Buffer;
  Buffer = nullptr;
}

TGetResult TDataSet::GetRecord(TRecordBuffer, TGetMode, bool) { return grError; }

void TDataSet::SetBufListSize(int Value) {
  int current = static_cast<int>(fBuffers.size());
  if (current == Value) return;
  if (Value < current) {
    for (int i = Value; i < current; ++i) FreeRecordBuffer(fBuffers[static_cast<size_t>(i)]);
    fBuffers.resize(static_cast<size_t>(Value));
  } else {
    fBuffers.reserve(static_cast<size_t>(Value));
    while (static_cast<int>(fBuffers.size()) < Value) fBuffers.push_back(AllocRecordBuffer());
  }
}

void TDataSet::SetBufferCount(int Value) {
  if (fBufferCount == Value) return;
  auto adjustFirstRecord = [this](int delta) {
    if (delta == 0) return;
    for (TDataSource* source : fDataSources)
      for (TDataLink* link : source->fDataLinks)
        if (link->fActive) link->fFirstRecord += delta;
  };
  if (fBufferCount > Value && fRecordCount > 0) {
    int delta = fActiveRecord;
    for (TDataSource* source : fDataSources)
      for (TDataLink* link : source->fDataLinks)
        if (link->fActive && link->fFirstRecord < delta) delta = link->fFirstRecord;
    // The current record must stay among the buffers that remain.
    delta = std::max(delta, fActiveRecord - Value + 1);
    for (int i = 0; i < Value && i + delta < static_cast<int>(fBuffers.size()); ++i) MoveBuffer(i + delta, i);
    fActiveRecord -= delta;
    if (fCurrentRecord != -1) fCurrentRecord -= delta;
    fRecordCount = std::min(fRecordCount - delta, Value);
    adjustFirstRecord(-delta);
  }
  SetBufListSize(Value + 1);
  fBufferCount = Value;
  if (!ComponentState().Contains(csDestroying)) {
    GetNextRecords();
    adjustFirstRecord(GetPriorRecords());
  }
}

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen()) return;
  int wanted = 1;
  for (TDataSource* source : fDataSources)
    for (TDataLink* link : source->fDataLinks) wanted = std::max(wanted, link->fBufferCount);
  SetBufferCount(wanted);
}

void TDataSet::ClearBuffers() {
  fRecordCount = 0;
  fActiveRecord = 0;
  fCurrentRecord = -1;
  fBOF = true;
  fEOF = true;
}

void TDataSet::ActivateBuffers() {
  fRecordCount = 1;
  fActiveRecord = 0;
  fCurrentRecord = 0;
  fBOF = false;
  fEOF = false;
}


void TDataSet::SetCurrentRecord(int Index) {
  if (fCurrentRecord == Index) return;
  TRecordBuffer buffer = fBuffers[static_cast<size_t>(Index)];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  fCurrentRecord = Index;
}

void TDataSet::MoveBuffer(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  auto begin = fBuffers.begin();
  if (CurIndex < NewIndex)
    std::rotate(begin + CurIndex, begin + CurIndex + 1, begin + NewIndex + 1);
  else
    std::rotate(begin + NewIndex, begin + CurIndex, begin + CurIndex + 1);
}

bool TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (fRecordCount > 0) {
    SetCurrentRecord(fRecordCount - 1);
    // A record being inserted before the cursor's record: the cursor's record comes next.
    if (fState == dsInsert && fCurrentRecord == fActiveRecord && GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
      mode = gmCurrent;
  }
  bool ok = GetRecord(fBuffers[static_cast<size_t>(fRecordCount)], mode, true) == grOK;
  if (ok) {
    if (fRecordCount == 0) {
      ActivateBuffers();
    } else if (fRecordCount < fBufferCount) {
      ++fRecordCount;
    } else {
      MoveBuffer(0, fRecordCount);
    }
    fCurrentRecord = fRecordCount - 1;
  } else {
    CursorPosChanged();
  }
  return ok;
}

bool TDataSet::GetPriorRecord() {
  if (fRecordCount > 0) SetCurrentRecord(0);
  bool ok = GetRecord(fBuffers[static_cast<size_t>(fRecordCount)], gmPrior, true) == grOK;
  if (ok) {
    if (fRecordCount == 0) {
      ActivateBuffers();
    } else {
      MoveBuffer(fRecordCount, 0);
      if (fRecordCount < fBufferCount) {
        ++fRecordCount;
        ++fActiveRecord;
      }
    }
    fCurrentRecord = 0;
  } else {
    CursorPosChanged();
  }
  return ok;
}

int TDataSet::GetNextRecords() {
  int n = 0;
  while (fRecordCount < fBufferCount && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (fRecordCount < fBufferCount && GetPriorRecord()) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    fBOF = true;
    DataEvent(deDataSetChange);
    throw;
  }
  fBOF = true;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    fEOF = true;
    DataEvent(deDataSetChange);
    throw;
  }
  fEOF = true;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !fEOF) || (Distance < 0 && !fBOF)) {
    fBOF = false;
    fEOF = false;
    int scrollCount = 0;
    try {
      while (Distance > 0) {
        if (fActiveRecord < fRecordCount - 1) {
          ++fActiveRecord;
        } else {
          int shift = fRecordCount < fBufferCount ? 0 : 1;
          if (GetNextRecord()) {
            scrollCount -= shift;
          } else {
            fEOF = true;
            break;
          }
        }
        --Distance;
        ++moved;
      }
      while (Distance < 0) {
        if (fActiveRecord > 0) {
          --fActiveRecord;
        } else {
          int shift = fRecordCount < fBufferCount ? 0 : 1;
          if (GetPriorRecord()) {
            scrollCount += shift;
          } else {
            fBOF = true;
            break;
          }
        }
        ++Distance;
        --moved;
      }
    } catch (...) {
      DataEvent(deDataSetScroll, scrollCount);
      throw;
    }
    DataEvent(deDataSetScroll, scrollCount);
    DoAfterScroll();
  }
  return moved;
}

void TDataSet::SetBlockReadSize(int Value) {
  if (Value > 0) {
    CheckActive();
    SetState(dsBlockRead);
  } else if (fState == dsBlockRead) {
    fBlockReadSize = 0;
    SetState(dsBrowse);
    // The controls were told nothing while the block was read.
    DataEvent(deDataSetChange);
  }
  fBlockReadSize = std::max(0, Value);
}

void TDataSet::Resync(TResyncMode Mode) {
  CheckActive();
  TRecordBuffer spare = fBuffers[static_cast<size_t>(fRecordCount)];
  if (Mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(spare, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound, this);
  } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
             GetRecord(spare, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange);
    return;
  }
  int count = Mode.Contains(rmCenter) ? (fBufferCount - 1) / 2 : fActiveRecord;
  MoveBuffer(fRecordCount, 0);
  ActivateBuffers();
  try {
    while (count > 0 && GetPriorRecord()) --count;
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(deDataSetChange);
    throw;
  }
  DataEvent(deDataSetChange);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

void TDataSet::EndPendingEdit() {
  switch (fState) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      if (fModified)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::RaiseReadOnly() const { DatabaseError(SDataSetReadOnly, this); }


void TDataSet::CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent) {
  for (;;) {
    try {
      UpdateCursorPos();
      Operation();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = daFail;
      if (ErrorEvent) ErrorEvent(this, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

void TDataSet::Edit() {
  if (fState == dsEdit || fState == dsInsert) return;
  if (fRecordCount == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  CheckOperation(&TDataSet::InternalEdit, fOnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange);
  DoAfterEdit();
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    throw;
  }
  fModified = false;
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::InitRecord(TRecordBuffer Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  SetBookmarkFlag(Buffer, bfInserted);
}

void TDataSet::ClearCalcFields(TRecordBuffer) {}

void TDataSet::Insert() {
  BeginInsertAppend();
  TBookmark current = GetBookmark();
  MoveBuffer(fRecordCount, fActiveRecord);
  // The buffers moved under the cursor: let the next use position it again.
  CursorPosChanged();
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  if (fRecordCount == 0)
    SetBookmarkFlag(buffer, bfBOF);
  else if (!current.empty())
    SetBookmarkData(buffer, current.data());
  if (fRecordCount < fBufferCount) ++fRecordCount;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer buffer = fBuffers[0];
  InitRecord(buffer);
  SetBookmarkFlag(buffer, bfEOF);
  fRecordCount = 1;
  fBOF = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::InternalPost() { CheckRequiredFields(); }

void TDataSet::InternalHandleException() {
  if (Application) Application->HandleException(this);
}

void TDataSet::InternalAddRecord(TRecordBuffer, bool) {}

void TDataSet::CountRequiredFields() {
  fRequiredFields = 0;
  for (int i = 0, n = fFields->Count(); i < n; ++i) fRequiredFields += (*fFields)[i]->Required() ? 1 : 0;
}

void TDataSet::CheckRequiredFields() {
  if (fRequiredFields == 0) return;
  for (int i = 0, n = fFields->Count(); i < n; ++i) {
    TField* field = (*fFields)[i];
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
      field->FocusControl();
      DatabaseErrorFmt(SFieldRequired, {field->DisplayName()});
    }
  }
}

bool TDataSet::PostedRecordInBuffer(TRecordBuffer) { return false; }

void TDataSet::Post() {
  UpdateRecord();
  if (fState != dsEdit && fState != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  DoBeforePost();
  CheckOperation(&TDataSet::InternalPost, fOnPostError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  // A single record already current in its buffer is not read again; the
  // controls hear the same change as after a re-read.
  if (fBufferCount == 1 && fRecordCount == 1 && !HasCalculations() && PostedRecordInBuffer(ActiveBuffer())) {
    ActivateBuffers();
    DataEvent(deDataSetChange);
  } else {
    Resync({});
  }
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (fState != dsEdit && fState != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  DoBeforeCancel();
  bool scrollEvents = fState == dsInsert;
  if (scrollEvents) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  DoAfterCancel();
  if (scrollEvents) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  if (fState == dsInsert || fState == dsSetKey) {
    Cancel();
    return;
  }
  if (fRecordCount == 0) DatabaseError(SDataSetEmpty, this);
  DataEvent(deCheckBrowseMode);
  DoBeforeDelete();
  DoBeforeScroll();
  CheckOperation(&TDataSet::InternalDelete, fOnDeleteError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::AddRecordWithValues(const std::vector<Variant>& Values, bool ToEnd) {
  if (ToEnd)
    Append();
  else
    Insert();
  SetFields(Values);
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  DoBeforePost();
  CheckRequiredFields();
  CheckOperation([this, ToEnd] { InternalAddRecord(ActiveBuffer(), ToEnd); }, fOnPostError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  DoAfterPost();
}

void TDataSet::InsertRecord(const std::vector<Variant>& Values) { AddRecordWithValues(Values, false); }

void TDataSet::AppendRecord(const std::vector<Variant>& Values) { AddRecordWithValues(Values, true); }

// ---------------------------------------------------------------------------
// Calculated fields and filtering
// ---------------------------------------------------------------------------

void TDataSet::RunCalcFields(TRecordBuffer Buffer) {
  TDataSetState saved = SetTempState(dsCalcFields);
  TRecordBuffer savedCalc = fCalcBuffer;
  try {
    fCalcBuffer = Buffer;
    ClearCalcFields(Buffer);
    CalculateFields(Buffer);
  } catch (...) {
    fCalcBuffer = savedCalc;
    RestoreState(saved);
    throw;
  }
  fCalcBuffer = savedCalc;
  RestoreState(saved);
}

void TDataSet::CalculateFields(TRecordBuffer) {
  for (int i = 0; i < fFields->Count(); ++i) {
    TField* field = fFields->Fields(i);
    if (field->FieldKind() != fkLookup) continue;
    TDataSet* lookup = field->LookupDataSet();
    if (!lookup || !lookup->Active() || field->KeyFields().empty() || field->LookupKeyFields().empty() ||
        field->LookupResultField().empty())
      continue;
    Variant keys = FieldValues(field->KeyFields());
    field->SetAsVariant(lookup->Lookup(field->LookupKeyFields(), keys, field->LookupResultField()));
  }
  DoOnCalcFields();
}

bool TDataSet::FilterRecordBuffer(TRecordBuffer Buffer) {
  bool accept = true;
  const bool byEvent = fFiltered && static_cast<bool>(fOnFilterRecord);
  if (!byEvent && !fControlFilter) return accept;
  TDataSetState saved = SetTempState(dsFilter);
  TRecordBuffer savedFilter = fFilterBuffer;
  fFilterBuffer = Buffer;
  try {
    if (fControlFilter)
      accept = fControlFilter->Evaluate([&](const String& Name) { return FieldByName(Name)->Value(); });
    if (accept && byEvent) fOnFilterRecord(this, accept);
  } catch (...) {
    fFilterBuffer = savedFilter;
    RestoreState(saved);
    throw;
  }
  fFilterBuffer = savedFilter;
  RestoreState(saved);
  return accept;
}

void TDataSet::SetFiltered(bool Value) {
  if (fFiltered == Value) return;
  if (Active()) {
    CheckBrowseMode();
    fFiltered = Value;
    First();
  } else {
    fFiltered = Value;
  }
}

void TDataSet::SetFilterText(const String& Value) {
  if (Active() && fFiltered) {
    CheckBrowseMode();
    fFilterText = Value;
    First();
  } else {
    fFilterText = Value;
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Active() && fFiltered) {
    CheckBrowseMode();
    fFilterOptions = Value;
    First();
  } else {
    fFilterOptions = Value;
  }
}

int TDataSet::SetControlOrder(const std::vector<TControlOrderField>&) { return 0; }

void TDataSet::SetControlFilter(const String& Expression, TFilterOptions Options) {
  // Parsed first, so that a malformed text leaves the filter as it was.
  std::unique_ptr<TFilterExpression> expression;
  if (!Trim(Expression).empty()) {
    expression = std::make_unique<TFilterExpression>(Expression, Options);
    if (expression->IsEmpty()) expression.reset();
  }
  if (!expression && !fControlFilter) {
    fControlFilterText.clear();
    return;
  }
  if (Active()) CheckBrowseMode();
  fControlFilter = std::move(expression);
  fControlFilterText = fControlFilter ? Expression : String();
  if (Active()) First();
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  if (Active()) {
    CheckBrowseMode();
    fOnFilterRecord = Value;
    if (fFiltered) First();
  } else {
    fOnFilterRecord = Value;
  }
}

// ---------------------------------------------------------------------------
// Bookmarks
// ---------------------------------------------------------------------------

bool TDataSet::BookmarkAvailable() {
  return (fState == dsBrowse || fState == dsEdit || fState == dsInsert) && !IsEmpty() &&
         GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
}

TBookmark TDataSet::GetBookmark() {
  TBookmark bookmark;
  if (BookmarkAvailable() && fBookmarkSize > 0) {
    bookmark.resize(static_cast<size_t>(fBookmarkSize));
    GetBookmarkData(ActiveBuffer(), bookmark.data());
  }
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  if (Bookmark.empty()) return;
  CheckBrowseMode();
  if (static_cast<int>(Bookmark.size()) != fBookmarkSize) DatabaseError(SBookmarkNotFound, this);
  DoBeforeScroll();
  InternalGotoBookmark(Bookmark.data());
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.empty() || Bookmark2.empty()) {
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    return Bookmark1.empty() ? 1 : -1;
  }
  if (Bookmark1 == Bookmark2) return 0;
  return Bookmark1 < Bookmark2 ? -1 : 1;
}

TBookmarkStr TDataSet::Bookmark() {
  TBookmark bookmark = GetBookmark();
  return TBookmarkStr(bookmark.begin(), bookmark.end());
}

void TDataSet::SetBookmark(const TBookmarkStr& Value) { GotoBookmark(TBookmark(Value.begin(), Value.end())); }

// ---------------------------------------------------------------------------
// Controls and data events
// ---------------------------------------------------------------------------

void TDataSet::DisableControls() {
  if (fDisableCount == 0) {
    fDisableState = fState;
    fEnableEvent = -1;
  }
  ++fDisableCount;
}

void TDataSet::EnableControls() { EnableControlsAfter(true); }

void TDataSet::EnableControlsAfter(bool RecordsMayHaveChanged) {
  if (fDisableCount == 0) return;
  if (--fDisableCount != 0) return;
  int held = fEnableEvent;
  fEnableEvent = -1;
  if (fDisableState != fState) DataEvent(deUpdateState);
  if (fDisableState == dsInactive || fState == dsInactive || held < 0) return;
  // A control that walks the dataset from its handler enables the controls
  // again inside this one: the flag is restored, not cleared.
  struct TSending {
    bool& Flag;
    bool Was;
    ~TSending() { Flag = Was; }
  } sending{fSendingHeldEvent, fSendingHeldEvent};
  fSendingHeldEvent = RecordsMayHaveChanged;
  DataEvent(static_cast<TDataEvent>(held));
}

void TDataSet::SendDataEvent(TDataEvent Event, const TDataEventInfo& Info) {
  TField* changed = nullptr;
  switch (Event) {
    case deFieldChange:
      if (Info.Field) {
        TFieldKind kind = Info.Field->FieldKind();
        if (kind == fkData || kind == fkInternalCalc) fModified = true;
        if (fState != dsSetKey && kind == fkData && fAutoCalcFields && fCalcFieldsSize > 0 && HasCalculations())
          GetCalcFields(ActiveBuffer());
        changed = Info.Field;
      }
      break;
    case dePropertyChange:
      fFieldDefs->SetUpdated(false);
      break;
    default:
      break;
  }
  if (!ControlsDisabled() && fState != dsBlockRead) {
    // The sources are walked over a copy, for a handler may add or remove one;
    // a single source (the common case, per scrolled row) needs no copy on the heap.
    if (fDataSources.size() == 1) {
      fDataSources.front()->DataEvent(Event, Info);
    } else if (!fDataSources.empty()) {
      std::vector<TDataSource*> sources = fDataSources;
      for (TDataSource* source : sources) source->DataEvent(Event, Info);
    }
  } else if (ControlsDisabled() && IsChangeEvent(Event)) {
    if ((Event == deUpdateState && fState == dsInactive) || Event == deLayoutChange)
      fEnableEvent = deLayoutChange;
    else if (fEnableEvent != deLayoutChange)
      fEnableEvent = deDataSetChange;
  }
  if (changed) changed->Change();
}

void TDataSet::AddDataSource(TDataSource* DataSource) {
  fDataSources.push_back(DataSource);
  DataSource->fDataSet = this;
  UpdateBufferCount();
  DataSource->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* DataSource) {
  DataSource->fDataSet = nullptr;
  fDataSources.erase(std::remove(fDataSources.begin(), fDataSources.end(), DataSource), fDataSources.end());
  DataSource->UpdateState();
  UpdateBufferCount();
}

bool TDataSet::IsLinkedTo(const TDataSource* DataSource) const {
  return DataSource && DataSource->IsLinkedTo(this);
}

// ---------------------------------------------------------------------------
// Locate and Lookup
// ---------------------------------------------------------------------------

namespace {

bool IsTextField(const TField* f) {
  switch (f->DataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
      return true;
    default:
      return false;
  }
}

bool TextMatches(const String& value, const String& key, TLocateOptions options) {
  const bool caseless = options.Contains(loCaseInsensitive);
  auto same = [caseless](std::string_view a, std::string_view b) {
    return caseless ? AnsiSameText(a, b) : a == b;
  };
  size_t keyLen = Utf8Length(key);
  size_t valueLen = Utf8Length(value);
  if (keyLen == valueLen) return same(value, key);
  if (options.Contains(loPartialKey) && keyLen >= 1 && keyLen < valueLen)
    return same(Utf8Copy(value, 0, keyLen), key);
  return false;
}

}  // namespace

bool TDataSet::RecordMatches(const std::vector<TField*>& Fields, const Variant& KeyValues, TLocateOptions Options) {
  const bool isArray = VarIsArray(KeyValues);
  const int low = isArray ? VarArrayLowBound(KeyValues, 1) : 0;
  for (size_t i = 0; i < Fields.size(); ++i) {
    TField* field = Fields[i];
    Variant key = isArray ? KeyValues.GetElement(low + static_cast<int>(i)) : KeyValues;
    if (VarIsClear(key) || VarIsNull(key)) {
      if (!field->IsNull()) return false;
      continue;
    }
    if (field->IsNull()) return false;
    if (IsTextField(field)) {
      if (!TextMatches(field->AsString(), VarToStr(key), Options)) return false;
      continue;
    }
    try {
      if (!(field->AsVariant() == key)) return false;
    } catch (const EVariantError&) {
      return false;  // a key of another kind matches no value
    }
  }
  return true;
}

bool TDataSet::LocateRecord(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::vector<TField*> fields = GetFieldList(KeyFields);
  if (fields.empty()) DatabaseErrorFmt(SFieldNotFound, {KeyFields}, this);
  if (IsEmpty()) return false;
  if (fields.size() > 1) {
    if (!VarIsArray(KeyValues)) return false;
    int count = VarArrayHighBound(KeyValues, 1) - VarArrayLowBound(KeyValues, 1) + 1;
    if (count < static_cast<int>(fields.size())) return false;
  }
  TBookmark saved = GetBookmark();
  bool found = false;
  DisableControls();
  try {
    First();
    while (!Eof()) {
      if (RecordMatches(fields, KeyValues, Options)) {
        found = true;
        break;
      }
      Next();
    }
    if (!found && !saved.empty()) GotoBookmark(saved);
  } catch (...) {
    EnableControlsAfter(false);
    throw;
  }
  // Only the cursor moved.
  EnableControlsAfter(false);
  return found;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  return LocateRecord(KeyFields, KeyValues, Options);
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  CheckBrowseMode();
  TBookmark saved = GetBookmark();
  Variant result = Null();
  DisableControls();
  try {
    if (LocateRecord(KeyFields, KeyValues, {})) {
      auto valueOf = [this](const String& name) {
        TField* f = FindField(Trim(name));
        return f ? f->AsVariant() : Null();
      };
      if (ResultFields.find(';') != String::npos) {
        std::vector<Variant> values;
        size_t start = 0;
        for (;;) {
          size_t end = ResultFields.find(';', start);
          values.push_back(valueOf(ResultFields.substr(start, end == String::npos ? String::npos : end - start)));
          if (end == String::npos) break;
          start = end + 1;
        }
        result = VarArrayOf(values);
      } else {
        result = valueOf(ResultFields);
      }
      if (!saved.empty()) GotoBookmark(saved);
    }
  } catch (...) {
    EnableControlsAfter(false);
    throw;
  }
  EnableControlsAfter(false);
  return result;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

