// Socket library components and the buffered IO handler.
#include "logclient/QsIOHandler.h"

#include "logclient/QsStack.h"

#include <algorithm>

IMPLEMENT_CLASS(TQsInitializerComponent)
IMPLEMENT_CLASS(TQsBaseComponent)
IMPLEMENT_CLASS(TQsComponent)
IMPLEMENT_CLASS(TQsAntiFreezeBase)
IMPLEMENT_CLASS(TQsConnectionIntercept)
IMPLEMENT_CLASS(TQsIOHandler)

namespace {
TQsAntiFreezeBase* gAntiFreeze = nullptr;
// ReadAll ends once nothing more arrives for this long.
constexpr int kReadAllPauseMs = 250;

const char* StatusFormat(TQsStatus s) {
  switch (s) {
    case hsResolving: return "Resolving hostname %s.";
    case hsConnecting: return "Connecting to %s.";
    case hsConnected: return "Connected.";
    case hsDisconnecting: return "Disconnecting.";
    case hsDisconnected: return "Disconnected.";
    default: return "%s";
  }
}
}  // namespace

void TQsInitializerComponent::AfterConstruction() {
  if (Constructed()) return;
  TComponent::AfterConstruction();
  InitDefaults();
}

TQsBaseComponent::TQsBaseComponent(TComponent* AOwner) : TQsInitializerComponent(AOwner) {}

// ---------------------------------------------------------------------------
// TQsComponent
// ---------------------------------------------------------------------------

TQsComponent::TQsComponent(TComponent* AOwner) : TQsBaseComponent(AOwner) { AcquireStack(); }

TQsComponent::~TQsComponent() { ReleaseStack(); }

void TQsComponent::ReportStatus(TQsStatus Status, std::initializer_list<TVarRec> Args) {
  if (!fOnStatus) return;
  fOnStatus(this, Status, Format(StatusFormat(Status), Args, TQsSysWin32::EnglishSettings()));
}

void TQsComponent::StartWork(TWorkMode Mode, Int64 Max) {
  if (fWorkTarget) return fWorkTarget->StartWork(Mode, Max);
  TWorkState& w = fWork[Mode];
  if (++w.Level == 1) {
    w.Max = Max;
    w.Count = 0;
    if (fOnWorkBegin) fOnWorkBegin(this, Mode, Max);
  }
}

void TQsComponent::AddWork(TWorkMode Mode, Int64 Count) {
  if (fWorkTarget) return fWorkTarget->AddWork(Mode, Count);
  TWorkState& w = fWork[Mode];
  if (w.Level >= 1) {
    w.Count += Count;
    if (fOnWork) fOnWork(this, Mode, w.Count);
  }
}

void TQsComponent::FinishWork(TWorkMode Mode) {
  if (fWorkTarget) return fWorkTarget->FinishWork(Mode);
  TWorkState& w = fWork[Mode];
  if (w.Level == 1 && fOnWorkEnd) fOnWorkEnd(this, Mode);
  if (w.Level > 0) --w.Level;
}

// ---------------------------------------------------------------------------
// TQsAntiFreezeBase
// ---------------------------------------------------------------------------

TQsAntiFreezeBase::TQsAntiFreezeBase(TComponent* AOwner) : TQsBaseComponent(AOwner) {}

TQsAntiFreezeBase::~TQsAntiFreezeBase() {
  if (gAntiFreeze == this) gAntiFreeze = nullptr;
}

// The four defaults are the members' initial values: set here, they would
// undo what a descendant's constructor set.
void TQsAntiFreezeBase::InitDefaults() {
  TQsBaseComponent::InitDefaults();
  if (gAntiFreeze) throw EQsException("Only one TQsAntiFreeze can exist per application.");
  gAntiFreeze = this;
}

TQsAntiFreezeBase* TQsAntiFreezeBase::Instance() { return gAntiFreeze; }

