// A report link that builds a table of Rows rows and four columns: a text
// ("Zeile n"), a check mark (checked on odd rows), an expand button and a red
// picture, each column ColWidth report units wide, each row RowHeight high,
// every item framed on all sides.
#pragma once

#include "printing/base/qzPSEvnt.h"
#include "printing/engine/qzPSCore.h"

class TFixtureLink : public TBaseqzReportLink {
  DECLARE_CLASS(TFixtureLink, TBaseqzReportLink)
 public:
  explicit TFixtureLink(TComponent* AOwner = nullptr) : TBaseqzReportLink(AOwner) {}
  int Rows = 40, ColWidth = 150, RowHeight = 20;
  static constexpr int Cols = 4;

  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->Cells()->SetBounds(0, 0, Cols * ColWidth, Rows * RowHeight);
    TBitmap red;
    red.SetSize(8, 8);
    red.Canvas()->Brush()->SetColor(TColor(0x0000FF));
    red.Canvas()->FillRect(TRect(0, 0, 8, 8));
    for (int r = 0; r < Rows; ++r) {
      auto* row = TqzReportItem::Create<TqzReportCell>(Cells->Cells());
      row->SetBounds(0, r * RowHeight, Cols * ColWidth, RowHeight);
      row->SetCellSides(0);
      row->SetData(r);
      auto* text = TqzReportItem::Create<TqzReportCellString>(row);
      text->SetText("Zeile " + IntToStr(r + 1));
      auto* check = TqzReportItem::Create<TqzReportCellCheck>(row);
      check->SetChecked(r % 2 == 1);
      auto* button = TqzReportItem::Create<TqzReportCellExpandButton>(row);
      button->SetButtonExpanded(r % 2 == 0);
      auto* picture = TqzReportItem::Create<TqzReportCellGraphic>(row);
      picture->SetImage(&red);
      picture->SetDrawMode(1);
      for (int k = 0; k < row->GetDataItemCount(); ++k) {
        row->GetDataItem(k)->SetBounds(k * ColWidth, 0, ColWidth, RowHeight);
        row->GetDataItem(k)->SetFontIndex(0);
      }
      if (r % 10 == 9) Cells->DoProgress(100.0 * (r + 1) / Rows);
      if (AbortBuilding()) return;
    }
  }
};

// Sets the printer's abort-building flag at the first build progress it hears of.
class TAbortOnProgress : public TqzPSBuildReportSubscriber {
 public:
  explicit TAbortOnProgress(TCustomqzComponentPrinter* APrinter) : fPrinter(APrinter) {}
  void DoGenerateReportProgress(TObject*, TBaseqzReportLink*, double) override { fPrinter->SetAbortBuilding(true); }

 private:
  TCustomqzComponentPrinter* fPrinter;
};
