// TCP connection, client and numeric replies.
#include "logclient/QsTCPClient.h"

#include <algorithm>

IMPLEMENT_CLASS(TQsReply)
IMPLEMENT_CLASS(TQsReplyRFC)
IMPLEMENT_CLASS(TQsTCPConnection)
IMPLEMENT_CLASS(TQsTCPClientCustom)
IMPLEMENT_CLASS(TQsTCPClient)

// ---------------------------------------------------------------------------
// Replies
// ---------------------------------------------------------------------------

TQsReply::TQsReply(TCollection* Collection)
    : TCollectionItem(Collection), fText(std::make_unique<TStringList>()), fFormatted(std::make_unique<TStringList>()) {}

TQsReply::~TQsReply() = default;

void TQsReply::ClearReply() {
  fText->Clear();
  fCode.clear();
}

void TQsReply::SetCode(const String& Value) {
  if (Value == fCode) return;
  if (!CodeIsValid(Value)) throw EQsException(Format("Reply Code is not valid: %s", {Value}));
  if (TCollection* c = Collection()) {
    for (int i = 0; i < c->Count(); ++i) {
      auto* other = dynamic_cast<TQsReply*>(c->Items(i));
      if (other && other != this && other->fCode == Value) throw EQsException("Reply already exists for " + Value);
    }
  }
  ClearReply();
  fCode = Value;
}

void TQsReply::AssignReply(Integer Code, const String& Text) { AssignReply(IntToStr(Code), Text); }

void TQsReply::AssignReply(const String& Code, const String& Text) {
  SetCode(Code);
  fText->SetText(Text);
}

void TQsReply::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TQsReply*>(Source);
  if (!src) return TCollectionItem::Assign(Source);
  ClearReply();
  fText->Assign(src->fText.get());
  fCode = src->fCode;
}

String TQsReply::GetDisplayName() const {
  return fText->Count() > 0 ? fCode + " " + fText->Strings(0) : fCode;
}

TStrings* TQsReply::EmptyFormattedLines() {
  fFormatted->Clear();
  return fFormatted.get();
}

TStrings* TQsReply::FormattedLines() { return EmptyFormattedLines(); }

bool TQsReplyRFC::CodeIsValid(const String& Code) const {
  if (Trim(Code).empty()) return true;
  const Integer n = StrToIntDef(Trim(Code), 0);
  return n >= 100 && n <= 999;
}

TStrings* TQsReplyRFC::FormattedLines() {
  TStrings* out = EmptyFormattedLines();
  const Integer code = NumericCode();
  if (code < 1) {
    out->AddStrings(Text());
  } else if (Text()->Count() == 0) {
    out->Add(Code());
  } else {
    for (int i = 0; i < Text()->Count(); ++i)
      out->Add(Code() + (i + 1 < Text()->Count() ? "-" : " ") + Text()->Strings(i));
  }
  return out;
}

void TQsReplyRFC::ParseFormattedLines(const TStrings* Lines) {
  ClearReply();
  if (!Lines || Lines->Count() == 0) return;
  SetCode(Trim(Lines->Strings(0).substr(0, 3)));
  for (int i = 0; i < Lines->Count(); ++i) {
    const String line = Lines->Strings(i);
    Text()->Add(line.size() > 4 ? line.substr(4) : String());
  }
}

bool TQsReplyRFC::IsLastLine(const String& Line) const { return Line.size() < 4 || Line[3] == ' '; }

void TQsReplyRFC::RaiseReplyAsError() { throw EQsReplyRFCError(NumericCode(), TrimRight(Text()->Text())); }

bool TQsReplyRFC::HasReply() const { return NumericCode() >= 1 || Text()->Count() > 0; }

// ---------------------------------------------------------------------------
// TQsTCPConnection
// ---------------------------------------------------------------------------

namespace {
TQsReply* MakeReplyRFC() { return new TQsReplyRFC(); }
}  // namespace

TQsTCPConnection::TQsReplyClass TQsTCPConnection::ReplyClassOf() const { return MakeReplyRFC; }

TQsTCPConnection::TQsTCPConnection(TComponent* AOwner) : TQsComponent(AOwner) {}

// Made once the connection is whole, so that a subclass's reply kind counts.
TQsReply* TQsTCPConnection::LastReply() const {
  if (!fLastReply) fLastReply.reset(ReplyClassOf()());
  return fLastReply.get();
}

TQsReply* TQsTCPConnection::WelcomeReply() const {
  if (!fWelcomeReply) fWelcomeReply.reset(ReplyClassOf()());
  return fWelcomeReply.get();
}

TQsTCPConnection::~TQsTCPConnection() {
  if (fIOHandler) fIOHandler->CloseHandler();
  TQsTCPConnection::SetIOHandler(nullptr);
}

