// The table view's layout over a data controller of 1,000,000 and of 1,000
// records: one screen of rows laid out in full ("layout 1,000,000 ÷ 1,000
// records"), which must not depend on the records below the screen, and the
// heap the view takes for it beyond the data controller's records ("layout
// memory ÷ controller"): record objects, view infos and cache items only for
// the rows shown, a few bytes a record for the rest; and a sum switched on
// for a float column of 1,000,000 values until its footer cell has the text,
// against a plain loop over the same doubles ("footer sum"); an integer, a
// float and a string column sorted by a click on the header and repainted,
// against std::sort of the keys ("header sort"); a column of 1,000,000
// integer keys grouped until the first screen of group rows is painted,
// against std::sort of the keys ("group first screen"); and a text column's
// filter popup dropped down and a value chosen in it ("filter drop-down",
// "filter chosen"). Painting: the first screen of cells and grid lines laid
// out and painted through the site's window against plain painter calls on
// an image drawing the same cells and lines from a vector ("table first
// screen"), over 1,000,000 and over 1,000 records, a scroll by one line against the floor moving its image up a row
// and drawing the row uncovered ("line scroll"), and a page and a thumb
// scroll against the first screen. The fastest of several runs counts.
// Prints the ratios; an argument (layout, footer, group, sort, filter or
// paint) runs that part alone.
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "bench/BestTime.h"
#include "data/kvDataStorage.h"
#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableController.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRepeats = 20;
constexpr int kFilterRepeats = 5;

// Large blocks are mapped apart from the heap's arena: both count.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void Load(TkvCustomDataController* AController, int ARecords) {
  TkvDataControllerLoader load(AController, ARecords);
  for (int r = 0; r < ARecords; ++r) {
    load.SetString(r, 0, "Wert " + IntToStr(r % 1000));
    load.SetValue(r, 1, Variant(r));
  }
}

// The same records in a data controller of their own, without a view.
std::size_t ControllerBytes(int ARecords) {
  TComponent owner(nullptr);
  TkvDataController controller(&owner);
  controller.AddItem(nullptr);
  controller.AddItem(nullptr);
  controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
  controller.SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
  const std::size_t before = HeapInUse();
  Load(&controller, ARecords);
  return HeapInUse() - before;
}

// A table view on a screen-high grid of a form.
struct TScreenGrid {
  TForm* form = new TForm(nullptr);
  TkvGrid* grid = new TkvGrid(form);
  TkvGridTableView* view = nullptr;

  TScreenGrid() {
    form->SetBounds(0, 0, 800, 800);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 780, 760);
    view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid), false);
    auto* level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
  }
  TScreenGrid(const TScreenGrid&) = delete;
  TScreenGrid& operator=(const TScreenGrid&) = delete;
  ~TScreenGrid() { delete form; }

  // A column of the type, edited by the text editor unless told otherwise.
  TkvGridColumn* AddColumn(TkvValueTypeClass AType, bool ATextEditor = true) {
    TkvGridColumn* column = view->CreateColumn();
    column->DataBinding()->SetValueTypeClass(AType);
    if (ATextEditor) column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
    return column;
  }
  void Show() {
    form->Show();
    Application->ProcessMessages();
  }
};

// A text and an integer column.
struct TBenchGrid : TScreenGrid {
  // From before the records were loaded to after the first layout.
  std::size_t viewBytes = 0;

  explicit TBenchGrid(int ARecords) {
    AddColumn(TkvStringValueType::StaticClass());
    AddColumn(TkvIntegerValueType::StaticClass());
    Show();
    const std::size_t before = HeapInUse();
    Load(view->DataController(), ARecords);
    grid->LayoutChanged();
    Layout();
    viewBytes = HeapInUse() - before;
  }

  void Layout() { view->ViewInfo()->Recalculate(); }
  int RowsShown() const {
    return static_cast<TkvGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo()->PartVisibleCount();
  }
};

// A float column of 1,000,000 values with the footer shown: a sum switched
// on for it until the footer cell has the text, against a plain loop that
// sums the same doubles from a vector.
struct TFooterSumGrid : TScreenGrid {
  TkvGridColumn* column = nullptr;
  std::vector<double> values;

