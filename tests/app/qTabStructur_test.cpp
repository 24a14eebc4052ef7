// The structure report over an embedded database: the tables chosen, one line
// per column with its type text, one per index with its fields and type code,
// the rule under each table, the page header, and the preview it is shown in.
#include "app/qTabStructur.h"

#include <filesystem>

#include "platform/report/ReportPreview.h"
#include "tests/app/AppDbFixture.h"
#include "tests/support/PdfPages.h"

namespace {

class StructureReportTest : public AppDbTest {
 protected:
  void OpenFixture() {
    OpenDatabase({
        "create table KUNDEN (ID integer not null primary key, NAME varchar(40) not null, "
        "KURZ char(8), ANZAHL smallint default 0 not null, BETRAG numeric(15,2), PREIS numeric(9,2), "
        "MENGE numeric(4,1), GEWICHT float, WERT double precision, GROSS bigint, SEIT date, UM time, "
        "STAND timestamp, AKTIV boolean, NOTIZ blob sub_type 1 segment size 100, BILD blob, "
        "BRUTTO computed by (BETRAG * 2))",
        "create unique index KUNDEN_NAME on KUNDEN (NAME, KURZ)",
        "create descending index KUNDEN_SEIT on KUNDEN (SEIT)",
        "create table \"BESTELL'POSTEN\" (NR integer not null, KUNDE integer references KUNDEN (ID))",
        "create table LEER (X integer)",
    });
  }

  // "band: text | text" lines of every page, page bands left out.
  std::vector<String> Body(TqrTabStructur& form) {
    std::vector<String> lines;
    for (const TQRPrintedPage& page : form.QReport->PreparedPages())
      for (const TQRPrintedBand& band : page.Bands) {
        if (band.BandType == rbPageHeader || band.BandType == rbChild) continue;
        String line = band.Name;
        const std::vector<String> texts = band.Texts();
        for (size_t i = 0; i < texts.size(); ++i) line += (i ? " | " : ": ") + texts[i];
        lines.push_back(line);
      }
    return lines;
  }
};

using Lines = std::vector<String>;

TEST_F(StructureReportTest, ListsColumnsAndIndexesOfTheMarkedTables) {
  OpenFixture();
  TqrTabStructur form(nullptr);
  TStringList tables;
  tables.Add("kunden");
  tables.Add("Leer");
  form.OpenFor(&tables);
  EXPECT_EQ(form.quTabellen->SQL()->Strings(1),
            "and ( RDB$RELATION_NAME = 'KUNDEN' Or  RDB$RELATION_NAME = 'LEER')");
  EXPECT_EQ(form.quTabellen->SQL()->Strings(2), "Order by RDB$RELATION_NAME");
  form.QReport->Prepare();
  const String primaryKey = Rows(
      "select trim(RDB$INDEX_NAME) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = 'KUNDEN' "
      "and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'").at(0);
  EXPECT_EQ(Body(form),
            (Lines{
                "qbTabellen: KUNDEN",
                "qbFelder: ID | INTEGER NOT NULL",
                "qbFelder: NAME | VARCHAR(40) NOT NULL",
                "qbFelder: KURZ | CHAR(8)",
                "qbFelder: ANZAHL | SMALLINT default 0 NOT NULL",
                "qbFelder: BETRAG | NUMERIC(15,2)",  // kept in 64 bits, shown as declared
                "qbFelder: PREIS | NUMERIC(9,2)",
                "qbFelder: MENGE | NUMERIC(4,1)",
                "qbFelder: GEWICHT | FLOAT",
                "qbFelder: WERT | DOUBLE PRECISION",
                "qbFelder: GROSS | BIGINT",
                "qbFelder: SEIT | DATE",
                "qbFelder: UM | TIME",
                "qbFelder: STAND | TIMESTAMP",
                "qbFelder: AKTIV | BOOLEAN",
                "qbFelder: NOTIZ | BLOB SUB_TYPE 1 SEGMENT SIZE 100",
                "qbFelder: BILD | BLOB",
                "qbFelder: BRUTTO | NUMERIC(18,2) COMPUTED BY (BETRAG * 2)",
                "GroupHeaderBand2",
                "qbIndizes: " + primaryKey + " | ID | UA",
                "qbIndizes: KUNDEN_NAME | NAME,KURZ | UA",
                "qbIndizes: KUNDEN_SEIT | SEIT | D",
                "GroupFooterBand1",
                "qbTabellen: LEER",
                "qbFelder: X | INTEGER",
            }));
}

TEST_F(StructureReportTest, EveryTableWithoutAMarkAndNamesThatNeedQuoting) {
  OpenFixture();
  {
    TqrTabStructur form(nullptr);
    form.OpenFor(nullptr);
    form.QReport->Prepare();
    std::vector<String> tables;
    String fk;
    for (const String& line : Body(form)) {
      if (line.rfind("qbTabellen: ", 0) == 0) tables.push_back(line.substr(12));
      if (line.find(" | KUNDE | AFK") != String::npos) fk = line;
    }
    EXPECT_EQ(tables, (Lines{"BESTELL'POSTEN", "KUNDEN", "LEER"}));  // in name order
    EXPECT_FALSE(fk.empty()) << "the foreign key's index";
    // The page header: the database path (no alias), the date and the page number.
    const TQRPrintedBand& header = form.QReport->Pages(0).Bands.at(0);
    EXPECT_EQ(header.Name, "PageHeaderBand1");
    EXPECT_EQ(header.Texts().at(0), path);
    EXPECT_EQ(header.Texts().at(1), "Datum: " + DateToStr(Date()));
    EXPECT_EQ(header.Texts().at(2), "Seite: 1");
    EXPECT_EQ(form.QReport->Pages(0).Bands.at(1).Name, "ChildBand1");
  }
  {
    // A marked name holding a quote stays inside its literal: it names its
    // table, and a name that would read as a condition names no table.
    TqrTabStructur form(nullptr);
    TStringList tables;
    tables.Add("Bestell'Posten");
    tables.Add("X' or 1=1 or 'Y");
    form.OpenFor(&tables);
    form.QReport->Prepare();
    std::vector<String> lines = Body(form);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "qbTabellen: BESTELL'POSTEN");
    int tablesListed = 0;
    for (const String& line : lines) tablesListed += line.rfind("qbTabellen: ", 0) == 0;
    EXPECT_EQ(tablesListed, 1);
  }
}

