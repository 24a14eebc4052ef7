// Persistent fields for test datasets: a field of class F named Name (with a
// size for string fields), owned by Owner and attached to DataSet.
#pragma once

#include "platform/db/DB.h"

template <class F>
F* AddField(TDataSet* DataSet, TComponent* Owner, const String& Name, int Size = 0) {
  auto* field = new F(Owner);
  field->SetFieldName(Name);
  if (Size > 0) field->SetSize(Size);
  field->SetDataSet(DataSet);
  return field;
}
