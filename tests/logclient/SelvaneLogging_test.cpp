// The logger, its manager and the transport: what reaches a dispatcher, in
// this process (a window) and in another (the private local endpoint).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "FakeDispatcher.h"
#include "logclient/QsSocks.h"
#include "logclient/SelvaneGlobal.h"
#include "tests/support/TempDir.h"
#include "platform/rtl/Registry.h"

namespace {

class SelvaneTest : public testing::Test {
 protected:
  void SetUp() override {
    fRuntime = MakeTestDir("sv-");
    ::setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, fRuntime + "no-machine-hive");
    fClock.SetNow(EncodeDate(2026, 12, 28) + 0.5);
    SetClock(&fClock);
    SetDispatcherStartTimeout(300);
    SelvaneLoggingInitialize();
  }
  void TearDown() override {
    SelvaneLoggingFinalize();
    SetClock(nullptr);
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, "");
    SetDispatcherStartTimeout(5000);
    std::error_code ignored;
    std::filesystem::remove_all(fRuntime, ignored);
  }
  // A machine hive naming the dispatcher program, with the given file mode.
  void ConfigureDispatcher(const String& path, mode_t mode = 0644) {
    const String hive = fRuntime + "machine-hive";
    const String userHive = TRegistry::HiveFileName(HKEY_CURRENT_USER);
    TRegistry::SetHiveFileName(HKEY_CURRENT_USER, hive);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("\\Software\\Mordane\\Selvane\\4.0", true));
      reg.WriteString("Dispatcher", path);
    }
    TRegistry::SetHiveFileName(HKEY_CURRENT_USER, userHive);
    ::chmod(hive.c_str(), mode);
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, hive);
  }
  String WriteScript(const String& name, const String& body) {
    const String path = fRuntime + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }

  String fRuntime;
  TManualClock fClock{0, 1000};
};

TEST_F(SelvaneTest, StartUpMakesTheManagerAndAnEnabledLoggerThatSendNothing) {
  ASSERT_NE(SelvaneManager, nullptr);
  ASSERT_NE(Selvane, nullptr);
  EXPECT_TRUE(SelvaneManager->Enabled());
  EXPECT_TRUE(Selvane->Enabled());
  EXPECT_EQ(SelvaneManager->AssertMode(), 0);
  EXPECT_EQ(SelvaneManager->DefaultDestination()->BuildDestinationDetails(), "Viewer");
  EXPECT_EQ(SelvaneManager->GetAppName(), "logclient_tests");
  EXPECT_EQ(SelvaneManager->GetAppProcessId(), static_cast<Integer>(::getpid()));
  EXPECT_EQ(Selvane->CategoryColor(), 0xFFFFFF);
  EXPECT_EQ(SelvaneManager->Connection()->DispatchCodeCount(), 0);
  EXPECT_EQ(AssertErrorProc, &SelvaneAssertErrorHandler);
  // Message times run on the monotonic counter from the start-up time stamp.
  const TSelvaneTimeStamp a = SelvaneManager->GetMessageTimeStamp();
  fClock.Advance(1500);
  const TSelvaneTimeStamp b = SelvaneManager->GetMessageTimeStamp();
  EXPECT_EQ(b.Time - a.Time, 1500);
  EXPECT_EQ(a.Date, DateTimeToTimeStamp(EncodeDate(2026, 12, 28)).Date);
  EXPECT_EQ(a.Time, 12 * 3600 * 1000);
}

// The program's unit list: the client starts and ends with it, sending only
// when the program's settings switch logging on.
TEST_F(SelvaneTest, TheProgramsUnitsStartTheClientSwitchedByItsSettings) {
  SelvaneLoggingFinalize();
  TEndpointDispatcher dispatcher(SelvaneDispatcherEndpointPath());
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    TUnitList units;
    AddSelvaneLoggingUnits(units);
    units.Initialize();
    ASSERT_NE(SelvaneManager, nullptr);
    ASSERT_NE(Selvane, nullptr);
    EXPECT_NE(SelvaneGetDocumentsFolder, nullptr);
    EXPECT_EQ(AssertErrorProc, &SelvaneAssertErrorHandler);
    SwitchSelvaneLogging(on);
    EXPECT_EQ(Selvane->SendMsg(lmtInfo, "gestartet") != 0, on);
    units.Finalize();
    EXPECT_EQ(SelvaneManager, nullptr);
    EXPECT_EQ(Selvane, nullptr);
    EXPECT_EQ(SelvaneGetDocumentsFolder, nullptr);
  }
  // Switched off nothing was even looked for; switched on the code was
  // registered, the message delivered and the code released at the end.
  EXPECT_EQ(dispatcher.Log.Types(), (std::vector<int>{91, 0, 92}));
  SelvaneLoggingInitialize();
}

