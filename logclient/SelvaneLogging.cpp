// The logging client's manager, its global logger and the assertion hook.
#include "logclient/SelvaneLogging.h"

#include "logclient/QsIOHandlerStack.h"
#include "logclient/QsSocks.h"
#include "logclient/SelvaneGlobal.h"
#include "platform/gui/SysServices.h"


IMPLEMENT_CLASS(TSelvaneManager)
IMPLEMENT_CLASS(TSelvaneLogger)

TSelvaneManager* SelvaneManager = nullptr;
TSelvaneLogger* Selvane = nullptr;

namespace {

const char* const kMsgTypeNames[SelvaneMsgTypeCount] = {
    "Info", "Warning", "Error", "CheckPoint", "Object", "ComponentAsText", "StringList", "Property", "Note",
    "EnterMethod", "ExitMethod", "Separator", "InactiveSeparator", "Clear", "ScratchPad", "SaveLogFile", "Bitmap",
    "TextFile", "Window", "Memory", "MemoryStatus", "CustomText", "CustomProperties", "Reminder", "Level1",
    "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Color", "Registry", "SystemInfo", "VersionInfo",
    "XmlData", "StackTrace", "Exception", "CustomTable", "ResetSeparator", "AppStartSeparator", "Collection",
    "CollapsedMethod", "ExitMethodCollapse", "CustomHierarchy"};

constexpr Integer kMSecsPerDay = 86400000;
constexpr Integer kColorWhite = 0xFFFFFF;

bool IsControlMessage(Integer type) { return type >= lmtFirstControl && type <= lmtLastControl; }

// The platform's monotonic clock, in milliseconds.
Int64 CounterNow() { return static_cast<Int64>(Clock().TickCount64()); }
constexpr Int64 kCounterFrequency = 1000;

TSelvaneTimeStamp FromTimeStamp(const TTimeStamp& ts) { return {ts.Time, ts.Date}; }

String Cut(const String& s, size_t chars) { return Utf8Copy(s, 0, chars); }

}  // namespace

String SelvaneMsgTypeName(Integer MsgType) {
  return MsgType >= 0 && MsgType < SelvaneMsgTypeCount ? String(kMsgTypeNames[MsgType]) : String();
}

String EscapeText(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (unsigned char c : Text) {
    if (c >= 32)
      out += static_cast<char>(c);
    else if (c == '\t')
      out += "[TAB]";
    else if (c == '\n')
      out += "[LF]";
    else if (c == '\r')
      out += "[CR]";
    else
      out += "[#" + IntToStr(c) + "]";
  }
  return out;
}

// ---------------------------------------------------------------------------
// TSelvaneManager
// ---------------------------------------------------------------------------

TSelvaneManager::TSelvaneManager() {
  CreateConnection();
  fDefaultDestination = std::make_unique<TSelvaneDestination>(nullptr);
  fDefaultDestination->Viewer()->SetActive(true);
  fAppName = Cut(ChangeFileExt(ExtractFileName(ParamStr0()), ""), 40);
  fComputerName = Cut(GetComputerName(), 15);
  fProcessId = static_cast<Integer>(GetCurrentProcessId());
  fThreadNames = std::make_unique<TSelvaneStringList>();
  TTimeZoneInformation zone;
  GetTimeZoneInformation(zone);
  fTimeZoneBias = zone.Bias;
  // The clock base: a time stamp of now, then the counter; message times run
  // on from there monotonically, whatever the system clock does later.
  TTimeStamp now = DateTimeToTimeStamp(Now());
  fStartTime = now.Time;
  fStartDate = now.Date;
  fStartCounter = CounterNow();
  fCounterAvailable = true;
}

TSelvaneManager::~TSelvaneManager() {
  fThreadNames.reset();
  fFormatters.reset();
  fDefaultDestination.reset();
  fConnection.reset();
}

void TSelvaneManager::CreateConnection() {
  fConnection.reset();
  fConnection = std::make_unique<TSelvaneCopyDataConnection>();
}

void TSelvaneManager::SetConnection(std::unique_ptr<TSelvaneConnection> Connection) {
  fConnection = std::move(Connection);
}

TSelvaneFormatterList* TSelvaneManager::GetFormatters() {
  if (!fFormatters) fFormatters = std::make_unique<TSelvaneFormatterList>();
  return fFormatters.get();
}

TSelvaneTimeStamp TSelvaneManager::GetMessageTimeStamp() const {
  if (!fCounterAvailable) return FromTimeStamp(DateTimeToTimeStamp(Now()));
  Int64 elapsed = CounterNow() - fStartCounter;
  Int64 ms = static_cast<Int64>(static_cast<double>(elapsed) / kCounterFrequency * 1000.0 + 0.5);
  Int64 total = fStartTime + ms;
  return {static_cast<Integer>(total % kMSecsPerDay), static_cast<Integer>(fStartDate + total / kMSecsPerDay)};
}

