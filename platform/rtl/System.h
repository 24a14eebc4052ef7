// Core of the runtime library: basic types, the object model with metaclasses,
// exceptions, comparable event delegates, liveness links, assertions and the
// ordered unit start-up list. Everything else in the system builds on this file.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------

// Text is UTF-8 throughout. Byte payloads (blobs, pictures) use TBytes or the
// Variant's byte-string kind, never String.
using String = std::string;
using AnsiString = std::string;
using WideString = std::u16string;
using Char = char;
using WideChar = char16_t;

using ShortInt = std::int8_t;
using Smallint = std::int16_t;
using Integer = std::int32_t;
using LongInt = std::int32_t;
using Int64 = std::int64_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using LongWord = std::uint32_t;
using Cardinal = std::uint32_t;
using UInt64 = std::uint64_t;
using NativeInt = std::intptr_t;
using NativeUInt = std::uintptr_t;
using Single = float;
using Double = double;
// Extended arithmetic uses the x87 80-bit format of long double; its 10-byte
// stream form is always converted by hand, never copied from memory.
using Extended = long double;
static_assert(sizeof(void*) == 8, "Korvada is built for 64-bit targets");

using TBytes = std::vector<Byte>;

// Days since 30 Dec 1899; the fraction is the time of day. A negative date
// counts days backwards but keeps a positive fraction (-1.25 = 29 Dec 1899 06:00).
using TDateTime = double;
using TDate = double;
using TTime = double;

// Fixed-point currency: the value times 10000 in a 64-bit integer.
struct Currency {
  Int64 Value = 0;  // scaled by 10000

  constexpr Currency() = default;
  static constexpr Currency FromScaled(Int64 scaled) { Currency c; c.Value = scaled; return c; }
  static constexpr Currency FromInt(Int64 whole) { return FromScaled(whole * 10000); }
  // Rounds half to even at the fourth decimal, as the platform does.
  static Currency FromDouble(double value);
  double ToDouble() const { return static_cast<double>(Value) / 10000.0; }

  friend constexpr bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
  friend constexpr Currency operator+(Currency a, Currency b) { return FromScaled(a.Value + b.Value); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromScaled(a.Value - b.Value); }
  friend constexpr Currency operator-(Currency a) { return FromScaled(-a.Value); }
  friend Currency operator*(Currency a, Currency b);  // rounded half to even
  friend Currency operator/(Currency a, Currency b);  // rounded half to even
};

// ---------------------------------------------------------------------------
// Object model
// ---------------------------------------------------------------------------

class TObject;
class TMetaClass;
using TClass = const TMetaClass*;

// A class reference points to one of these descriptors, one per class. The
// descriptor's virtual functions are the class's "class methods": a subsystem
// whose classes need them derives its own descriptor type from the parent
// class's descriptor type and overrides them, so that a call through a class
// reference reaches the most derived class's version. Virtual constructors are
// bound once per class by BindFactory<C>().
class TMetaClass {
 public:
  TMetaClass(const char* name, TClass parent) : fName(name), fParent(parent) {}
  virtual ~TMetaClass() = default;
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const char* ClassName() const { return fName; }
  bool ClassNameIs(const String& name) const;  // case-insensitive, as the platform compares names
  TClass ClassParent() const { return fParent; }
  bool InheritsFrom(TClass ancestor) const;
  // Distance from this class up to ancestor (0 = same class), or -1 when unrelated.
  int InheritanceDistance(TClass ancestor) const;

  // Creates an instance with the default constructor; raises EAbstractError for
  // classes that have none.
  TObject* NewInstance() const;

  template <class C>
  void BindFactory() {
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
      fNew = [] { return static_cast<TObject*>(new C()); };
  }

 private:
  const char* fName;
  TClass fParent;
  TObject* (*fNew)() = nullptr;
};

// The descriptor object of class C: an instance of C's descriptor type with
// every virtual constructor bound to C. Created on first use.
template <class C, class Meta>
class TMetaInstance final : public Meta {
 public:
  TMetaInstance(const char* name, TClass parent) : Meta(name, parent) { this->template BindFactory<C>(); }
};

// Put first in a class body. DECLARE_CLASS keeps the parent's descriptor type;
// DECLARE_CLASS_META names a descriptor type of the class's own (derived from the
// parent's). IMPLEMENT_CLASS(C) goes into the class's .cpp file.
#define DECLARE_CLASS_META(Cls, Base, Meta)                                  \
 public:                                                                     \
  using inherited = Base;                                                    \
  using MetaType = Meta;                                                     \
  static const MetaType* StaticClass();                                      \
  const MetaType* ClassType() const override { return Cls::StaticClass(); } \
                                                                             \
 private:
