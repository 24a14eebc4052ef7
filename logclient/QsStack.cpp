// The socket stack over POSIX sockets: Winsock numbers for every failure,
// poll for readiness, non-blocking connects that can be woken.
#include "logclient/QsStack.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

IMPLEMENT_CLASS(TQsStack)
IMPLEMENT_CLASS(TQsSocketList)

namespace {

std::mutex gStackLock;
int gStackUsers = 0;
TQsStack* gStack = nullptr;
TQsStack* MakePosixStack() { return new TQsStack(); }
TQsStackFactory gStackClass = MakePosixStack;

// The system's error numbers by name against the BSD numbers Winsock adds 10000 to.
struct TErrnoMap {
  int Errno;
  int Bsd;
};
const TErrnoMap kErrnoMap[] = {
    {EINTR, 4},          {EBADF, 9},          {EACCES, 13},        {EFAULT, 14},        {EINVAL, 22},
    {EMFILE, 24},        {EWOULDBLOCK, 35},   {EAGAIN, 35},        {EINPROGRESS, 36},   {EALREADY, 37},
    {ENOTSOCK, 38},      {EDESTADDRREQ, 39},  {EMSGSIZE, 40},      {EPROTOTYPE, 41},    {ENOPROTOOPT, 42},
    {EPROTONOSUPPORT, 43}, {ESOCKTNOSUPPORT, 44}, {EOPNOTSUPP, 45}, {EPFNOSUPPORT, 46}, {EAFNOSUPPORT, 47},
    {EADDRINUSE, 48},    {EADDRNOTAVAIL, 49}, {ENETDOWN, 50},      {ENETUNREACH, 51},   {ENETRESET, 52},
    {ECONNABORTED, 53},  {ECONNRESET, 54},    {ENOBUFS, 55},       {EISCONN, 56},       {ENOTCONN, 57},
    {ESHUTDOWN, 58},     {ETOOMANYREFS, 59},  {ETIMEDOUT, 60},     {ECONNREFUSED, 61},  {ELOOP, 62},
    {ENAMETOOLONG, 63},  {EHOSTDOWN, 64},     {EHOSTUNREACH, 65},  {ENOTEMPTY, 66},     {EPIPE, 58},
};

struct TErrorText {
  Integer Code;
  const char* Text;
};
const TErrorText kErrorTexts[] = {
    {10004, "Interrupted system call."},
    {10009, "Bad file number."},
    {10013, "Access denied."},
    {10014, "Buffer fault."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Operation would block."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Net dropped connection or reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send or receive after socket is closed."},
    {10059, "Too many references, cannot splice."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Too many levels of symbolic links."},
    {10063, "File name too long."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10066, "Directory not empty"},
    {11001, "Host not found."},
};

int FamilyOf(TQsIPVersion v) { return v == Qs_IPv6 ? AF_INET6 : AF_INET; }

// A socket address from an address text; IPv4 empty means any address, IPv6
// empty all zeros.
socklen_t MakeAddress(const String& ip, TQsIPVersion version, int port, sockaddr_storage& out) {
  std::memset(&out, 0, sizeof(out));
  if (version == Qs_IPv4) {
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<std::uint16_t>(port));
    if (ip.empty())
      a->sin_addr.s_addr = htonl(INADDR_ANY);
    else if (!TQsStack::IsIPv4Text(ip) || ::inet_pton(AF_INET, ip.c_str(), &a->sin_addr) != 1)
      RaiseSocketError(10022);
    return sizeof(sockaddr_in);
  }
  auto* a = reinterpret_cast<sockaddr_in6*>(&out);
  a->sin6_family = AF_INET6;
  a->sin6_port = htons(static_cast<std::uint16_t>(port));
  if (!ip.empty() && ::inet_pton(AF_INET6, ip.c_str(), &a->sin6_addr) != 1) RaiseSocketError(10022);
  return sizeof(sockaddr_in6);
}

void ReadAddress(const sockaddr_storage& a, String& ip, int& port, TQsIPVersion* version) {
  if (a.ss_family == AF_INET) {
    auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
    ip = TQsStack::AddressToText(&v4->sin_addr, Qs_IPv4);
    port = ntohs(v4->sin_port);
    if (version) *version = Qs_IPv4;
  } else if (a.ss_family == AF_INET6) {
    auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    ip = TQsStack::AddressToText(&v6->sin6_addr, Qs_IPv6);
    port = ntohs(v6->sin6_port);
    if (version) *version = Qs_IPv6;
  } else {
    throw EQsIPVersionUnsupported("The requested IPVersion / Address family is not supported.");
  }
}

// The system tells the destination, its interface and the hop limit of a
// datagram, in the control messages of its receive, when asked before the
// datagram arrives.
void AskForPacketInfo(int socket, TQsIPVersion version) {
  const int on = 1;
  if (version == Qs_IPv6) {
    ::setsockopt(socket, IPPROTO_IPV6, IPV6_RECVPKTINFO, &on, sizeof(on));
    ::setsockopt(socket, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof(on));
  } else {
    ::setsockopt(socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof(on));
    ::setsockopt(socket, IPPROTO_IP, IP_RECVTTL, &on, sizeof(on));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

Integer WsaErrorOf(int Errno) {
  for (const TErrnoMap& m : kErrnoMap)
    if (m.Errno == Errno) return 10000 + m.Bsd;
  return Errno;
}

Integer GaiErrorToWsa(int GaiCode) {
  switch (GaiCode) {
    case 0: return 0;
    case EAI_AGAIN: return 11002;
    case EAI_BADFLAGS: return 10022;
    case EAI_FAIL: return 11003;
    case EAI_FAMILY: return 10047;
    case EAI_MEMORY: return 8;
#ifdef EAI_NODATA
    case EAI_NODATA: return 11004;
#endif
    case EAI_NONAME: return 11001;
    case EAI_SERVICE: return 10109;
    case EAI_SOCKTYPE: return 10044;
    case EAI_SYSTEM: return WsaErrorOf(errno);
    default: return GaiCode;
  }
}

String SocketErrorText(Integer Code) {
  for (const TErrorText& t : kErrorTexts)
    if (t.Code == Code) return t.Text;
  return String();
}

Integer LastSocketError() { return WsaErrorOf(errno); }

void RaiseSocketError(Integer Code) {
  if (Code == 10038) throw EQsNotASocket(Code, SocketErrorText(Code));
  throw EQsSocketError(Code, SocketErrorText(Code));
}

int TQsStack::CheckSocketResult(int Result) {
  if (Result == -1) RaiseSocketError(LastSocketError());
  return Result;
}

Integer TQsStack::CheckSocketResultExcept(int Result, std::initializer_list<Integer> Allowed) {
  if (Result != -1) return 0;
  const Integer code = LastSocketError();
  for (Integer a : Allowed)
    if (a == code) return code;
  RaiseSocketError(code);
}

bool TQsStack::IsWouldBlock(int Result) { return CheckSocketResultExcept(Result, {10035}) == 10035; }

// ---------------------------------------------------------------------------
// The process-wide stack
// ---------------------------------------------------------------------------

void SetStackClass(TQsStackFactory Factory) {
  std::lock_guard<std::mutex> lock(gStackLock);
  gStackClass = Factory;
}

void AcquireStack() {
  std::lock_guard<std::mutex> lock(gStackLock);
  if (gStackUsers == 0) {
    RaiseIfTrue<EQsStackError>(gStackClass == nullptr, "Stack Class is undefined.");
    RaiseIfTrue<EQsStackError>(gStack != nullptr, "Stack already created.");
    gStack = gStackClass();
  }
  ++gStackUsers;
}

void ReleaseStack() {
  std::lock_guard<std::mutex> lock(gStackLock);
  if (gStackUsers > 0 && --gStackUsers == 0) {
    delete gStack;
    gStack = nullptr;
  }
}

TQsStack* TQsStack::Instance() { return gStack; }

TQsStack::TQsStack() { fHostName = ReadLocalHostName(); }

TQsStack::~TQsStack() = default;

String TQsStack::ReadLocalHostName() {
  char name[251] = {};
  if (::gethostname(name, 250) != 0) return String();
  return name;
}

String TQsStack::LookupHostAddress(const String& Host, TQsIPVersion IPVersion) {
  addrinfo hints{};
  hints.ai_family = FamilyOf(IPVersion);
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  const int rc = ::getaddrinfo(Host.c_str(), nullptr, &hints, &result);
  if (rc != 0) RaiseSocketError(GaiErrorToWsa(rc));
  String ip;
  int port = 0;
  sockaddr_storage a{};
  std::memcpy(&a, result->ai_addr, result->ai_addrlen);
  ::freeaddrinfo(result);
  ReadAddress(a, ip, port, nullptr);
  return ip;
}

String TQsStack::LookupHostName(const String& IP, TQsIPVersion IPVersion) {
  sockaddr_storage a;
  const socklen_t len = MakeAddress(IP, IPVersion, 0, a);
  char host[1025] = {};
  const int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&a), len, host, sizeof(host), nullptr, 0, NI_NAMEREQD);
  if (rc != 0) RaiseSocketError(GaiErrorToWsa(rc));
  return host;
}

TQsSocket TQsStack::NewSocketHandle(int SocketType, int Protocol, TQsIPVersion IPVersion) {
  const TQsSocket s = CheckSocketResult(::socket(FamilyOf(IPVersion), SocketType | SOCK_CLOEXEC, Protocol));
  if (SocketType == SOCK_DGRAM) AskForPacketInfo(s, IPVersion);
  return s;
}

void TQsStack::CloseSocketHandle(TQsSocket Socket) {
  ::shutdown(Socket, SHUT_WR);
  ::close(Socket);
}

void TQsStack::BindSocket(TQsSocket Socket, const String& IP, TQsIPVersion IPVersion, int Port) {
  sockaddr_storage a;
  const socklen_t len = MakeAddress(IP, IPVersion, Port, a);
  CheckSocketResult(::bind(Socket, reinterpret_cast<sockaddr*>(&a), len));
}

void TQsStack::ConnectSocket(TQsSocket Socket, const String& IP, TQsIPVersion IPVersion, int Port, int TimeoutMs,
                             int WakeFd, int SliceMs, const std::function<void()>& BetweenSlices) {
  sockaddr_storage a;
  const socklen_t len = MakeAddress(IP, IPVersion, Port, a);
  // Always non-blocking: a connect another thread gives up on is woken, never
  // left to a close that does not interrupt it.
  SetSocketBlocking(Socket, false);
  int rc;
  do {
    rc = ::connect(Socket, reinterpret_cast<sockaddr*>(&a), len);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno != EINPROGRESS) {
      const Integer code = LastSocketError();
      SetSocketBlocking(Socket, true);
      RaiseSocketError(code);
    }
    pollfd p[2] = {{Socket, POLLOUT, 0}, {WakeFd, POLLIN, 0}};
    const nfds_t n = WakeFd >= 0 ? 2 : 1;
    const TQsDeadline deadline(TimeoutMs < 0 ? -1 : std::max(TimeoutMs, 1));
    int ready;
    for (;;) {
      int wait = TimeoutMs == 0 ? 0 : deadline.LeftMs();
      if (SliceMs > 0 && (wait < 0 || wait > SliceMs)) wait = SliceMs;
      do {
        ready = ::poll(p, n, wait);
      } while (ready < 0 && errno == EINTR);
      if (ready != 0 || TimeoutMs == 0 || deadline.Passed()) break;
      if (BetweenSlices) BetweenSlices();
    }
    if (ready == 0) {
      SetSocketBlocking(Socket, true);
      throw EQsConnectTimeout("Connect timed out.");
    }
    if (n == 2 && (p[1].revents & POLLIN)) RaiseSocketError(10004);  // aborted from another thread
    int err = 0;
    socklen_t errLen = sizeof(err);
    ::getsockopt(Socket, SOL_SOCKET, SO_ERROR, &err, &errLen);
    if (err != 0) {
      SetSocketBlocking(Socket, true);
      RaiseSocketError(WsaErrorOf(err));
    }
  }
  SetSocketBlocking(Socket, true);
}

