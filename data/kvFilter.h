// Filter criteria: a tree of conditions joined by AND, OR, NOT AND and NOT OR,
// the operator object of each condition, the readable caption and the filter
// expression built from the tree, and the binary filter stream (versions 1 to
// 3) in which filter files and stored filters keep it. The data controller's
// own filter, its value lists and its list of extra filters are here as well.
#pragma once

#include "data/kvDataUtils.h"
#include "data/kvFilterConsts.h"
#include "foundation/kvVariants.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Variants.h"

#include <vector>

class TkvCustomDataController;
class TkvCustomDataField;
class TkvCustomFilterCriteriaItem;
class TkvFilterCriteria;
class TkvFilterCriteriaItem;
class TkvFilterCriteriaItemList;
class TkvFilterValueList;
class TkvDataFilterCriteria;
class TkvDataStorage;
class TkvValueDef;

enum CriteriaJoin : Byte { cjAnd, cjOr, cjNotAnd, cjNotOr };

enum CriteriaOperator : Byte {
  coEqual, coNotEqual, coLess, coLessEqual, coGreater, coGreaterEqual, coLike, coNotLike, coBetween, coNotBetween,
  coInList, coNotInList, coYesterday, coToday, coTomorrow, coLast7Days, coLastWeek, coLast14Days, coLastTwoWeeks,
  coLast30Days, coLastMonth, coLastYear, coInPast, coThisWeek, coThisMonth, coThisYear, coNext7Days, coNextWeek,
  coNext14Days, coNextTwoWeeks, coNext30Days, coNextMonth, coNextYear, coInFuture
};
constexpr int kvFilterOperatorKindCount = coInFuture + 1;

enum TkvFilterCriteriaOption {
  fcoCaseInsensitive, fcoShowOperatorDescription, fcoSoftNull, fcoSoftCompare, fcoIgnoreNull
};
constexpr TkvFilterCriteriaOption SetHigh(TkvFilterCriteriaOption) { return fcoIgnoreNull; }
using TkvFilterCriteriaOptions = TSet<TkvFilterCriteriaOption>;

// ---------------------------------------------------------------------------
// Operators
// ---------------------------------------------------------------------------

class TkvFilterOperator;

class TkvFilterOperatorMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvFilterOperator* Create(TkvFilterCriteriaItem* ACriteriaItem) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvFilterCriteriaItem*> && !std::is_abstract_v<C>)
      fCreate = [](TkvFilterCriteriaItem* item) -> TkvFilterOperator* { return new C(item); };
  }

 private:
  TkvFilterOperator* (*fCreate)(TkvFilterCriteriaItem*) = nullptr;
};
using TkvFilterOperatorClass = const TkvFilterOperatorMeta*;

class TkvFilterOperator : public TObject {
  DECLARE_CLASS_META(TkvFilterOperator, TObject, TkvFilterOperatorMeta)
 public:
  explicit TkvFilterOperator(TkvFilterCriteriaItem* ACriteriaItem) : fCriteriaItem(ACriteriaItem) {}

  virtual void GetConditionExpression(const Variant& AValue, String& AText) { GetValueExpression(AValue, AText); }
  virtual void GetValueExpression(const Variant& AValue, String& AText);
  virtual void AdjustDisplayValue(String&) {}
  virtual void PrepareRange() {}
  virtual bool GetCustomValueExpression(const Variant&, String&) { return false; }
  virtual bool Matches(const Variant& AValue, const Variant& ACondition) = 0;
  virtual void GetCaption(String& AText) { GetSymbol(AText); }
  virtual void GetSymbol(String& AText) = 0;
  virtual bool ShowsCaption() const { return false; }
  virtual bool WritesWholeCondition() const { return false; }
  virtual bool IsNullTest() const { return false; }

  String Caption() {
    String text;
    GetCaption(text);
    return text;
  }
  String Symbol() {
    String text;
    GetSymbol(text);
    return text;
  }
  TkvFilterCriteriaItem* CriteriaItem() const { return fCriteriaItem; }
  TkvFilterCriteria* Criteria() const;

 private:
  TkvFilterCriteriaItem* fCriteriaItem;
};

class TkvFilterEqualOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterEqualOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "="; }
  bool WritesWholeCondition() const override;
};

class TkvFilterNotEqualOperator : public TkvFilterEqualOperator {
  DECLARE_CLASS(TkvFilterNotEqualOperator, TkvFilterEqualOperator)
 public:
  using TkvFilterEqualOperator::TkvFilterEqualOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "<>"; }
};