#define DECLARE_CLASS(Cls, Base) DECLARE_CLASS_META(Cls, Base, Base::MetaType)
#define IMPLEMENT_CLASS(Cls)                                                                  \
  const Cls::MetaType* Cls::StaticClass() {                                                  \
    static const ::TMetaInstance<Cls, Cls::MetaType> meta(#Cls, Cls::inherited::StaticClass()); \
    return &meta;                                                                             \
  }

struct TLivenessBlock;

// Root of every class with identity. Objects are not copyable; they are owned
// by a component, a list or a std::unique_ptr and freed with delete.
class TObject {
 public:
  using MetaType = TMetaClass;
  static const TMetaClass* StaticClass();
  virtual const TMetaClass* ClassType() const { return StaticClass(); }

  TObject() = default;
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  const char* ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }
  template <class T>
  bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }

 private:
  template <class T>
  friend class TWeakRef;
  std::shared_ptr<TLivenessBlock> Liveness() const;
  mutable std::shared_ptr<TLivenessBlock> fLiveness;
};

template <class T>
void FreeAndNil(T*& obj) {
  T* p = obj;
  obj = nullptr;
  delete p;
}

// Class registry by name, for streaming and for the registries of subsystems
// that look classes up by their text.
void RegisterClass(TClass cls);
void UnRegisterClass(TClass cls);
TClass GetClass(const String& name);   // nullptr when unknown
TClass FindClass(const String& name);  // raises EClassNotFound ("Class %s not found")

// ---------------------------------------------------------------------------
// Liveness links
// ---------------------------------------------------------------------------

struct TLivenessBlock {
  bool alive = true;
};

// A weak reference to any TObject, cleared when the object is destroyed. Used
// around calls during which a handler may free the object the caller runs on.
template <class T>
class TWeakRef {
 public:
  TWeakRef() = default;
  TWeakRef(T* obj) { Reset(obj); }  // NOLINT: implicit like a pointer
  void Reset(T* obj = nullptr) {
    fObj = obj;
    fBlock = obj ? static_cast<const TObject*>(obj)->Liveness() : nullptr;
  }
  T* Get() const { return fBlock && fBlock->alive ? fObj : nullptr; }
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  T* operator->() const { return Get(); }

 private:
  T* fObj = nullptr;
  std::shared_ptr<TLivenessBlock> fBlock;
};

// ---------------------------------------------------------------------------
// Event delegates
// ---------------------------------------------------------------------------

// An event handler: an object with a member function, or a free function. Two
// delegates compare equal when they name the same object and member function
// (or the same function/identity), as the platform compares method pointers.
template <class Sig>
class TEvent;

template <class R, class... A>
class TEvent<R(A...)> {
 public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}  // NOLINT

  template <class C, class M>
  TEvent(C* obj, R (M::*fn)(A...)) {
    static_assert(std::is_base_of_v<M, C>, "member function of another class");
    static_assert(sizeof(fn) <= sizeof(fCode), "member function pointer too large");
    fData = static_cast<M*>(obj);
    std::memcpy(fCode.data(), &fn, sizeof(fn));
    fCall = [obj, fn](A... a) -> R { return (obj->*fn)(std::forward<A>(a)...); };
  }

  TEvent(R (*fn)(A...)) {  // NOLINT: a free function is its own identity
    if (!fn) return;
    std::memcpy(fCode.data(), &fn, sizeof(fn));
    fCall = fn;
  }

  // A callable with an explicit identity (a lambda in a test, say): two
  // delegates made with the same identity and data compare equal.
  template <class F>
  static TEvent Function(F&& fn, const void* identity, const void* data = nullptr) {
    TEvent e;
    e.fData = const_cast<void*>(data);
    std::memcpy(e.fCode.data(), &identity, sizeof(identity));
    e.fCall = std::forward<F>(fn);
    return e;
  }

  explicit operator bool() const { return static_cast<bool>(fCall); }
  R operator()(A... a) const { return fCall(std::forward<A>(a)...); }
  void* Data() const { return fData; }  // the object, as TMethod.Data
  friend bool operator==(const TEvent& x, const TEvent& y) {
    if (!x.fCall || !y.fCall) return !x.fCall && !y.fCall;
    return x.fData == y.fData && x.fCode == y.fCode;
  }

 private:
  void* fData = nullptr;
  std::array<unsigned char, 16> fCode{};
  std::function<R(A...)> fCall;
};

template <class Sig>
bool Assigned(const TEvent<Sig>& e) { return static_cast<bool>(e); }
template <class T>
bool Assigned(const T* p) { return p != nullptr; }

using TNotifyEvent = TEvent<void(TObject* Sender)>;

// ---------------------------------------------------------------------------
// Exceptions
// ---------------------------------------------------------------------------

struct TVarRec;

// Base of every exception the system raises. Handlers catch by class; the
// message is UTF-8 text shown to the user as it stands.
class Exception : public std::exception {
 public:
  explicit Exception(String message) : fMessage(std::move(message)) {}
  // Message built with Format(fmt, args).
  Exception(const String& fmt, std::initializer_list<TVarRec> args);
  ~Exception() override = default;

