// The destination string: parsing, building, the hash and log-file paths.
#include <gtest/gtest.h>

#include "logclient/SelvaneGlobal.h"
#include "logclient/SelvaneLogging.h"

namespace {

struct RoundTrip {
  const char* text;
  const char* built;       // what BuildDestinationDetails gives back
  const char* additional;  // what went to Additional
};

TEST(SelvaneDestination, ParsesAndBuildsEveryKind) {
  const RoundTrip cases[] = {
      {"Viewer", "Viewer", ""},
      {"viewer[ignored=1],Viewer", "Viewer", ""},
      {"tcp[Host=log.example;Port=4000]", "TCP[Host=log.example;Port=4000;RemoteDestinationDetails=Viewer]", ""},
      {"Udp[Host=h;Port=x;RemoteDestinationDetails=]", "UDP[Host=h;Port=0]", ""},
      {"File[Path=/var/log/app.log;MaxSize=100;MaxParts=3]", "File[Path=/var/log/app.log;MaxSize=100;MaxParts=3]",
       ""},
      {"File[Path=/l/a.log;MaxParts=3]", "File[Path=/l/a.log]", ""},
      {"File[Path=/l/a.log;LogByDate=true;LogByDateFormat=YYYYmmdd]", "File[Path=/l/a.log;LogByDate=true]", ""},
      {"File[Path=/l/a.log;LogByDate=1;LogByDateFormat=ddmm]",
       "File[Path=/l/a.log;LogByDate=true;LogByDateFormat=ddmm]", ""},
      {"HTTP[URL=http://x/;ProxyServer=p;ProxyPort=8080;ProxyUsername=u]",
       "HTTP[URL=http://x/;Alias=;ProxyServer=p;ProxyPort=8080;ProxyUsername=u]", ""},
      {"Alias[Name=Central]", "Alias[Name=Central]", ""},
      // The first item of a kind wins; later ones go to Additional as written.
      {"Viewer,TCP[Host=a;Port=1],tcp[Host=b;Port=2]",
       "Viewer,TCP[Host=a;Port=1;RemoteDestinationDetails=Viewer],tcp[Host=b;Port=2]", "tcp[Host=b;Port=2]"},
      // A nested destination string stays whole, its commas and semicolons included.
      {"TCP[Host=h;Port=1;RemoteDestinationDetails=File[Path=/x/y.log;MaxSize=5],Viewer]",
       "TCP[Host=h;Port=1;RemoteDestinationDetails=File[Path=/x/y.log;MaxSize=5],Viewer]", ""},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.text);
    TSelvaneDestination d(nullptr);
    d.ParseDestinationDetails(c.text);
    EXPECT_EQ(d.BuildDestinationDetails(), c.built);
    EXPECT_EQ(d.Additional(), c.additional);
    EXPECT_EQ(d.DetailsHash(), TSelvaneDestination::HashDestinationDetails(c.built));
  }
}

TEST(SelvaneDestination, NamedOptionsAndDefaults) {
  TSelvaneDestination d(nullptr);
  EXPECT_EQ(d.BuildDestinationDetails(), "");
  EXPECT_EQ(d.DetailsHash(), 0u);  // no change yet
  EXPECT_EQ(d.TCP()->Port(), 3434);
  EXPECT_EQ(d.UDP()->Port(), 3435);
  EXPECT_EQ(d.TCP()->RemoteDestinationString(), "Viewer");
  EXPECT_FALSE(d.TCP()->Host().empty());
  EXPECT_EQ(d.LogFile()->LogByDateFormat(), "yyyymmdd");

  // An option named twice applies its first value both times.
  d.ParseDestinationDetails("Alias[Name=One;Name=Two]");
  EXPECT_EQ(d.Alias()->Name(), "One");
  d.ParseDestinationDetails("File[Path=/logs/run.txt]");
  EXPECT_EQ(d.LogFile()->FilePath(), "/logs/");
  EXPECT_EQ(d.LogFile()->FileName(), "run.txt");
  EXPECT_FALSE(d.Alias()->Active());  // parsing resets what was there
}

