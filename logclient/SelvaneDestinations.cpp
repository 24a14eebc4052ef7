// Destinations of the logging client and the destination string they make:
// items joined by ",", each a keyword with an optional bracketed option list.
#include "logclient/SelvaneLogging.h"

#include "logclient/SelvaneGlobal.h"

IMPLEMENT_CLASS(TBaseDestination)
IMPLEMENT_CLASS(TViewerDestination)
IMPLEMENT_CLASS(TLogFileDestination)
IMPLEMENT_CLASS(TNetworkDestination)
IMPLEMENT_CLASS(TTcpDestination)
IMPLEMENT_CLASS(TUdpDestination)
IMPLEMENT_CLASS(THttpDestination)
IMPLEMENT_CLASS(TAliasDestination)
IMPLEMENT_CLASS(TSelvaneDestination)
IMPLEMENT_CLASS(TSelvaneFormatterList)
IMPLEMENT_CLASS(TSelvaneStringList)

namespace {

// The loopback host the network destinations name by default.
const char* const kDefaultHost = "localhost";

String IntText(Integer v) { return IntToStr(v); }

// Splits the first item off Text: the keyword (outside brackets) and the
// option text (inside, without the opening bracket).
void SplitNextItem(String& Text, String& Keyword, String& Options) {
  Keyword.clear();
  Options.clear();
  int depth = 0;
  size_t i = 0;
  for (; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == ',' && depth <= 0) break;
    if (c == ']') --depth;
    if (c == '[') ++depth;
    (depth <= 0 ? Keyword : Options) += c;
  }
  Text = i < Text.size() ? Text.substr(i + 1) : String();
  if (!Options.empty()) Options.erase(0, 1);
  if (!Keyword.empty() && Keyword.back() == ']') Keyword.pop_back();
  Keyword = Trim(Keyword);
}

enum TDestinationType { dtViewer, dtFile, dtTcp, dtUdp, dtHttp, dtAlias, dtUnknown };

TDestinationType DestinationTypeOf(const String& Keyword) {
  static const char* const kNames[] = {"Viewer", "File", "Tcp", "Udp", "Http", "Alias"};
  for (int i = 0; i < 6; ++i)
    if (SameText(Keyword, kNames[i])) return static_cast<TDestinationType>(i);
  return dtUnknown;
}

void AppendItem(String& Text, const String& Item) {
  if (Item.empty()) return;
  if (!Text.empty()) Text += ',';
  Text += Item;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBaseDestination
// ---------------------------------------------------------------------------

TBaseDestination::TBaseDestination(TSelvaneDestination* Owner) : fOwner(Owner) {}

void TBaseDestination::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TBaseDestination*>(Source)) {
    SetActive(src->Active());
    return;
  }
  TPersistent::Assign(Source);
}

void TBaseDestination::SetActive(bool Value) { Store(fActive, Value); }

void TBaseDestination::Changed() {
  if (fOwner) fOwner->Changed();
}

void TBaseDestination::SetOption(const String& Name, const String&) { RaiseUnknownOption(Name); }

void TBaseDestination::RaiseMissingParameter(const String& Name) const {
  throw ESelvaneInvalidDestination("Invalid %s Destination -- missing or incorrect %s parameter",
                                   {fDestName, Name});
}

void TBaseDestination::RaiseUnknownOption(const String& Name) const {
  throw ESelvaneInvalidDestination("Invalid %s Destination Option -- unknown %s parameter", {fDestName, Name});
}

void TBaseDestination::ParseOptions(const String& Text) {
  // Options are split at ";" outside brackets; each name takes the value of
  // the first option of that name.
  TStringList options;
  String rest = Text + ";";
  while (!rest.empty()) {
    int depth = 0;
    size_t i = 0;
    for (; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == ';' && depth == 0) break;
      if (i == 0) continue;  // the first character is only tested for ";"
      if (c == '[') ++depth;
      if (c == ']') --depth;
    }
    options.Add(rest.substr(0, i));
    rest = i < rest.size() ? rest.substr(i + 1) : String();
  }
  for (int i = 0; i < options.Count(); ++i) {
    String entry = options[i];
    size_t eq = entry.find('=');
    String name = eq == String::npos ? String() : entry.substr(0, eq);
    SetOption(name, name.empty() ? String() : options.Values(name));
  }
}

// ---------------------------------------------------------------------------
// The six kinds
// ---------------------------------------------------------------------------

