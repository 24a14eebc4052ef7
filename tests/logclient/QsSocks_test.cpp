// SOCKS 4, 4A and 5 through real proxies of the system (microsocks, and the
// secure shell's dynamic forwarding), alone and chained, and through proxies
// of the tests' own where a reply must be wrong on purpose;
// the liberal IPv4 notation and relayed datagram headers as tables.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "LoopbackServer.h"
#include "logclient/QsSocks.h"
#include "logclient/QsTCPClient.h"
#include "platform/rtl/Processes.h"
#include "tests/support/TempDir.h"

namespace {

// The echo target every proxied connection ends at.
void Echo(int fd) {
  for (;;) {
    const std::string line = TLoopbackServer::ReadLine(fd);
    if (line.empty()) return;
    TLoopbackServer::Send(fd, "echo " + line);
  }
}

// The echo target that also tells from which address the connection came:
// the last proxy of a chain.
void EchoWithPeer(int fd) {
  sockaddr_in peer{};
  socklen_t len = sizeof(peer);
  ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len);
  char ip[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof(ip));
  for (;;) {
    const std::string line = TLoopbackServer::ReadLine(fd);
    if (line.empty()) return;
    TLoopbackServer::Send(fd, std::string(ip) + " " + line);
  }
}

int FreePort() {
  TLoopbackServer s(nullptr);
  return s.Port();
}

// Whether something listens on a loopback port.
bool Listening(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  ::close(fd);
  return ok;
}

// microsocks on a free loopback port, with or without credentials (SOCKS 5),
// its onward connections made from the given local address.
class TSystemSocksProxy {
 public:
  TSystemSocksProxy(const String& user = String(), const String& password = String(),
                    const String& outgoing = String()) {
    if (!FileExists("/usr/bin/microsocks")) return;
    fPort = FreePort();
    std::vector<String> args{"-i", "127.0.0.1", "-p", IntToStr(fPort)};
    if (!user.empty()) args.insert(args.end(), {"-u", user, "-P", password});
    if (!outgoing.empty()) args.insert(args.end(), {"-b", outgoing});
    if (!fProcess.Start("/usr/bin/microsocks", args)) return;
    const int port = fPort;
    fReady = fProcess.WaitForReady([port] { return Listening(port); }, 5000) == wrSignaled;
  }
  ~TSystemSocksProxy() { fProcess.Terminate(); }
  bool Ready() const { return fReady; }
  int Port() const { return fPort; }

 private:
  THelperProcess fProcess;
  int fPort = 0;
  bool fReady = false;
};

// The secure shell's dynamic forwarding as a SOCKS 4, 4A and 5 server: a
// private server on one loopback port with keys made for the run, and a
// client logged in to it with its SOCKS listener on another.
class TSshSocksProxy {
 public:
  TSshSocksProxy() {
    for (const char* p : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen"})
      if (!FileExists(p)) return;
    fDir = MakeTestDir("socks-ssh-");
    if (!Run("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", fDir + "host_key"}) ||
        !Run("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", fDir + "user_key"}))
      return;
    std::filesystem::copy_file(fDir + "user_key.pub", fDir + "authorized_keys");
    const int sshPort = FreePort();
    fPort = FreePort();
    std::ofstream(fDir + "sshd_config")
        << "ListenAddress 127.0.0.1\nPort " << sshPort << "\nHostKey " << fDir << "host_key\n"
        << "AuthorizedKeysFile " << fDir << "authorized_keys\nPidFile " << fDir << "sshd.pid\n"
        << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
        << "PermitRootLogin prohibit-password\nAllowTcpForwarding yes\nLogLevel QUIET\n";
    if (::geteuid() == 0) ::mkdir("/run/sshd", 0755);  // the server's own empty folder
    if (!fServer.Start("/usr/sbin/sshd", {"-D", "-f", fDir + "sshd_config"}) ||
        fServer.WaitForReady([sshPort] { return Listening(sshPort); }, 5000) != wrSignaled)
      return;
    const passwd* user = ::getpwuid(::geteuid());
    if (!user) return;
    if (!fClient.Start("/usr/bin/ssh",
                       {"-N", "-F", "/dev/null", "-D", "127.0.0.1:" + IntToStr(fPort), "-p", IntToStr(sshPort), "-i",
                        fDir + "user_key", "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
                        "-o", "BatchMode=yes", "-o", "ExitOnForwardFailure=yes", "-o", "LogLevel=QUIET",
                        String(user->pw_name) + "@127.0.0.1"}))
      return;
    const int port = fPort;
    fReady = fClient.WaitForReady([port] { return Listening(port); }, 10000) == wrSignaled;
  }
  ~TSshSocksProxy() {
    fClient.Terminate();
    fServer.Terminate();
    if (!fDir.empty()) std::filesystem::remove_all(fDir);
  }
  bool Ready() const { return fReady; }
  int Port() const { return fPort; }

 private:
  static bool Run(const String& program, const std::vector<String>& args) {
    THelperProcess p;
    return p.Start(program, args) && p.WaitForReady([] { return false; }, 10000) == wrAbandoned &&
           p.ExitCode() == 0;
  }
  String fDir;
  THelperProcess fServer, fClient;
  int fPort = 0;
  bool fReady = false;
};

