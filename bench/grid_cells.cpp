// One screen of a table-like view over the grid data controller: 1,000,000
// records of four columns (two integers, a float and a text), the visible
// rows made records by the view data, laid out as view cells and painted by
// the cell painter on a raster bitmap of 800 x 594 (33 rows of 18 pixels,
// four columns of 200). The floor fills the same cells and draws the same
// texts, taken from a vector, with plain painter calls on an image of the
// same size. Measured: the first screen (records in place to painted), a
// scroll by one row (ours and the floor copy the picture up one row and draw
// the row uncovered), a scroll by a page, the first screen over 1,000
// records, and the heap the view takes with its first screen against the
// data controller alone (the picture painted on stands for the site's and
// is not counted). The fastest of several runs counts.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "bench/BestTime.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 33;
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 18;
constexpr int kWidth = kColumns * kCellWidth;
constexpr int kHeight = kRows * kCellHeight;

size_t HeapInUse() { return mallinfo2().uordblks; }

TRect CellRect(int ARow, int AColumn) {
  return TRect(AColumn * kCellWidth, ARow * kCellHeight, (AColumn + 1) * kCellWidth, (ARow + 1) * kCellHeight);
}

// The values of a record: as long for the first thousand records as for
// the middle of a million, so that screens of both draw texts of one length.
int Number(int ARecord) { return 1000000 + ARecord; }
int Code(int ARecord) { return 100000 + ARecord * 7919 % 900000; }
double Amount(int ARecord) { return 100000 + ARecord / 8.0; }
String Name(int ARecord) { return "Zeile " + IntToStr(Number(ARecord)); }

String TextOf(int ARecord, int AColumn) {
  switch (AColumn) {
    case 0:
      return IntToStr(Number(ARecord));
    case 1:
      return IntToStr(Code(ARecord));
    case 2:
      return FloatToStr(Amount(ARecord));
    default:
      return Name(ARecord);
  }
}

// Screens measured in a row show records not drawn before: the platform
// keeps the texts it laid out, and a screen of the same texts again would
// measure that instead.
constexpr int kScreens = 30;

void Fill(TkvCustomDataController& AController, int ARecords) {
  AController.AddItem(nullptr);
  AController.AddItem(nullptr);
  AController.AddItem(nullptr);
  AController.AddItem(nullptr);
  AController.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  AController.SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
  AController.SetValueTypeClass(2, TkvFloatValueType::StaticClass());
  AController.SetValueTypeClass(3, TkvStringValueType::StaticClass());
  TkvDataControllerLoader load(&AController, ARecords);
  for (int r = 0; r < ARecords; ++r) {
    load.SetInteger(r, 0, Number(r));
    load.SetInteger(r, 1, Code(r));
    load.SetFloat(r, 2, Amount(r));
    load.SetString(r, 3, Name(r));
  }
}

class TBenchRecord : public TkvCustomGridRecord {
  DECLARE_CLASS(TBenchRecord, TkvCustomGridRecord)
 public:
  using TkvCustomGridRecord::TkvCustomGridRecord;
  bool HasCells() override { return true; }
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TkvCustomGridRecordViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TBenchRecord)

class TBenchViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TBenchViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TBenchRecord::StaticClass(); }
};
IMPLEMENT_CLASS(TBenchViewData)

TkvGridViewClasses BenchViewClasses() {
  TkvGridViewClasses classes;
  classes.Controller = TkvCustomGridTableController::StaticClass();
  classes.DataController = TkvGridDataController::StaticClass();
  classes.ViewData = TBenchViewData::StaticClass();
  classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
  return classes;
}

class TBenchView : public TkvCustomGridView {
  DECLARE_CLASS(TBenchView, TkvCustomGridView)
 public:
  explicit TBenchView(TComponent* AOwner) : TkvCustomGridView(AOwner, BenchViewClasses()) {}
  TBenchViewData* Data() const { return static_cast<TBenchViewData*>(ViewData()); }
};
IMPLEMENT_CLASS(TBenchView)

