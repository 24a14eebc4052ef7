// The socket stack over POSIX: Winsock numbers and texts, address texts, the
// socket sets, the process-wide stack, and real sockets on the loopback.
#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>

#include <net/if.h>
#include <sys/ioctl.h>

#include "LoopbackServer.h"
#include "logclient/QsIOHandlerStack.h"
#include "logclient/QsStack.h"

namespace {

struct StackScope {
  StackScope() { AcquireStack(); }
  ~StackScope() { ReleaseStack(); }
};

// The whole error-code table: every Winsock number with its text, the
// system's error number it stands for, and the message a socket error shows.
TEST(QsStack, ErrorNumbersAndTexts) {
  struct Case {
    int errnoValue;  // 0: no system number of its own
    Integer wsa;
    const char* text;
  } cases[] = {
      {EINTR, 10004, "Interrupted system call."},
      {EBADF, 10009, "Bad file number."},
      {EACCES, 10013, "Access denied."},
      {EFAULT, 10014, "Buffer fault."},
      {EINVAL, 10022, "Invalid argument."},
      {EMFILE, 10024, "Too many open files."},
      {EWOULDBLOCK, 10035, "Operation would block."},
      {EINPROGRESS, 10036, "Operation now in progress."},
      {EALREADY, 10037, "Operation already in progress."},
      {ENOTSOCK, 10038, "Socket operation on non-socket."},
      {EDESTADDRREQ, 10039, "Destination address required."},
      {EMSGSIZE, 10040, "Message too long."},
      {EPROTOTYPE, 10041, "Protocol wrong type for socket."},
      {ENOPROTOOPT, 10042, "Bad protocol option."},
      {EPROTONOSUPPORT, 10043, "Protocol not supported."},
      {ESOCKTNOSUPPORT, 10044, "Socket type not supported."},
      {EOPNOTSUPP, 10045, "Operation not supported on socket."},
      {EPFNOSUPPORT, 10046, "Protocol family not supported."},
      {EAFNOSUPPORT, 10047, "Address family not supported by protocol family."},
      {EADDRINUSE, 10048, "Address already in use."},
      {EADDRNOTAVAIL, 10049, "Cannot assign requested address."},
      {ENETDOWN, 10050, "Network is down."},
      {ENETUNREACH, 10051, "Network is unreachable."},
      {ENETRESET, 10052, "Net dropped connection or reset."},
      {ECONNABORTED, 10053, "Software caused connection abort."},
      {ECONNRESET, 10054, "Connection reset by peer."},
      {ENOBUFS, 10055, "No buffer space available."},
      {EISCONN, 10056, "Socket is already connected."},
      {ENOTCONN, 10057, "Socket is not connected."},
      {ESHUTDOWN, 10058, "Cannot send or receive after socket is closed."},
      {ETOOMANYREFS, 10059, "Too many references, cannot splice."},
      {ETIMEDOUT, 10060, "Connection timed out."},
      {ECONNREFUSED, 10061, "Connection refused."},
      {ELOOP, 10062, "Too many levels of symbolic links."},
      {ENAMETOOLONG, 10063, "File name too long."},
      {EHOSTDOWN, 10064, "Host is down."},
      {EHOSTUNREACH, 10065, "No route to host."},
      {ENOTEMPTY, 10066, "Directory not empty"},
      {0, 11001, "Host not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.errnoValue) {
      EXPECT_EQ(WsaErrorOf(c.errnoValue), c.wsa);
    }
    EXPECT_EQ(SocketErrorText(c.wsa), c.text);
    try {
      RaiseSocketError(c.wsa);
      ADD_FAILURE();
    } catch (const EQsSocketError& e) {
      EXPECT_EQ(e.LastError(), c.wsa);
      EXPECT_EQ(e.Message(), "Socket Error # " + IntToStr(c.wsa) + "\r\n" + c.text);
      EXPECT_STREQ(e.ClassName(), c.wsa == 10038 ? "EQsNotASocket" : "EQsSocketError");
    }
  }
  EXPECT_EQ(WsaErrorOf(EPIPE), 10058);  // a send after the peer went
  EXPECT_EQ(SocketErrorText(10010), "");  // a number without a text: an empty second line
  EXPECT_EQ(EQsSocketError(10010, SocketErrorText(10010)).Message(), "Socket Error # 10010\r\n");
  EXPECT_EQ(GaiErrorToWsa(EAI_NONAME), 11001);
  EXPECT_EQ(GaiErrorToWsa(EAI_AGAIN), 11002);
}

TEST(QsStack, AddressTexts) {
  for (const char* bad : {"1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.x", ""}) EXPECT_FALSE(TQsStack::IsIPv4Text(bad)) << bad;
  EXPECT_TRUE(TQsStack::IsIPv4Text("10.0.0.255"));
  EXPECT_TRUE(TQsStack::IsIPv4Multicast("224.0.0.1"));
  EXPECT_TRUE(TQsStack::IsIPv4Multicast("239.255.255.255"));
  EXPECT_FALSE(TQsStack::IsIPv4Multicast("240.0.0.1"));
  EXPECT_TRUE(TQsStack::IsIPv6Multicast("ff02::1"));
  EXPECT_EQ(TQsStack::InternetChecksum({}), 0xFFFF);
  EXPECT_EQ(TQsStack::InternetChecksum({1, 2}), 0xFDFE);
  const std::uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(TQsStack::AddressToText(v6, Qs_IPv6), "2001:DB8:0:0:0:0:0:1");
  StackScope scope;
  EXPECT_EQ(TQsStack::Instance()->ResolveAddress("LocalHost", Qs_IPv4), "127.0.0.1");
  EXPECT_EQ(TQsStack::Instance()->ResolveAddress("10.1.2.3", Qs_IPv4), "10.1.2.3");
  EXPECT_EQ(TQsStack::Instance()->ResolveAddress("::1", Qs_IPv6), "0:0:0:0:0:0:0:1");
  EXPECT_EQ(TQsStack::Instance()->ServicePort("4711"), 4711);
  EXPECT_THROW(TQsStack::Instance()->ServicePort("no-such-service-x"), EQsInvalidServiceName);
  try {
    TQsStack::Instance()->ResolveAddress("no-such-host.invalid", Qs_IPv4);
    ADD_FAILURE();
  } catch (const EQsSocketError& e) {
    EXPECT_TRUE(e.LastError() == 11001 || e.LastError() == 11002 || e.LastError() == 11004) << e.Message();
  }
}

TEST(QsStack, TheStackLivesFromTheFirstUserToTheLast) {
  AcquireStack();
  TQsStack* first = TQsStack::Instance();
  ASSERT_NE(first, nullptr);
  AcquireStack();
  ReleaseStack();
  EXPECT_EQ(TQsStack::Instance(), first);
  ReleaseStack();
  EXPECT_EQ(TQsStack::Instance(), nullptr);
  AcquireStack();
  EXPECT_NE(TQsStack::Instance(), nullptr);
  ReleaseStack();
}

TEST(QsStack, SocketSetsHoldSixtyFour) {
  TQsSocketList list;
  for (int i = 0; i < 64; ++i) list.AddSocket(100 + i);
  EXPECT_THROW(list.AddSocket(1), EQsStackSetSizeExceeded);
  EXPECT_THROW(list.ItemAt(64), EQsStackSetSizeExceeded);
  list.RemoveSocket(100);
  EXPECT_EQ(list.ItemAt(0), 163);  // the last entry took the freed place
  EXPECT_EQ(list.SocketCount(), 63);
  EXPECT_EQ(list.CloneList()->SocketCount(), 63);
}

TEST(QsStack, RealSocketsOnTheLoopback) {
  StackScope scope;
  TQsStack& stack = *TQsStack::Instance();
  TLoopbackServer server([](int fd) { TLoopbackServer::Send(fd, TLoopbackServer::ReadLine(fd)); });
  TQsSocket s = stack.NewSocketHandle(SOCK_STREAM, 0, Qs_IPv4);
  stack.ConnectSocket(s, "127.0.0.1", Qs_IPv4, server.Port(), 2000);
  String ip;
  int port = 0;
  stack.PeerAddressOf(s, ip, port);
  EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_EQ(port, server.Port());
  EXPECT_EQ(stack.SendBytes(s, {'h', 'i', '\n'}, 0), 3);
  TQsSocketList list;
  list.AddSocket(s);
  EXPECT_TRUE(list.WaitReadable(2000));
  TQsBytes in(16);
  EXPECT_EQ(stack.ReceiveBytes(s, in), 3);
  stack.CloseSocketHandle(s);

  // A refused connection reports 10061: a port bound but never listened on.
  TQsSocket bound = stack.NewSocketHandle(SOCK_STREAM, 0, Qs_IPv4);
  stack.BindSocket(bound, "127.0.0.1", Qs_IPv4, 0);
  int freePort = 0;
  stack.LocalAddressOf(bound, ip, freePort);
  TQsSocket r = stack.NewSocketHandle(SOCK_STREAM, 0, Qs_IPv4);
  try {
    stack.ConnectSocket(r, "127.0.0.1", Qs_IPv4, freePort, 2000);
    ADD_FAILURE();
  } catch (const EQsSocketError& e) {
    EXPECT_EQ(e.LastError(), 10061);
    EXPECT_EQ(e.Message(), "Socket Error # 10061\r\nConnection refused.");
  }
  stack.CloseSocketHandle(r);
  stack.CloseSocketHandle(bound);
}

}  // namespace