TEST_F(SelvaneTest, BlockLayoutIsByteExact) {
  TSelvaneMessage m;
  m.MsgType = 2;
  m.Msg = "Hallo";
  m.TimeStamp = {45296789, 739613};
  m.TimeZoneBias = -60;
  m.ProcessId = 4321;
  m.ThreadName = "Haupt";
  m.DispatchCode = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
  m.ComputerName = "RECHNER";
  m.AppName = "korvada";
  m.Category = "Äpfel";  // one byte in the ANSI code page
  m.CategoryColor = 0x00FFFFFF;
  m.CategoryFontColor = 0x000000FF;
  m.TypeName = "TForm1";
  std::vector<std::uint8_t> expected(251, 0);
  auto put = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto text = [&](size_t at, const std::string& s) { std::memcpy(expected.data() + at, s.data(), s.size()); };
  put(0, 2), put(4, 45296789), put(8, 739613), put(12, static_cast<std::uint32_t>(-60)), put(16, 5), put(20, 0);
  put(24, 4321);
  text(28, "Haupt"), text(54, m.DispatchCode), text(96, "RECHNER"), text(112, "korvada"), text(153, "\xC4pfel");
  put(194, 0x00FFFFFF), put(198, 0xFF), text(202, "TForm1"), text(243, "Hallo");
  EXPECT_EQ(PackCopyData(m), expected);

  struct Case {
    const char* msg;
    const char* details;
    int L, D;
  } cases[] = {{"ab\r\n", "", 2, 0}, {"\r\n", "", 0, 0}, {"a\n", "", 2, 0}, {"\n", "", 1, 0},
               {"x", "d1\r\nd2", 1, 6}, {"", "", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    TSelvaneMessage t;
    t.Msg = c.msg;
    t.Details = c.details;
    Integer L, D, size;
    CalcCopyDataSize(t, L, D, size);
    EXPECT_EQ(L, c.L);
    EXPECT_EQ(D, c.D);
    const auto block = PackCopyData(t);
    ASSERT_EQ(static_cast<Integer>(block.size()), size);
    EXPECT_EQ(size, c.L + c.D + 246);
    const TReceivedBlock r = DecodeBlock(block.data(), block.size(), 0);
    EXPECT_EQ(r.Text + r.Details, std::string(c.msg).substr(0, c.L) + c.details);
    EXPECT_EQ(block[243 + L + D], 0);
  }
  // Fields are cut to their widths.
  TSelvaneMessage longer;
  longer.ThreadName = std::string(40, 't');
  longer.Category = std::string(60, 'c');
  const auto block = PackCopyData(longer);
  const TReceivedBlock r = DecodeBlock(block.data(), block.size(), 0);
  EXPECT_EQ(r.Thread.size(), 25u);
  EXPECT_EQ(r.Category.size(), 40u);
}

TEST_F(SelvaneTest, FirstMessageRegistersItsCodeThenEachMessageIsOneBlock) {
  TWindowDispatcher dispatcher;
  EXPECT_NE(Selvane->SendMsg(lmtInfo, "eins"), 0);
  auto blocks = dispatcher.Log.Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].Type, 91);
  EXPECT_EQ(blocks[0].Text, "Viewer");
  EXPECT_EQ(blocks[0].CopyDataId, 0x7F000000u);
  EXPECT_EQ(blocks[0].Time, 0);  // control messages carry no time stamp
  EXPECT_EQ(blocks[1].Type, 0);
  EXPECT_EQ(blocks[1].Text, "eins");
  EXPECT_EQ(blocks[1].Code, blocks[0].Code);
  EXPECT_EQ(blocks[1].Code.size(), 38u);
  EXPECT_EQ(blocks[1].Code.front(), '{');
  EXPECT_EQ(blocks[1].ProcessId, static_cast<std::int32_t>(::getpid()));
  EXPECT_EQ(blocks[1].App, "logclient_tests");

  dispatcher.Log.Clear();
  Selvane->SendMsg(lmtWarning, "zwei");
  EXPECT_EQ(dispatcher.Log.Types(), (std::vector<int>{1}));

  // A changed destination: release the old code, register a new one, then the message.
  const std::string oldCode = dispatcher.Log.Blocks()[0].Code;
  dispatcher.Log.Clear();
  TSelvaneDestination destination(nullptr);
  destination.ParseDestinationDetails("Alias[Name=Zentral]");
  Selvane->SetDestination(&destination);
  Selvane->SendMsg(lmtInfo, "drei");
  blocks = dispatcher.Log.Blocks();
  ASSERT_EQ(dispatcher.Log.Types(), (std::vector<int>{92, 91, 0}));
  EXPECT_EQ(blocks[0].Code, oldCode);
  EXPECT_NE(blocks[1].Code, oldCode);
  EXPECT_EQ(blocks[1].Text, "Alias[Name=Zentral]");
  EXPECT_EQ(blocks[2].Code, blocks[1].Code);

  // A code made two days before is renewed and registered; the old one stays until shutdown.
  const std::string aged = blocks[2].Code;
  dispatcher.Log.Clear();
  fClock.SetNow(fClock.Now() + 2);
  Selvane->SendMsg(lmtInfo, "vier");
  blocks = dispatcher.Log.Blocks();
  ASSERT_EQ(dispatcher.Log.Types(), (std::vector<int>{91, 0}));
  EXPECT_NE(blocks[0].Code, aged);
  EXPECT_EQ(blocks[1].Code, blocks[0].Code);
  Selvane->SetDestination(nullptr);

  // At shutdown every code made is released, registered or not.
  const int made = SelvaneManager->Connection()->DispatchCodeCount();
  EXPECT_EQ(made, 3);
  dispatcher.Log.Clear();
  SelvaneLoggingFinalize();
  EXPECT_EQ(dispatcher.Log.Types(), std::vector<int>(made, 92));
  SelvaneLoggingInitialize();
}

