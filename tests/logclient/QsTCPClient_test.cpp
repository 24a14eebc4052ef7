// The IO handler, the TCP client and replies against servers of the tests' own
// on the loopback address.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "logclient/QsSocks.h"
#include "logclient/QsTCPClient.h"

namespace {

using namespace std::chrono;

struct Client {
  TComponent owner{nullptr};
  TQsTCPClient* client = new TQsTCPClient(&owner);
  explicit Client(int port) {
    client->SetHost("127.0.0.1");
    client->SetPort(port);
  }
  TQsIOHandler* io() { return client->IOHandler(); }
};

TEST(QsIOHandler, LinesWithTerminatorsSplitsAndLimits) {
  TLoopbackServer server([](int fd) {
    TLoopbackServer::Send(fd, "abc\r\nabc\r\r\nx");
    usleep(50000);
    TLoopbackServer::Send(fd, "y\r");  // a two-character terminator split across two reads
    usleep(50000);
    TLoopbackServer::Send(fd, "\nz");
    usleep(50000);
    TLoopbackServer::Send(fd, "END.-");
    TLoopbackServer::Send(fd, std::string(20000, 'q'));
    usleep(300000);
  });
  Client c(server.Port());
  c.client->OpenConnection();
  EXPECT_EQ(c.io()->ReadLine(), "abc");
  EXPECT_EQ(c.io()->ReadLine(), "abc\r");
  EXPECT_EQ(c.io()->ReadLine("\r\n", 2000, -1), "xy");
  EXPECT_EQ(c.io()->ReadLine(".-", 2000, -1), "zEND");
  c.io()->SetMaxLineAction(maException);
  EXPECT_THROW(c.io()->ReadLine("\n", 2000, -1), EQsReadLnMaxLineLengthExceeded);
  c.io()->SetMaxLineAction(maSplit);
  EXPECT_EQ(c.io()->ReadLine("\n", 2000, -1).size(), 16384u);
  EXPECT_TRUE(c.io()->ReadLineSplit());
  // Nothing more within the time-out: an empty line, marked as timed out.
  c.io()->InputBufferAsText();
  const auto t0 = steady_clock::now();
  EXPECT_EQ(c.io()->ReadLine("\n", 100, -1), "");
  EXPECT_TRUE(c.io()->ReadLineTimedOut());
  EXPECT_LT(steady_clock::now() - t0, seconds(2));
  c.client->CloseConnection();
}

TEST(QsIOHandler, CaptureStopsAtTheDelimiterAndAtExactlyTheMaximum) {
  TLoopbackServer server([](int fd) {
    TLoopbackServer::Send(fd, "one\r\n..two\r\nthree\r\n.\r\nafter\r\n1\r\n2\r\n3\r\n4\r\n.\r\n");
    usleep(300000);
  });
  Client c(server.Port());
  c.client->OpenConnection();
  TStringList lines;
  int count = 0;
  c.io()->CaptureLines(&lines, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(lines.Text(), "one\r\n.two\r\nthree\r\n");
  EXPECT_EQ(c.io()->ReadLine(), "after");
  c.io()->SetMaxCapturedLines(3);
  TStringList limited;
  EXPECT_THROW(c.io()->CaptureLines(&limited, count), EQsMaxCaptureLineExceeded);
  EXPECT_EQ(limited.Count(), 3);
  c.client->CloseConnection();
}

TEST(QsIOHandler, WritesCountsBuffersAndStreams) {
  std::string received;
  std::atomic<bool> done{false};
  TLoopbackServer server([&](int fd) {
    received = TLoopbackServer::ReadExactly(fd, 4 + 3 * 3 + 25);
    done = true;
  });
  Client c(server.Port());
  c.client->OpenConnection();
  TStringList three;
  three.SetText("a\r\nb\r\nc\r\n");
  c.io()->WriteLines(&three, true);
  c.io()->OpenWriteBuffer(10);
  c.io()->WriteText(std::string(25, 'w'));  // 10 go at once, 15 stay until the close
  c.io()->CloseWriteBuffer();
  for (int i = 0; i < 200 && !done; ++i) usleep(10000);
  EXPECT_EQ(received, std::string("\0\0\0\3a\r\nb\r\nc\r\n", 13) + std::string(25, 'w'));
  c.client->CloseConnection();
}

TEST(QsIOHandler, AnnouncedStreamSizesAreClaimsNotReservations) {
  TLoopbackServer server([](int fd) {
    TLoopbackServer::Send(fd, std::string("\x7F\xFF\xFF\xF0", 4) + "only this");  // claims about 2 GB
    usleep(100000);
  });
  Client c(server.Port());
  c.client->OpenConnection();
  TMemoryStream stream;
  EXPECT_THROW(c.io()->ReadToStream(&stream), EQsConnClosedGracefully);
  EXPECT_LE(stream.Size(), TQsIOHandler::MaxStreamPresize);
  EXPECT_EQ(String(static_cast<const char*>(stream.Memory()), 9), "only this");
}

TEST(QsIOHandler, AGracefullyClosedPeerStaysConnectedWhileInputRemains) {
  TLoopbackServer server([](int fd) { TLoopbackServer::Send(fd, "0123456789"); });
  Client c(server.Port());
  c.client->OpenConnection();
  usleep(100000);
  EXPECT_TRUE(c.client->ConnectionIsOpen());
  TQsBytes ten;
  c.io()->ReadBytes(ten, 10, false);
  EXPECT_EQ(ten.size(), 10u);
  EXPECT_FALSE(c.client->ConnectionIsOpen());
}

// An anti-freeze at work that counts how often it was served.
class TCountingAntiFreeze : public TQsAntiFreezeBase {
 public:
  using TQsAntiFreezeBase::TQsAntiFreezeBase;
  bool InUse() const override { return true; }
  void ProcessOnce() override { ++Processed; }
  int Processed = 0;
};

TEST(QsSocketHandle, AHandleOfACollectionTakesItsDefaultPort) {
  TQsSocketHandles handles;
  handles.SetDefaultPort(8080);
  TQsSocketHandle* first = handles.Add();
  EXPECT_EQ(first->Port(), 8080);
  EXPECT_EQ(first->Collection(), &handles);
  handles.SetDefaultPort(0);
  EXPECT_EQ(handles.Add()->Port(), 0);
  EXPECT_EQ(handles.Count(), 2);
  TQsSocketHandle alone;
  EXPECT_EQ(alone.Port(), 0);
  // A copy from a handle of the same class takes its addresses.
  alone.SetPeer("127.0.0.1", 21, Qs_IPv4);
  first->Assign(&alone);
  EXPECT_EQ(first->Port(), 0);
  EXPECT_EQ(first->PeerIP(), "127.0.0.1");
  EXPECT_EQ(first->PeerPort(), 21);
}

TEST(QsTCPClient, ConnectsRefusesAndTimesOut) {
  TComponent owner(nullptr);
  auto* client = new TQsTCPClient(&owner);
  client->SetHost("127.0.0.1");
  EXPECT_THROW(client->OpenConnection(), EQsPortRequired);
  EXPECT_EQ(client->IOHandler(), nullptr);

  // Refused: the client's own IO handler is released again.
  TQsSocketHandle probe;
  probe.AllocateSocket();
  probe.SetIP("127.0.0.1");
  probe.BindSocket();
  client->SetPort(probe.Port());
  try {
    client->OpenConnection();
    ADD_FAILURE();
  } catch (const EQsSocketError& e) {
    EXPECT_EQ(e.LastError(), 10061);
  }
  EXPECT_EQ(client->IOHandler(), nullptr);

  // A listener whose queue is full never completes a connect: the time-out ends it.
  TLoopbackServer full(nullptr, 0);
  std::vector<std::unique_ptr<TQsTCPClient>> fillers;
  for (int i = 0; i < 4; ++i) {
    auto f = std::make_unique<TQsTCPClient>(nullptr);
    f->SetHost("127.0.0.1");
    f->SetPort(full.Port());
    f->SetConnectTimeout(200);
    try {
      f->OpenConnection();
    } catch (const Exception&) {
    }
    fillers.push_back(std::move(f));
  }
  client->SetPort(full.Port());
  client->SetConnectTimeout(300);
  const auto t0 = steady_clock::now();
  EXPECT_THROW(client->OpenConnection(), EQsConnectTimeout);
  const auto took = steady_clock::now() - t0;
  EXPECT_GE(took, milliseconds(250));
  EXPECT_LT(took, seconds(3));

  // A connect without a time-out is ended at once by a close from another thread.
  auto* handler = new TQsIOHandlerStack(&owner);
  client->SetConnectTimeout(0);
  client->SetIOHandler(handler);
  std::thread closer([&] {
    usleep(200000);
    handler->Binding()->CloseSocketNow();
  });
  const auto t1 = steady_clock::now();
  EXPECT_THROW(client->OpenConnection(), EQsSocketError);
  EXPECT_LT(steady_clock::now() - t1, seconds(3));
  closer.join();
  EXPECT_EQ(client->IOHandler(), handler);  // a given handler stays, closed
}

TEST(QsTCPClient, CommandsAndNumericReplies) {
  TLoopbackServer server([](int fd) {
    TLoopbackServer::Send(fd, "220 ready\r\n");
    while (true) {
      const std::string line = TLoopbackServer::ReadLine(fd);
      if (line.empty()) return;
      if (line == "HELP\r\n") TLoopbackServer::Send(fd, "250-first\r\n250-second\r\n250 last\r\n");
      if (line == "DEL\r\n") TLoopbackServer::Send(fd, "550 not allowed\r\n");
    }
  });
  Client c(server.Port());
  c.client->OpenConnection();
  EXPECT_EQ(c.client->AwaitReply({220}), 220);
  EXPECT_EQ(c.client->SendCommand("HELP", {250}), 250);
  EXPECT_EQ(c.client->LastReply()->Text()->Text(), "first\r\nsecond\r\nlast\r\n");
  EXPECT_EQ(c.client->LastReply()->FormattedLines()->Text(), "250-first\r\n250-second\r\n250 last\r\n");
  try {
    c.client->SendCommand("DEL", {250});
    ADD_FAILURE();
  } catch (const EQsReplyRFCError& e) {
    EXPECT_EQ(e.ReplyErrorCode(), 550);
    EXPECT_EQ(e.Message(), "not allowed");
  }
  EXPECT_EQ(c.client->SendCommand("DEL"), 550);  // an empty list accepts every code
  c.client->CloseConnection();

  TQsReplyRFC reply;
  EXPECT_THROW(reply.SetCode("42"), EQsException);
  reply.SetCode(" ");
  TStringList one;
  one.Add("220");
  reply.ParseFormattedLines(&one);
  EXPECT_EQ(reply.Code(), "220");
  EXPECT_EQ(reply.Text()->Count(), 1);
}

// A read against a peer that stays connected and silent, or that closes, or
// on a handler never opened: each ends, with the error of its cause.
TEST(QsIOHandler, EveryReadHasAnEnd) {
  std::atomic<bool> release{false};
  TLoopbackServer server([&](int fd) {
    std::string first = TLoopbackServer::ReadLine(fd);
    if (first == "abc\r\n") TLoopbackServer::Send(fd, "abc");
    if (first == "close\r\n") return;
    for (int i = 0; i < 300 && !release; ++i) usleep(10000);  // at most 3 s, so a regression fails
  });
  struct Case {
    const char* name;
    std::function<void(Client&)> read;
    const char* raises;  // nullptr: returns
  } cases[] = {
      {"ReadAll while the peer stays",
       [](Client& c) {
         c.io()->WriteLine("abc");
         EXPECT_EQ(c.io()->ReadAll(), "abc");
       },
       nullptr},
      {"ReadBytes with a read time-out",
       [](Client& c) {
         c.io()->WriteLine("x");
         c.client->SetReadTimeout(200);
         TQsBytes b;
         c.io()->ReadBytes(b, 4);
       },
       "EQsReadTimeout"},
      {"a reply with a read time-out",
       [](Client& c) {
         c.io()->WriteLine("x");
         c.client->SetReadTimeout(200);
         c.client->AwaitReply({220});
       },
       "EQsReadTimeout"},
      {"ReadBytes after the peer closed",
       [](Client& c) {
         c.io()->WriteLine("close");
         TQsBytes b;
         c.io()->ReadBytes(b, 4);
       },
       "EQsConnClosedGracefully"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Client c(server.Port());
    c.client->OpenConnection();
    const auto t0 = steady_clock::now();
    try {
      k.read(c);
      EXPECT_EQ(k.raises, nullptr);
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), k.raises ? k.raises : "(none)") << e.Message();
    }
    EXPECT_LT(steady_clock::now() - t0, seconds(2));
    c.client->CloseConnection();
  }
  // FetchAll: connect, read what comes, close; the peer need not close first.
  {
    Client c(server.Port());
    TLoopbackServer greeter([&](int fd) {
      TLoopbackServer::Send(fd, "hallo");
      for (int i = 0; i < 300 && !release; ++i) usleep(10000);
    });
    c.client->SetPort(greeter.Port());
    const auto t0 = steady_clock::now();
    EXPECT_EQ(c.client->FetchAll(), "hallo");
    EXPECT_LT(steady_clock::now() - t0, seconds(2));
    release = true;
  }
  // Never opened: nothing can arrive, and the read says so at once.
  TQsIOHandlerStack never(nullptr);
  TQsBytes b;
  EXPECT_THROW(never.ReadBytes(b, 4), EQsNotConnected);
  EXPECT_THROW(never.WriteText("x"), EQsNotConnected);
  release = true;
}

// Peers that never read, trickle, or send endless or empty reply lines: with a
// time-out each call ends within it as a whole, with its error; what came
// stays buffered, and a write that timed out leaves the connection closed.
TEST(QsIOHandler, EveryCallEndsWithinItsTimeOutAsAWhole) {
  std::atomic<bool> release{false};
  TLoopbackServer server([&](int fd) {
    const std::string mode = TLoopbackServer::ReadLine(fd);
    const std::string sent = mode == "trickle\r\n" ? "x" : mode == "more\r\n" ? "250-more\r\n" : "\r\n";
    for (int i = 0; i < 60 && !release; ++i) {  // three seconds at most, so a regression fails
      if (mode != "deaf\r\n") TLoopbackServer::Send(fd, sent);
      usleep(50000);
    }
  });
  constexpr int kTimeout = 300;
  const TQsBytes big(16 << 20, 'b');  // more than the system's buffers hold
  struct Case {
    const char* name;
    const char* mode;
    std::function<void(Client&)> call;
    const char* raises;
  } cases[] = {
      {"WriteBytes to a peer that never reads", "deaf", [&](Client& c) { c.io()->WriteBytes(big); }, "EQsWriteTimeout"},
      {"WriteFromStream to a peer that never reads", "deaf",
       [&](Client& c) {
         TMemoryStream s;
         s.WriteBuffer(big.data(), static_cast<Int64>(big.size()));
         c.io()->WriteFromStream(&s, 0);
       },
       "EQsWriteTimeout"},
      {"WriteLines to a peer that never reads", "deaf",
       [&](Client& c) {
         TStringList lines;
         for (int i = 0; i < 16; ++i) lines.Add(String(1 << 20, 'l'));
         c.io()->WriteLines(&lines);
       },
       "EQsWriteTimeout"},
      {"ReadAll from a trickle", "trickle", [](Client& c) { c.io()->ReadAll(); }, "EQsReadTimeout"},
      {"a reply of endless continuation lines", "more", [](Client& c) { c.client->AwaitReply({250}); },
       "EQsReadTimeout"},
      {"a reply of endless empty lines", "blank", [](Client& c) { c.client->AwaitReply({250}); }, "EQsReadTimeout"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Client c(server.Port());
    c.client->SetReadTimeout(kTimeout);
    c.client->SetWriteTimeout(kTimeout);
    c.client->OpenConnection();
    c.io()->WriteLine(k.mode);
    const auto t0 = steady_clock::now();
    try {
      k.call(c);
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), k.raises) << e.Message();
    }
    const auto took = steady_clock::now() - t0;
    EXPECT_GE(took, milliseconds(kTimeout - 50));
    EXPECT_LT(took, milliseconds(kTimeout + 700));
    if (std::string(k.raises) == "EQsWriteTimeout") {
      EXPECT_FALSE(c.io()->Opened());  // the rest of the write would corrupt the stream
      EXPECT_THROW(c.io()->WriteText("x"), EQsException);
    }
    if (std::string(k.mode) == "trickle") {
      EXPECT_FALSE(c.io()->InputBufferIsEmpty());  // what came stays buffered
    }
    c.client->CloseConnection();
  }
  // FetchAll against a trickle: the read time-out ends it, closed, what came kept.
  TLoopbackServer trickle([&](int fd) {
    for (int i = 0; i < 60 && !release; ++i) TLoopbackServer::Send(fd, "t"), usleep(50000);
  });
  Client f(trickle.Port());
  f.client->SetReadTimeout(kTimeout);
  const auto t0 = steady_clock::now();
  EXPECT_THROW(f.client->FetchAll(), EQsReadTimeout);
  EXPECT_LT(steady_clock::now() - t0, milliseconds(kTimeout + 700));
  EXPECT_FALSE(f.io()->Opened());
  EXPECT_NE(f.io()->InputBufferAsText(), "");
  release = true;
}

