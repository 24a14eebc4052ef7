// The metadata snapshot's model, its file writer and the column DDL text.
#include "app/uDBStructs.h"

#include "app/uDBLib.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Catalogue names are at most 31 characters long.
String CutName(const String& Name) { return Utf8Copy(Name, 0, 31); }

// Rethrows an error of an item's element with the item named in front.
template <class F>
void Naming(const String& What, F&& Write) {
  try {
    Write();
  } catch (const EDBStructError& E) {
    throw EDBStructError(What + ": " + E.Message());
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TDBStructGenerator)
IMPLEMENT_CLASS(TDBStructField)
IMPLEMENT_CLASS(TDBStructIndex)
IMPLEMENT_CLASS(TDBStructProcedure)
IMPLEMENT_CLASS(TDBStructTrigger)
IMPLEMENT_CLASS(TDBStructSQLStatement)
IMPLEMENT_CLASS(TDBStructPrivilege)
IMPLEMENT_CLASS(TDBStructTable)

TDBStructGenerator::TDBStructGenerator(const String& Name, const String& Reserved)
    : fName(CutName(Name)), fReserved(Reserved) {}

TDBStructField::TDBStructField(const String& Name, Smallint FieldType, Smallint SubType, Smallint Length,
                               Smallint Scale, bool NotNull, const String& DefaultSource,
                               const String& ComputedSource, Smallint SegmentLength, const String& CharSet,
                               Smallint Precision)
    : fName(CutName(Name)),
      fFieldType(FieldType),
      fSubType(SubType),
      fLength(Length),
      fScale(Scale),
      fNotNull(NotNull),
      fDefaultSource(DefaultSource),
      fComputedSource(ComputedSource),
      fSegmentLength(SegmentLength),
      fCharSet(CutName(CharSet)),
      fPrecision(Precision) {}

TDBStructIndex::TDBStructIndex(const String& Name, const String& FieldList, const String& ConstraintName,
                               bool Primary, bool Unique, bool Descending, bool Foreign, const String& Reference,
                               const String& DeleteRule, const String& UpdateRule)
    : fName(Name),
      fFieldList(FieldList),
      fConstraintName(ConstraintName),
      fPrimary(Primary),
      fUnique(Unique),
      fDescending(Descending),
      fForeign(Foreign),
      fReference(Reference),
      fDeleteRule(DeleteRule),
      fUpdateRule(UpdateRule) {}

TDBStructProcedure::TDBStructProcedure(const String& Name, const String& Source) : fName(Name), fSource(Source) {}

TDBStructTrigger::TDBStructTrigger(const String& Name, const String& RelationName, Smallint Sequence,
                                   Smallint TriggerType, const String& Source, bool Inactive)
    : fName(Name),
      fRelationName(RelationName),
      fSequence(Sequence),
      fTriggerType(TriggerType),
      fSource(Source),
      fInactive(Inactive) {}

TDBStructSQLStatement::TDBStructSQLStatement(Integer Number, const String& Text) : fNumber(Number), fText(Text) {}

TDBStructPrivilege::TDBStructPrivilege(const String& User, Smallint UserType, const String& Privilege,
                                       bool GrantOption, const String& RelationName, Smallint ObjectType,
                                       const String& FieldName)
    : fUser(User),
      fUserType(UserType),
      fPrivilege(Privilege),
      fGrantOption(GrantOption),
      fRelationName(RelationName),
      fObjectType(ObjectType),
      fFieldName(FieldName) {}

TDBStructTable::TDBStructTable(const String& Name)
    : fName(Name), fFields(std::make_unique<TDBStructFields>()), fIndizes(std::make_unique<TDBStructIndizes>()) {}

TDBStructTable::~TDBStructTable() = default;

// ---------------------------------------------------------------------------
// TDBStructList
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TDBStructList)

TDBStructList::TDBStructList() : fItems(std::make_unique<TList>()) {}

TDBStructList::~TDBStructList() { Clear(); }

