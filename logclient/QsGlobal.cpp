// The socket library's foundation: exceptions, system layer, helpers, buffer.
#include "logclient/QsGlobal.h"

#include "logclient/QsStack.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_CLASS(TQsBuffer)
IMPLEMENT_CLASS(TQsCriticalSection)

// ---------------------------------------------------------------------------
// Exceptions and system layer
// ---------------------------------------------------------------------------

namespace {
String StubMessage(Integer code, const String& title) {
  if (code == 0) return title;
  return title + ": " + std::strerror(code);
}
}  // namespace

EQsWinsockStubError::EQsWinsockStubError(Integer Code, const String& Title)
    : EQsException(StubMessage(Code, Title)), fCode(Code), fTitle(Title) {}

EQsSocketError::EQsSocketError(Integer Code, const String& Text)
    : EQsException(TQsSysWin32::FormatInvariant("Socket Error # %d\r\n%s", {Code, Text})), fCode(Code) {}

const TFormatSettings& TQsSysBase::EnglishSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings fs = TFormatSettings::English();
    fs.CurrencyFormat = 0;
    fs.NegCurrFormat = 0;
    fs.CurrencyString = "$";
    fs.CurrencyDecimals = 2;
    fs.ThousandSeparator = ',';
    fs.DecimalSeparator = '.';
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    fs.ListSeparator = ',';
    fs.TimeAMString = "AM";
    fs.TimePMString = "PM";
    return fs;
  }();
  return settings;
}

String TQsSysBase::FormatInvariant(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  return Format(Fmt, Args, EnglishSettings());
}

TReadFileExclusiveStream::TReadFileExclusiveStream(const String& FileName)
    : TFileStream(FileName, fmOpenRead | fmShareDenyWrite) {}

int ReadStreamBytes(TStream* Stream, TQsBytes& Bytes, int Offset, int Count) {
  Assert(Stream != nullptr, "a stream to read from");
  if (Bytes.empty()) Bytes.resize(1, 0);
  if (Count < 0) Count = static_cast<int>(Stream->Size() - Stream->Position());
  if (Count == 0) return 0;
  // What the stream does not deliver, and a gap before Offset, read as zeros.
  if (static_cast<int>(Bytes.size()) < Offset + Count) Bytes.resize(static_cast<size_t>(Offset + Count), 0);
  return static_cast<int>(Stream->Read(Bytes.data() + Offset, Count));
}

void WriteStreamBytes(TStream* Stream, const TQsBytes& Bytes, int Count) {
  Assert(Stream != nullptr, "a stream to write to");
  if (Bytes.empty() || Count == 0) return;
  const size_t n = Count < 0 ? Bytes.size() : std::min(Bytes.size(), static_cast<size_t>(Count));
  Stream->WriteBuffer(Bytes.data(), static_cast<Int64>(n));
}

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

String CutToken(String& Input, const String& Delimiter, bool Delete, bool CaseSensitive) {
  size_t pos;
  if (CaseSensitive)
    pos = Input.find(Delimiter);
  else
    pos = UpperCase(Input).find(UpperCase(Delimiter));
  String token;
  if (pos == String::npos) {
    token = Input;
    if (Delete) Input.clear();
  } else {
    token = Input.substr(0, pos);
    if (Delete) Input.erase(0, pos + Delimiter.size());
  }
  return token;
}

String CutTokenNoCase(String& Input, const String& Delimiter, bool Delete) {
  return CutToken(Input, Delimiter, Delete, false);
}

std::uint32_t TickCountMs() { return static_cast<std::uint32_t>(Clock().TickCount64()); }

// The plain modular difference: a wrapped counter still gives the real span.
std::uint32_t TickSpan(std::uint32_t Old, std::uint32_t New) { return New - Old; }

bool IsOctalDigitChar(char C) { return C >= '0' && C <= '7'; }
bool AllOctalDigits(std::string_view S) { return std::all_of(S.begin(), S.end(), IsOctalDigitChar); }
bool IsHexDigitChar(char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}
bool AllHexDigits(std::string_view S) { return std::all_of(S.begin(), S.end(), IsHexDigitChar); }
bool IsInt64Text(std::string_view S) {
  Int64 v;
  return TryStrToInt64(S, v);
}

