// The main window and its stand-alone rules.
#include "app/fmMain.h"

#include "app/fFieldInspector.h"
#include "app/fInfo.h"
#include "app/fParams.h"
#include "app/fSearchReplace.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

const char* const MainCaption = "Halvenor Korvada";
TfmMainForm* fmMainForm = nullptr;
const char* const ControlCharacterPathMessage =
    "Der Datenbankpfad enthält Steuerzeichen und kann nicht geöffnet werden.";

String CapitalizeName(const String& Name) {
  String result = Name;
  for (size_t i = 0; i < result.size(); ++i) {
    const char c = result[i];
    if (i == 0 && c >= 'a' && c <= 'z') result[i] = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') result[i] = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

Byte DatabaseKindOf(const String& DriverName) {
  if (SameText(DriverName, "Oracle")) return dkOracle;
  if (SameText(DriverName, "Intrbase")) return dkInterBase;
  return dkOther;
}

String DatabaseCaption(bool Connected, const String& AliasName, const String& Path, bool IsSQLBased) {
  String caption = MainCaption;
  if (Connected) caption += " - " + (AliasName.empty() ? Path : AliasName);
  return caption + (IsSQLBased ? " (SQL)" : " (File)");
}

void UpdateRecentAliases(TRecentAliases& Aliases, const String& Name) {
  if (Name.empty()) return;
  for (int i = 0; i < RecentAliasCount; ++i)
    if (Aliases[i] == Name) {
      for (int j = i; j < RecentAliasCount - 1; ++j) Aliases[j] = Aliases[j + 1];
      break;
    }
  for (int j = RecentAliasCount - 1; j > 0; --j) Aliases[j] = Aliases[j - 1];
  Aliases[0] = Name;
}

String RecentMenuCaption(int Index, const String& Alias) { return "&" + std::to_string(Index + 1) + " " + Alias; }

bool RecentMenuVisible(const String& Alias) { return !Alias.empty(); }

bool PathHasControlCharacters(const String& Path) {
  for (unsigned char c : Path)
    if (c < ' ' || c == 0x7F) return true;
  return false;
}

bool AddDatabasePathParams(const String& Path, TStrings* Params) {
  if (PathHasControlCharacters(Path)) return false;
  Params->Clear();
  Params->Add("SERVER NAME=" + Path);
  for (const char* line : {"OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8", "LANGDRIVER=DBWINWE0", "SQLQRYMODE=",
                           "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
                           "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
                           "BLOBS TO CACHE=64", "BLOB SIZE=32"})
    Params->Add(line);
  return true;
}

void SetDefaultLogin(Byte Kind, TStrings* Params) {
  if (Kind == dkOracle) {
    Params->SetValues("PASSWORD", DefaultOraclePassword());
    return;
  }
  Params->SetValues("USER NAME", DefaultUserName());
  Params->SetValues("PASSWORD", DefaultPassword());
}

void ClearLogin(TStrings* Params) {
  Params->SetValues("USER NAME", "");
  Params->SetValues("PASSWORD", "");
}

void SplitStatements(const String& Text, TStrings* List) {
  List->Clear();
  String rest = Trim(Text);
  if (rest.empty() || rest.back() != ';') rest += ';';
  // The flags carry over from scan to scan. A scan that finds no split starts
  // again with them as they stand, which inverts them wherever the quotes of
  // the rest are unbalanced; that second scan splits at the final ";" at the latest.
  bool single = false, dbl = false;
  while (!rest.empty()) {
    for (size_t i = 0; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c == '\'')
        single = !single;
      else if (c == '"')
        dbl = !dbl;
      else if (c == ';' && !single && !dbl) {
        const String statement = Trim(std::string_view(rest).substr(0, i));
        rest.erase(0, i + 1);
        if (!statement.empty()) List->Add(statement);
        break;
      }
    }
  }
}

bool IsSelectStatement(const String& Statement) { return UpperCase(Trim(Statement).substr(0, 6)) == "SELECT"; }

String ElapsedText(Cardinal StartTicks) {
  const Cardinal ms = GetTickCount() - StartTicks;
  const Cardinal s = ms / 1000;
  if (s == 0) return std::to_string(ms) + " Ticks";
  if (s < 60) return std::to_string(s) + " Sekunden";
  return std::to_string(ms / 60000) + " Minunten und " + std::to_string(s % 60) + " Sekunden";
}

void ShowResultMessage(const String& Text, TMsgDlgType Kind) {
  if (!Application->Active()) {
    switch (Kind) {
      case mtWarning: MessageBeep(MB_ICONEXCLAMATION); break;
      case mtError: MessageBeep(MB_ICONHAND); break;
      case mtInformation: MessageBeep(MB_ICONASTERISK); break;
      case mtConfirmation: MessageBeep(MB_ICONQUESTION); break;
      case mtCustom: break;
    }
  }
  MessageDlg(Text, Kind, TMsgDlgButtons{mbOK});
}

String RunScript(const TStrings* Statements, const TExecuteStatementProc& Execute,
                 const std::function<void(const String& StatusText)>& ShowStatus) {
  constexpr int SummaryLimit = 20;
  int successes = 0;
  String summary;
  for (int i = 0; i < Statements->Count(); ++i) {
    String result;
    if (Execute((*Statements)[i], result)) {
      ++successes;
      ShowStatus(std::to_string(successes) + ": " + result);
      if (successes < SummaryLimit) summary += "\r" + result;
      continue;
    }
    const String question = "Im Sql Nr. " + std::to_string(i + 1) + " ist ein folgender Fehler aufgetreten:\r\r" +
                            result + "\r\rMöchten Sie die Ausführung trotzdem fortsätzen?";
    if (MessageDlg(question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes) break;
    if (successes < SummaryLimit) summary += "\rFehler bei der Ausführung";
  }
  if (successes >= SummaryLimit) summary += "\r...";
  return "Es wurden " + std::to_string(successes) + " Sql's ausgeführt:" + summary;
}

String ReplaceAllIgnoringCase(const String& Text, const String& Old, const String& New) {
  return StringReplace(Text, Old, New, TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

void TSqlHistory::Add(const String& Statement) {
  if (fEntries.empty() || AnsiCompareText(fEntries.back(), Statement) != 0) fEntries.push_back(Statement);
  fPosition = Count();
}

bool TSqlHistory::Back(String& EditorText) {
  if (!CanGoBack()) return false;
  EditorText = fEntries[--fPosition];
  return true;
}

bool TSqlHistory::Forward(String& EditorText) {
  if (!CanGoForward()) return false;
  ++fPosition;
  EditorText = fPosition == Count() ? String() : fEntries[fPosition];
  return true;
}

String CleanPastedSql(const String& Text) {
  String text = Text;
  if (text.find("#$D#$A") != String::npos)
    for (const char* code : {"'#$D#$A'", "'#$D#$A", "#$D#$A'", "#$D#$A"})
      text = ReplaceAllIgnoringCase(text, code, "\r\n");
  const size_t marker = LowerCase(text).find("sql.text:");
  if (marker != String::npos) text = text.substr(std::min(text.size(), marker + 11));
  return text;
}

// ---------------------------------------------------------------------------
// The SQL editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(tMyMemo)

void tMyMemo::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PASTE) {
    WMPaste(Message);
    return;
  }
  TMemo::WndProc(Message);
}

void tMyMemo::WMPaste(TMessage& Message) {
  TMemo::WndProc(Message);
  const String pasted = Text();
  const String cleaned = CleanPastedSql(pasted);
  if (cleaned != pasted) SetText(cleaned);
}

// ---------------------------------------------------------------------------
// The main window
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TfmMainForm)

namespace {

TMenuItem* AddMenuItem(TComponent* Owner, TMenuItem* Parent, const char* Name, const String& Caption) {
  auto* item = new TMenuItem(Owner);
  if (*Name) item->SetName(Name);
  item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

}  // namespace

TfmMainForm::TfmMainForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("fmMainForm");
  SetCaption(MainCaption);
  SetWidth(769);
  SetHeight(594);
  SetPosition(poScreenCenter);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  mDatei = AddMenuItem(this, MainMenu1->Items(), "mDatei", "&Datei");
  mAliasOpen = AddMenuItem(this, mDatei, "mAliasOpen", "&Alias öffnen");
  mDIBDBOpen = AddMenuItem(this, mDatei, "mDIBDBOpen", "Interbase &Datenbank öffnen");
  mDIBDBOpenRemote = AddMenuItem(this, mDatei, "mDIBDBOpenRemote", "&Remote Interbase Datenbank öffnen");
  AddMenuItem(this, mDatei, "", "-");
  mDCloseDB = AddMenuItem(this, mDatei, "mDCloseDB", "&Datenbank schliessen");
  AddMenuItem(this, mDatei, "", "-");
  mDMetadaten = AddMenuItem(this, mDatei, "mDMetadaten", "&Metadaten erstellen");
  AddMenuItem(this, mDatei, "", "-");
  mDEnde = AddMenuItem(this, mDatei, "mDEnde", "&Ende");
  mDEnde->SetOnClick(TNotifyEvent(this, &TfmMainForm::mDEndeClick));
  AddMenuItem(this, mDatei, "", "-");
  for (int i = 0; i < RecentAliasCount; ++i) {
    mDAlias[i] = AddMenuItem(this, mDatei, ("mDAlias" + std::to_string(i)).c_str(), "");
    mDAlias[i]->SetVisible(false);
  }
  mHilfe = AddMenuItem(this, MainMenu1->Items(), "mHilfe", "&Hilfe");
  Info1 = AddMenuItem(this, mHilfe, "Info1", "&Info");
  Info1->SetOnClick(TNotifyEvent(this, &TfmMainForm::Info1Click));
  SetMenu(MainMenu1);

  Database = new TDatabase(this);
  Database->SetName("Database");
  quSQL = new TQuery(this);
  quSQL->SetName("quSQL");
  quSQL->SetDatabaseName("_DataBase_");
  quSQL->SetRequestLive(true);
  quSQL->SetAfterOpen(TDataSetNotifyEvent(this, &TfmMainForm::quSQLAfterOpen));
  dsSQL = new TDataSource(this);
  dsSQL->SetName("dsSQL");
  dsSQL->SetDataSet(quSQL);
  quFind = new TQuery(this);
  quFind->SetName("quFind");
  quFind->SetDatabaseName("_DataBase_");
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  OpenDialog->SetTitle("Dateiname");
  OpenDialog->SetDefaultExt(".csv");
  OpenDialog->SetFilter("CSV Dateien (*.CSV)|*.CSV|Alle Dateinen|*.*");

  sb = new TStatusBar(this);
  sb->SetName("sb");
  sb->SetParent(this);
  sb->SetSimplePanel(true);

  PageControl = new TPageControl(this);
  PageControl->SetName("PageControl");
  PageControl->SetParent(this);
  PageControl->SetAlign(alClient);
  PageControl->SetOnChange(TNotifyEvent(this, &TfmMainForm::PageControlChange));
  auto page = [this](const char* name, const char* caption) {
    auto* sheet = new TTabSheet(this);
    sheet->SetName(name);
    sheet->SetPageControl(PageControl);
    sheet->SetCaption(caption);
    return sheet;
  };
  tsSQL = page("tsSQL", "SQL ausführen");
  tsTabRecords = page("tsTabRecords", "Tabellenübersicht");
  tsTabEdit = page("tsTabEdit", "Eingabemaske");
  tsGenerator = page("tsGenerator", "Generatoren ");

  paSelTabs = new TPanel(this);
  paSelTabs->SetName("paSelTabs");
  paSelTabs->SetParent(tsSQL);
  paSelTabs->SetCaption("");
  paSelTabs->SetAlign(alRight);
  paSelTabs->SetWidth(187);
  paSelTabs->SetVisible(false);

  paSQLTop = new TPanel(this);
  paSQLTop->SetName("paSQLTop");
  paSQLTop->SetParent(tsSQL);
  paSQLTop->SetCaption("");
  paSQLTop->SetAlign(alTop);
  paSQLTop->SetHeight(125);

  paSQLButtons = new TPanel(this);
  paSQLButtons->SetName("paSQLButtons");
  paSQLButtons->SetParent(paSQLTop);
  paSQLButtons->SetCaption("");
  paSQLButtons->SetAlign(alTop);
  paSQLButtons->SetHeight(25);

  int left = 2;
  auto button = [this, &left](const char* name, const char* caption, const char* hint) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(paSQLButtons);
    b->SetBounds(left, 4, 53, 17);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetFlat(true);
    left += 55;
    return b;
  };
  const char* const historyHint = "Zeigt die nächste  SQL-Anweisung in der History an.";
  sbSQLRun = button("sbSQLRun", "&Starten", "Führt das SQL aus");
  sbSQLRun->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbSQLRunClick));
  sbSQLTab = button("sbSQLTab", "&Tabellen", "Öffnet die Liste aller Tabellen");
  sbSQLTab->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbSQLTabClick));
  sbSqlPrint = button("sbSqlPrint", "&Drucken", "Druckt die Ergebnismenge");
  sbSQLExport = button("sbSQLExport", "&Export", "Druckt die Ergebnismenge");
  sbSQLCount = button("sbSQLCount", "Z&ählen", "Zählt die Ergebnismenge");
  sbSQLCount->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbSQLCountClick));
  sbSQLPrev = button("sbSQLPrev", "&vorh. Sql", "Zeigt die vorhergehende  SQL-Anweisung in der History an.");
  sbSQLPrev->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbSQLPrevClick));
  spSQLNext = button("spSQLNext", "&nachf. Sql", historyHint);
  spSQLNext->SetOnClick(TNotifyEvent(this, &TfmMainForm::spSQLNextClick));
  sbreplace = button("sbreplace", "E&rsetzen", historyHint);
  sbreplace->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbreplaceClick));
  sbInspector = button("sbInspector", "Inspector", historyHint);
  sbInspector->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbInspectorClick));

  cbZeilenumbruch = new TCheckBox(this);
  cbZeilenumbruch->SetName("cbZeilenumbruch");
  cbZeilenumbruch->SetParent(paSQLButtons);
  cbZeilenumbruch->SetCaption("Umbruch");
  cbZeilenumbruch->SetChecked(true);
  cbZeilenumbruch->SetBounds(paSQLButtons->ClientWidth() - 70, 4, 65, 17);
  cbZeilenumbruch->SetAnchors(TAnchors{akTop, akRight});
  cbZeilenumbruch->SetOnClick(TNotifyEvent(this, &TfmMainForm::cbZeilenumbruchClick));

  laSQLDatenMenge = new TLabel(this);
  laSQLDatenMenge->SetName("laSQLDatenMenge");
  laSQLDatenMenge->SetParent(paSQLButtons);
  laSQLDatenMenge->SetCaption("");
  laSQLDatenMenge->SetAlignment(taRightJustify);
  laSQLDatenMenge->SetBounds(paSQLButtons->ClientWidth() - 110, 6, 35, 13);
  laSQLDatenMenge->SetAnchors(TAnchors{akTop, akRight});

  spSql = new TSplitter(this);
  spSql->SetName("spSql");
  spSql->SetParent(tsSQL);
  spSql->SetAlign(alTop);
  // Made for alLeft, a splitter is 3 wide and 100 high; on top it is 3 high.
  spSql->SetHeight(3);
  spSql->SetTop(paSQLTop->Top() + paSQLTop->Height());
  spSql->SetMinSize(75);

  qzgSql = new TqzDBGrid(this);
  qzgSql->SetName("qzgSql");
  qzgSql->SetParent(tsSQL);
  qzgSql->SetAlign(alClient);
  qzgSql->SetDataSource(dsSQL);
  qzgSql->SetLookAndFeel(lfFlat);
  qzgSql->SetOptionsBehavior(TqzDBGridOptionsBehavior{
      edgoAutoCopySelectedToClipboard, edgoAutoSort, edgoDragScroll, edgoEditing, edgoEnterShowEditor,
      edgoImmediateEditor, edgoShowHourGlass, edgoTabs, edgoTabThrough, edgoVertThrough});
  qzgSql->SetOptionsDB(TqzDBGridOptionsDB{edgoCanAppend, edgoCancelOnExit, edgoCanDelete, edgoCanInsert,
                                          edgoCanNavigation, edgoConfirmDelete, edgoLoadAllRecords,
                                          edgoUseBookmarks});

  CreateTableOverviewPage();
  CreateInputMaskPage();
  CreateGeneratorPage();
  CreateStatementLists();
  CreateCsvCommands();
  CreatePrintCommands();
  CreateOpenCommands();
  CreateMetadataCommand();
  for (TMenuItem* item : mDAlias) item->SetOnClick(TNotifyEvent(this, &TfmMainForm::mDAliasClick));

  SetOnCreate(TNotifyEvent(this, &TfmMainForm::FormCreate));
  SetOnDestroy(TNotifyEvent(this, &TfmMainForm::FormDestroy));
}

