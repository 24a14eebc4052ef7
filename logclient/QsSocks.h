// Transparent proxies: the abstract proxy with its chain, SOCKS 4, 4A and 5
// (with username and password), and the liberal dotted IPv4 notation.
#pragma once

#include "logclient/QsIOHandler.h"
#include "logclient/QsStack.h"

class TQsIOHandlerStack;
class TQsIOHandlerSocket;
class TQsSocketHandle;

DECLARE_EXCEPTION(EQsSocksRequestFailed, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksRequestServerFailed, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksRequestIdentFailed, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksUnknownError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerRespondError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksAuthMethodError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksAuthError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerGeneralError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerPermissionError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerNetUnreachableError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerHostUnreachableError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerConnectionRefusedError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerTTLExpiredError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerCommandError, EQsSocksError)
DECLARE_EXCEPTION(EQsSocksServerAddressError, EQsSocksError)
// A name, user name or password that does not fit a one-byte length field.
DECLARE_EXCEPTION(EQsSocksValueTooLong, EQsSocksError)

class TQsCustomTransparentProxy : public TQsComponent {
  DECLARE_CLASS(TQsCustomTransparentProxy, TQsComponent)
 public:
  explicit TQsCustomTransparentProxy(TComponent* AOwner);
  ~TQsCustomTransparentProxy() override;

  virtual bool IsEnabled() const = 0;
  // Switches the proxy off and on again; no effect in this class.
  virtual void SetEnabledFlag(bool Value) { (void)Value; }
  // Asks the proxy, to which IOHandler's socket is connected, for the onward connection.
  virtual void MakeConnection(TQsIOHandler* IOHandler, const String& Host, int Port, TQsIPVersion IPVersion) = 0;
  virtual void OpenUDPAssociation(TQsSocketHandle* Binding);
  virtual void CloseUDPAssociation();
  virtual int ReceiveUDP(TQsSocketHandle* Binding, TQsBytes& Buffer, int Timeout, int& Port, String& IP);
  virtual void SendUDP(TQsSocketHandle* Binding, const String& Host, const TQsBytes& Buffer, int Port);
  virtual void BindThrough(TQsIOHandler* IOHandler, const String& Host, int Port);
  virtual bool WaitBindPeer(TQsIOHandler* IOHandler, int Timeout);
  void Assign(const TPersistent* Source) override;

  const String& Host() const { return fHost; }
  void SetHost(const String& Value) { fHost = Value; }
  const String& Password() const { return fPassword; }
  void SetPassword(const String& Value) { fPassword = Value; }
  int Port() const { return fPort; }
  void SetPort(int Value) { fPort = Value; }
  TQsIPVersion IPVersion() const { return fIPVersion; }
  void SetIPVersion(TQsIPVersion Value) { fIPVersion = Value; }
  const String& Username() const { return fUsername; }
  void SetUsername(const String& Value) { fUsername = Value; }
  TQsCustomTransparentProxy* ChainedProxy() const { return fChainedProxy; }
  // Raises EQsTransparentProxyCircularLink when the chain would reach this proxy again.
  void SetChainedProxy(TQsCustomTransparentProxy* Value);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  int fPort = 0;

 private:
  String fHost, fPassword, fUsername;
  TQsIPVersion fIPVersion = Qs_IPv4;
  TQsCustomTransparentProxy* fChainedProxy = nullptr;
};

// The onward connection through Proxy and its chained proxies to the target.
void ConnectThrough(TQsCustomTransparentProxy* Proxy, TQsIOHandler* IOHandler, const String& Host, int Port,
                    TQsIPVersion IPVersion);

enum TSocksVersion { svNoSocks, svSocks4, svSocks4A, svSocks5 };
enum TSocksAuthentication { saNoAuthentication, saUsernamePassword };

class TQsSocksInfo : public TQsCustomTransparentProxy {
  DECLARE_CLASS(TQsSocksInfo, TQsCustomTransparentProxy)
 public:
  explicit TQsSocksInfo(TComponent* AOwner);
  ~TQsSocksInfo() override;

  bool IsEnabled() const override { return fVersion != svNoSocks; }
  // Off keeps the version aside (svNoSocks meanwhile); on brings it back.
  void SetEnabledFlag(bool Value) override;
  void MakeConnection(TQsIOHandler* IOHandler, const String& Host, int Port, TQsIPVersion IPVersion) override;
  void OpenUDPAssociation(TQsSocketHandle* Binding) override;
  void CloseUDPAssociation() override;
  int ReceiveUDP(TQsSocketHandle* Binding, TQsBytes& Buffer, int Timeout, int& Port, String& IP) override;
  void SendUDP(TQsSocketHandle* Binding, const String& Host, const TQsBytes& Buffer, int Port) override;
  // Connects IOHandler to the proxy and asks it to listen for the target;
  // the proxy's listening address becomes the binding's local address.
  void BindThrough(TQsIOHandler* IOHandler, const String& Host, int Port) override;
  // The second reply of a bind: the peer that connected, as the binding's peer.
  bool WaitBindPeer(TQsIOHandler* IOHandler, int Timeout) override;
  void Assign(const TPersistent* Source) override;
  void Loaded() override;

  TSocksVersion Version() const { return fVersion; }
  void SetVersion(TSocksVersion Value) { fVersion = Value; }
  TSocksAuthentication Authentication() const { return fAuthentication; }
  void SetAuthentication(TSocksAuthentication Value) { fAuthentication = Value; }

  // The bytes of a SOCKS 4/4A request and of a SOCKS 5 address, and the
  // payload of a relayed datagram (its sender in Port and IP).
  TQsBytes Socks4Request(int Command, const String& Host, int Port) const;
  static TQsBytes Socks5Address(const String& Host, int Port);
  static TQsBytes ParseUDPDatagram(const TQsBytes& Datagram, int& Port, String& IP);

 private:
  void Socks5Authenticate(TQsIOHandler* IOHandler, const TQsDeadline& Exchange);
  void ReadSocks5Reply(TQsIOHandler* IOHandler, const TQsDeadline& Exchange, String* BoundIP = nullptr,
                       int* BoundPort = nullptr,
                       int* AddressType = nullptr);
  void SendSocks4(TQsIOHandler* IOHandler, int Command, const String& Host, int Port);
  String fStoredChainedProxy;  // the chained proxy's name as read, until Loaded

 protected:
  // The settings a form stores; never the password, which stays out of files.
  void DefineProperties(TFiler* Filer) override;

 private:
  TSocksVersion fVersion = svNoSocks;
  TSocksVersion fVersionAside = svNoSocks;
  TSocksAuthentication fAuthentication = saNoAuthentication;
  std::unique_ptr<TQsIOHandlerStack> fUDPControl;
};

// An IPv4 address parsed from the liberal dotted notation.
class TQsIPAddress : public TObject {
  DECLARE_CLASS(TQsIPAddress, TObject)
 public:
  TQsIPAddress(std::uint32_t Address, TQsIPVersion Version) : fAddress(Address), fVersion(Version) {}
  std::uint32_t Address() const { return fAddress; }
  TQsIPVersion IPVersion() const { return fVersion; }
  TQsBytes NetworkOrderBytes() const;
  String AsText() const;

 private:
  std::uint32_t fAddress;
  TQsIPVersion fVersion;
};

// nil for a text that is no address in the liberal notation.
std::unique_ptr<TQsIPAddress> MakeAddressObject(const String& Text);

// Unit start-up: forms may hold SOCKS proxies.
void QsSocksInitialization();
void QsSocksFinalization();
