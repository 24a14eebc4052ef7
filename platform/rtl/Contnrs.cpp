// TObjectList.
#include "platform/rtl/Contnrs.h"

#include <algorithm>

IMPLEMENT_CLASS(TObjectList)

TObjectList::~TObjectList() { Clear(); }

int TObjectList::FindInstanceOf(TClass AClass, bool AExact, int AStartAt) const {
  for (int i = std::max(0, AStartAt); i < Count(); ++i) {
    TObject* obj = Items(i);
    if (!obj) continue;
    if (AExact ? obj->ClassType() == AClass : obj->InheritsFrom(AClass)) return i;
  }
  return -1;
}

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (fOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}