// A connect that never completes serves an anti-freeze at work every
// min(125, IdleTimeOut) ms until its time-out.
TEST(QsIOHandler, AnAntiFreezeIsServedWhileAConnectWaits) {
  TLoopbackServer full(nullptr, 0);
  std::vector<std::unique_ptr<TQsTCPClient>> fillers;
  for (int i = 0; i < 4; ++i) {
    auto f = std::make_unique<TQsTCPClient>(nullptr);
    f->SetHost("127.0.0.1");
    f->SetPort(full.Port());
    f->SetConnectTimeout(200);
    try {
      f->OpenConnection();
    } catch (const Exception&) {
    }
    fillers.push_back(std::move(f));
  }
  struct Case {
    int idle, timeout, atLeast, atMost;
  } cases[] = {{50, 600, 8, 13}, {1000, 500, 3, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.idle);
    std::unique_ptr<TCountingAntiFreeze> antiFreeze(NewComponent<TCountingAntiFreeze>(nullptr));
    antiFreeze->SetIdleTimeOut(k.idle);
    Client c(full.Port());
    c.client->SetConnectTimeout(k.timeout);
    const auto t0 = steady_clock::now();
    EXPECT_THROW(c.client->OpenConnection(), EQsConnectTimeout);
    const auto took = steady_clock::now() - t0;
    EXPECT_GE(took, milliseconds(k.timeout - 50));
    EXPECT_LT(took, milliseconds(k.timeout + 700));
    EXPECT_GE(antiFreeze->Processed, k.atLeast);
    EXPECT_LE(antiFreeze->Processed, k.atMost);
  }
}