class TkvFilterNullOperator : public TkvFilterEqualOperator {
  DECLARE_CLASS(TkvFilterNullOperator, TkvFilterEqualOperator)
 public:
  using TkvFilterEqualOperator::TkvFilterEqualOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  bool IsNullTest() const override { return true; }
  void AdjustDisplayValue(String& AText) override;
  bool WritesWholeCondition() const override { return false; }
};

class TkvFilterNotNullOperator : public TkvFilterNullOperator {
  DECLARE_CLASS(TkvFilterNotNullOperator, TkvFilterNullOperator)
 public:
  using TkvFilterNullOperator::TkvFilterNullOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "<>"; }
};

class TkvFilterLessOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterLessOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "<"; }
};

class TkvFilterLessEqualOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterLessEqualOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "<="; }
};

class TkvFilterGreaterOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterGreaterOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = ">"; }
};

class TkvFilterGreaterEqualOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterGreaterEqualOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = ">="; }
};

class TkvFilterLikeOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterLikeOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "LIKE"; }
  void AdjustDisplayValue(String& AText) override;

 protected:
  // TrimOuterWildcards of the condition's pattern.
  int PatternKind() const;
};

class TkvFilterNotLikeOperator : public TkvFilterLikeOperator {
  DECLARE_CLASS(TkvFilterNotLikeOperator, TkvFilterLikeOperator)
 public:
  using TkvFilterLikeOperator::TkvFilterLikeOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "NOT LIKE"; }
  bool WritesWholeCondition() const override;
};

class TkvFilterBetweenOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterBetweenOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool GetCustomValueExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "BETWEEN"; }
  bool ShowsCaption() const override { return true; }
  bool WritesWholeCondition() const override;
  void AdjustDisplayValue(String& AText) override;
};

class TkvFilterNotBetweenOperator : public TkvFilterBetweenOperator {
  DECLARE_CLASS(TkvFilterNotBetweenOperator, TkvFilterBetweenOperator)
 public:
  using TkvFilterBetweenOperator::TkvFilterBetweenOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "NOT BETWEEN"; }
};

class TkvFilterInListOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterInListOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool GetCustomValueExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "IN"; }
  bool ShowsCaption() const override { return true; }
  bool WritesWholeCondition() const override;
  void AdjustDisplayValue(String& AText) override;
};

class TkvFilterNotInListOperator : public TkvFilterInListOperator {
  DECLARE_CLASS(TkvFilterNotInListOperator, TkvFilterInListOperator)
 public:
  using TkvFilterInListOperator::TkvFilterInListOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetCaption(String& AText) override;
  void GetSymbol(String& AText) override { AText = "NOT IN"; }
};

// A date range [Date1, Date2); a bound of 0 leaves that side open.
class TkvFilterDateOperator : public TkvFilterOperator {
  DECLARE_CLASS(TkvFilterDateOperator, TkvFilterOperator)
 public:
  using TkvFilterOperator::TkvFilterOperator;
  void GetConditionExpression(const Variant& AValue, String& AText) override;
  bool Matches(const Variant& AValue, const Variant& ACondition) override;
  void GetSymbol(String& AText) override { GetCaption(AText); }
  bool WritesWholeCondition() const override { return true; }
  void AdjustDisplayValue(String& AText) override { AText.clear(); }

  double Date1() const { return fDate1; }
  double Date2() const { return fDate2; }

 protected:
  double fDate1 = 0;
  double fDate2 = 0;
};

class TkvFilterLastNDaysOperator : public TkvFilterDateOperator {
  DECLARE_CLASS(TkvFilterLastNDaysOperator, TkvFilterDateOperator)
 public:
  using TkvFilterDateOperator::TkvFilterDateOperator;
  void PrepareRange() override;
  virtual int GetDayCount() const = 0;
};

class TkvFilterNextNDaysOperator : public TkvFilterDateOperator {
  DECLARE_CLASS(TkvFilterNextNDaysOperator, TkvFilterDateOperator)
 public:
  using TkvFilterDateOperator::TkvFilterDateOperator;
  void PrepareRange() override;
  virtual int GetDayCount() const = 0;
};

#define KV_FILTER_DATE_OPERATOR(Name, Base)                   \
  class Name : public Base {                                  \
    DECLARE_CLASS(Name, Base)                                 \
   public:                                                    \
    using Base::Base;                                         \
    void GetCaption(String& AText) override;                  \
    void PrepareRange() override;                             \
  };
#define KV_FILTER_NDAYS_OPERATOR(Name, Base, N)               \
  class Name : public Base {                                  \
    DECLARE_CLASS(Name, Base)                                 \
   public:                                                    \
    using Base::Base;                                         \
    void GetCaption(String& AText) override;                  \
    int GetDayCount() const override { return N; }            \
  };

