// The TCP connection of the socket library with its command-reply exchange,
// the client that connects it, and numeric replies.
#pragma once

#include "logclient/QsIOHandlerStack.h"

#include <optional>

class TQsReply : public TCollectionItem {
  DECLARE_CLASS(TQsReply, TCollectionItem)
 public:
  explicit TQsReply(TCollection* Collection = nullptr);
  ~TQsReply() override;

  virtual bool CodeIsValid(const String& Code) const { (void)Code; return true; }
  virtual TStrings* FormattedLines();
  virtual void ParseFormattedLines(const TStrings* Lines) = 0;
  virtual bool IsLastLine(const String& Line) const { (void)Line; return false; }
  [[noreturn]] virtual void RaiseReplyAsError() = 0;
  virtual bool HasReply() const { return !fCode.empty(); }
  void ClearReply();
  void AssignReply(Integer Code, const String& Text);
  void AssignReply(const String& Code, const String& Text);
  void Assign(const TPersistent* Source) override;
  String GetDisplayName() const;

  const String& Code() const { return fCode; }
  // Refuses a code the reply kind does not accept, or one its collection holds already.
  void SetCode(const String& Value);
  Integer NumericCode() const { return StrToIntDef(Trim(fCode), 0); }
  void SetNumericCode(Integer Value) { SetCode(IntToStr(Value)); }
  TStrings* Text() const { return fText.get(); }

 protected:
  TStrings* EmptyFormattedLines();

 private:
  String fCode;
  std::unique_ptr<TStringList> fText;
  std::unique_ptr<TStringList> fFormatted;
};

// Replies of the numeric line protocols: "250-first", "250 last".
class TQsReplyRFC : public TQsReply {
  DECLARE_CLASS(TQsReplyRFC, TQsReply)
 public:
  using TQsReply::TQsReply;
  bool CodeIsValid(const String& Code) const override;
  TStrings* FormattedLines() override;
  void ParseFormattedLines(const TStrings* Lines) override;
  bool IsLastLine(const String& Line) const override;
  [[noreturn]] void RaiseReplyAsError() override;
  bool HasReply() const override;
};

class TQsTCPConnection : public TQsComponent {
  DECLARE_CLASS(TQsTCPConnection, TQsComponent)
 public:
  explicit TQsTCPConnection(TComponent* AOwner);
  ~TQsTCPConnection() override;

  TQsIOHandler* IOHandler() const { return fIOHandler; }
  virtual void SetIOHandler(TQsIOHandler* Value);
  bool ConnectionIsOpen();
  void EnsureConnected();
  bool CheckPeerClosed(bool RaiseIfDisconnected = true);
  virtual void CloseConnection(bool NotifyPeer = true);
  virtual void NotifyPeerOfClose() {}
  virtual void BeforeCommand(const String& Line) { (void)Line; }
  Integer SendCommand(const String& Line, std::initializer_list<Integer> AllowedCodes = {});
  void ReadReplyLines();
  Integer AwaitReply(std::initializer_list<Integer> AllowedCodes);
  String AwaitReply(const String& AllowedText);
  [[noreturn]] void RaiseReplyFailure();
  // Raises Cls with the last reply's text.
  template <typename Cls>
  [[noreturn]] void RaiseReplyFailure() {
    throw Cls(TrimRight(LastReply()->Text()->Text()));
  }
  // The kind of reply the connection reads: numeric replies.
  using TQsReplyClass = TQsReply* (*)();
  virtual TQsReplyClass ReplyClassOf() const;

  // Made on first use, of the reply kind ReplyClassOf names: a subclass's own.
  TQsReply* LastReply() const;
  TQsReply* WelcomeReply() const;
  const TNotifyEvent& OnDisconnected() const { return fOnDisconnected; }
  void SetOnDisconnected(TNotifyEvent Value) { fOnDisconnected = std::move(Value); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  TQsIOHandler* fIOHandler = nullptr;
  TQsIOHandlerSocket* fSocket = nullptr;
  bool fOwnsIOHandler = false;

 private:
  mutable std::unique_ptr<TQsReply> fWelcomeReply, fLastReply;
  TNotifyEvent fOnDisconnected;
};

// The client side: connection settings and the connect sequence, with a
// default IO handler made when none is given. Protocol clients derive from it
// and choose which settings to offer; TQsTCPClient offers them all.
class TQsTCPClientCustom : public TQsTCPConnection {
  DECLARE_CLASS(TQsTCPClientCustom, TQsTCPConnection)
 public:
  explicit TQsTCPClientCustom(TComponent* AOwner);

