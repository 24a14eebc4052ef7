// The form of the real-display test of the data-aware grid: a grid in grid
// mode over a live query of a fresh embedded Firebird table, made in the
// folder named by the first argument, with its new-item row shown. It writes
// where the grid's cells and the new-item row stand on the screen
// (geometry.txt); the "Prüfen" button writes the table's rows as the database
// holds them, read by a query of their own (rows.txt), "Schließen" ends it.
#include <cstdio>
#include <fstream>

#include "classic/dbgrid/qzDBGrid.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/FbTestDatabase.h"
#include "tests/support/ClassicUnits.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TGridForm : public TForm {
 public:
  TGridForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada grid");
    SetBounds(10, 40, 700, 360);
    Db = new TDatabase(this);
    Db->SetDatabaseName("_DataBase_");
    Db->SetDriverName("INTRBASE");
    Db->Params()->Add("SERVER NAME=" + Folder + "/grid.fdb");
    Db->Params()->Add("USER NAME=SYSDBA");
    Db->SetLoginPrompt(false);
    Db->Open();
    Query = new TQuery(this);
    Query->SetDatabaseName("_DataBase_");
    Query->SQL()->SetText("select ID, NAME, MENGE from T order by ID");
    Query->SetRequestLive(true);
    Query->Open();
    Source = new TDataSource(this);
    Source->SetDataSet(Query);
    Grid = new TqzDBGrid(this);
    Grid->SetName("Grid");
    Grid->SetBounds(5, 5, 680, 260);
    Grid->SetParent(this);
    Grid->SetOptionsDB(Grid->GetOptionsDB() - TqzDBGridOptionsDB{edgoLoadAllRecords});
    Grid->SetOptionsBehavior(TqzDBGridOptionsBehavior{edgoEditing, edgoEnterShowEditor, edgoImmediateEditor, edgoTabs});
    Grid->SetOptionsView(Grid->GetOptionsView() - TqzDBGridOptionsView{edgoRowSelect});
    for (const char* f : {"ID", "NAME", "MENGE"}) {
      TqzDBTreeListColumn* c = Grid->CreateColumnOfClass(TqzDBGridMaskColumn::StaticClass());
      c->SetFieldName(f);
      c->SetWidth(160);
    }
    Grid->SetKeyField("ID");
    Grid->SetShowNewItemRow(true);
    Grid->SetDataSource(Source);
    auto button = [this](const char* name, const char* caption, int left, void (TGridForm::*click)(TObject*)) {
      auto* b = new TButton(this);
      b->SetName(name);
      b->SetCaption(caption);
      b->SetBounds(left, 280, 120, 28);
      b->SetParent(this);
      b->SetOnClick(TNotifyEvent(this, click));
      return b;
    };
    CheckButton = button("Check", "Prüfen", 5, &TGridForm::CheckClick);
    CloseButton = button("Close", "Schließen", 135, &TGridForm::CloseClick);
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (TControl* c : {static_cast<TControl*>(Grid), static_cast<TControl*>(CheckButton),
                          static_cast<TControl*>(CloseButton)}) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " "
            << c->ClientHeight() << "\n";
      }
      // "cell ROW COLUMN x y w h" for the rows on the screen.
      for (int row = 0; row < Grid->GetCount(); ++row)
        for (int pos = 0; pos < 3; ++pos) {
          const TRect r = Grid->GetCellRect(Grid->GetItem(row), pos);
          const TPoint p = Grid->ClientToScreen(TPoint(r.Left, r.Top));
          out << "cell " << row << " " << pos << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height()
              << "\n";
        }
      TTreeListViewInfo vi;
      Grid->CalcViewInfo(vi);
      const TPoint p = Grid->ClientToScreen(TPoint(vi.NewItemRow.Left, vi.NewItemRow.Top));
      out << "control NewItemRow " << p.X << " " << p.Y << " " << vi.NewItemRow.Width() << " "
          << vi.NewItemRow.Height() << "\n";
      Grid->FreeViewInfo(vi);
    });
  }

 private:
  void CheckClick(TObject*) {
    TQuery q(nullptr);
    q.SetDatabaseName("_DataBase_");
    q.SQL()->SetText("select ID, NAME, MENGE from T order by ID");
    q.Open();
    const String path = fFolder + "/rows.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) {
          TField* f = q.Fields()->Fields(i);
          out << (i ? "|" : "") << (f->IsNull() ? String("<null>") : f->AsString());
        }
        out << "\n";
      }
    });
  }
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TDatabase* Db;
  TQuery* Query;
  TDataSource* Source;
  TqzDBGrid* Grid;
  TButton* CheckButton;
  TButton* CloseButton;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  {
    auto c = CreateEmbeddedDatabase(std::string(argv[1]) + "/grid.fdb");
    ExecuteScript(*c, {"create table T (ID integer not null primary key, NAME varchar(30), MENGE integer)",
                       "insert into T values (1, 'Äpfel', 3)", "insert into T values (2, null, 5)",
                       "insert into T values (3, 'Birnen', 7)"});
    c->Close();
  }
  FormsInitialization(argc, argv);
  TUnitList units;
  AddClassicTreeListUnits(units);
  units.Initialize();
  SetFormatSettings(TFormatSettings::German());
  auto* form = new TGridForm(Application, argv[1]);
  Application->SetMainForm(form);
  form->Show();
  Application->ProcessMessages();
  form->WriteGeometry();
  Application->Run();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
