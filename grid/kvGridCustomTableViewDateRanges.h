// Unit kvGridCustomTableView, its date range family: the spans of dates an
// item filters or groups by, the recently used filter values and the filter
// value list of an item. The code lives in kvGridDateRanges.cpp and
// kvGridFilterValueList.cpp. Include grid/kvGridCustomTableView.h, which
// brings it in.
#pragma once

#include "grid/kvGridCustomTableView.h"

class TkvGridDateRanges;

// A span of dates an item filters or groups by. The container the range
// belongs to gives it the date-time handling and the reference dates; a range
// that belongs to none contains no relative date. The range leaves its
// container when it is freed.
class TkvCustomGridDateRange : public TObject {
  DECLARE_CLASS(TkvCustomGridDateRange, TObject)
 public:
  TkvCustomGridDateRange() = default;
  ~TkvCustomGridDateRange() override;

  TkvGridDateRanges* Container() const { return fContainer; }

  virtual bool Contains(TDateTime ADate) = 0;
  virtual void GetDisplayText(String& AText, TDateTime ADate) = 0;
  // The value of the range as a filter condition takes it.
  virtual void RangeValueOf(bool AIgnoreTime, Variant& AValue, TDateTime ADate) {
    (void)AIgnoreTime;
    GetValue(AValue, ADate);
  }
  // With NeedsSortByTime, the time of day of ADate; else GetValue.
  virtual void GetSortValue(Variant& AValue, TDateTime ADate);
  // The group value of the range that holds ADate.
  virtual void GetValue(Variant& AValue, TDateTime ADate) = 0;
  virtual bool NeedsSortByTime() { return false; }
  virtual bool UsesTime() { return NeedsSortByTime(); }

 protected:
  // Nil without a container.
  TkvCustomGridTableDateTimeHandling* DateTimeHandling() const;

 private:
  friend class TkvGridDateRanges;
  TkvGridDateRanges* fContainer = nullptr;
};

// Every hour of the day, whatever the date.
class TkvGridHourRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridHourRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime) override { return true; }
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
  bool NeedsSortByTime() override { return true; }
};

class TkvGridDayRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridDayRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime) override { return true; }
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

