// Filter edit helpers: operator tables, captions, the helper base, the
// registry and the value check.
#include "editors/kvFilterControlUtils.h"

#include "data/kvFilterConsts.h"
#include "editors/kvEdit.h"
#include "editors/kvEditConsts.h"
#include "foundation/kvVariants.h"

IMPLEMENT_CLASS(TkvCustomFilterEditHelper)
IMPLEMENT_CLASS(TkvFilterEditsController)

BuilderOperatorSet BuilderOperatorRange(BuilderOperator AFirst, BuilderOperator ALast) {
  BuilderOperatorSet result;
  for (int i = AFirst; i <= ALast; ++i) result.Include(static_cast<BuilderOperator>(i));
  return result;
}

const BuilderOperatorSet kvFilterComparisons = BuilderOperatorRange(boEquals, boGreaterOrEqual);
const BuilderOperatorSet kvFilterBlanks = {boBlank, boNotBlank};
const BuilderOperatorSet kvFilterPatterns = {boLike, boNotLike};
const BuilderOperatorSet kvFilterRangesAndLists = BuilderOperatorRange(boBetween, boNotIn);
const BuilderOperatorSet kvFilterLists = {boIn, boNotIn};
const BuilderOperatorSet kvFilterDates = BuilderOperatorRange(boYesterday, boFuture);

// Operators ---------------------------------------------------------------------------

CriteriaOperator BuilderToCriteriaOperator(int AOperator) {
  const int op = AOperator & 0x7F;
  if (op > boFuture) RaiseFilterControlError(LoadLocalizedResString(kvSFilterInvalidValue));
  if (op <= boNotLike) return static_cast<CriteriaOperator>(op == boNone ? coEqual : op - 1);
  if (op == boBlank) return coEqual;
  if (op == boNotBlank) return coNotEqual;
  return static_cast<CriteriaOperator>(op - 3);
}

BuilderOperator CriteriaToBuilderOperator(int AOperator, bool AIsNull) {
  if (AOperator < 0 || AOperator > coInFuture) return boNone;
  if (AIsNull && AOperator == coEqual) return boBlank;
  if (AIsNull && AOperator == coNotEqual) return boNotBlank;
  if (AOperator <= coNotLike) return static_cast<BuilderOperator>(AOperator + 1);
  return static_cast<BuilderOperator>(AOperator + 3);
}

void BuilderOperatorCaption(int AOperator, String& ACaption) {
  // The criteria captions in operator order; the blank tests have their own.
  static const char* const* const kCriteria[kvFilterOperatorKindCount] = {
      &kvSFilterOperatorEqual,        &kvSFilterOperatorNotEqual,     &kvSFilterOperatorLess,
      &kvSFilterOperatorLessEqual,    &kvSFilterOperatorGreater,      &kvSFilterOperatorGreaterEqual,
      &kvSFilterOperatorLike,         &kvSFilterOperatorNotLike,      &kvSFilterOperatorBetween,
      &kvSFilterOperatorNotBetween,   &kvSFilterOperatorInList,       &kvSFilterOperatorNotInList,
      &kvSFilterOperatorYesterday,    &kvSFilterOperatorToday,        &kvSFilterOperatorTomorrow,
      &kvSFilterOperatorLast7Days,    &kvSFilterOperatorLastWeek,     &kvSFilterOperatorLast14Days,
      &kvSFilterOperatorLastTwoWeeks, &kvSFilterOperatorLast30Days,   &kvSFilterOperatorLastMonth,
      &kvSFilterOperatorLastYear,     &kvSFilterOperatorPast,         &kvSFilterOperatorThisWeek,
      &kvSFilterOperatorThisMonth,    &kvSFilterOperatorThisYear,     &kvSFilterOperatorNext7Days,
      &kvSFilterOperatorNextWeek,     &kvSFilterOperatorNext14Days,   &kvSFilterOperatorNextTwoWeeks,
      &kvSFilterOperatorNext30Days,   &kvSFilterOperatorNextMonth,    &kvSFilterOperatorNextYear,
      &kvSFilterOperatorFuture};
  ACaption.clear();
  if (AOperator <= boNone || AOperator > boFuture) return;
  if (AOperator == boBlank) ACaption = FilterCaption(kvSFilterOperatorIsNull);
  else if (AOperator == boNotBlank) ACaption = FilterCaption(kvSFilterOperatorIsNotNull);
  else ACaption = FilterCaption(*kCriteria[BuilderToCriteriaOperator(AOperator)]);
}

void RaiseFilterControlError(const String& AMessage) { throw EkvFilterControlError(AMessage); }

// The helper base ---------------------------------------------------------------------

void TkvFilterEditHelperMeta::ClearEditParams(TkvCustomEditProperties* AProperties) const {
  AProperties->SetOnButtonClick(TkvEditButtonClickEvent());
  AProperties->SetOnChange(TNotifyEvent());
  AProperties->SetOnEditValueChanged(TNotifyEvent());
  AProperties->SetOnValidate(TkvEditValidateEvent());
}

void TkvFilterEditHelperMeta::PrepareEdit(TkvCustomEdit* AEdit, TkvCustomEditProperties* ASourceProperties) const {
  PrepareProperties(AEdit->ActiveProperties(), ASourceProperties, KeepsEditButtons());
}

