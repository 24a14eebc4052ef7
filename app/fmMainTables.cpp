// The main window's table overview page: the list of the open database's
// tables with a mark and a record count, and the page's commands on the
// marked tables.
#include "app/fmMain.h"

#include "app/qTabStructur.h"
#include "app/uCommonLib.h"
#include "app/uDBLib.h"
#include "platform/rtl/SysUtils.h"

#include <exception>
#include <utility>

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
  sbTUPrint = button("sbTUPrint", "&Drucken", printHint, 53);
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
      edgoAnsiSort, edgoAutoCopySelectedToClipboard, edgoAutoSearch, edgoAutoSort, edgoDragScroll,
      edgoImmediateEditor, edgoMultiSort, edgoTabs, edgoTabThrough, edgoVertThrough});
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
  qzgTableNames->SetOnMouseDown(TMouseEvent(this, &TfmMainForm::qzgTableNamesMouseDown));

  sbTURead->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUReadClick));
  sbTUMarkInvert->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUMarkInvertClick));
  sbTUEmpty->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUEmptyClick));
  sbTUStructur->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUStructurClick));
  sbIndex->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbIndexClick));
}

namespace {

// Closes the lookup query however a command that uses it ends, so that no
// cursor and no transaction of it stays open.
class TClosingQuery {
 public:
  explicit TClosingQuery(TQuery* Query) : fQuery(Query) {}
  ~TClosingQuery() {
    try {
      fQuery->Close();
    } catch (const std::exception&) {
      // The command's own error is the one to show.
    }
  }
  TClosingQuery(const TClosingQuery&) = delete;
  TClosingQuery& operator=(const TClosingQuery&) = delete;

 private:
  TQuery* fQuery;
};

}  // namespace

TTableListWalk::TTableListWalk(TDataSet* List, std::function<void()> OnFailure)
    : fList(List), fOnFailure(std::move(OnFailure)), fBookmark(List->GetBookmark()),
      fUncaught(std::uncaught_exceptions()) {
  fList->DisableControls();
}

TTableListWalk::~TTableListWalk() {
  if (fOnFailure && std::uncaught_exceptions() > fUncaught) {
    try {
      fOnFailure();
    } catch (const std::exception&) {
      // The walk's own error is the one to show.
    }
  }
  try {
    if (fList->State() == dsEdit || fList->State() == dsInsert) fList->Cancel();
    if (!fBookmark.empty() && fList->BookmarkValid(fBookmark)) fList->GotoBookmark(fBookmark);
  } catch (const std::exception&) {
    // As above; the list stays where the walk left it.
  }
  fList->FreeBookmark(fBookmark);
  fList->EnableControls();
}

bool TTableListWalk::IsMarked() const { return fList->FieldByName("Checked")->AsInteger() == 1; }

int TTableListWalk::CountMarked() {
  int n = 0;
  for (fList->First(); !fList->Eof(); fList->Next())
    if (IsMarked()) ++n;
  return n;
}

String TTableListWalk::ListedName() const { return fList->FieldByName("TableName")->AsString(); }

TListedTableNames::TListedTableNames(TDatabase* Database) {
  if (!Database->Connected()) return;
  TStringList names;
  try {
    Session().GetTableNames("_DataBase_", "", false, false, &names);
  } catch (const std::exception&) {
    // Every name is then taken as listed.
  }
  for (int i = 0; i < names.Count(); ++i) fNames.push_back(names[i]);
}

String TListedTableNames::Exact(const String& Listed) const {
  for (const String& name : fNames)
    if (CapitalizeName(name) == Listed) return name;
  for (const String& name : fNames)
    if (SameText(name, Listed)) return name;
  return String();
}

String TListedTableNames::InCapitalsForSql(const String& Listed) const {
  const String exact = Exact(Listed);
  return exact.empty() ? SqlQuoteIdentifier(UpperCase(Listed), true) : SqlQuoteIdentifier(exact);
}

String TListedTableNames::AsListedForSql(const String& Listed) const {
  const String exact = Exact(Listed);
  return exact.empty() ? SqlQuoteIdentifier(Listed, true) : SqlNameOf(Listed, exact);
}

void TfmMainForm::qzgTableNamesMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  TTreeListHitData hit;
  qzgTableNames->GetHitInfo(TPoint{X, Y}, hit);
  if (hit.Kind != hkCell || hit.Column < 0 || qzgTableNames->GetColumn(hit.Column) != qzgTableNamesChecked) return;
  if (qzMTableList->IsEmpty()) return;
  TField* checked = qzMTableList->FieldByName("Checked");
  qzMTableList->Edit();
  checked->SetAsInteger(1 - checked->AsInteger());
  qzMTableList->Post();
}

void TfmMainForm::sbTUMarkInvertClick(TObject*) {
  TTableListWalk walk(qzMTableList);
  TField* checked = qzMTableList->FieldByName("Checked");
  for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next()) {
    qzMTableList->Edit();
    checked->SetAsInteger(1 - checked->AsInteger());
    qzMTableList->Post();
  }
}