TQsAntiFreezeBase* TQsAntiFreezeBase::Serving() {
  TQsAntiFreezeBase* a = gAntiFreeze;
  return a && a->InUse() && a->Active() ? a : nullptr;
}

void TQsAntiFreezeBase::ProcessIfIdle(bool Idle, bool Override) {
  TQsAntiFreezeBase* a = gAntiFreeze;
  if (a && a->InUse() && (Idle || !a->fOnlyWhenIdle || Override) && a->fActive) a->ProcessOnce();
}

// ---------------------------------------------------------------------------
// TQsConnectionIntercept
// ---------------------------------------------------------------------------

TQsConnectionIntercept::TQsConnectionIntercept(TComponent* AOwner) : TQsBaseComponent(AOwner) {
  AcquireStack();
  fIsClient = true;
}

TQsConnectionIntercept::~TQsConnectionIntercept() {
  SetIntercept(nullptr);
  ReleaseStack();
}

void TQsConnectionIntercept::AttachConnection(TComponent* Connection) {
  fConnection = Connection;
  if (fOnConnect) fOnConnect(this);
  if (fIntercept) fIntercept->AttachConnection(Connection);
}

void TQsConnectionIntercept::DetachConnection() {
  if (fIntercept) fIntercept->DetachConnection();
  if (fOnDisconnect) fOnDisconnect(this);
  fConnection = nullptr;
}

void TQsConnectionIntercept::FilterReceived(TQsBytes& Buffer) {
  if (fIntercept) fIntercept->FilterReceived(Buffer);
  if (fOnReceive) fOnReceive(this, Buffer);
}

void TQsConnectionIntercept::FilterSending(TQsBytes& Buffer) {
  if (fOnSend) fOnSend(this, Buffer);
  if (fIntercept) fIntercept->FilterSending(Buffer);
}

void TQsConnectionIntercept::SetIntercept(TQsConnectionIntercept* Value) {
  for (TQsConnectionIntercept* i = Value; i; i = i->fIntercept)
    if (i == this) throw EQsInterceptCircularLink("Circular links are not allowed.");
  if (fIntercept) fIntercept->RemoveFreeNotification(this);
  fIntercept = Value;
  if (Value) Value->FreeNotification(this);
}

void TQsConnectionIntercept::Notification(TComponent* AComponent, TOperation Operation) {
  TQsBaseComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fIntercept) fIntercept = nullptr;
}

// ---------------------------------------------------------------------------
// TQsIOHandler
// ---------------------------------------------------------------------------

TQsIOHandler::TQsIOHandler(TComponent* AOwner) : TQsComponent(AOwner) {}

TQsIOHandler::~TQsIOHandler() {
  if (fIntercept) fIntercept->RemoveFreeNotification(this);
  fWriteBuffer.reset();
  fInputBuffer.reset();
}

String TQsIOHandler::Destination() const { return fHost; }
void TQsIOHandler::SetDestination(const String& Value) { fHost = Value; }

void TQsIOHandler::SetIntercept(TQsConnectionIntercept* Value) {
  if (fIntercept) fIntercept->RemoveFreeNotification(this);
  fIntercept = Value;
  if (Value) Value->FreeNotification(this);
}

void TQsIOHandler::Notification(TComponent* AComponent, TOperation Operation) {
  TQsComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fIntercept) fIntercept = nullptr;
}

void TQsIOHandler::OpenHandler() {
  fOpened = false;
  fClosedGracefully = false;
  fHasReceiveBuffer = true;
  fInputBuffer = std::make_unique<TQsBuffer>([this](Int64 n) { AddWork(wmRead, n); });
  fOpened = true;
}

void TQsIOHandler::CloseHandler() {
  if (fIntercept) fIntercept->DetachConnection();
  fOpened = false;
}

bool TQsIOHandler::IsConnected() {
  CheckDisconnect(false, false);
  return fOpened && !((fClosedGracefully || !fInputBuffer) && InputBufferIsEmpty());
}