struct ProxiedClient {
  TComponent owner{nullptr};
  TQsTCPClient* client = new TQsTCPClient(&owner);
  TQsIOHandlerStack* handler = new TQsIOHandlerStack(&owner);
  TQsSocksInfo* socks = new TQsSocksInfo(&owner);
  ProxiedClient(TSocksVersion version, int proxyPort, const String& host, int port) {
    socks->SetVersion(version);
    socks->SetHost("127.0.0.1");
    socks->SetPort(proxyPort);
    handler->SetTransparentProxy(socks);
    client->SetIOHandler(handler);
    client->SetHost(host);
    client->SetPort(port);
  }
  String RoundTrip(const String& text) {
    client->IOHandler()->WriteLine(text);
    return client->IOHandler()->ReadLine("\n", 3000, -1);
  }
};

TEST(QsSocks, Socks5ThroughTheSystemProxyWithAndWithoutPassword) {
  TLoopbackServer target(Echo);
  {
    TSystemSocksProxy proxy;
    if (!proxy.Ready()) GTEST_SKIP() << "microsocks is not installed";
    ProxiedClient c(svSocks5, proxy.Port(), "127.0.0.1", target.Port());
    c.client->OpenConnection();
    EXPECT_EQ(c.RoundTrip("hallo"), "echo hallo");
    c.client->CloseConnection();
    // A host name goes to the proxy as a name.
    ProxiedClient named(svSocks5, proxy.Port(), "localhost", target.Port());
    named.client->OpenConnection();
    EXPECT_EQ(named.RoundTrip("name"), "echo name");
  }
  TSystemSocksProxy guarded("korvada", "geheim");
  ASSERT_TRUE(guarded.Ready());
  ProxiedClient anonymous(svSocks5, guarded.Port(), "127.0.0.1", target.Port());
  EXPECT_THROW(anonymous.client->OpenConnection(), EQsSocksAuthMethodError);
  ProxiedClient wrong(svSocks5, guarded.Port(), "127.0.0.1", target.Port());
  wrong.socks->SetAuthentication(saUsernamePassword);
  wrong.socks->SetUsername("korvada");
  wrong.socks->SetPassword("falsch");
  EXPECT_THROW(wrong.client->OpenConnection(), EQsSocksAuthError);
  ProxiedClient right(svSocks5, guarded.Port(), "127.0.0.1", target.Port());
  right.socks->SetAuthentication(saUsernamePassword);
  right.socks->SetUsername("korvada");
  right.socks->SetPassword("geheim");
  right.client->OpenConnection();
  EXPECT_EQ(right.RoundTrip("mit Passwort"), "echo mit Passwort");
}