TViewerDestination::TViewerDestination(TSelvaneDestination* Owner) : TBaseDestination(Owner) {
  fDestName = "Viewer";
  SetDefaults();
}

String TViewerDestination::AsString() const { return Active() ? String("Viewer") : String(); }

TLogFileDestination::TLogFileDestination(TSelvaneDestination* Owner) : TBaseDestination(Owner) {
  fDestName = "File";
  SetDefaults();
}

void TLogFileDestination::SetDefaults() {
  TBaseDestination::SetDefaults();
  fFilePath.clear();
  fFileName.clear();
  fMaxSize = 0;
  fMaxParts = 0;
  fLogByDate = false;
  fLogByDateFormat = "yyyymmdd";
}

void TLogFileDestination::Assign(const TPersistent* Source) {
  TBaseDestination::Assign(Source);
  if (auto* src = dynamic_cast<const TLogFileDestination*>(Source)) {
    SetFilePath(src->fFilePath);
    SetFileName(src->fFileName);
    SetMaxSize(src->fMaxSize);
    SetMaxParts(src->fMaxParts);
    SetLogByDate(src->fLogByDate);
    SetLogByDateFormat(src->fLogByDateFormat);
  }
}

void TLogFileDestination::Validate() {
  if (fFileName.empty()) RaiseMissingParameter("FileName");
}

void TLogFileDestination::SetOption(const String& Name, const String& Value) {
  if (SameText(Name, "Path")) {
    fFilePath = ExtractFilePath(Value);
    fFileName = ExtractFileName(Value);
  } else if (SameText(Name, "MaxSize")) {
    fMaxSize = StrToIntDef(Value, 0);
  } else if (SameText(Name, "MaxParts")) {
    fMaxParts = StrToIntDef(Value, 0);
  } else if (SameText(Name, "LogByDate")) {
    fLogByDate = StrToBoolDef(Value, false);
  } else if (SameText(Name, "LogByDateFormat")) {
    fLogByDateFormat = Value;
  } else {
    RaiseUnknownOption(Name);
  }
}

String TLogFileDestination::AsString() const {
  if (!Active()) return String();
  String s = "File[Path=" + ExpandLogFilePath(fFilePath) + fFileName;
  if (fMaxSize > 0) {
    s += ";MaxSize=" + IntText(fMaxSize);
    if (fMaxParts > 0) s += ";MaxParts=" + IntText(fMaxParts);
  }
  if (fLogByDate) {
    s += ";LogByDate=true";
    if (UpperCase(fLogByDateFormat) != "YYYYMMDD") s += ";LogByDateFormat=" + fLogByDateFormat;
  }
  return s + "]";
}

TNetworkDestination::TNetworkDestination(TSelvaneDestination* Owner, const char* Keyword, Integer DefaultPort)
    : TBaseDestination(Owner), fDefaultPort(DefaultPort) {
  fDestName = Keyword;
  SetDefaults();
}

void TNetworkDestination::SetDefaults() {
  TBaseDestination::SetDefaults();
  fHost = kDefaultHost;
  fPort = fDefaultPort;
  fRemote = "Viewer";
}

void TNetworkDestination::Assign(const TPersistent* Source) {
  TBaseDestination::Assign(Source);
  if (auto* src = dynamic_cast<const TNetworkDestination*>(Source); src && src->ClassType() == ClassType()) {
    SetHost(src->fHost);
    SetPort(src->fPort);
    SetRemoteDestinationString(src->fRemote);
  }
}

void TNetworkDestination::Validate() {
  if (fHost.empty()) RaiseMissingParameter("Host");
}

void TNetworkDestination::SetOption(const String& Name, const String& Value) {
  if (SameText(Name, "Host"))
    fHost = Value;
  else if (SameText(Name, "Port"))
    fPort = StrToIntDef(Value, 0);
  else if (SameText(Name, "RemoteDestinationDetails"))
    fRemote = Value;
  else
    RaiseUnknownOption(Name);
}

String TNetworkDestination::AsString() const {
  if (!Active()) return String();
  String s = fDestName + "[Host=" + fHost + ";Port=" + IntText(fPort);
  if (!fRemote.empty()) s += ";RemoteDestinationDetails=" + fRemote;
  return s + "]";
}

THttpDestination::THttpDestination(TSelvaneDestination* Owner) : TBaseDestination(Owner) {
  fDestName = "HTTP";
  SetDefaults();
}