String TQsIOHandler::InputBufferAsText() { return fInputBuffer ? fInputBuffer->TakeText() : String(); }

String TQsIOHandler::ReadLine(const String& Terminator, int Timeout, Integer MaxLength) {
  if (MaxLength < 0) MaxLength = fMaxLineLength;
  const String term = Terminator.empty() ? String("\n") : Terminator;
  fReadLineSplit = false;
  fReadLineTimedOut = false;
  const std::uint32_t start = TickCountMs();
  Int64 searchPos = 0, found = -1;
  auto split = [&]() -> String {
    if (fMaxLineAction == maException) throw EQsReadLnMaxLineLengthExceeded("Max line length exceeded.");
    fReadLineSplit = true;
    return fInputBuffer->TakeText(MaxLength);
  };
  for (;;) {
    if (!InputBufferIsEmpty()) {
      const Int64 size = fInputBuffer->Size();
      // Resume a little before the old end, so a terminator split across two
      // fills is found.
      const Int64 from = std::max<Int64>(0, searchPos - static_cast<Int64>(term.size()) + 1);
      found = from < size ? fInputBuffer->FindText(term, from) : -1;
      searchPos = size;
    }
    if (MaxLength > 0 && found > MaxLength) return split();
    if (found >= 0) break;
    if (MaxLength > 0 && fInputBuffer && fInputBuffer->Size() > MaxLength) return split();
    CheckDisconnect(true, true);
    bool timedOut = FillInputBuffer(true, Timeout, false) == -1;
    if (Timeout >= 0 && TickSpan(start, TickCountMs()) >= static_cast<std::uint32_t>(Timeout)) timedOut = true;
    if (timedOut && (InputBufferIsEmpty() || fInputBuffer->FindText(term, 0) < 0)) {
      fReadLineTimedOut = true;
      return String();
    }
  }
  String line = fInputBuffer->TakeText(found + static_cast<Int64>(term.size()));
  line.resize(static_cast<size_t>(found));
  if (term == "\n" && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

String TQsIOHandler::ReadLineWait(int MaxTries, int Timeout) {
  // Empty lines are skipped, but neither a read that timed out nor a stream
  // of empty lines outlasts the time-out.
  const TQsDeadline deadline(Timeout == -1 ? ReadTimeout() : Timeout);
  String line;
  fReadLineTimedOut = false;
  for (int i = 0; i < MaxTries && line.empty() && !fReadLineTimedOut; ++i) {
    if (deadline.Passed()) {
      fReadLineTimedOut = true;
      break;
    }
    line = Trim(ReadLine("\n", deadline.LeftMs(), -1));
  }
  return line;
}

void TQsIOHandler::ReadBytes(TQsBytes& Bytes, Int64 Count, bool Append) {
  if (Count > 0) {
    while (!fInputBuffer || fInputBuffer->Size() < Count) {
      FillInputBuffer(false, -1, true);
      CheckDisconnect(true, true);
    }
    fInputBuffer->TakeBytes(Bytes, Count, -1, Append);
  } else if (Count < 0) {
    FillInputBuffer(false, fReadTimeout, false);
    CheckDisconnect(true, true);
    if (fInputBuffer) fInputBuffer->TakeBytes(Bytes, -1, -1, Append);
  }
}

void TQsIOHandler::ReadBytes(TQsBytes& Bytes, Int64 Count, const TQsDeadline& Deadline, bool Append) {
  if (Count <= 0) return;
  while (!fInputBuffer || fInputBuffer->Size() < Count) {
    if (Deadline.Passed()) throw EQsReadTimeout("Read Timeout");
    FillInputBuffer(false, Deadline.Limited() ? Deadline.LeftMs() : -1, true);
    CheckDisconnect(true, true);
  }
  fInputBuffer->TakeBytes(Bytes, Count, -1, Append);
}

char TQsIOHandler::ReadChar() {
  TQsBytes b;
  ReadBytes(b, 1, false);
  return static_cast<char>(b[0]);
}

std::uint32_t TQsIOHandler::ReadCardinal(bool Convert) {
  TQsBytes b;
  ReadBytes(b, 4, false);
  const std::uint32_t v = CardinalAt(b, 0);
  return Convert ? TQsStack::NetToHost32(v) : v;
}

std::uint64_t TQsIOHandler::ReadInt64(bool Convert) {
  TQsBytes b;
  ReadBytes(b, 8, false);
  const std::uint64_t v = Int64At(b, 0);
  return Convert ? TQsStack::NetToHost64(v) : v;
}

String TQsIOHandler::ReadInputLine(const String& Mask, bool Echo, Integer MaxLength, int TabWidth) {
  if (MaxLength < 0) MaxLength = fMaxLineLength;
  String line;
  for (;;) {
    const char c = ReadChar();
    if (c == '\n') break;
    if (static_cast<Integer>(line.size()) > MaxLength) continue;
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        if (Echo) WriteText("\b \b");
      }
    } else if (c == '\t') {
      if (TabWidth < 1) {
        line += c;
        if (Echo) WriteText("\t");
      } else {
        const size_t blanks = static_cast<size_t>(TabWidth) - line.size() % static_cast<size_t>(TabWidth);
        line.append(blanks, ' ');
        if (Echo) WriteText(String(blanks, ' '));
      }
    } else if (c == '\r' || c == 0x1B) {
    } else {
      line += c;
      if (Echo) WriteText(Mask.empty() ? String(1, c) : Mask);
    }
  }
  if (Echo) WriteText("\r\n");
  return line;
}