KV_FILTER_DATE_OPERATOR(TkvFilterYesterdayOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterTodayOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterTomorrowOperator, TkvFilterDateOperator)
KV_FILTER_NDAYS_OPERATOR(TkvFilterLast7DaysOperator, TkvFilterLastNDaysOperator, 7)
KV_FILTER_DATE_OPERATOR(TkvFilterLastWeekOperator, TkvFilterDateOperator)
KV_FILTER_NDAYS_OPERATOR(TkvFilterLast14DaysOperator, TkvFilterLastNDaysOperator, 14)
KV_FILTER_DATE_OPERATOR(TkvFilterLastTwoWeeksOperator, TkvFilterDateOperator)
KV_FILTER_NDAYS_OPERATOR(TkvFilterLast30DaysOperator, TkvFilterLastNDaysOperator, 30)
KV_FILTER_DATE_OPERATOR(TkvFilterLastMonthOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterLastYearOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterInPastOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterThisWeekOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterThisMonthOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterThisYearOperator, TkvFilterDateOperator)
KV_FILTER_NDAYS_OPERATOR(TkvFilterNext7DaysOperator, TkvFilterNextNDaysOperator, 7)
KV_FILTER_DATE_OPERATOR(TkvFilterNextWeekOperator, TkvFilterDateOperator)
KV_FILTER_NDAYS_OPERATOR(TkvFilterNext14DaysOperator, TkvFilterNextNDaysOperator, 14)
KV_FILTER_DATE_OPERATOR(TkvFilterNextTwoWeeksOperator, TkvFilterDateOperator)
KV_FILTER_NDAYS_OPERATOR(TkvFilterNext30DaysOperator, TkvFilterNextNDaysOperator, 30)
KV_FILTER_DATE_OPERATOR(TkvFilterNextMonthOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterNextYearOperator, TkvFilterDateOperator)
KV_FILTER_DATE_OPERATOR(TkvFilterInFutureOperator, TkvFilterDateOperator)

#undef KV_FILTER_DATE_OPERATOR
#undef KV_FILTER_NDAYS_OPERATOR

// The operator class of each kind (nil outside 0..33), then the two null tests.
TkvFilterOperatorClass FilterOperatorClass(int AKind);
TkvFilterOperatorClass FilterNullOperatorClass();
TkvFilterOperatorClass FilterNotNullOperatorClass();

// ---------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------

class TkvCustomFilterCriteriaItem : public TObject {
  DECLARE_CLASS(TkvCustomFilterCriteriaItem, TObject)
 public:
  explicit TkvCustomFilterCriteriaItem(TkvFilterCriteriaItemList* AParent) : fParent(AParent) {}
  // Leaves the parent list first.
  ~TkvCustomFilterCriteriaItem() override;
  TkvCustomFilterCriteriaItem(const TkvCustomFilterCriteriaItem&) = delete;
  TkvCustomFilterCriteriaItem& operator=(const TkvCustomFilterCriteriaItem&) = delete;

  virtual void Changed();
  virtual TkvFilterCriteria* GetCriteria() const;
  virtual bool IsItemList() const = 0;
  virtual void WriteData(TStream* AStream, int AVersion);

  TkvFilterCriteriaItemList* Parent() const { return fParent; }

 private:
  friend class TkvFilterCriteriaItemList;
  friend class TkvFilterCriteria;
  friend class TkvFilterCriteriaItemMeta;
  TkvFilterCriteriaItemList* fParent;
};

class TkvFilterCriteriaItemList : public TkvCustomFilterCriteriaItem {
  DECLARE_CLASS(TkvFilterCriteriaItemList, TkvCustomFilterCriteriaItem)
 public:
  TkvFilterCriteriaItemList(TkvFilterCriteriaItemList* AParent, CriteriaJoin AJoin,
                            TkvFilterCriteria* ACriteria = nullptr)
      : TkvCustomFilterCriteriaItem(AParent), fBoolOperatorKind(AJoin), fCriteria(ACriteria) {}
  ~TkvFilterCriteriaItemList() override;

  TkvFilterCriteria* GetCriteria() const override;
  bool IsItemList() const override { return true; }
  void WriteData(TStream* AStream, int AVersion) override;
  virtual void RemoveItem(TkvCustomFilterCriteriaItem* AItem);

