// Diagnostic logging client: destinations and the destination string, the
// process-wide manager, the global logger, and the connection that hands each
// message to the outside dispatcher program.
//
// Nothing here ever lets a delivery error reach the caller: a message that
// cannot be delivered returns 0 and disables the logger that sent it. The one
// error that does reach a caller is an invalid destination.
#pragma once

#include "platform/gui/Messages.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

DECLARE_EXCEPTION(ESelvaneInvalidDestination, Exception)

class TSelvaneDestination;
class TSelvaneLogger;

// The About entry of the logger and the destination.
enum class TSelvaneAbout { SelvaneAboutInfo };
class TSelvaneConnection;

// ---------------------------------------------------------------------------
// Destinations
// ---------------------------------------------------------------------------

// One kind of destination inside a TSelvaneDestination. Its property setters
// report a change to the owner; SetDefaults and SetOption store directly.
class TBaseDestination : public TPersistent {
  DECLARE_CLASS(TBaseDestination, TPersistent)
 public:
  explicit TBaseDestination(TSelvaneDestination* Owner);

  void Assign(const TPersistent* Source) override;
  virtual void Validate() {}
  virtual void SetDefaults() { fActive = false; }
  virtual void Changed();
  // Applies one "Name=Value" option of the destination string.
  virtual void SetOption(const String& Name, const String& Value);
  // The item of the destination string; empty while inactive.
  virtual String AsString() const { return String(); }
  // Applies a ";"-separated option list (brackets nest).
  void ParseOptions(const String& Text);

  bool Active() const { return fActive; }
  void SetActive(bool Value);
  const String& DestName() const { return fDestName; }
  TSelvaneDestination* Owner() const { return fOwner; }

 protected:
  [[noreturn]] void RaiseMissingParameter(const String& Name) const;
  [[noreturn]] void RaiseUnknownOption(const String& Name) const;
  template <typename T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  String fDestName;

 private:
  TSelvaneDestination* fOwner;
  bool fActive = false;
};

class TViewerDestination : public TBaseDestination {
  DECLARE_CLASS(TViewerDestination, TBaseDestination)
 public:
  explicit TViewerDestination(TSelvaneDestination* Owner);
  String AsString() const override;
};

class TLogFileDestination : public TBaseDestination {
  DECLARE_CLASS(TLogFileDestination, TBaseDestination)
 public:
  explicit TLogFileDestination(TSelvaneDestination* Owner);
  void Assign(const TPersistent* Source) override;
  void Validate() override;
  void SetDefaults() override;
  void SetOption(const String& Name, const String& Value) override;
  String AsString() const override;

  const String& FilePath() const { return fFilePath; }
  void SetFilePath(const String& Value) { Store(fFilePath, Value); }
  const String& FileName() const { return fFileName; }
  void SetFileName(const String& Value) { Store(fFileName, Value); }
  Integer MaxSize() const { return fMaxSize; }
  void SetMaxSize(Integer Value) { Store(fMaxSize, Value); }
  Integer MaxParts() const { return fMaxParts; }
  void SetMaxParts(Integer Value) { Store(fMaxParts, Value); }
  bool LogByDate() const { return fLogByDate; }
  void SetLogByDate(bool Value) { Store(fLogByDate, Value); }
  const String& LogByDateFormat() const { return fLogByDateFormat; }
  void SetLogByDateFormat(const String& Value) { Store(fLogByDateFormat, Value); }

 private:
  String fFilePath, fFileName;
  Integer fMaxSize = 0, fMaxParts = 0;
  bool fLogByDate = false;
  String fLogByDateFormat;
};

class TNetworkDestination : public TBaseDestination {
  DECLARE_CLASS(TNetworkDestination, TBaseDestination)
 public:
  TNetworkDestination(TSelvaneDestination* Owner, const char* Keyword, Integer DefaultPort);
  void Assign(const TPersistent* Source) override;
  void Validate() override;
  void SetDefaults() override;
  void SetOption(const String& Name, const String& Value) override;
  String AsString() const override;

  const String& Host() const { return fHost; }
  void SetHost(const String& Value) { Store(fHost, Value); }
  Integer Port() const { return fPort; }
  void SetPort(Integer Value) { Store(fPort, Value); }
  const String& RemoteDestinationString() const { return fRemote; }
  void SetRemoteDestinationString(const String& Value) { Store(fRemote, Value); }

