// The main window's generator page: the generators of the open database with
// their values, setting them, reading them again and exporting the list.
#include "app/fmMain.h"

#include "app/uDBLib.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An item reads "NAME (value)". A name may itself hold "(" (a quoted name), so
// the value is the part after the last one.
size_t ValueOpening(const String& Item) { return Item.rfind('('); }

String GeneratorItem(const String& Name, const String& Value) { return Name + " (" + Value + ")"; }

// The item's text up to the blank before its value; the whole text without one.
String GeneratorName(const String& Item) {
  const size_t p = ValueOpening(Item);
  if (p == String::npos) return Item;
  return Item.substr(0, p > 0 && Item[p - 1] == ' ' ? p - 1 : p);
}

// "NAME ;value": the text before the value's "(" (with its blank), ";", and
// at most 98 characters of the value without the closing parenthesis.
String GeneratorExportLine(const String& Item) {
  const size_t p = ValueOpening(Item);
  if (p == String::npos) return Item + ";";
  const size_t valueLength = Item.size() - p - 1 - (Item.back() == ')' ? 1 : 0);
  return Item.substr(0, p) + ";" + Item.substr(p + 1, std::min<size_t>(valueLength, 98));
}

int IndexOfGenerator(const TStrings* Items, const String& Name) {
  for (int i = 0; i < Items->Count(); ++i)
    if (GeneratorName((*Items)[i]) == Name) return i;
  return -1;
}

// The list keeps its items sorted, so an item changes by leaving and coming
// in again; its check mark and the selection go with it.
void ReplaceItem(TCheckListBox* List, int Index, const String& Text) {
  const bool checked = List->Checked(Index);
  const bool selected = List->ItemIndex() == Index;
  List->Items()->Delete(Index);
  const int at = List->Items()->Add(Text);
  List->SetChecked(at, checked);
  if (selected) List->SetItemIndex(at);
}

}  // namespace

void TfmMainForm::CreateGeneratorPage() {
  paGenTop = new TPanel(this);
  paGenTop->SetName("paGenTop");
  paGenTop->SetParent(tsGenerator);
  paGenTop->SetCaption("");
  paGenTop->SetAlign(alTop);
  paGenTop->SetHeight(33);

  laGenValue = new TLabel(this);
  laGenValue->SetName("laGenValue");
  laGenValue->SetParent(paGenTop);
  laGenValue->SetCaption("Neuer Wert für");
  laGenValue->SetBounds(8, 10, 80, 13);

  edGenValue = new TEdit(this);
  edGenValue->SetName("edGenValue");
  edGenValue->SetParent(paGenTop);
  edGenValue->SetText("");
  edGenValue->SetBounds(92, 6, 150, 21);

  int left = 250;
  auto button = [this, &left](const char* name, const char* caption, TNotifyEvent click) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(paGenTop);
    b->SetBounds(left, 6, 75, 21);
    b->SetCaption(caption);
    b->SetFlat(true);
    b->SetOnClick(std::move(click));
    left += 79;
    return b;
  };
  sbSetGen = button("sbSetGen", "Setzen", TNotifyEvent(this, &TfmMainForm::sbSetGenClick));
  sbSetGen->SetLayout(blGlyphRight);
  // A small arrow towards the list; its white ground is the transparent colour.
  TBitmap glyph;
  glyph.SetSize(12, 12);
  TCanvas* canvas = glyph.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, 12, 12));
  canvas->Brush()->SetColor(clGreen);
  canvas->Pen()->SetColor(clGreen);
  canvas->Polygon({TPoint(3, 1), TPoint(9, 6), TPoint(3, 11)});
  sbSetGen->SetGlyph(&glyph);
  sbGenExport = button("sbGenExport", "Export", TNotifyEvent(this, &TfmMainForm::sbGenExportClick));
  spGetGen = button("spGetGen", "Aktualisiere", TNotifyEvent(this, &TfmMainForm::spGetGenClick));

  liGen = new TCheckListBox(this);
  liGen->SetName("liGen");
  liGen->SetParent(tsGenerator);
  liGen->SetAlign(alClient);
  liGen->SetSorted(true);
}

