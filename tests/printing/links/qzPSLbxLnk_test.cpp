// The list box report link over a real list box: one row per item, long
// items wrapping into growing rows as the import log prints them, the frame
// and the lines of the options, printing only the selection, variable item
// heights, item graphics, the width rules and custom drawing.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/links/qzPSLbxLnk.h"

namespace {

class ListLink : public ::testing::Test {
 protected:
  ListLink() {
    form = new TForm(Application);
    list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 300, 100);
    link = new TqzListBoxReportLink(form);
    link->SetComponent(list);
  }
  ~ListLink() override { delete form; }
  TqzReportCells* Build() {
    cells = std::make_unique<TqzReportCells>(link);
    link->ConstructReport(cells.get());
    return cells.get();
  }
  TqzReportCell* Row(int I) { return cells->Cells()->GetCell(I); }
  String Text(int I) { return static_cast<TqzReportCellText*>(Row(I)->GetDataItem(0))->GetText(); }

  TForm* form = nullptr;
  TListBox* list = nullptr;
  TqzListBoxReportLink* link = nullptr;
  std::unique_ptr<TqzReportCells> cells;
};

}  // namespace

TEST_F(ListLink, AnEmptyListBuildsNoRows) {
  EXPECT_EQ(Build()->Cells()->GetCellCount(), 0);
}

TEST_F(ListLink, TheImportLogWrapsLongItemsIntoGrowingRowsWithoutLines) {
  // The application's settings: no options, multi-line rows that grow.
  link->SetOptions({});
  link->SetMultiline(true);
  link->SetRowAutoHeight(true);
  link->Font()->SetName("Arial");
  link->Font()->SetHeight(-11);
  const String long_ =
      "PERSONEN: Zeile 7: Der Wert \"zwölf Komma fünf\" ist keine gültige Zahl für das Feld GEHALT, der Satz "
      "wurde übersprungen und der Import mit der nächsten Zeile fortgesetzt";
  list->Items()->Add("PERSONEN: 12 Sätze importiert (0 sek )");
  list->Items()->Add(long_);
  list->Items()->Add("ORTE: Datei nicht gefunden");
  Build();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 3);
  EXPECT_EQ(Text(1), long_);
  EXPECT_EQ(Row(0)->BoundsRect().Width(), 400) << "the default width while none is assigned";
  HDC dc = GetDC(nullptr);
  const int line = link->GetFontHeight(dc, link->Font());
  TRect box(0, 0, 400, 0);
  const int wrapped = link->GetRenderer()->CalcTextHeight(dc, long_, link->Font(), true, box);
  box = TRect(0, 0, 400, 0);
  const int single = link->GetRenderer()->CalcTextHeight(dc, "ORTE: Datei nicht gefunden", link->Font(), true, box);
  ReleaseDC(nullptr, dc);
  EXPECT_GT(wrapped, 2 * line) << "the long item takes several lines";
  EXPECT_EQ(Row(1)->BoundsRect().Height(), std::max(wrapped, line));
  EXPECT_EQ(Row(2)->BoundsRect().Height(), std::max(single, line));
  EXPECT_EQ(Row(1)->BoundsRect().Top, Row(0)->BoundsRect().Bottom) << "rows stack";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Row(i)->GetDataItem(0)->GetCellSides(), 0) << "no lines at all, row " << i;
    EXPECT_TRUE(Row(i)->GetDataItem(0)->GetMultiline());
  }
}

TEST_F(ListLink, TheOptionsFrameTheListAndDrawLinesBetweenItems) {
  for (const char* s : {"a", "b", "c"}) list->Items()->Add(s);
  constexpr Byte L = 1, T = 2, R = 4, B = 8;
  const struct {
    TqzListBoxPaintOptions options;
    Byte first, middle, last;
  } cases[] = {
      {{lbxpoBorder, lbxpoHorzLines}, L | T | R | B, L | T | R | B, L | T | R | B},
      {{}, 0, 0, 0},
      {{lbxpoBorder}, L | T | R, L | R, L | R | B},
      {{lbxpoHorzLines}, B, T | B, T},
  };
  for (const auto& c : cases) {
    link->SetOptions(c.options);
    EXPECT_EQ(link->GetCellSides(0, 0), c.first);
    EXPECT_EQ(link->GetCellSides(0, 1), c.middle);
    EXPECT_EQ(link->GetCellSides(0, 2), c.last);
  }
  list->Items()->Clear();
  list->Items()->Add("allein");
  link->SetOptions({lbxpoHorzLines});
  EXPECT_EQ(link->GetCellSides(0, 0), 0) << "a single item without a frame has no line";
}

TEST_F(ListLink, OnlySelectedPrintsTheSelectionOrEveryItemWithoutOne) {
  list->SetMultiSelect(true);
  for (const char* s : {"a", "b", "c", "d"}) list->Items()->Add(s);
  link->SetOnlySelected(true);
  Build();
  EXPECT_EQ(cells->Cells()->GetCellCount(), 4) << "nothing selected: every item";
  list->SetSelected(1, true);
  list->SetSelected(2, true);
  Build();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 2);
  EXPECT_EQ(Text(0), "b");
  EXPECT_EQ(Text(1), "c");
  EXPECT_EQ(link->GetCellSides(0, 1) & 2, 2) << "the first selected item is the first printed";
}

