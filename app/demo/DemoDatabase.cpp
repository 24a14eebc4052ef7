#include "app/demo/DemoDatabase.h"

#include "platform/db/DBTables.h"
#include "platform/db/DbDriver.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

const char* const AliasName = "DEMO";
const char* const DriverName = "INTRBASE";
const char* const UserName = "SYSDBA";

// The schema, each statement committed on its own so that later ones see it.
const char* const Schema[] = {
    R"(CREATE TABLE KUNDEN (
  KUNDEN_NR    INTEGER NOT NULL PRIMARY KEY,
  NAME         VARCHAR(60) NOT NULL,
  ORT          VARCHAR(40),
  PLZ          CHAR(5),
  GEBURTSTAG   DATE,
  KREDITLIMIT  NUMERIC(12,2),
  RABATT       FLOAT,
  AKTIV        BOOLEAN DEFAULT TRUE,
  ANGELEGT_AM  TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  BEMERKUNG    BLOB SUB_TYPE TEXT))",

    R"(CREATE TABLE ARTIKEL (
  ARTIKEL_NR    INTEGER NOT NULL PRIMARY KEY,
  BEZEICHNUNG   VARCHAR(80) NOT NULL,
  KATEGORIE     CHAR(10),
  PREIS         DECIMAL(10,2) NOT NULL,
  EINKAUFSPREIS NUMERIC(18,4),
  GEWICHT_KG    DOUBLE PRECISION,
  LAGERBESTAND  SMALLINT,
  LIEFERUNG_AB  TIME,
  BILD          BLOB SUB_TYPE BINARY))",

    R"(CREATE TABLE BESTELLUNGEN (
  BESTELL_NR   INTEGER NOT NULL PRIMARY KEY,
  KUNDEN_NR    INTEGER NOT NULL REFERENCES KUNDEN (KUNDEN_NR),
  BESTELLT_AM  TIMESTAMP NOT NULL,
  STATUS       VARCHAR(20) DEFAULT 'offen'))",

    R"(CREATE TABLE BESTELLPOSITIONEN (
  BESTELL_NR   INTEGER NOT NULL REFERENCES BESTELLUNGEN (BESTELL_NR) ON DELETE CASCADE,
  POS_NR       SMALLINT NOT NULL,
  ARTIKEL_NR   INTEGER NOT NULL REFERENCES ARTIKEL (ARTIKEL_NR),
  MENGE        INTEGER NOT NULL,
  EINZELPREIS  NUMERIC(10,2) NOT NULL,
  PRIMARY KEY (BESTELL_NR, POS_NR)))",

    R"(CREATE TABLE MESSWERTE (
  MESS_NR      BIGINT NOT NULL PRIMARY KEY,
  SENSOR       VARCHAR(20) NOT NULL,
  GEMESSEN_AM  TIMESTAMP NOT NULL,
  WERT         DOUBLE PRECISION,
  EINHEIT      CHAR(3),
  GUELTIG      BOOLEAN))",

    "CREATE GENERATOR GEN_BESTELL_NR",
    "SET GENERATOR GEN_BESTELL_NR TO 1000",

    R"(CREATE TRIGGER BESTELLUNGEN_BI FOR BESTELLUNGEN ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.BESTELL_NR IS NULL) THEN NEW.BESTELL_NR = GEN_ID(GEN_BESTELL_NR, 1);
END)",

    R"(CREATE PROCEDURE KUNDEN_UMSATZ (KUNDE INTEGER) RETURNS (BESTELLUNGEN INTEGER, UMSATZ NUMERIC(15,2)) AS
BEGIN
  SELECT COUNT(DISTINCT B.BESTELL_NR), COALESCE(SUM(P.MENGE * P.EINZELPREIS), 0)
    FROM BESTELLUNGEN B LEFT JOIN BESTELLPOSITIONEN P ON P.BESTELL_NR = B.BESTELL_NR
   WHERE B.KUNDEN_NR = :KUNDE
    INTO :BESTELLUNGEN, :UMSATZ;
  SUSPEND;
END)",

    R"(CREATE VIEW BESTELLUEBERSICHT (BESTELL_NR, KUNDE, BESTELLT_AM, POSITIONEN, SUMME) AS
  SELECT B.BESTELL_NR, K.NAME, B.BESTELLT_AM, COUNT(P.POS_NR), SUM(P.MENGE * P.EINZELPREIS)
    FROM BESTELLUNGEN B
    JOIN KUNDEN K ON K.KUNDEN_NR = B.KUNDEN_NR
    LEFT JOIN BESTELLPOSITIONEN P ON P.BESTELL_NR = B.BESTELL_NR
   GROUP BY B.BESTELL_NR, K.NAME, B.BESTELLT_AM)",
};

