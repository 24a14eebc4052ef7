// Transparent proxies and SOCKS. Credentials go to the proxy as the protocol
// sends them and nowhere else: they are never logged or kept beyond the proxy
// object. Every length field is one byte, so longer values are refused before
// anything is sent.
#include "logclient/QsSocks.h"

#include "logclient/QsIOHandlerStack.h"
#include "logclient/QsTCPClient.h"

#include <arpa/inet.h>

IMPLEMENT_CLASS(TQsCustomTransparentProxy)
IMPLEMENT_CLASS(TQsSocksInfo)
IMPLEMENT_CLASS(TQsIPAddress)

namespace {

void CheckLength(const String& value, const char* what) {
  if (value.size() > 255) throw EQsSocksValueTooLong(Format("The SOCKS %s is longer than 255 bytes.", {what}));
}

void Append(TQsBytes& b, const String& s) { b.insert(b.end(), s.begin(), s.end()); }

void AppendPort(TQsBytes& b, int port) {
  b.push_back(static_cast<std::uint8_t>(port >> 8));
  b.push_back(static_cast<std::uint8_t>(port));
}

[[noreturn]] void RaiseSocks4(int code) {
  switch (code) {
    case 91: throw EQsSocksRequestFailed("Request rejected or failed.");
    case 92: throw EQsSocksRequestServerFailed("Request rejected because SOCKS server cannot connect.");
    case 93:
      throw EQsSocksRequestIdentFailed(
          "Request rejected because the client program and identd report different user-ids.");
    default: throw EQsSocksUnknownError("Unknown socks error.");
  }
}

[[noreturn]] void RaiseSocks5(int code) {
  switch (code) {
    case 1: throw EQsSocksServerGeneralError("General SOCKS server failure.");
    case 2: throw EQsSocksServerPermissionError("Connection not allowed by ruleset.");
    case 3: throw EQsSocksServerNetUnreachableError("Network unreachable.");
    case 4: throw EQsSocksServerHostUnreachableError("Host unreachable.");
    case 5: throw EQsSocksServerConnectionRefusedError("Connection refused.");
    case 6: throw EQsSocksServerTTLExpiredError("TTL expired.");
    case 7: throw EQsSocksServerCommandError("Command not supported.");
    case 8: throw EQsSocksServerAddressError("Address type not supported.");
    default: throw EQsSocksUnknownError("Unknown socks error.");
  }
}

// A proxy's whole exchange (greeting, authentication, request and reply)
// waits at most the handler's read time-out; without one, the connect
// time-out, else this: a proxy that is silent, or answers a byte at a time,
// never holds a connect for ever.
constexpr Integer kSocksReplyTimeoutMs = 10000;

TQsDeadline ExchangeDeadline(const TQsIOHandler* h) {
  return TQsDeadline(h->ReadTimeout() > 0 ? h->ReadTimeout()
                     : h->ConnectTimeout() > 0 ? h->ConnectTimeout()
                                              : kSocksReplyTimeoutMs);
}

TQsBytes ReadOrRespondError(TQsIOHandler* h, Int64 count, const TQsDeadline& exchange) {
  TQsBytes b;
  try {
    h->ReadBytes(b, count, exchange, false);
  } catch (const EQsSocksError&) {
    throw;
  } catch (const Exception&) {
    throw EQsSocksServerRespondError("Socks server did not respond.");
  }
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// TQsCustomTransparentProxy
// ---------------------------------------------------------------------------

TQsCustomTransparentProxy::TQsCustomTransparentProxy(TComponent* AOwner) : TQsComponent(AOwner) {}

TQsCustomTransparentProxy::~TQsCustomTransparentProxy() {
  if (fChainedProxy) fChainedProxy->RemoveFreeNotification(this);
}

void TQsCustomTransparentProxy::OpenUDPAssociation(TQsSocketHandle*) {
  throw EQsTransparentProxyUDPNotSupported("UDP Not supported by this proxy.");
}
void TQsCustomTransparentProxy::CloseUDPAssociation() {
  throw EQsTransparentProxyUDPNotSupported("UDP Not supported by this proxy.");
}
int TQsCustomTransparentProxy::ReceiveUDP(TQsSocketHandle*, TQsBytes&, int, int&, String&) {
  throw EQsTransparentProxyUDPNotSupported("UDP Not supported by this proxy.");
}
void TQsCustomTransparentProxy::SendUDP(TQsSocketHandle*, const String&, const TQsBytes&, int) {
  throw EQsTransparentProxyUDPNotSupported("UDP Not supported by this proxy.");
}
void TQsCustomTransparentProxy::BindThrough(TQsIOHandler*, const String&, int) {
  throw EQsTransparentProxyCantBind("Transparent proxy cannot bind.");
}
bool TQsCustomTransparentProxy::WaitBindPeer(TQsIOHandler*, int) {
  throw EQsTransparentProxyCantBind("Transparent proxy cannot bind.");
}

void TQsCustomTransparentProxy::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TQsCustomTransparentProxy*>(Source);
  if (!src) return TQsComponent::Assign(Source);
  fHost = src->fHost;
  fPassword = src->fPassword;
  fPort = src->fPort;
  fIPVersion = src->fIPVersion;
  fUsername = src->fUsername;
}

void TQsCustomTransparentProxy::SetChainedProxy(TQsCustomTransparentProxy* Value) {
  for (TQsCustomTransparentProxy* p = Value; p; p = p->fChainedProxy)
    if (p == this) throw EQsTransparentProxyCircularLink("Circular links are not allowed.");
  if (fChainedProxy) fChainedProxy->RemoveFreeNotification(this);
  fChainedProxy = Value;
  if (Value) Value->FreeNotification(this);
}

void TQsCustomTransparentProxy::Notification(TComponent* AComponent, TOperation Operation) {
  TQsComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fChainedProxy) fChainedProxy = nullptr;
}

