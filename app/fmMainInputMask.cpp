// The main window's input mask page: one table at a time browsed and edited
// in the grid, restricted by a filter expression that the database layer
// evaluates on each row, and opened a moment after the last change of the
// selection, so that running through the names with the keyboard does not
// open every table on the way.
#include "app/fmMain.h"

#include "platform/gui/Dialogs.h"

namespace {

constexpr Cardinal TableSelectDelay = 300;

const char* const NavigatorHints[] = {
    "First (erster Record)", "Prior (vorhergehender Record)", "Next (nächster Record)",
    "Last (letzter Record)", "Insert (neuer Record)",         "Delete ",
    "Edit",                  "Save",                          "Cancel",
    "Refresh",
};

}  // namespace

void TfmMainForm::CreateInputMaskPage() {
  tbMaster = new TTable(this);
  tbMaster->SetName("tbMaster");
  tbMaster->SetDatabaseName("_DataBase_");
  dsMaster = new TDataSource(this);
  dsMaster->SetName("dsMaster");
  dsMaster->SetDataSet(tbMaster);

  tiTableSelect = new TTimer(this);
  tiTableSelect->SetName("tiTableSelect");
  tiTableSelect->SetEnabled(false);
  tiTableSelect->SetInterval(TableSelectDelay);
  tiTableSelect->SetOnTimer(TNotifyEvent(this, &TfmMainForm::tiTableSelectTimer));

  paTabEditTop = new TPanel(this);
  paTabEditTop->SetName("paTabEditTop");
  paTabEditTop->SetParent(tsTabEdit);
  paTabEditTop->SetCaption("");
  paTabEditTop->SetAlign(alTop);
  paTabEditTop->SetHeight(29);

  laTableNames = new TLabel(this);
  laTableNames->SetName("laTableNames");
  laTableNames->SetParent(paTabEditTop);
  laTableNames->SetCaption("Tabelle");
  laTableNames->SetBounds(8, 8, 36, 13);

  cbTableNames = new TComboBox(this);
  cbTableNames->SetName("cbTableNames");
  cbTableNames->SetParent(paTabEditTop);
  cbTableNames->SetStyle(csDropDownList);
  cbTableNames->SetBounds(48, 4, 153, 21);
  cbTableNames->SetDropDownCount(30);
  cbTableNames->SetOnChange(TNotifyEvent(this, &TfmMainForm::cbTableNamesChange));

  laFilter = new TLabel(this);
  laFilter->SetName("laFilter");
  laFilter->SetParent(paTabEditTop);
  laFilter->SetCaption("Filter");
  laFilter->SetBounds(212, 8, 25, 13);

  edFilter = new TEdit(this);
  edFilter->SetName("edFilter");
  edFilter->SetParent(paTabEditTop);
  edFilter->SetBounds(240, 4, 137, 21);
  edFilter->SetText("");
  edFilter->SetOnKeyPress(TKeyPressEvent(this, &TfmMainForm::edFilterKeyPress));

  sbFilter = new TSpeedButton(this);
  sbFilter->SetName("sbFilter");
  sbFilter->SetParent(paTabEditTop);
  sbFilter->SetCaption("Go!");
  sbFilter->SetFlat(true);
  sbFilter->SetBounds(380, 4, 25, 21);
  sbFilter->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbFilterClick));

  DBNavigator1 = new TDBNavigator(this);
  DBNavigator1->SetName("DBNavigator1");
  DBNavigator1->SetParent(paTabEditTop);
  DBNavigator1->SetBounds(412, 3, 240, 23);
  DBNavigator1->SetDataSource(dsMaster);
  TStringList hints;
  for (const char* hint : NavigatorHints) hints.Add(hint);
  DBNavigator1->SetHints(&hints);
  DBNavigator1->SetShowHint(true);

  paTabEditBottom = new TPanel(this);
  paTabEditBottom->SetName("paTabEditBottom");
  paTabEditBottom->SetParent(tsTabEdit);
  paTabEditBottom->SetCaption("");
  paTabEditBottom->SetAlign(alBottom);
  paTabEditBottom->SetHeight(23);

  cbAutoWidth = new TCheckBox(this);
  cbAutoWidth->SetName("cbAutoWidth");
  cbAutoWidth->SetParent(paTabEditBottom);
  cbAutoWidth->SetCaption("Autom. Spaltenbreite");
  cbAutoWidth->SetBounds(8, 3, 150, 17);
  cbAutoWidth->SetOnClick(TNotifyEvent(this, &TfmMainForm::cbAutoWidthClick));

  qzDBGrid = new TqzDBGrid(this);
  qzDBGrid->SetName("qzDBGrid");
  qzDBGrid->SetParent(tsTabEdit);
  qzDBGrid->SetAlign(alClient);
  qzDBGrid->SetDataSource(dsMaster);
  qzDBGrid->SetLookAndFeel(lfFlat);
  qzDBGrid->SetOptionsBehavior(TqzDBGridOptionsBehavior{edgoAutoSort, edgoDragScroll, edgoEditing,
                                                        edgoEnterShowEditor, edgoImmediateEditor, edgoMouseScroll,
                                                        edgoTabs, edgoTabThrough, edgoVertThrough});
  qzDBGrid->SetOptionsDB(TqzDBGridOptionsDB{edgoCanAppend, edgoCancelOnExit, edgoCanDelete, edgoCanInsert,
                                            edgoCanNavigation, edgoConfirmDelete, edgoUseBookmarks});
  qzDBGrid->SetOptionsView(TqzDBGridOptionsView{edgoBandHeaderWidth, edgoIndicator, edgoUseBitmap});
}

void TfmMainForm::cbTableNamesChange(TObject*) {
  // Switching off and on starts the delay afresh.
  tiTableSelect->SetEnabled(false);
  tiTableSelect->SetEnabled(true);
}

void TfmMainForm::tiTableSelectTimer(TObject*) {
  tiTableSelect->SetEnabled(false);
  tbMaster->Close();
  const int index = cbTableNames->ItemIndex();
  // The columns follow the dataset also when the table cannot be opened, so
  // that none is left bound to the fields of the table before.
  auto rebuildColumns = [this] {
    qzDBGrid->BeginUpdate();
    FreeGridColumns(qzDBGrid);
    AddFieldColumns(qzDBGrid);
    qzDBGrid->EndUpdate();
  };
  try {
    if (index >= 0) {
      tbMaster->SetTableName(SqlTableName(cbTableNames->Items()->Strings(index)));
      tbMaster->SetFiltered(false);
      tbMaster->SetFilterText("");
      tbMaster->Open();
    }
  } catch (...) {
    rebuildColumns();
    throw;
  }
  rebuildColumns();
}

void TfmMainForm::sbFilterClick(TObject*) {
  try {
    tbMaster->SetFilterText(edFilter->Text());
    tbMaster->SetFiltered(true);
  } catch (const std::exception&) {
    tbMaster->SetFiltered(false);
    tbMaster->SetFilterText("");
    MessageDlg("Der Filter konnte nicht gesetzt werden.", mtError, TMsgDlgButtons{mbOK});
  }
}

void TfmMainForm::edFilterKeyPress(TObject* Sender, WideChar& Key) {
  if (Key != '\r') return;
  Key = 0;
  sbFilterClick(Sender);
}

void TfmMainForm::cbAutoWidthClick(TObject*) {
  TqzDBGridOptions options = qzDBGrid->GetOptions();
  if (cbAutoWidth->Checked())
    options.Include(egoAutoWidth);
  else
    options.Exclude(egoAutoWidth);
  qzDBGrid->SetOptions(options);
}
