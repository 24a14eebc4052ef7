// Streams: the abstract stream, memory, bytes, string, read-only and file streams.
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_CLASS(TStream)
IMPLEMENT_CLASS(TCustomMemoryStream)
IMPLEMENT_CLASS(TMemoryStream)
IMPLEMENT_CLASS(TBytesStream)
IMPLEMENT_CLASS(TStringStream)
IMPLEMENT_CLASS(TReadOnlyMemoryStream)
IMPLEMENT_CLASS(TFileStream)

// ---------------------------------------------------------------------------
// TStream
// ---------------------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (Count < 0) throw EReadError("Stream read error");
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr Int64 chunk = 64 * 1024;
  std::vector<Byte> buffer(static_cast<size_t>(std::min(Count, chunk)));
  Int64 left = Count;
  while (left > 0) {
    Int64 n = std::min(left, chunk);
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) { throw EStreamError(String("A ") + ClassName() + " cannot change its size"); }

// ---------------------------------------------------------------------------
// TCustomMemoryStream
// ---------------------------------------------------------------------------

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
  if (fPosition < 0 || Count <= 0 || fPosition >= fSize) return 0;
  Int64 n = std::min(Count, fSize - fPosition);
  std::memcpy(Buffer, fMemory + fPosition, static_cast<size_t>(n));
  fPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: fPosition = Offset; break;
    case soCurrent: fPosition += Offset; break;
    case soEnd: fPosition = fSize + Offset; break;
  }
  return fPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) const {
  if (fSize > 0) Stream->WriteBuffer(fMemory, fSize);
}

void TCustomMemoryStream::SaveToFile(const String& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TCustomMemoryStream::SetPointer(const void* Ptr, Int64 Size) {
  fMemory = static_cast<const Byte*>(Ptr);
  fSize = Size;
}

// ---------------------------------------------------------------------------
// TMemoryStream, TBytesStream, TStringStream
// ---------------------------------------------------------------------------

void TMemoryStream::Resize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  try {
    fBuffer.resize(static_cast<size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  }
  SetPointer(fBuffer.data(), NewSize);
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  Int64 pos = Pos();
  if (pos < 0 || Count <= 0) return 0;
  Int64 end = pos + Count;
  if (end > Size()) Resize(end);
  std::memcpy(fBuffer.data() + pos, Buffer, static_cast<size_t>(Count));
  SetPos(end);
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  Resize(NewSize);
  if (Pos() > NewSize) SetPos(NewSize);
}

void TMemoryStream::Clear() {
  fBuffer.clear();
  fBuffer.shrink_to_fit();
  SetPointer(nullptr, 0);
  SetPos(0);
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 count = Stream->Size();
  SetSize(count);
  if (count != 0) Stream->ReadBuffer(fBuffer.data(), count);
  SetPos(0);
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

TBytesStream::TBytesStream(const TBytes& Data) {
  if (!Data.empty()) WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  SetPos(0);
}

TStringStream::TStringStream(const String& AString) {
  WriteString(AString);
  SetPos(0);
}

String TStringStream::DataString() const {
  const TBytes& b = Buffer();
  return String(b.begin(), b.end());
}

String TStringStream::ReadString(Int64 Count) {
  Int64 n = std::max<Int64>(0, std::min(Count, Size() - Pos()));
  String s(static_cast<size_t>(n), '\0');
  if (n > 0) Read(s.data(), n);
  return s;
}

void TStringStream::WriteString(const String& AString) {
  WriteBuffer(AString.data(), static_cast<Int64>(AString.size()));
}

// ---------------------------------------------------------------------------
// TReadOnlyMemoryStream
// ---------------------------------------------------------------------------

TReadOnlyMemoryStream::TReadOnlyMemoryStream(const void* Data, Int64 Size) {
  if (Size < 0) throw EStreamError("Invalid stream size");
  SetPointer(Data, Size);
}

Int64 TReadOnlyMemoryStream::Write(const void*, Int64) { return 0; }

// ---------------------------------------------------------------------------
// TFileStream
// ---------------------------------------------------------------------------

TFileStream::TFileStream(const String& FileName, Word Mode) : fFileName(FileName) {
  if ((Mode & fmCreate) == fmCreate) {
    fHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fHandle < 0)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    return;
  }
  int flags = O_CLOEXEC;
  switch (Mode & 0x3) {
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  fHandle = ::open(FileName.c_str(), flags);
  int err = errno;
  if (fHandle >= 0) {
    struct stat st {};
    if (::fstat(fHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fHandle);
      fHandle = -1;
      err = EISDIR;
    }
  }
  if (fHandle < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(err));
}

TFileStream::~TFileStream() {
  if (fHandle >= 0) ::close(fHandle);
}

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
  Int64 done = 0;
  auto* p = static_cast<char*>(Buffer);
  while (done < Count) {
    ssize_t n = ::read(fHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
  Int64 done = 0;
  auto* p = static_cast<const char*>(Buffer);
  while (done < Count) {
    ssize_t n = ::write(fHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fHandle, static_cast<off_t>(Offset), whence);
  return r < 0 ? -1 : static_cast<Int64>(r);
}

void TFileStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || ::ftruncate(fHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Cannot change the size of \"" + fFileName + "\". " + std::strerror(errno));
  if (Position() > NewSize) SetPosition(NewSize);
}