String TQsIOHandler::ReadAll() {
  StartWork(wmRead, 0);
  const TQsDeadline deadline(ReadTimeout());
  bool timedOut = false;
  try {
    if (IsConnected()) {
      try {
        // Until nothing more arrives within 250 ms (-1) or the peer closes
        // (0); a peer that keeps trickling gets no more than the read time-out.
        for (;;) {
          const int left = deadline.LeftMs();
          if (left == 0) {
            timedOut = true;
            break;
          }
          const int wait = left < 0 ? kReadAllPauseMs : std::min(left, kReadAllPauseMs);
          const int got = FillInputBuffer(false, wait, false);
          if (got > 0) continue;
          timedOut = got < 0 && wait < kReadAllPauseMs;  // the time-out cut the pause short
          break;
        }
      } catch (const Exception&) {
        // the peer closed: what arrived is the result
      }
    }
  } catch (...) {
    FinishWork(wmRead);
    throw;
  }
  FinishWork(wmRead);
  if (timedOut) throw EQsReadTimeout("Read Timeout");
  return InputBufferAsText();
}

void TQsIOHandler::ReadToStream(TStream* Stream, Int64 Count, bool UntilDisconnect) {
  if (Count < 0 && !UntilDisconnect) Count = fLargeStream ? static_cast<Int64>(ReadInt64()) : ReadCardinal();
  const Int64 startPos = Stream->Position();
  // The peer's count is a claim: reserve at most a bounded part of it.
  if (Count > 0) {
    const Int64 reserve = std::min(Count, MaxStreamPresize);
    if (Stream->Size() < startPos + reserve) {
      Stream->SetSize(startPos + reserve);
      Stream->SetPosition(startPos);
    }
  }
  StartWork(wmRead, UntilDisconnect ? 0 : Count);
  try {
    Int64 remaining = UntilDisconnect ? -1 : Count;
    if (fInputBuffer && fInputBuffer->Size() > 0) {
      const Int64 n = remaining < 0 ? fInputBuffer->Size() : std::min(remaining, fInputBuffer->Size());
      fInputBuffer->TakeToStream(Stream, n);
      if (remaining > 0) remaining -= n;
    }
    while ((remaining != 0) && IsConnected()) {
      const Int64 chunk = remaining < 0 ? fRecvBufferSize : std::min<Int64>(fRecvBufferSize, remaining);
      TQsBytes bytes;
      try {
        ReadBytes(bytes, remaining < 0 ? -1 : chunk, false);
      } catch (const EQsConnClosedGracefully&) {
        if (fInputBuffer && fInputBuffer->Size() > 0) fInputBuffer->TakeBytes(bytes, std::min(chunk, fInputBuffer->Size()));
        if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
        if (UntilDisconnect) break;
        throw;
      }
      if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
      if (remaining > 0) remaining -= static_cast<Int64>(bytes.size());
    }
  } catch (...) {
    FinishWork(wmRead);
    throw;
  }
  FinishWork(wmRead);
  if (Stream->Size() > Stream->Position()) Stream->SetSize(Stream->Position());
}