  int GetCount() const { return static_cast<int>(fItems.size()); }
  int Count() const { return GetCount(); }
  TkvCustomFilterCriteriaItem* GetItem(int Index) const;
  TkvCustomFilterCriteriaItem* Items(int Index) const { return GetItem(Index); }
  TkvFilterCriteriaItem* AddItem(TObject* AItemLink, CriteriaOperator AOperatorKind, const Variant& AValue,
                                 const String& ADisplayValue);
  TkvFilterCriteriaItemList* AddItemList(CriteriaJoin AJoin);
  CriteriaJoin BoolOperatorKind() const { return fBoolOperatorKind; }
  void SetBoolOperatorKind(CriteriaJoin Value);
  void Clear();

 private:
  friend class TkvFilterCriteria;
  void Append(TkvCustomFilterCriteriaItem* AItem);
  CriteriaJoin fBoolOperatorKind;
  TkvFilterCriteria* fCriteria;
  std::vector<TkvCustomFilterCriteriaItem*> fItems;
};

class TkvFilterCriteriaItemMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // Creates the condition and its operator; the caller appends it to the list.
  virtual TkvFilterCriteriaItem* Create(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                        CriteriaOperator AOperatorKind, const Variant& AValue,
                                        const String& ADisplayValue) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvFilterCriteriaItemList*, TObject*, CriteriaOperator,
                                          const Variant&, const String&> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvFilterCriteriaItemList* p, TObject* l, CriteriaOperator k, const Variant& v,
                   const String& d) -> TkvFilterCriteriaItem* { return new C(p, l, k, v, d); };
  }

 private:
  TkvFilterCriteriaItem* (*fCreate)(TkvFilterCriteriaItemList*, TObject*, CriteriaOperator, const Variant&,
                                    const String&) = nullptr;
};
using TkvFilterCriteriaItemClass = const TkvFilterCriteriaItemMeta*;

class TkvFilterCriteriaItem : public TkvCustomFilterCriteriaItem {
  DECLARE_CLASS_META(TkvFilterCriteriaItem, TkvCustomFilterCriteriaItem, TkvFilterCriteriaItemMeta)
 public:
  TkvFilterCriteriaItem(TkvFilterCriteriaItemList* AParent, TObject* AItemLink, CriteriaOperator AOperatorKind,
                        const Variant& AValue, const String& ADisplayValue);
  ~TkvFilterCriteriaItem() override;

  bool IsItemList() const override { return false; }
  void WriteData(TStream* AStream, int AVersion) override;
  virtual void GetDataValue(int ARecordIndex, Variant& AValue) const;
  virtual String GetDisplayValue();
  virtual String GetValueText(bool AReadable);
  virtual String GetFieldCaption() const;
  virtual String GetFieldName() const;
  virtual TkvFilterOperatorClass GetOperatorClass() const;
  virtual TObject* GetItemLink() const { return fItemLink; }
  virtual void RecreateOperator();
  virtual bool IsNullValue(const Variant& AValue) const;

  // After the constructor: the operator and the blank display value.
  void AfterCreate();
  TkvFilterOperator* Operator() const { return fOperator; }
  CriteriaOperator OperatorKind() const { return fOperatorKind; }
  const Variant& Value() const { return fValue; }
  const String& DisplayValue() const { return fDisplayValue; }
  void SetDisplayValue(const String& Value);
  TObject* StoredItemLink() const { return fItemLink; }
  // The value as PrepareValue of the criteria gives it, kept while the
  // criteria's options stay the same (the record test asks for it per record).
  const Variant& PreparedValue() const;

 private:
  void InitBlankDisplayValue();
  mutable Variant fPreparedValue;
  mutable bool fPrepared = false;
  mutable TkvFilterCriteriaOptions fPreparedOptions;

  String fDisplayValue;
  TObject* fItemLink;
  TkvFilterOperator* fOperator = nullptr;
  CriteriaOperator fOperatorKind;
  Variant fValue;
};

// ---------------------------------------------------------------------------
// The criteria
// ---------------------------------------------------------------------------

// Version IDs at the head of the stream; version 1 has none.
int FilterVersionID(int AVersion);
int FilterVersionFromID(int AID);
// Lists nested deeper than this in a stream are refused.
constexpr int kvFilterStreamMaxDepth = 64;

class TkvFilterValueListMeta;
using TkvFilterValueListClass = const TkvFilterValueListMeta*;

class TkvFilterCriteria : public TPersistent {
  DECLARE_CLASS(TkvFilterCriteria, TPersistent)
 public:
  TkvFilterCriteria();
  ~TkvFilterCriteria() override;

  void Assign(const TPersistent* Source) override;

