// The socket stack over POSIX: Winsock numbers and texts, address texts, the
// socket sets, the process-wide stack, and real sockets on the loopback.
#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>

#include "LoopbackServer.h"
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

  // An echo request with its checksum field zeroed: once stored, the whole sums to zero.
  TQsBytes icmp{8, 0, 0, 0, 1, 2, 3, 4};
  stack.StoreChecksum(sender, icmp, Qs_IPv4, 0, "127.0.0.1", 2);
  EXPECT_NE(WordAt(icmp, 2), 0);
  EXPECT_EQ(TQsStack::InternetChecksum(icmp), 0);
  stack.CloseSocketHandle(sender);
  stack.CloseSocketHandle(receiver);
}

}  // namespace
