// Filter edit helpers: every editor kind that takes part in filtering names a
// helper class that tells the filter builder and the custom filter dialog which
// operators suit a column of that kind and whether a typed value suits the
// column. Here: the builder's operator enumeration with its captions and its
// mapping to the criteria operators, the helper base class, the registry that
// finds a helper by the nearest registered ancestor of a properties class, and
// the check of a typed filter value.
#pragma once

#include "data/kvDataStorage.h"
#include "data/kvFilter.h"
#include "foundation/kvClasses.h"
#include "platform/rtl/Sets.h"

class TkvCustomEdit;
class TkvCustomEditProperties;
class TkvInplaceEditList;

enum BuilderOperator : Byte {
  boNone, boEquals, boNotEquals, boLess, boLessOrEqual, boGreater, boGreaterOrEqual, boLike, boNotLike, boBlank,
  boNotBlank, boBetween, boNotBetween, boIn, boNotIn, boYesterday, boToday, boTomorrow, boLast7Days, boLastWeek,
  boLast14Days, boLastTwoWeeks, boLast30Days, boLastMonth, boLastYear, boPast, boThisWeek, boThisMonth, boThisYear,
  boNext7Days, boNextWeek, boNext14Days, boNextTwoWeeks, boNext30Days, boNextMonth, boNextYear, boFuture
};
constexpr BuilderOperator SetHigh(BuilderOperator) { return boFuture; }
using BuilderOperatorSet = TSet<BuilderOperator>;

BuilderOperatorSet BuilderOperatorRange(BuilderOperator AFirst, BuilderOperator ALast);
// The named sets of the helpers.
extern const BuilderOperatorSet kvFilterComparisons;    // 1..6
extern const BuilderOperatorSet kvFilterBlanks;         // 9, 10
extern const BuilderOperatorSet kvFilterPatterns;       // 7, 8
extern const BuilderOperatorSet kvFilterRangesAndLists; // 11..14
extern const BuilderOperatorSet kvFilterLists;          // 13, 14
extern const BuilderOperatorSet kvFilterDates;          // 15..36

DECLARE_EXCEPTION(EkvFilterControlError, Exception)

// The criteria operator of a builder operator (the value masked to 7 bits); a
// value beyond the enumeration raises EkvFilterControlError.
CriteriaOperator BuilderToCriteriaOperator(int AOperator);
// The builder operator of a criteria operator: equal and not equal with a Null
// value are the blank tests; a value beyond the criteria operators is boNone.
BuilderOperator CriteriaToBuilderOperator(int AOperator, bool AIsNull);
// The caption through the filter's caption hook; empty for boNone and beyond.
void BuilderOperatorCaption(int AOperator, String& ACaption);
[[noreturn]] void RaiseFilterControlError(const String& AMessage);

// The class operations of a helper: a helper class is never instantiated, its
// descriptor answers. A helper of an editor kind derives its own descriptor
// from its base helper's and overrides what it changes.
class TkvFilterEditHelperMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // Detaches the button click, change, edit value change and validation handlers.
  virtual void ClearEditParams(TkvCustomEditProperties* AProperties) const;
  // Fits the active properties of an editor made for a filter value.
  virtual void PrepareEdit(TkvCustomEdit* AEdit, TkvCustomEditProperties* ASourceProperties) const;
  // Whether prepared properties keep the default values provider of the source.
  virtual bool CanEditValue(const TkvCustomEditProperties* ASourceProperties) const;
  // Whether the value editor keeps the buttons of the column's editor.
  virtual bool KeepsEditButtons() const;
  // The editor class that edits filter values (none in the base).
  virtual TClass GetEditorClass() const;
  // The editor's value and the text the properties show for it.
  virtual void ReadEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties, Variant& AValue,
                             String& ADisplayText) const;
  // The operators offered for a column of the properties and value type.
  virtual void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                              BuilderOperatorSet& ASet, bool AExtended) const;
  // AProperties take the column's settings, made fit for typing a filter value.
  virtual void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                                 bool AKeepButtons) const;
  // Whether a value suits the column's value type; may convert it in place.
  virtual bool AcceptsValue(TkvValueTypeClass AValueTypeClass, Variant& AValue) const;
  // Puts a filter value into the editor (nothing in the base).
  virtual void WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                              const Variant& AValue) const;
  // Whether conditions of the kind show and compare display texts.
  virtual bool FiltersByDisplayText() const;

  // A prepared editor of GetEditorClass for a column of AEditProperties: the
  // list's editor of that class when a list is given, else a new one the
  // caller owns. None when the helper names no editor class.
  TkvCustomEdit* CreateValueEditor(TkvCustomEditProperties* AEditProperties,
                                   TkvInplaceEditList* AInplaceEditList) const;
};
using TkvFilterEditHelperClass = const TkvFilterEditHelperMeta*;

class TkvCustomFilterEditHelper : public TObject {
  DECLARE_CLASS_META(TkvCustomFilterEditHelper, TObject, TkvFilterEditHelperMeta)
 protected:
  TkvCustomFilterEditHelper() = default;
};

// The registry of helpers: each entry pairs the parent class of the properties
// class given at registration with a helper class.
class TkvFilterEditsController : public TkvRegisteredClassList {
  DECLARE_CLASS(TkvFilterEditsController, TkvRegisteredClassList)
 public:
  TkvFilterEditsController() = default;
  void Register(TClass APropertiesClass, TClass AHelperClass) override;
  void Unregister(TClass APropertiesClass, TClass AHelperClass) override;
  TkvFilterEditHelperClass GetHelperClass(TClass APropertiesClass) const;
};

// The registry, made on first use; an unregistration that empties it frees it.
TkvFilterEditsController* FilterEditsController();
// Whether a registry exists now (for tests of its life).
bool FilterEditsControllerExists();

// Checks a value typed for a condition; a value the column cannot take raises
// EkvFilterControlError "Invalid value" after the editor that holds it (when
// given) was marked modified since it took the focus and, when it can take
// the focus now, focused. AHelperClass nil: the base helper.
void CheckFilterValue(TkvCustomEdit* AEdit, Variant& AValue, int AOperator, TkvFilterEditHelperClass AHelperClass,
                      TkvValueTypeClass AValueTypeClass);

void kvFilterControlUtilsFinalization();
