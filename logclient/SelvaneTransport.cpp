// Transport of the logging client: dispatch codes, the packed message block,
// and its delivery to the dispatcher program.
//
// The dispatcher is found as a window of class "TFrmDispatcher" titled
// "Selvane Dispatcher" when it lives in this process; a dispatcher in another
// process listens on a private local endpoint of this user, and the same block
// travels there unchanged as one frame: the copy-data id, the block size and
// the frame's sequence number as little-endian 32-bit numbers, then the block.
// Each frame is answered by its sequence number and the 32-bit result, so an
// answer always belongs to its own message: one that names another frame (a
// second answer, or one that came too late) is read and dropped. Writing a
// frame and waiting for its answer both have an end; a dispatcher that misses
// it loses the channel, and the next message connects afresh.
#include "logclient/SelvaneLogging.h"

#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/LocalIpc.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Processes.h"

#include <algorithm>
#include <chrono>
#include <cstring>

IMPLEMENT_CLASS(TSelvaneConnection)
IMPLEMENT_CLASS(TSelvaneCopyDataConnection)

const char* const SelvaneDispatcherClass = "TFrmDispatcher";
const char* const SelvaneDispatcherTitle = "Selvane Dispatcher";

namespace {

// A dispatcher that takes longer than this to take one frame, or to answer
// it, is taken as gone.
std::atomic<int> gAnswerTimeoutMs{5000};
std::atomic<int> gStartTimeoutMs{5000};

// Windows-1252 bytes of a text; characters it cannot hold become "?".
std::string AnsiOf(const String& s) {
  if (auto exact = TryUtf8ToCp1252(s)) return *exact;
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8CharSize(s, i);
    auto one = TryUtf8ToCp1252(std::string_view(s).substr(i, n));
    out += one ? *one : std::string("?");
    i += n;
  }
  return out;
}

void PutInt(std::uint8_t* b, size_t at, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// A zero-ended field of Width bytes holding at most Width - 1 characters.
void PutText(std::uint8_t* b, size_t at, size_t width, const String& s) {
  std::string a = AnsiOf(s);
  std::memcpy(b + at, a.data(), std::min(a.size(), width - 1));
}

// What is left until a deadline, in whole milliseconds (0 once it passed).
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT32_MAX));
}

std::string TextBytes(const TSelvaneMessage& m, Integer& L) {
  std::string text = AnsiOf(m.Msg);
  L = static_cast<Integer>(text.size());
  if (text.size() > 1 && text.compare(text.size() - 2, 2, "\r\n") == 0) L -= 2;
  return text;
}

}  // namespace

void SetDispatcherStartTimeout(int Milliseconds) { gStartTimeoutMs = Milliseconds; }
void SetDispatcherAnswerTimeout(int Milliseconds) { gAnswerTimeoutMs = Milliseconds; }

void CalcCopyDataSize(const TSelvaneMessage& Message, Integer& L, Integer& D, Integer& Size) {
  TextBytes(Message, L);
  D = static_cast<Integer>(AnsiOf(Message.Details).size());
  Size = L + D + 246;
}

std::vector<std::uint8_t> PackCopyData(const TSelvaneMessage& Message) { return PackCopyData(Message, 0); }

