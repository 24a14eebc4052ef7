// Prints the rows of a query on a database file, one line per row with the
// fields' texts joined by "|" ("<null>" for a null), for the real-display
// tests that check what the program wrote into its database.
// Usage: xdb_rows DATABASE-FILE SQL
#include <cstdio>
#include <exception>

#include "platform/db/DBTables.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xdb_rows DATABASE-FILE SQL\n");
    return 2;
  }
  try {
    TDatabase db(nullptr);
    db.SetDatabaseName("check");
    db.SetDriverName("INTRBASE");
    db.Params()->Add(String("SERVER NAME=") + argv[1]);
    db.Params()->Add("USER NAME=SYSDBA");
    db.SetLoginPrompt(false);
    db.Open();
    TQuery q(nullptr);
    q.SetDatabaseName("check");
    q.SQL()->SetText(argv[2]);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      String row;
      for (int i = 0; i < q.FieldCount(); ++i) {
        TField* field = q.Fields()->Fields(i);
        row += (i ? "|" : "") + (field->IsNull() ? String("<null>") : field->AsString());
      }
      std::printf("%s\n", row.c_str());
    }
    q.Close();
    db.Close();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xdb_rows: %s\n", e.what());
    return 1;
  }
}