void TfmMainForm::FillGeneratorList() {
  tsGenerator->SetTabVisible(false);
  const bool interBase = fDatabaseKind == dkInterBase;
  sbSetGen->SetEnabled(interBase);
  spGetGen->SetEnabled(interBase);
  sbGenExport->SetEnabled(interBase);
  edGenValue->SetEnabled(interBase);
  if (fDatabaseKind == dkOther) return;

  quFind->Close();
  liGen->Items()->Clear();
  try {
    if (interBase) {
      quFind->SQL()->SetText(
          "select RDB$Generator_Name from RDB$GENERATORS where (RDB$System_FLAG = 0 or RDB$System_FLAG is null)");
      std::vector<String> names;
      quFind->Open();
      for (; !quFind->Eof(); quFind->Next()) names.push_back(quFind->Fields()->Fields(0)->AsString());
      quFind->Close();
      // Values are 64-bit; the list is filled once every value is read.
      TStringList items;
      items.SetSorted(true);
      items.SetDuplicates(dupAccept);
      // A catalogue name is exact: one with small letters was made quoted and
      // must be quoted again, or the server would fold it to another name.
      for (const String& name : names) {
        quFind->SQL()->SetText("select GEN_ID(" + SqlQuoteIdentifier(name) + ",0) from RDB$GENERATORS where " +
                               "RDB$Generator_Name = " + SqlQuoteString(name));
        quFind->Open();
        items.Add(GeneratorItem(name, IntToStr(quFind->Fields()->Fields(0)->AsLargeInt())));
        quFind->Close();
      }
      liGen->Items()->Assign(&items);
    } else {
      quFind->SQL()->SetText("Select sequence_name From user_sequences");
      quFind->Open();
      for (; !quFind->Eof(); quFind->Next()) liGen->Items()->Add(quFind->Fields()->Fields(0)->AsString());
      quFind->Close();
    }
    tsGenerator->SetTabVisible(true);
  } catch (const std::exception&) {
    // The page stays hidden until the next list is read.
    quFind->Close();
  }
}

void TfmMainForm::spGetGenClick(TObject*) { FillGeneratorList(); }

bool TfmMainForm::SetGeneratorValue(const String& Name, Int64 Value) {
  try {
    quFind->Close();
    quFind->SQL()->SetText("set generator " + SqlQuoteIdentifier(Name) + " to " + IntToStr(Value));
    quFind->ExecSQL();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TfmMainForm::sbSetGenClick(TObject*) {
  const String typed = edGenValue->Text();
  if (typed.empty()) return;
  Int64 number = 0;
  if (!TryStrToInt64(typed, number)) {
    ShowResultMessage("Der Wert " + typed + " ist keine ganze Zahl und wurde nicht gesetzt.", mtError);
    return;
  }
  // The statements carry the number as the server reads it, whatever form it was typed in.
  const String value = IntToStr(number);
  TStrings* items = liGen->Items();

  std::vector<String> checked;
  for (int i = 0; i < items->Count(); ++i)
    if (liGen->Checked(i)) checked.push_back(GeneratorName((*items)[i]));
  if (!checked.empty()) {
    String errors;
    for (const String& name : checked) {
      if (SetGeneratorValue(name, number)) {
        const int index = IndexOfGenerator(items, name);
        if (index >= 0) ReplaceItem(liGen, index, GeneratorItem(name, value));
      } else {
        errors += name + " konnte nicht gesetzt werden\r";
      }
    }
    if (!errors.empty())
      ShowResultMessage("Folgende Fehler sind aufgetreten: \r" + errors, mtError);
    else
      ShowResultMessage("Die ausgewählten Generatoren wurden auf " + value + " gesetzt.", mtInformation);
    return;
  }

  const int selected = liGen->ItemIndex();
  if (selected < 0 || selected >= items->Count()) return;
  const String name = GeneratorName((*items)[selected]);
  if (SetGeneratorValue(name, number)) {
    ShowResultMessage("Der Wert des Generators " + name + " wurde erfolgreich auf " + value + " gesetzt.",
                      mtInformation);
    ReplaceItem(liGen, selected, GeneratorItem(name, value));
  } else {
    ShowResultMessage("Der Wert des Generators " + name + " konnte nicht gesetzt werden.", mtError);
  }
}

void TfmMainForm::sbGenExportClick(TObject*) {
  OpenDialog->SetTitle("Exporiteren ...");
  OpenDialog->SetFileName("Generators.csv");
  if (!OpenDialog->Execute()) return;
  const String file = OpenDialog->FileName();
  if (FileExists(file) &&
      MessageDlg("Die Datei " + file + " existiert bereits. Soll sie überschrieben werden?", mtConfirmation,
                 TMsgDlgButtons{mbYes, mbNo}) != mrYes)
    return;
  TStringList lines;
  for (int i = 0; i < liGen->Items()->Count(); ++i) lines.Add(GeneratorExportLine((*liGen->Items())[i]));
  // Creating the file replaces the old one.
  lines.SaveToFile(file);
  ShowResultMessage("Das Exportieren ist abgeschlossen.", mtInformation);
}