TEST(QsIOHandler, WriteLinesInsideACallersWriteBufferKeepIt) {
  std::string received;
  std::atomic<bool> done{false};
  TLoopbackServer server([&](int fd) {
    received = TLoopbackServer::ReadExactly(fd, 17);
    done = true;
  });
  Client c(server.Port());
  c.client->OpenConnection();
  c.io()->OpenWriteBuffer();
  c.io()->WriteText("pending;");
  TStringList one;
  one.Add("a");
  c.io()->WriteLines(&one);
  EXPECT_TRUE(c.io()->WriteBufferingActive());
  c.io()->WriteText("after;");
  c.io()->CloseWriteBuffer();
  for (int i = 0; i < 200 && !done; ++i) usleep(10000);
  EXPECT_EQ(received, "pending;a\r\nafter;");
}

// A second open of a handler closes its first connection: the peer sees it end.
TEST(QsIOHandlerSocket, ReopeningClosesTheOldConnection) {
  std::atomic<int> ended{0};
  TLoopbackServer server([&](int fd) {
    // Counts a connection that ends within 3 s.
    pollfd p{fd, POLLIN, 0};
    char c;
    for (int i = 0; i < 300; ++i)
      if (::poll(&p, 1, 10) > 0 && ::recv(fd, &c, 1, 0) <= 0) {
        ++ended;
        return;
      }
  });
  Client c(server.Port());
  c.client->OpenConnection();
  c.io()->OpenHandler();
  for (int i = 0; i < 200 && ended == 0; ++i) usleep(10000);
  EXPECT_EQ(ended.load(), 1);
  EXPECT_TRUE(c.client->ConnectionIsOpen());  // the second connection
  c.client->CloseConnection();
}

