// Components of the socket library and its transport-neutral IO handler:
// status and work events, the anti-freeze rule, the intercept chain, and the
// IO handler's buffered reading (lines, bytes, streams) and writing.
#pragma once

#include "logclient/QsGlobal.h"

#include <memory>
#include <optional>

// ---------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------

// The defaults hook of every component of the library. InitDefaults, the
// most derived class's version, runs once in the component's step after
// construction (TComponent::AfterConstruction), so that a descendant's
// defaults stand whichever way the component is made: NewComponent, its class
// reference, a form stream (whose values are read after it). A component made
// with plain new or on the stack calls AfterConstruction itself.
//
// The values a class of the library starts with are its members' initial
// values, set before any descendant's constructor body runs. InitDefaults is
// where a descendant sets its own (calling the inherited version first) and
// where a class does what must see the whole object.
class TQsInitializerComponent : public TComponent {
  DECLARE_CLASS(TQsInitializerComponent, TComponent)
 public:
  explicit TQsInitializerComponent(TComponent* AOwner) : TComponent(AOwner) {}
  void AfterConstruction() override;
  virtual void InitDefaults() {}
};

class TQsBaseComponent : public TQsInitializerComponent {
  DECLARE_CLASS(TQsBaseComponent, TQsInitializerComponent)
 public:
  explicit TQsBaseComponent(TComponent* AOwner);
};

enum TQsStatus {
  hsResolving, hsConnecting, hsConnected, hsDisconnecting, hsDisconnected, hsStatusText, ftpTransfer, ftpReady,
  ftpAborted
};
enum TWorkMode { wmRead, wmWrite };

using TQsStatusEvent = TEvent<void(TObject* Sender, TQsStatus Status, const String& StatusText)>;
using TWorkEvent = TEvent<void(TObject* Sender, TWorkMode WorkMode, Int64 WorkCount)>;
using TWorkBeginEvent = TEvent<void(TObject* Sender, TWorkMode WorkMode, Int64 WorkCountMax)>;
using TWorkEndEvent = TEvent<void(TObject* Sender, TWorkMode WorkMode)>;

// Keeps the socket stack alive while it exists; reports status and work.
class TQsComponent : public TQsBaseComponent {
  DECLARE_CLASS(TQsComponent, TQsBaseComponent)
 public:
  explicit TQsComponent(TComponent* AOwner);
  ~TQsComponent() override;

  virtual void StartWork(TWorkMode Mode, Int64 Max);
  virtual void AddWork(TWorkMode Mode, Int64 Count);
  virtual void FinishWork(TWorkMode Mode);
  void ReportStatus(TQsStatus Status, std::initializer_list<TVarRec> Args = {String()});

  TQsComponent* WorkTarget() const { return fWorkTarget; }
  void SetWorkTarget(TQsComponent* Value) { fWorkTarget = Value; }
  const TQsStatusEvent& OnStatus() const { return fOnStatus; }
  void SetOnStatus(TQsStatusEvent Value) { fOnStatus = std::move(Value); }
  const TWorkEvent& OnWork() const { return fOnWork; }
  void SetOnWork(TWorkEvent Value) { fOnWork = std::move(Value); }
  const TWorkBeginEvent& OnWorkBegin() const { return fOnWorkBegin; }
  void SetOnWorkBegin(TWorkBeginEvent Value) { fOnWorkBegin = std::move(Value); }
  const TWorkEndEvent& OnWorkEnd() const { return fOnWorkEnd; }
  void SetOnWorkEnd(TWorkEndEvent Value) { fOnWorkEnd = std::move(Value); }

 private:
  struct TWorkState {
    Int64 Count = 0, Max = 0;
    int Level = 0;
  };
  TWorkState fWork[2];
  TQsComponent* fWorkTarget = nullptr;
  TQsStatusEvent fOnStatus;
  TWorkEvent fOnWork;
  TWorkBeginEvent fOnWorkBegin;
  TWorkEndEvent fOnWorkEnd;
};