TEST_F(ListLink, RowHeightsComeFromTheListBoxItems) {
  list->Items()->Add("a");
  list->Items()->Add("b");
  list->SetItemHeight(13);
  EXPECT_EQ(link->GetSourceRowHeight(0), 17) << "item height + 4";
  list->SetStyle(lbOwnerDrawVariable);
  list->SetOnMeasureItem(TMeasureItemEvent::Function([](TWinControl*, int Index, int& Height) {
    Height = Index == 0 ? 30 : 1;
  }, list));
  EXPECT_EQ(link->GetSourceRowHeight(0), 30) << "a variable list measures its items";
  EXPECT_EQ(link->GetSourceRowHeight(1), 2) << "at least 2";
}

TEST_F(ListLink, WidthDrawModeAndAssignFollowTheirRules) {
  EXPECT_EQ(link->Width(), 400);
  EXPECT_FALSE(link->IsWidthStored());
  link->SetRebuildNeeded(false);
  link->SetWidth(400);
  EXPECT_TRUE(link->RebuildNeeded()) << "the stored width starts at 0, so 400 is a change";
  EXPECT_FALSE(link->IsWidthStored()) << "the default is not stored";
  link->SetRebuildNeeded(false);
  link->SetWidth(400);
  EXPECT_FALSE(link->RebuildNeeded());
  link->RestoreFromOriginal();
  EXPECT_EQ(link->Width(), 300) << "the list box's width";
  EXPECT_TRUE(link->IsWidthStored());

  link->SetDrawMode(gdmChess);
  EXPECT_EQ(link->DrawMode(), gdmOddEven);
  link->SetDrawMode(gdmBorrowSource);
  EXPECT_EQ(link->DrawMode(), gdmOddEven);

  TqzListBoxReportLink other(form);
  other.SetAutoWidth(true);
  other.SetWidth(250);
  other.SetOptions({lbxpoBorder});
  other.SetTextAlignX(taRight);
  link->Assign(&other);
  EXPECT_TRUE(link->AutoWidth()) << "the list box link copies AutoWidth";
  EXPECT_EQ(link->Width(), 250);
  EXPECT_EQ(link->Options(), TqzListBoxPaintOptions{lbxpoBorder});
  EXPECT_EQ(link->GetCellTextAlignX(0, 0), taRight);
  link->RestoreDefaults();
  EXPECT_EQ(link->Width(), 400);
  EXPECT_EQ(link->Options(), (TqzListBoxPaintOptions{lbxpoBorder, lbxpoHorzLines}));
}

TEST_F(ListLink, ItemGraphicsPrintAsImageItems) {
  TBitmap red;
  red.SetSize(6, 6);
  list->Items()->AddObject("Bild", &red);
  list->Items()->Add("Text");
  link->SetPaintItemsGraphics(true);
  link->SetTransparentGraphics(true);
  Build();
  auto* image = dynamic_cast<TqzReportCellImage*>(Row(0)->GetDataItem(0));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->Image(), nullptr);
  EXPECT_EQ(image->Image()->Width(), 6);
  EXPECT_TRUE(image->ImageTransparent());
  EXPECT_EQ(image->GetText(), "Bild");
  auto* plain = dynamic_cast<TqzReportCellImage*>(Row(1)->GetDataItem(0));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Image(), nullptr);
}

TEST_F(ListLink, CustomDrawingChangesTextColourAndAlignment) {
  list->Items()->Add("a");
  list->Items()->Add("b");
  Build();
  EXPECT_FALSE(link->IsSupportedCustomDraw(Row(1)->GetDataItem(0)));
  link->SetSupportedCustomDraw(true);
  EXPECT_FALSE(link->IsSupportedCustomDraw(Row(1)->GetDataItem(0))) << "only with a handler";
  int seenIndex = -1;
  link->SetOnCustomDrawItem(TqzCustomDrawItemEvent::Function(
      [&](TBaseqzReportLink*, int Index, TCanvas*, const TRect&, const TRect&, String& AText, TFont*, TColor& AColor,
          TqzTextAlignX& AX, TqzTextAlignY&, bool&) {
        seenIndex = Index;
        AText = AText + "!";
        AColor = clRed;
        AX = taRight;
      },
      &seenIndex));
  TAbstractqzReportCellData* item = Row(1)->GetDataItem(0);
  EXPECT_TRUE(link->IsSupportedCustomDraw(item));
  TBitmap bmp;
  bmp.SetSize(50, 20);
  bool done = false;
  link->CustomDraw(item, bmp.Canvas(), TRect(0, 0, 50, 20), TRect(0, 0, 50, 20), done);
  EXPECT_EQ(seenIndex, 1);
  EXPECT_EQ(Text(1), "b!");
  EXPECT_EQ(item->Color(), TColor(ColorToRGB(clRed)));
  EXPECT_FALSE(item->GetTransparent());
  EXPECT_EQ(item->GetTextAlignX(), taRight);
}