void TDBStructList::Clear() {
  for (int i = 0; i < fItems->Count(); ++i) delete static_cast<TObject*>(fItems->Items(i));
  fItems->Clear();
}

int TDBStructList::AddItem(TObject* Item) {
  std::unique_ptr<TObject> owned(Item);
  const int index = fItems->Add(Item);
  owned.release();
  return index;
}

void TDBStructList::WriteToStream(TStream* Stream) const {
  WriteInteger(Stream, Count());
  for (int i = 0; i < Count(); ++i) Naming(Describe(Item(i)), [&] { WriteItem(Stream, Item(i)); });
}

void TDBStructList::WriteText(TStream* Stream, const String& Value) {
  std::string bytes;
  try {
    bytes = Utf8ToCp1252(Value);
  } catch (const EConvertError& E) {
    throw EDBStructError("Der Text ist in Windows-1252 nicht darstellbar (" + E.Message() + ")");
  }
  if (bytes.size() > 65534)
    throw EDBStructError("Der Text ist mit " + IntToStr(static_cast<Int64>(bytes.size())) +
                         " Zeichen länger als die erlaubten 65534 Zeichen");
  const Word length = static_cast<Word>(bytes.size() + 1);
  const Byte head[2] = {static_cast<Byte>(length & 0xFF), static_cast<Byte>(length >> 8)};
  Stream->WriteBuffer(head, 2);
  bytes.push_back('\0');
  Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

void TDBStructList::WriteSmallInt(TStream* Stream, Smallint Value) {
  const auto v = static_cast<Word>(Value);
  const Byte b[2] = {static_cast<Byte>(v & 0xFF), static_cast<Byte>(v >> 8)};
  Stream->WriteBuffer(b, 2);
}

void TDBStructList::WriteInteger(TStream* Stream, Integer Value) {
  const auto v = static_cast<LongWord>(Value);
  const Byte b[4] = {static_cast<Byte>(v), static_cast<Byte>(v >> 8), static_cast<Byte>(v >> 16),
                     static_cast<Byte>(v >> 24)};
  Stream->WriteBuffer(b, 4);
}

void TDBStructList::WriteBoolean(TStream* Stream, bool Value) {
  const Byte b = Value ? 1 : 0;
  Stream->WriteBuffer(&b, 1);
}

// ---------------------------------------------------------------------------
// The lists
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TDBStructGenerators)
IMPLEMENT_CLASS(TDBStructFields)
IMPLEMENT_CLASS(TDBStructIndizes)
IMPLEMENT_CLASS(TDBStructTables)
IMPLEMENT_CLASS(TDBStructProcedures)
IMPLEMENT_CLASS(TDBStructTriggers)
IMPLEMENT_CLASS(TDBStructSQLStatements)
IMPLEMENT_CLASS(TDBStructPrivileges)

int TDBStructGenerators::AddGenerator(const String& Name, const String& Reserved) {
  return AddItem(new TDBStructGenerator(Name, Reserved));
}

void TDBStructGenerators::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* g = static_cast<const TDBStructGenerator*>(Item);
  WriteText(Stream, g->Name());
  WriteText(Stream, g->Reserved());
}

String TDBStructGenerators::Describe(const TObject* Item) const {
  return "Generator " + static_cast<const TDBStructGenerator*>(Item)->Name();
}

int TDBStructFields::AddField(const String& Name, Smallint FieldType, Smallint SubType, Smallint Length,
                              Smallint Scale, bool NotNull, const String& DefaultSource,
                              const String& ComputedSource, Smallint SegmentLength, const String& CharSet,
                              Smallint Precision) {
  return AddItem(new TDBStructField(Name, FieldType, SubType, Length, Scale, NotNull, DefaultSource,
                                    ComputedSource, SegmentLength, CharSet, Precision));
}