// A handler given to a client keeps the address and port range it was set up
// with; what the client itself is given goes to the handler.
TEST(QsTCPClient, AGivenHandlerKeepsItsBindSettings) {
  TLoopbackServer server([](int fd) { TLoopbackServer::ReadLine(fd); });
  TQsSocketHandle probe;  // two neighbouring free ports
  probe.AllocateSocket();
  probe.SetIP("127.0.0.1");
  probe.BindSocket();
  const int low = probe.Port();
  probe.CloseSocketNow();
  TComponent owner(nullptr);
  auto* handler = new TQsIOHandlerStack(&owner);
  handler->SetBoundIP("127.0.0.1");
  handler->SetBoundPortMin(low);
  handler->SetBoundPortMax(low + 1);
  handler->SetReadTimeout(1234);
  handler->SetConnectTimeout(2345);
  handler->SetWriteTimeout(3456);
  handler->SetIPVersion(Qs_IPv4);
  int beforeBind = 0;
  Client c(server.Port());
  c.client->SetOnBeforeBind(TNotifyEvent::Function([&](TObject*) { ++beforeBind; }, &beforeBind));
  c.client->SetIOHandler(handler);
  // The time-outs the client was not given stay the handler's, and it tells them.
  EXPECT_EQ(handler->ReadTimeout(), 1234);
  EXPECT_EQ(handler->ConnectTimeout(), 2345);
  EXPECT_EQ(handler->WriteTimeout(), 3456);
  EXPECT_EQ(c.client->ReadTimeout(), 1234);
  EXPECT_EQ(c.client->ConnectTimeout(), 2345);
  EXPECT_EQ(c.client->WriteTimeout(), 3456);
  EXPECT_EQ(handler->BoundIP(), "127.0.0.1");
  EXPECT_EQ(handler->BoundPortMin(), low);
  EXPECT_EQ(handler->BoundPortMax(), low + 1);
  c.client->OpenConnection();
  EXPECT_GE(handler->Binding()->Port(), low);
  EXPECT_LE(handler->Binding()->Port(), low + 1);
  EXPECT_EQ(beforeBind, 1);
  EXPECT_EQ(handler->ReadTimeout(), 1234);  // an open keeps them too
  c.client->SetReadTimeout(500);  // what the client is given goes to the handler
  EXPECT_EQ(handler->ReadTimeout(), 500);
  c.client->CloseConnection();
  c.client->SetBoundPortRange(0, 0);
  c.client->SetBoundIP("");
}