  virtual void CheckChanges();
  virtual void GetBooleanValueText(const Variant& AValue, String& AText);
  virtual void GetDateTimeValueText(const Variant& AValue, String& AText);
  virtual void FilterTextHook(TkvFilterCriteriaItem*, const Variant&, String&) {}
  virtual void GetFilterCaption(String& AText) { BuildFilterText(true, AText); }
  virtual void BuildFilterText(bool AReadable, String& AText);
  virtual void GetFilterText(String& AText) { BuildFilterText(false, AText); }
  virtual int GetIDByItemLink(TObject* AItemLink) const = 0;
  virtual void GetNameByItemLink(TObject* AItemLink, String& AText) const = 0;
  virtual TkvFilterCriteriaItemClass GetItemClass() const;
  virtual void GetConditionText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText);
  virtual void GetConditionFieldText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText);
  virtual void GetConditionOperatorText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText);
  virtual void GetConditionValueText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText);
  virtual TObject* GetItemLinkByID(int AID) const = 0;
  virtual TObject* GetItemLinkByName(const String& AName) const = 0;
  virtual TkvFilterValueListClass GetValueListClass() const;
  virtual void PrepareConditions();
  virtual void PrepareValue(const Variant& AValue, Variant& AResult) const;
  virtual void UpdateHook() {}
  virtual void DoChanged();
  virtual void AssignEvents(const TkvFilterCriteria* Source);
  virtual void AssignCriteria(const TkvFilterCriteria* Source);
  virtual TkvFilterCriteriaItem* AddItem(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                         CriteriaOperator AOperatorKind, const Variant& AValue,
                                         const String& ADisplayValue);
  virtual void Changed();
  virtual TkvFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) const;
  virtual bool IsEmpty() const { return fRoot->GetCount() == 0; }
  virtual void ReadComponentStream(TStream* AStream);
  virtual void RestoreDefaults();
  virtual void WriteComponentStream(TStream* AStream);
  virtual bool IsNullValue(const Variant& AValue) const;
  // Clears the tree and reads it from the stream. A failure keeps what was read
  // up to it (as a form's stored filter is read).
  virtual void ReadData(TStream* AStream);
  virtual void WriteData(TStream* AStream, int AVersion = 0) const;

  void BeginUpdate() { ++fLockCount; }
  void EndUpdate();
  void CancelUpdate() { --fLockCount; }
  int LockCount() const { return fLockCount; }
  void Clear();
  void RemoveItemsByItemLink(TObject* AItemLink);
  void SaveToStream(TStream* AStream) const { WriteData(AStream, 0); }
  // Reads the stream into a criteria of its own first and takes the tree over
  // only when the whole stream was read; a refused stream leaves this one as
  // it was. What filter files are loaded with.
  void LoadFromStream(TStream* AStream);
  bool IsEqualTo(const TkvFilterCriteria* AOther) const;
  bool HasStoredData() const { return fRoot->BoolOperatorKind() != cjAnd || fRoot->GetCount() > 0; }
  // Whether the record passes the tree (the controller's filter supplies the values).
  bool AcceptsRecord(int ARecordIndex);

  TkvFilterCriteriaItemList* Root() const { return fRoot; }
  // What a condition stores for an item link (the data filter stores the item's field).
  TObject* StoredItemLinkOf(TObject* AItemLink) const { return GetStoredItemLink(AItemLink); }
  // The criteria's form properties: MaxValueListCount, Options and the two
  // wildcards, each stored when it differs from its default (the data filter
  // adds Active and its binary "Criteria").
  virtual void DefineFilterProperties(TFiler* Filer);
  const String& DateTimeFormat() const { return fDateTimeFormat; }
  void SetDateTimeFormat(const String& Value);
  int MaxValueListCount() const { return fMaxValueListCount; }
  void SetMaxValueListCount(int Value) { fMaxValueListCount = Value; }
  TkvFilterCriteriaOptions Options() const { return fOptions; }
  void SetOptions(TkvFilterCriteriaOptions Value);
  char32_t PercentWildcard() const { return fPercentWildcard; }
  void SetPercentWildcard(char32_t Value);
  char32_t UnderscoreWildcard() const { return fUnderscoreWildcard; }
  void SetUnderscoreWildcard(char32_t Value);
  bool SupportsLike() const { return fSupportsLike; }
  void SetSupportsLike(bool Value) { fSupportsLike = Value; }
  bool TranslateBetween() const { return fTranslateBetween; }
  void SetTranslateBetween(bool Value) { fTranslateBetween = Value; }
  bool TranslateLike() const { return fTranslateLike; }
  void SetTranslateLike(bool Value) { fTranslateLike = Value; }
  bool TranslateIn() const { return fTranslateIn; }
  void SetTranslateIn(bool Value) { fTranslateIn = Value; }
  Byte Version() const { return fVersion; }
  Byte LoadedVersion() const { return fLoadedVersion; }
  Byte SavedVersion() const { return fSavedVersion; }

  const TNotifyEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { fOnChanged = std::move(Value); }

 protected:
  void SetVersion(Byte Value) { fVersion = Value; }
  virtual TObject* GetStoredItemLink(TObject* AItemLink) const;
  void ReadItem(TStream* AStream, TkvFilterCriteriaItemList* AParent, int ADepth);
  // Moves the tree of Source into this criteria (Source is left empty).
  void TakeOverTree(TkvFilterCriteria* Source);

 private:
  void BuildListText(TkvFilterCriteriaItemList* AList, bool AReadable, String& AText);
  bool EvaluateList(TkvFilterCriteriaItemList* AList, int ARecordIndex);
  bool EvaluateCondition(TkvFilterCriteriaItem* ACondition, int ARecordIndex);
  // The test on the value a record holds for the condition.
  bool EvaluateConditionOn(TkvFilterCriteriaItem* ACondition, const Variant& ARaw);
  friend class TkvFilterRecordTest;

  TNotifyEvent fOnChanged;
  bool fChanged = false;
  String fDateTimeFormat;
  Byte fLoadedVersion = 0;
  int fLockCount = 0;
  int fMaxValueListCount = 0;
  TkvFilterCriteriaOptions fOptions;
  char32_t fPercentWildcard = U'%';
  TkvFilterCriteriaItemList* fRoot;
  mutable Byte fSavedVersion = 0;
  bool fSupportsLike = true;
  bool fTranslateBetween = false;
  bool fTranslateLike = false;
  bool fTranslateIn = false;
  char32_t fUnderscoreWildcard = U'_';
  Byte fVersion = 2;
};