void CreateProgramForms() {
  Application->SetTitle(MainCaption);
  Application->CreateForm(fmMainForm);
  Application->CreateForm(fmFieldInspector);
  Application->CreateForm(fmParams);
  fmFieldInspector->DBM->SetDataSource(fmMainForm->dsSQL);
}

TfmMainForm::~TfmMainForm() {
  // The window's destruction handler needs the members, so it runs here.
  BeforeDestruction();
}

void TfmMainForm::FormCreate(TObject*) {
  fDatabaseKind = dkOther;
  fUserName = GetWindowsUserName();
  fHistory = TSqlHistory();
  UpdateControls();
  PageControl->SetActivePage(tsSQL);
  PageControlChange(PageControl);
  fRecentAliases = ReadRecentAliases(fUserName);
  fImportMax = FastImportSelected();
  UpdateRecentMenu("");
  tsGenerator->SetTabVisible(false);

  fSQLEditor = new tMyMemo(nullptr);
  fSQLEditor->SetName("SQLEditor");
  fSQLEditor->SetParent(paSQLTop);
  fSQLEditor->SetAlign(alClient);
  fSQLEditor->Font()->SetHeight(-12);
  fSQLEditor->Font()->SetName("Courier New");
  fSQLEditor->SetTabOrder(1);
  fSQLEditor->SetOnDragOver(TDragOverEvent(this, &TfmMainForm::meSqlDragOver));
  fSQLEditor->SetOnDragDrop(TDragDropEvent(this, &TfmMainForm::meSQLDragDrop));
  cbZeilenumbruchClick(cbZeilenumbruch);

  TqzDBGridOptionsDB options = qzgSql->GetOptionsDB();
  options.Exclude(edgoLoadAllRecords);
  options.Include(edgoCanNavigation);
  qzgSql->SetOptionsDB(options);
}

