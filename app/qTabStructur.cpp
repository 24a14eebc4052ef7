// The structure report form: its bands, queries and events.
#include "app/qTabStructur.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/uDBLib.h"
#include "app/uDBStructs.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqrTabStructur)

namespace {

const char* const kDatabaseName = "_Database_";

template <class F>
F* AddField(TDataSet* DataSet, const char* Name, int Size = 0) {
  auto* field = new F(DataSet);
  field->SetFieldName(Name);
  if (Size > 0) field->SetSize(Size);
  field->SetDataSet(DataSet);
  return field;
}

template <class F>
F* AddCalcField(TDataSet* DataSet, const char* Name, int Size) {
  F* field = AddField<F>(DataSet, Name, Size);
  field->SetFieldKind(fkCalculated);
  return field;
}

TQuery* NewQuery(TComponent* Owner, const char* Name) {
  auto* query = new TQuery(Owner);
  query->SetName(Name);
  query->SetDatabaseName(kDatabaseName);
  return query;
}

template <class I>
I* AddItem(TComponent* Owner, TQRCustomBand* Band, const char* Name, Integer Left, Integer Top, Integer Width,
           Integer Height) {
  auto* item = new I(Owner, Band);
  item->SetName(Name);
  item->SetBounds(Left, Top, Width, Height);
  return item;
}

TQRDBText* AddDBText(TComponent* Owner, TQRCustomBand* Band, const char* Name, TDataSet* DataSet, const char* Field,
                     Integer Left, Integer Width) {
  auto* text = AddItem<TQRDBText>(Owner, Band, Name, Left, 0, Width, 15);
  text->SetDataSet(DataSet);
  text->SetDataField(Field);
  text->SetAutoSize(false);
  return text;
}

void SetArial(TFont* Font, Integer Height, bool Bold = false) {
  Font->SetName("Arial");
  Font->SetHeight(Height);
  Font->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
}

// The names the catalogue holds for the user's tables and views.
std::vector<String> RelationNames() {
  TStringList names;
  Session().GetTableNames(kDatabaseName, "", false, false, &names);
  std::vector<String> held;
  for (int i = 0; i < names.Count(); ++i) held.push_back(names[i]);
  return held;
}

// A table name as given (the table list shows it with one capital) in the
// catalogue's spelling: in capitals where the catalogue holds it so, else
// the spelling of a table made in other letter case or with blanks; a name
// the catalogue does not hold stays in capitals and so names no table.
String CatalogueSpelling(const std::vector<String>& Held, const String& Name) {
  const String capitals = AnsiUpperCase(Name);
  if (std::find(Held.begin(), Held.end(), capitals) != Held.end()) return capitals;
  if (std::find(Held.begin(), Held.end(), Name) != Held.end()) return Name;
  for (const String& held : Held)
    if (AnsiUpperCase(held) == capitals) return held;
  return capitals;
}

}  // namespace

String StructureColumnDefinition(int FieldType, int SubType, int Length, int Scale, int Precision,
                                 int SegmentLength, const String& DefaultSource, const String& ComputedSource,
                                 bool NotNull, int Dialect) {
  const String type = ColumnTypeText(FieldType, SubType, Length, -Scale, Precision, SegmentLength, Dialect);
  if (type.empty()) return String();
  return type + ColumnClauses(DefaultSource, ComputedSource, NotNull);
}

String StructureIndexType(bool Unique, bool Descending, bool ForeignKey) {
  String result = Unique ? "U" : "";
  result += Descending ? "D" : "A";
  if (ForeignKey) result += "FK";
  return result;
}

