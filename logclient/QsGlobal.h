// Foundation of the socket library: its exception family, the system layer
// with locale-independent formatting, byte and text helpers, the canonical
// IPv6 text, a millisecond tick counter and TQsBuffer, the byte queue every IO
// handler reads from and buffers writes in.
#pragma once

#include <chrono>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Storage whose elements made without a value are left unset: a byte array
// grown to be filled by a receive or a copy is not cleared first.
template <typename T>
struct TQsUnclearedAllocator {
  using value_type = T;
  TQsUnclearedAllocator() noexcept = default;
  template <typename U>
  TQsUnclearedAllocator(const TQsUnclearedAllocator<U>&) noexcept {}
  T* allocate(size_t Count) { return std::allocator<T>().allocate(Count); }
  void deallocate(T* P, size_t Count) noexcept { std::allocator<T>().deallocate(P, Count); }
  template <typename U>
  void construct(U* P) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(P)) U;
  }
  template <typename U, typename... Args>
  void construct(U* P, Args&&... Values) {
    std::construct_at(P, std::forward<Args>(Values)...);
  }
  friend bool operator==(const TQsUnclearedAllocator&, const TQsUnclearedAllocator&) noexcept { return true; }
};

// The library's byte array. Bytes it grows by without a value (TQsBytes(n),
// resize(n)) are unset, as every such array is filled before it is read;
// resize(n, 0) gives zeros. A read hands the input buffer's storage to the
// caller and the buffer grows again for the next receive, so clearing it
// would cost a pass over every read. A copy goes through the pointer range,
// which the compiler turns into one block move (the element-wise copy of a
// vector with its own allocator is many times slower).
class TQsBytes : public std::vector<std::uint8_t, TQsUnclearedAllocator<std::uint8_t>> {
  using Base = std::vector<std::uint8_t, TQsUnclearedAllocator<std::uint8_t>>;

 public:
  using Base::Base;
  TQsBytes() noexcept = default;
  TQsBytes(const TQsBytes& Other) : Base(Other.data(), Other.data() + Other.size()) {}
  TQsBytes(TQsBytes&& Other) noexcept = default;
  TQsBytes& operator=(const TQsBytes& Other) {
    if (this != &Other) assign(Other.data(), Other.data() + Other.size());
    return *this;
  }
  TQsBytes& operator=(TQsBytes&& Other) noexcept = default;
  TQsBytes& operator=(std::initializer_list<std::uint8_t> Values) {
    assign(Values);
    return *this;
  }
};

// ---------------------------------------------------------------------------
// Exceptions
// ---------------------------------------------------------------------------

DECLARE_EXCEPTION(EQsException, Exception)
DECLARE_EXCEPTION(EQsSilentException, EQsException)
DECLARE_EXCEPTION(EQsConnClosedGracefully, EQsSilentException)
DECLARE_EXCEPTION(EQsRangeException, EQsException)
DECLARE_EXCEPTION(EQsSocketHandleError, EQsException)
DECLARE_EXCEPTION(EQsPackageSizeTooBig, EQsSocketHandleError)
DECLARE_EXCEPTION(EQsNotAllBytesSent, EQsSocketHandleError)
DECLARE_EXCEPTION(EQsCouldNotBindSocket, EQsSocketHandleError)
DECLARE_EXCEPTION(EQsCannotBindPortInRange, EQsSocketHandleError)
DECLARE_EXCEPTION(EQsInvalidPortRange, EQsSocketHandleError)
DECLARE_EXCEPTION(EQsCannotSetIPVersionWhenConnected, EQsSocketHandleError)
DECLARE_EXCEPTION(EQsStackError, EQsException)
DECLARE_EXCEPTION(EQsStackInitializationFailed, EQsStackError)
DECLARE_EXCEPTION(EQsStackSetSizeExceeded, EQsStackError)
DECLARE_EXCEPTION(EQsIPVersionUnsupported, EQsStackError)
DECLARE_EXCEPTION(EQsInvalidServiceName, EQsException)
DECLARE_EXCEPTION(EQsIPv6Unavailable, EQsException)
DECLARE_EXCEPTION(EQsAlreadyConnected, EQsException)
DECLARE_EXCEPTION(EQsClosedSocket, EQsException)
DECLARE_EXCEPTION(EQsReadTimeout, EQsException)
DECLARE_EXCEPTION(EQsWriteTimeout, EQsException)
DECLARE_EXCEPTION(EQsReadLnMaxLineLengthExceeded, EQsException)
DECLARE_EXCEPTION(EQsPortRequired, EQsException)
DECLARE_EXCEPTION(EQsHostRequired, EQsException)
DECLARE_EXCEPTION(EQsNotConnected, EQsException)
DECLARE_EXCEPTION(EQsConnectTimeout, EQsException)
DECLARE_EXCEPTION(EQsConnectException, EQsException)
DECLARE_EXCEPTION(EQsMaxCaptureLineExceeded, EQsException)
DECLARE_EXCEPTION(EQsTransparentProxyCantBind, EQsException)
DECLARE_EXCEPTION(EQsTCPConnectionError, EQsException)
DECLARE_EXCEPTION(EQsObjectTypeNotSupported, EQsTCPConnectionError)
DECLARE_EXCEPTION(EQsNoDataToRead, EQsTCPConnectionError)
DECLARE_EXCEPTION(EQsFileNotFound, EQsTCPConnectionError)
DECLARE_EXCEPTION(EQsNotEnoughDataInBuffer, EQsException)
DECLARE_EXCEPTION(EQsTooMuchDataInBuffer, EQsException)
DECLARE_EXCEPTION(EQsInterceptCircularLink, EQsException)
DECLARE_EXCEPTION(EQsTransparentProxyCircularLink, EQsException)
DECLARE_EXCEPTION(EQsTransparentProxyUDPNotSupported, EQsException)
DECLARE_EXCEPTION(EQsIOHandler, EQsException)
DECLARE_EXCEPTION(EQsIOHandlerRequiresLargeStream, EQsIOHandler)
DECLARE_EXCEPTION(EQsReplyError, EQsException)
DECLARE_EXCEPTION(EQsSocksError, EQsException)
DECLARE_EXCEPTION(EQsSocksUDPNotSupportedBySOCKSVersion, EQsException)

