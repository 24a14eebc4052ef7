// The IO handler bound to a real socket: the socket handle with its local and
// peer addresses and port-range binding, the socket IO handler with the client
// settings, and the stack IO handler that connects (with a time-out that
// another thread can cut short), fills the input buffer, sends and notices a
// closed connection.
#pragma once

#include "logclient/QsIOHandler.h"
#include "logclient/QsStack.h"

#include <atomic>
#include <mutex>

class TQsCustomTransparentProxy;

// One socket with its local and peer addresses. A handle made in a
// TQsSocketHandles collection takes that collection's default port.
class TQsSocketHandle : public TCollectionItem {
  DECLARE_CLASS(TQsSocketHandle, TCollectionItem)
 public:
  explicit TQsSocketHandle(TCollection* Collection = nullptr);
  ~TQsSocketHandle() override;

  void AllocateSocket(int SocketType = 1, int Protocol = 0);
  virtual void CloseSocketNow();
  // Connects to the peer, waiting at most TimeoutMs (negative: without limit);
  // CloseSocketNow from another thread ends a pending connect at once. With
  // SliceMs above 0, BetweenSlices runs after every SliceMs of waiting.
  virtual void ConnectNow(int TimeoutMs = -1, int SliceMs = -1, const std::function<void()>& BetweenSlices = {});
  void BindSocket();
  void SetPeer(const String& IP, int Port, TQsIPVersion IPVersion);
  void SetBinding(const String& IP, int Port, TQsIPVersion IPVersion);
  void ResetBinding(bool ResetLocal);
  bool IsReadableWithin(int Timeout);
  int ReceiveTo(TQsBytes& Bytes);
  // -1 with DontWait when nothing has arrived yet.
  int ReceiveInto(std::uint8_t* Data, size_t Size, bool DontWait);
  int ReceiveFrom(TQsBytes& Bytes, String& IP, int& Port, TQsIPVersion IPVersion);
  // -1 when nothing went before the send limit (or at once, with DontWait).
  int SendFrom(const TQsBytes& Bytes, size_t Offset, Int64 Size = -1, bool DontWait = false);
  // Each blocking send waits at most TimeoutMs (0: without limit); the
  // system is told only when the limit changes.
  void LimitSends(int TimeoutMs);
  int SendLimit() const { return fSendLimit; }
  // From a handle of exactly this class: IP, Port, PeerIP, PeerPort, IPVersion.
  void Assign(const TPersistent* Source) override;

  bool HandleAllocated() const { return fAllocated; }
  TQsSocket Handle() const { return fHandle; }
  const String& IP() const { return fIP; }
  void SetIP(const String& Value) { fIP = Value; }
  int Port() const { return fPort; }
  void SetPort(int Value) { fPort = Value; }
  const String& PeerIP() const { return fPeerIP; }
  int PeerPort() const { return fPeerPort; }
  TQsIPVersion IPVersion() const { return fIPVersion; }
  // Raises EQsCannotSetIPVersionWhenConnected while a socket is allocated.
  void SetIPVersion(TQsIPVersion Value);
  int ClientPortMin() const { return fClientPortMin; }
  void SetClientPortMin(int Value) { fClientPortMin = Value; }
  int ClientPortMax() const { return fClientPortMax; }
  void SetClientPortMax(int Value) { fClientPortMax = Value; }

 private:
  bool TryBind(int port);
  std::recursive_mutex fLock;
  std::atomic<bool> fAllocated{false};
  TQsSocket fHandle = QsInvalidSocket;
  int fWakeFd = -1;  // signalled to end a pending connect
  String fIP, fPeerIP;
  int fPort = 0, fPeerPort = 0;
  TQsIPVersion fIPVersion = Qs_IPv4;
  int fClientPortMin = 0, fClientPortMax = 0;
  int fSendLimit = 0;
  std::unique_ptr<TQsSocketList> fReadList;
};

// Socket handles that share a default port, given to each new one.
class TQsSocketHandles : public TCollection {
  DECLARE_CLASS(TQsSocketHandles, TCollection)
 public:
  TQsSocketHandles();
  TQsSocketHandle* Add() { return static_cast<TQsSocketHandle*>(TCollection::Add()); }
  TQsSocketHandle* Items(int Index) const { return static_cast<TQsSocketHandle*>(TCollection::Items(Index)); }
  int DefaultPort() const { return fDefaultPort; }
  void SetDefaultPort(int Value) { fDefaultPort = Value; }

 private:
  int fDefaultPort = 0;
};

class TQsIOHandlerSocket : public TQsIOHandler {
  DECLARE_CLASS(TQsIOHandlerSocket, TQsIOHandler)
 public:
  explicit TQsIOHandlerSocket(TComponent* AOwner);
  ~TQsIOHandlerSocket() override;

