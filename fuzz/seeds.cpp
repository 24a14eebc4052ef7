// Writes a starting corpus for every fuzz target: valid inputs made by the system's own
// writers where it has them (bitmaps, JPEG pictures, component trees, storage records,
// layouts), by hand where it has none (the record stream). Usage: fuzz_seeds <folder>;
// each target's seeds go to <folder>/<reader>/.
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "classic/treelist/qzTL.h"
#include "data/kvData.h"
#include "data/kvDataStorage.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Graphics.h"
#include "platform/jpeg/Jpeg.h"
#include "platform/rtl/FmtBcd.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPgsDlg.h"
#include "platform/rtl/Registry.h"
#include "printing/engine/qzPSCore.h"

#include <filesystem>
#include <fstream>

// Fontconfig, which Qt asks to match the fonts of the seeds' texts and styles, keeps its
// pattern caches until the process ends; none of it is reachable from our code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

String gFolder;

void Seed(const String& reader, const String& name, const void* data, size_t size) {
  const std::filesystem::path dir = std::filesystem::path(gFolder) / reader;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void Seed(const String& reader, const String& name, const String& text) { Seed(reader, name, text.data(), text.size()); }
void Seed(const String& reader, const String& name, Byte first, const TBytes& bytes) {
  TBytes all = {first};
  all.insert(all.end(), bytes.begin(), bytes.end());
  Seed(reader, name, all.data(), all.size());
}

TBytes FileBytes(const String& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

TBytes StreamBytes(TMemoryStream& s) {
  const Byte* p = static_cast<const Byte*>(s.Memory());
  return TBytes(p, p + s.Size());
}

std::unique_ptr<TBitmap> Gradient(Integer w, Integer h) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      b->ScanLine(y)[x] = 0xFF000000u | Cardinal(x * 255 / std::max(1, w - 1)) << 16 |
                          Cardinal(y * 255 / std::max(1, h - 1)) << 8 | 0x60u;
  return b;
}

void Texts() {
  Seed("format", "integer", "%d of %s, %1:s %-8.3f %x %u %g %e %n %m %p %*d%%\x01\x02\x03");
  Seed("format", "float", "#,##0.00;(#,##0.00);'zero' 0.0E+00\x01\x01");
  Seed("format", "date", "dddd, d. mmmm yyyy hh:nn:ss.zzz ampm c 'text' \"t\"\x03\x03");
  for (const char* text : {"12,5", "-1.234.567,89", "1E5", "$7FFFFFFF", "0x1F", "True", "31.12.1999",
                           "23:59:59", "31.12.1999 23:59:59,999", "12/31/1999 11:59 PM", "9223372036854775807"})
    Seed("parsers", text[0] == '$' ? "hex" : IntToStr(static_cast<Integer>(std::hash<String>()(text) % 100000)), text);
  // Edit masks: the settings, the parser (regular expression or standard), a flag,
  // the mask as a random-length string (a backslash doubled, "\\n" ends it), typed text.
  auto mask = [](const String& name, bool regExpr, const String& text, const String& typed) {
    String s = "\x01";
    s += regExpr ? '\x01' : '\x00';
    s += '\x00';
    for (char c : text) {
      s += c;
      if (c == '\\') s += c;
    }
    Seed("mask", name, s + "\\n" + typed);
  };
  mask("date", true,
       "(([012]?[1-9]|[123]0|31)'.'((0?[1-9]|1[012])|('Jan'|'Mär'))'.'\\d\\d\\d\\d)|('today'|'eom')((\\+|-)\\d)?",
       "12.05.2024");
  mask("features", true, "[^a-c]\\x41'it''s'(ab)\\1{2,4}\\w+\\s?\\p/:.*", "dAit's");
  mask("phone", false, "!(999) 000-0000;1;_", "1234567");
  mask("case", false, ">LL<>cc\\0#;0;*", "abäö+");
  // Masks made to exhaust the compiler (refused as too large) or to hold large
  // position lists while typed, and some that once gave wrong positions or sets.
  mask("copied_groups", true, "a" + String(500, '+') + "{255}{64}", "aaa");
  mask("counted_optional", true, "((.?){255}){64}", String(400, 'x') + String(100, '\b'));
  String references = "(abc)", optional, stars(1000, '*');
  for (int i = 0; i < 400; ++i) references += "\\1";
  for (int i = 0; i < 500; ++i) optional += "a?";
  mask("references", true, references, "abcabc");
  mask("optional_run", true, optional, "aaa");
  mask("stars", true, stars, "");
  mask("lines_and_sets", true, "ab|\n[!-'']abc\n*", "!abc");
  Seed("ini_file", "settings",
       "; Kommentar\r\n[Allgemein]\r\nName = Wert mit Blanks \r\nZahl=$1F\r\nAn=1\r\nDatum=31.12.1999\r\n"
       "[Leer]\r\n[Zweite]\r\nZahl=12,5\r\nZeit=23:59:59\r\n");
  Seed("registry_file", "hive",
       "KORVADA-REGISTRY 1\r\nkey =Software\\Korvada\\Test\r\nvalue =Name string =Wert%20mit%25\r\n"
       "value =Count integer =-42\r\nvalue =Blob binary =00ff10\r\nvalue = expand =%25HOME%25\r\n"
       "key =Software\\Korvada\\Leer\r\n");
  Seed("csv_field", "file", "\x01ID;\"Name\";\"Mit \"\"Anf\"\"\r\nZeile\";12,5;\r\n2;\"a;b\";\"\";x\r\n");
  Seed("csv_field", "value", "\x00Wert mit \"Anf\" und ; und\r\nZeilen");
  for (const char* text : {"NAME = 'M*' and (CITY <> 'Bonn' or AMOUNT >= -3.5)",
                           "not [First Name] is null or \"Zip\" = 53111", "BORN < '01.01.1990' and ACTIVE = 'True'"})
    Seed("filter", IntToStr(static_cast<Integer>(std::hash<String>()(text) % 100000)), String(text) + "\x01");
  for (const char* text : {"select * from t where a = :a and b = :\"Mein Wert\" -- :x\n /* :y */ and c = 'it''s :z'",
                           "update t set a = :v where b = :v or c = :W and d::integer = 1"})
    Seed("parse_sql", IntToStr(static_cast<Integer>(std::hash<String>()(text) % 100000)), String(text) + "\x03");
}

void Pictures() {
  auto gradient = Gradient(12, 7);
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    TBitmap b;
    b.Assign(gradient.get());
    b.SetPixelFormat(format);
    Seed("picture", "bmp" + IntToStr(static_cast<Integer>(format)), 0, b.SaveToBytes());
    Seed("picture", "picture-bmp" + IntToStr(static_cast<Integer>(format)), 2, b.SaveToBytes());
  }
  TBytes ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0, 22, 0, 0, 0,
                40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
  ico.resize(22 + 64, 0);
  Seed("picture", "ico", 1, ico);
  for (int kind = 0; kind < 3; ++kind) {
    TJPEGImage jpeg;
    jpeg.SetGrayscale(kind == 2);
    jpeg.SetProgressiveEncoding(kind == 1);
    jpeg.SetCompressionQuality(kind == 1 ? 50 : 90);
    jpeg.Assign(Gradient(24, 16).get());
    const TBytes bytes = jpeg.SaveToBytes();
    Seed("jpeg", "jpeg" + IntToStr(kind), static_cast<Byte>(kind * 9), bytes);
    Seed("picture", "picture-jpeg" + IntToStr(kind), 2, bytes);
  }
  // A page's first picture: fills, a frame, a dotted line, a bitmap, clipped and plain text.
  TMetafile meta;
  meta.SetWidth(60);
  meta.SetHeight(40);
  {
    TMetafileCanvas c(&meta);
    c.Brush()->SetColor(clYellow);
    c.FillRect(TRect(2, 2, 30, 12));
    c.Brush()->SetStyle(bsDiagCross);
    c.Rectangle(TRect(32, 2, 58, 20));
    c.Pen()->SetStyle(psDot);
    c.MoveTo(0, 24);
    c.LineTo(60, 24);
    c.Draw(2, 26, Gradient(6, 6).get());
    IntersectClipRect(c.Handle(), 10, 26, 40, 36);
    c.Brush()->SetStyle(bsClear);
    c.TextOut(10, 26, "Seite 1");
  }
  const TBytes page = meta.SaveToBytes();
  Seed("metafile", "page", page.data(), page.size());
}