std::vector<std::uint8_t> PackCopyData(const TSelvaneMessage& Message, size_t Room) {
  Integer L = 0;
  std::string text = TextBytes(Message, L);
  std::string details = AnsiOf(Message.Details);
  const auto D = static_cast<Integer>(details.size());
  std::vector<std::uint8_t> frame(Room + static_cast<size_t>(L + D + 246), 0);
  std::uint8_t* b = frame.data() + Room;
  PutInt(b, 0, Message.MsgType);
  PutInt(b, 4, Message.TimeStamp.Time);
  PutInt(b, 8, Message.TimeStamp.Date);
  PutInt(b, 12, Message.TimeZoneBias);
  PutInt(b, 16, L);
  PutInt(b, 20, D);
  PutInt(b, 24, Message.ProcessId);
  PutText(b, 28, 26, Utf8Copy(Message.ThreadName, 0, 25));
  PutText(b, 54, 42, Message.DispatchCode);
  PutText(b, 96, 16, Utf8Copy(Message.ComputerName, 0, 15));
  PutText(b, 112, 41, Utf8Copy(Message.AppName, 0, 40));
  PutText(b, 153, 41, Utf8Copy(Message.Category, 0, 40));
  PutInt(b, 194, Message.CategoryColor);
  PutInt(b, 198, Message.CategoryFontColor);
  PutText(b, 202, 41, Utf8Copy(Message.TypeName, 0, 40));
  std::memcpy(b + SelvaneBlockHeaderSize, text.data(), static_cast<size_t>(L));
  std::memcpy(b + SelvaneBlockHeaderSize + L, details.data(), details.size());
  return frame;
}

// ---------------------------------------------------------------------------
// TSelvaneConnection
// ---------------------------------------------------------------------------

Integer TSelvaneConnection::Send(TSelvaneMessage&) { return 0; }

int TSelvaneConnection::IndexOfCode(const String& Code) const {
  std::lock_guard<std::mutex> lock(fCodesLock);
  for (size_t i = 0; i < fCodes.size(); ++i)
    if (fCodes[i].Code == Code) return static_cast<int>(i);
  return -1;
}

bool TSelvaneConnection::TSendLock::LockUntil(TDeadline Deadline) { return fLock.try_lock_until(Deadline); }

void TSelvaneConnection::TSendLock::Lock() { fLock.lock(); }

void TSelvaneConnection::TSendLock::Unlock() { fLock.unlock(); }

TSelvaneConnection::TDeadline TSelvaneConnection::SendDeadline() const {
  if (fSendDeadline != TDeadline{}) return fSendDeadline;
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(gAnswerTimeoutMs.load());
}

int TSelvaneConnection::NewDispatchCode(String& Code, TDateTime& CodeDate) {
  TGUID guid;
  if (!CreateGUID(guid)) throw EOSError("no random source for a dispatch code");
  Code = GUIDToString(guid);
  CodeDate = Date();
  std::lock_guard<std::mutex> lock(fCodesLock);
  fCodes.push_back({Code, -1});
  return static_cast<int>(fCodes.size()) - 1;
}

int TSelvaneConnection::DispatchCodeCount() const {
  std::lock_guard<std::mutex> lock(fCodesLock);
  return static_cast<int>(fCodes.size());
}

String TSelvaneConnection::DispatchCodeAt(int Index) const {
  std::lock_guard<std::mutex> lock(fCodesLock);
  return fCodes.at(static_cast<size_t>(Index)).Code;
}

Int64 TSelvaneConnection::RegisteredHashAt(int Index) const {
  std::lock_guard<std::mutex> lock(fCodesLock);
  return fCodes.at(static_cast<size_t>(Index)).Hash;
}

void TSelvaneConnection::ForgetRegistrations() {
  std::lock_guard<std::mutex> lock(fCodesLock);
  for (TCodeEntry& e : fCodes) e.Hash = -1;
}

namespace {

TSelvaneMessage ControlMessage(Integer type, const String& code, const String& text, const String& category) {
  TSelvaneMessage m;
  m.MsgType = type;
  m.DispatchCode = code;
  m.Msg = text;
  if (SelvaneManager) {
    m.ProcessId = SelvaneManager->GetAppProcessId();
    m.AppName = Utf8Copy(SelvaneManager->GetAppName(), 0, 40);
    m.ComputerName = Utf8Copy(SelvaneManager->GetLocalComputerName(), 0, 15);
  }
  m.Category = Utf8Copy(category, 0, 40);
  return m;
}

}  // namespace

