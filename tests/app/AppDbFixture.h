// Shared by the database tests of the application's libraries: a fresh
// embedded database opened as "_DataBase_", German format settings, a scripted
// dialog presenter, and helpers to write files and read columns back.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/gui/Dialogs.h"
#include "tests/platform/db/FbTestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

class AppDbTest : public ::testing::Test {
 protected:
  // Statements run before the database is opened as "_DataBase_".
  void OpenDatabase(std::initializer_list<const char*> script, int dialect = 3) {
    SetFormatSettings(TFormatSettings::German());
    SetDialogPresenter(&presenter);
    path = folder.File("app.fdb");
    auto c = CreateEmbeddedDatabase(path, dialect);
    ExecuteScript(*c, script);
    c->Close();
    db = std::make_unique<TDatabase>(nullptr);
    db->SetDatabaseName("_DataBase_");
    db->SetDriverName("INTRBASE");
    db->Params()->Add("SERVER NAME=" + path);
    db->Params()->Add("USER NAME=SYSDBA");
    db->SetLoginPrompt(false);
    db->Open();
  }
  void TearDown() override {
    db.reset();
    SetDialogPresenter(nullptr);
  }

  std::unique_ptr<TQuery> NewQuery(const String& sql) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("_DataBase_");
    q->SQL()->SetText(sql);
    return q;
  }
  // Every row of the query's result as its fields' texts joined by "|".
  std::vector<String> Rows(const String& sql) {
    auto q = NewQuery(sql);
    q->Open();
    std::vector<String> rows;
    for (; !q->Eof(); q->Next()) {
      String row;
      for (int i = 0; i < q->FieldCount(); ++i)
        row += (i ? "|" : "") + (q->Fields()->Fields(i)->IsNull() ? String("<null>") : q->Fields()->Fields(i)->AsString());
      rows.push_back(row);
    }
    return rows;
  }
  String WriteFile(const String& name, const String& bytes) {
    const String file = folder.File(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 public:
  static String ReadFile(const String& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 protected:
  // The texts of the message dialogs shown so far.
  std::vector<String> Messages() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests())
      if (r.Kind == "MessageDlg") texts.push_back(r.Text);
    return texts;
  }

  TTempFolder folder;
  String path;
  std::unique_ptr<TDatabase> db;
  TScriptedPresenter presenter;
};
