// The main window and the rules that stand without it: the database kind of
// a driver, the caption, the recent-alias list and its menu captions, the
// parameter lines and credentials of an open, the splitting of a script into
// statements, the elapsed-time wording and the statement history.
#pragma once

#include "app/uSettings.h"
#include "classic/dbgrid/qzDBGrid.h"
#include "memdata/qzmdaset.h"
#include "printing/links/qzPSLbxLnk.h"
#include "printing/links/qzPSqzDBGrLnk.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/CheckLst.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

#include <functional>
#include <map>

// The database kind kept by the main window.
enum : Byte { dkInterBase = 0, dkOracle = 1, dkOther = 2 };

// First character in upper case, the rest in lower case; only ASCII letters change.
String CapitalizeName(const String& Name);
// A name the lists show in CapitalizeName form as SQL text: as shown where the
// server folds it to the name the catalogue holds, else the catalogue's name
// in quotes.
String SqlNameOf(const String& Shown, const String& Catalogue);

// The tables of the open database by the names the table lists show
// (CapitalizeName form), with the spelling the catalogue keeps: a table made
// in mixed case or with blanks is reached only by that spelling, quoted.
// The catalogue is read once, when the connection is open; a name it does
// not hold is taken as listed.
class TListedTableNames {
 public:
  explicit TListedTableNames(TDatabase* Database);
  // The catalogue's spelling; empty when the catalogue does not hold the name.
  String Exact(const String& Listed) const;
  // The name in capitals where the server folds it to the catalogue's
  // spelling, else that spelling quoted.
  String InCapitalsForSql(const String& Listed) const;
  // The same, leaving a name the server folds as the list shows it.
  String AsListedForSql(const String& Listed) const;

 private:
  std::vector<String> fNames;
};

// A command's walk over the table list. The current record is kept by a
// bookmark and the list's controls stay disabled until the walk ends; however
// it ends, a record left in edit is given up, the list is back at that record,
// the bookmark freed and the controls enabled. A walk that ends by an error
// first runs OnFailure, so that the command leaves nothing of its own behind
// when the error shows.
class TTableListWalk {
 public:
  explicit TTableListWalk(TDataSet* List, std::function<void()> OnFailure = {});
  ~TTableListWalk();
  TTableListWalk(const TTableListWalk&) = delete;
  TTableListWalk& operator=(const TTableListWalk&) = delete;

  // "Checked" = 1 on the current record.
  bool IsMarked() const;
  // The number of marked tables; the cursor is then past the last record.
  int CountMarked();
  // The name of the current record as the list shows it.
  String ListedName() const;

 private:
  TDataSet* fList;
  std::function<void()> fOnFailure;
  TBookmark fBookmark;
  int fUncaught;
};

// "Oracle" gives dkOracle, "Intrbase" dkInterBase, in any letter case; anything else dkOther.
Byte DatabaseKindOf(const String& DriverName);

// "Halvenor Korvada", while connected followed by " - " and the alias (the
// path when no alias was given), then " (SQL)" or " (File)".
String DatabaseCaption(bool Connected, const String& AliasName, const String& Path, bool IsSQLBased);
extern const char* const MainCaption;

// Moves Name to the front of the list (exact comparison), pushing the last
// entry out when it was not present; an empty name changes nothing.
void UpdateRecentAliases(TRecentAliases& Aliases, const String& Name);
// "&1 " .. "&9 " followed by the entry; the item is shown only for a non-empty entry.
String RecentMenuCaption(int Index, const String& Alias);
bool RecentMenuVisible(const String& Alias);

// A path holding a character below blank or DEL could add parameter lines of
// its own, so it never reaches the connection.
bool PathHasControlCharacters(const String& Path);
extern const char* const ControlCharacterPathMessage;
// Replaces Params by the parameter lines of a database file or remote path;
// false, and Params untouched, for a path with control characters.
bool AddDatabasePathParams(const String& Path, TStrings* Params);
// "USER NAME" and "PASSWORD" from the settings; an Oracle login gets only the password.
void SetDefaultLogin(Byte Kind, TStrings* Params);
// Removes them again before the second try with the login prompt.
void ClearLogin(TStrings* Params);