bool TSelvaneConnection::RegisterDispatchCode(const String& Code, TSelvaneDestination* Destination,
                                              const String& Category) {
  Destination->ValidateAll();  // an invalid destination reaches the caller
  TSelvaneMessage m =
      ControlMessage(lmtRegisterDispatchCode, Code, Destination->BuildDestinationDetails(), Category);
  try {
    return Send(m) != 0;
  } catch (...) {
    return false;
  }
}

bool TSelvaneConnection::ReleaseDispatchCode(const String& Code, const String& Category) {
  TSelvaneMessage m = ControlMessage(lmtReleaseDispatchCode, Code, String(), Category);
  try {
    return Send(m) != 0;
  } catch (...) {
    return false;
  }
}

void TSelvaneConnection::ReleaseAllCodes() {
  // Shutdown waits for a send under way, and all releases together take no
  // longer than one answer time-out.
  fSendLock.Lock();
  struct TUnlock {
    TSendLock& Lock;
    ~TUnlock() { Lock.Unlock(); }
  } unlock{fSendLock};
  fSendDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gAnswerTimeoutMs.load());
  std::vector<String> codes;
  {
    std::lock_guard<std::mutex> lock(fCodesLock);
    for (const TCodeEntry& e : fCodes) codes.push_back(e.Code);
  }
  for (const String& code : codes) {
    try {
      ReleaseDispatchCode(code, String());  // never starts a dispatcher
    } catch (...) {
      // shutdown goes on whatever the dispatcher does
    }
  }
  fSendDeadline = TDeadline{};
  std::lock_guard<std::mutex> lock(fCodesLock);
  fCodes.clear();
}

TSelvaneDestination* GetLoggerDestination(TSelvaneLogger* Logger) {
  if (Logger->Destination()) return Logger->Destination();
  return SelvaneManager ? SelvaneManager->DefaultDestination() : nullptr;
}

namespace {

// The send lock held until the call's deadline, which the connection's sends
// keep to; a nested call keeps the outer call's deadline.
class TSendCall {
 public:
  explicit TSendCall(TSelvaneConnection::TDeadline deadline, TSelvaneConnection::TSendLock& lock,
                     TSelvaneConnection::TDeadline& current)
      : fLock(lock), fHolds(lock.LockUntil(deadline)), fCurrent(current) {
    if (!fHolds) return;
    fOuter = current;
    if (fOuter == TSelvaneConnection::TDeadline{}) fCurrent = deadline;
  }
  ~TSendCall() {
    if (!fHolds) return;
    fCurrent = fOuter;
    fLock.Unlock();
  }
  TSendCall(const TSendCall&) = delete;
  TSendCall& operator=(const TSendCall&) = delete;
  bool Holds() const { return fHolds; }

 private:
  TSelvaneConnection::TSendLock& fLock;
  bool fHolds;
  TSelvaneConnection::TDeadline& fCurrent;
  TSelvaneConnection::TDeadline fOuter{};
};

}  // namespace