bool TkvFilterEditHelperMeta::CanEditValue(const TkvCustomEditProperties*) const { return true; }

bool TkvFilterEditHelperMeta::KeepsEditButtons() const { return false; }

TClass TkvFilterEditHelperMeta::GetEditorClass() const { return nullptr; }

void TkvFilterEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass AValueTypeClass,
                                             BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = BuilderOperatorRange(boEquals, AExtended ? boNotIn : boNotBlank);
  if (!AValueTypeClass || !AValueTypeClass->IsStringType()) ASet -= kvFilterPatterns;
}

void TkvFilterEditHelperMeta::ReadEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                                            Variant& AValue, String& ADisplayText) const {
  AValue = AEdit->ReadEditValue();
  ADisplayText = AEditProperties->GetDisplayText(AValue, false);
}

void TkvFilterEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                TkvCustomEditProperties* ASourceProperties,
                                                bool AKeepButtons) const {
  AProperties->Assign(ASourceProperties);
  AProperties->Alignment()->SetHorz(taLeftJustify);
  AProperties->Alignment()->SetVert(taTopJustify);
  AProperties->SetBeepOnError(false);
  if (!AKeepButtons) AProperties->Buttons()->Clear();
  AProperties->SetReadOnly(false);
  AProperties->SetValidateOnEnter(true);
  if (!CanEditValue(ASourceProperties)) AProperties->SetDefaultValuesProvider(nullptr);
  ClearEditParams(AProperties);
}

void TkvFilterEditHelperMeta::WriteEditValue(TkvCustomEdit*, TkvCustomEditProperties*, const Variant&) const {}

TkvCustomEdit* TkvFilterEditHelperMeta::CreateValueEditor(TkvCustomEditProperties* AEditProperties,
                                                          TkvInplaceEditList* AInplaceEditList) const {
  const auto editClass = dynamic_cast<TkvCustomEditClass>(GetEditorClass());
  if (!editClass) return nullptr;
  if (AInplaceEditList) {
    TkvCustomEdit* edit = AInplaceEditList->GetEditByClass(editClass);
    PrepareEdit(edit, AEditProperties);
    return edit;
  }
  std::unique_ptr<TkvCustomEdit> edit(editClass->CreateEdit(nullptr, false));
  if (!edit) return nullptr;
  PrepareEdit(edit.get(), AEditProperties);
  return edit.release();
}

bool TkvFilterEditHelperMeta::AcceptsValue(TkvValueTypeClass AValueTypeClass, Variant& AValue) const {
  return AValueTypeClass->CanConvertValue(AValue);
}

bool TkvFilterEditHelperMeta::FiltersByDisplayText() const { return false; }

// The registry --------------------------------------------------------------------------

namespace {
TkvFilterEditsController* gFilterEditsController = nullptr;
}  // namespace

void TkvFilterEditsController::Register(TClass APropertiesClass, TClass AHelperClass) {
  if (!APropertiesClass || !AHelperClass) return;
  TkvRegisteredClassList::Register(APropertiesClass->ClassParent(), AHelperClass);
}

void TkvFilterEditsController::Unregister(TClass APropertiesClass, TClass AHelperClass) {
  if (!APropertiesClass) return;
  TkvRegisteredClassList::Unregister(APropertiesClass->ClassParent(), AHelperClass);
  if (Count() == 0 && gFilterEditsController == this) {
    gFilterEditsController = nullptr;
    delete this;
  }
}

TkvFilterEditHelperClass TkvFilterEditsController::GetHelperClass(TClass APropertiesClass) const {
  if (!APropertiesClass || !APropertiesClass->ClassParent()) return nullptr;
  return dynamic_cast<TkvFilterEditHelperClass>(FindClass(APropertiesClass->ClassParent()));
}

TkvFilterEditsController* FilterEditsController() {
  if (!gFilterEditsController) gFilterEditsController = new TkvFilterEditsController();
  return gFilterEditsController;
}

bool FilterEditsControllerExists() { return gFilterEditsController != nullptr; }

// The value check -----------------------------------------------------------------------

void CheckFilterValue(TkvCustomEdit* AEdit, Variant& AValue, int AOperator, TkvFilterEditHelperClass AHelperClass,
                      TkvValueTypeClass AValueTypeClass) {
  if (!AValueTypeClass) return;
  if (VarIsNullOrEmptyString(AValue) && !VarIsNull(AValue) && !AValueTypeClass->IsStringType())
    AValue = Variant::Null();
  if (VarIsNull(AValue) || AOperator == boLike || AOperator == boNotLike) return;
  TkvFilterEditHelperClass helper = AHelperClass ? AHelperClass : TkvCustomFilterEditHelper::StaticClass();
  bool accepted;
  try {
    accepted = helper->AcceptsValue(AValueTypeClass, AValue);
  } catch (const Exception&) {
    accepted = false;
  }
  if (accepted) return;
  if (AEdit) {
    AEdit->SetModifiedAfterEnter(true);
    if (AEdit->CanFocusNow()) AEdit->SetFocus();
  }
  RaiseFilterControlError(LoadLocalizedResString(kvSFilterInvalidValue));
}

void kvFilterControlUtilsFinalization() {
  // A registry made again by a lookup after the last unregistration is freed here.
  delete gFilterEditsController;
  gFilterEditsController = nullptr;
}