TqrTabStructur::TqrTabStructur(TComponent* AOwner) : TForm(AOwner) {
  SetName("qrTabStructur");
  SetCaption("Tabellenstruktur");

  quTabellen = NewQuery(this, "quTabellen");
  quTabellen->SQL()->Add(
      "Select RDB$RELATION_NAME from RDB$RELATIONS WHERE (RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL)");
  AddField<TStringField>(quTabellen, "RDB$RELATION_NAME", 31);

  quFelder = NewQuery(this, "quFelder");
  quFelder->SQL()->Add(
      "SELECT RF.RDB$FIELD_NAME, f.RDB$Field_TYPE, f.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, "
      "RF.RDB$NULL_FLAG, RF.RDB$DEFAULT_SOURCE, F.RDB$COMPUTED_SOURCE, F.RDB$SEGMENT_LENGTH, "
      "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION");
  quFelder->SQL()->Add(
      "FROM RDB$RELATION_FIELDS RF, RDB$FIELDS F where RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME AND "
      "RF.RDB$RELATION_NAME = :Tabelle ORDER BY RDB$FIELD_POSITION");
  quFelder->ParamByName("Tabelle")->SetDataType(ftString);
  AddField<TStringField>(quFelder, "RDB$FIELD_NAME", 31);
  AddField<TSmallintField>(quFelder, "RDB$FIELD_TYPE");
  AddField<TSmallintField>(quFelder, "RDB$FIELD_SUB_TYPE");
  AddField<TSmallintField>(quFelder, "RDB$FIELD_LENGTH");
  AddField<TSmallintField>(quFelder, "RDB$FIELD_SCALE");
  AddField<TSmallintField>(quFelder, "RDB$NULL_FLAG");
  AddField<TMemoField>(quFelder, "RDB$DEFAULT_SOURCE");
  AddField<TMemoField>(quFelder, "RDB$COMPUTED_SOURCE");
  AddField<TSmallintField>(quFelder, "RDB$SEGMENT_LENGTH");
  AddField<TSmallintField>(quFelder, "RDB$CHARACTER_LENGTH");
  AddField<TSmallintField>(quFelder, "RDB$FIELD_PRECISION");
  AddCalcField<TStringField>(quFelder, "Definition", 100);
  quFelder->SetOnCalcFields(TDataSetNotifyEvent(this, &TqrTabStructur::quFelderCalcFields));

  quIndizes = NewQuery(this, "quIndizes");
  quIndizes->SQL()->Add(
      "Select RDB$INDEX_NAME, RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, RDB$FOREIGN_KEY from rdb$INDICES Where "
      "RDB$RELATION_NAME = :Tabelle ORDER BY RDB$INDEX_ID");
  quIndizes->ParamByName("Tabelle")->SetDataType(ftString);
  AddField<TStringField>(quIndizes, "RDB$INDEX_NAME", 31);
  AddField<TSmallintField>(quIndizes, "RDB$UNIQUE_FLAG");
  AddField<TSmallintField>(quIndizes, "RDB$INDEX_TYPE");
  AddField<TStringField>(quIndizes, "RDB$FOREIGN_KEY", 31);
  AddCalcField<TStringField>(quIndizes, "Felder", 255);
  AddCalcField<TStringField>(quIndizes, "Typ", 5);
  quIndizes->SetOnCalcFields(TDataSetNotifyEvent(this, &TqrTabStructur::quIndizesCalcFields));

  qu = NewQuery(this, "qu");

  QReport = new TQuickRep(this);
  QReport->SetName("QReport");
  QReport->SetDataSet(quTabellen);
  QReport->Page()->SetPaperSize(210, 297);
  QReport->Page()->SetOrientation(TQRPaperOrientation::poPortrait);
  QReport->Page()->SetColumns(1);
  QReport->SetUnits(TQRUnit::MM);
  QReport->SetZoom(100);
  SetArial(QReport->Font(), -13);
  QReport->SetOptions(TQuickRepOptions{TQuickRepOption::FirstPageHeader, TQuickRepOption::LastPageFooter});
  QReport->SetPrintIfEmpty(false);
  QReport->SetReportTitle("Tabellenstruktur");

  PageHeaderBand1 = new TQRBand(this, QReport, rbPageHeader);
  PageHeaderBand1->SetName("PageHeaderBand1");
  PageHeaderBand1->SetHeight(19);
  qlProjektName = AddItem<TQRLabel>(this, PageHeaderBand1, "qlProjektName", 0, 2, 300, 15);
  qlProjektName->Font()->SetName("Arial");
  qlProjektName->Font()->SetSize(10);
  // Date and page number stand at the right, the page number at the band's edge.
  const Integer bandWidth =
      QRMMToUnits(QReport->Page()->Width() - QReport->Page()->LeftMargin() - QReport->Page()->RightMargin());
  QRSysData1 = AddItem<TQRSysData>(this, PageHeaderBand1, "QRSysData1", bandWidth - 230, 2, 120, 15);
  QRSysData1->SetData(qrsDate);
  QRSysData1->SetText("Datum: ");
  QRSysData1->SetAlignment(taRightJustify);
  QRSysData3 = AddItem<TQRSysData>(this, PageHeaderBand1, "QRSysData3", bandWidth - 90, 2, 90, 15);
  QRSysData3->SetData(qrsPageNumber);
  QRSysData3->SetText("Seite: ");
  QRSysData3->SetAlignment(taRightJustify);

  ChildBand1 = new TQRChildBand(this, PageHeaderBand1);
  ChildBand1->SetName("ChildBand1");
  ChildBand1->SetHeight(8);
  ChildBand1->Frame()->SetDrawTop(true);

  qbTabellen = new TQRBand(this, QReport, rbDetail);
  qbTabellen->SetName("qbTabellen");
  qbTabellen->SetHeight(37);
  qbTabellen->SetBeforePrint(TQRBandBeforePrintEvent(this, &TqrTabStructur::qbTabellenBeforePrint));
  qtTabellenName = AddDBText(this, qbTabellen, "qtTabellenName", quTabellen, "RDB$RELATION_NAME", 0, 337);
  qtTabellenName->SetTop(8);
  qtTabellenName->SetHeight(18);
  SetArial(qtTabellenName->Font(), -15, true);

  qbFelder = new TQRSubDetail(this, QReport);
  qbFelder->SetName("qbFelder");
  qbFelder->SetHeight(17);
  qbFelder->SetMaster(QReport);
  qbFelder->SetPrintIfEmpty(false);
  qbFelder->SetOnNeedData(TQROnNeedDataEvent(this, &TqrTabStructur::qbFelderNeedData));
  qbFelder->SetAfterPrint(TQRBandAfterPrintEvent(this, &TqrTabStructur::qbFelderAfterPrint));
  qtFeldName = AddDBText(this, qbFelder, "qtFeldName", quFelder, "RDB$FIELD_NAME", 36, 241);
  qtDefinition = AddDBText(this, qbFelder, "qtDefinition", quFelder, "Definition", 284, bandWidth - 284);
  SetArial(qtFeldName->Font(), -12);
  SetArial(qtDefinition->Font(), -12);

  GroupHeaderBand2 = new TQRBand(this, QReport, rbGroupHeader);
  GroupHeaderBand2->SetName("GroupHeaderBand2");
  GroupHeaderBand2->SetHeight(16);

  qbIndizes = new TQRSubDetail(this, QReport);
  qbIndizes->SetName("qbIndizes");
  qbIndizes->SetHeight(16);
  qbIndizes->SetMaster(QReport);
  qbIndizes->SetPrintIfEmpty(false);
  qbIndizes->SetHeaderBand(GroupHeaderBand2);
  qbIndizes->SetOnNeedData(TQROnNeedDataEvent(this, &TqrTabStructur::qbIndizesNeedData));
  qbIndizes->SetAfterPrint(TQRBandAfterPrintEvent(this, &TqrTabStructur::qbIndizesAfterPrint));
  qtIndexName = AddDBText(this, qbIndizes, "qtIndexName", quIndizes, "RDB$INDEX_NAME", 36, 121);
  qtFelder = AddDBText(this, qbIndizes, "qtFelder", quIndizes, "Felder", 164, 505);
  qtTyp = AddDBText(this, qbIndizes, "qtTyp", quIndizes, "Typ", 676, 41);
  SetArial(qtIndexName->Font(), -12);
  SetArial(qtFelder->Font(), -12);
  SetArial(qtTyp->Font(), -12);

  GroupFooterBand1 = new TQRBand(this, QReport, rbGroupFooter);
  GroupFooterBand1->SetName("GroupFooterBand1");
  GroupFooterBand1->SetHeight(40);
  GroupFooterBand1->SetBeforePrint(TQRBandBeforePrintEvent(this, &TqrTabStructur::GroupFooterBand1BeforePrint));
  qbIndizes->SetFooterBand(GroupFooterBand1);
  QRShape1 = AddItem<TQRShape>(this, GroupFooterBand1, "QRShape1", 0, 12, bandWidth, 1);
  QRShape1->SetShape(qrsHorLine);
}