// A cell of one record and column: its text, the look of a plain grid cell.
class TBenchCell : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TBenchCell, TkvCustomGridViewCellViewInfo)
 public:
  TBenchCell(TkvCustomGridViewInfo* AViewInfo, TkvCanvas* ACanvas, TFont* AFont)
      : TkvCustomGridViewCellViewInfo(AViewInfo), fCanvas(ACanvas), fFont(AFont) {}
  String text;
  TClass GetHitTestClass() override { return TkvGridRecordCellHitTest::StaticClass(); }
  TkvCanvas* GetCanvas() override { return fCanvas; }
  void GetText(String& AText) override { AText = text; }
  void GetViewParams(TkvViewParams& AParams) override {
    AParams.Color = clWindow;
    AParams.TextColor = clWindowText;
    AParams.Font = fFont;
  }
  TkvAlignmentVert GetAlignmentVert() override { return vaCenter; }

 private:
  TkvCanvas* fCanvas;
  TFont* fFont;
};
IMPLEMENT_CLASS(TBenchCell)

using TRowCells = std::array<std::unique_ptr<TBenchCell>, kColumns>;

// The view, its records and the cells on screen, painted on a bitmap.
struct TBenchScreen {
  explicit TBenchScreen(int ARecords) : bitmap(kWidth, kHeight), canvas(bitmap.Canvas()) {
    // The picture painted on stands for the site's; the view's heap begins here.
    heapBeforeView = HeapInUse();
    font.SetName("Tahoma");
    font.SetHeight(-11);
    view.reset(NewComponent<TBenchView>(&owner));
    Fill(*view->DataController(), ARecords);
    records = ARecords;
  }

  // The records in place: none made yet, nothing laid out.
  void Forget() {
    rows.clear();
    view->Data()->RebuildRecords(view->DataController()->GetRowCount());
  }
  TRowCells LayOut(int ARecord, int ARow) {
    TkvCustomGridRecord* record = view->Data()->GetRecord(ARecord);
    TRowCells cells;
    for (int c = 0; c < kColumns; ++c) {
      cells[size_t(c)] = std::make_unique<TBenchCell>(view->ViewInfo(), &canvas, &font);
      record->GetDisplayText(c, cells[size_t(c)]->text);
      cells[size_t(c)]->CalculateInRect(CellRect(ARow, c));
    }
    return cells;
  }
  static void PaintRow(const TRowCells& ACells) {
    for (const auto& cell : ACells) cell->Paint();
  }
  // A whole screen from the top record on.
  void Screen(int ATop) {
    rows.clear();
    top = ATop;
    for (int r = 0; r < kRows; ++r) rows.push_back(LayOut(top + r, r));
    for (const TRowCells& row : rows) PaintRow(row);
  }
  // The first screen at the next top record of the screens measured.
  void FirstScreen() {
    Forget();
    Screen(FirstTop() + screen * kRows);
    screen = (screen + 1) % kScreens;
  }
  // The middle of a large view, the start of a small one.
  int FirstTop() const { return records >= 2 * kScreens * kRows ? records / 2 : 0; }
  void PageDown() { Screen(top + 2 * kRows <= records ? top + kRows : FirstTop()); }
  // The picture moves up one row; the row uncovered is laid out and painted.
  void RowDown() {
    if (top + kRows >= records) Screen(FirstTop());
    const HDC dc = canvas.Canvas()->Handle();
    BitBlt(dc, 0, 0, kWidth, kHeight - kCellHeight, dc, 0, kCellHeight, SRCCOPY);
    rows.pop_front();
    for (TRowCells& row : rows)
      for (auto& cell : row) cell->OffsetAndResetState(0, -kCellHeight);
    ++top;
    rows.push_back(LayOut(top + kRows - 1, kRows - 1));
    PaintRow(rows.back());
  }

  TComponent owner{nullptr};
  std::unique_ptr<TBenchView> view;
  TBitmap bitmap;
  TkvCanvas canvas;
  TFont font;
  std::deque<TRowCells> rows;
  int records = 0;
  int top = 0;
  int screen = 0;
  size_t heapBeforeView = 0;
};