void TfmMainForm::sbTUReadClick(TObject*) {
  {
    TTableListWalk walk(qzMTableList);
    TClosingQuery closing(quFind);
    const TListedTableNames catalogue(Database);
    const int marked = walk.CountMarked();
    TProgressScope progress("Ermittle Anzahl Records", qzMTableList->RecordCount());
    TField* count = qzMTableList->FieldByName("RecordCount");
    for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next()) {
      qzMTableList->Edit();
      if (marked > 0 && !walk.IsMarked()) {
        count->Clear();
      } else {
        quFind->Close();
        quFind->SQL()->SetText("Select count(*) from " +
                               catalogue.InCapitalsForSql(walk.ListedName()));
        quFind->Open();
        count->SetAsInteger(quFind->Fields()->Fields(0)->AsInteger());
        quFind->Close();
      }
      qzMTableList->Post();
      StepProgress(1);
    }
  }
  UpdateControls();
}

void TfmMainForm::sbTUEmptyClick(TObject*) {
  String report;
  {
    TTableListWalk walk(qzMTableList);
    const int marked = walk.CountMarked();
    if (MessageDlg("Sollen die " + std::to_string(marked) + " Tabellen wirklich geleert werden?", mtConfirmation,
                   TMsgDlgButtons{mbYes, mbNo}) != mrYes)
      return;
    TClosingQuery closing(quFind);
    const TListedTableNames catalogue(Database);
    TField* count = qzMTableList->FieldByName("RecordCount");
    for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next()) {
      if (!walk.IsMarked()) continue;
      const String listed = walk.ListedName();
      const String table = catalogue.InCapitalsForSql(listed);
      quFind->Close();
      quFind->SQL()->SetText("Delete from " + table);
      try {
        quFind->ExecSQL();
      } catch (const std::exception&) {
        // What could not be deleted shows in the count below.
      }
      quFind->SQL()->SetText("Select count(*) from " + table);
      quFind->Open();
      const int left = quFind->Fields()->Fields(0)->AsInteger();
      quFind->Close();
      qzMTableList->Edit();
      count->SetAsInteger(left);
      qzMTableList->Post();
      if (left > 0) report += listed + " -> " + std::to_string(left) + "\r\n";
    }
  }
  if (!report.empty())
    ShowResultMessage("Folgende Tabellen enthielten nach dem Löschen noch Records:\r\n" + report, mtWarning);
  UpdateControls();
}

void TfmMainForm::sbTUStructurClick(TObject*) {
  TStringList tables;
  {
    TTableListWalk walk(qzMTableList);
    for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next())
      if (walk.IsMarked()) tables.Add(walk.ListedName());
  }
  ShowStructureReport(&tables);
}

void TfmMainForm::sbIndexClick(TObject*) {
  if (fDatabaseKind != dkInterBase && fDatabaseKind != dkOracle) return;
  {
    TTableListWalk walk(qzMTableList);
    const int marked = walk.CountMarked();
    const int n = marked > 0 ? marked : qzMTableList->RecordCount();
    if (MessageDlg("Möchten Sie die Statistik der Indizes der ausgewählten Tabellen (" + std::to_string(n) +
                       ") neu berechnen?",
                   mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes) {
      TClosingQuery closing(quFind);
      const TListedTableNames catalogue(Database);
      TProgressScope progress(fDatabaseKind == dkInterBase ? "Neuberechnen der Indizes (SET STATISTICS)"
                                                           : "Neuberechnen der Indizes (ANALYZE TABLE)",
                              n);
      for (qzMTableList->First(); !qzMTableList->Eof(); qzMTableList->Next()) {
        if (marked > 0 && !walk.IsMarked()) continue;
        const String listed = walk.ListedName();
        if (fDatabaseKind == dkInterBase) {
          quFind->Close();
          const String exact = catalogue.Exact(listed);
          quFind->SQL()->SetText("select RDB$INDEX_NAME from rdb$indices where RDB$RELATION_NAME = " +
                                 SqlQuoteString(exact.empty() ? UpperCase(listed) : exact));
          quFind->Open();
          for (; !quFind->Eof(); quFind->Next())
            Database->Execute("SET STATISTICS INDEX " +
                              SqlQuoteIdentifier(quFind->FieldByName("RDB$INDEX_NAME")->AsString()));
          quFind->Close();
        } else {
          try {
            Database->Execute("ANALYZE TABLE " + catalogue.AsListedForSql(listed) +
                              " COMPUTE STATISTICS FOR TABLE FOR ALL INDEXES FOR ALL INDEXED COLUMNS");
          } catch (const std::exception&) {
            // A table the server cannot analyse keeps its old statistics.
          }
        }
        StepProgress(1);
      }
    }
  }
  UpdateControls();
}