// Carries a criteria through component streaming.
class TFilterWrapper : public TComponent {
  DECLARE_CLASS(TFilterWrapper, TComponent)
 public:
  explicit TFilterWrapper(TComponent* AOwner) : TComponent(AOwner) {}
  TkvFilterCriteria* Filter() const { return fFilter; }
  void SetFilter(TkvFilterCriteria* Value) { fFilter = Value; }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvFilterCriteria* fFilter = nullptr;
};

// ---------------------------------------------------------------------------
// Value lists of a column's filter drop-down
// ---------------------------------------------------------------------------

enum TkvValueListEntryKind : Byte {
  vlkAll = 0, vlkCustom = 1, vlkBlanks = 2, vlkNonBlanks = 3, vlkUser = 4, vlkValue = 5, vlkRecent = 6,
  vlkRecentSeparator = 7, vlkDateRange = 8
};

// One entry of a value list; an object, so that a list of lines can carry it.
class TkvFilterValueItem : public TObject {
  DECLARE_CLASS(TkvFilterValueItem, TObject)
 public:
  TkvFilterValueItem(TkvValueListEntryKind AKind, const Variant& AValue, const String& ADisplayText)
      : Kind(AKind), Value(AValue), DisplayText(ADisplayText) {}
  TkvValueListEntryKind Kind;
  Variant Value;
  String DisplayText;
};

class TkvFilterValueListMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvFilterValueList* Create(TkvFilterCriteria* ACriteria) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvFilterCriteria*> && !std::is_abstract_v<C>)
      fCreate = [](TkvFilterCriteria* c) -> TkvFilterValueList* { return new C(c); };
  }

 private:
  TkvFilterValueList* (*fCreate)(TkvFilterCriteria*) = nullptr;
};

class TkvFilterValueList : public TObject {
  DECLARE_CLASS_META(TkvFilterValueList, TObject, TkvFilterValueListMeta)
 public:
  explicit TkvFilterValueList(TkvFilterCriteria* ACriteria) : fCriteria(ACriteria) {}
  ~TkvFilterValueList() override { Clear(); }
  TkvFilterValueList(const TkvFilterValueList&) = delete;
  TkvFilterValueList& operator=(const TkvFilterValueList&) = delete;

  virtual int CompareItem(int AIndex, const Variant& AValue, const String& ADisplayText) const;
  virtual void Add(TkvValueListEntryKind AKind, const Variant& AValue, const String& ADisplayText, bool AAppend);
  virtual void Clear();
  virtual bool Find(const Variant& AValue, const String& ADisplayText, int& AIndex) const;
  virtual int GetIndexByCriteriaItem(TkvFilterCriteriaItem* ACondition) const;

