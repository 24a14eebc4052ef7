// One screen of cells of the further editors painted the way the grid paints
// them: 40 rows of three columns (a memo whose text wraps into three lines, an
// image combo box showing an item's image and description, a currency amount),
// laid out by one view data per column into a view info per cell and painted
// on a raster bitmap; against the painter itself on an image of the same size
// filling the same rectangles and drawing the same texts and images at the
// same places (goal: at most 1.5). Each is repeated and the fastest
// repetition counts.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "bench/EditorCells.h"
#include "editors/more/kvCurrencyEdit.h"
#include "editors/more/kvImageComboBox.h"
#include "editors/more/kvMemo.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRows = 40, kRowHeight = 48;
constexpr int kMemoWidth = 200, kComboWidth = 140, kCurrencyWidth = 110;
constexpr int kWidth = kMemoWidth + kComboWidth + kCurrencyWidth;

TRect CellRect(int ARow, int AColumn) {
  const int left = AColumn == 0 ? 0 : AColumn == 1 ? kMemoWidth : kMemoWidth + kComboWidth;
  const int width = AColumn == 0 ? kMemoWidth : AColumn == 1 ? kComboWidth : kCurrencyWidth;
  return TRect(left, ARow * kRowHeight, left + width, (ARow + 1) * kRowHeight);
}

struct TColumn {
  TkvCustomEditProperties* Properties;
  std::unique_ptr<TkvCustomEditViewData> ViewData;
  std::vector<std::unique_ptr<TkvCustomEditViewInfo>> ViewInfos;
  std::vector<Variant> Values;
};

struct TCells {
  TCells() : bitmap(kWidth, kRows * kRowHeight), canvas(bitmap.Canvas()), images(nullptr, 16, 16) {
    font.SetName("Tahoma");
    font.SetHeight(-11);
    style.SetColor(clWindow);
    style.SetFont(&font);
    TBitmap strip(48, 16);
    const TColor colours[] = {clRed, clLime, clBlue};
    for (int i = 0; i < 3; ++i) {
      strip.Canvas()->Brush()->SetColor(colours[i]);
      strip.Canvas()->FillRect(TRect(i * 16, 0, i * 16 + 16, 16));
    }
    images.Add(&strip, nullptr);
    combo.SetImages(&images);
    for (const char* d : {"Rot", "Grün", "Blau"}) {
      TkvImageComboBoxItem* item = combo.Items()->Add();
      item->SetDescription(d);
      item->SetValue(Variant(String(d)));
    }
    memo.SetVisibleLineCount(3);
    columns[0].Properties = &memo;
    columns[1].Properties = &combo;
    columns[2].Properties = &currency;
    for (TColumn& column : columns) {
      column.ViewData.reset(column.Properties->CreateViewData(&style, true));
      for (int r = 0; r < kRows; ++r) column.ViewInfos.emplace_back(column.Properties->CreateViewInfo());
    }
    for (int r = 0; r < kRows; ++r) {
      columns[0].Values.emplace_back(String("Zeile ") + IntToStr(r) +
                                     " mit einem Text, der in dieser Zelle auf drei Zeilen umbricht");
      columns[1].Values.emplace_back(String(r % 3 == 0 ? "Rot" : r % 3 == 1 ? "Grün" : "Blau"));
      columns[2].Values.emplace_back(Double(r * 1234.5 + 0.25));
    }
  }
  TBitmap bitmap;
  TkvCanvas canvas;
  TFont font;
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  TCustomImageList images;
  TkvMemoProperties memo{nullptr};
  TkvImageComboBoxProperties combo{nullptr};
  TkvCurrencyEditProperties currency{nullptr};
  TColumn columns[3];
};

TCells& Cells() {
  static TCells* cells = new TCells();
  return *cells;
}

void PaintCells() {
  TCells& c = Cells();
  for (int col = 0; col < 3; ++col) {
    TColumn& column = c.columns[col];
    for (int r = 0; r < kRows; ++r) {
      PaintEditorCell(column.ViewData.get(), &c.canvas, column.Values[size_t(r)], CellRect(r, col),
                      column.ViewInfos[size_t(r)].get());
    }
  }
}

// The same cells with the painter: fills, the memo's wrapped text, the image
// and the description, the amount's text, each in the text area the view info found.
struct TPainterFloor {
  TPainterFloor() : image(kWidth, kRows * kRowHeight, QImage::Format_RGB32), font(FontToQFont(Cells().font)) {
    TCells& c = Cells();
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (const QColor& colour : colours) {
      QImage glyph(16, 16, QImage::Format_RGB32);
      glyph.fill(colour);
      glyphs.push_back(glyph);
    }
    for (int col = 0; col < 3; ++col)
      for (int r = 0; r < kRows; ++r) {
        auto* info = static_cast<TkvCustomTextEditViewInfo*>(c.columns[col].ViewInfos[size_t(r)].get());
        const String& t = info->DisplayText;
        texts[col].push_back(QString::fromUtf8(t.data(), qsizetype(t.size())));
        areas[col].push_back(info->TextArea);
        if (col == 1) imageRects.push_back(static_cast<TkvImageComboBoxViewInfo*>(info)->ImageRect);
      }
  }
  QImage image;
  QFont font;
  std::vector<QImage> glyphs;
  std::vector<QString> texts[3];
  std::vector<TRect> areas[3];
  std::vector<TRect> imageRects;
};

TPainterFloor& PainterFloor() {
  static TPainterFloor* floor = new TPainterFloor();
  return *floor;
}

void PaintPainterFloor() {
  TPainterFloor& f = PainterFloor();
  QPainter p(&f.image);
  p.setFont(f.font);
  p.setPen(ColorRefToQColor(ColorToRGB(clWindowText)));
  const QColor window = ColorRefToQColor(ColorToRGB(clWindow));
  for (int col = 0; col < 3; ++col)
    for (int r = 0; r < kRows; ++r) {
      p.setClipping(false);
      p.fillRect(RectToQRect(CellRect(r, col)), window);
      if (col == 1) p.drawImage(RectToQRect(f.imageRects[size_t(r)]).topLeft(), f.glyphs[size_t(r % 3)]);
      const QRect area = RectToQRect(f.areas[col][size_t(r)]);
      p.setClipRect(area);
      const int flags = col == 0 ? Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap
                                 : (col == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      p.drawText(area, flags, f.texts[col][size_t(r)]);
    }
}

void BM_MoreEditorCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_MoreEditorCells)->Unit(benchmark::kMicrosecond);

void BM_PainterCells(benchmark::State& state) {
  for (auto _ : state) PaintPainterFloor();
}
BENCHMARK(BM_PainterCells)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddMoreEditorUnits(units);
  units.Initialize();
  SetFormatSettings(TFormatSettings::German());
  FormatController().UpdateFormats();
  benchmark::Initialize(&argc, argv);
  PaintCells();
  PaintPainterFloor();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = BestMicroseconds(PaintCells, 20);
  const double painter = BestMicroseconds(PaintPainterFloor, 20);
  std::printf("\n40 x 3 cells of memo, image combo box and currency: view data and view info %.0f us, the painter "
              "on an image %.0f us\n",
              ours, painter);
  std::printf("more editor cells: ratio %.2f (goal: at most 1.5)\n", ours / painter);
  delete &PainterFloor();
  delete &Cells();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