void Components() {
  fuzz::TFuzzRoot root(nullptr);
  root.SetName("Root");
  root.integer = -7;
  root.flag = true;
  root.extended = 2.5;
  root.single = 1.5f;
  root.dbl = -0.25;
  root.text = "Grüße";
  root.ident = "alClient";
  root.set = "fsBold,fsItalic";
  root.list = {"eins", "zwei"};
  root.data = {0, 1, 2, 255};
  static_cast<fuzz::TFuzzItem*>(root.items.Add())->text = "Spalte";
  auto* child = new fuzz::TFuzzPart(&root);
  child->SetName("Child");
  child->integer = 100000;
  child->text = "Kind";
  TBytesStream stream;
  stream.WriteComponent(&root);
  Seed("component_stream", "tree", 0, stream.Bytes());
  Seed("component_stream", "tree-new", 1, stream.Bytes());
}

// The record stream as a design tool writes it: version, field table, records.
struct TRecordWriter {
  TBytes bytes;
  TRecordWriter& Raw(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  template <class T>
  TRecordWriter& Put(T value) {
    const Byte* p = reinterpret_cast<const Byte*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
    return *this;
  }
  TRecordWriter& Entry(Integer size, Smallint code, std::string_view name) {
    Put(size).Put(code).Put(static_cast<Smallint>(name.size()));
    return Raw(name);
  }
  template <class T>
  TRecordWriter& Fixed(const T& value) {
    return Put(Byte(1)).Put(value);
  }
  TRecordWriter& Text(std::string_view chars) { return Put(Byte(1)).Put(static_cast<Integer>(chars.size())).Raw(chars); }
  TRecordWriter& Blob(std::string_view data) { return Put(static_cast<Integer>(data.size())).Raw(data); }
};

void RecordStreams() {
  TRecordWriter w;
  w.Raw("Ver").Put(2.0).Put(Integer(8));
  w.Entry(4, 3, "I").Entry(2, 5, "B").Entry(8, 6, "F").Entry(34, 8, "D").Entry(4, 9, "Da").Entry(16, 22, "TS");
  w.Entry(10, 1, "Str").Entry(0, 14, "M");
  for (int record = 0; record < 2; ++record) {
    w.Fixed(Integer(42 + record)).Fixed(Word(1)).Fixed(2.5).Fixed(StrToBcd("1,5")).Fixed(Integer(730000));
    w.Fixed(TSQLTimeStamp{2024, 3, 15, 13, 45, 30, 250}).Text(record ? "Gr\xFC\xDF" "e" : "abc").Blob("caf\xE9");
  }
  Seed("memdata_stream", "stream", 0, w.bytes);
  Seed("memdata_stream", "form", 1, w.bytes);
  TRecordWriter old;
  old.Put(Integer(2)).Entry(4, 3, "I").Entry(11, 1, "Str").Put(Integer(7)).Put(Integer(3)).Raw("abc");
  Seed("memdata_stream", "version0", 0, old.bytes);
}

void StorageRecords() {
  kvDataStorageInitialization();
  TkvDataStorage storage;
  TkvValueTypeClassList* types = GetValueTypeClassList();
  std::vector<TkvValueDef*> defs;
  for (int i = 0; i < types->Count(); ++i) defs.push_back(storage.ValueDefs()->AddValueDef(types->Items(i), true, nullptr, i % 3 == 0));
  storage.SetRecordCount(1);
  const Variant values[] = {Variant("Text"), Variant(u"Wide"), Variant(-300), Variant(-2000000000), Variant(65535),
                            Variant(true), Variant(0.5), Variant(Currency::FromInt(3)), VarFromDateTime(36525.5),
                            Variant(Int64(1) << 40), Variant(StrToBcd("123,456")),
                            Variant(TSQLTimeStamp{1999, 12, 31, 23, 59, 59, 999}), Variant(7)};
  for (size_t i = 0; i < defs.size() && i < std::size(values); ++i)
    fuzz::Refusable([&] { storage.StoreValueOf(0, defs[i], values[i]); });
  TMemoryStream record;
  storage.StreamOutRecord(0, &record);
  Seed("data_storage", "record", 0, TBytes{0x49});
  Seed("data_storage", "record-values", 0, [&] {
    TBytes b = {0x49};
    TBytes r = StreamBytes(record);
    b.insert(b.end(), r.begin(), r.end());
    return b;
  }());
  storage.SetUseRecordIds(true);
  storage.SetRecordCount(1);
  for (size_t i = 0; i < defs.size() && i < std::size(values); ++i)
    fuzz::Refusable([&] { storage.StoreValueOf(0, defs[i], values[i]); });
  TMemoryStream withId;
  storage.StreamOutRecord(0, &withId);
  Seed("data_storage", "record-with-id", 3, [&] {
    TBytes b = {0x49};
    TBytes r = StreamBytes(withId);
    b.insert(b.end(), r.begin(), r.end());
    return b;
  }());
  TMemoryStream variants;
  for (const Variant& v : values) fuzz::Refusable([&] { StreamWriteVariant(&variants, v); });
  TBytes v = {0};
  TBytes vb = StreamBytes(variants);
  v.insert(v.end(), vb.begin(), vb.end());
  Seed("data_storage", "variants", 1, v);
  Seed("data_storage", "hex", 2, TBytes{'\0', 'H', 'e', 'x', ':', '0', '0', 'F', 'F', '1', '0'});
  kvDataStorageFinalization();
}

// A filter of every join and a few operators (the criteria answer items by ID and name,
// as the fuzz target does), and a controller stream with values of several types.
class TSeedItem : public TObject {
 public:
  TSeedItem(int AID, String AName) : ID(AID), Name(std::move(AName)) {}
  int ID;
  String Name;
};

class TSeedCriteria : public TkvFilterCriteria {
 public:
  TSeedCriteria() { SetVersion(3); }
  int GetIDByItemLink(TObject* AItemLink) const override { return static_cast<TSeedItem*>(AItemLink)->ID; }
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override {
    AText = static_cast<TSeedItem*>(AItemLink)->Name;
  }
  TObject* GetItemLinkByID(int) const override { return nullptr; }
  TObject* GetItemLinkByName(const String&) const override { return nullptr; }
};

void DataStreams() {
  kvDataStorageInitialization();
  TSeedItem name(0, "Name"), age(1, "Age");
  TSeedCriteria criteria;
  criteria.Root()->SetBoolOperatorKind(cjNotOr);
  criteria.AddItem(nullptr, &name, coLike, "%abc%", "%abc%");
  TkvFilterCriteriaItemList* list = criteria.Root()->AddItemList(cjAnd);
  list->AddItem(&age, coBetween, VarArrayOf({1, 2.5}), "1;2.5");
  list->AddItemList(cjNotAnd)->AddItem(&age, coInList, VarArrayOf({3, Variant::Null(), "x"}), "3;;x");
  criteria.AddItem(nullptr, &name, coEqual, Variant::Null(), "");
  criteria.AddItem(nullptr, &age, coThisWeek, Variant::Null(), "");
  for (int version = 1; version <= 3; ++version) {
    TMemoryStream out;
    criteria.WriteData(&out, version);
    Seed("filter_criteria", "v" + IntToStr(version), static_cast<Byte>(version - 1), StreamBytes(out));
  }

  TComponent owner(nullptr);
  TkvDataController controller(&owner);
  const TkvValueTypeClass types[] = {TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass(),
                                     TkvFloatValueType::StaticClass(), TkvDateTimeValueType::StaticClass(),
                                     TkvVariantValueType::StaticClass()};
  for (size_t i = 0; i < std::size(types); ++i) {
    controller.AddItem(nullptr);
    controller.SetValueTypeClass(static_cast<int>(i), types[i]);
  }
  controller.SetDisplayTextStored(0, true);
  controller.SetRecordCount(3);
  controller.SetValue(0, 0, "Gr\xC3\xBC\xC3\x9F""e");
  controller.SetValue(0, 1, 42);
  controller.SetValue(0, 2, 2.5);
  controller.SetValue(0, 3, VarFromDateTime(46000.5));
  controller.SetValue(0, 4, Variant("v"));
  controller.SetDisplayText(1, 0, "text");
  TMemoryStream data;
  controller.SaveToStream(&data);
  Seed("controller_stream", "records", 1, StreamBytes(data));
  kvDataStorageFinalization();
}

void Layouts() {
  TCustomqzTreeListControl grid(nullptr);
  grid.SetName("Grid1");
  grid.SetIniSectionName("Grid1");
  grid.Bands()->Add();
  for (const char* name : {"Name", "Size", "Date"}) grid.CreateColumn(TqzTreeListColumn::StaticClass())->SetName(name);
  grid.SetBandRowCount(2);
  grid.FindColumnByName("Date")->SetIndex(0);
  grid.FindColumnByName("Name")->SetSorted(csDown);
  const String ini = fuzz::TempFolder() + "/layout.ini";
  grid.SaveToIniFile(ini);
  Seed("treelist_layout", "ini", 0, FileBytes(ini));
  const String hive = fuzz::TempFolder() + "/registry";
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, hive);
  grid.SaveToRegistry("\\Grid1");
  Seed("treelist_layout", "registry", 1, FileBytes(hive));
  Seed("treelist_layout", "registry-multisort", 3, FileBytes(hive));
}