void ConnectThrough(TQsCustomTransparentProxy* Proxy, TQsIOHandler* IOHandler, const String& Host, int Port,
                    TQsIPVersion IPVersion) {
  TQsCustomTransparentProxy* next = Proxy->ChainedProxy();
  if (next && next->IsEnabled()) {
    Proxy->MakeConnection(IOHandler, next->Host(), next->Port(), Qs_IPv4);
    ConnectThrough(next, IOHandler, Host, Port, IPVersion);
  } else {
    Proxy->MakeConnection(IOHandler, Host, Port, IPVersion);
  }
}

// ---------------------------------------------------------------------------
// TQsSocksInfo
// ---------------------------------------------------------------------------

TQsSocksInfo::TQsSocksInfo(TComponent* AOwner) : TQsCustomTransparentProxy(AOwner) { fPort = 1080; }

TQsSocksInfo::~TQsSocksInfo() = default;

void TQsSocksInfo::Assign(const TPersistent* Source) {
  TQsCustomTransparentProxy::Assign(Source);
  if (auto* src = dynamic_cast<const TQsSocksInfo*>(Source)) {
    fAuthentication = src->fAuthentication;
    fVersion = src->fVersion;
  }
}

void TQsSocksInfo::DefineProperties(TFiler* Filer) {
  TQsCustomTransparentProxy::DefineProperties(Filer);
  Filer->DefineProperty("Authentication", [this](TReader* r) { fAuthentication = TSocksAuthentication(r->ReadInteger()); },
                        [this](TWriter* w) { w->WriteInteger(fAuthentication); }, fAuthentication != saNoAuthentication);
  Filer->DefineProperty("Host", [this](TReader* r) { SetHost(r->ReadString()); },
                        [this](TWriter* w) { w->WriteString(Host()); }, !Host().empty());
  Filer->DefineProperty("Port", [this](TReader* r) { SetPort(r->ReadInteger()); },
                        [this](TWriter* w) { w->WriteInteger(Port()); }, Port() != 1080);
  Filer->DefineProperty("IPVersion", [this](TReader* r) { SetIPVersion(TQsIPVersion(r->ReadInteger())); },
                        [this](TWriter* w) { w->WriteInteger(IPVersion()); }, IPVersion() != Qs_IPv4);
  Filer->DefineProperty("Username", [this](TReader* r) { SetUsername(r->ReadString()); },
                        [this](TWriter* w) { w->WriteString(Username()); }, !Username().empty());
  Filer->DefineProperty("Version", [this](TReader* r) { fVersion = TSocksVersion(r->ReadInteger()); },
                        [this](TWriter* w) { w->WriteInteger(fVersion); }, fVersion != svNoSocks);
  Filer->DefineProperty("ChainedProxy", [this](TReader* r) { fStoredChainedProxy = r->ReadIdent(); },
                        [this](TWriter* w) { w->WriteIdent(ChainedProxy()->Name()); },
                        ChainedProxy() && ChainedProxy()->Owner() && !ChainedProxy()->Name().empty());
}