// The small tables' rows, in one transaction.
const char* const Rows[] = {
    "INSERT INTO KUNDEN VALUES (1, 'Müller Bau GmbH', 'München', '80331', '1971-03-14', 25000.00, 2.5, TRUE, "
    "'2020-01-15 09:30:00', 'Stammkunde seit 1998; zahlt pünktlich.')",
    "INSERT INTO KUNDEN VALUES (2, 'Bäckerei Schröder', 'Köln', '50667', '1985-11-02', 5000.00, 0, TRUE, "
    "'2021-06-01 14:05:12', NULL)",
    "INSERT INTO KUNDEN VALUES (3, 'Weiß & Söhne KG', 'Düsseldorf', '40213', NULL, 12500.50, 5, TRUE, "
    "'2019-09-30 08:00:00', 'Lieferung nur vormittags.')",
    "INSERT INTO KUNDEN VALUES (4, 'Grünwald Gärten', 'Lübeck', '23552', '1990-07-21', NULL, NULL, FALSE, "
    "'2018-02-28 16:45:00', 'Konto gesperrt.')",
    "INSERT INTO KUNDEN VALUES (5, 'Hoffmann Elektro', 'Straßburg', NULL, '1966-01-01', 750.25, 1.25, TRUE, "
    "CURRENT_TIMESTAMP, NULL)",

    "INSERT INTO ARTIKEL VALUES (100, 'Schraube M6 × 40', 'Kleinteil', 0.12, 0.0734, 0.008, 12000, '07:30:00', NULL)",
    "INSERT INTO ARTIKEL VALUES (101, 'Dübel 8 mm', 'Kleinteil', 0.05, 0.0215, 0.002, 30000, '07:30:00', NULL)",
    "INSERT INTO ARTIKEL VALUES (200, 'Akkuschrauber 18 V', 'Werkzeug', 129.90, 81.3377, 1.45, 42, '09:00:00', NULL)",
    "INSERT INTO ARTIKEL VALUES (201, 'Wasserwaage 60 cm', 'Werkzeug', 24.95, 12.5, 0.6, 80, '13:15:00', NULL)",
    "INSERT INTO ARTIKEL VALUES (300, 'Gartenschlauch 25 m', 'Garten', 39.00, 21.9999, 2.3, 15, '16:45:30', NULL)",
    "INSERT INTO ARTIKEL VALUES (301, 'Rasendünger 10 kg', 'Garten', 19.49, NULL, 10, -3, NULL, NULL)",

    "INSERT INTO BESTELLUNGEN (KUNDEN_NR, BESTELLT_AM, STATUS) VALUES (1, '2024-03-01 10:15:00', 'geliefert')",
    "INSERT INTO BESTELLUNGEN (KUNDEN_NR, BESTELLT_AM, STATUS) VALUES (1, '2024-04-12 08:01:30', 'offen')",
    "INSERT INTO BESTELLUNGEN (KUNDEN_NR, BESTELLT_AM, STATUS) VALUES (2, '2024-04-13 17:45:00', 'storniert')",
    "INSERT INTO BESTELLUNGEN (KUNDEN_NR, BESTELLT_AM) VALUES (3, '2024-05-02 12:00:00')",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1001, 1, 100, 500, 0.11)",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1001, 2, 101, 500, 0.05)",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1001, 3, 200, 2, 119.90)",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1002, 1, 201, 1, 24.95)",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1003, 1, 300, 3, 39.00)",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1004, 1, 301, 10, 17.99)",
    "INSERT INTO BESTELLPOSITIONEN VALUES (1004, 2, 100, 1000, 0.10)",
};

// The 100,000 measurements are made by the server in one block.
const char* const Measurements = R"(EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 100000) DO
  BEGIN
    INSERT INTO MESSWERTE VALUES (:I,
      'Sensor ' || LPAD(MOD(:I, 50) + 1, 2, '0'),
      DATEADD(:I * 60 SECOND TO TIMESTAMP '2024-01-01 00:00:00'),
      ROUND(20 + 15 * SIN(:I / 500.0) + MOD(:I * 7919, 100) / 100.0, 3),
      IIF(MOD(:I, 50) < 40, '°C', '%rF'),
      IIF(MOD(:I, 997) = 0, FALSE, TRUE));
    I = I + 1;
  END
END)";

// A product picture's first bytes (with a zero byte: the blob is not text).
const char PictureBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

// An absolute folder from the environment, else the default under the home folder.
String XdgFolder(const char* variable, const char* fallback) {
  String folder = GetEnvironmentVariable(variable);
  if (!folder.empty() && folder[0] == '/') return ExcludeTrailingPathDelimiter(folder);
  String home = GetEnvironmentVariable("HOME");
  if (home.empty() || home[0] != '/') throw Exception("Kein Benutzerordner gefunden (HOME ist nicht gesetzt)");
  return IncludeTrailingPathDelimiter(home) + fallback;
}

