#include "classic/dbgrid/qzFilter.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzFilterCriteria)
IMPLEMENT_CLASS(TqzDBGridFilter)

void TqzFilterCriteria::Assign(const TPersistent* Source) {
  if (const auto* c = dynamic_cast<const TqzFilterCriteria*>(Source)) {
    fItems = c->fItems;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TqzFilterCriteria::Add(const String& FieldName, const Variant& Value, const String& DisplayText) {
  for (TqzFilterCriterion& c : fItems)
    if (SameText(c.FieldName, FieldName)) {
      c.Value = Value;
      c.DisplayText = DisplayText;
      Changed();
      return;
    }
  fItems.push_back({FieldName, Value, DisplayText});
  Changed();
}

void TqzFilterCriteria::Remove(const String& FieldName) {
  auto it = std::find_if(fItems.begin(), fItems.end(),
                         [&](const TqzFilterCriterion& c) { return SameText(c.FieldName, FieldName); });
  if (it == fItems.end()) return;
  fItems.erase(it);
  Changed();
}

void TqzFilterCriteria::Clear() {
  if (fItems.empty()) return;
  fItems.clear();
  Changed();
}

const TqzFilterCriterion* TqzFilterCriteria::Find(const String& FieldName) const {
  for (const TqzFilterCriterion& c : fItems)
    if (SameText(c.FieldName, FieldName)) return &c;
  return nullptr;
}

bool TqzFilterCriteria::Accepts(const TDataSet* DataSet) const {
  for (const TqzFilterCriterion& c : fItems) {
    TField* f = DataSet->FindField(c.FieldName);
    if (!f) return false;
    const bool wantNull = VarIsNull(c.Value) || VarIsEmpty(c.Value);
    if (f->IsNull() != wantNull) return false;
    if (wantNull) continue;
    if (VarCompareForSort(f->Value(), c.Value) != 0 && f->AsString() != VarToStr(c.Value)) return false;
  }
  return true;
}

String TqzFilterCriteria::Text() const {
  String out;
  for (const TqzFilterCriterion& c : fItems) {
    if (!out.empty()) out += " AND ";
    if (VarIsNull(c.Value) || VarIsEmpty(c.Value)) {
      out += c.FieldName + " IS NULL";
      continue;
    }
    const String shown = c.DisplayText.empty() ? VarToStr(c.Value) : c.DisplayText;
    out += c.FieldName + " = " + (VarIsStr(c.Value) ? QuotedStr(shown) : shown);
  }
  return out;
}

void TqzFilterCriteria::Changed() {
  if (fOnChange) fOnChange(this);
}

TqzDBGridFilter::TqzDBGridFilter() {
  fCriteria->SetOnChange(TNotifyEvent(this, &TqzDBGridFilter::CriteriaChanged));
}

void TqzDBGridFilter::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TqzDBGridFilter*>(Source)) {
    fActive = f->fActive;
    fCriteria->Assign(f->fCriteria.get());
    return;
  }
  TPersistent::Assign(Source);
}

void TqzDBGridFilter::SetActive(bool Value) {
  if (fActive == Value) return;
  fActive = Value;
  if (fOnChange) fOnChange(this);
}

void TqzDBGridFilter::CriteriaChanged(TObject*) {
  if (fOnChange) fOnChange(this);
}