void TQsIOHandler::CaptureLines(TObject* Dest, int& LineCount, bool DotTransparency, const String& Delimiter) {
  auto* strings = dynamic_cast<TStrings*>(Dest);
  auto* stream = dynamic_cast<TStream*>(Dest);
  if (!strings && !stream) throw EQsObjectTypeNotSupported("Object type not supported.");
  LineCount = 0;
  StartWork(wmRead, 0);
  try {
    for (;;) {
      String line = ReadLine();
      if (line == Delimiter) break;
      // Exactly MaxCapturedLines lines are accepted.
      if (fMaxCapturedLines > 0 && LineCount >= fMaxCapturedLines)
        throw EQsMaxCaptureLineExceeded("Maximum number of line allowed exceeded");
      if (DotTransparency && line.rfind("..", 0) == 0) line.erase(0, 1);
      if (strings)
        strings->Add(line);
      else
        WriteTextToStream(stream, line + "\r\n");
      ++LineCount;
    }
  } catch (...) {
    FinishWork(wmRead);
    throw;
  }
  FinishWork(wmRead);
}

TQsIOHandler::TWriteCall::TWriteCall(TQsIOHandler& Handler)
    : fHandler(Handler), fOuter(!Handler.fWriteDeadline && Handler.fWriteTimeout > 0) {
  if (fOuter) fHandler.fWriteDeadline.emplace(fHandler.fWriteTimeout);
}

TQsIOHandler::TWriteCall::~TWriteCall() {
  if (fOuter) fHandler.fWriteDeadline.reset();
}

void TQsIOHandler::RaiseWriteTimeout() {
  CloseHandler();
  throw EQsWriteTimeout("Write Timeout");
}

void TQsIOHandler::SendNow(const TQsBytes& Bytes) {
  TWriteCall call(*this);
  CheckDisconnect(true, true);
  if (!fIntercept) return TransmitBytes(Bytes);
  TQsBytes filtered = Bytes;
  fIntercept->FilterSending(filtered);
  TransmitBytes(filtered);
}

void TQsIOHandler::WriteBytes(const TQsBytes& Bytes) {
  if (Bytes.empty()) return;
  TWriteCall call(*this);
  if (fWriteBuffer) {
    if (fWriteDeadline && fWriteDeadline->Passed()) RaiseWriteTimeout();
    fWriteBuffer->PutBytes(Bytes);
    if (fWriteBufferThreshold > 0 && fWriteBuffer->Size() >= fWriteBufferThreshold)
      FlushWriteBuffer(fWriteBufferThreshold);
  } else {
    SendNow(Bytes);
  }
}

void TQsIOHandler::WriteText(const String& Text) {
  if (!Text.empty()) WriteBytes(TextToBytes(Text));
}

void TQsIOHandler::WriteLine(const String& Text) { WriteText(Text + "\r\n"); }

void TQsIOHandler::WriteByte(std::uint8_t Value) { WriteBytes(ByteToBytes(Value)); }

void TQsIOHandler::WriteCardinal(std::uint32_t Value, bool Convert) {
  WriteBytes(CardinalToBytes(Convert ? TQsStack::HostToNet32(Value) : Value));
}

