// The main window's side panel beside the SQL editor: SQL words, the tables
// of the database and the fields of the table clicked last. A double click
// puts the entry at the editor's caret, and entries dragged onto the editor
// go there too, several fields as one comma-separated list; into an empty
// editor a table comes as a whole SELECT and fields as a SELECT list.
#include "app/fmMain.h"

#include "app/uDBLib.h"

namespace {

const char* const SqlWords[] = {"select",          "delete", "insert into", "update",   "from",
                                "inner join",      "left outer join",       "where ", "group by",
                                "order by"};

TLabel* AddListLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption) {
  auto* label = new TLabel(Owner);
  label->SetName(Name);
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetAlign(alTop);
  return label;
}

TListBox* AddList(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align, int Height) {
  auto* list = new TListBox(Owner);
  list->SetName(Name);
  list->SetParent(Parent);
  list->SetAlign(Align);
  if (Height > 0) list->SetHeight(Height);
  list->SetDragMode(dmAutomatic);
  return list;
}

String SelectedItem(const TListBox* List) {
  const int index = List->ItemIndex();
  return index >= 0 && index < List->Items()->Count() ? List->Items()->Strings(index) : String();
}

}  // namespace

String SqlNameOf(const String& Shown, const String& Catalogue) {
  const String asShown = SqlQuoteIdentifier(Shown, true);
  if (asShown == Shown && UpperCase(Shown) == Catalogue) return asShown;
  return SqlQuoteIdentifier(Catalogue);
}

void TfmMainForm::CreateStatementLists() {
  paSelTabs->SetBorderWidth(4);

  // Made from the bottom up, so that each top-aligned control goes below the
  // one before it.
  paSelTabsBottom = new TPanel(this);
  paSelTabsBottom->SetName("paSelTabsBottom");
  paSelTabsBottom->SetParent(paSelTabs);
  paSelTabsBottom->SetCaption("");
  paSelTabsBottom->SetAlign(alBottom);
  paSelTabsBottom->SetHeight(25);
  cbSort = new TCheckBox(this);
  cbSort->SetName("cbSort");
  cbSort->SetParent(paSelTabsBottom);
  cbSort->SetCaption("Sortieren");
  cbSort->SetBounds(4, 4, 70, 17);
  cbSort->SetOnClick(TNotifyEvent(this, &TfmMainForm::cbSortClick));
  cbUseTabNames = new TCheckBox(this);
  cbUseTabNames->SetName("cbUseTabNames");
  cbUseTabNames->SetParent(paSelTabsBottom);
  cbUseTabNames->SetCaption("Mit TabName");
  cbUseTabNames->SetChecked(true);
  cbUseTabNames->SetBounds(80, 4, 90, 17);

  laSqlComands = AddListLabel(this, paSelTabs, "laSqlComands", "SQL Commands");
  lbSqlComands = AddList(this, paSelTabs, "lbSqlComands", alTop, 71);
  lbSqlComands->SetTop(laSqlComands->Top() + laSqlComands->Height());
  lbSqlComands->SetColumns(2);
  for (const char* word : SqlWords) lbSqlComands->Items()->Add(word);
  laTabls = AddListLabel(this, paSelTabs, "laTabls", "Tabellen");
  laTabls->SetTop(lbSqlComands->Top() + lbSqlComands->Height());
  lbTabls = AddList(this, paSelTabs, "lbTabls", alTop, 160);
  lbTabls->SetTop(laTabls->Top() + laTabls->Height());
  lbTabls->SetOnClick(TNotifyEvent(this, &TfmMainForm::lbTablsClick));
  laFields = AddListLabel(this, paSelTabs, "laFields", "Felder");
  laFields->SetTop(lbTabls->Top() + lbTabls->Height());
  lbFields = AddList(this, paSelTabs, "lbFields", alClient, 0);
  lbFields->SetMultiSelect(true);
  for (TListBox* list : {lbSqlComands, lbTabls, lbFields})
    list->SetOnDblClick(TNotifyEvent(this, &TfmMainForm::lbSQL_DblClick));

  tbGefFields = new TTable(this);
  tbGefFields->SetName("tbGefFields");
  tbGefFields->SetDatabaseName("_DataBase_");
}

