// Socket handles and the socket IO handlers.
#include "logclient/QsIOHandlerStack.h"

#include "logclient/QsSocks.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

IMPLEMENT_CLASS(TQsSocketHandle)
IMPLEMENT_CLASS(TQsSocketHandles)
IMPLEMENT_CLASS(TQsIOHandlerSocket)
IMPLEMENT_CLASS(TQsIOHandlerStack)

namespace {
constexpr int kConnectSliceMs = 125;
constexpr int kAntiFreezeConnectTimeoutMs = 120000;
TQsIOHandlerClass gDefaultIOHandler = nullptr;  // nullptr: the stack IO handler
std::mutex gClassesLock;
std::vector<TQsIOHandlerClass> gClasses;
TQsStack& Stack() {
  TQsStack* s = TQsStack::Instance();
  if (!s) throw EQsStackError("The socket stack is not running.");
  return *s;
}
}  // namespace

void RegisterIOHandlerClass(TQsIOHandlerClass AClass) {
  if (!AClass || !AClass->InheritsFrom(TQsIOHandler::StaticClass()))
    throw EQsException(String(AClass ? AClass->ClassName() : "nil") + " is no IO handler class.");
  std::lock_guard<std::mutex> lock(gClassesLock);
  for (auto& c : gClasses)
    if (SameText(c->ClassName(), AClass->ClassName())) {
      c = AClass;
      return;
    }
  gClasses.push_back(AClass);
}

TQsIOHandlerClass FindIOHandlerClass(const String& Name) {
  std::lock_guard<std::mutex> lock(gClassesLock);
  for (TQsIOHandlerClass c : gClasses)
    if (SameText(c->ClassName(), Name)) return c;
  return nullptr;
}

void SetDefaultIOHandlerClass(TQsIOHandlerClass AClass) {
  RegisterIOHandlerClass(AClass);
  std::lock_guard<std::mutex> lock(gClassesLock);
  gDefaultIOHandler = AClass;
}

TQsIOHandler* CreateDefaultIOHandler(TComponent* Owner) {
  TQsIOHandlerClass cls;
  {
    std::lock_guard<std::mutex> lock(gClassesLock);
    cls = gDefaultIOHandler ? gDefaultIOHandler : TQsIOHandlerStack::StaticClass();
  }
  return static_cast<TQsIOHandler*>(cls->Create(Owner));
}

void QsIOHandlerStackInitialization() { SetDefaultIOHandlerClass(TQsIOHandlerStack::StaticClass()); }

void QsIOHandlerFinalization() {
  std::lock_guard<std::mutex> lock(gClassesLock);
  gClasses.clear();
  gDefaultIOHandler = nullptr;
}

// ---------------------------------------------------------------------------
// TQsSocketHandle
// ---------------------------------------------------------------------------

TQsSocketHandle::TQsSocketHandle(TCollection* Collection) : TCollectionItem(Collection) {
  AcquireStack();
  ResetBinding(true);
  if (auto* handles = dynamic_cast<TQsSocketHandles*>(Collection)) fPort = handles->DefaultPort();
}

TQsSocketHandles::TQsSocketHandles() : TCollection(TQsSocketHandle::StaticClass()) {}

TQsSocketHandle::~TQsSocketHandle() {
  CloseSocketNow();
  ResetBinding(true);
  ReleaseStack();
}

void TQsSocketHandle::AllocateSocket(int SocketType, int Protocol) {
  CloseSocketNow();
  const int type = SocketType == 1 ? SOCK_STREAM : SocketType == 2 ? SOCK_DGRAM : SocketType;
  std::lock_guard<std::recursive_mutex> lock(fLock);
  fHandle = Stack().NewSocketHandle(type, Protocol, fIPVersion);
  if (fWakeFd >= 0) ::close(fWakeFd);
  fWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  fAllocated = true;
  fSendLimit = 0;
  fReadList = std::make_unique<TQsSocketList>();
  fReadList->AddSocket(fHandle);
}

void TQsSocketHandle::CloseSocketNow() {
  if (!fAllocated) return;
  std::lock_guard<std::recursive_mutex> lock(fLock);
  if (!fAllocated) return;
  fAllocated = false;
  // Wake a connect that is still waiting before the socket goes.
  if (fWakeFd >= 0) {
    const std::uint64_t one = 1;
    (void)!::write(fWakeFd, &one, sizeof(one));
  }
  Stack().CloseSocketHandle(fHandle);
  fHandle = QsInvalidSocket;
}