TEST_F(SelvaneTest, OnSendMsgHandlesOrPassesMessages) {
  TWindowDispatcher dispatcher;
  int calls = 0;
  bool pass = false;
  TSelvaneMsgData seen;
  Selvane->SetCategory(std::string(45, 'k'));
  Selvane->SetOnSendMsg(TSelvaneSendMsgEvent::Function(
      [&](TObject* sender, TSelvaneMsgData data, bool& handled) {
        ++calls;
        EXPECT_EQ(sender, Selvane);
        seen = data;
        seen.Details = nullptr;
        if (!pass) {
          EXPECT_EQ(data.Details->Count(), 2);
        }
        if (pass) handled = false;
      },
      &calls));
  EXPECT_EQ(Selvane->SendMsgCore(lmtInfo, "still", "a\r\nb", ""), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dispatcher.Log.Count(), 0u);
  EXPECT_TRUE(Selvane->Enabled());  // a handled message does not disable the logger
  EXPECT_EQ(seen.Msg, "still");
  EXPECT_EQ(seen.Category.size(), 40u);

  pass = true;
  EXPECT_NE(Selvane->SendMsg(lmtInfo, "weiter"), 0);
  EXPECT_EQ(calls, 2);  // the registration (91) never reaches the event
  EXPECT_EQ(dispatcher.Log.Types(), (std::vector<int>{91, 0}));
  EXPECT_EQ(dispatcher.Log.Blocks()[1].Category, std::string(40, 'k'));
}

TEST_F(SelvaneTest, MethodMessagesNameTheirSender) {
  TWindowDispatcher dispatcher;
  TComponent form(nullptr);
  form.SetName("Form1");
  TStringList plain;
  Selvane->EnterMethod(&form, "Show");
  Selvane->EnterMethod(&plain, "Run");
  Selvane->EnterMethod(nullptr, "Solo");
  Selvane->ExitMethod(&form, "Count", Variant(42));
  Selvane->ExitMethodCollapse("Done");
  auto blocks = dispatcher.Log.Blocks();
  ASSERT_EQ(blocks.size(), 6u);
  struct Expect {
    int type;
    const char* text;
    const char* typeName;
  } expected[] = {{9, "TComponent( Form1 ).Show", "TComponent"},
                  {9, "TStringList.Run", "TStringList"},
                  {9, "Solo", ""},
                  {10, "TComponent( Form1 ).Count = 42", "TComponent"},
                  {43, "Done", ""}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(blocks[i + 1].Type, expected[i].type);
    EXPECT_EQ(blocks[i + 1].Text, expected[i].text);
    EXPECT_EQ(blocks[i + 1].TypeName, expected[i].typeName);
  }
  // A bad format is logged as an error instead; it never raises.
  dispatcher.Log.Clear();
  Selvane->SendFmtMsg(lmtInfo, "%d", {"text"});
  ASSERT_EQ(dispatcher.Log.Count(), 1u);
  EXPECT_EQ(dispatcher.Log.Blocks()[0].Type, 2);
  EXPECT_EQ(dispatcher.Log.Blocks()[0].Text, "SendFmtMsg Error: Invalid Format Arguments");
  // A thread never named shows its number.
  EXPECT_EQ(dispatcher.Log.Blocks()[0].Thread, SelvaneManager->GetThreadName());
  SelvaneManager->SetThreadName("Hauptfaden");
  Selvane->SendMsg(lmtInfo, "x");
  EXPECT_EQ(dispatcher.Log.Blocks().back().Thread, "Hauptfaden");
}

