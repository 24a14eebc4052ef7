// The structure report: per table of the database its name, one line per
// column with its SQL type, one line per index with its fields and a short
// type code, and a rule under each table - shown in the report preview, from
// which the user prints it.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/gui/Forms.h"
#include "platform/report/Report.h"
#include "platform/rtl/Classes.h"

class TqrTabStructur : public TForm {
  DECLARE_CLASS(TqrTabStructur, TForm)
 public:
  explicit TqrTabStructur(TComponent* AOwner);
  ~TqrTabStructur() override;

  TQuickRep* QReport = nullptr;
  TQRBand* PageHeaderBand1 = nullptr;
  TQRLabel* qlProjektName = nullptr;
  TQRSysData* QRSysData1 = nullptr;
  TQRSysData* QRSysData3 = nullptr;
  TQRChildBand* ChildBand1 = nullptr;
  TQRBand* qbTabellen = nullptr;
  TQRDBText* qtTabellenName = nullptr;
  TQRSubDetail* qbFelder = nullptr;
  TQRDBText* qtFeldName = nullptr;
  TQRDBText* qtDefinition = nullptr;
  TQRBand* GroupHeaderBand2 = nullptr;
  TQRSubDetail* qbIndizes = nullptr;
  TQRDBText* qtIndexName = nullptr;
  TQRDBText* qtFelder = nullptr;
  TQRDBText* qtTyp = nullptr;
  TQRBand* GroupFooterBand1 = nullptr;
  TQRShape* QRShape1 = nullptr;

  TQuery* quTabellen = nullptr;
  TQuery* quFelder = nullptr;
  TQuery* quIndizes = nullptr;
  TQuery* qu = nullptr;

  void qbTabellenBeforePrint(TQRCustomBand* Sender, bool& PrintBand);
  void qbFelderNeedData(TObject* Sender, bool& MoreData);
  void qbFelderAfterPrint(TQRCustomBand* Sender, bool BandPrinted);
  void qbIndizesNeedData(TObject* Sender, bool& MoreData);
  void qbIndizesAfterPrint(TQRCustomBand* Sender, bool BandPrinted);
  void GroupFooterBand1BeforePrint(TQRCustomBand* Sender, bool& PrintBand);
  void quFelderCalcFields(TDataSet* DataSet);
  void quIndizesCalcFields(TDataSet* DataSet);

  // Fills the header and opens the table query for the tables named (every
  // user table when the list is empty), each found in the catalogue's
  // spelling; the report is then ready to prepare.
  void OpenFor(TStrings* Tables);

 private:
  int fDialect = 1;
};

// The "Definition" of a column from its catalogue values (field type, sub-type,
// length, scale as the catalogue holds it (negative), declared precision (0
// when not given), segment length, default and computed sources, null flag);
// the SQL dialect tells a type-35 column's name. A scaled number shows its
// declared precision, and DECIMAL for sub type 2.
String StructureColumnDefinition(int FieldType, int SubType, int Length, int Scale, int Precision,
                                 int SegmentLength, const String& DefaultSource, const String& ComputedSource,
                                 bool NotNull, int Dialect);
// The "Typ" of an index: "U" when unique, then "D" descending or "A"
// ascending, then "FK" when it belongs to a foreign key.
String StructureIndexType(bool Unique, bool Descending, bool ForeignKey);

// Shows the structure report of the tables named (all when the list is
// empty) in the preview and returns when the preview is closed.
void ShowStructureReport(TStrings* Tables);
