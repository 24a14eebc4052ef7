// The metadata snapshot of a database: generators, tables and views with their
// fields and indexes, procedures and triggers as complete CREATE statements,
// SQL statements and privileges; the column DDL text of a field; and the
// binary metadata file (format tag "DBUPDAT23") the snapshot is written to.
//
// The file is little-endian: a text is an unsigned 16-bit length + 1, the
// Windows-1252 bytes and a 0 byte; a small is 16-bit, an int 32-bit, a flag one
// byte; a list is its int count and then its items.
#pragma once

#include "platform/rtl/Classes.h"

class TQuery;

// A snapshot that the file cannot hold: the message names the object.
DECLARE_EXCEPTION(EDBStructError, Exception)

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

class TDBStructGenerator : public TObject {
  DECLARE_CLASS(TDBStructGenerator, TObject)
 public:
  // The name is cut to 31 characters.
  explicit TDBStructGenerator(const String& Name, const String& Reserved = String());
  const String& Name() const { return fName; }
  const String& Reserved() const { return fReserved; }

 private:
  String fName, fReserved;
};

class TDBStructField : public TObject {
  DECLARE_CLASS(TDBStructField, TObject)
 public:
  // Name and character set name are cut to 31 characters. Scale is the number
  // of decimal places (positive). Precision is the declared number of digits
  // of a NUMERIC or DECIMAL (0 when the catalogue does not say); the column
  // definition uses it, the file has no place for it.
  TDBStructField(const String& Name, Smallint FieldType, Smallint SubType, Smallint Length, Smallint Scale,
                 bool NotNull, const String& DefaultSource, const String& ComputedSource, Smallint SegmentLength,
                 const String& CharSet, Smallint Precision = 0);
  const String& Name() const { return fName; }
  Smallint FieldType() const { return fFieldType; }
  Smallint SubType() const { return fSubType; }
  Smallint Length() const { return fLength; }
  Smallint Scale() const { return fScale; }
  bool NotNull() const { return fNotNull; }
  const String& DefaultSource() const { return fDefaultSource; }
  const String& ComputedSource() const { return fComputedSource; }
  Smallint SegmentLength() const { return fSegmentLength; }
  const String& CharSet() const { return fCharSet; }
  Smallint Precision() const { return fPrecision; }

 private:
  String fName;
  Smallint fFieldType, fSubType, fLength, fScale;
  bool fNotNull;
  String fDefaultSource, fComputedSource;
  Smallint fSegmentLength;
  String fCharSet;
  Smallint fPrecision;
};

class TDBStructIndex : public TObject {
  DECLARE_CLASS(TDBStructIndex, TObject)
 public:
  TDBStructIndex(const String& Name, const String& FieldList, const String& ConstraintName, bool Primary,
                 bool Unique, bool Descending, bool Foreign, const String& Reference, const String& DeleteRule,
                 const String& UpdateRule);
  const String& Name() const { return fName; }
  // The index's field names joined by ",".
  const String& FieldList() const { return fFieldList; }
  void SetFieldList(const String& Value) { fFieldList = Value; }
  const String& ConstraintName() const { return fConstraintName; }
  void SetConstraintName(const String& Value) { fConstraintName = Value; }
  bool Primary() const { return fPrimary; }
  void SetPrimary(bool Value) { fPrimary = Value; }
  bool Unique() const { return fUnique; }
  bool Descending() const { return fDescending; }
  bool Foreign() const { return fForeign; }
  // The referenced table followed by its key's field list in parentheses.
  const String& Reference() const { return fReference; }
  void SetReference(const String& Value) { fReference = Value; }
  const String& DeleteRule() const { return fDeleteRule; }
  void SetDeleteRule(const String& Value) { fDeleteRule = Value; }
  const String& UpdateRule() const { return fUpdateRule; }
  void SetUpdateRule(const String& Value) { fUpdateRule = Value; }

 private:
  String fName, fFieldList, fConstraintName;
  bool fPrimary, fUnique, fDescending, fForeign;
  String fReference, fDeleteRule, fUpdateRule;
};

class TDBStructProcedure : public TObject {
  DECLARE_CLASS(TDBStructProcedure, TObject)
 public:
  TDBStructProcedure(const String& Name, const String& Source);
  const String& Name() const { return fName; }
  // The full CREATE PROCEDURE text.
  const String& Source() const { return fSource; }
  void SetSource(const String& Value) { fSource = Value; }

 private:
  String fName, fSource;
};

class TDBStructTrigger : public TObject {
  DECLARE_CLASS(TDBStructTrigger, TObject)
 public:
  TDBStructTrigger(const String& Name, const String& RelationName, Smallint Sequence, Smallint TriggerType,
                   const String& Source, bool Inactive);
  const String& Name() const { return fName; }
  const String& RelationName() const { return fRelationName; }
  Smallint Sequence() const { return fSequence; }
  Smallint TriggerType() const { return fTriggerType; }
  // The full CREATE TRIGGER text.
  const String& Source() const { return fSource; }
  bool Inactive() const { return fInactive; }