// SOCKS 4, 4A and 5 through the secure shell's proxy, and chains of the two
// real proxies in both orders, each ending at the echo target.
TEST(QsSocks, Socks4And4AAnd5ThroughRealProxiesAloneAndChained) {
  TLoopbackServer target(EchoWithPeer);
  TSshSocksProxy ssh;
  // A user's own server may refuse the user (a locked account): only there it may be missing.
  if (!ssh.Ready() && ::geteuid() != 0) GTEST_SKIP() << "the secure shell's server refused this user";
  ASSERT_TRUE(ssh.Ready()) << "the secure shell's SOCKS proxy did not start (scripts/setup installs it)";
  // Its onward connections come from 127.0.0.2: the target sees whether it was the last hop.
  TSystemSocksProxy micro("", "", "127.0.0.2");
  ASSERT_TRUE(micro.Ready()) << "microsocks did not start (scripts/setup installs it)";
  struct Case {
    TSocksVersion version;
    const char* host;
  } alone[] = {{svSocks4, "127.0.0.1"}, {svSocks4A, "localhost"}, {svSocks5, "127.0.0.1"}, {svSocks5, "localhost"}};
  for (const Case& c : alone) {
    SCOPED_TRACE(c.host);
    ProxiedClient client(c.version, ssh.Port(), c.host, target.Port());
    client.client->OpenConnection();
    EXPECT_EQ(client.RoundTrip("allein"), "127.0.0.1 allein");
    client.client->CloseConnection();
  }
  struct Hop {
    TSocksVersion version;
    int port;
  };
  struct Chain {
    std::vector<Hop> hops;
    const char* lastHop;  // the address the target sees
  } chains[] = {{{{svSocks5, micro.Port()}, {svSocks4A, ssh.Port()}}, "127.0.0.1"},
                {{{svSocks4, ssh.Port()}, {svSocks5, micro.Port()}}, "127.0.0.2"},
                {{{svSocks4A, ssh.Port()}, {svSocks4, ssh.Port()}, {svSocks5, micro.Port()}}, "127.0.0.2"}};
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.hops.size());
    ProxiedClient client(c.hops[0].version, c.hops[0].port, "localhost", target.Port());
    TQsSocksInfo* previous = client.socks;
    for (size_t i = 1; i < c.hops.size(); ++i) {
      auto* next = new TQsSocksInfo(&client.owner);
      next->SetVersion(c.hops[i].version);
      next->SetHost("127.0.0.1");
      next->SetPort(c.hops[i].port);
      previous->SetChainedProxy(next);
      previous = next;
    }
    client.client->OpenConnection();
    EXPECT_EQ(client.RoundTrip("verkettet"), std::string(c.lastHop) + " verkettet");
    client.client->CloseConnection();
  }
}

// A SOCKS 4/4A proxy of the tests' own: checks the request, then relays to the echo target.
TEST(QsSocks, Socks4And4ARequests) {
  TLoopbackServer target(Echo);
  std::string request;
  TLoopbackServer proxy([&](int fd) {
    std::string r = TLoopbackServer::ReadExactly(fd, 8);
    char c;
    int zeros = 0;
    const int needed = r.size() == 8 && r.substr(4, 4) == std::string("\0\0\0\1", 4) ? 2 : 1;
    while (zeros < needed && ::recv(fd, &c, 1, 0) == 1) {
      r += c;
      if (c == 0) ++zeros;
    }
    request = r;
    TLoopbackServer::Send(fd, std::string("\0\x5A\0\0\0\0\0\0", 8));
    Echo(fd);
  });
  ProxiedClient four(svSocks4, proxy.Port(), "127.0.0.1", target.Port());
  four.socks->SetUsername("anna");
  four.client->OpenConnection();
  EXPECT_EQ(four.RoundTrip("vier"), "echo vier");
  const std::string port{static_cast<char>(target.Port() >> 8), static_cast<char>(target.Port() & 0xFF)};
  EXPECT_EQ(request, "\x04\x01" + port + std::string("\x7F\0\0\x01", 4) + std::string("anna\0", 5));
  four.client->CloseConnection();

  ProxiedClient fourA(svSocks4A, proxy.Port(), "ziel.example", target.Port());
  fourA.client->OpenConnection();
  EXPECT_EQ(request, "\x04\x01" + port + std::string("\0\0\0\x01", 4) + std::string("\0ziel.example\0", 14));
  fourA.client->CloseConnection();

  // A name that does not fit its length field is refused before anything is sent.
  request.clear();
  ProxiedClient tooLong(svSocks5, proxy.Port(), std::string(256, 'h'), target.Port());
  EXPECT_THROW(tooLong.client->OpenConnection(), EQsSocksValueTooLong);
  ProxiedClient nul(svSocks4, proxy.Port(), "127.0.0.1", target.Port());
  nul.socks->SetUsername(std::string("a\0b", 3));
  EXPECT_THROW(nul.client->OpenConnection(), EQsSocksValueTooLong);
}