// The process-wide rule by which blocking calls may let the user interface
// breathe. At most one instance, registered by InitDefaults (which raises
// EQsException when another one exists); this class processes nothing itself.
class TQsAntiFreezeBase : public TQsBaseComponent {
  DECLARE_CLASS(TQsAntiFreezeBase, TQsBaseComponent)
 public:
  explicit TQsAntiFreezeBase(TComponent* AOwner);
  ~TQsAntiFreezeBase() override;
  void InitDefaults() override;
  virtual void ProcessOnce() {}
  virtual bool InUse() const { return false; }
  static TQsAntiFreezeBase* Instance();
  // The anti-freeze when one is in use and active (the waits are then sliced for it), else null.
  static TQsAntiFreezeBase* Serving();
  static void ProcessIfIdle(bool Idle = true, bool Override = false);

  bool Active() const { return fActive; }
  void SetActive(bool Value) { fActive = Value; }
  bool ApplicationHasPriority() const { return fApplicationHasPriority; }
  void SetApplicationHasPriority(bool Value) { fApplicationHasPriority = Value; }
  Integer IdleTimeOut() const { return fIdleTimeOut; }
  void SetIdleTimeOut(Integer Value) { fIdleTimeOut = Value; }
  bool OnlyWhenIdle() const { return fOnlyWhenIdle; }
  void SetOnlyWhenIdle(bool Value) { fOnlyWhenIdle = Value; }

 private:
  bool fActive = true, fApplicationHasPriority = true, fOnlyWhenIdle = true;
  Integer fIdleTimeOut = 250;
};

using TQsInterceptNotifyEvent = TEvent<void(TObject* Sender)>;
using TQsInterceptStreamEvent = TEvent<void(TObject* Sender, TQsBytes& Buffer)>;

// A filter on the connection's data. Outgoing data passes the outer intercept
// first, incoming data the inner one first.
class TQsConnectionIntercept : public TQsBaseComponent {
  DECLARE_CLASS(TQsConnectionIntercept, TQsBaseComponent)
 public:
  explicit TQsConnectionIntercept(TComponent* AOwner);
  ~TQsConnectionIntercept() override;

  virtual void AttachConnection(TComponent* Connection);
  virtual void DetachConnection();
  virtual void FilterReceived(TQsBytes& Buffer);
  virtual void FilterSending(TQsBytes& Buffer);

  TQsConnectionIntercept* Intercept() const { return fIntercept; }
  // Raises EQsInterceptCircularLink when the chain would reach this intercept again.
  void SetIntercept(TQsConnectionIntercept* Value);
  TComponent* Connection() const { return fConnection; }
  bool IsClient() const { return fIsClient; }
  const TQsInterceptNotifyEvent& OnConnect() const { return fOnConnect; }
  void SetOnConnect(TQsInterceptNotifyEvent Value) { fOnConnect = std::move(Value); }
  const TQsInterceptNotifyEvent& OnDisconnect() const { return fOnDisconnect; }
  void SetOnDisconnect(TQsInterceptNotifyEvent Value) { fOnDisconnect = std::move(Value); }
  const TQsInterceptStreamEvent& OnReceive() const { return fOnReceive; }
  void SetOnReceive(TQsInterceptStreamEvent Value) { fOnReceive = std::move(Value); }
  const TQsInterceptStreamEvent& OnSend() const { return fOnSend; }
  void SetOnSend(TQsInterceptStreamEvent Value) { fOnSend = std::move(Value); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TQsConnectionIntercept* fIntercept = nullptr;
  TComponent* fConnection = nullptr;
  bool fIsClient = true;
  TQsInterceptNotifyEvent fOnConnect, fOnDisconnect;
  TQsInterceptStreamEvent fOnReceive, fOnSend;
};

// ---------------------------------------------------------------------------
// The IO handler
// ---------------------------------------------------------------------------

enum TQsMaxLineAction { maException, maSplit };

class TQsIOHandler : public TQsComponent {
  DECLARE_CLASS(TQsIOHandler, TQsComponent)
 public:
  explicit TQsIOHandler(TComponent* AOwner);
  ~TQsIOHandler() override;

