#include "grid/kvGridCustomView.h"

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridRegisteredViews)

namespace {

TkvGridRegisteredViews* gRegisteredViews = nullptr;

bool BeginsWithDB(const String& S) { return S.rfind("DB", 0) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// The view registry
// ---------------------------------------------------------------------------

TkvGridRegisteredViews::TkvGridRegisteredViews() : TkvRegisteredClasses(true) { SetSorted(true); }

int TkvGridRegisteredViews::CompareItems(int Index1, int Index2) const {
  const bool db1 = BeginsWithDB(Descriptions(Index1));
  const bool db2 = BeginsWithDB(Descriptions(Index2));
  if (db1 != db2) return db1 ? 1 : -1;
  return TkvRegisteredClasses::CompareItems(Index1, Index2);
}

TkvGridRegisteredViews* GridRegisteredViews() { return gRegisteredViews; }

void kvGridCustomViewInitialization() { gRegisteredViews = new TkvGridRegisteredViews(); }

void kvGridCustomViewFinalization() {
  delete gRegisteredViews;
  gRegisteredViews = nullptr;
}