// The statements of a script: split at semicolons outside single and double
// quotes, each trimmed, empty ones left out. Comments are not special.
void SplitStatements(const String& Text, TStrings* List);
// The first six characters, trimmed and in capitals, are "SELECT".
bool IsSelectStatement(const String& Statement);
// The time since StartTicks (GetTickCount) in the result texts' wording.
String ElapsedText(Cardinal StartTicks);

// The message every command shows: a message dialog of the kind with one OK
// button, after the beep of that kind while the application is not the active one.
void ShowResultMessage(const String& Text, TMsgDlgType Kind);

// The loop of a script of several statements. Execute runs one statement and
// gives its result text; ShowStatus shows the running count at once. A failed
// statement asks whether to go on. Answers the summary to show: at most 19
// lines of results and errors, "..." once 20 statements have succeeded.
using TExecuteStatementProc = std::function<bool(const String& Statement, String& ResultText)>;
String RunScript(const TStrings* Statements, const TExecuteStatementProc& Execute,
                 const std::function<void(const String& StatusText)>& ShowStatus);

// Every occurrence of Old in Text by New, ignoring case; an empty Old changes nothing.
String ReplaceAllIgnoringCase(const String& Text, const String& Old, const String& New);

// The statements run one at a time: not sorted, not saved. The position runs
// from 0 to Count, Count meaning after the last entry.
class TSqlHistory {
 public:
  // Appends the statement unless the last entry equals it ignoring case; the
  // position goes after the last entry.
  void Add(const String& Statement);
  int Count() const { return static_cast<int>(fEntries.size()); }
  int Position() const { return fPosition; }
  const String& Entries(int Index) const { return fEntries.at(Index); }
  bool CanGoBack() const { return fPosition > 0; }
  bool CanGoForward() const { return fPosition < Count(); }
  // The editor's new text; false (nothing to do) when the move is not possible.
  // Forward past the last entry gives an empty text.
  bool Back(String& EditorText);
  bool Forward(String& EditorText);

 private:
  std::vector<String> fEntries;
  int fPosition = 0;
};

// A statement copied from program source comes with its line breaks written
// as #$D#$A codes, quoted or not, and often behind an assignment to a
// "SQL.Text" property: the codes become CR LF, and of a text holding
// "sql.text:" (any case) only what follows the two characters after the colon
// is kept. Any other text is answered as it stands.
String CleanPastedSql(const String& Text);

// The SQL editor: a memo that cleans what is pasted into it.
class tMyMemo : public TMemo {
  DECLARE_CLASS(tMyMemo, TMemo)
 public:
  using TMemo::TMemo;
  void WndProc(TMessage& Message) override;

 protected:
  // Pastes as usual, then puts the cleaned text back.
  void WMPaste(TMessage& Message);
};

// The result grid's column class for a field: lookup, date, button (binary
// and memo kinds) or, for every other kind, the mask column.
TqzDBTreeListColumnClass ColumnClassForField(const TField* Field);
// Frees every column of the grid.
void FreeGridColumns(TqzDBGrid* Grid);
// One column per visible field of the dataset behind the grid's data source,
// in field order, of the class ColumnClassForField gives.
void AddFieldColumns(TqzDBGrid* Grid);

// The application's main window.
class TfmMainForm : public TForm {
  DECLARE_CLASS(TfmMainForm, TForm)
 public:
  explicit TfmMainForm(TComponent* AOwner);
  ~TfmMainForm() override;

