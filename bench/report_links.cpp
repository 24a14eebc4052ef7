// The data-aware grid's report link over an in-memory data set of five
// columns (a number, two texts, an amount and a date), with the options and
// fonts of Korvada's result print, its grid loading every record: building
// the report of 10,000 and of 100,000 records (the rows and their cells,
// then the pages) and freeing it again. The floor of each large figure is ten
// times the small one, so a ratio of 1 is growth in proportion to the rows:
// building 100,000 ÷ 10 × 10,000 (goal: at most 1.3), freeing them likewise
// (goal: at most 1.3). Each figure is the fastest of three runs.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "classic/dbgrid/qzDBGrid.h"
#include "memdata/qzmdaset.h"
#include "platform/db/DB.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"
#include "printing/links/qzPSLinkUnits.h"
#include "printing/links/qzPSqzDBGrLnk.h"
#include "tests/support/ClassicUnits.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

template <class F>
F* AddField(TDataSet* DataSet, TComponent* Owner, const String& Name, int Size = 0) {
  auto* field = new F(Owner);
  field->SetFieldName(Name);
  if (Size > 0) field->SetSize(Size);
  field->SetDataSet(DataSet);
  return field;
}

void SetLinkFont(TFont* Font) {
  Font->SetName("Arial");
  Font->SetHeight(-11);
}

struct TTimes {
  double Build = 1e300, Free = 1e300;
  int Pages = 0;
};

// A grid of Rows records on a form, and the best build and free of its report.
TTimes Measure(int Rows) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 800, 600);
  auto* ds = new TqzMemData(form);
  TField* number = AddField<TIntegerField>(ds, form, "KUNDEN_NR");
  TField* name = AddField<TStringField>(ds, form, "NAME", 40);
  TField* city = AddField<TStringField>(ds, form, "ORT", 30);
  TField* amount = AddField<TFloatField>(ds, form, "UMSATZ");
  TField* since = AddField<TDateTimeField>(ds, form, "SEIT");
  ds->Open();
  const char* cities[] = {"Düsseldorf", "Köln", "Berlin", "München", "Hamburg"};
  for (int i = 1; i <= Rows; ++i) {
    ds->Append();
    number->SetAsInteger(i);
    name->SetAsString("Kunde " + IntToStr(i));
    city->SetAsString(cities[i % 5]);
    amount->SetAsFloat(i * 1.25);
    since->SetAsDateTime(45000.0 + i % 3000);
    ds->Post();
  }
  ds->First();
  auto* source = new TDataSource(form);
  source->SetDataSet(ds);
  auto* grid = new TqzDBGrid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 780, 560);
  grid->SetOptionsDB(grid->GetOptionsDB() + TqzDBGridOptionsDB{edgoLoadAllRecords, edgoUseBookmarks});
  for (const char* name : {"KUNDEN_NR", "NAME", "ORT", "UMSATZ", "SEIT"}) {
    TqzDBTreeListColumn* c = grid->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass());
    c->SetFieldName(name);
  }
  grid->SetDataSource(source);
  TTimes t;
  for (int run = 0; run < 3; ++run) {
    auto* link = new TqzDBGridReportLink(form);
    link->SetComponent(grid);
    link->SetOptions({tlpoHeaders, tlpoFooters, tlpoRowFooters, tlpoPreview, tlpoPreviewGrid, tlpoGrid,
                      tlpoFlatCheckMarks, tlpoSoft3D, tlpoRowFooterGrid});
    for (TFont* f : {link->Font(), link->BandFont(), link->EvenFont(), link->OddFont(), link->FooterFont(),
                     link->GroupNodeFont(), link->HeaderFont(), link->PreviewFont(), link->RowFooterFont()})
      SetLinkFont(f);
    link->SetShrinkToPageWidth(true);
    auto start = Clock::now();
    link->Rebuild();
    t.Pages = link->GetPageCount();
    t.Build = std::min(t.Build, Seconds(start));
    start = Clock::now();
    delete link;
    t.Free = std::min(t.Free, Seconds(start));
  }
  delete form;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddClassicTreeListUnits(units);
  AddReportLinkUnits(units);
  units.Initialize();
  const TTimes small = Measure(10000), large = Measure(100000);
  std::printf("grid link, 5 columns: 10,000 records built in %.3f s (%d pages), 100,000 in %.3f s (%d pages)\n",
              small.Build, small.Pages, large.Build, large.Pages);
  std::printf("building 100,000 grid rows / 10 x building 10,000: ratio %.2f (goal: at most 1.3)\n",
              large.Build / (10 * small.Build));
  std::printf("grid link report freed: 10,000 rows in %.4f s, 100,000 in %.4f s\n", small.Free, large.Free);
  std::printf("freeing 100,000 grid rows / 10 x freeing 10,000: ratio %.2f (goal: at most 1.3)\n",
              large.Free / (10 * small.Free));
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