  void OpenHandler() override;
  void CloseHandler() override;
  virtual void ConnectClient();
  String Destination() const override;
  void SetDestination(const String& Value) override;

  TQsSocketHandle* Binding() const { return fBinding.get(); }
  bool BindingAllocated() const { return fBinding && fBinding->HandleAllocated(); }
  const String& BoundIP() const { return fBoundIP; }
  void SetBoundIP(const String& Value) { fBoundIP = Value; }
  int BoundPort() const { return fBoundPort; }
  void SetBoundPort(int Value) { fBoundPort = Value; }
  int BoundPortMin() const { return fBoundPortMin; }
  void SetBoundPortMin(int Value) { fBoundPortMin = Value; }
  int BoundPortMax() const { return fBoundPortMax; }
  void SetBoundPortMax(int Value) { fBoundPortMax = Value; }
  int DefaultPort() const { return fDefaultPort; }
  void SetDefaultPort(int Value) { fDefaultPort = Value; }
  TQsIPVersion IPVersion() const { return fIPVersion; }
  void SetIPVersion(TQsIPVersion Value) { fIPVersion = Value; }
  bool UseNagle() const { return fUseNagle; }
  void SetUseNagle(bool Value);
  // Reading it when none is set makes an internal, disabled SOCKS proxy.
  TQsCustomTransparentProxy* TransparentProxy();
  void SetTransparentProxy(TQsCustomTransparentProxy* Value);
  // While set, connects go straight to the host, as without a proxy (a bind
  // through the proxy connects to the proxy itself that way).
  void SetProxyAside(bool Value) { fProxyAside = Value; }
  const TNotifyEvent& OnBeforeBind() const { return fOnBeforeBind; }
  void SetOnBeforeBind(TNotifyEvent Value) { fOnBeforeBind = std::move(Value); }
  const TNotifyEvent& OnAfterBind() const { return fOnAfterBind; }
  void SetOnAfterBind(TNotifyEvent Value) { fOnAfterBind = std::move(Value); }
  const TNotifyEvent& OnSocketAllocated() const { return fOnSocketAllocated; }
  void SetOnSocketAllocated(TNotifyEvent Value) { fOnSocketAllocated = std::move(Value); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  std::unique_ptr<TQsSocketHandle> fBinding;
  TQsCustomTransparentProxy* fProxy = nullptr;
  bool fProxyIsInternal = false;
  bool fProxyAside = false;

 private:
  String fBoundIP;
  int fBoundPort = 0, fBoundPortMin = 0, fBoundPortMax = 0, fDefaultPort = 0;
  TQsIPVersion fIPVersion = Qs_IPv4;
  bool fUseNagle = true;
  TNotifyEvent fOnBeforeBind, fOnAfterBind, fOnSocketAllocated;
};

class TQsIOHandlerStack : public TQsIOHandlerSocket {
  DECLARE_CLASS(TQsIOHandlerStack, TQsIOHandlerSocket)
 public:
  explicit TQsIOHandlerStack(TComponent* AOwner);

  int FillInputBuffer(bool RaiseIfDisconnected, int Timeout, bool RaiseOnTimeout) override;
  bool CheckDisconnect(bool RaiseIfDisconnected, bool IgnoreBuffer) override;
  int CheckForData(int Timeout) override;
  bool IsConnected() override;
  bool IsReadable(int Timeout) override;
  void ConnectClient() override;

 protected:
  void TransmitBytes(const TQsBytes& Bytes) override;

 private:
  // One receive, straight into the input buffer; with an intercept into the
  // handler's own buffer, filtered and then handed on. -1 with DontWait when
  // nothing has arrived yet.
  int ReceiveChunk(bool DontWait);
  std::unique_ptr<std::uint8_t[]> fRecvBuffer;
  size_t fRecvBufferLength = 0;
};

// The IO handler classes by their class names, and the default one a client
// makes when it has none (through its class reference, so its step after
// construction runs); setting the default registers it too. Registering a
// class that is no IO handler raises EQsException.
using TQsIOHandlerClass = TComponentClass;
void RegisterIOHandlerClass(TQsIOHandlerClass AClass);
TQsIOHandlerClass FindIOHandlerClass(const String& Name);  // nil when not registered
void SetDefaultIOHandlerClass(TQsIOHandlerClass AClass);
TQsIOHandler* CreateDefaultIOHandler(TComponent* Owner);
// Unit start-up: the stack IO handler becomes the default; shutdown empties the list.
void QsIOHandlerStackInitialization();
void QsIOHandlerFinalization();