  // What a transport supplies.
  virtual int FillInputBuffer(bool RaiseIfDisconnected, int Timeout, bool RaiseOnTimeout) = 0;
  virtual bool CheckDisconnect(bool RaiseIfDisconnected, bool IgnoreBuffer) = 0;
  virtual int CheckForData(int Timeout) = 0;

  virtual String Destination() const;
  virtual void SetDestination(const String& Value);
  virtual void OpenHandler();
  virtual void CloseHandler();
  virtual void AfterAccepted() {}
  virtual bool IsConnected();
  virtual bool IsReadable(int Timeout) = 0;
  void MarkClosedGracefully() { fClosedGracefully = true; }

  // Reading.
  virtual String ReadLine(const String& Terminator, int Timeout, Integer MaxLength);
  String ReadLine() { return ReadLine("\n", -1, -1); }
  // Skips empty lines; the whole wait ends within Timeout milliseconds (-1:
  // the read time-out, where -1 or 0 is no limit), marked as timed out.
  virtual String ReadLineWait(int MaxTries = 0x7FFFFFFF, int Timeout = -1);
  virtual void ReadBytes(TQsBytes& Bytes, Int64 Count, bool Append = true);
  // Count bytes (above 0) before Deadline; EQsReadTimeout when they do not
  // all come in time (what came stays buffered).
  void ReadBytes(TQsBytes& Bytes, Int64 Count, const TQsDeadline& Deadline, bool Append = true);
  virtual String ReadInputLine(const String& Mask, bool Echo, Integer MaxLength = -1, int TabWidth = 8);
  // Everything until nothing more comes within 250 ms or the peer closes;
  // with a read time-out the whole read ends within it (EQsReadTimeout, what
  // came stays buffered).
  virtual String ReadAll();
  virtual void ReadToStream(TStream* Stream, Int64 Count = -1, bool UntilDisconnect = false);
  virtual void CaptureLines(TObject* Dest, int& LineCount, bool DotTransparency = true,
                            const String& Delimiter = ".");
  std::uint32_t ReadCardinal(bool Convert = true);
  std::uint64_t ReadInt64(bool Convert = true);
  char ReadChar();

  // Writing.
  virtual void WriteBytes(const TQsBytes& Bytes);
  virtual void WriteText(const String& Text);
  virtual void WriteLine(const String& Text = String());
  virtual void WriteLines(const TStrings* Strings, bool WriteCount = false);
  virtual void WriteFromStream(TStream* Stream, Int64 Size = -1, bool WriteCount = false);
  virtual Int64 SendFile(const String& FileName, bool UseTransmit = false);
  void WriteByte(std::uint8_t Value);
  void WriteCardinal(std::uint32_t Value, bool Convert = true);
  void WriteInt64(std::uint64_t Value, bool Convert = true);
  virtual void OpenWriteBuffer(Int64 Threshold = -1);
  virtual void FlushWriteBuffer(Int64 Count = -1);
  virtual void CloseWriteBuffer();
  virtual void ClearWriteBuffer();
  virtual void CancelWriteBuffer();
  bool WriteBufferingActive() const { return fWriteBuffer != nullptr; }
  // Milliseconds one write call may take in all (-1 or 0: no limit); past it
  // the call raises EQsWriteTimeout and the connection is closed.
  Integer WriteTimeout() const { return fWriteTimeout; }
  void SetWriteTimeout(Integer Value) { fWriteTimeout = Value; }

  bool InputBufferIsEmpty() const { return !fInputBuffer || fInputBuffer->Size() == 0; }
  String InputBufferAsText();
  TQsBuffer* InputBuffer() const { return fInputBuffer.get(); }