TEST(SelvaneDestination, InvalidTextsRaise) {
  struct Bad {
    const char* text;
    const char* message;
  } cases[] = {
      {"Printer", "Invalid Destination Type -- Printer is not recognized"},
      {"Viewer ,TCP", "Invalid TCP Destination Option -- unknown  parameter"},  // the keyword is trimmed
      {"File", "Invalid File Destination Option -- unknown  parameter"},
      {"File[]", "Invalid File Destination Option -- unknown  parameter"},
      {"File[Path=/a/b;]", "Invalid File Destination Option -- unknown  parameter"},
      {"File[Path]", "Invalid File Destination Option -- unknown  parameter"},
      {"TCP[Hots=x]", "Invalid TCP Destination Option -- unknown Hots parameter"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    TSelvaneDestination d(nullptr);
    try {
      d.ParseDestinationDetails(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const ESelvaneInvalidDestination& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A blank after an item's closing bracket makes the next keyword unknown.
  TSelvaneDestination d(nullptr);
  EXPECT_THROW(d.ParseDestinationDetails("TCP[Host=a] ,Viewer[x]x"), ESelvaneInvalidDestination);
}

TEST(SelvaneDestination, ValidateAllNamesTheMissingParameter) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"File[MaxSize=1]", "Invalid File Destination -- missing or incorrect FileName parameter"},
      {"TCP[Host=]", "Invalid TCP Destination -- missing or incorrect Host parameter"},
      {"HTTP[Alias=a]", "Invalid HTTP Destination -- missing or incorrect URL parameter"},
      {"HTTP[URL=u;ProxyServer=p]", "Invalid HTTP Destination -- missing or incorrect ProxyPort parameter"},
      {"Alias[Name=]", "Invalid Alias Destination -- missing or incorrect Name parameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSelvaneDestination d(nullptr);
    d.ParseDestinationDetails(c.text);
    try {
      d.ValidateAll();
      ADD_FAILURE() << "no exception";
    } catch (const ESelvaneInvalidDestination& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // An HTTP item without Alias gets "Default", the hash following only with the next change.
  TSelvaneDestination d(nullptr);
  d.ParseDestinationDetails("HTTP[URL=u]");
  const auto before = d.DetailsHash();
  d.ValidateAll();
  EXPECT_EQ(d.HTTP()->Alias(), "Default");
  EXPECT_EQ(d.DetailsHash(), before);
  d.Viewer()->SetActive(true);
  EXPECT_EQ(d.DetailsHash(), TSelvaneDestination::HashDestinationDetails("Viewer,HTTP[URL=u;Alias=Default]"));
}

TEST(SelvaneDestination, HashAndUpdateBrackets) {
  EXPECT_EQ(TSelvaneDestination::HashDestinationDetails(""), 0u);
  EXPECT_EQ(TSelvaneDestination::HashDestinationDetails("abc"), 136518u);
  std::uint32_t viewer = 0;
  for (char c : std::string("Viewer")) viewer = viewer * 37u + static_cast<unsigned char>(c);
  EXPECT_EQ(TSelvaneDestination::HashDestinationDetails("Viewer"), viewer);
  // Sixteen characters: every second one from the first, factor 39.
  std::string sixteen = "0123456789abcdef";
  std::uint32_t h = 0;
  for (int i = 0; i < 16; i += 2) h = h * 39u + static_cast<unsigned char>(sixteen[i]);
  EXPECT_EQ(TSelvaneDestination::HashDestinationDetails(sixteen), h);

  TSelvaneDestination d(nullptr);
  d.BeginUpdate();
  d.Viewer()->SetActive(true);
  EXPECT_EQ(d.DetailsHash(), 0u);  // held back inside the bracket
  d.EndUpdate();
  EXPECT_EQ(d.DetailsHash(), viewer);

  TSelvaneDestination copy(nullptr);
  copy.Assign(&d);
  EXPECT_EQ(copy.BuildDestinationDetails(), "Viewer");
  EXPECT_EQ(copy.DetailsHash(), viewer);
}

TEST(SelvaneDestination, ProxyPasswordOnlyInTheDestinationString) {
  TSelvaneDestination d(nullptr);
  d.ParseDestinationDetails("HTTP[URL=u;ProxyServer=p;ProxyPort=1;ProxyUsername=n;ProxyPassword=s3cret]");
  EXPECT_EQ(d.BuildDestinationDetails(), "HTTP[URL=u;Alias=;ProxyServer=p;ProxyPort=1;ProxyUsername=n;ProxyPassword=s3cret]");
}

TEST(SelvaneLogFilePath, ExpandsOnlyALeadingMacro) {
  SelvaneGlobalInitialize();
  ::setenv("KORVADA_LOG_TEST", "/srv/x", 1);
  const String docs = SelvaneGetDocumentsFolder();
  const String exeDir = ExtractFilePath(ParamStr0());
  struct Case {
    String path, expected;
  } cases[] = {
      {"$(MyDocs)/Logs", IncludeTrailingPathDelimiter(docs) + "Logs/"},
      {"$(mydocs)", IncludeTrailingPathDelimiter(docs)},
      {"$(AppExeDir)", exeDir},
      {"$(%KORVADA_LOG_TEST%)/x", "/srv/x/x/"},
      {"$(%KORVADA_UNSET_VARIABLE%)/x", "$(%KORVADA_UNSET_VARIABLE%)/x/"},  // never the root
      // Unknown macros leave the path as written, the tail never doubled.
      {"$(Foo)/x", "$(Foo)/x/"},
      {"$()/x", "$()/x/"},
      {"/plain/path", "/plain/path/"},
      {"/a/$(MyDocs)/b", "/a/$(MyDocs)/b/"},
      {"", ""},
      {"logs", "logs/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExpandLogFilePath(c.path), c.expected);
  }
  EXPECT_THROW(ExpandLogFilePath("$(MyDocs/x"), ESelvaneInvalidDestination);
  // A file named without a folder keeps its meaning in the destination string.
  for (const char* text : {"File[Path=app.log]", "File[Path=logs/app.log]"}) {
    TSelvaneDestination d(nullptr);
    d.ParseDestinationDetails(text);
    EXPECT_EQ(d.BuildDestinationDetails(), text);
  }
  // Without the documents-folder service the macro stays as written.
  SelvaneGlobalFinalize();
  EXPECT_EQ(ExpandLogFilePath("$(MyDocs)/Logs"), "$(MyDocs)/Logs/");
  ::unsetenv("KORVADA_LOG_TEST");
}

}  // namespace