String TSelvaneManager::GetThreadName() {
  String id = IntToStr(static_cast<Int64>(GetCurrentThreadId()));
  std::lock_guard<std::mutex> lock(fThreadNamesLock);
  int i = fThreadNames->IndexOfName(id);
  if (i >= 0) return fThreadNames->ValueFromIndex(i);
  fThreadNames->Add(Format("%s=%s", {id, id}));
  return id;
}

void TSelvaneManager::SetThreadName(const String& Name) {
  String id = IntToStr(static_cast<Int64>(GetCurrentThreadId()));
  std::lock_guard<std::mutex> lock(fThreadNamesLock);
  int i = fThreadNames->IndexOfName(id);
  if (i >= 0)
    fThreadNames->SetValueFromIndex(i, Name);
  else
    fThreadNames->Add(id + "=" + Name);
}

String TSelvaneManager::ThreadNamesText() const {
  std::lock_guard<std::mutex> lock(fThreadNamesLock);
  return fThreadNames->Text();
}

// ---------------------------------------------------------------------------
// TSelvaneLogger
// ---------------------------------------------------------------------------

TSelvaneLogger::TSelvaneLogger(TComponent* AOwner) : TComponent(AOwner), fCategoryColor(kColorWhite) {
  fEnabled = SelvaneManager ? SelvaneManager->Enabled() : true;
}

TSelvaneLogger::~TSelvaneLogger() {
  fConnection.reset();
  if (fDestination) fDestination->RemoveFreeNotification(this);
  fDestination = nullptr;
  fOwnedDestination.reset();
}

bool TSelvaneLogger::BothEnabled() const { return fEnabled && SelvaneManager && SelvaneManager->Enabled(); }

void TSelvaneLogger::SetDestination(TSelvaneDestination* Value) {
  if (Value == fDestination) return;
  if (fDestination) fDestination->RemoveFreeNotification(this);
  fDestination = Value;
  if (Value) Value->FreeNotification(this);
}

void TSelvaneLogger::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fDestination) fDestination = nullptr;
}

void TSelvaneLogger::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The published properties, each stored when it differs from its default;
  // the destination by its name on the form, found once everything is read.
  Filer->DefineProperty("Category", [this](TReader* r) { fCategory = r->ReadString(); },
                        [this](TWriter* w) { w->WriteString(fCategory); }, !fCategory.empty());
  Filer->DefineProperty("CategoryColor", [this](TReader* r) { fCategoryColor = r->ReadInteger(); },
                        [this](TWriter* w) { w->WriteInteger(fCategoryColor); }, fCategoryColor != kColorWhite);
  Filer->DefineProperty("CategoryFontColor", [this](TReader* r) { fCategoryFontColor = r->ReadInteger(); },
                        [this](TWriter* w) { w->WriteInteger(fCategoryFontColor); }, fCategoryFontColor != 0);
  Filer->DefineProperty("DateTimeFormat", [this](TReader* r) { fDateTimeFormat = r->ReadString(); },
                        [this](TWriter* w) { w->WriteString(fDateTimeFormat); }, !fDateTimeFormat.empty());
  Filer->DefineProperty("Destination", [this](TReader* r) { fStoredDestination = r->ReadIdent(); },
                        [this](TWriter* w) { w->WriteIdent(fDestination->Name()); },
                        fDestination && fDestination->Owner() && !fDestination->Name().empty());
  Filer->DefineProperty("Enabled", [this](TReader* r) { fEnabled = r->ReadBoolean(); },
                        [this](TWriter* w) { w->WriteBoolean(fEnabled); }, !fEnabled);
  // Read from older form streams, never written.
  Filer->DefineProperty("DestinationDetails", [this](TReader* r) { ReadDestinationDetails(r); }, nullptr, false);
  Filer->DefineProperty("HexNumPrefix", [](TReader* r) { r->ReadString(); }, nullptr, false);
  Filer->DefineProperty("QuoteChar", [](TReader* r) { r->ReadString(); }, nullptr, false);
  Filer->DefineProperty("HexViewWidth", [](TReader* r) { r->ReadInteger(); }, nullptr, false);
}

void TSelvaneLogger::Loaded() {
  TComponent::Loaded();
  if (fStoredDestination.empty()) return;
  TComponent* owner = Owner();
  if (auto* d = owner ? dynamic_cast<TSelvaneDestination*>(owner->FindComponent(fStoredDestination)) : nullptr)
    SetDestination(d);
  fStoredDestination.clear();
}