TEST(QsIOHandler, AnAntiFreezeIsServedWhileAReadWaits) {
  TLoopbackServer server([](int fd) {
    usleep(400000);
    TLoopbackServer::Send(fd, "spaet\r\n");
    usleep(100000);
  });
  Client c(server.Port());
  c.client->OpenConnection();
  std::unique_ptr<TCountingAntiFreeze> antiFreeze(NewComponent<TCountingAntiFreeze>(nullptr));
  antiFreeze->SetIdleTimeOut(50);
  EXPECT_EQ(c.io()->ReadLine(), "spaet");  // no read time-out: waits in slices
  EXPECT_GE(antiFreeze->Processed, 4);
  TComponent owner(nullptr);
  EXPECT_THROW(NewComponent<TCountingAntiFreeze>(&owner), EQsException);
  EXPECT_EQ(owner.ComponentCount(), 0) << "the refused one is freed";
  EXPECT_EQ(TQsAntiFreezeBase::Instance(), antiFreeze.get());
  c.client->CloseConnection();
}

// A read without a time-out leaves the wait to the receive itself; with a
// time-out, or with an anti-freeze to serve, the wait comes before it. Each
// way takes a stream sent in pieces with pauses between them whole and in
// order, and ends at the peer's close the same way.
TEST(QsIOHandler, ReadsWaitingInTheReceiveOrBeforeItTakeTheSameStream) {
  struct TCase {
    const char* Name;
    Integer ReadTimeout;
    bool AntiFreeze;
  };
  const TCase cases[] = {{"no time-out: the receive waits", -1, false},
                         {"a time-out: the wait comes first", 5000, false},
                         {"no time-out, an anti-freeze at work: the wait comes in slices", -1, true}};
  const std::vector<std::string> pieces = {"Anfang", std::string(70000, 'x'), "Mitte\r\n", "y", "Ende"};
  std::string whole;
  for (const std::string& p : pieces) whole += p;
  for (const TCase& c : cases) {
    TLoopbackServer server([&](int fd) {
      for (const std::string& p : pieces) {
        usleep(20000);
        TLoopbackServer::Send(fd, p);
      }
    });
    Client client(server.Port());
    client.client->SetReadTimeout(c.ReadTimeout);
    client.client->OpenConnection();
    std::unique_ptr<TCountingAntiFreeze> antiFreeze(c.AntiFreeze ? NewComponent<TCountingAntiFreeze>(nullptr)
                                                                 : nullptr);
    if (antiFreeze) antiFreeze->SetIdleTimeOut(5);
    TQsBytes got;
    EXPECT_THROW(
        for (;;) client.io()->ReadBytes(got, -1, true), EQsConnClosedGracefully)
        << c.Name;
    EXPECT_EQ(std::string(got.begin(), got.end()), whole) << c.Name;
    if (antiFreeze) {
      EXPECT_GT(antiFreeze->Processed, 0) << c.Name;
    }
  }
}