TEST_F(SelvaneTest, AFailedDeliveryDisablesTheLoggerAndNeverRaises) {
  // No window, no endpoint, no dispatcher program next to the executable.
  EXPECT_EQ(Selvane->SendMsg(lmtInfo, "ins Leere"), 0);
  EXPECT_FALSE(Selvane->Enabled());
  TWindowDispatcher dispatcher;
  Selvane->EnterMethod("Later");
  EXPECT_EQ(dispatcher.Log.Count(), 0u);

  // A dispatcher that refuses: also disabled, the registration tried again next time.
  Selvane->SetEnabled(true);
  dispatcher.Answer = 0;
  EXPECT_EQ(Selvane->SendMsg(lmtInfo, "abgelehnt"), 0);
  EXPECT_FALSE(Selvane->Enabled());
  EXPECT_EQ(dispatcher.Log.Types(), (std::vector<int>{91}));
  dispatcher.Answer = 1;
  Selvane->SetEnabled(true);
  Selvane->SendMsg(lmtInfo, "angenommen");
  EXPECT_EQ(dispatcher.Log.Types(), (std::vector<int>{91, 91, 0}));

  // An invalid destination is the one error that reaches the caller.
  TSelvaneDestination bad(nullptr);
  bad.ParseDestinationDetails("TCP[Host=]");
  Selvane->SetDestination(&bad);
  EXPECT_THROW(Selvane->SendMsg(lmtInfo, "x"), ESelvaneInvalidDestination);
  Selvane->SetDestination(nullptr);
}

TEST_F(SelvaneTest, AnotherProcessReceivesBlocksOverThePrivateEndpoint) {
  const String path = SelvaneDispatcherEndpointPath();
  ASSERT_FALSE(path.empty());
  struct stat st {};
  ASSERT_EQ(::stat(ExtractFilePath(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  auto dispatcher = std::make_unique<TEndpointDispatcher>(path);
  EXPECT_NE(Selvane->SendMsg(lmtInfo, "über den Endpunkt"), 0);
  auto blocks = dispatcher->Log.Blocks();
  ASSERT_EQ(dispatcher->Log.Types(), (std::vector<int>{91, 0}));
  EXPECT_EQ(blocks[1].Text, "\xFC" "ber den Endpunkt");  // Windows-1252, as the peer expects
  Selvane->SendMsg(lmtInfo, "zwei");
  EXPECT_EQ(dispatcher->Log.Count(), 3u);

  // A restarted dispatcher learns the code again before the next message.
  dispatcher.reset();
  dispatcher = std::make_unique<TEndpointDispatcher>(path);
  EXPECT_NE(Selvane->SendMsg(lmtInfo, "nach dem Neustart"), 0);
  EXPECT_EQ(dispatcher->Log.Types(), (std::vector<int>{91, 0}));
  EXPECT_EQ(dispatcher->Log.Blocks()[0].Code, blocks[0].Code);
}

// What an older form stream holds for a logger: its destination as one text.
class TStoredDestinationDetails : public TPersistent {
 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty("DestinationDetails", nullptr, [](TWriter* w) { w->WriteString("TCP[Host=zentrale]"); },
                          true);
  }
};

TEST_F(SelvaneTest, AStoredDestinationTextBecomesADestination) {
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    TStoredDestinationDetails stored;
    writer.WriteProperties(&stored);
  }
  TSelvaneDestination expected(nullptr);
  expected.ParseDestinationDetails("TCP[Host=zentrale]");
  // On a form: a component of the form, named with the first free number.
  TComponent form(nullptr);
  (new TComponent(&form))->SetName("SvDestination1");
  auto* logger = new TSelvaneLogger(&form);
  stream.SetPosition(0);
  {
    TReader reader(&stream);
    reader.ReadProperties(logger);
  }
  ASSERT_NE(logger->Destination(), nullptr);
  EXPECT_EQ(logger->Destination()->Owner(), &form);
  EXPECT_EQ(logger->Destination()->Name(), "SvDestination2");
  EXPECT_EQ(logger->Destination()->BuildDestinationDetails(), expected.BuildDestinationDetails());
  // A logger without owner keeps the destination it read and frees it with
  // itself (the sanitizer build reports a leak otherwise).
  TSelvaneLogger alone(nullptr);
  stream.SetPosition(0);
  {
    TReader reader(&stream);
    reader.ReadProperties(&alone);
  }
  ASSERT_NE(alone.Destination(), nullptr);
  EXPECT_EQ(alone.Destination()->Owner(), nullptr);
  EXPECT_EQ(alone.Destination()->BuildDestinationDetails(), expected.BuildDestinationDetails());
}

// A form's stand-in: it streams the components it owns.
class TTestForm : public TComponent {
  DECLARE_CLASS(TTestForm, TComponent)
 public:
  explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }
};
IMPLEMENT_CLASS(TTestForm)

// A form holding a logger, its destination and two chained SOCKS proxies is
// written and read back with their settings; the proxy's password stays out.
TEST_F(SelvaneTest, AFormKeepsItsLoggerDestinationAndProxies) {
  QsSocksInitialization();
  TBytesStream stream;
  {
    TTestForm form(nullptr);
    form.SetName("Form1");
    auto* destination = new TSelvaneDestination(&form);
    destination->SetName("SvDestination1");
    destination->ParseDestinationDetails("TCP[Host=zentrale;Port=4000]");
    auto* logger = new TSelvaneLogger(&form);
    logger->SetName("SvLogger1");
    logger->SetCategory("Datenbank");
    logger->SetCategoryColor(0x00FF00);
    logger->SetEnabled(false);
    logger->SetDestination(destination);
    auto* next = new TQsSocksInfo(&form);
    next->SetName("Socks2");
    next->SetVersion(svSocks4A);
    auto* socks = new TQsSocksInfo(&form);
    socks->SetName("Socks1");
    socks->SetVersion(svSocks5);
    socks->SetHost("proxy.example");
    socks->SetPort(1090);
    socks->SetAuthentication(saUsernamePassword);
    socks->SetUsername("anna");
    socks->SetPassword("geheim");
    socks->SetChainedProxy(next);
    stream.WriteComponent(&form);
  }
  const TBytes bytes = stream.Bytes();
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("geheim"), std::end("geheim") - 1), bytes.end());
  TTestForm form(nullptr);
  TReadOnlyMemoryStream in(bytes);
  in.ReadComponent(&form);
  auto* logger = dynamic_cast<TSelvaneLogger*>(form.FindComponent("SvLogger1"));
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(logger->Category(), "Datenbank");
  EXPECT_EQ(logger->CategoryColor(), 0x00FF00);
  EXPECT_FALSE(logger->Enabled());
  ASSERT_NE(logger->Destination(), nullptr);
  EXPECT_EQ(logger->Destination(), form.FindComponent("SvDestination1"));
  TSelvaneDestination expected(nullptr);
  expected.ParseDestinationDetails("TCP[Host=zentrale;Port=4000]");
  EXPECT_EQ(logger->Destination()->BuildDestinationDetails(), expected.BuildDestinationDetails());
  auto* socks = dynamic_cast<TQsSocksInfo*>(form.FindComponent("Socks1"));
  ASSERT_NE(socks, nullptr);
  EXPECT_EQ(socks->Version(), svSocks5);
  EXPECT_EQ(socks->Host(), "proxy.example");
  EXPECT_EQ(socks->Port(), 1090);
  EXPECT_EQ(socks->Authentication(), saUsernamePassword);
  EXPECT_EQ(socks->Username(), "anna");
  EXPECT_EQ(socks->Password(), "");
  EXPECT_EQ(socks->ChainedProxy(), form.FindComponent("Socks2"));
  QsSocksFinalization();
}

// A dispatcher on the endpoint that misbehaves as a message's text asks:
// "stall" is read and never answered, "late" answered after the client gave
// up, "twice" answered twice, "truncated" answered with two bytes, "close"
// ends the connection unanswered, "flood" is answered by wrong-numbered
// answers as fast as the channel takes them (for three seconds at most); a
// frame of more than a megabyte is never read at all. Every other frame gets
// an answer of its own, told to the test by the message's text.
class TScriptedDispatcher {
 public:
  explicit TScriptedDispatcher(const String& path) {
    if (!fServer.Listen(path)) throw std::runtime_error("cannot listen on " + path);
    fThread = std::thread([this] { Serve(); });
  }
  ~TScriptedDispatcher() {
    fRun = false;
    fThread.join();
  }
  std::int32_t AnswerFor(const std::string& text) {
    std::lock_guard<std::mutex> lock(fLock);
    return fAnswers.count(text) ? fAnswers[text] : -1;
  }
  int Connections() const { return fConnections; }

 private:
  void Serve() {
    while (fRun) {
      auto c = fServer.Accept(20);
      if (!c) continue;
      ++fConnections;
      while (fRun && c->Alive()) {
        TFrame f;
        if (!ReadFrameHead(*c, f, 20)) continue;
        if (f.Size > (1u << 20)) {
          while (fRun && c->Alive()) ::usleep(5000);
          break;
        }
        if (!ReadFrameBlock(*c, f)) break;
        const std::string text = DecodeBlock(f.Block.data(), f.Size, f.Id).Text;
        const std::int32_t answer = ++fNext;
        {
          std::lock_guard<std::mutex> lock(fLock);
          fAnswers[text] = answer;
        }
        if (text == "stall") continue;
        if (text == "flood") {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
          while (fRun && std::chrono::steady_clock::now() < until && WriteAnswer(*c, f.Sequence + 1000, 7)) {
          }
          break;
        }
        // Answered once the client has given up on it (half a second at most).
        for (int i = 0; text == "late" && i < 100 && c->Alive(); ++i) ::usleep(5000);
        if (text == "close") break;
        if (text == "truncated") {
          WriteAnswer(*c, f.Sequence, answer, 2);
          continue;
        }
        WriteAnswer(*c, f.Sequence, answer);
        if (text == "twice") WriteAnswer(*c, f.Sequence, answer);
      }
    }
  }
  TLocalEndpointServer fServer;
  std::atomic<bool> fRun{true};
  std::atomic<int> fConnections{0};
  std::mutex fLock;
  std::map<std::string, std::int32_t> fAnswers;
  std::int32_t fNext = 100;
  std::thread fThread;
};

// CPU time the calling thread used while Work ran.
std::chrono::nanoseconds ThreadCpuOf(const std::function<void()>& Work) {
  auto now = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  };
  const auto t0 = now();
  Work();
  return now() - t0;
}

// Whatever a dispatcher on the endpoint does, a send ends in bounded time at
// little CPU, and every later message gets its own answer.
TEST_F(SelvaneTest, AHostileDispatcherNeverHangsOrShiftsTheResults) {
  SetDispatcherAnswerTimeout(300);
  TScriptedDispatcher peer(SelvaneDispatcherEndpointPath());
  const Integer first = Selvane->SendMsg(lmtInfo, "erste");
  EXPECT_EQ(first, peer.AnswerFor("erste"));
  struct Case {
    const char* text;
    bool delivered;
  } cases[] = {{"stall", false}, {"late", false},  {"twice", true}, {"truncated", false},
               {"close", false}, {"flood", false}, {"deaf", false}};
  auto* connection = static_cast<TSelvaneCopyDataConnection*>(SelvaneManager->Connection());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The peer that never reads gets a message too big for the channel's buffers.
    const String details = std::string(c.text) == "deaf" ? String(4 << 20, 'd') : String();
    const auto t0 = std::chrono::steady_clock::now();
    Integer result = 0;
    const auto cpu = ThreadCpuOf([&] { result = Selvane->SendMsgCore(lmtInfo, c.text, details, ""); });
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // The peer that never reads is given four megabytes, whose packing is work of its own.
    EXPECT_LT(cpu, std::chrono::milliseconds(std::string(c.text) == "deaf" ? 2000 : 150));
    EXPECT_EQ(result, c.delivered ? peer.AnswerFor(c.text) : 0);
    EXPECT_EQ(Selvane->Enabled(), c.delivered);
    Selvane->SetEnabled(true);
    for (int i = 0; i < 3; ++i) {
      const std::string text = std::string(c.text) + " danach " + std::to_string(i);
      const Integer later = Selvane->SendMsg(lmtInfo, text);
      EXPECT_EQ(later, peer.AnswerFor(text)) << text;
    }
  }
  EXPECT_EQ(connection->DroppedCount(), 6);
  // Each lost channel was replaced once, and the code registered on it again.
  EXPECT_EQ(peer.Connections(), 7);
  SetDispatcherAnswerTimeout(5000);
}

// A send ends within one answer time-out of its call, whatever holds it up: a
// dispatcher that stopped accepting, other threads' sends stuck behind a
// stalled one, no random source for a dispatch code. Later sends are right.
TEST_F(SelvaneTest, EverySendEndsWithinOneTimeOutOfItsCall) {
  SetDispatcherAnswerTimeout(300);
  const auto bound = std::chrono::milliseconds(300 + 500);
  auto timed = [](const std::function<Integer()>& send, Integer& result) {
    const auto t0 = std::chrono::steady_clock::now();
    result = send();
    return std::chrono::steady_clock::now() - t0;
  };
  const String path = SelvaneDispatcherEndpointPath();
  Integer result = -1;
  {
    SCOPED_TRACE("a listener that never accepts");
    TLocalEndpointServer hung;
    ASSERT_TRUE(hung.Listen(path, 0));
    std::atomic<bool> done{false};
    std::thread watchdog([&] {  // frees a connect that would wait for good
      for (int i = 0; i < 300 && !done; ++i) ::usleep(10000);
      if (!done) hung.Close();
    });
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(timed([] { return Selvane->SendMsg(lmtInfo, "wartet"); }, result), bound) << i;
      EXPECT_EQ(result, 0);
      Selvane->SetEnabled(true);
    }
    done = true;
    watchdog.join();
  }
  TScriptedDispatcher peer(path);
  {
    SCOPED_TRACE("eight threads behind a stall");
    constexpr int kThreads = 8;
    std::vector<std::chrono::steady_clock::duration> took(kThreads);
    std::vector<std::chrono::nanoseconds> cpu(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        Integer r = 0;
        cpu[t] = ThreadCpuOf([&] { took[t] = timed([] { return Selvane->SendMsgCore(lmtInfo, "stall", "", ""); }, r); });
      });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_LT(took[t], bound) << "thread " << t;
      EXPECT_LT(cpu[t], std::chrono::milliseconds(100)) << "thread " << t;
    }
  }
  Selvane->SetEnabled(true);
  for (const char* text : {"wieder da", "und weiter"}) {
    result = Selvane->SendMsg(lmtInfo, text);
    EXPECT_EQ(result, peer.AnswerFor(text)) << text;
  }
  {
    SCOPED_TRACE("no random source");
    TSelvaneLogger fresh(nullptr);  // has no dispatch code yet
    SetRandomSource([](Byte*, size_t) { return false; });
    EXPECT_NO_THROW(result = fresh.SendMsg(lmtInfo, "ohne Zufall"));
    SetRandomSource(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fresh.Enabled());
    fresh.SetEnabled(true);
    result = fresh.SendMsg(lmtInfo, "mit Zufall");
    EXPECT_EQ(result, peer.AnswerFor("mit Zufall"));
  }
  SetDispatcherAnswerTimeout(5000);
}

TEST_F(SelvaneTest, AnEndpointOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to start a listener as another user";
  const String path = SelvaneDispatcherEndpointPath();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // Bound while still this user, listening as nobody.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::setuid(65534) != 0 ||
        ::listen(fd, 1) != 0) {
      ::_exit(1);
    }
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::sleep(5);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  String why;
  EXPECT_EQ(ConnectLocalEndpoint(path, &why), nullptr);
  EXPECT_EQ(why, "the endpoint belongs to another user");
  EXPECT_EQ(Selvane->SendMsg(lmtInfo, "nicht für Fremde"), 0);
  EXPECT_FALSE(Selvane->Enabled());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(SelvaneTest, TheDispatcherIsStartedOnlyFromProtectedSettingsByAbsolutePath) {
  // Nothing configured: the program next to our own executable, which is not there.
  EXPECT_EQ(GetDispatcherPath(), ExtractFilePath(ParamStr0()) + "SvDispatcher.exe");
  EXPECT_FALSE(LaunchDispatcher());
  if (::geteuid() != 0) GTEST_SKIP() << "settings are trusted only from the administrator's files";

  // A relative name is never looked up on a search path.
  ConfigureDispatcher("SvDispatcher.exe");
  EXPECT_EQ(GetDispatcherPath(), "");
  EXPECT_FALSE(LaunchDispatcher());

  // Settings that another user could change are not trusted.
  const String marker = fRuntime + "started";
  const String script = WriteScript("never-ready", "touch '" + marker + "'; sleep 3");
  ConfigureDispatcher(script, 0666);
  EXPECT_EQ(GetDispatcherPath(), ExtractFilePath(ParamStr0()) + "SvDispatcher.exe");
  // Nor are settings a user owns: that user could point them anywhere.
  ConfigureDispatcher(script);
  ASSERT_EQ(::chown(TRegistry::HiveFileName(HKEY_LOCAL_MACHINE).c_str(), 65534, 65534), 0);
  EXPECT_EQ(GetDispatcherPath(), ExtractFilePath(ParamStr0()) + "SvDispatcher.exe");

  // A dispatcher that starts but never becomes reachable: the wait is bounded.
  ConfigureDispatcher(script);
  EXPECT_EQ(GetDispatcherPath(), script);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Selvane->SendMsg(lmtInfo, "wartet"), 0);
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(waited, std::chrono::seconds(3));
  EXPECT_TRUE(FileExists(marker));
  EXPECT_FALSE(Selvane->Enabled());
}