void TQsTCPConnection::SetIOHandler(TQsIOHandler* Value) {
  if (Value == fIOHandler) return;
  if (fIOHandler) {
    fIOHandler->SetWorkTarget(nullptr);
    fIOHandler->RemoveFreeNotification(this);
    if (fOwnsIOHandler) delete fIOHandler;
  }
  fOwnsIOHandler = false;
  fIOHandler = Value;
  fSocket = dynamic_cast<TQsIOHandlerSocket*>(Value);
  if (Value) {
    Value->SetWorkTarget(this);
    Value->FreeNotification(this);
  }
}

void TQsTCPConnection::Notification(TComponent* AComponent, TOperation Operation) {
  TQsComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fIOHandler) {
    fIOHandler = nullptr;
    fSocket = nullptr;
    fOwnsIOHandler = false;
  }
}

bool TQsTCPConnection::ConnectionIsOpen() { return fIOHandler && fIOHandler->IsConnected(); }

void TQsTCPConnection::EnsureConnected() {
  if (!fIOHandler) throw EQsNotConnected("Not connected.");
}

bool TQsTCPConnection::CheckPeerClosed(bool RaiseIfDisconnected) {
  if (fIOHandler) return fIOHandler->CheckDisconnect(RaiseIfDisconnected, false);
  if (RaiseIfDisconnected) throw EQsException("Not Connected");
  return true;
}

void TQsTCPConnection::CloseConnection(bool NotifyPeer) {
  if (NotifyPeer && ConnectionIsOpen()) NotifyPeerOfClose();
  if (fIOHandler && fIOHandler->Opened()) {
    ReportStatus(hsDisconnecting);
    fIOHandler->CloseHandler();
    if (fOnDisconnected) fOnDisconnected(this);
    ReportStatus(hsDisconnected);
  }
}

Integer TQsTCPConnection::SendCommand(const String& Line, std::initializer_list<Integer> AllowedCodes) {
  EnsureConnected();
  BeforeCommand(Line);
  fIOHandler->WriteLine(Line);
  return AwaitReply(AllowedCodes);
}

void TQsTCPConnection::ReadReplyLines() {
  EnsureConnected();
  // The whole reply comes within the IO handler's read time-out: neither
  // endless continuation lines nor empty lines hold it longer.
  const TQsDeadline deadline(fIOHandler->ReadTimeout());
  TStringList lines;
  String line = fIOHandler->ReadLineWait(0x7FFFFFFF, deadline.LeftMs());
  if (fIOHandler->ReadLineTimedOut()) throw EQsReadTimeout("Read Timeout");
  lines.Add(line);
  while (!LastReply()->IsLastLine(line)) {
    if (deadline.Passed()) throw EQsReadTimeout("Read Timeout");
    line = fIOHandler->ReadLine("\n", deadline.LeftMs(), -1);
    if (fIOHandler->ReadLineTimedOut()) throw EQsReadTimeout("Read Timeout");
    lines.Add(line);
  }
  LastReply()->ParseFormattedLines(&lines);
}

Integer TQsTCPConnection::AwaitReply(std::initializer_list<Integer> AllowedCodes) {
  ReadReplyLines();
  const Integer code = LastReply()->NumericCode();
  if (AllowedCodes.size() > 0 && std::find(AllowedCodes.begin(), AllowedCodes.end(), code) == AllowedCodes.end())
    RaiseReplyFailure();
  return code;
}

String TQsTCPConnection::AwaitReply(const String& AllowedText) {
  ReadReplyLines();
  if (!AllowedText.empty() && !SameText(AllowedText, LastReply()->Code())) RaiseReplyFailure();
  return LastReply()->Code();
}

void TQsTCPConnection::RaiseReplyFailure() {
  LastReply()->RaiseReplyAsError();
  throw EQsReplyError(TrimRight(LastReply()->Text()->Text()));  // a reply kind that does not raise by itself
}

// ---------------------------------------------------------------------------
// TQsTCPClientCustom
// ---------------------------------------------------------------------------

TQsTCPClientCustom::TQsTCPClientCustom(TComponent* AOwner) : TQsTCPConnection(AOwner) {}

void TQsTCPClientCustom::CopySettings() {
  if (!fIOHandler) return;
  fIOHandler->SetPort(fPort);
  fIOHandler->SetHost(fHost);
  // Time-outs and the IP version the client was not given are the handler's own.
  if (fConnectTimeout) fIOHandler->SetConnectTimeout(*fConnectTimeout);
  if (fReadTimeout) fIOHandler->SetReadTimeout(*fReadTimeout);
  if (fWriteTimeout) fIOHandler->SetWriteTimeout(*fWriteTimeout);
  if (fSocket) {
    // Bind settings the client was not given are the handler's own: a handler
    // set up with an address or a port range keeps them.
    if (!fBoundIP.empty()) fSocket->SetBoundIP(fBoundIP);
    if (fBoundPort != 0) fSocket->SetBoundPort(fBoundPort);
    if (fBoundPortMin != 0 || fBoundPortMax != 0) {
      fSocket->SetBoundPortMin(fBoundPortMin);
      fSocket->SetBoundPortMax(fBoundPortMax);
    }
    if (fIPVersion) fSocket->SetIPVersion(*fIPVersion);
    if (fOnBeforeBind) fSocket->SetOnBeforeBind(fOnBeforeBind);
    if (fOnAfterBind) fSocket->SetOnAfterBind(fOnAfterBind);
  }
}