void TQsSocksInfo::Loaded() {
  TQsCustomTransparentProxy::Loaded();
  if (fStoredChainedProxy.empty()) return;
  TComponent* owner = Owner();
  if (auto* p = owner ? dynamic_cast<TQsCustomTransparentProxy*>(owner->FindComponent(fStoredChainedProxy)) : nullptr)
    SetChainedProxy(p);
  fStoredChainedProxy.clear();
}

void QsSocksInitialization() { RegisterClass(TQsSocksInfo::StaticClass()); }
void QsSocksFinalization() { UnRegisterClass(TQsSocksInfo::StaticClass()); }

void TQsSocksInfo::SetEnabledFlag(bool Value) {
  if (!Value && fVersion != svNoSocks) {
    fVersionAside = fVersion;
    fVersion = svNoSocks;
  } else if (Value && fVersion == svNoSocks) {
    fVersion = fVersionAside;
  }
}

TQsBytes TQsSocksInfo::Socks4Request(int Command, const String& Host, int Port) const {
  CheckLength(Username(), "user name");
  if (Username().find('\0') != String::npos || Host.find('\0') != String::npos)
    throw EQsSocksValueTooLong("A SOCKS 4 name holds no NUL byte.");
  TQsBytes b{4, static_cast<std::uint8_t>(Command)};
  AppendPort(b, Port);
  if (fVersion == svSocks4A) {
    CheckLength(Host, "host name");
    b.insert(b.end(), {0, 0, 0, 1});
  } else {
    in_addr a{};
    ::inet_pton(AF_INET, TQsStack::Instance()->ResolveAddress(Host, Qs_IPv4).c_str(), &a);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&a);
    b.insert(b.end(), p, p + 4);
  }
  Append(b, Username());
  b.push_back(0);
  if (fVersion == svSocks4A) {
    Append(b, Host);
    b.push_back(0);
  }
  return b;
}

TQsBytes TQsSocksInfo::Socks5Address(const String& Host, int Port) {
  TQsBytes b;
  in6_addr v6{};
  in_addr v4{};
  if (!CanonicalIPv6Text(Host).empty() && ::inet_pton(AF_INET6, Host.c_str(), &v6) == 1) {
    b.push_back(4);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v6);
    b.insert(b.end(), p, p + 16);
  } else if (TQsStack::IsIPv4Text(Host) && ::inet_pton(AF_INET, Host.c_str(), &v4) == 1) {
    b.push_back(1);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v4);
    b.insert(b.end(), p, p + 4);
  } else {
    CheckLength(Host, "host name");
    b.push_back(3);
    b.push_back(static_cast<std::uint8_t>(Host.size()));
    Append(b, Host);
  }
  AppendPort(b, Port);
  return b;
}

void TQsSocksInfo::Socks5Authenticate(TQsIOHandler* h, const TQsDeadline& exchange) {
  const bool withPassword = fAuthentication == saUsernamePassword;
  if (withPassword) {
    CheckLength(Username(), "user name");
    CheckLength(Password(), "password");
  }
  const std::uint8_t method = withPassword ? 2 : 0;
  h->WriteBytes(TQsBytes{5, 1, method});
  const TQsBytes answer = ReadOrRespondError(h, 2, exchange);
  if (answer[1] != method) throw EQsSocksAuthMethodError("Invalid socks authentication method.");
  if (!withPassword) return;
  TQsBytes b{1, static_cast<std::uint8_t>(Username().size())};
  Append(b, Username());
  b.push_back(static_cast<std::uint8_t>(Password().size()));
  Append(b, Password());
  h->WriteBytes(b);
  const TQsBytes status = ReadOrRespondError(h, 2, exchange);
  if (status[1] != 0) throw EQsSocksAuthError("Authentication error to socks server.");
}