void TDBStructFields::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* f = static_cast<const TDBStructField*>(Item);
  WriteText(Stream, f->Name());
  WriteSmallInt(Stream, f->FieldType());
  WriteSmallInt(Stream, f->SubType());
  WriteSmallInt(Stream, f->Length());
  WriteSmallInt(Stream, f->Scale());
  WriteBoolean(Stream, f->NotNull());
  WriteText(Stream, f->DefaultSource());
  WriteText(Stream, f->ComputedSource());
  WriteSmallInt(Stream, f->SegmentLength());
  WriteText(Stream, f->CharSet());
}

String TDBStructFields::Describe(const TObject* Item) const {
  return "Feld " + static_cast<const TDBStructField*>(Item)->Name();
}

int TDBStructIndizes::AddIndex(const String& Name, const String& FieldList, const String& ConstraintName,
                               bool Primary, bool Unique, bool Descending, bool Foreign, const String& Reference,
                               const String& DeleteRule, const String& UpdateRule) {
  return AddItem(new TDBStructIndex(Name, FieldList, ConstraintName, Primary, Unique, Descending, Foreign,
                                    Reference, DeleteRule, UpdateRule));
}

void TDBStructIndizes::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* x = static_cast<const TDBStructIndex*>(Item);
  WriteText(Stream, x->Name());
  WriteText(Stream, x->FieldList());
  WriteText(Stream, x->ConstraintName());
  WriteBoolean(Stream, x->Primary());
  WriteBoolean(Stream, x->Unique());
  WriteBoolean(Stream, x->Descending());
  WriteBoolean(Stream, x->Foreign());
  WriteText(Stream, x->Reference());
  WriteText(Stream, x->DeleteRule());
  WriteText(Stream, x->UpdateRule());
}

String TDBStructIndizes::Describe(const TObject* Item) const {
  return "Index " + static_cast<const TDBStructIndex*>(Item)->Name();
}

int TDBStructTables::AddTable(const String& Name) { return AddItem(new TDBStructTable(Name)); }

int TDBStructTables::IndexOfTable(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

void TDBStructTables::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* t = static_cast<const TDBStructTable*>(Item);
  WriteText(Stream, t->Name());
  t->Fields()->WriteToStream(Stream);
  t->Indizes()->WriteToStream(Stream);
}

String TDBStructTables::Describe(const TObject* Item) const {
  return "Tabelle " + static_cast<const TDBStructTable*>(Item)->Name();
}

int TDBStructProcedures::AddProcedure(const String& Name, const String& Source) {
  return AddItem(new TDBStructProcedure(Name, Source));
}

void TDBStructProcedures::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* p = static_cast<const TDBStructProcedure*>(Item);
  WriteText(Stream, p->Name());
  WriteText(Stream, p->Source());
}

String TDBStructProcedures::Describe(const TObject* Item) const {
  return "Prozedur " + static_cast<const TDBStructProcedure*>(Item)->Name();
}

int TDBStructTriggers::AddTrigger(const String& Name, const String& RelationName, Smallint Sequence,
                                  Smallint TriggerType, const String& Source, bool Inactive) {
  return AddItem(new TDBStructTrigger(Name, RelationName, Sequence, TriggerType, Source, Inactive));
}

void TDBStructTriggers::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* t = static_cast<const TDBStructTrigger*>(Item);
  WriteText(Stream, t->Name());
  WriteText(Stream, t->RelationName());
  WriteSmallInt(Stream, t->Sequence());
  WriteSmallInt(Stream, t->TriggerType());
  WriteText(Stream, t->Source());
  WriteBoolean(Stream, t->Inactive());
}

String TDBStructTriggers::Describe(const TObject* Item) const {
  return "Trigger " + static_cast<const TDBStructTrigger*>(Item)->Name();
}

int TDBStructSQLStatements::AddSQLStatement(Integer Number, const String& Text) {
  return AddItem(new TDBStructSQLStatement(Number, Text));
}

void TDBStructSQLStatements::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* s = static_cast<const TDBStructSQLStatement*>(Item);
  WriteInteger(Stream, s->Number());
  WriteText(Stream, s->Text());
}