// A failure of the system's socket interface: the message is the title, and
// the system's text after ": " when the code is not 0.
class EQsWinsockStubError : public EQsException {
 public:
  EQsWinsockStubError(Integer Code, const String& Title);
  const char* ClassName() const override { return "EQsWinsockStubError"; }
  Integer ErrorCode() const { return fCode; }
  const String& Title() const { return fTitle; }

 private:
  Integer fCode;
  String fTitle;
};

// A failed socket call: "Socket Error # <code>" CR LF and the code's text.
class EQsSocketError : public EQsException {
 public:
  EQsSocketError(Integer Code, const String& Text);
  const char* ClassName() const override { return "EQsSocketError"; }
  Integer LastError() const { return fCode; }

 private:
  Integer fCode;
};

class EQsNotASocket : public EQsSocketError {
 public:
  using EQsSocketError::EQsSocketError;
  const char* ClassName() const override { return "EQsNotASocket"; }
};

// A numeric reply the exchange did not allow; carries the reply's code.
class EQsReplyRFCError : public EQsReplyError {
 public:
  EQsReplyRFCError(Integer Code, const String& Text) : EQsReplyError(Text), fCode(Code) {}
  const char* ClassName() const override { return "EQsReplyRFCError"; }
  Integer ReplyErrorCode() const { return fCode; }

 private:
  Integer fCode;
};

// The raise helpers: each raises Cls with the message when its test holds.
template <typename Cls>
void RaiseIfTrue(bool Condition, const String& Message) {
  if (Condition) throw Cls(Message);
}
template <typename Cls>
void RaiseIfFalse(bool Condition, const String& Message) {
  if (!Condition) throw Cls(Message);
}
template <typename Cls>
void RaiseIfSet(const void* Object, const String& Message) {
  if (Object) throw Cls(Message);
}
template <typename Cls>
void RaiseIfUnset(const void* Object, const String& Message) {
  if (!Object) throw Cls(Message);
}
template <typename Cls>
void RaiseIfOutside(Int64 Value, Int64 Min, Int64 Max, const String& Message) {
  if (Value < Min || Value > Max) throw Cls(Message);
}
template <typename Cls>
[[noreturn]] void RaiseNew(const String& Message) {
  throw Cls(Message);
}

// ---------------------------------------------------------------------------
// System layer
// ---------------------------------------------------------------------------

// The system layer: class-level operations only, in one line of classes; the
// library always reaches the runtime through the last, TQsSysWin32.
class TQsSysBase {
 public:
  // Format with the English settings, whatever the user's locale.
  static String FormatInvariant(std::string_view Fmt, std::initializer_list<TVarRec> Args);
  static const TFormatSettings& EnglishSettings();
  static Integer StrToIntTrimmed(const String& S) { return StrToInt(Trim(S)); }
  static Integer StrToIntDefTrimmed(const String& S, Integer Def) { return StrToIntDef(Trim(S), Def); }
  static Int64 StrToInt64DefTrimmed(const String& S, Int64 Def) { return StrToInt64Def(Trim(S), Def); }
};
class TQsSysVCL : public TQsSysBase {};
class TQsSysNativeVCL : public TQsSysVCL {};
class TQsSysWin32 : public TQsSysNativeVCL {};

// The library's lock.
class TQsCriticalSection : public TCriticalSection {
  DECLARE_CLASS(TQsCriticalSection, TCriticalSection)
};

// A file opened for reading with other writers locked out.
class TReadFileExclusiveStream : public TFileStream {
 public:
  explicit TReadFileExclusiveStream(const String& FileName);
};

// Stream helpers.
int ReadStreamBytes(TStream* Stream, TQsBytes& Bytes, int Offset, int Count);
void WriteStreamBytes(TStream* Stream, const TQsBytes& Bytes, int Count = -1);

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

// The text before the first Delimiter; with Delete, Input loses it and the delimiter.
String CutToken(String& Input, const String& Delimiter, bool Delete = true, bool CaseSensitive = true);
String CutTokenNoCase(String& Input, const String& Delimiter, bool Delete = true);