// As a filter, the whole month: first day to last (at its last millisecond
// unless the time is ignored).
class TkvGridMonthRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridMonthRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime) override { return true; }
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void RangeValueOf(bool AIgnoreTime, Variant& AValue, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridYearRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridYearRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime) override { return true; }
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void RangeValueOf(bool AIgnoreTime, Variant& AValue, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

// The day before, of and after the container's today: exactly that date value.
class TkvGridYesterdayRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridYesterdayRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridTodayRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridTodayRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridTomorrowRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridTomorrowRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

// The weeks around today's (their start at the locale's first day); the
// group value is the week's start + 0.1, apart from the day itself and from
// a month or a year that starts on the same day.
class TkvGridLastWeekRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridLastWeekRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridThisWeekRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridThisWeekRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridNextWeekRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridNextWeekRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

// The months around today's; the group value is the first day + 0.2.
class TkvGridLastMonthRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridLastMonthRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridThisMonthRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridThisMonthRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridNextMonthRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridNextMonthRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

// The years around today's; the group value is 1 January + 0.3.
class TkvGridLastYearRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridLastYearRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridThisYearRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridThisYearRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

class TkvGridNextYearRange : public TkvCustomGridDateRange {
  DECLARE_CLASS(TkvGridNextYearRange, TkvCustomGridDateRange)
 public:
  bool Contains(TDateTime ADate) override;
  void GetDisplayText(String& AText, TDateTime ADate) override;
  void GetValue(Variant& AValue, TDateTime ADate) override;
};

// An ordered list of date ranges, owned, with the reference dates of the day
// of its last Init.
class TkvGridDateRanges : public TObject {
  DECLARE_CLASS(TkvGridDateRanges, TObject)
 public:
  TkvGridDateRanges() = default;
  ~TkvGridDateRanges() override;

  // Today and what follows from it, from the platform's clock and locale.
  virtual void Refresh();
  // Stores the handling, refreshes and frees every range.
  virtual void Init(TkvCustomGridTableDateTimeHandling* ADateTimeHandling);

  int Count() const { return static_cast<int>(fItems.size()); }
  TkvCustomGridDateRange* Items(int AIndex) const { return fItems.at(static_cast<size_t>(AIndex)); }
  // The list takes the range over (from the list it was in, if any).
  void Add(TkvCustomGridDateRange* ARange);
  // A new range of ARangeClass, which must be a date range class.
  TkvCustomGridDateRange* Add(TClass ARangeClass);
  // The range stays alive, belonging to no list.
  void Remove(TkvCustomGridDateRange* ARange);
  // Frees every range, the last first.
  void Clear();
  // The first range that contains ADate; nil: none.
  TkvCustomGridDateRange* Find(TDateTime ADate) const;
  bool IsEmpty() const { return fItems.empty(); }
  bool NeedsSortByTime() const;
  bool UsesTime() const;

  TkvCustomGridTableDateTimeHandling* DateTimeHandling() const { return fDateTimeHandling; }
  TDateTime Today() const { return fToday; }
  TDateTime StartOfThisWeek() const { return fStartOfThisWeek; }
  Word ThisYear() const { return fThisYear; }
  Word ThisMonth() const { return fThisMonth; }
  Word ThisDay() const { return fThisDay; }
  int ThisMonthIndex() const { return fThisMonthIndex; }

 private:
  TkvCustomGridTableDateTimeHandling* fDateTimeHandling = nullptr;
  std::vector<TkvCustomGridDateRange*> fItems;
  TDateTime fToday = 0;
  TDateTime fStartOfThisWeek = 0;
  Word fThisYear = 0;
  Word fThisMonth = 0;
  Word fThisDay = 0;
  int fThisMonthIndex = 0;
};

// The ranges an item's filter list offers: years, then months.
class TkvGridFilteringDateRanges : public TkvGridDateRanges {
  DECLARE_CLASS(TkvGridFilteringDateRanges, TkvGridDateRanges)
 public:
  using TkvGridDateRanges::Init;
  virtual void Init(TkvCustomGridTableDateTimeHandling* ADateTimeHandling, TkvGridDateTimeFilters AFilters);
};

// The ranges an item's dates are grouped by.
class TkvGridGroupingDateRanges : public TkvGridDateRanges {
  DECLARE_CLASS(TkvGridGroupingDateRanges, TkvGridDateRanges)
 public:
  using TkvGridDateRanges::Init;
  virtual void Init(TkvCustomGridTableDateTimeHandling* ADateTimeHandling, TkvGridDateTimeGrouping AGrouping);
};

// A value picked from an item's filter list; equal to another by its value.
class TkvGridFilterMRUValueItem : public TkvMRUItem {
  DECLARE_CLASS(TkvGridFilterMRUValueItem, TkvMRUItem)
 public:
  TkvGridFilterMRUValueItem(const Variant& AValue, const String& ADisplayText)
      : fValue(AValue), fDisplayText(ADisplayText) {}
  const Variant& Value() const { return fValue; }
  const String& DisplayText() const { return fDisplayText; }
  bool Equals(const TkvMRUItem* AItem) const override;

 private:
  Variant fValue;
  String fDisplayText;
};

// The values recently picked from an item's filter list, the newest first.
class TkvGridFilterMRUValueItems : public TkvMRUItems {
  DECLARE_CLASS(TkvGridFilterMRUValueItems, TkvMRUItems)
 public:
  TkvGridFilterMRUValueItems() = default;
  TkvGridFilterMRUValueItem* Items(int AIndex) const {
    return static_cast<TkvGridFilterMRUValueItem*>(GetItem(AIndex));
  }
  int Count() const { return GetCount(); }
  // An equal value moves to the front, keeping its text.
  void AddValue(const Variant& AValue, const String& ADisplayText);
  // One recent-value entry per value, the newest at the top.
  void AddMRUEntries(TkvFilterValueList* AValueList);
};

// Operator numbers 0 to 39.
using TkvGridFilterOperators = std::bitset<40>;

// The filter list of one item: the data controller's special entries and
// values, the relative date filters and date ranges of a date-time item, and
// each entry's condition. Made on the view's filter for one use.
class TkvGridFilterValueList : public TkvDataFilterValueList {
  DECLARE_CLASS(TkvGridFilterValueList, TkvDataFilterValueList)
 public:
  using TkvDataFilterValueList::TkvDataFilterValueList;

  // One date-range entry per range value found among the values, above them.
  virtual void AddDateRange(TkvCustomGridDateRange* ARange, bool AIgnoreTime);
  // The item's filtering date ranges, initialised anew.
  virtual void AddDateRanges(TkvCustomGridTableItem* AItem);
  // The relative filters of the item's date-time filters, then a separator.
  virtual void AddRelativeDateFilters(TkvCustomGridTableItem* AItem);
  // The relative date operators.
  virtual void GetDateRangeOperators(TkvGridFilterOperators& AOperators) const;
  // A relative date condition or a "between" of a listed range gives its
  // date-range entry; otherwise the data controller's answer.
  int GetIndexByCriteriaItem(TkvFilterCriteriaItem* ACondition) const override;
  // The view's item at AItemIndex.
  void Load(int AItemIndex, bool AInitSortByDisplayText = true, bool AUseFilteredValues = false) override;
  void Load(TkvCustomGridTableItem* AItem, bool ATextCompare, bool AFilteredOnly);

  // Turns the entry at AIndex into AItem's condition in AList (nil: the
  // filter's root), with AReplace in place of the item's other conditions.
  void ApplyEntry(TkvCustomGridTableItem* AItem, int AIndex, bool AAddToMRU, bool AReplace,
                  TkvFilterCriteriaItemList* AList);
  // The pair's two dates as the item shows them, joined by ";".
  void GetBetweenDisplayText(const Variant& AValue, String& AText) const;
  // The item the list was loaded or applied for.
  TkvCustomGridTableItem* Item() const { return fItem; }

 private:
  bool IsDateRangeOperator(int AOperator) const;
  TkvCustomGridTableItem* fItem = nullptr;
};