String TDBStructSQLStatements::Describe(const TObject* Item) const {
  return "SQL-Anweisung " + IntToStr(static_cast<const TDBStructSQLStatement*>(Item)->Number());
}

int TDBStructPrivileges::AddPrivilege(const String& User, Smallint UserType, const String& Privilege,
                                      bool GrantOption, const String& RelationName, Smallint ObjectType,
                                      const String& FieldName) {
  return AddItem(new TDBStructPrivilege(User, UserType, Privilege, GrantOption, RelationName, ObjectType, FieldName));
}

void TDBStructPrivileges::WriteItem(TStream* Stream, const TObject* Item) const {
  const auto* p = static_cast<const TDBStructPrivilege*>(Item);
  WriteText(Stream, p->User());
  WriteSmallInt(Stream, p->UserType());
  WriteText(Stream, p->Privilege());
  WriteBoolean(Stream, p->GrantOption());
  WriteText(Stream, p->RelationName());
  WriteSmallInt(Stream, p->ObjectType());
  WriteText(Stream, p->FieldName());
}

String TDBStructPrivileges::Describe(const TObject* Item) const {
  const auto* p = static_cast<const TDBStructPrivilege*>(Item);
  return "Recht " + p->Privilege() + " von " + p->User() + " auf " + p->RelationName();
}

// ---------------------------------------------------------------------------
// TDBStruct
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TDBStruct)

TDBStruct::TDBStruct()
    : fGenerators(std::make_unique<TDBStructGenerators>()),
      fTables(std::make_unique<TDBStructTables>()),
      fProcedures(std::make_unique<TDBStructProcedures>()),
      fTriggers(std::make_unique<TDBStructTriggers>()),
      fSQLStatements(std::make_unique<TDBStructSQLStatements>()),
      fPrivileges(std::make_unique<TDBStructPrivileges>()) {}

TDBStruct::~TDBStruct() = default;

void TDBStruct::SaveToStream(TStream* Stream) const {
  TMemoryStream bytes;
  try {
    Naming("Formatkennung", [&] { TDBStructList::WriteText(&bytes, fTag); });
    fGenerators->WriteToStream(&bytes);
    fTables->WriteToStream(&bytes);
    fProcedures->WriteToStream(&bytes);
    fTriggers->WriteToStream(&bytes);
    fSQLStatements->WriteToStream(&bytes);
    fPrivileges->WriteToStream(&bytes);
  } catch (const EDBStructError& E) {
    throw EDBStructError("Die Metadaten können nicht geschrieben werden. " + E.Message() + ".");
  }
  bytes.SaveToStream(Stream);
}

void TDBStruct::SaveToFile(const String& FileName) const {
  TMemoryStream bytes;
  SaveToStream(&bytes);
  auto file = std::make_unique<TFileStream>(FileName, fmCreate);
  try {
    bytes.SaveToStream(file.get());
  } catch (...) {
    file.reset();
    DeleteFile(FileName);
    throw;
  }
}

// ---------------------------------------------------------------------------
// ColumnDefinition
// ---------------------------------------------------------------------------

String ColumnTypeText(int FieldType, int SubType, int Length, int Scale, int Precision, int SegmentLength,
                      int Dialect) {
  // StorageDigits stands in for a precision the catalogue does not give.
  const auto numeric = [&](int StorageDigits, const char* plain) {
    if (Scale <= 0) return String(plain);
    return String(SubType == 2 ? "DECIMAL(" : "NUMERIC(") + IntToStr(Precision > 0 ? Precision : StorageDigits) +
           "," + IntToStr(Scale) + ")";
  };
  switch (FieldType) {
    case 7: return numeric(4, "SMALLINT");
    case 8: return numeric(9, "INTEGER");
    case 10: return "FLOAT";
    case 12: return "DATE";
    case 13: return "TIME";
    case 14: return "CHAR(" + IntToStr(Length) + ")";
    case 16: return numeric(18, "BIGINT");
    case 23: return "BOOLEAN";
    case 27: return numeric(15, "DOUBLE PRECISION");
    // A dialect 1 DATE holds the time too; dialect 3 names that type TIMESTAMP.
    case 35: return Dialect >= 3 ? "TIMESTAMP" : "DATE";
    case 37: return "VARCHAR(" + IntToStr(Length) + ")";
    case 261: {
      String type = "BLOB";
      if (SubType != 0) type += " SUB_TYPE " + IntToStr(SubType);
      if (SegmentLength != 80) type += " SEGMENT SIZE " + IntToStr(SegmentLength);
      return type;
    }
    default: return String();
  }
}