void TfmMainForm::FormDestroy(TObject*) {
  // A window whose creation never ran has read no aliases and must not
  // overwrite the stored ones with its empty list.
  if (!fSQLEditor) return;
  fHistory = TSqlHistory();
  WriteRecentAliases(fUserName, fRecentAliases);
  delete fSQLEditor;
  fSQLEditor = nullptr;
}

void TfmMainForm::UpdateRecentMenu(const String& Name) {
  UpdateRecentAliases(fRecentAliases, Name);
  for (int i = 0; i < RecentAliasCount; ++i) {
    mDAlias[i]->SetCaption(RecentMenuCaption(i, fRecentAliases[i]));
    mDAlias[i]->SetVisible(RecentMenuVisible(fRecentAliases[i]));
  }
}

void TfmMainForm::UpdateControls() {
  const bool connected = Database->Connected();
  const bool open = quSQL->Active();
  laSQLDatenMenge->SetCaption(!open ? "" : quSQL->RequestLive() ? "R/W" : "R");
  mDCloseDB->SetEnabled(connected);
  mDMetadaten->SetEnabled(connected);
  for (TSpeedButton* b : {sbSQLRun, sbreplace, sbSQLTab}) b->SetEnabled(connected);
  cbTableNames->SetEnabled(connected);
  for (TSpeedButton* b : {sbSqlPrint, sbSQLCount, sbSQLExport}) b->SetEnabled(open);
  for (TSpeedButton* b : {sbTUEmpty, sbTUImport, sbTUExport, sbTUMarkInvert, sbTUStructur, sbTURead})
    b->SetEnabled(connected);
  sbTUPrint->SetEnabled(connected && qzMTableList->RecordCount() > 0);
  sbIndex->SetVisible(fDatabaseKind == dkInterBase || fDatabaseKind == dkOracle);
  sbSQLPrev->SetEnabled(fHistory.CanGoBack());
  spSQLNext->SetEnabled(fHistory.CanGoForward());
}