  // The window's events.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void PageControlChange(TObject* Sender);
  // The enabled states from the connection, the result and the history.
  void UpdateControls();
  // Moves Name to the front of the recent aliases (an empty name changes
  // nothing) and shows the list in the file menu.
  void UpdateRecentMenu(const String& Name);

  // Runs one statement in quSQL: a SELECT opened live, read-only when that
  // fails, with one grid column per visible field; any other statement
  // executed. False with the error in ResultText on failure.
  bool ExecuteStatement(const String& Statement, String& ResultText);
  // Whether the statement run last was a SELECT.
  bool LastWasSelect() const { return fLastWasSelect; }

  // Clears the editor and keeps the statement in the history.
  void AddToHistory(const String& Statement);

  void sbSQLRunClick(TObject* Sender);
  void sbSQLPrevClick(TObject* Sender);
  void spSQLNextClick(TObject* Sender);
  void sbreplaceClick(TObject* Sender);
  void sbInspectorClick(TObject* Sender);
  void cbZeilenumbruchClick(TObject* Sender);
  void sbSQLTabClick(TObject* Sender);
  void sbSQLCountClick(TObject* Sender);
  void quSQLAfterOpen(TDataSet* DataSet);
  void Info1Click(TObject* Sender);
  void mDEndeClick(TObject* Sender);

  TMainMenu* MainMenu1;
  TMenuItem* mDatei;
  TMenuItem* mAliasOpen;
  TMenuItem* mDIBDBOpen;
  TMenuItem* mDIBDBOpenRemote;
  TMenuItem* mDCloseDB;
  TMenuItem* mDMetadaten;
  TMenuItem* mDEnde;
  std::array<TMenuItem*, RecentAliasCount> mDAlias;
  TMenuItem* mHilfe;
  TMenuItem* Info1;

  TPageControl* PageControl;
  TTabSheet* tsSQL;
  TTabSheet* tsTabRecords;
  TTabSheet* tsTabEdit;
  TTabSheet* tsGenerator;

  TPanel* paSQLTop;
  TPanel* paSQLButtons;
  TSpeedButton* sbSQLRun;
  TSpeedButton* sbSQLTab;
  TSpeedButton* sbSqlPrint;
  TSpeedButton* sbSQLExport;
  TSpeedButton* sbSQLCount;
  TSpeedButton* sbSQLPrev;
  TSpeedButton* spSQLNext;
  TSpeedButton* sbreplace;
  TSpeedButton* sbInspector;
  TLabel* laSQLDatenMenge;
  TCheckBox* cbZeilenumbruch;
  TSplitter* spSql;
  TqzDBGrid* qzgSql;
  TPanel* paSelTabs;
  TStatusBar* sb;

  TDatabase* Database;
  TQuery* quSQL;
  TDataSource* dsSQL;
  TQuery* quFind;
  TOpenDialog* OpenDialog;

  // Opening and closing a database, the file menu's database commands (fmMainOpen.cpp).
  void CreateOpenCommands();
  // Opens the alias or the database path (exactly one is given) on the
  // window's connection and fills the table lists; failures are shown to the user.
  void OpenDatabase(const String& AliasName, const String& Path);
  void mAliasOpenClick(TObject* Sender);
  // "Interbase &Datenbank öffnen" and "&Remote Interbase Datenbank öffnen",
  // told apart by the sender.
  void mDIBDBOpenClick(TObject* Sender);
  void mDCloseDBClick(TObject* Sender);
  void mDAliasClick(TObject* Sender);
  TOpenDialog* OpenDialogDB;