void NodeData() {
  TqzTreeList list(nullptr);
  TqzTreeListNode* top = list.Add();
  list.SetNodeString(top, 0, "Kunden");
  list.SetNodeString(top, 1, "Größe");
  top->SetData(-7);
  list.SetNodeString(top->AddChild(), 0, "Müller");
  list.Add();
  TMemoryStream now;
  list.SaveToStream(&now);
  const TBytes bytes = StreamBytes(now);
  Seed("treelist_node_data", "nodes", bytes.data(), bytes.size());
  // The older form: no version mark, 1-byte string lengths.
  const TBytes old = {1, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                      0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 'o', 'k'};
  Seed("treelist_node_data", "older", old.data(), old.size());
}

void StyleFiles() {
  qzHFFunctionsInitialization();
  qzPgsDlgInitialization();
  {
    TComponent owner(nullptr);
    auto* manager = new TqzPrintStyleManager(&owner);
    manager->SetName("psm");
    TBaseqzPrintStyle* a = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    a->SetName("styleA");
    a->SetStyleCaption("Hochformat");
    a->SetAllowChangePaper(false);
    TBaseqzPrintStyle* c = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    c->SetName("styleC");
    c->SetDescription("Querformat");
    c->SetImageIndex(1);
    manager->SetCurrentStyle(c);
    TMemoryStream file;
    manager->SaveToStream(&file);
    const TBytes bytes = StreamBytes(file);
    Seed("style_file", "two-styles", bytes.data(), bytes.size());
  }
  qzPgsDlgFinalization();
  qzHFFunctionsFinalization();
}