void TQsStack::ListenSocket(TQsSocket Socket, int Backlog) { CheckSocketResult(::listen(Socket, Backlog)); }

TQsSocket TQsStack::AcceptSocket(TQsSocket Socket, String& IP, int& Port, TQsIPVersion& IPVersion) {
  sockaddr_storage a{};
  socklen_t len = sizeof(a);
  const int fd = CheckSocketResult(::accept4(Socket, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC));
  ReadAddress(a, IP, Port, &IPVersion);
  return fd;
}

void TQsStack::PeerAddressOf(TQsSocket Socket, String& IP, int& Port, TQsIPVersion* IPVersion) {
  sockaddr_storage a{};
  socklen_t len = sizeof(a);
  CheckSocketResult(::getpeername(Socket, reinterpret_cast<sockaddr*>(&a), &len));
  ReadAddress(a, IP, Port, IPVersion);
}

void TQsStack::LocalAddressOf(TQsSocket Socket, String& IP, int& Port, TQsIPVersion* IPVersion) {
  sockaddr_storage a{};
  socklen_t len = sizeof(a);
  CheckSocketResult(::getsockname(Socket, reinterpret_cast<sockaddr*>(&a), &len));
  ReadAddress(a, IP, Port, IPVersion);
}

int TQsStack::ReceiveBytes(TQsSocket Socket, TQsBytes& Bytes) {
  return ReceiveBytes(Socket, Bytes.data(), Bytes.size(), false);
}