void TQsSocksInfo::ReadSocks5Reply(TQsIOHandler* h, const TQsDeadline& exchange, String* BoundIP, int* BoundPort,
                                   int* AddressType) {
  const TQsBytes head = ReadOrRespondError(h, 4, exchange);
  if (head[1] != 0) RaiseSocks5(head[1]);
  if (AddressType) *AddressType = head[3];
  String ip;
  switch (head[3]) {
    case 1: {
      const TQsBytes a = ReadOrRespondError(h, 4, exchange);
      ip = TQsStack::AddressToText(a.data(), Qs_IPv4);
      break;
    }
    case 3: {
      const TQsBytes len = ReadOrRespondError(h, 1, exchange);
      if (len[0] > 0) ip = BytesToText(ReadOrRespondError(h, len[0], exchange));
      break;
    }
    case 4: {
      const TQsBytes a = ReadOrRespondError(h, 16, exchange);
      ip = TQsStack::AddressToText(a.data(), Qs_IPv6);
      break;
    }
    default: throw EQsSocksUnknownError("Unknown socks error.");
  }
  const TQsBytes port = ReadOrRespondError(h, 2, exchange);
  if (BoundIP) *BoundIP = ip;
  if (BoundPort) *BoundPort = port[0] << 8 | port[1];
}

void TQsSocksInfo::SendSocks4(TQsIOHandler* IOHandler, int Command, const String& Host, int Port) {
  const TQsBytes request = Socks4Request(Command, Host, Port);
  IOHandler->OpenWriteBuffer();
  try {
    IOHandler->WriteBytes(request);
    IOHandler->CloseWriteBuffer();
  } catch (...) {
    IOHandler->CancelWriteBuffer();
    throw;
  }
}

void TQsSocksInfo::MakeConnection(TQsIOHandler* IOHandler, const String& Host, int Port, TQsIPVersion) {
  const TQsDeadline exchange = ExchangeDeadline(IOHandler);
  switch (fVersion) {
    case svSocks4:
    case svSocks4A: {
      SendSocks4(IOHandler, 1, Host, Port);
      const TQsBytes reply = ReadOrRespondError(IOHandler, 8, exchange);
      if (reply[1] != 90) RaiseSocks4(reply[1]);
      break;
    }
    case svSocks5: {
      // Everything that can be refused is checked before the first byte goes out.
      const TQsBytes address = Socks5Address(Host, Port);
      Socks5Authenticate(IOHandler, exchange);
      TQsBytes request{5, 1, 0};
      request.insert(request.end(), address.begin(), address.end());
      IOHandler->WriteBytes(request);
      ReadSocks5Reply(IOHandler, exchange);
      break;
    }
    case svNoSocks: break;
  }
}

void TQsSocksInfo::BindThrough(TQsIOHandler* IOHandler, const String& Host, int Port) {
  auto* handler = dynamic_cast<TQsIOHandlerSocket*>(IOHandler);
  if (fVersion == svNoSocks || !handler) return;
  const TQsBytes address = fVersion == svSocks5 ? Socks5Address(Host, Port) : TQsBytes();
  if (fVersion != svSocks5) Socks4Request(2, Host, Port);  // refuses what cannot be sent, before connecting
  // A temporary client connects the handler straight to the proxy: the
  // handler's proxy (this one, or the handler's copy of it) stands aside
  // meanwhile and is back before anything else happens. What the client is
  // not given, the handler's time-outs among it, stays the handler's.
  {
    std::unique_ptr<TQsTCPClient> client(NewComponent<TQsTCPClient>(nullptr));
    handler->SetProxyAside(true);
    try {
      client->SetIOHandler(handler);
      client->SetHost(this->Host());
      client->SetPort(this->Port());
      client->SetIPVersion(IPVersion());
      client->OpenConnection();
    } catch (...) {
      handler->SetProxyAside(false);
      client->SetIOHandler(nullptr);
      throw;
    }
    handler->SetProxyAside(false);
    client->SetIOHandler(nullptr);
  }
  const TQsDeadline exchange = ExchangeDeadline(handler);
  if (fVersion == svSocks5) {
    Socks5Authenticate(handler, exchange);
    TQsBytes request{5, 2, 0};
    request.insert(request.end(), address.begin(), address.end());
    handler->WriteBytes(request);
    String ip;
    int port = 0, type = 0;
    ReadSocks5Reply(handler, exchange, &ip, &port, &type);
    if (type == 1 || type == 3) {
      if (type == 3) ip = TQsStack::Instance()->ResolveAddress(ip, Qs_IPv4);
      handler->Binding()->SetBinding(ip, port, type == 1 ? Qs_IPv4 : handler->IPVersion());
    }
    return;
  }
  SendSocks4(handler, 2, Host, Port);
  const TQsBytes reply = ReadOrRespondError(handler, 2, exchange);
  if (reply[1] != 90) RaiseSocks4(reply[1]);
  const TQsBytes rest = ReadOrRespondError(handler, 6, exchange);
  handler->Binding()->SetBinding(TQsStack::AddressToText(rest.data() + 2, Qs_IPv4), rest[0] << 8 | rest[1], Qs_IPv4);
}