void TfmMainForm::PageControlChange(TObject*) {
  const TTabSheet* page = PageControl->ActivePage();
  if (page == tsGenerator) return;
  const bool onSql = page == tsSQL;
  auto caption = [](TSpeedButton* b, bool accelerated, const char* plain, const char* withKey) {
    b->SetCaption(accelerated ? withKey : plain);
  };
  caption(sbSQLRun, onSql, "Starten", "&Starten");
  caption(sbSQLTab, onSql, "Tabellen", "&Tabellen");
  caption(sbSqlPrint, onSql, "Drucken", "&Drucken");
  caption(sbSQLCount, onSql, "Zählen", "&Zählen");
  caption(sbSQLPrev, onSql, "vorh. Sql", "&vorh. Sql");
  caption(spSQLNext, onSql, "nachf. Sql", "&nachf. Sql");
  const bool onTables = page == tsTabRecords;
  caption(sbTURead, onTables, "Count Lesen", "&Count Lesen");
  caption(sbTUMarkInvert, onTables, "Mark. invertieren", "&Mark. invertieren");
  caption(sbTUPrint, onTables, "Drucken", "&Drucken");
  caption(sbTUExport, onTables, "Export Tabellen", "&Export Tabellen");
  caption(sbTUImport, onTables, "Import Tabellen", "&Import Tabellen");
  caption(sbTUEmpty, onTables, "Tabellen Leeren", "Tabellen &Leeren");
  caption(sbTUStructur, onTables, "Struktur", "&Struktur");
}