  // The table overview page (fmMainTables.cpp).
  void CreateTableOverviewPage();
  // The table list: "Checked", "TableName", "RecordCount".
  TqzMemData* qzMTableList;
  TDataSource* dsTableList;
  TqzDBGrid* qzgTableNames;
  TqzDBGridCheckColumn* qzgTableNamesChecked;
  TqzDBGridMaskColumn* qzgTableNamesTableName;
  TqzDBGridMaskColumn* qzgTableNamesRecordCount;
  TPanel* paTUButtons;
  TSpeedButton* sbTURead;
  TSpeedButton* sbTUMarkInvert;
  TSpeedButton* sbTUPrint;
  TSpeedButton* sbTUExport;
  TSpeedButton* sbTUImport;
  TSpeedButton* sbTUEmpty;
  TSpeedButton* sbTUStructur;
  TSpeedButton* sbIndex;
  // A press on a mark cell toggles the current record's mark.
  void qzgTableNamesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void sbTUMarkInvertClick(TObject* Sender);
  void sbTUReadClick(TObject* Sender);
  void sbTUEmptyClick(TObject* Sender);
  void sbTUStructurClick(TObject* Sender);
  void sbIndexClick(TObject* Sender);

  // The generator page (fmMainGenerators.cpp).
  void CreateGeneratorPage();
  // Lists the generators of an InterBase database with their values ("NAME
  // (value)"), or the sequence names of an Oracle one; the page's tab shows
  // once the list is read, and stays hidden for other drivers or on an error.
  void FillGeneratorList();
  // "Setzen": the checked generators, else the selected one, to the value typed.
  void sbSetGenClick(TObject* Sender);
  // "Export": one line per item, "NAME ;value", to a file the user picks.
  void sbGenExportClick(TObject* Sender);
  // "Aktualisiere": reads the list again.
  void spGetGenClick(TObject* Sender);
  // The kind the open decided; the generator page follows it.
  void SetDatabaseKind(Byte Kind) { fDatabaseKind = Kind; }
  TPanel* paGenTop;
  TLabel* laGenValue;
  TEdit* edGenValue;
  TSpeedButton* sbSetGen;
  TSpeedButton* sbGenExport;
  TSpeedButton* spGetGen;
  TCheckListBox* liGen;

  // The input mask page (fmMainInputMask.cpp).
  void CreateInputMaskPage();
  // The table opens a moment after the last change of the selection.
  void cbTableNamesChange(TObject* Sender);
  // Opens the selected table unfiltered and gives the grid its columns.
  void tiTableSelectTimer(TObject* Sender);
  // Filters the table by the expression of edFilter in the database layer's
  // filter language; a bad expression is reported and shows every row.
  void sbFilterClick(TObject* Sender);
  void edFilterKeyPress(TObject* Sender, WideChar& Key);
  void cbAutoWidthClick(TObject* Sender);
  TPanel* paTabEditTop;
  TLabel* laTableNames;
  TComboBox* cbTableNames;
  TLabel* laFilter;
  TEdit* edFilter;
  TSpeedButton* sbFilter;
  TDBNavigator* DBNavigator1;
  TqzDBGrid* qzDBGrid;
  TPanel* paTabEditBottom;
  TCheckBox* cbAutoWidth;
  TTable* tbMaster;
  TDataSource* dsMaster;
  TTimer* tiTableSelect;

  // The table and field lists beside the SQL editor (fmMainStatements.cpp).
  void CreateStatementLists();
  // Lists the fields of the clicked table.
  void lbTablsClick(TObject* Sender);
  // Inserts the double-clicked entry of any of the three lists into the editor.
  void lbSQL_DblClick(TObject* Sender);
  void cbSortClick(TObject* Sender);
  // The editor takes entries dragged from the three lists.
  void meSqlDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void meSQLDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // A name of the table lists as SQL text that reaches that table: the lists
  // show names with only their first letter in capitals, so the name the
  // catalogue holds decides whether it must be quoted.
  String SqlTableName(const String& ListName);
  // "Name String (20)": the name, the type's name and a size that is not 0.
  static String FieldListItem(const TField* Field);
  static String FieldTypeText(TFieldType DataType);
  TLabel* laSqlComands;
  TListBox* lbSqlComands;
  TLabel* laTabls;
  TListBox* lbTabls;
  TLabel* laFields;
  TListBox* lbFields;
  TPanel* paSelTabsBottom;
  TCheckBox* cbSort;
  TCheckBox* cbUseTabNames;
  TTable* tbGefFields;