bool TQsSocksInfo::WaitBindPeer(TQsIOHandler* IOHandler, int Timeout) {
  auto* handler = dynamic_cast<TQsIOHandlerSocket*>(IOHandler);
  if (fVersion == svNoSocks || !handler) return false;
  if (handler->InputBufferIsEmpty() && !handler->IsReadable(Timeout)) return false;
  const TQsDeadline exchange = ExchangeDeadline(handler);
  if (fVersion == svSocks5) {
    String ip;
    int port = 0, type = 0;
    ReadSocks5Reply(handler, exchange, &ip, &port, &type);
    if (type == 1 || type == 3) {
      if (type == 3) ip = TQsStack::Instance()->ResolveAddress(ip, Qs_IPv4);
      handler->Binding()->SetPeer(ip, port, type == 1 ? Qs_IPv4 : handler->IPVersion());
    }
    return true;
  }
  const TQsBytes reply = ReadOrRespondError(handler, 2, exchange);
  if (reply[1] != 90) RaiseSocks4(reply[1]);
  const TQsBytes rest = ReadOrRespondError(handler, 6, exchange);
  handler->Binding()->SetPeer(TQsStack::AddressToText(rest.data() + 2, Qs_IPv4), rest[0] << 8 | rest[1], Qs_IPv4);
  return true;
}

void TQsSocksInfo::OpenUDPAssociation(TQsSocketHandle* Binding) {
  if (fVersion != svSocks5)
    throw EQsSocksUDPNotSupportedBySOCKSVersion("UDP is not support in this SOCKS version.");
  fUDPControl.reset(NewComponent<TQsIOHandlerStack>(nullptr));
  try {
    fUDPControl->SetHost(Host());
    fUDPControl->SetPort(Port());
    fUDPControl->SetIPVersion(IPVersion());
    fUDPControl->OpenHandler();
    const TQsDeadline exchange = ExchangeDeadline(fUDPControl.get());
    Socks5Authenticate(fUDPControl.get(), exchange);
    TQsBytes request{5, 3, 0};
    const TQsBytes address = Socks5Address(IPVersion() == Qs_IPv6 ? "::0" : "0.0.0.0", 0);
    request.insert(request.end(), address.begin(), address.end());
    fUDPControl->WriteBytes(request);
    String boundIP;
    int boundPort = 0;
    ReadSocks5Reply(fUDPControl.get(), exchange, &boundIP, &boundPort);
    Binding->SetPeer(fUDPControl->Binding()->PeerIP(), boundPort, IPVersion());
    Binding->ConnectNow();
  } catch (...) {
    fUDPControl->CloseHandler();
    throw;
  }
}

void TQsSocksInfo::CloseUDPAssociation() {
  if (fUDPControl) fUDPControl->CloseHandler();
}

void TQsSocksInfo::SendUDP(TQsSocketHandle* Binding, const String& Host, const TQsBytes& Buffer, int Port) {
  if (fVersion != svSocks5)
    throw EQsSocksUDPNotSupportedBySOCKSVersion("UDP is not support in this SOCKS version.");
  TQsBytes datagram{0, 0, 0};
  const TQsBytes address = Socks5Address(Host, Port);
  datagram.insert(datagram.end(), address.begin(), address.end());
  datagram.insert(datagram.end(), Buffer.begin(), Buffer.end());
  Binding->SendFrom(datagram, 0);
}