// A path that would change the alias file's lines or a connection parameter is refused.
void CheckUsablePath(const String& Path) {
  bool control = std::any_of(Path.begin(), Path.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
  if (control || Path.empty() || Path.front() == ' ' || Path.back() == ' ')
    throw Exception("Der Pfad der Demodatenbank ist nicht verwendbar: " + Path);
}

// Holds an exclusive lock on <folder>/demo.lock while it lives, so that two
// runs at once never build into the same partial file.
class TFolderLock {
 public:
  explicit TFolderLock(const String& LockFile) {
    fHandle = ::open(LockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fHandle < 0 || ::flock(fHandle, LOCK_EX) != 0) {
      if (fHandle >= 0) ::close(fHandle);
      throw Exception("Die Sperrdatei kann nicht angelegt werden: " + LockFile);
    }
  }
  ~TFolderLock() { ::close(fHandle); }  // closing releases the lock
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  int fHandle = -1;
};

void Run(TDbConnection& Connection, const char* Sql) {
  auto tr = Connection.StartTransaction(TDbIsolation::ReadCommitted);
  Connection.ExecuteImmediate(*tr, Sql);
  tr->Commit();
}

void Fill(TDbConnection& Connection) {
  for (const char* sql : Schema) Run(Connection, sql);
  {
    auto tr = Connection.StartTransaction(TDbIsolation::ReadCommitted);
    for (const char* sql : Rows) Connection.ExecuteImmediate(*tr, sql);
    auto picture = Connection.Prepare(*tr, "UPDATE ARTIKEL SET BILD = ? WHERE ARTIKEL_NR = 200");
    picture->Execute(*tr, {TDbValue::Bytes(String(PictureBytes, sizeof PictureBytes - 1))});
    tr->Commit();
  }
  Run(Connection, Measurements);
}

void Build(const String& Partial) {
  TDbConnectParams params;
  params.Database = Partial;
  params.UserName = UserName;
  params.PageSize = 8192;
  auto connection = FirebirdDriver().CreateDatabase(params);
  try {
    Fill(*connection);
  } catch (...) {
    try {
      connection->Drop();
    } catch (const Exception&) {
      // The file is removed below either way.
    }
    throw;
  }
  connection->Close();
}

// True when the alias file had to change.
bool Register(const String& AliasFile, const String& Database) {
  ForceDirectories(ExtractFilePath(AliasFile));
  TMemIniFile ini(AliasFile);
  if (ini.ReadString(AliasName, "DRIVER", "") == DriverName && ini.ReadString(AliasName, "SERVER NAME", "") == Database)
    return false;
  // Another DEMO entry (an older place of the file) is replaced; every other section stays.
  ini.EraseSection(AliasName);
  ini.WriteString(AliasName, "DRIVER", DriverName);
  ini.WriteString(AliasName, "SERVER NAME", Database);
  ini.WriteString(AliasName, "USER NAME", UserName);
  ini.UpdateFile();
  return true;
}

}  // namespace

TDemoPlaces DefaultDemoPlaces() {
  TDemoPlaces places;
  places.DataFolder = XdgFolder("XDG_DATA_HOME", ".local/share") + "/korvada";
  // The session's first alias file is the user's own; the second one lies
  // beside the program and is not the user's to change.
  const String config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  const String home = GetEnvironmentVariable("HOME");
  if (config.empty() && home.empty()) throw Exception("Kein Benutzerordner gefunden (HOME ist nicht gesetzt)");
  places.AliasFile = TSession::DefaultAliasFiles().front();
  return places;
}

TDemoResult EnsureDemoDatabase(const TDemoPlaces& Places) {
  const String folder = ExcludeTrailingPathDelimiter(Places.DataFolder);
  TDemoResult result;
  result.Database = folder + "/demo.fdb";
  CheckUsablePath(result.Database);
  CheckUsablePath(Places.AliasFile);
  if (!ForceDirectories(folder)) throw Exception("Der Ordner kann nicht angelegt werden: " + folder);
  {
    TFolderLock lock(folder + "/demo.lock");
    if (!FileExists(result.Database)) {
      const String partial = result.Database + ".part";
      // Left by an interrupted run: never complete, so it is built anew.
      if (FileExists(partial) && !DeleteFile(partial))
        throw Exception("Die unvollständige Demodatenbank kann nicht entfernt werden: " + partial);
      try {
        Build(partial);
        if (!RenameFile(partial, result.Database))
          throw Exception("Die Demodatenbank kann nicht abgelegt werden: " + result.Database);
      } catch (...) {
        DeleteFile(partial);
        throw;
      }
      result.Created = true;
    }
  }
  result.AliasWritten = Register(Places.AliasFile, result.Database);
  return result;
}