String TfmMainForm::FieldTypeText(TFieldType DataType) {
  switch (DataType) {
    case ftString: return "String";
    case ftSmallint: return "SmallInt";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftBCD: return "BCD";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBytes: return "Bytes";
    case ftVarBytes: return "VarBytes";
    case ftAutoInc: return "AutoInc";
    case ftBlob: return "BLOB";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftFmtMemo: return "FmtMeno";
    case ftParadoxOle: return "ParadoxOLE";
    case ftDBaseOle: return "dBASEOLE";
    case ftTypedBinary: return "TypedBinary";
    default: return "Unbekannt";
  }
}

String TfmMainForm::FieldListItem(const TField* Field) {
  String item = CapitalizeName(Field->FieldName()) + " " + FieldTypeText(Field->DataType());
  // A text's size is its declared length in characters, not the bytes it may take.
  int size = Field->Size();
  if (const TDataSet* data = Field->DataSet(); data && Field->DataType() == ftString) {
    const int index = data->FieldDefs()->IndexOf(Field->FieldName());
    if (index >= 0 && data->FieldDefs()->Items(index)->CharLength() > 0)
      size = data->FieldDefs()->Items(index)->CharLength();
  }
  if (size != 0) item += " (" + std::to_string(size) + ")";
  return item;
}

String TfmMainForm::SqlTableName(const String& ListName) {
  if (ListName.empty()) return ListName;
  return TListedTableNames(Database).AsListedForSql(ListName);
}

String TfmMainForm::FieldSqlName(const String& Item) const {
  const auto known = fFieldSqlNames.find(Item);
  // Up to its first blank an entry shows the field's name.
  return known != fFieldSqlNames.end() ? known->second : Item.substr(0, Item.find(' '));
}

void TfmMainForm::lbTablsClick(TObject*) {
  const String table = SelectedItem(lbTabls);
  if (table.empty()) return;
  tbGefFields->Close();
  try {
    tbGefFields->SetTableName(SqlTableName(table));
    tbGefFields->Open();
  } catch (const std::exception&) {
    // The fields of the table before stay listed.
    return;
  }
  TStrings* items = lbFields->Items();
  items->BeginUpdate();
  items->Clear();
  fFieldSqlNames.clear();
  items->Add("*");
  for (int i = 0; i < tbGefFields->FieldCount(); ++i) {
    const TField* field = tbGefFields->Fields()->Fields(i);
    const String item = FieldListItem(field);
    items->Add(item);
    fFieldSqlNames[item] = SqlNameOf(CapitalizeName(field->FieldName()), field->FieldName());
  }
  items->EndUpdate();
  tbGefFields->Close();
}

void TfmMainForm::cbSortClick(TObject*) { lbFields->SetSorted(cbSort->Checked()); }

namespace {

// Puts the text and a blank at the caret, over the selection, and gives the editor the focus.
void InsertIntoEditor(tMyMemo* Editor, const String& Text) {
  Editor->SetSelText(Text + " ");
  if (Editor->CanFocus()) Editor->SetFocus();
}

}  // namespace

void TfmMainForm::lbSQL_DblClick(TObject* Sender) {
  auto* list = dynamic_cast<TListBox*>(Sender);
  if (!list) return;
  String text = SelectedItem(list);
  const bool editorEmpty = fSQLEditor->Text().empty();
  if (list == lbTabls) {
    text = SqlTableName(text);
    if (editorEmpty) text = "select * from " + text;
  } else if (list == lbFields) {
    text = FieldSqlName(text);
    const String table = SelectedItem(lbTabls);
    if (!table.empty() && cbUseTabNames->Checked()) text = SqlTableName(table) + "." + text;
    if (editorEmpty) text = "Select " + text;
  }
  InsertIntoEditor(fSQLEditor, text);
}

void TfmMainForm::meSqlDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  Accept = Source == lbTabls || Source == lbFields || Source == lbSqlComands;
}

void TfmMainForm::meSQLDragDrop(TObject*, TObject* Source, int, int) {
  auto* list = dynamic_cast<TListBox*>(Source);
  if (!list) return;
  String text;
  if (list->MultiSelect()) {
    const String table = SelectedItem(lbTabls);
    const String prefix = !table.empty() && cbUseTabNames->Checked() ? SqlTableName(table) + "." : String();
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Selected(i)) text += ", " + prefix + FieldSqlName(list->Items()->Strings(i));
    // Without the leading comma; the blank after it stays.
    if (!text.empty()) text.erase(0, 1);
    if (fSQLEditor->Text().empty()) text = "Select" + text;
  } else {
    text = SelectedItem(list);
    if (list == lbTabls) text = SqlTableName(text);
  }
  InsertIntoEditor(fSQLEditor, text);
}
