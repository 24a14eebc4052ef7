// What the files of the table views share inside the grid: a setter's
// compare, store and report, the update bracket, the hourglass bracket and
// enumerations read and written by identifier.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "foundation/kvControls.h"
#include "grid/kvGridCustomView.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace kvgridtable {

// Stores AValue and reports a change of AKind to the owner; false when unchanged.
template <class T, class Owner>
bool Store(Owner* AOwner, T& AField, T AValue, int AKind) {
  if (AField == AValue) return false;
  AField = std::move(AValue);
  AOwner->Changed(AKind);
  return true;
}

// Runs AStep inside the update lock of a view (or of anything with
// BeginUpdate and EndUpdate), released whatever it raises.
template <class T, class F>
void Locked(T* AView, F&& AStep) {
  AView->BeginUpdate();
  try {
    AStep();
  } catch (...) {
    AView->EndUpdate();
    throw;
  }
  AView->EndUpdate();
}

// The hourglass cursor for a change that may take long.
template <class F>
void WithHourglass(F&& AStep) {
  BeginHourglassCursor();
  try {
    AStep();
  } catch (...) {
    EndHourglassCursor();
    throw;
  }
  EndHourglassCursor();
}

// The enumerator an identifier names; one that names none is ignored.
template <class E, std::size_t N>
void ReadIdent(TReader* AReader, const char* const (&ANames)[N], const std::function<void(E)>& ASet) {
  const String name = AReader->ReadIdent();
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(name, ANames[i])) {
      ASet(static_cast<E>(i));
      return;
    }
}

template <class E, std::size_t N>
void DefineIdent(TFiler* AFiler, const char* AName, const char* const (&ANames)[N], E AValue, bool AStored,
                 std::function<void(E)> ASet) {
  AFiler->DefineProperty(
      AName, [&ANames, ASet](TReader* r) { ReadIdent<E>(r, ANames, ASet); },
      [&ANames, AValue](TWriter* w) { w->WriteIdent(ANames[static_cast<std::size_t>(AValue)]); }, AStored);
}

}  // namespace kvgridtable
