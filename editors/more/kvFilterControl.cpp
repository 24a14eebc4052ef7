// The filter builder's criteria, its row tree and the conversions between
// them: conditions and groups built from criteria in a fresh tree, criteria
// written from the rows (a row lacking its item or operator stops it with an
// error that names the row), the filter files read whole before they replace
// anything, and the shared caption tables and dotted brush of the unit.
#include "editors/more/kvFilterControl.h"

#include <algorithm>
#include <map>

#include "data/kvFilterConsts.h"
#include "editors/more/kvFilterControlStrs.h"
#include "editors/more/kvFilterControl_p.h"
#include "foundation/kvDataConsts.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvFilterControlCriteria)
IMPLEMENT_CLASS(TkvFilterControlCriteriaItem)
IMPLEMENT_CLASS(TkvCustomRowViewInfo)
IMPLEMENT_CLASS(TkvGroupViewInfo)
IMPLEMENT_CLASS(TkvValueInfo)
IMPLEMENT_CLASS(TkvValuesViewInfo)
IMPLEMENT_CLASS(TkvConditionViewInfo)

TkvFilterControlCriteria* TkvFilterControlCriteriaMeta::Create(TkvCustomFilterControl* AControl) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AControl);
}

namespace {

// The properties class each editor class edits with, asked once of an editor made for it.
TkvCustomEditPropertiesClass PropertiesClassOfEditor(TClass AEditorClass) {
  static std::map<TClass, TkvCustomEditPropertiesClass> known;
  auto found = known.find(AEditorClass);
  if (found != known.end()) return found->second;
  const auto* meta = dynamic_cast<const TkvCustomEditMeta*>(AEditorClass);
  TkvCustomEditPropertiesClass result = nullptr;
  if (meta)
    if (std::unique_ptr<TkvCustomEdit> edit(meta->CreateEdit(nullptr, true)); edit) result = edit->GetPropertiesClass();
  known[AEditorClass] = result;
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// TkvFilterControlCriteria
// ---------------------------------------------------------------------------

TkvFilterControlCriteria::TkvFilterControlCriteria(TkvCustomFilterControl* AControl) : fControl(AControl) {
  // The version that writes the items' names beside their IDs.
  SetVersion(3);
}

int TkvFilterControlCriteria::IndexOfItemLink(TObject* AItemLink) const {
  IkvFilterControl* link = fControl ? fControl->GetFilterLink() : nullptr;
  if (!link || !AItemLink) return -1;
  const int count = link->ItemCount();
  for (int i = 0; i < count; ++i)
    if (link->ItemLinkAt(i) == AItemLink) return i;
  return -1;
}

int TkvFilterControlCriteria::GetIDByItemLink(TObject* AItemLink) const { return IndexOfItemLink(AItemLink); }

void TkvFilterControlCriteria::GetNameByItemLink(TObject* AItemLink, String& AText) const {
  AText.clear();
  const int index = IndexOfItemLink(AItemLink);
  if (index >= 0) fControl->GetFilterLink()->ItemStreamName(index, AText);
}

TObject* TkvFilterControlCriteria::GetItemLinkByID(int AID) const {
  IkvFilterControl* link = fControl ? fControl->GetFilterLink() : nullptr;
  return link && AID >= 0 && AID < link->ItemCount() ? link->ItemLinkAt(AID) : nullptr;
}

TObject* TkvFilterControlCriteria::GetItemLinkByName(const String& AName) const {
  IkvFilterControl* link = fControl ? fControl->GetFilterLink() : nullptr;
  if (!link) return nullptr;
  const int count = link->ItemCount();
  String name;
  for (int i = 0; i < count; ++i) {
    link->ItemStreamName(i, name);
    if (AnsiCompareText(name, AName) == 0) return link->ItemLinkAt(i);
  }
  return nullptr;
}

TkvFilterCriteriaItemClass TkvFilterControlCriteria::GetItemClass() const {
  return TkvFilterControlCriteriaItem::StaticClass();
}

// ---------------------------------------------------------------------------
// TkvFilterControlCriteriaItem
// ---------------------------------------------------------------------------

TkvCustomFilterControl* TkvFilterControlCriteriaItem::Control() const {
  auto* criteria = dynamic_cast<TkvFilterControlCriteria*>(GetCriteria());
  return criteria ? criteria->Control() : nullptr;
}

void TkvFilterControlCriteriaItem::GetDataValue(int, Variant& AValue) const { AValue = Variant::Null(); }

String TkvFilterControlCriteriaItem::GetFieldCaption() const {
  auto* criteria = dynamic_cast<TkvFilterControlCriteria*>(GetCriteria());
  const int index = criteria ? criteria->IndexOfItemLink(GetItemLink()) : -1;
  String text;
  if (index >= 0) criteria->Control()->GetFilterLink()->ItemCaption(index, text);
  return text;
}

String TkvFilterControlCriteriaItem::GetFieldName() const {
  auto* criteria = dynamic_cast<TkvFilterControlCriteria*>(GetCriteria());
  const int index = criteria ? criteria->IndexOfItemLink(GetItemLink()) : -1;
  String text;
  if (index >= 0) criteria->Control()->GetFilterLink()->ItemFieldName(index, text);
  return text;
}

TkvFilterOperatorClass TkvFilterControlCriteriaItem::GetOperatorClass() const {
  TkvFilterOperatorClass result = TkvFilterCriteriaItem::GetOperatorClass();
  if (TkvCustomFilterControl* control = Control()) control->AdjustOperatorClass(result);
  return result;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

TkvCustomRowViewInfo::TkvCustomRowViewInfo(TkvCustomFilterControl* AControl, TkvCustomFilterCriteriaItem* ACriteria,
                                           TkvGroupViewInfo* AParent)
    : Control(AControl), Criteria(ACriteria), Parent(AParent) {
  if (Parent) Parent->Rows.push_back(this);
}

TkvCustomRowViewInfo::~TkvCustomRowViewInfo() {
  if (!Parent) return;
  auto& rows = Parent->Rows;
  rows.erase(std::remove(rows.begin(), rows.end(), this), rows.end());
}

bool TkvCustomRowViewInfo::IsGroup() const { return dynamic_cast<const TkvGroupViewInfo*>(this) != nullptr; }

bool TkvCustomRowViewInfo::IsLast() const { return Parent && !Parent->Rows.empty() && Parent->Rows.back() == this; }

TkvGroupViewInfo::TkvGroupViewInfo(TkvCustomFilterControl* AControl, TkvFilterCriteriaItemList* ACriteria,
                                   TkvGroupViewInfo* AParent)
    : TkvCustomRowViewInfo(AControl, ACriteria, AParent) {
  if (ACriteria) BoolOperator = ACriteria->BoolOperatorKind();
}

TkvGroupViewInfo::~TkvGroupViewInfo() { ClearRows(); }

void TkvGroupViewInfo::ClearRows() {
  while (!Rows.empty()) delete Rows.back();
}

TkvValueInfo* TkvValuesViewInfo::AddValue() {
  Items.push_back(std::make_unique<TkvValueInfo>());
  return Items.back().get();
}

void TkvValuesViewInfo::AddValue(const Variant& AValue, const String& AText) {
  TkvValueInfo* value = AddValue();
  value->Value = AValue;
  value->ValueText = AText;
}

void TkvValuesViewInfo::DeleteValue(Integer AIndex) {
  if (AIndex < 0 || AIndex >= ValueCount()) return;
  Items.erase(Items.begin() + AIndex);
}

TkvConditionViewInfo::TkvConditionViewInfo(TkvCustomFilterControl* AControl, TkvFilterCriteriaItem* ACriteria,
                                           TkvGroupViewInfo* AParent)
    : TkvCustomRowViewInfo(AControl, ACriteria, AParent) {
  if (!ACriteria) {
    SetItem(-1);
    return;
  }
  ItemLink = ACriteria->GetItemLink();
  ItemIndex = AControl->Criteria()->IndexOfItemLink(ItemLink);
  if (!AControl->HasItems() || ItemIndex < 0) RaiseFilterControlError(LoadLocalizedResString(kvSFilterErrorBuilding));
  AControl->GetFilterLink()->ItemCaption(ItemIndex, ItemText);
  Operator = CriteriaToBuilderOperator(ACriteria->OperatorKind(), ACriteria->IsNullValue(ACriteria->Value()));
  const Variant& value = ACriteria->Value();
  if (Operator >= boBetween && Operator <= boNotIn && VarIsArray(value)) {
    const String display = ACriteria->DisplayValue();
    int pos = 1;
    String text;
    for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i) {
      ExtractFieldName(display, pos, text);
      Values.AddValue(value.GetElement(i), text);
    }
  } else {
    Values.AddValue(value, ACriteria->DisplayValue());
  }
  InitEditor();
}

TkvConditionViewInfo::~TkvConditionViewInfo() { FreeEditData(); }

void TkvConditionViewInfo::FreeEditData() {
  delete ValueEditData;
  ValueEditData = nullptr;
}

bool TkvConditionViewInfo::IsReady() const {
  return !ItemText.empty() && !TkvCustomFilterControl::OperatorCaption(Operator).empty();
}

bool TkvConditionViewInfo::HasValues() const {
  return Operator != boBlank && Operator != boNotBlank && Operator < boYesterday;
}

TkvCustomEditProperties* TkvConditionViewInfo::SourceProperties() const {
  IkvFilterControl* link = Control->GetFilterLink();
  TkvCustomEditProperties* source = nullptr;
  if (link && ItemIndex >= 0 && ItemIndex < link->ItemCount()) source = link->ItemProperties(ItemIndex);
  return source ? source : Control->GetDefaultProperties();
}

void TkvConditionViewInfo::InitEditor() {
  FreeEditData();
  EditProperties.reset();
  TkvCustomEditProperties* source = SourceProperties();
  EditHelper = FilterEditsController()->GetHelperClass(source->ClassType());
  if (!EditHelper) EditHelper = TkvFilterTextEditHelper::StaticClass();
  TkvCustomEditPropertiesClass propertiesClass = nullptr;
  if (TClass editorClass = EditHelper->GetEditorClass()) propertiesClass = PropertiesClassOfEditor(editorClass);
  if (!propertiesClass) propertiesClass = source->ClassType();
  EditProperties.reset(propertiesClass->Create(nullptr));
  EditHelper->PrepareProperties(EditProperties.get(), source, true);
  IkvFilterControl* link = Control->GetFilterLink();
  ValueType = link && ItemIndex >= 0 && ItemIndex < link->ItemCount() ? link->ItemValueType(ItemIndex) : nullptr;
  SupportedOperators = BuilderOperatorSet();
  EditHelper->GetOperatorSet(source, ValueType, SupportedOperators, true);
  Control->RestrictOperators(SupportedOperators);
}

void TkvConditionViewInfo::SetItem(Integer AIndex) {
  if (AIndex >= 0 && AIndex == ItemIndex) return;
  IkvFilterControl* link = Control->GetFilterLink();
  const int count = link ? link->ItemCount() : 0;
  if (AIndex < 0) {
    AIndex = 0;
    if (Control->SortItems() && count > 0) {
      String first, caption;
      for (int i = 0; i < count; ++i) {
        link->ItemCaption(i, caption);
        if (i == 0 || AnsiCompareText(caption, first) < 0) {
          first = caption;
          AIndex = i;
        }
      }
    }
  }
  // The value editor shows the properties and keeps the edit data InitEditor frees: it goes first.
  Control->DisposeValueEditor();
  ItemIndex = AIndex;
  ItemLink = AIndex < count ? link->ItemLinkAt(AIndex) : nullptr;
  ItemText.clear();
  if (AIndex < count) link->ItemCaption(AIndex, ItemText);
  InitEditor();
  if (SupportedOperators.Contains(boLike)) {
    Operator = boLike;
  } else {
    Operator = boNone;
    for (int op = boEquals; op <= boFuture; ++op)
      if (SupportedOperators.Contains(static_cast<BuilderOperator>(op))) {
        Operator = static_cast<Byte>(op);
        break;
      }
  }
  AdjustValues(false);
}

void TkvConditionViewInfo::AdjustValues(bool AKeep) {
  if (AKeep && Values.ValueCount() > 0) {
    if (IsRangeOperator()) {
      while (Values.ValueCount() > 2) Values.DeleteValue(Values.ValueCount() - 1);
      if (Values.ValueCount() < 2) Values.AddValue();
    } else if (!IsListOperator()) {
      while (Values.ValueCount() > 1) Values.DeleteValue(Values.ValueCount() - 1);
    }
    return;
  }
  Values.ClearValues();
  Values.AddValue();
  if (IsRangeOperator()) Values.AddValue();
}

// ---------------------------------------------------------------------------
// Rows and criteria
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::BuildGroup(TkvGroupViewInfo* AGroup, TkvFilterCriteriaItemList* AList) {
  AGroup->BoolOperator = AList->BoolOperatorKind();
  for (int i = 0; i < AList->GetCount(); ++i) {
    TkvCustomFilterCriteriaItem* child = AList->GetItem(i);
    if (child->IsItemList()) {
      auto* list = static_cast<TkvFilterCriteriaItemList*>(child);
      BuildGroup(new TkvGroupViewInfo(this, list, AGroup), list);
    } else {
      new TkvConditionViewInfo(this, static_cast<TkvFilterCriteriaItem*>(child), AGroup);
    }
  }
}

void TkvCustomFilterControl::RebuildRows() {
  // A fresh tree first: criteria the link cannot resolve leave the rows as they were.
  auto fresh = std::make_unique<TkvGroupViewInfo>(this, fCriteria->Root(), nullptr);
  BuildGroup(fresh.get(), fCriteria->Root());
  BeginLayoutLock();
  try {
    EndValueEdit(false);
    fHotInfo = FilterHitInfo();
    fRoot = std::move(fresh);
    fTopRow = fLeftPos = 0;
    RebuildRowList();
    fFocusedInfo = FilterHitInfo();
    fFocusedInfo.HitRow = fRoot.get();
    fFocusedInfo.HitCode = fhcBoolOperator;
  } catch (...) {
    EndLayoutLock();
    throw;
  }
  EndLayoutLock();
}

void TkvCustomFilterControl::RebuildRowList() {
  fRowList.clear();
  std::vector<TkvCustomRowViewInfo*> pending{fRoot.get()};
  while (!pending.empty()) {
    TkvCustomRowViewInfo* row = pending.back();
    pending.pop_back();
    fRowList.push_back(row);
    if (auto* group = dynamic_cast<TkvGroupViewInfo*>(row))
      for (auto child = group->Rows.rbegin(); child != group->Rows.rend(); ++child) pending.push_back(*child);
  }
}

Integer TkvCustomFilterControl::IndexOfRow(const TkvCustomRowViewInfo* ARow) const {
  const auto found = std::find(fRowList.begin(), fRowList.end(), ARow);
  return found == fRowList.end() ? -1 : static_cast<Integer>(found - fRowList.begin());
}

bool TkvCustomFilterControl::IsValid() {
  return std::all_of(fRowList.begin(), fRowList.end(), [](TkvCustomRowViewInfo* row) { return row->IsReady(); });
}

void TkvCustomFilterControl::CheckIncompleteRows() {
  for (size_t i = 0; i < fRowList.size(); ++i) {
    if (fRowList[i]->IsReady()) continue;
    FocusRow(fRowList[i]);
    RaiseFilterControlError(Format(LoadLocalizedResString(kvSFilterIncompleteRow), {static_cast<int>(i) + 1}));
  }
}

void TkvCustomFilterControl::WriteCondition(TkvConditionViewInfo* ACondition, TkvFilterCriteriaItemList* AList) {
  const String blank = FilterCaption(kvSFilterBlankCaption);
  auto& values = ACondition->Values;
  const Variant first = values.ValueCount() > 0 ? values.ValueAt(0)->Value : Variant::Null();
  const String firstText = values.ValueCount() > 0 ? values.ValueAt(0)->ValueText : String();
  Variant value;
  String display;
  switch (ACondition->Operator) {
    case boEquals:
    case boNotEquals:
      value = first;
      display = VarIsNull(first) ? blank : firstText;
      break;
    case boBlank:
    case boNotBlank:
      value = Variant::Null();
      display = blank;
      break;
    case boBetween:
    case boNotBetween: {
      const TkvValueInfo* a = values.ValueAt(0);
      const TkvValueInfo* b = values.ValueCount() > 1 ? values.ValueAt(1) : a;
      // The first value goes first only when it compares lower; a tie puts the second first.
      if (VarCompareEx(a->Value, b->Value) >= 0) std::swap(a, b);
      value = VarArrayOfTwo(a->Value, b->Value);
      display = a->ValueText + ";" + b->ValueText;
      break;
    }
    case boIn:
    case boNotIn: {
      std::vector<Variant> all;
      for (Integer i = 0; i < values.ValueCount(); ++i) {
        all.push_back(values.ValueAt(i)->Value);
        if (i > 0) display += ";";
        display += values.ValueAt(i)->ValueText;
      }
      value = VarArrayOf(all);
      break;
    }
    default:
      value = first;
      display = VarIsNullOrEmptyString(first) ? blank : firstText;
      break;
  }
  fCriteria->AddItem(AList, ACondition->ItemLink, BuilderToCriteriaOperator(ACondition->Operator), value, display);
}

void TkvCustomFilterControl::WriteGroup(TkvGroupViewInfo* AGroup, TkvFilterCriteriaItemList* AList) {
  AList->SetBoolOperatorKind(static_cast<CriteriaJoin>(AGroup->BoolOperator));
  for (TkvCustomRowViewInfo* row : AGroup->Rows) {
    if (auto* group = dynamic_cast<TkvGroupViewInfo*>(row)) {
      WriteGroup(group, AList->AddItemList(cjAnd));
    } else {
      WriteCondition(static_cast<TkvConditionViewInfo*>(row), AList);
    }
  }
}

void TkvCustomFilterControl::BuildCriteria() {
  EndValueEdit(true);
  // An incomplete row would leave the previous filter standing as if it were
  // the user's: it is named instead, and nothing is written.
  CheckIncompleteRows();
  fCriteria->BeginUpdate();
  try {
    fCriteria->Clear();
    WriteGroup(fRoot.get(), fCriteria->Root());
  } catch (...) {
    fCriteria->EndUpdate();
    throw;
  }
  fCriteria->EndUpdate();
}

String TkvCustomFilterControl::GetFilterCaption() {
  BuildCriteria();
  String text;
  fCriteria->GetFilterCaption(text);
  return text;
}

String TkvCustomFilterControl::GetFilterText() {
  BuildCriteria();
  String text;
  fCriteria->GetFilterText(text);
  return text;
}

void TkvCustomFilterControl::ReadLinkCriteria() {
  IkvFilterControl* link = GetFilterLink();
  TkvFilterCriteria* linked = link ? link->FilterCriteria() : nullptr;
  if (linked && linked != fCriteria.get()) fCriteria->AssignCriteria(linked);
  RebuildRows();
}

void TkvCustomFilterControl::ApplyFilter() {
  IkvFilterControl* link = GetFilterLink();
  TkvFilterCriteria* linked = link ? link->FilterCriteria() : nullptr;
  if (!linked) return;
  // Rows that make no criteria stay as the user left them.
  BuildCriteria();
  try {
    if (linked != fCriteria.get()) linked->AssignCriteria(fCriteria.get());
    if (fOnApplyFilter) fOnApplyFilter(this);
  } catch (...) {
    ReadLinkCriteria();
    throw;
  }
  ReadLinkCriteria();
}

// ---------------------------------------------------------------------------
// Filter files
// ---------------------------------------------------------------------------

void TkvCustomFilterControl::LoadFromStream(TStream* AStream) {
  if (!HasItems()) RaiseFilterControlError(LoadLocalizedResString(kvSFilterErrorBuilding));
  // Outside bytes: read whole into a criteria of their own; only a complete
  // filter replaces the current one.
  TkvFilterControlCriteria reading(this);
  reading.SetOptions(fCriteria->Options());
  reading.SetPercentWildcard(fCriteria->PercentWildcard());
  reading.SetUnderscoreWildcard(fCriteria->UnderscoreWildcard());
  String failure;
  try {
    reading.ReadData(AStream);
    if (AStream->Position() != AStream->Size()) failure = LoadLocalizedResString(kvSStreamReadError);
  } catch (const Exception& e) {
    failure = e.Message();
  }
  if (!failure.empty()) RaiseFilterControlError(Format(LoadLocalizedResString(kvSFilterUnreadable), {failure}));
  Clear();
  fCriteria->AssignCriteria(&reading);
  RebuildRows();
}

void TkvCustomFilterControl::LoadFromFile(const String& AFileName) {
  if (!FileExists(AFileName)) RaiseFilterControlError(Format(LoadLocalizedResString(kvSFilterNotARegularFile), {AFileName}));
  TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TkvCustomFilterControl::SaveToStream(TStream* AStream) {
  BuildCriteria();
  fCriteria->SaveToStream(AStream);
}

void TkvCustomFilterControl::SaveToFile(const String& AFileName) {
  // The rows first: a refused row leaves the file as it was.
  BuildCriteria();
  TFileStream stream(AFileName, fmCreate);
  fCriteria->SaveToStream(&stream);
}

// ---------------------------------------------------------------------------
// Shared captions and the dotted brush
// ---------------------------------------------------------------------------

namespace {

struct TSharedTables {
  std::array<String, 37> Operators;
  std::array<String, 4> BoolOperators;
};
std::unique_ptr<TSharedTables> gTables;
HBRUSH gDottedBrush = nullptr;
HBITMAP gDottedBitmap = nullptr;

}  // namespace

void FillFilterControlCaptionTables() {
  if (!gTables) gTables = std::make_unique<TSharedTables>();
  for (int op = 0; op <= boFuture; ++op) BuilderOperatorCaption(op, gTables->Operators[static_cast<size_t>(op)]);
  const char* const* texts[] = {&kvSFilterBoolOperatorAnd, &kvSFilterBoolOperatorOr, &kvSFilterBoolOperatorNotAnd,
                                &kvSFilterBoolOperatorNotOr};
  for (size_t i = 0; i < 4; ++i) gTables->BoolOperators[i] = LoadLocalizedResString(*texts[i]);
}

const String& TkvCustomFilterControl::OperatorCaption(Byte AOperator) {
  static const String none;
  if (!gTables) FillFilterControlCaptionTables();
  return AOperator <= boFuture ? gTables->Operators[AOperator] : none;
}

const String& TkvCustomFilterControl::BoolOperatorCaption(Byte ABoolOperator) {
  static const String none;
  if (!gTables) FillFilterControlCaptionTables();
  return ABoolOperator < 4 ? gTables->BoolOperators[ABoolOperator] : none;
}

HBRUSH FilterControlDottedBrush() { return gDottedBrush; }

void kvFilterControlInitialization() {
  // Pixels whose row and column have the same parity are set.
  static const Word bits[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  gDottedBitmap = CreateBitmap(8, 8, 1, 1, bits);
  gDottedBrush = CreatePatternBrush(gDottedBitmap);
}

void kvFilterControlFinalization() {
  if (gDottedBrush) DeleteObject(gDottedBrush);
  if (gDottedBitmap) DeleteObject(gDottedBitmap);
  gDottedBrush = nullptr;
  gDottedBitmap = nullptr;
  gTables.reset();
}