// A reply kind whose replies end at a line holding a single dot.
class TDotReply : public TQsReplyRFC {
 public:
  using TQsReplyRFC::TQsReplyRFC;
  bool IsLastLine(const String& Line) const override { return Line == "."; }
};
TQsReply* MakeDotReply() { return new TDotReply(); }

// A protocol client of its own: its replies are of its reply kind, and it
// offers only what it chooses of the client's settings.
class TDotClient : public TQsTCPClientCustom {
 public:
  using TQsTCPClientCustom::TQsTCPClientCustom;
  TQsReplyClass ReplyClassOf() const override { return MakeDotReply; }
  using TQsTCPClientCustom::SetDestination;
  using TQsTCPClientCustom::SetHost;
  using TQsTCPClientCustom::SetPort;
};

// An IO handler that records how its address is set.
class TRecordingHandler : public TQsIOHandlerStack {
 public:
  using TQsIOHandlerStack::TQsIOHandlerStack;
  void SetDestination(const String& Value) override {
    Calls.push_back("Destination " + Value);
    TQsIOHandlerStack::SetDestination(Value);
  }
  void SetHost(const String& Value) override {
    Calls.push_back("Host " + Value);
    TQsIOHandlerStack::SetHost(Value);
  }
  void SetPort(Integer Value) override {
    Calls.push_back("Port " + IntToStr(Value));
    TQsIOHandlerStack::SetPort(Value);
  }
  std::vector<String> Calls;
};