namespace {

// One hexadecimal group of at most FFFF, upper case, no leading zeros.
bool HexGroup(const String& s, String& out) {
  if (s.empty() || s.size() > 4 || !AllHexDigits(s)) return false;
  unsigned v = static_cast<unsigned>(std::stoul(s, nullptr, 16));
  out += IntToHex(static_cast<Int64>(v), 1);
  return true;
}

}  // namespace

String CanonicalIPv6Text(const String& Text) {
  if (Text.empty()) return String();
  String s = Text;
  if (s.front() == ':') s.insert(s.begin(), '0');
  if (s.back() == ':') s.push_back('0');
  std::vector<size_t> colons, dots;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.') {
      dots.push_back(i);
      if (dots.size() > 3) return String();
    } else if (c == ':') {
      colons.push_back(i);
      if (colons.size() > 7) return String();
    } else if (c >= '0' && c <= '9') {
    } else if (IsHexDigitChar(c) && dots.empty()) {
    } else {
      return String();
    }
  }
  const bool v4tail = !dots.empty();
  if (v4tail) {
    if (dots.size() != 3 || colons.size() < 2 || colons.size() > 6 || dots.front() < colons.back()) return String();
  } else if (colons.size() < 2) {
    return String();
  }
  String out;
  if (!HexGroup(s.substr(0, colons[0]), out)) return String();
  bool compressed = false;
  for (size_t k = 0; k + 1 < colons.size(); ++k) {
    const size_t a = colons[k], b = colons[k + 1];
    if (b == a + 1) {
      if (compressed) return String();
      compressed = true;
      const int zeros = (v4tail ? 7 : 8) - static_cast<int>(colons.size());
      for (int z = 0; z < zeros; ++z) out += ":0";
    } else {
      out += ':';
      if (!HexGroup(s.substr(a + 1, b - a - 1), out)) return String();
    }
  }
  const String last = s.substr(colons.back() + 1);
  if (!v4tail) {
    out += ':';
    if (!HexGroup(last, out)) return String();
  } else {
    String rest = last;
    int octets[4];
    for (int i = 0; i < 4; ++i) {
      String part = CutToken(rest, ".");
      if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit)) return String();
      octets[i] = std::stoi(part);
      if (octets[i] > 255) return String();
    }
    out += ":" + IntToHex(octets[0], 2) + IntToHex(octets[1], 2) + ":" + IntToHex(octets[2], 2) +
           IntToHex(octets[3], 2);
  }
  return out;
}

Int64 MaxInt64(Int64 A, Int64 B) { return A > B ? A : B; }
Int64 MinInt64(Int64 A, Int64 B) { return A < B ? A : B; }

TQsBytes TextToBytes(const String& Text, int Encoding) {
  if (Encoding == 0) throw EQsException("No encoding specified.");
  return TQsBytes(Text.begin(), Text.end());
}

namespace {
template <typename T>
TQsBytes ValueBytes(T v) {
  TQsBytes b(sizeof(T));
  std::memcpy(b.data(), &v, sizeof(T));
  return b;
}
template <typename T>
T ValueAt(const TQsBytes& b, size_t i) {
  Assert(i + sizeof(T) <= b.size(), "an array holding the value");
  T v;
  std::memcpy(&v, b.data() + i, sizeof(T));
  return v;
}
}  // namespace

TQsBytes ByteToBytes(std::uint8_t V) { return ValueBytes(V); }
TQsBytes CharToBytes(char V) { return ValueBytes(V); }
TQsBytes WordToBytes(std::uint16_t V) { return ValueBytes(V); }
TQsBytes CardinalToBytes(std::uint32_t V) { return ValueBytes(V); }
TQsBytes Int64ToBytes(std::uint64_t V) { return ValueBytes(V); }

void CopyBytesAt(const TQsBytes& Source, size_t SourceIndex, TQsBytes& Dest, size_t Count, size_t DestIndex) {
  if (Count == 0) return;
  if (SourceIndex + Count > Source.size()) throw EQsRangeException("Index out of bounds.");
  if (Dest.size() < DestIndex + Count) Dest.resize(DestIndex + Count, 0);
  std::memmove(Dest.data() + DestIndex, Source.data() + SourceIndex, Count);
}

