// What the files of the table views share inside the grid: a setter's
// compare, store and report, the update bracket, the hourglass bracket,
// enumerations read and written by identifier and the settings an option
// object gives a form.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "foundation/kvControls.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Graphics.h"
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

// A setting in a form, written while it differs from its default. Enumerations
// and counts go as integers; a stored enumerator out of range is ignored.
template <class Owner>
void DefineBoolean(TFiler* AFiler, Owner* AOwner, const String& AName, bool AValue, bool ADefault,
                   void (Owner::*ASet)(bool)) {
  AFiler->DefineProperty(
      AName, [AOwner, ASet](TReader* r) { (AOwner->*ASet)(r->ReadBoolean()); },
      [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AValue != ADefault);
}

template <class Owner>
void DefineInteger(TFiler* AFiler, Owner* AOwner, const String& AName, int AValue, int ADefault,
                   void (Owner::*ASet)(int)) {
  AFiler->DefineProperty(
      AName, [AOwner, ASet](TReader* r) { (AOwner->*ASet)(r->ReadInteger()); },
      [AValue](TWriter* w) { w->WriteInteger(AValue); }, AValue != ADefault);
}

template <class Owner, class E>
void DefineEnum(TFiler* AFiler, Owner* AOwner, const String& AName, E AValue, E ADefault, E AHigh,
                void (Owner::*ASet)(E)) {
  AFiler->DefineProperty(
      AName,
      [AOwner, ASet, AHigh](TReader* r) {
        const Int64 value = r->ReadInteger();
        if (value >= 0 && value <= Int64(AHigh)) (AOwner->*ASet)(E(value));
      },
      [AValue](TWriter* w) { w->WriteInteger(Int64(AValue)); }, AValue != ADefault);
}

template <class Owner>
void DefineText(TFiler* AFiler, Owner* AOwner, const String& AName, const String& AValue, bool AStored,
                void (Owner::*ASet)(const String&)) {
  AFiler->DefineProperty(
      AName, [AOwner, ASet](TReader* r) { (AOwner->*ASet)(r->ReadString()); },
      [AValue](TWriter* w) { w->WriteString(AValue); }, AStored);
}

// A colour goes by its name when it has one (clBtnFace), else as its number;
// a name that names no colour is ignored.
template <class Owner>
void DefineColor(TFiler* AFiler, Owner* AOwner, const String& AName, TColor AValue, TColor ADefault,
                 void (Owner::*ASet)(TColor)) {
  AFiler->DefineProperty(
      AName,
      [AOwner, ASet](TReader* r) {
        if (r->NextValue() != vaIdent) return (AOwner->*ASet)(r->ReadInteger());
        TColor color;
        if (IdentToColor(r->ReadIdent(), color)) (AOwner->*ASet)(color);
      },
      [AValue](TWriter* w) {
        const String name = ColorToString(AValue);
        TColor named;
        if (IdentToColor(name, named))
          w->WriteIdent(name);
        else
          w->WriteInteger(AValue);
      },
      AValue != ADefault);
}

}  // namespace kvgridtable