void THttpDestination::SetDefaults() {
  TBaseDestination::SetDefaults();
  fURL.clear();
  fAlias.clear();
  fProxyServer.clear();
  fProxyPort = 0;
  fProxyUsername.clear();
  fProxyPassword.clear();
}

void THttpDestination::Assign(const TPersistent* Source) {
  TBaseDestination::Assign(Source);
  if (auto* src = dynamic_cast<const THttpDestination*>(Source)) {
    SetURL(src->fURL);
    SetAlias(src->fAlias);
    SetProxyServer(src->fProxyServer);
    SetProxyPort(src->fProxyPort);
    SetProxyUsername(src->fProxyUsername);
    SetProxyPassword(src->fProxyPassword);
  }
}

void THttpDestination::Validate() {
  if (fURL.empty()) RaiseMissingParameter("URL");
  if (fAlias.empty()) fAlias = "Default";  // directly: the hash follows with the next change
  if (!fProxyServer.empty() && fProxyPort == 0) RaiseMissingParameter("ProxyPort");
}

void THttpDestination::SetOption(const String& Name, const String& Value) {
  if (SameText(Name, "URL"))
    fURL = Value;
  else if (SameText(Name, "Alias"))
    fAlias = Value;
  else if (SameText(Name, "ProxyServer"))
    fProxyServer = Value;
  else if (SameText(Name, "ProxyPort"))
    fProxyPort = StrToIntDef(Value, 0);
  else if (SameText(Name, "ProxyUsername"))
    fProxyUsername = Value;
  else if (SameText(Name, "ProxyPassword"))
    fProxyPassword = Value;
  else
    RaiseUnknownOption(Name);
}

String THttpDestination::AsString() const {
  if (!Active()) return String();
  String s = "HTTP[URL=" + fURL + ";Alias=" + fAlias;
  if (!fProxyServer.empty()) {
    s += ";ProxyServer=" + fProxyServer + ";ProxyPort=" + IntText(fProxyPort);
    if (!fProxyUsername.empty()) s += ";ProxyUsername=" + fProxyUsername;
    if (!fProxyPassword.empty()) s += ";ProxyPassword=" + fProxyPassword;
  }
  return s + "]";
}

TAliasDestination::TAliasDestination(TSelvaneDestination* Owner) : TBaseDestination(Owner) {
  fDestName = "Alias";
  SetDefaults();
}

void TAliasDestination::SetDefaults() {
  TBaseDestination::SetDefaults();
  fName.clear();
}

void TAliasDestination::Assign(const TPersistent* Source) {
  TBaseDestination::Assign(Source);
  if (auto* src = dynamic_cast<const TAliasDestination*>(Source)) SetName(src->fName);
}

void TAliasDestination::Validate() {
  if (fName.empty()) RaiseMissingParameter("Name");
}

void TAliasDestination::SetOption(const String& Name, const String& Value) {
  if (SameText(Name, "Name"))
    fName = Value;
  else
    RaiseUnknownOption(Name);
}

String TAliasDestination::AsString() const {
  if (!Active()) return String();
  return Format("%s[Name=%s]", {fDestName, fName});
}

// ---------------------------------------------------------------------------
// TSelvaneDestination
// ---------------------------------------------------------------------------

TSelvaneDestination::TSelvaneDestination(TComponent* AOwner)
    : TComponent(AOwner),
      fViewer(std::make_unique<TViewerDestination>(this)),
      fLogFile(std::make_unique<TLogFileDestination>(this)),
      fTCP(std::make_unique<TTcpDestination>(this)),
      fUDP(std::make_unique<TUdpDestination>(this)),
      fHTTP(std::make_unique<THttpDestination>(this)),
      fAlias(std::make_unique<TAliasDestination>(this)) {}

TSelvaneDestination::~TSelvaneDestination() = default;

std::vector<TBaseDestination*> TSelvaneDestination::Kinds() const {
  return {fViewer.get(), fLogFile.get(), fTCP.get(), fUDP.get(), fHTTP.get(), fAlias.get()};
}

void TSelvaneDestination::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TSelvaneDestination*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    SetAdditional(src->fAdditional);
    auto mine = Kinds(), theirs = src->Kinds();
    for (size_t i = 0; i < mine.size(); ++i) mine[i]->Assign(theirs[i]);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSelvaneDestination::SetAdditional(const String& Value) {
  if (fAdditional == Value) return;
  fAdditional = Value;
  Changed();
}

void TSelvaneDestination::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  Changed();
}