TEST(QsTCPClient, ASubclassReadsRepliesOfItsOwnKind) {
  TLoopbackServer server([](int fd) {
    TLoopbackServer::ReadLine(fd);
    TLoopbackServer::Send(fd, "250-eins\r\n250 zwei\r\n.\r\n");
    usleep(200000);
  });
  TComponent owner(nullptr);
  auto* client = new TDotClient(&owner);
  EXPECT_NE(dynamic_cast<TDotReply*>(client->LastReply()), nullptr);
  EXPECT_NE(dynamic_cast<TDotReply*>(client->WelcomeReply()), nullptr);
  auto* handler = new TRecordingHandler(&owner);
  client->SetIOHandler(handler);
  handler->Calls.clear();
  client->SetDestination("127.0.0.1:" + IntToStr(server.Port()));
  client->SetHost("127.0.0.1");
  client->SetPort(server.Port());
  handler->Calls.clear();
  client->OpenConnection();
  // The destination goes first; the host and the port win over it.
  const String port = IntToStr(server.Port());
  ASSERT_GE(handler->Calls.size(), 3u);
  EXPECT_EQ(handler->Calls.front(), "Destination 127.0.0.1:" + port);
  EXPECT_EQ(std::vector<String>(handler->Calls.end() - 2, handler->Calls.end()),
            (std::vector<String>{"Port " + port, "Host 127.0.0.1"}));
  EXPECT_EQ(client->SendCommand("HALLO", {250}), 250);
  EXPECT_EQ(client->LastReply()->Text()->Count(), 3);  // read on to the dot
  client->CloseConnection();
}

// A client and a proxy with defaults of their own, set where a descendant
// sets them: in InitDefaults, which runs after every constructor.
class TDefaultsClient : public TQsTCPClient {
  DECLARE_CLASS(TDefaultsClient, TQsTCPClient)
 public:
  explicit TDefaultsClient(TComponent* AOwner) : TQsTCPClient(AOwner) {}
  void InitDefaults() override {
    TQsTCPClient::InitDefaults();
    ++DefaultsSet;
    SetHost("zentrale");
    SetPort(4711);
    SetReadTimeout(900);
    SetWriteTimeout(1200);
  }
  TQsReplyClass ReplyClassOf() const override { return MakeDotReply; }
  int DefaultsSet = 0;
};
IMPLEMENT_CLASS(TDefaultsClient)

class TDefaultsSocks : public TQsSocksInfo {
  DECLARE_CLASS(TDefaultsSocks, TQsSocksInfo)
 public:
  explicit TDefaultsSocks(TComponent* AOwner) : TQsSocksInfo(AOwner) {}
  void InitDefaults() override {
    TQsSocksInfo::InitDefaults();
    SetVersion(svSocks4A);
    SetUsername("gast");
  }
};
IMPLEMENT_CLASS(TDefaultsSocks)