TQsBytes TQsSocksInfo::ParseUDPDatagram(const TQsBytes& D, int& Port, String& IP) {
  IP.clear();
  Port = 0;
  if (D.size() <= 4) return {};
  size_t header;
  switch (D[3]) {
    case 1: header = 4 + 4 + 2; break;
    case 3: header = 4 + 1 + static_cast<size_t>(D[4]) + 2; break;
    case 4: header = 4 + 16 + 2; break;
    default: return {};  // an unknown address type carries no payload
  }
  if (header > D.size()) return {};  // the whole header must be there
  if (D[3] == 1)
    IP = TQsStack::AddressToText(D.data() + 4, Qs_IPv4);
  else if (D[3] == 3)
    IP.assign(reinterpret_cast<const char*>(D.data() + 5), D[4]);
  else
    IP = TQsStack::AddressToText(D.data() + 4, Qs_IPv6);
  Port = D[header - 2] << 8 | D[header - 1];
  return TQsBytes(D.begin() + static_cast<std::ptrdiff_t>(header), D.end());
}

int TQsSocksInfo::ReceiveUDP(TQsSocketHandle* Binding, TQsBytes& Buffer, int Timeout, int& Port, String& IP) {
  if (fVersion != svSocks5)
    throw EQsSocksUDPNotSupportedBySOCKSVersion("UDP is not support in this SOCKS version.");
  if (!Binding->IsReadableWithin(Timeout)) {
    IP.clear();
    Port = 0;
    return 0;
  }
  TQsBytes datagram(Buffer.size() + 200);
  datagram.resize(static_cast<size_t>(Binding->ReceiveTo(datagram)));
  Buffer = ParseUDPDatagram(datagram, Port, IP);
  return static_cast<int>(Buffer.size());
}

// ---------------------------------------------------------------------------
// TQsIPAddress
// ---------------------------------------------------------------------------

TQsBytes TQsIPAddress::NetworkOrderBytes() const {
  if (fVersion != Qs_IPv4) return {};
  return {static_cast<std::uint8_t>(fAddress >> 24), static_cast<std::uint8_t>(fAddress >> 16),
          static_cast<std::uint8_t>(fAddress >> 8), static_cast<std::uint8_t>(fAddress)};
}

String TQsIPAddress::AsText() const {
  const TQsBytes b = NetworkOrderBytes();
  return b.empty() ? String() : TQsStack::AddressToText(b.data(), Qs_IPv4);
}

std::unique_ptr<TQsIPAddress> MakeAddressObject(const String& Text) {
  String rest = Text;
  std::uint64_t result = 0;
  int index = 0;
  while (!rest.empty()) {
    const String part = CutToken(rest, ".");
    if (part.empty()) break;
    ++index;
    std::uint64_t value = 0;
    try {
      if (part.size() > 2 && (part.rfind("0x", 0) == 0 || part.rfind("0X", 0) == 0)) {
        if (!AllHexDigits(part.substr(2)) || part.size() > 10) return nullptr;
        value = std::stoull(part.substr(2), nullptr, 16);
      } else if (part.size() > 1 && part[0] == '0' && AllOctalDigits(part)) {
        if (part.size() > 12) return nullptr;
        value = std::stoull(part, nullptr, 8);
      } else {
        if (part.size() > 10 || !std::all_of(part.begin(), part.end(), ::isdigit)) return nullptr;
        value = std::stoull(part);
      }
    } catch (...) {
      return nullptr;
    }
    if (!rest.empty() || index >= 4) {
      result = (result << 8) | (value & 0xFF);
    } else {
      const int fill = 5 - index;  // the bytes the last part of a short address fills
      const std::uint64_t mask = fill >= 4 ? 0xFFFFFFFFull : ((1ull << (8 * fill)) - 1);
      result = (result << (8 * fill)) | (value & mask);
    }
  }
  return std::make_unique<TQsIPAddress>(static_cast<std::uint32_t>(result), Qs_IPv4);
}