 private:
  Integer fDefaultPort;
  String fHost;
  Integer fPort = 0;
  String fRemote;
};

class TTcpDestination : public TNetworkDestination {
  DECLARE_CLASS(TTcpDestination, TNetworkDestination)
 public:
  explicit TTcpDestination(TSelvaneDestination* Owner) : TNetworkDestination(Owner, "TCP", 3434) {}
};

class TUdpDestination : public TNetworkDestination {
  DECLARE_CLASS(TUdpDestination, TNetworkDestination)
 public:
  explicit TUdpDestination(TSelvaneDestination* Owner) : TNetworkDestination(Owner, "UDP", 3435) {}
};

// The proxy password travels to the dispatcher inside the destination string,
// because the dispatcher needs it, and nowhere else: it is never logged, shown,
// or written to a stream or file by this client.
class THttpDestination : public TBaseDestination {
  DECLARE_CLASS(THttpDestination, TBaseDestination)
 public:
  explicit THttpDestination(TSelvaneDestination* Owner);
  void Assign(const TPersistent* Source) override;
  void Validate() override;
  void SetDefaults() override;
  void SetOption(const String& Name, const String& Value) override;
  String AsString() const override;

  const String& URL() const { return fURL; }
  void SetURL(const String& Value) { Store(fURL, Value); }
  const String& Alias() const { return fAlias; }
  void SetAlias(const String& Value) { Store(fAlias, Value); }
  const String& ProxyServer() const { return fProxyServer; }
  void SetProxyServer(const String& Value) { Store(fProxyServer, Value); }
  Integer ProxyPort() const { return fProxyPort; }
  void SetProxyPort(Integer Value) { Store(fProxyPort, Value); }
  const String& ProxyUsername() const { return fProxyUsername; }
  void SetProxyUsername(const String& Value) { Store(fProxyUsername, Value); }
  const String& ProxyPassword() const { return fProxyPassword; }
  void SetProxyPassword(const String& Value) { Store(fProxyPassword, Value); }

 private:
  String fURL, fAlias, fProxyServer;
  Integer fProxyPort = 0;
  String fProxyUsername, fProxyPassword;
};

class TAliasDestination : public TBaseDestination {
  DECLARE_CLASS(TAliasDestination, TBaseDestination)
 public:
  explicit TAliasDestination(TSelvaneDestination* Owner);
  void Assign(const TPersistent* Source) override;
  void Validate() override;
  void SetDefaults() override;
  void SetOption(const String& Name, const String& Value) override;
  String AsString() const override;

  const String& Name() const { return fName; }
  void SetName(const String& Value) { Store(fName, Value); }

 private:
  String fName;
};

// Where a logger's messages go: one sub-destination of each kind plus the
// further items of kinds that already have one. Keeps the hash of its current
// destination string, by which the transport sees a change.
class TSelvaneDestination : public TComponent {
  DECLARE_CLASS(TSelvaneDestination, TComponent)
 public:
  explicit TSelvaneDestination(TComponent* AOwner);
  ~TSelvaneDestination() override;

  void Assign(const TPersistent* Source) override;
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  void Changed();
  void ResetDestinations();
  void ParseDestinationDetails(const String& Text);
  String BuildDestinationDetails() const;
  static std::uint32_t HashDestinationDetails(std::string_view Text);
  void ValidateAll();
  std::uint32_t DetailsHash() const { return fDetailsHash.load(); }

  const String& Additional() const { return fAdditional; }
  void SetAdditional(const String& Value);
  TViewerDestination* Viewer() const { return fViewer.get(); }
  TLogFileDestination* LogFile() const { return fLogFile.get(); }
  TTcpDestination* TCP() const { return fTCP.get(); }
  TUdpDestination* UDP() const { return fUDP.get(); }
  THttpDestination* HTTP() const { return fHTTP.get(); }
  TAliasDestination* Alias() const { return fAlias.get(); }
  // Setting a kind copies the given object's values into the owned one.
  void SetViewer(const TViewerDestination* Value) { fViewer->Assign(Value); }
  void SetLogFile(const TLogFileDestination* Value) { fLogFile->Assign(Value); }
  void SetTCP(const TTcpDestination* Value) { fTCP->Assign(Value); }
  void SetUDP(const TUdpDestination* Value) { fUDP->Assign(Value); }
  void SetHTTP(const THttpDestination* Value) { fHTTP->Assign(Value); }
  void SetAlias(const TAliasDestination* Value) { fAlias->Assign(Value); }