TqzDBTreeListColumnClass ColumnClassForField(const TField* Field) {
  if (Field->Lookup()) return TqzDBGridLookupColumn::StaticClass();
  switch (Field->DataType()) {
    case ftDate:
    case ftDateTime: return TqzDBGridDateColumn::StaticClass();
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: return TqzDBGridButtonColumn::StaticClass();
    default: return TqzDBGridMaskColumn::StaticClass();
  }
}

void FreeGridColumns(TqzDBGrid* Grid) {
  while (Grid->GetColumnCount() > 0) delete Grid->GetColumn(0);
}

void AddFieldColumns(TqzDBGrid* Grid) {
  TDataSet* data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (!data) return;
  for (int i = 0; i < data->FieldCount(); ++i) {
    TField* field = data->Fields()->Fields(i);
    if (field->Visible()) Grid->CreateColumnOfClass(ColumnClassForField(field))->SetFieldName(field->FieldName());
  }
}

namespace {

void RefreshInspectorFields() {
  if (fmFieldInspector) fmFieldInspector->RefreshFields();
}

String ErrorText(const std::exception& E) { return E.what(); }

}  // namespace

bool TfmMainForm::ExecuteStatement(const String& Statement, String& ResultText) {
  const String statement = Trim(Statement);
  quSQL->Close();
  quSQL->SQL()->SetText(statement);
  fLastWasSelect = IsSelectStatement(statement);
  if (quSQL->ParamCount() > 0) {
    // The program's dialog remembers the values by name; without it a
    // dialog of this run asks.
    std::unique_ptr<TfmParams> own;
    TfmParams* dialog = fmParams;
    if (!dialog) {
      own = std::make_unique<TfmParams>(nullptr);
      dialog = own.get();
    }
    dialog->SetParams(quSQL->Params());
    dialog->ShowModal();
  }
  const Cardinal start = GetTickCount();
  qzgSql->BeginUpdate();
  FreeGridColumns(qzgSql);
  auto fail = [&](const String& text) {
    ResultText = text;
    RefreshInspectorFields();
    qzgSql->EndUpdate();
    return false;
  };
  if (fLastWasSelect) {
    try {
      quSQL->SetRequestLive(true);
      quSQL->Open();
      RefreshInspectorFields();
    } catch (const std::exception&) {
      try {
        quSQL->Close();
        quSQL->SetRequestLive(false);
        quSQL->Open();
        RefreshInspectorFields();
      } catch (const std::exception& e) {
        return fail("Das SQL konnte nicht geöffnet werden:\r" + ErrorText(e));
      }
    }
    ResultText = "Das letzte SQL-Statement wurden in " + ElapsedText(start) + " geöffnet.";
    AddFieldColumns(qzgSql);
  } else {
    try {
      quSQL->SetRequestLive(false);
      quSQL->ExecSQL();
      RefreshInspectorFields();
      ResultText =
          "SQL erfolgreich: " + std::to_string(quSQL->RowsAffected()) + " Records in " + ElapsedText(start);
    } catch (const std::exception& e) {
      return fail("Das SQL konnte nicht ausgeführt werden:" + ErrorText(e));
    }
  }
  qzgSql->EndUpdate();
  return true;
}