int TQsStack::ReceiveBytes(TQsSocket Socket, std::uint8_t* Data, size_t Size, bool DontWait) {
  ssize_t n;
  do {
    n = ::recv(Socket, Data, Size, DontWait ? MSG_DONTWAIT : 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && DontWait && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
  return CheckSocketResult(static_cast<int>(n));
}

int TQsStack::SendBytes(TQsSocket Socket, const TQsBytes& Bytes, size_t Offset, Int64 Size, bool DontWait) {
  if (Offset > Bytes.size()) throw EQsRangeException("Index out of bounds.");
  const size_t n = Size < 0 ? Bytes.size() - Offset : std::min(static_cast<size_t>(Size), Bytes.size() - Offset);
  ssize_t sent;
  do {
    sent = ::send(Socket, Bytes.data() + Offset, n, MSG_NOSIGNAL | (DontWait ? MSG_DONTWAIT : 0));
  } while (sent < 0 && errno == EINTR);
  if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
  return CheckSocketResult(static_cast<int>(sent));
}

int TQsStack::ReceiveBytesFrom(TQsSocket Socket, TQsBytes& Bytes, String& IP, int& Port, TQsIPVersion) {
  sockaddr_storage a{};
  socklen_t len = sizeof(a);
  ssize_t n;
  do {
    n = ::recvfrom(Socket, Bytes.data(), Bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
  } while (n < 0 && errno == EINTR);
  CheckSocketResult(static_cast<int>(n));
  ReadAddress(a, IP, Port, nullptr);
  return static_cast<int>(n);
}

int TQsStack::SendBytesTo(TQsSocket Socket, const TQsBytes& Bytes, size_t Offset, const String& IP, int Port,
                          TQsIPVersion IPVersion) {
  sockaddr_storage a;
  const socklen_t len = MakeAddress(IP, IPVersion, Port, a);
  const size_t n = Bytes.size() - std::min(Offset, Bytes.size());
  const ssize_t sent = ::sendto(Socket, Bytes.data() + Offset, n, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), len);
  if (sent < 0) {
    const Integer code = LastSocketError();
    if (code == 10040) throw EQsPackageSizeTooBig("Package Size Too Big.");
    RaiseSocketError(code);
  }
  if (static_cast<size_t>(sent) < n) throw EQsNotAllBytesSent("Not all bytes sent.");
  return static_cast<int>(Bytes.size());
}

int TQsStack::ReceiveWithPacketInfo(TQsSocket Socket, TQsBytes& Bytes, TPacketInfo& Info, TQsIPVersion IPVersion) {
  Info = TPacketInfo();
  AskForPacketInfo(Socket, IPVersion);
  sockaddr_storage from{};
  iovec data{Bytes.data(), Bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in6_pktinfo)) + CMSG_SPACE(sizeof(int))];
  msghdr m{};
  m.msg_name = &from;
  m.msg_namelen = sizeof(from);
  m.msg_iov = &data;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof(control);
  ssize_t n;
  do {
    n = ::recvmsg(Socket, &m, 0);
  } while (n < 0 && errno == EINTR);
  CheckSocketResult(static_cast<int>(n));
  ReadAddress(from, Info.SourceIP, Info.SourcePort, nullptr);
  for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo p;
      std::memcpy(&p, CMSG_DATA(c), sizeof(p));
      Info.DestIP = AddressToText(&p.ipi_addr, Qs_IPv4);
      Info.DestIF = p.ipi_ifindex;
    } else if (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
      in6_pktinfo p;
      std::memcpy(&p, CMSG_DATA(c), sizeof(p));
      Info.DestIP = AddressToText(&p.ipi6_addr, Qs_IPv6);
      Info.DestIF = static_cast<int>(p.ipi6_ifindex);
    } else if ((c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) ||
               (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_HOPLIMIT)) {
      std::memcpy(&Info.TTL, CMSG_DATA(c), sizeof(int));
    }
  }
  return static_cast<int>(n);
}