// The floor: the same cells filled and their texts drawn from a vector.
struct TFloor {
  TFloor() : image(kWidth, kHeight, QImage::Format_RGB32) {
    TFont f;
    f.SetName("Tahoma");
    f.SetHeight(-11);
    font = FontToQFont(f);
    ascent = QFontMetrics(font).ascent();
    textHeight = QFontMetrics(font).height();
    for (int r = 0; r < (kScreens + 1) * kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const String t = TextOf(500000 + r, c);
        texts.push_back(QString::fromUtf8(t.data(), qsizetype(t.size())));
      }
  }
  void Cell(QPainter& p, int ARow, int AColumn, const QString& AText) {
    const TRect r = CellRect(ARow, AColumn);
    p.setClipping(false);
    p.fillRect(RectToQRect(r), window);
    const TRect text(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    p.setClipRect(RectToQRect(text));
    p.drawText(QPoint(text.Left, text.Top + (text.Height() - textHeight) / 2 + ascent), AText);
  }
  // The screen of the next records' texts.
  void Screen() {
    const int first = screen * kRows;
    screen = (screen + 1) % kScreens;
    QPainter p(&image);
    p.setFont(font);
    p.setPen(ColorRefToQColor(ColorToRGB(clWindowText)));
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) Cell(p, r, c, texts[size_t((first + r) * kColumns + c)]);
  }
  void RowDown() {
    std::memmove(image.bits(), image.constScanLine(kCellHeight), size_t(image.bytesPerLine()) * (kHeight - kCellHeight));
    QPainter p(&image);
    p.setFont(font);
    p.setPen(ColorRefToQColor(ColorToRGB(clWindowText)));
    for (int c = 0; c < kColumns; ++c) Cell(p, kRows - 1, c, texts[size_t(kRows * kColumns + c)]);
  }
  QImage image;
  QFont font;
  QColor window = ColorRefToQColor(ColorToRGB(clWindow));
  int ascent = 0;
  int textHeight = 0;
  std::vector<QString> texts;
  int screen = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddGridUnits(units);
  units.Initialize();
  constexpr int kRowScrolls = 300;
  {
    // The heap a controller takes, once what the first one made for good is made.
    size_t controllerBytes = 0;
    for (int round = 0; round < 2; ++round) {
      const size_t before = HeapInUse();
      TComponent owner(nullptr);
      TkvGridDataController controller(&owner);
      Fill(controller, 1000000);
      controllerBytes = HeapInUse() - before;
    }
    auto large = std::make_unique<TBenchScreen>(1000000);
    large->FirstScreen();
    const size_t viewBytes = HeapInUse() - large->heapBeforeView;
    TBenchScreen thousand(1000);
    TFloor floor;

    const double first = BestMicroseconds([&] { large->FirstScreen(); }, kScreens - 1);
    const double firstSmall = BestMicroseconds([&] { thousand.FirstScreen(); }, kScreens);
    const double floorFirst = BestMicroseconds([&] { floor.Screen(); }, kScreens);
    // Scrolling starts where no screen was drawn yet.
    large->Screen(large->records / 8);
    const double row = BestMicroseconds([&] { large->RowDown(); }, kRowScrolls);
    const double floorRow = BestMicroseconds([&] { floor.RowDown(); }, kRowScrolls);
    large->Screen(large->records / 4);
    const double page = BestMicroseconds([&] { large->PageDown(); }, kScreens);

    std::printf("\none screen of %d x %d, %d rows of %d cells: first screen %.0f us (1,000 records: %.0f us), "
                "floor %.0f us; row scroll %.0f us, floor %.0f us; page scroll %.0f us\n",
                kWidth, kHeight, kRows, kColumns, first, firstSmall, floorFirst, row, floorRow, page);
    std::printf("heap: data controller alone %.1f MB, view with its first screen %.1f MB\n", controllerBytes / 1e6,
                viewBytes / 1e6);
    std::printf("first screen: ratio %.2f (goal: at most 1.5)\n", first / floorFirst);
    std::printf("row scroll: ratio %.2f (goal: at most 1.5)\n", row / floorRow);
    std::printf("page scroll / first screen: ratio %.2f (goal: at most 1.1)\n", page / first);
    std::printf("1,000,000 / 1,000 records: ratio %.2f (goal: at most 1.1)\n", first / firstSmall);
    std::printf("memory / controller: ratio %.3f (goal: at most 1.05)\n", double(viewBytes) / double(controllerBytes));
    large.reset();
  }
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