TqrTabStructur::~TqrTabStructur() {
  // The report's items read the queries while it lays out: the report goes first.
  delete QReport;
  QReport = nullptr;
}

void TqrTabStructur::OpenFor(TStrings* Tables) {
  TDatabase* database = Session().FindDatabase(kDatabaseName);
  String project;
  if (database) {
    project = database->AliasName();
    if (project.empty()) project = database->Params()->Values("SERVER NAME");
    fDialect = database->Connected() ? database->Connection().Dialect() : 1;
  }
  qlProjektName->SetCaption(project);

  // Names reach the statement as string literals, so a quote in one cannot
  // end the literal; a plain name gives the same text as before.
  if (Tables && Tables->Count() > 0) {
    const std::vector<String> held = database && database->Connected() ? RelationNames() : std::vector<String>();
    String line = "and (";
    for (int i = 0; i < Tables->Count(); ++i) {
      if (i > 0) line += " Or ";
      line += " RDB$RELATION_NAME = " + SqlQuoteString(CatalogueSpelling(held, Tables->Strings(i)));
    }
    quTabellen->SQL()->Add(line + ")");
  }
  quTabellen->SQL()->Add("Order by RDB$RELATION_NAME");
  quTabellen->Open();
}

void TqrTabStructur::qbTabellenBeforePrint(TQRCustomBand*, bool&) {
  const String table = quTabellen->FieldByName("RDB$RELATION_NAME")->AsString();
  quFelder->Close();
  quFelder->ParamByName("Tabelle")->SetAsString(table);
  quFelder->Open();
  quIndizes->Close();
  quIndizes->ParamByName("Tabelle")->SetAsString(table);
  quIndizes->Open();
}