// Scaled numbers show the precision and the word they were declared with,
// whatever storage the server chose for them.
TEST_F(StructureReportTest, ScaledNumbersShowTheirDeclaredPrecision) {
  OpenDatabase({"create table ZAHLEN (A numeric(10,2), B decimal(12,2), C numeric(4,1), D integer, E bigint, "
                "F decimal(3,1), G numeric(9,3), H decimal(18,4) not null)"});
  TqrTabStructur form(nullptr);
  TStringList tables;
  tables.Add("ZAHLEN");
  form.OpenFor(&tables);
  form.QReport->Prepare();
  EXPECT_EQ(Body(form), (Lines{
                            "qbTabellen: ZAHLEN",
                            "qbFelder: A | NUMERIC(10,2)",
                            "qbFelder: B | DECIMAL(12,2)",
                            "qbFelder: C | NUMERIC(4,1)",
                            "qbFelder: D | INTEGER",
                            "qbFelder: E | BIGINT",
                            "qbFelder: F | DECIMAL(3,1)",
                            "qbFelder: G | NUMERIC(9,3)",
                            "qbFelder: H | DECIMAL(18,4) NOT NULL",
                        }));
}

// A table made with a quoted name in other letter case is asked for in the
// catalogue's spelling, given as the table list shows it or as the catalogue
// holds it; plain names stay in capitals.
TEST_F(StructureReportTest, NamesInOtherLetterCaseAreAskedForInTheCatalogueSpelling) {
  OpenDatabase({"create table KUNDEN (ID integer)", "create table \"MixedCase\" (WERT integer)",
                "create table \"Lager Ort\" (ORT varchar(10))", "create table \"klein\" (X integer)"});
  TqrTabStructur form(nullptr);
  TStringList tables;
  for (const char* name : {"Mixedcase", "Kunden", "Lager ort", "klein", "Fehlt"}) tables.Add(name);
  form.OpenFor(&tables);
  EXPECT_EQ(form.quTabellen->SQL()->Strings(1),
            "and ( RDB$RELATION_NAME = 'MixedCase' Or  RDB$RELATION_NAME = 'KUNDEN' Or  RDB$RELATION_NAME = "
            "'Lager Ort' Or  RDB$RELATION_NAME = 'klein' Or  RDB$RELATION_NAME = 'FEHLT')");
  form.QReport->Prepare();
  EXPECT_EQ(Body(form), (Lines{"qbTabellen: KUNDEN", "qbFelder: ID | INTEGER", "qbTabellen: Lager Ort",
                               "qbFelder: ORT | VARCHAR(10)", "qbTabellen: MixedCase", "qbFelder: WERT | INTEGER",
                               "qbTabellen: klein", "qbFelder: X | INTEGER"}));
}