  explicit TFooterSumGrid(int ARecords) {
    view->OptionsView()->SetFooter(true);
    column = AddColumn(TkvFloatValueType::StaticClass(), false);
    Show();
    unsigned seed = 4711;
    values.reserve(static_cast<std::size_t>(ARecords));
    {
      TkvDataControllerLoader load(view->DataController(), ARecords);
      for (int r = 0; r < ARecords; ++r) {
        seed = seed * 1103515245u + 12345u;
        values.push_back(static_cast<double>((seed >> 8) % 100000) / 100);
        load.SetFloat(r, 0, values.back());
      }
    }
    grid->LayoutChanged();
  }

  String FooterText() {
    auto* info = static_cast<TkvGridTableViewInfo*>(view->ViewInfo());
    TkvGridFooterViewInfo* footer = info->GetFooterPart();
    return footer && footer->Count() > 0 ? footer->GetItem(0)->Text() : String();
  }
  // Switched on and shown; the text it showed.
  String SwitchOn() {
    column->Summary()->SetFooterKind(skSum);
    String text = FooterText();
    if (text.empty()) {
      view->ViewInfo()->Recalculate();
      text = FooterText();
    }
    return text;
  }
  void SwitchOff() {
    column->Summary()->SetFooterKind(skNone);
    view->ViewInfo()->Recalculate();
  }
};

void FooterSum() {
  TFooterSumGrid sum(1000000);
  String text;
  double grid = 1e300;
  for (int r = 0; r < kRepeats; ++r) {
    grid = std::min(grid, BestMicroseconds([&] { text = sum.SwitchOn(); }, 1));
    sum.SwitchOff();
  }
  volatile double total = 0;
  const double loop = BestMicroseconds(
      [&] {
        double s = 0;
        for (double v : sum.values) s += v;
        total = s;
      },
      kRepeats);
  std::printf("\nfooter sum of 1,000,000 floats: %.0f us until the cell shows \"%s\", a plain loop %.0f us (%.2f)\n",
              grid, text.c_str(), loop, static_cast<double>(total));
  std::printf("footer sum: ratio %.2f (goal: at most 2)\n", grid / loop);
}

// An integer, a float and a string column of 1,000,000 records on a shown
// grid: each sorted by a click on its header and the grid repainted, against
// std::sort of the same keys from a vector.
struct THeaderSortGrid : TScreenGrid {
  std::vector<int> integers;
  std::vector<double> floats;
  std::vector<String> strings;

  explicit THeaderSortGrid(int ARecords) {
    AddColumn(TkvIntegerValueType::StaticClass());
    AddColumn(TkvFloatValueType::StaticClass());
    AddColumn(TkvStringValueType::StaticClass());
    Show();
    unsigned seed = 815;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 4; };
    {
      TkvDataControllerLoader load(view->DataController(), ARecords);
      for (int r = 0; r < ARecords; ++r) {
        integers.push_back(static_cast<int>(next() % 10000000));
        floats.push_back(static_cast<double>(next() % 100000000) / 100);
        strings.push_back("Wert " + IntToStr(static_cast<int>(next() % 1000000)));
        load.SetInteger(r, 0, integers.back());
        load.SetFloat(r, 1, floats.back());
        load.SetString(r, 2, strings.back());
      }
    }
    grid->LayoutChanged();
    grid->Update();
  }

  TkvGridTableController* Controller() const { return static_cast<TkvGridTableController*>(view->Controller()); }
  // The text of the first row's value in the column.
  String FirstText(int AColumn) const {
    TkvCustomDataController* data = view->DataController();
    return VarToStr(data->GetValue(data->GetRowInfo(0).RecordIndex, AColumn));
  }
  // Sorted by a click on the column's header and repainted.
  void Click(int AColumn) {
    Controller()->ColumnHeaderClick(view->Columns(AColumn), {});
    grid->Update();
  }
  // Unsorted again, outside the time.
  void Unsort(int AColumn) {
    Controller()->ColumnHeaderClick(view->Columns(AColumn), TShiftState{ssCtrl});
    grid->Update();
  }
};

template <class T>
double SortKeys(const std::vector<T>& AKeys) {
  double best = 1e300;
  for (int r = 0; r < 5; ++r) {
    std::vector<T> keys = AKeys;
    best = std::min(best, BestMicroseconds([&] { std::sort(keys.begin(), keys.end()); }, 1));
  }
  return best;
}