TEST(QsSocks, Socks5RepliesThatFail) {
  struct Case {
    std::string reply;
    const char* message;
  } cases[] = {
      {std::string("\x05\xFF", 2), "Invalid socks authentication method."},
      {std::string("\x05\x00\x05\x05\x00\x01", 6), "Connection refused."},
      {std::string("\x05\x00\x05\x09\x00\x01", 6), "Unknown socks error."},
      {std::string("\x05\x00\x05\x00\x00\x09", 6), "Unknown socks error."},  // unknown address type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TLoopbackServer proxy([&](int fd) {
      TLoopbackServer::ReadExactly(fd, 3);
      TLoopbackServer::Send(fd, c.reply.substr(0, 2));
      if (c.reply.size() > 2) {
        TLoopbackServer::ReadExactly(fd, 10);
        TLoopbackServer::Send(fd, c.reply.substr(2));
      }
      usleep(200000);
    });
    ProxiedClient client(svSocks5, proxy.Port(), "127.0.0.1", 80);
    try {
      client.client->OpenConnection();
      ADD_FAILURE();
    } catch (const EQsSocksError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // The CONNECT request for a name of 11 characters and port 80.
  std::string seen;
  TLoopbackServer proxy([&](int fd) {
    TLoopbackServer::ReadExactly(fd, 3);
    TLoopbackServer::Send(fd, std::string("\x05\x00", 2));
    seen = TLoopbackServer::ReadExactly(fd, 18);
    // A domain name as bound address is read in full.
    TLoopbackServer::Send(fd, std::string("\x05\x00\x00\x03\x04host\x00\x50", 11) + "X");
    usleep(200000);
  });
  ProxiedClient client(svSocks5, proxy.Port(), "example.com", 80);
  client.client->OpenConnection();
  EXPECT_EQ(seen, std::string("\x05\x01\x00\x03\x0B" "example.com" "\x00\x50", 18));
  EXPECT_EQ(client.client->IOHandler()->ReadChar(), 'X');
}

// A proxy that takes the greeting and never answers holds a connect no longer
// than the connect time-out, also when no read time-out is set.
TEST(QsSocks, ASilentProxyEndsTheConnect) {
  std::atomic<bool> release{false};
  TLoopbackServer proxy([&](int fd) {
    TLoopbackServer::ReadExactly(fd, 3);
    while (!release) usleep(10000);
  });
  for (TSocksVersion version : {svSocks5, svSocks4}) {
    ProxiedClient client(version, proxy.Port(), "127.0.0.1", 80);
    client.client->SetConnectTimeout(300);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_THROW(client.client->OpenConnection(), EQsSocksServerRespondError);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3));
  }
  release = true;
}

// A proxy that answers a byte at a time, each byte within any single read's
// time-out: the exchange as a whole ends within the connect time-out.
TEST(QsSocks, AProxyAnsweringAByteAtATimeEndsTheConnect) {
  std::atomic<bool> release{false};
  auto slowly = [&](int fd, const std::string& bytes) {
    for (char b : bytes) {
      for (int i = 0; i < 20 && !release; ++i) usleep(10000);
      TLoopbackServer::Send(fd, std::string(1, b));
    }
  };
  TLoopbackServer proxy5([&](int fd) {
    TLoopbackServer::ReadExactly(fd, 3);
    slowly(fd, std::string("\x05\x00", 2));
    TLoopbackServer::ReadExactly(fd, 10);
    slowly(fd, std::string("\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x50", 10));
  });
  TLoopbackServer proxy4([&](int fd) {
    TLoopbackServer::ReadExactly(fd, 9);
    slowly(fd, std::string("\x00\x5A\x00\x50\x7F\x00\x00\x01", 8));
  });
  for (TSocksVersion version : {svSocks5, svSocks4}) {
    SCOPED_TRACE(version);
    ProxiedClient client(version, version == svSocks5 ? proxy5.Port() : proxy4.Port(), "127.0.0.1", 80);
    client.client->SetConnectTimeout(300);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_THROW(client.client->OpenConnection(), EQsSocksServerRespondError);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::milliseconds(1200));
  }
  release = true;
}

TEST(QsSocks, ChainsAddressesAndDatagramHeaders) {
  TComponent owner(nullptr);
  auto* a = new TQsSocksInfo(&owner);
  auto* b = new TQsSocksInfo(&owner);
  a->SetChainedProxy(b);
  EXPECT_THROW(b->SetChainedProxy(a), EQsTransparentProxyCircularLink);
  EXPECT_THROW(a->SetChainedProxy(a), EQsTransparentProxyCircularLink);
  delete b;
  EXPECT_EQ(a->ChainedProxy(), nullptr);

  struct Address {
    const char* text;
    const char* address;  // nullptr: no address
  } addresses[] = {{"1.2.3.4", "1.2.3.4"}, {"16909060", "1.2.3.4"}, {"0x01.0x02.0x03.0x04", "1.2.3.4"},
                   {"01.02.03.04", "1.2.3.4"}, {"1.2.772", "1.2.3.4"}, {"1.2.3", "1.2.0.3"},
                   {"a.b.c.d", nullptr}, {"0x1g.2.3.4", nullptr}};
  for (const Address& c : addresses) {
    auto parsed = MakeAddressObject(c.text);
    if (!c.address) {
      EXPECT_EQ(parsed, nullptr) << c.text;
    } else {
      ASSERT_NE(parsed, nullptr) << c.text;
      EXPECT_EQ(parsed->AsText(), c.address) << c.text;
    }
  }

  struct Datagram {
    TQsBytes bytes;
    const char* ip;
    int port;
    size_t payload;
  } datagrams[] = {
      {{0, 0, 0, 1, 10, 0, 0, 1, 0, 53, 'x', 'y'}, "10.0.0.1", 53, 2},
      {{0, 0, 0, 3, 2, 'h', 'n', 0, 80, 'p'}, "hn", 80, 1},
      {{0, 0, 0, 3, 200, 'h'}, "", 0, 0},          // the name would run past the datagram
      {{0, 0, 0, 1, 10, 0}, "", 0, 0},             // a header cut short
      {{0, 0, 0, 7, 1, 2, 3, 4, 5, 6}, "", 0, 0},  // unknown address type: no payload
      {{0, 0, 0, 1}, "", 0, 0},
  };
  for (const Datagram& d : datagrams) {
    int port = -1;
    String ip = "?";
    const TQsBytes payload = TQsSocksInfo::ParseUDPDatagram(d.bytes, port, ip);
    EXPECT_EQ(ip, d.ip);
    EXPECT_EQ(port, d.port);
    EXPECT_EQ(payload.size(), d.payload);
  }
  // Switched off, a proxy keeps its version aside; switched on it is back.
  TQsSocksInfo five(nullptr);
  five.SetVersion(svSocks5);
  five.SetEnabledFlag(false);
  EXPECT_FALSE(five.IsEnabled());
  five.SetEnabledFlag(true);
  EXPECT_EQ(five.Version(), svSocks5);
  // Versions 4 and 4A carry no datagrams.
  TQsSocksInfo four(nullptr);
  four.SetVersion(svSocks4);
  EXPECT_THROW(four.OpenUDPAssociation(nullptr), EQsSocksUDPNotSupportedBySOCKSVersion);
}

}  // namespace