// Milliseconds of the platform's monotonic clock, the low 32 bits.
std::uint32_t TickCountMs();
// New - Old as unsigned 32-bit numbers, also across a wrap.
std::uint32_t TickSpan(std::uint32_t Old, std::uint32_t New);

bool IsOctalDigitChar(char C);
bool AllOctalDigits(std::string_view S);
bool IsHexDigitChar(char C);
bool AllHexDigits(std::string_view S);  // true for the empty text
bool IsInt64Text(std::string_view S);

// The full, uncompressed IPv6 text, or "" when Text is no IPv6 address.
String CanonicalIPv6Text(const String& Text);

// A time limit counted from its making; a limit of -1 or 0 is none, as with
// every time-out of the library.
class TQsDeadline {
 public:
  explicit TQsDeadline(Integer LimitMs);
  bool Limited() const { return fLimited; }
  // Milliseconds left, rounded up: -1 without a limit, 0 once it has passed.
  int LeftMs() const;
  bool Passed() const { return fLimited && LeftMs() == 0; }

 private:
  bool fLimited;
  std::chrono::steady_clock::time_point fEnd;
};

Int64 MaxInt64(Int64 A, Int64 B);
Int64 MinInt64(Int64 A, Int64 B);

TQsBytes TextToBytes(const String& Text, int Encoding = 1);
// The text encodings the library knows: one byte per character.
constexpr int QsEncodingSingleByte = 1;
TQsBytes ByteToBytes(std::uint8_t V);
TQsBytes CharToBytes(char V);
TQsBytes WordToBytes(std::uint16_t V);
TQsBytes CardinalToBytes(std::uint32_t V);
TQsBytes Int64ToBytes(std::uint64_t V);
void CopyBytesAt(const TQsBytes& Source, size_t SourceIndex, TQsBytes& Dest, size_t Count, size_t DestIndex);
void PutWordAt(TQsBytes& Bytes, size_t Index, std::uint16_t V);
void PutCardinalAt(TQsBytes& Bytes, size_t Index, std::uint32_t V);
char CharAt(const TQsBytes& Bytes, size_t Index);
std::uint16_t WordAt(const TQsBytes& Bytes, size_t Index);
std::uint32_t CardinalAt(const TQsBytes& Bytes, size_t Index);
std::uint64_t Int64At(const TQsBytes& Bytes, size_t Index);
String BytesToText(const TQsBytes& Bytes, Int64 Start = 0, Int64 Count = -1);
void WriteTextToStream(TStream* Stream, const String& Text);
bool TextIsSame(const String& A, const String& B);
void SleepMs(Cardinal Milliseconds);

// ---------------------------------------------------------------------------
// TQsBuffer
// ---------------------------------------------------------------------------

// A byte queue: the valid bytes are Storage[Head .. Head + Size - 1]. Taking
// bytes only moves Head; the data moves to the front when Head passes the
// growth step or before an append.
class TQsBuffer : public TObject {
  DECLARE_CLASS(TQsBuffer, TObject)
 public:
  using TBytesRemovedHandler = std::function<void(Int64 Count)>;
  explicit TQsBuffer(TBytesRemovedHandler Handler = nullptr);
  ~TQsBuffer() override;

  void ClearBuffer();
  // Appends (DestIndex < 0) or writes at a position; a write past the
  // capacity grows the buffer, never writes outside it.
  void PutBytes(const TQsBytes& Bytes, Int64 DestIndex = -1);
  // Room for Count more bytes after the valid data, and the bytes put there.
  std::uint8_t* AppendSpace(Int64 Count);
  void CommitAppend(Int64 Count) { fDataSize += Count; }
  Int64 FindText(const String& Text, Int64 StartPos = 0) const;
  Int64 FindBytes(const TQsBytes& Bytes, Int64 StartPos = 0) const;
  String TakeText(Int64 Count = -1);
  // From the front (SourceIndex < 0, the bytes removed) or copied from an
  // offset of the valid data (the buffer unchanged). Taking everything into
  // bytes it replaces wholly hands over the storage instead of copying it
  // (the buffer keeps the storage of Bytes for its next data).
  void TakeBytes(TQsBytes& Bytes, Int64 Count = -1, Int64 SourceIndex = -1, bool Append = true);
  void TakeToStream(TStream* Stream, Int64 Count = -1, Int64 SourceIndex = -1);
  void DropFront(Int64 Count);
  void PackFront(bool CanShrink);

  Int64 Size() const { return fDataSize; }
  Int64 Capacity() const { return static_cast<Int64>(fStorage.size()); }
  Int64 Head() const { return fHead; }
  // How the buffer's texts are held: QsEncodingSingleByte.
  int Encoding() const { return fEncoding; }
  static constexpr Int64 GrowthStep = 2048;

 private:
  void CheckCount(Int64 Count, Int64 SourceIndex) const;
  TQsBytes fStorage;
  Int64 fHead = 0;
  Int64 fDataSize = 0;
  int fEncoding = QsEncodingSingleByte;
  TBytesRemovedHandler fBytesRemoved;
};