void PutWordAt(TQsBytes& Bytes, size_t Index, std::uint16_t V) { CopyBytesAt(WordToBytes(V), 0, Bytes, 2, Index); }
void PutCardinalAt(TQsBytes& Bytes, size_t Index, std::uint32_t V) {
  CopyBytesAt(CardinalToBytes(V), 0, Bytes, 4, Index);
}
char CharAt(const TQsBytes& Bytes, size_t Index) { return ValueAt<char>(Bytes, Index); }
std::uint16_t WordAt(const TQsBytes& Bytes, size_t Index) { return ValueAt<std::uint16_t>(Bytes, Index); }
std::uint32_t CardinalAt(const TQsBytes& Bytes, size_t Index) { return ValueAt<std::uint32_t>(Bytes, Index); }
std::uint64_t Int64At(const TQsBytes& Bytes, size_t Index) { return ValueAt<std::uint64_t>(Bytes, Index); }

String BytesToText(const TQsBytes& Bytes, Int64 Start, Int64 Count) {
  const auto len = static_cast<Int64>(Bytes.size());
  if (len == 0 && Start == 0) return String();
  if (Start < 0 || Start >= len) throw EQsRangeException("Index out of bounds.");
  const Int64 n = Count < 0 ? len - Start : std::min(Count, len - Start);
  return String(reinterpret_cast<const char*>(Bytes.data() + Start), static_cast<size_t>(n));
}

void WriteTextToStream(TStream* Stream, const String& Text) {
  if (!Text.empty()) Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

TQsDeadline::TQsDeadline(Integer LimitMs)
    : fLimited(LimitMs > 0), fEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<Integer>(0, LimitMs))) {}