void TQsTCPClientCustom::SetIOHandler(TQsIOHandler* Value) {
  TQsTCPConnection::SetIOHandler(Value);
  CopySettings();
}

void TQsTCPClientCustom::SetHost(const String& Value) {
  fHost = Value;
  if (fIOHandler) fIOHandler->SetHost(Value);
}

void TQsTCPClientCustom::SetPort(int Value) {
  fPort = Value;
  if (fIOHandler) fIOHandler->SetPort(Value);
}

Integer TQsTCPClientCustom::ConnectTimeout() const {
  return fIOHandler ? fIOHandler->ConnectTimeout() : fConnectTimeout.value_or(0);
}

void TQsTCPClientCustom::SetConnectTimeout(Integer Value) {
  fConnectTimeout = Value;
  if (fIOHandler) fIOHandler->SetConnectTimeout(Value);
}

Integer TQsTCPClientCustom::ReadTimeout() const { return fIOHandler ? fIOHandler->ReadTimeout() : fReadTimeout.value_or(-1); }

void TQsTCPClientCustom::SetReadTimeout(Integer Value) {
  fReadTimeout = Value;
  if (fIOHandler) fIOHandler->SetReadTimeout(Value);
}

Integer TQsTCPClientCustom::WriteTimeout() const {
  return fIOHandler ? fIOHandler->WriteTimeout() : fWriteTimeout.value_or(-1);
}

void TQsTCPClientCustom::SetWriteTimeout(Integer Value) {
  fWriteTimeout = Value;
  if (fIOHandler) fIOHandler->SetWriteTimeout(Value);
}

TQsIPVersion TQsTCPClientCustom::IPVersion() const {
  return fSocket ? fSocket->IPVersion() : fIPVersion.value_or(Qs_IPv4);
}

void TQsTCPClientCustom::SetBoundIP(const String& Value) {
  fBoundIP = Value;
  if (fSocket) fSocket->SetBoundIP(Value);
}

void TQsTCPClientCustom::SetBoundPort(int Value) {
  fBoundPort = Value;
  if (fSocket) fSocket->SetBoundPort(Value);
}

void TQsTCPClientCustom::SetBoundPortRange(int Min, int Max) {
  fBoundPortMin = Min;
  fBoundPortMax = Max;
  if (fSocket) {
    fSocket->SetBoundPortMin(Min);
    fSocket->SetBoundPortMax(Max);
  }
}

void TQsTCPClientCustom::SetOnBeforeBind(TNotifyEvent Value) {
  fOnBeforeBind = std::move(Value);
  if (fSocket) fSocket->SetOnBeforeBind(fOnBeforeBind);
}

void TQsTCPClientCustom::SetOnAfterBind(TNotifyEvent Value) {
  fOnAfterBind = std::move(Value);
  if (fSocket) fSocket->SetOnAfterBind(fOnAfterBind);
}

void TQsTCPClientCustom::SetIPVersion(TQsIPVersion Value) {
  fIPVersion = Value;
  if (fSocket) fSocket->SetIPVersion(Value);
}

void TQsTCPClientCustom::OpenConnection() {
  if (ConnectionIsOpen()) throw EQsAlreadyConnected("Already connected.");
  if (fHost.empty()) throw EQsHostRequired(String());
  if (fPort == 0) throw EQsPortRequired(String());
  if (!fIOHandler) {
    TQsIOHandler* own = CreateDefaultIOHandler(this);
    SetIOHandler(own);
    own->SetOnStatus(OnStatus());
    fOwnsIOHandler = true;
  }
  try {
    if (!fDestination.empty()) fIOHandler->SetDestination(fDestination);
    CopySettings();
    fIOHandler->OpenHandler();
    if (fIOHandler->Intercept()) fIOHandler->Intercept()->AttachConnection(this);
    ReportStatus(hsConnected, {fHost});
    if (fOnConnected) fOnConnected(this);
  } catch (...) {
    fIOHandler->CloseHandler();
    if (fOwnsIOHandler) SetIOHandler(nullptr);
    throw;
  }
}

String TQsTCPClientCustom::FetchAll() {
  OpenConnection();
  String text;
  try {
    text = fIOHandler->ReadAll();
  } catch (...) {
    CloseConnection(true);
    throw;
  }
  CloseConnection(true);
  return text;
}