  TSelvaneAbout About() const { return TSelvaneAbout::SelvaneAboutInfo; }
  void SetAbout(TSelvaneAbout) {}

 protected:
  // Stored on a form as its destination string.
  void DefineProperties(TFiler* Filer) override;

 private:
  std::vector<TBaseDestination*> Kinds() const;

  String fAdditional;
  std::unique_ptr<TViewerDestination> fViewer;
  std::unique_ptr<TLogFileDestination> fLogFile;
  std::unique_ptr<TTcpDestination> fTCP;
  std::unique_ptr<TUdpDestination> fUDP;
  std::unique_ptr<THttpDestination> fHTTP;
  std::unique_ptr<TAliasDestination> fAlias;
  int fUpdateCount = 0;
  std::atomic<std::uint32_t> fDetailsHash{0};
};

// Expands a leading "$(Macro)" of a log-file path ("MyDocs", "AppExeDir",
// "%VARIABLE%"); the result always ends with a path delimiter. A path with an
// unknown macro, or whose folder cannot be found, comes back as written.
String ExpandLogFilePath(const String& FilePath);

// Owns its items (no formatter is ever added in this program).
class TSelvaneFormatterList : public TList {
  DECLARE_CLASS(TSelvaneFormatterList, TList)
 public:
  TSelvaneFormatterList() = default;
  ~TSelvaneFormatterList() override;
  void Clear() override;
};

class TSelvaneStringList : public TStringList {
  DECLARE_CLASS(TSelvaneStringList, TStringList)
};

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

// Message type codes 0..44 (names in SelvaneMsgTypeName) and the control
// messages between client and dispatcher (90..99).
enum : Integer {
  lmtInfo = 0, lmtWarning = 1, lmtError = 2, lmtEnterMethod = 9, lmtExitMethod = 10,
  lmtExitMethodCollapse = 43,
  lmtFirstControl = 90, lmtRegisterDispatchCode = 91, lmtReleaseDispatchCode = 92, lmtLastControl = 99
};
constexpr int SelvaneMsgTypeCount = 45;
// The name of a type code 0..44; empty for any other code.
String SelvaneMsgTypeName(Integer MsgType);

// Time of day in milliseconds and the day counted from 1 January of year 1 (day 1).
struct TSelvaneTimeStamp {
  Integer Time = 0;
  Integer Date = 0;
};

// One message on its way to the dispatcher; freed after one send.
class TSelvaneMessage {
 public:
  Integer MsgType = 0;
  String DispatchCode;
  String Msg;
  String Details;
  TSelvaneTimeStamp TimeStamp;
  Integer TimeZoneBias = 0;
  Integer ProcessId = 0;
  String ThreadName;    // at most 25 characters
  String AppName;       // at most 40
  String ComputerName;  // at most 15
  String TypeName;      // at most 40
  String Category;      // at most 40
  Integer CategoryColor = 0;
  Integer CategoryFontColor = 0;
};

// What OnSendMsg is shown of a message; its texts are cut to the widths above.
struct TSelvaneMsgData {
  Integer MsgType = 0;
  String Msg;
  TStringList* Details = nullptr;  // owned by the caller, freed after the event
  Integer ProcessId = 0;
  String ThreadName, ComputerName, AppName, TypeName, Category;
  Integer CategoryColor = 0;
  Integer CategoryFontColor = 0;
  TSelvaneTimeStamp TimeStamp;
};

using TSelvaneSendMsgEvent = TEvent<void(TObject* Sender, TSelvaneMsgData MsgData, bool& Handled)>;

// ---------------------------------------------------------------------------
// Connection to the dispatcher
// ---------------------------------------------------------------------------

// The dispatch codes a connection made, with the hash of the destination each
// is registered with (-1 while it is not). Every thread that logs shares it,
// so a connection serialises its sends.
class TSelvaneConnection : public TObject {
  DECLARE_CLASS(TSelvaneConnection, TObject)
 public:
  TSelvaneConnection() = default;
  // Releases every code made, registered or not (subclasses call
  // ReleaseAllCodes in their own destructor, where Send still reaches them).
  ~TSelvaneConnection() override = default;

