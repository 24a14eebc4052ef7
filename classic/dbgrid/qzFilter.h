// The filter of the data-aware grid: a list of conditions, each a field and
// the value its records must hold, that the loaded records pass or not.
#pragma once

#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

// One condition: the field's value equals Value (Null: the field is null).
struct TqzFilterCriterion {
  String FieldName;
  Variant Value;
  String DisplayText;  // how the filter text shows the value; the value's text when empty
};

class TqzFilterCriteria : public TPersistent {
  DECLARE_CLASS(TqzFilterCriteria, TPersistent)
 public:
  TqzFilterCriteria() = default;
  void Assign(const TPersistent* Source) override;

  int Count() const { return static_cast<int>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  const TqzFilterCriterion& Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  // One condition per field: a second one for the same field replaces it.
  void Add(const String& FieldName, const Variant& Value, const String& DisplayText = String());
  void Remove(const String& FieldName);
  void Clear();
  // The condition on a field, or nullptr.
  const TqzFilterCriterion* Find(const String& FieldName) const;
  // Whether the current record of DataSet meets every condition; a field the
  // dataset does not have fails its condition.
  bool Accepts(const TDataSet* DataSet) const;
  // "NAME = 'Müller' AND ID = 3": the filter panel's text.
  String Text() const;

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 private:
  void Changed();
  std::vector<TqzFilterCriterion> fItems;
  TNotifyEvent fOnChange;
};

class TqzDBGridFilter : public TPersistent {
  DECLARE_CLASS(TqzDBGridFilter, TPersistent)
 public:
  TqzDBGridFilter();
  void Assign(const TPersistent* Source) override;
  TqzFilterCriteria* Criteria() const { return fCriteria.get(); }
  void SetCriteria(const TqzFilterCriteria* Value) { fCriteria->Assign(Value); }
  // Off: the conditions are kept but every record passes.
  bool Active() const { return fActive; }
  void SetActive(bool Value);
  // Active with at least one condition.
  bool IsFiltering() const { return fActive && !fCriteria->IsEmpty(); }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 private:
  void CriteriaChanged(TObject* Sender);
  std::unique_ptr<TqzFilterCriteria> fCriteria = std::make_unique<TqzFilterCriteria>();
  bool fActive = true;
  TNotifyEvent fOnChange;
};
