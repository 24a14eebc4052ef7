// The metadata snapshot's model, its file writer and the column DDL text.
#include "app/uDBStructs.h"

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
                               const String& ComputedSource, Smallint SegmentLength, const String& CharSet)
    : fName(CutName(Name)),
      fFieldType(FieldType),
      fSubType(SubType),
      fLength(Length),
      fScale(Scale),
      fNotNull(NotNull),
      fDefaultSource(DefaultSource),
      fComputedSource(ComputedSource),
      fSegmentLength(SegmentLength),
      fCharSet(CutName(CharSet)) {}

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
                              const String& ComputedSource, Smallint SegmentLength, const String& CharSet) {
  return AddItem(new TDBStructField(Name, FieldType, SubType, Length, Scale, NotNull, DefaultSource,
                                    ComputedSource, SegmentLength, CharSet));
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

String ColumnDefinition(const TDBStructField* Field, int Dialect) {
  const int scale = Field->Scale();
  const auto numeric = [&](const char* precision, const char* plain) {
    return scale > 0 ? String(" NUMERIC(") + precision + "," + IntToStr(scale) + ")" : String(plain);
  };
  String type;
  switch (Field->FieldType()) {
    case 7: type = numeric("4", " SMALLINT"); break;
    case 8: type = numeric("9", " INTEGER"); break;
    case 10: type = " FLOAT"; break;
    case 12: type = " DATE"; break;
    case 13: type = " TIME"; break;
    case 14: type = " CHAR(" + IntToStr(Field->Length()) + ")"; break;
    case 16: type = numeric("18", " BIGINT"); break;
    case 23: type = " BOOLEAN"; break;
    case 27: type = numeric("15", " DOUBLE PRECISION"); break;
    case 35: type = Dialect >= 3 ? " TIMESTAMP" : " DATE"; break;
    case 37: type = " VARCHAR(" + IntToStr(Field->Length()) + ")"; break;
    case 261:
      type = " BLOB";
      if (Field->SubType() != 0) type += " SUB_TYPE " + IntToStr(Field->SubType());
      if (Field->SegmentLength() != 80) type += " SEGMENT SIZE " + IntToStr(Field->SegmentLength());
      break;
    default: return Field->Name();
  }
  String result = Field->Name() + type;
  const int t = Field->FieldType();
  if ((t == 14 || t == 37 || t == 261) && !Field->CharSet().empty()) result += " character set " + Field->CharSet();
  if (!Field->ComputedSource().empty())
    result += " COMPUTED BY " + Field->ComputedSource();
  else if (!Field->DefaultSource().empty())
    result += " " + Field->DefaultSource();
  if (Field->NotNull()) result += " NOT NULL";
  return result;
}