void TQsSocketHandle::ConnectNow(int TimeoutMs, int SliceMs, const std::function<void()>& BetweenSlices) {
  TQsSocket socket;
  int wake;
  {
    std::lock_guard<std::recursive_mutex> lock(fLock);
    if (!fAllocated) throw EQsClosedSocket("Disconnected.");
    socket = fHandle;
    wake = fWakeFd;
  }
  Stack().ConnectSocket(socket, fPeerIP, fIPVersion, fPeerPort, TimeoutMs, wake, SliceMs, BetweenSlices);
  std::lock_guard<std::recursive_mutex> lock(fLock);
  if (fAllocated) {
    Stack().LocalAddressOf(fHandle, fIP, fPort);
    Stack().PeerAddressOf(fHandle, fPeerIP, fPeerPort);
  }
}

bool TQsSocketHandle::TryBind(int port) {
  try {
    Stack().BindSocket(fHandle, fIP, fIPVersion, port);
    Stack().LocalAddressOf(fHandle, fIP, fPort);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TQsSocketHandle::BindSocket() {
  if (fPort != 0 || fClientPortMin == 0 || fClientPortMax == 0) {
    if (!TryBind(fPort)) throw EQsCouldNotBindSocket("Could not bind socket. Address and port are already in use.");
    return;
  }
  if (fClientPortMax < fClientPortMin)
    throw EQsInvalidPortRange(Format("Invalid Port Range (%d - %d)", {fClientPortMin, fClientPortMax}));
  for (int p = fClientPortMax; p >= fClientPortMin; --p)
    if (TryBind(p)) return;
  throw EQsCannotBindPortInRange(Format("Can not bind in port range (%d - %d)", {fClientPortMin, fClientPortMax}));
}

void TQsSocketHandle::SetPeer(const String& IP, int Port, TQsIPVersion IPVersion) {
  fPeerIP = IP;
  fPeerPort = Port;
  fIPVersion = IPVersion;
}

void TQsSocketHandle::SetBinding(const String& IP, int Port, TQsIPVersion IPVersion) {
  fIP = IP;
  fPort = Port;
  fIPVersion = IPVersion;
}

void TQsSocketHandle::ResetBinding(bool ResetLocal) {
  std::lock_guard<std::recursive_mutex> lock(fLock);
  fHandle = QsInvalidSocket;
  if (fWakeFd >= 0) ::close(fWakeFd);
  fWakeFd = -1;
  fReadList.reset();
  if (ResetLocal) {
    fIP.clear();
    fPort = 0;
  }
  fPeerIP.clear();
  fPeerPort = 0;
  fIPVersion = Qs_IPv4;
}

void TQsSocketHandle::SetIPVersion(TQsIPVersion Value) {
  if (Value == fIPVersion) return;
  if (fAllocated) throw EQsCannotSetIPVersionWhenConnected("Cannot change IPVersion when connected");
  fIPVersion = Value;
}

bool TQsSocketHandle::IsReadableWithin(int Timeout) {
  auto wait = [this](int timeout) {
    if (!fAllocated || !fReadList) throw EQsConnClosedGracefully("Connection Closed Gracefully.");
    const bool readable = fReadList->WaitReadable(timeout);
    TQsAntiFreezeBase::ProcessIfIdle(!readable);
    return readable;
  };
  // With an anti-freeze at work the wait comes in slices of its idle time,
  // so the user interface is served between them.
  TQsAntiFreezeBase* antiFreeze = TQsAntiFreezeBase::Serving();
  if (!antiFreeze) return wait(Timeout);
  const int slice = std::max<int>(1, antiFreeze->IdleTimeOut());
  if (Timeout == -2) {
    while (!wait(slice)) {
    }
    return true;
  }
  if (Timeout > slice) {
    if (wait(Timeout - slice)) return true;
    return wait(slice);
  }
  return wait(Timeout);
}

int TQsSocketHandle::ReceiveTo(TQsBytes& Bytes) { return Stack().ReceiveBytes(fHandle, Bytes); }

int TQsSocketHandle::ReceiveInto(std::uint8_t* Data, size_t Size, bool DontWait) {
  return Stack().ReceiveBytes(fHandle, Data, Size, DontWait);
}

int TQsSocketHandle::ReceiveFrom(TQsBytes& Bytes, String& IP, int& Port, TQsIPVersion IPVersion) {
  return Stack().ReceiveBytesFrom(fHandle, Bytes, IP, Port, IPVersion);
}

int TQsSocketHandle::SendFrom(const TQsBytes& Bytes, size_t Offset, Int64 Size, bool DontWait) {
  return Stack().SendBytes(fHandle, Bytes, Offset, Size, DontWait);
}

void TQsSocketHandle::LimitSends(int TimeoutMs) {
  if (TimeoutMs == fSendLimit || !fAllocated) return;
  timeval limit{TimeoutMs / 1000, static_cast<suseconds_t>(TimeoutMs % 1000) * 1000};
  ::setsockopt(fHandle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  fSendLimit = TimeoutMs;
}

void TQsSocketHandle::Assign(const TPersistent* Source) {
  if (!Source || Source->ClassType() != ClassType()) return TCollectionItem::Assign(Source);
  const auto* src = static_cast<const TQsSocketHandle*>(Source);
  fIP = src->fIP;
  fPort = src->fPort;
  fPeerIP = src->fPeerIP;
  fPeerPort = src->fPeerPort;
  fIPVersion = src->fIPVersion;
}

// ---------------------------------------------------------------------------
// TQsIOHandlerSocket
// ---------------------------------------------------------------------------

// The binding exists from the start, so another thread may always reach it
// to close the socket and end a pending connect.
TQsIOHandlerSocket::TQsIOHandlerSocket(TComponent* AOwner)
    : TQsIOHandler(AOwner), fBinding(std::make_unique<TQsSocketHandle>()) {}

TQsIOHandlerSocket::~TQsIOHandlerSocket() {
  CloseHandler();
  SetTransparentProxy(nullptr);
}

String TQsIOHandlerSocket::Destination() const {
  if (Port() > 0 && Port() != fDefaultPort) return Host() + ":" + IntToStr(Port());
  return Host();
}

void TQsIOHandlerSocket::SetDestination(const String& Value) {
  const size_t colon = Value.rfind(':');
  if (colon == String::npos) return;
  SetHost(Value.substr(0, colon));
  const String port = Trim(Value.substr(colon + 1)).substr(0, 255);
  SetPort(StrToIntDef(port, fDefaultPort));
}

void TQsIOHandlerSocket::SetUseNagle(bool Value) {
  if (Value == fUseNagle) return;
  fUseNagle = Value;
  if (BindingAllocated()) Stack().WriteSocketOption(fBinding->Handle(), IPPROTO_TCP, TCP_NODELAY, Value ? 0 : 1);
}

TQsCustomTransparentProxy* TQsIOHandlerSocket::TransparentProxy() {
  if (!fProxy) {
    fProxy = NewComponent<TQsSocksInfo>(nullptr);
    fProxyIsInternal = true;
  }
  return fProxy;
}

void TQsIOHandlerSocket::SetTransparentProxy(TQsCustomTransparentProxy* Value) {
  if (Value == fProxy) return;
  if (fProxy) {
    if (fProxyIsInternal)
      delete fProxy;
    else
      fProxy->RemoveFreeNotification(this);
  }
  fProxy = nullptr;
  fProxyIsInternal = false;
  if (!Value) return;
  if (Value->Owner()) {
    fProxy = Value;
    Value->FreeNotification(this);
  } else {
    // A proxy without an owner is copied into one of our own.
    auto* copy = NewComponent<TQsSocksInfo>(nullptr);
    copy->Assign(Value);
    fProxy = copy;
    fProxyIsInternal = true;
  }
}

void TQsIOHandlerSocket::Notification(TComponent* AComponent, TOperation Operation) {
  TQsIOHandler::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fProxy && !fProxyIsInternal) fProxy = nullptr;
}

void TQsIOHandlerSocket::OpenHandler() {
  // An open socket goes first: a second open never leaves the old connection up.
  fBinding->CloseSocketNow();
  TQsIOHandler::OpenHandler();
  fBinding->ResetBinding(true);
  fBinding->SetClientPortMin(fBoundPortMin);
  fBinding->SetClientPortMax(fBoundPortMax);
  if (!Host().empty() && Port() > 0) ConnectClient();
}

void TQsIOHandlerSocket::CloseHandler() {
  if (fBinding) fBinding->CloseSocketNow();
  TQsIOHandler::CloseHandler();
}

void TQsIOHandlerSocket::ConnectClient() {
  if (fOnBeforeBind) fOnBeforeBind(this);
  fBinding->SetIPVersion(fIPVersion);
  fBinding->AllocateSocket(1, 0);
  if (fOnSocketAllocated) fOnSocketAllocated(this);
  if (!fBoundIP.empty()) fBinding->SetIP(fBoundIP);
  fBinding->SetPort(fBoundPort);
  fBinding->SetClientPortMin(fBoundPortMin);
  fBinding->SetClientPortMax(fBoundPortMax);
  fBinding->BindSocket();
  if (!fUseNagle) Stack().WriteSocketOption(fBinding->Handle(), IPPROTO_TCP, TCP_NODELAY, 1);
  if (fOnAfterBind) fOnAfterBind(this);
}

// ---------------------------------------------------------------------------
// TQsIOHandlerStack
// ---------------------------------------------------------------------------

TQsIOHandlerStack::TQsIOHandlerStack(TComponent* AOwner) : TQsIOHandlerSocket(AOwner) {}

void TQsIOHandlerStack::ConnectClient() {
  TQsIOHandlerSocket::ConnectClient();
  const bool proxied = fProxy && !fProxyAside && fProxy->IsEnabled();
  String host = proxied ? fProxy->Host() : Host();
  const TQsIPVersion version = proxied ? fProxy->IPVersion() : IPVersion();
  const int port = proxied ? fProxy->Port() : Port();
  String address;
  if (version == Qs_IPv6) {
    address = CanonicalIPv6Text(host);
    if (address.empty()) {
      ReportStatus(hsResolving, {host});
      address = Stack().ResolveAddress(host, Qs_IPv6);
    }
  } else if (TQsStack::IsIPv4Text(host)) {
    address = host;
  } else {
    ReportStatus(hsResolving, {host});
    address = Stack().ResolveAddress(host, version);
  }
  fBinding->SetPeer(address, port, version);
  if (OnStatus()) ReportStatus(hsConnecting, {address});
  if (TQsAntiFreezeBase* antiFreeze = TQsAntiFreezeBase::Serving()) {
    // The user interface is served between slices of the wait; without a
    // connect time-out the connect gives up after two minutes.
    const int slice = std::clamp<int>(antiFreeze->IdleTimeOut(), 1, kConnectSliceMs);
    fBinding->ConnectNow(ConnectTimeout() != 0 ? ConnectTimeout() : kAntiFreezeConnectTimeoutMs, slice,
                         [] { TQsAntiFreezeBase::ProcessIfIdle(true); });
  } else {
    // Without a time-out the connect waits as long as the system lets it.
    fBinding->ConnectNow(ConnectTimeout() != 0 ? ConnectTimeout() : -1);
  }
  // Through every enabled proxy of the chain, each asked for the next one.
  if (proxied) ConnectThrough(fProxy, this, Host(), Port(), IPVersion());
}

bool TQsIOHandlerStack::IsReadable(int Timeout) { return fBinding && fBinding->IsReadableWithin(Timeout); }

int TQsIOHandlerStack::FillInputBuffer(bool RaiseIfDisconnected, int Timeout, bool RaiseOnTimeout) {
  if (Timeout == -1) Timeout = (ReadTimeout() == -1 || ReadTimeout() == 0) ? -2 : ReadTimeout();
  CheckDisconnect(RaiseIfDisconnected, false);
  if (!BindingAllocated()) {
    if (RaiseIfDisconnected) throw EQsException("Not Connected");
    return 0;
  }
  // Without a time-out, and with no anti-freeze to serve between slices of
  // the wait, the receive itself waits for data, as a plain blocking read
  // does: no test for data before it, no wait after it found none.
  const bool receiveWaits = Timeout == -2 && !TQsAntiFreezeBase::Serving();
  int count = 0;
  do {
    // What has arrived already is taken at once; the wait (and its time-out)
    // comes only when the receive would block.
    count = fHasReceiveBuffer ? ReceiveChunk(!receiveWaits) : -1;
    if (count >= 0) {
      TQsAntiFreezeBase::ProcessIfIdle(false);
    } else {
      count = 0;
      if (!IsReadable(Timeout)) {
        if (RaiseOnTimeout) throw EQsReadTimeout("Read Timeout");
        return -1;
      }
      if (fHasReceiveBuffer) {
        if (!BindingAllocated()) throw EQsClosedSocket("Disconnected.");
        count = ReceiveChunk(false);
      } else if (RaiseIfDisconnected) {
        throw EQsException("Not Connected");
      }
    }
    fClosedGracefully = count == 0;
    CheckDisconnect(RaiseIfDisconnected, false);
  } while (count == 0 && BindingAllocated());
  return count;
}

int TQsIOHandlerStack::ReceiveChunk(bool DontWait) {
  const size_t size = static_cast<size_t>(std::max<Integer>(1, RecvBufferSize()));
  if (!Intercept()) {
    int n = fBinding->ReceiveInto(fInputBuffer->AppendSpace(static_cast<Int64>(size)), size, DontWait);
    if (n > 0) fInputBuffer->CommitAppend(n);
    return n;
  }
  if (size != fRecvBufferLength) {
    // Filled by the receive before anything reads it, so it is never zeroed.
    fRecvBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    fRecvBufferLength = size;
  }
  int count = fBinding->ReceiveInto(fRecvBuffer.get(), size, DontWait);
  if (count > 0) {
    TQsBytes bytes(fRecvBuffer.get(), fRecvBuffer.get() + count);
    Intercept()->FilterReceived(bytes);
    count = static_cast<int>(bytes.size());
    fInputBuffer->PutBytes(bytes);
  }
  return count;
}

bool TQsIOHandlerStack::CheckDisconnect(bool RaiseIfDisconnected, bool IgnoreBuffer) {
  bool gone;
  if (fClosedGracefully) {
    if (BindingAllocated()) {
      CloseHandler();
      ReportStatus(hsDisconnected);
    }
    gone = true;
  } else {
    gone = !BindingAllocated();
  }
  if (gone && fInputBuffer) {
    gone = InputBufferIsEmpty() || IgnoreBuffer;
    if (gone && RaiseIfDisconnected) throw EQsConnClosedGracefully("Connection Closed Gracefully.");
  } else if (gone && RaiseIfDisconnected) {
    // Never opened: nothing will ever arrive, so a read must not wait for it.
    throw EQsNotConnected("Not connected.");
  }
  return gone;
}

bool TQsIOHandlerStack::IsConnected() {
  try {
    FillInputBuffer(false, 0, false);
  } catch (const EQsException&) {
  }
  return (BindingAllocated() && TQsIOHandler::IsConnected()) || !InputBufferIsEmpty();
}

int TQsIOHandlerStack::CheckForData(int Timeout) { return IsConnected() ? FillInputBuffer(false, Timeout, false) : 0; }

void TQsIOHandlerStack::TransmitBytes(const TQsBytes& Bytes) {
  const TQsDeadline* deadline = WriteDeadline();
  size_t offset = 0;
  while (offset < Bytes.size()) {
    int sent;
    if (deadline) {
      // Each send waits no longer than what is left: a peer that stops
      // reading, or takes a little at a time, costs the write time-out and
      // the connection.
      const int left = deadline->LeftMs();
      if (left == 0) RaiseWriteTimeout();
      if (fBinding->SendLimit() == 0 || left < fBinding->SendLimit()) fBinding->LimitSends(left);
      sent = fBinding->SendFrom(Bytes, offset);
      if (sent < 0) RaiseWriteTimeout();
    } else {
      fBinding->LimitSends(0);
      sent = fBinding->SendFrom(Bytes, offset);
    }
    TQsAntiFreezeBase::ProcessIfIdle(false);
    fClosedGracefully = sent == 0;
    CheckDisconnect(true, false);
    AddWork(wmWrite, sent);
    offset += static_cast<size_t>(sent);
  }
}