void TSelvaneDestination::Changed() {
  if (fUpdateCount == 0) fDetailsHash = HashDestinationDetails(BuildDestinationDetails());
}

void TSelvaneDestination::ResetDestinations() {
  for (TBaseDestination* kind : Kinds()) kind->SetDefaults();
  fAdditional.clear();
}

void TSelvaneDestination::ParseDestinationDetails(const String& Text) {
  ResetDestinations();
  BeginUpdate();
  try {
    String rest = Text;
    while (!rest.empty()) {
      String keyword, options;
      SplitNextItem(rest, keyword, options);
      TDestinationType type = DestinationTypeOf(keyword);
      if (type == dtViewer) {
        fViewer->SetActive(true);
        continue;
      }
      if (type == dtUnknown)
        throw ESelvaneInvalidDestination("Invalid Destination Type -- %s is not recognized", {keyword});
      TBaseDestination* kind = Kinds()[type];
      if (kind->Active()) {
        if (!fAdditional.empty()) fAdditional += ',';
        fAdditional += keyword + "[" + options + "]";
      } else {
        kind->SetActive(true);
        kind->ParseOptions(options);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TSelvaneDestination::BuildDestinationDetails() const {
  String text;
  for (TBaseDestination* kind : Kinds()) AppendItem(text, kind->AsString());
  AppendItem(text, fAdditional);
  return text;
}

std::uint32_t TSelvaneDestination::HashDestinationDetails(std::string_view Text) {
  std::uint32_t h = 0;
  const size_t len = Text.size();
  if (len < 16) {
    for (unsigned char c : Text) h = h * 37u + c;
    return h;
  }
  const size_t step = len / 8;
  // Characters 1, 1 + step, ... while a counter starting at len - 1 and falling
  // by step before each further character stays non-negative.
  long long counter = static_cast<long long>(len) - 1;
  for (size_t pos = 0; pos < len; pos += step) {
    h = h * 39u + static_cast<unsigned char>(Text[pos]);
    counter -= static_cast<long long>(step);
    if (counter < 0) break;
  }
  return h;
}

void TSelvaneDestination::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  const String details = BuildDestinationDetails();
  Filer->DefineProperty("DestinationDetails", [this](TReader* r) { ParseDestinationDetails(r->ReadString()); },
                        [details](TWriter* w) { w->WriteString(details); }, !details.empty());
}

void TSelvaneDestination::ValidateAll() {
  for (TBaseDestination* kind : Kinds())
    if (kind->Active()) kind->Validate();
}

// ---------------------------------------------------------------------------
// Log-file paths and the small lists
// ---------------------------------------------------------------------------

String ExpandLogFilePath(const String& FilePath) {
  String result = FilePath;
  if (FilePath.rfind("$(", 0) == 0) {
    size_t q = FilePath.find(')');
    if (q == String::npos)
      throw ESelvaneInvalidDestination("Invalid %s Destination -- missing or incorrect %s parameter",
                                       {String("File"), String("FilePath")});
    String macro = FilePath.substr(2, q - 2);
    String rest = q + 2 <= FilePath.size() ? FilePath.substr(q + 2) : String();
    String folder;
    bool expanded = false;
    if (SameText(macro, "MyDocs")) {
      if (SelvaneGetDocumentsFolder) {
        folder = SelvaneGetDocumentsFolder();
        expanded = !folder.empty();
      }
    } else if (SameText(macro, "AppExeDir")) {
      folder = ExtractFilePath(ParamStr0());
      expanded = true;
    } else if (macro.size() >= 2 && macro.front() == '%' && macro.back() == '%') {
      // An unset variable is a folder that cannot be found, never the root.
      folder = GetEnvironmentVariable(macro.substr(1, macro.size() - 2));
      expanded = !folder.empty();
    }
    // An unknown macro or a folder that cannot be found leaves the path as
    // written; the rest is appended only to an expanded macro.
    if (expanded) {
      result = folder;
      if (!rest.empty()) result = IncludeTrailingPathDelimiter(result) + rest;
    }
  }
  // An empty path stays empty: a file named without a folder is not one in the root.
  return result.empty() ? result : IncludeTrailingPathDelimiter(result);
}

TSelvaneFormatterList::~TSelvaneFormatterList() { Clear(); }

void TSelvaneFormatterList::Clear() {
  while (Count() > 0) {
    delete static_cast<TObject*>(Items(0));
    Delete(0);
  }
  TList::Clear();
}