  // The CSV export and import commands (fmMainCsv.cpp).
  void CreateCsvCommands();
  // Each marked table to its own file in a chosen folder, and back.
  void sbTUExportClick(TObject* Sender);
  void sbTUImportClick(TObject* Sender);
  // The SQL result to one file.
  void sbSQLExportClick(TObject* Sender);
  // The file of a table in Folder: the name in capitals with ".csv". Path
  // separators, ".." and control characters of the name become "_", so the
  // file stays inside the folder.
  static String TableCsvFileName(const String& Folder, const String& TableName);
  // Pointed at each table in turn.
  TTable* tbImpExp;
  // The import log, never shown.
  TListBox* liExportErrors;

  // The print commands (fmMainPrint.cpp): the component printer and its
  // links, each with the application's page, fonts and options.
  void CreatePrintCommands();
  // Scales the link's report to the page width and shows its modal preview,
  // from which the user prints.
  void PreviewReport(TBaseqzReportLink* Link);
  TqzComponentPrinter* qzComponentPrinter;
  TqzDBGridReportLink* qzComponentPrinterLinkSQL;
  TqzDBGridReportLink* qzComponentPrinterLinkTableName;
  TqzListBoxReportLink* qzComponentPrinterLinkExportErrors;
  // "&Drucken" on the SQL page: the result grid's preview, its records
  // followed again afterwards.
  void sbSqlPrintClick(TObject* Sender);
  // "&Drucken" on the table overview: the table list's preview.
  void sbTUPrintClick(TObject* Sender);

  // The metadata file command (fmMainMetadata.cpp).
  void CreateMetadataCommand();
  // Reads the open database's structure and writes it to a metadata file the
  // user picks, proposing the last one written for the same alias.
  void mDMetadatenClick(TObject* Sender);
  // The query the structure is read through.
  TQuery* quGetDB;
  TSaveDialog* SaveDialog;

  // Made in code with the window, freed with it.
  tMyMemo* SQLEditor() const { return fSQLEditor; }
  TSqlHistory& History() { return fHistory; }
  Byte DatabaseKind() const { return fDatabaseKind; }
  const String& UserName() const { return fUserName; }
  const TRecentAliases& RecentAliases() const { return fRecentAliases; }
  bool ImportMax() const { return fImportMax; }

 private:
  tMyMemo* fSQLEditor = nullptr;
  TSqlHistory fHistory;
  Byte fDatabaseKind = dkOther;
  String fUserName;
  TRecentAliases fRecentAliases;
  bool fImportMax = false;
  bool fLastWasSelect = false;

  // Opening and closing a database.
  // Closes the connection and empties the table lists (the side panel's list stays).
  void CloseConnection();
  // The caption and the enabled states of a window without a database.
  void ShowNoDatabase();
  void FillTableLists();

  // The table overview page.

  // The generator page.
  // Runs "set generator NAME to Value"; false when the server refuses it.
  bool SetGeneratorValue(const String& Name, Int64 Value);

  // The input mask page.

  // The table and field lists beside the SQL editor.
  // The field list's entries with the SQL text of their field's name.
  std::map<String, String> fFieldSqlNames;
  // The SQL text of the name behind a field list entry.
  String FieldSqlName(const String& Item) const;

  // The CSV export and import commands.
  // Shows the open dialog to pick a folder; false on Cancel.
  bool ChooseCsvFolder(const String& Title, String& Folder);
};

// The main window, made once by the main block.
extern TfmMainForm* fmMainForm;

// The main block's steps once the start-up password is through: the
// application's title, then the three long-lived forms in their order (the
// main window first, so it becomes the application's main form), and the
// field inspector's memo bound to the SQL result's data source.
void CreateProgramForms();
