// Object model, class registry, assertions and the unit list.
#include "platform/rtl/System.h"

#include <cmath>
#include <map>
#include <strings.h>

namespace {

bool SameName(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

// Names compare case-insensitively (ASCII), as class names do on the platform.
struct NameLess {
  bool operator()(const String& a, const String& b) const { return ::strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<String, TClass, NameLess>& ClassRegistry() {
  static std::map<String, TClass, NameLess> registry;
  return registry;
}

Int64 DivRoundHalfEven(__int128 num, __int128 den) {
  if (den == 0) throw EZeroDivide("Floating point division by zero");
  bool negative = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  __int128 q = num / den;
  __int128 r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1))) ++q;
  __int128 result = negative ? -q : q;
  if (result > INT64_MAX || result < INT64_MIN) throw EOverflow("Floating point overflow");
  return static_cast<Int64>(result);
}

}  // namespace

Currency Currency::FromDouble(double value) {
  double scaled = value * 10000.0;
  if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled <= -9.2233720368547758e18)
    throw EOverflow("Floating point overflow");
  return FromScaled(static_cast<Int64>(std::nearbyint(scaled)));
}

Currency operator*(Currency a, Currency b) {
  return Currency::FromScaled(DivRoundHalfEven(static_cast<__int128>(a.Value) * b.Value, 10000));
}

Currency operator/(Currency a, Currency b) {
  return Currency::FromScaled(DivRoundHalfEven(static_cast<__int128>(a.Value) * 10000, b.Value));
}

bool TMetaClass::ClassNameIs(const String& name) const { return SameName(fName, name.c_str()); }

bool TMetaClass::InheritsFrom(TClass ancestor) const { return InheritanceDistance(ancestor) >= 0; }

int TMetaClass::InheritanceDistance(TClass ancestor) const {
  int distance = 0;
  for (TClass c = this; c; c = c->fParent, ++distance)
    if (c == ancestor) return distance;
  return -1;
}

TObject* TMetaClass::NewInstance() const {
  if (!fNew) throw EAbstractError(String("Class ") + fName + " cannot be created by its class reference");
  return fNew();
}

const TMetaClass* TObject::StaticClass() {
  static const TMetaInstance<TObject, TMetaClass> meta("TObject", nullptr);
  return &meta;
}

TObject::~TObject() {
  if (fLiveness) fLiveness->alive = false;
}

std::shared_ptr<TLivenessBlock> TObject::Liveness() const {
  if (!fLiveness) fLiveness = std::make_shared<TLivenessBlock>();
  return fLiveness;
}

void RegisterClass(TClass cls) {
  if (cls) ClassRegistry()[cls->ClassName()] = cls;
}

void UnRegisterClass(TClass cls) {
  if (!cls) return;
  auto& reg = ClassRegistry();
  auto it = reg.find(cls->ClassName());
  if (it != reg.end() && it->second == cls) reg.erase(it);
}

TClass GetClass(const String& name) {
  auto& reg = ClassRegistry();
  auto it = reg.find(name);
  return it == reg.end() ? nullptr : it->second;
}

TClass FindClass(const String& name) {
  if (TClass cls = GetClass(name)) return cls;
  throw EClassNotFound("Class " + name + " not found");
}

void Abort() { throw EAbort(); }

namespace {
void DefaultAssertError(const String& message, const char* file, int line) {
  throw EAssertionFailed(message + " (" + file + ", line " + std::to_string(line) + ")", AssertErrorAddr());
}
}  // namespace

TAssertErrorProc AssertErrorProc = DefaultAssertError;

namespace {
thread_local const void* gAssertErrorAddr = nullptr;
}  // namespace

const void* AssertErrorAddr() { return gAssertErrorAddr; }

void Assert(bool condition, const String& message, TSourceLocation where) {
  if (condition) return;
  gAssertErrorAddr = __builtin_return_address(0);
  TAssertErrorProc hook = AssertErrorProc ? AssertErrorProc : DefaultAssertError;
  hook(message, where.file_name(), static_cast<int>(where.line()));
}

void TUnitList::Add(const char* name, Step initialization, Step finalization) {
  // Lists that stand on the same units each add them: a unit runs once, at
  // the place it was first added.
  for (const Unit& u : fUnits)
    if (SameName(u.name, name)) return;
  fUnits.push_back({name, initialization, finalization});
}

std::vector<String> TUnitList::Names() const {
  std::vector<String> names;
  for (const Unit& u : fUnits) names.emplace_back(u.name);
  return names;
}

void TUnitList::Initialize() {
  while (fDone < fUnits.size()) {
    const Unit& u = fUnits[fDone];
    if (u.init) u.init();
    ++fDone;
  }
}

void TUnitList::Finalize() noexcept {
  while (fDone > 0) {
    const Unit& u = fUnits[--fDone];
    if (!u.fini) continue;
    try {
      u.fini();
    } catch (...) {
      // A unit's shutdown must not keep the others from running theirs.
    }
  }
}

bool TUnitList::Initialized(const char* name) const {
  for (size_t i = 0; i < fDone; ++i)
    if (SameName(fUnits[i].name, name)) return true;
  return false;
}