namespace {

TEST(QsStack, DatagramsWithTheirSenderAndChecksums) {
  StackScope scope;
  TQsStack& stack = *TQsStack::Instance();
  TQsSocket receiver = stack.NewSocketHandle(SOCK_DGRAM, 0, Qs_IPv4);
  stack.BindSocket(receiver, "127.0.0.1", Qs_IPv4, 0);
  String ip;
  int port = 0;
  stack.LocalAddressOf(receiver, ip, port);
  TQsSocket sender = stack.NewSocketHandle(SOCK_DGRAM, 0, Qs_IPv4);
  stack.BindSocket(sender, "127.0.0.1", Qs_IPv4, 0);
  int senderPort = 0;
  stack.LocalAddressOf(sender, ip, senderPort);
  EXPECT_EQ(stack.SendBytesTo(sender, {'d', 'a', 't', 'a'}, 0, "127.0.0.1", port, Qs_IPv4), 4);
  TQsBytes in(64);
  TQsStack::TPacketInfo info;
  EXPECT_EQ(stack.ReceiveWithPacketInfo(receiver, in, info, Qs_IPv4), 4);
  EXPECT_EQ(info.SourceIP, "127.0.0.1");
  EXPECT_EQ(info.SourcePort, senderPort);
  // The target side: where the datagram went, on which interface, with what hop limit.
  EXPECT_EQ(info.DestIP, "127.0.0.1");
  EXPECT_EQ(info.DestIF, static_cast<int>(::if_nametoindex("lo")));
  EXPECT_EQ(info.TTL, 64);

  // The same through a socket handle, which tells the sender too.
  TQsSocketHandle handle;
  handle.AllocateSocket(2);
  handle.SetIP("127.0.0.1");
  handle.BindSocket();
  EXPECT_EQ(stack.SendBytesTo(sender, {'z', 'w', 'e', 'i'}, 0, "127.0.0.1", handle.Port(), Qs_IPv4), 4);
  TQsBytes two(16);
  String from;
  int fromPort = 0;
  EXPECT_EQ(handle.ReceiveFrom(two, from, fromPort, Qs_IPv4), 4);
  EXPECT_EQ(from, "127.0.0.1");
  EXPECT_EQ(fromPort, senderPort);

  // An echo request with its checksum field zeroed: once stored, the whole sums to zero.
  TQsBytes icmp{8, 0, 0, 0, 1, 2, 3, 4};
  stack.StoreChecksum(sender, icmp, Qs_IPv4, 0, "127.0.0.1", 2);
  EXPECT_NE(WordAt(icmp, 2), 0);
  EXPECT_EQ(TQsStack::InternetChecksum(icmp), 0);
  stack.CloseSocketHandle(sender);
  stack.CloseSocketHandle(receiver);
}

// The rest of the stack: local addresses, service names, options, the
// results a caller allows, waiting on several lists, and the stack class.
TEST(QsStack, AddressesServicesOptionsAndLists) {
  {
    StackScope scope;
    TQsStack& stack = *TQsStack::Instance();
    EXPECT_GE(stack.LocalAddressList()->IndexOf("127.0.0.1"), 0);
    EXPECT_FALSE(stack.FirstLocalAddress().empty());
    EXPECT_TRUE(stack.ProbeIPVersion(Qs_IPv4));
    if (FileExists("/etc/services")) {
      auto names = stack.ServiceNames(80);
      ASSERT_NE(names, nullptr);
      EXPECT_EQ(names->Strings(0), "http");
    }
    EXPECT_EQ(stack.ServiceNames(59999), nullptr);

    TQsSocket a = stack.NewSocketHandle(SOCK_DGRAM, 0, Qs_IPv4);
    TQsSocket b = stack.NewSocketHandle(SOCK_DGRAM, 0, Qs_IPv4);
    stack.BindSocket(a, "127.0.0.1", Qs_IPv4, 0);
    stack.BindSocket(b, "127.0.0.1", Qs_IPv4, 0);
    String ip;
    int portA = 0;
    stack.LocalAddressOf(a, ip, portA);
    stack.SetMulticastHops(a, 3, Qs_IPv4);
    EXPECT_EQ(stack.ReadSocketOption(a, IPPROTO_IP, IP_MULTICAST_TTL), 3);
    stack.SetMulticastLoop(a, false, Qs_IPv4);
    EXPECT_EQ(stack.ReadSocketOption(a, IPPROTO_IP, IP_MULTICAST_LOOP), 0);

    // Nothing to read yet: a non-blocking receive would block, which the caller allows.
    stack.SetSocketBlocking(a, false);
    char c;
    EXPECT_TRUE(TQsStack::IsWouldBlock(static_cast<int>(::recv(a, &c, 1, 0))));
    EXPECT_FALSE(TQsStack::IsWouldBlock(0));
    errno = ECONNREFUSED;
    EXPECT_EQ(TQsStack::CheckSocketResultExcept(-1, {10061, 10035}), 10061);
    EXPECT_EQ(TQsStack::CheckSocketResultExcept(5, {10061}), 0);
    errno = ENOTSOCK;
    EXPECT_THROW(TQsStack::CheckSocketResultExcept(-1, {10061}), EQsNotASocket);

    // One datagram for a: the lists keep what is ready their way.
    stack.SendBytesTo(b, {'x', 'y', 'z'}, 0, "127.0.0.1", portA, Qs_IPv4);
    TQsSocketList reads, writes;
    reads.AddSocket(a);
    reads.AddSocket(b);
    writes.AddSocket(b);
    EXPECT_TRUE(TQsSocketList::SelectLists(&reads, &writes, nullptr, 2000));
    EXPECT_EQ(reads.SocketCount(), 1);
    EXPECT_EQ(reads.ItemAt(0), a);
    EXPECT_EQ(writes.SocketCount(), 1);
    int pending = 0;
    stack.SocketIoControl(a, FIONREAD, pending);
    EXPECT_EQ(pending, 3);
    stack.CloseSocketHandle(a);
    stack.CloseSocketHandle(b);
  }
  // Without a stack class no stack is made.
  ASSERT_EQ(TQsStack::Instance(), nullptr);
  SetStackClass(nullptr);
  try {
    AcquireStack();
    ADD_FAILURE();
  } catch (const EQsStackError& e) {
    EXPECT_EQ(e.Message(), "Stack Class is undefined.");
  }
  SetStackClass([]() -> TQsStack* { return new TQsStack(); });
  AcquireStack();
  EXPECT_NE(TQsStack::Instance(), nullptr);
  ReleaseStack();
}

}  // namespace
