// A small in-memory dataset for the tests: Id (integer), Name (string of 20 bytes), Amount
// (float) and Note (memo), with helpers to add records and read a column in record order.
#pragma once

#include "memdata/qzmdaset.h"
#include "tests/support/DataSetFields.h"

#include <gtest/gtest.h>

// Records every data event a control would see.
class RecordingLink : public TDataLink {
 public:
  std::vector<String> log;
  String Take() {
    String s;
    for (const String& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  }

 protected:
  void ActiveChanged() override { log.push_back(Active() ? "Active" : "Inactive"); }
  void DataSetChanged() override { log.push_back("DataSetChanged"); }
  void DataSetScrolled(int Distance) override { log.push_back("Scrolled(" + IntToStr(Distance) + ")"); }
  void RecordChanged(TField* Field) override {
    log.push_back("RecordChanged(" + (Field ? Field->FieldName() : String("nil")) + ")");
  }
  void EditingChanged() override { log.push_back(Editing() ? "Editing" : "NotEditing"); }
};

class MemDataTest : public ::testing::Test {
 protected:
  MemDataTest() {
    SetFormatSettings(TFormatSettings::German());
    ds = new TqzMemData(&owner);
    ds->SetName("mdTest");
    id = AddField<TIntegerField>(ds, &owner, "Id");
    name = AddField<TStringField>(ds, &owner, "Name", 20);
    amount = AddField<TFloatField>(ds, &owner, "Amount");
    note = AddField<TMemoField>(ds, &owner, "Note");
  }

  static constexpr int NoId = -2147483647 - 1;

  // Appends a record; NoId or an empty name leaves that value null.
  void Add(int Id, const String& Name, double Amount = 0, const String& Note = String()) {
    ds->Append();
    if (Id != NoId) id->SetAsInteger(Id);
    if (!Name.empty()) name->SetAsString(Name);
    amount->SetAsFloat(Amount);
    if (!Note.empty()) note->SetAsString(Note);
    ds->Post();
  }

  // The texts of a field in record order ("-" for null), joined by ",".
  String Column(const String& FieldName) {
    String out;
    TBookmark keep = ds->GetBookmark();
    ds->First();
    while (!ds->Eof()) {
      TField* f = ds->FieldByName(FieldName);
      out += (out.empty() ? "" : ",") + (f->IsNull() ? String("-") : f->AsString());
      ds->Next();
    }
    if (!keep.empty() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
    return out;
  }

  TComponent owner{nullptr};
  TqzMemData* ds;
  TIntegerField* id;
  TStringField* name;
  TFloatField* amount;
  TMemoField* note;
};