void TfmMainForm::AddToHistory(const String& Statement) {
  fSQLEditor->Clear();
  fHistory.Add(Statement);
}

void TfmMainForm::sbSQLRunClick(TObject*) {
  TStringList statements;
  SplitStatements(fSQLEditor->Text(), &statements);
  String result;
  if (statements.Count() == 0) {
    // Closes the last result and clears the grid; nothing to report.
    ExecuteStatement("", result);
  } else if (statements.Count() == 1) {
    const String statement = statements[0];
    if (ExecuteStatement(statement, result)) {
      AddToHistory(statement);
      sb->SetSimpleText(result);
      if (!fLastWasSelect) ShowResultMessage(result, mtInformation);
    } else {
      ShowResultMessage(result, mtError);
    }
  } else {
    const String summary = RunScript(
        &statements, [this](const String& Statement, String& Text) { return ExecuteStatement(Statement, Text); },
        [this](const String& Text) {
          sb->SetSimpleText(Text);
          sb->Repaint();
        });
    ShowResultMessage(summary, mtInformation);
  }
  UpdateControls();
}

void TfmMainForm::sbSQLPrevClick(TObject*) {
  if (!sbSQLPrev->Enabled()) return;
  String text;
  if (fHistory.Back(text)) fSQLEditor->SetText(text);
  UpdateControls();
}