void TqrTabStructur::qbFelderNeedData(TObject*, bool& MoreData) { MoreData = !quFelder->Eof(); }

void TqrTabStructur::qbFelderAfterPrint(TQRCustomBand*, bool) { quFelder->Next(); }

void TqrTabStructur::qbIndizesNeedData(TObject*, bool& MoreData) { MoreData = !quIndizes->Eof(); }

void TqrTabStructur::qbIndizesAfterPrint(TQRCustomBand*, bool) { quIndizes->Next(); }

void TqrTabStructur::GroupFooterBand1BeforePrint(TQRCustomBand*, bool& PrintBand) {
  PrintBand = !qbTabellen->ForceNewPage();
}

void TqrTabStructur::quFelderCalcFields(TDataSet* DataSet) {
  auto value = [DataSet](const char* name) { return DataSet->FieldByName(name); };
  // The length of a text column is kept in bytes; with a character set of
  // several bytes per character the catalogue has its length in characters too.
  TField* characters = value("RDB$CHARACTER_LENGTH");
  const int length = characters->IsNull() ? value("RDB$FIELD_LENGTH")->AsInteger() : characters->AsInteger();
  DataSet->FieldByName("Definition")
      ->SetAsString(StructureColumnDefinition(
          value("RDB$FIELD_TYPE")->AsInteger(), value("RDB$FIELD_SUB_TYPE")->AsInteger(), length,
          value("RDB$FIELD_SCALE")->AsInteger(), value("RDB$FIELD_PRECISION")->AsInteger(),
          value("RDB$SEGMENT_LENGTH")->AsInteger(), value("RDB$DEFAULT_SOURCE")->AsString(),
          value("RDB$COMPUTED_SOURCE")->AsString(), value("RDB$NULL_FLAG")->AsInteger() == 1, fDialect));
}

void TqrTabStructur::quIndizesCalcFields(TDataSet* DataSet) {
  const String index = DataSet->FieldByName("RDB$INDEX_NAME")->AsString();
  qu->Close();
  qu->SQL()->Clear();
  qu->SQL()->Add("Select RDB$FIELD_NAME from rdb$INDEX_Segments where RDB$INDEX_NAME = " + SqlQuoteString(index) +
                 " ORDER BY RDB$FIELD_POSITION");
  qu->Open();
  String fields;
  for (; !qu->Eof(); qu->Next()) {
    if (!fields.empty()) fields += ",";
    fields += qu->Fields()->Fields(0)->AsString();
  }
  qu->Close();
  DataSet->FieldByName("Felder")->SetAsString(fields);
  DataSet->FieldByName("Typ")->SetAsString(
      StructureIndexType(DataSet->FieldByName("RDB$UNIQUE_FLAG")->AsInteger() == 1,
                         DataSet->FieldByName("RDB$INDEX_TYPE")->AsInteger() == 1,
                         !DataSet->FieldByName("RDB$FOREIGN_KEY")->AsString().empty()));
}

void ShowStructureReport(TStrings* Tables) {
  auto form = std::make_unique<TqrTabStructur>(nullptr);
  form->OpenFor(Tables);
  form->QReport->Preview();
}