Integer SendWithDispatchCode(TSelvaneConnection* Connection, TSelvaneLogger* Logger, String& DispatchCode,
                             TDateTime& DispatchCodeDate, TSelvaneMessage& Message) {
  // The whole call, the wait for another thread's send included, ends within
  // one answer time-out: a thread queued behind a stalled dispatcher gives up
  // when its own time is up, not after everyone's.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gAnswerTimeoutMs.load());
  TSendCall call(deadline, Connection->fSendLock, Connection->fSendDeadline);
  if (!call.Holds()) return 0;
  try {
    if (!Connection->Connect()) return 0;
  } catch (...) {
    return 0;
  }
  TSelvaneDestination* destination = GetLoggerDestination(Logger);
  if (!destination) return 0;
  const Int64 hash = destination->DetailsHash();
  int index;
  try {
    index = DispatchCode.empty() ? -1 : Connection->IndexOfCode(DispatchCode);
    if (DispatchCode.empty() || index < 0 || Date() - 1 > DispatchCodeDate)
      index = Connection->NewDispatchCode(DispatchCode, DispatchCodeDate);
    if (Connection->RegisteredHashAt(index) != hash && Connection->RegisteredHashAt(index) != -1) {
      Connection->ReleaseDispatchCode(DispatchCode, Logger->Category());
      index = Connection->NewDispatchCode(DispatchCode, DispatchCodeDate);
    }
  } catch (const EOSError&) {
    return 0;  // no random source for a code: the message cannot be tied to a destination
  }
  if (Connection->RegisteredHashAt(index) != hash) {
    if (!Connection->RegisterDispatchCode(DispatchCode, destination, Logger->Category())) return 0;
    std::lock_guard<std::mutex> lock(Connection->fCodesLock);
    Connection->fCodes[static_cast<size_t>(index)].Hash = hash;
  }
  Message.DispatchCode = DispatchCode;
  try {
    return Connection->Send(Message);
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------------------
// TSelvaneCopyDataConnection
// ---------------------------------------------------------------------------

class TSelvaneDispatcherEndpoint {
 public:
  explicit TSelvaneDispatcherEndpoint(std::unique_ptr<TLocalChannel> channel) : fChannel(std::move(channel)) {}
  bool Alive() const { return fChannel && fChannel->Alive(); }
  bool Open() const { return fChannel && fChannel->IsOpen(); }
  // The dispatcher's result for the block, 0 when it did not take the frame or
  // answer it by the deadline (the channel is then closed). Answers that name
  // other frames are dropped, but only a few and only until the deadline: a
  // dispatcher that floods them loses the channel like one that never answers.
  // Frame: room for the head, then the block.
  Integer Deliver(std::vector<std::uint8_t>& frame, TSelvaneConnection::TDeadline deadline) {
    // The frame is the block with its head before it, written in one go.
    const std::uint32_t sequence = ++fSequence;
    PutFrameWord(frame.data(), 0, SelvaneCopyDataId);
    PutFrameWord(frame.data(), 4, static_cast<std::uint32_t>(frame.size() - SelvaneFrameHeadSize));
    PutFrameWord(frame.data(), 8, sequence);
    if (!fChannel->Write(frame.data(), frame.size(), MillisecondsLeft(deadline))) return Fail();
    for (int stray = 0; stray <= kMaxStrayAnswers; ++stray) {
      std::uint8_t answer[SelvaneAnswerSize];
      if (!fChannel->Read(answer, sizeof(answer), MillisecondsLeft(deadline))) return Fail();
      if (FrameWord(answer, 0) == sequence) return static_cast<Integer>(FrameWord(answer, 4));
    }
    return Fail();
  }
  void Close() { fChannel->Close(); }

 private:
  // A sound dispatcher answers each frame once; a channel is closed after any
  // frame that went wrong, so a stray answer is a rare repeat.
  static constexpr int kMaxStrayAnswers = 16;
  Integer Fail() {
    fChannel->Close();
    return 0;
  }
  std::unique_ptr<TLocalChannel> fChannel;
  std::uint32_t fSequence = 0;
};

TSelvaneCopyDataConnection::TSelvaneCopyDataConnection() = default;

TSelvaneCopyDataConnection::~TSelvaneCopyDataConnection() { ReleaseAllCodes(); }

bool TSelvaneCopyDataConnection::HasEndpoint() const { return fEndpoint && fEndpoint->Alive(); }

HWND FindDispatcherWindow() { return FindWindow(SelvaneDispatcherClass, SelvaneDispatcherTitle); }

String SelvaneDispatcherEndpointPath() {
  String folder = PrivateRuntimeFolder("selvane");
  return folder.empty() ? String() : IncludeTrailingPathDelimiter(folder) + "dispatcher";
}

namespace {

std::unique_ptr<TSelvaneDispatcherEndpoint> ConnectEndpoint(TSelvaneConnection::TDeadline deadline) {
  String path = SelvaneDispatcherEndpointPath();
  if (path.empty()) return nullptr;
  auto channel = ConnectLocalEndpoint(path, nullptr, -1, MillisecondsLeft(deadline));
  return channel ? std::make_unique<TSelvaneDispatcherEndpoint>(std::move(channel)) : nullptr;
}

}  // namespace

bool TSelvaneCopyDataConnection::Connect() {
  HWND w = FindDispatcherWindow();
  if (w) {
    if (w == fDispatcherWnd) return true;
    // Another dispatcher window: it knows none of our codes.
    fDispatcherWnd = w;
    fEndpoint.reset();
    ForgetRegistrations();
    return true;
  }
  fDispatcherWnd = nullptr;
  if (HasEndpoint()) return true;
  auto endpoint = ConnectEndpoint(SendDeadline());
  if (!endpoint && LaunchDispatcher()) {
    if (HWND started = FindDispatcherWindow()) {
      fDispatcherWnd = started;
      fEndpoint.reset();
      ForgetRegistrations();
      return true;
    }
    endpoint = ConnectEndpoint(SendDeadline());
  }
  if (!endpoint) {
    fEndpoint.reset();
    return false;
  }
  // A new endpoint connection is a dispatcher that may have been restarted.
  fEndpoint = std::move(endpoint);
  ForgetRegistrations();
  return true;
}

Integer TSelvaneCopyDataConnection::Send(TSelvaneMessage& Message) {
  if (fDispatcherWnd) {
    HWND wnd = fDispatcherWnd;
    if (!IsWindow(wnd)) return 0;
    std::vector<std::uint8_t> block = PackCopyData(Message);
    COPYDATASTRUCT cds{SelvaneCopyDataId, static_cast<DWORD>(block.size()), block.data()};
    return static_cast<Integer>(SendMessage(wnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
  }
  // Connect found the endpoint alive just now; a channel that failed since is closed.
  if (!fEndpoint || !fEndpoint->Open()) return 0;
  std::vector<std::uint8_t> frame = PackCopyData(Message, SelvaneFrameHeadSize);
  const Integer result = fEndpoint->Deliver(frame, SendDeadline());
  if (result == 0) ++fDropped;
  return result;
}

void TSelvaneCopyDataConnection::ShutdownDispatcher() {
  if (fDispatcherWnd && IsWindow(fDispatcherWnd)) SendMessage(fDispatcherWnd, WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------
// Finding and starting the dispatcher program
// ---------------------------------------------------------------------------

String GetDispatcherPath() {
  // Only system-wide settings that no user can change may name the program:
  // settings a user owns are settings the user could point anywhere.
  String configured;
  if (IsAdministratorFile(TRegistry::HiveFileName(HKEY_LOCAL_MACHINE))) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    for (const char* key : {"\\Software\\Mordane\\Selvane\\4.0", "\\Software\\Policies\\Mordane\\Selvane\\4.0"}) {
      if (reg.OpenKeyReadOnly(key)) {
        configured = reg.ReadString("Dispatcher");
        reg.CloseKey();
        break;
      }
    }
  }
  if (configured.empty()) return ExtractFilePath(ParamStr0()) + "SvDispatcher.exe";
  // Never a search path or the current folder.
  return configured.front() == '/' ? configured : String();
}

bool LaunchDispatcher() {
  String path = GetDispatcherPath();
  if (path.empty() || !FileExists(path)) return false;
  // The dispatcher outlives us; it is ready once its window or endpoint answers.
  THelperProcess helper;
  if (!helper.Start(path, {})) return false;
  auto ready = [] {
    const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    return FindDispatcherWindow() != nullptr || ConnectEndpoint(soon) != nullptr;
  };
  return helper.WaitForReady(ready, static_cast<Cardinal>(gStartTimeoutMs.load())) == wrSignaled;
}