 private:
  String fName, fRelationName;
  Smallint fSequence, fTriggerType;
  String fSource;
  bool fInactive;
};

class TDBStructSQLStatement : public TObject {
  DECLARE_CLASS(TDBStructSQLStatement, TObject)
 public:
  TDBStructSQLStatement(Integer Number, const String& Text);
  Integer Number() const { return fNumber; }
  const String& Text() const { return fText; }

 private:
  Integer fNumber;
  String fText;
};

class TDBStructPrivilege : public TObject {
  DECLARE_CLASS(TDBStructPrivilege, TObject)
 public:
  TDBStructPrivilege(const String& User, Smallint UserType, const String& Privilege, bool GrantOption,
                     const String& RelationName, Smallint ObjectType, const String& FieldName);
  const String& User() const { return fUser; }
  Smallint UserType() const { return fUserType; }
  const String& Privilege() const { return fPrivilege; }
  bool GrantOption() const { return fGrantOption; }
  const String& RelationName() const { return fRelationName; }
  Smallint ObjectType() const { return fObjectType; }
  const String& FieldName() const { return fFieldName; }

 private:
  String fUser;
  Smallint fUserType;
  String fPrivilege;
  bool fGrantOption;
  String fRelationName;
  Smallint fObjectType;
  String fFieldName;
};

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

// A list that owns its items and frees them when it is cleared or destroyed.
class TDBStructList : public TObject {
  DECLARE_CLASS(TDBStructList, TObject)
 public:
  TDBStructList();
  ~TDBStructList() override;

  int Count() const { return fItems->Count(); }
  void Clear();
  // The count as an int, then every item's elements.
  void WriteToStream(TStream* Stream) const;

  // One element each. WriteText raises EDBStructError for a text that
  // Windows-1252 cannot hold or that is longer than 65534 characters.
  static void WriteText(TStream* Stream, const String& Value);
  static void WriteSmallInt(TStream* Stream, Smallint Value);
  static void WriteInteger(TStream* Stream, Integer Value);
  static void WriteBoolean(TStream* Stream, bool Value);

 protected:
  int AddItem(TObject* Item);
  TObject* Item(int Index) const { return static_cast<TObject*>(fItems->Items(Index)); }
  virtual void WriteItem(TStream* Stream, const TObject* Item) const = 0;
  // How an error message names the item ("Tabelle ORDERS").
  virtual String Describe(const TObject* Item) const = 0;

 private:
  std::unique_ptr<TList> fItems;
};

class TDBStructGenerators : public TDBStructList {
  DECLARE_CLASS(TDBStructGenerators, TDBStructList)
 public:
  TDBStructGenerator* Items(int Index) const { return static_cast<TDBStructGenerator*>(Item(Index)); }
  int AddGenerator(const String& Name, const String& Reserved = String());