void TfmMainForm::spSQLNextClick(TObject*) {
  if (!spSQLNext->Enabled()) return;
  String text;
  if (fHistory.Forward(text)) fSQLEditor->SetText(text);
  UpdateControls();
}

void TfmMainForm::sbreplaceClick(TObject*) {
  TfmSearchReplace dialog(nullptr);
  if (dialog.ShowModal() == mrOk)
    fSQLEditor->SetText(ReplaceAllIgnoringCase(fSQLEditor->Text(), dialog.edOld->Text(), dialog.ednew->Text()));
}

void TfmMainForm::sbInspectorClick(TObject*) {
  if (fmFieldInspector) fmFieldInspector->SetVisible(!fmFieldInspector->Visible());
}

void TfmMainForm::cbZeilenumbruchClick(TObject*) {
  if (!fSQLEditor) return;
  const bool wrap = cbZeilenumbruch->Checked();
  fSQLEditor->SetWordWrap(wrap);
  fSQLEditor->SetScrollBars(wrap ? ssNone : ssBoth);
}

void TfmMainForm::sbSQLTabClick(TObject*) { paSelTabs->SetVisible(!paSelTabs->Visible()); }

void TfmMainForm::sbSQLCountClick(TObject*) {
  if (!quSQL->Active()) return;
  ShowResultMessage("Die Ergebnismenge umfasst " + std::to_string(quSQL->RecordCount()) + " Records", mtInformation);
}

void TfmMainForm::quSQLAfterOpen(TDataSet*) {
  TqzDBGridOptionsView view = qzgSql->GetOptionsView();
  TqzDBGridOptionsDB options = qzgSql->GetOptionsDB();
  const TqzDBGridOptionsDB editing{edgoCanAppend, edgoCanDelete, edgoCanInsert};
  if (quSQL->CanModify()) {
    view.Exclude(edgoRowSelect);
    view.Include(edgoIndicator);
    options += editing;
  } else {
    view.Exclude(edgoIndicator);
    view.Include(edgoRowSelect);
    options -= editing;
  }
  qzgSql->SetOptionsView(view);
  qzgSql->SetOptionsDB(options);
}

void TfmMainForm::Info1Click(TObject*) {
  TfmInfo info(nullptr);
  info.ShowModal();
}

void TfmMainForm::mDEndeClick(TObject*) { Application->Terminate(); }