void HeaderSort() {
  THeaderSortGrid sort(1000000);
  const char* names[] = {"integer", "float", "string"};
  const double floors[] = {SortKeys(sort.integers), SortKeys(sort.floats), SortKeys(sort.strings)};
  const String smallest[] = {IntToStr(*std::min_element(sort.integers.begin(), sort.integers.end())),
                             VarToStr(Variant(*std::min_element(sort.floats.begin(), sort.floats.end()))),
                             *std::min_element(sort.strings.begin(), sort.strings.end())};
  for (int c = 0; c < 3; ++c) {
    double grid = 1e300;
    String first;
    for (int r = 0; r < 5; ++r) {
      grid = std::min(grid, BestMicroseconds([&] { sort.Click(c); }, 1));
      first = sort.FirstText(c);
      sort.Unsort(c);
    }
    std::printf("\nheader sort of the %s column: %.0f us until repainted (first \"%s\"%s), std::sort of the keys %.0f us\n",
                names[c], grid, first.c_str(), first == smallest[c] ? "" : ", NOT THE SMALLEST", floors[c]);
    std::printf("header sort (%s): ratio %.2f (goal: at most 1.5)\n", names[c], grid / floors[c]);
  }
}

// An integer column of 1,000,000 keys (10,000 distinct ones) and a text
// column on a shown grid: grouping by the keys until the first screen of
// group rows is painted, against std::sort of the same keys.
struct TGroupingGrid : TScreenGrid {
  TkvGridColumn* key = nullptr;
  std::vector<int> keys;

  explicit TGroupingGrid(int ARecords) {
    key = AddColumn(TkvIntegerValueType::StaticClass());
    AddColumn(TkvStringValueType::StaticClass());
    Show();
    unsigned seed = 4711;
    keys.reserve(static_cast<std::size_t>(ARecords));
    {
      TkvDataControllerLoader load(view->DataController(), ARecords);
      for (int r = 0; r < ARecords; ++r) {
        seed = seed * 1103515245u + 12345u;
        keys.push_back(static_cast<int>((seed >> 8) % 10000));
        load.SetInteger(r, 0, keys.back());
        load.SetString(r, 1, "Wert " + IntToStr(r % 1000));
      }
    }
    grid->LayoutChanged();
    grid->Update();
  }

  TkvGridRowsViewInfo* Rows() const {
    return static_cast<TkvGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
  }
  // Grouped and painted; the group rows on the first screen.
  int Group() {
    key->SetGroupIndex(0);
    grid->Update();
    int groups = 0;
    for (int i = 0; i < Rows()->Count(); ++i)
      if (dynamic_cast<TkvGridGroupRowViewInfo*>(Rows()->RowItems(i))) ++groups;
    return groups;
  }
  // Ungrouped and unsorted again, outside the time, so that the next
  // grouping starts over.
  void Ungroup() {
    key->SetGroupIndex(-1);
    key->SetSortOrder(soNone);
    grid->Update();
  }
};

void GroupFirstScreen() {
  TGroupingGrid grouping(1000000);
  int groups = 0;
  double grid = 1e300;
  for (int r = 0; r < 5; ++r) {
    grid = std::min(grid, BestMicroseconds([&] { groups = grouping.Group(); }, 1));
    grouping.Ungroup();
  }
  const double sort = SortKeys(grouping.keys);
  std::printf("\ngrouping 1,000,000 records by a column of 10,000 keys: %.0f us until %d group rows are painted, "
              "std::sort of the keys %.0f us\n",
              grid, groups, sort);
  std::printf("group first screen: ratio %.2f (goal: at most 1.5)\n", grid / sort);
}

// A text column of 1,000 distinct values over 1,000,000 records with its
// filter button shown: the filter popup dropped down by a press on the
// button until it shows its list ("filter drop-down"), against a plain loop
// collecting the same texts from a vector into a sorted set; then one value
// chosen in the list until the filtered screen is laid out and painted
// ("filter chosen"), against a plain scan of the vector collecting the
// indexes of the matching texts.
struct TFilterGrid {
  TBenchGrid grid{1000000};
  std::vector<String> texts;