  virtual bool Connect() { return true; }
  virtual Integer Send(TSelvaneMessage& Message);
  virtual void ShutdownDispatcher() {}

  // Makes a new code dated today and appends it unregistered; its index.
  int NewDispatchCode(String& Code, TDateTime& CodeDate);
  bool RegisterDispatchCode(const String& Code, TSelvaneDestination* Destination, const String& Category);
  bool ReleaseDispatchCode(const String& Code, const String& Category);

  int DispatchCodeCount() const;
  String DispatchCodeAt(int Index) const;
  Int64 RegisteredHashAt(int Index) const;

  using TDeadline = std::chrono::steady_clock::time_point;

  // One sender at a time; the sending thread may enter again (a dispatcher
  // window of this process may log while it handles a message), and a wait
  // for another thread's send ends at the waiter's deadline.
  class TSendLock {
   public:
    bool LockUntil(TDeadline Deadline);
    void Lock();
    void Unlock();

   private:
    // The system's own lock: a thread that sends again right after its send
    // may take it again at once, while a waiter is woken only when it is free.
    std::recursive_timed_mutex fLock;
  };

  // When the send under way must have ended: one answer time-out after the
  // sending call began, the wait for other threads' sends included (a send
  // outside such a call gets one answer time-out from now).
  TDeadline SendDeadline() const;

 protected:
  void ReleaseAllCodes();
  // Forgets every registration: a new dispatcher knows none of them.
  void ForgetRegistrations();

 private:
  friend Integer SendWithDispatchCode(TSelvaneConnection*, TSelvaneLogger*, String&, TDateTime&, TSelvaneMessage&);
  struct TCodeEntry {
    String Code;
    Int64 Hash = -1;
  };
  int IndexOfCode(const String& Code) const;
  mutable std::mutex fCodesLock;
  std::vector<TCodeEntry> fCodes;
  // One send at a time; a thread waits for it no longer than its own deadline.
  TSendLock fSendLock;
  TDeadline fSendDeadline{};  // under fSendLock; unset outside a sending call
};

class TSelvaneDispatcherEndpoint;

// Delivers each message as one WM_COPYDATA block: to the dispatcher's window
// when it lives in this process, else over the dispatcher's private local
// endpoint (same user only). Starts the dispatcher when neither is found.
class TSelvaneCopyDataConnection : public TSelvaneConnection {
  DECLARE_CLASS(TSelvaneCopyDataConnection, TSelvaneConnection)
 public:
  TSelvaneCopyDataConnection();
  ~TSelvaneCopyDataConnection() override;

  bool Connect() override;
  Integer Send(TSelvaneMessage& Message) override;
  void ShutdownDispatcher() override;

  HWND DispatcherWnd() const { return fDispatcherWnd; }
  bool HasEndpoint() const;
  // Blocks the endpoint did not take or answer in time, or refused.
  Int64 DroppedCount() const { return fDropped.load(); }

 private:
  HWND fDispatcherWnd = nullptr;
  std::atomic<Int64> fDropped{0};
  std::unique_ptr<TSelvaneDispatcherEndpoint> fEndpoint;
};

constexpr std::uint32_t SelvaneCopyDataId = 0x7F000000u;
// A frame on the dispatcher's endpoint: the copy-data id, the block size and
// the sequence number (little-endian 32-bit each), then the block; its answer
// is the sequence number and the result.
constexpr size_t SelvaneFrameHeadSize = 12;
constexpr size_t SelvaneAnswerSize = 8;
inline void PutFrameWord(std::uint8_t* At, size_t Offset, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) At[Offset + i] = static_cast<std::uint8_t>(Value >> (8 * i));
}
inline std::uint32_t FrameWord(const std::uint8_t* At, size_t Offset) {
  return At[Offset] | At[Offset + 1] << 8 | At[Offset + 2] << 16 | static_cast<std::uint32_t>(At[Offset + 3]) << 24;
}
constexpr int SelvaneBlockHeaderSize = 243;
// The text length L (less a final CR LF), the details length D and the block size L + D + 246.
void CalcCopyDataSize(const TSelvaneMessage& Message, Integer& L, Integer& D, Integer& Size);
// The block of a message: little-endian numbers, Windows-1252 texts ended by a zero byte.
std::vector<std::uint8_t> PackCopyData(const TSelvaneMessage& Message);
// The same with Room zero bytes before the block (for a frame's head).
std::vector<std::uint8_t> PackCopyData(const TSelvaneMessage& Message, size_t Room);