void TQsStack::StoreChecksum(TQsSocket Socket, TQsBytes& Bytes, TQsIPVersion IPVersion, int Port,
                             const String& DestIP, size_t Offset) {
  (void)Socket;
  if (IPVersion == Qs_IPv4) {
    PutWordAt(Bytes, Offset, InternetChecksum(Bytes));
    return;
  }
  // The source address is the one the system would route DestIP from.
  sockaddr_storage dest;
  const socklen_t len = MakeAddress(DestIP, Qs_IPv6, Port, dest);
  const int probe = CheckSocketResult(::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in6 source{};
  socklen_t sourceLen = sizeof(source);
  const bool routed = ::connect(probe, reinterpret_cast<sockaddr*>(&dest), len) == 0 &&
                      ::getsockname(probe, reinterpret_cast<sockaddr*>(&source), &sourceLen) == 0;
  const Integer error = LastSocketError();
  ::close(probe);
  if (!routed) RaiseSocketError(error);
  if (Bytes.size() >= 4) Bytes[2] = Bytes[3] = 0;
  TQsBytes pseudo;
  const auto* s = reinterpret_cast<const std::uint8_t*>(&source.sin6_addr);
  const auto* d = reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<sockaddr_in6*>(&dest)->sin6_addr);
  pseudo.insert(pseudo.end(), s, s + 16);
  pseudo.insert(pseudo.end(), d, d + 16);
  const std::uint32_t length = htonl(static_cast<std::uint32_t>(Bytes.size()));
  const auto* l = reinterpret_cast<const std::uint8_t*>(&length);
  pseudo.insert(pseudo.end(), l, l + 4);
  pseudo.insert(pseudo.end(), {0, 0, 0, 58});
  pseudo.insert(pseudo.end(), Bytes.begin(), Bytes.end());
  PutWordAt(Bytes, Offset, InternetChecksum(pseudo));
}