  TFilterGrid() {
    texts.reserve(1000000);
    for (int r = 0; r < 1000000; ++r) texts.push_back("Wert " + IntToStr(r % 1000));
    grid.view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
    grid.view->Filtering()->ItemPopup()->SetMultiSelect(false);
    grid.grid->LayoutChanged();
    grid.view->TableController()->GetFilterPopup()->SetModalMode(false);
  }
  TkvGridTableViewInfo* Info() const { return static_cast<TkvGridTableViewInfo*>(grid.view->ViewInfo()); }
  TkvGridFilterPopup* Popup() const { return grid.view->TableController()->GetFilterPopup(); }
  // A press on the first column's filter button.
  void DropDown() {
    TkvGridColumnHeaderViewInfo* header = Info()->GetHeaderPart()->GetItem(0);
    const TRect r = header->FindArea(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass())->Bounds();
    const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    grid.view->Controller()->MouseMove(TShiftState(), p.X, p.Y);
    grid.view->Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, p.X, p.Y);
  }
  // The value chosen; the filtered rows laid out and painted.
  void Choose(const String& AText) {
    TkvGridFilterPopup* popup = Popup();
    popup->ListBox()->DoAction(popup->ListBox()->GetItems()->IndexOf(AText));
    grid.grid->LayoutChanged();
    grid.view->GetSite()->Repaint();
  }
  void Unfilter() {
    grid.view->DataController()->Filter()->Clear();
    grid.grid->LayoutChanged();
  }
};