void TQsIOHandler::WriteInt64(std::uint64_t Value, bool Convert) {
  WriteBytes(Int64ToBytes(Convert ? TQsStack::HostToNet64(Value) : Value));
}

void TQsIOHandler::WriteLines(const TStrings* Strings, bool WriteCount) {
  // Inside a caller's write buffer the lines join what it holds and the
  // buffer stays the caller's; otherwise they go out as one write.
  TWriteCall call(*this);
  const bool opened = !WriteBufferingActive();
  if (opened) OpenWriteBuffer();
  try {
    if (WriteCount) WriteCardinal(static_cast<std::uint32_t>(Strings->Count()));
    for (int i = 0; i < Strings->Count(); ++i) WriteLine(Strings->Strings(i));
  } catch (...) {
    if (opened) CloseWriteBuffer();
    throw;
  }
  if (opened) CloseWriteBuffer();
}

void TQsIOHandler::WriteFromStream(TStream* Stream, Int64 Size, bool WriteCount) {
  if (Size < 0) {
    Size = Stream->Size() - Stream->Position();
  } else if (Size == 0) {
    Stream->SetPosition(0);
    Size = Stream->Size();
  }
  if (Size >= (Int64{1} << 31) && !fLargeStream) throw EQsIOHandlerRequiresLargeStream(String());
  TWriteCall call(*this);
  const bool opened = !WriteBufferingActive();
  if (opened) OpenWriteBuffer();
  try {
    if (WriteCount) {
      if (fLargeStream)
        WriteInt64(static_cast<std::uint64_t>(Size));
      else
        WriteCardinal(static_cast<std::uint32_t>(Size));
    }
    StartWork(wmWrite, Size);
    try {
      Int64 remaining = Size;
      while (remaining > 0) {
        TQsBytes chunk(static_cast<size_t>(std::min<Int64>(fSendBufferSize, remaining)));
        const Int64 n = Stream->Read(chunk.data(), static_cast<Int64>(chunk.size()));
        if (n <= 0) throw EQsNoDataToRead("No data to read.");
        chunk.resize(static_cast<size_t>(n));
        WriteBytes(chunk);
        remaining -= n;
      }
    } catch (...) {
      FinishWork(wmWrite);
      throw;
    }
    FinishWork(wmWrite);
  } catch (...) {
    if (opened) CancelWriteBuffer();
    throw;
  }
  if (opened) CloseWriteBuffer();
}

Int64 TQsIOHandler::SendFile(const String& FileName, bool) {
  if (!FileExists(FileName)) throw EQsFileNotFound(Format("File \"%s\" not found", {FileName}));
  TReadFileExclusiveStream file(FileName);
  WriteFromStream(&file, 0, false);
  return file.Size();
}

void TQsIOHandler::OpenWriteBuffer(Int64 Threshold) {
  if (fWriteBuffer)
    fWriteBuffer->ClearBuffer();
  else
    fWriteBuffer = std::make_unique<TQsBuffer>();
  fWriteBufferThreshold = Threshold;
}

void TQsIOHandler::FlushWriteBuffer(Int64 Count) {
  if (!fWriteBuffer || fWriteBuffer->Size() == 0) return;
  TWriteCall call(*this);
  if (fWriteDeadline && fWriteDeadline->Passed()) RaiseWriteTimeout();
  TQsBytes bytes;
  fWriteBuffer->TakeBytes(bytes, Count < 0 ? fWriteBuffer->Size() : std::min(Count, fWriteBuffer->Size()));
  SendNow(bytes);
}

void TQsIOHandler::CloseWriteBuffer() {
  try {
    FlushWriteBuffer();
  } catch (...) {
    fWriteBuffer.reset();
    throw;
  }
  fWriteBuffer.reset();
}

void TQsIOHandler::ClearWriteBuffer() {
  if (fWriteBuffer) fWriteBuffer->ClearBuffer();
}

void TQsIOHandler::CancelWriteBuffer() {
  ClearWriteBuffer();
  CloseWriteBuffer();
}