int TQsDeadline::LeftMs() const {
  if (!fLimited) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(fEnd - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
}

bool TextIsSame(const String& A, const String& B) { return SameText(A, B); }

void SleepMs(Cardinal Milliseconds) { Sleep(Milliseconds); }

// ---------------------------------------------------------------------------
// TQsBuffer
// ---------------------------------------------------------------------------

TQsBuffer::TQsBuffer(TBytesRemovedHandler Handler) : fBytesRemoved(std::move(Handler)) { AcquireStack(); }

TQsBuffer::~TQsBuffer() { ReleaseStack(); }

void TQsBuffer::ClearBuffer() {
  fStorage.clear();
  fHead = 0;
  fDataSize = 0;
}

std::uint8_t* TQsBuffer::AppendSpace(Int64 Count) {
  if (fDataSize == 0) fHead = 0;
  PackFront(false);
  if (Capacity() - fDataSize < Count) fStorage.resize(static_cast<size_t>(fDataSize + Count));
  return fStorage.data() + fDataSize;
}

void TQsBuffer::PutBytes(const TQsBytes& Bytes, Int64 DestIndex) {
  const auto len = static_cast<Int64>(Bytes.size());
  // Room for at most INT_MAX bytes; compared so that no extreme index overflows.
  if (std::max<Int64>(0, DestIndex) > static_cast<Int64>(INT_MAX) - len - fDataSize)
    throw EQsTooMuchDataInBuffer("Too much data in buffer.");
  if (fDataSize == 0) {
    fHead = 0;
    if (DestIndex < 0) {
      fStorage = Bytes;
      fDataSize = len;
    } else {
      fStorage.assign(static_cast<size_t>(DestIndex + len), 0);
      std::copy(Bytes.begin(), Bytes.end(), fStorage.begin() + DestIndex);
      fDataSize = DestIndex + len;
    }
    return;
  }
  if (DestIndex < 0) {
    PackFront(false);
    if (Capacity() - fDataSize < len) fStorage.resize(static_cast<size_t>(fDataSize + len + GrowthStep));
    std::copy(Bytes.begin(), Bytes.end(), fStorage.begin() + fDataSize);
    fDataSize += len;
    return;
  }
  // A write at a position of the valid data: the buffer grows to hold it,
  // and a gap it leaves after the valid data holds zeros, never stale bytes.
  PackFront(false);
  if (DestIndex + len > Capacity()) fStorage.resize(static_cast<size_t>(DestIndex + len));
  if (DestIndex > fDataSize) std::fill(fStorage.begin() + fDataSize, fStorage.begin() + DestIndex, 0);
  std::copy(Bytes.begin(), Bytes.end(), fStorage.begin() + DestIndex);
  if (DestIndex + len > fDataSize) fDataSize = DestIndex + len;
}

Int64 TQsBuffer::FindText(const String& Text, Int64 StartPos) const {
  return FindBytes(TextToBytes(Text, fEncoding), StartPos);
}

Int64 TQsBuffer::FindBytes(const TQsBytes& Bytes, Int64 StartPos) const {
  if (fDataSize == 0) return -1;
  if (Bytes.empty()) throw EQsException("Buffer terminator must be specified.");
  if (StartPos < 0 || StartPos >= fDataSize) throw EQsException("Buffer start position is invalid.");
  const auto n = static_cast<Int64>(Bytes.size());
  const std::uint8_t* data = fStorage.data() + fHead;
  for (Int64 i = StartPos; i + n <= fDataSize; ++i)
    if (std::memcmp(data + i, Bytes.data(), static_cast<size_t>(n)) == 0) return i;
  return -1;
}

void TQsBuffer::CheckCount(Int64 Count, Int64 SourceIndex) const {
  // Bytes copied from an offset must lie wholly within the valid data
  // (compared so that no extreme count or offset overflows).
  if (Count > fDataSize - std::max<Int64>(0, SourceIndex))
    throw EQsNotEnoughDataInBuffer("Not enough data in buffer. (" + IntToStr(Count) + "/" + IntToStr(fDataSize) +
                                   ")");
}

String TQsBuffer::TakeText(Int64 Count) {
  if (Count < 0) Count = fDataSize;
  if (Count < 1) return String();
  TQsBytes bytes;
  TakeBytes(bytes, Count, -1, true);
  return String(bytes.begin(), bytes.end());
}

void TQsBuffer::TakeBytes(TQsBytes& Bytes, Int64 Count, Int64 SourceIndex, bool Append) {
  if (Count < 0) Count = SourceIndex < 0 ? fDataSize : fDataSize - SourceIndex;
  if (Count <= 0) return;
  CheckCount(Count, SourceIndex);
  if (SourceIndex < 0 && Count == fDataSize && fHead == 0 &&
      static_cast<Int64>(Bytes.size()) <= (Append ? 0 : Count)) {
    // All of it, into bytes that are replaced whole: the storage changes
    // hands, so a large read is never copied.
    fStorage.swap(Bytes);
    Bytes.resize(static_cast<size_t>(Count));
    DropFront(Count);
    return;
  }
  const std::uint8_t* from = fStorage.data() + fHead + std::max<Int64>(0, SourceIndex);
  if (Append) {
    Bytes.insert(Bytes.end(), from, from + Count);
  } else {
    // Bytes shorter than Count are overwritten whole: made from the data, not zeroed first.
    if (static_cast<Int64>(Bytes.size()) < Count)
      Bytes.assign(from, from + Count);
    else
      std::copy(from, from + Count, Bytes.begin());
  }
  if (SourceIndex < 0) DropFront(Count);
}

void TQsBuffer::TakeToStream(TStream* Stream, Int64 Count, Int64 SourceIndex) {
  if (!Stream) return;
  if (Count < 0) Count = SourceIndex < 0 ? fDataSize : fDataSize - SourceIndex;
  if (Count <= 0) return;
  CheckCount(Count, SourceIndex);
  if (SourceIndex < 0) {
    PackFront(true);
    Stream->WriteBuffer(fStorage.data(), Count);
    DropFront(Count);
  } else {
    Stream->WriteBuffer(fStorage.data() + fHead + SourceIndex, Count);
  }
}

void TQsBuffer::DropFront(Int64 Count) {
  if (Count < 0) throw EQsRangeException("Index out of bounds.");
  if (Count < fDataSize) {
    fHead += Count;
    fDataSize -= Count;
    if (fHead > GrowthStep) PackFront(true);
  } else {
    ClearBuffer();
  }
  if (fBytesRemoved) fBytesRemoved(Count);
}

void TQsBuffer::PackFront(bool CanShrink) {
  if (fHead > 0) {
    std::memmove(fStorage.data(), fStorage.data() + fHead, static_cast<size_t>(fDataSize));
    fHead = 0;
  }
  if (CanShrink && Capacity() - fDataSize > GrowthStep) fStorage.resize(static_cast<size_t>(fDataSize + GrowthStep));
}