  const String& Host() const { return fHost; }
  virtual void SetHost(const String& Value) { fHost = Value; }
  Integer Port() const { return fPort; }
  virtual void SetPort(Integer Value) { fPort = Value; }
  TQsConnectionIntercept* Intercept() const { return fIntercept; }
  virtual void SetIntercept(TQsConnectionIntercept* Value);
  Integer MaxLineLength() const { return fMaxLineLength; }
  void SetMaxLineLength(Integer Value) { fMaxLineLength = Value; }
  TQsMaxLineAction MaxLineAction() const { return fMaxLineAction; }
  void SetMaxLineAction(TQsMaxLineAction Value) { fMaxLineAction = Value; }
  Integer RecvBufferSize() const { return fRecvBufferSize; }
  void SetRecvBufferSize(Integer Value) { fRecvBufferSize = Value; }
  Integer SendBufferSize() const { return fSendBufferSize; }
  void SetSendBufferSize(Integer Value) { fSendBufferSize = Value; }
  virtual Integer ReadTimeout() const { return fReadTimeout; }
  virtual void SetReadTimeout(Integer Value) { fReadTimeout = Value; }
  Integer ConnectTimeout() const { return fConnectTimeout; }
  void SetConnectTimeout(Integer Value) { fConnectTimeout = Value; }
  bool LargeStream() const { return fLargeStream; }
  void SetLargeStream(bool Value) { fLargeStream = Value; }
  Integer MaxCapturedLines() const { return fMaxCapturedLines; }
  void SetMaxCapturedLines(Integer Value) { fMaxCapturedLines = Value; }
  bool ReadLineSplit() const { return fReadLineSplit; }
  bool ReadLineTimedOut() const { return fReadLineTimedOut; }
  bool Opened() const { return fOpened; }
  bool ClosedGracefully() const { return fClosedGracefully; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The largest part of an announced stream size reserved before the data arrives.
  static constexpr Int64 MaxStreamPresize = 1 << 20;

 protected:
  // Checks the connection, passes the bytes through the intercept chain and
  // hands them to the transport's TransmitBytes.
  virtual void SendNow(const TQsBytes& Bytes);
  virtual void TransmitBytes(const TQsBytes& Bytes) = 0;
  // The end of the write call under way, nullptr without a write time-out.
  const TQsDeadline* WriteDeadline() const { return fWriteDeadline ? &*fWriteDeadline : nullptr; }
  // Closes the connection and raises EQsWriteTimeout.
  [[noreturn]] void RaiseWriteTimeout();
  // Held by every write call: the outermost one starts the write time-out,
  // the calls it makes keep to the same end.
  class TWriteCall {
   public:
    explicit TWriteCall(TQsIOHandler& Handler);
    ~TWriteCall();
    TWriteCall(const TWriteCall&) = delete;
    TWriteCall& operator=(const TWriteCall&) = delete;

   private:
    TQsIOHandler& fHandler;
    bool fOuter;
  };
  bool fClosedGracefully = false;
  bool fHasReceiveBuffer = false;
  std::unique_ptr<TQsBuffer> fInputBuffer;

 private:
  String fHost;
  Integer fPort = 0;
  TQsConnectionIntercept* fIntercept = nullptr;
  Integer fMaxLineLength = 16384;
  TQsMaxLineAction fMaxLineAction = maException;
  Integer fRecvBufferSize = 32768, fSendBufferSize = 32768;
  Integer fReadTimeout = -1, fConnectTimeout = 0;
  bool fLargeStream = false;
  Integer fMaxCapturedLines = -1;
  bool fReadLineSplit = false, fReadLineTimedOut = false;
  bool fOpened = false;
  std::unique_ptr<TQsBuffer> fWriteBuffer;
  Int64 fWriteBufferThreshold = -1;
  Integer fWriteTimeout = -1;
  std::optional<TQsDeadline> fWriteDeadline;
};