String ColumnClauses(const String& DefaultSource, const String& ComputedSource, bool NotNull) {
  String result;
  if (!ComputedSource.empty())
    result += " COMPUTED BY " + ComputedSource;
  else if (!DefaultSource.empty())
    result += " " + DefaultSource;
  if (NotNull) result += " NOT NULL";
  return result;
}

String ColumnDefinition(const TDBStructField* Field, int Dialect) {
  const String type = ColumnTypeText(Field->FieldType(), Field->SubType(), Field->Length(), Field->Scale(),
                                     Field->Precision(), Field->SegmentLength(), Dialect);
  if (type.empty()) return Field->Name();
  String result = Field->Name() + " " + type;
  const int t = Field->FieldType();
  if ((t == 14 || t == 37 || t == 261) && !Field->CharSet().empty()) result += " character set " + Field->CharSet();
  return result + ColumnClauses(Field->DefaultSource(), Field->ComputedSource(), Field->NotNull());
}

// ---------------------------------------------------------------------------
// Reading the catalogue
// ---------------------------------------------------------------------------

namespace {

const String CRLF = "\r\n";

void KeepAlive() {
  if (Application) Application->ProcessMessages();
}

void SetSql(TQuery* Query, std::initializer_list<String> Lines) {
  Query->Close();
  Query->SQL()->BeginUpdate();
  Query->SQL()->Clear();
  for (const String& line : Lines) Query->SQL()->Add(line);
  Query->SQL()->EndUpdate();
}

TField* Col(TQuery* Query, int Index) { return Query->Fields()->Fields(Index); }
String Text(TQuery* Query, int Index) { return Col(Query, Index)->AsString(); }
Smallint Small(TQuery* Query, int Index) { return static_cast<Smallint>(Col(Query, Index)->AsInteger()); }

// The dialect decides what type code 35 means in a column definition.
int DialectOf(TQuery* Query) {
  TDatabase* db = Query->DBSession()->FindDatabase(Query->DatabaseName());
  return db && db->Connected() ? db->Connection().Dialect() : 1;
}

// The length of a CHAR or VARCHAR as declared, in characters: the stored
// length counts bytes, which differ in a multi-byte character set.
Smallint DeclaredLength(TQuery* Query, int TypeColumn, int LengthColumn, int CharLengthColumn) {
  const int type = Col(Query, TypeColumn)->AsInteger();
  TField* chars = Col(Query, CharLengthColumn);
  if ((type == 14 || type == 37) && !chars->IsNull()) return static_cast<Smallint>(chars->AsInteger());
  return Small(Query, LengthColumn);
}

// Row triggers have types below 8192; database and DDL triggers have a
// higher kind bit.
bool IsRowTrigger(Int64 Type) { return Type >= 1 && Type < 8192; }

// A row trigger's type plus one holds the moment in bit 0 (BEFORE, AFTER) and
// up to three events in two bits each from bit 1 on (1 INSERT, 2 UPDATE,
// 3 DELETE): 1 .. 6 are the single events, 17 is BEFORE INSERT OR UPDATE, 114
// AFTER INSERT OR UPDATE OR DELETE. A type of another form gives no text.
String TriggerTypeText(Int64 Type) {
  if (!IsRowTrigger(Type)) return String();
  const Int64 code = Type + 1;
  if (code >> 7) return String();
  static const char* const events[] = {"", " INSERT", " UPDATE", " DELETE"};
  String list;
  bool ended = false;
  for (int slot = 0; slot < 3; ++slot) {
    const int event = static_cast<int>((code >> (1 + 2 * slot)) & 3);
    if (event == 0) {
      ended = true;
    } else {
      if (ended) return String();
      list += (list.empty() ? "" : " OR") + String(events[event]);
    }
  }
  if (list.empty()) return String();
  return ((code & 1) ? " AFTER" : " BEFORE") + list;
}

// The first column of every row.
std::vector<String> FirstColumn(TQuery* Query) {
  std::vector<String> values;
  Query->Open();
  for (; !Query->Eof(); Query->Next()) values.push_back(Text(Query, 0));
  Query->Close();
  return values;
}

}  // namespace

