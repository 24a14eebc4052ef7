// The main window's table overview page: the list of the open database's
// tables with a mark and a record count, and the page's commands on the
// marked tables.
#include "app/fmMain.h"

void TfmMainForm::CreateTableOverviewPage() {
  qzMTableList = new TqzMemData(this);
  qzMTableList->SetName("qzMTableList");
  auto* checked = new TSmallintField(this);
  checked->SetFieldName("Checked");
  checked->SetDataSet(qzMTableList);
  auto* tableName = new TStringField(this);
  tableName->SetFieldName("TableName");
  tableName->SetSize(80);
  tableName->SetDataSet(qzMTableList);
  auto* recordCount = new TIntegerField(this);
  recordCount->SetFieldName("RecordCount");
  recordCount->SetDisplayFormat("0.,");
  recordCount->SetDataSet(qzMTableList);
  qzMTableList->Open();

  dsTableList = new TDataSource(this);
  dsTableList->SetName("dsTableList");
  dsTableList->SetDataSet(qzMTableList);

  paTUButtons = new TPanel(this);
  paTUButtons->SetName("paTUButtons");
  paTUButtons->SetParent(tsTabRecords);
  paTUButtons->SetCaption("");
  paTUButtons->SetAlign(alTop);
  paTUButtons->SetHeight(25);

  int left = 2;
  auto button = [this, &left](const char* name, const char* caption, const char* hint, int width) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(paTUButtons);
    b->SetBounds(left, 4, width, 17);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetFlat(true);
    left += width + 2;
    return b;
  };
  const char* const printHint = "Druckt alle Tabellen und deren Recordanzahl aus";
  sbTURead = button("sbTURead", "&Count Lesen", "Liest zu allen Tabellen die Anzahl der Records", 75);
  sbTUMarkInvert = button("sbTUMarkInvert", "&Mark. invertieren", "Invertiert die Markierung", 95);
  // Printing waits for the table list's report link.
  sbTUPrint = button("sbTUPrint", "&Drucken", printHint, 53);
  sbTUPrint->SetVisible(false);
  left -= 55;
  sbTUExport = button("sbTUExport", "&Export Tabelle ", "Exportiert die ausgewählte Tabelle als CSV Datei", 90);
  sbTUImport = button("sbTUImport", "&Import Tabelle", "Exportiert eine CSV Datei in die ausgewählte Tabelle ", 90);
  sbTUEmpty = button("sbTUEmpty", "Tabellen &Leeren", "Leert die markierten Tabellen", 90);
  sbTUStructur = button("sbTUStructur", "&Struktur", printHint, 60);
  sbIndex = button("sbIndex", "ID&X Statistics", printHint, 80);

  qzgTableNames = new TqzDBGrid(this);
  qzgTableNames->SetName("qzgTableNames");
  qzgTableNames->SetParent(tsTabRecords);
  qzgTableNames->SetAlign(alClient);
  qzgTableNames->SetKeyField("RecId");
  qzgTableNames->SetShowSummaryFooter(true);
  qzgTableNames->SetLookAndFeel(lfFlat);
  qzgTableNames->SetOptionsBehavior(TqzDBGridOptionsBehavior{
      edgoAutoSearch, edgoAutoSort, edgoDragScroll, edgoImmediateEditor, edgoMultiSort, edgoTabs, edgoTabThrough,
      edgoVertThrough});
  // The grid's behaviour set has no names for these two; the tree list's own set has.
  TqzTreeListOptionsEx extra = qzgTableNames->OptionsEx();
  extra += TqzTreeListOptionsEx{aoAnsiSort, aoAutoCopySelectedToClipboard};
  qzgTableNames->SetOptionsEx(extra);
  qzgTableNames->SetOptionsDB(TqzDBGridOptionsDB{edgoCancelOnExit, edgoCanNavigation, edgoConfirmDelete,
                                                 edgoLoadAllRecords, edgoUseBookmarks});
  qzgTableNames->SetOptionsView(TqzDBGridOptionsView{edgoAutoWidth, edgoBandHeaderWidth, edgoHideFocusRect,
                                                     edgoHotTrack, edgoInvertSelect, edgoUseBitmap});
  qzgTableNames->SetDataSource(dsTableList);

  qzgTableNamesChecked =
      static_cast<TqzDBGridCheckColumn*>(qzgTableNames->CreateColumnOfClass(TqzDBGridCheckColumn::StaticClass()));
  qzgTableNamesChecked->SetName("qzgTableNamesChecked");
  qzgTableNamesChecked->SetCaption("");
  qzgTableNamesChecked->SetWidth(28);
  qzgTableNamesChecked->SetValueChecked("1");
  qzgTableNamesChecked->SetValueUnchecked("0");
  qzgTableNamesChecked->SetFieldName("Checked");

  auto textColumn = [this](const char* name, const char* caption, int width, const char* field) {
    auto* column =
        static_cast<TqzDBGridMaskColumn*>(qzgTableNames->CreateColumnOfClass(TqzDBGridMaskColumn::StaticClass()));
    column->SetName(name);
    column->SetCaption(caption);
    column->SetWidth(width);
    column->SetDisableEditor(true);
    column->SetFieldName(field);
    return column;
  };
  qzgTableNamesTableName = textColumn("qzgTableNamesTableName", "Tabellenname", 454, "TableName");
  qzgTableNamesTableName->SetSummaryFooterType(cstCount);
  qzgTableNamesTableName->SetSummaryFooterField("RecId");
  qzgTableNamesTableName->SetSummaryFooterFormat("Anzahl: 0");
  qzgTableNamesRecordCount = textColumn("qzgTableNamesRecordCount", "Anzahl Records", 269, "RecordCount");
  qzgTableNamesRecordCount->SetSummaryFooterType(cstSum);
  qzgTableNamesRecordCount->SetSummaryFooterField("RecordCount");
  qzgTableNamesRecordCount->SetSummaryFooterFormat("Sum Records: 0");
}