// Where the dispatcher window and endpoint are looked for.
extern const char* const SelvaneDispatcherClass;  // "TFrmDispatcher"
extern const char* const SelvaneDispatcherTitle;  // "Selvane Dispatcher"
HWND FindDispatcherWindow();
// The dispatcher's endpoint: "dispatcher" in the user's private runtime folder
// "selvane"; "" when that folder cannot be made private.
String SelvaneDispatcherEndpointPath();
// The configured dispatcher (system-wide settings only) or the default program
// next to our own executable; always an absolute path, "" when none is acceptable.
String GetDispatcherPath();
bool LaunchDispatcher();
// How long LaunchDispatcher waits for a started dispatcher to be reachable.
void SetDispatcherStartTimeout(int Milliseconds);
// How long one sending call may take, from its call to the dispatcher's
// answer, waiting for other threads' sends included (5 s).
void SetDispatcherAnswerTimeout(int Milliseconds);

Integer SendWithDispatchCode(TSelvaneConnection* Connection, TSelvaneLogger* Logger, String& DispatchCode,
                             TDateTime& DispatchCodeDate, TSelvaneMessage& Message);
TSelvaneDestination* GetLoggerDestination(TSelvaneLogger* Logger);

// ---------------------------------------------------------------------------
// Manager and logger
// ---------------------------------------------------------------------------

class TSelvaneManager : public TObject {
  DECLARE_CLASS(TSelvaneManager, TObject)
 public:
  TSelvaneManager();
  ~TSelvaneManager() override;

  TSelvaneTimeStamp GetMessageTimeStamp() const;
  // The calling thread's name; a thread never named is shown by its number.
  String GetThreadName();
  void SetThreadName(const String& Name);  // names the calling thread
  String GetAppName() const { return fAppName; }
  String GetLocalComputerName() const { return fComputerName; }
  Integer GetAppProcessId() const { return fProcessId; }
  void CreateConnection();
  virtual TSelvaneFormatterList* GetFormatters();

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }
  std::uint8_t AssertMode() const { return fAssertMode; }
  void SetAssertMode(std::uint8_t Value) { fAssertMode = Value; }
  bool EscapeControlChars() const { return fEscapeControlChars; }
  void SetEscapeControlChars(bool Value) { fEscapeControlChars = Value; }
  Integer TimeZoneBias() const { return fTimeZoneBias; }
  TSelvaneConnection* Connection() const { return fConnection.get(); }
  // Replaces the connection (tests hand in a fake one).
  void SetConnection(std::unique_ptr<TSelvaneConnection> Connection);
  TSelvaneDestination* DefaultDestination() const { return fDefaultDestination.get(); }
  // A copy of the thread-name list as name=value lines.
  String ThreadNamesText() const;

 private:
  std::atomic<bool> fEnabled{true};
  String fAppName, fComputerName;
  Integer fProcessId = 0;
  mutable std::mutex fThreadNamesLock;
  std::unique_ptr<TSelvaneStringList> fThreadNames;
  std::atomic<std::uint8_t> fAssertMode{0};
  std::unique_ptr<TSelvaneConnection> fConnection;
  std::unique_ptr<TSelvaneDestination> fDefaultDestination;
  std::unique_ptr<TSelvaneFormatterList> fFormatters;
  Integer fTimeZoneBias = 0;
  Int64 fStartCounter = 0;
  Int64 fStartTime = 0;  // milliseconds since midnight
  Integer fStartDate = 0;
  bool fCounterAvailable = false;
  std::atomic<bool> fEscapeControlChars{false};
};

class TSelvaneLogger : public TComponent {
  DECLARE_CLASS(TSelvaneLogger, TComponent)
 public:
  explicit TSelvaneLogger(TComponent* AOwner);
  ~TSelvaneLogger() override;