void FilterPopup() {
  TFilterGrid filter;
  int entries = 0;
  double dropDown = 1e300, chosen = 1e300;
  int rows = 0;
  for (int r = 0; r < kFilterRepeats; ++r) {
    dropDown = std::min(dropDown, BestMicroseconds([&] { filter.DropDown(); }, 1));
    if (!filter.Popup()->Visible()) std::printf("the filter popup did not drop down\n");
    entries = filter.Popup()->ListBox()->GetItems()->Count();
    chosen = std::min(chosen, BestMicroseconds([&] { filter.Choose("Wert 123"); }, 1));
    rows = filter.grid.view->DataController()->GetFilteredRecordCount();
    if (filter.Popup()->Visible()) std::printf("the filter popup stayed open\n");
    filter.Unfilter();
  }
  std::size_t distinct = 0;
  const double setLoop = BestMicroseconds(
      [&] {
        std::set<String> seen;
        for (const String& text : filter.texts) seen.insert(text);
        distinct = seen.size();
      },
      kFilterRepeats);
  std::size_t matching = 0;
  const double scan = BestMicroseconds(
      [&] {
        std::vector<int> indexes;
        const String wanted = "Wert 123";
        for (int i = 0; i < static_cast<int>(filter.texts.size()); ++i)
          if (filter.texts[static_cast<std::size_t>(i)] == wanted) indexes.push_back(i);
        matching = indexes.size();
      },
      kFilterRepeats);
  std::printf("\nfilter popup of 1,000,000 texts: %d entries in %.0f us, %zu distinct texts in a set %.0f us\n", entries,
              dropDown, distinct, setLoop);
  std::printf("a value chosen: %d rows filtered and shown in %.0f us, %zu found by a plain scan in %.0f us\n", rows,
              chosen, matching, scan);
  std::printf("filter drop-down: ratio %.2f (goal: at most 2)\n", dropDown / setLoop);
  std::printf("filter chosen: ratio %.2f (goal: at most 2)\n", chosen / scan);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

// A table view of a text and an integer column without header, its cells
// and grid lines only, painted through its site's window as on the screen.
// Screens measured in a row show records not painted before.
constexpr int kScreens = 20;

struct TPaintGrid : TScreenGrid {
  int records = 0;
  int screen = 0;

  explicit TPaintGrid(int ARecords) : records(ARecords) {
    view->OptionsView()->SetHeader(false);
    for (TkvValueTypeClass type : {TkvValueTypeClass(TkvStringValueType::StaticClass()),
                                   TkvValueTypeClass(TkvIntegerValueType::StaticClass())})
      AddColumn(type)->SetWidth(300);
    Load(view->DataController(), ARecords);
    Show();
  }

  TkvGridTableViewInfo* Info() const { return static_cast<TkvGridTableViewInfo*>(view->ViewInfo()); }
  TkvCustomGridTableController* Controller() const { return view->TableController(); }
  int Rows() const { return Info()->RecordsViewInfo()->PartVisibleCount(); }
  void Flush() { UpdateWindow(view->GetSite()->Handle()); }
  // The middle of a large view, the start of a small one.
  int FirstTop() const { return records >= 4 * kScreens * 50 ? records / 2 : 0; }
  int NextTop() {
    const int top = FirstTop() + screen * 50;
    screen = (screen + 1) % kScreens;
    return top;
  }
  // Laid out anew and painted whole at a top no screen showed.
  void FirstScreen() {
    Controller()->SetTopRecordIndexChecked(NextTop());
    grid->LayoutChanged();
    view->GetSite()->Invalidate();
    Flush();
  }
  void LineDown() {
    Controller()->SetTopRecordIndexChecked(Controller()->TopRecordIndex() + 1);
    Flush();
  }
  void PageDown() {
    Controller()->ScrollPageDown();
    Flush();
  }
  // The thumb dragged far away.
  void Thumb() {
    Controller()->SetTopRecordIndexChecked(NextTop() + records / 5);
    Flush();
  }
};

// The floor: plain painter calls on an image drawing the cells and grid
// lines the view laid out, from a vector.
struct TPaintFloor {
  struct TCell {
    QRect fill, text;
    int column;
  };
  explicit TPaintFloor(TPaintGrid& AGrid) : image(780, 760, QImage::Format_RGB32) {
    image.fill(Qt::white);
    TkvGridRowsViewInfo* rows = AGrid.Info()->RecordsViewInfo();
    TkvGridTableDataCellViewInfo* first = nullptr;
    for (int i = 0; i < rows->PartVisibleCount(); ++i) {
      auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(rows->RowItems(i));
      if (!row) continue;
      for (int c = 0; c < row->CellCount(); ++c) {
        TkvGridDataCellViewInfo* cell = row->Cells(c);
        if (!cell || !cell->Calculated()) continue;
        if (!first) first = cell;
        TRect content;
        cell->GetContentBounds(content);
        const TRect text(content.Left + 2, content.Top + 1, content.Right - 2, content.Bottom - 1);
        cells.push_back({RectToQRect(content), RectToQRect(text), c});
        for (TkvBorder border : {bRight, bBottom})
          if (cell->Borders().Contains(border)) {
            TRect b;
            cell->GetBorderBounds(border, b);
            lines.push_back(b.Height() == 1 ? QLine(b.Left, b.Top, b.Right - 1, b.Top)
                                            : QLine(b.Left, b.Top, b.Left, b.Bottom - 1));
          }
      }
      if (i == 0) rowHeight = row->Bounds().Height();
    }
    font = FontToQFont(*first->Params().Font);
    for (int r = 0; r < (kScreens + 1) * 60; ++r) {
      texts.push_back(QString::fromUtf8(("Wert " + IntToStr(r % 1000)).c_str()));
      texts.push_back(QString::number(500000 + r));
    }
  }
  void Cell(QPainter& p, const TCell& ACell, int ARecord) {
    p.fillRect(ACell.fill, window);
    p.drawText(ACell.text, Qt::AlignLeft | Qt::AlignVCenter, texts[std::size_t(2 * ARecord + ACell.column)]);
  }
  void Lines(QPainter& p, int AFrom) {
    p.setPen(line);
    p.drawLines(lines.data() + AFrom, int(lines.size()) - AFrom);
    p.setPen(text);
  }
  void Screen() {
    const int first = screen * 50;
    screen = (screen + 1) % kScreens;
    QPainter p(&image);
    p.setFont(font);
    p.setPen(text);
    int row = 0, top = cells.empty() ? 0 : cells.front().fill.top();
    for (const TCell& cell : cells) {
      if (cell.fill.top() != top) ++row, top = cell.fill.top();
      Cell(p, cell, first + row);
    }
    Lines(p, 0);
  }
  // The picture up by a row; the last row's cells and lines drawn anew.
  void LineDown() {
    std::memmove(image.bits(), image.constScanLine(rowHeight),
                 std::size_t(image.bytesPerLine()) * std::size_t(image.height() - rowHeight));
    QPainter p(&image);
    p.setFont(font);
    p.setPen(text);
    const int lastTop = cells.back().fill.top();
    for (const TCell& cell : cells)
      if (cell.fill.top() == lastTop) Cell(p, cell, 7);
    Lines(p, int(lines.size()) - 3);
  }

  QImage image;
  QFont font;
  QColor window = ColorRefToQColor(ColorToRGB(clWindow));
  QColor text = ColorRefToQColor(ColorToRGB(clWindowText));
  QColor line = ColorRefToQColor(ColorToRGB(clBtnShadow));
  std::vector<TCell> cells;
  std::vector<QLine> lines;
  std::vector<QString> texts;
  int rowHeight = 1;
  int screen = 0;
};

void Painting() {
  constexpr int kLines = 300;
  TPaintGrid large(1000000);
  TPaintGrid small(1000);
  large.FirstScreen();
  small.FirstScreen();
  TPaintFloor floor(large);
  const double first = BestMicroseconds([&] { large.FirstScreen(); }, kScreens);
  const double firstSmall = BestMicroseconds([&] { small.FirstScreen(); }, kScreens);
  const double floorFirst = BestMicroseconds([&] { floor.Screen(); }, kScreens);
  large.FirstScreen();
  const double line = BestMicroseconds([&] { large.LineDown(); }, kLines);
  const double floorLine = BestMicroseconds([&] { floor.LineDown(); }, kLines);
  large.FirstScreen();
  const double page = BestMicroseconds([&] { large.PageDown(); }, kScreens);
  const double thumb = BestMicroseconds([&] { large.Thumb(); }, kScreens);
  std::printf("\none screen of %d rows, %zu cells, %zu grid lines: first screen %.0f us (1,000 records: %.0f us), "
              "floor %.0f us; line scroll %.0f us, floor %.0f us; page scroll %.0f us; thumb scroll %.0f us\n",
              large.Rows(), floor.cells.size(), floor.lines.size(), first, firstSmall, floorFirst, line, floorLine,
              page, thumb);
  std::printf("table first screen: ratio %.2f (goal: at most 1.5)\n", first / floorFirst);
  std::printf("table 1,000,000 ÷ 1,000 records: ratio %.2f (goal: at most 1.1)\n", first / firstSmall);
  std::printf("line scroll: ratio %.2f (goal: at most 1.5)\n", line / floorLine);
  std::printf("page scroll ÷ first screen: ratio %.2f (goal: at most 1.1)\n", page / first);
  std::printf("thumb scroll ÷ first screen: ratio %.2f (goal: at most 1.1)\n", thumb / first);
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddGridUnits(units);
  units.Initialize();
  // An argument picks one part: layout, footer, group, sort, filter or paint.
  const String only = argc > 1 ? String(argv[1]) : String();
  if (only.empty() || only == "layout") {
    // The first load also fills what the process keeps for every later one.
    ControllerBytes(1000000);
    const std::size_t controllerBytes = ControllerBytes(1000000);
    TBenchGrid large(1000000);
    TBenchGrid small(1000);
    const double largeTime = BestMicroseconds([&] { large.Layout(); }, kRepeats);
    const double smallTime = BestMicroseconds([&] { small.Layout(); }, kRepeats);
    std::printf("\none screen of %d rows: %.1f us over 1,000,000 records, %.1f us over 1,000\n", large.RowsShown(),
                largeTime, smallTime);
    std::printf("heap per record: data controller alone %.1f bytes, with the view laid out %.1f bytes\n",
                static_cast<double>(controllerBytes) / 1000000, static_cast<double>(large.viewBytes) / 1000000);
    std::printf("layout 1,000,000 ÷ 1,000 records: ratio %.2f (goal: at most 1.1)\n", largeTime / smallTime);
    std::printf("layout memory ÷ controller: ratio %.2f (goal: at most 1.3)\n",
                static_cast<double>(large.viewBytes) / static_cast<double>(controllerBytes));
  }
  if (only.empty() || only == "footer") FooterSum();
  if (only.empty() || only == "group") GroupFirstScreen();
  if (only.empty() || only == "sort") HeaderSort();
  if (only.empty() || only == "filter") FilterPopup();
  if (only.empty() || only == "paint") Painting();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