TEST_F(SelvaneTest, AStartedDispatcherInAnotherProcessReceivesTheFirstMessage) {
  if (::geteuid() != 0) GTEST_SKIP() << "settings are trusted only from the administrator's files";
  SetDispatcherStartTimeout(10000);
  const String log = fRuntime + "received.txt";
  ::setenv("KORVADA_FAKE_DISPATCHER_LOG", log.c_str(), 1);
  ConfigureDispatcher(WriteScript("dispatcher", "exec '" + ParamStr0() + "' --serve-dispatcher"));
  EXPECT_NE(Selvane->SendMsg(lmtInfo, "gestartet"), 0);
  SelvaneLoggingFinalize();  // releases the code; the helper ends when the channel closes
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.find("92") != std::string::npos) break;
    ::usleep(20000);
  }
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "91 Viewer\n0 gestartet\n92 \n");
  ::unsetenv("KORVADA_FAKE_DISPATCHER_LOG");
  SelvaneLoggingInitialize();
}

TEST_F(SelvaneTest, ManyThreadsLogAtOnce) {
  TEndpointDispatcher dispatcher(SelvaneDispatcherEndpointPath());
  constexpr int kThreads = 8, kMessages = 200;
  std::vector<std::thread> threads;
  std::atomic<int> delivered{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kMessages; ++i)
        if (Selvane->SendFmtMsg(lmtInfo, "Faden %d Nr. %d", {t, i})) ++delivered;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(delivered.load(), kThreads * kMessages);
  EXPECT_EQ(dispatcher.Log.Count(), static_cast<size_t>(kThreads * kMessages + 1));  // one registration
  std::set<std::string> names;
  for (const auto& b : dispatcher.Log.Blocks())
    if (b.Type == 0) names.insert(b.Thread);
  EXPECT_EQ(names.size(), static_cast<size_t>(kThreads));
  TStringList list;
  list.SetText(SelvaneManager->ThreadNamesText());
  EXPECT_EQ(list.Count(), kThreads);
}

// A function that asserts, and the span of code it occupies at most.
[[gnu::noinline]] void AssertsNegative(int x) { Assert(x >= 0, "x >= 0"); }
constexpr std::uintptr_t kAssertsNegativeSpan = 512;

TEST_F(SelvaneTest, AssertionHookByMode) {
  TWindowDispatcher dispatcher;
  auto raised = [](const String& message) -> String {
    try {
      SelvaneAssertErrorHandler(message, "unit.cpp", 12);
    } catch (const EAssertionFailed& e) {
      return e.Message();
    }
    return "(nothing raised)";
  };
  EXPECT_EQ(raised("x > 0"), "x > 0 (unit.cpp, Zeile 12)");
  EXPECT_EQ(raised(""), "Auswertung von assert fehlgeschlagen (unit.cpp, Zeile 12)");
  EXPECT_EQ(dispatcher.Log.Count(), 0u);

  SelvaneManager->SetAssertMode(1);
  EXPECT_EQ(raised("x > 0"), "(nothing raised)");
  ASSERT_EQ(dispatcher.Log.Types(), (std::vector<int>{91, 2}));
  const std::string text = dispatcher.Log.Blocks()[1].Text;
  EXPECT_EQ(text.rfind("Assertion Failed: x > 0\rFile: unit.cpp\rLine: 12\rAddress: ", 0), 0u) << text;
  // Through the runtime's assertion the address is that of the failing call.
  Assert(false, "y < 0");
  const std::string viaAssert = dispatcher.Log.Blocks().back().Text;
  EXPECT_NE(viaAssert.find("Assertion Failed: y < 0\r"), std::string::npos) << viaAssert;
  EXPECT_EQ(viaAssert.find(Format("Address: %p", {static_cast<const void*>(nullptr)})), std::string::npos)
      << viaAssert;

  // The exception raised reports the failing assertion as its place: an
  // address inside the asserting function, as the message sent names it.
  SelvaneManager->SetAssertMode(0);
  const auto function = reinterpret_cast<std::uintptr_t>(&AssertsNegative);
  try {
    AssertsNegative(-1);
    ADD_FAILURE() << "nothing raised";
  } catch (const EAssertionFailed& e) {
    const auto place = reinterpret_cast<std::uintptr_t>(e.ErrorAddr());
    EXPECT_GT(place, function);
    EXPECT_LT(place, function + kAssertsNegativeSpan);
    EXPECT_EQ(e.Message().rfind("x >= 0 (", 0), 0u) << e.Message();
  }

  SelvaneManager->SetAssertMode(2);
  EXPECT_EQ(raised("y"), "y (unit.cpp, Zeile 12)");
  EXPECT_EQ(dispatcher.Log.Count(), 4u);
  SelvaneManager->SetAssertMode(0);
}

}  // namespace