void TDBStructGenerators::LoadFromQuery(TQuery* Query) {
  Clear();
  SetSql(Query, {"select RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE (RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL)"});
  for (const String& name : FirstColumn(Query)) AddGenerator(name);
  KeepAlive();
}

void TDBStructProcedures::LoadFromQuery(TQuery* Query) {
  Clear();
  const int dialect = DialectOf(Query);
  SetSql(Query, {"select rdb$Procedure_name, rdb$Procedure_Source from rdb$Procedures where (RDB$SYSTEM_FLAG = 0 "
                 "OR RDB$SYSTEM_FLAG IS NULL) ORDER BY rdb$Procedure_name"});
  Query->Open();
  for (int row = 1; !Query->Eof(); Query->Next(), ++row) {
    const String name = Text(Query, 0);
    try {
      AddProcedure(name, Text(Query, 1));
    } catch (const EDatabaseError&) {
      MessageDlg("Der Quellcode der Procedure " + name + " enthält ungültige Zeichen!", mtError,
                 TMsgDlgButtons{mbOK});
    }
    if (row % 10 == 0) KeepAlive();
  }
  Query->Close();

  for (int i = 0; i < Count(); ++i) {
    TDBStructProcedure* procedure = Items(i);
    SetSql(Query, {"select pp.RDB$Parameter_Name, pp.rdb$PARAMETER_TYPE, f.RDB$Field_TYPE, f.RDB$FIELD_SUB_TYPE, "
                   "F.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION from "
                   "rdb$procedure_parameters pp, "
                   "rdb$fields f",
                   "where pp.rdb$field_source=f.rdb$field_name and pp.rdb$procedure_Name = " +
                       SqlQuoteString(procedure->Name()) + " Order by pp.rdb$PARAMETER_TYPE, RDB$PARAMETER_NUMBER"});
    String header = "create procedure " + procedure->Name();
    String separator;
    int previousType = -1;
    Query->Open();
    for (; !Query->Eof(); Query->Next()) {
      const int type = Col(Query, 1)->AsInteger();
      if (type != previousType) {
        if (previousType == -1 && type == 0) separator = " (";
        else if (previousType == -1) separator = CRLF + " returns (";
        else separator = ")" + CRLF + " returns (";
        previousType = type;
      }
      const TDBStructField parameter(Text(Query, 0), Small(Query, 2), Small(Query, 3), DeclaredLength(Query, 2, 4, 6),
                                     static_cast<Smallint>(-Small(Query, 5)), false, String(), String(), 80,
                                     String(), Small(Query, 7));
      header += separator + ColumnDefinition(&parameter, dialect);
      separator = ",";
    }
    Query->Close();
    header += (previousType == -1 ? CRLF : ")" + CRLF) + "AS" + CRLF;
    procedure->SetSource(header + procedure->Source());
    if ((i + 1) % 10 == 0) KeepAlive();
  }
}