TEST_F(StructureReportTest, ColumnDefinitionsAndIndexTypesAsTables) {
  struct Case {
    int type, subType, length, scale, precision, segment;
    const char* def;
    const char* computed;
    bool notNull;
    int dialect;
    const char* expected;
  };
  const Case cases[] = {
      {7, 0, 2, 0, 0, 0, "", "", false, 3, "SMALLINT"},
      {7, 0, 2, -1, 0, 0, "", "", false, 3, "NUMERIC(4,1)"},
      {8, 0, 4, -2, 0, 0, "DEFAULT 0", "", true, 3, "NUMERIC(9,2) DEFAULT 0 NOT NULL"},
      {27, 0, 8, -2, 0, 0, "", "", false, 1, "NUMERIC(15,2)"},
      {27, 0, 8, 0, 0, 0, "", "", false, 1, "DOUBLE PRECISION"},
      {35, 0, 8, 0, 0, 0, "", "", false, 1, "DATE"},
      {35, 0, 8, 0, 0, 0, "", "", false, 3, "TIMESTAMP"},
      {14, 0, 8, 0, 0, 0, "", "", false, 3, "CHAR(8)"},
      {261, 0, 8, 0, 0, 80, "", "", false, 3, "BLOB"},
      {261, 1, 8, 0, 0, 4096, "", "", false, 3, "BLOB SUB_TYPE 1 SEGMENT SIZE 4096"},
      // A computed column shows its expression, never a default.
      {8, 0, 4, 0, 0, 0, "DEFAULT 1", "(A + B)", false, 3, "INTEGER COMPUTED BY (A + B)"},
      {9999, 0, 0, 0, 0, 0, "DEFAULT 1", "", true, 3, ""},
      // A declared precision is shown in place of the storage's digits, and
      // sub type 2 says DECIMAL.
      {16, 1, 8, -2, 10, 0, "", "", false, 3, "NUMERIC(10,2)"},
      {16, 2, 8, -2, 12, 0, "", "", true, 3, "DECIMAL(12,2) NOT NULL"},
      {8, 2, 4, -1, 3, 0, "", "", false, 3, "DECIMAL(3,1)"},
      {7, 1, 2, -1, 4, 0, "", "", false, 3, "NUMERIC(4,1)"},
      {16, 0, 8, -3, 0, 0, "", "", false, 3, "NUMERIC(18,3)"},
      {16, 0, 8, 0, 0, 0, "", "", false, 3, "BIGINT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StructureColumnDefinition(c.type, c.subType, c.length, c.scale, c.precision, c.segment, c.def, c.computed, c.notNull,
                                        c.dialect),
              c.expected)
        << c.type << " " << c.scale;
  EXPECT_EQ(StructureIndexType(true, false, false), "UA");
  EXPECT_EQ(StructureIndexType(false, false, false), "A");
  EXPECT_EQ(StructureIndexType(true, true, false), "UD");
  EXPECT_EQ(StructureIndexType(false, false, true), "AFK");
}

TEST_F(StructureReportTest, ShowsThePreviewAndWaitsForItToClose) {
  OpenFixture();
  int pages = 0;
  String caption;
  const std::string pdf = folder.File("Struktur.pdf");
  presenter.Answer(1, pdf);
  presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* preview = dynamic_cast<TQRStandardPreview*>(form);
    ASSERT_NE(preview, nullptr);
    pages = preview->Report()->PageCount();
    caption = preview->Caption();
    // Kept for a person to look at: build/tests/app/Struktur.pdf.
    EXPECT_TRUE(preview->SavePdf());
    preview->Close();
  });
  TStringList tables;
  ShowStructureReport(&tables);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(caption, "Vorschau - Tabellenstruktur");
  TRenderedPdfPage shown;
  ASSERT_TRUE(RenderPdfPage(pdf, 1, 96, shown)) << "pdftoppm (poppler-utils) must be installed";
  EXPECT_GT(shown.DarkPixels(0, 0, shown.width, 60), 100);  // the header texts
  std::error_code ignored;
  std::filesystem::copy_file(pdf, "Struktur.pdf", std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace
