// Private local channels: the folder they live in, the files settings may be
// trusted from, and a round trip between a listener and a client.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/rtl/LocalIpc.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LocalIpc, PrivateRuntimeFolderIsMadeOrRefused) {
  const std::string base = MakeTestDir("ipc-");
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  const String made = PrivateRuntimeFolder("made");
  EXPECT_EQ(made, base + "made");
  struct stat st {};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PrivateRuntimeFolder("made"), made);  // found again

  ::mkdir((base + "open").c_str(), 0755);
  ::chmod((base + "open").c_str(), 0755);
  EXPECT_EQ(PrivateRuntimeFolder("open"), "");  // others could enter it
  ::symlink(made.c_str(), (base + "link").c_str());
  EXPECT_EQ(PrivateRuntimeFolder("link"), "");  // never followed
  std::ofstream(base + "file") << "x";
  EXPECT_EQ(PrivateRuntimeFolder("file"), "");
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(LocalIpc, ProtectedFilesAreThoseOnlyTheirOwnerCanChange) {
  const std::string base = MakeTestDir("ipc-");
  const std::string file = base + "settings";
  std::ofstream(file) << "x";
  struct Case {
    mode_t mode;
    bool trusted;
  } cases[] = {{0644, true}, {0600, true}, {0664, false}, {0646, false}, {0666, false}};
  for (const Case& c : cases) {
    ::chmod(file.c_str(), c.mode);
    EXPECT_EQ(IsProtectedFile(file), c.trusted) << std::oct << c.mode;
  }
  EXPECT_FALSE(IsProtectedFile(base + "missing"));
  EXPECT_FALSE(IsProtectedFile(base));  // not a regular file
}

TEST(LocalIpc, ListenerAndClientExchangeWholeBuffers) {
  const std::string base = MakeTestDir("ipc-");
  const std::string path = base + "endpoint";
  TLocalEndpointServer server;
  ASSERT_TRUE(server.Listen(path));
  std::thread peer([&] {
    auto c = server.Accept(2000);
    ASSERT_NE(c, nullptr);
    char buf[6] = {};
    ASSERT_TRUE(c->Read(buf, 5, 2000));
    EXPECT_STREQ(buf, "hallo");
    c->Write("ok", 2);
  });
  String why;
  auto client = ConnectLocalEndpoint(path, &why);
  ASSERT_NE(client, nullptr) << why;
  EXPECT_EQ(client->PeerUid(), CurrentUserId());
  EXPECT_TRUE(client->Write("hallo", 5));
  char answer[3] = {};
  EXPECT_TRUE(client->Read(answer, 2, 2000));
  EXPECT_STREQ(answer, "ok");
  peer.join();
  server.Close();
  EXPECT_FALSE(client->Alive());  // the peer went
  char more;
  EXPECT_FALSE(client->Read(&more, 1, 100));
  EXPECT_EQ(ConnectLocalEndpoint(path, &why), nullptr);  // nothing listens any more

  // A listener never replaces anything but a stale socket.
  std::ofstream(base + "taken") << "keep";
  EXPECT_FALSE(server.Listen(base + "taken"));
  EXPECT_TRUE(FileExists(base + "taken"));
  EXPECT_FALSE(server.Listen(base + std::string(120, 'x')));  // too long for a socket address
}

// Settings a user owns, or could swap, are not the administrator's.
TEST(LocalIpc, AdministratorFilesAreOwnedByTheAdministratorAlongTheWholePath) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs files of the administrator and of another user";
  const std::string base = MakeTestDir("ipc-");  // the administrator's, mode 0700
  const std::string file = base + "settings";
  std::ofstream(file) << "x";
  ::chmod(file.c_str(), 0644);
  EXPECT_TRUE(IsAdministratorFile(file));
  ::chmod(file.c_str(), 0664);
  EXPECT_FALSE(IsAdministratorFile(file));
  ::chmod(file.c_str(), 0644);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(IsAdministratorFile(file));  // a user's file
  ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
  ::chmod(base.c_str(), 0777);
  EXPECT_FALSE(IsAdministratorFile(file));  // anyone could rename it away
  ::chmod(base.c_str(), 01777);
  EXPECT_TRUE(IsAdministratorFile(file));  // the sticky bit keeps it in place
  ::chmod(base.c_str(), 0700);
  EXPECT_FALSE(IsAdministratorFile(base + "missing"));
  std::filesystem::remove_all(base);
}

// A peer that takes nothing, or answers only in part, costs the time-out and no more.
TEST(LocalIpc, WritesAndReadsEndWithinTheirTimeOut) {
  const std::string base = MakeTestDir("ipc-");
  TLocalEndpointServer server;
  ASSERT_TRUE(server.Listen(base + "endpoint"));
  auto client = ConnectLocalEndpoint(base + "endpoint");
  ASSERT_NE(client, nullptr);
  auto peer = server.Accept(2000);  // never reads, sends one byte of two
  ASSERT_NE(peer, nullptr);
  const std::vector<char> big(8 << 20, 'x');
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(client->Write(big.data(), big.size(), 200));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  ASSERT_TRUE(peer->Write("a", 1));
  char two[2];
  t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(client->Read(two, 2, 200));
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(2));
  // With no time left a read fails, even while data waits.
  ASSERT_TRUE(peer->Write("bc", 2));
  ::usleep(20000);
  EXPECT_FALSE(client->Read(two, 1, 0));
  server.Close();
  std::filesystem::remove_all(base);
}

// A listener that stopped accepting: once its queue is full, a connect is
// refused at once instead of waiting until it accepts.
TEST(LocalIpc, AConnectToAListenerThatNeverAcceptsEnds) {
  const std::string base = MakeTestDir("ipc-");
  TLocalEndpointServer server;
  ASSERT_TRUE(server.Listen(base + "endpoint", 0));
  std::vector<std::unique_ptr<TLocalChannel>> queued;
  String why;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i)
    if (auto c = ConnectLocalEndpoint(base + "endpoint", &why, -1, 200)) queued.push_back(std::move(c));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_LT(queued.size(), 4u);
  EXPECT_EQ(why, "the endpoint accepts no more peers");
  server.Close();
  std::filesystem::remove_all(base);
}

}  // namespace