// A form that streams the components it owns.
class TClientForm : public TComponent {
  DECLARE_CLASS(TClientForm, TComponent)
 public:
  explicit TClientForm(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }
};
IMPLEMENT_CLASS(TClientForm)

void ExpectClientDefaults(TDefaultsClient* client) {
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->DefaultsSet, 1);
  EXPECT_EQ(client->Host(), "zentrale");
  EXPECT_EQ(client->Port(), 4711);
  EXPECT_EQ(client->ReadTimeout(), 900);
  EXPECT_EQ(client->WriteTimeout(), 1200);
  EXPECT_NE(dynamic_cast<TDotReply*>(client->LastReply()), nullptr);
  client->AfterConstruction();
  EXPECT_EQ(client->DefaultsSet, 1) << "once";
}

// A descendant's defaults stand however it is made: by code, by its class
// reference, or read from a form stream, whose values come after them.
TEST(QsTCPClient, ADescendantsDefaultsStandAfterConstruction) {
  TComponent owner(nullptr);
  ExpectClientDefaults(NewComponent<TDefaultsClient>(&owner));
  ExpectClientDefaults(dynamic_cast<TDefaultsClient*>(TDefaultsClient::StaticClass()->Create(&owner)));
  auto* plain = new TDefaultsClient(&owner);
  EXPECT_EQ(plain->DefaultsSet, 0) << "plain new leaves the step to its caller";
  plain->AfterConstruction();
  ExpectClientDefaults(plain);

  RegisterClass(TDefaultsClient::StaticClass());
  RegisterClass(TDefaultsSocks::StaticClass());
  TBytesStream stream;
  {
    // Made without the step, so the stream carries only what is set here.
    TClientForm form(nullptr);
    form.SetName("Form1");
    (new TDefaultsClient(&form))->SetName("Client1");
    auto* socks = new TDefaultsSocks(&form);
    socks->SetName("Socks1");
    socks->SetVersion(svSocks5);
    socks->SetHost("proxy.example");
    stream.WriteComponent(&form);
  }
  TClientForm form(nullptr);
  TReadOnlyMemoryStream in(stream.Bytes());
  in.ReadComponent(&form);
  ExpectClientDefaults(dynamic_cast<TDefaultsClient*>(form.FindComponent("Client1")));
  auto* socks = dynamic_cast<TDefaultsSocks*>(form.FindComponent("Socks1"));
  ASSERT_NE(socks, nullptr);
  EXPECT_EQ(socks->Version(), svSocks5) << "the stream's value after the default";
  EXPECT_EQ(socks->Host(), "proxy.example");
  EXPECT_EQ(socks->Username(), "gast") << "what the stream does not carry stays the default";
  EXPECT_EQ(socks->Port(), 1080);
  UnRegisterClass(TDefaultsClient::StaticClass());
  UnRegisterClass(TDefaultsSocks::StaticClass());
}

// The classes a client may make its IO handler of, and the kind of reply it reads.
TEST(QsTCPClient, HandlerClassesAndReplyKinds) {
  QsIOHandlerStackInitialization();
  ASSERT_EQ(FindIOHandlerClass("tqsiohandlerstack"), TQsIOHandlerStack::StaticClass());
  EXPECT_THROW(RegisterIOHandlerClass(TQsTCPClient::StaticClass()), EQsException);
  EXPECT_EQ(FindIOHandlerClass("TQsTCPClient"), nullptr);
  QsIOHandlerFinalization();
  EXPECT_EQ(FindIOHandlerClass("TQsIOHandlerStack"), nullptr);
  std::unique_ptr<TQsIOHandler> made(CreateDefaultIOHandler(nullptr));
  EXPECT_STREQ(made->ClassName(), "TQsIOHandlerStack") << "the default without start-up";

  TQsTCPClient client(nullptr);
  std::unique_ptr<TQsReply> reply(client.ReplyClassOf()());
  EXPECT_STREQ(reply->ClassName(), "TQsReplyRFC");
  TStringList lines;
  lines.Add("421 busy");
  client.LastReply()->ParseFormattedLines(&lines);
  try {
    client.RaiseReplyFailure<EQsConnectException>();
    ADD_FAILURE();
  } catch (const EQsConnectException& e) {
    EXPECT_EQ(e.Message(), "busy");
  }
}

}  // namespace