  const String& Message() const { return fMessage; }
  void SetMessage(String message) { fMessage = std::move(message); }
  const char* what() const noexcept override { return fMessage.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }
  int HelpContext = 0;

 private:
  String fMessage;
};

#define DECLARE_EXCEPTION(Cls, Base)                                \
  class Cls : public Base {                                         \
   public:                                                          \
    using Base::Base;                                               \
    const char* ClassName() const override { return #Cls; }         \
  };

// Silent exception: the application's handler shows nothing for it.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  const char* ClassName() const override { return "EAbort"; }
};
[[noreturn]] void Abort();

DECLARE_EXCEPTION(EConvertError, Exception)
DECLARE_EXCEPTION(EVariantError, Exception)
DECLARE_EXCEPTION(EListError, Exception)
DECLARE_EXCEPTION(EStringListError, Exception)
DECLARE_EXCEPTION(EStreamError, Exception)
DECLARE_EXCEPTION(EFilerError, EStreamError)
DECLARE_EXCEPTION(EReadError, EFilerError)
DECLARE_EXCEPTION(EWriteError, EFilerError)
DECLARE_EXCEPTION(EClassNotFound, EFilerError)
DECLARE_EXCEPTION(EFCreateError, EStreamError)
DECLARE_EXCEPTION(EFOpenError, EStreamError)
DECLARE_EXCEPTION(EInvalidOperation, Exception)
DECLARE_EXCEPTION(EComponentError, Exception)
DECLARE_EXCEPTION(EOutOfResources, Exception)
// A failed assertion; ErrorAddr is its place, the code address of the
// failing Assert call (nullptr when not known).
class EAssertionFailed : public Exception {
 public:
  explicit EAssertionFailed(String message, const void* errorAddr = nullptr)
      : Exception(std::move(message)), fErrorAddr(errorAddr) {}
  const char* ClassName() const override { return "EAssertionFailed"; }
  const void* ErrorAddr() const { return fErrorAddr; }

 private:
  const void* fErrorAddr;
};
DECLARE_EXCEPTION(EAbstractError, Exception)
DECLARE_EXCEPTION(EInvalidPointer, Exception)
DECLARE_EXCEPTION(EInvalidCast, Exception)
DECLARE_EXCEPTION(EIntError, Exception)
DECLARE_EXCEPTION(EDivByZero, EIntError)
DECLARE_EXCEPTION(ERangeError, EIntError)
DECLARE_EXCEPTION(EIntOverflow, EIntError)
DECLARE_EXCEPTION(EMathError, Exception)
DECLARE_EXCEPTION(EZeroDivide, EMathError)
DECLARE_EXCEPTION(EOverflow, EMathError)
DECLARE_EXCEPTION(EInvalidArgument, EMathError)
DECLARE_EXCEPTION(EOSError, Exception)
DECLARE_EXCEPTION(EIniFileException, Exception)
DECLARE_EXCEPTION(ERegistryException, Exception)
DECLARE_EXCEPTION(EOutOfMemory, Exception)
DECLARE_EXCEPTION(ENotSupportedException, Exception)

// ---------------------------------------------------------------------------
// Assertions
// ---------------------------------------------------------------------------

// The place of a call in the source, as std::source_location gives it where the standard
// library has it; otherwise built from the compiler's built-ins.
#if defined(__cpp_lib_source_location)
using TSourceLocation = std::source_location;
#else
class TSourceLocation {
 public:
  static constexpr TSourceLocation current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
    TSourceLocation where;
    where.fFile = file;
    where.fLine = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return fFile; }
  constexpr unsigned line() const noexcept { return static_cast<unsigned>(fLine); }

 private:
  const char* fFile = "";
  int fLine = 0;
};
#endif

using TAssertErrorProc = void (*)(const String& message, const char* file, int line);
// Replaceable hook; the default raises EAssertionFailed with "<message> (<file>, line <n>)".
extern TAssertErrorProc AssertErrorProc;
// While the hook runs: the code address of the failing Assert call.
const void* AssertErrorAddr();
void Assert(bool condition, const String& message = "Assertion failed",
            TSourceLocation where = TSourceLocation::current());

// ---------------------------------------------------------------------------
// Unit start-up and shutdown
// ---------------------------------------------------------------------------

// The program's main block lists the units' initialization and finalization
// steps in dependency order; Initialize runs them forwards, Finalize backwards
// (only those that were initialized), and finalization never throws.
class TUnitList {
 public:
  using Step = void (*)();
  // A name already listed (in any case) is not added again.
  void Add(const char* name, Step initialization, Step finalization);
  void Initialize();
  void Finalize() noexcept;
  bool Initialized(const char* name) const;
  // The units' names in start-up order.
  std::vector<String> Names() const;
  ~TUnitList() { Finalize(); }

 private:
  struct Unit {
    const char* name;
    Step init;
    Step fini;
  };
  std::vector<Unit> fUnits;
  size_t fDone = 0;
};