  virtual Integer SendMsgCore(Integer MsgType, const String& Msg, const String& Details, const String& TypeName);
  Integer SendTypedMsg(Integer MsgType, const String& Msg, const String& TypeName);
  Integer SendMsg(Integer MsgType, const String& Msg);
  // Formats through the type-checked Format; bad arguments send an error instead.
  Integer SendFmtMsg(Integer MsgType, const String& Fmt, std::initializer_list<TVarRec> Args);
  Integer SendError(const String& Msg);
  Integer SendFmtError(const String& Fmt, std::initializer_list<TVarRec> Args);

  virtual void EnterMethod(const String& MethodName);
  virtual void EnterMethod(TObject* Sender, const String& MethodName);
  virtual void ExitMethod(const String& MethodName);
  virtual void ExitMethod(TObject* Sender, const String& MethodName);
  virtual void ExitMethod(TObject* Sender, const String& MethodName, const Variant& Value);
  virtual void ExitMethodCollapse(const String& MethodName);
  virtual void ExitMethodCollapse(TObject* Sender, const String& MethodName);
  virtual void ExitMethodCollapse(TObject* Sender, const String& MethodName, const Variant& Value);

  const String& Category() const { return fCategory; }
  void SetCategory(const String& Value) { fCategory = Value; }
  Integer CategoryColor() const { return fCategoryColor; }
  void SetCategoryColor(Integer Value) { fCategoryColor = Value; }
  Integer CategoryFontColor() const { return fCategoryFontColor; }
  void SetCategoryFontColor(Integer Value) { fCategoryFontColor = Value; }
  const String& DateTimeFormat() const { return fDateTimeFormat; }
  void SetDateTimeFormat(const String& Value) { fDateTimeFormat = Value; }
  TSelvaneDestination* Destination() const { return fDestination; }
  void SetDestination(TSelvaneDestination* Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }
  const TSelvaneSendMsgEvent& OnSendMsg() const { return fOnSendMsg; }
  void SetOnSendMsg(TSelvaneSendMsgEvent Value) { fOnSendMsg = std::move(Value); }
  const String& DispatchCode() const { return fDispatchCode; }

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // The design-time information entry: one value, no effect, never stored.
  TSelvaneAbout About() const { return TSelvaneAbout::SelvaneAboutInfo; }
  void SetAbout(TSelvaneAbout) {}

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  friend Integer SendWithDispatchCode(TSelvaneConnection*, TSelvaneLogger*, String&, TDateTime&, TSelvaneMessage&);
  bool DoSendMsg(Integer MsgType, const String& Msg, const String& Details, const String& TypeName, bool& Handled);
  bool BothEnabled() const;
  void ReadDestinationDetails(TReader* Reader);
  void SendMethod(Integer MsgType, TObject* Sender, const String& MethodName);

  String fCategory;
  Integer fCategoryColor;
  Integer fCategoryFontColor = 0;
  String fDateTimeFormat;
  TSelvaneDestination* fDestination = nullptr;
  std::atomic<bool> fEnabled{true};
  TSelvaneSendMsgEvent fOnSendMsg;
  String fDispatchCode;
  TDateTime fDispatchCodeDate = 0;
  std::unique_ptr<TSelvaneConnection> fConnection;  // nil: the manager's
  std::unique_ptr<TSelvaneDestination> fOwnedDestination;  // one read for a logger without owner
  String fStoredDestination;  // the destination's name as read, until Loaded
};

// Replaces control characters by readable marks ("[TAB]", "[LF]", "[CR]", "[#n]").
String EscapeText(const String& Text);

// The process-wide objects, made by SelvaneLoggingInitialize and freed by
// SelvaneLoggingFinalize (nil outside that span).
extern TSelvaneManager* SelvaneManager;
extern TSelvaneLogger* Selvane;
void SelvaneLoggingInitialize();
void SelvaneLoggingFinalize();
// The logging client's units in their start-up order, for a program's unit
// list: the system services first, the socket library, then the manager and
// the global logger. Finalization runs in reverse.
void AddSelvaneLoggingUnits(TUnitList& Units);
// The process-wide switch as a program's settings give it: off, no logger of
// the process sends anything.
void SwitchSelvaneLogging(bool On);
// The assertion hook the unit installs.
void SelvaneAssertErrorHandler(const String& Message, const char* FileName, int LineNumber);