void TSelvaneLogger::ReadDestinationDetails(TReader* Reader) {
  TComponent* owner = Owner();
  // Without an owner to free it, the destination belongs to this logger.
  auto* destination = new TSelvaneDestination(owner);
  if (!owner) fOwnedDestination.reset(destination);
  try {
    String base = "SvDestination";
    for (int n = 1;; ++n) {
      String name = base + IntToStr(n);
      if (!owner || !owner->FindComponent(name)) {
        destination->SetName(name);
        break;
      }
    }
    destination->ParseDestinationDetails(Reader->ReadString());
  } catch (...) {
    if (fOwnedDestination.get() == destination)
      fOwnedDestination.reset();
    else
      delete destination;
    throw;
  }
  SetDestination(destination);
}

bool TSelvaneLogger::DoSendMsg(Integer MsgType, const String& Msg, const String& Details, const String& TypeName,
                               bool& Handled) {
  if (!fOnSendMsg || IsControlMessage(MsgType)) return false;
  TSelvaneMsgData data;
  auto details = std::make_unique<TStringList>();
  details->SetText(Details);
  data.MsgType = MsgType;
  data.Msg = Msg;
  data.Details = details.get();
  data.ProcessId = SelvaneManager->GetAppProcessId();
  data.ThreadName = Cut(SelvaneManager->GetThreadName(), 25);
  data.ComputerName = Cut(SelvaneManager->GetLocalComputerName(), 15);
  data.AppName = Cut(SelvaneManager->GetAppName(), 40);
  data.TypeName = Cut(TypeName, 40);
  data.Category = Cut(fCategory, 40);
  data.CategoryColor = fCategoryColor;
  data.CategoryFontColor = fCategoryFontColor;
  data.TimeStamp = SelvaneManager->GetMessageTimeStamp();
  fOnSendMsg(this, data, Handled);
  return true;
}

Integer TSelvaneLogger::SendMsgCore(Integer MsgType, const String& Msg, const String& Details,
                                    const String& TypeName) {
  if (!SelvaneManager) return 0;
  TSelvaneMessage message;
  TSelvaneTimeStamp stamp = SelvaneManager->GetMessageTimeStamp();
  bool handled = true;
  if (DoSendMsg(MsgType, Msg, Details, TypeName, handled) && handled) return 0;

  message.MsgType = MsgType;
  message.Msg = SelvaneManager->EscapeControlChars() ? EscapeText(Msg) : Msg;
  message.Details = Details;
  message.TimeStamp = stamp;
  message.TimeZoneBias = SelvaneManager->TimeZoneBias();
  message.ProcessId = SelvaneManager->GetAppProcessId();
  message.ThreadName = Cut(SelvaneManager->GetThreadName(), 25);
  message.AppName = Cut(SelvaneManager->GetAppName(), 40);
  message.ComputerName = Cut(SelvaneManager->GetLocalComputerName(), 15);
  message.TypeName = Cut(TypeName, 40);
  message.Category = Cut(fCategory, 40);
  message.CategoryColor = fCategoryColor;
  message.CategoryFontColor = fCategoryFontColor;

  TSelvaneConnection* connection = fConnection ? fConnection.get() : SelvaneManager->Connection();
  // One send at a time per connection (the dispatch codes and this logger's
  // code are shared by every thread that logs), each within its own time-out.
  Integer result = connection ? SendWithDispatchCode(connection, this, fDispatchCode, fDispatchCodeDate, message) : 0;
  if (result == 0) fEnabled = false;
  return result;
}

Integer TSelvaneLogger::SendTypedMsg(Integer MsgType, const String& Msg, const String& TypeName) {
  return SendMsgCore(MsgType, Msg, String(), TypeName);
}

Integer TSelvaneLogger::SendMsg(Integer MsgType, const String& Msg) {
  if (!BothEnabled()) return 0;
  return SendTypedMsg(MsgType, Msg, String());
}

Integer TSelvaneLogger::SendFmtMsg(Integer MsgType, const String& Fmt, std::initializer_list<TVarRec> Args) {
  if (!BothEnabled()) return 0;
  String text;
  try {
    text = Format(Fmt, Args);
  } catch (const EConvertError&) {
    return SendTypedMsg(lmtError, "SendFmtMsg Error: Invalid Format Arguments", String());
  }
  return SendTypedMsg(MsgType, text, String());
}

Integer TSelvaneLogger::SendError(const String& Msg) {
  if (!BothEnabled()) return 0;
  return SendMsg(lmtError, Msg);
}