  void OpenConnection();
  String FetchAll();
  void SetIOHandler(TQsIOHandler* Value) override;
  const TNotifyEvent& OnConnected() const { return fOnConnected; }
  void SetOnConnected(TNotifyEvent Value) { fOnConnected = std::move(Value); }

 protected:
  // Host and port in one ("host:port"), handed to the IO handler before the
  // host and the port, which win over it.
  const String& Destination() const { return fDestination; }
  void SetDestination(const String& Value) { fDestination = Value; }
  const String& Host() const { return fHost; }
  void SetHost(const String& Value);
  int Port() const { return fPort; }
  void SetPort(int Value);
  // The time-outs and the IP version go to the IO handler when set; those
  // left unset keep the handler's own (reading one gives the handler's).
  Integer ConnectTimeout() const;
  void SetConnectTimeout(Integer Value);
  Integer ReadTimeout() const;
  void SetReadTimeout(Integer Value);
  // Milliseconds a write call may take in all (-1 or 0: no limit).
  Integer WriteTimeout() const;
  void SetWriteTimeout(Integer Value);
  TQsIPVersion IPVersion() const;
  void SetIPVersion(TQsIPVersion Value);
  // The bind settings and events go to the IO handler when set; those left
  // unset keep the handler's own.
  const String& BoundIP() const { return fBoundIP; }
  void SetBoundIP(const String& Value);
  int BoundPort() const { return fBoundPort; }
  void SetBoundPort(int Value);
  int BoundPortMin() const { return fBoundPortMin; }
  int BoundPortMax() const { return fBoundPortMax; }
  void SetBoundPortRange(int Min, int Max);
  const TNotifyEvent& OnBeforeBind() const { return fOnBeforeBind; }
  void SetOnBeforeBind(TNotifyEvent Value);
  const TNotifyEvent& OnAfterBind() const { return fOnAfterBind; }
  void SetOnAfterBind(TNotifyEvent Value);

 private:
  void CopySettings();
  String fDestination;
  String fHost;
  int fPort = 0;
  std::optional<Integer> fConnectTimeout, fReadTimeout, fWriteTimeout;
  std::optional<TQsIPVersion> fIPVersion;
  String fBoundIP;
  int fBoundPort = 0, fBoundPortMin = 0, fBoundPortMax = 0;
  TNotifyEvent fOnConnected, fOnBeforeBind, fOnAfterBind;
};

// The client with every connection setting offered.
class TQsTCPClient : public TQsTCPClientCustom {
  DECLARE_CLASS(TQsTCPClient, TQsTCPClientCustom)
 public:
  using TQsTCPClientCustom::TQsTCPClientCustom;
  using TQsTCPClientCustom::Destination;
  using TQsTCPClientCustom::SetDestination;
  using TQsTCPClientCustom::Host;
  using TQsTCPClientCustom::SetHost;
  using TQsTCPClientCustom::Port;
  using TQsTCPClientCustom::SetPort;
  using TQsTCPClientCustom::ConnectTimeout;
  using TQsTCPClientCustom::SetConnectTimeout;
  using TQsTCPClientCustom::ReadTimeout;
  using TQsTCPClientCustom::SetReadTimeout;
  using TQsTCPClientCustom::WriteTimeout;
  using TQsTCPClientCustom::SetWriteTimeout;
  using TQsTCPClientCustom::IPVersion;
  using TQsTCPClientCustom::SetIPVersion;
  using TQsTCPClientCustom::BoundIP;
  using TQsTCPClientCustom::SetBoundIP;
  using TQsTCPClientCustom::BoundPort;
  using TQsTCPClientCustom::SetBoundPort;
  using TQsTCPClientCustom::BoundPortMin;
  using TQsTCPClientCustom::BoundPortMax;
  using TQsTCPClientCustom::SetBoundPortRange;
  using TQsTCPClientCustom::OnBeforeBind;
  using TQsTCPClientCustom::SetOnBeforeBind;
  using TQsTCPClientCustom::OnAfterBind;
  using TQsTCPClientCustom::SetOnAfterBind;
};