  int GetCount() const { return static_cast<int>(fItems.size()); }
  const TkvFilterValueItem& GetItem(int Index) const { return *fItems.at(static_cast<size_t>(Index)); }
  void Delete(int Index);
  int FindItemByKind(TkvValueListEntryKind AKind, const Variant& AValue = Variant::Null()) const;
  int FindFirstOfKind(TkvValueListEntryKind AKind) const;
  int FindValue(const Variant& AValue) const;
  int GetStartValueIndex() const;
  int GetRecentSeparatorIndex() const;
  int GetMaxCount() const;
  TkvFilterCriteria* Criteria() const { return fCriteria; }
  bool SortByDisplayText() const { return fSortByDisplayText; }
  void SetSortByDisplayText(bool Value) { fSortByDisplayText = Value; }

 private:
  void InsertItem(int AIndex, TkvValueListEntryKind AKind, const Variant& AValue, const String& ADisplayText);
  TkvFilterCriteria* fCriteria;
  std::vector<TkvFilterValueItem*> fItems;
  bool fSortByDisplayText = false;
};

// ---------------------------------------------------------------------------
// The data controller's filter
// ---------------------------------------------------------------------------

class TkvDataFilterCriteria;

class TkvDataFilterCriteriaMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvDataFilterCriteria* Create(TkvCustomDataController* ADataController) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomDataController*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomDataController* c) -> TkvDataFilterCriteria* { return new C(c); };
  }

 private:
  TkvDataFilterCriteria* (*fCreate)(TkvCustomDataController*) = nullptr;
};
using TkvDataFilterCriteriaClass = const TkvDataFilterCriteriaMeta*;

using TkvDataFilterGetValueListEvent =
    TEvent<void(TkvFilterCriteria* Sender, int AItemIndex, TkvFilterValueList* AValueList)>;

class TkvDataFilterCriteria : public TkvFilterCriteria {
  DECLARE_CLASS_META(TkvDataFilterCriteria, TkvFilterCriteria, TkvDataFilterCriteriaMeta)
 public:
  explicit TkvDataFilterCriteria(TkvCustomDataController* ADataController);
  ~TkvDataFilterCriteria() override;

  void Assign(const TPersistent* Source) override;
  int GetIDByItemLink(TObject* AItemLink) const override;
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override;
  TkvFilterCriteriaItemClass GetItemClass() const override;
  TObject* GetItemLinkByID(int AID) const override;
  TObject* GetItemLinkByName(const String& AName) const override;
  TkvFilterValueListClass GetValueListClass() const override;
  void DoChanged() override;
  void AssignEvents(const TkvFilterCriteria* Source) override;
  // The item link may be an item (a column): its data field is stored instead.
  TkvFilterCriteriaItem* AddItem(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                 CriteriaOperator AOperatorKind, const Variant& AValue,
                                 const String& ADisplayValue) override;
  TkvFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) const override;

  virtual TkvFilterValueList* CreateValueList();
  virtual bool IsFiltering() const;

  bool Active() const { return fActive; }
  void SetActive(bool Value);
  TkvCustomDataController* DataController() const { return fDataController; }
  // Whether the criteria is one of the controller's extra filters (which never announce).
  bool IsExtraFilter() const;

  const TkvDataFilterGetValueListEvent& OnGetValueList() const { return fOnGetValueList; }
  void SetOnGetValueList(TkvDataFilterGetValueListEvent Value) { fOnGetValueList = std::move(Value); }
  void DefineFilterProperties(TFiler* Filer) override;

 protected:
  void DefineProperties(TFiler* Filer) override;
  TObject* GetStoredItemLink(TObject* AItemLink) const override;

 private:
  TObject* FieldOfItemLink(TObject* AItemLink) const;

  bool fActive = false;
  TkvCustomDataController* fDataController;
  bool fDestroying = false;
  TkvDataFilterGetValueListEvent fOnGetValueList;
};

class TkvDataFilterCriteriaItem : public TkvFilterCriteriaItem {
  DECLARE_CLASS(TkvDataFilterCriteriaItem, TkvFilterCriteriaItem)
 public:
  using TkvFilterCriteriaItem::TkvFilterCriteriaItem;
  TObject* GetItemLink() const override;
  void GetDataValue(int ARecordIndex, Variant& AValue) const override;
  String GetFieldCaption() const override;
  String GetFieldName() const override;

  TkvDataFilterCriteria* DataFilter() const;
  TkvCustomDataField* Field() const;
};