Integer TSelvaneLogger::SendFmtError(const String& Fmt, std::initializer_list<TVarRec> Args) {
  if (!BothEnabled()) return 0;
  return SendFmtMsg(lmtError, Fmt, Args);
}

void TSelvaneLogger::SendMethod(Integer MsgType, TObject* Sender, const String& MethodName) {
  if (!BothEnabled()) return;
  if (!Sender) {
    SendTypedMsg(MsgType, MethodName, String());
    return;
  }
  String cls = Sender->ClassName();
  auto* component = dynamic_cast<TComponent*>(Sender);
  String text = component && !component->Name().empty() ? cls + "( " + component->Name() + " )." + MethodName
                                                         : cls + "." + MethodName;
  SendTypedMsg(MsgType, text, cls);
}

void TSelvaneLogger::EnterMethod(const String& MethodName) { SendMethod(lmtEnterMethod, nullptr, MethodName); }
void TSelvaneLogger::EnterMethod(TObject* Sender, const String& MethodName) {
  SendMethod(lmtEnterMethod, Sender, MethodName);
}
void TSelvaneLogger::ExitMethod(const String& MethodName) { SendMethod(lmtExitMethod, nullptr, MethodName); }
void TSelvaneLogger::ExitMethod(TObject* Sender, const String& MethodName) {
  SendMethod(lmtExitMethod, Sender, MethodName);
}
void TSelvaneLogger::ExitMethod(TObject* Sender, const String& MethodName, const Variant& Value) {
  if (!BothEnabled()) return;
  ExitMethod(Sender, Format("%s = %s", {MethodName, VarToStr(Value)}));
}
void TSelvaneLogger::ExitMethodCollapse(const String& MethodName) {
  SendMethod(lmtExitMethodCollapse, nullptr, MethodName);
}
void TSelvaneLogger::ExitMethodCollapse(TObject* Sender, const String& MethodName) {
  SendMethod(lmtExitMethodCollapse, Sender, MethodName);
}
void TSelvaneLogger::ExitMethodCollapse(TObject* Sender, const String& MethodName, const Variant& Value) {
  if (!BothEnabled()) return;
  ExitMethodCollapse(Sender, Format("%s = %s", {MethodName, VarToStr(Value)}));
}

// ---------------------------------------------------------------------------
// Assertion hook and unit start-up
// ---------------------------------------------------------------------------

void SelvaneAssertErrorHandler(const String& Message, const char* FileName, int LineNumber) {
  std::uint8_t mode = SelvaneManager ? SelvaneManager->AssertMode() : 0;
  String file = FileName ? FileName : "";
  if ((mode == 1 || mode == 2) && Selvane)
    Selvane->SendFmtError("Assertion Failed: %s\rFile: %s\rLine: %d\rAddress: %p",
                          {Message, file, LineNumber, AssertErrorAddr()});
  if (mode == 0 || mode == 2) {
    String text = Message.empty() ? String("Auswertung von assert fehlgeschlagen") : Message;
    // Raised so that it reports the failing assertion as its place.
    throw EAssertionFailed(Format("%s (%s, Zeile %d)", {text, file, LineNumber}), AssertErrorAddr());
  }
}

void SelvaneLoggingInitialize() {
  if (SelvaneManager) return;
  // Forms may hold loggers and destinations.
  RegisterClass(TSelvaneLogger::StaticClass());
  RegisterClass(TSelvaneDestination::StaticClass());
  SelvaneManager = new TSelvaneManager();
  Selvane = new TSelvaneLogger(nullptr);
  AssertErrorProc = SelvaneAssertErrorHandler;
}

void AddSelvaneLoggingUnits(TUnitList& Units) {
  Units.Add("SelvaneGlobal", SelvaneGlobalInitialize, SelvaneGlobalFinalize);
  Units.Add("QsIOHandler", nullptr, QsIOHandlerFinalization);
  Units.Add("QsIOHandlerStack", QsIOHandlerStackInitialization, nullptr);
  Units.Add("QsSocks", QsSocksInitialization, QsSocksFinalization);
  Units.Add("SelvaneLogging", SelvaneLoggingInitialize, SelvaneLoggingFinalize);
}

void SwitchSelvaneLogging(bool On) {
  if (SelvaneManager) SelvaneManager->SetEnabled(On);
}

void SelvaneLoggingFinalize() {
  UnRegisterClass(TSelvaneDestination::StaticClass());
  UnRegisterClass(TSelvaneLogger::StaticClass());
  delete Selvane;
  Selvane = nullptr;
  delete SelvaneManager;
  SelvaneManager = nullptr;
  // The hook stays installed, as it did; it raises as the default does while
  // no manager exists.
}