void ReportFiles() {
  // A small report: two rows of a text, a check mark and an expand button, and a footer cell.
  TBaseqzReportLink link;
  link.ReportDocument()->SetCaption("Tabellen");
  link.Rebuild();
  TqzReportCells* cells = link.ReportCells();
  cells->Cells()->SetBounds(0, 0, 300, 40);
  for (int r = 0; r < 2; ++r) {
    auto* row = TqzReportItem::Create<TqzReportCell>(cells->Cells());
    row->SetBounds(0, r * 20, 300, 20);
    auto* text = TqzReportItem::Create<TqzReportCellString>(row);
    text->SetText("Zeile " + IntToStr(r + 1));
    text->SetBounds(0, 0, 100, 20);
    text->SetFontIndex(0);
    TqzReportItem::Create<TqzReportCellCheck>(row)->SetBounds(100, 0, 100, 20);
    TqzReportItem::Create<TqzReportCellExpandButton>(row)->SetBounds(200, 0, 100, 20);
  }
  cells->GetFooterCell()->SetBounds(0, 0, 300, 10);
  const TBytes bytes = link.SaveReportData();
  Seed("report_file", "report", bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  gFolder = argv[1];
  fuzz::StartGui();
  JpegInitialization();
  SetFormatSettings(TFormatSettings::German());
  Texts();
  Pictures();
  Components();
  RecordStreams();
  StorageRecords();
  DataStreams();
  Layouts();
  NodeData();
  StyleFiles();
  ReportFiles();
  return 0;
}