void TDBStructTriggers::LoadFromQuery(TQuery* Query) {
  Clear();
  SetSql(Query, {"select cc.RDB$Trigger_Name from RDB$Relation_COnstraints rc, rdb$Check_Constraints cc where "
                 "(rc.RDB$CONSTRAINT_TYPE = 'CHECK' or rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' ) and "
                 "rc.RDB$CONSTRAINT_NAME = cc.RDB$CONSTRAINT_NAME"});
  TStringList constraintTriggers;  // compares ignoring case
  for (const String& name : FirstColumn(Query)) constraintTriggers.Add(name);

  SetSql(Query, {"select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                 "RDB$TRIGGER_SOURCE, RDB$TRIGGER_INACTIVE from rdb$triggers where (RDB$System_Flag=0 or "
                 "RDB$System_Flag is null)"});
  Query->Open();
  for (int row = 1; !Query->Eof(); Query->Next(), ++row) {
    if (row % 10 == 0) KeepAlive();
    const String name = Text(Query, 0);
    if (constraintTriggers.IndexOf(name) >= 0) continue;
    const Int64 type = Col(Query, 3)->AsLargeInt();
    if (!IsRowTrigger(type)) continue;
    const String relation = Text(Query, 1);
    const int sequence = Col(Query, 2)->AsInteger();
    const bool inactive = Col(Query, 5)->AsInteger() == 1;
    String source = "CREATE TRIGGER " + name + " FOR " + relation + (inactive ? " INACTIVE" : " ACTIVE") +
                    TriggerTypeText(type) + " POSITION " + IntToStr(sequence) + CRLF;
    try {
      source += Text(Query, 4);
    } catch (const EDatabaseError&) {
      MessageDlg("Der Quellcode des Triggers " + name + " enthält ungültige Zeichen!", mtError,
                 TMsgDlgButtons{mbOK});
    }
    AddTrigger(name, relation, static_cast<Smallint>(sequence), static_cast<Smallint>(type), source, inactive);
  }
  Query->Close();
}

String TDBStructTables::IndexFieldList(TQuery* Query, const String& IndexName) {
  SetSql(Query, {"Select RDB$FIELD_NAME from rdb$INDEX_Segments where RDB$INDEX_NAME = " + SqlQuoteString(IndexName) +
                 " ORDER BY RDB$FIELD_POSITION"});
  String list;
  for (const String& name : FirstColumn(Query)) list += (list.empty() ? "" : ",") + name;
  return list;
}

void TDBStructTables::LoadFromQuery(TQuery* Query) {
  Clear();
  SetSql(Query, {"Select RDB$RELATION_NAME from RDB$RELATIONS WHERE (RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL)"});
  const std::vector<String> names = FirstColumn(Query);
  for (size_t i = 0; i < names.size(); ++i) {
    LoadTable(Query, names[i]);
    if ((i + 1) % 10 == 0) KeepAlive();
  }
  KeepAlive();
}

void TDBStructTables::LoadTable(TQuery* Query, const String& TableName) {
  int index = IndexOfTable(TableName);
  if (index < 0) index = AddTable(TableName);
  TDBStructTable* table = Items(index);
  table->Fields()->Clear();
  table->Indizes()->Clear();
  const String quotedTable = SqlQuoteString(TableName);

  SetSql(Query, {"SELECT RF.RDB$FIELD_NAME, f.RDB$Field_TYPE, f.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, "
                 "f.RDB$FIELD_SCALE, RF.RDB$NULL_FLAG, RF.RDB$DEFAULT_SOURCE, F.RDB$COMPUTED_SOURCE, "
                 "F.RDB$SEGMENT_LENGTH, c.RDB$CHARACTER_SET_NAME, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION",
                 "FROM RDB$RELATION_FIELDS RF inner join RDB$FIELDS F on RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME left "
                 "outer join RDB$CHARACTER_SETS C on F.RDB$CHARACTER_SET_ID = C.RDB$CHARACTER_SET_ID where "
                 "RF.RDB$RELATION_NAME = " + quotedTable + " ORDER BY RDB$FIELD_POSITION"});
  Query->Open();
  for (; !Query->Eof(); Query->Next())
    table->Fields()->AddField(Text(Query, 0), Small(Query, 1), Small(Query, 2), DeclaredLength(Query, 1, 3, 10),
                              static_cast<Smallint>(-Small(Query, 4)), Col(Query, 5)->AsInteger() == 1,
                              Text(Query, 6), Text(Query, 7), Small(Query, 8), Text(Query, 9), Small(Query, 11));
  Query->Close();

  SetSql(Query, {"Select RDB$INDEX_NAME, RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, RDB$FOREIGN_KEY from rdb$INDICES Where "
                 "RDB$RELATION_NAME = " + quotedTable + " ORDER BY RDB$INDEX_ID"});
  Query->Open();
  for (; !Query->Eof(); Query->Next()) {
    const String foreignKey = Text(Query, 3);
    table->Indizes()->AddIndex(Text(Query, 0), String(), String(), false, Col(Query, 1)->AsInteger() == 1,
                               Col(Query, 2)->AsInteger() == 1, !foreignKey.empty(), foreignKey, String(), String());
  }
  Query->Close();

  for (int i = 0; i < table->Indizes()->Count(); ++i) {
    TDBStructIndex* x = table->Indizes()->Items(i);
    const String quotedIndex = SqlQuoteString(x->Name());
    x->SetFieldList(IndexFieldList(Query, x->Name()));

    SetSql(Query, {"Select RDB$CONSTRAINT_TYPE, RDB$CONSTRAINT_NAME from rdb$RELATION_CONSTRAINTS where "
                   "RDB$INDEX_NAME = " + quotedIndex + " AND RDB$RELATION_NAME=" + quotedTable});
    Query->Open();
    if (!Query->Eof()) {
      x->SetPrimary(Text(Query, 0) == "PRIMARY KEY");
      if (x->Primary() || x->Foreign()) x->SetConstraintName(Text(Query, 1));
    }
    Query->Close();
    if (!x->Foreign()) continue;

    const String referencedIndex = x->Reference();
    SetSql(Query, {"Select RDB$RELATION_NAME from rdb$INDICES Where RDB$INDEX_NAME = " + SqlQuoteString(referencedIndex)});
    const std::vector<String> referenced = FirstColumn(Query);
    const String referencedTable = referenced.empty() ? String() : referenced.front();
    x->SetReference(referencedTable + "(" + IndexFieldList(Query, referencedIndex) + ")");

    SetSql(Query, {"Select RDB$DELETE_RULE, RDB$UPDATE_RULE from rdb$Ref_Constraints WHERE RDB$CONSTRAINT_NAME=" +
                   SqlQuoteString(x->ConstraintName())});
    Query->Open();
    if (!Query->Eof()) {
      const String deleteRule = Text(Query, 0), updateRule = Text(Query, 1);
      x->SetDeleteRule(deleteRule == "RESTRICT" ? String() : deleteRule);
      x->SetUpdateRule(updateRule == "RESTRICT" ? String() : updateRule);
    }
    Query->Close();
  }
}

void TDBStructPrivileges::LoadFromQuery(TQuery* Query) {
  Clear();
  SetSql(Query, {"select RDB$USER, RDB$USER_TYPE, RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$RELATION_NAME, "
                 "RDB$OBJECT_TYPE, RDB$FIELD_NAME  From RDB$USER_PRIVILEGES where (RDB$USER <> 'SYSDBA') and not "
                 "(RDB$Relation_name Like 'RDB$%')"});
  Query->Open();
  for (; !Query->Eof(); Query->Next())
    AddPrivilege(Text(Query, 0), Small(Query, 1), Text(Query, 2), Text(Query, 3) == "1", Text(Query, 4),
                 Small(Query, 5), Text(Query, 6));
  Query->Close();
  KeepAlive();
}

void TDBStruct::LoadFromDatabase(TQuery* Query) {
  fTag = "DBUPDAT23";
  fGenerators->LoadFromQuery(Query);
  fProcedures->LoadFromQuery(Query);
  fTriggers->LoadFromQuery(Query);
  fTables->LoadFromQuery(Query);
  fPrivileges->LoadFromQuery(Query);
  fSQLStatements->Clear();
}