void TQsStack::FillLocalAddresses() {
  if (!fLocalAddresses) fLocalAddresses = std::make_unique<TStringList>();
  fLocalAddresses->Clear();
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) RaiseSocketError(LastSocketError());
  for (ifaddrs* i = list; i; i = i->ifa_next)
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
      fLocalAddresses->Add(AddressToText(&reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, Qs_IPv4));
  ::freeifaddrs(list);
}

TStrings* TQsStack::LocalAddressList() {
  FillLocalAddresses();
  return fLocalAddresses.get();
}

String TQsStack::FirstLocalAddress() {
  TStrings* list = LocalAddressList();
  return list->Count() > 0 ? list->Strings(0) : String();
}

int TQsStack::SocketIoControl(TQsSocket Socket, unsigned long Command, int& Arg) {
  return CheckSocketResult(::ioctl(Socket, Command, &Arg));
}

bool TQsStack::ProbeIPVersion(TQsIPVersion IPVersion) {
  const int fd = ::socket(FamilyOf(IPVersion), SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void TQsStack::SetMulticastHops(TQsSocket Socket, int Value, TQsIPVersion IPVersion) {
  if (IPVersion == Qs_IPv6)
    WriteSocketOption(Socket, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, Value);
  else
    WriteSocketOption(Socket, IPPROTO_IP, IP_MULTICAST_TTL, Value);
}

void TQsStack::SetMulticastLoop(TQsSocket Socket, bool Value, TQsIPVersion IPVersion) {
  if (IPVersion == Qs_IPv6)
    WriteSocketOption(Socket, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, Value ? 1 : 0);
  else
    WriteSocketOption(Socket, IPPROTO_IP, IP_MULTICAST_LOOP, Value ? 1 : 0);
}

std::unique_ptr<TStrings> TQsStack::ServiceNames(int Port) {
  servent entry{};
  servent* found = nullptr;
  char buffer[1024];
  if (::getservbyport_r(htons(static_cast<std::uint16_t>(Port)), nullptr, &entry, buffer, sizeof(buffer), &found) != 0 ||
      !found)
    return nullptr;
  auto names = std::make_unique<TStringList>();
  names->Add(found->s_name);
  for (char** alias = found->s_aliases; alias && *alias; ++alias) names->Add(*alias);
  return names;
}

int TQsStack::ReadSocketOption(TQsSocket Socket, int Level, int Name) {
  int v = 0;
  socklen_t len = sizeof(v);
  CheckSocketResult(::getsockopt(Socket, Level, Name, &v, &len));
  return v;
}

void TQsStack::WriteSocketOption(TQsSocket Socket, int Level, int Name, int Value) {
  CheckSocketResult(::setsockopt(Socket, Level, Name, &Value, sizeof(Value)));
}

void TQsStack::SetSocketBlocking(TQsSocket Socket, bool Blocking) {
  const int flags = CheckSocketResult(::fcntl(Socket, F_GETFL));
  CheckSocketResult(::fcntl(Socket, F_SETFL, Blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK));
}

namespace {
void Membership(TQsSocket socket, const String& group, bool join) {
  if (TQsStack::IsIPv4Multicast(group)) {
    ip_mreq m{};
    ::inet_pton(AF_INET, group.c_str(), &m.imr_multiaddr);
    m.imr_interface.s_addr = htonl(INADDR_ANY);
    TQsStack::CheckSocketResult(
        ::setsockopt(socket, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &m, sizeof(m)));
  } else if (TQsStack::IsIPv6Multicast(group)) {
    ipv6_mreq m{};
    ::inet_pton(AF_INET6, group.c_str(), &m.ipv6mr_multiaddr);
    TQsStack::CheckSocketResult(
        ::setsockopt(socket, IPPROTO_IPV6, join ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP, &m, sizeof(m)));
  }
}
}  // namespace

void TQsStack::JoinMulticastGroup(TQsSocket Socket, const String& Group, const String&, TQsIPVersion) {
  Membership(Socket, Group, true);
}

void TQsStack::LeaveMulticastGroup(TQsSocket Socket, const String& Group, const String&, TQsIPVersion) {
  Membership(Socket, Group, false);
}

std::uint16_t TQsStack::HostToNet16(std::uint16_t V) { return htons(V); }
std::uint32_t TQsStack::HostToNet32(std::uint32_t V) { return htonl(V); }
std::uint64_t TQsStack::HostToNet64(std::uint64_t V) {
  return (static_cast<std::uint64_t>(htonl(static_cast<std::uint32_t>(V))) << 32) |
         htonl(static_cast<std::uint32_t>(V >> 32));
}

std::uint16_t TQsStack::InternetChecksum(const TQsBytes& Bytes) {
  std::uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < Bytes.size(); i += 2) {
    std::uint16_t w;
    std::memcpy(&w, Bytes.data() + i, 2);
    sum += w;
  }
  if (i < Bytes.size()) sum += Bytes[i];
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

int TQsStack::ServicePort(const String& Name) {
  if (servent* s = ::getservbyname(Name.c_str(), nullptr)) return ntohs(static_cast<std::uint16_t>(s->s_port));
  Integer port;
  if (TryStrToInt(Trim(Name), port)) return port;
  throw EQsInvalidServiceName(Format("%s is not a valid service.", {Name}));
}

String TQsStack::AddressToText(const void* Address, TQsIPVersion IPVersion) {
  const auto* b = static_cast<const std::uint8_t*>(Address);
  if (IPVersion == Qs_IPv4)
    return IntToStr(b[0]) + "." + IntToStr(b[1]) + "." + IntToStr(b[2]) + "." + IntToStr(b[3]);
  if (IPVersion == Qs_IPv6) {
    String s;
    for (int i = 0; i < 8; ++i) {
      if (i) s += ':';
      s += IntToHex((b[2 * i] << 8) | b[2 * i + 1], 1);
    }
    return s;
  }
  throw EQsIPVersionUnsupported("The requested IPVersion / Address family is not supported.");
}

bool TQsStack::IsIPv4Text(const String& Text) {
  String rest = Text;
  for (int i = 0; i < 4; ++i) {
    if (rest.empty()) return false;
    String part = i < 3 ? CutToken(rest, ".") : rest;
    if (i == 3) rest.clear();
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
    if (std::stoi(part) > 255) return false;
  }
  return rest.empty();
}

bool TQsStack::IsIPv4Multicast(const String& Text) {
  if (!IsIPv4Text(Text)) return false;
  String rest = Text;
  const int first = std::stoi(CutToken(rest, "."));
  return first >= 224 && first <= 239;
}

bool TQsStack::IsIPv6Multicast(const String& Text) { return CanonicalIPv6Text(Text).rfind("FF", 0) == 0; }

String TQsStack::ResolveAddress(const String& Host, TQsIPVersion IPVersion) {
  if (IPVersion == Qs_IPv4) {
    if (SameText(Host, "localhost")) return "127.0.0.1";
    if (IsIPv4Text(Host)) return Host;
    return LookupHostAddress(Host, Qs_IPv4);
  }
  String canonical = CanonicalIPv6Text(Host);
  return canonical.empty() ? LookupHostAddress(Host, Qs_IPv6) : canonical;
}

// ---------------------------------------------------------------------------
// TQsSocketList
// ---------------------------------------------------------------------------

void TQsSocketList::AddSocket(TQsSocket Socket) {
  TCriticalSectionGuard lock(fLock);
  if (static_cast<int>(fSockets.size()) >= MaxSockets) throw EQsStackSetSizeExceeded("Set Size Exceeded.");
  fSockets.push_back(Socket);
}

void TQsSocketList::RemoveSocket(TQsSocket Socket) {
  TCriticalSectionGuard lock(fLock);
  for (size_t i = 0; i < fSockets.size(); ++i)
    if (fSockets[i] == Socket) {
      fSockets[i] = fSockets.back();
      fSockets.pop_back();
      return;
    }
}

void TQsSocketList::ClearList() {
  TCriticalSectionGuard lock(fLock);
  fSockets.clear();
}

bool TQsSocketList::HasSocket(TQsSocket Socket) const {
  TCriticalSectionGuard lock(fLock);
  return std::find(fSockets.begin(), fSockets.end(), Socket) != fSockets.end();
}

int TQsSocketList::SocketCount() const {
  TCriticalSectionGuard lock(fLock);
  return static_cast<int>(fSockets.size());
}

TQsSocket TQsSocketList::ItemAt(int Index) const {
  TCriticalSectionGuard lock(fLock);
  if (Index < 0 || Index >= static_cast<int>(fSockets.size())) throw EQsStackSetSizeExceeded("Set Size Exceeded.");
  return fSockets[static_cast<size_t>(Index)];
}

std::unique_ptr<TQsSocketList> TQsSocketList::CloneList() const {
  auto copy = std::make_unique<TQsSocketList>();
  TCriticalSectionGuard lock(fLock);
  copy->fSockets = fSockets;
  return copy;
}

bool TQsSocketList::SelectLists(TQsSocketList* ReadList, TQsSocketList* WriteList, TQsSocketList* ExceptList,
                                int Timeout) {
  TQsSocketList* lists[3] = {ReadList, WriteList, ExceptList};
  const short events[3] = {POLLIN, POLLOUT, POLLPRI};
  std::vector<pollfd> fds;
  std::vector<int> owner;
  for (int k = 0; k < 3; ++k) {
    if (!lists[k]) continue;
    TCriticalSectionGuard lock(lists[k]->fLock);
    for (TQsSocket s : lists[k]->fSockets) {
      fds.push_back({s, events[k], 0});
      owner.push_back(k);
    }
  }
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), Timeout == -2 ? -1 : Timeout);
  } while (n < 0 && errno == EINTR);
  TQsStack::CheckSocketResult(n);
  for (int k = 0; k < 3; ++k) {
    if (!lists[k]) continue;
    TCriticalSectionGuard lock(lists[k]->fLock);
    lists[k]->fSockets.clear();
    for (size_t i = 0; i < fds.size(); ++i) {
      // A hung-up or failed socket is ready for reading: the read tells why.
      const short ready = k == 0 ? POLLIN | POLLHUP | POLLERR : events[k];
      if (owner[i] == k && (fds[i].revents & ready)) lists[k]->fSockets.push_back(fds[i].fd);
    }
  }
  return n > 0;
}

bool TQsSocketList::WaitReadable(int Timeout) const {
  std::unique_ptr<TQsSocketList> none;
  return WaitReadableList(none, Timeout);
}

bool TQsSocketList::WaitReadableList(std::unique_ptr<TQsSocketList>& Readable, int Timeout) const {
  std::vector<pollfd> fds;
  {
    TCriticalSectionGuard lock(fLock);
    for (TQsSocket s : fSockets) fds.push_back({s, POLLIN, 0});
  }
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), Timeout == -2 ? -1 : Timeout);
  } while (n < 0 && errno == EINTR);
  TQsStack::CheckSocketResult(n);
  if (n > 0) {
    if (!Readable) Readable = std::make_unique<TQsSocketList>();
    for (const pollfd& p : fds)
      if (p.revents) Readable->AddSocket(p.fd);
  }
  return n > 0;
}