  // Each loader clears its list, runs its catalogue query and reads every row.
  void LoadFromQuery(TQuery* Query);
 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructFields : public TDBStructList {
  DECLARE_CLASS(TDBStructFields, TDBStructList)
 public:
  TDBStructField* Items(int Index) const { return static_cast<TDBStructField*>(Item(Index)); }
  int AddField(const String& Name, Smallint FieldType, Smallint SubType, Smallint Length, Smallint Scale,
               bool NotNull, const String& DefaultSource, const String& ComputedSource, Smallint SegmentLength,
               const String& CharSet, Smallint Precision = 0);

 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructIndizes : public TDBStructList {
  DECLARE_CLASS(TDBStructIndizes, TDBStructList)
 public:
  TDBStructIndex* Items(int Index) const { return static_cast<TDBStructIndex*>(Item(Index)); }
  int AddIndex(const String& Name, const String& FieldList, const String& ConstraintName, bool Primary, bool Unique,
               bool Descending, bool Foreign, const String& Reference, const String& DeleteRule,
               const String& UpdateRule);

 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructTable : public TObject {
  DECLARE_CLASS(TDBStructTable, TObject)
 public:
  explicit TDBStructTable(const String& Name);
  ~TDBStructTable() override;
  const String& Name() const { return fName; }
  TDBStructFields* Fields() const { return fFields.get(); }
  TDBStructIndizes* Indizes() const { return fIndizes.get(); }

 private:
  String fName;
  std::unique_ptr<TDBStructFields> fFields;
  std::unique_ptr<TDBStructIndizes> fIndizes;
};

class TDBStructTables : public TDBStructList {
  DECLARE_CLASS(TDBStructTables, TDBStructList)
 public:
  TDBStructTable* Items(int Index) const { return static_cast<TDBStructTable*>(Item(Index)); }
  int AddTable(const String& Name);
  // Ignoring case; -1 when absent.
  int IndexOfTable(const String& Name) const;

  // The tables and views in catalogue order.
  void LoadFromQuery(TQuery* Query);
  // Finds or adds the table and reads its fields and indexes anew.
  void LoadTable(TQuery* Query, const String& TableName);
  // The index's field names joined by ",".
  static String IndexFieldList(TQuery* Query, const String& IndexName);
 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructProcedures : public TDBStructList {
  DECLARE_CLASS(TDBStructProcedures, TDBStructList)
 public:
  TDBStructProcedure* Items(int Index) const { return static_cast<TDBStructProcedure*>(Item(Index)); }
  int AddProcedure(const String& Name, const String& Source);

  // Each procedure's source becomes the full CREATE PROCEDURE text. A procedure
  // whose row cannot be read as text is reported and left out.
  void LoadFromQuery(TQuery* Query);
 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructTriggers : public TDBStructList {
  DECLARE_CLASS(TDBStructTriggers, TDBStructList)
 public:
  TDBStructTrigger* Items(int Index) const { return static_cast<TDBStructTrigger*>(Item(Index)); }
  int AddTrigger(const String& Name, const String& RelationName, Smallint Sequence, Smallint TriggerType,
                 const String& Source, bool Inactive);

  // Leaves out the triggers the server made for CHECK and FOREIGN KEY
  // constraints and the database and DDL triggers, which belong to no table.
  // A trigger for several events names them all ("BEFORE INSERT OR UPDATE").
  // A trigger whose source cannot be read is reported and kept.
  void LoadFromQuery(TQuery* Query);
 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructSQLStatements : public TDBStructList {
  DECLARE_CLASS(TDBStructSQLStatements, TDBStructList)
 public:
  TDBStructSQLStatement* Items(int Index) const { return static_cast<TDBStructSQLStatement*>(Item(Index)); }
  int AddSQLStatement(Integer Number, const String& Text);

 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

class TDBStructPrivileges : public TDBStructList {
  DECLARE_CLASS(TDBStructPrivileges, TDBStructList)
 public:
  TDBStructPrivilege* Items(int Index) const { return static_cast<TDBStructPrivilege*>(Item(Index)); }
  int AddPrivilege(const String& User, Smallint UserType, const String& Privilege, bool GrantOption,
                   const String& RelationName, Smallint ObjectType, const String& FieldName);

  void LoadFromQuery(TQuery* Query);
 protected:
  void WriteItem(TStream* Stream, const TObject* Item) const override;
  String Describe(const TObject* Item) const override;
};

// ---------------------------------------------------------------------------
// The snapshot
// ---------------------------------------------------------------------------

class TDBStruct : public TObject {
  DECLARE_CLASS(TDBStruct, TObject)
 public:
  TDBStruct();
  ~TDBStruct() override;

  const String& Tag() const { return fTag; }
  void SetTag(const String& Value) { fTag = Value; }
  TDBStructGenerators* Generators() const { return fGenerators.get(); }
  TDBStructTables* Tables() const { return fTables.get(); }
  TDBStructProcedures* Procedures() const { return fProcedures.get(); }
  TDBStructTriggers* Triggers() const { return fTriggers.get(); }
  TDBStructSQLStatements* SQLStatements() const { return fSQLStatements.get(); }
  TDBStructPrivileges* Privileges() const { return fPrivileges.get(); }

  // Reads the catalogue of the query's database: the tag "DBUPDAT23", then the
  // generators, procedures, triggers, tables and privileges; no SQL statements.
  void LoadFromDatabase(TQuery* Query);
  // Writes the file's bytes. They are built in memory first, so an object the
  // file cannot hold (EDBStructError) leaves Stream untouched.
  void SaveToStream(TStream* Stream) const;
  // Creates (or replaces) the file only once every byte is ready; a failed
  // write leaves no file behind.
  void SaveToFile(const String& FileName) const;

 private:
  String fTag;
  std::unique_ptr<TDBStructGenerators> fGenerators;
  std::unique_ptr<TDBStructTables> fTables;
  std::unique_ptr<TDBStructProcedures> fProcedures;
  std::unique_ptr<TDBStructTriggers> fTriggers;
  std::unique_ptr<TDBStructSQLStatements> fSQLStatements;
  std::unique_ptr<TDBStructPrivileges> fPrivileges;
};

// The type text of a column from its catalogue values, without name,
// character set or clauses ("NUMERIC(10,2)", "VARCHAR(40)", "BLOB SUB_TYPE 1");
// empty for a type code that has none. Scale is the number of decimal places
// (positive); Precision the declared digits (0 when the catalogue does not
// say). A scaled number keeps its declared precision and, with sub type 2,
// the word DECIMAL; without a precision it gets the most digits its storage
// holds. In a dialect-3 database the type code 35 is a TIMESTAMP; in dialect 1
// it is the DATE of that dialect.
String ColumnTypeText(int FieldType, int SubType, int Length, int Scale, int Precision, int SegmentLength,
                      int Dialect);
// What follows a column's type: " COMPUTED BY " and the computed source, or
// else a blank and the default source; then " NOT NULL".
String ColumnClauses(const String& DefaultSource, const String& ComputedSource, bool NotNull);

// The column DDL of a field: its name, the type text, the character set, the
// default or computed source and NOT NULL; the type as ColumnTypeText gives it.
String ColumnDefinition(const TDBStructField* Field, int Dialect = 1);