// The data filter's tree made ready for testing every record of a filtering
// pass. A condition that compares a field holding numbers or dates with
// numeric constants (equal, unequal, less, greater, between and their
// variants), or a field holding texts with a text for equality or
// inequality (the filter not ignoring case), reads the stored value and
// compares it as the general test would; any other condition takes the
// general test, and a record whose value is Null gets the general test's
// answer for Null. The tree must not change while the test is used.
class TkvFilterRecordTest {
 public:
  explicit TkvFilterRecordTest(TkvDataFilterCriteria* ACriteria);
  bool Accepts(int ARecordIndex);
  // When the tree is one direct condition: fills ARecords, in their order,
  // with the records 0 .. ARecordCount - 1 that pass and with ASkip (the
  // record being edited) whatever it holds, sets ARemoved when any was left
  // out, and answers True. Answers False, and leaves ARecords alone, for any
  // other tree.
  bool FillDirectly(int ARecordCount, std::vector<int>& ARecords, int ASkip, bool& ARemoved);
  // How many conditions read their stored values directly.
  int DirectConditionCount() const { return fDirectCount; }

 private:
  enum class TNodeKind : Byte { List, General, Direct };
  // How stored values and constants are compared: as 64-bit integers, as
  // doubles, or as long doubles when an integer meets a floating constant.
  enum class TCompare : Byte { Integers, Doubles, Mixed };
  enum class TStored : Byte { Smallint, Integer, Word, LargeInt, Double, Text };
  enum class TTest : Byte { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Between, NotBetween };
  struct TNode {
    TNodeKind Kind = TNodeKind::General;
    CriteriaJoin Join = cjAnd;
    TCompare Compare = TCompare::Integers;
    TStored Stored = TStored::Integer;
    TTest Test = TTest::Equal;
    int Offset = 0;
    int First = 0;  // List: the first of its children in fChildren
    int Count = 0;
    TkvFilterCriteriaItem* Condition = nullptr;
    bool NullAccepted = false;  // the general test's answer for Null
    // A number passes when it lies above Low (on it too when LowMin is 0)
    // and below High (on it too when HighMax is 0), an open side taking
    // every value; or, when Outside, when it does not.
    Int64 LowInt = 0, HighInt = 0;
    long double Low = 0, High = 0;
    int LowMin = 0, HighMax = 0;
    bool LowOpen = false, HighOpen = false, Outside = false;
    String Text;  // the constant of a text field
  };
  int AddNode(TkvCustomFilterCriteriaItem* AItem);
  bool PrepareDirect(TNode& ANode, TkvFilterCriteriaItem* ACondition) const;
  bool PrepareDirectText(TNode& ANode, TkvFilterCriteriaItem* ACondition, TkvValueDef* ADef) const;
  bool EvaluateNode(const TNode& ANode, int ARecordIndex);
  bool EvaluateDirect(const TNode& ANode, int ARecordIndex);
  template <class T>
  static bool MatchesStored(const TNode& ANode, const Byte* AData);
  // Null when the stored text is.
  static const String* StoredText(const Byte* AData);
  // Appends to ARecords the records 0 .. ARecordCount - 1 for which
  // APasses(record bytes) answers True; a record without bytes is kept by
  // ANullKept, ASkip always.
  template <class F>
  void KeepRecords(int ARecordCount, int ASkip, bool ANullKept, std::vector<int>& ARecords, F&& APasses) const;
  template <class T>
  void FillStored(const TNode& ANode, bool ANegate, int ARecordCount, int ASkip, std::vector<int>& ARecords) const;
  template <class T, class C>
  void FillInRange(const TNode& ANode, bool ANegate, int ARecordCount, int ASkip, std::vector<int>& ARecords) const;
  void FillTexts(const TNode& ANode, bool ANegate, int ARecordCount, int ASkip, std::vector<int>& ARecords) const;

  TkvDataFilterCriteria* fCriteria;
  TkvDataStorage* fStorage = nullptr;
  std::vector<TNode> fNodes;
  std::vector<int> fChildren;
  int fDirectCount = 0;
};

class TkvDataFilterValueList : public TkvFilterValueList {
  DECLARE_CLASS(TkvDataFilterValueList, TkvFilterValueList)
 public:
  using TkvFilterValueList::TkvFilterValueList;
  virtual void Load(int AItemIndex, bool AInitSortByDisplayText = true, bool AUseFilteredValues = false);
  TkvDataFilterCriteria* DataFilter() const;
};

// The controller's extra filters; the list owns them.
class TkvDataFilterList : public TList {
  DECLARE_CLASS(TkvDataFilterList, TList)
 public:
  TkvDataFilterList() = default;
  ~TkvDataFilterList() override { Clear(); }
  void Clear() override;
  void RemoveItemsByItemLink(TObject* AItemLink);
  TkvDataFilterCriteria* GetItem(int Index) const { return static_cast<TkvDataFilterCriteria*>(Items(Index)); }
};