namespace {

// A bind through SOCKS 5 and SOCKS 4: the proxy's listening address becomes the
// binding's local address, the peer of the second reply its peer.
TEST(QsSocks, BindThroughTheProxy) {
  std::string request5;
  TLoopbackServer proxy5([&](int fd) {
    TLoopbackServer::ReadExactly(fd, 3);
    TLoopbackServer::Send(fd, std::string("\x05\x00", 2));
    request5 = TLoopbackServer::ReadExactly(fd, 10);
    TLoopbackServer::Send(fd, std::string("\x05\x00\x00\x01\x0A\x01\x02\x03\x0F\xA0", 10));
    usleep(100000);
    TLoopbackServer::Send(fd, std::string("\x05\x00\x00\x01\x0A\x09\x08\x07\x13\x88", 10));
    usleep(200000);
  });
  TComponent owner(nullptr);
  auto* handler = new TQsIOHandlerStack(&owner);
  auto* socks = new TQsSocksInfo(&owner);
  socks->SetVersion(svSocks5);
  socks->SetHost("127.0.0.1");
  socks->SetPort(proxy5.Port());
  handler->SetTransparentProxy(socks);
  handler->SetReadTimeout(1500);
  handler->SetConnectTimeout(2500);
  handler->SetIPVersion(Qs_IPv4);
  socks->BindThrough(handler, "10.20.30.40", 21);
  // The temporary client took nothing of the handler's own settings.
  EXPECT_EQ(handler->ReadTimeout(), 1500);
  EXPECT_EQ(handler->ConnectTimeout(), 2500);
  EXPECT_EQ(handler->TransparentProxy(), socks);
  EXPECT_EQ(request5, std::string("\x05\x02\x00\x01\x0A\x14\x1E\x28\x00\x15", 10));
  EXPECT_EQ(handler->Binding()->IP(), "10.1.2.3");
  EXPECT_EQ(handler->Binding()->Port(), 4000);
  EXPECT_TRUE(socks->IsEnabled());  // the proxy is back after connecting to itself
  EXPECT_TRUE(socks->WaitBindPeer(handler, 2000));
  EXPECT_EQ(handler->Binding()->PeerIP(), "10.9.8.7");
  EXPECT_EQ(handler->Binding()->PeerPort(), 5000);
  handler->CloseHandler();

  TLoopbackServer proxy4([](int fd) {
    TLoopbackServer::ReadExactly(fd, 9);  // request with an empty user name
    TLoopbackServer::Send(fd, std::string("\x00\x5A\x0F\xA1\x0A\x01\x02\x04", 8));
    TLoopbackServer::Send(fd, std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8));
    usleep(200000);
  });
  auto* handler4 = new TQsIOHandlerStack(&owner);
  auto* socks4 = new TQsSocksInfo(&owner);
  socks4->SetVersion(svSocks4);
  socks4->SetHost("127.0.0.1");
  socks4->SetPort(proxy4.Port());
  handler4->SetTransparentProxy(socks4);
  socks4->BindThrough(handler4, "127.0.0.1", 21);
  EXPECT_EQ(handler4->Binding()->IP(), "10.1.2.4");
  EXPECT_EQ(handler4->Binding()->Port(), 4001);
  try {
    socks4->WaitBindPeer(handler4, 2000);
    ADD_FAILURE();
  } catch (const EQsSocksRequestFailed& e) {
    EXPECT_EQ(e.Message(), "Request rejected or failed.");
  }
  handler4->CloseHandler();

  // A proxy without an owner is the handler's copy: the bind still goes
  // straight to the proxy, which sees the bind request and nothing else.
  std::string loose5;
  TLoopbackServer proxyLoose([&](int fd) {
    TLoopbackServer::ReadExactly(fd, 3);
    TLoopbackServer::Send(fd, std::string("\x05\x00", 2));
    loose5 = TLoopbackServer::ReadExactly(fd, 10);
    TLoopbackServer::Send(fd, std::string("\x05\x00\x00\x01\x0A\x01\x02\x05\x0F\xA2", 10));
    usleep(200000);
  });
  TQsSocksInfo loose(nullptr);
  loose.SetVersion(svSocks5);
  loose.SetHost("127.0.0.1");
  loose.SetPort(proxyLoose.Port());
  auto* handlerLoose = new TQsIOHandlerStack(&owner);
  handlerLoose->SetTransparentProxy(&loose);
  ASSERT_NE(handlerLoose->TransparentProxy(), &loose);  // a copy
  loose.BindThrough(handlerLoose, "10.20.30.40", 21);
  EXPECT_EQ(loose5, std::string("\x05\x02\x00\x01\x0A\x14\x1E\x28\x00\x15", 10));
  EXPECT_EQ(handlerLoose->Binding()->IP(), "10.1.2.5");
  EXPECT_TRUE(handlerLoose->TransparentProxy()->IsEnabled());
  handlerLoose->CloseHandler();
}

}  // namespace
